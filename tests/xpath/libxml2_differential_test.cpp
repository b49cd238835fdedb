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
#include "xpath/xpath.h"

namespace {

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

// ---- Expressions ------------------------------------------------------------------------------------

struct generator {
    uint64_t state;
    explicit generator(uint64_t seed) : state(seed) {}
    size_t below(size_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>((state >> 33) % n);
    }
    template <size_t N>
    const char* pick(const char* const (&options)[N]) {
        return options[below(N)];
    }

    std::string predicate() {
        static const char* const kPredicates[] = {
            "[1]", "[2]", "[last()]", "[position() > 1]", "[@n]", "[not(@n)]", "[@n > 2]", "[@n = 1]",
            "[. = 'x']", "[count(*) > 1]", "[name() = 'a']", "[contains(., 'e')]", "[b]", "[text()]",
            "[lang('en')]", "[position() = last() - 1]", "[@n != 5]", "[starts-with(name(), 'i')]",
        };
        return pick(kPredicates);
    }

    std::string step() {
        static const char* const kAxes[] = {
            "", "", "", "child::", "descendant::", "descendant-or-self::", "parent::", "ancestor::",
            "ancestor-or-self::", "following-sibling::", "preceding-sibling::", "following::", "preceding::",
            "self::", "@", "attribute::",
        };
        static const char* const kTests[] = {
            "a", "b", "c", "item", "r", "*", "node()", "text()", "comment()", "processing-instruction()",
        };
        static const char* const kAttributeTests[] = {"n", "m", "key", "*", "node()"};
        std::string axis = pick(kAxes);
        bool attribute = axis == "@" || axis == "attribute::";
        std::string s = axis + (attribute ? pick(kAttributeTests) : pick(kTests));
        if (below(3) == 0) s += predicate();
        if (!attribute && below(8) == 0) s = below(2) ? ".." : ".";
        return s;
    }

    std::string path() {
        std::string p = below(4) == 0 ? "/" : "//";
        size_t steps = 1 + below(3);
        for (size_t i = 0; i < steps; i++) {
            if (i) p += below(4) == 0 ? "//" : "/";
            p += step();
        }
        if (below(6) == 0) {
            size_t k = below(4);
            p = "(" + p + ")[" + (k == 3 ? std::string("last()") : std::to_string(1 + k)) + "]";
        }
        if (below(6) == 0) p += " | " + path();
        return p;
    }

    std::string number() {
        static const char* const kNumbers[] = {"0", "1", "2", "3", "-1", "2.5", "0.5", "10", "-2.5", "7"};
        return pick(kNumbers);
    }

    std::string text_literal() {
        static const char* const kTexts[] = {"'x'", "'e'", "'one'", "''", "'abc'", "'10'", "' spaced '", "'a b'"};
        return pick(kTexts);
    }

    std::string numeric() {
        switch (below(9)) {
        case 0: return "count(" + path() + ")";
        case 1: return "sum(" + std::string(below(2) ? "//@n" : "//item/@n") + ")";
        case 2: return "number(" + path() + ")";
        case 3: return "string-length(" + path() + ")";
        case 4: return std::string(pick({"floor", "ceiling", "round"})) + "(" + numeric() + ")";
        case 5: return "(" + numeric() + " " + pick({"+", "-", "*", "div", "mod"}) + " " + numeric() + ")";
        case 6: return "-" + numeric();
        default: return number();
        }
    }

    std::string string_expr() {
        switch (below(10)) {
        case 0: return "string(" + path() + ")";
        case 1: return "concat(string(" + path() + "), " + text_literal() + ", " + numeric() + ")";
        case 2: return "substring(string(" + path() + "), " + number() + ", " + number() + ")";
        case 3: return "normalize-space(" + path() + ")";
        case 4: return "translate(string(" + path() + "), 'aeiox', 'AEI')";
        case 5: return std::string(pick({"substring-before", "substring-after"})) + "(string(" + path() + "), 'e')";
        case 6: return std::string(pick({"name", "local-name", "namespace-uri"})) + "(" + path() + ")";
        case 7: return "string(" + numeric() + ")";
        case 8: return "substring(" + text_literal() + ", " + number() + ")";
        default: return text_literal();
        }
    }

    // An operand of a comparison, of every XPath 1.0 type: a boolean, a
    // number, a string, a node set with nodes or an empty one.
    std::string comparison_operand() {
        switch (below(6)) {
        case 0: return pick({"true()", "false()"});
        case 1: return number();
        case 2: return text_literal();
        case 3: return path();
        case 4: return pick({"missing", "//missing", "r/c/x"});
        default: return numeric();
        }
    }

    // Comparisons chained without parentheses: XPath 1.0 reads them left to
    // right, <, <=, > and >= binding tighter than = and !=, so an operand
    // meets the boolean a comparison beside it gave.
    std::string comparison_chain() {
        static const char* const kComparisons[] = {"=", "!=", "<", "<=", ">", ">="};
        std::string s = comparison_operand();
        for (size_t links = 2 + below(2); links > 0; links--) s += std::string(" ") + pick(kComparisons) + " " + comparison_operand();
        return s;
    }

    std::string boolean_expr() {
        switch (below(10)) {
        case 0: return path() + " " + pick({"=", "!="}) + " " + text_literal();
        case 1: return path() + " " + pick({"=", "!=", "<", "<=", ">", ">="}) + " " + numeric();
        case 2: return path() + " " + pick({"=", "!=", "<", ">="}) + " " + path();
        case 3: return numeric() + " " + pick({"=", "!=", "<", "<=", ">", ">="}) + " " + numeric();
        case 4: return std::string(pick({"contains", "starts-with"})) + "(" + string_expr() + ", " + text_literal() + ")";
        case 5: return std::string(pick({"boolean", "not"})) + "(" + path() + ")";
        case 6: return "(" + boolean_expr() + ") " + pick({"and", "or"}) + " (" + boolean_expr() + ")";
        case 7: return path() + " = " + pick({"true()", "false()"});
        case 8: return comparison_chain();
        default: return string_expr() + " " + pick({"=", "!="}) + " " + string_expr();
        }
    }

    std::string expression() {
        switch (below(5)) {
        case 0:
        case 1: return path();
        case 2: return numeric();
        case 3: return string_expr();
        default: return boolean_expr();
        }
    }
};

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

}  // namespace
