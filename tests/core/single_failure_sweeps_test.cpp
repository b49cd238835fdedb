// One failed allocation, anywhere, through the library's allocation hook or
// the C library's allocator, ends a call in the no-memory outcome or leaves
// its answer as the fault-free call gives it: never another tree, a verdict
// on a partial check, a malformed-input status or a crash. Swept over a
// strict parse with an internal subset, DTD validation, an XML Schema
// compile and validation with assertions and an override, XQuery, and
// XPath 1.0 conversions of node text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/single_failure.h"
#include "support/scratch_dir.h"

namespace {

using single_failure::names_memory;
using single_failure::outcome;
using single_failure::sweep_each_allocator;

std::string last_error() {
    const char* m = quorvel_last_error();
    return m ? m : "";
}

// ---- Parsing ---------------------------------------------------------------------------

outcome parse(const std::string& text, bool strict, int flags) {
    outcome o;
    quorvel_set_strict_mode(strict);
    int status = 99;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    quorvel_set_strict_mode(0);
    single_failure::paused read_back;
    if (!doc) {
        o.no_memory = status == QUORVEL_ERR_MEMORY;
        o.answer = "refused " + std::to_string(status) + ": " + last_error();
        return o;
    }
    char* tree = quorvel_serialize_document(doc);
    o.answer = std::to_string(status) + " " + (tree ? tree : "(not written)");
    quorvel_free_string(tree);
    quorvel_document_free(doc);
    return o;
}

// Documents with an internal subset, well-formed and not: entity and
// attribute defaults holding references, parameter entities, a notation,
// start tags with many attributes and namespace declarations, and
// references the subset does not declare.
const char* const kParsed[] = {
    "<!DOCTYPE r [<!ENTITY t 'x'><!ATTLIST r f CDATA '&t;'>]><r/>",
    "<!DOCTYPE r [<!ENTITY t 'x&#233;y'><!ENTITY u '&t;&t;'><!ATTLIST r f CDATA 'a &u; b' g NMTOKEN #FIXED 'n'>"
    "<!ATTLIST s h CDATA '&amp;&t;'>]><r><s/>&u;<s h='mine'/></r>",
    "<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY % p '<!ENTITY q \"qq\">'>%p;<!NOTATION n SYSTEM 'n.bin'>"
    "<!ENTITY pic SYSTEM 'p.bin' NDATA n><!ATTLIST r xmlns:p CDATA #FIXED 'urn:p' p:d CDATA 'pd'>]>"
    "<r a1='1' a2='2' a3='3' a4='4' a5='5' a6='6' a7='7' a8='8' a9='9' xmlns:z='urn:z' z:a='&q;'>"
    "<z:c xmlns:y='urn:y' y:b='b' b='&#x41;'>&q;<![CDATA[c]]><!--c--><?pi d?></z:c></r>",
    "<!DOCTYPE r [<!ENTITY t 'x'>]><r>&u;</r>",
    "<!DOCTYPE r [<!ATTLIST r a CDATA 'v'>]><r a='1' a='2'/>",
};

TEST(SingleFailureSweep, ParsesWithAnInternalSubset) {
    for (const char* text : kParsed)
        for (bool strict : {true, false})
            for (int flags : {0, static_cast<int>(QUORVEL_PARSE_DTD_DEFAULTS)}) {
                SCOPED_TRACE(std::string(strict ? "strict, " : "default mode, ") + (flags ? "defaults, " : "") + text);
                if (!sweep_each_allocator([&] { return parse(text, strict, flags); })) return;
            }
}

// ---- DTD validation ----------------------------------------------------------------------

outcome dtd_validate(const std::string& text) {
    outcome o;
    int status = 99;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    if (!doc) {
        o.no_memory = status == QUORVEL_ERR_MEMORY;
        o.answer = "refused " + std::to_string(status) + ": " + last_error();
        return o;
    }
    quorvel_dtd_error error{};
    int r = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    std::string message = error.message ? error.message : "";
    o.no_memory = r == -1 && names_memory(message);
    o.answer = std::to_string(r) + " " + message + " | " + (r == 0 ? last_error() : "");
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    return o;
}

const char* const kValidated[] = {
    "<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]><r><b/></r>",
    "<!DOCTYPE r [<!ELEMENT r (a)><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]><r><a/></r>",
    "<!DOCTYPE r [<!ELEMENT r (a|b)*><!ELEMENT a (#PCDATA|b)*><!ELEMENT b EMPTY>"
    "<!ATTLIST a id ID #REQUIRED ref IDREF #IMPLIED e ENTITY #IMPLIED k (x|y) 'x' f CDATA #FIXED 'c &amp; d'>"
    "<!NOTATION n SYSTEM 'n'><!ENTITY pic SYSTEM 'p' NDATA n>]>"
    "<r><a id='i1' ref='i2' e='pic' f='c &amp; d'>t<b/></a><a id='i2' k='y'/><b/></r>",
    "<!DOCTYPE r [<!ELEMENT r (a+)><!ELEMENT a EMPTY><!ATTLIST a id ID #REQUIRED ref IDREF #IMPLIED>]>"
    "<r><a id='i1'/><a id='i2' ref='nowhere'/></r>",
    "<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY><!ATTLIST a need CDATA #REQUIRED>]><r><a need='1'/><a/></r>",
};

TEST(SingleFailureSweep, DtdValidation) {
    for (const char* text : kValidated) {
        SCOPED_TRACE(text);
        if (!sweep_each_allocator([&] { return dtd_validate(text); })) return;
    }
}

// ---- Document encodings -------------------------------------------------------------------

// Texts converted before they are parsed (a declared single-byte encoding,
// UTF-16 by its mark), through each entry point that converts: the tree is
// written back with the declaration, so a document that lost the name of
// its encoding shows it.
TEST(SingleFailureSweep, DocumentEncodings) {
    const std::string texts[] = {
        "<?xml version='1.0' encoding='ISO-8859-1'?><r a='\xE9'>caf\xE9</r>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x93q\x94 \x80</r>",
        "<?xml version='1.0' encoding='latin1'?><!DOCTYPE r [<!ENTITY e '\xE0'>]><r>&e;</r>",
        std::string("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18),
    };
    for (const std::string& text : texts)
        for (int entry = 0; entry < 3; entry++) {
            SCOPED_TRACE("entry point " + std::to_string(entry) + ": " + text);
            auto run = [&] {
                outcome o;
                int status = 99;
                std::string copy = text;
                quorvel_document* doc =
                    entry == 0   ? quorvel_parse_string(text.data(), text.size(), &status)
                    : entry == 1 ? quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status)
                                 : quorvel_parse_string_inplace(copy.data(), copy.size(), &status);
                single_failure::paused read_back;
                if (!doc) {
                    o.no_memory = status == QUORVEL_ERR_MEMORY;
                    o.answer = "refused " + std::to_string(status) + ": " + last_error();
                    return o;
                }
                const char* encoding = quorvel_document_encoding(doc);
                char* tree = quorvel_serialize_document(doc);
                o.answer = std::to_string(status) + " " + (encoding ? encoding : "(no encoding)") + " " +
                           (tree ? tree : "(not written)");
                quorvel_free_string(tree);
                quorvel_document_free(doc);
                return o;
            };
            if (!sweep_each_allocator(run)) return;
        }
}

// ---- XInclude --------------------------------------------------------------------------------

// Includes of XML and of text (in UTF-8 and converted from ISO-8859-1), each
// with a fallback: one failed allocation ends the call in -1 with the
// document unchanged, or gives the fault-free answer; never the fallback
// in place of what the include could read.
TEST(SingleFailureSweep, XincludeWithFallbacks) {
    scratch_dir scratch{"sweep-xi"};
    ASSERT_TRUE(scratch.ok());
    ASSERT_NE(scratch.write("a.xml", "<?xml version='1.0'?><!--c--><a x='1'><b>t</b></a>"), "");
    ASSERT_NE(scratch.write("t.txt", "plain <text> & more\n"), "");
    ASSERT_NE(scratch.write("l.txt", "caf\xE9 cr\xE8me"), "");
    ASSERT_NE(scratch.write("p.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><p><q id='x'>\xE9</q><q/></p>"), "");
    ASSERT_NE(scratch.write("n.xml", "<p:p xmlns:p='urn:p'><p:q>1</p:q><p:q>2</p:q></p:p>"), "");
    ASSERT_NE(scratch.write("b.xml", "<b><c/><xi:include xmlns:xi='http://www.w3.org/2001/XInclude' href='p.xml' "
                                     "xpointer='xpointer(/p/q[1])'/></b>"),
              "");
    const std::string base = scratch.at("main.xml");
    const std::string xi = "xmlns:xi='http://www.w3.org/2001/XInclude'";
    auto inc = [](const std::string& attrs) {
        return "<xi:include " + attrs + "><xi:fallback><fb/></xi:fallback></xi:include>";
    };
    const std::string documents[] = {
        "<r " + xi + ">" + inc("href='a.xml'") + "</r>",
        "<r " + xi + ">" + inc("href='t.txt' parse='text'") + "</r>",
        "<r " + xi + ">" + inc("href='l.txt' parse='text' encoding='ISO-8859-1'") + inc("href='l.txt' parse='text' encoding='ISO-8859-1'") + "</r>",
        "<r " + xi + ">" + inc("href='p.xml' xpointer='element(/1/1)'") + inc("href='missing.xml'") + "</r>",
        "<r " + xi + "><s>" + inc("href='a.xml'") + "</s>" + inc("href='a.xml' xpointer='element(/1)'") + "</r>",
        // Pointers evaluated as XPath: one element, several nodes, a
        // prefix bound by xmlns(), and in a document included in turn.
        "<r " + xi + ">" + inc("href='p.xml' xpointer='xpointer(/p/q[2])'") + inc("href='p.xml' xpointer='xpointer(/p/*)'") + "</r>",
        "<r " + xi + ">" + inc("href='n.xml' xpointer='xmlns(p=urn:p)xpointer(//p:q[2])'") + "</r>",
        "<r " + xi + ">" + inc("href='b.xml' xpointer='xpointer(/b/c)'") + "</r>",
        // An error the pointer raises in words that say memory ran out
        // selects nothing: the next part chooses.
        "<r " + xi + ">" + inc("href='p.xml' xpointer='xpointer(error((), \"out of memory\")) xpointer(/p/q[2])'") +
            "</r>",
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        auto run = [&] {
            outcome o;
            int status = 99;
            quorvel_document* doc;
            std::string before;
            {
                single_failure::paused setup;
                doc = quorvel_parse_string(text.data(), text.size(), &status);
                char* tree = doc ? quorvel_serialize_document(doc) : nullptr;
                before = tree ? tree : "";
                quorvel_free_string(tree);
            }
            if (!doc) return outcome{false, "the document did not parse"};
            int r = quorvel_xinclude_process(doc, base.c_str());
            single_failure::paused read_back;
            char* tree = quorvel_serialize_document(doc);
            std::string after = tree ? tree : "(not written)";
            quorvel_free_string(tree);
            quorvel_document_free(doc);
            o.no_memory = r == QUORVEL_ERR_MEMORY;
            // Out of memory leaves the document as it was; any other answer
            // is compared whole with the fault-free one.
            o.answer = o.no_memory ? (after == before ? "unchanged" : "changed: " + after)
                                   : std::to_string(r) + " " + after;
            if (o.no_memory && after != before) o.no_memory = false;
            return o;
        };
        if (!sweep_each_allocator(run)) return;
    }
}

// A file whose buffer cannot be had is no unreadable file: reading it
// answers out of memory.
TEST(SingleFailureSweep, ParseFile) {
    scratch_dir scratch{"sweep-file"};
    ASSERT_TRUE(scratch.ok());
    const std::string path = scratch.write("d.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><r>caf\xE9</r>");
    ASSERT_NE(path, "");
    auto run = [&] {
        outcome o;
        int status = 99;
        quorvel_document* doc = quorvel_parse_file(path.c_str(), &status);
        single_failure::paused read_back;
        o.no_memory = !doc && status == QUORVEL_ERR_MEMORY && names_memory(last_error());
        char* tree = doc ? quorvel_serialize_document(doc) : nullptr;
        o.answer = std::to_string(status) + " " + (tree ? tree : last_error());
        quorvel_free_string(tree);
        quorvel_document_free(doc);
        return o;
    };
    sweep_each_allocator(run);
}

// ---- XML Schema ----------------------------------------------------------------------------

// A base schema whose types an override replaces with types holding
// assertions (on a simple and on a complex type), read from files.
const char* const kBase = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="code"><xs:restriction base="xs:string"><xs:maxLength value="8"/></xs:restriction></xs:simpleType>
  <xs:complexType name="item"><xs:sequence><xs:element name="n" type="xs:int" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="id" type="code"/></xs:complexType>
  <xs:element name="r"><xs:complexType><xs:sequence>
    <xs:element name="item" type="item" maxOccurs="unbounded"/></xs:sequence></xs:complexType>
    <xs:key name="k"><xs:selector xpath="item"/><xs:field xpath="@id"/></xs:key></xs:element>
</xs:schema>)";

