// xsl:for-each-group (the four ways of forming groups, with and without
// xsl:sort, nesting), xsl:merge, and the functions their bodies read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::run;
using xslt_run_test::sheet;

// Checks an XSLT processor's xsl:for-each-group and xsl:merge by running whole stylesheets. Each
// test builds stylesheet text with sheet() from xslt_run_support.h and runs it with run() against
// a small input document. It then compares the serialized output with an expected string, or looks
// for an error code in the returned error text. The grouping tests cover the four ways of forming
// groups, sorting of groups, nesting, key typing, composite keys and grouping functions used where
// no group exists. The merge tests cover key ordering, sources read through for-each-item and
// for-each-source, incompatible keys, and where the merge functions may be called. Table-driven
// tests tag each case with its name or a SCOPED_TRACE so a failing row can be told apart.
constexpr const char* kItems =
    "<r><i k='b' id='1'/><i k='a' id='2'/><i k='b' id='3'/><i k='c' id='4'/></r>";

// One row of FormsGroupsEachWay. attributes and sorts are pasted verbatim into the start tag and
// body of xsl:for-each-group, so each must be a well-formed XSLT fragment. expected is compared
// exactly with the whole serialized output.
struct group_case {
    const char* name;
    const char* attributes;  // grouping attributes of xsl:for-each-group
    const char* sorts;       // xsl:sort children, or ""
    const char* expected;
};

// Builds a version 2.0 stylesheet in which each group writes a g element. Its key attribute is
// current-grouping-key(), and n is the group's position()/last() among all groups. Its text is the
// group members' @id values, joined by single spaces. In the pattern-based cases the expected key
// attribute is empty.
std::string group_sheet(const group_case& c) {
    return sheet(std::string("<xsl:template match='/'><out><xsl:for-each-group select='r/i' ") + c.attributes + ">" +
                     c.sorts +
                     "<g key='{current-grouping-key()}' n='{position()}/{last()}'>"
                     "<xsl:value-of select='current-group()/@id'/></g>"
                     "</xsl:for-each-group></out></xsl:template>",
                 "2.0");
}

// With kItems (keys b,a,b,c and ids 1..4), group-by gives b{1,3}, a{2}, c{4}. group-adjacent gives
// four groups, because no two neighbours share a key. A starting pattern that matches items 1 and
// 3 gives {1,2},{3,4}. When the first item does not match, the items before the first match still
// form a group, {1} then {2,3,4}. An ending pattern that matches item 2 closes a group there,
// giving {1,2},{3,4}.
TEST(XsltForEachGroup, FormsGroupsEachWay) {
    // In the sorted cases n follows the sorted order. Sorting by descending group size leaves b (2
    // items) first, and the tie between a and c stays in first-appearance order. A sort on @id in
    // a group-adjacent run uses each group's first item, giving ids 4,3,2,1. The last row expects
    // the plain group-by result even though group-starting-with is also given.
    const std::vector<group_case> cases = {
        {"group-by keeps first appearance", "group-by='@k'", "",
         "<out><g key=\"b\" n=\"1/3\">1 3</g><g key=\"a\" n=\"2/3\">2</g><g key=\"c\" n=\"3/3\">4</g></out>"},
        {"group-adjacent", "group-adjacent='@k'", "",
         "<out><g key=\"b\" n=\"1/4\">1</g><g key=\"a\" n=\"2/4\">2</g><g key=\"b\" n=\"3/4\">3</g>"
         "<g key=\"c\" n=\"4/4\">4</g></out>"},
        {"group-starting-with", "group-starting-with=\"i[@k='b']\"", "",
         "<out><g key=\"\" n=\"1/2\">1 2</g><g key=\"\" n=\"2/2\">3 4</g></out>"},
        {"group-starting-with, first item not matching the pattern", "group-starting-with=\"i[@k='a']\"", "",
         "<out><g key=\"\" n=\"1/2\">1</g><g key=\"\" n=\"2/2\">2 3 4</g></out>"},
        {"group-ending-with", "group-ending-with=\"i[@k='a']\"", "",
         "<out><g key=\"\" n=\"1/2\">1 2</g><g key=\"\" n=\"2/2\">3 4</g></out>"},
        {"group-by sorted by key", "group-by='@k'", "<xsl:sort select='current-grouping-key()'/>",
         "<out><g key=\"a\" n=\"1/3\">2</g><g key=\"b\" n=\"2/3\">1 3</g><g key=\"c\" n=\"3/3\">4</g></out>"},
        {"group-by sorted by group size, descending", "group-by='@k'",
         "<xsl:sort select='count(current-group())' data-type='number' order='descending'/>",
         "<out><g key=\"b\" n=\"1/3\">1 3</g><g key=\"a\" n=\"2/3\">2</g><g key=\"c\" n=\"3/3\">4</g></out>"},
        {"group-adjacent sorted descending", "group-adjacent='@k'", "<xsl:sort select='@id' order='descending'/>",
         "<out><g key=\"c\" n=\"1/4\">4</g><g key=\"b\" n=\"2/4\">3</g><g key=\"a\" n=\"3/4\">2</g>"
         "<g key=\"b\" n=\"4/4\">1</g></out>"},
        {"group-starting-with sorted", "group-starting-with=\"i[@k='b']\"",
         "<xsl:sort select='count(current-group())' data-type='number'/>",
         "<out><g key=\"\" n=\"1/2\">1 2</g><g key=\"\" n=\"2/2\">3 4</g></out>"},
        {"group-by wins over the patterns", "group-by='@k' group-starting-with='i'", "",
         "<out><g key=\"b\" n=\"1/3\">1 3</g><g key=\"a\" n=\"2/3\">2</g><g key=\"c\" n=\"3/3\">4</g></out>"},
    };
    // Each case gets its own stylesheet. EXPECT keeps going after a failure, and the streamed name
    // shows which case failed.
    for (const group_case& c : cases) EXPECT_EQ(run(group_sheet(c), kItems), c.expected) << c.name;
}

