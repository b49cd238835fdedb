// Fuzz target for Schematron: a schema and an instance, both from the
// input. A compile succeeds with a handle or fails with a status and a
// message; a run leaves the instance as it came in, so two runs give the
// same report; valid agrees with the report's failed asserts; key() is
// gone once the runs are over.
//
// Input: flag byte (bit 0: two-byte schema length, else one byte; bit 1: a
// phase segment follows), the schema length, the phase segment when
// flagged, the schema, then the instance.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"

namespace {

std::string serialized(quorvel_document* doc) {
    return fuzz::take_string(quorvel_document_serialize(doc, nullptr));
}

// Failed-assert entries of a report.
size_t failed_asserts(quorvel_document* report) {
    size_t n = 0;
    quorvel_element* root = quorvel_document_root(report);
    for (quorvel_element* e = quorvel_element_first_child_any(root); e; e = quorvel_element_next_sibling_any(e))
        n += std::strcmp(quorvel_element_name(e), "failed-assert") == 0;
    return n;
}

void run_one(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    uint8_t flags = in.byte();
    size_t length = (flags & 1) ? in.u16() : in.byte();
    std::string phase = (flags & 2) ? in.segment() : std::string();
    std::string schema;
    for (size_t i = 0; i < length && in.left(); i++) schema.push_back(static_cast<char>(in.byte()));
    std::string instance = in.rest();

    int status = 0;
    quorvel_schematron* s = (flags & 2) ? quorvel_schematron_parse_phase(schema.data(), schema.size(), phase.c_str(), &status)
                                        : quorvel_schematron_parse(schema.data(), schema.size(), &status);
    if (!s) {
        if (status == 0) fuzz::fail("no schema and no status");
        if (!quorvel_last_error()) fuzz::fail("a refused schema without a message");
        return;
    }
    if (status != 0) fuzz::fail("a schema with status %d", status);
    if (quorvel_schematron_error(s)) fuzz::fail("a compiled schema with a message");

    quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
    if (doc) {
        std::string before = serialized(doc);
        quorvel_document* first = quorvel_schematron_validate(s, doc);
        if (!first) fuzz::fail("no report");
        std::string after = serialized(doc);
        if (after != before) fuzz::fail("the run changed the instance:\n%s\n%s", before.c_str(), after.c_str());
        std::string report = serialized(first);
        int valid = quorvel_schematron_valid(s, doc);
        if (valid != (failed_asserts(first) == 0 ? 1 : 0)) fuzz::fail("valid disagrees with the report");
        quorvel_document* second = quorvel_schematron_validate(s, doc);
        if (!second || serialized(second) != report)
            fuzz::fail("two runs give different reports:\n%s\n%s", report.c_str(),
                       second ? serialized(second).c_str() : "(none)");
        quorvel_xpath_result* key = quorvel_xpath_eval(doc, nullptr, "key('k', 'v')");
        if (key) fuzz::fail("key() outlived the run");
        quorvel_document_free(second);
        quorvel_document_free(first);
        quorvel_document_free(doc);
    }
    quorvel_schematron_free(s);
}

}  // namespace

// The whole run happens on a thread with a small stack: deep expressions in
// the schema must be refused before they run that stack out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::on_small_stack([data, size] { run_one(data, size); });
    return 0;
}
