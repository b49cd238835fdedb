// The well-formedness check of strict mode on start tags, end tags and
// text: common tags and those with references, other quotes, non-ASCII
// names, odd colons and many attributes get the same verdict, rule, line
// and column whether the text comes whole or in pieces of any size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/wf_check.h"

namespace {

// Attributes named prefix + first .. prefix + last, each with a value.
std::string series(const char* prefix, int first, int last) {
    // series("c", 1, 3) gives " c1='v1' c2='v2' c3='v3'". Each attribute is preceded by a space,
    // so the series can follow a tag name directly.
    std::string out;
    for (int i = first; i <= last; i++) out += std::string(" ") + prefix + std::to_string(i) + "='v" + std::to_string(i) + "'";
    return out;
}

// The 1-based column of the last occurrence of what in a one-line text.
int column_of(const std::string& text, const char* what) { return static_cast<int>(text.rfind(what)) + 1; }

// rule need only be a substring of the failure message. line and column are 1-based; a column of 0
// marks a case whose rule and column go unchecked.
struct wf_refusal {
    std::string text;
    const char* rule;  // a piece of the message
    int line, column;
};

std::vector<wf_refusal> refusals() {
    // The three built tags each repeat an attribute among many: c21 after thirty others, and c1
    // after eight. In the third, q:k has the same expanded name as p:k because p and q are both
    // bound to urn:x. column_of finds the repeat because rfind looks for the last occurrence.
    std::string many = "<r" + series("c", 1, 30) + " c21='again'/>";
    std::string few = "<r" + series("c", 1, 8) + " c1='again'/>";
    std::string expanded = "<r xmlns:p='urn:x' xmlns:q='urn:x'" + series("a", 1, 12) + " p:k='1' q:k='2'/>";
    // Columns point at where the fault begins. In "<r a='1'b='2'/>", column 9 is the b that
    // follows the closing quote with no space. For an unmatched end tag the column is the '<' of
    // that tag, column 7 in "<r><s></r></s>".
    return {
        {"<r><a:b/></r>", "the prefix 'a' is not bound", 1, 5},
        {"<r>\n  <a x='1' p:y='2'/></r>", "the prefix 'p' is not bound", 2, 12},
        {"<r :a='1'/>", "no qualified name", 1, 4},
        {"<r a:='1' xmlns:a='u'/>", "no qualified name", 1, 4},
        {"<r a:1b='1' xmlns:a='u'/>", "does not begin a name", 1, 4},
        {"<r a='1'b='2'/>", "white space missing before an attribute", 1, 9},
        {"<r a='1' / >", "'/' inside a start tag", 1, 10},
        {"<r a='1\" b='2'/>", "white space missing before an attribute", 1, 13},
        // A fault is named where the tag goes wrong, not at the next '<'.
        {"<r>\n<a b='x'Option Explicit\nDim x\n</a></r>", "white space missing before an attribute", 2, 9},
        {"<r>\n<a b='x\n\n<c/></r>", "'<' in an attribute value", 4, 1},
        {"<r>\n<a b='x' /\n</a></r>", "'/' inside a start tag", 2, 10},
        {"<r>\n<a b='x' c\n</a></r>", "'<' inside a tag", 3, 1},
        {"<r>\n<a b='x' c='1'\n", "a start tag without its '>'", 2, 1},
        {"<r>\n<a b='x", "an attribute value without its closing quote", 2, 6},
        {"<r a = \"x<y\"/>", "'<' in an attribute value", 1, 10},
        {"<r a='x &y z'/>", "has no ';'", 1, 9},
        {"<r a='\x01'/>", "no XML character", 1, 7},
        {"<r a='\xEF\xBF\xBE'/>", "U+FFFE or U+FFFF", 1, 7},
        {"<r a='1' a='2'/>", "the attribute 'a' is repeated", 1, 10},
        {many, "the attribute 'c21' is repeated", 1, column_of(many, "c21=")},
        {few, "the attribute 'c1' is repeated", 1, column_of(few, "c1=")},
        {expanded, "the attribute 'q:k' is repeated", 1, column_of(expanded, "q:k=")},
        {"<r xmlns:p='http://www.w3.org/2000/xmlns/'/>", "bound to a prefix other than its own", 1, 4},
        {"<r xmlns:p='http://www.w3.org/XML/1998/namespac&#x65;'/>", "bound to a prefix other than its own", 1, 4},
        {"<r xmlns:xml='http://www.w3.org/XML/1998/namespace&#x20;'/>", "'xml' bound to another", 1, 4},
        {"<a:r xmlns:a='u'></a:rr>", "does not match the start tag 'a:r'", 1, 18},
        {"<r><s></r></s>", "the end tag 'r' does not match the start tag 's'", 1, 7},
        {"<r></r x>", "a byte after the name of an end tag", 1, 8},
        {"<r></ r>", "an end tag without a name", 1, 6},
        {"<r></r", "an end tag without its '>'", 1, 4},
        {"<r>a &b c;</r>", "the entity reference '&b' has no ';'", 1, 6},
        {"<r>a &amp; b &c</r>", "has no ';'", 1, 14},
        {"<r>x]]>y</r>", "']]>' in content", 1, 5},
        {"<r>\xC3\xA9t\xC3\xA9 \xEF\xBF\xBF</r>", "U+FFFE or U+FFFF", 1, 10},
    };
}

// Each text passes the check. They cover quotes of one kind inside values of the other, spaces
// around '=' and before '>', and UTF-8 names. p and q are bound to different URIs once &#x20; is
// expanded, so p:a and q:a differ. They also cover a prefix rebound in a child, references in
// values and text, and ']]' or ']>' in text without ']]>'.
const char* const kAccepted[] = {
    "<r a=\"it's\" b='say \"hi\"' c = '1' >text</r >",
    "<r>\n<a:b xmlns:a='urn:a' a:c='1' c='2'><a:d/></a:b>\n</r>",
    "<\xC3\xA9l\xC3\xA9ment a\xC2\xB7" "b='\xC3\xA9'>\xE2\x82\xAC</\xC3\xA9l\xC3\xA9ment>",
    "<r xmlns:p='u&#x20;v' xmlns:q='u v2' p:a='1' q:a='2'/>",
    "<r xmlns='urn:d' xmlns:p='urn:p' p:a='1' a='2'><p:s xmlns:p='urn:q' p:a='3' a='4'/></r>",
    "<r a='1 &lt; 2 &amp;&#65;&#x42;'>a &amp; b &#x41;&#66; c &gt; d ]] e ]> f</r>",
    "<r><s><t>a</t><t/></s><s/></r>",
    "<r xml:lang='en' xmlns:xml='http://www.w3.org/XML/1998/namespace'/>",
};

std::string accepted_with_series() {
    // Unprefixed c1..c20 and prefixed p:c1..p:c20 share local names without a repeat, since only
    // the prefixed ones are in a namespace. s reuses names of its parent, which is allowed across
    // elements.
    return "<r" + series("c", 1, 40) + "><s" + series("c", 9, 17) + "/><p:s xmlns:p='urn:p'" + series("p:c", 1, 20) +
           series("c", 1, 20) + "/></r>";
}

// The verdict of the text fed in pieces of the given size.
bool feed_in_pieces(const std::string& text, size_t piece, wf_failure* failure) {
    // Feeds the text in pieces and marks as last the piece that reaches the end, so a 10-byte text
    // in pieces of 4 goes as 4, 4 and a final 2. Feeding stops at the first refusal, and an empty
    // text is fed once as zero bytes marked last. A checker that cannot be created also gives
    // false.
    wf_checker* c = wf_checker_new(wf_kind::document);
    if (!c) return false;
    bool ok = true;
    for (size_t at = 0; ok; at += piece) {
        size_t n = text.size() - at < piece ? text.size() - at : piece;
        bool last = at + n >= text.size();
        ok = wf_checker_feed(c, text.data() + at, n, last, failure);
        if (last) break;
    }
    wf_checker_free(c);
    return ok;
}

// A refusal must carry the same message, offset, line and column however the text is split. A
// split inside a name, value or reference must never move or change the fault reported.
TEST(WfCheckTags, RefusedWithTheRuleWholeAndInPieces) {
    for (const wf_refusal& r : refusals()) {
        SCOPED_TRACE(r.text);
        wf_failure whole{};
        ASSERT_FALSE(wf_check(wf_kind::document, r.text.data(), r.text.size(), &whole));
        std::string message = whole.message;
        EXPECT_NE(message.find(r.rule), std::string::npos) << message;
        EXPECT_EQ(whole.line, r.line) << message;
        EXPECT_EQ(whole.column, r.column) << message;
        for (size_t piece : {1, 2, 3, 5, 8, 13}) {
            wf_failure f{};
            ASSERT_FALSE(feed_in_pieces(r.text, piece, &f)) << "pieces of " << piece;
            EXPECT_STREQ(f.message, whole.message) << "pieces of " << piece;
            EXPECT_EQ(f.offset, whole.offset) << "pieces of " << piece;
            EXPECT_EQ(f.line, whole.line) << "pieces of " << piece;
            EXPECT_EQ(f.column, whole.column) << "pieces of " << piece;
        }
    }
}

// Accepted texts must pass whole and at every piece size the refusals are fed in.
TEST(WfCheckTags, AcceptedWholeAndInPieces) {
    std::vector<std::string> texts(std::begin(kAccepted), std::end(kAccepted));
    texts.push_back(accepted_with_series());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        wf_failure f{};
        EXPECT_TRUE(wf_check(wf_kind::document, text.data(), text.size(), &f)) << f.message;
        for (size_t piece : {1, 2, 3, 5, 8, 13}) EXPECT_TRUE(feed_in_pieces(text, piece, &f)) << "pieces of " << piece << ": " << f.message;
    }
}

