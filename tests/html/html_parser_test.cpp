// The HTML parser: trees built in both modes, references, statuses, memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "html/html_test_util.h"
#include "quorvel.h"
#include "support/failing_alloc.h"

namespace {

using html_test::body;
using html_test::parse4;
using html_test::parse5;
using html_test::render_document;

struct tree_case {
    std::string input;
    std::string expected;
};

TEST(HtmlParser, Html5Trees) {
    const std::string long_name = "my-custom-element-with-a-long-name";
    const tree_case cases[] = {
        {"", body("")},
        {"hello", body("hello")},
        // '<' opens markup only before a letter, '!', '/' or '?'.
        {"x<3 and y>2", body("x<3 and y>2")},
        {"a<", body("a<")},
        {"a<@b <_c <:d", body("a<@b <_c <:d")},
        {"a</", body("a</")},
        {"<!--c--><p>x", "<!--c-->" + body("<p>x</p>")},
        {"<p>x</p><!--c-->", body("<p>x</p><!--c-->")},
        {"<!--->", "<!---->" + body("")},
        {"<!--a--!>b", "<!--a-->" + body("b")},
        {"<p>a<!--open--", body("<p>a<!--open--></p>")},
        {"<!DOCTYPE HTML><p>x", "<!DOCTYPE html>" + body("<p>x</p>")},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" 'http://x/y'>",
         "<!DOCTYPE html P=-//W3C//DTD HTML 4.01//EN S=http://x/y>" + body("")},
        {"<p>x</p><!DOCTYPE html>", body("<p>x</p>")},
        // A quoted identifier ends at the declaration's '>'.
        {"<!DOCTYPE potato PUBLIC 'go'of'>Hello", "<!DOCTYPE potato P=go>" + body("Hello")},
        {"<!DOCTYPE a SYSTEM \"x>y\">z", "<!DOCTYPE a S=x>" + body("y\">z")},
        {"<?php x ?>", "<!--?php x ?-->" + body("")},
        {"<p></ x>", body("<p><!-- x--></p>")},
        {"<p></>", body("<p><!----></p>")},
        {"<image src=a>", body("<img src=\"a\"></img>")},
        {"<P CLASS=Big>x</P>", body("<p class=\"Big\">x</p>")},
        {"<p a=1 a=2 A=3 b>", body("<p a=\"1\" b=\"\"></p>")},
        {"<p a='x>y' b\"c=d>t", body("<p a=\"x>y\" bU000022c=\"d\">t</p>")},
        {"<p>a<b", body("<p>a</p>")},
        {"<textarea>\n<b>&amp;\n</textarea>", body("<textarea><b>&\n</textarea>")},
        {"<script>if (a<b && c) x='</p>';</script>", "<html><head><script>if (a<b && c) x='</p>';</script></head><body></body></html>"},
        {"<script><!--<script></script>--></script>x", "<html><head><script><!--<script></script>--></script></head><body>x</body></html>"},
        {"<style>a&amp;b</STYLE >c", "<html><head><style>a&amp;b</style></head><body>c</body></html>"},
        {"<title>a&amp;b</title>", "<html><head><title>a&b</title></head><body></body></html>"},
        {"<pre>\nx</pre>", body("<pre>x</pre>")},
        {"<pre>\n\nx</pre>", body("<pre>\nx</pre>")},
        {"<listing>&#10;x</listing>", body("<listing>x</listing>")},
        {"<textarea>&#x0a;&#10;x</textarea><pre>&#010x</pre>", body("<textarea>\nx</textarea><pre>\nx</pre>")},
        {"<div>a<p>b<p>c</div>", body("<div>a<p>b</p><p>c</p></div>")},
        {"<ul><li>a<li>b</ul>", body("<ul><li>a</li><li>b</li></ul>")},
        {"<li>a<ul><li>b</ul>", body("<li>a<ul><li>b</li></ul></li>")},
        {"<dl><dt>a<dd>b<dt>c</dl>", body("<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>")},
        {"<h1>a<h2>b", body("<h1>a</h1><h2>b</h2>")},
        {"<h1>a</h3>b", body("<h1>a</h1>b")},
        {"<button><p>a<p>b</button>", body("<button><p>a</p><p>b</p></button>")},
        {"<p>a</p></p>", body("<p>a</p><p></p>")},
        {"a</br>b", body("a<br></br>b")},
        {"<div><span>a</div>b", body("<div><span>a</span></div>b")},
        {"<span><div>a</span>b", body("<span><div>ab</div></span>")},
        {"<br>a<img>b", body("<br></br>a<img></img>b")},
        {"<p/>x", body("<p>x</p>")},
        {"<table><td>x</table>", body("<table><tbody><tr><td>x</td></tr></tbody></table>")},
        {"<table><tr><td>x</td></tr></table>", body("<table><tbody><tr><td>x</td></tr></tbody></table>")},
        {"<table><col></table>", body("<table><colgroup><col></col></colgroup></table>")},
        // Foster parenting: text and misplaced elements go in front of the table.
        {"<div><table>ab<tr><td>c</table></div>", body("<div>ab<table><tbody><tr><td>c</td></tr></tbody></table></div>")},
        {"<div><table> <tr><td>c</table></div>", body("<div><table> <tbody><tr><td>c</td></tr></tbody></table></div>")},
        {"<div><table><span>x</span></table></div>", body("<div><span>x</span><table></table></div>")},
        {"<table><input type=hidden><input></table>",
         body("<input></input><table><input type=\"hidden\"></input></table>")},
        {"<table><colgroup>  x</table>", body("x<table><colgroup>  </colgroup></table>")},
        // Foreign content.
        {"<svg viewbox='0 0 1 1'><foreignobject><div>x</div></foreignobject><g><div>y</div></g></svg>",
         body("<svg:svg viewBox=\"0 0 1 1\"><svg:foreignObject><div>x</div></svg:foreignObject><svg:g></svg:g></svg:svg>"
              "<div>y</div>")},
        {"<svg><p>x", body("<svg:svg></svg:svg><p>x</p>")},
        {"<svg><path/><b>x", body("<svg:svg><svg:path></svg:path></svg:svg><b>x</b>")},
        {"<math><mi><mglyph/><b>x</b></mi></math>",
         body("<math:math><math:mi><math:mglyph></math:mglyph><b>x</b></math:mi></math:math>")},
        {"<math definitionurl=u></math>", body("<math:math definitionURL=\"u\"></math:math>")},
        {"<svg><![CDATA[a<b]]></svg>", body("<svg:svg>a<b</svg:svg>")},
        {"<p><![CDATA[a]]>", body("<p><!--[CDATA[a]]--></p>")},
        {std::string("a\0b", 3), body("ab")},
        // End tags are matched by their whole name.
        {"<" + long_name + ">a</" + long_name + ">b", body("<" + long_name + ">a</" + long_name + ">b")},
        {"<abcdefghijklmnopqrstuvw>a</abcdefghijklmnopqrstuvwxyz>b",
         body("<abcdefghijklmnopqrstuvw>ab</abcdefghijklmnopqrstuvw>")},
        // Character references in text.
        {"&#0000000000000000065;", body("A")},
        {"&#x0000000000000000000041;&#65", body("AA")},
        {"&amp &lt;&notit; &notin;", body("& <\xC2\xACit; \xE2\x88\x89")},
        // A reference to CR is a CR: only a CR written as such is a line end.
        {"&#128;&#129;&#0;&#xD800;&#13;", body("\xE2\x82\xAC\xC2\x81\xEF\xBF\xBD\xEF\xBF\xBD\r")},
        {"FOO&#x000D;ZOO<p title='a&#13;b'>", body("FOO\rZOO<p title=\"a\rb\"></p>")},
        {"&NotEqualTilde;&acE;&nGt;", body("\xE2\x89\x82\xCC\xB8\xE2\x88\xBE\xCC\xB3\xE2\x89\xAB\xE2\x83\x92")},
        {"&#x;&#;&", body("&#x;&#;&")},
        {"<p title='&amp=1 &ampx &amp;x'>", body("<p title=\"&amp=1 &ampx &x\"></p>")},
        // Frameset.
        {"<frameset><frame></frameset>", "<html><head></head><frameset><frame></frame></frameset></html>"},
        {"x<frameset>", body("x")},
    };
    for (const tree_case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse5(c.input), c.expected);
    }
}

