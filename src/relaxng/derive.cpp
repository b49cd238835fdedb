// The verdict: whether a document matches a grammar, by derivatives.
//
// The grammar's patterns are turned, as the document asks for them, into
// hash-consed derivative patterns (one node per distinct pattern, so that
// equal patterns are one number), and the document is taken event by event:
// an element's start tag, each attribute, the end of the attributes, each
// piece of text, the end tag. Every event turns the pattern of what may
// still come into its derivative; the document is valid when the pattern
// left at the end accepts the empty sequence. An element's start leaves an
// "after" pattern: the element's own content, then what its parent may
// still hold. Interleave, text at any place, attributes among elements and
// lists all fall out of these rules, so nothing is matched greedily and
// nothing backtracks.
//
// Derivatives that do not depend on a text's characters are remembered per
// (operation, pattern, name), so a document costs time linear in its size
// once the patterns it meets are known; those that do (data, value, list)
// are remembered within the one step only. What is remembered is dropped
// when it grows past a mark (all but the patterns the state of the match
// and the converted grammar need, renumbered), so memory and the pattern
// limit follow the grammar and the state, never the document's length.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>

#include "core/core.h"
#include "dom/dom.h"
#include "relaxng/rng.h"

thread_local uint64_t rng_derive_steps = 0;
thread_local uint64_t rng_derive_kept_peak = 0;
thread_local uint32_t rng_derive_limit = kRngMaxDerivNodes;

namespace {

enum dkind : uint8_t {
    kDEmpty,
    kDNotAllowed,
    kDText,
    kDChoice,
    kDInterleave,
    kDGroup,
    kDOneOrMore,
    kDList,
    kDData,
    kDValue,
    kDAttribute,
    kDElement,
    kDAfter,
};

constexpr uint32_t kEmpty = 0, kNotAllowed = 1, kTextId = 2;
constexpr uint32_t kUnset = UINT32_MAX;
constexpr uint32_t kInProgress = UINT32_MAX - 1;

// What a node holds at its top (not inside elements or attributes; an
// after's continuation does not count): the derivatives skip a node that
// cannot take the event.
enum dflag : uint8_t {
    kFNullable = 1,
    kFText = 8,     // text, data, value or list
    kFData = 16,    // data, value or list: text derivatives depend on the characters
};

struct dnode {
    uint8_t kind;
    uint8_t flags;
    // Name filters: a bit per hash of the names of elements that may start
    // the pattern, and of the attributes it may take (all bits for a
    // name class of many names). A start tag or attribute whose bit is
    // clear skips the pattern.
    uint64_t starts;
    uint64_t attrs;
    uint32_t a;  // first operand; element: its content, kUnset until needed; choice: its first member's place in the pool
    uint32_t b;  // second operand; choice: its number of members
    const quorvel_rng_pattern* src;  // element, attribute, data, value: the grammar's pattern
};

enum op : uint32_t {
    kOpOpen = 1,
    kOpClose,
    kOpEnd,
    kOpText,
    kOpAfterGroup,        // applyAfter with x -> group(x, operand)
    kOpAfterInterleave,   // x -> interleave(x, operand)
    kOpAfterInterleaveL,  // x -> interleave(operand, x)
    kOpAfterAfter,        // x -> after(x, operand)
    kOpDefine,            // a definition's pattern chain (a, b: its address)
    kOpPattern,           // a grammar pattern's chain (the same)
};

struct memo_slot {
    uint32_t op, a, b, result;
};

struct name_slot {
    char* ns;
    char* local;
    uint32_t hash;
    uint32_t id;  // the name's number, in the order names were met
};

// A memo for one step whose results depend on the text at hand: a slot is
// in use when its generation is the current one.
struct scratch_memo {
    struct slot {
        uint32_t gen, key, result;
    };
    slot* slots = nullptr;
    uint32_t mask = 0, gen = 0, used = 0;

    ~scratch_memo() { quorvel_work_free(slots); }
    void begin() {
        used = 0;
        if (++gen == 0) {
            if (slots) std::memset(slots, 0, sizeof(slot) * (mask + 1));
            gen = 1;
        }
    }
    uint32_t find(uint32_t key) const {
        if (!slots) return kUnset;
        for (uint32_t i = (key * 0x9E3779B1u) & mask;; i = (i + 1) & mask) {
            if (slots[i].gen != gen) return kUnset;
            if (slots[i].key == key) return slots[i].result;
        }
    }
    void put(uint32_t key, uint32_t result) {
        if (!slots || (used + 1) * 2 > mask + 1) {
            uint32_t size = slots ? (mask + 1) * 2 : 64;
            auto* fresh = static_cast<slot*>(quorvel_work_calloc(sizeof(slot) * size));
            if (!fresh) return;  // only an optimisation
            slot* old = slots;
            uint32_t old_size = slots ? mask + 1 : 0;
            slots = fresh;
            mask = size - 1;
            uint32_t g = gen;
            gen = 1;
            used = 0;
            for (uint32_t i = 0; i < old_size; i++)
                if (old[i].gen == g) insert(old[i].key, old[i].result);
            quorvel_work_free(old);
        }
        insert(key, result);
    }

private:
    void insert(uint32_t key, uint32_t result) {
        uint32_t i = (key * 0x9E3779B1u) & mask;
        while (slots[i].gen == gen && slots[i].key != key) i = (i + 1) & mask;
        if (slots[i].gen != gen) used++;
        slots[i] = slot{gen, key, result};
    }
};

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

uint32_t node_hash(uint8_t kind, uint32_t a, uint32_t b, const void* src) {
    uint64_t h = kind;
    if (kind != kDElement) h = h * 0x100000001B3ull ^ a, h = h * 0x100000001B3ull ^ b;
    h ^= reinterpret_cast<uintptr_t>(src) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(mix(h));
}

uint32_t memo_hash(uint32_t op, uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(mix((static_cast<uint64_t>(op) << 56) ^ (static_cast<uint64_t>(a) << 28) ^ b ^
                                     (static_cast<uint64_t>(b) << 40)));
}

uint32_t string_hash(const char* s, uint32_t h) {
    for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h;
}

uint32_t qname_hash(const char* ns, const char* local) {
    return string_hash(local ? local : "", string_hash(ns ? ns : "", 2166136261u) ^ 0xA5u);
}

uint64_t name_bit(uint32_t hash) { return uint64_t{1} << ((hash ^ (hash >> 6) ^ (hash >> 12)) & 63); }

// The filter bit of a pattern's name; all bits for a class of many names.
uint64_t pattern_bit(const quorvel_rng_pattern* p) {
    if (p->any_name || p->name_class || !p->name) return ~uint64_t{0};
    return name_bit(qname_hash(p->ns, p->name));
}

}  // namespace


struct rng_deriv {
    dnode* nodes;
    uint32_t count, capacity;
    uint32_t* cons;  // node ids by hash (kUnset: free)
    uint32_t cons_mask;
    memo_slot* memo;  // op 0: free
    uint32_t memo_mask, memo_count;
    name_slot* names;  // interned (namespace, local name) pairs, by hash
    uint32_t names_mask, names_count;
    uint32_t start;  // the grammar's start, kUnset until converted
    // The members of every choice: a choice is a set, its members (never
    // choices, never notAllowed) in ascending order without repeats, so that
    // equal sets are one node however they were reached.
    uint32_t* pool;
    uint32_t pool_count, pool_capacity;
    scratch_memo text_memo, attr_memo;
    // The patterns found not to take the start tag at hand, for that one
    // start tag (a pattern reached along many paths is looked at once).
    scratch_memo open_misses;
    // The patterns a failure's diagnosis has looked at for the attribute at
    // hand (shared patterns are looked at once, not once per path).
    scratch_memo walked;
    // What the match holds and makes, against the limit: every node,
    // choice member kept in the pool, lasting memo entry and interned name
    // (kept until the next compaction), and the entries of the one-step
    // memos of the event at hand; and the members the unions of that event
    // have passed over, against kRngWorkPerPattern times the limit, so that
    // an event that makes little but goes over large sets again and again
    // is bounded too. Both are counted per event: a long document of a
    // plain grammar makes the same few patterns again, whatever its length.
    uint64_t made, work;
    uint64_t made_limit, work_limit;
    // Lasting entries past this many are dropped at the next event (all
    // but the patterns that the state of the match and the converted
    // grammar need), so that memory follows the grammar and the state, not
    // the length of the document.
    uint64_t compact_at;
    // Per node, the last union that took it (so that a union of many
    // overlapping sets drops repeats in one pass), as many as nodes fit.
    uint32_t* seen;
    uint32_t seen_gen;
};

