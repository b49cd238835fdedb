// Attribute checks of the derivation checks (see check_derive.cpp): the
// attribute uses of each type and attribute group (each once, a restriction's
// in agreement with its base's), and redefined attribute groups and model
// groups against their originals.
#include "xsd/check_derive.h"

namespace xsd_derive {

// ---- Attribute uses -----------------------------------------------------------------------------

const char* attribute_ns(const ctx* c, quorvel_element* e, bool global) {
    return declaration_ns(c, e, global, "attributeFormDefault");
}

tref attribute_type(const ctx* c, quorvel_element* decl) {
    tref t{};
    const char* q = attr(decl, "type");
    if (q && *q) return resolve_type(c, decl, q);
    t.type = xsd_find_child(decl, "simpleType");
    if (!t.type) t.builtin = "anySimpleType";
    return t;
}

// The attribute uses written in holder (a type, its derivation element or
// an attribute group), attribute group references followed (each group
// once). A use="prohibited" declaration is no use: it is kept (marked) only
// where it is written in a restriction itself, the one place it does
// something (it keeps the base's use of its name out of the type); in an
// extension, a type without a base or an attribute group it is left out.
// False when a cap is passed or memory runs out.
bool collect_uses(const ctx* c, quorvel_element* holder, quorvel_grow_array<ause>* out,
                  quorvel_grow_array<quorvel_element*>* seen, int depth) {
    if (depth > kMaxDepth) return false;
    bool keeps_prohibited = depth == 0 && is(holder, "restriction");
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k)) {
        if (conditional(k)) continue;
        if (is(k, "attribute")) {
            ause u{};
            u.use = k;
            const char* r = attr(k, "ref");
            if (r && *r) {
                const char* ns;
                const char* local;
                if (!xsd_resolve_qname(k, r, &ns, &local) || !*local) return false;
                u.decl = lookup(c, k, r, XSD_DECL_ATTRIBUTE, nullptr);
                u.ns = u.decl ? attribute_ns(c, u.decl, true) : ns;
                u.local = local;
                if (!u.decl && std::strcmp(ns, "http://www.w3.org/XML/1998/namespace") != 0) return false;
            } else {
                u.decl = k;
                u.ns = attribute_ns(c, k, false);
                u.local = attr(k, "name");
                if (!u.local) return false;
            }
            const char* use = attr(k, "use");
            u.required = use && !std::strcmp(use, "required");
            u.prohibited = use && !std::strcmp(use, "prohibited");
            if (u.prohibited && !keeps_prohibited) continue;
            if (!out->push(u)) return false;
        } else if (is(k, "attributeGroup")) {
            const char* r = attr(k, "ref");
            quorvel_element* g = r && *r ? lookup(c, k, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr) : nullptr;
            if (!g) return false;
            bool again = false;
            for (size_t i = 0; i < seen->count && !again; i++) again = seen->data[i] == g;
            if (again) continue;
            if (!seen->push(g) || !collect_uses(c, g, out, seen, depth + 1)) return false;
        }
    }
    return true;
}

// The use of a name: one that is not prohibited when there is one (a
// restriction may prohibit a name and declare it too, in either order).
const ause* find_use(const quorvel_grow_array<ause>& uses, const char* ns, const char* local) {
    const ause* prohibited = nullptr;
    for (size_t i = 0; i < uses.count; i++)
        if (!std::strcmp(uses.data[i].local, local) && !std::strcmp(uses.data[i].ns, ns)) {
            if (!uses.data[i].prohibited) return &uses.data[i];
            if (!prohibited) prohibited = &uses.data[i];
        }
    return prohibited;
}

// The attribute uses a complex type has: its own, and those of its base it
// does not name (a derivation keeps them); prohibited ones included, so
// that a restriction can tell them. False when not followed here.
bool effective_uses_walk(const ctx* c, quorvel_element* type, quorvel_grow_array<ause>* out,
                         quorvel_element** wildcard, int depth) {
    if (depth > kMaxDepth) return false;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, nullptr);
    quorvel_element* holder = d ? d : type;
    quorvel_grow_array<quorvel_element*> seen;
    size_t own_start = out->count;
    bool ok = collect_uses(c, holder, out, &seen, 0);
    seen.release();
    if (!ok) return false;
    if (!*wildcard) *wildcard = xsd_find_any_attribute(holder);
    const char* q = d ? attr(d, "base") : nullptr;
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return true;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base) return !lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr) ? false : true;
    if (c->x->docs[bd].how == 3) return false;
    quorvel_grow_array<ause> inherited;
    quorvel_element* base_wildcard = nullptr;
    ok = effective_uses_walk(c, base, &inherited, &base_wildcard, depth + 1);
    if (ext && !*wildcard) *wildcard = base_wildcard;
    size_t own_end = out->count;
    for (size_t i = 0; ok && i < inherited.count; i++) {
        bool named = false;
        for (size_t j = own_start; j < own_end && !named; j++)
            named = !std::strcmp(out->data[j].local, inherited.data[i].local) &&
                    !std::strcmp(out->data[j].ns, inherited.data[i].ns);
        if (!named && !out->push(inherited.data[i])) ok = false;
    }
    inherited.release();
    return ok;
}

