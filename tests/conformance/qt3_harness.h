// The QT3 run shared by the XPath and the XQuery suites: it reads the
// catalogue and the test sets a suite names, works out which cases apply and
// their environments, hands each case to the suite to evaluate and check, and
// holds the outcomes to the suite's known-failure list (an unlisted failure
// fails, and so does a listed case that passes). A per-set summary shows
// passed, failed and skipped cases (with the reasons for skipping). A case
// whose assertion kind the runner cannot check counts as failing, with that
// reason on its list entry, never as skipped.
//
// QUORVEL_QT3_LIST_FAILURES=1 prints every failing case in the format of the
// known-failure list (listed reasons kept, new ones guessed from the engine's
// message) instead of checking the list, so that the list can be made again
// after several changes land together. QUORVEL_QT3_SLOW_MS=N prints every case
// whose evaluation takes N ms or more, to find what makes a suite slow under
// the sanitizers (a print for whoever asks; no check depends on the time).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conformance/qt3_catalogue.h"
#include "conformance/suite_lists.h"
#include "support/testdata.h"

namespace qt3 {

// A case's environment, as far as the runners set one up.
struct environment {
    std::string source;                                            // file of the "." source, empty for none
    std::vector<std::pair<std::string, std::string>> params;      // name, select
    std::vector<std::pair<std::string, std::string>> namespaces;  // prefix, uri
    std::string unsupported;                                       // why the runner cannot set it up
};

// One case handed to a suite: its expression or query text, environment,
// source document (the environment's, else the catalogue's default one) and
// the first assertion of its result.
struct test_case {
    const std::string& text;
    const environment& env;
    quorvel_document* source;
    element* assertion;
};

// What a suite's evaluation of a case gave: the outcome of its assertion and,
// for a failure, the engine's message and whether the text was accepted and
// gave a value (to guess a reason when listing).
struct evaluation {
    outcome result = kFail;
    std::string message;
    bool accepted = true;
    bool had_result = false;
};

// What tells the two suites apart.
struct suite {
    const char* title;                          // of the closing count, "QT3 XQuery"
    std::vector<const char*> sets;              // the test sets run, in order
    std::string known_failures;                 // path of the list
    bool (*admits)(const std::string& versions);  // the language versions run
    const char* other_language;                 // why a case the versions exclude is skipped
    bool takes_params;                          // environment parameters are external variables
    // Why a dependency (not the "spec" one) excludes a case; empty when it does not.
    std::string (*refuses)(const std::string& type, const std::string& value);
    std::function<evaluation(const test_case&)> evaluate;
};

// Whether a case's language-version dependency admits XQuery 3.1; a case
// without one applies to every language and version.
inline bool admits_xquery31(const std::string& value) {
    if (value.empty()) return true;
    std::istringstream in(value);
    std::string token;
    while (in >> token)
        if (token == "XQ31" || token == "XQ31+" || token == "XQ30+" || token == "XQ10+") return true;
    return false;
}

inline environment read_environment(element* env, const std::string& base, bool takes_params) {
    environment out;
    for (element* c : children(env)) {
        std::string n = name_of(c);
        if (n == "source") {
            if (attr(c, "role") == ".") out.source = base + "/" + attr(c, "file");
            else out.unsupported = "environment with other sources";
        } else if (n == "namespace") {
            out.namespaces.emplace_back(attr(c, "prefix"), attr(c, "uri"));
        } else if (n == "param" && takes_params) {
            if (attr(c, "declared") != "true") out.unsupported = "environment with undeclared parameters";
            else out.params.emplace_back(attr(c, "name"), attr(c, "select"));
        } else if (n == "param" || n == "resource" || n == "collection" || n == "schema" ||
                   n == "decimal-format" || n == "static-base-uri" || n == "context-item" || n == "collation") {
            out.unsupported = "environment with " + n;
        }
    }
    return out;
}

// Why a case does not apply (empty when it does); versions receives its
// language-version dependency.
inline std::string inapplicable(element* holder, std::string& versions, const suite& s) {
    for (element* d : children(holder, "dependency")) {
        if (attr(d, "satisfied") == "false") return "needs a feature to be absent";
        std::string type = attr(d, "type");
        if (type == "spec") {
            versions = attr(d, "value");
            continue;
        }
        std::string why = s.refuses(type, attr(d, "value"));
        if (!why.empty()) return why;
    }
    return "";
}

// The expression an assertion written over $result stands for, true when it
// holds; empty for the kinds not written that way.
inline std::string assertion_expression(element* a) {
    const std::string n = name_of(a);
    const std::string body = trim(text_of(a));
    if (n == "assert") return "boolean((" + body + "\n))";  // its effective boolean value
    if (n == "assert-deep-eq") return "deep-equal($result, (" + body + "\n))";
    if (n == "assert-type") return "$result instance of " + body;
    // One atomic value equal to the expected one by eq, NaN equal to NaN.
    if (n == "assert-eq")
        return "let $e := (" + body + "\n) return count($result) eq 1 and ($result eq $e or "
               "($result instance of xs:double or $result instance of xs:float) and $result ne $result and $e ne $e)";
    if (n == "assert-permutation")
        return "let $e := (" + body + "\n) return count($result) eq count($e) and "
               "(every $x in $result satisfies count($result[deep-equal(., $x)]) eq count($e[deep-equal(., $x)]))";
    return "";
}

// A reason for a failure not listed yet, from what the engine said.
inline std::string guessed_reason(const evaluation& e, bool error_expected) {
    const std::string& message = e.message;
    if (e.had_result && error_expected) return "gives a value where an error is expected";
    if (e.had_result) return "wrong result";
    if (!e.accepted) return "query not accepted: " + message.substr(0, 70);
    if (message.find("not implemented") != std::string::npos) return "function not built yet";
    if (message.find("Unknown function") != std::string::npos) return "function not in the registry";
    if (message.find("Unsupported") != std::string::npos) return "expression not built yet";
    if (message.empty()) return "fails without a message";
    return "fails: " + message.substr(0, 80);
}

inline bool listing_failures() {
    const char* v = std::getenv("QUORVEL_QT3_LIST_FAILURES");
    return v && !std::strcmp(v, "1");
}

inline long long slow_case_ms() {
    const char* v = std::getenv("QUORVEL_QT3_SLOW_MS");
    return v && *v ? std::atoll(v) : -1;
}

struct tally {
    size_t passed = 0, failed = 0;
    std::map<std::string, size_t> skipped;
};

// Runs suite s over the QT3 data and reports through gtest.
inline void run(const suite& s) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(qt3_given, "qt3");
    const std::string qt3 = std::filesystem::absolute(qt3_given).lexically_normal().string();
    // Relative resource references resolve against the working directory
    // (the static base URI of the public calls): each set runs in its own
    // directory, as the suite's default base URI is the set's file.
    const std::filesystem::path saved_directory = std::filesystem::current_path();
    document_file catalog(qt3 + "/catalog.xml");
    ASSERT_NE(catalog.doc, nullptr);
    const auto read = [&s](element* e, const std::string& base) { return read_environment(e, base, s.takes_params); };
    element* root = quorvel_document_root(catalog.doc);
    const std::map<std::string, environment> shared = environments(root, qt3, read);
    const std::map<std::string, element*> set_files = test_sets(root);

