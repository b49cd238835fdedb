// compare, codepoint-equal, random-number-generator, resolve-QName,
// analyze-string, the document and text resource functions, the
// environment and the node functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "quorvel.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"
#include "xpath/xpath_test_support.h"
#include "support/scratch_dir.h"

namespace {

using xpath_test::doc_ptr;
using xpath_test::take;

// Forwards to the shared test helper. Every expected string in the tables below is compared with
// that helper's output character for character, so an expected value must use exactly its display
// form.
std::string eval(quorvel_document* doc, const std::string& expr) {
    return xpath_test::eval_sequence(doc, expr.c_str());
}

// The string value of an expression's result (items joined by spaces).
std::string text_of(quorvel_document* doc, const std::string& expr) {
    // The string-join((expr) ! string(), ' ') wrapper turns any result into one string. For
    // example, two fn:match elements holding "1" and "22" become "1 22". The inner parentheses
    // keep a comma-separated expression together as a single sequence argument.
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, ("string-join((" + expr + ") ! string(), ' ')").c_str());
    // A null result means the evaluation failed. The document's last error is then returned after
    // "ERR:", so a failing check shows the message instead of an empty string.
    std::string s = r ? take(quorvel_xpath_result_string(r)) : std::string("ERR:") + quorvel_document_last_error(doc);
    quorvel_xpath_result_free(r);
    return s;
}

// One table row: an expression and the exact string the helper must return. Both fields point at
// string literals, so the arrays built from these rows need no cleanup.
struct eval_case {
    const char* expr;
    const char* expected;
};

constexpr const char* kDoc =
    "<r xmlns:p='urn:p'><a>x</a><a>y</a><a id='3'>z</a><p:b xsi:nil='true' "
    "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'/><c><d><e/></d></c><!--k--></r>";

// compare returns -1, 0 or 1 by code point and gives an empty result when either argument is
// empty. It accepts only the codepoint collation. resolve-QName takes prefixes from the element's
// in-scope namespaces, and the xml prefix is bound without any declaration.
TEST(XpathResourceFunctions, ComparisonAndQNames) {
    doc_ptr d(kDoc);
    ASSERT_NE(d.doc, nullptr);
    const eval_case cases[] = {
        {"compare('abc', 'abd')", "'-1'"},
        {"compare('abd', 'abc')", "'1'"},
        {"compare('abc', 'abc')", "'0'"},
        {"compare('', 'a')", "'-1'"},
        // Code point order, not byte-per-character or case-folded order.
        {"compare('Z', 'a')", "'-1'"},
        {"compare('\xC3\xA9', 'z')", "'1'"},
        {"compare((), 'a')", "[]"},
        {"compare('a', //zz)", "[]"},
        {"compare(//a[1], 'x')", "'0'"},
        {"compare('a', 'b', 'http://www.w3.org/2005/xpath-functions/collation/codepoint')", "'-1'"},
        {"compare('a', 'b', 'urn:nope')", "ERR:FOCH0002: Unsupported collation: urn:nope"},
        {"compare(1, 2)", "ERR:XPTY0004: Argument 1 of compare() must be xs:string, not a number"},
        {"compare(('a', 'b'), 'a')", "ERR:compare() takes strings"},
        {"codepoint-equal('abc', 'abc')", "true"},
        {"codepoint-equal('abc', 'ABC')", "false"},
        {"codepoint-equal('', ())", "[]"},
        {"resolve-QName('p:local', /r)", "[Zurn:p\x01p:local]"},
        {"resolve-QName(' local ', /r)", "[Zlocal]"},
        {"resolve-QName('xml:lang', /r)", "[Zhttp://www.w3.org/XML/1998/namespace\x01xml:lang]"},
        {"resolve-QName((), /r)", "[]"},
        {"resolve-QName('q:local', /r)", "ERR:resolve-QName(): no namespace is bound to the prefix of q:local"},
        {"resolve-QName('1a', /r)", "ERR:resolve-QName(): not a lexical QName: 1a"},
        {"resolve-QName('a:', /r)", "ERR:resolve-QName(): not a lexical QName: a:"},
        {"resolve-QName('a', 'r')", "ERR:resolve-QName() needs one element"},
    };
    // All rows share one EXPECT, so the streamed expression names the row that failed.
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr;
}

