// The well-formedness check of strict mode. The parsers read leniently and
// build what they can; in strict mode every reader first (or alongside)
// passes its input through this check, which refuses every document that
// is not well-formed XML 1.0 with namespaces: characters outside the Char
// production, malformed references and undeclared entities, markup rules
// of comments, PIs, CDATA sections, the XML declaration and the prolog,
// the syntax of every DTD declaration, repeated attributes and the
// namespace constraints, and the replacement text of every entity the
// document refers to. External entities are not read: a document whose
// DOCTYPE names an external subset or refers to a parameter entity may
// refer to entities it does not declare.
//
// The check reads UTF-8 (the readers convert other encodings first) and
// leaves the encoding check itself to the readers.
#pragma once

#include <cstddef>
#include <cstdint>

// What the checked text is.
enum class wf_kind : uint8_t {
    document,  // a whole document
    subset,    // a DTD read on its own (an external subset): declarations,
               // conditional sections, a text declaration at the start
};

struct wf_failure {
    uint64_t offset;    // bytes from the start of the text
    int line, column;   // 1-based; lines count LF, columns bytes
    char message[400];  // the rule broken
};

struct wf_checker;

// A check fed in pieces (a streaming reader): NULL when memory ran out.
wf_checker* wf_checker_new(wf_kind kind);
void wf_checker_free(wf_checker* c);
// Checks the next piece of the text; final marks its end. False once the
// text is found not well-formed (or memory ran out): *failure then says
// where and why, and every later call answers false again.
bool wf_checker_feed(wf_checker* c, const char* bytes, size_t length, bool final, wf_failure* failure);

// The whole text at once: true when it is well-formed.
bool wf_check(wf_kind kind, const char* text, size_t length, wf_failure* failure);

// Strict mode's watch over a document with an internal subset (the
// document parser's own pass, strict_parse.h): the DOCTYPE at doctype (in a
// text ending at end) is checked here in full, and the checker keeps the
// entities and attribute defaults it declared for the references the watch
// meets later. What comes before the DOCTYPE is the watch's: it has found
// it sound, and standalone tells whether its XML declaration said
// standalone="yes". NULL when the DOCTYPE is not sound, when memory ran
// out, or when a default the subset declares could break a namespace rule
// on the tags the watch reads itself (a prefixed one, or "xmlns"); the
// full check then decides. *after: past the DOCTYPE's '>'.
wf_checker* wf_prolog_check(const char* doctype, const char* end, bool standalone, const char** after);
// The reference at amp ('&', neither a character reference nor one of the
// five predefined entities) in content text (text) or an attribute value
// [amp, end): true with *after past it when the full check lets it pass
// wherever it stands, its entity's replacement text checked once as the
// full check does (read as content it must hold without the namespaces in
// scope). False leaves the checker spent.
bool wf_prolog_reference(wf_checker* c, const char* amp, const char* end, bool text, const char** after);
// The replacement text of the internal general entity name[0, n) the
// prolog declared, with its length, when it holds no '&', '<', TAB, LF or
// CR (the same text whatever reads it); NULL otherwise.
const char* wf_prolog_entity_text(wf_checker* c, const char* name, size_t n, size_t* length);
// The end of a checker from wf_prolog_check (NULL is no checker): its
// storage is kept on the thread for the next prolog.
void wf_prolog_done(wf_checker* c);

// The thread's strict-mode check before a parse: sets the thread's last
// error ("XML parse error at byte N: <rule> (line L, column C)") and
// answers false when the text is not well-formed.
bool wf_check_or_report(wf_kind kind, const char* text, size_t length);
