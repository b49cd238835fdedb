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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xsdgen::draws draws(data, size);
    xsdgen::generator g(draws, "schema.xsd");
    xsdgen::generated out = g.run(4);
    xsd_oracle::compare_with_libxml2(out, [](const std::string& what) { fuzz::fail("%s", what.c_str()); });
    return 0;
}
