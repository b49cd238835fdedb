// RELAX NG validation: the pattern model, the grammar and the handle, the
// loader, the quiet matcher and the diagnosis that explains a failure.
//
// A grammar is a tree of pattern nodes plus a list of named definitions,
// built once by the loader and only read afterwards: any number of handles
// may validate on as many threads at once (one thread per handle).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dom/dom.h"
#include "quorvel.h"
#include "xsd/xsd.h"

enum rng_kind : uint32_t {
    kRngEmpty = 0,
    kRngExternalRef = 1,
    kRngNotAllowed = 2,
    kRngText = 3,
    kRngElement = 4,
    kRngAttribute = 5,
    kRngChoice = 6,
    kRngInterleave = 7,
    kRngGroup = 8,
    kRngOptional = 9,
    kRngZeroOrMore = 10,
    kRngOneOrMore = 11,
    kRngList = 12,
    kRngMixed = 13,
    kRngData = 14,
    kRngValue = 15,
    kRngParam = 16,
    kRngExcept = 17,
    kRngRef = 20,
    // Only while a schema is read: a parentRef, until the grammar it stands
    // in is scoped (it then becomes a ref of the grammar around).
    kRngParentRef = 21,
};

struct quorvel_rng_define;
struct rng_branch_index;

// A name class other than one name, any name, or any name of one
// namespace (those stay in the pattern's own name, ns and any_name).
enum rng_name_class_kind : uint8_t {
    kNcName = 0,     // local in ns
    kNcAnyName = 1,  // every name but those of except
    kNcNsName = 2,   // every name in ns but those of except
    kNcChoice = 3,   // any of the alternatives first, first->next, ...
};

struct rng_name_class {
    uint8_t kind;
    char* local;              // kNcName
    char* ns;                 // kNcName, kNcNsName ("" none)
    rng_name_class* except;   // kNcAnyName, kNcNsName: NULL when none
    rng_name_class* first;    // kNcChoice
    rng_name_class* next;     // the next alternative of the enclosing choice
};

// Whether the class holds the name (ns "" for none).
bool rng_name_class_contains(const rng_name_class* nc, const char* ns, const char* local);
void rng_name_class_free(rng_name_class* nc);
// Deep copy; NULL when memory runs out.
rng_name_class* rng_name_class_copy(const rng_name_class* nc);

// Content forms of an element pattern, worked out once after loading.
enum rng_form : uint8_t {
    kFormText = 0,     // no element pattern reachable: the text is checked
    kFormElement = 1,  // child elements are matched in order
};

struct quorvel_rng_pattern {
    uint32_t kind;
    quorvel_rng_pattern* first_child;
    quorvel_rng_pattern* next;
    char* name;              // element, attribute, ref, param; href of externalRef
    char* ns;                // element and attribute: the resolved namespace ("" none); value of an XML
                             // Schema QName or NOTATION: the namespace of its text (NULL: compared as written)
    char* datatype;          // data and value
    char* datatype_library;  // kept, never consulted
    char* text;              // value and param
    int32_t any_name;        // element and attribute: not one name (see name_class)
    // Element and attribute: the name class when it is neither one name,
    // nor anyName, nor nsName without except (any_name is then set too).
    rng_name_class* name_class;
    // Filled in after loading (never copied):
    uint8_t form;                 // element patterns: rng_form
    uint8_t allows_text;          // element patterns, element form: text may stand between children
    uint16_t name_hash;           // element patterns: the DOM's 16-bit hash of the local name
    quorvel_rng_define* target;   // ref: the definition the name finds, NULL when undefined
    rre_program* regex;           // param "pattern": the compiled pattern
    xsd_simple_type* xsd_type;    // data of an XML Schema datatype: the type, its params as facets
    rng_branch_index* branches;   // interleave patterns with many branches: see below
    // Residual interleaves of the diagnosis (never in a grammar): the
    // branches are the child chain, then those of `origin` not in `consumed`.
    const quorvel_rng_pattern* origin;
    const struct rng_branch_set* consumed;
    uint32_t remaining;  // branches of origin not consumed
};

