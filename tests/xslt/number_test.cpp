// xsl:number: values and node positions (levels single, multiple, any,
// with count and from), every format token kind, grouping, start-at, and
// formats and widths that reach past any fixed buffer. Each row is a
// stylesheet body, a source and the text the run writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "xslt/xslt.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::sheet;

// The text of the result with method text.
std::string text_of_run(const std::string& body, const std::string& xml, const char* version = "1.0") {
    std::string xsl = sheet("<xsl:output method='text'/>" + body, version);
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    if (!x) return std::string("COMPILE ERROR: ") + quorvel_last_error();
    quorvel_document* src = quorvel_parse_string(xml.data(), xml.size(), nullptr);
    if (!src) {
        quorvel_xslt_free(x);
        return "SOURCE ERROR";
    }
    char* text = quorvel_xslt_apply_string(x, src);
    std::string out = text ? text : std::string("ERROR: ") + quorvel_last_error();
    quorvel_free_string(text);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
    return out;
}

// xsl:number with these attributes and value, written between brackets.
std::string number_of(const std::string& attributes) {
    return text_of_run("<xsl:template match='/'>[<xsl:number " + attributes + "/>]</xsl:template>", "<d/>");
}

struct row {
    const char* attributes;
    const char* expected;
};

TEST(XsltNumber, ValuesAndFormats) {
    const row rows[] = {
        {"value='12' format='01'", "[12]"},
        {"value='3' format='01'", "[03]"},
        {"value='10' format='01'", "[10]"},
        {"value='7' format='0001'", "[0007]"},
        {"value='28' format='(a)'", "[(ab)]"},
        {"value='703' format='A'", "[AAA]"},
        {"value='0' format='A'", "[0]"},
        {"value='1999' format='I'", "[MCMXCIX]"},
        {"value='4000' format='I'", "[4000]"},
        {"value='0' format='I'", "[0]"},
        {"value='14' format='i'", "[xiv]"},
        {"value='1234567' grouping-size='3' grouping-separator=','", "[1,234,567]"},
        {"value='5' format='0001' grouping-size='2' grouping-separator=' '", "[00 05]"},
        {"value='-1'", "[0]"},
        {"value='0.4'", "[0]"},
        {"value='2.5'", "[3]"},
        {"value='number(\"x\")'", "[NaN]"},
        {"value='3' letter-value='alphabetic' format='i'", "[c]"},
        {"value='5' format='\xD9\xA0\xD9\xA1'", "[\xD9\xA0\xD9\xA5]"},
        {"value='12' format='\xD9\xA1'", "[\xD9\xA1\xD9\xA2]"},
        // A double at or beyond 2 to the 64 keeps its digits; below it the
        // largest double is written whole.
        {"value='18446744073709549568' format='1'", "[18446744073709549568]"},
        {"value='18446744073709551615' format='1'", "[18446744073709551616]"},
        {"value='1e30'", "[1000000000000000019884624838656]"},
        {"value='1e30' format='a' grouping-size='3' grouping-separator=','", "[1,000,000,000,000,000,019,884,624,838,656]"},
        // "No" is a token of its own (a numbering this library lacks, so
        // decimal): xsltproc and Saxon-HE write 42. too.
        {"value='42' format='No. 1.'", "[42.]"},
        {"value='6' format='{concat(\"(\", \"a\", \")\")}'", "[(f)]"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.attributes);
        EXPECT_EQ(number_of(r.attributes), r.expected);
    }
}

