// Output whose meaning must survive the transform: character maps reach
// only text and attribute values, namespace nodes keep their bindings,
// sorts order texts by case and points in time by instant, and template
// text split by a comment is one text.
#include <gtest/gtest.h>

#include <string>

#include "xslt_run_support.h"

namespace {

using xslt_run_test::apply_string;
using xslt_run_test::sheet;

// One case of a table: the name shown by SCOPED_TRACE when it fails, the XSLT version handed to
// sheet, the stylesheet body, and the exact text the run must write.
struct text_row {
    const char* name;
    const char* version;
    const char* body;
    const char* expected;
};

// Runs each row's body, wrapped by sheet at the row's version, against the given source and
// compares the whole output exactly. Trailing newlines are not trimmed here, so each expected text
// must match the serializer's ending byte for byte.
void check_texts(const text_row* rows, size_t n, const char* source = "<doc/>") {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(apply_string(sheet(rows[i].body, rows[i].version), source), rows[i].expected);
    }
}

// A map named 'm' that turns 'a' into 'A' and the private-use character &#xE000; into the markup
// "<br/>". The string is written as &lt;br/> because a literal '<' cannot stand in an attribute
// value. Both character-map tests prepend this to every row's body.
const char kMaps[] =
    "<xsl:character-map name='m'><xsl:output-character character='a' string='A'/>"
    "<xsl:output-character character='&#xE000;' string='&lt;br/>'/></xsl:character-map>";

// The rows show where the map reaches. 'a' becomes 'A' in text and attribute values, but not in
// namespace URIs such as urn:abc and urn:aa, element names, prefixes, comments, processing
// instructions or a DOCTYPE system identifier. In the markup row the namespace URI keeps &#xE000;
// as a character reference, while the attribute and the text receive the raw "<br/>".
TEST(OutputMeaning, CharacterMapsLeaveNamespaceDeclarationsAndMarkupAlone) {
    const text_row rows[] = {
        {"xml method, default and prefixed declarations", "3.0",
         "<xsl:output omit-xml-declaration='yes' use-character-maps='m'/>"
         "<xsl:template match='/'><out xmlns='urn:abc' xmlns:p='urn:aa' p:at='a'>a<p:in>ba</p:in></out></xsl:template>",
         "<out xmlns:p=\"urn:aa\" xmlns=\"urn:abc\" p:at=\"A\">A<p:in>bA</p:in></out>"},
        {"a map that writes markup", "2.0",
         "<xsl:output omit-xml-declaration='yes' use-character-maps='m'/>"
         "<xsl:template match='/'><out xmlns:u='urn:&#xE000;' at='&#xE000;'>&#xE000;</out></xsl:template>",
         "<out xmlns:u=\"urn:&#57344;\" at=\"<br/>\"><br/></out>"},
        {"declarations made by xsl:element and xsl:namespace", "3.0",
         "<xsl:output omit-xml-declaration='yes' use-character-maps='m'/>"
         "<xsl:template match='/'><xsl:element name='q:e' namespace='urn:a'><xsl:namespace name='z'>urn:za</xsl:namespace>"
         "a</xsl:element></xsl:template>",
         "<q:e xmlns:q=\"urn:a\" xmlns:z=\"urn:za\">A</q:e>"},
        {"comments and processing instructions are not mapped", "3.0",
         "<xsl:output omit-xml-declaration='yes' use-character-maps='m'/>"
         "<xsl:template match='/'><out><xsl:comment>a'a</xsl:comment><xsl:processing-instruction name='pa'>a \"a</xsl:processing-instruction>"
         "a</out></xsl:template>",
         "<out><!--a'a--><?pa a \"a?>A</out>"},
        {"html method", "3.0",
         "<xsl:output method='html' indent='no' use-character-maps='m'/>"
         "<xsl:template match='/'><html xmlns:v='urn:va'><body title='a'><xsl:comment>a</xsl:comment>a</body></html></xsl:template>",
         "<html xmlns:v=\"urn:va\"><body title=\"A\"><!--a-->A</body></html>"},
        {"a DOCTYPE's identifiers are not mapped", "2.0",
         "<xsl:output omit-xml-declaration='yes' use-character-maps='m' doctype-system='a.dtd'/>"
         "<xsl:template match='/'><out>a</out></xsl:template>",
         "<!DOCTYPE out SYSTEM \"a.dtd\">\n<out>A</out>"},
    };
    // The private-use character reaches the output as its reference or as
    // itself: compare both forms.
    for (const text_row& r : rows) {
        SCOPED_TRACE(r.name);
        // The map and the row's own xsl:output go into one stylesheet, so use-character-maps='m'
        // names a map defined in the same sheet.
        std::string got = apply_string(sheet(std::string(kMaps) + r.body, r.version), "<doc/>");
        std::string expected = r.expected;
        std::string as_char = expected;
        // Builds the second accepted form: every "&#57344;" (8 bytes, the decimal reference of
        // U+E000) is replaced by its three UTF-8 bytes. The loop rescans from the start after each
        // replacement, which ends because each replacement removes one occurrence.
        for (size_t at; (at = as_char.find("&#57344;")) != std::string::npos;) as_char.replace(at, 8, "\xEE\x80\x80");
        while (!got.empty() && got.back() == '\n') got.pop_back();
        // got has had trailing newlines removed just above, so a serializer that ends the document
        // with a newline still matches.
        EXPECT_TRUE(got == expected || got == as_char) << got;
    }
}