TEST(XsltForEachGroup, ManyGroupsKeepFirstAppearanceOrder) {
    // Enough distinct keys to make the key table grow several times.
    std::string xml = "<r>";
    std::string expected = "<out>";
    // Two identical rounds of 300 items. In the first round (k*7919)%300 produces 300 different
    // keys, for example k=1 gives 7919-7800 = 119. The second round adds one more member to every
    // group without adding new keys.
    for (int round = 0; round < 2; round++)
        for (int k = 0; k < 300; k++) xml += "<i k='" + std::to_string((k * 7919) % 300) + "'/>";
    // The expected text lists each key once, in first-round order, with a count of 2. So the
    // groups must come out in the order their keys first appeared, however the key table is laid
    // out internally.
    for (int k = 0; k < 300; k++) expected += std::to_string((k * 7919) % 300) + ":2,";
    xml += "</r>";
    expected += "</out>";
    std::string xsl = sheet(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-by='@k'>"
        "<xsl:value-of select=\"concat(current-grouping-key(), ':', count(current-group()), ',')\"/>"
        "</xsl:for-each-group></out></xsl:template>",
        "2.0");
    // An exact comparison: a lost, merged or reordered group among the 300 changes the string.
    EXPECT_EQ(run(xsl, xml), expected);
}

// The inner for-each-group replaces current-group() and current-grouping-key() only for its own
// body. The after element must see the outer group again. For x, the members are items 1,3,4 with
// t=1,2,1, so the inner groups are t=1 (n=2) and t=2 (n=1), and after shows n=3 at position 1.
// Under version 2.0, current-group() after the outer instruction yields an empty sequence and an
// empty key instead of an error.
TEST(XsltForEachGroup, NestedGroupsPutTheOuterGroupBack) {
    std::string xsl = sheet(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-by='@k'>"
        "<o k='{current-grouping-key()}'>"
        "<xsl:for-each-group select='current-group()' group-by='@t'>"
        "<in k='{current-grouping-key()}' n='{count(current-group())}'/></xsl:for-each-group>"
        "<after k='{current-grouping-key()}' n='{count(current-group())}' p='{position()}'/></o>"
        "</xsl:for-each-group>"
        "<outside n='{count(current-group())}' k='{current-grouping-key()}'/></out></xsl:template>",
        "2.0");
    EXPECT_EQ(run(xsl, "<r><i k='x' t='1'/><i k='y' t='1'/><i k='x' t='2'/><i k='x' t='1'/></r>"),
              "<out><o k=\"x\"><in k=\"1\" n=\"2\"/><in k=\"2\" n=\"1\"/><after k=\"x\" n=\"3\" p=\"1\"/></o>"
              "<o k=\"y\"><in k=\"1\" n=\"1\"/><after k=\"y\" n=\"1\" p=\"2\"/></o>"
              "<outside n=\"0\" k=\"\"/></out>");
}

TEST(XsltForEachGroup, GroupsOfAttributesAndAtomicValues) {
    // Attribute records and atomic items belong to the selection: they
    // must stay valid through every group's body.
    std::string xsl = sheet(
        "<xsl:template match='/'><out>"
        "<xsl:for-each-group select='r/i/@k' group-by='.'><a v='{current-group()[1]}' "
        "n='{count(current-group())}'/></xsl:for-each-group>"
        "<xsl:for-each-group select=\"('p', 'q', 'p')\" group-by='.'><s v='{current-grouping-key()}' "
        "g=\"{string-join(current-group(), ' ')}\"/></xsl:for-each-group>"
        "</out></xsl:template>",
        "2.0");
    // The three @k attributes with value b... wait, correction: of the four @k attributes, the two
    // with value b form one group of n=2, and current-group()[1] gives the first of them. The
    // string sequence 'p','q','p' groups into p with both members, printed "p p", then q.
    EXPECT_EQ(run(xsl, kItems),
              "<out><a v=\"b\" n=\"2\"/><a v=\"a\" n=\"1\"/><a v=\"c\" n=\"1\"/>"
              "<s v=\"p\" g=\"p p\"/><s v=\"q\" g=\"q\"/></out>");
}

