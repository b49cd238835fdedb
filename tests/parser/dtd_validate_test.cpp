// DTD validation (first error, exact messages) and the attribute defaults
// applied after a parse with QUORVEL_PARSE_DTD_DEFAULTS.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dom/dom.h"
#include "dtd/dtd.h"
#include "support/single_failure.h"

namespace {

struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

doc_ptr parse(const std::string& text, int flags = 0) {
    int status = 0;
    doc_ptr doc(quorvel_parse_string_flags(text.data(), text.size(), flags, &status));
    EXPECT_EQ(status, 0) << text.substr(0, 200);
    return doc;
}

struct outcome {
    int result;
    std::string message;
    std::string detail;
};

// Validates a document against its own internal subset.
outcome validate(const std::string& text) {
    doc_ptr doc = parse(text);
    if (!doc) return {-9, "", ""};
    quorvel_dtd_error error{};
    int r = quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), &error);
    outcome o{r, error.message ? error.message : "", error.detail ? error.detail : ""};
    quorvel_dtd_error_free(&error);
    return o;
}

std::string with_subset(const std::string& subset, const std::string& body) {
    std::string root = body.substr(1, body.find_first_of(" />") - 1);
    return "<!DOCTYPE " + root + " [" + subset + "]>" + body;
}

struct validation_row {
    const char* what;
    const char* subset;
    const char* body;
    int result;
    const char* message;  // "" when valid
};

// Every element needs a declaration: rows that test something else declare
// their plain elements through this (those the row does not declare itself).
const char kLeaves[] = "<!ELEMENT a ANY><!ELEMENT b ANY><!ELEMENT c ANY><!ELEMENT d ANY><!ELEMENT q ANY>";

// The declarations of kLeaves whose element the subset does not declare
// (an element type is declared once).
std::string undeclared_leaves(const std::string& subset) {
    std::string out;
    for (size_t at = 0; (at = std::string(kLeaves).find("<!ELEMENT ", at)) != std::string::npos;) {
        std::string leaf = std::string(kLeaves).substr(at, std::string(kLeaves).find('>', at) + 1 - at);
        std::string head = leaf.substr(0, leaf.find(' ', 10) + 1);
        if (subset.find(head) == std::string::npos) out += leaf;
        at += leaf.size();
    }
    return out;
}

// Validates each row's body under its own subset, or under the one given
// for every row, followed by kLeaves, and compares the verdict and the
// message.
template <size_t N>
void check_rows(const validation_row (&rows)[N], const char* shared_subset = nullptr) {
    for (const validation_row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string subset = shared_subset ? shared_subset : r.subset;
        outcome o = validate(with_subset(subset + undeclared_leaves(subset), r.body));
        EXPECT_EQ(o.result, r.result);
        EXPECT_EQ(o.message, r.message);
    }
}

TEST(DtdValidate, ContentModels) {
    const validation_row rows[] = {
        {"undeclared root", "<!ELEMENT other ANY>", "<other><x/></other>", 0, "No declaration for element 'x'"},
        {"required name missing", "<!ELEMENT a (b)>", "<a/>", 0, "Element 'a' content model requires 'b'"},
        {"star accepts none", "<!ELEMENT a (b*)>", "<a/>", 1, ""},
        {"children left over", "<!ELEMENT a (b, c)>", "<a><b/><c/><d/></a>", 0,
         "Element 'a' has 3 child(ren) but the content model accepts 2"},
        {"choice of groups", "<!ELEMENT a ((b, c) | d)>", "<a><d/></a>", 1, ""},
        {"optional group skipped", "<!ELEMENT a (b, (c)?, d)>", "<a><b/><d/></a>", 1, ""},
        {"plus without match", "<!ELEMENT a (b+)>", "<a><c/><c/><c/></a>", 0,
         "Element 'a' content model requires one or more 'b'"},
        {"star gives one back", "<!ELEMENT a (b*, b)>", "<a><b/><b/></a>", 1, ""},
        {"repeated group", "<!ELEMENT a (b, c)+>", "<a><b/><c/><b/><c/></a>", 1, ""},
        {"repeated choice", "<!ELEMENT a (b | c)*>", "<a><c/><b/><c/></a>", 1, ""},
        {"'#' inside element content", "<!ELEMENT a (b, #x)>", "<a><b/></a>", 0,
         "Content model of 'a' mixes #PCDATA with element content"},
        {"character data in element content", "<!ELEMENT a (b)>", "<a>x<b/></a>", 0,
         "Element content model does not allow character data"},
        {"white space in element content", "<!ELEMENT a (b)>", "<a> <b/>\n</a>", 1, ""},
        {"mixed without star", "<!ELEMENT a (#PCDATA | b)>", "<a><b/></a>", 0,
         "Element 'a' mixed content model allows no element children"},
        {"mixed child not listed", "<!ELEMENT a (#PCDATA | b)*>", "<a>t<c/></a>", 0,
         "Element 'a' child 'c' is not allowed by the mixed content model"},
        {"text only", "<!ELEMENT a (#PCDATA)>", "<a>text</a>", 1, ""},
        {"EMPTY with comment and blanks", "<!ELEMENT a EMPTY>", "<a> <!--c--> </a>", 0, "Element declared EMPTY has content"},
        {"EMPTY with a letter", "<!ELEMENT a EMPTY>", "<a>x</a>", 0, "Element declared EMPTY has character content"},
        {"EMPTY with a CDATA letter", "<!ELEMENT a EMPTY>", "<a><![CDATA[x]]></a>", 0,
         "Element declared EMPTY has character content"},
        {"EMPTY with a child", "<!ELEMENT a EMPTY>", "<a><b/></a>", 0, "Element declared EMPTY has element children"},
        {"ANY", "<!ELEMENT a ANY>", "<a>t<q/></a>", 1, ""},
        {"nested child checked", "<!ELEMENT a ANY><!ELEMENT b (c)>", "<a><b><d/></b></a>", 0,
         "Element 'b' content model requires 'c'"},
        {"prefixed element not by its local name", "<!ELEMENT a (b)><!ATTLIST a xmlns:p CDATA #FIXED 'u'>",
         "<p:a xmlns:p='u'><p:b/></p:a>", 0, "No declaration for element 'p:a'"},
    };
    check_rows(rows);
}

