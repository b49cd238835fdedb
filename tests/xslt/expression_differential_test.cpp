// XSLT 1.0 expressions compared with xsltproc on generated stylesheets and
// documents. The XPath 1.0 expression generator the libxml2 differential
// uses writes the expressions, widened here with signs before unions and
// paths (XPath 1.0 reads -a | b as -(a | b)), chains of signs, the focus
// (position(), last(), the context node) and variables; each stands where
// XSLT 1.0 evaluates one: xsl:value-of, xsl:if, xsl:for-each (with an
// expression evaluated for each node), xsl:sort keys, template match
// patterns with predicates, xsl:variable (a value or a result tree
// fragment, then used by another expression) and xsl:number's value. Each
// case writes one line, so a difference names its case, its document and
// both answers.
//
// Where the library differs on purpose, the comparison or the generator
// stays clear of the difference and names it here:
//  - Numbers print with as many digits as it takes to read them back
//    (4.95 + 6.58 is 11.530000000000001), xsltproc's with 15 significant
//    digits (11.53): numbers in a line compare as numbers within 1e-14,
//    and divisions have divisors whose quotients print alike in both, so
//    that a number's text fed into a string function is the same text.
//  - xsl:number with a value that is NaN writes NaN alone; xsltproc puts
//    the format's punctuation around it ("NaN." for format "1."): formats
//    here have none.
// Where xsltproc answers wrongly the generator stays clear too, as its
// parts say: node sets it lists out of document order (kDocumentOrder),
// *//* matching the root element and positions of attribute steps in
// patterns (@m[1]), the following
// axis from an attribute and //. below an element without children
// (peer_fault), an exponent read in a number's text and an empty
// processing instruction's value, a lone minus sign read as a number (the
// documents).
//
// xsltproc runs once per stylesheet over all its documents (once per
// document for a stylesheet it fails on), the runs from one shell script.
// Skipped without xsltproc, except in CI (CI=true), where a missing peer
// fails the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/sanitizers.h"
#include "xpath/xpath1_expression_generator.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

// ---- Expressions ------------------------------------------------------------------------------------

struct xslt_generator : xpath1_generator::generator {
    using generator::generator;

    // The shared generator's numbers, but a divisor is one whose quotients
    // print alike here and in xsltproc (see the header).
    std::string numeric() override {
        switch (below(12)) {
        case 0: return "count(" + path() + ")";
        case 1: return "sum(" + std::string(below(2) ? "//@n" : "//item/@n") + ")";
        case 2: return "number(" + path() + ")";
        case 3: return "string-length(" + path() + ")";
        case 4: return std::string(pick({"floor", "ceiling", "round"})) + "(" + numeric() + ")";
        case 5: return "(" + numeric() + " " + pick({"+", "-", "*", "mod"}) + " " + numeric() + ")";
        case 6: return "(" + numeric() + " div " + pick({"2", "4", "0.5", "-2", "0", "1", "-0.5"}) + ")";
        case 7: return "-" + numeric();
        case 8: return signed_union();
        default: return number();
        }
    }

    // One or more signs before a path or a union of paths: the signs take
    // the whole union.
    std::string signed_union() {
        std::string signs = "-";
        for (size_t extra = below(3); extra > 0; extra--) signs += below(2) ? "-" : " -";
        std::string operand = path();
        if (below(2)) operand += " | " + path();
        return signs + (below(3) == 0 ? " " : "") + operand;
    }

    // A path relative to the context node.
    std::string relative_path() {
        std::string p = step();
        for (size_t more = below(3); more > 0; more--) p += (below(4) == 0 ? "//" : "/") + step();
        return p;
    }

