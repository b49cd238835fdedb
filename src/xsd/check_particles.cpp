// Particle checks of the derivation checks (see check_derive.cpp): the particle
// trees of content models, a complex-content restriction's model against its
// base's particle by particle, an extension's mixed content, a substitution
// group member's type, and deterministic content models (particle attribution).
#include "xsd/check_derive.h"

namespace xsd_derive {

// ---- Particle trees ---------------------------------------------------------------------------

enum pkind : int32_t { P_ELEMENT, P_ANY, P_SEQUENCE, P_CHOICE, P_ALL };

struct pnode {
    int32_t kind;
    int64_t min;
    int64_t max;  // -1 unbounded
    pnode* first;
    pnode* next;
    size_t count;  // children
    quorvel_element* decl;  // element: the declaration (local or global); wildcard: the xs:any
    const char* ns;         // element: namespace ("" none); wildcard: its document's namespace
    const char* local;
    bool plain;  // a member or head standing as one branch of a head's choice: not expanded again
};

struct arena {
    quorvel_grow_array<pnode*> all;
    pnode* make(ctx* c) {
        if (c->nodes++ >= kMaxNodes) {
            c->gave_up = true;
            return nullptr;
        }
        auto* n = static_cast<pnode*>(quorvel_work_calloc(sizeof(pnode)));
        if (!n) {
            c->gave_up = true;
            return nullptr;
        }
        if (!all.push(n)) {
            quorvel_work_free(n);
            c->gave_up = true;
            return nullptr;
        }
        return n;
    }
    void release() {
        for (size_t i = 0; i < all.count; i++) quorvel_work_free(all.data[i]);
        all.release();
    }
};

bool read_bound(const char* v, int64_t dflt, int64_t* out) {
    if (!v) {
        *out = dflt;
        return true;
    }
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    if (!std::strncmp(v, "unbounded", 9)) {
        *out = -1;
        return true;
    }
    int64_t n = 0;
    if (*v < '0' || *v > '9') return false;
    for (; *v >= '0' && *v <= '9'; v++) n = n < kXsdMaxOccurrence ? n * 10 + (*v - '0') : n;
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    if (*v) return false;
    *out = n > kXsdMaxOccurrence ? kXsdMaxOccurrence : n;
    return true;
}

bool is_particle_name(const char* l) {
    return !std::strcmp(l, "element") || !std::strcmp(l, "any") || !std::strcmp(l, "sequence") ||
           !std::strcmp(l, "choice") || !std::strcmp(l, "all") || !std::strcmp(l, "group");
}

// The namespace of a declaration: its document's target namespace for a
// global one; for a local one its own targetNamespace, else by its form or
// the document's default of that kind ("" for none).
const char* declaration_ns(const ctx* c, quorvel_element* e, bool global, const char* form_default) {
    int d = doc_of(c, e);
    const char* t = doc_tns(c, d);
    if (!t) t = "";
    if (global) return t;
    const char* tns_attr = attr(e, "targetNamespace");
    if (tns_attr) return tns_attr;
    const char* form = attr(e, "form");
    if (!form) form = attr(c->x->docs[d].root, form_default);
    return form && !std::strcmp(form, "qualified") ? t : "";
}

const char* element_ns(const ctx* c, quorvel_element* e, bool global) {
    return declaration_ns(c, e, global, "elementFormDefault");
}

pnode* build(ctx* c, arena* a, quorvel_element* e, int depth);

// The children of a compositor into n, pointless groups spliced in.
void build_children(ctx* c, arena* a, quorvel_element* e, pnode* n, int depth) {
    pnode* last = nullptr;
    auto append = [&](pnode* k) {
        k->next = nullptr;
        if (last) last->next = k;
        else n->first = k;
        last = k;
        n->count++;
    };
    for (quorvel_element* k = xsd_first_child_element(e); k && !c->gave_up; k = xsd_next_element(k)) {
        const char* l = schema_local(k);
        if (!l || !is_particle_name(l)) continue;
        if (conditional(k)) {
            c->gave_up = true;  // alternatives of which one is kept: not compared
            return;
        }
        pnode* p = build(c, a, k, depth + 1);
        if (!p) continue;
        // A sequence in a sequence, or a choice in a choice, occurring once
        // adds nothing: its particles stand in its place.
        if (p->kind == n->kind && (p->kind == P_SEQUENCE || p->kind == P_CHOICE) && p->min == 1 && p->max == 1) {
            for (pnode* q = p->first; q;) {
                pnode* after = q->next;
                append(q);
                q = after;
            }
            continue;
        }
        append(p);
    }
}

// The particle tree of a schema particle element; NULL for a particle
// that stands for nothing (maxOccurs 0, an empty group) or when a cap is
// passed (then c->gave_up).
pnode* build(ctx* c, arena* a, quorvel_element* e, int depth) {
    if (depth > kMaxDepth) {
        c->gave_up = true;
        return nullptr;
    }
    const char* l = schema_local(e);
    if (!l) return nullptr;
    int64_t mn = 1, mx = 1;
    if (!read_bound(attr(e, "minOccurs"), 1, &mn) || !read_bound(attr(e, "maxOccurs"), 1, &mx)) {
        c->gave_up = true;
        return nullptr;
    }
    if (mx == 0) return nullptr;
    if (!std::strcmp(l, "group")) {
        const char* r = attr(e, "ref");
        quorvel_element* g = r && *r ? lookup(c, e, r, XSD_DECL_GROUP, nullptr) : nullptr;
        if (!g) {
            c->gave_up = true;
            return nullptr;
        }
        quorvel_element* comp = nullptr;
        for (quorvel_element* k = xsd_first_child_element(g); k && !comp; k = xsd_next_element(k))
            if (is(k, "sequence") || is(k, "choice") || is(k, "all")) comp = k;
        if (!comp) return nullptr;
        pnode* n = build(c, a, comp, depth + 1);
        if (!n) return nullptr;
        if (n->min == 1 && n->max == 1) {
            n->min = mn;
            n->max = mx;
        } else if (!(mn == 1 && mx == 1)) {
            pnode* w = a->make(c);
            if (!w) return nullptr;
            w->kind = P_SEQUENCE;
            w->min = mn;
            w->max = mx;
            w->first = n;
            w->count = 1;
            n->next = nullptr;
            return w;
        }
        return n;
    }
    pnode* n = a->make(c);
    if (!n) return nullptr;
    n->min = mn;
    n->max = mx;
    if (!std::strcmp(l, "element")) {
        n->kind = P_ELEMENT;
        const char* r = attr(e, "ref");
        if (r && *r) {
            quorvel_element* g = lookup(c, e, r, XSD_DECL_ELEMENT, nullptr);
            if (!g) {
                c->gave_up = true;
                return nullptr;
            }
            n->decl = g;
            n->ns = element_ns(c, g, true);
            n->local = attr(g, "name");
        } else {
            n->decl = e;
            n->ns = element_ns(c, e, false);
            n->local = attr(e, "name");
        }
        if (!n->local) c->gave_up = true;
        return c->gave_up ? nullptr : n;
    }
    if (!std::strcmp(l, "any")) {
        n->kind = P_ANY;
        n->decl = e;
        const char* t = doc_tns(c, doc_of(c, e));
        n->ns = t ? t : "";
        return n;
    }
    n->kind = !std::strcmp(l, "sequence") ? P_SEQUENCE : !std::strcmp(l, "choice") ? P_CHOICE : P_ALL;
    build_children(c, a, e, n, depth);
    if (c->gave_up || !n->first) return nullptr;
    // A group of one particle occurring once is that particle.
    if (n->count == 1 && n->min == 1 && n->max == 1) return n->first;
    return n;
}

bool emptiable(const pnode* p) {
    if (!p || p->min == 0) return true;
    if (p->kind == P_ELEMENT || p->kind == P_ANY) return false;
    bool choice = p->kind == P_CHOICE;
    for (const pnode* k = p->first; k; k = k->next) {
        bool e = emptiable(k);
        if (choice && e) return true;
        if (!choice && !e) return false;
    }
    return !choice;
}

bool particle_emptiable(ctx* c, quorvel_element* p) {
    arena a;
    size_t nodes = c->nodes;
    bool gave_up = c->gave_up;
    pnode* n = build(c, &a, p, 0);
    bool r = c->gave_up || emptiable(n);
    a.release();
    c->nodes = nodes;
    c->gave_up = gave_up;
    return r;
}

// ---- Particle restriction ---------------------------------------------------------------------

bool range_within(int64_t rmin, int64_t rmax, int64_t bmin, int64_t bmax) {
    if (rmin < bmin) return false;
    if (bmax == -1) return true;
    return rmax != -1 && rmax <= bmax;
}

int64_t mul(int64_t a, int64_t b) {
    if (a == -1 || b == -1) return (a == 0 || b == 0) ? 0 : -1;
    if (a && b > kXsdMaxOccurrence / a) return kXsdMaxOccurrence;
    return a * b;
}
int64_t add(int64_t a, int64_t b) {
    if (a == -1 || b == -1) return -1;
    return a + b > kXsdMaxOccurrence ? kXsdMaxOccurrence : a + b;
}

// The least and most elements and wildcard matches a particle stands for.
void total_range(const pnode* p, int64_t* mn, int64_t* mx) {
    if (p->kind == P_ELEMENT || p->kind == P_ANY) {
        *mn = p->min;
        *mx = p->max;
        return;
    }
    bool choice = p->kind == P_CHOICE;
    int64_t smin = choice ? -2 : 0, smax = 0;
    for (const pnode* k = p->first; k; k = k->next) {
        int64_t a, b;
        total_range(k, &a, &b);
        if (choice) {
            smin = smin == -2 || a < smin ? a : smin;
            smax = (smax == -1 || b == -1) ? -1 : (b > smax ? b : smax);
        } else {
            smin = add(smin, a);
            smax = add(smax, b);
        }
    }
    if (smin == -2) smin = 0;
    *mn = mul(p->min, smin);
    *mx = mul(p->max, smax);
}

// A namespace constraint: any namespace, all but some, or a set ("" for
// no namespace). Lists it cannot read (version 1.1 notNamespace) are
// NOT_KNOWN.
struct ns_constraint {
    enum { ANY, NOT, SET, NOT_KNOWN } kind;
    const char* list;  // SET: the list as written
    const char* tns;   // the wildcard's document namespace ("" none)
};

ns_constraint wildcard_ns(quorvel_element* w, const char* tns) {
    ns_constraint n{};
    n.tns = tns ? tns : "";
    if (attr(w, "notNamespace")) {
        n.kind = ns_constraint::NOT_KNOWN;
        return n;
    }
    const char* v = attr(w, "namespace");
    while (v && (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r')) v++;
    if (!v || !std::strncmp(v, "##any", 5)) {
        n.kind = ns_constraint::ANY;
        return n;
    }
    if (!std::strncmp(v, "##other", 7)) {
        n.kind = ns_constraint::NOT;
        return n;
    }
    n.kind = ns_constraint::SET;
    n.list = v;
    return n;
}

// Whether namespace ns ("" none) is admitted.
bool ns_admits(const ns_constraint& n, const char* ns) {
    switch (n.kind) {
        case ns_constraint::ANY:
        case ns_constraint::NOT_KNOWN:
            return true;
        case ns_constraint::NOT:
            return *ns && std::strcmp(ns, n.tns) != 0;
        case ns_constraint::SET:
            return xsd_upa_ns_covers(n.list, ns, n.tns) != 0;
    }
    return true;
}

// Calls visit(ns) for each namespace a set constraint lists, its keywords
// read as the namespaces they name; a member it cannot read (a keyword of
// a later version, a name too long) is visited as NULL. Stops as soon as
// visit returns true, and returns whether it did.
template <typename F>
bool find_in_listed_namespaces(const ns_constraint& n, F visit) {
    return find_in_list<1024>(n.list, [&](const char* item) {
        if (!item) return visit(static_cast<const char*>(nullptr));
        if (!std::strcmp(item, "##local")) return visit("");
        if (!std::strcmp(item, "##targetNamespace")) return visit(n.tns);
        if (item[0] == '#' && item[1] == '#') return visit(static_cast<const char*>(nullptr));
        return visit(static_cast<const char*>(item));
    });
}

// Whether every namespace r admits, b admits.
bool ns_subset(const ns_constraint& r, const ns_constraint& b) {
    if (b.kind == ns_constraint::ANY || b.kind == ns_constraint::NOT_KNOWN || r.kind == ns_constraint::NOT_KNOWN)
        return true;
    if (r.kind == ns_constraint::ANY) return false;
    if (r.kind == ns_constraint::NOT) return b.kind == ns_constraint::NOT && !std::strcmp(r.tns, b.tns);
    // Each member of r's set, as the namespace it names; one that is not
    // read (a keyword of a later version) is not judged.
    bool subset = true;
    find_in_listed_namespaces(r, [&](const char* ns) {
        subset = !ns || ns_admits(b, ns);
        return !ns || !subset;
    });
    return subset;
}

int process_strength(quorvel_element* w) {
    const char* v = attr(w, "processContents");
    if (!v || !std::strcmp(v, "strict")) return 2;
    if (!std::strcmp(v, "lax")) return 1;
    return 0;
}

void describe(const pnode* p, char* out, size_t size) {
    switch (p->kind) {
        case P_ELEMENT:
            snprintf(out, size, "element '%s'", p->local);
            break;
        case P_ANY:
            snprintf(out, size, "a wildcard");
            break;
        case P_SEQUENCE:
            snprintf(out, size, "a sequence");
            break;
        case P_CHOICE:
            snprintf(out, size, "a choice");
            break;
        default:
            snprintf(out, size, "an all group");
            break;
    }
}

void note(ctx* c, const char* format, ...) __attribute__((format(printf, 2, 3)));
void note(ctx* c, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    vsnprintf(c->detail, sizeof c->detail, format, ap);
    va_end(ap);
}

bool has_token(const char* list, const char* word) {
    if (!list) return false;
    size_t n = std::strlen(word);
    const char* p = list;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        size_t len = static_cast<size_t>(p - s);
        if ((len == n && !std::strncmp(s, word, n)) || (len == 4 && !std::strncmp(s, "#all", 4))) return true;
    }
    return false;
}

const char* block_of(const ctx* c, quorvel_element* decl) {
    const char* b = attr(decl, "block");
    if (b) return b;
    return attr(c->x->docs[doc_of(c, decl)].root, "blockDefault");
}

// An element particle restricting an element particle.
bool element_restricts(ctx* c, const pnode* r, const pnode* b) {
    if (std::strcmp(r->local, b->local) != 0 || std::strcmp(r->ns, b->ns) != 0) {
        note(c, "element '%.60s' does not match the base's element '%.60s'", r->local, b->local);
        return false;
    }
    if (!range_within(r->min, r->max, b->min, b->max)) {
        note(c, "element '%.60s' occurs outside the base's range for it", r->local);
        return false;
    }
    if (r->decl == b->decl) return true;
    if (means_true(attr(r->decl, "nillable")) && !means_true(attr(b->decl, "nillable"))) {
        note(c, "element '%.60s' is nillable but the base's is not", r->local);
        return false;
    }
    const char* bf = attr(b->decl, "fixed");
    if (bf) {
        const char* rf = attr(r->decl, "fixed");
        bool same = rf && same_fixed(c, b->decl, element_type(c, b->decl, 0), rf, bf);
        if (!same) {
            note(c, "element '%.60s' does not keep the fixed value '%.40s' of the base's", r->local, bf);
            return false;
        }
    }
    static const char* const kBlocks[] = {"extension", "restriction", "substitution"};
    const char* bb = block_of(c, b->decl);
    const char* rb = block_of(c, r->decl);
    for (const char* w : kBlocks)
        if (has_token(bb, w) && !has_token(rb, w)) {
            note(c, "element '%.60s' does not block the %s its base's declaration blocks", r->local, w);
            return false;
        }
    tref rt = element_type(c, r->decl, 0);
    tref bt = element_type(c, b->decl, 0);
    if (derives_from(c, rt, bt, false) == 0) {
        note(c, "the type of element '%.60s' is not derived by restriction from the base's", r->local);
        return false;
    }
    return true;
}

bool restricts(ctx* c, const pnode* r, const pnode* b, int depth);

// Sequences (or all groups) in order: each derived particle restricts the
// next base particle it can; base particles passed over must be emptiable.
bool is_group(const pnode* p) { return p->kind != P_ELEMENT && p->kind != P_ANY; }

bool has_wildcard(const pnode* p) {
    if (p->kind == P_ANY) return true;
    for (const pnode* k = p->first; k; k = k->next)
        if (has_wildcard(k)) return true;
    return false;
}

bool recurse_ordered(ctx* c, const pnode* r, const pnode* b, bool lax, int depth) {
    bool flat = true;
    for (const pnode* k = r->first; k && flat; k = k->next) flat = !is_group(k);
    for (const pnode* k = b->first; k && flat; k = k->next) flat = !is_group(k);
    const pnode* bk = b->first;
    char kept[sizeof c->detail];
    for (const pnode* rk = r->first; rk; rk = rk->next) {
        bool matched = false;
        bool met_group = !flat;
        kept[0] = '\0';
        while (bk && !matched) {
            c->detail[0] = '\0';
            matched = restricts(c, rk, bk, depth + 1);
            if (c->gave_up) return true;
            // Why the element of the same name did not fit says most.
            if (!matched && !kept[0] && rk->kind == P_ELEMENT && bk->kind == P_ELEMENT &&
                !std::strcmp(rk->local, bk->local))
                std::memcpy(kept, c->detail, sizeof kept);
            if (!matched && !lax && !emptiable(bk)) {
                // A group on either side may spread its particles over
                // several of the other's: not judged.
                if (met_group) {
                    c->gave_up = true;
                    return true;
                }
                char d[80];
                describe(bk, d, sizeof d);
                if (!c->detail[0]) note(c, "%s of the base, which must occur, has no counterpart in the restriction", d);
                return false;
            }
            bk = bk->next;
        }
        if (!matched) {
            if (met_group) {
                c->gave_up = true;
                return true;
            }
            char d[80];
            describe(rk, d, sizeof d);
            if (kept[0]) std::memcpy(c->detail, kept, sizeof kept);
            else note(c, "%s of the restriction has no counterpart in the base", d);
            return false;
        }
    }
    for (; bk; bk = bk->next)
        if (!lax && !emptiable(bk)) {
            char d[80];
            describe(bk, d, sizeof d);
            note(c, "%s of the base, which must occur, has no counterpart in the restriction", d);
            return false;
        }
    return true;
}

// A sequence restricting an all group: each derived particle restricts a
// base particle of its own, in any order; the rest must be emptiable.
bool recurse_unordered(ctx* c, const pnode* r, const pnode* b, int depth) {
    size_t n = b->count;
    if (n > 4096) {
        c->gave_up = true;
        return true;
    }
    bool* taken = static_cast<bool*>(quorvel_work_calloc((n ? n : 1) * sizeof(bool)));
    if (!taken) {
        c->gave_up = true;
        return true;
    }
    bool ok = true;
    for (const pnode* rk = r->first; rk && ok; rk = rk->next) {
        size_t i = 0;
        bool matched = false;
        for (const pnode* bk = b->first; bk && !matched; bk = bk->next, i++)
            if (!taken[i] && restricts(c, rk, bk, depth + 1)) {
                taken[i] = true;
                matched = true;
            }
        if (!matched && rk->kind != P_ELEMENT) {
            c->gave_up = true;  // a wildcard or group may be covered by several of the base's
            break;
        }
        if (!matched) {
            char d[80];
            describe(rk, d, sizeof d);
            note(c, "%s of the restriction has no counterpart in the base's all group", d);
            ok = false;
        }
    }
    size_t i = 0;
    for (const pnode* bk = b->first; bk && ok; bk = bk->next, i++)
        if (!taken[i] && !emptiable(bk)) {
            char d[80];
            describe(bk, d, sizeof d);
            note(c, "%s of the base, which must occur, has no counterpart in the restriction", d);
            ok = false;
        }
    quorvel_work_free(taken);
    return ok;
}

bool group_range_ok(ctx* c, int64_t rmin, int64_t rmax, const pnode* b) {
    if (range_within(rmin, rmax, b->min, b->max)) return true;
    note(c, "a group of the restriction occurs outside the range of the base's");
    return false;
}

bool restricts_here(ctx* c, const pnode* r, const pnode* b, int depth);

// The choice a head with members stands for: one block holding the
// choice, then the head and each member once (free with
// quorvel_work_free). NULL when the head has no member, or memory runs
// out (then c->gave_up).
pnode* head_choice(ctx* c, const pnode* head) {
    size_t n = 0;
    const sg_member* lo = members_of(c, head->decl, &n);
    if (!n) return nullptr;
    auto* x = static_cast<pnode*>(quorvel_work_calloc((n + 2) * sizeof(pnode)));
    if (!x) {
        c->gave_up = true;
        return nullptr;
    }
    x[0].kind = P_CHOICE;
    x[0].min = head->min;
    x[0].max = head->max;
    x[0].first = &x[1];
    x[0].count = n + 1;
    x[1] = *head;
    for (size_t i = 0; i < n; i++) {
        pnode& m = x[i + 2];
        m.kind = P_ELEMENT;
        m.decl = lo[i].member;
        m.ns = element_ns(c, m.decl, true);
        m.local = attr(m.decl, "name");
        if (!m.local) m.local = "";
    }
    for (size_t i = 1; i <= n + 1; i++) {
        x[i].min = x[i].max = 1;
        x[i].plain = true;
        x[i].next = i <= n ? &x[i + 1] : nullptr;
    }
    return x;
}

bool is_head(const ctx* c, quorvel_element* decl) { return c->heads && c->heads->get(decl) != 0; }

// Whether r is a valid restriction of b. Particle by particle the
// comparison is exact for groups that occur at most once; under a
// repeated group of the base, a derived model may spread its particles
// over several repetitions, which a particle map cannot follow, so a
// mismatch there is not judged. A substitution group head in either model
// stands for its members, which are not compared here either.
bool restricts(ctx* c, const pnode* r, const pnode* b, int depth) {
    if (restricts_here(c, r, b, depth)) return true;
    if (b->kind != P_ELEMENT && b->kind != P_ANY && b->max != 1) c->gave_up = true;
    return c->gave_up;
}

bool restricts_here(ctx* c, const pnode* r, const pnode* b, int depth) {
    if (depth > kMaxDepth * 2 || ++c->steps > kMaxSteps) {
        c->gave_up = true;
        return true;
    }
    if (r->kind == P_ELEMENT && b->kind == P_ELEMENT && r->decl == b->decl) return element_restricts(c, r, b);
    bool b_head = b->kind == P_ELEMENT && !b->plain && is_head(c, b->decl);
    bool r_head = r->kind == P_ELEMENT && !r->plain && is_head(c, r->decl);
    if (b_head || r_head) {
        // An all group may spread a head's occurrences over its members,
        // which a particle map cannot follow.
        if (!c->members || c->in_all) {
            c->gave_up = true;
            return true;
        }
        // A head with members stands for the choice of itself and each of
        // them, with the head particle's range.
        pnode* x = head_choice(c, b_head ? b : r);
        if (!x) {
            if (c->gave_up) return true;
        } else {
            bool ok;
            if (b_head && r->kind == P_ELEMENT) {
                // An element restricting that choice stands as a choice
                // holding just it, once: one branch must take it whole.
                ok = range_within(1, 1, x->min, x->max);
                if (!ok) note(c, "element '%.60s' stands for a choice outside the range of the base's", r->local);
                for (const pnode* k = x->first; k && ok; k = k->next) {
                    if (element_restricts(c, r, k)) break;
                    if (!k->next) ok = false;
                }
                if (!ok && !c->detail[0])
                    note(c, "element '%.60s' matches no element of the base's substitution group", r->local);
            } else {
                ok = b_head ? restricts_here(c, r, x, depth + 1) : restricts_here(c, x, b, depth + 1);
            }
            quorvel_work_free(x);
            return ok;
        }
    }
    if (b->kind == P_ELEMENT) {
        if (r->kind == P_ELEMENT) return element_restricts(c, r, b);
        char d[80];
        describe(r, d, sizeof d);
        note(c, "%s of the restriction stands where the base has element '%.60s'", d, b->local);
        return false;
    }
    if (b->kind == P_ANY) {
        ns_constraint bn = wildcard_ns(b->decl, b->ns);
        if (r->kind == P_ELEMENT) {
            if (!ns_admits(bn, r->ns)) {
                note(c, "element '%.60s' is not in a namespace the base's wildcard admits", r->local);
                return false;
            }
            if (!range_within(r->min, r->max, b->min, b->max)) {
                note(c, "element '%.60s' occurs outside the range of the base's wildcard", r->local);
                return false;
            }
            return true;
        }
        if (r->kind == P_ANY) {
            if (!range_within(r->min, r->max, b->min, b->max)) {
                note(c, "a wildcard of the restriction occurs outside the range of the base's");
                return false;
            }
            if (!ns_subset(wildcard_ns(r->decl, r->ns), bn)) {
                note(c, "a wildcard of the restriction admits namespaces the base's wildcard does not");
                return false;
            }
            if (process_strength(r->decl) < process_strength(b->decl)) {
                note(c, "a wildcard of the restriction has a weaker processContents than the base's");
                return false;
            }
            return true;
        }
        // A group under a wildcard: each of its particles fits the
        // wildcard, and the group as a whole stays within its range.
        int64_t mn, mx;
        total_range(r, &mn, &mx);
        if (!range_within(mn, mx, b->min, b->max)) {
            note(c, "a group of the restriction occurs outside the range of the base's wildcard");
            return false;
        }
        pnode open = *b;
        open.min = 0;
        open.max = -1;
        for (const pnode* k = r->first; k; k = k->next)
            if (!restricts(c, k, &open, depth + 1)) return false;
        return true;
    }
    if (r->kind == P_ANY) {
        // A wildcard admits names without end; only wildcards of the base
        // can cover it, maybe several together: not judged then.
        if (has_wildcard(b)) {
            c->gave_up = true;
            return true;
        }
        note(c, "a wildcard of the restriction stands where the base has only elements");
        return false;
    }
    if (r->kind == P_ELEMENT) {
        // An element restricting a group stands as a group of the same
        // kind holding just that element.
        pnode wrap{};
        wrap.kind = b->kind;
        wrap.min = 1;
        wrap.max = 1;
        wrap.first = const_cast<pnode*>(r);
        wrap.count = 1;
        pnode only = *r;
        only.next = nullptr;
        wrap.first = &only;
        return restricts(c, &wrap, b, depth + 1);
    }
    if (b->kind == P_ALL) {
        if (r->kind == P_ALL) {
            c->in_all++;
            bool ok = group_range_ok(c, r->min, r->max, b) && recurse_unordered(c, r, b, depth);
            c->in_all--;
            return ok;
        }
        // A sequence or choice under an all group may take the all group's
        // particles in any order and split their occurrences: not compared
        // here.
        c->gave_up = true;
        return true;
    }
    if (b->kind == P_CHOICE) {
        // The restriction as a whole may restrict one branch.
        for (const pnode* bk = b->first; bk; bk = bk->next) {
            if (b->min == 1 && b->max == 1 && restricts_here(c, r, bk, depth + 1)) return true;
            if (c->gave_up) return true;
        }
        if (r->kind == P_CHOICE || r->kind == P_SEQUENCE) {
            // Each particle of the sequence restricts some branch.
            // The branches of a choice may come in any order.
            int64_t n = r->kind == P_CHOICE ? 1 : static_cast<int64_t>(r->count);
            if (!group_range_ok(c, mul(r->min, n), r->max == -1 ? -1 : mul(r->max, n), b)) return false;
            for (const pnode* rk = r->first; rk; rk = rk->next) {
                bool matched = false;
                for (const pnode* bk = b->first; bk && !matched; bk = bk->next) matched = restricts(c, rk, bk, depth + 1);
                if (!matched) {
                    char d[80];
                    describe(rk, d, sizeof d);
                    note(c, "%s of the restriction matches no branch of the base's choice", d);
                    return false;
                }
            }
            return true;
        }
        c->gave_up = true;  // an all group under a choice: not compared here
        return true;
    }
    // The base is a sequence.
    if (r->kind == P_SEQUENCE) return group_range_ok(c, r->min, r->max, b) && recurse_ordered(c, r, b, false, depth);
    char d[80];
    describe(r, d, sizeof d);
    note(c, "%s of the restriction stands where the base has a sequence", d);
    return false;
}

// The base whose content model t has unchanged: that of a complex-content
// extension with no particle of its own (NULL for any other type).
quorvel_element* same_content_base(ctx* c, quorvel_element* t) {
    if (!xsd_find_child(t, "complexContent")) return nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(t, &ext, nullptr);
    if (!d || !ext) return nullptr;
    for (quorvel_element* k = xsd_first_child_element(d); k; k = xsd_next_element(k))
        if (is_model_holder(k)) return nullptr;
    const char* q = attr(d, "base");
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return nullptr;
    int at = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &at);
    return base && c->x->docs[at].how != 3 ? base : nullptr;
}

// The first type down from type's chain of such extensions that has a
// content model of its own, each chain walked once for all its types (a
// circle, refused elsewhere, ends where it meets its own walk).
quorvel_element* content_root(ctx* c, quorvel_element* type) {
    element_map<quorvel_element*>* memo = c->content_roots;
    if (!memo) return type;
    quorvel_element* root = type;
    quorvel_element* stop = nullptr;  // the first type already known
    bool ok = true;
    for (quorvel_element* t = type; t && ok; t = same_content_base(c, t)) {
        if (quorvel_element* known = memo->get(t)) {
            root = known;
            stop = t;
            break;
        }
        root = t;
        ok = memo->set(t, t);
    }
    for (quorvel_element* t = type; ok && t && t != stop && t != root; t = same_content_base(c, t))
        ok = memo->set(t, root);
    if (!ok) {
        memo->release();
        return type;
    }
    return root;
}

// The content model of a complex type as its instances see it: its own
// particle, after its base's for an extension. *simple is set for simple
// content; c->gave_up when the model cannot be followed here.
pnode* effective_content(ctx* c, arena* a, quorvel_element* type, bool* simple, int depth) {
    if (depth > kMaxDepth) {
        c->gave_up = true;
        return nullptr;
    }
    type = content_root(c, type);
    if (has_simple_content(c, type)) {
        *simple = true;
        return nullptr;
    }
    quorvel_element* holder = type;
    quorvel_element* base = nullptr;
    if (xsd_find_child(type, "complexContent")) {
        bool ext = false;
        holder = derivation_of(type, &ext, nullptr);
        if (!holder) return nullptr;
        const char* q = attr(holder, "base");
        if (ext && q && *q) {
            const char* local;
            if (!builtin_name(holder, q, &local)) {
                int d = 0;
                base = lookup(c, holder, q, XSD_DECL_COMPLEX_TYPE, &d);
                if (!base || c->x->docs[d].how == 3) {
                    c->gave_up = true;
                    return nullptr;
                }
            }
        }
    }
    pnode* own = nullptr;
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k))
        if (is_model_holder(k)) {
            own = build(c, a, k, 0);
            break;
        }
    if (!base || c->gave_up) return own;
    pnode* inherited = effective_content(c, a, base, simple, depth + 1);
    if (!inherited || c->gave_up) return own;
    if (!own) return inherited;
    pnode* s = a->make(c);
    if (!s) return nullptr;
    s->kind = P_SEQUENCE;
    s->min = s->max = 1;
    s->first = inherited;
    inherited->next = own;
    own->next = nullptr;
    s->count = 2;
    return s;
}

