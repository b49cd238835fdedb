// Shared types of the schema subsystem. For now: the pattern-language
// matcher that schema pattern facets and RELAX NG `pattern` parameters use.
//
// Patterns are checked against this language's syntax and run on the
// code-point matcher of the regular expression functions (xre_*): a value
// is a sequence of characters, classes hold Unicode categories and blocks,
// and matching costs value length times program size whatever the
// pattern's shape. The whole value must match; there are no anchors.
#pragma once

#include <cstddef>
#include <cstdint>

// A compiled pattern; any number of threads may match against one program
// at once.
struct rre_program;

// Compiles a NUL-terminated pattern. NULL when the pattern is not accepted
// (syntax error, unknown category or block, program over the matcher's
// size cap) or memory runs out. Free with rre_free.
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
    // For a value written as a QName: the namespace its prefix (or the
    // default namespace) was bound to where it was written, "" for none;
    // NULL when the value is no QName.
    char* ns;
    xsd_enum_value* next;
};

// The namespace bindings in scope at an instance value, for QName values:
// lookup answers the URI bound to prefix (len bytes; 0: the default
// namespace), NULL for none.
struct xsd_ns_resolver {
    const void* context;
    const char* (*lookup)(const void* context, const char* prefix, size_t len);
};

enum xsd_variety : int32_t { XSD_VARIETY_ATOMIC = 0, XSD_VARIETY_LIST = 1, XSD_VARIETY_UNION = 2 };

// One simple type of a compiled schema. Strings are in working memory and owned by
// the record; NULL is an absent value; numeric facets are -1 when absent.
enum xsd_timezone : int32_t {
    XSD_TIMEZONE_OPTIONAL = 0,  // also when the facet is absent
    XSD_TIMEZONE_REQUIRED = 1,
    XSD_TIMEZONE_PROHIBITED = 2,
};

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
    int32_t explicit_timezone;  // xsd_timezone: whether a date or time value writes a zone
    char* assertion_test;
    quorvel_xquery* assertion_query;
    int32_t assertion_compiled;
    xsd_simple_type* next;
    // The pattern, compiled on first use (or at capture) and kept for every
    // later check; NULL until then. Set atomically, so concurrent checks
    // share one program; a pattern the engine refuses stays NULL and
    // matches nothing. Released with the record (rre_free).
    rre_program* pattern_program;
    // The record a named base leads to (what xsd_find_simple finds for
    // `base` in the schema's list), linked once the compile is done so
    // that a chain of any length costs one step per type; base_linked 0
    // while not linked (then the base is looked up by name).
    const xsd_simple_type* base_record;
    int32_t base_linked;
    // The namespaces the item type and each member name (NULL for none):
    // names_ns_known when captured with them. The validator finds item and
    // member types by local name; the compile refuses a schema where that
    // would find a type of another namespace.
    char* item_ns;
    char** member_ns;
    int32_t names_ns_known;
    // The namespace of the named base (NULL for none), when base_ns_known:
    // the base is the type of that expanded name.
    char* base_ns;
    int32_t base_ns_known;
};

// Releases the compiled pattern of a record and clears it. Does not recurse.
void xsd_simple_release_cache(xsd_simple_type* type);

// Lexical check of a built-in type named "xs:local": 1 valid, 0 invalid
// or a NULL argument, -1 for a name outside the supported set. The value is
// white-space normalised first as the type's whiteSpace says (collapse for
// every type but xs:string and xs:normalizedString).
int xsd_builtin_valid(const char* type_name, const char* value);
// Whether the date and time types of the calling thread's checks take the
// year 0000 (1 BCE): true while a version 1.1 schema compiles or
// validates (version 1.0 has no year zero). Set through xsd_year_scope.
extern thread_local bool xsd_year_zero;
struct xsd_year_scope {
    bool before;
    explicit xsd_year_scope(bool v11) : before(xsd_year_zero) { xsd_year_zero = v11; }
    void set(bool v11) { xsd_year_zero = v11; }
    ~xsd_year_scope() { xsd_year_zero = before; }
    xsd_year_scope(const xsd_year_scope&) = delete;
    xsd_year_scope& operator=(const xsd_year_scope&) = delete;
};
int xsd_builtin_valid_n(const char* type_name, const char* value, size_t length);
// 1 when a and b, each valid for the built-in type, stand for the same
// value of it ("1.0" and "1" of xs:decimal, "true" and "1" of xs:boolean,
// two dateTimes naming one instant), else 0. Values of xs:string and
// xs:normalizedString, and of names outside the supported set, compare as
// text.
int xsd_builtin_equal(const char* type_name, const char* a, const char* b);
// The order of two values of an ordered built-in type (numbers, dates and
// times, durations): -1, 0 or 1; 2 when they stand in no order (a date
// with a zone and one without less than 14 hours apart, NaN, 1 month
// against 30 days); -2 when the type is not ordered here or a value does
// not read as one of the type.
int xsd_builtin_order(const char* type_name, const char* a, const char* b);
// The primitive a built-in derives from ("xs:decimal" for "xs:int"), the
// name itself for a primitive, NULL for a name that is no built-in. Values
// of two types of one primitive compare in it.
const char* xsd_builtin_primitive(const char* type_name);
int xsd_is_ncname(const char* s);
// The same for n bytes at s, which need not end there.
int xsd_is_ncname_n(const char* s, size_t n);
// Whether a local name is one of the built-in simple types of the schema
// namespace, checked here or not (xs:anySimpleType, xs:IDREFS, ...).
bool xsd_builtin_known(const char* local);

// Whether a value is valid for a simple type. `types` is the schema's list
// of simple types, through which named bases, item and member types are
// found (first record of that name). 1 valid, 0 not; depth starts at 0.
int xsd_valid_chain(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, int depth);
// 1 when a and b, each valid for the simple type, stand for the same value
// of it: compared in its built-in base's value space (lists item by item,
// unions by the first member that accepts each), else 0. depth starts at 0.
int xsd_simple_equal(const xsd_simple_type* types, const xsd_simple_type* type, const char* a, const char* b,
                     int depth);
// The same with the bindings in scope at the value: QName and NOTATION
// enumerations then compare (namespace, local name) pairs; without them
// (NULL) they compare as written.
int xsd_valid_chain_ns(const xsd_simple_type* types, const xsd_simple_type* type, const char* value, int depth,
                       const xsd_ns_resolver* resolver);
// The first simple type of the list with exactly that name, or NULL.
const xsd_simple_type* xsd_find_simple(const xsd_simple_type* types, const char* name);
// The item type (member -1) or the member-th named member type of owner,
// whose local name is local: by its expanded name when owner knows the
// namespace it was written in, else the first of that name.
const xsd_simple_type* xsd_simple_named(const xsd_simple_type* types, const xsd_simple_type* owner, const char* local,
                                        int64_t member);
