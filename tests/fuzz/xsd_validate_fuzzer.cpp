// Fuzz target for schema validation: a schema and an instance, both from
// the input. Compilation gives a handle or a status; a validation answers
// the same twice with the same messages, a valid document has none and an
// invalid one at least one; the content check by name answers 1, 0 or -1.
//
// Input: the schema's length (two bytes, little-endian), the schema, then
// the instance.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"

namespace {

std::vector<std::string> messages(quorvel_xsd* x) {
    std::vector<std::string> out;
    size_t n = quorvel_xsd_error_count(x);
    for (size_t i = 0; i < n; i++) {
        const char* m = quorvel_xsd_error_at(x, i);
        if (!m) fuzz::fail("a message index below the count gives NULL");
        out.push_back(m ? m : "");
    }
    if (quorvel_xsd_error_at(x, n)) fuzz::fail("a message past the count");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    size_t length = in.u16();
    std::string schema;
    for (size_t i = 0; i < length && in.left(); i++) schema.push_back(static_cast<char>(in.byte()));
    std::string instance = in.rest();
    int status = 0;
    quorvel_xsd* x = quorvel_xsd_compile(schema.data(), schema.size(), &status);
    if (!x) {
        if (status == 0) fuzz::fail("no schema and no status");
        return 0;
    }
    quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
    if (doc) {
        int first = quorvel_xsd_validate(x, doc);
        std::vector<std::string> seen = messages(x);
        if (first == 1 && !seen.empty()) fuzz::fail("messages for a valid document");
        if (first == 0 && seen.empty()) fuzz::fail("an invalid document without message");
        if (quorvel_xsd_validate(x, doc) != first) fuzz::fail("two validations disagree");
        if (messages(x) != seen) fuzz::fail("two validations give different messages");
        quorvel_element* root = quorvel_document_root(doc);
        if (root) {
            const char* local = nullptr;
            quorvel_element_expanded_name(root, &local, nullptr, nullptr);
            std::vector<const char*> names, uris;
            for (quorvel_element* c = quorvel_element_first_child_any(root); c; c = quorvel_element_next_sibling_any(c)) {
                const char* l = nullptr;
                const char* u = nullptr;
                quorvel_element_expanded_name(c, &l, nullptr, &u);
                names.push_back(l ? l : "");
                uris.push_back(u);
            }
            if (local) {
                int r = quorvel_xsd_content_valid(x, local, names.data(), uris.data(), names.size());
                if (r < -1 || r > 1) fuzz::fail("content check out of range");
            }
        }
        quorvel_document_free(doc);
    }
    quorvel_xsd_free(x);
    return 0;
}