// Seeded generators must be repeatable: within one evaluation, across evaluations, and across
// threads.
TEST(XpathResourceFunctions, RandomNumbersFollowTheSeed) {
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    // The empty seed pins the generator's hash and output mapping.
    EXPECT_EQ(eval(d.doc, "string(random-number-generator('')?number) = string(0.007054498536921083e0)"), "true");
    // The generator map holds three entries. Its number lies in [0, 1). next and permute depend
    // only on the seed. permute of 1 to 10 must keep the sum 55 and 10 distinct values, which
    // shows it is a true permutation.
    const eval_case cases[] = {
        {"random-number-generator('abc')?number = random-number-generator('abc')?number", "true"},
        {"random-number-generator('abc')?number = random-number-generator('abd')?number", "false"},
        {"random-number-generator('abc')?number instance of xs:double", "true"},
        {"let $n := random-number-generator(42)?number return $n ge 0 and $n lt 1", "true"},
        {"map:size(random-number-generator(1))", "'3'"},
        // next gives a new generator, the same one for the same seed.
        {"random-number-generator('s')?next()?number = random-number-generator('s')?next()?number", "true"},
        {"random-number-generator('s')?next()?number = random-number-generator('s')?number", "false"},
        {"random-number-generator('s')?next()?next()?number ge 0", "true"},
        // permute gives every item once, the same way for the same seed.
        {"sum(random-number-generator('s')?permute(1 to 10))", "'55'"},
        {"count(distinct-values(random-number-generator('s')?permute(1 to 10)))", "'10'"},
        {"deep-equal(random-number-generator('t')?permute(1 to 7), random-number-generator('t')?permute(1 to 7))",
         "true"},
        {"random-number-generator('s')?permute(())", "[]"},
        {"random-number-generator(())?number lt 1", "true"},
        // Without a seed: the same generator throughout one evaluation.
        {"random-number-generator()?number = random-number-generator(())?number", "true"},
        {"random-number-generator((1, 2))", "ERR:random-number-generator() takes at most one seed"},
    };
    // Each row runs in its own evaluation against the same document.
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr;
    // The same seed gives the same number in every thread.
    std::vector<std::string> seen(4);
    // Every thread writes only its own slot of seen, so the threads need no lock.
    std::vector<std::thread> threads;
    // Four threads each build a private document and ask for the number from seed 'abc'. Matching
    // the main thread's answer shows that the seeded result does not depend on the thread or the
    // document.
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] {
            // Each thread has its own document, so the generator is the only thing the threads
            // have in common.
            doc_ptr own("<r/>");
            seen[t] = text_of(own.doc, "random-number-generator('abc')?number");
        });
    // The lambdas write into seen by reference, so every thread must be joined before seen is
    // read.
    for (auto& t : threads) t.join();
    // Each thread's text is compared with a fresh evaluation on the main document.
    for (const std::string& s : seen) EXPECT_EQ(s, text_of(d.doc, "random-number-generator('abc')?number"));
}

// The serialized result tree of an analyze-string call.
std::string analyzed(quorvel_document* doc, const std::string& call) {
    // Evaluates an analyze-string call and serializes its single result element, so the test can
    // compare the whole match tree as one string.
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, call.c_str());
    // A failed evaluation is reported as "ERR:" plus the document's last error, the same form the
    // tables use.
    if (!r) return std::string("ERR:") + quorvel_document_last_error(doc);
    std::string out;
    // The helper expects exactly one item. For any other count it returns "count N" instead, so an
    // empty or multi-item result fails visibly.
    if (quorvel_xpath_result_count(r) != 1) out = "count " + std::to_string(quorvel_xpath_result_count(r));
    else out = take(quorvel_element_serialize(quorvel_xpath_result_get(r, 0), nullptr));
    quorvel_xpath_result_free(r);
    // The serializer puts the functions-namespace declaration on the root element. Removing its
    // first occurrence lets the expected strings leave it out.
    const std::string ns = " xmlns:fn=\"http://www.w3.org/2005/xpath-functions\"";
    // Only the first occurrence is erased, so a declaration repeated deeper in the tree would
    // still show up in the output.
    if (size_t at = out.find(ns); at != std::string::npos) out.erase(at, ns.size());
    return out;
}

