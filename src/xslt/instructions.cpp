// The instruction compiler: sequence constructors of templates, variables
// and functions become lists of quorvel_xslt_instr. Called by the stylesheet
// compiler; every failure sets the compiler's `failed` and keeps the first
// message, naming the element and its line.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

// Deeper content is refused rather than compiled on a shrinking stack.
constexpr int32_t kMaxContentDepth = 1024;

// Accepts only space, tab, newline and carriage return, the four characters XML counts as white
// space. Form feed and vertical tab count as content.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The cast works because an element starts with its node header, which in_namespace reads as
// element->head.
quorvel_node* as_node(quorvel_element* e) { return reinterpret_cast<quorvel_node*>(e); }
// Returns null for a null node and for any node that is not an element, so callers can test the
// result instead of checking the kind first.
quorvel_element* as_element(quorvel_node* n) {
    return n && n->kind == QUORVEL_NODE_ELEMENT ? reinterpret_cast<quorvel_element*>(n) : nullptr;
}

const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

// Whether e stands where a run has no context item: inside
// xsl:on-completion, with no instruction between that gives one.
bool without_context_item(quorvel_element* e) {
    // These elements set a context item for what they contain. Meeting one of them before reaching
    // xsl:on-completion means the element does have a focus.
    static const char* const kFocus[] = {"for-each", "for-each-group", "merge", "source-document", "template",
                                         "function", "matching-substring", "non-matching-substring", "key",
                                         "accumulator-rule", "iterate"};
    // Walks the ancestors outward and skips those outside the XSLT namespace, such as literal
    // result elements. The nearest XSLT ancestor that is either on-completion or one of kFocus
    // decides; the root without either gives false.
    for (quorvel_element* p = quorvel_element_parent(e); p; p = quorvel_element_parent(p)) {
        if (!node_is_xsl(p, nullptr)) continue;
        if (node_is_xsl(p, "on-completion")) return true;
        for (const char* focus : kFocus)
            if (node_is_xsl(p, focus)) return false;
    }
    return false;
}

// Whether e stands under version 1.0 rules: the nearest version (version
// on an XSLT element, xsl:version on any other) is below 2.0.
bool under_version_1(quorvel_element* e) {
    // Example: a literal result element with xsl:version="1.0" inside a 3.0 stylesheet gives true,
    // because strtod reads 1.0. "3.0" reads as 3 and gives false. A version strtod cannot read at
    // all becomes 0, so it counts as 1.0 rules.
    for (; e; e = quorvel_element_parent(e)) {
        bool xsl = node_is_xsl(e, nullptr);
        // XSLT elements carry the unprefixed version attribute. Every other element carries it in
        // the XSLT namespace, whatever prefix the stylesheet binds to that namespace.
        const char* version = xsl ? attr(e, "version") : quorvel_element_attribute_ns(e, kXslNamespace, "version");
        if (version) return std::strtod(version, nullptr) < 2.0;
        if (xsl && (node_is_xsl(e, "stylesheet") || node_is_xsl(e, "transform"))) break;
    }
    // If no version is found up to the stylesheet root (or the document root), the element is read
    // under 1.0 rules.
    return true;
}
// Compares bytes exactly, with no trimming. order=" descending" therefore does not match
// "descending".
bool attr_is(quorvel_element* e, const char* name, const char* value) {
    const char* v = attr(e, name);
    return v && std::strcmp(v, value) == 0;
}
// An absent attribute and an empty one count alike: as not given.
bool nonempty(const char* s) { return s && *s; }

// Is the element in the namespace `uri`, by the rule of node_is_xsl?
int32_t in_namespace(quorvel_element* element, const char* local_name, const char* uri, const char* usual_prefix) {
    // A null or non-element input never matches. A null local_name matches any local name, so the
    // call then tests the namespace only.
    if (!element || element->head.kind != QUORVEL_NODE_ELEMENT) return 0;
    if (local_name && std::strcmp(quorvel_element_name(element), local_name) != 0) return 0;
    const char* ns = quorvel_element_get_namespace_uri(element);
    // A namespace URI that matches exactly decides at once, whatever prefix the element is written
    // with.
    if (ns && std::strcmp(ns, uri) == 0) return 1;
    const char* prefix = quorvel_element_prefix(element);
    // An undeclared conventional prefix is taken at its word.
    return usual_prefix && prefix && std::strcmp(prefix, usual_prefix) == 0 && (!ns || !*ns);
}

// Growable array of owned strings.
bool push_string(char*** array, size_t* count, size_t* capacity, char* value) {
    // A null value, from a failed xslt_strdup, reports failure and leaves the array untouched.
    // Callers can therefore pass the copy straight in.
    if (!value) return false;
    if (*count == *capacity) {
        // Capacity doubles from 4: 4, 8, 16 and so on. xslt_realloc is given both the bytes in use
        // and the new size.
        size_t grown = *capacity ? *capacity * 2 : 4;
        auto* fresh = static_cast<char**>(xslt_realloc(*array, *count * sizeof(char*), grown * sizeof(char*)));
        if (!fresh) {
            // The string is freed when the array cannot grow, so ownership of value passes to
            // push_string on every path.
            xslt_free(value);
            return false;
        }
        *array = fresh;
        *capacity = grown;
    }
    (*array)[(*count)++] = value;
    return true;
}

// One row of kOps, which maps an XSLT local name to the instruction kind the compiler builds for
// it.
struct op_entry {
    // The local name without prefix, compared with the element's local name.
    const char* name;
    // The XSLT_OP_ value put into the new instruction. Several names share one kind: param with
    // variable, perform-sort with sequence.
    int32_t kind;
    // Whether the element's children are compiled as its sequence constructor into instr->children
    // (see parse_instruction_here). Where this is false, the children are not compiled as
    // instructions.
    bool content;
};

// XSLT elements the compiler turns into an instruction of their own.
constexpr op_entry kOps[] = {
    {"text", XSLT_OP_TEXT, false},
    {"value-of", XSLT_OP_VALUE_OF, true},
    {"sequence", XSLT_OP_SEQUENCE, true},
    {"perform-sort", XSLT_OP_SEQUENCE, true},
    {"for-each", XSLT_OP_FOR_EACH, true},
    {"if", XSLT_OP_IF, true},
    {"choose", XSLT_OP_CHOOSE, true},
    {"when", XSLT_OP_WHEN, true},
    {"otherwise", XSLT_OP_OTHERWISE, true},
    {"variable", XSLT_OP_VARIABLE, true},
    {"param", XSLT_OP_VARIABLE, true},
    {"with-param", XSLT_OP_WITH_PARAM, true},
    {"call-template", XSLT_OP_CALL_TEMPLATE, true},
    {"apply-templates", XSLT_OP_APPLY_TEMPLATES, true},
    {"copy-of", XSLT_OP_COPY_OF, false},
    {"copy", XSLT_OP_COPY, true},
    {"element", XSLT_OP_ELEMENT, true},
    {"attribute", XSLT_OP_ATTRIBUTE, true},
    {"comment", XSLT_OP_COMMENT, true},
    {"processing-instruction", XSLT_OP_PI, true},
    {"message", XSLT_OP_MESSAGE, true},
    {"number", XSLT_OP_NUMBER, false},
    {"apply-imports", XSLT_OP_APPLY_IMPORTS, true},
    {"iterate", XSLT_OP_ITERATE, true},
    {"next-iteration", XSLT_OP_NEXT_ITERATION, true},
    {"break", XSLT_OP_BREAK, true},
    {"for-each-group", XSLT_OP_FOR_EACH_GROUP, true},
    {"evaluate", XSLT_OP_EVALUATE, true},
    {"analyze-string", XSLT_OP_ANALYZE_STRING, true},
    {"matching-substring", XSLT_OP_MATCHING_SUBSTRING, true},
    {"non-matching-substring", XSLT_OP_NON_MATCHING_SUBSTRING, true},
    {"try", XSLT_OP_TRY, true},
    {"catch", XSLT_OP_CATCH, true},
    {"on-non-empty", XSLT_OP_ON_NON_EMPTY, true},
    {"where-populated", XSLT_OP_WHERE_POPULATED, true},
    {"next-match", XSLT_OP_NEXT_MATCH, true},
    {"fork", XSLT_OP_FORK, true},
    {"namespace", XSLT_OP_NAMESPACE, true},
    {"document", XSLT_OP_DOCUMENT, true},
    {"on-completion", XSLT_OP_ON_COMPLETION, true},
    {"merge", XSLT_OP_MERGE, true},
    {"merge-source", XSLT_OP_MERGE_SOURCE, true},
    {"merge-key", XSLT_OP_MERGE_KEY, false},
    {"merge-action", XSLT_OP_MERGE_ACTION, true},
    {"map", XSLT_OP_MAP, true},
    {"map-entry", XSLT_OP_MAP_ENTRY, true},
    {"result-document", XSLT_OP_RESULT_DOCUMENT, true},
    {"on-empty", XSLT_OP_ON_EMPTY, true},
    {"assert", XSLT_OP_ASSERT, true},
};

// A linear search returning the first row with the same name, or null for XSLT elements that are
// no instruction of their own. Those elements take the XSLT_OP_FALLBACK branch in
// parse_instruction_here.
const op_entry* find_op(const char* local) {
    for (const op_entry& op : kOps)
        if (std::strcmp(op.name, local) == 0) return &op;
    return nullptr;
}

// XSLT elements that are not instructions of their own. The first group
// does nothing where it stands (xsl:sort is read by its parent); the second
// names instructions this library does not implement, which are errors when
// they run (those of later versions not when an xsl:fallback child says what
// to do instead).
constexpr const char* kQuietElements[] = {"sort", "fallback", "context-item"};
// These are known XSLT elements, so they are not refused as unknown. Whether running them fails is
// decided in parse_instruction_here from their xsl:fallback children.
constexpr const char* kUnimplementedInstructions[] = {"source-document", "array", "array-member"};

// Equal names; the first bytes are compared before the call, since the
// compiler tries every element against tables of a few dozen names.
inline bool same_name(const char* a, const char* b) { return a[0] == b[0] && std::strcmp(a, b) == 0; }

// The count is passed apart from the array, because the callers use sizeof on fixed arrays of
// differing lengths.
bool listed(const char* local, const char* const* list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (same_name(list[i], local)) return true;
    return false;
}

// The element's qualified name as written, into buf.
const char* qualified_name(quorvel_element* e, char* buf, size_t size) {
    // An absent or empty prefix gives the bare local name. snprintf cuts the result to size, so a
    // long name never overruns buf.
    const char* prefix = quorvel_element_prefix(e);
    if (prefix && *prefix)
        std::snprintf(buf, size, "%s:%s", prefix, quorvel_element_name(e));
    else
        std::snprintf(buf, size, "%s", quorvel_element_name(e));
    return buf;
}

// Whitespace-only text is kept when the nearest xml:space says "preserve".
bool preserving_space(quorvel_element* element) {
    // The nearest xml:space decides. A value other than "preserve" or "default" is passed over and
    // the search goes on outward. The attribute is looked up by its qualified name "xml:space".
    for (quorvel_element* e = element; e; e = quorvel_element_parent(e)) {
        const char* v = attr(e, "xml:space");
        if (!v) continue;
        if (std::strcmp(v, "preserve") == 0) return true;
        if (std::strcmp(v, "default") == 0) return false;
    }
    return false;
}

// XSLT elements whose whitespace-only text children are dropped whatever
// xml:space says: they hold declarations and instructions, never text.
bool strips_space_always(quorvel_element* element) {
    // These are XSLT elements whose content is declarations or instructions. preserving_space is
    // overridden for them in parse_content_ws.
    static constexpr const char* kParents[] = {"analyze-string", "apply-imports", "apply-templates", "attribute-set",
                                               "call-template", "character-map", "choose", "evaluate", "fork",
                                               "merge", "merge-source", "mode", "next-iteration", "next-match",
                                               "stylesheet", "transform"};
    for (const char* local : kParents)
        if (node_is_xsl(element, local)) return true;
    return false;
}

// Whitespace text right before an xsl:param, xsl:sort, xsl:context-item or
// xsl:on-completion is dropped under xml:space="preserve" too: those must
// open their parent's content, and the text would otherwise stand in
// front of them.
bool declaration_follows(quorvel_node* text) {
    // Only the node directly after the text is looked at. After parse_content_ws has joined texts,
    // that is the node after the last text it took.
    quorvel_element* next = as_element(quorvel_node_next_sibling(text));
    if (!next) return false;
    for (const char* local : {"param", "sort", "context-item", "on-completion"})
        if (node_is_xsl(next, local)) return true;
    return false;
}

// calloc zeroes every field. A copy_default_index of -1 means no default-namespace slot, which
// build_ns_copy tests. Without an element, as for plain text from text_instr, the line and
// xpath_rules stay 0.
quorvel_xslt_instr* new_instr(int32_t kind, quorvel_element* element) {
    auto* instr = static_cast<quorvel_xslt_instr*>(xslt_calloc(1, sizeof(quorvel_xslt_instr)));
    if (!instr) return nullptr;
    instr->kind = kind;
    // -1 is the mark of "not set": build_ns_copy fills only the first default namespace it meets,
    // and it tests this field together with copy_default_ns.
    instr->copy_default_index = -1;
    if (element) {
        instr->line = quorvel_node_line(as_node(element));
        instr->xpath_rules = under_version_1(element) ? 1 : 2;
        const char* uri = xslt_xpath_default_ns(element);
        // An empty default namespace is stored as none, so "" and absent are alike. A failed copy
        // frees the instruction and returns null, and the caller then gives up on the element.
        if (uri && uri[0] && !(instr->xpath_default_ns = xslt_strdup(uri))) {
            xslt_free(instr);
            return nullptr;
        }
    }
    return instr;
}

}  // namespace

// The exported form of under_version_1, for code outside this file.
bool xslt_under_version_1(quorvel_element* element) { return under_version_1(element); }

// The element arrives untyped so that callers which hold only a void pointer can resolve a prefix
// through it. A null element resolves nothing.
const char* xslt_element_prefix_uri(const void* element, const char* prefix) {
    return element ? quorvel_element_lookup_namespace(static_cast<const quorvel_element*>(element), prefix) : nullptr;
}

// A linear lookup by prefix. A prefix that is present with a null URI gives "", so the caller can
// tell "bound to no namespace" from "not in the set" (null).
const char* xslt_set_prefix_uri(const void* set, const char* prefix) {
    const auto* ns = static_cast<const quorvel_xpath_ns_set*>(set);
    for (size_t i = 0; ns && i < ns->count; i++)
        if (!std::strcmp(ns->prefixes[i], prefix)) return ns->uris[i] ? ns->uris[i] : "";
    return nullptr;
}

// The nearest xpath-default-namespace wins, read unprefixed on XSLT elements and in the XSLT
// namespace on others; 23 is the length of that attribute name. An empty value ends the search
// too, and new_instr then stores no default.
const char* xslt_xpath_default_ns(quorvel_element* element) {
    for (quorvel_element* e = element; e; e = quorvel_element_parent(e)) {
        const char* value = nullptr;
        if (in_namespace(e, nullptr, kXslNamespace, "xsl")) {
            value = attr(e, "xpath-default-namespace");
        } else if (quorvel_attribute* a = find_attr_expanded_len(e, kXslNamespace, "xpath-default-namespace", 23)) {
            value = quorvel_attribute_read_value(e, a);
        }
        if (value) return value;
        // Elements around an embedded stylesheet are not part of it.
        if (node_is_xsl(e, "stylesheet") || node_is_xsl(e, "transform") || node_is_xsl(e, "package")) break;
    }
    return nullptr;
}

