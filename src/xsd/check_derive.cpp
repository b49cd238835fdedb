// Derivation checks of complex and simple types, run on every schema
// document of a compilation once the global declarations of all of them
// are in the declaration table:
//
// - the kind of a derivation's base: simple content from a simple type or
//   a complex type with simple content, complex content from a complex
//   type, a simple type from a simple type;
// - circles: a type that derives from itself (through bases, list item
//   types or union members), an element in its own substitution group;
// - a substitution group member's type derived from its head's;
// - the attribute uses of each type and attribute group: each attribute
//   once, and a restriction's uses in agreement with its base's;
// - the content model of a complex-content restriction is a restriction of
//   its base's: both are read into small particle trees (group references
//   expanded, pointless groups removed) and compared particle by particle.
//
// Each walk visits a schema element once; the particle comparison is
// linear in the two trees but for the maps, which try each derived
// particle against the base particles still free, and it stops at a fixed
// number of comparisons per restriction. What cannot be decided here (a
// base in a redefined document, a chain through a type the table does not
// know, a model past the size, depth or comparison caps, and the shapes
// the particle map cannot follow, named where they are passed) is passed.
//
// This file holds the kinds of bases, the circles, substitution groups and
// the entry points; the particle checks (content-model restriction and
// determinism) are in check_particles.cpp, the attribute uses in
// check_attribute_uses.cpp, and what the three share in check_derive.h.
#include "xsd/check_derive.h"

namespace xsd_derive {

// ---- Base kinds -------------------------------------------------------------------------------

// Whether a complex type is mixed and its content can be empty.
bool mixed_and_emptiable(ctx* c, quorvel_element* type) {
    quorvel_element* cc = xsd_find_child(type, "complexContent");
    const char* m = cc ? attr(cc, "mixed") : nullptr;
    if (!means_true(m ? m : attr(type, "mixed"))) return false;
    quorvel_element* holder = type;
    if (cc) {
        bool ext = false;
        holder = derivation_of(type, &ext, nullptr);
        if (!holder || ext) return true;  // not followed: passed
    }
    for (quorvel_element* k = xsd_first_child_element(holder); k; k = xsd_next_element(k))
        if (is_model_holder(k))
            return particle_emptiable(c, k);
    return true;
}

// The simple type of the content of a complex type with simple content:
// the xs:simpleType its restriction gives, else its base's (a built-in or
// global simple type, or the content type of a complex base). Unknown (not
// known()) when it cannot be followed here.
tref content_simple_type(const ctx* c, quorvel_element* complex, int depth) {
    tref t{};
    for (; complex && depth <= kMaxChain; depth++) {
        bool ext = false;
        quorvel_element* d = derivation_of(complex, &ext, nullptr);
        if (!d) return t;
        if (quorvel_element* own = ext ? nullptr : xsd_find_child(d, "simpleType")) {
            t.type = own;
            return t;
        }
        const char* q = attr(d, "base");
        if (!q || !*q) return t;
        const char* local;
        if (builtin_name(d, q, &local)) {
            t.builtin = local;
            return t;
        }
        if (quorvel_element* simple = lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr)) {
            t.type = simple;
            return t;
        }
        complex = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr);
        if (complex && !has_simple_content(c, complex)) return t;
    }
    return t;
}

