// Turns one span of query text into XPath text and parses it. Direct
// element, comment and processing-instruction constructors become the
// computed constructors the XPath parser knows, string templates become
// concat() calls and ordered/unordered blocks plain parentheses; all other
// text, string literals included, is copied as written. A construct that
// cannot be translated is left as it is, and the XPath parser then refuses
// it. Nesting is bounded so hostile queries cannot exhaust the stack.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xpath/schema_names.h"
#include "xquery/xquery.h"

namespace {

// Deepest nesting of direct constructors and templates translated. A level
// of nesting in the query takes at most three steps of this depth and at
// least one level of the XPath parser, so a span that goes deeper could not
// be parsed anyway: it fails as nested too deeply.
constexpr int kMaxRewriteDepth = 3 * kXpathMaxParseDepth;

// Set when a span nested past the limit (or the stack ran low) while it was
// read; the span then fails with that reason, whatever the text left
// untranslated would give.
thread_local bool t_too_deep = false;

// What xq_rewrite_counter reports.
thread_local uint64_t t_rewritten = 0;

// The first end tag found not to match its start tag since the span being
// rewritten was copied (NULL: none): a failure to parse the span is then
// told as that.
thread_local const char* t_mismatch = nullptr;

// Set when constructor text held a character reference to a character no
// XML document may hold ("&#x0;"); the span then fails with that reason.
thread_local bool t_bad_reference = false;
// Set when an inline function of the span carries %public or %private,
// which only declarations take (XQST0125).
thread_local bool t_inline_visibility = false;

// The first error found in the direct constructors of the span being
// rewritten (empty: none): the span then fails with it.
thread_local char t_ctor_error[256];

void ctor_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ctor_fail(const char* format, ...) {
    if (t_ctor_error[0]) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(t_ctor_error, sizeof t_ctor_error, format, ap);
    va_end(ap);
}

// At most this many bytes of a name or value are shown in a message.
int shown(const char* a, const char* b) { return b - a > 64 ? 64 : static_cast<int>(b - a); }

constexpr const char* kXmlUri = "http://www.w3.org/XML/1998/namespace";
constexpr const char* kXmlnsUri = "http://www.w3.org/2000/xmlns/";

// The namespaces the start tags of the direct constructors being
// translated declare, innermost last; each entry's prefix points into the
// query text ("" for the default namespace), its URI is owned.
struct ctor_binding {
    const char* prefix;
    size_t length;
    char* uri;
};
thread_local ctor_binding* t_bindings = nullptr;
thread_local size_t t_binding_count = 0;
thread_local size_t t_binding_room = 0;

bool push_binding(const char* prefix, size_t length, char* uri) {
    if (t_binding_count == t_binding_room) {
        size_t room = t_binding_room ? t_binding_room * 2 : 16;
        auto* grown = static_cast<ctor_binding*>(quorvel_plain_realloc(t_bindings, room * sizeof(ctor_binding)));
        if (!grown) {
            std::free(uri);
            return false;
        }
        t_bindings = grown;
        t_binding_room = room;
    }
    t_bindings[t_binding_count++] = {prefix, length, uri};
    return true;
}

void pop_bindings(size_t mark) {
    while (t_binding_count > mark) std::free(t_bindings[--t_binding_count].uri);
    if (!t_binding_count) {
        std::free(t_bindings);
        t_bindings = nullptr;
        t_binding_room = 0;
    }
}

// The namespace a prefix names where a constructor is read: the enclosing
// start tags' declarations first, then the prolog's. NULL when it is not
// bound.
const char* prefix_uri(const char* prefix, size_t length) {
    for (size_t i = t_binding_count; i-- > 0;) {
        const ctor_binding& b = t_bindings[i];
        if (b.length == length && !std::memcmp(b.prefix, prefix, length)) return b.uri[0] ? b.uri : nullptr;
    }
    return xq_prolog_prefix(prefix, length);
}

// Set while the span being rewritten belongs to a query whose prolog
// gives a predeclared prefix another namespace or unbinds a prefix: names
// with such a prefix are then written as the expanded names they stand for.
thread_local bool t_prolog_rebinds = false;

// Writes the name [name, name_end) as the prolog and the enclosing start
// tags bind its prefix: as written, or as "Q{uri}local" when the prolog
// gave the prefix a namespace the expression engine does not know it by.
// A prefix the prolog unbound is refused.
void put_name(quorvel_xpath_text& b, const char* name, const char* name_end) {
    const char* colon = t_prolog_rebinds ? static_cast<const char*>(std::memchr(name, ':', static_cast<size_t>(name_end - name)))
                                         : nullptr;
    const size_t length = colon ? static_cast<size_t>(colon - name) : 0;
    bool rebound = false;
    const char* uri = colon ? xq_prolog_prefix(name, length, &rebound) : nullptr;
    if (!colon || !(rebound || xq_prolog_unbinds(name, length))) {
        b.append_range(name, name_end);
        return;
    }
    // A start tag around the name that binds the prefix decides.
    for (size_t i = t_binding_count; i-- > 0;)
        if (t_bindings[i].length == length && !std::memcmp(t_bindings[i].prefix, name, length)) {
            uri = t_bindings[i].uri[0] ? t_bindings[i].uri : nullptr;
            break;
        }
    if (!uri) {
        ctor_fail("XPST0081: the prefix '%.*s' is not bound", shown(name, colon), name);
        b.append_range(name, name_end);
        return;
    }
    // The name is written into text that is read again (for nested FLWOR
    // expressions, constructors, templates): a namespace holding what
    // would open or close something there is refused.
    for (const char* u = uri; *u; u++)
        if (!(static_cast<unsigned char>(*u) >= 0x80 || std::isalnum(static_cast<unsigned char>(*u)) ||
              std::strchr(":/._-#?=%+~,;!*@[]", *u))) {
            ctor_fail("XQuery: the prefix '%.*s' is bound to a namespace holding '%c', which names with a rebound "
                      "predeclared prefix cannot hold",
                      shown(name, colon), name, *u);
            b.append_range(name, name_end);
            return;
        }
    b.append("Q{");
    b.append(uri);
    b.append('}');
    b.append_range(colon + 1, name_end);
}

// Whether [a, b) is an NCName (ASCII rules; other bytes are letters).
bool ncname(const char* a, const char* b) {
    if (a >= b || !(xq_is_letter(*a) || *a == '_')) return false;
    for (const char* p = a + 1; p < b; p++)
        if (!xq_is_word_char(*p)) return false;
    return true;
}

bool qname(const char* a, const char* b) {
    const char* colon = static_cast<const char*>(std::memchr(a, ':', static_cast<size_t>(b - a)));
    return colon ? ncname(a, colon) && ncname(colon + 1, b) : ncname(a, b);
}

bool starts(const char* p, const char* end, const char* s);

// Checks the references of constructor text: each "&" begins a predefined
// entity reference or a character reference.
void check_references(const char* s, const char* e) {
    for (const char* a = s; (a = static_cast<const char*>(std::memchr(a, '&', static_cast<size_t>(e - a))));) {
        const char* semi = static_cast<const char*>(std::memchr(a, ';', static_cast<size_t>(e - a)));
        size_t n = semi ? static_cast<size_t>(semi - a) + 1 : 0;
        bool ok = semi && ((n == 4 && (starts(a, semi, "&lt") || starts(a, semi, "&gt"))) ||
                           (n == 5 && starts(a, semi, "&amp")) ||
                           (n == 6 && (starts(a, semi, "&quot") || starts(a, semi, "&apos"))));
        if (!ok && semi && n > 3 && a[1] == '#') {
            bool hex = a[2] == 'x';
            const char* d = a + (hex ? 3 : 2);
            ok = d < semi;
            for (; ok && d < semi; d++)
                ok = (*d >= '0' && *d <= '9') || (hex && ((*d >= 'a' && *d <= 'f') || (*d >= 'A' && *d <= 'F')));
        }
        if (!ok) {
            const char* stop = semi ? semi + 1 : e;
            ctor_fail("XPST0003: '&' in a direct constructor begins no entity or character reference: %.*s",
                      shown(a, stop > a + 12 ? a + 12 : stop), a);
            return;
        }
        a = semi + 1;
    }
}

bool too_deep(int depth) {
    if (depth <= kMaxRewriteDepth && !xpath_stack_low()) return false;
    t_too_deep = true;
    return true;
}

using text_buf = quorvel_xpath_text;

// Text inside a string literal: the XPath parser decodes references in
// literals, so "&" is written as a reference to stand for itself.
void put_literal_text(text_buf& b, const char* s, size_t n) {
    for (const char* amp; n && (amp = static_cast<const char*>(std::memchr(s, '&', n)));) {
        b.append(s, static_cast<size_t>(amp - s));
        b.append("&amp;");
        n -= static_cast<size_t>(amp - s) + 1;
        s = amp + 1;
    }
    b.append(s, n);
}

// Whether the query being rewritten on this thread declares a default
// function namespace other than the standard one: the calls of standard
// functions the rewrite writes then name them by their expanded names.
thread_local bool t_qualified_calls = false;

// The opening of a call of the standard function local ("concat(").
const char* standard_call(const char* plain, const char* qualified) { return t_qualified_calls ? qualified : plain; }
#define XQ_STANDARD_CALL(local) standard_call(local "(", "Q{http://www.w3.org/2005/xpath-functions}" local "(")

// A string literal of the text: between apostrophes, else between double
// quotes, else (both quote characters present) a concat of one literal per
// character.
void buf_lit(text_buf& b, const char* s, size_t n) {
    bool apos = std::memchr(s, '\'', n) != nullptr;
    bool quot = std::memchr(s, '"', n) != nullptr;
    if (!apos || !quot) {
        char q = apos ? '"' : '\'';
        b.append(q);
        put_literal_text(b, s, n);
        b.append(q);
        return;
    }
    b.append(XQ_STANDARD_CALL("concat"));
    for (size_t i = 0; i < n; i++) {
        if (i) b.append(", ");
        char q = s[i] == '\'' ? '"' : '\'';
        b.append(q);
        put_literal_text(b, s + i, 1);
        b.append(q);
    }
    b.append(")");
}

// The literal text of constructor content or an attribute value: the
// predefined entity references and character references decoded, "{{" and
// "}}" standing for one brace. A reference it cannot read stays as written.
void decode_text(text_buf& t, const char* s, size_t n, char quote, bool attribute_value = false) {
    for (size_t i = 0; i < n;) {
        char c = s[i];
        // In an attribute value a doubled delimiter stands for one.
        if ((c == '{' || c == '}' || (quote && c == quote)) && i + 1 < n && s[i + 1] == c) {
            t.append(c);
            i += 2;
            continue;
        }
        if (c != '&') {
            // Attribute value normalization: a literal line end (CR LF as
            // one), tab or line feed is a space; a character reference
            // keeps its character.
            if (attribute_value && c == '\r' && i + 1 < n && s[i + 1] == '\n') i++;
            t.append(attribute_value && (c == '\n' || c == '\r' || c == '\t') ? ' ' : c);
            i++;
            continue;
        }
        const char* semi = static_cast<const char*>(std::memchr(s + i, ';', n - i));
        size_t len = semi ? static_cast<size_t>(semi - (s + i)) + 1 : 0;
        static const struct {
            const char* ref;
            char c;
        } kPredefined[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool done = false;
        for (const auto& e : kPredefined)
            if (len == std::strlen(e.ref) && !std::memcmp(s + i, e.ref, len)) {
                t.append(e.c);
                done = true;
            }
        if (!done && len > 3 && s[i + 1] == '#') {
            bool hex = s[i + 2] == 'x';
            unsigned long cp = 0;
            bool digits = true;
            for (size_t k = i + (hex ? 3 : 2); k < i + len - 1 && digits; k++) {
                char d = s[k];
                int v = d >= '0' && d <= '9' ? d - '0'
                        : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                        : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                      : -1;
                if (v < 0 || cp > 0x10FFFF) digits = false;
                else cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
            }
            bool empty = len == (hex ? 4u : 3u);
            // Only characters an XML document may hold.
            bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
            if (digits && !empty && !allowed && semi) t_bad_reference = true;
            if (digits && !empty && allowed) {
                char u[4];
                size_t un;
                if (cp < 0x80) u[0] = static_cast<char>(cp), un = 1;
                else if (cp < 0x800)
                    u[0] = static_cast<char>(0xC0 | (cp >> 6)), u[1] = static_cast<char>(0x80 | (cp & 0x3F)), un = 2;
                else if (cp < 0x10000)
                    u[0] = static_cast<char>(0xE0 | (cp >> 12)), u[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    u[2] = static_cast<char>(0x80 | (cp & 0x3F)), un = 3;
                else
                    u[0] = static_cast<char>(0xF0 | (cp >> 18)), u[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                    u[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), u[3] = static_cast<char>(0x80 | (cp & 0x3F)),
                    un = 4;
                t.append(u, un);
                done = true;
            }
        }
        if (done) {
            i += len;
        } else {
            t.append(c);
            i++;
        }
    }
}

void buf_text_lit(text_buf& b, const char* s, size_t n, char quote = 0) {
    text_buf t;
    decode_text(t, s, n, quote, quote != 0);
    if (t.failed) {
        b.failed = true;
        return;
    }
    buf_lit(b, t.data ? t.data : "", t.length);
}

bool name_start(char c) { return xq_is_letter(c) || c == '_' || c == ':'; }

const char* skip_space(const char* p, const char* end) {
    while (p < end && xq_is_space(*p)) p++;
    return p;
}

// Past a literal starting at a quote character: to the next same quote
// character, or NULL when there is none.
const char* literal_end(const char* p, const char* end) {
    const char* close = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
    return close ? close + 1 : nullptr;
}

// As literal_end, where a doubled quote stands for one; the end of the text
// when the literal is not closed.
const char* literal_end_doubled(const char* p, const char* end) {
    xq_cursor c{p, end};
    scan_string(&c);
    return c.pos;
}

// Past the string literal (a doubled quote stands for one) or the comment
// that begins at p; p itself when neither does. Scans of the text that
// look for something outside literals and comments step on from here.
template <class Char>
Char* past_literal_or_comment(Char* p, const char* end) {
    const char* q = p;
    if (*q == '\'' || *q == '"') {
        q = literal_end_doubled(q, end);
    } else if (*q == '(' && q + 1 < end && q[1] == ':') {
        xq_cursor comment{q, end};
        scan_ws(&comment);
        q = comment.pos;
    }
    return p + (q - p);
}

// ---- Comments and processing instructions ----------------------------------------------------

bool starts(const char* p, const char* end, const char* s) {
    size_t n = std::strlen(s);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, s, n) == 0;
}

const char* find(const char* p, const char* end, const char* s) {
    size_t n = std::strlen(s);
    for (; static_cast<size_t>(end - p) >= n; p++)
        if (std::memcmp(p, s, n) == 0) return p;
    return nullptr;
}

const char* pi_comment_end(const char* lt, const char* end) {
    if (starts(lt, end, "<!--")) {
        // The closing "-->" may share the opening hyphens: "<!---->" is empty.
        const char* close = find(lt + 4, end, "-->");
        return close ? close + 3 : nullptr;
    }
    if (starts(lt, end, "<?") && lt + 2 < end && name_start(lt[2])) {
        const char* p = lt + 3;
        while (p < end && xq_is_name_char(*p)) p++;
        const char* close = find(p, end, "?>");
        return close ? close + 2 : nullptr;
    }
    return nullptr;
}

void translate_pi_comment(const char* lt, const char* after, text_buf& b) {
    if (lt[1] == '!') {
        // A comment holds no "--" and does not end with "-".
        const char* text = lt + 4;
        const char* text_end = after - 3;
        if (find(text, text_end, "--") || (text_end > text && text_end[-1] == '-'))
            ctor_fail("XPST0003: a direct comment constructor holds '--' or ends with '-'");
    } else {
        const char* target = lt + 2;
        const char* target_end = target;
        while (target_end < after - 2 && xq_is_name_char(*target_end)) target_end++;
        if (target_end - target == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l')
            ctor_fail("XPST0003: a processing instruction cannot be named '%.*s'", 3, target);
        else if (!ncname(target, target_end) || (target_end < after - 2 && !xq_is_space(*target_end)))
            ctor_fail("XPST0003: malformed processing instruction target '%.*s'", shown(target, target_end), target);
    }
    if (lt[1] == '!') {
        b.append("comment { ");
        buf_lit(b, lt + 4, static_cast<size_t>(after - 3 - (lt + 4)));
        b.append(" }");
        return;
    }
    const char* name = lt + 2;
    const char* p = name;
    while (p < after - 2 && xq_is_name_char(*p)) p++;
    b.append("processing-instruction ");
    b.append_range(name, p);
    b.append(" { ");
    const char* data = skip_space(p, after - 2);
    if (data < after - 2) buf_lit(b, data, static_cast<size_t>(after - 2 - data));
    else b.append("\"\"");
    b.append(" }");
}

// ---- Finding where constructors end ------------------------------------------------------------

const char* elem_end(const char* lt, const char* end, int depth, const char** content, const char** content_end);

// Steps over the character at p inside an enclosed expression, counting
// its braces; true, with p left in place, at the "}" closing the outermost.
bool closes_braces(const char*& p, int& braces) {
    if (*p == '{') {
        braces++;
    } else if (*p == '}' && --braces == 0) {
        return true;
    }
    p++;
    return false;
}

const char* enclosed_end(const char* open, const char* end, int depth) {
    if (too_deep(depth)) return nullptr;
    int count = 1;
    const char* p = open + 1;
    while (p < end) {
        char c = *p;
        if (c == '\'' || c == '"') {
            p = literal_end(p, end);
            if (!p) return nullptr;
        } else if (c == '(' && p + 1 < end && p[1] == ':') {
            xq_cursor cur{p, end};
            scan_ws(&cur);
            p = cur.pos;
        } else if (c == '<') {
            if (p + 1 >= end) return nullptr;
            if (name_start(p[1])) {
                const char* cs;
                const char* ce;
                p = elem_end(p, end, depth + 1, &cs, &ce);
                if (!p) return nullptr;
            } else {
                p++;
            }
        } else if (closes_braces(p, count)) {
            return p;
        }
    }
    return nullptr;
}

// The closing quote of an attribute value whose opening quote is at p: a
// doubled quote stands for one, and an enclosed expression is stepped over
// whole (string literals and direct constructors in it included). NULL
// when the value does not end.
const char* attr_value_end(const char* p, const char* end, int depth) {
    char quote = *p++;
    while (p < end) {
        if (*p == quote) {
            if (p + 1 < end && p[1] == quote) {
                p += 2;
                continue;
            }
            return p;
        }
        if ((*p == '{' || *p == '}') && p + 1 < end && p[1] == *p) {
            p += 2;
            continue;
        }
        if (*p == '{') {
            const char* close = enclosed_end(p, end, depth + 1);
            if (!close) return nullptr;
            p = close + 1;
            continue;
        }
        p++;
    }
    return nullptr;
}

// The name of a start tag at lt + 1 and where it ends.
const char* tag_name_end(const char* lt, const char* end) {
    const char* p = lt + 1;
    while (p < end && xq_is_name_char(*p)) p++;
    return p;
}

// Position after the direct element at lt, with its content range; NULL
// when it is not complete. Quote characters in content are ordinary text
// (an apostrophe in "don't" opens nothing), nested elements are found by
// recursion, so an empty-element tag of the same name nests nothing.
const char* elem_end(const char* lt, const char* end, int depth, const char** content, const char** content_end) {
    if (too_deep(depth)) return nullptr;
    const char* name_end = tag_name_end(lt, end);
    size_t name_len = static_cast<size_t>(name_end - lt - 1);
    if (!name_len || name_end >= end) return nullptr;
    if (!(xq_is_space(*name_end) || *name_end == '>' || *name_end == '/')) return nullptr;
    const char* p = name_end;
    for (;;) {
        if (p >= end) return nullptr;
        if (*p == '\'' || *p == '"') {
            p = attr_value_end(p, end, depth);
            if (!p) return nullptr;
            p++;
            continue;
        }
        if (*p == '/') {
            if (p + 1 < end && p[1] == '>') {
                *content = *content_end = p;
                return p + 2;
            }
            return nullptr;
        }
        if (*p == '>') break;
        p++;
    }
    *content = ++p;
    while (p < end) {
        if ((*p == '{' || *p == '}') && p + 1 < end && p[1] == *p) {
            p += 2;
            continue;
        }
        if (*p == '{') {
            p = enclosed_end(p, end, depth + 1);
            if (!p) return nullptr;
            p++;
            continue;
        }
        if (*p != '<') {
            p++;
            continue;
        }
        if (p + 1 < end && p[1] == '/') {
            const char* n = p + 2;
            const char* ne = n;
            while (ne < end && !xq_is_space(*ne) && *ne != '>') ne++;
            if (static_cast<size_t>(ne - n) != name_len || std::memcmp(n, lt + 1, name_len) != 0) {
                if (!t_mismatch) t_mismatch = p;
                return nullptr;
            }
            const char* gt = static_cast<const char*>(std::memchr(ne, '>', static_cast<size_t>(end - ne)));
            if (!gt) return nullptr;
            *content_end = p;
            return gt + 1;
        }
        if (const char* after = pi_comment_end(p, end)) {
            p = after;
            continue;
        }
        if (starts(p, end, "<![CDATA[")) {
            const char* close = find(p + 9, end, "]]>");
            if (!close) return nullptr;
            p = close + 3;
            continue;
        }
        if (p + 1 < end && name_start(p[1])) {
            const char* cs;
            const char* ce;
            p = elem_end(p, end, depth + 1, &cs, &ce);
            if (!p) return nullptr;
            continue;
        }
        p++;
    }
    return nullptr;
}

// ---- Translation --------------------------------------------------------------------------------

char* splice_ctors(const char* start, const char* end, int depth);
void translate_content(const char* start, const char* end, text_buf& b, int depth);

// The parts of an attribute value: literal runs and enclosed expressions.
void translate_attribute_value(const char* v, const char* ve, char quote, text_buf& b, int depth) {
    text_buf parts;
    text_buf single_text;  // the last expression, its constructors translated
    int count = 0, exprs = 0;
    const char* run = v;
    const char* p = v;
    auto flush = [&](const char* upto) {
        if (upto > run) {
            check_references(run, upto);
            if (count++) parts.append(", ");
            buf_text_lit(parts, run, static_cast<size_t>(upto - run), quote);
        }
    };
    while (p < ve) {
        if ((*p == '{' || *p == '}') && p + 1 < ve && p[1] == *p) {
            p += 2;  // a doubled brace is a literal brace
            continue;
        }
        if (*p == '}' || *p == '<') {
            ctor_fail("XPST0003: a '%c' in an attribute value must be written %s", *p, *p == '<' ? "'&lt;'" : "'}}'");
            p++;
            continue;
        }
        if (*p != '{') {
            p++;
            continue;
        }
        flush(p);
        const char* q = enclosed_end(p, ve, depth + 1);
        if (!q) {
            ctor_fail("XPST0003: an enclosed expression in an attribute value is not closed");
            q = ve;
        }
        if (count++) parts.append(", ");
        // Each enclosed expression gives its items' string values joined
        // by spaces; a value of one part is left to the attribute
        // constructor, which does the same.
        parts.append(XQ_STANDARD_CALL("string-join"));
        parts.append("(");
        // Direct constructors inside are translated (as written when they
        // cannot be).
        char* inner = splice_ctors(p + 1, q, depth + 1);
        single_text.length = 0;
        if (inner) single_text.append(inner);
        else single_text.append_range(p + 1, q);
        std::free(inner);
        if (single_text.failed) parts.failed = true;
        if (single_text.data) parts.append(single_text.data, single_text.length);
        // string-join atomizes: an array gives its members, a map or a
        // function item is FOTY0013.
        parts.append("), ' ')");
        exprs++;
        p = q < ve ? q + 1 : ve;
        run = p;
    }
    flush(ve);
    if (parts.failed) {
        b.failed = true;
        return;
    }
    if (count == 0) {
        b.append("''");
    } else if (count == 1 && exprs == 1) {
        b.append("(");
        if (single_text.data) b.append(single_text.data, single_text.length);
        b.append(")");
    } else if (count == 1) {
        b.append(parts.data, parts.length);
    } else {
        b.append(XQ_STANDARD_CALL("concat"));
        b.append(parts.data, parts.length);
        b.append(", '')");
    }
}

// Appends a URI as a string literal the expression parser reads back as
// written: "&" as a reference, the delimiter doubled.
void put_uri_literal(text_buf& b, const char* uri) {
    b.append('\'');
    for (const char* u = uri; *u; u++) {
        if (*u == '&') b.append("&amp;");
        else if (*u == '\'') b.append("''");
        else b.append(*u);
    }
    b.append('\'');
}

// An attribute of a start tag, for the duplicate check: its expanded name.
struct tag_attribute {
    const char* uri;  // NULL: no namespace
    const char* local;
    size_t local_length;
    const char* name;  // as written
    size_t name_length;
};

bool attribute_before(const tag_attribute& a, const tag_attribute& b) {
    if (a.local_length != b.local_length) return a.local_length < b.local_length;
    int c = std::memcmp(a.local, b.local, a.local_length);
    if (c) return c < 0;
    return std::strcmp(a.uri ? a.uri : "", b.uri ? b.uri : "") < 0;
}

const char* translate_element(const char* lt, const char* end, text_buf& b, int depth) {
    const char* name_end = tag_name_end(lt, end);
    if (name_end == lt + 1) {
        b.append('<');
        return lt + 1;
    }
    const char* content;
    const char* content_end;
    const char* after = too_deep(depth) ? nullptr : elem_end(lt, end, depth, &content, &content_end);
    if (!after) {
        // Not a complete constructor: the text stays as written.
        b.append_range(lt, end);
        return end;
    }
    if (!qname(lt + 1, name_end))
        ctor_fail("XPST0003: '%.*s' is not an element name", shown(lt + 1, name_end), lt + 1);
    bool empty = content == content_end && content[0] == '/';
    // The attribute list ends at ">" or at the "/" of "/>".
    const char* tag_end = empty ? content : content - 1;
    int attr_count = 0;
    // The namespaces the start tag declares, as the arguments of the call
    // that binds them around the constructor: 'prefix', 'uri', ...
    text_buf scope;
    // The attributes without the declarations, which the call makes.
    text_buf plain_attrs;
    int plain_count = 0;
    // The declarations bind for the whole tag, its own name and attributes
    // included, whatever their order: they are read first.
    const size_t binding_mark = t_binding_count;
    const char* p = name_end;
    struct written_attribute {
        const char* name;
        const char* name_end;
    };
    quorvel_grow_array<written_attribute> plain;
    bool malformed = false;
    while (p < tag_end) {
        const char* before = p;
        p = skip_space(p, tag_end);
        if (p >= tag_end) break;
        if (p == before && attr_count) {
            ctor_fail("XPST0003: attributes of a direct constructor must be apart by white space");
            malformed = true;
            break;
        }
        const char* an = p;
        while (p < tag_end && xq_is_name_char(*p)) p++;
        const char* ane = p;
        p = skip_space(p, tag_end);
        if (ane == an || !qname(an, ane) || p >= tag_end || *p != '=') {
            if (ane == an)
                ctor_fail("XPST0003: '%c' cannot stand in the start tag of <%.*s>", *an, shown(lt + 1, name_end), lt + 1);
            else
                ctor_fail("XPST0003: malformed attribute '%.*s' in the start tag of <%.*s>", shown(an, ane), an,
                          shown(lt + 1, name_end), lt + 1);
            malformed = true;
            break;
        }
        p = skip_space(p + 1, tag_end);
        if (p >= tag_end || (*p != '\'' && *p != '"')) {
            ctor_fail("XPST0003: the value of attribute '%.*s' is not quoted", shown(an, ane), an);
            malformed = true;
            break;
        }
        // The value ends at its quote character; a doubled one stands for
        // itself.
        const char* close = attr_value_end(p, tag_end, depth);
        if (!close) {
            ctor_fail("XPST0003: the value of attribute '%.*s' is not closed", shown(an, ane), an);
            malformed = true;
            break;
        }
        bool declaration = ane - an >= 5 && !std::memcmp(an, "xmlns", 5) && (ane - an == 5 || an[5] == ':');
        if (declaration) {
            const char* prefix = ane - an > 5 ? an + 6 : an + 5;
            const size_t prefix_length = static_cast<size_t>(ane - prefix);
            // The value is a URI literal: no enclosed expression.
            bool enclosed = false;
            for (const char* v = p + 1; v < close; v++) {
                if ((*v == '{' || *v == '}') && v + 1 < close && v[1] == *v) v++;
                else if (*v == '{') enclosed = true;
            }
            char* uri = nullptr;
            if (enclosed) {
                ctor_fail("XQST0022: the value of namespace declaration '%.*s' is not a URI literal", shown(an, ane), an);
            } else {
                check_references(p + 1, close);
                uri = xq_literal_value(p + 1, close, *p);
                if (!uri) {
                    b.failed = true;
                } else {
                    *xq_collapse_blanks(uri, uri, uri + std::strlen(uri)) = '\0';
                }
            }
            if (uri) {
                bool xml_prefix = prefix_length == 3 && !std::memcmp(prefix, "xml", 3);
                bool xmlns_prefix = prefix_length == 5 && !std::memcmp(prefix, "xmlns", 5);
                bool xml_uri = !std::strcmp(uri, kXmlUri);
                if (xmlns_prefix || xml_prefix != xml_uri || !std::strcmp(uri, kXmlnsUri))
                    ctor_fail("XQST0070: '%.*s' binds a reserved prefix or namespace", shown(an, ane), an);
                else if (prefix_length && !uri[0])
                    ctor_fail("XQST0085: the namespace declaration '%.*s' has an empty URI", shown(an, ane), an);
                for (size_t k = binding_mark; k < t_binding_count; k++)
                    if (t_bindings[k].length == prefix_length && !std::memcmp(t_bindings[k].prefix, prefix, prefix_length))
                        ctor_fail("XQST0071: the namespace declaration '%.*s' is repeated", shown(an, ane), an);
                // The XML namespace is bound everywhere: declaring it adds nothing.
                if (!xml_prefix) {
                    scope.append("'");
                    scope.append_range(prefix, ane);
                    scope.append("', ");
                    put_uri_literal(scope, uri);
                    scope.append(", ");
                }
                if (!push_binding(prefix, prefix_length, uri)) b.failed = true;
            }
        } else {
            if (!plain.push({an, ane})) b.failed = true;
            if (plain_count++) plain_attrs.append(", ");
            plain_attrs.append("attribute ");
            put_name(plain_attrs, an, ane);
            plain_attrs.append(" { ");
            translate_attribute_value(p + 1, close, *p, plain_attrs, depth);
            plain_attrs.append(" }");
        }
        attr_count++;
        p = close + 1;
    }
    // Two attributes of one expanded name: the prefixes as the tag and the
    // constructors around it bind them.
    if (!malformed && plain.count > 1) {
        quorvel_grow_array<tag_attribute> named;
        for (size_t i = 0; i < plain.count; i++) {
            const char* n = plain.data[i].name;
            const char* ne = plain.data[i].name_end;
            const char* colon = static_cast<const char*>(std::memchr(n, ':', static_cast<size_t>(ne - n)));
            const char* uri = colon ? prefix_uri(n, static_cast<size_t>(colon - n)) : nullptr;
            // An unbound prefix is refused when the query is checked.
            if (colon && !uri) continue;
            const char* local = colon ? colon + 1 : n;
            if (!named.push({uri, local, static_cast<size_t>(ne - local), n, static_cast<size_t>(ne - n)})) {
                b.failed = true;
                break;
            }
        }
        std::sort(named.data, named.data + named.count, attribute_before);
        for (size_t i = 1; i < named.count; i++)
            if (!attribute_before(named.data[i - 1], named.data[i])) {
                ctor_fail("XQST0040: two attributes of <%.*s> have one name: '%.*s' and '%.*s'", shown(lt + 1, name_end),
                          lt + 1, shown(named.data[i - 1].name, named.data[i - 1].name + named.data[i - 1].name_length),
                          named.data[i - 1].name, shown(named.data[i].name, named.data[i].name + named.data[i].name_length),
                          named.data[i].name);
                break;
            }
        named.release();
    }
    plain.release();
    text_buf body;
    if (!empty) {
        translate_content(content, content_end, body, depth + 1);
        // The end tag: its name (elem_end matched it), blanks, ">".
        const char* q = skip_space(content_end + 2 + (name_end - lt - 1), after - 1);
        if (q != after - 1) ctor_fail("XPST0003: the end tag of <%.*s> holds more than its name", shown(lt + 1, name_end), lt + 1);
    }
    if (body.failed || scope.failed || plain_attrs.failed) b.failed = true;
    bool wrap = scope.length != 0;
    if (wrap) {
        b.append(kXqNamespaceScopeCall);
        b.append("(");
        b.append(scope.data, scope.length);
    }
    b.append("element ");
    put_name(b, lt + 1, name_end);
    b.append(" { ");
    if (plain_attrs.length) b.append(plain_attrs.data, plain_attrs.length);
    if (plain_attrs.length && body.length) b.append(", ");
    if (body.length) b.append(body.data, body.length);
    b.append(" }");
    if (wrap) b.append(")");
    pop_bindings(binding_mark);
    return after;
}

// Position of the "}" closing the "{" at open, stepping over literals and
// complete direct elements; end when there is none.
const char* content_brace_end(const char* open, const char* end, int depth) {
    int braces = 1;
    const char* p = open + 1;
    while (p < end) {
        char c = *p;
        if (c == '\'' || c == '"') {
            const char* e = literal_end(p, end);
            p = e ? e : end;
            continue;
        }
        if (c == '(' && p + 1 < end && p[1] == ':') {
            // A comment's braces count for nothing.
            xq_cursor comment{p, end};
            scan_ws(&comment);
            p = comment.pos;
            continue;
        }
        if (c == '<' && p + 1 < end && name_start(p[1])) {
            const char* cs;
            const char* ce;
            if (const char* after = elem_end(p, end, depth + 1, &cs, &ce)) {
                p = after;
                continue;
            }
        }
        if (closes_braces(p, braces)) return p;
    }
    return end;
}

void translate_content(const char* start, const char* end, text_buf& b, int depth) {
    // Text between two other items is one text node: its literal runs
    // (references decoded) and CDATA sections (as they stand). It is
    // dropped as boundary white space when it is white space only, unless
    // a CDATA section or a character reference gave some of it.
    const char* run = start;
    text_buf pending;
    bool keep = false;
    bool after_enclosed = false;  // the last item was an enclosed expression
    auto item = [&]() {
        if (b.length) b.append(", ");
    };
    // The text of an enclosed expression, its direct constructors
    // translated (as written when they cannot be).
    auto put_enclosed = [&](const char* from, const char* to) {
        char* inner = splice_ctors(from, to, depth + 1);
        if (inner) b.append(inner);
        else b.append_range(from, to);
        std::free(inner);
    };
    auto take_run = [&](const char* upto) {
        check_references(run, upto);
        for (const char* q = run; q < upto; q++)
            if (!xq_is_space(*q) || (*q == '&' && q + 1 < upto && q[1] == '#')) keep = true;
        decode_text(pending, run, static_cast<size_t>(upto - run), 0);
    };
    auto flush = [&](const char* upto) {
        take_run(upto);
        if (keep) {
            item();
            b.append("text { ");
            buf_lit(b, pending.data ? pending.data : "", pending.length);
            b.append(" }");
            after_enclosed = false;
        }
        if (pending.failed) b.failed = true;
        pending.length = 0;
        pending.failed = false;
        keep = false;
    };
    const char* p = start;
    while (p < end) {
        char c = *p;
        if ((c == '{' || c == '}') && p + 1 < end && p[1] == c) {
            p += 2;  // a doubled brace is a literal brace of the text
            continue;
        }
        if (c == '}') {
            ctor_fail("XPST0003: a '}' in element content must be written '}}'");
            p++;
            continue;
        }
        if (c == '{') {
            flush(p);
            const char* close = content_brace_end(p, end, depth);
            if (close >= end) ctor_fail("XPST0003: an enclosed expression in element content is not closed");
            item();
            // Atomic values of neighbouring enclosed expressions are not
            // spaced apart: an empty text node stands between them.
            if (after_enclosed) b.append("text { '' }, ");
            b.append("(");
            put_enclosed(p + 1, close);
            b.append(")");
            after_enclosed = true;
            p = close < end ? close + 1 : end;
            run = p;
            continue;
        }
        if (c == '<' && starts(p, end, "<![CDATA[")) {
            const char* close = find(p + 9, end, "]]>");
            if (close) {
                take_run(p);
                pending.append(p + 9, static_cast<size_t>(close - (p + 9)));
                keep = true;
                p = run = close + 3;
                continue;
            }
        }
        if (c == '<' && p + 1 < end && (p[1] == '!' || p[1] == '?')) {
            if (const char* after = pi_comment_end(p, end)) {
                flush(p);
                item();
                translate_pi_comment(p, after, b);
                after_enclosed = false;
                p = run = after;
                continue;
            }
        }
        if (c == '<' && p + 1 < end && name_start(p[1])) {
            flush(p);
            item();
            p = run = translate_element(p, end, b, depth + 1);
            after_enclosed = false;
            continue;
        }
        if (c == '<') {
            // Not a constructor, a CDATA section, a comment or a processing
            // instruction that ends.
            ctor_fail("XPST0003: a '<' in element content must be written '&lt;'");
        }
        p++;
    }
    flush(end);
}

bool operand_expected(const char* s, const char* p, const char* operand_end = nullptr);

// A computed attribute constructor named "xmlns" or "xmlns:p" at p (the
// word "attribute" there): such a name would declare a namespace, which
// only a direct constructor may. The name is written in the xmlns
// namespace instead, which the constructor refuses when it runs; direct
// constructors, whose namespace declarations become constructors of the
// same spelling, are not read here. The position after the name, or NULL.
const char* xmlns_attribute_name(const char* start, const char* p, const char* end, text_buf& b) {
    constexpr size_t kWord = sizeof "attribute" - 1;
    if (static_cast<size_t>(end - p) <= kWord || std::memcmp(p, "attribute", kWord) ||
        (p > start && xq_is_name_char(p[-1])) || !xq_is_space(p[kWord]))
        return nullptr;
    const char* name = skip_space(p + kWord, end);
    if (end - name < 5 || std::memcmp(name, "xmlns", 5)) return nullptr;
    const char* local = name + 5;
    const char* name_end = local;
    if (name_end < end && *name_end == ':') {
        local = ++name_end;
        while (name_end < end && xq_is_word_char(*name_end)) name_end++;
        if (name_end == local) return nullptr;
    } else {
        local = name;
    }
    if (name_end < end && xq_is_name_char(*name_end)) return nullptr;
    const char* brace = skip_space(name_end, end);
    if (brace >= end || *brace != '{') return nullptr;
    b.append("attribute Q{http://www.w3.org/2000/xmlns/}");
    b.append_range(local, name_end);
    return name_end;
}

char* splice_ctors(const char* start, const char* end, int depth) {
    text_buf b;
    const char* p = start;
    bool adjacent = false;  // only white space since the last constructor
    const char* ctor_end = nullptr;  // where the last constructor ended
    while (p < end) {
        char c = *p;
        if (c == '\'' || c == '"') {
            const char* e = literal_end(p, end);
            if (!e) e = end;
            b.append_range(p, e);
            p = e;
            adjacent = false;
            continue;
        }
        if (c == '<' && p + 1 < end) {
            const char* after = (p[1] == '!' || p[1] == '?') ? pi_comment_end(p, end) : nullptr;
            // After an operand "<" compares: "(/)<a", "$x<b".
            if (after || (name_start(p[1]) && (adjacent || operand_expected(start, p, ctor_end)))) {
                if (adjacent) b.append(", ");
                b.append("(");
                if (after) {
                    translate_pi_comment(p, after, b);
                    p = after;
                } else {
                    p = translate_element(p, end, b, depth + 1);
                }
                b.append(")");
                ctor_end = p;
                adjacent = true;
                continue;
            }
        }
        if (c == 'a') {
            if (const char* after = xmlns_attribute_name(start, p, end, b)) {
                p = after;
                adjacent = false;
                continue;
            }
        }
        if (t_prolog_rebinds && c == '(' && p + 1 < end && p[1] == ':') {
            // A comment: its words are no names.
            const char* after = past_literal_or_comment(p, end);
            b.append_range(p, after);
            p = after;
            continue;
        }
        if (t_prolog_rebinds && name_start(c) && c != ':' &&
            (p == start || (!xq_is_name_char(p[-1]) && p[-1] != '$' && p[-1] != '}'))) {
            const char* name_end = p;
            while (name_end < end && xq_is_name_char(*name_end)) name_end++;
            // "a:b", not the "a::" of an axis or the "a:=" of a binding.
            const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(name_end - p)));
            if (colon && colon + 1 < name_end && colon[1] != ':' && name_start(colon[1])) {
                put_name(b, p, name_end);
                p = name_end;
                adjacent = false;
                continue;
            }
        }
        if (!xq_is_space(c)) adjacent = false;
        b.append(c);
        p++;
    }
    return b.take();
}

// ---- String templates ---------------------------------------------------------------------------

const char* template_end(const char* tick, const char* end, int depth);

// The "}" closing an interpolation opened at open, or NULL.
const char* expr_close(const char* open, const char* end, int depth) {
    if (too_deep(depth)) return nullptr;
    int braces = 1;
    const char* p = open + 1;
    while (p < end) {
        char c = *p;
        if (c == '\'' || c == '"') {
            p = literal_end_doubled(p, end);
        } else if (c == '`') {
            p = template_end(p, end, depth + 1);
            if (!p) return nullptr;
        } else if (closes_braces(p, braces)) {
            return p;
        }
    }
    return nullptr;
}

// Position after the backquote closing the template at tick, or NULL.
const char* template_end(const char* tick, const char* end, int depth) {
    const char* p = tick + 1;
    while (p < end) {
        if (*p == '`') return p + 1;
        if ((*p == '{' || *p == '}') && p + 1 < end && p[1] == *p) {
            p += 2;
        } else if (*p == '{') {
            p = expr_close(p, end, depth);
            if (!p) return nullptr;
            p++;
        } else {
            p++;
        }
    }
    return nullptr;
}

// Literal characters as parts: runs without a double quote between double
// quotes, each double quote between apostrophes.
void emit_quoted(text_buf& b, const char* s, size_t n, int* parts) {
    size_t i = 0;
    while (i < n) {
        if (*parts) b.append(", ");
        ++*parts;
        if (s[i] == '"') {
            b.append("'\"'");
            i++;
            continue;
        }
        size_t j = i;
        while (j < n && s[j] != '"') j++;
        b.append('"');
        put_literal_text(b, s + i, j - i);
        b.append('"');
        i = j;
    }
}

void expand_span(const char* start, const char* end, text_buf& out, int depth) {
    const char* p = start;
    while (p < end) {
        char c = *p;
        if (c == '\'' || c == '"') {
            const char* e = literal_end_doubled(p, end);
            out.append_range(p, e);
            p = e;
            continue;
        }
        if (c != '`') {
            out.append(c);
            p++;
            continue;
        }
        const char* close = too_deep(depth) ? nullptr : template_end(p, end, depth);
        if (!close) {
            out.append_range(p, end);
            return;
        }
        text_buf parts, literal;
        int count = 0;
        const char* q = p + 1;
        const char* stop = close - 1;
        while (q < stop) {
            if ((*q == '{' || *q == '}') && q + 1 < stop && q[1] == *q) {
                literal.append(*q);
                q += 2;
            } else if (*q == '{') {
                const char* e = expr_close(q, stop, depth);
                if (!e) e = stop;
                emit_quoted(parts, literal.data ? literal.data : "", literal.length, &count);
                literal.length = 0;
                if (e > q + 1) {
                    if (count++) parts.append(", ");
                    parts.append(XQ_STANDARD_CALL("string"));
                    expand_span(q + 1, e, parts, depth + 1);
                    parts.append(")");
                }
                q = e < stop ? e + 1 : stop;
            } else {
                literal.append(*q);
                q++;
            }
        }
        emit_quoted(parts, literal.data ? literal.data : "", literal.length, &count);
        if (parts.failed || literal.failed) out.failed = true;
        if (count == 0) {
            out.append("\"\"");
        } else if (count == 1) {
            out.append(parts.data, parts.length);
        } else {
            out.append(XQ_STANDARD_CALL("concat"));
            out.append(parts.data, parts.length);
            out.append(")");
        }
        p = close;
    }
}

// ---- Ordered and unordered blocks --------------------------------------------------------------

bool has_block_trigger(const char* s, size_t n) {
    for (size_t i = 0; i + 1 < n; i++)
        if (s[i] == '(' && s[i + 1] == '#') return true;  // an extension expression
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, 'o', static_cast<size_t>(s + n - p))));
         p++) {
        if (!starts(p, s + n, "ordered")) continue;
        const char* q = p + 7;
        if (q < s + n && *q == '{') return true;
        if (q + 1 < s + n && *q == ' ' && q[1] == '{') return true;
    }
    return false;
}

