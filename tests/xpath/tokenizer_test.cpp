// The XPath tokenizer: token kinds, lengths and positions, and lexical errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xpath/xpath.h"

namespace {

// Per-token results of one scan: raw kind numbers, each token's bytes, and each token's (line,
// column) pair, 1-based as the tests below read them. It also keeps the lexer's error text, which
// is empty when scanning succeeded.
struct scanned {
    std::vector<int> kinds;
    std::vector<std::string> texts;
    std::string lexer_error;
    std::vector<std::pair<int, int>> positions;
};

// Every token exists as soon as xpath_parser_new returns, so they are copied out before the parser
// is freed. Texts are built from start and length, so a NUL inside the input is kept.
scanned scan(const std::string& text) {
    scanned out;
    quorvel_xpath_parser* p = xpath_parser_new(text.data(), text.size());
    EXPECT_NE(p, nullptr);
    if (!p) return out;
    // The loop runs to token_count, so the end token is recorded too.
    for (size_t i = 0; i < p->token_count; i++) {
        out.kinds.push_back(p->tokens[i].kind);
        out.texts.emplace_back(p->tokens[i].start, p->tokens[i].length);
        out.positions.emplace_back(p->tokens[i].line, p->tokens[i].column);
    }
    // The lexer belongs to the parser, so its error is copied into the result before
    // xpath_parser_free.
    out.lexer_error = p->lexer->error;
    // A fresh parser must not have consumed a token or set a parse error, even when the lexer
    // failed.
    EXPECT_EQ(p->pos, 0u);
    EXPECT_EQ(p->error[0], '\0');
    xpath_parser_free(p);
    return out;
}

// Kinds are compared as bare numbers. The rows show that spaces around "::" do not change an axis
// kind (36). A name not followed at once by '(' stays a plain name, so "text ()" gives 15, not 47.
// An unknown axis word like "foo" stays a name, and "div" before "::" stays the operator 31.
TEST(XpathTokenizer, KindsOfEachForm) {
    struct row {
        const char* text;
        std::vector<int> kinds;  // the end token included
    } rows[] = {
        {"", {TOK_EOF}},
        {"child::a", {36, 14, 15, 0}},
        {"child :: a", {36, 14, 15, 0}},
        {"attribute\t::a", {35, 14, 15, 0}},
        {"foo::a", {15, 14, 15, 0}},
        {"text()", {47, 6, 7, 0}},
        {"text ()", {15, 6, 7, 0}},
        {"and(", {29, 6, 0}},
        {"x:y", {16, 0}},
        {"x:*", {15, 27, 0}},
        {"x::y", {15, 14, 15, 0}},
        {"'it''s'", {17, 0}},
        {".5 5. 1e10 1E-3", {18, 18, 18, 18, 0}},
        {"1e5 div 2", {18, 31, 18, 0}},
        {"a!=b", {15, 20, 15, 0}},
        {"a!b", {15, 52, 15, 0}},
        {"$x :=1", {50, 15, 51, 18, 0}},
        {"$x:=1", {50, 15, 51, 18, 0}},
        {"a-b - 5-3", {15, 26, 18, 26, 18, 0}},
        {"/ // @ . .. ( ) [ ] , : ? #", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}},
        {"= != < <= > >= + - * | and or div mod $", {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 50, 0}},
        {":= ! => || { } << >>", {51, 52, 53, 54, 55, 56, 57, 58, 0}},
        {"ancestor:: ancestor-or-self:: attribute:: descendant:: descendant-or-self:: following::",
         {33, 14, 34, 14, 35, 14, 37, 14, 38, 14, 39, 14, 0}},
        {"following-sibling:: namespace:: parent:: preceding:: preceding-sibling:: self::",
         {40, 14, 41, 14, 42, 14, 43, 14, 44, 14, 45, 14, 0}},
        {"comment() processing-instruction() node()", {46, 6, 7, 48, 6, 7, 49, 6, 7, 0}},
        {"div::x", {31, 14, 15, 0}},  // a length no axis name has: an operator word
        {"\xc3\xa9l\xc3\xa9ment", {15, 0}},
        {"for $x in y return z", {15, 50, 15, 15, 15, 15, 15, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        scanned s = scan(r.text);
        EXPECT_EQ(s.kinds, r.kinds);
        // None of these forms may leave a lexer error.
        EXPECT_EQ(s.lexer_error, "");
    }
}

TEST(XpathTokenizer, TextsAndPositions) {
    // "x:*" scans as two tokens: the name's text is "x" without the colon, and the star sits at
    // column 3. The literal's text keeps both outer quotes and the doubled one, seven bytes.
    scanned s = scan("x:* 'it''s'");
    EXPECT_EQ(s.texts[0], "x");
    EXPECT_EQ(s.texts[2], "'it''s'");
    EXPECT_EQ(s.texts[2].size(), 7u);
    EXPECT_EQ(s.positions[1], std::make_pair(1, 3));

    s = scan("'a\nb' c\td");
    EXPECT_EQ(s.positions[0], std::make_pair(1, 1));
    EXPECT_EQ(s.positions[1], std::make_pair(2, 4));
    EXPECT_EQ(s.positions[2], std::make_pair(2, 6));  // a tab counts as one column
    s = scan("  \n  a");
    // After the leading line feed and two spaces, a is at (2, 3), and the end token follows at
    // column 4.
    EXPECT_EQ(s.positions[0], std::make_pair(2, 3));
    EXPECT_EQ(s.positions[1], std::make_pair(2, 4));

    // NUL bytes inside the given length are not an end.
    scanned nul = scan(std::string("a\0b", 3));
    // The NUL at column 2 stops the scan, leaving the name and the end token.
    EXPECT_EQ(nul.kinds, (std::vector<int>{15, 0}));
    EXPECT_EQ(nul.lexer_error, "Invalid character '\\x00' at line 1, column 2");
}

// A lexical error keeps the tokens before the bad character, then ends with the end token. The
// lexer's message adds a line and column, or only a line for an unterminated literal, while the
// thread's last error carries the same text without a position. Worked column: in the concat row,
// the 0x1f byte is the 14th character, after the opening double quote at 13.
TEST(XpathTokenizer, LexicalErrorsEndTheStream) {
    struct row {
        const char* text;
        std::vector<int> kinds;
        const char* lexer_error;
        const char* thread_error;
    } rows[] = {
        {"1 % 2", {18, 0}, "Invalid character '%' at line 1, column 3", "Invalid character '%' in XPath expression"},
        {"a ^b", {15, 0}, "Invalid character '^' at line 1, column 3", "Invalid character '^' in XPath expression"},
        {"x\n  ;", {15, 0}, "Invalid character ';' at line 2, column 3", "Invalid character ';' in XPath expression"},
        {"'abc", {0}, "Unterminated string literal at line 1", "Unterminated string literal"},
        {"a\n\"b'", {15, 0}, "Unterminated string literal at line 2", "Unterminated string literal"},
        {"'a\x01" "b'", {0}, "Invalid character in string literal at line 1, column 3",
         "Invalid character in string literal"},
        {"concat('x', \"\x1f\")", {15, 6, 17, 10, 0}, "Invalid character in string literal at line 1, column 14",
         "Invalid character in string literal"},
        // A number runs into no name.
        {"1e", {0}, "XPST0003: a number must be separated from the name after it at line 1, column 1",
         "XPST0003: a number must be separated from the name after it"},
        {"x 10mod 3", {15, 0}, "XPST0003: a number must be separated from the name after it at line 1, column 3",
         "XPST0003: a number must be separated from the name after it"},
        {"2.5div 1", {0}, "XPST0003: a number must be separated from the name after it at line 1, column 1",
         "XPST0003: a number must be separated from the name after it"},
        // Nor into another: a number holds at most one point.
        {"1.2.3", {0}, "XPST0003: malformed number at line 1, column 1", "XPST0003: malformed number"},
        {"a 1..2", {15, 0}, "XPST0003: malformed number at line 1, column 3", "XPST0003: malformed number"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        scanned s = scan(r.text);
        EXPECT_EQ(s.kinds, r.kinds);
        EXPECT_EQ(s.lexer_error, r.lexer_error);
        // Every row here fails, so the thread error must be set.
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_STREQ(quorvel_last_error(), r.thread_error);
    }
    // Tabs, line feeds and carriage returns are allowed inside literals.
    EXPECT_EQ(scan("'a\tb\r\nc'").lexer_error, "");
}

TEST(XpathTokenizer, PrintedNamesAndExpect) {
    EXPECT_STREQ(xpath_token_kind_name(TOK_EOF), "EOF");
    EXPECT_STREQ(xpath_token_kind_name(TOK_COMMA), "COMMA");
    // Not every kind has a printed name: colon, right brace and 59 all print "UNKNOWN". Kind 45,
    // which self:: gave above, prints "SELF".
    EXPECT_STREQ(xpath_token_kind_name(TOK_COLON), "UNKNOWN");
    EXPECT_STREQ(xpath_token_kind_name(TOK_DOUBLE_COLON), "DOUBLE_COLON");
    EXPECT_STREQ(xpath_token_kind_name(TOK_NCNAME), "NCNAME");
    EXPECT_STREQ(xpath_token_kind_name(TOK_MOD), "MOD");
    EXPECT_STREQ(xpath_token_kind_name(45), "SELF");
    EXPECT_STREQ(xpath_token_kind_name(TOK_DOLLAR), "DOLLAR");
    EXPECT_STREQ(xpath_token_kind_name(TOK_RBRACE), "UNKNOWN");
    EXPECT_STREQ(xpath_token_kind_name(59), "UNKNOWN");

    const char text[] = "a }";
    quorvel_xpath_parser* p = xpath_parser_new(text, sizeof text - 1);
    ASSERT_NE(p, nullptr);
    // On a match, consume_token returns 1 and moves pos past the name.
    EXPECT_EQ(consume_token(p, TOK_NCNAME, "Expected name"), 1);
    // On a mismatch, it returns 0 and leaves pos at 1. It writes the message with a position and
    // the found kind's name into p->error, and the same message without a position as the thread
    // error.
    EXPECT_EQ(consume_token(p, TOK_RPAREN, "Expected ')'"), 0);
    EXPECT_STREQ(p->error, "Expected ')' at line 1, column 3 (got UNKNOWN)");
    EXPECT_STREQ(quorvel_last_error(), "Expected ')' (got UNKNOWN)");
    EXPECT_EQ(p->pos, 1u);
    // With pos past the last token and the old error cleared, the same mismatch reports "at EOF"
    // in place of a position.
    p->pos = p->token_count;
    p->error[0] = '\0';
    EXPECT_EQ(consume_token(p, TOK_RPAREN, "Expected ')'"), 0);
    EXPECT_STREQ(p->error, "Expected ')' at EOF");
    // token_to_string gives a heap copy that the caller frees; for the end token it gives null.
    char* copy = token_to_string(&p->tokens[0]);
    EXPECT_STREQ(copy, "a");
    std::free(copy);
    EXPECT_EQ(token_to_string(&p->tokens[p->token_count - 1]), nullptr);
    xpath_parser_free(p);
    // A null parser gives 0, and a null text gives no parser.
    EXPECT_EQ(consume_token(nullptr, TOK_EOF, "x"), 0);
    EXPECT_EQ(xpath_parser_new(nullptr, 0), nullptr);
}

}  // namespace
