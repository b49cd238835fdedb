// Compiling and validating while allocations fail: each allocation of a
// call is failed in turn (the Nth, N = 1, 2, ... until a call sees no
// failure). No call may crash or leak, a compile that lost an allocation
// fails with a message naming memory, and a validation that lost one
// answers -1, never valid or invalid on a partial check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xsd_support.h"
#include "support/failing_alloc.h"
#include "support/scratch_dir.h"

namespace {

// Keys, a keyref, a unique, a pattern, a content model, assertions on a
// complex and on a simple type, and a restriction of complex content the
// compile compares with its base.
const char* const kSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" version="1.1">
  <xs:simpleType name="code"><xs:restriction base="xs:string"><xs:pattern value="[a-z]+"/>
    <xs:assertion test="string-length($value) lt 6"/></xs:restriction></xs:simpleType>
  <xs:complexType name="wide"><xs:sequence><xs:element name="p" minOccurs="0"/></xs:sequence></xs:complexType>
  <xs:complexType name="narrow"><xs:complexContent><xs:restriction base="wide"><xs:sequence>
    <xs:element name="p"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>
  <xs:element name="r"><xs:complexType><xs:sequence>
      <xs:element name="book" maxOccurs="unbounded"><xs:complexType>
        <xs:attribute name="id" type="code"/><xs:attribute name="pos" type="xs:int"/></xs:complexType></xs:element>
      <xs:element name="loan" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
        <xs:attribute name="book" type="code"/></xs:complexType></xs:element>
    </xs:sequence><xs:assert test="count(book) ge 1"/></xs:complexType>
    <xs:key name="k"><xs:selector xpath="book"/><xs:field xpath="@id"/></xs:key>
    <xs:unique name="u"><xs:selector xpath="book"/><xs:field xpath="@pos"/></xs:unique>
    <xs:keyref name="kr" refer="k"><xs:selector xpath="loan"/><xs:field xpath="@book"/></xs:keyref>
  </xs:element>
</xs:schema>)";

struct answer {
    bool compiled = false;
    bool compile_lost_memory = false;  // an allocation of the compile failed
    int status = 0;
    std::string message;
    int valid = -2;
    size_t records = 0;
};

// The answer of a compile (x and status as it gave them) and, when it
// compiled, of a validation of document; the handle is freed.
answer judge(quorvel_xsd* x, int status, const char* document) {
    answer a;
    a.status = status;
    a.compiled = x && status == 0;
    a.compile_lost_memory = hooks::failed;
    a.message = x ? (xsdtest::error_text(x) ? xsdtest::error_text(x) : "") : quorvel_last_error();
    if (a.compiled && document) {
        // The document is parsed with the hooks off: only the schema's own
        // allocations fail.
        auto alloc = quorvel_get_memory_allocation_function();
        auto dealloc = quorvel_get_memory_deallocation_function();
        quorvel_set_memory_management_functions(nullptr, nullptr);
        quorvel_document* doc = quorvel_parse_string(document, std::strlen(document), nullptr);
        quorvel_set_memory_management_functions(alloc, dealloc);
        a.valid = quorvel_xsd_validate(x, doc);
        a.records = quorvel_xsd_error_count(x);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        quorvel_document_free(doc);
        quorvel_set_memory_management_functions(alloc, dealloc);
    }
    quorvel_xsd_free(x);
    return a;
}

