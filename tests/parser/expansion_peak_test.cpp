// A document whose references would expand past the expansion limit is
// refused having held no more than about the limit: every reference is
// booked before its text is copied, in every mode of the document parser,
// in texts and attribute values, through nested entities, and for the
// declarations parameter entities make. Memory is measured through the
// allocation hooks (the peak of the bytes held), never by time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/peak_memory.h"

namespace {

constexpr int64_t kMiB = 1024 * 1024;
// The limit a small document gets (16 MiB), the copy of the document and
// the result being built: a refusal past it holds well under three times
// the limit. (Copying first and booking after held 200 MB for these inputs.)
constexpr int64_t kPeakBound = 48 * kMiB;

// The DTD declares e as a text of `size` bytes (a nested form builds it
// from ten references to a tenth of it).
std::string subset(size_t size, bool nested) {
    if (!nested) return "<!DOCTYPE r [<!ENTITY e \"" + std::string(size, 'x') + "\">]>";
    std::string e = "<!ENTITY e \"";
    for (int i = 0; i < 10; i++) e += "&d;";
    return "<!DOCTYPE r [<!ENTITY d \"" + std::string(size / 10, 'y') + "\">" + e + "\">]>";
}

enum class place { one_text, texts, one_value, values };

std::string references(place where, int n) {
    std::string body;
    switch (where) {
        case place::one_text:
            body = "<r>";
            for (int i = 0; i < n; i++) body += "&e;";
            return body + "</r>";
        case place::texts:
            body = "<r>";
            for (int i = 0; i < n; i++) body += "<t>&e;</t>";
            return body + "</r>";
        case place::one_value:
            body = "<r a=\"";
            for (int i = 0; i < n; i++) body += "&e;";
            return body + "\"/>";
        case place::values:
            body = "<r>";
            for (int i = 0; i < n; i++) body += "<t a=\"&e;\"/>";
            return body + "</r>";
    }
    return body;
}

struct mode {
    const char* name;
    CParseOptions options;
};

const mode kModes[] = {
    {"default", {0, 0, 0, 0}},
    {"strict", {0, 1, 0, 0}},
    {"recover", {0, 0, 0, 1}},
    {"DTD defaults", {QUORVEL_PARSE_DTD_DEFAULTS, 0, 0, 0}},
    {"strict, DTD defaults", {QUORVEL_PARSE_DTD_DEFAULTS, 1, 0, 0}},
    {"kept references", {QUORVEL_PARSE_KEEP_ENTITY_REFS, 0, 0, 0}},
    {"no positions, no duplicate check", {QUORVEL_PARSE_NO_POSITIONS | QUORVEL_PARSE_NO_DUPLICATE_CHECK, 0, 0, 0}},
};

struct outcome {
    int64_t peak = 0;
    int status = 0;
    bool document = false;
    std::string message;
};

outcome parse_measured(const std::string& xml, const CParseOptions& options) {
    outcome o;
    peak_memory::start();
    quorvel_document* doc = quorvel_parse_string_ex(xml.data(), xml.size(), &options, &o.status);
    o.peak = peak_memory::peak;
    o.document = doc != nullptr && o.status == 0;
    if (o.status != 0 && quorvel_last_error()) o.message = quorvel_last_error();
    quorvel_document_free(doc);
    peak_memory::stop();
    return o;
}

TEST(ExpansionPeak, RefusedAtTheLimitHoldingAboutTheLimit) {
    const struct {
        const char* what;
        place where;
        bool nested;
    } forms[] = {
        {"one text", place::one_text, false},
        {"one text, nested", place::one_text, true},
        {"many texts", place::texts, false},
        {"one attribute value", place::one_value, false},
        {"one attribute value, nested", place::one_value, true},
        {"many attribute values", place::values, false},
    };
    // 2,000 references to 100 kB: 200 MB expanded, from a document of 106 kB.
    for (const auto& f : forms) {
        const std::string xml = subset(100000, f.nested) + references(f.where, 2000);
        for (const mode& m : kModes) {
            SCOPED_TRACE(std::string(f.what) + ", " + m.name);
            outcome o = parse_measured(xml, m.options);
            EXPECT_NE(o.status, QUORVEL_ERR_MEMORY) << o.message;
            EXPECT_LT(o.peak, kPeakBound) << o.peak / kMiB << " MiB held; " << o.message;
            // References in text kept as nodes expand nothing.
            const bool kept = (m.options.flags & QUORVEL_PARSE_KEEP_ENTITY_REFS) &&
                              (f.where == place::one_text || f.where == place::texts);
            if (kept) continue;
            EXPECT_FALSE(o.document);
            EXPECT_NE(o.message.find("limit"), std::string::npos) << o.message;
        }
    }
}

// The same references within the limit expand in full (the booking refuses
// only what passes it).
TEST(ExpansionPeak, WithinTheLimitExpandsInFull) {
    const std::string xml = subset(100000, true) + references(place::one_text, 100);
    for (const mode& m : kModes) {
        if (m.options.flags & QUORVEL_PARSE_KEEP_ENTITY_REFS) continue;
        SCOPED_TRACE(m.name);
        int status = 0;
        quorvel_document* doc = quorvel_parse_string_ex(xml.data(), xml.size(), &m.options, &status);
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        EXPECT_EQ(status, 0) << quorvel_last_error();
        const char* text = quorvel_element_text(quorvel_element_as_node(quorvel_document_root(doc)));
        EXPECT_EQ(text ? std::strlen(text) : 0, size_t(100) * 100000);
        quorvel_document_free(doc);
    }
}

// Declarations made by parameter entities between the declarations: each
// substitution is booked before it is made.
TEST(ExpansionPeak, ParameterEntitiesStopAtTheLimit) {
    std::string xml = "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY x '" + std::string(100000, 'z') + "'>\">";
    for (int i = 0; i < 2000; i++) xml += "%p;";
    xml += "]><r/>";
    for (const mode& m : kModes) {
        SCOPED_TRACE(m.name);
        outcome o = parse_measured(xml, m.options);
        EXPECT_LT(o.peak, kPeakBound) << o.peak / kMiB << " MiB held; " << o.message;
        EXPECT_NE(o.status, QUORVEL_ERR_MEMORY) << o.message;
    }
}

}  // namespace
