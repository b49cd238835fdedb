// Strict mode in the document parser's own pass (strict_parse.cpp). While
// it reads a document, the parser also looks at what it lets pass but
// well-formedness refuses: characters outside the Char production, "]]>"
// in text, '<' in values, the forms of references, qualified names and
// their bindings, white space between attributes, comments, processing
// instructions, the XML declaration and a DOCTYPE. An internal subset is
// read by the full check on its own, and the references to the entities it
// declares are judged there. What these looks cannot vouch for (an entity
// that does not hold wherever it is used, anything odd) ends the watch:
// the full check (wf_check) then decides and words the refusal, so that
// verdicts and messages are those of the full check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "parser/parser.h"
#include "quorvel.h"

struct wf_checker;

namespace quorvel_dp {

struct dp_state;

// A namespace a start tag bound to a prefix, for as long as its element is
// open: owner is the element, depth its place on the open-element stack.
struct strict_binding {
    const char* prefix;
    size_t prefix_length;
    uint64_t prefix_word;  // the prefix's first 8 bytes, zero filled
    const char* uri;
    size_t uri_length;
    const void* owner;
    size_t depth;
    uint8_t slot;    // its prefix's slot in strict_watch::newest
    uint8_t shadow;  // what that slot held before it came (see newest)
};

// Qualified names beyond ASCII the watch has vouched for (names do not
// change their class by where they stand), by their bytes: one of up to
// kBytes bytes met again is not decoded again. A name of up to 8 bytes is
// one word, zero filled; a longer one is its 8-byte words from the start,
// the last of them ending where the name ends (overlapping the one
// before), the words past it zero. A name has its slot and the slot's
// neighbour (slot ^ 1); length 0: empty.
struct strict_wide_seen {
    static constexpr unsigned kSlotBits = 7;
    static constexpr size_t kSlots = size_t(1) << kSlotBits, kBytes = 64;
    uint8_t length[kSlots] = {};
    uint64_t word[kSlots][kBytes / 8];
};

// What the watch keeps beside the tree: the bindings in scope, innermost
// last (stale ones go when the next tag looks, see strict_enter), and
// whether a DOCTYPE was met. A tag needing more room than kRoom ends the
// watch. A prefix is found through its slot (a hash of its first 8 bytes):
// newest holds one more than the index of the innermost binding whose
// prefix falls there, 0 for none, and each binding's shadow what the slot
// held before it, so that the bindings of a slot form a chain, innermost
// first, and a binding leaving scope puts its shadow back.
struct strict_watch {
    static constexpr size_t kRoom = 64;
    static constexpr unsigned kSlotBits = 6;
    size_t n;
    const char* origin;  // where the document's characters begin (past a byte-order mark)
    bool doctype_seen;
    bool tag_default;   // the tag being read declared the default namespace
    bool tag_prefixed;  // the tag being read has a prefixed attribute
    // The prefixed attributes of the tag being read, as written (name
    // bytes, prefix length): checked once its declarations are read. More
    // than kTagNames: tag_names is kTagNames + 1 and the built element's
    // attributes are walked instead.
    static constexpr size_t kTagNames = 8;
    size_t tag_names;
    const char* tag_name[kTagNames];
    uint32_t tag_prefix[kTagNames];
    uint32_t tag_length[kTagNames];
    uint8_t newest[size_t(1) << kSlotBits];
    // The prefix word of the binding newest names in each slot, 0 for none:
    // a prefix shorter than 8 bytes (no NUL in it, so its word tells it
    // apart) is found bound by one compare when it heads its slot.
    uint64_t head_word[size_t(1) << kSlotBits];
    strict_binding b[kRoom];
    strict_wide_seen wide;
};

// The first 8 bytes of prefix[0, n), zero filled (the prefix lies in the
// padded working copy: the load is safe), and their slot.
constexpr uint64_t kStrictWordMasks[8] = {0,           0xFF,           0xFFFF,           0xFFFFFF,
                                          0xFFFFFFFF,  0xFFFFFFFFFF,   0xFFFFFFFFFFFF,   0xFFFFFFFFFFFFFF};
[[gnu::always_inline]] inline uint64_t strict_prefix_word(const char* prefix, size_t n) {
    uint64_t word;
    std::memcpy(&word, prefix, 8);
    return n >= 8 ? word : word & kStrictWordMasks[n];
}
[[gnu::always_inline]] inline unsigned strict_slot(uint64_t word) {
    return static_cast<unsigned>((word * 0x9E3779B97F4A7C15ull) >> (64 - strict_watch::kSlotBits));
}

// The innermost binding of prefix[0, n) in scope, NULL for none (the
// caller has let stale ones go: strict_enter).
inline const strict_binding* strict_bound(const strict_watch* w, const char* prefix, size_t n) {
    uint64_t word = strict_prefix_word(prefix, n);
    for (unsigned i = w->newest[strict_slot(word)]; i;) {
        const strict_binding& b = w->b[i - 1];
        if (b.prefix_word == word && b.prefix_length == n && (n <= 8 || std::memcmp(b.prefix, prefix, n) == 0))
            return &b;
        i = b.shadow;
    }
    return nullptr;
}

// ASCII name bytes: a letter or '_' begins a name; digits, '-' and '.' go
// on one; the colon has a class of its own. Bytes from 0x80 are in none.
constexpr uint8_t kStrictNameStart = 1, kStrictNameChar = 2, kStrictNameColon = 4;
struct strict_name_classes {
    uint8_t c[256];
    constexpr strict_name_classes() : c{} {
        for (unsigned x = 0; x < 128; x++) {
            bool start = (x >= 'a' && x <= 'z') || (x >= 'A' && x <= 'Z') || x == '_';
            bool more = start || (x >= '0' && x <= '9') || x == '-' || x == '.';
            c[x] = static_cast<uint8_t>((start ? kStrictNameStart : 0) | (more ? kStrictNameChar : 0) |
                                        (x == ':' ? kStrictNameColon : 0));
        }
    }
};
inline constexpr strict_name_classes kStrictNames;

// The switch between the strict entry points and the parse: set before a
// parse, it makes the next document parse watch (and is cleared by it);
// the parse then answers in t_strict_sound whether it watched to its end
// and found nothing.
extern thread_local bool t_strict_watch;
extern thread_local bool t_strict_sound;
// What the full check read of a document's prolog when the watch met an
// internal subset (NULL before, or without one): the references to the
// entities it declared are looked up there. The parse frees it at its end.
extern thread_local wf_checker* t_strict_subset;
// The DOCTYPE names an external subset and the document is not standalone
// (and has no internal subset): any entity may be declared there. The
// parse clears it at its start and end.
extern thread_local bool t_strict_undeclared;

// [p, end) of content text (text) or an attribute value: every byte a
// character, references well-formed and to predefined entities only, no
// "]]>" in text, no '<' in a value.
bool strict_look(const char* p, const char* end, bool text);
// strict_look for a run whose scan saw '&' and none of the bytes
// kScanStrict names: only its references are looked at (the run lies in
// the padded working copy).
bool strict_references(const char* p, const char* end, bool text);
// Past the reference at p ('&' in the padded working copy) when the watch
// vouches for it, else NULL (text: in content, not in a value).
const char* strict_reference(const char* p, const char* end, bool text);
// strict_look of a run as its scan's bits (seen) ask for: true when the
// scan saw nothing to look at.
[[gnu::always_inline]] inline bool strict_run(const char* p, const char* end, bool text, unsigned seen) {
    if (!(seen & (kScanAmp | kScanStrict))) [[likely]]
        return true;
    return seen & kScanStrict ? strict_look(p, end, text) : strict_references(p, end, text);
}

// [name, end) is an ASCII qualified name: a name start, name characters,
// at most one colon with bytes before it and a name start (no colon) after
// it. *colon: that colon, NULL without one.
bool strict_qname(const char* name, const char* end, const char** colon);

// Names holding characters beyond ASCII (strict_names.cpp), where the
// ASCII looks above stop: each character decoded and classed as the full
// check classes it. strict_wide_qname: strict_qname for any name (no
// UTF-8 that is not well-formed; colon may be NULL). strict_wide_name:
// past the name at p, colons taken as name characters; p when none begins
// there, NULL when a byte from 0x80 that begins no name character ends it.
bool strict_wide_qname(const char* name, const char* end, const char** colon);
const char* strict_wide_name(const char* p, const char* end);

// The first n bytes of a word (n up to 8).
inline constexpr uint64_t kStrictByteMasks[9] = {0,
                                                 0xFF,
                                                 0xFFFF,
                                                 0xFFFFFF,
                                                 0xFFFFFFFF,
                                                 0xFFFFFFFFFFull,
                                                 0xFFFFFFFFFFFFull,
                                                 0xFFFFFFFFFFFFFFull,
                                                 ~uint64_t(0)};

// The slot of a name by its length and first 8 bytes (zero filled past a
// shorter name): names that share their first bytes mostly differ in length.
[[gnu::always_inline]] inline unsigned strict_wide_slot(uint64_t first, size_t length) {
    return static_cast<unsigned>(((first + length) * 0x9E3779B97F4A7C15ull) >> (64 - strict_wide_seen::kSlotBits));
}
// strict_wide_qname of name[0, length) (length from 1), noted in w->wide
// when it passes.
bool strict_wide_learn(strict_watch* w, const char* name, size_t length);

// name[0, length) (length from 1, in the padded working copy) is a
// qualified name, its characters beyond ASCII too: one the watch vouched
// for before is found by its bytes in its slot or the slot's neighbour,
// any other goes to strict_wide_learn.
[[gnu::always_inline]] inline bool strict_wide(strict_watch* w, const char* name, size_t length) {
    const strict_wide_seen& seen = w->wide;
    uint64_t first;
    std::memcpy(&first, name, 8);
    if (length <= 8) [[likely]] {
        first &= kStrictByteMasks[length];
        unsigned slot = strict_wide_slot(first, length);
        if ((seen.length[slot] == length && seen.word[slot][0] == first) ||
            (seen.length[slot ^ 1] == length && seen.word[slot ^ 1][0] == first))
            return true;
        return strict_wide_learn(w, name, length);
    }
    unsigned slot = strict_wide_slot(first, length);
    if (length <= 16) {
        uint64_t last;
        std::memcpy(&last, name + length - 8, 8);
        if ((seen.length[slot] == length && seen.word[slot][0] == first && seen.word[slot][1] == last) ||
            (seen.length[slot ^ 1] == length && seen.word[slot ^ 1][0] == first && seen.word[slot ^ 1][1] == last))
            return true;
        return strict_wide_learn(w, name, length);
    }
    if (length > 32) return strict_wide_learn(w, name, length);
    uint64_t second, third, last;
    std::memcpy(&second, name + 8, 8);
    std::memcpy(&third, name + (length >= 24 ? 16 : length - 8), 8);
    std::memcpy(&last, name + length - 8, 8);
    if (length <= 24) last = 0;  // the third word ends the name: the fourth is zero
    for (unsigned way = 0; way < 2; way++, slot ^= 1) {
        const uint64_t* word = seen.word[slot];
        if (seen.length[slot] == length &&
            ((word[0] ^ first) | (word[1] ^ second) | (word[2] ^ third) | (word[3] ^ last)) == 0)
            return true;
    }
    return strict_wide_learn(w, name, length);
}

// strict_wide out of line, for callers that keep their own code small.
bool strict_wide_at(strict_watch* w, const char* name, size_t length);

// name[0, length) (a name: length from 1) is all ASCII; word holds its
// first 8 bytes as read (the name lies in the padded working copy).
inline bool strict_ascii(const char* name, size_t length, uint64_t word) {
    if (length <= 8) return (word & (~uint64_t(0) >> (64 - 8 * length)) & 0x8080808080808080ull) == 0;
    if (word & 0x8080808080808080ull) return false;
    uint64_t high = 0;
    size_t i = 8;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, name + i, 8);
        high |= w;
    }
    if (i < length) {
        uint64_t w;
        std::memcpy(&w, name + i, 8);
        high |= w & (~uint64_t(0) >> (64 - 8 * (length - i)));
    }
    return (high & 0x8080808080808080ull) == 0;
}

