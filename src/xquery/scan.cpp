// Small scanners over query text: words, variable names, quoted literals,
// white space with comments, and where one clause expression ends. They
// never copy or change the text; only parse_dollar_name allocates.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "xquery/xquery.h"

bool xq_is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool xq_is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool xq_is_word_char(char c) {
    return xq_is_letter(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}
bool xq_is_name_char(char c) { return xq_is_word_char(c) || c == ':'; }

void scan_ws(xq_cursor* cur) {
    for (;;) {
        while (cur->pos < cur->end && xq_is_space(*cur->pos)) cur->pos++;
        // "(:" opens a comment; comments nest.
        if (cur->end - cur->pos < 2 || cur->pos[0] != '(' || cur->pos[1] != ':') return;
        cur->pos += 2;
        int depth = 1;
        while (cur->pos < cur->end && depth > 0) {
            if (cur->end - cur->pos >= 2 && cur->pos[0] == '(' && cur->pos[1] == ':') {
                depth++;
                cur->pos += 2;
            } else if (cur->end - cur->pos >= 2 && cur->pos[0] == ':' && cur->pos[1] == ')') {
                depth--;
                cur->pos += 2;
            } else {
                cur->pos++;
            }
        }
    }
}

size_t scan_word(const xq_cursor* cur, const char** start) {
    *start = cur->pos;
    if (cur->pos >= cur->end || !(xq_is_letter(*cur->pos) || *cur->pos == '_')) return 0;
    const char* p = cur->pos + 1;
    while (p < cur->end && xq_is_word_char(*p)) p++;
    return static_cast<size_t>(p - cur->pos);
}

bool word_is(const char* start, size_t length, const char* keyword) {
    return std::strlen(keyword) == length && std::memcmp(start, keyword, length) == 0;
}

void scan_string(xq_cursor* cur) {
    if (cur->pos >= cur->end) return;
    char q = *cur->pos++;
    while (cur->pos < cur->end) {
        if (*cur->pos == q) {
            // A doubled quote stands for one and does not close the literal.
            if (cur->pos + 1 < cur->end && cur->pos[1] == q) {
                cur->pos += 2;
                continue;
            }
            cur->pos++;
            return;
        }
        cur->pos++;
    }
}

char* parse_dollar_name(xq_cursor* cur) {
    scan_ws(cur);
    if (cur->pos >= cur->end || *cur->pos != '$') return nullptr;
    cur->pos++;
    scan_ws(cur);  // "$ name" names the variable too
    const char* start = cur->pos;
    if (cur->end - cur->pos > 3 && cur->pos[0] == 'Q' && cur->pos[1] == '{') {
        // Q{uri}local: kept as written, as the expression parser names it
        // (Q{}local is the local name alone).
        const char* close = static_cast<const char*>(std::memchr(cur->pos, '}', static_cast<size_t>(cur->end - cur->pos)));
        const char* brace = static_cast<const char*>(std::memchr(cur->pos + 2, '{', static_cast<size_t>(cur->end - cur->pos - 2)));
        if (!close || (brace && brace < close) || close + 1 >= cur->end || !(xq_is_letter(close[1]) || close[1] == '_'))
            return nullptr;
        cur->pos = close + 1;
        while (cur->pos < cur->end && xq_is_word_char(*cur->pos)) cur->pos++;
        if (close == start + 2) start = close + 1;
        size_t n = static_cast<size_t>(cur->pos - start);
        char* name = static_cast<char*>(std::malloc(n + 1));
        if (!name) return nullptr;
        std::memcpy(name, start, n);
        name[n] = '\0';
        return name;
    }
    while (cur->pos < cur->end && xq_is_name_char(*cur->pos)) cur->pos++;
    // In "$a:=" the colon belongs to the assignment.
    if (cur->pos > start && cur->pos[-1] == ':' && cur->pos < cur->end && *cur->pos == '=') cur->pos--;
    size_t n = static_cast<size_t>(cur->pos - start);
    if (!n) return nullptr;
    char* name = static_cast<char*>(std::malloc(n + 1));
    if (!name) return nullptr;
    std::memcpy(name, start, n);
    name[n] = '\0';
    return name;
}

namespace {

constexpr const char* kClauseKeywords[] = {"for",        "let",       "where",     "order",   "group", "by",
                                           "return",     "stable",    "ascending", "descending",
                                           "collation",  "tumbling",  "sliding",   "window",  "start",
                                           "end",        "when",      "at"};

bool is_clause_keyword(const char* w, size_t n) {
    for (const char* k : kClauseKeywords)
        if (word_is(w, n, k)) return true;
    return false;
}

// The memo of the text being scanned (see xq_bracket_memo): for each
// position of an opening bracket, the position of its closer + 1 (0: not
// known yet), or kUnclosed with the end of the text a scan ran to without
// finding its closer. While a scan runs, the brackets it has open are
// chained through their slots (kPending with the enclosing one's position
// + 1), so that each gets its closer, or kUnclosed at the end.
struct bracket_memo {
    const char* base;
    size_t length;
    uint32_t* closer;
};

constexpr uint32_t kUnclosed = 0x80000000u;
constexpr uint32_t kPending = 0x40000000u;
constexpr uint32_t kMemoOffset = 0x3fffffffu;

thread_local bracket_memo* t_memo = nullptr;
thread_local uint64_t t_scanned = 0;

// The memo that covers the whole of [from, to), or NULL.
bracket_memo* memo_over(const char* from, const char* to) {
    bracket_memo* m = t_memo;
    return m && m->closer && from >= m->base && to <= m->base + m->length ? m : nullptr;
}

}  // namespace

uint64_t xq_scan_counter() { return t_scanned; }

xq_bracket_memo::xq_bracket_memo(const char* base, size_t length) : saved_(t_memo), own_(nullptr) {
    auto* m = static_cast<bracket_memo*>(std::calloc(1, sizeof(bracket_memo)));
    own_ = m;
    t_memo = m;
    reset(base, length);
}

void xq_bracket_memo::reset(const char* base, size_t length) {
    auto* m = static_cast<bracket_memo*>(own_);
    if (!m) return;
    std::free(m->closer);
    // Positions are kept in 30 bits; a longer text goes without.
    m->closer = length < kPending ? static_cast<uint32_t*>(std::calloc(length ? length : 1, sizeof(uint32_t)))
                                  : nullptr;
    m->base = base;
    m->length = length;
}

void xq_bracket_memo::forget(const char* from, size_t length) {
    auto* m = static_cast<bracket_memo*>(own_);
    if (!m || !m->closer || !length) return;
    const char* to = from + length;
    if (from < m->base) from = m->base;
    if (to > m->base + m->length) to = m->base + m->length;
    if (from < to) std::memset(m->closer + (from - m->base), 0, static_cast<size_t>(to - from) * sizeof(uint32_t));
}

xq_bracket_memo::~xq_bracket_memo() {
    if (auto* m = static_cast<bracket_memo*>(own_)) {
        std::free(m->closer);
        std::free(m);
    }
    t_memo = static_cast<bracket_memo*>(const_cast<void*>(saved_));
}

void scan_expr_segment(xq_cursor* cur, bool stop_at_comma, bool nested_flwor, bool stop_at_empty, bool stop_at_branch) {
    const char* begin = cur->pos;
    int depth = 0;
    int open_ifs = 0, open_quantifiers = 0;  // stop_at_branch: those begun inside the expression
    // FLWOR expressions nested at the start of this one (or of a binding
    // or return expression inside one of them): their clause keywords are
    // their own. at_start: nothing read yet since the start, a ":=", an
    // "in" or a nested "return".
    int nested = 0;
    bool at_start = true;
    bracket_memo* memo = memo_over(cur->pos, cur->end);
    uint32_t open = 0;  // with a memo: the innermost bracket open, its position + 1
    while (cur->pos < cur->end) {
        t_scanned++;
        char c = *cur->pos;
        switch (c) {
        case '(': case '[': case '{': {
            at_start = false;
            if (memo) {
                // Its contents, scanned before: stepped over, to its closer
                // or to the end it was found to run to.
                uint32_t* slot = &memo->closer[cur->pos - memo->base];
                if (*slot && !(*slot & (kUnclosed | kPending)) && memo->base + *slot <= cur->end) {
                    cur->pos = memo->base + *slot;
                    continue;
                }
                if ((*slot & kUnclosed) && memo->base + (*slot & kMemoOffset) == cur->end) {
                    depth++;
                    cur->pos = cur->end;
                    continue;
                }
                *slot = kPending | open;
                open = static_cast<uint32_t>(cur->pos - memo->base) + 1;
            }
            depth++;
            cur->pos++;
            continue;
        }
        case ')': case ']': case '}':
            if (depth == 0) return;  // closes something outside the expression
            depth--;
            at_start = false;
            cur->pos++;
            if (open) {
                uint32_t* slot = &memo->closer[open - 1];
                open = *slot & kMemoOffset;
                *slot = static_cast<uint32_t>(cur->pos - memo->base);
            }
            continue;
        case '\'': case '"':
            scan_string(cur);
            at_start = false;
            continue;
        case '<': {
            // A direct element constructor is stepped over whole: quote
            // characters in its content are text ("it's"), and its braces
            // and words belong to it.
            const char* after = cur->pos + 1 < cur->end && (xq_is_letter(cur->pos[1]) || cur->pos[1] == '_')
                                    ? xq_elem_ctor_end(cur->pos, cur->end)
                                    : nullptr;
            cur->pos = after ? after : cur->pos + 1;
            at_start = false;
            continue;
        }
        case '`': {
            const char* close = static_cast<const char*>(std::memchr(cur->pos + 1, '`', static_cast<size_t>(cur->end - cur->pos - 1)));
            cur->pos = close ? close + 1 : cur->end;
            at_start = false;
            continue;
        }
        case ',':
            if (depth == 0 && stop_at_comma) return;
            at_start = false;
            cur->pos++;
            continue;
        default:
            break;
        }
        if (depth > 0 || !(xq_is_letter(c) || c == '_')) {
            // Any character but white space ends the start: "10 let" is a
            // number and the next clause, not a nested FLWOR. A binding of
            // a nested FLWOR may begin one more.
            if (depth == 0 && nested > 0 && c == ':' && cur->pos + 1 < cur->end && cur->pos[1] == '=') {
                at_start = true;
                cur->pos += 2;
                continue;
            }
            if (!xq_is_space(c)) at_start = false;
            cur->pos++;
            continue;
        }
        const char* w = cur->pos;
        const char* p = w + 1;
        while (p < cur->end && xq_is_word_char(*p)) p++;
        size_t n = static_cast<size_t>(p - w);
        bool spaced = p == cur->end || xq_is_space(*p);
        // A direction may stand right before the comma of the next sort key.
        if (!spaced && *p == ',' && (word_is(w, n, "ascending") || word_is(w, n, "descending"))) spaced = true;
        // A keyword counts only when white space (or the end) follows it:
        // "order(" or "at/" are names. So are "/order", "@at" and
        // "child::for": the names of steps.
        char before = w > begin ? w[-1] : ' ';
        bool named = before == '/' || before == '@' || before == ':';
        if (!named) {
            // The name of a computed constructor: "attribute return { }".
            const char* b = w;
            while (b > begin && xq_is_space(b[-1])) b--;
            const char* pw = b;
            while (pw > begin && (xq_is_word_char(pw[-1]))) pw--;
            size_t pn = static_cast<size_t>(b - pw);
            const char* q = p;
            while (q < cur->end && xq_is_space(*q)) q++;
            if (pn && q < cur->end && *q == '{' &&
                (word_is(pw, pn, "element") || word_is(pw, pn, "attribute") ||
                 word_is(pw, pn, "processing-instruction")))
                named = true;
        }
        bool keyword = spaced && !named && (is_clause_keyword(w, n) || (stop_at_empty && word_is(w, n, "empty")));
        if (stop_at_branch && !named && nested == 0) {
            // The branches of an if or a quantifier begun inside the
            // expression are its own; any other ends it.
            const char* q = p;
            while (q < cur->end && xq_is_space(*q)) q++;
            if (word_is(w, n, "if") && q < cur->end && *q == '(') open_ifs++;
            if ((word_is(w, n, "some") || word_is(w, n, "every")) && q < cur->end && *q == '$') open_quantifiers++;
            bool branch = spaced && (word_is(w, n, "then") || word_is(w, n, "else") || word_is(w, n, "satisfies") ||
                                     word_is(w, n, "case") || word_is(w, n, "default"));
            if (branch) {
                if (word_is(w, n, "then") && open_ifs > 0) {
                    keyword = false;
                } else if (word_is(w, n, "else") && open_ifs > 0) {
                    open_ifs--;
                    keyword = false;
                } else if (word_is(w, n, "satisfies") && open_quantifiers > 0) {
                    open_quantifiers--;
                    keyword = false;
                } else {
                    return;
                }
            }
        }
        if (!keyword) {
            // "for $x in": the domain may begin a FLWOR of its own.
            at_start = nested > 0 && spaced && !named && word_is(w, n, "in");
            cur->pos = p;
            continue;
        }
        cur->pos = p;
        if ((nested > 0 || nested_flwor) && at_start && (word_is(w, n, "for") || word_is(w, n, "let"))) {
            nested++;
            at_start = false;
            continue;
        }
        if (nested > 0) {
            // A nested FLWOR's return expression may be one more.
            at_start = word_is(w, n, "return");
            if (at_start) nested--;
            continue;
        }
        cur->pos = w;
        return;  // a clause keyword ends the expression
    }
    // The end of the text with brackets still open: each of them runs to it.
    while (open) {
        uint32_t* slot = &memo->closer[open - 1];
        open = *slot & kMemoOffset;
        *slot = kUnclosed | static_cast<uint32_t>(cur->end - memo->base);
    }
}
