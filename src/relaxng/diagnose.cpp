// The diagnosis that runs after a failed quiet match: it walks the
// document again and records, per problem, what was found and what was
// expected. Child elements are stepped through a residual state (the
// patterns that may still come, as a persistent list of cells); cells and
// residual nodes come from blocks freed together at the end of the
// validation, so states share their tails freely.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "relaxng/rng.h"

// Explains a failed quiet match by walking the document again and emitting one rng_diag record per
// problem, each with a numeric code and a found/expected message. rng_diagnose_start picks the
// start alternative named like the root and passes it to rng_diagnose_element. That function
// checks attributes, then either the text content or, when the content holds element patterns,
// each child element in turn. Children are stepped with d_state; an accepted child is located in
// the content through element_finder and, when its own quiet check fails, diagnosed again through
// diagnose_child. Cells, residual interleave nodes and branch sets are bump-allocated from the
// chain in v->residuals: diagnose_element_form marks the chain before its children, settle_state
// rewinds or compacts it after each one, and rng_residuals_free releases everything at the end.
struct rng_residual_block {
    rng_residual_block* next;
    size_t used;
    size_t capacity;
    // data follows, 16-aligned
};

namespace {

// One step of a residual state: pattern is what may come next and rest is the state after it. A
// NULL rest ends the state, and a NULL state is the empty state, which takes no further child but
// is nullable. Cells are never changed once made, so any number of states can share a tail.
struct cell {
    const quorvel_rng_pattern* pattern;
    const cell* rest;
};

// Caps on the fixed arrays below: names gathered for an expected list, names collected by
// req_names, and enumeration values listed for a bad attribute value.
constexpr int kMaxNames = 31;
constexpr int kMaxRequired = 8;
constexpr int kMaxValues = 24;

// Bump allocation. n is rounded up to a multiple of 16, so a request of 24 takes 32. When the head
// block lacks room, a new block of at least 16384 bytes is pushed in front; the space left in the
// old head is abandoned and only the head is ever filled. The 16 extra bytes per block leave room
// to align the data start. Returns NULL when quorvel_work_alloc fails.
void* res_alloc(rng_validation* v, size_t n) {
    n = (n + 15) & ~size_t(15);
    rng_residual_block* b = v->residuals;
    if (!b || b->capacity - b->used < n) {
        size_t capacity = n > 16384 ? n : 16384;
        auto* fresh = static_cast<rng_residual_block*>(quorvel_work_alloc(sizeof(rng_residual_block) + 16 + capacity));
        if (!fresh) return nullptr;
        fresh->next = b;
        fresh->used = 0;
        fresh->capacity = capacity;
        v->residuals = fresh;
        b = fresh;
    }
    char* base = reinterpret_cast<char*>(b + 1);
    // Rounds the first byte after the header up to a multiple of 16; res_after_in computes the
    // same base, so the two must stay in step.
    base += (16 - reinterpret_cast<uintptr_t>(base) % 16) % 16;
    void* out = base + b->used;
    b->used += n;
    return out;
}

// A place in the residual blocks: what was allocated after it can be
// given back at once.
struct res_mark {
    // block is the head block when the mark was taken (NULL if there was none) and used is its
    // fill at that moment.
    rng_residual_block* block;
    size_t used;
};

// With no block yet the mark is {NULL, 0}, which res_rewind treats as freeing every block.
res_mark res_here(const rng_validation* v) { return {v->residuals, v->residuals ? v->residuals->used : 0}; }

// Whether p was allocated after the mark in the chain of blocks `head`.
bool res_after_in(const rng_residual_block* head, res_mark m, const void* p) {
    // Walks from the newest block towards the mark's block. Any address in a newer block is after
    // the mark; in the mark's block only addresses at or past the recorded fill are. The walk
    // stops at the mark's block, since every block behind it is older. Pointers outside all
    // blocks, such as grammar patterns, give false.
    auto* at = static_cast<const char*>(p);
    for (const rng_residual_block* b = head; b; b = b->next) {
        const char* base = reinterpret_cast<const char*>(b + 1);
        base += (16 - reinterpret_cast<uintptr_t>(base) % 16) % 16;
        const size_t from = b == m.block ? m.used : 0;
        if (at >= base + from && at < base + b->capacity) return true;
        if (b == m.block) return false;
    }
    return false;
}

bool res_after(const rng_validation* v, res_mark m, const void* p) { return res_after_in(v->residuals, m, p); }

// Bytes allocated after the mark.
size_t res_since(const rng_validation* v, res_mark m) {
    // Adds the fill of each block newer than the mark and the growth of the mark's block; space
    // abandoned at the end of a full block is not counted. If the mark's block is not found, the
    // fill of every block is returned.
    size_t n = 0;
    for (const rng_residual_block* b = v->residuals; b; b = b->next) {
        if (b == m.block) return n + (b->used - m.used);
        n += b->used;
    }
    return n;
}

// Gives back what was allocated after the mark.
void res_rewind(rng_validation* v, res_mark m) {
    // Frees whole blocks pushed since the mark, then sets the mark's block back to its old fill.
    // Anything allocated after the mark is gone afterwards, so callers must hold no pointer into
    // that range.
    while (v->residuals && v->residuals != m.block) {
        rng_residual_block* next = v->residuals->next;
        quorvel_work_free(v->residuals);
        v->residuals = next;
    }
    if (v->residuals) v->residuals->used = m.used;
}

const cell* new_cell(rng_validation* v, const quorvel_rng_pattern* p, const cell* rest) {
    // NULL on allocation failure; callers pass it up as failure of the whole step.
    auto* c = static_cast<cell*>(res_alloc(v, sizeof(cell)));
    if (!c) return nullptr;
    c->pattern = p;
    c->rest = rest;
    return c;
}

// A residual node: a copy of p's fields with its own sibling link.
quorvel_rng_pattern* residual_node(rng_validation* v, uint32_t kind, const quorvel_rng_pattern* like) {
    auto* r = static_cast<quorvel_rng_pattern*>(res_alloc(v, sizeof(quorvel_rng_pattern)));
    if (!r) return nullptr;
    if (like)
        *r = *like;
    else
        std::memset(r, 0, sizeof *r);
    // kind overrides the copied one, and next is cleared so the copy can be linked into a new
    // sibling chain without carrying the original's siblings along. first_child and the other
    // links stay shared with like.
    r->kind = kind;
    r->next = nullptr;
    return r;
}

// Cells for the patterns of a chain (attributes left out), before rest.
const cell* chain_state(rng_validation* v, const quorvel_rng_pattern* chain, const cell* rest) {
    // Counts, then fills an array, so that cells can be built from the end: each new cell points
    // at the one built before it, which leaves the chain's first pattern at the head. For the
    // chain A, attribute B, C over rest R the result is A, C, R. An empty chain returns rest
    // itself. The array stays in the blocks.
    size_t n = 0;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) n++;
    if (!n) return rest;
    auto* items = static_cast<const quorvel_rng_pattern**>(res_alloc(v, n * sizeof(void*)));
    if (!items) return nullptr;
    n = 0;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) items[n++] = p;
    const cell* out = rest;
    for (size_t k = n; k-- > 0;) {
        if (items[k]->kind == kRngAttribute) continue;
        out = new_cell(v, items[k], out);
        if (!out) return nullptr;
    }
    return out;
}

// A copy of state a's cells, then b.
const cell* append_state(rng_validation* v, const cell* a, const cell* b) {
    // a's cells are rebuilt because cells never change and may be shared; b is shared as the new
    // tail. For a = X, Y and b = Z, W the result is X', Y', Z, W. A NULL a returns b with nothing
    // allocated.
    if (!a) return b;
    size_t n = 0;
    for (const cell* c = a; c; c = c->rest) n++;
    auto* items = static_cast<const quorvel_rng_pattern**>(res_alloc(v, n * sizeof(void*)));
    if (!items) return nullptr;
    n = 0;
    for (const cell* c = a; c; c = c->rest) items[n++] = c->pattern;
    const cell* out = b;
    for (size_t k = n; k-- > 0;) {
        out = new_cell(v, items[k], out);
        if (!out) return nullptr;
    }
    return out;
}

// ---- Residual interleaves ----------------------------------------------------------------
//
// Stepping into a branch of an interleave leaves the other branches to
// come. Copying them at every step would cost as much as the interleave
// is wide, per child: a residual interleave instead names the original
// (`origin`) and the set of its branches already taken (`consumed`, a
// persistent set that shares all but one path with its predecessor);
// its child chain holds only the remainders of branches begun.

}  // namespace

// A trie of 16-way nodes over branch numbers, leaves holding 64 bits.
struct rng_branch_set {
    // Set only on nodes above the leaves, and NULL when nothing was added below; set_has treats a
    // NULL array or entry as an absent number.
    const rng_branch_set* const* child;  // 16 entries, above the leaves
    // Read only at level 0: one bit per branch number modulo 64.
    uint64_t bits;                       // leaves
    // Number of 16-way levels below this node; a node at level L picks its child with bits 6 +
    // 4*(L-1) upward of the branch number.
    uint32_t level;                      // 0 for a leaf
};

