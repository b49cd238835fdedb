// Pattern records: creation, free and deep copy (iterating along sibling
// chains, so a choice of many thousand values costs no stack), and the
// combination of definitions that share a name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/core.h"
#include "relaxng/rng.h"

// Returns null when the allocation fails, and then sets no kind. Callers fill in only the fields
// they need and leave the rest as the allocation gave them.
quorvel_rng_pattern* rng_pattern_new(uint32_t kind) {
    auto* p = static_cast<quorvel_rng_pattern*>(quorvel_work_calloc(sizeof(quorvel_rng_pattern)));
    if (p) p->kind = kind;
    return p;
}

// A null source gives null, just as a failed allocation does. copy_string checks the source first
// so that the two cases can be told apart. The n + 1 bytes include the terminator.
char* rng_strdup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s);
    auto* c = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (c) std::memcpy(c, s, n + 1);
    return c;
}

// Siblings are walked in a loop and only first_child recurses, so stack depth follows nesting and
// not the length of a chain. A null chain is a no-op.
void rng_pattern_free(quorvel_rng_pattern* chain) {
    while (chain) {
        // Read before the node is freed, because the node cannot be touched afterwards.
        quorvel_rng_pattern* next = chain->next;
        rng_pattern_free(chain->first_child);
        quorvel_work_free(chain->name);
        quorvel_work_free(chain->ns);
        quorvel_work_free(chain->datatype);
        quorvel_work_free(chain->datatype_library);
        quorvel_work_free(chain->text);
        rre_free(chain->regex);
        rng_free_xsd_type(chain->xsd_type);
        rng_branch_index_free(chain->branches);
        rng_name_class_free(chain->name_class);
        quorvel_work_free(chain);
        chain = next;
    }
}

namespace {

// An absent source counts as success and leaves *to as it was. False means only that a copy of a
// present string failed.
bool copy_string(char** to, const char* from) {
    if (!from) return true;
    *to = rng_strdup(from);
    return *to != nullptr;
}

}  // namespace

// Each copy is linked at the tail before its fields are filled. If any step fails, freeing head
// also releases the half-filled node and everything copied so far. Returns null on any failure and
// never returns a partial copy. A null chain gives null.
quorvel_rng_pattern* rng_pattern_deep_copy(const quorvel_rng_pattern* chain) {
    quorvel_rng_pattern* head = nullptr;
    // tail always points at the link that the next copy goes into: first head, then the previous
    // copy's next field.
    quorvel_rng_pattern** tail = &head;
    for (const quorvel_rng_pattern* s = chain; s; s = s->next) {
        quorvel_rng_pattern* c = rng_pattern_new(s->kind);
        if (!c) {
            rng_pattern_free(head);
            return nullptr;
        }
        *tail = c;
        tail = &c->next;
        c->any_name = s->any_name;
        bool ok = copy_string(&c->name, s->name) && copy_string(&c->ns, s->ns) &&
                  copy_string(&c->datatype, s->datatype) && copy_string(&c->datatype_library, s->datatype_library) &&
                  copy_string(&c->text, s->text);
        if (ok && s->name_class) ok = (c->name_class = rng_name_class_copy(s->name_class)) != nullptr;
        // The regex is compiled again from the copied text instead of being shared. A null text
        // compiles as the empty string.
        if (ok && s->regex) ok = (c->regex = rre_compile(s->text ? s->text : "")) != nullptr;
        // Children are copied by recursion, one level of stack per level of nesting.
        if (ok && s->first_child) ok = (c->first_child = rng_pattern_deep_copy(s->first_child)) != nullptr;
        // Runs after the children are copied, because rng_build_xsd_type reads the param patterns
        // among c's first_child. It returns true and leaves xsd_type null when the datatype is not
        // one it models.
        if (ok && s->xsd_type) ok = rng_build_xsd_type(c);
        if (!ok) {
            rng_pattern_free(head);
            return nullptr;
        }
    }
    return head;
}

// Name classes nest only as deep as the loader lets them (it refuses
// deeper ones), so recursion follows nesting and iteration the
// alternatives of a choice.
bool rng_name_class_contains(const rng_name_class* nc, const char* ns, const char* local) {
    // A null class matches nothing. The name and nsName cases compare with strcmp, so there the
    // class strings and both arguments must be non-null. Example: an nsName for "urn:a" whose
    // except is the name (urn:a, x) matches (urn:a, y) but not (urn:a, x).
    if (!nc) return false;
    switch (nc->kind) {
        case kNcName: return std::strcmp(nc->local, local) == 0 && std::strcmp(nc->ns, ns) == 0;
        case kNcAnyName: return !nc->except || !rng_name_class_contains(nc->except, ns, local);
        case kNcNsName:
            return std::strcmp(nc->ns, ns) == 0 && (!nc->except || !rng_name_class_contains(nc->except, ns, local));
        case kNcChoice:
            // A choice matches when any alternative on the first-child chain does, and stops at
            // the first that matches.
            for (const rng_name_class* c = nc->first; c; c = c->next)
                if (rng_name_class_contains(c, ns, local)) return true;
            return false;
        default: return false;
    }
}

// Follows the same scheme as rng_pattern_free: siblings in a loop, except and first by recursion.
void rng_name_class_free(rng_name_class* nc) {
    while (nc) {
        rng_name_class* next = nc->next;
        rng_name_class_free(nc->except);
        rng_name_class_free(nc->first);
        quorvel_work_free(nc->local);
        quorvel_work_free(nc->ns);
        quorvel_work_free(nc);
        nc = next;
    }
}

