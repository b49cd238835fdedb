// Helpers of the XPath tests: a parsed document owned for a test's scope,
// a compact text form of a syntax tree and a parse that reports either that
// tree or the parser's message, and tables of expressions checked against
// the texts of their results.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath.h"

namespace xpath_test {

// A document parsed from text, freed at the end of the scope (NULL when the
// text does not parse).
struct doc_ptr {
    quorvel_document* doc = nullptr;
    explicit doc_ptr(const char* xml) {
        int status = 0;
        doc = quorvel_parse_string(xml, std::strlen(xml), &status);
    }
    ~doc_ptr() { quorvel_document_free(doc); }
    doc_ptr(const doc_ptr&) = delete;
    doc_ptr& operator=(const doc_ptr&) = delete;
};

// A string the library returned, as std::string, freed ("(null)" for NULL).
inline std::string take(char* s) {
    std::string out = s ? s : "(null)";
    std::free(s);
    return out;
}

inline std::string escaped(const char* s) {
    std::string out;
    for (; s && *s; s++) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c < 0x20) {
            out += '\\';
            out += std::to_string(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// step:axis(test,predicates) name:n *:p kind:text num:1 str:'a' $v call:f(..)
// abs(..) rel(..) path(..) filter(..) opN[:text](..)
inline std::string dump(const quorvel_xpath_ast_node* n) {
    if (!n) return "NULL";
    std::string s;
    char buf[64];
    switch (n->type) {
    case AST_FILTER_PATH: s = "path"; break;
    case AST_ABSOLUTE_PATH: s = "abs"; break;
    case AST_RELATIVE_PATH: s = "rel"; break;
    case AST_STEP: s = "step:" + escaped(n->text) + ":" + std::to_string(n->axis); break;
    case AST_FILTER: s = "filter"; break;
    case AST_FUNCTION_CALL: s = "call:" + escaped(n->text); break;
    case AST_NUMBER:
        std::snprintf(buf, sizeof buf, "num:%.17g", n->number);
        s = buf;
        if (n->text) s += ":" + escaped(n->text);
        break;
    case AST_STRING: s = "str:'" + escaped(n->text) + "'"; break;
    case AST_VARIABLE: s = "$" + escaped(n->text); break;
    case AST_OPERATOR:
        s = "op" + std::to_string(static_cast<int>(n->number));
        if (n->text) s += ":" + escaped(n->text);
        break;
    case AST_NAME_TEST:
        s = "name:" + escaped(n->text);
        if (n->prefix) s += "{" + escaped(n->prefix) + "|" + escaped(n->local_name) + "}";
        break;
    case AST_KIND_TEST:
        s = "kind:" + escaped(n->text);
        if (n->local_name) s += "[" + escaped(n->local_name) + "]";
        break;
    case AST_WILDCARD: s = n->prefix ? escaped(n->prefix) + ":*" : "*"; break;
    default: s = "?" + std::to_string(n->type); break;
    }
    if (n->count) {
        s += "(";
        for (size_t i = 0; i < n->count; i++) {
            if (i) s += ",";
            s += dump(n->children[i]);
        }
        s += ")";
    }
    return s;
}

// The tree's text form, or "error: " and the parser's message.
inline std::string parse(const std::string& text) {
    char message[256];
    quorvel_xpath_ast_node* tree = xpath_parse_text(text.data(), text.size(), message, sizeof message);
    if (!tree) return std::string("error: ") + message;
    std::string out = dump(tree);
    ast_node_free(tree);
    return out;
}

// A result as text, for tables of expected results. Scalars as 'text'
// (booleans bare); sequences as [items]: elements by name, text and CDATA
// nodes as t:text, c:comment, pi:target, #doc, @name=value, ns:prefix=uri,
// typed items as tag letter + text (N1, Btrue, D1.5), plain strings quoted.
inline std::string show_sequence(const quorvel_xpath_result* r) {
    switch (quorvel_xpath_result_type(r)) {
    case 1: return quorvel_xpath_result_boolean(r) ? "true" : "false";
    case 2:
    case 3: return "'" + take(quorvel_xpath_result_string(r)) + "'";
    default: break;
    }
    std::string out = "[";
    for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
        if (i) out += ' ';
        quorvel_node* n = quorvel_xpath_result_get_node(r, i);
        const char* name = quorvel_xpath_result_node_name(r, i);
        const char* value = quorvel_xpath_result_node_value(r, i);
        switch (quorvel_node_get_type(n)) {
        case QUORVEL_NODE_ELEMENT: out += name ? name : "?"; break;
        case QUORVEL_NODE_TEXT:
        case QUORVEL_NODE_CDATA: out += std::string("t:") + (value ? value : ""); break;
        case QUORVEL_NODE_COMMENT: out += std::string("c:") + (value ? value : ""); break;
        case QUORVEL_NODE_PI: out += std::string("pi:") + quorvel_pi_node_get_target(n); break;
        case QUORVEL_NODE_DOCUMENT: out += "#doc"; break;
        case kXpathAttributeNode: out += std::string("@") + (name ? name : "?") + "=" + (value ? value : ""); break;
        case kXpathNamespaceNode: out += std::string("ns:") + (name ? name : "") + "=" + (value ? value : ""); break;
        case kXpathCarrierNode: {
            auto* c = reinterpret_cast<quorvel_xpath_carrier*>(n);
            std::string t(c->text, c->length);
            if (!t.empty() && t[0] == kXpathTagMark) out += t.substr(1);
            else out += "'" + t + "'";
            break;
        }
        default: out += "?"; break;
        }
    }
    return out + "]";
}

// The result of an expression over doc as show_sequence gives it, or
// "ERR:" and the message.
inline std::string eval_sequence(quorvel_document* doc, const char* expr) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr);
    std::string s = r ? show_sequence(r) : std::string("ERR:") + quorvel_document_last_error(doc);
    quorvel_xpath_result_free(r);
    return s;
}