char* rewrite_blocks(const char* s, size_t n) {
    text_buf b;
    bool* marks = nullptr;
    size_t depth = 0, capacity = 0;
    const char* end = s + n;
    const char* p = s;
    // Extension expressions: no pragma is known, so "(# ... #) { e }" is
    // "(e)". Without an expression, or with anything but a block after the
    // pragmas, the text stays as written and the parser refuses it.
    bool pragma = false;
    while (p < end) {
        char c = *p;
        if (c == '(' && p + 1 < end && p[1] == '#') {
            const char* close = find(p + 2, end, "#)");
            if (close) {
                b.append(' ');
                p = close + 2;
                pragma = true;
                continue;
            }
        }
        if (pragma && c == '(' && p + 1 < end && p[1] == ':') {
            // A comment between the pragmas and the block.
            xq_cursor comment{p, end};
            scan_ws(&comment);
            b.append(' ');
            p = comment.pos;
            continue;
        }
        if (pragma && c != '{' && !xq_is_space(c)) {
            std::free(marks);
            std::free(b.take());
            return nullptr;
        }
        if (pragma && c == '{') {
            const char* q = skip_space(p + 1, end);
            if (q >= end || *q == '}') {
                std::free(marks);
                std::free(b.take());
                return nullptr;
            }
        }
        if (c == '\'' || c == '"') {
            const char* e = literal_end(p, end);
            if (!e) e = end;
            b.append_range(p, e);
            p = e;
            continue;
        }
        if (c == '{') {
            if (depth == capacity) {
                size_t cap = capacity ? capacity * 2 : 16;
                bool* grown = static_cast<bool*>(quorvel_plain_realloc(marks, cap));
                if (!grown) {
                    b.failed = true;
                    break;
                }
                marks = grown;
                capacity = cap;
            }
            size_t k = b.length;
            while (k > 0 && xq_is_space(b.data[k - 1])) k--;
            size_t w = k;
            while (w > 0 && (xq_is_letter(b.data[w - 1]) || (b.data[w - 1] >= '0' && b.data[w - 1] <= '9') ||
                             b.data[w - 1] == '_'))
                w--;
            bool marked = (k - w == 7 && !std::memcmp(b.data + w, "ordered", 7)) ||
                          (k - w == 9 && !std::memcmp(b.data + w, "unordered", 9));
            if (pragma) {
                pragma = false;
                b.append('(');
                marks[depth++] = true;
                p++;
                continue;
            }
            if (marked) {
                b.length = w;
                b.data[w] = '\0';
                b.append('(');
            } else {
                b.append('{');
            }
            marks[depth++] = marked;
            p++;
            continue;
        }
        if (c == '}' && depth > 0) {
            b.append(marks[--depth] ? ')' : '}');
            p++;
            continue;
        }
        b.append(c);
        p++;
    }
    std::free(marks);
    return b.take();
}