// The record of a type's named base (NULL for a built-in base, none, or a
// name that finds nothing): the linked one, else looked up in types.
const xsd_simple_type* xsd_simple_base(const xsd_simple_type* types, const xsd_simple_type* type);
// Links base_record of every simple type of a compiled schema (the name
// index built); run once, when the lists no longer change.
struct quorvel_xsd;
void xsd_link_simple_bases(quorvel_xsd* xsd);

// ---- The compiled schema model and compilation --------------------------------------------------

// A compiled schema is one handle with one list of plain records per kind of
// component. Every string and record is in working memory (xsd_dup,
// quorvel_work_alloc: the thread's allocation hooks see each one; release
// with quorvel_work_free) and owned by the record
// holding it; NULL means absent. Unless said otherwise a new record goes to
// the head of its list, so the first match of a lookup is the record
// captured last. Type and reference names are stored normalised by
// xsd_local_name. After compilation the lists never change; validation only
// replaces `errors` and fills the lazily compiled parts of simple types.
//
// Compilation reads the main document and every document its include,
// import and redefine elements reach (each once, cycles ended by the path
// list) before anything is checked or captured, and collects the global
// declarations of all of them into `decls`, a growable hash table, so that
// references resolve whatever the order or the file of the declaration.

struct quorvel_document;
struct quorvel_element;
struct quorvel_xsd;

// A copy of s in working memory; NULL for NULL or no memory.
char* xsd_dup(const char* s);

constexpr const char kXsdNamespace[] = "http://www.w3.org/2001/XMLSchema";
constexpr const char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

enum xsd_cm_kind : int32_t {
    XSD_CM_ELEMENT = 0,
    XSD_CM_ANY = 1,
    XSD_CM_SEQUENCE = 2,
    XSD_CM_CHOICE = 3,
    XSD_CM_ALL = 4,
    XSD_CM_GROUP_REF = 5,
};

enum xsd_process_mode : int32_t { XSD_PROCESS_STRICT = 0, XSD_PROCESS_LAX = 1, XSD_PROCESS_SKIP = 2 };

enum xsd_open_content_mode : int32_t { XSD_OPEN_NONE = 0, XSD_OPEN_SUFFIX = 1, XSD_OPEN_INTERLEAVE = 2 };

enum xsd_ic_kind : int32_t { XSD_IC_KEY = 0, XSD_IC_UNIQUE = 1, XSD_IC_KEYREF = 2 };

constexpr int XSD_MAX_IC_FIELDS = 8;
// Occurrence bounds past this are kept at it (no content model can tell more).
constexpr int32_t kXsdMaxOccurrence = INT32_MAX - 1;

// xsd_simple_type and xsd_enum_value: under the datatypes heading above.

struct xsd_type_alternative {
    char* test;  // NULL: the default alternative
    quorvel_xquery* query;
    char* type;  // as written, or the name of an inline type
    int32_t inline_type;  // 1 when type names the alternative's inline type
    xsd_type_alternative* next;
};

struct xsd_ic_set;

struct xsd_element_decl {
    char* name;
    char* target_namespace;
    char* type;
    xsd_type_alternative* alternatives;  // document order
    char* fixed;
    char* default_value;
    char* substitution_group;  // the heads' local names, separated by one space
    // The namespace of each head, in the order of substitution_group (NULL
    // entries: none); NULL when not known (heads are then found by local
    // name).
    char** head_ns;
    int32_t head_ns_count;
    xsd_element_decl* next;
    int32_t nillable;  // 1 for nillable="true"
    // Derivation flags (kXsdDeriv*): what the declaration blocks (its block
    // attribute, else the blockDefault of its document) and whether it is
    // abstract (it never stands in an instance, only its substitutes do).
    int32_t block;
    int32_t abstract;
    // The derivation flags its final (or finalDefault) names: how the
    // types of its substitution group members may not derive from its type.
    int32_t final_;
    // A declaration without a type of its own: the type of the nearest head
    // up its chain of first heads that has one, found once when the compile
    // is done (borrowed from that head; NULL: xs:anyType, or not found yet).
    const char* head_type;
    const char* head_type_ns;  // the namespace of head_type (borrowed too)
    int32_t head_type_known;
    // The namespace of the type (NULL for none, and for a built-in): the
    // one its QName names, or the declaration's for an anonymous type.
    char* type_namespace;
    // The identity constraints the declaration carries (borrowed from the
    // schema's list; NULL for none): they hold for the elements this
    // declaration governs, and only for those.
    const xsd_ic_set* ics;
};

struct xsd_type_attrs;

struct xsd_assertion {
    char* test;
    quorvel_xquery* query;
    xsd_assertion* next;
};

// A content-model particle, and also the record of a complex type (kind
// XSD_CM_SEQUENCE, bounds 1, `children` its content model: NULL or one root
// particle).
struct xsd_cm_node {
    int32_t kind;  // xsd_cm_kind
    char* name;
    char* type;
    char* target_namespace;
    char* base;  // complex type: an extension base not resolved yet
    char* namespace_;  // wildcard: the namespace attribute as written
    char* unit_namespace;
    int32_t process_lax;
    // Wildcard: 1 for processContents="skip" (process_lax is then 1 too).
    int32_t process_skip;
    // Wildcard of a version 1.1 schema: notNamespace as written and
    // notQName resolved (see xsd_wildcard_excludes); NULL for none.
    char* not_namespace;
    char* not_qname;
    int32_t min_occurs;
    int32_t max_occurs;  // -1 unbounded
    xsd_cm_node* children;
    xsd_cm_node* next;
    char* simple_content;
    xsd_assertion* assertions;  // document order
    // Complex type of a schema with assertions: the type it derives from,
    // and the nearest type up that chain with assertions of its own (they
    // hold for this type too).
    const xsd_cm_node* base_type;
    const xsd_cm_node* assertion_base;
    xsd_cm_node* open_content;
    int32_t open_content_mode;  // xsd_open_content_mode
    int32_t owns_open_content;
    // Whatever the validator keeps per content model (its automaton), made
    // on first use and released with the record through cache_free.
    void* cache;
    void (*cache_free)(void*);
    // Complex type: 1 when its content is mixed. Element particle: 1 when
    // the local declaration is nillable.
    int32_t mixed;
    int32_t nillable;
    // Element particle: how its namespace was decided. 0 a reference (the
    // referenced declaration's namespace, target_namespace NULL: the unit's),
    // 1 a local declaration in target_namespace (qualified), 2 a local
    // declaration in no namespace (unqualified, or no target namespace).
    int32_t form;
    // Element particle of a reference (form 0) whose QName resolves to no
    // namespace (a declaration of a no-namespace document imported into a
    // schema with a target namespace): only names in no namespace match it.
    int32_t ref_no_namespace;
    // Element particle of a local declaration in a version 1.1 schema: its
    // type alternatives, in document order (NULL for none; not copied by
    // xsd_cm_copy_list, whose copies have none).
    xsd_type_alternative* alternatives;
    // Group reference: the namespace of the group it names (NULL none).
    // Element particle of a local declaration: the namespace of its type
    // (that of the type attribute's QName, or for a document without a
    // target namespace of its own the namespace it is taken into; NULL for
    // none or unknown). A document taken into several namespaces gives
    // each copy of a declaration the type of its own namespace.
    char* type_namespace;
    // Element particle: the fixed and default values of a local
    // declaration (NULL for none and for a reference).
    char* fixed;
    char* default_value;
    // Complex type: the type it derives from (normalised name and its
    // namespace, NULL for none: xs:anyType) and how (kXsdDerivExtension or
    // kXsdDerivRestriction, 0 for none); whether it is abstract. Complex
    // type and local element declaration: the derivation flags it blocks.
    char* derived_from;
    char* derived_from_ns;
    int32_t derivation;
    int32_t abstract;
    int32_t block;
    // A sequence an extension made to stand for its base's content: its
    // children are the base type's own nodes, shared (never freed or
    // changed through it), so a chain of extensions costs memory linear
    // in its length rather than a copy of every base in every type.
    int32_t borrows_children;
    // Complex type: its attribute record (borrowed from the schema's list;
    // NULL for none), and the compile's scratch mark of the pass that gives
    // each type the attribute uses of its base.
    xsd_type_attrs* attrs;
    int32_t attrs_mark;
    // Element particle of a local declaration: its identity constraints
    // (borrowed from the schema's list; NULL for none).
    const xsd_ic_set* ics;
    // Complex type: 1 while a complex-content extension that adds nothing
    // to its base's content has yet to take the base's simple content (if
    // the base has one); cleared by the compile pass that does so.
    int32_t takes_base_content;
};