    // An expression evaluated at each node of a for-each, or as a sort key:
    // the focus, relative paths, signs before them.
    std::string focus_expression() {
        switch (below(12)) {
        case 0: return "position()";
        case 1: return "last()";
        case 2: return std::string("position() ") + pick({"=", "!=", "<", ">="}) + " last()" + pick({"", " - 1", " div 2"});
        case 3: return "last() - position()";
        case 4: return "-" + relative_path() + (below(2) ? " | " + relative_path() : "");
        case 5: return "count(" + relative_path() + ")";
        case 6: return "string(" + relative_path() + ")";
        case 7: return std::string(pick({"name()", ".", "@n", "-@n", "string-length(.)", "number(.)"}));
        case 8: return relative_path() + " " + pick({"=", "!=", "<", ">"}) + " " + comparison_operand();
        case 9: return "position() mod 2 = " + std::string(pick({"0", "1"})) + " and " + relative_path();
        case 10: return comparison_chain();
        default: return expression();
        }
    }

    // A sort key: as focus_expression, but never the position, which
    // would read xsltproc's node order (see kDocumentOrder).
    std::string sort_key() {
        switch (below(8)) {
        case 0: return "last()";
        case 1: return "-" + relative_path() + (below(2) ? " | " + relative_path() : "");
        case 2: return "count(" + relative_path() + ")";
        case 3: return "string(" + relative_path() + ")";
        case 4: return std::string(pick({"name()", ".", "@n", "-@n", "string-length(.)", "number(.)"}));
        case 5: return relative_path() + " " + pick({"=", "!=", "<", ">"}) + " " + comparison_operand();
        case 6: return comparison_chain();
        default: return expression();
        }
    }

    std::string expression() override {
        switch (below(8)) {
        case 0: return signed_union();
        case 1: return signed_union() + " " + pick({"+", "-", "*", "=", "<", ">=", "!="}) + " " + comparison_operand();
        default: return generator::expression();
        }
    }

    // A template pattern: steps on the child and attribute axes with
    // predicates of every kind (numbers select by position among the
    // step's matches).
    std::string pattern_predicate() {
        switch (below(8)) {
        case 0: return "[" + number() + "]";
        case 1: return "[" + focus_expression() + "]";
        case 2: return "[" + boolean_expr() + "]";
        case 3: return "[" + relative_path() + "]";
        case 4: return "[-" + relative_path() + " | " + relative_path() + " " + pick({"<", "=", ">"}) + " " + number() + "]";
        default: return predicate();
        }
    }

    // A predicate that never selects by position: xsltproc numbers an
    // attribute step's matches wrongly (@m[1] matches no m attribute, and
    // item/@m[position() > 1] matches some).
    std::string attribute_predicate() {
        switch (below(4)) {
        case 0: return "[" + boolean_expr() + "]";
        case 1: return "[" + relative_path() + "]";
        default: return pick({"[. = 'x']", "[. > 1]", "[not(. = 1)]", "[../@n]", "[contains(., 'e')]", "[string-length() = 0]"});
        }
    }

    std::string pattern_step() {
        static const char* const kTests[] = {"a", "b", "c", "item", "r", "*", "node()", "text()", "comment()",
                                             "processing-instruction()", "@n", "@*", "@m"};
        std::string s = pick(kTests);
        const bool attribute = s[0] == '@';
        if (below(3) != 0) s += attribute ? attribute_predicate() : pattern_predicate();
        if (below(4) == 0) s += attribute ? attribute_predicate() : pattern_predicate();
        return s;
    }

    std::string pattern() {
        std::string p;
        switch (below(4)) {
        case 0: p = "/"; break;
        // Not *//: xsltproc lets the document node match that * (*//*
        // matches the root element).
        case 1: p = below(2) ? std::string(pick({"r", "item", "*", "a"})) + "/" : std::string(pick({"r", "item", "a"})) + "//"; break;
        default: break;
        }
        // An attribute step can only be the last.
        std::string s = pattern_step();
        while (s[0] == '@' && below(3) != 0) s = pattern_step();
        if (s[0] == '@' && below(2) == 0) p += std::string(pick({"a", "item"})) + pick({"/", "//"});
        p += s;
        if (p[0] == '@' && below(4) == 0) p = pick({"r", "*", "item"}) + std::string("/") + p;
        if (below(5) == 0) return p + " | " + pattern_step();
        return p;
    }
};