bool has_ctor_trigger(const char* s, size_t n) {
    for (size_t i = 0; i + 1 < n; i++) {
        if (s[i] != '<') continue;
        if (name_start(s[i + 1])) return true;
        if ((s[i + 1] == '!' || s[i + 1] == '?') && pi_comment_end(s + i, s + n)) return true;
    }
    return false;
}

// The whole query being read, so that a parser message about one span can
// name its place in the query as written.
thread_local const char* t_query_start = nullptr;
thread_local const char* t_query_end = nullptr;

// Rewrites "line L, column C" of a parser message about text (what the
// span [start, end) became) to the place in the query as written. Text
// copied unchanged maps exactly; a place inside a rewritten constructor
// maps to the start of the span.
void relocate_position(char* message, size_t size, const char* text, const char* start, const char* end) {
    if (!t_query_start || start < t_query_start || end > t_query_end) return;
    char* at = std::strstr(message, "line ");
    int line = 0, column = 0, consumed = 0;
    if (!at || std::sscanf(at, "line %d, column %d%n", &line, &column, &consumed) != 2 || line < 1 || column < 1)
        return;
    const size_t text_length = std::strlen(text), span_length = static_cast<size_t>(end - start);
    size_t offset = 0;
    for (int l = 1; l < line && offset < text_length; offset++)
        if (text[offset] == '\n') l++;
    offset += static_cast<size_t>(column - 1);
    if (offset > text_length) offset = text_length;
    const char* place = start;
    if (text_length == span_length && !std::memcmp(text, start, span_length)) {
        place = start + offset;
    } else {
        size_t same = 0;
        while (same < text_length && same < span_length && text[text_length - 1 - same] == start[span_length - 1 - same])
            same++;
        if (offset >= text_length - same) place = end - (text_length - offset);
    }
    int out_line = 1, out_column = 1;
    for (const char* q = t_query_start; q < place; q++) {
        if (*q == '\n') {
            out_line++;
            out_column = 1;
        } else {
            out_column++;
        }
    }
    char rebuilt[256];
    std::snprintf(rebuilt, sizeof rebuilt, "%.*sline %d, column %d%s", static_cast<int>(at - message), message, out_line,
                  out_column, at + consumed);
    std::snprintf(message, size, "%s", rebuilt);
}