namespace {

// Height the trie needs to hold count branch numbers: a single leaf holds 64, and each level
// multiplies that by 16. Counts up to 64 give 0, counts from 65 to 1024 give 1, and 1025 gives 2.
uint32_t set_levels(uint32_t count) {
    uint32_t levels = 0;
    for (uint64_t capacity = 64; capacity < count; capacity *= 16) levels++;
    return levels;
}

// Descends four bits of i per level, then tests bit i mod 64 of the leaf. For i = 100 in a
// one-level trie the child index is (100 >> 6) & 15 = 1 and the bit is 100 & 63 = 36. A NULL set,
// with nothing consumed yet, holds no number.
bool set_has(const rng_branch_set* s, uint32_t i) {
    while (s && s->level > 0) {
        if (!s->child) return false;
        s = s->child[(i >> (6 + 4 * (s->level - 1))) & 15];
    }
    return s && ((s->bits >> (i & 63)) & 1);
}

// s with i added (NULL when memory runs out).
const rng_branch_set* set_with(rng_validation* v, const rng_branch_set* s, uint32_t level, uint32_t i) {
    // Path copying: only the nodes on i's path are new, and at each level the other 15 links are
    // shared with s, so older sets that share nodes stay as they were. level must be the trie
    // height chosen for the interleave; s may be NULL to start from the empty set. A failed
    // allocation anywhere gives NULL and leaves the nodes already made in the blocks.
    auto* n = static_cast<rng_branch_set*>(res_alloc(v, sizeof(rng_branch_set)));
    if (!n) return nullptr;
    n->level = level;
    n->child = nullptr;
    n->bits = s ? s->bits : 0;
    if (level == 0) {
        n->bits |= uint64_t(1) << (i & 63);
        return n;
    }
    auto* child = static_cast<const rng_branch_set**>(res_alloc(v, 16 * sizeof(void*)));
    if (!child) return nullptr;
    // Takes the 16 links of s, or none, then replaces only the one on i's path.
    for (int k = 0; k < 16; k++) child[k] = s && s->child ? s->child[k] : nullptr;
    uint32_t at = (i >> (6 + 4 * (level - 1))) & 15;
    child[at] = set_with(v, child[at], level - 1, i);
    if (!child[at]) return nullptr;
    n->child = child;
    return n;
}

uint32_t branch_count(const quorvel_rng_pattern* interleave) {
    // With a branch index the count comes from it; otherwise the children of the interleave are
    // counted.
    if (interleave->branches) return interleave->branches->count;
    uint32_t n = 0;
    for (const quorvel_rng_pattern* c = interleave->first_child; c; c = c->next) n++;
    return n;
}

// The branches of an interleave, residual or not, in order; visit
// returns false to stop.
template <typename F>
void each_branch(const quorvel_rng_pattern* p, F&& visit) {
    // Visits the remainders held as children first. Then, for an interleave with an origin and
    // remaining above zero, it visits the original's children whose position number is not in
    // consumed. When origin is NULL only the interleave's own children are visited.
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
        if (!visit(c)) return;
    if (!p->origin || !p->remaining) return;
    uint32_t i = 0;
    for (const quorvel_rng_pattern* c = p->origin->first_child; c; c = c->next, i++)
        if (!set_has(p->consumed, i) && !visit(c)) return;
}

bool nullable_item(rng_validation* v, const quorvel_rng_pattern* p, int depth = 0);

bool nullable_chain(rng_validation* v, const quorvel_rng_pattern* chain, int depth) {
    for (const quorvel_rng_pattern* c = chain; c; c = c->next)
        if (!nullable_item(v, c, depth + 1)) return false;
    return true;
}

// Whether p can match nothing, after rng_resolve. It answers true once rng_spent holds and false
// when rng_too_deep does. A choice needs one nullable alternative; an interleave needs every
// branch, remainders and untaken ones alike; group and oneOrMore need every child. The kinds
// listed together are always nullable, and any other kind, element among them, is not.
bool nullable_item(rng_validation* v, const quorvel_rng_pattern* p, int depth) {
    if (rng_spent(v)) return true;
    if (rng_too_deep(v, depth, nullptr)) return false;
    p = rng_resolve(p);
    if (!p) return false;
    switch (p->kind) {
        case kRngChoice:
            for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
                if (nullable_item(v, c, depth + 1)) return true;
            return false;
        case kRngInterleave: {
            bool all = true;
            // The lambda's result stops each_branch at the first branch that is not nullable,
            // leaving all false; an interleave with no branch to visit stays true.
            each_branch(p, [&](const quorvel_rng_pattern* c) { return all = nullable_item(v, c, depth + 1); });
            return all;
        }
        case kRngGroup: return nullable_chain(v, p->first_child, depth);
        case kRngOneOrMore: return nullable_chain(v, p->first_child, depth);
        case kRngEmpty:
        case kRngText:
        case kRngAttribute:
        case kRngOptional:
        case kRngZeroOrMore:
        case kRngList:
        case kRngMixed: return true;
        default: return false;
    }
}

bool state_nullable(rng_validation* v, const cell* s) {
    // Every cell must be nullable; the empty state is.
    for (; s; s = s->rest)
        if (!nullable_item(v, s->pattern)) return false;
    return true;
}

const cell* d_state(rng_validation* v, const cell* state, quorvel_element* e, bool* accepted, int depth = 0);

const cell* d_one(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e, bool* accepted, int depth) {
    // Steps e through a state of the single cell p; an allocation failure reports e as not
    // accepted.
    const cell* s = new_cell(v, p, nullptr);
    if (!s) {
        *accepted = false;
        return nullptr;
    }
    return d_state(v, s, e, accepted, depth + 1);
}

// Steps child e through state. Cells are tried in order: a cell that cannot take e may be passed
// over only when it is nullable, and the first cell that takes e decides. For the state A?, B, C
// and a child named B, A? cannot start with B but is nullable, B matches, and the result is C. The
// result is the state after e (NULL for the empty state) with *accepted true, or NULL with
// *accepted false. An allocation failure while building an interleave residual returns NULL after
// *accepted was already set.
const cell* d_state(rng_validation* v, const cell* state, quorvel_element* e, bool* accepted, int depth) {
    *accepted = false;
    // Exhaustion or too much depth ends the step with e not accepted.
    if (rng_too_deep(v, depth, nullptr) || rng_spent(v)) return nullptr;
    for (const cell* c = state; c; c = c->rest) {
        const quorvel_rng_pattern* p = rng_resolve(c->pattern);
        if (!p) return nullptr;
        bool acc = false;
        const cell* r = nullptr;
        switch (p->kind) {
            case kRngElement:
                // Only the name is compared here; the child's own content is checked later by
                // diagnose_child.
                if (rng_names_match(p, e)) {
                    *accepted = true;
                    return c->rest;
                }
                break;
            // Attributes have no place in the order of child elements, so they are passed over
            // without the nullable test below.
            case kRngAttribute: continue;
            case kRngChoice:
                // The first alternative that takes e wins, and its remainder is placed before the
                // rest of the state; the other alternatives are not tried again later.
                for (const quorvel_rng_pattern* a = p->first_child; a; a = a->next) {
                    r = d_one(v, a, e, &acc, depth);
                    if (acc) {
                        *accepted = true;
                        return append_state(v, r, c->rest);
                    }
                }
                break;
            case kRngInterleave: {
                // Every residual made from an interleave points back at the grammar's interleave,
                // so origin stays the same through every step.
                const quorvel_rng_pattern* origin = p->origin ? p->origin : p;
                // The branch that takes e: the remainders begun first, then
                // the untaken branches of the original in order.
                const quorvel_rng_pattern* taken = nullptr;
                uint32_t taken_number = 0;
                bool from_origin = false;
                if (p->origin) {
                    // Remainders of branches already begun are tried first, so a branch in
                    // progress keeps taking elements before a new one is started.
                    for (const quorvel_rng_pattern* b = p->first_child; b && !taken; b = b->next) {
                        r = d_one(v, b, e, &acc, depth);
                        if (acc) taken = b;
                    }
                }
                // Untaken branches of the original are tried only for a plain interleave, or for a
                // residual whose remaining count is above zero.
                if (!taken && (!p->origin || p->remaining)) {
                    auto try_branch = [&](const quorvel_rng_pattern* b, uint32_t number) {
                        // A number already in consumed belongs to a branch begun earlier; its
                        // remainder, if any, is among the children tried above.
                        if (set_has(p->origin ? p->consumed : nullptr, number)) return false;
                        r = d_one(v, b, e, &acc, depth);
                        if (!acc) return false;
                        taken = b, taken_number = number, from_origin = true;
                        return true;
                    };
                    if (const rng_branch_index* index = origin->branches) {
                        // Only the branches an element of e's name can start.
                        uint32_t hash = rng_name_bucket_hash(quorvel_element_get_name(e));
                        // The loop takes a result of index->count or more as the end and asks
                        // again from i + 1 after each candidate; the candidate number is also the
                        // number recorded in consumed.
                        for (uint32_t i = rng_branch_candidate(index, hash, 0); i < index->count;
                             i = rng_branch_candidate(index, hash, i + 1))
                            if (try_branch(index->branches[i], i)) break;
                    } else {
                        uint32_t i = 0;
                        for (const quorvel_rng_pattern* b = origin->first_child; b; b = b->next, i++)
                            if (try_branch(b, i)) break;
                    }
                }
                // No branch took e: the cell goes on to the nullable test like any other.
                if (!taken) break;
                *accepted = true;
                // The branch's remainder and the other branches, still in
                // any order.
                quorvel_rng_pattern* node = residual_node(v, kRngInterleave, nullptr);
                // A fresh node rather than an edited one, since the old residual may still be
                // shared by other states: its children are the taken branch's remainder as a
                // group, then the other begun remainders, with consumed and remaining carried
                // over.
                if (!node) return nullptr;
                node->origin = origin;
                node->consumed = p->origin ? p->consumed : nullptr;
                // On the first step from a plain interleave, remaining starts at its branch count
                // and nothing is consumed.
                node->remaining = p->origin ? p->remaining : branch_count(origin);
                if (from_origin) {
                    // The trie height is fixed by the first addition from the branch count, and
                    // later additions reuse the root's level, so every set of one interleave has
                    // the same shape; for 100 branches the level is 1.
                    uint32_t level = node->consumed ? node->consumed->level : set_levels(branch_count(origin));
                    node->consumed = set_with(v, node->consumed, level, taken_number);
                    if (!node->consumed) return nullptr;
                    // Only a branch started from the original lowers remaining; one continued from
                    // a remainder was already counted.
                    node->remaining--;
                }
                quorvel_rng_pattern** tail = &node->first_child;
                // r is the taken branch's state after e. Its patterns are copied into one group so
                // that the remainder keeps its order while it still interleaves with the other
                // branches. An empty r, a branch that e completed, adds nothing.
                if (r) {
                    quorvel_rng_pattern* g = residual_node(v, kRngGroup, nullptr);
                    if (!g) return nullptr;
                    quorvel_rng_pattern** gt = &g->first_child;
                    for (const cell* k = r; k; k = k->rest) {
                        quorvel_rng_pattern* copy = residual_node(v, k->pattern->kind, k->pattern);
                        if (!copy) return nullptr;
                        *gt = copy;
                        gt = &copy->next;
                    }
                    *tail = g;
                    tail = &g->next;
                }
                if (p->origin) {
                    // The other remainders are copied so their next links can form the new child
                    // chain; they come after the new group, so the branch that took the last child
                    // is tried first next time.
                    for (const quorvel_rng_pattern* o = p->first_child; o; o = o->next) {
                        if (o == taken) continue;
                        quorvel_rng_pattern* copy = residual_node(v, o->kind, o);
                        if (!copy) return nullptr;
                        *tail = copy;
                        tail = &copy->next;
                    }
                }
                // With no remainder and no untaken branch the interleave is used up and leaves
                // nothing of itself in the state.
                if (!node->first_child && !node->remaining) return c->rest;
                return new_cell(v, node, c->rest);
            }
            case kRngGroup:
            case kRngMixed:
            case kRngOptional: {
                // e must enter the children, made a state of their own, and what is left of it
                // goes before the cell's rest. Mixed steps like a group because only elements are
                // stepped here; an optional that does not take e is passed over by the nullable
                // test below.
                const cell* inner = chain_state(v, p->first_child, nullptr);
                r = d_state(v, inner, e, &acc, depth + 1);
                if (acc) {
                    *accepted = true;
                    return append_state(v, r, c->rest);
                }
                break;
            }
            case kRngZeroOrMore:
            case kRngOneOrMore: {
                // Once a pass has begun, any number of further passes may follow, so the rest of
                // the pass is followed by a zeroOrMore cell and then the cell's rest. For a
                // oneOrMore that cell is a residual copy turned into zeroOrMore, since its one
                // required pass is under way. Example: (a, b)+ taking a leaves b, then (a, b)*,
                // then the rest.
                const cell* inner = chain_state(v, p->first_child, nullptr);
                r = d_state(v, inner, e, &acc, depth + 1);
                if (acc) {
                    *accepted = true;
                    const quorvel_rng_pattern* again = p;
                    if (p->kind == kRngOneOrMore) {
                        quorvel_rng_pattern* z = residual_node(v, kRngZeroOrMore, p);
                        if (!z) return nullptr;
                        again = z;
                    }
                    const cell* loop = new_cell(v, again, c->rest);
                    if (!loop) return nullptr;
                    return append_state(v, r, loop);
                }
                break;
            }
            default: break;
        }
        // A cell that cannot take e may be passed over only when it can match nothing; otherwise e
        // is rejected at this point.
        if (!nullable_item(v, c->pattern)) return nullptr;
    }
    // Every cell was nullable and none took e.
    return nullptr;
}

// ---- Name sets ------------------------------------------------------------------------------

struct name_list {
    // Fixed room: add drops names past kMaxNames without failing.
    const char* names[kMaxNames];
    int count = 0;
    void add(const char* n) {
        if (count < kMaxNames) names[count++] = n;
    }
};

// Gathers the names of every named element reachable through the listed kinds without entering an
// element: all children of a group are visited, not only its first, so the list may hold more than
// can truly come first. Any-name elements are left out, and duplicates are removed by
// first_names_state.
void first_names_item(rng_validation* v, const quorvel_rng_pattern* p, name_list& out, int depth = 0) {
    if (rng_spent(v)) return;
    if (rng_too_deep(v, depth, nullptr) || out.count >= kMaxNames) return;
    p = rng_resolve(p);
    if (!p) return;
    switch (p->kind) {
        case kRngElement:
            if (!p->any_name && p->name) out.add(p->name);
            break;
        case kRngInterleave:
            each_branch(p, [&](const quorvel_rng_pattern* c) {
                first_names_item(v, c, out, depth + 1);
                return out.count < kMaxNames;
            });
            break;
        case kRngChoice:
        case kRngGroup:
        case kRngOptional:
        case kRngZeroOrMore:
        case kRngOneOrMore:
        case kRngMixed:
            for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) first_names_item(v, c, out, depth + 1);
            break;
        default: break;
    }
}