// The branches of a wide interleave by the local names of the element
// patterns that may start them, so that the element at hand is offered
// only to the branches that can take it. A branch whose first elements
// cannot be told (any name, too many, too deep) is offered every element.
struct rng_branch_index {
    const quorvel_rng_pattern** branches;  // in order
    uint32_t count;
    uint32_t mask;      // buckets - 1
    uint32_t* starts;   // per bucket, its first entry (mask + 2 values)
    uint32_t* entries;  // branch numbers, ascending within a bucket
    uint32_t* generic;  // branches offered every element, ascending
    uint32_t generic_count;
};

// Interleaves with at least this many branches are indexed.
constexpr uint32_t kRngIndexedBranches = 16;

uint32_t rng_name_bucket_hash(const char* local);
// The first branch from `from` on that may take an element of that local
// name (a bucket hash from rng_name_bucket_hash), or index->count for none.
uint32_t rng_branch_candidate(const rng_branch_index* index, uint32_t hash, uint32_t from);
// Builds p's index; without memory p simply has none.
void rng_branch_index_build(quorvel_rng_pattern* p);
void rng_branch_index_free(rng_branch_index* index);

struct quorvel_rng_define {
    char* name;
    char* combine;  // NULL when none was written
    quorvel_rng_pattern* pattern;
    quorvel_rng_define* next;
    int32_t mark;           // scratch of the load-time checks
    int8_t has_elements;    // 0 not worked out, 1 no, 2 yes (reachable element patterns)
    int8_t allows_text;     // the same for text
    int8_t bare;            // one of its definitions was written without combine
    // Set after loading for the definitions the start reaches: the first
    // definition along the chain of definitions that are one ref each
    // (itself when it is not one), so that such chains are crossed in one
    // step however long they are.
    quorvel_rng_define* resolved;
};

// An attribute name on elements of one name, whose every attribute pattern
// there (the element patterns of that name, through their refs) holds just
// a data pattern of ID, IDREF or IDREFS: the attributes of that name on
// those elements are cross-checked after a valid match (IDs unique,
// references to IDs of the document), as DTD-compatible schemas ask. The
// same attribute name may be an ID on one element and plain text on
// another.
enum rng_id_kind : int32_t { kRngIdNone = 0, kRngId = 1, kRngIdref = 2, kRngIdrefs = 3, kRngIdMixed = -1 };

struct rng_id_attribute {
    char* ns;  // "" for none
    char* name;
    int32_t kind;  // rng_id_kind
    // The element's name: the strings of one of its element patterns
    // (owned by the grammar's patterns).
    const char* element_ns;
    const char* element_name;
};

struct quorvel_rng_grammar {
    rng_id_attribute* id_attributes;  // malloc'd; kRngIdMixed entries are not checked
    size_t id_attribute_count;
    quorvel_rng_define* defines;  // newest first
    quorvel_rng_pattern* start;
    char* ns;
    char* datatype_library;
    // How the start elements combine: 0 none said, else kRngChoice or
    // kRngInterleave; start_bare: one start was written without combine.
    uint32_t start_combine;
    uint8_t start_bare;
    // Definitions by name (open addressing), so that lookups cost the same
    // whatever the number of definitions. NULL when not built (lookups then
    // walk the list); dropped whenever the list is changed other than by
    // rng_add_define.
    quorvel_rng_define** index;
    uint32_t index_mask;
    uint32_t index_count;
};

struct rng_deriv;

struct quorvel_rng {
    quorvel_rng_grammar* grammar;
    // The derivative patterns and memo of the matcher, kept from one
    // validation to the next (NULL until the first).
    rng_deriv* deriv;
    char* message;
    quorvel_diag* diags;
    quorvel_rng_error_info* report;
    int64_t report_count;
    int32_t diag_count;
    int32_t diag_capacity;
};

// ---- Model (model.cpp) ----------------------------------------------------------------

