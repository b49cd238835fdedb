// Where each pattern may stand, judged on the grammar as RELAX NG
// simplifies it (refs to definitions that are not one element expanded in
// place, optional and zeroOrMore as choices with empty, mixed as an
// interleave with text, empty operands of groups and interleaves dropped,
// notAllowed taking along the group, interleave, oneOrMore, list or
// attribute that holds it and leaving the choice that offers it):
//  - no attribute or element inside an attribute; no attribute inside a
//    group or interleave inside oneOrMore;
//  - no list, element, attribute, text or interleave inside a list;
//  - inside the except of data only data, value and choices of them;
//  - the start only elements, choices of them and notAllowed;
//  - no element whose content sets data, value or list beside other
//    content or beside each other (its content type is absent), nor a
//    oneOrMore of them.
// A grammar that breaks one is refused with a message naming the rule and
// the element (or the start) it was found in.
//
// Each definition is walked once, after those it refers to outside
// elements, and summed up as the kinds of pattern it holds outside
// elements; a ref is then judged by that summary in the place it stands,
// in one step however long chains of refs go. Each element's content is
// walked once, so the work grows with the grammar.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "relaxng/rng.h"

namespace {

using pattern = quorvel_rng_pattern;

// What the walk is inside of.
enum : uint32_t {
    kInAttribute = 1,
    kInOneOrMore = 2,
    kInOneOrMoreGroup = 4,  // a group or interleave inside oneOrMore
    kInList = 8,
    kInExcept = 16,
    kInStart = 32,
};

// Content types; kAbsent marks content that sets data, value or list
// beside other content.
constexpr int8_t kUnknown = -2;
constexpr int8_t kAbsent = -1;
constexpr int8_t kCtEmpty = 0;
constexpr int8_t kCtComplex = 1;
constexpr int8_t kCtSimple = 2;

// Kinds of pattern a pattern holds outside elements once simplified.
enum : uint32_t {
    kHasAttribute = 1,
    kHasElement = 2,
    kHasList = 4,
    kHasText = 8,
    kHasInterleave = 16,
    kHasGroup = 32,
    kHasOneOrMore = 64,
    kHasEmpty = 128,
    kHasData = 256,
    kHasValue = 512,
    kHasGroupedAttribute = 1024,  // an attribute inside a group or interleave
};

struct define_memo {
    int8_t empty = kUnknown;
    int8_t content = kUnknown;
    bool summed = false;
    uint32_t kinds = 0;
};

struct walker {
    char* err;
    bool failed = false;
    rng_not_allowed_view* na = nullptr;  // whether patterns are notAllowed once simplified
    const pattern* where = nullptr;  // the element whose content is walked; NULL: the start or a definition
    const char* define = nullptr;    // the definition walked, NULL: none
    define_memo* memo = nullptr;
    size_t memo_count = 0;
    quorvel_grow_array<const pattern*> elements;  // element patterns whose content is still to walk
    // Element patterns met so far (open addressing over their addresses).
    const pattern** seen = nullptr;
    size_t seen_mask = 0;
    size_t seen_count = 0;
};

void refuse(walker& w, const char* rule, const char* what) {
    if (w.failed) return;
    w.failed = true;
    if (w.define) {
        std::snprintf(w.err, kRngErrorSize, "define %s: %s (RELAX NG %s)", rng_display_name(w.define), what, rule);
    } else if (!w.where) {
        std::snprintf(w.err, kRngErrorSize, "start: %s (RELAX NG %s)", what, rule);
    } else if (w.where->any_name || !w.where->name) {
        std::snprintf(w.err, kRngErrorSize, "element of a name class: %s (RELAX NG %s)", what, rule);
    } else if (w.where->ns && w.where->ns[0]) {
        std::snprintf(w.err, kRngErrorSize, "element {%s}%s: %s (RELAX NG %s)", w.where->ns, w.where->name, what,
                      rule);
    } else {
        std::snprintf(w.err, kRngErrorSize, "element %s: %s (RELAX NG %s)", w.where->name, what, rule);
    }
}

void out_of_memory(walker& w) {
    if (w.failed) return;
    w.failed = true;
    std::snprintf(w.err, kRngErrorSize, "out of memory");
}

define_memo* memo_of(walker& w, const quorvel_rng_define* d) {
    if (!d || d->mark <= 0 || static_cast<size_t>(d->mark) > w.memo_count) return nullptr;
    return &w.memo[d->mark - 1];
}

// Whether the element pattern is met for the first time (it is then
// queued for its content).
bool first_meeting(walker& w, const pattern* e) {
    if (w.seen_count * 2 >= w.seen_mask) {
        size_t size = w.seen ? (w.seen_mask + 1) * 2 : 64;
        auto* fresh = static_cast<const pattern**>(quorvel_work_calloc(size * sizeof(const pattern*)));
        if (!fresh) {
            out_of_memory(w);
            return false;
        }
        for (size_t i = 0; w.seen && i <= w.seen_mask; i++) {
            if (!w.seen[i]) continue;
            size_t h = (reinterpret_cast<uintptr_t>(w.seen[i]) >> 4) & (size - 1);
            while (fresh[h]) h = (h + 1) & (size - 1);
            fresh[h] = w.seen[i];
        }
        quorvel_work_free(w.seen);
        w.seen = fresh;
        w.seen_mask = size - 1;
    }
    size_t h = (reinterpret_cast<uintptr_t>(e) >> 4) & w.seen_mask;
    while (w.seen[h]) {
        if (w.seen[h] == e) return false;
        h = (h + 1) & w.seen_mask;
    }
    w.seen[h] = e;
    w.seen_count++;
    if (!w.elements.push(e)) out_of_memory(w);
    return true;
}

// ---- What a pattern simplifies to ----

bool empty(walker& w, const pattern* p, int depth);

bool too_deep(walker& w, int depth) {
    if (depth <= kRngMaxCheckDepth && !w.na->too_deep) return false;
    if (!w.failed) {
        w.failed = true;
        std::snprintf(w.err, kRngErrorSize, "patterns nested too deeply to check");
    }
    return true;
}

bool not_allowed(walker& w, const pattern* p, int depth) {
    bool answer = w.na->pattern(p, depth);
    return !too_deep(w, depth) && answer;
}

// A chain of operands read as one group.
bool chain_not_allowed(walker& w, const pattern* chain, int depth) {
    bool answer = w.na->chain(chain, depth);
    return !too_deep(w, depth) && answer;
}

bool chain_empty(walker& w, const pattern* chain, int depth) {
    for (const pattern* p = chain; p; p = p->next)
        if (p->kind != kRngParam && p->kind != kRngExcept && !empty(w, p, depth)) return false;
    return true;
}

// Whether a pattern that is not notAllowed simplifies to empty.
bool empty(walker& w, const pattern* p, int depth) {
    if (too_deep(w, depth)) return false;
    switch (p->kind) {
        case kRngEmpty: return true;
        case kRngNotAllowed: return false;
        case kRngChoice:
            for (const pattern* c = p->first_child; c; c = c->next)
                if (!not_allowed(w, c, depth + 1) && !empty(w, c, depth + 1)) return false;
            return true;
        case kRngGroup:
        case kRngInterleave: return chain_empty(w, p->first_child, depth + 1);
        case kRngOptional:
        case kRngZeroOrMore:
            return chain_not_allowed(w, p->first_child, depth + 1) || chain_empty(w, p->first_child, depth + 1);
        case kRngOneOrMore: return chain_empty(w, p->first_child, depth + 1);
        case kRngRef: {
            define_memo* m = memo_of(w, p->target);
            if (m && m->empty != kUnknown) return m->empty;
            bool answer = p->target && chain_empty(w, p->target->pattern, depth + 1);
            if (m) m->empty = answer;
            return answer;
        }
        default: return false;
    }
}

// Whether the pattern survives simplification as something other than
// notAllowed or empty.
bool kept(walker& w, const pattern* p, int depth) {
    if (p->kind == kRngParam || p->kind == kRngExcept) return false;
    return !not_allowed(w, p, depth) && !empty(w, p, depth);
}

// ---- Content types ----

int8_t bigger(int8_t a, int8_t b) { return a == kAbsent || b == kAbsent ? kAbsent : a > b ? a : b; }

int8_t grouped(int8_t a, int8_t b) {
    if (a == kAbsent || b == kAbsent) return kAbsent;
    if (a == kCtEmpty || b == kCtEmpty || (a == kCtComplex && b == kCtComplex)) return bigger(a, b);
    return kAbsent;
}

int8_t content_type(walker& w, const pattern* p, int depth);

int8_t chain_content_type(walker& w, const pattern* chain, int depth) {
    int8_t out = kCtEmpty;
    for (const pattern* p = chain; p && out != kAbsent; p = p->next)
        if (kept(w, p, depth)) out = grouped(out, content_type(w, p, depth));
    return out;
}

// The content type of a pattern that is not notAllowed.
int8_t content_type(walker& w, const pattern* p, int depth) {
    if (too_deep(w, depth)) return kCtEmpty;
    switch (p->kind) {
        case kRngText:
        case kRngElement: return kCtComplex;
        case kRngData:
        case kRngValue:
        case kRngList: return kCtSimple;
        case kRngAttribute: {
            const pattern* value = p->first_child;
            return value && chain_content_type(w, value, depth + 1) == kAbsent ? kAbsent : kCtEmpty;
        }
        case kRngGroup:
        case kRngInterleave: return chain_content_type(w, p->first_child, depth + 1);
        case kRngMixed: return grouped(kCtComplex, chain_content_type(w, p->first_child, depth + 1));
        case kRngChoice: {
            int8_t out = kCtEmpty;
            for (const pattern* c = p->first_child; c; c = c->next)
                if (!not_allowed(w, c, depth + 1)) out = bigger(out, content_type(w, c, depth + 1));
            return out;
        }
        case kRngOptional:
        case kRngZeroOrMore:
        case kRngOneOrMore: {
            if (chain_not_allowed(w, p->first_child, depth + 1)) return kCtEmpty;
            int8_t c = chain_content_type(w, p->first_child, depth + 1);
            // A repetition must be groupable with itself.
            return p->kind != kRngOptional && grouped(c, c) == kAbsent ? kAbsent : c;
        }
        case kRngRef: {
            define_memo* m = memo_of(w, p->target);
            if (m && m->content != kUnknown) return m->content;
            int8_t answer = p->target ? chain_content_type(w, p->target->pattern, depth + 1) : kCtEmpty;
            if (m) m->content = answer;
            return answer;
        }
        default: return kCtEmpty;
    }
}

// ---- Places ----

uint32_t kinds_of(walker& w, const pattern* p, int depth);

uint32_t chain_kinds(walker& w, const pattern* chain, int depth, bool interleave) {
    uint32_t out = 0;
    size_t count = 0;
    for (const pattern* p = chain; p; p = p->next)
        if (kept(w, p, depth)) {
            out |= kinds_of(w, p, depth);
            count++;
        }
    if (count == 0) return kHasEmpty;
    if (count == 1) return out;
    if (out & (kHasAttribute | kHasGroupedAttribute)) out |= kHasGroupedAttribute;
    return out | (interleave ? kHasInterleave : kHasGroup);
}

// What a pattern that is not notAllowed holds outside elements.
uint32_t kinds_of(walker& w, const pattern* p, int depth) {
    if (too_deep(w, depth)) return 0;
    switch (p->kind) {
        case kRngEmpty: return kHasEmpty;
        case kRngText: return kHasText;
        case kRngData: return kHasData;
        case kRngValue: return kHasValue;
        case kRngList: return kHasList;
        case kRngAttribute: return kHasAttribute;
        case kRngElement: return kHasElement;
        case kRngChoice: {
            uint32_t out = 0;
            for (const pattern* c = p->first_child; c; c = c->next)
                if (!not_allowed(w, c, depth + 1)) out |= kinds_of(w, c, depth + 1);
            return out;
        }
        case kRngGroup: return chain_kinds(w, p->first_child, depth + 1, false);
        case kRngInterleave: return chain_kinds(w, p->first_child, depth + 1, true);
        case kRngMixed: {
            if (chain_empty(w, p->first_child, depth + 1)) return kHasText;
            uint32_t out = chain_kinds(w, p->first_child, depth + 1, false) | kHasText | kHasInterleave;
            if (out & kHasAttribute) out |= kHasGroupedAttribute;
            return out;
        }
        case kRngOptional:
        case kRngZeroOrMore:
        case kRngOneOrMore: {
            uint32_t out = p->kind == kRngOneOrMore ? 0u : uint32_t(kHasEmpty);
            if (chain_not_allowed(w, p->first_child, depth + 1) || chain_empty(w, p->first_child, depth + 1))
                return kHasEmpty;
            out |= chain_kinds(w, p->first_child, depth + 1, false);
            if (p->kind != kRngOptional) out |= kHasOneOrMore;
            return out;
        }
        case kRngRef: {
            define_memo* m = memo_of(w, p->target);
            if (m && m->summed) return m->kinds;
            return p->target ? chain_kinds(w, p->target->pattern, depth + 1, false) : kHasEmpty;
        }
        default: return 0;
    }
}

// Judges what a pattern holds against the place it stands in.
void judge(walker& w, uint32_t in, uint32_t kinds) {
    struct rule {
        uint32_t in;
        uint32_t kinds;
        const char* section;
        const char* what;
    };
    static constexpr rule kRules[] = {
        {kInAttribute, kHasAttribute, "7.1.1", "attribute inside an attribute"},
        {kInAttribute, kHasElement, "7.1.1", "element inside an attribute"},
        {kInOneOrMoreGroup, kHasAttribute, "7.1.2", "attribute inside a group or interleave inside oneOrMore"},
        {kInOneOrMore, kHasGroupedAttribute, "7.1.2", "attribute inside a group or interleave inside oneOrMore"},
        {kInList, kHasList, "7.1.3", "list inside a list"},
        {kInList, kHasElement, "7.1.3", "element inside a list"},
        {kInList, kHasAttribute, "7.1.3", "attribute inside a list"},
        {kInList, kHasText, "7.1.3", "text inside a list"},
        {kInList, kHasInterleave, "7.1.3", "interleave inside a list"},
        {kInExcept, kHasAttribute, "7.1.4", "attribute inside the except of data"},
        {kInExcept, kHasElement, "7.1.4", "element inside the except of data"},
        {kInExcept, kHasText, "7.1.4", "text inside the except of data"},
        {kInExcept, kHasList, "7.1.4", "list inside the except of data"},
        {kInExcept, kHasGroup, "7.1.4", "group inside the except of data"},
        {kInExcept, kHasInterleave, "7.1.4", "interleave inside the except of data"},
        {kInExcept, kHasOneOrMore, "7.1.4", "oneOrMore inside the except of data"},
        {kInExcept, kHasEmpty, "7.1.4", "empty inside the except of data"},
        {kInStart, kHasAttribute, "7.1.5", "attribute in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasData, "7.1.5", "data in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasValue, "7.1.5", "value in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasText, "7.1.5", "text in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasList, "7.1.5", "list in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasGroup, "7.1.5", "group in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasInterleave, "7.1.5", "interleave in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasOneOrMore, "7.1.5", "oneOrMore in the start (only elements, choices and notAllowed)"},
        {kInStart, kHasEmpty, "7.1.5", "empty in the start (only elements, choices and notAllowed)"},
    };
    for (const rule& r : kRules)
        if ((in & r.in) && (kinds & r.kinds)) {
            refuse(w, r.section, r.what);
            return;
        }
}

void walk(walker& w, const pattern* p, uint32_t in, int depth);

// The operands of a group (a chain) that stay, in the place of the group.
void walk_operands(walker& w, const pattern* chain, uint32_t in, int depth, bool interleave) {
    size_t count = 0;
    for (const pattern* p = chain; p && count < 2; p = p->next)
        if (kept(w, p, depth)) count++;
    // Nothing but empty stays: the group is empty itself.
    if (count == 0 && !chain_not_allowed(w, chain, depth)) judge(w, in, kHasEmpty);
    if (count >= 2) {
        judge(w, in, interleave ? kHasInterleave : kHasGroup);
        if (in & kInOneOrMore) in |= kInOneOrMoreGroup;
    }
    for (const pattern* p = chain; p && !w.failed; p = p->next)
        if (kept(w, p, depth)) walk(w, p, in, depth);
}

// Walks a pattern that is not notAllowed standing in the place `in`.
void walk(walker& w, const pattern* p, uint32_t in, int depth) {
    if (w.failed || too_deep(w, depth)) return;
    rng_compile_steps++;
    switch (p->kind) {
        case kRngEmpty: judge(w, in, kHasEmpty); return;
        case kRngText: judge(w, in, kHasText); return;
        case kRngValue: judge(w, in, kHasValue); return;
        case kRngData:
            judge(w, in, kHasData);
            for (const pattern* c = p->first_child; c && !w.failed; c = c->next)
                if (c->kind == kRngExcept)
                    for (const pattern* x = c->first_child; x && !w.failed; x = x->next)
                        if (!not_allowed(w, x, depth + 1)) walk(w, x, in | kInExcept, depth + 1);
            return;
        case kRngList:
            judge(w, in, kHasList);
            walk_operands(w, p->first_child, in | kInList, depth + 1, false);
            return;
        case kRngAttribute:
            judge(w, in, kHasAttribute);
            // Its value (text when none is written) stands inside it.
            walk_operands(w, p->first_child, in | kInAttribute, depth + 1, false);
            return;
        case kRngElement:
            judge(w, in, kHasElement);
            if (!w.failed) first_meeting(w, p);
            return;
        case kRngChoice:
            for (const pattern* c = p->first_child; c && !w.failed; c = c->next)
                if (!not_allowed(w, c, depth + 1)) walk(w, c, in, depth + 1);
            return;
        case kRngGroup: walk_operands(w, p->first_child, in, depth + 1, false); return;
        case kRngInterleave: walk_operands(w, p->first_child, in, depth + 1, true); return;
        case kRngMixed:
            // An interleave of text and the content.
            if (!chain_empty(w, p->first_child, depth + 1)) {
                judge(w, in, kHasInterleave);
                if (in & kInOneOrMore) in |= kInOneOrMoreGroup;
            }
            judge(w, in, kHasText);
            walk_operands(w, p->first_child, in, depth + 1, false);
            return;
        case kRngOptional:
        case kRngZeroOrMore:
        case kRngOneOrMore:
            // optional and zeroOrMore offer empty beside their content.
            if (p->kind != kRngOneOrMore) judge(w, in, kHasEmpty);
            if (chain_not_allowed(w, p->first_child, depth + 1) || chain_empty(w, p->first_child, depth + 1)) {
                judge(w, in, kHasEmpty);
                return;
            }
            if (p->kind != kRngOptional) {
                judge(w, in, kHasOneOrMore);
                in |= kInOneOrMore;
            }
            walk_operands(w, p->first_child, in, depth + 1, false);
            return;
        case kRngRef: {
            // The definition was walked on its own; what it holds is judged
            // here, in this place.
            define_memo* m = memo_of(w, p->target);
            if (m && m->summed) {
                judge(w, in, m->kinds);
            } else if (p->target) {
                walk_operands(w, p->target->pattern, in, depth + 1, false);
            }
            return;
        }
        default: return;
    }
}

}  // namespace

int rng_check_placement(quorvel_rng_grammar* g, quorvel_rng_define* const* order, size_t count,
                        rng_not_allowed_view& na, const bool* reached, char* err) {
    walker w;
    w.err = err;
    w.na = &na;
    w.memo = static_cast<define_memo*>(quorvel_work_calloc(sizeof(define_memo) * (count ? count : 1)));
    if (!w.memo) out_of_memory(w);
    for (size_t i = 0; i < count && w.memo; i++) {
        w.memo[i] = define_memo{};
        order[i]->mark = static_cast<int32_t>(i + 1);
    }
    w.memo_count = w.memo ? count : 0;
    // Definitions, each after those it refers to outside elements.
    for (size_t i = 0; i < count && !w.failed; i++) {
        const quorvel_rng_define* d = order[i];
        define_memo& m = w.memo[i];
        // Only what the start reaches once notAllowed is taken away.
        if (!reached[i]) continue;
        if (chain_not_allowed(w, d->pattern, 0)) continue;
        m.empty = chain_empty(w, d->pattern, 0);
        m.content = chain_content_type(w, d->pattern, 0);
        m.kinds = chain_kinds(w, d->pattern, 0, false);
        w.define = d->name;
        walk_operands(w, d->pattern, 0, 0, false);
        w.define = nullptr;
        m.summed = true;
    }
    if (!w.failed && g->start && !chain_not_allowed(w, g->start, 0)) walk_operands(w, g->start, kInStart, 0, false);
    while (w.elements.count && !w.failed) {
        const pattern* e = w.elements.data[--w.elements.count];
        w.where = e;
        if (chain_not_allowed(w, e->first_child, 0)) continue;
        walk_operands(w, e->first_child, 0, 0, false);
        if (!w.failed && chain_content_type(w, e->first_child, 0) == kAbsent)
            refuse(w, "7.2", "its content sets data, value or list beside other content or repeats them");
    }
    for (size_t i = 0; i < count; i++) order[i]->mark = 0;
    w.elements.release();
    quorvel_work_free(w.seen);
    quorvel_work_free(w.memo);
    return w.failed ? 0 : 1;
}