// The rows check the order of match and non-match runs, group numbering (nested groups and skipped
// groups), anchoring, the i, q and m flags, and multi-byte text. A pattern that can match the
// empty string is refused.
TEST(XpathResourceFunctions, AnalyzeStringBuildsMatchTrees) {
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    // Trace for 'abc' with 'b': the output is non-match "a", then match "b", then non-match "c".
    // Text between matches becomes a non-match, and the empty input yields an empty root element.
    const eval_case cases[] = {
        {"analyze-string('abc', 'b')",
         "<fn:analyze-string-result><fn:non-match>a</fn:non-match><fn:match>b</fn:match>"
         "<fn:non-match>c</fn:non-match></fn:analyze-string-result>"},
        {"analyze-string('2024-03', '(\\d+)-(\\d+)')",
         "<fn:analyze-string-result><fn:match><fn:group nr=\"1\">2024</fn:group>-<fn:group nr=\"2\">03</fn:group>"
         "</fn:match></fn:analyze-string-result>"},
        // Nested groups nest; a group that took no part is left out, and
        // later groups are still reported.
        {"analyze-string('ab', '((a)(x)?(b))')",
         "<fn:analyze-string-result><fn:match><fn:group nr=\"1\"><fn:group nr=\"2\">a</fn:group>"
         "<fn:group nr=\"4\">b</fn:group></fn:group></fn:match></fn:analyze-string-result>"},
        {"analyze-string('b', '(a)|(b)')",
         "<fn:analyze-string-result><fn:match><fn:group nr=\"2\">b</fn:group></fn:match>"
         "</fn:analyze-string-result>"},
        // "^" anchors at the start of the input only, not where a search
        // resumes; with the m flag at line starts.
        {"analyze-string('aaa', '^a')",
         "<fn:analyze-string-result><fn:match>a</fn:match><fn:non-match>aa</fn:non-match>"
         "</fn:analyze-string-result>"},
        {"analyze-string('a\na', '^a', 'm')",
         "<fn:analyze-string-result><fn:match>a</fn:match><fn:non-match>\n</fn:non-match><fn:match>a</fn:match>"
         "</fn:analyze-string-result>"},
        // Multi-byte characters stay whole.
        {"analyze-string('h\xC3\xA9llo', '\xC3\xA9|l')",
         "<fn:analyze-string-result><fn:non-match>h</fn:non-match><fn:match>\xC3\xA9</fn:match><fn:match>l</fn:match>"
         "<fn:match>l</fn:match><fn:non-match>o</fn:non-match></fn:analyze-string-result>"},
        {"analyze-string('ABC', 'b', 'i')",
         "<fn:analyze-string-result><fn:non-match>A</fn:non-match><fn:match>B</fn:match>"
         "<fn:non-match>C</fn:non-match></fn:analyze-string-result>"},
        {"analyze-string('a.c', '.', 'q')",
         "<fn:analyze-string-result><fn:non-match>a</fn:non-match><fn:match>.</fn:match>"
         "<fn:non-match>c</fn:non-match></fn:analyze-string-result>"},
        {"analyze-string('', 'a')", "<fn:analyze-string-result/>"},
        {"analyze-string((), 'a')", "<fn:analyze-string-result/>"},
        {"analyze-string('abc', 'a*')", "ERR:Pattern matches zero-length string: a*"},
        {"analyze-string('abc', '(')", "ERR:Invalid regular expression: ("},
        {"analyze-string('abc', 'a', 'g')", "ERR:Invalid regular expression flags: g"},
    };
    // Each row is checked on its serialized tree, with the namespace declaration removed.
    for (const eval_case& c : cases) EXPECT_EQ(analyzed(d.doc, c.expr), c.expected) << c.expr;
    // The tree reads like any other: names in the functions namespace.
    EXPECT_EQ(text_of(d.doc, "analyze-string('a1b22', '\\d+')/fn:match"), "1 22");
    // string() runs once per non-match here, and text_of then joins the pieces, giving "a b".
    EXPECT_EQ(text_of(d.doc, "analyze-string('a1b22', '\\d+')//fn:non-match/string()"), "a b");
    // The root's child is in the functions namespace, the same URI that analyzed() strips from the
    // serialization.
    EXPECT_EQ(text_of(d.doc, "namespace-uri(analyze-string('a', 'a')/*)"), "http://www.w3.org/2005/xpath-functions");
    // The nr attribute compares with the number 2, so this picks the second group, which is "03".
    EXPECT_EQ(text_of(d.doc, "analyze-string('2024-03', '(\\d+)-(\\d+)')//fn:group[@nr = 2]"), "03");
}

// An evaluation with a static base URI (the public calls use the working
// directory).
std::string eval_with_base(quorvel_document* doc, const std::string& expr, const std::string& base) {
    // Builds the context directly instead of calling the public evaluation function, so that a
    // static base URI can be set before the expression is evaluated.
    quorvel_xpath_context context;
    EXPECT_TRUE(xpath_context_init(&context, doc, xpath_document_node(doc)));
    // The context stores only this pointer. base is a parameter that lives until after
    // xpath_context_cleanup, so the pointer stays valid for the whole evaluation.
    context.static_base_uri = base.c_str();
    // Receives the parser's error text. Its size is passed along with it.
    char message[256];
    // A null tree means a syntax error. The expression is then never evaluated, and the output
    // starts with "PARSE:".
    quorvel_xpath_ast_node* tree = xpath_parse_text(expr.data(), expr.size(), message, sizeof message);
    std::string out;
    if (!tree) {
        out = std::string("PARSE:") + message;
    } else {
        quorvel_xpath_result* r = evaluate_expr(&context, tree);
        // Only the error code is kept, not the message, so the rows below compare codes such as
        // FODC0002.
        out = r ? xpath_test::show_sequence(r) : std::string("ERR:") + context.error_code;
        // The result and the syntax tree are freed before the context is cleaned up.
        xpath_result_free(r);
        ast_node_free(tree);
    }
    // Runs on both the success path and the parse-error path.
    xpath_context_cleanup(&context);
    return out;
}

