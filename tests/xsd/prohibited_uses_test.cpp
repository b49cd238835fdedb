// A use="prohibited" attribute declaration is no attribute use: beside a
// declaration of the same name in one type, restriction or attribute group
// it repeats nothing, whichever comes first, and the type has the other
// declaration's use. In a restriction it also keeps the base's use of the
// name out; in an extension or an attribute group it does nothing at all.
// Both schema versions read it so.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

// One row of the table: the schema text for T, the expected verdicts, and an optional piece of the
// refusal. Whether a row must be refused is decided by message alone. The test never reads
// verdicts for a row with a message, so "R" there only documents the expectation.
struct prohibited_row {
    const char* what;
    // The test adds a global element r of type T after this text, so every row must define a
    // complex type named T, plus any B, M, E or G it derives from or refers to.
    std::string types;     // defines complex type T (and what it needs)
    // Three characters, read by index against the instances array in the test. A 'V' expects the
    // validator to answer 1, and any other character expects 0, so an answer of -1 fails either
    // way.
    const char* verdicts;  // "R" refused, else per instance (none, a0='x', a0='Zz'): V valid, I invalid
    // When this is null, the compile must succeed. Otherwise the status must be nonzero and the
    // error text must contain this string anywhere, not match it exactly.
    const char* message;   // a piece of the refusal
};

// The markup uses single quotes so that it can be concatenated into any schema text. For example,
// ct("T", kP) gives "<xs:complexType name='T'><xs:attribute name='a0'
// use='prohibited'/></xs:complexType>".
std::string ct(const std::string& name, const std::string& body) {
    return "<xs:complexType name='" + name + "'>" + body + "</xs:complexType>";
}
// The how argument becomes the element name itself. For example, derived("extension", "B", "")
// gives "<xs:complexContent><xs:extension base='B'></xs:extension></xs:complexContent>". Only
// "restriction" and "extension" are passed to it.
std::string derived(const char* how, const std::string& base, const std::string& body) {
    return std::string("<xs:complexContent><xs:") + how + " base='" + base + "'>" + body + "</xs:" + how +
           "></xs:complexContent>";
}
// The attribute group is always named G, so kG can refer to it in any row that defines one.
std::string group(const std::string& body) { return "<xs:attributeGroup name='G'>" + body + "</xs:attributeGroup>"; }

// These five declarations all name a0, so that each row puts several uses of one name side by side
// in different orders.
const std::string kP = "<xs:attribute name='a0' use='prohibited'/>";
const std::string kR = "<xs:attribute name='a0' use='required'/>";
const std::string kO = "<xs:attribute name='a0'/>";
const std::string kG = "<xs:attributeGroup ref='G'/>";
// Required, with the fixed value 'Zz'. In rows whose T restates this, only the third instance,
// a0='Zz', can be valid: an absent a0 fails as required and 'x' fails the fixed value, which gives
// the verdicts "IIV".
const std::string kFixed = "<xs:attribute name='a0' use='required' fixed='Zz'/>";

