// Helpers of the transform tests: a stylesheet from its body, and a run of
// a stylesheet text over a source text shown as the serialized result.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel.h"

namespace xslt_run_test {

// A whole stylesheet around body, with the xsl prefix declared.
inline std::string sheet(const std::string& body, const char* version = "1.0", const std::string& extra = "") {
    return std::string("<xsl:stylesheet version=\"") + version +
           "\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" + extra + ">" + body + "</xsl:stylesheet>";
}

// The serialized document without an XML declaration.
inline std::string show(quorvel_document* doc) {
    char* text = quorvel_document_serialize(doc, nullptr);
    std::string out = text ? text : "";
    quorvel_free_string(text);
    if (out.rfind("<?xml", 0) == 0) {
        size_t end = out.find("?>");
        out.erase(0, end + 2);
        if (!out.empty() && out[0] == '\n') out.erase(0, 1);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// What apply(stylesheet, source) gives for a stylesheet text and a source
// text, or "COMPILE ERROR: ..." / "SOURCE ERROR" when one does not load.
template <typename Apply>
std::string with_loaded(const std::string& xsl, const std::string& xml, Apply&& apply) {
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    if (!x) return std::string("COMPILE ERROR: ") + quorvel_last_error();
    quorvel_document* src = quorvel_parse_string(xml.data(), xml.size(), nullptr);
    if (!src) {
        quorvel_xslt_free(x);
        return "SOURCE ERROR";
    }
    std::string out = apply(x, src);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
    return out;
}

// The serialized result, "COMPILE ERROR: ..." or "ERROR: <last error>".
inline std::string run(const std::string& xsl, const std::string& xml,
                       const std::vector<quorvel_xslt_param>& params = {}) {
    return with_loaded(xsl, xml, [&](quorvel_xslt* x, quorvel_document* src) {
        quorvel_document* out = params.empty() ? quorvel_xslt_apply(x, src)
                                               : quorvel_xslt_apply_params(x, src, params.data(), params.size());
        std::string shown = out ? show(out) : std::string("ERROR: ") + quorvel_last_error();
        quorvel_document_free(out);
        return shown;
    });
}

// The text quorvel_xslt_apply_string gives, or "ERROR: <last error>".
inline std::string apply_string(const std::string& xsl, const std::string& xml,
                                const std::vector<quorvel_xslt_param>& params = {}) {
    return with_loaded(xsl, xml, [&](quorvel_xslt* x, quorvel_document* src) {
        char* text = params.empty() ? quorvel_xslt_apply_string(x, src)
                                    : quorvel_xslt_apply_string_params(x, src, params.data(), params.size());
        std::string out = text ? text : std::string("ERROR: ") + quorvel_last_error();
        quorvel_free_string(text);
        return out;
    });
}

// A row of a table of runs: a stylesheet body with its version (and any
// declarations for the stylesheet element), a source, the expected result.
struct row {
    const char* name;
    const char* version;
    const char* body;
    const char* source;
    const char* expected;
    const char* extra = "";
};

inline bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Each row's result; an expected "ERROR" stands for any failed run.
inline void check_rows(const row* rows, size_t n) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(rows[i].name);
        std::string got = run(sheet(rows[i].body, rows[i].version, rows[i].extra), rows[i].source);
        if (std::string(rows[i].expected) == "ERROR") EXPECT_TRUE(starts_with(got, "ERROR: ")) << got;
        else EXPECT_EQ(got, rows[i].expected);
    }
}

}  // namespace xslt_run_test
