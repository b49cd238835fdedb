// The XML syntax of RELAX NG, checked on a schema document before it is
// read: which elements stand where, how many of them, which attributes
// each takes and what their values may be. The reader itself only looks at
// what it needs, so without this pass a schema with, say, a stray
// attribute or two excepts in one data pattern would load. Foreign
// elements (annotations) are allowed wherever the syntax allows them and
// their content is never looked at; foreign attributes (in a namespace
// other than none and RELAX NG's) are allowed everywhere.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/utf8.h"
#include "dom/dom.h"
#include "relaxng/rng.h"
#include "xpath_functions/functions.h"

namespace {

constexpr const char kRngNs[] = "http://relaxng.org/ns/structure/1.0";
// Schema elements nested deeper than this are refused rather than walked.
constexpr int kMaxSyntaxDepth = 4000;

// What an element may be, by the place it stands in.
enum place : int { kPattern, kNameClass, kGrammarContent, kIncludeContent };

bool in_rng_ns(quorvel_element* e) {
    const char* uri = quorvel_element_get_namespace_uri(e);
    return uri && !std::strcmp(uri, kRngNs);
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value without leading and trailing white space, into buffer (cut to
// its size; a cut value is never a valid name anyway).
const char* trimmed(const char* v, char* buffer, size_t size) {
    while (space(*v)) v++;
    size_t n = std::strlen(v);
    while (n && space(v[n - 1])) n--;
    if (n >= size) n = size - 1;
    std::memcpy(buffer, v, n);
    buffer[n] = '\0';
    return buffer;
}

struct checker {
    char* err;
    bool failed = false;

    __attribute__((format(printf, 3, 4))) bool refuse(const quorvel_element* e, const char* format, ...) {
        char what[200];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(what, sizeof what, format, ap);
        va_end(ap);
        const char* name = quorvel_element_get_name(const_cast<quorvel_element*>(e));
        std::snprintf(err, kRngErrorSize, "%s at line %d: %s", name ? name : "?",
                      quorvel_node_line(reinterpret_cast<const quorvel_node*>(e)), what);
        failed = true;
        return false;
    }

    bool element(quorvel_element* e, place where, int depth);
    bool attributes(quorvel_element* e, const char* const* allowed);
    bool text_only(quorvel_element* e);
    bool no_text(quorvel_element* e);
    bool children(quorvel_element* e, place where, int min, int max, int depth, quorvel_element* from = nullptr);
};

bool name_is(const quorvel_element* e, const char* local) {
    const char* n = quorvel_element_get_name(const_cast<quorvel_element*>(e));
    return n && !std::strcmp(n, local);
}

// The first RELAX NG element child of e from `from` on (NULL: the first).
quorvel_element* rng_from(quorvel_element* c) {
    for (; c; c = rng_next_element(c))
        if (in_rng_ns(c)) return c;
    return nullptr;
}

quorvel_element* rng_child(quorvel_element* e, quorvel_element* from = nullptr) {
    return rng_from(from ? from : rng_first_child_element(e));
}

quorvel_element* next_rng(quorvel_element* c) { return rng_from(rng_next_element(c)); }

bool hex(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// Whether a '%' of the value is not followed by two hex digits: such a
// value is no URI reference, even once the characters URIs do not allow
// are escaped.
bool bad_escape(const char* v) {
    for (const char* p = std::strchr(v, '%'); p; p = std::strchr(p + 1, '%'))
        if (!hex(p[1]) || !hex(p[2])) return true;
    return false;
}

// Whether the value begins with a URI scheme and its colon.
bool has_scheme(const char* v) {
    if (!((*v | 0x20) >= 'a' && (*v | 0x20) <= 'z')) return false;
    const char* p = v + 1;
    while (((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z') || (*p >= '0' && *p <= '9') || *p == '+' || *p == '-' ||
           *p == '.')
        p++;
    return *p == ':';
}

// The unqualified attributes each element takes besides ns and
// datatypeLibrary, which every element may carry.
constexpr const char* kNone[] = {nullptr};
constexpr const char* kName[] = {"name", nullptr};
constexpr const char* kNameCombine[] = {"name", "combine", nullptr};
constexpr const char* kCombine[] = {"combine", nullptr};
constexpr const char* kType[] = {"type", nullptr};
constexpr const char* kHref[] = {"href", nullptr};

bool checker::attributes(quorvel_element* e, const char* const* allowed) {
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        if (rng_is_xmlns(a)) continue;
        const char* ns = rng_attr_ns(a);
        const char* local = rng_attr_local(a);
        if (*ns) {
            if (!std::strcmp(ns, kRngNs))
                return refuse(e, "attribute \"%s\" is in the RELAX NG namespace, where no attribute is", a->name);
            continue;  // a foreign attribute: an annotation
        }
        if (std::strchr(a->name, ':')) continue;  // a prefix the document does not bind: not ours either
        bool known = !std::strcmp(local, "ns") || !std::strcmp(local, "datatypeLibrary");
        for (const char* const* k = allowed; !known && *k; k++) known = !std::strcmp(*k, local);
        if (!known) return refuse(e, "attribute \"%s\" is not allowed here", local);
        const char* value = rng_attr_value(e, a);
        char buffer[256];
        if (!std::strcmp(local, "datatypeLibrary")) {
            // The empty string, or an absolute URI without fragment.
            if (*value && (!has_scheme(value) || bad_escape(value) || std::strchr(value, '#')))
                return refuse(e, "datatypeLibrary \"%s\" is neither empty nor an absolute URI without fragment",
                              value);
        } else if (!std::strcmp(local, "href")) {
            if (bad_escape(value) || std::strchr(value, '#'))
                return refuse(e, "href \"%s\" is not a URI reference without fragment", value);
        } else if (!std::strcmp(local, "combine")) {
            const char* v = trimmed(value, buffer, sizeof buffer);
            if (std::strcmp(v, "choice") != 0 && std::strcmp(v, "interleave") != 0)
                return refuse(e, "combine \"%s\" is neither choice nor interleave", v);
        } else if (!std::strcmp(local, "type") ||
                   (!std::strcmp(local, "name") && !name_is(e, "element") && !name_is(e, "attribute"))) {
            const char* v = trimmed(value, buffer, sizeof buffer);
            if (!rng_is_ncname(v)) return refuse(e, "%s \"%s\" is not an NCName", local, v);
        } else if (!std::strcmp(local, "name")) {
            const char* v = trimmed(value, buffer, sizeof buffer);
            if (!rng_is_qname(v)) return refuse(e, "name \"%s\" is not a QName", v);
        }
    }
    for (const char* const* k = allowed; *k; k++) {
        // Required: every listed attribute but combine, and name on element
        // and attribute (which may give a name class instead).
        if (!std::strcmp(*k, "combine")) continue;
        if (!std::strcmp(*k, "name") && (name_is(e, "element") || name_is(e, "attribute"))) continue;
        if (!std::strcmp(*k, "type") && name_is(e, "value")) continue;
        if (!quorvel_element_attribute(e, *k)) return refuse(e, "the attribute \"%s\" is missing", *k);
    }
    return true;
}

const char* node_text(const quorvel_node* n) {
    int kind = quorvel_node_get_type(n);
    return kind == QUORVEL_NODE_TEXT || kind == QUORVEL_NODE_CDATA ? quorvel_text_node_get_content(n) : nullptr;
}

// Elements whose content is a string hold no element, foreign or not.
bool checker::text_only(quorvel_element* e) {
    if (quorvel_element* c = rng_first_child_element(e))
        return refuse(e, "holds text only, not the element <%s>", quorvel_element_get_name(c));
    return true;
}

// Every other element holds no text but white space (foreign elements
// hold what they like: they are not walked).
bool checker::no_text(quorvel_element* e) {
    for (quorvel_node* n = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); n;
         n = quorvel_node_next_sibling(n)) {
        const char* t = node_text(n);
        if (t && !rng_is_ws(t)) return refuse(e, "holds text, which only value, param and name may");
    }
    return true;
}

const char* place_name(place where) {
    switch (where) {
        case kPattern: return "pattern";
        case kNameClass: return "name class";
        case kGrammarContent: return "grammar content (start, define, div, include)";
        case kIncludeContent: return "include content (start, define, div)";
    }
    return "";
}

// e's RELAX NG children from `from` on are each of the place, between min
// and max of them (max < 0: no bound).
bool checker::children(quorvel_element* e, place where, int min, int max, int depth, quorvel_element* from) {
    int count = 0;
    for (quorvel_element* c = rng_child(e, from); c; c = next_rng(c)) {
        if (max >= 0 && count == max)
            return refuse(e, max == 0 ? "holds no %s, yet holds <%s>" : "holds too many children: <%s> is one more %s",
                          max == 0 ? place_name(where) : quorvel_element_get_name(c),
                          max == 0 ? quorvel_element_get_name(c) : place_name(where));
        if (!element(c, where, depth + 1)) return false;
        count++;
    }
    if (count < min) return refuse(e, "must hold a %s", place_name(where));
    return true;
}

bool checker::element(quorvel_element* e, place where, int depth) {
    if (depth > kMaxSyntaxDepth) return refuse(e, "schema elements nested too deeply");
    const char* n = quorvel_element_get_name(e);
    if (!n) n = "";
    auto is = [&](const char* k) { return !std::strcmp(n, k); };
    if (where == kNameClass) {
        if (is("name")) return attributes(e, kNone) && text_only(e);
        if (is("anyName") || is("nsName")) {
            if (!attributes(e, kNone) || !no_text(e)) return false;
            quorvel_element* except = rng_child(e);
            if (!except) return true;
            if (!name_is(except, "except")) return refuse(e, "holds <%s> where only an except may stand", quorvel_element_get_name(except));
            if (quorvel_element* more = next_rng(except))
                return refuse(e, "holds <%s> after its except", quorvel_element_get_name(more));
            return attributes(except, kNone) && no_text(except) && children(except, kNameClass, 1, -1, depth + 1);
        }
        if (is("choice")) return attributes(e, kNone) && no_text(e) && children(e, kNameClass, 1, -1, depth);
        return refuse(e, "is not a name class (name, anyName, nsName, choice)");
    }
    if (where == kGrammarContent || where == kIncludeContent) {
        if (is("start")) return attributes(e, kCombine) && no_text(e) && children(e, kPattern, 1, 1, depth);
        if (is("define")) return attributes(e, kNameCombine) && no_text(e) && children(e, kPattern, 1, -1, depth);
        if (is("div")) return attributes(e, kNone) && no_text(e) && children(e, where, 0, -1, depth);
        if (is("include") && where == kGrammarContent)
            return attributes(e, kHref) && no_text(e) && children(e, kIncludeContent, 0, -1, depth);
        return refuse(e, "is not %s", place_name(where));
    }
    // A pattern.
    if (is("element") || is("attribute")) {
        if (!attributes(e, kName) || !no_text(e)) return false;
        bool element_pattern = is("element");
        quorvel_element* first = rng_child(e);
        if (!quorvel_element_attribute(e, "name")) {
            if (!first || !(name_is(first, "name") || name_is(first, "anyName") || name_is(first, "nsName") ||
                            name_is(first, "choice")))
                return refuse(e, "has neither a name attribute nor a name class");
            if (!element(first, kNameClass, depth + 1)) return false;
            first = next_rng(first);
        }
        if (element_pattern) {
            if (!first) return refuse(e, "must hold a pattern");
            return children(e, kPattern, 1, -1, depth, first);
        }
        return !first || children(e, kPattern, 0, 1, depth, first);
    }
    if (is("group") || is("interleave") || is("choice") || is("optional") || is("zeroOrMore") ||
        is("oneOrMore") || is("list") || is("mixed"))
        return attributes(e, kNone) && no_text(e) && children(e, kPattern, 1, -1, depth);
    if (is("empty") || is("text") || is("notAllowed"))
        return attributes(e, kNone) && no_text(e) && children(e, kPattern, 0, 0, depth);
    if (is("ref") || is("parentRef")) return attributes(e, kName) && no_text(e) && children(e, kPattern, 0, 0, depth);
    if (is("externalRef")) return attributes(e, kHref) && no_text(e) && children(e, kPattern, 0, 0, depth);
    if (is("value")) return attributes(e, kType) && text_only(e);
    if (is("grammar")) return attributes(e, kNone) && no_text(e) && children(e, kGrammarContent, 0, -1, depth);
    if (is("data")) {
        if (!attributes(e, kType) || !no_text(e)) return false;
        // param*, then at most one except, last.
        quorvel_element* c = rng_child(e);
        for (; c && name_is(c, "param"); c = next_rng(c))
            if (!attributes(c, kName) || !text_only(c)) return false;
        if (!c) return true;
        if (!name_is(c, "except")) return refuse(e, "holds <%s> where only param and one final except may stand", quorvel_element_get_name(c));
        if (quorvel_element* more = next_rng(c))
            return refuse(e, "holds <%s> after its except", quorvel_element_get_name(more));
        return attributes(c, kNone) && no_text(c) && children(c, kPattern, 1, -1, depth + 1);
    }
    return refuse(e, "is not a pattern");
}

}  // namespace

bool rng_letter_start(const char* s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    if (p[0] < 0x80) return p[0] == '_' || ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z');
    size_t bad = 0;
    size_t length = quorvel_utf8_sequence(p, std::strlen(s), &bad);
    if (!length) return false;
    const xre_category_range* r = xre_category_range_of(quorvel_utf8_decode(p, length));
    if (!r) return false;
    const char* category = kXreCategoryNames[r->category];
    return category[0] == 'L' || (category[0] == 'N' && category[1] == 'l');
}

bool rng_is_ncname(const char* text) { return xsd_is_ncname(text) && rng_letter_start(text); }

bool rng_is_qname(const char* text) {
    const char* colon = std::strchr(text, ':');
    return colon ? xsd_is_ncname_n(text, static_cast<size_t>(colon - text)) && xsd_is_ncname(colon + 1) &&
                       rng_letter_start(text) && rng_letter_start(colon + 1)
                 : rng_is_ncname(text);
}

int rng_check_syntax(quorvel_element* root, bool grammar_only, char* err) {
    checker c{err};
    if (!in_rng_ns(root)) {
        std::snprintf(err, kRngErrorSize, "root element is not in the RELAX NG namespace");
        return 0;
    }
    if (grammar_only && !name_is(root, "grammar")) {
        c.refuse(root, "an included schema must be a grammar");
        return 0;
    }
    return c.element(root, kPattern, 0) ? 1 : 0;
}