// ---- Nested FLWOR expressions --------------------------------------------------------------------

// Whether an expression may begin at p: after an operator, an opening
// bracket, a comma or a keyword that an operand follows, not after an
// operand (where "for" and "let" begin the next clause of a FLWOR).
// operand_end: where the last direct constructor read ended (NULL: none),
// an operand whose closing ">" tells nothing by itself.
bool operand_expected(const char* s, const char* p, const char* operand_end) {
    while (p > s && xq_is_space(p[-1])) p--;
    if (p == s) return true;
    if (p == operand_end) return false;
    char c = p[-1];
    if (c == '*') {
        // A wildcard step is an operand ("a/*", "child::*", "p:*", a "*"
        // where an operand may stand); after an operand "*" multiplies.
        const char* q = p - 1;
        while (q > s && xq_is_space(q[-1])) q--;
        // "?*" looks up every member or entry: an operand.
        if (q > s && q[-1] == '?') return false;
        if (q == operand_end) return true;
        return q > s && q[-1] != '/' && q[-1] != ':' && q[-1] != '@' && q[-1] != '*' && !operand_expected(s, q);
    }
    if (c == ')' || c == ']' || c == '}' || c == '\'' || c == '"' || c == '.' || c == '?') return false;
    if (!xq_is_word_char(c)) return true;
    const char* w = p;
    while (w > s && xq_is_name_char(w[-1])) w--;
    // A "-" that ends no name ("5 - <b/>", "-<b/>", "2-<b/>") subtracts or negates.
    if (c == '-' && (w == p - 1 || (*w >= '0' && *w <= '9'))) return true;
    if (w > s && (w[-1] == '$' || w[-1] == '/' || w[-1] == '@')) return false;  // a variable or a step
    static const char* const kBefore[] = {"return", "in", "then", "else", "satisfies", "where", "by", "case", "when",
                                          "and", "or", "div", "mod",
                                          "idiv", "eq", "ne", "lt", "le", "gt", "ge", "is", "to", "union",
                                          "intersect", "except"};
    for (const char* k : kBefore)
        if (word_is(w, static_cast<size_t>(p - w), k)) return true;
    return false;
}