bool type_mixed(quorvel_element* type) {
    quorvel_element* cc = xsd_find_child(type, "complexContent");
    const char* m = cc ? attr(cc, "mixed") : nullptr;
    return means_true(m ? m : attr(type, "mixed"));
}

// The element particles of p named ns:local into out; *wild is set when a
// wildcard of p admits ns.
void same_named(ctx* c, const pnode* p, const char* ns, const char* local, quorvel_grow_array<const pnode*>* out,
                bool* wild) {
    if (++c->steps > kMaxSteps) return;
    if (p->kind == P_ANY) {
        if (ns_admits(wildcard_ns(p->decl, p->ns), ns)) *wild = true;
        return;
    }
    if (p->kind == P_ELEMENT) {
        if (!std::strcmp(p->local, local) && !std::strcmp(p->ns, ns) && !out->push(p)) c->steps = kMaxSteps + 1;
        return;
    }
    for (const pnode* k = p->first; k && c->steps <= kMaxSteps; k = k->next) same_named(c, k, ns, local, out, wild);
}

// Whatever particle of the base takes an element of the restriction, an
// element of the base of its name takes it where no wildcard could: the
// restriction's declaration must then have a type derived by restriction
// from that one's. This holds where the particle map gives up too (under a
// repeated or nested group, against an all group). Answers an element
// particle of r whose type derives from none of the base's declarations
// of its name, else NULL.
const pnode* retyped_element(ctx* c, const pnode* r, const pnode* b) {
    quorvel_grow_array<const pnode*> stack;
    quorvel_grow_array<const pnode*> named;
    const pnode* found = nullptr;
    c->steps = 0;
    if (!stack.push(r)) c->steps = kMaxSteps + 1;
    while (stack.count && !found && c->steps <= kMaxSteps) {
        const pnode* p = stack.data[--stack.count];
        if (p->kind != P_ELEMENT) {
            for (const pnode* k = p->first; k; k = k->next)
                if (!stack.push(k)) c->steps = kMaxSteps + 1;
            continue;
        }
        named.count = 0;
        bool wild = false;
        same_named(c, b, p->ns, p->local, &named, &wild);
        if (wild || !named.count || c->steps > kMaxSteps) continue;
        tref rt = element_type(c, p->decl, 0);
        bool derived = false;
        for (size_t i = 0; i < named.count && !derived; i++)
            derived = named.data[i]->decl == p->decl ||
                      derives_from(c, rt, element_type(c, named.data[i]->decl, 0), false) != 0;
        if (!derived) found = p;
    }
    stack.release();
    named.release();
    return c->steps > kMaxSteps ? nullptr : found;
}

