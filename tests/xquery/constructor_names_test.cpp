// Names of computed attribute constructors: one that would declare a
// namespace is refused when it runs; namespace declarations written in
// direct constructors still declare.
#include "xquery_test_support.h"

namespace {

struct name_case {
    const char* query;
    const char* expected;  // as run_code shows it
};

TEST(XqueryConstructorNames, ComputedAttributesCannotDeclareNamespaces) {
    static const name_case rows[] = {
        {"attribute xmlns { 'urn:x' }", "ERROR XQDY0044"},
        {"attribute  xmlns\n{ 'urn:x' }", "ERROR XQDY0044"},
        {"attribute xmlns:p { 'urn:x' }", "ERROR XQDY0044"},
        {"attribute Q{http://www.w3.org/2000/xmlns/}p { 'urn:x' }", "ERROR XQDY0044"},
        {"element e { attribute xmlns { 'urn:x' } }", "ERROR XQDY0044"},
        {"<e>{ attribute xmlns:q { 'urn:x' } }</e>", "ERROR XQDY0044"},
        {"<e a='{ attribute xmlns { 1 } }'/>", "ERROR XQDY0044"},
        {"for $v in ('a', 'b') return attribute xmlns:p { $v }", "ERROR XQDY0044"},
        // Only when it runs.
        {"if (false()) then attribute xmlns { 'x' } else 1", "1"},
        // Other names, and the same words elsewhere, stay as they were.
        {"<e>{ attribute xmlnsx { 'v' } }</e>", "<e xmlnsx=\"v\"/>"},
        {"<e>{ attribute xml:lang { 'en' } }</e>", "<e xml:lang=\"en\"/>"},
        {"'attribute xmlns { 1 }'", "attribute xmlns { 1 }"},
        {"<e>attribute xmlns {'x'}</e>/string()", "attribute xmlns x"},
        {"<e xmlns:p='urn:p'/>", "<e xmlns:p=\"urn:p\"/>"},
        {"<e xmlns='urn:d'/>", "<e xmlns=\"urn:d\"/>"},
    };
    for (const name_case& c : rows) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(xquery_test::run_code(c.query), c.expected);
    }
}

}  // namespace