// The result-document has no href, so its content is the principal result. The map is picked up
// either through its own use-character-maps or through the named output format 'f'. The same rule
// holds: namespace URIs stay unmapped, while text and attribute values are mapped.
TEST(OutputMeaning, CharacterMapsOfResultDocumentsLeaveDeclarationsAlone) {
    // The principal result written through xsl:result-document's own format.
    const text_row rows[] = {
        {"result-document with use-character-maps", "3.0",
         "<xsl:output omit-xml-declaration='yes'/>"
         "<xsl:template match='/'><xsl:result-document use-character-maps='m'>"
         "<out xmlns='urn:abc' xmlns:p='urn:pa' p:t='a'>a</out></xsl:result-document></xsl:template>",
         "<out xmlns:p=\"urn:pa\" xmlns=\"urn:abc\" p:t=\"A\">A</out>"},
        {"result-document with a format", "3.0",
         "<xsl:output name='f' omit-xml-declaration='yes' use-character-maps='m'/>"
         "<xsl:template match='/'><xsl:result-document format='f'>"
         "<out xmlns:p='urn:pa'>a</out></xsl:result-document></xsl:template>",
         "<out xmlns:p=\"urn:pa\">A</out>"},
    };
    for (const text_row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string got = apply_string(sheet(std::string(kMaps) + r.body, r.version), "<doc/>");
        while (!got.empty() && got.back() == '\n') got.pop_back();
        // These rows hold no private-use character, so only the exact form is compared, after
        // trimming trailing newlines.
        EXPECT_EQ(got, r.expected);
    }
}

// An attribute asks for prefix p in urn:y while p is already bound to urn:x in scope. The output
// then keeps the existing binding and gives the attribute a generated prefix, ns_1, whether the
// binding came from a literal element, from xsl:namespace, from a parent or from a copied source
// element. Only when no binding for p is in scope is the requested prefix used.
TEST(OutputMeaning, ConflictingAttributeTakesAnotherPrefix) {
    const text_row rows[] = {
        {"literal element keeps its unused binding", "2.0",
         "<xsl:template match='/'><out xmlns:p='urn:x' t='p:val'><xsl:attribute name='p:a' namespace='urn:y'>v</xsl:attribute></out></xsl:template>",
         "<out xmlns:p=\"urn:x\" xmlns:ns_1=\"urn:y\" t=\"p:val\" ns_1:a=\"v\"/>"},
        {"xsl:element with an xsl:namespace node", "3.0",
         "<xsl:template match='/'><xsl:element name='e'><xsl:namespace name='p'>urn:x</xsl:namespace>"
         "<xsl:attribute name='p:a' namespace='urn:y'>v</xsl:attribute></xsl:element></xsl:template>",
         "<e xmlns:p=\"urn:x\" xmlns:ns_1=\"urn:y\" ns_1:a=\"v\"/>"},
        {"binding inherited from the parent", "1.0",
         "<xsl:template match='/'><o xmlns:p='urn:x'><in><xsl:attribute name='p:a' namespace='urn:y'>v</xsl:attribute></in></o></xsl:template>",
         "<o xmlns:p=\"urn:x\"><in xmlns:ns_1=\"urn:y\" ns_1:a=\"v\"/></o>"},
        {"xsl:copy of an element with the binding", "2.0",
         "<xsl:template match='/*'><xsl:copy><xsl:attribute name='p:a' namespace='urn:y'>v</xsl:attribute></xsl:copy></xsl:template>",
         "<doc xmlns:p=\"urn:x\" xmlns:ns_1=\"urn:y\" ns_1:a=\"v\"/>"},
        {"no binding in scope: the prefix is used", "2.0",
         "<xsl:template match='/'><o><xsl:attribute name='p:a' namespace='urn:y'>v</xsl:attribute></o></xsl:template>",
         "<o xmlns:p=\"urn:y\" p:a=\"v\"/>"},
    };
    for (const text_row& r : rows) {
        SCOPED_TRACE(r.name);
        // The source binds p to urn:x on its root, which is where the xsl:copy row gets the
        // binding it must keep.
        std::string got = xslt_run_test::run(sheet(r.body, r.version), "<doc xmlns:p='urn:x'/>");
        EXPECT_EQ(got, r.expected);
    }
}