// A group-by expression calling an unknown function must end the whole run with an error that
// names the function, not yield partial output.
TEST(XsltForEachGroup, FailingKeyFailsTheRun) {
    std::string xsl = sheet(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-by='no-such-function()'>"
        "<g/></xsl:for-each-group></out></xsl:template>",
        "2.0");
    std::string result = run(xsl, kItems);
    // rfind with start position 0 succeeds only at index 0, so this checks that the result begins
    // with "ERROR: ".
    EXPECT_EQ(result.rfind("ERROR: ", 0), 0u) << result;
    EXPECT_NE(result.find("no-such-function"), std::string::npos) << result;
}

TEST(XsltForEachGroup, KeysAreAtomizedOneByOne) {
    using xslt_run_test::row;
    const char* xs = " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'";
    // Builds a template whose groups print the key and the member ids. The XSLT version and the xs
    // namespace declaration come from each row instead.
    auto body = [](const char* attributes) {
        return std::string("<xsl:template match='/'><out><xsl:for-each-group select='r/i' ") + attributes +
               "><g k='{current-grouping-key()}'><xsl:value-of select='current-group()/@id'/></g>"
               "</xsl:for-each-group></out></xsl:template>";
    };
    // xs:decimal turns '5', '5.0' and '05' into the same value 5. Items 1 to 3 therefore share one
    // group, and its key prints as 5.
    const std::string numbers = body("group-by='xs:decimal(@v)'");
    const std::string strings = body("group-by='@v'");
    // 11:00:00+01:00 is the same instant as 10:00:00Z, so items 1 and 2 share a key. The key
    // prints in the form of the first member.
    const std::string instants = body("group-by='xs:dateTime(@v)'");
    // Item 1 gets the integer 5 and item 2 gets the string "5". These never compare equal, so two
    // groups both print k="5".
    const std::string mixed = body("group-by=\"if (@id = '1') then xs:integer(@v) else string(@v)\"");
    // 'a b a' yields the keys a, b and a. Item 1 joins group a once, not twice. The empty v yields
    // no key, so item 2 is in no group.
    const std::string tokens = body("group-by=\"tokenize(@v, ' ')\"");
    const std::string adjacent = body("group-adjacent='xs:integer(@v)'");
    // The key is the sequence (@c, integer of @v). Items 1 and 2 match because 1 and 01 are the
    // same integer, and v shows 1+1 = 2. Item 4 has no @v, so its key has one part. Its n is
    // therefore 1, and v is empty because the empty sequence plus 1 is empty.
    const std::string composite = std::string(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-by='@c, xs:integer(@v)' "
        "composite='yes'><g c='{current-grouping-key()[1]}' v='{current-grouping-key()[2] + 1}' "
        "n='{count(current-grouping-key())}'><xsl:value-of select='current-group()/@id'/></g>"
        "</xsl:for-each-group></out></xsl:template>");
    // ('ab','c') and ('a','bc') would both read "abc" if the parts were run together. They must
    // still stay apart, while items 2 and 3 share one group.
    const std::string composite_adjacent = std::string(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-adjacent='@c, @v' "
        "composite='yes'><g><xsl:value-of select='current-group()/@id'/></g>"
        "</xsl:for-each-group></out></xsl:template>");
    const row rows[] = {
        {"typed numbers equal in value form one group", "2.0", numbers.c_str(),
         "<r><i id='1' v='5'/><i id='2' v='5.0'/><i id='3' v='05'/><i id='4' v='6'/></r>",
         "<out><g k=\"5\">1 2 3</g><g k=\"6\">4</g></out>", xs},
        {"untyped values stay strings", "2.0", strings.c_str(), "<r><i id='1' v='5'/><i id='2' v='5.0'/></r>",
         "<out><g k=\"5\">1</g><g k=\"5.0\">2</g></out>", xs},
        {"one instant in two time zones is one key", "2.0", instants.c_str(),
         "<r><i id='1' v='2020-01-01T10:00:00Z'/><i id='2' v='2020-01-01T11:00:00+01:00'/>"
         "<i id='3' v='2020-01-01T11:00:00Z'/></r>",
         "<out><g k=\"2020-01-01T10:00:00Z\">1 2</g><g k=\"2020-01-01T11:00:00Z\">3</g></out>", xs},
        {"a number and a string are different keys", "2.0", mixed.c_str(),
         "<r><i id='1' v='5'/><i id='2' v='5'/></r>", "<out><g k=\"5\">1</g><g k=\"5\">2</g></out>", xs},
        {"an item joins the group of each key, once, and no group for none", "2.0", tokens.c_str(),
         "<r><i id='1' v='a b a'/><i id='2' v=''/><i id='3' v='b'/></r>",
         "<out><g k=\"a\">1</g><g k=\"b\">1 3</g></out>", xs},
        {"group-adjacent compares typed keys by value", "2.0", adjacent.c_str(),
         "<r><i id='1' v='1'/><i id='2' v='01'/><i id='3' v='2'/><i id='4' v='1'/></r>",
         "<out><g k=\"1\">1 2</g><g k=\"2\">3</g><g k=\"1\">4</g></out>", xs},
        {"a composite key is the whole sequence, typed part by part", "3.0", composite.c_str(),
         "<r><i id='1' c='x' v='1'/><i id='2' c='x' v='01'/><i id='3' c='y' v='1'/><i id='4' c='x1'/></r>",
         "<out><g c=\"x\" v=\"2\" n=\"2\">1 2</g><g c=\"y\" v=\"2\" n=\"2\">3</g>"
         "<g c=\"x1\" v=\"\" n=\"1\">4</g></out>",
         xs},
        {"composite adjacent keys whose texts run together differ", "3.0", composite_adjacent.c_str(),
         "<r><i id='1' c='ab' v='c'/><i id='2' c='a' v='bc'/><i id='3' c='a' v='bc'/></r>",
         "<out><g>1</g><g>2 3</g></out>", xs},
    };
    // The element count is worked out from the array, so adding a row needs no other change.
    xslt_run_test::check_rows(rows, sizeof rows / sizeof *rows);
}

