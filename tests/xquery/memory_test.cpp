// What an evaluation makes (constructed nodes, parsed texts) belongs to its
// result: freeing the result gives it all back, the source document stays
// as it was however often a query runs, and two live results never share
// what they made. Under allocation failure a run either fails cleanly or
// answers exactly what it answers without the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/failing_alloc.h"
#include "support/failing_malloc.h"
#include "support/single_failure.h"
#include "xquery/xquery_test_support.h"

namespace {

enum class language { xquery, xpath };

struct made_case {
    const char* name;
    language lang;
    const char* text;
};

const made_case kMadeCases[] = {
    {"direct_constructors", language::xquery,
     "<out>{ for $i in //item return <x id='{$i/@id}'>{string($i)}<!--c--></x> }</out>"},
    {"computed_constructors", language::xquery,
     "element out { attribute n { 1 }, text { 'a' }, comment { 'c' }, processing-instruction p { 'd' } }"},
    {"document_constructor", language::xquery, "document { <a><b/>{//item[1]}</a> }/a/item"},
    {"constructed_attribute_of_element", language::xquery, "(<a b='{1 + 1}'/>)/@b"},
    {"parse_xml", language::xquery, "parse-xml('<a><b>1</b></a>')/a/b"},
    {"group_and_order", language::xquery,
     "for $i in //item let $k := xs:integer($i/@price) mod 2 group by $k order by $k "
     "return <g k='{$k}'>{count($i)}</g>"},
    {"xpath_element_constructor", language::xpath, "element e { //item[2] }"},
    {"xpath_parse_xml_fragment", language::xpath, "parse-xml-fragment('<a/>t<b>u</b>')/node()"},
    {"xpath_json_to_xml", language::xpath, "json-to-xml('{\"a\": [1, true]}')//*"},
    {"xpath_nodes_in_a_map", language::xpath, "map { 'k': parse-xml('<m/>') }"},
};

// Listings and failures show a case by its name, not its bytes.
void PrintTo(const made_case& c, std::ostream* os) { *os << c.name; }

std::string case_name(const testing::TestParamInfo<made_case>& info) { return info.param.name; }

// One evaluation's result; NULL with the failure as usual.
quorvel_xpath_result* evaluate(const made_case& c, quorvel_document* doc) {
    if (c.lang == language::xpath) return quorvel_xpath_eval(doc, nullptr, c.text);
    std::string text = c.text;
    quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
    if (!q) return nullptr;
    quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
    quorvel_xquery_free(q);
    return r;
}

// Every item read back (elements serialized), the result freed.
std::string read_and_free(quorvel_xpath_result* r) { return xquery_test::show(r); }

std::string serialized(quorvel_document* doc) {
    char* s = quorvel_element_serialize(quorvel_document_root(doc), nullptr);
    std::string out = s ? s : "(null)";
    quorvel_free_string(s);
    return out;
}

class MadeNodes : public testing::TestWithParam<made_case> {};

// Blocks from the allocation hook still held after each run: the first
// run may leave lasting state on the document (an index), later runs add
// nothing. Once the document goes too, nothing is held.
TEST_P(MadeNodes, RepeatedRunsHoldNoMoreMemory) {
    const made_case& c = GetParam();
    quorvel_document* doc = xquery_test::parse_document();
    ASSERT_NE(doc, nullptr);
    const std::string before = serialized(doc);
    hooks::countdown = -1;
    hooks::live = 0;
    quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
    std::string first = read_and_free(evaluate(c, doc));
    int held_after_first = hooks::live;
    for (int run = 0; run < 200; run++) {
        std::string again = read_and_free(evaluate(c, doc));
        if (again != first || hooks::live != held_after_first) {
            quorvel_set_memory_management_functions(nullptr, nullptr);
            EXPECT_EQ(again, first) << "run " << run;
            EXPECT_EQ(hooks::live, held_after_first) << "run " << run;
            break;
        }
    }
    quorvel_set_memory_management_functions(nullptr, nullptr);
    EXPECT_NE(first, "ERROR");
    EXPECT_EQ(serialized(doc), before);
    quorvel_document_free(doc);
    EXPECT_EQ(hooks::live, 0);
}

// Two results of one query live side by side: freeing the first leaves the
// second whole, and neither touches the document's own tree.
TEST_P(MadeNodes, TwoLiveResultsStandApart) {
    const made_case& c = GetParam();
    quorvel_document* doc = xquery_test::parse_document();
    ASSERT_NE(doc, nullptr);
    const std::string before = serialized(doc);
    quorvel_xpath_result* a = evaluate(c, doc);
    quorvel_xpath_result* b = evaluate(c, doc);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    size_t count = quorvel_xpath_result_count(a);
    EXPECT_EQ(quorvel_xpath_result_count(b), count);
    for (size_t i = 0; i < count && quorvel_xpath_result_type(a) == 0; i++) {
        if (quorvel_node* n = quorvel_xpath_result_get_node(a, i)) {
            EXPECT_NE(n, quorvel_xpath_result_get_node(b, i));
        }
    }
    std::string first = read_and_free(a);
    EXPECT_EQ(read_and_free(b), first);
    EXPECT_EQ(serialized(doc), before);
    quorvel_document_free(doc);
}

INSTANTIATE_TEST_SUITE_P(Evaluations, MadeNodes, testing::ValuesIn(kMadeCases), case_name);

// The result may outlive the document it was evaluated over: what it made
// is its own.
TEST(MadeNodesLifetime, ResultOutlivesItsDocument) {
    quorvel_document* doc = xquery_test::parse_document();
    ASSERT_NE(doc, nullptr);
    std::string text = "<x>{ //item[1]/text() }</x>";
    quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
    ASSERT_NE(q, nullptr);
    quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    EXPECT_EQ(read_and_free(r), "<x>apple</x>");
}

// One expression over several context nodes: the gathered result keeps
// what each evaluation made, and gives it all back when freed.
TEST(MadeNodesLifetime, GatheredResultKeepsWhatEachEvaluationMade) {
    quorvel_document* doc = xquery_test::parse_document();
    ASSERT_NE(doc, nullptr);
    quorvel_xpath_result* items = quorvel_xpath_eval(doc, nullptr, "//item");
    ASSERT_EQ(quorvel_xpath_result_count(items), 3u);
    const quorvel_node* nodes[3];
    for (size_t i = 0; i < 3; i++) nodes[i] = quorvel_xpath_result_get_node(items, i);
    hooks::countdown = -1;
    hooks::live = 0;
    quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
    quorvel_xpath_result* made = quorvel_xpath_eval_nodeset(doc, nodes, 3, "element e { string(.) }");
    quorvel_set_memory_management_functions(nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    // Each evaluation made a tree of its own: the order between separate
    // trees is the library's own (stable within the result, not promised
    // to follow the context nodes), so the parts are compared as a set.
    std::string text = read_and_free(made);
    std::vector<std::string> parts;
    for (size_t from = 0; from <= text.size();) {
        size_t blank = text.find(' ', from);
        if (blank == std::string::npos) blank = text.size();
        parts.push_back(text.substr(from, blank - from));
        from = blank + 1;
    }
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<std::string>{"<e>apple</e>", "<e>fig</e>", "<e>pear</e>"}));
    EXPECT_EQ(hooks::live, 0);
    quorvel_xpath_result_free(items);
    quorvel_document_free(doc);
}

