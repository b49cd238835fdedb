// Every sign a decimal format declares is read in the picture and written
// in the result: percent, per-mille, digit, pattern and exponent
// separators, minus sign and zero digit, in XSLT 1.0 and 3.0 alike; text
// that only looks like a default sign stays text.
#include <gtest/gtest.h>

#include <string>

#include "xslt/xslt_run_support.h"

namespace {

using xslt_run_test::run;
using xslt_run_test::sheet;

TEST(XsltDecimalFormatSigns, DeclaredSignsAreReadAndWritten) {
    const std::string formats =
        "<xsl:decimal-format name='f' per-mille='m' percent='p' decimal-separator=',' grouping-separator='.'"
        " minus-sign='~' digit='x' pattern-separator='!' exponent-separator='E'/>"
        // Fullwidth digits, a minus sign and a per-mille sign beyond ASCII.
        "<xsl:decimal-format name='w' zero-digit='\xEF\xBC\x90' minus-sign='\xE2\x88\x92'"
        " per-mille='\xE2\x80\xB1' infinity='inf'/>";
    struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"format-number(0.0015, '0,0m', 'f')", "1,5m"},
        {"format-number(0.25, 'x0p', 'f')", "25p"},
        {"format-number(-1234.5, 'x.xx0,00', 'f')", "~1.234,50"},
        {"format-number(-1234.5, 'x.xx0,00!(x.xx0,00)', 'f')", "(1.234,50)"},
        {"format-number(1234.5, '0,0E0', 'f')", "1,2E3"},
        {"format-number(0.00012, '0,0E0', 'f')", "1,2E~4"},
        // A default sign that the format does not declare is plain text.
        {"format-number(5, '#%x0', 'f')", "#%5"},
        {"format-number(-1234.5, '\xEF\xBC\x90,\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90.\xEF\xBC\x90', 'w')",
         "\xE2\x88\x92\xEF\xBC\x91,\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94.\xEF\xBC\x95"},
        {"format-number(0.0012, '\xEF\xBC\x90\xE2\x80\xB1', 'w')", "\xEF\xBC\x91\xE2\x80\xB1"},
        {"format-number(-12, '\xEF\xBC\x90" "e\xEF\xBC\x90', 'w')", "\xE2\x88\x92\xEF\xBC\x91" "e\xEF\xBC\x91"},
        {"format-number(1 div 0e0, '\xEF\xBC\x90', 'w')", "inf"},
        // The default format's per-mille sign is U+2030.
        {"format-number(0.0025, '0\xE2\x80\xB0')", "2\xE2\x80\xB0"},
    };
    for (const char* version : {"1.0", "3.0"}) {
        for (const auto& c : cases) {
            std::string xsl = sheet(formats + "<xsl:template match='/'><o><xsl:value-of select=\"" + c.call +
                                        "\"/></o></xsl:template>",
                                    version);
            EXPECT_EQ(run(xsl, "<r/>"), std::string("<o>") + c.expected + "</o>") << version << ": " << c.call;
        }
    }
}

// Numbers are doubles in XSLT 1.0 and decimals are exact from 2.0 on.
TEST(XsltDecimalFormatSigns, DecimalsAreExactFromVersionTwo) {
    struct {
        const char* version;
        const char* select;
        const char* expected;
    } cases[] = {
        {"1.0", "4.95 + 6.58", "11.530000000000001"},
        {"2.0", "4.95 + 6.58", "11.53"},
        {"3.0", "4.95 + 6.58", "11.53"},
        {"3.0", "format-number(12345678901234567890.5, '#,##0.0')", "12,345,678,901,234,567,890.5"},
        {"3.0", "sum((1.1, 2.2, 3.3))", "6.6"},
        {"1.0", "1 div 0", "Infinity"},
    };
    for (const auto& c : cases) {
        std::string xsl = sheet(std::string("<xsl:template match='/'><o><xsl:value-of select=\"") + c.select +
                                    "\"/></o></xsl:template>",
                                c.version);
        EXPECT_EQ(run(xsl, "<r/>"), std::string("<o>") + c.expected + "</o>") << c.version << ": " << c.select;
    }
}

}  // namespace
