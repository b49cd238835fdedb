// fn:serialize and its neighbours: indentation where xml:space keeps the
// white space, the element form of the parameters and its errors, the
// adaptive method's names of types, the byte-order mark, URI attributes of
// the html method; xml-to-json's numbers and json-doc's characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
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

// Indentation adds no white space inside an element where
// xml:space="preserve" is in effect (set on it or on an ancestor, also one
// that is not written); a nearer xml:space="default" lays its content out
// again. Around such an element, indentation goes on.
TEST(XpathSerialize, IndentationKeepsPreservedWhiteSpace) {
    const char* xml =
        "<r>"
        "<svg xmlns='http://www.w3.org/2000/svg'><g><text xml:space='preserve'><tspan>Hello</tspan>"
        "<tspan>world</tspan></text></g></svg>"
        "<k xml:space='preserve'><a><b/></a><m xml:space='default'><c/><d/></m></k>"
        "<w xml:space=' preserve '> <x/> </w><v> <x/> </v>"
        "<h><body><div xml:space='preserve'><p>1</p><p>2</p></div><ul><li>1</li><li>2</li></ul></body></h>"
        "</r>";
    const eval_case cases[] = {
        {"serialize(/r/*:svg, map{'indent':true()})",
         "'<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <g>\n    <text xml:space=\"preserve\"><tspan>Hello</tspan>"
         "<tspan>world</tspan></text>\n  </g>\n</svg>'"},
        // Inherited into every descendant, "default" lays out again.
        {"serialize(/r/k, map{'indent':true()})",
         "'<k xml:space=\"preserve\"><a><b/></a><m xml:space=\"default\">\n    <c/>\n    <d/>\n  </m></k>'"},
        // An element written alone keeps what its ancestors make significant.
        {"serialize(/r/k/a, map{'indent':true()})", "'<a><b/></a>'"},
        {"serialize(/r/k/m, map{'indent':true()})", "'<m xml:space=\"default\">\n  <c/>\n  <d/>\n</m>'"},
        // Blank text is content there, not layout to replace.
        {"serialize(/r/w, map{'indent':true()})", "'<w xml:space=\" preserve \"> <x/> </w>'"},
        {"serialize(/r/v, map{'indent':true()})", "'<v>\n  <x/>\n</v>'"},
        {"serialize(/r, map{'indent':true()}) => contains('<text xml:space=\"preserve\"><tspan>Hello</tspan><tspan>')",
         "true()"},
        // The html and xhtml methods.
        {"serialize(/r/h/body, map{'method':'html', 'indent':true()})",
         "'<body>\n<div xml:space=\"preserve\"><p>1</p><p>2</p></div>\n<ul>\n<li>1</li>\n<li>2</li>\n</ul>\n</body>'"},
        {"serialize(/r/h/body, map{'method':'xhtml', 'indent':true()})",
         "'<body>\n  <div xml:space=\"preserve\"><p>1</p><p>2</p></div>\n  <ul>\n    <li>1</li>\n    <li>2</li>\n  "
         "</ul>\n</body>'"},
    };
    check(xml, cases, sizeof cases / sizeof cases[0]);
}

// The element form of the parameters is checked as a whole: an element or
// attribute it does not allow is SEPM0017, a parameter given twice
// SEPM0019, a character mapped twice SEPM0018; elements of other
// namespaces are passed over.
TEST(XpathSerialize, ParametersElementIsChecked) {
    struct param_case {
        const char* parameters;  // children of output:serialization-parameters
        const char* expected;
    };
    const param_case cases[] = {
        {"<output:indent value='yes'/>", "true()"},
        {"<output:method value='xml'/><output:indent value='yes'/><v:xindent value='yes' xmlns:v='urn:v'/>",
         "true()"},
        {"<output:use-character-maps value='yes'/><output:indent value='yes'/>", "error SEPM0017"},
        {"<output:method value='xml'/><output:xindent value='yes'/>", "error SEPM0017"},
        {"<output:indent value='maybe'/>", "error SEPM0017"},
        {"<output:indent value='yes' value2='no'/>", "error SEPM0017"},
        {"<output:indent/>", "error SEPM0017"},
        {"<indent value='yes'/>", "error SEPM0017"},
        {"<output:indent value='yes'>x</output:indent>", "error SEPM0017"},
        {"text<output:indent value='yes'/>", "error SEPM0017"},
        {"<output:use-character-maps><output:character-map character='$' map-string='x' rate='1'/>"
         "</output:use-character-maps>",
         "error SEPM0017"},
        {"<output:use-character-maps><output:character-mapping character='$' map-string='x'/>"
         "</output:use-character-maps>",
         "error SEPM0017"},
        {"<output:use-character-maps><output:character-map character='$$' map-string='x'/>"
         "</output:use-character-maps>",
         "error SEPM0017"},
        {"<output:use-character-maps><output:character-map character='$' map-string='x'/>"
         "<output:character-map character='$' map-string='y'/></output:use-character-maps>",
         "error SEPM0018"},
        {"<v:indent-spaces value='3' xmlns:v='urn:v'/><v:indent-spaces value='2' xmlns:v='urn:v'/>",
         "error SEPM0019"},
        {"<output:indent value='yes'/><output:indent value='no'/>", "error SEPM0019"},
    };
    for (const param_case& pc : cases) {
        std::string xml = std::string("<r><output:serialization-parameters "
                                      "xmlns:output='http://www.w3.org/2010/xslt-xquery-serialization'>") +
                          pc.parameters + "</output:serialization-parameters><e>atomic</e></r>";
        doc_ptr d(xml.c_str());
        ASSERT_NE(d.doc, nullptr) << xml;
        EXPECT_EQ(eval(d.doc, "contains(serialize(/r/e, /r/*[1]), 'atomic')"), pc.expected) << pc.parameters;
    }
    // An attribute of the parameters element itself.
    doc_ptr d("<r><output:serialization-parameters xmlns:output='http://www.w3.org/2010/xslt-xquery-serialization' "
              "value2='no'><output:indent value='yes'/></output:serialization-parameters></r>");
    EXPECT_EQ(eval(d.doc, "serialize(1, /r/*)"), "error SEPM0017");
}