int check_base_kind(ctx* c, quorvel_element* type) {
    if (is(type, "simpleType")) {
        quorvel_element* r = xsd_find_child(type, "restriction");
        const char* q = r ? attr(r, "base") : nullptr;
        if (!q || !*q) return 0;
        const char* local;
        if (builtin_name(r, q, &local)) {
            if (!std::strcmp(local, "anyType"))
                return fail(c, "st-props-correct: simple type '%.200s' has the complex type xs:anyType as its base",
                            type_label(type).text);
            return 0;
        }
        if (!lookup(c, r, q, XSD_DECL_SIMPLE_TYPE, nullptr) && lookup(c, r, q, XSD_DECL_COMPLEX_TYPE, nullptr))
            return fail(c, "st-props-correct: simple type '%.200s' has the complex type '%.200s' as its base",
                        type_label(type).text, q);
        return 0;
    }
    quorvel_element* content = nullptr;
    bool ext = false;
    quorvel_element* d = derivation_of(type, &ext, &content);
    const char* q = d ? attr(d, "base") : nullptr;
    if (!q || !*q) return 0;
    const char* local;
    bool simple_content = is(content, "simpleContent");
    if (builtin_name(d, q, &local)) {
        bool any_type = !std::strcmp(local, "anyType");
        if (!simple_content && !any_type)
            return fail(c, "ct-props-correct: complex type '%.200s' has complex content derived from the simple type "
                           "'%.200s'", type_label(type).text, q);
        if (simple_content && ext && any_type)
            return fail(c, "ct-props-correct: complex type '%.200s' extends xs:anyType with simple content, but "
                           "xs:anyType has no simple content", type_label(type).text);
        if (simple_content && !ext && !any_type)
            return fail(c, "ct-props-correct: complex type '%.200s' restricts '%.200s' with simple content, but a "
                           "simple-content restriction needs a complex base type", type_label(type).text, q);
        // xs:anyType has mixed content that can be empty: a simple-content
        // restriction of it names its simple type in a child.
        if (simple_content && !ext && any_type && !xsd_find_child(d, "simpleType"))
            return fail(c, "src-ct: complex type '%.200s' restricts xs:anyType with simple content but gives no "
                           "xs:simpleType child", type_label(type).text);
        return 0;
    }
    quorvel_element* simple = lookup(c, d, q, XSD_DECL_SIMPLE_TYPE, nullptr);
    quorvel_element* complex = lookup(c, d, q, XSD_DECL_COMPLEX_TYPE, nullptr);
    if (simple && complex) return 0;
    if (!simple_content) {
        if (simple)
            return fail(c, "ct-props-correct: complex type '%.200s' has complex content derived from the simple type "
                           "'%.200s'", type_label(type).text, q);
        // Simple content admits no restriction to empty, element or mixed
        // content: each would let in what the base refuses, or refuse
        // every value it takes.
        if (complex && !ext && complex != type && has_simple_content(c, complex))
            return fail(c, "derivation-ok-restriction: complex type '%.200s' restricts '%.200s', which has simple "
                           "content, with complex content", type_label(type).text, q);
        return 0;
    }
    if (simple && !ext)
        return fail(c, "ct-props-correct: complex type '%.200s' restricts the simple type '%.200s' with simple "
                       "content, but a simple-content restriction needs a complex base type", type_label(type).text, q);
    if (complex && !has_simple_content(c, complex) && (ext || !mixed_and_emptiable(c, complex)))
        return fail(c, "ct-props-correct: complex type '%.200s' derives simple content from the complex type "
                       "'%.200s', which has no simple content", type_label(type).text, q);
    if (complex && !has_simple_content(c, complex) && !ext && !xsd_find_child(d, "simpleType"))
        return fail(c, "src-ct: complex type '%.200s' restricts the mixed complex type '%.200s' with simple content "
                       "but gives no xs:simpleType child", type_label(type).text, q);
    // The simple type a simple-content restriction gives must derive from
    // the simple type of its base's content.
    quorvel_element* own = !ext && complex && has_simple_content(c, complex) ? xsd_find_child(d, "simpleType") : nullptr;
    if (own) {
        tref base_content = content_simple_type(c, complex, 0);
        tref mine{};
        mine.type = own;
        if (base_content.known() && derives_from(c, mine, base_content, false) == 0)
            return fail(c, "derivation-ok-restriction: the simple type that complex type '%.200s' gives its content "
                           "does not derive from the content type of its base '%.200s'",
                        type_label(type).text, q);
    }
    return 0;
}

// ---- Circles --------------------------------------------------------------------------------------