// Numbers of different types are one group when eq finds them equal after
// promoting one to the other's type (an integer or decimal met with a
// double becomes a double, met with a float a float), and two integers or
// decimals only when their exact values are equal: by group-by, by
// group-adjacent and as part of a composite key.
TEST(XsltForEachGroup, NumbersMeetAsEqComparesThemAfterPromotion) {
    struct number_case {
        const char* select;
        const char* by;        // group sizes by group-by
        const char* adjacent;  // group sizes by group-adjacent (and composite, when the same)
    };
    // Each expected string lists group sizes in output order. "2" means both items formed one
    // group, and "1 1" means they formed two.
    const number_case cases[] = {
        {"9007199254740993, xs:double(9007199254740993)", "2", "2"},
        {"12345678901234567.0, xs:double(12345678901234567.0)", "2", "2"},
        {"0.1, xs:double(0.1)", "2", "2"},
        {"xs:float(0.1), 0.1", "2", "2"},
        {"16777217, xs:float(16777217)", "2", "2"},
        {"xs:double('NaN'), xs:float('NaN')", "2", "2"},
        {"xs:double('INF'), xs:float('INF')", "2", "2"},
        {"-0.0e0, 0", "2", "2"},
        // Equal as floats or doubles, yet not as integers or decimals.
        {"16777217, 16777216", "1 1", "1 1"},
        {"12345678901234567.0, 12345678901234568", "1 1", "1 1"},
        {"xs:double(0.1), xs:float(0.1)", "1 1", "1 1"},
        // The double equals both integers; each joins the first group it equals.
        {"9007199254740993, 9007199254740992, xs:double(9007199254740993)", "2 1", "1 2"},
        {"1, '1', xs:untypedAtomic('1')", "1 2", "1 2"},
    };
    // Passed to sheet so that xs:double, xs:float and xs:untypedAtomic resolve, while the xs
    // prefix stays out of the output.
    const char* xs = " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'";
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.select);
        // Writes each group's size with one space between sizes. The xsl:if leaves no trailing
        // space after the last size.
        auto sizes = [&](const std::string& grouping) {
            return std::string("<xsl:for-each-group select=\"") + c.select + "\" " + grouping +
                   "><xsl:value-of select='count(current-group())'/><xsl:if test='position() != last()'>"
                   "<xsl:text> </xsl:text></xsl:if></xsl:for-each-group>";
        };
        // The same select is grouped three ways. The composite key pairs each value with the
        // constant 'k', so it must group exactly as group-by does; that is why the comp part
        // reuses c.by.
        const std::string body = "<xsl:template match='/'><out><by>" + sizes("group-by='.'") + "</by><adj>" +
                                 sizes("group-adjacent='.'") + "</adj><comp>" +
                                 sizes("group-by=\"., 'k'\" composite='yes'") + "</comp></out></xsl:template>";
        // The select is a literal sequence, so the empty input document only provides a context.
        EXPECT_EQ(run(sheet(body, "3.0", xs), "<r/>"), std::string("<out><by>") + c.by + "</by><adj>" + c.adjacent +
                                                            "</adj><comp>" + c.by + "</comp></out>");
    }
}