// c may begin the local part of a qualified name these looks read: an
// ASCII letter or '_' (digits, '-' and '.' may not).
inline bool strict_local_start(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26 || c == '_'; }

// The markup at lt ('<' and '!' or '?', nothing written over yet): a
// comment, CDATA section, processing instruction, the XML declaration at
// the very start, or a DOCTYPE with at most an external identifier, each
// in the place and form well-formedness asks for. Answers where it ends
// (the parser's reader must end there too), NULL when it cannot vouch.
const char* strict_markup(dp_state* s, const char* lt);

// Before a start tag at the given depth is read: bindings of elements no
// longer open go. (A template only so that the parser's state is complete
// where it is used.)
template <class State>
[[gnu::always_inline]] inline void strict_enter(State* s, size_t depth) {
    strict_watch* w = s->watch;
    while (w->n) {
        const strict_binding& b = w->b[w->n - 1];
        if (b.depth < depth && s->stack[b.depth].element == b.owner) [[likely]]
            break;
        w->newest[b.slot] = b.shadow;
        w->head_word[b.slot] = b.shadow ? w->b[b.shadow - 1].prefix_word : 0;
        w->n--;
    }
    w->tag_default = false;
    w->tag_prefixed = false;
    w->tag_names = 0;
}

// Notes a prefixed attribute of the tag being read (see tag_names).
inline void strict_note_prefixed(strict_watch* w, const char* name, size_t prefix_length, size_t length) {
    w->tag_prefixed = true;
    size_t k = w->tag_names;
    if (k < strict_watch::kTagNames) {
        w->tag_name[k] = name;
        w->tag_prefix[k] = static_cast<uint32_t>(prefix_length);
        w->tag_length[k] = static_cast<uint32_t>(length);
    }
    w->tag_names = k + (k <= strict_watch::kTagNames);
}