constexpr size_t kRngErrorSize = 256;

quorvel_rng_pattern* rng_pattern_new(uint32_t kind);
char* rng_strdup(const char* s);
// Frees a chain: every node, its children and strings. Iterates along
// sibling chains; recursion follows nesting only.
void rng_pattern_free(quorvel_rng_pattern* chain);
// Deep copy of a chain (the node and its following siblings). NULL for
// NULL or when memory runs out (nothing leaks).
quorvel_rng_pattern* rng_pattern_deep_copy(const quorvel_rng_pattern* chain);
void rng_grammar_free(quorvel_rng_grammar* grammar);
// Adds a definition. Takes ownership of name, combine and chain (the
// definition's patterns in order; several form one group). 0 with a
// message in err on failure.
int rng_add_define(quorvel_rng_grammar* grammar, char* name, char* combine, quorvel_rng_pattern* chain, char* err);
quorvel_rng_define* rng_lookup(const quorvel_rng_grammar* grammar, const char* name);
// Builds the name index over the whole list (a failure only leaves the
// lookups walking the list); rng_index_drop forgets it.
void rng_index_build(quorvel_rng_grammar* grammar);
void rng_index_drop(quorvel_rng_grammar* grammar);
// A chain of several nodes wrapped in one group node; a single node (or
// NULL) is returned as it is. NULL, with the chain freed, when the group
// cannot be made.
quorvel_rng_pattern* rng_group_of(quorvel_rng_pattern* chain, bool* failed);
// The datatype library of XML Schema.
constexpr const char* kRngXsdLibrary = "http://www.w3.org/2001/XMLSchema-datatypes";
// The DTD compatibility library: ID, IDREF and IDREFS, checked as XML Schema's.
constexpr const char* kRngCompatibilityLibrary = "http://relaxng.org/ns/compatibility/datatypes/1.0";
// For a data pattern of an XML Schema datatype: builds p->xsd_type, the
// built-in type restricted by p's params (all but pattern, which the
// pattern's own program checks), so that values are checked by the schema
// subsystem's datatype code. Leaves xsd_type NULL for other data patterns.
// False when memory runs out.
bool rng_build_xsd_type(quorvel_rng_pattern* p);
// The params of a data pattern of an XML Schema datatype as that library
// takes them, in the order written: each a facet the type has, a length or
// digit count a non-negative integer (totalDigits a positive one), a bound
// a value of the type as the params before it restrict it. 1 when they
// hold (and for other patterns), 0 with a message in err, -1 when memory
// runs out.
int rng_check_xsd_params(const quorvel_rng_pattern* p, char* err);
// Whether a data pattern of that library and type names a datatype this
// library checks: string and token of the built-in library (also when no
// library is in force), every XML Schema datatype.
bool rng_datatype_known(const char* library, const char* type);
void rng_free_xsd_type(xsd_simple_type* type);
// The name as written: scoped names of external grammars carry a prefix
// that ends in '\x01'.
const char* rng_display_name(const char* name);

// Steps of the grammar's compile on this thread (patterns read, table
// probes), so that tests can tell how the work grows with the grammar.
extern thread_local uint64_t rng_compile_steps;

// ---- notAllowed once simplified (not_allowed.cpp) ------------------------------------------

// Deeper walks of the load-time checks refuse the grammar (each level is a
// pattern inside a pattern or a ref inside a definition).
constexpr int kRngMaxCheckDepth = 4000;

// Whether patterns are notAllowed once the grammar is simplified:
// notAllowed itself, a group, interleave, oneOrMore, mixed, list or
// attribute holding an operand that is, a choice whose alternatives all
// are, a ref to a definition that is (optional and zeroOrMore offer empty,
// an element stands for itself: neither ever is). The load-time checks
// share one: each definition is worked out once, after those it refers to
// outside elements, and each pattern with operands once, so a question
// costs one look-up however deep the patterns and refs below it go.
struct rng_not_allowed_view {
    struct slot {
        const quorvel_rng_pattern* p;
        bool na;
    };
    int8_t* defines = nullptr;  // by mark - 1
    size_t define_count = 0;
    slot* slots = nullptr;  // patterns with operands, by address
    size_t mask = 0, used = 0;
    bool too_deep = false;  // a walk went past kRngMaxCheckDepth (its answers are guesses)

