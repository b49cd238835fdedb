// The attribute wildcard of a complex type: the anyAttribute it writes and
// those of the attribute groups it uses, intersected (every one of them
// must admit a name), then for an extension united with the base type's
// (either admits). Each wildcard is read as a set of namespaces: all of
// them, all but some, or some, with "" standing for no namespace; version
// 1.1 adds excluded names (notQName).
//
// A version 1.0 schema can write only all namespaces, a set, all but
// none-namespace, or all but one namespace and none; a combination that
// yields another set (two different ##other lists intersected, say) cannot
// be written there and refuses the schema.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "xsd/xsd.h"

namespace {

struct tok {
    const char* p;
    size_t n;
};

bool tok_less(const tok& a, const tok& b) {
    size_t m = a.n < b.n ? a.n : b.n;
    int o = m ? std::memcmp(a.p, b.p, m) : 0;
    return o ? o < 0 : a.n < b.n;
}
bool tok_eq(const tok& a, const tok& b) { return a.n == b.n && (!a.n || std::memcmp(a.p, b.p, a.n) == 0); }
bool tok_is(const tok& t, const char* word) { return t.n == std::strlen(word) && std::memcmp(t.p, word, t.n) == 0; }

bool is_ws(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

template <typename F>
bool each_token(const char* list, F&& f) {
    const char* p = list;
    while (p && *p) {
        while (is_ws(*p)) p++;
        const char* s = p;
        while (*p && !is_ws(*p)) p++;
        if (p > s && !f(tok{s, size_t(p - s)})) return false;
    }
    return true;
}

// A namespace constraint and the names it excludes.
struct wset {
    enum kind_t { ANY, NOT, SET } kind = ANY;
    quorvel_grow_array<tok> ns;      // NOT: the excluded; SET: the admitted; sorted, once each
    quorvel_grow_array<tok> qnames;  // "{uri}local" and ##defined, sorted, once each
    void release() {
        ns.release();
        qnames.release();
    }
};

void settle(quorvel_grow_array<tok>* a) {
    std::sort(a->data, a->data + a->count, tok_less);
    a->count = size_t(std::unique(a->data, a->data + a->count, tok_eq) - a->data);
}

bool has(const quorvel_grow_array<tok>& a, const tok& t) {
    return std::binary_search(a.data, a.data + a.count, t, tok_less);
}

bool admits_ns(const wset& w, const tok& ns) {
    switch (w.kind) {
        case wset::ANY: return true;
        case wset::NOT: return !has(w.ns, ns);
        case wset::SET: return has(w.ns, ns);
    }
    return true;
}

// The namespace of a "{uri}local" entry; false for a keyword.
bool qname_ns(const tok& q, tok* ns) {
    if (q.n < 2 || q.p[0] != '{') return false;
    const char* close = static_cast<const char*>(std::memchr(q.p, '}', q.n));
    if (!close) return false;
    *ns = tok{q.p + 1, size_t(close - q.p - 1)};
    return true;
}

// Whether w admits a name listed as q (a "{uri}local" entry or ##defined).
bool admits_name(const wset& w, const tok& q) {
    if (has(w.qnames, q)) return false;
    tok ns{};
    return qname_ns(q, &ns) ? admits_ns(w, ns) : true;
}

// A namespace token as the namespace it names ("" none), or false for
// ##any and ##other, which the caller handles.
bool named_ns(const tok& t, const char* unit, tok* out) {
    if (tok_is(t, "##local")) {
        *out = tok{"", 0};
    } else if (tok_is(t, "##targetNamespace")) {
        *out = tok{unit ? unit : "", unit ? std::strlen(unit) : 0};
    } else if (t.n >= 2 && t.p[0] == '#' && t.p[1] == '#') {
        return false;
    } else {
        *out = t;
    }
    return true;
}

// Reads a wildcard: its namespace list (NULL: ##any), notNamespace and
// resolved notQName lists; unit is the namespace of its document. The set
// keeps views into the strings, which must outlive it.
bool read_set(const char* list, const char* not_ns, const char* not_qname, const char* unit, wset* w) {
    bool ok = true;
    w->kind = wset::ANY;
    bool any = !list;
    bool other = false;
    quorvel_grow_array<tok> named;
    each_token(list, [&](const tok& t) {
        tok n{};
        if (tok_is(t, "##any"))
            any = true;
        else if (tok_is(t, "##other"))
            other = true;
        else if (named_ns(t, unit, &n))
            ok = ok && named.push(n);
        return true;
    });
    if (any) {
        named.release();
    } else if (other) {
        // Every namespace but the document's and none.
        named.release();
        w->kind = wset::NOT;
        ok = ok && w->ns.push(tok{"", 0});
        if (unit && *unit) ok = ok && w->ns.push(tok{unit, std::strlen(unit)});
    } else {
        w->kind = wset::SET;
        w->ns = named;
    }
    if (not_ns) {
        quorvel_grow_array<tok> excluded;
        each_token(not_ns, [&](const tok& t) {
            tok n{};
            if (named_ns(t, unit, &n)) ok = ok && excluded.push(n);
            return true;
        });
        settle(&excluded);
        settle(&w->ns);
        if (w->kind == wset::ANY) {
            w->kind = wset::NOT;
            w->ns.release();
            w->ns = excluded;
        } else if (w->kind == wset::NOT) {
            for (size_t i = 0; i < excluded.count && ok; i++) ok = w->ns.push(excluded.data[i]);
            excluded.release();
        } else {
            size_t k = 0;
            for (size_t i = 0; i < w->ns.count; i++)
                if (!has(excluded, w->ns.data[i])) w->ns.data[k++] = w->ns.data[i];
            w->ns.count = k;
            excluded.release();
        }
    }
    settle(&w->ns);
    each_token(not_qname, [&](const tok& t) {
        ok = ok && w->qnames.push(t);
        return true;
    });
    settle(&w->qnames);
    return ok;
}

// a becomes a ∩ b (intersect) or a ∪ b.
bool combine(wset* a, const wset& b, bool intersect) {
    bool ok = true;
    quorvel_grow_array<tok> ns, qn;
    wset::kind_t kind;
    if (intersect) {
        if (a->kind == wset::ANY || b.kind == wset::ANY) {
            const wset& other = a->kind == wset::ANY ? b : *a;
            kind = other.kind;
            for (size_t i = 0; i < other.ns.count && ok; i++) ok = ns.push(other.ns.data[i]);
        } else if (a->kind == wset::SET || b.kind == wset::SET) {
            // A set against a set or an exclusion: its members the other admits.
            const wset& s = a->kind == wset::SET ? *a : b;
            const wset& other = a->kind == wset::SET ? b : *a;
            kind = wset::SET;
            for (size_t i = 0; i < s.ns.count && ok; i++)
                if (admits_ns(other, s.ns.data[i])) ok = ns.push(s.ns.data[i]);
        } else {
            kind = wset::NOT;
            for (size_t i = 0; i < a->ns.count && ok; i++) ok = ns.push(a->ns.data[i]);
            for (size_t i = 0; i < b.ns.count && ok; i++) ok = ns.push(b.ns.data[i]);
        }
        // A name either excludes stays excluded.
        for (size_t i = 0; i < a->qnames.count && ok; i++) ok = qn.push(a->qnames.data[i]);
        for (size_t i = 0; i < b.qnames.count && ok; i++) ok = qn.push(b.qnames.data[i]);
    } else {
        if (a->kind == wset::ANY || b.kind == wset::ANY) {
            kind = wset::ANY;
        } else if (a->kind == wset::SET && b.kind == wset::SET) {
            kind = wset::SET;
            for (size_t i = 0; i < a->ns.count && ok; i++) ok = ns.push(a->ns.data[i]);
            for (size_t i = 0; i < b.ns.count && ok; i++) ok = ns.push(b.ns.data[i]);
        } else {
            // An exclusion united with a set or an exclusion: what neither
            // admits stays excluded.
            kind = wset::NOT;
            const wset& n = a->kind == wset::NOT ? *a : b;
            const wset& other = a->kind == wset::NOT ? b : *a;
            for (size_t i = 0; i < n.ns.count && ok; i++)
                if (!admits_ns(other, n.ns.data[i])) ok = ns.push(n.ns.data[i]);
            if (ok && !ns.count) kind = wset::ANY;
        }
        // A name stays excluded when neither admits it; ##defined when
        // both exclude by it.
        for (size_t i = 0; i < a->qnames.count && ok; i++)
            if (!admits_name(b, a->qnames.data[i])) ok = qn.push(a->qnames.data[i]);
        for (size_t i = 0; i < b.qnames.count && ok; i++)
            if (!admits_name(*a, b.qnames.data[i])) ok = qn.push(b.qnames.data[i]);
    }
    a->release();
    a->kind = kind;
    a->ns = ns;
    a->qnames = qn;
    settle(&a->ns);
    settle(&a->qnames);
    return ok;
}

// Whether a version 1.0 schema can write the set: all, a set, all but
// none-namespace, or all but one namespace and none-namespace.
bool expressible_1_0(const wset& w) {
    if (w.kind != wset::NOT) return true;
    if (w.ns.count == 1) return w.ns.data[0].n == 0;
    return w.ns.count == 2 && w.ns.data[0].n == 0;  // sorted: "" first
}

char* join(const quorvel_grow_array<tok>& a, bool none_as_local) {
    size_t len = 1;
    for (size_t i = 0; i < a.count; i++) len += (a.data[i].n || !none_as_local ? a.data[i].n : 7) + 1;
    auto* s = static_cast<char*>(quorvel_work_alloc(len));
    if (!s) return nullptr;
    char* p = s;
    for (size_t i = 0; i < a.count; i++) {
        if (i) *p++ = ' ';
        if (!a.data[i].n && none_as_local) {
            std::memcpy(p, "##local", 7);
            p += 7;
        } else if (a.data[i].n) {
            std::memcpy(p, a.data[i].p, a.data[i].n);
            p += a.data[i].n;
        }
    }
    *p = 0;
    return s;
}

// Writes the set as a wildcard whose lists name no document namespace:
// a set as its namespaces ("" admits none), an exclusion as ##any and a
// notNamespace list.
bool write_set(const wset& w, xsd_attr_wild* out) {
    quorvel_work_free(out->ns);
    quorvel_work_free(out->not_ns);
    quorvel_work_free(out->not_qname);
    out->ns = out->not_ns = out->not_qname = nullptr;
    out->ns = w.kind == wset::SET ? join(w.ns, true) : xsd_dup("##any");
    if (!out->ns) return false;
    if (w.kind == wset::NOT && !(out->not_ns = join(w.ns, true))) return false;
    if (w.qnames.count && !(out->not_qname = join(w.qnames, false))) return false;
    return true;
}

// The effective target namespace of the document e stands in: a document
// taken in without one has its includer's.
const char* unit_of(const quorvel_xsd* x, quorvel_element* e) {
    quorvel_element* root = e;
    while (root && quorvel_element_parent(root)) root = quorvel_element_parent(root);
    for (size_t i = 0; i < x->doc_count; i++)
        if (x->docs[i].root == root) return x->docs[i].target_namespace;
    return root ? quorvel_element_attribute(root, "targetNamespace") : nullptr;
}

bool local_is(quorvel_element* e, const char* local) {
    const char* l = xsd_schema_local_name(e);
    return l && std::strcmp(l, local) == 0;
}

struct walk {
    const quorvel_xsd* x;
    quorvel_grow_array<quorvel_element*> seen;  // attribute groups entered
    quorvel_grow_array<char*> owned;            // resolved notQName lists the sets view
    bool oom = false;
    ~walk() {
        for (size_t i = 0; i < owned.count; i++) quorvel_work_free(owned.data[i]);
        owned.release();
        seen.release();
    }
};

// Intersects into *w (found tells whether it holds one yet) the wildcard
// of the anyAttribute k.
void meet_any(walk* s, quorvel_element* k, wset* w, bool* found, int32_t* process, bool process_fixed) {
    const char* list = quorvel_element_attribute(k, "namespace");
    const char* not_ns = s->x->is_1_1 ? quorvel_element_attribute(k, "notNamespace") : nullptr;
    char* not_qname = nullptr;
    if (s->x->is_1_1 && quorvel_element_attribute(k, "notQName")) {
        not_qname = xsd_resolve_not_qname(k, quorvel_element_attribute(k, "notQName"));
        if (!not_qname || !s->owned.push(not_qname)) {
            quorvel_work_free(not_qname);
            s->oom = true;
            return;
        }
    }
    wset one;
    if (!read_set(list, not_ns, not_qname, unit_of(s->x, k), &one)) s->oom = true;
    if (!*found) {
        w->release();
        *w = one;
        *found = true;
    } else {
        if (!combine(w, one, true)) s->oom = true;
        one.release();
    }
    if (!process_fixed) *process = xsd_attr_wild_process(k);
}

// The redefinition of an attribute group (a child of the xs:redefine that
// read the group's document, of its name), or NULL: every reference to
// the group means the redefinition, except the one inside it, which means
// the original.
quorvel_element* redefinition_of(const quorvel_xsd* x, quorvel_element* group) {
    quorvel_element* root = group;
    while (quorvel_element* p = quorvel_element_parent(root)) root = p;
    const char* name = quorvel_element_attribute(group, "name");
    if (!name || quorvel_element_parent(group) != root) return nullptr;
    for (uint64_t i = 0; i < x->doc_count; i++) {
        if (x->docs[i].root != root || x->docs[i].how != 3 || !x->docs[i].via) continue;
        for (quorvel_element* k = xsd_first_child_element(x->docs[i].via); k; k = xsd_next_element(k)) {
            const char* n = local_is(k, "attributeGroup") ? quorvel_element_attribute(k, "name") : nullptr;
            if (n && std::strcmp(n, name) == 0) return k;
        }
    }
    return nullptr;
}

// The wildcard of holder's own anyAttribute and attribute groups.
void meet_holder(walk* s, quorvel_element* holder, wset* w, bool* found, int32_t* process, int depth) {
    if (depth > 64 || s->oom) return;
    quorvel_element* own = nullptr;
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k))
        if (local_is(k, "anyAttribute")) own = k;
    // The anyAttribute written here decides processContents; without one,
    // the first group's wildcard does.
    if (own) meet_any(s, own, w, found, process, false);
    for (quorvel_element* k = xsd_first_child_element(holder); k && !s->oom; k = xsd_next_element(k)) {
        if (!local_is(k, "attributeGroup")) continue;
        // A group written in place (no reference) is read where it stands.
        quorvel_element* g = quorvel_element_attribute(k, "ref") ? xsd_attribute_group_named(s->x, k) : k;
        if (quorvel_element* r = g ? redefinition_of(s->x, g) : nullptr)
            if (r != holder) g = r;
        if (!g || g == holder) continue;
        bool again = false;
        for (size_t i = 0; i < s->seen.count && !again; i++) again = s->seen.data[i] == g;
        if (again) continue;  // each group counts once: intersection keeps the same set
        if (!s->seen.push(g)) {
            s->oom = true;
            return;
        }
        bool was = *found;
        int32_t p = *process;
        meet_holder(s, g, w, found, &p, depth + 1);
        if (!own && !was) *process = p;
    }
}