// DTD validity knows no namespaces: an element type is named by the
// qualified name as written, in its declaration, in content models, in
// attribute-list declarations and in the DOCTYPE, and a prefixed element is
// declared by that name only (its local name is another element type).
TEST(DtdValidate, ElementTypesAreQualifiedNames) {
    const char* const kNamespaces = "<!ATTLIST r xmlns:p CDATA #IMPLIED xmlns:q CDATA #IMPLIED>";
    const struct {
        const char* what;
        const char* subset;  // besides kNamespaces
        const char* children;
        int result;
        const char* message;
    } rows[] = {
        {"prefixed name in a model", "<!ELEMENT r (p:a)><!ELEMENT p:a EMPTY>", "<p:a/>", 1, ""},
        {"prefixed names in a sequence", "<!ELEMENT r (p:a, q:a, a)><!ELEMENT p:a EMPTY><!ELEMENT q:a EMPTY><!ELEMENT a EMPTY>",
         "<p:a/><q:a/><a/>", 1, ""},
        {"prefixes swapped", "<!ELEMENT r (p:a, q:a, a)><!ELEMENT p:a EMPTY><!ELEMENT q:a EMPTY><!ELEMENT a EMPTY>",
         "<q:a/><p:a/><a/>", 0, "Element 'r' content model requires 'p:a'"},
        {"local name in the model, prefixed child", "<!ELEMENT r (a)><!ELEMENT p:a EMPTY><!ELEMENT a EMPTY>", "<p:a/>", 0,
         "Element 'r' content model requires 'a'"},
        {"prefixed name in the model, plain child", "<!ELEMENT r (p:a*)><!ELEMENT p:a EMPTY><!ELEMENT a EMPTY>", "<a/>", 0,
         "Element 'r' has 1 child(ren) but the content model accepts 0"},
        {"choice of prefixes", "<!ELEMENT r (p:a | q:a)+><!ELEMENT p:a EMPTY><!ELEMENT q:a EMPTY>", "<q:a/><p:a/>", 1, ""},
        {"declared under the local name only", "<!ELEMENT r ANY><!ELEMENT a EMPTY>", "<p:a/>", 0,
         "No declaration for element 'p:a'"},
        {"declared under another prefix only", "<!ELEMENT r ANY><!ELEMENT q:a EMPTY>", "<p:a/>", 0,
         "No declaration for element 'p:a'"},
        {"mixed content by local name", "<!ELEMENT r (#PCDATA | a)*><!ELEMENT p:a EMPTY><!ELEMENT a EMPTY>", "t<p:a/>", 0,
         "Element 'r' child 'p:a' is not allowed by the mixed content model"},
        {"mixed content by qualified name", "<!ELEMENT r (#PCDATA | p:a)*><!ELEMENT p:a EMPTY>", "t<p:a/>u", 1, ""},
        {"attributes under the qualified name", "<!ELEMENT r ANY><!ELEMENT p:a EMPTY><!ATTLIST p:a k CDATA #REQUIRED>",
         "<p:a/>", 0, "Element 'p:a' missing #REQUIRED attribute 'k'"},
        {"attributes of the local name do not apply", "<!ELEMENT r ANY><!ELEMENT p:a EMPTY><!ATTLIST a k CDATA #REQUIRED>",
         "<p:a/>", 1, ""},
        {"attribute declared for the local name", "<!ELEMENT r ANY><!ELEMENT p:a EMPTY><!ELEMENT a EMPTY><!ATTLIST a k CDATA #IMPLIED>",
         "<p:a k='1'/>", 0, "No declaration for attribute 'k' of element 'p:a'"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        outcome o = validate("<!DOCTYPE r [" + std::string(r.subset) + kNamespaces +
                             "]><r xmlns:p='urn:p' xmlns:q='urn:q'>" + r.children + "</r>");
        EXPECT_EQ(o.result, r.result);
        EXPECT_EQ(o.message, r.message);
    }
    // The DOCTYPE names the root by its qualified name too.
    const struct {
        const char* text;
        int result;
    } roots[] = {
        {"<!DOCTYPE p:r [<!ELEMENT p:r EMPTY><!ATTLIST p:r xmlns:p CDATA #IMPLIED>]><p:r xmlns:p='u'/>", 1},
        {"<!DOCTYPE r [<!ELEMENT r EMPTY><!ELEMENT p:r EMPTY><!ATTLIST p:r xmlns:p CDATA #IMPLIED>]><p:r xmlns:p='u'/>", 0},
        {"<!DOCTYPE p:r [<!ELEMENT p:r EMPTY><!ELEMENT r EMPTY><!ATTLIST r xmlns:p CDATA #IMPLIED>]><r xmlns:p='u'/>", 0},
    };
    for (const auto& r : roots) EXPECT_EQ(validate(r.text).result, r.result) << r.text;
}

// A content model in which a child could match two places is matched
// completely: the document is valid when some reading of the model takes
// its children, whichever way the first names would go.
TEST(DtdValidate, AmbiguousModelsMatchCompletely) {
    const validation_row rows[] = {
        {"optional then required, one", "<!ELEMENT r (a?, a)>", "<r><a/></r>", 1, ""},
        {"optional then required, two", "<!ELEMENT r (a?, a)>", "<r><a/><a/></r>", 1, ""},
        {"optional then required, three", "<!ELEMENT r (a?, a)>", "<r><a/><a/><a/></r>", 0,
         "Element 'r' has 3 child(ren) but the content model accepts 2"},
        {"optional then required, none", "<!ELEMENT r (a?, a)>", "<r/>", 0, "Element 'r' content model requires 'a'"},
        {"star then required", "<!ELEMENT r (a*, a)>", "<r><a/><a/><a/></r>", 1, ""},
        {"star then required, none", "<!ELEMENT r (a*, a)>", "<r/>", 0, "Element 'r' content model requires 'a'"},
        {"plus then optional", "<!ELEMENT r (a+, a?)>", "<r><a/></r>", 1, ""},
        {"two sequences with one start, second", "<!ELEMENT r ((a, b) | (a, c))>", "<r><a/><c/></r>", 1, ""},
        {"two sequences with one start, first", "<!ELEMENT r ((a, b) | (a, c))>", "<r><a/><b/></r>", 1, ""},
        {"two sequences with one start, neither", "<!ELEMENT r ((a, b) | (a, c))>", "<r><a/><d/></r>", 0,
         "Element 'r' content model requires 'b'"},
        {"two sequences with one start, cut short", "<!ELEMENT r ((a, b) | (a, c))>", "<r><a/></r>", 0,
         "Element 'r' content model requires 'b'"},
        {"three alternatives", "<!ELEMENT r (b | (a, b) | (a, c))>", "<r><a/><c/></r>", 1, ""},
        {"repeated choice before its own names", "<!ELEMENT r ((a | b)*, a, b)>", "<r><b/><a/><a/><b/></r>", 1, ""},
        {"repeated pair then its first", "<!ELEMENT r ((a, b)*, a)>", "<r><a/><b/><a/></r>", 1, ""},
        {"repeated pair then its first, ending in the pair", "<!ELEMENT r ((a, b)*, a)>", "<r><a/><b/></r>", 0,
         "Element 'r' content model requires 'a'"},
        {"optional tail inside a repetition", "<!ELEMENT r ((a, b?)+, b)>", "<r><a/><a/><b/></r>", 1, ""},
        {"optional tail inside a repetition, two b", "<!ELEMENT r ((a, b?)+, b)>", "<r><a/><b/><b/></r>", 1, ""},
        {"star then optional pair", "<!ELEMENT r (a*, (a, b)?)>", "<r><a/><a/><b/></r>", 1, ""},
        {"nested stars", "<!ELEMENT r ((a*)*, b)>", "<r><a/><a/><b/></r>", 1, ""},
        {"empty choice branch first", "<!ELEMENT r ((a?) | (a, b))>", "<r><a/><b/></r>", 1, ""},
        {"repetition of an optional name", "<!ELEMENT r (a?)+>", "<r><a/><a/></r>", 1, ""},
        {"same name in both branches of a repeated choice", "<!ELEMENT r ((a, c) | (a, d))+>",
         "<r><a/><d/><a/><c/></r>", 1, ""},
    };
    check_rows(rows);

    // Ambiguity costs no backtracking: a model of stars nested deep, over
    // many children that fail at the very end, is judged in one pass.
    std::string model = "a";
    for (int i = 0; i < 30; i++) model = "(" + model + "*, a?)";
    std::string children;
    for (int i = 0; i < 5000; i++) children += "<a/>";
    outcome o = validate(with_subset("<!ELEMENT r (" + model + ", b)>" + std::string(kLeaves), "<r>" + children + "<c/></r>"));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.message, "Element 'r' content model requires 'a'");  // the first name the model could take
    o = validate(with_subset("<!ELEMENT r (" + model + ", b)>" + std::string(kLeaves), "<r>" + children + "<b/></r>"));
    EXPECT_EQ(o.result, 1) << o.message;
}