// A prefix's declaration by the tag of owner at depth (see
// strict_declare): prefix[0, n) a name without colon, the URI as written
// holding no reference, TAB, LF or CR.
bool strict_declare_prefix(strict_watch* w, const void* owner, size_t depth, const char* prefix, size_t n,
                           const char* value, size_t value_length);

// value[0, n) is the URI bound to "xml" or the one of "xmlns" (which no
// declaration of the default namespace may name).
inline bool strict_reserved_uri(const char* value, size_t n) {
    return (n == 36 && std::memcmp(value, "http://www.w3.org/XML/1998/namespace", 36) == 0) ||
           (n == 29 && std::memcmp(value, "http://www.w3.org/2000/xmlns/", 29) == 0);
}

// A namespace declaration of the tag of owner at depth (name "xmlns" or
// "xmlns:" and a prefix, a qualified name; the value as written, seen what
// the value's scan saw).
// strict_declare for a URI written with references (value[0, value_length),
// vouched for as a value) that the parse decoded to uri: the same URI the
// full check makes of it (internal entities whose text holds no reference
// and no white space but spaces), else false.
bool strict_declare_decoded(strict_watch* w, const void* owner, size_t depth, const char* name, size_t name_length,
                            const char* value, size_t value_length, const char* uri);

inline bool strict_declare(strict_watch* w, const void* owner, size_t depth, const char* name, size_t name_length,
                           const char* value, size_t value_length, unsigned seen) {
    // The URI as written: one holding a reference, TAB, LF or CR (which
    // become spaces) is read by the full check.
    if (seen & (kScanAmp | kScanBreak)) return false;
    if (name_length != 5) return strict_declare_prefix(w, owner, depth, name + 6, name_length - 6, value, value_length);
    if (w->tag_default) return false;
    w->tag_default = true;
    return !strict_reserved_uri(value, value_length);
}

