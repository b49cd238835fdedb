// Strict mode in the document parser's own pass (strict_parse.cpp). While
// it reads a document, the parser also looks at what it lets pass but
// well-formedness refuses: characters outside the Char production, "]]>"
// in text, '<' in values, the forms of references, qualified names and
// their bindings, white space between attributes, comments, processing
// instructions, the XML declaration and a DOCTYPE without internal subset.
// What these looks cannot vouch for (an internal subset, an entity other
// than the five predefined ones, a name that is not ASCII, anything odd)
// ends the watch: the full check (wf_check) then decides and words the
// refusal, so that verdicts and messages are those of the full check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quorvel.h"

namespace quorvel_dp {

struct dp_state;

// A namespace a start tag bound to a prefix, for as long as its element is
// open: owner is the element, depth its place on the open-element stack.
struct strict_binding {
    const char* prefix;
    size_t prefix_length;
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
    bool tag_default;  // the tag being read declared the default namespace
    strict_binding b[kRoom];
};

// The switch between the strict entry points and the parse: set before a
// parse, it makes the next document parse watch (and is cleared by it);
// the parse then answers in t_strict_sound whether it watched to its end
// and found nothing.
extern thread_local bool t_strict_watch;
extern thread_local bool t_strict_sound;

// [p, end) of content text (text) or an attribute value: every byte a
// character, references well-formed and to predefined entities only, no
// "]]>" in text, no '<' in a value.
bool strict_look(const char* p, const char* end, bool text);

// [name, end) is an ASCII qualified name: a name start, name characters,
// at most one colon with bytes before it and a name start (no colon) after
// it. *colon: that colon, NULL without one.
bool strict_qname(const char* name, const char* end, const char** colon);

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
// "xmlns:" and a prefix, the value as written).
bool strict_declare(dp_state* s, const void* owner, size_t depth, const char* name, size_t name_length,
                    const char* value, size_t value_length);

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