// Names and values of every length from 1 to 40 bytes, so that the fault
// (or the byte that ends the run) falls at each place of a scan that takes
// several bytes a step: a name or value read in steps must end where a
// byte-by-byte reading ends it, and an end tag must differ from its start
// tag in any one byte to be refused.
TEST(WfCheckTags, RunsOfEveryLengthEndWhereTheirBytesSay) {
    for (size_t n = 1; n <= 40; n++) {
        std::string name, value;
        for (size_t i = 0; i < n; i++) {
            // Names cycle through eleven bytes and values through eleven others, so each length
            // puts a different byte at the end of the run. For n = 3 the name is "nbc" once its
            // first byte is set to 'n', and the value is "v w".
            name += "abcXYZ_.-09"[i % 11];
            value += "v w,;:=/>?x"[i % 11];
        }
        name[0] = 'n';
        SCOPED_TRACE("length " + std::to_string(n));
        std::string differs = name;
        // No name byte is ever 'q', so differs and middle each change exactly one byte: the last
        // one and the middle one. For n = 1 both change the only byte.
        differs[n - 1] = differs[n - 1] == 'q' ? 'r' : 'q';
        std::string middle = name;
        middle[n / 2] = middle[n / 2] == 'q' ? 'r' : 'q';
        // Columns follow from the fixed text around the run. The second name in "<r NAME='1'
        // NAME='2'/>" starts after 3 + n + 5 bytes, at column n + 9. The end tag's '<' after
        // "<NAME>" is at column n + 3. The byte after a value in "<r a='VALUE" is at column n + 7.
        const wf_refusal cases[] = {
            {"<r " + name + "='1' " + name + "='2'/>", "is repeated", 1, static_cast<int>(n + 9)},
            {"<" + name + "></" + differs + ">", "does not match the start tag", 1, static_cast<int>(n + 3)},
            {"<" + name + "></" + middle + ">", "does not match the start tag", 1, static_cast<int>(n + 3)},
            {"<" + name + "\x01/>", "", 1, 0},
            {"<r a='" + value + "<'/>", "'<' in an attribute value", 1, static_cast<int>(n + 7)},
            {"<r a='" + value + "\x01'/>", "no XML character", 1, static_cast<int>(n + 7)},
            {"<r a='" + value + "\xEF\xBF\xBF'/>", "U+FFFE or U+FFFF", 1, static_cast<int>(n + 7)},
            {"<r " + name + ":x='1'/>", "is not bound to a namespace", 1, 4},
        };
        for (const wf_refusal& r : cases) {
            SCOPED_TRACE(r.text);
            wf_failure whole{};
            ASSERT_FALSE(wf_check(wf_kind::document, r.text.data(), r.text.size(), &whole));
            // A column of 0 marks the control byte after the name, whose message is not fixed
            // here. For it, only the refusal itself and its agreement across pieces are checked.
            if (r.column) {
                EXPECT_NE(std::string(whole.message).find(r.rule), std::string::npos) << whole.message;
                EXPECT_EQ(whole.column, r.column) << whole.message;
            }
            // Pieces of 1, 7, 16 and 17 bytes put the piece boundaries at shifting places within
            // each run as n grows.
            for (size_t piece : {1, 7, 16, 17}) {
                wf_failure f{};
                ASSERT_FALSE(feed_in_pieces(r.text, piece, &f)) << "pieces of " << piece;
                EXPECT_STREQ(f.message, whole.message) << "pieces of " << piece;
                // Here only the message and offset must agree across pieces.
                EXPECT_EQ(f.offset, whole.offset) << "pieces of " << piece;
            }
        }
        // The accepted forms use the name as both element and attribute name, and put a single
        // quote inside a double-quoted value. They add a two-byte UTF-8 letter after the name and
        // the value, and use the name as prefixed element, attribute and namespace URI. The last
        // puts the value as text before a child.
        const std::string accepted[] = {
            "<" + name + " " + name + "='" + value + "' b=\"" + value + "'\"></" + name + ">",
            "<" + name + "\xC3\xA9 a='" + value + "\xC3\xA9'></" + name + "\xC3\xA9>",
            "<p:" + name + " xmlns:p='urn:" + name + "' p:" + name + "='1'><p:" + name + "/></p:" + name + ">",
            "<" + name + ">" + value + "<" + name + "/></" + name + ">",
        };
        for (const std::string& text : accepted) {
            SCOPED_TRACE(text);
            wf_failure f{};
            EXPECT_TRUE(wf_check(wf_kind::document, text.data(), text.size(), &f)) << f.message;
            for (size_t piece : {1, 7, 16, 17}) EXPECT_TRUE(feed_in_pieces(text, piece, &f)) << "pieces of " << piece << ": " << f.message;
        }
    }
}

}  // namespace
