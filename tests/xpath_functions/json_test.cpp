// parse-json, json-doc, json-to-xml, xml-to-json and serialize: values and
// their types, escapes and surrogates, options, W3C errors, nesting limits,
// and JSON text that survives a read and a write unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "quorvel.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"
#include "xpath_functions/map_test_support.h"

namespace {

using map_test::check;
using map_test::eval;
using map_test::eval_case;
using xpath_test::doc_ptr;

// An XPath string literal holding text (apostrophes doubled).
std::string literal(const std::string& text) {
    // Opens the literal with an apostrophe, so the text needs no other escaping; quotation marks
    // and backslashes pass through unchanged.
    std::string out = "'";
    for (char ch : text) {
        // Doubling is how an XPath string literal holds an apostrophe. For example, it's becomes
        // 'it''s', and empty text becomes ''.
        if (ch == '\'') out += '\'';
        out += ch;
    }
    return out + "'";
}

// Covers every JSON value kind, key handling, escape decoding, replacement of characters XML
// cannot hold, and the fallback and escape options with their type and option errors.
TEST(XpathJson, ParseValuesAndTypes) {
    const eval_case cases[] = {
        {"parse-json('{\"a\":{\"b\":1},\"c\":2}')?a?b", "o:1"},
        {"parse-json('{\"a\":{\"b\":1},\"c\":2}')", "map{a:map{b:o:1},c:o:2}"},
        {"parse-json('[1, -2.5e1, \"x\", true, false, null, [], {}]')", "[o:1,o:-25,'x',true(),false(),(),[],map{}]"},
        {"parse-json(' 12 ')", "12"},
        {"parse-json('true')", "true()"},
        {"parse-json('\"s\"')", "'s'"},
        {"parse-json('null')", "()"},
        {"parse-json(())", "()"},
        {"parse-json(/r/j)", "map{k:[o:1]}"},
        // Keys are kept whole: no cut, no collision of long keys sharing a prefix.
        {"map:keys(parse-json('{\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1\":1,"
         "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2\":2}'))",
         "('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1' 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2')"},
        // Escapes, surrogate pairs included.
        {"parse-json('\"\\u00e9\\t\\\"\\\\\\/\"')", "'\xC3\xA9\t\"\\/'"},
        {"parse-json('\"\\ud83d\\ude00\"')", "'\xF0\x9F\x98\x80'"},
        {"parse-json('{\"\\u0041\":1}')?A", "o:1"},
        // Characters XML cannot hold become U+FFFD: lone surrogates, controls, non-characters.
        {"parse-json('\"a\\uDEADb\"')", "'a\xEF\xBF\xBD" "b'"},
        {"parse-json('\"\\ud800\\u0041\"')", "'\xEF\xBF\xBD" "A'"},
        {"parse-json('\"\\u0000\\b\\uFFFF\"')", "'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'"},
        // ... or what the fallback function makes of their escapes.
        {"parse-json('\"\\uDEAD\"', map{'fallback': function($e){ '[' || $e || ']' }})", "'[\\uDEAD]'"},
        {"parse-json('\"\\b\"', map{'fallback': function($e){ 'x' }})", "'x'"},
        {"parse-json('\"\\b\"', map{'fallback': 'no function'})", "error XPTY0004"},
        {"parse-json('\"\\b\"', map{'fallback': function($e){ ($e, $e) }})", "error XPTY0004"},
        // escape: special characters written as JSON escapes, others plain.
        {"parse-json('\"\\u0041\\n\\\\\\/\\uDEAD\"', map{'escape': true()})", "'A\\n\\\\/\\uDEAD'"},
        {"parse-json('\"\\u0001\"', map{'escape': true()})", "'\\u0001'"},
        {"parse-json('\"x\"', map{'escape': true(), 'fallback': function($e){ $e }})", "error FOJS0005"},
        {"parse-json('1', map{'escape': 'yes'})", "error XPTY0004"},
        {"parse-json('1', map{'liberal': true(), 'unknown-option': 7})", "1"},
    };
    // /r/j holds JSON text, so the parse-json(/r/j) case reads the string value of that element.
    // The other cases ignore the document.
    check("<r><j>{\"k\": [1]}</j></r>", cases, sizeof cases / sizeof cases[0]);
}

// By default the first of equal keys wins. use-last keeps the later value, and reject fails only
// on equal keys within one object. Options named for the other function, or unknown, fail with
// FOJS0005.
TEST(XpathJson, DuplicateKeys) {
    const eval_case cases[] = {
        {"parse-json('{\"a\":1,\"b\":2,\"a\":3}')", "map{a:o:1,b:o:2}"},
        {"parse-json('{\"a\":1,\"b\":2,\"a\":3}', map{'duplicates':'use-first'})", "map{a:o:1,b:o:2}"},
        {"parse-json('{\"a\":1,\"b\":2,\"a\":3}', map{'duplicates':'use-last'})", "map{a:o:3,b:o:2}"},
        {"parse-json('{\"a\":1,\"b\":2,\"a\":3}', map{'duplicates':'reject'})", "error FOJS0003"},
        {"parse-json('{\"a\":{\"x\":1},\"b\":{\"x\":2}}', map{'duplicates':'reject'})", "map{a:map{x:o:1},b:map{x:o:2}}"},
        // Keys equal once escapes are read are duplicates.
        {"parse-json('{\"%\":1,\"\\u0025\":2}', map{'escape':true(),'duplicates':'reject'})", "error FOJS0003"},
        {"parse-json('{\"a\":1}', map{'duplicates':'retain'})", "error FOJS0005"},
        {"parse-json('{\"a\":1}', map{'duplicates':'whatever'})", "error FOJS0005"},
        {"count(json-to-xml('{\"a\":1,\"a\":2}')/*/*)", "2"},
        {"json-to-xml('{\"a\":1,\"a\":2}', map{'duplicates':'use-first'})/*/*/string()", "'1'"},
        {"json-to-xml('{\"a\":{\"x\":[1]},\"a\":{\"y\":2}}', map{'duplicates':'use-first'})/*/*/*/@key/string()", "'x'"},
        {"json-to-xml('{\"a\":1,\"a\":2}', map{'duplicates':'reject'})", "error FOJS0003"},
        {"json-to-xml('{\"a\":1}', map{'duplicates':'use-last'})", "error FOJS0005"},
    };
    // None of these cases reads the document, so an empty root is enough.
    check("<r/>", cases, sizeof cases / sizeof cases[0]);
}

TEST(XpathJson, SyntaxErrors) {
    // Each text must be refused. The list includes empty and blank input, trailing commas, bad
    // numbers, bad escapes, raw control characters inside strings, and unclosed or overclosed
    // brackets.
    const char* const bad[] = {
        "",          " ",        "[1,]",        "{\"a\":1,}", "{\"a\" 1}",   "{a:1}",       "01",
        "1.",        ".5",       "+1",          "1e",         "-",           "[1 2]",       "[1] x",
        "'a'",       "\"a",      "\"\\x\"",     "\"\\u12\"",  "\"a\tb\"",    "TRUE",        "nul",
        "[",         "{",        "{\"a\":1}}",  "[1]]",       "truex",       "NaN",         "\"\\u00G0\"",
    };
    doc_ptr d("<r/>");
    for (const char* json : bad) {
        // literal doubles the apostrophe in the 'a' entry, so every entry reaches the function as
        // the exact JSON text shown.
        std::string expression = "parse-json(" + literal(json) + ")";
        // Streaming the input into the assertion names the failing text in the test output.
        EXPECT_EQ(eval(d.doc, expression.c_str()), "error FOJS0001") << json;
        // json-to-xml shares the parse rules, so the same inputs must give the same error code.
        expression = "json-to-xml(" + literal(json) + ")";
        EXPECT_EQ(eval(d.doc, expression.c_str()), "error FOJS0001") << json;
    }
    // A number is not a string, so this is a type error rather than a JSON syntax error.
    EXPECT_EQ(eval(d.doc, "parse-json(1)"), "error XPTY0004");
    // A two-item sequence cannot bind to the single string argument, so this also raises XPTY0004
    // and not FOJS0001.
    EXPECT_EQ(eval(d.doc, "parse-json(('[]', '[]'))"), "error XPTY0004");
}

// Nesting is bounded: deep input fails cleanly with FOJS0001 instead of
// exhausting the stack, whether it is well formed or not.
TEST(XpathJson, NestingDepthIsBounded) {
    doc_ptr d("<r/>");
    // At 1000 levels the input must still parse. The 1001-level case below must fail, which puts
    // the depth limit between the two.
    std::string ok_depth = std::string(1000, '[') + "1" + std::string(1000, ']');
    std::string expression = "array:flatten(parse-json('" + ok_depth + "'))";
    // Flattening the nested arrays leaves the single innermost number.
    EXPECT_EQ(eval(d.doc, expression.c_str()), "o:1");
    // The json method writes no blanks, so a correct round trip of 1000 levels gives back the
    // exact input text.
    expression = "serialize(parse-json('" + ok_depth + "'), map{'method':'json'}) eq '" + ok_depth + "'";
    EXPECT_EQ(eval(d.doc, expression.c_str()), "true()");
    // The first input is well formed but one level too deep. The others are unterminated runs, of
    // arrays, of objects, and of objects inside one array, so the depth check must trigger before
    // the parser would reach the missing end.
    for (const std::string& deep : {std::string(1001, '[') + std::string(1001, ']'), std::string(100000, '['),
                                    std::string(100000, '{') , "[" + std::string(50000, '{') }) {
        expression = "parse-json('" + deep + "')";
        EXPECT_EQ(eval(d.doc, expression.c_str()), "error FOJS0001");
        expression = "json-to-xml('" + deep + "')";
        EXPECT_EQ(eval(d.doc, expression.c_str()), "error FOJS0001");
    }
    // This calls the C API directly, without the test helper, so the failure shows as a null
    // result plus a message on the document.
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, ("parse-json('" + std::string(100000, '[') + "')").c_str());
    EXPECT_EQ(r, nullptr);
    // The last error text must name the depth problem, not just give a bare code.
    EXPECT_NE(std::strstr(quorvel_document_last_error(d.doc), "nested too deeply"), nullptr);
}