// The source holds duplicates (ab, cd) and every case mix, so ties and reversals are visible.
// Texts are first ordered ignoring case (ab before cd before dc), and case-order decides only
// within such a group. The descending lower-first row is the exact reverse of the lower-first row,
// which holds only if the order is total.
TEST(OutputMeaning, CaseOrderIsATotalOrder) {
    const char* source = "<d><k>AB</k><k>Cd</k><k>CD</k><k>Dc</k><k>ab</k><k>ab</k><k>Ab</k><k>cd</k><k>dc</k><k>cd</k></d>";
    // In the group row group-by='.' merges the two ab and the two cd, leaving 8 keys. In the
    // perform-sort row the strings are adjacent atomic values in text output, hence the spaces
    // between them.
    const text_row rows[] = {
        {"lower-first", "1.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='d/k'>"
         "<xsl:sort case-order='lower-first'/><xsl:value-of select='.'/>,</xsl:for-each></xsl:template>",
         "ab,ab,Ab,AB,cd,cd,Cd,CD,dc,Dc,"},
        {"upper-first", "2.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='d/k'>"
         "<xsl:sort case-order='upper-first'/><xsl:value-of select='.'/>,</xsl:for-each></xsl:template>",
         "AB,Ab,ab,ab,CD,Cd,cd,cd,Dc,dc,"},
        {"descending lower-first by an attribute value template", "3.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:apply-templates select='d/k'>"
         "<xsl:sort case-order='{\"lower-first\"}' order='descending'/></xsl:apply-templates></xsl:template>"
         "<xsl:template match='k'><xsl:value-of select='.'/>,</xsl:template>",
         "Dc,dc,CD,Cd,cd,cd,AB,Ab,ab,ab,"},
        {"groups sorted with case-order", "2.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each-group select='d/k' group-by='.'>"
         "<xsl:sort select='current-grouping-key()' case-order='lower-first'/><xsl:value-of select='.'/>,</xsl:for-each-group></xsl:template>",
         "ab,Ab,AB,cd,Cd,CD,dc,Dc,"},
        {"perform-sort", "3.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:perform-sort select='d/k/string()'>"
         "<xsl:sort select='.' case-order='upper-first'/></xsl:perform-sort></xsl:template>",
         "AB Ab ab ab CD Cd cd cd Dc dc"},
        {"without case-order: code point order", "2.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='d/k'>"
         "<xsl:sort/><xsl:value-of select='.'/>,</xsl:for-each></xsl:template>",
         "AB,Ab,CD,Cd,Dc,ab,ab,cd,cd,dc,"},
    };
    // The number of rows, computed from the array so rows can be added without touching the call.
    check_texts(rows, sizeof rows / sizeof rows[0], source);
}

