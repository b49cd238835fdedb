// Identity constraints select only elements a declaration governs: those
// inside content a skip wildcard admits, and those a lax wildcard (or the
// content of xs:anyType) takes with no declaration found, are not in the
// selected set, whatever their fields hold. Their children that a lax
// reading finds a declaration for are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsd_support.h"

namespace {

struct unassessed_case {
    const char* name;
    const char* instance;
    int verdict;
    const char* message;  // a part of the one message; NULL when valid
};

// doc holds notes, refs, and boxes whose content a wildcard of the given
// processContents takes; the key reads the notes of any depth, the keyref
// the refs, and the unique the foreign notes that are doc's own children
// (a single-step selector).
std::string unassessed_schema(const char* process) {
    return std::string(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t" xmlns:o="urn:o"
        targetNamespace="urn:t" elementFormDefault="qualified">
      <xs:element name="doc"><xs:complexType><xs:choice minOccurs="0" maxOccurs="unbounded">
          <xs:element ref="t:note"/><xs:element ref="t:box"/><xs:element name="any" type="xs:anyType"/>
          <xs:element name="ref"><xs:complexType><xs:attribute name="to" type="xs:string"/></xs:complexType></xs:element>
          <xs:any namespace="##other" processContents=")") + process + R"("/>
        </xs:choice></xs:complexType>
        <xs:key name="k"><xs:selector xpath=".//t:note | .//o:note"/><xs:field xpath="@id"/></xs:key>
        <xs:keyref name="kr" refer="t:k"><xs:selector xpath="t:ref"/><xs:field xpath="@to"/></xs:keyref>
        <xs:unique name="u"><xs:selector xpath="o:note"/><xs:field xpath="@n"/></xs:unique>
      </xs:element>
      <xs:element name="note"><xs:complexType><xs:sequence>
          <xs:any namespace="##any" processContents=")" + process + R"(" minOccurs="0" maxOccurs="unbounded"/>
        </xs:sequence><xs:attribute name="id" type="xs:string"/></xs:complexType></xs:element>
      <xs:element name="box"><xs:complexType mixed="true"><xs:sequence>
          <xs:any namespace="##any" processContents=")" + process + R"(" minOccurs="0" maxOccurs="unbounded"/>
        </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)";
}

void run_unassessed(const char* process, const std::vector<unassessed_case>& cases) {
    int status = 99;
    xsdtest::handle x = xsdtest::compile(unassessed_schema(process), &status);
    ASSERT_EQ(status, 0) << (x ? quorvel_xsd_error(x.get()) : "");
    for (const unassessed_case& c : cases) {
        SCOPED_TRACE(std::string(process) + ": " + c.name);
        const std::string text = std::string(R"(<doc xmlns="urn:t" xmlns:o="urn:o">)") + c.instance + "</doc>";
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), c.verdict);
        const std::vector<std::string> got = xsdtest::messages(x.get());
        if (c.message) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_NE(got[0].find(c.message), std::string::npos) << got[0];
        } else {
            EXPECT_TRUE(got.empty()) << got[0];
        }
        quorvel_document_free(doc);
    }
}

TEST(XsdIdentityUnassessed, SkippedContentIsNotSelected) {
    run_unassessed("skip", {
        {"missing field in skipped content", R"(<note id="a"/><box>text <note/></box>)", 1, nullptr},
        {"duplicate inside skipped content", R"(<note id="a"/><box><note id="a"><note id="a"/></note></box>)", 1,
         nullptr},
        {"deep in skipped content", R"(<note id="a"/><box><w><w><w><note id="a"/><note/></w></w></w></box>)", 1,
         nullptr},
        {"under a note, below its skip wildcard", R"(<note id="a"><note id="a"/><x><note/></x></note>)", 1, nullptr},
        {"foreign children of doc", R"(<note id="a"/><o:note/><o:note n="1"/><o:note n="1"/>)", 1, nullptr},
        {"a key only in skipped content", R"(<note id="a"/><box><note id="b"/></box><ref to="b"/>)", 0,
         "does not resolve"},
        {"a governed note still needs its field", R"(<note id="a"/><note/><box><note id="c"/></box>)", 0,
         "missing a field"},
        {"a governed duplicate still counts", R"(<note id="a"/><box><note id="b"/></box><note id="a"/>)", 0,
         "duplicate"},
    });
}

TEST(XsdIdentityUnassessed, LaxContentCountsOnlyWhatADeclarationTook) {
    run_unassessed("lax", {
        {"undeclared, no field", R"(<note id="a"/><box><o:note/></box>)", 1, nullptr},
        {"undeclared duplicates", R"(<note id="a"/><box><o:note id="a"/><o:w><o:note id="a"/></o:w></box>)", 1,
         nullptr},
        {"foreign children of doc", R"(<o:note n="1"/><o:note n="1"/><o:note/>)", 1, nullptr},
        {"declared in lax content, no field", R"(<note id="a"/><box><note/></box>)", 0, "missing a field"},
        {"declared below an undeclared one", R"(<note id="a"/><box><o:w><note id="a"/></o:w></box>)", 0,
         "duplicate"},
        {"undeclared in xs:anyType content", R"(<note id="a"/><any><o:note/><o:note id="a"/></any>)", 1, nullptr},
        {"declared in xs:anyType content", R"(<note id="a"/><any><note id="a"/></any>)", 0, "duplicate"},
        {"a key only on undeclared notes", R"(<note id="a"/><box><o:note id="b"/></box><ref to="b"/>)", 0,
         "does not resolve"},
    });
}

}  // namespace
