// A query whose let expressions each stand in the last one's binding
// ("let $v0 := (0, let $v1 := (1, ...)) return 1") is refused past the
// nesting limit with the same message at any length, and reading it costs
// in proportion to its length: each scan steps over the brackets an
// earlier scan closed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/sanitizers.h"
#include "xpath/static_check.h"
#include "xquery/xquery.h"
#include "xquery_test_support.h"

namespace {

std::string nested_lets(size_t n, const char* tail) {
    std::string text;
    for (size_t i = 0; i < n; i++) text += "let $v" + std::to_string(i) + " := (" + std::to_string(i) + ", ";
    return text + "1" + std::string(n, ')') + tail;
}

// What refusing a query read (the scan and rewrite counters), and the
// message it was refused with.
struct refusal {
    uint64_t read;
    std::string message;
};

refusal refuse(const std::string& text) {
    uint64_t before = xq_scan_counter() + xq_rewrite_counter();
    quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
    refusal r{xq_scan_counter() + xq_rewrite_counter() - before, quorvel_last_error()};
    EXPECT_EQ(q, nullptr);
    quorvel_xquery_free(q);
    return r;
}

// The same refusal for a query and one twice as long, at most 2.5 times the
// reading; the second's refusal.
refusal refused_alike(const std::string& once, const std::string& twice) {
    refusal a = refuse(once), b = refuse(twice);
    EXPECT_EQ(a.message, b.message);
    EXPECT_NE(a.message, "");
    EXPECT_LE(b.read, a.read * 5 / 2) << a.read << " then " << b.read;
    return b;
}

TEST(XqueryParseCost, NestedLetsAreReadInLinearWork) {
    refused_alike(nested_lets(2000, " return 1"), nested_lets(4000, " return 1"));
}

// Unbracketed chains, each binding holding the next construct whose words
// join its parts ("let $v0 := let $v1 := ... return $v1 return $v0"): each
// scan steps over a construct an earlier scan found the end of, so twice
// the chain is about twice the reading, whether it is refused as nested too
// deeply or parses. A sanitizer's run reads chains a quarter as long, still
// many times the nesting limit.
TEST(XqueryParseCost, UnbracketedChainsAreReadInLinearWork) {
    const int levels = sanitizers::any() ? 2500 : 10000;
    const struct {
        const char* head;  // %d: the level
        const char* middle;
        const char* tail;
    } shapes[] = {
        {"let $v%d := ", "1", " return $v%d"},
        {"for $v%d in ", "1", " return $v%d"},
        {"let $v%d := if (1) then ", "1", " else 2 return $v%d"},
        {"let $v%d := typeswitch (1) case xs:integer return ", "1", " default return 2 order by 1 return $v%d"},
        {"let $v%d := some $a in 1, $b in ", "1", " satisfies 1 where 1 return $v%d"},
        {"let $v%d := switch (1) case 2 return 3 case 1 return ", "1", " default return 4 let $w := 1 return $v%d"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.head);
        auto text = [&](int n) {
            std::string t;
            auto level = [](const char* form, int i) {
                std::string f = form;
                size_t at = f.find("%d");
                return at == std::string::npos ? f : f.replace(at, 2, std::to_string(i));
            };
            for (int i = 0; i < n; i++) t += level(shape.head, i);
            t += shape.middle;
            for (int i = n; i-- > 0;) t += level(shape.tail, i);
            return t;
        };
        uint64_t read[2];
        for (int k = 0; k < 2; k++) {
            std::string t = text(levels << k);
            uint64_t before = xq_scan_counter() + xq_rewrite_counter();
            quorvel_xquery_free(quorvel_xquery_parse(t.data(), t.size()));
            read[k] = xq_scan_counter() + xq_rewrite_counter() - before;
        }
        EXPECT_LE(read[1], read[0] * 9 / 4) << read[0] << " then " << read[1];
    }
}

// Brackets that never close ("for $x in 1 (for $x in 1 (...") are read
// once too: a scan that finds one open at the end marks it so, and later
// scans from inside it step over it. The query is refused alike at every
// length, whether the error lies at the start or at the end.
TEST(XqueryParseCost, UnclosedBracketsAreReadInLinearWork) {
    const struct {
        const char* head;
        const char* repeated;
        const char* tail;
    } shapes[] = {
        {"f0or $x in 1 ", "for $x in 1 (", "return 1"},
        {"", "for $x in 1 (", "return 1"},
        {"", "let $v := [1, ", "return $v"},
        {"for $a in 1 return ", "for $x in (1, {", " return 1"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::string(shape.head) + shape.repeated);
        auto text = [&](int n) {
            std::string t = shape.head;
            for (int i = 0; i < n; i++) t += shape.repeated;
            return t + shape.tail;
        };
        refused_alike(text(1500), text(3000));
    }
}

// FLWOR expressions nested a few levels deep, each failing only at the
// end, in a long query: the tries to parse them read the query again at
// every level. The reading stops in proportion to the query's length, with
// the message a query of too many tries gets.
TEST(XqueryParseCost, FailingNestedFlworsStopInProportionToTheQuery) {
    for (const char* filler : {"(: %s :)", "'%s'"}) {
        SCOPED_TRACE(filler);
        auto text = [&](size_t pad) {
            std::string t;
            for (int i = 0; i < 25; i++) t += "for $x in 1 (for $x in 1 ";
            std::string fill = filler;
            return t + fill.replace(fill.find("%s"), 2, std::string(pad, 'a')) + " where 1 return 1";
        };
        refusal r = refused_alike(text(20000), text(40000));
        EXPECT_EQ(r.message, "XQuery: the query nests FLWOR expressions too deeply or too often to be parsed");
        EXPECT_LE(r.read, uint64_t{200} * 41000);
    }
}

// Below the limit the same shapes still parse and run: brackets stepped
// over keep their FLWOR expressions, strings and constructors as they are.
TEST(XqueryParseCost, SteppedOverBracketsKeepTheirMeaning) {
    const char* queries[][2] = {
        {"count(let $a := (1, let $b := (2, 3) return $b) return $a)", "3"},
        {"let $a := (1, (for $x in (2, 3) let $y := $x order by $y descending return $y)) return string-join($a, ',')",
         "1,3,2"},
        {"let $a := ('(', let $b := (')', '[') return $b) return string-join($a, '')", "()["},
        {"let $a := (<x a='('>{ (1, let $b := 2 return $b) }</x>, 3) return string-join($a, '|')", "1 2|3"},
        {"let $a := [1, (for $i in 1 to 2 let $j := $i return $j)] return array:size($a)", "2"},
    };
    for (const auto& row : queries) {
        SCOPED_TRACE(row[0]);
        quorvel_xquery* q = quorvel_xquery_parse(row[0], std::strlen(row[0]));
        ASSERT_NE(q, nullptr) << quorvel_last_error();
        const char* xml = "<r/>";
        quorvel_document* doc = quorvel_parse_string(xml, 4, nullptr);
        quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
        ASSERT_NE(r, nullptr) << quorvel_last_error();
        char* s = quorvel_xpath_result_string(r);
        EXPECT_STREQ(s, row[1]);
        quorvel_free_string(s);
        quorvel_xpath_result_free(r);
        quorvel_document_free(doc);
        quorvel_xquery_free(q);
    }
}

// "declare variable $vK := $vK-1 + 1" n times: reading and binding the
// prolog costs in proportion to n (counted as the declarations each
// binding looked at, the names variable lookups compared and the query
// text read), so twice the chain is about twice the work.
std::string prolog_chain(size_t n) {
    std::string text = "declare variable $v0 := 0;\n";
    for (size_t k = 1; k < n; k++)
        text += "declare variable $v" + std::to_string(k) + " := $v" + std::to_string(k - 1) + " + 1;\n";
    return text + "$v" + std::to_string(n - 1);
}

uint64_t prolog_work() {
    return xq_prolog_steps() + xpath_variable_probe_counter() + xq_scan_counter() + xq_rewrite_counter() +
           xpath_static_check_steps();
}

uint64_t chain_work(size_t n) {
    uint64_t before = prolog_work();
    EXPECT_EQ(xquery_test::run(prolog_chain(n)), std::to_string(n - 1));
    return prolog_work() - before;
}

TEST(XqueryParseCost, ChainedPrologVariablesBindInLinearWork) {
    const size_t n = sanitizers::any() ? 1000 : 4000;
    uint64_t once = chain_work(n), twice = chain_work(2 * n);
    EXPECT_LE(twice, once * 5 / 2) << once << " then " << twice;
    // A fixed budget per declaration, whatever the length.
    EXPECT_LE(twice, 2 * n * 200) << twice;
}

// Other long prologs: typed variables, names with a prefix, variables
// that call a declared function, references that reach far back,
// functions in a chain, one name at several arities, functions that read
// the prolog's variables, annotations, namespace declarations and
// external variables with values given. Each shape at n and at 2n
// declarations: the work (see prolog_work) of the second is about twice
// the first's, and the answer is right.
struct prolog_shape {
    const char* name;
    // The query and its answer for n declarations; the values given for
    // its external variables.
    std::string (*query)(size_t n);
    std::string (*answer)(size_t n);
    bool external_values;
};

std::string numbered(const char* form, size_t k) {
    std::string text = form, number = std::to_string(k);
    for (size_t at; (at = text.find('#')) != std::string::npos;) text.replace(at, 1, number);
    return text;
}

std::string each(const char* form, size_t from, size_t to) {
    std::string text;
    for (size_t k = from; k < to; k++) text += numbered(form, k) + "\n";
    return text;
}

const prolog_shape kPrologShapes[] = {
    {"typed chain",
     [](size_t n) {
         std::string t = "declare variable $v0 as xs:integer := 0;\n";
         for (size_t k = 1; k < n; k++)
             t += "declare variable $v" + std::to_string(k) + " as xs:integer := $v" + std::to_string(k - 1) + " + 1;\n";
         return t + "$v" + std::to_string(n - 1);
     },
     [](size_t n) { return std::to_string(n - 1); }, false},
    {"prefixed names",
     [](size_t n) {
         std::string t = "declare namespace p = 'urn:p';\ndeclare variable $local:v0 := 0;\n";
         for (size_t k = 1; k < n; k++)
             t += "declare variable $" + std::string(k % 2 ? "p" : "local") + ":v" + std::to_string(k) +
                  " := $" + (k % 2 ? "local" : "p") + ":v" + std::to_string(k - 1) + " + 1;\n";
         return t + "$" + ((n - 1) % 2 ? "p" : "local") + ":v" + std::to_string(n - 1);
     },
     [](size_t n) { return std::to_string(n - 1); }, false},
    {"variables calling a function",
     [](size_t n) {
         std::string t = "declare function local:next($x) { $x + 1 };\ndeclare variable $v0 := 0;\n";
         for (size_t k = 1; k < n; k++)
             t += "declare variable $v" + std::to_string(k) + " := local:next($v" + std::to_string(k - 1) + ");\n";
         return t + "$v" + std::to_string(n - 1);
     },
     [](size_t n) { return std::to_string(n - 1); }, false},
    {"references far back",
     [](size_t n) {
         std::string t = "declare variable $v0 := 1;\n";
         for (size_t k = 1; k < n; k++)
             t += "declare variable $v" + std::to_string(k) + " := $v" + std::to_string(k / 2) + " * 0 + $v" +
                  std::to_string(k - 1) + " + 1 + $v" + std::to_string(k / 3) + " - $v" + std::to_string(k / 3) +
                  ";\n";
         return t + "$v" + std::to_string(n - 1);
     },
     [](size_t n) { return std::to_string(n); }, false},
    {"functions in a chain",
     [](size_t n) {
         std::string t = "declare function local:f0($x) { $x };\n";
         for (size_t k = 1; k < n; k++)
             t += "declare function local:f" + std::to_string(k) + "($x) { local:f" + std::to_string(k - 1) +
                  "($x) };\n";
         return t + "local:f200(7) + count(local:f" + std::to_string(n - 1) + "#1)";
     },
     [](size_t) { return std::string("8"); }, false},
    {"one name at several arities",
     [](size_t n) {
         std::string t;
         for (size_t k = 0; k < n; k++) {
             std::string params;
             for (size_t a = 0; a < k % 3; a++) params += std::string(a ? ", " : "") + "$a" + std::to_string(a);
             t += "declare function local:g" + std::to_string(k / 3) + "(" + params + ") { " + std::to_string(k % 3) +
                  " };\n";
         }
         std::string body;
         for (size_t k = 0; k + 2 < n; k += 3)
             body += std::string(body.empty() ? "" : ", ") + "local:g" + std::to_string(k / 3) + "(1, 2)";
         return t + "sum((" + body + "))";
     },
     [](size_t n) { return std::to_string(n / 3 * 2); }, false},
    {"functions reading variables",
     [](size_t n) {
         return each("declare variable $v# := #;\ndeclare function local:f#() { $v# };", 0, n) +
                "sum((local:f0(), local:f" + std::to_string(n - 1) + "()))";
     },
     [](size_t n) { return std::to_string(n - 1); }, false},
    {"annotations",
     [](size_t n) {
         return "declare namespace a = 'urn:a';\n" + each("declare %a:note('#') variable $v# := #;", 0, n) + "$v" +
                std::to_string(n - 1);
     },
     [](size_t n) { return std::to_string(n - 1); }, false},
    {"namespace declarations",
     [](size_t n) {
         return each("declare namespace p# = 'urn:p#';", 0, n) + "declare variable $p0:v := 2;\n" +
                "declare function p1:f($x) { $x * $Q{urn:p0}v };\nQ{urn:p1}f(" + std::to_string(n) + ")";
     },
     [](size_t n) { return std::to_string(2 * n); }, false},
    {"external variables",
     [](size_t n) { return each("declare variable $v# external := 0;", 0, n) + "$v" + std::to_string(n - 1); },
     [](size_t n) { return std::to_string(n - 1); }, true},
};

uint64_t shape_work(const prolog_shape& shape, size_t n) {
    std::vector<std::string> texts;
    std::vector<const char*> names, values;
    if (shape.external_values) {
        for (size_t k = 0; k < n; k++) texts.push_back("v" + std::to_string(k));
        for (size_t k = 0; k < n; k++) texts.push_back(std::to_string(k));
        for (size_t k = 0; k < n; k++) {
            names.push_back(texts[k].c_str());
            values.push_back(texts[n + k].c_str());
        }
    }
    uint64_t before = prolog_work();
    EXPECT_EQ(xquery_test::run(shape.query(n), xquery_test::kDocument, names, values), shape.answer(n));
    return prolog_work() - before;
}

TEST(XqueryParseCost, LongPrologsOfEveryShapeCostInLinearWork) {
    const size_t n = sanitizers::any() ? 1200 : 3000;
    for (const prolog_shape& shape : kPrologShapes) {
        SCOPED_TRACE(shape.name);
        uint64_t once = shape_work(shape, n), twice = shape_work(shape, 2 * n);
        EXPECT_LE(twice, once * 5 / 2) << once << " then " << twice;
    }
}

// References to declarations after a variable are followed 64 deep; a
// longer chain is refused with a message that names the limit (not a bare
// undefined variable), and no such chain overflows the stack.
TEST(XqueryParseCost, ForwardPrologChainsStopAtTheirLimit) {
    auto forward = [](size_t n) {
        std::string text;
        for (size_t k = 0; k < n; k++)
            text += "declare variable $v" + std::to_string(k) + " := $v" + std::to_string(k + 1) + " + 1;\n";
        return text + "declare variable $v" + std::to_string(n) + " := 0;\n$v0";
    };
    EXPECT_EQ(xquery_test::run(forward(60)), "60");
    EXPECT_EQ(xquery_test::run(forward(5000)), "ERROR");
    std::string message = quorvel_last_error() ? quorvel_last_error() : "";
    EXPECT_NE(message.find("64"), std::string::npos) << message;
    EXPECT_NE(message.find("XPST0008"), std::string::npos) << message;
}

}  // namespace
