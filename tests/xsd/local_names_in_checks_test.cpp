// Where a schema names elements in no namespace or in a default one: the
// particle check reads a local element's namespace from its form and its
// document's elementFormDefault, and identity-constraint paths read by the
// 1.0 rules refuse xpathDefaultNamespace rather than match nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsd_support.h"

namespace {

using xsdtest::compile_case;
using xsdtest::expect_compile_verdicts;

// ---- Particle attribution with local elements ----------------------------------------

// A local element is in the target namespace only when qualified: an
// unqualified one is in no namespace, where ##targetNamespace admits
// nothing and ##local everything.
TEST(XsdLocalNames, ParticleCheckReadsTheLocalElementsNamespace) {
    const char* kSeqTns =
        "<xs:complexType name='c'><xs:sequence><xs:element name='e' minOccurs='0'/>"
        "<xs:any namespace='##targetNamespace'/></xs:sequence></xs:complexType>";
    const char* kChoiceTns =
        "<xs:complexType name='c'><xs:choice><xs:element name='e'/><xs:any namespace='##targetNamespace'/>"
        "</xs:choice></xs:complexType>";
    const char* kSeqLocal =
        "<xs:complexType name='c'><xs:sequence><xs:element name='e' minOccurs='0' maxOccurs='3'/>"
        "<xs:any namespace='##local'/></xs:sequence></xs:complexType>";
    const char* kSeqList =
        "<xs:complexType name='c'><xs:sequence><xs:element name='e' minOccurs='0'/>"
        "<xs:any namespace='urn:t urn:other'/></xs:sequence></xs:complexType>";
    const char* kNested =
        "<xs:complexType name='c'><xs:sequence><xs:choice minOccurs='0'><xs:element name='e'/>"
        "<xs:element name='f'/></xs:choice><xs:sequence><xs:any namespace='##targetNamespace'/></xs:sequence>"
        "</xs:sequence></xs:complexType>";
    const char* kFormQualified =
        "<xs:complexType name='c'><xs:choice><xs:element name='e' form='qualified'/>"
        "<xs:any namespace='##targetNamespace'/></xs:choice></xs:complexType>";
    const char* kFormUnqualified =
        "<xs:complexType name='c'><xs:choice><xs:element name='e' form='unqualified'/>"
        "<xs:any namespace='##targetNamespace'/></xs:choice></xs:complexType>";
    const char* kGroup =
        "<xs:group name='g'><xs:sequence><xs:element name='e' minOccurs='0'/></xs:sequence></xs:group>"
        "<xs:complexType name='c'><xs:sequence><xs:group ref='t:g'/><xs:any namespace='##targetNamespace'/>"
        "</xs:sequence></xs:complexType>";
    const char* kUpa = "not deterministic";
    const std::string tns = "targetNamespace='urn:t' xmlns:t='urn:t'";
    const std::string qualified = tns + " elementFormDefault='qualified'";
    const std::string unqualified = tns + " elementFormDefault='unqualified'";
    expect_compile_verdicts({
        {"optional unqualified element, then a ##targetNamespace wildcard", kSeqTns, nullptr, tns},
        {"the same, elementFormDefault unqualified", kSeqTns, nullptr, unqualified},
        {"the same, qualified", kSeqTns, kUpa, qualified},
        {"choice of an unqualified element and a ##targetNamespace wildcard", kChoiceTns, nullptr, tns},
        {"the same choice, qualified", kChoiceTns, kUpa, qualified},
        {"unqualified element, then a ##local wildcard", kSeqLocal, kUpa, tns},
        {"qualified element, then a ##local wildcard", kSeqLocal, nullptr, qualified},
        {"unqualified element, then a wildcard listing the target namespace", kSeqList, nullptr, tns},
        {"qualified element, then a wildcard listing the target namespace", kSeqList, kUpa, qualified},
        {"an optional choice of unqualified elements before a nested wildcard", kNested, nullptr, tns},
        {"the same, qualified", kNested, kUpa, qualified},
        {"form qualified against the document's default", kFormQualified, kUpa, tns},
        {"form unqualified against the document's default", kFormUnqualified, nullptr, qualified},
        {"an unqualified element of a group before the wildcard", kGroup, nullptr, tns},
        {"a qualified element of a group before the wildcard", kGroup, kUpa, qualified},
    });
}

// ---- xpathDefaultNamespace under the 1.0 rules -------------------------------------------

const char* const kKeyed =
    "<xs:element name='r'><xs:complexType><xs:sequence><xs:element name='k' maxOccurs='unbounded'/>"
    "</xs:sequence></xs:complexType>"
    "<xs:key name='key'><xs:selector xpath='k'%s/><xs:field xpath='@id'%s/></xs:key></xs:element>";

std::string keyed(const char* on_selector, const char* on_field) {
    char text[1024];
    std::snprintf(text, sizeof text, kKeyed, on_selector, on_field);
    return text;
}

// Read by 1.0, unprefixed names in the paths would stay in no namespace:
// a key over qualified elements would match none of them and let a
// duplicate pass. The schema is refused instead, naming the attribute.
TEST(XsdLocalNames, XpathDefaultNamespaceIsRefusedUnderVersion10) {
    const std::string tns = "targetNamespace='urn:t' xmlns:t='urn:t' elementFormDefault='qualified'";
    const char* kRefused = "the xpathDefaultNamespace attribute is a construct of XML Schema 1.1";
    expect_compile_verdicts({
        {"on the selector", keyed(" xpathDefaultNamespace='##targetNamespace'", ""), kRefused, tns},
        {"on the field", keyed("", " xpathDefaultNamespace='urn:t'"), kRefused, tns},
        {"on the schema", keyed("", ""), kRefused, tns + " xpathDefaultNamespace='##targetNamespace'"},
        {"on the schema, no identity constraint", "<xs:element name='r'/>", kRefused,
         tns + " xpathDefaultNamespace='##local'"},
        {"no xpathDefaultNamespace", keyed("", ""), nullptr, tns},
        {"stamped 1.1", keyed(" xpathDefaultNamespace='##targetNamespace'", ""), nullptr, tns + " version='1.1'"},
    });
}

// Under version 1.1 the attribute is applied: the key reaches the
// qualified elements and catches the duplicate, from each place it may
// stand.
TEST(XsdLocalNames, XpathDefaultNamespaceAppliesUnderVersion11) {
    const std::string root = "targetNamespace='urn:t' xmlns:t='urn:t' elementFormDefault='qualified' version='1.1'";
    const struct {
        const char* what;
        std::string body;
        std::string root;
    } schemas[] = {
        {"on the selector", keyed(" xpathDefaultNamespace='##targetNamespace'", ""), root},
        {"on the selector, by URI", keyed(" xpathDefaultNamespace='urn:t'", ""), root},
        {"on the schema", keyed("", ""), root + " xpathDefaultNamespace='##targetNamespace'"},
    };
    for (const auto& s : schemas) {
        SCOPED_TRACE(s.what);
        int status = 99;
        auto x = xsdtest::compile(xsdtest::schema(s.body, s.root), &status);
        ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "");
        for (const auto& [instance, verdict] : std::vector<std::pair<const char*, int>>{
                 {"<r xmlns='urn:t'><k id='1'/><k id='2'/></r>", 1},
                 {"<r xmlns='urn:t'><k id='1'/><k id='1'/></r>", 0},
             }) {
            SCOPED_TRACE(instance);
            quorvel_document* doc = quorvel_parse_string(instance, std::strlen(instance), nullptr);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), verdict);
            quorvel_document_free(doc);
        }
    }
}

}  // namespace
