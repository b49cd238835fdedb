// Schematron calls when memory runs out: an allocation that fails makes the
// call fail (no handle, no report, "not valid"), never an answer that looks
// like success but differs from the one an unhindered call gives. Each call
// is repeated with the Nth hooked allocation failing, N = 1,
// 2, ... until a call makes no Nth allocation.
#include <functional>
#include <string>

#include "schematron/sch_support.h"
#include "support/failing_alloc.h"
#include "support/single_failure.h"

namespace {

using namespace schtest;

// Runs call with the Nth hooked allocation failing, for N = 1, 2, ... until
// the call gets through without reaching its Nth allocation; judge sees
// each outcome with whether an allocation failed on the way.
void with_each_allocation_failing(const std::function<void()>& call, const std::function<void(long)>& judge) {
    for (long n = 1; n < 100000; n++) {
        hooks::fail_nth(n);
        quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
        call();
        quorvel_set_memory_management_functions(nullptr, nullptr);
        hooks::fail_at = 0;
        judge(n);
        if (!hooks::failed) return;
    }
    ADD_FAILURE() << "the call never got through";
}

// Lets with element content, keys, an abstract pattern, a phase and
// several entries: the parts of a run that allocate.
const std::string kSchema = schema(
    "<sch:let name='codes'><codes><code>A</code><code>B</code></codes></sch:let>"
    "<sch:let name='limit' value='2'/>"
    "<sch:key name='by-id' match='item' use='@id'/>"
    "<sch:phase id='all'><sch:active pattern='items'/><sch:active pattern='shape'/></sch:phase>"
    "<sch:pattern abstract='true' id='shape'><sch:rule context='$el'>" +
    assert_that("count(*) &lt;= $limit", "$el has too many children") +
    "</sch:rule></sch:pattern>"
    "<sch:pattern is-a='shape'><sch:param name='el' value='doc'/></sch:pattern>"
    "<sch:pattern id='items'><sch:rule context='item'>" +
    assert_that("@id", "item needs an id") + assert_that("count(key('by-id', @ref)) = 1", "dangling ref") +
    report_if("@id = //code", "id is a code") + "</sch:rule></sch:pattern>",
    "defaultPhase='all'");

const std::string kInvalid = "<doc><item id='A' ref='A'/><item ref='x'/><item id='c' ref='A'/></doc>";
const std::string kValid = "<doc><item id='a' ref='a'/></doc>";

TEST(SchAllocationFailure, CompileFailsOrGivesTheSameSchema) {
    schema_ptr reference = compile(kSchema);
    ASSERT_NE(reference, nullptr);
    document_ptr instance = parse(kInvalid);
    document_ptr expected_report(quorvel_schematron_validate(reference.get(), instance.get()));
    const std::string expected = serialize(expected_report.get());
    ASSERT_NE(expected.find("dangling ref"), std::string::npos);

    quorvel_schematron* got = nullptr;
    int status = 0;
    with_each_allocation_failing(
        [&] { got = quorvel_schematron_parse(kSchema.data(), kSchema.size(), &status); },
        [&](long n) {
            schema_ptr s(got);
            if (!s) {
                EXPECT_NE(status, 0) << "allocation " << n;
                return;
            }
            EXPECT_EQ(status, 0);
            document_ptr report(quorvel_schematron_validate(s.get(), instance.get()));
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(serialize(report.get()), expected) << "compiled with allocation " << n << " failing";
        });
}

// A compile that lost an allocation, through the hooks or the C library's
// own allocator, says so: its message names memory, never a syntax error,
// an unknown function or another refusal the schema does not earn.
TEST(SchAllocationFailure, CompileLosingMemorySaysSo) {
    const std::string schemas[] = {
        kSchema,
        schema("<sch:ns prefix='q' uri='urn:q'/><sch:key name='k' match='item' use='@id'/>" +
               rule("q:item[@n &gt; 1]", assert_that("string-length(normalize-space(@id)) &gt; 0 and q:c", "id") +
                                              report_if("sum(q:c/@v) div count(q:c) &lt; 2", "mean")) +
               rule("doc", assert_that("count(item[not(@id)]) = 0 or key('k', 'x')", "ids"))),
    };
    for (const std::string& text : schemas) {
        SCOPED_TRACE(text);
        auto run = [&] {
            single_failure::outcome o;
            int status = 0;
            quorvel_schematron* s = quorvel_schematron_parse(text.data(), text.size(), &status);
            if (s) {
                o.answer = "compiled";
                quorvel_schematron_free(s);
            } else {
                const char* message = quorvel_last_error();
                o.no_memory = single_failure::names_memory(message);
                o.answer = "refused " + std::to_string(status) + ": " + (message ? message : "");
            }
            return o;
        };
        if (!single_failure::sweep_each_allocator(run)) return;
    }
}

TEST(SchAllocationFailure, ValidateGivesNoReportOrTheWholeReport) {
    schema_ptr s = compile(kSchema);
    ASSERT_NE(s, nullptr);
    for (const std::string& xml : {kInvalid, kValid}) {
        SCOPED_TRACE(xml);
        document_ptr instance = parse(xml);
        const std::string before = serialize(instance.get());
        document_ptr expected_report(quorvel_schematron_validate(s.get(), instance.get()));
        const std::string expected = serialize(expected_report.get());
        quorvel_document* got = nullptr;
        with_each_allocation_failing([&] { got = quorvel_schematron_validate(s.get(), instance.get()); },
                                     [&](long n) {
                                         document_ptr report(got);
                                         if (report) {
                                             EXPECT_EQ(serialize(report.get()), expected) << "allocation " << n;
                                         }
                                         EXPECT_EQ(serialize(instance.get()), before) << "allocation " << n;
                                     });
    }
}

TEST(SchAllocationFailure, ValidNeverAnswersYesForAnInvalidInstance) {
    struct valid_case {
        const char* what;
        std::string schema;
        std::string xml;
        int expected;
    };
    const valid_case cases[] = {
        {"invalid, many parts", kSchema, kInvalid, 0},
        {"valid, many parts", kSchema, kValid, 1},
        // One failing assert: its entry is the only evidence.
        {"a single failing assert", schema(rule("item", assert_that("@id", "t"))), "<doc><item/></doc>", 0},
    };
    for (const valid_case& c : cases) {
        SCOPED_TRACE(c.what);
        schema_ptr s = compile(c.schema);
        ASSERT_NE(s, nullptr);
        document_ptr instance = parse(c.xml);
        ASSERT_EQ(quorvel_schematron_valid(s.get(), instance.get()), c.expected);
        int got = -1;
        with_each_allocation_failing([&] { got = quorvel_schematron_valid(s.get(), instance.get()); },
                                     [&](long n) {
                                         // Failing is "no"; a "yes" must be the true answer.
                                         if (got == 1) EXPECT_EQ(c.expected, 1) << "allocation " << n;
                                         else EXPECT_EQ(got, 0) << "allocation " << n;
                                     });
    }
}

}  // namespace
