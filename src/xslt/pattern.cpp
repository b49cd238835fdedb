// Derived forms of a match pattern: the chain of simple steps that template
// selection tests by walking up from a node, the default priority, and the
// keys by which templates are filed into per-mode buckets. None of them is
// ever required: a text they cannot describe is matched through its
// compiled XPath form, only more slowly.
#include <cstdlib>
#include <cstring>

#include "xslt/xslt.h"

namespace {

constexpr int32_t kMaxSteps = 32;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return is_ascii_letter(c) || c == '_'; }
bool is_name_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-' || c == '.'; }

// A plain unprefixed name: the only names a bucket key or step may carry,
// since lookup compares them with a node's local name.
bool is_ncname(const char* s, size_t n) {
    if (n == 0 || !is_name_start(s[0])) return false;
    for (size_t i = 1; i < n; ++i)
        if (!is_name_char(s[i])) return false;
    return true;
}

char* copy_range(const char* s, size_t n) {
    char* out = static_cast<char*>(xslt_alloc(n + 1));
    if (!out) return nullptr;
    std::memcpy(out, s, n);
    out[n] = '\0';
    return out;
}

bool starts_with(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// Default priority of one alternative, used when the template gives none.
double default_priority(const char* text) {
    // "/" alone is a kind test of the document node.
    size_t start = std::strspn(text, " \t\r\n");
    if (text[start] == '/' && text[start + 1 + std::strspn(text + start + 1, " \t\r\n")] == '\0') return -0.5;
    if (!*text || std::strchr(text, '/') || std::strchr(text, '[')) return 0.5;
    // "document-node()" is a kind test, as wide as "/"; document-node(E)
    // has the priority of its element test E.
    {
        const char* r = text + start;
        if (starts_with(r, "self::document-node")) r += 6;  // as the pattern's root form writes it
        if (starts_with(r, "document-node")) {
            r += 13;
            r += std::strspn(r, " \t\r\n");
            if (*r == '(') {
                ++r;
                r += std::strspn(r, " \t\r\n");
                if (*r == ')' && r[1 + std::strspn(r + 1, " \t\r\n")] == '\0') return -0.5;
                const char* close = std::strrchr(r, ')');
                if (close && close[1 + std::strspn(close + 1, " \t\r\n")] == '\0' && close - r < 128) {
                    char inner[128];
                    std::memcpy(inner, r, static_cast<size_t>(close - r));
                    inner[close - r] = '\0';
                    if (starts_with(inner, "element") || starts_with(inner, "schema-element"))
                        return default_priority(inner);
                }
            }
        }
    }
    const char* r = text;
    while (*r == ' ') ++r;
    if (starts_with(r, "child::"))
        r += 7;
    else if (starts_with(r, "attribute::") || starts_with(r, "namespace::"))
        r += 11;
    else if (*r == '@')
        ++r;
    while (*r == ' ') ++r;
    if (starts_with(r, "processing-instruction(")) {
        // With a target (a literal or an NCName) as wide as a name test.
        const char* after = r + std::strlen("processing-instruction(");
        while (is_blank(*after)) ++after;
        return *after == ')' ? -0.5 : 0;
    }
    // element(...) and attribute(...): without a name (or with "*") as wide
    // as "*", with a name or a type as a name test, with both narrower.
    for (const char* kind : {"element", "attribute", "schema-element", "schema-attribute"}) {
        if (!starts_with(r, kind)) continue;
        const char* q = r + std::strlen(kind);
        while (is_blank(*q)) ++q;
        if (*q != '(') break;
        const char* close = std::strchr(q, ')');
        if (!close || close[1 + std::strspn(close + 1, " \t\r\n")] != '\0') break;
        if (kind[0] == 's') return 0.25;
        const char* comma = static_cast<const char*>(std::memchr(q, ',', static_cast<size_t>(close - q)));
        const char* name = q + 1 + std::strspn(q + 1, " \t\r\n");
        const bool any_name = name == close || name == comma || (*name == '*' && !is_name_char(name[1]) &&
                                                                 name[1] != ':');
        if (!comma) return any_name ? -0.5 : 0;
        return any_name ? 0 : 0.25;
    }
    size_t n = std::strlen(r);
    while (n > 0 && is_blank(r[n - 1])) --n;
    if (n > 127) return 0.5;
    const char* colon = static_cast<const char*>(std::memchr(r, ':', n));
    if (colon && colon + 2 == r + n && colon[1] == '*') return -0.25;
    // "*:name" tests the local name in any namespace: as wide as "prefix:*".
    if (n > 2 && r[0] == '*' && r[1] == ':' && is_ncname(r + 2, n - 2)) return -0.25;
    if ((n == 1 && r[0] == '*') || (n == 6 && std::strncmp(r, "node()", 6) == 0) ||
        (n == 9 && std::strncmp(r, "comment()", 9) == 0) || (n == 6 && std::strncmp(r, "text()", 6) == 0) ||
        starts_with(r, "processing-instruction"))
        return -0.5;
    if (std::memchr(r, '(', n)) return 0.5;
    return 0;
}

// Trims blanks at both ends of [*s, *s + *n).
void trim(const char** s, size_t* n) {
    while (*n > 0 && is_blank(**s)) ++*s, --*n;
    while (*n > 0 && is_blank((*s)[*n - 1])) --*n;
}

}  // namespace