// Each hooked allocation of a compile (compile(&status) gives the handle)
// and of a validation of document fails in turn, and with every_later all
// that follow it, until a run sees no failure: a compile that lost an
// allocation fails naming memory, a validation that lost one answers -1,
// and no run leaves a block behind.
template <typename Compile>
void sweep(Compile compile, const char* document, bool every_later = false) {
    auto run = [&] {
        int status = 99;
        quorvel_xsd* x = compile(&status);
        return judge(x, status, document);
    };
    const answer plain = run();
    ASSERT_TRUE(plain.compiled) << plain.message;
    for (long n = 1;; n++) {
        SCOPED_TRACE("failing allocation " + std::to_string(n));
        hooks::fail_nth(n, every_later);
        quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
        const answer a = run();
        quorvel_set_memory_management_functions(nullptr, nullptr);
        EXPECT_EQ(hooks::live, 0) << "blocks left";
        if (!hooks::failed) {
            // Nothing failed: the answer is the plain one.
            EXPECT_TRUE(a.compiled);
            EXPECT_EQ(a.valid, plain.valid);
            EXPECT_EQ(a.records, plain.records);
            break;
        }
        if (a.compile_lost_memory) {
            EXPECT_FALSE(a.compiled) << "compiled though an allocation failed";
            // No handle at all only when the handle itself (or the folder
            // the includes resolve against) could not be had.
            EXPECT_TRUE(a.status == QUORVEL_ERR_PARSE || a.status == QUORVEL_ERR_MEMORY) << a.status;
            EXPECT_NE(a.message.find("memory"), std::string::npos) << a.message;
        } else if (document) {
            EXPECT_EQ(a.valid, -1) << "an answer though an allocation failed";
        }
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(XsdAllocFailure, EveryAllocationOfACompileAndAValidation) {
    struct row {
        const char* what;
        const char* document;
    } rows[] = {
        {"compile only", nullptr},
        {"valid", "<r><book id='a' pos='1'/><book id='b' pos='2'/><loan book='b'/></r>"},
        {"duplicate key", "<r><book id='a' pos='1'/><book id='a' pos='2'/></r>"},
        {"dangling keyref", "<r><book id='a' pos='1'/><loan book='zz'/></r>"},
        {"duplicate unique", "<r><book id='a' pos='1'/><book id='b' pos='1'/></r>"},
        {"simple assertion", "<r><book id='abcdefg' pos='1'/></r>"},
        {"complex assertion", "<r><loan book='a'/></r>"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        sweep([](int* status) { return quorvel_xsd_compile(kSchema, std::strlen(kSchema), status); }, r.document);
        if (HasFailure()) return;
    }
}

// The same over a schema read from files: an include with patterns, an
// enumeration, a union and a list, an import, attribute groups, a named
// model group, a substitution group with an abstract head, simple content
// and identity constraints over the substitutes.
const char* const kIncluded = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:m="urn:m"
    targetNamespace="urn:m">
  <xs:simpleType name="code"><xs:restriction base="xs:string"><xs:pattern value="[a-z]+"/><xs:pattern value="[0-9]+"/>
    <xs:assertion test="string-length($value) lt 6"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="colour"><xs:restriction base="xs:token"><xs:enumeration value="red"/>
    <xs:enumeration value="green"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="either"><xs:union memberTypes="m:colour xs:int"><xs:simpleType>
    <xs:restriction base="xs:date"/></xs:simpleType></xs:union></xs:simpleType>
  <xs:simpleType name="codes"><xs:list itemType="m:code"/></xs:simpleType>
</xs:schema>)";

const char* const kImported = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:o">
  <xs:attribute name="lang" type="xs:language"/>
  <xs:element name="note" type="xs:string"/>
</xs:schema>)";

const char* const kMain = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:m="urn:m" xmlns:o="urn:o"
    targetNamespace="urn:m" elementFormDefault="qualified" version="1.1">
  <xs:include schemaLocation="inc.xsd"/>
  <xs:import namespace="urn:o" schemaLocation="imp.xsd"/>
  <xs:attributeGroup name="ids"><xs:attribute name="id" type="m:code"/>
    <xs:attribute name="pos" type="xs:int"/></xs:attributeGroup>
  <xs:complexType name="itemType"><xs:attributeGroup ref="m:ids"/><xs:attribute ref="o:lang"/></xs:complexType>
  <xs:element name="item" abstract="true" type="m:itemType"/>
  <xs:element name="book" substitutionGroup="m:item"><xs:complexType><xs:complexContent>
    <xs:extension base="m:itemType"><xs:attribute name="colour" type="m:either"/></xs:extension>
  </xs:complexContent></xs:complexType></xs:element>
  <xs:element name="disc" substitutionGroup="m:item" type="m:itemType"/>
  <xs:group name="items"><xs:sequence><xs:element ref="m:item" maxOccurs="unbounded"/></xs:sequence></xs:group>
  <xs:element name="r"><xs:complexType><xs:sequence>
      <xs:group ref="m:items"/>
      <xs:element name="loan" minOccurs="0" maxOccurs="unbounded"><xs:complexType><xs:simpleContent>
        <xs:extension base="m:codes"><xs:attribute name="book" type="m:code"/></xs:extension>
      </xs:simpleContent></xs:complexType></xs:element>
      <xs:element ref="o:note" minOccurs="0"/>
    </xs:sequence><xs:assert test="count(*[local-name() eq 'book']) ge 1"/></xs:complexType>
    <xs:key name="k"><xs:selector xpath="m:book|m:disc"/><xs:field xpath="@id"/></xs:key>
    <xs:unique name="u"><xs:selector xpath="m:book"/><xs:field xpath="@pos"/></xs:unique>
    <xs:keyref name="kr" refer="m:k"><xs:selector xpath="m:loan"/><xs:field xpath="@book"/></xs:keyref>
  </xs:element>
</xs:schema>)";

