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

// A computed element's name (Q{uri}local without a prefix of the prolog)
// declares its namespace as the default one; the elements copied in as its
// content keep the expanded names they had, declaring xmlns="" (or their
// own namespace) where the default would take them in.
TEST(XqueryConstructorNames, ComputedElementNamesLeaveChildrenInTheirNamespaces) {
    static const name_case rows[] = {
        {"element Q{urn:x}e { <f/> }", "<e xmlns=\"urn:x\"><f xmlns=\"\"/></e>"},
        {"count(element Q{urn:x}e { <f/> }/Q{}f)", "1"},
        {"count(element Q{urn:x}e { <f/> }/Q{urn:x}f)", "0"},
        {"namespace-uri(element Q{urn:x}e { <f/> }/*) = ''", "true"},
        {"element Q{urn:x}e { element Q{}g {} }", "<e xmlns=\"urn:x\"><g xmlns=\"\"/></e>"},
        {"element Q{urn:x}e { element g { <h/> } }", "<e xmlns=\"urn:x\"><g xmlns=\"\"><h/></g></e>"},
        {"count(element Q{urn:x}e { element g { <h/> } }//Q{}h)", "1"},
        {"element Q{urn:x}e { attribute a { 1 }, <f b='2'/> }", "<e xmlns=\"urn:x\" a=\"1\"><f xmlns=\"\" b=\"2\"/></e>"},
        {"element Q{urn:x}e { element Q{urn:y}f { <g/> } }",
         "<e xmlns=\"urn:x\"><f xmlns=\"urn:y\"><g xmlns=\"\"/></f></e>"},
        {"element Q{urn:x}a { element Q{urn:x}b { element c {} } }/Q{urn:x}b/Q{}c/name()", "c"},
        {"let $d := <d><f/></d> return element Q{urn:x}e { $d/f }", "<e xmlns=\"urn:x\"><f xmlns=\"\"/></e>"},
        {"element Q{urn:x}e { /r/item[1] }/Q{}item/@id/string()", "1"},
        // Elements already in a namespace, or declaring their own, keep it.
        {"element Q{urn:x}e { <p:f xmlns:p='urn:p'/> }", "<e xmlns=\"urn:x\"><p:f xmlns:p=\"urn:p\"/></e>"},
        {"element Q{urn:x}e { <f xmlns='urn:z'><g/></f> }", "<e xmlns=\"urn:x\"><f xmlns=\"urn:z\"><g/></f></e>"},
        {"namespace-uri(element Q{urn:x}e { <f xmlns='urn:x'/> }/*)", "urn:x"},
        // A prefix of the prolog names the element: no default namespace.
        {"declare namespace x = 'urn:x'; element x:e { <f/> }", "<x:e xmlns:x=\"urn:x\"><f/></x:e>"},
        // The written form reads back with the same names.
        {"count(parse-xml(serialize(element Q{urn:x}e { <f><g/></f> }))//Q{}g)", "1"},
    };
    for (const name_case& c : rows) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(xquery_test::run_code(c.query), c.expected);
    }
}

}  // namespace