const char* const kOverriding = R"xsd(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" version="1.1">
  <xs:override schemaLocation="base.xsd">
    <xs:simpleType name="code"><xs:restriction base="xs:string"><xs:pattern value="[a-z]+"/>
      <xs:assertion test="string-length($value) lt 6"/></xs:restriction></xs:simpleType>
    <xs:complexType name="item"><xs:sequence><xs:element name="n" type="xs:int" maxOccurs="unbounded"/></xs:sequence>
      <xs:attribute name="id" type="code"/><xs:attribute name="when" type="xs:date"/>
      <xs:assert test="sum(n) le 100 and (every $v in n satisfies $v ge 0)"/>
      <xs:assert test="not(@when) or (year-from-date(@when) ge 2000 and matches(string(@id), '^[a-z]+$'))"/>
    </xs:complexType>
  </xs:override>
</xs:schema>)xsd";

class SchemaSweep : public ::testing::Test {
protected:
    scratch_dir scratch{"sweep"};
    std::string dir = scratch.path;
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        write("base.xsd", kBase);
        write("main.xsd", kOverriding);
    }
    void write(const char* name, const char* text) { ASSERT_NE(scratch.write(name, text), ""); }
    outcome run(const char* instance) {
        outcome o;
        int status = 99;
        quorvel_xsd* x = quorvel_xsd_compile_file((dir + "/main.xsd").c_str(), &status);
        if (!x || status != 0) {
            std::string message = x ? (quorvel_xsd_error(x) ? quorvel_xsd_error(x) : "") : last_error();
            o.no_memory = status == QUORVEL_ERR_MEMORY || names_memory(message);
            o.answer = "not compiled " + std::to_string(status) + ": " + message;
            quorvel_xsd_free(x);
            return o;
        }
        quorvel_document* doc = quorvel_parse_string(instance, std::strlen(instance), &status);
        if (!doc) {
            o.no_memory = status == QUORVEL_ERR_MEMORY;
            o.answer = "instance refused";
        } else {
            int valid = quorvel_xsd_validate(x, doc);
            o.no_memory = valid == -1;
            o.answer = std::to_string(valid);
            for (size_t i = 0; i < quorvel_xsd_error_count(x); i++) o.answer += std::string("\n") + quorvel_xsd_error_at(x, i);
        }
        quorvel_document_free(doc);
        quorvel_xsd_free(x);
        return o;
    }
};

