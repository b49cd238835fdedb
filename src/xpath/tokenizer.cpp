// The XPath tokenizer: cuts a whole expression into tokens (views into the
// caller's text, with line and column) before parsing starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xpath/xpath.h"

// Names of token kinds for messages, read only through xpath_token_kind_name; the order of the
// entries matters, since a kind is turned into an index by position.
const char* const xpath_token_type_names[49] = {
    "EOF", "SLASH", "DOUBLE_SLASH", "AT", "DOT", "DOUBLE_DOT", "LPAREN", "RPAREN", "LBRACKET", "RBRACKET", "COMMA",
    "DOUBLE_COLON", "NCNAME", "QNAME", "STRING", "NUMBER", "EQUALS", "NOT_EQUALS", "LT", "LE", "GT", "GE", "PLUS",
    "MINUS", "STAR", "PIPE", "AND", "OR", "DIV", "MOD", "ANCESTOR", "ANCESTOR_OR_SELF", "ATTRIBUTE", "CHILD",
    "DESCENDANT", "DESCENDANT_OR_SELF", "FOLLOWING", "FOLLOWING_SIBLING", "NAMESPACE", "PARENT", "PRECEDING",
    "PRECEDING_SIBLING", "SELF", "COMMENT", "TEXT", "PROCESSING_INSTRUCTION", "NODE", "DOLLAR",
    "VARIABLE_REFERENCE"};

// Kinds 0 to 10 index the table directly; kinds 14 to 50 are moved down by 3, so kind 14 reads
// entry 11, "DOUBLE_COLON". Kinds 11 to 13, negative kinds and kinds above 50 come out as
// "UNKNOWN".
const char* xpath_token_kind_name(int32_t kind) {
    if (kind >= 0 && kind <= 10) return xpath_token_type_names[kind];
    if (kind >= 14 && kind <= 50) return xpath_token_type_names[kind - 3];
    return "UNKNOWN";
}

