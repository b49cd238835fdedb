// Work a FLWOR does per tuple that does not depend on the tuple: a let
// clause's name keeps its binding record from one tuple to the next, and a
// call finds its function once per evaluation. Counted on the thread
// (binding records made, function lookups), over twice the records: the
// counts must not grow with them. Beside them, the answers of the forms
// whose names are shadowed, read before they are bound again, or bound by
// two clauses, which must keep binding afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/static_check.h"
#include "xpath/xpath.h"
#include "xquery_test_support.h"

namespace {

std::string records(size_t n) {
    std::string s = "<records>";
    for (size_t i = 0; i < n; i++)
        s += "<record id='" + std::to_string(i) + "' kind='k" + std::to_string(i % 3) + "' score='" +
             std::to_string(i * 7 % 10) + "'/>";
    return s + "</records>";
}

struct counted {
    std::string answer;
    uint64_t bindings = 0;
    uint64_t lookups = 0;
};

counted run(size_t n, const char* query) {
    std::string text = records(n);
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    quorvel_xquery* q = quorvel_xquery_parse(query, std::strlen(query));
    counted out;
    if (!doc || !q) {
        out.answer = "PARSE ERROR";
    } else {
        uint64_t bindings = xpath_variable_binding_counter(), lookups = xpath_call_lookups();
        out.answer = xquery_test::show(quorvel_xquery_eval(q, doc, nullptr));
        out.bindings = xpath_variable_binding_counter() - bindings;
        out.lookups = xpath_call_lookups() - lookups;
    }
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    return out;
}

struct work_case {
    const char* query;
    const char* answer;  // on 4 records
};

// Lets after a for clause over every record, with calls of a prefixed
// constructor and standard functions per tuple.
const work_case kPerTupleWork[] = {
    {"for $r in /records/record let $s := number($r/@score) return $s", "0 7 4 1"},
    {"for $r in /records/record let $s := xs:integer($r/@score) let $t := $s * 2 return $t", "0 14 8 2"},
    {"for $r in /records/record let $s := string($r/@kind) group by $s order by $s return $s || ':' || count($r)",
     "k0:2 k1:1 k2:1"},
    {"for $r in /records/record let $s := xs:integer($r/@score) where $s > 3 return $s", "7 4"},
};

TEST(BindingWork, LetRecordsAndLookupsDoNotGrowWithTheTuples) {
    for (const work_case& c : kPerTupleWork) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(run(4, c.query).answer, c.answer);
        counted small = run(200, c.query), large = run(400, c.query);
        EXPECT_LE(large.bindings, small.bindings + 2);
        EXPECT_LE(large.lookups, small.lookups);
        EXPECT_LT(large.lookups, 20u);
    }
}

// Names a parked binding could be seen by, were it left bound: each form
// must keep its own answer.
const work_case kShadowedNames[] = {
    // The later for clause reads the global $s before the let binds its own.
    {"declare variable $s := 10; for $a in (1, 2) for $b in ($s + $a) let $s := $b * 2 return $s", "22 24"},
    // The let reads the name it binds: the earlier let's value.
    {"for $a in (1, 2) let $s := $a let $s := $s + 100 return $s", "101 102"},
    // The let's own expression reads the global of its name.
    {"declare variable $t := 5; for $a in (1, 2, 3) let $t := $t + $a return $t", "6 7 8"},
    // A for clause after the let binds the same name.
    {"for $a in (1, 2) let $x := $a * 10 for $x in ($x, $x + 1) return $x", "10 11 20 21"},
    // The name is read by a nested FLWOR of an earlier clause, under another prefix.
    {"declare namespace p = 'urn:p'; declare variable $p:v := 1; "
     "for $a in (1, 2) for $b in (for $c in ($Q{urn:p}v, $a) order by $c return $c) "
     "let $p:v := $b + 10 return $p:v",
     "11 11 11 12"},
    // Unbound after the FLWOR: the global of that name is seen again.
    {"declare variable $s := 'global'; (for $a in (1, 2) let $s := $a return $s, $s)", "1 2 global"},
    // A nested FLWOR in the return binds the same name per tuple of its own.
    {"for $a in (1, 2) let $s := $a return (for $b in (10, 20) let $s := $s + $b return $s)", "11 21 12 22"},
};

TEST(BindingWork, ShadowedAndRereadNamesKeepTheirValues) {
    for (const work_case& c : kShadowedNames) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(run(1, c.query).answer, c.answer);
    }
}

// One call node run with other prefixes in scope: a declared function
// whose body calls through a prefix, called inside a constructor that
// binds that prefix to another namespace and outside it, finds the
// function its own prolog names every time.
TEST(BindingWork, CallsFindTheFunctionTheirPrologNamesUnderAnyConstructor) {
    const char* query =
        "declare namespace f = 'urn:f'; declare function f:one() { 1 }; declare function local:g() { f:one() }; "
        "for $i in (1, 2) return (local:g(), <a xmlns:f='urn:g'>{local:g()}</a>/string(), local:g())";
    EXPECT_EQ(run(1, query).answer, "1 1 1 1 1 1");
}

}  // namespace