// The content model derivation d writes (its first model group, NULL for
// none) and the content its base has (NULL for empty; simple set for
// simple content), built in a; the base's is not built once the first
// build gives up (c->gave_up).
void own_and_base_content(ctx* c, arena* a, quorvel_element* d, quorvel_element* base, pnode** own,
                          pnode** inherited, bool* simple) {
    for (quorvel_element* k = xsd_first_child_element(d); k; k = xsd_next_element(k))
        if (is_model_holder(k)) {
            *own = build(c, a, k, 0);
            break;
        }
    *inherited = c->gave_up ? nullptr : effective_content(c, a, base, simple, 0);
}

// A complex-content restriction against its base's content model.
// Whether a schema document gives a default open content, each document's
// children looked through once.
bool has_default_open_content(ctx* c, quorvel_element* root) {
    uint8_t known = c->default_open ? c->default_open->get(root) : 0;
    if (known) return known == 2;
    bool has = xsd_find_child(root, "defaultOpenContent") != nullptr;
    if (c->default_open && !c->default_open->set(root, has ? 2 : 1)) c->default_open->release();
    return has;
}

int check_content_restriction(ctx* c, quorvel_element* type) {
    quorvel_element* content = nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, &content);
    if (!d || ext || !is(content, "complexContent")) return 0;
    const char* q = attr(d, "base");
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return 0;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base || c->x->docs[bd].how == 3) return 0;
    // Open content widens what a model admits; not compared here.
    if (xsd_find_child(d, "openContent") || xsd_find_child(base, "openContent") ||
        has_default_open_content(c, c->x->docs[bd].root) ||
        has_default_open_content(c, c->x->docs[doc_of(c, type)].root))
        return 0;
    if (type_mixed(type) && !type_mixed(base) && !has_simple_content(c, base))
        return fail(c, "derivation-ok-restriction: complex type '%.200s' is mixed but its base '%.200s' is not",
                    type_label(type).text, q);
    arena a;
    c->nodes = 0;
    c->steps = 0;
    c->gave_up = false;
    c->detail[0] = '\0';
    pnode* r = nullptr;
    pnode* b = nullptr;
    bool simple = false;
    own_and_base_content(c, &a, d, base, &r, &b, &simple);
    int result = 0;
    if (!c->gave_up && !simple) {
        if (!r) {
            if (b && !emptiable(b))
                result = fail(c, "derivation-ok-restriction: complex type '%.200s' has empty content, but the content "
                                 "of its base '%.200s' cannot be empty", type_label(type).text, q);
        } else if (!b) {
            // Whatever particle is left admits some element.
            result = fail(c, "derivation-ok-restriction: complex type '%.200s' has element content, but its base "
                             "'%.200s' has empty content", type_label(type).text, q);
        } else if (!restricts(c, r, b, 0) && !c->gave_up) {
            result = fail(c, "derivation-ok-restriction: the content model of complex type '%.200s' is not a "
                             "restriction of its base '%.200s': %s", type_label(type).text, q, c->detail);
        } else if (const pnode* e = retyped_element(c, r, b)) {
            result = fail(c, "derivation-ok-restriction: the content model of complex type '%.200s' is not a "
                             "restriction of its base '%.200s': the type of element '%.60s' is not derived by "
                             "restriction from the type the base gives it", type_label(type).text, q, e->local);
        }
    }
    a.release();
    return result;
}

