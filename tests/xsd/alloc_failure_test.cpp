// Compiling and validating while allocations fail: each allocation of a
// call is failed in turn (the Nth, N = 1, 2, ... until a call sees no
// failure). No call may crash or leak, a compile that lost an allocation
// fails with a message naming memory, and a validation that lost one
// answers -1, never valid or invalid on a partial check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xsd_support.h"
#include "support/failing_alloc.h"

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

answer run(const char* document) {
    answer a;
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile(kSchema, std::strlen(kSchema), &status);
    a.status = status;
    a.compiled = x && status == 0;
    a.compile_lost_memory = hooks::failed;
    if (x && xsdtest::error_text(x)) a.message = xsdtest::error_text(x);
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
        const answer plain = run(r.document);
        ASSERT_TRUE(plain.compiled) << plain.message;
        for (long n = 1;; n++) {
            SCOPED_TRACE("failing allocation " + std::to_string(n));
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            const answer a = run(r.document);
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
                EXPECT_EQ(a.status, QUORVEL_ERR_PARSE);
                EXPECT_NE(a.message.find("memory"), std::string::npos) << a.message;
            } else if (r.document) {
                EXPECT_EQ(a.valid, -1) << "an answer though an allocation failed";
            }
            if (::testing::Test::HasFailure()) break;
        }
    }
}

}  // namespace