int finish(walk* s, wset* w, bool found, int32_t process, xsd_attr_wild* out) {
    int r = XSD_WILD_OK;
    if (s->oom) r = XSD_WILD_NO_MEMORY;
    else if (found && !s->x->is_1_1 && !expressible_1_0(*w)) r = XSD_WILD_NOT_EXPRESSIBLE;
    else if (found && !write_set(*w, out)) r = XSD_WILD_NO_MEMORY;
    if (found && r == XSD_WILD_OK) out->process = process;
    w->release();
    return r;
}

}  // namespace

int32_t xsd_attr_wild_process(quorvel_element* any_attribute) {
    const char* pc = quorvel_element_attribute(any_attribute, "processContents");
    if (pc && std::strcmp(pc, "skip") == 0) return XSD_PROCESS_SKIP;
    if (pc && std::strcmp(pc, "lax") == 0) return XSD_PROCESS_LAX;
    return XSD_PROCESS_STRICT;
}

quorvel_element* xsd_attribute_group_named(const quorvel_xsd* x, quorvel_element* ref) {
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!x->decls || !xsd_resolve_qname(ref, quorvel_element_attribute(ref, "ref"), &ns, &local)) return nullptr;
    quorvel_element* g = xsd_decl_find(x->decls, XSD_DECL_ATTRIBUTE_GROUP, *ns ? ns : nullptr, local);
    if (!g && *ns) g = xsd_decl_find(x->decls, XSD_DECL_ATTRIBUTE_GROUP, nullptr, local);
    return g;
}