// An extension keeps its base's kind of content: mixed stays mixed and
// element-only stays element-only, unless the base has no content at all.
// An extension adding no particle takes its base's content, so it may
// only say mixed when the base is.
int check_extension_mixed(ctx* c, quorvel_element* type) {
    quorvel_element* content = nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, &content);
    if (!d || !ext || !is(content, "complexContent")) return 0;
    const char* q = attr(d, "base");
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return 0;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base || c->x->docs[bd].how == 3) return 0;
    // Simple content has no particle to add to nor text to mix with.
    if (has_simple_content(c, base)) {
        if (xsd_content_taking_extension(type)) return 0;
        return fail(c, "derivation-ok-extension: complex type '%.200s' extends '%.200s', which has simple content, "
                       "with %s content; an extension of simple content may add attributes only",
                    type_label(type).text, q, type_mixed(type) ? "mixed" : "element");
    }
    bool mixed = type_mixed(type);
    bool base_mixed = type_mixed(base);
    if (mixed == base_mixed) return 0;
    arena a;
    c->nodes = 0;
    c->gave_up = false;
    pnode* own = nullptr;
    pnode* inherited = nullptr;
    bool simple = false;
    own_and_base_content(c, &a, d, base, &own, &inherited, &simple);
    int result = 0;
    bool base_has_content = inherited || base_mixed;
    bool judged = !c->gave_up && !simple && base_has_content && (own || mixed);
    if (judged)
        result = fail(c, "derivation-ok-extension: complex type '%.200s' is %s but its base '%.200s' is %s; an "
                         "extension keeps the base's kind of content", type_label(type).text,
                      mixed ? "mixed" : "element-only", q, base_mixed ? "mixed" : "element-only");
    a.release();
    return result;
}

