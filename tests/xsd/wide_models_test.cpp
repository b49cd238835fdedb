// Wide content models and attribute lists: past a handful of alternatives
// or declarations, the validator finds a child's transitions and an
// attribute's declaration by name instead of scanning them all. Each
// schema here is compiled narrow (few fillers, the scans) and wide (many
// fillers, the lookups by name); every instance must get the same verdict
// and messages from both.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd_support.h"
#include "xsd/xsd.h"

namespace {

struct verdict {
    int valid;
    std::vector<std::string> messages;
    bool operator==(const verdict&) const = default;
};

void PrintTo(const verdict& v, std::ostream* os) {
    *os << v.valid;
    for (const std::string& m : v.messages) *os << " | " << m;
}

verdict validate(quorvel_xsd* x, const std::string& instance) {
    quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
    EXPECT_NE(doc, nullptr) << instance;
    verdict v{quorvel_xsd_validate(x, doc), {}};
    // The names a message lists as expected are those of the schema: the
    // fillers differ between the narrow and the wide one.
    for (size_t i = 0; i < quorvel_xsd_error_count(x); i++) {
        std::string m = quorvel_xsd_error_at(x, i);
        v.messages.push_back(m.substr(0, m.find("; expected ")));
    }
    quorvel_document_free(doc);
    return v;
}

std::string fillers(const char* kind, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += std::string("<xs:") + kind + " name='f" + std::to_string(i) + "' type='xs:int'/>";
    return out;
}

struct expected_case {
    const char* name;
    std::string instance;
    int valid;
};

// Compiles the schema made by make(n) with 2 and with 60 fillers and
// checks each instance: the expected verdict, and the same messages.
template <typename Make>
void narrow_and_wide(Make make, const std::vector<expected_case>& cases) {
    int status = 99;
    const std::string narrow_text = make(2), wide_text = make(60);
    quorvel_xsd* narrow = quorvel_xsd_compile(narrow_text.data(), narrow_text.size(), &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(narrow);
    quorvel_xsd* wide = quorvel_xsd_compile(wide_text.data(), wide_text.size(), &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(wide);
    for (const expected_case& c : cases) {
        SCOPED_TRACE(c.name);
        const verdict a = validate(narrow, c.instance), b = validate(wide, c.instance);
        EXPECT_EQ(a.valid, c.valid);
        EXPECT_EQ(a, b);
    }
    quorvel_xsd_free(narrow);
    quorvel_xsd_free(wide);
}

TEST(XsdWideModels, RepeatedChoiceFindsChildrenByName) {
    auto make = [](int n) {
        return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' xmlns:t='urn:t'>"
               "<xs:element name='head' type='xs:string'/>"
               "<xs:element name='member' substitutionGroup='t:head' type='xs:string'/>"
               "<xs:element name='r'><xs:complexType><xs:choice maxOccurs='unbounded'>"
               "<xs:element name='a' type='xs:int'/>" +
               fillers("element", n) +
               "<xs:element name='q' form='qualified' type='xs:boolean'/>"
               "<xs:element ref='t:head'/>"
               "<xs:any namespace='urn:other' processContents='lax'/>"
               "<xs:element name='z' type='xs:date'/>"
               "</xs:choice></xs:complexType></xs:element></xs:schema>";
    };
    const std::string r = "<t:r xmlns:t='urn:t' xmlns:o='urn:other'>";
    narrow_and_wide(make, {
                              {"every kind of alternative", r + "<a>1</a><z>2024-01-01</z><t:q>true</t:q><t:head/>"
                                                                "<t:member/><o:x/><a>2</a></t:r>", 1},
                              {"child checked by the particle that took it", r + "<a>x</a><z>1</z><t:q>2</t:q></t:r>", 0},
                              {"an unqualified name of a qualified particle", r + "<q>true</q></t:r>", 0},
                              {"a qualified name of an unqualified particle", r + "<t:a>1</t:a></t:r>", 0},
                              {"a name no alternative has", r + "<a>1</a><nothing/><a>2</a></t:r>", 0},
                              {"a filler's name", r + "<f1>7</f1><f1>x</f1></t:r>", 0},
                          });
}

TEST(XsdWideModels, ManyAttributesFindTheirDeclarations) {
    auto make = [](int n) {
        return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' xmlns:t='urn:t'>"
               "<xs:attribute name='g' type='xs:int'/>"
               "<xs:attributeGroup name='more'>" + fillers("attribute", n) + "</xs:attributeGroup>"
               "<xs:complexType name='base'><xs:attribute name='gone' type='xs:int'/><xs:anyAttribute processContents='lax'/></xs:complexType>"
               "<xs:element name='r'><xs:complexType><xs:complexContent><xs:restriction base='t:base'>"
               "<xs:attribute name='a' type='xs:int' use='required'/>"
               "<xs:attribute name='b' type='xs:int' fixed='5'/>"
               "<xs:attribute name='c' type='xs:int' default='3'/>"
               "<xs:attribute name='gone' use='prohibited'/>"
               "<xs:attribute ref='t:g'/>"
               "<xs:attribute name='q' form='qualified' type='xs:boolean'/>"
               "<xs:attributeGroup ref='t:more'/>"
               "</xs:restriction></xs:complexContent></xs:complexType></xs:element></xs:schema>";
    };
    // Enough attributes on the element to reach the lookup by name:
    // namespace declarations, which count as attributes but are never
    // checked against the declarations.
    std::string many;
    for (int i = 0; i < 20; i++) many += " xmlns:p" + std::to_string(i) + "='urn:p" + std::to_string(i) + "'";
    const std::string r = "<t:r xmlns:t='urn:t' xmlns:o='urn:other'" + many;
    narrow_and_wide(make, {
                              {"declared ones", r + " a='1' b='5' t:g='2' t:q='true' f1='4'/>", 1},
                              {"required one absent", r + " b='5' f0='1'/>", 0},
                              {"fixed value differs", r + " a='1' b='6'/>", 0},
                              {"prohibited one", r + " a='1' gone='1'/>", 0},
                              {"wrong namespace", r + " a='1' g='2' q='true' t:a='1'/>", 0},
                              {"undeclared ones", r + " a='1' zz='1' o:zz='2'/>", 0},
                              {"bad values", r + " a='x' t:g='y' t:q='2' f0='z'/>", 0},
                          });
}

// A chain of complex types, each extending the one before by an optional
// element: every type shares its base's content instead of holding a copy
// (so the records grow linearly with the chain, not with its square), and
// a chain longer than any nesting limit still validates.
TEST(XsdExtensionChain, TypesShareTheirBasesContent) {
    constexpr int kTypes = 1500;
    std::string schema = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:complexType name='t0'>"
                         "<xs:sequence><xs:element name='x0' minOccurs='0'/></xs:sequence></xs:complexType>";
    for (int i = 1; i < kTypes; i++)
        schema += "<xs:complexType name='t" + std::to_string(i) + "'><xs:complexContent><xs:extension base='t" +
                  std::to_string(i - 1) + "'><xs:sequence><xs:element name='x" + std::to_string(i) +
                  "' minOccurs='0'/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>";
    schema += "<xs:element name='r' type='t" + std::to_string(kTypes - 1) + "'/></xs:schema>";
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile(schema.data(), schema.size(), &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x);
    // The particle records the types own (shared content counted once, with
    // the type that declares it).
    size_t owned = 0;
    for (const xsd_cm_node* t = x->complex_types; t; t = t->next) {
        std::vector<const xsd_cm_node*> work;
        for (const xsd_cm_node* n = t->children; n; n = n->next) work.push_back(n);
        while (!work.empty()) {
            const xsd_cm_node* n = work.back();
            work.pop_back();
            owned++;
            if (n->borrows_children) continue;
            for (const xsd_cm_node* k = n->children; k; k = k->next) work.push_back(k);
        }
    }
    EXPECT_LT(owned, size_t(8) * kTypes);
    const std::string last = std::to_string(kTypes - 1);
    EXPECT_EQ(validate(x, "<r><x0/><x7/><x" + last + "/></r>"), (verdict{1, {}}));
    EXPECT_EQ(validate(x, "<r><x7/><x0/></r>").valid, 0);
    quorvel_xsd_free(x);
}

}  // namespace