// ---- Stylesheets and documents ---------------------------------------------------------------------

std::string attribute_text(const std::string& expr) {
    std::string out;
    for (char c : expr) out += c == '<' ? std::string("&lt;") : c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

// A node's name and its place in document order, the same in both
// processors (an attribute shares its element's place, after it).
const char* const kNodeId = "concat(name(), '#', count(ancestor-or-self::node() | preceding::node()), ';')";

// Keys that sort nodes into document order in both processors: xsltproc
// lists some node sets out of document order (a text node or comment after
// elements that follow it, in //./. or a union with //node()), so where the
// focus is read the nodes are sorted first. An attribute comes after its
// element and before the element's children, attributes of one element by
// name.
const char* const kDocumentOrder =
    "<xsl:sort select=\"count(ancestor-or-self::node() | preceding::node())\" data-type=\"number\"/>"
    "<xsl:sort select=\"count(. | ../@*) = count(../@*)\" order=\"descending\"/><xsl:sort select=\"name()\"/>";

// Whether the text holds a form xsltproc answers wrongly, drawn again then:
//  - a following axis from an attribute (@n/following::x, or following::x
//    in a predicate or at a node a for-each or rule may reach as an
//    attribute): xsltproc's starts after the attribute's element, past the
//    element's children, which follow the attribute in document order;
//  - a relative path going on with //. or //.. (a/.//.): xsltproc finds
//    nothing below an element without children, where descendant-or-self
//    holds the element itself.
bool peer_fault(const std::string& text) {
    for (size_t at = 0; (at = text.find("following::", at)) != std::string::npos; at++)
        if (at > 0 && std::strchr("[( \",|", text[at - 1])) return true;
    for (size_t at = 0; (at = text.find("//.", at)) != std::string::npos; at++)
        if (at > 0 && !std::strchr("[( \",|", text[at - 1])) return true;
    for (size_t at = 0; (at = text.find("/following::", at)) != std::string::npos; at++) {
        size_t i = at;
        while (i > 0 && text[i - 1] == '/') i--;
        // Back over the predicates, then the step's name or test.
        while (i > 0 && text[i - 1] == ']') {
            int depth = 0;
            do {
                i--;
                if (text[i] == ']') depth++;
                if (text[i] == '[') depth--;
            } while (i > 0 && depth > 0);
        }
        size_t start = i;
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || std::strchr("*:()-_@", text[start - 1])))
            start--;
        const std::string step = text.substr(start, i - start);
        if (step.find('@') != std::string::npos || step.find("attribute::") != std::string::npos) return true;
    }
    return false;
}

struct generated_sheet {
    std::string text;
    std::vector<std::string> cases;  // each case's stylesheet text, for a failure's message
    // Cases whose line lists nodes or values in the order of a node set
    // (not sorted): compared with xsltproc's as a multiset, and the node
    // places in the library's line must not go down (see kDocumentOrder).
    std::vector<bool> unordered;
};