    const std::map<std::string, std::string> known = suite_lists::read_tabbed_reasons(s.known_failures);
    const bool listing = listing_failures();
    const long long slow_ms = slow_case_ms();
    std::vector<std::string> failures;
    std::set<std::string> seen;
    std::map<std::string, tally> summary;
    for (const char* set_name : s.sets) {
        tally& t = summary[set_name];
        auto it = set_files.find(set_name);
        if (it == set_files.end()) continue;
        const std::string set_path = qt3 + "/" + attr(it->second, "file");
        const std::string base = directory_of(set_path);
        document_file set(set_path);
        if (!set.doc) continue;
        std::filesystem::current_path(base);
        element* set_root = quorvel_document_root(set.doc);
        const std::map<std::string, environment> local = environments(set_root, base, read);
        std::string set_versions;
        const std::string set_reason = inapplicable(set_root, set_versions, s);
        for (element* tc : children(set_root, "test-case")) {
            const std::string id = std::string(set_name) + "\t" + attr(tc, "name");
            if (!suite_lists::in_this_run(id)) {
                seen.insert(id);
                t.skipped["not in this build's slice"]++;
                continue;
            }
            std::string versions = set_versions;
            std::string reason = set_reason.empty() ? inapplicable(tc, versions, s) : set_reason;
            if (reason.empty() && !s.admits(versions)) reason = s.other_language;
            environment env = case_environment(tc, base, local, shared, read,
                                               [](environment& e) { e.unsupported = "unknown environment"; });
            if (reason.empty() && !env.unsupported.empty()) reason = env.unsupported;
            std::vector<element*> tests = children(tc, "test");
            std::vector<element*> results = children(tc, "result");
            if (reason.empty() && (tests.empty() || results.empty())) reason = "no test or result";
            std::vector<element*> assertions = results.empty() ? std::vector<element*>{} : children(results[0]);
            if (reason.empty() && assertions.empty()) reason = "no assertion";
            if (!reason.empty()) {
                t.skipped[reason]++;
                continue;
            }
            const std::string text = attr(tests[0], "file").empty() ? text_of(tests[0])
                                                                     : slurp(base + "/" + attr(tests[0], "file"));
            document_file source(env.source.empty() ? qt3 + "/docs/works-mod.xml" : env.source);
            if (!source.doc) {
                t.skipped["source document not parsed"]++;
                continue;
            }
            quorvel_set_last_error("");
            const auto started = std::chrono::steady_clock::now();
            evaluation e = s.evaluate(test_case{text, env, source.doc, assertions[0]});
            if (slow_ms >= 0) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - started).count();
                if (ms >= slow_ms) {
                    std::printf("slow\t%s\t%s\t%lld ms\n", set_name, attr(tc, "name").c_str(), (long long)ms);
                    std::fflush(stdout);
                }
            }
            // An assertion the runner cannot check is no pass: it fails, and
            // its list entry says so.
            const bool unchecked = e.result == kUnknown;
            if (unchecked) {
                e.result = kFail;
                e.message = "assertion kind not checked by the runner: " + name_of(assertions[0]);
            }
            const bool listed = known.count(id) != 0;
            if (listed) seen.insert(id);
            if (e.result == kPass) {
                t.passed++;
                if (!listing) {
                    EXPECT_FALSE(listed) << "listed as failing, but passes: " << id;
                }
            } else {
                t.failed++;
                if (listing) {
                    failures.push_back(id + "\t" + (listed      ? known.at(id)
                                                     : unchecked ? e.message
                                                                 : guessed_reason(e, name_of(assertions[0]) == "error")));
                } else {
                    EXPECT_TRUE(listed) << "fails: " << id << "\n" << text << "\n" << e.message;
                }
            }
        }
    }
    std::filesystem::current_path(saved_directory);
    if (listing) {
        for (const std::string& line : failures) std::printf("%s\n", line.c_str());
    } else {
        for (const auto& [id, reason] : known)
            EXPECT_TRUE(seen.count(id)) << "listed case not run: " << id << " (" << reason << ")";
    }
    size_t passed = 0, failed = 0;
    for (const auto& [name, t] : summary) {
        std::printf("%-36s passed %4zu  failed %4zu", name.c_str(), t.passed, t.failed);
        for (const auto& [why, n] : t.skipped) std::printf("  skipped %zu (%s)", n, why.c_str());
        std::printf("\n");
        passed += t.passed;
        failed += t.failed;
    }
    std::printf("%s: run %zu, passed %zu, failed %zu (listed %zu)\n", s.title, passed + failed, passed, failed,
                known.size());
}

}  // namespace qt3