// ---- Allocation failure ------------------------------------------------------------------------

struct failure_case {
    const char* name;
    const char* query;
};

const failure_case kFailureCases[] = {
    {"constructors", "<out n='{count(//item)}'>{ for $i in //item return <x>{$i/@id, string($i)}</x> }</out>"},
    {"group_by_order_by",
     "for $i in //item let $k := xs:integer($i/@price) mod 2 group by $k order by $k descending "
     "return <g k='{$k}'>{ for $j in $i order by string($j) return string($j) }</g>"},
    {"declared_functions",
     "declare function local:wrap($n as xs:string) { element w { attribute len { string-length($n) }, $n } };\n"
     "declare variable $v := parse-xml('<p><q>1</q></p>');\n"
     "(for $i in //item return local:wrap(string($i)), $v//q, document { <d/> })"},
    {"try_catch", "try { <a>{//item[1]}</a> } catch * { 'caught' }"},
    {"wrapper_and_atomic", "string-join(for $i in //item order by xs:integer($i/@price) return string($i), ',')"},
};

// Listings and failures show a case by its name, not its bytes.
void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

std::string failure_name(const testing::TestParamInfo<failure_case>& info) { return info.param.name; }

// Items read back as xquery_test::show does, but "READ FAILED" when an
// item cannot be written out (the writer's own memory ran out).
std::string read_back(quorvel_xpath_result* r) {
    if (!r) return "ERROR";
    std::string out;
    size_t n = quorvel_xpath_result_type(r) == 0 ? quorvel_xpath_result_count(r) : 0;
    for (size_t i = 0; i < n && out != "READ FAILED"; i++) {
        if (i) out += ' ';
        if (quorvel_element* e = quorvel_xpath_result_get(r, i)) {
            char* s = quorvel_element_serialize(e, nullptr);
            out = s ? out + s : "READ FAILED";
            quorvel_free_string(s);
        } else {
            const char* v = quorvel_xpath_result_node_value(r, i);
            out += v ? v : "(none)";
        }
    }
    if (quorvel_xpath_result_type(r) != 0) {
        char* s = quorvel_xpath_result_string(r);
        out = s ? s : "READ FAILED";
        quorvel_free_string(s);
    }
    quorvel_xpath_result_free(r);
    return out;
}