// Case order holds for letters of every script: a text folds by the
// lower-case partners of its letters, and only texts equal but for case
// are ordered by it.
TEST(OutputMeaning, CaseOrderHoldsBeyondAscii) {
    // Accented, Greek and Cyrillic texts with their case variants, plus a plain ASCII "emile".
    const char* source = "<d><k>\xC3\x89mile</k><k>\xC3\xA9mile</k><k>\xC3\xA9mila</k><k>\xCE\x91\xCE\xB2</k>"
                         "<k>\xCE\xB1\xCE\xB2</k><k>\xCE\xB1\xCE\x92</k><k>emile</k><k>\xD0\x96</k><k>\xD0\xB6</k></d>";
    // In both rows the ASCII text and the "...mila" text keep their places. Only the pairs equal
    // but for case swap between lower-first and upper-first.
    const text_row rows[] = {
        {"lower-first", "2.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='d/k'>"
         "<xsl:sort case-order='lower-first'/><xsl:value-of select='.'/>,</xsl:for-each></xsl:template>",
         "emile,\xC3\xA9mila,\xC3\xA9mile,\xC3\x89mile,\xCE\xB1\xCE\xB2,\xCE\xB1\xCE\x92,\xCE\x91\xCE\xB2,"
         "\xD0\xB6,\xD0\x96,"},
        {"upper-first", "1.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='d/k'>"
         "<xsl:sort case-order='upper-first'/><xsl:value-of select='.'/>,</xsl:for-each></xsl:template>",
         "emile,\xC3\xA9mila,\xC3\x89mile,\xC3\xA9mile,\xCE\x91\xCE\xB2,\xCE\xB1\xCE\x92,\xCE\xB1\xCE\xB2,"
         "\xD0\x96,\xD0\xB6,"},
    };
    check_texts(rows, sizeof rows / sizeof rows[0], source);
}

// Each value sorts by the instant it denotes, not by its text. 2000-01-01+04:00 begins at
// 1999-12-31T20:00Z and +03:00 at 21:00Z, both before Z at 00:00Z. Likewise 01:00+05:00 is 20:00Z
// and 21:00-02:00 is 23:00Z, so descending gives -02:00, then Z, then +05:00. For times,
// 10:00+02:00 is 08:00Z, earlier than 09:30Z.
TEST(OutputMeaning, PointsInTimeSortByInstant) {
    const text_row rows[] = {
        {"dates in zones", "2.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='(\"2000-01-01+03:00\", \"2000-01-01+04:00\", \"2000-01-01Z\")'>"
         "<xsl:sort select='xs:date(.)'/><xsl:value-of select='.'/>,</xsl:for-each></xsl:template>",
         "2000-01-01+04:00,2000-01-01+03:00,2000-01-01Z,"},
        {"dateTimes across a day", "3.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each select='(\"2000-01-02T01:00:00+05:00\", \"2000-01-01T22:00:00Z\", \"2000-01-01T21:00:00-02:00\")'>"
         "<xsl:sort select='xs:dateTime(.)' order='descending'/><xsl:value-of select='.'/>,</xsl:for-each></xsl:template>",
         "2000-01-01T21:00:00-02:00,2000-01-01T22:00:00Z,2000-01-02T01:00:00+05:00,"},
        {"times", "3.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:perform-sort select='(xs:time(\"10:00:00+02:00\"), xs:time(\"09:30:00Z\"))'>"
         "<xsl:sort select='.'/></xsl:perform-sort></xsl:template>",
         "10:00:00+02:00 09:30:00Z"},
        {"groups by date key sorted", "2.0",
         "<xsl:output method='text'/><xsl:template match='/'><xsl:for-each-group select='(\"2000-01-01+03:00\", \"2000-01-01+04:00\")' group-by='.'>"
         "<xsl:sort select='xs:date(.)'/><xsl:value-of select='.'/>,</xsl:for-each-group></xsl:template>",
         "2000-01-01+04:00,2000-01-01+03:00,"},
    };
    for (const text_row& r : rows) {
        SCOPED_TRACE(r.name);
        // The third argument to sheet declares the xs prefix, which the xs:date, xs:dateTime and
        // xs:time constructors need.
        EXPECT_EQ(apply_string(sheet(r.body, r.version, " xmlns:xs='http://www.w3.org/2001/XMLSchema'"), "<doc/>"),
                  r.expected);
    }
}

