// Which patterns simplification turns into notAllowed, asked by the
// load-time checks (restrictions and placement) of every pattern they
// judge: each answer is worked out once and then looked up.
#include <cstring>

#include "core/core.h"
#include "relaxng/rng.h"

namespace {

// Hashes a pattern's address: the low four bits are dropped and the rest is mixed by a multiply,
// and callers mask the result to the table size.
size_t slot_of(const quorvel_rng_pattern* p) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}

bool has_operands(uint32_t kind) {
    switch (kind) {
        case kRngChoice:
        case kRngGroup:
        case kRngInterleave:
        case kRngOneOrMore:
        case kRngMixed:
        case kRngList:
        case kRngAttribute: return true;
        default: return false;
    }
}

}  // namespace

// Fills the per-definition answers, 1 for notAllowed, from the order given, and sets up a 64-slot
// table that caches answers for patterns with operands.
bool rng_not_allowed_view::build(quorvel_rng_define* const* order, size_t count) {
    defines = static_cast<int8_t*>(quorvel_work_alloc(count ? count : 1));
    slots = static_cast<slot*>(quorvel_work_calloc(sizeof(slot) * 64));
    mask = 63;
    if (!defines || !slots) return false;
    // -1 marks a definition whose answer is not yet known.
    std::memset(defines, -1, count);
    define_count = count;
    // Each definition after those it refers to outside elements: a ref's
    // answer is then known when it is met, and no walk follows chains of refs.
    for (size_t i = 0; i < count; i++) order[i]->mark = static_cast<int32_t>(i + 1);
    for (size_t i = 0; i < count; i++) defines[i] = order[i]->pattern && chain(order[i]->pattern, 0) ? 1 : 0;
    for (size_t i = 0; i < count; i++) order[i]->mark = 0;
    return true;
}

// After this, refs find no marked definitions and lookups skip the cache.
void rng_not_allowed_view::release() {
    quorvel_work_free(defines);
    quorvel_work_free(slots);
    defines = nullptr;
    slots = nullptr;
    define_count = used = mask = 0;
}

bool rng_not_allowed_view::chain(const quorvel_rng_pattern* chain, int depth) {
    for (const quorvel_rng_pattern* p = chain; p; p = p->next)
        if (p->kind != kRngParam && p->kind != kRngExcept && pattern(p, depth)) return true;
    return false;
}

bool rng_not_allowed_view::operands(const quorvel_rng_pattern* p, int depth) {
    // A choice is notAllowed only when every operand is, so a choice with no operands is too.
    if (p->kind != kRngChoice) return chain(p->first_child, depth + 1);
    for (const quorvel_rng_pattern* k = p->first_child; k; k = k->next)
        if (!pattern(k, depth + 1)) return false;
    return true;
}

bool rng_not_allowed_view::pattern(const quorvel_rng_pattern* p, int depth) {
    rng_compile_steps++;
    if (p->kind == kRngNotAllowed) return true;
    if (p->kind == kRngRef) {
        const quorvel_rng_define* d = p->target;
        if (!d) return false;
        if (d->mark > 0 && static_cast<size_t>(d->mark) <= define_count) {
            int8_t& known = defines[d->mark - 1];
            // Storing 0 before recursing means a loop back to this definition reads 0 and stops.
            if (known < 0) {
                known = 0;  // a definition reaches itself only through elements
                known = d->pattern && chain(d->pattern, depth + 1) ? 1 : 0;
            }
            return known == 1;
        }
        // An unmarked definition is walked again at each ref, bounded by depth.
        return d->pattern && depth < kRngMaxCheckDepth && chain(d->pattern, depth + 1);
    }
    // Leaves other than notAllowed and ref are never notAllowed and are not cached.
    if (!has_operands(p->kind)) return false;
    // too_deep stays set, and every later answer from this view may be cut short.
    if (depth > kRngMaxCheckDepth) {
        too_deep = true;
        return false;
    }
    if (slots) {
        for (size_t i = slot_of(p) & mask; slots[i].p; i = (i + 1) & mask)
            if (slots[i].p == p) return slots[i].na;
    }
    bool answer = operands(p, depth);
    // An answer cut short by depth is not cached.
    if (!too_deep) remember(p, answer);
    return answer;
}

void rng_not_allowed_view::remember(const quorvel_rng_pattern* p, bool na) {
    if (!slots) return;
    // The table grows once it would be more than half full: with mask 63, adding a 33rd entry
    // doubles it to 128 slots.
    if ((used + 1) * 2 > mask + 1) {
        size_t size = (mask + 1) * 2;
        auto* fresh = static_cast<slot*>(quorvel_work_calloc(sizeof(slot) * size));
        if (!fresh) return;  // only a shortcut
        for (size_t k = 0; k <= mask; k++) {
            if (!slots[k].p) continue;
            // Each entry is placed again with the new mask, probing linearly as in lookups.
            size_t j = slot_of(slots[k].p) & (size - 1);
            while (fresh[j].p) j = (j + 1) & (size - 1);
            fresh[j] = slots[k];
        }
        quorvel_work_free(slots);
        slots = fresh;
        mask = size - 1;
    }
    size_t i = slot_of(p) & mask;
    while (slots[i].p) i = (i + 1) & mask;
    slots[i] = slot{p, na};
    used++;
}