// A substitution group member's type is derived from its head's.
int check_substitution(ctx* c, quorvel_element* e) {
    const char* head = attr(e, "substitutionGroup");
    if (!head || !*head || std::strchr(head, ' ')) return 0;
    quorvel_element* h = lookup(c, e, head, XSD_DECL_ELEMENT, nullptr);
    if (!h) return 0;
    tref mt = element_type(c, e, 0);
    tref ht = element_type(c, h, 0);
    if (derives_from(c, mt, ht, true) == 0)
        return fail(c, "e-props-correct: the type of element '%.200s' is not derived from the type of its substitution "
                       "group head '%.200s'", attr(e, "name") ? attr(e, "name") : "", head);
    return 0;
}

// A redefined model group that does not refer to the group it redefines
// replaces it, and must then be a restriction of it: its particle is
// compared with the original's as a complex-content restriction's is.
int check_group_redefinition(ctx* c, quorvel_element* g) {
    const char* name = attr(g, "name");
    if (!name || !*name) return 0;
    const char* tns = doc_tns(c, doc_of(c, g));
    quorvel_element* original = xsd_decl_find_in(c->decls, XSD_DECL_GROUP, tns && *tns ? tns : nullptr, name, nullptr);
    if (!original || original == g) return 0;
    quorvel_grow_array<quorvel_element*> stack;
    bool self = false;
    bool ok = stack.push(g);
    while (ok && stack.count && !self) {
        quorvel_element* e = stack.data[--stack.count];
        const char* r = e != g && is(e, "group") ? attr(e, "ref") : nullptr;
        if (r && *r && lookup(c, e, r, XSD_DECL_GROUP, nullptr) == original) self = true;
        for (quorvel_element* k = xsd_first_child_element(e); k && ok; k = xsd_next_element(k)) ok = stack.push(k);
    }
    stack.release();
    if (!ok) return fail(c, "out of memory while checking the schema");
    if (self) return 0;
    auto compositor = [](quorvel_element* group) -> quorvel_element* {
        for (quorvel_element* k = xsd_first_child_element(group); k; k = xsd_next_element(k))
            if (is(k, "sequence") || is(k, "choice") || is(k, "all")) return k;
        return nullptr;
    };
    quorvel_element* rc = compositor(g);
    quorvel_element* bc = compositor(original);
    arena a;
    c->nodes = 0;
    c->steps = 0;
    c->gave_up = false;
    c->detail[0] = '\0';
    pnode* r = rc ? build(c, &a, rc, 0) : nullptr;
    pnode* b = bc && !c->gave_up ? build(c, &a, bc, 0) : nullptr;
    int result = 0;
    if (!c->gave_up) {
        if (!r) {
            if (b && !emptiable(b))
                result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and is empty, "
                                 "but the original's content cannot be empty", name);
        } else if (!b) {
            result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and admits "
                             "elements, but the original is empty", name);
        } else if (!restricts(c, r, b, 0) && !c->gave_up) {
            result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and is not a "
                             "restriction of the original: %s", name, c->detail);
        } else if (const pnode* e = retyped_element(c, r, b)) {
            result = fail(c, "src-redefine: the redefinition of group '%.150s' does not refer to it and is not a "
                             "restriction of the original: the type of element '%.60s' is not derived by "
                             "restriction from the type the original gives it", name, e->local);
        }
    }
    a.release();
    return result;
}