void xsd_attr_wild_clear(xsd_attr_wild* w) {
    quorvel_work_free(w->ns);
    quorvel_work_free(w->not_ns);
    quorvel_work_free(w->not_qname);
    *w = xsd_attr_wild{};
}

int xsd_complete_attr_wildcard(const quorvel_xsd* x, quorvel_element* holder, quorvel_element* extra_group,
                               xsd_attr_wild* out) {
    xsd_attr_wild_clear(out);
    walk s{x, {}, {}};
    wset w;
    bool found = false;
    int32_t process = XSD_PROCESS_STRICT;
    meet_holder(&s, holder, &w, &found, &process, 0);
    if (extra_group && !s.oom) {
        bool again = false;
        for (size_t i = 0; i < s.seen.count && !again; i++) again = s.seen.data[i] == extra_group;
        bool was = found;
        int32_t p = process;
        if (!again) meet_holder(&s, extra_group, &w, &found, &p, 1);
        if (!was) process = p;
    }
    return finish(&s, &w, found, process, out);
}

int xsd_attr_wild_unite(const quorvel_xsd* x, xsd_attr_wild* into, const xsd_attr_wild* base) {
    if (!base->ns) return XSD_WILD_OK;
    if (!into->ns) {
        xsd_attr_wild copy{};
        copy.ns = xsd_dup(base->ns);
        copy.not_ns = base->not_ns ? xsd_dup(base->not_ns) : nullptr;
        copy.not_qname = base->not_qname ? xsd_dup(base->not_qname) : nullptr;
        copy.process = base->process;
        if (!copy.ns || (base->not_ns && !copy.not_ns) || (base->not_qname && !copy.not_qname)) {
            xsd_attr_wild_clear(&copy);
            return XSD_WILD_NO_MEMORY;
        }
        *into = copy;
        return XSD_WILD_OK;
    }
    wset a, b;
    int r = XSD_WILD_OK;
    // Both are written without document namespaces (see write_set).
    if (!read_set(into->ns, into->not_ns, into->not_qname, nullptr, &a) ||
        !read_set(base->ns, base->not_ns, base->not_qname, nullptr, &b) || !combine(&a, b, false))
        r = XSD_WILD_NO_MEMORY;
    else if (!x->is_1_1 && !expressible_1_0(a))
        r = XSD_WILD_NOT_EXPRESSIBLE;
    xsd_attr_wild result{};
    if (r == XSD_WILD_OK && !write_set(a, &result)) r = XSD_WILD_NO_MEMORY;
    a.release();
    b.release();
    if (r != XSD_WILD_OK) {
        xsd_attr_wild_clear(&result);
        return r;
    }
    result.process = into->process;
    xsd_attr_wild_clear(into);
    *into = result;
    return XSD_WILD_OK;
}

