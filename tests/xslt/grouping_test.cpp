// xsl:for-each-group (the four ways of forming groups, with and without
// xsl:sort, nesting), xsl:merge, and the functions their bodies read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "xslt_run_support.h"

namespace {

using xslt_run_test::run;
using xslt_run_test::sheet;

constexpr const char* kItems =
    "<r><i k='b' id='1'/><i k='a' id='2'/><i k='b' id='3'/><i k='c' id='4'/></r>";

struct group_case {
    const char* name;
    const char* attributes;  // grouping attributes of xsl:for-each-group
    const char* sorts;       // xsl:sort children, or ""
    const char* expected;
};

std::string group_sheet(const group_case& c) {
    return sheet(std::string("<xsl:template match='/'><out><xsl:for-each-group select='r/i' ") + c.attributes + ">" +
                     c.sorts +
                     "<g key='{current-grouping-key()}' n='{position()}/{last()}'>"
                     "<xsl:value-of select='current-group()/@id'/></g>"
                     "</xsl:for-each-group></out></xsl:template>",
                 "2.0");
}

TEST(XsltForEachGroup, FormsGroupsEachWay) {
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
    for (const group_case& c : cases) EXPECT_EQ(run(group_sheet(c), kItems), c.expected) << c.name;
}

TEST(XsltForEachGroup, ManyGroupsKeepFirstAppearanceOrder) {
    // Enough distinct keys to make the key table grow several times.
    std::string xml = "<r>";
    std::string expected = "<out>";
    for (int round = 0; round < 2; round++)
        for (int k = 0; k < 300; k++) xml += "<i k='" + std::to_string((k * 7919) % 300) + "'/>";
    for (int k = 0; k < 300; k++) expected += std::to_string((k * 7919) % 300) + ":2,";
    xml += "</r>";
    expected += "</out>";
    std::string xsl = sheet(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-by='@k'>"
        "<xsl:value-of select=\"concat(current-grouping-key(), ':', count(current-group()), ',')\"/>"
        "</xsl:for-each-group></out></xsl:template>",
        "2.0");
    EXPECT_EQ(run(xsl, xml), expected);
}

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
    EXPECT_EQ(run(xsl, kItems),
              "<out><a v=\"b\" n=\"2\"/><a v=\"a\" n=\"1\"/><a v=\"c\" n=\"1\"/>"
              "<s v=\"p\" g=\"p p\"/><s v=\"q\" g=\"q\"/></out>");
}

TEST(XsltForEachGroup, FailingKeyFailsTheRun) {
    std::string xsl = sheet(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-by='no-such-function()'>"
        "<g/></xsl:for-each-group></out></xsl:template>",
        "2.0");
    std::string result = run(xsl, kItems);
    EXPECT_EQ(result.rfind("ERROR: ", 0), 0u) << result;
    EXPECT_NE(result.find("no-such-function"), std::string::npos) << result;
}

TEST(XsltForEachGroup, KeysAreAtomizedOneByOne) {
    using xslt_run_test::row;
    const char* xs = " xmlns:xs='http://www.w3.org/2001/XMLSchema' exclude-result-prefixes='xs'";
    auto body = [](const char* attributes) {
        return std::string("<xsl:template match='/'><out><xsl:for-each-group select='r/i' ") + attributes +
               "><g k='{current-grouping-key()}'><xsl:value-of select='current-group()/@id'/></g>"
               "</xsl:for-each-group></out></xsl:template>";
    };
    const std::string numbers = body("group-by='xs:decimal(@v)'");
    const std::string strings = body("group-by='@v'");
    const std::string instants = body("group-by='xs:dateTime(@v)'");
    const std::string mixed = body("group-by=\"if (@id = '1') then xs:integer(@v) else string(@v)\"");
    const std::string tokens = body("group-by=\"tokenize(@v, ' ')\"");
    const std::string adjacent = body("group-adjacent='xs:integer(@v)'");
    const std::string composite = std::string(
        "<xsl:template match='/'><out><xsl:for-each-group select='r/i' group-by='@c, xs:integer(@v)' "
        "composite='yes'><g c='{current-grouping-key()[1]}' v='{current-grouping-key()[2] + 1}' "
        "n='{count(current-grouping-key())}'><xsl:value-of select='current-group()/@id'/></g>"
        "</xsl:for-each-group></out></xsl:template>");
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
    xslt_run_test::check_rows(rows, sizeof rows / sizeof *rows);
}

TEST(XsltForEachGroup, NoCurrentGroupIsAnErrorFromVersion3) {
    struct error_case {
        const char* name;
        const char* body;
        const char* code;
    };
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
    return sheet(
        "<xsl:template match='/'><out><xsl:merge>"
        "<xsl:merge-source name='a' select='r/a/v'>" + keys + "</xsl:merge-source>"
        "<xsl:merge-source name='b' select='r/b/v'>" + keys + "</xsl:merge-source>"
        "<xsl:merge-action>" + action + "</xsl:merge-action></xsl:merge></out></xsl:template>",
        "3.0");
}

TEST(XsltMerge, TwoSortedInputs) {
    const char* xml = "<r><a><v k='1'>a1</v><v k='3'>a3</v></a><b><v k='2'>b2</v><v k='3'>b3</v></b></r>";
    EXPECT_EQ(run(merge_sheet("<xsl:merge-key select='@k'/>",
                              "<m k='{current-merge-key()}' all=\"{string-join(current-merge-group(), ' ')}\" "
                              "b='{current-merge-group(\"b\")}' at='{.}'/>"),
                  xml),
              "<out><m k=\"1\" all=\"a1\" b=\"\" at=\"a1\"/><m k=\"2\" all=\"b2\" b=\"b2\" at=\"b2\"/>"
              "<m k=\"3\" all=\"a3 b3\" b=\"b3\" at=\"a3\"/></out>");
    // Descending inputs with a descending key.
    const char* down = "<r><a><v k='3'>a3</v><v k='1'>a1</v></a><b><v k='3'>b3</v><v k='2'>b2</v></b></r>";
    EXPECT_EQ(run(merge_sheet("<xsl:merge-key select='@k' order='descending'/>",
                              "<m k='{current-merge-key()}'/>"),
                  down),
              "<out><m k=\"3\"/><m k=\"2\"/><m k=\"1\"/></out>");
    // Keys compare as text.
    EXPECT_EQ(run(merge_sheet("<xsl:merge-key select='@k'/>", "<m k='{current-merge-key()}'/>"),
                  "<r><a><v k='10'/></a><b><v k='9'/></b></r>"),
              "<out><m k=\"10\"/><m k=\"9\"/></out>");
}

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

TEST(XsltMerge, CompositeKeyJoinedByTheSeparatorByte) {
    std::string xsl = merge_sheet("<xsl:merge-key select='@k'/><xsl:merge-key select='@j'/>",
                                  "<m n='{string-length(current-merge-key())}' "
                                  "sep='{string-to-codepoints(current-merge-key())[2]}'/>");
    EXPECT_EQ(run(xsl, "<r><a><v k='1' j='x'/></a><b/></r>"), "<out><m n=\"3\" sep=\"1\"/></out>");
}

}  // namespace