namespace {

// Pattern numbers: a few inline, more in working memory.
struct id_buffer {
    uint32_t local[16];
    uint32_t* data = local;
    uint32_t count = 0, capacity = 16;
    bool failed = false;

    id_buffer() = default;
    id_buffer(const id_buffer&) = delete;
    id_buffer& operator=(const id_buffer&) = delete;
    ~id_buffer() {
        if (data != local) quorvel_work_free(data);
    }
    void push(uint32_t v) {
        if (count == capacity) {
            void* fresh = quorvel_work_alloc(sizeof(uint32_t) * capacity * 2);
            if (!fresh) {
                failed = true;
                return;
            }
            std::memcpy(fresh, data, sizeof(uint32_t) * count);
            if (data != local) quorvel_work_free(data);
            data = static_cast<uint32_t*>(fresh);
            capacity *= 2;
        }
        data[count++] = v;
    }
};

struct deriver {
    rng_deriv* d;
    rng_validation* v;
    bool failed = false;   // memory ran out or a limit was reached
    bool too_many = false; // the node limit was reached
    const quorvel_element* context = nullptr;

    const dnode& n(uint32_t id) const { return d->nodes[id]; }
    bool nullable(uint32_t id) const { return n(id).flags & kFNullable; }

    bool fail() {
        failed = true;
        return false;
    }
    // Counts k entries made; false (and the validation stops) past the limit.
    bool charge(uint64_t k) {
        d->made += k;
        rng_derive_steps += k;
        if (d->made <= d->made_limit) return true;
        too_many = true;
        return fail();
    }
    // Counts k members passed over by a union.
    bool toil(uint64_t k) {
        d->work += k;
        if (d->work <= d->work_limit) return true;
        too_many = true;
        return fail();
    }
    bool deep() {
        if (rng_stack_low(v, nullptr)) return fail();
        return false;
    }

    // ---- Hash-consing -------------------------------------------------------------------

