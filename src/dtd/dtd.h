// The DTD model, below the document model: declaration records, the DTD
// record with its four tables, and general-entity expansion (the
// declaration parser is the parser's). Read directly by entity decoding,
// entity-reference resolution, validation, canonicalization, the XSLT
// processor (entity records) and XPath id() (attribute types). Every record
// and string lives in the DTD's pool; the DTD's heap arrays go with
// quorvel_dtd_free, which a document also runs on its own DTD.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core.h"

struct dtd_entity_memo;
struct dtd_pe_memo;

// The fields up to `notation` are read by other subsystems in this order;
// what follows them is this module's own.
struct quorvel_dtd_entity {
    char* name;         // table key: a parameter entity's name starts with '%'; bytes follow the record
    int is_external;    // 1 when declared with SYSTEM or PUBLIC
    char* value;        // internal entities: replacement text as written (references unexpanded); else NULL
    char* system_id;    // NULL when absent
    char* public_id;    // NULL when absent
    char* notation;     // name after NDATA, NULL when absent
    size_t value_length;     // strlen(value), 0 without a value
    dtd_entity_memo* memo;   // expansion sizes by nesting depth, made on first expansion
    dtd_pe_memo* pe_memo;    // parameter entities: substituted sizes by level, made on first use
    // The replacement text: value with its character references expanded
    // (references to general entities stay), made on first use; NULL before.
    char* replacement;
    size_t replacement_length;
    // Whether the replacement text, parsed as content, holds markup ('<'
    // itself or through an entity it references): 0 not yet known, 1 no,
    // 2 yes, 3 + i while pending in a walk; known for generation markup_generation.
    int markup;
    uint32_t markup_generation;
    // A parameter entity whose text is being parsed between declarations,
    // or measured or substituted into a declaration: a reference to it
    // from inside that text is a recursion.
    int open;
    // Whether the replacement text holds TAB, LF or CR (which an attribute
    // value turns into spaces): 0 not yet known, 1 no, 2 yes.
    int white;
    // Whether the replacement text, parsed as content, holds a character
    // reference (itself or through an entity it references): as markup.
    int char_ref;
    uint32_t char_ref_generation;
    // Declared outside a document's internal subset (as element
    // declarations' `external`): a standalone document may not refer to it.
    int external;
};

enum dtd_content_kind : int {
    kContentEmpty = 0,
    kContentAny = 1,
    kContentMixed = 2,    // the model names #PCDATA
    kContentElements = 3,
};

struct quorvel_dtd_element_decl {
    char* name;
    int content_kind;     // dtd_content_kind
    char* content_model;  // '(' ... ')' plus one trailing '?', '*' or '+'; NULL for EMPTY and ANY
    // Declared outside a document's internal subset: in a DTD read on its
    // own or added as an external subset, or in a module. A document that
    // declares itself standalone cannot rest on such a declaration.
    int external;
};

enum dtd_default_kind : int {
    kDefaultRequired = 0,
    kDefaultImplied = 1,
    kDefaultFixed = 2,
    kDefaultLiteral = 3,
};

struct quorvel_dtd_attribute_decl {
    char* element_name;
    char* attribute_name;
    char* type;           // keyword as written, enumeration text without parentheses, or "CDATA"
    int default_kind;     // dtd_default_kind
    char* default_value;  // kinds 2 and 3 only, else NULL
    char* values;         // an enumeration's or NOTATION type's list with its parentheses, else NULL
    // Declared outside a document's internal subset (as element
    // declarations' `external`): a standalone document may not rest on its
    // default nor on the normalisation its type asks for.
    int external;
};

struct quorvel_dtd_notation {
    char* name;       // bytes follow the record
    char* public_id;  // NULL when absent
    char* system_id;  // NULL when absent
};