struct xsd_model_group {
    char* name;
    // The namespace it is declared in (NULL none): a document taken into
    // several namespaces gives each a group of that name.
    char* target_namespace;
    xsd_cm_node* particles;
    xsd_model_group* next;
};

struct xsd_attr_row {
    char* name;
    char* type;
    char* fixed;
    int32_t required;
    xsd_attr_row* next;
    // A reference (to a global attribute or an attribute group) waiting for
    // the resolution pass that runs once every declaration is read; never
    // left in a compiled schema.
    char* pending_ref;
    // The namespace the reference names (NULL none), when pending_ns_known.
    char* pending_ns;
    int32_t pending_ns_known;
    int32_t pending_kind;  // 1 attribute, 2 attribute group
    int32_t pending_use;   // -1 use not written, 0 other use, 1 required, 2 prohibited
    // The attribute's namespace: ns_known 1 when decided (a global
    // declaration or a qualified local one: ns is the target namespace, NULL
    // for none; an unqualified local one: ns NULL). 0 on rows made without
    // it, which match by local name in any namespace.
    char* ns;
    int32_t ns_known;
    // 1 for use="prohibited": the row takes the attribute out of the type
    // (and out of what a restriction inherits); it declares nothing.
    int32_t prohibited;
    // The default value of the declaration or reference (NULL for none):
    // what an element that does not carry the attribute has.
    char* default_value;
    // The namespace of the type (NULL for none or a built-in), when
    // type_ns_known; rows made without it find their type in the
    // namespace of the complex type that uses them.
    char* type_ns;
    int32_t type_ns_known;
};

struct xsd_attr_group {
    char* name;
    // The namespace it is declared in (NULL none).
    char* target_namespace;
    xsd_attr_row* rows;
    xsd_attr_group* next;
    int32_t mark;  // scratch of the resolution pass
};

struct xsd_type_attrs {
    char* type_name;
    char* target_namespace;
    char* any_attribute;
    char* inherited_any_attribute;
    char* any_attribute_unit_namespace;
    char* inherited_unit_namespace;
    xsd_attr_row* rows;
    xsd_type_attrs* next;
    // processContents of the two wildcards (xsd_process_mode) and, for a
    // version 1.1 schema, their notNamespace and resolved notQName lists.
    int32_t any_attribute_process;
    int32_t inherited_process;
    char* any_attribute_not_namespace;
    char* any_attribute_not_qname;
    char* inherited_not_namespace;
    char* inherited_not_qname;
};

struct xsd_ic {
    char* name;
    int32_t kind;  // xsd_ic_kind
    char* selector;
    char* fields[XSD_MAX_IC_FIELDS];
    uint64_t field_count;
    char* refer;  // as written
    xsd_ic* next;
    // The namespace of the constraint's name and of the one its refer
    // names (NULL for none), when ns_known.
    char* ns;
    char* refer_ns;
    int32_t ns_known;
    // The prefixes bound where the constraint is written (nearest binding of
    // each prefix; the default namespace is not among them), for its
    // selector and fields.
    char** ns_prefixes;
    char** ns_uris;
    uint64_t ns_count;
    // Version 1.1: the namespace the unprefixed element names of the
    // selector (entry 0) and of each field (entry 1 + i) are in, as
    // xpathDefaultNamespace gives it; NULL for none.
    char* default_ns[XSD_MAX_IC_FIELDS + 1];
};

struct xsd_ic_set {
    char* element_name;
    xsd_ic* constraints;  // document order
    xsd_ic_set* next;
};

struct xsd_error_node {
    char* message;
    xsd_error_node* next;
};

// Messages of one validation. Append with xsd_error_list_append; the
// position index is built on the first indexed read after a change, so
// reading every message costs linear time.
struct quorvel_xsd_error_list {
    quorvel_xsd* schema;
    quorvel_document* document;
    xsd_error_node* first;
    xsd_error_node* last;
    uint64_t count;
    xsd_error_node** index;
    uint64_t index_count;  // entries of index that are filled
};

// Kinds of global declarations in the declaration table.
enum xsd_decl_kind : int32_t {
    XSD_DECL_ELEMENT = 0,
    XSD_DECL_ATTRIBUTE = 1,
    XSD_DECL_SIMPLE_TYPE = 2,
    XSD_DECL_COMPLEX_TYPE = 3,
    XSD_DECL_GROUP = 4,
    XSD_DECL_ATTRIBUTE_GROUP = 5,
    XSD_DECL_NOTATION = 6,
};

// One schema document of the compilation: the main one first, then the
// loaded ones in the order they were reached. `target_namespace` is the
// namespace its components are captured under (NULL for none).
struct xsd_loaded_doc {
    quorvel_document* document;
    quorvel_element* root;
    char* path;              // normalised path; NULL for the main document
    char* base_dir;          // directory its schemaLocations resolve against
    char* target_namespace;  // effective namespace of its components
    int32_t how;             // 0 main, 1 include, 2 import, 3 redefine
    int32_t captured;        // 1 while or after it is captured (scratch)
    int32_t skip;            // 1 when its components are not captured (foreign namespace)
    quorvel_element* via;    // the include, import or redefine element that loaded it
    int32_t depth;           // nesting of loads that reached it (0 for the main document)
    uint64_t loaded_by;      // 1 + the index of the document that loaded it; 0 for the main document
};

