// quorvel_xquery_parse and the prolog: reads the version declaration, the
// declarations, and then either one FLWOR expression (clause by clause) or
// one plain expression. Every expression goes through parse_expr_span.
// Failures give NULL and leave nothing allocated.
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xquery/xquery.h"

namespace {

char* copy_range(const char* a, const char* b) {
    size_t n = static_cast<size_t>(b - a);
    char* s = static_cast<char*>(std::malloc(n + 1));
    if (!s) return nullptr;
    if (n) std::memcpy(s, a, n);
    s[n] = '\0';
    return s;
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

// A type after "as" in let and group by: a name and one occurrence indicator.
void skip_simple_type(xq_cursor* cur) {
    if (!peek_word(cur, "as")) return;
    accept_word(cur, "as");
    scan_ws(cur);
    while (cur->pos < cur->end && (xq_is_name_char(*cur->pos))) cur->pos++;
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
        if (!skip_variable_type(cur)) return false;
    }
    if (accept_word(cur, "external")) {
        d->external = 1;
        if (accept_text(cur, ":=")) {
            const char* e = value_end(cur->pos, cur->end);
            d->expr = parse_expr_span(cur->pos, e);
            if (!d->expr) return false;
            cur->pos = e < cur->end ? e + 1 : e;
        } else {
            accept_char(cur, ';');
        }
        return true;
    }
    if (!accept_text(cur, ":=")) return false;
    const char* e = value_end(cur->pos, cur->end);
    d->expr = parse_expr_span(cur->pos, e);
    if (!d->expr) return false;
    cur->pos = e < cur->end ? e + 1 : e;
    return true;
}

bool parse_function_decl(xq_cursor* cur, quorvel_xquery_decl* d) {
    d->kind = XQ_DECL_FUNCTION;
    scan_ws(cur);
    const char* name = cur->pos;
    while (cur->pos < cur->end && xq_is_name_char(*cur->pos)) cur->pos++;
    if (cur->pos == name) return false;
    d->name = copy_range(name, cur->pos);
    if (!d->name || !accept_char(cur, '(')) return false;
    // Parameter names joined by 0x01; no fixed limit on their length.
    size_t params_len = 0, params_cap = 16;
    d->params = static_cast<char*>(std::malloc(params_cap));
    if (!d->params) return false;
    d->params[0] = '\0';
    for (;;) {
        if (accept_char(cur, ')')) break;
        char* p = parse_dollar_name(cur);
        if (!p) return false;
        size_t n = std::strlen(p);
        size_t need = params_len + (d->param_count ? 1 : 0) + n + 1;
        if (need > params_cap) {
            while (params_cap < need) params_cap *= 2;
            char* grown = static_cast<char*>(std::realloc(d->params, params_cap));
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
        // Step over a parameter type to the next "," or ")".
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
        if (*cur->pos == ',') cur->pos++;
    }
    // A return type is stepped over up to the body's "{".
    const char* open = static_cast<const char*>(std::memchr(cur->pos, '{', static_cast<size_t>(cur->end - cur->pos)));
    if (!open) return false;
    // "external" instead of a body is not supported.
    xq_cursor between{cur->pos, open};
    if (peek_word(&between, "external")) return false;
    int depth = 1;
    const char* p = open + 1;
    while (p < cur->end) {
        if (*p == '\'' || *p == '"') {
            xq_cursor lit{p, cur->end};
            scan_string(&lit);
            p = lit.pos;
            continue;
        }
        if (*p == '{') depth++;
        else if (*p == '}' && --depth == 0) break;
        p++;
    }
    const char* body = open + 1;
    while (body < p && xq_is_space(*body)) body++;
    // An empty body is the empty sequence.
    static const char kEmpty[] = "()";
    d->expr = body == p ? parse_expr_span(kEmpty, kEmpty + 2) : parse_expr_span(open + 1, p);
    if (!d->expr) return false;
    cur->pos = p < cur->end ? p + 1 : p;
    accept_char(cur, ';');
    return true;
}

// The value of a URI literal between a and b: references decoded, the
// doubled quote undoubled and blanks collapsed (malloc'd; NULL when memory
// runs out).
char* uri_literal(const char* a, const char* b) {
    char* uri = xq_literal_value(a, b, a[-1]);
    if (!uri) return nullptr;
    char* w = uri;
    bool blank = true;
    for (const char* r = uri; *r; r++) {
        if (xq_is_space(*r)) {
            if (!blank) *w++ = ' ';
            blank = true;
        } else {
            *w++ = *r;
            blank = false;
        }
    }
    if (w > uri && w[-1] == ' ') w--;
    *w = '\0';
    return uri;
}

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
        if (element && !(d->uri = copy_range(a, b))) return false;
    } else if (accept_word(cur, "empty")) {
        if (!accept_word(cur, "least") && !accept_word(cur, "greatest")) return false;
    } else if (!accept_literal(cur, &a, &b)) {
        return false;
    }
    accept_char(cur, ';');
    return true;
}

}  // namespace