// The adaptive method writes a QName as an expanded name and every value
// with the constructor of its own type.
TEST(XpathSerialize, AdaptiveNamesEachType) {
    const eval_case cases[] = {
        {"serialize(QName('urn:x', 'p:l'), map{'method':'adaptive'})", "'Q{urn:x}l'"},
        {"serialize(QName('', 'l'), map{'method':'adaptive'})", "'Q{}l'"},
        {"serialize(node-name(/r/*), map{'method':'adaptive'})", "'Q{urn:e}e'"},
        {"serialize(xs:yearMonthDuration('P1Y2M'), map{'method':'adaptive'})", "'xs:yearMonthDuration(\"P1Y2M\")'"},
        {"serialize(xs:dayTimeDuration('PT5M'), map{'method':'adaptive'})", "'xs:dayTimeDuration(\"PT5M\")'"},
        {"serialize(xs:duration('P1Y2DT3H'), map{'method':'adaptive'})", "'xs:duration(\"P1Y2DT3H\")'"},
        {"serialize(xs:date('2020-01-02'), map{'method':'adaptive'})", "'xs:date(\"2020-01-02\")'"},
        {"serialize([xs:yearMonthDuration('P1M'), map{'d':xs:dayTimeDuration('P1D')}], map{'method':'adaptive'})",
         "'[xs:yearMonthDuration(\"P1M\"),map{\"d\":xs:dayTimeDuration(\"P1D\")}]'"},
    };
    check("<r><p:e xmlns:p='urn:e'/></r>", cases, sizeof cases / sizeof cases[0]);
}

// byte-order-mark=yes puts U+FEFF first for the Unicode encodings, in
// either form of the parameters; the single-byte ones have no mark to write.
TEST(XpathSerialize, ByteOrderMark) {
    const eval_case cases[] = {
        {"string-to-codepoints(serialize(/r/e, map{'byte-order-mark':true()}))[1]", "i:65279"},
        {"substring(serialize(/r/e, map{'byte-order-mark':true()}), 2)", "'<e/>'"},
        {"string-to-codepoints(serialize(/r/e, map{'byte-order-mark':true(), 'encoding':'UTF-16', "
         "'omit-xml-declaration':false()}))[1]",
         "i:65279"},
        {"string-to-codepoints(serialize((1, 2), map{'byte-order-mark':true(), 'method':'text'}))[1]", "i:65279"},
        {"string-to-codepoints(serialize([1], map{'byte-order-mark':true(), 'method':'json'}))[1]", "i:65279"},
        {"string-to-codepoints(serialize(/r/e, map{'byte-order-mark':false()}))[1]", "i:60"},
        {"serialize(/r/e, map{'byte-order-mark':true(), 'encoding':'US-ASCII'})", "error SEPM0016"},
        {"string-to-codepoints(serialize(/r/e, /r/output:serialization-parameters))[1]", "i:65279"},
    };
    check("<r><e/><output:serialization-parameters xmlns:output='http://www.w3.org/2010/xslt-xquery-serialization'>"
          "<output:byte-order-mark value='yes'/></output:serialization-parameters></r>",
          cases, sizeof cases / sizeof cases[0]);
}

// escape-uri-attributes of the html method %-escapes the characters
// outside printable ASCII (as UTF-8 bytes) and nothing else: a space stays.
TEST(XpathSerialize, HtmlUriAttributesEscapeOnlyNonAscii) {
    const eval_case cases[] = {
        {"serialize(/r/a[1], map{'method':'html'})", "'<a href=\"a b.html\">x</a>'"},
        {"serialize(/r/a[2], map{'method':'html'})", "'<a href=\"a%C3%A9 b?q=1&amp;r=&quot;2&quot;#f\">x</a>'"},
        {"serialize(/r/img, map{'method':'html'})", "'<img src=\"%09x y%7F\">'"},
    };
    check("<r><a href='a b.html'>x</a><a href='a\xC3\xA9 b?q=1&amp;r=\"2\"#f'>x</a><img src='&#9;x y&#127;'/></r>",
          cases, sizeof cases / sizeof cases[0]);
}

