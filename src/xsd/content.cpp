// Content-model automaton: a particle tree becomes a nondeterministic
// automaton with empty transitions, built once per content model and kept on
// the schema, and a child sequence is run through it as a set of
// configurations.
//
// Occurrence bounds other than 0/1/unbounded are not expanded into copies:
// each such particle gets a counter, and a configuration is a state plus the
// values of the automaton's counters. Loops carry a "consumed" flag per
// counter so that an iteration that matched nothing is never counted (a
// nullable body cannot spin the counter). `all` groups at any depth are a
// hub state with one counter per member. Sets of configurations are kept
// duplicate-free with generation stamps (no counters) or a hash of the
// configuration words, so every step costs time linear in the active
// configurations and their transitions.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xsd/xsd.h"

namespace {

// Largest automaton a content model may build: states plus transitions.
// Group references that fan out (g2 = g1,g1; g3 = g2,g2 ...) hit this and
// the model is refused instead of exhausting memory.
constexpr size_t kMaxAutomatonSize = size_t(1) << 20;
// Nesting of compositors and group references followed while building.
constexpr int kMaxBuildDepth = 256;
// Counters per automaton: each configuration carries all of them, so a
// model with more is refused like an oversized one.
constexpr int32_t kMaxCounters = 4096;
constexpr int kMaxGroupDepth = 64;
// A state with more labelled transitions than this finds those of a
// child's name by binary search (a wide choice that repeats is otherwise
// scanned whole for every child).
constexpr int32_t kIndexedState = 16;

enum cm_op : uint8_t {
    kOpNone = 0,
    kOpLoopEnter,  // c[k] = 0, used[k] = 0
    kOpLoopBack,   // guard used[k] && (max < 0 || c[k] + 1 < max); c[k] = min(c[k] + 1, sat), used[k] = 0
    kOpLoopExit,   // guard c[k] + 1 >= min; c[k] = 0, used[k] = 0
    kOpAllEnter,   // c[k .. k + n) = 0
    kOpAllMember,  // guard max < 0 || c[k] < max; c[k] = min(c[k] + 1, sat)
    kOpAllExit,    // guard c[k + i] >= mins[a + i] for i < n; c[k .. k + n) = 0
};

struct cm_edge {
    int32_t from;
    int32_t to;
    const xsd_cm_node* particle;  // NULL: empty transition
    uint8_t op;
    int32_t k;
    int32_t a;  // loop: min or max; all: member count
    int32_t b;  // loop back / member: saturation value; all exit: offset into mins
};

struct cm_builder {
    quorvel_xsd* schema;
    quorvel_grow_array<cm_edge> edges;
    quorvel_grow_array<int32_t> mins;
    int32_t states;
    int32_t counters;
    int depth;
    int group_depth;
    bool failed;
    size_t nullable_budget;
    // Names of groups being expanded, innermost last: a reference back into
    // one of them is a cycle and expands to nothing.
    const char* group_stack[kMaxGroupDepth + 2];
};

int32_t new_state(cm_builder& b) {
    if (size_t(b.states) + b.edges.count >= kMaxAutomatonSize) {
        b.failed = true;
        return 0;
    }
    return b.states++;
}

void add_edge(cm_builder& b, int32_t from, int32_t to, const xsd_cm_node* particle, uint8_t op = kOpNone,
              int32_t k = 0, int32_t a = 0, int32_t bb = 0) {
    if (b.failed) return;
    if (size_t(b.states) + b.edges.count >= kMaxAutomatonSize) {
        b.failed = true;
        return;
    }
    cm_edge e{from, to, particle, op, k, a, bb};
    if (!b.edges.push(e)) b.failed = true;
}

// The group a reference names: the one of its name in its namespace
// (ns NULL: none), else the first of its name.
const xsd_model_group* find_group(const quorvel_xsd* schema, const char* name, const char* ns) {
    if (!name) return nullptr;
    const xsd_model_group* first = nullptr;
    for (const xsd_model_group* g = schema->groups; g; g = g->next) {
        if (!g->name || std::strcmp(g->name, name) != 0) continue;
        if (ns && g->target_namespace ? !std::strcmp(ns, g->target_namespace) : ns == g->target_namespace) return g;
        if (!first) first = g;
    }
    return first;
}

// Whether a particle (one occurrence of it) can match the empty sequence.
// Every call spends one unit of the builder's budget, so group references
// that fan out cannot make the test exponential: an exhausted budget
// refuses the model.
bool nullable_one(cm_builder& b, const xsd_cm_node* p, int depth);
bool nullable_occ(cm_builder& b, const xsd_cm_node* p, int depth) {
    if (p->min_occurs <= 0 || p->max_occurs == 0) return true;
    return nullable_one(b, p, depth);
}
bool nullable_one(cm_builder& b, const xsd_cm_node* p, int depth) {
    if (b.nullable_budget == 0) {
        b.failed = true;
        return false;
    }
    b.nullable_budget--;
    if (depth > kMaxBuildDepth) return false;
    switch (p->kind) {
        case XSD_CM_ELEMENT:
        case XSD_CM_ANY:
            return false;
        case XSD_CM_CHOICE: {
            // Branches with maxOccurs="0" are none (see build_one); a
            // choice of no branch matches nothing, not even no child.
            for (const xsd_cm_node* c = p->children; c; c = c->next) {
                if (c->max_occurs == 0) continue;
                if (nullable_occ(b, c, depth + 1)) return true;
            }
            return false;
        }
        case XSD_CM_SEQUENCE:
        case XSD_CM_ALL: {
            for (const xsd_cm_node* c = p->children; c; c = c->next)
                if (!nullable_occ(b, c, depth + 1)) return false;
            return true;
        }
        case XSD_CM_GROUP_REF: {
            const xsd_model_group* g = find_group(b.schema, p->name, p->target_namespace);
            if (!g || !g->particles) return true;
            return nullable_occ(b, g->particles, depth + 1);
        }
        default:
            return true;
    }
}

void build_occurrence(cm_builder& b, const xsd_cm_node* p, int32_t from, int32_t to);

// The members of an all group: its particles, with a reference to another
// all group (version 1.1) standing for that group's own particles, so that
// they interleave with the others rather than come as one block.
bool all_members(cm_builder& b, const xsd_cm_node* p, quorvel_grow_array<const xsd_cm_node*>* out, int depth) {
    for (const xsd_cm_node* c = p->children; c; c = c->next) {
        if (c->kind == XSD_CM_GROUP_REF && c->min_occurs == 1 && c->max_occurs == 1 && depth < kMaxGroupDepth) {
            const xsd_model_group* g = find_group(b.schema, c->name, c->target_namespace);
            const xsd_cm_node* inner = g ? g->particles : nullptr;
            if (inner && !inner->next && inner->kind == XSD_CM_ALL && inner->min_occurs == 1 &&
                inner->max_occurs == 1) {
                if (!all_members(b, inner, out, depth + 1)) return false;
                continue;
            }
        }
        if (!out->push(c)) return false;
    }
    return true;
}

void build_all(cm_builder& b, const xsd_cm_node* p, int32_t from, int32_t to) {
    quorvel_grow_array<const xsd_cm_node*> members;
    if (!all_members(b, p, &members, 0)) {
        members.release();
        b.failed = true;
        return;
    }
    int32_t n = int32_t(members.count);
    int32_t hub = new_state(b);
    int32_t k0 = b.counters;
    b.counters += n;
    int32_t offset = int32_t(b.mins.count);
    for (int32_t i = 0; i < n; i++) {
        const xsd_cm_node* c = members.data[i];
        int32_t m = c->min_occurs < 0 ? 0 : c->min_occurs;
        if (nullable_one(b, c, b.depth + 1)) m = 0;
        if (!b.mins.push(m)) b.failed = true;
    }
    add_edge(b, from, hub, nullptr, kOpAllEnter, k0, n, 0);
    for (int32_t i = 0; i < n; i++) {
        const xsd_cm_node* c = members.data[i];
        int32_t m = b.mins.data ? b.mins.data[offset + i] : 0;
        int32_t x = c->max_occurs;
        if (x >= 0 && x < m) x = m;
        if (x == 0) continue;
        int32_t sat = x < 0 ? (m > 1 ? m : 1) : x;
        if (c->kind == XSD_CM_ELEMENT || c->kind == XSD_CM_ANY) {
            add_edge(b, hub, hub, c, kOpAllMember, k0 + i, x, sat);
        } else {
            int32_t s = new_state(b), t = new_state(b);
            add_edge(b, hub, s, nullptr, kOpAllMember, k0 + i, x, sat);
            b.depth++;
            build_occurrence(b, c, s, t);  // the member's own bounds count inside
            b.depth--;
            add_edge(b, t, hub, nullptr);
        }
    }
    members.release();
    add_edge(b, hub, to, nullptr, kOpAllExit, k0, n, offset);
}

// One occurrence of the particle between two states.
void build_one(cm_builder& b, const xsd_cm_node* p, int32_t from, int32_t to) {
    if (b.failed) return;
    if (b.depth > kMaxBuildDepth) {
        b.failed = true;
        return;
    }
    switch (p->kind) {
        case XSD_CM_ELEMENT:
        case XSD_CM_ANY:
            add_edge(b, from, to, p);
            return;
        case XSD_CM_CHOICE: {
            // A branch with maxOccurs="0" stands for no particle at all: it
            // is no empty alternative of the choice (which would make the
            // choice emptiable). A choice left with no branch has no
            // alternative to take: it matches nothing (no edge), and only
            // its minOccurs="0" lets the content pass it by.
            b.depth++;
            for (const xsd_cm_node* c = p->children; c; c = c->next)
                if (c->max_occurs != 0) build_occurrence(b, c, from, to);
            b.depth--;
            return;
        }
        case XSD_CM_GROUP_REF: {
            const xsd_model_group* g = find_group(b.schema, p->name, p->target_namespace);
            bool cycle = false;
            for (int i = 0; g && i < b.group_depth; i++)
                if (std::strcmp(b.group_stack[i], g->name) == 0) cycle = true;
            if (!g || !g->particles || cycle || b.group_depth >= kMaxGroupDepth) {
                add_edge(b, from, to, nullptr);
                return;
            }
            b.group_stack[b.group_depth++] = g->name;
            b.depth++;
            build_one(b, g->particles, from, to);
            b.depth--;
            b.group_depth--;
            return;
        }
        case XSD_CM_ALL:
            if (!p->children) {
                add_edge(b, from, to, nullptr);
                return;
            }
            b.depth++;
            build_all(b, p, from, to);
            b.depth--;
            return;
        case XSD_CM_SEQUENCE: {
            if (!p->children) {
                add_edge(b, from, to, nullptr);
                return;
            }
            b.depth++;
            // The children of a plain sequence inside (once, no open
            // content) are taken in line, without nesting: the automaton is
            // the same, and a long chain of extensions, each a sequence
            // around its base's, builds at any length.
            quorvel_grow_array<const xsd_cm_node*> rest;  // what follows each sequence entered
            int32_t cur = from;
            const xsd_cm_node* c = p->children;
            while (!b.failed) {
                if (!c) {
                    if (!rest.count) break;
                    c = rest.data[--rest.count];
                    continue;
                }
                if (c->kind == XSD_CM_SEQUENCE && c->min_occurs == 1 && c->max_occurs == 1 && c->children &&
                    !c->open_content) {
                    if (c->next && !rest.push(c->next)) b.failed = true;
                    c = c->children;
                    continue;
                }
                int32_t next = c->next || rest.count ? new_state(b) : to;
                build_occurrence(b, c, cur, next);
                cur = next;
                c = c->next;
            }
            rest.release();
            b.depth--;
            return;
        }
        default:
            return;
    }
}

void build_occurrence(cm_builder& b, const xsd_cm_node* p, int32_t from, int32_t to) {
    if (b.failed) return;
    int32_t m = p->min_occurs < 0 ? 0 : p->min_occurs;
    int32_t x = p->max_occurs;
    if (x >= 0 && x < m) x = m;  // a maximum below the minimum allows exactly the minimum
    if (x == 0) {
        add_edge(b, from, to, nullptr);
        return;
    }
    if (m > 0 && nullable_one(b, p, b.depth)) m = 0;  // the same language
    if (m <= 1 && (x == 1 || x < 0)) {
        if (x == 1) {
            build_one(b, p, from, to);
            if (m == 0) add_edge(b, from, to, nullptr);
            return;
        }
        int32_t s = new_state(b), t = new_state(b);
        add_edge(b, from, s, nullptr);
        build_one(b, p, s, t);
        add_edge(b, t, s, nullptr);
        add_edge(b, t, to, nullptr);
        if (m == 0) add_edge(b, from, to, nullptr);
        return;
    }
    int32_t k = b.counters++;
    int32_t s = new_state(b), t = new_state(b);
    int32_t sat = x < 0 ? m - 1 : x;
    add_edge(b, from, s, nullptr, kOpLoopEnter, k);
    build_one(b, p, s, t);
    add_edge(b, t, s, nullptr, kOpLoopBack, k, x, sat);
    add_edge(b, t, to, nullptr, kOpLoopExit, k, m);
    if (m == 0) add_edge(b, from, to, nullptr);
}

// ---- name matching ----------------------------------------------------------

bool str_eq(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
bool empty_ns(const char* s) { return !s || !*s; }

bool ns_token(const char* t, size_t n, const char* ns, const char* unit) {
    bool has_ns = !empty_ns(ns);
    bool has_unit = !empty_ns(unit);
    if (n == 5 && std::memcmp(t, "##any", 5) == 0) return true;
    if (n == 7 && std::memcmp(t, "##local", 7) == 0) return !has_ns;
    if (n == 17 && std::memcmp(t, "##targetNamespace", 17) == 0)
        return has_unit ? has_ns && std::strcmp(ns, unit) == 0 : !has_ns;
    // A schema without a target namespace: ##other is every namespace.
    if (n == 7 && std::memcmp(t, "##other", 7) == 0) return has_ns && (!has_unit || std::strcmp(ns, unit) != 0);
    return has_ns && std::strlen(ns) == n && std::memcmp(ns, t, n) == 0;
}

bool is_ws(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// Calls f(token, length) for each white-space separated token until it
// answers true; whether one did.
template <typename F>
bool any_token(const char* list, F&& f) {
    const char* p = list;
    while (*p) {
        while (is_ws(*p)) p++;
        const char* s = p;
        while (*p && !is_ws(*p)) p++;
        if (p > s && f(s, size_t(p - s))) return true;
    }
    return false;
}

bool sibling_declares(const xsd_cm_automaton* a, const quorvel_xsd* schema, const char* local, const char* ns);

// Wildcard namespace constraint (and the 1.1 exclusions) against a child.
bool wildcard_matches(const quorvel_xsd* schema, const xsd_cm_automaton* a, const xsd_cm_node* w, const char* local,
                      const char* ns, const char* unit_arg) {
    const char* unit = w->unit_namespace ? w->unit_namespace : unit_arg;
    if (w->namespace_ && !xsd_ns_list_admits(w->namespace_, ns, unit)) return false;
    if (!w->not_namespace && !w->not_qname) return true;
    return !xsd_wildcard_excludes(schema, w->not_namespace, w->not_qname, local, ns, unit, false, a);
}

}  // namespace

bool xsd_ns_list_admits(const char* list, const char* ns, const char* unit) {
    if (!list) return true;
    return any_token(list, [&](const char* t, size_t n) { return ns_token(t, n, ns, unit); });
}

bool xsd_wildcard_excludes(const quorvel_xsd* schema, const char* not_ns, const char* not_qname, const char* local,
                           const char* ns, const char* unit, bool attribute, const xsd_cm_automaton* siblings) {
    if (not_ns && any_token(not_ns, [&](const char* t, size_t n) { return ns_token(t, n, ns, unit); })) return true;
    if (!not_qname || !local) return false;
    size_t ll = std::strlen(local), nl = empty_ns(ns) ? 0 : std::strlen(ns);
    return any_token(not_qname, [&](const char* t, size_t n) -> bool {
        if (n == 9 && std::memcmp(t, "##defined", 9) == 0) {
            if (attribute) {
                for (const xsd_attr_row* r = schema->attributes; r; r = r->next)
                    if (str_eq(r->name, local) && (empty_ns(ns) ? empty_ns(r->ns) : str_eq(r->ns, ns))) return true;
                return false;
            }
            for (const xsd_element_decl* d = schema->elements; d; d = d->next)
                if (str_eq(d->name, local) &&
                    (empty_ns(ns) ? empty_ns(d->target_namespace) : str_eq(d->target_namespace, ns)))
                    return true;
            return false;
        }
        if (n == 16 && std::memcmp(t, "##definedSibling", 16) == 0)
            return !attribute && siblings && sibling_declares(siblings, schema, local, ns);
        // "{uri}local"
        if (n < 2 || t[0] != '{') return false;
        const char* close = static_cast<const char*>(std::memchr(t, '}', n));
        if (!close) return false;
        size_t ul = size_t(close - t - 1);
        return ul == nl && (nl == 0 || std::memcmp(t + 1, ns, nl) == 0) && size_t(t + n - close - 1) == ll &&
               std::memcmp(close + 1, local, ll) == 0;
    });
}

// The namespace an element particle expects: its own when the compiler
// recorded one, else the schema's target namespace or none (qualified and
// unqualified local elements both occur, and the form is not recorded).
// The namespace of the declaration a reference names (NULL: none).
static const char* reference_ns(const xsd_cm_node* p, const char* unit) {
    if (p->ref_no_namespace) return nullptr;
    return p->target_namespace ? p->target_namespace : unit;
}

bool xsd_particle_name_matches(const xsd_cm_node* p, const char* local, const char* ns, const char* unit) {
    if (!p->name || !local || std::strcmp(p->name, local) != 0) return false;
    // A local declaration's namespace is decided by its form: exactly that
    // namespace, or none.
    if (p->form == 1) return !empty_ns(ns) && p->target_namespace && std::strcmp(p->target_namespace, ns) == 0;
    if (p->form == 2 || p->ref_no_namespace) return empty_ns(ns);
    // A reference takes the name of the declaration it names: in that
    // declaration's namespace only (NULL: the unit's), so an element in no
    // namespace never stands for a declaration of a target namespace.
    const char* own = p->target_namespace ? p->target_namespace : unit;
    return empty_ns(own) ? empty_ns(ns) : !empty_ns(ns) && std::strcmp(own, ns) == 0;
}

namespace {

// A set of declarations by address (open addressing).
struct decl_set {
    const xsd_element_decl** slots = nullptr;
    size_t cap = 0, count = 0;
    static size_t hash(const void* p) {
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        return size_t(h ^ (h >> 29));
    }
    bool contains(const xsd_element_decl* d) const {
        if (!cap) return false;
        for (size_t i = hash(d) & (cap - 1);; i = (i + 1) & (cap - 1)) {
            if (!slots[i]) return false;
            if (slots[i] == d) return true;
        }
    }
    bool insert(const xsd_element_decl* d) {
        if ((count + 1) * 2 > cap) {
            size_t ncap = cap ? cap * 2 : 16;
            auto* fresh = static_cast<const xsd_element_decl**>(quorvel_work_calloc(ncap * sizeof(void*)));
            if (!fresh) return false;
            for (size_t i = 0; i < cap; i++)
                if (slots[i]) {
                    size_t j = hash(slots[i]) & (ncap - 1);
                    while (fresh[j]) j = (j + 1) & (ncap - 1);
                    fresh[j] = slots[i];
                }
            quorvel_work_free(slots);
            slots = fresh;
            cap = ncap;
        }
        size_t i = hash(d) & (cap - 1);
        while (slots[i] && slots[i] != d) i = (i + 1) & (cap - 1);
        if (!slots[i]) {
            slots[i] = d;
            count++;
        }
        return true;
    }
    void release() {
        quorvel_work_free(slots);
        slots = nullptr;
        cap = count = 0;
    }
};

}  // namespace

namespace {
int substitutes(const quorvel_xsd* schema, const char* head, bool head_ns_known, const char* head_ns,
                const char* local, const char* ns);
}  // namespace

// A member stands for a head named anywhere up its chain of heads (each
// declaration may name several), unless the head blocks substitution or
// the member's type derives from the head's type by a method the head (or
// a type in between) blocks.
int xsd_substitutes(const quorvel_xsd* schema, const char* head, const char* local, const char* ns) {
    return substitutes(schema, head, false, nullptr, local, ns);
}

int xsd_substitutes_ns(const quorvel_xsd* schema, const char* head, const char* head_ns, const char* local,
                       const char* ns) {
    return substitutes(schema, head, true, head_ns, local, ns);
}

namespace {

int substitutes(const quorvel_xsd* schema, const char* head, bool head_ns_known, const char* head_ns,
                const char* local, const char* ns) {
    const xsd_element_decl* m = xsd_find_global_element(schema, local, ns);
    if (!m || !m->substitution_group) return false;
    // The heads still to climb from, and those met already (a declaration
    // may be reached by several paths, and a circle, which the compile
    // refuses, must not be climbed forever): chains of any length.
    quorvel_grow_array<const xsd_element_decl*> pending;
    decl_set seen;
    bool ok = pending.push(m) && seen.insert(m);
    const xsd_element_decl* h = nullptr;
    bool named = false;  // the head is named, declared or not
    const size_t head_len = std::strlen(head);
    while (ok && pending.count && !h && !named) {
        const xsd_element_decl* d = pending.data[--pending.count];
        xsd_work_steps++;
        const char* p = d->substitution_group;
        size_t index = 0;
        while (ok && p && *p && !h) {
            const char* start = p;
            while (*p && *p != ' ') p++;
            size_t n = size_t(p - start);
            if (*p) p++;
            const size_t i = index++;
            bool is_head = head_len == n && std::memcmp(head, start, n) == 0;
            // A head of that local name in another namespace is another.
            if (is_head && head_ns_known && d->head_ns && i < size_t(d->head_ns_count)) {
                const char* hn = d->head_ns[i];
                is_head = !hn || !*hn ? !head_ns || !*head_ns : head_ns && std::strcmp(hn, head_ns) == 0;
            }
            named = named || is_head;
            const xsd_element_decl* e = xsd_head_declaration(schema, d, i, start, n);
            if (!e) continue;
            if (is_head)
                h = e;
            else if (e->substitution_group && !seen.contains(e))
                ok = seen.insert(e) && pending.push(e);
        }
    }
    pending.release();
    seen.release();
    if (!ok) {
        // A climb cut short knows nothing about the heads it did not reach.
        xsd_lost_memory = true;
        return -1;
    }
    if (!h) return named ? 1 : 0;
    if (h->block & kXsdDerivSubstitution) return 0;
    return xsd_type_derives(schema, xsd_decl_type(schema, m), m->target_namespace, xsd_decl_type(schema, h),
                            h->target_namespace, h->block & (kXsdDerivExtension | kXsdDerivRestriction), true) != 0;
}

}  // namespace

// The built automaton: transitions grouped by source state, empty ones and
// labelled ones apart.
struct xsd_cm_automaton {
    int32_t states;
    int32_t counters;
    bool failed;            // too large or out of memory while building
    bool has_substitution;  // the schema declares substitution groups
    int32_t* eps_off;       // states + 1 offsets into eps
    cm_edge* eps;
    int32_t* lab_off;
    cm_edge* lab;
    int32_t* mins;
    const xsd_cm_node* root;
    const xsd_cm_node** locals;  // element particles with a type, build order
    size_t local_count;
    const xsd_cm_node** others;  // wildcards, then references (build order)
    size_t wildcard_count;
    size_t other_count;
    // For states with more than kIndexedState labelled transitions: lab
    // indices over the state's range, first the transitions matched by name
    // alone sorted by name (then index), from named_end[s] on the others
    // (wildcards, heads of substitution groups) in index order. named_end
    // is -1 for a state without index; both NULL when no state has one.
    int32_t* by_name;
    int32_t* named_end;
    // For an automaton without counters whose transitions are each taken
    // by one name only: every lab index sorted by name (then index), so a
    // child finds the transitions of its name without the run's whole set;
    // NULL otherwise.
    int32_t* names;
};

namespace {

// Whether a transition is taken only by a child of its particle's name.
bool matched_by_name(const xsd_cm_automaton* a, const xsd_cm_node* p) {
    return p->kind == XSD_CM_ELEMENT && p->name && !(a->has_substitution && p->form == 0);
}

// Builds the name index of the wide states; false when memory runs out.
bool index_wide_states(xsd_cm_automaton* a) {
    bool wide = false;
    for (int32_t s = 0; s < a->states && !wide; s++) wide = a->lab_off[s + 1] - a->lab_off[s] > kIndexedState;
    if (!wide) return true;
    size_t nl = size_t(a->lab_off[a->states]);
    a->by_name = static_cast<int32_t*>(quorvel_work_alloc(sizeof(int32_t) * (nl ? nl : 1)));
    a->named_end = static_cast<int32_t*>(quorvel_work_alloc(sizeof(int32_t) * size_t(a->states)));
    if (!a->by_name || !a->named_end) return false;
    for (int32_t s = 0; s < a->states; s++) {
        int32_t lo = a->lab_off[s], hi = a->lab_off[s + 1];
        a->named_end[s] = -1;
        if (hi - lo <= kIndexedState) continue;
        int32_t w = lo;
        for (int32_t j = lo; j < hi; j++)
            if (matched_by_name(a, a->lab[j].particle)) a->by_name[w++] = j;
        a->named_end[s] = w;
        for (int32_t j = lo; j < hi; j++)
            if (!matched_by_name(a, a->lab[j].particle)) a->by_name[w++] = j;
        const cm_edge* lab = a->lab;
        std::sort(a->by_name + lo, a->by_name + a->named_end[s], [lab](int32_t x, int32_t y) {
            int c = std::strcmp(lab[x].particle->name, lab[y].particle->name);
            return c ? c < 0 : x < y;
        });
    }
    return true;
}

// Builds a->names when the automaton has no counters and each transition
// is taken by its particle's name alone; false when memory runs out.
bool index_names(xsd_cm_automaton* a) {
    size_t nl = size_t(a->lab_off[a->states]);
    if (a->counters || !nl) return true;
    for (size_t j = 0; j < nl; j++)
        if (!matched_by_name(a, a->lab[j].particle)) return true;
    a->names = static_cast<int32_t*>(quorvel_work_alloc(sizeof(int32_t) * nl));
    if (!a->names) return false;
    for (size_t j = 0; j < nl; j++) a->names[j] = int32_t(j);
    const cm_edge* lab = a->lab;
    std::sort(a->names, a->names + nl, [lab](int32_t x, int32_t y) {
        int c = std::strcmp(lab[x].particle->name, lab[y].particle->name);
        return c ? c < 0 : x < y;
    });
    return true;
}

}  // namespace

void xsd_cm_automaton_free(xsd_cm_automaton* a) {
    if (!a) return;
    quorvel_work_free(a->eps_off);
    quorvel_work_free(a->eps);
    quorvel_work_free(a->lab_off);
    quorvel_work_free(a->lab);
    quorvel_work_free(a->mins);
    quorvel_work_free(a->locals);
    quorvel_work_free(a->others);
    quorvel_work_free(a->by_name);
    quorvel_work_free(a->named_end);
    quorvel_work_free(a->names);
    quorvel_work_free(a);
}

bool xsd_cm_automaton_failed(const xsd_cm_automaton* a) { return !a || a->failed; }

xsd_cm_automaton* xsd_cm_automaton_build(quorvel_xsd* schema, const xsd_cm_node* root) {
    auto* a = static_cast<xsd_cm_automaton*>(quorvel_work_calloc(sizeof(xsd_cm_automaton)));
    if (!a) return nullptr;
    a->root = root;
    for (const xsd_element_decl* e = schema->elements; e; e = e->next)
        if (e->substitution_group) a->has_substitution = true;
    cm_builder b{};
    b.schema = schema;
    b.states = 2;
    b.nullable_budget = kMaxAutomatonSize;
    if (root) {
        build_occurrence(b, root, 0, 1);
        // Open content of the root group (a sequence, choice or all group):
        // wildcard self-loops at its states (interleave) or at its end
        // (suffix).
        if (!b.failed && root->open_content && root->open_content_mode != XSD_OPEN_NONE) {
            // The chain states of the root sequence are the ones created by
            // build_one for it; rebuild the knowledge cheaply: loops go at the
            // start, the accept state and every state whose outgoing empty
            // or labelled transitions begin a root child. Simplest sound
            // reading: interleave admits wildcard children at every state.
            int32_t states = b.states;
            if (root->open_content_mode == XSD_OPEN_SUFFIX) {
                add_edge(b, 1, 1, root->open_content);
            } else {
                for (int32_t s = 0; s < states; s++) add_edge(b, s, s, root->open_content);
            }
        }
    } else {
        add_edge(b, 0, 1, nullptr);
    }
    if (b.counters > kMaxCounters) b.failed = true;
    a->states = b.states;
    a->counters = b.counters;
    a->failed = b.failed;
    if (!b.failed) {
        size_t n = b.edges.count;
        size_t ne = 0, nl = 0;
        for (size_t i = 0; i < n; i++) (b.edges.data[i].particle ? nl : ne)++;
        a->eps_off = static_cast<int32_t*>(quorvel_work_calloc(sizeof(int32_t) * (size_t(a->states) + 1)));
        a->lab_off = static_cast<int32_t*>(quorvel_work_calloc(sizeof(int32_t) * (size_t(a->states) + 1)));
        a->eps = static_cast<cm_edge*>(quorvel_work_alloc(sizeof(cm_edge) * (ne ? ne : 1)));
        a->lab = static_cast<cm_edge*>(quorvel_work_alloc(sizeof(cm_edge) * (nl ? nl : 1)));
        a->mins = static_cast<int32_t*>(quorvel_work_alloc(sizeof(int32_t) * (b.mins.count ? b.mins.count : 1)));
        if (!a->eps_off || !a->lab_off || !a->eps || !a->lab || !a->mins) {
            a->failed = true;
        } else {
            if (b.mins.count) std::memcpy(a->mins, b.mins.data, sizeof(int32_t) * b.mins.count);
            for (size_t i = 0; i < n; i++) {
                const cm_edge& e = b.edges.data[i];
                (e.particle ? a->lab_off : a->eps_off)[e.from + 1]++;
            }
            for (int32_t s = 0; s < a->states; s++) {
                a->eps_off[s + 1] += a->eps_off[s];
                a->lab_off[s + 1] += a->lab_off[s];
            }
            // Stable placement keeps the order in which transitions were built.
            int32_t* fe = static_cast<int32_t*>(quorvel_work_alloc(sizeof(int32_t) * size_t(a->states)));
            int32_t* fl = static_cast<int32_t*>(quorvel_work_alloc(sizeof(int32_t) * size_t(a->states)));
            if (!fe || !fl) {
                a->failed = true;
            } else {
                std::memcpy(fe, a->eps_off, sizeof(int32_t) * size_t(a->states));
                std::memcpy(fl, a->lab_off, sizeof(int32_t) * size_t(a->states));
                for (size_t i = 0; i < n; i++) {
                    const cm_edge& e = b.edges.data[i];
                    if (e.particle)
                        a->lab[fl[e.from]++] = e;
                    else
                        a->eps[fe[e.from]++] = e;
                }
            }
            quorvel_work_free(fe);
            quorvel_work_free(fl);
            if (!a->failed && !index_wide_states(a)) a->failed = true;
            if (!a->failed && !index_names(a)) a->failed = true;
        }
    }
    if (!a->failed) {
        size_t nl = size_t(a->lab_off[a->states]);
        a->locals = static_cast<const xsd_cm_node**>(quorvel_work_alloc(sizeof(xsd_cm_node*) * (nl ? nl : 1)));
        if (!a->locals) a->failed = true;
        // In build order (edges were built depth first in document order).
        for (size_t i = 0; a->locals && i < b.edges.count; i++) {
            const xsd_cm_node* p = b.edges.data[i].particle;
            if (!p || p->kind != XSD_CM_ELEMENT || !p->type) continue;
            a->locals[a->local_count++] = p;
        }
        a->others = static_cast<const xsd_cm_node**>(quorvel_work_alloc(sizeof(xsd_cm_node*) * (nl ? nl : 1)));
        if (!a->others) a->failed = true;
        // Each particle once (a particle has several transitions when it
        // can repeat or sits in an interleaved open content), found in a
        // set of the particles taken so far.
        size_t cap = 16;
        while (cap < 2 * nl) cap *= 2;
        auto* seen = static_cast<const xsd_cm_node**>(quorvel_work_calloc(sizeof(xsd_cm_node*) * cap));
        if (!seen) a->failed = true;
        for (int pass = 0; pass < 2 && a->others && seen; pass++) {
            for (size_t i = 0; i < b.edges.count; i++) {
                const xsd_cm_node* p = b.edges.data[i].particle;
                if (!p || (pass == 0 ? p->kind != XSD_CM_ANY : (p->kind != XSD_CM_ELEMENT || p->type))) continue;
                size_t slot = (uintptr_t(p) >> 4) * 0x9E3779B97F4A7C15ull >> 7 & (cap - 1);
                while (seen[slot] && seen[slot] != p) slot = (slot + 1) & (cap - 1);
                if (seen[slot]) continue;
                seen[slot] = p;
                a->others[a->other_count++] = p;
            }
            if (pass == 0) a->wildcard_count = a->other_count;
        }
        quorvel_work_free(seen);
    }
    b.edges.release();
    b.mins.release();
    return a;
}

size_t xsd_cm_automaton_local_count(const xsd_cm_automaton* a) { return a ? a->local_count : 0; }
size_t xsd_cm_automaton_wildcard_count(const xsd_cm_automaton* a) { return a ? a->wildcard_count : 0; }
const xsd_cm_node* xsd_cm_automaton_wildcard_at(const xsd_cm_automaton* a, size_t i) {
    return a && i < a->wildcard_count ? a->others[i] : nullptr;
}

bool xsd_cm_automaton_has_reference(const xsd_cm_automaton* a, const quorvel_xsd* schema, const char* local,
                                    const char* ns) {
    if (!a) return false;
    for (size_t i = a->wildcard_count; i < a->other_count; i++) {
        const xsd_cm_node* p = a->others[i];
        if (xsd_particle_name_matches(p, local, ns, schema->target_namespace)) return true;
        if (a->has_substitution && p->name && p->form == 0 &&
            xsd_substitutes_ns(schema, p->name, reference_ns(p, schema->target_namespace), local, ns) == 1)
            return true;
    }
    return false;
}

namespace {
// Whether an element particle of the model (a local declaration, or a
// reference with its substitution group) takes this name.
bool sibling_declares(const xsd_cm_automaton* a, const quorvel_xsd* schema, const char* local, const char* ns) {
    for (size_t i = 0; i < a->local_count; i++)
        if (xsd_particle_name_matches(a->locals[i], local, ns, schema->target_namespace)) return true;
    return xsd_cm_automaton_has_reference(a, schema, local, ns);
}
}  // namespace
const xsd_cm_node* xsd_cm_automaton_local_at(const xsd_cm_automaton* a, size_t i) {
    return a && i < a->local_count ? a->locals[i] : nullptr;
}

namespace {
void automaton_cache_free(void* p) { xsd_cm_automaton_free(static_cast<xsd_cm_automaton*>(p)); }
}  // namespace

const xsd_cm_automaton* xsd_cm_automaton_for(quorvel_xsd* schema, const xsd_cm_node* root) {
    if (!root) return nullptr;
    auto* node = const_cast<xsd_cm_node*>(root);
    void* have = __atomic_load_n(&node->cache, __ATOMIC_ACQUIRE);
    if (have) return static_cast<const xsd_cm_automaton*>(have);
    xsd_cm_automaton* built = xsd_cm_automaton_build(schema, root);
    if (!built) return nullptr;
    __atomic_store_n(&node->cache_free, &automaton_cache_free, __ATOMIC_RELAXED);
    void* expected = nullptr;
    if (__atomic_compare_exchange_n(&node->cache, &expected, static_cast<void*>(built), false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return built;
    xsd_cm_automaton_free(built);
    return static_cast<const xsd_cm_automaton*>(expected);
}

// ---- running ------------------------------------------------------------------

// A configuration is `stride` words: the state, then per counter its value
// and its consumed flag.
void xsd_cm_run::next_generation() {
    gen++;
    if (gen == 0) {  // stamps wrapped: start over
        if (marks) std::memset(marks, 0, sizeof(uint32_t) * mark_cap);
        gen = 1;
    }
    hash_gen++;
    if (hash_gen == 0) {
        if (hash) std::memset(hash, 0, sizeof(uint64_t) * hash_cap);
        hash_gen = 1;
    }
}

bool xsd_cm_run::init(const xsd_cm_automaton* automaton) {
    a = automaton;
    stride = 1 + 2 * size_t(a->counters);
    cur.count = 0;
    overflow = false;
    if (a->counters == 0 && !ensure_marks()) return false;
    next_generation();
    uint32_t* start = scratch_config();
    if (!start) return false;
    std::memset(start, 0, stride * sizeof(uint32_t));
    open = false;
    if (!add(cur, start)) return false;
    if (lazy && a->names) {
        open = true;
        return true;
    }
    return close(cur);
}

bool xsd_cm_run::settle() {
    if (!open) return true;
    open = false;
    return close(cur);
}

bool xsd_cm_run::ensure_marks() {
    if (mark_cap >= size_t(a->states)) return true;
    void* fresh = quorvel_work_realloc(marks, 0, sizeof(uint32_t) * size_t(a->states));
    if (!fresh) return false;
    marks = static_cast<uint32_t*>(fresh);
    std::memset(marks, 0, sizeof(uint32_t) * size_t(a->states));
    mark_cap = size_t(a->states);
    gen = 1;
    return true;
}

uint32_t* xsd_cm_run::scratch_config() {
    if (tmp_cap < stride) {
        void* fresh = quorvel_work_realloc(tmp, 0, sizeof(uint32_t) * stride);
        if (!fresh) return nullptr;
        tmp = static_cast<uint32_t*>(fresh);
        tmp_cap = stride;
    }
    return tmp;
}

namespace {

uint64_t hash_words(const uint32_t* w, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; i++) {
        h ^= w[i];
        h *= 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

// Adds a configuration to a set unless it is already there.
bool xsd_cm_run::add(quorvel_grow_array<uint32_t>& set, const uint32_t* config) {
    if (set.count / stride >= kXsdMaxConfigurations) {
        overflow = true;
        return false;
    }
    if (a->counters == 0) {
        uint32_t s = config[0];
        if (marks[s] == gen) return true;
        marks[s] = gen;
        return set.push(s);
    }
    size_t n = set.count / stride;
    if ((n + 1) * 2 > hash_cap) {
        size_t cap = hash_cap ? hash_cap * 2 : 64;
        while (cap < (n + 1) * 2) cap *= 2;
        void* fresh = quorvel_work_realloc(hash, 0, sizeof(uint64_t) * cap);
        if (!fresh) return false;
        hash = static_cast<uint64_t*>(fresh);
        hash_cap = cap;
        std::memset(hash, 0, sizeof(uint64_t) * cap);
        hash_gen = 1;
        // Re-enter the members already in the set.
        for (size_t i = 0; i < n; i++) {
            const uint32_t* c = set.data + i * stride;
            size_t slot = hash_words(c, stride) & (hash_cap - 1);
            while ((hash[slot] >> 32) == hash_gen) slot = (slot + 1) & (hash_cap - 1);
            hash[slot] = (uint64_t(hash_gen) << 32) | uint32_t(i);
        }
    }
    size_t slot = hash_words(config, stride) & (hash_cap - 1);
    while ((hash[slot] >> 32) == hash_gen) {
        const uint32_t* c = set.data + size_t(uint32_t(hash[slot])) * stride;
        if (std::memcmp(c, config, stride * sizeof(uint32_t)) == 0) return true;
        slot = (slot + 1) & (hash_cap - 1);
    }
    hash[slot] = (uint64_t(hash_gen) << 32) | uint32_t(n);
    for (size_t i = 0; i < stride; i++)
        if (!set.push(config[i])) return false;
    return true;
}

namespace {

// Applies a transition's guard and action to a copy of a configuration;
// false when the guard fails.
bool apply(const xsd_cm_automaton* a, const cm_edge& e, uint32_t* c) {
    uint32_t* val = c + 1;  // counter k: val[2k], used flag val[2k + 1]
    switch (e.op) {
        case kOpNone:
            return true;
        case kOpLoopEnter:
            val[2 * e.k] = 0;
            val[2 * e.k + 1] = 0;
            return true;
        case kOpLoopBack: {
            if (!val[2 * e.k + 1]) return false;
            uint32_t v = val[2 * e.k];
            if (e.a >= 0 && int64_t(v) + 1 >= e.a) return false;
            v = v + 1;
            if (int64_t(v) > e.b) v = uint32_t(e.b);
            val[2 * e.k] = v;
            val[2 * e.k + 1] = 0;
            return true;
        }
        case kOpLoopExit:
            if (int64_t(val[2 * e.k]) + 1 < e.a) return false;
            val[2 * e.k] = 0;
            val[2 * e.k + 1] = 0;
            return true;
        case kOpAllEnter:
            for (int32_t i = 0; i < e.a; i++) val[2 * (e.k + i)] = val[2 * (e.k + i) + 1] = 0;
            return true;
        case kOpAllMember: {
            uint32_t v = val[2 * e.k];
            if (e.a >= 0 && int64_t(v) >= e.a) return false;
            v = v + 1;
            if (int64_t(v) > e.b) v = uint32_t(e.b);
            val[2 * e.k] = v;
            return true;
        }
        case kOpAllExit:
            for (int32_t i = 0; i < e.a; i++)
                if (int64_t(val[2 * (e.k + i)]) < a->mins[e.b + i]) return false;
            for (int32_t i = 0; i < e.a; i++) val[2 * (e.k + i)] = val[2 * (e.k + i) + 1] = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool xsd_cm_run::close(quorvel_grow_array<uint32_t>& set) {
    uint32_t* c = scratch_config();
    if (!c) return false;
    for (size_t i = 0; i * stride < set.count; i++) {
        int32_t s = int32_t(set.data[i * stride]);
        for (int32_t j = a->eps_off[s]; j < a->eps_off[s + 1]; j++) {
            const cm_edge& e = a->eps[j];
            std::memcpy(c, set.data + i * stride, stride * sizeof(uint32_t));
            if (!apply(a, e, c)) continue;
            c[0] = uint32_t(e.to);
            if (!add(set, c)) return false;
        }
    }
    return true;
}

bool xsd_cm_run::particle_matches(const xsd_cm_node* p, const char* local, const char* ns) const {
    if (p->kind == XSD_CM_ANY) return wildcard_matches(schema, a, p, local, ns, unit);
    if (xsd_particle_name_matches(p, local, ns, unit)) return true;
    // Only a reference to a global declaration stands for its substitution
    // group; a local declaration of the same name does not.
    return a->has_substitution && p->name && p->form == 0 &&
           xsd_substitutes_ns(schema, p->name, reference_ns(p, unit), local, ns) == 1;
}

int xsd_cm_run::step(const char* local, const char* ns, const xsd_cm_node** matched) {
    if (!local) local = "";
    if (open) {
        // The one transition of this name, if it is one, from a state the
        // open set reaches by empty transitions: the set after the child
        // is its target alone. The search stops at that state, so a child
        // costs the states passed over, not every state still reachable.
        const int32_t* names = a->names;
        const int32_t* names_end = names + a->lab_off[a->states];
        const cm_edge* lab = a->lab;
        const int32_t* at = std::lower_bound(names, names_end, local, [lab](int32_t j, const char* name) {
            return std::strcmp(lab[j].particle->name, name) < 0;
        });
        bool one = at < names_end && std::strcmp(lab[*at].particle->name, local) == 0 &&
                   !(at + 1 < names_end && std::strcmp(lab[at[1]].particle->name, local) == 0);
        if (one && particle_matches(lab[*at].particle, local, ns)) {
            const cm_edge& e = lab[*at];
            next.count = 0;
            next_generation();
            for (size_t i = 0; i < cur.count; i++)
                if (!add(next, cur.data + i)) return overflow ? -2 : -1;
            bool found = false;
            for (size_t i = 0; i < next.count && !found; i++) {
                int32_t s = int32_t(next.data[i]);
                if (s == e.from) {
                    found = true;
                    break;
                }
                for (int32_t j = a->eps_off[s]; j < a->eps_off[s + 1]; j++) {
                    uint32_t t = uint32_t(a->eps[j].to);
                    if (!add(next, &t)) return overflow ? -2 : -1;
                }
            }
            if (found) {
                next_generation();
                cur.count = 0;
                uint32_t t = uint32_t(e.to);
                if (!add(cur, &t)) return overflow ? -2 : -1;
                if (matched) *matched = e.particle;
                return 1;
            }
            // The whole set is known now and has no transition of this
            // name: the plain step below refuses the child.
            quorvel_grow_array<uint32_t> t = cur;
            cur = next;
            next = t;
            open = false;
        } else if (!settle()) {
            return overflow ? -2 : -1;
        }
    }
    next.count = 0;
    next_generation();
    uint32_t* c = scratch_config();
    if (!c) return -1;
    const xsd_cm_node* first = nullptr;
    int first_rank = 3;
    // Takes transition j from configuration i; false when memory runs out
    // or the set grows too large.
    auto take = [&](size_t i, int32_t j) {
        const cm_edge& e = a->lab[j];
        if (!particle_matches(e.particle, local, ns)) return true;
        std::memcpy(c, cur.data + i * stride, stride * sizeof(uint32_t));
        if (!apply(a, e, c)) return true;
        c[0] = uint32_t(e.to);
        for (int32_t k = 0; k < a->counters; k++) c[1 + 2 * k + 1] = 1;
        // The particle reported as taking the child: an element particle
        // of its very name before one whose substitution group holds it,
        // and either before a wildcard.
        if (first_rank > 0) {
            int rank = e.particle->kind == XSD_CM_ANY                                   ? 2
                       : xsd_particle_name_matches(e.particle, local, ns, unit) ? 0
                                                                                  : 1;
            if (!first || rank < first_rank) {
                first = e.particle;
                first_rank = rank;
            }
        }
        return add(next, c);
    };
    for (size_t i = 0; i * stride < cur.count; i++) {
        int32_t s = int32_t(cur.data[i * stride]);
        if (!a->named_end || a->named_end[s] < 0) {
            for (int32_t j = a->lab_off[s]; j < a->lab_off[s + 1]; j++)
                if (!take(i, j)) return overflow ? -2 : -1;
            continue;
        }
        // The transitions of the child's name, merged in index order with
        // those any name may take: the same order as a scan of them all.
        const int32_t* named = a->by_name + a->lab_off[s];
        const int32_t* named_stop = a->by_name + a->named_end[s];
        const cm_edge* lab = a->lab;
        named = std::lower_bound(named, named_stop, local,
                                 [lab](int32_t j, const char* name) { return std::strcmp(lab[j].particle->name, name) < 0; });
        const int32_t* other = named_stop;
        const int32_t* other_stop = a->by_name + a->lab_off[s + 1];
        for (;;) {
            bool has_named = named < named_stop && std::strcmp(lab[*named].particle->name, local) == 0;
            bool has_other = other < other_stop;
            if (!has_named && !has_other) break;
            int32_t j = has_named && (!has_other || *named < *other) ? *named++ : *other++;
            if (!take(i, j)) return overflow ? -2 : -1;
        }
    }
    if (matched) *matched = first;
    if (!close(next)) return overflow ? -2 : -1;
    quorvel_grow_array<uint32_t> t = cur;
    cur = next;
    next = t;
    return cur.count ? 1 : 0;
}

bool xsd_cm_run::accepts() const {
    for (size_t i = 0; i * stride < cur.count; i++)
        if (cur.data[i * stride] == 1) return true;
    return false;
}

size_t xsd_cm_run::expected(const xsd_cm_node** out, size_t max, bool* more) const {
    size_t n = 0;
    *more = false;
    uint32_t* c = tmp;
    if (!c || tmp_cap < stride) return 0;
    for (size_t i = 0; i * stride < cur.count; i++) {
        int32_t s = int32_t(cur.data[i * stride]);
        for (int32_t j = a->lab_off[s]; j < a->lab_off[s + 1]; j++) {
            const cm_edge& e = a->lab[j];
            std::memcpy(c, cur.data + i * stride, stride * sizeof(uint32_t));
            if (!apply(a, e, c)) continue;
            const xsd_cm_node* p = e.particle;
            bool seen = false;
            for (size_t k = 0; k < n && !seen; k++)
                seen = out[k] == p || (p->kind == out[k]->kind && p->name && out[k]->name &&
                                       std::strcmp(p->name, out[k]->name) == 0);
            if (seen) continue;
            if (n == max) {
                *more = true;
                return n;
            }
            out[n++] = p;
        }
    }
    return n;
}

void xsd_cm_run::release() {
    cur.release();
    next.release();
    quorvel_work_free(marks);
    quorvel_work_free(hash);
    quorvel_work_free(tmp);
    marks = nullptr;
    hash = nullptr;
    tmp = nullptr;
    mark_cap = hash_cap = tmp_cap = 0;
}

int xsd_content_valid(quorvel_xsd* schema, const xsd_cm_node* root, const char* unit_namespace, const char** names,
                      const char** namespaces, size_t n) {
    if (!schema) return 0;
    const xsd_cm_automaton* a = xsd_cm_automaton_for(schema, root);
    xsd_cm_automaton* own = nullptr;
    if (!a) {
        own = xsd_cm_automaton_build(schema, root);
        a = own;
    }
    if (!a || a->failed) {
        xsd_cm_automaton_free(own);
        return 0;
    }
    xsd_cm_run run{};
    run.schema = schema;
    run.unit = unit_namespace;
    run.lazy = true;
    int result = 0;
    if (run.init(a)) {
        result = 1;
        for (size_t i = 0; i < n; i++) {
            int r = run.step(names ? names[i] : "", namespaces ? namespaces[i] : nullptr, nullptr);
            if (r <= 0) {
                result = 0;
                break;
            }
        }
        if (result) result = run.settle() && run.accepts() ? 1 : 0;
    }
    run.release();
    xsd_cm_automaton_free(own);
    return result;
}

extern "C" QUORVEL_API int quorvel_xsd_content_valid(quorvel_xsd* schema, const char* element_name,
                                                     const char** child_names, const char** child_namespaces,
                                                     size_t n) {
    if (!schema || !element_name) return -1;
    if (n && !child_names) return -1;
    const xsd_element_decl* d = nullptr;
    for (const xsd_element_decl* e = schema->elements; e; e = e->next)
        if (str_eq(e->name, element_name)) {
            d = e;
            break;
        }
    if (!d) return -1;
    if (!d->type) return 1;
    const char* type = d->type;
    if (std::strncmp(type, "xs:", 3) == 0) return n == 0 ? 1 : 0;
    for (const xsd_simple_type* s = schema->simple_types; s; s = s->next)
        if (str_eq(s->name, type)) return n == 0 ? 1 : 0;
    for (const xsd_cm_node* ct = schema->complex_types; ct; ct = ct->next)
        if (str_eq(ct->name, type) && ct->children)
            return xsd_content_valid(schema, ct->children, schema->target_namespace, child_names, child_namespaces, n);
    return n == 0 ? 1 : 0;
}

// ---- Restriction by the sequences a model admits ------------------------------------------------
//
// A complex-content restriction must admit no sequence of children its
// base refuses. Both automata are run side by side over every name that can
// tell them apart (each element particle's name, the members of their
// substitution groups, and one undeclared name in each namespace the
// models mention, in none and in a namespace neither names), each side as
// its set of configurations; a pair where the derived side accepts and the
// base side does not is a sequence the restriction admits and its base
// refuses. The exploration stops at a fixed number of pairs; a pair of
// models past it is left to the particle comparison.

namespace {

constexpr size_t kMaxSubsetPairs = 4096;
// Steps of either automaton over one comparison (each costs time in its
// configurations): a pair of large models stops here undecided.
constexpr size_t kMaxSubsetSteps = size_t(1) << 17;
constexpr size_t kMaxSubsetSymbols = 512;
constexpr size_t kMaxSubsetName = 256;

// A name to feed both automata; "" is no namespace.
struct subset_symbol {
    char local[kMaxSubsetName];
    char ns[kMaxSubsetName];
};

struct subset_alphabet {
    quorvel_grow_array<subset_symbol> names;
    quorvel_grow_array<subset_symbol> spaces;  // ns only
    bool failed = false;  // a name too long, too many names, or no memory

    void release() {
        names.release();
        spaces.release();
    }
    void add(quorvel_grow_array<subset_symbol>& list, const char* local, size_t local_len, const char* ns,
             size_t ns_len) {
        if (local_len >= kMaxSubsetName || ns_len >= kMaxSubsetName) {
            failed = true;
            return;
        }
        for (size_t i = 0; i < list.count; i++)
            if (std::strlen(list.data[i].local) == local_len && std::memcmp(list.data[i].local, local, local_len) == 0 &&
                std::strlen(list.data[i].ns) == ns_len && std::memcmp(list.data[i].ns, ns, ns_len) == 0)
                return;
        if (list.count >= kMaxSubsetSymbols) {
            failed = true;
            return;
        }
        subset_symbol sym;
        std::memcpy(sym.local, local, local_len);
        sym.local[local_len] = '\0';
        std::memcpy(sym.ns, ns, ns_len);
        sym.ns[ns_len] = '\0';
        if (!list.push(sym)) failed = true;
    }
    void name(const char* local, const char* ns) {
        if (!local) return;
        if (!ns) ns = "";
        add(names, local, std::strlen(local), ns, std::strlen(ns));
    }
    void space(const char* ns, size_t n) { add(spaces, "", 0, ns ? ns : "", ns ? n : 0); }
    void space(const char* ns) { space(ns, ns ? std::strlen(ns) : 0); }
};

void collect_symbols(const quorvel_xsd* schema, const xsd_cm_automaton* a, const char* unit, subset_alphabet& out) {
    size_t nl = size_t(a->lab_off[a->states]);
    for (size_t i = 0; i < nl && !out.failed; i++) {
        const xsd_cm_node* p = a->lab[i].particle;
        if (p->kind == XSD_CM_ANY) {
            out.space(p->unit_namespace ? p->unit_namespace : unit);
            const char* lists[2] = {p->namespace_, p->not_namespace};
            for (const char* list : lists)
                if (list)
                    any_token(list, [&](const char* t, size_t n) {
                        if (n < 2 || t[0] != '#' || t[1] != '#') out.space(t, n);
                        return false;
                    });
            if (p->not_qname)
                any_token(p->not_qname, [&](const char* t, size_t n) {
                    const char* close = static_cast<const char*>(std::memchr(t, '}', n));
                    if (n > 2 && t[0] == '{' && close) {
                        size_t nsl = size_t(close - t - 1);
                        out.add(out.names, close + 1, size_t(t + n - close - 1), t + 1, nsl);
                        out.space(t + 1, nsl);
                    }
                    return false;
                });
            continue;
        }
        const char* ns = p->form == 2 || p->ref_no_namespace ? nullptr : p->target_namespace ? p->target_namespace : unit;
        bool declared = false;
        if (p->form == 0 && !p->target_namespace && p->name)
            // A reference stands for a global declaration: the names it
            // can take are those of the declarations it matches.
            for (const xsd_element_decl* e = schema->elements; e; e = e->next)
                if (e->name && std::strcmp(e->name, p->name) == 0 &&
                    xsd_particle_name_matches(p, e->name, e->target_namespace, unit)) {
                    out.name(e->name, e->target_namespace);
                    out.space(e->target_namespace);
                    declared = true;
                }
        if (!declared) out.name(p->name, ns);
        out.space(ns);
        if (a->has_substitution && p->name && p->form == 0)
            for (const xsd_element_decl* e = schema->elements; e; e = e->next)
                if (e->substitution_group && e->name &&
                    xsd_substitutes_ns(schema, p->name, reference_ns(p, unit), e->name, e->target_namespace) == 1)
                    out.name(e->name, e->target_namespace);
    }
}

// Configuration sets in a canonical order (sorted by their bytes), so that
// equal sets give equal keys.
thread_local size_t t_sort_stride;
int compare_configs(const void* x, const void* y) {
    return std::memcmp(x, y, t_sort_stride * sizeof(uint32_t));
}

// Appends the run's configuration set, sorted, to pool; false without memory.
bool append_canonical(xsd_cm_run& run, quorvel_grow_array<uint32_t>& pool) {
    size_t n = run.stride ? run.cur.count / run.stride : 0;
    t_sort_stride = run.stride;
    if (n > 1) std::qsort(run.cur.data, n, run.stride * sizeof(uint32_t), compare_configs);
    for (size_t i = 0; i < run.cur.count; i++)
        if (!pool.push(run.cur.data[i])) return false;
    return true;
}

bool restore(xsd_cm_run& run, const uint32_t* words, size_t n) {
    run.cur.count = 0;
    for (size_t i = 0; i < n; i++)
        if (!run.cur.push(words[i])) return false;
    return true;
}

// One pair of configuration sets: offsets into the word pool.
struct subset_pair {
    size_t d_at, d_len, b_at, b_len;
    size_t parent;
    size_t symbol;
    uint64_t hash;
};

uint64_t pair_hash(const uint32_t* w, size_t dl, size_t bl) {
    return hash_words(w, dl) * 31 + hash_words(w + dl, bl) + bl;
}

}  // namespace

int xsd_cm_admits_more(quorvel_xsd* schema, const xsd_cm_node* derived, const xsd_cm_node* base, const char* unit,
                       char* witness, size_t witness_size, const xsd_cm_pair_visitor* visitor) {
    if (witness && witness_size) witness[0] = '\0';
    xsd_cm_automaton* da = xsd_cm_automaton_build(schema, derived);
    xsd_cm_automaton* ba = xsd_cm_automaton_build(schema, base);
    int result = -1;
    subset_alphabet alpha;
    if (da && ba && !da->failed && !ba->failed) {
        collect_symbols(schema, da, unit, alpha);
        collect_symbols(schema, ba, unit, alpha);
        alpha.space(nullptr);
        alpha.space(unit);
        alpha.space("urn:x-quorvel:another-namespace");
        // A name no declaration has ("#" is no name character): it stands
        // for every undeclared name of its namespace.
        for (size_t i = 0; i < alpha.spaces.count && !alpha.failed; i++) alpha.name("#undeclared", alpha.spaces.data[i].ns);
    }
    xsd_cm_run dr{}, br{};
    dr.schema = br.schema = schema;
    dr.unit = br.unit = unit;
    quorvel_grow_array<uint32_t> pool;
    quorvel_grow_array<subset_pair> pairs;
    uint64_t* slots = nullptr;  // open addressing: pair index + 1, 0 empty
    size_t slot_cap = 2 * kMaxSubsetPairs;
    if (da && ba && !da->failed && !ba->failed && !alpha.failed && dr.init(da) && br.init(ba)) {
        slots = static_cast<uint64_t*>(quorvel_work_calloc(sizeof(uint64_t) * slot_cap));
        // Finds the pair with these words or adds it; answers its index,
        // SIZE_MAX when it was there already, SIZE_MAX - 1 on failure.
        auto enter = [&](size_t d_at, size_t d_len, size_t b_len, size_t parent, size_t symbol) -> size_t {
            const uint32_t* w = pool.data + d_at;
            uint64_t h = pair_hash(w, d_len, b_len);
            size_t slot = size_t(h) & (slot_cap - 1);
            while (slots[slot]) {
                const subset_pair& q = pairs.data[slots[slot] - 1];
                if (q.hash == h && q.d_len == d_len && q.b_len == b_len &&
                    std::memcmp(pool.data + q.d_at, w, (d_len + b_len) * sizeof(uint32_t)) == 0)
                    return SIZE_MAX;
                slot = (slot + 1) & (slot_cap - 1);
            }
            if (pairs.count >= kMaxSubsetPairs) return SIZE_MAX - 1;
            subset_pair np{d_at, d_len, d_at + d_len, b_len, parent, symbol, h};
            if (!pairs.push(np)) return SIZE_MAX - 1;
            slots[slot] = pairs.count;
            return pairs.count - 1;
        };
        if (slots && append_canonical(dr, pool) && append_canonical(br, pool) &&
            enter(0, dr.cur.count, br.cur.count, SIZE_MAX, 0) == 0) {
            result = 0;
            size_t found = SIZE_MAX;
            size_t steps = 0;
            for (size_t i = 0; i < pairs.count && result == 0; i++) {
                subset_pair cur = pairs.data[i];
                if (!restore(dr, pool.data + cur.d_at, cur.d_len) || !restore(br, pool.data + cur.b_at, cur.b_len)) {
                    result = -1;
                    break;
                }
                if (dr.accepts() && !br.accepts()) {
                    found = i;
                    result = 1;
                    break;
                }
                for (size_t sy = 0; sy < alpha.names.count; sy++) {
                    if (++steps > kMaxSubsetSteps) {
                        result = -1;
                        break;
                    }
                    const subset_symbol& sym = alpha.names.data[sy];
                    const char* ns = sym.ns[0] ? sym.ns : nullptr;
                    if (!restore(dr, pool.data + cur.d_at, cur.d_len)) {
                        result = -1;
                        break;
                    }
                    const xsd_cm_node* taken = nullptr;
                    int r = dr.step(sym.local, ns, &taken);
                    if (r < 0) {
                        result = -1;
                        break;
                    }
                    if (r == 0) continue;
                    size_t mark = pool.count;
                    if (!append_canonical(dr, pool)) {
                        result = -1;
                        break;
                    }
                    size_t d_len = pool.count - mark;
                    if (cur.b_len) {
                        if (!restore(br, pool.data + cur.b_at, cur.b_len)) {
                            result = -1;
                            break;
                        }
                        const xsd_cm_node* base_taken = nullptr;
                        int rb = br.step(sym.local, ns, &base_taken);
                        if (rb < 0) {
                            result = -1;
                            break;
                        }
                        if (rb > 0 && visitor && taken && base_taken) {
                            if (int said = visitor->visit(visitor->context, taken, base_taken)) {
                                result = said;
                                break;
                            }
                        }
                        if (rb > 0 && !append_canonical(br, pool)) {
                            result = -1;
                            break;
                        }
                    }
                    size_t b_len = pool.count - mark - d_len;
                    size_t at = enter(mark, d_len, b_len, i, sy);
                    if (at == SIZE_MAX - 1) {
                        result = -1;
                        break;
                    }
                    if (at == SIZE_MAX) pool.count = mark;  // seen before: its words are not kept
                }
            }
            if (result == 1 && witness && witness_size) {
                // The names from the first pair to the one found, in order.
                size_t path[64];
                size_t n = 0;
                bool cut = false;
                for (size_t i = found; i != 0 && i != SIZE_MAX; i = pairs.data[i].parent) {
                    if (n == 64) {
                        cut = true;
                        break;
                    }
                    path[n++] = pairs.data[i].symbol;
                }
                size_t used = 0;
                for (size_t j = n; j-- > 0 && used + 1 < witness_size;) {
                    const subset_symbol& sym = alpha.names.data[path[j]];
                    const char* sep = used ? ", " : "";
                    int w;
                    if (std::strcmp(sym.local, "#undeclared") == 0)
                        w = sym.ns[0] ? std::snprintf(witness + used, witness_size - used,
                                                      "%san undeclared element of '%s'", sep, sym.ns)
                                      : std::snprintf(witness + used, witness_size - used,
                                                      "%san undeclared element in no namespace", sep);
                    else
                        w = sym.ns[0] ? std::snprintf(witness + used, witness_size - used, "%s{%s}%s", sep, sym.ns,
                                                      sym.local)
                                      : std::snprintf(witness + used, witness_size - used, "%s%s", sep, sym.local);
                    if (w < 0) break;
                    used += size_t(w);
                    if (used >= witness_size) used = witness_size - 1;
                }
                if (cut && used + 6 < witness_size) std::snprintf(witness + used, witness_size - used, ", ...");
                if (!n) std::snprintf(witness, witness_size, "no child elements");
            }
        }
    }
    quorvel_work_free(slots);
    pool.release();
    pairs.release();
    dr.release();
    br.release();
    alpha.release();
    xsd_cm_automaton_free(da);
    xsd_cm_automaton_free(ba);
    return result;
}

namespace {

bool same_text(const char* a, const char* b) { return a ? b && std::strcmp(a, b) == 0 : b == nullptr; }

// A local element declaration of a restriction blocks at least what the
// declaration of the base it stands for blocks, and is nillable only when
// that one is. The two are paired at their place, as the exploration of
// the two models steps through them together on the same child: the
// second of two declarations of one name is compared with the base's
// second, not with the first of that name. -2 (with the message stored)
// when one does not.
struct blocks_check {
    quorvel_xsd* schema;
    const xsd_cm_node* type;
};

int element_blocks_less(void* context, const xsd_cm_node* d, const xsd_cm_node* b) {
    auto* c = static_cast<blocks_check*>(context);
    if (d == b || d->kind != XSD_CM_ELEMENT || b->kind != XSD_CM_ELEMENT || !d->type || !b->type) return 0;
    const char* dns = d->form == 1 ? d->target_namespace : nullptr;
    if (!same_text(d->name, b->name) || d->form != b->form || !same_text(dns, b->form == 1 ? b->target_namespace : nullptr))
        return 0;
    const xsd_cm_node* t = c->type;
    if (b->block & ~d->block) {
        xsd_check_fail(c->schema,
                              "derivation-ok-restriction: element '%.60s' of complex type '%.60s' blocks "
                              "less than its declaration in the base '%.60s'",
                              d->name, t->name ? t->name : "(anonymous)", t->derived_from);
        return -2;
    }
    if (d->nillable && !b->nillable) {
        xsd_check_fail(c->schema,
                              "derivation-ok-restriction: element '%.60s' of complex type '%.60s' is "
                              "nillable but its declaration in the base '%.60s' is not",
                              d->name, t->name ? t->name : "(anonymous)", t->derived_from);
        return -2;
    }
    return 0;
}

}  // namespace

namespace {

// Whether a particle list refers to the group of that name (at any depth
// below it, group references not followed).
bool refers_to_group(const xsd_cm_node* list, const char* name, int depth) {
    if (depth > kMaxBuildDepth) return true;  // too deep to tell: taken as referring
    for (const xsd_cm_node* p = list; p; p = p->next) {
        if (p->kind == XSD_CM_GROUP_REF && p->name && std::strcmp(p->name, name) == 0) return true;
        if (p->children && refers_to_group(p->children, name, depth + 1)) return true;
    }
    return false;
}

// A model group a redefinition replaces without referring to it must be a
// restriction of it: it may admit no sequence the original refuses.
int check_group_redefinitions(quorvel_xsd* schema) {
    constexpr char kPrefix[] = "redefined:";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    for (const xsd_model_group* original = schema->groups; original; original = original->next) {
        if (!original->name || std::strncmp(original->name, kPrefix, kPrefixLength) != 0) continue;
        const char* name = original->name + kPrefixLength;
        const xsd_model_group* g = xsd_find_group(schema, name);
        if (!g || !g->particles || g->particles->next || !original->particles || original->particles->next) continue;
        if (refers_to_group(g->particles, original->name, 0)) continue;
        char witness[256];
        if (xsd_cm_admits_more(schema, g->particles, original->particles, schema->target_namespace, witness,
                               sizeof witness) == 1) {
            xsd_error_site_of(schema, XSD_DECL_GROUP, schema->target_namespace, name);
            return xsd_check_fail(schema,
                                  "src-redefine: the redefinition of group '%.60s' does not refer to it and is no "
                                  "restriction of it: it admits %s, which the original does not",
                                  name, witness);
        }
    }
    return 0;
}

}  // namespace

int xsd_check_restriction_languages(quorvel_xsd* schema) {
    if (!schema) return 0;
    if (check_group_redefinitions(schema)) return -1;
    for (const xsd_cm_node* t = schema->complex_types; t; t = t->next) {
        if (t->derivation != kXsdDerivRestriction || !t->derived_from || t->simple_content || t->base) continue;
        if (std::strncmp(t->derived_from, "xs:", 3) == 0) continue;  // xs:anyType admits every sequence
        const xsd_cm_node* base = xsd_find_complex_type(schema, t->derived_from, t->derived_from_ns);
        if (!base || base == t || base->simple_content || base->base) continue;
        if (t->derived_from_ns ? !base->target_namespace || std::strcmp(base->target_namespace, t->derived_from_ns)
                               : base->target_namespace != nullptr)
            continue;
        const char* unit = t->target_namespace ? t->target_namespace : schema->target_namespace;
        xsd_error_site(nullptr);
        xsd_error_site_of(schema, XSD_DECL_COMPLEX_TYPE, t->target_namespace, t->name);
        char witness[256];
        blocks_check blocks{schema, t};
        const xsd_cm_pair_visitor pairs{element_blocks_less, &blocks};
        int admits = xsd_cm_admits_more(schema, t->children, base->children, unit, witness, sizeof witness, &pairs);
        if (admits == -2) return -1;  // a declaration blocks less than the base's (message stored)
        if (admits == 1)
            return xsd_check_fail(schema,
                                  "derivation-ok-restriction: complex type '%.60s' admits %s, which its base '%.60s' does "
                                  "not",
                                  t->name ? t->name : "(anonymous)", witness, t->derived_from);
    }
    return 0;
}
