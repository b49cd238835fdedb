// Schemas and instances from the seeded generator, judged by the library and
// by libxml2's validator in this process (the comparison of the
// xsd_libxml2 fuzz target, outside its stated exemptions), over enough
// schemas that a rule the library drops shows in the verdicts: an inherited
// attribute use, an enumeration value compared by value, a branch of a
// choice. The peer comparison with xmllint and Xerces-C runs fewer schemas
// (it starts processes); this one runs many in little time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/libxml2_xsd_validity.h"
#include "support/sanitizers.h"
#include "xsd/schema_generator.h"

namespace {

long env_number(const char* name, long fallback) {
    const char* s = std::getenv(name);
    return s && *s ? std::strtol(s, nullptr, 10) : fallback;
}

TEST(XsdLibxml2Differential, VerdictsAgreeOutsideTheExemptions) {
    // The seed and the number of schemas may be changed to look further; a
    // sanitizer's run takes the first part of the same schemas.
    const uint64_t seed = static_cast<uint64_t>(env_number("QUORVEL_XSD_LIBXML2_SEED", 20261215));
    const long schemas = env_number("QUORVEL_XSD_LIBXML2_SCHEMAS", sanitizers::any() ? 750 : 6000);
    xsdgen::draws d(seed);
    size_t compiled = 0, instances = 0, faults = 0;
    for (long i = 0; i < schemas; i++) {
        xsdgen::generator g(d, "schema.xsd");
        xsdgen::generated out = g.run(6);
        xsd_oracle::compared seen = xsd_oracle::compare_with_libxml2(out, [&](const std::string& what) {
            if (++faults <= 10) ADD_FAILURE() << "schema " << i << " of seed " << seed << ": " << what;
        });
        compiled += seen.compiled;
        instances += seen.instances;
    }
    if (faults > 10) ADD_FAILURE() << faults << " disagreements with libxml2 in all (the first 10 shown)";
    std::printf("[ libxml2  ] seed %llu: %ld schemas, %zu compiled by both, %zu instances compared\n",
                static_cast<unsigned long long>(seed), schemas, compiled, instances);
    // A generator that stops producing comparable cases would make the test
    // pass on nothing: enough schemas compile, and most instances of those
    // that do are compared (of six each).
    EXPECT_GT(compiled, static_cast<size_t>(schemas) / 8);
    EXPECT_GT(instances, compiled * 3);
}

}  // namespace