void first_names_state(rng_validation* v, const cell* s, name_list& out) {
    // Collects over every cell of the state, not only the first non-nullable one, then removes
    // duplicates in place keeping the first occurrence; the names b, a, b become b, a.
    out.count = 0;
    for (; s; s = s->rest) first_names_item(v, s->pattern, out);
    int kept = 0;
    for (int i = 0; i < out.count; i++) {
        bool dup = false;
        for (int k = 0; k < kept && !dup; k++) dup = std::strcmp(out.names[k], out.names[i]) == 0;
        if (!dup) out.names[kept++] = out.names[i];
    }
    out.count = kept;
}

int req_names(rng_validation* v, const quorvel_rng_pattern* p, const char** names, int depth);

int req_first_non_nullable(rng_validation* v, const quorvel_rng_pattern* chain, const char** names, int depth) {
    // A group's required names are those of its first child that cannot match nothing; a group of
    // only nullable children requires none.
    for (const quorvel_rng_pattern* c = chain; c; c = c->next)
        if (!nullable_item(v, c)) return req_names(v, c, names, depth + 1);
    return 0;
}

// Names of elements the pattern lists as required, written to names, which needs room for
// kMaxRequired; p is read as it stands, without rng_resolve. An element gives its own name; a
// choice gives only names common to every alternative, and 0 when any alternative gives none;
// interleave, oneOrMore and mixed add up all their branches; group and ref take their first
// non-nullable child.
int req_names(rng_validation* v, const quorvel_rng_pattern* p, const char** names, int depth) {
    if (rng_spent(v)) return 0;
    if (depth >= 65 || !p) return 0;
    switch (p->kind) {
        case kRngElement:
            if (p->name && !p->any_name) {
                names[0] = p->name;
                return 1;
            }
            return 0;
        // Alternatives requiring {a, b} and {b, c} give {b}: names of the first alternative are
        // kept only when every other alternative lists them too.
        case kRngChoice: {
            if (!p->first_child) return 0;
            const char* first[kMaxRequired];
            int n = req_names(v, p->first_child, first, depth + 1);
            if (n == 0) return 0;
            bool common[kMaxRequired];
            for (int i = 0; i < n; i++) common[i] = true;
            for (const quorvel_rng_pattern* a = p->first_child->next; a; a = a->next) {
                const char* other[kMaxRequired];
                int m = req_names(v, a, other, depth + 1);
                if (m == 0) return 0;
                for (int i = 0; i < n; i++) {
                    bool found = false;
                    for (int k = 0; k < m && !found; k++) found = std::strcmp(first[i], other[k]) == 0;
                    common[i] = common[i] && found;
                }
            }
            int out = 0;
            for (int i = 0; i < n; i++)
                if (common[i]) names[out++] = first[i];
            return out;
        }
        case kRngInterleave:
        case kRngOneOrMore:
        case kRngMixed: {
            int out = 0;
            auto add = [&](const quorvel_rng_pattern* c) {
                const char* part[kMaxRequired];
                int m = req_names(v, c, part, depth + 1);
                // Appends until names is full; the false result then stops the walk.
                for (int k = 0; k < m && out < kMaxRequired; k++) names[out++] = part[k];
                return out < kMaxRequired;
            };
            if (p->kind == kRngInterleave)
                each_branch(p, add);
            else
                for (const quorvel_rng_pattern* c = p->first_child; c && add(c); c = c->next) {
                }
            return out;
        }
        case kRngGroup: return req_first_non_nullable(v, p->first_child, names, depth);
        case kRngRef: {
            const quorvel_rng_pattern* target = rng_ref_chain(p);
            return target ? req_first_non_nullable(v, target, names, depth) : 0;
        }
        default: return 0;
    }
}

bool name_in_tree(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e, int depth);

bool name_in_chain(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, int depth) {
    for (const quorvel_rng_pattern* c = chain; c; c = c->next)
        if (name_in_tree(v, c, e, depth)) return true;
    return false;
}

// Whether an element accepted by rng_names_match for e appears anywhere under p, through refs and
// the children of every other kind, without entering elements. Any-name patterns are not set aside
// here, unlike in find_element_pattern. p must not be NULL.
bool name_in_tree(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e, int depth) {
    if (rng_spent(v)) return false;
    if (depth >= 65) return false;
    if (p->kind == kRngRef) {
        const quorvel_rng_pattern* target = rng_ref_chain(p);
        return target && name_in_chain(v, target, e, depth + 1);
    }
    if (p->kind == kRngElement) return rng_names_match(p, e);
    return name_in_chain(v, p->first_child, e, depth + 1);
}