    bool grow_cons() {
        uint32_t size = (d->cons_mask + 1) * 2;
        auto* fresh = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * size));
        if (!fresh) return fail();
        std::memset(fresh, 0xFF, sizeof(uint32_t) * size);
        for (uint32_t id = 0; id < d->count; id++) {
            uint32_t i = hash_of(id) & (size - 1);
            while (fresh[i] != kUnset) i = (i + 1) & (size - 1);
            fresh[i] = id;
        }
        quorvel_work_free(d->cons);
        d->cons = fresh;
        d->cons_mask = size - 1;
        return true;
    }

    uint32_t hash_of(uint32_t id) const {
        const dnode& x = d->nodes[id];
        return x.kind == kDChoice ? set_hash(d->pool + x.a, x.b) : node_hash(x.kind, x.a, x.b, x.src);
    }

    static uint32_t set_hash(const uint32_t* m, uint32_t count) {
        uint64_t h = 0x51ED27A3u ^ count;
        for (uint32_t k = 0; k < count; k++) h = (h ^ m[k]) * 0x100000001B3ull;
        return static_cast<uint32_t>(mix(h));
    }

    // The node of a set of two or more members (sorted, without repeats).
    uint32_t make_set(const uint32_t* m, uint32_t count) {
        if (failed) return kNotAllowed;
        uint32_t i = set_hash(m, count) & d->cons_mask;
        for (; d->cons[i] != kUnset; i = (i + 1) & d->cons_mask) {
            const dnode& x = d->nodes[d->cons[i]];
            if (x.kind == kDChoice && x.b == count && !std::memcmp(d->pool + x.a, m, sizeof(uint32_t) * count))
                return d->cons[i];
        }
        if (d->pool_count + count > d->pool_capacity) {
            uint64_t grown = d->pool_capacity ? d->pool_capacity * 2ull : 1024;
            while (grown < uint64_t{d->pool_count} + count) grown *= 2;
            if (grown > (1u << 30)) {
                too_many = true;
                fail();
                return kNotAllowed;
            }
            void* fresh = quorvel_work_realloc(d->pool, sizeof(uint32_t) * d->pool_count, sizeof(uint32_t) * grown);
            if (!fresh) {
                fail();
                return kNotAllowed;
            }
            d->pool = static_cast<uint32_t*>(fresh);
            d->pool_capacity = static_cast<uint32_t>(grown);
        }
        if (!charge(count)) return kNotAllowed;
        uint32_t at = d->pool_count;
        std::memcpy(d->pool + at, m, sizeof(uint32_t) * count);
        d->pool_count += count;
        return make(kDChoice, at, count, nullptr);
    }

    uint32_t make(uint8_t kind, uint32_t a, uint32_t b, const quorvel_rng_pattern* src) {
        if (failed) return kNotAllowed;
        uint32_t i;
        if (kind == kDChoice) {
            // make_set has looked it up: the first free slot of its probe.
            i = set_hash(d->pool + a, b) & d->cons_mask;
            while (d->cons[i] != kUnset) i = (i + 1) & d->cons_mask;
        } else {
            i = node_hash(kind, a, b, src) & d->cons_mask;
            for (; d->cons[i] != kUnset; i = (i + 1) & d->cons_mask) {
                const dnode& x = d->nodes[d->cons[i]];
                if (x.kind == kind && x.src == src && (kind == kDElement || (x.a == a && x.b == b))) return d->cons[i];
            }
        }
        if (d->count >= kRngMaxDerivNodes || !charge(1)) {
            too_many = true;
            fail();
            return kNotAllowed;
        }
        if (d->count == d->capacity) {
            uint32_t grown = d->capacity * 2;
            void* fresh = quorvel_work_realloc(d->nodes, sizeof(dnode) * d->count, sizeof(dnode) * grown);
            if (!fresh) {
                fail();
                return kNotAllowed;
            }
            d->nodes = static_cast<dnode*>(fresh);
            fresh = quorvel_work_realloc(d->seen, sizeof(uint32_t) * d->capacity, sizeof(uint32_t) * grown);
            if (!fresh) {
                fail();
                return kNotAllowed;
            }
            d->seen = static_cast<uint32_t*>(fresh);
            std::memset(d->seen + d->capacity, 0, sizeof(uint32_t) * (grown - d->capacity));
            d->capacity = grown;
        }
        uint8_t flags = 0;
        uint64_t starts = 0, attrs = 0;
        switch (kind) {
            case kDEmpty: flags = kFNullable; break;
            case kDText: flags = kFNullable | kFText; break;
            case kDChoice:
                for (uint32_t k = 0; k < b; k++) {
                    const dnode& m = n(d->pool[a + k]);
                    flags |= m.flags;
                    starts |= m.starts;
                    attrs |= m.attrs;
                }
                break;
            case kDInterleave:
                flags = n(a).flags | n(b).flags;
                if (!(nullable(a) && nullable(b))) flags &= ~kFNullable;
                starts = n(a).starts | n(b).starts;
                attrs = n(a).attrs | n(b).attrs;
                break;
            case kDGroup:
                flags = (n(a).flags | n(b).flags) & ~kFNullable;
                if (nullable(a) && nullable(b)) flags |= kFNullable;
                starts = n(a).starts | (nullable(a) ? n(b).starts : 0);
                attrs = n(a).attrs | n(b).attrs;
                break;
            case kDOneOrMore:
                flags = n(a).flags;
                starts = n(a).starts;
                attrs = n(a).attrs;
                break;
            case kDList:
            case kDData:
            case kDValue: flags = kFText | kFData; break;
            case kDAttribute: attrs = pattern_bit(src); break;
            case kDElement: starts = pattern_bit(src); break;
            case kDAfter:
                flags = n(a).flags & ~kFNullable;
                starts = n(a).starts;
                attrs = n(a).attrs;
                break;
            default: break;
        }
        uint32_t id = d->count++;
        d->nodes[id] = dnode{kind, flags, starts, attrs, kind == kDElement ? kUnset : a, b, src};
        d->cons[i] = id;
        if (d->count * 2 > d->cons_mask + 1 && !grow_cons()) return kNotAllowed;
        return id;
    }

    // ---- Constructors that simplify -----------------------------------------------------

    uint32_t choice(uint32_t x, uint32_t y) {
        if (x == kNotAllowed || x == y) return y;
        if (y == kNotAllowed) return x;
        if (failed) return kNotAllowed;
        // Two sorted sets: merged in one pass.
        id_buffer m;
        uint32_t xa = 0, xl = 1, ya = 0, yl = 1;
        const bool xs = n(x).kind == kDChoice, ys = n(y).kind == kDChoice;
        if (xs) xa = n(x).a, xl = n(x).b;
        if (ys) ya = n(y).a, yl = n(y).b;
        if (!toil(uint64_t{xl} + yl)) return kNotAllowed;
        uint32_t i = 0, j = 0;
        while (i < xl || j < yl) {
            uint32_t u = i < xl ? (xs ? d->pool[xa + i] : x) : kUnset;
            uint32_t w = j < yl ? (ys ? d->pool[ya + j] : y) : kUnset;
            if (u < w) {
                m.push(u);
                i++;
            } else if (w < u) {
                m.push(w);
                j++;
            } else {
                m.push(u);
                i++;
                j++;
            }
        }
        if (m.failed) return fail(), kNotAllowed;
        uint32_t unique = factor_afters(m.data, m.count);
        unique = drop_subsumed(m.data, unique);
        if (failed) return kNotAllowed;
        if (unique == 1) return m.data[0];
        return make_set(m.data, unique);
    }

    // Drops the members that another member takes in: group(x, y) and
    // interleave(x, y) with x nullable take in y (and, x and y swapped, x
    // for an interleave), and so on a few levels down. The alternatives a
    // run of optional patterns leaves (each a shorter tail of the one
    // before) then stay one, where they would otherwise pile up with every
    // element. The members stay sorted; returns their new count.
    uint32_t drop_subsumed(uint32_t* members, uint32_t count) {
        if (count < 2 || failed) return count;
        if (++d->seen_gen == 0) {
            std::memset(d->seen, 0, sizeof(uint32_t) * d->capacity);
            d->seen_gen = 1;
        }
        const uint32_t gen = d->seen_gen;
        bool any = false;
        for (uint32_t k = 0; k < count; k++) {
            uint32_t t = members[k];
            for (int level = 0; level < 4; level++) {
                const dnode& x = n(t);
                uint32_t in = kUnset;
                if (x.kind == kDGroup && nullable(x.a)) in = x.b;
                else if (x.kind == kDInterleave && nullable(x.a)) in = x.b;
                else if (x.kind == kDInterleave && nullable(x.b)) in = x.a;
                if (in == kUnset || d->seen[in] == gen) break;
                d->seen[in] = gen;
                any = true;
                t = in;
            }
        }
        if (!any) return count;
        if (!toil(count)) return count;
        uint32_t out = 0;
        for (uint32_t k = 0; k < count; k++)
            if (d->seen[members[k]] != gen) members[out++] = members[k];
        return out;
    }

    // The union of the patterns (choices among them opened up).
    uint32_t choice_of(const uint32_t* items, uint32_t count) {
        if (failed) return kNotAllowed;
        id_buffer m;
        for (uint32_t k = 0; k < count; k++) {
            uint32_t x = items[k];
            if (x == kNotAllowed) continue;
            if (n(x).kind == kDChoice) {
                uint32_t at = n(x).a, len = n(x).b;
                for (uint32_t j = 0; j < len; j++) m.push(d->pool[at + j]);
            } else {
                m.push(x);
            }
        }
        if (m.failed) return fail(), kNotAllowed;
        uint32_t c = m.count;
        if (!toil(c)) return kNotAllowed;
        // Repeats dropped first (the sets of a union overlap much), then the
        // distinct members sorted.
        if (++d->seen_gen == 0) {
            std::memset(d->seen, 0, sizeof(uint32_t) * d->capacity);
            d->seen_gen = 1;
        }
        const uint32_t gen = d->seen_gen;
        uint32_t unique = 0;
        for (uint32_t k = 0; k < c; k++) {
            uint32_t id = m.data[k];
            if (d->seen[id] == gen) continue;
            d->seen[id] = gen;
            m.data[unique++] = id;
        }
        std::sort(m.data, m.data + unique);
        unique = factor_afters(m.data, unique);
        unique = drop_subsumed(m.data, unique);
        if (failed) return kNotAllowed;
        if (unique == 0) return kNotAllowed;
        if (unique == 1) return m.data[0];
        return make_set(m.data, unique);
    }

    // The members of a pattern: a choice's set, else the pattern alone.
    // Copied, since making patterns may move the pool.
    void members(uint32_t p, id_buffer& out) {
        if (n(p).kind != kDChoice) {
            out.push(p);
            return;
        }
        uint32_t at = n(p).a, len = n(p).b;
        if (!toil(len)) return;
        for (uint32_t j = 0; j < len; j++) out.push(d->pool[at + j]);
    }

    // Members after(a, k1) and after(a, k2) become after(a, choice(k1, k2)):
    // the alternatives an ambiguous start tag leaves differ mostly in what
    // follows the element, not in its content, and without this their
    // number can double with each level of an ambiguous grammar. Returns
    // the new count, the members again sorted and without repeats.
    uint32_t factor_afters(uint32_t* members, uint32_t count) {
        uint32_t afters = 0;
        for (uint32_t k = 0; k < count && afters < 2; k++) afters += n(members[k]).kind == kDAfter;
        if (afters < 2 || failed) return count;
        if (deep() || !toil(count)) return count;
        // Sort by (kind is after, content) so that equal contents are neighbours.
        auto key = [&](uint32_t id) -> uint64_t {
            const dnode& x = n(id);
            return x.kind == kDAfter ? (uint64_t{1} << 63) | (uint64_t{x.a} << 32) | id : id;
        };
        sort_by(members, count, key);
        bool merged = false;
        for (uint32_t k = 0; k + 1 < count; k++) {
            if (members[k] == kUnset || n(members[k]).kind != kDAfter) continue;
            uint32_t a = n(members[k]).a;
            uint32_t j = k + 1;
            while (j < count && n(members[j]).kind == kDAfter && n(members[j]).a == a) j++;
            if (j - k > 1) {
                // The continuations of the run joined in one union: merging
                // them one by one would copy the growing set once per member.
                id_buffer conts;
                for (uint32_t i = k; i < j; i++) {
                    conts.push(n(members[i]).b);
                    if (i > k) members[i] = kUnset;
                }
                if (conts.failed) {
                    fail();
                    return count;
                }
                members[k] = after(a, choice_of(conts.data, conts.count));
                merged = true;
            }
            k = j - 1;
        }
        if (!merged) {
            sort_by(members, count, [](uint32_t id) -> uint64_t { return id; });
            return count;
        }
        uint32_t out = 0;
        for (uint32_t k = 0; k < count; k++)
            if (members[k] != kUnset && members[k] != kNotAllowed) members[out++] = members[k];
        sort_by(members, out, [](uint32_t id) -> uint64_t { return id; });
        uint32_t unique = 0;
        for (uint32_t k = 0; k < out; k++)
            if (!unique || members[unique - 1] != members[k]) members[unique++] = members[k];
        // A merged after may now equal another member's content pair: once more.
        return factor_afters(members, unique);
    }

    template <typename K>
    static void sort_by(uint32_t* m, uint32_t count, K&& key) {
        // Insertion sort for the usual handful, shell sort past it.
        uint32_t gap = 1;
        while (gap < count / 3) gap = gap * 3 + 1;
        for (; gap > 0; gap /= 3)
            for (uint32_t i = gap; i < count; i++) {
                uint32_t v = m[i];
                uint64_t kv = key(v);
                uint32_t j = i;
                for (; j >= gap && key(m[j - gap]) > kv; j -= gap) m[j] = m[j - gap];
                m[j] = v;
            }
    }

    uint32_t group(uint32_t x, uint32_t y) {
        if (x == kNotAllowed || y == kNotAllowed) return kNotAllowed;
        if (x == kEmpty) return y;
        if (y == kEmpty) return x;
        return make(kDGroup, x, y, nullptr);
    }
    uint32_t interleave(uint32_t x, uint32_t y) {
        if (x == kNotAllowed || y == kNotAllowed) return kNotAllowed;
        if (x == kEmpty) return y;
        if (y == kEmpty) return x;
        return make(kDInterleave, x, y, nullptr);
    }
    uint32_t after(uint32_t x, uint32_t y) {
        if (x == kNotAllowed || y == kNotAllowed) return kNotAllowed;
        return make(kDAfter, x, y, nullptr);
    }
    uint32_t one_or_more(uint32_t x) {
        if (x == kNotAllowed || x == kEmpty) return x;
        if (n(x).kind == kDOneOrMore) return x;
        return make(kDOneOrMore, x, 0, nullptr);
    }

    // ---- Memo ---------------------------------------------------------------------------

    uint32_t memo_find(uint32_t o, uint32_t a, uint32_t b) const {
        for (uint32_t i = memo_hash(o, a, b) & d->memo_mask;; i = (i + 1) & d->memo_mask) {
            const memo_slot& s = d->memo[i];
            if (!s.op) return kUnset;
            if (s.op == o && s.a == a && s.b == b) return s.result;
        }
    }
    void memo_put(uint32_t o, uint32_t a, uint32_t b, uint32_t result) {
        // A result worked out after a failure is not the pattern's.
        if (failed) return;
        if ((d->memo_count + 1) * 2 > d->memo_mask + 1) {
            uint32_t size = (d->memo_mask + 1) * 2;
            auto* fresh = static_cast<memo_slot*>(quorvel_work_calloc(sizeof(memo_slot) * size));
            if (!fresh) return;  // only an optimisation
            for (uint32_t k = 0; k <= d->memo_mask; k++) {
                const memo_slot& s = d->memo[k];
                if (!s.op) continue;
                uint32_t i = memo_hash(s.op, s.a, s.b) & (size - 1);
                while (fresh[i].op) i = (i + 1) & (size - 1);
                fresh[i] = s;
            }
            quorvel_work_free(d->memo);
            d->memo = fresh;
            d->memo_mask = size - 1;
        }
        uint32_t i = memo_hash(o, a, b) & d->memo_mask;
        while (d->memo[i].op && !(d->memo[i].op == o && d->memo[i].a == a && d->memo[i].b == b))
            i = (i + 1) & d->memo_mask;
        if (!d->memo[i].op) {
            if (!charge(1)) return;
            d->memo_count++;
        }
        d->memo[i] = memo_slot{o, a, b, result};
    }

    // ---- Keeping memory bounded -----------------------------------------------------------

    uint64_t lasting() const { return uint64_t{d->count} + d->pool_count + d->memo_count + d->names_count; }

    // Starts an event (a start tag, an attribute, the end of the attributes,
    // a piece of text, an end tag) from the pattern *p: what the event makes
    // and goes over is counted from here. Memory that has grown past its
    // mark is given back first (*p is then renumbered).
    void begin_event(uint32_t* p) {
        rng_derive_kept_peak = std::max(rng_derive_kept_peak, lasting());
        if (lasting() > d->compact_at) compact(p);
        d->made = lasting();
        d->work = 0;
    }

    // After an event stopped at the pattern limit: the memo and the
    // patterns that only it held are dropped and the event may be tried
    // again from *p (renumbered), when what is left takes at most half the
    // limit. False (the limit stands, or memory ran out) otherwise.
    bool recover(uint32_t* p) {
        if (!too_many || v->too_deep) return false;
        failed = too_many = false;
        if (!compact(p)) {
            failed = true;
            return false;
        }
        if (lasting() * 2 > d->made_limit) {
            failed = too_many = true;
            return false;
        }
        d->made = lasting();
        d->work = 0;
        return true;
    }

    // Keeps only the patterns reachable from *p, the start and the
    // converted definitions (with the contents of their elements), under
    // new numbers in the same order, so that the members of every choice
    // stay sorted; every memo entry but the converted definitions and every
    // interned name go. False, with nothing changed, when memory runs out.
    bool compact(uint32_t* p) {
        const uint32_t old_count = d->count;
        auto* remap = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * old_count));
        quorvel_grow_array<uint32_t> todo;
        bool ok = remap != nullptr;
        if (ok) std::memset(remap, 0xFF, sizeof(uint32_t) * old_count);
        auto reach = [&](uint32_t id) {
            if (id < old_count && remap[id] == kUnset) {
                remap[id] = 0;
                if (!todo.push(id)) ok = false;
            }
        };
        if (ok) {
            for (uint32_t id = 0; id < 3; id++) reach(id);
            reach(*p);
            if (d->start != kUnset) reach(d->start);
            for (uint32_t k = 0; k <= d->memo_mask; k++)
                if (d->memo[k].op == kOpDefine && d->memo[k].result < kInProgress) reach(d->memo[k].result);
        }
        uint32_t pool_kept = 0;
        while (ok && todo.count) {
            const dnode& x = d->nodes[todo.data[--todo.count]];
            switch (x.kind) {
                case kDChoice:
                    pool_kept += x.b;
                    for (uint32_t k = 0; k < x.b; k++) reach(d->pool[x.a + k]);
                    break;
                case kDGroup:
                case kDInterleave:
                case kDAfter:
                    reach(x.a);
                    reach(x.b);
                    break;
                case kDOneOrMore:
                case kDList:
                case kDAttribute:
                case kDElement: reach(x.a); break;  // an element's content: kUnset until made
                default: break;
            }
        }
        todo.release();
        uint32_t kept = 0;
        if (ok)
            for (uint32_t id = 0; id < old_count; id++)
                if (remap[id] != kUnset) remap[id] = kept++;
        uint32_t capacity = 256, cons_size = 512, memo_size = 512;
        while (capacity < kept + kept / 2) capacity *= 2;
        while (cons_size < capacity * 2) cons_size *= 2;
        uint32_t defines = 0;
        for (uint32_t k = 0; ok && k <= d->memo_mask; k++)
            defines += d->memo[k].op == kOpDefine && d->memo[k].result < kInProgress;
        while (memo_size < defines * 2 + 2) memo_size *= 2;
        dnode* nodes = nullptr;
        uint32_t *cons = nullptr, *pool = nullptr, *seen = nullptr;
        memo_slot* memo = nullptr;
        name_slot* names = nullptr;
        if (ok) {
            nodes = static_cast<dnode*>(quorvel_work_alloc(sizeof(dnode) * capacity));
            cons = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * cons_size));
            pool = pool_kept ? static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * pool_kept)) : nullptr;
            seen = static_cast<uint32_t*>(quorvel_work_calloc(sizeof(uint32_t) * capacity));
            memo = static_cast<memo_slot*>(quorvel_work_calloc(sizeof(memo_slot) * memo_size));
            names = static_cast<name_slot*>(quorvel_work_calloc(sizeof(name_slot) * 64));
            ok = nodes && cons && (pool || !pool_kept) && seen && memo && names;
        }
        if (!ok) {
            quorvel_work_free(remap);
            quorvel_work_free(nodes);
            quorvel_work_free(cons);
            quorvel_work_free(pool);
            quorvel_work_free(seen);
            quorvel_work_free(memo);
            quorvel_work_free(names);
            return false;
        }
        auto to = [&](uint32_t id) { return id == kUnset ? kUnset : remap[id]; };
        uint32_t pool_at = 0;
        for (uint32_t id = 0; id < old_count; id++) {
            if (remap[id] == kUnset) continue;
            dnode x = d->nodes[id];
            switch (x.kind) {
                case kDChoice:
                    for (uint32_t k = 0; k < x.b; k++) pool[pool_at + k] = remap[d->pool[x.a + k]];
                    x.a = pool_at;
                    pool_at += x.b;
                    break;
                case kDGroup:
                case kDInterleave:
                case kDAfter:
                    x.a = to(x.a);
                    x.b = to(x.b);
                    break;
                case kDOneOrMore:
                case kDList:
                case kDAttribute:
                case kDElement: x.a = to(x.a); break;
                default: break;
            }
            nodes[remap[id]] = x;
        }
        for (uint32_t k = 0; k <= d->memo_mask; k++) {
            const memo_slot& s = d->memo[k];
            if (s.op != kOpDefine || s.result >= kInProgress) continue;
            uint32_t i = memo_hash(s.op, s.a, s.b) & (memo_size - 1);
            while (memo[i].op) i = (i + 1) & (memo_size - 1);
            memo[i] = memo_slot{s.op, s.a, s.b, remap[s.result]};
        }
        *p = remap[*p];
        if (d->start != kUnset) d->start = remap[d->start];
        quorvel_work_free(remap);
        quorvel_work_free(d->nodes);
        quorvel_work_free(d->pool);
        quorvel_work_free(d->seen);
        quorvel_work_free(d->memo);
        for (uint32_t k = 0; k <= d->names_mask; k++) quorvel_work_free(d->names[k].ns);
        quorvel_work_free(d->names);
        d->nodes = nodes;
        d->count = kept;
        d->capacity = capacity;
        d->pool = pool;
        d->pool_count = d->pool_capacity = pool_kept;
        d->seen = seen;
        d->seen_gen = 0;
        d->memo = memo;
        d->memo_mask = memo_size - 1;
        d->memo_count = defines;
        d->names = names;
        d->names_mask = 63;
        d->names_count = 0;
        std::memset(cons, 0xFF, sizeof(uint32_t) * cons_size);
        quorvel_work_free(d->cons);
        d->cons = cons;
        d->cons_mask = cons_size - 1;
        for (uint32_t id = 0; id < kept; id++) {
            uint32_t i = hash_of(id) & d->cons_mask;
            while (d->cons[i] != kUnset) i = (i + 1) & d->cons_mask;
            d->cons[i] = id;
        }
        d->text_memo.begin();
        d->attr_memo.begin();
        d->open_misses.begin();
        d->walked.begin();
        d->compact_at = std::max<uint64_t>(d->made_limit / 4, lasting() * 2);
        return true;
    }

    // ---- From the grammar ---------------------------------------------------------------

    uint32_t convert_chain(const quorvel_rng_pattern* chain, uint8_t join) {
        // Right to left, so that groups and interleaves lean right as the
        // derivatives expect nothing in particular but share tails.
        const quorvel_rng_pattern* items[64];
        quorvel_grow_array<const quorvel_rng_pattern*> many;
        uint32_t count = 0;
        for (const quorvel_rng_pattern* c = chain; c; c = c->next) {
            if (c->kind == kRngParam || c->kind == kRngExcept) continue;
            if (count < 64) items[count] = c;
            else {
                if (count == 64)
                    for (uint32_t k = 0; k < 64; k++)
                        if (!many.push(items[k])) failed = true;
                if (!many.push(c)) failed = true;
            }
            count++;
        }
        if (failed) {
            many.release();
            return kNotAllowed;
        }
        const quorvel_rng_pattern* const* list = count > 64 ? many.data : items;
        uint32_t r = join_range(list, 0, count, join);
        many.release();
        return r;
    }

    // The items [from, to) joined as a balanced tree, so that the
    // derivatives of a wide choice or interleave nest only as deep as its
    // logarithm and the name filters skip whole halves. A group of up to
    // kRightGroup items leans right instead: each tail is then a pattern of
    // its own, which the derivatives of the items before it reach again
    // rather than rebuild, and which takes in the shorter tails after it
    // when the items between may be empty (a run of optional items).
    static constexpr uint32_t kRightGroup = 4096;
    uint32_t join_range(const quorvel_rng_pattern* const* list, uint32_t from, uint32_t to, uint8_t join) {
        if (from == to) return join == kDChoice ? kNotAllowed : kEmpty;
        if (to - from == 1) return convert(list[from]);
        if (join == kDGroup && to - from <= kRightGroup) {
            uint32_t r = convert(list[to - 1]);
            for (uint32_t k = to - 1; k-- > from && !failed;) r = group(convert(list[k]), r);
            return r;
        }
        uint32_t mid = from + (to - from) / 2;
        uint32_t l = join_range(list, from, mid, join);
        uint32_t r = join_range(list, mid, to, join);
        return join == kDChoice ? choice(l, r) : join == kDGroup ? group(l, r) : interleave(l, r);
    }

    uint32_t convert_ref(const quorvel_rng_pattern* p) {
        const quorvel_rng_pattern* chain = rng_ref_chain(p);
        if (!chain) return kNotAllowed;
        auto bits = reinterpret_cast<uintptr_t>(chain);
        uint32_t lo = static_cast<uint32_t>(bits), hi = static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32);
        uint32_t known = memo_find(kOpDefine, lo, hi);
        if (known == kInProgress) {
            // A definition that reaches itself outside any element: the
            // loader refuses those, so this is only a guard.
            fail();
            return kNotAllowed;
        }
        if (known != kUnset) return known;
        memo_put(kOpDefine, lo, hi, kInProgress);
        uint32_t r = convert_chain(chain, kDGroup);
        if (failed) return kNotAllowed;
        memo_put(kOpDefine, lo, hi, r);
        return r;
    }

    uint32_t convert(const quorvel_rng_pattern* p) {
        if (failed || deep()) return kNotAllowed;
        switch (p->kind) {
            case kRngEmpty: return kEmpty;
            case kRngText: return kTextId;
            case kRngElement: return make(kDElement, 0, 0, p);
            case kRngAttribute: {
                bool any = false;
                for (const quorvel_rng_pattern* c = p->first_child; c && !any; c = c->next)
                    any = c->kind != kRngParam && c->kind != kRngExcept;
                uint32_t content = any ? convert_chain(p->first_child, kDGroup) : kTextId;
                return make(kDAttribute, content, 0, p);
            }
            case kRngChoice: return convert_chain(p->first_child, kDChoice);
            case kRngInterleave: return convert_chain(p->first_child, kDInterleave);
            case kRngGroup: return convert_chain(p->first_child, kDGroup);
            case kRngOptional: return choice(convert_chain(p->first_child, kDGroup), kEmpty);
            case kRngZeroOrMore: return choice(one_or_more(convert_chain(p->first_child, kDGroup)), kEmpty);
            case kRngOneOrMore: return one_or_more(convert_chain(p->first_child, kDGroup));
            case kRngMixed: return interleave(convert_chain(p->first_child, kDGroup), kTextId);
            case kRngList: return make(kDList, convert_chain(p->first_child, kDGroup), 0, nullptr);
            case kRngData: return make(kDData, 0, 0, p);
            case kRngValue: return make(kDValue, 0, 0, p);
            case kRngRef: return convert_ref(p);
            default: return kNotAllowed;
        }
    }

    uint32_t content(uint32_t element) {
        uint32_t c = n(element).a;
        if (c != kUnset) return c;
        c = convert_chain(n(element).src->first_child, kDGroup);
        if (!failed) d->nodes[element].a = c;
        return c;
    }

    // ---- Derivatives --------------------------------------------------------------------

    uint32_t apply_after(uint32_t o, uint32_t p, uint32_t operand) {
        const dnode& x = n(p);
        if (x.kind == kDNotAllowed) return kNotAllowed;
        uint32_t known = memo_find(o, p, operand);
        if (known != kUnset) return known;
        if (deep()) return kNotAllowed;
        uint32_t r = kNotAllowed;
        if (x.kind == kDChoice) {
            id_buffer m;
            members(p, m);
            for (uint32_t k = 0; k < m.count; k++) m.data[k] = apply_after(o, m.data[k], operand);
            r = m.failed ? (fail(), kNotAllowed) : choice_of(m.data, m.count);
        } else if (x.kind == kDAfter) {
            uint32_t xa = x.a, xb = x.b;
            uint32_t k = o == kOpAfterGroup        ? group(xb, operand)
                         : o == kOpAfterInterleave ? interleave(xb, operand)
                         : o == kOpAfterInterleaveL ? interleave(operand, xb)
                                                    : after(xb, operand);
            r = after(xa, k);
        }
        memo_put(o, p, operand, r);
        return r;
    }

    uint32_t open(uint32_t p, uint32_t name, uint64_t bit, quorvel_element* e) {
        d->open_misses.begin();
        return open_step(p, name, bit, e);
    }

    uint32_t open_step(uint32_t p, uint32_t name, uint64_t bit, quorvel_element* e) {
        if (!(n(p).starts & bit)) return kNotAllowed;
        uint32_t known = memo_find(kOpOpen, p, name);
        if (known != kUnset) return known;
        if (d->open_misses.find(p) != kUnset) return kNotAllowed;
        if (deep()) return kNotAllowed;
        const dnode x = n(p);
        uint32_t r = kNotAllowed;
        switch (x.kind) {
            case kDChoice: {
                id_buffer m;
                members(p, m);
                for (uint32_t k = 0; k < m.count; k++) m.data[k] = open_step(m.data[k], name, bit, e);
                r = m.failed ? (fail(), kNotAllowed) : choice_of(m.data, m.count);
                break;
            }
            case kDElement:
                if (rng_names_match(x.src, e)) r = after(content(p), kEmpty);
                break;
            case kDInterleave: {
                uint32_t l = apply_after(kOpAfterInterleave, open_step(x.a, name, bit, e), x.b);
                r = choice(l, apply_after(kOpAfterInterleaveL, open_step(x.b, name, bit, e), x.a));
                break;
            }
            case kDOneOrMore: r = apply_after(kOpAfterGroup, open_step(x.a, name, bit, e), choice(p, kEmpty)); break;
            case kDGroup: {
                r = apply_after(kOpAfterGroup, open_step(x.a, name, bit, e), x.b);
                if (nullable(x.a)) r = choice(r, open_step(x.b, name, bit, e));
                break;
            }
            case kDAfter: r = apply_after(kOpAfterAfter, open_step(x.a, name, bit, e), x.b); break;
            default: break;
        }
        // An element pattern of another name, and a group, interleave or
        // small choice that cannot take the name, are found out again
        // cheaply (its name filter stops the walk near the top): remembering
        // each such miss for good would fill the memo on wide ones and long
        // runs of optional items. They are remembered for this start tag
        // only, so that a pattern shared along many paths is walked once.
        if (r != kNotAllowed || !(x.kind == kDInterleave || x.kind == kDGroup || x.kind == kDElement ||
                                  (x.kind == kDChoice && x.b <= 4)))
            memo_put(kOpOpen, p, name, r);
        else if (!failed && toil(1))
            d->open_misses.put(p, kNotAllowed);
        return r;
    }

    // Whether the text fits an attribute's or list's content pattern.
    bool value_matches(uint32_t p, const char* s) {
        if (nullable(p) && rng_is_ws(s)) return true;
        return nullable(text(p, s));
    }

    uint32_t attr(uint32_t p, const quorvel_attribute* a, const char* value, uint64_t bit) {
        if (!(n(p).attrs & bit)) return kNotAllowed;
        uint32_t known = d->attr_memo.find(p);
        if (known != kUnset) return known;
        if (deep()) return kNotAllowed;
        const dnode x = n(p);
        uint32_t r = kNotAllowed;
        switch (x.kind) {
            case kDAfter: r = after(attr(x.a, a, value, bit), x.b); break;
            case kDChoice: {
                id_buffer m;
                members(p, m);
                for (uint32_t k = 0; k < m.count; k++) m.data[k] = attr(m.data[k], a, value, bit);
                r = m.failed ? (fail(), kNotAllowed) : choice_of(m.data, m.count);
                break;
            }
            case kDGroup: {
                uint32_t l = group(attr(x.a, a, value, bit), x.b);
                r = choice(l, group(x.a, attr(x.b, a, value, bit)));
                break;
            }
            case kDInterleave: {
                uint32_t l = interleave(attr(x.a, a, value, bit), x.b);
                r = choice(l, interleave(x.a, attr(x.b, a, value, bit)));
                break;
            }
            case kDOneOrMore: r = group(attr(x.a, a, value, bit), choice(p, kEmpty)); break;
            case kDAttribute:
                if (rng_attr_name_matches(x.src, a) && value_matches(x.a, value)) r = kEmpty;
                break;
            default: break;
        }
        if (charge(1)) d->attr_memo.put(p, r);
        return r;
    }

    uint32_t close(uint32_t p) {
        if (!n(p).attrs) return p;
        uint32_t known = memo_find(kOpClose, p, 0);
        if (known != kUnset) return known;
        if (deep()) return kNotAllowed;
        const dnode x = n(p);
        uint32_t r = kNotAllowed;
        switch (x.kind) {
            case kDAfter: r = after(close(x.a), x.b); break;
            case kDChoice: {
                id_buffer m;
                members(p, m);
                for (uint32_t k = 0; k < m.count; k++) m.data[k] = close(m.data[k]);
                r = m.failed ? (fail(), kNotAllowed) : choice_of(m.data, m.count);
                break;
            }
            case kDGroup: {
                uint32_t l = close(x.a);
                r = group(l, close(x.b));
                break;
            }
            case kDInterleave: {
                uint32_t l = close(x.a);
                r = interleave(l, close(x.b));
                break;
            }
            case kDOneOrMore: r = one_or_more(close(x.a)); break;
            default: break;  // an attribute not given
        }
        memo_put(kOpClose, p, 0, r);
        return r;
    }

    uint32_t end(uint32_t p) {
        const dnode x = n(p);
        if (x.kind == kDAfter) return nullable(x.a) ? x.b : kNotAllowed;
        if (x.kind != kDChoice) return kNotAllowed;
        uint32_t known = memo_find(kOpEnd, p, 0);
        if (known != kUnset) return known;
        if (deep()) return kNotAllowed;
        id_buffer m;
        members(p, m);
        for (uint32_t k = 0; k < m.count; k++) m.data[k] = end(m.data[k]);
        uint32_t r = m.failed ? (fail(), kNotAllowed) : choice_of(m.data, m.count);
        memo_put(kOpEnd, p, 0, r);
        return r;
    }

    // A text derivative: remembered for good when the pattern holds no data,
    // value or list (the characters then do not matter), else for this
    // text only.
    uint32_t text(uint32_t p, const char* s) {
        d->text_memo.begin();
        return text_step(p, s, &d->text_memo);
    }

    uint32_t text_step(uint32_t p, const char* s, scratch_memo* local) {
        uint8_t flags = n(p).flags;
        if (!(flags & kFText)) return kNotAllowed;
        bool by_text = flags & kFData;
        uint32_t known = by_text ? local->find(p) : memo_find(kOpText, p, 0);
        if (known != kUnset) return known;
        if (deep()) return kNotAllowed;
        const dnode x = n(p);
        uint32_t r = kNotAllowed;
        switch (x.kind) {
            case kDText: r = p; break;
            case kDChoice: {
                id_buffer m;
                members(p, m);
                for (uint32_t k = 0; k < m.count; k++) m.data[k] = text_step(m.data[k], s, local);
                r = m.failed ? (fail(), kNotAllowed) : choice_of(m.data, m.count);
                break;
            }
            case kDInterleave: {
                uint32_t l = interleave(text_step(x.a, s, local), x.b);
                r = choice(l, interleave(x.a, text_step(x.b, s, local)));
                break;
            }
            case kDGroup:
                r = group(text_step(x.a, s, local), x.b);
                if (nullable(x.a)) r = choice(r, text_step(x.b, s, local));
                break;
            case kDOneOrMore: r = group(text_step(x.a, s, local), choice(p, kEmpty)); break;
            case kDAfter: r = after(text_step(x.a, s, local), x.b); break;
            case kDData: r = rng_data_matches(x.src, s, context) ? kEmpty : kNotAllowed; break;
            case kDValue: r = rng_value_equal(x.src, s, context) ? kEmpty : kNotAllowed; break;
            case kDList: r = list(x.a, s) ? kEmpty : kNotAllowed; break;
            default: break;
        }
        if (by_text) {
            if (charge(1)) local->put(p, r);
        } else
            memo_put(kOpText, p, 0, r);
        return r;
    }

    // A list's content against the tokens of s, token by token.
    bool list(uint32_t p, const char* s) {
        scratch_memo local;
        char buffer[128];
        quorvel_grow_array<char> big;
        const char* c = s;
        for (;;) {
            while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') c++;
            if (!*c) break;
            const char* start = c;
            while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') c++;
            size_t len = static_cast<size_t>(c - start);
            char* token = buffer;
            if (len >= sizeof buffer) {
                big.count = 0;
                for (size_t k = 0; k < len + 1; k++)
                    if (!big.push('\0')) {
                        big.release();
                        return fail();
                    }
                token = big.data;
            }
            std::memcpy(token, start, len);
            token[len] = '\0';
            local.begin();
            p = text_step(p, token, &local);
            if (p == kNotAllowed) break;
        }
        big.release();
        return nullable(p);
    }
};

