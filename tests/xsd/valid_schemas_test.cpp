// Valid schemas that must compile, and then validate as their content
// models say: a choice branch with maxOccurs="0" (no particle at all), a
// reference to a no-namespace declaration of an imported document, and an
// all group holding a reference to another all group.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xsd_support.h"

namespace {

using xsdtest::vcase;

int validate(quorvel_xsd* x, const char* instance) {
    quorvel_document* doc = quorvel_parse_string(instance, std::strlen(instance), nullptr);
    EXPECT_NE(doc, nullptr) << instance;
    int v = quorvel_xsd_validate(x, doc);
    quorvel_document_free(doc);
    return v;
}

struct instance_row {
    const char* instance;
    int verdict;
};

void expect_verdicts(quorvel_xsd* x, const std::vector<instance_row>& rows) {
    for (const instance_row& r : rows) EXPECT_EQ(validate(x, r.instance), r.verdict) << r.instance;
}

// A branch that may occur no time is no branch: the choice keeps its other
// branches and is not made emptiable by it, in a restriction and alone.
TEST(XsdValidSchemas, ChoiceBranchThatNeverOccurs) {
    struct row {
        const char* what;
        const char* body;
        std::vector<instance_row> instances;
    } rows[] = {
        {"restriction dropping a branch",
         "<xs:complexType name='B'><xs:choice><xs:element name='a'/><xs:element name='b'/><xs:element name='c'/>"
         "</xs:choice></xs:complexType><xs:complexType name='D'><xs:complexContent><xs:restriction base='B'>"
         "<xs:choice><xs:element name='a'/><xs:element name='b' minOccurs='0' maxOccurs='0'/></xs:choice>"
         "</xs:restriction></xs:complexContent></xs:complexType><xs:element name='r' type='D'/>",
         {{"<r><a/></r>", 1}, {"<r><b/></r>", 0}, {"<r/>", 0}}},
        {"zero branch first, nested choice",
         "<xs:element name='r'><xs:complexType><xs:sequence><xs:choice>"
         "<xs:element name='z' minOccurs='0' maxOccurs='0'/><xs:choice><xs:element name='a'/><xs:element name='b'/>"
         "</xs:choice></xs:choice><xs:element name='end'/></xs:sequence></xs:complexType></xs:element>",
         {{"<r><b/><end/></r>", 1}, {"<r><end/></r>", 0}, {"<r><z/><end/></r>", 0}}},
        {"restriction of an optional choice",
         "<xs:complexType name='B'><xs:choice minOccurs='0'><xs:element name='a'/><xs:element name='b'/></xs:choice>"
         "</xs:complexType><xs:complexType name='D'><xs:complexContent><xs:restriction base='B'>"
         "<xs:choice minOccurs='0'><xs:element name='a' maxOccurs='0' minOccurs='0'/><xs:element name='b'/>"
         "</xs:choice></xs:restriction></xs:complexContent></xs:complexType><xs:element name='r' type='D'/>",
         {{"<r/>", 1}, {"<r><b/></r>", 1}, {"<r><a/></r>", 0}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        int status = 99;
        xsdtest::handle x = xsdtest::compile(xsdtest::schema(r.body), &status);
        ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
        expect_verdicts(x.get(), r.instances);
    }
}

// ref="item" with no default namespace names the no-namespace item of the
// imported document, beside an item of the target namespace: the two never
// stand for each other, in a sequence, a choice, or a restriction.
TEST(XsdValidSchemas, ReferenceToAnImportedNoNamespaceDeclaration) {
    xsdtest::temp_folder dir("nons-ref");
    dir.write("parts/plain.xsd",
              "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='item' type='xs:int'/>"
              "<xs:element name='note' type='xs:string'/></xs:schema>");
    struct row {
        const char* what;
        const char* content;  // inside the complex type of r
        std::vector<instance_row> instances;
    } rows[] = {
        {"optional plain item before a qualified one",
         "<xs:sequence><xs:element ref='item' minOccurs='0'/><xs:element ref='t:item'/></xs:sequence>",
         {{"<t:r xmlns:t='urn:t'><item>5</item><t:item>true</t:item></t:r>", 1},
          {"<t:r xmlns:t='urn:t'><t:item>true</t:item></t:r>", 1},
          {"<t:r xmlns:t='urn:t'><t:item>true</t:item><t:item>true</t:item></t:r>", 0},
          {"<t:r xmlns:t='urn:t'><item>true</item><t:item>true</t:item></t:r>", 0}}},
        {"choice of the two",
         "<xs:choice maxOccurs='unbounded'><xs:element ref='t:item'/><xs:element ref='item'/>"
         "<xs:element ref='note'/></xs:choice>",
         {{"<t:r xmlns:t='urn:t'><item>5</item><t:item>false</t:item><note>n</note></t:r>", 1},
          {"<t:r xmlns:t='urn:t'><t:note>n</t:note></t:r>", 0},
          {"<t:r xmlns:t='urn:t'><t:item>5</t:item></t:r>", 0}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string path = dir.write(
            std::string("main-") + (r.what[0] == 'o' ? "a" : "b") + ".xsd",
            std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' "
                        "xmlns:t='urn:t' elementFormDefault='qualified'><xs:import schemaLocation='parts/plain.xsd'/>"
                        "<xs:element name='item' type='xs:boolean'/><xs:element name='r'><xs:complexType>") +
                r.content + "</xs:complexType></xs:element></xs:schema>");
        int status = 99;
        quorvel_xsd* x = quorvel_xsd_compile_file(path.c_str(), &status);
        ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x) : quorvel_last_error());
        expect_verdicts(x, r.instances);
        quorvel_xsd_free(x);
    }
}

// An all group that references another all group takes that group's
// elements as members of its own: they interleave with the others.
TEST(XsdValidSchemas, AllGroupReferencingAnAllGroup) {
    const std::string schema = xsdtest::schema(
        "<xs:group name='g'><xs:all><xs:element name='x'/><xs:element name='y' minOccurs='0'/></xs:all></xs:group>"
        "<xs:group name='h'><xs:all><xs:element name='p'/><xs:group ref='g'/></xs:all></xs:group>"
        "<xs:element name='r'><xs:complexType><xs:all><xs:element name='a'/><xs:group ref='g'/></xs:all>"
        "</xs:complexType></xs:element>"
        "<xs:element name='s'><xs:complexType><xs:all><xs:group ref='h'/><xs:element name='b'/></xs:all>"
        "</xs:complexType></xs:element>",
        "version='1.1'");
    int status = 99;
    xsdtest::handle x = xsdtest::compile(schema, &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    expect_verdicts(x.get(), {
                                 {"<r><x/><a/><y/></r>", 1},
                                 {"<r><y/><a/><x/></r>", 1},
                                 {"<r><a/><x/></r>", 1},
                                 {"<r><x/><a/></r>", 1},
                                 {"<r><y/><a/></r>", 0},
                                 {"<r><x/><a/><x/></r>", 0},
                                 {"<s><x/><b/><p/><y/></s>", 1},
                                 {"<s><b/><y/><x/><p/></s>", 1},
                                 {"<s><b/><y/><p/></s>", 0},
                             });
}

}  // namespace
