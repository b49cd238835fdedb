// The XSLT processor's one internal header. First the compiled stylesheet:
// the records the compiler (stylesheet.cpp, instructions.cpp, pattern.cpp)
// writes once and every run only reads, the instruction kinds and the shape
// of an instruction handler. Then, below, the records of a run.
//
// A compiled stylesheet never points into its stylesheet document: every
// string is a private malloc'd copy, every expression a quorvel_xpath_compiled
// of its own. A run writes nothing into it (template selection keeps its
// visit marks in the run, `generation` stays 0), so one compiled stylesheet
// may serve runs on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/core.h"
#include "dom/dom.h"
#include "quorvel.h"
#include "xpath/xpath.h"

// Memory of a compile and of a run that stays inside the processor: from
// the calling thread's allocation hooks, so that a refused allocation fails
// the call; each block goes back through xslt_free, never free().
inline void* xslt_alloc(size_t n) { return quorvel_work_alloc(n); }
inline void* xslt_calloc(size_t count, size_t size) {
    return size && count > SIZE_MAX / size ? nullptr : quorvel_work_calloc(count * size);
}
inline void* xslt_realloc(void* block, size_t keep, size_t n) { return quorvel_work_realloc(block, keep, n); }
inline void xslt_free(void* block) { quorvel_work_free(block); }
// A copy of s in such memory; NULL for NULL.
char* xslt_strdup(const char* s);
// Text made with plain malloc (by the XPath layer, say) moved into such
// memory: a copy from the hooks, and s freed with free(). NULL (s freed
// as well) for NULL or when the copy cannot be had.
char* xslt_own_text(char* s);
// Whether a boolean attribute's value says yes (yes, true or 1) or, with
// yes false, no (no, false or 0); blanks around it are passed over.
bool xslt_boolean_says(const char* value, bool yes);
// Whether a collation URI (blanks around it passed over) names the one
// collation strings are sorted and grouped with: the Unicode code point one.
bool xslt_collation_known(const char* uri);
// Whether a default-collation list names such a collation.
bool xslt_default_collation_ok(const char* uris);

// ---- Compiled stylesheet ------------------------------------------------------------------------

constexpr const char* kXslNamespace = "http://www.w3.org/1999/XSL/Transform";
constexpr const char* kExsltFunctionsNamespace = "http://exslt.org/functions";

// Instruction kinds; the value indexes the run's handler table.
// ORDER: kXsltOpNames (instructions.cpp) and the handler table.
enum quorvel_xslt_op : int32_t {
    XSLT_OP_LITERAL = 0,            // literal result element
    XSLT_OP_TEXT = 1,               // xsl:text, literal text and CDATA
    XSLT_OP_VALUE_OF = 2,
    XSLT_OP_SEQUENCE = 3,           // xsl:sequence and xsl:perform-sort
    XSLT_OP_FOR_EACH = 4,
    XSLT_OP_IF = 5,
    XSLT_OP_CHOOSE = 6,
    XSLT_OP_WHEN = 7,               // run by xsl:choose
    XSLT_OP_OTHERWISE = 8,          // run by xsl:choose
    XSLT_OP_VARIABLE = 9,           // xsl:variable, xsl:param, func:param
    XSLT_OP_WITH_PARAM = 10,        // read by the calling instruction
    XSLT_OP_CALL_TEMPLATE = 11,
    XSLT_OP_APPLY_TEMPLATES = 12,
    XSLT_OP_COPY_OF = 13,
    XSLT_OP_COPY = 14,
    XSLT_OP_ELEMENT = 15,
    XSLT_OP_ATTRIBUTE = 16,
    XSLT_OP_COMMENT = 17,
    XSLT_OP_PI = 18,
    XSLT_OP_MESSAGE = 19,
    XSLT_OP_NUMBER = 20,
    XSLT_OP_ATTR_SET_REF = 21,      // never made by the compiler
    XSLT_OP_APPLY_IMPORTS = 22,
    XSLT_OP_FUNC_RESULT = 23,       // func:result
    XSLT_OP_ITERATE = 24,
    XSLT_OP_NEXT_ITERATION = 25,
    XSLT_OP_BREAK = 26,
    XSLT_OP_FOR_EACH_GROUP = 27,
    XSLT_OP_EVALUATE = 28,
    XSLT_OP_ANALYZE_STRING = 29,
    XSLT_OP_MATCHING_SUBSTRING = 30,      // run by xsl:analyze-string
    XSLT_OP_NON_MATCHING_SUBSTRING = 31,  // run by xsl:analyze-string
    XSLT_OP_TRY = 32,
    XSLT_OP_CATCH = 33,             // run by xsl:try
    XSLT_OP_ON_NON_EMPTY = 34,
    XSLT_OP_WHERE_POPULATED = 35,
    XSLT_OP_NEXT_MATCH = 36,
    XSLT_OP_FORK = 37,
    XSLT_OP_NAMESPACE = 38,
    XSLT_OP_DOCUMENT = 39,
    XSLT_OP_ON_COMPLETION = 40,     // read by xsl:iterate
    XSLT_OP_MERGE = 41,
    XSLT_OP_MERGE_SOURCE = 42,      // read by xsl:merge
    XSLT_OP_MERGE_KEY = 43,         // read by xsl:merge
    XSLT_OP_MERGE_ACTION = 44,      // read by xsl:merge
    XSLT_OP_MAP = 45,
    XSLT_OP_MAP_ENTRY = 46,
    XSLT_OP_RESULT_DOCUMENT = 47,
    XSLT_OP_ON_EMPTY = 48,          // read by the element-constructing instructions
    XSLT_OP_FALLBACK = 49,          // xsl:sort and xsl:fallback in content, unknown XSLT and extension elements
    XSLT_OP_ASSERT = 50,
};
constexpr int kXsltOpCount = 51;

// Each instruction kind's XSLT name ("literal result element" for kind 0,
// "xsl:..." for the rest), for messages.
extern const char* const kXsltOpNames[kXsltOpCount];

struct quorvel_xslt_template;
struct quorvel_xslt_instr;
struct quorvel_xslt_module;
struct quorvel_xslt_output_format;
struct quorvel_xslt_stylesheet;
struct quorvel_xslt_mode_decl;

// On-no-match of a mode (`on_no_match`, xsl:mode); 1 is never stored.
enum xslt_on_no_match : int32_t {
    XSLT_NO_MATCH_NOT_GIVEN = 0,
    XSLT_NO_MATCH_DEEP_COPY = 2,
    XSLT_NO_MATCH_SHALLOW_COPY = 3,
    XSLT_NO_MATCH_SHALLOW_SKIP = 4,
    XSLT_NO_MATCH_DEEP_SKIP = 5,
    XSLT_NO_MATCH_TEXT_ONLY_COPY = 6,
    XSLT_NO_MATCH_FAIL = 7,
};

// Kinds of a pattern step (`kind`).
enum xslt_step_kind : int32_t {
    XSLT_STEP_NAME = 0,     // name test, or "*" with name NULL
    XSLT_STEP_NODE = 1,     // node()
    XSLT_STEP_TEXT = 2,     // text()
    XSLT_STEP_COMMENT = 3,  // comment()
    XSLT_STEP_PI = 4,       // processing-instruction()
};

struct quorvel_xslt_pattern_step {
    char* name;                          // name test; NULL for "*" and kind tests
    int32_t attribute;                   // 1: a step on the attribute axis ("@")
    int32_t kind;                        // xslt_step_kind
    quorvel_xpath_compiled* predicate;   // only on the last step; NULL for none
};

// One alternative of a match pattern (also group-starting-with /
// group-ending-with, and the match of a key). The fixed key arrays are
// filled only when the text fits; the *_set flags say whether they hold one.
struct quorvel_xslt_pattern {
    quorvel_xpath_compiled* compiled;  // the alternative as an XPath expression; never NULL when stored
    double priority;                   // the template's priority attribute, else the default priority
    char name_key[64];                 // a plain name or "*"
    int32_t name_key_set;
    char element_key[64];              // element name every matched node has
    int32_t element_key_set;
    char attr_name[48];                // [@attr_name='attr_value'] as the final predicate
    char attr_value[96];
    int32_t attr_key_set;
    quorvel_xslt_pattern_step* steps;  // step form, first step first; NULL for none
    int32_t step_count;
    int32_t steps_usable;              // 1: the step form may stand in for `compiled`
    int32_t absolute;                  // 1: the text begins with "/"
    quorvel_xslt_pattern* next;
};

struct quorvel_xslt_template {
    quorvel_xslt_pattern* patterns;  // first alternative; NULL for a template with only a name
    const char* simple_key;          // borrowed name_key of the one alternative, or NULL
    double simple_priority;
    int32_t generation;              // run-time visit stamp of template selection; 0 after compiling
    char* name;                      // as written, or NULL
    char** modes;                    // the modes it is a rule of, as written; a NULL entry the unnamed mode
    size_t mode_list_count;
    int32_t all_modes;               // mode="#all": a rule of every mode
    quorvel_xslt_instr* body;
    size_t order;                    // 0-based position in the stylesheet's list
    int32_t import_depth;            // xsl:import levels above the declaring module; 0 main module
    quorvel_xpath_ns_set* ns_set;    // prefixed declarations in scope, NULL for none
    quorvel_xslt_template* next;
    int32_t line;                    // line of the xsl:template element in its module, 0 unknown
    int32_t context_absent;          // xsl:context-item use="absent": runs with no context item and no current rule
    int32_t context_required;        // xsl:context-item use="required": a call without a context item fails
    // xsl:context-item as=: ". instance of type", evaluated with the
    // namespaces in scope there; NULL for any item.
    quorvel_xpath_compiled* context_check;
    quorvel_xpath_ns_set* context_ns_set;
    int32_t explicit_priority;       // priority given: a union pattern is one rule, not one per alternative
    // The compile of the declaring module, and the compiles of the modules
    // its module imports (directly, through includes or further down):
    // (import_root, imports_end]. xsl:apply-imports looks there alone.
    size_t module_instance;
    size_t import_root;
    size_t imports_end;
    // While compiling: the import precedence of its module (higher wins),
    // 0 until that module is compiled whole. import_depth is then made the
    // rank run-time selection compares (0 the principal module, larger for
    // lower precedence).
    int32_t precedence;
};

struct quorvel_xslt_bucket {
    char* key;                           // name bucket: borrowed element_key; attribute bucket: owned
    quorvel_xslt_template** templates;   // grows by doubling
    size_t count;
};

