// Compiling and validating while the C library's own allocator fails (not
// the library's hooks): each plain allocation of a compile, then of a
// validation, is failed in turn. A path or an assertion that lost memory
// while it was compiled is no syntax error: the compile fails naming
// memory, or the validation answers -1; never a verdict on a partial check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/failing_malloc.h"

namespace {

// Keys, a unique and a keyref over nested paths, unions and attributes,
// with a namespace prefix, assertions on complex and simple types, and a
// type alternative.
const char* const kPlainSchema = R"xsd(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" version="1.1"
    xmlns:t="urn:t" targetNamespace="urn:t" elementFormDefault="qualified">
  <xs:simpleType name="code"><xs:restriction base="xs:string">
    <xs:assertion test="string-length($value) lt 6 and not(contains($value, 'x'))"/></xs:restriction></xs:simpleType>
  <xs:complexType name="entry"><xs:attribute name="id" type="t:code"/><xs:attribute name="pos" type="xs:int"/>
    <xs:attribute name="kind" type="xs:string"/></xs:complexType>
  <xs:element name="shelf"><xs:complexType><xs:sequence>
      <xs:element name="book" type="t:entry" maxOccurs="unbounded">
        <xs:alternative test="@kind = 'x'" type="t:entry"/></xs:element>
      <xs:element name="disc" type="t:entry" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence><xs:assert test="every $b in t:book satisfies $b/@pos castable as xs:int"/></xs:complexType>
    <xs:unique name="pos"><xs:selector xpath=".//t:book"/><xs:field xpath="@pos"/></xs:unique>
  </xs:element>
  <xs:element name="r"><xs:complexType><xs:sequence>
      <xs:element ref="t:shelf" maxOccurs="unbounded"/>
      <xs:element name="loan" minOccurs="0" maxOccurs="unbounded"><xs:complexType>
        <xs:attribute name="ref" type="t:code"/></xs:complexType></xs:element>
    </xs:sequence><xs:assert test="count(t:shelf/*) ge count(t:loan)"/></xs:complexType>
    <xs:key name="k"><xs:selector xpath="t:shelf/t:book | t:shelf/t:disc"/><xs:field xpath="@id"/></xs:key>
    <xs:keyref name="kr" refer="t:k"><xs:selector xpath="./t:loan"/><xs:field xpath="@ref"/></xs:keyref>
  </xs:element>
</xs:schema>)xsd";

struct outcome {
    bool compiled = false;
    bool memory = false;  // the compile failed naming memory
    int valid = -2;
    std::string records;
};

// Fails the plain allocation numbered compile_nth of the compile (0: none),
// then the one numbered validate_nth of the validation.
outcome run(const char* document, long compile_nth, long validate_nth, bool* refused) {
    outcome o;
    int status = 99;
    plain_malloc::fail_nth(compile_nth);
    quorvel_xsd* x = quorvel_xsd_compile(kPlainSchema, std::strlen(kPlainSchema), &status);
    *refused = plain_malloc::failed();
    plain_malloc::fail_nth(0);
    o.compiled = x && status == 0;
    if (!o.compiled) {
        const char* m = x ? quorvel_xsd_error(x) : quorvel_last_error();
        o.memory = m && std::strstr(m, "memory");
    }
    if (o.compiled && document) {
        quorvel_document* doc = quorvel_parse_string(document, std::strlen(document), nullptr);
        plain_malloc::fail_nth(validate_nth);
        o.valid = quorvel_xsd_validate(x, doc);
        *refused = *refused || plain_malloc::failed();
        plain_malloc::fail_nth(0);
        for (size_t i = 0; i < quorvel_xsd_error_count(x); i++) o.records += std::string(quorvel_xsd_error_at(x, i)) + "\n";
        quorvel_document_free(doc);
    }
    quorvel_xsd_free(x);
    return o;
}

TEST(XsdPlainAllocFailure, CompilesAndValidationsEndInLostMemoryOrTheFaultFreeAnswer) {
    struct row {
        const char* what;
        const char* document;
        int expected;
    } const rows[] = {
        {"valid", R"(<r xmlns="urn:t"><shelf><book id="a" pos="1"/><disc id="b"/></shelf>)"
                  R"(<shelf><book id="c" pos="2" kind="x"/></shelf><loan ref="b"/></r>)", 1},
        {"duplicate key", R"(<r xmlns="urn:t"><shelf><book id="a" pos="1"/><disc id="a"/></shelf></r>)", 0},
        {"dangling keyref", R"(<r xmlns="urn:t"><shelf><book id="a" pos="1"/></shelf><loan ref="z"/></r>)", 0},
        {"duplicate unique", R"(<r xmlns="urn:t"><shelf><book id="a" pos="1"/><book id="b" pos="1"/></shelf></r>)", 0},
        {"simple assertion", R"(<r xmlns="urn:t"><shelf><book id="ax" pos="1"/></shelf></r>)", 0},
        {"complex assertion", R"(<r xmlns="urn:t"><shelf><book id="a" pos="1"/></shelf><loan ref="a"/>)"
                              R"(<loan ref="a"/></r>)", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        bool refused = false;
        const outcome plain = run(r.document, 0, 0, &refused);
        ASSERT_TRUE(plain.compiled);
        ASSERT_EQ(plain.valid, r.expected) << plain.records;
        // Each plain allocation of the compile (and with the compile whole,
        // of the validation), failed in turn until a run refuses none.
        for (int stage = 0; stage < 2; stage++)
            for (long n = 1;; n++) {
                SCOPED_TRACE((stage ? "validation allocation " : "compile allocation ") + std::to_string(n));
                const outcome o = stage ? run(r.document, 0, n, &refused) : run(r.document, n, 0, &refused);
                if (!refused) {
                    EXPECT_TRUE(o.compiled);
                    EXPECT_EQ(o.valid, plain.valid);
                    EXPECT_EQ(o.records, plain.records);
                    break;
                }
                if (!o.compiled)
                    EXPECT_TRUE(o.memory) << "the compile failed, but not for memory";
                else if (o.valid != -1) {
                    // A failure the library made good (a cache that could
                    // not grow): the answer is the fault-free one.
                    EXPECT_EQ(o.valid, plain.valid) << o.records;
                    EXPECT_EQ(o.records, plain.records);
                }
                if (::testing::Test::HasFailure()) return;
            }
    }
}

}  // namespace