int xsd_type_attr_wildcard(const quorvel_xsd* x, quorvel_element* type, xsd_attr_wild* out, int depth) {
    xsd_attr_wild_clear(out);
    if (depth > 64) return XSD_WILD_OK;
    quorvel_element* holder = type;
    bool extension = false;
    for (quorvel_element* k = xsd_first_child_element(type); k; k = xsd_next_element(k)) {
        if (!local_is(k, "complexContent") && !local_is(k, "simpleContent")) continue;
        for (quorvel_element* d = xsd_first_child_element(k); d; d = xsd_next_element(d))
            if (local_is(d, "extension") || local_is(d, "restriction")) {
                holder = d;
                extension = local_is(d, "extension");
            }
    }
    int r = xsd_complete_attr_wildcard(x, holder, nullptr, out);
    if (r != XSD_WILD_OK || !extension) return r;
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!x->decls || !xsd_resolve_qname(holder, quorvel_element_attribute(holder, "base"), &ns, &local)) return r;
    quorvel_element* base = xsd_decl_find(x->decls, XSD_DECL_COMPLEX_TYPE, *ns ? ns : nullptr, local);
    if (!base || base == type) return r;
    xsd_attr_wild inherited{};
    r = xsd_type_attr_wildcard(x, base, &inherited, depth + 1);
    if (r == XSD_WILD_OK) r = xsd_attr_wild_unite(x, out, &inherited);
    xsd_attr_wild_clear(&inherited);
    return r;
}