// Global declarations over every document of the compilation, by kind,
// namespace (NULL none) and local name. Open addressing, grown by doubling.
struct xsd_decl_entry {
    const char* ns;     // borrowed from the loaded document list
    const char* local;  // borrowed from the schema document
    quorvel_element* element;
    uint64_t hash;
    int32_t kind;  // xsd_decl_kind
    int32_t doc;   // index in the loaded-document list
};

struct xsd_decl_table {
    xsd_decl_entry* entries;
    uint64_t mask;  // capacity - 1 (capacity a power of two), 0 when empty
    uint64_t count;
};

struct quorvel_xsd {
    uint64_t declaration_count;
    xsd_simple_type* simple_types;
    xsd_element_decl* elements;
    xsd_cm_node* complex_types;
    xsd_model_group* groups;
    // The default open content of the schema document being captured
    // (borrowed from default_open_contents; NULL for none): it applies to
    // the complex types of its own document only.
    xsd_cm_node* default_open_content;
    // Every document's default open content wildcard, owned, linked by next.
    xsd_cm_node* default_open_contents;
    int32_t default_open_content_applies_to_empty;
    int32_t default_open_content_mode;  // xsd_open_content_mode of xs:defaultOpenContent
    xsd_attr_group* attribute_groups;
    xsd_attr_row* attributes;
    // The notations the schema declares: rows with their name and
    // namespace (ns) only.
    xsd_attr_row* notations;
    xsd_type_attrs* type_attrs;
    xsd_ic_set* identity_constraints;
    char* target_namespace;
    int32_t is_1_1;
    char* base_dir;
    int32_t include_depth;
    char** loaded_paths;
    uint64_t loaded_count;
    uint64_t loaded_capacity;
    quorvel_xsd_error_list* errors;
    char* compile_message;
    // Present only while compiling (NULL afterwards): every schema document
    // of the compilation and the table of their global declarations, for
    // the schema-document checks.
    xsd_loaded_doc* docs;
    uint64_t doc_count;
    xsd_decl_table* decls;
    // The records of each kind by name, built once the compile succeeded
    // (NULL before, and when lists are walked instead); see xsd_named.
    struct xsd_name_index* names;
    // What the validator keeps per schema (released with the handle).
    void* validator_state;
    void (*validator_state_free)(void*);
};

// ---- Shared routines (model.cpp)

