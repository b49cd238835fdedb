// One failed allocation anywhere in an external subset's parse (its
// declarations, parameter-entity substitution, modules from the loader)
// either fails the call as out of memory or leaves the DTD a fault-free
// parse gives: never success with a declaration missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dtd/dtd.h"
#include "quorvel.h"
#include "support/failing_alloc.h"

namespace {

// Every key of a table with what the record says, sorted.
template <typename Describe>
std::vector<std::string> entries(const quorvel_hash_table* table, Describe describe) {
    // Each entry becomes "key=description"; a null table yields an empty list rather than a crash.
    std::vector<std::string> out;
    for (size_t i = 0; table && i < table->bucket_count; i++)
        for (const quorvel_hash_entry* h = table->buckets[i]; h; h = h->next)
            out.push_back(std::string(h->key, h->key_length) + "=" + describe(h->value));
    // Sorting makes the list independent of bucket layout, so two DTDs holding the same
    // declarations give equal lists.
    std::sort(out.begin(), out.end());
    return out;
}

// A null field prints as "<null>", so it differs from an empty string.
std::string text_or_null(const char* s) { return s ? s : "<null>"; }

// Renders all four tables plus defaulted_count as one string, so a faulted parse can be compared
// whole against the fault-free one.
std::string dump(quorvel_dtd* dtd) {
    std::string out;
    for (const std::string& e : entries(dtd->entities, [](void* v) {
             auto* e = static_cast<quorvel_dtd_entity*>(v);
             return text_or_null(e->value) + "|" + text_or_null(e->system_id);
         }))
        out += "entity " + e + "\n";
    for (const std::string& e : entries(dtd->elements, [](void* v) {
             auto* e = static_cast<quorvel_dtd_element_decl*>(v);
             return std::to_string(e->content_kind) + text_or_null(e->content_model);
         }))
        out += "element " + e + "\n";
    for (const std::string& e : entries(dtd->attributes, [](void* v) {
             auto* a = static_cast<quorvel_dtd_attribute_decl*>(v);
             return text_or_null(a->type) + "|" + std::to_string(a->default_kind) + "|" + text_or_null(a->default_value);
         }))
        out += "attribute " + e + "\n";
    for (const std::string& e : entries(dtd->notations, [](void* v) {
             return text_or_null(static_cast<quorvel_dtd_notation*>(v)->system_id);
         }))
        out += "notation " + e + "\n";
    out += "defaulted " + std::to_string(dtd->defaulted_count) + "\n";
    return out;
}

// m.mod opens with an XML declaration, and n.mod declares and expands its own parameter entity, so
// loaded text also goes through parameter-entity substitution.
const std::map<std::string, std::string> kModules = {
    {"m.mod", "<?xml version='1.0' encoding='UTF-8'?><!ELEMENT m (a|b)*><!ATTLIST m id ID #REQUIRED k (x|y) 'x'>"},
    {"n.mod", "<!ENTITY % inner '<!ELEMENT n EMPTY>'>%inner;<!NOTATION png SYSTEM 'image/png'>"},
};

// Returns a std::malloc copy without a terminating NUL, with its size in *length, or null for an
// unknown identifier.
char* load_from(void*, const char* system_id, size_t* length) {
    auto it = kModules.find(system_id);
    if (it == kModules.end()) return nullptr;
    *length = it->second.size();
    char* copy = static_cast<char*>(std::malloc(it->second.size() + 1));
    // If malloc fails, null is returned even though *length was already set.
    if (copy) std::memcpy(copy, it->second.data(), it->second.size());
    return copy;
}

// A fresh DTD with the loader, made before the sweep's failures start.
quorvel_dtd* fresh_dtd() {
    // 19 is the length of "<!ELEMENT root ANY>"; this runs before fail_nth is armed, so setup
    // never fails.
    quorvel_dtd* dtd = quorvel_dtd_parse("<!ELEMENT root ANY>", 19);
    if (dtd) quorvel_dtd_set_pe_loader(dtd, load_from, nullptr);
    return dtd;
}

TEST(ExternalSubsetMemory, EverySingleFailureFailsOrGivesTheWholeDtd) {
    std::string many;
    // Each of the 400 rounds adds an element, an attribute list of three and an entity, enough to
    // need more than one pool page.
    for (int i = 0; i < 400; i++) {  // past the DTD's first pool page
        std::string n = std::to_string(i);
        many += "<!ELEMENT e" + n + " (a" + n + ",b?)+><!ATTLIST e" + n + " d CDATA 'dv" + n + "' f CDATA #FIXED 'f" + n +
                "' t (p|q) #IMPLIED><!ENTITY g" + n + " 'value " + n + " &#33;'>";
    }
    const std::string texts[] = {
        "<!ELEMENT a (#PCDATA|b)*><!ATTLIST a x CDATA 'dx'><!ENTITY g 'ge'><!NOTATION n PUBLIC 'p' 's'>" + many,
        "<!ENTITY % m SYSTEM 'm.mod'>%m;<!ENTITY % n SYSTEM 'n.mod'>%n;<!ENTITY % t 'CDATA'>"
        "<!ATTLIST b y %t; #IMPLIED z %t; 'dz'><![INCLUDE[<!ELEMENT c ANY>]]><!ENTITY % p '(a|%t;)'>"
        "<!ELEMENT d %p;>" + many,
        many,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        quorvel_dtd* clean = fresh_dtd();
        ASSERT_NE(clean, nullptr);
        // The fault-free parse must succeed; its dump is what every surviving faulted parse must
        // match.
        ASSERT_EQ(quorvel_dtd_parse_external_subset(clean, text.data(), text.size()), 1);
        const std::string expected = dump(clean);
        quorvel_dtd_free(clean);
        // n is the allocation to fail: with n = 1 the very first allocation of the parse fails.
        long n = 1;
        int failures = 0;
        for (;; n++) {
            quorvel_dtd* dtd = fresh_dtd();
            ASSERT_NE(dtd, nullptr);
            hooks::fail_nth(n);
            // The failing allocator is installed only around the parse, so dump and free below run
            // with normal allocation.
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            int result = quorvel_dtd_parse_external_subset(dtd, text.data(), text.size());
            quorvel_set_memory_management_functions(nullptr, nullptr);
            // Read right after the parse, this tells whether allocation n was reached at all.
            bool failed = hooks::failed;
            SCOPED_TRACE(n);
            if (result == 1) {
                // Success must give the whole DTD, for example still holding entity g399 and its
                // attributes.
                EXPECT_EQ(dump(dtd), expected);
            } else {
                EXPECT_EQ(result, QUORVEL_ERR_MEMORY);
                EXPECT_STREQ(quorvel_last_error(), "Out of memory while parsing a DTD");
                failures++;
            }
            quorvel_dtd_free(dtd);
            // Once n exceeds the parse's allocation count nothing failed, and the sweep ends.
            if (!failed) break;  // the parse made fewer allocations: every one has failed once
        }
        // Zero disarms the hook for later tests.
        hooks::fail_nth(0);
        // These show that at least one allocation was failed and at least one fault surfaced as
        // out of memory.
        EXPECT_GT(n, 1);
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