struct quorvel_xslt_mode {
    const char* name;                    // borrowed from the first template of the mode; NULL unnamed
    quorvel_xslt_template** templates;   // every matching template of the mode, in stylesheet order
    size_t template_count;
    quorvel_xslt_bucket* name_buckets;   // keyed by element_key, or NULL
    size_t name_bucket_used;             // at most three quarters of the capacity
    size_t name_bucket_capacity;         // power of two, at least 64, once allocated
    quorvel_xslt_template** generic;     // templates with an alternative in no bucket, each once
    size_t generic_count;
    quorvel_xslt_bucket* attr_buckets;   // keyed "element\x1Fattribute\x1Fvalue", or NULL
    size_t attr_bucket_used;
    size_t attr_bucket_capacity;         // power of two, at least 16
};

// A named xsl:mode: what its built-in rule does with a node no rule matches.
struct quorvel_xslt_mode_decl {
    char* name;                  // as written
    int32_t on_no_match;         // xslt_on_no_match
    int32_t fail_on_multiple;    // on-multiple-match="fail"
    quorvel_xslt_mode_decl* next;
};

struct quorvel_xslt_key_decl {
    char* name;                  // as written, or NULL
    quorvel_xslt_pattern match;  // only `compiled` and the step fields; compiled NULL when missing
    quorvel_xpath_compiled* use;
    quorvel_xslt_instr* body;    // the content that gives the values when use is absent, or NULL
    int32_t composite;           // composite="yes": the whole use sequence is one value
    quorvel_xslt_key_decl* next;
    quorvel_xpath_ns_set* ns_set;  // prefixed declarations in scope of the xsl:key, NULL for none
};

struct quorvel_xslt_accumulator_rule {
    quorvel_xpath_compiled* match;
    quorvel_xpath_compiled* select;
    quorvel_xslt_instr* content;  // the new value when there is no select
    int32_t end_phase;  // 1: phase="end"
    quorvel_xslt_accumulator_rule* next;
};

struct quorvel_xslt_accumulator_decl {
    char* name;
    quorvel_xpath_compiled* initial;
    quorvel_xslt_accumulator_rule* rules;  // document order
    quorvel_xslt_accumulator_decl* next;
    // The declared type (as=) on a record of its own, for the conversion
    // every value takes; NULL when none is given.
    quorvel_xslt_instr* type;
};

// The four single characters are single bytes: an attribute gives its first byte.
struct quorvel_xslt_decimal_format {
    char* name;                // as written, prefix included; NULL for the default format
    char* ns_uri;              // URI of the name's prefix, or NULL
    char* local_name;          // after the colon, or the whole name
    char* decimal_separator;   // "."
    char* grouping_separator;  // ","
    char minus_sign;           // '-'
    char percent;              // '%'
    char per_mille;            // '%' (the percent sign, not U+2030)
    char zero_digit;           // '0'
    uint32_t wide_zero;        // a zero-digit beyond ASCII (zero_digit is then '0'), else 0
    char* infinity;            // "Infinity"
    char* nan;                 // "NaN"
    // The declared percent, per-mille, digit, pattern-separator,
    // exponent-separator and minus-sign characters as written (UTF-8),
    // NULL where the default holds.
    char* signs[6];
    quorvel_xslt_decimal_format* next;
};

// Literal attribute of a literal result element (qualified name, value
// template as written) or member of an attribute set (name attribute, its
// literal text content).
struct quorvel_xslt_attr_item {
    char* name;
    char* value;
    quorvel_xslt_attr_item* next;
    // Attribute-set members: the member's xsl:attribute compiled as an
    // instruction, for values made by instructions or a select; NULL for
    // literal attributes.
    quorvel_xslt_instr* instr;
};

struct quorvel_xslt_attribute_set {
    char* name;                     // as written
    char* ns_uri;                   // URI of the name's prefix; NULL unprefixed or undeclared
    const char* local;              // name after its prefix (inside name); NULL with name
    int32_t import_depth;           // after compiling, the rank of its import precedence (0 highest)
    quorvel_xslt_attr_item* items;  // one per xsl:attribute child, last child first
    char** used_names;              // use-attribute-sets, as written
    char** used_uris;               // URI of each name's prefix, or NULL
    size_t used_count;
    quorvel_xslt_attribute_set* next;
    size_t precedence_group;        // while compiling, as quorvel_xslt_template::import_root
    int32_t precedence;             // while compiling, as quorvel_xslt_template::precedence
};

struct quorvel_xslt_function_decl {
    char* name;                // qualified name as written
    quorvel_xslt_instr* body;  // holds its func:param and func:result instructions
    quorvel_xslt_function_decl* next;
};

struct quorvel_xslt_namespace_alias {
    char* stylesheet_prefix;  // NULL for "#default" or missing
    char* result_prefix;      // NULL for "#default" or missing
    quorvel_xslt_namespace_alias* next;
    // The namespaces the two prefixes stand for where the alias is declared
    // ("" for a default namespace that is not declared): elements are
    // aliased by namespace, and come out in the result namespace.
    char* stylesheet_uri;
    char* result_uri;
};

struct quorvel_xslt_character_map {
    char* name;         // "{uri}local" for a prefixed name, else as written
    char** characters;  // character attribute of each xsl:output-character, as written
    char** strings;     // its string attribute, "" when missing
    size_t count;       // after compilation: its own entries, then those of the maps it uses
    char** uses;        // use-character-maps, names as above
    size_t use_count;
    // While compiling: the module compile that set its import precedence
    // (the importing module for an included one), and that precedence,
    // higher for a map that wins: 0 until that module is compiled whole.
    size_t precedence_group;
    int32_t precedence;
};

struct quorvel_xslt_sort_key {
    quorvel_xpath_compiled* select;  // NULL when missing or empty
    int32_t numeric;                 // 1: data-type="number"
    int32_t descending;              // 1: order="descending"
    int32_t case_order;              // -1 not given, 1 upper-first, 0 otherwise
    quorvel_xslt_sort_key* next;
    // order, data-type and case-order written as attribute value templates,
    // evaluated each time the items are sorted; NULL when written plainly.
    char* order_avt;
    char* data_type_avt;
    char* case_order_avt;
    char* lang_avt;  // lang is checked only; text compares by code point whatever it says
    char* collation;  // collation as written (a value template or a URI), checked when the items are sorted
    quorvel_xslt_instr* content;     // the key's sequence constructor, when there is no select
    int32_t no_data_type;            // 1: data-type is absent, so typed numbers compare as numbers (version 2 on)
    // The namespaces in scope at the xsl:sort (shared, the stylesheet's):
    // its select reads a type test's prefix there, its own declarations
    // included. NULL for none.
    quorvel_xpath_ns_set* ns_set;
};

// One compiled instruction or literal text. Which fields a kind fills is
// listed beside quorvel_xslt_op's users in instructions.cpp; fields a kind
// does not use stay zero.
struct quorvel_xslt_instr {
    int32_t kind;                         // quorvel_xslt_op
    quorvel_xslt_instr* next;
    quorvel_xslt_instr* children;         // compiled content
    quorvel_xpath_compiled* test;         // xsl:if / xsl:when test; xsl:map-entry key; xsl:evaluate with-params
    quorvel_xpath_compiled* select;
    quorvel_xslt_attr_item* attrs;        // literal result element attributes, document order
    char* name;                           // name-like attribute as written (mode for apply-templates)
    char* ns;                             // namespace string; xsl:evaluate base-uri, xsl:for-each-group collation (value templates)
    char* text;                           // literal text of kind 1
    int32_t level;                        // xsl:number: 0 single, 1 multiple, 2 any
    quorvel_xpath_compiled* value;        // xsl:number value; xsl:evaluate namespace-context
    quorvel_xpath_compiled* count_expr;   // xsl:number count; xsl:param's default
    quorvel_xpath_compiled* from;         // xsl:number from
    char* format;                         // xsl:number format, "1" when missing
    int32_t grouping_size;                // 0 when missing
    int64_t start_at;                     // xsl:number start-at (1 when missing); xsl:merge-key: 1 descending
    char* start_at_avt;                   // xsl:number start-at when it is an attribute value template
    char grouping_separator;              // first byte, 0 when missing
    char* grouping_separator_text;        // xsl:number grouping-separator as written (may be a template), or NULL
    char* grouping_size_avt;              // xsl:number grouping-size when it is an attribute value template
    int32_t number_v1;                    // xsl:number, xsl:value-of under version 1.0 rules (backwards-compatible value)
    // The XPath rules the instruction's own expressions and conversions
    // follow in a stylesheet of version 2.0 or later: 1 those of version
    // 1.0 (an element under xsl:version="1.0"), 2 those of the stylesheet,
    // 0 as around it (instructions made of no element).
    int32_t xpath_rules;
    quorvel_xslt_sort_key* sorts;
    quorvel_xpath_compiled* group_by;     // group-by, or group-adjacent
    int32_t group_adjacent;               // 1: group_by holds group-adjacent
    int32_t group_composite;              // 1: composite="yes", the key value is one key of several parts
    quorvel_xslt_pattern* group_starting;
    quorvel_xslt_pattern* group_ending;
    quorvel_xpath_compiled* context_item; // xsl:evaluate
    char* regex;
    char* regex_flags;
    char** attr_set_names;                // use-attribute-sets, in order
    char** attr_set_uris;                 // URI of each name's prefix, NULL unprefixed
    size_t attr_set_count;
    quorvel_xpath_ns_set* ns_set;         // prefixed declarations in scope, NULL for none
    const quorvel_xslt_module* module;    // the module the instruction stands in, or NULL
    char** copy_ns_prefixes;              // declarations a created element carries
    char** copy_ns_uris;
    size_t copy_ns_count;
    char* copy_default_ns;                // default namespace to declare, or NULL
    int64_t copy_default_index;           // prefixed declarations taken before the default; -1 none
    int32_t terminate;                    // xsl:message terminate="yes"
    int32_t tunnel;                       // tunnel="yes"
    int32_t is_param;                     // xsl:param, func:param
    int32_t required;                     // xsl:param required="yes"
    int32_t select_is_dot;                // xsl:value-of select="."
    char* select_attr_name;               // xsl:value-of select="@name": the name, else NULL
    int32_t expand_text;                  // kind 1 holding "{" under expand-text
    int32_t disable_output_escaping;
    char* letter_value;                   // xsl:number letter-value, or NULL
    // Kind 49: 1 when the element is one this library does not implement and
    // it has no xsl:fallback child: running it is an error naming `name`.
    // xsl:sort, xsl:context-item and a stray xsl:fallback leave it 0 and do nothing.
    int32_t unsupported;
    int32_t line;                         // line of the instruction's element, 0 unknown
    // xsl:value-of and xsl:attribute: the separator attribute as written
    // (a value template), NULL when missing.
    char* separator;
    // xsl:variable, xsl:param and xsl:with-param: the declared type (as=),
    // NULL when none is given.
    struct quorvel_xslt_type* as;
    // The xpath-default-namespace in force (owned), for the value templates
    // compiled when the run meets them; NULL for none.
    char* xpath_default_ns;
    // xsl:copy and xsl:copy-of: copy-namespaces="no", the copies carry
    // only the namespaces their names and attributes use.
    int32_t no_copy_namespaces;
    // Literal result elements, xsl:element and xsl:copy:
    // inherit-namespaces="no", the children made inside do not take the
    // element's namespaces.
    int32_t no_inherit_namespaces;
    int32_t copy_accumulators;  // xsl:copy-of copy-accumulators="yes"
};

