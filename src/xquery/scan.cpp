// Small scanners over query text: words, variable names, quoted literals,
// white space with comments, and where one clause expression ends. They
// never change the text; only parse_dollar_name and xq_copy_range allocate.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xquery/xquery.h"

// Bytes of characters past ASCII count as letters: they stand in names
// only, and the expression parser checks each name's characters.
bool xq_is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 0x80; }
bool xq_is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char* xq_copy_range(const char* a, const char* b) {
    size_t n = static_cast<size_t>(b - a);
    char* s = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!s) return nullptr;
    if (n) std::memcpy(s, a, n);
    s[n] = '\0';
    return s;
}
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
        size_t n = static_cast<size_t>(cur->pos - start);
        char* name = static_cast<char*>(quorvel_plain_malloc(n + 1));
        if (!name) return nullptr;
        std::memcpy(name, start, n);
        name[n] = '\0';
        // Named as references to it name it: the URI's references decoded
        // and blanks collapsed; Q{}local is the local name alone.
        xq_normalize_braced_uris(name);
        if (name[2] == '}') std::memmove(name, name + 3, std::strlen(name + 3) + 1);
        return name;
    }
    while (cur->pos < cur->end && xq_is_name_char(*cur->pos)) cur->pos++;
    // In "$a:=" the colon belongs to the assignment.
    if (cur->pos > start && cur->pos[-1] == ':' && cur->pos < cur->end && *cur->pos == '=') cur->pos--;
    size_t n = static_cast<size_t>(cur->pos - start);
    if (!n) return nullptr;
    char* name = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!name) return nullptr;
    std::memcpy(name, start, n);
    name[n] = '\0';
    return name;
}

namespace {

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
    auto* m = static_cast<bracket_memo*>(quorvel_plain_calloc(1, sizeof(bracket_memo)));
    own_ = m;
    t_memo = m;
    reset(base, length);
}