// Under version 3.0, reaching for a current group or key where none exists must fail with the
// given code. Under version 2.0, the nested test shows an empty result in the same place.
TEST(XsltForEachGroup, NoCurrentGroupIsAnErrorFromVersion3) {
    struct error_case {
        const char* name;
        const char* body;
        const char* code;
    };
    // The last case shows that an attribute value template on xsl:sort is outside the group, even
    // though the sort key expression beside it is not.
    const error_case cases[] = {
        {"current-group() outside a group",
         "<xsl:template match='/'><o><xsl:value-of select='count(current-group())'/></o></xsl:template>", "XTDE1061"},
        {"current-grouping-key() outside a group",
         "<xsl:template match='/'><o><xsl:value-of select='current-grouping-key()'/></o></xsl:template>", "XTDE1071"},
        {"current-grouping-key() in a group made by a pattern",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-starting-with='i'>"
         "<xsl:value-of select='current-grouping-key()'/></xsl:for-each-group></o></xsl:template>",
         "XTDE1071"},
        {"current-group() in a value template of xsl:sort",
         "<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='@k'>"
         "<xsl:sort select='.' order=\"{if (current-group()) then 'ascending' else 'descending'}\"/>"
         "<xsl:value-of select='current-grouping-key()'/></xsl:for-each-group></o></xsl:template>",
         "XTDE1061"},
    };
    // Each case must produce an error result that contains its own code, not just any error.
    for (const error_case& c : cases) {
        std::string result = run(sheet(c.body, "3.0"), kItems);
        EXPECT_EQ(result.rfind("ERROR: ", 0), 0u) << c.name << ": " << result;
        EXPECT_NE(result.find(c.code), std::string::npos) << c.name << ": " << result;
    }
    // The sort keys themselves see the group.
    EXPECT_EQ(run(sheet("<xsl:template match='/'><o><xsl:for-each-group select='r/i' group-by='@k'>"
                        "<xsl:sort select='count(current-group())' order=\"{'descending'}\"/>"
                        "<xsl:value-of select='current-grouping-key()'/></xsl:for-each-group></o></xsl:template>",
                        "3.0"),
                  kItems),
              "<o>bac</o>");
}

// ---- xsl:merge ----------------------------------------------------------------------------------

std::string merge_sheet(const std::string& keys, const std::string& action) {
    // Both sources get the same keys, so they are comparable. Naming them a and b lets
    // current-merge-group('b') pick out one source's share of a group.
    return sheet(
        "<xsl:template match='/'><out><xsl:merge>"
        "<xsl:merge-source name='a' select='r/a/v'>" + keys + "</xsl:merge-source>"
        "<xsl:merge-source name='b' select='r/b/v'>" + keys + "</xsl:merge-source>"
        "<xsl:merge-action>" + action + "</xsl:merge-action></xsl:merge></out></xsl:template>",
        "3.0");
}

// The third check uses untyped @k, which compares as text. '10' sorts before '9', so the group for
// 10 comes first even though it comes from source a.
TEST(XsltMerge, TwoSortedInputs) {
    // Key 1 is only in a, key 2 only in b, and key 3 in both. In the group for 3, a's item
    // precedes b's, and the context item '.' is a3, the group's first item.
    const char* xml = "<r><a><v k='1'>a1</v><v k='3'>a3</v></a><b><v k='2'>b2</v><v k='3'>b3</v></b></r>";
    EXPECT_EQ(run(merge_sheet("<xsl:merge-key select='@k'/>",
                              "<m k='{current-merge-key()}' all=\"{string-join(current-merge-group(), ' ')}\" "
                              "b='{current-merge-group(\"b\")}' at='{.}'/>"),
                  xml),
              "<out><m k=\"1\" all=\"a1\" b=\"\" at=\"a1\"/><m k=\"2\" all=\"b2\" b=\"b2\" at=\"b2\"/>"
              "<m k=\"3\" all=\"a3 b3\" b=\"b3\" at=\"a3\"/></out>");
    // Descending inputs with a descending key.
    const char* down = "<r><a><v k='3'>a3</v><v k='1'>a1</v></a><b><v k='3'>b3</v><v k='2'>b2</v></b></r>";
    // Each input is already in descending order, matching the key's order, so the merged keys run
    // 3,2,1.
    EXPECT_EQ(run(merge_sheet("<xsl:merge-key select='@k' order='descending'/>",
                              "<m k='{current-merge-key()}'/>"),
                  down),
              "<out><m k=\"3\"/><m k=\"2\"/><m k=\"1\"/></out>");
    // Keys compare as text.
    EXPECT_EQ(run(merge_sheet("<xsl:merge-key select='@k'/>", "<m k='{current-merge-key()}'/>"),
                  "<r><a><v k='10'/></a><b><v k='9'/></b></r>"),
              "<out><m k=\"10\"/><m k=\"9\"/></out>");
}