// A declared type (as="..."): the value is bound as the sequence its
// constructor makes, converted to the type. Atomic types atomize the items
// and cast untyped values (and numbers to a wider numeric type); node kinds
// and item() keep the items as they are. The occurrence is checked.
struct quorvel_xslt_type {
    char* text;                        // as written
    char occurrence;                   // '1', '?', '*' or '+'
    int32_t atomic;                    // 1: an xs: type
    int32_t document_node;             // 1: document-node(...): content is captured as a tree
    int32_t empty;                     // 1: empty-sequence()
    int32_t family;                    // atomic: 1 numeric, 2 xs:string, 3 xs:boolean, 4 xs:untypedAtomic, 0 other
    int32_t widens_numbers;            // 1: xs:double or xs:float, which numbers of other types convert to
    quorvel_xpath_compiled* convert;   // atomic: atomizes and casts $quorvel-as, else NULL
    quorvel_xpath_compiled* check;     // true when every item of $quorvel-as is of the type; NULL: any
    // element(N) or attribute(N): the name N as written (the expression
    // engine reads no name in a kind test), checked item by item; else NULL.
    char* node_name;
    int32_t node_attribute;            // 1: attribute(N)
};

// A stylesheet module: the document its declarations were read from, kept
// for document(''), and its base (the file's path, NULL for a stylesheet
// given as text), which relative URIs written in it resolve against.
struct quorvel_xslt_module {
    char* base;                   // owned, or NULL
    char* base_uri;               // the base as an absolute URI (owned), or NULL without base
    quorvel_document* document;   // owned when `owned`, else the handle's stylesheet document
    int32_t owned;
    quorvel_xslt_module* next;
};

// A named xsl:output definition, for xsl:result-document format=. Its
// settings are the output fields of a stylesheet record of its own.
struct quorvel_xslt_output_format {
    char* name;                           // as written
    quorvel_xslt_stylesheet* settings;    // only the output fields are set
    quorvel_xslt_output_format* next;
};

struct quorvel_xslt_stylesheet {
    quorvel_xslt_template* templates;      // compilation order; a module's stand where it was imported
    size_t template_count;
    quorvel_xslt_template** named_templates;  // open-addressing hash by name; NULL slots empty
    size_t named_capacity;                 // power of two
    quorvel_xslt_mode* modes;
    size_t mode_count;
    quorvel_xslt_key_decl* keys;
    quorvel_xslt_accumulator_decl* accumulators;
    char** use_accumulators;               // of the unnamed xsl:mode
    size_t use_accumulator_count;
    int32_t use_all_accumulators;
    int32_t on_no_match;                   // xslt_on_no_match of the unnamed mode
    int32_t fail_on_multiple;              // on-multiple-match="fail" on the unnamed mode
    quorvel_xslt_mode* all_modes;          // index of the mode="#all" rules, NULL when there are none
    quorvel_xslt_mode_decl* mode_decls;    // the named xsl:mode declarations
    char* initial_mode;                    // default-mode of the principal module; NULL the unnamed mode
    quorvel_xslt_instr* globals;           // top-level xsl:variable / xsl:param
    int32_t method_text;
    int32_t method_html;
    int32_t method_xhtml;                  // method="xhtml": XML with the XHTML conventions
    int32_t omit_content_type;             // include-content-type="no": no charset meta in head
    int32_t uri_attributes_as_is;          // escape-uri-attributes="no": HTML URI attributes not %-escaped
    int32_t method_given;
    int32_t indent;                        // -1 not given, 1 yes, 0 other
    char** cdata_elements;                 // every name of every cdata-section-elements
    size_t cdata_count;
    int32_t omit_xml_declaration;
    int32_t direct_output;                 // 1: a run may write serialized text directly
    char* encoding;
    char* output_version;
    char* html_version;                    // html-version, NULL when not given
    char* doctype_system;
    char* doctype_public;
    char** cdata_list;                     // NULL-terminated: the last cdata-section-elements met
    quorvel_xslt_character_map* character_maps;
    size_t character_map_count;
    char** use_character_maps;
    size_t use_character_map_count;
    quorvel_xslt_decimal_format* decimal_formats;  // the unnamed default first
    quorvel_xslt_attribute_set* attribute_sets;    // last declared first
    quorvel_xslt_function_decl* functions;         // func:function, compilation order
    // Each xsl:function declared (and never called: a call refuses the
    // stylesheet) as "arity Q{uri}local", for function-available().
    char** declared_functions;
    size_t declared_function_count;
    char** preserve_space;                 // NULL-terminated: the last xsl:preserve-space
    // Every strip/preserve name (same pointers as the two arrays), expanded
    // where it was declared: "{uri}local", "*" for a wildcard part; a name
    // whose prefix was not declared stays as written and matches nothing.
    // Namespace sets instructions share (xslt_shared_ns_set); owned.
    quorvel_xpath_ns_set** shared_ns_sets;
    size_t shared_ns_set_count;
    char** space_names;
    char* space_preserve;                  // per space_names entry: 1 preserve, 0 strip
    // Per entry: its module's import precedence (higher wins); negative for
    // the principal module and what it includes, above every other.
    int64_t* space_rank;
    size_t space_count;
    char** strip_space;                    // NULL-terminated: the last xsl:strip-space
    quorvel_xslt_namespace_alias* namespace_aliases;  // last declared first
    int32_t version_not_1_0;
    int32_t version;                       // major version, at least 1
    int32_t expand_text;
    int32_t root_ns_prefixed;              // the root's first namespace declaration has a prefix
    char** excluded_prefixes;
    size_t excluded_count;
    char** extension_prefixes;
    size_t extension_count;
    int32_t standalone;                    // -1 not given, 1 yes, 0 other
    char* media_type;
    // Serialization parameters of the later versions. The writers do not
    // implement every value: a result they would change is refused when it
    // is written, naming the parameter.
    char* method_other;                    // method json, adaptive or a prefixed name; NULL otherwise
    int32_t byte_order_mark;               // 1: the output starts with a byte order mark
    int32_t undeclare_prefixes;            // 1: undeclare-prefixes="yes"
    char* item_separator;                  // NULL when not given
    char* normalization_form;              // NULL when not given
    char* parameter_document;              // NULL when not given
    char** suppress_elements;              // suppress-indentation names, as cdata_elements holds them
    size_t suppress_count;
    // Folder under which xsl:result-document writes (quorvel_xslt_set_output_base);
    // NULL: secondary output is refused. Owned; set between runs only.
    char* output_base;
    quorvel_xslt_module* modules;          // the principal module first
    quorvel_xslt_output_format* formats;   // named xsl:output definitions
};

// The public handle: owns both the stylesheet document and its compiled form.
struct quorvel_xslt {
    quorvel_document* stylesheet_doc;
    quorvel_xslt_stylesheet* stylesheet;
};

// ---- Compiler ---------------------------------------------------------------------------------------

// One compilation, on the caller's stack.
struct quorvel_xslt_compiler {
    quorvel_document* document;        // the module being compiled (borrowed)
    const quorvel_xslt_module* module; // the module being compiled, NULL when none is recorded
    quorvel_xslt_stylesheet* stylesheet;
    int32_t import_depth;              // 0 main module, +1 per xsl:import level
    int32_t failed;                    // set by any compile failure, never cleared
    char** chain;                      // hrefs of the modules being compiled, outermost first
    size_t chain_count;
    size_t chain_capacity;
    int32_t depth;                     // element nesting of the content being compiled
    quorvel_xslt_template** template_tail;  // where the next template is linked
    // Modules compiled so far, each with an import depth it was compiled
    // at and the compile of the module that named it: a module reached
    // again at one of its depths from another module is not compiled again.
    char** compiled_modules;
    int32_t* compiled_depths;
    size_t* compiled_parents;
    size_t compiled_count;
    size_t module_instance;   // the compile of the module being read (0: the principal one)
    size_t module_instances;  // compiles of modules so far
    // The compile of the imported (or principal) module whose import
    // precedence the declarations read now take, and the precedences given
    // so far: a module's comes when it is compiled whole, after those of the
    // modules it imports.
    size_t precedence_group;
    int32_t precedences;
    // The first failure, "<construct> at line <n>: <why>", handed to the
    // thread's last-error text when the compilation gives up.
    char message[512];
    // Whether that failure was an allocation refused (xslt_compile_fail_memory).
    int32_t out_of_memory;
    // Static variables and parameters declared so far, for use-when.
    quorvel_xpath_variable_set* statics;
    // The xsl:function declarations met (not supported): a stylesheet that
    // calls one is refused once every module is read.
    quorvel_element** skipped_functions;
    size_t skipped_function_count;
    // The names of xsl:strip-space and xsl:preserve-space read so far, as
    // expanded names ("s" or "p", then "{uri}local" with * for a wildcard
    // part), with the precedence of each, to find one name in both.
    char** space_keys;
    size_t* space_key_precedences;
    size_t space_key_count;
    // The functions static expressions may call, made on first use.
    quorvel_xpath_function_registry* static_functions;
    // xslt_shared_ns_set: the element holding the nearest declarations of
    // each shared set (same index in the stylesheet's shared_ns_sets), and
    // the one found last.
    quorvel_element** ns_scope_owners;
    size_t ns_scope_last;
};