// JSON written by the json method reads back as the same value, and in
// the canonical shape (keys in order, no blanks, numbers as doubles print)
// as the same text.
TEST(XpathJson, SerializeRoundTrips) {
    // Each text is already in canonical form: sorted keys, no blanks, and doubles as they print.
    // For example, 12345678 is written as 1.2345678E7. So serializing the parsed value must
    // reproduce each text character for character.
    const char* const texts[] = {
        "{}",
        "[]",
        "{\"a\":{\"b\":1},\"c\":2}",
        "[1,2.5,-3,\"x\",true,false,null]",
        "{\"a\":[{\"b\":[[],{}]},null],\"z\":\"\"}",
        "\"tab\\tnl\\ncr\\rquote\\\"back\\\\slash\\/\"",
        "\"\\u007f\\u0085 \xC3\xA9 \xF0\x9F\x98\x80\"",
        "[[[[[[[[[[1]]]]]]]]]]",
        "{\"k\\\"ey\":\"v\",\"k\\\\\":1}",
        "123456",
        "1.2345678E7",
        "true",
        "null",
    };
    doc_ptr d("<r/>");
    for (const char* json : texts) {
        // literal is needed because several texts contain apostrophes or backslashes that would
        // otherwise end or change the XPath literal.
        std::string expression = "serialize(parse-json(" + literal(json) + "), map{'method':'json'})";
        std::string got = eval(d.doc, expression.c_str());
        // The result comes back as a quoted string, so the expectation wraps the original text in
        // apostrophes.
        EXPECT_EQ(got, "'" + std::string(json) + "'") << json;
    }
    // Non-canonical input comes back normalized: keys sorted, blanks dropped, and 1e2 as 100.
    // Sequences, NaN and function items cannot be written as JSON and each has its own SERE code.
    const eval_case cases[] = {
        {"serialize(parse-json('{\"b\" : [ 1 , 2 ] , \"a\" : null }'), map{'method':'json'})", "'{\"a\":null,\"b\":[1,2]}'"},
        {"serialize(parse-json('1e2'), map{'method':'json'})", "'100'"},
        {"serialize(map{'a':(1,2)}, map{'method':'json'})", "error SERE0023"},
        {"serialize((1,2), map{'method':'json'})", "error SERE0023"},
        {"serialize(number('NaN'), map{'method':'json'})", "error SERE0020"},
        {"serialize(map{'f':concat#2}, map{'method':'json'})", "error SERE0021"},
        {"serialize((), map{'method':'json'})", "'null'"},
        {"serialize(map{'x':/r/e}, map{'method':'json'})", "'{\"x\":\"<e a=\\\"1\\\">t<\\/e>\"}'"},
        {"serialize(map{'x':/r/e}, map{'method':'json', 'json-node-output-method':'text'})", "'{\"x\":\"t\"}'"},
        {"serialize([1], map{'method':'json', 'indent':'yes'})", "error XPTY0004"},
        {"serialize([1], map{'method':'nonsense'})", "error SEPM0017"},
        {"serialize([1], 'json')", "error XPTY0004"},
    };
    doc_ptr e("<r><e a=\"1\">t</e></r>");
    // /r/e here is the element with attribute a and text t that the two json-node-output-method
    // cases write out.
    check("<r><e a=\"1\">t</e></r>", cases, sizeof cases / sizeof cases[0]);
}

