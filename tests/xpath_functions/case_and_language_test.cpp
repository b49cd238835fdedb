// upper-case() and lower-case() by the Unicode case mappings, and lang() by
// xml:lang alone. Expected values as Saxon-HE gives them.
#include <gtest/gtest.h>

#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::expr_case;

TEST(XpathCaseMapping, UnicodeMappings) {
    const expr_case cases[] = {
        {"upper-case('curaçao réunion')", "CURAÇAO RÉUNION"},
        {"lower-case('ÅLAND')", "åland"},
        {"lower-case('ÉCOLE Ça')", "école ça"},
        // ASCII before and after other letters, and ASCII alone.
        {"upper-case('abc ñ def')", "ABC Ñ DEF"},
        {"lower-case('ABC-xyz 09')", "abc-xyz 09"},
        {"upper-case(())", ""},
        // Full mappings: one character to several.
        {"upper-case('straße')", "STRASSE"},
        {"upper-case('ﬁx')", "FIX"},
        {"upper-case('ŉ')", "ʼN"},
        {"string-length(upper-case('ΐ'))", "3"},
        {"string-length(lower-case('İ'))", "2"},
        {"lower-case('ẞ')", "ß"},
        // Simple mappings that change the length in bytes, title case, and
        // characters of four bytes.
        {"upper-case('ıſ')", "IS"},
        {"upper-case('ȿ')", "Ȿ"},
        {"lower-case('K')", "k"},
        {"upper-case('ÿ')", "Ÿ"},
        {"lower-case('ǅ')", "ǆ"},
        {"upper-case('ǅ')", "Ǆ"},
        {"upper-case('𐐨𐐩')", "𐐀𐐁"},
        {"lower-case('ДОБРО')", "добро"},
        // Capital sigma lowers to final sigma at the end of a word.
        {"lower-case('ΟΔΟΣ ΣΑ Σ ΑΣ.')", "οδος σα σ ας."},
        {"lower-case(\"ΑΣ'Α\")", "ασ'α"},
        // Characters without case stay.
        {"upper-case('日本 ١٢')", "日本 ١٢"},
        {"upper-case(lower-case('ÀÉÎÕÜ'))", "ÀÉÎÕÜ"},
    };
    xpath_test::check_cases("<r/>", cases, sizeof cases / sizeof *cases, xpath_test::node_set_form::count);
}

// Only xml:lang declares a language: a lang attribute in no namespace (or in
// another namespace) does not, and xml:lang="" stops the search with no language.
TEST(XpathCaseMapping, LangReadsXmlLangOnly) {
    constexpr const char* kDoc =
        "<r xmlns:h='urn:h'>"
        "<d xml:lang='de'><p lang='en'><s/></p><q h:lang='en'/></d>"
        "<u lang='de'/>"
        "<e xml:lang='en'><x xml:lang=''><y/></x></e>"
        "<g xml:lang='DE-at'/>"
        "</r>";
    const expr_case cases[] = {
        {"count(//*[lang('de')])", "5"},
        {"count(//*[lang('en')])", "1"},
        {"count(//p[lang('de')])", "1"},
        {"count(//s[lang('en')])", "0"},
        {"count(//u[lang('de')])", "0"},
        {"count(//q[lang('de')])", "1"},
        {"count(//y[lang('en')])", "0"},
        {"count(//y[lang('')])", "1"},
        {"count(//g[lang('de-AT')])", "1"},
        {"count(//p/@lang[lang('de')])", "1"},
    };
    xpath_test::check_cases(kDoc, cases, sizeof cases / sizeof *cases, xpath_test::node_set_form::count);
}

}  // namespace