// Whether an element's use-when (xsl:use-when on an element outside the
// XSLT namespace), evaluated when the stylesheet is compiled, keeps it:
// 1 kept, 0 left out, -1 the compilation failed.
int32_t xslt_use_when(quorvel_xslt_compiler* compiler, quorvel_element* element);
// Whether uri begins with a scheme ("http:", "urn:"): it is absolute.
bool xslt_uri_has_scheme(const char* uri);
// Reads an xs:decimal written with blanks around it and an optional sign
// (an html-version); false when text is not one.
bool xslt_read_decimal(const char* text, double* value);
// A mode as the run compares it, from a token of a mode attribute read at
// element: "{uri}local" for a prefixed or Q{uri}local name, other names as
// written, "#all" and "#current" as written; *out NULL for the unnamed mode
// ("#unnamed", or "#default" when no default-mode names another). False
// when memory runs out.
bool xslt_mode_token(quorvel_element* element, const char* token, char** out);
// Checks an XSLT element's attributes: each one allowed there, the required
// ones present, yes/no values and names well formed. 0 with the
// compilation failed (XTSE0090, XTSE0010, XTSE0020), else 1.
int32_t xslt_check_attributes(quorvel_xslt_compiler* compiler, quorvel_element* element);
// Checks where an XSLT element's children stand (xsl:when before
// xsl:otherwise, xsl:sort first, xsl:on-empty last, xsl:next-iteration and
// xsl:break inside xsl:iterate, the parts of xsl:merge in order), that
// parameters and passed parameters have distinct names and that
// xsl:analyze-string has a branch. 0 with the compilation failed (XTSE0010,
// XTSE0580, XTSE0670, XTSE1130, XTSE1205), else 1.
int32_t xslt_check_children(quorvel_xslt_compiler* compiler, quorvel_element* element);
// Checks the attributes in the XSLT namespace on a literal result element.
// 0 with the compilation failed (XTSE0805), else 1.
int32_t xslt_check_literal_attributes(quorvel_xslt_compiler* compiler, quorvel_element* element);

// Compiles a stylesheet document's root element; NULL when it is not
// xsl:stylesheet / xsl:transform or any part fails (the thread's last-error
// text then names the construct and its line). path, when the stylesheet
// was read from a file, is where relative hrefs of its imports start.
quorvel_xslt_stylesheet* xslt_stylesheet_parse_root(quorvel_document* doc, quorvel_element* root,
                                                    const char* path = nullptr);
void xslt_stylesheet_free(quorvel_xslt_stylesheet* stylesheet);
void parse_top_level(quorvel_xslt_compiler* compiler, quorvel_element* root);
void parse_declarations(quorvel_xslt_compiler* compiler, quorvel_element* root);
// The module record for what stands under e: the compiler's module, or,
// when e has xml:base, a record of that module with the base xml:base
// gives (relative names in expressions, document() and the hrefs of
// xsl:include and xsl:import resolve against it).
const quorvel_xslt_module* xslt_based_module(quorvel_xslt_compiler* compiler, quorvel_element* e);
// Makes the compiler's module the one for e while it lives.
struct xslt_module_scope {
    quorvel_xslt_compiler* compiler;
    const quorvel_xslt_module* saved;
    xslt_module_scope(quorvel_xslt_compiler* c, quorvel_element* e) : compiler(c), saved(c->module) {
        c->module = xslt_based_module(c, e);
    }
    ~xslt_module_scope() { compiler->module = saved; }
    xslt_module_scope(const xslt_module_scope&) = delete;
    xslt_module_scope& operator=(const xslt_module_scope&) = delete;
};