// How keys order the runs: typed numbers and data-type='number' as numbers,
// each key in its own direction, order and data-type as attribute value
// templates, inputs read from each anchor of for-each-item.
TEST(XsltMerge, KeysOrderByTheirTypeAndSettings) {
    // Source a has keys 9 and 10, source b has 9 and 100. Compared as numbers the merge gives 9
    // (two items), 10, 100. Compared as text, "10" and "100" would come before "9".
    const char* numbers = "<r><a><v k='9' j='x'/><v k='10' j='y'/></a><b><v k='9' j='z'/><v k='100' j='w'/></b></r>";
    struct merge_case {
        const char* name;
        const char* keys;
        const char* source;
        const char* expected;
    };
    // 'desc' || 'ending' evaluates to 'descending'. 23:30-04:00 is 03:30Z, later than 03:00Z, so
    // b's date comes second. The text row uses 23:00-04:00, the same instant as 03:00Z. As text
    // "2002-10-05..." sorts first and the two values form separate groups.
    const merge_case cases[] = {
        {"typed numbers", "<xsl:merge-key select='number(@k)'/>", numbers,
         "<out><m k=\"9\" n=\"2\"/><m k=\"10\" n=\"1\"/><m k=\"100\" n=\"1\"/></out>"},
        {"data-type number", "<xsl:merge-key select='@k' data-type='number'/>", numbers,
         "<out><m k=\"9\" n=\"2\"/><m k=\"10\" n=\"1\"/><m k=\"100\" n=\"1\"/></out>"},
        {"order as a value template", "<xsl:merge-key select='xs:integer(@k)' order=\"{'desc' || 'ending'}\"/>",
         "<r><a><v k='10'/><v k='9'/></a><b><v k='100'/></b></r>",
         "<out><m k=\"100\" n=\"1\"/><m k=\"10\" n=\"1\"/><m k=\"9\" n=\"1\"/></out>"},
        {"each key its own direction",
         "<xsl:merge-key select='string(@j)' order='descending'/><xsl:merge-key select='number(@k)'/>",
         "<r><a><v j='b' k='9'/><v j='b' k='10'/><v j='a' k='1'/></a><b/></r>",
         "<out><m k=\"b 9\" n=\"1\" c=\"2\"/><m k=\"b 10\" n=\"1\" c=\"2\"/><m k=\"a 1\" n=\"1\" c=\"2\"/></out>"},
        {"dates by their instant", "<xsl:merge-key select='xs:dateTime(@k)'/>",
         "<r><a><v k='2002-10-06T03:00:00Z'/></a><b><v k='2002-10-05T23:30:00-04:00'/></b></r>",
         "<out><m k=\"2002-10-06T03:00:00Z\" n=\"1\"/><m k=\"2002-10-05T23:30:00-04:00\" n=\"1\"/></out>"},
        {"dates as text", "<xsl:merge-key select='xs:dateTime(@k)' data-type='text'/>",
         "<r><a><v k='2002-10-06T03:00:00Z'/></a><b><v k='2002-10-05T23:00:00-04:00'/></b></r>",
         "<out><m k=\"2002-10-05T23:00:00-04:00\" n=\"1\"/><m k=\"2002-10-06T03:00:00Z\" n=\"1\"/></out>"},
    };
    for (const merge_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xsl = sheet(
            "<xsl:template match='/'><out><xsl:merge>"
            "<xsl:merge-source name='a' select='r/a/v'>" + std::string(c.keys) + "</xsl:merge-source>"
            "<xsl:merge-source name='b' select='r/b/v'>" + c.keys + "</xsl:merge-source>"
            // A composite key is a sequence of one value per key.
            "<xsl:merge-action><m k='{current-merge-key()}' n='{count(current-merge-group())}'>"
            "<xsl:if test='count(current-merge-key()) gt 1'><xsl:attribute name='c' select='count(current-merge-key())'/></xsl:if>"
            "</m></xsl:merge-action>"
            "</xsl:merge></out></xsl:template>",
            "3.0", " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'");
        // With the xs namespace bound, xs:integer and xs:dateTime work in the keys.
        EXPECT_EQ(run(xsl, c.source), c.expected);
    }
    // Every anchor of for-each-item gives the source an input sequence.
    std::string anchored = sheet(
        "<xsl:template match='/'><out><xsl:merge>"
        "<xsl:merge-source for-each-item='r/a, r/b' select='v'><xsl:merge-key select='number(@k)'/></xsl:merge-source>"
        "<xsl:merge-action><m k='{current-merge-key()}'/></xsl:merge-action></xsl:merge></out></xsl:template>",
        "3.0");
    // The source takes two inputs, v under r/a and v under r/b, each read from its own anchor:
    // 2,10 and 9. Merged numerically they give 2,9,10.
    EXPECT_EQ(run(anchored, "<r><a><v k='2'/><v k='10'/></a><b><v k='9'/></b></r>"),
              "<out><m k=\"2\"/><m k=\"9\"/><m k=\"10\"/></out>");
    // Every document for-each-source names does too.
    char path[] = "/tmp/quorvel_merge_XXXXXX";
    // mkstemp replaces the X characters in path with a unique name, creates the file and returns
    // its descriptor, or -1 on failure.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char other[] = "<a><v k='3'/><v k='11'/></a>";
    // sizeof counts the terminating NUL, so subtracting 1 writes exactly the document text.
    ASSERT_EQ(write(fd, other, sizeof other - 1), static_cast<ssize_t>(sizeof other - 1));
    close(fd);
    // The temporary file's name goes into for-each-source as a quoted string. Its keys 3 and 11
    // must interleave with the main input's keys 2 and 10.
    std::string sourced = sheet(
        "<xsl:template match='/'><out><xsl:merge>"
        "<xsl:merge-source for-each-source=\"'" + std::string(path) + "'\" select='a/v'>"
        "<xsl:merge-key select='number(@k)'/></xsl:merge-source>"
        "<xsl:merge-source select='r/a/v'><xsl:merge-key select='number(@k)'/></xsl:merge-source>"
        "<xsl:merge-action><m k='{current-merge-key()}'/></xsl:merge-action></xsl:merge></out></xsl:template>",
        "3.0");
    std::string got = run(sourced, "<r><a><v k='2'/><v k='10'/></a></r>");
    // The file is removed before the result is checked, so a mismatch still leaves no file behind.
    std::remove(path);
    EXPECT_EQ(got, "<out><m k=\"2\"/><m k=\"3\"/><m k=\"10\"/><m k=\"11\"/></out>");
}

