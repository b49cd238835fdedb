// The bytecode machine against the tree-walker: the same answer for every
// expression, on the first and every later evaluation (the later ones read
// the element index), with variables of every kind and after tree changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xpath/xpath.h"
#include "vm_compare.h"
#include "xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;
using xpath_test::take;

using vm_compare::vm_switch;

// Items with identity: elements by name and address order, so that two
// answers listing different nodes of one name differ.
std::string show(const quorvel_xpath_result* r, quorvel_document* doc) {
    if (!r) {
        const char* message = quorvel_document_last_error(doc);
        return std::string("ERR:") + (message ? message : "");
    }
    if (quorvel_xpath_result_type(r) != 0) return xpath_test::show_sequence(r);  // booleans bare, others quoted
    std::string out = "[";
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        quorvel_node* n = quorvel_xpath_result_get_node(r, i);
        const char* name = quorvel_xpath_result_node_name(r, i);
        const char* value = quorvel_xpath_result_node_value(r, i);
        int type = quorvel_node_get_type(n);
        char id[32];
        std::snprintf(id, sizeof id, "%p", type == 6 || type == 7 ? nullptr : static_cast<void*>(n));
        out += std::to_string(type) + ":" + (name ? name : "") + "=" + (value ? value : "") + "@" + id + " ";
    }
    return out + "]";
}

std::string eval(quorvel_document* doc, const char* expr, quorvel_node* node = nullptr) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, node, expr);
    std::string s = show(r, doc);
    quorvel_xpath_result_free(r);
    return s;
}

// The tree-walker's answer against the machine's, without and with the
// prefixes of ns bound.
void expect_same(quorvel_document* doc, const char* expr, quorvel_node* node = nullptr) {
    EXPECT_EQ(vm_compare::compare(doc, node, expr), "");
}

void expect_same_with_prefixes(quorvel_document* doc, const char* expr, quorvel_xpath_ns_set* ns) {
    EXPECT_EQ(vm_compare::compare(doc, nullptr, expr, ns), "") << "with prefixes bound";
}

// Whether the machine runs a text (rather than declining it at compile time).
bool compiles(const char* text) {
    char message[256];
    quorvel_xpath_ast_node* tree = xpath_parse_text(text, std::strlen(text), message, sizeof message);
    if (!tree) return false;
    quorvel_xpath_program* p = xpath_vm_compile(tree);
    bool ok = p != nullptr;
    xpath_vm_program_free(p);
    ast_node_free(tree);
    return ok;
}

// Whether the machine itself answers a text over doc (rather than leaving
// it to the tree-walker at run time).
bool machine_runs(quorvel_document* doc, const std::string& text) {
    char message[256];
    quorvel_xpath_tree* tree = xpath_tree_new(xpath_parse_text(text.c_str(), text.size(), message, sizeof message));
    EXPECT_NE(tree, nullptr) << text;
    if (!tree) return false;
    quorvel_xpath_context c;
    EXPECT_TRUE(xpath_context_init(&c, doc, quorvel_document_node(doc)));
    quorvel_xpath_result* r = xpath_vm_run(tree, &c);
    bool runs = r != nullptr;
    quorvel_xpath_result_free(r);
    xpath_context_cleanup(&c);
    xpath_tree_release(tree);
    return runs;
}

// Every expression over every document, the machine against the
// tree-walker: from the document node, the root and (with first) the root's
// first child, and (with prefixes) with the prefix p bound to "u".
template <size_t Docs, size_t Exprs>
void expect_same_over(const char* const (&docs)[Docs], const char* const (&exprs)[Exprs], bool first, bool prefixes) {
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    quorvel_xpath_ns_set_add(ns, "p", "u");
    for (const char* xml : docs) {
        doc_ptr d(xml);
        ASSERT_NE(d.doc, nullptr) << xml;
        quorvel_node* root = reinterpret_cast<quorvel_node*>(quorvel_document_root(d.doc));
        quorvel_node* child = first ? quorvel_node_first_child(root) : nullptr;
        for (const char* e : exprs) {
            expect_same(d.doc, e);
            expect_same(d.doc, e, root);
            if (child) expect_same(d.doc, e, child);
            // q stays unbound: its prefix is compared as written.
            if (prefixes) expect_same_with_prefixes(d.doc, e, ns);
        }
    }
    quorvel_xpath_ns_set_free(ns);
}

size_t xpath_test_path_count(const char* text) {
    char message[256];
    quorvel_xpath_ast_node* tree = xpath_parse_text(text, std::strlen(text), message, sizeof message);
    if (!tree) return 0;
    size_t n = xpath_vm_path_count(tree);
    ast_node_free(tree);
    return n;
}

TEST(XpathVm, CompilesPathsAndDeclinesTheRest) {
    for (const char* yes : {"//record[@id='7']", "/r/a[2]/b", "//a", "//*", "a/b//c", ".", "..", "//x[3]/y",
                            "//x[@id=$v]", "/descendant-or-self::*/x", "//a[b]", "/", "//text()", "//x[@a][@b=2]",
                            "//@id", "//a/@*", "a/attribute::node()", "//p:a/@q:b", "//a | //b | c/@d",
                            "sum(//a/@n)", "sum(//v)", "//a[contains(@id, 'x')]", "//a[contains(b, 'x')]/c",
                            "//x[@a][@a][1][@a][1][last()]"})
        EXPECT_TRUE(compiles(yes)) << yes;
    for (const char* no : {"1 + 2", "(//a)[1]", "//a/following::b", "$v/a", "//processing-instruction()",
                           "7 idiv 0.5", "//@id/..", "//@id[1]", "//@p:*", "sum(//a, 0)", "sum(1)", "//a | 1"})
        EXPECT_FALSE(compiles(no)) << no;
}

