// Helpers of the XQuery tests: run a query text against a document and show
// the result as one string.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "quorvel.h"

namespace xquery_test {

constexpr const char* kDocument =
    "<r><item id='1' price='10'>apple</item><item id='2' price='9'>pear</item>"
    "<item id='3' price='100'>fig</item></r>";

// "PARSED" for a query that parses, else the parse's message.
inline std::string parse_refusal(const std::string& query) {
    quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
    if (q) {
        quorvel_xquery_free(q);
        return "PARSED";
    }
    const char* message = quorvel_last_error();
    return message ? message : "";
}

// Items joined by one space: elements serialized, other items by their
// value; atomic results by their string value; "ERROR" for NULL.
inline std::string show(quorvel_xpath_result* r) {
    if (!r) return "ERROR";
    std::string out;
    if (quorvel_xpath_result_type(r) == 0) {
        size_t n = quorvel_xpath_result_count(r);
        for (size_t i = 0; i < n; i++) {
            if (i) out += ' ';
            if (quorvel_element* e = quorvel_xpath_result_get(r, i)) {
                char* s = quorvel_element_serialize(e, nullptr);
                out += s ? s : "(null)";
                quorvel_free_string(s);
            } else {
                const char* v = quorvel_xpath_result_node_value(r, i);
                out += v ? v : "(null)";
            }
        }
    } else {
        char* s = quorvel_xpath_result_string(r);
        out = s ? s : "(null)";
        quorvel_free_string(s);
    }
    quorvel_xpath_result_free(r);
    return out;
}

inline quorvel_document* parse_document(const char* xml = kDocument) {
    return quorvel_parse_string(xml, std::char_traits<char>::length(xml), nullptr);
}

// Parses and evaluates; "PARSE ERROR" when the query does not parse.
inline std::string run(const std::string& query, const char* xml = kDocument,
                       const std::vector<const char*>& names = {}, const std::vector<const char*>& values = {}) {
    quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
    if (!q) return "PARSE ERROR";
    quorvel_document* doc = parse_document(xml);
    std::string out = show(names.empty() ? quorvel_xquery_eval(q, doc, nullptr)
                                         : quorvel_xquery_eval_params(q, doc, nullptr, names.data(), values.data(),
                                                                      names.size()));
    quorvel_document_free(doc);
    quorvel_xquery_free(q);
    return out;
}

// As run, a failure shown as "ERROR " and the error code its message
// names (eight characters: four capitals and four digits), or "ERROR ?"
// for a message with none; a query refused when read the same way.
inline std::string run_code(const std::string& query, const char* xml = kDocument) {
    std::string out = run(query, xml);
    if (out != "ERROR" && out != "PARSE ERROR") return out;
    const char* m = quorvel_last_error();
    std::string text = m ? m : "";
    for (size_t i = 0; i + 8 <= text.size(); i++) {
        bool code = true;
        for (size_t k = 0; k < 8 && code; k++) {
            char c = text[i + k];
            code = k < 4 ? (c >= 'A' && c <= 'Z') : (c >= '0' && c <= '9');
        }
        if (code && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))))
            return "ERROR " + text.substr(i, 8);
    }
    return "ERROR ?";
}

// A query and what it must show (see show); "PARSE ERROR" for a query that
// must be refused.
struct row {
    const char* query;
    const char* expected;
};

inline void check_rows(const row* rows, size_t n) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(rows[i].query);
        EXPECT_EQ(run(rows[i].query), rows[i].expected);
    }
}

// The same rows, an error shown by its code (see run_code).
inline void check_codes(const row* rows, size_t n) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(rows[i].query);
        EXPECT_EQ(run_code(rows[i].query), rows[i].expected);
    }
}

}  // namespace xquery_test
