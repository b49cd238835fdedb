// Rules the comparison with other validators showed missing: the bounds of
// a restriction are values of its base type, a restriction of a complex
// type adds no attribute wildcard, and an identity-constraint field that
// reads a node no declaration governs finds no value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

// One compile case: the schema body (a fragment that xsdtest::schema wraps), whether it must
// compile, and a message fragment. The row holds only pointers, so the strings behind name, body
// and message must outlive the call that reads it.
struct compile_row {
    const char* name;
    const char* body;
    bool compiles;
    const char* message;  // a part of the compile message when refused
};

// Compiles each row's body and checks that status 0 coincides with the expected verdict. A refused
// row with a message also needs that fragment inside the compile message. SCOPED_TRACE puts the
// row's name on every failure it reports.
void check_compiles(const std::vector<compile_row>& rows) {
    for (const compile_row& r : rows) {
        SCOPED_TRACE(r.name);
        // Starting at 99 means a compile that never writes the status counts as refused, not as
        // compiled.
        int status = 99;
        xsdtest::handle x = xsdtest::compile(xsdtest::schema(r.body), &status);
        // With no handle there is no message to read. The null turns into an empty string below,
        // so a refused row that expects a fragment then fails on find instead of crashing.
        const char* m = x ? quorvel_xsd_error(x.get()) : nullptr;
        EXPECT_EQ(status == 0, r.compiles) << (m ? m : "");
        // Rows that must compile pass nullptr here, and a refused row may pass nullptr as well, so
        // it is checked only by its status.
        if (!r.compiles && r.message) {
            EXPECT_NE(std::string(m ? m : "").find(r.message), std::string::npos) << (m ? m : "");
        }
    }
}

// Builds two named simple types: b restricts the given base with base_facets, and d restricts b
// with facets. For example, ("xs:int", "<xs:maxInclusive value='9'/>", "<xs:maxInclusive
// value='8'/>") gives a b capped at 9 and a d capped at 8, which must compile.
std::string restricted(const char* base, const char* base_facets, const char* facets) {
    return std::string("<xs:simpleType name='b'><xs:restriction base='") + base + "'>" + base_facets +
           "</xs:restriction></xs:simpleType><xs:simpleType name='d'><xs:restriction base='b'>" + facets +
           "</xs:restriction></xs:simpleType>";
}