// Parse, evaluate, read back and free.
std::string full_run(const std::string& query, quorvel_document* doc) {
    quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
    if (!q) return "PARSE ERROR";
    std::string out = read_back(quorvel_xquery_eval(q, doc, nullptr));
    quorvel_xquery_free(q);
    return out;
}

class XqueryAllocationFailure : public testing::TestWithParam<failure_case> {};

// The first, second, ... hooked allocation of a run fails, until a run gets
// all it asks for: each run fails or gives the answer of an unhooked run,
// and leaves no block behind once its document is freed.
TEST_P(XqueryAllocationFailure, EachAllocationFailsCleanly) {
    const std::string query = GetParam().query;
    quorvel_document* plain = xquery_test::parse_document();
    ASSERT_NE(plain, nullptr);
    const std::string expected = full_run(query, plain);
    quorvel_document_free(plain);
    ASSERT_NE(expected, "ERROR");
    ASSERT_NE(expected, "PARSE ERROR");
    ASSERT_NE(expected, "READ FAILED");
    bool completed = false;
    for (int k = 0; !completed && k < 20000; k++) {
        quorvel_document* doc = xquery_test::parse_document();
        ASSERT_NE(doc, nullptr);
        hooks::countdown = k;
        hooks::live = 0;
        hooks::failed = false;
        quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
        std::string answer = full_run(query, doc);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        quorvel_document_free(doc);
        if (!hooks::failed) {
            EXPECT_EQ(answer, expected) << "allocation " << k;
            completed = true;
        } else if (answer != "ERROR" && answer != "PARSE ERROR" && answer != "READ FAILED") {
            EXPECT_EQ(answer, expected) << "allocation " << k << " failed, yet the run answered";
        }
        EXPECT_EQ(hooks::live, 0) << "allocation " << k;
        if (HasFailure()) break;
    }
    hooks::countdown = -1;
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(Queries, XqueryAllocationFailure, testing::ValuesIn(kFailureCases), failure_name);

// The working memory of parsing and evaluating comes from the C library's
// allocator through the library's counted allocation, copies of texts
// included, so that a run that lost one answers that memory ran out
// whichever part lost it: no copy is made around it (strdup, whose loss
// nothing would count), and each allocation failing in turn, a run answers
// that memory ran out or answers as without the failure.
TEST(XqueryPlainAllocationFailure, EachAllocationAndCopyFailsCleanly) {
    const char* const queries[] = {
        // Join keys copied from string items and from untyped values.
        "for $a in ('1', '2', 'x'), $b in //item where $a = $b/@id return $b/@price/string()",
        "for $a in //item/@id/xs:untypedAtomic(.), $b in ('2', '3') where $a = $b return $b",
        // Order keys, an empty one among them.
        "for $s in ('b', '', 'a', string(//none)) order by $s return '[' || $s || ']'",
        // The prolog's namespaces, and an attribute named with one of them.
        "declare namespace p = 'urn:p'; element e { attribute p:a { 1 } } ! (@*/namespace-uri(), @*/string())",
        "declare namespace p = 'urn:p'; declare function p:f($x) { $x * 2 }; p:f(count(//item))",
        // Grouping and a predicate lookup over string keys.
        "for $i in //item group by $k := string($i/@price) order by $k return $k || '=' || count($i)",
        "let $ids := ('3', '1') return //item[@id = $ids]/string()",
    };
    for (const char* text : queries) {
        SCOPED_TRACE(text);
        const std::string query = text;
        quorvel_document* doc = xquery_test::parse_document();
        ASSERT_NE(doc, nullptr);
        auto run = [&]() {
            single_failure::outcome o;
            quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
            quorvel_xpath_result* r = q ? quorvel_xquery_eval(q, doc, nullptr) : nullptr;
            quorvel_xquery_free(q);
            if (!r) {
                const char* message = quorvel_last_error();
                o.no_memory = single_failure::names_memory(message);
                o.answer = std::string("ERROR ") + (message ? message : "");
                return o;
            }
            single_failure::paused reading;
            o.answer = read_back(r);
            return o;
        };
        EXPECT_EQ(run().answer.rfind("ERROR", 0), std::string::npos) << run().answer;
        plain_malloc::include_copies(true);
        plain_malloc::fail_nth(0);
        run();
        EXPECT_EQ(plain_malloc::copies(), 0) << "copies made around the counted allocation";
        const long injected = single_failure::sweep(single_failure::allocator::plain, run);
        plain_malloc::include_copies(false);
        EXPECT_GT(injected, 0);
        quorvel_document_free(doc);
        if (HasFailure()) break;
    }
}

}  // namespace