// A local file is resolved against the base. Remote schemes, network paths and non-regular files
// are refused, while malformed URIs get a separate code. Text decoding must also succeed, either
// from a named encoding or from a byte order mark.
TEST(XpathResourceFunctions, DocumentsAndTextFromLocalFiles) {
    scratch_dir dir;
    ASSERT_FALSE(dir.path.empty());
    // write returns the file's full path. Later checks use x as an absolute path and as a file:
    // URI.
    const std::string x = dir.write("x.xml", "<top><item>1</item><item>2</item></top>");
    dir.write("bad.xml", "<top><item></top>");
    // The file mixes line ends: LF, CRLF and a lone CR. Each of them ends a line, so
    // unparsed-text-lines yields 'a', 'b', 'c' and 'd'.
    const std::string lines = dir.write("lines.txt", "a\nb\r\nc\rd\n");
    dir.write("empty.txt", "");
    // A lone 0xE9 byte is not valid UTF-8. The default decoding therefore fails with FOUT1190,
    // while iso-8859-1 reads it as é.
    dir.write("latin1.txt", std::string("caf\xE9"));
    // The explicit length 6 keeps the NUL bytes. The file holds a little-endian UTF-16 byte order
    // mark followed by "hi".
    dir.write("bom16.txt", std::string("\xFF\xFE" "h\0i\0", 6));
    // The length 3 keeps the NUL byte in the file. A NUL character is not allowed in text, so the
    // file fails to read and is reported as unavailable.
    dir.write("nul.txt", std::string("a\0b", 3));
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    // The trailing slash makes relative names such as 'x.xml' resolve inside the scratch
    // directory.
    const std::string base = "file://" + dir.path + "/";
    // Loading the same resolved URI twice gives the identical document node. That is why
    // './sub/../x.xml' is the same node as 'x.xml'. A malformed URI gets FODC0005, while a
    // missing, ill-formed or non-local source gets FODC0002.
    const eval_case cases[] = {
        {"count(doc('x.xml')//item)", "'2'"},
        {"doc('x.xml') is doc('x.xml')", "true"},
        {"doc('x.xml') is doc('./sub/../x.xml')", "true"},
        {"doc('missing.xml')", "ERR:FODC0002"},
        {"doc('bad.xml')", "ERR:FODC0002"},
        {"doc('http://example.com/a.xml')", "ERR:FODC0002"},
        {"doc('https://example.com/a.xml')", "ERR:FODC0002"},
        {"doc('//host/a.xml')", "ERR:FODC0002"},
        {"doc('a b.xml')", "ERR:FODC0005"},
        {"doc('%gg')", "ERR:FODC0005"},
        {"doc(())", "[]"},
        {"doc-available('x.xml')", "true"},
        {"doc-available('bad.xml')", "false"},
        {"doc-available('missing.xml')", "false"},
        {"doc-available('http://example.com/')", "false"},
        {"unparsed-text('empty.txt')", "''"},
        {"unparsed-text('latin1.txt', 'iso-8859-1')", "'caf\xC3\xA9'"},
        {"unparsed-text('latin1.txt')", "ERR:FOUT1190"},
        {"unparsed-text('bom16.txt')", "'hi'"},
        {"unparsed-text('nul.txt')", "ERR:FOUT1190"},
        {"unparsed-text('x.xml', 'ebcdic-x')", "ERR:FOUT1190"},
        {"unparsed-text('missing.txt')", "ERR:FOUT1170"},
        {"unparsed-text('http://example.com/a.txt')", "ERR:FOUT1170"},
        {"unparsed-text('a#frag')", "ERR:FOUT1170"},
        {"unparsed-text(())", "[]"},
        {"unparsed-text-lines('lines.txt')", "['a' 'b' 'c' 'd']"},
        {"unparsed-text-lines('empty.txt')", "[]"},
        {"unparsed-text-available('lines.txt')", "true"},
        {"unparsed-text-available('missing.txt')", "false"},
        // Only regular files: a directory or a device that never ends is
        // refused before it is read.
        {"unparsed-text('/dev/zero')", "ERR:FOUT1170"},
        {"unparsed-text('.')", "ERR:FOUT1170"},
        {"doc('/dev/zero')", "ERR:FODC0002"},
        {"unparsed-text-available('/dev/zero')", "false"},
        {"unparsed-text-available('nul.txt')", "false"},
    };
    // Every row is evaluated with the scratch directory as the base URI.
    for (const eval_case& c : cases) EXPECT_EQ(eval_with_base(d.doc, c.expr, base), c.expected) << c.expr;
    // static-base-uri() returns the base exactly as it was set.
    EXPECT_EQ(eval_with_base(d.doc, "static-base-uri()", base), "'" + base + "'");
    // The document URI is the resolved, absolute file: URI of x.xml.
    EXPECT_EQ(eval_with_base(d.doc, "document-uri(doc('x.xml'))", base), "'file://" + x + "'");
    // An absolute path and a file: URI need no base; the message names the
    // failure.
    EXPECT_EQ(eval(d.doc, "count(doc('" + x + "')/top/item)"), "'2'");
    EXPECT_EQ(eval(d.doc, "string(doc('file://" + x + "')/top/item[2])"), "'2'");
    EXPECT_EQ(eval(d.doc, "unparsed-text-lines('" + lines + "')[2]"), "['b']");
    // The public call reports the failure as a full message rather than only the code.
    EXPECT_EQ(eval(d.doc, "doc('http://example.com/a.xml')"),
              "ERR:doc(): only local files can be read, not http://example.com/a.xml");
    // Only the start of the message is checked, so the rest of the text may vary.
    EXPECT_NE(eval(d.doc, "doc('" + dir.path + "/missing.xml')").find("doc(): cannot read"), std::string::npos);
}