// The prefixes a[0, n) and b[0, n) are the same (both in the padded
// working copy).
[[gnu::always_inline]] inline bool strict_same_prefix(const char* a, const char* b, size_t n) {
    return n <= 8 ? strict_prefix_word(a, n) == strict_prefix_word(b, n) : std::memcmp(a, b, n) == 0;
}

// "xml" as the first bytes of a word (see strict_prefix_word).
constexpr uint64_t kStrictXmlWord = uint64_t('x') | uint64_t('m') << 8 | uint64_t('l') << 16;

// prefix[0, n) is bound: declared in scope, or "xml" ("xmlns" never is:
// strict_declare turns its declaration down).
[[gnu::always_inline]] inline bool strict_prefix_bound(const strict_watch* w, const char* prefix, size_t n) {
    uint64_t word = strict_prefix_word(prefix, n);
    unsigned slot = strict_slot(word);
    if (n < 8 && w->head_word[slot] == word) [[likely]]
        return true;
    for (unsigned i = w->newest[slot]; i;) {
        const strict_binding& b = w->b[i - 1];
        if (b.prefix_word == word && b.prefix_length == n && (n <= 8 || std::memcmp(b.prefix, prefix, n) == 0))
            return true;
        i = b.shadow;
    }
    return n == 3 && word == kStrictXmlWord;
}