// Each copy is linked before it is filled, so freeing head on failure releases partial work too. A
// break skips the loop's advance, so nc is still non-null afterwards. Running to the end leaves it
// null, and that difference is what the check below tests.
rng_name_class* rng_name_class_copy(const rng_name_class* nc) {
    rng_name_class* head = nullptr;
    rng_name_class** tail = &head;
    for (; nc; nc = nc->next) {
        auto* c = static_cast<rng_name_class*>(quorvel_work_calloc(sizeof(rng_name_class)));
        if (!c) break;
        *tail = c;
        tail = &c->next;
        c->kind = nc->kind;
        bool ok = copy_string(&c->local, nc->local) && copy_string(&c->ns, nc->ns);
        if (ok && nc->except) ok = (c->except = rng_name_class_copy(nc->except)) != nullptr;
        if (ok && nc->first) ok = (c->first = rng_name_class_copy(nc->first)) != nullptr;
        if (!ok) break;
    }
    // nc is non-null only when the loop broke on a failure.
    if (nc) {
        rng_name_class_free(head);
        return nullptr;
    }
    return head;
}

// A null grammar is a no-op. The ID attribute strings and their array go through std::free,
// matching the strdup and realloc in note_attribute. Everything else goes through
// quorvel_work_free.
void rng_grammar_free(quorvel_rng_grammar* grammar) {
    if (!grammar) return;
    rng_pattern_free(grammar->start);
    for (quorvel_rng_define* d = grammar->defines; d;) {
        quorvel_rng_define* next = d->next;
        rng_pattern_free(d->pattern);
        quorvel_work_free(d->name);
        quorvel_work_free(d->combine);
        quorvel_work_free(d);
        d = next;
    }
    quorvel_work_free(grammar->ns);
    quorvel_work_free(grammar->datatype_library);
    for (size_t i = 0; i < grammar->id_attribute_count; i++) {
        std::free(grammar->id_attributes[i].ns);
        std::free(grammar->id_attributes[i].name);
    }
    std::free(grammar->id_attributes);
    // Drops the lookup table. The definitions it pointed at were freed above.
    rng_index_drop(grammar);
    quorvel_work_free(grammar);
}

namespace {

// Multiplies and xors each byte in, then folds the high bits down, because the table uses only the
// low bits through its mask.
uint32_t name_hash(const char* s) {
    uint32_t h = 2166136261u;
    for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h ^ (h >> 15);
}

// Puts d in a free slot of the table (which has room).
void index_place(quorvel_rng_define** slots, uint32_t mask, quorvel_rng_define* d) {
    // Linear probing: the next slot, wrapping through the mask. The table must have a free slot or
    // this loop never ends. The half-full limit kept by index_add and rng_index_build guarantees
    // one.
    uint32_t i = name_hash(d->name) & mask;
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = d;
}

// slots_wanted must be a power of two, since the mask is slots_wanted - 1. Every entry of the old
// table is placed again under the new mask. If the allocation fails, the old table and mask stay
// as they were. index_count is unchanged because the entries are the same.
bool index_resize(quorvel_rng_grammar* g, uint32_t slots_wanted) {
    auto* slots = static_cast<quorvel_rng_define**>(quorvel_work_calloc(sizeof(quorvel_rng_define*) * slots_wanted));
    if (!slots) return false;
    uint32_t mask = slots_wanted - 1;
    if (g->index)
        for (uint32_t i = 0; i <= g->index_mask; i++)
            if (g->index[i]) index_place(slots, mask, g->index[i]);
    quorvel_work_free(g->index);
    g->index = slots;
    g->index_mask = mask;
    return true;
}

// Adds a definition new to the list; without memory the index is dropped.
void index_add(quorvel_rng_grammar* g, quorvel_rng_define* d) {
    // Without an index nothing is recorded, and rng_lookup walks the list instead.
    if (!g->index) return;
    // Keeps the table at most half full. Example: 64 slots (mask 63) and 32 entries give (32 + 1)
    // * 2 = 66 > 64, so the table doubles to 128.
    if ((g->index_count + 1) * 2 > g->index_mask + 1) {
        // Past 2^30 slots, or when the doubling fails, the whole index is dropped rather than left
        // stale. rng_add_define then tries to rebuild it on its next call.
        if (g->index_mask >= (1u << 30) || !index_resize(g, (g->index_mask + 1) * 2)) {
            rng_index_drop(g);
            return;
        }
    }
    index_place(g->index, g->index_mask, d);
    g->index_count++;
}

}  // namespace

// Clearing all three fields is what makes rng_lookup fall back to the list walk. A null grammar is
// a no-op.
void rng_index_drop(quorvel_rng_grammar* g) {
    if (!g) return;
    quorvel_work_free(g->index);
    g->index = nullptr;
    g->index_mask = 0;
    g->index_count = 0;
}