// Every element and every attribute needs a declaration, wherever it
// stands (below an ANY element too, and namespace declarations are
// attributes to the DTD): the first undeclared name is reported with the
// element's place. The record keeps the bare message and the element's
// name; the thread's last-error text says where: the offending element's
// line and the column its start tag ends at (the DOM's element position;
// for an IDREF that points nowhere, the element that holds it).
TEST(DtdValidate, InvalidNamesTheElementAndItsPlace) {
    const struct {
        const char* what;
        const char* text;
        const char* message;
        const char* detail;
        int line;
        int column;
    } rows[] = {
        {"root not declared", "<!DOCTYPE a [<!ELEMENT b EMPTY>]>\n<a/>", "No declaration for element 'a'", "a", 2, 5},
        {"child of ANY", "<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT s ANY>]>\n<r>\n <s><t/></s></r>",
         "No declaration for element 't'", "t", 3, 9},
        {"child allowed by the model but not declared", "<!DOCTYPE r [<!ELEMENT r (x|y)*><!ELEMENT x EMPTY>]><r><x/><y/></r>",
         "No declaration for element 'y'", "y", 1, 64},
        {"mixed content child", "<!DOCTYPE r [<!ELEMENT r (#PCDATA|em)*>]><r>t <em>u</em></r>",
         "No declaration for element 'em'", "em", 1, 51},
        {"attribute", "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k CDATA #IMPLIED>]>\n\n<r k='1' x='2'/>",
         "No declaration for attribute 'x' of element 'r'", "r", 3, 17},
        {"attribute declared for another element",
         "<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT s EMPTY><!ATTLIST r k CDATA #IMPLIED>]><r k='1'><s k='2'/></r>",
         "No declaration for attribute 'k' of element 's'", "s", 1, 98},
        {"prefixed attribute", "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r xml:lang='en'/>",
         "No declaration for attribute 'xml:lang' of element 'r'", "r", 1, 52},
        {"namespace declaration", "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r xmlns='urn:r'/>",
         "No declaration for attribute 'xmlns' of element 'r'", "r", 1, 52},
        {"prefixed element under its qualified name", "<!DOCTYPE p:r [<!ELEMENT p:r EMPTY>]><p:r xmlns:p='u'/>",
         "No declaration for attribute 'xmlns:p' of element 'p:r'", "p:r", 1, 56},
        {"prefixed root under an unprefixed DOCTYPE name",
         "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r xmlns:p CDATA #IMPLIED>]><p:r xmlns:p='u'/>",
         "Root element 'p:r' is not the DOCTYPE's 'r'", "p:r", 1, 87},
        {"element before its attributes", "<!DOCTYPE r [<!ELEMENT r ANY>]><r><s z='1'/></r>",
         "No declaration for element 's'", "s", 1, 45},
        {"content on a later line", "<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY>]>\n<r>\n  <a/>\n  <a>x</a></r>",
         "Element declared EMPTY has character content", "a", 4, 6},
        {"IDREF pointing nowhere", "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r ref IDREF #IMPLIED>]>\n\n<r ref='nowhere'/>",
         "IDREF 'nowhere' does not resolve to any ID", "r", 3, 19},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        doc_ptr doc = parse(r.text);
        ASSERT_TRUE(doc);
        quorvel_dtd_error error{};
        EXPECT_EQ(quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), &error), 0);
        EXPECT_STREQ(error.message, r.message);
        EXPECT_STREQ(error.detail, r.detail);
        quorvel_dtd_error_free(&error);
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_EQ(std::string(quorvel_last_error()), "DTD validation: " + std::string(r.message) + " (line " +
                                                         std::to_string(r.line) + ", column " +
                                                         std::to_string(r.column) + ")");
        int line = 0;
        int column = 0;
        quorvel_last_error_position(&line, &column);
        EXPECT_EQ(line, r.line);
        EXPECT_EQ(column, r.column);
    }
    // Declared the same names pass: by qualified name, with namespace
    // declarations declared as attributes.
    const char* valid[] = {
        "<!DOCTYPE r [<!ELEMENT r ANY><!ELEMENT s ANY><!ELEMENT t EMPTY>]><r><s><t/></s></r>",
        "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r k CDATA #IMPLIED x CDATA #IMPLIED>]><r k='1' x='2'/>",
        "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r xml:lang CDATA #IMPLIED xmlns CDATA #FIXED 'urn:r'>]>"
        "<r xmlns='urn:r' xml:lang='en'/>",
        "<!DOCTYPE p:r [<!ELEMENT p:r EMPTY><!ATTLIST p:r xmlns:p CDATA #IMPLIED a CDATA #IMPLIED>]><p:r xmlns:p='u' a='1'/>",
    };
    for (const char* text : valid) {
        SCOPED_TRACE(text);
        doc_ptr doc = parse(text);
        ASSERT_TRUE(doc);
        quorvel_dtd_error error{};
        EXPECT_EQ(quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), &error), 1)
            << (error.message ? error.message : "");
        quorvel_dtd_error_free(&error);
    }
    // A document without a DTD asked against its own (empty) one declares
    // nothing; one against a parsed DTD is judged by that DTD.
    doc_ptr plain = parse("<a><b/></a>");
    ASSERT_TRUE(plain);
    EXPECT_EQ(quorvel_dtd_validate(plain.get(), quorvel_document_get_dtd(plain.get()), nullptr), 0);
    EXPECT_STREQ(quorvel_last_error(), "DTD validation: No declaration for element 'a' (line 1, column 4)");
    const char* dtd_text = "<!ELEMENT a (b)><!ELEMENT b EMPTY>";
    quorvel_dtd* dtd = quorvel_dtd_parse(dtd_text, std::strlen(dtd_text));
    ASSERT_NE(dtd, nullptr);
    EXPECT_EQ(quorvel_dtd_validate(plain.get(), dtd, nullptr), 1);
    quorvel_dtd_free(dtd);
}

