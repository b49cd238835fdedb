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

// One table entry for check_rows: a stylesheet body run over a source document, and the exact text
// that apply_string must give back, including any error message.
struct row {
    // Label handed to SCOPED_TRACE, so a failing entry can be told apart from its neighbours in
    // the test output.
    const char* name;
    // Top-level stylesheet content only. sheet turns it into the stylesheet text that apply_string
    // takes.
    const char* body;
    // Source document text the stylesheet is applied to. Most entries use the empty element <d/>
    // because their templates write fixed content and never read the source.
    const char* source;
    // The whole expected result, compared with EXPECT_EQ. The declaration, every line break and
    // any trailing newline all count, and error messages are spelled out in full.
    const char* expected;
};

// Runs each of the n entries in order with sheet's default version. It keeps going after a
// mismatch, because EXPECT_EQ records the failure without returning. Callers pass n as sizeof rows
// / sizeof rows[0].
void check_rows(const row* rows, size_t n) {
    for (size_t i = 0; i < n; i++) {
        // Tags every failure raised in this iteration with the entry's name. The trace is popped
        // when the loop body ends.
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(apply_string(sheet(rows[i].body), rows[i].source), rows[i].expected);
    }
}

// A system identifier several hundred characters long, built from adjacent literals that the
// compiler joins into one. Doctype expects it back unbroken inside the DOCTYPE line.
const char* const kLongSystem =
    "http://example.org/dtds/a-very-long-path/that-goes-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/and-on/"
    "and-on/and-on/and-on/and-on/and-on/and-on/doc.dtd";

// Default XML method. The declaration is followed by a newline unless it is omitted, and when
// indent is off nothing follows the last element.
TEST(XsltOutput, XmlMethod) {
    // Only the indented entries end with a newline after the root. In them, count holds "18 items"
    // on one line because its content is text, while q, which holds only an element, is broken and
    // indented.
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
        {"an element with element content last in mixed content",
         "<xsl:output indent='yes' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a><p>Some <b><i>x</i></b></p></a></xsl:template>",
         "<d/>", "<a>\n  <p>Some <b><i>x</i></b></p>\n</a>\n"},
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
    // Element count of the local array, so adding an entry needs no other edit.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Settings that contradict each other or the result, or that cannot be
// written faithfully, fail the serialization; the tree result of the same
// run is made. An unknown encoding and '>' in an HTML processing
// instruction fail under every version, the others from version 2 on.
TEST(XsltOutput, SettingsTheResultCannotBeWrittenWith) {
    // Two sibling root elements: a result without a single document element, which standalone and
    // doctype-system cannot describe.
    const char* const kTwo = "<xsl:template match='/'><a/><b/></xsl:template>";
    // A single root element, used where the setting under test should be the only possible cause
    // of an error.
    const char* const kOne = "<xsl:template match='/'><a/></xsl:template>";
    // An unnamed struct, so that body can be a std::string built by joining a setting to kOne or
    // kTwo.
    struct {
        const char* name;
        std::string body;
        // Holds only the error code. The check below compares it as a prefix after "ERROR: ", so
        // the wording that follows the code may vary.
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
    // Every row is built as a version 2.0 stylesheet, the version from which most of these
    // settings are refused. Version 1 behaviour is checked separately after the loop.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string xsl = sheet(row.body, "2.0");
        // The source never matters here, because every body matches the root and writes fixed
        // content.
        std::string text = apply_string(xsl, "<d/>");
        // A non-empty code means the serialization must fail. Only the first character is tested,
        // because the rows that must succeed hold an empty literal.
        if (row.error[0]) {
            // rfind with start position 0 only finds a match at the very beginning. A result of 0
            // therefore means the text starts with "ERROR: " followed by the code, for example
            // "ERROR: SEPM0004".
            EXPECT_EQ(text.rfind(std::string("ERROR: ") + row.error, 0), 0u) << text;
            // The same stylesheet run through xslt_run_test::run must not start with "ERROR". This
            // shows that only writing the text fails, while the result tree is still made.
            EXPECT_NE(xslt_run_test::run(xsl, "<d/>").rfind("ERROR", 0), 0u);
        } else {
            // rfind from position 0 returns npos when the text does not begin with "ERROR", so any
            // written output passes whatever its content.
            EXPECT_EQ(text.rfind("ERROR", 0), std::string::npos) << text;
        }
    }
    // A version 1 stylesheet writes such results as its processors did.
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output standalone='yes'/>") + kTwo), "<d/>"),
              "<?xml version=\"1.0\" standalone=\"yes\"?>\n<a/><b/>");
    // Version 1 with method html: the control character that the version 2 row refused is written
    // as its two raw UTF-8 bytes instead of failing. indent='no' keeps layout newlines out of the
    // compared text.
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
    // Uses find rather than a prefix test, because this code is only required to appear somewhere
    // in the returned text.
    EXPECT_NE(given.find("SEPM0004"), std::string::npos) << given;
}

