// XPath 1.0 against libxml2 (xmlXPathEval) as an oracle: generated
// expressions over documents of every node kind must give the same node sets
// (compared by node path), numbers, strings and booleans.
//
// Where the engine deliberately differs, the generator stays clear of the
// difference and names it here:
//  - Two strings, or a string and a node value, are ordered as strings (the
//    engine evaluates XPath 1.0 syntax with XPath 2.0 comparison rules), so
//    no ordering comparison takes a string literal.
//  - sum() passes over nodes whose text is empty (libxml2 gives NaN), so
//    sums run over numeric attributes only.
//  - lang() also reads an unprefixed "lang" attribute, so the documents
//    carry xml:lang only.
//  - Whole numbers print as integer digits; the generated numbers stay
//    small enough that both print them alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "dom/dom.h"
#include "xpath/libxml2_oracle.h"
#include "xpath/xpath1_expression_generator.h"
#include "xpath/xpath.h"

namespace {

using xpath1_generator::generator;

const char* const kDocuments[] = {
    "<r><a n=\"1\">x</a><a n=\"2\">y<b n=\"5\"/>z</a><c/><item n=\"3\" m=\"x\">one<b>two</b></item>"
    "<item n=\"4\"><a>three</a><!--note--></item><?pi data?></r>",
    "<!DOCTYPE r [<!ATTLIST item key ID #IMPLIED>]>"
    "<!--top--><r xml:lang=\"en\"><item key=\"k1\" n=\"10\"><a n=\"0\">e</a><a>elf</a></item>"
    "<item key=\"k2\" xml:lang=\"fr\"><b>deux</b><b n=\"-3\">4</b></item><c>  spaced   text </c>"
    "<a><a><a n=\"7\">deep</a></a></a><?target some data?></r><?after end?>",
    "<r><b>1</b><b>2</b><b>3</b><c><b>10</b><a>x<b/>y</a></c><item n=\"1.5\"/><item n=\"2.5\">abc</item>"
    "<!--c1--><c><!--c2--><a n=\"8\">e</a></c></r>",
};

// ---- Node paths --------------------------------------------------------------------------------------


std::string kind_test(quorvel_node* n) {
    switch (quorvel_node_get_type(n)) {
    case QUORVEL_NODE_ELEMENT: return quorvel_element_name(quorvel_node_as_element(n));
    case QUORVEL_NODE_COMMENT: return "comment()";
    case QUORVEL_NODE_PI: return "processing-instruction()";
    default: return "text()";
    }
}

bool same_test(quorvel_node* a, quorvel_node* b) {
    return quorvel_node_get_type(a) == quorvel_node_get_type(b) && kind_test(a) == kind_test(b);
}

struct our_paths {
    std::vector<quorvel_node*> top;  // the document's top-level nodes

    std::string of(quorvel_node* n) const {
        if (n->kind == kXpathAttributeNode) {
            auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(n);
            // libxml2 names attributes by their local name.
            const char* colon = std::strchr(a->name, ':');
            return of(reinterpret_cast<quorvel_node*>(a->owner)) + "/@" + (colon ? colon + 1 : a->name);
        }
        if (quorvel_node_get_type(n) == QUORVEL_NODE_DOCUMENT) return "/";
        quorvel_element* parent = quorvel_node_parent(n);
        int index = 1;
        if (parent) {
            for (quorvel_node* s = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(parent)); s && s != n;
                 s = quorvel_node_next_sibling(s))
                if (same_test(s, n)) index++;
            return of(reinterpret_cast<quorvel_node*>(parent)) + xpath_oracle::step_text(kind_test(n), index);
        }
        for (quorvel_node* s : top) {
            if (s == n) break;
            if (same_test(s, n)) index++;
        }
        return xpath_oracle::step_text(kind_test(n), index);
    }
};

// ---- Results as comparable texts --------------------------------------------------------------------

std::string our_result(const our_paths& paths, quorvel_xpath_result* r) {
    if (!r) return "error";
    switch (quorvel_xpath_result_type(r)) {
    case 0: {
        std::string out = "nodes:";
        for (size_t i = 0; i < quorvel_xpath_result_count(r); i++)
            out += " " + paths.of(quorvel_xpath_result_get_node(r, i));
        return out;
    }
    case 1: return quorvel_xpath_result_boolean(r) ? "boolean:true" : "boolean:false";
    case 2: return "number:" + xpath_oracle::number_text(quorvel_xpath_result_number(r));
    case 3: {
        char* s = quorvel_xpath_result_string(r);
        std::string out = "string:" + std::string(s ? s : "");
        std::free(s);
        return out;
    }
    default: return "other";
    }
}