// Again the named fields come first, in the order other subsystems read them.
struct quorvel_dtd {
    quorvel_pool* pool;
    quorvel_hash_table* entities;    // by name; parameter entities by "%" + name
    quorvel_hash_table* elements;
    quorvel_hash_table* notations;
    quorvel_hash_table* attributes;  // by "element.attribute"
    size_t entity_count;
    size_t element_count;
    size_t notation_count;
    size_t attribute_decl_count;
    quorvel_dtd_attribute_decl** defaulted;  // malloc'd: declarations with a #FIXED or literal default
    size_t defaulted_count;
    int owns_pool;   // quorvel_dtd_free destroys the pool
    int has_error;   // a declaration was malformed; stays set
    quorvel_dtd_pe_loader pe_loader;
    void* pe_loader_data;
    size_t defaulted_capacity;
    // Raised whenever an entity is added: expansion sizes remembered under an
    // older generation are stale, since a reference may now resolve.
    uint32_t entity_generation;
    // Amplification accounting over every expansion against this DTD (for a
    // document's DTD: over the whole parse), so that many small references
    // cannot add up to what one large one may not.
    size_t expansion_input;  // bytes of text handed to the expansion
    size_t expansion_work;   // replacement-text bytes scanned by successful expansions
    // Numbers every parameter-entity substitution into a declaration, so
    // that what one remembers of the texts it made is not taken for another's.
    uint32_t pe_substitutions;
    // The first external parameter entity (a module) a parse could not
    // read, and why; NULL while every module was read. Validation against
    // a DTD that misses a module does not answer "valid".
    const char* unread_module;  // its system identifier, else its name
    const char* unread_reason;  // static text
    // Set when a declaration could not be stored for lack of memory.
    int out_of_memory;
    // The first validity fault of the declarations themselves (a second ID
    // attribute of an element type, an element declared twice, ...), found
    // as they are read: its message (pool), the byte of the parsed text it
    // was met at, and its line and column counted in that text.
    const char* declaration_fault;
    const char* declaration_fault_at;
    int declaration_fault_line, declaration_fault_column;
    // Set while text outside a document's internal subset is parsed (a DTD
    // read on its own, an external subset): its declarations are external.
    int reading_external;
    // Whether any general entity's replacement text holds a character
    // reference when parsed as content: 0 not yet known, 1 no, 2 yes;
    // known for generation char_ref_generation.
    int char_ref_entities;
    uint32_t char_ref_generation;
    // The namespace declarations the DTD defaults (see
    // dtd_namespace_defaults): 0 not yet worked out, 1 worked out.
    int ns_defaults_state;
    struct dtd_ns_default* ns_defaults;  // in the pool, by element-name hash
    size_t ns_default_count;
};

// A namespace declaration ("xmlns" or "xmlns:p") that the DTD gives an
// element type a default or #FIXED value for: every element of the type
// whose tag does not declare that prefix declares it with this value.
struct dtd_ns_default {
    const char* element;  // the element type's qualified name
    uint16_t hash;        // quorvel_name_hash16 of element
    const char* attribute;  // "xmlns" or "xmlns:p"
    const char* prefix;     // NULL for the default namespace (else in attribute)
    const char* uri;        // the value with its references expanded ("" undeclares)
};

// ---- Characters ---------------------------------------------------------------

// ---- Model ------------------------------------------------------------------

// A zeroed DTD with its four empty tables, in the given pool (not owned).
quorvel_dtd* quorvel_dtd_create(quorvel_pool* pool);
// Releases what the DTD owns, exactly as quorvel_dtd_free does; documents
// call it on their DTD before their pool goes.
void quorvel_dtd_release(quorvel_dtd* dtd);

quorvel_dtd_entity* ttdtd_lookup_entity(quorvel_dtd* dtd, const char* name);
quorvel_dtd_attribute_decl* ttdtd_lookup_attribute(quorvel_dtd* dtd, const char* element_name,
                                                   const char* attribute_name);
// Whether the DTD declares the attribute ID on the element type named
// prefix:local as written (no prefix: NULL or ""): 1 yes, 0 no, -1 when
// memory for a long qualified name runs out.
int ttdtd_declares_id(quorvel_dtd* dtd, const char* prefix, const char* local, const char* attribute_name);