// The machine itself answers the paths it compiles, and declines a
// synthetic context node.
TEST(XpathVm, MachineAnswersItsPaths) {
    doc_ptr d("<r><a id=\"1\"/><a id=\"2\"><a id=\"1\"/></a></r>");
    struct run_case {
        const char* text;
        size_t count;
    } cases[] = {{"//a[@id='1']", 2}, {"/r/a[2]/a", 1}, {"//a[1]", 2}, {"//a[@id=$v]", 1}, {"r/a", 2}};
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    quorvel_xpath_variable_set_string(vars, "v", "2");
    for (const run_case& rc : cases) {
        char message[256];
        quorvel_xpath_tree* tree =
            xpath_tree_new(xpath_parse_text(rc.text, std::strlen(rc.text), message, sizeof message));
        ASSERT_NE(tree, nullptr) << rc.text;
        for (int round = 0; round < vm_compare::kIndexRounds; round++) {
            quorvel_xpath_context c;
            EXPECT_TRUE(xpath_context_init(&c, d.doc, quorvel_document_node(d.doc)));
            c.variables = vars;
            quorvel_xpath_result* r = xpath_vm_run(tree, &c);
            ASSERT_NE(r, nullptr) << rc.text;
            EXPECT_EQ(quorvel_xpath_result_count(r), rc.count) << rc.text;
            // An attribute node as the context: the tree-walker's part.
            quorvel_xpath_result* attrs = quorvel_xpath_eval(d.doc, nullptr, "//@id");
            c.node = quorvel_xpath_result_get_node(attrs, 0);
            EXPECT_EQ(xpath_vm_run(tree, &c), nullptr);
            quorvel_xpath_result_free(attrs);
            quorvel_xpath_result_free(r);
            xpath_context_cleanup(&c);
        }
        xpath_tree_release(tree);
    }
    quorvel_xpath_variable_set_free(vars);
}

constexpr const char* kDocs[] = {
    "<r><a id=\"1\">x</a><a id=\"2\">y<b/></a><c/></r>",
    "<!--top--><r><a/>hello<b/><!--c--><?p d?></r><?after x?>",
    "<r><s><a/><b/></s><s><a/><c/></s><d/></r>",
    // Nested inputs: inner matches once each.
    "<r><b><b><a id=\"1\"/><a/></b><a id=\"2\"/></b><b id=\"3\"/></r>",
    // Empty values, references in values, a name on two kinds of nodes.
    "<r><x a=\"\"/><x a=\"&amp;\"/><x a=\"&lt;v&gt;\" b=\"1\"/><x b=\" 1 \"/><x a=\"v\"><x a=\"\"/></x></r>",
    // Namespaces: unprefixed tests select elements in no namespace only.
    "<r xmlns:p=\"u\"><a/><p:a/><q xmlns=\"w\"><a id=\"1\"/></q><a id=\"1\"/></r>",
    // A root named like its descendants.
    "<x><x><x id=\"1\"/></x><y><x/></y></x>",
};

constexpr const char* kExprs[] = {
    "/", "//*", "//a", "//b", "//x", "/r", "/r/*", "//a[1]", "//a[2]", "//a[last()]", "//*[1]", "//b/a",
    "//b/descendant::*[@id]", "//b//a", "//b/descendant-or-self::*", "//a[@id]", "//a[@id='1']", "//a[@id=1]",
    "//a[@id='2']", "//*[@id='1']", "//a[@id='']", "//x[@a='']", "//x[@a='&']", "//x[@a='<v>']", "//x[@a]",
    "//x[@b=1]", "//x[@b='1']", "//x[@a='v']/x", "//x[@a][@b]", "//x/..", "//a/..", "/descendant-or-self::*/x",
    "/descendant-or-self::node()/x", "descendant-or-self::*", "//x[1]/x", "//x[2]", "//node()", "//text()",
    "//comment()", "/r/node()", "/r/text()", "//s/*[last()]", "//s[2]/*", "//*[position() = 2]", "//a[. = '']",
    "/r/a[2]/b", "/r/self::r", "//b/self::b", "//c/parent::*", "//a/parent::node()", "r", "r/a", "./r//a",
    "//a[@id = 1 or @id = 2]", "//a[7 idiv 0.5 = 14]", "//a[1 idiv 0 = 1]", "//a[nope()]", "//a[$undefined]",
    "//*[@id][1]", "//*[@id][2]", "//x[3]/x", "//y/x[1]", "/x//x[@id='1']", "//q/a", "/r/*/*",
    // Paths inside function arguments, operands and predicates.
    "count(//a)", "count(//b//a) + count(/r/*)", "//a[count(b) > 0]", "//*[a]/b", "//*[b or c]", "string(//a[2])",
    "sum(//x/@b)", "//a[. = //a[@id='2']]", "//b[a[@id]]", "boolean(//nothing)", "//a[not(../c)]",
    "count(//a[nope()])", "(//a)[1]", "//a[@id ! (1 to 1)]", "count(//b[@id ! 1]) + 1", "//a | //b", "for $i in //a return $i/..", "//x[@a][count(x[@a]) = 1]",
    // More predicates on one step than the machine keeps on its stack.
    "//x[@a][@a][1][@a][1][last()]", "//*[@id][1][1][1][1][1][1][1]",
};

TEST(XpathVm, SameAnswersAsTheTreeWalker) { expect_same_over(kDocs, kExprs, true, false); }

