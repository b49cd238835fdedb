// Every parse entry point that takes options reads UTF-16 as
// quorvel_parse_string does: with or without a byte-order mark, in either
// byte order, whatever the options (strict mode, recovery, flags).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/testdata.h"

namespace {

// Widens each byte with a zero byte, placed after it for little-endian and before it for
// big-endian, so the result is UTF-16 only for ASCII input. "<r" little-endian with a mark becomes
// FF FE 3C 00 72 00; big-endian without a mark it becomes 00 3C 00 72.
std::string utf16(const std::string& ascii, bool little, bool mark) {
    std::string out;
    if (mark) out += little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        if (little) out += c, out += '\0';
        else out += '\0', out += c;
    }
    return out;
}

// A null result from serialization becomes the empty string, and quorvel_free_string is called on
// whatever pointer came back.
std::string serialize(quorvel_document* doc) {
    quorvel_serialize_options options{0, 0, nullptr};
    char* text = quorvel_document_serialize(doc, &options);
    std::string s = text ? text : "";
    quorvel_free_string(text);
    return s;
}

// Sets the thread's strict mode for one block. The destructor sets it to 0 rather than to the
// value it had before, so nested scopes would leave lenient mode after the inner one ends.
struct strict_scope {
    explicit strict_scope(int on) { quorvel_set_strict_mode(on); }
    ~strict_scope() { quorvel_set_strict_mode(0); }
};

TEST(Utf16Options, EveryOptionsPathReadsUtf16) {
    const char* const documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"1\">text<b/></r>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"ent\">]><r>&e;</r>",
        "<r xmlns=\"urn:x\"><!-- c --><?pi d?></r>",
    };
    // Fields are given in order as flags, strict mode, the value the last row calls a depth limit,
    // and recover. A strict mode of -1 defers to the thread's setting.
    const CParseOptions options[] = {
        {0, -1, 0, 0},  // the thread's mode
        {0, 0, 0, 0},   // lenient
        {0, 1, 0, 0},   // strict
        {0, 0, 0, 1},   // recovering
        {0x02, 1, 0, 0},  // strict with DTD defaults
        {0x04, 0, 64, 0}, // references kept, a depth limit
    };
    for (const char* text : documents) {
        int st = 0;
        // Each document is encoded four ways: both byte orders, each with and without a mark. Each
        // encoding is parsed eight times: once as the baseline, six times through the options and
        // once through the flags entry point.
        for (bool little : {true, false})
            for (bool mark : {true, false}) {
                std::string input = utf16(text, little, mark);
                // What quorvel_parse_string reads.
                quorvel_document* plain = quorvel_parse_string(input.data(), input.size(), &st);
                ASSERT_NE(plain, nullptr) << text;
                // The baseline is serialized before it is freed, and every later parse of the same
                // bytes must serialize to this string.
                const std::string expected = serialize(plain);
                quorvel_document_free(plain);
                for (const CParseOptions& o : options) {
                    SCOPED_TRACE(std::string(text) + (little ? " LE" : " BE") + (mark ? " BOM" : "") +
                                 " strict=" + std::to_string(o.strict_mode) + " flags=" + std::to_string(o.flags) +
                                 " recover=" + std::to_string(o.recover));
                    quorvel_document* doc = quorvel_parse_string_ex(input.data(), input.size(), &o, &st);
                    ASSERT_NE(doc, nullptr) << quorvel_last_error();
                    EXPECT_EQ(st, QUORVEL_OK);
                    // Rows whose flags include 0x04 keep references, as their row comment says, so
                    // only success, status and encoding are checked for them.
                    if (!(o.flags & 0x04)) {
                        EXPECT_EQ(serialize(doc), expected);
                    }
                    // The encoding is named from the byte order even when no mark is present, so
                    // without a mark it has to be found from the content bytes.
                    EXPECT_STREQ(quorvel_document_encoding(doc), little ? "UTF-16LE" : "UTF-16BE");
                    quorvel_document_free(doc);
                }
                quorvel_document* flagged = quorvel_parse_string_flags(input.data(), input.size(), 0, &st);
                ASSERT_NE(flagged, nullptr) << quorvel_last_error();
                EXPECT_EQ(serialize(flagged), expected);
                quorvel_document_free(flagged);
            }
    }
}