// Positions of the words "for" and "let" that begin a FLWOR expression
// ("for $", "let $", "for tumbling", "for sliding"), outside literals and
// comments, in text order.
bool flwor_starts(const char* s, size_t n, size_t** out, size_t* count) {
    *out = nullptr;
    *count = 0;
    size_t capacity = 0;
    const char* end = s + n;
    const char* p = s;
    while (p < end) {
        if (const char* past = past_literal_or_comment(p, end); past != p) {
            p = past;
            continue;
        }
        char c = *p;
        if (!(c == 'f' || c == 'l') || (p > s && (xq_is_name_char(p[-1]) || p[-1] == '$' || p[-1] == '@' ||
                                                  p[-1] == '/'))) {
            p++;
            continue;
        }
        if (!(starts(p, end, "for") || starts(p, end, "let")) || (p + 3 < end && xq_is_name_char(p[3]))) {
            p++;
            continue;
        }
        xq_cursor cur{p + 3, end};
        scan_ws(&cur);
        bool begins = cur.pos > p + 3 && cur.pos < end &&
                      (*cur.pos == '$' || (c == 'f' && (starts(cur.pos, end, "tumbling") || starts(cur.pos, end, "sliding"))));
        if (begins && operand_expected(s, p)) {
            if (*count == capacity) {
                size_t cap = capacity ? capacity * 2 : 8;
                void* grown = quorvel_plain_realloc(*out, cap * sizeof(size_t));
                if (!grown) {
                    std::free(*out);
                    *out = nullptr;
                    return false;
                }
                *out = static_cast<size_t*>(grown);
                capacity = cap;
            }
            (*out)[(*count)++] = static_cast<size_t>(p - s);
        }
        p += 3;
    }
    return true;
}

