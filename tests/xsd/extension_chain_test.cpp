// A long chain of complex types, each extending the one before by one
// particle: a child whose name labels one transition only is found by
// searching from where the run stands up to that transition, without the
// rest of the model. The same chain compiled beside an unrelated
// substitution group takes the plain path (references then match by group
// as well as by name); every instance must get the same verdict and the
// same messages from both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd_support.h"

namespace {

constexpr int kTypes = 40;

// t0 .. t39, each adding a reference to x<i>; every tenth one is required.
std::string chain(bool substitution_group) {
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>";
    for (int i = 0; i < kTypes; i++) {
        std::string n = std::to_string(i);
        std::string particle = "<xs:sequence><xs:element ref='x" + n + "' minOccurs='" + (i % 10 == 9 ? "1" : "0") +
                               "'/></xs:sequence>";
        s += "<xs:element name='x" + n + "'/>";
        if (i == 0)
            s += "<xs:complexType name='t0'>" + particle + "</xs:complexType>";
        else
            s += "<xs:complexType name='t" + n + "'><xs:complexContent><xs:extension base='t" + std::to_string(i - 1) +
                 "'>" + particle + "</xs:extension></xs:complexContent></xs:complexType>";
    }
    if (substitution_group) s += "<xs:element name='head'/><xs:element name='member' substitutionGroup='head'/>";
    s += "<xs:element name='r' type='t" + std::to_string(kTypes - 1) + "'/></xs:schema>";
    return s;
}

struct verdict {
    int valid;
    std::vector<std::string> messages;
    bool operator==(const verdict&) const = default;
};

void PrintTo(const verdict& v, std::ostream* os) {
    *os << v.valid;
    for (const std::string& m : v.messages) *os << " | " << m;
}

verdict validate(quorvel_xsd* x, const std::string& instance) {
    quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
    EXPECT_NE(doc, nullptr) << instance;
    verdict v{quorvel_xsd_validate(x, doc), {}};
    for (size_t i = 0; i < quorvel_xsd_error_count(x); i++) v.messages.push_back(quorvel_xsd_error_at(x, i));
    quorvel_document_free(doc);
    return v;
}

std::string children(std::vector<int> which) {
    std::string s = "<r>";
    for (int i : which) s += i < 0 ? "<zz/>" : "<x" + std::to_string(i) + "/>";
    return s + "</r>";
}

TEST(XsdExtensionChain, ChildrenFoundByNameGetThePlainVerdictAndMessages) {
    int status = 99;
    const std::string fast_text = chain(false), plain_text = chain(true);
    xsdtest::handle fast(quorvel_xsd_compile(fast_text.data(), fast_text.size(), &status));
    ASSERT_EQ(status, 0) << quorvel_xsd_error(fast.get());
    xsdtest::handle plain(quorvel_xsd_compile(plain_text.data(), plain_text.size(), &status));
    ASSERT_EQ(status, 0) << quorvel_xsd_error(plain.get());
    std::vector<int> all;
    for (int i = 0; i < kTypes; i++) all.push_back(i);
    struct row {
        const char* what;
        std::vector<int> children;  // -1: an undeclared child
        int valid;
    } rows[] = {
        {"every child", all, 1},
        {"the required ones", {9, 19, 29, 39}, 1},
        {"first and last", {0, 9, 19, 29, 38, 39}, 1},
        {"none", {}, 0},
        {"out of order", {9, 5, 19, 29, 39}, 0},
        {"twice", {9, 12, 12, 19, 29, 39}, 0},
        {"a required one skipped", {9, 29, 39}, 0},
        {"ends too soon", {9, 19, 29}, 0},
        {"undeclared child", {9, -1, 19, 29, 39}, 0},
        {"one after the last", {9, 19, 29, 39, 39}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string instance = children(r.children);
        const verdict a = validate(fast.get(), instance);
        EXPECT_EQ(a.valid, r.valid);
        EXPECT_EQ(a, validate(plain.get(), instance));
        EXPECT_EQ(a.messages.empty(), r.valid == 1);
    }
}

}  // namespace
