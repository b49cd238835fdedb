// A generator of random XPath 1.0 expressions over documents of elements
// a, b, c, item and r with attributes n, m and key (text, comments and
// processing instructions among them): paths on every axis with
// predicates, numbers, strings and booleans, comparisons chained without
// parentheses. Its parts are virtual, so that a
// test may widen or narrow one form everywhere it is used. Every expression it writes is valid XPath 1.0; the same
// seed gives the same expressions. The XPath 1.0 differential against
// libxml2 and the XSLT 1.0 differential against xsltproc share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xpath1_generator {

struct generator {
    uint64_t state;
    explicit generator(uint64_t seed) : state(seed) {}
    virtual ~generator() = default;
    size_t below(size_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>((state >> 33) % n);
    }
    template <size_t N>
    const char* pick(const char* const (&options)[N]) {
        return options[below(N)];
    }

    virtual std::string predicate() {
        static const char* const kPredicates[] = {
            "[1]", "[2]", "[last()]", "[position() > 1]", "[@n]", "[not(@n)]", "[@n > 2]", "[@n = 1]",
            "[. = 'x']", "[count(*) > 1]", "[name() = 'a']", "[contains(., 'e')]", "[b]", "[text()]",
            "[lang('en')]", "[position() = last() - 1]", "[@n != 5]", "[starts-with(name(), 'i')]",
        };
        return pick(kPredicates);
    }

    virtual std::string step() {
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

    virtual std::string path() {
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

    virtual std::string number() {
        static const char* const kNumbers[] = {"0", "1", "2", "3", "-1", "2.5", "0.5", "10", "-2.5", "7"};
        return pick(kNumbers);
    }

    virtual std::string text_literal() {
        static const char* const kTexts[] = {"'x'", "'e'", "'one'", "''", "'abc'", "'10'", "' spaced '", "'a b'"};
        return pick(kTexts);
    }

    virtual std::string numeric() {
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

    virtual std::string string_expr() {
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
    virtual std::string comparison_operand() {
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
    virtual std::string comparison_chain() {
        static const char* const kComparisons[] = {"=", "!=", "<", "<=", ">", ">="};
        std::string s = comparison_operand();
        for (size_t links = 2 + below(2); links > 0; links--) s += std::string(" ") + pick(kComparisons) + " " + comparison_operand();
        return s;
    }

    virtual std::string boolean_expr() {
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

    virtual std::string expression() {
        switch (below(5)) {
        case 0:
        case 1: return path();
        case 2: return numeric();
        case 3: return string_expr();
        default: return boolean_expr();
        }
    }
};

}  // namespace xpath1_generator