namespace {

// Whether text standing in the element is a value template. The nearest
// expand-text in scope decides: the unprefixed attribute on XSLT elements,
// the one in the XSLT namespace on literal result elements. Braces mean
// something only in stylesheets of version 3 and later.
bool expand_text_in_scope(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    // Stylesheets of version 2 or below never expand text, so no ancestor is read.
    if (compiler->stylesheet->version <= 2) return false;
    for (quorvel_element* e = element; e; e = quorvel_element_parent(e)) {
        const char* value = nullptr;
        if (in_namespace(e, nullptr, kXslNamespace, "xsl")) {
            value = attr(e, "expand-text");
        } else if (quorvel_attribute* a = find_attr_expanded_len(e, kXslNamespace, "expand-text", 11)) {
            value = quorvel_attribute_read_value(e, a);
        }
        if (!value) continue;
        while (is_blank(*value)) ++value;
        // value has already lost its leading blanks. n is cut back over trailing blanks so that "
        // yes " compares as "yes".
        size_t n = std::strlen(value);
        while (n && is_blank(value[n - 1])) --n;
        // The length is tested before strncmp, so "yess" or "y" match no word. "yes", "true" and
        // "1" expand, and any other value, "no" among them, gives false and ends the search at
        // once.
        for (const char* v : {"yes", "true", "1"})
            if (std::strlen(v) == n && !std::strncmp(value, v, n)) return true;
        return false;
    }
    return false;
}

// Text under expand-text holds "{expr}" or the escapes "{{" and "}}".
int32_t text_expands(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* text) {
    // Text with no brace never expands, which saves the ancestor walk for most text. A lone "}" or
    // "{{" still asks, since escapes count as expansion too.
    if (!text || (!std::strchr(text, '{') && !std::strchr(text, '}'))) return 0;
    return expand_text_in_scope(compiler, element) ? 1 : 0;
}

// Builds the instruction for literal text. new_instr gets no element, so line and xpath_rules stay
// zero. A failed copy of the text frees the instruction and returns null.
quorvel_xslt_instr* text_instr(quorvel_xslt_compiler* compiler, quorvel_element* parent, const char* text) {
    quorvel_xslt_instr* instr = new_instr(XSLT_OP_TEXT, nullptr);
    if (!instr) return nullptr;
    instr->text = xslt_strdup(text);
    if (!instr->text) {
        free_instr(instr);
        return nullptr;
    }
    // The text is judged against its parent element, because expand-text on the parent and its
    // ancestors is in scope there.
    instr->expand_text = text_expands(compiler, parent, text);
    if (instr->expand_text) instr->ns_set = xslt_shared_ns_set(compiler, parent);
    return instr;
}

// Compiles an attribute that must hold an expression whether or not it may
// be empty (the select of xsl:sort, func:result, ...).
quorvel_xpath_compiled* compile_required(quorvel_xslt_compiler* compiler, quorvel_element* e, const char* name) {
    // Forwards to compile_attr_sp. That returns null without marking the compile failed for an
    // absent or empty attribute, and fails the compile with a message when the text does not
    // compile.
    return compile_attr_sp(compiler, e, name);
}

// The text of the first text or CDATA node reached through first children.
const char* first_text(quorvel_element* e) {
    // Follows first children only. For example, <xsl:text><b>hi</b></xsl:text> gives "hi". A
    // comment or processing instruction met first gives null. Only one text node is read, so text
    // split by a comment yields its first part.
    for (quorvel_node* n = quorvel_node_first_child(as_node(e)); n; n = quorvel_node_first_child(n)) {
        if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) return quorvel_text_node_get_content(n);
        if (n->kind != QUORVEL_NODE_ELEMENT) return nullptr;
    }
    return nullptr;
}

// The namespaces excluded from the result at element: those the
// exclude-result-prefixes and extension-element-prefixes of element and of
// each of its ancestors name (xsl:-prefixed on elements outside the XSLT
// namespace), each prefix read where it is written; "#all" names every
// namespace in scope there. Added to *uris (owned array of borrowed texts).
bool collect_excluded_namespaces(quorvel_element* element, const char*** uris, size_t* count) {
    // capacity is local to this call, and the caller starts with a null array and a zero count, so
    // the first add allocates eight slots.
    size_t capacity = 0;
    auto add = [&](const char* uri) {
        // A prefix with no declaration in scope yields a null URI. It is passed over as success,
        // not as failure.
        if (!uri) return true;
        if (*count == capacity) {
            size_t grown = capacity ? capacity * 2 : 8;
            auto* fresh = static_cast<const char**>(
                xslt_realloc(*uris, *count * sizeof(const char*), grown * sizeof(const char*)));
            if (!fresh) return false;
            *uris = fresh;
            capacity = grown;
        }
        (*uris)[(*count)++] = uri;
        return true;
    };
    bool ok = true;
    // The walk stops at the first allocation failure, and false is returned. The caller then frees
    // what was gathered.
    for (quorvel_element* e = element; e && ok; e = quorvel_element_parent(e)) {
        bool xsl = node_is_xsl(e, nullptr);
        for (const char* name : {"exclude-result-prefixes", "extension-element-prefixes"}) {
            // On XSLT elements the attributes are unprefixed. On literal result elements they must
            // be in the XSLT namespace.
            const char* list = xsl ? attr(e, name) : quorvel_element_attribute_ns(e, kXslNamespace, name);
            if (!nonempty(list)) continue;
            // Tokens are split on blanks and commas. For example, "a, b  #default" gives a, b and
            // #default.
            for (const char* p = list; *p && ok;) {
                while (*p && (is_blank(*p) || *p == ',')) ++p;
                const char* start = p;
                while (*p && !is_blank(*p) && *p != ',') ++p;
                size_t n = static_cast<size_t>(p - start);
                if (!n) continue;
                // "#all" adds every namespace declared on e and on all its ancestors, duplicates
                // included, and then goes on with the next token.
                if (n == 4 && std::strncmp(start, "#all", 4) == 0) {
                    for (quorvel_element* up = e; up && ok; up = quorvel_element_parent(up))
                        for (size_t i = 0, k = quorvel_element_namespace_count(up); i < k && ok; ++i)
                            ok = add(quorvel_element_namespace_decl_uri(up, i));
                    continue;
                }
                // The token is copied so that the prefix lookup gets a NUL-terminated string.
                // Allocation failure ends the loops through ok.
                char* prefix = static_cast<char*>(xslt_alloc(n + 1));
                if (!prefix) {
                    ok = false;
                    break;
                }
                std::memcpy(prefix, start, n);
                prefix[n] = '\0';
                // "#default" names the default namespace, looked up as the null prefix.
                bool whole = std::strcmp(prefix, "#default") == 0;
                // The prefix is resolved at e, where the attribute is written, not at the element
                // being compiled. An inner redeclaration of the same prefix therefore does not
                // change what an outer list excludes.
                ok = add(quorvel_element_namespace_for_prefix(e, whole ? nullptr : prefix));
                xslt_free(prefix);
            }
        }
    }
    return ok;
}

// Namespace declarations a created element carries: every declaration in
// scope, innermost first, minus the XSLT namespace and excluded namespaces.
void build_ns_copy(quorvel_xslt_compiler* compiler, quorvel_xslt_instr* instr, quorvel_element* element) {
    // Fills instr->copy_ns_prefixes and copy_ns_uris (equal length, copy_ns_count entries each),
    // and copy_default_ns with copy_default_index. The instruction's arrays must be empty on
    // entry, since capacity starts at zero.
    const quorvel_xslt_stylesheet* s = compiler->stylesheet;
    size_t capacity = 0;
    const char** excluded_uris = nullptr;
    size_t excluded_count = 0;
    // If gathering the excluded URIs fails, no declarations are copied and the instruction keeps
    // none. The partial array is freed here.
    if (!collect_excluded_namespaces(element, &excluded_uris, &excluded_count)) {
        xslt_free(excluded_uris);
        return;
    }
    // Frees the excluded-URI array on every return below, the early returns after a failed push
    // among them. The URIs inside it are borrowed and are not freed.
    struct release {
        const char** uris;
        ~release() { xslt_free(uris); }
    } release_uris{excluded_uris};
    // Innermost element first, so the innermost declaration of a prefix is taken and outer ones
    // with that prefix are passed over as taken.
    for (quorvel_element* e = element; e; e = quorvel_element_parent(e)) {
        size_t count = quorvel_element_namespace_count(e);
        for (size_t i = 0; i < count; ++i) {
            const char* prefix = quorvel_element_namespace_decl_prefix(e, i);
            const char* uri = quorvel_element_namespace_decl_uri(e, i);
            // A declaration with no URI is not carried to the result.
            if (!uri) continue;
            if (std::strcmp(uri, kXslNamespace) == 0) continue;
            const char* p = prefix ? prefix : "";
            bool excluded = false;
            // Stylesheet-wide exclusions are compared by prefix, with the empty prefix spelled
            // "#default". The ones gathered above are compared by URI.
            for (size_t k = 0; k < s->excluded_count && !excluded; ++k)
                excluded = std::strcmp(s->excluded_prefixes[k], *p ? p : "#default") == 0;
            for (size_t k = 0; k < excluded_count && !excluded; ++k) excluded = std::strcmp(excluded_uris[k], uri) == 0;
            if (excluded) continue;
            // Only the first default namespace met is kept. Its index is the number of prefixed
            // entries before it. For example, xmlns:a on the element and xmlns="d" on its parent
            // give a at 0 and default index 1.
            if (!*p) {
                if (instr->copy_default_ns || instr->copy_default_index >= 0) continue;
                instr->copy_default_ns = xslt_strdup(uri);
                instr->copy_default_index = static_cast<int64_t>(instr->copy_ns_count);
                continue;
            }
            bool taken = false;
            for (size_t k = 0; k < instr->copy_ns_count && !taken; ++k)
                taken = std::strcmp(instr->copy_ns_prefixes[k], p) == 0;
            if (taken) continue;
            // The two arrays share one count. The URI push is given copies of the count and
            // capacity as they stood before the prefix push, so it grows its array the same way.
            // From count 4 and capacity 4, both grow to 8 and fill index 4.
            size_t uri_capacity = capacity;
            size_t uri_count = instr->copy_ns_count;
            // If the prefix cannot be pushed, the function stops here, and the arrays keep the
            // entries made so far, still of equal length.
            if (!push_string(&instr->copy_ns_prefixes, &instr->copy_ns_count, &capacity, xslt_strdup(p))) return;
            if (!push_string(&instr->copy_ns_uris, &uri_count, &uri_capacity, xslt_strdup(uri))) {
                // If the URI push fails, the prefix just added is taken back, so both arrays keep
                // one length. push_string has already freed the URI copy.
                xslt_free(instr->copy_ns_prefixes[--instr->copy_ns_count]);
                return;
            }
        }
    }
}

// use-attribute-sets of a literal result element, xsl:copy or xsl:element:
// the unprefixed attribute, else the one in the XSLT namespace, whatever
// prefix the stylesheet gives that namespace.
void collect_attr_sets(quorvel_xslt_instr* instr, quorvel_element* element) {
    // The unprefixed attribute is read first. If it is absent or empty, the one in the XSLT
    // namespace is read instead (18 is the length of its local name).
    const char* value = attr(element, "use-attribute-sets");
    if (!nonempty(value))
        if (quorvel_attribute* a = find_attr_expanded_len(element, kXslNamespace, "use-attribute-sets", 18))
            value = quorvel_attribute_read_value(element, a);
    if (!nonempty(value)) return;
    size_t capacity = 0;
    const char* p = value;
    // The same tokenising as collect_excluded_namespaces: blanks and commas separate. "a b,c"
    // gives three names.
    while (*p) {
        while (*p && (is_blank(*p) || *p == ',')) ++p;
        const char* start = p;
        while (*p && !is_blank(*p) && *p != ',') ++p;
        // An empty token is possible only at the end of the value, where *p is then NUL and the
        // loop ends.
        size_t n = static_cast<size_t>(p - start);
        if (!n) continue;
        char* name = static_cast<char*>(xslt_alloc(n + 1));
        if (!name) return;
        std::memcpy(name, start, n);
        name[n] = '\0';
        // uri stays null for an unprefixed name, for a name starting with ':', and for a prefix of
        // 128 bytes or more. The URI array holds such entries as null.
        char* uri = nullptr;
        const char* colon = std::strchr(name, ':');
        if (colon && colon != name) {
            char prefix[128];
            size_t pn = static_cast<size_t>(colon - name);
            if (pn < sizeof prefix) {
                std::memcpy(prefix, name, pn);
                prefix[pn] = '\0';
                // The prefix is resolved at the element that carries the attribute.
                uri = xslt_strdup(quorvel_element_namespace_for_prefix(element, prefix));
            }
        }
        // attr_set_uris grows only when the names array has just grown. It grows to the names' new
        // capacity, so index uri_count always exists when it is written.
        size_t uri_capacity = capacity;
        size_t uri_count = instr->attr_set_count;
        if (!push_string(&instr->attr_set_names, &instr->attr_set_count, &capacity, name)) {
            xslt_free(uri);
            return;
        }
        // The URI array grows with the names; a NULL URI is a valid entry.
        if (uri_count == uri_capacity) {
            auto* fresh = static_cast<char**>(xslt_realloc(instr->attr_set_uris, uri_count * sizeof(char*), capacity * sizeof(char*)));
            if (!fresh) {
                // If the URI array cannot grow, the name just pushed is taken back, so
                // attr_set_count still counts both arrays.
                xslt_free(instr->attr_set_names[--instr->attr_set_count]);
                xslt_free(uri);
                return;
            }
            instr->attr_set_uris = fresh;
        }
        // uri_count is the index the name went to, so names[i] and uris[i] describe one attribute
        // set.
        instr->attr_set_uris[uri_count] = uri;
    }
}

// Appends a copy of (name, value) at *tail; false, with the compile
// failed, when memory ran out.
bool append_attr_item(quorvel_xslt_compiler* compiler, quorvel_element* e, quorvel_xslt_attr_item*** tail,
                      const char* name, const char* value) {
    // calloc leaves next null, so the new item ends the list. If either copy fails, both the name
    // and the item are freed; value was never set.
    auto* item = static_cast<quorvel_xslt_attr_item*>(xslt_calloc(1, sizeof(quorvel_xslt_attr_item)));
    if (item && (!(item->name = xslt_strdup(name)) || !(item->value = xslt_strdup(value)))) {
        xslt_free(item->name);
        xslt_free(item);
        item = nullptr;
    }
    if (!item) {
        // Without a compiler, the failure is reported only through the false return.
        if (compiler) xslt_compile_fail_memory(compiler, e, "out of memory reading the attributes");
        return false;
    }
    **tail = item;
    *tail = &item->next;
    return true;
}