// Starts at 64 slots and doubles until the table has more than 2 * count + 2 slots. Example: 40
// definitions need more than 82 slots, so the table gets 128. Beyond 2^30 slots, or when memory
// runs out, it leaves no index and lookups walk the list.
void rng_index_build(quorvel_rng_grammar* g) {
    rng_index_drop(g);
    size_t count = 0;
    for (quorvel_rng_define* d = g->defines; d; d = d->next) count++;
    uint32_t slots = 64;
    while (slots < count * 2 + 2) {
        if (slots >= (1u << 30)) return;
        slots *= 2;
    }
    if (!index_resize(g, slots)) return;
    // From the front, a name listed twice keeping its first entry, as the
    // list walk finds it.
    for (quorvel_rng_define* d = g->defines; d; d = d->next) {
        // rng_lookup already consults the partly built index here. A hit means an earlier list
        // entry of the same name is in the table, so this later duplicate is skipped.
        if (rng_lookup(g, d->name)) continue;
        index_place(g->index, g->index_mask, d);
        g->index_count++;
    }
}

// Null grammar or name finds nothing. Probing ends at the first empty slot, which the half-full
// rule guarantees exists. Without an index the list walk returns the first match. rng_add_define
// puts new names at the front of that list.
quorvel_rng_define* rng_lookup(const quorvel_rng_grammar* grammar, const char* name) {
    if (!grammar || !name) return nullptr;
    if (grammar->index) {
        for (uint32_t i = name_hash(name) & grammar->index_mask; grammar->index[i]; i = (i + 1) & grammar->index_mask)
            if (std::strcmp(grammar->index[i]->name, name) == 0) return grammar->index[i];
        return nullptr;
    }
    for (quorvel_rng_define* d = grammar->defines; d; d = d->next)
        if (std::strcmp(d->name, name) == 0) return d;
    return nullptr;
}

// Null and single patterns come back as they are. Two or more are wrapped in one group node that
// owns the chain. On allocation failure the chain is freed and *failed is set, because a null
// return alone would look like a null input.
quorvel_rng_pattern* rng_group_of(quorvel_rng_pattern* chain, bool* failed) {
    if (!chain || !chain->next) return chain;
    quorvel_rng_pattern* g = rng_pattern_new(kRngGroup);
    if (!g) {
        rng_pattern_free(chain);
        if (failed) *failed = true;
        return nullptr;
    }
    g->first_child = chain;
    return g;
}

// Returns the text after the last 0x01 byte of name, or the whole name when it has none. Null
// gives the empty string.
const char* rng_display_name(const char* name) {
    if (!name) return "";
    const char* cut = std::strrchr(name, '\x01');
    return cut ? cut + 1 : name;
}

// Takes ownership of name, combine and chain on every path: each one is stored, freed, or already
// freed by rng_group_of. Returns 1 on success. On error it returns 0, or on a failed allocation
// also 0, with the message in err, which must hold kRngErrorSize bytes. bare records that a
// definition without combine has been seen.
int rng_add_define(quorvel_rng_grammar* grammar, char* name, char* combine, quorvel_rng_pattern* chain, char* err) {
    bool failed = false;
    if (combine && std::strcmp(combine, "choice") != 0 && std::strcmp(combine, "interleave") != 0) {
        std::snprintf(err, kRngErrorSize, "define %s: combine \"%s\" is neither choice nor interleave",
                      rng_display_name(name), combine);
        quorvel_work_free(name);
        quorvel_work_free(combine);
        rng_pattern_free(chain);
        return 0;
    }
    // Several patterns in one define form one group, so that each define
    // contributes one alternative (or one interleave branch) when combined.
    chain = rng_group_of(chain, &failed);
    if (failed) {
        quorvel_work_free(name);
        quorvel_work_free(combine);
        std::snprintf(err, kRngErrorSize, "out of memory");
        return 0;
    }
    // Loading adds definitions one by one: the index keeps each lookup
    // from walking all the earlier ones.
    if (!grammar->index) rng_index_build(grammar);
    // A hit means this name was defined before, and the new pattern has to be combined into it.
    quorvel_rng_define* d = rng_lookup(grammar, name);
    if (!d) {
        d = static_cast<quorvel_rng_define*>(quorvel_work_calloc(sizeof(quorvel_rng_define)));
        if (!d) {
            quorvel_work_free(name);
            quorvel_work_free(combine);
            rng_pattern_free(chain);
            std::snprintf(err, kRngErrorSize, "out of memory");
            return 0;
        }
        d->name = name;
        d->combine = combine;
        d->bare = combine ? 0 : 1;
        d->pattern = chain;
        // New definitions go to the front of the list.
        d->next = grammar->defines;
        grammar->defines = d;
        index_add(grammar, d);
        return 1;
    }
    quorvel_work_free(name);
    // At most one of the definitions of a name goes without combine, and
    // those with it agree on it.
    if (combine && d->combine && std::strcmp(combine, d->combine) != 0) {
        std::snprintf(err, kRngErrorSize, "define %s: combined both by choice and by interleave",
                      rng_display_name(d->name));
        quorvel_work_free(combine);
        rng_pattern_free(chain);
        return 0;
    }
    if (combine) {
        quorvel_work_free(d->combine);
        d->combine = combine;
    } else if (d->bare || !d->combine) {
        std::snprintf(err, kRngErrorSize, "define %s: redefined without combine", rng_display_name(d->name));
        rng_pattern_free(chain);
        return 0;
    } else {
        d->bare = 1;
    }
    // d->combine is non-null here: either it was just stored, or the else branch was reached only
    // with d->combine set.
    uint32_t kind = std::strcmp(d->combine, "interleave") == 0 ? kRngInterleave : kRngChoice;
    quorvel_rng_pattern* node = rng_pattern_new(kind);
    if (!node) {
        rng_pattern_free(chain);
        std::snprintf(err, kRngErrorSize, "out of memory");
        return 0;
    }
    // The stored chain, then the new one.
    quorvel_rng_pattern** tail = &node->first_child;
    *tail = d->pattern;
    while (*tail) tail = &(*tail)->next;
    *tail = chain;
    // Flatten nested nodes of the same kind in place.
    quorvel_rng_pattern** slot = &node->first_child;
    // A spliced child is not stepped over: the loop re-examines the slot, so nested levels flatten
    // too. Example: a stored choice(a, b) plus a new c becomes choice(a, b, c), not
    // choice(choice(a, b), c). Children of a different kind, such as a group from rng_group_of,
    // stay whole.
    while (*slot) {
        quorvel_rng_pattern* c = *slot;
        if (c->kind == kind && c->first_child) {
            quorvel_rng_pattern* inner = c->first_child;
            quorvel_rng_pattern* last = inner;
            while (last->next) last = last->next;
            last->next = c->next;
            *slot = inner;
            // Unlinks c from its children and siblings first, so freeing it releases only the node
            // itself.
            c->first_child = nullptr;
            c->next = nullptr;
            rng_pattern_free(c);
            continue;
        }
        slot = &c->next;
    }
    d->pattern = node;
    return 1;
}

