// The restrictions a loaded grammar must meet on attributes and
// interleave, judged as if every ref to a definition stood expanded in
// place (an element's content ends at the elements inside it):
//  - the operands of a group or interleave hold no attribute patterns whose
//    name classes share a name;
//  - an attribute whose name class has anyName or nsName stands inside
//    oneOrMore (zeroOrMore counts: it is oneOrMore made optional);
//  - the operands of an interleave hold no element patterns whose name
//    classes share a name, and text in at most one of them.
// A group, interleave, oneOrMore or attribute that holds notAllowed is
// notAllowed itself and so escapes these checks, as does a notAllowed
// alternative of a choice.
//
// Each definition the start reaches is summed up once (the attribute and
// element patterns it holds outside elements, whether it holds text), in
// an order that finishes a definition before those that refer to it, so
// that refs cost one look-up however deep their chains go. Each group or
// interleave is then checked once, in time that grows with the patterns
// its operands hold.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "relaxng/rng.h"

namespace {

// Neither a namespace nor a local name can be this (names of XML documents
// hold no control characters), so it stands for "any other".
constexpr const char kOther[] = "\x01";

using pattern = quorvel_rng_pattern;

// What a pattern holds outside the elements inside it. The arrays are
// never changed once made: summaries share them.
struct summary {
    const pattern* const* attrs = nullptr;
    const pattern* const* elems = nullptr;
    uint32_t attr_count = 0;
    uint32_t elem_count = 0;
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
    quorvel_grow_array<void*> blocks;             // the arrays of the summaries
    bool failed = false;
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

// ---- Tables -----------------------------------------------------------------------------

uint32_t mix(uint32_t h, const char* s) {
    for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return (h ^ 0xFFu) * 16777619u;
}

uint32_t slots_for(size_t n) {
    uint32_t size = 16;
    while (size < n * 2) size *= 2;
    return size;
}

// Plain names (namespace, local name) and the operand that holds them.
struct name_table {
    struct slot {
        const char* ns;
        const char* local;
        uint32_t operand;
    };
    slot* slots = nullptr;
    uint32_t mask = 0;

    bool init(size_t n) {
        uint32_t size = slots_for(n);
        slots = static_cast<slot*>(quorvel_work_calloc(sizeof(slot) * size));
        mask = size - 1;
        return slots != nullptr;
    }
    ~name_table() { quorvel_work_free(slots); }
    // The operand that first held the name (this one when it is new).
    uint32_t add(const char* ns, const char* local, uint32_t operand) {
        uint32_t i = mix(mix(2166136261u, ns), local) & mask;
        for (; slots[i].local; i = (i + 1) & mask) {
            rng_compile_steps++;
            if (!std::strcmp(slots[i].local, local) && !std::strcmp(slots[i].ns, ns)) return slots[i].operand;
        }
        slots[i] = slot{ns, local, operand};
        return operand;
    }
};

// Patterns met so far, by address.
struct pattern_set {
    const pattern** slots = nullptr;
    uint32_t mask = 0;