// Puts every FLWOR expression of text that XPath's for and let cannot
// express into the query as a nested one, and a call of it in its place.
// The last one is taken first, so the ones inside an expression are calls
// already when it is read. NULL when memory runs out; text is then freed.
//
// The text is held in one buffer as two pieces: the text before the FLWOR
// start being read, where it was written and untouched, and the text from
// that start on, already rewritten, at the buffer's end. Going back to the
// next start moves only the text between the two starts, and a call is
// written over the front of what it replaces, so every character is moved
// and scanned a bounded number of times however many FLWORs are replaced
// (a chain of FLWORs nested in each other's bindings is read in time
// proportional to its length). The gap between the pieces has room for
// every call to be longer than the text it stands for.
char* replace_nested(char* text, char* refusal, size_t refusal_size) {
    size_t* starts_at;
    size_t count;
    size_t n = std::strlen(text);
    if (!flwor_starts(text, n, &starts_at, &count)) {
        std::free(text);
        return nullptr;
    }
    if (!count) {
        std::free(starts_at);
        return text;
    }
    constexpr size_t kCallRoom = sizeof kXqNestedPrefix + 32;  // " name<index>() " and more
    size_t slack = count * kCallRoom;
    char* buf = slack / kCallRoom == count && n + slack + 1 > n ? static_cast<char*>(quorvel_plain_malloc(n + slack + 1)) : nullptr;
    if (!buf) {
        std::free(starts_at);
        std::free(text);
        return nullptr;
    }
    std::memcpy(buf, text, n);
    t_rewritten += n;
    std::free(text);
    char* end = buf + n + slack;
    *end = '\0';
    size_t left = n;   // the untouched text: buf[0, left)
    char* front = end;  // the rewritten text: [front, end)
    // The scans below read the text from every FLWOR start on; each one
    // steps over the brackets an earlier one closed. Text written anew has
    // its brackets forgotten.
    xq_bracket_memo memo(buf, static_cast<size_t>(end - buf));
    for (size_t i = count; i-- > 0;) {
        size_t moved = left - starts_at[i];
        front -= moved;
        std::memmove(front, buf + starts_at[i], moved);
        memo.forget(front, moved);
        t_rewritten += moved;
        left = starts_at[i];
        // The character before the start reads as it was written.
        if (front > buf + left) front[-1] = left ? buf[left - 1] : ' ';
        if (!xq_flwor_needs_front_end(front, end)) continue;
        const char* stop = nullptr;
        quorvel_set_last_error("");
        quorvel_xquery* nested = xq_parse_nested_flwor(front, end, &stop);
        if (!nested) {
            // Left as written: the XPath parser says what is wrong, unless
            // the FLWOR was read and refused for a static error of its own
            // (a collation it does not know), which the span then fails with.
            const char* why = quorvel_last_error();
            if (why && !std::strncmp(why, "XQST", 4) && !refusal[0]) std::snprintf(refusal, refusal_size, "%s", why);
            continue;
        }
        long index = xq_nested_add(nested);
        if (index < 0) continue;
        char call[kCallRoom];
        int call_len = std::snprintf(call, sizeof call, " %s%ld() ", kXqNestedPrefix, index);
        char* at = buf + (stop - buf) - call_len;
        std::memcpy(at, call, static_cast<size_t>(call_len));
        char* from = at < front ? at : front;
        memo.forget(from, static_cast<size_t>(stop - from));
        t_rewritten += static_cast<size_t>(stop - from);
        front = at;
    }
    std::free(starts_at);
    std::memmove(buf + left, front, static_cast<size_t>(end - front) + 1);
    t_rewritten += static_cast<size_t>(end - front);
    return buf;
}

