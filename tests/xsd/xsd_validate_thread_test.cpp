// Validation on eight threads: with one compiled schema shared by all of
// them (the header promises correct verdicts: content automata and simple
// type assertions are built once and published safely; the message list is
// that of the last validation to finish), and with a schema per thread.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <string>

#include "quorvel.h"

namespace {

const char kSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" version="1.1">
  <xs:element name="r">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="i" maxOccurs="unbounded">
          <xs:complexType><xs:sequence>
            <xs:element name="v" type="small" minOccurs="1" maxOccurs="3"/>
          </xs:sequence><xs:attribute name="id" type="xs:string" use="required"/></xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
    <xs:key name="k"><xs:selector xpath="i"/><xs:field xpath="@id"/></xs:key>
  </xs:element>
  <xs:simpleType name="small"><xs:restriction base="xs:int"><xs:assertion test="$value lt 100"/></xs:restriction></xs:simpleType>
</xs:schema>)";

std::string instance(int n, bool bad) {
    std::string s = "<r>";
    for (int i = 0; i < n; i++) s += "<i id='k" + std::to_string(i) + "'><v>" + std::to_string(i % 50) + "</v></i>";
    if (bad) s += "<i id='k0'><v>500</v><v>1</v><v>1</v><v>1</v></i>";
    return s + "</r>";
}

struct job {
    quorvel_xsd* shared;  // NULL: compile one of its own
    int failures;
};

void* worker(void* arg) {
    auto* j = static_cast<job*>(arg);
    quorvel_xsd* x = j->shared;
    if (!x) x = quorvel_xsd_compile(kSchema, sizeof kSchema - 1, nullptr);
    const std::string good = instance(300, false), bad = instance(300, true);
    quorvel_document* g = quorvel_parse_string(good.data(), good.size(), nullptr);
    quorvel_document* b = quorvel_parse_string(bad.data(), bad.size(), nullptr);
    for (int round = 0; round < 40; round++) {
        if (quorvel_xsd_validate(x, g) != 1) j->failures++;
        if (quorvel_xsd_validate(x, b) != 0) j->failures++;
        if (!j->shared && quorvel_xsd_error_count(x) != 3) j->failures++;
    }
    quorvel_document_free(g);
    quorvel_document_free(b);
    if (!j->shared) quorvel_xsd_free(x);
    return nullptr;
}

void run(bool shared) {
    quorvel_xsd* x = shared ? quorvel_xsd_compile(kSchema, sizeof kSchema - 1, nullptr) : nullptr;
    pthread_t t[8];
    job jobs[8];
    for (int i = 0; i < 8; i++) {
        jobs[i] = job{x, 0};
        ASSERT_EQ(pthread_create(&t[i], nullptr, worker, &jobs[i]), 0);
    }
    for (int i = 0; i < 8; i++) {
        pthread_join(t[i], nullptr);
        EXPECT_EQ(jobs[i].failures, 0) << "thread " << i;
    }
    quorvel_xsd_free(x);
}

TEST(XsdValidateThread, SharedSchema) { run(true); }
TEST(XsdValidateThread, SchemaPerThread) { run(false); }

}  // namespace