// Fills a literal result element's instruction: its name as written, its namespace ("" when none),
// its attributes, its attribute sets and the namespace declarations it carries.
void fill_literal(quorvel_xslt_compiler* compiler, quorvel_xslt_instr* instr, quorvel_element* e) {
    const char* prefix = quorvel_element_prefix(e);
    const char* local = quorvel_element_name(e);
    // A prefixed name is stored as "prefix:local". If that allocation fails, the name is left
    // null.
    if (prefix && *prefix) {
        size_t n = std::strlen(prefix) + std::strlen(local) + 2;
        char* full = static_cast<char*>(xslt_alloc(n));
        if (full) std::snprintf(full, n, "%s:%s", prefix, local);
        instr->name = full;
    } else {
        instr->name = xslt_strdup(local);
    }
    const char* uri = quorvel_element_get_namespace_uri(e);
    instr->ns = xslt_strdup(uri ? uri : "");
    quorvel_xslt_attr_item** tail = &instr->attrs;
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        const char* qname = quorvel_attribute_get_name(a);
        // Leaves out namespace declarations, any attribute in the XSLT namespace whatever its
        // prefix, attributes written xsl:, and the unprefixed use-attribute-sets, which
        // collect_attr_sets reads.
        if (std::strcmp(qname, "xmlns") == 0 || std::strncmp(qname, "xmlns:", 6) == 0) continue;
        if (std::strncmp(qname, "xsl:", 4) == 0) continue;
        const char* auri = quorvel_attribute_namespace_uri(a);
        if (auri && std::strcmp(auri, kXslNamespace) == 0) continue;
        if (std::strcmp(qname, "use-attribute-sets") == 0) continue;
        if (!append_attr_item(compiler, e, &tail, qname, quorvel_attribute_get_value(e, a))) break;
    }
    // Attribute sets and namespace copies are gathered after the plain attributes, from the same
    // element.
    collect_attr_sets(instr, e);
    build_ns_copy(compiler, instr, e);
}

// value-of's cheap forms: "." and "@name".
void value_of_fast_paths(quorvel_xslt_instr* instr, const char* select) {
    // A select holding a brace is never a fast path. The select is compiled in full anyway by
    // fill_kind; these fields only add a shorter way.
    if (!select || std::strchr(select, '{')) return;
    const char* t = select;
    size_t n = std::strlen(t);
    while (n > 0 && is_blank(*t)) ++t, --n;
    while (n > 0 && is_blank(t[n - 1])) --n;
    // After trimming, " . " becomes "." and sets select_is_dot.
    if (n == 1 && t[0] == '.') {
        instr->select_is_dot = 1;
        return;
    }
    // "@name" qualifies only with an ASCII name: a letter or '_' first, then letters, digits, '-',
    // '.' or '_'. "@id" gives "id". "@a:b" or "@*" leave the fast path unset.
    if (n < 2 || t[0] != '@') return;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(t[1]) && t[1] != '_') return;
    for (size_t i = 2; i < n; ++i) {
        char c = t[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != '_') return;
    }
    // n bytes hold the n-1 name characters after '@' and the NUL.
    char* name = static_cast<char*>(xslt_alloc(n));
    if (!name) return;
    std::memcpy(name, t + 1, n - 1);
    name[n - 1] = '\0';
    instr->select_attr_name = name;
}

// Builds a pattern for group-starting-with or group-ending-with. An absent attribute gives null
// and no failure. The default-namespace scope stays active until the function returns.
quorvel_xslt_pattern* group_pattern(quorvel_xslt_compiler* c, quorvel_element* e, const char* name) {
    xslt_xpath_ns_scope default_ns(e);
    // One that does not compile fails the compile: no pattern would group
    // the population as one.
    quorvel_xpath_compiled* compiled = compile_pattern_attr(c, e, name);
    if (!compiled) return nullptr;
    // The text of the compiled expression, which is the attribute after rewriting by
    // xslt_pattern_root_form, is what the step form reads.
    const char* text = compiled->text;
    auto* pattern = static_cast<quorvel_xslt_pattern*>(xslt_calloc(1, sizeof(quorvel_xslt_pattern)));
    if (!pattern) {
        quorvel_xpath_compiled_free(compiled);
        return nullptr;
    }
    pattern->compiled = compiled;
    // The step form reads names in no namespace alone.
    if (!default_ns.active()) xslt_pattern_compile_steps(pattern, text);
    return pattern;
}

// Whether an element in scope of its declaration names the element's
// namespace in extension-element-prefixes.
bool declared_extension_element(quorvel_element* element) {
    // An element in no namespace is never an extension element. Each ancestor's
    // extension-element-prefixes is read: unprefixed on XSLT elements, and in the XSLT namespace
    // on others (26 is that name's length).
    const char* uri = quorvel_element_get_namespace_uri(element);
    if (!uri || !*uri) return false;
    for (quorvel_element* e = element; e; e = quorvel_element_parent(e)) {
        const char* list = nullptr;
        if (node_is_xsl(e, nullptr)) list = attr(e, "extension-element-prefixes");
        else if (quorvel_attribute* a = find_attr_expanded_len(e, kXslNamespace, "extension-element-prefixes", 26))
            list = quorvel_attribute_read_value(e, a);
        // Only blanks separate tokens here. A comma is read as part of a prefix.
        for (const char* p = list; p && *p;) {
            while (is_blank(*p)) ++p;
            const char* start = p;
            while (*p && !is_blank(*p)) ++p;
            size_t n = static_cast<size_t>(p - start);
            // A token of 128 bytes or more is passed over, which keeps it inside the token buffer.
            if (!n || n > 127) continue;
            char token[128];
            std::memcpy(token, start, n);
            token[n] = '\0';
            // Each prefix is resolved at the element where the list is written. "#default" means
            // the default namespace, asked for as the null prefix.
            const char* ns = quorvel_element_namespace_for_prefix(e, std::strcmp(token, "#default") ? token : nullptr);
            if (ns && !std::strcmp(ns, uri)) return true;
        }
    }
    return false;
}

// The contents of the element's xsl:fallback children, one after another.
quorvel_xslt_instr* fallback_contents(quorvel_xslt_compiler* compiler, quorvel_element* e, int32_t* count) {
    // Concatenates the compiled contents of every xsl:fallback child into one list. *count is the
    // number of such children, empty ones included, so an empty xsl:fallback still counts as
    // saying what to do.
    quorvel_xslt_instr* head = nullptr;
    quorvel_xslt_instr** tail = &head;
    *count = 0;
    // Only element children are visited. Text between fallbacks is not part of the result.
    for (quorvel_element* c = quorvel_element_first_child_any(e); c; c = quorvel_element_next_sibling_any(c)) {
        if (!node_is_xsl(c, "fallback")) continue;
        ++*count;
        *tail = parse_content_ws(compiler, c);
        while (*tail) tail = &(*tail)->next;
    }
    return head;
}