TEST(DtdValidate, Attributes) {
    const validation_row rows[] = {
        {"duplicate ID", "<!ATTLIST b id ID #IMPLIED>", "<a><b id='x'/><b id='x'/></a>", 0, "Duplicate ID value 'x'"},
        {"an empty ID is no name", "<!ATTLIST b id ID #IMPLIED>", "<a><b id=''/><b id=''/></a>", 0,
         "Attribute 'id' value '' is not a valid ID (a name)"},
        {"IDREF resolves later in the document", "<!ATTLIST b r IDREF #IMPLIED id ID #IMPLIED>",
         "<a><b r='z'/><b id='z'/></a>", 1, ""},
        {"dangling IDREF", "<!ATTLIST b r IDREF #IMPLIED>", "<a><b r='z'/></a>", 0,
         "IDREF 'z' does not resolve to any ID"},
        {"empty IDREF", "<!ATTLIST b r IDREF #IMPLIED>", "<a><b r=''/></a>", 0, "IDREF '' does not resolve to any ID"},
        {"IDREFS token", "<!ATTLIST b rs IDREFS #IMPLIED id ID #IMPLIED>", "<a><b id='p' rs=' p  q '/></a>", 0,
         "IDREFS token 'q' does not resolve to any ID"},
        {"IDREFs only after a clean first pass", "<!ELEMENT c EMPTY><!ATTLIST b r IDREF #IMPLIED>",
         "<a><b r='none'/><c>x</c></a>", 0, "Element declared EMPTY has character content"},
        {"enumeration trimmed", "<!ATTLIST a v ( yes | no ) #IMPLIED>", "<a v='yes'/>", 1, ""},
        {"value outside the enumeration", "<!ATTLIST a v ( yes | no ) #IMPLIED>", "<a v='maybe'/>", 0,
         "Attribute 'v' value 'maybe' is not in enumerated type  yes | no "},
        {"NMTOKEN may start with a digit", "<!ATTLIST a t NMTOKEN #IMPLIED>", "<a t='1a.b-c:d_e'/>", 1, ""},
        {"empty NMTOKEN", "<!ATTLIST a t NMTOKEN #IMPLIED>", "<a t=''/>", 0, "Attribute 't' is not a valid NMTOKEN"},
        {"NMTOKEN with a space", "<!ATTLIST a t NMTOKEN #IMPLIED>", "<a t='a b'/>", 0,
         "Attribute 't' is not a valid NMTOKEN"},
        {"NMTOKEN with a letter beyond ASCII", "<!ATTLIST a t NMTOKEN #IMPLIED>", "<a t='caf\xC3\xA9'/>", 1, ""},
        {"NMTOKEN with a symbol beyond ASCII", "<!ATTLIST a t NMTOKEN #IMPLIED>", "<a t='a\xC3\x97" "z'/>", 0,
         "Attribute 't' is not a valid NMTOKEN"},
        {"NMTOKENS", "<!ATTLIST a t NMTOKENS #IMPLIED>", "<a t=' x  y1 '/>", 1, ""},
        {"bad NMTOKENS token", "<!ATTLIST a t NMTOKENS #IMPLIED>", "<a t='x y/z'/>", 0,
         "Attribute 't' contains an invalid NMTOKENS token"},
        {"#FIXED differs", "<!ATTLIST a f CDATA #FIXED 'one'>", "<a f='two'/>", 0,
         "Attribute 'f' has #FIXED value 'one' but document has 'two'"},
        {"#FIXED compares the decoded value", "<!ATTLIST a f CDATA #FIXED '&amp;'>", "<a f='&#38;'/>", 1, ""},
        // A line end or tab written in the declaration reads as a space; one
        // a character reference makes stays.
        {"#FIXED line end written as it is", "<!ATTLIST a f CDATA #FIXED 'x\ny'>", "<a f='x y'/>", 1, ""},
        {"#FIXED tab beside a reference", "<!ATTLIST a f CDATA #FIXED 'c &amp;\td'>", "<a f='c &amp; d'/>", 1, ""},
        {"#FIXED tokens across a line end", "<!ATTLIST a f NMTOKENS #FIXED 'x\r\ny'>", "<a f='x y'/>", 1, ""},
        {"#FIXED line end from a reference", "<!ATTLIST a f CDATA #FIXED 'x&#10;y'>", "<a f='x y'/>", 0,
         "Attribute 'f' has #FIXED value 'x&#10;y' but document has 'x y'"},
        {"missing #REQUIRED on the root", "<!ATTLIST a need CDATA #REQUIRED>", "<a/>", 0,
         "Element 'a' missing #REQUIRED attribute 'need'"},
    };
    check_rows(rows);
}