// Covers the default XML output, the text method, the adaptive method's quoting of strings and
// numbers, attributes refused by XML output, and the optional XML declaration.
TEST(XpathJson, SerializeXmlAndAdaptive) {
    const eval_case cases[] = {
        {"serialize(/r/e)", "'<e a=\"1\">t&lt;</e>'"},
        {"serialize(/r/e/text())", "'t&lt;'"},
        {"serialize((1, 'a<', true()))", "'1 a&lt; true'"},
        {"serialize((1, 2), map{'item-separator':'|'})", "'1|2'"},
        {"serialize(/r/e, map{'method':'text'})", "'t<'"},
        {"serialize(/r/e/@a)", "error SENR0001"},
        {"serialize(/r/e, map{'omit-xml-declaration':false()})",
         "'<?xml version=\"1.0\" encoding=\"UTF-8\"?><e a=\"1\">t&lt;</e>'"},
        {"serialize((1, 'a\"b', true(), 1.5e0, 2.5, [1, (2, 3)], map{'k':()}), map{'method':'adaptive', 'item-separator':' '})",
         "'1 \"a\"\"b\" true() 1.5e0 2.5 [1,(2,3)] map{\"k\":()}'"},
        {"serialize((/r/e/@a, /r/e), map{'method':'adaptive', 'item-separator':';'})", "'a=\"1\";<e a=\"1\">t&lt;</e>'"},
        {"serialize(1e10, map{'method':'adaptive'})", "'1.0e10'"},
    };
    // The document's escaped less-than comes back escaped again in XML and adaptive output, but
    // raw under the text method.
    check("<r><e a=\"1\">t&lt;</e></r>", cases, sizeof cases / sizeof cases[0]);
    // The element form of the parameters, under its one name.
    doc_ptr d("<r><serialization-parameters xmlns=\"http://www.w3.org/2010/xslt-xquery-serialization\">"
              "<method value=\"json\"/></serialization-parameters>"
              "<p xmlns=\"http://www.w3.org/2010/xslt-xquery-serialization\"><method value=\"json\"/></p></r>");
    // Only an element named serialization-parameters in the serialization namespace counts as a
    // parameter block. Here its method child selects json.
    EXPECT_EQ(eval(d.doc, "serialize(map{'a':1}, /r/*[1])"), "'{\"a\":1}'");
    // This p element has the same namespace and content, but its name is wrong, so it is refused
    // as a type error.
    EXPECT_EQ(eval(d.doc, "serialize(map{'a':1}, /r/*[2])"), "error XPTY0004");
}

