// Helpers of the Schematron tests: schemas written briefly, compiling and
// running them, and the entries of an SVRL report as comparable values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "quorvel.h"

namespace schtest {

constexpr const char* kNs = "http://purl.oclc.org/dsdl/schematron";
// The namespace of the report's elements.
constexpr const char* kSvrlNs = "http://purl.oclc.org/dsdl/svrl";

// A schema in the Schematron namespace around the given children.
inline std::string schema(const std::string& body, const std::string& root_attributes = "") {
    return std::string("<sch:schema xmlns:sch='") + kNs + "' " + root_attributes + ">" + body + "</sch:schema>";
}

// One pattern holding one rule.
inline std::string rule(const std::string& context, const std::string& checks) {
    return "<sch:pattern><sch:rule context=\"" + context + "\">" + checks + "</sch:rule></sch:pattern>";
}

inline std::string assert_that(const std::string& test, const std::string& text) {
    return "<sch:assert test=\"" + test + "\">" + text + "</sch:assert>";
}

inline std::string report_if(const std::string& test, const std::string& text) {
    return "<sch:report test=\"" + test + "\">" + text + "</sch:report>";
}

struct schema_deleter {
    void operator()(quorvel_schematron* s) const { quorvel_schematron_free(s); }
};
struct document_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using schema_ptr = std::unique_ptr<quorvel_schematron, schema_deleter>;
using document_ptr = std::unique_ptr<quorvel_document, document_deleter>;

// Compiles a schema; fails the test when it does not compile.
inline schema_ptr compile(const std::string& text, const char* phase = nullptr) {
    int status = 0;
    schema_ptr s(quorvel_schematron_parse_phase(text.data(), text.size(), phase, &status));
    EXPECT_NE(s, nullptr) << "schema refused (" << status << "): "
                          << (quorvel_last_error() ? quorvel_last_error() : "(no message)") << "\n" << text;
    return s;
}

inline document_ptr parse(const std::string& xml) {
    int status = 0;
    document_ptr d(quorvel_parse_string(xml.data(), xml.size(), &status));
    EXPECT_NE(d, nullptr) << "instance refused: " << xml;
    return d;
}

inline std::string serialize(quorvel_document* doc) {
    char* text = quorvel_document_serialize(doc, nullptr);
    std::string s = text ? text : "";
    quorvel_free_string(text);
    return s;
}

struct entry {
    std::string kind;      // "failed-assert" or "successful-report"
    std::string test;
    std::string location;  // "(none)" when the attribute is missing
    std::string text;
    bool operator==(const entry& o) const {
        return kind == o.kind && test == o.test && location == o.location && text == o.text;
    }
};

inline std::ostream& operator<<(std::ostream& os, const entry& e) {
    return os << "{" << e.kind << ", \"" << e.test << "\", \"" << e.location << "\", \"" << e.text << "\"}";
}

// The entries of a report, read back through the public element calls.
inline std::vector<entry> entries(quorvel_document* report) {
    std::vector<entry> out;
    quorvel_element* root = quorvel_document_root(report);
    for (quorvel_element* e = quorvel_element_first_child_any(root); e; e = quorvel_element_next_sibling_any(e)) {
        const char* location = quorvel_element_attribute(e, "location");
        const char* test = quorvel_element_attribute(e, "test");
        quorvel_element* t = quorvel_element_first_child_any(e);
        out.push_back(entry{quorvel_element_name(e), test ? test : "(none)", location ? location : "(none)",
                            t ? quorvel_element_text(reinterpret_cast<quorvel_node*>(t)) : "(no text element)"});
    }
    return out;
}

// Compiles schema, runs it over instance and gives the report's entries.
inline std::vector<entry> run(const std::string& schema_text, const std::string& instance, const char* phase = nullptr) {
    schema_ptr s = compile(schema_text, phase);
    document_ptr d = parse(instance);
    if (!s || !d) return {};
    document_ptr report(quorvel_schematron_validate(s.get(), d.get()));
    EXPECT_NE(report, nullptr);
    return report ? entries(report.get()) : std::vector<entry>{};
}

inline entry failed(const std::string& test, const std::string& location, const std::string& text) {
    return entry{"failed-assert", test, location, text};
}
inline entry reported(const std::string& test, const std::string& location, const std::string& text) {
    return entry{"successful-report", test, location, text};
}

}  // namespace schtest