// Attribute steps, sums, unions, contains() filters and prefixed names: the
// documents hold what could make the machine differ (declarations beside
// attributes, prefixed attributes, values that are not plain integers,
// mixed content, repeated children, an element under two prefixes).
constexpr const char* kMoreDocs[] = {
    "<r xmlns:p=\"u\" xmlns:q=\"u\"><a id=\"1\" p:id=\"2\" xmlns=\"\" b=\"7\"/><p:a q:id=\"3\" id=\"-4\"/>"
    "<q:a p:b=\"x\"><a id=\"005\"/></q:a><a id=\"\"/></r>",
    "<r><v>12</v><v>-3</v><v> 4</v><v>1<!--c-->2</v><w><v>1.5</v></w><v>P1Y</v><v><![CDATA[9]]></v><v/></r>",
    "<r><s n=\"1\"><t>abc</t><t>xyz</t></s><s n=\"2\"><t>a<b>bc</b></t></s><s n=\"3\"/><s n=\"922337203685477580\">"
    "<t/>xy</s><s n=\"922337203685477580\"/></r>",
    "<r><a k=\"P1Y\"/><a k=\"P2M\"/></r>",
    "<!--c--><r b=\"1\" a=\"2\"><a b=\"3\" id=\"4\">t<!--d--></a></r><?p x?>",
    // Decimals whose double sum depends on the order of adding, beside
    // integers, a long integer and texts that only look like decimals.
    "<r><d>0.1</d><d>0.2</d><d>3</d><d>-0.25</d><d>12345678901234567890</d><d>0.3</d>"
    "<e>1.5</e><e>.5</e><e>2.</e><e>1.5e1</e><g>-1.25</g><g>-0.0</g><g>-</g>"
    "<a id=\"0.7\" n=\"1\"/><a id=\"0.1\" n=\"-2.5\"/><a id=\"4\" n=\"+1.5\"/></r>",
};

constexpr const char* kMoreExprs[] = {
    "//@id", "//a/@id", "//@*", "//a/@*", "//a/attribute::node()", "/r/a/@b", "//a/@p:id", "//*/@q:id", "//@xmlns",
    "//a/attribute::text()", "@id", "//s/@n", "//a/@k", "count(//@*)", "string(//a/@id)", "//a[@id]/@id",
    "sum(//a/@id)", "sum(//@id)", "sum(//a/@b)", "sum(//v)", "sum(/r/v)", "sum(//w/v)", "sum(//s/@n)",
    "sum(//nothing/@n)", "sum(//a/@k)", "sum(//t)", "sum(//a/@id) + 1", "//a[sum(@id) = 1]",
    "sum(//d)", "sum(//e)", "sum(//g)", "sum(//g[1])", "sum(//a/@n)", "sum(//d) instance of xs:double",
    "//a | //v", "//v | //a", "//a/@id | //a", "//a/@id | //@id | //s/@n", "//t | //s | //t", "//nothing | /r",
    "count(//a | //p:a)", "//comment() | //a | /", "//node() | //@*", "//@* | //a/@b | //@id", "/ | //a/@id", "//p:a | //q:a", "//p:a", "//q:a", "//p:a/@q:id", "//q:a/a", "/r/p:*", "//p:b",
    "//s[contains(t, 'b')]", "//s[contains(t, 'x')]", "//s[contains(t, '')]", "//s[contains(@n, '2')]",
    "//s[contains(nothing, '')]", "//s[contains(t, 'ab')][2]", "//*[contains(t, 'bc')]/@n", "//r[contains(v, '1')]",
    "/*[contains(s, 'abc')]", "//s[contains(@n, '')]", "//a[contains(@id, '0')]",
};

TEST(XpathVm, AttributeStepsSumsUnionsAndPrefixes) {
    expect_same_over(kMoreDocs, kMoreExprs, false, true);
}

// The machine itself runs these shapes (rather than leaving them to the
// tree-walker at run time), and declines a sum it cannot make exactly.
TEST(XpathVm, MachineRunsAttributeStepsSumsUnionsAndPrefixes) {
    doc_ptr d("<r xmlns:p=\"u\"><a n=\"2\"/><p:a n=\"3\"><t>abc</t></p:a><a n=\"x\"/></r>");
    struct run_case {
        const char* text;
        bool runs;
    } cases[] = {
        {"//a/@n", true},          {"//@*", true},          {"//a | //p:a", true},  {"//p:a", true},
        {"sum(//p:a/@n)", true},   {"sum(//@n)", false},    {"sum(//t)", false},    {"//*[contains(t, 'b')]", true},
        {"//*[contains(@n, 'x')]", true}, {"//p:a/@n | /r", true},
    };
    for (const run_case& rc : cases) EXPECT_EQ(machine_runs(d.doc, rc.text), rc.runs) << rc.text;
}

// [@name = number]: outside XPath 1.0 rules the value is cast to a
// number, and one that is no number fails the comparison. The machine
// leaves such a value to the tree-walker (which raises FORG0001); values
// in every numeric lexical form it answers itself, as the tree-walker does.
TEST(XpathVm, NumberPredicateLeavesAValueThatIsNoNumberToTheTreeWalker) {
    doc_ptr mixed("<r><a x='abc'/><a x='1'/><a x=' 1e3 '/><a x='INF'/><a x='NaN'/></r>");
    doc_ptr numeric("<r><a x='2'/><a x='1'/><a x=' 1e3 '/><a x='INF'/><a x='NaN'/><a/></r>");
    const char* exprs[] = {"//a[@x = 1]", "count(//a[@x = 1])", "/r/a[@x = 1000]", "//a[@x = 1][1]", "//a[1 = @x]"};
    for (const char* e : exprs) {
        expect_same(mixed.doc, e);
        expect_same(numeric.doc, e);
        EXPECT_FALSE(machine_runs(mixed.doc, e)) << e;
        EXPECT_TRUE(machine_runs(numeric.doc, e)) << e;
    }
    quorvel_xpath_result* r = quorvel_xpath_eval(numeric.doc, nullptr, "count(//a[@x = 1000])");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(quorvel_xpath_result_number(r), 1.0);
    quorvel_xpath_result_free(r);
    EXPECT_EQ(quorvel_xpath_eval(mixed.doc, nullptr, "count(//a[@x = 1])"), nullptr);
}