// The complex type whose uses t inherits (NULL: none), and what becomes of
// t without it: *own_only when t has its own uses alone (no base, a simple
// or built-in one), else *followed false when the base is not followed.
quorvel_element* uses_base(const ctx* c, quorvel_element* t, bool* own_only, bool* followed) {
    *own_only = true;
    *followed = true;
    quorvel_element* d = derivation_of(t, nullptr, nullptr);
    const char* q = d ? attr(d, "base") : nullptr;
    const char* local;
    if (!q || !*q || builtin_name(d, q, &local)) return nullptr;
    int bd = 0;
    quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, &bd);
    if (!base) {
        *followed = lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr) != nullptr;
        return nullptr;
    }
    *own_only = false;
    if (c->x->docs[bd].how == 3) {
        *followed = false;
        return nullptr;
    }
    return base;
}

bool has_own_uses(quorvel_element* holder) {
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k))
        if (!conditional(k) && (is(k, "attribute") || is(k, "attributeGroup"))) return true;
    return false;
}

// Keeps the entry of t, whose base's entry (be, NULL when none or not
// followed) is kept. False when memory runs out or the kept uses are full.
bool keep_uses(const ctx* c, uses_memo* m, quorvel_element* t, const uses_entry* be, bool own_only, bool followed) {
    bool ext = false;
    quorvel_element* d = derivation_of(t, &ext, nullptr);
    quorvel_element* holder = d ? d : t;
    uses_entry e{m->store.count, 0, xsd_find_any_attribute(holder), 1};
    bool ok = true;
    if (!own_only && (!followed || !be || be->state != 1)) {
        e.state = 2;
    } else if (!own_only && !has_own_uses(holder)) {
        e.start = be->start;
        e.count = be->count;
    } else {
        quorvel_grow_array<quorvel_element*> seen;
        quorvel_grow_array<ause> own;
        bool got = collect_uses(c, holder, &own, &seen, 0);
        seen.release();
        if (!got) e.state = 2;
        size_t base_count = got && !own_only ? be->count : 0;
        if (m->store.count + own.count + base_count > kUsesKept) ok = false;
        for (size_t i = 0; ok && got && i < own.count; i++) ok = m->store.push(own.data[i]);
        for (size_t i = 0; ok && i < base_count; i++) {
            const ause b = m->store.data[be->start + i];
            bool named = false;
            for (size_t j = 0; j < own.count && !named; j++)
                named = !std::strcmp(own.data[j].local, b.local) && !std::strcmp(own.data[j].ns, b.ns);
            if (!named) ok = m->store.push(b);
        }
        own.release();
        e.count = m->store.count - e.start;
        if (!followed) e.state = 2;
    }
    if (ok && ext && !e.wildcard && be) e.wildcard = be->wildcard;
    if (!ok) return false;
    uint32_t at = m->index.get(t);
    if (at) {
        m->entries.data[at - 1] = e;
        return true;
    }
    return m->entries.push(e) && m->index.set(t, static_cast<uint32_t>(m->entries.count));
}

