// The process-wide function tables (the standard functions, and the one
// every transformation's run copies) are made by the first call that needs
// them. An allocation lost while one is made must fail that call as out of
// memory and leave no table short of entries: a short one reads a call as
// unknown, in that call or, once published, in every call after it.
//
// Only a process where no table is made yet shows this, so a child process
// of the test program's own (made anew, not forked from it) forks once per
// allocation: each grandchild fails the Nth allocation of the C library's
// allocator in the process's first calls, N = 1, 2, ... until the calls
// make fewer than N.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/failing_malloc.h"
#include "support/sanitizers.h"

namespace {

// Calls the standard function of the ninth row of the table (substring, whose
// entry a growth of the table from 8 to 16 entries adds) in the first
// expression the process meets, the first EXSLT function of a run's table
// (str:replace) and a stylesheet function.
const char kSchema[] =
    "<sch:schema xmlns:sch='http://purl.oclc.org/dsdl/schematron'><sch:pattern><sch:rule context=\"i[substring(., 1, 1) = 'a']\">"
    "<sch:assert test=\"substring(., 2) = 'bc' and translate(., 'abc', 'xyz') = 'xyz'\">i</sch:assert>"
    "</sch:rule></sch:pattern></sch:schema>";
const char kStylesheet[] =
    "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
    " xmlns:str='http://exslt.org/strings' xmlns:func='http://exslt.org/functions' xmlns:my='urn:my'"
    " extension-element-prefixes='func'>"
    "<func:function name='my:twice'><xsl:param name='v'/><func:result select='2 * $v'/></func:function>"
    "<xsl:output method='text'/>"
    "<xsl:template match='/'><xsl:value-of select=\"str:replace(substring(r/i, 2), 'c', '-')\"/>"
    "<xsl:value-of select='my:twice(string-length(r/i))'/></xsl:template></xsl:stylesheet>";
const char kSource[] = "<r><i>abc</i></r>";
const char kExpected[] = "valid; b-6";

// The first calls of a process: a Schematron schema compiled and run, a
// stylesheet compiled and run. Their answers, or "memory" when one failed
// saying that memory ran out, or the message of another failure.
std::string first_calls() {
    auto failure = [](const char* what) {
        const char* message = quorvel_last_error();
        if (message && strcasestr(message, "memory")) return std::string("memory");
        return std::string(what) + " failed: " + (message ? message : "(no message)");
    };
    quorvel_document* source = quorvel_parse_string(kSource, sizeof kSource - 1, nullptr);
    if (!source) return failure("the parse");
    std::string answer;
    int status = 0;
    quorvel_schematron* schema = quorvel_schematron_parse(kSchema, sizeof kSchema - 1, &status);
    if (!schema) {
        quorvel_document_free(source);
        return failure("the schema");
    }
    // No report only when memory ran out.
    quorvel_document* report = quorvel_schematron_validate(schema, source);
    quorvel_schematron_free(schema);
    char* shown = report ? quorvel_document_serialize(report, nullptr) : nullptr;
    quorvel_document_free(report);
    if (!shown) {
        quorvel_document_free(source);
        return "memory";
    }
    answer = std::strstr(shown, "failed-assert") ? "invalid; " : "valid; ";
    quorvel_free_string(shown);
    quorvel_xslt* x = quorvel_xslt_parse(kStylesheet, sizeof kStylesheet - 1);
    char* text = x ? quorvel_xslt_apply_string(x, source) : nullptr;
    if (!text) answer = failure(x ? "the run" : "the compile");
    else answer += text;
    quorvel_free_string(text);
    quorvel_xslt_free(x);
    quorvel_document_free(source);
    return answer;
}

// In the fresh child: one grandchild per allocation. 0 when every
// grandchild failed as out of memory or answered as a run without a
// failure does; the first other outcome goes to stderr.
int sweep_first_calls() {
    // Under a sanitizer, whose runs are several times slower, every third
    // failure is tried (the first ones always).
    const long stride = sanitizers::any() ? 3 : 1;
    for (long n = 0;; n += n < 16 ? 1 : stride) {
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid < 0) {
            std::fprintf(stderr, "fork failed\n");
            return 1;
        }
        if (pid == 0) {
            // Exit codes: 0 no allocation failed (the sweep is over), 1 a
            // failure handled, 2 a wrong outcome.
            plain_malloc::fail_nth(n);
            const std::string got = first_calls();
            const bool failed = plain_malloc::failed();
            plain_malloc::fail_nth(0);
            // The same calls again, with no allocation failing: what the
            // failure left made (a table) must be whole.
            const std::string again = first_calls();
            if ((got == kExpected || (failed && got == "memory")) && again == kExpected) std::_Exit(failed ? 1 : 0);
            std::fprintf(stderr, "allocation %ld %s: %s; then: %s\n", n, failed ? "failed" : "(none failed)",
                         got.c_str(), again.c_str());
            std::fflush(stderr);
            std::_Exit(2);
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            std::fprintf(stderr, "allocation %ld: the process did not end by itself\n", n);
            return 1;
        }
        // n = 0 fails no allocation: the calls' own answer.
        if (WEXITSTATUS(status) == 2 || (n == 0 && WEXITSTATUS(status) != 0)) return 1;
        if (n > 0 && WEXITSTATUS(status) == 0) {
            std::fprintf(stderr, "every allocation failed once (%ld)\n", n);
            return 0;
        }
    }
}

TEST(SharedFunctionTablesMemory, FirstCallsFailAsOutOfMemoryAndLeaveNoTableShort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(sweep_first_calls()), testing::ExitedWithCode(0), "every allocation failed once");
}

}  // namespace
