// The quiet matcher: whether a document is valid against a grammar, with
// the attribute, text and datatype tests it applies.
//
// Child elements are matched greedily along an element pattern's content
// chain; a choice in that chain is the one backtracking point. Results of
// backtracking are remembered (per choice node, position and parent, and
// per element pattern and element while a choice may retry them), so a
// chain of choices or nested alternatives that reach the same children
// costs polynomial, not exponential, time. The memo is a stack: what was
// remembered for an element's children is dropped when the element's
// check returns, so its size follows the depth of the walk and the
// backtracking in progress, with a budget per element, not the document.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/thread_stack.h"
#include "dom/dom.h"
#include "relaxng/rng.h"

const quorvel_element kRngFailMark{};

// ---- Memo ---------------------------------------------------------------------------------

struct rng_memo_entry {
    const void* a;
    const void* b;
    const void* c;
    quorvel_element* result;
    uint32_t next;
};

struct rng_memo {
    rng_memo_entry* entries;
    uint32_t count;
    uint32_t capacity;
    uint32_t* buckets;
    uint32_t mask;
};

namespace {

constexpr uint32_t kNone = UINT32_MAX;

uint32_t memo_hash(const void* a, const void* b, const void* c) {
    uint64_t h = reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<uintptr_t>(b) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= reinterpret_cast<uintptr_t>(c) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

rng_memo_entry* memo_find(rng_memo* m, const void* a, const void* b, const void* c) {
    if (!m || !m->count) return nullptr;
    for (uint32_t i = m->buckets[memo_hash(a, b, c) & m->mask]; i != kNone; i = m->entries[i].next) {
        rng_memo_entry& e = m->entries[i];
        if (e.a == a && e.b == b && e.c == c) return &e;
    }
    return nullptr;
}

bool memo_rehash(rng_memo* m, uint32_t buckets) {
    auto* fresh = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * buckets));
    if (!fresh) return false;
    for (uint32_t i = 0; i < buckets; i++) fresh[i] = kNone;
    quorvel_work_free(m->buckets);
    m->buckets = fresh;
    m->mask = buckets - 1;
    // In insertion order, so every bucket's head stays its newest entry.
    for (uint32_t i = 0; i < m->count; i++) {
        uint32_t& head = m->buckets[memo_hash(m->entries[i].a, m->entries[i].b, m->entries[i].c) & m->mask];
        m->entries[i].next = head;
        head = i;
    }
    return true;
}

// What one element's check may remember about its children. Backtracking
// that would repeat work exponentially goes deep with few children per
// level, well inside this; a wide element past it only repeats work a
// bounded number of times. It keeps the memo's size independent of the
// document's.
constexpr uint32_t kMemoScopeBudget = 4096;

// Remembering is an optimisation: when memory runs out nothing is kept.
void memo_add(rng_validation* v, const void* a, const void* b, const void* c, quorvel_element* result) {
    if (v->memo && v->memo->count - v->memo_scope >= kMemoScopeBudget) return;
    rng_memo* m = v->memo;
    if (!m) {
        m = static_cast<rng_memo*>(quorvel_work_calloc(sizeof(rng_memo)));
        if (!m) return;
        if (!memo_rehash(m, 256)) {
            quorvel_work_free(m);
            return;
        }
        v->memo = m;
    }
    if (m->count == m->capacity) {
        if (m->capacity >= (1u << 30)) return;
        uint32_t grown = m->capacity ? m->capacity * 2 : 256;
        void* fresh = quorvel_work_realloc(m->entries, m->count * sizeof(rng_memo_entry), grown * sizeof(rng_memo_entry));
        if (!fresh) return;
        m->entries = static_cast<rng_memo_entry*>(fresh);
        m->capacity = grown;
    }
    if (m->count >= m->mask + 1 && !memo_rehash(m, (m->mask + 1) * 2)) return;
    uint32_t i = m->count++;
    m->entries[i] = rng_memo_entry{a, b, c, result, kNone};
    uint32_t& head = m->buckets[memo_hash(a, b, c) & m->mask];
    m->entries[i].next = head;
    head = i;
}

uint32_t memo_mark(const rng_validation* v) { return v->memo ? v->memo->count : 0; }

void memo_pop(rng_validation* v, uint32_t mark) {
    rng_memo* m = v->memo;
    if (!m) return;
    while (m->count > mark) {
        uint32_t i = --m->count;
        rng_memo_entry& e = m->entries[i];
        m->buckets[memo_hash(e.a, e.b, e.c) & m->mask] = e.next;
    }
}

void memo_free(rng_validation* v) {
    if (!v->memo) return;
    quorvel_work_free(v->memo->entries);
    quorvel_work_free(v->memo->buckets);
    quorvel_work_free(v->memo);
    v->memo = nullptr;
}

bool is_ws_char(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void clear_latch(rng_validation* v) {
    v->first_set = 0;
    v->first_message[0] = '\0';
}

// One flag per branch of a list or interleave, all clear: inline for up to
// 64 branches, else in working memory (ok() false when that runs out).
struct branch_flags {
    bool local[64];
    bool* flags = local;

    explicit branch_flags(size_t count) {
        if (count > 64) flags = static_cast<bool*>(quorvel_work_calloc(count));
        else
            for (size_t i = 0; i < count; i++) local[i] = false;
    }
    ~branch_flags() {
        if (flags != local) quorvel_work_free(flags);
    }
    branch_flags(const branch_flags&) = delete;
    branch_flags& operator=(const branch_flags&) = delete;
    bool ok() const { return flags != nullptr; }
    bool& operator[](size_t i) { return flags[i]; }
};

// A token reader with a small inline buffer: list checks may nest.
struct token_reader {
    const char* cursor;
    char local[128];
    char* heap = nullptr;
    size_t heap_capacity = 0;

    explicit token_reader(const char* text) : cursor(text ? text : "") {}
    ~token_reader() { quorvel_work_free(heap); }
    token_reader(const token_reader&) = delete;
    token_reader& operator=(const token_reader&) = delete;

    // The next token, or NULL at the end (or when memory runs out: `failed`).
    const char* next(bool* failed) {
        while (is_ws_char(static_cast<unsigned char>(*cursor))) cursor++;
        if (!*cursor) return nullptr;
        const char* start = cursor;
        while (*cursor && !is_ws_char(static_cast<unsigned char>(*cursor))) cursor++;
        size_t n = static_cast<size_t>(cursor - start);
        char* out = local;
        if (n >= sizeof local) {
            if (n + 1 > heap_capacity) {
                void* fresh = quorvel_work_realloc(heap, 0, n + 1);
                if (!fresh) {
                    if (failed) *failed = true;
                    return nullptr;
                }
                heap = static_cast<char*>(fresh);
                heap_capacity = n + 1;
            }
            out = heap;
        }
        std::memcpy(out, start, n);
        out[n] = '\0';
        return out;
    }
};

}  // namespace

// ---- Navigation and names ------------------------------------------------------------------

quorvel_element* rng_first_child_element(const quorvel_element* e) {
    for (quorvel_node* n = quorvel_elem_first_child_raw(e); n; n = quorvel_node_next_raw(n))
        if (n->kind == QUORVEL_NODE_ELEMENT) return reinterpret_cast<quorvel_element*>(n);
    return nullptr;
}