// A name for the memo: the (namespace, local name) pair's number.
uint32_t intern_name(deriver& dv, const char* ns, const char* local, uint64_t* bit) {
    rng_deriv* d = dv.d;
    uint32_t h = qname_hash(ns, local);
    *bit = name_bit(h);
    if ((d->names_count + 1) * 2 > d->names_mask + 1) {
        uint32_t size = (d->names_mask + 1) * 2;
        auto* fresh = static_cast<name_slot*>(quorvel_work_calloc(sizeof(name_slot) * size));
        if (!fresh) {
            dv.fail();
            return 0;
        }
        for (uint32_t k = 0; k <= d->names_mask; k++) {
            if (!d->names[k].local) continue;
            uint32_t i = d->names[k].hash & (size - 1);
            while (fresh[i].local) i = (i + 1) & (size - 1);
            fresh[i] = d->names[k];
        }
        quorvel_work_free(d->names);
        d->names = fresh;
        d->names_mask = size - 1;
    }
    uint32_t i = h & d->names_mask;
    for (; d->names[i].local; i = (i + 1) & d->names_mask)
        if (d->names[i].hash == h && !std::strcmp(d->names[i].local, local) && !std::strcmp(d->names[i].ns, ns))
            return d->names[i].id;
    if (!dv.charge(1)) return 0;
    size_t nl = std::strlen(ns) + 1, ll = std::strlen(local) + 1;
    auto* copy = static_cast<char*>(quorvel_work_alloc(nl + ll));
    if (!copy) {
        dv.fail();
        return 0;
    }
    std::memcpy(copy, ns, nl);
    std::memcpy(copy + nl, local, ll);
    d->names[i] = name_slot{copy, copy + nl, h, d->names_count};
    return d->names_count++;
}

}  // namespace