// A loaded document must be well-formed: a character XML does not allow
// (written as it is, in text, an attribute, a comment or a processing
// instruction) or a namespace fault refuses it, though the lenient parser
// reads such text; a well-formed neighbour still loads.
TEST(XpathResourceFunctions, DocumentsThatAreNotWellFormedAreRefused) {
    // Each file below breaks well-formedness in exactly one way.
    scratch_dir dir;
    ASSERT_FALSE(dir.path.empty());
    const struct {
        const char* name;
        const char* text;
    } files[] = {
        {"ffff.xml", "<r>a\xEF\xBF\xBF" "b</r>"},
        {"fffe.xml", "<r a='\xEF\xBF\xBE'/>"},
        {"control.xml", "<r>\x01</r>"},
        {"comment.xml", "<r><!--\xEF\xBF\xBF--></r>"},
        {"pi.xml", "<r><?p \x0C?></r>"},
        {"xmlns.xml", "<r xmlns:p=''/>"},
    };
    for (const auto& f : files) dir.write(f.name, f.text);
    // U+FFFD and a tab are allowed characters. The string value is 'a', U+FFFD, 'b' and a tab, so
    // its length is 4.
    dir.write("good.xml", "<r>a\xEF\xBF\xBD" "b\t</r>");
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    const std::string base = "file://" + dir.path + "/";
    for (const auto& f : files) {
        // Each faulty file fails to load and is also reported as unavailable.
        EXPECT_EQ(eval_with_base(d.doc, std::string("doc('") + f.name + "')", base), "ERR:FODC0002") << f.name;
        EXPECT_EQ(eval_with_base(d.doc, std::string("doc-available('") + f.name + "')", base), "false") << f.name;
    }
    EXPECT_EQ(eval_with_base(d.doc, "string-length(doc('good.xml'))", base), "'4'");
    // An empty namespace binding for a prefix is rejected by the string parsers as well, with
    // their own code FODC0006.
    EXPECT_EQ(eval_with_base(d.doc, "parse-xml('<r xmlns:p=\"\"/>')", base), "ERR:FODC0006");
    EXPECT_EQ(eval_with_base(d.doc, "parse-xml-fragment('<a xmlns:p=\"\"/>')", base), "ERR:FODC0006");
}