// An element is written with the namespaces it has in its document: those
// its ancestors declare go on its start tag, the nearest of each prefix, an
// undeclared default namespace left out.
TEST(XpathJson, SerializeWritesTheNamespacesInScope) {
    // e inherits urn:d and p=urn:p from r. i sees the rebinding of p to urn:q on o. n undeclares
    // the default namespace, so it writes xmlns="" alongside the p that is in scope for it.
    const eval_case cases[] = {
        {"serialize(/*/*:e)", "'<e xmlns=\"urn:d\" xmlns:p=\"urn:p\">t</e>'"},
        {"serialize(//*:i)", "'<p:i xmlns:p=\"urn:q\" xmlns=\"urn:d\"/>'"},
        {"serialize(//*:n)", "'<n xmlns:p=\"urn:q\" xmlns=\"\"/>'"},
    };
    check("<r xmlns='urn:d' xmlns:p='urn:p'><e>t</e><o xmlns:p='urn:q'><p:i/><n xmlns=''/></o></r>", cases,
          sizeof cases / sizeof cases[0]);
}

// Checks the XML shape json-to-xml builds, the escaped and escaped-key attributes, and xml-to-json
// on both generated trees and hand-written trees. Each hand-written tree breaks one rule.
TEST(XpathJson, JsonToXmlAndBack) {
    const eval_case cases[] = {
        {"serialize(json-to-xml('[1,\"a<\",null,true,{\"k\":\"v\"}]'))",
         "'<array xmlns=\"http://www.w3.org/2005/xpath-functions\"><number>1</number><string>a&lt;</string><null/>"
         "<boolean>true</boolean><map><string key=\"k\">v</string></map></array>'"},
        {"json-to-xml('{\"a\":1}')/*/*[local-name() = 'number']/@key/string()", "'a'"},
        {"namespace-uri(json-to-xml('2')/*)", "'http://www.w3.org/2005/xpath-functions'"},
        {"json-to-xml('\"\\uDEAD\"')/*/string()", "'\xEF\xBF\xBD'"},
        {"serialize(json-to-xml('{\"\\\\k\":\"\\t\\\\\"}', map{'escape':true()}))",
         "'<map xmlns=\"http://www.w3.org/2005/xpath-functions\"><string key=\"\\\\k\" escaped-key=\"true\" "
         "escaped=\"true\">\\t\\\\</string></map>'"},
        {"json-to-xml(())", "()"},
        {"json-to-xml('1', map{'validate':true()})", "error FOJS0004"},
        {"xml-to-json(json-to-xml('{\"a\":[1,\"\\/\",null],\"b\":{}}'))", "'{\"a\":[1,\"\\/\",null],\"b\":{}}'"},
        {"xml-to-json(json-to-xml('\"\\\\\\/\\\"\\r\\t\\n\\u0020\"'))", "'\"\\\\\\/\\\"\\r\\t\\n \"'"},
        {"xml-to-json(())", "()"},
        {"xml-to-json(/r/m)", "'{\"a\":1,\"b\":[true,\"x\\\"\"],\"c\":null}'"},
        {"xml-to-json(/r/e)", "'\"\\u0041\\n\"'"},
        {"xml-to-json(/r/bad-key)", "error FOJS0006"},
        {"xml-to-json(/r/dup)", "error FOJS0006"},
        {"xml-to-json(/r/num)", "error FOJS0006"},
        {"xml-to-json(/r/esc)", "error FOJS0007"},
        {"xml-to-json(/r/plain)", "error FOJS0006"},
        {"xml-to-json(/r/m/*[1])", "'1'"},
    };
    // Each holder element wraps one tree in the functions namespace, bound to prefix j on r. The
    // rewrite loop below points xml-to-json at that child rather than at the holder.
    doc_ptr d("<r xmlns:j=\"http://www.w3.org/2005/xpath-functions\">"
              "<m><j:map><j:number key=\"a\"> 1 </j:number>"
              "<j:array key=\"b\"> <j:boolean>1</j:boolean><j:string>x\"</j:string></j:array><j:null key=\"c\"/></j:map></m>"
              "<e><j:string escaped=\"true\">\\u0041\n</j:string></e>"
              "<bad-key><j:map><j:number>1</j:number></j:map></bad-key>"
              "<dup><j:map><j:null key=\"a\"/><j:null key=\"a\"/></j:map></dup>"
              "<num><j:number>NaN</j:number></num>"
              "<esc><j:string escaped=\"true\">\\q</j:string></esc>"
              "<plain><x/></plain></r>");
    // Cases go through eval one by one rather than through check, so that each expression can be
    // rewritten first.
    for (const eval_case& c : cases) {
        std::string expression = c.expression;
        // The table names the holder; the function reads its child.
        size_t at = expression.find("(/r/");
        // Only calls that start with xml-to-json and take a path under /r are rewritten. Calls
        // such as xml-to-json(json-to-xml(...)) or xml-to-json(()) contain no "(/r/" and pass
        // through unchanged.
        if (at != std::string::npos && expression.compare(0, 11, "xml-to-json") == 0) {
            size_t close = expression.find(')', at);
            std::string path = expression.substr(at + 1, close - at - 1);
            if (path.find('[') == std::string::npos) expression.replace(at + 1, close - at - 1, path + "/*");
            else expression = "xml-to-json(/r/m/*/*[1])";
        }
        // Streaming the rewritten expression into the assertion shows what was actually evaluated
        // when a case fails.
        EXPECT_EQ(eval(d.doc, expression.c_str()), c.expected) << expression;
    }
}