const quorvel_rng_pattern* find_element_pattern(rng_validation* v, const quorvel_rng_pattern* chain,
                                                quorvel_element* e, int depth) {
    // The first named element pattern matching e in a depth-first walk of the chain, through refs
    // and the children of other kinds, elements not entered; NULL when none is found within 65
    // levels. element_finder builds the same answer for every name in one walk.
    if (depth >= 65) return nullptr;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        const quorvel_rng_pattern* found = nullptr;
        if (p->kind == kRngRef) {
            if (const quorvel_rng_pattern* target = rng_ref_chain(p)) found = find_element_pattern(v, target, e, depth + 1);
        } else if (p->kind == kRngElement) {
            if (!p->any_name && rng_names_match(p, e)) found = p;
        } else {
            found = find_element_pattern(v, p->first_child, e, depth + 1);
        }
        if (found) return found;
    }
    return nullptr;
}

// Duplicates and anything past kMaxValues are dropped without notice.
struct value_list {
    const char* values[kMaxValues];
    int count = 0;
    void add(const char* t) {
        if (count >= kMaxValues) return;
        for (int i = 0; i < count; i++)
            if (std::strcmp(values[i], t) == 0) return;
        values[count++] = t;
    }
};

void collect_value_leaves(rng_validation* v, const quorvel_rng_pattern* chain, value_list& out, int depth) {
    // Gathers the value strings reachable through choices, groups, optional, repetitions and refs
    // for the must-be-equal-to message; any other kind, data or list among them, adds nothing and
    // is not entered. The walk stops at depth 33.
    if (rng_spent(v)) return;
    if (depth >= 33) return;
    for (const quorvel_rng_pattern* p = chain; p && out.count < kMaxValues; p = p->next) {
        switch (p->kind) {
            case kRngChoice:
            case kRngGroup:
            case kRngOptional:
            case kRngZeroOrMore:
            case kRngOneOrMore: collect_value_leaves(v, p->first_child, out, depth + 1); break;
            case kRngValue:
                if (p->text) out.add(p->text);
                break;
            case kRngRef:
                if (const quorvel_rng_pattern* target = rng_ref_chain(p)) collect_value_leaves(v, target, out, depth + 1);
                break;
            default: break;
        }
    }
}

// ---- Rendering --------------------------------------------------------------------------------

void render_quoted_list(const char** names, int count, const char* conjunction, char* buffer, size_t size) {
    // Insertion sort of up to 64 names into a local array, leaving the caller's order as it is;
    // names past 64 are dropped.
    const char* sorted[64];
    int n = count > 64 ? 64 : count;
    for (int i = 0; i < n; i++) {
        const char* x = names[i];
        int k = i;
        while (k > 0 && std::strcmp(sorted[k - 1], x) > 0) {
            sorted[k] = sorted[k - 1];
            k--;
        }
        sorted[k] = x;
    }
    size_t used = 0;
    buffer[0] = '\0';
    // Items are joined as "a", "b" and "c": the last one gets the conjunction in place of a comma,
    // and a single item stands alone.
    for (int i = 0; i < n && used < 254; i++) {
        const char* sep = i == 0 ? "" : (i == n - 1 ? nullptr : ", ");
        int w;
        if (sep)
            w = std::snprintf(buffer + used, size - used, "%s\"%s\"", sep, sorted[i]);
        else
            w = std::snprintf(buffer + used, size - used, " %s \"%s\"", conjunction, sorted[i]);
        if (w < 0) break;
        used += static_cast<size_t>(w);
        // snprintf returns the width it wanted, not what fit, so used is clamped to stay inside
        // the buffer.
        if (used >= size) used = size - 1;
    }
    if (used > 254) buffer[254] = '\0';
}

// One missing name is quoted in the message itself; several go in a sorted
// "a", "b" and "c" list.
void report_missing(rng_validation* v, int code, quorvel_element* e, const char* one, const char* many,
                    const char* owner, const char** names, int n) {
    if (n == 1) {
        rng_diag(v, code, &e->head, one, owner, names[0]);
        return;
    }
    // The list is rendered into 256 bytes, so a long one is cut short.
    char list[256];
    render_quoted_list(names, n, "and", list, sizeof list);
    rng_diag(v, code, &e->head, many, owner, list);
}

// Builds the expected phrase: the end-tag (and text, when allowed) when the state can end here,
// text alone when it cannot end but text is allowed, then the candidate names with the word
// element before the first only. A nullable state with text allowed and names a and b gives: the
// element end-tag, text, element "a" or "b".
void render_expected(rng_validation* v, const cell* state, bool text, char* buffer, size_t size) {
    name_list names;
    first_names_state(v, state, names);
    // Room for the two fixed entries and at most kMaxNames names.
    char entries[kMaxNames + 2][128];
    int n = 0;
    if (state_nullable(v, state)) {
        std::snprintf(entries[n++], 128, "the element end-tag");
        if (text) std::snprintf(entries[n++], 128, "text");
    } else if (text) {
        std::snprintf(entries[n++], 128, "text");
    }
    for (int i = 0; i < names.count; i++)
        std::snprintf(entries[n++], 128, i == 0 ? "element \"%s\"" : "\"%s\"", names.names[i]);
    size_t used = 0;
    buffer[0] = '\0';
    for (int i = 0; i < n && used <= 510; i++) {
        const char* sep = i == 0 ? "" : (i == n - 1 ? " or " : ", ");
        int w = std::snprintf(buffer + used, size - used, "%s%s", sep, entries[i]);
        if (w < 0) break;
        used += static_cast<size_t>(w);
        if (used >= size) used = size - 1;
    }
}

void article_phrase(const quorvel_rng_pattern* data, char* out, size_t size) {
    // "an" when the datatype's first letter, folded to lower case, is a vowel, else "a"; a missing
    // datatype reads "a string". "integer" gives "an integer" and "decimal" gives "a decimal".
    const char* type = data && data->datatype ? data->datatype : "string";
    char first = type[0] >= 'A' && type[0] <= 'Z' ? static_cast<char>(type[0] + 32) : type[0];
    bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
    std::snprintf(out, size, "%s %s", vowel ? "an" : "a", type);
}

const char* local_name(quorvel_element* e) {
    // Never NULL, so the result can go straight into a %s.
    const char* n = quorvel_element_get_name(e);
    return n ? n : "";
}

const char* pname(const quorvel_rng_pattern* p) { return p && p->name ? p->name : ""; }

// ---- Attributes ---------------------------------------------------------------------------------

struct attr_collection {
    // Attribute patterns found, at most 64; optional[i] tells whether patterns[i] sits under a
    // choice, optional or zeroOrMore.
    const quorvel_rng_pattern* patterns[64];
    bool optional[64];
    int count = 0;
    // Nodes already entered, so a chain reached twice, for example through two refs, is walked
    // once; past 128 entries nodes are no longer recorded and may be walked again.
    const quorvel_rng_pattern* visited[128];
    int visited_count = 0;
};

// Collects every attribute pattern reachable without entering elements. An enclosing choice,
// optional or zeroOrMore makes what is below optional; group, interleave, oneOrMore and refs keep
// the flag as it came. In group(attribute a, choice(attribute b, attribute c)) a is required and b
// and c are optional.
void collect_attr_patterns(rng_validation* v, const quorvel_rng_pattern* chain, attr_collection& out, bool optional,
                           int depth) {
    if (rng_spent(v)) return;
    if (rng_too_deep(v, depth, nullptr)) return;
    for (const quorvel_rng_pattern* p = chain; p && out.count < 64; p = p->next) {
        bool seen = false;
        for (int i = 0; i < out.visited_count && !seen; i++) seen = out.visited[i] == p;
        if (seen) continue;
        if (out.visited_count < 128) out.visited[out.visited_count++] = p;
        switch (p->kind) {
            case kRngAttribute:
                out.patterns[out.count] = p;
                out.optional[out.count++] = optional;
                break;
            case kRngChoice:
            case kRngInterleave:
            case kRngGroup:
            case kRngOptional:
            case kRngZeroOrMore:
            case kRngOneOrMore:
                collect_attr_patterns(v, p->first_child, out,
                                      optional || (p->kind != kRngGroup && p->kind != kRngInterleave &&
                                                   p->kind != kRngOneOrMore),
                                      depth + 1);
                break;
            case kRngRef:
                if (const quorvel_rng_pattern* target = rng_ref_chain(p))
                    collect_attr_patterns(v, target, out, optional, depth + 1);
                break;
            default: break;
        }
    }
}

bool attr_pattern_matches(const quorvel_rng_pattern* p, quorvel_attribute* a) { return rng_attr_name_matches(p, a); }

bool has_attribute(quorvel_element* e, const quorvel_rng_pattern* p) {
    // Attributes that rng_is_xmlns flags never count as present.
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a))
        if (!rng_is_xmlns(a) && attr_pattern_matches(p, a)) return true;
    return false;
}

