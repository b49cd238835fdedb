// Strict parsing reads the text once: the parse watches for what
// well-formedness refuses and the parser lets pass, and the full check runs
// only on a doubt. Each fault the parser lets pass is still refused with the
// well-formedness check's own message; well-formed texts the watch vouches
// for are read with the tree the default parse builds, without the full
// check; texts it cannot vouch for take the full check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/strict_test_support.h"
#include "quorvel.h"

namespace {

using stricttest::full_check_message;
using stricttest::watched_outcome;
using stricttest::watched_parse;

TEST(StrictPlainRoute, FaultsThePlainParseLetsPassAreRefused) {
    const std::vector<std::string> cases = {
        // Attributes: no space between, '<' in a value, a name repeated.
        "<r a='1'b='2'/>", "<r><c x=\"1\"y=\"2\">t</c></r>", "<r a='x<y'/>", "<r><c a=\"<\"/></r>",
        "<r a='1' b='2' a='3'/>", "<r\n  k='1'\n  k=\"1\"/>",
        // Names that are no qualified names.
        "<a:b:c xmlns:a='urn:a'/>", "<p:1b xmlns:p='urn:p'/>", "<r a:b:c='1' xmlns:a='urn:a'/>",
        "<r xmlns:a='urn:a' a:-x='1'/>", "<r xmlns:1p='urn:p'/>",
        // Prefixes unbound, or bound out of scope.
        "<p:r/>", "<r q:a='1'/>", "<r><p:c xmlns:p='urn:p'/><p:c/></r>", "<r><c xmlns:p='urn:p'/><d p:a='1'/></r>",
        // Reserved prefixes and URIs.
        "<xmlns:r/>", "<r xmlns:xmlns='urn:x'/>", "<r xmlns:xml='urn:other'/>",
        "<r xmlns:p='http://www.w3.org/XML/1998/namespace'/>", "<r xmlns='http://www.w3.org/XML/1998/namespace'/>",
        "<r xmlns='http://www.w3.org/2000/xmlns/'/>", "<r xmlns:p='http://www.w3.org/2000/xmlns/'/>", "<r xmlns:p=''/>",
        // Declarations: repeated, unspaced, with '<'.
        "<r xmlns:p='urn:a' xmlns:p='urn:b'/>", "<r xmlns='urn:a' xmlns='urn:a'/>", "<r a='1'xmlns='urn:a'/>",
        "<r a='1'xmlns:p='urn:a'/>", "<r xmlns='urn:<'/>", "<r xmlns:p='a<b'/>",
        // One attribute reached through two prefixes.
        "<r xmlns:p='urn:x' xmlns:q='urn:x' p:k='1' q:k='2'/>",
        "<r xmlns:p='urn:x'><c xmlns:q='urn:x' q:k='1' p:k='2'/></r>",
        // Structure the parser refuses itself, on the same road.
        "<r></s>", "<r/><r/>", "x<r/>", "<r>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        watched_outcome got = watched_parse(text);
        EXPECT_FALSE(got.vouched);
        EXPECT_EQ(got.doc, nullptr);
        quorvel_document_free(got.doc);
        std::string expected = full_check_message(text);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(got.error, expected);
    }
}

TEST(StrictPlainRoute, WellFormedPlainTextsReadAsTheDefaultParseReadsThem) {
    const std::vector<std::string> cases = {
        "<r/>",
        "<?xml version='1.0'?>\n<r a=\"1\"\tb='2'\n c = 'x>y'/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><r><!-- c - d --><c/><!----></r>\n<!-- end -->",
        "<r xmlns='urn:d' xmlns:p='urn:p'><p:c p:a='1' a='2'><d xmlns='' p:b='3'/></p:c></r>",
        "<p:r xmlns:p='urn:p'><p:c xmlns:p='urn:q' p:x='1'/><p:d/></p:r>",
        "<r xml:lang='en' xmlns:xml='http://www.w3.org/XML/1998/namespace'><c xml:space='preserve'/></r>",
        "<r xmlns:a='urn:a' xmlns:b='urn:b' a:k='1' b:k='2' k='3'/>",
        "<r xmlnsx='1' xmlfoo='2'><xmlbar/></r>",
        "<r>a > b ] ]> ' \" = / : ; #<!--->--><!-- - --></r>",
        "<a1.b-c_d><_x y.z-1='v'/></a1.b-c_d >",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(full_check_message(text), "");
        watched_outcome got = watched_parse(text);
        ASSERT_NE(got.doc, nullptr);
        EXPECT_TRUE(got.vouched);
        int status = 0;
        quorvel_document* plain = quorvel_parse_string(text.data(), text.size(), &status);
        ASSERT_NE(plain, nullptr);
        char* a = quorvel_serialize_document(got.doc);
        char* b = quorvel_serialize_document(plain);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(a, b);
        quorvel_free_string(a);
        quorvel_free_string(b);
        quorvel_document_free(plain);
        quorvel_document_free(got.doc);
    }
}

TEST(StrictPlainRoute, TextsBeyondPlainAsciiGetTheFullChecksVerdict) {
    const std::vector<std::string> cases = {
        "<r>caf\xC3\xA9</r>", "\xEF\xBB\xBF<r/>", "<r>&amp;</r>", "<r a='&#65;'/>", "<!DOCTYPE r><r/>",
        "<r><![CDATA[x]]></r>", "<r>]]></r>", "<r>a]]b</r>", "<?pi x?><r/>", "<r><?pi?></r>",
        "<?xml version='1.1'?><r/>", "<?xml version='1.0' encoding=''?><r/>", "<?xml encoding='UTF-8'?><r/>",
        "<?xml version='1.0'?><?xml version='1.0'?><r/>", " <?xml version='1.0'?><r/>", "<?xml version='1.0'",
        "<r>\x01</r>", "<r>\x7F</r>", "<r a='\x0B'/>", std::string("<r>\0</r>", 8), "<r><!-- \x02 --></r>",
        "<r><!-- & --></r>", "<r><!-- open</r>", "<r><!-x--></r>",
        "<r><!-- a -- b --></r>", "<r><!-- a ---></r>", "<!-- x --->\n<r/>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        watched_outcome got = watched_parse(text);
        std::string expected = full_check_message(text);
        if (expected.empty()) {
            int status = 0;
            quorvel_document* plain = quorvel_parse_string(text.data(), text.size(), &status);
            EXPECT_EQ(got.doc != nullptr, plain != nullptr);
            quorvel_document_free(plain);
        } else {
            EXPECT_EQ(got.doc, nullptr);
            EXPECT_FALSE(got.vouched);
            EXPECT_EQ(got.error, expected);
        }
        quorvel_document_free(got.doc);
    }
}

}  // namespace