generated_sheet generate_sheet(xslt_generator& g, int cases) {
    generated_sheet out;
    std::string body, rules;
    for (int k = 0; k < cases; k++) {
        const std::string label = "c" + std::to_string(k);
        std::string c = "<xsl:text>" + label + ": </xsl:text>";
        std::string rule;
        bool unordered = false;
        switch (g.below(8)) {
        case 0:
            c += "<xsl:value-of select=\"" + attribute_text(g.expression()) + "\"/>";
            break;
        case 1: {
            const std::string test = attribute_text(g.below(2) ? g.expression() : g.boolean_expr());
            c += "<xsl:if test=\"" + test + "\">T</xsl:if><xsl:if test=\"not(" + test + ")\">F</xsl:if>";
            break;
        }
        case 2:
            c += "<xsl:for-each select=\"" + attribute_text(g.path()) + "\">" + kDocumentOrder + "<xsl:value-of select=\"" + kNodeId +
                 "\"/><xsl:value-of select=\"" + attribute_text(g.focus_expression()) + "\"/><xsl:text> </xsl:text></xsl:for-each>";
            break;
        case 3: {
            c += "<xsl:for-each select=\"" + attribute_text(g.path()) + "\">";
            for (size_t keys = 1 + g.below(2); keys > 0; keys--)
                c += "<xsl:sort select=\"" + attribute_text(g.sort_key()) + "\" data-type=\"" +
                     g.pick({"number", "text"}) + "\" order=\"" + g.pick({"ascending", "descending"}) + "\"/>";
            c += kDocumentOrder + std::string("<xsl:value-of select=\"") + kNodeId + "\"/></xsl:for-each>";
            break;
        }
        case 4: {
            // The rule writes the nodes it matches; the lowest rule of the
            // mode writes nothing, so that no built-in rule runs.
            const std::string mode = "m" + std::to_string(k);
            c += "<xsl:apply-templates select=\"/ | //node() | //@*\" mode=\"" + mode + "\"/>";
            rule = "<xsl:template match=\"" + attribute_text(g.pattern()) + "\" mode=\"" + mode +
                   "\"><xsl:value-of select=\"" + kNodeId + "\"/></xsl:template>\n<xsl:template match=\"/ | node() | @*\" mode=\"" +
                   mode + "\" priority=\"-9\"/>\n";
            unordered = true;
            break;
        }
        case 5: {
            const std::string v = "v" + std::to_string(k);
            std::string use;
            switch (g.below(4)) {
            case 0: {
                c += "<xsl:variable name=\"" + v + "\" select=\"" + attribute_text(g.path()) + "\"/>";
                static const char* const kUses[] = {"count($V)", "$V[last()]", "-$V", "-$V | //b", "$V/..", "$V[2] = $V",
                                                    "string($V)", "$V = 'x'", "$V < 2", "sum($V/@n)", "$V[position() > 1]"};
                use = g.pick(kUses);
                break;
            }
            case 1:
                c += "<xsl:variable name=\"" + v + "\" select=\"" + attribute_text(g.numeric()) + "\"/>";
                use = g.pick({"$V", "-$V", "- -$V", "$V * 2 = $V + $V", "$V > 1", "string($V)", "boolean($V)", "$V = '2'"});
                break;
            case 2:
                c += "<xsl:variable name=\"" + v + "\" select=\"" + attribute_text(g.below(2) ? g.string_expr() : g.boolean_expr()) + "\"/>";
                use = g.pick({"$V", "-$V", "$V = true()", "number($V)", "$V < 1", "concat($V, '.')", "string-length($V)"});
                break;
            default:
                // A result tree fragment: compared and converted as its text.
                c += "<xsl:variable name=\"" + v + "\"><xsl:value-of select=\"" + attribute_text(g.expression()) +
                     "\"/><xsl:copy-of select=\"(" + attribute_text(g.path()) +
                     ")[count(. | ../@*) != count(../@*)]\"/></xsl:variable>";
                use = g.pick({"$V", "-$V", "$V + 1", "$V = 'x'", "$V = 1", "string-length($V)", "boolean($V)",
                              "$V < 3", "normalize-space($V)"});
                break;
            }
            for (size_t at; (at = use.find("$V")) != std::string::npos;) use.replace(at, 2, "$" + v);
            c += "<xsl:value-of select=\"" + attribute_text(use) + "\"/>";
            break;
        }
        case 6:
            c += "<xsl:number value=\"" + attribute_text(g.numeric()) + "\" format=\"" +
                 g.pick({"1", "01", "a", "A", "i", "I"}) + "\"/>";
            break;
        default:
            // The same expression at each node a path selects.
            c += "<xsl:for-each select=\"" + attribute_text(g.path()) + "\"><xsl:value-of select=\"" +
                 attribute_text(g.expression()) + "\"/><xsl:text>;</xsl:text></xsl:for-each>";
            unordered = true;
            break;
        }
        if (peer_fault(c + rule)) {
            k--;  // drawn again
            continue;
        }
        c += "<xsl:text>&#10;</xsl:text>\n";
        body += c;
        rules += rule;
        out.cases.push_back(c + rule);
        out.unordered.push_back(unordered);
    }
    out.text = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
               "<xsl:output method=\"text\"/>\n<xsl:template match=\"/\">\n" +
               body + "</xsl:template>\n" + rules + "</xsl:stylesheet>\n";
    return out;
}

