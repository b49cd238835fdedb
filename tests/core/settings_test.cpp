// Version, status texts, per-thread settings and the last-error text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "core/core.h"

namespace {

// Each code must give the same text from both quorvel_status_string and quorvel_error_message. Any
// code outside 0 through -7, whether positive or below -7, falls back to "Unknown error".
TEST(Settings, StatusTexts) {
    struct row {
        int code;
        const char* text;
    } rows[] = {
        {0, "OK"},
        {-1, "Memory allocation failed"},
        {-2, "XML parse error"},
        {-3, "XPath evaluation error"},
        {-4, "NULL argument"},
        {-5, "Invalid argument"},
        {-6, "Not found"},
        {-7, "I/O error"},
        {1, "Unknown error"},
        {-8, "Unknown error"},
        {-9, "Unknown error"},
    };
    for (const row& r : rows) {
        // Labels a failing expectation with the code being checked, so a mismatch in one row does
        // not hide which one it was.
        SCOPED_TRACE(r.code);
        EXPECT_STREQ(quorvel_status_string(r.code), r.text);
        EXPECT_STREQ(quorvel_error_message(r.code), r.text);
    }
}

// -2 reads "XML parse error" whichever subsystem returned it: the failing
// call's text says which one refused, so a caller printing both is not misled.
TEST(Settings, ParseStatusMessagesNameTheSubsystem) {
    // Each input fails in its own way: the type 'nope' is never declared, the ref 'x' names no
    // define, the assert test has an unclosed parenthesis, and the document's end tags are
    // crossed.
    const std::string not_a_type =
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a' type='nope'/></xs:schema>";
    const std::string undefined_ref =
        "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><start><ref name='x'/></start></grammar>";
    const std::string bad_assert =
        "<schema xmlns='http://purl.oclc.org/dsdl/schematron'><pattern><rule context='a'>"
        "<assert test='count(b'>x</assert></rule></pattern></schema>";
    const std::string not_well_formed = "<a><b></a>";
    struct row {
        const char* what;
        std::function<void(int*)> call;
        const char* starts;
    };
    // The "empty schema text" row checks that zero-length input still returns the parse status and
    // the "XML Schema: " prefix, not a null-argument status.
    const row rows[] = {
        {"schema", [&](int* st) { quorvel_xsd_free(quorvel_xsd_compile(not_a_type.data(), not_a_type.size(), st)); },
         "XML Schema: "},
        {"empty schema text", [&](int* st) { quorvel_xsd_free(quorvel_xsd_compile("", 0, st)); }, "XML Schema: "},
        {"grammar", [&](int* st) { quorvel_rng_free(quorvel_rng_parse(undefined_ref.data(), undefined_ref.size(), st)); },
         "RELAX NG: "},
        {"rules",
         [&](int* st) { quorvel_schematron_free(quorvel_schematron_parse(bad_assert.data(), bad_assert.size(), st)); },
         "Schematron: "},
        {"document",
         [&](int* st) {
             quorvel_document_free(quorvel_parse_string(not_well_formed.data(), not_well_formed.size(), st));
         },
         "XML parse error at byte "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        int status = 0;
        r.call(&status);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        const char* text = quorvel_last_error();
        ASSERT_NE(text, nullptr);
        // rfind(prefix, 0) can only match at position 0, so it returns 0 exactly when the message
        // starts with the prefix. Otherwise it returns npos.
        EXPECT_EQ(std::string(text).rfind(r.starts, 0), 0u) << text;
    }
}

// The version the build was given, as text and as numbers that agree.
TEST(Settings, Version) {
    EXPECT_STREQ(quorvel_version(), QUORVEL_VERSION_STRING);
    // Starting at -1 makes an output that was never written fail the comparison.
    int major = -1, minor = -1, patch = -1;
    quorvel_version_components(&major, &minor, &patch);
    EXPECT_EQ(major, QUORVEL_VERSION_MAJOR);
    EXPECT_EQ(minor, QUORVEL_VERSION_MINOR);
    EXPECT_EQ(patch, QUORVEL_VERSION_PATCH);
    // The parts joined with dots must rebuild the version text; for example, 1, 2 and 3 must give
    // "1.2.3".
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch), quorvel_version());
    // Any output may be left out.
    int only_patch = -1;
    quorvel_version_components(nullptr, nullptr, &only_patch);
    EXPECT_EQ(only_patch, QUORVEL_VERSION_PATCH);
}