// A format token is a run of letters and numbers of any script. One that
// starts a numbering this library lacks (Greek, Cyrillic, katakana, Roman
// numeral characters, other words) numbers as 1 does; the punctuation
// around it stays. Saxon-HE writes the same for the tokens it lacks too.
TEST(XsltNumber, TokensOfNumberingsNotProvidedAreDecimal) {
    const row rows[] = {
        {"value='12' format='\xCE\xB1'", "[12]"},                       // Greek alpha
        {"value='12' format='\xD0\xB0'", "[12]"},                       // Cyrillic a
        {"value='12' format='\xE3\x82\xA2'", "[12]"},                   // katakana a
        {"value='12' format='\xE2\x85\xA0'", "[12]"},                   // Roman numeral one
        {"value='(3, 4)' format='\xCE\xB1'", "[3.4]"},
        {"value='(3, 4)' format='(\xCE\xB1)'", "[(3.4)]"},
        {"value='(3, 4)' format='\xCE\xB2-1'", "[3-4]"},
        {"value='12' format='x'", "[12]"},
        {"value='12' format='ii'", "[12]"},
        {"value='12' format='Week'", "[12]"},
        {"value='(3, 4)' format='ab'", "[3.4]"},
        {"value='(3, 4)' format='1.a'", "[3.d]"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.attributes);
        EXPECT_EQ(number_of(r.attributes), r.expected);
    }
}

TEST(XsltNumber, FormatsAndNumbersBeyondFixedBuffersAreWrittenWhole) {
    // A prefix, separator and width far beyond the small bounds of a
    // fixed-size formatter.
    std::string prefix(300, '<');
    std::string written;  // as the attribute holds it: a literal '<' is no XML
    for (int i = 0; i < 300; i++) written += "&lt;";
    std::string zeros(200, '0');
    std::string expected = "[" + prefix + std::string(199, '0') + "7" + "]";
    EXPECT_EQ(number_of("value='7' format='" + written + zeros + "'").size(), expected.size());
    EXPECT_EQ(number_of("value='7' format='" + written + zeros + "'"), "[" + prefix + std::string(199, '0') + "7]");
    std::string digits;
    for (int i = 0; i < 90; i++) digits += "\xD9\xA0";  // Arabic-Indic zero, 90 wide
    std::string want = "[";
    for (int i = 0; i < 89; i++) want += "\xD9\xA0";
    want += "\xD9\xA3]";
    EXPECT_EQ(number_of("value='3' format='" + digits + "'"), want);
    // A letter number of the widest value, grouped: every character kept.
    EXPECT_EQ(number_of("value='18446744073709549568' format='a' grouping-size='1' grouping-separator='-'").size(),
              2u + 14 + 13);
}

TEST(XsltNumber, FormatWithCutUtf8SequenceStopsAtItsEnd) {
    // Formats that end in the lead byte of a longer sequence, each at the
    // very end of its own allocation: the reading stops at the end (a
    // sanitizer build sees any byte read past it), the byte is punctuation.
    const char* const formats[] = {"1\xE2", "1.\xF0\x9F", "\xD9", "a\xC3"};
    const char* const expected[] = {"4\xE2", "4.\xF0\x9F", "\xD9" "4", "d\xC3"};
    quorvel_xslt_instr instr{};
    uint64_t number = 4;
    for (size_t i = 0; i < sizeof formats / sizeof formats[0]; i++) {
        SCOPED_TRACE(i);
        size_t n = std::strlen(formats[i]);
        char* exact = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(exact, formats[i], n + 1);
        char* text = xslt_format_number_list(&instr, exact, &number, 1);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), expected[i]);
        std::free(text);
        std::free(exact);
    }
}

const char* const kBook =
    "<book><chapter><title>A</title><sec><title>a1</title></sec><sec><title>a2</title></sec></chapter>"
    "<chapter><title>B</title><sec><title>b1</title><note/></sec></chapter>"
    "<appendix><title>X</title><sec><title>x1</title></sec></appendix></book>";

struct level_row {
    const char* name;
    const char* body;
    const char* expected;
};