// The prefix of an element name [name, end) (colon: its colon, NULL for
// none) is bound and not "xmlns".
template <class State>
inline bool strict_element_prefix(const State* s, const char* name, const char* colon) {
    return !colon || strict_prefix_bound(s->watch, name, static_cast<size_t>(colon - name));
}

// The bound prefixes a[0, an) and b[0, bn) name one namespace.
bool strict_same_namespace(const dp_state* s, const char* a, size_t an, const char* b, size_t bn);

// The prefixed attributes of a tag, one by one after its declarations: the
// prefix bound and not "xmlns", and no two with the same namespace and
// local part. A tag's run starts with count 0.
struct strict_expanded {
    const char* uri;
    size_t uri_length;
    const char* local;
    size_t local_length;
};
constexpr size_t kStrictExpanded = 32;
bool strict_prefixed_attribute(const dp_state* s, const char* name, size_t length, const char* colon,
                               strict_expanded* seen, size_t* count);

// The tag of element e (built by the general step) after its attributes
// were read: its prefix and its prefixed attributes.
bool strict_built_tag(const dp_state* s, const quorvel_element* e, const char* name, const char* colon);

// Two of the attribute names name[i][0, length[i]) with prefixes of
// prefix[i] bytes (0: none, the name is skipped), i below count, have one
// local part and bound prefixes that name one namespace.
bool strict_expanded_clash(const dp_state* s, const char* const* name, const uint32_t* prefix,
                           const uint32_t* length, size_t count);

// Attribute names as strict_expanded_clash takes them: every prefix bound,
// and no two of one namespace with one local part (looked for only when
// two or more names have a prefix: most tags have one at most).
template <class State>
[[gnu::always_inline]] inline bool strict_prefixed_names(const State* s, const char* const* name,
                                                         const uint32_t* prefix, const uint32_t* length,
                                                         size_t count) {
    size_t named = 0;
    for (size_t i = 0; i < count; i++) {
        size_t n = prefix[i];
        if (!n) continue;
        if (!strict_prefix_bound(s->watch, name[i], n)) return false;
        named++;
    }
    return named < 2 || !strict_expanded_clash(s, name, prefix, length, count);
}

// strict_built_tag from the names the tag's reading noted (see tag_names).
template <class State>
inline bool strict_read_tag(const State* s, const strict_watch* w, const quorvel_element* e, const char* name,
                            const char* colon) {
    if (w->tag_names > strict_watch::kTagNames) return strict_built_tag(s, e, name, colon);
    return (!colon || strict_prefix_bound(w, name, static_cast<size_t>(colon - name))) &&
           strict_prefixed_names(s, w->tag_name, w->tag_prefix, w->tag_length, w->tag_names);
}

}  // namespace quorvel_dp
