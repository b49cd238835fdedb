// RELAX NG verdicts against libxml2's validator (a test oracle, linked into
// the tests, so it is never missing): generated grammars with interleave,
// mixed, choice, repetition, attributes among elements, values, data (with
// params and excepts of values and of data with params) and
// lists, each with instances valid by construction, mutations of them, and
// near misses (data patterns given values at and past their edges).
// Every pair both sides load must get the same verdict, outside the
// exemptions, which are keyed on the shape of the grammar (rng_generator.h
// says why libxml2's answer is not the language's on each); instances
// written from the grammar must be valid whatever libxml2 says.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/relaxng.h>
#include <libxml/xmlerror.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "relaxng/libxml2_rng.h"
#include "relaxng/rng_generator.h"
#include "support/sanitizers.h"

namespace {

using rngtest::libxml2_verdict;

int library_verdict(quorvel_rng* rng, const std::string& text, std::string* message) {
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    if (!doc) return -1;
    int r = quorvel_rng_validate(rng, doc);
    if (r == 0) {
        const char* m = quorvel_rng_error(rng);
        *message = m ? m : "";
    }
    quorvel_document_free(doc);
    return r;
}

TEST(RngLibxml2Differential, GeneratedGrammarsAndInstancesAgree) {
    const uint64_t kGrammars = sanitizers::any() ? 150 : 600;
    const int kInstances = 10;  // 2 written from the grammar, 4 mutants, 4 near misses
    int compared = 0, valid = 0, invalid = 0, exempted = 0;
    std::vector<std::string> differences;
    for (uint64_t seed = 1; seed <= kGrammars; seed++) {
        rng_gen::generator g(seed);
        std::string schema = g.grammar();
        int status = 0;
        quorvel_rng* rng = quorvel_rng_parse(schema.data(), schema.size(), &status);
        bool theirs_loads = libxml2_verdict(schema, "<r/>") >= 0;
        if (!rng || !theirs_loads) {
            // The generator keeps the schema restrictions: both must load it.
            ADD_FAILURE() << "seed " << seed << ": schema not loaded by " << (rng ? "libxml2" : "the library") << ": "
                          << (quorvel_last_error() ? quorvel_last_error() : "") << "\n" << schema;
            quorvel_rng_free(rng);
            continue;
        }
        // libxml2 refuses valid documents on these shapes (see the generator):
        // a difference there is not counted, an agreement is.
        bool exempted_schema = g.interleave_name_reused() || g.repeated_interleave() || g.nested_interleave() ||
                               g.except_of_other_type() || g.optional_before_same_name();
        for (int i = 0; i < kInstances; i++) {
            std::string text = i < 2 ? g.instance() : i < 6 ? g.mutant() : g.near_miss();
            int theirs = libxml2_verdict(schema, text);
            std::string message;
            int ours = library_verdict(rng, text, &message);
            if (theirs < 0 || ours < 0) {
                ADD_FAILURE() << "seed " << seed << ": instance not read\n" << text;
                continue;
            }
            // Instances written from the grammar are valid whatever the peer says.
            if (i < 2) {
                EXPECT_EQ(ours, 1) << "seed " << seed << ": a valid instance refused: " << message << "\n"
                                   << schema << "\n" << text;
            }
            if (ours != theirs && exempted_schema) {
                exempted++;
                continue;
            }
            compared++;
            (ours ? valid : invalid)++;
            if (ours != theirs) {
                differences.push_back("seed " + std::to_string(seed) + ": library " +
                                      (ours ? std::string("valid") : "invalid: " + message) + "; libxml2 " +
                                      (theirs ? "valid" : "invalid") + "\n" + schema + "\n" + text);
            } else if (ours == 0) {
                EXPECT_FALSE(message.empty()) << "an invalid verdict without a message\n" << text;
            }
        }
        quorvel_rng_free(rng);
    }
    for (size_t i = 0; i < differences.size() && i < 10; i++) ADD_FAILURE() << differences[i];
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences";
    // Both verdicts must be well represented, or the comparison proves little.
    EXPECT_GT(valid, compared / 5) << compared;
    EXPECT_GT(invalid, compared / 5) << compared;
    RecordProperty("compared", compared);
    RecordProperty("exempted", exempted);
    std::printf("compared %d pairs (%d valid, %d invalid), %d exempted\n", compared, valid, invalid, exempted);
}

}  // namespace