// ---- Branch index of wide interleaves ---------------------------------------------------

uint32_t rng_name_bucket_hash(const char* local) {
    // Null is hashed as the empty name. rng_branch_candidate expects its hash argument to come
    // from this function, since rng_branch_index_build buckets names with it.
    uint32_t h = 2166136261u;
    for (const char* s = local ? local : ""; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h ^ (h >> 13);
}

// A null index is a no-op.
void rng_branch_index_free(rng_branch_index* index) {
    if (!index) return;
    quorvel_work_free(index->branches);
    quorvel_work_free(index->starts);
    quorvel_work_free(index->entries);
    quorvel_work_free(index->generic);
    quorvel_work_free(index);
}

namespace {

// A branch that can start with more names than this is treated as able to start with any name.
constexpr int kMaxStartNames = 32;

// names point at the patterns' own name strings and are not copies. unknown means no finite list
// can be given, and it overrides the names.
struct start_names {
    const char* names[kMaxStartNames];
    int count = 0;
    bool unknown = false;
};

void collect_start_names(const quorvel_rng_pattern* chain, start_names& out, int depth);

// The local names of the element patterns reachable in a pattern without
// entering one: a superset of the names that may start it.
void collect_start_names_of(const quorvel_rng_pattern* p, start_names& out, int depth) {
    // An element is recorded without entering its content. Attributes, data and text-like patterns
    // start with no element. An external ref could start with anything. Every other kind (group,
    // choice and the like) has all its children searched.
    switch (p->kind) {
        case kRngElement:
            if (p->any_name || !p->name || out.count == kMaxStartNames)
                out.unknown = true;
            else
                out.names[out.count++] = p->name;
            break;
        case kRngRef:
            if (p->target && p->target->pattern) {
                // Chains of definitions that are one ref each are crossed in one step.
                const quorvel_rng_define* d = p->target->resolved ? p->target->resolved : p->target;
                // The depth limit in collect_start_names stops a ref chain that returns to itself.
                collect_start_names(d->pattern, out, depth + 1);
            }
            break;
        case kRngAttribute:
        case kRngList:
        case kRngData:
        case kRngValue:
        case kRngText:
        case kRngEmpty:
        case kRngNotAllowed: break;
        case kRngExternalRef: out.unknown = true; break;
        default: collect_start_names(p->first_child, out, depth + 1); break;
    }
}

// Past depth 64 the answer becomes unknown rather than recursing further. The loop stops once
// unknown is set, because later names would not change the outcome.
void collect_start_names(const quorvel_rng_pattern* chain, start_names& out, int depth) {
    if (depth > 64) {
        out.unknown = true;
        return;
    }
    for (const quorvel_rng_pattern* p = chain; p && !out.unknown; p = p->next) collect_start_names_of(p, out, depth);
}

// The first value from `from` on in an ascending list, or `none`.
uint32_t first_from(const uint32_t* list, uint32_t n, uint32_t from, uint32_t none) {
    // A lower-bound binary search. Example: in {2, 5, 9}, from 5 gives 5, from 6 gives 9, and from
    // 10 gives none.
    uint32_t lo = 0, hi = n;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (list[mid] < from)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < n ? list[lo] : none;
}

}  // namespace

// Returns the lowest branch number at or above from that either listed the name's bucket or is
// generic, or index->count when there is none. Example: bucket entries {1, 7}, generic {4} and
// from 2 give min(7, 4) = 4. Distinct names can share a bucket, so a candidate still has to be
// checked.
uint32_t rng_branch_candidate(const rng_branch_index* index, uint32_t hash, uint32_t from) {
    uint32_t b = hash & index->mask;
    // starts[b] to starts[b + 1] delimits bucket b's sorted slice of entries.
    uint32_t named = first_from(index->entries + index->starts[b], index->starts[b + 1] - index->starts[b], from,
                                index->count);
    uint32_t any = first_from(index->generic, index->generic_count, from, index->count);
    return named < any ? named : any;
}

// Only interleaves with at least kRngIndexedBranches branches, and at most 2^26, get an index.
// Buckets are the smallest power of two, at least 16, that is not below the branch count: 100
// branches give 128 buckets. On any failure p->branches is left untouched and partial work is
// freed.
void rng_branch_index_build(quorvel_rng_pattern* p) {
    uint32_t count = 0;
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next)
        if (++count > (1u << 26)) return;
    if (count < kRngIndexedBranches) return;
    auto* index = static_cast<rng_branch_index*>(quorvel_work_calloc(sizeof(rng_branch_index)));
    if (!index) return;
    uint32_t buckets = 16;
    while (buckets < count) buckets *= 2;
    index->count = count;
    index->mask = buckets - 1;
    // Each branch is put in generic at most once, so count entries always suffice.
    index->branches = static_cast<const quorvel_rng_pattern**>(quorvel_work_alloc(sizeof(void*) * count));
    index->starts = static_cast<uint32_t*>(quorvel_work_calloc(sizeof(uint32_t) * (buckets + 1)));
    index->generic = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * count));
    quorvel_grow_array<uint32_t> pairs;  // (bucket, branch) pairs, in branch order
    bool ok = index->branches && index->starts && index->generic;
    uint32_t i = 0;
    for (const quorvel_rng_pattern* c = p->first_child; c && ok; c = c->next, i++) {
        index->branches[i] = c;
        // A fresh name set per branch, searched from the branch itself at depth 0.
        start_names names;
        collect_start_names_of(c, names, 0);
        if (names.unknown) {
            index->generic[index->generic_count++] = i;
            continue;
        }
        for (int k = 0; k < names.count && ok; k++) {
            uint32_t b = rng_name_bucket_hash(names.names[k]) & index->mask;
            // The same bucket twice for one branch is kept once.
            bool seen = false;
            // At most 32 names, so the quadratic recheck of earlier names in the same branch stays
            // small.
            for (int m = 0; m < k && !seen; m++) seen = (rng_name_bucket_hash(names.names[m]) & index->mask) == b;
            if (!seen) ok = pairs.push(b) && pairs.push(i);
        }
    }
    // Most branches offered everything: the index would not help.
    if (ok && index->generic_count * 2 > count) ok = false;
    if (ok) {
        size_t n = pairs.count / 2;
        // At least one entry is allocated, so a branch set that names nothing still gets a valid
        // array.
        index->entries = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * (n ? n : 1)));
        ok = index->entries != nullptr;
        if (ok) {
            // A counting sort. Each count is stored one bucket ahead, then the prefix sum turns
            // counts into start offsets. Example: counts 2, 0, 3 for buckets 0 to 2 become starts
            // 0, 2, 2, 5.
            for (size_t k = 0; k < n; k++) index->starts[pairs.data[2 * k] + 1]++;
            for (uint32_t b = 0; b < buckets; b++) index->starts[b + 1] += index->starts[b];
            // Branch numbers arrive ascending, so each bucket stays sorted.
            auto* fill = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * buckets));
            ok = fill != nullptr;
            if (ok) {
                // fill holds per-bucket write cursors, starting at each bucket's offset.
                std::memcpy(fill, index->starts, sizeof(uint32_t) * buckets);
                for (size_t k = 0; k < n; k++) index->entries[fill[pairs.data[2 * k]]++] = pairs.data[2 * k + 1];
                quorvel_work_free(fill);
            }
        }
    }
    // The pair list is released on both outcomes. The index itself is published only when every
    // step succeeded.
    pairs.release();
    if (!ok) {
        rng_branch_index_free(index);
        return;
    }
    p->branches = index;
}