// Reads the attributes that belong to instr->kind into the instruction. Several fields serve more
// than one kind: ns, test, value, required, start_at and count_expr each hold different things, as
// the cases below show.
void fill_kind(quorvel_xslt_compiler* c, quorvel_xslt_instr* instr, quorvel_element* e, const char* local) {
    switch (instr->kind) {
        case XSLT_OP_TEXT: {
            // Only the first text reached through first children is used, and an absent one
            // becomes "". expand_text is judged at the xsl:text element itself.
            const char* text = first_text(e);
            instr->text = xslt_strdup(text ? text : "");
            instr->expand_text = text_expands(c, e, instr->text);
            instr->disable_output_escaping = xslt_boolean_says(attr(e, "disable-output-escaping"), true);
            break;
        }
        case XSLT_OP_VALUE_OF:
            // number_v1 marks a value-of under 1.0 rules.
            instr->number_v1 = under_version_1(e);
            instr->select = compile_attr_sp(c, e, "select");
            instr->separator = xslt_strdup(attr(e, "separator"));
            // The fast paths are tried only without a separator attribute.
            if (!instr->separator) value_of_fast_paths(instr, attr(e, "select"));
            instr->disable_output_escaping = xslt_boolean_says(attr(e, "disable-output-escaping"), true);
            break;
        case XSLT_OP_SEQUENCE:
        case XSLT_OP_FOR_EACH:
            instr->select = compile_attr_sp(c, e, "select");
            instr->sorts = parse_sorts(c, e);
            break;
        case XSLT_OP_ON_EMPTY:
        case XSLT_OP_ON_NON_EMPTY:
        case XSLT_OP_ON_COMPLETION:
        case XSLT_OP_BREAK:
            instr->select = compile_attr_sp(c, e, "select");
            break;
        case XSLT_OP_APPLY_TEMPLATES:
            instr->select = compile_attr_sp(c, e, "select");
            {
                // The mode as the run compares it: without the attribute,
                // the default mode in force here.
                const char* mode = attr(e, "mode");
                // An absent mode is asked for as "#default". A refused mode marks the compile
                // failed without a message here; a message comes only from xslt_mode_token, if it
                // writes one.
                if (!xslt_mode_token(e, mode ? mode : "#default", &instr->name)) c->failed = 1;
            }
            instr->sorts = parse_sorts(c, e);
            break;
        case XSLT_OP_ITERATE:
            instr->select = compile_attr_sp(c, e, "select");
            break;
        case XSLT_OP_COPY_OF:
            instr->select = compile_attr_sp(c, e, "select");
            instr->no_copy_namespaces = xslt_boolean_says(attr(e, "copy-namespaces"), false);
            instr->copy_accumulators = xslt_boolean_says(attr(e, "copy-accumulators"), true);
            break;
        case XSLT_OP_FOR_EACH_GROUP:
            instr->select = compile_attr_sp(c, e, "select");
            instr->group_by = compile_attr_sp(c, e, "group-by");
            // group-by is read first. group-adjacent is read only when group-by is absent or
            // empty, and group_adjacent records which of the two filled group_by. With neither,
            // group_by is null and group_adjacent is 0.
            if (!instr->group_by) {
                instr->group_by = compile_attr_sp(c, e, "group-adjacent");
                instr->group_adjacent = instr->group_by ? 1 : 0;
            }
            // composite is compared by its start after leading blanks: values beginning "yes" or
            // "true", or with '1', are true. "no" or "false" give false.
            if (const char* composite = attr(e, "composite")) {
                while (is_blank(*composite)) ++composite;
                instr->group_composite = !std::strncmp(composite, "yes", 3) || !std::strncmp(composite, "true", 4) ||
                                         composite[0] == '1';
            }
            // collation: a value template, kept as written.
            if (const char* collation = quorvel_element_attribute(e, "collation")) instr->ns = xslt_strdup(collation);
            // group_starting and group_ending stay null when their attributes are absent.
            instr->group_starting = group_pattern(c, e, "group-starting-with");
            instr->group_ending = group_pattern(c, e, "group-ending-with");
            instr->sorts = parse_sorts(c, e);
            break;
        case XSLT_OP_EVALUATE:
            // The fields are reused: select holds xpath, test holds with-params, value holds
            // namespace-context, and ns holds base-uri as written.
            instr->select = compile_attr_sp(c, e, "xpath");
            instr->context_item = compile_attr_sp(c, e, "context-item");
            instr->test = compile_attr_sp(c, e, "with-params");
            instr->value = compile_attr_sp(c, e, "namespace-context");
            // base-uri: a value template, kept as written.
            if (quorvel_element_attribute(e, "base-uri")) instr->ns = xslt_strdup(attr(e, "base-uri"));
            instr->as = xslt_compile_type(c, e);
            break;
        case XSLT_OP_ANALYZE_STRING:
            instr->select = compile_attr_sp(c, e, "select");
            // The regex is kept as text. Whether it is a value template is decided when the
            // instruction runs.
            instr->regex = xslt_strdup(attr(e, "regex"));
            // flags is the attribute's name; regex-flags is still read for
            // stylesheets written for this library before.
            instr->regex_flags = xslt_strdup(quorvel_element_attribute(e, "flags") ? attr(e, "flags")
                                                                                  : attr(e, "regex-flags"));
            break;
        case XSLT_OP_TRY:
            instr->select = compile_attr_sp(c, e, "select");
            break;
        case XSLT_OP_CATCH: {
            instr->select = compile_attr_sp(c, e, "select");
            // errors: the codes it catches as "Q{uri}local", "Q{uri}*",
            // "*:local" or "*", blank-separated; NULL for every code.
            const char* errors = attr(e, "errors");
            // Each blank-separated token is turned into one of the forms above. For example, p:x
            // with p bound to u becomes Q{u}x, and a bare x becomes Q{}x. Tokens are joined with
            // single spaces.
            if (errors) {
                fn_text list;
                list.append("", 0);
                const char* p = errors;
                while (*p) {
                    while (is_blank(*p)) ++p;
                    const char* start = p;
                    while (*p && !is_blank(*p)) ++p;
                    // Reached only once the value has no more tokens, since the skip of blanks
                    // before it has already run.
                    if (p == start) break;
                    size_t token_length = static_cast<size_t>(p - start);
                    char written[256];
                    // A token of 256 bytes or more is dropped from the list, and no error is
                    // reported.
                    if (token_length >= sizeof written) continue;
                    std::memcpy(written, start, token_length);
                    written[token_length] = '\0';
                    char* expanded = nullptr;
                    const char* colon = std::strchr(written, ':');
                    // "*", "*:local" and "Q{...}..." forms are kept as written.
                    if (written[0] == '*' || (written[0] == 'Q' && written[1] == '{')) {
                        expanded = xslt_strdup(written);
                    } else if (!colon) {
                        size_t n = std::strlen(written) + 4;
                        expanded = static_cast<char*>(xslt_alloc(n));
                        if (expanded) std::snprintf(expanded, n, "Q{}%s", written);
                    } else {
                        *const_cast<char*>(colon) = '\0';
                        // The NUL written over the colon in the local copy splits it into prefix
                        // and local part. The attribute itself is not changed.
                        const char* uri = quorvel_element_namespace_for_prefix(e, written);
                        // err is bound to the standard error namespace even when the stylesheet
                        // does not declare it.
                        if (!uri && !std::strcmp(written, "err")) uri = "http://www.w3.org/2005/xqt-errors";
                        if (!uri) {
                            xslt_compile_fail(c, e, "XTSE0280: xsl:catch errors: the prefix '%s' is not declared", written);
                            // An undeclared prefix fails the compile and stops reading tokens. The
                            // tokens already read still go into instr->name below.
                            break;
                        }
                        size_t n = std::strlen(uri) + std::strlen(colon + 1) + 4;
                        expanded = static_cast<char*>(xslt_alloc(n));
                        if (expanded) std::snprintf(expanded, n, "Q{%s}%s", uri, colon + 1);
                    }
                    if (!expanded) {
                        c->failed = 1;
                        break;
                    }
                    if (list.length) list.append(" ", 1);
                    list.append(expanded, std::strlen(expanded));
                    xslt_free(expanded);
                }
                // The whole list is dropped when appending failed. Without an errors attribute,
                // name stays null, which means every code is caught.
                instr->name = list.failed ? nullptr : xslt_strdup(list.data);
                if (!instr->name) c->failed = 1;
            }
            // $err:code and the others as written too, where err is the
            // error namespace or is not declared.
            const char* err = quorvel_element_namespace_for_prefix(e, "err");
            // required is reused here: it is true when $err variables name the standard error
            // namespace, because err is undeclared or bound to it.
            instr->required = !err || !std::strcmp(err, "http://www.w3.org/2005/xqt-errors");
            break;
        }
        case XSLT_OP_IF:
        case XSLT_OP_WHEN:
            instr->test = compile_attr_sp(c, e, "test");
            break;
        case XSLT_OP_VARIABLE:
            // Variables and parameters are named by expanded QName:
            // $p:v, $q:v (p and q bound to one namespace) and $Q{uri}v
            // name one binding.
            instr->name = xslt_binding_name(e, attr(e, "name"));
            instr->select = compile_attr_sp(c, e, "select");
            instr->as = xslt_compile_type(c, e);
            // Only a param takes tunnel, required and a default. The default expression is
            // compiled into count_expr.
            if (std::strcmp(local, "param") == 0) {
                instr->is_param = 1;
                instr->tunnel = xslt_boolean_says(attr(e, "tunnel"), true);
                instr->required = xslt_boolean_says(attr(e, "required"), true);
                // An absent default leaves count_expr null, with no failure.
                instr->count_expr = compile_attr_sp(c, e, "default");
            }
            break;
        case XSLT_OP_WITH_PARAM:
            instr->name = xslt_binding_name(e, attr(e, "name"));
            instr->select = compile_attr_sp(c, e, "select");
            instr->as = xslt_compile_type(c, e);
            instr->tunnel = xslt_boolean_says(attr(e, "tunnel"), true);
            break;
        case XSLT_OP_CALL_TEMPLATE:
            // By expanded name: my:t and Q{uri}t name one template.
            instr->name = xslt_expanded_name(e, attr(e, "name"));
            break;
        case XSLT_OP_PI:
        case XSLT_OP_NAMESPACE:
            // The name is kept as written. For a namespace node it is the prefix.
            instr->name = xslt_strdup(attr(e, "name"));
            instr->select = compile_attr_sp(c, e, "select");
            break;
        case XSLT_OP_COMMENT:
            instr->select = compile_attr_sp(c, e, "select");
            break;
        case XSLT_OP_COPY:
            // xsl:copy carries namespace declarations and attribute sets like a literal result
            // element, read from the same attributes.
            collect_attr_sets(instr, e);
            build_ns_copy(c, instr, e);
            instr->select = compile_attr_sp(c, e, "select");
            instr->no_copy_namespaces = xslt_boolean_says(attr(e, "copy-namespaces"), false);
            instr->no_inherit_namespaces = xslt_boolean_says(attr(e, "inherit-namespaces"), false);
            break;
        case XSLT_OP_ELEMENT: {
            instr->no_inherit_namespaces = xslt_boolean_says(attr(e, "inherit-namespaces"), false);
            // `ns` is the namespace attribute as written (NULL when there is
            // none); without it an unprefixed name takes the default
            // namespace in scope here, kept in `copy_default_ns`.
            instr->name = xslt_strdup(attr(e, "name"));
            // A namespace attribute that is present but empty is stored as "", which is not the
            // same as null.
            if (quorvel_element_attribute(e, "namespace")) {
                instr->ns = xslt_strdup(attr(e, "namespace"));
            } else {
                // The default namespace is copied only when it is declared and non-empty. An
                // unprefixed name then goes in no namespace.
                const char* uri = quorvel_element_namespace_for_prefix(e, nullptr);
                if (nonempty(uri)) instr->copy_default_ns = xslt_strdup(uri);
            }
            collect_attr_sets(instr, e);
            break;
        }
        case XSLT_OP_ATTRIBUTE:
            instr->name = xslt_strdup(attr(e, "name"));
            instr->ns = xslt_strdup(attr(e, "namespace"));
            instr->select = compile_attr_sp(c, e, "select");
            instr->separator = xslt_strdup(attr(e, "separator"));
            break;
        case XSLT_OP_RESULT_DOCUMENT: {
            // href is kept in name as written, and null when absent.
            instr->name = xslt_strdup(attr(e, "href"));
            // The default namespace in scope: unprefixed names of
            // cdata-section-elements and suppress-indentation are in it.
            instr->ns = xslt_strdup(quorvel_element_lookup_namespace(e, nullptr));
            // The serialization attributes (format among them) as written,
            // each a value template read when the instruction runs.
            quorvel_xslt_attr_item** tail = &instr->attrs;
            for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
                const char* qname = quorvel_attribute_get_name(a);
                // href, every prefixed attribute (xsl:, xmlns: or any other namespace) and a
                // default namespace declaration are left out. Every other attribute, format among
                // them, is kept as an item.
                if (!std::strcmp(qname, "href") || std::strchr(qname, ':') || !std::strcmp(qname, "xmlns")) continue;
                if (!append_attr_item(c, e, &tail, qname, quorvel_attribute_get_value(e, a))) break;
            }
            break;
        }
        case XSLT_OP_MESSAGE:
            instr->select = compile_attr_sp(c, e, "select");
            instr->terminate = xslt_boolean_says(attr(e, "terminate"), true);
            break;
        case XSLT_OP_ASSERT:
            instr->test = compile_attr_sp(c, e, "test");
            instr->select = compile_attr_sp(c, e, "select");
            instr->name = xslt_strdup(attr(e, "error-code"));
            break;
        case XSLT_OP_NUMBER: {
            const char* level = attr(e, "level");
            // "multiple" gives 1 and "any" gives 2. "single", an absent level or any other value
            // gives 0.
            instr->level = level && std::strcmp(level, "multiple") == 0 ? 1 : level && std::strcmp(level, "any") == 0 ? 2 : 0;
            instr->value = compile_attr_sp(c, e, "value");
            instr->select = compile_attr_sp(c, e, "select");
            instr->count_expr = compile_pattern_attr(c, e, "count");
            instr->from = compile_pattern_attr(c, e, "from");
            const char* format = attr(e, "format");
            instr->format = xslt_strdup(format ? format : "1");
            const char* size = attr(e, "grouping-size");
            // A template such as "{$n}" reads as 0 here and is kept whole in grouping_size_avt for
            // the run. "3" gives 3.
            instr->grouping_size = size ? static_cast<int32_t>(std::strtol(size, nullptr, 10)) : 0;
            if (size && std::strchr(size, '{')) instr->grouping_size_avt = xslt_strdup(size);
            const char* start = attr(e, "start-at");
            // start-at defaults to 1. "2 5" reads 2 here, and the whole text is kept too, because
            // it holds a blank.
            instr->start_at = start ? std::strtoll(start, nullptr, 10) : 1;
            // A template, or a list of numbers (one per level), is read when it runs.
            if (start && (std::strchr(start, '{') || std::strpbrk(start, " \t\r\n")))
                instr->start_at_avt = xslt_strdup(start);
            const char* separator = attr(e, "grouping-separator");
            // Only the first byte goes into grouping_separator. The full text is kept beside it in
            // grouping_separator_text.
            instr->grouping_separator = separator ? separator[0] : 0;
            if (separator) instr->grouping_separator_text = xslt_strdup(separator);
            instr->letter_value = xslt_strdup(attr(e, "letter-value"));
            instr->number_v1 = under_version_1(e);
            // The error is raised only when the number has no value or select, is not under 1.0
            // rules, and stands inside xsl:on-completion with no focus-setting element between.
            if (!instr->value && !instr->select && !instr->number_v1 && without_context_item(e))
                xslt_compile_fail(c, e, "XTTE0990: xsl:number without value or select numbers the context item, "
                                        "and xsl:on-completion has none");
            break;
        }
        case XSLT_OP_MERGE_SOURCE: {
            instr->name = xslt_strdup(attr(e, "name"));
            // An absent name is allowed. A present one must be an NCName, so "a:b" or "1x" fail.
            if (instr->name && !xpath_is_ncname(instr->name, std::strlen(instr->name))) {
                xslt_compile_fail(c, e, "XTSE0020: the name of xsl:merge-source \"%s\" is not an NCName", instr->name);
                break;
            }
            instr->select = compile_required(c, e, "select");
            // The anchors select runs from: the items of for-each-item, or
            // the documents named by for-each-source; without either, the
            // merge's own context.
            const char* items = attr(e, "for-each-item");
            const char* sources = attr(e, "for-each-source");
            // Both attributes present is an error, checked before either is compiled.
            if (items && sources) {
                xslt_compile_fail(c, e, "XTSE3195: xsl:merge-source takes for-each-item or for-each-source, not both");
                break;
            }
            // for-each-item is compiled into value. An absent for-each-item leaves value for
            // for-each-source below.
            if (items) instr->value = compile_attr_sp(c, e, "for-each-item");
            if (nonempty(sources)) {
                // for-each-source is wrapped as a for expression over document nodes. For example,
                // "('a.xml','b.xml')" becomes "for $quorvel-merge-uri in (('a.xml','b.xml'))
                // return doc($quorvel-merge-uri)". An empty attribute is passed over.
                const char* head = "for $quorvel-merge-uri in (";
                const char* tail = ") return doc($quorvel-merge-uri)";
                size_t length = std::strlen(head) + std::strlen(sources) + std::strlen(tail) + 1;
                char* text = static_cast<char*>(std::malloc(length));
                if (!text) break;
                std::snprintf(text, length, "%s%s%s", head, sources, tail);
                {
                    xslt_xpath_ns_scope default_ns(e);
                    // Compiled inside the default-namespace scope of the element, as
                    // compile_attr_sp does. The text is freed whether or not it compiled.
                    instr->value = quorvel_xpath_compile(text);
                }
                std::free(text);
                if (!instr->value) xslt_compile_fail(c, e, "for-each-source \"%s\" does not compile", xslt_quote(sources).text);
            }
            break;
        }
        case XSLT_OP_MERGE_KEY: {
            instr->select = compile_required(c, e, "select");
            // start_at is reused as the descending flag of the key: 1 for order="descending", 0
            // otherwise.
            instr->start_at = attr_is(e, "order", "descending") ? 1 : 0;
            // What the key's settings say, one part per attribute ('-' when
            // it is absent): the keys at the same place in every source must
            // say the same, and order and data-type decide how it compares.
            // Attribute value templates are evaluated by the merge.
            static const char* const kSettings[] = {"order", "data-type", "lang", "collation", "case-order"};
            // One byte for the NUL, plus two for each setting's marker and separator, plus each
            // value's length. With only order="descending": 1 + (2+10) + 4×2 = 21, the length of
            // "=descending" and five separators plus the NUL.
            size_t length = 1;
            for (const char* name : kSettings) length += 2 + (attr(e, name) ? std::strlen(attr(e, name)) : 0);
            char* settings = static_cast<char*>(xslt_alloc(length));
            if (!settings) break;
            size_t at = 0;
            for (const char* name : kSettings) {
                const char* v = attr(e, name);
                // '=' opens a part whose value follows, and '-' marks an absent attribute. An
                // empty value therefore still differs from an absent one.
                settings[at++] = v ? '=' : '-';
                if (v) {
                    std::memcpy(settings + at, v, std::strlen(v));
                    at += std::strlen(v);
                }
                // A \x02 byte ends each part, so "a" then "" and "" then "a" do not join into one
                // string.
                settings[at++] = '\x02';
            }
            settings[at] = '\0';
            // The settings string is kept in text and owned by the instruction.
            instr->text = settings;
            break;
        }
        case XSLT_OP_MAP_ENTRY:
            // The key expression is kept in test, and the value in select.
            instr->test = compile_attr_sp(c, e, "key");
            instr->select = compile_attr_sp(c, e, "select");
            break;
        default:
            break;
    }
}

// ---- Attributes of XSLT elements ----------------------------------------------------------------

// The attributes each XSLT element may carry (besides the standard ones
// and attributes in other namespaces); a leading '*' marks a required one.
// Elements not listed are not checked.
struct attribute_rule {
    // The local name of the XSLT element the row checks, compared by same_name.
    const char* element;
    // Each word is an allowed attribute, and a '*' before a word marks it required; word_listed
    // and the required-attribute scan read this form. An empty string means only the standard
    // attributes.
    const char* attributes;  // space-separated
};

// Expands to the serialization attributes shared by xsl:output and xsl:result-document. Each
// begins with a space so it can follow another literal directly.
#define XSLT_OUTPUT_ATTRIBUTES                                                                              \
    " allow-duplicate-names build-tree byte-order-mark cdata-section-elements doctype-public doctype-system" \
    " encoding escape-uri-attributes html-version include-content-type indent item-separator"               \
    " json-node-output-method media-type method normalization-form omit-xml-declaration parameter-document" \
    " standalone suppress-indentation undeclare-prefixes use-character-maps"

// Rows are searched in order by element name, and only the first match is used.
constexpr attribute_rule kAttributeRules[] = {
    {"analyze-string", "*select *regex flags regex-flags"},
    {"apply-imports", ""},
    {"apply-templates", "select mode"},
    {"attribute", "*name namespace select separator type validation"},
    {"attribute-set", "*name use-attribute-sets visibility streamable"},
    {"break", "select"},
    {"call-template", "*name"},
    {"catch", "errors select"},
    {"character-map", "*name use-character-maps"},
    {"choose", ""},
    {"comment", "select"},
    {"context-item", "as use"},
    {"copy", "select copy-namespaces inherit-namespaces use-attribute-sets type validation"},
    {"copy-of", "*select copy-accumulators copy-namespaces type validation"},
    {"decimal-format",
     "name decimal-separator grouping-separator infinity minus-sign exponent-separator NaN percent per-mille "
     "zero-digit digit pattern-separator"},
    {"document", "validation type"},
    {"element", "*name namespace inherit-namespaces use-attribute-sets type validation"},
    {"evaluate", "*xpath as base-uri with-params context-item namespace-context schema-aware"},
    {"for-each", "*select"},
    {"for-each-group",
     "*select group-by group-adjacent group-starting-with group-ending-with composite collation"},
    {"fork", ""},
    {"if", "*test"},
    {"import", "*href"},
    {"include", "*href"},
    {"iterate", "*select"},
    {"key", "*name *match use composite collation"},
    {"map", ""},
    {"map-entry", "key select"},
    {"matching-substring", ""},
    {"merge", ""},
    {"merge-action", ""},
    {"merge-key", "select lang order collation case-order data-type"},
    {"merge-source",
     "name for-each-item for-each-source *select streamable use-accumulators sort-before-merge validation type"},
    {"message", "select terminate error-code"},
    {"assert", "*test select error-code"},
    {"mode",
     "name streamable use-accumulators on-no-match on-multiple-match warning-on-no-match "
     "warning-on-multiple-match typed visibility"},
    {"namespace", "*name select"},
    {"namespace-alias", "*stylesheet-prefix *result-prefix"},
    {"next-iteration", ""},
    {"next-match", ""},
    {"non-matching-substring", ""},
    {"number",
     "value select level count from format lang letter-value ordinal start-at grouping-separator grouping-size"},
    {"on-completion", "select"},
    {"on-empty", "select"},
    {"on-non-empty", "select"},
    {"otherwise", ""},
    {"output", "name version" XSLT_OUTPUT_ATTRIBUTES},
    {"output-character", "*character *string"},
    {"param", "*name select as required tunnel static"},
    {"perform-sort", "select"},
    {"preserve-space", "*elements"},
    {"processing-instruction", "*name select"},
    {"result-document", "format href validation type output-version" XSLT_OUTPUT_ATTRIBUTES},
    {"sequence", "select"},
    {"sort", "select lang order collation stable case-order data-type"},
    {"strip-space", "*elements"},
    {"template", "match name priority mode as visibility"},
    {"text", "disable-output-escaping"},
    {"try", "select rollback-output"},
    {"value-of", "select separator disable-output-escaping"},
    {"variable", "*name select as static visibility"},
    {"when", "*test"},
    {"where-populated", ""},
    {"with-param", "*name select as tunnel"},
};

#undef XSLT_OUTPUT_ATTRIBUTES

// Attributes every XSLT element may carry.
constexpr const char* kStandardAttributes =
    "version exclude-result-prefixes extension-element-prefixes xpath-default-namespace default-collation "
    "default-mode default-validation expand-text use-when";

