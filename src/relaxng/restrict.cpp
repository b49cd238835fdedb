// The restrictions a loaded grammar must meet on attributes and
// interleave, judged as if every ref to a definition stood expanded in
// place (an element's content ends at the elements inside it):
//  - the operands of a group or interleave hold no attribute patterns whose
//    name classes share a name;
//  - an attribute whose name class has anyName or nsName stands inside
//    oneOrMore (zeroOrMore counts: it is oneOrMore made optional);
//  - the operands of an interleave hold no element patterns whose name
//    classes share a name, and text in at most one of them.
// A group, interleave, oneOrMore, list or attribute that holds notAllowed
// is notAllowed itself and so escapes these checks with all it holds, as
// does a notAllowed alternative of a choice; a definition that only such
// patterns refer to is not judged.
//
// Each definition the start reaches is summed up once (the attribute and
// element patterns it holds outside elements, whether it holds text), in
// an order that finishes a definition before those that refer to it, so
// that refs cost one look-up however deep their chains go. Each group or
// interleave is then checked once: the largest of its operands' sets takes
// in the others' single names through its table, so the work grows with
// the smaller operands (a class other than one name is tried against all
// that the other operands hold). A set is copied only when several refs
// share it, which their expansion in place would have done anyway.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/core.h"
#include "relaxng/rng.h"