// The entry of type, its chain of bases kept first (an explicit walk); NULL
// when memory runs out or the kept uses are full.
const uses_entry* kept_uses(const ctx* c, uses_memo* m, quorvel_element* type) {
    if (uint32_t at = m->index.get(type))
        if (m->entries.data[at - 1].state != 3) return &m->entries.data[at - 1];
    quorvel_grow_array<quorvel_element*> stack;
    bool ok = stack.push(type);
    while (ok && stack.count) {
        quorvel_element* t = stack.data[stack.count - 1];
        bool own_only, followed;
        quorvel_element* base = uses_base(c, t, &own_only, &followed);
        uint32_t bat = base ? m->index.get(base) : 0;
        if (base && !bat) {
            // The base first; t waits on the walk.
            uses_entry wait{0, 0, nullptr, 3};
            ok = m->entries.push(wait) && m->index.set(t, static_cast<uint32_t>(m->entries.count)) && stack.push(base);
            continue;
        }
        // A base on the walk under way is a circle (refused elsewhere).
        const uses_entry* be = bat && m->entries.data[bat - 1].state != 3 ? &m->entries.data[bat - 1] : nullptr;
        ok = keep_uses(c, m, t, be, own_only, followed);
        stack.count--;
    }
    stack.release();
    if (!ok) return nullptr;
    uint32_t at = m->index.get(type);
    return at ? &m->entries.data[at - 1] : nullptr;
}

bool effective_uses(const ctx* c, quorvel_element* type, quorvel_grow_array<ause>* out, quorvel_element** wildcard,
                    int depth) {
    uses_memo* m = c->uses;
    if (m && !m->full) {
        if (const uses_entry* e = kept_uses(c, m, type)) {
            for (size_t i = 0; i < e->count; i++)
                if (!out->push(m->store.data[e->start + i])) return false;
            if (!*wildcard) *wildcard = e->wildcard;
            return e->state == 1;
        }
        // Memory ran out or the kept uses are full: walked from here on.
        m->release();
        m->full = true;
    }
    return effective_uses_walk(c, type, out, wildcard, depth);
}

// Every use in own in agreement with the base's uses: no attribute the
// base neither declares nor admits by its wildcard, none made optional
// that the base requires, fixed values kept, types derived from the
// base's; the wildcard no wider than the base's. what names the holder in
// messages ("complex type", "attribute group").
int wild_strength(const xsd_attr_wild& w) {
    return w.process == XSD_PROCESS_STRICT ? 2 : w.process == XSD_PROCESS_LAX ? 1 : 0;
}

// Whether instances' descendants inherit the attribute: as the use says,
// else as its declaration says (not, when neither does).
bool inheritable(const ause& u) {
    const char* v = u.use ? attr(u.use, "inheritable") : nullptr;
    if (!v && u.decl && u.decl != u.use) v = attr(u.decl, "inheritable");
    return v && means_true(v);
}

int uses_restrict(ctx* c, quorvel_element* holder, const char* what, const quorvel_grow_array<ause>& own,
                  const quorvel_grow_array<ause>& inherited, const xsd_attr_wild& base_wildcard,
                  const xsd_attr_wild& w) {
    int result = 0;
    for (size_t i = 0; i < own.count && !result; i++) {
        const ause& u = own.data[i];
        const ause* b = find_use(inherited, u.ns, u.local);
        if (b && b->prohibited) b = nullptr;
        if (u.prohibited) {
            if (b && b->required && find_use(own, u.ns, u.local)->prohibited)
                result = fail(c, "derivation-ok-restriction: %s '%.150s' prohibits attribute '%.120s', "
                                 "which its base requires", what, type_label(holder).text, u.local);
            continue;
        }
        if (!b) {
            if (!base_wildcard.ns) {
                result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' is "
                                 "neither in its base nor admitted by a wildcard of the base", u.local, what,
                              type_label(holder).text);
            } else {
                if (!xsd_attr_wild_admits_ns(&base_wildcard, u.ns))
                    result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' is "
                                     "not in the base and its namespace is not admitted by the base's wildcard",
                                  u.local, what, type_label(holder).text);
            }
            continue;
        }
        if (b->required && !u.required) {
            result = fail(c, "derivation-ok-restriction: attribute '%.120s' is required in the base of %s "
                             "'%.150s' but not in the type", u.local, what, type_label(holder).text);
            continue;
        }
        if (inheritable(u) != inheritable(*b)) {
            result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' is %sinheritable where "
                             "its base's is %s", u.local, what, type_label(holder).text, inheritable(u) ? "" : "not ",
                          inheritable(u) ? "not" : "inheritable");
            continue;
        }
        if (!u.decl || !b->decl || u.decl == b->decl) continue;
        const char* bf = attr(b->decl, "fixed");
        if (!bf) bf = attr(b->use, "fixed");
        if (bf) {
            const char* rf = attr(u.decl, "fixed");
            if (!rf) rf = attr(u.use, "fixed");
            bool same = rf && same_fixed(c, b->decl, attribute_type(c, b->decl), rf, bf);
            if (!same) {
                result = fail(c, "derivation-ok-restriction: attribute '%.120s' of %s '%.150s' does not "
                                 "keep the fixed value '%.60s' of the base's", u.local, what, type_label(holder).text, bf);
                continue;
            }
        }
        if (derives_from(c, attribute_type(c, u.decl), attribute_type(c, b->decl), false) == 0)
            result = fail(c, "derivation-ok-restriction: the type of attribute '%.120s' of %s '%.150s' "
                             "is not derived from the type the base gives it", u.local, what, type_label(holder).text);
    }
    if (!result && w.ns && base_wildcard.ns) {
        int subset = xsd_attr_wild_subset(&w, &base_wildcard, !c->x->is_1_1);
        if (subset == 0 && !c->x->is_1_1 && xsd_attr_wild_subset_of_other_1_0(&w, &base_wildcard, doc_tns(c, doc_of(c, holder))))
            subset = 1;
        if (subset < 0)
            result = fail(c, "out of memory while checking the schema");
        else if (!subset)
            result = fail(c, "derivation-ok-restriction: the attribute wildcard of %s '%.150s' admits "
                             "namespaces the wildcard of its base does not", what, type_label(holder).text);
        else if (wild_strength(w) < wild_strength(base_wildcard))
            result = fail(c, "derivation-ok-restriction: the attribute wildcard of %s '%.150s' has a "
                             "weaker processContents than its base's", what, type_label(holder).text);
    }
    return result;
}