// A comment or processing instruction in the stylesheet is dropped, and the text on both sides
// joins into one text before the whitespace-only test. "   " plus "h   " is therefore kept whole,
// while "  " plus "  " in the last row is all white space and is dropped. In the value-template
// row "{1 +" and " 1}" join into {1 + 1}, giving 2.
TEST(OutputMeaning, TemplateTextAroundACommentIsOneText) {
    const text_row rows[] = {
        {"comment", "1.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><e>   <!--c-->h   </e></xsl:template>",
         "<e>   h   </e>"},
        {"processing instruction", "2.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><e>h<?p x?>  </e></xsl:template>",
         "<e>h  </e>"},
        {"several, inside xsl:element", "3.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><xsl:element name='e'> <!--a--> <?p?>x<!--b--> </xsl:element></xsl:template>",
         "<e>  x </e>"},
        {"text value template across a comment", "3.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/' expand-text='yes'><e>{1 +<!--c--> 1}</e></xsl:template>",
         "<e>2</e>"},
        {"white space alone is still dropped", "2.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><e>  <!--c-->  <b/></e></xsl:template>",
         "<e><b/></e>"},
    };
    // Each source here is the default "<doc/>".
    check_texts(rows, sizeof rows / sizeof rows[0]);
}

// Adjacent atomic items built into a comment, processing instruction or namespace node are joined
// by one space, as in "a b" and "1 2 3". Adjacent text, such as "c" and the value-of 'd', joins
// with none, giving "1 2 cd". The attribute row expects "ab", with no separator between its two
// items.
TEST(OutputMeaning, SimpleContentOfCommentsAndProcessingInstructionsIsSpaced) {
    const text_row rows[] = {
        {"comment from content", "2.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><o><xsl:comment><xsl:sequence select=\"'a', 'b'\"/>"
         "</xsl:comment></o></xsl:template>",
         "<o><!--a b--></o>"},
        {"comment: runs of text stay one item", "3.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><o><xsl:comment><xsl:sequence select='1, 2'/>c"
         "<xsl:value-of select=\"'d'\"/></xsl:comment></o></xsl:template>",
         "<o><!--1 2 cd--></o>"},
        {"processing instruction from content", "3.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><o><xsl:processing-instruction name='p'>"
         "<xsl:sequence select='1 to 3'/></xsl:processing-instruction></o></xsl:template>",
         "<o><?p 1 2 3?></o>"},
        {"namespace from content", "3.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><o><xsl:namespace name='q'>"
         "<xsl:sequence select=\"'urn:a', 'b'\"/></xsl:namespace></o></xsl:template>",
         "<o xmlns:q=\"urn:a b\"/>"},
        {"comment from select", "2.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><o><xsl:comment select=\"'a', 'b'\"/></o></xsl:template>",
         "<o><!--a b--></o>"},
        {"attribute content keeps no separator", "2.0",
         "<xsl:output omit-xml-declaration='yes'/><xsl:template match='/'><o><xsl:attribute name='a'><xsl:sequence select=\"'a', 'b'\"/>"
         "</xsl:attribute></o></xsl:template>",
         "<o a=\"ab\"/>"},
    };
    check_texts(rows, sizeof rows / sizeof rows[0]);
}

// A terminating message writes its select value and then its content with nothing between them
// ("selcontent"). Items within select are still spaced ("a b"), and select='()' adds nothing.
TEST(OutputMeaning, MessageWithSelectAndContentSaysBoth) {
    const struct {
        const char* version;
        const char* body;
        const char* expected;
    } rows[] = {
        {"2.0", "<xsl:message terminate='yes' select=\"'sel'\">content</xsl:message>", "selcontent"},
        {"3.0", "<xsl:message terminate='yes' select=\"'a', 'b'\">c<xsl:value-of select='1 + 1'/></xsl:message>", "a bc2"},
        {"3.0", "<xsl:message terminate='yes' select='()'>only content</xsl:message>", "only content"},
        {"3.0", "<xsl:message terminate='yes' select=\"'only select'\"/>", "only select"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.body);
        // The message sits inside a literal result element, so part of the output has already been
        // built when the run stops.
        std::string got = xslt_run_test::run(sheet(std::string("<xsl:template match='/'><o>") + r.body + "</o></xsl:template>",
                                                   r.version),
                                             "<doc/>");
        EXPECT_EQ(got, std::string("ERROR: xsl:message terminated the transform: ") + r.expected + " (line 1)");
    }
}

}  // namespace