// Each bound on d must itself be a value of b. With b enumerating 1 and 7, maxInclusive 5 is
// refused and 7 compiles. Enumeration 1.50 admits minInclusive 1.5 because decimals compare by
// value. Pattern \d{1,2} refuses -1 because the sign does not match. totalDigits 2 refuses 123.
TEST(XsdPeerRules, BoundsAreValuesOfTheBaseType) {
    struct row {
        const char* name;
        const char* base;
        const char* base_facets;
        const char* facets;
        bool compiles;
    };
    // Where b has a bound of its own, the ordinary rules between the two bounds decide: an
    // exclusive bound may meet it or not, depending on the pair.
    const std::vector<row> rows = {
        {"maxInclusive outside the base's enumeration", "xs:int", "<xs:enumeration value='1'/><xs:enumeration value='7'/>",
         "<xs:maxInclusive value='5'/>", false},
        {"maxInclusive one of the enumeration", "xs:int", "<xs:enumeration value='1'/><xs:enumeration value='7'/>",
         "<xs:maxInclusive value='7'/>", true},
        {"enumeration compared by value", "xs:decimal", "<xs:enumeration value='1.50'/>", "<xs:minInclusive value='1.5'/>",
         true},
        {"minExclusive outside the enumeration", "xs:decimal", "<xs:enumeration value='2'/>",
         "<xs:minExclusive value='0.5'/>", false},
        {"minInclusive against the base's pattern", "xs:int", "<xs:pattern value='\\d{1,2}'/>",
         "<xs:minInclusive value='-1'/>", false},
        {"maxExclusive matching the base's pattern", "xs:int", "<xs:pattern value='\\d{1,2}'/>",
         "<xs:maxExclusive value='50'/>", true},
        {"bound with more digits than the base allows", "xs:decimal", "<xs:totalDigits value='2'/>",
         "<xs:maxInclusive value='123'/>", false},
        {"bound within the base's digits", "xs:decimal", "<xs:totalDigits value='2'/>", "<xs:maxInclusive value='12'/>",
         true},
        {"date bound outside the enumeration", "xs:date", "<xs:enumeration value='2020-01-01'/>",
         "<xs:maxInclusive value='2021-01-01'/>", false},
        {"bound on a type whose base has no enumeration", "xs:int", "<xs:maxInclusive value='9'/>",
         "<xs:maxInclusive value='8'/>", true},
        // The base's own bounds: meeting one is allowed as the bound rules
        // say, not refused as a value outside the base.
        {"minExclusive meeting the base's maxInclusive", "xs:int", "<xs:maxInclusive value='7'/>",
         "<xs:minExclusive value='7'/>", true},
        {"minExclusive above the base's maxInclusive", "xs:int", "<xs:maxInclusive value='7'/>",
         "<xs:minExclusive value='8'/>", false},
        {"maxExclusive meeting the base's minInclusive", "xs:int", "<xs:minInclusive value='7'/>",
         "<xs:maxExclusive value='7'/>", false},
        {"maxExclusive meeting the base's maxExclusive", "xs:decimal", "<xs:maxExclusive value='7'/>",
         "<xs:maxExclusive value='7'/>", true},
        {"minExclusive meeting the base's maxExclusive", "xs:decimal", "<xs:maxExclusive value='7'/>",
         "<xs:minExclusive value='7'/>", false},
    };
    // compile_row keeps only const char*, so the built bodies live in this vector until
    // check_compiles returns.
    std::vector<compile_row> compiled;
    std::vector<std::string> bodies;
    bodies.reserve(rows.size());
    // Every body is in place before any c_str is taken on the next line, so no pointer is taken
    // from a string that is later moved.
    for (const row& r : rows) bodies.push_back(restricted(r.base, r.base_facets, r.facets));
    for (size_t i = 0; i < rows.size(); i++) compiled.push_back({rows[i].name, bodies[i].c_str(), rows[i].compiles, nullptr});
    check_compiles(compiled);
    // The same bound in the simple content of a complex type.
    check_compiles({
        {"simple content bound outside the enumeration",
         "<xs:simpleType name='e'><xs:restriction base='xs:int'><xs:enumeration value='3'/></xs:restriction></xs:simpleType>"
         "<xs:complexType name='b'><xs:simpleContent><xs:extension base='e'/></xs:simpleContent></xs:complexType>"
         "<xs:complexType name='d'><xs:simpleContent><xs:restriction base='b'><xs:maxInclusive value='2'/>"
         "</xs:restriction></xs:simpleContent></xs:complexType>",
         false, "maxInclusive value '2' is not a value of the base type"},
    });
}

