// quorvel_xquery_parse and the prolog: reads the version declaration, the
// declarations, and then either one FLWOR expression (clause by clause) or
// one plain expression. Every expression goes through parse_expr_span.
// Failures give NULL and leave nothing allocated.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xpath/static_check.h"
#include "xpath_functions/functions.h"
#include "xquery/xquery.h"

namespace {

// A static error: its message set, false.
bool refuse(const char* message) {
    quorvel_set_last_error(message);
    return false;
}

// A syntax error with no message of its own yet: what was expected at
// the place (line and column when it lies in the query text), false.
bool expected_at(const char* at, const char* what) {
    const char* message = quorvel_last_error();
    if (message && message[0]) return false;
    const char* qs;
    const char* qe;
    xq_query_text(&qs, &qe);
    if (!qs || at < qs || at > qe) {
        quorvel_set_last_errorf("XPST0003: expected %s", what);
        return false;
    }
    int line = 1, column = 1;
    for (const char* p = qs; p < at; p++) {
        if (*p == '\n') {
            line++;
            column = 1;
        } else {
            column++;
        }
    }
    if (at == qe) quorvel_set_last_errorf("XPST0003: expected %s at the end of the query (line %d, column %d)", what, line, column);
    else quorvel_set_last_errorf("XPST0003: expected %s at line %d, column %d", what, line, column);
    return false;
}

// Reads the next word after white space and comments; the cursor moves past
// it when it equals keyword.
bool accept_word(xq_cursor* cur, const char* keyword) {
    scan_ws(cur);
    const char* w;
    size_t n = scan_word(cur, &w);
    if (!n || !word_is(w, n, keyword)) return false;
    cur->pos += n;
    return true;
}

bool peek_word(const xq_cursor* cur, const char* keyword) {
    xq_cursor c = *cur;
    return accept_word(&c, keyword);
}

bool accept_char(xq_cursor* cur, char ch) {
    scan_ws(cur);
    if (cur->pos < cur->end && *cur->pos == ch) {
        cur->pos++;
        return true;
    }
    return false;
}

bool accept_text(xq_cursor* cur, const char* s) {
    scan_ws(cur);
    size_t n = std::strlen(s);
    if (static_cast<size_t>(cur->end - cur->pos) >= n && !std::memcmp(cur->pos, s, n)) {
        cur->pos += n;
        return true;
    }
    return false;
}

// A quoted literal at the cursor (after white space): its inner range.
bool accept_literal(xq_cursor* cur, const char** inner, const char** inner_end) {
    scan_ws(cur);
    if (cur->pos >= cur->end || (*cur->pos != '\'' && *cur->pos != '"')) return false;
    char q = *cur->pos;
    const char* start = cur->pos + 1;
    scan_string(cur);
    // Not closed: scan_string stopped at the end without a closing quote.
    if (cur->pos <= start || cur->pos[-1] != q) return false;
    *inner = start;
    *inner_end = cur->pos - 1;
    return true;
}

// Position of the first ";" at bracket depth 0 outside literals, or end.
const char* value_end(const char* p, const char* end) {
    int depth = 0;
    while (p < end) {
        char c = *p;
        if (c == '\'' || c == '"') {
            xq_cursor cur{p, end};
            scan_string(&cur);
            p = cur.pos;
            continue;
        }
        if (c == '<' && p + 1 < end && (xq_is_letter(p[1]) || p[1] == '_')) {
            // Quote characters and semicolons in a direct constructor's
            // content are text.
            if (const char* after = xq_elem_ctor_end(p, end)) {
                p = after;
                continue;
            }
        }
        if (c == '(' || c == '[' || c == '{') depth++;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0) depth--;
        else if (c == ';' && depth == 0) return p;
        p++;
    }
    return end;
}

// Steps over a "as" type up to (not past) ":=", "external" or the end; false
// at a ";" or an unclosed literal.
bool skip_variable_type(xq_cursor* cur) {
    int depth = 0;
    while (cur->pos < cur->end) {
        char c = *cur->pos;
        if (c == '\'' || c == '"') {
            const char* close = static_cast<const char*>(
                std::memchr(cur->pos + 1, c, static_cast<size_t>(cur->end - cur->pos - 1)));
            if (!close) return false;
            cur->pos = close + 1;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') depth++;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0) depth--;
        if (depth == 0) {
            if (c == ';') return false;
            if (c == ':' && cur->pos + 1 < cur->end && cur->pos[1] == '=') return true;
            const char* w;
            size_t n = scan_word(cur, &w);
            if (n && (w == cur->pos) && (w == cur->end || !xq_is_word_char(w[-1]))) {
                if (word_is(w, n, "external")) return true;
                cur->pos += n;
                continue;
            }
        }
        cur->pos++;
    }
    return true;
}

// A type after "as" in let and group by: a name and one occurrence
// indicator; a function type's result type after its "as" too.
void skip_simple_type(xq_cursor* cur) {
    if (!peek_word(cur, "as")) return;
    accept_word(cur, "as");
    scan_ws(cur);
    if (cur->pos < cur->end && *cur->pos == '(') {
        // A parenthesised type: "(function() as item())?".
        int depth = 0;
        while (cur->pos < cur->end) {
            if (*cur->pos == '(') depth++;
            else if (*cur->pos == ')' && --depth == 0) {
                cur->pos++;
                break;
            }
            cur->pos++;
        }
        scan_ws(cur);
        if (cur->pos < cur->end && (*cur->pos == '?' || *cur->pos == '*' || *cur->pos == '+')) cur->pos++;
        return;
    }
    const char* name = cur->pos;
    if (cur->end - cur->pos > 1 && cur->pos[0] == 'Q' && cur->pos[1] == '{') {
        // Q{uri}local
        const char* close = static_cast<const char*>(std::memchr(cur->pos, '}', static_cast<size_t>(cur->end - cur->pos)));
        if (close) cur->pos = close + 1;
    }
    while (cur->pos < cur->end && (xq_is_name_char(*cur->pos))) cur->pos++;
    bool function = word_is(name, static_cast<size_t>(cur->pos - name), "function");
    // A parenthesised kind test such as element() or item().
    if (cur->pos < cur->end && *cur->pos == '(') {
        int depth = 0;
        while (cur->pos < cur->end) {
            if (*cur->pos == '(') depth++;
            else if (*cur->pos == ')' && --depth == 0) {
                cur->pos++;
                break;
            }
            cur->pos++;
        }
        if (function && peek_word(cur, "as")) {
            skip_simple_type(cur);
            return;
        }
    }
    scan_ws(cur);
    if (cur->pos < cur->end && (*cur->pos == '?' || *cur->pos == '*' || *cur->pos == '+')) cur->pos++;
}

bool parse_variable_decl(xq_cursor* cur, quorvel_xquery_decl* d) {
    d->kind = XQ_DECL_VARIABLE;
    d->name = parse_dollar_name(cur);
    if (!d->name) return false;
    if (peek_word(cur, "as")) {
        accept_word(cur, "as");
        scan_ws(cur);
        const char* type = cur->pos;
        if (!skip_variable_type(cur)) return false;
        // The type's text, blanks at its end dropped: values are checked
        // against it (an external one when it is given).
        const char* type_end = cur->pos;
        while (type_end > type && xq_is_space(type_end[-1])) type_end--;
        if (type_end > type && !(d->types = xq_copy_range(type, type_end))) return false;
    }
    auto value = [&](const char* from, const char* to) -> quorvel_xpath_tree* {
        // The value is one expression: a comma at its top level ends it
        // before the ";" that must follow.
        xq_cursor single{from, to};
        scan_expr_segment(&single, true, true);
        scan_ws(&single);
        if (single.pos < to && *single.pos == ',') {
            refuse("XPST0003: a variable's value is one expression: ';' expected after it");
            return nullptr;
        }
        if (!d->types) return parse_expr_span(from, to);
        char* text = xq_typed_text(from, static_cast<size_t>(to - from), d->types, std::strlen(d->types), d->name, 'v');
        quorvel_xpath_tree* tree = text ? parse_expr_span(text, text + std::strlen(text)) : nullptr;
        std::free(text);
        return tree;
    };
    if (accept_word(cur, "external")) {
        d->external = 1;
        if (accept_text(cur, ":=")) {
            const char* e = value_end(cur->pos, cur->end);
            d->expr = value(cur->pos, e);
            if (!d->expr) return false;
            cur->pos = e < cur->end ? e + 1 : e;
        } else {
            accept_char(cur, ';');
        }
        return true;
    }
    if (!accept_text(cur, ":=")) return false;
    const char* e = value_end(cur->pos, cur->end);
    d->expr = value(cur->pos, e);
    if (!d->expr) return false;
    cur->pos = e < cur->end ? e + 1 : e;
    return true;
}

}  // namespace

// A declared type as the expression engine checks it, appended to out:
// as written (the engine reads parenthesised item types and typed function
// tests itself).
static void checkable_type(const char* type, size_t length, quorvel_xpath_text& out) { out.append(type, length); }

char* xq_typed_text(const char* expr, size_t length, const char* type_written, size_t type_written_length,
                    const char* var, char mode) {
    quorvel_xpath_text checked;
    checkable_type(type_written, type_written_length, checked);
    const char* type = checked.text();
    const size_t type_length = checked.length;
    // The type is written into a string literal of the message too, its
    // apostrophes doubled.
    quorvel_xpath_text error;
    error.append("fn:error(fn:QName('http://www.w3.org/2005/xqt-errors', 'err:XPTY0004'), "
                 "'XPTY0004: the value of $");
    error.append(var ? var : "");
    error.append(" does not match its declared type ");
    for (size_t i = 0; i < type_length; i++) {
        if (type[i] == '\'') error.append('\'');
        if (type[i] == '&') error.append("&amp;");
        else error.append(type[i]);
    }
    error.append("')");
    quorvel_xpath_text text;
    if (mode == 'e') {
        // A for clause allowing empty binds () once to an empty sequence:
        // () must be of the type then.
        text.append("let $quorvel-all := (");
        text.append(expr, length);
        text.append("\n) return if (fn:empty($quorvel-all) and fn:not(() instance of ");
        text.append(type, type_length);
        text.append(")) then ");
        text.append(error.text(), error.length);
        text.append(" else for $quorvel-as in $quorvel-all return ");
    } else {
        text.append(mode == 'i' ? "for $quorvel-as in (" : mode == 'k' ? "let $quorvel-as := ((" : "let $quorvel-as := (");
        text.append(expr, length);
        // A key is atomized: nodes stand for their untyped values.
        text.append(mode == 'k' ? "\n) ! (if (. instance of node()) then xs:untypedAtomic(fn:string(.)) else .)) return "
                                : "\n) return ");
    }
    text.append("if ($quorvel-as instance of ");
    text.append(type, type_length);
    text.append(") then $quorvel-as else ");
    text.append(error.text(), error.length);
    char* out = checked.failed || error.failed ? nullptr : text.take();
    if (!out) quorvel_set_last_error("Out of memory");
    return out;
}