// For each attribute of e it reports that no attributes are allowed, that its name fits no
// collected pattern, or that its value fits none of the patterns with its name; then it reports
// absent required attributes. The codes given to rng_diag are 6 for a name, 7 for a value and 5
// for an absent attribute.
void diagnose_attrs(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    attr_collection col;
    collect_attr_patterns(v, p->first_child, col, false, 0);
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        if (rng_is_xmlns(a)) continue;
        const char* qname = a->name ? a->name : "";
        if (col.count == 0) {
            rng_diag(v, 6, &e->head, "found attribute \"%s\", but no attributes allowed here", qname);
            continue;
        }
        const quorvel_rng_pattern* match = nullptr;
        for (int i = 0; i < col.count && !match; i++)
            if (attr_pattern_matches(col.patterns[i], a)) match = col.patterns[i];
        if (!match) {
            // Past the collection's room a pattern not kept may take it.
            if (col.count < 64) rng_diag(v, 6, &e->head, "attribute \"%s\" not allowed", qname);
            continue;
        }
        // Every collected pattern with this name is tried, since alternatives may allow different
        // values for one attribute; match is only the first, used for the message.
        const char* value = rng_attr_value(e, a);
        bool ok = false;
        for (int i = 0; i < col.count && !ok; i++)
            if (attr_pattern_matches(col.patterns[i], a))
                ok = rng_attr_content_ok(v, col.patterns[i]->first_child, value);
        if (ok) continue;
        // The message comes from the first matching pattern: a list of its values when it has any,
        // otherwise the datatype of its first data child; with neither, no value message is given.
        value_list values;
        for (const quorvel_rng_pattern* c = match->first_child; c; c = c->next) {
            if (c->kind == kRngValue) {
                if (c->text) values.add(c->text);
            } else if (c->kind == kRngRef) {
                if (const quorvel_rng_pattern* target = rng_ref_chain(c)) collect_value_leaves(v, target, values, 1);
            } else if (c->kind == kRngChoice || c->kind == kRngGroup || c->kind == kRngOptional ||
                       c->kind == kRngZeroOrMore || c->kind == kRngOneOrMore) {
                collect_value_leaves(v, c->first_child, values, 1);
            }
        }
        if (values.count) {
            char list[256];
            render_quoted_list(values.values, values.count, "or", list, sizeof list);
            rng_diag(v, 7, &e->head, "value of attribute \"%s\" is invalid; must be equal to %s", qname, list);
            continue;
        }
        for (const quorvel_rng_pattern* c = match->first_child; c; c = c->next) {
            const quorvel_rng_pattern* data = rng_resolve(c);  // also behind refs
            if (!data || data->kind != kRngData) continue;
            char phrase[64];
            article_phrase(data, phrase, sizeof phrase);
            rng_diag(v, 7, &e->head, "value of attribute \"%s\" is invalid; must be %s", qname, phrase);
            break;
        }
    }
    // Up to 24 distinct names of absent required attributes; an any-name pattern gets a message of
    // its own in place of a name in the list.
    const char* missing[24];
    int n = 0;
    for (int i = 0; i < col.count; i++) {
        const quorvel_rng_pattern* ap = col.patterns[i];
        if (col.optional[i] || has_attribute(e, ap)) continue;
        if (ap->any_name) {
            rng_diag(v, 5, &e->head, "element \"%s\" missing a required attribute of a name class", pname(p));
            continue;
        }
        if (!ap->name) continue;
        bool dup = false;
        for (int k = 0; k < n && !dup; k++) dup = std::strcmp(missing[k], ap->name) == 0;
        if (dup) continue;
        missing[n++] = ap->name;
        // Names past 24 are not reported.
        if (n == 24) break;
    }
    // When no single attribute is missing, rng_required_ok is asked with false, and only when it
    // answers false is it called again with true, whose result is not used.
    if (n > 0) {
        report_missing(v, 5, e, "element \"%s\" missing required attribute \"%s\"",
                       "element \"%s\" missing required attributes %s", pname(p), missing, n);
    } else if (!rng_required_ok(v, p->first_child, e, false)) {
        // Attributes required through a choice of alternatives.
        rng_required_ok(v, p->first_child, e, true);
    }
}

// ---- Elements -----------------------------------------------------------------------------------

bool chain_has_elements(const quorvel_rng_pattern* chain, int depth) {
    // Whether an element pattern is reachable through refs and the children of any kind but
    // attribute; past kRngMaxNesting levels the answer is false.
    if (depth > kRngMaxNesting) return false;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind == kRngElement) return true;
        if (p->kind == kRngAttribute) continue;
        if (p->kind == kRngRef) {
            const quorvel_rng_pattern* target = rng_ref_chain(p);
            if (target && chain_has_elements(target, depth + 1)) return true;
            continue;
        }
        if (chain_has_elements(p->first_child, depth + 1)) return true;
    }
    return false;
}

bool element_form(const quorvel_rng_pattern* p) {
    // An element pattern answers by its form field; any other pattern by whether its children
    // reach an element.
    if (p->kind == kRngElement) return p->form == kFormElement;
    return chain_has_elements(p->first_child, 0);
}

bool text_flag(const quorvel_rng_pattern* p) {
    // True when a direct child, after rng_resolve, is mixed; this adds text to the expected lists.
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
        const quorvel_rng_pattern* r = rng_resolve(c);
        if (r && r->kind == kRngMixed) return true;
    }
    return false;
}

// The element pattern that diagnose_child checks a child against: the
// first, in the order of a walk of the content through refs (elements
// not entered, at most 65 levels), with the child's name. The walk is
// done once per element and its findings kept by name, so that a wide
// content is not walked again for every child. Without memory for that,
// each child walks the content.
struct element_finder {
    // The content chain that finder_build walks.
    const quorvel_rng_pattern* content;
    // built is set by the first build whatever its outcome; usable only when the walk finished, so
    // a failed build falls back to find_element_pattern for each child.
    bool built = false, usable = false;
    // Element patterns by (local name, namespace), first found kept.
    const quorvel_rng_pattern** names = nullptr;
    // Open addressing with linear probing: the size is a power of two, names_mask is size - 1, and
    // the table is kept at most half full.
    uint32_t names_mask = 0, names_count = 0;
    // Chains behind refs already walked, with the least depth.
    const quorvel_rng_pattern** walked = nullptr;
    // walked_depth[k] belongs to walked[k]; both arrays share one layout and mask.
    int* walked_depth = nullptr;
    uint32_t walked_mask = 0, walked_count = 0;

    explicit element_finder(const quorvel_rng_pattern* chain) : content(chain) {}
    // The tables come from quorvel_work_calloc, not from the residual blocks, so they are freed
    // here.
    ~element_finder() {
        quorvel_work_free(names);
        quorvel_work_free(walked);
        quorvel_work_free(walked_depth);
    }
    // Copies are deleted because two copies would free the same tables.
    element_finder(const element_finder&) = delete;
    element_finder& operator=(const element_finder&) = delete;
};

uint32_t element_key_hash(const char* local, const char* ns) {
    // Combines the two name hashes; a NULL namespace hashes like the empty string, as
    // finder_lookup passes it.
    return rng_name_bucket_hash(local) * 31u + rng_name_bucket_hash(ns ? ns : "");
}

uint32_t pointer_hash(const void* p) {
    // Multiplies the address by a fixed 64-bit constant and keeps the upper 32 bits, so addresses
    // with equal low bits still spread over the table.
    return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> 32);
}

// Grows before inserting whenever one more entry would pass half full: 64 slots first, then
// doubling, with every entry rehashed. Growth past 2^28 slots or a failed allocation gives false,
// which makes the finder unusable. A key already present keeps the earlier pattern, so the first
// in walk order wins, as in find_element_pattern.
bool finder_add_name(element_finder& f, const quorvel_rng_pattern* p) {
    if ((f.names_count + 1) * 2 > f.names_mask + 1) {
        uint32_t size = f.names ? (f.names_mask + 1) * 2 : 64;
        if (size > (1u << 28)) return false;
        auto* fresh = static_cast<const quorvel_rng_pattern**>(quorvel_work_calloc(sizeof(void*) * size));
        if (!fresh) return false;
        for (uint32_t i = 0; f.names && i <= f.names_mask; i++) {
            const quorvel_rng_pattern* x = f.names[i];
            if (!x) continue;
            uint32_t k = element_key_hash(x->name, x->ns) & (size - 1);
            while (fresh[k]) k = (k + 1) & (size - 1);
            fresh[k] = x;
        }
        quorvel_work_free(f.names);
        f.names = fresh;
        f.names_mask = size - 1;
    }
    uint32_t k = element_key_hash(p->name, p->ns) & f.names_mask;
    // The half-full rule leaves an empty slot, so each probe ends.
    for (; f.names[k]; k = (k + 1) & f.names_mask) {
        const quorvel_rng_pattern* x = f.names[k];
        if (std::strcmp(x->name, p->name) == 0 && std::strcmp(x->ns ? x->ns : "", p->ns ? p->ns : "") == 0)
            return true;  // the first found stays
    }
    f.names[k] = p;
    f.names_count++;
    return true;
}

// False when the chain was walked before at this depth or less; else
// remembers this depth.
bool finder_first_walk(element_finder& f, const quorvel_rng_pattern* chain, int depth, bool* failed) {
    // Grows like the names table but keeps two parallel arrays; a failure to grow sets *failed and
    // returns false, which callers must tell apart from an ordinary already-walked false.
    if ((f.walked_count + 1) * 2 > f.walked_mask + 1) {
        uint32_t size = f.walked ? (f.walked_mask + 1) * 2 : 64;
        auto* fresh = size <= (1u << 28) ? static_cast<const quorvel_rng_pattern**>(
                                               quorvel_work_calloc(sizeof(void*) * size))
                                         : nullptr;
        auto* fresh_depth = fresh ? static_cast<int*>(quorvel_work_calloc(sizeof(int) * size)) : nullptr;
        if (!fresh_depth) {
            quorvel_work_free(fresh);
            *failed = true;
            return false;
        }
        for (uint32_t i = 0; f.walked && i <= f.walked_mask; i++) {
            if (!f.walked[i]) continue;
            uint32_t k = pointer_hash(f.walked[i]) & (size - 1);
            while (fresh[k]) k = (k + 1) & (size - 1);
            fresh[k] = f.walked[i];
            fresh_depth[k] = f.walked_depth[i];
        }
        quorvel_work_free(f.walked);
        quorvel_work_free(f.walked_depth);
        f.walked = fresh;
        f.walked_depth = fresh_depth;
        f.walked_mask = size - 1;
    }
    // A chain met again at the same depth or deeper is not walked again. Met shallower, its depth
    // is lowered and it is walked again, since the 65-level cap may have cut the earlier walk
    // short.
    uint32_t k = pointer_hash(chain) & f.walked_mask;
    for (; f.walked[k]; k = (k + 1) & f.walked_mask) {
        if (f.walked[k] != chain) continue;
        if (f.walked_depth[k] <= depth) return false;
        f.walked_depth[k] = depth;
        return true;
    }
    f.walked[k] = chain;
    f.walked_depth[k] = depth;
    f.walked_count++;
    return true;
}

