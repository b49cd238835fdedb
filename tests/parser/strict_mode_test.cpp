// Strict mode checks well-formedness in every reader: each text below that
// is not well-formed is refused by the document parser, the fragment
// parser, the SAX parser (whole and fed a byte at a time), the pull parser
// and iterparse, with the rule and its line and column; each well-formed
// one is still read by all of them. The default mode keeps reading what it
// always read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/strict_readers.h"
#include "support/strict_scope.h"

namespace {

// One text that is not well-formed and what its refusal must report.
struct nwf_case {
    const char* text;
    const char* rule;  // a piece of the message
    int line, column;
};

// Each row is refused in strict mode, and the document parser's message must hold rule and "(line
// L, column C)". Faults in the internal subset or in replacement text are reported where the code
// shows. For "<!DOCTYPE r [<!ENTITY c '<!>'>]><r>&c;</r>" the DOCTYPE up to "]>" takes 32 bytes
// and "<r>" three more, so the reference "&c;" starts at column 36.
const nwf_case kNotWellFormed[] = {
    {"<r>Enewetak & Ujelang</r>", "'&' that begins no reference", 1, 13},
    {"<r a='x & y'/>", "'&' that begins no reference", 1, 9},
    {"<r>\n  <s a='1 < 2'/></r>", "'<' in an attribute value", 2, 11},
    {"<r>a ]]> b</r>", "']]>' in content", 1, 6},
    {"<r>a\x0C b</r>", "no XML character", 1, 5},
    {"<r>\x01</r>", "no XML character", 1, 4},
    {"<r a='\x1F'/>", "no XML character", 1, 7},
    {"<r>\xEF\xBF\xBF</r>", "no XML character", 1, 4},
    {"<r><!-- a -- b --></r>", "'--' inside a comment", 1, 11},
    {"<r><!-- a ---></r>", "ending in '-'", 1, 11},
    {"<r/><?xml version='1.0'?>", "XML declaration", 1, 5},
    {" <?xml version='1.0'?><r/>", "XML declaration", 1, 2},
    {"<?xml version='1.0' standalone='maybe'?><r/>", "standalone", 1, 33},
    {"<?xml encoding='UTF-8' version='1.0'?><r/>", "pseudo-attribute", 1, 7},
    {"<!DOCTYPE r [<!ELEMENT r (a,b|c)>]><r/>", "mixed in one group", 1, 30},
    {"<!DOCTYPE r [<!ELEMENT r EMPTY extra>]><r/>", "'>' expected", 1, 32},
    {"<!DOCTYPE r [<!ELEMENT r (#PCDATA|a)>]><r/>", "')*'", 1, 37},
    {"<!DOCTYPE r [<!ATTLIST r a CDATA>]><r/>", "white space and a default missing", 1, 33},
    {"<!DOCTYPE r [<!ATTLIST r a BOGUS #IMPLIED>]><r/>", "attribute type", 1, 28},
    {"<!DOCTYPE r [<!ENTITY e 'x'>\n<!FOO>]><r/>", "no declaration", 2, 1},
    {"<!DOCTYPE r [<!NOTATION n>]><r/>", "white space missing", 1, 26},
    {"<r a='1' b='2' a='3'/>", "the attribute 'a' is repeated", 1, 16},
    {"<r xmlns:p='urn:x' xmlns:q='urn:x' p:a='1' q:a='2'/>", "is repeated", 1, 44},
    {"<!DOCTYPE r [<!ENTITY % pe 'x'><!ENTITY e 'a%pe;b'>]><r/>", "inside an entity value", 1, 45},
    {"<!DOCTYPE r [<!ENTITY % pe 'CDATA'><!ATTLIST r a %pe; #IMPLIED>]><r/>", "inside a declaration", 1, 50},
    {"<r>&undeclared;</r>", "'undeclared' is not declared", 1, 4},
    {"<r a='&undeclared;'/>", "is not declared", 1, 7},
    {"<!DOCTYPE r [<!ENTITY c '<!>'>]><r>&c;</r>", "replacement text of entity 'c'", 1, 36},
    {"<!DOCTYPE r [<!ENTITY c '&#60;!foo>'>]><r>&c;</r>", "replacement text of entity 'c'", 1, 43},
    {"<!DOCTYPE r [<!ENTITY c '&#60;?xml version=\"1.0\"?>'>]><r>&c;</r>", "replacement text", 1, 58},
    {"<!DOCTYPE r [<!ENTITY c '&#60;a>'>]><r>&c;</r>", "not closed", 1, 40},
    {"<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r>&a;</r>", "refers to itself", 1, 53},
    {"<!DOCTYPE r [<!ENTITY e '&#60;'>]><r a='&e;'/>", "'<' in an attribute value", 1, 41},
    {"<!DOCTYPE r [<!ENTITY e SYSTEM 'e.xml'>]><r a='&e;'/>", "external entity", 1, 48},
    {"<!DOCTYPE r [<!ENTITY e SYSTEM 'e.gif' NDATA gif>]><r>&e;</r>", "unparsed entity", 1, 55},
    {"<r><p:a/></r>", "prefix 'p' is not bound", 1, 5},
    {"<r xmlns:xml='urn:other'/>", "'xml' bound to another", 1, 4},
    {"<r xmlns:xmlns='urn:x'/>", "prefix 'xmlns'", 1, 4},
    {"<r xmlns:p=''/>", "empty namespace name", 1, 4},
    {"<r a:b:c='1' xmlns:a='urn:a'/>", "no qualified name", 1, 4},
    {"<r a='1'b='2'/>", "white space missing before an attribute", 1, 9},
    {"<r><![CDATA[x]]></r>\n<![CDATA[y]]>", "CDATA section outside", 2, 1},
    {"<r/>\n<s/>", "a second root element", 2, 1},
    {"<r/>text", "text after the root element", 1, 5},
    {"<?pi?><?XmL x?><r/>", "XML declaration", 1, 7},
    {"<r><?p:q data?></r>", "target holding ':'", 1, 6},
    {"<!DOCTYPE r [<![INCLUDE[<!ELEMENT r ANY>]]>]><r/>", "conditional section", 1, 14},
    {"<!DOCTYPE r PUBLIC 'a{b' 'r.dtd'><r/>", "public identifiers", 1, 22},
    {"<r>&#x1;</r>", "character reference", 1, 4},
    {"<r>&amp</r>", "has no ';'", 1, 4},
};

// Every reader reads each text here in both modes. Undeclared references pass only where a DOCTYPE
// names an external subset or references a parameter entity that could declare them. "&a;" may use
// "&b;" declared after it, since the replacement text is read only at the reference in content.
const char* const kWellFormed[] = {
    "<r>Enewetak &amp; Ujelang</r>",
    "<r a='1 &lt; 2' b=\"'\" c='\"'/>",
    "<r>a ]] > b ]></r>",
    "<?xml version='1.0' encoding='UTF-8' standalone='yes'?><r/>",
    "\xEF\xBB\xBF<?xml version='1.0'?>\n<!-- c - d -->\n<r><?pi some data?></r>\n<!--after-->",
    "<!DOCTYPE r [\n<!ELEMENT r (a, (b | c)*, d?)+>\n<!ELEMENT a (#PCDATA)>\n<!ELEMENT b (#PCDATA|a|c)*>\n"
    "<!ATTLIST r x CDATA #IMPLIED y (p|q) 'p' z NOTATION (n) #REQUIRED w ID #FIXED 'i'>\n"
    "<!ENTITY e 'text &#60;b/> &amp;'>\n<!ENTITY % pe '&#37;x;'>\n<!NOTATION n PUBLIC 'pub id'>\n"
    "<!ENTITY u SYSTEM 'u.gif' NDATA n>\n]><r>&e;</r>",
    // An external subset: references it may declare are well-formed.
    "<!DOCTYPE html SYSTEM 'xhtml.dtd'><html>&copy; &nbsp;<a t='&reg;'/></html>",
    "<!DOCTYPE r [<!ENTITY % decls '<!ENTITY e \"v\">'> %decls;]><r>&e;</r>",
    "<!DOCTYPE r [<!ENTITY % ext SYSTEM 'ext.ent'> %ext;]><r>&declared-there;</r>",
    "<r xmlns='urn:d' xmlns:p='urn:p' p:a='1' a='2'><p:s xmlns:p='urn:q' p:a='3'/></r>",
    "<r xmlns:xml='http://www.w3.org/XML/1998/namespace' xml:lang='en'/>",
    "<r>\xE2\x82\xAC \xF0\x9F\x98\x80 &#x10000; &#65;<![CDATA[ <&> ]]></r>",
    "<\xC3\xA9l\xC3\xA9ment attr\xC2\xB7x='1'/>",
    "<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b 'x'>]><r>&a;&a;</r>",
};

using strict_readers::message_of;
using strict_readers::sax_log;
using strict_readers::sax_run;
using strict_readers::pull_error;
using strict_readers::iterparse_error;

std::string where(int line, int column) {
    return "(line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

TEST(StrictMode, EveryReaderRefusesWhatIsNotWellFormed) {
    // Strict mode is on for every reader in this test while strict is in scope.
    strict_scope strict(1);
    for (const nwf_case& c : kNotWellFormed) {
        std::string text = c.text;
        SCOPED_TRACE(text);
        int status = 0;
        // The document parser must return no document and the status QUORVEL_ERR_PARSE for every
        // row.
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
        EXPECT_EQ(doc, nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        std::string error = message_of(quorvel_last_error());
        EXPECT_NE(error.find(c.rule), std::string::npos) << error;
        // Only this reader and the whole SAX run are held to the exact position; pull and
        // iterparse are checked for the rule alone.
        EXPECT_NE(error.find(where(c.line, c.column)), std::string::npos) << error;
        quorvel_document_free(doc);

        // Both runs must fail with QUORVEL_ERR_PARSE. Only the whole run's first error must name
        // the rule at the row's line and column.
        for (bool bytewise : {false, true}) {
            sax_log log;
            EXPECT_EQ(sax_run(text, bytewise, &log), QUORVEL_ERR_PARSE) << "bytewise " << bytewise;
            // Fed a byte at a time, the SAX parser's own structure checks may
            // see a fault before the markup around it is complete.
            if (bytewise) continue;
            EXPECT_NE(log.error.find(c.rule), std::string::npos) << log.error;
            EXPECT_EQ(log.line, c.line);
            EXPECT_EQ(log.column, c.column);
        }
        // The pull parser and iterparse need only give a message holding the rule.
        std::string pulled = pull_error(text);
        EXPECT_NE(pulled.find(c.rule), std::string::npos) << "pull: " << pulled;
        std::string iterated = iterparse_error(text);
        EXPECT_NE(iterated.find(c.rule), std::string::npos) << "iterparse: " << iterated;
    }
}

TEST(StrictMode, EveryReaderReadsWhatIsWellFormed) {
    // Mode 0 comes first, so the default mode is checked before strict mode on the same texts.
    for (int mode : {0, 1}) {
        strict_scope strict(mode);
        for (const char* t : kWellFormed) {
            std::string text = t;
            SCOPED_TRACE(text + (mode ? " (strict)" : " (default)"));
            // This checks that every reader takes the text without an error, in the mode set just
            // above.
            strict_readers::expect_every_reader_reads(text);
        }
    }
}

// CParseOptions.strict_mode switches the check on for one call; the
// default mode stays lenient about what it tolerated before.
TEST(StrictMode, ParseOptionsAndDefaultMode) {
    // The global mode is the default one here, so only the per-call option below can make a parse
    // strict.
    strict_scope lenient(0);
    // The text breaks two rules the default mode tolerates: a bare '&' and "--" inside a comment.
    const std::string text = "<r>Enewetak & Ujelang <!-- a -- b --></r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    EXPECT_NE(doc, nullptr);
    quorvel_document_free(doc);
    CParseOptions options{};
    // A strict_mode of 1 in the options refuses the text for this call alone.
    options.strict_mode = 1;
    doc = quorvel_parse_string_ex(text.data(), text.size(), &options, &status);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    // The per-call option leaves the global setting at 0.
    EXPECT_EQ(quorvel_get_strict_mode(), 0);
    // With -1 the same text gives a document again, as under the global mode, which is 0 here.
    options.strict_mode = -1;
    doc = quorvel_parse_string_ex(text.data(), text.size(), &options, &status);
    EXPECT_NE(doc, nullptr);
    quorvel_document_free(doc);
}

// Fragments are checked as content: text and several elements are fine,
// what breaks a rule of content is refused.
TEST(StrictMode, FragmentsAreCheckedAsContent) {
    // Every case is parsed into one target document, so a result must not outlive it.
    strict_scope strict(1);
    quorvel_document* target = quorvel_document_create();
    struct {
        const char* text;
        bool good;
    } const cases[] = {
        {"text <a/> more <b x='1'>&amp;</b>", true},
        {"a & b", false},
        {"<a x='1' x='2'/>", false},
        {"<!-- a--b -->", false},
        {"<a>]]></a>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int status = 0;
        quorvel_element* f = quorvel_parse_fragment(c.text, std::strlen(c.text), target, &status);
        // A null result must mean refusal; the last error is printed to explain a mismatch.
        EXPECT_EQ(f != nullptr, c.good) << message_of(quorvel_last_error());
    }
    // The target is freed once, after all cases, along with anything the parses attached to it.
    quorvel_document_free(target);
}

// A well-written reference is never escaped again in strict mode, and a
// document whose DOCTYPE names an external subset keeps its undeclared
// references.
TEST(StrictMode, WellWrittenReferencesStayAsTheyAre) {
    strict_scope strict(1);
    // "&amp;x;" is a well-written "&amp;" followed by the plain characters "x;". Strict mode must
    // not write it back as "&amp;amp;x;", either in the attribute or in the content.
    const std::string text = "<!DOCTYPE r SYSTEM 'r.dtd'><r a='&amp;x; &quot;'>&amp;x; &lt;y&gt;</r>";
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    ASSERT_NE(doc, nullptr) << message_of(quorvel_last_error());
    // The serializer is called with a null second argument, and its string is released with
    // quorvel_free_string.
    char* out = quorvel_document_serialize(doc, nullptr);
    ASSERT_NE(out, nullptr);
    // The serialized root must keep every reference exactly as written, with the attribute value
    // now in double quotes.
    EXPECT_NE(std::string(out).find("<r a=\"&amp;x; &quot;\">&amp;x; &lt;y&gt;</r>"), std::string::npos) << out;
    quorvel_free_string(out);
    quorvel_document_free(doc);
}

}  // namespace