struct edge {
    quorvel_element* to;
};

// What a schema element is to the circle walk, told by its local name
// with one comparison at most: the walk meets every element of every type.
enum class edge_site { other, closed, group_ref, derivation, list, member_union };

edge_site edge_site_of(const char* l) {
    switch (l[0]) {
        case 'a':  // attribute, assert, alternative, annotation: not entered; attributeGroup
            if (!std::strcmp(l, "attributeGroup")) return edge_site::group_ref;
            return !std::strcmp(l, "attribute") || !std::strcmp(l, "assert") || !std::strcmp(l, "alternative") ||
                           !std::strcmp(l, "annotation")
                       ? edge_site::closed
                       : edge_site::other;
        case 'e':  // element: not entered; extension
            if (!std::strcmp(l, "element")) return edge_site::closed;
            return !std::strcmp(l, "extension") ? edge_site::derivation : edge_site::other;
        case 'r':  // restriction
            return !std::strcmp(l, "restriction") ? edge_site::derivation : edge_site::other;
        case 'l':  // list
            return !std::strcmp(l, "list") ? edge_site::list : edge_site::other;
        case 'u':  // union
            return !std::strcmp(l, "union") ? edge_site::member_union : edge_site::other;
        default:
            return edge_site::other;
    }
}

// The global declarations a declaration leads to for the circle walk.
// Types: their base, and the list item and union member types of the
// simple types they hold (anonymous ones included), not element types.
// Attribute groups: the attribute groups they reference. Elements: their
// substitution group heads.
bool collect_edges(const ctx* c, quorvel_element* decl, int32_t kind, quorvel_grow_array<edge>* out) {
    auto add_type = [&](quorvel_element* at, const char* q) {
        quorvel_element* t = lookup(c, at, q, XSD_DECL_SIMPLE_TYPE, nullptr);
        if (!t) t = lookup(c, at, q, XSD_DECL_COMPLEX_TYPE, nullptr);
        return !t || out->push({t});
    };
    if (kind == XSD_DECL_ELEMENT) {
        // A name too long to read leads nowhere.
        return !find_in_list<512>(attr(decl, "substitutionGroup"), [&](const char* name) {
            quorvel_element* h = name ? lookup(c, decl, name, XSD_DECL_ELEMENT, nullptr) : nullptr;
            return h && !out->push({h});
        });
    }
    // Walk the declaration's own schema elements, not entering element
    // declarations or attributes (their types may refer back freely).
    quorvel_grow_array<quorvel_element*> stack;
    bool ok = stack.push(decl);
    while (ok && stack.count) {
        quorvel_element* e = stack.data[--stack.count];
        const char* l = schema_local(e);
        if (!l) continue;
        edge_site site = edge_site_of(l);
        if (e != decl && site == edge_site::closed) continue;
        if (kind == XSD_DECL_ATTRIBUTE_GROUP) {
            const char* r = site == edge_site::group_ref && e != decl ? attr(e, "ref") : nullptr;
            if (r && *r) {
                quorvel_element* g = lookup(c, e, r, XSD_DECL_ATTRIBUTE_GROUP, nullptr);
                if (g && !out->push({g})) ok = false;
            }
        } else {
            const char* b = site == edge_site::derivation ? attr(e, "base") : nullptr;
            if (b && *b && !add_type(e, b)) ok = false;
            const char* it = site == edge_site::list ? attr(e, "itemType") : nullptr;
            if (it && *it && !add_type(e, it)) ok = false;
            const char* mt = site == edge_site::member_union ? attr(e, "memberTypes") : nullptr;
            if (mt) {
                if (find_in_list<512>(mt, [&](const char* name) { return name && !add_type(e, name); })) ok = false;
            }
        }
        for (quorvel_element* k = xsd_first_child_element(e); k && ok; k = xsd_next_element(k))
            if (!stack.push(k)) ok = false;
    }
    stack.release();
    return ok;
}