// A number element is written as xs:string(xs:double(.)) writes it.
TEST(XpathSerialize, XmlToJsonNumbers) {
    const struct {
        const char* content;
        const char* expected;
    } cases[] = {
        {"1.0E6", "'1.0E6'"}, {" 1E6 ", "'1.0E6'"},     {"1500000", "'1.5E6'"}, {"-1E-6", "'-0.000001'"},
        {"1e-7", "'1.0E-7'"}, {"123456.5", "'123456.5'"}, {" 007 ", "'7'"},     {".001", "'0.001'"},
        {"-0", "'-0'"},       {"2.50", "'2.5'"},          {"1e400", "error FOJS0006"},
    };
    doc_ptr d("<r/>");
    for (const auto& c : cases) {
        std::string expression = std::string("xml-to-json(parse-xml('<number xmlns=\"http://www.w3.org/2005/"
                                             "xpath-functions\">") +
                                 c.content + "</number>'))";
        EXPECT_EQ(eval(d.doc, expression.c_str()), c.expected) << c.content;
    }
}

// json-doc reads characters XML cannot hold and treats them as parse-json
// treats them in a string: U+FFFD by default, an escape with escape=true,
// the fallback's text with a fallback.
TEST(XpathSerialize, JsonDocTakesCharactersXmlCannotHold) {
    char path[] = "/tmp/quorvel_json_doc_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char json[] = "{\"a\": \"x\xEF\xBF\xBFy\", \"b\": \"\xC2\x80\"}";
    ASSERT_EQ(write(fd, json, sizeof json - 1), static_cast<ssize_t>(sizeof json - 1));
    close(fd);
    doc_ptr d("<r/>");
    const std::string doc = "json-doc('" + std::string(path) + "'";
    EXPECT_EQ(eval(d.doc, (doc + ")?a").c_str()), "'x\xEF\xBF\xBDy'");
    EXPECT_EQ(eval(d.doc, (doc + ", map{'escape':true()})?a").c_str()), "'x\\uFFFFy'");
    EXPECT_EQ(eval(d.doc, (doc + ", map{'fallback':function($e){'[' || $e || ']'}})?a").c_str()), "'x[\\uFFFF]y'");
    EXPECT_EQ(eval(d.doc, (doc + ")?b").c_str()), "'\xC2\x80'");
    // Bytes that are no UTF-8 at all still fail the read.
    fd = open(path, O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "\"\xFF\"", 3), 3);
    close(fd);
    EXPECT_EQ(eval(d.doc, (doc + ")").c_str()), "error FOUT1190");
    unlink(path);
}

// A NUL is no JSON character: json-doc reads the whole file and refuses it
// wherever it stands (FOJS0001, as Saxon-HE), never parsing what came
// before it as if the file ended there. The text readers refuse such a
// file as holding a character XML cannot hold.
TEST(XpathSerialize, JsonDocRefusesNul) {
    char path[] = "/tmp/quorvel_json_nul_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    doc_ptr d("<r/>");
    const std::string doc = "json-doc('" + std::string(path) + "'";
    const std::string file = "'" + std::string(path) + "'";
    auto put = [&](const std::string& bytes) {
        int out = open(path, O_WRONLY | O_TRUNC);
        ASSERT_GE(out, 0);
        ASSERT_EQ(write(out, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(out);
    };
    const std::string texts[] = {
        std::string("{\"a\":1}\0{\"b\":2}", 15),
        std::string("123\0 4", 6),
        std::string("[1,2\0,3]", 9),
        std::string("[1,2]\0", 6),
        std::string("\0[1,2]", 6),
        std::string("\"ab\0cd\"", 7),
        std::string("{\"a\":1}\0", 8),
        // UTF-16 with its mark: the NUL is a character of two zero bytes.
        std::string("\xFF\xFE[\0" "1\0]\0\0\0", 10),
    };
    for (size_t i = 0; i < std::size(texts); i++) {
        const std::string& text = texts[i];
        SCOPED_TRACE("text " + std::to_string(i));
        put(text);
        EXPECT_EQ(eval(d.doc, (doc + ")").c_str()), "error FOJS0001");
        EXPECT_EQ(eval(d.doc, (doc + ", map{'liberal': true()})").c_str()), "error FOJS0001");
        EXPECT_EQ(eval(d.doc, ("unparsed-text-available(" + file + ")").c_str()), "false()");
        EXPECT_EQ(eval(d.doc, ("unparsed-text(" + file + ")").c_str()), "error FOUT1190");
        EXPECT_EQ(eval(d.doc, ("unparsed-text-lines(" + file + ")").c_str()), "error FOUT1190");
    }
    // The same texts without the NUL read as ever.
    put("[1,2]");
    EXPECT_EQ(eval(d.doc, (doc + ")?2 = 2").c_str()), "true()");
    put(std::string("\xFF\xFE[\0" "1\0]\0", 8));
    EXPECT_EQ(eval(d.doc, (doc + ")?1 = 1").c_str()), "true()");
    unlink(path);
}

}  // namespace