// A restriction that declares an attribute wildcard is refused when its base, taken through the
// whole derivation chain, has none. Bases that hold a wildcard themselves or get one through an
// extension, extensions, and restrictions of xs:anyType all compile.
TEST(XsdPeerRules, RestrictionAddsNoAttributeWildcard) {
    // This base has no wildcard. Its restrictions repeat its optional child c, so the added
    // wildcard is the only thing that can make them fail.
    const char* complex_base = "<xs:complexType name='b'><xs:sequence><xs:element name='c' minOccurs='0'/></xs:sequence>"
                               "<xs:attribute name='a'/></xs:complexType>";
    const char* simple_base = "<xs:complexType name='b'><xs:simpleContent><xs:extension base='xs:string'>"
                              "<xs:attribute name='a'/></xs:extension></xs:simpleContent></xs:complexType>";
    // This base carries a ##any wildcard, so narrowing it to ##other (row 4) compiles.
    const std::string wild_base = "<xs:complexType name='b'><xs:attribute name='a'/>"
                                  "<xs:anyAttribute namespace='##any'/></xs:complexType>";
    // These are std::string so the c_str pointers passed below stay valid during check_compiles.
    // Indices 0 to 7 line up with the row names at the call.
    const std::string rows_text[] = {
        std::string(complex_base) +
            "<xs:complexType name='d'><xs:complexContent><xs:restriction base='b'><xs:sequence><xs:element name='c' "
            "minOccurs='0'/></xs:sequence><xs:anyAttribute/></xs:restriction></xs:complexContent></xs:complexType>",
        std::string(simple_base) +
            "<xs:complexType name='d'><xs:simpleContent><xs:restriction base='b'><xs:anyAttribute namespace='urn:f' "
            "processContents='strict'/></xs:restriction></xs:simpleContent></xs:complexType>",
        std::string(complex_base) +
            "<xs:attributeGroup name='g'><xs:anyAttribute namespace='##other'/></xs:attributeGroup>"
            "<xs:complexType name='d'><xs:complexContent><xs:restriction base='b'><xs:sequence><xs:element name='c' "
            "minOccurs='0'/></xs:sequence><xs:attributeGroup ref='g'/></xs:restriction></xs:complexContent></xs:complexType>",
        // Two steps down: the middle type has no wildcard either.
        std::string(complex_base) +
            "<xs:complexType name='m'><xs:complexContent><xs:restriction base='b'><xs:sequence><xs:element name='c' "
            "minOccurs='0'/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>"
            "<xs:complexType name='d'><xs:complexContent><xs:restriction base='m'><xs:anyAttribute "
            "processContents='skip'/></xs:restriction></xs:complexContent></xs:complexType>",
        wild_base +
            "<xs:complexType name='d'><xs:complexContent><xs:restriction base='b'><xs:anyAttribute "
            "namespace='##other'/></xs:restriction></xs:complexContent></xs:complexType>",
        std::string(complex_base) +
            "<xs:complexType name='d'><xs:complexContent><xs:extension base='b'><xs:anyAttribute/></xs:extension>"
            "</xs:complexContent></xs:complexType>",
        "<xs:complexType name='d'><xs:complexContent><xs:restriction base='xs:anyType'><xs:anyAttribute "
        "processContents='lax'/></xs:restriction></xs:complexContent></xs:complexType>",
        // A wildcard the base gets by extension is the base's.
        std::string(complex_base) +
            "<xs:complexType name='m'><xs:complexContent><xs:extension base='b'><xs:anyAttribute/></xs:extension>"
            "</xs:complexContent></xs:complexType><xs:complexType name='d'><xs:complexContent><xs:restriction "
            "base='m'><xs:sequence><xs:element name='c' minOccurs='0'/></xs:sequence><xs:anyAttribute "
            "namespace='urn:g'/></xs:restriction></xs:complexContent></xs:complexType>",
    };
    // A fragment shared by every refused row. A row whose refusal gave some other message would
    // fail the find check.
    const char* wildcard_message = "has an attribute wildcard, but the base complex type definition";
    check_compiles({
        {"complex content restriction", rows_text[0].c_str(), false, wildcard_message},
        {"simple content restriction", rows_text[1].c_str(), false, wildcard_message},
        {"wildcard through an attribute group", rows_text[2].c_str(), false, wildcard_message},
        {"restriction of a restriction", rows_text[3].c_str(), false, wildcard_message},
        {"base with a wildcard", rows_text[4].c_str(), true, nullptr},
        {"extension adds one", rows_text[5].c_str(), true, nullptr},
        {"restriction of anyType", rows_text[6].c_str(), true, nullptr},
        {"base whose extension added one", rows_text[7].c_str(), true, nullptr},
    });
}