TEST(DtdValidate, EntityAttributes) {
    const std::string subset =
        "<!ELEMENT a EMPTY>"
        "<!NOTATION gif SYSTEM 'viewer'>"
        "<!ENTITY pic SYSTEM 'p.gif' NDATA gif>"
        "<!ENTITY text 'parsed'>"
        "<!ATTLIST a e ENTITY #IMPLIED es ENTITIES #IMPLIED>";
    const validation_row rows[] = {
        {"unparsed entity", "", "<a e='pic' es=' pic  pic '/>", 1, ""},
        {"undeclared entity", "", "<a e='nope'/>", 0, "Attribute 'e' references undeclared entity 'nope'"},
        {"parsed entity", "", "<a es='pic text'/>", 0,
         "Attribute 'es' references parsed entity 'text' (must be unparsed / have NDATA)"},
    };
    check_rows(rows, subset.c_str());
    // An unparsed entity whose notation is not declared makes the DTD
    // itself invalid, whether an attribute names the entity or not.
    for (const char* body : {"<a e='odd'/>", "<a/>"}) {
        outcome bad = validate(with_subset(subset + "<!ENTITY odd SYSTEM 'p.png' NDATA png>", body));
        EXPECT_EQ(bad.result, 0) << body;
        EXPECT_EQ(bad.message, "Entity 'odd' names the notation 'png', which is not declared") << body;
    }
    // Names of up to 255 bytes are looked up (the message is cut to 199
    // bytes); longer ones are refused.
    outcome o = validate(with_subset(subset, "<a e='" + std::string(255, 'x') + "'/>"));
    EXPECT_EQ(o.message, ("Attribute 'e' references undeclared entity '" + std::string(255, 'x')).substr(0, 199));
    o = validate(with_subset(subset, "<a e='" + std::string(256, 'x') + "'/>"));
    EXPECT_EQ(o.message, "ENTITY name too long in attribute 'e'");
}