void xq_bracket_memo::reset(const char* base, size_t length) {
    auto* m = static_cast<bracket_memo*>(own_);
    if (!m) return;
    std::free(m->closer);
    // Positions are kept in 30 bits; a longer text goes without.
    m->closer = length < kPending ? static_cast<uint32_t*>(quorvel_plain_calloc(length ? length : 1, sizeof(uint32_t)))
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

namespace {

// The constructs an expression may hold whose parts are joined by words
// rather than brackets. Each is open from its first word to the end of its
// last part, which is one expression that ends where a comma, a closing
// bracket or a word of a construct around it comes.
enum construct_kind : uint8_t { kFlwor, kIf, kQuantified, kSwitch };
enum construct_state : uint8_t {
    kClauses,     // FLWOR: its clauses, up to "return"
    kThen,        // if: the condition, up to "then"
    kElse,        // if: the then branch, up to "else"
    kBindings,    // quantified: its variables, up to "satisfies"
    kCases,       // switch and typeswitch: the cases, up to "default"
    kDefault,     // switch and typeswitch: "default", up to its "return"
    kLast,        // the last part: ends at whatever its construct does not own
};

struct construct {
    uint32_t start;  // offset of its first word in the text
    uint8_t kind;
    uint8_t state;
};

// Open constructs of one scan: a few in place, more on the heap.
struct construct_stack {
    construct local[16];
    construct* items = local;
    size_t count = 0;
    size_t capacity = 16;
    bool failed = false;
    construct_stack() = default;
    construct_stack(const construct_stack&) = delete;
    construct_stack& operator=(const construct_stack&) = delete;
    ~construct_stack() {
        if (items != local) std::free(items);
    }
    bool push(construct c) {
        if (count == capacity) {
            size_t cap = capacity * 2;
            auto* grown = static_cast<construct*>(items == local ? quorvel_plain_malloc(cap * sizeof(construct))
                                                                 : quorvel_plain_realloc(items, cap * sizeof(construct)));
            if (!grown) {
                failed = true;
                return false;
            }
            if (items == local) std::memcpy(grown, local, sizeof local);
            items = grown;
            capacity = cap;
        }
        items[count++] = c;
        return true;
    }
};

// Words that join the parts of a construct, or begin a clause of a FLWOR:
// outside the construct that owns one, each ends the expression before it.
constexpr const char* kJoinWords[] = {"for",     "let",    "where",  "order",     "group",     "by",
                                      "return",  "stable", "then",   "else",      "satisfies", "case",
                                      "default", "in",     "at",     "ascending", "descending", "empty",
                                      "least",   "greatest", "collation", "tumbling", "sliding",  "window",
                                      "start",   "end",    "when",   "only",      "previous",  "next",
                                      "allowing"};

bool is_join_word(const char* w, size_t n) {
    for (const char* k : kJoinWords)
        if (word_is(w, n, k)) return true;
    return false;
}

// Joining words another joining word may follow ("default return", "order
// by", "descending let"), rather than an operand.
bool joins_next(const char* w, size_t n) {
    static const char* const kBeforeJoin[] = {"ascending", "descending", "least", "greatest", "default", "order",
                                              "group",     "stable",     "empty", "tumbling", "sliding", "only",
                                              "start",     "end"};
    for (const char* k : kBeforeJoin)
        if (word_is(w, n, k)) return true;
    return false;
}

// Whether the open construct takes the word (or a comma, w == ",") as one
// of its own, moving it on to its next part when so.
bool construct_takes(construct* c, const char* w, size_t n) {
    bool comma = n == 1 && *w == ',';
    switch (c->state) {
    case kClauses:
        if (word_is(w, n, "return")) c->state = kLast;
        // Every other clause word, "at", "in" and ":=" of bindings and the
        // commas between bindings, sort keys and grouping keys.
        return true;
    case kThen:
        if (!word_is(w, n, "then")) return false;
        c->state = kElse;
        return true;
    case kElse:
        if (!word_is(w, n, "else")) return false;
        c->state = kLast;
        return true;
    case kBindings:
        if (word_is(w, n, "satisfies")) c->state = kLast;
        return comma || word_is(w, n, "in") || word_is(w, n, "satisfies");
    case kCases:
        if (word_is(w, n, "default")) c->state = kDefault;
        return word_is(w, n, "case") || word_is(w, n, "return") || word_is(w, n, "default");
    case kDefault:
        if (!word_is(w, n, "return")) return false;
        c->state = kLast;
        return true;
    default:
        return false;
    }
}

// Whether the word at w (q after the white space that follows it) begins
// a construct: "for $", "let $", "for tumbling", "some $", "if (" and so on.
uint8_t construct_kind_at(const char* w, size_t n, const char* q, const char* end);

bool construct_word(const char* w, size_t n, const char* q, const char* end) {
    return construct_kind_at(w, n, q, end) != 0xff;
}

bool name_byte(char c) { return xq_is_word_char(c) || static_cast<unsigned char>(c) >= 0x80; }

// Past a name at p: "Q{uri}local", or prefix:local.
const char* name_end(const char* p, const char* end) {
    if (end - p > 1 && p[0] == 'Q' && p[1] == '{') {
        const char* close = static_cast<const char*>(std::memchr(p, '}', static_cast<size_t>(end - p)));
        if (close) {
            p = close + 1;
            while (p < end && name_byte(*p)) p++;
            return p;
        }
    }
    while (p < end && name_byte(*p)) p++;
    if (end - p > 1 && *p == ':' && (xq_is_letter(p[1]) || p[1] == '_' || static_cast<unsigned char>(p[1]) >= 0x80)) {
        p++;
        while (p < end && name_byte(*p)) p++;
    }
    return p;
}

uint8_t construct_kind_at(const char* w, size_t n, const char* q, const char* end) {
    bool var = q < end && *q == '$';
    bool paren = q < end && *q == '(';
    if (word_is(w, n, "for") || word_is(w, n, "let")) {
        size_t qn = static_cast<size_t>(name_end(q, end) - q);
        if (var || (word_is(w, n, "for") && (word_is(q, qn, "tumbling") || word_is(q, qn, "sliding")))) return kFlwor;
    }
    if ((word_is(w, n, "some") || word_is(w, n, "every")) && var) return kQuantified;
    if (word_is(w, n, "if") && paren) return kIf;
    if ((word_is(w, n, "switch") || word_is(w, n, "typeswitch")) && paren) return kSwitch;
    return 0xff;
}

}  // namespace

void scan_expr_segment(xq_cursor* cur, bool stop_at_comma, bool /*nested_flwor*/, bool stop_at_empty,
                       bool stop_at_branch) {
    const char* begin = cur->pos;
    int depth = 0;
    bracket_memo* memo = memo_over(cur->pos, cur->end);
    uint32_t open = 0;  // with a memo: the innermost bracket open, its position + 1
    // Constructs open at depth 0. Their words are theirs: only a word no
    // open construct owns ends the expression.
    construct_stack stack;
    // Whether an operand may begin here (after an operator, a comma, an
    // opening bracket or a joining word) rather than an operator or a
    // joining word. After a sign ("+", "*", "?", "/") both readings hold:
    // "xs:integer+ return" and "1 + 2".
    bool operand = true, sign = false;
    // Ends the open constructs from the top while the top is in its last
    // part (each then ends at the cursor); true when a construct is left
    // that is not, or none is left.
    auto close_last = [&]() {
        while (stack.count && stack.items[stack.count - 1].state == kLast) {
            construct& c = stack.items[--stack.count];
            if (memo) memo->closer[c.start] = static_cast<uint32_t>(cur->pos - memo->base);
        }
    };
    while (cur->pos < cur->end) {
        t_scanned++;
        char c = *cur->pos;
        switch (c) {
        case '(':
            if (cur->pos + 1 < cur->end && cur->pos[1] == ':') {
                scan_ws(cur);
                continue;
            }
            if (cur->pos + 1 < cur->end && cur->pos[1] == '#') {
                // A pragma: its content is text of its own.
                const char* p = cur->pos + 2;
                while (p + 1 < cur->end && !(p[0] == '#' && p[1] == ')')) p++;
                cur->pos = p + 1 < cur->end ? p + 2 : cur->end;
                continue;
            }
            [[fallthrough]];
        case '[': case '{': {
            operand = true;
            sign = false;
            if (memo) {
                // Its contents, scanned before: stepped over, to its closer
                // or to the end it was found to run to.
                uint32_t* slot = &memo->closer[cur->pos - memo->base];
                if (*slot && !(*slot & (kUnclosed | kPending)) && memo->base + *slot <= cur->end) {
                    cur->pos = memo->base + *slot;
                    operand = false;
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
            if (depth == 0) {
                // Closes something outside the expression, and so every
                // construct open in it.
                for (size_t i = 0; i < stack.count; i++) stack.items[i].state = kLast;
                close_last();
                return;
            }
            depth--;
            operand = sign = false;
            cur->pos++;
            if (open) {
                uint32_t* slot = &memo->closer[open - 1];
                open = *slot & kMemoOffset;
                *slot = static_cast<uint32_t>(cur->pos - memo->base);
            }
            continue;
        case '\'': case '"':
            scan_string(cur);
            operand = sign = false;
            continue;
        case '<': {
            // A direct element constructor is stepped over whole: quote
            // characters in its content are text ("it's"), and its braces
            // and words belong to it. After an operand "<" compares.
            const char* after = operand && cur->pos + 1 < cur->end && (xq_is_letter(cur->pos[1]) || cur->pos[1] == '_')
                                    ? xq_elem_ctor_end(cur->pos, cur->end)
                                    : nullptr;
            if (operand && !after) {
                // A direct comment or processing-instruction constructor
                // is stepped over whole too: its "--" and words are text.
                size_t left = static_cast<size_t>(cur->end - cur->pos);
                const char* close = nullptr;
                size_t close_length = 0;
                if (left >= 4 && !std::memcmp(cur->pos, "<!--", 4)) close = "-->", close_length = 3;
                else if (left >= 2 && cur->pos[1] == '?') close = "?>", close_length = 2;
                if (close) {
                    const char* from = cur->pos + (close_length == 3 ? 4 : 2);
                    const char* found = nullptr;
                    for (const char* q = from; !found && q + close_length <= cur->end; q++)
                        if (!std::memcmp(q, close, close_length)) found = q + close_length;
                    // Unclosed, it runs to the end (read once, not again
                    // from every "<" inside it).
                    after = found ? found : cur->end;
                }
            }
            cur->pos = after ? after : cur->pos + 1;
            operand = !after;
            sign = false;
            continue;
        }
        case '`': {
            const char* close = static_cast<const char*>(std::memchr(cur->pos + 1, '`', static_cast<size_t>(cur->end - cur->pos - 1)));
            cur->pos = close ? close + 1 : cur->end;
            operand = sign = false;
            continue;
        }
        case '$':
            cur->pos++;
            scan_ws(cur);
            cur->pos = name_end(cur->pos, cur->end);
            operand = sign = false;
            continue;
        case ',':
            if (depth == 0) {
                close_last();
                if (stack.count) {
                    construct_takes(&stack.items[stack.count - 1], ",", 1);
                } else if (stop_at_comma) {
                    return;
                }
            }
            operand = true;
            sign = false;
            cur->pos++;
            continue;
        case '+': case '-': case '*': case '/':
            // "*" and "/" read as an operand ("a/*", "/") end none.
            // A wildcard is an operand; after a sign, a joining word still
            // joins when white space follows it.
            operand = !(c == '*' && operand);
            sign = true;
            cur->pos++;
            continue;
        case '?':
            cur->pos++;
            if (cur->pos < cur->end && (xq_is_letter(*cur->pos) || *cur->pos == '_' || std::isdigit(static_cast<unsigned char>(*cur->pos)))) {
                // A lookup by name or number.
                while (cur->pos < cur->end && name_byte(*cur->pos)) cur->pos++;
                operand = sign = false;
            } else {
                sign = true;  // an occurrence indicator, or "?(" and "?*"
            }
            continue;
        case '.':
            cur->pos++;
            while (cur->pos < cur->end && (std::isdigit(static_cast<unsigned char>(*cur->pos)) || *cur->pos == '.')) cur->pos++;
            operand = sign = false;
            continue;
        default:
            break;
        }
        if (xq_is_space(c)) {
            cur->pos++;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            const char* p = cur->pos;
            while (p < cur->end && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) p++;
            if (p < cur->end && (*p == 'e' || *p == 'E')) {
                const char* q = p + 1;
                if (q < cur->end && (*q == '+' || *q == '-')) q++;
                if (q < cur->end && std::isdigit(static_cast<unsigned char>(*q))) {
                    p = q;
                    while (p < cur->end && std::isdigit(static_cast<unsigned char>(*p))) p++;
                }
            }
            cur->pos = p;
            operand = sign = false;
            continue;
        }
        if (!(xq_is_letter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80)) {
            // Other operators: "=", "!", "|", ":=", "<", ">", ";", "#".
            cur->pos++;
            operand = true;
            sign = false;
            continue;
        }
        const char* w = cur->pos;
        const char* p = w + 1;
        while (p < cur->end && name_byte(*p)) p++;
        size_t n = static_cast<size_t>(p - w);
        const char* full = name_end(w, cur->end);
        if (full != p) {
            // A prefixed or braced name.
            cur->pos = full;
            operand = sign = false;
            continue;
        }
        // The names of steps ("/order", "@at", "child::for") and of computed
        // constructors ("attribute return { }") are no keywords.
        char before = w > begin ? w[-1] : ' ';
        bool named = before == '/' || before == '@' || before == ':';
        const char* q = p;
        while (q < cur->end && xq_is_space(*q)) q++;
        if (!named && q < cur->end && *q == '{') {
            const char* b = w;
            while (b > begin && xq_is_space(b[-1])) b--;
            const char* pw = b;
            while (pw > begin && xq_is_word_char(pw[-1])) pw--;
            size_t pn = static_cast<size_t>(b - pw);
            named = pn && (word_is(pw, pn, "element") || word_is(pw, pn, "attribute") ||
                           word_is(pw, pn, "processing-instruction"));
        }
        bool spaced = p == cur->end || xq_is_space(*p);
        // A direction may stand right before the comma of the next sort key.
        if (!spaced && *p == ',' && (word_is(w, n, "ascending") || word_is(w, n, "descending"))) spaced = true;
        cur->pos = p;
        if (named) {
            operand = sign = false;
            continue;
        }
        bool join = is_join_word(w, n) && (!operand || (sign && spaced));
        if (depth > 0) {
            // Inside brackets only what may follow matters (a constructor
            // after "return" or "else", a comparison after a name).
            operand = operand ? join || construct_word(w, n, q, cur->end) : !joins_next(w, n);
            sign = false;
            continue;
        }
        if (operand && !join) {
            // A construct that begins here, or a name.
            uint8_t kind = construct_kind_at(w, n, q, cur->end);
            if (kind == 0xff) {
                operand = sign = false;
                continue;
            }
            if (memo) {
                // Its end, found by an earlier scan: stepped over.
                uint32_t slot = memo->closer[w - memo->base];
                if (slot && !(slot & kUnclosed) && memo->base + slot <= cur->end) {
                    cur->pos = memo->base + slot;
                    operand = sign = false;
                    continue;
                }
                if ((slot & kUnclosed) && memo->base + (slot & kMemoOffset) == cur->end) {
                    cur->pos = cur->end;
                    continue;
                }
            }
            uint8_t state = kind == kFlwor ? kClauses : kind == kQuantified ? kBindings : kind == kIf ? kThen : kCases;
            if (!stack.push(construct{memo ? static_cast<uint32_t>(w - memo->base) : 0, kind, state})) {
                cur->pos = cur->end;  // no memory: the expression fails to parse
                return;
            }
            operand = true;
            sign = false;
            continue;
        }
        if (!join) {
            // An operator word ("and", "div", "instance of", "as"): an operand follows.
            operand = true;
            sign = false;
            continue;
        }
        // A joining word: the innermost open construct that owns it takes it;
        // those in their last part end before it.
        cur->pos = w;
        close_last();
        cur->pos = p;
        if (stack.count) {
            construct_takes(&stack.items[stack.count - 1], w, n);
        } else {
            bool ends = word_is(w, n, "then") || word_is(w, n, "else") || word_is(w, n, "satisfies") ||
                        word_is(w, n, "case") || word_is(w, n, "default")
                            ? stop_at_branch
                        : word_is(w, n, "empty") ? stop_at_empty
                        : !(word_is(w, n, "in") || word_is(w, n, "least") || word_is(w, n, "greatest") ||
                            word_is(w, n, "only") || word_is(w, n, "previous") || word_is(w, n, "next") ||
                            word_is(w, n, "allowing"));
            if (ends) {
                cur->pos = w;
                return;
            }
        }
        operand = !joins_next(w, n);
        sign = false;
    }
    // The end of the text with brackets or constructs still open: each of them runs to it.
    while (open) {
        uint32_t* slot = &memo->closer[open - 1];
        open = *slot & kMemoOffset;
        *slot = kUnclosed | static_cast<uint32_t>(cur->end - memo->base);
    }
    if (memo)
        for (size_t i = 0; i < stack.count; i++)
            memo->closer[stack.items[i].start] = kUnclosed | static_cast<uint32_t>(cur->end - memo->base);
}