void rng_deriv_free(rng_deriv* d) {
    if (!d) return;
    quorvel_work_free(d->nodes);
    quorvel_work_free(d->cons);
    quorvel_work_free(d->memo);
    quorvel_work_free(d->pool);
    quorvel_work_free(d->seen);
    if (d->names)
        for (uint32_t k = 0; k <= d->names_mask; k++) quorvel_work_free(d->names[k].ns);
    quorvel_work_free(d->names);
    d->text_memo.~scratch_memo();
    d->attr_memo.~scratch_memo();
    d->open_misses.~scratch_memo();
    d->walked.~scratch_memo();
    quorvel_work_free(d);
}

namespace {

rng_deriv* deriv_new() {
    auto* d = static_cast<rng_deriv*>(quorvel_work_calloc(sizeof(rng_deriv)));
    if (!d) return nullptr;
    new (&d->text_memo) scratch_memo();
    new (&d->attr_memo) scratch_memo();
    new (&d->open_misses) scratch_memo();
    new (&d->walked) scratch_memo();
    d->capacity = 256;
    d->nodes = static_cast<dnode*>(quorvel_work_alloc(sizeof(dnode) * d->capacity));
    d->cons = static_cast<uint32_t*>(quorvel_work_alloc(sizeof(uint32_t) * 512));
    d->memo = static_cast<memo_slot*>(quorvel_work_calloc(sizeof(memo_slot) * 512));
    d->names = static_cast<name_slot*>(quorvel_work_calloc(sizeof(name_slot) * 64));
    d->seen = static_cast<uint32_t*>(quorvel_work_calloc(sizeof(uint32_t) * d->capacity));
    if (!d->nodes || !d->cons || !d->memo || !d->names || !d->seen) {
        rng_deriv_free(d);
        return nullptr;
    }
    std::memset(d->cons, 0xFF, sizeof(uint32_t) * 512);
    d->cons_mask = 511;
    d->memo_mask = 511;
    d->names_mask = 63;
    d->start = kUnset;
    d->made_limit = rng_derive_limit;
    d->work_limit = uint64_t{rng_derive_limit} * kRngWorkPerPattern;
    d->compact_at = d->made_limit / 4;
    // The three fixed nodes come first, so that their numbers are known.
    d->nodes[kEmpty] = dnode{kDEmpty, kFNullable, 0, 0, 0, 0, nullptr};
    d->nodes[kNotAllowed] = dnode{kDNotAllowed, 0, 0, 0, 0, 0, nullptr};
    d->nodes[kTextId] = dnode{kDText, kFNullable | kFText, 0, 0, 0, 0, nullptr};
    d->count = 3;
    for (uint32_t id = 0; id < 3; id++) {
        uint32_t i = node_hash(d->nodes[id].kind, 0, 0, nullptr) & d->cons_mask;
        while (d->cons[i] != kUnset) i = (i + 1) & d->cons_mask;
        d->cons[i] = id;
    }
    return d;
}

bool is_ws_text(const char* s) { return rng_is_ws(s); }

// The text of a run of text and CDATA nodes (comments and processing
// instructions between them do not split it), from `from` up to the next
// element or the end. Returns the node after the run; the text is in *out
// (pointing into the node when the run is one piece, else into buffer).
quorvel_node* text_run(quorvel_node* from, quorvel_grow_array<char>& buffer, const char** out, bool* failed) {
    const char* single = nullptr;
    bool many = false;
    buffer.count = 0;
    quorvel_node* n = from;
    for (; n && n->kind != QUORVEL_NODE_ELEMENT; n = quorvel_node_next_raw(n)) {
        if (n->kind != QUORVEL_NODE_TEXT && n->kind != QUORVEL_NODE_CDATA) continue;
        const char* t = quorvel_text_node_get_content(n);
        if (!t || !*t) continue;
        if (!single && !many) {
            single = t;
            continue;
        }
        if (!many) {
            many = true;
            for (const char* c = single; *c; c++)
                if (!buffer.push(*c)) *failed = true;
        }
        for (const char* c = t; *c; c++)
            if (!buffer.push(*c)) *failed = true;
    }
    if (many) {
        if (!buffer.push('\0')) *failed = true;
        *out = *failed ? "" : buffer.data;
    } else {
        *out = single ? single : "";
    }
    return n;
}

}  // namespace