int xsd_attr_wild_subset(const xsd_attr_wild* derived, const xsd_attr_wild* base, bool version_1_0) {
    if (!derived->ns) return 1;
    if (!base->ns) return 0;
    wset a, b;
    int r = -1;
    if (read_set(derived->ns, derived->not_ns, derived->not_qname, nullptr, &a) &&
        read_set(base->ns, base->not_ns, base->not_qname, nullptr, &b)) {
        bool sub = true;
        if (b.kind == wset::ANY) {
        } else if (a.kind == wset::ANY) {
            sub = false;
        } else if (a.kind == wset::SET) {
            for (size_t i = 0; i < a.ns.count && sub; i++) sub = admits_ns(b, a.ns.data[i]);
        } else if (b.kind == wset::SET) {
            sub = false;
        } else {
            for (size_t i = 0; i < b.ns.count && sub; i++) sub = has(a.ns, b.ns.data[i]);
            // Version 1.0 compares two negations by what they negate, not
            // by the names they admit: ##other (neither the target
            // namespace nor none) is no subset of the negation of none
            // alone that an extension's union of ##other and
            // ##targetNamespace gives, though it admits fewer names.
            if (version_1_0) sub = sub && a.ns.count == b.ns.count;
        }
        // Each name the base excludes, the derived wildcard excludes too.
        for (size_t i = 0; i < b.qnames.count && sub; i++) sub = !admits_name(a, b.qnames.data[i]);
        r = sub ? 1 : 0;
    }
    a.release();
    b.release();
    return r;
}

