// Messages of the loaders and of calls refused for a missing argument: a
// schema or stylesheet file that cannot be parsed is reported with the
// parser's cause, its line and column and the file; a call with a NULL (or
// empty) argument leaves a message naming that argument, never an older,
// unrelated text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/core.h"
#include "quorvel.h"

namespace {

// Set as the last error before each call, so a call that leaves the last-error text untouched
// shows this text and fails the exact-match check in the null cases or the not-found check in the
// loader cases.
const char kStale[] = "an older message of another call";

// One call with a missing argument: the answer it must return, and the exact last-error text it
// must leave.
struct null_case {
    const char* name;
    std::function<long()> call;  // the call's answer (status, count or pointer as a number)
    // A pointer result is compared as 0 (refused) or 1. The lambdas return -99 when setup failed
    // or a handle came back where none was expected, and no expected answer is -99.
    long answer;
    const char* message;
};

// A minimal stylesheet, schema and grammar that compile, so that in the cases using them the other
// argument is the only one missing.
const char kXslt[] =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
    "<xsl:template match='/'><out/></xsl:template></xsl:stylesheet>";
const char kXsd[] =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/></xs:schema>";
const char kRng[] = "<element name='a' xmlns='http://relaxng.org/ns/structure/1.0'><empty/></element>";

// Folds a returned handle into the long answer: 0 for null, 1 otherwise.
long pointer(const void* p) { return p ? 1 : 0; }

// Each call runs with a document, or a compiled handle, where the other
// argument is the one missing.
template <typename Call>
long with_document(Call call) {
    // The parse status is not asked for. The document is freed after the call whatever it
    // answered.
    quorvel_document* doc = quorvel_parse_string("<a/>", 4, nullptr);
    long answer = call(doc);
    quorvel_document_free(doc);
    return answer;
}

// Expected statuses differ per entry point. A NULL path gives QUORVEL_ERR_PARSE from
// xsd_compile_file but QUORVEL_ERR_NULL_ARGUMENT from rng_parse_file and schematron_parse_file. A
// missing argument makes xsd_validate return -1 and rng_validate return 0.
const null_case kNullCases[] = {
    {"parse_file NULL", [] { return pointer(quorvel_parse_file(nullptr, nullptr)); }, 0, "NULL argument: path"},
    {"xslt_parse_file NULL", [] { return pointer(quorvel_xslt_parse_file(nullptr)); }, 0, "NULL argument: path"},
    {"xslt_parse_file empty", [] { return pointer(quorvel_xslt_parse_file("")); }, 0, "empty argument: path"},
    {"xslt_parse NULL text", [] { return pointer(quorvel_xslt_parse(nullptr, 10)); }, 0, "NULL argument: text"},
    {"xslt_apply NULL stylesheet",
     [] { return with_document([](quorvel_document* d) { return pointer(quorvel_xslt_apply(nullptr, d)); }); }, 0,
     "NULL argument: xslt"},
    {"xslt_apply NULL source",
     [] {
         // sizeof kXslt - 1 passes the text's length without its terminating NUL.
         quorvel_xslt* x = quorvel_xslt_parse(kXslt, sizeof kXslt - 1);
         // -99 when the stylesheet did not compile, so the case fails instead of passing with two
         // missing arguments.
         long answer = x ? pointer(quorvel_xslt_apply(x, nullptr)) : -99;
         quorvel_xslt_free(x);
         return answer;
     },
     0, "NULL argument: source"},
    {"xslt_apply_params NULL stylesheet",
     [] {
         // A null parameter list with count 0, so the stylesheet is the only missing argument.
         return with_document(
             [](quorvel_document* d) { return pointer(quorvel_xslt_apply_params(nullptr, d, nullptr, 0)); });
     },
     0, "NULL argument: xslt"},
    {"xsd_compile_file NULL",
     [] {
         int status = 0;
         // Returns -99 if a handle came back; otherwise the status the loader wrote.
         quorvel_xsd* x = quorvel_xsd_compile_file(nullptr, &status);
         return x ? -99L : static_cast<long>(status);
     },
     QUORVEL_ERR_PARSE, "NULL argument: path"},
    {"xsd_compile_file empty",
     [] {
         int status = 0;
         quorvel_xsd* x = quorvel_xsd_compile_file("", &status);
         return x ? -99L : static_cast<long>(status);
     },
     QUORVEL_ERR_PARSE, "empty argument: path"},
    {"xsd_validate NULL schema",
     [] { return with_document([](quorvel_document* d) { return static_cast<long>(quorvel_xsd_validate(nullptr, d)); }); },
     -1, "NULL argument: xsd"},
    {"xsd_validate NULL document",
     [] {
         // Compiled with a null status pointer; only the handle is checked.
         quorvel_xsd* x = quorvel_xsd_compile(kXsd, sizeof kXsd - 1, nullptr);
         long answer = x ? quorvel_xsd_validate(x, nullptr) : -99;
         quorvel_xsd_free(x);
         return answer;
     },
     -1, "NULL argument: doc"},
    {"rng_parse_file NULL",
     [] {
         int status = 0;
         quorvel_rng* r = quorvel_rng_parse_file(nullptr, &status);
         return r ? -99L : static_cast<long>(status);
     },
     QUORVEL_ERR_NULL_ARGUMENT, "NULL argument: path"},
    {"rng_validate NULL grammar",
     [] { return with_document([](quorvel_document* d) { return static_cast<long>(quorvel_rng_validate(nullptr, d)); }); },
     0, "NULL argument: rng"},
    {"rng_validate NULL document",
     [] {
         // Same pattern as the schema case: -99 if the grammar did not compile, else the
         // validator's answer for a null document.
         quorvel_rng* r = quorvel_rng_parse(kRng, sizeof kRng - 1, nullptr);
         long answer = r ? quorvel_rng_validate(r, nullptr) : -99;
         quorvel_rng_free(r);
         return answer;
     },
     0, "NULL argument: doc"},
    {"schematron_parse_file NULL",
     [] {
         int status = 0;
         quorvel_schematron* s = quorvel_schematron_parse_file(nullptr, &status);
         return s ? -99L : static_cast<long>(status);
     },
     QUORVEL_ERR_NULL_ARGUMENT, "NULL argument: path"},
    {"xquery_parse NULL", [] { return pointer(quorvel_xquery_parse(nullptr, 0)); }, 0, "NULL argument: text"},
    {"xquery_parse NULL with a length", [] { return pointer(quorvel_xquery_parse(nullptr, 3)); }, 0,
     "NULL argument: text"},
    {"xquery_parse length 0", [] { return pointer(quorvel_xquery_parse("1+1", 0)); }, 0, "empty query: len is 0"},
    {"serialize_document NULL", [] { return pointer(quorvel_serialize_document(nullptr)); }, 0,
     "NULL argument: doc"},
};

// Cases print as their names (gtest would print their bytes).
void PrintTo(const null_case& c, std::ostream* os) { *os << c.name; }

class NullArgumentMessages : public ::testing::TestWithParam<null_case> {};

// EXPECT_STREQ requires the whole message to equal the expected text, so extra words or a stale
// prefix fail.
TEST_P(NullArgumentMessages, NameTheArgument) {
    const null_case& c = GetParam();
    // Must come before the call: the check below then fails with kStale if the call does not
    // replace the message.
    quorvel_set_last_error(kStale);
    EXPECT_EQ(c.call(), c.answer);
    EXPECT_STREQ(quorvel_last_error(), c.message);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "parse_file NULL" becomes "parse_file_NULL". The unsigned char cast keeps isalnum defined for
// bytes above 127.
INSTANTIATE_TEST_SUITE_P(Calls, NullArgumentMessages, ::testing::ValuesIn(kNullCases),
                         [](const ::testing::TestParamInfo<null_case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// ---- Files that do not parse ------------------------------------------------

struct bad_file {
    const char* name;
    std::string content;
    // An empty cause, as in "unclosed", is found in any message, so only the file and place are
    // checked.
    const char* cause;  // part of the parser's cause
    int line;           // 0: the cause has no place
    int column;
};

// Columns count bytes from 1. In "<a>caf\xe9</a>", "<a>caf" is 6 bytes, so the bad byte is at
// column 7.
const bad_file kBadFiles[] = {
    {"mismatched_tags", "<a><b></a>", "Opening and ending tag mismatch: expected </b>, got </a>", 1, 11},
    {"mismatch_on_a_later_line", "<?xml version='1.0'?>\n<schema>\n  <x></y>\n</schema>",
     "Opening and ending tag mismatch: expected </x>, got </y>", 3, 10},
    {"latin1_bytes", "<a>caf\xe9</a>", "invalid UTF-8", 1, 7},
    {"undecoded_declared", "<?xml version='1.0' encoding='KOI8-R'?>\n<a>\xe9t\xe9</a>", "encoding \"KOI8-R\"", 2, 4},
    {"empty", "", "empty", 0, 0},
    {"unclosed", "<grammar xmlns='http://relaxng.org/ns/structure/1.0'>", "", 1, 0},
};

struct loader {
    const char* name;
    // Loads the file; false when it was refused (the message then in the
    // last-error text).
    std::function<bool(const std::string& path)> refuses;
};

// relaxng and schematron must return no handle and QUORVEL_ERR_PARSE. xsd is judged by its status
// alone. xslt gives no status, so only a null handle counts as refused.
const loader kLoaders[] = {
    {"relaxng",
     [](const std::string& path) {
         int status = 0;
         quorvel_rng* r = quorvel_rng_parse_file(path.c_str(), &status);
         quorvel_rng_free(r);
         return !r && status == QUORVEL_ERR_PARSE;
     }},
    {"xsd",
     [](const std::string& path) {
         int status = 0;
         quorvel_xsd* x = quorvel_xsd_compile_file(path.c_str(), &status);
         quorvel_xsd_free(x);
         return status == QUORVEL_ERR_PARSE;
     }},
    {"schematron",
     [](const std::string& path) {
         int status = 0;
         quorvel_schematron* s = quorvel_schematron_parse_file(path.c_str(), &status);
         quorvel_schematron_free(s);
         return !s && status == QUORVEL_ERR_PARSE;
     }},
    {"xslt",
     [](const std::string& path) {
         quorvel_xslt* x = quorvel_xslt_parse_file(path.c_str());
         quorvel_xslt_free(x);
         return !x;
     }},
};

void PrintTo(const bad_file& f, std::ostream* os) { *os << f.name; }
void PrintTo(const loader& l, std::ostream* os) { *os << l.name; }

// Combine runs every loader on every bad file: 4 loaders × 6 files = 24 cases.
class LoaderMessages : public ::testing::TestWithParam<std::tuple<loader, bad_file>> {};

TEST_P(LoaderMessages, GiveCausePlaceAndFile) {
    const loader& l = std::get<0>(GetParam());
    const bad_file& f = std::get<1>(GetParam());
    // The process id, loader and file name make the path unique, so concurrent runs and cases
    // never share a file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quorvel_loader_" + std::to_string(getpid()) + "_" + l.name + "_" + f.name + ".xml"))
                                 .string();
    // Binary mode writes the bytes unchanged, including \xe9 and the newlines the line numbers
    // depend on.
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.content.data(), 1, f.content.size(), out);
    std::fclose(out);

    quorvel_set_last_error(kStale);
    const bool refused = l.refuses(path);
    // Copied into a string, so the checks below use the text as the loader left it.
    const std::string message = quorvel_last_error();
    std::filesystem::remove(path);
    // ASSERT ends the case when the loader accepted the file, printing whatever message is there.
    ASSERT_TRUE(refused) << message;
    EXPECT_EQ(message.find(kStale), std::string::npos) << message;
    EXPECT_NE(message.find(f.cause), std::string::npos) << message;
    // The file must appear quoted: '/tmp/…/quorvel_loader_…xml'.
    EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
    if (f.line > 0) {
        // The place in either form the library writes, and the same place
        // as the document parser gives for the file.
        const std::string line = std::to_string(f.line);
        const bool placed = message.find("(line " + line + ", column ") != std::string::npos ||
                            message.find("line " + line + ", column ") != std::string::npos;
        EXPECT_TRUE(placed) << message;
        if (f.column > 0) {
            EXPECT_NE(message.find("column " + std::to_string(f.column)), std::string::npos) << message;
        }
    }
}

// Names join loader and file, e.g. "relaxng_mismatched_tags".
INSTANTIATE_TEST_SUITE_P(Files, LoaderMessages, ::testing::Combine(::testing::ValuesIn(kLoaders), ::testing::ValuesIn(kBadFiles)),
                         [](const ::testing::TestParamInfo<std::tuple<loader, bad_file>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