// ---- Deterministic content models ------------------------------------------------------------
//
// Each complex type's content model, as its instances see it (an
// extension's after its base's, group references expanded), must tell
// for every child which particle takes it from the children before it.
// The model is read into a position automaton: each element or wildcard
// particle is a position (repeated up to a few copies, which share their
// particle), and the automaton's start set and the positions that may
// follow each position are the places where the next child is decided.
// Two different particles in one such set that admit one name compete.
// An element that heads a substitution group admits its members too.
// Models past the size caps are passed.

constexpr size_t kMaxPositions = size_t(1) << 13;
constexpr size_t kMaxFollows = size_t(1) << 20;
constexpr int64_t kUnrolled = 3;  // copies kept of a counted repeat, above and below its minimum

// What may follow a position is kept as links to whole sets of positions
// (position << 32 | set), each set stored once in `members` from
// `set_start`: a repeated choice of n particles makes one set of n and n
// links, not n * n pairs. Positions whose links are the same have the same
// followers and are judged once.
struct positions {
    ctx* c;
    quorvel_grow_array<const pnode*> origin;  // the particle of each position
    quorvel_grow_array<uint64_t> follows;     // position << 32 | set of followers
    quorvel_grow_array<uint32_t> members;     // the positions of every set, set after set
    quorvel_grow_array<uint32_t> set_start;   // where each set begins in members (one more entry: the end)
    bool gave_up = false;
    void release() {
        origin.release();
        follows.release();
        members.release();
        set_start.release();
    }
};