// A sum of plain decimals is answered by the machine too (the path walked
// once, not again by the tree-walker); an exponent still goes to the
// function library.
TEST(XpathVm, MachineSumsPlainDecimals) {
    doc_ptr d("<r><v>0.1</v><v>2</v><v>-0.25</v><w n=\"1.5\"/><w n=\"7\"/><x>1e2</x><x>1.5</x></r>");
    struct run_case {
        const char* text;
        bool runs;
    } cases[] = {{"sum(//v)", true}, {"sum(//w/@n)", true}, {"sum(//x)", false}};
    for (const run_case& rc : cases) {
        char message[256];
        quorvel_xpath_tree* tree =
            xpath_tree_new(xpath_parse_text(rc.text, std::strlen(rc.text), message, sizeof message));
        ASSERT_NE(tree, nullptr) << rc.text;
        quorvel_xpath_context c;
        EXPECT_TRUE(xpath_context_init(&c, d.doc, quorvel_document_node(d.doc)));
        quorvel_xpath_result* r = xpath_vm_run(tree, &c);
        EXPECT_EQ(r != nullptr, rc.runs) << rc.text;
        quorvel_xpath_result_free(r);
        xpath_context_cleanup(&c);
        xpath_tree_release(tree);
        expect_same(d.doc, rc.text);
    }
}

// The machine's own answers where it takes over a whole expression.
TEST(XpathVm, AttributeStepsSumsUnionsKnownAnswers) {
    doc_ptr d("<r><a n=\"2\" m=\"x\"/><b n=\"-5\"/><a n=\"40\"><a/></a></r>");
    struct known {
        const char* text;
        const char* answer;
    } cases[] = {
        {"sum(//@n)", "'37'"},
        {"sum(//a/@n)", "'42'"},
        {"count(//a/@* | //b/@n)", "'4'"},
        {"string(//a/@m)", "'x'"},
        {"count(//a | //b | //a)", "'4'"},
    };
    for (const known& k : cases) {
        for (int round = 0; round < vm_compare::kIndexRounds; round++) EXPECT_EQ(eval(d.doc, k.text), k.answer) << k.text << " " << round;
        expect_same(d.doc, k.text);
    }
    // Attribute nodes in document order, each once, owned by the answer.
    EXPECT_EQ(eval(d.doc, "//a/@n | //b/@n | //@n"),
              "[6:n=2@(nil) 6:n=-5@(nil) 6:n=40@(nil) ]");
    // An application function named like a standard one is called, never
    // bypassed.
    doc_ptr own("<r><a n=\"1\"/><a n=\"2\"/></r>");
    auto mine = [](const char**, int, void*) -> char* { return strdup("mine"); };
    ASSERT_EQ(quorvel_xpath_register_function(own.doc, "sum", mine, nullptr), 0);
    ASSERT_EQ(quorvel_xpath_register_function(own.doc, "contains", mine, nullptr), 0);
    EXPECT_EQ(eval(own.doc, "sum(//a/@n)"), "'mine'");
    EXPECT_EQ(eval(own.doc, "count(//a[contains(@n, 'zzz')])"), "'2'");
}

TEST(XpathVm, PathsInsideOtherExpressions) {
    for (const char* text : {"count(//a)", "//a[b]/c", "sum(//v)", "1 + count(a/b[c])", "//a[count(b[@x]) = 2]"})
        EXPECT_GT(xpath_test_path_count(text), 0u) << text;
    for (const char* text : {"1 + 2", "$v/a", "count($v)"}) EXPECT_EQ(xpath_test_path_count(text), 0u) << text;
    // A failing predicate inside nested paths fails the evaluation with its
    // own message, with the machine on and off alike.
    doc_ptr d("<r><a><b/></a><a/></r>");
    for (const char* text : {"count(//a[count(b[nope()]) = 0])", "//a[b[1 idiv 0]]", "count(//a[b])"})
        expect_same(d.doc, text);
}

TEST(XpathVm, KnownAnswers) {
    doc_ptr nested("<r><b><b><a id=\"1\"/></b></b></r>");
    for (int round = 0; round < vm_compare::kIndexRounds; round++) {
        quorvel_xpath_result* n = quorvel_xpath_eval(nested.doc, nullptr, "//b/descendant::*[@id]");
        EXPECT_EQ(quorvel_xpath_result_count(n), 1u) << round;
        quorvel_xpath_result_free(n);
    }
    doc_ptr x("<x><x/></x>");
    quorvel_xpath_result* r = quorvel_xpath_eval(x.doc, nullptr, "/descendant-or-self::*/x");
    EXPECT_EQ(quorvel_xpath_result_count(r), 1u);
    quorvel_xpath_result_free(r);
    r = quorvel_xpath_eval(x.doc, nullptr, "7 idiv 0.5");
    EXPECT_EQ(take(quorvel_xpath_result_string(r)), "14");
    quorvel_xpath_result_free(r);
    // Repeated searches of one value: the walk, then the index, agree.
    doc_ptr empty("<r><a k=\"\"/><a/><a k=\"&amp;\"/></r>");
    for (int round = 0; round < vm_compare::kIndexRounds; round++) {
        quorvel_xpath_result* e = quorvel_xpath_eval(empty.doc, nullptr, "//a[@k='']");
        EXPECT_EQ(quorvel_xpath_result_count(e), 1u) << round;
        quorvel_xpath_result_free(e);
        e = quorvel_xpath_eval(empty.doc, nullptr, "//a[@k='&']");
        EXPECT_EQ(quorvel_xpath_result_count(e), 1u) << round;
        quorvel_xpath_result_free(e);
    }
}

