// Shared types of the schema subsystem. For now: the pattern-language
// matcher that schema pattern facets and RELAX NG `pattern` parameters use.
//
// The engine works on bytes: every atom consumes one byte and a class is a
// set of byte values. A pattern is parsed once into a syntax tree and
// compiled into a Thompson automaton; matching simulates the automaton over
// the value, so the cost is linear in value length times program size,
// whatever the pattern's nesting, and the answer is membership in the
// pattern's language. Nothing recurses per piece or per byte; recursion
// follows group nesting only, which the syntax bounds at 32.
#pragma once

#include <cstddef>
#include <cstdint>

// A compiled pattern; immutable once built, so any number of threads may
// match against one program at once.
struct rre_program;

// Largest program (in instructions) a pattern may compile to; a pattern
// whose counted repeats would need more is refused like a syntax error.
constexpr size_t kRreMaxInstructions = 1u << 20;

// Compiles a NUL-terminated pattern. NULL when the pattern is not accepted
// (syntax error, bounds past 32 bits, program over the size cap) or memory
// runs out. Free with rre_free.
rre_program* rre_compile(const char* pattern);
void rre_free(rre_program* program);

// 1 when the whole value (length bytes) is in the program's language, else
// 0; also 0 when scratch memory runs out. NUL bytes in the value never match.
int rre_match(const rre_program* program, const char* value, size_t length);

// 1 when the pattern is accepted (it compiles), else 0.
int rre_accepts(const char* pattern);

// Whole-value match of a NUL-terminated value against a pattern compiled
// for this one call: 0 for a NULL value or a pattern not accepted.
// Callers that test many values compile once and use rre_match instead.
int rng_regex_matches(const char* pattern, const char* value);

// ---- Built-in datatypes, simple types and facets -------------------------------------------------

struct quorvel_xquery;

// One enumeration facet value.
struct xsd_enum_value {
    char* value;
    xsd_enum_value* next;
};

enum xsd_variety : int32_t { XSD_VARIETY_ATOMIC = 0, XSD_VARIETY_LIST = 1, XSD_VARIETY_UNION = 2 };

// One simple type of a compiled schema. Strings are malloc'd and owned by
// the record; NULL is an absent value; numeric facets are -1 when absent.
struct xsd_simple_type {
    char* name;
    char* target_namespace;
    char* base;  // "xs:local" for built-ins, the bare local name otherwise
    int32_t variety;
    char* item_type;
    xsd_simple_type* item_inline;
    char** member_names;  // as written
    int64_t member_count;
    xsd_simple_type** member_inline;
    int64_t member_inline_count;
    char* pattern;
    xsd_enum_value* enumerations;
    int64_t enumeration_count;
    char* min_inclusive;
    char* min_exclusive;
    char* max_inclusive;
    char* max_exclusive;
    int64_t length;
    int64_t min_length;
    int64_t max_length;
    int64_t total_digits;
    int64_t fraction_digits;
    char* white_space;  // "preserve", "replace" or "collapse"
    char* assertion_test;
    quorvel_xquery* assertion_query;
    int32_t assertion_compiled;
    xsd_simple_type* next;
    // The pattern compiled on first use and kept for every later check:
    // NULL until then, a private marker when the pattern does not compile
    // (no value matches it). Read and set atomically; the record's owner
    // releases it with xsd_simple_release_cache. Zero-filled at capture.
    rre_program* pattern_program;
};

// Releases what the checker cached on a record (its compiled pattern); the
// record's owner calls it before freeing the record. Does not recurse.
void xsd_simple_release_cache(xsd_simple_type* type);

// Lexical check of a built-in type named "xs:local": 1 valid, 0 invalid
// or a NULL argument, -1 for a name outside the supported set. The value is
// white-space normalised first as the type's whiteSpace says (collapse for
// every type but xs:string and xs:normalizedString).
int xsd_builtin_valid(const char* type_name, const char* value);
int xsd_builtin_valid_n(const char* type_name, const char* value, size_t length);
int xsd_is_ncname(const char* s);

// Whether a value is valid for a simple type. `types` is the schema's list
// of simple types, through which named bases, item and member types are
// found (first record of that name). 1 valid, 0 not; depth starts at 0.
int xsd_valid_chain(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, int depth);
// The first simple type of the list with exactly that name, or NULL.
const xsd_simple_type* xsd_find_simple(const xsd_simple_type* types, const char* name);

// ---- The compiled schema model and compilation --------------------------------------------------

// ---- Schema-document, reference, derivation and particle checks ---------------------------------

// ---- Instance validation, content automaton, identity constraints, assertions -------------------