struct frag {
    quorvel_grow_array<uint32_t> first;
    quorvel_grow_array<uint32_t> last;
    bool nullable = false;
    void release() {
        first.release();
        last.release();
    }
};

bool append_all(quorvel_grow_array<uint32_t>* to, const quorvel_grow_array<uint32_t>& from) {
    for (size_t i = 0; i < from.count; i++)
        if (!to->push(from.data[i])) return false;
    return true;
}

// Stores the positions of `to` as a set of followers; its number, or -1.
int64_t follower_set(positions* g, const quorvel_grow_array<uint32_t>& to) {
    if (g->set_start.count == 0 && !g->set_start.push(0)) {
        g->gave_up = true;
        return -1;
    }
    if (g->members.count + to.count > kMaxFollows || !append_all(&g->members, to) ||
        !g->set_start.push(static_cast<uint32_t>(g->members.count))) {
        g->gave_up = true;
        return -1;
    }
    return static_cast<int64_t>(g->set_start.count) - 2;
}

bool link_set(positions* g, const quorvel_grow_array<uint32_t>& from, int64_t set) {
    if (set < 0) return false;
    for (size_t i = 0; i < from.count; i++) {
        if (g->follows.count >= kMaxFollows || !g->follows.push(uint64_t(from.data[i]) << 32 | uint64_t(set))) {
            g->gave_up = true;
            return false;
        }
    }
    return true;
}

bool link(positions* g, const quorvel_grow_array<uint32_t>& from, const quorvel_grow_array<uint32_t>& to) {
    if (from.count == 0 || to.count == 0) return true;
    return link_set(g, from, follower_set(g, to));
}

// a then b, into a; b is released.
void then(positions* g, frag* a, frag* b) {
    if (!g->gave_up) link(g, a->last, b->first);
    if (!g->gave_up && a->nullable && !append_all(&a->first, b->first)) g->gave_up = true;
    if (!g->gave_up && !b->nullable) a->last.count = 0;
    if (!g->gave_up && !append_all(&a->last, b->last)) g->gave_up = true;
    a->nullable = a->nullable && b->nullable;
    b->release();
}

void positions_of(positions* g, const pnode* p, frag* out, int depth);

// One occurrence of p's term (its min and max read as 1).
void term_of(positions* g, const pnode* p, frag* out, int depth) {
    if (g->gave_up) return;
    if (depth > kMaxDepth * 2) {
        g->gave_up = true;
        return;
    }
    if (p->kind == P_ELEMENT || p->kind == P_ANY) {
        uint32_t at = static_cast<uint32_t>(g->origin.count);
        if (g->origin.count >= kMaxPositions || !g->origin.push(p) || !out->first.push(at) || !out->last.push(at))
            g->gave_up = true;
        return;
    }
    if (p->kind == P_SEQUENCE) {
        out->nullable = true;
        for (const pnode* k = p->first; k && !g->gave_up; k = k->next) {
            frag f;
            positions_of(g, k, &f, depth + 1);
            then(g, out, &f);
        }
        return;
    }
    // A choice, or an all group: its particles in any order, each once.
    bool all = p->kind == P_ALL;
    out->nullable = all;
    quorvel_grow_array<frag*> parts;
    for (const pnode* k = p->first; k && !g->gave_up; k = k->next) {
        auto* f = static_cast<frag*>(quorvel_work_calloc(sizeof(frag)));
        if (!f || !parts.push(f)) {
            quorvel_work_free(f);
            g->gave_up = true;
            break;
        }
        positions_of(g, k, f, depth + 1);
        if (!append_all(&out->first, f->first) || !append_all(&out->last, f->last)) g->gave_up = true;
        out->nullable = all ? out->nullable && f->nullable : out->nullable || f->nullable;
    }
    for (size_t j = 0; all && j < parts.count && !g->gave_up; j++) {
        if (parts.data[j]->first.count == 0) continue;
        int64_t set = follower_set(g, parts.data[j]->first);
        for (size_t i = 0; i < parts.count && !g->gave_up; i++)
            if (i != j) link_set(g, parts.data[i]->last, set);
    }
    for (size_t i = 0; i < parts.count; i++) {
        parts.data[i]->release();
        quorvel_work_free(parts.data[i]);
    }
    parts.release();
}

// p with its occurrence range: the required copies in a row, then the
// optional ones each inside the one before, or a last copy that repeats.
void positions_of(positions* g, const pnode* p, frag* out, int depth) {
    int64_t lo = p->min < kUnrolled ? p->min : kUnrolled;
    int64_t extra = p->max == -1 ? -1 : (p->max - p->min < kUnrolled ? p->max - p->min : kUnrolled);
    out->nullable = true;
    for (int64_t i = 0; i < lo && !g->gave_up; i++) {
        frag f;
        term_of(g, p, &f, depth);
        if (extra == -1 && i + 1 == lo && !g->gave_up) link(g, f.last, f.first);
        then(g, out, &f);
    }
    if (extra == -1 && lo == 0 && !g->gave_up) {
        frag f;
        term_of(g, p, &f, depth);
        if (!g->gave_up) link(g, f.last, f.first);
        f.nullable = true;
        then(g, out, &f);
    }
    // (x (x (x)?)?)? for three optional copies.
    quorvel_grow_array<frag*> nest;
    for (int64_t i = 0; i < extra && !g->gave_up; i++) {
        auto* f = static_cast<frag*>(quorvel_work_calloc(sizeof(frag)));
        if (!f || !nest.push(f)) {
            quorvel_work_free(f);
            g->gave_up = true;
            break;
        }
        term_of(g, p, f, depth);
    }
    for (size_t i = nest.count; i-- > 1 && !g->gave_up;) {
        nest.data[i]->nullable = true;
        then(g, nest.data[i - 1], nest.data[i]);
    }
    if (nest.count && !g->gave_up) {
        nest.data[0]->nullable = true;
        then(g, out, nest.data[0]);
    }
    for (size_t i = 0; i < nest.count; i++) {
        nest.data[i]->release();
        quorvel_work_free(nest.data[i]);
    }
    nest.release();
}

// One name a position admits, with the particle it belongs to.
struct taken_name {
    const char* ns;
    const char* local;
    const pnode* origin;
    quorvel_element* member;  // the member of the origin's head it stands for, NULL for the origin itself
    uint64_t key;             // a hash of the namespace and local name: equal names have equal keys
};

// The key of a name, read once: sorting then compares numbers, and the
// texts only where two keys are equal.
uint64_t name_key(const char* ns, const char* local) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char* p = ns; *p; p++) h = (h ^ uint8_t(*p)) * 0x100000001b3ull;
    h = (h ^ 0xff) * 0x100000001b3ull;
    for (const char* p = local; *p; p++) h = (h ^ uint8_t(*p)) * 0x100000001b3ull;
    return h;
}

bool same_name(const taken_name& a, const taken_name& b) {
    return a.key == b.key && (a.ns == b.ns || !std::strcmp(a.ns, b.ns)) &&
           (a.local == b.local || !std::strcmp(a.local, b.local));
}