    // `order` and `count` as for rng_check_restrictions; the definitions are
    // looked up by their marks, which the checks set to their place in
    // `order` + 1 (left 0 here). False when out of memory.
    bool build(quorvel_rng_define* const* order, size_t count);
    void release();
    bool pattern(const quorvel_rng_pattern* p, int depth);
    // A chain of operands read as one group (params and excepts left out).
    bool chain(const quorvel_rng_pattern* chain, int depth);

private:
    bool operands(const quorvel_rng_pattern* p, int depth);
    void remember(const quorvel_rng_pattern* p, bool na);
};

// ---- Restrictions (restrict.cpp) ---------------------------------------------------------

// Refuses, with a message in err (0), a grammar whose attributes share a
// name within a group or interleave, whose attribute of anyName or nsName
// stands outside oneOrMore, or whose interleave has elements sharing a
// name or text on two sides. `order` holds the definitions the start
// reaches, each after those it refers to outside elements; their marks
// are used and left 0. The rules are judged once notAllowed has taken
// away the patterns that hold it (as `na`, built on the same order, tells):
// reached[i] (count entries, filled here) tells whether order[i] is still
// reached then.
int rng_check_restrictions(quorvel_rng_grammar* g, quorvel_rng_define* const* order, size_t count,
                           rng_not_allowed_view& na, bool* reached, char* err);

// ---- Placement (placement.cpp) -----------------------------------------------------------

// Refuses, with a message in err (0), a grammar that puts a pattern where
// RELAX NG forbids it once simplified: an attribute or element inside an
// attribute, an attribute in a group or interleave inside oneOrMore, a
// list, element, attribute, text or interleave inside a list, anything but
// data, value and choice inside the except of data, anything but
// elements, choices and notAllowed in the start, and element content that
// sets data, value or list beside other content. `order` and `reached` as
// for rng_check_restrictions (definitions not reached are not judged).
int rng_check_placement(quorvel_rng_grammar* g, quorvel_rng_define* const* order, size_t count,
                        rng_not_allowed_view& na, const bool* reached, char* err);

// ---- Syntax (syntax.cpp) ------------------------------------------------------------------

// Refuses, with a message naming the element, its line and the rule (0),
// a schema document that breaks the XML syntax of RELAX NG: elements where
// the syntax places none, too many or too few children, unknown
// unqualified attributes or attributes in the RELAX NG namespace, text
// where only white space may stand, and attribute values that are not what
// the syntax asks (names, combine, datatypeLibrary, href). `grammar_only`:
// the root must be a grammar (an included file).
int rng_check_syntax(quorvel_element* root, bool grammar_only, char* err);
// Names as RELAX NG reads them (by the name rule of XML 1.0 before its
// fifth edition: a letter or '_' first).
bool rng_letter_start(const char* s);
bool rng_is_ncname(const char* text);
bool rng_is_qname(const char* text);

// ---- Loading (load.cpp) ----------------------------------------------------------------

quorvel_rng* rng_parse_doc(quorvel_document* doc, const char* base);
quorvel_rng* rng_parse_file_path(const char* path);
void rng_handle_free(quorvel_rng* handle);

// ---- Validation (match.cpp, diagnose.cpp) ---------------------------------------------

// How deep the walkers nest: patterns inside one element's content, and
// refs being matched at once (which the nesting of the document adds to).
// Past it the walk stops and the validation says so; chains of
// definitions that are one ref each do not count.
constexpr int kRngMaxNesting = 1000;

struct rng_memo;
struct rng_residual_block;
struct rng_attr_table;