// The settings are changed inside a separate thread so they cannot reach the test's own thread. In
// the rows, zero and negative depths keep the default of 256, while a positive depth is stored as
// given.
TEST(Settings, MaxDepthAndStrictModeArePerThread) {
    std::thread([] {
        struct row {
            int set, get;
        } rows[] = {{0, 256}, {-5, 256}, {3, 3}};
        for (const row& r : rows) {
            quorvel_set_max_depth(r.set);
            EXPECT_EQ(quorvel_get_max_depth(), r.get);
        }
        // Any nonzero strict value reads back as 1, and a document created afterwards takes that
        // value.
        quorvel_set_strict_mode(7);
        EXPECT_EQ(quorvel_get_strict_mode(), 1);
        quorvel_document* doc = quorvel_document_create();
        EXPECT_EQ(quorvel_document_get_strict(doc), 1);
        quorvel_document_free(doc);
    }).join();
    // Another thread's settings never leak into this one.
    std::thread([] {
        // A new thread starts from the defaults: depth 256 and strict mode 0. A null document
        // reports strict 0.
        EXPECT_EQ(quorvel_get_max_depth(), 256);
        EXPECT_EQ(quorvel_get_strict_mode(), 0);
        EXPECT_EQ(quorvel_document_get_strict(nullptr), 0);
    }).join();
}

TEST(Settings, LastErrorKeepsTheLatestFailure) {
    // A new thread has no earlier failure recorded, so the last error starts as null and the
    // position as 0, 0.
    std::thread([] {
        EXPECT_EQ(quorvel_last_error(), nullptr);
        int line = -1, column = -1;
        quorvel_last_error_position(&line, &column);
        EXPECT_EQ(line, 0);
        EXPECT_EQ(column, 0);
        // Returns -4, the "NULL argument" status, and records a message naming the call that
        // refused.
        EXPECT_EQ(quorvel_document_set_root(nullptr, nullptr), -4);
        EXPECT_STREQ(quorvel_last_error(), "set_root: NULL document or element");
        quorvel_document* doc = quorvel_document_create();  // a success clears nothing
        EXPECT_STREQ(quorvel_last_error(), "set_root: NULL document or element");
        quorvel_document_free(doc);
        // Long messages are cut at 511 bytes.
        std::string long_text(2000, 'x');
        quorvel_set_last_error(long_text.c_str());
        EXPECT_EQ(std::strlen(quorvel_last_error()), 511u);
    }).join();
}

// A plain int is enough here because only the one spawned thread touches it before join.
int g_hook_calls = 0;
void* counting_alloc(size_t n) {
    g_hook_calls++;
    return std::malloc(n);
}

TEST(Settings, AllocBufferUsesTheHook) {
    std::thread([] {
        quorvel_set_memory_management_functions(counting_alloc, std::free);
        EXPECT_EQ(quorvel_get_memory_allocation_function(), counting_alloc);
        EXPECT_EQ(quorvel_get_memory_deallocation_function(), std::free);
        g_hook_calls = 0;
        // A zero-size request returns null without calling the hook, so the count stays 0.
        EXPECT_EQ(quorvel_alloc_buffer(0), nullptr);
        EXPECT_EQ(g_hook_calls, 0);
        void* p = quorvel_alloc_buffer(10);
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(g_hook_calls, 1);
        // Freed with std::free to match the malloc inside counting_alloc.
        std::free(p);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        // Passing null to quorvel_free_string must be accepted without a crash.
        quorvel_free_string(nullptr);
    }).join();
}

}  // namespace