TEST(DtdValidate, ErrorRecord) {
    // detail names the element being examined.
    outcome o = validate(with_subset("<!ELEMENT root EMPTY><!ATTLIST root need CDATA #REQUIRED>", "<root/>"));
    EXPECT_EQ(o.detail, "root");
    o = validate(with_subset("<!ELEMENT a ANY><!ELEMENT b (c)>", "<a><b/></a>"));
    EXPECT_EQ(o.detail, "b");

    // Each message is cut to its buffer: 160 bytes for a duplicate ID.
    const std::string id(300, 'i');
    o = validate(with_subset(std::string("<!ATTLIST b id ID #IMPLIED>") + kLeaves,
                             "<a><b id='" + id + "'/><b id='" + id + "'/></a>"));
    EXPECT_EQ(o.message, ("Duplicate ID value '" + id).substr(0, 159));

    doc_ptr doc = parse("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>");
    quorvel_dtd_error error{};
    EXPECT_EQ(quorvel_dtd_validate(doc.get(), nullptr, &error), -1);
    EXPECT_STREQ(error.message, "NULL document or DTD passed to quorvel_dtd_validate");
    EXPECT_EQ(error.detail, nullptr);
    quorvel_dtd_error_free(&error);
    EXPECT_EQ(quorvel_dtd_validate(nullptr, quorvel_document_get_dtd(doc.get()), &error), -1);
    quorvel_dtd_error_free(&error);
    EXPECT_EQ(quorvel_dtd_validate(doc.get(), nullptr, nullptr), -1);

    // A valid document leaves the record alone; no root element is valid.
    EXPECT_EQ(quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), &error), 1);
    EXPECT_EQ(error.message, nullptr);
    doc_ptr empty(quorvel_document_create());
    EXPECT_EQ(quorvel_dtd_validate(empty.get(), quorvel_document_get_dtd(doc.get()), nullptr), 1);
}

// Faults of a literal reading that validation does not repeat.
TEST(DtdValidate, SoundWhereTheObviousReadingFails) {
    // These two names give the same 32-bit hash for a one-child list: the
    // cached verdict of the first list must not answer for the second.
    outcome o = validate(with_subset("<!ELEMENT x (nrwoqifd)><!ELEMENT nrwoqifd EMPTY><!ELEMENT nvdnthbj EMPTY>" +
                                         std::string(kLeaves),
                                     "<a><x><nrwoqifd/></x><x><nvdnthbj/></x></a>"));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.message, "Element 'x' content model requires 'nrwoqifd'");

    // Every name of a long mixed list counts, not just the first 64.
    std::string names;
    std::string leaves;
    for (int i = 0; i < 80; i++) {
        names += " | n" + std::to_string(i);
        leaves += "<!ELEMENT n" + std::to_string(i) + " EMPTY>";
    }
    o = validate(with_subset("<!ELEMENT a (#PCDATA" + names + ")*>" + leaves, "<a><n79/><n3/></a>"));
    EXPECT_EQ(o.result, 1) << o.message;

    // Model names count in full: a name that only shares its first 63
    // bytes with the declared one is another name.
    std::string declared(80, 'q');
    std::string other = declared.substr(0, 70) + std::string(10, 'r');
    const std::string both = "<!ELEMENT " + declared + " EMPTY><!ELEMENT " + other + " EMPTY>";
    o = validate(with_subset("<!ELEMENT a (" + declared + ")>" + both, "<a><" + declared + "/></a>"));
    EXPECT_EQ(o.result, 1) << o.message;
    o = validate(with_subset("<!ELEMENT a (" + declared + ")>" + both, "<a><" + other + "/></a>"));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.message, "Element 'a' content model requires '" + declared + "'");

    // A dotted element name is not a prefix of another element's key:
    // "a.b" requiring "c" asks nothing of element a.
    o = validate(with_subset("<!ELEMENT a EMPTY><!ATTLIST a.b c CDATA #REQUIRED>", "<a/>"));
    EXPECT_EQ(o.result, 1) << o.message;

}