// The normalised form of a type or reference name: "xs:" plus the local part
// for the prefixes xs and xsd, the local part for any other prefix, the name
// itself without a prefix. The result points into the argument or into the
// calling thread's ring of 8 slots; copy it before 8 more calls.
const char* xsd_local_name(const char* qname);
// Whole file in malloc'd memory with a NUL after it; NULL (and 0) when it
// cannot be read. Only regular files of at most kResourceMaxBytes are read;
// *outcome (when given) says how the read ended. xsd_read_file is for the
// file the caller named; xsd_read_schema_location for the documents a
// schema names, read as the thread's resource policy allows.
char* xsd_read_file(const char* path, size_t* out_len, int* outcome = nullptr);
char* xsd_read_schema_location(const char* path, size_t* out_len, int* outcome);
// The folder a schemaLocation is read against and the path to join to it
// (folder + "/" + rest): an absolute path, or a file URI of one, is read as
// it stands (folder ""), any other location against the including
// document's folder base.
inline void xsd_location_parts(const char* base, const char* location, const char** folder, const char** rest) {
    *folder = base;
    *rest = location;
    if (location[0] == 'f' && location[1] == 'i' && location[2] == 'l' && location[3] == 'e' && location[4] == ':') {
        const char* p = location + 5;
        if (p[0] == '/' && p[1] == '/' && p[2] == '/') p += 2;  // file:///path
        if (p[0] == '/') {
            *folder = "";
            *rest = p;
        }
        return;
    }
    if (location[0] == '/') *folder = "";
}
// Replaces the compile message with a copy of message. The message starts
// with the place of the schema element last given to xsd_error_site
// ("line L, column C: "), unless it names a place itself.
void xsd_set_error(quorvel_xsd* xsd, const char* message);
// The schema element the compile checks of the calling thread stand at,
// whose place the next compile message gives; NULL for none. The compile
// driver clears it between checks.
void xsd_error_site(quorvel_element* e);
// The site is the global declaration of that kind (XSD_DECL_*), namespace
// and name, when the compilation's declaration table holds one.
void xsd_error_site_of(const quorvel_xsd* xsd, int32_t kind, const char* ns, const char* name);
// Opens (xsd) or closes (NULL) the compilation whose messages take the
// site's place; outside one, messages carry no place. The driver closes it
// before the schema documents are freed.
void xsd_error_scope(const quorvel_xsd* xsd);
void xsd_set_errorf(quorvel_xsd* xsd, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The compile checks' message: formatted and cut to 159 bytes, stored as the
// handle's message; returns -1, the checks' answer for a violation.
int xsd_check_fail(quorvel_xsd* xsd, const char* format, ...) __attribute__((format(printf, 2, 3)));

void xsd_cm_free(xsd_cm_node* list);
void xsd_alternatives_free(xsd_type_alternative* list);
void xsd_free_simple_one(xsd_simple_type* type);
xsd_cm_node* xsd_cm_copy_list(const xsd_cm_node* list);
xsd_attr_row* xsd_copy_attr_rows(const xsd_attr_row* list);
void xsd_attr_rows_free(xsd_attr_row* list);
// Releases every component list of the handle (the handle stays usable,
// empty, with its message).
void xsd_free_components(quorvel_xsd* xsd);

// Appends a copy of message to the list; false when memory runs out.
bool xsd_error_list_append(quorvel_xsd_error_list* list, const char* message);
void xsd_error_list_free(quorvel_xsd_error_list* list);
// The record of a validation that memory ran out in: its one message,
// "validation stopped: out of memory". A shared constant, so that it can
// stand even when no list could be made; freeing it does nothing.
quorvel_xsd_error_list* xsd_error_list_no_memory();
// The i-th message (from 0) or NULL past the end, in constant time once
// the index is built.
const char* xsd_error_list_at(quorvel_xsd_error_list* list, uint64_t i);

// Work done by the schema code on the calling thread: name lookups, and
// steps up chains of derivations and of substitution group heads. Tests read
// it to check that such costs grow with the schema, not with its square.
extern thread_local uint64_t xsd_work_steps;
// Set when a helper that answers yes or no during a validation (is this a
// member of that substitution group, does the pattern match) lost an
// allocation: its answer then means nothing, and the validation ends as
// out of memory, never with a verdict. The validation clears it first.
extern thread_local bool xsd_lost_memory;

// Kinds of records in the name index.
enum xsd_named_kind : int32_t {
    XSD_NAMED_ELEMENT = 0,
    XSD_NAMED_COMPLEX = 1,
    XSD_NAMED_SIMPLE = 2,
    XSD_NAMED_TYPE_ATTRS = 3,
    XSD_NAMED_GROUP = 4,
    XSD_NAMED_ATTR_GROUP = 5,
    XSD_NAMED_ATTRIBUTE = 6,
    XSD_NAMED_KINDS = 7,
};

// Builds the name index of a compiled schema: every record of the
// component lists by kind and exact name, in list order, so that a lookup
// costs a hash of the name and a look at the records of that name rather
// than a walk of the list. Built once the lists no longer change; false when
// memory runs out (the schema then must not be used).
bool xsd_name_index_build(quorvel_xsd* xsd);
void xsd_name_index_free(quorvel_xsd* xsd);
// The records of a kind with exactly that name, in list order: true with
// *records and *count set (count 0 for none) when the schema has an index;
// false when it has none, and the caller walks the list.
bool xsd_named(const quorvel_xsd* xsd, int32_t kind, const char* name, const void* const** records, size_t* count);

// Lookups by name and namespace: with a NULL or empty namespace the first
// record of that name; otherwise the first with that name and namespace,
// failing that the first with that name and no namespace.
xsd_element_decl* xsd_find_element(const quorvel_xsd* xsd, const char* name, const char* ns);
xsd_cm_node* xsd_find_complex_type(const quorvel_xsd* xsd, const char* name, const char* ns);
xsd_type_attrs* xsd_find_type_attrs(const quorvel_xsd* xsd, const char* name, const char* ns);
xsd_simple_type* xsd_find_simple_type(const quorvel_xsd* xsd, const char* name, const char* ns);
// By name alone (first match).
xsd_model_group* xsd_find_group(const quorvel_xsd* xsd, const char* name);
xsd_attr_group* xsd_find_attr_group(const quorvel_xsd* xsd, const char* name);
xsd_attr_row* xsd_find_attribute(const quorvel_xsd* xsd, const char* name);

// The declaration table (valid while compiling): the schema element of
// that kind, namespace (NULL none) and local name, or NULL.
quorvel_element* xsd_decl_find(const xsd_decl_table* table, int32_t kind, const char* ns, const char* local);
// The same with the index of the document that holds it (may be NULL).
quorvel_element* xsd_decl_find_in(const xsd_decl_table* table, int32_t kind, const char* ns, const char* local,
                                  int32_t* doc);
// Adds a declaration (the first of a name stays); false without memory.
bool xsd_decl_add(xsd_decl_table* table, int32_t kind, const char* ns, const char* local, quorvel_element* element,
                  int32_t doc);
void xsd_decl_table_free(xsd_decl_table* table);

// Element helpers of the compiler and the checks: true when e is in the
// schema namespace (or, with none_too, in no namespace) with that local name.
bool xsd_is_schema_element(quorvel_element* e, const char* local, bool none_too);
// The local name of an element of the schema namespace, else NULL.
const char* xsd_schema_local_name(quorvel_element* e);
quorvel_element* xsd_first_child_element(quorvel_element* e);
quorvel_element* xsd_next_element(quorvel_element* e);

// The schema-document checks, run in this order on the main document
// before capture; each answers 0 when it passes, else nonzero after storing
// its message.
int xsd_check_structure(quorvel_xsd* xsd, quorvel_element* root, int depth);
int xsd_check_derivation(quorvel_xsd* xsd, quorvel_element* root);
int xsd_check_refs(quorvel_xsd* xsd, quorvel_element* root);
int xsd_upa_check_node(quorvel_xsd* xsd, quorvel_element* particle, const char* target_namespace, int depth);
int xsd_check_include_tns_pass(quorvel_xsd* xsd, quorvel_element* root, const char* target_namespace,
                               const char* base_dir, int depth);

// Attribute values and ids of schema elements: every value read as its
// attribute's type reads it, every id a name used once per document. Runs
// over each loaded document of the compilation (root alone when the handle
// lists none); 0 when all pass, else -1 after storing the message.
int xsd_check_attribute_values(quorvel_xsd* xsd, quorvel_element* root);
// ---- Facets and values (check_facets.cpp)
// The facets of every simple-type restriction of every document of the compilation (their
// values, which the base admits, their agreement with each other and with
// the base) and the default and fixed values of declarations; 0 when all
// is well, else -1 with the message stored.
int xsd_check_facets(quorvel_xsd* xsd, quorvel_element* root);
// Whether a and b are one value of the type the element or attribute
// declaration decl gives (lists item by item, unions by the member that
// reads each): 1 yes, 0 no, -1 when the type cannot be followed.
int xsd_declared_values_equal(quorvel_xsd* xsd, quorvel_element* decl, const char* a, const char* b);
// ---- Conditional inclusion (conditions.cpp)
// Takes out of a schema document, before anything reads it, every element
// whose attributes of the versioning namespace (vc:minVersion, maxVersion,
// typeAvailable, typeUnavailable, facetAvailable, facetUnavailable) leave it
// out of a schema read by version 1.1 (v11) or 1.0. 0 when done, else -1
// with the message stored (a condition that is not well written).
int xsd_apply_conditions(quorvel_xsd* xsd, quorvel_element* root, bool v11);
// ---- Constructs of version 1.1 (check_version.cpp)
// In a schema whose main document does not say version="1.1": the first
// assertion, type alternative, open content, default attribute group or
// wildcard exclusion of any of its documents refuses it (their message
// names the construct, its line and how to turn version 1.1 on). 0 when
// there is none, else -1 with the message stored.
int xsd_check_version_constructs(quorvel_xsd* xsd);
// ---- Derivation of complex types (check_derive.cpp)

// Runs over every document of the compilation with the declaration table
// built: the kind of each derivation's base, circles among types and among
// substitution groups, substitution group members' types, the attribute
// uses of types and attribute groups, that an extension keeps its base's
// kind of content, and that the content model of each complex-content
// restriction restricts its base's. 0 when all pass, else -1 after storing
// the message.
int xsd_check_derive(quorvel_xsd* xsd);
// The content model of each complex type (an extension's joined to its
// base's, group references and substitution groups followed) decides each
// child's particle from the children before it. 0 when all do, else -1
// after storing the message.
int xsd_check_deterministic(quorvel_xsd* xsd);
// 1 when every namespace the derived wildcard (xs:any or xs:anyAttribute)
// admits, the base wildcard admits, each read as a set of namespaces
// (##other, ##local and ##targetNamespace against the namespace of the
// document each is written in, NULL for none); else 0. A notNamespace list
// is not compared (1).
int xsd_wildcard_ns_subset(quorvel_element* derived, const char* derived_tns, quorvel_element* base,
                           const char* base_tns);
// ---- Attribute wildcards of complex types (attr_wildcards.cpp)

// An attribute wildcard: a namespace list ("##any", or namespaces with
// ##local for none; "" admits none; NULL: no wildcard), a notNamespace
// list, a resolved notQName list (NULL for none) and its processContents.
// The strings are in working memory.
struct xsd_attr_wild {
    char* ns;
    char* not_ns;
    char* not_qname;
    int32_t process;
};
enum : int { XSD_WILD_OK = 0, XSD_WILD_NO_MEMORY = -1, XSD_WILD_NOT_EXPRESSIBLE = -2 };
void xsd_attr_wild_clear(xsd_attr_wild* w);
// The wildcard of holder (a complex type, its extension or restriction, or
// an attribute group): its anyAttribute and the wildcards of the attribute
// groups it uses (and of extra_group, when given), intersected; out->ns
// stays NULL without any. XSD_WILD_NOT_EXPRESSIBLE when a version 1.0
// schema cannot write the intersection.
int xsd_complete_attr_wildcard(const quorvel_xsd* x, quorvel_element* holder, quorvel_element* extra_group,
                               xsd_attr_wild* out);
// into becomes the union of into and base (an extension's wildcard and its
// base's), keeping into's processContents when it has a wildcard.
int xsd_attr_wild_unite(const quorvel_xsd* x, xsd_attr_wild* into, const xsd_attr_wild* base);
// The wildcard a complex type's instances see: its complete wildcard, for
// an extension united with the base type's.
int xsd_type_attr_wildcard(const quorvel_xsd* x, quorvel_element* type, xsd_attr_wild* out, int depth = 0);
// 1 when every name derived admits, base admits; 0 when not; -1 when memory
// ran out. By version 1.0's rule (version_1_0), a negation is a subset of
// another only when both negate the same namespaces.
int xsd_attr_wild_subset(const xsd_attr_wild* derived, const xsd_attr_wild* base, bool version_1_0);
// Whether a restriction's attribute wildcard w, a set of namespaces, is a
// subset of its base's ##other (of target namespace tns) by the version
// 1.0 rule: none of its members is tns, while names in no namespace may be
// among them (version 1.1 reads ##other as excluding those too, and
// compares the wildcards as sets).
bool xsd_attr_wild_subset_of_other_1_0(const xsd_attr_wild* w, const xsd_attr_wild* base, const char* tns);
// Whether the wildcard admits namespace ns ("" or NULL none).
bool xsd_attr_wild_admits_ns(const xsd_attr_wild* w, const char* ns);
// processContents of an anyAttribute or any element.
int32_t xsd_attr_wild_process(quorvel_element* any_attribute);
// The attribute group an attributeGroup reference names, or NULL.
quorvel_element* xsd_attribute_group_named(const quorvel_xsd* x, quorvel_element* ref);
// notQName resolved against the bindings in scope at the wildcard e:
// "{uri}local" entries and the keywords (compile.cpp).
char* xsd_resolve_not_qname(quorvel_element* e, const char* list);

// ---- Components, references and identity-constraint paths (check_components.cpp)

// Over every document of the compilation (xsd->docs, xsd->decls): one name
// per global component and identity constraint, type, base, item, member,
// substitution group and keyref references resolved to their kind in a
// namespace the document imports, the import rules, and the paths of
// identity constraints. 0 when all pass, else -1 with the message stored.
int xsd_check_components(quorvel_xsd* xsd);

// Whether the document declares an attribute in its target namespace: a
// global one, or a local one of qualified form.
bool xsd_declares_qualified_attribute(quorvel_element* root);

// The compile driver (compile.cpp): text of len bytes, schemaLocations
// resolved against base_dir (NULL: not followed).
quorvel_xsd* xsd_compile_impl(const char* text, size_t len, const char* base_dir, int* status);

// ---- Schema-document, reference, derivation and particle checks ---------------------------------

// The checks themselves (xsd_check_structure, xsd_check_derivation,
// xsd_check_refs, xsd_upa_check_node, xsd_check_include_tns_pass) are
// declared with the compile driver above. Messages are cut at 159 bytes
// (the reference, derivation and include messages at 511).

// 1 when the attribute (full name) may stand on the schema element of that
// local name, at top level (top 1) or below.
int xsd_attr_allowed(const char* local_name, int top, const char* attribute_name);
// The URI bound to prefix (prefix_len bytes; NULL or 0: the default
// namespace) in scope at e, "" when none. Points into the document.
const char* xsd_ns_for_prefix(quorvel_element* e, const char* prefix, size_t prefix_len);
// While one lives (on the compiling thread), xsd_ns_for_prefix knows which
// elements of the schema's documents (x->docs as they stand when it is
// made) declare namespaces, and reads the declarations of those alone: the
// passes of a compile resolve the same references again and again, each a
// climb to the root. It must end before those documents are freed; x NULL
// knows nothing.
class xsd_prefix_scope {
public:
    explicit xsd_prefix_scope(const quorvel_xsd* x);
    ~xsd_prefix_scope();
    xsd_prefix_scope(const xsd_prefix_scope&) = delete;
    xsd_prefix_scope& operator=(const xsd_prefix_scope&) = delete;

private:
    void* state_;
    void* previous_;
};
// Elements whose namespace declarations xsd_ns_for_prefix read on this
// thread (the work a test can bound).
extern thread_local uint64_t xsd_prefix_climb_steps;
// Resolves a QName written at e into namespace and local name (views into
// the document or the text); false with both "" for an empty text or an
// unbound prefix. The prefixes xml and xmlns are bound implicitly.
bool xsd_resolve_qname(quorvel_element* e, const char* qname, const char** ns, const char** local);
// The first child of e that is a schema element of that local name.
quorvel_element* xsd_find_child(quorvel_element* e, const char* local);
// The complexContent extension of a complex type element that takes its
// base's content as it is (it adds no particle, or an empty one, and is
// not mixed), or NULL. Such a type has simple content when its base has.
quorvel_element* xsd_content_taking_extension(quorvel_element* type);
// The first xs:anyAttribute below e, depth first, through schema elements.
quorvel_element* xsd_find_any_attribute(quorvel_element* e);
// 1 when the wildcard namespace list admits namespace n ("" none) in a
// schema whose target namespace is t (NULL none).
int xsd_upa_ns_covers(const char* list, const char* n, const char* t);
// Pairs of first-set members xsd_upa_check_node compared on this thread
// (the work a test can bound).
extern thread_local uint64_t xsd_upa_comparisons;
// 1 when the particle can match nothing.
int xsd_upa_nullable(quorvel_element* particle, int depth);

// ---- Block, final and abstract (check_final.cpp) ------------------------------------------------

// Derivation methods, as flags of block, final, blockDefault and finalDefault.
constexpr int32_t kXsdDerivExtension = 1;
constexpr int32_t kXsdDerivRestriction = 2;
constexpr int32_t kXsdDerivSubstitution = 4;
constexpr int32_t kXsdDerivList = 8;
constexpr int32_t kXsdDerivUnion = 16;

// The flags a block or final value names ("#all" names every allowed one),
// kept to the allowed ones; NULL gives 0.
int32_t xsd_derivation_flags(const char* value, int32_t allowed);
// A block or final attribute of a schema element, else the schema
// document's default of that kind (blockDefault or finalDefault), as flags
// kept to the allowed ones.
int32_t xsd_derivation_attr(quorvel_element* e, const char* attribute, const char* default_attribute,
                            int32_t allowed);
// Whether the type named derived (namespace derived_ns) is the type named
// base or derives from it in the compiled schema (by extension,
// restriction, or as a member of a union base): 1 valid, 0 derived only
// through a method in `blocked` or in the base's own block (or, with
// between_too, one that a type in between blocks), -1 not derived (or a
// type not found). xsi:type is held to the declaration's and the declared
// type's blocks; a substitution group member also to those in between.
int xsd_type_derives(const quorvel_xsd* schema, const char* derived, const char* derived_ns, const char* base,
                     const char* base_ns, int32_t blocked, bool between_too);
// The global element declaration of that local name and namespace (NULL
// or empty: no namespace), by exact name.
const xsd_element_decl* xsd_find_global_element(const quorvel_xsd* schema, const char* name, const char* ns);
// The type an element declaration stands for: its own, else the first
// substitution group head's (up the chain), else xs:anyType.
const char* xsd_decl_type(const quorvel_xsd* schema, const xsd_element_decl* d);
// The namespace of that type (NULL for none or a built-in).
const char* xsd_decl_type_ns(const quorvel_xsd* schema, const xsd_element_decl* d);
// Finds the head_type of every declaration without a type of its own, each
// chain of heads walked once. Run once the name index is built.
void xsd_resolve_head_types(quorvel_xsd* schema);
// Compile-time check: no derivation, list item type, union member or
// substitution group member names a type or head whose final forbids it.
// 0 when it passes, else nonzero after storing its message.
int xsd_check_final(quorvel_xsd* xsd);
// ---- The children of schema elements ------------------------------------------------------------

// Run after the structure check: which child elements each schema element
// of the document holds, how many and in what order; that none holds text
// (appinfo and documentation aside, whose content is not read); that a
// facet other than enumeration, pattern and assertion is given once per
// restriction; and where an all group may stand (its bounds, the groups it
// references or is referenced from, the content an extension joins it to).
// 0 when all is well, else -1 after storing the first fault's message.
int xsd_check_children(quorvel_xsd* xsd, quorvel_element* root);

// ---- Instance validation, content automaton, identity constraints, assertions -------------------

#include "core/core.h"  // quorvel_grow_array

// The content-model automaton of one root particle: built once (on first
// use) and kept in the particle's `cache`. Counters stand for occurrence
// bounds, so its size is linear in the particle tree (group references
// expanded; a model whose expansion passes a fixed size cap is refused).
struct xsd_cm_automaton;

// The particle's automaton, built and published on first use (threads that
// race build one each and keep the first published). NULL only when memory
// runs out; a refused model gives an automaton that xsd_cm_automaton_failed
// reports.
const xsd_cm_automaton* xsd_cm_automaton_for(quorvel_xsd* schema, const xsd_cm_node* root);
xsd_cm_automaton* xsd_cm_automaton_build(quorvel_xsd* schema, const xsd_cm_node* root);
void xsd_cm_automaton_free(xsd_cm_automaton* automaton);
bool xsd_cm_automaton_failed(const xsd_cm_automaton* automaton);
// Element particles of the model that carry a type (local declarations), in
// build order: count and the i-th.
size_t xsd_cm_automaton_local_count(const xsd_cm_automaton* automaton);
const xsd_cm_node* xsd_cm_automaton_local_at(const xsd_cm_automaton* automaton, size_t i);

// Element particle against a child's local name and namespace URI (NULL or
// "" for none); `unit` is the schema's target namespace.
bool xsd_particle_name_matches(const xsd_cm_node* particle, const char* local, const char* ns, const char* unit);
// Whether the element named local (namespace ns) is in the substitution
// group headed by head (up a chain of any length): 1 yes, 0 no, -1 when
// memory ran out on the climb (xsd_lost_memory is then set).
int xsd_substitutes(const quorvel_xsd* schema, const char* head, const char* local, const char* ns);
// The same for a head of that local name in head_ns (NULL: none): a head
// of the same local name in another namespace is another head.
int xsd_substitutes_ns(const quorvel_xsd* schema, const char* head, const char* head_ns, const char* local,
                       const char* ns);
// The declaration that d names as its i-th substitution group head (local
// name of n bytes at name): the one of that expanded name when d knows the
// head's namespace, else the first of that local name other than d.
const xsd_element_decl* xsd_head_declaration(const quorvel_xsd* schema, const xsd_element_decl* d, size_t i,
                                             const char* name, size_t n);

// ---- Wildcards: exclusions and processContents (content.cpp)

// Whether a namespace list (as written: URIs, ##any, ##other, ##local,
// ##targetNamespace) admits the namespace ns (NULL or "" for none); unit
// is the target namespace of the wildcard's schema document.
bool xsd_ns_list_admits(const char* list, const char* ns, const char* unit);
// Whether a version 1.1 wildcard's notNamespace (not_ns, as written) or
// notQName (not_qname: entries "{uri}local", "##defined" and
// "##definedSibling" separated by spaces) leaves out the name local in
// namespace ns. ##defined stands for the names of global declarations (of
// elements, or of attributes when attribute is true); ##definedSibling for
// the element particles of the content model run by `siblings`.
bool xsd_wildcard_excludes(const quorvel_xsd* schema, const char* not_ns, const char* not_qname, const char* local,
                           const char* ns, const char* unit, bool attribute, const xsd_cm_automaton* siblings);
// Wildcard particles of the model (open content included), build order.
size_t xsd_cm_automaton_wildcard_count(const xsd_cm_automaton* automaton);
const xsd_cm_node* xsd_cm_automaton_wildcard_at(const xsd_cm_automaton* automaton, size_t i);
// Whether an element particle without a type of its own (a reference)
// takes the child, by name or substitution group.
bool xsd_cm_automaton_has_reference(const xsd_cm_automaton* automaton, const quorvel_xsd* schema, const char* local,
                                    const char* ns);

// Whether the model derived admits a sequence of children the model base
// refuses (NULL: empty content): 1 when it does (witness, when given, gets
// the shortest such sequence), 0 when it does not, -1 when it was not
// decided (models past the exploration's size, or no memory).
// With a visitor, each step both models take on one child during the
// exploration is shown to it: the particle of derived and the one of base
// that took the child (as xsd_cm_run::step tells them), so that a
// restriction's particles are compared with the base's at their place.
// When it answers nonzero the exploration stops and that is the answer.
struct xsd_cm_pair_visitor {
    int (*visit)(void* context, const xsd_cm_node* derived, const xsd_cm_node* base);
    void* context;
};
int xsd_cm_admits_more(quorvel_xsd* schema, const xsd_cm_node* derived, const xsd_cm_node* base, const char* unit,
                       char* witness, size_t witness_size, const xsd_cm_pair_visitor* visitor = nullptr);
// Every complex-content restriction of the compiled schema against its
// base by the sequences each admits; 0 when all pass, else -1 with the
// message stored.
int xsd_check_restriction_languages(quorvel_xsd* schema);

// Most configurations (state plus counter values) a run keeps at once.
// Counted repetitions nested in counted repetitions with large bounds can
// reach any number of counter combinations; past this the run stops and
// the sequence counts as not checked (step answers -2).
constexpr size_t kXsdMaxConfigurations = size_t(1) << 16;

// One run of an automaton over a child sequence; reusable across runs (its
// arrays are kept between them). Zero-initialise, set schema and unit, then
// init/step/accepts, and release at the end.
struct xsd_cm_run {
    quorvel_xsd* schema;
    const char* unit;
    const xsd_cm_automaton* a;
    size_t stride;
    quorvel_grow_array<uint32_t> cur;
    quorvel_grow_array<uint32_t> next;
    uint32_t* marks;
    size_t mark_cap;
    uint32_t gen;
    uint64_t* hash;
    size_t hash_cap;
    uint32_t hash_gen;
    uint32_t* tmp;
    size_t tmp_cap;
    bool overflow;  // a configuration set passed kXsdMaxConfigurations
    // Set by the caller: the run may keep cur as the states a child led to
    // without their empty transitions followed (open), for automata where a
    // child's name labels one transition only; settle() before accepts()
    // and expected(). A long chain of optional particles then costs each
    // child the states between it and the next, not all that remain.
    bool lazy;
    bool open;

    // Starts at the automaton's start state; false when memory runs out.
    bool init(const xsd_cm_automaton* automaton);
    // Follows the empty transitions of an open cur; false when memory runs
    // out or the set grows too large (overflow).
    bool settle();
    // Consumes one child: 1 when some configuration survives, 0 when none
    // does (the sequence is rejected), -1 out of memory, -2 too many
    // configurations. *matched gets the
    // first particle that took the child.
    int step(const char* local, const char* ns, const xsd_cm_node** matched);
    bool accepts() const;
    // The particles a next child could be taken by from where the run
    // stands (element particles by name, then wildcards), each name once:
    // at most max written to out; *more set when there were others.
    size_t expected(const xsd_cm_node** out, size_t max, bool* more) const;
    void release();

    bool ensure_marks();
    void next_generation();
    uint32_t* scratch_config();
    bool add(quorvel_grow_array<uint32_t>& set, const uint32_t* config);
    bool close(quorvel_grow_array<uint32_t>& set);
    bool particle_matches(const xsd_cm_node* p, const char* local, const char* ns) const;
};

// 1 when the children (local names, namespace URIs or NULL) are allowed by
// the content model, 0 when not or when memory runs out.
int xsd_content_valid(quorvel_xsd* schema, const xsd_cm_node* root, const char* unit_namespace, const char** names,
                      const char** namespaces, size_t n);

// ---- Typed identity values and IDs (identity_values.cpp) ----------------------------------------

// The process-lifetime copy of a built-in name ("xs:local"), NULL for a
// name that is none.
const char* xsd_builtin_interned(const char* name);
// The built-in a value of the simple type is read as (for a union, that of
// the first member that accepts the value), or NULL (no member does, a name
// resolves to nothing); *list is set when the type is a list, the answer
// then being its item type's, and *list_type (when given) to that list.
const char* xsd_builtin_root(const quorvel_xsd* schema, const xsd_simple_type* type, const char* value, bool* list,
                             const xsd_simple_type** list_type = nullptr);
// Appends a value of a list type item by item (each item's typed value,
// the type of an item of a union item type being the member that reads
// it), so that lists of equal items, however spaced, are equal bytes, a
// list of one item is that item's value, and an empty list is a value of
// its own. False when memory runs out.
bool xsd_put_list_value(quorvel_grow_array<char>& out, const quorvel_xsd* schema, const xsd_simple_type* list,
                        const char* value);
// Appends the value in a form in which equal values of the built-in type
// are equal bytes: a byte naming the type's primitive (text, decimal,
// float, double, boolean, or another primitive by name), then the value in
// its shortest form. A NULL built-in is text as written. False when memory
// runs out.
bool xsd_put_typed_value(quorvel_grow_array<char>& out, const char* builtin, const char* value);
// A value of a date or time built-in (dateTime, time, date, the g forms) as
// bytes equal for equal values: its instant in UTC when it has a zone, the
// time on its own clock when not (never equal to a zoned one), so that
// 2020-01-01T00:00:00Z and 2020-01-01T01:00:00+01:00 are one key. false
// for another type, a value that does not read, or no memory.
bool xsd_put_moment_key(quorvel_grow_array<char>& out, const char* type_name, const char* value);

// The type each validated node with a simple value was read as: the
// element's own text (attr NULL) or an attribute by local name. `fallback`
// is the default or fixed value the schema gives an attribute the element
// does not carry (NULL when it is written). Strings are borrowed from the
// schema and the document.
struct xsd_node_type {
    quorvel_element* owner;  // NULL for an empty slot
    const char* attr;
    const char* builtin;  // NULL: no built-in (read as text)
    const char* fallback;
    const xsd_simple_type* list;  // a list type the value was read as, else NULL
};

struct xsd_node_types {
    xsd_node_type* slots = nullptr;  // open addressing, at most three quarters full
    size_t cap = 0;
    size_t count = 0;
    static uint64_t hash(const quorvel_element* owner, const char* attr);
    // Records (or replaces) the entry of a node; false when memory runs out.
    bool put(quorvel_element* owner, const char* attr, const char* builtin, const char* fallback,
             const xsd_simple_type* list = nullptr);
    const xsd_node_type* get(const quorvel_element* owner, const char* attr) const;
    void release();
};

// The ID values of one document, each with the element it identifies. A
// value is borrowed from the document (or the schema, for a default) and
// is one token: it ends at the first white space or NUL there, so an entry
// needs no length or hash of its own (two words per slot, as IDs may be
// as many as the elements).
struct xsd_id_entry {
    const char* text;  // NULL for an empty slot
    const quorvel_element* owner;
};

struct xsd_id_set {
    xsd_id_entry* slots = nullptr;
    size_t cap = 0;
    size_t count = 0;
    // Adds a value (len bytes, followed by white space or NUL); *duplicate
    // when another element has it already. False when memory runs out.
    bool add(const char* value, size_t len, const quorvel_element* owner, bool* duplicate);
    bool contains(const char* value, size_t len) const;
    void release();
};

// ---- Redefinitions (redefine_checks.cpp) ---------------------------------------------------------

// Checks the children of every redefine element of the documents read
// (x->docs and x->decls filled): each names a component of its kind that
// the schema declares, a type derives from its own original, a group or
// attribute group refers to itself at most once (a group with occurrence
// 1). 0 when they pass, else nonzero after storing the message.
int xsd_check_redefinitions(quorvel_xsd* x);
// A path with empty and "." segments dropped and ".." applied, as the
// compiler names the documents it reads (working memory; NULL out of memory).
char* xsd_normalised_path(const char* combined);