namespace {

// Kind tests the engine reads as calls ("element(a)", "document-node()"):
// a pattern may name them wherever a step may stand.
bool kind_test_call(const quorvel_xpath_ast_node* n) {
    if (n->type != AST_FUNCTION_CALL || !n->text) return false;
    for (const char* kind : {"element", "attribute", "document-node", "schema-element", "schema-attribute",
                             "namespace-node"})
        if (!std::strcmp(n->text, kind)) return true;
    return false;
}

// A call that may start a pattern: one of the functions that give nodes
// from values known before the match, each argument a literal or variable.
bool head_call(const quorvel_xpath_ast_node* n) {
    if (n->type != AST_FUNCTION_CALL || !n->text) return false;
    if (kind_test_call(n)) return true;
    const char* name = starts_with(n->text, "fn:") ? n->text + 3 : n->text;
    bool allowed = false;
    for (const char* f : {"doc", "id", "element-with-id", "key", "root"}) allowed = allowed || !std::strcmp(name, f);
    if (!allowed) return false;
    for (size_t i = 0; i < n->count; ++i) {
        int32_t t = n->children[i]->type;
        if (t != AST_STRING && t != AST_NUMBER && t != AST_VARIABLE) return false;
    }
    return true;
}

bool forward_step(const quorvel_xpath_ast_node* n) {
    if (n->type != AST_STEP) return false;
    switch (n->axis) {
        case AXIS_CHILD: case AXIS_ATTRIBUTE: case AXIS_SELF: case AXIS_DESCENDANT: case AXIS_DESCENDANT_OR_SELF:
        case AXIS_NAMESPACE:
            return true;
        default:
            return false;
    }
}

bool steps_ok(const quorvel_xpath_ast_node* n) {
    if (n->type == AST_STEP) return forward_step(n);
    if (n->type != AST_RELATIVE_PATH) return false;
    for (size_t i = 0; i < n->count; ++i)
        if (!forward_step(n->children[i])) return false;
    return true;
}

// The tree is at most kXpathMaxNesting tall, so the recursion is bounded.
bool form_ok(const quorvel_xpath_ast_node* n) {
    if (!n) return false;
    switch (n->type) {
        case AST_STEP:
        case AST_RELATIVE_PATH:
            return steps_ok(n);
        case AST_ABSOLUTE_PATH:
            for (size_t i = 0; i < n->count; ++i)
                if (!steps_ok(n->children[i])) return false;
            return true;
        case AST_VARIABLE:
            return true;
        case AST_FUNCTION_CALL:
            return head_call(n);
        case AST_FILTER:
            return n->count >= 1 && form_ok(n->children[0]);
        case AST_FILTER_PATH:
            if (n->count < 2 || !form_ok(n->children[0])) return false;
            for (size_t i = 1; i < n->count; ++i)
                if (!steps_ok(n->children[i])) return false;
            return true;
        case AST_OPERATOR:
            switch (static_cast<int32_t>(n->number)) {
                case OP_UNION: case OP_INTERSECT: case OP_EXCEPT:
                    return n->count == 2 && form_ok(n->children[0]) && form_ok(n->children[1]);
                case OP_SIMPLE_MAP: {
                    // "a/element(b)" is read as a map over the kind test;
                    // steps after it continue the path. Any other call
                    // after a slash, and "!", make no pattern.
                    if (n->count != 2 || !form_ok(n->children[0])) return false;
                    const quorvel_xpath_ast_node* right = n->children[1];
                    return kind_test_call(right) || (right->type == AST_RELATIVE_PATH && steps_ok(right));
                }
                default:
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace

bool xslt_pattern_form_ok(const quorvel_xpath_ast_node* root) { return form_ok(root); }

int32_t xslt_pattern_compile_steps(quorvel_xslt_pattern* pattern, const char* text) {
    pattern->steps = nullptr;
    pattern->step_count = 0;
    pattern->steps_usable = 0;
    pattern->absolute = 0;
    const char* p = text;
    while (*p == ' ') ++p;
    if (!*p) return 0;
    if (*p == '/') {
        pattern->absolute = 1;
        ++p;
        if (*p == '/') return 0;
    }
    quorvel_xslt_pattern_step steps[kMaxSteps] = {};
    int32_t count = 0;
    bool usable = false;
    for (;;) {
        if (count == kMaxSteps) break;
        quorvel_xslt_pattern_step* step = &steps[count];
        while (is_space_or_tab(*p)) ++p;
        if (!*p) break;
        if (*p == '@') {
            step->attribute = 1;
            ++p;
        }
        if (*p == '*') {
            // "*:name" and "*" followed by anything but the step's end are
            // namespace tests the step form cannot express.
            ++p;
            if (*p == ':') break;
            step->kind = XSLT_STEP_NAME;
        } else if (is_name_start(*p) && !starts_with(p, "node(") && !starts_with(p, "text(") &&
                   !starts_with(p, "comment(") && !starts_with(p, "processing-instruction(")) {
            const char* start = p;
            while (is_name_char(*p)) ++p;
            if (*p == ':' || *p == '(') break;  // prefixed name, axis or function
            step->name = copy_range(start, static_cast<size_t>(p - start));
            if (!step->name) break;
            step->kind = XSLT_STEP_NAME;
        } else {
            static const struct { const char* text; int32_t kind; } kinds[] = {
                {"node(", XSLT_STEP_NODE}, {"text(", XSLT_STEP_TEXT}, {"comment(", XSLT_STEP_COMMENT},
                {"processing-instruction(", XSLT_STEP_PI}};
            bool found = false;
            for (const auto& k : kinds) {
                if (starts_with(p, k.text)) {
                    p += std::strlen(k.text);
                    while (is_space_or_tab(*p)) ++p;
                    if (*p == ')') {
                        ++p;
                        step->kind = k.kind;
                        found = true;
                    }
                    break;
                }
            }
            if (!found) break;
            // An attribute step is a name test; "@node()" is left to the engine.
            if (step->attribute) break;
        }
        ++count;
        while (is_space_or_tab(*p)) ++p;
        if (*p == '[') {
            const char* open = p + 1;
            int depth = 1;
            ++p;
            while (*p && depth > 0) {
                if (*p == '[') ++depth;
                if (*p == ']') --depth;
                ++p;
            }
            if (depth != 0) break;
            const char* body = open;
            size_t n = static_cast<size_t>(p - 1 - open);
            trim(&body, &n);
            char* predicate = copy_range(body, n);
            if (!predicate) break;
            bool positional = std::strstr(predicate, "position(") || std::strstr(predicate, "last(");
            // A numeric predicate is positional too, decided when it runs;
            // the matcher leaves the step form for it.
            if (!positional && n > 0) step->predicate = quorvel_xpath_compile(predicate);
            xslt_free(predicate);
            if (!step->predicate) break;
            while (is_space_or_tab(*p)) ++p;
        }
        if (!*p) {
            usable = true;
            break;
        }
        if (*p != '/' || !p[1] || p[1] == '/') break;
        // Only the last step may carry a predicate.
        if (step->predicate) break;
        ++p;
    }
    if (!usable) {
        for (int32_t i = 0; i <= count && i < kMaxSteps; ++i) {
            xslt_free(steps[i].name);
            quorvel_xpath_compiled_free(steps[i].predicate);
        }
        return 0;
    }
    pattern->steps = static_cast<quorvel_xslt_pattern_step*>(xslt_alloc(sizeof(steps[0]) * count));
    if (!pattern->steps) {
        for (int32_t i = 0; i < count; ++i) {
            xslt_free(steps[i].name);
            quorvel_xpath_compiled_free(steps[i].predicate);
        }
        return 0;
    }
    std::memcpy(pattern->steps, steps, sizeof(steps[0]) * count);
    pattern->step_count = count;
    pattern->steps_usable = 1;
    return 1;
}

void xslt_pattern_derive_keys(quorvel_xslt_pattern* pattern, const char* text, int32_t has_priority,
                              double priority) {
    pattern->priority = has_priority ? priority : default_priority(text);
    pattern->name_key_set = 0;
    pattern->element_key_set = 0;
    pattern->attr_key_set = 0;
    const char* s = text;
    size_t n = std::strlen(s);
    trim(&s, &n);
    // A path is filed under its last step ("section/title" matches title
    // elements only): the text after the last "/" outside predicates,
    // parentheses and literals. Such a pattern has no name_key.
    const char* last_slash = nullptr;
    int nesting = 0;
    char literal = 0;
    for (const char* q = s; q < s + n; ++q) {
        if (literal) {
            if (*q == literal) literal = 0;
        } else if (*q == '\'' || *q == '"') {
            literal = *q;
        } else if (*q == '[' || *q == '(') {
            ++nesting;
        } else if (*q == ']' || *q == ')') {
            --nesting;
        } else if (*q == '/' && nesting == 0) {
            last_slash = q;
        } else if (nesting == 0 && is_name_start(*q) && (q == s || !is_name_char(q[-1]))) {
            // "a/b except a/c" selects b elements: past an operator the
            // last step says nothing, and the pattern stays generic.
            size_t length = 1;
            while (q + length < s + n && is_name_char(q[length])) ++length;
            for (const char* word : {"union", "intersect", "except"})
                if (length == std::strlen(word) && !std::memcmp(q, word, length)) return;
            q += length - 1;
        }
    }
    if (literal || nesting != 0) return;
    if (last_slash) {
        n -= static_cast<size_t>(last_slash + 1 - s);
        s = last_slash + 1;
        trim(&s, &n);
    }
    // name_key: a plain name or "*". A name that is not a plain name (a
    // prefixed one, "item [..]" with its blank) has no key: it stays generic.
    if (!last_slash && ((n == 1 && s[0] == '*') || is_ncname(s, n))) {
        if (n < sizeof(pattern->name_key)) {
            std::memcpy(pattern->name_key, s, n);
            pattern->name_key[n] = '\0';
            pattern->name_key_set = 1;
        }
    }
    // Element key: the name before the first "[", blanks before the "["
    // allowed. Attribute key: exactly [@name = 'value'] after it, blanks
    // allowed around the name, the "=" and inside the brackets.
    const char* bracket = static_cast<const char*>(std::memchr(s, '[', n));
    const char* name = s;
    size_t name_length = bracket ? static_cast<size_t>(bracket - s) : n;
    trim(&name, &name_length);
    if (!is_ncname(name, name_length) || name_length >= sizeof(pattern->element_key)) return;
    std::memcpy(pattern->element_key, name, name_length);
    pattern->element_key[name_length] = '\0';
    pattern->element_key_set = 1;
    if (!bracket) return;
    const char* p = bracket + 1;
    const char* end = s + n;
    while (p < end && is_blank(*p)) ++p;
    if (p >= end || *p != '@') return;
    ++p;
    while (p < end && is_blank(*p)) ++p;
    const char* attr = p;
    while (p < end && is_name_char(*p)) ++p;
    size_t attr_length = static_cast<size_t>(p - attr);
    if (attr_length == 0 || attr_length >= sizeof(pattern->attr_name) || !is_name_start(attr[0])) return;
    while (p < end && is_blank(*p)) ++p;
    if (p >= end || *p != '=') return;
    ++p;
    while (p < end && is_blank(*p)) ++p;
    if (p >= end || (*p != '\'' && *p != '"')) return;
    char quote = *p++;
    const char* value = p;
    while (p < end && *p != quote) ++p;
    if (p >= end) return;
    size_t value_length = static_cast<size_t>(p - value);
    ++p;
    while (p < end && is_blank(*p)) ++p;
    if (p >= end || *p != ']' || p + 1 != end) return;
    if (value_length >= sizeof(pattern->attr_value)) return;
    // Values are compared with the attribute as decoded: a reference in the
    // literal would need the engine's string rules, so such keys stay generic.
    if (std::memchr(value, '&', value_length)) return;
    std::memcpy(pattern->attr_name, attr, attr_length);
    pattern->attr_name[attr_length] = '\0';
    std::memcpy(pattern->attr_value, value, value_length);
    pattern->attr_value[value_length] = '\0';
    pattern->attr_key_set = 1;
}

int32_t xslt_name_key_matches(const char* key, quorvel_element* element) {
    if (!key || !element) return 0;
    if (key[0] == '*' && key[1] == '\0') return 1;
    if (std::strcmp(quorvel_element_name(element), key) != 0) return 0;
    const char* uri = quorvel_element_get_namespace_uri(element);
    return !uri || !*uri;
}

int32_t step_node_matches(const quorvel_xslt_pattern_step* step, quorvel_node* node) {
    if (!step || !node) return 0;
    if (step->attribute) {
        if (node->kind != kXpathAttributeNode) return 0;
        auto* attr = reinterpret_cast<quorvel_xpath_attribute_node*>(node);
        if (!step->name) return 1;
        if (attr->namespace_uri && *attr->namespace_uri) return 0;
        return std::strcmp(attr->name, step->name) == 0;
    }
    switch (step->kind) {
        case XSLT_STEP_NAME:
            if (node->kind != QUORVEL_NODE_ELEMENT) return 0;
            return step->name ? xslt_name_key_matches(step->name, reinterpret_cast<quorvel_element*>(node)) : 1;
        case XSLT_STEP_NODE:
            // node() in a pattern is a child step: no document, attribute or
            // namespace node.
            return node->kind != QUORVEL_NODE_DOCUMENT && node->kind != kXpathAttributeNode &&
                   node->kind != kXpathNamespaceNode;
        case XSLT_STEP_TEXT:
            return node->kind == QUORVEL_NODE_TEXT || node->kind == QUORVEL_NODE_CDATA;
        case XSLT_STEP_COMMENT:
            return node->kind == QUORVEL_NODE_COMMENT;
        case XSLT_STEP_PI:
            return node->kind == QUORVEL_NODE_PI;
        default:
            return 0;
    }
}

namespace {

// Whether text at p reads "document-node" "(" ")" followed by "/" (blanks
// allowed between); *after is then where the "/" stands.
bool document_node_root(const char* p, const char** after) {
    if (std::strncmp(p, "document-node", 13) != 0) return false;
    p += 13;
    while (is_blank(*p)) ++p;
    if (*p++ != '(') return false;
    while (is_blank(*p)) ++p;
    if (*p++ != ')') return false;
    while (is_blank(*p)) ++p;
    if (*p != '/') return false;
    *after = p;
    return true;
}

// A kind test "element(...)" or "attribute(...)" at p with no argument, "*"
// or one name (no type): its step form written to out ("*", "name", "@*",
// "@name"; without the "@" after an explicit axis), *after past it. False
// for anything else, which stays as written.
bool kind_test_step(const char* p, bool after_axis, char* out, size_t* written, const char** after) {
    bool attribute = !std::strncmp(p, "attribute", 9);
    if (!attribute && std::strncmp(p, "element", 7) != 0) return false;
    const char* q = p + (attribute ? 9 : 7);
    while (is_blank(*q)) ++q;
    if (*q++ != '(') return false;
    while (is_blank(*q)) ++q;
    const char* name = q;
    if (*q == '*') {
        ++q;
    } else {
        while (is_name_char(*q) || *q == ':' || static_cast<unsigned char>(*q) >= 0x80) ++q;
    }
    size_t name_length = static_cast<size_t>(q - name);
    while (is_blank(*q)) ++q;
    if (*q != ')') return false;
    size_t o = 0;
    if (attribute && !after_axis) out[o++] = '@';
    if (!name_length) {
        out[o++] = '*';
    } else {
        std::memcpy(out + o, name, name_length);
        o += name_length;
    }
    *written = o;
    *after = q + 1;
    return true;
}

}  // namespace

char* xslt_pattern_root_form(const char* text) {
    size_t n = std::strlen(text);
    // Each rewrite but two shortens the text; "namespace-node()" (16 bytes
    // at least) grows by one, "document-node(e)" (at least 16) by six.
    char* out = static_cast<char*>(xslt_alloc(n + n / 2 + 1));
    if (!out) return nullptr;
    size_t o = 0;
    // Where an alternative may start: the beginning, after "|" or "union",
    // or inside a grouping parenthesis; never in a predicate or call.
    bool alternative_start = true;
    // Where a step may start: an alternative's start, after "/" or "::".
    bool step_start = true;
    int predicates = 0;
    // Open parentheses: true for a call's (its content is an expression).
    bool calls[64];
    int parens = 0;
    char quote = 0;
    for (const char* p = text; *p;) {
        char ch = *p;
        if (quote) {
            if (ch == quote) quote = 0;
            out[o++] = *p++;
            continue;
        }
        const char* after = nullptr;
        bool in_call = parens > 0 && parens <= 64 && calls[parens - 1];
        if (alternative_start && !predicates && !in_call && document_node_root(p, &after)) {
            // document-node()/a: as /a, from the root of a tree that is a
            // document node.
            p = after;
            alternative_start = false;
            step_start = true;
            continue;
        }
        if (alternative_start && !predicates && !in_call && *p == 'd' && !std::strncmp(p, "document-node", 13)) {
            // document-node(element(...)) first in an alternative tests the
            // node itself: the root of its tree, not a child of some node.
            const char* q = p + 13;
            while (is_blank(*q)) ++q;
            if (*q == '(') {
                ++q;
                while (is_blank(*q)) ++q;
                if (*q != ')') {
                    std::memcpy(out + o, "self::", 6);
                    o += 6;
                }
            }
        }
        if (step_start && !predicates && !in_call && *p == 'n' && !std::strncmp(p, "namespace-node", 14)) {
            // namespace-node() as a step without an axis is a step of the
            // namespace axis, as attribute() is of the attribute axis.
            size_t k = o;
            while (k > 0 && is_blank(out[k - 1])) --k;
            bool after_axis = k >= 2 && out[k - 1] == ':' && out[k - 2] == ':';
            const char* q = p + 14;
            while (is_blank(*q)) ++q;
            if (!after_axis && *q == '(') {
                ++q;
                while (is_blank(*q)) ++q;
                if (*q == ')') {
                    std::memcpy(out + o, "namespace::node()", 17);
                    o += 17;
                    p = q + 1;
                    step_start = false;
                    alternative_start = false;
                    continue;
                }
            }
        }
        if (step_start && !predicates && !in_call && (*p == 'e' || *p == 'a')) {
            // element(a) and attribute(a) as steps: the name tests they are
            // (element() any element, attribute() any attribute). After an
            // explicit axis only attribute:: takes an attribute test.
            size_t k = o;
            while (k > 0 && is_blank(out[k - 1])) --k;
            bool after_axis = k >= 2 && out[k - 1] == ':' && out[k - 2] == ':';
            bool attribute_axis = after_axis && k >= 11 && !std::strncmp(out + k - 11, "attribute::", 11);
            size_t written = 0;
            if (kind_test_step(p, after_axis, out + o, &written, &after) &&
                (!after_axis || attribute_axis == (*p == 'a'))) {
                o += written;
                p = after;
                step_start = false;
                alternative_start = false;
                continue;
            }
        }
        if (is_blank(ch)) {
            out[o++] = *p++;
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '[') {
            ++predicates;
        } else if (ch == ']') {
            if (predicates) --predicates;
        } else if (ch == '(') {
            // A call when a name ends right before it (blanks apart).
            size_t k = o;
            while (k > 0 && is_blank(out[k - 1])) --k;
            bool call = k > 0 && (is_name_char(out[k - 1]) || static_cast<unsigned char>(out[k - 1]) >= 0x80);
            if (parens < 64) calls[parens] = call || predicates > 0;
            ++parens;
        } else if (ch == ')') {
            if (parens) --parens;
        }
        alternative_start = !predicates && (ch == '|' || (ch == '(' && parens <= 64 && !calls[parens - 1]));
        step_start = alternative_start || (!predicates && (ch == '/' || (ch == ':' && o > 0 && out[o - 1] == ':')));
        if (!predicates && !std::strncmp(p, "union", 5) && o > 0 && is_blank(out[o - 1]) && is_blank(p[5])) {
            std::memcpy(out + o, p, 5);
            o += 5;
            p += 5;
            alternative_start = true;
            step_start = true;
            continue;
        }
        out[o++] = *p++;
    }
    out[o] = '\0';
    return out;
}