// A malformed UTF-16 document is refused through the options as without.
TEST(Utf16Options, MalformedUtf16IsRefused) {
    // One document has a mismatched end tag; the other has an undeclared entity and text after the
    // root. Both are sent little-endian with a mark, in strict mode only.
    for (const char* text : {"<r><b></r>", "<r>&undeclared;</r>x"}) {
        std::string input = utf16(text, true, true);
        CParseOptions strict{0, 1, 0, 0};
        int st = 0;
        quorvel_document* doc = quorvel_parse_string_ex(input.data(), input.size(), &strict, &st);
        EXPECT_EQ(doc, nullptr) << text;
        EXPECT_EQ(st, QUORVEL_ERR_PARSE);
        quorvel_document_free(doc);
    }
}

// The conformance collections' UTF-16 documents: the options path gives the
// verdict quorvel_parse_string gives, in the lenient and the strict mode.
TEST(Utf16OptionsConformance, OptionsAgreeWithParseString) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(root, "xmlconf");
    size_t read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream f(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string text = ss.str();
        // Files shorter than four bytes are skipped, which also keeps the b(0) and b(1) reads
        // inside the text.
        if (text.size() < 4) continue;
        auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        // A file counts as UTF-16 if it starts with a mark in either order or if either of its
        // first two bytes is zero. The zero-byte test catches an unmarked file that starts with
        // '<' as 3C 00 or 00 3C.
        bool wide = (b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF) || b(0) == 0 || b(1) == 0;
        if (!wide) continue;
        for (int strict : {0, 1}) {
            SCOPED_TRACE(entry.path().string() + " strict=" + std::to_string(strict));
            int plain_status = 0, ex_status = 0;
            quorvel_document* plain;
            {
                // The scope ends before the options call, so the thread is back in lenient mode
                // and the options call takes its mode from the options alone.
                strict_scope scope(strict);
                plain = quorvel_parse_string(text.data(), text.size(), &plain_status);
            }
            CParseOptions options{0, strict, 0, 0};
            quorvel_document* ex = quorvel_parse_string_ex(text.data(), text.size(), &options, &ex_status);
            // Acceptance and status must agree, and so must the serialized output when both parses
            // succeed.
            EXPECT_EQ(plain != nullptr, ex != nullptr) << quorvel_last_error();
            EXPECT_EQ(plain_status, ex_status);
            if (plain && ex) {
                EXPECT_EQ(serialize(plain), serialize(ex));
            }
            // read counts plain parses that were accepted, summed over both modes, and each file
            // adds at most 2. The bound of 6 therefore means at least three UTF-16 files were
            // found and parsed, not an empty or missing collection.
            read += plain != nullptr;
            quorvel_document_free(plain);
            quorvel_document_free(ex);
        }
    }
    EXPECT_GE(read, 6u);
}

// Well-formed UTF-16 documents of the collections that the options path
// refused, by name: strict and lenient.
TEST(Utf16OptionsConformance, WellFormedUtf16Documents) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(root, "xmlconf");
    // Each named file must load and give a document through the options path in both lenient and
    // strict mode. A missing file stops the test at the first such name.
    for (const char* name : {"sun/invalid/utf16l.xml", "sun/invalid/utf16b.xml", "eduni/errata-4e/bom_le.xml",
                             "eduni/errata-4e/bom_be.xml", "japanese/pr-xml-utf-16.xml",
                             "japanese/pr-xml-little-endian.xml", "japanese/weekly-utf-16.xml",
                             "japanese/weekly-little-endian.xml"}) {
        std::ifstream f(root + "/" + name, std::ios::binary);
        ASSERT_TRUE(f.good()) << name;
        std::stringstream ss;
        ss << f.rdbuf();
        const std::string text = ss.str();
        for (int strict : {0, 1}) {
            CParseOptions options{0, strict, 0, 0};
            int st = 0;
            quorvel_document* doc = quorvel_parse_string_ex(text.data(), text.size(), &options, &st);
            EXPECT_NE(doc, nullptr) << name << " strict=" << strict << ": " << quorvel_last_error();
            quorvel_document_free(doc);
        }
    }
}

}  // namespace