// Insertion keeping the first declaration of every key. They return false
// when the key was taken already or memory ran out.
bool dtd_add_entity(quorvel_dtd* dtd, quorvel_dtd_entity* entity);
bool dtd_add_element(quorvel_dtd* dtd, quorvel_dtd_element_decl* element);
bool dtd_add_attribute(quorvel_dtd* dtd, quorvel_dtd_attribute_decl* attribute);
bool dtd_add_notation(quorvel_dtd* dtd, quorvel_dtd_notation* notation);

// ---- Limits ------------------------------------------------------------------

// Largest expansion (entity replacement text or parameter-entity
// substitution) allowed for an input: the larger of 16 MiB and 100 times
// the input. Entity expansion counts everything expanded against one DTD;
// a DTD parse counts what that parse substitutes.
inline size_t dtd_expansion_limit(size_t input_length) {
    constexpr size_t kFloor = size_t(16) * 1024 * 1024;
    size_t scaled = input_length > SIZE_MAX / 100 ? SIZE_MAX : input_length * 100;
    return scaled > kFloor ? scaled : kFloor;
}

inline size_t dtd_add_saturating(size_t a, size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

// What an expansion of length more bytes may still scan: the DTD's
// allowance for all its input so far (*total), less what earlier expansions
// used. dtd may be NULL: the allowance of the text alone.
inline size_t dtd_expansion_allowance(const quorvel_dtd* dtd, size_t length, size_t* total) {
    if (!dtd) return *total = dtd_expansion_limit(length);
    *total = dtd_expansion_limit(dtd_add_saturating(dtd->expansion_input, length));
    return *total > dtd->expansion_work ? *total - dtd->expansion_work : 0;
}

// ---- General-entity expansion --------------------------------------------------

// Entities nest this deep at most, in text, in attribute values and in
// content alike (as other parsers allow); a deeper nest is refused.
constexpr size_t kDtdMaxEntityNesting = 40;

// The names of the entities being expanded, innermost last; a reference to
// a name on the chain is a recursive entity.
struct dtd_entity_chain {
    const char** names;
    size_t count;
    size_t capacity;
    bool heap;  // names was malloc'd by the chain (else caller storage)
    // The text is an attribute value: a replacement text holding '<' fails
    // (lt_in_attribute). Elsewhere it is expanded as text.
    bool attribute = false;
};

// Empty chain over caller storage of capacity names.
inline dtd_entity_chain dtd_chain_on(const char** storage, size_t capacity) {
    return dtd_entity_chain{storage, 0, capacity, false, false};
}
void dtd_chain_release(dtd_entity_chain* chain);

enum class dtd_expand_status : int {
    ok = 0,
    no_memory,
    malformed_char_ref,
    recursive_entity,
    too_large,
    lt_in_attribute,  // a replacement text holding '<' met where markup cannot be (an attribute value)
    too_deep,         // references nest past the ten entities an expansion follows
    external_in_attribute,  // an attribute value refers to an external or unparsed entity, itself or through others
};
// Entity references followed and bytes of text scanned by general-entity
// expansion on this thread, refused expansions included: the cost tests
// read it.
extern thread_local uint64_t dtd_expand_steps;
// Outcome of the calling thread's most recent expansion.
dtd_expand_status dtd_last_expand_status();
// lt_in_attribute: the name of the entity whose replacement text holds '<';
// external_in_attribute: the external entity referred to (valid while the
// DTD lives).
const char* dtd_last_expand_entity();
// After a successful expansion: the first reference it kept as written for
// naming no internal entity (the name, *length bytes, valid while the text
// and the DTD live; NULL when there was none) and whether that name is an
// external or unparsed entity's rather than undeclared.
const char* dtd_last_kept_reference(size_t* length, bool* external);

// Adds text the expansion allowance of dtd is measured against, beyond the
// texts expanded themselves (a document parser may count its whole input).
inline void dtd_count_expansion_input(quorvel_dtd* dtd, size_t length) {
    if (dtd) dtd->expansion_input = dtd_add_saturating(dtd->expansion_input, length);
}

// Books a successful expansion of a text of length bytes that scanned work
// bytes of replacement text, exactly as dtd_expand_text books its own; false
// (and nothing booked) when work passes what the DTD still allows, where
// dtd_expand_text would fail with too_large. For callers that expand simple
// texts themselves and must leave the allowance as the DTD path would.
// Inline: such callers book every text they expand.
inline bool dtd_account_expansion(quorvel_dtd* dtd, size_t length, size_t work) {
    if (!dtd) return false;
    size_t total = 0;
    if (work > dtd_expansion_allowance(dtd, length, &total)) return false;
    dtd->expansion_input = dtd_add_saturating(dtd->expansion_input, length);
    dtd->expansion_work = dtd_add_saturating(dtd->expansion_work, work);
    return true;
}

// The replacement text of an internal entity (its value with character
// references expanded; a value with a malformed one was never kept), in the
// DTD's pool and remembered; NULL when memory ran out.
const char* dtd_replacement_text(quorvel_dtd* dtd, quorvel_dtd_entity* e, size_t* length);
// Whether the replacement text of internal entity e (made already by
// dtd_replacement_text) holds TAB, LF or CR; remembered on the entity.
inline bool dtd_replacement_holds_white(quorvel_dtd_entity* e) {
    if (!e->white) {
        bool found = false;
        for (size_t i = 0; i < e->replacement_length && !found; i++)
            found = e->replacement[i] == '\t' || e->replacement[i] == '\n' || e->replacement[i] == '\r';
        e->white = found ? 2 : 1;
    }
    return e->white == 2;
}

// True when the replacement text of internal entity e holds markup when
// parsed as content: a '<', a reference to an external entity (which the
// content parse keeps as a reference node), or a reference to an internal
// entity that holds either.
// Entities on a reference cycle share one answer: whether any of them, or an
// entity outside the cycle that one refers to, holds it (the expansion
// refuses the cycle itself).
bool dtd_entity_holds_markup(quorvel_dtd* dtd, quorvel_dtd_entity* e);

// True when the replacement text of internal entity e holds a character
// reference when parsed as content ("&#32;" from a value "&#38;#32;"), or
// a reference to an internal entity that does (cycles as above).
bool dtd_entity_holds_char_ref(quorvel_dtd* dtd, quorvel_dtd_entity* e);
// Whether any internal general entity of dtd does, remembered until an
// entity is added.
bool dtd_any_entity_holds_char_ref(quorvel_dtd* dtd);

// Expands character references, the predefined entities and the DTD's
// internal general entities in text[0, length) (stopping early at a NUL
// byte). An entity expands to its replacement text, in which references
// are expanded again; for an attribute value (chain->attribute) a '<' in a
// replacement text fails (lt_in_attribute). The result goes into the pool, or
// is malloc'd when pool is NULL; NULL on failure (see
// dtd_last_expand_status). dtd may be NULL.
char* dtd_expand_text(quorvel_dtd* dtd, const char* text, size_t length, dtd_entity_chain* chain,
                      quorvel_pool* pool, size_t* out_length);
// A decoded attribute value: dtd_expand_text of the view into the pool as an
// attribute value (a replacement text holding '<' fails), beside the DOM's
// decoders of texts (defined with them).
char* quorvel_decode_attribute_view_with_dtd(const quorvel_string_view* view, quorvel_dtd* dtd, quorvel_pool* pool);
// The same over a NUL-terminated text, as a malloc'd string.
char* expand_entity_references(quorvel_dtd* dtd, const char* text, dtd_entity_chain* chain,
                               size_t* length);
// Length expand_entity_references would produce; 0 on failure.
size_t calculate_expanded_length(quorvel_dtd* dtd, const char* text, dtd_entity_chain* chain);