// Blanks the annotations of inline functions ("%private %a:b('x')
// function($x) {...}"): none changes what such a function does, so all are
// read and ignored. Literals and comments are stepped over; a "%" that does
// not begin annotations before "function (" stays for the parser to refuse.
void blank_inline_annotations(char* text) {
    char* end = text + std::strlen(text);
    for (char* p = text; p < end;) {
        if (char* past = past_literal_or_comment(p, end); past != p) {
            p = past;
            continue;
        }
        char c = *p;
        if (c != '%') {
            p++;
            continue;
        }
        const char* q = p;
        bool read = true, visibility = false, reserved = false;
        const char* unbound_prefix = nullptr;
        while (read && q < end && *q == '%') {
            q = skip_space(q + 1, end);
            bool braced = false;
            if (end - q > 1 && q[0] == 'Q' && q[1] == '{') {
                const char* close = static_cast<const char*>(std::memchr(q, '}', static_cast<size_t>(end - q)));
                // An annotation in a reserved namespace is none the
                // library defines (XQST0045).
                if (close && xq_reserved_namespace(q + 2, static_cast<size_t>(close - q - 2))) reserved = true;
                q = close ? close + 1 : end;
                braced = true;
            }
            const char* name = q;
            while (q < end && xq_is_name_char(*q)) q++;
            read = q > name;
            const char* colon = read && !braced ? static_cast<const char*>(std::memchr(name, ':', static_cast<size_t>(q - name)))
                                                : nullptr;
            if (colon) {
                const char* uri = xq_prolog_prefix(name, static_cast<size_t>(colon - name));
                if (!uri) unbound_prefix = name;
                else if (xq_reserved_namespace(uri, std::strlen(uri))) reserved = true;
            }
            if ((q - name == 6 && !std::memcmp(name, "public", 6)) || (q - name == 7 && !std::memcmp(name, "private", 7)))
                visibility = true;
            q = skip_space(q, end);
            if (read && q < end && *q == '(') {
                // Literal arguments.
                q++;
                while (q < end && *q != ')') q = *q == '\'' || *q == '"' ? literal_end_doubled(q, end) : q + 1;
                read = q < end;
                q = skip_space(q + (read ? 1 : 0), end);
            }
        }
        if (read && starts(q, end, "function") && (q + 8 >= end || !xq_is_name_char(q[8])) &&
            *skip_space(q + 8, end) == '(') {
            if (visibility) t_inline_visibility = true;
            if (reserved && !t_ctor_error[0])
                std::snprintf(t_ctor_error, sizeof t_ctor_error,
                              "XQST0045: an annotation in a reserved namespace the library does not define");
            if (unbound_prefix && !t_ctor_error[0]) {
                const char* colon = static_cast<const char*>(std::memchr(unbound_prefix, ':', static_cast<size_t>(end - unbound_prefix)));
                std::snprintf(t_ctor_error, sizeof t_ctor_error, "XPST0081: the prefix '%.*s' of an annotation is not bound",
                              shown(unbound_prefix, colon), unbound_prefix);
            }
            std::memset(p, ' ', static_cast<size_t>(q - p));
            p = const_cast<char*>(q);
            continue;
        }
        p++;
    }
}

// The first "&" in a string literal of the rewritten text that begins no
// reference ("&", "&lte;", "&#;"), or NULL. Constructor text is written
// with each of its "&" as "&amp;", so only literals as written are read.
const char* malformed_literal_reference(const char* text) {
    const char* end = text + std::strlen(text);
    for (const char* p = text; p < end;) {
        char c = *p;
        if (c == '(' && p + 1 < end && p[1] == ':') {
            xq_cursor comment{p, end};
            scan_ws(&comment);
            p = comment.pos;
            continue;
        }
        if (c != '\'' && c != '"') {
            p++;
            continue;
        }
        const char* close = literal_end_doubled(p, end);
        for (const char* a = p + 1; a < close; a++) {
            if (*a != '&') continue;
            const char* semi = static_cast<const char*>(std::memchr(a, ';', static_cast<size_t>(close - a)));
            if (!semi) return a;
            size_t n = static_cast<size_t>(semi - a) + 1;
            bool ok = (n == 4 && (starts(a, semi, "&lt") || starts(a, semi, "&gt"))) ||
                      (n == 5 && starts(a, semi, "&amp")) ||
                      (n == 6 && (starts(a, semi, "&quot") || starts(a, semi, "&apos")));
            if (!ok && n > 3 && a[1] == '#') {
                bool hex = a[2] == 'x';
                const char* d = a + (hex ? 3 : 2);
                ok = d < semi;
                for (; ok && d < semi; d++)
                    ok = (*d >= '0' && *d <= '9') || (hex && ((*d >= 'a' && *d <= 'f') || (*d >= 'A' && *d <= 'F')));
            }
            if (!ok) return a;
            a = semi;
        }
        p = close;
    }
    return nullptr;
}

}  // namespace

