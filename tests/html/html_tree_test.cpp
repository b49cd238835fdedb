// HTML5 tree construction: misnested formatting and the adoption step,
// foster parenting in tables, templates, framesets and the division into
// head and body, as (input, tree) fixtures.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstring>
#include <string>

#include "html/html_test_util.h"
#include "quorvel.h"

namespace {

using html_test::body;
using html_test::parse5;
using html_test::render_document;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

size_t depth(quorvel_node* n) {
    size_t deepest = 0;
    for (; n; n = quorvel_node_next_sibling(n)) {
        size_t d = 1 + depth(quorvel_node_first_child(n));
        if (d > deepest) deepest = d;
    }
    return deepest;
}

std::string text_of(quorvel_node* n) {
    std::string out;
    for (; n; n = quorvel_node_next_sibling(n)) {
        if (quorvel_node_get_type(n) == QUORVEL_NODE_TEXT) out += quorvel_text_node_get_content(n);
        if (quorvel_node_get_type(n) == QUORVEL_NODE_ELEMENT) out += text_of(quorvel_node_first_child(n));
    }
    return out;
}

struct tree_case {
    std::string input;
    std::string expected;
};

void check(const tree_case& c) { EXPECT_EQ(parse5(c.input), c.expected) << "input: " << c.input; }

TEST(HtmlTree, MisnestedFormatting) {
    const tree_case cases[] = {
        // No furthest block: the end tag closes b and i; the text after it
        // goes into an i made again.
        {"<b>x<i>y</b>z</i>", body("<b>x<i>y</i></b><i>z</i>")},
        // A block inside a link: the link is split around it.
        {"<a>1<p>2</a>3</p>", body("<a>1</a><p><a>2</a>3</p>")},
        {"<a>1<div>2<div>3</a>4</div>5</div>",
         body("<a>1</a><div><a>2</a><div><a>3</a>4</div>5</div>")},
        {"<b>1<p>2<i>3</b>4</i>5</p>", body("<b>1</b><p><b>2<i>3</i></b><i>4</i>5</p>")},
        // At most three alike formatting elements are re-opened.
        {"<p><b class=x><b class=x><b class=x><b class=x>y</p>z",
         body("<p><b class=\"x\"><b class=\"x\"><b class=\"x\"><b class=\"x\">y</b></b></b></b></p>"
              "<b class=\"x\"><b class=\"x\"><b class=\"x\">z</b></b></b>")},
        // Different attributes make different entries.
        {"<p><b a=1><b a=2><b a=3><b a=4>y</p>z",
         body("<p><b a=\"1\"><b a=\"2\"><b a=\"3\"><b a=\"4\">y</b></b></b></b></p>"
              "<b a=\"1\"><b a=\"2\"><b a=\"3\"><b a=\"4\">z</b></b></b></b>")},
        // A new a closes the open one.
        {"<a href=1>x<a href=2>y", body("<a href=\"1\">x</a><a href=\"2\">y</a>")},
        {"<nobr>a<nobr>b", body("<nobr>a</nobr><nobr>b</nobr>")},
        // Formatting opened in a cell ends with the cell.
        {"<table><tr><td><b>x</td><td>y</td></tr></table>z",
         body("<table><tbody><tr><td><b>x</b></td><td>y</td></tr></tbody></table>z")},
        // Formatting open before a table comes back after it.
        {"<b>x<table><tr><td>y</td></tr></table>z</b>",
         body("<b>x<table><tbody><tr><td>y</td></tr></tbody></table>z</b>")},
        // Text in raw-text elements re-opens nothing.
        {"<b>x<p>y</b><textarea>t</textarea>", body("<b>x</b><p><b>y</b><textarea>t</textarea></p>")},
        // A formatting end tag with nothing to adopt closes nothing else.
        {"<div>x</b>y</div>", body("<div>xy</div>")},
    };
    for (const auto& c : cases) check(c);
}

// Formatting elements closed too early are made again where text of the
// body goes: also the text after plaintext, which is body text to the end
// of the input. Start tags that insert no formatting of their own (raw
// text like iframe, the void param, source and track, the ruby
// annotations) reopen nothing before themselves; the text after them does.
TEST(HtmlTree, FormattingReopenedWhereBodyTextGoes) {
    const tree_case cases[] = {
        {"<p><b><plaintext>x", body("<p><b></b></p><plaintext><b>x</b></plaintext>")},
        {"<p><b><i><plaintext>x", body("<p><b><i></i></b></p><plaintext><b><i>x</i></b></plaintext>")},
        {"<div><s>x</div><plaintext>y</s>z",
         body("<div><s>x</s></div><plaintext><s>y</s>z</s></plaintext>")},
        {"<p><a href=1><plaintext>x</a>y",
         body("<p><a href=\"1\"></a></p><plaintext><a href=\"1\">x</a>y</a></plaintext>")},
        {"<p><plaintext>x", body("<p></p><plaintext>x</plaintext>")},
        // The cell's scope marker keeps the first cell's b out of the second.
        {"<table><tr><td><b>1</td><td><plaintext>2",
         body("<table><tbody><tr><td><b>1</b></td><td><plaintext>2</plaintext></td></tr></tbody></table>")},
        {"<p><b></p><iframe></iframe>x", body("<p><b></b></p><iframe></iframe><b>x</b>")},
        {"<p><i></p><noembed></noembed>x", body("<p><i></i></p><noembed></noembed><i>x</i>")},
        {"<p><b></p><param>x", body("<p><b></b></p><param></param><b>x</b>")},
        {"<p><u></p><track><source>x", body("<p><u></u></p><track></track><source></source><u>x</u>")},
        {"<ruby><div><b></div><rt>x", body("<ruby><div><b></b></div><rt><b>x</b></rt></ruby>")},
        {"<ruby><div><em></div><rp>(</rp>y", body("<ruby><div><em></em></div><rp><em>(</em></rp><em>y</em></ruby>")},
        // Start tags of the body's other elements still reopen first.
        {"<p><b></p><img>x", body("<p><b></b></p><b><img></img>x</b>")},
        {"<p><b></p><xmp>x</xmp>", body("<p><b></b></p><b><xmp>x</xmp></b>")},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, MisnestedFormattingRepeatedStaysFlat) {
    // Each round ends with nothing open: a thousand sibling b elements.
    std::string text = repeat("<b>x<i>y</b>z</i>", 1000);
    EXPECT_EQ(parse5(text), body(repeat("<b>x<i>y</i></b><i>z</i>", 1000)));
    EXPECT_EQ(parse5(repeat("<b><i></b></i>", 1000)), body(repeat("<b><i></i></b>", 1000)));

    // Never closed: each round reopens one more i, so the tree deepens by
    // one a round. Within the open-element bound it is built whole; past it
    // the page is refused naming the bound, never cut short.
    std::string open = repeat("<b><i>t</b>", 200) + "end";
    int status = 1;
    quorvel_document* doc = quorvel_parse_html_string(open.data(), open.size(), &status);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(status, QUORVEL_OK);
    EXPECT_GE(depth(quorvel_document_first_child(doc)), 200u);
    EXPECT_EQ(text_of(quorvel_document_first_child(doc)), repeat("t", 200) + "end");
    quorvel_document_free(doc);
    open = repeat("<b><i>t</b>", 1000) + "end";
    doc = quorvel_parse_html_string(open.data(), open.size(), &status);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    EXPECT_NE(std::string(quorvel_last_error()).find("256 elements open"), std::string::npos);
}

TEST(HtmlTree, FosterParentingInTables) {
    const tree_case cases[] = {
        {"<table>x<tr><td>y</table>", body("x<table><tbody><tr><td>y</td></tr></tbody></table>")},
        {"<div><table><tr><td>a</td></tr><p>b</table></div>",
         body("<div><p>b</p><table><tbody><tr><td>a</td></tr></tbody></table></div>")},
        // A formatting element moved in front of the table is re-opened for
        // the text that follows, in front of the table and after it.
        {"<table><b><tr><td>aaa</td></tr>bbb</table>ccc",
         body("<b></b><b>bbb</b><table><tbody><tr><td>aaa</td></tr></tbody></table><b>ccc</b>")},
        // Blank text stays in the table.
        {"<table> <tr> <td>x</td> </tr> </table>",
         body("<table> <tbody><tr> <td>x</td> </tr> </tbody></table>")},
        // A row after a cell's unclosed inline markup stays in its section.
        {"<table><tbody><tr><td><b>x<tr><td>y</table>",
         body("<table><tbody><tr><td><b>x</b></td></tr><tr><td>y</td></tr></tbody></table>")},
        {"<table><tr><td>a<table><tr><td>b</table>c</table>",
         body("<table><tbody><tr><td>a<table><tbody><tr><td>b</td></tr></tbody></table>c</td></tr></tbody></table>")},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, Templates) {
    const tree_case cases[] = {
        {"<template><td>x</td></template>",
         "<html><head><template><td>x</td></template></head><body></body></html>"},
        {"<body><template>Hello</template>", body("<template>Hello</template>")},
        {"<template><tr><td>a</template>", "<html><head><template><tr><td>a</td></tr></template></head><body></body></html>"},
        // The template end tag closes what its content left open.
        {"<template><object></template><span>Foo",
         "<html><head><template><object></object></template></head><body><span>Foo</span></body></html>"},
        {"<body><template><div><frameset><span></span></div><span></span></template></body>",
         body("<template><div><span></span></div><span></span></template>")},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, Framesets) {
    const tree_case cases[] = {
        {"<frameset><frame></frameset>", "<html><head></head><frameset><frame></frame></frameset></html>"},
        {"<frameset></frameset><noframes>abc</noframes><!--c-->",
         "<html><head></head><frameset></frameset><noframes>abc</noframes><!--c--></html>"},
        // Text makes a body: the frameset is ignored.
        {"<p>x<frameset><frame>", body("<p>x</p>")},
        // Content that leaves the frameset possible is replaced by it.
        {"<!doctype html><p><frameset><frame>",
         "<!DOCTYPE html><html><head></head><frameset><frame></frame></frameset></html>"},
        {"<frameset></frameset> x ", "<html><head></head><frameset></frameset>  </html>"},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, HeadAndBody) {
    const tree_case cases[] = {
        {"<title>t</title><p>x", "<html><head><title>t</title></head><body><p>x</p></body></html>"},
        // Leading blanks of the first body text stay in the head.
        {"<meta>  x", "<html><head><meta></meta>  </head><body>x</body></html>"},
        {"<title>t</title>\n<p>x", "<html><head><title>t</title>\n</head><body><p>x</p></body></html>"},
        // After a body tag head-type elements belong to the body.
        {"<body><meta><title>t</title>", body("<meta></meta><title>t</title>")},
        // Comments: before the head, after the head end tag, after the body.
        {"<html><!--a--><head><!--b--></head><!--c--> <p>x</p></body><!--d-->",
         "<html><!--a--><head><!--b--></head><!--c--> <body><p>x</p></body><!--d--></html>"},
        {"<!doctype html><li>a<ul><li>b</ul></body><!--c-->",
         "<!DOCTYPE html><html><head></head><body><li>a<ul><li>b</li></ul></li></body><!--c--></html>"},
        // Repeated html, head and body tags add the attributes not yet there.
        {"<html a=1><head h=1><body class=a><body class=b id=c><html a=2 b=3>",
         "<html a=\"1\" b=\"3\"><head h=\"1\"></head><body class=\"a\" id=\"c\"></body></html>"},
        // So does an html tag after the first elements, open or closed,
        // wherever it stands: it makes no element of its own.
        {"<p>x<html a=1>", "<html a=\"1\"><head></head><body><p>x</p></body></html>"},
        {"<head><meta>x<html a=1>", "<html a=\"1\"><head><meta></meta></head><body>x</body></html>"},
        {"<meta><html a=1><p>y", "<html a=\"1\"><head><meta></meta></head><body><p>y</p></body></html>"},
        {"<title>t</title>x<html a=1 b=2><html b=3>",
         "<html a=\"1\" b=\"2\"><head><title>t</title></head><body>x</body></html>"},
        {"<!--c--> <html a=1>x", "<!--c--><html a=\"1\"><head></head><body>x</body></html>"},
        // Content after the html end tag still goes to the body.
        {"<p>a</p></body></html><div>b</div>", body("<p>a</p><div>b</div>")},
        {"<p>a</html><math><mi>x</mi></math>", body("<p>a<math:math><math:mi>x</math:mi></math:math></p>")},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, TableEndTagsAreMatchedInTheTableScope) {
    // marquee, object, applet and button bound the general scope only: a
    // table's end tags close them with the table part, and what follows goes
    // where the table's parent takes it.
    const tree_case cases[] = {
        {"<table><marquee></table><nobr>x", body("<marquee></marquee><table></table><nobr>x</nobr>")},
        {"<table><object></table><i>y", body("<object></object><table></table><i>y</i>")},
        {"<table><tr><td><marquee></table><nobr>x",
         body("<table><tbody><tr><td><marquee></marquee></td></tr></tbody></table><nobr>x</nobr>")},
        {"<table><tr><td><applet></td><td>z</table>",
         body("<table><tbody><tr><td><applet></applet></td><td>z</td></tr></tbody></table>")},
        {"<table><caption><button></caption>x</table>", body("x<table><caption><button></button></caption></table>")},
        {"<div><table><tr><th><object><b>q</tr></table>r</div>",
         body("<div><table><tbody><tr><th><object><b>q</b></object></th></tr></tbody></table>r</div>")},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, HtmlStartTagInForeignContentAndFramesets) {
    const tree_case cases[] = {
        // In SVG or MathML content an html tag is an element of that content.
        {"<svg><html a=1></html><rect/></svg>x",
         body("<svg:svg><svg:html a=\"1\"></svg:html><svg:rect></svg:rect></svg:svg>x")},
        {"<math><html><b>x</b></math>", body("<math:math><math:html></math:html></math:math><b>x</b>")},
        {"<template><svg><g><html/></g></svg></template>",
         "<html><head><template><svg:svg><svg:g><svg:html></svg:html></svg:g></svg:svg></template></head><body></body>"
         "</html>"},
        // At a MathML text point or in an HTML point it is the late root tag.
        {"<math><mi><html b=2></mi></math>", "<html b=\"2\"><head></head><body><math:math><math:mi></math:mi></math:math>"
                                              "</body></html>"},
        {"<svg><foreignObject><html c=3></foreignObject></svg>",
         "<html c=\"3\"><head></head><body><svg:svg><svg:foreignObject></svg:foreignObject></svg:svg></body></html>"},
        // In and after a frameset its attributes join the root's.
        {"<frameset><html a=1 b=2></frameset>", "<html a=\"1\" b=\"2\"><head></head><frameset></frameset></html>"},
        {"<html a=1><frameset><html a=9 c=3><frame></frameset><html d=4>",
         "<html a=\"1\" c=\"3\" d=\"4\"><head></head><frameset><frame></frame></frameset></html>"},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, TableInsideACaptionIsTheCaptionsChild) {
    const tree_case cases[] = {
        {"<table><caption><table><tr><td>x</table>y</caption></table>",
         body("<table><caption><table><tbody><tr><td>x</td></tr></tbody></table>y</caption></table>")},
        {"<!DOCTYPE html><table><caption><p>a<table><td>b</table></caption>c",
         "<!DOCTYPE html>" +
             body("c<table><caption><p>a</p><table><tbody><tr><td>b</td></tr></tbody></table></caption></table>")},
        {"<table><caption><table><caption>z</table></table>",
         body("<table><caption><table><caption>z</caption></table></caption></table>")},
        // A table part still closes the caption.
        {"<table><caption>c<tr><td>d</table>",
         body("<table><caption>c</caption><tbody><tr><td>d</td></tr></tbody></table>")},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, TemplateEndClearsFormattingToItsMarker) {
    const tree_case cases[] = {
        {"<template><template><b></template>x</template>",
         "<html><head><template><template><b></b></template>x</template></head><body></body></html>"},
        {"<template><template><b>1</template>2</template>3",
         "<html><head><template><template><b>1</b></template>2</template></head><body>3</body></html>"},
        {"<b><template><i></template>y", body("<b><template><i></i></template>y</b>")},
        {"<body><template><a><i>1</template><span>2</span>",
         body("<template><a><i>1</i></a></template><span>2</span>")},
        // Formatting opened before the template is reconstructed after it.
        {"<p><b>1</p><template><u>2</template>3", body("<p><b>1</b></p><template><u>2</u></template><b>3</b>")},
    };
    for (const auto& c : cases) check(c);
}

TEST(HtmlTree, DoctypeDecidesWhetherATableClosesAParagraph) {
    EXPECT_EQ(parse5("<p>a<table></table>b"), body("<p>a<table></table>b</p>"));
    EXPECT_EQ(parse5("<!DOCTYPE html><p>a<table></table>b"), "<!DOCTYPE html>" + body("<p>a</p><table></table>b"));
    EXPECT_EQ(parse5("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><p>a<table></table>"),
              "<!DOCTYPE html P=-//W3C//DTD HTML 4.0 Transitional//EN>" + body("<p>a<table></table></p>"));
}

TEST(HtmlTree, LineEndsReadAsLineFeeds) {
    EXPECT_EQ(parse5("a\r\nb\rc\r"), body("a\nb\nc\n"));
    EXPECT_EQ(parse5("<pre>\r\nx</pre><p title='1\r\n2'>"), body("<pre>x</pre><p title=\"1\n2\"></p>"));
}

// Serialized as XML, every tree reads back namespace-well-formed: SVG and
// MathML declare their namespaces, HTML inside them leaves them again, and
// names XML cannot hold are rewritten.
TEST(HtmlTree, SerializedTreesReadBackAsNamespaceWellFormedXml) {
    struct xml_case {
        const char* input;
        const char* expected_fragment;  // part of the serialized body
    };
    const xml_case cases[] = {
        {"<svg viewBox='0 0 1 1'><path/></svg>", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"><path/></svg>"},
        {"<svg><a xlink:href=x>t</a></svg>", "xmlns:xlink=\"http://www.w3.org/1999/xlink\""},
        {"<svg><foreignObject><div>h<svg><g/></svg></div></foreignObject></svg>",
         "<div xmlns=\"\">h<svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg></div>"},
        {"<math><mi><b>x</b></mi></math>", "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi><b xmlns=\"\">x</b></mi></math>"},
        {"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'><use xlink:href='#a'/></svg>",
         "<use xmlns:xlink"},
        {"<div foo<bar=1 1x=2 \"q=3>t</div>", "<div fooU00003Cbar=\"1\" U000031x=\"2\" U000022q=\"3\">t</div>"},
        {"<div<div>t", "<divU00003Cdiv>t</divU00003Cdiv>"},
        {"<p a<=1 b=2>", "<p aU00003C=\"1\" b=\"2\"/>"},
        {"<p \xC3\xA9t\xC3\xA9=1 \xC3\x97=2>", "<p \xC3\xA9t\xC3\xA9=\"1\" U0000D7=\"2\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        quorvel_document* doc = quorvel_parse_html_string(c.input, std::strlen(c.input), nullptr);
        ASSERT_NE(doc, nullptr);
        quorvel_serialize_ext_options xml_method{};
        xml_method.method = -1;
        char* xml = quorvel_document_serialize_ext(doc, nullptr, &xml_method);
        ASSERT_NE(xml, nullptr);
        EXPECT_NE(std::strstr(xml, c.expected_fragment), nullptr) << xml;
        xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
        xmlDocPtr back = xmlCtxtReadMemory(ctxt, xml, static_cast<int>(std::strlen(xml)), nullptr, nullptr,
                                           XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        EXPECT_NE(back, nullptr) << xml;
        EXPECT_TRUE(ctxt->wellFormed && ctxt->nsWellFormed) << xml;
        if (back) xmlFreeDoc(back);
        xmlFreeParserCtxt(ctxt);
        quorvel_free_string(xml);
        quorvel_document_free(doc);
    }
}

}  // namespace

// A dd, dt or li start tag closes an open item of its list only up to the
// nearest special element other than address, div and p: a list nested in
// a definition or an item (texinfo writes such lists) keeps its own items.
TEST(HtmlTree, ListItemsCloseOnlyTheirOwnListsItems) {
    const tree_case cases[] = {
        {"<dl><dt>a<dd><p>b</p><dl><dt>c<dd>d</dl></dl>",
         body("<dl><dt>a</dt><dd><p>b</p><dl><dt>c</dt><dd>d</dd></dl></dd></dl>")},
        {"<ol><li><dl><dd>x<ol><li>y<dd>z</ol></dl>",
         body("<ol><li><dl><dd>x<ol><li>y<dd>z</dd></li></ol></dd></dl></li></ol>")},
        {"<ul><li>a<dl><dd>b<li>c</dl></ul>", body("<ul><li>a<dl><dd>b<li>c</li></dd></dl></li></ul>")},
        {"<dl><dd><ul><dd>x</ul></dl>", body("<dl><dd><ul><dd>x</dd></ul></dd></dl>")},
        {"<dl><dd><button><dd>x</button></dl>", body("<dl><dd><button><dd>x</dd></button></dd></dl>")},
        {"<dl><dt>a<form><dd>b</form></dl>", body("<dl><dt>a<form><dd>b</dd></form></dt></dl>")},
        {"<ul><li>a<section><li>b</section></ul>", body("<ul><li>a<section><li>b</li></section></li></ul>")},
        {"<dl><dd><math><mi><dd>x</dl>", body("<dl><dd><math:math><math:mi><dd>x</dd></math:mi></math:math></dd></dl>")},
        // address, div and p are passed; so are elements that are not special.
        {"<dl><dd>a<div><dt>b</div></dl>", body("<dl><dd>a<div></div></dd><dt>b</dt></dl>")},
        {"<dl><dd>a<address><dd>b</address></dl>", body("<dl><dd>a<address></address></dd><dd>b</dd></dl>")},
        {"<ul><li>a<div><li>b</div></ul>", body("<ul><li>a<div></div></li><li>b</li></ul>")},
        {"<ul><li><p>a<li>b</ul>", body("<ul><li><p>a</p></li><li>b</li></ul>")},
        {"<dl><dt><span><dd>x</dl>", body("<dl><dt><span></span></dt><dd>x</dd></dl>")},
        {"<dl><dd>a<dialog><dd>b</dialog></dl>", body("<dl><dd>a<dialog></dialog></dd><dd>b</dd></dl>")},
    };
    for (const auto& c : cases) check(c);
}

// The self-closing syntax on an element that is not void changes nothing:
// a formatting element so written is open and on the list of formatting
// elements, so it is made again after it closed too early (gtk-doc writes
// every anchor so); a raw-text element so written takes the text after it.
TEST(HtmlTree, SelfClosingSyntaxIsIgnoredOnElementsThatAreNotVoid) {
    const tree_case cases[] = {
        {"<h3><a name=\"x\"/>t</h3><pre>v</pre>", body("<h3><a name=\"x\">t</a></h3><pre><a name=\"x\">v</a></pre>")},
        {"<p><b/>x</p>y", body("<p><b>x</b></p><b>y</b>")},
        {"<p><a/>x<p>y", body("<p><a>x</a></p><p><a>y</a></p>")},
        {"<b/><p>x", body("<b><p>x</p></b>")},
        {"<textarea/>x</textarea>y", body("<textarea>x</textarea>y")},
        {"<title/>x</title>y", "<html><head><title>x</title></head><body>y</body></html>"},
        // In foreign content the syntax closes the element.
        {"<svg><a/>x</svg>", body("<svg:svg><svg:a></svg:a>x</svg:svg>")},
    };
    for (const auto& c : cases) check(c);
}

// Closing a cell clears the formatting list to its last marker once: when
// an object, applet or marquee in the cell set that marker and stays open,
// the cell's own marker outlives the table, and an a after the table does
// not close the a before it.
TEST(HtmlTree, ClosingACellClearsToItsLastMarkerOnce) {
    const tree_case cases[] = {
        {"<a>x<table><td><object></table><a>y",
         body("<a>x<table><tbody><tr><td><object></object></td></tr></tbody></table><a>y</a></a>")},
        {"<a>x<table><td><applet></table><a>y",
         body("<a>x<table><tbody><tr><td><applet></applet></td></tr></tbody></table><a>y</a></a>")},
        {"<a>x<table><td><object></td></table><a>y",
         body("<a>x<table><tbody><tr><td><object></object></td></tr></tbody></table><a>y</a></a>")},
        {"<a>x<table><td><object><td></table><a>y",
         body("<a>x<table><tbody><tr><td><object></object></td><td></td></tr></tbody></table><a>y</a></a>")},
        {"<a>x<table><td><marquee><td>q</table><a>y",
         body("<a>x<table><tbody><tr><td><marquee></marquee></td><td>q</td></tr></tbody></table><a>y</a></a>")},
        {"<a>x<table><caption><marquee></table><a>y",
         body("<a>x<table><caption><marquee></marquee></caption></table><a>y</a></a>")},
        {"<a>x<table><caption><object><a>z</table><a>y",
         body("<a>x<table><caption><object><a>z</a></object></caption></table><a>y</a></a>")},
        // With no such element the cell's marker goes with the cell.
        {"<table><td><a>x<object></table><a>y",
         body("<table><tbody><tr><td><a>x<object></object></a></td></tr></tbody></table><a>y</a>")},
        {"<table><td><b>x<tr>y", body("y<table><tbody><tr><td><b>x</b></td></tr><tr></tr></tbody></table>")},
        {"<b>x<table><tr><td><object></td><td><b>y</table>z",
         body("<b>x<table><tbody><tr><td><object></object></td><td><b>y</b></td></tr></tbody></table>z</b>")},
    };
    for (const auto& c : cases) check(c);
}

// A form end tag closes the form the parser points to wherever it stands
// on the stack when it is in scope (what was opened inside it stays open),
// and nothing when it is not; a second form start tag is ignored while the
// first one is pointed to, even after it was closed by another end tag.
TEST(HtmlTree, FormEndTagRemovesTheFormInScope) {
    const tree_case cases[] = {
        {"<form><div></form>x</div>y", body("<form><div>x</div></form>y")},
        {"<form><p>a</form>b", body("<form><p>a</p></form>b")},
        {"<table><td><form></td></table></form>x", body("<table><tbody><tr><td><form></form></td></tr></tbody></table>x")},
        {"<div><form></div><form>x</form>y", body("<div><form></form></div>xy")},
        {"<form><table><td></form>x</table>y", body("<form><table><tbody><tr><td>x</td></tr></tbody></table>y</form>")},
        {"<form><object></form>x</object>y", body("<form><object>x</object>y</form>")},
    };
    for (const auto& c : cases) check(c);
}

// A DOCTYPE's identifiers follow PUBLIC or SYSTEM, each quoted, after
// white space or straight after the keyword or the public identifier;
// anything else there makes the rest a bogus DOCTYPE, whose identifiers
// read so far are kept and whose other text is ignored.
TEST(HtmlTree, DoctypeIdentifiersFollowTheirKeyword) {
    const tree_case cases[] = {
        {"<!DOCTYPE potato SYSTEMtaco \"ddd\">x", "<!DOCTYPE potato><html><head></head><body>x</body></html>"},
        {"<!DOCTYPE root [SYSTEM OR PUBLIC FPI] \"uri\">x", "<!DOCTYPE root><html><head></head><body>x</body></html>"},
        {"<!DOCTYPE html SYSTEM 'a'>x", "<!DOCTYPE html S=a><html><head></head><body>x</body></html>"},
        {"<!DOCTYPE html SYSTEM'a'>x", "<!DOCTYPE html S=a><html><head></head><body>x</body></html>"},
        {"<!DOCTYPE html PUBLIC \"p\"'s'>x", "<!DOCTYPE html P=p S=s><html><head></head><body>x</body></html>"},
        {"<!DOCTYPE html PUBLIC \"p\" junk \"s\">x", "<!DOCTYPE html P=p><html><head></head><body>x</body></html>"},
        {"<!DOCTYPE html SYSTEM \"s\" \"t\">x", "<!DOCTYPE html S=s><html><head></head><body>x</body></html>"},
        {"<!DOCTYPE html PUBLIC \"p>x", "<!DOCTYPE html P=p><html><head></head><body>x</body></html>"},
    };
    for (const auto& c : cases) check(c);
}

// After the html end tag the body has begun: blank text then goes into it
// (comments still go after it).
TEST(HtmlTree, BlankTextAfterTheHtmlEndTagGoesIntoTheBody) {
    const tree_case cases[] = {
        {"<!doctype html></html> <head>", "<!DOCTYPE html><html><head></head><body> </body></html>"},
        {"<html></html> x", body(" x")},
        {"<p>a</p></html>  ", body("<p>a</p>  ")},
        {"<html><head></head></html> <!--c--> ", "<html><head></head><body>  </body></html><!--c-->"},
        {"<title>t</title></html>   ", "<html><head><title>t</title></head><body>   </body></html>"},
    };
    for (const auto& c : cases) check(c);
}

// An html tag once the body has begun only lends its attributes: the white
// space before and after it is body text like any other, whatever began
// the body (text, a body tag, a head tag, the body's end tag).
TEST(HtmlTree, WhiteSpaceAroundAStrayHtmlTagStaysInTheBody) {
    const tree_case cases[] = {
        {"x<html lang=x> ", "<html lang=\"x\"><head></head><body>x </body></html>"},
        {"x<html> y", body("x y")},
        {"<!DOCTYPE html> x<html lang=x>\ny", "<!DOCTYPE html><html lang=\"x\"><head></head><body>x\ny</body></html>"},
        {"<body> <html lang=x> y", "<html lang=\"x\"><head></head><body>  y</body></html>"},
        {"<body>\n<html>\n</body>", body("\n\n")},
        {"<body class=a>\n<html lang=x>\n<!--c-->", "<html lang=\"x\"><head></head><body class=\"a\">\n\n<!--c--></body></html>"},
        {"<p>a</p><html> <p>b", body("<p>a</p> <p>b</p>")},
        {"<body>a</body> <html> b", body("a  b")},
        // Before the body, blank text after an html tag is dropped as ever.
        {"<html> <html lang=x> <p>b", "<html lang=\"x\"><head></head><body><p>b</p></body></html>"},
    };
    for (const auto& c : cases) check(c);
}

// A select takes any content: foreign elements, blocks and formatting
// elements stay in it, keygen and textarea too; it bounds the formatting
// elements (a formatting end tag from outside does not reach across it, and
// those opened inside end with it). A select or input start tag closes the
// select in scope, and an option, option group or rule inside a select ends
// the open options.
TEST(HtmlTree, SelectTakesAnyContent) {
    const tree_case cases[] = {
        {"<select><svg><g/></svg></select>x", body("<select><svg:svg><svg:g></svg:g></svg:svg></select>x")},
        {"<select><option><math><mi>1</mi></math></select>", body("<select><option><math:math><math:mi>1</math:mi></math:math></option></select>")},
        {"<select><div>d</div><p>p</select>x", body("<select><div>d</div><p>p</p></select>x")},
        {"<select><keygen>k</select>", body("<select><keygen></keygen>k</select>")},
        {"<select><textarea>t</textarea></select>", body("<select><textarea>t</textarea></select>")},
        {"<select><menuitem>m</select>", body("<select><menuitem>m</menuitem></select>")},
        {"<font><select><option>a</option></font></select>b", body("<font><select><option>a</option></select>b</font>")},
        {"<select><b>x</select>y", body("<select><b>x</b></select>y")},
        {"<b><select><option>a</b>c</select>", body("<b><select><option>ac</option></select></b>")},
        {"<select><i><option>o</i>p</select>", body("<select><i><option>o</option></i>p</select>")},
        {"<select>a<select>b", body("<select>a</select>b")},
        {"<select><button><select>x", body("<select><button></button></select>x")},
        {"<select><input>x", body("<select></select><input></input>x")},
        {"<select><table><tr><td><select>c</select></td></tr></table></select>",
         body("<select><table><tbody><tr><td><select>c</select></td></tr></tbody></table></select>")},
        {"<select><option>1<p>2<option>3</select>", body("<select><option>1<p>2</p></option><option>3</option></select>")},
        {"<select><optgroup><option>1<option>2</select>",
         body("<select><optgroup><option>1</option><option>2</option></optgroup></select>")},
        {"<select><optgroup><option>1<optgroup>2</select>",
         body("<select><optgroup><option>1</option></optgroup><optgroup>2</optgroup></select>")},
        {"<select><optgroup><option>1<hr>2</select>", body("<select><optgroup><option>1</option></optgroup><hr></hr>2</select>")},
        {"<div><option>1<option>2<optgroup>3</div>", body("<div><option>1</option><option>2</option><optgroup>3</optgroup></div>")},
        {"<table><tr><td><select><option>a<tr><td>b", body("<table><tbody><tr><td><select><option>a</option></select></td></tr><tr><td>b</td></tr></tbody></table>")},
        {"<table><select><option>a</table>b", body("<select><option>a</option></select><table></table>b")},
        {"<p><select><option>a</select>b</p>", body("<p><select><option>a</option></select>b</p>")},
    };
    for (const auto& c : cases) check(c);
}

// In foreign content an end tag closes the nearest foreign element of its
// name among the foreign elements on top of the stack, integration points
// included; past them the HTML rules match HTML elements only.
TEST(HtmlTree, EndTagsInForeignContent) {
    const tree_case cases[] = {
        {"<svg><foreignObject></foreignObject><title></svg>foo", body("<svg:svg><svg:foreignObject></svg:foreignObject><svg:title></svg:title></svg:svg>foo")},
        {"<svg><desc><svg><g></desc>x", body("<svg:svg><svg:desc><svg:svg><svg:g></svg:g></svg:svg></svg:desc>x</svg:svg>")},
        {"<math><mi><b>x</math>y", body("<math:math><math:mi><b>xy</b></math:mi></math:math>")},
        {"<table><tr><td><svg><td><foreignObject><span></td>Foo",
         "<html><head></head><body>Foo<table><tbody><tr><td><svg:svg><svg:td><svg:foreignObject><span></span></svg:foreignObject></svg:td></svg:svg></td></tr></tbody></table></body></html>"},
        {"<div><svg><div></div></svg>x</div>", body("<div><svg:svg></svg:svg><div></div>x</div>")},
        {"<svg><foreignObject><div><svg><rect></div>x", body("<svg:svg><svg:foreignObject><div><svg:svg><svg:rect></svg:rect></svg:svg></div>x</svg:foreignObject></svg:svg>")},
        {"<svg><g><a></G>x", body("<svg:svg><svg:g><svg:a></svg:a></svg:g>x</svg:svg>")},
        {"<p><svg><title><p>x</title>y</svg>z", body("<p><svg:svg><svg:title><p>xyz</p></svg:title></svg:svg></p>")},
    };
    for (const auto& c : cases) check(c);
}

// A select's first selectedcontent element holds a copy of the selected
// option's content: the last option with a selected attribute, else the
// first one not disabled; none for a select with multiple.
TEST(HtmlTree, SelectedcontentCopiesTheSelectedOption) {
    const tree_case cases[] = {
        {"<select><button><selectedcontent></button><option>X<option>Y</select>",
         body("<select><button><selectedcontent>X</selectedcontent></button><option>X</option><option>Y</option></select>")},
        {"<select><button><selectedcontent></button><option>X<option selected>Y<option>Z</select>",
         body("<select><button><selectedcontent>Y</selectedcontent></button><option>X</option><option selected=\"\">Y</option><option>Z</option></select>")},
        {"<select><button><selectedcontent></button><option disabled>X<optgroup><option>a<b>b</b></select>",
         body("<select><button><selectedcontent>a<b>b</b></selectedcontent></button><option disabled=\"\">X</option><optgroup><option>a<b>b</b></option></optgroup></select>")},
        {"<select multiple><button><selectedcontent></button><option>X</select>",
         body("<select multiple=\"\"><button><selectedcontent></selectedcontent></button><option>X</option></select>")},
        {"<select><button><selectedcontent>old</selectedcontent></button><datalist><option>D</option></datalist><option>X</select>",
         body("<select><button><selectedcontent>X</selectedcontent></button><datalist><option>D</option></datalist><option>X</option></select>")},
        {"<selectedcontent>x</selectedcontent><option>o", body("<selectedcontent>x</selectedcontent><option>o</option>")},
    };
    for (const auto& c : cases) check(c);
}

namespace {

// A nobr start tag ends an open nobr that is in scope (after the formatting
// elements are re-opened) by the adoption step, which finds it only past
// the last marker: a marquee, object or applet closed by a table end tag
// leaves its marker, so the open nobr is closed by the general rule and the
// new one becomes its sibling. A nobr out of scope, behind a table or in a
// cell, stays open.
TEST(HtmlTree, NobrStartTagEndsTheNobrInScope) {
    const tree_case cases[] = {
        {"<nobr><table><marquee></table><nobr>", body("<nobr><marquee></marquee><table></table></nobr><nobr></nobr>")},
        {"<nobr><table><object></table><nobr>", body("<nobr><object></object><table></table></nobr><nobr></nobr>")},
        {"<nobr><table><applet></table><nobr>x", body("<nobr><applet></applet><table></table></nobr><nobr>x</nobr>")},
        {"<nobr>a<nobr>b", body("<nobr>a</nobr><nobr>b</nobr>")},
        {"<p><nobr>1</p><nobr>2", body("<p><nobr>1</nobr></p><nobr></nobr><nobr>2</nobr>")},
        {"<b><nobr>1<nobr></b><i><nobr>2<nobr></i>3",
         body("<b><nobr>1</nobr><nobr></nobr></b><nobr><i></i></nobr><i><nobr>2</nobr><nobr></nobr></i><nobr>3</nobr>")},
        {"<nobr><table><tr><td><nobr>x</table>", body("<nobr><table><tbody><tr><td><nobr>x</nobr></td></tr></tbody></table></nobr>")},
        {"<nobr><marquee><nobr>x", body("<nobr><marquee><nobr>x</nobr></marquee></nobr>")},
        {"<nobr><table><marquee></table><div><nobr>x", body("<nobr><marquee></marquee><table></table><div><nobr>x</nobr></div></nobr>")},
    };
    for (const tree_case& c : cases) check(c);
}

std::string written(const std::string& page, int method) {
    quorvel_document* doc = quorvel_parse_html_string(page.data(), page.size(), nullptr);
    EXPECT_NE(doc, nullptr);
    if (!doc) return "";
    quorvel_serialize_ext_options ext{};
    ext.method = method;
    char* text = quorvel_document_serialize_ext(doc, nullptr, &ext);
    std::string out = text ? text : "(null)";
    quorvel_free_string(text);
    quorvel_document_free(doc);
    return out;
}

// In an HTML document xmlns and xmlns:p are attributes like any other: they
// bind nothing for the descendants, so neither writer makes the children
// undeclare them, and HTML output writes back just the attributes read
// (not the parser's own SVG and MathML declarations, nor xmlns="" on HTML
// inside them). A pre or textarea whose text starts with a line feed gets
// one more, which the reader drops.
TEST(HtmlTree, HtmlOutputWritesBackTheAttributesRead) {
    const struct {
        const char* page;
        const char* html;  // part of the HTML output
        const char* xml;   // part of the XML output; NULL: as html
    } rows[] = {
        {"<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body><p>x</p></body></html>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body><p>x</p></body></html>",
         nullptr},
        {"<div xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p><br></div>",
         "<div xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p><br></div>",
         "<div xmlns=\"http://www.w3.org/1999/xhtml\"><p>x</p><br/></div>"},
        {"<div xmlns='urn:a'><span xmlns='urn:b'><i>x</i></span></div>",
         "<div xmlns=\"urn:a\"><span xmlns=\"urn:b\"><i>x</i></span></div>", nullptr},
        {"<div xmlns:o='urn:o'><o:p>w</o:p><p>y</p></div>", "<div xmlns:o=\"urn:o\"><o:p>w</o:p><p>y</p></div>", nullptr},
        {"<svg viewBox='0 0 1 1'><foreignObject><p>h</p></foreignObject></svg>",
         "<svg viewBox=\"0 0 1 1\"><foreignObject><p>h</p></foreignObject></svg>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 1\"><foreignObject><p xmlns=\"\">h</p>"},
        {"<svg xmlns='http://www.w3.org/2000/svg'><a xlink:href='#x'>l</a></svg><math><mi>x</mi></math>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><a xlink:href=\"#x\">l</a></svg><math><mi>x</mi></math>",
         "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>"},
        {"<pre>\n\nx</pre><textarea>\n\ny</textarea><listing>\n\nz</listing><pre>\n</pre>",
         "<pre>\n\nx</pre><textarea>\n\ny</textarea><listing>\n\nz</listing><pre></pre>",
         "<pre>\nx</pre><textarea>\ny</textarea><listing>\nz</listing><pre/>"},
        {"<pre>\n\n<b>b</b></pre><pre class=c>\n\nc</pre>", "<pre>\n\n<b>b</b></pre><pre class=\"c\">\n\nc</pre>",
         "<pre>\n<b>b</b></pre><pre class=\"c\">\nc</pre>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        std::string html = written(r.page, QUORVEL_SERIALIZE_HTML);
        EXPECT_NE(html.find(r.html), std::string::npos) << html;
        EXPECT_EQ(html.find("xmlns=\"\""), std::string::npos) << html;
        std::string xml = written(r.page, -1);
        EXPECT_NE(xml.find(r.xml ? r.xml : r.html), std::string::npos) << xml;
        // The HTML output reads back as the same tree.
        EXPECT_EQ(parse5(html), parse5(r.page));
    }
}

// What comes before the DOCTYPE stays before it: comments, and the XML
// declaration of an XHTML page, which HTML reads as a bogus comment. The
// tree keeps the order (html5lib's dumps list the comment first), and both
// writers write it so; the HTML output reads back as the same tree.
TEST(HtmlTree, CommentsBeforeTheDoctypeStayBeforeIt) {
    const struct {
        const char* page;
        const char* dump;  // html5lib's form, as far as the html element
        const char* html;  // the start of the HTML output
    } rows[] = {
        {"<!--c--><!DOCTYPE html><p>x", "| <!-- c -->\n| <!DOCTYPE html>\n| <html>\n", "<!--c--><!DOCTYPE html><html>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
         "<title>t</title></head><body><p>x</p></body></html>",
         "| <!-- ?xml version=\"1.0\" encoding=\"UTF-8\"? -->\n| <!DOCTYPE html \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n| <html>\n",
         "<!--?xml version=\"1.0\" encoding=\"UTF-8\"?--><!DOCTYPE html PUBLIC"},
        {"<!--a--> <!--b-->\n<!DOCTYPE html><!--c--><p>x", "| <!-- a -->\n| <!-- b -->\n| <!DOCTYPE html>\n| <!-- c -->\n| <html>\n",
         "<!--a--><!--b--><!DOCTYPE html><!--c--><html>"},
        {"<!DOCTYPE html><!--c--><p>x", "| <!DOCTYPE html>\n| <!-- c -->\n| <html>\n", "<!DOCTYPE html><!--c--><html>"},
        // A second DOCTYPE after another comment is ignored; the first keeps its place.
        {"<!--a--><!DOCTYPE html><!--b--><!DOCTYPE other><p>x", "| <!-- a -->\n| <!DOCTYPE html>\n| <!-- b -->\n| <html>\n",
         "<!--a--><!DOCTYPE html><!--b--><html>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        quorvel_document* doc = quorvel_parse_html_string(r.page, std::strlen(r.page), nullptr);
        ASSERT_NE(doc, nullptr);
        const std::string dump = html_test::html5lib_dump(doc);
        EXPECT_EQ(dump.substr(0, std::strlen(r.dump)), r.dump) << dump;
        char* text = quorvel_document_serialize_html(doc, nullptr);
        const std::string html = text ? text : "";
        quorvel_free_string(text);
        EXPECT_EQ(html.substr(0, std::strlen(r.html)), r.html) << html;
        quorvel_document* back = quorvel_parse_html_string(html.data(), html.size(), nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(html_test::html5lib_dump(back), dump);
        quorvel_document_free(back);
        quorvel_document_free(doc);
        // The XML writer puts the DOCTYPE after the comment too.
        const std::string xml = written(r.page, -1);
        const size_t doctype = xml.find("<!DOCTYPE"), comment = xml.find("<!--");
        EXPECT_NE(doctype, std::string::npos) << xml;
        EXPECT_EQ(comment < doctype, std::string(r.dump).find("-->") < std::string(r.dump).find("DOCTYPE")) << xml;
    }
}

}  // namespace

namespace {

// HTML output is UTF-8: the meta element of a page read from another
// encoding declares UTF-8 in its place, so that the output reads back with
// the same text; a declaration of UTF-8 (any label) and other content
// values stay as read.
TEST(HtmlTree, HtmlOutputDeclaresUtf8) {
    const struct {
        const char* page;
        const char* html;  // part of the HTML output
    } rows[] = {
        {"<meta charset=windows-1252><p>caf\xE9", "<meta charset=\"UTF-8\"></head><body><p>caf\xC3\xA9</p>"},
        {"<meta http-equiv=Content-Type content='text/html; charset=ISO-8859-1'><p>\x93q\x94",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"},
        {"<meta http-equiv=content-type content='text/html;charset=\"latin1\";x'>",
         "content=\"text/html;charset=&quot;UTF-8&quot;;x\""},
        {"<meta charset=utf8>", "<meta charset=\"utf8\">"},
        {"<meta name=description content='charset=latin1'>", "content=\"charset=latin1\""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        std::string html = written(r.page, QUORVEL_SERIALIZE_HTML);
        EXPECT_NE(html.find(r.html), std::string::npos) << html;
        std::string back = parse5(html);
        EXPECT_EQ(back.find("\xEF\xBF\xBD"), std::string::npos) << back;
    }
}

}  // namespace