// HTML5 writes the control characters U+007F to U+009F as references.
TEST(XsltOutput, Html5WritesControlCharactersAsReferences) {
    // Version 5.0 brings the short DOCTYPE and a final newline. The characters 0x7F, 0x80 and 0x9F
    // become the decimal references 127, 128 and 159, in the attribute as well as in text.
    EXPECT_EQ(apply_string(sheet("<xsl:output method='html' version='5.0'/>"
                                 "<xsl:template match='/'><p title='&#x7F;'>a&#x80;b&#x9F;</p></xsl:template>",
                                 "2.0"),
                           "<d/>"),
              "<!DOCTYPE html>\n<p title=\"&#127;\">a&#128;b&#159;</p>\n");
}

// With method text only the string values of text nodes reach the output: no markup, no escaping
// and no declaration.
TEST(XsltOutput, TextMethodWritesEveryTextNodeInDocumentOrder) {
    // In the first entry the digits sit at different depths inside a, b and c, yet they come out
    // as 1 to 5, which is document order rather than nesting order. In the last entry value-of
    // over //p gives only "hi", the first node's value, and count gives 2.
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

// The HTML method, chosen by name or by an html root. It writes no declaration, puts a charset
// meta first in head, writes void elements such as br without an end tag, and %-escapes URI
// attributes unless that is turned off.
TEST(XsltOutput, HtmlMethod) {
    // No method is named in the first entry: the html root alone selects HTML, and the meta goes
    // before title as the first child of head.
    const row rows[] = {
        {"html root without a method: no declaration, charset meta",
         "<xsl:output indent='no'/>"
         "<xsl:template match='/'><html><head><title>t</title></head><body><br/></body></html></xsl:template>",
         "<d/>", "<html><head><meta charset=\"UTF-8\"><title>t</title></head><body><br></body></html>"},
        {"an existing charset meta stays alone, naming the output encoding",
         "<xsl:output method='html' indent='no'/>"
         "<xsl:template match='/'><html><head><meta charset='latin'/></head></html></xsl:template>",
         "<d/>", "<html><head><meta charset=\"UTF-8\"></head></html>"},
        {"HTML5 DOCTYPE",
         "<xsl:output method='html' version='5' indent='no'/><xsl:template match='/'><html/></xsl:template>", "<d/>",
         "<!DOCTYPE html>\n<html></html>"},
        {"html root in a namespace is XML",
         "<xsl:output omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'/></xsl:template>",
         "<d/>", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>"},
        {"URI attributes are %-escaped",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><a href='a b\xC3\xA9' title='a b'/></xsl:template>",
         "<d/>", "<a href=\"a b%C3%A9\" title=\"a b\"></a>"},
        {"cdata-section-elements does not apply to HTML elements",
         "<xsl:output method='html' indent='no' cdata-section-elements='s'/>"
         "<xsl:template match='/'><p><s>a&lt;b</s></p></xsl:template>",
         "<d/>", "<p><s>a&lt;b</s></p>"},
        {"cdata-section-elements of another namespace in HTML5 is refused",
         "<xsl:output method='html' version='5' indent='no' cdata-section-elements='v:s' xmlns:v='urn:v'/>"
         "<xsl:template match='/'><p><s xmlns='urn:v'>a&lt;b</s></p></xsl:template>",
         "<d/>", "ERROR: SEPM0016: cdata-section-elements in HTML5 output is not supported for an element of another "
                 "namespace (s)"},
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
    // In the character-map entries, href='z.html' and src='z' stay as they are, while name, title
    // and the text turn z into [Z]. With escape-uri-attributes='no' the href is mapped too, giving
    // [Z].html.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// method="xhtml": XML text with the XHTML conventions, elements kept in
// their namespaces.
TEST(XsltOutput, XhtmlMethod) {
    // The first entry shows the XHTML rules. The void element br is written as <br /> with a
    // space, while the empty p and embed get end tags. The Content-Type meta with charset UTF-8 is
    // inserted first in head.
    const row rows[] = {
        {"void and empty elements, Content-Type meta, declaration",
         "<xsl:output method='xhtml'/><xsl:template match='/'>"
         "<html xmlns='http://www.w3.org/1999/xhtml'><head><title>t</title></head>"
             "<body><br/><p/><embed/></body></html></xsl:template>",
         "<d/>",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" /><title>t</title></head>"
         "<body><br /><p></p><embed></embed></body></html>"},
        {"media-type in the Content-Type meta",
         "<xsl:output method='xhtml' omit-xml-declaration='yes' media-type='application/xhtml+xml'/>"
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><head/></html></xsl:template>",
         "<d/>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta http-equiv=\"Content-Type\" "
         "content=\"application/xhtml+xml; charset=UTF-8\" /></head></html>"},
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
    // The later entries each vary one thing: media-type, html-version 5 (where embed becomes
    // void), an html root outside the XHTML namespace, a root in a foreign namespace, a public
    // identifier without a system one, and two HTML-method settings.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The DOCTYPE takes the root element's name and is followed by a line feed. The quote character it
// uses depends on what the identifier contains.
TEST(XsltOutput, Doctype) {
    // Expected text for the long identifier: the declaration, a DOCTYPE with kLongSystem inside
    // double quotes, then the root. No break may appear anywhere inside the identifier.
    const std::string long_line = std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE doc SYSTEM \"") + kLongSystem +
                                  "\">\n<doc/>";
    // An identifier that contains a double quote is written in single quotes. One that contains
    // both kinds of quote is refused with an error, and empty identifiers count as absent.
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
    // The long case is kept out of the table because row holds const char* while its expected text
    // is a std::string built at run time.
    check_rows(rows, sizeof rows / sizeof rows[0]);
    // A line far beyond any fixed line buffer comes out whole.
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output doctype-system='") + kLongSystem +
                                 "'/><xsl:template match='/'><doc/></xsl:template>"),
                           "<d/>"),
              long_line);
}

// Characters the chosen encoding cannot hold become decimal character references, in attributes
// and text alike. Characters it can hold are written directly.
TEST(XsltOutput, EncodingsWriteWhatTheyCannotHoldAsReferences) {
    // Worked values from the expected text: the references are 233, 8364 and 119070. The last is
    // above 65535, yet it is still written as one reference. In the ISO-8859-1 entry only 8364,
    // which is above 255, becomes a reference, and the other character is written as one byte.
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
    // In the CDATA entry the section is closed before the reference and reopened after it, because
    // a reference inside CDATA would be read as literal text.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// One character map, m, covering four characters. The entries check where mapping applies and that
// mapped strings are written without escaping.
TEST(XsltOutput, CharacterMaps) {
    // Shared prologue joined in front of every row's template. Two of its entries produce a raw
    // '<' and '>' as markup, and '&' maps to a word.
    const char* maps =
        "<xsl:output use-character-maps='m' omit-xml-declaration='yes'/>"
        "<xsl:character-map name='m'>"
        "<xsl:output-character character='a' string='b'/>"
        "<xsl:output-character character='\xC2\xAB' string='&lt;'/>"
        "<xsl:output-character character='\xC2\xBB' string='&gt;'/>"
        "<xsl:output-character character='&amp;' string='AND'/>"
        "</xsl:character-map>";
    // In the first entry the names ab and ka keep their letter a, while the values va and aha
    // become vb and bhb.
    const row rows[] = {
        {"text and attribute values, not names",
         "<xsl:template match='/'><ab ka='va'>aha</ab></xsl:template>",
         "<d/>", "<ab ka=\"vb\">bhb</ab>"},
        {"raw markup from a map", "<xsl:template match='/'><r>\xC2\xABx/\xC2\xBB</r></xsl:template>", "<d/>",
         "<r><x/></r>"},
        {"an escaped character is mapped as itself", "<xsl:template match='/'><r>x&amp;y&lt;</r></xsl:template>",
         "<d/>", "<r>xANDy&lt;</r>"},
    };
    // The loop is written out rather than calling check_rows, because each body must first be
    // joined to maps.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // In the escaped-character entry, the & of x&amp;y reaches the map as the character itself
        // and becomes AND. The < has no entry and is still escaped as &lt;.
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
    // Trace for a: q:top's own [A] beats inner's (a). b comes from inner, and c from last, which
    // inner uses. d has no entry. The cycles inner to last to inner, and inner to q:top, end
    // without looping.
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
    // Map two gives x first 2 and then 3, and two is listed after one, so x becomes 3. y has only
    // one's 1, which gives "31".
    EXPECT_EQ(apply_string(sheet(later), "<d/>"), "<r>31</r>");
}

// Writes the text of the source's d element, then a literal "<end>" that must come out escaped.
// The next test checks that this sheet is compiled for the direct path.
const char* const kDirectSheet =
    "<xsl:template match='/'><xsl:value-of select='/d'/><xsl:text>&lt;end&gt;</xsl:text></xsl:template>";

// The direct path must give the same text as building a tree and then serializing it, declaration
// included.
TEST(XsltOutput, DirectRunGivesDeclarationAndTextAndMatchesTreeMode) {
    std::string xsl = sheet(kDirectSheet);
    // Parsed here only to read the flag; apply_string parses the stylesheet again on its own.
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    // direct_output is 1 when parsing selected the direct path for this stylesheet.
    EXPECT_EQ(x->stylesheet->direct_output, 1);
    quorvel_xslt_free(x);
    // The source's &amp; is read as & and written back escaped, and so is the literal <end>.
    EXPECT_EQ(apply_string(xsl, "<d>a&amp;b</d>"), "<?xml version=\"1.0\"?>\na&amp;b&lt;end&gt;");
    // Settings the direct text cannot carry make the same stylesheet build a tree.
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output method='text'/>") + kDirectSheet), "<d>a&amp;b</d>"),
              "a&b<end>");
    // The us-ascii encoding turns the source character into the reference &#233;, and the
    // declaration names the encoding.
    EXPECT_EQ(apply_string(sheet(std::string("<xsl:output encoding='us-ascii'/>") + kDirectSheet),
                           "<d>\xC3\xA9</d>"),
              "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n&#233;&lt;end&gt;");
}

// For every reallocation budget the call must give either the full text or a null result with an
// out-of-memory message, never a shortened string.
TEST(XsltOutput, OutOfMemoryFailsTheCallInsteadOfCuttingTheText) {
    // 6000 characters of source text are copied into the output, so any cut would show when the
    // result is compared whole.
    std::string big(6000, 'x');
    std::string source = "<d>" + big + "</d>";
    std::string expected = "<?xml version=\"1.0\"?>\n" + big + "&lt;end&gt;";
    std::string xsl = sheet(kDirectSheet);
    // The stylesheet and the source are parsed once, outside any budget, so only
    // quorvel_xslt_apply_string meets the failing allocator.
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    ASSERT_NE(x, nullptr);
    quorvel_document* src = quorvel_parse_string(source.data(), source.size(), nullptr);
    ASSERT_NE(src, nullptr);
    int failures = 0;
    // Budgets run from 0 to 11. Which of them fail depends on how many reallocations one call
    // makes.
    for (int allowed = 0; allowed < 12; allowed++) {
        SCOPED_TRACE(allowed);
        char* text;
        {
            // Lives only inside this block, so the limit is lifted before the result is compared
            // and freed.
            failing_realloc fail(allowed);
            text = quorvel_xslt_apply_string(x, src);
        }
        // A null result must come with an "out of memory" message from quorvel_last_error, after
        // which the loop moves to the next budget.
        if (!text) {
            failures++;
            EXPECT_NE(std::strstr(quorvel_last_error(), "out of memory"), nullptr) << quorvel_last_error();
            continue;
        }
        // A non-null result must equal the whole expected text, and is then released with
        // quorvel_free_string.
        EXPECT_EQ(text, expected);
        quorvel_free_string(text);
    }
    // Fails if no budget made the call fail, which would leave the error path untried.
    EXPECT_GT(failures, 0);
    // The source is freed before the stylesheet; both outlive every call in the loop.
    quorvel_document_free(src);
    quorvel_xslt_free(x);
}

// Parameter values are XPath expressions. A bad expression, null arguments and an undeclared
// variable must each give an error, not output.
TEST(XsltOutput, ParametersAndRefusedArguments) {
    std::string xsl = sheet(
        "<xsl:output method='text'/><xsl:param name='p' select='1'/>"
        "<xsl:template match='/'><xsl:value-of select='$p'/></xsl:template>");
    // With no value supplied, p takes its select default of 1.
    EXPECT_EQ(apply_string(xsl, "<d/>"), "1");
    // The value is an expression, so the inner quotes make a string literal and the output is two.
    EXPECT_EQ(apply_string(xsl, "<d/>", {{"p", "'two'"}}), "two");
    // "1 +" is an incomplete expression, so the call returns an error in place of output.
    EXPECT_EQ(apply_string(xsl, "<d/>", {{"p", "1 +"}}).rfind("ERROR: ", 0), 0u);
    // A null stylesheet and a null document give a null result rather than text.
    EXPECT_EQ(quorvel_xslt_apply_string(nullptr, nullptr), nullptr);
    // The reference to the undeclared $nope must give text starting with "ERROR: ", which a
    // "COMPILE ERROR: " message would not.
    EXPECT_EQ(apply_string(sheet("<xsl:template match='/'><xsl:value-of select='1 div $nope'/></xsl:template>"),
                           "<d/>")
                  .rfind("ERROR: ", 0),
              0u);
}

}  // namespace

// Every serialization parameter is applied, or refused with an error that
// names it when its value would change the text: none is passed over.
// Rows give the text, or the start of the error ("ERROR: code").
TEST(XsltOutput, LaterSerializationParametersAreAppliedOrRefused) {
    // A single root with the text x, so the setting under test is the only thing that changes
    // between rows.
    const char* const kOne = "<xsl:template match='/'><a>x</a></xsl:template>";
    // The byte-order-mark bytes that must lead the output when the parameter is on. The rows
    // accept yes, true, 1, and an attribute value template such as {1 = 1} that evaluates to true.
    const char* const kBom = "\xEF\xBB\xBF";
    // body is a std::string so it can be joined with kOne, and expected is one so it can begin
    // with kBom.
    struct {
        const char* name;
        std::string body;
        std::string expected;
    } rows[] = {
        {"byte-order-mark in XML", std::string("<xsl:output byte-order-mark='yes'/>") + kOne,
         std::string(kBom) + "<?xml version=\"1.0\"?>\n<a>x</a>"},
        {"byte-order-mark in text", std::string("<xsl:output method='text' byte-order-mark='true'/>") + kOne,
         std::string(kBom) + "x"},
        {"byte-order-mark in HTML", std::string("<xsl:output method='html' indent='no' byte-order-mark='1'/>") + kOne,
         std::string(kBom) + "<a>x</a>"},
        {"byte-order-mark no", std::string("<xsl:output byte-order-mark='no' omit-xml-declaration='yes'/>") + kOne,
         "<a>x</a>"},
        {"byte-order-mark of xsl:result-document",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<xsl:result-document byte-order-mark='{1 = 1}'><a/></xsl:result-document></xsl:template>",
         std::string(kBom) + "<a/>"},
        {"method json", std::string("<xsl:output method='json'/>") + kOne, "ERROR: SEPM0016"},
        {"method adaptive", std::string("<xsl:output method='adaptive'/>") + kOne, "ERROR: SEPM0016"},
        {"an extension method", std::string("<xsl:output method='e:m' xmlns:e='urn:e'/>") + kOne,
         "ERROR: SEPM0016"},
        {"method json of xsl:result-document",
         "<xsl:template match='/'><xsl:result-document method=\"{'json'}\"><a/></xsl:result-document>"
         "</xsl:template>",
         "ERROR: SEPM0016"},
        {"method json, then xml again", std::string("<xsl:output method='json'/><xsl:output method='xml' "
                                                    "omit-xml-declaration='yes'/>") + kOne,
         "<a>x</a>"},
        {"a method with blanks around it", std::string("<xsl:output method=' text '/>") + kOne, "x"},
        {"a method of xsl:result-document with blanks around it",
         "<xsl:template match='/'><xsl:result-document method=\"{' text '}\"><a>x</a></xsl:result-document>"
         "</xsl:template>",
         "x"},
        {"a normalization form the standard does not name",
         std::string("<xsl:output normalization-form='NFX' omit-xml-declaration='yes'/>") + kOne, "ERROR: SESU0011"},
        {"no output method", std::string("<xsl:output method='jsonx'/>") + kOne,
         "COMPILE ERROR: xsl:output at line 1: XTSE1570"},
        {"item-separator over one element",
         std::string("<xsl:output item-separator='|' omit-xml-declaration='yes'/>") + kOne, "<a>x</a>"},
        {"item-separator over several items",
         "<xsl:output method='text' item-separator='|'/>"
         "<xsl:template match='/'><xsl:sequence select='1 to 3'/></xsl:template>",
         "ERROR: SEPM0016"},
        {"item-separator #absent",
         "<xsl:output method='text' item-separator='|'/><xsl:output item-separator='#absent'/>"
         "<xsl:template match='/'><xsl:sequence select='1 to 3'/></xsl:template>",
         "1 2 3"},
        {"item-separator #absent on xsl:result-document",
         "<xsl:output name='f' method='text' item-separator='|'/><xsl:template match='/'>"
         "<xsl:result-document format='f' item-separator='#absent'><xsl:sequence select='1 to 3'/>"
         "</xsl:result-document></xsl:template>",
         "1 2 3"},
        {"normalization-form NFC over Latin text",
         "<xsl:output normalization-form='NFC' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a>\xC3\xA7\xC3\xA9</a></xsl:template>",
         "<a>\xC3\xA7\xC3\xA9</a>"},
        {"normalization-form NFC over a combining accent",
         "<xsl:output normalization-form='NFC' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a>e&#x301;</a></xsl:template>",
         "ERROR: SESU0011"},
        {"item-separator over two elements",
         "<xsl:output item-separator='|'/><xsl:template match='/'><a/><b/></xsl:template>", "ERROR: SEPM0016"},
        {"normalization-form over ASCII text",
         std::string("<xsl:output normalization-form='NFC' omit-xml-declaration='yes'/>") + kOne, "<a>x</a>"},
        {"normalization-form over other text",
         "<xsl:output normalization-form='NFD' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a>\xC3\xA9</a></xsl:template>",
         "ERROR: SESU0011"},
        {"normalization-form none",
         "<xsl:output normalization-form='none' omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><a>\xC3\xA9</a></xsl:template>",
         "<a>\xC3\xA9</a>"},
        {"parameter-document", std::string("<xsl:output parameter-document='p.xml'/>") + kOne, "ERROR: SEPM0016"},
        {"undeclare-prefixes in XML 1.0", std::string("<xsl:output undeclare-prefixes='yes'/>") + kOne,
         "ERROR: SEPM0010"},
        {"undeclare-prefixes in XML 1.1", std::string("<xsl:output undeclare-prefixes='yes' version='1.1'/>") + kOne,
         "ERROR: SEPM0016"},
        {"undeclare-prefixes no",
         std::string("<xsl:output undeclare-prefixes='no' omit-xml-declaration='yes'/>") + kOne, "<a>x</a>"},
        {"undeclare-prefixes in HTML",
         std::string("<xsl:output method='html' indent='no' undeclare-prefixes='yes'/>") + kOne,
         "<a>x</a>"},
        {"XML 1.1", std::string("<xsl:output version='1.1'/>") + kOne, "<?xml version=\"1.1\"?>\n<a>x</a>"},
        {"XML 1.1 with a C1 control", "<xsl:output version='1.1'/><xsl:template match='/'><a>&#x85;</a></xsl:template>",
         "ERROR: SESU0013"},
        {"XML 2.0", std::string("<xsl:output version='2.0'/>") + kOne, "ERROR: SESU0013"},
        {"XML 1.1 without an element",
         "<xsl:output version='1.1'/><xsl:template match='/'><xsl:comment>c</xsl:comment></xsl:template>",
         "<?xml version=\"1.1\"?>\n<!--c-->"},
        {"output-version of xsl:result-document",
         "<xsl:output omit-xml-declaration='yes' undeclare-prefixes='yes'/><xsl:template match='/'>"
         "<xsl:result-document output-version='1.1' version='3.0'><a/></xsl:result-document></xsl:template>",
         "ERROR: SEPM0016"},
    };
    // Every row is built as a version 3.0 stylesheet and applied to <d/>. Where two xsl:output
    // elements set the same parameter, as in "method json, then xml again" and the #absent rows,
    // the later value governs.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = apply_string(sheet(row.body, "3.0"), "<d/>");
        // Error rows give only the start of the message, which is compared as a prefix. "COMPILE
        // ERROR: " marks a failure while the stylesheet is parsed, as for the unknown method
        // jsonx.
        if (row.expected.rfind("ERROR: ", 0) == 0 || row.expected.rfind("COMPILE ERROR: ", 0) == 0)
            EXPECT_EQ(text.rfind(row.expected, 0), 0u) << text;
        else
            EXPECT_EQ(text, row.expected);
    }
}