namespace {

// Neither a namespace nor a local name can be this (names of XML documents
// hold no control characters), so it stands for "any other".
constexpr const char kOther[] = "\x01";

using pattern = quorvel_rng_pattern;

// What a pattern holds outside the elements inside it.
struct pattern_set;

struct summary {
    pattern_set* attrs = nullptr;  // NULL when none
    pattern_set* elems = nullptr;
    bool text = false;
    bool not_allowed = false;
    // An attribute with anyName or nsName that no oneOrMore holds yet.
    const pattern* bare = nullptr;
};

struct checker {
    char* err;
    const char* where_kind = "start";  // "start", "define" or "element"
    const pattern* where_element = nullptr;
    const char* where_name = nullptr;
    summary* memo = nullptr;  // by the definition's mark - 1
    size_t memo_count = 0;
    quorvel_grow_array<const pattern*> elements;  // element patterns whose content is still to check
    quorvel_grow_array<pattern_set*> sets;        // every set made, freed at the end
    uint32_t stamp = 0;                           // the last tag given to an operand
    bool failed = false;
    rng_not_allowed_view* na = nullptr;  // whether patterns are notAllowed once simplified
    bool* reached = nullptr;             // by mark - 1: the definition is reached once notAllowed is taken away
    size_t define_count = 0;             // of reached
};

void fail(checker& c, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The first failure (a refusal or no memory) is the one reported.
void fail(checker& c, const char* format, ...) {
    if (c.failed) return;
    c.failed = true;
    char what[200];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(what, sizeof what, format, ap);
    va_end(ap);
    if (std::strcmp(c.where_kind, "define") == 0) {
        std::snprintf(c.err, kRngErrorSize, "define %s: %s", rng_display_name(c.where_name), what);
    } else if (c.where_element) {
        const pattern* e = c.where_element;
        if (e->any_name || !e->name)
            std::snprintf(c.err, kRngErrorSize, "element of a name class: %s", what);
        else if (e->ns && e->ns[0])
            std::snprintf(c.err, kRngErrorSize, "element {%s}%s: %s", e->ns, e->name, what);
        else
            std::snprintf(c.err, kRngErrorSize, "element %s: %s", e->name, what);
    } else {
        std::snprintf(c.err, kRngErrorSize, "start: %s", what);
    }
}

void out_of_memory(checker& c) {
    if (c.failed) return;
    c.failed = true;
    std::snprintf(c.err, kRngErrorSize, "out of memory");
}

void too_deep(checker& c) {
    if (c.failed) return;
    c.failed = true;
    std::snprintf(c.err, kRngErrorSize, "patterns nested too deeply to check");
}

// ---- Name classes -----------------------------------------------------------------------

// The name class of an element or attribute pattern; `own` holds it when
// the pattern keeps it in its own fields.
const rng_name_class* class_of(const pattern* p, rng_name_class* own) {
    if (p->name_class) return p->name_class;
    std::memset(own, 0, sizeof *own);
    if (!p->any_name) {
        own->kind = kNcName;
        own->local = const_cast<char*>(p->name ? p->name : "");
        own->ns = const_cast<char*>(p->ns ? p->ns : "");
    } else if (p->ns) {
        own->kind = kNcNsName;
        own->ns = p->ns;
    } else {
        own->kind = kNcAnyName;
    }
    return own;
}

bool has_open_class(const rng_name_class* nc) {
    for (; nc; nc = nc->next) {
        if (nc->kind == kNcAnyName || nc->kind == kNcNsName) return true;
        if (nc->kind == kNcChoice && has_open_class(nc->first)) return true;
    }
    return false;
}

// Whether the pattern's name class has anyName or nsName in it.
bool open_name(const pattern* p) { return p->any_name && (!p->name_class || has_open_class(p->name_class)); }

struct witness {
    const char* ns;
    const char* local;
};

bool in_both(const rng_name_class* a, const rng_name_class* b, const char* ns, const char* local, witness* w) {
    rng_compile_steps++;
    if (!rng_name_class_contains(a, ns, local) || !rng_name_class_contains(b, ns, local)) return false;
    *w = witness{ns, local};
    return true;
}

// Tries, against a and b, the names that stand for every name as far as
// the classes can tell names apart: each name written in `from` (excepts
// included), any other name of each namespace written there, and a name
// of a namespace written nowhere.
bool probe_names(const rng_name_class* from, const rng_name_class* a, const rng_name_class* b, witness* w) {
    for (const rng_name_class* nc = from; nc; nc = nc->next) {
        switch (nc->kind) {
            case kNcName:
                if (in_both(a, b, nc->ns, nc->local, w)) return true;
                break;
            case kNcNsName:
                if (in_both(a, b, nc->ns, kOther, w)) return true;
                break;
            case kNcChoice:
                if (probe_names(nc->first, a, b, w)) return true;
                break;
            default: break;
        }
        if (nc->except && probe_names(nc->except, a, b, w)) return true;
    }
    return false;
}

// Whether some name belongs to both classes (one such name in *w).
bool classes_overlap(const rng_name_class* a, const rng_name_class* b, witness* w) {
    return probe_names(a, a, b, w) || probe_names(b, a, b, w) || in_both(a, b, kOther, kOther, w);
}

// ---- What a pattern simplifies to --------------------------------------------------------
//
// The restrictions are judged after notAllowed has taken away what holds
// it, so nothing inside such patterns (and no definition only they refer
// to) is judged.

bool not_allowed(checker& c, const pattern* p, int depth) {
    bool answer = c.na->pattern(p, depth);
    if (c.na->too_deep) too_deep(c);
    return answer;
}

bool chain_not_allowed(checker& c, const pattern* chain, int depth) {
    bool answer = c.na->chain(chain, depth);
    if (c.na->too_deep) too_deep(c);
    return answer;
}

// Marks the definitions a pattern reaches once notAllowed is taken away,
// as `reached`; the chains still to walk (element contents, definitions,
// each once) go to todo.
void reach_chain(checker& c, const pattern* chain, quorvel_grow_array<const pattern*>& todo, int depth);

void reach(checker& c, const pattern* p, quorvel_grow_array<const pattern*>& todo, int depth) {
    if (depth > kRngMaxCheckDepth) {
        too_deep(c);
        return;
    }
    rng_compile_steps++;
    switch (p->kind) {
        case kRngElement:
            // Its content: the chain after its name class.
            if (p->first_child && !todo.push(p->first_child)) out_of_memory(c);
            return;
        case kRngRef: {
            const quorvel_rng_define* d = p->target;
            if (!d || d->mark <= 0 || static_cast<size_t>(d->mark) > c.define_count || c.reached[d->mark - 1]) return;
            c.reached[d->mark - 1] = true;
            if (d->pattern && !todo.push(d->pattern)) out_of_memory(c);
            return;
        }
        case kRngChoice:
            for (const pattern* k = p->first_child; k; k = k->next)
                if (!not_allowed(c, k, depth + 1)) reach(c, k, todo, depth + 1);
            return;
        case kRngGroup:
        case kRngInterleave:
        case kRngOneOrMore:
        case kRngZeroOrMore:
        case kRngOptional:
        case kRngMixed:
        case kRngList:
        case kRngAttribute: reach_chain(c, p->first_child, todo, depth + 1); return;
        default: return;  // empty, text, data, value, notAllowed
    }
}

void reach_chain(checker& c, const pattern* chain, quorvel_grow_array<const pattern*>& todo, int depth) {
    if (chain_not_allowed(c, chain, depth)) return;
    for (const pattern* p = chain; p; p = p->next)
        if (p->kind != kRngParam && p->kind != kRngExcept) reach(c, p, todo, depth);
}

// ---- Sets of patterns ---------------------------------------------------------------------

uint32_t mix(uint32_t h, const char* s) {
    for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return (h ^ 0xFFu) * 16777619u;
}

// The attribute (or element) patterns a pattern holds: single names by
// name, each name once, and the patterns of other classes apart. Each
// entry carries the tag of the operand it came in with, so that a merge
// tells the operands apart without a table of its own. A set is changed
// in place only by its one holder; one that several refs lend out is
// copied first.
struct pattern_set {
    struct name {
        const char* ns;
        const char* local;
        uint32_t tag;
    };
    struct open {
        const pattern* p;
        uint32_t tag;
    };
    quorvel_grow_array<name> names;
    quorvel_grow_array<open> opens;
    uint32_t* slots = nullptr;  // names index + 1, 0 free
    uint32_t mask = 0;
    uint32_t users = 1;

    size_t size() const { return names.count + opens.count; }
    void release_storage() {
        names.release();
        opens.release();
        quorvel_work_free(slots);
        slots = nullptr;
    }
    uint32_t hash(const char* ns, const char* local) const { return mix(mix(2166136261u, ns), local); }
    name* find(const char* ns, const char* local) {
        if (!slots) return nullptr;
        for (uint32_t i = hash(ns, local) & mask; slots[i]; i = (i + 1) & mask) {
            rng_compile_steps++;
            name& n = names.data[slots[i] - 1];
            if (!std::strcmp(n.local, local) && !std::strcmp(n.ns, ns)) return &n;
        }
        return nullptr;
    }
    bool grow_table() {
        uint32_t size = 16;
        while (size < (names.count + 1) * 2) {
            if (size >= (1u << 30)) return false;
            size *= 2;
        }
        if (slots && size <= mask + 1) return true;
        auto* fresh = static_cast<uint32_t*>(quorvel_work_calloc(sizeof(uint32_t) * size));
        if (!fresh) return false;
        quorvel_work_free(slots);
        slots = fresh;
        mask = size - 1;
        for (uint32_t k = 0; k < names.count; k++) {
            rng_compile_steps++;
            uint32_t i = hash(names.data[k].ns, names.data[k].local) & mask;
            while (slots[i]) i = (i + 1) & mask;
            slots[i] = k + 1;
        }
        return true;
    }
    // A name not held yet.
    bool add_name(const char* ns, const char* local, uint32_t tag) {
        if (names.count >= (1u << 29) || !grow_table() || !names.push(name{ns, local, tag})) return false;
        uint32_t i = hash(ns, local) & mask;
        while (slots[i]) i = (i + 1) & mask;
        slots[i] = static_cast<uint32_t>(names.count);
        return true;
    }
    bool holds_open(const pattern* p) const {
        for (size_t k = 0; k < opens.count; k++)
            if (opens.data[k].p == p) return true;
        return false;
    }
};

pattern_set* new_set(checker& c);

pattern_set* copy_set(checker& c, const pattern_set* from) {
    pattern_set* s = new_set(c);
    if (!s) return nullptr;
    for (size_t k = 0; k < from->names.count; k++) {
        rng_compile_steps++;
        const pattern_set::name& n = from->names.data[k];
        if (!s->add_name(n.ns, n.local, n.tag)) return nullptr;
    }
    for (size_t k = 0; k < from->opens.count; k++)
        if (!s->opens.push(from->opens.data[k])) return nullptr;
    return s;
}

// The set for its holder to change: the same one when nobody else holds
// it, else a copy.
pattern_set* own(checker& c, pattern_set* s) {
    if (s->users <= 1) return s;
    s->users--;
    return copy_set(c, s);
}

void let_go(pattern_set* s) {
    if (s && s->users && --s->users == 0) s->release_storage();
}

// ---- Summaries --------------------------------------------------------------------------

const char* shown(const char* ns, const char* local, char* buffer, size_t size) {
    if (ns[0])
        std::snprintf(buffer, size, "\"{%s}%s\"", ns, local);
    else
        std::snprintf(buffer, size, "\"%s\"", local);
    return buffer;
}

void report_overlap(checker& c, bool elements, const char* op, const witness& w) {
    const char* what = elements ? "element" : "attribute";
    char name[160];
    if (w.local != kOther)
        fail(c, "duplicate %s %s in %s", what, shown(w.ns, w.local, name, sizeof name), op);
    else if (w.ns == kOther)
        fail(c, "duplicate %s in %s: both name classes take names of other namespaces", what, op);
    else if (w.ns[0])
        fail(c, "duplicate %s in %s: both name classes take other names of namespace \"%s\"", what, op, w.ns);
    else
        fail(c, "duplicate %s in %s: both name classes take other names of no namespace", what, op);
}

// The sets of the operands as one, the largest taken over and the others
// poured into it. With `op` (a group's or interleave's name), patterns of
// two operands that share a name refuse the grammar. Takes every set.
pattern_set* merge_sets(checker& c, pattern_set* const* sets, size_t n, bool elements, const char* op) {
    size_t base = n;
    for (size_t i = 0; i < n; i++)
        if (sets[i] && (base == n || sets[i]->size() > sets[base]->size())) base = i;
    if (base == n) return nullptr;
    pattern_set* into = own(c, sets[base]);
    if (!into) {
        out_of_memory(c);
        return nullptr;
    }
    for (size_t i = 0; i < n && !c.failed; i++) {
        pattern_set* from = sets[i];
        if (!from || i == base) continue;
        uint32_t tag = ++c.stamp;
        // Its classes against all that the set holds: every entry there came
        // with another operand.
        for (size_t k = 0; op && k < from->opens.count && !c.failed; k++) {
            rng_name_class own_a, own_b;
            const rng_name_class* a = class_of(from->opens.data[k].p, &own_a);
            witness w{};
            for (size_t m = 0; m < into->names.count && !c.failed; m++) {
                rng_compile_steps++;
                const pattern_set::name& e = into->names.data[m];
                if (rng_name_class_contains(a, e.ns, e.local)) report_overlap(c, elements, op, witness{e.ns, e.local});
            }
            for (size_t m = 0; m < into->opens.count && !c.failed; m++)
                if (classes_overlap(a, class_of(into->opens.data[m].p, &own_b), &w)) report_overlap(c, elements, op, w);
        }
        for (size_t k = 0; k < from->names.count && !c.failed; k++) {
            rng_compile_steps++;
            const pattern_set::name& e = from->names.data[k];
            if (op) {
                for (size_t m = 0; m < into->opens.count && !c.failed; m++) {
                    rng_compile_steps++;
                    rng_name_class own_b;
                    if (into->opens.data[m].tag != tag &&
                        rng_name_class_contains(class_of(into->opens.data[m].p, &own_b), e.ns, e.local))
                        report_overlap(c, elements, op, witness{e.ns, e.local});
                }
            }
            if (c.failed) break;
            if (into->find(e.ns, e.local)) {
                if (op) report_overlap(c, elements, op, witness{e.ns, e.local});
                continue;
            }
            if (!into->add_name(e.ns, e.local, tag)) out_of_memory(c);
        }
        for (size_t k = 0; k < from->opens.count && !c.failed; k++) {
            rng_compile_steps++;
            const pattern* p = from->opens.data[k].p;
            if (!op && into->holds_open(p)) continue;
            if (!into->opens.push(pattern_set::open{p, tag})) out_of_memory(c);
        }
        let_go(from);
    }
    return into;
}

summary summarize(checker& c, const pattern* p);

void let_go(const summary& s) {
    let_go(s.attrs);
    let_go(s.elems);
}

bool holds_anything(const summary& s) { return s.attrs || s.elems || s.text || s.bare; }

// The operands' summaries as one. `op`: see merge_sets (elements are
// checked only for an interleave).
summary merge(checker& c, quorvel_grow_array<summary>& ops, const char* op, bool interleave) {
    summary out;
    if (ops.count == 1) return ops.data[0];
    int with_text = 0;
    for (size_t i = 0; i < ops.count; i++) {
        with_text += ops.data[i].text ? 1 : 0;
        if (!out.bare) out.bare = ops.data[i].bare;
    }
    out.text = with_text > 0;
    if (op && interleave && with_text > 1) fail(c, "text in two branches of %s", op);
    quorvel_grow_array<pattern_set*> sets;
    for (size_t i = 0; i < ops.count; i++)
        if (!sets.push(ops.data[i].attrs)) out_of_memory(c);
    if (!c.failed) out.attrs = merge_sets(c, sets.data, sets.count, false, op);
    sets.count = 0;
    for (size_t i = 0; i < ops.count; i++)
        if (!sets.push(ops.data[i].elems)) out_of_memory(c);
    if (!c.failed) out.elems = merge_sets(c, sets.data, sets.count, true, interleave ? op : nullptr);
    sets.release();
    return out;
}

// A chain of patterns that stand one after the other (group, interleave,
// the content of an element or attribute), checked and summed up.
// `mixed` adds text as one more operand of the interleave.
summary summarize_operands(checker& c, const pattern* chain, uint32_t kind, bool mixed = false) {
    summary out;
    // A notAllowed operand takes the whole away before anything in it is judged.
    if (chain_not_allowed(c, chain, 0)) {
        out.not_allowed = true;
        return out;
    }
    quorvel_grow_array<summary> ops;
    for (const pattern* p = chain; p && !c.failed; p = p->next) {
        summary s = summarize(c, p);
        if (s.not_allowed) {
            for (size_t i = 0; i < ops.count; i++) let_go(ops.data[i]);
            ops.release();
            out.not_allowed = true;
            return out;
        }
        if (holds_anything(s) && !ops.push(s)) out_of_memory(c);
    }
    if (mixed && !c.failed) {
        summary text;
        text.text = true;
        if (!ops.push(text)) out_of_memory(c);
    }
    if (!c.failed && ops.count) {
        bool interleave = kind == kRngInterleave;
        out = merge(c, ops, interleave ? (mixed ? "mixed" : "interleave") : "group", interleave);
    }
    ops.release();
    return out;
}

summary summarize_choice(checker& c, const pattern* chain) {
    summary out;
    quorvel_grow_array<summary> ops;
    bool any = false;
    for (const pattern* p = chain; p && !c.failed; p = p->next) {
        // An alternative that cannot match is dropped unjudged.
        if (not_allowed(c, p, 0)) continue;
        summary s = summarize(c, p);
        if (s.not_allowed) continue;
        any = true;
        if (holds_anything(s) && !ops.push(s)) out_of_memory(c);
    }
    if (chain && !any) out.not_allowed = true;
    if (!c.failed && ops.count) out = merge(c, ops, nullptr, false);
    ops.release();
    return out;
}

pattern_set* new_set(checker& c) {
    auto* s = static_cast<pattern_set*>(quorvel_work_calloc(sizeof(pattern_set)));
    if (!s) return nullptr;
    new (s) pattern_set();
    if (!c.sets.push(s)) {
        quorvel_work_free(s);
        return nullptr;
    }
    return s;
}

// A set of one pattern.
pattern_set* one_pattern(checker& c, const pattern* p) {
    pattern_set* s = new_set(c);
    bool ok = s != nullptr;
    if (ok && p->any_name)
        ok = s->opens.push(pattern_set::open{p, 0});
    else if (ok)
        ok = s->add_name(p->ns ? p->ns : "", p->name ? p->name : "", 0);
    if (!ok) {
        out_of_memory(c);
        return nullptr;
    }
    return s;
}

summary summarize_node(checker& c, const pattern* p) {
    rng_compile_steps++;
    summary out;
    switch (p->kind) {
        case kRngNotAllowed: out.not_allowed = true; return out;
        case kRngText: out.text = true; return out;
        case kRngElement:
            if (!c.elements.push(p)) out_of_memory(c);
            out.elems = one_pattern(c, p);
            return out;
        case kRngAttribute: {
            // Its value is notAllowed or not; nothing else in it counts.
            summary value = summarize_operands(c, p->first_child, kRngGroup);
            let_go(value);
            if (value.not_allowed) {
                out.not_allowed = true;
                return out;
            }
            out.attrs = one_pattern(c, p);
            if (open_name(p)) out.bare = p;
            return out;
        }
        case kRngGroup:
        case kRngInterleave: return summarize_operands(c, p->first_child, p->kind);
        case kRngMixed: return summarize_operands(c, p->first_child, kRngInterleave, true);
        case kRngChoice: return summarize_choice(c, p->first_child);
        case kRngOptional:
        case kRngZeroOrMore:
        case kRngOneOrMore:
            out = summarize_operands(c, p->first_child, kRngGroup);
            if (p->kind != kRngOptional) out.bare = nullptr;
            // optional and zeroOrMore stand for a choice with empty.
            if (out.not_allowed && p->kind != kRngOneOrMore) out = summary{};
            return out;
        case kRngList: {
            summary items = summarize_operands(c, p->first_child, kRngGroup);
            let_go(items);
            out.not_allowed = items.not_allowed;
            return out;
        }
        case kRngRef: {
            const quorvel_rng_define* d = p->target;
            if (d && d->mark > 0 && static_cast<size_t>(d->mark) <= c.memo_count) return c.memo[d->mark - 1];
            return out;
        }
        default: return out;  // empty, data, value, and what they hold
    }
}

// A pattern that is notAllowed takes the elements inside it along: none
// of them can ever be reached, so their content is not checked.
summary summarize(checker& c, const pattern* p) {
    size_t pending = c.elements.count;
    summary s = summarize_node(c, p);
    if (s.not_allowed && c.elements.count > pending) c.elements.count = pending;
    return s;
}

// Counts the refs of a chain by the definitions they lead to (marks set).
void count_refs(const pattern* chain, uint32_t* refs, size_t count) {
    for (const pattern* p = chain; p; p = p->next) {
        rng_compile_steps++;
        if (p->kind == kRngRef) {
            const quorvel_rng_define* d = p->target;
            if (d && d->mark > 0 && static_cast<size_t>(d->mark) <= count) refs[d->mark - 1]++;
        }
        count_refs(p->first_child, refs, count);
    }
}

}  // namespace

int rng_check_restrictions(quorvel_rng_grammar* g, quorvel_rng_define* const* order, size_t count,
                           rng_not_allowed_view& na, bool* reached, char* err) {
    checker c;
    c.err = err;
    c.memo = static_cast<summary*>(quorvel_work_calloc(sizeof(summary) * (count ? count : 1)));
    auto* refs = static_cast<uint32_t*>(quorvel_work_calloc(sizeof(uint32_t) * (count ? count : 1)));
    if (!c.memo || !refs) out_of_memory(c);
    // How many refs lead to each definition: that many holders share what
    // it holds.
    for (size_t i = 0; i < count; i++) order[i]->mark = static_cast<int32_t>(i + 1);
    if (!c.failed) {
        count_refs(g->start, refs, count);
        for (size_t i = 0; i < count; i++) count_refs(order[i]->pattern, refs, count);
    }
    // What the start reaches once notAllowed is taken away: only those
    // definitions are judged.
    c.na = &na;
    c.reached = reached;
    std::memset(reached, 0, count);
    if (!c.failed) {
        c.define_count = count;
        quorvel_grow_array<const pattern*> todo;
        reach_chain(c, g->start, todo, 0);
        while (todo.count && !c.failed) reach_chain(c, todo.data[--todo.count], todo, 0);
        todo.release();
    }
    // Definitions, each after those it refers to outside elements.
    for (size_t i = 0; i < count && !c.failed; i++) {
        quorvel_rng_define* d = order[i];
        if (!c.reached[i]) {
            c.memo[i] = summary{};
            c.memo_count = i + 1;
            continue;
        }
        c.where_kind = "define";
        c.where_name = d->name;
        summary s = d->pattern ? summarize_operands(c, d->pattern, kRngGroup) : summary{};
        for (pattern_set* set : {s.attrs, s.elems})
            if (set && refs[i] > 1) set->users += refs[i] - 1;
        c.memo[i] = s;
        c.memo_count = i + 1;
    }
    c.where_kind = "start";
    if (!c.failed) {
        summary s = summarize_operands(c, g->start, kRngGroup);
        if (s.bare && !c.failed) fail(c, "attribute with anyName or nsName outside oneOrMore or zeroOrMore");
    }
    // Element contents, each element once (an element reached from
    // several places is the same pattern).
    c.where_kind = "element";
    while (c.elements.count && !c.failed) {
        const pattern* e = c.elements.data[--c.elements.count];
        c.where_element = e;
        summary s = summarize_operands(c, e->first_child, kRngGroup);
        if (s.bare && !c.failed) fail(c, "attribute with anyName or nsName outside oneOrMore or zeroOrMore");
        let_go(s);
    }
    for (size_t i = 0; i < count; i++) order[i]->mark = 0;
    for (size_t i = 0; i < c.sets.count; i++) {
        c.sets.data[i]->release_storage();
        c.sets.data[i]->~pattern_set();
        quorvel_work_free(c.sets.data[i]);
    }
    c.sets.release();
    c.elements.release();
    quorvel_work_free(c.memo);
    quorvel_work_free(refs);
    return c.failed ? 0 : 1;
}