// Merges that cannot be done are errors, not a result in some order.
TEST(XsltMerge, KeysThatCannotBeComparedAreErrors) {
    const char* xml = "<r><a><v k='1'/><v k='2'/></a><b><v k='1'/></b></r>";
    struct error_case {
        const char* name;
        const char* a_keys;
        const char* b_keys;
        const char* code;
    };
    // Each row gives the two sources keys that cannot be merged together. Giving order='ascending'
    // on one source only is an error even though ascending is the default. xs:date("2001-01-0" ||
    // @k) builds a date from the digit in @k.
    const error_case cases[] = {
        {"a key of two items", "<xsl:merge-key select='@k, @k'/>", "<xsl:merge-key select='@k'/>", "XTTE1020"},
        {"a date against an untyped value", "<xsl:merge-key select='xs:date(\"2001-01-0\" || @k)'/>",
         "<xsl:merge-key select='@k'/>", "XTTE2230"},
        {"a number against a string", "<xsl:merge-key select='number(@k)'/>", "<xsl:merge-key select='string(@k)'/>",
         "XTTE2230"},
        {"order given on one source only", "<xsl:merge-key select='@k' order='ascending'/>",
         "<xsl:merge-key select='@k'/>", "XTDE2210"},
        {"different data types", "<xsl:merge-key select='@k' data-type='number'/>",
         "<xsl:merge-key select='@k' data-type='text'/>", "XTDE2210"},
        {"different numbers of keys", "<xsl:merge-key select='@k'/><xsl:merge-key select='@k'/>",
         "<xsl:merge-key select='@k'/>", "XTDE2210"},
    };
    // Only the presence of the expected code is checked, not a leading "ERROR: ".
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xsl = sheet(
            "<xsl:template match='/'><out><xsl:merge>"
            "<xsl:merge-source select='r/a/v'>" + std::string(c.a_keys) + "</xsl:merge-source>"
            "<xsl:merge-source select='r/b/v'>" + c.b_keys + "</xsl:merge-source>"
            "<xsl:merge-action><m/></xsl:merge-action></xsl:merge></out></xsl:template>",
            "3.0", " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'");
        std::string got = run(xsl, xml);
        EXPECT_NE(got.find(c.code), std::string::npos) << got;
    }
    // for-each-item and for-each-source on the same merge source must be rejected with XTSE3195.
    std::string both = sheet(
        "<xsl:template match='/'><out><xsl:merge>"
        "<xsl:merge-source for-each-item='r' for-each-source=\"'x.xml'\" select='a'>"
        "<xsl:merge-key select='.'/></xsl:merge-source>"
        "<xsl:merge-action><m/></xsl:merge-action></xsl:merge></out></xsl:template>",
        "3.0");
    std::string got = run(both, xml);
    EXPECT_NE(got.find("XTSE3195"), std::string::npos) << got;
}