// Child steps from sets whose nodes nest, and child steps whose predicates
// count below "//", give their nodes in document order, each once, without
// ranking the document; sorts that still rank it follow tree changes.
TEST(XpathVm, NestedStepsKeepDocumentOrder) {
    doc_ptr d("<r><a><b><c>1</c><a><b><c>2</c><c>3</c></b><b><c>4</c></b></a><c>5</c></b></a>"
              "<a><b>6<c>7</c></b></a></r>");
    struct order_case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"string-join(//a/b/c, ' ')", "1 2 3 4 5 7"},
        {"string-join(//b/c[1], ' ')", "1 2 4 7"},
        {"string-join(//b/c[last()], ' ')", "3 4 5 7"},
        {"string-join(//a/b[c[2]]/c, ' ')", "1 2 3 5"},
        {"string-join(//a/*/c[position() > 1], ' ')", "3 5"},
        {"string-join(//*[contains(text()[1], '6')]/c, ' ')", "7"},
        {"string-join(//c[contains(., '4')] | //c[contains(text()[1], '2')], ' ')", "2 4"},
        {"count(//a/b/c)", "6"},
        {"string-join(reverse(//a)/b/c, ' ')", "1 2 3 4 5 7"},
        {"string-join((//b)[4]/c | (//b)[1]/c, ' ')", "1 5 7"},
    };
    vm_switch restore;
    for (int machine = 0; machine < 2; machine++) {
        xpath_vm_set_enabled(machine);
        for (int round = 0; round < vm_compare::kIndexRounds; round++)
            for (const order_case& oc : cases) {
                quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, oc.text);
                ASSERT_NE(r, nullptr) << oc.text;
                EXPECT_EQ(take(quorvel_xpath_result_string(r)), oc.expected) << oc.text << " machine " << machine;
                quorvel_xpath_result_free(r);
            }
    }
    // Moving the first c behind the last: the document's kept ranks are
    // not used for the changed tree.
    quorvel_xpath_result* first = quorvel_xpath_eval(d.doc, nullptr, "(//c)[1]");
    quorvel_xpath_result* last = quorvel_xpath_eval(d.doc, nullptr, "(//b)[last()]");
    ASSERT_EQ(quorvel_element_append_child(quorvel_xpath_result_get(last, 0),
                                           quorvel_xpath_result_get_node(first, 0)),
              QUORVEL_OK);
    quorvel_xpath_result_free(first);
    quorvel_xpath_result_free(last);
    for (int machine = 0; machine < 2; machine++) {
        xpath_vm_set_enabled(machine);
        for (const order_case& oc : {order_case{"string-join(//c[. = '7'] | //c[. = '1'], ' ')", "7 1"},
                                     order_case{"string-join(//a/b/c, ' ')", "2 3 4 5 7 1"},
                                     order_case{"string-join(//b/c[1], ' ')", "2 4 5 7"}}) {
            quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, oc.text);
            EXPECT_EQ(take(quorvel_xpath_result_string(r)), oc.expected) << oc.text << " machine " << machine;
            quorvel_xpath_result_free(r);
        }
    }
}

// Child steps from nested sets in chains deeper than the walk's first
// buffers, where the next input often lies many levels above the last one
// (a sibling after a long chain closes): the same nodes in the same order
// as single descendant steps, whose order comes from one walk.
TEST(XpathVm, NestedStepsFromDeepChainsKeepDocumentOrder) {
    std::string xml = "<r>";
    int label = 0;
    for (int chain_depth : {3, 70, 120, 1, 65}) {
        std::string closing;
        for (int level = 0; level < chain_depth; level++) {
            xml += "<a><b><i>" + std::to_string(label++) + "</i>";
            if (level % 2) xml += "<i>" + std::to_string(label++) + "</i>";
            std::string tail = "<c/></b>";
            if (level % 3 == 0) tail += "<b><i>" + std::to_string(label++) + "</i></b>";
            closing = tail + "</a>" + closing;
        }
        xml += closing;
    }
    xml += "</r>";
    doc_ptr d(xml.c_str());
    ASSERT_NE(d.doc, nullptr);
    const char* const pairs[][2] = {
        {"//b/i[1]", "//i[parent::b][not(preceding-sibling::i)]"},
        {"//b/i", "//i[parent::b]"},
        {"//a/b/i[last()]", "//i[parent::b[parent::a]][not(following-sibling::i)]"},
        {"//b/i[2]", "//i[preceding-sibling::*[1][self::i]]"},
    };
    vm_switch restore;
    for (int machine = 0; machine < 2; machine++) {
        xpath_vm_set_enabled(machine);
        for (int round = 0; round < 2; round++)
            for (const auto& pair : pairs) {
                std::string answers[2];
                for (int k = 0; k < 2; k++) {
                    std::string text = std::string("string-join(") + pair[k] + ", ' ')";
                    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, text.c_str());
                    ASSERT_NE(r, nullptr) << text;
                    answers[k] = take(quorvel_xpath_result_string(r));
                    quorvel_xpath_result_free(r);
                }
                EXPECT_FALSE(answers[1].empty()) << pair[1];
                EXPECT_EQ(answers[0], answers[1]) << pair[0] << " machine " << machine;
            }
    }
}

