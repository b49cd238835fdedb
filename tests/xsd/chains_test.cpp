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

// s1 .. s<n>, each restricting the one before, s0 restricting xs:int.
// With facets, s0 allows 0..1000 and every tenth type narrows the range by
// one from above and takes a pattern; the last has an enumeration. v
// elements are of type s<n>, w elements of s0 (xsi:type picks another).
std::string simple_chain(int n, bool facets) {
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:simpleType name='s0'>"
                    "<xs:restriction base='xs:int'>" +
                    std::string(facets ? "<xs:minInclusive value='0'/><xs:maxInclusive value='1000'/>" : "") +
                    "</xs:restriction></xs:simpleType>";
    for (int i = 1; i <= n; i++) {
        std::string f;
        if (facets && i % 10 == 0) f = "<xs:maxInclusive value='" + std::to_string(1000 - i / 10) + "'/><xs:pattern value='[0-9]+'/>";
        if (facets && i == n) f += "<xs:enumeration value='7'/><xs:enumeration value='12'/><xs:enumeration value='99'/>";
        s += "<xs:simpleType name='s" + std::to_string(i) + "'><xs:restriction base='s" + std::to_string(i - 1) + "'>" + f +
             "</xs:restriction></xs:simpleType>";
    }
    s += "<xs:element name='r'><xs:complexType><xs:choice maxOccurs='unbounded'><xs:element name='v' type='s" +
         std::to_string(n) + "'/><xs:element name='w' type='s0'/></xs:choice></xs:complexType></xs:element></xs:schema>";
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

TEST(XsdChains, SimpleTypeRestrictionsOfAnyLength) {
    const std::string xsi = " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'";
    for (bool facets : {false, true}) {
        for (int n : {33, 300, 5000}) {
            SCOPED_TRACE(std::to_string(n) + (facets ? " with facets" : " without facets"));
            int status = 99;
            xsdtest::handle x = xsdtest::compile(simple_chain(n, facets), &status);
            ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
            const std::string last = "s" + std::to_string(n);
            EXPECT_EQ(validate(x.get(), "<r><v>7</v><v> 12 </v><w>5</w></r>"), 1);
            EXPECT_EQ(validate(x.get(), "<r" + xsi + "><w xsi:type='" + last + "'>7</w><w xsi:type='s" +
                                            std::to_string(n / 2) + "'>8</w></r>"),
                      1);
            EXPECT_EQ(validate(x.get(), "<r><v>x</v></r>"), 0);
            EXPECT_EQ(validate(x.get(), "<r" + xsi + "><w xsi:type='" + last + "'>seven</w></r>"), 0);
            // The facets of the first type and of every tenth hold at the end.
            EXPECT_EQ(validate(x.get(), "<r><v>98</v></r>"), facets ? 0 : 1);
            EXPECT_EQ(validate(x.get(), "<r><v>8</v></r>"), facets ? 0 : 1);
            EXPECT_EQ(validate(x.get(), "<r><v>-7</v></r>"), facets ? 0 : 1);
            EXPECT_EQ(quorvel_xsd_simple_valid(x.get(), last.c_str(), "12"), 1);
            EXPECT_EQ(quorvel_xsd_simple_valid(x.get(), last.c_str(), "1.5"), 0);
        }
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
    {
        SCOPED_TRACE("simple type restriction chain");
        auto run = [&](int n) {
            std::string many;
            for (int i = 0; i < 20; i++) many += "<v>7</v>";
            return steps_of(simple_chain(n, true), "<r>" + many + "</r>", 1);
        };
        uint64_t small = run(1000), large = run(2000);
        ASSERT_GT(small, 0u);
        EXPECT_LT(large, small * 5 / 2) << small << " then " << large;
    }
}

// c1 .. c<n>, each derived from the one before and adding nothing, c0
// having element content x and attribute a (or, for simple content, an int
// and a). kind: 'e' extensions; 'm' every third a restriction restating the
// content; 'g' restrictions that also restate a and take attribute group g
// (c1 extends c0 with it); 's' simple-content extensions. Elements r have
// type c<n>.
std::string adding_nothing_chain(int n, char kind) {
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>";
    const std::string model = "<xs:sequence><xs:element name='x' minOccurs='0'/></xs:sequence>";
    if (kind == 's')
        s += "<xs:complexType name='c0'><xs:simpleContent><xs:extension base='xs:int'><xs:attribute name='a'/>"
             "</xs:extension></xs:simpleContent></xs:complexType>";
    else
        s += "<xs:complexType name='c0'>" + model + "<xs:attribute name='a'/></xs:complexType>";
    s += "<xs:attributeGroup name='g'><xs:attribute name='b'/></xs:attributeGroup>";
    for (int i = 1; i <= n; i++) {
        const std::string k = std::to_string(i), base = "c" + std::to_string(i - 1);
        std::string body;
        if (kind == 's')
            body = "<xs:simpleContent><xs:extension base='" + base + "'/></xs:simpleContent>";
        else if (kind == 'm' && i % 3 == 0)
            body = "<xs:complexContent><xs:restriction base='" + base + "'>" + model + "</xs:restriction></xs:complexContent>";
        else if (kind == 'g' && i > 1)
            body = "<xs:complexContent><xs:restriction base='" + base + "'>" + model +
                   "<xs:attribute name='a'/><xs:attributeGroup ref='g'/></xs:restriction></xs:complexContent>";
        else if (kind == 'g')
            body = "<xs:complexContent><xs:extension base='" + base + "'><xs:attributeGroup ref='g'/></xs:extension>"
                   "</xs:complexContent>";
        else
            body = "<xs:complexContent><xs:extension base='" + base + "'/></xs:complexContent>";
        s += "<xs:complexType name='c" + k + "'>" + body + "</xs:complexType>";
    }
    return s + "<xs:element name='r' type='c" + std::to_string(n) + "'/></xs:schema>";
}

// Types deriving from types that add nothing keep the whole chain's content
// and attributes, however long it is, and twice the chain costs about twice
// the work.
TEST(XsdChains, DerivationsAddingNothingCostTheirLength) {
    for (char kind : {'e', 'm', 'g', 's'}) {
        SCOPED_TRACE(std::string("chain kind ") + kind);
        const std::string valid = kind == 's' ? "<r a='1'>7</r>" : "<r a='1'><x/></r>";
        const std::string invalid = kind == 's' ? "<r c='1'>7</r>" : "<r a='1'><y/></r>";
        for (int n : {70, 300}) {
            int status = 99;
            xsdtest::handle x = xsdtest::compile(adding_nothing_chain(n, kind), &status);
            ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
            EXPECT_EQ(validate(x.get(), valid), 1) << n;
            EXPECT_EQ(validate(x.get(), invalid), 0) << n;
        }
        uint64_t small = steps_of(adding_nothing_chain(150, kind), valid, 1);
        uint64_t large = steps_of(adding_nothing_chain(300, kind), valid, 1);
        ASSERT_GT(small, 0u);
        EXPECT_LT(large, small * 5 / 2) << small << " then " << large;
    }
}

// A restriction at the end of a long chain of extensions is held to the
// attributes of the whole chain.
TEST(XsdChains, RestrictionAtTheEndOfALongChainKeepsToItsAttributes) {
    struct row {
        const char* what;
        const char* attrs;
        const char* message;  // nullptr: compiles
    };
    const row rows[] = {
        {"restating the top's attribute", "<xs:attribute name='a' type='xs:int'/>", nullptr},
        {"an attribute no type of the chain has", "<xs:attribute name='zz'/>", "neither in its base"},
        {"prohibiting the top's required attribute", "<xs:attribute name='q' use='prohibited'/>",
         "which its base requires"},
    };
    for (int n : {10, 100, 1000}) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + ", chain of " + std::to_string(n));
            std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:complexType name='c0'>"
                            "<xs:attribute name='a'/><xs:attribute name='q' use='required'/></xs:complexType>";
            for (int i = 1; i <= n; i++)
                s += "<xs:complexType name='c" + std::to_string(i) + "'><xs:complexContent><xs:extension base='c" +
                     std::to_string(i - 1) + "'/></xs:complexContent></xs:complexType>";
            s += "<xs:complexType name='r'><xs:complexContent><xs:restriction base='c" + std::to_string(n) + "'>" +
                 r.attrs + "</xs:restriction></xs:complexContent></xs:complexType></xs:schema>";
            int status = 99;
            xsdtest::handle x = xsdtest::compile(s, &status);
            ASSERT_NE(x, nullptr);
            const char* m = xsdtest::error_text(x.get());
            if (!r.message) {
                EXPECT_EQ(status, 0) << (m ? m : "");
            } else {
                EXPECT_NE(status, 0);
                EXPECT_NE(std::string(m ? m : "").find(r.message), std::string::npos) << (m ? m : "");
            }
        }
    }
}

}  // namespace
