// Strict mode in the document parser's own pass (strict_parse.cpp). While
// it reads a document, the parser also looks at what it lets pass but
// well-formedness refuses: characters outside the Char production, "]]>"
// in text, '<' in values, the forms of references, qualified names and
// their bindings, white space between attributes, comments, processing
// instructions, the XML declaration and a DOCTYPE. An internal subset is
// read by the full check on its own, and the references to the entities it
// declares are judged there. What these looks cannot vouch for (a name that
// is not ASCII, an entity that does not hold wherever it is used, anything
// odd) ends the watch: the full check (wf_check) then decides and words the
// refusal, so that verdicts and messages are those of the full check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
};

// What the watch keeps beside the tree: the bindings in scope, innermost
// last (stale ones go when the next tag looks, see strict_enter), and
// whether a DOCTYPE was met. A tag needing more room than kRoom ends the
// watch.
struct strict_watch {
    static constexpr size_t kRoom = 64;
    size_t n;
    const char* origin;  // where the document's characters begin (past a byte-order mark)
    bool doctype_seen;
    bool tag_default;   // the tag being read declared the default namespace
    bool tag_prefixed;  // the tag being read has a prefixed attribute
    strict_binding b[kRoom];
};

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

// [p, end) of content text (text) or an attribute value: every byte a
// character, references well-formed and to predefined entities only, no
// "]]>" in text, no '<' in a value.
bool strict_look(const char* p, const char* end, bool text);

// [name, end) is an ASCII qualified name: a name start, name characters,
// at most one colon with bytes before it and a name start (no colon) after
// it. *colon: that colon, NULL without one.
bool strict_qname(const char* name, const char* end, const char** colon);

// The same for a name the parser has read (name characters by its classes,
// a name start first, first_colon and last_colon its colons, no empty
// prefix or local part): all ASCII, one colon at most, the local part
// beginning with a letter or '_'. The name lies in the padded working copy.
inline bool strict_read_qname(const char* name, size_t length, const char* first_colon, const char* last_colon) {
    if (first_colon != last_colon) return false;
    if (first_colon) {
        char c = first_colon[1];
        if (!(((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_')) return false;
    }
    // Eight bytes a step: the padding covers the last word.
    uint64_t high = 0;
    size_t i = 0;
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

// strict_read_qname for a name the parser has read without noting its
// colons: *colon gets the one colon, NULL for none. Names of up to 8 bytes
// are looked at as one word.
inline bool strict_read_name(const char* name, size_t length, const char** colon) {
    if (length == 0 || length > 8) {
        const char* first = length ? static_cast<const char*>(std::memchr(name, ':', length)) : nullptr;
        const char* last = first ? static_cast<const char*>(memrchr(name, ':', length)) : nullptr;
        *colon = first;
        return length && first != name && strict_read_qname(name, length, first, last);
    }
    uint64_t keep = length == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * length)) - 1;
    uint64_t w;
    std::memcpy(&w, name, 8);  // the padding covers it
    w &= keep;
    if (w & 0x8080808080808080ull) return false;
    // A high bit for each byte that is not ':' (exact: the bytes are ASCII).
    uint64_t y = w ^ 0x3A3A3A3A3A3A3A3Aull;
    uint64_t other = ((y & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | y;
    uint64_t colons = ~other & 0x8080808080808080ull & keep;
    if (!colons) {
        *colon = nullptr;
        return true;
    }
    if (colons & (colons - 1) || (colons & 0x80)) return false;  // two colons, or one first
    const char* c = name + (__builtin_ctzll(colons) >> 3);
    *colon = c;
    return strict_read_qname(name, length, c, c);
}

// The markup at lt ('<' and '!' or '?', nothing written over yet): a
// comment, CDATA section, processing instruction, the XML declaration at
// the very start, or a DOCTYPE with at most an external identifier, each
// in the place and form well-formedness asks for. Answers where it ends
// (the parser's reader must end there too), NULL when it cannot vouch.
const char* strict_markup(dp_state* s, const char* lt);

// Before a start tag at the given depth is read: bindings of elements no
// longer open go.
void strict_enter(dp_state* s, size_t depth);

// A namespace declaration of the tag of owner at depth (name "xmlns" or
// "xmlns:" and a prefix, a qualified name; the value as written, seen what
// the value's scan saw).
bool strict_declare(dp_state* s, const void* owner, size_t depth, const char* name, size_t name_length,
                    const char* value, size_t value_length, unsigned seen);

// The prefix of an element name [name, end) (colon: its colon, NULL for
// none) is bound and not "xmlns".
bool strict_element_prefix(const dp_state* s, const char* name, const char* colon);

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

}  // namespace quorvel_dp