// Each attribute used once among the uses written in holder; for a
// restriction, every use in agreement with the base's.
int uses_agree(ctx* c, quorvel_element* holder, bool is_type) {
    quorvel_grow_array<ause> own;
    quorvel_grow_array<quorvel_element*> seen;
    bool extension = false;
    quorvel_element* d = is_type ? derivation_of(holder, &extension, nullptr) : nullptr;
    bool ok = (is_type || seen.push(holder)) && collect_uses(c, d ? d : holder, &own, &seen, 0);
    seen.release();
    // The label is written only for a message: most types pass.
    const char* what = is_type ? "complex type" : "attribute group";
    int result = 0;
    // The first use that repeats an earlier one: positions sorted by name
    // put repeats side by side, so many uses cost n log n, not n squared.
    // A prohibited declaration is no use, so it repeats none.
    auto* order = ok && own.count > 1 ? static_cast<size_t*>(quorvel_work_alloc(sizeof(size_t) * own.count)) : nullptr;
    if (order) {
        size_t n = 0;
        for (size_t i = 0; i < own.count; i++)
            if (!own.data[i].prohibited) order[n++] = i;
        const ause* uses = own.data;
        auto compare = [uses](size_t x, size_t y) {
            int o = std::strcmp(uses[x].local, uses[y].local);
            if (!o) o = std::strcmp(uses[x].ns, uses[y].ns);
            return o;
        };
        std::sort(order, order + n, [&](size_t x, size_t y) {
            int o = compare(x, y);
            return o ? o < 0 : x < y;
        });
        size_t first = own.count;
        for (size_t i = 1; i < n; i++)
            if (!compare(order[i - 1], order[i]) && order[i] < first) first = order[i];
        quorvel_work_free(order);
        if (first < own.count)
            result = fail(c, "ct-props-correct: %s '%.150s' uses attribute '%.150s' twice", what, type_label(holder).text,
                          own.data[first].local);
    }
    if (!ok || result || !d) {
        own.release();
        return result;
    }
    const char* q = attr(d, "base");
    const char* local;
    quorvel_element* base = q && *q && !builtin_name(d, q, &local) ? lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr)
                                                                    : nullptr;
    quorvel_grow_array<ause> inherited;
    quorvel_element* first_wildcard = nullptr;
    if (extension) {
        // An extension adds attributes: one its base already has would be
        // a second use of that name, which no element can satisfy.
        if (base && base != holder && effective_uses(c, base, &inherited, &first_wildcard, 0)) {
            for (size_t i = 0; i < own.count && !result; i++) {
                const ause& u = own.data[i];
                const ause* b = u.prohibited ? nullptr : find_use(inherited, u.ns, u.local);
                if (b && !b->prohibited) {
                    xsd_error_site(u.use);
                    result = fail(c, "ct-props-correct: complex type '%.150s' declares again attribute '%.150s' of "
                                     "its base '%.150s'", type_label(holder).text, u.local, q);
                }
            }
        }
        inherited.release();
        own.release();
        return result;
    }
    // A restriction: against the base's uses.
    if (base && effective_uses(c, base, &inherited, &first_wildcard, 0)) {
        // The complete wildcards: the restriction's own, intersected over
        // its attribute groups, against the base's as its instances see it.
        xsd_attr_wild w{}, bw{};
        int r = xsd_complete_attr_wildcard(c->x, d, nullptr, &w);
        if (r == XSD_WILD_OK) r = xsd_type_attr_wildcard(c->x, base, &bw);
        if (r == XSD_WILD_NO_MEMORY)
            result = fail(c, "out of memory while checking the schema");
        else if (r == XSD_WILD_NOT_EXPRESSIBLE)
            result = fail(c, "the attribute wildcards of %s '%.150s' or of its base combine into one a version 1.0 "
                             "schema cannot express", what, type_label(holder).text);
        else if (w.ns && !bw.ns)
            // Said as the same check of top-level complex content words it.
            result = fail(c, "derivation-ok-restriction-4.1: the complex type definition has an attribute wildcard, "
                             "but the base complex type definition '%.150s' does not have one",
                          std::strchr(q, ':') ? std::strchr(q, ':') + 1 : q);
        else
            result = uses_restrict(c, holder, what, own, inherited, bw, w);
        xsd_attr_wild_clear(&w);
        xsd_attr_wild_clear(&bw);
    }
    inherited.release();
    own.release();
    return result;
}