// suppress-indentation: inside a listed element (by expanded name) nothing
// is laid out; around it indentation goes on.
TEST(XsltOutput, SuppressIndentation) {
    // In XML the listed p keeps its children on one line while its sibling q is laid out. The HTML
    // row breaks lines but adds no indenting spaces.
    const row rows[] = {
        {"XML",
         "<xsl:output indent='yes' omit-xml-declaration='yes' suppress-indentation='p'/>"
         "<xsl:template match='/'><a><p><b/><c><i/></c></p><q><b/></q></a></xsl:template>",
         "<d/>", "<a>\n  <p><b/><c><i/></c></p>\n  <q>\n    <b/>\n  </q>\n</a>\n"},
        {"by expanded name",
         "<xsl:output indent='yes' omit-xml-declaration='yes' suppress-indentation='x:p' xmlns:x='urn:x'/>"
         "<xsl:template match='/'><a><y:p xmlns:y='urn:x'><b/></y:p><p><b/></p></a></xsl:template>",
         "<d/>", "<a>\n  <y:p xmlns:y=\"urn:x\"><b/></y:p>\n  <p>\n    <b/>\n  </p>\n</a>\n"},
        {"declarations merge",
         "<xsl:output indent='yes' omit-xml-declaration='yes' suppress-indentation='p'/>"
         "<xsl:output suppress-indentation='q'/>"
         "<xsl:template match='/'><a><p><b/></p><q><b/></q><r><b/></r></a></xsl:template>",
         "<d/>", "<a>\n  <p><b/></p>\n  <q><b/></q>\n  <r>\n    <b/>\n  </r>\n</a>\n"},
        {"HTML",
         "<xsl:output method='html' suppress-indentation='div'/>"
         "<xsl:template match='/'><body><div><p>1</p><p>2</p></div><ul><li>1</li><li>2</li></ul></body>"
         "</xsl:template>",
         "<d/>", "<body>\n<div><p>1</p><p>2</p></div>\n<ul>\n<li>1</li>\n<li>2</li>\n</ul>\n</body>\n"},
        {"xsl:result-document",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<xsl:result-document indent='yes' suppress-indentation='p'><a><p><b/></p><q><b/></q></a>"
         "</xsl:result-document></xsl:template>",
         "<d/>", "<a>\n  <p><b/></p>\n  <q>\n    <b/>\n  </q>\n</a>\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row is built as a version 3.0 stylesheet; sources are given per row.
        EXPECT_EQ(apply_string(sheet(r.body, "3.0"), r.source), r.expected);
    }
}

// indent="yes" adds no white space where xml:space="preserve" makes it
// significant (on the element or an ancestor); a nearer
// xml:space="default" lays out again. An identity over an SVG drawing
// keeps its text as drawn.
TEST(XsltOutput, IndentationKeepsPreservedWhiteSpace) {
    // Identity template: copies every attribute and node, so the source's own structure and
    // xml:space attributes reach the serializer unchanged.
    const char* identity =
        "<xsl:template match='@*|node()'><xsl:copy><xsl:apply-templates select='@*|node()'/></xsl:copy>"
        "</xsl:template>";
    // The three settings share the identity template. The html one names no indent and relies on
    // the method's own line breaks.
    const std::string xml = std::string("<xsl:output indent='yes' omit-xml-declaration='yes'/>") + identity;
    const std::string html = std::string("<xsl:output method='html'/>") + identity;
    const std::string xhtml = std::string("<xsl:output method='xhtml' indent='yes' omit-xml-declaration='yes'/>") +
                              identity;
    // Each row pairs a setting with a source; the expected text shows which elements get line
    // breaks.
    const struct {
        const char* name;
        std::string body;
        const char* source;
        const char* expected;
    } rows[] = {
        {"SVG text", xml,
         "<svg xmlns='http://www.w3.org/2000/svg'><g><text xml:space='preserve' x='1'><tspan>Hello</tspan>"
         "<tspan>world</tspan></text><rect/></g></svg>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <g>\n    <text xml:space=\"preserve\" x=\"1\"><tspan>Hello</tspan>"
         "<tspan>world</tspan></text>\n    <rect/>\n  </g>\n</svg>\n"},
        {"blank text kept, inherited by descendants", xml,
         "<t><a xml:space='preserve'> <x><y/></x> </a><b><c/></b></t>",
         "<t>\n  <a xml:space=\"preserve\"> <x><y/></x> </a>\n  <b>\n    <c/>\n  </b>\n</t>\n"},
        {"default lays out again", xml,
         "<t xml:space='preserve'><a><b xml:space='default'><c/><d/></b></a></t>",
         "<t xml:space=\"preserve\"><a><b xml:space=\"default\">\n      <c/>\n      <d/>\n    </b></a></t>\n"},
        {"html", html,
         "<html><body><div xml:space='preserve'><p>1</p><p>2</p></div><div><p>1</p><p>2</p></div></body></html>",
         "<html><body>\n<div xml:space=\"preserve\"><p>1</p><p>2</p></div>\n<div>\n<p>1</p>\n<p>2</p>\n</div>\n"
         "</body></html>\n"},
        {"xhtml", xhtml,
         "<html xmlns='http://www.w3.org/1999/xhtml'><body><div xml:space='preserve'><p>1</p><p>2</p></div>"
         "</body></html>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n  <body>\n    <div xml:space=\"preserve\"><p>1</p><p>2</p>"
         "</div>\n  </body>\n</html>\n"},
    };
    // In "default lays out again", c and d are three levels below t and get six spaces at two per
    // level, and b's end tag gets four. t and a themselves stay unbroken because they are
    // preserved.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(apply_string(sheet(r.body, "3.0"), r.source), r.expected);
    }
}