// For example, the row "type: prohibited then required" expects "IVV": the required use stands, so
// the instance with no a0 is invalid and both values are accepted. The row "prohibited twice"
// expects "VII": T has no use of a0 at all, so any a0 is rejected.
std::vector<prohibited_row> prohibited_rows() {
    // All three base types are named B, so a row includes at most one of them.
    const std::string opt = ct("B", kO), req = ct("B", kR), none = ct("B", "");
    return {
        {"type: prohibited then required", ct("T", kP + kR), "IVV", nullptr},
        {"type: required then prohibited", ct("T", kR + kP), "IVV", nullptr},
        {"type: prohibited twice", ct("T", kP + kP), "VII", nullptr},
        {"type: optional twice", ct("T", kO + kO), "R", "uses attribute 'a0' twice"},
        {"type: optional, prohibited, required", ct("T", kO + kP + kR), "R", "uses attribute 'a0' twice"},
        {"type: a global declaration prohibited then required",
         "<xs:attribute name='a0'/>" + ct("T", "<xs:attribute ref='a0' use='prohibited'/><xs:attribute ref='a0' "
                                               "use='required'/>"),
         "IVV", nullptr},
        {"type: a global one required, a local one prohibited",
         "<xs:attribute name='a0'/>" + ct("T", "<xs:attribute ref='a0' use='required'/>" + kP), "IVV", nullptr},
        {"simple content: prohibited then required",
         ct("T", "<xs:simpleContent><xs:extension base='xs:string'>" + kP + kR + "</xs:extension></xs:simpleContent>"),
         "IVV", nullptr},
        {"restriction of an optional one: prohibited then required",
         opt + ct("T", derived("restriction", "B", kP + kR)), "IVV", nullptr},
        {"restriction of an optional one: required then prohibited",
         opt + ct("T", derived("restriction", "B", kR + kP)), "IVV", nullptr},
        {"restriction of a required one: prohibited then required",
         req + ct("T", derived("restriction", "B", kP + kR)), "IVV", nullptr},
        {"restriction of a required one: required then prohibited",
         req + ct("T", derived("restriction", "B", kR + kP)), "IVV", nullptr},
        {"restriction of a required one: prohibited then optional", req + ct("T", derived("restriction", "B", kP + kO)),
         "R", "is required in the base"},
        {"restriction of a required one: prohibited alone", req + ct("T", derived("restriction", "B", kP)), "R",
         "which its base requires"},
        {"simple-content restriction: required then prohibited",
         ct("B", "<xs:simpleContent><xs:extension base='xs:string'>" + kO + "</xs:extension></xs:simpleContent>") +
             ct("T", "<xs:simpleContent><xs:restriction base='B'>" + kR + kP + "</xs:restriction></xs:simpleContent>"),
         "IVV", nullptr},
        {"a restriction restating nothing, of a type that prohibits and requires",
         ct("B", kP + kR) + ct("T", derived("restriction", "B", "")), "IVV", nullptr},
        {"a restriction restating nothing, of a type that requires and prohibits",
         ct("B", kR + kP) + ct("T", derived("restriction", "B", "")), "IVV", nullptr},
        {"two restrictions restating nothing, of a type that prohibits and requires",
         ct("B", kP + kR) + ct("M", derived("restriction", "B", "")) + ct("T", derived("restriction", "M", "")), "IVV",
         nullptr},
        {"a restriction restating nothing, of a restriction that prohibits and requires",
         opt + ct("M", derived("restriction", "B", kP + kR)) + ct("T", derived("restriction", "M", "")), "IVV", nullptr},
        {"an extension of a type that prohibits and requires",
         ct("B", kP + kR) + ct("T", derived("extension", "B", "")), "IVV", nullptr},
        {"restrictions down from a type that prohibits and requires",
         ct("B", kP + kR) + ct("M", derived("restriction", "B", "")) + ct("T", derived("restriction", "M", kFixed)), "IIV",
         nullptr},
        {"restrictions down from a type that requires and prohibits",
         ct("B", kR + kP) + ct("M", derived("restriction", "B", "")) + ct("T", derived("restriction", "M", kFixed)), "IIV",
         nullptr},
        {"a restriction's prohibited one, restated further down",
         opt + ct("M", derived("restriction", "B", kP)) + ct("T", derived("restriction", "M", kO)), "R",
         "neither in its base"},
        {"extension: prohibited keeps the base's", opt + ct("T", derived("extension", "B", kP)), "VVV", nullptr},
        {"extension: prohibited keeps the base's required one", req + ct("T", derived("extension", "B", kP)), "IVV",
         nullptr},
        {"extension: prohibited then required, base has it", opt + ct("T", derived("extension", "B", kP + kR)), "R",
         "declares again attribute 'a0'"},
        {"extension: prohibited then required, base without it", none + ct("T", derived("extension", "B", kP + kR)),
         "IVV", nullptr},
        {"extension: required then prohibited, base without it", none + ct("T", derived("extension", "B", kR + kP)),
         "IVV", nullptr},
        {"restriction of an extension that prohibited it",
         opt + ct("E", derived("extension", "B", kP)) + ct("T", derived("restriction", "E", kFixed)), "IIV", nullptr},
        {"group: prohibited then required", group(kP + kR) + ct("T", kG), "IVV", nullptr},
        {"group: required then prohibited", group(kR + kP) + ct("T", kG), "IVV", nullptr},
        {"group: optional twice", group(kO + kO) + ct("T", kG), "R", "uses attribute 'a0' twice"},
        {"group's required one and the type's prohibited", group(kR) + ct("T", kP + kG), "IVV", nullptr},
        {"the type's prohibited one and the group's required", group(kR) + ct("T", kG + kP), "IVV", nullptr},
        {"restriction: prohibited, and required through a group", group(kR) + opt + ct("T", derived("restriction", "B", kP + kG)),
         "IVV", nullptr},
        {"restriction: a group's prohibited one leaves the base's", group(kP) + req + ct("T", derived("restriction", "B", kG)),
         "IVV", nullptr},
    };
}

// Each row is compiled once per schema version, either to check its refusal or to validate the
// three instances against it.
TEST(XsdProhibitedUses, OneNameProhibitedAndDeclared) {
    // The order matters: the instance with no a0, the one with a0='x', and the one with a0='Zz'
    // line up with the verdict characters at indices 0, 1 and 2.
    const char* const instances[] = {"<r/>", "<r a0='x'/>", "<r a0='Zz'/>"};
    // The empty string leaves the version attribute out, which the trace below labels 1.0. The
    // other value is passed on to the schema helper as written.
    for (const char* version : {"", "version='1.1'"}) {
        for (const prohibited_row& row : prohibited_rows()) {
            SCOPED_TRACE(std::string(row.what) + (*version ? " (1.1)" : " (1.0)"));
            // The status starts nonzero, so a compile that never writes it cannot pass for a
            // success.
            int status = 99;
            xsdtest::handle x = xsdtest::compile(xsdtest::schema(row.types + "<xs:element name='r' type='T'/>", version),
                                                 &status);
            // A refusal still yields a handle that carries the error. A null handle ends the whole
            // test, not just this row.
            ASSERT_NE(x, nullptr);
            // This can be null, so each use below substitutes an empty string.
            const char* m = xsdtest::error_text(x.get());
            if (row.message) {
                EXPECT_NE(status, 0);
                EXPECT_NE(std::string(m ? m : "").find(row.message), std::string::npos) << (m ? m : "");
                continue;
            }
            // A row expected to compile that was refused is reported. Its instances are skipped
            // rather than validated against a refused schema.
            if (status != 0) {
                ADD_FAILURE() << "refused: " << (m ? m : "");
                continue;
            }
            // Each instance is parsed afresh and freed again inside this loop.
            for (size_t i = 0; i < 3; i++) {
                quorvel_document* doc = quorvel_parse_string(instances[i], std::strlen(instances[i]), nullptr);
                ASSERT_NE(doc, nullptr);
                EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), row.verdicts[i] == 'V' ? 1 : 0) << instances[i];
                quorvel_document_free(doc);
            }
        }
    }
}

}  // namespace