// Version 1.0 lets a type or attribute group have one attribute of type
// ID (or derived from it) among all its uses, inherited ones included;
// 1.1 allows several.
int check_id_uses(ctx* c, quorvel_element* holder, bool is_type) {
    quorvel_grow_array<ause> uses;
    quorvel_element* wildcard = nullptr;
    bool ok;
    if (is_type) {
        ok = effective_uses(c, holder, &uses, &wildcard, 0);
    } else {
        quorvel_grow_array<quorvel_element*> seen;
        ok = seen.push(holder) && collect_uses(c, holder, &uses, &seen, 0);
        seen.release();
    }
    const char* first = nullptr;
    int result = 0;
    for (size_t i = 0; ok && i < uses.count && !result; i++) {
        const ause& u = uses.data[i];
        if (u.prohibited || !u.decl) continue;
        const char* root = builtin_root(c, attribute_type(c, u.decl));
        if (!root || std::strcmp(root, "ID") != 0) continue;
        if (!first) {
            first = u.local;
            continue;
        }
        xsd_error_site(holder);
        result = fail(c, "%s: %s '%.150s' has two attributes of type ID, '%.120s' and '%.120s' (version 1.0 "
                         "allows one)", is_type ? "ct-props-correct" : "ag-props-correct",
                      is_type ? "complex type" : "attribute group", type_label(holder).text, first, u.local);
    }
    uses.release();
    return result;
}

// Version 1.1: the attribute group a schema document names as its default
// joins each of its complex types that does not say
// defaultAttributesApply="false", as one more group the type uses. The type
// must not then have two uses of one attribute name: one of its own or of
// its extension's base, and one the default group gives (following the
// group's references from the group itself, whatever the type's references
// reached). A group the type itself refers to is taken once.
int default_group_agrees(ctx* c, quorvel_element* type) {
    const char* apply = attr(type, "defaultAttributesApply");
    if (apply && (!std::strcmp(apply, "false") || !std::strcmp(apply, "0"))) return 0;
    quorvel_element* root = quorvel_element_parent(type);
    while (root && !is(root, "schema")) root = quorvel_element_parent(root);
    const char* name = root ? attr(root, "defaultAttributes") : nullptr;
    // A name that resolves to no group is refused by the reference check.
    quorvel_element* group = name && *name ? lookup(c, root, name, XSD_DECL_ATTRIBUTE_GROUP, nullptr) : nullptr;
    if (!group) return 0;
    bool extension = false;
    quorvel_element* d = derivation_of(type, &extension, nullptr);
    quorvel_element* holder = d ? d : type;
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k)) {
        const char* r = is(k, "attributeGroup") ? attr(k, "ref") : nullptr;
        if (r && *r && lookup(c, k, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr) == group) return 0;
    }
    quorvel_grow_array<ause> uses, given;
    quorvel_grow_array<quorvel_element*> seen;
    // Uses that cannot be followed (an unresolved reference) are reported
    // by the checks that resolve them.
    bool ok = collect_uses(c, holder, &uses, &seen, 0);
    size_t own_end = uses.count;
    const char* q = ok && extension ? attr(d, "base") : nullptr;
    const char* local;
    if (q && *q && !builtin_name(d, q, &local)) {
        quorvel_element* base = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr);
        quorvel_element* wildcard = nullptr;
        // A base not followed here gives nothing to compare with.
        if (base && base != type && !effective_uses(c, base, &uses, &wildcard, 0)) uses.count = own_end;
    }
    seen.count = 0;
    ok = ok && seen.push(group) && collect_uses(c, group, &given, &seen, 0);
    seen.release();
    int result = 0;
    for (size_t i = 0; ok && i < given.count && !result; i++) {
        const ause& g = given.data[i];
        if (g.prohibited) continue;
        for (size_t j = 0; j < uses.count && !result; j++) {
            const ause& u = uses.data[j];
            if (u.prohibited || std::strcmp(u.local, g.local) || std::strcmp(u.ns, g.ns)) continue;
            // An inherited use of the very declaration is the base's, which
            // the type has once.
            if (j >= own_end && u.decl == g.decl) continue;
            xsd_error_site(g.use);
            result = fail(c, "ct-props-correct: complex type '%.150s' uses attribute '%.150s' twice: the default "
                             "attribute group '%.150s' of its schema document gives it again", type_label(type).text,
                          g.local, name);
        }
    }
    given.release();
    uses.release();
    return result;
}