// Results that refer to nodes of new trees must stay readable. Results that refer to none must not
// add anything to the source document.
TEST(XpathResourceFunctions, LoadedTreesOutliveTheEvaluation) {
    scratch_dir dir;
    const std::string x = dir.write("x.xml", "<top><item>1</item><item>2</item></top>");
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    // Nodes of a loaded document, of a parsed string and of an analyze-string
    // tree stay readable after the call returns (the source document keeps
    // the trees the result needs).
    const std::string exprs[] = {"doc('" + x + "')//item", "parse-xml('<a><b>1</b><b>2</b></a>')//b",
                                 "analyze-string('1-2', '\\d')/fn:match",
                                 "parse-xml-fragment('<b>1</b>t<b>2</b>')/b"};
    // Each expression must give two nodes whose texts are "1" and "2". The texts are read only
    // after evaluation has returned.
    for (const std::string& e : exprs) {
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, e.c_str());
        ASSERT_NE(r, nullptr) << e;
        ASSERT_EQ(quorvel_xpath_result_count(r), 2u) << e;
        EXPECT_EQ(take(get_node_text(quorvel_xpath_result_get_node(r, 0))), "1") << e;
        EXPECT_EQ(take(get_node_text(quorvel_xpath_result_get_node(r, 1))), "2") << e;
        quorvel_xpath_result_free(r);
    }
    // A result that needs none of them keeps none (nothing grows).
    size_t before = 0;
    // Counts the documents chained on the source document's adopted list before the loop runs.
    for (quorvel_document* a = d.doc->adopted_head; a; a = a->adopted_next) before++;
    // These expressions return only numbers and strings. The trees they build must therefore be
    // released, not chained to the source document.
    for (int i = 0; i < 5; i++) {
        // Two items from x.xml plus one a element give 3.
        EXPECT_EQ(eval(d.doc, "count(doc('" + x + "')//item) + count(parse-xml('<a/>')/a)"), "'3'");
        EXPECT_EQ(eval(d.doc, "string(analyze-string('ab', 'b')/fn:match)"), "'b'");
    }
    size_t after = 0;
    for (quorvel_document* a = d.doc->adopted_head; a; a = a->adopted_next) after++;
    // An unchanged chain length shows that none of the ten evaluations attached a tree to the
    // source document.
    EXPECT_EQ(after, before);
}

// parse-xml needs a single well-formed document. parse-xml-fragment accepts mixed content under a
// document node, including a text declaration that names an encoding.
TEST(XpathResourceFunctions, ParsedXml) {
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    const eval_case cases[] = {
        {"parse-xml('<a x=\"1\"><b/></a>')/a/@x/string()", "['1']"},
        {"parse-xml('<a/>') instance of document-node()", "true"},
        {"parse-xml('<a>')", "ERR:FODC0006"},
        {"parse-xml('text only')", "ERR:FODC0006"},
        {"parse-xml(())", "[]"},
        // A fragment: any mix of nodes, with the document node as parent.
        {"count(parse-xml-fragment('a<b/>c')/node())", "'3'"},
        {"parse-xml-fragment('a<b/>c')/node()[2]/name()", "['b']"},
        {"parse-xml-fragment('a<b/>c')/node()[1] instance of text()", "true"},
        {"parse-xml-fragment('<b/><c/>')/*/name()", "['b' 'c']"},
        {"parse-xml-fragment('<b/><c/>')/c/.. instance of document-node()", "true"},
        {"parse-xml-fragment('<b/><c/>')/c/../b/name()", "['b']"},
        {"count(parse-xml-fragment('<b><c/></b>')//c/ancestor::node())", "'2'"},
        {"string(parse-xml-fragment('x<![CDATA[<y>]]>z'))", "'x<y>z'"},
        {"count(parse-xml-fragment('')/node())", "'0'"},
        {"parse-xml-fragment('<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>')/a/name()", "['a']"},
        {"parse-xml-fragment('<?xml version=\"1.0\"?><a/>')", "ERR:FODC0006"},
        {"parse-xml-fragment('<?xml encoding=\"utf-8\" standalone=\"yes\"?><a/>')", "ERR:FODC0006"},
        {"parse-xml-fragment('<a>')", "ERR:FODC0006"},
        {"parse-xml-fragment('</f><g>')", "ERR:FODC0006"},
    };
    for (const eval_case& c : cases) {
        std::string got = eval(d.doc, c.expr);
        // For error rows, the public call's message is not fixed. The row is therefore evaluated
        // again through a context so that its error code can be compared exactly.
        if (std::strncmp(c.expected, "ERR:", 4) == 0) {
            EXPECT_EQ(got.substr(0, 4), "ERR:") << c.expr;
            quorvel_xpath_context context;
            EXPECT_TRUE(xpath_context_init(&context, d.doc, xpath_document_node(d.doc)));
            // No message buffer is passed, because only the code matters here.
            quorvel_xpath_ast_node* tree = xpath_parse_text(c.expr, std::strlen(c.expr), nullptr, 0);
            quorvel_xpath_result* r = tree ? evaluate_expr(&context, tree) : nullptr;
            EXPECT_EQ(r, nullptr) << c.expr;
            // c.expected + 4 skips the "ERR:" prefix and leaves the code, for example FODC0006.
            EXPECT_STREQ(context.error_code, c.expected + 4) << c.expr;
            xpath_result_free(r);
            ast_node_free(tree);
            xpath_context_cleanup(&context);
        } else {
            EXPECT_EQ(got, c.expected) << c.expr;
        }
    }
}