class XsdAllocFailureFiles : public ::testing::Test {
protected:
    scratch_dir scratch{"xsdoom"};
    std::string dir = scratch.path;
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        write("main.xsd", kMain);
        write("inc.xsd", kIncluded);
        write("imp.xsd", kImported);
    }
    void write(const char* name, const char* text) { ASSERT_NE(scratch.write(name, text), ""); }
};

TEST_F(XsdAllocFailureFiles, EveryAllocationOfACompileWithIncludesAndOfValidations) {
    struct row {
        const char* what;
        const char* document;
        int expected;
        bool every_later;  // also every allocation after the failing one fails
    } rows[] = {
        {"compile only", nullptr, -2, false},
        {"compile only, memory gone for good", nullptr, -2, true},
        {"valid", R"(<r xmlns="urn:m" xmlns:o="urn:o"><book id="ab" pos="1" colour="red" o:lang="en"/>)"
                  R"(<disc id="12" pos="2"/><loan book="ab">ab 12</loan><o:note>n</o:note></r>)", 1, false},
        {"enumeration and union", R"(<r xmlns="urn:m"><book id="ab" colour="blue"/></r>)", 0, false},
        {"pattern", R"(<r xmlns="urn:m"><book id="AB"/></r>)", 0, false},
        {"list item", R"(<r xmlns="urn:m"><book id="ab"/><loan>ab CD</loan></r>)", 0, false},
        {"abstract head", R"(<r xmlns="urn:m"><book id="ab"/><item id="cd"/></r>)", 0, false},
        {"duplicate key over substitutes", R"(<r xmlns="urn:m"><book id="ab"/><disc id="ab"/></r>)", 0, false},
        {"dangling keyref", R"(<r xmlns="urn:m"><book id="ab"/><loan book="zz"/></r>)", 0, false},
        {"assertion", R"(<r xmlns="urn:m"><disc id="ab"/></r>)", 0, false},
    };
    const std::string main = dir + "/main.xsd";
    auto compile = [&](int* status) { return quorvel_xsd_compile_file(main.c_str(), status); };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.document) {
            int status = 99;
            quorvel_xsd* x = compile(&status);
            ASSERT_EQ(judge(x, status, r.document).valid, r.expected);
        }
        sweep(compile, r.document, r.every_later);
        if (HasFailure()) return;
    }
}

}  // namespace

