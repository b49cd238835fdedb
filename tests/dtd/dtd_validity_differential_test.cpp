// DTD validity against libxml2 (a test oracle): documents drawn from a
// seed, each with its internal subset and an instance that is valid or
// breaks one constraint, get the library's verdict (quorvel_dtd_validate
// against the document's own DTD) and libxml2's (the document validated as
// it is parsed). The verdicts must agree outside the exemptions of
// fuzz/libxml2_dtd_validity.h, and every "invalid" must say where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dtd/dtd_validity_generator.h"
#include "fuzz/libxml2_dtd_validity.h"
#include "quorvel.h"
#include "support/sanitizers.h"
#include "support/testdata.h"

namespace {

struct library_verdict {
    bool parsed = false;
    int result = -1;
    std::string message;  // the thread's last-error text when invalid
    int line = 0, column = 0;
};

library_verdict library_validate(const std::string& text) {
    library_verdict v;
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    if (!doc) return v;
    v.parsed = true;
    quorvel_dtd_error error{};
    v.result = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    if (v.result == 0) {
        v.message = quorvel_last_error() ? quorvel_last_error() : "";
        quorvel_last_error_position(&v.line, &v.column);
    }
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    return v;
}

// A sanitizer's run compares the first quarter of the same documents (every
// kind of fault still among them).
TEST(DtdValidityDifferential, GeneratedDocumentsAgreeWithLibxml2) {
    const uint64_t kDocuments = sanitizers::any() ? 1000 : 4000;
    int compared = 0, invalid = 0, difference_applied = 0;
    std::vector<std::string> differences;
    for (uint64_t seed = 1; seed <= kDocuments; seed++) {
        dtd_gen::generator g(seed);
        auto f = static_cast<dtd_gen::fault>(seed % static_cast<uint64_t>(dtd_gen::fault::count));
        std::string text = g.document(f);
        dtd_oracle::libxml2_verdict theirs = dtd_oracle::libxml2_validate(text);
        if (!theirs.well_formed) {
            ADD_FAILURE() << "seed " << seed << ": the generator wrote a document libxml2 does not read\n" << text;
            continue;
        }
        library_verdict ours = library_validate(text);
        if (!ours.parsed) {
            ADD_FAILURE() << "seed " << seed << ": not parsed (" << (quorvel_last_error() ? quorvel_last_error() : "")
                          << ")\n" << text;
            continue;
        }
        if (dtd_oracle::validity_exemption(text, theirs)) continue;
        compared++;
        if (theirs.set_aside) difference_applied++;
        if ((ours.result == 1) != theirs.valid) {
            differences.push_back("seed " + std::to_string(seed) + " (" + dtd_gen::fault_name(f) + "): library " +
                                  (ours.result == 1 ? "valid" : "invalid: " + ours.message) + "; libxml2 " +
                                  (theirs.valid ? "valid" : "invalid: " + theirs.first_message) + "\n" + text);
            continue;
        }
        if (ours.result == 0) {
            invalid++;
            EXPECT_NE(ours.message.find("(line "), std::string::npos) << ours.message << "\n" << text;
            EXPECT_GT(ours.line, 0) << text;
            EXPECT_GT(ours.column, 0) << text;
        }
    }
    for (size_t i = 0; i < differences.size() && i < 30; i++) ADD_FAILURE() << differences[i];
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences";
    // Both kinds of verdict occur, so the comparison means something; and
    // the documents where libxml2 compares a #FIXED default as written are
    // compared too, that one report set aside where it is no fault.
    EXPECT_GT(invalid, 0);
    EXPECT_GT(compared - invalid, 0);
    EXPECT_GT(difference_applied, kDocuments / 100) << compared << " compared";
}

// The documents of the XML conformance data that the comparison takes (a
// DOCTYPE, nothing external; see dtd_oracle::comparable), valid and
// invalid alike.
TEST(DtdValidityDifferential, ConformanceDataAgreesWithLibxml2) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "xmlconf");
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && it->path().extension() == ".xml") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    int compared = 0;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!dtd_oracle::comparable(text)) continue;
        dtd_oracle::libxml2_verdict theirs = dtd_oracle::libxml2_validate(text);
        if (!theirs.well_formed || dtd_oracle::validity_exemption(text, theirs)) continue;
        library_verdict ours = library_validate(text);
        if (!ours.parsed || ours.result < 0) continue;
        compared++;
        EXPECT_EQ(ours.result == 1, theirs.valid)
            << f.string() << ": library " << (ours.result == 1 ? "valid" : "invalid: " + ours.message) << "; libxml2 "
            << (theirs.valid ? "valid" : "invalid: " + theirs.first_message);
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
