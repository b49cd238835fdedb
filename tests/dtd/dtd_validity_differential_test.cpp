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
    int compared = 0, invalid = 0, difference_applied = 0, ambiguous_valid = 0, prefixed = 0;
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
        if (const char* why = dtd_oracle::validity_exemption(text, theirs)) {
            // libxml2 does not judge content under an ambiguous model; the
            // generator's own documents are valid all the same.
            if (std::string(why) == "content model not deterministic" && g.intended_valid()) {
                ambiguous_valid++;
                EXPECT_EQ(ours.result, 1) << "seed " << seed << ": " << ours.message << "\n" << text;
            }
            continue;
        }
        compared++;
        if (text.find("xmlns:p=") != std::string::npos) prefixed++;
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
    // Documents with prefixed element names are compared, and documents
    // under ambiguous models are checked.
    EXPECT_GT(prefixed, 0);
    EXPECT_GT(ambiguous_valid, 0);
}

// Content models, deterministic or not, over names that share a local
// name, against two judges: the model read as a set of positions (every
// place each part can end, worked out part by part) for every model, and
// libxml2 for the models it finds deterministic.
struct model_node {
    int name = -1;  // index into kModelNames; -1 for a group
    bool seq = true;
    char sign = 0;
    std::vector<model_node> parts;
};

const char* const kModelNames[] = {"a", "p:a", "b", "q:b"};

model_node random_model(dtd_gen::rng& r, int depth) {
    const char signs[] = {0, '?', '*', '+'};
    model_node m;
    m.sign = signs[r.below(4)];
    if (depth > 0 && (depth > 2 || r.chance(45))) {
        m.name = static_cast<int>(r.below(4));
        return m;
    }
    m.seq = r.chance(50);
    for (size_t parts = 1 + r.below(3); parts > 0; parts--) m.parts.push_back(random_model(r, depth + 1));
    return m;
}

std::string model_dtd(const model_node& m) {
    std::string out;
    if (m.name >= 0) {
        out = kModelNames[m.name];
    } else {
        out = "(";
        for (size_t i = 0; i < m.parts.size(); i++) out += (i ? (m.seq ? ", " : " | ") : "") + model_dtd(m.parts[i]);
        out += ")";
    }
    return m.sign ? out + m.sign : out;
}

// Where a match of m that begins at each of from can end, over word.
std::vector<bool> model_ends(const model_node& m, const std::vector<int>& word, const std::vector<bool>& from) {
    auto once = [&](const std::vector<bool>& starts) {
        std::vector<bool> out(word.size() + 1, false);
        if (m.name >= 0) {
            for (size_t i = 0; i < word.size(); i++)
                if (starts[i] && word[i] == m.name) out[i + 1] = true;
            return out;
        }
        if (m.seq) {
            std::vector<bool> at = starts;
            for (const model_node& part : m.parts) at = model_ends(part, word, at);
            return at;
        }
        for (const model_node& part : m.parts) {
            std::vector<bool> e = model_ends(part, word, starts);
            for (size_t i = 0; i < out.size(); i++) out[i] = out[i] || e[i];
        }
        return out;
    };
    std::vector<bool> result = once(from);
    if (m.sign == '*' || m.sign == '+') {
        // Further rounds until nothing new is reached.
        for (;;) {
            std::vector<bool> more = once(result);
            bool grew = false;
            for (size_t i = 0; i < more.size(); i++)
                if (more[i] && !result[i]) result[i] = grew = true;
            if (!grew) break;
        }
    }
    if (m.sign == '?' || m.sign == '*')
        for (size_t i = 0; i < result.size(); i++) result[i] = result[i] || from[i];
    return result;
}

TEST(DtdValidityDifferential, ContentModelsAgreeWithTheirPositions) {
    dtd_gen::rng r(87);
    int valid = 0, invalid = 0, libxml2_compared = 0;
    const int kModels = sanitizers::any() ? 150 : 600;
    for (int i = 0; i < kModels; i++) {
        model_node model = random_model(r, 0);
        std::string dtd = model_dtd(model);
        for (int k = 0; k < 8; k++) {
            std::string children;
            std::vector<int> word;
            for (size_t n = r.below(7); n > 0; n--) {
                int pick = static_cast<int>(r.below(4));
                children += std::string("<") + kModelNames[pick] + "/>";
                word.push_back(pick);
            }
            std::string text = "<!DOCTYPE r [<!ELEMENT r " + dtd +
                               "><!ATTLIST r xmlns:p CDATA #IMPLIED xmlns:q CDATA #IMPLIED>"
                               "<!ELEMENT a EMPTY><!ELEMENT p:a EMPTY><!ELEMENT b EMPTY><!ELEMENT q:b EMPTY>]>"
                               "<r xmlns:p='urn:p' xmlns:q='urn:q'>" + children + "</r>";
            std::vector<bool> start(word.size() + 1, false);
            start[0] = true;
            bool expected = model_ends(model, word, start)[word.size()];
            library_verdict ours = library_validate(text);
            ASSERT_TRUE(ours.parsed) << text;
            EXPECT_EQ(ours.result, expected ? 1 : 0) << text << ": " << ours.message;
            (expected ? valid : invalid)++;
            dtd_oracle::libxml2_verdict theirs = dtd_oracle::libxml2_validate(text);
            if (theirs.well_formed && !dtd_oracle::validity_exemption(text, theirs)) {
                libxml2_compared++;
                EXPECT_EQ(ours.result == 1, theirs.valid) << text << "\nlibxml2: " << theirs.first_message;
            }
        }
    }
    EXPECT_GT(valid, 0);
    EXPECT_GT(invalid, 0);
    EXPECT_GT(libxml2_compared, 0);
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