quorvel_element* rng_next_element(const quorvel_element* e) {
    for (quorvel_node* n = quorvel_node_next_raw(&e->head); n; n = quorvel_node_next_raw(n))
        if (n->kind == QUORVEL_NODE_ELEMENT) return reinterpret_cast<quorvel_element*>(n);
    return nullptr;
}

bool rng_names_match(const quorvel_rng_pattern* p, quorvel_element* e) {
    if (p->any_name) {
        const char* ns = quorvel_element_namespace(e);
        if (p->name_class) {
            const char* local = quorvel_element_get_name(e);
            return rng_name_class_contains(p->name_class, ns ? ns : "", local ? local : "");
        }
        // nsName: any name in that namespace.
        if (!p->ns) return true;
        return std::strcmp(ns ? ns : "", p->ns) == 0;
    }
    // The element record keeps a hash of its local name: most mismatches
    // are settled without reading the name.
    if (e->name_hash != p->name_hash) return false;
    const char* local = quorvel_element_get_name(e);
    if (!local || !p->name || std::strcmp(local, p->name) != 0) return false;
    const char* uri = quorvel_element_get_namespace_uri(e);
    return std::strcmp(uri ? uri : "", p->ns ? p->ns : "") == 0;
}

const quorvel_rng_pattern* rng_ref_chain(const quorvel_rng_pattern* ref, const quorvel_rng_pattern** undefined) {
    // Definitions the start does not reach have no shortcut (and may go
    // round): those are followed a bounded number of steps.
    for (int hops = 0; hops <= 200; hops++) {
        if (!ref->target) {
            if (undefined) *undefined = ref;
            return nullptr;
        }
        const quorvel_rng_define* d = ref->target->resolved ? ref->target->resolved : ref->target;
        const quorvel_rng_pattern* chain = d->pattern;
        if (!chain || chain->next || chain->kind != kRngRef) return chain;
        ref = chain;
    }
    return nullptr;
}

const quorvel_rng_pattern* rng_resolve(const quorvel_rng_pattern* p) {
    return p && p->kind == kRngRef ? rng_ref_chain(p) : p;
}

namespace {

// Room kept free at the end of the stack for the calls a nested step makes
// without checking again (a datatype's pattern, a diagnosis): a quarter
// of the stack, at most this.
constexpr size_t kStackReserve = 128 * 1024;

// The lowest address the thread's stack may reach plus the reserve; 0
// when it cannot be told or is too small to keep a reserve in.
uintptr_t thread_stack_floor() {
    uintptr_t low, high;
    if (!quorvel_thread_stack(&low, &high) || high - low < 16 * 1024) return 0;
    return low + ((high - low) / 4 < kStackReserve ? (high - low) / 4 : kStackReserve);
}

}  // namespace

bool rng_stack_low(rng_validation* v, const char* name) {
    if (!v || !v->stack_floor) return false;
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) >= v->stack_floor) return false;
    if (!v->too_deep) v->too_deep = name ? name : "";
    return true;
}

bool rng_too_deep(rng_validation* v, int depth, const char* name) {
    if (depth <= kRngMaxNesting) return rng_stack_low(v, name);
    if (v && !v->too_deep) v->too_deep = name ? name : "";
    return true;
}

bool rng_is_xmlns(const quorvel_attribute* a) {
    const char* n = a->name;
    return n && std::strncmp(n, "xmlns", 5) == 0 && (n[5] == '\0' || n[5] == ':');
}

const char* rng_attr_local(const quorvel_attribute* a) {
    const char* n = a->name ? a->name : "";
    const char* colon = std::strchr(n, ':');
    return colon ? colon + 1 : n;
}

const char* rng_attr_ns(const quorvel_attribute* a) {
    if (!a->name || !std::strchr(a->name, ':')) return "";
    const char* uri = quorvel_attribute_namespace_uri(a);
    return uri ? uri : "";
}

const char* rng_attr_value(quorvel_element* e, quorvel_attribute* a) {
    const char* v = quorvel_attribute_read_value(e, a);
    return v ? v : "";
}

// ---- Records ------------------------------------------------------------------------------

namespace {

void record(rng_validation* v, int kind, const quorvel_node* node, const char* message) {
    // Once the diagnosis has stopped, what it would still say is not
    // worked out (a step it did not take reads as a refusal): nothing more
    // is kept.
    if (v->quiet || !v->handle || v->gave_up || v->records_full) return;
    quorvel_rng* h = v->handle;
    quorvel_diag* d = quorvel_diag_emit(&h->diags, &h->diag_count, &h->diag_capacity, kind, node, "%s", message);
    if (h->diag_count >= kRngMaxRecords) v->records_full = true;
    if (d && node) {
        quorvel_source_position pos{};
        quorvel_node_source_position(node, &pos);
        d->line = pos.line;
        d->column = pos.column;
        d->third = pos.end_column;
    }
}

}  // namespace

