// Where a transformation result declares its namespaces. A namespace node
// is written as a declaration only where no ancestor in the written tree
// binds its prefix to the same URI, and an undeclaration or another binding
// only where an ancestor binds the prefix otherwise: for literal result
// elements (whatever module or template makes them), xsl:element, xsl:copy,
// xsl:copy-of, xsl:sequence, deep-copy modes and xsl:namespace, under
// exclude-result-prefixes, xsl:namespace-alias, inherit-namespaces="no"
// and copy-namespaces="no", and for each output method. The tree handed
// back to the caller declares the same, and each of its elements, copied
// elsewhere, keeps the namespaces it has in scope.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "xslt_output_check.h"
#include "xslt_run_support.h"

namespace {

// A source whose elements declare, redeclare, rebind and undeclare.
const char* const kSource =
    "<doc xmlns:p='urn:p' xmlns:q='urn:q1'><p:a xmlns:q='urn:q2'><p:b xmlns:p='urn:p'><q:c xmlns='urn:d'>"
    "<e xmlns=''/></q:c></p:b></p:a><plain/></doc>";

// Undeclarations of a default namespace that is not in scope.
const char* const kUndeclaring = "<r xmlns:p='urn:p'><x xmlns=''><y xmlns=''><p:z xmlns:p='urn:p'/></y></x></r>";

// One case of the test: the stylesheet is built from version, extra and body, then run on source,
// and its serialized result must equal expected exactly.
struct row {
    const char* name;
    const char* version;
    const char* extra;  // declarations on the stylesheet element
    // Top-level stylesheet content, templates and declarations alike, handed to
    // xslt_run_test::sheet with version and extra.
    const char* body;
    // Parsed as the input both for the serialized run and for the run that hands back a tree.
    const char* source;
    const char* expected;  // quorvel_xslt_apply_string's text, XML declaration left out
};

// Rows run in order inside one test, each under its name as trace. The first shows the rule: out
// declares p as urn:p, so p:b, which binds p to urn:p again, is written with no declaration. The
// second row binds p to urn:other, so p:b carries its own declaration. Rows at 3.0 are the ones
// using xsl:mode, and the 2.0 and 3.0 rows use xsl:namespace, as='element()*' or copy-namespaces.
const row kRows[] = {
    {"nested literal elements binding the prefix the same way", "1.0", " xmlns:p='urn:p'",
     "<xsl:template match='/'><out><p:a><xsl:call-template name='t'/></p:a></out></xsl:template>"
     "<xsl:template name='t'><p:b xmlns:p='urn:p'><inner/></p:b></xsl:template>",
     "<r/>", "<out xmlns:p=\"urn:p\"><p:a><p:b><inner/></p:b></p:a></out>"},
    {"a literal element binding the prefix otherwise", "1.0", " xmlns:p='urn:p'",
     "<xsl:template match='/'><out><p:a><xsl:call-template name='t'/></p:a></out></xsl:template>"
     "<xsl:template name='t' xmlns:p='urn:other'><p:b><inner/></p:b></xsl:template>",
     "<r/>", "<out xmlns:p=\"urn:p\"><p:a><p:b xmlns:p=\"urn:other\"><inner/></p:b></p:a></out>"},
    // What DocBook XSL's fo:blocks are: elements made in a variable whose
    // stylesheet declares a prefix, copied below one that declares it too.
    {"a temporary tree copied where its bindings are in scope", "1.0", " xmlns:p='urn:p' xmlns:q='urn:q'",
     "<xsl:template match='/'><xsl:variable name='v'><p:b><q:c><p:d/></q:c></p:b></xsl:variable>"
     "<p:a><xsl:copy-of select='$v'/><p:x><xsl:copy-of select='$v'/></p:x></p:a></xsl:template>",
     "<r/>",
     "<p:a xmlns:q=\"urn:q\" xmlns:p=\"urn:p\"><p:b><q:c><p:d/></q:c></p:b><p:x><p:b><q:c><p:d/></q:c></p:b></p:x></p:a>"},
    {"xsl:element with a namespace", "1.0", " xmlns:p='urn:p'",
     "<xsl:template match='/'><p:a><xsl:element name='p:x' namespace='urn:p'><xsl:element name='y' namespace='urn:p'/>"
     "<xsl:element name='p:z' namespace='urn:z'/><xsl:element name='w' namespace=''/></xsl:element></p:a></xsl:template>",
     "<r/>", "<p:a xmlns:p=\"urn:p\"><p:x><y xmlns=\"urn:p\"/><p:z xmlns:p=\"urn:z\"/><w/></p:x></p:a>"},
    {"xsl:copy-of of a source subtree with declarations", "1.0", " xmlns:p='urn:p' xmlns:q='urn:q1'",
     "<xsl:template match='/'><out><xsl:copy-of select='doc/p:a'/><p:in><xsl:copy-of select='doc/p:a'/></p:in></out>"
     "</xsl:template>",
     kSource,
     "<out xmlns:p=\"urn:p\" xmlns:q=\"urn:q1\"><p:a xmlns:q=\"urn:q2\"><p:b><q:c xmlns=\"urn:d\"><e xmlns=\"\"/></q:c>"
     "</p:b></p:a><p:in><p:a xmlns:q=\"urn:q2\"><p:b><q:c xmlns=\"urn:d\"><e xmlns=\"\"/></q:c></p:b></p:a></p:in></out>"},
    {"a default namespace declared again, undeclared and rebound", "1.0", "",
     "<xsl:template match='/'><out xmlns='urn:d'><in xmlns='urn:d'><none xmlns=''><deep xmlns=''/><back xmlns='urn:d'/>"
     "</none><other xmlns='urn:e'><x/></other></in></out></xsl:template>",
     "<r/>",
     "<out xmlns=\"urn:d\"><in><none xmlns=\"\"><deep/><back xmlns=\"urn:d\"/></none><other xmlns=\"urn:e\"><x/></other>"
     "</in></out>"},
    {"an element in no namespace copied below a default namespace", "1.0", " xmlns:p='urn:p'",
     "<xsl:template match='/'><xsl:variable name='v'><p:b><c/></p:b></xsl:variable><a xmlns:p='urn:other'>"
     "<xsl:copy-of select='$v'/></a><d xmlns='urn:d'><xsl:copy-of select='$v'/></d></xsl:template>",
     "<r/>",
     "<a xmlns:p=\"urn:other\"><p:b xmlns:p=\"urn:p\"><c/></p:b></a><d xmlns:p=\"urn:p\" xmlns=\"urn:d\"><p:b><c xmlns=\"\"/>"
     "</p:b></d>"},
    {"an undeclaration copied where no default namespace is in scope", "1.0", "",
     "<xsl:template match='/'><out><xsl:copy-of select='r/x'/><o xmlns='urn:o'><xsl:copy-of select='r/x'/></o></out>"
     "</xsl:template>",
     kUndeclaring,
     "<out><x xmlns:p=\"urn:p\"><y><p:z/></y></x><o xmlns=\"urn:o\"><x xmlns:p=\"urn:p\" xmlns=\"\"><y><p:z/></y></x></o></out>"},
    {"xsl:copy in an identity template", "1.0", " xmlns:p='urn:p' xmlns:q='urn:q1'",
     "<xsl:template match='/'><out><xsl:apply-templates select='doc'/></out></xsl:template>"
     "<xsl:template match='*'><xsl:copy><xsl:apply-templates select='*'/></xsl:copy></xsl:template>",
     kSource,
     "<out xmlns:p=\"urn:p\" xmlns:q=\"urn:q1\"><doc><p:a xmlns:q=\"urn:q2\"><p:b><q:c xmlns=\"urn:d\"><e xmlns=\"\"/></q:c>"
     "</p:b></p:a><plain/></doc></out>"},
    {"an excluded prefix declared where an attribute needs it", "1.0",
     " xmlns:p='urn:p' xmlns:q='urn:q' exclude-result-prefixes='q'",
     "<xsl:template match='/'><out xmlns:q='urn:q'><p:a><b q:att='1'/><c/></p:a></out></xsl:template>",
     "<r/>", "<out xmlns:p=\"urn:p\"><p:a><b xmlns:q=\"urn:q\" q:att=\"1\"/><c/></p:a></out>"},
    {"an aliased namespace declared once", "1.0", " xmlns:axsl='urn:alias' xmlns:r='urn:real'",
     "<xsl:namespace-alias stylesheet-prefix='axsl' result-prefix='r'/>"
     "<xsl:template match='/'><r:top><axsl:a><axsl:b/><r:c/></axsl:a></r:top></xsl:template>",
     "<r/>", "<r:top xmlns:r=\"urn:real\"><r:a><r:b/><r:c/></r:a></r:top>"},
    {"a deep-copy mode", "3.0", " xmlns:p='urn:p' xmlns:q='urn:q1'",
     "<xsl:mode name='d' on-no-match='deep-copy'/>"
     "<xsl:template match='/'><out><xsl:apply-templates select='doc/p:a' mode='d'/><p:in>"
     "<xsl:apply-templates select='doc/p:a' mode='d'/></p:in></out></xsl:template>",
     kSource,
     "<out xmlns:p=\"urn:p\" xmlns:q=\"urn:q1\"><p:a xmlns:q=\"urn:q2\"><p:b><q:c xmlns=\"urn:d\"><e xmlns=\"\"/></q:c>"
     "</p:b></p:a><p:in><p:a xmlns:q=\"urn:q2\"><p:b><q:c xmlns=\"urn:d\"><e xmlns=\"\"/></q:c></p:b></p:a></p:in></out>"},
    {"a deep-copy mode at the top", "3.0", " xmlns:p='urn:p'",
     "<xsl:mode on-no-match='deep-copy'/><xsl:template match='/'><xsl:apply-templates select='doc/p:a'/></xsl:template>",
     kSource, "<p:a xmlns:q=\"urn:q2\" xmlns:p=\"urn:p\"><p:b><q:c xmlns=\"urn:d\"><e xmlns=\"\"/></q:c></p:b></p:a>"},
    {"a deep-copy mode below a default namespace", "3.0", "",
     "<xsl:mode on-no-match='deep-copy'/>"
     "<xsl:template match='/'><out xmlns='urn:d'><xsl:apply-templates select='doc/plain'/></out></xsl:template>",
     kSource, "<out xmlns=\"urn:d\"><plain xmlns:p=\"urn:p\" xmlns:q=\"urn:q1\" xmlns=\"\"/></out>"},
    {"xsl:sequence of a source element at the top", "3.0", " xmlns:p='urn:p'",
     "<xsl:template match='/'><xsl:sequence select='doc/p:a'/></xsl:template>",
     kSource, "<p:a xmlns:q=\"urn:q2\" xmlns:p=\"urn:p\"><p:b><q:c xmlns=\"urn:d\"><e xmlns=\"\"/></q:c></p:b></p:a>"},
    {"xsl:sequence of elements made in a variable", "2.0", " xmlns:p='urn:p' xmlns:q='urn:q'",
     "<xsl:template match='/'><xsl:variable name='v' as='element()*'><p:b><q:c/></p:b><p:d/></xsl:variable>"
     "<p:a><xsl:sequence select='$v'/><q:x><xsl:sequence select='$v'/></q:x></p:a></xsl:template>",
     "<r/>", "<p:a xmlns:q=\"urn:q\" xmlns:p=\"urn:p\"><p:b><q:c/></p:b><p:d/><q:x><p:b><q:c/></p:b><p:d/></q:x></p:a>"},
    {"xsl:namespace", "2.0", " xmlns:p='urn:p'",
     "<xsl:template match='/'><p:a><b><xsl:namespace name='p' select=\"'urn:p'\"/><xsl:namespace name='q' "
     "select=\"'urn:q'\"/><c><xsl:namespace name='q' select=\"'urn:q'\"/></c></b></p:a></xsl:template>",
     "<r/>", "<p:a xmlns:p=\"urn:p\"><b xmlns:q=\"urn:q\"><c/></b></p:a>"},
    {"copy-namespaces='no'", "2.0", " xmlns:p='urn:p'",
     "<xsl:template match='/'><p:out><xsl:copy-of select='/doc/p:a' copy-namespaces='no'/><xsl:for-each select='//p:b'>"
     "<xsl:copy copy-namespaces='no'><xsl:copy-of select='node()' copy-namespaces='no'/></xsl:copy></xsl:for-each>"
     "</p:out></xsl:template>",
     kSource,
     "<p:out xmlns:p=\"urn:p\"><p:a><p:b><q:c xmlns:q=\"urn:q2\"><e/></q:c></p:b></p:a><p:b><q:c xmlns:q=\"urn:q2\"><e/>"
     "</q:c></p:b></p:out>"},
    // Each element keeps the namespace nodes it has of its own; written,
    // those its written ancestors declare already are not repeated.
    {"inherit-namespaces='no', written", "2.0", "",
     "<xsl:variable name='src'><s xmlns:q='urn:q'><t/></s></xsl:variable>"
     "<xsl:template match='/'><a xmlns:q='urn:q' xmlns='urn:d' xsl:inherit-namespaces='no'><b><c/></b>"
     "<xsl:element name='e'><xsl:namespace name='q' select=\"'urn:q'\"/></xsl:element><xsl:element name='f' namespace=''/>"
     "<xsl:copy-of select='$src/s'/></a></xsl:template>",
     "<r/>", "<a xmlns:q=\"urn:q\" xmlns=\"urn:d\"><b><c/></b><e/><f xmlns=\"\"/><s xmlns=\"\"><t/></s></a>"},
    {"inherit-namespaces='no', the namespaces of each child", "3.0", "",
     "<xsl:variable name='src'><s xmlns:q='urn:q'><t/></s></xsl:variable>"
     "<xsl:template match='/'><xsl:variable name='v'><a xmlns:q='urn:q' xsl:inherit-namespaces='no'><b/>"
     "<xsl:element name='e'/><xsl:element name='n'><xsl:namespace name='q' select=\"'urn:q'\"/></xsl:element>"
     "<xsl:copy-of select='$src/s'/></a></xsl:variable>"
     "<r><xsl:for-each select='$v/a/*'><n name='{name()}'><xsl:value-of select='sort(for $n in namespace::* return "
     "name($n))' separator=','/></n></xsl:for-each></r></xsl:template>",
     "<r/>", "<r><n name=\"b\">q,xml</n><n name=\"e\">xml</n><n name=\"n\">q,xml</n><n name=\"s\">q,xml</n></r>"},
    {"the html method", "1.0", " xmlns:p='urn:p'",
     "<xsl:output method='html'/>"
     "<xsl:template match='/'><html><body><p:a><p:b xmlns:p='urn:p'/><div/></p:a></body></html></xsl:template>",
     "<r/>", "<html xmlns:p=\"urn:p\"><body><p:a><p:b></p:b><div></div></p:a></body></html>"},
    {"the xhtml method", "2.0", " xmlns='http://www.w3.org/1999/xhtml' xmlns:m='http://www.w3.org/1998/Math/MathML'",
     "<xsl:output method='xhtml' omit-xml-declaration='yes'/>"
     "<xsl:template match='/'><xsl:variable name='v'><p><m:math><m:mi>x</m:mi></m:math></p></xsl:variable>"
     "<html><body><xsl:copy-of select='$v'/><div xmlns='http://www.w3.org/1999/xhtml'><span/></div></body></html>"
     "</xsl:template>",
     "<r/>",
     "<html xmlns:m=\"http://www.w3.org/1998/Math/MathML\" xmlns=\"http://www.w3.org/1999/xhtml\"><body><p><m:math>"
     "<m:mi>x</m:mi></m:math></p><div><span></span></div></body></html>"},
};

// The text without an XML declaration in front, nor line ends at its end.
std::string without_declaration(std::string text) {
    // rfind with position 0 can only match at the very start, so this is a prefix test and a
    // declaration later in the text is left alone.
    if (text.rfind("<?xml", 0) == 0) {
        size_t end = text.find("?>");
        // Without a closing ?> everything is erased; otherwise the two characters of ?> go too.
        text.erase(0, end == std::string::npos ? text.size() : end + 2);
        // Only the one line end written after the declaration is dropped, so a text like "<?xml
        // ...?>\n<out/>" becomes "<out/>".
        if (!text.empty() && text[0] == '\n') text.erase(0, 1);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Every namespace declaration in a text, in order.
std::vector<std::string> declarations(const std::string& text) {
    // Each entry runs from xmlns through the closing double quote of its value, and only double
    // quotes are looked for, as in the serialized texts compared here.
    std::vector<std::string> found;
    // The search restarts one character past the last match, so each occurrence of " xmlns" is
    // counted once and order follows the text.
    for (size_t at = text.find(" xmlns"); at != std::string::npos; at = text.find(" xmlns", at + 1)) {
        // For ' xmlns:p="urn:p"' at position 0, the first quote is at 9, the closing one at 15,
        // and substr(1, 15) yields xmlns:p="urn:p"; an undeclaration gives xmlns="".
        size_t end = text.find('"', text.find('"', at) + 1);
        found.push_back(text.substr(at + 1, end - at));
    }
    return found;
}

// The first element of the tree that, copied into a document of its own,
// has other namespaces in scope than in place ("" for none).
std::string changed_by_copy(quorvel_element* top) {
    // Depth-first walk kept on an explicit stack of elements still to check, starting from top
    // itself.
    std::vector<quorvel_element*> pending{top};
    while (!pending.empty()) {
        quorvel_element* e = pending.back();
        pending.pop_back();
        // A fresh, empty document per element means the copy can only have in scope what the copy
        // itself carries, not what an ancestor in the original declares.
        quorvel_document* elsewhere = quorvel_document_create();
        quorvel_element* copy = elsewhere ? quorvel_element_copy(e, elsewhere) : nullptr;
        // A document that could not be made, or a copy that failed, counts as different, so such
        // failures show up as a report rather than passing.
        bool same = copy && xslt_output_check::in_scope(copy) == xslt_output_check::in_scope(e);
        // The scratch document is freed before any return, so a failing element leaks nothing.
        quorvel_document_free(elsewhere);
        if (!same)
            return std::string(quorvel_element_name(e)) + " in place has " +
                   xslt_output_check::shown(xslt_output_check::in_scope(e));
        // Children are pushed first to last and so popped last to first; this order only decides
        // which element is reported when several differ.
        for (quorvel_element* c = quorvel_element_first_child(e, nullptr); c; c = quorvel_element_next_sibling(c, nullptr))
            pending.push_back(c);
    }
    // An empty string means every element in the subtree kept its namespaces when copied, which
    // the caller compares against "".
    return "";
}

// For every row: the serialized text must match, the tree handed back must declare the same
// namespaces in the same places, and every element of that tree must keep its in-scope namespaces
// when copied out.
TEST(XsltNamespaceDeclarations, WrittenOnlyWhereTheWrittenTreeDoesNotBindSo) {
    for (const row& r : kRows) {
        SCOPED_TRACE(r.name);
        // The same stylesheet text is used for both runs below, so any difference lies between
        // serializing and building the tree.
        std::string xsl = xslt_run_test::sheet(r.body, r.version, r.extra);
        std::string text = xslt_run_test::apply_string(xsl, r.source);
        // Only the declaration and trailing line ends are stripped before an exact comparison, so
        // a redundant or missing xmlns anywhere fails.
        EXPECT_EQ(without_declaration(text), r.expected);

        // The tree handed back declares what the text does, in the same
        // places, and reads back from the text with the same namespaces.
        quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
        ASSERT_NE(x, nullptr) << quorvel_last_error();
        // The length comes from the source text; no status is asked for.
        quorvel_document* src = quorvel_parse_string(r.source, std::string(r.source).size(), nullptr);
        ASSERT_NE(src, nullptr);
        quorvel_document* tree = quorvel_xslt_apply(x, src);
        ASSERT_NE(tree, nullptr) << quorvel_last_error();
        // Comparing the ordered lists of declarations from the shown tree and the text checks both
        // which namespaces are declared and on which element, up to their order in the text.
        EXPECT_EQ(declarations(xslt_run_test::show(tree)), declarations(text));
        // Only texts that start with an XML declaration get this further check; a row whose output
        // omits it, such as the xhtml row with omit-xml-declaration='yes', skips it.
        if (text.rfind("<?xml", 0) == 0) {
            EXPECT_EQ(xslt_output_check::problem(text, tree), "");
        }
        // The root and each element after it are checked: a result may have several top elements,
        // such as a and d in the row copying an element in no namespace.
        for (quorvel_element* e = quorvel_document_root(tree); e; e = quorvel_element_next_sibling(e, nullptr))
            EXPECT_EQ(changed_by_copy(e), "");
        // Freed in reverse order of creation: the result tree, then the source, then the
        // stylesheet.
        quorvel_document_free(tree);
        quorvel_document_free(src);
        quorvel_xslt_free(x);
    }
}

}  // namespace