const char* kind_word(int32_t kind) {
    switch (kind) {
        case XSD_DECL_ELEMENT:
            return "element '%.200s' is in its own substitution group";
        case XSD_DECL_ATTRIBUTE_GROUP:
            return "attribute group '%.200s' contains a reference to itself";
        default:
            return "type '%.200s' derives from itself";
    }
}

// Depth-first over the declarations of the given kinds, with an explicit
// stack: a declaration met again while on the path closes a circle.
int check_circles(ctx* c, const int32_t* kinds, size_t nkinds, int32_t word_kind) {
    colour_map colours;
    struct frame {
        quorvel_element* decl;
        size_t edge_start;
        size_t edge_next;
    };
    quorvel_grow_array<frame> stack;
    quorvel_grow_array<edge> edges;
    int result = 0;
    const xsd_decl_table* t = c->decls;
    for (uint64_t i = 0; t && t->mask && i <= t->mask && !result; i++) {
        const xsd_decl_entry& entry = t->entries[i];
        bool wanted = false;
        for (size_t k = 0; k < nkinds; k++) wanted = wanted || (entry.local && entry.kind == kinds[k]);
        if (!wanted || colours.get(entry.element)) continue;
        if (!colours.set(entry.element, 1) || !stack.push({entry.element, 0, 0})) {
            result = fail(c, "out of memory while checking the schema");
            break;
        }
        stack.data[0].edge_start = edges.count;
        if (!collect_edges(c, entry.element, entry.kind, &edges)) result = fail(c, "out of memory while checking the schema");
        stack.data[0].edge_next = stack.data[0].edge_start;
        while (stack.count && !result) {
            frame& f = stack.data[stack.count - 1];
            if (f.edge_next == edges.count) {
                colours.set(f.decl, 2);
                edges.count = f.edge_start;
                stack.count--;
                continue;
            }
            edge next = edges.data[f.edge_next++];
            quorvel_element* to = next.to;
            uint8_t colour = colours.get(to);
            if (colour == 1) {
                const char* n = attr(to, "name");
                // The declaration whose reference closes the circle.
                xsd_error_site(f.decl);
                result = fail(c, kind_word(word_kind), n ? n : "");
                break;
            }
            if (colour == 2) continue;
            size_t start = edges.count;
            if (!colours.set(to, 1) || !stack.push({to, start, start}) ||
                !collect_edges(c, to, entry.kind, &edges)) {
                result = fail(c, "out of memory while checking the schema");
                break;
            }
        }
        stack.count = 0;
        edges.count = 0;
    }
    colours.release();
    stack.release();
    edges.release();
    return result;
}

// What the walk over every document does at a schema element, told by its
// local name with one comparison at most. Redefinitions, overrides and
// annotations are passed with all they hold.
enum class type_site { other, passed, simple_type, complex_type, attribute_group, element };

type_site type_site_of(const char* l) {
    switch (l[0]) {
        case 'r':  // redefine
            return !std::strcmp(l, "redefine") ? type_site::passed : type_site::other;
        case 'o':  // override
            return !std::strcmp(l, "override") ? type_site::passed : type_site::other;
        case 'a':  // annotation, attributeGroup
            if (!std::strcmp(l, "annotation")) return type_site::passed;
            return !std::strcmp(l, "attributeGroup") ? type_site::attribute_group : type_site::other;
        case 's':  // simpleType
            return !std::strcmp(l, "simpleType") ? type_site::simple_type : type_site::other;
        case 'c':  // complexType
            return !std::strcmp(l, "complexType") ? type_site::complex_type : type_site::other;
        case 'e':  // element
            return !std::strcmp(l, "element") ? type_site::element : type_site::other;
        default:
            return type_site::other;
    }
}