struct rng_validation {
    quorvel_rng_grammar* grammar;
    quorvel_rng* handle;
    char first_message[512];
    int32_t first_set;
    int32_t depth;
    int32_t quiet;
    int32_t speculative;  // > 0 while a choice may try the same children again
    rng_memo* memo;
    uint32_t memo_scope;  // memo size when the innermost element check began
    rng_residual_block* residuals;
    rng_attr_table* attrs;  // the attributes of the element being checked, when it has many
    uintptr_t stack_floor;  // the walk stops before the stack goes below this (0: unknown)
    const char* too_deep;  // the ref at which a walk first went past kRngMaxNesting
    // The instance element whose text or attribute values are being
    // matched (for QName values), NULL outside an element.
    const quorvel_element* context;
    // Steps the diagnosis may still take (0: no bound); when they run out
    // it stops and gave_up is set: the records made until then stand when
    // the first is where the matcher stopped, else the matcher's record.
    uint64_t budget;
    bool gave_up;
    // The records reached kRngMaxRecords: the diagnosis stops there.
    bool records_full;
};

// The most records one validation keeps: past them the diagnosis stops, so
// that an invalid document costs no more than a valid one however many
// faults it holds.
constexpr int32_t kRngMaxRecords = 1000;

// Counts one step of the diagnosis; true when it must stop (its budget is
// spent or the records are full).
inline bool rng_spent(rng_validation* v) {
    if (!v) return false;
    if (v->gave_up || v->records_full) return true;
    if (v->budget && --v->budget == 0) v->gave_up = true;
    return v->gave_up;
}

// Sentinel position: no match.
extern const quorvel_element kRngFailMark;
#define RNG_FAIL (const_cast<quorvel_element*>(&kRngFailMark))

int rng_validate_document(quorvel_rng* handle, quorvel_document* doc);
// Fills grammar->id_attributes from its patterns; false when out of memory.
bool rng_collect_id_attributes(quorvel_rng_grammar* grammar);