// current-merge-group() and current-merge-key() exist only in the merge
// action itself: a template it calls, or a pattern, is outside it.
TEST(XsltMerge, MergeFunctionsOutsideTheActionAreErrors) {
    // Source b is empty, so the merge runs the action once, for key 1.
    const char* xml = "<r><a><v k='1'/></a><b/></r>";
    struct outside_case {
        const char* name;
        const char* action;
        const char* extra;  // templates beside the one that merges
        const char* code;
    };
    // The called and applied templates run from inside the action but must not see its group or
    // key. The pattern cases are static errors with XTSE codes. One writes the call with a space
    // before its parenthesis.
    const outside_case cases[] = {
        {"group in a called template", "<xsl:call-template name='n'/>",
         "<xsl:template name='n'><xsl:value-of select='current-merge-group()'/></xsl:template>", "XTDE3480"},
        {"key in an applied template", "<xsl:apply-templates select='.' mode='m'/>",
         "<xsl:template match='v' mode='m'><xsl:value-of select='current-merge-key()'/></xsl:template>", "XTDE3510"},
        {"group in a pattern", "<xsl:number count='*[count(current-merge-group()) = 1]'/>", "", "XTSE3470"},
        {"key in a pattern", "<xsl:apply-templates select='.' mode='m'/>",
         "<xsl:template match=\"v[current-merge-key () = '1']\" mode='m'/>", "XTSE3500"},
    };
    for (const outside_case& c : cases) {
        SCOPED_TRACE(c.name);
        // extra is appended after the merging template, so its templates sit at the top level of
        // the stylesheet.
        std::string xsl = sheet(
            "<xsl:template match='/'><out><xsl:merge>"
            "<xsl:merge-source select='r/a/v'><xsl:merge-key select='@k'/></xsl:merge-source>"
            "<xsl:merge-action>" + std::string(c.action) + "</xsl:merge-action></xsl:merge></out></xsl:template>" +
                c.extra,
            "3.0");
        std::string got = run(xsl, xml);
        EXPECT_NE(got.find(c.code), std::string::npos) << got;
    }
}

// Each outer group holds one item. For every outer key the inner merge writes y before x, and
// after it the outer key and group come back with n=1.
TEST(XsltMerge, NestedMergeInsideGroupKeepsBothStates) {
    // A merge inside a group body: the group state survives the merge, and
    // an inner descending merge does not turn the outer order around.
    std::string xsl = sheet(
        "<xsl:template match='/'><out><xsl:merge>"
        "<xsl:merge-source name='a' select='r/a/v'><xsl:merge-key select='@k'/></xsl:merge-source>"
        "<xsl:merge-action><o k='{current-merge-key()}'>"
        "<xsl:merge><xsl:merge-source select='/r/b/v'><xsl:merge-key select='@k' order='descending'/>"
        "</xsl:merge-source><xsl:merge-action><i k='{current-merge-key()}'/></xsl:merge-action></xsl:merge>"
        "<after k='{current-merge-key()}' n='{count(current-merge-group())}'/></o></xsl:merge-action>"
        "</xsl:merge></out></xsl:template>",
        "3.0");
    EXPECT_EQ(run(xsl, "<r><a><v k='1'/><v k='2'/><v k='3'/></a><b><v k='y'/><v k='x'/></b></r>"),
              "<out><o k=\"1\"><i k=\"y\"/><i k=\"x\"/><after k=\"1\" n=\"1\"/></o>"
              "<o k=\"2\"><i k=\"y\"/><i k=\"x\"/><after k=\"2\" n=\"1\"/></o>"
              "<o k=\"3\"><i k=\"y\"/><i k=\"x\"/><after k=\"3\" n=\"1\"/></o></out>");
}

TEST(XsltMerge, CompositeKeyIsOneValuePerKey) {
    // Two merge keys make current-merge-key() a two-item sequence. Written as an attribute value,
    // it joins the items with a space.
    std::string xsl = merge_sheet("<xsl:merge-key select='@k'/><xsl:merge-key select='@j'/>",
                                  "<m n='{count(current-merge-key())}' first='{current-merge-key()[1]}' "
                                  "second='{current-merge-key()[2]}' all='{current-merge-key()}'/>");
    // Source b is empty, so a single group with key ('1','x') is produced.
    EXPECT_EQ(run(xsl, "<r><a><v k='1' j='x'/></a><b/></r>"),
              "<out><m n=\"2\" first=\"1\" second=\"x\" all=\"1 x\"/></out>");
    // An empty part stays a part of its own.
    EXPECT_EQ(run(xsl, "<r><a><v k='' j='y'/></a><b/></r>"),
              "<out><m n=\"2\" first=\"\" second=\"y\" all=\" y\"/></out>");
}

}  // namespace