// The lookup by a variable of every kind through one compiled handle.
TEST(XpathVm, CompiledSearchWithVariables) {
    doc_ptr d("<r><i id=\"1\"/><i id=\"2\"/><i id=\" 2\"/><i/><j><i id=\"3\"/></j></r>");
    quorvel_xpath_compiled* c = quorvel_xpath_compile("//i[@id=$v]");
    ASSERT_NE(c, nullptr);
    auto both = [&](quorvel_xpath_variable_set* vars, const char* what) {
        vm_switch restore;
        xpath_vm_set_enabled(0);
        quorvel_xpath_result* w = quorvel_xpath_compiled_eval_vars(c, d.doc, nullptr, vars);
        std::string walker = vm_compare::show(w, d.doc);
        quorvel_xpath_result_free(w);
        xpath_vm_set_enabled(1);
        for (int round = 0; round < vm_compare::kIndexRounds; round++) {
            quorvel_xpath_result* v = quorvel_xpath_compiled_eval_vars(c, d.doc, nullptr, vars);
            EXPECT_EQ(vm_compare::show(v, d.doc), walker) << what;
            quorvel_xpath_result_free(v);
        }
        return walker;
    };
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    EXPECT_NE(both(vars, "undefined").find("ERR:Undefined variable: v"), std::string::npos);
    for (const char* v : {"1", "2", "3", "", "4", " 2"}) {
        quorvel_xpath_variable_set_string(vars, "v", v);
        both(vars, v);
    }
    quorvel_xpath_variable_set_free(vars);
    vars = quorvel_xpath_variable_set_new();
    quorvel_xpath_variable_set_number(vars, "v", 2);
    std::string numbers = both(vars, "number");
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), '@'), 2) << numbers;
    quorvel_xpath_variable_set_free(vars);
    vars = quorvel_xpath_variable_set_new();
    quorvel_xpath_variable_set_boolean(vars, "v", 1);
    both(vars, "boolean");
    quorvel_xpath_variable_set_free(vars);
    quorvel_xpath_compiled_free(c);
}

// count(), exists(), empty() and "(path)[last()]" over paths, where the
// machine takes the last step's nodes as they come rather than as a set:
// the same answers, types and errors as the tree-walker's, where the walk
// yields a node twice ("//a/.."), out of document order (steps below "//"
// that count positions, parents), not at all (empty paths), or attributes.
constexpr const char* kAggregateDocs[] = {
    "<r><a id=\"1\"><b><c/><c/></b><b/></a><a id=\"2\"><a id=\"3\"><b><c>x</c></b></a></a><b><c/></b></r>",
    "<r><v>1</v><v>2.5</v><v>x</v><a id=\"4\" n=\"1e2\"/><a id=\"-1\"/><w/></r>",
    "<r/>",
    "<!--c--><r xmlns:p=\"u\" p:id=\"1\"><p:a id=\"2\">t<a>u</a></p:a><a/><?pi d?></r>",
    "<r><a><b>x</b><b>y</b></a><a><b>z</b></a><a k=\"\"/></r>",
};

constexpr const char* kAggregateExprs[] = {
    "count(//a)", "count(//a/..)", "count(//b/c/..)", "count(//a/b/c)", "count(//a//c)", "count(/r/a)",
    "count(//a/@id)", "count(//@*)", "count(//nothing)", "count(//nothing/@id)", "count(//a[2])",
    "count(//a[last()])", "count(//a[@id])", "count(//a[@id='2'])", "count(//a[b])", "count(//a/b[1])",
    "count(//b/c[1])", "count(a)", "count(.)", "count(..)", "count(*/..)", "count(//a/descendant::b)",
    "count(//a | //b)", "count(//node())", "count(//text())", "count(//comment())", "count(//a/parent::*)",
    "count(/descendant-or-self::node()/a)", "count(//*/b/..)", "count(//a[contains(b, 'y')])",
    "count(//a[@k=''])", "count(//p:a)", "count(//@p:id)", "count(//@xmlns)", "count(//@xmlns:p)", "count(//a/@*)",
    "count(/r/@*)", "count(@*)", "count(//a/attribute::node())", "count(//p:a/@id | //@id)", "count(//*/@Q{u}*)",
    "count(//a/@id) instance of xs:integer", "count(//a[@id]/@id) + count(//@id)",
    "exists(//a)", "exists(//nothing)", "empty(//a)", "empty(//nothing/@x)", "exists(//a[@id='2'])",
    "exists(//a[@id='9'])", "exists(//a/@id)", "empty(//a/..)", "exists(//a[b = 'y'])",
    "exists(//a[contains(b, 'x')])", "empty(//a[contains(b, 'q')])", "exists(//a[1]/b)", "exists(*)",
    "exists(//a[@k][@k=''])",
    "(//a)[last()]", "(//a/..)[last()]", "(//a/@id)[last()]", "(//nothing)[last()]", "(//a[1])[last()]",
    "(//b/c/..)[last()]", "string((//a)[last()]/@id)", "(/r/a/b)[last()]", "(//@*)[last()]", "(.)[last()]",
    "(..)[last()]", "(//text())[last()]", "(//comment())[last()]", "(//a/b[1])[last()]", "(//a | //b)[last()]",
    "(//a[@id])[last()]/@id", "count((//a)[last()])", "(//a)[last()] is (//a)[last()]",
    "(//a/parent::*)[last()]", "(//*/b/..)[last()]",
    "sum(//v)", "sum(//a/@id)", "sum(//nothing)", "sum(//a/@n)", "sum(//nothing/@n)", "sum(//c)",
    "count(//a) instance of xs:integer", "sum(//a/@id) instance of xs:double", "sum(//nothing) instance of xs:integer",
    "exists(//a) instance of xs:boolean", "count(//a) + 0.5", "-count(//a)", "count(//a) idiv 2",
    "count(//a[b[1 idiv 0]])", "exists(//a[b[1 idiv 0]])", "(//a[b[1 idiv 0]])[last()]",
    "exists(//a[nope()])",
};

TEST(XpathVm, AggregatesOverPathsMatchTheTreeWalker) {
    expect_same_over(kAggregateDocs, kAggregateExprs, true, true);
}