void rng_diag(rng_validation* v, int kind, const quorvel_node* node, const char* format, ...) {
    // The quiet pass only needs the verdict: nothing is formatted there,
    // nor once the diagnosis has stopped.
    if (v->quiet || v->gave_up || v->records_full) return;
    char message[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    record(v, kind, node, message);
    if (!v->first_set) {
        v->first_set = 1;
        std::snprintf(v->first_message, sizeof v->first_message, "%d:0: error: %s", node ? quorvel_node_line(node) : 0,
                      message);
    }
}

void rng_diag_probe(rng_validation* v, quorvel_element* e) {
    if (v->quiet) return;
    char message[256];
    const char* name = quorvel_element_get_name(e);
    std::snprintf(message, sizeof message, "element \"%s\" not allowed here", name ? name : "");
    record(v, 2, &e->head, message);
}

// ---- Text and datatypes -------------------------------------------------------------------

bool rng_is_ws(const char* s) {
    for (; s && *s; s++)
        if (!is_ws_char(static_cast<unsigned char>(*s))) return false;
    return true;
}

bool rng_all_text_ws(const quorvel_element* e) {
    for (quorvel_node* n = quorvel_elem_first_child_raw(e); n; n = quorvel_node_next_raw(n)) {
        if (n->kind != QUORVEL_NODE_TEXT && n->kind != QUORVEL_NODE_CDATA) continue;
        if (!rng_is_ws(quorvel_text_node_get_content(n))) return false;
    }
    return true;
}

namespace {

// Characters for the length parameters: bytes that are not UTF-8
// continuation bytes.
uint64_t char_count(const char* s) {
    uint64_t n = 0;
    for (; *s; s++)
        if ((static_cast<unsigned char>(*s) & 0xC0) != 0x80) n++;
    return n;
}

uint64_t read_unsigned(const char* s) {
    while (is_ws_char(static_cast<unsigned char>(*s))) s++;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    uint64_t v = 0;
    while (*s >= '0' && *s <= '9') {
        uint64_t d = static_cast<uint64_t>(*s++ - '0');
        v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
    }
    return negative ? static_cast<uint64_t>(0) - v : v;
}

// The decimal number at the start of s (sign, digits, fraction,
// exponent), whatever the process locale; 0 when none.
double read_number(const char* s) {
    while (is_ws_char(static_cast<unsigned char>(*s))) s++;
    double sign = 1;
    if (*s == '+' || *s == '-') sign = *s++ == '-' ? -1 : 1;
    double v = 0;
    bool digits = false;
    while (*s >= '0' && *s <= '9') v = v * 10 + (*s++ - '0'), digits = true;
    if (*s == '.') {
        s++;
        double scale = 0.1;
        while (*s >= '0' && *s <= '9') v += (*s++ - '0') * scale, scale /= 10, digits = true;
    }
    if (!digits) return 0;
    if (*s == 'e' || *s == 'E') {
        const char* e = s + 1;
        int es = 1;
        if (*e == '+' || *e == '-') es = *e++ == '-' ? -1 : 1;
        if (*e >= '0' && *e <= '9') {
            int x = 0;
            while (*e >= '0' && *e <= '9') {
                if (x < 4000) x = x * 10 + (*e - '0');
                e++;
            }
            for (int i = 0; i < x && v != 0; i++) {
                v = es > 0 ? v * 10 : v / 10;
                if (v > 1e308 || v < 1e-308) break;
            }
        }
    }
    return sign * v;
}

bool integer_lexical(const char* t) {
    // White space around the digits is collapsed away, as the integer
    // type's facet prescribes.
    while (is_ws_char(static_cast<unsigned char>(*t))) t++;
    if (*t == '+' || *t == '-') t++;
    if (*t < '0' || *t > '9') return false;
    while (*t >= '0' && *t <= '9') t++;
    while (is_ws_char(static_cast<unsigned char>(*t))) t++;
    return *t == '\0';
}

// Equal after white space is collapsed (runs become one space, none at
// either end).
bool token_equal(const char* a, const char* b) {
    auto skip = [](const char*& s) {
        while (is_ws_char(static_cast<unsigned char>(*s))) s++;
    };
    skip(a), skip(b);
    for (;;) {
        if (!*a || !*b) {
            skip(a), skip(b);
            return !*a && !*b;
        }
        bool wa = is_ws_char(static_cast<unsigned char>(*a)), wb = is_ws_char(static_cast<unsigned char>(*b));
        if (wa || wb) {
            if (!wa || !wb) {
                // One side ends its word here; equal only if the other's
                // white space runs to its end.
                skip(a), skip(b);
                if (*a || *b) return false;
                return true;
            }
            skip(a), skip(b);
            if (!*a || !*b) return !*a && !*b;
            continue;
        }
        if (*a++ != *b++) return false;
    }
}

}  // namespace

namespace {

// Types other than string and normalizedString see their value with white
// space collapsed; their facets (pattern, lengths) apply to that.
bool collapses(const quorvel_rng_pattern* p) {
    const char* t = p->datatype ? p->datatype : "string";
    return std::strcmp(t, "string") != 0 && std::strcmp(t, "normalizedString") != 0;
}

bool needs_collapse(const char* s) {
    if (is_ws_char(static_cast<unsigned char>(*s))) return true;
    for (; *s; s++) {
        if (!is_ws_char(static_cast<unsigned char>(*s))) continue;
        if (*s != ' ' || !s[1] || is_ws_char(static_cast<unsigned char>(s[1]))) return true;
    }
    return false;
}

void collapse_into(const char* s, char* out) {
    bool pending = false;
    char* o = out;
    for (; *s; s++) {
        if (is_ws_char(static_cast<unsigned char>(*s))) {
            pending = o != out;
            continue;
        }
        if (pending) *o++ = ' ';
        pending = false;
        *o++ = *s;
    }
    *o = '\0';
}

bool data_matches_value(const quorvel_rng_pattern* p, const char* text, const quorvel_element* context);

}  // namespace

bool rng_data_matches(const quorvel_rng_pattern* p, const char* text, const quorvel_element* context) {
    if (!text) text = "";
    if (!collapses(p) || !needs_collapse(text)) return data_matches_value(p, text, context);
    size_t n = std::strlen(text);
    char local[256];
    char* buffer = n < sizeof local ? local : static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!buffer) return false;
    collapse_into(text, buffer);
    bool ok = data_matches_value(p, buffer, context);
    if (buffer != local) quorvel_work_free(buffer);
    return ok;
}