// The walk of find_element_pattern over everything it could reach: a chain
// met again no shallower than before holds nothing not already found
// earlier in the walk.
bool finder_walk(element_finder& f, const quorvel_rng_pattern* chain, int depth) {
    // Walks like find_element_pattern: through refs, elements not entered, other kinds through
    // their children, nothing at depth 65 or more. Returns false only when memory for the tables
    // runs out.
    if (depth >= 65) return true;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        if (p->kind == kRngRef) {
            const quorvel_rng_pattern* target = p->target ? rng_ref_chain(p) : nullptr;
            if (!target) continue;
            bool failed = false;
            if (finder_first_walk(f, target, depth + 1, &failed)) {
                if (!finder_walk(f, target, depth + 1)) return false;
            } else if (failed) {
                return false;
            }
        } else if (p->kind == kRngElement) {
            if (!p->any_name && p->name && !finder_add_name(f, p)) return false;
        } else if (!finder_walk(f, p->first_child, depth + 1)) {
            return false;
        }
    }
    return true;
}

void finder_build(element_finder& f) {
    // built is set first so a failed build is not retried for later children.
    f.built = true;
    bool ok = true;
    // Each top-level entry starts at depth 0, as diagnose_child starts find_element_pattern at
    // depth 0 for each top-level ref or child chain. The walk stops at the first failure.
    for (const quorvel_rng_pattern* p = f.content; p && ok; p = p->next) {
        if (p->kind == kRngRef) {
            const quorvel_rng_pattern* target = p->target ? rng_ref_chain(p) : nullptr;
            bool failed = false;
            // A ref whose chain was already walked at no greater depth adds nothing; only a
            // failure to grow the table fails the build.
            if (target && finder_first_walk(f, target, 0, &failed))
                ok = finder_walk(f, target, 0);
            else
                ok = !failed;
        } else if (p->kind == kRngElement) {
            ok = p->any_name || !p->name || finder_add_name(f, p);
        } else {
            ok = finder_walk(f, p->first_child, 0);
        }
    }
    f.usable = ok;
}

// The pattern q is checked against, NULL for none.
const quorvel_rng_pattern* finder_lookup(element_finder& f, quorvel_element* q) {
    // Probes from the hash of q's local name and namespace and takes the first entry
    // rng_names_match accepts, passing over entries of other names in the same run. NULL when the
    // table is empty or q has no local name.
    if (!f.names_count) return nullptr;
    const char* local = quorvel_element_get_name(q);
    const char* uri = quorvel_element_get_namespace_uri(q);
    if (!local) return nullptr;
    for (uint32_t k = element_key_hash(local, uri ? uri : "") & f.names_mask; f.names[k]; k = (k + 1) & f.names_mask)
        if (rng_names_match(f.names[k], q)) return f.names[k];
    return nullptr;
}

void diagnose_child(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* q, element_finder* finder);

// The first leaf of a text pattern: through refs and single-child
// groups, optional, zeroOrMore and oneOrMore.
const quorvel_rng_pattern* text_leaf(const quorvel_rng_pattern* p) {
    // Gives NULL after kRngMaxNesting steps; a wrapper with several children is returned as it is.
    for (int i = 0; p && i < kRngMaxNesting; i++) {
        p = rng_resolve(p);
        if (!p) return nullptr;
        if ((p->kind == kRngGroup || p->kind == kRngOptional || p->kind == kRngZeroOrMore ||
             p->kind == kRngOneOrMore) &&
            p->first_child && !p->first_child->next) {
            p = p->first_child;
            continue;
        }
        return p;
    }
    return nullptr;
}

// For content without element patterns: each non-attribute child is first tried quietly against
// the whole text. Only if none accepts is the fault explained, from the first child that yields a
// leaf: token by token for a list, the datatype for data, the expected string for value, and
// otherwise a general content mismatch.
void diagnose_text(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    const char* text = quorvel_element_text(&e->head);
    // Nothing to say when the text is acceptable.
    bool any = false, only_empty = true, accepted = false;
    // The loop stops at the first child that accepts; any records that a non-attribute child
    // exists, and only_empty that every child tried was empty.
    for (const quorvel_rng_pattern* c = p->first_child; c && !accepted; c = c->next) {
        if (c->kind == kRngAttribute) continue;
        any = true;
        if (c->kind != kRngEmpty) only_empty = false;
        accepted = rng_text_accepts(v, c, text, 0);
    }
    // No content child and whitespace-only text is fine; with no content child, or only empty
    // ones, any other text gets the must-be-empty message.
    if (accepted || (!any && rng_is_ws(text))) return;
    if (!any || only_empty) {
        rng_diag(v, 8, &e->head, "element \"%s\" must be empty", p->name ? p->name : local_name(e));
        return;
    }
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
        if (c->kind == kRngAttribute || c->kind == kRngEmpty) continue;
        const quorvel_rng_pattern* leaf = text_leaf(c);
        if (!leaf) break;
        if (leaf->kind == kRngList) {
            // The list's item is unwrapped through optional and repetitions, then through
            // text_leaf, giving the one pattern every token is checked against.
            const quorvel_rng_pattern* item = leaf->first_child;
            while (item && (item->kind == kRngOptional || item->kind == kRngZeroOrMore || item->kind == kRngOneOrMore))
                item = item->first_child;
            if (item) item = text_leaf(item);
            const char* cursor = text;
            const char* start;
            // Each token against the one leaf.
            while (*cursor) {
                while (*cursor == ' ' || (*cursor >= '\t' && *cursor <= '\r')) cursor++;
                // Trailing whitespace ends the loop without an empty token; tokens are split on
                // spaces and on bytes from tab through carriage return, so "a  b" gives a and b.
                if (!*cursor) break;
                start = cursor;
                while (*cursor && !(*cursor == ' ' || (*cursor >= '\t' && *cursor <= '\r'))) cursor++;
                size_t n = static_cast<size_t>(cursor - start);
                // Each token is copied into a NUL-terminated buffer for the checks and the message
                // and freed before the next; a failed allocation ends the text diagnosis with no
                // message.
                char* token = static_cast<char*>(quorvel_work_alloc(n + 1));
                if (!token) return;
                std::memcpy(token, start, n);
                token[n] = '\0';
                bool bad = false;
                // Only the first bad token is reported.
                if (!item) {
                    rng_diag(v, 8, &e->head, "character content of element \"%s\" invalid; token \"%s\" invalid",
                             pname(p), token);
                    bad = true;
                } else if (item->kind == kRngValue && !rng_value_equal(item, token, e)) {
                    if (item->text)
                        rng_diag(v, 8, &e->head,
                                 "character content of element \"%s\" invalid; token \"%s\" invalid; must be equal to "
                                 "\"%s\"",
                                 pname(p), token, item->text);
                    else
                        rng_diag(v, 8, &e->head, "character content of element \"%s\" invalid; token \"%s\" invalid",
                                 pname(p), token);
                    bad = true;
                } else if (item->kind == kRngData && !rng_data_matches(item, token, e)) {
                    char phrase[64];
                    article_phrase(item, phrase, sizeof phrase);
                    rng_diag(v, 8, &e->head,
                             "character content of element \"%s\" invalid; token \"%s\" invalid; must be %s", pname(p),
                             token, phrase);
                    bad = true;
                } else if (item->kind != kRngValue && item->kind != kRngData && item->kind != kRngText &&
                           !rng_text_accepts(v, item, token, 0)) {
                    rng_diag(v, 8, &e->head, "character content of element \"%s\" invalid; token \"%s\" invalid",
                             pname(p), token);
                    bad = true;
                }
                quorvel_work_free(token);
                if (bad) return;
            }
            // Every token fits the leaf: the count or order is wrong.
            rng_list_accepts(v, leaf, text, e, true);
            return;
        }
        if (leaf->kind == kRngData) {
            char phrase[64];
            article_phrase(leaf, phrase, sizeof phrase);
            rng_diag(v, 8, &e->head, "character content of element \"%s\" invalid; must be %s", pname(p), phrase);
            return;
        }
        if (leaf->kind == kRngValue) {
            rng_diag(v, 8, &e->head, "character content of element \"%s\" invalid; must be equal to \"%s\"", pname(p),
                     leaf->text ? leaf->text : "");
            return;
        }
        break;
    }
    // Reached when text_leaf gave NULL or the first leaf is neither list, data nor value.
    rng_diag(v, 8, &e->head, "element \"%s\": content mismatch", pname(p));
}

// A copy of a state, made in the blocks v->residuals now heads, of what
// it holds that was allocated after the mark in the blocks `old` (cells,
// residual nodes and their chains, branch sets); what is older is shared.
// NULL (and *failed) when memory runs out or the nodes nest too deeply.
struct state_copier {
    rng_validation* v;
    // The chain that held the state. While copying, v->residuals is a separate chain started
    // empty, so new allocations never land among the blocks being read.
    const rng_residual_block* old;
    res_mark mark;
    // Once set, every method returns at once.
    bool failed = false;

    // NULL and anything older than the mark, grammar patterns included, is shared rather than
    // copied.
    bool after(const void* p) const { return p && res_after_in(old, mark, p); }