namespace {

// name_kind returns TOK_AXIS_FIRST + i for entry i, so this order fixes each axis's token kind:
// "ancestor" is TOK_AXIS_FIRST, "self" is TOK_AXIS_FIRST + 12.
constexpr const char* kAxisNames[13] = {
    "ancestor", "ancestor-or-self", "attribute", "child", "descendant", "descendant-or-self", "following",
    "following-sibling", "namespace", "parent", "preceding", "preceding-sibling", "self"};

// Blanks between tokens are a space or any byte from 9 to 13 (tab, LF, VT, FF, CR); the blanks
// that name_kind skips before "::" are a narrower set.
inline bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// OR-ing 0x20 folds ASCII capitals onto small letters ('A' 0x41 becomes 'a' 0x61), and neighbours
// such as '@' (0x40 to 0x60) or '[' (0x5B to 0x7B) stay outside the range.
inline bool is_alpha(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
// Every byte from 0x80 up counts as a name byte, so each byte of a multi-byte UTF-8 character is
// accepted without decoding it.
inline bool name_start(unsigned char c) { return is_alpha(c) || c == '_' || c >= 0x80; }
inline bool name_char(unsigned char c) {
    return name_start(c) || is_digit(c) || c == '-' || c == '.';
}

// Lengths are compared first, so a prefix of the word does not match: "anc" is not "ancestor".
bool word_is(const char* s, size_t n, const char* word) { return std::strlen(word) == n && !std::memcmp(s, word, n); }

// Appends tokens to parser->tokens and peeks at the text; capacity mirrors the allocated size of
// that array, which starts at 16 in xpath_parser_new.
struct scanner {
    quorvel_xpath_parser* parser;
    quorvel_xpath_lexer* lx;
    size_t capacity;

    // Doubles the array when full; false when memory runs out, with the tokens already stored left
    // in place for the caller to free.
    bool append(int32_t kind, const char* start, size_t length, int32_t line, int32_t column) {
        if (parser->token_count == capacity) {
            // Past this bound, capacity * 2 * sizeof(token) would overflow size_t.
            if (capacity > SIZE_MAX / 2 / sizeof(quorvel_xpath_token)) return false;
            auto* grown = static_cast<quorvel_xpath_token*>(
                quorvel_plain_realloc(parser->tokens, capacity * 2 * sizeof(quorvel_xpath_token)));
            if (!grown) return false;
            parser->tokens = grown;
            capacity *= 2;
        }
        parser->tokens[parser->token_count++] = {kind, start, length, line, column};
        return true;
    }

    // at reads 0 past the end, so a lookahead at the end needs no bounds check. has tells a real
    // NUL byte in the text from the end, which is why several tests pair the two.
    unsigned char at(const char* p) const { return p < lx->end ? static_cast<unsigned char>(*p) : 0; }
    bool has(const char* p) const { return p < lx->end; }

    // Kind of a name [s, s+n) whose following byte is at `after`.
    int32_t name_kind(const char* s, size_t n, const char* after, bool may_be_axis) const {
        // Blanks may stand between an axis name and its "::".
        const char* colons = after;
        // Only looks ahead: line and column do not move here, and only space, tab, LF and CR may
        // stand before the "::".
        while (has(colons) && (at(colons) == ' ' || at(colons) == '\t' || at(colons) == '\n' || at(colons) == '\r'))
            colons++;
        // may_be_axis is false for the prefix of "p:*", whose next byte is the colon before '*'.
        if (may_be_axis && at(colons) == ':' && has(colons + 1) && at(colons + 1) == ':') {
            for (int i = 0; i < 13; i++)
                if (word_is(s, n, kAxisNames[i])) return TOK_AXIS_FIRST + i;
            // These are the lengths of the thirteen axis names; a name of such a length that
            // matched none of them, such as "chill::" (5), is an NCNAME.
            if (n == 4 || n == 5 || n == 6 || n == 8 || n == 9 || n == 10 || n == 16 || n == 17 || n == 18)
                return TOK_NCNAME;
        }
        // The '(' must follow the name at once: "text (" does not make TOK_TEXT here.
        if (has(after) && at(after) == '(') {
            if (word_is(s, n, "comment")) return TOK_COMMENT;
            if (word_is(s, n, "text")) return TOK_TEXT;
            if (word_is(s, n, "processing-instruction")) return TOK_PI;
            if (word_is(s, n, "node")) return TOK_NODE;
            // 4, 7 and 22 are the lengths of the four node-test names ("node" and "text",
            // "comment", "processing-instruction").
            if (n == 4 || n == 7 || n == 22) return TOK_NCNAME;
        }
        // The operator words are typed by spelling alone, whatever follows, so "div" as an element
        // name also comes out as TOK_DIV.
        if (word_is(s, n, "and")) return TOK_AND;
        if (word_is(s, n, "or")) return TOK_OR;
        if (word_is(s, n, "div")) return TOK_DIV;
        if (word_is(s, n, "mod")) return TOK_MOD;
        return TOK_NCNAME;
    }
};


// The usual prefix of a namespace the engine binds by itself.
constexpr const char* kPreboundNames[][2] = {
    {"http://www.w3.org/2005/xpath-functions", "fn"},
    {"http://www.w3.org/2001/XMLSchema", "xs"},
    {"http://www.w3.org/2005/xpath-functions/math", "math"},
    {"http://www.w3.org/2005/xpath-functions/map", "map"},
    {"http://www.w3.org/2005/xpath-functions/array", "array"},
    {"http://www.w3.org/2005/xqt-errors", "err"},
};

// Moves the line and column past one byte.
inline void step_over(quorvel_xpath_lexer* lx, char c) {
    // Only LF starts a new line; a CR only moves the column, so a CRLF pair counts as one line.
    if (c == '\n') {
        lx->line++;
        lx->column = 1;
    } else {
        lx->column++;
    }
}

// Skips a comment "(: ... :)" starting at p, comments nesting; the end of the
// comment, or NULL when it is not closed. Lines and columns follow.
const char* skip_comment(quorvel_xpath_lexer* lx, const char* p) {
    // The caller points p at "(:", so the first test raises depth to 1. For "(: a (: b :) c :)"
    // depth goes 1, 2, 1, 0, and the pointer past the last ":)" is returned.
    int depth = 0;
    while (p < lx->end) {
        if (*p == '(' && p + 1 < lx->end && p[1] == ':') {
            depth++;
            p += 2;
            lx->column += 2;
        } else if (*p == ':' && p + 1 < lx->end && p[1] == ')') {
            p += 2;
            lx->column += 2;
            if (--depth == 0) return p;
        } else {
            step_over(lx, *p++);
        }
    }
    // Reached with depth above 0; line and column of the lexer already stand at the end of the
    // text.
    return nullptr;
}

}  // namespace

// Accepts NULL; names is NULL unless a Q{uri} name was rewritten.
void xpath_parser_free(quorvel_xpath_parser* parser) {
    if (!parser) return;
    std::free(parser->names);
    std::free(parser->tokens);
    std::free(parser->lexer);
    std::free(parser);
}

// Cuts the whole text into tokens at once. A lexical error still returns the parser, with
// lx->error set and a TOK_EOF token at the faulty spot. NULL comes only for NULL text or when
// memory runs out. Tokens point into text, so it must outlive the parser; only rewritten Q{} names
// live in parser->names.
quorvel_xpath_parser* xpath_parser_new(const char* text, size_t length) {
    if (!text) return nullptr;
    // Zeroed memory gives token_count, pos, names and names_used their starting values of 0.
    auto* parser = static_cast<quorvel_xpath_parser*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_parser)));
    if (!parser) return nullptr;
    parser->lexer = static_cast<quorvel_xpath_lexer*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_lexer)));
    // 16 must match the capacity given to the scanner below.
    parser->tokens = static_cast<quorvel_xpath_token*>(quorvel_plain_malloc(16 * sizeof(quorvel_xpath_token)));
    if (!parser->lexer || !parser->tokens) {
        xpath_parser_free(parser);
        return nullptr;
    }
    quorvel_xpath_lexer* lx = parser->lexer;
    lx->text = text;
    lx->cursor = text;
    lx->end = text + length;
    lx->line = 1;
    lx->column = 1;
    scanner sc{parser, lx, 16};

    for (;;) {
        const char* p = lx->cursor;
        bool unclosed_comment = false;
        // Blanks and comments alternate until neither is next: "  (:x:) (:y:)  a" stops at 'a'.
        for (;;) {
            while (p < lx->end && is_space(static_cast<unsigned char>(*p))) step_over(lx, *p++);
            // A '(' in the last byte cannot open a comment.
            if (p + 1 >= lx->end || p[0] != '(' || p[1] != ':') break;
            const char* after = skip_comment(lx, p);
            if (!after) {
                unclosed_comment = true;
                break;
            }
            p = after;
        }
        // For an unclosed comment the cursor stays at its "(:" but line and column have moved to
        // the end of the text, so the message gives the line where the text ended.
        lx->cursor = p;
        int32_t line = lx->line, column = lx->column;
        // The EOF token marks the error for the parser; the parser is returned rather than NULL so
        // the caller can read lx->error.
        if (unclosed_comment) {
            quorvel_set_last_error("Unterminated comment");
            std::snprintf(lx->error, sizeof lx->error, "Unterminated comment starting before line %d", line);
            if (!sc.append(TOK_EOF, p, 0, line, column)) break;
            return parser;
        }
        // End of text: a zero-length EOF token pointing at the end.
        if (p >= lx->end) {
            if (!sc.append(TOK_EOF, p, 0, line, column)) break;
            return parser;
        }
        unsigned char c = static_cast<unsigned char>(*p);
        unsigned char c1 = sc.at(p + 1);
        int32_t kind = -1;
        size_t n = 1;
        // Two-byte operators are found by peeking at c1; the comma expression sets the width n to
        // 2 and yields the kind, e.g. "<=" gives TOK_LE, "<<" gives TOK_PRECEDES.
        switch (c) {
        case '/': kind = c1 == '/' ? (n = 2, TOK_DOUBLE_SLASH) : TOK_SLASH; break;
        // A lone colon is its own token, as in map constructors ("map{a: 1}").
        case ':': kind = c1 == ':' ? (n = 2, TOK_DOUBLE_COLON) : c1 == '=' ? (n = 2, TOK_ASSIGN) : TOK_COLON; break;
        case '=': kind = c1 == '>' ? (n = 2, TOK_ARROW) : TOK_EQUALS; break;
        case '!': kind = c1 == '=' ? (n = 2, TOK_NOT_EQUALS) : TOK_BANG; break;
        case '<': kind = c1 == '<' ? (n = 2, TOK_PRECEDES) : c1 == '=' ? (n = 2, TOK_LE) : TOK_LT; break;
        case '>': kind = c1 == '>' ? (n = 2, TOK_FOLLOWS) : c1 == '=' ? (n = 2, TOK_GE) : TOK_GT; break;
        case '|': kind = c1 == '|' ? (n = 2, TOK_CONCAT) : TOK_PIPE; break;
        // A point before a digit is left unset so that ".5" is read as a number below.
        case '.':
            if (c1 == '.') {
                kind = TOK_DOUBLE_DOT;
                n = 2;
            } else if (!is_digit(c1)) {
                kind = TOK_DOT;
            }
            break;
        case '@': kind = TOK_AT; break;
        case '(': kind = TOK_LPAREN; break;
        case ')': kind = TOK_RPAREN; break;
        case '[': kind = TOK_LBRACKET; break;
        case ']': kind = TOK_RBRACKET; break;
        case ',': kind = TOK_COMMA; break;
        case '?': kind = TOK_QUESTION; break;
        case '#': kind = TOK_HASH; break;
        case '+': kind = TOK_PLUS; break;
        case '-': kind = TOK_MINUS; break;
        case '*': kind = TOK_STAR; break;
        case '$': kind = TOK_DOLLAR; break;
        case '{': kind = TOK_LBRACE; break;
        case '}': kind = TOK_RBRACE; break;
        default: break;
        }
        // Worked case "12.5e-3": digits "12", point, "5", then 'e', sign '-', digits "3", giving
        // one token of 7 bytes. "1e+" with no digit leaves q at 'e', which the letter test below
        // refuses.
        if (kind < 0 && (is_digit(c) || c == '.')) {
            // Digits, at most one point, more digits.
            const char* q = p;
            while (q < lx->end && is_digit(static_cast<unsigned char>(*q))) q++;
            if (sc.at(q) == '.' && sc.has(q)) {
                q++;
                while (q < lx->end && is_digit(static_cast<unsigned char>(*q))) q++;
            }
            // An exponent needs at least one byte after the 'e'; the sign is taken only when a
            // byte follows it.
            if ((sc.at(q) == 'e' || sc.at(q) == 'E') && sc.has(q + 1)) {
                const char* d = q + 1;
                if ((*d == '+' || *d == '-') && sc.has(d + 1)) d++;
                if (is_digit(sc.at(d))) {
                    q = d;
                    while (q < lx->end && is_digit(static_cast<unsigned char>(*q))) q++;
                }
            }
            // A number runs into no other ("1.2.3", "1e2.5"): no expression
            // puts a point right after one.
            if (sc.has(q) && *q == '.') {
                // The error token is placed at the start of the number, and the parser is returned
                // with lx->error set.
                quorvel_set_last_error("XPST0003: malformed number");
                std::snprintf(lx->error, sizeof lx->error, "XPST0003: malformed number at line %d, column %d", line,
                              column);
                sc.append(TOK_EOF, p, 0, line, column);
                return parser;
            }
            // A number runs into no name ("10mod 3", "1div"): the two must
            // be apart.
            unsigned char after = static_cast<unsigned char>(sc.at(q));
            // Only ASCII letters are tested: "10mod 3" is refused, "10 mod 3" passes, and '_' or
            // bytes from 0x80 up after a number are not caught here.
            if (sc.has(q) && ((after | 0x20) >= 'a' && (after | 0x20) <= 'z')) {
                quorvel_set_last_error("XPST0003: a number must be separated from the name after it");
                std::snprintf(lx->error, sizeof lx->error,
                              "XPST0003: a number must be separated from the name after it at line %d, column %d",
                              line, column);
                sc.append(TOK_EOF, p, 0, line, column);
                return parser;
            }
            kind = TOK_NUMBER;
            n = static_cast<size_t>(q - p);
        } else if (kind < 0 && (c == '"' || c == '\'')) {
            // The token spans both quotes as written; a doubled quote ("'it''s'") stays doubled
            // inside it and does not end the string.
            const char* q = p + 1;
            // l and col follow the position inside the literal and are written back to the lexer
            // only once it closes; a control byte other than tab, LF or CR is reported at col.
            int32_t l = line, col = column + 1;
            bool closed = false;
            while (q < lx->end) {
                unsigned char b = static_cast<unsigned char>(*q);
                if (b == c) {
                    if (sc.at(q + 1) == c && sc.has(q + 1)) {
                        q += 2;
                        col += 2;
                        continue;
                    }
                    closed = true;
                    q++;
                    col++;
                    break;
                }
                // A string item must hold XML characters only.
                if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
                    quorvel_set_last_error("Invalid character in string literal");
                    std::snprintf(lx->error, sizeof lx->error,
                                  "Invalid character in string literal at line %d, column %d", l, col);
                    sc.append(TOK_EOF, p, 0, line, column);
                    return parser;
                }
                if (b == '\n') {
                    l++;
                    col = 1;
                } else {
                    col++;
                }
                q++;
            }
            // The line reported is the line where the literal starts.
            if (!closed) {
                quorvel_set_last_error("Unterminated string literal");
                std::snprintf(lx->error, sizeof lx->error, "Unterminated string literal at line %d", line);
                if (!sc.append(TOK_EOF, p, 0, line, column)) break;
                return parser;
            }
            if (!sc.append(TOK_STRING, p, static_cast<size_t>(q - p), line, column)) break;
            lx->cursor = q;
            lx->line = l;
            lx->column = col;
            continue;
        } else if (kind < 0 && c == 'Q' && c1 == '{') {
            // Q{uri}local: one name token whatever the URI holds.
            const char* close = static_cast<const char*>(std::memchr(p + 2, '}', static_cast<size_t>(lx->end - p - 2)));
            const char* brace = static_cast<const char*>(std::memchr(p + 2, '{', static_cast<size_t>(lx->end - p - 2)));
            // "Q{uri}*" yields a QNAME token "Q{uri}" and leaves '*' for the next round, where it
            // becomes TOK_STAR.
            if (close && !(brace && brace < close) && sc.at(close + 1) == '*') {
                // Q{uri}*: every name in that namespace. The braced part is
                // one token and the star the next, as for "p:*".
                if (!sc.append(TOK_QNAME, p, static_cast<size_t>(close + 1 - p), line, column)) break;
                for (const char* u = p; u <= close; u++) {
                    if (*u == '\n') {
                        lx->line++;
                        lx->column = 1;
                    } else {
                        lx->column++;
                    }
                }
                lx->cursor = close + 1;
                continue;
            }
            // Refused when the '}' is missing, a '{' comes first, or no name-start byte follows
            // it: "Q{u}1", or "Q{u}" at the end.
            if (!close || (brace && brace < close) || !name_start(sc.at(close + 1))) {
                quorvel_set_last_error("Malformed Q{uri}name");
                std::snprintf(lx->error, sizeof lx->error, "Malformed Q{uri}name at line %d, column %d", line, column);
                if (!sc.append(TOK_EOF, p, 0, line, column)) break;
                return parser;
            }
            // The byte at close + 1 is already known to start a name, so the scan resumes after
            // it.
            const char* q = close + 2;
            while (q < lx->end && name_char(static_cast<unsigned char>(*q))) q++;
            n = static_cast<size_t>(q - p);
            kind = TOK_QNAME;
            const char* uri = p + 2;
            size_t uri_length = static_cast<size_t>(close - uri), local_length = static_cast<size_t>(q - close - 1);
            // The URI's blanks collapse as those of any URI value do:
            // "Q{ urn:x }a" names what "Q{urn:x}a" names.
            bool blanks = false;
            // blanks is set when collapsing would change the URI: a leading or trailing blank, a
            // tab, CR or LF, or two blanks in a row. "Q{urn:a b}x" is kept as written.
            for (const char* u = uri; u < close; u++) {
                bool blank = *u == ' ' || *u == '\t' || *u == '\n' || *u == '\r';
                if (blank && (u == uri || u + 1 == close || *u != ' ' || u[1] == ' ' || u[1] == '\t' ||
                              u[1] == '\n' || u[1] == '\r'))
                    blanks = true;
            }
            const char* prefix = nullptr;
            // Matched against the URI as written and used only when there are no blanks, so a
            // collapsed URI keeps the Q{} spelling.
            for (const auto& b : kPreboundNames)
                if (std::strlen(b[0]) == uri_length && !std::memcmp(b[0], uri, uri_length)) prefix = b[1];
            // Collapsing never lengthens the URI, so each rewritten name fits in the bytes of its
            // source, and one buffer the size of the expression holds them all.
            if (blanks) {
                if (!parser->names) {
                    parser->names = static_cast<char*>(quorvel_plain_malloc(static_cast<size_t>(lx->end - lx->text)));
                    if (!parser->names) break;
                }
                char* out = parser->names + parser->names_used;
                size_t m = 0;
                out[m++] = 'Q';
                out[m++] = '{';
                m += xpath_collapse_uri_blanks(uri, close, out + m);
                out[m++] = '}';
                std::memcpy(out + m, close + 1, local_length);
                m += local_length;
                // An empty collapsed URI leaves 'Q', '{', '}' and the local part: "Q{  }a" becomes
                // the plain name "a".
                if (m == 3 + local_length) {
                    // Only blanks: no namespace.
                    std::memmove(out, close + 1, local_length);
                    m = local_length;
                }
                parser->names_used += m;
                if (!sc.append(TOK_QNAME, out, m, line, column)) break;
                lx->cursor = q;
                // The column moves by the bytes of the source spelling, not of the rewritten name.
                lx->column += static_cast<int32_t>(n);
                continue;
            }
            if (prefix || !uri_length) {
                // Every rewritten name is shorter than its source, so one
                // buffer of the expression's length holds them all.
                if (!parser->names) {
                    parser->names = static_cast<char*>(quorvel_plain_malloc(static_cast<size_t>(lx->end - lx->text)));
                    if (!parser->names) break;
                }
                char* out = parser->names + parser->names_used;
                size_t m = 0;
                if (prefix) {
                    m = std::strlen(prefix);
                    std::memcpy(out, prefix, m);
                    out[m++] = ':';
                }
                std::memcpy(out + m, close + 1, local_length);
                m += local_length;
                parser->names_used += m;
                if (!sc.append(TOK_QNAME, out, m, line, column)) break;
                lx->cursor = q;
                lx->column += static_cast<int32_t>(n);
                continue;
            }
        } else if (kind < 0 && name_start(c)) {
            const char* q = p + 1;
            while (q < lx->end && name_char(static_cast<unsigned char>(*q))) q++;
            const char* name_end = q;
            kind = -2;
            // A lookup's key is a name without a colon: "$m?a:true()" looks
            // up "a" (in a map constructor, a key before its colon).
            const bool lookup_key = parser->token_count && parser->tokens[parser->token_count - 1].kind == TOK_QUESTION;
            // The colon joins the name only when no ':' or '=' follows it, so "child::" and "a:="
            // keep it out.
            if (!lookup_key && sc.at(q) == ':' && sc.has(q + 1) && sc.at(q + 1) != ':' && sc.at(q + 1) != '=') {
                const char* local = q + 1;
                // "p:local" becomes one QNAME token covering both names and the colon.
                if (name_start(sc.at(local))) {
                    q = local + 1;
                    while (q < lx->end && name_char(static_cast<unsigned char>(*q))) q++;
                    kind = TOK_QNAME;
                    n = static_cast<size_t>(q - p);
                } else if (sc.at(local) == '*') {
                    // The colon is swallowed: the prefix stands alone and
                    // "p:*" is recognised by the parser from the bytes after it.
                    kind = sc.name_kind(p, static_cast<size_t>(name_end - p), local, false);
                    // name_kind without the axis test, since the byte after the colon is '*'; a
                    // prefix spelled "div" still comes out as TOK_DIV.
                    if (!sc.append(kind, p, static_cast<size_t>(name_end - p), line, column)) break;
                    // Line and column move past the prefix and its colon; the cursor is left at
                    // the '*'.
                    lx->column += static_cast<int32_t>(local - p);
                    lx->cursor = local;
                    continue;
                }
                // Anything else after the colon (a blank, a digit, a quote,
                // "$"): the name ends before the colon, which stands alone
                // ("map{a: 1}", "map{$m?k: 1}", "map{a:1}").
            }
            // Still -2 for a plain name or when the colon was not joined; the kind then comes from
            // the lookahead at the name's end.
            if (kind == -2) {
                n = static_cast<size_t>(name_end - p);
                kind = sc.name_kind(p, n, name_end, true);
            }
        }
        // No rule matched the byte, e.g. ';' or '%': the error is reported at that byte and an EOF
        // token ends the list.
        if (kind < 0) {
            // Control bytes are shown as escapes: a raw NUL would cut the message.
            char shown[8];
            // Byte 0x01 is shown as "\x01" and DEL as "\x7F".
            if (c < 0x20 || c == 0x7F)
                std::snprintf(shown, sizeof shown, "\\x%02X", c);
            else
                std::snprintf(shown, sizeof shown, "%c", c);
            quorvel_set_last_errorf("Invalid character '%s' in XPath expression", shown);
            std::snprintf(lx->error, sizeof lx->error, "Invalid character '%s' at line %d, column %d", shown, line,
                          column);
            if (!sc.append(TOK_EOF, p, 0, line, column)) break;
            return parser;
        }
        // The ordinary path: n bytes from p, then line and column move by n, since such tokens
        // hold no newline.
        if (!sc.append(kind, p, n, line, column)) break;
        lx->cursor = p + n;
        lx->column += static_cast<int32_t>(n);
    }
    // Reached only by break, when an allocation fails: the partial parser is freed and NULL is
    // returned.
    xpath_parser_free(parser);
    return nullptr;
}