// xml-to-json reads the JSON vocabulary only: each holder's element is
// refused (FOJS0006) or written, variations of one rule side by side.
TEST(XpathJson, XmlToJsonRefusesInputOutsideTheVocabulary) {
    // Each row is one element placed alone in a holder, followed by the expected xml-to-json
    // result or error code.
    const struct {
        const char* element;  // in the functions namespace, prefix j
        const char* expected;
    } rows[] = {
        {"<j:number>1.2.3</j:number>", "error FOJS0006"},
        {"<j:number>1,5</j:number>", "error FOJS0006"},
        {"<j:number>0x10</j:number>", "error FOJS0006"},
        {"<j:number>INF</j:number>", "error FOJS0006"},
        {"<j:number>-INF</j:number>", "error FOJS0006"},
        {"<j:number>1e</j:number>", "error FOJS0006"},
        {"<j:number>1e400</j:number>", "error FOJS0006"},
        {"<j:number/>", "error FOJS0006"},
        {"<j:number> +1.5E2 </j:number>", "'150'"},
        {"<j:number>.5</j:number>", "'0.5'"},
        {"<j:number>7.</j:number>", "'7'"},
        {"<j:boolean>yes</j:boolean>", "error FOJS0006"},
        {"<j:boolean>TRUE</j:boolean>", "error FOJS0006"},
        {"<j:boolean> 0 </j:boolean>", "'false'"},
        {"<j:string escaped='no'>x</j:string>", "error FOJS0006"},
        {"<j:string escaped='yes'>x</j:string>", "error FOJS0006"},
        {"<j:string escaped='1'>\\t</j:string>", "'\"\\t\"'"},
        {"<j:string>a<j:null/></j:string>", "error FOJS0006"},
        {"<j:string color='red'>x</j:string>", "error FOJS0006"},
        {"<j:string j:escaped='true'>x</j:string>", "error FOJS0006"},
        {"<j:string o:color='red' xmlns:o='urn:o'>x</j:string>", "'\"x\"'"},
        {"<j:null> </j:null>", "error FOJS0006"},
        {"<j:null><j:null/></j:null>", "error FOJS0006"},
        {"<j:nil/>", "error FOJS0006"},
        {"<null/>", "error FOJS0006"},
        {"<j:map><j:null key='a'/>text</j:map>", "error FOJS0006"},
        {"<j:map><j:null/></j:map>", "error FOJS0006"},
        {"<j:map escaped='true'/>", "error FOJS0006"},
        {"<j:array><j:null key='a'/></j:array>", "error FOJS0006"},
        {"<j:array><j:null escaped-key='true'/></j:array>", "error FOJS0006"},
        {"<j:array><j:number>1</j:number>2</j:array>", "error FOJS0006"},
        {"<j:map><j:null key='a' escaped-key='maybe'/></j:map>", "error FOJS0006"},
        {"<j:map><j:null key='a' escaped-key='1'/></j:map>", "'{\"a\":null}'"},
        {"<j:array> <j:null/> <!--c--> <j:boolean>1</j:boolean></j:array>", "'[null,true]'"},
        // The element given takes no part in a map: its key is not read.
        {"<j:number key='a'>1</j:number>", "'1'"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.element);
        // The holder declares prefix j for the functions namespace, so each row can use j: without
        // declaring it.
        std::string xml = std::string("<h xmlns:j='http://www.w3.org/2005/xpath-functions'>") + r.element + "</h>";
        doc_ptr d(xml.c_str());
        // If a row's markup fails to parse, the row stops here instead of evaluating against a
        // null document.
        ASSERT_TRUE(d.doc);
        EXPECT_EQ(eval(d.doc, "xml-to-json(/h/*)"), r.expected);
    }
}