// A null type is unknown. With no library or an empty one, only string and token are known. The
// XSD library defers to the datatype code. Any other library string is unknown.
bool rng_datatype_known(const char* library, const char* type) {
    if (!type) return false;
    bool builtin = !std::strcmp(type, "string") || !std::strcmp(type, "token");
    if (!library || !*library) return builtin;
    if (!std::strcmp(library, kRngXsdLibrary)) return xsd_builtin_known(type);
    return false;
}

// A null type is a no-op. The count facets are plain numbers and need no freeing.
void rng_free_xsd_type(xsd_simple_type* t) {
    if (!t) return;
    xsd_simple_release_cache(t);
    std::free(t->base);
    std::free(t->min_inclusive);
    std::free(t->min_exclusive);
    std::free(t->max_inclusive);
    std::free(t->max_exclusive);
    std::free(t);
}

namespace {

// The built-in type of a data pattern restricted by its params before
// `upto` (all of them for NULL), pattern aside. *out NULL for a pattern that
// is not of an XML Schema datatype the datatype code checks. False when
// memory runs out.
bool xsd_type_of(const quorvel_rng_pattern* p, const quorvel_rng_pattern* upto, xsd_simple_type** out) {
    *out = nullptr;
    // Non-data patterns, and data patterns without a datatype, succeed with *out null.
    if (p->kind != kRngData || !p->datatype) return true;
    const char* library = p->datatype_library;
    bool xsd_library = library && (!std::strcmp(library, kRngXsdLibrary) || !std::strcmp(library, kRngCompatibilityLibrary));
    // The built-in library's string and token (no library in force) take
    // any text as it is.
    if (!xsd_library) return true;
    // Names the datatype code does not know succeed with *out null, as other libraries do.
    if (!xsd_builtin_known(p->datatype)) return true;
    auto* t = static_cast<xsd_simple_type*>(quorvel_plain_calloc(1, sizeof(xsd_simple_type)));
    if (!t) return false;
    t->variety = XSD_VARIETY_ATOMIC;
    // -1 marks a count facet as unset, because 0 is a real limit.
    t->length = t->min_length = t->max_length = t->total_digits = t->fraction_digits = -1;
    // Three bytes for the prefix plus the terminator: "int" needs 7 bytes for "xs:int".
    size_t n = std::strlen(p->datatype) + 4;
    t->base = static_cast<char*>(quorvel_plain_malloc(n));
    bool ok = t->base != nullptr;
    if (ok) std::snprintf(t->base, n, "xs:%s", p->datatype);
    // A name the datatype code does not check (anySimpleType) keeps the
    // params alone.
    if (ok && xsd_builtin_valid(t->base, "") < 0) {
        rng_free_xsd_type(t);
        return true;
    }
    // Stopping at upto is what lets rng_check_xsd_params test a bound against only the params
    // written before it.
    for (const quorvel_rng_pattern* c = p->first_child; ok && c && c != upto; c = c->next) {
        if (c->kind != kRngParam || !c->name) continue;
        const char* v = c->text ? c->text : "";
        // Leading digits are read and the rest ignored. Unparsable or negative text gives 0: "5x"
        // gives 5, "-3" and "abc" give 0.
        auto count = [&](int64_t* slot) {
            char* end = nullptr;
            long long x = std::strtoll(v, &end, 10);
            *slot = end != v && x >= 0 ? x : 0;
        };
        // A repeated facet replaces the earlier value, so the last one wins. A failed copy sets ok
        // false, which ends the loop.
        auto text = [&](char** slot) {
            std::free(*slot);
            *slot = xsd_strdup(v);
            ok = *slot != nullptr;
        };
        // Param names outside this list, the pattern param among them, are skipped.
        if (!std::strcmp(c->name, "length")) count(&t->length);
        else if (!std::strcmp(c->name, "minLength")) count(&t->min_length);
        else if (!std::strcmp(c->name, "maxLength")) count(&t->max_length);
        else if (!std::strcmp(c->name, "totalDigits")) count(&t->total_digits);
        else if (!std::strcmp(c->name, "fractionDigits")) count(&t->fraction_digits);
        else if (!std::strcmp(c->name, "minInclusive")) text(&t->min_inclusive);
        else if (!std::strcmp(c->name, "minExclusive")) text(&t->min_exclusive);
        else if (!std::strcmp(c->name, "maxInclusive")) text(&t->max_inclusive);
        else if (!std::strcmp(c->name, "maxExclusive")) text(&t->max_exclusive);
    }
    if (!ok) {
        rng_free_xsd_type(t);
        return false;
    }
    *out = t;
    return true;
}

bool one_of(const char* s, std::initializer_list<const char*> names) {
    // A null s matches no name.
    for (const char* n : names)
        if (s && !std::strcmp(s, n)) return true;
    return false;
}

}  // namespace