// Attributes whose value is yes or no (true/false and 1/0 read alike).
constexpr const char* kBooleanAttributes =
    "disable-output-escaping terminate tunnel required static copy-namespaces inherit-namespaces composite "
    "sort-before-merge for-each-source-streamable streamable warning-on-no-match warning-on-multiple-match";


// Looks for word among the space-separated words of list, ignoring a leading '*'. For example,
// "regex" in "*select *regex flags" is found, and *required becomes true. An empty word is never
// found.
bool word_listed(const char* list, const char* word, bool* required) {
    const size_t n = std::strlen(word);
    if (!n) return false;
    // Words are found by their ends (a vectorised search), and compared
    // only when the length and the first byte agree.
    for (const char* p = list; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* end = std::strchr(p, ' ');
        const char* start = p;
        size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // The star is not part of the name, so "*select" matches "select".
        bool star = *start == '*';
        if (star) ++start, --length;
        if (length == n && start[0] == word[0] && !std::memcmp(start, word, n)) {
            if (required) *required = star;
            return true;
        }
        // No space left means that word was the last.
        if (!end) break;
        p = end;
    }
    return false;
}

// Accepts yes, no, true, false, 1 and 0 after trimming blanks, case-sensitively. "Yes" is refused.
// Whether the value means true is not decided here.
bool boolean_value(const char* v) {
    while (is_blank(*v)) ++v;
    size_t n = std::strlen(v);
    while (n && is_blank(v[n - 1])) --n;
    // The length is compared first, so "yesno" or "t" match nothing.
    for (const char* word : {"yes", "no", "true", "false", "1", "0"})
        if (std::strlen(word) == n && !std::strncmp(v, word, n)) return true;
    return false;
}

// The values a serialization attribute of xsl:output or
// xsl:result-document may take, where the attribute has a fixed set.
bool serialization_value_ok(const char* name, const char* value) {
    static constexpr const char* kYesNo =
        "byte-order-mark escape-uri-attributes include-content-type indent omit-xml-declaration undeclare-prefixes "
        "allow-duplicate-names";
    // These attributes take a yes/no value.
    if (word_listed(kYesNo, name, nullptr)) return boolean_value(value);
    // standalone also takes "omit". The value is compared by its first four bytes after leading
    // blanks.
    if (!std::strcmp(name, "standalone")) {
        while (is_blank(*value)) ++value;
        return boolean_value(value) || !std::strncmp(value, "omit", 4);
    }
    if (!std::strcmp(name, "html-version")) {
        // A decimal number such as 5, 5.0 or +5.0.
        double version = 0;
        // Accepts what xslt_read_decimal reads as a decimal number.
        return xslt_read_decimal(value, &version);
    }
    if (!std::strcmp(name, "doctype-public")) {
        // A public identifier holds only the characters XML allows there.
        for (const char* p = value; *p; ++p) {
            // Bytes of 0x80 and above are refused, as is every ASCII character outside the set
            // above.
            auto c = static_cast<unsigned char>(*p);
            bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alnum && !std::strchr(" \r\n-'()+,./:=?;!*#@$_%", c)) return false;
        }
    }
    // Attributes with no fixed set of values are not checked here.
    return true;
}

// An output method: one the standard defines, or a prefixed or
// URI-qualified name (an extension method).
bool output_method_name(const char* v) {
    while (is_blank(*v)) ++v;
    size_t n = std::strlen(v);
    while (n && is_blank(v[n - 1])) --n;
    // A blank method is passed, to be read as if it were absent.
    if (!n) return true;  // as if not given
    for (const char* word : {"xml", "html", "xhtml", "text", "json", "adaptive"})
        if (std::strlen(word) == n && !std::strncmp(v, word, n)) return true;
    // An extension method needs a "Q{" start and more after it, or a colon somewhere. "my:out"
    // passes; "csv" fails.
    return (n > 2 && v[0] == 'Q' && v[1] == '{') || std::memchr(v, ':', n) != nullptr;
}

// An EQName as a name attribute holds it: prefix:local, local or Q{uri}local.
bool plausible_name(const char* v) {
    while (is_blank(*v)) ++v;
    // The Q{uri} part is skipped, and the local part after '}' is checked as below. A missing '}'
    // fails.
    if (!std::strncmp(v, "Q{", 2)) {
        const char* close = std::strchr(v, '}');
        if (!close) return false;
        v = close + 1;
    }
    // Nothing left, as in "" or "Q{u}", is no name.
    if (!*v) return false;
    int colons = 0;
    // The scan stops at the first blank. Trailing text after the blank is judged by the loop after
    // this one.
    for (const char* p = v; *p && !is_blank(*p); ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c == ':') {
            // At most one colon is allowed, and it may not be the first or last character. "a:b"
            // passes; ":a", "a:" and "a:b:c" fail.
            if (++colons > 1 || p == v || !p[1]) return false;
            continue;
        }
        // ASCII letters, '_' and every byte of 0x80 and above may start a name part. Digits, '-'
        // and '.' may only follow.
        bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
        bool later = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        // The first byte and the byte after a colon must be start characters. "1a" and "a:1" fail.
        if (!(p == v || p[-1] == ':' ? start : later)) return false;
    }
    // Blanks are allowed only at the end. "a " passes, and "a b" fails.
    for (const char* p = v; *p; ++p)
        if (is_blank(*p)) {
            while (is_blank(*p)) ++p;
            return !*p;
        }
    return true;
}

}  // namespace

// The attributes that hold patterns.
constexpr const char* kPatternAttributes = "match count from group-starting-with group-ending-with";

// Returns 1 when the element's attributes are acceptable and 0 after a failure has been recorded.
// Elements with no row in kAttributeRules are not checked.
int32_t xslt_check_attributes(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    // A stylesheet for a later version may use attributes this one does not know.
    if (compiler->stylesheet->version > 3) return 1;
    // The element is known to be an XSLT element here, since parse_instruction_here calls this
    // only for those.
    const char* local = quorvel_element_name(element);
    const attribute_rule* rule = nullptr;
    for (const attribute_rule& r : kAttributeRules)
        if (same_name(r.element, local)) {
            rule = &r;
            break;
        }
    // An XSLT element with no row in kAttributeRules passes every attribute.
    if (!rule) return 1;
    // Checks run in order for each attribute, and the first failure returns. Nothing after it is
    // read.
    for (quorvel_attribute* a = quorvel_element_first_attribute(element); a; a = quorvel_attribute_next(a)) {
        const char* qname = quorvel_attribute_get_name(a);
        // Namespace declarations are not attributes the rules look at.
        if (!std::strcmp(qname, "xmlns") || !std::strncmp(qname, "xmlns:", 6)) continue;
        // A prefixed attribute is allowed unless its namespace is the XSLT namespace.
        if (std::strchr(qname, ':')) {
            // Attributes of other namespaces are free; the XSLT namespace's own are not.
            const char* uri = quorvel_attribute_namespace_uri(a);
            if (uri && !std::strcmp(uri, kXslNamespace)) {
                xslt_compile_fail(compiler, element, "XTSE0090: attribute %s is not allowed on xsl:%s", qname, local);
                return 0;
            }
            continue;
        }
        // Shadow attributes (_name) hold a value template of the attribute: not checked here.
        if (qname[0] == '_') continue;
        // The standard attributes are allowed on every XSLT element, whatever its row says.
        if (word_listed(kStandardAttributes, qname, nullptr)) continue;
        // A version 1.0 stylesheet keeps xsltproc's reading: an attribute
        // the element does not take is passed over (GNOME's help
        // stylesheets give xsl:otherwise a test).
        if (compiler->stylesheet->version < 2 && !word_listed(rule->attributes, qname, nullptr)) continue;
        // Reached for stylesheets of version 2 and later. An attribute not in the element's row is
        // an error there.
        if (!word_listed(rule->attributes, qname, nullptr)) {
            xslt_compile_fail(compiler, element, "XTSE0090: attribute %s is not allowed on xsl:%s", qname, local);
            return 0;
        }
        // Attributes that pass the name checks then have their values checked.
        const char* value = quorvel_attribute_get_value(element, a);
        // A pattern attribute may not call current-merge-group() or current-merge-key(). A name
        // followed by "(" after blanks counts as a call, and one without a parenthesis passes.
        if (value && word_listed(kPatternAttributes, qname, nullptr)) {
            // A pattern is matched outside every merge action.
            for (const char* f : {"current-merge-group", "current-merge-key"}) {
                // strstr finds only the first occurrence of each name. A later call after a
                // non-call mention is not looked for.
                const char* at = std::strstr(value, f);
                if (!at) continue;
                at += std::strlen(f);
                while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') at++;
                if (*at != '(') continue;
                // The byte at index 14 is the one after "current-merge-": 'g' for group, 'k' for
                // key. This picks the code for each.
                xslt_compile_fail(compiler, element, "%s: %s() is used in the pattern %s=\"%s\"",
                                  f[14] == 'g' ? "XTSE3470" : "XTSE3500", f, qname, xslt_quote(value).text);
                return 0;
            }
        }
        // A value with a brace may be a value template, so its value checks wait for the run.
        if (!value || std::strchr(value, '{')) continue;
        // Any attribute listed in kBooleanAttributes must hold one of the six spellings, on
        // whatever element it stands.
        if (word_listed(kBooleanAttributes, qname, nullptr) && !boolean_value(value)) {
            xslt_compile_fail(compiler, element, "XTSE0020: attribute %s=\"%s\" must be yes or no", qname, value);
            return 0;
        }
        // The method is checked only on xsl:output and xsl:result-document.
        if ((!std::strcmp(local, "output") || !std::strcmp(local, "result-document")) &&
            !std::strcmp(qname, "method") && !output_method_name(value)) {
            xslt_compile_fail(compiler, element, "XTSE1570: method=\"%s\" names no output method", value);
            return 0;
        }
        if ((!std::strcmp(local, "output") || !std::strcmp(local, "result-document")) &&
            !serialization_value_ok(qname, value)) {
            xslt_compile_fail(compiler, element, "XTSE0020: attribute %s=\"%s\" is not a value it may take", qname,
                              value);
            return 0;
        }
        // Name attributes of templates, variables, parameters and keys must read as an EQName.
        // Names on other elements are not checked here.
        bool names_template = !std::strcmp(qname, "name") &&
                              (!std::strcmp(local, "call-template") || !std::strcmp(local, "template") ||
                               !std::strcmp(local, "variable") || !std::strcmp(local, "param") ||
                               !std::strcmp(local, "with-param") || !std::strcmp(local, "key"));
        // For example, name="my template" or name="1x" fails.
        if (names_template && !plausible_name(value)) {
            xslt_compile_fail(compiler, element, "XTSE0020: attribute name=\"%s\" is not a name", value);
            return 0;
        }
        // The XSLT namespace names only the templates the language itself defines.
        if (names_template && std::strcmp(local, "key") != 0 && std::strchr(value, ':') &&
            std::strncmp(value, "Q{", 2) != 0) {
            // A Q{} name was excluded above, so the colon here separates a prefix.
            const char* colon = std::strchr(value, ':');
            const char* start = value;
            while (is_blank(*start)) ++start;
            // The prefix is the bytes from the first non-blank up to the colon, resolved at the
            // element.
            const char* uri = quorvel_element_lookup_namespace_n(element, start, static_cast<size_t>(colon - start));
            // initial-template and original are the names the XSLT namespace may hold here.
            bool reserved_template = !std::strcmp(colon + 1, "initial-template") || !std::strcmp(colon + 1, "original");
            if (uri && !std::strcmp(uri, kXslNamespace) && !reserved_template) {
                xslt_compile_fail(compiler, element, "XTSE0080: the name %s is in the XSLT namespace", value);
                return 0;
            }
        }
    }
    // xsl:param required="yes" takes no default.
    if (!std::strcmp(local, "param") && attr(element, "required") && boolean_value(attr(element, "required"))) {
        // Only a yes-meaning spelling (yes, true or 1) makes the parameter required. required="no"
        // passes boolean_value but is not yes.
        const char* r = attr(element, "required");
        while (is_blank(*r)) ++r;
        // The first byte is enough, because boolean_value has already limited the value to the six
        // spellings.
        bool yes = *r == 'y' || *r == 't' || *r == '1';
        // Any child node counts as a default value.
        if (yes && (attr(element, "select") || quorvel_node_first_child(as_node(element)))) {
            xslt_compile_fail(compiler, element, "XTSE0010: a required parameter has no default value");
            return 0;
        }
    }
    // Required attributes.
    const char* p = rule->attributes;
    // Each word starting with '*' names a required attribute. Names of 64 bytes or more are not
    // looked for.
    while (*p) {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        // Words without '*' are optional and are passed over.
        if (*start != '*') continue;
        char name[64];
        // The length of the word without its star.
        size_t n = static_cast<size_t>(p - start - 1);
        if (n >= sizeof name) continue;
        std::memcpy(name, start + 1, n);
        name[n] = '\0';
        // The attribute is asked for by its unprefixed name.
        if (!quorvel_element_attribute(element, name)) {
            // A shadow attribute stands for it.
            char shadow[66];
            // The shadow name is the same name with '_' in front. shadow has room for the 63-byte
            // limit plus '_' and the NUL.
            std::snprintf(shadow, sizeof shadow, "_%s", name);
            if (quorvel_element_attribute(element, shadow)) continue;
            xslt_compile_fail(compiler, element, "XTSE0010: the required attribute %s is missing", name);
            return 0;
        }
    }
    return 1;
}

namespace {

// The children of an XSLT element as the placement rules see them: each
// element, and each text node holding more than white space as a null
// entry. (An element left out by use-when was taken out of the tree
// before any of them is read.)
struct child_list {
    // Fixed room for 64 entries. A null entry stands for text that is not white space only.
    quorvel_element* items[64];
    // The number of entries filled in items.
    size_t count = 0;
    // True when the element has more children than items can hold. Most checks are then skipped.
    bool overflow = false;
};

// Whether a child that is no element is nothing the placement rules see:
// a comment, a processing instruction or a text of white space only.
bool is_ignored_non_element(quorvel_node* n) {
    // Comments, processing instructions and any other node that is neither text nor an element are
    // invisible to the rules. Text and CDATA count only when not blank.
    if (n->kind != QUORVEL_NODE_TEXT && n->kind != QUORVEL_NODE_CDATA) return true;
    const char* text = quorvel_text_node_get_content(n);
    // A text node with no content reads as empty, and so is ignored.
    for (const char* p = text ? text : ""; *p; ++p)
        if (!is_blank(*p)) return false;
    return true;
}

// Stops at the 65th entry and sets overflow. Entries after that are not read.
void list_children(quorvel_element* element, child_list* out) {
    for (quorvel_node* n = quorvel_node_first_child(as_node(element)); n; n = quorvel_node_next_sibling(n)) {
        quorvel_element* e = as_element(n);
        if (!e && is_ignored_non_element(n)) continue;
        // The check comes before the store, so exactly 64 entries fit.
        if (out->count == sizeof out->items / sizeof *out->items) {
            out->overflow = true;
            return;
        }
        // e is null for a non-blank text, which is how text reaches the checks as an entry.
        out->items[out->count++] = e;
    }
}

// A null entry (text) is never an XSLT element, so callers need no separate null test.
bool is_xsl_child(quorvel_element* e, const char* local) { return e && node_is_xsl(e, local); }

}  // namespace