// A model nested however deep is read without recursion and judged like a
// shallow one: a valid document stays valid, an invalid one gets the
// message of the child that breaks it, never "malformed".
TEST(DtdValidate, DeeplyNestedModelsAreJudged) {
    // Written in one pass: wrapping the model once per level copies it each
    // time, which is quadratic at 20,000 levels.
    auto nested = [](int depth, const std::string& inner, const std::string& sign) {
        std::string model(static_cast<size_t>(depth), '(');
        model += inner;
        for (int i = 0; i < depth; i++) model += ")" + (i % 2 ? sign : "");
        return model;
    };
    const struct {
        const char* what;
        int depth;
        const char* inner;
        const char* sign;
        const char* children;
        int result;
        const char* message;
    } rows[] = {
        {"129 groups, one child", 129, "b", "", "<b/>", 1, ""},
        {"129 groups, a wrong child", 129, "b", "", "<c/>", 0, "Element 'a' content model requires 'b'"},
        {"130 groups, a sequence inside", 130, "b, c", "", "<b/><c/>", 1, ""},
        {"130 groups, the sequence cut short", 130, "b, c", "", "<b/>", 0, "Element 'a' content model requires 'c'"},
        {"200 groups, a choice inside", 200, "b | c", "", "<c/>", 1, ""},
        {"200 groups, every other one starred", 200, "b | c", "*", "<c/><b/><c/>", 1, ""},
        {"200 groups, starred, a stray child", 200, "b | c", "*", "<c/><d/>", 0,
         "Element 'a' has 2 child(ren) but the content model accepts 1"},
        {"20000 groups", 20000, "b", "", "<b/>", 1, ""},
        {"20000 groups, two children", 20000, "b", "", "<b/><b/>", 0,
         "Element 'a' has 2 child(ren) but the content model accepts 1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        outcome o = validate(with_subset("<!ELEMENT a " + nested(r.depth, r.inner, r.sign) + ">" +
                                             "<!ELEMENT b EMPTY><!ELEMENT c EMPTY><!ELEMENT d EMPTY>",
                                         std::string("<a>") + r.children + "</a>"));
        EXPECT_EQ(o.result, r.result);
        EXPECT_EQ(o.message, r.message);
    }
    // Groups nested deep on both sides of a sequence, closed one at a time.
    std::string model = "(b)";
    for (int i = 0; i < 300; i++) model = "(" + model + ", (c" + (i % 3 ? "?" : "") + "))";
    std::string children = "<b/>";
    for (int i = 299; i >= 0; i--) children += i % 3 ? "" : "<c/>";
    outcome o = validate(with_subset("<!ELEMENT a " + model + "><!ELEMENT b EMPTY><!ELEMENT c EMPTY>", "<a>" + children + "</a>"));
    EXPECT_EQ(o.result, 1) << o.message;
}

TEST(DtdValidate, RepeatedValidationKeepsNothingInTheDtd) {
    const char* dtd_text = "<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ATTLIST b id ID #REQUIRED r IDREF #IMPLIED>";
    quorvel_dtd* dtd = quorvel_dtd_parse(dtd_text, std::strlen(dtd_text));
    ASSERT_NE(dtd, nullptr);
    std::string body = "<a>";
    for (int i = 0; i < 500; i++) body += "<b id='i" + std::to_string(i) + "' r='i0'/>";
    body += "</a>";
    doc_ptr doc = parse(body);
    ASSERT_EQ(quorvel_dtd_validate(doc.get(), dtd, nullptr), 1);
    size_t pages = dtd->pool->page_count;
    size_t used = dtd->pool->current_page ? dtd->pool->current_page->used : 0;
    for (int i = 0; i < 50; i++) ASSERT_EQ(quorvel_dtd_validate(doc.get(), dtd, nullptr), 1);
    EXPECT_EQ(dtd->pool->page_count, pages);
    EXPECT_EQ(dtd->pool->current_page ? dtd->pool->current_page->used : 0, used);
    quorvel_dtd_free(dtd);
}

TEST(DtdValidate, DeepDocumentNeedsNoRecursion) {
    const int depth = 200000;
    std::string body;
    for (int i = 0; i < depth; i++) body += "<a>";
    body += "<b/>";
    for (int i = 0; i < depth; i++) body += "</a>";
    int saved = quorvel_get_max_depth();
    quorvel_set_max_depth(depth + 10);
    doc_ptr doc = parse(with_subset("<!ELEMENT a (a|b)><!ELEMENT b EMPTY><!ATTLIST b d CDATA 'v'><!ATTLIST b r IDREF #IMPLIED>", body),
                        QUORVEL_PARSE_DTD_DEFAULTS);
    quorvel_set_max_depth(saved);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), nullptr), 1);
    quorvel_element* e = quorvel_document_root(doc.get());
    while (quorvel_element* c = quorvel_element_first_child_any(e)) e = c;
    EXPECT_STREQ(quorvel_element_name(e), "b");
    EXPECT_STREQ(quorvel_element_attribute(e, "d"), "v");
}