namespace {

// Whether the prefix of a QName (collapsed text, a QName lexically) is
// bound at the instance element: a value of QName or NOTATION names an
// expanded name, and a prefix bound nowhere names none. No prefix is
// always bound (the default namespace, or none).
bool qname_prefix_bound(const char* text, const quorvel_element* context) {
    const char* colon = std::strchr(text, ':');
    if (!colon) return true;
    size_t n = static_cast<size_t>(colon - text);
    if (n == 3 && !std::strncmp(text, "xml", 3)) return true;
    const char* uri = quorvel_element_lookup_namespace_n(context, text, n);
    return uri && *uri;
}

// A data pattern of the XML Schema datatypes QName or NOTATION.
bool qname_data(const quorvel_rng_pattern* p) {
    return p->datatype && p->datatype_library && !std::strcmp(p->datatype_library, kRngXsdLibrary) &&
           (!std::strcmp(p->datatype, "QName") || !std::strcmp(p->datatype, "NOTATION"));
}

bool data_matches_value(const quorvel_rng_pattern* p, const char* text, const quorvel_element* context) {
    // An XML Schema datatype: the value and the params other than pattern
    // are checked by the schema subsystem's own datatype code.
    const xsd_simple_type* type = p->xsd_type;
    if (type && !xsd_valid_chain(nullptr, type, text, 0)) return false;
    if (!type && p->datatype && std::strcmp(p->datatype, "integer") == 0 && !integer_lexical(text)) return false;
    if (context && qname_data(p) && !qname_prefix_bound(text, context)) return false;
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
        if (c->kind != kRngExcept) continue;
        // The except's values are read in the same element's bindings.
        rng_validation inner{};
        inner.quiet = 1;
        inner.context = context;
        for (const quorvel_rng_pattern* x = c->first_child; x; x = x->next)
            if (rng_text_accepts(context ? &inner : nullptr, x, text, 1)) return false;
    }
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
        if (c->kind != kRngParam || !c->name) continue;
        const char* pv = c->text ? c->text : "";
        const char* n = c->name;
        if (std::strcmp(n, "pattern") == 0) {
            if (!c->regex || !rre_match(c->regex, text, std::strlen(text))) return false;
        } else if (type) {
            continue;
        } else if (std::strcmp(n, "minLength") == 0) {
            if (char_count(text) < read_unsigned(pv)) return false;
        } else if (std::strcmp(n, "maxLength") == 0) {
            if (char_count(text) > read_unsigned(pv)) return false;
        } else if (std::strcmp(n, "length") == 0) {
            if (char_count(text) != read_unsigned(pv)) return false;
        } else if (std::strcmp(n, "minInclusive") == 0) {
            if (!(read_number(text) >= read_number(pv))) return false;
        } else if (std::strcmp(n, "maxInclusive") == 0) {
            if (!(read_number(text) <= read_number(pv))) return false;
        } else if (std::strcmp(n, "minExclusive") == 0) {
            if (!(read_number(text) > read_number(pv))) return false;
        } else if (std::strcmp(n, "maxExclusive") == 0) {
            if (!(read_number(text) < read_number(pv))) return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// A QName value against the pattern's (namespace, local name): the text's
// prefix read with the bindings in scope at the instance element.
bool qname_value_equal(const quorvel_rng_pattern* p, const char* text, const quorvel_element* context) {
    if (xsd_builtin_valid("xs:QName", text) != 1) return false;
    auto trim = [](const char*& s, size_t& n) {
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') s++;
        n = std::strlen(s);
        while (n && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r')) n--;
    };
    const char* have = text;
    size_t have_n = 0;
    trim(have, have_n);
    const char* colon = static_cast<const char*>(std::memchr(have, ':', have_n));
    const char* uri;
    if (colon) {
        size_t n = static_cast<size_t>(colon - have);
        uri = n == 3 && !std::strncmp(have, "xml", 3) ? kXmlNamespaceUri
                                                      : quorvel_element_lookup_namespace_n(context, have, n);
        if (!uri || !*uri) return false;  // an unbound prefix names nothing
        have_n -= n + 1;
        have = colon + 1;
    } else {
        uri = quorvel_element_lookup_namespace(context, nullptr);
        if (!uri) uri = "";
    }
    const char* want = p->text;
    size_t want_n = 0;
    trim(want, want_n);
    if (const char* c = static_cast<const char*>(std::memchr(want, ':', want_n))) {
        want_n -= static_cast<size_t>(c + 1 - want);
        want = c + 1;
    }
    return want_n == have_n && !std::memcmp(want, have, have_n) && !std::strcmp(uri, p->ns);
}

}  // namespace

bool rng_value_equal(const quorvel_rng_pattern* p, const char* text, const quorvel_element* context) {
    const char* want = p->text ? p->text : "";
    if (!text) text = "";
    if (p->ns && context && p->datatype) return qname_value_equal(p, text, context);
    // The default type, token, compares with white space collapsed; string
    // compares the bytes.
    if (p->datatype && std::strcmp(p->datatype, "string") == 0) return std::strcmp(want, text) == 0;
    // A value of an XML Schema datatype is one of that type, equal in its
    // value space ("01" and "1" of integer).
    const char* library = p->datatype_library;
    if (p->datatype && std::strcmp(p->datatype, "token") != 0 && (!library || !std::strcmp(library, kRngXsdLibrary)) &&
        xsd_builtin_known(p->datatype)) {
        char name[128];
        int n = std::snprintf(name, sizeof name, "xs:%s", p->datatype);
        if (n > 0 && static_cast<size_t>(n) < sizeof name && xsd_builtin_valid(name, want) == 1)
            return xsd_builtin_valid(name, text) == 1 && xsd_builtin_equal(name, want, text) == 1;
    }
    return token_equal(want, text);
}

namespace {

bool chain_text_accepts(rng_validation* v, const quorvel_rng_pattern* chain, const char* text, int depth) {
    bool any = false;
    for (const quorvel_rng_pattern* c = chain; c; c = c->next) {
        if (c->kind == kRngAttribute) continue;
        any = true;
        if (rng_text_accepts(v, c, text, depth)) return true;
    }
    return !any && rng_is_ws(text);
}

}  // namespace

bool rng_text_accepts(rng_validation* v, const quorvel_rng_pattern* p, const char* text, int depth) {
    if (!p || rng_too_deep(v, depth, nullptr) || rng_spent(v)) return false;
    switch (p->kind) {
        case kRngText:
        case kRngMixed: return true;
        case kRngEmpty:
        case kRngAttribute: return rng_is_ws(text);
        case kRngData: return rng_data_matches(p, text, v ? v->context : nullptr);
        case kRngValue: return rng_value_equal(p, text, v ? v->context : nullptr);
        case kRngList: return rng_list_accepts(v, p, text, nullptr, false);
        case kRngChoice:
            for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
                if (rng_text_accepts(v, c, text, depth + 1)) return true;
            return false;
        case kRngOptional:
        case kRngZeroOrMore:
            return rng_is_ws(text) || chain_text_accepts(v, p->first_child, text, depth + 1);
        case kRngOneOrMore:
        case kRngGroup:
        case kRngInterleave: return chain_text_accepts(v, p->first_child, text, depth + 1);
        case kRngRef: {
            const quorvel_rng_pattern* target = rng_ref_chain(p);
            return target && chain_text_accepts(v, target, text, depth + 1);
        }
        default: return false;
    }
}

namespace {

// The items of a list in order, groups (also behind refs) opened up.
struct list_items {
    const quorvel_rng_pattern* local[64];
    const quorvel_rng_pattern** items = local;
    size_t count = 0;
    size_t capacity = 64;
    bool failed = false;

    ~list_items() {
        if (items != local) quorvel_work_free(items);
    }
    void add(const quorvel_rng_pattern* p) {
        if (count == capacity) {
            size_t grown = capacity * 2;
            auto* fresh = static_cast<const quorvel_rng_pattern**>(quorvel_work_alloc(grown * sizeof(void*)));
            if (!fresh) {
                failed = true;
                return;
            }
            std::memcpy(fresh, items, count * sizeof(void*));
            if (items != local) quorvel_work_free(items);
            items = fresh;
            capacity = grown;
        }
        items[count++] = p;
    }
    void collect(const quorvel_rng_pattern* chain, int depth) {
        for (const quorvel_rng_pattern* p = chain; p && !failed; p = p->next) {
            const quorvel_rng_pattern* r = p->kind == kRngRef ? rng_resolve(p) : p;
            if (r && r->kind == kRngGroup && depth < kRngMaxNesting)
                collect(r->first_child, depth + 1);
            else
                add(p);
        }
    }
};

}  // namespace

bool rng_list_accepts(rng_validation* v, const quorvel_rng_pattern* list, const char* text, quorvel_element* e,
                      bool report) {
    list_items items;
    items.collect(list->first_child, 0);
    if (items.failed) return false;
    const size_t count = items.count;
    branch_flags used(count);
    if (!used.ok()) return false;
    bool ok = true;
    token_reader tokens(text);
    size_t index = 0;
    bool failed = false;
    const quorvel_node* at = e ? &e->head : nullptr;
    for (const char* t = tokens.next(&failed); t && ok; t = tokens.next(&failed)) {
        bool accepted = false;
        while (index < count) {
            const quorvel_rng_pattern* item = items.items[index];
            uint32_t k = item->kind;
            if (k == kRngOptional || k == kRngZeroOrMore || k == kRngOneOrMore || k == kRngEmpty) {
                if (item->first_child && chain_text_accepts(v, item->first_child, t, 1)) {
                    accepted = true;
                    used[index] = true;
                    if (k == kRngOptional) index++;
                    break;
                }
                index++;
                continue;
            }
            if (rng_text_accepts(v, item, t, 1)) {
                accepted = true;
                used[index] = true;
                index++;
                break;
            }
            if (report) rng_diag(v, 8, at, "list token \"%s\" does not match", t);
            ok = false;
            break;
        }
        if (ok && !accepted) {
            if (report) rng_diag(v, 8, at, "list token \"%s\" not allowed", t);
            ok = false;
        }
    }
    if (failed) ok = false;
    for (size_t i = 0; ok && i < count; i++) {
        if (used[i]) continue;
        uint32_t k = items.items[i]->kind;
        if (k == kRngOneOrMore) {
            if (report) rng_diag(v, 8, at, "list: a oneOrMore leaf requires at least one token");
            ok = false;
        } else if (k != kRngOptional && k != kRngZeroOrMore && k != kRngEmpty) {
            if (report) rng_diag(v, 8, at, "list: missing token for a required leaf");
            ok = false;
        }
    }
    return ok;
}

// ---- Attributes ---------------------------------------------------------------------------

bool rng_attr_content_ok(rng_validation* v, const quorvel_rng_pattern* chain, const char* value) {
    if (!chain) return true;
    for (const quorvel_rng_pattern* c = chain; c; c = c->next)
        if (rng_text_accepts(v, c, value, 1)) return true;
    return false;
}

bool rng_attr_name_matches(const quorvel_rng_pattern* p, const quorvel_attribute* a) {
    if (p->name_class) return rng_name_class_contains(p->name_class, rng_attr_ns(a), rng_attr_local(a));
    if (p->any_name) return !p->ns || std::strcmp(p->ns, rng_attr_ns(a)) == 0;
    return p->name && std::strcmp(p->name, rng_attr_local(a)) == 0 && std::strcmp(p->ns ? p->ns : "", rng_attr_ns(a)) == 0;
}

namespace {

bool attr_name_matches(const quorvel_rng_pattern* p, quorvel_attribute* a) { return rng_attr_name_matches(p, a); }

bool attr_allowed(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, quorvel_attribute* a,
                  int depth) {
    if (rng_spent(v)) return true;
    if (rng_too_deep(v, depth, nullptr)) return false;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        switch (p->kind) {
            case kRngAttribute:
                if (attr_name_matches(p, a) && rng_attr_content_ok(v, p->first_child, rng_attr_value(e, a))) return true;
                break;
            case kRngChoice:
            case kRngInterleave:
            case kRngGroup:
            case kRngOptional:
            case kRngZeroOrMore:
            case kRngOneOrMore:
            case kRngMixed:
                if (attr_allowed(v, p->first_child, e, a, depth + 1)) return true;
                break;
            case kRngRef:
                if (const quorvel_rng_pattern* target = rng_ref_chain(p))
                    if (attr_allowed(v, target, e, a, depth + 1)) return true;
                break;
            default: break;
        }
    }
    return false;
}

}  // namespace

// The attributes of one element by (local name, namespace), for an element
// with many: each attribute pattern then finds its attribute without
// walking them all, and the patterns are walked once, not once per
// attribute.
struct rng_attr_table {
    struct slot {
        quorvel_attribute* attribute;  // NULL: free
        const char* local;
        const char* ns;
        uint32_t order;  // in the element
    };
    const quorvel_element* element;
    slot* slots;
    uint32_t mask;
    bool* allowed;  // by order
    quorvel_attribute** by_order;
    uint32_t count;
};

namespace {

constexpr uint32_t kManyAttributes = 16;

uint32_t attr_key_hash(const char* local, const char* ns) {
    uint32_t h = 2166136261u;
    for (const char* s = local; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    h = (h ^ 0xFFu) * 16777619u;
    for (const char* s = ns; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h ^ (h >> 16);
}

void attr_table_free(rng_attr_table* t) {
    quorvel_work_free(t->slots);
    quorvel_work_free(t->allowed);
    quorvel_work_free(t->by_order);
    t->slots = nullptr;
    t->allowed = nullptr;
    t->by_order = nullptr;
}

// False when memory runs out (the table is then left empty).
bool attr_table_build(rng_attr_table* t, quorvel_element* e, uint32_t count) {
    uint32_t size = 64;
    while (size < count * 2) size *= 2;
    t->element = e;
    t->count = count;
    t->mask = size - 1;
    t->slots = static_cast<rng_attr_table::slot*>(quorvel_work_calloc(sizeof(rng_attr_table::slot) * size));
    t->allowed = static_cast<bool*>(quorvel_work_calloc(count));
    t->by_order = static_cast<quorvel_attribute**>(quorvel_work_alloc(sizeof(void*) * count));
    if (!t->slots || !t->allowed || !t->by_order) {
        attr_table_free(t);
        return false;
    }
    uint32_t order = 0;
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a && order < count; a = quorvel_attr_next(a)) {
        if (rng_is_xmlns(a)) continue;
        const char* local = rng_attr_local(a);
        const char* ns = rng_attr_ns(a);
        uint32_t i = attr_key_hash(local, ns) & t->mask;
        while (t->slots[i].attribute) i = (i + 1) & t->mask;
        t->slots[i] = rng_attr_table::slot{a, local, ns, order};
        t->by_order[order++] = a;
    }
    return true;
}

// Calls visit(order) for each attribute named like the pattern p (not any-name).
template <typename F>
void attr_table_each(const rng_attr_table* t, const quorvel_rng_pattern* p, F&& visit) {
    const char* local = p->name ? p->name : "";
    const char* ns = p->ns ? p->ns : "";
    for (uint32_t i = attr_key_hash(local, ns) & t->mask; t->slots[i].attribute; i = (i + 1) & t->mask) {
        const rng_attr_table::slot& s = t->slots[i];
        if (std::strcmp(s.local, local) == 0 && std::strcmp(s.ns, ns) == 0)
            if (!visit(s.order)) return;
    }
}

// The walk of attr_allowed done once for all attributes: every attribute
// some reachable attribute pattern accepts is marked allowed.
void mark_allowed(rng_validation* v, const quorvel_rng_pattern* chain, rng_attr_table* t, quorvel_element* e,
                  int depth) {
    if (rng_too_deep(v, depth, nullptr)) return;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        switch (p->kind) {
            case kRngAttribute:
                if (p->any_name) {
                    for (uint32_t k = 0; k < t->count; k++)
                        if (!t->allowed[k] && attr_name_matches(p, t->by_order[k]) &&
                            rng_attr_content_ok(v, p->first_child, rng_attr_value(e, t->by_order[k])))
                            t->allowed[k] = true;
                } else if (p->name) {
                    attr_table_each(t, p, [&](uint32_t k) {
                        if (!t->allowed[k] && rng_attr_content_ok(v, p->first_child, rng_attr_value(e, t->by_order[k])))
                            t->allowed[k] = true;
                        return true;
                    });
                }
                break;
            case kRngChoice:
            case kRngInterleave:
            case kRngGroup:
            case kRngOptional:
            case kRngZeroOrMore:
            case kRngOneOrMore:
            case kRngMixed: mark_allowed(v, p->first_child, t, e, depth + 1); break;
            case kRngRef:
                if (const quorvel_rng_pattern* target = rng_ref_chain(p)) mark_allowed(v, target, t, e, depth + 1);
                break;
            default: break;
        }
    }
}

quorvel_attribute* find_attribute(rng_validation* v, quorvel_element* e, const quorvel_rng_pattern* p) {
    if (v && v->attrs && v->attrs->element == e && !p->any_name) {
        quorvel_attribute* found = nullptr;
        attr_table_each(v->attrs, p, [&](uint32_t k) {
            found = v->attrs->by_order[k];
            return false;
        });
        return found;
    }
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a))
        if (!rng_is_xmlns(a) && attr_name_matches(p, a)) return a;
    return nullptr;
}