// A document of elements r, a, b, c and item with attributes n (numbers,
// fractions, blanks around, text, empty), m and xml:lang, text that reads as a
// number or not, comments and processing instructions. A text, comment or
// processing instruction never comes after a sibling element that has
// element children (with none but texts, comments and processing
// instructions between them): xsltproc orders such a node by that element
// alone, before the elements inside it, so a union or a position over
// nodes of both kinds would read its wrong order.
void generate_children(xslt_generator& g, int depth, std::string& out) {
    static const char* const kNames[] = {"a", "a", "b", "b", "c", "item"};
    // No text starts with e: xsltproc reads an exponent in a number's text
    // (a text 1 then e-1 in an element make 1e-1, 0.1 there, NaN here). No
    // value holds a minus sign: xsltproc reads a lone "-" (a substring of
    // "-1") as the number -0. Negative numbers come from the expressions.
    static const char* const kNumbers[] = {"1", "2", "3.5", "2.5", "0", "x", "", " 7 ", "10", "0.5"};
    static const char* const kTexts[] = {"x", "ye", "one", "10", "abc", " spaced ", "a b", "2.5", "4", "3", "self"};
    size_t n = 1 + g.below(depth == 0 ? 6 : 4);
    bool after_element_children = false;
    for (size_t i = 0; i < n; i++) {
        size_t kind = g.below(100);
        if (after_element_children) kind = 29 + kind % 71;
        if (kind < 20) {
            out += g.pick(kTexts);
            // Two texts side by side would be one node.
            if (i + 1 < n) out += "<c/>";
            continue;
        }
        if (kind < 25) {
            out += "<!--note-->";
            continue;
        }
        if (kind < 29) {
            out += g.below(2) ? "<?pi data?>" : "<?t x?>";
            continue;
        }
        std::string name = g.pick(kNames);
        out += "<" + name;
        if (g.below(100) < 55) out += std::string(" n='") + g.pick(kNumbers) + "'";
        if (g.below(100) < 20) out += std::string(" m='") + g.pick({"x", "1", "e"}) + "'";
        if (g.below(100) < 10) out += std::string(" xml:lang='") + g.pick({"en", "fr", "en-GB"}) + "'";
        out += ">";
        const size_t before = out.size();
        if (depth < 3 && g.below(100) < 60) generate_children(g, depth + 1, out);
        after_element_children = false;
        for (size_t at = before; (at = out.find('<', at)) != std::string::npos; at++)
            if (std::isalpha(static_cast<unsigned char>(out[at + 1]))) after_element_children = true;
        out += "</" + name + ">";
    }
}

std::string generate_document(xslt_generator& g) {
    std::string out = "<r";
    if (g.below(3) == 0) out += " n='4'";
    out += ">";
    generate_children(g, 0, out);
    return out + "</r>\n";
}

// ---- Comparison ---------------------------------------------------------------------------------------

bool number_start(const std::string& s, size_t i) {
    if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return true;
    return i + 1 < s.size() && (s[i] == '-' || s[i] == '.') && std::isdigit(static_cast<unsigned char>(s[i + 1]));
}