// Every call's document is freed with the context document (checked for
// leaks under the address sanitizer), and results stay usable until then.
TEST(XpathJson, JsonToXmlDocumentsBelongToTheContextDocument) {
    // Fifty json-to-xml calls each build a separate document, and all of them must be released
    // when d is destroyed.
    doc_ptr d("<r/>");
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "for $i in 1 to 50 return json-to-xml('[' || $i || ']')");
    ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
    // One element-rooted document per iteration gives exactly fifty result items.
    EXPECT_EQ(quorvel_xpath_result_count(r), 50u);
    // Freeing the result must leave the context document usable for the next call.
    quorvel_xpath_result_free(r);
    // A json-to-xml document built after the earlier results were freed still yields its number.
    EXPECT_EQ(eval(d.doc, "string(json-to-xml('[7]')//*[local-name() = 'number'])"), "'7'");
}

// Text that is not UTF-8 (it can reach the functions through a variable)
// reads as U+FFFD per bad byte, the same in both readers.
TEST(XpathJson, BytesThatAreNotUtf8) {
    doc_ptr d("<r/>");
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    // Only the a and b are valid UTF-8. Every other byte in the string is expected to map to its
    // own 65533 in the output.
    quorvel_xpath_variable_set_string(vars, "j", "[\"a\xFF" "b\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82\"]");
    // Both readers must decode the same bytes the same way, so each expression is checked against
    // one expected list.
    const char* const expressions[] = {
        "string-to-codepoints(parse-json($j)?1)",
        "string-to-codepoints(string(json-to-xml($j)))",
    };
    for (const char* expression : expressions) {
        // The $j in each expression is taken from vars, so the raw bytes reach the function
        // without going through XPath literal syntax.
        quorvel_xpath_result* r = quorvel_xpath_eval_with_vars(d.doc, expression, vars);
        ASSERT_NE(r, nullptr) << quorvel_document_last_error(d.doc);
        std::string got;
        // Item values are joined with single spaces to match the form of the expected string.
        for (size_t i = 0; i < quorvel_xpath_result_count(r); i++)
            got += std::string(i ? " " : "") + quorvel_xpath_result_node_value(r, i);
        EXPECT_EQ(got, "97 65533 98 65533 65533 65533 65533 65533 65533 65533 65533 65533 65533 65533") << expression;
        quorvel_xpath_result_free(r);
    }
    // The variable set is freed only after both expressions have been evaluated with it.
    quorvel_xpath_variable_set_free(vars);
}