int rng_derive_document(rng_validation* v, quorvel_element* root, rng_failure* failure) {
    quorvel_rng* h = v->handle;
    // Made per validation: the memory is the validation's working memory
    // (handed back when it returns, under the allocator in force).
    rng_deriv_free(h->deriv);
    if (!(h->deriv = deriv_new())) {
        failure->out_of_memory = true;
        return 0;
    }
    deriver dv{h->deriv, v};
    rng_deriv* d = h->deriv;
    uint32_t p = kNotAllowed;

    // One event from p: its derivative. The limit counts what one event
    // makes beside what is kept; an event that reaches it is tried once
    // more after the memo is dropped (only a state that alone needs most
    // of the limit is refused). p keeps the state before the event (under
    // its new number after a compaction), for the failure record.
    auto event = [&](auto&& derive) -> uint32_t {
        if (dv.failed) return kNotAllowed;
        dv.begin_event(&p);
        uint32_t r = derive(p);
        if (dv.too_many && dv.recover(&p)) r = derive(p);
        return dv.failed ? kNotAllowed : r;
    };
    // The grammar's start, converted as the first event.
    p = event([&](uint32_t) { return dv.convert_chain(v->grammar->start, kDGroup); });
    d->start = p;

    struct frame {
        quorvel_element* element;
        quorvel_node* next;  // the next child to take
    };
    quorvel_grow_array<frame> stack;
    quorvel_grow_array<char> buffer;
    bool oom = false;
    int verdict = 0;
    auto stop = [&](quorvel_element* e, int kind, quorvel_attribute* a) {
        failure->element = e;
        failure->kind = kind;
        failure->attribute = a;
        failure->pattern = p;
    };

    quorvel_element* e = root;
    for (;;) {
        // Enter e: its start tag, attributes and the end of its start tag.
        {
            const char* local = quorvel_element_get_name(e);
            const char* ns = quorvel_element_get_namespace_uri(e);
            uint32_t r = event([&](uint32_t q) {
                uint64_t bit = 0;
                uint32_t name = intern_name(dv, ns ? ns : "", local ? local : "", &bit);
                return dv.failed ? kNotAllowed : dv.open(q, name, bit, e);
            });
            if (r == kNotAllowed) {
                stop(e, kRngFailOpen, nullptr);
                break;
            }
            p = r;
            dv.context = e;
            bool bad = false;
            for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
                if (rng_is_xmlns(a)) continue;
                const char* value = rng_attr_value(e, a);
                const uint64_t bit = name_bit(qname_hash(rng_attr_ns(a), rng_attr_local(a)));
                r = event([&](uint32_t q) {
                    d->attr_memo.begin();
                    return dv.attr(q, a, value, bit);
                });
                if (r == kNotAllowed) {
                    stop(e, kRngFailAttribute, a);
                    bad = true;
                    break;
                }
                p = r;
            }
            if (bad) break;
            r = event([&](uint32_t q) { return dv.close(q); });
            if (r == kNotAllowed) {
                stop(e, kRngFailClose, nullptr);
                break;
            }
            p = r;
        }
        quorvel_element* child = rng_first_child_element(e);
        if (!child) {
            // Text only: the whole of it, or nothing at all.
            const char* s = "";
            text_run(quorvel_elem_first_child_raw(e), buffer, &s, &oom);
            dv.context = e;
            uint32_t r = event([&](uint32_t q) {
                uint32_t t = dv.text(q, s);
                return is_ws_text(s) ? dv.choice(q, t) : t;
            });
            if (r == kNotAllowed) {
                stop(e, kRngFailText, nullptr);
                break;
            }
            p = r;
        } else if (!stack.push(frame{e, quorvel_elem_first_child_raw(e)})) {
            oom = true;
            break;
        }
        if (child) {
            // Descend to the first child below (the loop below finds it).
        } else {
            uint32_t r = event([&](uint32_t q) { return dv.end(q); });
            if (r == kNotAllowed) {
                stop(e, kRngFailEnd, nullptr);
                break;
            }
            p = r;
        }
        // The next element to enter, ending the elements whose children are done.
        quorvel_element* next = nullptr;
        bool failed_here = false;
        while (stack.count && !next) {
            frame& f = stack.data[stack.count - 1];
            quorvel_node* n = f.next;
            while (n && n->kind != QUORVEL_NODE_ELEMENT) {
                const char* s = "";
                n = text_run(n, buffer, &s, &oom);
                if (!is_ws_text(s)) {
                    dv.context = f.element;
                    uint32_t r = event([&](uint32_t q) { return dv.text(q, s); });
                    if (r == kNotAllowed) {
                        stop(f.element, kRngFailText, nullptr);
                        failed_here = true;
                        break;
                    }
                    p = r;
                }
            }
            if (failed_here) break;
            if (n) {
                f.next = quorvel_node_next_raw(n);
                next = reinterpret_cast<quorvel_element*>(n);
                break;
            }
            uint32_t r = event([&](uint32_t q) { return dv.end(q); });
            if (r == kNotAllowed) {
                stop(f.element, kRngFailEnd, nullptr);
                failed_here = true;
                break;
            }
            p = r;
            stack.count--;
        }
        if (failed_here) break;
        if (!next) {
            verdict = dv.nullable(p) ? 1 : 0;
            if (!verdict) stop(root, kRngFailEnd, nullptr);
            break;
        }
        e = next;
    }
    stack.release();
    buffer.release();
    rng_derive_kept_peak = std::max(rng_derive_kept_peak, dv.lasting());
    if (oom || dv.failed) {
        failure->out_of_memory = oom || (dv.failed && !v->too_deep && !dv.too_many);
        failure->too_many = dv.too_many;
        return 0;
    }
    return verdict;
}