void xq_normalize_braced_uris(char* text) {
    char* end = text + std::strlen(text);
    for (char* p = text; p < end;) {
        if (char* past = past_literal_or_comment(p, end); past != p) {
            p = past;
            continue;
        }
        char c = *p;
        if (!(c == 'Q' && p + 1 < end && p[1] == '{' && (p == text || !xq_is_name_char(p[-1])))) {
            p++;
            continue;
        }
        char* uri = p + 2;
        char* close = static_cast<char*>(std::memchr(uri, '}', static_cast<size_t>(end - uri)));
        if (!close) return;
        // References decoded, then blanks collapsed: never longer than written.
        char* value = std::memchr(uri, '&', static_cast<size_t>(close - uri)) ? xq_literal_value(uri, close, 0) : nullptr;
        // A character that would end or open something in the rewritten
        // text (a quote, "&", a brace) leaves the references as written.
        if (value && value[std::strcspn(value, "'\"&{}")]) {
            std::free(value);
            value = nullptr;
        }
        const char* from = value ? value : uri;
        const char* from_end = value ? value + std::strlen(value) : close;
        char* w = xq_collapse_blanks(uri, from, from_end);
        std::free(value);
        if (w < close) {
            std::memmove(w, close, static_cast<size_t>(end - close) + 1);
            end -= close - w;
            close = w;
        }
        p = close + 1;
    }
}

uint64_t xq_rewrite_counter() { return t_rewritten; }

const char* xq_elem_ctor_end(const char* lt, const char* end) {
    const char* cs;
    const char* ce;
    return elem_end(lt, end, 0, &cs, &ce);
}

const char* xq_enclosed_end(const char* open, const char* end) { return enclosed_end(open, end, 0); }

char* xq_rewrite_span(const char* start, const char* end) {
    t_too_deep = false;
    t_mismatch = nullptr;
    t_bad_reference = false;
    t_inline_visibility = false;
    t_ctor_error[0] = '\0';
    size_t n = static_cast<size_t>(end - start);
    char* text = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!text) return nullptr;
    if (n) std::memcpy(text, start, n);
    text[n] = '\0';
    if (std::memchr(text, '`', n)) {
        text_buf b;
        expand_span(text, text + n, b, 0);
        std::free(text);
        text = b.take();
        if (!text) return nullptr;
        n = std::strlen(text);
    }
    if (has_block_trigger(text, n)) {
        char* rewritten = rewrite_blocks(text, n);
        // Without memory for the rewrite the text stays as it was.
        if (rewritten) {
            std::free(text);
            text = rewritten;
            n = std::strlen(text);
        }
    }
    t_prolog_rebinds = xq_prolog_rebinds();
    if (has_ctor_trigger(text, n) || std::strstr(text, "xmlns") || t_prolog_rebinds) {
        // An end tag that does not match is told at its place in the span
        // when the text before it is the span's own.
        t_mismatch = nullptr;
        char* spliced = splice_ctors(text, text + n, 0);
        if (t_mismatch) {
            size_t at = static_cast<size_t>(t_mismatch - text);
            t_mismatch = at <= static_cast<size_t>(end - start) && !std::memcmp(text, start, at) ? start + at : nullptr;
        }
        std::free(text);
        text = spliced;
    }
    if (text && std::strchr(text, '%')) blank_inline_annotations(text);
    if (text && std::strstr(text, "Q{")) xq_normalize_braced_uris(text);
    if (text && xq_nested_active()) {
        // Parsing a nested FLWOR rewrites its own spans: this span's
        // nesting verdict stands.
        bool deep = t_too_deep, visibility = t_inline_visibility;
        char ctor_error[sizeof t_ctor_error];
        std::memcpy(ctor_error, t_ctor_error, sizeof ctor_error);
        char refusal[sizeof t_ctor_error] = "";
        text = replace_nested(text, refusal, sizeof refusal);
        t_too_deep = deep;
        t_inline_visibility = visibility;
        std::memcpy(t_ctor_error, ctor_error, sizeof ctor_error);
        if (refusal[0] && !t_ctor_error[0]) std::memcpy(t_ctor_error, refusal, sizeof refusal);
    }
    return text;
}

quorvel_xpath_tree* parse_expr_span(const char* start, const char* end) {
    if (!start || end <= start) return nullptr;
    if (std::memchr(start, '\0', static_cast<size_t>(end - start))) {
        // The parser reads NUL-terminated text: a NUL would cut the query short.
        quorvel_set_last_error("NUL character in query text");
        return nullptr;
    }
    char* text = xq_rewrite_span(start, end);
    if (!text) {
        quorvel_set_last_error("Out of memory");
        return nullptr;
    }
    if (t_too_deep) {
        std::free(text);
        quorvel_set_last_error(kXpathNestedTooDeeply);
        return nullptr;
    }
    if (t_inline_visibility) {
        std::free(text);
        quorvel_set_last_error("XQST0125: an inline function takes no %public or %private annotation");
        return nullptr;
    }
    if (t_ctor_error[0]) {
        std::free(text);
        quorvel_set_last_error(t_ctor_error);
        return nullptr;
    }
    if (t_bad_reference) {
        std::free(text);
        quorvel_set_last_error("XQST0090: a character reference names a character XML does not allow");
        return nullptr;
    }
    if (const char* bad = malformed_literal_reference(text)) {
        size_t shown = std::strcspn(bad, " ;'\"");
        if (bad[shown] == ';') shown++;
        quorvel_set_last_errorf("XPST0003: a string literal holds a malformed reference: %.*s",
                                static_cast<int>(shown > 16 ? 16 : shown), bad);
        std::free(text);
        return nullptr;
    }
    char message[256];
    const char* mismatch = t_mismatch;
    quorvel_xpath_ast_node* root;
    {
        // XQuery's string literals decode references.
        xpath_literal_references_scope references;
        // Types named with the prefix xs name the schema's built-in ones,
        // unless the prolog binds xs to another namespace.
        const char* xs = xq_prolog_prefix("xs", 2);
        xpath_schema_names_scope schema_names(xs && !std::strcmp(xs, "http://www.w3.org/2001/XMLSchema"));
        root = xpath_parse_text(text, std::strlen(text), message, sizeof message);
    }
    if (!root && mismatch && t_query_start && mismatch >= t_query_start && mismatch < t_query_end) {
        // The constructor was left as written: say why.
        const char* name = mismatch + 2;
        const char* name_end = name;
        while (name_end < t_query_end && xq_is_name_char(*name_end)) name_end++;
        int line = 1, column = 1;
        for (const char* q = t_query_start; q < mismatch; q++) {
            if (*q == '\n') {
                line++;
                column = 1;
            } else {
                column++;
            }
        }
        std::snprintf(message, sizeof message,
                      "XQST0118: the end tag </%.*s> does not match its start tag at line %d, column %d",
                      static_cast<int>(name_end - name > 64 ? 64 : name_end - name), name, line, column);
    } else if (!root) {
        relocate_position(message, sizeof message, text, start, end);
    }
    std::free(text);
    if (!root) {
        quorvel_set_last_error(message[0] ? message : "XPath syntax error");
        return nullptr;
    }
    return xpath_tree_new(root);
}

char* xq_collapse_blanks(char* out, const char* from, const char* end) {
    char* w = out;
    bool blank = true;
    for (const char* r = from; r < end; r++) {
        if (xq_is_space(*r)) {
            if (!blank) *w++ = ' ';
            blank = true;
        } else {
            *w++ = *r;
            blank = false;
        }
    }
    if (w > out && w[-1] == ' ') w--;
    return w;
}

char* xq_literal_value(const char* start, const char* end, char quote) {
    text_buf t;
    decode_text(t, start, static_cast<size_t>(end - start), quote);
    return t.take();
}

void xq_set_query_text(const char* start, const char* end) {
    t_query_start = start;
    t_query_end = end;
}

void xq_query_text(const char** start, const char** end) {
    *start = t_query_start;
    *end = t_query_end;
}

bool xq_qualify_standard_calls(bool on) {
    bool before = t_qualified_calls;
    t_qualified_calls = on;
    return before;
}