int check_attribute_uses(ctx* c, quorvel_element* holder, bool is_type) {
    if (uses_agree(c, holder, is_type)) return -1;
    if (is_type && c->x->is_1_1 && default_group_agrees(c, holder)) return -1;
    return c->x->is_1_1 ? 0 : check_id_uses(c, holder, is_type);
}

// A redefined attribute group that does not refer to itself replaces its
// original outright, so it must be a restriction of it: each attribute it
// has is one the original admits, and each attribute the original
// requires it requires too.
int check_attribute_group_redefinition(ctx* c, quorvel_element* g) {
    const char* name = attr(g, "name");
    if (!name || !*name) return 0;
    const char* tns = doc_tns(c, doc_of(c, g));
    quorvel_element* original =
        xsd_decl_find_in(c->decls, XSD_DECL_ATTRIBUTE_GROUP, tns && *tns ? tns : nullptr, name, nullptr);
    if (!original || original == g) return 0;
    for (quorvel_element* k = xsd_first_child_element(g); k; k = xsd_next_element(k)) {
        const char* r = is(k, "attributeGroup") ? attr(k, "ref") : nullptr;
        if (r && *r && lookup(c, k, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr) == original) return 0;
    }
    quorvel_grow_array<ause> own, inherited;
    quorvel_grow_array<quorvel_element*> seen;
    bool ok = seen.push(g) && collect_uses(c, g, &own, &seen, 0);
    seen.count = 0;
    ok = ok && seen.push(original) && collect_uses(c, original, &inherited, &seen, 0);
    seen.release();
    int result = 0;
    if (ok) {
        xsd_attr_wild w{}, base_wildcard{};
        int r = xsd_complete_attr_wildcard(c->x, g, nullptr, &w);
        if (r == XSD_WILD_OK) r = xsd_complete_attr_wildcard(c->x, original, nullptr, &base_wildcard);
        if (r == XSD_WILD_NO_MEMORY)
            result = fail(c, "out of memory while checking the schema");
        else if (r == XSD_WILD_NOT_EXPRESSIBLE)
            result = fail(c, "the attribute wildcards of attribute group '%.150s' have an intersection a version "
                             "1.0 schema cannot express", name);
        else
            result = uses_restrict(c, g, "attribute group", own, inherited, base_wildcard, w);
        bool widens = w.ns && !base_wildcard.ns;
        xsd_attr_wild_clear(&w);
        xsd_attr_wild_clear(&base_wildcard);
        if (!result && widens)
            result = fail(c, "src-redefine: the redefinition of attribute group '%.150s' does not refer to it and "
                             "has an attribute wildcard the original does not have", name);
        for (size_t i = 0; i < inherited.count && !result; i++) {
            const ause& b = inherited.data[i];
            if (!b.required || b.prohibited) continue;
            const ause* u = find_use(own, b.ns, b.local);
            if (!u || u->prohibited)
                result = fail(c, "src-redefine: the redefinition of attribute group '%.150s' does not refer to it and "
                                 "leaves out attribute '%.120s', which the original requires", name, b.local);
        }
    }
    inherited.release();
    own.release();
    return result;
}

}  // namespace xsd_derive
