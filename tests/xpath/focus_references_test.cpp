// The focus of named references to functions that read it, and position()
// and last() without a context item.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

constexpr const char* kDocument = "<r xml:lang='en'><a xml:lang='de'>x</a><b>yy</b><c>zzz</c></r>";

// The string value of an expression over kDocument, or "ERR:" and the message.
std::string eval(const char* expression) {
    xpath_test::doc_ptr d(kDocument);
    return xpath_test::string_answer(d.doc, expression);
}

struct focus_case {
    const char* expression;
    const char* expected;
};

TEST(XpathFocusReferences, ReferenceReadsTheFocusItWasMadeIn) {
    static const focus_case cases[] = {
        {"let $f := /r/a/name#0 return /r/b/$f()", "a"},
        {"let $f := /r/a/fn:name#0 return string-join(/r/* ! $f(), ',')", "a,a,a"},
        {"let $f := /r/a/lang#1 return /r/b/$f('de')", "true"},
        {"let $f := /r/b/lang#1 return /r/a/$f('de')", "false"},
        {"let $f := /r/b/lang#1 return /r/a/$f('en')", "true"},
        {"let $f := /r/c/string#0 return /r/a/$f()", "zzz"},
        {"let $f := /r/c/string-length#0 return /r/a/$f()", "3"},
        {"let $f := /r/c/path#0 return /r/a/$f()", "/Q{}r[1]/Q{}c[1]"},
        {"let $f := /r/b/local-name#0 return $f()", "b"},
        {"let $fs := /r/* ! position#0 return string-join($fs ! string(.()), ',')", "1,2,3"},
        {"let $fs := /r/*[. != 'x'] ! last#0 return string-join($fs ! string(.()), ',')", "2,2"},
        {"string-join(for-each(/r/* ! name#0, function($f) { $f() }), ',')", "a,b,c"},
        {"string-join(filter(/r/* ! string#0, function($f) { string-length($f()) gt 1 }) ! .(), ',')", "yy,zzz"},
        {"fold-left(/r/* ! string-length#0, 0, function($n, $f) { $n + $f() })", "6"},
        {"let $m := map { 'n': /r/c/name#0 } return /r/a/$m?n()", "c"},
        {"let $f := /r/c/function-lookup(xs:QName('fn:name'), 0) return /r/a/$f()", "c"},
        {"string(function-name(/r/a/fn:lang#1))", "fn:lang"},
        {"function-arity(/r/a/fn:lang#1)", "1"},
        // A function that reads no focus is untouched by the place it was made in.
        {"let $f := /r/a/concat#3 return $f('a', 'b', 'c')", "abc"},
    };
    for (const focus_case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

// Applies a stylesheet whose named template runs xsl:evaluate without a
// context item; its output text, or "ERR:" and the message.
std::string evaluate_without_context(const std::string& body) {
    const std::string xsl =
        "<xsl:stylesheet version='3.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:output method='text'/><xsl:template match='/'>" +
        body + "</xsl:template></xsl:stylesheet>";
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    if (!x) return std::string("COMPILE:") + (quorvel_last_error() ? quorvel_last_error() : "");
    quorvel_document* doc = quorvel_parse_string(kDocument, std::strlen(kDocument), nullptr);
    char* out = quorvel_xslt_apply_string(x, doc);
    std::string text = out ? out : std::string("ERR:") + (quorvel_last_error() ? quorvel_last_error() : "");
    quorvel_free_string(out);
    quorvel_document_free(doc);
    quorvel_xslt_free(x);
    return text;
}

TEST(XpathFocusReferences, NoContextItemRaisesXPDY0002) {
    // position() and last() fail as "." does when there is no focus.
    for (const char* e : {"position()", "last()", "fn:position()", "1 + last()", "(1, 2)[position() = 1] ! position()"}) {
        std::string body = std::string("<xsl:evaluate xpath=\"'") + e + "'\"/>";
        SCOPED_TRACE(e);
        std::string out = evaluate_without_context(body);
        if (std::string(e).find('!') != std::string::npos) {
            EXPECT_EQ(out, "1");  // inside a filter or map there is a focus again
        } else {
            EXPECT_NE(out.find("XPDY0002"), std::string::npos) << out;
        }
    }
    // A reference made without a context item fails when called, wherever.
    for (const char* e : {"name#0", "position#0", "lang#1", "string#0"}) {
        std::string call = std::string(e).back() == '1' ? "$f('en')" : "$f()";
        std::string body = std::string("<xsl:variable name='f' as='function(*)'><xsl:evaluate xpath=\"'") + e +
                           "'\"/></xsl:variable><xsl:value-of select=\"r/" + call + "\"/>";
        SCOPED_TRACE(e);
        std::string out = evaluate_without_context(body);
        EXPECT_NE(out.find("XPDY0002"), std::string::npos) << out;
    }
    // Made with one, it reads that one.
    EXPECT_EQ(evaluate_without_context("<xsl:variable name='f' as='function(*)'><xsl:evaluate xpath=\"'name#0'\" "
                                       "context-item='r/c'/></xsl:variable><xsl:value-of select='r/a/$f()'/>"),
              "c");
    // With a context item, position() and last() keep working.
    EXPECT_EQ(eval("position() + last()"), "2");
}

}  // namespace