// One failed allocation of a validation, through the allocation hook or
// the C library's allocator (the ID table, the required-attribute index,
// the child-name list, names built for a lookup, a #FIXED default's
// expansion), answers -1 with "out of memory", or the fault-free verdict:
// never "valid" for a check it skipped. The documents are parsed first, so
// only the validation's own allocations fail.
TEST(DtdValidate, AFailedAllocationIsNoVerdict) {
    std::string ids = "<a>";
    for (int i = 0; i < 3000; i++) ids += "<b id='identifier-" + std::to_string(i) + "' r='identifier-0'/>";
    ids += "</a>";
    std::string children = "<r>";
    for (int i = 0; i < 70; i++) children += "<a/>";
    const std::string prefix(150, 'p'), element(300, 'e'), attribute(300, 'k');
    const std::string rows[] = {
        with_subset("<!ELEMENT a (b*)><!ELEMENT b EMPTY><!ATTLIST b id ID #REQUIRED r IDREF #IMPLIED>", ids),
        "<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]><r><b/></r>",
        "<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]>" + children + "<b/></r>",
        "<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY>]>" + children + "</r>",
        "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r xmlns:" + prefix + " CDATA #FIXED 'urn:x'>]><r xmlns:" + prefix +
            "='urn:y'/>",
        "<!DOCTYPE " + element + " [<!ELEMENT " + element + " (b)><!ELEMENT b EMPTY>]><p:" + element + " xmlns:p='u'><c/></p:" +
            element + ">",
        "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r " + attribute + " CDATA #REQUIRED>]><r/>",
        "<!DOCTYPE r [<!ENTITY t 'x'><!ELEMENT r EMPTY><!ATTLIST r f CDATA #FIXED 'a &t;'>]><r f='a y'/>",
        "<!DOCTYPE r [<!ELEMENT r (a+)><!ELEMENT a EMPTY><!ATTLIST a need CDATA #REQUIRED>]><r><a need='1'/><a/></r>",
    };
    for (const std::string& text : rows)
        for (auto which : {single_failure::allocator::hook, single_failure::allocator::plain}) {
            SCOPED_TRACE(text.substr(0, 120));
            doc_ptr doc = parse(text);
            ASSERT_NE(doc, nullptr);
            const long injected = single_failure::sweep(which, [&] {
                quorvel_dtd_error error{};
                int r = quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), &error);
                single_failure::outcome o;
                o.no_memory = r == -1 && error.message && std::string(error.message) == "out of memory";
                o.answer = std::to_string(r) + (error.message ? std::string(" ") + error.message : "");
                quorvel_dtd_error_free(&error);
                return o;
            });
            EXPECT_GT(injected, 0);
            if (HasFailure()) return;
        }
}

// ---- Attribute defaults ------------------------------------------------------------

TEST(DtdDefaults, EveryElementGetsItsDefaults) {
    std::string body = "<r>";
    for (int i = 0; i < 200; i++) body += i == 7 ? "<c k='mine'/>" : "<c/>";
    body += "</r>";
    const std::string subset =
        "<!ATTLIST r k CDATA 'root'>"
        "<!ATTLIST c k CDATA 'lit' f CDATA #FIXED 'fx' i CDATA #IMPLIED q CDATA #REQUIRED>";
    doc_ptr doc = parse(with_subset(subset, body), QUORVEL_PARSE_DTD_DEFAULTS);
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_document_root(doc.get());
    EXPECT_STREQ(quorvel_element_attribute(root, "k"), "root");
    size_t n = 0;
    for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c), n++) {
        SCOPED_TRACE(n);
        EXPECT_STREQ(quorvel_element_attribute(c, "k"), n == 7 ? "mine" : "lit");
        EXPECT_STREQ(quorvel_element_attribute(c, "f"), "fx");
        EXPECT_EQ(quorvel_element_attribute(c, "i"), nullptr);
        EXPECT_EQ(quorvel_element_attribute(c, "q"), nullptr);
        EXPECT_EQ(quorvel_element_attribute_count(c), 2u);
    }
    EXPECT_EQ(n, 200u);

    // Without the flag nothing is added.
    doc_ptr plain = parse(with_subset(subset, body));
    EXPECT_EQ(quorvel_element_attribute(quorvel_document_root(plain.get()), "k"), nullptr);
}

TEST(DtdDefaults, NamespacedAndDeclarationDefaults) {
    const std::string subset =
        "<!ATTLIST r xmlns CDATA #FIXED 'urn:r' xmlns:p CDATA #FIXED 'urn:p' xml:lang CDATA 'en'"
        " p:x CDATA 'px'>";
    doc_ptr doc = parse(with_subset(subset, "<r xmlns='urn:r' xmlns:p='urn:p' xml:lang='fr' p:x='mine'/>"),
                        QUORVEL_PARSE_DTD_DEFAULTS);
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_document_root(doc.get());
    // Declared already: no second declaration as an attribute.
    EXPECT_EQ(quorvel_element_namespace_count(root), 2u);
    EXPECT_EQ(quorvel_element_attribute_count(root), 2u);
    EXPECT_STREQ(quorvel_element_attribute(root, "xml:lang"), "fr");
    EXPECT_STREQ(quorvel_element_attribute(root, "p:x"), "mine");

    // The same expanded name under another prefix counts as present.
    doc_ptr other = parse(with_subset("<!ATTLIST r p:x CDATA 'px'>", "<r xmlns:p='urn:p' xmlns:z='urn:p' z:x='z'/>"),
                          QUORVEL_PARSE_DTD_DEFAULTS);
    EXPECT_EQ(quorvel_element_attribute_count(quorvel_document_root(other.get())), 1u);

    doc_ptr bare = parse(with_subset("<!ATTLIST r xml:lang CDATA 'en'>", "<r/>"), QUORVEL_PARSE_DTD_DEFAULTS);
    EXPECT_STREQ(quorvel_element_attribute(quorvel_document_root(bare.get()), "xml:lang"), "en");
}

TEST(DtdDefaults, DeclaredValuesAreExpanded) {
    // The DTD keeps defaults as written; the element gets the value the
    // document would hold had it been written in the start tag.
    doc_ptr doc = parse(with_subset("<!ENTITY e 'why'><!ATTLIST r v CDATA 'x &amp; &e;&#33;'>", "<r><r/></r>"),
                        QUORVEL_PARSE_DTD_DEFAULTS);
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_document_root(doc.get());
    EXPECT_STREQ(quorvel_element_attribute(root, "v"), "x & why!");
    EXPECT_STREQ(quorvel_element_attribute(quorvel_element_first_child_any(root), "v"), "x & why!");
}

}  // namespace
