// Schema compilations on several threads at once: each thread's schema is
// captured exactly as it is on one thread (names normalised through each
// thread's own ring, nothing shared between compilations).
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

// A schema whose names all carry the thread's number, with many xsd:
// prefixed names so that the normalisation ring is busy.
std::string schema_for(int t) {
    std::string n = std::to_string(t);
    std::string body;
    for (int i = 0; i < 60; i++) {
        std::string k = n + "_" + std::to_string(i);
        body += "<xsd:simpleType name='s" + k + "'><xsd:restriction base='xsd:string'><xsd:pattern value='[a-" +
                static_cast<char>('a' + t % 26) + "]+'/></xsd:restriction></xsd:simpleType>"
                "<xsd:complexType name='c" + k + "'><xsd:sequence><xsd:element name='e" + k +
                "' type='xsd:int' maxOccurs='" + std::to_string(t + 2) + "'/></xsd:sequence>"
                "<xsd:attributeGroup ref='p:g" + n + "'/></xsd:complexType>"
                "<xsd:element name='r" + k + "' type='p:c" + k + "'/>";
    }
    body += "<xsd:attributeGroup name='g" + n + "'><xsd:attribute name='a" + n +
            "' type='xsd:token'/></xsd:attributeGroup>";
    return "<xsd:schema xmlns:xsd='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:" + n +
           "' xmlns:p='urn:" + n + "'>" + body + "</xsd:schema>";
}

// What a compiled schema holds, as text.
std::string digest(quorvel_xsd* x) {
    std::string d;
    for (const xsd_simple_type* s = x->simple_types; s; s = s->next) d += std::string(s->name) + ":" + s->base + ";";
    for (const xsd_cm_node* c = x->complex_types; c; c = c->next)
        d += std::string(c->name) + ":" + c->children->children->type + "/" +
             std::to_string(c->children->children->max_occurs) + ";";
    for (const xsd_element_decl* e = x->elements; e; e = e->next) d += std::string(e->name) + ":" + e->type + ";";
    for (const xsd_type_attrs* a = x->type_attrs; a; a = a->next)
        for (const xsd_attr_row* r = a->rows; r; r = r->next) d += std::string(r->name) + ":" + r->type + ";";
    return d;
}

TEST(XsdCompileThread, EightThreadsCompileDifferentSchemas) {
    const int threads = 8;
    std::vector<std::string> texts, expected;
    for (int t = 0; t < threads; t++) {
        texts.push_back(schema_for(t));
        auto h = xsdtest::compile(texts.back());
        ASSERT_EQ(xsdtest::error_text(h.get()), nullptr);
        expected.push_back(digest(h.get()));
    }
    std::atomic<int> go{0};
    std::vector<int> mismatches(threads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        pool.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < 25; round++) {
                int status = 99;
                quorvel_xsd* x = quorvel_xsd_compile(texts[t].data(), texts[t].size(), &status);
                if (!x || status != 0 || digest(x) != expected[t]) mismatches[t]++;
                quorvel_xsd_free(x);
            }
        });
    }
    go.store(1);
    for (auto& th : pool) th.join();
    for (int t = 0; t < threads; t++) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// A normalised name stays valid on its thread while other threads normalise.
TEST(XsdCompileThread, NameRingIsPerThread) {
    const char* mine = xsd_local_name("xsd:mine");
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; t++)
        pool.emplace_back([t] {
            std::string name = "xsd:other" + std::to_string(t);
            for (int i = 0; i < 10000; i++) xsd_local_name(name.c_str());
        });
    for (auto& th : pool) th.join();
    EXPECT_STREQ(mine, "xs:mine");
}

}  // namespace
