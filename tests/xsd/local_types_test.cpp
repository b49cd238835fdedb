// Local element declarations that share a name: each has its own type,
// whatever the depth at which it stands, whether its type is simple or
// complex, and whether a global declaration of the same name exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsd_support.h"

namespace {

using xsdtest::vcase;

// size: an integer under a, one of two words under b, a boolean two levels
// down (c/d) and a date three levels down (c/d/e); the global size is a
// NCName. item: a complex type holding x under a, y under b.
const std::string kLocalTypes = xsdtest::schema(R"(
  <xs:element name="size" type="xs:NCName"/>
  <xs:element name="r"><xs:complexType><xs:choice maxOccurs="unbounded">
    <xs:element name="a"><xs:complexType><xs:sequence>
      <xs:element name="size"><xs:simpleType><xs:restriction base="xs:integer"/></xs:simpleType></xs:element>
      <xs:element name="item" minOccurs="0"><xs:complexType><xs:sequence>
        <xs:element name="x" type="xs:int"/></xs:sequence></xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="b"><xs:complexType><xs:sequence>
      <xs:element name="size"><xs:simpleType><xs:restriction base="xs:string">
        <xs:enumeration value="big"/><xs:enumeration value="small"/></xs:restriction></xs:simpleType></xs:element>
      <xs:element name="item" minOccurs="0"><xs:complexType><xs:sequence>
        <xs:element name="y" type="xs:string"/></xs:sequence></xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="c"><xs:complexType><xs:sequence>
      <xs:element name="d"><xs:complexType><xs:sequence>
        <xs:element name="size"><xs:simpleType><xs:restriction base="xs:boolean"/></xs:simpleType></xs:element>
        <xs:element name="e" minOccurs="0"><xs:complexType><xs:sequence>
          <xs:element name="size"><xs:simpleType><xs:restriction base="xs:date"/></xs:simpleType></xs:element>
        </xs:sequence></xs:complexType></xs:element>
      </xs:sequence></xs:complexType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element ref="size"/>
  </xs:choice></xs:complexType></xs:element>)");

TEST(XsdLocalTypes, EachLocalDeclarationHasItsOwnType) {
    // Starts at a value compile must overwrite: the assert below passes only when compile writes
    // 0, so a call that left status alone would fail.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(kLocalTypes, &status);
    // Prints the compile message on failure, so a schema that no longer compiles shows why instead
    // of failing every row.
    ASSERT_EQ(status, 0) << quorvel_xsd_error(x.get());
    struct row {
        const char* name;
        const char* instance;
        // Expected return of quorvel_xsd_validate: 1 when every size and item child is read by its
        // own declaration, 0 when one would pass only under another's type. For example, "big"
        // under a fails a's integer restriction, and 3 at the top level fails the global NCName.
        int verdict;
    } rows[] = {
        {"every size of its own type",
         "<r><a><size>3</size></a><b><size>big</size></b><c><d><size>true</size><e><size>2024-01-31</size></e></d></c>"
         "<size>word</size></r>",
         1},
        {"word under a", "<r><a><size>big</size></a></r>", 0},
        {"number under b", "<r><b><size>3</size></b></r>", 0},
        {"date at depth two", "<r><c><d><size>2024-01-31</size></d></c></r>", 0},
        {"boolean at depth three", "<r><c><d><size>true</size><e><size>true</size></e></d></c></r>", 0},
        {"number as the global", "<r><size>3</size></r>", 0},
        {"items each with their own child", "<r><a><size>1</size><item><x>4</x></item></a>"
                                            "<b><size>small</size><item><y>text</y></item></b></r>",
         1},
        {"b's item child under a", "<r><a><size>1</size><item><y>text</y></item></a></r>", 0},
        {"a's item child under b", "<r><b><size>big</size><item><x>4</x></item></b></r>", 0},
    };
    // Rows run in order against the one handle, and each row parses its own instance, so a wrong
    // verdict is reported under that row's name while the loop carries on; each document is freed
    // at the end of its pass, and the schema handle lives until the test ends.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        quorvel_document* doc = quorvel_parse_string(r.instance, std::strlen(r.instance), nullptr);
        // A row that does not parse stops the whole test, since there is then no document to
        // validate.
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), r.verdict);
        quorvel_document_free(doc);
    }
}

// The messages still name the declaration whose anonymous type refused the
// value, in a target namespace too.
TEST(XsdLocalTypes, MessagesNameTheDeclaration) {
    // Both p and q declare a v and a w of the same names, int inside q and boolean in p, and each
    // message names them by local name only, so the position tells which declaration refused: in
    // "inner wrong" @1:24 is the column just past <v> inside <q>, after the 17 characters of <p
    // xmlns='urn:t'> and 3 each for <q> and <v>; in the attribute case it is just past p's start
    // tag.
    xsdtest::run_cases(
        xsdtest::schema(R"(
  <xs:element name="p"><xs:complexType><xs:sequence>
    <xs:element name="q"><xs:complexType><xs:sequence>
      <xs:element name="v"><xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType></xs:element>
    </xs:sequence><xs:attribute name="w"><xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType>
    </xs:attribute></xs:complexType></xs:element>
    <xs:element name="v"><xs:simpleType><xs:restriction base="xs:boolean"/></xs:simpleType></xs:element>
  </xs:sequence><xs:attribute name="w"><xs:simpleType><xs:restriction base="xs:boolean"/></xs:simpleType>
  </xs:attribute></xs:complexType></xs:element>)",
                        "targetNamespace='urn:t' xmlns='urn:t' elementFormDefault='qualified'"),
        {
            {"both right", "<p xmlns='urn:t' w='true'><q w='5'><v>5</v></q><v>true</v></p>", 1, {}},
            {"inner wrong",
             "<p xmlns='urn:t'><q><v>true</v></q><v>true</v></p>",
             0,
             {"element 'v' @1:24: element 'v': lexical value does not match its type: 'true' is not a value of the "
              "anonymous type of element 'v'"}},
            {"outer attribute wrong",
             "<p xmlns='urn:t' w='5'><q><v>5</v></q><v>true</v></p>",
             0,
             {"element 'p' @1:24: attribute 'w': lexical value does not match its type: '5' is not a value of the "
              "anonymous type of attribute 'w'"}},
        });
}

}  // namespace