namespace {

// Whether the result type declared in [from, to) ("as xs:integer*"; none
// at all) lets a function give the empty sequence.
bool empty_allowed(xq_cursor between) {
    if (!accept_word(&between, "as")) return true;
    const char* last = between.end;
    while (last > between.pos && xq_is_space(last[-1])) last--;
    // A type followed by a comment is taken to allow it.
    if (last - between.pos < 2 || (last[-1] == ')' && last[-2] == ':')) return true;
    char c = last[-1];
    if (c == '?' || c == '*') return true;
    static const char kEmpty[] = "empty-sequence()";
    size_t n = sizeof kEmpty - 1;
    return static_cast<size_t>(last - between.pos) >= n && !std::memcmp(last - n, kEmpty, n);
}

// Appends separator and the type after "as" in [from, to) (blanks dropped;
// nothing when there is none) to *types. False when memory runs out.
bool append_type(char** types, const char* separator, const char* from, const char* to) {
    xq_cursor c{from, to};
    bool typed = accept_word(&c, "as");
    size_t old = *types ? std::strlen(*types) : 0;
    size_t n = std::strlen(separator) + (typed ? static_cast<size_t>(to - c.pos) : 0);
    char* grown = static_cast<char*>(quorvel_plain_realloc(*types, old + n + 1));
    if (!grown) return false;
    *types = grown;
    char* w = grown + old;
    for (const char* r = separator; *r; r++) *w++ = *r;
    // Blanks go, but one stays between two names and after the "as" of a
    // typed function test ("function() as xs:int", "function() as (xs:int)").
    char* start = w;
    for (const char* r = c.pos; typed && r < to; r++) {
        if (!xq_is_space(*r)) {
            *w++ = *r;
            continue;
        }
        while (r + 1 < to && xq_is_space(r[1])) r++;
        if (w == start || r + 1 >= to) continue;
        const bool name_before = xq_is_name_char(w[-1]), name_after = xq_is_name_char(r[1]);
        const bool after_as = w - start >= 3 && w[-1] == 's' && w[-2] == 'a' && w[-3] == ')';
        if ((name_before && name_after) || (after_as && r[1] == '(')) *w++ = ' ';
    }
    *w = '\0';
    return true;
}

bool make_type_checks(quorvel_xquery_decl* d);

bool parse_function_decl(xq_cursor* cur, quorvel_xquery_decl* d) {
    d->kind = XQ_DECL_FUNCTION;
    scan_ws(cur);
    const char* name = cur->pos;
    bool braced = cur->end - cur->pos > 1 && cur->pos[0] == 'Q' && cur->pos[1] == '{';
    if (braced) {
        // Q{uri}local: the URI may hold blanks, which collapse as a call
        // of the name has them collapsed.
        const char* close = static_cast<const char*>(std::memchr(cur->pos, '}', static_cast<size_t>(cur->end - cur->pos)));
        if (!close) return false;
        cur->pos = close + 1;
    }
    while (cur->pos < cur->end && xq_is_name_char(*cur->pos)) cur->pos++;
    if (cur->pos == name) return false;
    d->name = xq_copy_range(name, cur->pos);
    if (d->name && braced) xq_normalize_braced_uris(d->name);
    if (!d->name || !accept_char(cur, '(')) return false;
    // Parameter names joined by 0x01; no fixed limit on their length.
    size_t params_len = 0, params_cap = 16;
    d->params = static_cast<char*>(quorvel_plain_malloc(params_cap));
    if (!d->params) return false;
    d->params[0] = '\0';
    for (;;) {
        if (accept_char(cur, ')')) break;
        char* p = parse_dollar_name(cur);
        if (!p) return false;
        size_t n = std::strlen(p);
        for (const char* at = d->params; *at;) {
            size_t len = std::strcspn(at, "\x01");
            if (len == n && !std::memcmp(at, p, n)) {
                std::free(p);
                return refuse("XQST0039: two parameters of a function have one name");
            }
            at += len;
            if (*at) at++;
        }
        size_t need = params_len + (d->param_count ? 1 : 0) + n + 1;
        if (need > params_cap) {
            while (params_cap < need) params_cap *= 2;
            char* grown = static_cast<char*>(quorvel_plain_realloc(d->params, params_cap));
            if (!grown) {
                std::free(p);
                return false;
            }
            d->params = grown;
        }
        if (d->param_count) d->params[params_len++] = '\x01';
        std::memcpy(d->params + params_len, p, n + 1);
        params_len += n;
        std::free(p);
        d->param_count++;
        // Step over a parameter type to the next "," or ")", keeping its
        // text for the conversion of arguments.
        const char* type_start = cur->pos;
        int depth = 0;
        while (cur->pos < cur->end) {
            char c = *cur->pos;
            if (c == '\'' || c == '"') {
                scan_string(cur);
                continue;
            }
            if (depth == 0 && (c == ',' || c == ')')) break;
            if (c == '(' || c == '[' || c == '{') depth++;
            else if (c == ')' || c == ']' || c == '}') depth--;
            cur->pos++;
        }
        if (cur->pos >= cur->end) return false;
        // After the name comes a type ("as ...") or nothing.
        xq_cursor after_name{type_start, cur->pos};
        scan_ws(&after_name);
        if (after_name.pos < after_name.end && !peek_word(&after_name, "as"))
            return refuse("XPST0003: a function parameter's name is followed by 'as' and its type, or by nothing");
        if (!append_type(&d->types, d->param_count > 1 ? "\x01" : "", type_start, cur->pos)) return false;
        if (*cur->pos == ',') cur->pos++;
    }
    // A return type is stepped over up to the body's "{" (a name written
    // Q{uri}local holds braces of its own).
    const char* open = cur->pos;
    for (;;) {
        open = static_cast<const char*>(std::memchr(open, '{', static_cast<size_t>(cur->end - open)));
        if (!open) return false;
        if (open == cur->pos || open[-1] != 'Q' || (open - 1 > cur->pos && xq_is_name_char(open[-2]))) break;
        open = static_cast<const char*>(std::memchr(open, '}', static_cast<size_t>(cur->end - open)));
        if (!open) return false;
    }
    // "external" instead of a body is not supported.
    xq_cursor between{cur->pos, open};
    if (peek_word(&between, "external")) return false;
    if (!append_type(&d->types, "\x02", cur->pos, open)) return false;
    int depth = 1;
    const char* p = open + 1;
    while (p < cur->end) {
        if (*p == '\'' || *p == '"') {
            xq_cursor lit{p, cur->end};
            scan_string(&lit);
            p = lit.pos;
            continue;
        }
        if (*p == '<' && p + 1 < cur->end && (xq_is_letter(p[1]) || p[1] == '_')) {
            if (const char* after = xq_elem_ctor_end(p, cur->end)) {
                p = after;
                continue;
            }
        }
        if (*p == '{') depth++;
        else if (*p == '}' && --depth == 0) break;
        p++;
    }
    xq_cursor inside{open + 1, p};
    scan_ws(&inside);
    const char* body = inside.pos;
    if (body == p && !empty_allowed(between)) {
        // Statically certain: the empty sequence is not of the declared type.
        return refuse("XPTY0004: a function body that is empty does not give its declared result type");
    }
    // An empty body (or one of comments alone) is the empty sequence.
    static const char kEmpty[] = "()";
    d->expr = body == p ? parse_expr_span(kEmpty, kEmpty + 2) : parse_expr_span(open + 1, p);
    if (!d->expr) return false;
    if (!make_type_checks(d)) return false;
    cur->pos = p < cur->end ? p + 1 : p;
    accept_char(cur, ';');
    return true;
}

// The checks of a function's declared parameter and result types (see
// type_checks). False when one does not parse or memory runs out.
bool make_type_checks(quorvel_xquery_decl* d) {
    const char* t = d->types ? d->types : "";
    if (!*t || !std::strcmp(t, "\x02")) return true;
    size_t n = static_cast<size_t>(d->param_count) + 1;
    d->type_checks = static_cast<quorvel_xpath_tree**>(quorvel_plain_calloc(n, sizeof(quorvel_xpath_tree*)));
    if (!d->type_checks) return false;
    const char* result = std::strchr(t, '\x02');
    for (size_t i = 0; i < n; i++) {
        const char* end;
        if (i + 1 == n) {
            if (!result) break;
            t = result + 1;
            end = t + std::strlen(t);
        } else {
            end = static_cast<const char*>(std::memchr(t, '\x01', static_cast<size_t>((result ? result : t + std::strlen(t)) - t)));
            if (!end) end = result ? result : t + std::strlen(t);
        }
        if (end > t) {
            // The empty sequence takes no occurrence indicator.
            static constexpr char kEmpty[] = "empty-sequence()";
            if (static_cast<size_t>(end - t) == sizeof kEmpty && !std::memcmp(t, kEmpty, sizeof kEmpty - 1)) {
                refuse("XPST0003: empty-sequence() takes no occurrence indicator");
                return false;
            }
            quorvel_xpath_text text;
            text.append("$quorvel-as instance of ");
            checkable_type(t, static_cast<size_t>(end - t), text);
            if (text.failed) return false;
            d->type_checks[i] = parse_expr_span(text.text(), text.text() + text.length);
            if (!d->type_checks[i]) {
                // A type name that names no type keeps its own error.
                const char* why = quorvel_last_error();
                if (why && (!std::strncmp(why, "XPST0051", 8) || !std::strncmp(why, "XPST0008", 8))) return false;
                quorvel_set_last_errorf("XPST0003: the declared type %.*s of function %s is not read",
                                        static_cast<int>(end - t > 100 ? 100 : end - t), t, d->name);
                return false;
            }
        }
        if (i + 1 < n) t = *end == '\x01' ? end + 1 : end;
    }
    return true;
}

// The value of a URI literal between a and b: references decoded, the
// doubled quote undoubled and blanks collapsed (malloc'd; NULL when memory
// runs out).
char* uri_literal(const char* a, const char* b) {
    char* uri = xq_literal_value(a, b, a[-1]);
    if (!uri) return nullptr;
    *xq_collapse_blanks(uri, uri, uri + std::strlen(uri)) = '\0';
    return uri;
}

// "declare default order empty least" of the query being parsed on this
// thread, and how many such declarations it has.
thread_local int32_t t_default_empty_least = 0;
thread_local int t_default_order_decls = 0;

bool parse_default_decl(xq_cursor* cur, quorvel_xquery_decl* d) {
    scan_ws(cur);
    const char* w;
    size_t n = scan_word(cur, &w);
    bool element = n && word_is(w, n, "element");
    if (!element && !(n && (word_is(w, n, "function") || word_is(w, n, "collation") || word_is(w, n, "order"))))
        return false;
    cur->pos += n;
    d->kind = element ? XQ_DECL_DEFAULT_ELEMENT_NS : XQ_DECL_IGNORED;
    const char* a;
    const char* b;
    if (word_is(w, n, "collation")) {
        if (!accept_literal(cur, &a, &b)) return false;
        d->kind = XQ_DECL_DEFAULT_COLLATION;
        if (!(d->uri = uri_literal(a, b))) return false;
        accept_char(cur, ';');
        return true;
    }
    if (accept_word(cur, "namespace")) {
        if (!accept_literal(cur, &a, &b)) return false;
        if (!element) d->kind = XQ_DECL_DEFAULT_FUNCTION_NS;
        if (!(d->uri = uri_literal(a, b))) return false;
    } else if (accept_word(cur, "empty")) {
        // The empty order of every order by key that names none.
        if (accept_word(cur, "least")) t_default_empty_least = 1;
        else if (!accept_word(cur, "greatest")) return false;
        if (++t_default_order_decls > 1) return refuse("XQST0069: more than one empty order declaration");
    } else if (!accept_literal(cur, &a, &b)) {
        return false;
    }
    accept_char(cur, ';');
    return true;
}

// The namespaces no query may define annotations in.
constexpr const char* kReservedNamespaces[] = {
    "http://www.w3.org/XML/1998/namespace",
    "http://www.w3.org/2001/XMLSchema",
    "http://www.w3.org/2001/XMLSchema-instance",
    "http://www.w3.org/2005/xpath-functions",
    "http://www.w3.org/2005/xpath-functions/math",
    "http://www.w3.org/2005/xpath-functions/map",
    "http://www.w3.org/2005/xpath-functions/array",
    "http://www.w3.org/2012/xquery",
};

// The prefixes bound to those namespaces in every query.
constexpr const char* kReservedPrefixes[][2] = {
    {"xml", "http://www.w3.org/XML/1998/namespace"},
    {"xs", "http://www.w3.org/2001/XMLSchema"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
    {"fn", "http://www.w3.org/2005/xpath-functions"},
    {"math", "http://www.w3.org/2005/xpath-functions/math"},
    {"map", "http://www.w3.org/2005/xpath-functions/map"},
    {"array", "http://www.w3.org/2005/xpath-functions/array"},
};

// The latest namespace declaration of the prefix among the declarations
// read so far (NULL: none).
const quorvel_xquery_decl* prolog_namespace_decl(const quorvel_xquery_decl* earlier, size_t earlier_count,
                                                 const char* prefix, size_t length);

bool annotation_error(const char* message) {
    quorvel_set_last_error(message);
    return false;
}

// The annotations of a function or variable declaration ("%public",
// "%private", "%ns:name(literals)"): %public and %private are read (the
// query is one module, so they change nothing), annotations in a namespace
// of the language or its standards are refused, all others are ignored.
bool parse_annotations(xq_cursor* cur, const quorvel_xquery_decl* earlier, size_t earlier_count) {
    bool visibility = false;
    for (;;) {
        scan_ws(cur);
        if (cur->pos >= cur->end || *cur->pos != '%') return true;
        cur->pos++;
        scan_ws(cur);
        const char* uri = nullptr;
        size_t uri_len = 0;
        const char* name = cur->pos;
        if (cur->end - cur->pos > 2 && cur->pos[0] == 'Q' && cur->pos[1] == '{') {
            const char* close = static_cast<const char*>(std::memchr(cur->pos, '}', static_cast<size_t>(cur->end - cur->pos)));
            if (!close) return false;
            uri = cur->pos + 2;
            uri_len = static_cast<size_t>(close - uri);
            cur->pos = close + 1;
            name = cur->pos;
        }
        while (cur->pos < cur->end && xq_is_name_char(*cur->pos)) cur->pos++;
        if (cur->pos == name) return false;
        const char* colon = static_cast<const char*>(std::memchr(name, ':', static_cast<size_t>(cur->pos - name)));
        const char* local = colon ? colon + 1 : name;
        size_t local_len = static_cast<size_t>(cur->pos - local);
        bool reserved = false;
        if (uri) {
            for (const char* ns : kReservedNamespaces)
                if (std::strlen(ns) == uri_len && !std::memcmp(ns, uri, uri_len)) reserved = true;
        } else if (colon) {
            size_t plen = static_cast<size_t>(colon - name);
            // A prefix the prolog declares names its own namespace.
            const char* bound = nullptr;
            if (const quorvel_xquery_decl* d = prolog_namespace_decl(earlier, earlier_count, name, plen)) bound = d->uri;
            if (bound) {
                for (const char* ns : kReservedNamespaces)
                    if (!std::strcmp(ns, bound)) reserved = true;
            } else {
                for (const auto& r : kReservedPrefixes)
                    if (std::strlen(r[0]) == plen && !std::memcmp(r[0], name, plen)) reserved = true;
            }
            if (!xq_prolog_prefix(name, plen))
                return annotation_error("XPST0081: the prefix of an annotation is not bound");
        } else {
            reserved = true;  // an unprefixed name is in the language's own namespace
        }
        if (reserved) {
            bool known = (!colon || uri) && (word_is(local, local_len, "public") || word_is(local, local_len, "private"));
            if (uri && std::strncmp(uri, "http://www.w3.org/2012/xquery", uri_len) != 0) known = false;
            if (!known) return annotation_error("XQST0045: annotation in a reserved namespace the library does not define");
            if (visibility)
                return annotation_error("XQST0106: more than one %public or %private annotation on one declaration");
            visibility = true;
        }
        // Literal arguments: strings and numbers between parentheses.
        scan_ws(cur);
        if (cur->pos < cur->end && *cur->pos == '(') {
            cur->pos++;
            for (;;) {
                scan_ws(cur);
                if (cur->pos >= cur->end) return false;
                if (*cur->pos == '\'' || *cur->pos == '"') {
                    const char* a;
                    const char* b;
                    if (!accept_literal(cur, &a, &b)) return false;
                } else {
                    const char* num = cur->pos;
                    while (cur->pos < cur->end && *cur->pos && std::strchr("0123456789.eE+-", *cur->pos)) cur->pos++;
                    if (cur->pos == num) return false;
                }
                scan_ws(cur);
                if (accept_char(cur, ')')) break;
                if (!accept_char(cur, ',')) return false;
            }
        }
    }
}

bool parse_decl_after_annotations(xq_cursor* cur, quorvel_xquery_decl* d, const quorvel_xquery_decl* earlier,
                                  size_t earlier_count) {
    std::memset(d, 0, sizeof *d);
    scan_ws(cur);
    bool annotated = cur->pos < cur->end && *cur->pos == '%';
    if (annotated && !parse_annotations(cur, earlier, earlier_count)) return false;
    scan_ws(cur);
    const char* w;
    size_t n = scan_word(cur, &w);
    if (!n) return false;
    cur->pos += n;
    if (word_is(w, n, "variable")) return parse_variable_decl(cur, d);
    if (word_is(w, n, "function")) return parse_function_decl(cur, d);
    if (annotated) return false;  // only functions and variables take annotations
    if (word_is(w, n, "default")) return parse_default_decl(cur, d);
    if (word_is(w, n, "namespace")) {
        scan_ws(cur);
        const char* prefix = cur->pos;
        while (cur->pos < cur->end && xq_is_word_char(*cur->pos)) cur->pos++;
        if (cur->pos == prefix) return false;
        const char* prefix_end = cur->pos;
        const char* a;
        const char* b;
        if (!accept_char(cur, '=') || !accept_literal(cur, &a, &b)) return false;
        d->kind = XQ_DECL_NAMESPACE;
        d->name = xq_copy_range(prefix, prefix_end);
        d->uri = uri_literal(a, b);
        if (!d->name || !d->uri) return false;
        accept_char(cur, ';');
        return true;
    }
    if (word_is(w, n, "base-uri")) {
        const char* a;
        const char* b;
        if (!accept_literal(cur, &a, &b)) return false;
        d->kind = XQ_DECL_BASE_URI;
        if (!(d->uri = uri_literal(a, b))) return false;
        accept_char(cur, ';');
        return true;
    }
    return false;
}

}  // namespace

bool parse_decl(xq_cursor* cur, quorvel_xquery_decl* d) { return parse_decl_after_annotations(cur, d, nullptr, 0); }

void xq_decl_free(quorvel_xquery_decl* d) {
    std::free(d->name);
    std::free(d->uri);
    std::free(d->params);
    std::free(d->types);
    xpath_tree_release(d->expr);
    for (int64_t i = 0; d->type_checks && i <= d->param_count; i++) xpath_tree_release(d->type_checks[i]);
    std::free(d->type_checks);
    std::memset(d, 0, sizeof *d);
}

void xq_clause_partial_free(quorvel_xquery_clause* c) {
    std::free(c->var);
    std::free(c->pos_var);
    xpath_tree_release(c->expr);
    std::free(c->window_var);
    std::free(c->start_var);
    std::free(c->start_pos_var);
    std::free(c->end_var);
    std::free(c->end_pos_var);
    xpath_tree_release(c->start_when);
    xpath_tree_release(c->end_when);
    xpath_tree_release(c->window_expr);
    std::memset(c, 0, sizeof *c);
}

namespace {
void clear_flwor(quorvel_xquery* q);
}  // namespace

void xq_free(quorvel_xquery* q) {
    if (!q) return;
    for (size_t i = 0; i < q->decl_count; i++) xq_decl_free(&q->decls[i]);
    std::free(q->decls);
    clear_flwor(q);
    for (size_t i = 0; i < q->nested_count; i++) xq_free(q->nested[i]);
    std::free(q->nested);
    std::free(q);
}

namespace {

// The arrays grown here only ever grow here, from empty: their room is the
// least power of two that holds their count, so a query of thousands of
// clauses costs amortised constant time an append whatever realloc does
// (an allocator that moves every block would make one-more-each quadratic).
template <typename T>
bool append(T** array, size_t* count, const T& item) {
    size_t n = *count;
    if ((n & (n - 1)) == 0) {  // 0, 1, 2, 4, ...: the room is full
        T* grown = static_cast<T*>(quorvel_plain_realloc(*array, (n ? 2 * n : 1) * sizeof(T)));
        if (!grown) return false;
        *array = grown;
    }
    (*array)[n] = item;
    *count = n + 1;
    return true;
}

// The expression from the cursor to the end scan_expr_segment finds.
quorvel_xpath_tree* segment(xq_cursor* cur, bool stop_at_comma, bool nested_flwor, bool stop_at_empty = false) {
    scan_ws(cur);
    const char* start = cur->pos;
    scan_expr_segment(cur, stop_at_comma, nested_flwor, stop_at_empty);
    quorvel_xpath_tree* tree = parse_expr_span(start, cur->pos);
    if (!tree) expected_at(start, "an expression");
    return tree;
}

// The type after "as" at the cursor, stepped over: its text in
// [*type, *type_end) (both NULL when there is no "as").
void read_simple_type(xq_cursor* cur, const char** type, const char** type_end) {
    *type = *type_end = nullptr;
    if (!peek_word(cur, "as")) return;
    xq_cursor after_as = *cur;
    accept_word(&after_as, "as");
    scan_ws(&after_as);
    skip_simple_type(cur);
    *type = after_as.pos;
    *type_end = cur->pos;
    while (*type_end > *type && xq_is_space((*type_end)[-1])) (*type_end)--;
}

// The expression from the cursor to the end scan_expr_segment finds, its
// value checked against a declared type (none: type NULL) as a variable's
// is: mode 'v' the whole value, 'i' each item (a for clause), 'k' the
// atomized value (a grouping key).
quorvel_xpath_tree* typed_segment(xq_cursor* cur, bool stop_at_comma, bool nested_flwor, const char* var,
                                  const char* type, const char* type_end, char mode) {
    if (!type) return segment(cur, stop_at_comma, nested_flwor);
    scan_ws(cur);
    const char* start = cur->pos;
    scan_expr_segment(cur, stop_at_comma, nested_flwor);
    if (cur->pos == start) {
        expected_at(start, "an expression");
        return nullptr;
    }
    char* text = xq_typed_text(start, static_cast<size_t>(cur->pos - start), type,
                               static_cast<size_t>(type_end - type), var, mode);
    if (!text) return nullptr;
    quorvel_xpath_tree* tree = parse_expr_span(text, text + std::strlen(text));
    std::free(text);
    if (!tree) expected_at(start, "an expression");
    return tree;
}

bool parse_window(xq_cursor* cur, quorvel_xquery_clause* c) {
    c->kind = XQ_CLAUSE_WINDOW;
    if (!accept_word(cur, "window")) return false;
    if (!(c->window_var = parse_dollar_name(cur))) return false;
    if (peek_word(cur, "as")) return refuse("XQuery: a type declaration in a window clause is not read (refused)");
    if (!accept_word(cur, "in")) return false;
    if (!(c->window_expr = segment(cur, false, false))) return false;
    if (!accept_word(cur, "start")) return false;
    for (int part = 0; part < 2; part++) {
        if (part == 1 && !accept_word(cur, "end")) break;
        char** var = part ? &c->end_var : &c->start_var;
        char** pos = part ? &c->end_pos_var : &c->start_pos_var;
        quorvel_xpath_tree** when = part ? &c->end_when : &c->start_when;
        scan_ws(cur);
        if (cur->pos < cur->end && *cur->pos == '$') {
            if (!(*var = parse_dollar_name(cur))) return false;
            if (accept_word(cur, "at") && !(*pos = parse_dollar_name(cur))) return false;
        }
        if (accept_word(cur, "when") && !(*when = segment(cur, false, false))) return false;
    }
    const char* names[] = {c->window_var, c->start_var, c->start_pos_var, c->end_var, c->end_pos_var};
    for (size_t i = 0; i < 5; i++)
        for (size_t k = i + 1; k < 5; k++)
            if (names[i] && names[k] && !std::strcmp(names[i], names[k]))
                return refuse("XQST0103: two variables of a window clause have one name");
    return true;
}

bool parse_binding(xq_cursor* cur, quorvel_xquery_clause* c, bool is_for) {
    c->kind = is_for ? XQ_CLAUSE_FOR : XQ_CLAUSE_LET;
    if (!(c->var = parse_dollar_name(cur))) return false;
    const char* type;
    const char* type_end;
    read_simple_type(cur, &type, &type_end);
    if (is_for) {
        if (accept_word(cur, "allowing")) {
            if (!accept_word(cur, "empty")) return false;
            c->allowing_empty = 1;
        }
        if (accept_word(cur, "at") && !(c->pos_var = parse_dollar_name(cur))) return false;
        if (c->pos_var && !std::strcmp(c->pos_var, c->var))
            return refuse("XQST0089: a for variable and its position variable have one name");
        if (!accept_word(cur, "in")) return expected_at(cur->pos, "'in' after the variable of a for clause");
    } else {
        if (!accept_text(cur, ":=")) return expected_at(cur->pos, "':=' after the variable of a let clause");
    }
    const char mode = !is_for ? 'v' : c->allowing_empty ? 'e' : 'i';
    return (c->expr = typed_segment(cur, true, true, c->var, type, type_end, mode)) != nullptr;
}

// The base URI the prolog of the query being read declares; NULL for none.
const char* prolog_base_uri();

// The collation literal of an order by or group by key: keys are compared
// by code points only, so any other collation is refused (XQST0076) rather
// than ignored. False (message set) when it is refused or missing.
bool codepoint_collation(xq_cursor* cur) {
    const char* a;
    const char* b;
    if (!accept_literal(cur, &a, &b)) return false;
    char* uri = uri_literal(a, b);
    if (!uri) return refuse("Out of memory");
    static const char kCodepoint[] = "http://www.w3.org/2005/xpath-functions/collation/codepoint";
    bool codepoint = !std::strcmp(uri, kCodepoint);
    if (!codepoint) {
        // A relative URI names the collation it resolves to against the
        // declared base URI (without one, against the working directory,
        // where no collation is).
        const char* base = prolog_base_uri();
        char* resolved = base ? fn_uri_resolve_against(base, uri) : nullptr;
        codepoint = resolved && !std::strcmp(resolved, kCodepoint);
        std::free(resolved);
    }
    std::free(uri);
    return codepoint ||
           refuse("XQST0076: order by and group by compare by code points: no other collation is supported");
}

// The evaluator binds the clauses by recursion, a level each, so a FLWOR
// has no more of them than an expression may nest deep.
bool clause_room(const quorvel_xquery* q) {
    if (q->clause_count < static_cast<size_t>(kXpathMaxNesting)) return true;
    quorvel_set_last_error(kXpathNestedTooDeeply);
    return false;
}

// Stages of the FLWOR expression being read (see parse_flwor).
constexpr int kMaxFlworStages = 64;
thread_local int t_flwor_stages = 0;

// stop NULL: the return expression runs to the end of the text; else it
// ends where an enclosing expression goes on, and *stop is set there.
bool parse_flwor(xq_cursor* cur, quorvel_xquery* q, const char** stop = nullptr, const char** return_at = nullptr) {
    for (;;) {
        scan_ws(cur);
        const char* w;
        size_t n = scan_word(cur, &w);
        if (!n) return expected_at(cur->pos, "a clause or 'return'");
        cur->pos += n;
        if (word_is(w, n, "stable")) continue;
        if (q->group_count && (word_is(w, n, "for") || word_is(w, n, "let") || word_is(w, n, "group") ||
                               (q->order_first && word_is(w, n, "order")))) {
            // Clauses after a group by see the grouped tuples: the rest of
            // the FLWOR is a stage of its own, fed one tuple per group.
            // Each stage is a level of recursion when it is read, checked
            // and run, so a FLWOR has a bounded number of them.
            if (t_flwor_stages >= kMaxFlworStages)
                return refuse("XQuery: a FLWOR expression groups its tuples more than 64 times");
            cur->pos = w;
            auto* after = static_cast<quorvel_xquery*>(quorvel_plain_calloc(1, sizeof(quorvel_xquery)));
            if (!after) return false;
            q->after = after;
            t_flwor_stages++;
            bool parsed = parse_flwor(cur, after, stop, return_at);
            t_flwor_stages--;
            if (!parsed) return false;
            // The query's return expression is the last stage's.
            xpath_tree_retain(after->body);
            q->body = after->body;
            return true;
        }
        if (word_is(w, n, "for") || word_is(w, n, "let")) {
            bool is_for = word_is(w, n, "for");
            if (is_for && (peek_word(cur, "tumbling") || peek_word(cur, "sliding"))) {
                if (!clause_room(q)) return false;
                quorvel_xquery_clause c{};
                c.sliding = accept_word(cur, "sliding") ? 1 : 0;
                if (!c.sliding) accept_word(cur, "tumbling");
                if (!parse_window(cur, &c) || !append(&q->clauses, &q->clause_count, c)) {
                    xq_clause_partial_free(&c);
                    return false;
                }
                continue;
            }
            do {
                if (!clause_room(q)) return false;
                quorvel_xquery_clause c{};
                if (!parse_binding(cur, &c, is_for) || !append(&q->clauses, &q->clause_count, c)) {
                    xq_clause_partial_free(&c);
                    return false;
                }
            } while (accept_char(cur, ','));
            continue;
        }
        if (word_is(w, n, "where")) {
            // A where clause holds one expression: a comma after it ends the
            // clause, and the FLWOR then does not parse.
            quorvel_xpath_tree* cond = segment(cur, true, false);
            if (!cond) return false;
            quorvel_xpath_tree** slot = q->group_count ? &q->group_where : &q->where;
            if (*slot) {
                // Every where clause filters: a later one joins the earlier
                // with "and" (they are tested once all clauses are bound).
                quorvel_xpath_ast_node* left = (*slot)->root;
                quorvel_xpath_ast_node* right = cond->root;
                (*slot)->root = cond->root = nullptr;
                xpath_tree_release(*slot);
                xpath_tree_release(cond);
                *slot = nullptr;
                quorvel_xpath_ast_node* both = create_operator_node(OP_AND, left, right);
                if (!both) return false;
                if (both->height > kXpathMaxNesting) {
                    // Each where clause adds a level to the joined condition.
                    ast_node_free(both);
                    quorvel_set_last_error(kXpathNestedTooDeeply);
                    return false;
                }
                *slot = xpath_tree_new(both);
                if (!*slot) return false;
            } else {
                *slot = cond;
            }
            continue;
        }
        if (word_is(w, n, "group")) {
            if (!accept_word(cur, "by")) return false;
            if (!q->group_count) q->group_clause = q->clause_count;
            if (q->order_count) q->order_first = 1;
            do {
                char* var = parse_dollar_name(cur);
                if (!var) return false;
                const char* type;
                const char* type_end;
                read_simple_type(cur, &type, &type_end);
                quorvel_xpath_tree* key;
                if (accept_text(cur, ":=")) {
                    key = typed_segment(cur, true, false, var, type, type_end, 'k');
                } else {
                    // The key is the variable itself.
                    size_t len = std::strlen(var);
                    char* ref = static_cast<char*>(quorvel_plain_malloc(len + 2));
                    if (ref) {
                        ref[0] = '$';
                        std::memcpy(ref + 1, var, len + 1);
                    }
                    // A type is declared only with a key expression.
                    key = ref && !type ? parse_expr_span(ref, ref + len + 1) : nullptr;
                    if (type) refuse("XPST0003: a grouping variable's type comes with its key expression (':=')");
                    std::free(ref);
                }
                if (key && accept_word(cur, "collation") && !codepoint_collation(cur)) {
                    xpath_tree_release(key);
                    key = nullptr;
                }
                size_t count = q->group_count;
                if (!key || !append(&q->group_vars, &count, var)) {
                    std::free(var);
                    xpath_tree_release(key);
                    return false;
                }
                count = q->group_count;
                if (!append(&q->group_keys, &count, key)) {
                    // The variable array already holds var: drop it again.
                    std::free(var);
                    xpath_tree_release(key);
                    return false;
                }
                q->group_count = count;
            } while (accept_char(cur, ','));
            continue;
        }
        if (word_is(w, n, "order")) {
            if (!accept_word(cur, "by")) return false;
            int64_t index = q->order_count ? q->order_specs[q->order_count - 1].clause_index + 1 : 0;
            do {
                scan_ws(cur);
                quorvel_xquery_order_spec s{};
                s.clause_index = index;
                // "empty" ends a key too, so "empty least" may follow a key
                // without a direction.
                s.key = segment(cur, true, true, true);
                if (!s.key) return false;
                s.empty_least = t_default_empty_least;
                if (accept_word(cur, "descending")) s.descending = 1;
                else accept_word(cur, "ascending");
                if (peek_word(cur, "empty")) {
                    accept_word(cur, "empty");
                    if (accept_word(cur, "least")) s.empty_least = 1;
                    else if (accept_word(cur, "greatest")) s.empty_least = 0;
                    else {
                        xpath_tree_release(s.key);
                        return false;
                    }
                }
                if (accept_word(cur, "collation") && !codepoint_collation(cur)) {
                    xpath_tree_release(s.key);
                    return false;
                }
                if (!append(&q->order_specs, &q->order_count, s)) {
                    xpath_tree_release(s.key);
                    return false;
                }
            } while (accept_char(cur, ','));
            continue;
        }
        if (word_is(w, n, "return")) {
            if (return_at) *return_at = cur->pos;
            if (stop) {
                const char* start = cur->pos;
                scan_expr_segment(cur, true, true, false, true);
                *stop = cur->pos;
                q->body = parse_expr_span(start, cur->pos);
            } else {
                q->body = parse_expr_span(cur->pos, cur->end);
            }
            if (!q->body) {
                xq_cursor body{cur->pos, stop ? *stop : cur->end};
                scan_ws(&body);
                return expected_at(body.pos, "an expression after 'return'");
            }
            return true;
        }
        return expected_at(w, "a clause or 'return'");
    }
}

// The version declaration: false (cursor unchanged) when it is incomplete.
// *refused is set (with the message) for a version the library does not
// read or an encoding name that is not one.
bool parse_version(xq_cursor* cur, bool* refused) {
    xq_cursor c = *cur;
    const char* a;
    const char* b;
    // "xquery version '3.1' encoding '...';", either part alone.
    bool version = accept_word(&c, "version");
    if (version) {
        if (!accept_literal(&c, &a, &b)) return false;
        // The version's references decoded ("1&#x2e;0").
        char* value = xq_literal_value(a, b, a[-1]);
        if (!value) {
            *refused = true;
            return refuse("Out of memory");
        }
        bool known = !std::strcmp(value, "1.0") || !std::strcmp(value, "3.0") || !std::strcmp(value, "3.1");
        std::free(value);
        if (!known) {
            quorvel_set_last_error("XQST0031: the XQuery version is not one the library reads");
            *refused = true;
            return false;
        }
    }
    if (!version && !peek_word(&c, "encoding")) return false;
    if (accept_word(&c, "encoding")) {
        if (!accept_literal(&c, &a, &b)) return false;
        // An encoding name: a letter, then letters, digits, '.', '_' and '-'
        // (references decoded).
        char* value = xq_literal_value(a, b, a[-1]);
        if (!value) {
            *refused = true;
            return refuse("Out of memory");
        }
        bool name = xq_is_letter(value[0]);
        for (const char* p = value; name && *p; p++)
            if (!(xq_is_letter(*p) || (*p >= '0' && *p <= '9') || *p == '.' || *p == '_' || *p == '-')) name = false;
        std::free(value);
        if (!name) {
            quorvel_set_last_error("XQST0087: the encoding declaration does not name an encoding");
            *refused = true;
            return false;
        }
    }
    if (!accept_char(&c, ';')) return false;
    *cur = c;
    return true;
}


constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr const char* kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";


constexpr const char* kFunctionsNamespace = "http://www.w3.org/2005/xpath-functions";

constexpr const auto& kPredeclaredPrefixes = kXpathPredeclaredPrefixes;

// The namespace the prolog's declarations before declaration `limit` (or a
// predeclared binding) give a prefix; NULL when it is not bound.
const char* prolog_prefix_uri(const quorvel_xquery* q, size_t limit, const char* prefix, size_t length) {
    for (size_t k = limit; k-- > 0;) {
        const quorvel_xquery_decl& d = q->decls[k];
        if (d.kind == XQ_DECL_NAMESPACE && d.name && std::strlen(d.name) == length && !std::memcmp(d.name, prefix, length))
            return d.uri ? d.uri : "";
    }
    for (const auto& p : kPredeclaredPrefixes)
        if (std::strlen(p[0]) == length && !std::memcmp(p[0], prefix, length)) return p[1];
    return nullptr;
}

// The query whose prolog is being read on this thread (NULL: none).
thread_local const quorvel_xquery* t_prolog_query = nullptr;
// What xq_prolog_rebinds found in the declarations of one query so far.
thread_local const quorvel_xquery* t_rebinds_query = nullptr;
thread_local size_t t_rebinds_seen = 0;
thread_local bool t_rebinds = false;

const char* prolog_base_uri() {
    const quorvel_xquery* q = t_prolog_query;
    for (size_t k = 0; q && k < q->decl_count; k++)
        if (q->decls[k].kind == XQ_DECL_BASE_URI) return q->decls[k].uri;
    return nullptr;
}

// The default function namespace the prolog declares (NULL: none).
const char* prolog_default_function_ns(const quorvel_xquery* q) {
    for (size_t k = 0; k < q->decl_count; k++)
        if (q->decls[k].kind == XQ_DECL_DEFAULT_FUNCTION_NS) return q->decls[k].uri ? q->decls[k].uri : "";
    return nullptr;
}

}  // namespace

namespace {

// The namespace declarations among the prolog's declarations read so far,
// by their indexes: every span asks for prefixes while the prolog grows,
// and reading all declarations each time made a long prolog cost the
// square of its length.
thread_local const quorvel_xquery* t_ns_query = nullptr;
thread_local size_t t_ns_seen = 0;
thread_local quorvel_grow_array<size_t> t_ns_index;

// The latest namespace declaration of the prefix (NULL: none).
const quorvel_xquery_decl* namespace_decl(const char* prefix, size_t length) {
    const quorvel_xquery* q = t_prolog_query;
    if (!q) return nullptr;
    if (q != t_ns_query || t_ns_seen > q->decl_count) {
        t_ns_query = q;
        t_ns_seen = 0;
        t_ns_index.count = 0;
    }
    for (; t_ns_seen < q->decl_count; t_ns_seen++)
        if (q->decls[t_ns_seen].kind == XQ_DECL_NAMESPACE && !t_ns_index.push(t_ns_seen)) break;
    auto named = [&](const quorvel_xquery_decl& d) {
        return d.kind == XQ_DECL_NAMESPACE && d.name && std::strlen(d.name) == length && !std::memcmp(d.name, prefix, length);
    };
    if (t_ns_seen < q->decl_count) {
        // Memory ran out for the index: every declaration is read.
        t_ns_query = nullptr;
        for (size_t k = q->decl_count; k-- > 0;)
            if (named(q->decls[k])) return &q->decls[k];
        return nullptr;
    }
    for (size_t i = t_ns_index.count; i-- > 0;)
        if (named(q->decls[t_ns_index.data[i]])) return &q->decls[t_ns_index.data[i]];
    return nullptr;
}

}  // namespace

namespace {

const quorvel_xquery_decl* prolog_namespace_decl(const quorvel_xquery_decl* earlier, size_t earlier_count,
                                                 const char* prefix, size_t length) {
    // The prolog being read keeps an index of its namespace declarations.
    const quorvel_xquery* q = t_prolog_query;
    if (q && q->decls == earlier && q->decl_count == earlier_count) return namespace_decl(prefix, length);
    for (size_t i = earlier_count; i-- > 0;)
        if (earlier[i].kind == XQ_DECL_NAMESPACE && earlier[i].name && std::strlen(earlier[i].name) == length &&
            !std::memcmp(earlier[i].name, prefix, length))
            return &earlier[i];
    return nullptr;
}

}  // namespace

bool xq_prolog_unbinds(const char* prefix, size_t length) {
    const quorvel_xquery_decl* d = namespace_decl(prefix, length);
    return d && (!d->uri || !d->uri[0]);
}

bool xq_prolog_rebinds() {
    // Every span of the query asks while the prolog grows: the declarations
    // already read are not read again, or a long prolog would cost the
    // square of its length.
    const quorvel_xquery* q = t_prolog_query;
    if (!q) return false;
    size_t& seen = t_rebinds_seen;
    bool& rebinds = t_rebinds;
    if (q != t_rebinds_query || seen > q->decl_count) {
        t_rebinds_query = q;
        seen = 0;
        rebinds = false;
    }
    for (; !rebinds && seen < q->decl_count; seen++) {
        const quorvel_xquery_decl& d = q->decls[seen];
        if (d.kind != XQ_DECL_NAMESPACE || !d.name) continue;
        if (!d.uri || !d.uri[0]) rebinds = true;
        for (const auto& p : kPredeclaredPrefixes)
            if (!rebinds && !std::strcmp(p[0], d.name) && std::strcmp(p[1], d.uri)) rebinds = true;
    }
    return rebinds;
}

bool xq_reserved_namespace(const char* uri, size_t length) {
    for (const char* ns : kReservedNamespaces)
        if (std::strlen(ns) == length && !std::memcmp(ns, uri, length)) return true;
    return false;
}

const char* xq_prolog_prefix(const char* prefix, size_t length, bool* rebound) {
    if (rebound) *rebound = false;
    const char* predeclared = nullptr;
    for (const auto& p : kPredeclaredPrefixes)
        if (std::strlen(p[0]) == length && !std::memcmp(p[0], prefix, length)) predeclared = p[1];
    if (const quorvel_xquery_decl* d = namespace_decl(prefix, length)) {
        const char* uri = d->uri && d->uri[0] ? d->uri : nullptr;
        if (rebound && predeclared && (!uri || std::strcmp(uri, predeclared))) *rebound = true;
        return uri;
    }
    return predeclared;
}

namespace {

// A function name as written ("p:local", "Q{uri}local" or "local") as the
// expanded name "Q{uri}local", an unprefixed one in the default function
// namespace. False when its prefix is not bound.
// prefixes, when given, maps each prefix bound at that point (the
// predeclared ones and the prolog's) to its namespace, so that a long
// prolog does not read its declarations again for every name.
bool function_expanded_name(const quorvel_xquery* q, size_t limit, const char* name, size_t length,
                            const char* default_ns, quorvel_xpath_text& out,
                            const xpath_scope_names* prefixes = nullptr) {
    out.clear();
    if (length >= 2 && name[0] == 'Q' && name[1] == '{') {
        out.append(name, length);
        return std::memchr(name, '}', length) != nullptr && !out.failed;
    }
    const char* colon = static_cast<const char*>(std::memchr(name, ':', length));
    const char* uri = default_ns;
    if (colon && prefixes) uri = static_cast<const char*>(prefixes->value(name, static_cast<size_t>(colon - name)));
    else if (colon) uri = prolog_prefix_uri(q, limit, name, static_cast<size_t>(colon - name));
    if (!uri) return false;
    const char* local = colon ? colon + 1 : name;
    out.append("Q{");
    out.append(uri);
    out.append('}');
    out.append(local, length - static_cast<size_t>(local - name));
    return !out.failed;
}

// Texts owned for the length of a scope (the names an xpath_scope_names
// holds by pointer).
struct owned_texts {
    quorvel_grow_array<char*> items;
    owned_texts() = default;
    owned_texts(const owned_texts&) = delete;
    owned_texts& operator=(const owned_texts&) = delete;
    ~owned_texts() {
        for (size_t i = 0; i < items.count; i++) std::free(items.data[i]);
        items.release();
    }
    // Keeps text (taken over); NULL (text freed) when memory runs out.
    char* keep(char* text) {
        if (text && items.push(text)) return text;
        std::free(text);
        return nullptr;
    }
};

// The checks on the prolog as a whole; false with the message set. Each
// declaration is checked against those before it through tables of names,
// so a prolog of many declarations costs in proportion to its length.
bool check_prolog(const quorvel_xquery* q, size_t default_function_decls, bool xml_function_namespace) {
    if (default_function_decls > 1) return refuse("XQST0066: more than one default function namespace declaration");
    if (xml_function_namespace) return refuse("XQST0070: the XML and XMLNS namespaces cannot be a default namespace");
    bool second_part = false;  // a variable or function declared so far
    xpath_scope_names variables;  // expanded names of the variables declared so far
    owned_texts variable_names;
    // The prefixes bound so far (the predeclared ones, then the prolog's
    // namespace declarations) to their namespaces, and which of them a
    // declaration of the prolog bound.
    xpath_scope_names bound_prefixes;
    xpath_scope_names declared_prefixes;
    for (const auto& p : kPredeclaredPrefixes)
        if (!bound_prefixes.bind(p[0], std::strlen(p[0]), p[1])) return refuse("Out of memory");
    // The functions declared so far, by expanded name and arity.
    xpath_scope_names functions;
    owned_texts function_keys;
    const char* default_ns = prolog_default_function_ns(q);
    for (size_t i = 0; i < q->decl_count; i++) {
        const quorvel_xquery_decl& d = q->decls[i];
        bool later_kind = d.kind == XQ_DECL_VARIABLE || d.kind == XQ_DECL_FUNCTION;
        if (second_part && (d.kind == XQ_DECL_NAMESPACE || d.kind == XQ_DECL_DEFAULT_ELEMENT_NS))
            return refuse("XPST0003: namespace declarations come before variables and functions");
        second_part = second_part || later_kind;
        if (d.kind == XQ_DECL_NAMESPACE && d.name) {
            const size_t length = std::strlen(d.name);
            if (declared_prefixes.has(d.name, length)) return refuse("XQST0033: a namespace prefix declared twice");
            if (!std::strcmp(d.name, "xml") || !std::strcmp(d.name, "xmlns") ||
                (d.uri && (!std::strcmp(d.uri, kXmlNamespace) || !std::strcmp(d.uri, kXmlnsNamespace))))
                return refuse("XQST0070: the prefixes xml and xmlns and the XML namespace cannot be declared");
            if (!declared_prefixes.bind(d.name, length, d.uri ? d.uri : "") ||
                !bound_prefixes.bind(d.name, length, d.uri ? d.uri : ""))
                return refuse("Out of memory");
        }
        if (d.kind == XQ_DECL_VARIABLE && d.name) {
            // Variables are known by expanded name: two declarations of one
            // are refused, however they are spelled.
            quorvel_xpath_text key;
            if (!function_expanded_name(q, i, d.name, std::strlen(d.name), "", key, &bound_prefixes)) {
                if (key.failed) return refuse("Out of memory");
                continue;
            }
            const size_t key_length = key.length;
            if (variables.has(key.text(), key_length)) return refuse("XQST0049: a variable is declared twice");
            char* kept = variable_names.keep(key.take());
            if (!kept || !variables.bind(kept, key_length)) return refuse("Out of memory");
        }
        if (d.kind != XQ_DECL_FUNCTION || !d.name) continue;
        const char* colon = std::strchr(d.name, ':');
        if (colon) {
            size_t plen = static_cast<size_t>(colon - d.name);
            // The namespace the prolog binds the prefix to.
            auto* bound = static_cast<const char*>(declared_prefixes.value(d.name, plen));
            bool reserved = false;
            if (bound) {
                for (const char* ns : kReservedNamespaces)
                    if (!std::strcmp(ns, bound)) reserved = true;
            } else {
                for (const auto& r : kReservedPrefixes)
                    if (std::strlen(r[0]) == plen && !std::memcmp(r[0], d.name, plen)) reserved = true;
            }
            if (reserved) return refuse("XQST0045: a function cannot be declared in a reserved namespace");
        }
        // The names of kind tests and of expressions that read like calls
        // cannot name a function unprefixed.
        static constexpr const char* kReservedNames[] = {
            "array", "attribute", "comment", "document-node", "element", "empty-sequence", "function", "if", "item",
            "map", "namespace-node", "node", "processing-instruction", "schema-attribute", "schema-element", "switch",
            "text", "typeswitch"};
        for (const char* reserved : kReservedNames)
            if (!std::strcmp(d.name, reserved))
                return refuse("XPST0003: a function declared without a prefix cannot have a reserved name");
        // Functions are known by expanded name and arity; an unprefixed
        // name is in the default function namespace, which must be one.
        quorvel_xpath_text key;
        if (!function_expanded_name(q, i, d.name, std::strlen(d.name), default_ns ? default_ns : kFunctionsNamespace,
                                    key, &bound_prefixes))
            return refuse(key.failed ? "Out of memory" : "XPST0081: the prefix of a declared function's name is not bound");
        const char* k = key.text();
        if (key.length > 2 && k[2] == '}') return refuse("XQST0060: a declared function's name is in no namespace");
        for (const char* ns : kReservedNamespaces) {
            size_t n = std::strlen(ns);
            if (key.length > n + 2 && !std::memcmp(k + 2, ns, n) && k[2 + n] == '}')
                return refuse("XQST0045: a function cannot be declared in a reserved namespace");
        }
        auto& mutable_decl = const_cast<quorvel_xquery_decl&>(d);
        std::free(mutable_decl.uri);
        mutable_decl.uri = key.take();
        if (!mutable_decl.uri) return refuse("Out of memory");
        // The name and arity as one text ("Q{uri}local#arity").
        char arity[24];
        std::snprintf(arity, sizeof arity, "#%lld", static_cast<long long>(d.param_count));
        const size_t uri_length = std::strlen(d.uri), arity_length = std::strlen(arity);
        char* named = static_cast<char*>(quorvel_plain_malloc(uri_length + arity_length + 1));
        if (named) {
            std::memcpy(named, d.uri, uri_length);
            std::memcpy(named + uri_length, arity, arity_length + 1);
        }
        named = function_keys.keep(named);
        if (!named) return refuse("Out of memory");
        if (functions.has(named, uri_length + arity_length)) return refuse("XQST0034: two functions of one name and arity");
        if (!functions.bind(named, uri_length + arity_length)) return refuse("Out of memory");
    }
    return true;
}

// The prefixes of the prolog (and the predeclared ones) by name, and for
// each namespace the prefix every variable name in it is written with: the
// first bound to it, the predeclared ones first, then the prolog's in order.
struct prolog_prefixes {
    xpath_scope_names uri_of;     // prefix -> namespace
    xpath_scope_names canonical;  // namespace -> prefix
    bool ok = true;
    explicit prolog_prefixes(const quorvel_xquery* top) {
        for (const auto& p : kPredeclaredPrefixes) ok = ok && uri_of.bind(p[0], std::strlen(p[0]), p[1]);
        for (size_t k = 0; ok && k < top->decl_count; k++) {
            const quorvel_xquery_decl& d = top->decls[k];
            if (d.kind == XQ_DECL_NAMESPACE && d.name) ok = uri_of.bind(d.name, std::strlen(d.name), d.uri ? d.uri : "");
        }
        auto choose = [&](const char* prefix) {
            auto* uri = static_cast<const char*>(uri_of.value(prefix, std::strlen(prefix)));
            if (ok && uri && *uri && !canonical.has(uri, std::strlen(uri)))
                ok = canonical.bind(uri, std::strlen(uri), prefix);
        };
        for (const auto& p : kPredeclaredPrefixes) choose(p[0]);
        for (size_t k = 0; k < top->decl_count; k++) {
            const quorvel_xquery_decl& d = top->decls[k];
            if (d.kind == XQ_DECL_NAMESPACE && d.name) choose(d.name);
        }
    }
};

// A variable name as every place of the query writes it: a name in a
// namespace takes its namespace's prefix (see prolog_prefixes), so two
// spellings of one expanded name ("a:x", "b:x", "Q{u}x") bind and read one
// variable. Writes the name into out and returns true when it is to be
// written otherwise.
bool canonical_variable(const prolog_prefixes& prefixes, const char* name, size_t length, quorvel_xpath_text& out) {
    const char* uri = nullptr;
    size_t uri_length = 0;
    const char* local = nullptr;
    if (length > 2 && name[0] == 'Q' && name[1] == '{') {
        const char* close = static_cast<const char*>(std::memchr(name, '}', length));
        if (!close) return false;
        uri = name + 2;
        uri_length = static_cast<size_t>(close - uri);
        local = close + 1;
    } else {
        const char* colon = static_cast<const char*>(std::memchr(name, ':', length));
        if (!colon) return false;
        uri = static_cast<const char*>(prefixes.uri_of.value(name, static_cast<size_t>(colon - name)));
        if (!uri) return false;
        uri_length = std::strlen(uri);
        local = colon + 1;
    }
    auto* chosen = uri_length ? static_cast<const char*>(prefixes.canonical.value(uri, uri_length)) : nullptr;
    if (!chosen) return false;
    const size_t chosen_length = std::strlen(chosen);
    const size_t local_length = length - static_cast<size_t>(local - name);
    if (chosen_length + 1 + local_length == length && !std::memcmp(name, chosen, chosen_length) &&
        name[chosen_length] == ':')
        return false;
    out.append(chosen, chosen_length);
    out.append(':');
    out.append(local, local_length);
    return true;
}

// Rewrites the variable names in a text of names apart by any of the
// separators (a name of a typeswitch clause ends at 0x02; what follows up
// to the next 0x01 is kept). False when memory runs out.
bool canonical_names(const prolog_prefixes& prefixes, char** text, const char* separators, bool typeswitch) {
    if (!*text || (!std::strchr(*text, ':') && !std::strstr(*text, "Q{"))) return true;
    quorvel_xpath_text out;
    bool changed = false;
    const char* p = *text;
    if (*p == '$') out.append(*p++);
    while (*p) {
        size_t length = std::strcspn(p, typeswitch ? "\x01\x02" : separators);
        if (typeswitch && p[length] == '\x01') {
            // A clause without a variable: its types stay as written.
            out.append(p, length + 1);
            p += length + 1;
            continue;
        }
        if (canonical_variable(prefixes, p, length, out)) changed = true;
        else out.append(p, length);
        p += length;
        if (typeswitch && *p == '\x02') {
            size_t rest = std::strcspn(p, "\x01");
            out.append(p, rest);
            p += rest;
        }
        if (*p) out.append(*p++);
    }
    if (!changed) return !out.failed;
    char* copy = out.take();
    if (!copy) return false;
    std::free(*text);
    *text = copy;
    return true;
}

// Names every call and function reference of the query's expressions that
// stands for a declared function by that function's expanded name, and an
// unprefixed one by the default function namespace the prolog declares:
// evaluation and the static checks find them so, whatever prefix named them.
bool resolve_function_names(const quorvel_xquery* top, const quorvel_xquery* q) {
    const char* default_ns = prolog_default_function_ns(top);
    if (default_ns && !std::strcmp(default_ns, kFunctionsNamespace)) default_ns = nullptr;
    bool declared = false;
    for (size_t i = 0; i < top->decl_count; i++) declared = declared || top->decls[i].kind == XQ_DECL_FUNCTION;
    const prolog_prefixes prefixes(top);
    quorvel_grow_array<quorvel_xpath_ast_node*> stack;
    bool ok = prefixes.ok;
    // The declared functions by expanded name.
    xpath_scope_names functions;
    for (size_t i = 0; ok && i < top->decl_count; i++)
        if (top->decls[i].kind == XQ_DECL_FUNCTION && top->decls[i].uri)
            ok = functions.bind(top->decls[i].uri, std::strlen(top->decls[i].uri));
    auto names = [&](char** text, const char* separators, bool typeswitch = false) {
        if (ok && !canonical_names(prefixes, text, separators, typeswitch)) ok = false;
    };
    auto push_tree = [&](const quorvel_xpath_tree* t) {
        if (ok && t && t->root) ok = stack.push(t->root);
    };
    quorvel_xpath_text key;
    auto walk = [&](const quorvel_xquery* f, auto& self) -> void {
        for (; f; f = f->after) {
            for (size_t i = 0; i < f->decl_count; i++) {
                push_tree(f->decls[i].expr);
                for (int64_t k = 0; f->decls[i].type_checks && k <= f->decls[i].param_count; k++)
                    push_tree(f->decls[i].type_checks[k]);
                if (f->decls[i].kind == XQ_DECL_VARIABLE) names(&f->decls[i].name, "");
                if (f->decls[i].kind == XQ_DECL_FUNCTION) names(&f->decls[i].params, "\x01");
            }
            for (size_t i = 0; i < f->group_count; i++) names(&f->group_vars[i], "");
            for (size_t i = 0; i < f->clause_count; i++) {
                quorvel_xquery_clause& k = f->clauses[i];
                char** vars[] = {&k.var, &k.pos_var, &k.window_var, &k.start_var, &k.start_pos_var, &k.end_var,
                                 &k.end_pos_var};
                for (char** v : vars) names(v, "");
                push_tree(k.expr);
                push_tree(k.start_when);
                push_tree(k.end_when);
                push_tree(k.window_expr);
            }
            push_tree(f->where);
            push_tree(f->group_where);
            for (size_t i = 0; i < f->order_count; i++) push_tree(f->order_specs[i].key);
            for (size_t i = 0; i < f->group_count; i++) push_tree(f->group_keys[i]);
            if (!f->after) push_tree(f->body);
            for (size_t i = 0; i < f->nested_count; i++) self(f->nested[i], self);
        }
    };
    walk(q, walk);
    while (ok && stack.count) {
        quorvel_xpath_ast_node* e = stack.data[--stack.count];
        for (size_t k = 0; ok && k < e->count; k++)
            if (e->children[k]) ok = stack.push(e->children[k]);
        if (e->type == AST_VARIABLE) names(&e->text, "");
        if (e->type == AST_OPERATOR) {
            switch (static_cast<int32_t>(e->number)) {
            case OP_FOR: names(&e->text, "\x01"); break;
            case OP_LET: names(&e->text, " "); break;
            case OP_BINDING: names(&e->text, ""); break;
            case OP_INLINE_FUNCTION: names(&e->text, "\x01"); break;
            case OP_TYPESWITCH: names(&e->text, "", true); break;
            default: break;
            }
        }
        if (!default_ns && !declared) continue;
        const bool reference = e->type == AST_OPERATOR && static_cast<int32_t>(e->number) == OP_FUNCTION_REF;
        if (!e->text || !(e->type == AST_FUNCTION_CALL || reference)) continue;
        const char* hash = reference ? std::strrchr(e->text, '#') : nullptr;
        size_t length = hash ? static_cast<size_t>(hash - e->text) : std::strlen(e->text);
        if (!length || (length >= 8 && !std::memcmp(e->text, "quorvel-", 8))) continue;
        const bool prefixed = std::memchr(e->text, ':', length) || (e->text[0] == 'Q' && e->text[1] == '{');
        if (!function_expanded_name(top, top->decl_count, e->text, length, default_ns ? default_ns : kFunctionsNamespace,
                                    key, &prefixes.uri_of)) {
            if (key.failed) ok = false;
            continue;
        }
        const bool found = functions.has(key.text(), key.length);
        if (!found && (prefixed || !default_ns)) continue;
        if (hash) key.append(hash);
        char* text = key.take();
        if (!text) {
            ok = false;
            break;
        }
        std::free(e->text);
        e->text = text;
    }
    stack.release();
    return ok;
}

// Drops a query's clauses and body, keeping its declarations.
void clear_flwor(quorvel_xquery* q) {
    for (size_t i = 0; i < q->clause_count; i++) xq_clause_partial_free(&q->clauses[i]);
    std::free(q->clauses);
    xpath_tree_release(q->where);
    xpath_tree_release(q->group_where);
    for (size_t i = 0; i < q->order_count; i++) xpath_tree_release(q->order_specs[i].key);
    std::free(q->order_specs);
    for (size_t i = 0; i < q->group_count; i++) {
        std::free(q->group_vars[i]);
        xpath_tree_release(q->group_keys[i]);
    }
    std::free(q->group_vars);
    std::free(q->group_keys);
    xpath_tree_release(q->body);
    xq_free(q->after);
    q->after = nullptr;
    q->clauses = nullptr;
    q->clause_count = q->order_count = q->group_count = 0;
    q->where = q->group_where = q->body = nullptr;
    q->order_specs = nullptr;
    q->group_vars = nullptr;
    q->group_keys = nullptr;
}

quorvel_xquery* parse_query_prolog_set(const char* text, size_t len);

quorvel_xquery* parse_query(const char* text, size_t len) {
    const quorvel_xquery* outer = t_prolog_query;
    quorvel_xquery* q = parse_query_prolog_set(text, len);
    t_prolog_query = outer;
    if (!outer) {
        // The thread keeps no index between queries.
        t_ns_query = nullptr;
        t_ns_index.release();
    }
    return q;
}

quorvel_xquery* parse_query_prolog_set(const char* text, size_t len) {
    auto* q = static_cast<quorvel_xquery*>(quorvel_plain_calloc(1, sizeof(quorvel_xquery)));
    if (!q) return nullptr;
    t_prolog_query = q;
    t_rebinds_query = nullptr;
    t_ns_query = nullptr;
    size_t default_function_decls = 0, default_element_decls = 0;
    bool xml_function_namespace = false;  // a default namespace is the XML or XMLNS one
    xq_cursor cur{text, text + len};
    for (;;) {
        scan_ws(&cur);
        const char* w;
        size_t n = scan_word(&cur, &w);
        if (!n) break;
        if (word_is(w, n, "xquery")) {
            xq_cursor after{cur.pos + n, cur.end};
            bool refused = false;
            if (!parse_version(&after, &refused)) {
                if (!refused) break;
                xq_free(q);
                return nullptr;
            }
            cur = after;
            continue;
        }
        if (word_is(w, n, "import")) {
            xq_cursor after{cur.pos + n, cur.end};
            if (accept_word(&after, "module")) {
                xq_free(q);
                refuse("XQST0059: modules are not read: a query is one main module, and 'import module' cannot be "
                       "served");
                return nullptr;
            }
            if (accept_word(&after, "schema")) {
                xq_free(q);
                refuse("XQST0009: schemas are not imported: a query knows the built-in types only");
                return nullptr;
            }
        }
        if (!word_is(w, n, "declare")) break;
        cur.pos += n;
        {
            xq_cursor look = cur;
            const char* a;
            const char* b;
            if (accept_word(&look, "default")) {
                bool function = accept_word(&look, "function");
                if ((function || accept_word(&look, "element")) && accept_word(&look, "namespace") &&
                    accept_literal(&look, &a, &b)) {
                    (function ? default_function_decls : default_element_decls)++;
                    char* uri = xq_literal_value(a, b, a[-1]);
                    if (uri && (!std::strcmp(uri, kXmlNamespace) || !std::strcmp(uri, kXmlnsNamespace)))
                        xml_function_namespace = true;
                    std::free(uri);
                }
            }
        }
        quorvel_xquery_decl d;
        if (!parse_decl_after_annotations(&cur, &d, q->decls, q->decl_count) || !append(&q->decls, &q->decl_count, d)) {
            xq_decl_free(&d);
            xq_free(q);
            return nullptr;
        }
        if (d.kind == XQ_DECL_DEFAULT_FUNCTION_NS)
            xq_qualify_standard_calls(d.uri && std::strcmp(d.uri, kFunctionsNamespace) != 0);
        // Element name tests read from here on are in the declared namespace.
        if (d.kind == XQ_DECL_DEFAULT_ELEMENT_NS) xpath_parse_default_element_ns(q->decls[q->decl_count - 1].uri);
    }
    if (default_element_decls > 1) {
        xq_free(q);
        refuse("XQST0066: more than one default element namespace declaration");
        return nullptr;
    }
    if (!check_prolog(q, default_function_decls, xml_function_namespace)) {
        xq_free(q);
        return nullptr;
    }
    scan_ws(&cur);
    if (peek_word(&cur, "for") || peek_word(&cur, "let")) {
        // "for" or "let" that begins an XPath expression of its own (the
        // whole body a for expression) still reads as a FLWOR.
        const char* body_start = cur.pos;
        const char* return_at = nullptr;
        if (!parse_flwor(&cur, q, nullptr, &return_at)) {
            xq_free(q);
            return nullptr;
        }
        // When the return expression ends before the query does
        // ("for ... return 1, $a"), the FLWOR is one operand of the body:
        // its variables are not in scope after it.
        xq_cursor rest{return_at, cur.end};
        scan_expr_segment(&rest, true, true, false, true);
        scan_ws(&rest);
        if (rest.pos < rest.end) {
            quorvel_xpath_tree* body = parse_expr_span(body_start, cur.end);
            if (body) {
                clear_flwor(q);
                q->body = body;
            }
        }
        return q;
    }
    q->body = parse_expr_span(cur.pos, cur.end);
    if (!q->body) {
        xq_free(q);
        return nullptr;
    }
    return q;
}

}  // namespace

namespace {

// The nested FLWOR expressions of the query being parsed on this thread.
struct nested_list {
    quorvel_xquery** items = nullptr;
    size_t count = 0;
    size_t capacity = 0;  // grown by doubling: a query may nest thousands
};
thread_local nested_list* t_nested = nullptr;
// FLWOR expressions nested in other expressions are found by trying to
// parse one at each place one may start, inside the text of the enclosing
// one; a query built to fail late at every level would make those tries
// grow without bound. Each parse of a query gets this many.
constexpr size_t kNestedFlworTries = 20000;
thread_local size_t t_nested_tries = 0;
// The tries also share a budget of reading (the characters scanned and
// rewritten, as the scan and rewrite counters count them), in proportion
// to the query's length: a long query failing late at each of a few levels
// would otherwise be read whole some thousands of times before the tries
// ran out. Queries that parse take well under a tenth of it.
constexpr uint64_t kNestedWorkPerByte = 64;
constexpr uint64_t kNestedWorkBase = 1000000;
thread_local uint64_t t_nested_work_limit = 0;

uint64_t nested_work() { return xq_scan_counter() + xq_rewrite_counter(); }

}  // namespace

bool xq_nested_active() { return t_nested != nullptr; }

long xq_nested_add(quorvel_xquery* nested) {
    nested_list* list = t_nested;
    if (!list || list->count >= 1000000) {
        xq_free(nested);
        return -1;
    }
    if (list->count == list->capacity) {
        size_t capacity = list->capacity ? list->capacity * 2 : 16;
        auto* grown = static_cast<quorvel_xquery**>(quorvel_plain_realloc(list->items, capacity * sizeof(quorvel_xquery*)));
        if (!grown) {
            xq_free(nested);
            quorvel_set_last_error("Out of memory");
            return -1;
        }
        list->items = grown;
        list->capacity = capacity;
    }
    list->items[list->count++] = nested;
    return static_cast<long>(list->count - 1);
}

quorvel_xquery* xq_parse_nested_flwor(const char* start, const char* end, const char** stop) {
    if (++t_nested_tries > kNestedFlworTries) return nullptr;
    if (t_nested && nested_work() > t_nested_work_limit) {
        t_nested_tries = kNestedFlworTries + 1;  // refused as too many tries
        return nullptr;
    }
    auto* q = static_cast<quorvel_xquery*>(quorvel_plain_calloc(1, sizeof(quorvel_xquery)));
    if (!q) return nullptr;
    xq_cursor cur{start, end};
    if (!parse_flwor(&cur, q, stop)) {
        xq_free(q);
        return nullptr;
    }
    return q;
}

bool xq_flwor_needs_front_end(const char* start, const char* end) {
    xq_cursor cur{start, end};
    bool first_is_let = peek_word(&cur, "let");
    for (size_t clauses = 0;; clauses++) {
        scan_ws(&cur);
        const char* w;
        size_t n = scan_word(&cur, &w);
        if (!n) return false;
        cur.pos += n;
        if (word_is(w, n, "return")) return false;
        if (word_is(w, n, "where")) {
            // XPath's for takes one where clause; its let none.
            if (first_is_let) return true;
            scan_expr_segment(&cur, false, false);
            continue;
        }
        if (!(word_is(w, n, "for") || word_is(w, n, "let"))) return true;  // order, group, count, stable
        if (clauses > 0) return true;
        bool is_for = word_is(w, n, "for");
        if (is_for && (peek_word(&cur, "tumbling") || peek_word(&cur, "sliding"))) return true;
        do {
            char* var = parse_dollar_name(&cur);
            if (!var) return false;
            std::free(var);
            if (peek_word(&cur, "as") || peek_word(&cur, "allowing")) return true;
            if (is_for) {
                if (accept_word(&cur, "at")) {
                    char* pos = parse_dollar_name(&cur);
                    if (!pos) return false;
                    std::free(pos);
                }
                if (!accept_word(&cur, "in")) return false;
            } else if (!accept_text(&cur, ":=")) {
                return false;
            }
            scan_expr_segment(&cur, true, true);
        } while (accept_char(&cur, ','));
    }
}

QUORVEL_API quorvel_xquery* quorvel_xquery_parse(const char* text, size_t len) {
    if (!text || !len) {
        quorvel_set_last_error(text ? "empty query: len is 0" : "NULL argument: text");
        return nullptr;
    }
    const char* outer_start;
    const char* outer_end;
    xq_query_text(&outer_start, &outer_end);
    xq_set_query_text(text, text + len);
    nested_list* outer_nested = t_nested;
    nested_list nested;
    t_nested = &nested;
    size_t outer_tries = t_nested_tries;
    t_nested_tries = 0;
    uint64_t outer_work_limit = t_nested_work_limit;
    t_nested_work_limit = nested_work() + kNestedWorkBase + kNestedWorkPerByte * static_cast<uint64_t>(len);
    // A failure the expression parser did not explain is a structure the
    // front end does not know: say so rather than leave an older message.
    quorvel_set_last_error("");
    int32_t outer_empty_least = t_default_empty_least;
    int outer_order_decls = t_default_order_decls;
    t_default_empty_least = 0;
    t_default_order_decls = 0;
    const size_t failures = quorvel_hooked_alloc_failures();
    const char* outer_element_ns = xpath_parse_default_element_ns(nullptr);
    const bool outer_qualified = xq_qualify_standard_calls(false);
    quorvel_xquery* q = parse_query(text, len);
    xpath_parse_default_element_ns(outer_element_ns);
    t_default_empty_least = outer_empty_least;
    t_default_order_decls = outer_order_decls;
    if (t_nested_tries > kNestedFlworTries) {
        if (q) xq_free(q);
        q = nullptr;
        quorvel_set_last_error("XQuery: the query nests FLWOR expressions too deeply or too often to be parsed");
    }
    if (quorvel_hooked_alloc_failures() != failures) {
        // A part lost to memory may have been read as another construct (or
        // as a syntax error): the parse fails whole, naming memory.
        if (q) xq_free(q);
        q = nullptr;
        quorvel_set_last_error("out of memory parsing the query");
    }
    if (!q) {
        const char* message = quorvel_last_error();
        if (!message || !message[0]) quorvel_set_last_error("XQuery syntax not recognised");
        for (size_t i = 0; i < nested.count; i++) xq_free(nested.items[i]);
        std::free(nested.items);
    } else {
        q->nested = nested.items;
        q->nested_count = nested.count;
        for (size_t i = 0; i < nested.count; i++) nested.items[i]->prolog = q;
        // The static errors of the whole query, parts that never run included.
        bool deferred = false;
        if (!resolve_function_names(q, q)) {
            quorvel_set_last_error("out of memory parsing the query");
            xq_free(q);
            q = nullptr;
        } else if (!xq_static_check(q, nullptr, &deferred)) {
            if (quorvel_hooked_alloc_failures() != failures) quorvel_set_last_error("out of memory parsing the query");
            xq_free(q);
            q = nullptr;
        } else {
            q->calls_deferred = deferred ? 1 : 0;
        }
    }
    xq_qualify_standard_calls(outer_qualified);
    t_nested = outer_nested;
    t_nested_tries = outer_tries;
    t_nested_work_limit = outer_work_limit;
    xq_set_query_text(outer_start, outer_end);
    return q;
}

QUORVEL_API void quorvel_xquery_free(quorvel_xquery* query) { xq_free(query); }