bool required_ok(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, bool report, int depth);

bool required_one(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e, bool report, int depth) {
    if (rng_spent(v)) return true;
    if (rng_too_deep(v, depth, nullptr)) return true;
    switch (p->kind) {
        case kRngAttribute:
            if (!find_attribute(v, e, p)) {
                if (report && p->any_name)
                    rng_diag(v, 5, &e->head, "an attribute of the name class is required but missing");
                else if (report)
                    rng_diag(v, 5, &e->head, "attribute \"%s\" is required but missing", p->name ? p->name : "");
                return false;
            }
            return true;
        case kRngChoice:
            // One alternative whose attributes are all present suffices.
            if (!p->first_child) return true;
            for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
                if (required_one(v, c, e, false, depth + 1)) return true;
            if (report) required_one(v, p->first_child, e, true, depth + 1);
            return false;
        case kRngInterleave:
        case kRngGroup:
        case kRngOneOrMore: return required_ok(v, p->first_child, e, report, depth + 1);
        case kRngRef: {
            const quorvel_rng_pattern* target = rng_ref_chain(p);
            return !target || required_ok(v, target, e, report, depth + 1);
        }
        default: return true;
    }
}

bool required_ok(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, bool report, int depth) {
    for (const quorvel_rng_pattern* p = chain; p; p = p->next)
        if (!required_one(v, p, e, report, depth)) return false;
    return true;
}

}  // namespace

