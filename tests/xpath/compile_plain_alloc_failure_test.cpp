// Compiling XPath expressions and XQuery queries while the C library's own
// allocator fails (each allocation of a compile in turn): a compile that
// lost memory answers NULL with a message naming memory, never a syntax
// error and never a handle; one that lost nothing answers as without
// failures (a handle, or the same syntax error).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/failing_malloc.h"
#include "xpath/xpath.h"

namespace {

struct compile_answer {
    bool compiled = false;
    std::string message;
};

compile_answer compile_xpath(const char* text) {
    xpath_cache_clear();  // each run parses afresh
    quorvel_set_last_error("");
    quorvel_xpath_compiled* c = quorvel_xpath_compile(text);
    compile_answer a{c != nullptr, c ? "" : quorvel_last_error()};
    quorvel_xpath_compiled_free(c);
    return a;
}

compile_answer compile_xquery(const char* text) {
    xpath_cache_clear();
    quorvel_set_last_error("");
    quorvel_xquery* q = quorvel_xquery_parse(text, std::strlen(text));
    compile_answer a{q != nullptr, q ? "" : quorvel_last_error()};
    quorvel_xquery_free(q);
    return a;
}

template <typename F>
void sweep(const char* text, F compile) {
    SCOPED_TRACE(text);
    const compile_answer plain = compile(text);
    for (long n = 1;; n++) {
        SCOPED_TRACE("failing allocation " + std::to_string(n));
        plain_malloc::fail_nth(n);
        const compile_answer a = compile(text);
        const bool refused = plain_malloc::failed();
        plain_malloc::fail_nth(0);
        if (!refused) {
            EXPECT_EQ(a.compiled, plain.compiled);
            EXPECT_EQ(a.message, plain.message);
            return;
        }
        EXPECT_FALSE(a.compiled) << "a handle though an allocation failed";
        EXPECT_NE(a.message.find("memory"), std::string::npos) << a.message;
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(XpathPlainAllocFailure, CompileTellsLostMemoryFromSyntax) {
    const char* const expressions[] = {
        "book/@id",
        ".//t:note | .//o:note",
        "./child::a[@n = 1]/b[last()]",
        "every $b in book satisfies $b/@pos castable as xs:int",
        "for $x at $i in (1 to 3) return $x * $i",
        "let $m := map { 'a': [1, 2], 'b': () } return $m?a?2 instance of xs:integer+",
        "string-join(for $s in tokenize('a b', ' ') return upper-case($s), '-') || 'z'",
        "if (count(*) ge 1) then 'x' else ()",
        "function($a as xs:string?) as xs:string { concat($a, 'y') }('x')",
        "treat as xs:int",  // a syntax error
        "a[",               // another
    };
    for (const char* e : expressions) sweep(e, compile_xpath);
}

TEST(XpathPlainAllocFailure, QueryParseTellsLostMemoryFromSyntax) {
    const char* const queries[] = {
        "declare variable $value external; string-length($value) lt 6",
        "declare namespace t = 'urn:t'; for $b in //t:book order by $b/@id descending return <r id='{$b/@id}'/>",
        "for $x in 1 to 5 let $y := $x * 2 where $y gt 4 group by $k := $x mod 2 return ($k, count($x))",
        "for tumbling window $w in (1, 2, 3) start at $s when true() return sum($w)",
        "for $x in return",  // a syntax error
    };
    for (const char* q : queries) sweep(q, compile_xquery);
}

}  // namespace