TEST(XsltNumber, Levels) {
    const level_row rows[] = {
        {"single",
         "<xsl:template match='sec'><xsl:number/>;</xsl:template><xsl:template match='title'/>", "1;2;1;1;"},
        {"single with count",
         "<xsl:template match='sec'><xsl:number count='chapter|appendix' format='A'/>;</xsl:template>"
         "<xsl:template match='title'/>",
         "A;A;B;C;"},
        {"multiple",
         "<xsl:template match='sec'><xsl:number level='multiple' count='chapter|sec' format='1.1'/>;"
         "</xsl:template><xsl:template match='title'/>",
         "1.1;1.2;2.1;1;"},
        {"any",
         "<xsl:template match='sec'><xsl:number level='any'/>;</xsl:template><xsl:template match='title'/>",
         "1;2;3;4;"},
        {"any with from",
         "<xsl:template match='sec'><xsl:number level='any' from='chapter|appendix'/>;</xsl:template>"
         "<xsl:template match='title'/>",
         "1;2;1;1;"},
        {"any counting titles from chapters",
         "<xsl:template match='title'><xsl:number level='any' count='title' from='chapter'/>;</xsl:template>",
         "1;2;3;1;2;3;4;"},
        {"start-at",
         "<xsl:template match='chapter'><xsl:number start-at='5'/>;</xsl:template><xsl:template match='appendix'/>",
         "5;6;"},
        {"start-at 0 starts at zero (not at one)",
         "<xsl:template match='chapter'><xsl:number start-at='0'/>;</xsl:template><xsl:template match='appendix'/>",
         "0;1;"},
        {"start-at as a value template, and applied to a given value",
         "<xsl:template match='chapter'><xsl:number start-at='{count(../*)}'/>,<xsl:number value='1' "
         "start-at='0'/>;</xsl:template><xsl:template match='appendix'/>",
         "3,0;4,0;"},
    };
    for (const level_row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(text_of_run(r.body, kBook), r.expected);
    }
}