// Instruction compiler.
quorvel_xslt_instr* parse_content_ws(quorvel_xslt_compiler* compiler, quorvel_element* element);
quorvel_xslt_instr* parse_instruction(quorvel_xslt_compiler* compiler, quorvel_element* element);
quorvel_xslt_sort_key* parse_sorts(quorvel_xslt_compiler* compiler, quorvel_element* element);
quorvel_xpath_compiled* compile_attr_sp(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* name);
int32_t node_is_xsl(quorvel_element* element, const char* local_name);
int32_t node_is_exslt_func(quorvel_element* element, const char* local_name);
int32_t stream_instrs_ok(const quorvel_xslt_instr* list);
void free_instr(quorvel_xslt_instr* instr);
// Frees a whole list of instructions.
void xslt_free_instrs(quorvel_xslt_instr* list);
// The prefixed namespace declarations in scope at element (innermost wins),
// or NULL when there are none.
quorvel_xpath_ns_set* xslt_ns_set_in_scope(quorvel_element* element);
// The same, one set shared by every element below the same declarations:
// the stylesheet owns it (an instruction only points at it).
quorvel_xpath_ns_set* xslt_shared_ns_set(quorvel_xslt_compiler* compiler, quorvel_element* element);
// Records a compile failure: sets `failed` and keeps the first message.
void xslt_compile_fail(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// As xslt_compile_fail for a failure because an allocation was refused.
void xslt_compile_fail_memory(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The xpath-default-namespace in force at element (on it or its nearest
// ancestor; xsl:xpath-default-namespace on elements outside the XSLT
// namespace): the namespace unprefixed element names in its expressions
// and patterns name. NULL (or "") for none; borrowed from the element.
const char* xslt_xpath_default_ns(quorvel_element* element);
// Whether the element stands under version 1.0 rules: its nearest version
// attribute (xsl:version on a literal result element) is below 2.0.
bool xslt_under_version_1(quorvel_element* element);
// The namespace bound to prefix where an expression is written: in scope at
// the element data is, or in the set data is (see xpath_host_prefixes).
const char* xslt_element_prefix_uri(const void* element, const char* prefix);
const char* xslt_set_prefix_uri(const void* set, const char* prefix);
// While it lives, expressions compiled read unprefixed element name tests
// in the xpath-default-namespace in force at element (uri given: in uri),
// and their type annotations' prefixes in the namespaces in scope there
// (given: in ns): one that names no type is refused as they compile.
struct xslt_xpath_ns_scope {
    const char* saved;
    const char* uri;
    // An element's expressions are read by the grammar of its version: under
    // 1.0 rules a sign negates a whole union ("-a | b" is "-(a | b)").
    explicit xslt_xpath_ns_scope(quorvel_element* element)
        : saved(nullptr), uri(element ? xslt_xpath_default_ns(element) : nullptr) {
        saved = xpath_parse_default_element_ns(uri);
        if (element) saved_grammar = xpath_parse_grammar(xslt_under_version_1(element) ? 1 : 0);
        saved_prefixes = xpath_parse_host_prefixes({xslt_element_prefix_uri, element});
    }
    xslt_xpath_ns_scope(const char* namespace_uri, const quorvel_xpath_ns_set* ns)
        : saved(nullptr), uri(namespace_uri) {
        saved = xpath_parse_default_element_ns(uri);
        saved_prefixes = xpath_parse_host_prefixes({xslt_set_prefix_uri, ns});
    }
    ~xslt_xpath_ns_scope() {
        xpath_parse_default_element_ns(saved);
        if (saved_grammar != kGrammarKept) xpath_parse_grammar(saved_grammar);
        xpath_parse_host_prefixes(saved_prefixes);
    }
    // Whether unprefixed element names name a namespace here.
    bool active() const { return uri && uri[0]; }
    xslt_xpath_ns_scope(const xslt_xpath_ns_scope&) = delete;
    xslt_xpath_ns_scope& operator=(const xslt_xpath_ns_scope&) = delete;

private:
    static constexpr int kGrammarKept = -2;  // the scope set no grammar
    int saved_grammar = kGrammarKept;
    xpath_host_prefixes saved_prefixes;
};

// Pattern compiler.
int32_t xslt_pattern_compile_steps(quorvel_xslt_pattern* pattern, const char* text);
// A copy of a pattern text whose alternatives that start "document-node()/"
// start "/" instead (the same nodes: the root of a tree that is a document
// node); NULL when memory runs out.
char* xslt_pattern_root_form(const char* text);
// A copy of a QName written in element ("p:local", "Q{uri}local" or
// "local") in the form "Q{uri}local" when its prefix is bound there, else
// as written; NULL when memory runs out (or name is NULL).
char* xslt_expanded_name(quorvel_element* element, const char* name);
// The name of a variable or parameter as bindings are compared: a prefixed
// name in the form "Q{uri}local" (its prefix bound at element), "Q{}local"
// as "local", others as written; blanks around it dropped. NULL when
// memory runs out (or name is NULL).
char* xslt_binding_name(quorvel_element* element, const char* name);
// The pattern in the element's attribute `name`, compiled in its root form
// (see xslt_pattern_root_form); NULL when absent or failed (the compilation
// failed with a message).
quorvel_xpath_compiled* compile_pattern_attr(quorvel_xslt_compiler* compiler, quorvel_element* element,
                                             const char* name);
// Fills priority (when has_priority is 0), name_key, element_key and the
// attribute key of one template alternative.
void xslt_pattern_derive_keys(quorvel_xslt_pattern* pattern, const char* text, int32_t has_priority,
                              double priority);
// Whether the parsed text of one template alternative has a form a match
// pattern may take: paths of forward steps, the calls doc(), id(),
// element-with-id(), key() and root() with literal or variable arguments
// at their head, a variable, and unions, intersections and differences of
// those, in parentheses or not. Predicates may hold any expression.
bool xslt_pattern_form_ok(const quorvel_xpath_ast_node* root);
// Frees what a pattern holds (not the record itself).
void xslt_pattern_clear(quorvel_xslt_pattern* pattern);
// Frees a list of pattern records.
void xslt_pattern_free_list(quorvel_xslt_pattern* list);
// The cheap matches of the step form and of `name_key`. Step names and keys
// are never prefixed, so, as the engine's unprefixed name test, they match
// only elements in no namespace; "*" matches any element.
int32_t step_node_matches(const quorvel_xslt_pattern_step* step, quorvel_node* node);
int32_t xslt_name_key_matches(const char* key, quorvel_element* element);

// The hash of template names and bucket keys, shared by the compiler that
// files templates and the selection that looks them up: 64-bit FNV-1a with
// the start value below; the slot is the folded hash masked by capacity - 1.
constexpr uint64_t kXsltHashStart = 0x14650FB0739D0383ull;
inline uint64_t xslt_hash(const char* text, size_t length) {
    uint64_t h = kXsltHashStart;
    for (size_t i = 0; i < length; ++i) {
        h ^= static_cast<unsigned char>(text[i]);
        h *= 0x100000001B3ull;
    }
    return h;
}
inline size_t xslt_hash_slot(uint64_t h, size_t capacity) {
    return static_cast<size_t>(h ^ (h >> 32)) & (capacity - 1);
}
// The slots of a mode's first name table; it doubles when three quarters
// of them are taken.
constexpr size_t kXsltNameBucketCapacity = 64;
constexpr size_t kXsltAttrKeyMax = 215;

// The first element of root's subtree, in document order, whose id (or
// xml:id) is id: how an embedded stylesheet is named.
quorvel_element* xslt_element_with_id(quorvel_element* root, const char* id);

// Looks a named template up; NULL when there is none.
quorvel_xslt_template* xslt_named_template(const quorvel_xslt_stylesheet* stylesheet, const char* name);

// ---- Run ------------------------------------------------------------------------------------------

struct quorvel_xslt_transform;

// An instruction handler: runs instr against the context node. 0 continues
// with the next sibling instruction; any other value ends the list being run
// and is handed up (-1 memory, failed or terminated; 1 a failing built-in rule).
using xslt_op_handler = int32_t (*)(quorvel_xslt_transform* transform, const quorvel_xslt_instr* instr,
                                    quorvel_node* context);
// =====================================================================================
// Run time: one transform, its variable stack, the output layer, selection,
// invocation and sorting. Everything below lives for one apply call and
// belongs to the calling thread. The compiled stylesheet is only read while
// a run lasts (selection keeps its visit marks in the run, not in the
// templates), so one compiled stylesheet may serve runs on several threads
// at once; a source document serves one run at a time.

struct quorvel_xslt_key_table;
struct quorvel_xslt_accumulator_state;
struct quorvel_xslt_ufn_record;

// One variable binding; also the shape of a tunnel parameter. The XPath view
// is what the engine reads through the run's variable set: it borrows the
// name and the value's payload, so binding a node sequence copies nothing.
struct quorvel_xslt_binding {
    const char* name;              // borrowed from the instruction, or from param_names
    quorvel_xpath_result* value;   // owned; NULL reads as the empty string
    quorvel_xslt_binding* next;    // the older binding
    quorvel_xpath_variable_binding view;  // never freed through the engine
};

// Where output goes. Every swap of the result document (content capture,
// stylesheet-function scratch documents, secondary result documents) saves
// this whole record and puts it back, so that nodes made in one document are
// never placed in or linked to another. Top-level nodes made before the
// root element wait in the document's own top-level list, in order: the
// document is the pending list.
struct xslt_output_context {
    quorvel_document* result_doc;    // the document being built
    quorvel_element* output_parent;  // element under which output goes; NULL at the top level
    quorvel_node* last_top_node;     // last node placed at the top level of result_doc
    quorvel_element* hint_parent;    // parent and child of the last out_append_child
    quorvel_node* hint_child;
    int32_t capturing;               // content is captured into a temporary tree
    // Content captured as a sequence (a declared type): each node made at
    // the top level and each item xsl:sequence adds there, in order; NULL
    // when capturing a tree or writing the result.
    quorvel_xpath_node_set* seq_items;
    // The text node the last atomic value written here made (NULL for
    // none), and for direct output the buffer's length after it plus one
    // (0 for none): an atomic value right after another one is parted from
    // it by a space.
    quorvel_node* atomic_text;
    size_t atomic_end;
    // An empty atomic value written with no atomic value before it: where
    // it stood (the parent, NULL at the top level, and the node then last
    // there), so that an atomic value right after it still gets its space.
    bool empty_atomic = false;
    quorvel_element* empty_atomic_parent = nullptr;
    quorvel_node* empty_atomic_last = nullptr;
    // Capturing simple content (an attribute's value, a comment's text):
    // the top-level text nodes atomic values made, in order, so that the
    // capture joins them as separate items; NULL otherwise.
    quorvel_xpath_node_set* atomic_marks;
};

// A value kept for the rest of the run because a captured sequence refers
// to its items.
struct xslt_kept_value {
    quorvel_xpath_result* value;
    xslt_kept_value* next;
};

// Frees a binding's value. A temporary tree the value owns goes with it,
// after what the run built over that tree (key indexes, accumulator values);
// while a stylesheet function's result is pending, the trees pass to that
// result instead, which may hold their nodes.
void xslt_binding_value_free(quorvel_xslt_transform* t, quorvel_xpath_result* value);

// First arena of a captured temporary tree: the document record and a few
// dozen nodes; a larger tree goes on in pool chunks.
constexpr size_t kXsltTempTreeArena = 4096 - 64;

struct xslt_temp_doc {
    quorvel_document* document;
    xslt_temp_doc* next;
};

struct quorvel_xslt_avt_entry {
    quorvel_xslt_avt_entry* next;
    quorvel_xpath_compiled* compiled;  // owned
    const char* default_ns;            // the xpath-default-namespace it was compiled under (an instruction's), or NULL
    // The namespaces it was checked in, when a type annotation in it reads
    // them (see xslt_xpath_ns_scope); else NULL, good in any.
    const quorvel_xpath_ns_set* checked_in;
    char text[1];                      // the expression as written between the braces
};

// Evaluation state of a global variable or parameter, by position in the
// stylesheet's globals list.
enum xslt_global_state : int8_t {
    XSLT_GLOBAL_PENDING = 0,
    XSLT_GLOBAL_BUSY = 1,  // being evaluated: a reference now is a cycle
    XSLT_GLOBAL_DONE = 2,
};

// Deepest nesting of template invocations (apply-templates, call-template,
// next-match, apply-imports, built-in rules) before a run fails. The stack
// check below it keeps small thread stacks safe as well.
constexpr int32_t kXsltMaxTemplateDepth = 10000;
// Most local variables and parameters the nested invocations may hold at
// once (xsltproc's default limit of variables): a recursion that keeps many
// per level stops here, after no more work than xsltproc does.
constexpr int64_t kXsltMaxHeldVariables = 15000;
constexpr size_t kXsltMessageSize = 192;

// The element whose content is running, and how many of its children the
// xsl:on-non-empty instructions among that content wrote: when they wrote
// all of them, nothing else was written and they go again.
struct xslt_non_empty_frame {
    quorvel_element* parent;
    size_t written;
};

// Instructions xsl:number level="any" keeps a walk for (see number_any below).
constexpr size_t kXsltNumberAnyWalks = 8;

struct quorvel_xslt_transform {
    quorvel_xslt_stylesheet* stylesheet;  // borrowed
    quorvel_document* stylesheet_doc;     // borrowed
    quorvel_document* source_doc;         // borrowed; every evaluation is made against it
    const quorvel_xslt_module* module;    // module of the instruction running, or NULL
    xslt_output_context out;
    quorvel_xslt_binding* bindings;         // newest first
    quorvel_xslt_binding* global_bindings;  // the stack head once the globals were bound
    char** param_names;                   // owned copies of the caller's parameter names
    size_t param_count;
    int32_t vars_dirty;                   // bindings changed since var_set was built
    quorvel_xpath_variable_set* var_set;  // view of the bindings above the globals (see quorvel_xslt_binding)
    // View of the globals, hashed: var_set's outer set. Rebuilt only when a
    // global was bound or the globals' head moved.
    quorvel_xpath_variable_set* global_set;
    const quorvel_xslt_binding* global_set_head;  // global_bindings when global_set was built
    int32_t globals_dirty;
    int32_t terminated;
    int32_t failed;
    char message[kXsltMessageSize];       // the first error of the run
    // Whether that error was recorded because an allocation was refused
    // (xslt_fail_memory): such a failure is never caught nor turned into a
    // message's text, whatever its words; a user's error is never taken
    // for one, whatever its words.
    int32_t out_of_memory;
    // The code fn:error raised, "Q{uri}local" (empty for an error of the
    // processor, whose code begins its message), for xsl:catch.
    char error_code[kXsltMessageSize];
    // Where the first error arose: the line of the innermost instruction
    // that failed (0 unknown) and the file of its module (NULL for a
    // stylesheet given as text).
    int32_t fail_line;
    const char* fail_file;
    ser_buffer* direct_buffer;            // direct text output; NULL in tree mode
    int32_t direct_mode;
    int32_t direct_abandoned;             // an instruction the direct text cannot express was met
    xslt_non_empty_frame* non_empty;      // the element content running; NULL outside one
    // The content of a document node made in place (xsl:document, xsl:copy
    // of a document node) goes under this output parent; no element is
    // being made there, so attributes and namespaces are refused.
    int32_t in_document_content;
    quorvel_element* document_content_parent;
    quorvel_node* current_item;           // what current() returns
    size_t position;
    size_t size;
    quorvel_xslt_template* current_rule;  // for apply-imports and next-match; NULL outside templates
    // The alternative of current_rule's pattern it runs for (NULL: unknown),
    // and the one the last selection chose, taken over by the invocation.
    const quorvel_xslt_pattern* current_alternative;
    const quorvel_xslt_pattern* selected_alternative;
    const char* current_mode;             // mode the current rule was applied in; NULL the unnamed mode
    quorvel_xpath_ns_set* ns_set;         // borrowed: namespaces of the instruction being executed
    const char* xpath_default_ns;         // borrowed: xpath-default-namespace of that instruction, or NULL
    int32_t no_copy_namespaces;           // 1 while copy-namespaces="no" copies: only used namespaces go
    int32_t made_no_inherit;              // 1 once an element was made with inherit-namespaces="no"
    int32_t made_no_escape;               // 1 once text was made to be written without escaping
    quorvel_xslt_key_table* key_tables;
    quorvel_xslt_accumulator_state* accumulator_state;
    // Trees an xsl:copy-of with copy-accumulators="yes" wrote into: their
    // copied nodes would carry their originals' accumulator values, which
    // this library does not keep, so asking for one fails the run.
    const quorvel_document** accumulator_copies;
    size_t accumulator_copy_count;
    quorvel_xpath_result* func_result;
    int32_t func_result_done;
    int32_t function_bodies;              // stylesheet function bodies running now
    // Output settings an xsl:result-document without href gave the principal
    // result (owned, see xslt_principal_settings), or NULL.
    void* principal_settings;

    int32_t iterate_control;
    int32_t iterate_depth;
    quorvel_xslt_binding* next_iteration_params;
    quorvel_xslt_binding* tunnel_params;  // tunnel parameters in force for the template running now
    quorvel_xslt_ufn_record* ufn_records;
    quorvel_xslt_avt_entry* avt_cache;
    xslt_temp_doc* temp_docs;             // captured trees; freed with the run
    int32_t context_absent;               // xsl:evaluate without a context item: a NULL node is no item
    // The element xsl:element made, while its content runs: its prefix
    // comes from its name alone (no namespace node holds it), so a
    // namespace instruction may move it to another prefix.
    quorvel_element* prefix_movable;
    xslt_kept_value* kept_values;         // items captured sequences refer to; freed with the run
    // Globals evaluated on first need, in dependency order.
    int8_t* global_state;                 // one xslt_global_state per globals entry
    size_t global_count;
    // Selection marks: a template whose entry equals the current stamp was
    // already tested in this selection. Indexed by the template's order.
    uint32_t* visit_marks;
    size_t visit_count;
    uint32_t visit_stamp;
    int32_t template_depth;               // nested template invocations
    int64_t held_variables;               // local bindings the callers of the running template hold
    // The moment current-dateTime() and its kin give, fixed on the run's
    // first evaluation that needs it (run_instant_set then 1).
    int64_t run_instant;
    int32_t run_instant_set;
    quorvel_xpath_compiled* all_attributes;  // "@*", compiled on first use
    quorvel_xpath_compiled* all_children;    // "child::node()", compiled on first use
    void* saved_running_transform;        // the source document's pointer before the run
    int32_t attached;                     // 1 while the source document points at this run
    // Whitespace text of the source that xsl:strip-space emptied for the
    // run, with what it held: put back when the run detaches, so the
    // caller's document is left as it was.
    struct xslt_stripped_text* stripped;
    size_t stripped_count;
    size_t stripped_capacity;
    // Grouping and merging: what the running xsl:for-each-group / xsl:merge
    // body sees; borrowed from the handler, saved and put back by nested ones.
    quorvel_xpath_node_set* current_group;         // NULL outside a group
    const char* current_grouping_key;              // NULL for none
    // The key's atomic values when it is not simply the string above
    // (typed keys, composite keys); NULL otherwise. Borrowed like the group.
    const quorvel_xpath_node_set* current_grouping_items;
    const char* current_merge_key;                 // composite key, NULL outside a merge action
    struct xslt_merge_group* current_merge_group;  // one per merge source
    size_t current_merge_group_count;
    struct xslt_regex_cache* regex_cache;          // regexp:* patterns compiled for this run
    // XSLT functions: the ids generate-id() handed out and the documents
    // document() loaded in this run; both freed with the run.
    struct xslt_id_table* generated_ids;
    struct xslt_doc_entry* doc_cache;
    // Match state of the innermost xsl:analyze-string matching branch, read
    // by regex-group(); regex_text is NULL outside such a branch.
    const char* regex_text;               // the analysed string (borrowed)
    const int32_t* regex_matches;         // start, end of each group, group 0 first, relative to regex_offset; -1 unset
    int32_t regex_group_count;            // groups plus 1 (pairs in regex_matches)
    size_t regex_offset;                  // byte offset in regex_text the offsets count from
    // Secondary output: the hrefs written so far in this run (normalized,
    // owned), so that a second write to one of them fails.
    char** written_hrefs;
    size_t written_count;
    size_t written_capacity;
    // The principal result's output context while a secondary result is
    // being built (borrowed from that instruction), else NULL: content of
    // an xsl:result-document without href goes there.
    xslt_output_context* principal_out;
    // An xsl:result-document without href (or with an empty one) has
    // written the principal result; the last top-level node it left there,
    // so that content written around it afterwards is found.
    int32_t principal_claimed;
    quorvel_node* principal_claim_end;
    // xsl:number level="any" on the source document: where its last walk
    // stopped and the matches before that node, so that numbering nodes in
    // document order walks the document once.
    // One entry per instruction, for the last few instructions used: a
    // stylesheet that numbers footnotes, tables and figures in turn keeps
    // the walk of each.
    struct xslt_number_any_walk {
        const quorvel_xslt_instr* instr;
        quorvel_node* node;
        uint64_t count;
    } number_any[kXsltNumberAnyWalks];
    uint32_t number_any_next;             // the entry a new instruction takes
};

// The handler of each instruction kind, indexed by quorvel_xslt_op: a
// constant table, complete before any code runs, so no thread ever sees it
// half made. NULL slots do nothing when met: kinds their parent runs, and
// kinds whose handlers are not built yet.
extern const xslt_op_handler g_ops[kXsltOpCount];

// ---- Driver ----------------------------------------------------------------------------

// One whole run. NULL when it did not start or a passed parameter failed;
// otherwise a record to test for `failed` and free with xslt_exec_free.
quorvel_xslt_transform* transform_doc_ex(quorvel_xslt_stylesheet* stylesheet, quorvel_document* stylesheet_doc,
                                         quorvel_document* source, int32_t direct_allowed,
                                         const quorvel_xslt_param* params, size_t count);
void xslt_exec_free(quorvel_xslt_transform* t);
// For a compile or run that failed after an allocation was refused: the
// thread's last-error text says that memory ran out (kept when it already
// does, else "out of memory " followed by what), whatever step then gave up:
// a step that went on without what it could not have (a function table, a
// namespace binding) may have failed for a reason of its own.
void xslt_report_lost_memory(const char* what);
// The result of quorvel_xslt_apply(_params): a new document or NULL, the
// run's message in the thread's last-error text.
quorvel_document* xslt_apply_run(quorvel_xslt* handle, quorvel_document* source, const quorvel_xslt_param* params,
                                 size_t count);
// A new empty sequence, or NULL when memory ran out.
quorvel_xpath_result* xslt_empty_sequence();
// Records the run's first error (later ones are dropped) and sets failed.
void xslt_fail(quorvel_xslt_transform* t, const char* format, ...) __attribute__((format(printf, 2, 3)));
// As xslt_fail for a run that failed because an allocation was refused: the
// error is marked out_of_memory as well.
void xslt_fail_memory(quorvel_xslt_transform* t, const char* format, ...) __attribute__((format(printf, 2, 3)));
// An expression (or a pattern, or a value template) as an error message
// quotes it: whole when short, else its first characters and "...", cut
// between characters; most bytes at most (under 72). A message puts the
// reason after such a quote, so the reason and its code are never what is
// cut.
struct xslt_quote {
    char text[72];
    explicit xslt_quote(const char* s, size_t length = SIZE_MAX, size_t most = 64);
};
// xslt_fail_memory when out_of_memory, else xslt_fail: for a failure handed
// on from an evaluation, whose context says which it was.
void xslt_fail_as(quorvel_xslt_transform* t, bool out_of_memory, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Hands the run's failure on to the evaluation that called into the run (a
// stylesheet function, a key, an accumulator): its message, and lost memory
// as lost memory.
void xslt_pass_failure(quorvel_xpath_context* context, const quorvel_xslt_transform* t);
// Hands the run's first error to the thread's last-error text, followed by
// the place of the instruction that failed: " (line N)", or
// " (line N of 'FILE')" when the stylesheet module was read from a file.
void xslt_report_failure(const quorvel_xslt_transform* t);
// Makes sure the global variable or parameter of this name is bound before
// an expression that refers to it runs; false when evaluating it failed.
bool xslt_require_global(quorvel_xslt_transform* t, const char* name);

// ---- Executor ---------------------------------------------------------------------------

int32_t xslt_exec_instrs(quorvel_xslt_transform* t, const quorvel_xslt_instr* first, quorvel_node* node);
quorvel_xpath_result* xslt_eval(quorvel_xslt_transform* t, const quorvel_xpath_compiled* expr, quorvel_node* node);
// The run's variables as the expression engine reads them (NULL when
// memory ran out).
const quorvel_xpath_variable_set* xslt_variables_in_scope(quorvel_xslt_transform* t);
char* eval_avt(quorvel_xslt_transform* t, const char* text, quorvel_node* node);
// A string an instruction owns while it runs.
struct xslt_owned_text {
    char* text = nullptr;
    xslt_owned_text() = default;
    xslt_owned_text(const xslt_owned_text&) = delete;
    xslt_owned_text& operator=(const xslt_owned_text&) = delete;
    ~xslt_owned_text() { std::free(text); }
};
// An attribute value template's value: the text itself when it holds no
// expression ("" for NULL), else its value, kept in *owned. NULL when the
// evaluation failed.
const char* xslt_avt_value(quorvel_xslt_transform* t, const char* written, quorvel_node* node,
                           xslt_owned_text* owned);
char* value_of_string(quorvel_xslt_transform* t, const quorvel_xpath_result* result);
// A temporary tree that fill makes with the run's output swapped into it,
// as a value that owns the tree (its document node); NULL when memory ran out.
quorvel_xpath_result* xslt_capture_tree(quorvel_xslt_transform* t,
                                        void (*fill)(quorvel_xslt_transform*, quorvel_document*, const void*),
                                        const void* arg);
// Runs content into a new temporary document and returns its document node
// as a one-item sequence (text and elements in the order made).
quorvel_xpath_result* xslt_capture_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* first,
                                           quorvel_node* node);
int32_t op_variable(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// The value a variable, parameter or with-param binds: expr (its select or
// default) when given, else its content (a temporary tree, or the sequence
// it makes when the instruction declares a type), converted to the declared
// type. NULL when there is nothing to bind or the run failed (t->failed).
quorvel_xpath_result* xslt_bound_value(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr,
                                       const quorvel_xpath_compiled* expr, quorvel_node* node);
// Runs content collecting the items it makes at its top level, in order
// (nodes made in a temporary document kept for the run, items xsl:sequence
// adds as they are): a sequence, NULL when memory ran out.
quorvel_xpath_result* xslt_capture_sequence(quorvel_xslt_transform* t, const quorvel_xslt_instr* first,
                                            quorvel_node* node);
// Converts value (taken over) to the type decl declares, if any: the
// converted value, or NULL with the run failed (XTTE0570; XTTE0590 for a
// value supplied for a parameter).
quorvel_xpath_result* xslt_convert_to_type(quorvel_xslt_transform* t, const quorvel_xslt_instr* decl,
                                           quorvel_xpath_result* value, bool supplied = false);
// Adds an item made at the top level of a sequence capture; the run keeps
// holder (may be NULL) alive for as long as the item is used.
void xslt_sequence_add(quorvel_xslt_transform* t, quorvel_node* item, quorvel_xpath_result* holder);
// Compiles an as= attribute; NULL when the element has none (or it failed:
// the compiler's failed flag says which).
quorvel_xslt_type* xslt_compile_type(quorvel_xslt_compiler* compiler, quorvel_element* element);
// Whether an as= attribute's value is one sequence type by its grammar;
// fails the compile (XPST0003) when it is not.
bool xslt_as_is_sequence_type(quorvel_xslt_compiler* compiler, quorvel_element* element, const char* as);
void xslt_type_free(quorvel_xslt_type* type);
// A new binding record owning value; NULL (value freed) when out of memory.
quorvel_xslt_binding* xslt_binding_new(const char* name, quorvel_xpath_result* value);
// Pushes a binding that takes over value; false (value freed) when out of memory.
bool xslt_push_binding(quorvel_xslt_transform* t, const char* name, quorvel_xpath_result* value);
// Pops and frees bindings down to mark.
void xslt_pop_bindings(quorvel_xslt_transform* t, quorvel_xslt_binding* mark);
// The document node of a document, or NULL.
quorvel_node* xslt_document_node(quorvel_document* doc);
// The document a source or result node belongs to (an attribute node: its owner's).
quorvel_document* xslt_node_document(const quorvel_node* node, quorvel_document* fallback);
// href as a path: a relative one is taken from the folder of base (as
// written when base is NULL). Malloc'd; NULL when memory ran out.
char* xslt_resolve_href(const char* base, const char* href);
// A URI reference resolved to what names the file: its escapes decoded
// when it is read as a path (no base, or a base without a scheme), left as
// a URI against a base with a scheme. Malloc'd; NULL with *malformed set
// for a malformed escape (or one that stands for NUL), NULL alone when
// memory ran out.
char* xslt_resolve_reference(const char* base, const char* uri, bool* malformed);
// The base that relative names in the running instruction's expressions
// resolve against (for doc() and the like): the file of its module when
// that is an absolute path; NULL (the working directory) otherwise.
const char* xslt_static_base(const quorvel_xslt_transform* t);

// ---- Output layer ------------------------------------------------------------------------

quorvel_element* out_append_elem(quorvel_xslt_transform* t, quorvel_element* parent, const char* qname,
                                 const char* uri);
// source_doc, when given, is source's document: a document without
// namespaces answers "no namespace" without a climb to the document.
quorvel_element* out_copy_elem(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_element* source,
                               const quorvel_document* source_doc = nullptr);
void out_append_child(quorvel_xslt_transform* t, quorvel_element* parent, quorvel_node* node);
void out_place_elem(quorvel_xslt_transform* t, quorvel_element* element);
void xslt_append_fragment_node(quorvel_xslt_transform* t, quorvel_node* node);
// Text of both modes, stored as given (escaping happens when it is written).
void out_append_text(quorvel_xslt_transform* t, quorvel_element* parent, const char* text);
// Writes the text of an atomic value as out_append_text does, with a space
// before it when the last thing written there was an atomic value too.
void out_append_atomic(quorvel_xslt_transform* t, quorvel_element* parent, const char* text);
void stream_emit_text(ser_buffer* buffer, const char* text);
// A deep copy of src under parent (at the top without one), as
// xsl:copy-of makes it: a declaration its new ancestors give it already is
// not repeated, and an element in no namespace stays in none.
void xslt_copy_element(quorvel_xslt_transform* t, quorvel_element* src, quorvel_element* parent);
// Whether element receives prefix ("" or NULL the default namespace)
// bound to uri from its ancestors in the result: the nearest declaration
// above it says so, and none of the ancestors on the way made with
// inherit-namespaces="no".
int result_ns_in_scope(const quorvel_element* element, const char* prefix, const char* uri);
// The URI prefix is bound to at element in the result as the run sees it:
// its own declaration, else the one it receives from its ancestors as
// result_ns_in_scope reads them ("" for an undeclared default namespace;
// NULL for none).
const char* result_namespace_in_scope(const quorvel_element* element, const char* prefix);
// A finished result tree as it is written and handed back: an element below
// one made with inherit-namespaces="no" has the namespaces its written
// ancestors declare, and a declaration that repeats the binding its written
// ancestors give is dropped.
void xslt_namespaces_as_written(quorvel_document* doc);
// Gives up direct output for this run: the caller reruns it building a
// tree. Returns -1 for the handler to hand up.
int32_t xslt_abandon_direct(quorvel_xslt_transform* t);
// Swaps in another result document; the saved context goes back with
// xslt_output_restore.
void xslt_output_swap(quorvel_xslt_transform* t, quorvel_document* doc, xslt_output_context* saved);
void xslt_output_restore(quorvel_xslt_transform* t, const xslt_output_context* saved);

// ---- Selection ------------------------------------------------------------------------------

// Only templates with an import depth of at least min_import_depth, and,
// when imported_by is given, only those of modules it imports.
quorvel_xslt_template* xslt_select_template(quorvel_xslt_transform* t, quorvel_node* node, const char* mode,
                                            int32_t min_import_depth,
                                            const quorvel_xslt_template* imported_by = nullptr);
int32_t xslt_pattern_matches_ex(const quorvel_xslt_pattern* pattern, quorvel_node* node, quorvel_document* doc,
                                const quorvel_xpath_ns_set* ns, quorvel_xslt_transform* t);
// As xslt_pattern_matches_ex for a node the caller knows to be in doc.
int32_t xslt_pattern_matches_in(const quorvel_xslt_pattern* pattern, quorvel_node* node, quorvel_document* doc,
                                const quorvel_xpath_ns_set* ns, quorvel_xslt_transform* t);
// The highest priority among a template's alternatives.
double xslt_template_priority(const quorvel_xslt_template* tpl);
// The template xsl:next-match runs after rule for node (lower precedence
// or priority in the current mode), or NULL.
quorvel_xslt_template* xslt_select_next_match(quorvel_xslt_transform* t, const quorvel_xslt_template* rule,
                                              quorvel_node* node);

// ---- Invocation -------------------------------------------------------------------------------

// The context a call's with-params are evaluated in: the caller's node,
// position and size, not those of the node the template runs for.
struct xslt_param_context {
    quorvel_node* node;
    size_t position;
    size_t size;
};
// caller NULL: the with-params see node and the current position and size.
// as_rule: tpl becomes the current template rule (false for a named call).
int32_t xslt_invoke_template(quorvel_xslt_transform* t, quorvel_xslt_template* tpl, quorvel_node* node,
                             const quorvel_xslt_instr* with_params, const xslt_param_context* caller = nullptr,
                             bool as_rule = true);
int32_t op_call_template(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_apply_templates(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_apply_imports(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_next_match(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// The on-no-match rule of mode (XSLT_NO_MATCH_NOT_GIVEN: the built-in text-only-copy).
int32_t xslt_no_match_rule(const quorvel_xslt_transform* t, const char* mode);
// Whether the mode (NULL or "": the unnamed one) says on-multiple-match="fail".
bool xslt_fails_on_multiple_match(const quorvel_xslt_transform* t, const char* mode);
int32_t builtin_no_match(quorvel_xslt_transform* t, const char* mode, quorvel_node* node);

// ---- Literal text, xsl:value-of, literal result elements --------------------------------------

int32_t op_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_value_of(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_result_elem(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);

// ---- Sorting ------------------------------------------------------------------------------------

// Sorts items in place by the instruction's sort keys: stable, keys
// evaluated once per item. False when memory ran out (items unsorted).
// context is the node the sorting instruction runs on: its attribute value
// templates are evaluated there.
bool xslt_sort_items(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node** items,
                     size_t count, quorvel_node* context = nullptr);
char* string_value_deep(const quorvel_node* node);

// How one xsl:sort key sorts this time: its attribute value templates
// evaluated on context. False when a template gives a value that is not
// allowed (the run fails) or memory runs out.
struct xslt_sort_settings {
    int32_t numeric;
    int32_t descending;
    int32_t case_order;
};
bool xslt_sort_settings_of(quorvel_xslt_transform* t, const quorvel_xslt_sort_key* key, quorvel_node* context,
                           xslt_sort_settings* out);
// Whether a sort key's value is one typed number or one date, dateTime or
// time (from version 2 on such keys compare by value when xsl:sort gives no
// data-type): 'n' for a number, the type's tag for a point in time (its
// instant in seconds in *out), 0 for any other value.
char xslt_typed_number(const quorvel_xpath_result* value, double* out);
// Two sort key texts: by code point, or with case-order given (0 or 1) by
// the text without case first, then lower or upper case first.
int xslt_compare_sort_texts(const char* a, const char* b, int32_t case_order);
// Whether value is one an xsl:sort attribute (order, case-order, data-type,
// lang) may take.
bool xslt_sort_value_allowed(const char* attribute, const char* value);

// The text grouping (and merging) compares an atomized item by: the
// string value for nodes, strings and untyped values, so those compare as
// strings; for a typed atomic value a text that is equal exactly when the
// values are (5 and 5.0 are one key, so are two times of one instant in
// different zones), never equal to a string's. *typed tells which.
// malloc'd; NULL when memory runs out.
char* xslt_item_key_text(const quorvel_node* item, bool* typed);
// The text xslt_item_key_text gives NaN (which equals no value).
inline constexpr char kXsltNaNKeyText[] = "\x03#~NaN";
// The carrier text of an atomic number item (integer, decimal, float or
// double); NULL for any other item. Numbers that share a key text are
// told apart by quorvel_atom_seq_eq_n on these.
const char* xslt_number_item_text(const quorvel_node* item);

// ---- Serialized output, xsl:result-document, numbering -----------------------------------------

// 1 when the HTML output method applies to the result doc: method="html",
// or no method and an "html" first element in no namespace with no text
// but white space before it.
int32_t effective_html_method(const quorvel_xslt_stylesheet* stylesheet, quorvel_document* doc);
// A method= value, blanks around it ignored: what it names.
enum xslt_method_kind { XSLT_METHOD_NONE, XSLT_METHOD_XML, XSLT_METHOD_HTML, XSLT_METHOD_XHTML, XSLT_METHOD_TEXT,
                        XSLT_METHOD_OTHER };
xslt_method_kind xslt_method_named(const char* value);
// The stylesheet's character maps applied to serialized text: a new malloc'd
// text, or NULL when nothing was replaced (or memory ran out).
// The result document doc written with the output settings of settings
// (a stylesheet, or a copy carrying another output definition), in the
// encoding they name. NULL with *refused set when the settings cannot be
// written (the reason in the last-error text), else NULL when memory ran out.
char* xslt_serialize_with(const quorvel_xslt_stylesheet* settings, quorvel_document* doc, bool* refused);
// The output settings of the principal result: those an xsl:result-document
// without href gave it, else the stylesheet's. Valid while t lives.
const quorvel_xslt_stylesheet* xslt_principal_settings(const quorvel_xslt_transform* t);
void xslt_principal_settings_free(quorvel_xslt_transform* t);
// html: the text is HTML output, whose URI attributes the maps leave alone
// when they are %-escaped.
char* xslt_apply_output_charmaps(const quorvel_xslt_stylesheet* stylesheet, const char* text, int32_t html);
// The text quorvel_xslt_apply_string(_params) returns; NULL with the reason
// in the thread's last-error text.
char* apply_string_ex(quorvel_xslt* handle, quorvel_document* source, const quorvel_xslt_param* params,
                      size_t count);
int32_t op_result_document(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// Fails the run when content went to the principal result besides what an
// xsl:result-document without href wrote there.
void xslt_check_principal_claim(quorvel_xslt_transform* t);
// Frees the run's record of written hrefs.
void xslt_result_documents_free(quorvel_xslt_transform* t);
int32_t op_number(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// The text xsl:number writes for count numbers with this format (the
// instruction gives grouping): malloc'd, NULL when memory ran out.
char* xslt_format_number_list(const quorvel_xslt_instr* instr, const char* format, const uint64_t* numbers,
                              int count);

// ---- Literal result elements, attribute sets, node constructors, copying ---------------------

int32_t op_element(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_attribute(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_comment(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_pi(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_namespace(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_copy(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_copy_of(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// xsl:on-empty met in content does nothing: the element makers run it.
int32_t op_on_empty(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_on_non_empty(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// Writes instr's select as xsl:sequence would, then runs its content
// (xsl:on-empty, xsl:on-completion, xsl:break).
int32_t xslt_run_select_and_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// Runs an element maker's content into e, then its xsl:on-empty when the
// content made no child node.
// Runs a sequence constructor where its output goes, then its xsl:on-empty
// when it placed nothing.
int32_t xslt_run_content_with_on_empty(quorvel_xslt_transform* t, const quorvel_xslt_instr* list,
                                       quorvel_node* node);
bool holds_on_empty(const quorvel_xslt_instr* list);
// The same for the content of a document node made in place, where
// attributes and namespace nodes have no element to go on.
// copied_from: the document whose document node xsl:copy copies (its
// unparsed entities go with the copy), else NULL.
int32_t xslt_run_document_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* list, quorvel_node* node,
                                  quorvel_document* copied_from = nullptr);
int32_t xslt_run_element_content(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_element* e,
                                 quorvel_node* node);
// Adds the attributes of the instruction's use-attribute-sets that element
// does not have yet.
void xslt_apply_attr_sets(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_element* element,
                          quorvel_node* node);
// Runs content and gives its text (malloc'd; NULL when memory ran out).
// Nothing else the content makes reaches the result.
char* xslt_capture_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* first, quorvel_node* node);
// As xslt_capture_text, the items the content makes at its top level (each
// atomic value, each run of text, each element) joined by separator.
char* xslt_capture_text_joined(quorvel_xslt_transform* t, const quorvel_xslt_instr* first, quorvel_node* node,
                               const char* separator);
// The text an instruction with a select or content stands for (the select's
// items joined as xsl:value-of joins them, else the content's text). NULL
// when the run failed or memory ran out.
char* xslt_instruction_text(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// A deep copy of an element (its namespaces in scope, attributes and
// descendants) under parent, or at the top level when parent is NULL.
void copy_node_deep(quorvel_xslt_transform* t, quorvel_element* source, quorvel_element* parent);
// A copy of any item: deep for elements, every child for a document node,
// the string value for an atomic value.
void xslt_copy_node(quorvel_xslt_transform* t, quorvel_node* node, quorvel_element* parent);
// Copies one item where output goes now, as xsl:copy-of copies it: an
// attribute or namespace onto the element being made, a document node with
// its children (in a sequence being captured, as a document of its own).
void xslt_copy_item(quorvel_xslt_transform* t, quorvel_node* item);
// Copies every item of a result (xsl:copy-of); a value that is no sequence
// becomes text. Adjacent atomic values are parted by a space.
void xslt_copy_result(quorvel_xslt_transform* t, const quorvel_xpath_result* r, quorvel_element* parent);
// Sets attribute qname in namespace uri (NULL or "" for none) on e with its
// prefix declared; a prefix e needs for another namespace gives way to ns_N.
// False when memory ran out (the attribute is not set).
bool xslt_set_attribute_ns(quorvel_element* e, const char* qname, const char* uri, const char* value);
void xslt_declare_prefix(quorvel_element* e, const char* prefix, const char* uri);
void xslt_fix_own_namespace(quorvel_element* e, const char* prefix, const char* uri);

// ---- Control flow, variables, iteration ---------------------------------------------------------

int32_t op_if(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_choose(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// xsl:on-non-empty, xsl:fork, xsl:document: the content, run where it stands.
int32_t op_pass_through(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// Kinds their parent reads that may stand in a list the parent runs whole
// (xsl:catch in xsl:try, xsl:on-completion in xsl:iterate): nothing.
int32_t op_nothing(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_for_each(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// xsl:sequence and xsl:perform-sort.
int32_t op_sequence(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// xsl:map: the map its entries make, written as xsl:sequence writes it.
int32_t op_map(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_map_entry(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_message(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_assert(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_try(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_evaluate(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_analyze_string(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_where_populated(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_iterate(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_next_iteration(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_break(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_func_result(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
// The map an xsl:map builds: the maps its content makes merged into one
// (an item that is no map fails with XTTE3375, a key made twice with
// XTDE3365). NULL with the run failed.
quorvel_xpath_result* xslt_build_map(quorvel_xslt_transform* t, const quorvel_xslt_instr* map, quorvel_node* node);
// The map of one entry an xsl:map-entry makes; NULL with the run failed.
quorvel_xpath_result* xslt_build_map_entry(quorvel_xslt_transform* t, const quorvel_xslt_instr* entry,
                                           quorvel_node* node);

// ---- XSLT functions, keys, the function bridge ---------------------------------------------------

// Bodies of the XSLT functions. Each evaluates its own arguments in the
// caller's context and finds the run as the context's function user data.
quorvel_xpath_result* xslt_fn_key(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count);
quorvel_xpath_result* xslt_fn_current_real(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                           size_t count);
quorvel_xpath_result* xslt_fn_system_property(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                              size_t count);
quorvel_xpath_result* xslt_fn_error(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count);
quorvel_xpath_result* xslt_fn_element_available(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                size_t count);
// The functions a static expression (use-when, a static variable) may
// call: the XPath library's, EXSLT's, function-available() and
// element-available(). The caller drops it
// (quorvel_xpath_registry_drop); NULL when memory runs out.
quorvel_xpath_function_registry* xslt_static_registry();
quorvel_xpath_result* xslt_fn_function_available(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                 size_t count);
quorvel_xpath_result* xslt_fn_generate_id(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                          size_t count);
quorvel_xpath_result* xslt_fn_unparsed_entity_uri(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                  size_t count);
quorvel_xpath_result* xslt_fn_unparsed_entity_public_id(quorvel_xpath_context* context,
                                                        quorvel_xpath_ast_node** arguments, size_t count);
quorvel_xpath_result* xslt_fn_regex_group(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                          size_t count);
quorvel_xpath_result* xslt_fn_format_number(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                            size_t count);
quorvel_xpath_result* xslt_fn_document(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                       size_t count);
quorvel_xpath_result* xslt_fn_doc(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count);
// A call of a stylesheet function (func:function); its registry entry's
// user data is the function's quorvel_xslt_ufn_record.
quorvel_xpath_result* xslt_fn_user_func(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                        size_t count);

struct quorvel_xslt_ufn_record {
    quorvel_xslt_transform* transform;
    quorvel_xslt_function_decl* function;
};

// Deepest nesting of stylesheet-function calls before the run fails.
constexpr int32_t kXsltMaxFunctionDepth = 2000;

// Frees what the functions keep for a run: key tables, generated ids and
// the documents document() loaded.
void xslt_functions_free(quorvel_xslt_transform* t);
void xslt_key_tables_free(quorvel_xslt_transform* t);
// Drops the key indexes built over doc, a temporary tree about to be freed.
void xslt_key_tables_forget(quorvel_xslt_transform* t, const quorvel_document* doc);

// ---- Grouping, merging, accumulators, extension functions ---------------------------------------

// One merge source's items in the current run of equal merge keys.
struct xslt_merge_group {
    const char* name;      // the source's name, or NULL
    quorvel_node** items;
    size_t count;
    size_t capacity;
};

int32_t op_for_each_group(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);
int32_t op_merge(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node);

// XPath function bodies that read the run (the transform is the registry
// entry's user data).
quorvel_xpath_result* xslt_fn_current_group(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                            size_t count);
quorvel_xpath_result* xslt_fn_current_grouping_key(quorvel_xpath_context* context,
                                                   quorvel_xpath_ast_node** arguments, size_t count);
quorvel_xpath_result* xslt_fn_current_merge_key(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                size_t count);
quorvel_xpath_result* xslt_fn_current_merge_group(quorvel_xpath_context* context,
                                                  quorvel_xpath_ast_node** arguments, size_t count);
quorvel_xpath_result* xslt_fn_accumulator_before(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                 size_t count);
quorvel_xpath_result* xslt_fn_accumulator_after(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                size_t count);
quorvel_xpath_result* xslt_fn_node_set(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                       size_t count);
quorvel_xpath_result* xslt_fn_regexp_test(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                          size_t count);
quorvel_xpath_result* xslt_fn_regexp_match_v1(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                              size_t count);
quorvel_xpath_result* xslt_fn_regexp_replace_v1(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                size_t count);
quorvel_xpath_result* xslt_fn_date_datetime(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                            size_t count);
quorvel_xpath_result* xslt_fn_date_add(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                       size_t count);

// A regular expression compiled for the run, kept until it ends.
struct xre_program;
struct xre_matcher;
struct xslt_regex_entry {
    char* pattern;
    const char* flags;     // in the pattern's allocation
    xre_program* program;  // NULL: the pattern does not compile
    xre_matcher* matcher;  // working memory, reused by every search
    xslt_regex_entry* next;
};
// The pattern compiled under the flags (NULL = none), from the run's cache:
// each pattern and flags pair is compiled once per run. NULL when memory
// ran out; an entry without program when the pattern does not compile.
// Without a run (t NULL) or room in the cache the entry is *local, freed
// by xslt_regex_release (which does nothing for cached entries).
xslt_regex_entry* xslt_regex_for(quorvel_xslt_transform* t, const char* pattern, const char* flags,
                                 xslt_regex_entry* local);
void xslt_regex_release(xslt_regex_entry* e, xslt_regex_entry* local);

// Records doc as a tree xsl:copy-of copy-accumulators="yes" wrote into.
// False (the run failed) when memory runs out.
bool xslt_accumulators_note_copy(quorvel_xslt_transform* t, const quorvel_document* doc);
// Frees the run's accumulator states and compiled regular expressions.
void xslt_accumulators_free(quorvel_xslt_transform* t);
// Drops the accumulator values computed over doc, a temporary tree about to
// be freed.
void xslt_accumulators_forget(quorvel_xslt_transform* t, const quorvel_document* doc);
void xslt_regex_cache_free(quorvel_xslt_transform* t);
// A run-lifetime document for nodes that functions make (regexp:match):
// they stay valid whatever result document is being built when they are
// made. NULL when memory runs out.
quorvel_document* xslt_run_scratch_document(quorvel_xslt_transform* t);