// Evaluates the expressions expressions_of(d) gives for each document d
// under XPath 1.0 rules, here and in libxml2; fails naming the first twenty
// that differ. Returns how many libxml2 answered, of *compared.
template <typename Expressions>
size_t compare_with_libxml2(Expressions expressions_of, size_t* compared) {
    size_t answered = 0;
    std::vector<std::string> differences;
    for (size_t d = 0; d < std::size(kDocuments); d++) {
        const char* text = kDocuments[d];
        int status = 0;
        quorvel_document* ours = quorvel_parse_string(text, std::strlen(text), &status);
        EXPECT_NE(ours, nullptr);
        xpath_oracle::document theirs(text);
        EXPECT_TRUE(theirs.ok());
        if (!ours || !theirs.ok()) {
            quorvel_document_free(ours);
            return answered;
        }
        our_paths paths;
        quorvel_xpath_result* top = quorvel_xpath_eval(ours, nullptr, "/node()");
        for (size_t i = 0; i < quorvel_xpath_result_count(top); i++)
            paths.top.push_back(quorvel_xpath_result_get_node(top, i));

        for (const std::string& expr : expressions_of(d)) {
            int version_status = 0;
            quorvel_xpath_result* got = quorvel_xpath_eval_versioned(ours, nullptr, expr.c_str(), 1, &version_status);
            std::string want = theirs.eval(expr), have = our_result(paths, got);
            quorvel_xpath_result_free(got);
            ++*compared;
            if (want != "error") answered++;
            if (want != have && differences.size() < 20)
                differences.push_back(expr + "\n  libxml2: " + want + "\n  quorvel: " + have);
        }
        quorvel_xpath_result_free(top);
        quorvel_document_free(ours);
    }
    for (const std::string& d : differences) ADD_FAILURE() << d;
    return answered;
}

// 1,500 expressions of make(generator) per document.
template <typename Generator, typename Make>
size_t compare_generated(uint32_t seed, Make make, size_t* compared) {
    return compare_with_libxml2(
        [&](size_t d) {
            Generator g(seed + static_cast<uint32_t>(d));
            std::vector<std::string> out;
            for (int i = 0; i < 1500; i++) out.push_back(make(g));
            return out;
        },
        compared);
}

TEST(XpathLibxml2Differential, GeneratedExpressions) {
    size_t compared = 0;
    const size_t answered = compare_generated<generator>(0x5eed, [](generator& g) { return g.expression(); }, &compared);
    EXPECT_EQ(compared, 1500 * std::size(kDocuments));
    // The generator writes valid XPath 1.0: nearly every expression has an answer.
    EXPECT_GT(answered, compared * 95 / 100);
}

// Every comparison operator between operands of every XPath 1.0 type
// (boolean, number, string, node set, empty node set), alone and in chains
// whose left or right side is itself a comparison.
TEST(XpathLibxml2Differential, ComparisonsOfEveryOperandType) {
    static const char* const kOperators[] = {"=", "!=", "<", "<=", ">", ">="};
    static const char* const kOperands[] = {"true()", "false()", "0", "1", "2.5", "'x'", "''", "'1'",
                                            "//@n", "//b", "//missing"};
    // One of each type for the inner comparison of a chain.
    static const char* const kInner[] = {"true()", "2", "'x'", "//@n", "//missing"};
    std::vector<std::string> table;
    for (const char* op : kOperators)
        for (const char* a : kOperands)
            for (const char* b : kOperands) table.push_back(std::string(a) + " " + op + " " + b);
    for (const char* inner : kOperators)
        for (const char* outer : kOperators)
            for (const char* a : kInner)
                for (const char* b : kInner)
                    for (const char* other : kOperands) {
                        const std::string comparison = std::string(a) + " " + inner + " " + b;
                        table.push_back(comparison + " " + outer + " " + other);
                        table.push_back(std::string(other) + " " + outer + " " + comparison);
                    }
    size_t compared = 0;
    const size_t answered = compare_with_libxml2([&](size_t) { return table; }, &compared);
    EXPECT_EQ(answered, compared);
}