TEST(HtmlParser, NulBytesAreInput) {
    const std::string text("a\0b<p>c\0d</p><svg>e\0f</svg>", 27);
    EXPECT_EQ(parse5(text), body("ab<p>cd</p><svg:svg>e\xEF\xBF\xBD" "f</svg:svg>"));
    // In attribute values, and in HTML4 raw text, a NUL reads as U+FFFD.
    EXPECT_EQ(parse4(std::string("<p x='\0'>\0", 11)), std::string("<html><p x=\"\xEF\xBF\xBD\"></p></html>"));
    EXPECT_EQ(parse5(std::string("<p x='a\0'>", 10)), body("<p x=\"a\xEF\xBF\xBD\"></p>"));
    EXPECT_EQ(parse4(std::string("<script>a\0b</script>", 20)), "<html><script>a\xEF\xBF\xBD" "b</script></html>");
}

TEST(HtmlParser, Html4Trees) {
    const tree_case cases[] = {
        {"", "<html></html>"},
        {"x<3", "<html>x<3</html>"},
        {"  <p>a", "<html><p>a</p></html>"},
        {"  <title>a", "<html>  <title>a</title></html>"},
        {"<!--c--><p>a", "<html><!--c--><p>a</p></html>"},
        {"<!DOCTYPE HTML PUBLIC \"p\"><p>a", "<!DOCTYPE HTML P=p><html><p>a</p></html>"},
        {"<!DOCTYPE><p>a", "<html><p>a</p></html>"},
        {"<image>", "<html><image></image></html>"},
        {"<li>a<li>b", "<html><li>a</li><li>b</li></html>"},
        {"<p>a<p>b", "<html><p>a</p><p>b</p></html>"},
        {"<p>a<div>b", "<html><p>a</p><div>b</div></html>"},
        {"<p>a<span>b", "<html><p>a<span>b</span></p></html>"},
        {"<b>a<i>b</b>c", "<html><b>a<i>b</i></b>c</html>"},
        {"<div>a</span>b</div>", "<html><div>ab</div></html>"},
        {"<h1>a</h3>b", "<html><h1>ab</h1></html>"},
        {"<p>a</p></p>", "<html><p>a</p></html>"},
        {"a</br>b", "<html>ab</html>"},
        {"<p/>x", "<html><p></p>x</html>"},
        {"<br>x", "<html><br></br>x</html>"},
        {"<html><body><p>x</body></html>", "<html><p>x</p></html>"},
        {"<table><td>x</table>", "<html><table><td>x</td></table></html>"},
        {"<textarea><b></textarea>", "<html><textarea><b></b></textarea></html>"},
        {"<script>a<b></script>", "<html><script>a<b></script></html>"},
        {"<pre>\nx</pre>", "<html><pre>\nx</pre></html>"},
        {"<?pi data ?>", "<html><?pi?></html>"},
        {"<!foo>x", "<html>x</html>"},
        {"&amp &amp; &#65 &#65; &#0; &notit;", "<html>&amp & &#65 A &#0; &notit;</html>"},
        {"<p>a<", "<html><p>a<</p></html>"},
        {"<p a='1' a=2>x", "<html><p a=\"1\">x</p></html>"},
        {"<p>x", "<html><p>x</p></html>"},
        {"<div><p>x", "<html><div><p>x</p></div></html>"},
    };
    for (const tree_case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse4(c.input), c.expected);
    }
}