// An expression and the text its result should give.
struct expr_case {
    const char* expr;
    const char* expected;
};

// How a table writes a node set: "[2]" by count, "[a b]" by node names,
// "[x|y]" by node values ("?" for a node without one), or by its string
// value as other results (the first item's, as quorvel_xpath_result_string
// gives it).
enum class node_set_form { count, names, values, string };

// The result of an expression over doc as a table writes it: node sets in
// the form given, other values by their string value ("(null)" for none),
// failures as "ERR:" and the message.
inline std::string eval_text(quorvel_document* doc, const char* expr, node_set_form form) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expr);
    if (!r) {
        const char* message = quorvel_document_last_error(doc);
        return std::string("ERR:") + (message ? message : "");
    }
    std::string out;
    if (quorvel_xpath_result_type(r) != 0 || form == node_set_form::string) {
        out = take(quorvel_xpath_result_string(r));
    } else if (form == node_set_form::count) {
        out = "[" + std::to_string(quorvel_xpath_result_count(r)) + "]";
    } else {
        out = "[";
        for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
            const char* text = form == node_set_form::names ? quorvel_xpath_result_node_name(r, i)
                                                            : quorvel_xpath_result_node_value(r, i);
            if (i) out += form == node_set_form::names ? " " : "|";
            out += text ? text : "?";
        }
        out += "]";
    }
    quorvel_xpath_result_free(r);
    return out;
}

// The string value of an expression's result over doc, or "ERR:" and the
// message.
inline std::string string_answer(quorvel_document* doc, const char* expr) {
    return eval_text(doc, expr, node_set_form::string);
}

// Checks every case of a table over one document parsed from xml.
inline void check_cases(const char* xml, const expr_case* cases, size_t n, node_set_form form) {
    doc_ptr d(xml);
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < n; i++) EXPECT_EQ(eval_text(d.doc, cases[i].expr, form), cases[i].expected) << cases[i].expr;
}

// Test name of a table case whose `expr` is an expression text: its position
// in the table, then the text with every run of other characters than
// letters and digits as one '_', cut at 48 characters. The position keeps
// names unique and the text makes them readable in listings and filters.
template <class Case>
std::string expr_case_name(const testing::TestParamInfo<Case>& info) {
    char index[16];
    std::snprintf(index, sizeof index, "%03zu", info.index);
    std::string name = index;
    bool gap = true;
    for (const char* p = info.param.expr; *p && name.size() < 52; p++) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        const bool word = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (word) {
            if (gap) name += '_';
            name += static_cast<char>(ch);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// The string value of an XQuery query's result over doc, or "ERR:" and the
// message when it does not compile or run.
inline std::string xquery_string(quorvel_document* doc, const std::string& query) {
    quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
    if (!q) return std::string("ERR:") + quorvel_last_error();
    quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, nullptr);
    std::string out = r ? take(quorvel_xpath_result_string(r)) : std::string("ERR:") + quorvel_last_error();
    quorvel_xpath_result_free(r);
    quorvel_xquery_free(q);
    return out;
}

// Whether a Schematron schema text finds a document text valid: 1 or 0, -1
// when either does not load.
inline int schematron_valid(const std::string& schema, const char* xml) {
    int status = 0;
    quorvel_schematron* s = quorvel_schematron_parse(schema.data(), schema.size(), &status);
    if (!s) return -1;
    doc_ptr d(xml);
    int valid = d.doc ? quorvel_schematron_valid(s, d.doc) : -1;
    quorvel_schematron_free(s);
    return valid;
}

// The text of a result: its string for an atomic result, the values of its
// nodes joined by a space for a node set ("?" for a node without one). The
// result is freed.
inline std::string result_text(quorvel_xpath_result* r) {
    std::string out;
    if (quorvel_xpath_result_type(r) != 0) {
        out = take(quorvel_xpath_result_string(r));
    } else {
        for (size_t i = 0; i < quorvel_xpath_result_count(r); i++) {
            const char* v = quorvel_xpath_result_node_value(r, i);
            if (i) out += ' ';
            out += v ? v : "?";
        }
    }
    quorvel_xpath_result_free(r);
    return out;
}

// What evaluating expr gives under a language version (or with ns, under
// the default rules and those bindings): the result's text, or "ERR:" and
// the document's last error.
inline std::string outcome_text(quorvel_document* doc, const char* expr, int version,
                                const quorvel_xpath_ns_set* ns = nullptr) {
    int status = 0;
    quorvel_xpath_result* r = ns ? quorvel_xpath_eval_ns(doc, nullptr, expr, ns)
                                 : quorvel_xpath_eval_versioned(doc, nullptr, expr, version, &status);
    if (!r) {
        const char* m = quorvel_document_last_error(doc);
        return std::string("ERR:") + (m ? m : "");
    }
    return result_text(r);
}

// An expectation starting with "ERR:" holds for a failure whose message
// holds the rest (an error code); any other is the exact text.
inline void expect_outcome(const std::string& got, const std::string& want) {
    if (want.rfind("ERR:", 0) == 0) {
        ASSERT_EQ(got.rfind("ERR:", 0), 0u) << got;
        EXPECT_NE(got.find(want.substr(4)), std::string::npos) << got;
    } else {
        EXPECT_EQ(got, want);
    }
}

}  // namespace xpath_test