namespace {

// The walk stops at the first attribute pattern that takes the name, so a
// pattern seen before (reached again through another path of the shared
// patterns) is known not to lead to one: each is looked at once.
bool names_attribute(rng_deriv* d, uint32_t p, const quorvel_attribute* a, int depth) {
    if (depth > kRngMaxNesting) return false;
    const dnode& x = d->nodes[p];
    if (!x.attrs || d->walked.find(p) != kUnset) return false;
    d->walked.put(p, 0);
    rng_derive_steps++;
    switch (x.kind) {
        case kDAttribute: return rng_attr_name_matches(x.src, a);
        case kDAfter:
        case kDOneOrMore: return names_attribute(d, x.a, a, depth + 1);
        case kDChoice:
            for (uint32_t k = 0; k < x.b; k++)
                if (names_attribute(d, d->pool[x.a + k], a, depth + 1)) return true;
            return false;
        case kDGroup:
        case kDInterleave: return names_attribute(d, x.a, a, depth + 1) || names_attribute(d, x.b, a, depth + 1);
        default: return false;
    }
}

}  // namespace

bool rng_derive_names_attribute(const quorvel_rng* h, uint32_t pattern, const quorvel_attribute* a) {
    if (!h->deriv || pattern >= h->deriv->count) return false;
    h->deriv->walked.begin();
    return names_attribute(h->deriv, pattern, a, 0);
}