namespace {

// Constructs read when a schema is compiled that earlier sweeps leave out:
// conditional inclusion, type alternatives and their tests, local
// declarations of one name with their own anonymous types, a chain of
// substitution groups, xsi attributes used by reference and an all group
// holding another. A compile that lost an allocation fails with a message
// naming memory; one that reports success answers every instance as the
// plain compile does.
const char* const kWideSchema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:vc="http://www.w3.org/2007/XMLSchema-versioning" version="1.1">
  <xs:complexType name="base"><xs:attribute name="kind" type="xs:string"/></xs:complexType>
  <xs:complexType name="num"><xs:simpleContent><xs:extension base="xs:int">
    <xs:attribute name="kind" type="xs:string"/></xs:extension></xs:simpleContent></xs:complexType>
  <xs:element name="h0" type="xs:string"/>
  <xs:element name="h1" substitutionGroup="h0"/>
  <xs:element name="h2" substitutionGroup="h1"/>
  <xs:group name="g"><xs:all><xs:element name="x"/><xs:element name="y" minOccurs="0"/></xs:all></xs:group>
  <xs:element name="r"><xs:complexType><xs:sequence>
    <xs:element name="v" type="xs:anyType" maxOccurs="unbounded">
      <xs:alternative test="@kind = 'n'" type="num"/>
      <xs:alternative type="base"/>
    </xs:element>
    <xs:element name="a" minOccurs="0"><xs:complexType><xs:sequence><xs:element name="size">
      <xs:simpleType><xs:restriction base="xs:int"/></xs:simpleType></xs:element></xs:sequence></xs:complexType></xs:element>
    <xs:element name="b" minOccurs="0"><xs:complexType><xs:sequence><xs:element name="size">
      <xs:simpleType><xs:restriction base="xs:string"><xs:enumeration value="big"/></xs:restriction></xs:simpleType>
      </xs:element></xs:sequence></xs:complexType></xs:element>
    <xs:element ref="h0" minOccurs="0" maxOccurs="unbounded"/>
    <xs:element name="w" minOccurs="0"><xs:complexType><xs:all><xs:element name="z"/><xs:group ref="g"/></xs:all>
      <xs:attribute ref="xsi:type" use="prohibited"/></xs:complexType></xs:element>
    <xs:element name="old" minOccurs="0" vc:maxVersion="1.1"/>
  </xs:sequence><xs:assert test="count(v) ge 1" vc:minVersion="1.1"/></xs:complexType></xs:element>
</xs:schema>)";

TEST(XsdAllocFailure, ACompileThatReportsSuccessLostNothing) {
    const char* const instances[] = {
        "<r><v kind='n'>5</v><v kind='t'/><a><size>3</size></a><b><size>big</size></b><h2>t</h2>"
        "<w><x/><z/><y/></w></r>",
        "<r><v kind='n'>five</v></r>",
        "<r><v kind='t'>text</v></r>",
        "<r><v/><a><size>big</size></a></r>",
        "<r><v/><old/></r>",
        "<r/>",
        "<r><v/><w><x/><y/></w></r>",
    };
    auto verdicts = [&](quorvel_xsd* x) {
        std::string out;
        for (const char* text : instances) {
            quorvel_document* doc = quorvel_parse_string(text, std::strlen(text), nullptr);
            out += std::to_string(quorvel_xsd_validate(x, doc)) + ":" + std::to_string(quorvel_xsd_error_count(x));
            for (size_t i = 0; i < quorvel_xsd_error_count(x); i++) out += std::string("|") + quorvel_xsd_error_at(x, i);
            out += "\n";
            quorvel_document_free(doc);
        }
        return out;
    };
    int status = 99;
    quorvel_xsd* plain_schema = quorvel_xsd_compile(kWideSchema, std::strlen(kWideSchema), &status);
    ASSERT_EQ(status, 0) << quorvel_xsd_error(plain_schema);
    const std::string plain = verdicts(plain_schema);
    quorvel_xsd_free(plain_schema);
    EXPECT_EQ(plain.substr(0, 4), "1:0\n") << plain;
    for (long n = 1;; n++) {
        SCOPED_TRACE("failing allocation " + std::to_string(n));
        hooks::fail_nth(n);
        quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
        status = 99;
        quorvel_xsd* x = quorvel_xsd_compile(kWideSchema, std::strlen(kWideSchema), &status);
        const bool lost = hooks::failed;
        // From here on every allocation is served (and still counted).
        hooks::fail_at = 0;
        if (x && status == 0) {
            EXPECT_FALSE(lost) << "compiled though an allocation failed";
            EXPECT_EQ(verdicts(x), plain);
        } else {
            EXPECT_TRUE(lost);
            const char* m = x ? quorvel_xsd_error(x) : quorvel_last_error();
            EXPECT_NE(std::string(m ? m : "").find("memory"), std::string::npos) << (m ? m : "");
        }
        quorvel_xsd_free(x);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        EXPECT_EQ(hooks::live, 0) << "blocks left";
        if (!lost || ::testing::Test::HasFailure()) break;
    }
}

}  // namespace