// The same text, but numbers may differ in their last digits (see the header).
bool same_line(const std::string& a, const std::string& b) {
    if (a == b) return true;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (number_start(a, i) && number_start(b, j)) {
            char* end_a = nullptr;
            char* end_b = nullptr;
            const double x = std::strtod(a.c_str() + i, &end_a), y = std::strtod(b.c_str() + j, &end_b);
            const size_t length_a = static_cast<size_t>(end_a - (a.c_str() + i)), length_b = static_cast<size_t>(end_b - (b.c_str() + j));
            if (length_a >= 15 || length_b >= 15 ? std::fabs(x - y) > 1e-14 * std::fabs(x) : x != y) return false;
            i += length_a;
            j += length_b;
            continue;
        }
        if (a[i++] != b[j++]) return false;
    }
    return i == a.size() && j == b.size();
}

// A line's ';'-ended items (after its label), sorted.
std::vector<std::string> items_of(const std::string& line) {
    std::vector<std::string> out;
    size_t from = line.find(": ");
    from = from == std::string::npos ? 0 : from + 2;
    for (size_t at; (at = line.find(';', from)) != std::string::npos; from = at + 1) out.push_back(line.substr(from, at + 1 - from));
    out.push_back(line.substr(from));
    std::sort(out.begin(), out.end());
    return out;
}

bool same_items(const std::string& a, const std::string& b) {
    std::vector<std::string> x = items_of(a), y = items_of(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); i++)
        if (!same_line(x[i], y[i])) return false;
    return true;
}