bool rng_attr_allowed(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, quorvel_attribute* a) {
    return attr_allowed(v, chain, e, a, 0);
}

bool rng_required_ok(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, bool report) {
    return required_ok(v, chain, e, report, 0);
}

// ---- Child elements -----------------------------------------------------------------------

namespace {

quorvel_element* match_seq(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* pos);

// The patterns of a chain one after the other.
quorvel_element* match_chain(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* pos) {
    for (const quorvel_rng_pattern* p = chain; p && pos != RNG_FAIL; p = p->next) pos = match_seq(v, p, pos);
    return pos;
}

// The passes of match_interleave over a wide interleave's index: a branch
// that no element pattern of the current element's name starts cannot
// take it, so only the others are tried, in the same order.
void interleave_passes(rng_validation* v, const rng_branch_index* index, branch_flags& used, quorvel_element*& pos) {
    bool progress = true;
    while (progress && pos) {
        progress = false;
        uint32_t hash = rng_name_bucket_hash(quorvel_element_get_name(pos));
        for (uint32_t i = rng_branch_candidate(index, hash, 0); i < index->count && pos;
             i = rng_branch_candidate(index, hash, i + 1)) {
            if (used[i]) continue;
            quorvel_element* r = match_seq(v, index->branches[i], pos);
            if (r != RNG_FAIL && r != pos) {
                used[i] = true;
                pos = r;
                progress = true;
                if (pos) hash = rng_name_bucket_hash(quorvel_element_get_name(pos));
            } else {
                clear_latch(v);
            }
        }
    }
}

quorvel_element* match_interleave(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* pos) {
    size_t count = 0;
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) count++;
    branch_flags used(count);
    if (!used.ok()) return RNG_FAIL;
    v->speculative++;
    // Passes until one makes no progress: each unused branch may take one
    // run of elements from the current position.
    if (p->branches) {
        interleave_passes(v, p->branches, used, pos);
    } else {
        bool progress = true;
        while (progress) {
            progress = false;
            size_t i = 0;
            for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next, i++) {
                if (used[i]) continue;
                quorvel_element* r = match_seq(v, c, pos);
                if (r != RNG_FAIL && r != pos) {
                    used[i] = true;
                    pos = r;
                    progress = true;
                } else {
                    clear_latch(v);
                }
            }
        }
    }
    size_t i = 0;
    quorvel_element* result = pos;
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next, i++) {
        if (used[i]) continue;
        quorvel_element* r = match_seq(v, c, pos);
        clear_latch(v);
        if (r != pos) {
            result = RNG_FAIL;
            break;
        }
    }
    v->speculative--;
    return result;
}

quorvel_element* match_seq(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* pos) {
    if (rng_spent(v)) return RNG_FAIL;
    switch (p->kind) {
        case kRngEmpty:
        case kRngText:
        case kRngAttribute:
        case kRngData:
        case kRngValue:
        case kRngList: return pos;
        case kRngElement:
            if (pos && rng_element_ok(v, p, pos)) return rng_next_element(pos);
            return RNG_FAIL;
        case kRngChoice: {
            quorvel_element* empty_match = RNG_FAIL;
            v->speculative++;
            for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
                quorvel_element* r = match_seq(v, c, pos);
                clear_latch(v);
                if (r == RNG_FAIL) continue;
                if (r != pos) {
                    v->speculative--;
                    return r;
                }
                if (empty_match == RNG_FAIL) empty_match = r;
            }
            v->speculative--;
            return empty_match;
        }
        case kRngInterleave: return match_interleave(v, p, pos);
        case kRngGroup: return match_chain(v, p->first_child, pos);
        case kRngOptional: {
            quorvel_element* r = match_chain(v, p->first_child, pos);
            if (r == RNG_FAIL) {
                clear_latch(v);
                return pos;
            }
            return r;
        }
        case kRngOneOrMore:
        case kRngZeroOrMore: {
            quorvel_element* r = match_chain(v, p->first_child, pos);
            if (r == RNG_FAIL) {
                if (p->kind == kRngOneOrMore) return RNG_FAIL;
                clear_latch(v);
                return pos;
            }
            while (r != pos) {
                pos = r;
                r = match_chain(v, p->first_child, pos);
                if (r == RNG_FAIL) break;
            }
            clear_latch(v);
            return pos;
        }
        case kRngMixed: return match_chain(v, p->first_child, pos);
        case kRngRef: {
            const quorvel_rng_pattern* undefined = nullptr;
            const quorvel_rng_pattern* target = rng_ref_chain(p, &undefined);
            if (undefined) {
                rng_diag(v, 0, nullptr, "reference to undefined pattern '%s'", rng_display_name(undefined->name));
                return RNG_FAIL;
            }
            if (!target || rng_too_deep(v, v->depth + 1, p->name) || rng_stack_low(v, p->name)) {
                rng_diag(v, 0, nullptr, "reference \"%s\" recursion too deep", rng_display_name(p->name));
                return RNG_FAIL;
            }
            v->depth++;
            quorvel_element* r = match_chain(v, target, pos);
            v->depth--;
            return r;
        }
        default: return RNG_FAIL;
    }
}

// The content chain against the children from pos to the end; a choice
// in the chain backtracks over its alternatives. NULL (the end) on
// success.
quorvel_element* fold_list(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* pos,
                           quorvel_element* parent) {
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind != kRngChoice) {
            pos = match_seq(v, p, pos);
            if (pos == RNG_FAIL) return RNG_FAIL;
            continue;
        }
        if (rng_memo_entry* m = memo_find(v->memo, p, pos, parent)) return m->result;
        quorvel_element* result = RNG_FAIL;
        v->speculative++;
        for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
            quorvel_element* r = match_seq(v, c, pos);
            clear_latch(v);
            if (r == RNG_FAIL) continue;
            quorvel_element* rest = fold_list(v, p->next, r, parent);
            if (rest != RNG_FAIL) {
                result = rest;
                break;
            }
        }
        v->speculative--;
        memo_add(v, p, pos, parent, result);
        return result;
    }
    return pos == nullptr ? nullptr : RNG_FAIL;
}

const char* pattern_or_element_name(const quorvel_rng_pattern* p, quorvel_element* e) {
    if (p->name) return p->name;
    const char* n = quorvel_element_get_name(e);
    return n ? n : "";
}

bool text_content_ok(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    // A text pattern takes any text: no need to read it.
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
        if (c->kind == kRngText) return true;
    const char* text = quorvel_element_text(&e->head);
    bool any = false, only_empty = true;
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
        if (c->kind == kRngAttribute) continue;
        any = true;
        if (c->kind != kRngEmpty) only_empty = false;
        if (rng_text_accepts(v, c, text, 0)) return true;
    }
    if (!any && rng_is_ws(text)) return true;
    if (!any || only_empty)
        rng_diag(v, 8, &e->head, "element \"%s\" must be empty", pattern_or_element_name(p, e));
    else
        rng_diag(v, 8, &e->head, "element \"%s\": content mismatch", p->name ? p->name : "");
    return false;
}