    bool init(size_t n) {
        uint32_t size = slots_for(n);
        slots = static_cast<const pattern**>(quorvel_work_calloc(sizeof(pattern*) * size));
        mask = size - 1;
        return slots != nullptr;
    }
    ~pattern_set() { quorvel_work_free(slots); }
    bool add(const pattern* p) {
        auto key = reinterpret_cast<uintptr_t>(p);
        uint32_t i = static_cast<uint32_t>((key >> 4) ^ (key >> 20)) * 2654435761u & mask;
        for (; slots[i]; i = (i + 1) & mask) {
            rng_compile_steps++;
            if (slots[i] == p) return false;
        }
        slots[i] = p;
        return true;
    }
};

// ---- Summaries --------------------------------------------------------------------------

const pattern* const* list_of(const summary& s, bool elements) { return elements ? s.elems : s.attrs; }
uint32_t count_of(const summary& s, bool elements) { return elements ? s.elem_count : s.attr_count; }

// The patterns of the operands together, each once. One operand that holds
// them all lends its array.
bool merge_lists(checker& c, const summary* ops, size_t n, bool elements, summary& out) {
    size_t total = 0, holders = 0, holder = 0;
    for (size_t i = 0; i < n; i++) {
        if (count_of(ops[i], elements)) {
            holders++;
            holder = i;
        }
        total += count_of(ops[i], elements);
    }
    if (holders == 0) return true;
    if (holders == 1) {
        (elements ? out.elems : out.attrs) = list_of(ops[holder], elements);
        (elements ? out.elem_count : out.attr_count) = count_of(ops[holder], elements);
        return true;
    }
    if (total > UINT32_MAX / 2) return false;
    auto* list = static_cast<const pattern**>(quorvel_work_alloc(sizeof(pattern*) * total));
    if (!list || !c.blocks.push(list)) {
        quorvel_work_free(list);
        return false;
    }
    pattern_set seen;
    if (!seen.init(total)) return false;
    uint32_t kept = 0;
    for (size_t i = 0; i < n; i++) {
        const pattern* const* from = list_of(ops[i], elements);
        for (uint32_t k = 0; k < count_of(ops[i], elements); k++) {
            rng_compile_steps++;
            if (seen.add(from[k])) list[kept++] = from[k];
        }
    }
    (elements ? out.elems : out.attrs) = list;
    (elements ? out.elem_count : out.attr_count) = kept;
    return true;
}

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

// Refuses operands whose attribute (or element) patterns share a name.
void check_disjoint(checker& c, const summary* ops, size_t n, bool elements, const char* op) {
    size_t total = 0, holders = 0;
    for (size_t i = 0; i < n; i++) {
        total += count_of(ops[i], elements);
        if (count_of(ops[i], elements)) holders++;
    }
    if (holders < 2) return;
    // Single names meet in a table; the other classes are tried against
    // every pattern of the other operands.
    name_table names;
    quorvel_grow_array<uint32_t> open;  // (operand, position) pairs
    if (!names.init(total)) return out_of_memory(c);
    for (uint32_t i = 0; i < n && !c.failed; i++) {
        const pattern* const* list = list_of(ops[i], elements);
        for (uint32_t k = 0; k < count_of(ops[i], elements); k++) {
            rng_compile_steps++;
            const pattern* p = list[k];
            if (p->any_name) {
                if (!open.push(i) || !open.push(k)) {
                    out_of_memory(c);
                    break;
                }
                continue;
            }
            const char* ns = p->ns ? p->ns : "";
            const char* local = p->name ? p->name : "";
            if (names.add(ns, local, i) != i) {
                report_overlap(c, elements, op, witness{ns, local});
                break;
            }
        }
    }
    for (size_t m = 0; m + 1 < open.count && !c.failed; m += 2) {
        uint32_t i = open.data[m];
        rng_name_class own_a, own_b;
        const rng_name_class* a = class_of(list_of(ops[i], elements)[open.data[m + 1]], &own_a);
        for (uint32_t j = 0; j < n && !c.failed; j++) {
            if (j == i) continue;
            const pattern* const* list = list_of(ops[j], elements);
            for (uint32_t k = 0; k < count_of(ops[j], elements); k++) {
                // Two open classes are compared once, from the earlier operand.
                if (list[k]->any_name && j < i) continue;
                witness w{};
                if (classes_overlap(a, class_of(list[k], &own_b), &w)) {
                    report_overlap(c, elements, op, w);
                    break;
                }
            }
        }
    }
    open.release();
}

summary summarize(checker& c, const pattern* p);

// A chain of patterns that stand one after the other (group, interleave,
// the content of an element or attribute), checked and summed up.
// `mixed` adds text as one more operand of the interleave.
summary summarize_operands(checker& c, const pattern* chain, uint32_t kind, bool mixed = false) {
    summary out;
    quorvel_grow_array<summary> ops;
    for (const pattern* p = chain; p && !c.failed; p = p->next) {
        summary s = summarize(c, p);
        if (s.not_allowed) {
            ops.release();
            out.not_allowed = true;
            return out;
        }
        if ((s.attr_count || s.elem_count || s.text || s.bare) && !ops.push(s)) out_of_memory(c);
    }
    if (mixed && !c.failed) {
        summary text;
        text.text = true;
        if (!ops.push(text)) out_of_memory(c);
    }
    if (c.failed || ops.count == 0) {
        ops.release();
        return out;
    }
    if (ops.count == 1) {
        out = ops.data[0];
        ops.release();
        return out;
    }
    bool interleave = kind == kRngInterleave;
    const char* op = interleave ? (mixed ? "mixed" : "interleave") : "group";
    check_disjoint(c, ops.data, ops.count, false, op);
    if (interleave && !c.failed) {
        check_disjoint(c, ops.data, ops.count, true, op);
        int with_text = 0;
        for (size_t i = 0; i < ops.count; i++) with_text += ops.data[i].text ? 1 : 0;
        if (with_text > 1 && !c.failed) fail(c, "text in two branches of %s", op);
    }
    if (!c.failed && (!merge_lists(c, ops.data, ops.count, false, out) ||
                      !merge_lists(c, ops.data, ops.count, true, out)))
        out_of_memory(c);
    for (size_t i = 0; i < ops.count; i++) {
        out.text = out.text || ops.data[i].text;
        if (!out.bare) out.bare = ops.data[i].bare;
    }
    ops.release();
    return out;
}

summary summarize_choice(checker& c, const pattern* chain) {
    summary out;
    quorvel_grow_array<summary> ops;
    bool any = false;
    for (const pattern* p = chain; p && !c.failed; p = p->next) {
        summary s = summarize(c, p);
        if (s.not_allowed) continue;  // an alternative that cannot match is dropped
        any = true;
        if ((s.attr_count || s.elem_count || s.text || s.bare) && !ops.push(s)) out_of_memory(c);
    }
    if (chain && !any) out.not_allowed = true;
    if (!c.failed && ops.count == 1) out = ops.data[0];
    if (!c.failed && ops.count > 1) {
        if (!merge_lists(c, ops.data, ops.count, false, out) || !merge_lists(c, ops.data, ops.count, true, out))
            out_of_memory(c);
        for (size_t i = 0; i < ops.count; i++) {
            out.text = out.text || ops.data[i].text;
            if (!out.bare) out.bare = ops.data[i].bare;
        }
    }
    ops.release();
    return out;
}

// Single patterns: one-element lists live with the pattern's summary.
summary one_pattern(checker& c, const pattern* p, bool element) {
    summary out;
    auto* list = static_cast<const pattern**>(quorvel_work_alloc(sizeof(pattern*)));
    if (!list || !c.blocks.push(list)) {
        quorvel_work_free(list);
        out_of_memory(c);
        return out;
    }
    list[0] = p;
    if (element) {
        out.elems = list;
        out.elem_count = 1;
    } else {
        out.attrs = list;
        out.attr_count = 1;
    }
    return out;
}

summary summarize_node(checker& c, const pattern* p) {
    rng_compile_steps++;
    summary out;
    switch (p->kind) {
        case kRngNotAllowed: out.not_allowed = true; return out;
        case kRngText: out.text = true; return out;
        case kRngElement:
            if (!c.elements.push(p)) out_of_memory(c);
            return one_pattern(c, p, true);
        case kRngAttribute: {
            // Its value is notAllowed or not; nothing else in it counts.
            if (summarize_operands(c, p->first_child, kRngGroup).not_allowed) {
                out.not_allowed = true;
                return out;
            }
            out = one_pattern(c, p, false);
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
        case kRngList:
            out.not_allowed = summarize_operands(c, p->first_child, kRngGroup).not_allowed;
            return out;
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

}  // namespace

int rng_check_restrictions(quorvel_rng_grammar* g, quorvel_rng_define* const* order, size_t count, char* err) {
    checker c;
    c.err = err;
    int ok = 1;
    c.memo = static_cast<summary*>(quorvel_work_calloc(sizeof(summary) * (count ? count : 1)));
    if (!c.memo) {
        std::snprintf(err, kRngErrorSize, "out of memory");
        return 0;
    }
    // Definitions, each after those it refers to outside elements.
    for (size_t i = 0; i < count && !c.failed; i++) {
        quorvel_rng_define* d = order[i];
        c.where_kind = "define";
        c.where_name = d->name;
        c.memo[i] = d->pattern ? summarize_operands(c, d->pattern, kRngGroup) : summary{};
        d->mark = static_cast<int32_t>(i + 1);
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
    }
    if (c.failed) ok = 0;
    for (size_t i = 0; i < count; i++) order[i]->mark = 0;
    for (size_t i = 0; i < c.blocks.count; i++) quorvel_work_free(c.blocks.data[i]);
    c.blocks.release();
    c.elements.release();
    quorvel_work_free(c.memo);
    return ok;
}