// Returns 1 when the element's children and place pass the rules for its name, and 0 after
// recording an XTSE failure. Most checks return as soon as one rule applies.
int32_t xslt_check_children(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    if (compiler->stylesheet->version > 3) return 1;
    const char* local = quorvel_element_name(element);
    // Records an XTSE0010 failure with the given reason and returns 0, so a check can `return
    // fail(...)`.
    auto fail = [&](const char* why) {
        xslt_compile_fail(compiler, element, "XTSE0010: %s", why);
        return 0;
    };
    // Only the instructions with rules on their children's places are looked at.
    static const char* const kPlaced[] = {"choose",  "for-each", "for-each-group", "perform-sort", "iterate",
                                          "merge",   "on-empty", "next-iteration", "break",        "key"};
    // Elements whose value comes from a select attribute or from their
    // content, never from both.
    static const char* const kSelectOrContent[][2] = {
        {"variable", "XTSE0620"},      {"param", "XTSE0620"},   {"with-param", "XTSE0620"},
        {"attribute", "XTSE0840"},     {"value-of", "XTSE0870"}, {"processing-instruction", "XTSE0880"},
        {"namespace", "XTSE0910"},     {"comment", "XTSE0940"}, {"sort", "XTSE1015"},
        {"break", "XTSE3125"},         {"on-completion", "XTSE3125"}, {"sequence", "XTSE3185"}};
    // These checks apply only when a select attribute is present. Without one, content is simply
    // the value.
    for (const auto& rule : kSelectOrContent) {
        // same_name is called with the local name first, the reverse of its order elsewhere. The
        // comparison is symmetric, so the result is the same.
        if (!same_name(local, rule[0]) || !quorvel_element_attribute(element, "select")) continue;
        child_list content;
        list_children(element, &content);
        for (size_t i = 0; i < content.count; ++i) {
            // xsl:fallback children are not content. Any other element, or non-blank text (a null
            // entry), is.
            if (is_xsl_child(content.items[i], "fallback")) continue;
            xslt_compile_fail(compiler, element, "%s: xsl:%s has both a select attribute and content", rule[1],
                              local);
            return 0;
        }
    }
    // xsl:try and xsl:catch take their value from a select attribute or
    // from their content, never from both; a try's xsl:catch and
    // xsl:fallback children are no content of its own, a catch with a
    // select has none at all.
    if ((same_name(local, "try") || same_name(local, "catch")) && quorvel_element_attribute(element, "select")) {
        // In a try, xsl:catch and xsl:fallback children are allowed beside select. In a catch with
        // select, every element and non-blank text fails.
        const bool is_try = same_name(local, "try");
        for (quorvel_node* n = quorvel_node_first_child(as_node(element)); n; n = quorvel_node_next_sibling(n)) {
            quorvel_element* e = as_element(n);
            // Blank text, comments and processing instructions pass for both. An element passes
            // only when the element is a try and the child is a fallback or catch.
            if (!e ? is_ignored_non_element(n) : is_try && (is_xsl_child(e, "fallback") || is_xsl_child(e, "catch")))
                continue;
            xslt_compile_fail(compiler, element, "%s: xsl:%s has both a select attribute and content",
                              is_try ? "XTSE3140" : "XTSE3150", local);
            return 0;
        }
    }
    // Elements that stand only directly inside one other element.
    static const char* const kParentOf[][2] = {
        {"when", "choose"},           {"otherwise", "choose"},
        {"on-completion", "iterate"}, {"merge-source", "merge"},
        {"merge-action", "merge"},    {"merge-key", "merge-source"},
        {"matching-substring", "analyze-string"}, {"non-matching-substring", "analyze-string"}};
    // The first rule that names the element decides and returns, so the checks after this loop
    // never run for these elements.
    for (const auto& rule : kParentOf) {
        if (!same_name(local, rule[0])) continue;
        quorvel_element* parent = quorvel_element_parent(element);
        // Only the direct parent counts. For example, an xsl:when inside an xsl:if inside an
        // xsl:choose fails.
        if (parent && node_is_xsl(parent, rule[1])) return 1;
        char why[96];
        std::snprintf(why, sizeof why, "xsl:%s stands only directly inside xsl:%s", rule[0], rule[1]);
        return fail(why);
    }
    // Parameters of one template or iteration, and parameters passed by one
    // call, have distinct names.
    static const char* const kParameterHolders[] = {"template", "iterate"};
    static const char* const kParameterPassers[] = {"call-template", "apply-templates", "apply-imports",
                                                    "next-match",    "next-iteration",  "evaluate"};
    // Names are compared as written, so "p:x" and "Q{u}x" count as different even when p is bound
    // to u.
    bool holder = listed(local, kParameterHolders, sizeof kParameterHolders / sizeof *kParameterHolders);
    if (holder || listed(local, kParameterPassers, sizeof kParameterPassers / sizeof *kParameterPassers)) {
        // Templates and iterations declare xsl:param. Calls and next-iteration pass
        // xsl:with-param.
        const char* kind = holder ? "param" : "with-param";
        for (quorvel_element* c = quorvel_element_first_child_any(element); c; c = quorvel_element_next_sibling_any(c)) {
            const char* name = node_is_xsl(c, kind) ? attr(c, "name") : nullptr;
            if (!name) continue;
            // Each named child is compared with every earlier one, so the second of two equal
            // names is the one reported.
            for (quorvel_element* d = quorvel_element_first_child_any(element); d != c;
                 d = quorvel_element_next_sibling_any(d)) {
                const char* other = node_is_xsl(d, kind) ? attr(d, "name") : nullptr;
                if (other && !std::strcmp(other, name)) {
                    xslt_compile_fail(compiler, element, "%s: two xsl:%s children are named %s",
                                      holder ? "XTSE0580" : "XTSE0670", kind, name);
                    return 0;
                }
            }
        }
    }
    // A single matching-substring or non-matching-substring child is enough. Their order and any
    // other children are not checked here.
    if (!std::strcmp(local, "analyze-string")) {
        for (quorvel_element* c = quorvel_element_first_child_any(element); c; c = quorvel_element_next_sibling_any(c))
            if (node_is_xsl(c, "matching-substring") || node_is_xsl(c, "non-matching-substring")) return 1;
        xslt_compile_fail(compiler, element,
                          "XTSE1130: xsl:analyze-string needs xsl:matching-substring or xsl:non-matching-substring");
        return 0;
    }
    // Elements not in kPlaced have no more checks.
    if (!listed(local, kPlaced, sizeof kPlaced / sizeof *kPlaced)) return 1;
    // xsl:next-iteration and xsl:break are checked in three steps: an enclosing iterate, declared
    // parameters and tail position.
    if (!std::strcmp(local, "next-iteration") || !std::strcmp(local, "break")) {
        // Both end a round of the xsl:iterate they stand in.
        quorvel_element* loop = quorvel_element_parent(element);
        while (loop && !node_is_xsl(loop, "iterate")) loop = quorvel_element_parent(loop);
        // The iterate may be any number of levels up. Whether it is reached through allowed
        // elements is checked by the tail-position walk below.
        if (!loop)
            return fail(!std::strcmp(local, "break") ? "xsl:break stands outside any xsl:iterate"
                                                     : "xsl:next-iteration stands outside any xsl:iterate");
        // xsl:next-iteration sets the loop's own parameters only.
        for (quorvel_element* w = quorvel_element_first_child_any(element); w; w = quorvel_element_next_sibling_any(w)) {
            // Each with-param name is compared as written with the param names of the nearest
            // iterate.
            const char* name = node_is_xsl(w, "with-param") ? attr(w, "name") : nullptr;
            if (!name) continue;
            bool declared = false;
            // Only direct children of the iterate are looked at as declarations.
            for (quorvel_element* p = quorvel_element_first_child_any(loop); p && !declared;
                 p = quorvel_element_next_sibling_any(p))
                declared = node_is_xsl(p, "param") && attr(p, "name") && !std::strcmp(attr(p, "name"), name);
            if (!declared) {
                xslt_compile_fail(compiler, element, "XTSE3130: xsl:iterate declares no parameter %s", name);
                return 0;
            }
        }
        // And they are the last thing done in the round: nothing follows
        // them, and between them and the loop stand only conditionals.
        for (quorvel_element* at = element;;) {
            // In a when, otherwise or catch, the later siblings are other branches, so they are
            // not checked for following content.
            bool branch = node_is_xsl(at, "when") || node_is_xsl(at, "otherwise") || node_is_xsl(at, "catch");
            // After `at`, only xsl:fallback, xsl:catch, comments, processing instructions and
            // blank text may stand. For example, an xsl:if holding xsl:next-iteration and followed
            // by xsl:value-of fails at the if's level.
            for (quorvel_node* n = quorvel_node_next_sibling(as_node(at)); n && !branch; n = quorvel_node_next_sibling(n)) {
                quorvel_element* e = as_element(n);
                bool follows = false;
                if (e) {
                    // Any element other than fallback or catch counts as an instruction that
                    // follows.
                    follows = !is_xsl_child(e, "fallback") && !is_xsl_child(e, "catch");
                } else if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) {
                    const char* text = quorvel_text_node_get_content(n);
                    // Text counts as following only when it holds a non-blank character.
                    for (const char* p = text ? text : ""; *p && !follows; ++p) follows = !is_blank(*p);
                }
                if (follows) {
                    xslt_compile_fail(compiler, element, "XTSE3120: xsl:%s is not the last instruction of its round",
                                      local);
                    return 0;
                }
            }
            // The walk climbs one level. Reaching the iterate ends it with success.
            quorvel_element* up = quorvel_element_parent(at);
            // The loop was found above, so the walk meets it before running out of parents.
            if (!up || node_is_xsl(up, "iterate")) return 1;
            // Only conditional and try/catch elements may stand between the instruction and its
            // iterate. An xsl:for-each or a literal result element between them fails.
            if (!(node_is_xsl(up, "if") || node_is_xsl(up, "choose") || node_is_xsl(up, "when") ||
                  node_is_xsl(up, "otherwise") || node_is_xsl(up, "try") || node_is_xsl(up, "catch"))) {
                xslt_compile_fail(compiler, element, "XTSE3120: xsl:%s stands inside xsl:%s, not in tail position",
                                  local, quorvel_element_name(up));
                return 0;
            }
            // The same test of following siblings repeats one level up.
            at = up;
        }
    }
    // xsl:on-empty is checked only for what follows it. Its own children pass unchecked.
    if (!std::strcmp(local, "on-empty")) {
        // xsl:on-empty is the last thing of its sequence constructor.
        for (quorvel_node* n = quorvel_node_next_sibling(as_node(element)); n; n = quorvel_node_next_sibling(n)) {
            quorvel_element* e = as_element(n);
            if (e) {
                // xsl:fallback may follow. Any other element may not.
                if (is_xsl_child(e, "fallback")) continue;
                return fail("xsl:on-empty must come last in its sequence constructor");
            }
            // Comments and processing instructions after it are passed over.
            if (n->kind != QUORVEL_NODE_TEXT && n->kind != QUORVEL_NODE_CDATA) continue;
            const char* text = quorvel_text_node_get_content(n);
            for (const char* p = text ? text : ""; *p; ++p)
                if (!is_blank(*p)) return fail("xsl:on-empty must come last in its sequence constructor");
        }
        return 1;
    }
    // The remaining checks read the child list.
    child_list children;
    list_children(element, &children);
    // An element with more than 64 children is not checked further.
    if (children.overflow) return 1;
    if (!std::strcmp(local, "key")) {
        // The key's value comes from use or from the content, not both.
        if (children.count && quorvel_element_attribute(element, "use")) {
            xslt_compile_fail(compiler, element, "XTSE1205: xsl:key has both a use attribute and content");
            return 0;
        }
        return 1;
    }
    if (!std::strcmp(local, "choose")) {
        size_t whens = 0;
        bool otherwise = false;
        // Once an xsl:otherwise is seen, any later child fails, xsl:fallback included.
        for (size_t i = 0; i < children.count; ++i) {
            quorvel_element* c = children.items[i];
            // The test runs at the next child, so an xsl:otherwise that comes last passes.
            if (otherwise) return fail("xsl:otherwise must be the last child of xsl:choose");
            if (is_xsl_child(c, "when"))
                ++whens;
            else if (is_xsl_child(c, "otherwise"))
                otherwise = true;
            else if (!is_xsl_child(c, "fallback"))
                return fail("xsl:choose holds only xsl:when and xsl:otherwise");
        }
        // A choose with only an xsl:otherwise, or with no children at all, fails.
        if (!whens) return fail("xsl:choose needs at least one xsl:when");
        return 1;
    }
    if (!std::strcmp(local, "iterate")) {
        // xsl:param elements first, then at most one xsl:on-completion,
        // then the body.
        int stage = 0;
        // stage is 0 while params are read, 1 after xsl:on-completion and 2 once the body begins.
        // For example, param, on-completion, param fails at the third child; text counts as body.
        for (size_t i = 0; i < children.count; ++i) {
            quorvel_element* c = children.items[i];
            if (is_xsl_child(c, "param")) {
                // A param is refused after either an on-completion or body content.
                if (stage > 0) return fail("the xsl:param children of xsl:iterate come first");
            } else if (is_xsl_child(c, "on-completion")) {
                if (stage > 0) return fail("xsl:on-completion follows only the xsl:param children of xsl:iterate");
                // A second on-completion fails too, since stage is then already above 0.
                stage = 1;
            } else {
                // Non-blank text (a null entry) moves to the body stage like any instruction.
                stage = 2;
            }
        }
        return 1;
    }
    if (!std::strcmp(local, "merge")) {
        // One or more xsl:merge-source, one xsl:merge-action, then xsl:fallback.
        size_t sources = 0, actions = 0;
        // Sources must come before the one action. xsl:fallback may stand only after the action,
        // and anything else, non-blank text included, fails.
        for (size_t i = 0; i < children.count; ++i) {
            quorvel_element* c = children.items[i];
            if (is_xsl_child(c, "merge-source")) {
                if (actions) return fail("xsl:merge-source comes before xsl:merge-action");
                ++sources;
            } else if (is_xsl_child(c, "merge-action")) {
                // Counting before the test lets the second action fail at once.
                if (++actions > 1) return fail("xsl:merge has one xsl:merge-action");
            } else if (!is_xsl_child(c, "fallback") || !actions) {
                return fail("xsl:merge holds xsl:merge-source elements, one xsl:merge-action and then xsl:fallback");
            }
        }
        // A merge with no source or no action fails, even when the order was right.
        if (!sources || !actions) return fail("xsl:merge needs an xsl:merge-source and an xsl:merge-action");
        return 1;
    }
    // for-each, for-each-group, perform-sort: the xsl:sort elements come first.
    bool other = false;
    // This applies to for-each, for-each-group and perform-sort. Non-blank text counts as other
    // content, so xsl:sort after it fails.
    for (size_t i = 0; i < children.count; ++i) {
        quorvel_element* c = children.items[i];
        if (is_xsl_child(c, "sort")) {
            if (other) return fail("xsl:sort comes before the other content");
        } else {
            other = true;
        }
    }
    return 1;
}