void rng_diag(rng_validation* v, int kind, const quorvel_node* node, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void rng_diag_probe(rng_validation* v, quorvel_element* e);

bool rng_names_match(const quorvel_rng_pattern* p, quorvel_element* e);
// Whether the name class of an attribute pattern takes the attribute.
bool rng_attr_name_matches(const quorvel_rng_pattern* p, const quorvel_attribute* a);
bool rng_element_ok(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e);
quorvel_element* rng_first_child_element(const quorvel_element* e);
quorvel_element* rng_next_element(const quorvel_element* e);
// The pattern a ref or chain of refs leads to; NULL for an undefined name
// or a definition without pattern.
const quorvel_rng_pattern* rng_resolve(const quorvel_rng_pattern* p);
// The pattern chain a ref leads to, through definitions that are one ref
// each. NULL when a name on the way is undefined (that ref in *undefined
// when asked) or the chain is too long to follow.
const quorvel_rng_pattern* rng_ref_chain(const quorvel_rng_pattern* ref,
                                         const quorvel_rng_pattern** undefined = nullptr);
// True when depth is past kRngMaxNesting or the stack is nearly used up;
// the validation then remembers that it could not look further (name: the
// ref concerned, or NULL).
bool rng_too_deep(rng_validation* v, int depth, const char* name);
// True when the calling thread's stack is nearly used up, so that a
// nested walk must stop (and the validation remembers it, as above).
bool rng_stack_low(rng_validation* v, const char* name);

// Attribute and text checks.
bool rng_attr_allowed(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, quorvel_attribute* a);
bool rng_attr_content_ok(rng_validation* v, const quorvel_rng_pattern* chain, const char* value);
// 1 when every required attribute is present; without `report` nothing is
// recorded, with it the first missing one is.
bool rng_required_ok(rng_validation* v, const quorvel_rng_pattern* chain, quorvel_element* e, bool report);
bool rng_all_text_ws(const quorvel_element* e);
bool rng_is_ws(const char* s);
// context as for rng_value_equal: a QName or NOTATION whose prefix is bound nowhere
// there is no value of its type.
bool rng_data_matches(const quorvel_rng_pattern* p, const char* text, const quorvel_element* context = nullptr);
// context: the instance element the text belongs to (its own text or an
// attribute's value), whose namespace bindings read a QName value; NULL
// when unknown (a QName then compares as written).
bool rng_value_equal(const quorvel_rng_pattern* p, const char* text, const quorvel_element* context = nullptr);
bool rng_text_accepts(rng_validation* v, const quorvel_rng_pattern* p, const char* text, int depth);
// A list's tokens against its items; with `report`, the first problem is
// recorded on e.
bool rng_list_accepts(rng_validation* v, const quorvel_rng_pattern* list, const char* text, quorvel_element* e,
                      bool report);
bool rng_is_xmlns(const quorvel_attribute* a);
const char* rng_attr_local(const quorvel_attribute* a);
const char* rng_attr_ns(const quorvel_attribute* a);
const char* rng_attr_value(quorvel_element* e, quorvel_attribute* a);

// ---- The verdict by derivatives (derive.cpp) ---------------------------------------------

// The event at which the document stopped matching.
enum rng_fail_kind : int32_t {
    kRngFailNone = 0,
    kRngFailOpen = 1,       // the element's start tag
    kRngFailAttribute = 2,  // the attribute
    kRngFailClose = 3,      // the end of the element's attributes
    kRngFailText = 4,       // text in the element's content
    kRngFailEnd = 5,        // the element's end tag
};

// Derivative patterns past this many refuse the document rather than take
// the memory: a grammar and document that need them are far from real ones.
constexpr uint32_t kRngMaxDerivNodes = 1u << 22;
// The limit in force on this thread (kRngMaxDerivNodes unless a test sets
// a smaller one): it counts the derivative patterns, choice members, memo
// entries and names kept, with the entries one event (a start tag, an
// attribute, a piece of text...) makes. What is kept is dropped, all but
// the patterns the state of the match and the converted grammar need,
// when it passes a quarter of the limit, or when an event reaches the
// limit (the event is then tried once more), so the limit follows the
// grammar and the ways of matching open at once, never the length of the
// document. The members one event's unions go over are bounded by
// kRngWorkPerPattern times the limit.
extern thread_local uint32_t rng_derive_limit;
constexpr uint64_t kRngWorkPerPattern = 16;

struct rng_failure {
    quorvel_element* element;
    quorvel_attribute* attribute;
    int32_t kind;      // rng_fail_kind
    uint32_t pattern;  // what was expected before that event
    bool out_of_memory;
    bool too_many;  // the matcher's pattern limit was reached
};

// 1 when the document matches the grammar, else 0 with the place that
// failed in *failure (or the out_of_memory / too_many / v->too_deep marks).
int rng_derive_document(rng_validation* v, quorvel_element* root, rng_failure* failure);
void rng_deriv_free(rng_deriv* d);
// Whether some attribute pattern at the top of the pattern (as the failure
// left it) takes the attribute's name.
bool rng_derive_names_attribute(const quorvel_rng* h, uint32_t pattern, const quorvel_attribute* a);
// Entries the matcher made on this thread (patterns, choice members, memo
// entries, names: what counts against rng_derive_limit), and the patterns a
// failure's diagnosis looked at, so that tests can tell how the work grows
// with the grammar and the document.
extern thread_local uint64_t rng_derive_steps;
// The most entries a validation on this thread has kept at once (patterns,
// choice members, memo entries, names), so that tests can tell that memory
// does not grow with the document.
extern thread_local uint64_t rng_derive_kept_peak;

// Diagnosis after a failed quiet pass (diagnose.cpp).
void rng_diagnose_start(rng_validation* v, const quorvel_rng_pattern* start, quorvel_element* root);
void rng_diagnose_element(rng_validation* v, const quorvel_rng_pattern* p, quorvel_element* e);
void rng_residuals_free(rng_validation* v);