// Whether member may stand for head by the derivation of its type: no
// step from the member's type up to the head's uses a method that the
// head or a type on the way blocks. A chain not followed here counts as
// blocked, so that only substitutes known for sure compete.
// known: for one head, the answers found so far for the types met on the
// way up (1 reaches the head's type, 2 does not), so that the members of a
// long chain of types each cost the steps to the next type already judged.
bool substitutable_type(ctx* c, quorvel_element* member, quorvel_element* head, colour_map* known = nullptr) {
    tref target = element_type(c, head, 0);
    // A member that declares no type takes a head's.
    if (!attr(member, "type") && !xsd_find_child(member, "complexType") && !xsd_find_child(member, "simpleType"))
        return true;
    tref t = element_type(c, member, 0);
    const char* head_block = block_of(c, head);
    auto type_block = [&](const tref& at) -> const char* {
        if (!at.type || !is(at.type, "complexType")) return nullptr;
        const char* b = attr(at.type, "block");
        return b ? b : attr(c->x->docs[doc_of(c, at.type)].root, "blockDefault");
    };
    quorvel_grow_array<quorvel_element*> path;
    auto answer = [&](bool yes) {
        for (size_t i = 0; known && i < path.count; i++) known->set(path.data[i], yes ? 1 : 2);
        path.release();
        return yes;
    };
    // Up the member type's chain, of any length: a circle among types is
    // refused before this runs, and Brent's finder ends one all the same.
    tref mark{};
    size_t power = 1, steps = 0;
    for (bool first = true;; first = false) {
        xsd_work_steps++;
        if (!t.known()) return answer(false);
        if (t.same(target)) return answer(true);
        if (known && t.type)
            if (uint8_t k = known->get(t.type)) return answer(k == 1);
        if (!first && t.same(mark)) return answer(false);
        if (first || ++steps == power) {
            mark = t;
            power *= 2;
            steps = 0;
        }
        if (known && t.type && !path.push(t.type)) known = nullptr;  // no memory: answers are not kept
        bool ext = false, unknown = false;
        tref up = base_of(c, t, &ext, &unknown);
        if (unknown) return answer(false);
        const char* method = ext ? "extension" : "restriction";
        if (has_token(head_block, method) || has_token(type_block(target), method) || has_token(type_block(up), method))
            return answer(false);
        t = up;
    }
}

bool collect_direct(ctx* c, sg_index* out) {
    const xsd_decl_table* t = c->decls;
    quorvel_grow_array<edge> up;
    bool ok = true;
    for (uint64_t i = 0; ok && t && t->mask && i <= t->mask; i++) {
        const xsd_decl_entry& entry = t->entries[i];
        if (!entry.local || entry.kind != XSD_DECL_ELEMENT || !attr(entry.element, "substitutionGroup")) continue;
        up.count = 0;
        ok = collect_edges(c, entry.element, XSD_DECL_ELEMENT, &up);
        for (size_t k = 0; ok && k < up.count; k++)
            if (up.data[k].to != entry.element) ok = out->direct.push({up.data[k].to, entry.element});
    }
    up.release();
    if (ok)
        std::sort(out->direct.data, out->direct.data + out->direct.count,
                  [](const sg_member& a, const sg_member& b) { return a.head < b.head; });
    return ok;
}

// The direct members of a head: a run of index->direct.
const sg_member* direct_members(const sg_index* index, quorvel_element* head, size_t* n) {
    const sg_member* begin = index->direct.data;
    const sg_member* end = begin + index->direct.count;
    const sg_member* lo = std::lower_bound(begin, end, head,
                                           [](const sg_member& m, quorvel_element* h) { return m.head < h; });
    size_t k = 0;
    while (lo + k < end && lo[k].head == head) k++;
    *n = k;
    return lo;
}