// Uses every param and stores the result in p->xsd_type. Returns false only when memory runs out.
// A datatype the code does not model leaves the field null.
bool rng_build_xsd_type(quorvel_rng_pattern* p) { return xsd_type_of(p, nullptr, &p->xsd_type); }

// Returns 1 when the params fit or the datatype is not checked here, 0 with a message for a bad
// param, and -1 when memory runs out. Only the XSD library is checked, not the compatibility
// library that xsd_type_of also accepts.
int rng_check_xsd_params(const quorvel_rng_pattern* p, char* err) {
    const char* library = p->datatype_library;
    if (p->kind != kRngData || !p->datatype || !library || std::strcmp(library, kRngXsdLibrary) != 0 ||
        !xsd_builtin_known(p->datatype))
        return 1;
    char base[128];
    int n = std::snprintf(base, sizeof base, "xs:%s", p->datatype);
    // A datatype name too long for base, or one the datatype code does not check, passes
    // unchecked.
    if (n < 0 || static_cast<size_t>(n) >= sizeof base || xsd_builtin_valid(base, "") < 0) return 1;
    // Which facets the type has, by the primitive it derives from (the list
    // types have the lengths).
    const char* primitive = xsd_builtin_primitive(base);
    const bool lists = one_of(p->datatype, {"NMTOKENS", "IDREFS", "ENTITIES"});
    const bool lengths = lists || one_of(primitive, {"xs:string", "xs:anyURI", "xs:QName", "xs:NOTATION",
                                                     "xs:hexBinary", "xs:base64Binary"});
    const bool digits = one_of(primitive, {"xs:decimal"});
    // Example: a type whose primitive is xs:decimal accepts totalDigits and minInclusive but not
    // length.
    const bool bounds = one_of(primitive, {"xs:decimal", "xs:float", "xs:double", "xs:duration", "xs:dateTime",
                                           "xs:time", "xs:date", "xs:gYearMonth", "xs:gYear", "xs:gMonthDay",
                                           "xs:gDay", "xs:gMonth"});
    for (const quorvel_rng_pattern* c = p->first_child; c; c = c->next) {
        if (c->kind != kRngParam || !c->name) continue;
        const char* name = c->name;
        const char* v = c->text ? c->text : "";
        const bool is_length = one_of(name, {"length", "minLength", "maxLength"});
        const bool is_digits = one_of(name, {"totalDigits", "fractionDigits"});
        const bool is_bound = one_of(name, {"minInclusive", "minExclusive", "maxInclusive", "maxExclusive"});
        if ((is_length && !lengths) || (is_digits && !digits) || (is_bound && !bounds)) {
            std::snprintf(err, kRngErrorSize, "param %s: datatype \"%s\" has no such facet", name, p->datatype);
            return 0;
        }
        if (is_length || is_digits) {
            // totalDigits must be at least 1. The length facets and fractionDigits may be 0.
            const char* counts = !std::strcmp(name, "totalDigits") ? "xs:positiveInteger" : "xs:nonNegativeInteger";
            if (xsd_builtin_valid(counts, v) != 1) {
                std::snprintf(err, kRngErrorSize, "param %s: \"%s\" is not a %s integer", name, v,
                              counts[3] == 'p' ? "positive" : "non-negative");
                return 0;
            }
        } else if (is_bound) {
            // A bound is a value of the type as the params before it
            // restrict it.
            xsd_simple_type* before = nullptr;
            // before is null only when the type is not modelled. A bound is then checked against
            // the datatype alone.
            if (!xsd_type_of(p, c, &before)) {
                std::snprintf(err, kRngErrorSize, "out of memory");
                return -1;
            }
            const bool of_type = xsd_builtin_valid(base, v) == 1;
            // Example: on decimal, minInclusive 10 followed by maxInclusive 5 fails here, because
            // 5 is below the earlier minimum.
            const bool allowed = of_type && (!before || xsd_valid_chain(nullptr, before, v, 0) == 1);
            // Freed before the error returns, so no path keeps it.
            rng_free_xsd_type(before);
            if (!of_type) {
                std::snprintf(err, kRngErrorSize, "param %s: \"%s\" is not a value of datatype \"%s\"", name, v,
                              p->datatype);
                return 0;
            }
            if (!allowed) {
                std::snprintf(err, kRngErrorSize, "param %s: \"%s\" is outside what the params before it allow",
                              name, v);
                return 0;
            }
        }
    }
    return 1;
}