TEST_F(SchemaSweep, CompileAndValidateWithAssertionsAndAnOverride) {
    const struct {
        const char* instance;
        int expected;
    } rows[] = {
        {"<r><item id='ab'><n>1</n><n>2</n></item><item id='cd'><n>3</n></item></r>", 1},
        {"<r><item id='ab'><n>99</n><n>2</n></item></r>", 0},     // the complex type's assertion
        {"<r><item id='abcdefg'><n>1</n></item></r>", 0},         // the simple type's assertion
        {"<r><item id='AB'><n>1</n></item><item id='AB'><n>1</n></item></r>", 0},  // pattern and key
        {"<r><item id='ab' when='2024-02-29'><n>5</n></item></r>", 1},
        {"<r><item id='ab' when='1999-12-31'><n>5</n></item></r>", 0},            // the second assertion
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.instance);
        const outcome clean = run(row.instance);
        ASSERT_EQ(clean.answer.substr(0, 1), std::to_string(row.expected)) << clean.answer;
        if (!sweep_each_allocator([&] { return run(row.instance); })) return;
    }
}

// ---- XQuery ------------------------------------------------------------------------------

outcome xquery(const std::string& query) {
    outcome o;
    const char* xml = "<r><item id='1' price='10'>apple</item><item id='2' price='9'>pear</item>"
                      "<item id='3' price='100'>fig</item></r>";
    int status = 99;
    quorvel_document* doc = quorvel_parse_string(xml, std::strlen(xml), &status);
    if (!doc) {
        o.no_memory = status == QUORVEL_ERR_MEMORY;
        o.answer = "document refused";
        return o;
    }
    quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
    quorvel_xpath_result* r = q ? quorvel_xquery_eval(q, doc, nullptr) : nullptr;
    if (!r) {
        o.answer = std::string(q ? "not evaluated: " : "not parsed: ") + last_error();
        o.no_memory = names_memory(o.answer);
    } else {
        single_failure::paused read_back;
        size_t n = quorvel_xpath_result_type(r) == QUORVEL_XPATH_RESULT_SEQUENCE ? quorvel_xpath_result_count(r) : 0;
        for (size_t i = 0; i < n; i++) {
            if (quorvel_element* e = quorvel_xpath_result_get(r, i)) {
                char* s = quorvel_element_serialize(e, nullptr);
                o.answer += std::string(s ? s : "(not written)") + " ";
                quorvel_free_string(s);
            } else {
                const char* v = quorvel_xpath_result_node_value(r, i);
                o.answer += std::string(v ? v : "(none)") + " ";
            }
        }
        if (quorvel_xpath_result_type(r) != QUORVEL_XPATH_RESULT_SEQUENCE) {
            char* s = quorvel_xpath_result_string(r);
            o.answer = s ? s : "(not written)";
            quorvel_free_string(s);
        }
    }
    quorvel_xpath_result_free(r);
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    return o;
}