// level="any" from an attribute counts the nodes before it and those that
// hold it; a count pattern that matches the attribute counts attributes.
TEST(XsltNumber, LevelAnyFromAnAttribute) {
    const char source[] = "<r><s t='a'/><s t='b'><s t='c'/></s></r>";
    const struct {
        const char* number;
        const char* expected;
    } rows[] = {
        {"<xsl:number level='any' count='s'/>", "1;2;3;"},
        {"<xsl:number level='any' count='r'/>", "1;1;1;"},
        {"<xsl:number level='any' count='s' from='s[@t = \"b\"]'/>", "1;1;2;"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        std::string body = std::string("<xsl:template match='/'><xsl:for-each select='//s/@t'>") + r.number +
                           ";</xsl:for-each></xsl:template>";
        EXPECT_EQ(text_of_run(body, source), r.expected);
    }
}

TEST(XsltNumber, LevelAnyOverALargeDocumentIsNotQuadratic) {
    // 40,000 items, each numbered with level="any": a walk from the start
    // for every item would visit 800 million nodes.
    std::string xml = "<d>";
    for (int i = 0; i < 40000; i++) xml += "<i/>";
    xml += "</d>";
    std::string out = text_of_run("<xsl:template match='i'><xsl:number level='any'/>,</xsl:template>", xml);
    ASSERT_GT(out.size(), 10u);
    EXPECT_EQ(out.substr(0, 6), "1,2,3,");
    EXPECT_EQ(out.substr(out.size() - 6), "40000,");
}

TEST(XsltNumber, LevelAnyKeepsOneWalkPerInstructionAndName) {
    // Two instructions numbering in turn, and one instruction without count
    // numbering elements of two names in turn: each count stands alone.
    std::string xml = "<d>";
    for (int i = 0; i < 3; i++) xml += "<a/><b/>";
    xml += "</d>";
    EXPECT_EQ(text_of_run("<xsl:template match='a|b'><xsl:number level='any'/>,</xsl:template>", xml),
              "1,1,2,2,3,3,");
    EXPECT_EQ(text_of_run("<xsl:template match='a'><xsl:number level='any'/>,</xsl:template>"
                          "<xsl:template match='b'><xsl:number level='any' count='a|b'/>;</xsl:template>",
                          xml),
              "1,2;2,4;3,6;");
}

TEST(XsltNumber, LevelAnyCountsByAUnionWithPredicates) {
    // A count pattern kept whole, its alternatives with predicates on the
    // node and on its parent.
    const char* xml = "<d><s k='1'><a/><a x='1'/></s><s><a x='1'/><b/></s><a/></d>";
    EXPECT_EQ(text_of_run("<xsl:template match='a|b'><xsl:number level='any' count=\"s[@k]/a | a[@x] | b[not(@y)]\"/>,"
                          "</xsl:template>",
                          xml),
              "1,2,3,4,4,");
}

// Count patterns whose predicates call functions: a boolean function of
// the node alone is decided on the node; one that reads position() or
// last() still counts among the node's siblings.
TEST(XsltNumber, LevelAnyCountsByFunctionPredicates) {
    const char* xml = "<d><a/><a skip='1'/><a/><a/></d>";
    const level_row rows[] = {
        {"not() of an attribute", "a[not(@skip)]", "1,1,2,3,"},
        {"not() of a position", "a[not(position() = 3)]", "1,2,2,3,"},
        {"boolean() of last()", "a[boolean(last() = 4)]", "1,2,3,4,"},
        {"two predicates and a union", "a[not(@skip)][not(@skip = 2)] | b[true()]", "1,1,2,3,"},
    };
    for (const level_row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string body = std::string("<xsl:template match='a'><xsl:number level='any' count=\"") + r.body +
                           "\"/>,</xsl:template>";
        EXPECT_EQ(text_of_run(body.c_str(), xml), r.expected);
    }
}

// Values under version 2.0 rules: each item is a number, none gives an
// empty list, and a value that is no non-negative integer fails the run;
// an element under xsl:version 1.0 keeps the older reading.
TEST(XsltNumber, ValuesUnderVersion2Rules) {
    struct case_row {
        const char* body;
        const char* expected;
    };
    const case_row rows[] = {
        {"[<xsl:number value='()'/>]", "[]"},
        {"[<xsl:number value='(3, 1)' format='1.'/>]", "[3.1.]"},
        {"[<xsl:number value='-0.4'/>]", "[0]"},
        {"[<xsl:number value='1e100' format='1'/>]",
         "[10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104]"},
        {"[<xsl:number value='-2'/>]", "ERROR: XTDE0980"},
        {"[<xsl:number value=\"'fizz'\"/>]", "ERROR: XTDE0980"},
        {"[<xsl:number value='1 div 0e0'/>]", "ERROR: XTDE0980"},
        {"<v xsl:version='1.0'>[<xsl:number value='()'/>]</v>", "[NaN]"},
        {"<v xsl:version='1.0'>[<xsl:number value='-2'/>]</v>", "[0]"},
        // No context item in xsl:on-completion: numbering it is an error,
        // numbering a node that is named or that xsl:for-each gives is not.
        {"<xsl:iterate select='1 to 2'><xsl:on-completion><xsl:number/></xsl:on-completion></xsl:iterate>",
         "ERROR: XTTE0990"},
        {"<xsl:variable name='d' select='/'/><xsl:iterate select='1 to 2'><xsl:on-completion>"
         "[<xsl:number select='$d/*'/>]<xsl:for-each select='$d/*'>[<xsl:number/>]</xsl:for-each>"
         "</xsl:on-completion></xsl:iterate>",
         "[1][1]"},
        // xsl:on-completion has no focus: a path from the root fails there.
        {"<xsl:iterate select='1 to 2'><xsl:on-completion>[<xsl:number select='/*'/>]</xsl:on-completion>"
         "</xsl:iterate>",
         "ERROR: XPDY0002"},
        // Grouping attributes given as templates, and a separator of more
        // than one byte.
        {"[<xsl:number value='1000000' format=\"{'00000001'}\" grouping-separator=\"{'/'}\" "
         "grouping-size='{1+1}'/>]",
         "[01/00/00/00]"},
        {"[<xsl:number value='1234567' grouping-separator='\xC2\xA0' grouping-size='3'/>]",
         "[1\xC2\xA0" "234\xC2\xA0" "567]"},
    };
    for (const case_row& r : rows) {
        SCOPED_TRACE(r.body);
        std::string out =
            text_of_run("<xsl:template match='/'>" + std::string(r.body) + "</xsl:template>", "<d/>", "2.0");
        if (!std::strncmp(r.expected, "ERROR: ", 7)) {
            // A run or a compilation that fails with that error.
            EXPECT_NE(out.find("ERROR: "), std::string::npos) << out;
            EXPECT_NE(out.find(r.expected + 7), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, r.expected);
        }
    }
}

}  // namespace