// The attributes: each allowed, the required ones present.
bool attributes_ok(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    uint32_t count = 0;
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a && count <= kManyAttributes; a = quorvel_attr_next(a))
        if (!rng_is_xmlns(a)) count++;
    rng_attr_table table{};
    if (count > kManyAttributes) {
        count = 0;
        for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a))
            if (!rng_is_xmlns(a) && count < (1u << 28)) count++;
        // Without memory for the table the attributes are checked one by one.
        if (attr_table_build(&table, e, count)) {
            mark_allowed(v, p->first_child, &table, e, 0);
            for (uint32_t k = 0; k < table.count; k++) {
                if (table.allowed[k]) continue;
                quorvel_attribute* a = table.by_order[k];
                rng_diag(v, 6, &e->head, "attribute \"%s\" not allowed", a->name ? a->name : "");
                attr_table_free(&table);
                return false;
            }
            rng_attr_table* saved = v->attrs;
            v->attrs = &table;
            bool ok = rng_required_ok(v, p->first_child, e, true);
            v->attrs = saved;
            attr_table_free(&table);
            return ok;
        }
    }
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        if (rng_is_xmlns(a)) continue;
        if (!rng_attr_allowed(v, p->first_child, e, a)) {
            rng_diag(v, 6, &e->head, "attribute \"%s\" not allowed", a->name ? a->name : "");
            return false;
        }
    }
    return rng_required_ok(v, p->first_child, e, true);
}

bool element_check(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    if (!attributes_ok(v, p, e)) return false;
    if (p->form == kFormElement) {
        if (fold_list(v, p->first_child, rng_first_child_element(e), e) == RNG_FAIL) return false;
        if (!p->allows_text && !rng_all_text_ws(e)) {
            rng_diag(v, 8, &e->head, "element \"%s\" contains character data but the content model allows none",
                     pattern_or_element_name(p, e));
            return false;
        }
        return true;
    }
    if (quorvel_element* child = rng_first_child_element(e)) {
        const char* n = quorvel_element_get_name(child);
        rng_diag(v, 2, &child->head, "element \"%s\" not allowed here", n ? n : "");
        return false;
    }
    return text_content_ok(v, p, e);
}

}  // namespace

bool rng_element_ok(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    if (!rng_names_match(p, e)) {
        rng_diag_probe(v, e);
        return false;
    }
    if (v->speculative)
        if (rng_memo_entry* m = memo_find(v->memo, p, e, nullptr)) return m->result != RNG_FAIL;
    uint32_t mark = memo_mark(v);
    int saved = v->speculative;
    uint32_t saved_scope = v->memo_scope;
    // What was remembered for the children is valid only within this
    // element's own check.
    v->speculative = 0;
    v->memo_scope = mark;
    const quorvel_element* saved_context = v->context;
    v->context = e;
    bool ok = element_check(v, p, e);
    v->context = saved_context;
    v->speculative = saved;
    v->memo_scope = saved_scope;
    memo_pop(v, mark);
    if (v->speculative) memo_add(v, p, e, nullptr, ok ? nullptr : RNG_FAIL);
    return ok;
}

// ---- Start ---------------------------------------------------------------------------------

namespace {

// The element patterns the start offers, through nested choices, refs and
// single-child groups (in order). `undefined` is set when the start itself
// (not one of several alternatives) is an undefined ref.
template <typename F>
bool for_start_elements(const quorvel_rng_pattern* p, int depth, F&& visit) {
    if (depth > kRngMaxNesting) return false;  // the stack's room is checked by the element checks
    for (int hops = 0; p; hops++) {
        if (hops > kRngMaxNesting) return false;
        if (p->kind == kRngRef) {
            p = rng_ref_chain(p);
        } else if (p->kind == kRngGroup && p->first_child && !p->first_child->next) {
            p = p->first_child;
        } else {
            break;
        }
    }
    if (!p) return false;
    if (p->kind == kRngElement) return visit(p);
    if (p->kind == kRngChoice)
        for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
            if (for_start_elements(c, depth + 1, visit)) return true;
    return false;
}

// The undefined ref the start begins with, if any.
const quorvel_rng_pattern* undefined_start(const quorvel_rng_pattern* p) {
    for (int hops = 0; p && hops < kRngMaxNesting; hops++) {
        if (p->kind == kRngRef) {
            const quorvel_rng_pattern* undefined = nullptr;
            p = rng_ref_chain(p, &undefined);
            if (undefined) return undefined;
        } else if (p->kind == kRngGroup && p->first_child && !p->first_child->next) {
            p = p->first_child;
        } else {
            break;
        }
    }
    return nullptr;
}

}  // namespace

namespace {

struct id_use {
    char* value;
    quorvel_element* element;
    const char* attribute;  // the pattern's name, for the message
};

int compare_ids(const void* a, const void* b) {
    return std::strcmp(static_cast<const id_use*>(a)->value, static_cast<const id_use*>(b)->value);
}

// A copy of the whitespace-separated token at *cursor (advanced past it),
// NULL at the end; *failed when memory runs out.
char* next_token(const char** cursor, bool* failed) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
    *cursor = p;
    if (p == start) return nullptr;
    char* out = static_cast<char*>(quorvel_plain_malloc(static_cast<size_t>(p - start) + 1));
    if (!out) {
        *failed = true;
        return nullptr;
    }
    std::memcpy(out, start, static_cast<size_t>(p - start));
    out[p - start] = '\0';
    return out;
}

// After a valid match: the IDs of the document are unique and every IDREF
// names one of them. The first fault is recorded; false for a fault or
// when memory runs out (recorded as such).
bool ids_hold(rng_validation* v, quorvel_element* root) {
    const quorvel_rng_grammar* g = v->grammar;
    bool any = false;
    for (size_t i = 0; i < g->id_attribute_count; i++) any = any || g->id_attributes[i].kind > 0;
    if (!any) return true;
    quorvel_grow_array<id_use> ids;
    quorvel_grow_array<id_use> refs;
    bool failed = false;
    bool ok = true;
    // Document order, without recursion.
    for (quorvel_element* e = root; e && !failed;) {
        const char* element_local = quorvel_element_get_name(e);
        const char* element_ns = quorvel_element_get_namespace_uri(e);
        if (!element_local) element_local = "";
        if (!element_ns) element_ns = "";
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a && !failed; a = quorvel_attribute_next(a)) {
            if (rng_is_xmlns(a)) continue;
            const char* local = rng_attr_local(a);
            const char* ns = rng_attr_ns(a);
            const rng_id_attribute* kind = nullptr;
            for (size_t i = 0; i < g->id_attribute_count && !kind; i++) {
                const rng_id_attribute& entry = g->id_attributes[i];
                if (entry.kind > 0 && !std::strcmp(entry.name, local) && !std::strcmp(entry.ns, ns) &&
                    !std::strcmp(entry.element_name, element_local) && !std::strcmp(entry.element_ns, element_ns))
                    kind = &entry;
            }
            if (!kind) continue;
            const char* cursor = rng_attr_value(e, a);
            while (char* token = next_token(&cursor, &failed)) {
                if (!(kind->kind == kRngId ? ids : refs).push(id_use{token, e, kind->name})) {
                    std::free(token);
                    failed = true;
                    break;
                }
                if (kind->kind != kRngIdrefs) break;
            }
        }
        if (quorvel_element* child = rng_first_child_element(e)) {
            e = child;
            continue;
        }
        while (e && e != root && !rng_next_element(e)) e = quorvel_element_parent(e);
        e = e && e != root ? rng_next_element(e) : nullptr;
    }
    if (!failed) {
        if (ids.count) std::qsort(ids.data, ids.count, sizeof(id_use), compare_ids);
        for (size_t i = 1; i < ids.count && ok; i++)
            if (!std::strcmp(ids.data[i - 1].value, ids.data[i].value)) {
                rng_diag(v, 7, &ids.data[i].element->head, "ID \"%s\" of attribute \"%s\" is defined twice",
                         ids.data[i].value, ids.data[i].attribute);
                ok = false;
            }
        for (size_t i = 0; i < refs.count && ok; i++) {
            id_use key{refs.data[i].value, nullptr, nullptr};
            if (!ids.count || !std::bsearch(&key, ids.data, ids.count, sizeof(id_use), compare_ids)) {
                rng_diag(v, 7, &refs.data[i].element->head, "attribute \"%s\" refers to the unknown ID \"%s\"",
                         refs.data[i].attribute, refs.data[i].value);
                ok = false;
            }
        }
    } else {
        rng_diag(v, 0, &root->head, "out of memory while checking IDs");
        ok = false;
    }
    for (size_t i = 0; i < ids.count; i++) std::free(ids.data[i].value);
    for (size_t i = 0; i < refs.count; i++) std::free(refs.data[i].value);
    ids.release();
    refs.release();
    return ok;
}

}  // namespace