bool name_before(const taken_name& a, const taken_name& b) {
    if (a.key != b.key) return a.key < b.key;
    int k = a.ns == b.ns ? 0 : std::strcmp(a.ns, b.ns);
    if (k) return k < 0;
    k = a.local == b.local ? 0 : std::strcmp(a.local, b.local);
    if (k) return k < 0;
    return a.origin < b.origin;
}

bool ns_overlap(const ns_constraint& a, const ns_constraint& b) {
    if (a.kind != ns_constraint::SET && b.kind != ns_constraint::SET) return true;
    const ns_constraint& s = a.kind == ns_constraint::SET ? a : b;
    const ns_constraint& o = a.kind == ns_constraint::SET ? b : a;
    // A member that is not read (a keyword of a later version) is not judged.
    return find_in_listed_namespaces(s, [&](const char* ns) { return ns && ns_admits(o, ns); });
}

// Whether the positions of one set compete; the names they admit go
// through names (scratch).
bool set_competes(ctx* c, positions* g, const uint32_t* set, size_t n, quorvel_grow_array<taken_name>* names) {
    names->count = 0;
    bool element_wins = c->x->is_1_1 != 0;
    for (size_t i = 0; i < n; i++) {
        const pnode* p = g->origin.data[set[i]];
        if (p->kind != P_ELEMENT) continue;
        if (!names->push({p->ns, p->local, p, nullptr, name_key(p->ns, p->local)})) return false;
        if (!is_head(c, p->decl)) continue;
        size_t member_count = 0;
        const sg_member* lo = members_of(c, p->decl, &member_count);
        for (const sg_member* end = lo + member_count; lo < end; lo++) {
            const char* l = attr(lo->member, "name");
            const char* mns = l ? element_ns(c, lo->member, true) : nullptr;
            if (l && !names->push({mns, l, p, lo->member, name_key(mns, l)})) return false;
        }
    }
    std::sort(names->data, names->data + names->count, name_before);
    for (size_t i = 1; i < names->count; i++) {
        const taken_name& a = names->data[i - 1];
        const taken_name& b = names->data[i];
        if (a.origin != b.origin && same_name(a, b)) {
            note(c, "two particles can take element '%.80s'", a.local);
            return true;
        }
    }
    for (size_t i = 0; i < n; i++) {
        const pnode* w = g->origin.data[set[i]];
        if (w->kind != P_ANY) continue;
        ns_constraint wn = wildcard_ns(w->decl, w->ns);
        if (!element_wins)
            for (size_t k = 0; k < names->count; k++) {
                if (++c->steps > kMaxSteps) return false;
                if (ns_admits(wn, names->data[k].ns)) {
                    note(c, "a wildcard and the particle of element '%.80s' can both take it", names->data[k].local);
                    return true;
                }
            }
        for (size_t j = i + 1; j < n; j++) {
            const pnode* v = g->origin.data[set[j]];
            if (v->kind != P_ANY || v == w) continue;
            if (++c->steps > kMaxSteps) return false;
            if (ns_overlap(wn, wildcard_ns(v->decl, v->ns))) {
                note(c, "two wildcards admit a namespace in common");
                return true;
            }
        }
    }
    return false;
}

int check_deterministic(ctx* c, quorvel_element* type) {
    arena a;
    c->nodes = 0;
    c->steps = 0;
    c->gave_up = false;
    c->detail[0] = '\0';
    bool simple = false;
    pnode* model = effective_content(c, &a, type, &simple, 0);
    int result = 0;
    if (model && !simple && !c->gave_up) {
        positions g;
        g.c = c;
        frag root;
        positions_of(&g, model, &root, 0);
        quorvel_grow_array<taken_name> names;
        quorvel_grow_array<uint32_t> set;
        bool competes = false;
        if (!g.gave_up) competes = set_competes(c, &g, root.first.data, root.first.count, &names);
        if (!competes && !g.gave_up) {
            std::sort(g.follows.data, g.follows.data + g.follows.count);
            // The positions of a repeated choice share their sets of
            // followers: sets met just before have been judged already.
            quorvel_grow_array<uint32_t> judged;  // the sets last judged
            quorvel_grow_array<uint32_t> sets;    // the sets of the position at hand
            bool have_judged = false;
            for (size_t i = 0; i < g.follows.count && !competes && c->steps <= kMaxSteps;) {
                size_t j = i;
                sets.count = 0;
                for (; j < g.follows.count && g.follows.data[j] >> 32 == g.follows.data[i] >> 32; j++) {
                    uint32_t s = static_cast<uint32_t>(g.follows.data[j]);
                    if ((sets.count == 0 || sets.data[sets.count - 1] != s) && !sets.push(s)) c->steps = kMaxSteps + 1;
                }
                bool again = have_judged && judged.count == sets.count &&
                             std::memcmp(judged.data, sets.data, sets.count * sizeof(uint32_t)) == 0;
                c->steps += j - i;
                if (c->steps <= kMaxSteps && !again) {
                    set.count = 0;
                    for (size_t k = 0; k < sets.count; k++) {
                        uint32_t s = sets.data[k];
                        for (uint32_t m = g.set_start.data[s]; m < g.set_start.data[s + 1]; m++)
                            if (!set.push(g.members.data[m])) c->steps = kMaxSteps + 1;
                        c->steps += g.set_start.data[s + 1] - g.set_start.data[s];
                    }
                    if (c->steps <= kMaxSteps) competes = set_competes(c, &g, set.data, set.count, &names);
                    std::swap(judged, sets);
                    have_judged = true;
                }
                i = j;
            }
            judged.release();
            sets.release();
        }
        if (competes && c->steps <= kMaxSteps)
            result = fail(c, "upa: the content model of complex type '%.200s' is not deterministic: %s",
                          type_label(type).text, c->detail);
        // Elements of one name in the model have one type, the members a
        // head brings in among them.
        if (!result && !g.gave_up && c->steps <= kMaxSteps) {
            set.count = 0;
            for (size_t i = 0; i < g.origin.count; i++)
                if (!set.push(static_cast<uint32_t>(i))) c->steps = kMaxSteps + 1;
            if (c->steps <= kMaxSteps) set_competes(c, &g, set.data, set.count, &names);
            for (size_t i = 1; i < names.count && !result; i++) {
                const taken_name& x = names.data[i - 1];
                const taken_name& y = names.data[i];
                if (!same_name(x, y)) continue;
                tref xt = element_type(c, x.member ? x.member : x.origin->decl, 0);
                tref yt = element_type(c, y.member ? y.member : y.origin->decl, 0);
                // Declarations of one name from an extension and its base's
                // content (or a head's members) meet only here.
                if (xt.known() && yt.known() && !xt.same(yt))
                    result = fail(c, "cos-element-consistent: two elements named '%.100s' in the content model of "
                                     "complex type '%.200s' have different types%s", x.local, type_label(type).text,
                                  x.member || y.member ? " (one as a member of a substitution group)" : "");
            }
        }
        names.release();
        set.release();
        root.release();
        g.release();
    }
    a.release();
    return result;
}

}  // namespace xsd_derive

using namespace xsd_derive;

int xsd_wildcard_ns_subset(quorvel_element* derived, const char* derived_tns, quorvel_element* base,
                           const char* base_tns) {
    return ns_subset(wildcard_ns(derived, derived_tns), wildcard_ns(base, base_tns)) ? 1 : 0;
}
