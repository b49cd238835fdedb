// What the schema messages say: every compile error gives the place of the
// schema element at fault, every validation error the place of the node at
// fault, what was wrong (the value, the type, the expected names) and why.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd_support.h"

namespace {

using xsdtest::compile;
using xsdtest::schema;

// ---- compile errors ---------------------------------------------------------------------

struct compile_case {
    const char* name;
    std::string text;
    // Null when only the position is checked: the loop then reads line and column from the start
    // of the message and bounds them by the text, instead of comparing the whole message.
    const char* message;  // the whole compile message
};

// Exact messages are fixed for three cases, and for the rest the position is checked against the
// text. For example, "<other/>" is 8 characters, so column 9 points just past that tag, as column
// 35 does past the 34 characters of the bogus element's line.
TEST(XsdMessages, CompileErrorsGiveThePlaceOfTheSchemaElementAtFault) {
    const char* head = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\n";
    const std::vector<compile_case> cases = {
        {"structure: an attribute the element may not carry", std::string(head) +
             "  <xs:element name='a'/>\n"
             "  <xs:element name='b' bogus='1'/>\n"
             "</xs:schema>",
         "line 3, column 35: src-element: The attribute 'bogus' is not allowed on xs:element"},
        {"reference to nothing", std::string(head) +
             "  <xs:complexType name='t'>\n"
             "    <xs:sequence><xs:element ref='missing'/></xs:sequence>\n"
             "  </xs:complexType>\n"
             "</xs:schema>",
         nullptr},
        {"occurrence bounds", std::string(head) +
             "  <xs:complexType name='t'>\n"
             "    <xs:sequence>\n"
             "      <xs:element name='x' minOccurs='2' maxOccurs='1'/>\n"
             "    </xs:sequence>\n"
             "  </xs:complexType>\n"
             "</xs:schema>",
         nullptr},
        {"unknown type", std::string(head) + "  <xs:element name='e' type='nothing'/>\n</xs:schema>", nullptr},
        {"facet value", std::string(head) +
             "  <xs:simpleType name='s'>\n"
             "    <xs:restriction base='xs:int'>\n"
             "      <xs:maxLength value='3'/>\n"
             "    </xs:restriction>\n"
             "  </xs:simpleType>\n"
             "</xs:schema>",
         nullptr},
        {"1.1 construct in a 1.0 schema", std::string(head) +
             "  <xs:complexType name='t'>\n"
             "    <xs:sequence/>\n"
             "    <xs:assert test='true()'/>\n"
             "  </xs:complexType>\n"
             "</xs:schema>",
         "line 4, column 31: xs:assert is a construct of XML Schema 1.1; this schema is read by the 1.0 rules: say "
         "version=\"1.1\" on the main document's xs:schema to use it"},
        {"circular derivation", std::string(head) +
             "  <xs:simpleType name='a'><xs:restriction base='b'/></xs:simpleType>\n"
             "  <xs:simpleType name='b'><xs:restriction base='a'/></xs:simpleType>\n"
             "</xs:schema>",
         nullptr},
        {"duplicate declaration", std::string(head) +
             "  <xs:element name='a'/>\n"
             "  <xs:element name='a'/>\n"
             "</xs:schema>",
         nullptr},
        {"not well-formed", std::string(head) + "  <xs:element name='a'>\n</xs:schema>", nullptr},
        {"a child the schema element cannot hold", std::string(head) + "  <xs:element name='a'/>\n  <xs:sequence/>\n</xs:schema>",
         nullptr},
        {"circular model groups", std::string(head) +
             "  <xs:group name='g'><xs:sequence><xs:group ref='h'/></xs:sequence></xs:group>\n"
             "  <xs:group name='h'><xs:sequence><xs:group ref='g'/></xs:sequence></xs:group>\n"
             "</xs:schema>",
         nullptr},
        {"restriction that admits more than its base", std::string(head) +
             "  <xs:complexType name='b'><xs:sequence><xs:element name='x'/></xs:sequence></xs:complexType>\n"
             "  <xs:complexType name='d'><xs:complexContent><xs:restriction base='b'>\n"
             "    <xs:sequence><xs:element name='y'/></xs:sequence>\n"
             "  </xs:restriction></xs:complexContent></xs:complexType>\n"
             "</xs:schema>",
         nullptr},
        {"root is not a schema", "<other/>", "line 1, column 9: root element is not xs:schema"},
    };
    for (const compile_case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 0;
        // Status starts at 0 here, so the expectation of -2 below shows that the failed compile
        // wrote it.
        xsdtest::handle x = compile(c.text, &status);
        // A failed compile still returns a handle, and the message is read from that handle.
        ASSERT_TRUE(x);
        EXPECT_EQ(status, -2);
        const char* m = quorvel_xsd_error(x.get());
        ASSERT_NE(m, nullptr);
        if (c.message) {
            EXPECT_STREQ(m, c.message);
            continue;
        }
        // Every message starts with a line (and column) inside the text.
        int line = 0;
        int column = 0;
        // sscanf returns the number of conversions, so 2 means the message begins with the literal
        // prefix and both numbers were read; on a mismatch the message is printed.
        ASSERT_EQ(std::sscanf(m, "line %d, column %d: ", &line, &column), 2) << m;
        EXPECT_GE(line, 2) << m;
        EXPECT_GE(column, 1) << m;
        int lines = 1;
        for (char ch : c.text) lines += ch == '\n';
        EXPECT_LE(line, lines) << m;
    }
}

TEST(XsdMessages, CompileErrorOfAnIncludedDocumentNamesItsFile) {
    xsdtest::temp_folder dir("messages");
    dir.write("part.xsd",
              "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\n"
              "  <xs:element name='p'>\n"
              "    <xs:complexType><xs:sequence><xs:element name='q' maxOccurs='x'/></xs:sequence></xs:complexType>\n"
              "  </xs:element>\n"
              "</xs:schema>");
    dir.write("main.xsd",
              "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\n"
              "  <xs:include schemaLocation='part.xsd'/>\n"
              "</xs:schema>");
    int status = 0;
    // Compiled from a path, with both files in one folder and the include naming part.xsd by bare
    // file name.
    xsdtest::handle x(quorvel_xsd_compile_file((dir.path / "main.xsd").c_str(), &status));
    ASSERT_TRUE(x);
    EXPECT_EQ(status, -2);
    std::string m = quorvel_xsd_error(x.get());
    // rfind from position 0 only matches at the start, so this is a prefix test. main.xsd also has
    // three lines, so the line number alone would not tell the files apart; the file name check
    // below does.
    EXPECT_EQ(m.rfind("line 3, column ", 0), 0u) << m;
    EXPECT_NE(m.find("part.xsd"), std::string::npos) << m;
}

// ---- validation errors ----------------------------------------------------------------------

const char* const kSchema =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:t='urn:t' targetNamespace='urn:t'"
    " elementFormDefault='qualified'>"
    "<xs:simpleType name='small'><xs:restriction base='xs:int'><xs:maxInclusive value='9'/></xs:restriction>"
    "</xs:simpleType>"
    "<xs:simpleType name='codes'><xs:restriction base='xs:NMTOKENS'><xs:maxLength value='3'/></xs:restriction>"
    "</xs:simpleType>"
    "<xs:simpleType name='words'><xs:list itemType='xs:NMTOKEN'/></xs:simpleType>"
    "<xs:element name='root'><xs:complexType><xs:sequence>"
    "  <xs:element name='n' type='xs:int' minOccurs='0'/>"
    "  <xs:element name='s' type='t:small' minOccurs='0'/>"
    "  <xs:element name='a' minOccurs='0'><xs:simpleType><xs:restriction base='xs:string'>"
    "    <xs:enumeration value='yes'/></xs:restriction></xs:simpleType></xs:element>"
    "  <xs:element name='f' type='xs:string' fixed='F' minOccurs='0'/>"
    "  <xs:element name='ft' type='xs:NMTOKENS' fixed='a b' minOccurs='0'/>"
    "  <xs:element name='fw' type='t:words' fixed='a b' minOccurs='0'/>"
    "  <xs:element name='list' minOccurs='0'><xs:complexType><xs:sequence>"
    "    <xs:element name='one'/><xs:element name='two'/>"
    "    <xs:choice minOccurs='0'>"
    "      <xs:element name='c1' /><xs:element name='c2' />"
    "      <xs:element name='c3' /><xs:element name='c4' />"
    "      <xs:element name='c5' /><xs:element name='c6' />"
    "      <xs:element name='c7' /><xs:element name='c8' />"
    "      <xs:element name='c9' /><xs:any namespace='urn:other'/>"
    "    </xs:choice>"
    "  </xs:sequence></xs:complexType></xs:element>"
    "  <xs:element name='empty' minOccurs='0'><xs:complexType/></xs:element>"
    "</xs:sequence>"
    "<xs:attribute name='code' type='xs:NMTOKEN'/>"
    "<xs:attribute name='tag'><xs:simpleType><xs:restriction base='xs:token'><xs:length value='2'/>"
    "</xs:restriction></xs:simpleType></xs:attribute>"
    "<xs:attribute name='fx' type='xs:NMTOKENS' fixed='a b'/>"
    "<xs:attribute name='fl' type='t:codes' fixed='a b'/>"
    "</xs:complexType></xs:element>"
    "</xs:schema>";

// One compiled schema serves every case. Positions give the line and the column just past the
// start tag of the node at fault, as @2:6 after the five characters of "  <n>".
TEST(XsdMessages, ValidationErrorsSayWhatWhereAndWhy) {
    int status = 0;
    xsdtest::handle x = compile(kSchema, &status);
    ASSERT_EQ(status, 0) << quorvel_xsd_error(x.get());
    // Expected lists follow the content model: after n every later child of root is optional, so s
    // through empty are all offered. The choice in list has ten particles, and eight names are
    // shown before the ellipsis. When a required child is absent, the report sits at the parent,
    // @1:27 just past <list>.
    const std::vector<xsdtest::vcase> cases = {
        {"built-in type: the value and the type",
         "<root xmlns='urn:t'>\n  <n>twelve</n>\n</root>",
         0,
         {"element 'n' @2:6: element 'n': lexical value does not match its type: 'twelve' is not a value of type "
          "'xs:int'"}},
        {"named type: its QName with the namespace",
         "<root xmlns='urn:t'>\n  <s>10</s>\n</root>",
         0,
         {"element 's' @2:6: element 's': lexical value does not match its type: '10' is not a value of type "
          "'{urn:t}small'"}},
        {"anonymous type of an element",
         "<root xmlns='urn:t'><a>no</a></root>",
         0,
         {"element 'a' @1:24: element 'a': lexical value does not match its type: 'no' is not a value of the "
          "anonymous type of element 'a'"}},
        {"attribute of a built-in type",
         "<root xmlns='urn:t' code='a b'/>",
         0,
         {"element 'root' @1:33: attribute 'code': lexical value does not match its type: 'a b' is not a value of "
          "type 'xs:NMTOKEN'"}},
        {"anonymous type of an attribute",
         "<root xmlns='urn:t' tag='abc'/>",
         0,
         {"element 'root' @1:32: attribute 'tag': lexical value does not match its type: 'abc' is not a value of the "
          "anonymous type of attribute 'tag'"}},
        {"fixed value of an element: the value and the fixed one",
         "<root xmlns='urn:t'><f>G</f></root>",
         0,
         {"element 'f' @1:24: element 'f': content does not match the fixed value: 'G' is not the fixed value 'F'"}},
        {"fixed value of a token list compares after white space is collapsed",
         "<root xmlns='urn:t' fx=' a   b '/>",
         1,
         {}},
        {"fixed value of a list derived from NMTOKENS after white space is collapsed",
         "<root xmlns='urn:t' fl='\ta\n b '/>",
         1,
         {}},
        {"fixed value of an NMTOKENS element after white space is collapsed",
         "<root xmlns='urn:t'><ft>\n  a\n  b\n</ft><fw> a  b </fw></root>",
         1,
         {}},
        {"fixed value of a token list that differs",
         "<root xmlns='urn:t' fx='a c'/>",
         0,
         {"element 'root' @1:31: attribute 'fx': value does not match the fixed value: 'a c' is not the fixed value "
          "'a b'"}},
        {"wrong child: at the child, with the names expected there",
         "<root xmlns='urn:t'>\n  <n>1</n>\n  <zz/>\n</root>",
         0,
         {"element 'zz' @3:8: element 'root': children do not match the content model (at 'zz'); expected 's', 'a', "
          "'f', 'ft', 'fw', 'list', 'empty'"}},
        {"wrong child where the names are many: at most 8 then ...",
         "<root xmlns='urn:t'><list><one/><two/><bad/></list></root>",
         0,
         {"element 'bad' @1:45: element 'list': children do not match the content model (at 'bad'); expected 'c1', "
          "'c2', 'c3', 'c4', 'c5', 'c6', 'c7', 'c8', ..."}},
        {"wrong namespace: the expected name shows its namespace",
         "<root xmlns='urn:t'><list><one xmlns='urn:x'/></list></root>",
         0,
         {"element 'one' @1:47: element 'list': children do not match the content model (at 'one'); expected "
          "'{urn:t}one'"}},
        {"content that ends too soon: at the parent, with what is missing",
         "<root xmlns='urn:t'><list><one/></list></root>",
         0,
         {"element 'list' @1:27: element 'list': children do not match the content model (content ends too soon); "
          "expected 'two'"}},
        {"no further child allowed",
         "<root xmlns='urn:t'><list><one/><two/><c1/><c2/></list></root>",
         0,
         {"element 'c2' @1:49: element 'list': children do not match the content model (at 'c2'); no further child "
          "element is allowed"}},
        {"a child in empty content",
         "<root xmlns='urn:t'><empty><x/></empty></root>",
         0,
         {"element 'x' @1:32: element 'empty': children do not match the content model (at 'x'); no child element is "
          "allowed (empty content)"}},
    };
    xsdtest::check_cases(x.get(), cases);
}

// Identity constraints are reported at the element a selector chose.
TEST(XsdMessages, IdentityConstraintsAtTheSelectedElement) {
    // One instance yields three errors in document order, so validation carries on past the first:
    // the duplicate at the second i (@3:12, past 11 characters), the missing id at the bare <i/>
    // (@4:5), and the unresolved ref at the last i (@5:20).
    xsdtest::run_cases(
        schema("<xs:element name='r'><xs:complexType><xs:sequence>"
               "<xs:element name='i' maxOccurs='unbounded'><xs:complexType>"
               "<xs:attribute name='id' type='xs:int'/><xs:attribute name='ref' type='xs:int'/>"
               "</xs:complexType></xs:element>"
               "</xs:sequence></xs:complexType>"
               "<xs:key name='k'><xs:selector xpath='i'/><xs:field xpath='@id'/></xs:key>"
               "<xs:keyref name='kr' refer='k'><xs:selector xpath='i'/><xs:field xpath='@ref'/></xs:keyref>"
               "</xs:element>"),
        {
            {"duplicate, missing field and dangling reference",
             "<r>\n<i id='1'/>\n<i id='1'/>\n<i/>\n<i id='2' ref='9'/>\n</r>",
             0,
             {"element 'i' @3:12: key 'k': duplicate key tuple",
              "element 'i' @4:5: key 'k': a selected node is missing a field value",
              "element 'i' @5:20: keyref 'k': reference does not resolve to any key"}},
        });
}

// Reuses kSchema, where n is an xs:int, so any text in n is refused and quoted back in the
// message.
TEST(XsdMessages, ValuesInMessagesAreCutAndCannotForgeLines) {
    int status = 0;
    xsdtest::handle x = compile(kSchema, &status);
    ASSERT_EQ(status, 0);
    // The value imitates an error line after a newline and adds a tab, a control byte, a quote and
    // a backslash. Each must be escaped so the message stays on one line and its quoting cannot be
    // closed early.
    std::string value = "1\nelement 'n' @9:9: forged\t\x01'\\";
    // 200 more bytes push the value past the cut, so the message must shorten it.
    value += std::string(200, 'z');
    std::string doc = "<root xmlns='urn:t'><n>" + value + "</n></root>";
    quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(quorvel_xsd_validate(x.get(), d), 0);
    // Exactly one error is recorded, so error_at(0) is that message.
    ASSERT_EQ(quorvel_xsd_error_count(x.get()), 1u);
    std::string m = quorvel_xsd_error_at(x.get(), 0);
    EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    EXPECT_EQ(m.find('\t'), std::string::npos) << m;
    EXPECT_EQ(m.find('\x01'), std::string::npos) << m;
    // The source doubles each backslash: the message holds backslash-n, backslash-t,
    // backslash-x01, backslash-quote and a doubled backslash, followed by the start of the z run.
    EXPECT_NE(m.find("'1\\nelement \\'n\\' @9:9: forged\\t\\x01\\'\\\\zzz"), std::string::npos) << m;
    // After the cut come an ellipsis, the closing quote and the rest of the sentence, so only the
    // value is shortened.
    EXPECT_NE(m.find("zzz...' is not a value of type 'xs:int'"), std::string::npos) << m;
    // The bound holds although the raw value alone is 230 bytes.
    EXPECT_LT(m.size(), 300u) << m;
    quorvel_document_free(d);
}

// A cut never splits a character of several bytes.
TEST(XsdMessages, CutValuesKeepWholeCharacters) {
    int status = 0;
    xsdtest::handle x = compile(kSchema, &status);
    ASSERT_EQ(status, 0);
    std::string value = "x";
    // The leading x puts every two-byte pair at an odd offset in the value, so a cut after an even
    // number of value bytes would land inside a character.
    for (int i = 0; i < 100; i++) value += "\xC3\xA9";  // e acute
    std::string doc = "<root xmlns='urn:t'><n>" + value + "</n></root>";
    quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), nullptr);
    ASSERT_NE(d, nullptr);
    // The value is not an int, so validation fails with one error, whose text holds the cut value.
    EXPECT_EQ(quorvel_xsd_validate(x.get(), d), 0);
    ASSERT_EQ(quorvel_xsd_error_count(x.get()), 1u);
    std::string m = quorvel_xsd_error_at(x.get(), 0);
    // Finds where the shortened value ends: the ellipsis directly before its closing quote.
    size_t cut = m.find("...'");
    ASSERT_NE(cut, std::string::npos) << m;
    // The two bytes before the ellipsis must be one whole pair; a split character would leave its
    // first byte alone just before the ellipsis.
    EXPECT_EQ(m.compare(cut - 2, 2, "\xC3\xA9"), 0) << m;
    quorvel_document_free(d);
}

}  // namespace
