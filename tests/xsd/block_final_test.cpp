// Block, final and abstract: xsi:type and substitution groups held to the
// derivations a declaration or type blocks, abstract elements and types
// kept out of instances, and schemas refused when a derivation, list, union
// or substitution group goes against a final.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd/xsd_support.h"

namespace {

using xsdtest::check_cases;
using xsdtest::messages;
using xsdtest::run_cases;
using xsdtest::vcase;

// Pasted into the instance strings by literal concatenation, this binds the xsi prefix so that
// xsi:type is read in the schema-instance namespace. It is 53 characters long, and every @1:NN
// column expected below counts it. In the expected messages the column falls just after the '>' of
// the start tag named: "<noExt " (7) plus 53 plus " xsi:type='ext'" (15) plus ">" ends at column
// 76, so the message says @1:77. Changing this literal moves every such column.
#define XSI "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"

// Types derived both ways from a base, one of them blocked, elements that
// block each method, and a union.
const std::string kTypes = xsdtest::schema(R"(
  <xs:complexType name="base"><xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence></xs:complexType>
  <xs:complexType name="ext"><xs:complexContent><xs:extension base="base">
    <xs:sequence><xs:element name="b" type="xs:int"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="res"><xs:complexContent><xs:restriction base="base">
    <xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>
  <xs:complexType name="sealed" block="extension"><xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence></xs:complexType>
  <xs:complexType name="sealedExt"><xs:complexContent><xs:extension base="sealed">
    <xs:sequence><xs:element name="b" type="xs:int"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="resSealed" block="restriction"><xs:complexContent><xs:restriction base="base">
    <xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>
  <xs:complexType name="resRes"><xs:complexContent><xs:restriction base="resSealed">
    <xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>
  <xs:complexType name="abs" abstract="true"><xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence></xs:complexType>
  <xs:complexType name="concrete"><xs:complexContent><xs:extension base="abs"/></xs:complexContent></xs:complexType>
  <xs:complexType name="other"><xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence></xs:complexType>
  <xs:simpleType name="num"><xs:union memberTypes="xs:int xs:date"/></xs:simpleType>
  <xs:element name="any" type="base"/>
  <xs:element name="noExt" type="base" block="extension"/>
  <xs:element name="noRes" type="base" block="restriction"/>
  <xs:element name="s" type="sealed"/>
  <xs:element name="ab" type="abs"/>
  <xs:element name="u" type="num"/>
  <xs:element name="i" type="xs:integer"/>
  <xs:element name="gone" type="base" abstract="true"/>
  <xs:element name="root"><xs:complexType><xs:sequence>
    <xs:element name="local" type="base" block="#all"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="box"><xs:complexType><xs:sequence>
    <xs:element name="untyped" block="restriction"/></xs:sequence></xs:complexType></xs:element>
)");

// Each row gives a label, an instance, the expected verdict (1 valid, 0 invalid) and the expected
// messages, with an empty list where the instance is valid. The resRes row passes even though
// resSealed, between resRes and base, blocks restriction: only the declared type's block and the
// element's block decide here. When an extension is refused, a second message follows at 'b',
// because the children are then checked against the declared type base, whose sequence allows only
// 'a'.
TEST(XsdBlockFinal, XsiTypeDerivation) {
    // kTypes is compiled for this test. The untyped local element in box is of any type, so ext
    // counts as derived from it, and the element's own block="restriction" is what refuses ext. An
    // unbound prefix, an unknown name and an xs: name with no built-in type all give the same
    // "names no type of the schema" message.
    run_cases(kTypes,
              {
                  {"extension", "<any " XSI " xsi:type='ext'><a>1</a><b>2</b></any>", 1, {}},
                  {"restriction", "<any " XSI " xsi:type='res'><a>1</a></any>", 1, {}},
                  {"a type in between blocking restriction does not bind xsi:type",
                   "<any " XSI " xsi:type='resRes'><a>1</a></any>", 1, {}},
                  {"extension blocked by the element", "<noExt " XSI " xsi:type='ext'><a>1</a><b>2</b></noExt>", 0,
                   {"element 'noExt' @1:77: element 'noExt': xsi:type 'ext' derives from the declared type by a "
                    "blocked derivation",
                    "element 'b' @1:88: element 'noExt': children do not match the content model (at 'b'); no further child element is allowed"}},
                  {"extension allowed where restriction is blocked",
                   "<noRes " XSI " xsi:type='ext'><a>1</a><b>2</b></noRes>", 1, {}},
                  {"restriction blocked by the element", "<noRes " XSI " xsi:type='res'><a>1</a></noRes>", 0,
                   {"element 'noRes' @1:77: element 'noRes': xsi:type 'res' derives from the declared type by a "
                    "blocked derivation"}},
                  {"extension blocked by the type", "<s " XSI " xsi:type='sealedExt'><a>1</a><b>2</b></s>", 0,
                   {"element 's' @1:79: element 's': xsi:type 'sealedExt' derives from the declared type by a "
                    "blocked derivation",
                    "element 'b' @1:90: element 's': children do not match the content model (at 'b'); no further child element is allowed"}},
                  {"block #all on a local element", "<root " XSI "><local xsi:type='res'><a>1</a></local></root>", 0,
                   {"element 'local' @1:83: element 'local': xsi:type 'res' derives from the declared type by a "
                    "blocked derivation"}},
                  {"a local declaration without a type is of any type, its block applies",
                   "<box " XSI "><untyped xsi:type='ext'><a>1</a><b>2</b></untyped></box>", 0,
                   {"element 'untyped' @1:84: element 'untyped': xsi:type 'ext' derives from the declared type by a "
                    "blocked derivation"}},
                  {"a type not derived", "<any " XSI " xsi:type='other'><a>1</a></any>", 0,
                   {"element 'any' @1:77: element 'any': xsi:type 'other' does not derive from the declared type"}},
                  {"an unknown type", "<any " XSI " xsi:type='nothing'><a>1</a></any>", 0,
                   {"element 'any' @1:79: element 'any': xsi:type 'nothing' names no type of the schema"}},
                  {"an unbound prefix", "<any " XSI " xsi:type='p:base'><a>1</a></any>", 0,
                   {"element 'any' @1:78: element 'any': xsi:type 'p:base' names no type of the schema"}},
                  {"a schema-namespace name that is no built-in type",
                   "<i " XSI " xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:nothing'>1</i>", 0,
                   {"element 'i' @1:124: element 'i': xsi:type 'xs:nothing' names no type of the schema"}},
                  {"a built-in type derived from the declared one",
                   "<i " XSI " xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:byte'>12</i>", 1, {}},
                  {"a built-in type the declared one does not derive to",
                   "<i " XSI " xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:string'>12</i>", 0,
                   {"element 'i' @1:123: element 'i': xsi:type 'xs:string' does not derive from the declared type"}},
                  {"a union member", "<u " XSI " xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:date'>2000-01-01</u>",
                   1, {}},
                  {"a type derived from a union member",
                   "<u " XSI " xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:short'>7</u>", 1, {}},
                  {"a type outside the union",
                   "<u " XSI " xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:boolean'>true</u>", 0,
                   {"element 'u' @1:124: element 'u': xsi:type 'xs:boolean' does not derive from the declared type",
                    "element 'u' @1:124: element 'u': lexical value does not match its type: 'true' is not a value of type 'num'"}},
              });
}

// Rows read as in XsiTypeDerivation. An abstract type is refused both with no xsi:type and with an
// xsi:type naming the abstract type itself, with the same message. An undeclared root takes its
// type from a known xsi:type and is then valid. With an unknown xsi:type it is reported as "not
// declared (strict)" rather than with the "names no type" message.
TEST(XsdBlockFinal, AbstractElementsAndTypes) {
    // Columns follow the rule described at the XSI macro: "<ab>" ends at 4 and "<gone>" at 6, so
    // their messages say @1:5 and @1:7.
    run_cases(kTypes,
              {
                  {"abstract type without xsi:type", "<ab><a>1</a></ab>", 0,
                   {"element 'ab' @1:5: element 'ab': its type is abstract: an xsi:type must name a type derived "
                    "from it"}},
                  {"abstract type replaced by a concrete one", "<ab " XSI " xsi:type='concrete'><a>1</a></ab>", 1, {}},
                  {"xsi:type naming the abstract type", "<ab " XSI " xsi:type='abs'><a>1</a></ab>", 0,
                   {"element 'ab' @1:74: element 'ab': its type is abstract: an xsi:type must name a type derived "
                    "from it"}},
                  {"abstract element", "<gone><a>1</a></gone>", 0,
                   {"element 'gone' @1:7: element 'gone': the declaration is abstract: only its substitutes may "
                    "appear"}},
                  {"undeclared root typed by xsi:type", "<free " XSI " xsi:type='base'><a>1</a></free>", 1, {}},
                  {"undeclared root with an unknown xsi:type", "<free " XSI " xsi:type='none'/>", 0,
                   {"element 'free' @1:78: element 'free': not declared (strict)"}},
              });
}

// Heads that block substitution or a derivation, members with several
// heads, abstract heads.
const std::string kGroups = xsdtest::schema(R"(
  <xs:complexType name="base"><xs:sequence><xs:element name="a" type="xs:int" minOccurs="0"/></xs:sequence></xs:complexType>
  <xs:complexType name="ext"><xs:complexContent><xs:extension base="base">
    <xs:sequence><xs:element name="b" type="xs:int" minOccurs="0"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="mid" block="extension"><xs:complexContent><xs:extension base="base"/></xs:complexContent></xs:complexType>
  <xs:complexType name="leaf"><xs:complexContent><xs:extension base="mid"/></xs:complexContent></xs:complexType>
  <xs:element name="head" type="base"/>
  <xs:element name="closed" type="base" block="substitution"/>
  <xs:element name="noExt" type="base" block="extension"/>
  <xs:element name="abstractHead" type="base" abstract="true"/>
  <xs:element name="m1" type="base" substitutionGroup="head closed"/>
  <xs:element name="m2" type="ext" substitutionGroup="noExt head"/>
  <xs:element name="m3" type="base" substitutionGroup="abstractHead"/>
  <xs:element name="m4" substitutionGroup="m1"/>
  <xs:element name="m5" type="leaf" substitutionGroup="head"/>
  <xs:element name="localHead"><xs:complexType><xs:sequence><xs:element name="head" type="base"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="onlyHead"><xs:complexType><xs:sequence><xs:element ref="head"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="root"><xs:complexType><xs:choice maxOccurs="unbounded">
    <xs:element ref="head"/><xs:element ref="closed"/><xs:element ref="noExt"/><xs:element ref="abstractHead"/>
  </xs:choice></xs:complexType></xs:element>
  <xs:element name="onlyClosed"><xs:complexType><xs:sequence><xs:element ref="closed"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="onlyNoExt"><xs:complexType><xs:sequence><xs:element ref="noExt"/></xs:sequence></xs:complexType></xs:element>
  <xs:element name="onlyAbstract"><xs:complexType><xs:sequence><xs:element ref="abstractHead"/></xs:sequence></xs:complexType></xs:element>
)");

// m1 names two heads and is valid in root through head even though closed blocks substitution. m2
// is likewise valid through head although noExt blocks extension. m4 belongs to head only through
// m1, and it is accepted where head may appear. Refused members are reported as a content-model
// mismatch naming the expected head, not as a blocked derivation. Unlike xsi:type with resRes, m5
// is refused because its type leaf derives through mid, and mid blocks extension.
TEST(XsdBlockFinal, SubstitutionGroups) {
    // kGroups is used for these rows, and abstractHead stays usable only through m3. The localHead
    // row shows that a local declaration that happens to be named head takes no substitutes,
    // because m1 joined the global head.
    run_cases(kGroups,
              {
                  {"member of the first of two heads", "<root><m1/></root>", 1, {}},
                  {"member of the second of two heads", "<root><m2><b>1</b></m2></root>", 1, {}},
                  {"member through a member", "<root><m4/></root>", 1, {}},
                  {"a local declaration named like a head has no substitutes", "<localHead><m1/></localHead>", 0,
                   {"element 'm1' @1:17: element 'localHead': children do not match the content model (at 'm1'); expected 'head'"}},
                  {"head blocking substitution", "<onlyClosed><m1/></onlyClosed>", 0,
                   {"element 'm1' @1:18: element 'onlyClosed': children do not match the content model (at 'm1'); expected 'closed'"}},
                  {"head blocking the member's extension", "<onlyNoExt><m2/></onlyNoExt>", 0,
                   {"element 'm2' @1:17: element 'onlyNoExt': children do not match the content model (at 'm2'); expected 'noExt'"}},
                  {"a type in between blocking the member's extension", "<onlyHead><m5/></onlyHead>", 0,
                   {"element 'm5' @1:16: element 'onlyHead': children do not match the content model (at 'm5'); expected 'head'"}},
                  {"member of an abstract head", "<onlyAbstract><m3/></onlyAbstract>", 1, {}},
                  {"the abstract head itself", "<onlyAbstract><abstractHead/></onlyAbstract>", 0,
                   {"element 'abstractHead' @1:30: element 'abstractHead': the declaration is abstract: only its "
                    "substitutes may appear"}},
              });
}

// Each row is one whole schema. It either compiles (status 0) or fails, and then the message is
// compared with the compiler's error text character for character. Every refusing row has exactly
// one expected message. So each row is built to break one final, one block-free derivation or one
// substitution-group rule and nothing else.
TEST(XsdBlockFinal, FinalRefusesSchemas) {
    // One schema case. The body holds the top-level declarations that xsdtest::schema wraps into a
    // schema document.
    struct row {
        const char* name;
        std::string body;
        // Passed as the second argument of xsdtest::schema. It stays empty except where a row
        // needs finalDefault on the schema element.
        const char* root_attrs;
        const char* message;  // nullptr: compiles
    };
    // This is the content model of both the base and each restriction. Restating the same sequence
    // keeps a restriction otherwise allowed, so in those rows only final can refuse the schema.
    const std::string ct = R"(<xs:sequence><xs:element name="a" type="xs:int"/></xs:sequence>)";
    // In the inline-owner row the union's owner is anonymous, so the expected message has no type
    // name after "simple type". A member with no type, or with exactly the head's type, compiles
    // under a head that is final for '#all': no derivation takes place for the final to forbid.
    // The xs:short member is accepted because xs:short derives from xs:int, a member of the head's
    // union.
    const std::vector<row> rows = {
        {"extension of a type final for extension",
         "<xs:complexType name='b' final='extension'>" + ct +
             "</xs:complexType><xs:complexType name='d'><xs:complexContent><xs:extension base='b'/>"
             "</xs:complexContent></xs:complexType>",
         "", "complex type 'd' cannot derive from 'b' by extension: 'b' is final for extension"},
        {"restriction of a type final for extension only",
         "<xs:complexType name='b' final='extension'>" + ct +
             "</xs:complexType><xs:complexType name='d'><xs:complexContent><xs:restriction base='b'>" + ct +
             "</xs:restriction></xs:complexContent></xs:complexType>",
         "", nullptr},
        {"finalDefault #all",
         "<xs:complexType name='b'>" + ct +
             "</xs:complexType><xs:complexType name='d'><xs:complexContent><xs:restriction base='b'>" + ct +
             "</xs:restriction></xs:complexContent></xs:complexType>",
         "finalDefault='#all'", "complex type 'd' cannot derive from 'b' by restriction: 'b' is final for restriction"},
        {"final='' overrides finalDefault",
         "<xs:complexType name='b' final=''>" + ct +
             "</xs:complexType><xs:complexType name='d'><xs:complexContent><xs:restriction base='b'>" + ct +
             "</xs:restriction></xs:complexContent></xs:complexType>",
         "finalDefault='#all'", nullptr},
        {"simple restriction",
         "<xs:simpleType name='b' final='restriction'><xs:restriction base='xs:int'/></xs:simpleType>"
         "<xs:simpleType name='d'><xs:restriction base='b'/></xs:simpleType>",
         "", "simple type 'd' cannot derive from 'b' by restriction: 'b' is final for restriction"},
        {"list item type",
         "<xs:simpleType name='b' final='list'><xs:restriction base='xs:int'/></xs:simpleType>"
         "<xs:simpleType name='d'><xs:list itemType='b'/></xs:simpleType>",
         "", "simple type 'd' cannot derive from 'b' by list: 'b' is final for list"},
        {"union member, inline owner",
         "<xs:simpleType name='b' final='union'><xs:restriction base='xs:int'/></xs:simpleType>"
         "<xs:element name='e'><xs:simpleType><xs:union memberTypes='xs:date b'/></xs:simpleType></xs:element>",
         "", "simple type cannot derive from 'b' by union: 'b' is final for union"},
        {"union member final for list only",
         "<xs:simpleType name='b' final='list'><xs:restriction base='xs:int'/></xs:simpleType>"
         "<xs:simpleType name='d'><xs:union memberTypes='b'/></xs:simpleType>",
         "", nullptr},
        {"substitution group member by extension",
         "<xs:complexType name='b'>" + ct +
             "</xs:complexType><xs:complexType name='d'><xs:complexContent><xs:extension base='b'/>"
             "</xs:complexContent></xs:complexType><xs:element name='h' type='b' final='extension'/>"
             "<xs:element name='m' type='d' substitutionGroup='h'/>",
         "", "e-props-correct: element 'm' cannot be in the substitution group of 'h': its type derives by extension "
             "and 'h' is final for extension"},
        {"substitution group member of a type not derived from the head's",
         "<xs:element name='h' type='xs:integer'/><xs:element name='m' type='xs:string' substitutionGroup='h'/>", "",
         "e-props-correct: the type of element 'm' is not derived from the type of its substitution group head 'h'"},
        {"the second of two heads of another type",
         "<xs:element name='h1' type='xs:string'/><xs:element name='h2' type='xs:integer'/>"
         "<xs:element name='m' type='xs:token' substitutionGroup='h1 h2'/>",
         "", "e-props-correct: element 'm' cannot be in the substitution group of 'h2': its type does not derive from "
             "the type of 'h2'"},
        {"member typed by a member of the head's union",
         "<xs:simpleType name='u'><xs:union memberTypes='xs:int xs:date'/></xs:simpleType>"
         "<xs:element name='h' type='u'/><xs:element name='m' type='xs:short' substitutionGroup='h'/>",
         "", nullptr},
        {"member without a type takes the head's",
         "<xs:element name='h' type='xs:int' final='#all'/><xs:element name='m' substitutionGroup='h'/>", "", nullptr},
        {"substitution group member of the same type",
         "<xs:element name='h' type='xs:int' final='#all'/><xs:element name='m' type='xs:int' substitutionGroup='h'/>",
         "", nullptr},
    };
    // SCOPED_TRACE labels every failure inside this iteration with the row's name, since all rows
    // share the same assertions.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        int status = 99;
        // The status starts at 99, so a compile call that never writes it cannot pass as success.
        // The handle is returned whether or not compilation succeeds, and the error text is read
        // through it afterwards.
        xsdtest::handle x = xsdtest::compile(xsdtest::schema(r.body, r.root_attrs), &status);
        // ASSERT_TRUE returns from the whole test, so a null handle stops all later rows too. It
        // guards the error_text calls, which take x.get().
        ASSERT_TRUE(x);
        // A null message marks a row that must compile.
        if (!r.message) {
            // error_text may give a null pointer when there is no error. Streaming a null const
            // char* into an ostream is undefined, so the ternary substitutes an empty string.
            EXPECT_EQ(status, 0) << (xsdtest::error_text(x.get()) ? xsdtest::error_text(x.get()) : "");
        } else {
            // Only a nonzero status is required: the rows do not distinguish between failure
            // codes.
            EXPECT_NE(status, 0);
            // EXPECT_STREQ compares the C strings exactly, including prefixes such as
            // "e-props-correct:". The whole message must therefore match, not just contain the
            // expected text.
            EXPECT_STREQ(xsdtest::error_text(x.get()), r.message);
        }
    }
}

}  // namespace