bool xsd_attr_wild_subset_of_other_1_0(const xsd_attr_wild* w, const xsd_attr_wild* base, const char* tns) {
    if (!w->ns || w->not_ns || w->not_qname || !base->ns || base->not_qname || !tns || !*tns) return false;
    const tok target{tns, std::strlen(tns)};
    // Whether a list holds the one word and nothing else.
    auto only = [](const char* list, const char* word) {
        int words = 0;
        bool found = false;
        each_token(list, [&](const tok& t) {
            words++;
            found = found || tok_is(t, word);
            return true;
        });
        return found && words == 1;
    };
    // ##other, as written or as kept: any namespace but the target
    // namespace and none.
    bool is_other = !base->not_ns && only(base->ns, "##other");
    if (!is_other && base->not_ns && only(base->ns, "##any")) {
        bool local = false, own = false, more = false;
        each_token(base->not_ns, [&](const tok& t) {
            if (tok_is(t, "##local")) local = true;
            else if (tok_is(t, "##targetNamespace") || tok_eq(t, target)) own = true;
            else more = true;
            return true;
        });
        is_other = local && own && !more;
    }
    if (!is_other) return false;
    bool subset = true;
    each_token(w->ns, [&](const tok& t) {
        subset = !tok_is(t, "##any") && !tok_is(t, "##other") && !tok_is(t, "##targetNamespace") && !tok_eq(t, target);
        return subset;
    });
    return subset;
}

bool xsd_attr_wild_admits_ns(const xsd_attr_wild* w, const char* ns) {
    if (!w->ns) return false;
    wset s;
    bool ok = read_set(w->ns, w->not_ns, nullptr, nullptr, &s);
    bool r = !ok || admits_ns(s, tok{ns ? ns : "", ns ? std::strlen(ns) : 0});
    s.release();
    return r;
}