// The html method writes a boolean attribute whose value is its own name
// (in any case) minimized, on the elements HTML gives it to; other values,
// other attributes and other elements are written in full.
TEST(XsltOutput, HtmlBooleanAttributesAreMinimized) {
    // Each entry changes one condition: the value, its case, the element, a prefix, HTML5
    // attributes, or the xhtml method.
    const row rows[] = {
        {"checked", "<xsl:output method='html' indent='no'/><xsl:template match='/'><input type='checkbox' checked='checked'/>"
                    "</xsl:template>",
         "<d/>", "<input type=\"checkbox\" checked>"},
        {"any case", "<xsl:output method='html' indent='no'/><xsl:template match='/'><Input CHECKED='Checked'/></xsl:template>",
         "<d/>", "<Input CHECKED>"},
        {"several",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><select multiple='multiple' disabled='disabled'>"
         "<option selected='selected' value='selected'>a</option></select></xsl:template>",
         "<d/>", "<select multiple disabled><option selected value=\"selected\">a</option></select>"},
        {"another value", "<xsl:output method='html' indent='no'/><xsl:template match='/'><input checked='yes'/></xsl:template>",
         "<d/>", "<input checked=\"yes\">"},
        {"an element without that attribute",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><div checked='checked'/></xsl:template>", "<d/>",
         "<div checked=\"checked\"></div>"},
        {"a prefixed element is no HTML element",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><h:input checked='checked' xmlns:h='urn:h'/>"
         "</xsl:template>",
         "<d/>", "<h:input xmlns:h=\"urn:h\" checked=\"checked\"></h:input>"},
        {"HTML5 attributes",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><p><video controls='controls'/>"
         "<script async='async' defer='defer'/><div hidden='HIDDEN'/></p></xsl:template>",
         "<d/>", "<p><video controls></video><script async defer></script><div hidden></div></p>"},
        {"the xhtml method writes them in full",
         "<xsl:output method='xhtml' omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<input checked='checked'/></xsl:template>",
         "<d/>", "<input checked=\"checked\" />"},
    };
    // In "several", value='selected' stays in full: the value matches its name, but value is not a
    // boolean attribute of option.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// The DOCTYPE goes just before the first element: comments and processing
// instructions made before it stay before it, in every method that writes
// one.
TEST(XsltOutput, DoctypeGoesBeforeTheFirstElement) {
    // In the second entry the comment holding "<doc/>" stays before the DOCTYPE, which lands just
    // before the real doc element, and the comment after doc stays after it.
    const row rows[] = {
        {"comment and processing instruction first",
         "<xsl:output doctype-system='x.dtd'/><xsl:template match='/'><xsl:comment>c</xsl:comment>"
         "<xsl:processing-instruction name='p'>d</xsl:processing-instruction><doc/></xsl:template>",
         "<d/>", "<?xml version=\"1.0\"?>\n<!--c--><?p d?><!DOCTYPE doc SYSTEM \"x.dtd\">\n<doc/>"},
        {"a comment holding markup",
         "<xsl:output doctype-system='x.dtd' omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<xsl:comment>&lt;doc/&gt;</xsl:comment><doc/><xsl:comment>after</xsl:comment></xsl:template>",
         "<d/>", "<!--<doc/>--><!DOCTYPE doc SYSTEM \"x.dtd\">\n<doc/><!--after-->"},
        {"HTML",
         "<xsl:output method='html' indent='no' doctype-public='-//W3C//DTD HTML 4.01//EN'/><xsl:template match='/'>"
         "<xsl:comment>c</xsl:comment><html/></xsl:template>",
         "<d/>", "<!--c--><!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html></html>"},
        {"HTML5",
         "<xsl:output method='html' indent='no' version='5'/><xsl:template match='/'>"
         "<xsl:processing-instruction name='p'>d</xsl:processing-instruction><html/></xsl:template>",
         "<d/>", "<?p d><!DOCTYPE html>\n<html></html>"},
        {"indented",
         "<xsl:output doctype-system='x.dtd' indent='yes' omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<xsl:comment>c</xsl:comment><doc><a/></doc></xsl:template>",
         "<d/>", "<!--c-->\n<!DOCTYPE doc SYSTEM \"x.dtd\">\n<doc>\n  <a/>\n</doc>\n"},
    };
    // In the indented entry a line break separates the comment from the DOCTYPE. The HTML5
    // processing instruction closes with > alone.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// escape-uri-attributes: the URI attributes of HTML elements (by element,
// names in any case for the html method, in the XHTML namespace for xhtml)
// get the characters outside printable ASCII %-escaped as UTF-8; a value
// Unicode normalization could change is refused, not escaped unnormalized.
TEST(XsltOutput, UriAttributesAreEscapedByElement) {
    // In the first entry a space stays a space in action, the tab becomes %09, and each UTF-8 byte
    // becomes one %XX. alt, and src on the non-HTML element x, are left unescaped.
    const row rows[] = {
        {"HTML 4 URI attributes",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><p><form action='a b\xC3\xA9'/><q cite='\xC3\xA9'/>"
         "<img src='a&#9;b' longdesc='\xC3\xA9' alt='\xC3\xA9'/><A HREF='\xC3\xA9'/><x src='\xC3\xA9'/></p></xsl:template>",
         "<d/>",
         "<p><form action=\"a b%C3%A9\"></form><q cite=\"%C3%A9\"></q><img src=\"a%09b\" longdesc=\"%C3%A9\" "
         "alt=\"\xC3\xA9\"><A HREF=\"%C3%A9\"></A><x src=\"\xC3\xA9\"></x></p>"},
        {"characters of other scripts",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><a href='\xD0\xB6\xE6\x97\xA5'/></xsl:template>",
         "<d/>", "<a href=\"%D0%B6%E6%97%A5\"></a>"},
        {"a combining accent is refused",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><a href='e&#x301;'/></xsl:template>", "<d/>",
         "ERROR: SESU0011: escape-uri-attributes: the value of href=\"e\xCC\x81\" may change under Unicode "
         "normalization (NFC), which this library does not apply"},
        {"a singleton NFC replaces is refused",
         "<xsl:output method='html' indent='no'/><xsl:template match='/'><img src='&#x212B;'/></xsl:template>", "<d/>",
         "ERROR: SESU0011: escape-uri-attributes: the value of src=\"\xE2\x84\xAB\" may change under Unicode "
         "normalization (NFC), which this library does not apply"},
        {"not escaped, not refused when escape-uri-attributes is no",
         "<xsl:output method='html' indent='no' escape-uri-attributes='no'/><xsl:template match='/'><a href='e&#x301;'/>"
         "</xsl:template>",
         "<d/>", "<a href=\"e\xCC\x81\"></a>"},
        {"xhtml: elements of the XHTML namespace, names as written",
         "<xsl:output method='xhtml' omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<html xmlns='http://www.w3.org/1999/xhtml'><a href='\xC3\xA9'/><A HREF='\xC3\xA9'/></html>"
         "<a href='\xC3\xA9'/></xsl:template>",
         "<d/>",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><a href=\"%C3%A9\"></a><A HREF=\"\xC3\xA9\"></A></html>"
         "<a href=\"\xC3\xA9\"></a>"},
    };
    // The refused entries hold characters that normalization could rewrite. Their messages quote
    // the attribute value unescaped, as written.
    check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Without method=, the first element decides: html in no namespace (any
// case) gives html, html in the XHTML namespace xhtml (from version 2.0
// on), anything else, or text before it, xml. HTML5 output of XHTML
// elements with a prefix is refused: their prefix would be dropped.
TEST(XsltOutput, DefaultMethodAndHtml5Prefixes) {
    // The version is set per row because html in the XHTML namespace selects xhtml only from 2.0
    // on.
    struct {
        const char* name;
        const char* version;
        const char* body;
        const char* expected;
    } rows[] = {
        {"HTML in any case", "1.0", "<xsl:template match='/'><HTML><br/></HTML></xsl:template>",
         "<HTML><br></HTML>\n"},
        {"text before it", "1.0", "<xsl:template match='/'>x<html><br/></html></xsl:template>",
         "<?xml version=\"1.0\"?>\nx<html><br/></html>"},
        {"white space before it", "1.0", "<xsl:template match='/'><xsl:text> </xsl:text><html><br/></html>"
                                         "</xsl:template>",
         " <html><br></html>\n"},
        {"html of the XHTML namespace from version 2.0", "2.0",
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><head/><br/></html></xsl:template>",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=UTF-8\" /></head><br /></html>"},
        {"html of the XHTML namespace in version 1.0", "1.0",
         "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><br/></html></xsl:template>",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><br/></html>"},
        {"a prefixed XHTML element in HTML5 xhtml output", "3.0",
         "<xsl:output method='xhtml' html-version='5'/><xsl:template match='/'>"
         "<h:html xmlns:h='http://www.w3.org/1999/xhtml'><h:p/></h:html></xsl:template>",
         "ERROR: SESU0013: output of HTML version 5 writes XHTML elements without a prefix, which this library does "
         "not do (element h:html)"},
        {"a prefixed XHTML element in HTML5 html output", "3.0",
         "<xsl:output method='html' version='5'/><xsl:template match='/'><html><h:p "
         "xmlns:h='http://www.w3.org/1999/xhtml'/></html></xsl:template>",
         "ERROR: SESU0013: output of HTML version 5 writes XHTML elements without a prefix, which this library does "
         "not do (element h:p)"},
        {"a prefixed XHTML element in XHTML 1.0 output", "3.0",
         "<xsl:output method='xhtml' omit-xml-declaration='yes'/><xsl:template match='/'>"
         "<h:html xmlns:h='http://www.w3.org/1999/xhtml'><h:p/></h:html></xsl:template>",
         "<h:html xmlns:h=\"http://www.w3.org/1999/xhtml\"><h:p></h:p></h:html>"},
    };
    // Each row uses its own version with the source <d/>. The html results end with a newline and
    // the xml ones do not.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(apply_string(sheet(row.body, row.version), "<d/>"), row.expected);
    }
}