// A key, a unique and a keyref whose fields read an attribute or child
// that wildcards of every processContents admit.
TEST(XsdPeerRules, FieldsReadingNodesNoDeclarationGoverns) {
    // One field case: the processContents used by both the element and the attribute wildcard, the
    // identity constraint declared on r, the instance, and the value quorvel_xsd_validate must
    // return (1 or 0).
    struct row {
        const char* name;
        const char* process;
        const char* constraint;
        const char* instance;
        int verdict;
        const char* message;  // a part of the one message
    };
    // This key reads @a, which no declaration governs, so its field finds no value under any
    // processContents.
    const char* key_attr = "<xs:key name='k'><xs:selector xpath='i'/><xs:field xpath='@a'/></xs:key>";
    // @g has a global xs:int declaration, added to the schema below, so a lax wildcard lets the
    // field read it as an int.
    const char* key_global_attr = "<xs:key name='k'><xs:selector xpath='i'/><xs:field xpath='@g'/></xs:key>";
    const char* key_child = "<xs:key name='k'><xs:selector xpath='i'/><xs:field xpath='w'/></xs:key>";
    const char* unique_attr = "<xs:unique name='u'><xs:selector xpath='i'/><xs:field xpath='@a'/></xs:unique>";
    // The same field written as a path with a step, which must be treated as @a is.
    const char* unique_xpath = "<xs:unique name='u'><xs:selector xpath='i'/><xs:field xpath='./@a'/></xs:unique>";
    // When a field finds no value, a key reports "missing a field" while a unique passes even with
    // repeated text. Under lax, g='1' and g='01' are the same int, so that pair is a duplicate
    // tuple.
    const std::vector<row> rows = {
        {"key on a skipped attribute", "skip", key_attr, "<r><i a='1'/></r>", 0, "missing a field"},
        {"key on a lax attribute with no declaration", "lax", key_attr, "<r><i a='1'/></r>", 0, "missing a field"},
        {"key on a lax attribute with a global declaration", "lax", key_global_attr, "<r><i g='1'/><i g='2'/></r>", 1,
         nullptr},
        {"key on a lax attribute with a declaration, duplicated", "lax", key_global_attr, "<r><i g='1'/><i g='01'/></r>",
         0, "duplicate key tuple"},
        {"key on a skipped attribute read by a path", "skip",
         "<xs:key name='k'><xs:selector xpath='i'/><xs:field xpath='attribute::a'/></xs:key>", "<r><i a='1'/></r>", 0,
         "missing a field"},
        {"unique on skipped attributes that repeat", "skip", unique_attr, "<r><i a='1'/><i a='1'/></r>", 1, nullptr},
        {"unique by a path on lax attributes that repeat", "lax", unique_xpath, "<r><i a='1'/><i a='1'/></r>", 1, nullptr},
        {"key on a skipped child", "skip", key_child, "<r><i><w>1</w></i></r>", 0, "missing a field"},
        {"key on a lax child with no declaration", "lax", key_child, "<r><i><w>1</w></i></r>", 0, "missing a field"},
        {"key on a lax child with a declaration", "lax",
         "<xs:key name='k'><xs:selector xpath='i'/><xs:field xpath='v'/></xs:key>", "<r><i><v>1</v></i><i><v>2</v></i></r>",
         1, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row shares this schema. r holds any number of i elements, each with an optional
        // wildcard child and wildcard attributes, and the constraint sits on r. The global g
        // attribute and v element give lax something to find.
        std::string text = xsdtest::schema(
            std::string("<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='i' maxOccurs='unbounded'>"
                        "<xs:complexType><xs:sequence><xs:any processContents='") +
            r.process + "' minOccurs='0'/></xs:sequence><xs:anyAttribute processContents='" + r.process +
            "'/></xs:complexType></xs:element></xs:sequence></xs:complexType>" + r.constraint + "</xs:element>"
            "<xs:attribute name='g' type='xs:int'/><xs:element name='v' type='xs:int'/>");
        // 99 again, so a compile that never writes the status does not pass as 0.
        int status = 99;
        xsdtest::handle x = xsdtest::compile(text, &status);
        // Every row's schema must compile. Otherwise the validation verdict below would say
        // nothing about fields.
        ASSERT_EQ(status, 0) << (x ? quorvel_xsd_error(x.get()) : "");
        quorvel_document* doc = quorvel_parse_string(r.instance, std::strlen(r.instance), nullptr);
        ASSERT_NE(doc, nullptr);
        // The verdict is compared as an int, so a negative return counts as a mismatch against
        // either expected value.
        EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), r.verdict);
        // A refusal must come with exactly one message holding the fragment, so no other error can
        // hide the field's. An accepted instance must leave no messages at all.
        std::vector<std::string> m = xsdtest::messages(x.get());
        if (r.message) {
            ASSERT_EQ(m.size(), 1u);
            EXPECT_NE(m[0].find(r.message), std::string::npos) << m[0];
        } else {
            EXPECT_TRUE(m.empty()) << m[0];
        }
        // The document is freed only when every ASSERT above has passed, since an ASSERT returns
        // from the test before reaching it.
        quorvel_document_free(doc);
    }
}

}  // namespace