TEST(SingleFailureSweep, XQuery) {
    const char* const queries[] = {
        "<out n='{count(//item)}'>{ for $i in //item return <x>{$i/@id, string($i)}</x> }</out>",
        "for $i in //item let $k := xs:integer($i/@price) mod 2 group by $k order by $k "
        "return <g k='{$k}'>{ string-join(for $j in $i order by string($j) return string($j), ',') }</g>",
        "declare function local:w($n as xs:string) { element w { attribute len { string-length($n) }, $n } };\n"
        "(for $i in //item return local:w(string($i)), 2 * <b>3</b>, parse-xml('<p><q>1</q></p>')//q)",
        "try { error(xs:QName('local:e'), 'boom') } catch * { 'caught ' || $err:description }",
        "sum(for $i in //item where $i/@price > 9 return xs:decimal($i/@price)) div 3",
        // Keys whose number texts are too long for the comparison's own
        // buffers: equal ones, and ones that differ in the last digit.
        "string-join(for $x in (12345678901234567890123456789012345.5000000000000000000000000000000000000000, "
        "012345678901234567890123456789012345.50000000000000000000000000000000000000000000, "
        "12345678901234567890123456789012345.4000000000000000000000000000000000000000000000000) "
        "group by $k := $x order by $k return string(count($x)), ',')",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        if (!sweep_each_allocator([&] { return xquery(query); })) return;
    }
}