// Checks only the attributes of a literal result element that are in the XSLT namespace. Returns
// 1, or 0 after recording the failure.
int32_t xslt_check_literal_attributes(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    // A later-version stylesheet may use XSLT attributes this one does not know.
    if (compiler->stylesheet->version > 3) return 1;
    // The attributes of the XSLT namespace a literal result element may carry.
    static constexpr const char* kLiteralXslAttributes =
        "version exclude-result-prefixes extension-element-prefixes use-attribute-sets use-when "
        "xpath-default-namespace default-collation expand-text inherit-namespaces type validation default-mode "
        "default-validation";
    // Attributes in other namespaces, and unprefixed ones, are not looked at.
    for (quorvel_attribute* a = quorvel_element_first_attribute(element); a; a = quorvel_attribute_next(a)) {
        const char* uri = quorvel_attribute_namespace_uri(a);
        if (!uri || std::strcmp(uri, kXslNamespace) != 0) continue;
        const char* qname = quorvel_attribute_get_name(a);
        const char* colon = std::strchr(qname, ':');
        // The local part after the colon is what counts, whatever prefix the stylesheet binds to
        // the XSLT namespace. inherit-namespaces must be a boolean even when written as a value
        // template.
        if (!std::strcmp(colon ? colon + 1 : qname, "inherit-namespaces") &&
            !boolean_value(quorvel_attribute_get_value(element, a))) {
            xslt_compile_fail(compiler, element, "XTSE0020: attribute %s must be yes or no", qname);
            return 0;
        }
        // Any other XSLT-namespace attribute not in the list fails.
        if (!word_listed(kLiteralXslAttributes, colon ? colon + 1 : qname, nullptr)) {
            xslt_compile_fail(compiler, element, "XTSE0805: attribute %s is not an XSLT attribute of a literal "
                              "result element", qname);
            return 0;
        }
    }
    return 1;
}

namespace {

// Every failure sets `failed`. Only the first writes the message and sets out_of_memory, so a
// later memory failure does not change how the first one is reported.
void record_compile_failure(quorvel_xslt_compiler* compiler, quorvel_element* element, bool out_of_memory,
                            const char* format, va_list args) {
    compiler->failed = 1;
    // Later failures keep the first message. A message that came out empty lets the next failure
    // write one.
    if (compiler->message[0]) return;
    compiler->out_of_memory = out_of_memory;
    char name[160];
    char reason[384];
    std::vsnprintf(reason, sizeof reason, format, args);
    // The module is the innermost entry of the chain, the file being compiled when the failure
    // happened.
    const char* module = compiler->chain_count ? compiler->chain[compiler->chain_count - 1] : nullptr;
    // A long module path gives way to the reason: its end (the file name)
    // is kept.
    char module_tail[128];
    // A path of 128 bytes or more is cut to its last bytes behind "...", so the result still fits
    // in module_tail.
    if (module && std::strlen(module) >= sizeof module_tail) {
        // 124 bytes are kept. Then UTF-8 continuation bytes are skipped so the cut starts at a
        // character boundary, and "..." plus the tail plus the NUL fit in 128.
        const char* tail = module + std::strlen(module) - (sizeof module_tail - 4);
        while ((static_cast<unsigned char>(*tail) & 0xC0) == 0x80) tail++;
        std::snprintf(module_tail, sizeof module_tail, "...%s", tail);
        module = module_tail;
    }
    int line = element ? quorvel_node_line(as_node(element)) : 0;
    // A message longer than the buffer is cut on purpose; the length is
    // read so the compiler knows the cut is expected.
    int written = 0;
    // The three forms are: the reason alone; name, line, module and reason; or name, line and
    // reason when no module is known.
    if (!element)
        written = std::snprintf(compiler->message, sizeof compiler->message, "%s", reason);
    else if (module)
        written = std::snprintf(compiler->message, sizeof compiler->message, "%s at line %d of %s: %s",
                                qualified_name(element, name, sizeof name), line, module, reason);
    else
        written = std::snprintf(compiler->message, sizeof compiler->message, "%s at line %d: %s",
                                qualified_name(element, name, sizeof name), line, reason);
    // On an encoding error the message is emptied, so a later failure can still record its own.
    if (written < 0) compiler->message[0] = '\0';
}

}  // namespace

// The general failure: the compile is marked failed, and the first message is kept.
void xslt_compile_fail(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record_compile_failure(compiler, element, false, format, args);
    va_end(args);
}

// As xslt_compile_fail, but the first failure is also marked as out of memory.
void xslt_compile_fail_memory(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record_compile_failure(compiler, element, true, format, args);
    va_end(args);
}

// An element counts as XSLT by its namespace URI, or by the prefix "xsl" when it has no namespace.
// local_name null accepts any XSLT element.
int32_t node_is_xsl(quorvel_element* element, const char* local_name) {
    return in_namespace(element, local_name, kXslNamespace, "xsl");
}

// EXSLT function elements are known only by their namespace URI, since no prefix is taken at its
// word here.
int32_t node_is_exslt_func(quorvel_element* element, const char* local_name) {
    return in_namespace(element, local_name, kExsltFunctionsNamespace, nullptr);
}

// Innermost declarations first. The first binding of each prefix is kept, and outer ones with that
// prefix are dropped. Default-namespace and null-URI declarations are left out. An element with no
// prefixed declaration in scope gives null.
quorvel_xpath_ns_set* xslt_ns_set_in_scope(quorvel_element* element) {
    quorvel_xpath_ns_set* set = nullptr;
    for (quorvel_element* e = element; e; e = quorvel_element_parent(e)) {
        size_t count = quorvel_element_namespace_count(e);
        for (size_t i = 0; i < count; ++i) {
            const char* prefix = quorvel_element_namespace_decl_prefix(e, i);
            const char* uri = quorvel_element_namespace_decl_uri(e, i);
            // The default namespace is not part of the set; xslt_xpath_default_ns supplies what
            // unprefixed names need.
            if (!prefix || !*prefix || !uri) continue;
            bool seen = false;
            // A linear search against what is already in the set. The set is created only when the
            // first binding is added.
            for (size_t k = 0; set && k < set->count && !seen; ++k) seen = std::strcmp(set->prefixes[k], prefix) == 0;
            if (seen) continue;
            // An undeclared prefix ("xmlns:p=''") is out of scope below it.
            if (!set) set = quorvel_xpath_ns_set_new();
            // Memory ran out (counted, so the compile or run fails): no
            // set rather than one short of a binding.
            if (!set || quorvel_xpath_ns_set_add(set, prefix, uri) != 0) {
                quorvel_xpath_ns_set_free(set);
                return nullptr;
            }
        }
    }
    // The caller owns the set. A null result means there were no prefixed bindings or memory ran
    // out.
    return set;
}

// Sets are cached per owner, the nearest element with declarations, so siblings below the same
// declarations share one set. compiler->ns_scope_owners runs parallel to the stylesheet's
// shared_ns_sets, and the stylesheet owns the sets.
quorvel_xpath_ns_set* xslt_shared_ns_set(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    if (!compiler) return nullptr;
    // Elements below the same nearest declarations have the same set.
    quorvel_element* owner = element;
    while (owner && !quorvel_element_namespace_count(owner)) owner = quorvel_element_parent(owner);
    // With no declarations anywhere up the tree, there is no set.
    if (!owner) return nullptr;
    quorvel_xslt_stylesheet* s = compiler->stylesheet;
    const size_t count = s->shared_ns_set_count;
    // The last hit is tried first, which pays off because consecutive instructions mostly share an
    // owner.
    if (compiler->ns_scope_last < count && compiler->ns_scope_owners[compiler->ns_scope_last] == owner)
        return s->shared_ns_sets[compiler->ns_scope_last];
    // Newest entries are searched first. A hit becomes the new last hit.
    for (size_t i = count; i-- > 0;)
        if (compiler->ns_scope_owners[i] == owner) {
            compiler->ns_scope_last = i;
            return s->shared_ns_sets[i];
        }
    // The set is built from the owner. Its bindings equal those of the element, because nothing
    // between them declares anything.
    quorvel_xpath_ns_set* set = xslt_ns_set_in_scope(owner);
    // A null set is not cached, so the next element under this owner computes it again.
    if (!set) return nullptr;
    // Both arrays grow to the next power of two of the count together.
    if ((count & (count - 1)) == 0) {
        size_t grown = count ? count * 2 : 8;
        auto* owners = static_cast<quorvel_element**>(
            xslt_realloc(compiler->ns_scope_owners, count * sizeof(quorvel_element*), grown * sizeof(quorvel_element*)));
        // If only the owners array grew, it is kept. The count is unchanged, so both arrays still
        // agree on the entries in use.
        if (owners) compiler->ns_scope_owners = owners;
        auto* sets = owners ? static_cast<quorvel_xpath_ns_set**>(xslt_realloc(
                                  s->shared_ns_sets, count * sizeof(quorvel_xpath_ns_set*), grown * sizeof(quorvel_xpath_ns_set*)))
                            : nullptr;
        // When either array fails to grow, the new set is freed, the failure is recorded as out of
        // memory, and nothing is cached.
        if (!sets) {
            quorvel_xpath_ns_set_free(set);
            xslt_compile_fail_memory(compiler, element, "out of memory");
            return nullptr;
        }
        s->shared_ns_sets = sets;
    }
    // Both arrays take the new entry at index count, which then becomes the last hit.
    compiler->ns_scope_owners[count] = owner;
    s->shared_ns_sets[count] = set;
    s->shared_ns_set_count = count + 1;
    compiler->ns_scope_last = count;
    return set;
}

// An absent or empty attribute gives null without failing. A text that does not compile gives
// null, and with a compiler it also records the failure, naming the attribute, its quoted text and
// the library's own reason.
quorvel_xpath_compiled* compile_attr_sp(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* name) {
    const char* text = attr(element, name);
    // Callers test the result for null, so "no attribute" and "empty attribute" are one case for
    // them.
    if (!nonempty(text)) return nullptr;
    xslt_xpath_ns_scope default_ns(element);
    quorvel_xpath_compiled* compiled = quorvel_xpath_compile(text);
    // A null compiler lets callers compile quietly and test only the null result.
    if (!compiled && compiler) {
        const char* why = quorvel_last_error();
        xslt_compile_fail(compiler, element, "%s \"%s\" does not compile: %s", name, xslt_quote(text).text,
                          why && *why ? why : "XPath syntax error");
    }
    return compiled;
}

quorvel_xpath_compiled* compile_pattern_attr(quorvel_xslt_compiler* compiler, quorvel_element* element,
                                             const char* name) {
    const char* text = attr(element, name);
    if (!nonempty(text)) return nullptr;
    // The pattern text is rewritten into a form the XPath compiler takes before compiling. A
    // failed rewrite marks the compile failed with no message of its own.
    char* form = xslt_pattern_root_form(text);
    if (!form) {
        // Only the flag is set. A message, if any, comes from another failure.
        if (compiler) compiler->failed = 1;
        return nullptr;
    }
    xslt_xpath_ns_scope default_ns(element);
    quorvel_xpath_compiled* compiled = quorvel_xpath_compile(form);
    if (!compiled && compiler) {
        const char* why = quorvel_last_error();
        xslt_compile_fail(compiler, element, "%s \"%s\" does not compile: %s", name, xslt_quote(text).text,
                          why && *why ? why : "XPath syntax error");
    }
    xslt_free(form);
    return compiled;
}

// One sort key for each xsl:sort child element, in document order. Other children are passed over,
// and allocation failure stops the list where it is.
quorvel_xslt_sort_key* parse_sorts(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    quorvel_xslt_sort_key* head = nullptr;
    quorvel_xslt_sort_key** tail = &head;
    for (quorvel_element* c = quorvel_element_first_child_any(element); c; c = quorvel_element_next_sibling_any(c)) {
        if (!node_is_xsl(c, "sort")) continue;
        // calloc leaves every flag 0, next null and the value-template copies null, so unset
        // attributes need no code.
        auto* key = static_cast<quorvel_xslt_sort_key*>(xslt_calloc(1, sizeof(quorvel_xslt_sort_key)));
        if (!key) break;
        key->select = compile_attr_sp(compiler, c, "select");
        key->ns_set = xslt_shared_ns_set(compiler, c);
        // Content is compiled only when there is no select, the sort has a child and a compiler is
        // given.
        if (!key->select && compiler && quorvel_node_first_child(as_node(c))) key->content = parse_content_ws(compiler, c);
        // The plain fields are read as written. A value template in data-type reads as not
        // "number" here and is judged again from data_type_avt.
        key->numeric = attr_is(c, "data-type", "number");
        // no_data_type tells an absent data-type from one given as "text".
        key->no_data_type = attr(c, "data-type") ? 0 : 1;
        key->descending = attr_is(c, "order", "descending");
        const char* case_order = attr(c, "case-order");
        // An absent case-order gives -1, "upper-first" gives 1, and any other value gives 0.
        key->case_order = !case_order ? -1 : std::strcmp(case_order, "upper-first") == 0 ? 1 : 0;
        // Copies the attribute only when it holds a brace, for evaluation at run time. Otherwise
        // the plain fields above are used.
        auto avt = [&](const char* name) {
            const char* v = attr(c, name);
            return v && std::strchr(v, '{') ? xslt_strdup(v) : nullptr;
        };
        key->order_avt = avt("order");
        key->data_type_avt = avt("data-type");
        key->case_order_avt = avt("case-order");
        key->lang_avt = avt("lang");
        // The collation is copied as written whenever present.
        if (const char* collation = attr(c, "collation")) key->collation = xslt_strdup(collation);
        // A value written plainly that the attribute cannot take is an
        // error of the stylesheet; one from a value template fails the run.
        for (const char* name : {"order", "case-order", "data-type", "lang"}) {
            const char* v = attr(c, name);
            if (!v || std::strchr(v, '{')) continue;
            // A failed copy stops checking, and the key is still added without the check.
            char* trimmed = xslt_strdup(v);
            if (!trimmed) break;
            char* start = trimmed;
            while (is_blank(*start)) ++start;
            size_t n = std::strlen(start);
            while (n && is_blank(start[n - 1])) --n;
            start[n] = '\0';
            // The value is checked after trimming blanks from both ends.
            bool allowed = xslt_sort_value_allowed(name, start);
            if (!allowed && compiler)
                xslt_compile_fail(compiler, c, "XTSE0020: xsl:sort %s=\"%s\" is not a value it may take", name, start);
            xslt_free(trimmed);
            // The first value refused stops checking the rest, and the key is still added to the
            // list.
            if (!allowed) break;
        }
        *tail = key;
        // tail moves to the new key's next link, so keys keep the order of the stylesheet.
        tail = &key->next;
    }
    return head;
}

namespace {
// Declared ahead so that parse_instruction, outside the anonymous namespace, can call it.
quorvel_xslt_instr* parse_instruction_here(quorvel_xslt_compiler* compiler, quorvel_element* element);
}  // namespace

// Compiles one element into one instruction. The module scope is held for the whole call,
// including the compiling of the element's content.
quorvel_xslt_instr* parse_instruction(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    xslt_module_scope scope(compiler, element);
    return parse_instruction_here(compiler, element);
}