// CR LF and a lone CR read as LF in the HTML4 mode too: in text, attribute
// values, comments, raw text and processing instructions, and a CR LF after
// pre is kept as one line feed (the HTML4 mode keeps the first line feed).
TEST(HtmlParser, Html4LineEndsReadAsLineFeeds) {
    const tree_case cases[] = {
        {"a\r\nb\rc\r", "<html>a\nb\nc\n</html>"},
        {"\r\r\n\n<p>x", "<html><p>x</p></html>"},
        {"<p>a\r\r\nb", "<html><p>a\n\nb</p></html>"},
        {"<p title='1\r\n2\r3'>x", "<html><p title=\"1\n2\n3\">x</p></html>"},
        {"<p\r\nclass=a\rid=b>x", "<html><p class=\"a\" id=\"b\">x</p></html>"},
        {"<!--a\r\nb\rc-->", "<html><!--a\nb\nc--></html>"},
        {"<pre>\r\nx\r\n</pre>", "<html><pre>\nx\n</pre></html>"},
        {"<script>a\r\nb\r</script>", "<html><script>a\nb\n</script></html>"},
        {"<textarea>\r\n&amp;\r</textarea>", "<html><textarea>\n&\n</textarea></html>"},
        // A reference to CR is a character, not a line end.
        {"a&#13;b", "<html>a\rb</html>"},
    };
    for (const tree_case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse4(c.input), c.expected);
    }
    // The processing instruction's data as well (up to its '>').
    const char text[] = "<?t a\r\nb\r?>";
    quorvel_document* doc = quorvel_parse_html4_string(text, sizeof text - 1, nullptr);
    ASSERT_NE(doc, nullptr);
    quorvel_node* pi = quorvel_node_first_child(quorvel_element_as_node(quorvel_document_root(doc)));
    ASSERT_NE(pi, nullptr);
    ASSERT_EQ(quorvel_node_get_type(pi), QUORVEL_NODE_PI);
    EXPECT_EQ(std::string(quorvel_pi_node_get_data(pi)), "a\nb\n?");
    quorvel_document_free(doc);
}