// The members a head stands for (pairs (head, member)), gathered on first
// use; *n 0 when it has none. Without memory c->gave_up is set and the
// answer is empty.
const sg_member* members_of(ctx* c, quorvel_element* head, size_t* n) {
    *n = 0;
    sg_index* index = c->members;
    if (!index || index->failed) return nullptr;
    size_t at = index->run_of(head);
    if (!at) {
        // Below the head, every path: each member once.
        size_t first = index->gathered.count;
        colour_map seen, judged;
        quorvel_grow_array<quorvel_element*> todo;
        bool ok = seen.set(head, 1) && todo.push(head);
        bool blocked = has_token(block_of(c, head), "substitution");
        while (ok && todo.count) {
            quorvel_element* h = todo.data[--todo.count];
            size_t k = 0;
            const sg_member* run = direct_members(index, h, &k);
            for (size_t i = 0; ok && i < k; i++) {
                xsd_work_steps++;
                quorvel_element* m = run[i].member;
                if (seen.get(m)) continue;
                ok = seen.set(m, 1) && todo.push(m);
                if (ok && !blocked && !means_true(attr(m, "abstract")) && substitutable_type(c, m, head, &judged))
                    ok = index->gathered.push({head, m});
            }
        }
        seen.release();
        judged.release();
        todo.release();
        ok = ok && index->run_first.push(first) && index->run_count.push(index->gathered.count - first);
        if (ok) ok = index->set_run(head, index->run_first.count);
        if (!ok) {
            index->failed = true;
            c->gave_up = true;
            return nullptr;
        }
        at = index->run_first.count;
    }
    size_t r = size_t(at) - 1;
    *n = index->run_count.data[r];
    return index->gathered.data + index->run_first.data[r];
}

// Walks the elements of every document the compile reads, each before its
// children, calling visit(e, root of e's document): -1 stops the walk (the
// check failed), 1 passes over e's children, 0 goes on into them. The
// result: 0, or -1 when a visit or memory failed.
template <typename F>
int walk_documents(ctx* c, F visit) {
    quorvel_xsd* x = c->x;
    quorvel_grow_array<quorvel_element*> stack;
    int result = 0;
    for (uint64_t d = 0; d < x->doc_count && !result; d++) {
        if (x->docs[d].skip) continue;
        if (!stack.push(x->docs[d].root)) result = fail(c, "out of memory while checking the schema");
        while (stack.count && !result) {
            quorvel_element* e = stack.data[--stack.count];
            int v = visit(e, x->docs[d].root);
            if (v < 0) result = -1;
            if (v) continue;
            for (quorvel_element* k = xsd_first_child_element(e); k && !result; k = xsd_next_element(k))
                if (!stack.push(k)) result = fail(c, "out of memory while checking the schema");
        }
        stack.count = 0;
    }
    stack.release();
    return result;
}

}  // namespace xsd_derive

using namespace xsd_derive;

// ---- Entry ----------------------------------------------------------------------------------------