TEST(XpathResourceFunctions, Environment) {
    // The last argument 1 overwrites any earlier value. unsetenv makes sure the second name is
    // absent.
    setenv("QUORVEL_RES_TEST_VAR", "v=1", 1);
    unsetenv("QUORVEL_RES_UNSET_VAR");
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    EXPECT_EQ(eval(d.doc, "environment-variable('QUORVEL_RES_TEST_VAR')"), "'v=1'");
    EXPECT_EQ(eval(d.doc, "environment-variable('QUORVEL_RES_UNSET_VAR')"), "[]");
    // The predicate keeps only the test's own variable, so the other variables in the process do
    // not affect the expected value.
    EXPECT_EQ(eval(d.doc, "available-environment-variables()[. = 'QUORVEL_RES_TEST_VAR']"),
              "['QUORVEL_RES_TEST_VAR']");
    // A name must appear only once in the list.
    EXPECT_EQ(eval(d.doc, "count(available-environment-variables()) = count(distinct-values(available-environment-variables()))"),
              "true");
}

// path builds Q{uri}local[position] steps. It appends attributes without a position and returns
// '/' for the root. innermost and outermost return nodes with no descendant, or no ancestor, in
// the input. snapshot returns copies, so the first copy is not the original node.
TEST(XpathResourceFunctions, NodeFunctions) {
    doc_ptr d(kDoc);
    ASSERT_NE(d.doc, nullptr);
    const eval_case cases[] = {
        {"string(node-name(/r/*[4]))", "'p:b'"},
        // The name carries its namespace: it equals the QName built from it.
        {"node-name(/r/*[4]) eq QName('urn:p', 'b')", "true"},
        {"namespace-uri-from-QName(node-name(/r/*[4]/@*[1]))", "'http://www.w3.org/2001/XMLSchema-instance'"},
        {"node-name(/r/a[3]/@id)", "[Zid]"},
        {"node-name(/r/a[1]/text())", "[]"},
        {"node-name(/)", "[]"},
        {"node-name(())", "[]"},
        {"/r/a[1]/node-name()", "[Za]"},
        {"has-children(/r/c)", "true"},
        {"has-children(/r/c/d/e)", "false"},
        {"has-children(/)", "true"},
        {"has-children(/r/a[1]/text())", "false"},
        {"has-children(())", "false"},
        {"/r/c/has-children()", "[Btrue]"},
        // An attribute as the context item belongs to the sequence being
        // mapped: the argument-less forms must not free it.
        {"(/r/a/@id, /r/*[4]/@*) ! has-children()", "[Bfalse Bfalse]"},
        {"/r/a/@id/has-children()", "[Bfalse]"},
        {"/r/namespace::p/has-children()", "[Bfalse]"},
        {"/r/a/@id/path()", "['/Q{}r[1]/Q{}a[3]/@id']"},
        {"(/r/a/@id) ! (nilled(), string(node-name()), path())", "['id' '/Q{}r[1]/Q{}a[3]/@id']"},
        {"nilled(/r/*[4])", "false"},
        {"nilled(/r/a[1]/text())", "[]"},
        {"nilled(())", "[]"},
        {"path(/r/a[3])", "'/Q{}r[1]/Q{}a[3]'"},
        {"path(/r/c)", "'/Q{}r[1]/Q{}c[1]'"},
        {"path(/r/*[4])", "'/Q{}r[1]/Q{urn:p}b[1]'"},
        {"path(/r/a[3]/@id)", "'/Q{}r[1]/Q{}a[3]/@id'"},
        {"path(/r/a[2]/text())", "'/Q{}r[1]/Q{}a[2]/text()[1]'"},
        {"path(/r/comment())", "'/Q{}r[1]/comment()[1]'"},
        {"path(/)", "'/'"},
        {"path(())", "[]"},
        {"path(parse-xml-fragment('<x/><y/>')/y)", "'/Q{}y[1]'"},
        {"path(analyze-string('a', 'a')/fn:match)",
         "'/Q{http://www.w3.org/2005/xpath-functions}analyze-string-result[1]/"
         "Q{http://www.w3.org/2005/xpath-functions}match[1]'"},
        {"path(1)", "ERR:path() takes at most one node"},
        {"innermost((/r/c, /r/c/d, /r/c/d/e))", "[e]"},
        {"outermost((/r/c/d/e, /r/c/d, /r/c))", "[c]"},
        {"innermost((/r/a, /r))", "[a a a]"},
        {"outermost((/r/a, /r/a))", "[a a a]"},
        {"innermost((/r/a[3], /r/a[3]/@id))", "[@id=3]"},
        {"outermost((/r/a[3]/@id, /r/a[3]))", "[a]"},
        {"innermost((/r/.., /r/c))", "[c]"},
        {"outermost(//node())", "[r]"},
        {"innermost(())", "[]"},
        {"innermost(1)", "ERR:innermost() takes a sequence of nodes"},
        {"base-uri(/r)", "[]"},
        {"base-uri(parse-xml('<a xml:base=\"http://x.org/d/\"><b xml:base=\"e/f\"/></a>')//b)", "'http://x.org/d/e/f'"},
        {"base-uri(())", "[]"},
        {"document-uri(/)", "[]"},
        {"document-uri(/r)", "[]"},
        {"count(snapshot(/r/a))", "'3'"},
        {"snapshot(/r/a)[3]/@id/string()", "['3']"},
        {"snapshot(/r/a)[1] is /r/a[1]", "false"},
        {"snapshot(('x', 1))", "['x' N1]"},
    };
    // Each row is evaluated against kDoc.
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expr), c.expected) << c.expr;
}