namespace {

// The helpers that answer yes or no while a document is validated (is a
// name in a substitution group, does a value match a pattern) answer "out
// of memory" when an allocation of theirs fails, never "no": a member of
// the group, or a value of the pattern, must not read as invalid.
TEST(XsdAllocFailure, YesOrNoHelpersOfAValidationReportLostMemory) {
    const char* const schema_text = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:s"
        xmlns:s="urn:s" elementFormDefault="qualified">
      <xs:element name="top" type="xs:string"/>
      <xs:element name="mid" substitutionGroup="s:top"/>
      <xs:element name="low" substitutionGroup="s:mid"/>
      <xs:element name="lower" substitutionGroup="s:low"/>
      <xs:element name="other" type="xs:string"/>
      <xs:simpleType name="code"><xs:restriction base="xs:string"><xs:pattern value="[a-z]{2}[0-9]+"/>
      </xs:restriction></xs:simpleType>
      <xs:element name="r"><xs:complexType><xs:sequence>
        <xs:element ref="s:top" maxOccurs="unbounded"/><xs:element name="c" type="s:code" minOccurs="0"/>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema>)";
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile(schema_text, std::strlen(schema_text), &status);
    ASSERT_EQ(status, 0) << quorvel_xsd_error(x);
    struct member {
        const char* local;
        int expected;
    } const members[] = {{"lower", 1}, {"low", 1}, {"other", 0}};
    for (const member& m : members) {
        SCOPED_TRACE(m.local);
        bool failed_once = false;
        for (long n = 1;; n++) {
            hooks::fail_nth(n);
            xsd_lost_memory = false;
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            int r = xsd_substitutes(x, "top", m.local, "urn:s");
            quorvel_set_memory_management_functions(nullptr, nullptr);
            EXPECT_EQ(hooks::live, 0);
            if (!hooks::failed) {
                EXPECT_EQ(r, m.expected);
                EXPECT_FALSE(xsd_lost_memory);
                break;
            }
            failed_once = true;
            EXPECT_EQ(r, -1) << "allocation " << n << " failed, yet an answer";
            EXPECT_TRUE(xsd_lost_memory);
            if (::testing::Test::HasFailure()) break;
        }
        if (m.expected) {
            EXPECT_TRUE(failed_once) << "the climb allocates nothing: the sweep proves nothing";
        }
    }
    // A whole validation over members deep in the chain and a pattern
    // compiled on first use: every run that lost an allocation answers -1
    // with the message that says so.
    const char* const doc_text = "<r xmlns='urn:s'><lower>a</lower><low>b</low><mid>c</mid><c>ab12</c></r>";
    quorvel_document* doc = quorvel_parse_string(doc_text, std::strlen(doc_text), nullptr);
    ASSERT_EQ(quorvel_xsd_validate(x, doc), 1);
    quorvel_xsd_free(x);
    for (long n = 1;; n++) {
        SCOPED_TRACE("failing allocation " + std::to_string(n));
        quorvel_xsd* fresh = quorvel_xsd_compile(schema_text, std::strlen(schema_text), &status);
        ASSERT_EQ(status, 0);
        hooks::fail_nth(n);
        quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
        int r = quorvel_xsd_validate(fresh, doc);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        if (!hooks::failed) {
            EXPECT_EQ(r, 1);
            quorvel_xsd_free(fresh);
            break;
        }
        EXPECT_EQ(r, -1) << "a verdict though an allocation failed";
        // The record says that memory ran out and nothing else: no fault
        // the lack itself made up, and not an empty record when the list
        // itself could not be made.
        EXPECT_EQ(xsdtest::messages(fresh), std::vector<std::string>{"validation stopped: out of memory"});
        quorvel_xsd_free(fresh);
        if (::testing::Test::HasFailure()) break;
    }
    quorvel_document_free(doc);
}

}  // namespace
