// Helpers of the schema compilation tests: compiling text, writing schema
// files to a temporary folder, finding captured records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd/xsd.h"

namespace xsdtest {

struct xsd_deleter {
    void operator()(quorvel_xsd* x) const { quorvel_xsd_free(x); }
};
using handle = std::unique_ptr<quorvel_xsd, xsd_deleter>;

inline handle compile(const std::string& text, int* status = nullptr) {
    int s = 99;
    handle h(quorvel_xsd_compile(text.data(), text.size(), &s));
    if (status) *status = s;
    return h;
}

// The compile message without the place it starts with ("line L, column C: ",
// with " in 'file'" before the colon for an included document): the tests
// of a message's wording pass over where it stands (the message tests check
// that). NULL when there is no message.
inline const char* error_text(quorvel_xsd* x) {
    const char* m = quorvel_xsd_error(x);
    if (!m || std::strncmp(m, "line ", 5) != 0 || m[5] < '0' || m[5] > '9') return m;
    const char* p = m + 5;
    while (*p >= '0' && *p <= '9') p++;
    if (std::strncmp(p, ", column ", 9) == 0) {
        p += 9;
        while (*p >= '0' && *p <= '9') p++;
    }
    if (std::strncmp(p, " in '", 5) == 0) {
        const char* end = std::strstr(p + 5, "': ");
        if (!end) return m;
        p = end + 1;
    }
    return std::strncmp(p, ": ", 2) == 0 ? p + 2 : m;
}

// One row of a validation table: an instance, its verdict and its messages.
struct vcase {
    const char* name;
    const char* instance;
    int verdict;
    std::vector<std::string> messages;
};

inline std::vector<std::string> messages(quorvel_xsd* x) {
    std::vector<std::string> out;
    for (size_t i = 0; i < quorvel_xsd_error_count(x); i++) out.push_back(quorvel_xsd_error_at(x, i));
    return out;
}

// Validates each row's instance with the compiled schema x.
inline void check_cases(quorvel_xsd* x, const std::vector<vcase>& cases) {
    for (const vcase& c : cases) {
        SCOPED_TRACE(c.name);
        quorvel_document* doc = quorvel_parse_string(c.instance, std::strlen(c.instance), nullptr);
        ASSERT_NE(doc, nullptr) << c.instance;
        EXPECT_EQ(quorvel_xsd_validate(x, doc), c.verdict);
        EXPECT_EQ(messages(x), c.messages);
        quorvel_document_free(doc);
    }
}

// Compiles schema (which must compile) and checks every row against it.
inline void run_cases(const std::string& schema, const std::vector<vcase>& cases) {
    int status = 99;
    handle x = compile(schema, &status);
    ASSERT_EQ(status, 0) << (x && quorvel_xsd_error(x.get()) ? quorvel_xsd_error(x.get()) : "");
    check_cases(x.get(), cases);
}

// A schema document in the schema namespace (prefix xs) around body.
inline std::string schema(const std::string& body, const std::string& root_attrs = "") {
    return "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'" + (root_attrs.empty() ? "" : " " + root_attrs) +
           ">" + body + "</xs:schema>";
}

// A fresh folder under the system's temporary folder, removed with the object.
struct temp_folder {
    std::filesystem::path path;
    explicit temp_folder(const std::string& tag) {
        path = std::filesystem::temp_directory_path() /
               ("quorvel-xsd-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~temp_folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        std::filesystem::path p = path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

template <typename T>
size_t list_length(const T* list) {
    size_t n = 0;
    for (; list; list = list->next) n++;
    return n;
}

inline const xsd_attr_row* row_named(const xsd_attr_row* rows, const char* name) {
    for (; rows; rows = rows->next)
        if (rows->name && std::strcmp(rows->name, name) == 0) return rows;
    return nullptr;
}

// A schema body and the compile verdict expected of it: message nullptr when
// it compiles, else a piece of the refusal's message.
struct compile_case {
    const char* what;
    std::string body;
    const char* message;
    std::string root = "";  // attributes of the schema element
};

// Compiles each case's schema (root_prefix before its own root attributes)
// and checks the verdict and the message.
inline void expect_compile_verdicts(const std::vector<compile_case>& cases, const std::string& root_prefix = "") {
    for (const compile_case& c : cases) {
        int status = 99;
        auto h = compile(schema(c.body, root_prefix + c.root), &status);
        ASSERT_NE(h, nullptr) << c.what;
        const char* m = error_text(h.get());
        std::string message = m ? m : "";
        if (!c.message) {
            EXPECT_EQ(status, 0) << c.what << ": " << message;
        } else {
            EXPECT_NE(status, 0) << c.what;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

}  // namespace xsdtest