int xsd_check_derive(quorvel_xsd* x) {
    if (!x || !x->decls || !x->docs) return 0;
    ctx c{};
    c.x = x;
    c.decls = x->decls;
    const int32_t type_kinds[] = {XSD_DECL_SIMPLE_TYPE, XSD_DECL_COMPLEX_TYPE};
    const int32_t element_kinds[] = {XSD_DECL_ELEMENT};
    if (check_circles(&c, type_kinds, 2, XSD_DECL_SIMPLE_TYPE)) return -1;
    if (check_circles(&c, element_kinds, 1, XSD_DECL_ELEMENT)) return -1;
    // Version 1.0 refuses an attribute group that reaches itself; 1.1
    // takes the attributes of each group once.
    const int32_t group_kinds[] = {XSD_DECL_ATTRIBUTE_GROUP};
    if (!x->is_1_1 && check_circles(&c, group_kinds, 1, XSD_DECL_ATTRIBUTE_GROUP)) return -1;
    colour_map heads;
    c.heads = &heads;
    const xsd_decl_table* table = x->decls;
    for (uint64_t i = 0; table->mask && i <= table->mask; i++) {
        const xsd_decl_entry& entry = table->entries[i];
        if (!entry.local || entry.kind != XSD_DECL_ELEMENT) continue;
        quorvel_grow_array<edge> to;
        bool ok = collect_edges(&c, entry.element, XSD_DECL_ELEMENT, &to);
        for (size_t k = 0; ok && k < to.count; k++) ok = heads.set(to.data[k].to, 1);
        to.release();
        if (!ok) {
            heads.release();
            return fail(&c, "out of memory while checking the schema");
        }
    }
    // What each head stands for in a content-model restriction.
    sg_index members;
    type_memo types;
    c.types = &types;
    colour_map simple_content;
    c.simple_content = &simple_content;
    uses_memo uses;
    c.uses = &uses;
    colour_map default_open;
    c.default_open = &default_open;
    if (!collect_direct(&c, &members)) {
        members.release();
        heads.release();
        types.release();
        simple_content.release();
        uses.release();
        default_open.release();
        return fail(&c, "out of memory while checking the schema");
    }
    c.members = &members;
    // Every type of every document, global or anonymous, outside redefine.
    int result = walk_documents(&c, [&](quorvel_element* e, quorvel_element* root) {
        xsd_error_site(e);
        const char* l = schema_local(e);
        type_site site = l ? type_site_of(l) : type_site::passed;
        if (site == type_site::passed && l && !std::strcmp(l, "redefine") && !conditional(e)) {
            // The attributes of redefined types and attribute groups:
            // each once, and a group that drops its original restricts it.
            for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k)) {
                if (conditional(k)) continue;
                if (is(k, "complexType") && check_attribute_uses(&c, k, true)) return -1;
                if (is(k, "attributeGroup") &&
                    (check_attribute_uses(&c, k, false) || check_attribute_group_redefinition(&c, k)))
                    return -1;
                if (is(k, "group") && check_group_redefinition(&c, k)) return -1;
            }
            return 1;
        }
        if (site == type_site::passed || conditional(e)) return 1;
        if (site == type_site::simple_type || site == type_site::complex_type) {
            bool complex = site == type_site::complex_type;
            if (check_base_kind(&c, e)) return -1;
            if (complex && check_content_restriction(&c, e)) return -1;
            if (complex && check_extension_mixed(&c, e)) return -1;
            if (complex && check_attribute_uses(&c, e, true)) return -1;
        } else if (site == type_site::attribute_group && quorvel_element_parent(e) == root) {
            if (check_attribute_uses(&c, e, false)) return -1;
        } else if (site == type_site::element && quorvel_element_parent(e) == root) {
            if (check_substitution(&c, e)) return -1;
        }
        return 0;
    });
    members.release();
    heads.release();
    types.release();
    simple_content.release();
    uses.release();
    default_open.release();
    return result;
}

int xsd_check_deterministic(quorvel_xsd* x) {
    if (!x || !x->decls || !x->docs) return 0;
    ctx c{};
    c.x = x;
    c.decls = x->decls;
    colour_map heads;
    c.heads = &heads;
    sg_index members;
    type_memo types;
    c.types = &types;
    colour_map simple_content;
    c.simple_content = &simple_content;
    element_map<quorvel_element*> content_roots;
    c.content_roots = &content_roots;
    bool ok = collect_direct(&c, &members);
    c.members = &members;
    // Every head with a direct member; one whose members are all blocked
    // stands for none of them.
    for (size_t i = 0; ok && i < members.direct.count; i++) ok = heads.set(members.direct.data[i].head, 1);
    int result = ok ? 0 : fail(&c, "out of memory while checking the schema");
    // Every complex type of every document, global or anonymous, outside
    // redefinitions (whose bases are not followed here).
    if (!result) result = walk_documents(&c, [&](quorvel_element* e, quorvel_element*) {
        const char* l = schema_local(e);
        type_site site = l ? type_site_of(l) : type_site::passed;
        if (site == type_site::passed || conditional(e)) return 1;
        xsd_error_site(e);
        return site == type_site::complex_type && check_deterministic(&c, e) ? -1 : 0;
    });
    members.release();
    heads.release();
    types.release();
    simple_content.release();
    content_roots.release();
    return result;
}
