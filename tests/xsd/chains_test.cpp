// Long chains: substitution groups whose heads are members of other heads,
// and types derived from types, of any length. No cap may turn a valid
// document invalid, and the work of compiling and validating grows with the
// chain, not with its square (counted in the schema code's own steps).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xsd_support.h"

namespace {

// e0 (of type code, or of t0 when typed) heads e1, which heads e2, ... up
// to e<n>. Untyped members take their head's type; typed ones have t<i>,
// each extending the one before.
std::string substitution_chain(int n, bool typed) {
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>";
    if (typed) {
        s += "<xs:complexType name='t0'><xs:sequence><xs:element name='x' minOccurs='0'/></xs:sequence>"
             "</xs:complexType><xs:element name='e0' type='t0'/>";
        for (int i = 1; i <= n; i++) {
            std::string k = std::to_string(i), j = std::to_string(i - 1);
            s += "<xs:complexType name='t" + k + "'><xs:complexContent><xs:extension base='t" + j +
                 "'/></xs:complexContent></xs:complexType><xs:element name='e" + k + "' type='t" + k +
                 "' substitutionGroup='e" + j + "'/>";
        }
    } else {
        s += "<xs:simpleType name='code'><xs:restriction base='xs:string'><xs:pattern value='[a-z]+'/>"
             "</xs:restriction></xs:simpleType><xs:element name='e0' type='code'/>";
        for (int i = 1; i <= n; i++)
            s += "<xs:element name='e" + std::to_string(i) + "' substitutionGroup='e" + std::to_string(i - 1) + "'/>";
    }
    s += "<xs:element name='other' type='xs:string'/>"
         "<xs:element name='r'><xs:complexType><xs:sequence><xs:element ref='e0' maxOccurs='unbounded'/>"
         "</xs:sequence></xs:complexType></xs:element></xs:schema>";
    return s;
}

// t1 .. t<n>, each restricting or extending the one before; elements v of
// type t0 take any of them through xsi:type.
std::string derivation_chain(int n) {
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:complexType name='t0'>"
                    "<xs:sequence><xs:element name='x' minOccurs='0' maxOccurs='unbounded'/></xs:sequence>"
                    "</xs:complexType><xs:complexType name='unrelated'/>";
    for (int i = 1; i <= n; i++) {
        const char* how = i % 2 ? "extension" : "restriction";
        std::string body = i % 2 ? "" : "<xs:sequence><xs:element name='x' minOccurs='0' maxOccurs='unbounded'/>"
                                        "</xs:sequence>";
        s += "<xs:complexType name='t" + std::to_string(i) + "'><xs:complexContent><xs:" + how + " base='t" +
             std::to_string(i - 1) + "'>" + body + "</xs:" + how + "></xs:complexContent></xs:complexType>";
    }
    s += "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='v' type='t0' maxOccurs='unbounded'/>"
         "</xs:sequence></xs:complexType></xs:element></xs:schema>";
    return s;
}

int validate(quorvel_xsd* x, const std::string& instance) {
    quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
    EXPECT_NE(doc, nullptr);
    int v = quorvel_xsd_validate(x, doc);
    quorvel_document_free(doc);
    return v;
}

// Steps of one compile and the validation of one instance.
uint64_t steps_of(const std::string& schema, const std::string& instance, int expected) {
    uint64_t before = xsd_work_steps;
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    EXPECT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "");
    if (status != 0) return 0;
    EXPECT_EQ(validate(x.get(), instance), expected);
    return xsd_work_steps - before;
}

TEST(XsdChains, SubstitutionGroupsOfAnyLength) {
    for (bool typed : {false, true}) {
        for (int n : {65, 300, 5000}) {
            SCOPED_TRACE((typed ? "typed, " : "untyped, ") + std::to_string(n));
            int status = 99;
            xsdtest::handle x = xsdtest::compile(substitution_chain(n, typed), &status);
            ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
            const std::string last = "e" + std::to_string(n), mid = "e" + std::to_string(n / 2 + 1);
            const std::string value = typed ? "<x/>" : "abc";
            EXPECT_EQ(validate(x.get(), "<r><e0>" + value + "</e0><" + last + ">" + value + "</" + last + "><" + mid +
                                            ">" + value + "</" + mid + "></r>"),
                      1);
            EXPECT_EQ(validate(x.get(), "<r><" + last + ">" + value + "</" + last + "><other>abc</other></r>"), 0);
            if (!typed) {
                // The member at the end of the chain has the top head's type.
                EXPECT_EQ(validate(x.get(), "<r><" + last + ">ABC</" + last + "></r>"), 0);
            }
        }
    }
}

TEST(XsdChains, XsiTypeDownADerivationChainOfAnyLength) {
    for (int n : {65, 300, 5000}) {
        SCOPED_TRACE(n);
        int status = 99;
        xsdtest::handle x = xsdtest::compile(derivation_chain(n), &status);
        ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
        const std::string xsi = " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";
        EXPECT_EQ(validate(x.get(), "<r" + xsi + "><v xsi:type='t" + std::to_string(n) + "'><x/></v><v xsi:type='t" +
                                        std::to_string(n / 2) + "'/></r>"),
                  1);
        EXPECT_EQ(validate(x.get(), "<r" + xsi + "><v xsi:type='unrelated'/></r>"), 0);
    }
}

// Twice the chain costs about twice the work: a cost that grows with the
// square of the chain gives four times.
TEST(XsdChains, WorkGrowsLinearlyWithTheChain) {
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed substitution chain" : "untyped substitution chain");
        auto run = [&](int n) {
            std::string last = "e" + std::to_string(n), value = typed ? "<x/>" : "abc";
            return steps_of(substitution_chain(n, typed), "<r><" + last + ">" + value + "</" + last + "></r>", 1);
        };
        uint64_t small = run(1000), large = run(2000);
        ASSERT_GT(small, 0u);
        EXPECT_LT(large, small * 5 / 2) << small << " then " << large;
    }
    {
        SCOPED_TRACE("derivation chain");
        auto run = [&](int n) {
            return steps_of(derivation_chain(n),
                            "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'><v xsi:type='t" +
                                std::to_string(n) + "'/></r>",
                            1);
        };
        uint64_t small = run(1000), large = run(2000);
        ASSERT_GT(small, 0u);
        EXPECT_LT(large, small * 5 / 2) << small << " then " << large;
    }
}

}  // namespace