bool parse_decl(xq_cursor* cur, quorvel_xquery_decl* d) {
    std::memset(d, 0, sizeof *d);
    scan_ws(cur);
    const char* w;
    size_t n = scan_word(cur, &w);
    if (!n) return false;
    cur->pos += n;
    if (word_is(w, n, "variable")) return parse_variable_decl(cur, d);
    if (word_is(w, n, "function")) return parse_function_decl(cur, d);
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
        d->name = copy_range(prefix, prefix_end);
        d->uri = copy_range(a, b);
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

void xq_decl_free(quorvel_xquery_decl* d) {
    std::free(d->name);
    std::free(d->uri);
    std::free(d->params);
    xpath_tree_release(d->expr);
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

void xq_free(quorvel_xquery* q) {
    if (!q) return;
    for (size_t i = 0; i < q->decl_count; i++) xq_decl_free(&q->decls[i]);
    std::free(q->decls);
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
    std::free(q->wrapper_name);
    xpath_tree_release(q->body);
    std::free(q);
}

namespace {

template <typename T>
bool append(T** array, size_t* count, const T& item) {
    T* grown = static_cast<T*>(std::realloc(*array, (*count + 1) * sizeof(T)));
    if (!grown) return false;
    grown[(*count)++] = item;
    *array = grown;
    return true;
}

// The expression from the cursor to the end scan_expr_segment finds.
quorvel_xpath_tree* segment(xq_cursor* cur, bool stop_at_comma, bool nested_flwor, bool stop_at_empty = false) {
    const char* start = cur->pos;
    scan_expr_segment(cur, stop_at_comma, nested_flwor, stop_at_empty);
    return parse_expr_span(start, cur->pos);
}

bool parse_window(xq_cursor* cur, quorvel_xquery_clause* c) {
    c->kind = XQ_CLAUSE_WINDOW;
    if (!accept_word(cur, "window")) return false;
    if (!(c->window_var = parse_dollar_name(cur))) return false;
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
    return true;
}

bool parse_binding(xq_cursor* cur, quorvel_xquery_clause* c, bool is_for) {
    c->kind = is_for ? XQ_CLAUSE_FOR : XQ_CLAUSE_LET;
    if (!(c->var = parse_dollar_name(cur))) return false;
    if (is_for) {
        if (accept_word(cur, "at") && !(c->pos_var = parse_dollar_name(cur))) return false;
        if (!accept_word(cur, "in")) return false;
    } else {
        skip_simple_type(cur);
        if (!accept_text(cur, ":=")) return false;
    }
    return (c->expr = segment(cur, true, true)) != nullptr;
}

// The evaluator binds the clauses by recursion, a level each, so a FLWOR
// has no more of them than an expression may nest deep.
bool clause_room(const quorvel_xquery* q) {
    if (q->clause_count < static_cast<size_t>(kXpathMaxNesting)) return true;
    quorvel_set_last_error(kXpathNestedTooDeeply);
    return false;
}

bool parse_flwor(xq_cursor* cur, quorvel_xquery* q) {
    for (;;) {
        scan_ws(cur);
        const char* w;
        size_t n = scan_word(cur, &w);
        if (!n) return false;
        cur->pos += n;
        if (word_is(w, n, "stable")) continue;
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
            quorvel_xpath_tree* cond = segment(cur, false, false);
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
            do {
                char* var = parse_dollar_name(cur);
                if (!var) return false;
                skip_simple_type(cur);
                quorvel_xpath_tree* key;
                if (accept_text(cur, ":=")) {
                    key = segment(cur, true, false);
                } else {
                    // The key is the variable itself.
                    size_t len = std::strlen(var);
                    char* ref = static_cast<char*>(std::malloc(len + 2));
                    if (ref) {
                        ref[0] = '$';
                        std::memcpy(ref + 1, var, len + 1);
                    }
                    key = ref ? parse_expr_span(ref, ref + len + 1) : nullptr;
                    std::free(ref);
                }
                if (key && accept_word(cur, "collation")) {
                    const char* a;
                    const char* b;
                    if (!accept_literal(cur, &a, &b)) {
                        xpath_tree_release(key);
                        key = nullptr;
                    }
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
                if (accept_word(cur, "descending")) s.descending = 1;
                else accept_word(cur, "ascending");
                if (peek_word(cur, "empty")) {
                    accept_word(cur, "empty");
                    if (accept_word(cur, "least")) s.empty_least = 1;
                    else if (!accept_word(cur, "greatest")) {
                        xpath_tree_release(s.key);
                        return false;
                    }
                }
                if (accept_word(cur, "collation")) {
                    const char* a;
                    const char* b;
                    if (!accept_literal(cur, &a, &b)) {
                        xpath_tree_release(s.key);
                        return false;
                    }
                }
                if (!append(&q->order_specs, &q->order_count, s)) {
                    xpath_tree_release(s.key);
                    return false;
                }
            } while (accept_char(cur, ','));
            continue;
        }
        if (word_is(w, n, "return")) {
            q->body = parse_expr_span(cur->pos, cur->end);
            return q->body != nullptr;
        }
        return false;
    }
}

// The "return" of a FLWOR's text at bracket depth 0, or NULL.
const char* find_return(const char* p, const char* end) {
    int depth = 0;
    const char* start = p;
    while (p < end) {
        char c = *p;
        if (c == '\'' || c == '"') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, c, static_cast<size_t>(end - p - 1)));
            if (!close) return nullptr;
            p = close + 1;
            continue;
        }
        if (c == '(' && p + 1 < end && p[1] == ':') {
            xq_cursor cur{p, end};
            scan_ws(&cur);
            p = cur.pos;
            continue;
        }
        if (c == '<' && p + 1 < end && (xq_is_letter(p[1]) || p[1] == '_' || p[1] == ':')) {
            p = xq_elem_ctor_end(p, end);
            if (!p) return nullptr;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') depth++;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0) depth--;
        else if (depth == 0 && c == 'r' && static_cast<size_t>(end - p) >= 6 && !std::memcmp(p, "return", 6) &&
                 (p == start || !(xq_is_letter(p[-1]) || (p[-1] >= '0' && p[-1] <= '9'))) &&
                 (p + 6 == end || xq_is_space(p[6])))
            return p;
        p++;
    }
    return nullptr;
}

bool has_word(const char* p, const char* end, const char* word) {
    size_t n = std::strlen(word);
    for (const char* q = p; static_cast<size_t>(end - q) >= n; q++) {
        if (std::memcmp(q, word, n)) continue;
        if ((q == p || xq_is_space(q[-1])) && (q + n == end || xq_is_space(q[n]))) return true;
    }
    return false;
}

// A query whose body is one plain direct element around a FLWOR with
// grouping or ordering: that FLWOR, with the element name kept so the
// result can be wrapped. NULL when the query does not have that shape.
quorvel_xquery* parse_wrapped(const char* text, size_t len) {
    const char* end = text + len;
    xq_cursor cur{text, end};
    for (;;) {
        while (cur.pos < cur.end && xq_is_space(*cur.pos)) cur.pos++;
        const char* w;
        size_t n = scan_word(&cur, &w);
        if (!(n && (word_is(w, n, "xquery") || word_is(w, n, "declare")) && w + n < end && xq_is_space(w[n]))) break;
        const char* p = w + n;
        while (p < end && *p != ';') {
            if (*p == '\'' || *p == '"') {
                const char* close = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
                p = close ? close + 1 : end;
                continue;
            }
            p++;
        }
        if (p >= end) return nullptr;
        cur.pos = p + 1;
    }
    const char* lt = cur.pos;
    if (lt >= end || *lt != '<' || lt + 1 >= end || !(xq_is_letter(lt[1]) || lt[1] == '_' || lt[1] == ':'))
        return nullptr;
    const char* name = lt + 1;
    const char* p = name;
    while (p < end && !xq_is_space(*p) && *p != '>') p++;
    if (p >= end || *p != '>') return nullptr;
    size_t name_len = static_cast<size_t>(p - name);
    p++;
    while (p < end && xq_is_space(*p)) p++;
    if (p >= end || *p != '{') return nullptr;
    const char* close = xq_enclosed_end(p, end);
    if (!close) return nullptr;
    const char* inner = p + 1;
    const char* inner_end = close;
    p = close + 1;
    while (p < end && xq_is_space(*p)) p++;
    if (static_cast<size_t>(end - p) < name_len + 3 || p[0] != '<' || p[1] != '/' ||
        std::memcmp(p + 2, name, name_len) != 0 || p[2 + name_len] != '>')
        return nullptr;
    for (p += name_len + 3; p < end; p++)
        if (!xq_is_space(*p)) return nullptr;
    const char* body = inner;
    while (body < inner_end && xq_is_space(*body)) body++;
    if (inner_end - inner < 5) return nullptr;
    bool flwor_start = (static_cast<size_t>(inner_end - body) >= 3 &&
                        (!std::memcmp(body, "for", 3) || !std::memcmp(body, "let", 3)) &&
                        (body + 3 == inner_end || xq_is_space(body[3])));
    if (!flwor_start || !(has_word(inner, inner_end, "group") || has_word(inner, inner_end, "order"))) return nullptr;
    const char* ret = find_return(inner, inner_end);
    if (!ret) return nullptr;
    size_t prolog_len = static_cast<size_t>(lt - text);
    size_t head_len = static_cast<size_t>(ret - inner);
    size_t tail_len = static_cast<size_t>(inner_end - (ret + 6));
    size_t total = prolog_len + head_len + 8 + tail_len;
    char* rebuilt = static_cast<char*>(std::malloc(total + 1));
    if (!rebuilt) return nullptr;
    std::memcpy(rebuilt, text, prolog_len);
    std::memcpy(rebuilt + prolog_len, inner, head_len);
    std::memcpy(rebuilt + prolog_len + head_len, " return ", 8);
    std::memcpy(rebuilt + prolog_len + head_len + 8, ret + 6, tail_len);
    rebuilt[total] = '\0';
    quorvel_xquery* q = quorvel_xquery_parse(rebuilt, total);
    std::free(rebuilt);
    if (!q) return nullptr;
    q->wrapper_name = copy_range(name, name + name_len);
    if (!q->wrapper_name) {
        xq_free(q);
        return nullptr;
    }
    return q;
}

// The version declaration: false (cursor unchanged) when it is incomplete.
bool parse_version(xq_cursor* cur) {
    xq_cursor c = *cur;
    const char* a;
    const char* b;
    if (!accept_word(&c, "version") || !accept_literal(&c, &a, &b)) return false;
    if (accept_word(&c, "encoding") && !accept_literal(&c, &a, &b)) return false;
    if (!accept_char(&c, ';')) return false;
    *cur = c;
    return true;
}

quorvel_xquery* parse_query(const char* text, size_t len) {
    auto* q = static_cast<quorvel_xquery*>(std::calloc(1, sizeof(quorvel_xquery)));
    if (!q) return nullptr;
    xq_cursor cur{text, text + len};
    for (;;) {
        scan_ws(&cur);
        const char* w;
        size_t n = scan_word(&cur, &w);
        if (!n) break;
        if (word_is(w, n, "xquery")) {
            xq_cursor after{cur.pos + n, cur.end};
            if (!parse_version(&after)) break;
            cur = after;
            continue;
        }
        if (!word_is(w, n, "declare")) break;
        cur.pos += n;
        quorvel_xquery_decl d;
        if (!parse_decl(&cur, &d) || !append(&q->decls, &q->decl_count, d)) {
            xq_decl_free(&d);
            xq_free(q);
            return nullptr;
        }
    }
    scan_ws(&cur);
    if (peek_word(&cur, "for") || peek_word(&cur, "let")) {
        // "for" or "let" that begins an XPath expression of its own (the
        // whole body a for expression) still reads as a FLWOR.
        if (!parse_flwor(&cur, q)) {
            xq_free(q);
            return nullptr;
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

QUORVEL_API quorvel_xquery* quorvel_xquery_parse(const char* text, size_t len) {
    if (!text || !len) return nullptr;
    const char* outer_start;
    const char* outer_end;
    xq_query_text(&outer_start, &outer_end);
    xq_set_query_text(text, text + len);
    quorvel_xquery* q = parse_wrapped(text, len);
    if (!q) {
        // parse_wrapped reads a text of its own through this function.
        xq_set_query_text(text, text + len);
        // A failure the expression parser did not explain is a structure the
        // front end does not know: say so rather than leave an older message.
        quorvel_set_last_error("");
        q = parse_query(text, len);
        if (!q) {
            const char* message = quorvel_last_error();
            if (!message || !message[0]) quorvel_set_last_error("XQuery syntax not recognised");
        }
    }
    xq_set_query_text(outer_start, outer_end);
    return q;
}

QUORVEL_API void quorvel_xquery_free(quorvel_xquery* query) { xq_free(query); }
