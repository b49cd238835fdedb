// Conditional inclusion: vc:minVersion, vc:maxVersion, vc:typeAvailable,
// vc:typeUnavailable, vc:facetAvailable and vc:facetUnavailable keep or drop
// each element of a schema document, for a schema read by version 1.0 and
// by version 1.1 (version="1.1" on the main document).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "xsd_support.h"

namespace {

const char kVc[] = "xmlns:vc='http://www.w3.org/2007/XMLSchema-versioning'";

// The schema of body (inside the content of element r, after a sequence
// holding element a), read by 1.0 or 1.1.
std::string with_conditions(const std::string& sequence, const std::string& after, bool v11) {
    return xsdtest::schema("<xs:element name='r'><xs:complexType><xs:sequence>" + sequence + "</xs:sequence>" +
                               after + "</xs:complexType></xs:element>",
                           std::string(kVc) + (v11 ? " version='1.1'" : ""));
}

int verdict(const std::string& schema, const char* instance, std::string* message) {
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    if (status != 0) {
        *message = x && xsdtest::error_text(x.get()) ? xsdtest::error_text(x.get()) : "";
        return -9;  // not compiled
    }
    quorvel_document* doc = quorvel_parse_string(instance, std::strlen(instance), nullptr);
    EXPECT_NE(doc, nullptr);
    int v = quorvel_xsd_validate(x.get(), doc);
    quorvel_document_free(doc);
    return v;
}

TEST(XsdConditions, EachConditionKeepsOrDropsItsElement) {
    // Two declarations of a: one an int, one a string, each under a
    // condition; '5' passes either, 'x' only the string.
    struct row {
        const char* what;
        const char* int_condition;
        const char* string_condition;
        bool v11;
        int for_x;  // verdict of <a>x</a>: 1 when the string declaration is kept
    } rows[] = {
        {"minVersion 1.1 under 1.0", "vc:minVersion='1.1'", "vc:maxVersion='1.1'", false, 1},
        {"minVersion 1.1 under 1.1", "vc:minVersion='1.1'", "vc:maxVersion='1.1'", true, 0},
        {"minVersion 1.0 under 1.0", "vc:minVersion='1.0'", "vc:minVersion='1.05'", false, 0},
        {"maxVersion 1.10 under 1.1", "vc:maxVersion='1.10'", "vc:minVersion='1.100'", true, 1},
        {"both bounds", "vc:minVersion='1.0' vc:maxVersion='1.1'", "vc:minVersion='1.1' vc:maxVersion='2'", false, 0},
        {"both bounds under 1.1", "vc:minVersion='1.0' vc:maxVersion='1.1'", "vc:minVersion='1.1' vc:maxVersion='2'",
         true, 1},
        {"type available", "vc:typeAvailable='xs:int xs:date'", "vc:typeUnavailable='xs:int xs:date'", false, 0},
        {"type not available", "vc:typeAvailable='xs:int xs:noSuchType'", "vc:typeUnavailable='xs:int xs:noSuchType'",
         false, 1},
        {"1.1 type under 1.0", "vc:typeAvailable='xs:dateTimeStamp'", "vc:typeUnavailable='xs:dateTimeStamp'", false,
         1},
        {"1.1 type under 1.1", "vc:typeAvailable='xs:dateTimeStamp'", "vc:typeUnavailable='xs:dateTimeStamp'", true, 0},
        {"type of another namespace", "vc:typeAvailable='vc:int'", "vc:typeUnavailable='vc:int'", true, 1},
        {"facet available", "vc:facetAvailable='xs:pattern xs:length'", "vc:facetUnavailable='xs:pattern'", false, 0},
        {"facet not available", "vc:facetAvailable='xs:pattern xs:bananaSkin'", "vc:facetUnavailable='xs:bananaSkin'",
         true, 1},
        {"1.1 facet under 1.0", "vc:facetAvailable='xs:assertion'", "vc:facetUnavailable='xs:explicitTimezone'", false,
         1},
        {"1.1 facet under 1.1", "vc:facetAvailable='xs:assertion'", "vc:facetUnavailable='xs:explicitTimezone'", true,
         0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string sequence = std::string("<xs:element name='a' type='xs:int' ") + r.int_condition +
                                     "/><xs:element name='a' type='xs:string' " + r.string_condition + "/>";
        std::string message;
        const std::string schema = with_conditions(sequence, "", r.v11);
        EXPECT_EQ(verdict(schema, "<r><a>5</a></r>", &message), 1) << message;
        EXPECT_EQ(verdict(schema, "<r><a>x</a></r>", &message), r.for_x) << message;
    }
}

// Version 1.1 constructs marked for 1.1 are dropped from a 1.0 reading
// (which would refuse them) and kept by a 1.1 one; a whole subtree goes
// with its element, and a condition on a global component or an import
// drops it too.
TEST(XsdConditions, ConstructsOfOneVersion) {
    const std::string after = "<xs:attribute name='n' type='xs:int'/>"
                              "<xs:assert test='@n gt 2' vc:minVersion='1.1'/>";
    const std::string sequence = "<xs:element name='a' minOccurs='0'/>"
                                 "<xs:sequence vc:minVersion='1.1'><xs:element name='b'/></xs:sequence>";
    std::string message;
    EXPECT_EQ(verdict(with_conditions(sequence, after, false), "<r n='1'><a/></r>", &message), 1) << message;
    EXPECT_EQ(verdict(with_conditions(sequence, after, true), "<r n='1'><a/><b/></r>", &message), 0) << message;
    EXPECT_EQ(verdict(with_conditions(sequence, after, true), "<r n='3'><a/><b/></r>", &message), 1) << message;
    EXPECT_EQ(verdict(with_conditions(sequence, after, true), "<r n='3'><a/></r>", &message), 0) << message;

    // Global components: the one for the reading's version is declared.
    for (bool v11 : {false, true}) {
        SCOPED_TRACE(v11 ? "1.1" : "1.0");
        const std::string s = xsdtest::schema(
            "<xs:simpleType name='t' vc:maxVersion='1.1'><xs:restriction base='xs:int'/></xs:simpleType>"
            "<xs:simpleType name='t' vc:minVersion='1.1'><xs:restriction base='xs:boolean'/></xs:simpleType>"
            "<xs:element name='r' type='t'/>",
            std::string(kVc) + (v11 ? " version='1.1'" : ""));
        EXPECT_EQ(verdict(s, "<r>5</r>", &message), v11 ? 0 : 1) << message;
        EXPECT_EQ(verdict(s, "<r>true</r>", &message), v11 ? 1 : 0) << message;
    }
}

TEST(XsdConditions, BadConditionsRefuseASchemaReadBy11) {
    struct row {
        const char* attribute;
        const char* message;
    } rows[] = {
        {"vc:minVersion='1.1.3'", "the vc:minVersion attribute is not a decimal number"},
        {"vc:maxVersion='two'", "the vc:maxVersion attribute is not a decimal number"},
        {"vc:typeAvailable='nope:int'",
         "the vc:typeAvailable attribute names something that is not a QName with a bound prefix"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.attribute);
        std::string message;
        const std::string sequence = std::string("<xs:element name='a' ") + r.attribute + "/>";
        EXPECT_EQ(verdict(with_conditions(sequence, "", true), "<r/>", &message), -9);
        EXPECT_EQ(message, r.message);
        // The 1.0 rules leave how a condition is written unjudged, and the
        // element in.
        EXPECT_EQ(verdict(with_conditions(sequence, "", false), "<r><a/></r>", &message), 1) << message;
    }
}

}  // namespace