namespace {

void clear_records(rng_validation* v) {
    quorvel_rng* h = v->handle;
    for (int32_t i = 0; i < h->diag_count; i++) std::free(h->diags[i].element);
    h->diag_count = 0;
    clear_latch(v);
}

// Whether the diagnosis's first record is at the element where the
// matcher stopped.
bool diagnosis_agrees(const quorvel_rng* h, const rng_failure& f) {
    if (h->diag_count == 0) return false;
    quorvel_source_position pos{};
    quorvel_node_source_position(&f.element->head, &pos);
    return h->diags[0].line == pos.line && h->diags[0].column == pos.column;
}

// A record of the event at which the matcher stopped.
void failure_record(rng_validation* v, const rng_failure& f) {
    quorvel_element* e = f.element;
    const char* name = quorvel_element_get_name(e);
    if (!name) name = "";
    switch (f.kind) {
        case kRngFailOpen:
            if (!quorvel_element_parent(e))
                rng_diag(v, 1, &e->head, "element \"%s\" not allowed anywhere", name);
            else
                rng_diag(v, 2, &e->head, "element \"%s\" not allowed here", name);
            break;
        case kRngFailAttribute: {
            const char* an = f.attribute && f.attribute->name ? f.attribute->name : "";
            if (f.attribute && rng_derive_names_attribute(v->handle, f.pattern, f.attribute))
                rng_diag(v, 7, &e->head, "value of attribute \"%s\" is invalid", an);
            else
                rng_diag(v, 6, &e->head, "attribute \"%s\" not allowed", an);
            break;
        }
        case kRngFailClose: rng_diag(v, 5, &e->head, "element \"%s\" missing a required attribute", name); break;
        case kRngFailText:
            if (rng_first_child_element(e))
                rng_diag(v, 8, &e->head, "element \"%s\": text not allowed at this place in its content", name);
            else
                rng_diag(v, 8, &e->head, "character content of element \"%s\" invalid", name);
            break;
        default: rng_diag(v, 4, &e->head, "element \"%s\" incomplete", name); break;
    }
}

}  // namespace

int rng_validate_document(quorvel_rng* h, quorvel_document* doc) {
    if (!h || !h->grammar || !h->grammar->start || !doc) return 0;
    rng_validation v{};
    v.grammar = h->grammar;
    v.handle = h;
    v.quiet = 1;
    v.stack_floor = thread_stack_floor();
    quorvel_element* root = quorvel_document_root(doc);
    if (!root) {
        h->message = rng_strdup("0:0: error: document has no root element");
        return 0;
    }
    const quorvel_rng_pattern* start = h->grammar->start;
    if (const quorvel_rng_pattern* u = undefined_start(start)) {
        v.quiet = 0;
        rng_diag(&v, 0, &root->head, "reference to undefined pattern '%s'", rng_display_name(u->name));
        h->message = rng_strdup(v.first_message);
        return 0;
    }
    rng_failure failure{};
    bool valid = rng_derive_document(&v, root, &failure) == 1;
    memo_free(&v);
    bool ids_faulty = false;
    if (valid) {
        v.quiet = 0;
        if (ids_hold(&v, root)) {
            rng_deriv_free(h->deriv);
            h->deriv = nullptr;
            return 1;
        }
        ids_faulty = true;
    }
    v.quiet = 0;
    clear_latch(&v);
    const char* root_name = quorvel_element_get_name(root);
    if (!root_name) root_name = "";
    if (ids_faulty) {
        // Recorded by the ID check.
    } else if (v.too_deep) {
        // The walk stopped short of the document's end: that is the
        // answer, not a fault the diagnosis would have to guess at.
        if (v.too_deep[0])
            rng_diag(&v, 0, nullptr, "reference \"%s\" recursion too deep", rng_display_name(v.too_deep));
        else
            rng_diag(&v, 0, &root->head, "element \"%s\": patterns nested too deeply", root_name);
    } else if (failure.out_of_memory) {
        rng_diag(&v, 0, &root->head, "out of memory while matching element \"%s\"", root_name);
    } else if (failure.too_many) {
        rng_diag(&v, 0, failure.element ? &failure.element->head : &root->head,
                 "matching needs more than %u patterns (the RELAX NG matcher's limit)", rng_derive_limit);
    } else {
        // The diagnosis explains the failure with what was expected; it
        // walks the content in its own way, so its records stand only when
        // they begin where the matcher stopped.
        // Its greedy walk can take long on grammars whose alternatives
        // nest deeply, and a long document takes it long: past a fixed
        // budget of steps (or kRngMaxRecords records) it stops, and what it
        // recorded until then stands only when it agrees with the matcher.
        v.budget = 1000000;
        rng_diagnose_start(&v, start, root);
        rng_residuals_free(&v);
        memo_free(&v);
        // The records below are the verdict's own: no bound stops them.
        v.budget = 0;
        v.gave_up = v.records_full = false;
        if (failure.element && !diagnosis_agrees(h, failure)) {
            clear_records(&v);
            failure_record(&v, failure);
        }
        // An invalid verdict always comes with a record, even when the
        // diagnosis could not tell more.
        if (h->diag_count == 0 && !v.first_set)
            rng_diag(&v, 0, &root->head, "element \"%s\" does not match the schema", root_name);
    }
    rng_deriv_free(h->deriv);
    h->deriv = nullptr;
    if (h->diag_count > 0) {
        const quorvel_diag& d = h->diags[0];
        int column = (d.code == 4 || d.code == 8) ? d.third : d.column;
        char buffer[600];
        std::snprintf(buffer, sizeof buffer, "%d:%d: error: %s", d.line, column, d.message);
        h->message = rng_strdup(buffer);
    } else if (v.first_set) {
        h->message = rng_strdup(v.first_message);
    }
    return 0;
}