    // Copies a branch set node made after the mark; its child array is copied only when it too was
    // made after the mark, each entry then copied or shared on its own. An older child array is
    // shared with the original.
    const rng_branch_set* set(const rng_branch_set* s, int depth) {
        if (!after(s) || failed) return s;
        if (depth > kRngMaxNesting) {
            failed = true;
            return nullptr;
        }
        auto* n = static_cast<rng_branch_set*>(res_alloc(v, sizeof(rng_branch_set)));
        if (!n) {
            failed = true;
            return nullptr;
        }
        *n = *s;
        if (s->child && after(s->child)) {
            auto* child = static_cast<const rng_branch_set**>(res_alloc(v, 16 * sizeof(void*)));
            if (!child) {
                failed = true;
                return nullptr;
            }
            for (int k = 0; k < 16; k++) child[k] = set(s->child[k], depth + 1);
            n->child = child;
        }
        return n;
    }

    // Copies a residual node made after the mark together with its child chain, origin and
    // consumed set; the other fields copied by residual_node keep pointing at the same older data.
    // Depth past kRngMaxNesting fails the copy.
    const quorvel_rng_pattern* node(const quorvel_rng_pattern* p, int depth) {
        if (!after(p) || failed) return p;
        if (depth > kRngMaxNesting) {
            failed = true;
            return nullptr;
        }
        quorvel_rng_pattern* n = residual_node(v, p->kind, p);
        if (!n) {
            failed = true;
            return nullptr;
        }
        n->first_child = chain(p->first_child, depth + 1);
        n->origin = node(p->origin, depth + 1);
        n->consumed = set(p->consumed, depth + 1);
        return n;
    }

    // A sibling chain: nodes made after the mark are copied and linked in
    // order; the first older node ends the copy (the rest of the chain is
    // older still).
    quorvel_rng_pattern* chain(quorvel_rng_pattern* first, int depth) {
        quorvel_rng_pattern* out = nullptr;
        quorvel_rng_pattern** tail = &out;
        for (quorvel_rng_pattern* c = first; c && !failed; c = c->next) {
            if (!after(c)) {
                *tail = c;
                break;
            }
            auto* n = const_cast<quorvel_rng_pattern*>(node(c, depth));
            if (!n) break;
            *tail = n;
            tail = &n->next;
        }
        return out;
    }

    // Cells made after the mark, at most 64, are taken from the head; the first older cell and all
    // behind it are shared, since a cell's rest always exists before the cell. They are rebuilt
    // from the end so the copy keeps their order; more than 64 new cells fail the copy.
    const cell* cells(const cell* state) {
        const cell* kept[64];
        int n = 0;
        const cell* tail = state;
        for (; tail && after(tail); tail = tail->rest) {
            if (n == 64) {
                failed = true;
                return nullptr;
            }
            kept[n++] = tail;
        }
        const cell* out = tail;
        while (n-- > 0 && !failed) {
            const quorvel_rng_pattern* p = node(kept[n]->pattern, 0);
            if (failed) return nullptr;
            out = new_cell(v, p, out);
            if (!out) failed = true;
        }
        return failed ? nullptr : out;
    }
};

// Past this many bytes made since the mark, a state that holds residual
// nodes is copied so that the rest can be given back.
constexpr size_t kSettleBytes = 64 * 1024;

// The state after a child, with what the steps since the mark made given
// back but for what the state holds. Most states hold only cells made
// after the mark over patterns of the grammar or older nodes: those cells
// are made again after the mark. A state holding residual nodes made
// after the mark (of an interleave, or the zeroOrMore left of a
// oneOrMore) is copied whole once what was made since the mark passes
// kSettleBytes. Without this, every child of a long content would leave
// its step's cells behind.
const cell* settle_state(rng_validation* v, res_mark mark, const cell* state) {
    // At most 16 cells are rebuilt cheaply; a longer new prefix takes the copying path.
    constexpr int kMaxKept = 16;
    const quorvel_rng_pattern* kept[kMaxKept];
    // The zeroOrMore a oneOrMore leaves is a copy of a pattern whose
    // children are older: one of them is made again as well.
    quorvel_rng_pattern stand_in;
    int stand_in_at = -1;
    int n = 0;
    const cell* tail = state;
    bool plain = true;
    // The scan stops at the first cell older than the mark, which is shared with its rest as it
    // is. A cell over an older pattern is rebuilt over the same pattern; one zeroOrMore made after
    // the mark with older children is rebuilt from a local value copy; any other new node makes
    // the state not plain.
    for (; tail && res_after(v, mark, tail) && plain; tail = tail->rest) {
        const quorvel_rng_pattern* p = tail->pattern;
        if (n == kMaxKept) {
            plain = false;
        } else if (!res_after(v, mark, p)) {
            kept[n++] = p;
        } else if (p->kind == kRngZeroOrMore && stand_in_at < 0 && !res_after(v, mark, p->first_child)) {
            stand_in = *p;
            stand_in_at = n;
            kept[n++] = nullptr;
        } else {
            plain = false;
        }
    }
    if (plain) {
        // Everything since the mark goes, the scanned cells included; kept holds only older
        // patterns and the zeroOrMore is a value copy, so nothing read below lies in the freed
        // range. The rebuilt cells are then the only allocations past the mark, so the blocks do
        // not grow with the number of children.
        res_rewind(v, mark);
        const cell* out = tail;
        while (n-- > 0) {
            const quorvel_rng_pattern* p = kept[n];
            if (n == stand_in_at && !(p = residual_node(v, stand_in.kind, &stand_in))) return nullptr;
            out = new_cell(v, p, out);
            if (!out) return nullptr;
        }
        return out;
    }
    // A state holding new residual nodes is left as it is until 64 KiB have piled up since the
    // mark, so the cost of copying is paid rarely.
    if (res_since(v, mark) < kSettleBytes) return state;
    // The copy goes to blocks of its own, which then take the place of
    // those made since the mark.
    rng_residual_block* old = v->residuals;
    // Emptying v->residuals makes res_alloc start new blocks for the copy while old still holds
    // the originals the copier reads.
    v->residuals = nullptr;
    state_copier copier{v, old, mark};
    const cell* copy = copier.cells(state);
    rng_residual_block* fresh = v->residuals;
    // On failure the partial copy's blocks are all freed, and the original chain and state are
    // kept.
    if (copier.failed) {
        v->residuals = fresh;
        res_rewind(v, res_mark{nullptr, 0});
        v->residuals = old;
        return state;
    }
    v->residuals = old;
    // Only once the copy is complete is the range since the mark freed; the copy's blocks are then
    // put in front of what survives, so later marks, rewinds and res_after see one chain with the
    // copy newest.
    res_rewind(v, mark);
    if (fresh) {
        rng_residual_block* oldest = fresh;
        while (oldest->next) oldest = oldest->next;
        oldest->next = v->residuals;
        v->residuals = fresh;
    }
    return copy;
}