namespace {

// What an attribute pattern holds: one data pattern of ID, IDREF or
// IDREFS, else nothing of the kind.
int32_t id_kind_of(const quorvel_rng_pattern* attribute) {
    const quorvel_rng_pattern* c = attribute->first_child;
    // Anything but exactly one child, which must be a data pattern with a datatype, counts as
    // none.
    if (!c || c->next || c->kind != kRngData || !c->datatype) return kRngIdNone;
    if (!std::strcmp(c->datatype, "ID")) return kRngId;
    if (!std::strcmp(c->datatype, "IDREF")) return kRngIdref;
    if (!std::strcmp(c->datatype, "IDREFS")) return kRngIdrefs;
    return kRngIdNone;
}

// The attribute names met so far, with a table from (name, ns) to their
// entry, so that each attribute pattern costs the same however many names
// the grammar has.
struct id_collector {
    // The grammar whose id_attributes array is being filled.
    quorvel_rng_grammar* g;
    // Capacity of g->id_attributes in entries. It starts at 0 and grows in note_attribute.
    size_t capacity = 0;
    uint32_t* slots = nullptr;  // entry + 1, 0 free
    uint32_t mask = 0;
};

// Hashes name, ns, element name and element ns, with a different separator byte mixed in after
// each of the first three. Moving characters from one string to the next therefore changes the
// hash. All four must be non-null.
uint32_t attribute_key_hash(const char* element_ns, const char* element, const char* name, const char* ns) {
    uint32_t h = 2166136261u;
    for (const char* s = name; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    h = (h ^ 0xFFu) * 16777619u;
    for (const char* s = ns; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    h = (h ^ 0xFEu) * 16777619u;
    for (const char* s = element; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    h = (h ^ 0xFDu) * 16777619u;
    for (const char* s = element_ns; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h ^ (h >> 16);
}

// Places entry i; the table has room.
void collector_place(id_collector& c, uint32_t i) {
    // The entry must already be stored in the array, because its hash is computed from the stored
    // strings.
    const rng_id_attribute& a = c.g->id_attributes[i];
    uint32_t k = attribute_key_hash(a.element_ns, a.element_name, a.name, a.ns) & c.mask;
    while (c.slots[k]) k = (k + 1) & c.mask;
    c.slots[k] = i + 1;
}

// Keeps the table at most half full; false when memory runs out.
bool collector_grow(id_collector& c) {
    size_t count = c.g->id_attribute_count;
    // Keeps the table as it is while one more entry leaves it at most half full. Example: 64 slots
    // with 32 entries gives 66 > 64, so it doubles to 128.
    if (c.slots && (count + 1) * 2 <= static_cast<size_t>(c.mask) + 1) return true;
    size_t size = c.slots ? (static_cast<size_t>(c.mask) + 1) * 2 : 64;
    // Caps the table at 2^31 slots, so the mask still fits in 32 bits.
    if (size > (size_t{1} << 31)) return false;
    auto* fresh = static_cast<uint32_t*>(quorvel_plain_calloc(size, sizeof(uint32_t)));
    if (!fresh) return false;
    std::free(c.slots);
    c.slots = fresh;
    c.mask = static_cast<uint32_t>(size - 1);
    // Every existing entry is placed again under the new mask. That work is added to
    // rng_compile_steps.
    for (size_t i = 0; i < count; i++) collector_place(c, static_cast<uint32_t>(i));
    rng_compile_steps += count;
    return true;
}

// Notes the attribute pattern p as found on elements of element's name.
bool note_attribute(id_collector& c, const quorvel_rng_pattern* element, const quorvel_rng_pattern* p) {
    quorvel_rng_grammar* g = c.g;
    const char* ns = p->ns ? p->ns : "";
    const char* element_ns = element->ns ? element->ns : "";
    int32_t kind = id_kind_of(p);
    // The table grows before the probe, so k is computed under the mask it is stored with.
    if (!collector_grow(c)) return false;
    uint32_t k = attribute_key_hash(element_ns, element->name, p->name, ns) & c.mask;
    for (; c.slots[k]; k = (k + 1) & c.mask) {
        rng_compile_steps++;
        rng_id_attribute& a = g->id_attributes[c.slots[k] - 1];
        if (std::strcmp(a.name, p->name) || std::strcmp(a.ns, ns) || std::strcmp(a.element_name, element->name) ||
            std::strcmp(a.element_ns, element_ns))
            continue;
        // The same attribute name on the same element name, with a different ID kind in another
        // pattern, becomes mixed.
        if (a.kind != kind) a.kind = kRngIdMixed;
        return true;
    }
    if (g->id_attribute_count == c.capacity) {
        // The array doubles from 8 entries. When realloc fails, the old array stays valid and
        // owned by g.
        size_t grown = c.capacity ? c.capacity * 2 : 8;
        void* fresh = std::realloc(g->id_attributes, grown * sizeof(rng_id_attribute));
        if (!fresh) return false;
        g->id_attributes = static_cast<rng_id_attribute*>(fresh);
        c.capacity = grown;
    }
    char* n = strdup(p->name);
    char* u = strdup(ns);
    if (!n || !u) {
        std::free(n);
        std::free(u);
        return false;
    }
    // Only the attribute name and ns are copied. The element strings are stored as pointers into
    // the element pattern, or to the literal empty string.
    g->id_attributes[g->id_attribute_count] = {u, n, kind, element_ns, element->name};
    c.slots[k] = static_cast<uint32_t>(++g->id_attribute_count);
    return true;
}

// The attribute patterns of one element pattern's content, through its
// refs (each definition once per element: marked with `stamp`), never
// into the content of the elements it holds.
bool collect_attributes(id_collector& c, const quorvel_rng_pattern* element, const quorvel_rng_pattern* chain,
                        int32_t stamp, int depth) {
    // Past kRngMaxNesting the walk stops quietly and reports success.
    if (depth > kRngMaxNesting) return true;
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        rng_compile_steps++;
        switch (p->kind) {
            // Attributes of nested elements belong to those elements, so they are not collected
            // here.
            case kRngElement: break;
            case kRngAttribute:
                if (p->name && !p->any_name && !note_attribute(c, element, p)) return false;
                break;
            case kRngRef:
                // Each element gets a fresh stamp, so a definition reached twice from one element
                // is walked once, but again for the next element.
                if (p->target && p->target->mark != stamp) {
                    p->target->mark = stamp;
                    if (!collect_attributes(c, element, p->target->pattern, stamp, depth + 1)) return false;
                }
                break;
            default:
                // Any other kind, group, choice or the like, has its children searched for
                // attributes.
                if (!collect_attributes(c, element, p->first_child, stamp, depth + 1)) return false;
                break;
        }
    }
    return true;
}

// Every element pattern of the chain, of one name, has its attributes noted.
bool collect_chain(id_collector& c, const quorvel_rng_pattern* chain, int32_t* stamp) {
    // Covers every element in the tree, nested ones included, but does not follow refs.
    // rng_collect_id_attributes walks each definition's pattern itself.
    for (const quorvel_rng_pattern* p = chain; p; p = p->next) {
        rng_compile_steps++;
        if (p->kind == kRngElement && p->name && !p->any_name &&
            !collect_attributes(c, p, p->first_child, ++*stamp, 0))
            return false;
        if (!collect_chain(c, p->first_child, stamp)) return false;
    }
    return true;
}

}  // namespace

// A per-thread count of steps taken by the ID attribute collection, added to here and never reset.
thread_local uint64_t rng_compile_steps = 0;

// Returns false only when memory runs out. Entries collected until then stay in g, with the count
// set so that rng_grammar_free releases them.
bool rng_collect_id_attributes(quorvel_rng_grammar* g) {
    id_collector c;
    c.g = g;
    int32_t stamp = 0;
    // Stamps start at 1, so a mark left from earlier work could equal a fresh stamp and skip a
    // definition.
    for (quorvel_rng_define* d = g->defines; d; d = d->next) d->mark = 0;
    bool ok = collect_chain(c, g->start, &stamp);
    for (quorvel_rng_define* d = g->defines; ok && d; d = d->next) ok = collect_chain(c, d->pattern, &stamp);
    // Marks are cleared again on both outcomes.
    for (quorvel_rng_define* d = g->defines; d; d = d->next) d->mark = 0;
    std::free(c.slots);
    if (!ok) return false;
    // Names that are never ID-typed need no entry.
    size_t kept = 0;
    // Compacts the array in place, keeping order. Mixed entries stay, because they were ID-typed
    // in at least one pattern.
    for (size_t i = 0; i < g->id_attribute_count; i++) {
        rng_id_attribute& a = g->id_attributes[i];
        if (a.kind == kRngIdNone) {
            std::free(a.ns);
            std::free(a.name);
            continue;
        }
        g->id_attributes[kept++] = a;
    }
    // The array keeps its capacity. Only the count shrinks.
    g->id_attribute_count = kept;
    return true;
}