// Arithmetic over node sets (empty ones among them: an operand is converted
// as number() converts it, an empty one to NaN) and predicates that ask
// whether a path has a node, on every axis and in every form: bare, under
// not(), boolean(), and or or, as a union, with predicates of their own
// that count positions or not.
struct operand_generator : generator {
    using generator::generator;

    std::string existence_step() {
        static const char* const kAxes[] = {
            "", "child::", "descendant::", "descendant-or-self::", "parent::", "ancestor::", "ancestor-or-self::",
            "following-sibling::", "preceding-sibling::", "following::", "preceding::", "self::", "@", "..//",
        };
        static const char* const kTests[] = {"a", "b", "c", "item", "*", "node()", "text()", "comment()", "missing"};
        static const char* const kInner[] = {"[1]", "[2]", "[last()]", "[@n]", "[not(@n)]", "[b]", "[position() > 1]",
                                             "[following-sibling::*]", "[preceding::b]", "[. = 'x']"};
        std::string axis = pick(kAxes);
        std::string s = axis + (axis == "@" ? pick({"n", "m", "*"}) : pick(kTests));
        if (below(3) == 0) s += pick(kInner);
        return s;
    }

    std::string existence() {
        std::string p = existence_step();
        if (below(3) == 0) p += "/" + existence_step();
        switch (below(7)) {
        case 0: return "not(" + p + ")";
        case 1: return "boolean(" + p + ")";
        case 2: return p + " | " + existence_step();
        case 3: return p + " " + pick({"and", "or"}) + " " + existence_step();
        case 4: return "(" + p + ")/" + existence_step();
        default: return p;
        }
    }

    std::string filtered_path() {
        static const char* const kTests[] = {"a", "b", "c", "item", "*", "node()", "text()"};
        std::string p = std::string(pick({"//", "/r/", "//item/"})) + pick(kTests) + "[" + existence() + "]";
        if (below(3) == 0) p += "[" + existence() + "]";
        return p;
    }

    std::string operand() {
        static const char* const kPaths[] = {"missing", "r/missing", "//missing", "r/a", "//item/@n", "//c",
                                             "r/item[2]", "//@n", "r/c/x", "//b[last()]"};
        switch (below(4)) {
        case 0: return numeric();
        case 1: return path();
        default: return pick(kPaths);
        }
    }

    std::string arithmetic() {
        switch (below(4)) {
        case 0: return "-" + operand();
        case 1: return "(" + arithmetic() + ") " + pick({"+", "-", "*", "div", "mod"}) + " " + operand();
        default: return operand() + " " + pick({"+", "-", "*", "div", "mod"}) + " " + operand();
        }
    }

    std::string operand_expression() {
        switch (below(8)) {
        case 0: return filtered_path();
        case 1: return "count(" + filtered_path() + ")";
        case 2: return existence();
        case 3: return arithmetic() + " " + pick({"=", "!=", "<", ">="}) + " " + arithmetic();
        case 4: return "boolean(" + arithmetic() + ")";
        case 5: return "//*[" + arithmetic() + " " + pick({"=", "!=", "<"}) + " " + number() + "]";
        default: return arithmetic();
        }
    }
};

TEST(XpathLibxml2Differential, EmptyOperandsAndExistenceTests) {
    size_t compared = 0;
    const size_t answered = compare_generated<operand_generator>(
        0xa11ce, [](operand_generator& g) { return g.operand_expression(); }, &compared);
    EXPECT_GT(answered, compared * 95 / 100);
}

// Negative zero under XPath 1.0 rules, where every number is a double: a
// sign over zero, a zero count, sum or attribute, rounding towards zero and
// remainders keep it (1 div -0 is -Infinity); sums with a positive zero and
// comparisons do not tell it from zero.
TEST(XpathLibxml2Differential, NegativeZero) {
    const std::vector<std::string> expressions = {
        "1 div -0", "1 div -(0)", "1 div -(-(-0))", "1 div - - 0", "string(1 div -0)", "string(-0)",
        "string(count(/r) div -0)", "count(/r) div -(0)", "1 div -count(//nothing)", "1 div -sum(//nothing)",
        "1 div -(count(/r) - 1)", "1 div (0 * -1)", "1 div (-0 * 1)", "1 div (-0 + 0)", "1 div (-0 - 0)",
        "1 div (-0 mod 5)", "1 div (-2 mod 2)", "1 div round(-0.4)", "1 div ceiling(-0.5)", "1 div -floor(0.5)",
        "1 div -0.0", "1 div -(0.0)", "-0 = 0", "1 div -0 < 0", "1 div -0 = 1 div 0", "number('-0') = 0",
        "1 div number('-0')", "1 div -number('0')", "1 div -(0 div 1)", "-(1 div -0)", "0 div -0",
        "1 div -/r/*[99]", "1 div -(//b)[1] * 0",
    };
    size_t compared = 0;
    const size_t answered = compare_with_libxml2([&](size_t) { return expressions; }, &compared);
    EXPECT_EQ(answered, compared);
}

