// Serialized transform output (quorvel_xslt_apply_string): each output
// method, the declaration, DOCTYPE, HTML conventions, character maps and
// encodings, as rows of stylesheet body, source and the exact text; then
// the direct path, its failure when memory runs out, and parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/failing_realloc.h"
#include "xslt/xslt.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::apply_string;
using xslt_run_test::sheet;

struct row {
    const char* name;
    const char* body;
    const char* source;
    const char* expected;
};

void check_rows(const row* rows, size_t n) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(apply_string(sheet(rows[i].body), rows[i].source), rows[i].expected);
    }
}

const char* const kLongSystem =
    "http://example.org/dtds/a-very-long-path/that-goes-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/doc.dtd";

TEST(XsltOutput, XmlMethod) {
    const row rows[] = {
        {"declaration, escaped text", "<xsl:template match='/'><out a='x&quot;y'>a&amp;b&lt;</out></xsl:template>",
         "<d/>", "<?xml version=\"1.0\"?>\n<out a=\"x&quot;y\">a&amp;b&lt;</out>"},
        {"omitted declaration",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><out/></xsl:template>", "<d/>", "<out/>"},
        {"indented",
         "<xsl:output indent='yes' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a><b/><c/></a></xsl:template>",
         "<d/>", "<a>\n  <b/>\n  <c/>\n</a>\n"},
        // Text and mixed content stay on their line: a break there would
        // change the string value.
        {"indented around text and mixed content only between elements",
         "<xsl:output indent='yes' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a><count><xsl:value-of select='18'/> items</count>"
         "<p>Some <b>bold</b> text</p><q><x/></q></a></xsl:template>",
         "<d/>", "<a>\n  <count>18 items</count>\n  <p>Some <b>bold</b> text</p>\n  <q>\n    <x/>\n  </q>\n</a>\n"},
        {"standalone",
         "<xsl:output standalone='yes'/><xsl:template match='/'><a/></xsl:template>", "<d/>",
         "<?xml version=\"1.0\" standalone=\"yes\"?>\n<a/>"},
        {"encoding named in the declaration",
         "<xsl:output encoding='UTF-8'/><xsl:template match='/'><a/></xsl:template>", "<d/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>"},
        {"cdata-section-elements",
         "<xsl:output cdata-section-elements='s' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a><s>x&lt;y</s></a></xsl:template>",
         "<d/>", "<a><s><![CDATA[x<y]]></s></a>"},
        // Names are matched by namespace, not by prefix; an unprefixed name
        // is in the default namespace where xsl:output stands.
        {"cdata-section-elements by expanded name",
         "<xsl:output cdata-section-elements='p:s t' omit-xml-declaration='yes' xmlns:p='urn:x' xmlns='urn:d'/>"
         "<xsl:template match='/'><a><q:s xmlns:q='urn:x'>1</q:s><s>2</s><t xmlns='urn:d'>3</t><t>4</t></a>"
         "</xsl:template>",
         "<d/>",
         "<a><q:s xmlns:q=\"urn:x\"><![CDATA[1]]></q:s><s>2</s><t xmlns=\"urn:d\"><![CDATA[3]]></t><t>4</t></a>"},
        {"top-level text only", "<xsl:template match='/'><xsl:text>a&lt;b</xsl:text></xsl:template>", "<d/>",
         "<?xml version=\"1.0\"?>\na&lt;b"},
        {"top-level line feeds are text, not layout",
         "<xsl:output encoding='us-ascii'/><xsl:template match='/'><xsl:apply-templates select='d/i'/></xsl:template>"
         "<xsl:template match='i'><xsl:value-of select='.'/><xsl:text>&#10;</xsl:text></xsl:template>",
         "<d><i>a</i><i>b</i></d>", "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\na\nb\n"},
        {"standalone omitted",
         "<xsl:output standalone='omit'/><xsl:template match='/'><a/></xsl:template>", "<d/>",
         "<?xml version=\"1.0\"?>\n<a/>"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Settings that contradict each other or the result, or that cannot be
// written faithfully, fail the serialization; the tree result of the same
// run is made. An unknown encoding and '>' in an HTML processing
// instruction fail under every version, the others from version 2 on.
TEST(XsltOutput, SettingsTheResultCannotBeWrittenWith) {
    const char* const kTwo = "<xsl:template match='/'><a/><b/></xsl:template>";
    const char* const kOne = "<xsl:template match='/'><a/></xsl:template>";
    struct {
        const char* name;
        std::string body;
        const char* error;  // "" when the text is written
    } rows[] = {
        {"standalone over two elements", std::string("<xsl:output standalone='yes'/>") + kTwo, "SEPM0004"},
        {"standalone over top-level text",
         "<xsl:output standalone='no'/><xsl:template match='/'><a/>text</xsl:template>", "SEPM0004"},
        {"doctype-system over two elements", std::string("<xsl:output doctype-system='a.dtd'/>") + kTwo, "SEPM0004"},
        {"two elements without those", kTwo, ""},
        {"standalone without a declaration",
         std::string("<xsl:output omit-xml-declaration='yes' standalone='yes'/>") + kOne, "SEPM0009"},
        {"doctype-system for XML 1.1 without a declaration",
         std::string("<xsl:output omit-xml-declaration='yes' version='1.1' doctype-system='a.dtd'/>") + kOne,
         "SEPM0009"},
        {"doctype-system for XML 1.0 without a declaration",
         std::string("<xsl:output omit-xml-declaration='yes' doctype-system='a.dtd'/>") + kOne, ""},
        {"an unknown encoding", std::string("<xsl:output encoding='XXX-xx'/>") + kOne, "SESU0007"},
        {"an unknown encoding in HTML", std::string("<xsl:output method='html' encoding='XXX-xx'/>") + kOne,
         "SESU0007"},
        {"a registered encoding", std::string("<xsl:output encoding='windows-1252'/>") + kOne, ""},
        {"HTML version 0.0", std::string("<xsl:output method='html' version='0.0'/>") + kOne, "SESU0013"},
        {"HTML version 4.01", std::string("<xsl:output method='html' version='4.01'/>") + kOne, ""},
        {"'>' in a processing instruction in HTML",
         "<xsl:output method='html'/><xsl:template match='/'><p><xsl:processing-instruction name='x'>a&gt;b"
         "</xsl:processing-instruction></p></xsl:template>",
         "SERE0015"},
        {"U+0085 in HTML 4", "<xsl:output method='html'/><xsl:template match='/'><p>&#x85;</p></xsl:template>",
         "SERE0014"},
        {"U+007F in an HTML 4 attribute",
         "<xsl:output method='html'/><xsl:template match='/'><p title='&#x7F;'/></xsl:template>", "SERE0014"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string xsl = sheet(row.body, "2.0");
        std::string text = apply_string(xsl, "<d/>");
        if (row.error[0]) {
            EXPECT_EQ(text.rfind(std::string("ERROR: ") + row.error, 0), 0u) << text;
            EXPECT_NE(xslt_run_test::run(xsl, "<d/>").rfind("ERROR", 0), 0u);
        } else {
            EXPECT_EQ(text.rfind("ERROR", 0), std::string::npos) << text;
        }
    }
    // A version 1 stylesheet writes such results as its processors did.
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output standalone='yes'/>") + kTwo), "<d/>"),
              "<?xml version=\"1.0\" standalone=\"yes\"?>\n<a/><b/>");
    EXPECT_EQ(apply_string(sheet("<xsl:output method='html' indent='no'/>"
                                 "<xsl:template match='/'><p>&#x85;</p></xsl:template>"),
                           "<d/>"),
              "<p>\xC2\x85</p>");
    // Settings an xsl:result-document gives are held to the same rules.
    std::string given = apply_string(
        sheet("<xsl:template match='/'><xsl:result-document standalone='yes'><a/><b/></xsl:result-document>"
              "</xsl:template>",
              "3.0"),
        "<d/>");
    EXPECT_NE(given.find("SEPM0004"), std::string::npos) << given;
}

// HTML5 writes the control characters U+007F to U+009F as references.
TEST(XsltOutput, Html5WritesControlCharactersAsReferences) {
    EXPECT_EQ(apply_string(sheet("<xsl:output method='html' version='5.0'/>"
                                 "<xsl:template match='/'><p title='&#x7F;'>a&#x80;b&#x9F;</p></xsl:template>",
                                 "2.0"),
                           "<d/>"),
              "<!DOCTYPE html>\n<p title=\"&#127;\">a&#128;b&#159;</p>\n");
}

TEST(XsltOutput, TextMethodWritesEveryTextNodeInDocumentOrder) {
    const row rows[] = {
        {"nested elements",
         "<xsl:output method='text'/>"
         "<xsl:template match='/'><a>1<b>2<c>3</c>4</b>5</a></xsl:template>",
         "<d/>", "12345"},
        {"no escaping, no declaration",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:text>a&lt;b&amp;c</xsl:text></xsl:template>",
         "<d/>", "a<b&c"},
        {"text around a root", "<xsl:output method='text'/><xsl:template match='/'>x<r>y<s>z</s></r>w</xsl:template>",
         "<d/>", "xyzw"},
        {"copied source text",
         "<xsl:output method='text'/><xsl:template match='/'><r><xsl:value-of select='//p'/>"
         "<q><xsl:value-of select='count(//p)'/></q></r></xsl:template>",
         "<d><p>hi</p><p>x</p></d>", "hi2"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XsltOutput, HtmlMethod) {
    const row rows[] = {
        {"html root without a method: no declaration, charset meta",
         "<xsl:output indent='no'/>"
         "<xsl:template match='/'><html><head><title>t</title></head><body><br/></body></html></xsl:template>",
         "<d/>", "<html><head><meta charset=\"UTF-8\"><title>t</title></head><body><br></body></html>"},
        {"an existing charset meta stays alone",
         "<xsl:output method='html' indent='no'/>"
         "<xsl:template match='/'><html><head><meta charset='latin'/></head></html></xsl:template>",
         "<d/>", "<html><head><meta charset=\"latin\"></head></html>"},
        {"HTML5 DOCTYPE",
         "<xsl:output method='html' version='5' indent='no'/><xsl:template match='/'><html/></xsl:template>", "<d/>",
         "<!DOCTYPE html>\n<html></html>"},
        {"html root in a namespace is XML",
         "<xsl:output omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'/></xsl:template>",
         "<d/>", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>"},
        {"URI attributes are %-escaped",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><a href='a b\xC3\xA9' title='a b'/></xsl:template>",
         "<d/>", "<a href=\"a%20b%C3%A9\" title=\"a b\"></a>"},
        {"escape-uri-attributes='no' keeps them",
         "<xsl:output method='html' indent='no' escape-uri-attributes='no'/>"
         "<xsl:template match='/'><a href='a b\xC3\xA9' title='a b'/></xsl:template>",
         "<d/>", "<a href=\"a b\xC3\xA9\" title=\"a b\"></a>"},
        // Character maps leave %-escaped values alone, and map the others.
        {"character maps and URI attributes",
         "<xsl:output method='html' indent='no' use-character-maps='m'/><xsl:character-map name='m'>"
         "<xsl:output-character character='z' string='[Z]'/></xsl:character-map>"
         "<xsl:template match='/'><p><a href='z.html' name='z' title='z'>z</a><img src='z'/></p></xsl:template>",
         "<d/>", "<p><a href=\"z.html\" name=\"z\" title=\"[Z]\">[Z]</a><img src=\"z\"></p>"},
        {"character maps in URI attributes kept as they are",
         "<xsl:output method='html' indent='no' escape-uri-attributes='no' use-character-maps='m'/>"
         "<xsl:character-map name='m'>"
         "<xsl:output-character character='z' string='[Z]'/></xsl:character-map>"
         "<xsl:template match='/'><a href='z.html'/></xsl:template>",
         "<d/>", "<a href=\"[Z].html\"></a>"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// method="xhtml": XML text with the XHTML conventions, elements kept in
// their namespaces.
TEST(XsltOutput, XhtmlMethod) {
    const row rows[] = {
        {"void and empty elements, Content-Type meta, declaration",
         "<xsl:output method='xhtml'/><xsl:template match='/'>"
         "<html xmlns='http://www.w3.org/1999/xhtml'><head><title>t</title></head>"
             "<body><br/><p/><embed/></body></html></xsl:template>",
         "<d/>",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" /><title>t</title></head>"
         "<body><br /><p></p><embed></embed></body></html>"},
        {"html-version 5: the short DOCTYPE and the HTML5 void elements",
         "<xsl:output method='xhtml' html-version='5.0' omit-xml-declaration='true' include-content-type='no'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><head/>"
         "<body><embed/><wbr/></body></html></xsl:template>",
         "<d/>",
         "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head></head>"
         "<body><embed /><wbr /></body></html>"},
        {"an html element in no namespace stays there and gets no meta",
         "<xsl:output method='xhtml' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html><head/><body/></html></xsl:template>",
         "<d/>", "<html><head></head><body></body></html>"},
        {"a root in another namespace gets no DOCTYPE",
         "<xsl:output method='xhtml' html-version='5' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='urn:other'><head/></html></xsl:template>",
         "<d/>", "<html xmlns=\"urn:other\"><head></head></html>"},
        {"a public identifier alone is not written",
         "<xsl:output method='xhtml' doctype-public='-//W3C//DTD XHTML 1.0 Strict//EN' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'/></xsl:template>",
         "<d/>", "<html xmlns=\"http://www.w3.org/1999/xhtml\"></html>"},
        {"include-content-type='no' in the HTML method",
         "<xsl:output method='html' indent='no' include-content-type='no'/>"
         "<xsl:template match='/'><html><head><title>t</title></head></html></xsl:template>",
         "<d/>", "<html><head><title>t</title></head></html>"},
        {"html-version 5 in the HTML method",
         "<xsl:output method='html' html-version='5.0' indent='no'/><xsl:template match='/'><html/></xsl:template>",
         "<d/>", "<!DOCTYPE html>\n<html></html>"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XsltOutput, Doctype) {
    const std::string long_line = std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE doc SYSTEM \"") + kLongSystem +
                                  "\">\n<doc/>";
    const row rows[] = {
        {"system", "<xsl:output doctype-system='x.dtd'/><xsl:template match='/'><doc/></xsl:template>", "<d/>",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE doc SYSTEM \"x.dtd\">\n<doc/>"},
        {"public and system",
         "<xsl:output doctype-public='-//X//DTD Y//EN' doctype-system='y.dtd' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><doc/></xsl:template>",
         "<d/>", "<!DOCTYPE doc PUBLIC \"-//X//DTD Y//EN\" \"y.dtd\">\n<doc/>"},
        {"a system identifier holding a double quote",
         "<xsl:output doctype-system='a&quot;b.dtd' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><doc/></xsl:template>",
         "<d/>", "<!DOCTYPE doc SYSTEM 'a\"b.dtd'>\n<doc/>"},
        {"an identifier holding both quotes is refused",
         "<xsl:output doctype-system=\"a&quot;b'c.dtd\"/><xsl:template match='/'><doc/></xsl:template>", "<d/>",
         "ERROR: xsl:output: the doctype-system identifier holds both kinds of quote"},
        {"empty identifiers write none",
         "<xsl:output doctype-public='' doctype-system='' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><doc/></xsl:template>",
         "<d/>", "<doc/>"},
        {"an empty public identifier beside a system one",
         "<xsl:output doctype-public='' doctype-system='x.dtd' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><doc/></xsl:template>",
         "<d/>", "<!DOCTYPE doc SYSTEM \"x.dtd\">\n<doc/>"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
    // A line far beyond any fixed line buffer comes out whole.
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output doctype-system='") + kLongSystem +
                                 "'/><xsl:template match='/'><doc/></xsl:template>"),
                           "<d/>"),
              long_line);
}

TEST(XsltOutput, EncodingsWriteWhatTheyCannotHoldAsReferences) {
    const row rows[] = {
        {"us-ascii in text and attributes",
         "<xsl:output encoding='us-ascii' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a t='\xC3\xA9\xE2\x82\xAC'>\xC3\xA9 \xF0\x9D\x84\x9E</a></xsl:template>",
         "<d/>", "<a t=\"&#233;&#8364;\">&#233; &#119070;</a>"},
        {"ISO-8859-1: one byte when it fits, a reference when not",
         "<xsl:output encoding='ISO-8859-1' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a t='\xE2\x82\xAC\xC3\xA9'>\xC3\xA9\xE2\x82\xAC</a></xsl:template>",
         "<d/>", "<a t=\"&#8364;\xE9\">\xE9&#8364;</a>"},
        {"latin1 spelling, declaration names it",
         "<xsl:output encoding='latin1'/><xsl:template match='/'><a>\xE2\x82\xAC</a></xsl:template>", "<d/>",
         "<?xml version=\"1.0\" encoding=\"latin1\"?>\n<a>&#8364;</a>"},
        {"a CDATA section is split around a reference",
         "<xsl:output encoding='us-ascii' cdata-section-elements='s' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><s>x\xC3\xA9y</s></xsl:template>",
         "<d/>", "<s><![CDATA[x]]>&#233;<![CDATA[y]]></s>"},
    };
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(XsltOutput, CharacterMaps) {
    const char* maps =
        "<xsl:output use-character-maps='m' omit-xml-declaration='yes'/>"
        "<xsl:character-map name='m'>"
        "<xsl:output-character character='a' string='b'/>"
        "<xsl:output-character character='\xC2\xAB' string='&lt;'/>"
        "<xsl:output-character character='\xC2\xBB' string='&gt;'/>"
        "<xsl:output-character character='&amp;' string='AND'/>"
        "</xsl:character-map>";
    const row rows[] = {
        {"text and attribute values, not names",
         "<xsl:template match='/'><ab ka='va'>aha</ab></xsl:template>",
         "<d/>", "<ab ka=\"vb\">bhb</ab>"},
        {"raw markup from a map", "<xsl:template match='/'><r>\xC2\xABx/\xC2\xBB</r></xsl:template>", "<d/>",
         "<r><x/></r>"},
        {"an escaped character is mapped as itself", "<xsl:template match='/'><r>x&amp;y&lt;</r></xsl:template>",
         "<d/>", "<r>xANDy&lt;</r>"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(apply_string(sheet(std::string(maps) + r.body), r.source), r.expected);
    }
}

TEST(XsltOutput, CharacterMapsUsingOtherMaps) {
    // A map's own entries come before those of the maps it uses; maps are
    // named by namespace, not by prefix; a circle of uses ends.
    const char* maps =
        "<xsl:output use-character-maps='p:top' omit-xml-declaration='yes' xmlns:p='urn:m'/>"
        "<xsl:character-map name='q:top' use-character-maps='inner' xmlns:q='urn:m'>"
        "<xsl:output-character character='a' string='[A]'/></xsl:character-map>"
        "<xsl:character-map name='inner' use-character-maps='last q:top' xmlns:q='urn:m'>"
        "<xsl:output-character character='a' string='(a)'/><xsl:output-character character='b' string='[B]'/>"
        "</xsl:character-map>"
        "<xsl:character-map name='last' use-character-maps='inner'>"
        "<xsl:output-character character='c' string='[C]'/></xsl:character-map>"
        "<xsl:template match='/'><r x='abcd'>abcd</r></xsl:template>";
    EXPECT_EQ(apply_string(sheet(maps), "<d/>"), "<r x=\"[A][B][C]d\">[A][B][C]d</r>");
    // Where two maps named together (or two entries of one map) give one
    // character, the later one wins.
    const char* later =
        "<xsl:output use-character-maps='both' omit-xml-declaration='yes'/>"
        "<xsl:character-map name='both' use-character-maps='one two'/>"
        "<xsl:character-map name='one'><xsl:output-character character='x' string='1'/>"
        "<xsl:output-character character='y' string='1'/></xsl:character-map>"
        "<xsl:character-map name='two'><xsl:output-character character='x' string='2'/>"
        "<xsl:output-character character='x' string='3'/></xsl:character-map>"
        "<xsl:template match='/'><r>xy</r></xsl:template>";
    EXPECT_EQ(apply_string(sheet(later), "<d/>"), "<r>31</r>");
}

const char* const kDirectSheet =
    "<xsl:template match='/'><xsl:value-of select='/d'/><xsl:text>&lt;end&gt;</xsl:text></xsl:template>";

TEST(XsltOutput, DirectRunGivesDeclarationAndTextAndMatchesTreeMode) {
    std::string xsl = sheet(kDirectSheet);
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->stylesheet->direct_output, 1);
    quorvel_xslt_free(x);
    EXPECT_EQ(apply_string(xsl, "<d>a&amp;b</d>"), "<?xml version=\"1.0\"?>\na&amp;b&lt;end&gt;");
    // Settings the direct text cannot carry make the same stylesheet build a tree.
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output method='text'/>") + kDirectSheet), "<d>a&amp;b</d>"),
              "a&b<end>");
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output encoding='us-ascii'/>") + kDirectSheet),
                           "<d>\xC3\xA9</d>"),
              "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n&#233;&lt;end&gt;");
}

TEST(XsltOutput, OutOfMemoryFailsTheCallInsteadOfCuttingTheText) {
    std::string big(6000, 'x');
    std::string source = "<d>" + big + "</d>";
    std::string expected = "<?xml version=\"1.0\"?>\n" + big + "&lt;end&gt;";
    std::string xsl = sheet(kDirectSheet);
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    quorvel_document* src = quorvel_parse_string(source.data(), source.size(), nullptr);
    ASSERT_NE(src, nullptr);
    int failures = 0;
    for (int allowed = 0; allowed < 12; allowed++) {
        SCOPED_TRACE(allowed);
        char* text;
        {
            failing_realloc fail(allowed);
            text = quorvel_xslt_apply_string(x, src);
        }
        if (!text) {
            failures++;
            EXPECT_NE(std::strstr(quorvel_last_error(), "out of memory"), nullptr) << quorvel_last_error();
            continue;
        }
        EXPECT_EQ(text, expected);
        quorvel_free_string(text);
    }
    EXPECT_GT(failures, 0);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

TEST(XsltOutput, ParametersAndRefusedArguments) {
    std::string xsl = sheet(
        "<xsl:output method='text'/><xsl:param name='p' select='1'/>"
        "<xsl:template match='/'><xsl:value-of select='$p'/></xsl:template>");
    EXPECT_EQ(apply_string(xsl, "<d/>"), "1");
    EXPECT_EQ(apply_string(xsl, "<d/>", {{"p", "'two'"}}), "two");
    EXPECT_EQ(apply_string(xsl, "<d/>", {{"p", "1 +"}}).rfind("ERROR: ", 0), 0u);
    EXPECT_EQ(quorvel_xslt_apply_string(nullptr, nullptr), nullptr);
    EXPECT_EQ(apply_string(sheet("<xsl:template match='/'><xsl:value-of select='1 div $nope'/></xsl:template>"),
                           "<d/>")
                  .rfind("ERROR: ", 0),
              0u);
}

}  // namespace
