// Fuzz target comparing XML Schema verdicts with libxml2's (a test oracle):
// the raw bytes steer the schema generator of the schema tests, which
// writes a schema (simple type chains with facets, lists and unions,
// complex types in chains of extensions and restrictions, attribute uses,
// groups and wildcards) and instances of it. Whether the schema compiles
// must be libxml2's verdict, and for a schema both compile, whether each
// instance is valid, outside the exemptions of libxml2_xsd_validity.h.
//
// Input: the generator's draws, one byte each (zeros once they run out).
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "libxml2_xsd_validity.h"
#include "xsd/schema_generator.h"

namespace {

constexpr int kInstances = 4;

std::string first_message(quorvel_xsd* x) {
    const char* m = x ? quorvel_xsd_error(x) : nullptr;
    if (x && quorvel_xsd_error_count(x)) m = quorvel_xsd_error_at(x, 0);
    return m ? m : "";
}

std::string first_of(const xsd_oracle::libxml2_report& r) { return r.messages.empty() ? "" : r.messages[0]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xsdgen::draws draws(data, size);
    xsdgen::generator g(draws, "schema.xsd");
    xsdgen::generated out = g.run(kInstances);
    int status = 0;
    quorvel_xsd* x = quorvel_xsd_compile(out.schema.data(), out.schema.size(), &status);
    bool ours = x && status == 0;
    std::string our_message = ours ? "" : first_message(x);
    if (xsd_oracle::content_kind_changes(out.schema)) {
        quorvel_xsd_free(x);
        return 0;
    }
    xsd_oracle::libxml2_verdicts theirs = xsd_oracle::libxml2_judge(out.schema, out.instances);
    if (xsd_oracle::compile_exemption(out.schema, theirs, ours, our_message)) {
        quorvel_xsd_free(x);
        return 0;
    }
    if (ours != theirs.compiled)
        fuzz::fail("schema compile: library %s, libxml2 %s\n%s", ours ? "compiles" : ("refuses: " + our_message).c_str(),
                   theirs.compiled ? "compiles" : ("refuses: " + first_of(theirs.compile)).c_str(), out.schema.c_str());
    for (size_t i = 0; ours && i < out.instances.size(); i++) {
        const std::string& text = out.instances[i];
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
        if (!doc) continue;
        int valid = quorvel_xsd_validate(x, doc);
        std::string message = valid == 1 ? "" : first_message(x);
        quorvel_document_free(doc);
        if (valid < 0 || theirs.valid[i] < 0) continue;
        if (xsd_oracle::instance_exemption(out.schema, theirs, i, message)) continue;
        if ((valid == 1) != (theirs.valid[i] == 1))
            fuzz::fail("instance validity: library %s, libxml2 %s\nschema: %s\ninstance: %s",
                       valid == 1 ? "valid" : ("invalid: " + message).c_str(),
                       theirs.valid[i] == 1 ? "valid" : ("invalid: " + first_of(theirs.reports[i])).c_str(),
                       out.schema.c_str(), text.c_str());
    }
    quorvel_xsd_free(x);
    return 0;
}