// XPath 1.0 mode refuses what later versions added, as libxml2 does, with
// the syntax status (-5); names that spell a later keyword stay names.
TEST(XpathLibxml2Differential, Xpath10ModeRefusesLaterSyntax) {
    const char* const later[] = {
        "for $x in /r/* return $x", "if (1) then 2 else 3", "1 to 3", "'a' || 'b'", "1 eq 1", "1 ne 2",
        "1 lt 2", "1 le 2", "1 gt 2", "1 ge 2", "some $x in /r/* satisfies $x", "every $x in /r/* satisfies $x",
        "1 instance of xs:integer", "1 treat as xs:integer", "1 castable as xs:integer", "1 cast as xs:integer",
        "(1, 2)", "count((1, 2))", "/r/a[1, 2]", "/r/* intersect /r/a", "/r/* except /r/a", "/r/a union /r/b",
        "/r/a is /r/a", "/r/a << /r/b", "/r/a >> /r/b", "7 idiv 2", "()", "count(())", "(: note :) 1",
        "1 (: note :) + 2", "/r/element()", "//attribute()", "document-node()", "//schema-element(a)",
        "//namespace-node()", "/r/(a | b)", "/r/count(a)", "/r/'x'", "/r/$x", "//1", "+1", "1 + +1",
        "'it''s'", "\"say \"\"hi\"\"\"", "Q{}r", "/*:r", "true#0", "concat#3('a', 'b', 'c')",
        "function($a) { $a }", "1 => string()", "/r ! name()", "let $x := 1 return $x", "map { 'a': 1 }",
        "[1, 2]", "[1]", "count([1])", "array { 1 }", "?a", "/r/a otherwise /r/b", "``[x]``", "switch (1) case 1 return 2 default return 3",
    };
    const char* const names[] = {
        "/r/to", "/r/eq", "//a[@n = 1]/to", "count(/r/for) + count(//if)", "/r/div div 1", "/r/mod mod 2",
        "/r/and and /r/or", "child::for", "//instance", "/r/a | /r/c", "/r/a | /r/item/b", "-/r/a[1]/@n",
        "- - /r/a[1]/@n", "2 * 3", "/r/* * 2", "count(//*) * -1", "/r/*[last()]", "(/r/a)[2]", "//a[1]/@n",
        "concat('a', 'b', string(1))", "processing-instruction('pi')", "//processing-instruction()",
        "//comment()", "//text()", "//node()", "/", "/ | /r", "count(/)", "/ - 1", "/-/r/a[1]/@n", "/ + 1", "/+*[1]", "//*[0] | /+*['']", "1.5 - .5", "3 div 2 mod 1",
        "//@*", "/r/a[. = 'x']", "string(/r/item[1]/@m)", "substring('abc', 2)", "/r/item[@n > 2]/b",
    };
    std::vector<std::string> all(std::begin(later), std::end(later));
    all.insert(all.end(), std::begin(names), std::end(names));
    size_t compared = 0;
    compare_with_libxml2([&](size_t) { return all; }, &compared);
    quorvel_document* doc = quorvel_parse_string(kDocuments[0], std::strlen(kDocuments[0]), nullptr);
    ASSERT_NE(doc, nullptr);
    for (const char* e : later) {
        int status = 0;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, e, QUORVEL_XPATH_10, &status);
        EXPECT_EQ(r, nullptr) << e;
        EXPECT_EQ(status, -5) << e;
        quorvel_xpath_result_free(r);
    }
    for (const char* e : names) {
        int status = 0;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(doc, nullptr, e, QUORVEL_XPATH_10, &status);
        EXPECT_NE(r, nullptr) << e;
        EXPECT_EQ(status, 0) << e;
        quorvel_xpath_result_free(r);
    }
    quorvel_document_free(doc);
}

}  // namespace