// A NUL-terminated copy the caller owns; NULL both for a zero-length token such as EOF and when
// memory runs out.
char* token_to_string(const quorvel_xpath_token* token) {
    if (!token || token->length == 0) return nullptr;
    char* s = static_cast<char*>(quorvel_plain_malloc(token->length + 1));
    if (!s) return nullptr;
    std::memcpy(s, token->start, token->length);
    s[token->length] = '\0';
    return s;
}

// Returns 1 and steps past the current token when its kind matches; otherwise 0 with parser->error
// set and pos left unchanged.
int consume_token(quorvel_xpath_parser* parser, int32_t kind, const char* message) {
    if (!parser) return 0;
    if (parser->pos < parser->token_count) {
        const quorvel_xpath_token& t = parser->tokens[parser->pos];
        if (t.kind == kind) {
            parser->pos++;
            return 1;
        }
        // Without lexer text only the bare message is written, and the thread's last error is not
        // set.
        if (!parser->lexer || !parser->lexer->text) {
            std::snprintf(parser->error, sizeof parser->error, "%s", message);
            return 0;
        }
        const char* name = xpath_token_kind_name(t.kind);
        quorvel_set_last_errorf("%s (got %s)", message, name);
        std::snprintf(parser->error, sizeof parser->error, "%s at line %d, column %d (got %s)", message, t.line,
                      t.column, name);
        return 0;
    }
    if (!parser->lexer || !parser->lexer->text) {
        std::snprintf(parser->error, sizeof parser->error, "%s", message);
        return 0;
    }
    // pos is past every token: the last error gets the bare message and parser->error adds "at
    // EOF".
    quorvel_set_last_error(message);
    std::snprintf(parser->error, sizeof parser->error, "%s at EOF", message);
    return 0;
}

// Drops leading and trailing blanks and turns each inner run into one space: " a \t b " gives "a
// b" and returns 3. out needs room for end - uri bytes.
size_t xpath_collapse_uri_blanks(const char* uri, const char* end, char* out) {
    size_t m = 0;
    bool pending = false;
    for (const char* u = uri; u < end; u++) {
        if (*u == ' ' || *u == '\t' || *u == '\n' || *u == '\r') {
            // pending is set only after some byte was written, so leading blanks add nothing; a
            // run at the end is never written.
            pending = m > 0;
            continue;
        }
        if (pending) out[m++] = ' ';
        pending = false;
        out[m++] = *u;
    }
    return m;
}