// ---- XPath 1.0 conversions -----------------------------------------------------------------

// An expression under XPath 1.0 rules over a small document: a node's number,
// string or truth value read from its text, where a lost allocation leaves
// no text to read.
outcome xpath10(const char* expression) {
    outcome o;
    // a's text is too long for the engine's recycled small blocks: reading
    // it always allocates.
    const std::string xml = "<r><a>" + std::string(300, ' ') + "3</a><b>5</b><p>2</p><t>x y</t></r>";
    int status = 99;
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &status);
    if (!doc) {
        o.no_memory = status == QUORVEL_ERR_MEMORY;
        o.answer = "document refused";
        return o;
    }
    quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, expression, QUORVEL_XPATH_10, &status);
    if (!r) {
        const char* message = quorvel_document_last_error(doc);
        o.answer = "failed " + std::to_string(status) + ": " + (message ? message : last_error());
        o.no_memory = status == -3 && names_memory(o.answer);
    } else {
        single_failure::paused read_back;
        char* text = quorvel_xpath_result_string(r);
        o.answer = std::to_string(status) + " " + (text ? text : "(not written)");
        quorvel_free_string(text);
    }
    quorvel_xpath_result_free(r);
    quorvel_document_free(doc);
    return o;
}

TEST(SingleFailureSweep, XPath10ConversionsOfNodeText) {
    const char* const expressions[] = {
        "-(/r/a) | /r/b",  // a sign over a union: the number of its first node
        "/r/a + /r/b * /r/p",
        "number(/r/a) - /r/p",
        "/r/a div /r/p",
        "-/r/a",
        "sum(/r/a | /r/b)",
        "floor(/r/b div /r/p) = 2",
        "/r/a < /r/b",
        "/r/a = 3",
        "/r/p != /r/a",
        "boolean(/r/t)",
        "string-length(/r/t) + /r/a",
        "concat(/r/a, substring(/r/t, /r/p))",
        "round(/r/b) mod /r/a",
        "//*[. > /r/p]",
    };
    for (const char* expression : expressions) {
        SCOPED_TRACE(expression);
        if (!sweep_each_allocator([&] { return xpath10(expression); })) return;
    }
}

}  // namespace