namespace {

// The element is tried in order: the default-collation check, then XSLT element, EXSLT
// func:result, EXSLT func:param, extension element, and otherwise literal result element. Each
// branch leaves instr set or returns null.
quorvel_xslt_instr* parse_instruction_here(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    const char* local = quorvel_element_name(element);
    quorvel_xslt_stylesheet* s = compiler->stylesheet;
    quorvel_xslt_instr* instr = nullptr;
    bool content = false;
    // A default collation must name one this library compares with.
    if (const char* collations = node_is_xsl(element, local) ? attr(element, "default-collation")
                                 : quorvel_element_attribute_ns(element, kXslNamespace, "default-collation")) {
        // Any element may carry default-collation: unprefixed on XSLT elements, and in the XSLT
        // namespace on others. The message shows at most 200 bytes of the value.
        if (!xslt_default_collation_ok(collations)) {
            xslt_compile_fail(compiler, element, "XTSE0125: default-collation=\"%.200s\" names no supported collation",
                              collations);
            return nullptr;
        }
    }
    // node_is_xsl with the element's own local name tests only that the element is in the XSLT
    // namespace.
    if (node_is_xsl(element, local)) {
        if (!xslt_check_attributes(compiler, element) || !xslt_check_children(compiler, element)) return nullptr;
        // Both checks run before any instruction is built, so a refused element allocates nothing.
        if (const op_entry* op = find_op(local)) {
            // xsl:catch is refused outside a try here, even when the try checks above passed.
            if (op->kind == XSLT_OP_CATCH) {
                quorvel_element* parent = quorvel_element_parent(element);
                if (!parent || !node_is_xsl(parent, "try")) {
                    xslt_compile_fail(compiler, element, "xsl:catch must stand directly inside xsl:try");
                    return nullptr;
                }
            }
            // The instruction kind comes from the table row. fill_kind then reads the kind's
            // attributes into it.
            instr = new_instr(op->kind, element);
            if (!instr) return nullptr;
            content = op->content;
            fill_kind(compiler, instr, element, local);
        } else {
            // An XSLT element that is no instruction of its own becomes an XSLT_OP_FALLBACK
            // instruction carrying its local name.
            bool quiet = listed(local, kQuietElements, sizeof kQuietElements / sizeof *kQuietElements);
            bool known = quiet || listed(local, kUnimplementedInstructions,
                                         sizeof kUnimplementedInstructions / sizeof *kUnimplementedInstructions);
            int32_t fallbacks = 0;
            instr = new_instr(XSLT_OP_FALLBACK, element);
            if (!instr) return nullptr;
            // The local name identifies the element when the instruction refuses to run.
            instr->name = xslt_strdup(local);
            // The children of an xsl:fallback are not compiled in this place. Other elements take
            // the contents of their own xsl:fallback children.
            if (std::strcmp(local, "fallback") != 0) instr->children = fallback_contents(compiler, element, &fallbacks);
            // An element no XSLT version defines is refused here, unless the
            // stylesheet asks for a later version (whose elements may be
            // unknown) or says what to do instead.
            if (!known && fallbacks == 0 && s->version <= 3) {
                xslt_compile_fail(compiler, element, "unknown XSLT element");
                free_instr(instr);
                return nullptr;
            }
            // An XSLT 3.0 instruction this library lacks fails when it runs,
            // xsl:fallback or not: a 3.0 processor runs the instruction
            // itself, so the fallback's output would be a wrong answer.
            const bool of_version_3 = !std::strcmp(local, "source-document");
            // For example: xsl:sort gives 0; xsl:array with an xsl:fallback child gives 0, so the
            // fallback runs; xsl:array without one gives 1; xsl:source-document gives 1 either
            // way.
            instr->unsupported = !quiet && (fallbacks == 0 || of_version_3);
        }
    } else if (node_is_exslt_func(element, "result")) {
        // func:result takes its value from select or from its content, which is compiled below.
        instr = new_instr(XSLT_OP_FUNC_RESULT, element);
        if (!instr) return nullptr;
        instr->select = compile_attr_sp(compiler, element, "select");
        content = true;
    } else if (node_is_exslt_func(element, "param")) {
        // func:param becomes a parameter binding named like xsl:param. Its children are not
        // compiled, since content stays false.
        instr = new_instr(XSLT_OP_VARIABLE, element);
        if (!instr) return nullptr;
        instr->name = xslt_binding_name(element, attr(element, "name"));
        instr->select = compile_attr_sp(compiler, element, "select");
        instr->is_param = 1;
    } else {
        // The extension test first compares the prefix as written with the stylesheet's list of
        // extension prefixes.
        const char* prefix = quorvel_element_prefix(element);
        bool extension = false;
        // An unprefixed element never matches the stylesheet list here.
        for (size_t i = 0; prefix && *prefix && i < s->extension_count && !extension; ++i)
            extension = std::strcmp(s->extension_prefixes[i], prefix) == 0;
        // extension-element-prefixes on any element around it counts too
        // (the root of an imported or included module, a literal result
        // element's xsl:extension-element-prefixes), by namespace.
        if (!extension) extension = declared_extension_element(element);
        if (extension) {
            int32_t fallbacks = 0;
            instr = new_instr(XSLT_OP_FALLBACK, element);
            if (!instr) return nullptr;
            // The name as written, prefix and all: a refusal names the
            // extension element, never an XSLT one of the same local name.
            size_t prefix_length = std::strlen(prefix), local_length = std::strlen(local);
            // If the allocation fails, the name stays null.
            auto* qualified = static_cast<char*>(xslt_alloc(prefix_length + local_length + 2));
            if (qualified) {
                std::memcpy(qualified, prefix, prefix_length);
                qualified[prefix_length] = ':';
                std::memcpy(qualified + prefix_length + 1, local, local_length + 1);
            }
            instr->name = qualified;
            // Extension elements run nothing of their own. Only their xsl:fallback contents can
            // run.
            instr->children = fallback_contents(compiler, element, &fallbacks);
            instr->unsupported = fallbacks == 0;
        } else {
            if (!xslt_check_literal_attributes(compiler, element)) return nullptr;
            instr = new_instr(XSLT_OP_LITERAL, element);
            if (!instr) return nullptr;
            fill_literal(compiler, instr, element);
            // Only the XSLT-namespace inherit-namespaces is read here (18 is its length). It is
            // passed over when absent.
            if (quorvel_attribute* a = find_attr_expanded_len(element, kXslNamespace, "inherit-namespaces", 18))
                instr->no_inherit_namespaces = xslt_boolean_says(quorvel_attribute_read_value(element, a), false);
            content = true;
        }
    }
    // Every instruction that may evaluate something (an expression, a
    // pattern, an attribute value template) resolves prefixes with the
    // declarations in scope where it stands.
    if (instr->kind != XSLT_OP_TEXT || instr->expand_text) instr->ns_set = xslt_shared_ns_set(compiler, element);
    // Each instruction records the module it came from, as the compiler knows it at this moment.
    instr->module = compiler->module;
    // Content is compiled last, after every field of this element. Recursion through
    // parse_content_ws back into parse_instruction is bounded by the depth check there.
    if (content) instr->children = parse_content_ws(compiler, element);
    return instr;
}

}  // namespace

// Compiles the children of element into a linked list of instructions in document order. Children
// dropped by use-when, blank text that is not kept, and children that fail to compile leave no
// entry.
quorvel_xslt_instr* parse_content_ws(quorvel_xslt_compiler* compiler, quorvel_element* element) {
    // Both the count of nested calls and the remaining stack are checked. Either one ends the
    // compile of this content with a failure.
    if (compiler->depth >= kMaxContentDepth || xpath_stack_low()) {
        xslt_compile_fail(compiler, element, "instructions nested too deeply");
        return nullptr;
    }
    // depth counts this call until the decrement at the end, which is also reached after the
    // `break` on a memory failure.
    ++compiler->depth;
    // Blank text is kept only under xml:space="preserve" and only in elements that may hold text.
    bool preserve = preserving_space(element) && !strips_space_always(element);
    quorvel_xslt_instr* head = nullptr;
    quorvel_xslt_instr** tail = &head;
    for (quorvel_node* n = quorvel_node_first_child(as_node(element)); n; n = quorvel_node_next_sibling(n)) {
        quorvel_xslt_instr* instr = nullptr;
        if (quorvel_element* child = as_element(n)) {
            // A use-when result of zero or below drops the child and everything in it.
            if (xslt_use_when(compiler, child) <= 0) continue;
            // Read by the template itself: no instruction, so that the
            // parameters after it still lead the body.
            if (node_is_xsl(child, "context-item")) continue;
            instr = parse_instruction(compiler, child);
        } else if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) {
            // A text node with no content is read as "".
            const char* text = quorvel_text_node_get_content(n);
            if (!text) text = "";
            // Comments and processing instructions are not part of the
            // stylesheet: the texts around them are one text node, white
            // space only when all of it is.
            fn_text joined;
            // Adjacent text and CDATA nodes, with comments and processing instructions between
            // them, are joined into one text. For example, "a<!--c-->b" gives "ab". n moves to the
            // last text taken, so the outer loop resumes after it.
            for (quorvel_node* next = quorvel_node_next_sibling(n);
                 next && (next->kind == QUORVEL_NODE_COMMENT || next->kind == QUORVEL_NODE_PI ||
                          next->kind == QUORVEL_NODE_TEXT || next->kind == QUORVEL_NODE_CDATA);
                 next = quorvel_node_next_sibling(next)) {
                // Comments and processing instructions are stepped over without being joined.
                if (next->kind == QUORVEL_NODE_COMMENT || next->kind == QUORVEL_NODE_PI) continue;
                // The current node's text goes in only once, and only when a second text is
                // actually found.
                if (!joined.length && !joined.failed) joined.append(text);
                const char* more = quorvel_text_node_get_content(next);
                joined.append(more ? more : "");
                // n moves with each text taken, so a comment at the end of the run is not passed.
                n = next;
            }
            // A failed join stops compiling the rest of this content.
            if (joined.failed) {
                xslt_compile_fail_memory(compiler, element, "out of memory reading template text");
                break;
            }
            // Without a join, the single node's text is used directly.
            if (joined.length) text = joined.data;
            bool blank = true;
            // Blank means holding only the four characters is_blank accepts.
            for (const char* p = text; *p && blank; ++p) blank = is_blank(*p);
            // Blank text is dropped unless space is preserved here and no parameter, sort, context
            // item or on-completion follows it.
            if (blank && (!preserve || declaration_follows(n))) continue;
            instr = text_instr(compiler, element, text);
        }
        // Children that gave no instruction leave no entry, and the next one links in their place.
        if (!instr) continue;
        *tail = instr;
        tail = &instr->next;
    }
    // The depth is undone here, so siblings at one level see the same depth.
    --compiler->depth;
    return head;
}

// Returns 1 when every instruction in the list, and those nested below it, is of a kind listed
// here and meets that kind's conditions. Any other kind gives 0.
int32_t stream_instrs_ok(const quorvel_xslt_instr* list) {
    for (const quorvel_xslt_instr* i = list; i; i = i->next) {
        switch (i->kind) {
            case XSLT_OP_FOR_EACH: case XSLT_OP_IF: case XSLT_OP_CHOOSE: case XSLT_OP_WHEN: case XSLT_OP_OTHERWISE:
            case XSLT_OP_CALL_TEMPLATE: case XSLT_OP_APPLY_TEMPLATES: case XSLT_OP_MESSAGE: case XSLT_OP_NUMBER:
            case XSLT_OP_APPLY_IMPORTS: case XSLT_OP_ITERATE: case XSLT_OP_NEXT_ITERATION: case XSLT_OP_BREAK:
            case XSLT_OP_FOR_EACH_GROUP: case XSLT_OP_EVALUATE: case XSLT_OP_ANALYZE_STRING:
            case XSLT_OP_MATCHING_SUBSTRING: case XSLT_OP_NON_MATCHING_SUBSTRING:
            case XSLT_OP_ON_NON_EMPTY: case XSLT_OP_NEXT_MATCH:
                // These kinds pass when all their children pass. Their own expressions are not
                // looked at.
                if (!stream_instrs_ok(i->children)) return 0;
                break;
            // try and catch pass only without a select, and with children that pass.
            case XSLT_OP_TRY: case XSLT_OP_CATCH:
                // A select's value is written as xsl:sequence writes one.
                if (i->select || !stream_instrs_ok(i->children)) return 0;
                break;
            // A binding, comment or processing instruction passes only when its value comes from
            // select, with no content.
            case XSLT_OP_VARIABLE: case XSLT_OP_WITH_PARAM: case XSLT_OP_COMMENT: case XSLT_OP_PI:
                if (i->children) return 0;
                break;
            case XSLT_OP_TEXT: case XSLT_OP_VALUE_OF:
                // Text and value-of pass only without disable-output-escaping and without
                // children.
                if (i->disable_output_escaping || i->children) return 0;
                break;
            case XSLT_OP_LITERAL: {
                // A literal result element passes only in no namespace, with no namespace
                // declarations to copy, no default namespace, no attribute sets and no prefixed
                // attribute.
                if ((i->ns && *i->ns) || i->copy_ns_count || i->copy_default_ns || i->attr_set_count) return 0;
                for (const quorvel_xslt_attr_item* a = i->attrs; a; a = a->next)
                    if (std::strchr(a->name, ':')) return 0;
                if (!stream_instrs_ok(i->children)) return 0;
                break;
            }
            // Any kind not named above, such as xsl:element, xsl:copy or xsl:sequence, fails the
            // whole list.
            default:
                return 0;
        }
    }
    return 1;
}

// Trims blanks from the name. "Q{}v" becomes "v", and other names go through xslt_expanded_name.
// Variables in no namespace are therefore stored by their bare local name, whichever way they are
// written.
char* xslt_binding_name(quorvel_element* element, const char* name) {
    if (!name) return nullptr;
    while (is_blank(*name)) ++name;
    size_t n = std::strlen(name);
    while (n && is_blank(name[n - 1])) --n;
    char* trimmed = static_cast<char*>(xslt_alloc(n + 1));
    if (!trimmed) return nullptr;
    std::memcpy(trimmed, name, n);
    trimmed[n] = '\0';
    // Q{}v is the name v in no namespace.
    if (trimmed[0] == 'Q' && trimmed[1] == '{' && trimmed[2] == '}') {
        // Moves n-2 bytes: the n-3 characters after "Q{}" and the NUL. For "Q{}count", with n 8,
        // six bytes give "count".
        std::memmove(trimmed, trimmed + 3, n - 2);
        return trimmed;
    }
    // The trimmed copy is freed, and the caller owns the expanded copy.
    char* expanded = xslt_expanded_name(element, trimmed);
    xslt_free(trimmed);
    return expanded;
}

// Returns a new copy of name in expanded form. "my:t" with my bound to u gives "Q{u}t". Names
// without a prefix, names starting with ':' and Q{} names come back as written.
char* xslt_expanded_name(quorvel_element* element, const char* name) {
    if (!name) return nullptr;
    const char* colon = std::strchr(name, ':');
    // An unprefixed name, a name starting with ':' and a Q{} name need no lookup.
    if (!colon || colon == name || (name[0] == 'Q' && name[1] == '{')) return xslt_strdup(name);
    size_t prefix_length = static_cast<size_t>(colon - name);
    char prefix[128];
    // A prefix of 128 bytes or more is not resolved, and the name comes back as written.
    if (prefix_length >= sizeof prefix) return xslt_strdup(name);
    std::memcpy(prefix, name, prefix_length);
    prefix[prefix_length] = '\0';
    const char* uri = quorvel_element_namespace_for_prefix(element, prefix);
    // An undeclared prefix, or one bound to an empty URI, leaves the name as written rather than
    // failing here.
    if (!uri || !uri[0]) return xslt_strdup(name);
    size_t length = std::strlen(uri) + std::strlen(colon + 1) + 4;
    char* out = static_cast<char*>(xslt_alloc(length));
    // The length is the URI, the local part and four bytes for "Q{", "}" and the NUL. For "my:t"
    // with my bound to u, that is 1+1+4 = 6 bytes, "Q{u}t" plus the NUL.
    if (out) std::snprintf(out, length, "Q{%s}%s", uri, colon + 1);
    return out;
}