// The machine itself answers these aggregates (count() through its path's
// set), with the known answers.
TEST(XpathVm, MachineRunsAggregatesOverPaths) {
    doc_ptr d("<r><a id=\"1\"><b><c/><c/></b></a><a id=\"2\"><a id=\"3\"><b><c/></b></a></a></r>");
    struct run_case {
        const char* text;
        const char* answer;
    } cases[] = {
        {"count(//a)", "'3'"},          {"count(//a/b/c)", "'3'"},     {"count(//a/..)", "'2'"},
        {"count(//a/@id)", "'3'"},      {"count(//nothing)", "'0'"},   {"exists(//c)", "true"},
        {"exists(//a[@id='3'])", "true"}, {"empty(//a/@id)", "false"}, {"empty(//nothing)", "true"},
        {"string((//a/@id)[last()])", "'3'"},
        {"(//nothing/@id)[last()]", "[]"},  {"count(//a[@id='2']/a/b/c)", "'1'"},
    };
    EXPECT_EQ(eval(d.doc, "string((//a)[last()]/@id)"), "'3'");
    for (const run_case& rc : cases) {
        for (int round = 0; round < vm_compare::kIndexRounds; round++) EXPECT_EQ(eval(d.doc, rc.text), rc.answer) << rc.text << " " << round;
        if (!std::strncmp(rc.text, "count(", 6)) continue;  // the set's count: the path's own program
        const char* inner = std::strncmp(rc.text, "string(", 7) ? rc.text : rc.text + 7;
        std::string text(inner, std::strlen(inner) - (inner == rc.text ? 0 : 1));
        EXPECT_TRUE(machine_runs(d.doc, text)) << text;
    }
}

// The element index is built once a run of searches shows it will be
// used: a document searched a few times is only walked, and a changed tree
// counts its searches afresh.
TEST(XpathVm, IndexWaitsForARunOfSearches) {
    doc_ptr d("<r><a k=\"1\"/><b><a k=\"2\"/></b></r>");
    auto search = [&] {
        quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "//a[@k='2']");
        EXPECT_EQ(quorvel_xpath_result_count(r), 1u);
        quorvel_xpath_result_free(r);
    };
    for (uint32_t i = 0; i < kXpathIndexAfterScans; i++) search();
    EXPECT_EQ(d.doc->element_index, nullptr);
    search();
    EXPECT_NE(d.doc->element_index, nullptr);
    ASSERT_NE(quorvel_element_create_child(quorvel_document_root(d.doc), "c"), nullptr);
    EXPECT_EQ(d.doc->element_index, nullptr);
    search();
    EXPECT_EQ(d.doc->element_index, nullptr);
}

// An expression and the n attributes of the elements it selects, in order.
struct index_case {
    const char* expr;
    const char* answer;
};

// The n attributes of the elements an expression selects, "ERR" on failure.
std::string n_attributes(quorvel_document* doc, const char* expr) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr);
    if (!r) return "ERR";
    std::string out;
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        quorvel_element* e = quorvel_xpath_result_get(r, i);
        const char* n = e ? quorvel_element_attribute(e, "n") : nullptr;
        out += (out.empty() ? "" : " ") + std::string(n ? n : "?");
    }
    quorvel_xpath_result_free(r);
    return out;
}

// Each case on a fresh document of xml, walked, then again once searches of
// warm have built the element index.
void check_index_cases(const char* xml, const char* warm, const index_case* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const index_case& k = cases[i];
        doc_ptr d(xml);
        EXPECT_EQ(n_attributes(d.doc, k.expr), k.answer) << k.expr << " (walked)";
        for (int round = 0; round < vm_compare::kIndexRounds; round++)
            quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, warm));
        ASSERT_NE(d.doc->element_index, nullptr);
        EXPECT_EQ(n_attributes(d.doc, k.expr), k.answer) << k.expr << " (indexed)";
    }
}

// Steps the element index answers beside the walk: preceding:: by name
// (from elements, trailing text, attributes and comments, ancestors left
// out, namespaced elements of the name too) and descendant searches with
// predicates the machine hands to the tree-walker. Each answer is checked
// on a fresh document, then again once the index is built.
TEST(XpathVm, IndexAnswersPrecedingAndTreePredicates) {
    const char* xml =
        "<r n='0'><s n='1'><p n='2'>a<p n='3'/>b</p><q n='4'/></s>"
        "<s n='5'><p n='6'><x n='7'/>tail</p><p xmlns='u' n='8'/><q n='9' id='i'/></s><!--c--></r>";
    const index_case cases[] = {
        {"//q[@n='9']/preceding::p", "2 3 6"},
        {"//q[@n='9']/preceding::p[1]", "6"},
        {"//q/preceding::p[last()]", "2"},
        {"//x/preceding::p", "2 3"},
        {"//p[@n='6']/text()/preceding::p", "2 3"},
        {"//p[@n='6']/text()/preceding::x", "7"},
        {"//p[@n='2']/text()[2]/preceding::p", "3"},
        {"//p[@n='3']/preceding::p", ""},
        {"//p[@n='3']/@n/preceding::p", ""},
        {"//q[@n='9']/@id/preceding::q", "4"},
        {"//comment()/preceding::p", "2 3 6"},
        {"//q[@n='9']/preceding::s", "1"},
        {"//q[@n='9']/preceding::nothing", ""},
        {"//p[count(ancestor::*) = 2]", "2 6"},
        {"//p[not(@n = '3')]", "2 6"},
        {"(//p)[@n > 2][1]", "3"},
        {"(//p)[@n > 100][1]", ""},
        {"(//p)[@n > 2][last()]", "6"},
        {"(//*)[self::q or self::x][1]", "4"},
    };
    check_index_cases(xml, "//p", cases, sizeof cases / sizeof *cases);
    // count() of the axis and a tree change after the index was built.
    doc_ptr d(xml);
    for (int round = 0; round < vm_compare::kIndexRounds; round++) quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, "//p"));
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "count(//q[@n='9']/preceding::p)");
    EXPECT_EQ(quorvel_xpath_result_number(r), 3.0);
    quorvel_xpath_result_free(r);
    ASSERT_NE(quorvel_element_create_child(quorvel_document_root(d.doc), "p"), nullptr);
    r = quorvel_xpath_eval(d.doc, nullptr, "count(//comment()/following::p/preceding::p)");
    EXPECT_EQ(quorvel_xpath_result_number(r), 3.0);
    quorvel_xpath_result_free(r);
}