TEST(HtmlParser, Html4ProcessingInstruction) {
    const char text[] = "<?target word ?>";
    quorvel_document* doc = quorvel_parse_html4_string(text, sizeof text - 1, nullptr);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(quorvel_document_pi_count(doc), 0u);  // inside the html element, not at the top
    quorvel_node* pi = quorvel_node_first_child(quorvel_element_as_node(quorvel_document_root(doc)));
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(quorvel_node_get_type(pi), QUORVEL_NODE_PI);
    quorvel_serialize_ext_options xml_method{};
    xml_method.method = -1;
    char* xml = quorvel_document_serialize_ext(doc, nullptr, &xml_method);
    ASSERT_NE(xml, nullptr);
    EXPECT_NE(std::string(xml).find("<?target word ?" "?>"), std::string::npos) << xml;
    quorvel_free_string(xml);
    quorvel_document_free(doc);
}

TEST(HtmlParser, Statuses) {
    int status = 1;
    EXPECT_EQ(quorvel_parse_html_string(nullptr, 0, &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
    status = 1;
    EXPECT_EQ(quorvel_parse_html4_string(nullptr, 5, &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_parse_html_string(nullptr, 0, nullptr), nullptr);
    for (auto* fn : {quorvel_parse_html_string, quorvel_parse_html4_string}) {
        quorvel_document* doc = fn("<p>", 3, nullptr);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(std::string(quorvel_element_name(quorvel_document_root(doc))), "html");
        quorvel_document_free(doc);
    }
}

// Every tree the parser builds serializes as XML that parses back: names
// that are not XML names never become elements, and no attribute is repeated.
TEST(HtmlParser, TreesSerializeAsWellFormedXml) {
    const char* inputs[] = {
        "x<3 and y>2 <4>",
        "<p a=1 a=2 A=3 a=4>t",
        "<svg><path d=1 D=2 viewbox=a viewBox=b/></svg>",
        "<div id=a class=b id=c CLASS=d>&amp;&lt;&#0;</div>",
        "<table>x<tr>y<td>z</table>",
        "<p>]]>--></p><!-- a -- b -->",
    };
    for (const char* text : inputs) {
        for (auto* fn : {quorvel_parse_html_string, quorvel_parse_html4_string}) {
            SCOPED_TRACE(text);
            quorvel_document* doc = fn(text, std::strlen(text), nullptr);
            ASSERT_NE(doc, nullptr);
            quorvel_serialize_ext_options xml_method{};
            xml_method.method = -1;
            char* xml = quorvel_document_serialize_ext(doc, nullptr, &xml_method);
            ASSERT_NE(xml, nullptr);
            int status = 1;
            quorvel_document* back = quorvel_parse_string(xml, std::strlen(xml), &status);
            EXPECT_EQ(status, QUORVEL_OK) << xml;
            if (back) quorvel_document_free(back);
            quorvel_free_string(xml);
            quorvel_document_free(doc);
        }
    }
}

// Bytes that are no UTF-8 read as U+FFFD, one for each ill-formed part, as
// a UTF-8 decoder reads them, in both modes; references to surrogates too.
TEST(HtmlParser, IllFormedUtf8ReadsAsReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const tree_case cases[] = {
        {"a\xFF" "b", body("a" + r + "b")},
        {"a\xC3", body("a" + r)},                           // cut at the end
        {"\xE2\x82x", body(r + "x")},                       // cut inside
        {"\xC0\xAF", body(r + r)},                          // overlong
        {"\xED\xA0\x80", body(r + r + r)},                  // an encoded surrogate
        {"\xF4\x90\x80\x80", body(r + r + r + r)},         // past U+10FFFF
        {"<p title='\x80'>\xE2\x82\xAC", body("<p title=\"" + r + "\">\xE2\x82\xAC</p>")},
    };
    for (const tree_case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse5(c.input), c.expected);
    }
    EXPECT_EQ(parse4("a\xFE&#xD800;&#xDFFF;"), "<html>a" + r + r + r + "</html>");
}

// Repeated html and body tags add all their attributes, however many.
TEST(HtmlParser, RepeatedHtmlAndBodyAttributesAreAllKept) {
    std::string text = "<html a0=x>";
    for (int i = 1; i < 40; i++) text += "<html a" + std::to_string(i) + "=" + std::to_string(i) + ">";
    text += "<body>";
    for (int i = 0; i < 40; i++) text += "<body b" + std::to_string(i % 20) + "=" + std::to_string(i) + ">";
    quorvel_document* doc = quorvel_parse_html_string(text.data(), text.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    quorvel_element* html = quorvel_document_root(doc);
    quorvel_element* body_element = quorvel_element_first_child(html, "body");
    ASSERT_NE(body_element, nullptr);
    EXPECT_EQ(quorvel_element_attribute_count(html), 40u);
    EXPECT_STREQ(quorvel_element_attribute(html, "a0"), "x");
    EXPECT_STREQ(quorvel_element_attribute(html, "a39"), "39");
    EXPECT_EQ(quorvel_element_attribute_count(body_element), 20u);
    EXPECT_STREQ(quorvel_element_attribute(body_element, "b19"), "19");  // the first value of each name
    quorvel_document_free(doc);
}

// Written as XML, a parsed HTML document is XML: names XML cannot hold
// (a colon only as the one between prefix and local name) as "U" and six
// hex digits, characters XML cannot hold as U+FFFD, comments with a space
// where XML needs one, a DOCTYPE only as far as XML can hold it, and
// nothing but white space outside the root. HTML output keeps all of it.
TEST(HtmlParser, XmlOutputIsXml) {
    struct xml_case {
        std::string input;
        bool html4;
        std::string expected;
    };
    const std::string r = "\xEF\xBF\xBD";
    auto in_body = [](const std::string& inner) {
        return inner.empty() ? std::string("<html><head/><body/></html>") : "<html><head/><body>" + inner + "</body></html>";
    };
    const xml_case cases[] = {
        {"<rdar://x>", false, in_body("<rdarU00003A x=\"\"/>")},
        {"<o:p>x</o:p><a:b:c x:1=2 :y=3>", false,
         in_body("<o:p>x</o:p><aU00003AbU00003Ac x:U000031=\"2\" U00003Ay=\"3\"/>")},
        {"x<html></html>y<p>z", true, "<html>xy<p>z</p></html>"},
        {std::string("a\0b<script>c\0d</script>", 23), true, "<html>ab<script>c" + r + "d</script></html>"},
        {"<!-- a -- b --->x<!---->", false, "<!-- a - - b - -->" + in_body("x<!---->")},
        {"x&#1;&#xFFFE;\x0c\x7Fy<p title='\x01'>", false, in_body("x" + r + r + r + "\x7Fy<p title=\"" + r + "\"/>")},
        {"&#xD800;", true, "<html>" + r + "</html>"},
        {"<!DOCTYPE>", false, in_body("")},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", false, "<!DOCTYPE html>" + in_body("")},
        {"<!DOCTYPE html PUBLIC \"a{b\" \"x\">", false, "<!DOCTYPE html>" + in_body("")},
        {"<!DOCTYPE html PUBLIC \"-//A//B\" \"x.dtd\">", false,
         "<!DOCTYPE html PUBLIC \"-//A//B\" \"x.dtd\">" + in_body("")},
        {"<!DOCTYPE html SYSTEM \"about:legacy-compat\">", false,
         "<!DOCTYPE html SYSTEM \"about:legacy-compat\">" + in_body("")},
        {"<?xml a?><?1x b?><?a:b c?>", true, "<html><?U000078ml a?" "?><?U000031x b?" "?><?aU00003Ab c?" "?></html>"},
        // An html tag after the first element makes no element: its
        // attributes go to the root.
        {"<p></p><html a=1>x", true, "<html a=\"1\"><p/>x</html>"},
        {"<b>y<html a=1 c=2>z</b><html a=3 d=4>", true, "<html a=\"1\" c=\"2\" d=\"4\"><b>yz</b></html>"},
        {"<p>x<html a=1>", false, in_body("<p>x</p>").replace(0, 6, "<html a=\"1\">")},
        // A carriage return outside the root is written as white space,
        // not as a character reference.
        {"&#13;<html>x", true, "\r<html>x</html>"},
    };
    for (const xml_case& c : cases) {
        SCOPED_TRACE(c.input);
        quorvel_document* doc = c.html4 ? quorvel_parse_html4_string(c.input.data(), c.input.size(), nullptr)
                                        : quorvel_parse_html_string(c.input.data(), c.input.size(), nullptr);
        ASSERT_NE(doc, nullptr);
        quorvel_serialize_ext_options xml_method{};
        xml_method.method = -1;
        char* xml = quorvel_document_serialize_ext(doc, nullptr, &xml_method);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(std::string(xml), c.expected);
        int status = 1;
        quorvel_document* back = quorvel_parse_string(xml, std::strlen(xml), &status);
        EXPECT_EQ(status, QUORVEL_OK) << xml;
        if (back) quorvel_document_free(back);
        quorvel_free_string(xml);
        quorvel_document_free(doc);
    }
    // The mapping is the XML output's: the tree and its HTML output keep a
    // form feed and a control character.
    const char text[] = "a\x0c&#1;b";
    quorvel_document* doc = quorvel_parse_html_string(text, sizeof text - 1, nullptr);
    ASSERT_NE(doc, nullptr);
    char* html = quorvel_document_serialize_html(doc, nullptr);
    ASSERT_NE(html, nullptr);
    EXPECT_NE(std::string(html).find("a\x0c\x01" "b"), std::string::npos);
    quorvel_free_string(html);
    // An element of the document written as XML on its own is mapped too.
    char* element = quorvel_element_serialize(quorvel_document_root(doc), nullptr);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(std::string(element), in_body("a" + r + r + "b"));
    quorvel_free_string(element);
    quorvel_document_free(doc);
}

TEST(HtmlParser, ManyAttributesKeepTheFirstOfEachName) {
    std::string text = "<p";
    for (int i = 0; i < 3000; i++) text += " a" + std::to_string(i % 1000) + "=" + std::to_string(i);
    text += ">";
    quorvel_document* doc = quorvel_parse_html_string(text.data(), text.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    quorvel_element* p = quorvel_element_first_child(
        quorvel_element_first_child(quorvel_document_root(doc), "body"), "p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(quorvel_element_attribute_count(p), 1000u);
    EXPECT_STREQ(quorvel_element_attribute(p, "a999"), "999");
    EXPECT_STREQ(quorvel_element_attribute(p, "a0"), "0");
    quorvel_document_free(doc);
}

// Shapes that would make a parser quadratic: each must come out whole
// (a quadratic parse runs into the test's time limit).
TEST(HtmlParser, AdversarialShapesStayLinear) {
    auto repeat = [](const std::string& unit, int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += unit;
        return s;
    };
    struct shape {
        std::string text;  // its text content ends with "end"
    };
    const shape shapes[] = {
        {repeat("<meta>", 50000) + "<noscript>" + repeat("<link>", 50000) + "end"},
        {"<table>" + repeat("x<b></b>", 50000) + "<tr><td>end</table>"},
        {repeat("a<1 ", 100000) + "end"},
        {repeat("<p>&amp;&notin;&#65;", 50000) + "end"},
    };
    for (const shape& sh : shapes) {
        for (auto* fn : {quorvel_parse_html_string, quorvel_parse_html4_string}) {
            quorvel_document* doc = fn(sh.text.data(), sh.text.size(), nullptr);
            ASSERT_NE(doc, nullptr);
            const char* text = quorvel_element_text(quorvel_element_as_node(quorvel_document_root(doc)));
            ASSERT_NE(text, nullptr);
            std::string all(text);
            ASSERT_GE(all.size(), 3u);
            EXPECT_EQ(all.substr(all.size() - 3), "end");
            quorvel_document_free(doc);
        }
    }
}

// A page that keeps more than 256 elements open at once, or more than 256
// formatting elements and markers to reopen, is refused with a parse error
// naming the limit (a tree cut to the limit would be a wrong one); a page
// just within the limits parses whole.
TEST(HtmlParser, PagesPastTheNestingLimitsAreRefusedNamingTheLimit) {
    struct row {
        std::string text;
        bool html4_too;  // the legacy mode keeps no list of formatting elements
        const char* limit;
    };
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; i++) out += s;
        return out;
    };
    const row rows[] = {
        {repeat("<div>", 100000) + "x", true, "256 elements open"},
        {repeat("<div>", 300) + "x", true, "256 elements open"},
        {repeat("<span>", 260) + "x", true, "256 elements open"},
        // Each table leaves its cell's marker behind (the object in the
        // cell is never closed).
        {repeat("<table><td><object></table>", 300) + "x", false, "256 formatting elements"},
    };
    for (const row& r : rows)
        for (auto* fn : {quorvel_parse_html_string, quorvel_parse_html4_string}) {
            if (fn == quorvel_parse_html4_string && !r.html4_too) continue;
            SCOPED_TRACE(r.text.substr(0, 40));
            int status = 0;
            quorvel_document* doc = fn(r.text.data(), r.text.size(), &status);
            EXPECT_EQ(doc, nullptr);
            EXPECT_EQ(status, QUORVEL_ERR_PARSE);
            EXPECT_NE(std::string(quorvel_last_error()).find(r.limit), std::string::npos) << quorvel_last_error();
            quorvel_document_free(doc);
        }
    // Within the limits: 250 open elements, and the text at the bottom.
    for (auto* fn : {quorvel_parse_html_string, quorvel_parse_html4_string}) {
        std::string text = repeat("<div>", 250) + "end";
        int status = 0;
        quorvel_document* doc = fn(text.data(), text.size(), &status);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(status, QUORVEL_OK);
        int depth = 0;
        quorvel_element* e = quorvel_document_root(doc);
        for (; quorvel_element_last_child_any(e); e = quorvel_element_last_child_any(e)) depth++;
        EXPECT_GE(depth, 250);
        quorvel_document_free(doc);
    }
}

// A parse that runs out of memory anywhere fails with -1 and leaves
// nothing allocated; it never returns a cut-off tree as a success.
TEST(HtmlParserMemory, EveryFailingAllocationEndsCleanly) {
    std::string text = "<!DOCTYPE html><title>t</title>";
    for (int i = 0; i < 400; i++)
        text += "<div class='c" + std::to_string(i) + "'>text &amp; more<svg><path d='x'/></svg><table>x<td>y</table></div>";
    for (auto* fn : {quorvel_parse_html_string, quorvel_parse_html4_string}) {
        quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
        int succeeded_at = -1;
        for (int n = 0; n < 400 && succeeded_at < 0; n++) {
            SCOPED_TRACE(n);
            hooks::countdown = n;
            hooks::live = 0;
            int status = 1;
            quorvel_document* doc = fn(text.data(), text.size(), &status);
            if (doc) {
                EXPECT_EQ(status, QUORVEL_OK);
                succeeded_at = n;
                quorvel_document_free(doc);
            } else {
                EXPECT_EQ(status, QUORVEL_ERR_MEMORY);
                EXPECT_STREQ(quorvel_last_error(), "Memory allocation failed");
            }
            EXPECT_EQ(hooks::live, 0);
        }
        quorvel_set_memory_management_functions(nullptr, nullptr);
        hooks::countdown = -1;
        EXPECT_GT(succeeded_at, 0);
    }
}

}  // namespace
