// Schematron validation: the compiled schema, the compiler that flattens a
// schema document into it, the run that evaluates it against an instance
// and writes the SVRL report, and the key() function a run lends the XPath
// engine.
//
// Abstract-pattern parameters are substituted as text into the XPath
// strings at compile time, is-a patterns are instantiated, extends are
// inlined and the phase decides which patterns run. Variables (lets) are
// not text: each is evaluated by the run and bound as a variable of the
// evaluations in its scope (schema lets on the document node once a run,
// phase and pattern lets on the document node once a pattern, rule lets on
// each node the rule fires on). Prefixes in expressions mean the namespaces
// the schema's ns elements bind, whatever prefixes the instance uses. A
// compiled schema is immutable and never points back to its schema
// document.
//
// What a run does to the instance: for its length, the element content of
// schema-scope lets hangs behind the instance's last top-level node (so that
// "//" contexts see it) and, with keys, the instance's Schematron hook points
// at the run so that key() resolves. Both are taken back on every way out of
// the run: the instance leaves a run as it came in, however often it runs.
//
// A rule context that fails to evaluate (an unbound prefix, a syntax error)
// is not skipped in silence: it becomes a "svrl:failed-assert" entry whose
// test is the context, with no location and the text "rule context failed:
// " and the engine's message, and it counts as a failed assert, so such a
// run is never reported valid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dom/dom.h"
#include "quorvel.h"

// One piece of an assert's or report's text: literal text, the value of
// a value-of's select, or the name a name element gives.
enum sch_part_kind : int32_t { SCH_PART_TEXT = 0, SCH_PART_VALUE_OF = 1, SCH_PART_NAME = 2 };

struct sch_part {
    int32_t kind;  // sch_part_kind
    char* text;    // the literal, the select, or the name's path (NULL: the context node)
};

struct sch_let {
    char* name;
    char* value;   // the XPath expression (parameters substituted)
    int32_t flag;  // always 1
};

struct sch_check {
    int32_t is_report;  // 1 report, 0 assert
    char* test;         // parameters substituted
    char* message;      // the literal text alone, "" when none
    sch_part* parts;    // the text as the run writes it
    size_t part_count;
};

struct sch_rule {
    char* context;  // parameters substituted
    sch_check* checks;
    size_t check_count;
    sch_let* lets;  // evaluated on each node the rule fires on, in order
    size_t let_count;
    int32_t uses_current;  // 1 when an expression of the rule calls current()
};

// The variable current() calls become: bound by the run to the node a rule
// fires on.
#define SCH_CURRENT_VARIABLE "quorvel-current"

struct sch_pattern {
    char* id;  // its id, else its is-a value, else ""
    sch_rule* rules;
    size_t rule_count;
    int32_t active;  // 1 when the pattern runs under the phase in force
    sch_let* lets;   // the phase's lets, then the pattern's, in order
    size_t let_count;
};

struct sch_key {
    char* name;
    char* match;  // "//" in front unless it begins with "/" or "("
    char* use;
};

// Arrays are malloc'd and grow as needed: nothing of a schema is dropped
// for its size.
struct quorvel_schematron {
    sch_pattern* patterns;
    size_t pattern_count;
    sch_let* lets;  // schema-scope lets, in order
    size_t let_count;
    char** let_xml;  // per schema-scope let: its element content as XML, or NULL
    size_t let_xml_count;
    sch_key* keys;
    size_t key_count;
    char* message;  // compile error text, NULL for a compiled handle
    quorvel_xpath_ns_set* ns;  // the prefixes the schema's ns elements bind; NULL for none
    // 1 for the xslt query binding (the default): XPath 1.0, whose
    // comparisons order two node sets by number.
    int32_t xpath10;
};

struct sch_key_table;

// One run, on the runner's stack. key_tables has one slot per key of the
// schema, NULL until key() first asks for that key.
struct sch_run_state {
    const quorvel_schematron* schema;
    quorvel_document* instance;
    sch_key_table** key_tables;
};

// Compiles a parsed schema document. NULL with *message set to a malloc'd
// text (NULL when even that could not be made) when the schema is refused.
quorvel_schematron* sch_parse_doc(quorvel_document* doc, const char* phase, char** message);
void sch_schematron_free(quorvel_schematron* schema);

// How much substitution may insert into one text, and what it did.
struct sch_expansion {
    size_t limit;         // the most bytes the values may add, in all
    size_t inserted;      // bytes the values added
    size_t attempted;     // when over: what they would have added
    const sch_let* over;  // the variable whose value went past limit, or NULL
};

// A malloc'd copy of text with each "$name" bound to a non-empty value in
// vars (the first of that name) replaced by the value; NULL when out of
// memory, or, with a bound, when the values would add more than its limit
// (bound->over then names the variable that went past).
char* sch_substitute_typed(const char* text, const sch_let* vars, size_t count, sch_expansion* bound = nullptr);
// The value of element's first attribute whose local name is name, in any
// namespace; NULL for none or a non-element.
const char* sch_attr(quorvel_element* element, const char* name);
// malloc'd copy (NULL in, NULL out).
char* sch_dup(const char* text);
// text as an XPath string literal: in apostrophes, each apostrophe doubled.
char* sch_quote_literal(const char* text);
// The expression that selects the nodes a rule context or key match
// pattern matches: each alternative of a union that does not start at the
// root matches anywhere ("a|b" selects as "//a|//b"; a parenthesized
// pattern's alternatives likewise). malloc'd; NULL when out of memory.
char* sch_match_path(const char* pattern);
// Whether an evaluation on the instance that gave no result failed for want
// of memory (the engine marked its message so, or, before it could say
// anything, said nothing) rather than for an error in the expression. The
// instance's error text was emptied before the evaluation.
inline bool sch_failed_for_memory(const quorvel_document* instance) {
    return instance->error_text[0] == '\0' || instance->error_out_of_memory;
}

// Runs schema over instance: the report, or NULL when it cannot be made.
// *failed counts the failed asserts (and failed rule contexts).
quorvel_document* sch_run(const quorvel_schematron* schema, quorvel_document* instance, int* failed);
// Frees every key table of the run and the slot array.
void sch_key_tables_free(sch_run_state* state);