// Steps each child element through the residual state. An accepted child is diagnosed in turn and
// the state moves on; a rejected one is reported as appearing nowhere in the content (code 1), as
// early because a required element is missing (code 3, after which the state moves past it), or as
// not fitting here (code 2). After the children, a state that cannot end gives an incomplete
// message (code 4), and text where none is allowed gives code 8.
void diagnose_element_form(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    // One finder per element, built at the first accepted child and reused for the others.
    element_finder finder(p->first_child);
    const cell* state = chain_state(v, p->first_child, nullptr);
    bool text = text_flag(p);
    // What the steps make after this is given back as the state moves on.
    const res_mark mark = res_here(v);
    for (quorvel_element* q = rng_first_child_element(e); q; q = rng_next_element(q)) {
        // Past the budget or the records' room nothing more is said.
        if (v->gave_up || v->records_full) return;
        bool acc = false;
        const cell* next = d_state(v, state, q, &acc);
        if (acc) {
            diagnose_child(v, p->first_child, q, &finder);
            state = settle_state(v, mark, next);
            continue;
        }
        bool found = false;
        // Whether q's name occurs anywhere in the content decides between the not-allowed-anywhere
        // and not-allowed-here messages; refs with no target are not searched.
        for (const quorvel_rng_pattern* c = p->first_child; c && !found; c = c->next) {
            if (c->kind == kRngRef)
                found = c->target && name_in_tree(v, c, q, 0);
            else if (c->kind == kRngElement)
                found = rng_names_match(c, q);
            else
                found = name_in_tree(v, c, q, 0);
        }
        char expected[512];
        render_expected(v, state, text, expected, sizeof expected);
        bool reported = false;
        if (!found) {
            rng_diag(v, 1, &q->head, "element \"%s\" not allowed anywhere; expected %s", local_name(q), expected);
            reported = true;
        } else {
            const char* missing = nullptr;
            // Tries q at each later point of the state, as if the cells before it were skipped;
            // the first non-nullable cell, when its first gathered name differs from q's, is
            // remembered once as the missing element. For the state a, b, c and child b: a is
            // noted as missing, the whole state rejects b, the point b, c accepts it, and the
            // state goes on as c.
            for (const cell* at = state; at; at = at->rest) {
                if (!missing) {
                    for (const cell* k = at; k; k = k->rest) {
                        if (nullable_item(v, k->pattern)) continue;
                        name_list first;
                        first_names_item(v, k->pattern, first);
                        if (first.count && std::strcmp(first.names[0], local_name(q)) != 0) missing = first.names[0];
                        break;
                    }
                }
                bool a = false;
                const cell* after = d_state(v, at, q, &a);
                if (!a) continue;
                if (missing) {
                    rng_diag(v, 3, &q->head, "element \"%s\" not allowed yet; missing required element \"%s\"",
                             local_name(q), missing);
                    diagnose_child(v, p->first_child, q, &finder);
                    state = settle_state(v, mark, after);
                    reported = false;
                    goto next_child;
                }
                // q fits at a later point but no missing name was found: it is reported as not
                // allowed here.
                break;
            }
            rng_diag(v, 2, &q->head, "element \"%s\" not allowed here; expected %s", local_name(q), expected);
            reported = true;
        }
        // After a not-allowed message, q's attributes are still checked against a grammar define
        // looked up by q's name, when there is one; the state does not move past q.
        if (reported) {
            quorvel_rng_define* d = rng_lookup(v->grammar, local_name(q));
            if (d && d->pattern) {
                // A fresh element node whose content is the define's pattern, so that
                // diagnose_attrs can collect attributes from it.
                quorvel_rng_pattern* stand_in = residual_node(v, kRngElement, nullptr);
                if (stand_in) {
                    stand_in->first_child = d->pattern;
                    diagnose_attrs(v, stand_in, q);
                }
            }
            // Settling the unchanged state gives back what the failed attempts allocated.
            state = settle_state(v, mark, state);
        }
    next_child:;
    }
    if (v->gave_up || v->records_full) return;
    // Completion.
    if (!state_nullable(v, state)) {
        // The incomplete message names what the first non-nullable cell requires: an element gives
        // its name; choice, interleave, oneOrMore and mixed go through req_names; a group moves on
        // to its first non-nullable child; any other kind gives no names and leads to the general
        // expected list.
        const cell* k = state;
        while (k && nullable_item(v, k->pattern)) k = k->rest;
        const quorvel_rng_pattern* at = k ? k->pattern : nullptr;
        const char* names[kMaxRequired];
        int n = 0;
        for (int step = 0; at && step < 65; step++) {
            const quorvel_rng_pattern* r = rng_resolve(at);
            if (!r) break;
            if (r->kind == kRngElement) {
                if (r->name && !r->any_name) names[n++] = r->name;
                break;
            }
            if (r->kind == kRngChoice || r->kind == kRngInterleave || r->kind == kRngOneOrMore ||
                r->kind == kRngMixed) {
                n = req_names(v, r, names, 0);
                break;
            }
            if (r->kind == kRngGroup) {
                const quorvel_rng_pattern* c = r->first_child;
                while (c && nullable_item(v, c)) c = c->next;
                at = c;
                continue;
            }
            break;
        }
        if (n > 0) {
            report_missing(v, 4, e, "element \"%s\" incomplete; missing required element \"%s\"",
                           "element \"%s\" incomplete; missing required elements %s", pname(p), names, n);
        } else {
            char expected[512];
            render_expected(v, state, text, expected, sizeof expected);
            rng_diag(v, 4, &e->head, "element \"%s\" incomplete; expected %s", pname(p), expected);
        }
    }
    // Non-element patterns are taken as allowing text; for element patterns allows_text decides,
    // and only text that rng_all_text_ws rejects is reported.
    bool allows_text = p->kind == kRngElement ? p->allows_text != 0 : true;
    if (!allows_text && !rng_all_text_ws(e))
        rng_diag(v, 8, &e->head, "element \"%s\" contains character data but the content model allows none",
                 p->name ? p->name : local_name(e));
}

// Finds the element pattern q is checked against, through the finder when its build finished and
// otherwise by walking the content, then checks q quietly with rng_element_ok and, when that
// fails, explains it with rng_diagnose_element. A child with no named pattern of its name gets
// nothing here.
void diagnose_child(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* q, element_finder* finder) {
    if (rng_spent(v)) return;
    const quorvel_rng_pattern* found = nullptr;
    if (!finder->built) finder_build(*finder);
    // A usable finder replaces the walk: clearing chain skips the loop below.
    if (finder->usable) chain = nullptr, found = finder_lookup(*finder, q);
    for (const quorvel_rng_pattern* p = chain; p && !found; p = p->next) {
        if (p->kind == kRngRef)
            found = p->target ? find_element_pattern(v, rng_ref_chain(p), q, 0) : nullptr;
        else if (p->kind == kRngElement)
            found = !p->any_name && rng_names_match(p, q) ? p : nullptr;
        else
            found = find_element_pattern(v, p->first_child, q, 0);
    }
    if (!found) return;
    int saved_quiet = v->quiet;
    // Past 100 nested diagnoses, or when rng_stack_low reports, only the quiet check runs, and a
    // failure gets one summary record on q.
    if (v->depth > 100 || rng_stack_low(v, nullptr)) {
        // Too deep to explain in detail; a fault below still gets its record.
        v->quiet = 1;
        bool ok = rng_element_ok(v, found, q);
        v->quiet = saved_quiet;
        if (!ok) rng_diag(v, 0, &q->head, "element \"%s\" invalid; nested too deeply to tell more", local_name(q));
        return;
    }
    v->depth++;
    // quiet is raised only around rng_element_ok and restored before the detailed diagnosis, so
    // the records below are emitted.
    v->quiet = 1;
    bool ok = rng_element_ok(v, found, q);
    v->quiet = saved_quiet;
    // first_set is restored afterwards, so the caller's setting is the same after the call.
    int saved_first = v->first_set;
    if (!ok) {
        v->first_set = 1;  // keep the first message of the whole diagnosis
        rng_diagnose_element(v, found, q);
    }
    v->first_set = saved_first;
    v->depth--;
}

// Walks the element alternatives of a start choice in order: the first
// whose name fits the root is diagnosed (true); the others' names are
// collected.
bool start_alternatives(rng_validation* v, const quorvel_rng_pattern* choice, quorvel_element* root,
                        const char** names, int* n, int depth) {
    // Each alternative is unwrapped through rng_resolve and single-child groups, up to
    // kRngMaxNesting steps. Nested choices recurse and end the walk once they diagnose; names go
    // into names up to kMaxNames; alternatives that are neither choice nor element are skipped.
    if (rng_too_deep(v, depth, nullptr)) return false;
    for (const quorvel_rng_pattern* a = choice->first_child; a; a = a->next) {
        const quorvel_rng_pattern* r = a;
        for (int i = 0; r && i < kRngMaxNesting; i++) {
            const quorvel_rng_pattern* x = rng_resolve(r);
            if (x && x->kind == kRngGroup && x->first_child && !x->first_child->next) {
                r = x->first_child;
            } else {
                r = x;
                break;
            }
        }
        if (!r) continue;
        if (r->kind == kRngChoice) {
            if (start_alternatives(v, r, root, names, n, depth + 1)) return true;
            continue;
        }
        if (r->kind != kRngElement) continue;
        if (rng_names_match(r, root)) {
            rng_diagnose_element(v, r, root);
            return true;
        }
        if (r->name && *n < kMaxNames) names[(*n)++] = r->name;
    }
    return false;
}

}  // namespace

// Attributes first, then content. A pattern whose content reaches no element pattern reports its
// first child element and stops, or else has its text diagnosed; other patterns step their
// children.
void rng_diagnose_element(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e) {
    // The element whose text and attribute values QName values are read in.
    v->context = e;
    diagnose_attrs(v, p, e);
    // Only the first child element is reported, and the text is then not examined.
    if (!element_form(p)) {
        if (quorvel_element* child = rng_first_child_element(e)) {
            rng_diag(v, 1, &child->head, "element \"%s\" not allowed anywhere; expected the element end-tag or text",
                     local_name(child));
            return;
        }
        diagnose_text(v, p, e);
        return;
    }
    diagnose_element_form(v, p, e);
}

// Unwraps the start through rng_resolve and single-child groups. A choice is searched for the
// alternative named like the root; if none fits, the root is reported with the alternatives' names
// in grammar order, joined by commas and a final or, and nothing is reported when the choice
// yields no names. An element of another name gives code 1; any other pattern is diagnosed as the
// root's pattern.
void rng_diagnose_start(rng_validation* v, const quorvel_rng_pattern* start, quorvel_element* root) {
    const quorvel_rng_pattern* p = start;
    for (int i = 0; p && i < kRngMaxNesting; i++) {
        const quorvel_rng_pattern* r = rng_resolve(p);
        if (r && r->kind == kRngGroup && r->first_child && !r->first_child->next)
            p = r->first_child;
        else {
            p = r;
            break;
        }
    }
    if (!p) return;
    if (p->kind == kRngChoice) {
        // Alternatives through nested choices, refs and single-child groups.
        const char* names[kMaxNames];
        int n = 0;
        if (start_alternatives(v, p, root, names, &n, 0)) return;
        if (n) {
            char list[512];
            size_t used = 0;
            list[0] = '\0';
            for (int i = 0; i < n; i++) {
                const char* prefix = i == 0 ? "" : (i == n - 1 ? " or " : ", ");
                int w = std::snprintf(list + used, sizeof list - used, i == 0 ? "%selement \"%s\"" : "%s\"%s\"", prefix,
                                      names[i]);
                if (w < 0) break;
                used += static_cast<size_t>(w);
                // On truncation the list keeps what snprintf fit.
                if (used >= sizeof list) break;
            }
            rng_diag(v, 1, &root->head, "element \"%s\" not allowed anywhere; expected %s", local_name(root), list);
        }
        return;
    }
    if (p->kind == kRngElement) {
        if (rng_names_match(p, root))
            rng_diagnose_element(v, p, root);
        else
            rng_diag(v, 1, &root->head, "element \"%s\" not allowed anywhere; expected element \"%s\"",
                     local_name(root), p->name ? p->name : "?");
        return;
    }
    rng_diagnose_element(v, p, root);
}

// Frees every block, those still referenced by states included, so no cell, residual node or
// branch set may be used afterwards; a second call finds no blocks and does nothing.
void rng_residuals_free(rng_validation* v) {
    while (v->residuals) {
        rng_residual_block* next = v->residuals->next;
        quorvel_work_free(v->residuals);
        v->residuals = next;
    }
}