TEST(XpathJson, JsonDocReadsFiles) {
    // mkstemp replaces the trailing XXXXXX in place, so the template must be a writable array
    // rather than a string literal.
    char path[] = "/tmp/quorvel_json_doc_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The bytes before the opening brace are part of the file on purpose. The lookups below
    // succeed only if json-doc reads past them.
    const char json[] = "\xEF\xBB\xBF{\"a\": [1, {\"b\": \"\\u00e9\"}]}";
    // Subtracting one leaves the array's terminating NUL out of the file.
    ASSERT_EQ(write(fd, json, sizeof json - 1), static_cast<ssize_t>(sizeof json - 1));
    // Closing the file flushes it before json-doc opens the path.
    close(fd);
    doc_ptr d("<r/>");
    std::string expression = "json-doc('" + std::string(path) + "')?a?2?b";
    EXPECT_EQ(eval(d.doc, expression.c_str()), "'\xC3\xA9'");
    expression = "json-doc('file://" + std::string(path) + "')?a?1";
    EXPECT_EQ(eval(d.doc, expression.c_str()), "o:1");
    unlink(path);
    EXPECT_EQ(eval(d.doc, expression.c_str()), "error FOUT1170");
    EXPECT_EQ(eval(d.doc, "json-doc(())"), "()");
}

}  // namespace