// path must handle a chain of 3001 nested elements.
TEST(XpathResourceFunctions, PathOfDeepTrees) {
    std::string xml;
    for (int i = 0; i < 3000; i++) xml += "<d>";
    xml += "<leaf/>";
    for (int i = 0; i < 3000; i++) xml += "</d>";
    // The depth limit is raised so the 3001-level document parses. It is set back to 0 once
    // parsing is done, so later tests do not see 10000.
    quorvel_set_max_depth(10000);
    doc_ptr d(xml.c_str());
    quorvel_set_max_depth(0);
    ASSERT_NE(d.doc, nullptr);
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "path(//leaf)");
    ASSERT_NE(r, nullptr);
    std::string path = take(quorvel_xpath_result_string(r));
    quorvel_xpath_result_free(r);
    std::string expected;
    // Each d is its parent's only child, so every step is "/Q{}d[1]", repeated 3000 times, ending
    // with "/Q{}leaf[1]".
    for (int i = 0; i < 3000; i++) expected += "/Q{}d[1]";
    expected += "/Q{}leaf[1]";
    EXPECT_EQ(path, expected);
}

// Several threads evaluate doc() and analyze-string over one shared source
// document at once: the trees each evaluation makes are its own until the
// result hands them to the source document.
TEST(XpathResourceFunctions, ThreadsShareOneSourceDocument) {
    scratch_dir dir;
    const std::string x = dir.write("x.xml", "<top><item>1</item><item>2</item></top>");
    doc_ptr d("<r><s>2024-03</s><s>1999-12</s></r>");
    ASSERT_NE(d.doc, nullptr);
    const std::string exprs[] = {
        "string-join(analyze-string(/r/s[1], '(\\d+)-(\\d+)')//fn:group, '/')",
        "sum(doc('" + x + "')//item)",
        "string-join(for $s in /r/s return analyze-string($s, '\\d+')/fn:match, ',')",
        "count(parse-xml-fragment('<a/>b<c/>')/node())",
    };
    // Each entry is the expected answer for the expression at the same index in exprs.
    const std::string expected[] = {"2024/03", "3", "2024,03,1999,12", "3"};
    // The source document's own lazily made records (its document node)
    // are made once before the threads start.
    EXPECT_EQ(eval(d.doc, "count(/r/s)"), "'2'");
    std::vector<std::thread> threads;
    // Each thread counts its failures in its own slot, so no counter is shared between threads.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; i++) {
                // The (t + i) % 4 rotation makes the threads run different expressions at the same
                // moment. For example, thread 3 at step 2 picks 5 % 4 = 1, the doc() sum.
                size_t k = static_cast<size_t>(t + i) % 4;
                // string() makes every answer a single string, which can be compared with
                // expected[k].
                quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, ("string(" + exprs[k] + ")").c_str());
                std::string got = r ? take(quorvel_xpath_result_string(r)) : "ERR";
                quorvel_xpath_result_free(r);
                if (got != expected[k]) wrong[t]++;
                // A result that keeps nodes of a new tree.
                r = quorvel_xpath_eval(d.doc, nullptr, "analyze-string(/r/s[2], '\\d+')/fn:match");
                // The two matches are "1999" and "12". The second node is read after the call
                // returns, so its tree must have been handed to the source document.
                if (!r || quorvel_xpath_result_count(r) != 2 ||
                    take(get_node_text(quorvel_xpath_result_get_node(r, 1))) != "12")
                    wrong[t]++;
                quorvel_xpath_result_free(r);
            }
        });
    for (auto& t : threads) t.join();
    // Failures are checked per thread after all threads have joined.
    for (int t = 0; t < 8; t++) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