// Whether the node places (name#place;) of a line never go down.
bool in_document_order(const std::string& line) {
    long last = 0;
    for (size_t at = 0; (at = line.find('#', at)) != std::string::npos; at++) {
        const long place = std::strtol(line.c_str() + at + 1, nullptr, 10);
        if (place < last) return false;
        last = place;
    }
    return true;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

long env_number(const char* name, long fallback) {
    const char* s = std::getenv(name);
    return s && *s ? std::strtol(s, nullptr, 10) : fallback;
}

std::string run_ours(quorvel_xslt* x, const std::string& document) {
    quorvel_document* src = quorvel_parse_string(document.data(), document.size(), nullptr);
    char* out = src ? quorvel_xslt_apply_string(x, src) : nullptr;
    std::string text = out ? std::string(out) : std::string("ERROR: ") + quorvel_last_error() + "\n";
    quorvel_free_string(out);
    quorvel_document_free(src);
    return text;
}

TEST(XsltExpressionDifferential, SameValuesAsXsltproc) {
    if (std::system("command -v xsltproc >/dev/null 2>&1") != 0)
        QUORVEL_SKIP_WITHOUT_PEER("xsltproc is missing: install Debian's xsltproc");
    // The seed and the number of stylesheets may be changed to look further.
    const uint64_t seed = static_cast<uint64_t>(env_number("QUORVEL_XSLT_EXPR_SEED", 1));
    const long sheets = env_number("QUORVEL_XSLT_EXPR_SHEETS", sanitizers::any() ? 10 : 40);
    const int cases = 60, documents = 3;
    fs::path dir = fs::temp_directory_path() / ("quorvel-xslt-expr-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    xslt_generator g(seed);
    std::vector<generated_sheet> generated;
    std::vector<std::vector<std::string>> document_texts;
    std::string script;
    for (long s = 0; s < sheets; s++) {
        const std::string name = "s" + std::to_string(s);
        generated.push_back(generate_sheet(g, cases));
        write_file(dir / (name + ".xsl"), generated.back().text);
        document_texts.emplace_back();
        std::string inputs;
        for (int d = 0; d < documents; d++) {
            document_texts.back().push_back(generate_document(g));
            const std::string doc = name + "d" + std::to_string(d) + ".xml";
            write_file(dir / doc, document_texts.back().back());
            inputs += " " + doc;
        }
        // A failure leaves out one document's output: then each alone.
        script += "xsltproc --nonet " + name + ".xsl" + inputs + " > " + name + ".out 2>/dev/null || { : > " + name + ".out; for d in" +
                  inputs + "; do xsltproc --nonet " + name + ".xsl $d >> " + name + ".out 2>/dev/null || echo FAILED >> " + name +
                  ".out; done; }\n";
    }
    write_file(dir / "run.sh", script);
    ASSERT_EQ(std::system(("cd " + dir.string() + " && sh run.sh").c_str()), 0);

    size_t compared = 0, differing = 0, shown = 0, peer_failed = 0;
    for (long s = 0; s < sheets; s++) {
        const generated_sheet& sheet = generated[static_cast<size_t>(s)];
        const std::vector<std::string> peer = lines_of(read_file(dir / ("s" + std::to_string(s) + ".out")));
        std::vector<std::string> mine;
        quorvel_xslt* x = quorvel_xslt_parse(sheet.text.data(), sheet.text.size());
        if (!x) {
            differing++;
            ADD_FAILURE() << "stylesheet " << s << " (seed " << seed << ") refused: " << quorvel_last_error() << "\n" << sheet.text;
            continue;
        }
        // Per document: its case lines, or one line FAILED / ERROR.
        size_t at = 0;
        for (int d = 0; d < documents; d++) {
            const std::string& document = document_texts[static_cast<size_t>(s)][static_cast<size_t>(d)];
            std::vector<std::string> ours = lines_of(run_ours(x, document));
            std::vector<std::string> theirs;
            if (at < peer.size() && peer[at] == "FAILED") {
                theirs.push_back(peer[at++]);
                peer_failed++;
            } else {
                for (int k = 0; k < cases && at < peer.size(); k++) theirs.push_back(peer[at++]);
            }
            if (theirs.size() == 1 && theirs[0] == "FAILED") {
                // xsltproc stopped on this document: ours must fail too, or
                // the lines are shown for a look.
                if (ours.size() == 1 && ours[0].rfind("ERROR: ", 0) == 0) continue;
            }
            if (ours.size() != theirs.size()) {
                differing++;
                if (shown++ < 10)
                    ADD_FAILURE() << "stylesheet " << s << " (seed " << seed << "), document " << d << ": xsltproc wrote "
                                  << theirs.size() << " lines, the library " << ours.size() << "\ndocument: " << document
                                  << "library:\n" << (ours.empty() ? std::string() : ours[0]) << "\nstylesheet:\n" << sheet.text;
                continue;
            }
            for (size_t k = 0; k < ours.size(); k++) {
                compared++;
                const bool unordered = k < sheet.unordered.size() && sheet.unordered[k];
                if (unordered && !in_document_order(ours[k])) {
                    differing++;
                    if (shown++ < 10)
                        ADD_FAILURE() << "stylesheet " << s << " (seed " << seed << "), document " << d
                                      << ": nodes out of document order\nlibrary:  " << ours[k] << "\ncase:\n"
                                      << sheet.cases[k] << "document: " << document;
                    continue;
                }
                if (unordered ? same_items(ours[k], theirs[k]) : same_line(ours[k], theirs[k])) continue;
                differing++;
                if (shown++ < 10)
                    ADD_FAILURE() << "stylesheet " << s << " (seed " << seed << "), document " << d << ":\nxsltproc: " << theirs[k]
                                  << "\nlibrary:  " << ours[k] << "\ncase:\n" << sheet.cases[k] << "document: " << document;
            }
        }
        quorvel_xslt_free(x);
    }
    if (differing) ADD_FAILURE() << differing << " case lines differ from xsltproc's (the first 10 shown)";
    std::printf("[ exprs    ] seed %llu: %zu case lines compared with xsltproc's, %zu differ; xsltproc failed %zu documents\n",
                static_cast<unsigned long long>(seed), compared, differing, peer_failed);
    EXPECT_GT(compared, static_cast<size_t>(sheets * cases * documents * 9 / 10));
    if (!std::getenv("QUORVEL_XSLT_EXPR_KEEP")) fs::remove_all(dir);
}

}  // namespace