// preceding::X//Y through the index: the Y elements inside the X elements
// before the context, nested X and Y included once, ancestors of the
// context and namespaced X left out, from elements, text, comments and
// attributes; walked first, then indexed.
TEST(XpathVm, IndexAnswersDescendantsOfPrecedingElements) {
    const char* xml =
        "<r n='0'><t n='1'><f n='2'/><t n='3'><f n='4'/></t><f n='5'/></t><f n='6'/>"
        "<s n='7'><t n='8'><g n='9'><f n='10'/></g><f n='11'>x<f n='12'/></f></t>"
        "<t n='13'><f n='14'/><f n='15'/>y</t></s>"
        "<t xmlns='u' n='16'><f xmlns='' n='17'/></t><f n='18'/><!--c--></r>";
    const index_case cases[] = {
        {"//f[@n='18']/preceding::t//f", "2 4 5 10 11 12 14 15"},
        {"//f[@n='18']/preceding::t/descendant::f", "2 4 5 10 11 12 14 15"},
        {"//f[@n='15']/preceding::t//f", "2 4 5 10 11 12"},
        {"//f[@n='12']/preceding::t//f", "2 4 5"},
        {"//f[@n='5']/preceding::t//f", "4"},
        {"//f[@n='2']/preceding::t//f", ""},
        {"//t[@n='13']/text()/preceding::t//f", "2 4 5 10 11 12"},
        {"//comment()/preceding::t//f", "2 4 5 10 11 12 14 15"},
        {"//f[@n='18']/@n/preceding::t//f", "2 4 5 10 11 12 14 15"},
        {"//f[@n='18']/preceding::g//f", "10"},
        {"//f[@n='18']/preceding::t//g", "9"},
        {"//f[@n='18']/preceding::nothing//f", ""},
        {"//f[@n='18']/preceding::t//nothing", ""},
        {"//f[@n='18']/preceding::t//f[1]", "2 4 10 11 12 14"},
        {"//f[@n='18']/preceding::t//f/..", "1 3 8 9 11 13"},
    };
    check_index_cases(xml, "//f", cases, sizeof cases / sizeof *cases);
}

// A tree change after the index was built: the answers follow the tree.
TEST(XpathVm, AnswersFollowTreeChanges) {
    doc_ptr d("<r><a k=\"1\"/><a k=\"2\"/></r>");
    for (int round = 0; round < vm_compare::kIndexRounds; round++) expect_same(d.doc, "//a[@k='1']");
    quorvel_element* root = quorvel_document_root(d.doc);
    quorvel_xpath_result* found = quorvel_xpath_eval(d.doc, nullptr, "/r/a[2]");
    quorvel_element* second = quorvel_xpath_result_get(found, 0);
    quorvel_xpath_result_free(found);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(quorvel_element_set_attribute(second, "k", "1"), QUORVEL_OK);
    expect_same(d.doc, "//a[@k='1']");
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "//a[@k='1']");
    EXPECT_EQ(quorvel_xpath_result_count(r), 2u);
    quorvel_xpath_result_free(r);
    ASSERT_NE(quorvel_element_create_child(root, "a"), nullptr);
    expect_same(d.doc, "//a");
    expect_same(d.doc, "//a[last()]");
    // A renamed element is found under its new name only.
    for (int round = 0; round < vm_compare::kIndexRounds; round++) expect_same(d.doc, "//b");
    ASSERT_EQ(quorvel_element_set_name(second, "b"), QUORVEL_OK);
    expect_same(d.doc, "//b");
    expect_same(d.doc, "//a[@k='1']");
    r = quorvel_xpath_eval(d.doc, nullptr, "//b[@k='1']");
    EXPECT_EQ(quorvel_xpath_result_count(r), 1u);
    quorvel_xpath_result_free(r);
}

}  // namespace

namespace {

// Unions evaluated from nodes deep inside a document: the merge walks only
// the subtree that holds the operands, and still gives document order,
// duplicates once, across subtrees and up to the root.
TEST(XpathVm, UnionsFromInnerContextNodes) {
    doc_ptr d("<r x='0'><a p='1' q='2'><b/>t<c r='3'><d/></c></a><e s='4'><f/></e><!--k--></r>");
    ASSERT_NE(d.doc, nullptr);
    const char* contexts[] = {"/r", "/r/a", "/r/a/c", "/r/e", "/r/a/b"};
    const char* unions[] = {
        "@*|node()",         "node()|@*",        "*|*",           "c/*|b|@q",     "../e|.",
        "../*|*/@*",         "//d|.",            "/r/@x|@*",      "../../@*|*",   "following::*|preceding::*",
        "ancestor::*|@*",    "*/@*|*",           "../e/f|../a/b", "@*|../@*",
    };
    for (const char* at : contexts) {
        quorvel_xpath_result* found = quorvel_xpath_eval(d.doc, nullptr, at);
        ASSERT_NE(found, nullptr);
        quorvel_node* node = quorvel_xpath_result_get_node(found, 0);
        ASSERT_NE(node, nullptr) << at;
        for (const char* u : unions) expect_same(d.doc, u, node);
        quorvel_xpath_result_free(found);
    }
}

}  // namespace
