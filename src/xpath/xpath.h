// The XPath engine's shared types: values and node sets, synthetic nodes and
// carriers, tokens, the syntax tree, shared trees and the expression cache.
// Every source of the engine, and every later subsystem that parses or
// evaluates XPath, includes this header and no other of the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "quorvel.h"
#include "xpath/xpath_services.h"

// A malloc'd copy of s (released with free); a refusal is counted as lost
// memory, as quorvel_plain_malloc counts it, so that the evaluation that
// asked answers that memory ran out.
inline char* xpath_plain_strdup(const char* s) {
    const size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(quorvel_plain_malloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

// ---- Values -------------------------------------------------------------------------

enum quorvel_xpath_result_kind : int32_t {
    XPATH_NODESET = 0,  // also every 2.0/3.1 sequence
    XPATH_BOOLEAN = 1,
    XPATH_NUMBER = 2,
    XPATH_STRING = 3,
    XPATH_FREED = 127,  // lying on the thread's free list
};

struct quorvel_xpath_node_set;

struct quorvel_xpath_result {
    int32_t kind;
    union {
        quorvel_xpath_node_set* nodeset;  // owned; NULL = empty
        int32_t boolean;
        double number;
        char* string;  // owned; NULL = ""
        void* free_link;
    } value;
    int32_t exact_integer_set;  // print exact_integer instead of the double
    int64_t exact_integer;
    const char* type_name;  // static XML Schema type name, NULL for a plain value
    int32_t typed_number;   // print in the XML Schema canonical form
    char* cached_string;    // owned
    // Documents the evaluation made that the items live in (constructed
    // nodes, parsed texts), chained by adoption under the first; freed with
    // the result, so repeated evaluations leave the context document as it
    // was. NULL for none.
    quorvel_document* documents;
    // The joined texts of text runs read through the public value reader
    // (one per item, made when first asked for); NULL for none.
    char** run_texts;
    size_t run_text_count;
};

// Integers of this magnitude and above are not all doubles: they are kept
// exact beside the double (exact_integer_set) where the engine can.
constexpr double kXpathExactDoubleLimit = 9007199254740992.0;

// The exact integer value of r: an exact integer kept beside the double, a
// whole xs:integer double below 2^53, or one typed integer item. False for
// anything else (decimals, doubles, text, nodes).
bool xpath_exact_integer(const quorvel_xpath_result* r, int64_t* out);

// The value of an item that is an xs:integer (or a type derived from it)
// within 64 bits; false for any other item.
bool xpath_integer_item(const quorvel_node* item, int64_t* out);

// Reads text that is all an integer within 64 bits; false otherwise.
bool xpath_integer_text(const char* text, int64_t* out);

// Writes the text of an xs:integer item of value v (tag included, at most
// 23 bytes with the NUL, written by hand: ranges and positions write one
// per item); its length.
size_t xpath_integer_item_text(int64_t v, char* text);

constexpr size_t kXpathInlineSlots = 16;
constexpr size_t kXpathMaxNodesetCapacity = 4000000;
// Descendant searches of a document walk its tree until this many have
// run; the next one builds the document's element index. A build costs
// about as much as a dozen walks of a plain search and a handful of walks
// of a search that reads text, so a document searched only a few times
// never pays for it, and one searched more has paid about the build's cost
// in walks before it is made.
constexpr uint32_t kXpathIndexAfterScans = 8;
// Item pointers at or below this are never stored and are skipped by readers.
constexpr uintptr_t kXpathLowestItem = 4095;

struct quorvel_xpath_node_set {
    quorvel_node** items;  // inline_items while they suffice, else a heap array
    size_t count;
    size_t capacity;
    int32_t owns_attributes;  // frees its kind-6 items
    int32_t owns_namespaces;  // frees its kind-7 items
    int32_t owns_carriers;    // frees its kind-8 items
    int32_t is_sequence;      // a 2.0/3.1 sequence (changes the boolean value of one item)
    // Holders besides the first (see xpath_nodeset_share): a set with any
    // is read by all of them and changed by none, and each holder's
    // xpath_nodeset_free drops its hold, the last one freeing the set.
    int32_t shares;
    quorvel_node* inline_items[kXpathInlineSlots];
};

// ---- Synthetic nodes ----------------------------------------------------------------

constexpr int32_t kXpathAttributeNode = 6;
constexpr int32_t kXpathNamespaceNode = 7;
constexpr int32_t kXpathCarrierNode = 8;

struct quorvel_xpath_attribute_node {
    int32_t kind;  // 6
    char* name;
    char* value;
    char* namespace_uri;  // NULL for none
    quorvel_element* owner;  // borrowed
    // Without an owner (a constructed attribute): a number of its own,
    // shared by its copies, so they are one node; 0 otherwise.
    uint64_t identity;
};

// A number no other parentless attribute of the process has.
uint64_t xpath_new_attribute_identity();

struct quorvel_xpath_namespace_node {
    int32_t kind;  // 7
    char* prefix;
    char* uri;
    quorvel_element* parent;  // borrowed
};

struct quorvel_xpath_tree;
struct quorvel_xpath_ast_node;

// What a carrier refers to besides its text. Node references and function
// bodies are never written into item text: a text that merely looks like one
// (any string can begin with byte 0x03) has no reference and is refused by
// every reader that needs one.
enum quorvel_xpath_carrier_ref : int32_t {
    XPATH_REF_NONE = 0,
    XPATH_REF_NODE = 1,      // text 0x03 "P": ref.node is the element
    XPATH_REF_FUNCTION = 2,  // text 0x03 "FN" 0x02 params 0x02: ref.function
    XPATH_REF_MAP = 3,       // text 0x03 "MAP" ...: ref.map is the map or array
};

struct quorvel_xpath_map_value;

struct quorvel_xpath_variable_binding;

// The variables an inline function uses from where it was written, with
// the values they had then: shared by every copy of the function item.
struct quorvel_xpath_closure {
    int32_t refs;  // atomic
    size_t count;
    quorvel_xpath_variable_binding** bindings;  // owned, with their values
    quorvel_xpath_closure* next_free;  // link of the list the last release frees from
};

// An inline function's body: a subtree of a shared tree that the carrier
// keeps alive (one reference on the tree) for as long as it lives.
struct quorvel_xpath_function_ref {
    quorvel_xpath_tree* tree;           // one reference held
    const quorvel_xpath_ast_node* body;  // inside tree
    quorvel_xpath_closure* closure;     // one reference held; NULL when it captured nothing
};

// The focus a named reference to a function that reads it (name#0,
// position#0, lang#1, ...) was made in: the function reads this one
// wherever it is called. item NULL: there was no context item.
struct quorvel_xpath_focus {
    quorvel_node* item;  // a tree node (borrowed), or a synthetic item the carrier owns
    size_t position;
    size_t size;
};

struct quorvel_xpath_carrier {
    int32_t kind;  // 8
    int8_t ref_kind;   // quorvel_xpath_carrier_ref
    // A named reference (ref_kind XPATH_REF_NONE, text 0x03 "FR...") that
    // carries the focus it was made in (ref.focus).
    uint8_t has_focus : 1;
    // An xs:integer item whose value is also kept in ref.integer, so that
    // arithmetic and aggregates over it need not read its text back.
    uint8_t has_integer : 1;
    // The atomic type the item was made as when its tag alone does not tell
    // it (xs:short under the integer tag, xs:NCName under a plain string):
    // a xpath_type_label, 0 for none.
    uint8_t type_label;
    // 1 when text lies in the carrier's own block, right after the record
    // (freed with it), 0 when it is a block of its own; 2 as 1, the block
    // carved from a slab of items (see xpath_item_slab_release).
    uint8_t inline_text;
    char* text;        // owned, NUL-terminated (may hold 0x01 and 0x02 inside)
    size_t length;     // bytes of text
    union {
        quorvel_node* node;
        quorvel_xpath_function_ref function;
        quorvel_xpath_map_value* map;  // one reference held
        quorvel_xpath_focus focus;
        int64_t integer;  // has_integer
    } ref;
};

// Carrier text: a first byte other than 0x03 makes a string item; 0x03 and a
// tag make a tagged item (tags below; the engine and the function library
// write and read only these).
constexpr char kXpathTagMark = '\x03';
constexpr char kXpathTagNodeRef = 'P';
constexpr char kXpathTagBoolean = 'B';
constexpr char kXpathTagInteger = 'N';
constexpr char kXpathTagDecimal = 'D';
constexpr char kXpathTagFloat = 'F';  // "FR" function reference, "FN" 0x02 inline function
constexpr char kXpathTagDouble = 'O';
constexpr char kXpathTagEmpty = 'E';  // alone: the empty sequence; with text: xs:date
constexpr char kXpathTagAttribute = 'A';

struct quorvel_xpath_family {
    const char* type_name;
    char tag;
};
// The typed atomic families: xs:dateTime T, xs:date E, xs:time t, xs:gYear Y,
// xs:gYearMonth J, xs:gMonthDay K, xs:gDay Q, xs:gMonth H, xs:hexBinary X,
// xs:base64Binary W, xs:QName Z, the three durations d, xs:untypedAtomic U.
extern const quorvel_xpath_family xq_family_table[15];
// The instant a date, dateTime, time or Gregorian value (family tag and
// text after the tag) names, a value without a zone in the implicit one, as
// eq compares them: whole seconds and a fraction. 0 for another family or
// a text that does not parse.
int xpath_typed_instant(char tag, const char* text, int64_t* whole, double* fraction);

// ---- Records and conversions ----------------------------------------------------------

quorvel_xpath_result* xpath_result_new(int32_t kind);
void xpath_result_free(quorvel_xpath_result* result);

// Short-lived small blocks (texts, synthetic nodes, values) that an
// evaluation makes and drops for every item or tuple: taken from and given
// back to the thread's size-class lists, so a steady stream of them calls
// the C allocator only to fill a list. A block from xpath_small_alloc is a
// plain malloc'd block (free() may release it), and xpath_small_free takes
// any malloc'd block (or NULL). NULL when memory runs out.
void* xpath_small_alloc(size_t n);
void xpath_small_free(void* block);
// Lets go of the thread's slab of item records (items still alive keep it
// until the last is freed).
void xpath_item_slab_release();
// The largest request the size-class lists serve; larger ones go straight
// to the C allocator.
constexpr size_t kXpathSmallMax = 16 * (kXpathSmallClasses - 1) - 8;

quorvel_xpath_node_set* xpath_nodeset_new();
quorvel_xpath_node_set* xpath_nodeset_new_with_capacity(size_t n);
// Guarded append: NULL set or a pointer <= 4095 ignored; a set at the
// capacity limit silently keeps its items; NULL only when growth failed.
quorvel_xpath_node_set* xpath_nodeset_add(quorvel_xpath_node_set* set, quorvel_node* node);
// Unguarded append for sets the caller built itself; 0 when growth failed.
int xpath_nodeset_add_fast(quorvel_xpath_node_set* set, quorvel_node* node);
void xpath_nodeset_free(quorvel_xpath_node_set* set);
// One more holder of set (returned): a variable bound to another's value,
// a join table of a variable's items, hold the same set instead of a copy
// of its items. A shared set must not change: a holder that would refill
// it drops its hold and makes a set of its own (xpath_nodeset_is_shared).
// Sets are shared within one evaluation, on its thread: the count is no
// atomic.
inline quorvel_xpath_node_set* xpath_nodeset_share(quorvel_xpath_node_set* set) {
    set->shares++;
    return set;
}
inline bool xpath_nodeset_is_shared(const quorvel_xpath_node_set* set) { return set->shares > 0; }
void xpath_nodeset_dispose_node(quorvel_node* node);
quorvel_xpath_node_set* xpath_nodeset_deep_copy(const quorvel_xpath_node_set* set);
void all_nodes_preorder(quorvel_xpath_node_set* set, quorvel_node* node);

// An attribute node record of owner's attribute, in one block: the record,
// then its name, value and namespace texts (none for NULL or ""). NULL when
// memory runs out.
quorvel_node* xpath_attribute_node_new(quorvel_element* owner, const char* name, const char* value, const char* uri);

// New carriers (NULL when memory runs out). A node reference holds the
// element only beside the text; a function item holds a reference on tree.
quorvel_node* xpath_synth_text(const char* bytes, size_t length);
// An xs:integer item of value v (its text and the value beside it).
quorvel_node* xpath_integer_item_new(int64_t v);
// Writes v into an xs:integer item this evaluation made and alone holds,
// text and value: a slot's item written again for each binding.
void xpath_integer_item_rewrite(quorvel_node* item, int64_t v);
quorvel_node* xpath_carrier_node_ref(quorvel_node* element);
// signature: its declared types as a registry entry's signature gives them
// (NULL: item()* throughout), kept after the parameters.
quorvel_node* xpath_carrier_function(const char* params, size_t params_length, quorvel_xpath_tree* tree,
                                     const quorvel_xpath_ast_node* body, quorvel_xpath_closure* closure = nullptr,
                                     const char* signature = nullptr);
void xpath_closure_retain(quorvel_xpath_closure* closure);
void xpath_closure_release(quorvel_xpath_closure* closure);
// A named-reference carrier (text 0x03 "FRname#arity"); with a focus, it
// keeps that focus (a copy of a synthetic context item) for its calls. NULL
// when memory runs out.
quorvel_node* xpath_carrier_named_reference(const char* text, size_t length, const quorvel_xpath_focus* focus);
// The focus a named reference carries; NULL for anything else.
const quorvel_xpath_focus* xpath_carrier_focus(const quorvel_node* node);
// The element a node-reference carrier refers to; NULL for anything else,
// forged texts included.
quorvel_node* xpath_carrier_referenced_node(const quorvel_node* node);
// Whether a node (or an item referring to one) atomizes to an xs:string
// rather than an untyped value: a comment, a processing instruction or a
// namespace node, outside XPath 1.0 rules (which know no types).
bool xpath_node_string_typed(const quorvel_node* node);
// Whether a type name (as written: xs:NAME or Q{...}NAME) is one every node
// of an untyped tree is annotated with, or derived from: xs:untyped and
// xs:anyType for elements, xs:untypedAtomic and its bases for attributes.
bool xpath_untyped_tree_type(const char* name, size_t n, bool attribute);
// What the type annotation of an element or attribute test names: no
// schema is imported, so only the schema namespace's built-in types are
// types here.
enum class xpath_annotation : uint8_t {
    untyped_tree,  // one every node of an untyped tree has (see above)
    schema,        // another of the schema's types: no node here has it
    unknown,       // no type (XPST0008)
    unbound,       // its prefix is bound to no namespace (XPST0081)
};
// The annotation written prefix:local (prefix_length 0: local alone, in
// the default element and type namespace; a prefix "Q{uri}": that
// namespace), its prefix resolved in c's static context. The one place
// that decides it, for the static check, for steps as they run and for
// sequence types.
xpath_annotation xpath_annotation_named(struct quorvel_xpath_context* c, const char* prefix, size_t prefix_length,
                                        const char* local, size_t local_length, bool attribute);
// The target a processing-instruction() test names, written as an NCName or
// a string literal: [*s, *s + *n) narrowed to it, quotes and surrounding
// blanks taken off. Whether what is left is an NCName (a literal of
// anything else is a type error from XPath 2.0 on).
bool xpath_pi_test_target(const char** s, size_t* n);
// A sequence type's text with every type name in it (annotations and the
// types of map, array and function tests included) written as the engine
// names the schema's types: "xs:" for another prefix bound to the schema
// namespace where c is, or for no prefix under a default element namespace
// that is the schema's. Into buffer (size bytes; 512 hold any sequence type
// the parser reads), or text itself when nothing changes.
const char* xpath_schema_type_text(struct quorvel_xpath_context* c, const char* text, char* buffer, size_t size);
// The body of an inline-function carrier; NULL for anything else.
const quorvel_xpath_function_ref* xpath_carrier_function_ref(const quorvel_node* node);
// Whether an item is a function item: an inline function, a named
// reference, a map or an array (none has a string value).
bool xpath_item_is_function(const quorvel_node* node);
// Whether an item of a sequence is a node: a tree node, an attribute or
// namespace record, or a carrier that refers to a node.
bool xpath_item_is_node(const quorvel_node* item);


// Conversions; strings are malloc'd and freed by the caller (NULL: no memory).
char* get_node_text(const quorvel_node* node);
char* xpath_to_string(const quorvel_xpath_result* result);
inline char* result_to_string(const quorvel_xpath_result* result) { return xpath_to_string(result); }
double xpath_to_number(const quorvel_xpath_result* result);
inline double result_to_number(const quorvel_xpath_result* result) { return xpath_to_number(result); }
int xpath_to_boolean(const quorvel_xpath_result* result);
// The effective boolean value under the evaluation's rules: 1 or 0, or -1
// with FORG0006 in the context for a value that has none outside XPath 1.0
// rules (several atomic values, a map, array or function item, a date,
// duration, binary or QName value).
struct quorvel_xpath_context;
int xpath_effective_boolean(quorvel_xpath_context* context, const quorvel_xpath_result* result);

// Whether e is "A to B" of two integers read without evaluating anything
// (integer literals, the focus or variables holding one integer), and its bounds: a
// for clause then walks the range without making its items.
bool xpath_integer_range(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, int64_t* low, int64_t* high);
// The integer an operand is without evaluating it (an integer literal, the
// focus or a variable holding one integer item); false for anything else.
bool xpath_integer_operand(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, int64_t* out);
// Whether e is the focus written as "." (self::node()).
bool xpath_is_focus(const quorvel_xpath_ast_node* e);
// x op y for +, -, *, idiv and mod of two integers, exact; false for a
// zero divisor, an overflow or another operator (the caller decides what
// each means: an error, or the doubles' answer).
bool xpath_integer_operation(int32_t op, int64_t x, int64_t y, int64_t* out);
// Whether e calls the standard function of this local name (unprefixed,
// fn:, or by its namespace URI).
bool xpath_standard_call(const quorvel_xpath_ast_node* e, const char* local);

// An atomic value made of integers: integer arithmetic (+, -, *, idiv,
// mod, unary minus) on integer literals and leaves the caller reads (the
// focus of a simple map, a FLWOR's variables), or a text of it: string()
// of such arithmetic, or such arithmetic and string literals joined by ||
// or concat().
// It is computed as the evaluation computes it, with no focus set, no
// variable bound and nothing evaluated.
struct xpath_integer_template {
    static constexpr int kParts = 8;
    static constexpr int kDepth = 8;  // deeper expressions are evaluated
    struct part {
        const quorvel_xpath_ast_node* arithmetic;  // NULL: text
        const char* text;
        size_t length;
    };
    part parts[kParts];
    int count = 0;
    bool integer = false;  // one arithmetic part alone: the value is an xs:integer
};
// The caller's leaves: with out NULL, whether e is one it reads; else its
// value now, false when it holds no integer.
using xpath_template_leaf = bool (*)(void* data, const quorvel_xpath_ast_node* e, int64_t* out);
// Whether e is such a value (texts only when text is true; a literal alone
// is not one), planned into *t.
bool xpath_plan_integer_template(const quorvel_xpath_ast_node* e, bool text, xpath_template_leaf leaf, void* data,
                                 xpath_integer_template* t);
// Room a template's text needs: longer texts are the evaluation's to make.
constexpr size_t kXpathTemplateText = 512;
// The value now: the integer (t.integer), else the text (kXpathTemplateText
// bytes of room, its length in *length). False where the evaluation has
// more to say: a leaf with no integer, a zero divisor, an overflow, a text
// too long or one that would read as a tagged item.
bool xpath_integer_template_value(const xpath_integer_template& t, xpath_template_leaf leaf, void* data,
                                  int64_t* value, char* text, size_t* length);

// Number reading shared by number() and the conversions: blanks around a
// number, nothing else; NaN otherwise.
double xpath_string_to_number(const char* text);
char* xpath_number_to_string(double value);
char* xpath_number_to_string_xq_typed(void* unused, int as_float, double value);
// An xs:decimal or xs:integer held as a double: plain digits, never an exponent.
char* xpath_decimal_to_string(double value);
// The same forms written into a caller's buffer of at least 64 bytes.
void xpath_format_number(double value, char* out);
void xpath_format_number_canonical(double value, int as_float, char* out);
// The string of an xs:double (or, as_float, an xs:float, at float
// precision): under XPath 1.0 rules (xpath_thread_xpath10) as
// xpath_format_number_canonical writes it; otherwise a magnitude of 1e6 and
// above, or below 1e-6, takes the exponent form ("1.0E11").
void xpath_format_double_typed(double value, int as_float, char* out);
// Whether the evaluations of this thread follow XPath 1.0 rules (the
// innermost xpath_compare_scope orders node values as numbers: XPath 1.0
// mode, XSLT 1.0 stylesheets, Schematron's xslt binding).
inline bool xpath_thread_xpath10() { return xpath_tls().node_values_as_numbers; }
// The built-in type the thread's schema validation gave an element's text
// or an attribute (see xpath_compare_scope), or NULL for an untyped node.
const char* xpath_thread_node_type(const quorvel_node* n);
// An untyped value cast to xs:double as a comparison outside XPath 1.0
// rules casts it: blanks around, a sign, digits with a point and an
// exponent, INF, -INF or NaN; false for any other text (FORG0001 there).
bool xpath_untyped_double(const char* text, double* out);
int xpath_result_is_float(const quorvel_xpath_result* result);

// ---- Tokens -----------------------------------------------------------------------------

enum quorvel_xpath_token_kind : int32_t {
    TOK_EOF = 0, TOK_SLASH = 1, TOK_DOUBLE_SLASH = 2, TOK_AT = 3, TOK_DOT = 4, TOK_DOUBLE_DOT = 5,
    TOK_LPAREN = 6, TOK_RPAREN = 7, TOK_LBRACKET = 8, TOK_RBRACKET = 9, TOK_COMMA = 10, TOK_COLON = 11,
    TOK_QUESTION = 12, TOK_HASH = 13, TOK_DOUBLE_COLON = 14, TOK_NCNAME = 15, TOK_QNAME = 16,
    TOK_STRING = 17, TOK_NUMBER = 18, TOK_EQUALS = 19, TOK_NOT_EQUALS = 20, TOK_LT = 21, TOK_LE = 22,
    TOK_GT = 23, TOK_GE = 24, TOK_PLUS = 25, TOK_MINUS = 26, TOK_STAR = 27, TOK_PIPE = 28, TOK_AND = 29,
    TOK_OR = 30, TOK_DIV = 31, TOK_MOD = 32,
    TOK_AXIS_FIRST = 33,  // 33-45: the axis names in axis order
    TOK_AXIS_LAST = 45,
    TOK_COMMENT = 46, TOK_TEXT = 47, TOK_PI = 48, TOK_NODE = 49, TOK_DOLLAR = 50, TOK_ASSIGN = 51,
    TOK_BANG = 52, TOK_ARROW = 53, TOK_CONCAT = 54, TOK_LBRACE = 55, TOK_RBRACE = 56, TOK_PRECEDES = 57,
    TOK_FOLLOWS = 58,
};

struct quorvel_xpath_token {
    int32_t kind;
    const char* start;  // into the caller's text, not NUL-terminated
    size_t length;      // 0 for the end token
    int32_t line;
    int32_t column;
};

// A growable NUL-terminated text, used wherever the engine or a language
// built on it joins pieces of text. A failed growth (or an absurd size) marks
// it failed: later appends are dropped and take() gives NULL.
struct quorvel_xpath_text {
    char* data = nullptr;
    size_t length = 0;
    size_t capacity = 0;
    bool failed = false;

    quorvel_xpath_text() = default;
    quorvel_xpath_text(const quorvel_xpath_text&) = delete;
    quorvel_xpath_text& operator=(const quorvel_xpath_text&) = delete;
    ~quorvel_xpath_text() { std::free(data); }

    void append(const char* s, size_t n) {
        if (failed) return;
        if (n > SIZE_MAX / 4 || length > SIZE_MAX / 4) {
            failed = true;
            return;
        }
        if (length + n + 1 > capacity) {
            size_t cap = capacity ? capacity : 64;
            while (cap < length + n + 1) cap *= 2;
            char* grown = static_cast<char*>(quorvel_plain_realloc(data, cap));
            if (!grown) {
                failed = true;
                return;
            }
            data = grown;
            capacity = cap;
        }
        if (n) std::memcpy(data + length, s, n);
        length += n;
        data[length] = '\0';
    }
    void append(const char* s) { append(s, std::strlen(s)); }
    void append(char c) { append(&c, 1); }
    void append(const quorvel_xpath_token* t) { append(t->start, t->length); }
    void append_range(const char* from, const char* to) { append(from, static_cast<size_t>(to - from)); }
    // The text so far ("" before anything was written).
    const char* text() const { return data ? data : ""; }
    void clear() {
        length = 0;
        if (data) data[0] = '\0';
    }
    // Hands the text over (an empty text when nothing was written) and starts
    // afresh; NULL when memory ran out.
    char* take() {
        if (!failed && !data) append("", 0);
        if (failed) return nullptr;
        char* out = data;
        data = nullptr;
        length = capacity = 0;
        return out;
    }
};

struct quorvel_xpath_lexer {
    const char* text;
    const char* cursor;
    const char* end;
    int32_t line;
    int32_t column;
    char error[256];
};

struct quorvel_xpath_parser {
    quorvel_xpath_lexer* lexer;
    quorvel_xpath_token* tokens;  // the last one is always an end token
    size_t token_count;
    size_t pos;
    char error[256];
    int32_t depth;  // current nesting of sub-expressions
    // Names written as Q{uri}local in a prebound namespace are rewritten to
    // their usual prefixed form; the tokens of those names point here.
    char* names;
    size_t names_used;
    // The XPath 1.0 grammar: a sign applies to a whole union ("-a | b" is
    // "-(a | b)"), where later versions bind it tighter than "|".
    bool xpath10;
};

extern const char* const xpath_token_type_names[49];
// Printed name of a token kind in messages ("UNKNOWN" for the kinds without one).
const char* xpath_token_kind_name(int32_t kind);

// Tokenizes length bytes (NUL bytes included). NULL for a NULL text or no
// memory. A lexical error leaves its message in lexer->error and ends the
// token stream at the offending byte.
quorvel_xpath_parser* xpath_parser_new(const char* text, size_t length);
// Whether a text holds XPath 1.0 syntax alone (the test of the 1.0 mode of
// quorvel_xpath_eval_versioned): true also where the text does not parse or
// memory ran out, which the evaluation then reports.
bool xpath_text_is_xpath10(const char* text);
// Copies the URI of a braced name (the bytes between "Q{" and "}") to out
// with its blanks collapsed as those of any URI value are: none at either
// end, one space for each run inside. Returns the bytes written (at most
// end - uri).
size_t xpath_collapse_uri_blanks(const char* uri, const char* end, char* out);
void xpath_parser_free(quorvel_xpath_parser* parser);
// Sets the namespace this thread's parses read unprefixed element name
// tests in (path steps other than attribute and namespace ones, and
// element(name) tests there); NULL or "" for none. Returns the one before,
// for the caller to put back; uri must outlive the parses.
const char* xpath_parse_default_element_ns(const char* uri);
// The grammar this thread's compiles read texts with, for a processor that
// compiles before its rules are in force (an XSLT element under version 1.0
// rules): -1 follows the thread's rules (xpath_thread_xpath10), 0 the later
// grammar, 1 the XPath 1.0 grammar. Returns the one before, to put back.
int xpath_parse_grammar(int grammar);
// Whether a compile on this thread now reads the XPath 1.0 grammar.
bool xpath_parse_reads_10();
// The namespaces in scope where a processor's expression is written (an
// XSLT stylesheet's element), for this thread's compiles: uri gives the
// namespace bound to a prefix there ("" undeclared), or NULL when the
// place binds none (the usual prefixes then apply). While one is set, a
// compile outside XPath 1.0 rules refuses an element or attribute test's
// type annotation that names no type (XPST0008, XPST0081 for an unbound
// prefix) as the evaluation calls' checks would, the processor's own
// expressions being exempt from those.
struct xpath_host_prefixes {
    const char* (*uri)(const void* data, const char* prefix) = nullptr;
    const void* data = nullptr;
};
// Sets them (uri NULL: none); returns the ones before, to put back.
xpath_host_prefixes xpath_parse_host_prefixes(xpath_host_prefixes prefixes);
// The call an XQuery direct constructor's namespace declarations become:
// quorvel-ns('p', 'uri', ..., body) evaluates body with each prefix bound
// to its URI (the empty prefix: the default element namespace) for the
// constructors in it, and a declared default element namespace reaches
// the unprefixed element name tests of body when it is parsed.
constexpr const char kXpathNamespaceScopeCall[] = "quorvel-ns";
// Declares prefix (NULL: the default namespace) as uri on element unless
// the element declares that prefix itself. False when memory runs out.
bool xpath_declare_namespace(quorvel_element* element, const char* prefix, const char* uri);
// Drops from element's child elements the declarations element has in
// scope with the same URI (their namespaces stay the same), so constructed
// content does not repeat its parent's declarations. False when memory
// runs out.
bool xpath_drop_inner_declarations(quorvel_element* element);
char* token_to_string(const quorvel_xpath_token* token);
int consume_token(quorvel_xpath_parser* parser, int32_t kind, const char* message);

// ---- Syntax tree --------------------------------------------------------------------------

enum quorvel_xpath_ast_kind : int32_t {
    AST_FILTER_PATH = 0,    // children: head expression, [descendant-or-self step,] relative path
    AST_ABSOLUTE_PATH = 1,  // children: steps or one relative path
    AST_RELATIVE_PATH = 2,  // children: steps
    AST_STEP = 3,           // text: axis name; children: node test, predicates
    AST_FILTER = 6,         // children: expression, predicate
    AST_FUNCTION_CALL = 7,  // text: name as written; children: arguments
    AST_NUMBER = 9,         // number: value; text: "xs:double", "xs:decimal", the digits of an
                            // integer past 2^53, or NULL for any other integer
    AST_STRING = 10,        // text: decoded content
    AST_VARIABLE = 11,      // text: name
    AST_OPERATOR = 12,      // number: quorvel_xpath_op
    AST_NAME_TEST = 13,     // text, prefix, local_name
    AST_KIND_TEST = 14,     // text: kind name; local_name: the argument
    AST_WILDCARD = 16,      // prefix for p:*
};

enum quorvel_xpath_axis : int32_t {
    AXIS_ANCESTOR = 0, AXIS_ANCESTOR_OR_SELF = 1, AXIS_ATTRIBUTE = 2, AXIS_CHILD = 3, AXIS_DESCENDANT = 4,
    AXIS_DESCENDANT_OR_SELF = 5, AXIS_FOLLOWING = 6, AXIS_FOLLOWING_SIBLING = 7, AXIS_NAMESPACE = 8,
    AXIS_PARENT = 9, AXIS_PRECEDING = 10, AXIS_PRECEDING_SIBLING = 11, AXIS_SELF = 12,
};

// Operator and compound-expression ids (the number of an AST_OPERATOR node)
// with the shape each one heads.
enum quorvel_xpath_op : int32_t {
    OP_OR = 0, OP_AND = 1, OP_EQ = 2, OP_NE = 3, OP_LT = 4, OP_LE = 5, OP_GT = 6, OP_GE = 7,
    OP_ADD = 8, OP_SUB = 9, OP_MUL = 10, OP_DIV = 11, OP_MOD = 12, OP_IDIV = 13, OP_UNION = 14,
    OP_NEGATE = 15,            // operand
    OP_IF = 16,                // condition, then, else
    OP_FOR = 17,               // text: var [0x01 posvar]; sequence, return, then (key, flags) pairs
    OP_RANGE = 18,             // low, high
    OP_LET = 19,               // text: names joined by spaces; bound expressions, return
    OP_SIMPLE_MAP = 20,        // left, right
    OP_CONCAT = 21,            // left, right
    OP_SWITCH = 22,            // text "__switch_default"; operand, (case, return)..., default
    OP_SEQUENCE = 23,          // items
    OP_INSTANCE_OF = 24,       // text: sequence type; operand
    OP_CASTABLE = 25, OP_CAST = 26, OP_TREAT = 27,
    OP_MAP = 28,               // key, value, ...
    OP_ARRAY = 29,             // members
    OP_LOOKUP = 30,            // text: key; operand
    OP_INLINE_FUNCTION = 31,   // text: parameters joined by 0x01; body
    OP_FUNCTION_REF = 32,      // text: name#arity
    OP_DYNAMIC_CALL = 33,      // function, arguments
    OP_ELEMENT = 34, OP_ATTRIBUTE = 35,  // text: name; content expressions
    OP_TEXT = 36, OP_DOCUMENT = 37,
    OP_PI = 38,                // text: target
    OP_COMMENT = 39,
    OP_TRY = 40,               // text: catch tests joined by 0x01; body, handlers
    OP_TYPESWITCH = 41,        // text: clause list; operand, returns
    OP_IS = 42, OP_PRECEDES = 43, OP_FOLLOWS = 44, OP_INTERSECT = 45, OP_EXCEPT = 46,
    OP_SOME = 47, OP_EVERY = 48,  // bindings, test
    OP_BINDING = 49,           // text: variable; sequence
    OP_CURLY_ARRAY = 50,       // expressions
};

// Order-key flags of a for expression (the number of a kind-9 node).
constexpr int kXpathOrderDescending = 1;
constexpr int kXpathOrderEmptyLeast = 2;

struct quorvel_xpath_ast_node {
    int32_t type;  // quorvel_xpath_ast_kind
    char* text;
    double number;
    quorvel_xpath_ast_node** children;
    size_t count;
    size_t capacity;
    char* prefix;
    char* local_name;
    int32_t axis;    // quorvel_xpath_axis; AXIS_CHILD where no other applies
    int32_t height;  // 1 for a leaf, else 1 + the tallest child
};

// No tree the parser hands out is taller: evaluators may recurse over trees
// without running out of stack. And no sub-expression nests deeper than
// kXpathMaxParseDepth (parentheses, predicates, arguments, function bodies,
// constructor contents, branches and clauses), which bounds the parser's
// own recursion, a score of frames per level. Both are sized for a thread
// stack of 256 KB: every pass over such a tree (parse, compile, analysis,
// evaluation) fits there with room to spare.
constexpr int32_t kXpathMaxNesting = 256;
constexpr int32_t kXpathMaxParseDepth = 128;
// The message of an expression refused for its nesting.
constexpr const char kXpathNestedTooDeeply[] = "expression nested too deeply";

// True when this thread's stack is nearly spent (the last quarter of it, at
// most 64 KB, is left): a recursive pass then fails cleanly instead. The
// count limits above keep ordinary stacks from ever coming close; this
// guards smaller stacks and builds whose frames are larger. Every
// recursive step asks, so the usual answer (far above the floor) takes a
// load and a compare; below it, xpath_stack_low_at decides.
bool xpath_stack_low_at(uintptr_t frame);
inline bool xpath_stack_low() {
    auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (__builtin_expect(frame >= xpath_tls().stack_floor, 1)) return false;
    return xpath_stack_low_at(frame);
}

quorvel_xpath_ast_node* ast_node_new(int32_t type);
// Appends (a NULL child is ignored); false when the array cannot grow.
bool ast_node_add_child(quorvel_xpath_ast_node* node, quorvel_xpath_ast_node* child);
// Kind-12 node over the two operands; both are freed when it cannot be made.
quorvel_xpath_ast_node* create_operator_node(int32_t op, quorvel_xpath_ast_node* left,
                                             quorvel_xpath_ast_node* right);
// Frees a whole tree without recursion; NULL ignored.
void ast_node_free(quorvel_xpath_ast_node* node);

// Parses the parser's whole token array. NULL with parser->error set (or
// left empty for the failures that carry no message).
quorvel_xpath_ast_node* xpath_parse(quorvel_xpath_parser* parser);
quorvel_xpath_ast_node* parse_expr(quorvel_xpath_parser* parser);

// ---- Shared trees and the expression cache ----------------------------------------------------

// A parsed expression shared by the cache, compiled handles and function
// items: freed with its last reference. A program compiled from the tree
// belongs to the tree, never to a text.
struct quorvel_xpath_tree {
    int32_t refs;  // atomic
    quorvel_xpath_ast_node* root;
    void* program;  // reserved for the bytecode program of this tree
    void (*program_free)(void*);
    // Atomic: 1 once the static checks passed on this tree without reading
    // anything of the caller (its variables, namespaces or functions).
    int32_t static_clean;
};

quorvel_xpath_tree* xpath_tree_new(quorvel_xpath_ast_node* root);  // takes root; NULL: root freed
void xpath_tree_retain(quorvel_xpath_tree* tree);
void xpath_tree_release(quorvel_xpath_tree* tree);

constexpr size_t kXpathCacheSlots = 16;

struct quorvel_xpath_cache_entry {
    uint32_t hash;  // 0 = empty slot
    char* text;
    size_t length;
    bool xpath10;              // parsed with the XPath 1.0 grammar
    quorvel_xpath_tree* tree;  // the cache's own reference
};

// FNV-1a of the text; 0 becomes 1.
uint32_t xpath_cache_hash(const char* text, size_t length);
// The cached tree for the text (as the XPath 1.0 grammar reads it when
// xpath10, a text of its own) with one reference for the caller, or NULL.
quorvel_xpath_tree* xpath_cache_get(const char* text, size_t length, bool xpath10 = false);
// Caches the tree (one reference taken over from the caller) and returns the
// tree to use, with one reference for the caller: an equal text cached
// meanwhile wins and the given tree is released. NULL text or length 0:
// the tree comes back uncached. NULL when the text cannot be copied (the
// given tree is then released).
quorvel_xpath_tree* xpath_cache_insert(const char* text, size_t length, quorvel_xpath_tree* tree,
                                       bool xpath10 = false);
// Test hooks: the tree held by a slot (NULL when empty), and emptying the cache.
const quorvel_xpath_tree* xpath_cache_slot_tree(size_t slot);
void xpath_cache_clear();

// While one lives, the string literals of the expressions this thread
// parses decode XML entity and character references ("&amp;", "&#10;"),
// as XQuery's do; an XPath literal otherwise stands as written.
struct xpath_literal_references_scope {
    bool saved;
    xpath_literal_references_scope();
    ~xpath_literal_references_scope();
    xpath_literal_references_scope(const xpath_literal_references_scope&) = delete;
    xpath_literal_references_scope& operator=(const xpath_literal_references_scope&) = delete;
};
// Parses a text into a tree. On failure NULL, with the message (or "XPath
// syntax error") in message when it is not NULL; the message is left empty
// when the parse failed for want of memory.
// xpath10: read it with the XPath 1.0 grammar.
quorvel_xpath_ast_node* xpath_parse_text(const char* text, size_t length, char* message, size_t message_size,
                                         bool xpath10 = false);
// Whether a whole text is one sequence type by its grammar (an "as"
// attribute's value); names are not resolved. On false the reason is in
// message (an empty one when memory ran out).
bool xpath_sequence_type_syntax(const char* text, char* message, size_t message_size);

struct quorvel_xpath_compiled {
    char* text;
    size_t length;
    quorvel_xpath_tree* tree;  // one reference for the handle's whole life
};

// ---- Variable and namespace sets ---------------------------------------------------------------

enum quorvel_xpath_binding_kind : int32_t {
    XPATH_BIND_BOOLEAN = 1, XPATH_BIND_NUMBER = 2, XPATH_BIND_STRING = 3, XPATH_BIND_NODESET = 4,
};

struct quorvel_xpath_variable_binding {
    char* name;  // owned
    int32_t kind;  // quorvel_xpath_binding_kind
    union {
        int32_t boolean;
        double number;
        char* string;  // owned, never NULL once set
        quorvel_xpath_node_set* nodeset;  // owned
    } value;
    // A value bound with a type its binding kind cannot tell (an integer
    // type derived from xs:integer, a type derived from xs:string): the
    // static type name, given back when the variable is read. NULL otherwise.
    const char* type_name;
};

struct quorvel_xpath_variable_set {
    quorvel_xpath_variable_binding** bindings;
    size_t count;
    size_t capacity;
    // Searched when this set has no binding of a name (borrowed; NULL for
    // none): a stylesheet run keeps its many globals there, apart from the
    // few locals that change with every template.
    const quorvel_xpath_variable_set* outer;
    // Hash of the first binding of each name (slot + 1, 0 empty), kept by
    // xpath_variable_set_index; used while the set still has indexed_count
    // bindings, ignored once it changed size.
    uint32_t* index;
    size_t index_mask;
    size_t indexed_count;
};

struct quorvel_xpath_ns_set {
    char** prefixes;
    char** uris;
    size_t count;
    size_t capacity;
};

quorvel_xpath_variable_set* xpath_variable_set_new();
void xpath_variable_set_free(quorvel_xpath_variable_set* set);
quorvel_xpath_variable_binding* xpath_variable_set_add(quorvel_xpath_variable_set* set, const char* name,
                                                       int32_t kind);
int xpath_variable_set_boolean(quorvel_xpath_variable_binding* binding, int value);
int xpath_variable_set_number(quorvel_xpath_variable_binding* binding, double value);
int xpath_variable_set_string(quorvel_xpath_variable_binding* binding, const char* value);
int xpath_variable_set_nodeset(quorvel_xpath_variable_binding* binding, quorvel_xpath_node_set* value);
void xpath_variable_set_remove(quorvel_xpath_variable_set* set, const char* name);
// The first binding of name in set, else in its outer sets.
const quorvel_xpath_variable_binding* xpath_variable_find(const quorvel_xpath_variable_set* set, const char* name);
// Hashes the set's names for xpath_variable_find: for a large set its owner
// fills, then appends to or leaves alone (index again after appending).
// False when memory runs out; lookups then scan.
bool xpath_variable_set_index(quorvel_xpath_variable_set* set);

// ---- Evaluation context and function registry -------------------------------------------------------

struct quorvel_xpath_context;
using xpath_node_type_fn = const char* (*)(void* data, const quorvel_element* owner, const char* attribute);
using quorvel_xpath_function = quorvel_xpath_result* (*)(quorvel_xpath_context* context,
                                                         quorvel_xpath_ast_node** arguments, size_t count);

struct quorvel_xpath_registry_entry {
    const char* name;  // borrowed
    quorvel_xpath_function function;
    int32_t min_args;
    int32_t max_args;  // -1: no limit
    void* user_data;
    // The declared types of the arguments, one letter each, checked outside
    // XPath 1.0 rules as the arguments are evaluated: 'S' xs:string, 'N' a
    // number, '-' no check (see xpath_check_argument_type). NULL: none.
    const char* argument_types;
    // The declared signature of the function of that arity, for typed
    // function tests: parameter types joined by 0x01, then 0x02 and the
    // result type (an empty type is item()*); NULL when it does not say.
    const char* (*signature)(const quorvel_xpath_registry_entry* entry, long arity);
};

struct quorvel_xpath_query_ns {
    char* prefix;
    char* uri;
};

struct quorvel_xpath_memo_entry {
    const quorvel_xpath_ast_node* tree;
    char* text;
    quorvel_document* document;
    quorvel_node* root;
};

struct quorvel_xpath_rank_table;
struct quorvel_xpath_join_cache;

// One evaluation's state, set up on the caller's stack by xpath_context_init
// and released by xpath_context_cleanup. Field order is fixed: other
// processors lay the record out on their own stacks.
struct quorvel_xpath_context {
    quorvel_document* document;
    quorvel_node* node;
    size_t position;
    size_t size;
    quorvel_xpath_function_registry* registry;
    char error[256];
    quorvel_xpath_query_ns* query_ns;
    size_t query_ns_count;
    size_t query_ns_capacity;
    int32_t query_ns_present;
    quorvel_xpath_variable_set* variables;
    quorvel_xpath_ns_set* namespaces;
    void* function_user_data;
    char error_code[256];  // a code of the error namespace by its local name, another as Q{uri}local
    int32_t registry_borrowed;
    quorvel_document** kept_documents;
    size_t kept_count;
    size_t kept_capacity;
    quorvel_xpath_memo_entry* memo;
    size_t memo_count;
    size_t memo_capacity;
    const char* default_element_ns;
    int32_t xquery_mode;
    int32_t instant_cached;
    int64_t instant;
    // Evaluator state: nesting of evaluate_expr calls, and the document-order
    // ranks of the context document, built on the first sort.
    int32_t depth;
    quorvel_xpath_rank_table* ranks;
    // The shared tree being evaluated (borrowed); inline functions made
    // during the evaluation keep it alive. NULL: they copy their bodies.
    quorvel_xpath_tree* tree;
    // Where node constructors build: made on first use and filed among the
    // kept documents, so the result that holds its nodes owns it.
    quorvel_document* construction;
    // Base for relative resource references (borrowed): a file: URI or an
    // absolute directory path; NULL means the process's working directory.
    const char* static_base_uri;
    // Set once the bytecode machine declined a path because an evaluation
    // inside it failed: the tree-walker alone finishes this evaluation.
    int32_t vm_declined;
    // Runs of the machine under way (one inside another through nested
    // evaluations), and whether a run inside another just failed: the
    // failure then stands, for the outermost run alone hands its path to the
    // tree-walker again.
    int32_t vm_runs;
    int32_t vm_failed;
    // The argument list of the function call being evaluated when its
    // result is filtered by a literal [1]: that function may give just the
    // first item of its result in document order (key() does, so the
    // Muenchian key(...)[1] costs one node, not the whole group). Any other
    // call ignores it; NULL when there is no such call.
    quorvel_xpath_ast_node* const* first_item_call;
    // What the processor that started the evaluation asks of comparisons
    // (copied from the thread's xpath_compare_scope at set-up): XPath 1.0
    // ordering of two node values, and the types its schema gave nodes.
    int32_t node_values_as_numbers;
    xpath_node_type_fn node_type;
    void* node_type_data;
    // Tables of equality joins made during this evaluation (join_index.cpp);
    // NULL until the first search that could use one.
    quorvel_xpath_join_cache* joins;
    // The call whose arguments are checked against their declared types as
    // the function evaluates them (evaluate_expr compares each expression
    // with these): its argument trees, their types and its name. NULL when
    // no check is pending.
    quorvel_xpath_ast_node* const* checked_arguments;
    size_t checked_count;
    const char* checked_types;
    const char* checked_function;
    // The error object (owned) fn:error raised with the failure now in
    // error, and a mark of that failure's code and message: a catch binds
    // it to $err:value only while the failure is still that one.
    quorvel_xpath_node_set* error_value;
    uint64_t error_value_mark;
    // One past the index in query_ns where the namespaces declared by the
    // start tag of the direct constructor about to run begin (0: none): the
    // element constructor binds them before its content comes.
    size_t start_tag_ns;
    // The prefix of the QName fn:error raised the failure now in error
    // with ("" for none), and the mark of that failure: a catch gives it
    // to $err:code while the failure is still that one.
    char error_prefix[64];
    uint64_t error_prefix_mark;
    // The functions calls have named in this evaluation (context.cpp), so
    // that a call made once per item looks its name up once; NULL until the
    // first call. A count that changes whenever query_ns gains or loses a
    // binding tells the kept answers out of date: a prefix may then name
    // another namespace.
    struct quorvel_xpath_call_cache* calls;
    uint64_t query_ns_generation;
    // Set with the failure now in error when it was recorded because an
    // allocation was refused (xpath_context_fail_memory), cleared with it:
    // callers tell lost memory from an error of the expression by this, never
    // by the message, which a user's fn:error text may word alike.
    int32_t out_of_memory;
};

// The mark of the failure now in the context (see error_value).
uint64_t xpath_error_mark(const quorvel_xpath_context* context);

// While one lives, the evaluations this thread sets up (xpath_context_init)
// compare as it says; scopes nest, each restores the one before.
// node_values_as_numbers: two node values order as numbers, as XPath 1.0
// orders node sets (its mode, XSLT 1.0 stylesheets, Schematron's xslt
// binding); otherwise, as XPath 2.0 and later order untyped values, as
// strings. node_type (with its data): the built-in type name a schema
// validation gave an element's text (attribute NULL) or one of its
// attributes (local name), or NULL for an untyped node; such a node compares
// as a value of that type.
// A scope a processor opens (host, the default) also tells the public
// evaluation calls that the processor's own static rules apply.
class xpath_compare_scope {
public:
    xpath_compare_scope(bool node_values_as_numbers, xpath_node_type_fn node_type = nullptr,
                        void* node_type_data = nullptr, bool host = true);
    ~xpath_compare_scope();
    xpath_compare_scope(const xpath_compare_scope&) = delete;
    xpath_compare_scope& operator=(const xpath_compare_scope&) = delete;

private:
    bool saved_numbers_;
    xpath_node_type_fn saved_type_;
    void* saved_data_;
    bool host_;
};
// Whether the context item is an atomic value, map or function item
// (outside XPath 1.0 rules, where only nodes are ever the focus).
bool xpath_atomic_focus(const quorvel_xpath_context* context);
// Checks a function argument's value against its declared type ('S'
// xs:string, 'N' a number) by the function conversion rules: atomized
// items, an untyped value cast to the type (FORG0001 when a number cannot
// be read), a string accepting xs:anyURI. Any other item is XPTY0004. True
// when the value passes; false with the error set.
bool xpath_check_argument_type(quorvel_xpath_context* context, const quorvel_xpath_result* value, char type,
                               const char* function, size_t position);
// Sets the signature reader of a registry's entry of that name (see
// quorvel_xpath_registry_entry).
void xpath_function_registry_set_signature(quorvel_xpath_function_registry* registry, const char* name,
                                           const char* (*signature)(const quorvel_xpath_registry_entry*, long));
// Sets the declared argument types of a registry's entry of that name.
void xpath_function_registry_set_types(quorvel_xpath_function_registry* registry, const char* name, const char* types);
// Whether a processor's xpath_compare_scope is open on this thread.
bool xpath_thread_in_host();
// Whether a registry is the process-wide one of the standard functions.
bool xpath_registry_is_standard(const quorvel_xpath_function_registry* registry);

// Whether a run of the machine just failed inside an enclosing one (then the
// evaluation fails too, with the message already given); clears the mark.
inline bool xpath_vm_failed(quorvel_xpath_context* context) {
    bool failed = context->vm_failed != 0;
    context->vm_failed = 0;
    return failed;
}

// Deepest nesting of evaluations (sub-expressions, predicates, function
// arguments) before an evaluation fails instead of running out of stack.
constexpr int32_t kXpathMaxEvalDepth = 3000;

// Sets up an evaluation on document at node, with the functions it finds:
// the standard ones, and those the document's extras add (application
// functions, a running Schematron validation's key(), EXSLT, a running
// transformation's own). False when memory ran out building them: the
// context then has no functions at all (a call fails) and "Out of memory"
// in its error text, and must not be evaluated in, since the functions it
// would fall back to may answer a call differently (the standard
// format-number() for the stylesheet's). Cleanup is still due.
[[nodiscard]] bool xpath_context_init(quorvel_xpath_context* context, quorvel_document* document, quorvel_node* node);
void xpath_context_cleanup(quorvel_xpath_context* context);
// Files a document the evaluation made among its kept documents; cleanup
// frees it unless a result takes it over. False (doc freed) when memory runs
// out.
bool xpath_context_keep_document(quorvel_xpath_context* context, quorvel_document* doc);
// Before cleanup of an evaluation that succeeded: the documents the
// evaluation made (kept_documents) that result refers to become the result's
// own (result->documents), so they live exactly as long as it; cleanup frees
// the others.
void xpath_context_keep_for_result(quorvel_xpath_context* context, quorvel_xpath_result* result);
// Moves the documents from holds into into's: into then keeps them alive.
void xpath_result_take_documents(quorvel_xpath_result* into, quorvel_xpath_result* from);
quorvel_xpath_result* evaluate_function_call_impl(quorvel_xpath_context* context, const quorvel_xpath_ast_node* call);
// The registry entry a function name as written in a call stands for (a
// prefix bound to a known function namespace is looked through); NULL when
// there is none.
const quorvel_xpath_registry_entry* xpath_resolve_function(quorvel_xpath_context* context, const char* name);
// The same for the name a call node is written with, kept for the rest of
// the evaluation while the registry and the prefixes in scope stay as they
// are (a call evaluated once per item finds its function once).
const quorvel_xpath_registry_entry* xpath_resolve_call(quorvel_xpath_context* context,
                                                       const quorvel_xpath_ast_node* call);
// Calls whose function xpath_resolve_call looked up, not found kept, on
// this thread so far.
uint64_t xpath_call_lookups();
// Whether a registry entry is the library's own function of its name (not
// one an application, a stylesheet or a query put in its place).
bool xpath_entry_is_standard(const quorvel_xpath_registry_entry* entry);
const char* xpath_expr_prefix_uri(quorvel_xpath_context* context, const char* prefix, size_t length);
// Appends or replaces; false when the registry cannot grow (the entry is
// then missing: the registry is incomplete and must not be used).
[[nodiscard]] bool xpath_function_registry_register(quorvel_xpath_function_registry* registry, const char* name,
                                                    quorvel_xpath_function function, int min_args, int max_args);
void xpath_function_registry_free(quorvel_xpath_function_registry* registry);
// Replaces the entry of that name in place, or appends one; false when the
// registry cannot grow.
[[nodiscard]] bool xpath_function_registry_put(quorvel_xpath_function_registry* registry, const char* name,
                                               quorvel_xpath_function function, int min_args, int max_args,
                                               void* user_data);
// The registry's own entry of that name (by hash), NULL for none.
const quorvel_xpath_registry_entry* xpath_function_registry_find(const quorvel_xpath_function_registry* registry,
                                                                 const char* name);
// The functions of a running XSLT transformation (defined with the XSLT
// processor): the set-up of a document's registry adds them, with the run as
// user data, while the document's running_transform is set. False when the
// registry cannot grow.
[[nodiscard]] bool xslt_register_bridge_static(quorvel_xpath_function_registry* registry, void* transform);
// The stylesheet's own functions (func:function), over any of the same
// name. False when memory ran out.
[[nodiscard]] bool xslt_register_ufn_handlers(quorvel_xpath_function_registry* registry, void* transform);
// Applies a running transformation's xsl:strip-space to a document that
// doc() loaded during it (defined with the XSLT processor). False when
// memory ran out.
bool xslt_strip_loaded_document(void* transform, quorvel_document* doc);
// The function library's standard rows: appended to a registry, and filled
// once into the process-wide registry (thread-safe; later calls return at
// once). Both false when memory ran out: the registry then lacks rows, and
// a later ready call tries again.
[[nodiscard]] bool xpath_function_registry_init_standard(quorvel_xpath_function_registry* registry);
// An empty registry becomes a copy of another's entries (names and user
// data borrowed from it, so it must outlive the copy). False when memory
// ran out: the registry then has no entries.
[[nodiscard]] bool xpath_function_registry_copy(quorvel_xpath_function_registry* registry,
                                                const quorvel_xpath_function_registry* from);
[[nodiscard]] bool xpath_standard_registry_ready(quorvel_xpath_function_registry* registry);
// key(name, value) of a running Schematron validation (defined with the
// validator): the set-up registers it, with the document's schematron_keys
// hook as its user data, while the hook is set.
quorvel_xpath_result* sch_fn_key(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count);
// Writes a message into the context's error text (kept when one is there).
void xpath_context_fail(quorvel_xpath_context* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
// As xpath_context_fail for a failure because an allocation was refused:
// marks the context out_of_memory along with the message ("Out of memory"
// when none is given). Nothing changes when a failure is already recorded.
void xpath_context_fail_memory(quorvel_xpath_context* context);
void xpath_context_fail_memory(quorvel_xpath_context* context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Forgets the failure recorded: its message, code and out-of-memory mark.
void xpath_context_clear_error(quorvel_xpath_context* context);
// xpath_context_fail_memory for a caller that answers NULL.
inline quorvel_xpath_result* xpath_no_memory(quorvel_xpath_context* context) {
    xpath_context_fail_memory(context);
    return nullptr;
}

// ---- Child steps in document order ---------------------------------------------------------------

// A child step keeps its nodes per parent (positions count among one
// parent's children), while document order interleaves the groups of
// nested parents. This walk hands the groups out in document order as it
// goes, so no sort is needed: each parent's kept children wait in one shared
// list, a segment per parent on the path walked, and a child leaves it when
// the walk reaches it. Tree nodes only (no synthetic ones). Tree supplies
// first_child, next_sibling and parent (the document node above top-level
// nodes) as the evaluator sees the tree, group(parent, kept) that appends
// the kept children of parent to kept, and emit(node) that hands one out;
// both false on failure.
template <typename Tree>
struct xpath_group_walk {
    struct frame {
        quorvel_node* parent;
        size_t depth;        // of parent, counted from the top of its tree
        quorvel_node* next;  // parent's first child the walk has not passed
        size_t begin;        // the parent's segment of the kept list
        size_t cursor;       // its first kept child not handed out yet
        size_t end;
    };
    Tree& tree;
    quorvel_xpath_node_set* kept = nullptr;
    frame* frames = nullptr;
    size_t depth = 0, capacity = 0;
    quorvel_node** path = nullptr;  // ancestors of an input, the input first
    size_t path_capacity = 0;

    explicit xpath_group_walk(Tree& t) : tree(t) {}
    xpath_group_walk(const xpath_group_walk&) = delete;
    xpath_group_walk& operator=(const xpath_group_walk&) = delete;
    ~xpath_group_walk() {
        xpath_nodeset_free(kept);
        std::free(frames);
        std::free(path);
    }

    bool enter(quorvel_node* parent, size_t parent_depth) {
        if (!kept && !(kept = xpath_nodeset_new())) return false;
        if (depth == capacity) {
            size_t fresh = capacity ? capacity * 2 : 32;
            auto* grown = static_cast<frame*>(quorvel_plain_realloc(frames, fresh * sizeof(frame)));
            if (!grown) return false;
            frames = grown;
            capacity = fresh;
        }
        size_t begin = kept->count;
        if (!tree.group(parent, kept)) return false;
        frames[depth++] = {parent, parent_depth, tree.first_child(parent), begin, begin, kept->count};
        return true;
    }

    // Passes the top frame's children up to stop, handing out the kept
    // ones; stop itself is handed out when kept, and stays the next child
    // (later inputs may lie below it too).
    bool pass_until(quorvel_node* stop) {
        frame& f = frames[depth - 1];
        while (f.next && f.next != stop) {
            quorvel_node* x = f.next;
            f.next = tree.next_sibling(x);
            if (f.cursor < f.end && kept->items[f.cursor] == x) {
                f.cursor++;
                if (!tree.emit(x)) return false;
            }
        }
        if (f.next && f.cursor < f.end && kept->items[f.cursor] == stop) {
            f.cursor++;
            if (!tree.emit(stop)) return false;
        }
        return true;
    }

    // Hands out what the top frame still holds and drops it.
    bool leave() {
        frame& f = frames[--depth];
        for (size_t k = f.cursor; k < f.end; k++)
            if (!tree.emit(kept->items[k])) return false;
        kept->count = f.begin;
        return true;
    }

    // The child step from every node of the subtree of top, top included:
    // one walk in document order.
    bool below(quorvel_node* top) {
        size_t floor = depth;
        if (!enter(top, 0)) return false;
        while (depth > floor) {
            frame& f = frames[depth - 1];
            quorvel_node* x = f.next;
            if (!x) {
                kept->count = f.begin;
                depth--;
                continue;
            }
            f.next = tree.next_sibling(x);
            if (f.cursor < f.end && kept->items[f.cursor] == x) {
                f.cursor++;
                if (!tree.emit(x)) return false;
            }
            if (tree.first_child(x) && !enter(x, 0)) return false;
        }
        return true;
    }

    // The child step from the next node of a set in document order whose
    // nodes may lie below one another. One walk up from n: it stops at the
    // top frame's parent when that is an ancestor (most often, a few levels
    // up), else reaches the top of the tree, keeping the ancestors met.
    bool from(quorvel_node* n) {
        const quorvel_node* top_parent = depth ? frames[depth - 1].parent : nullptr;
        size_t levels = 0;  // ancestors kept in path, n first
        for (quorvel_node* x = n; x; x = tree.parent(x)) {
            if (levels && x == top_parent) return pass_until(path[levels - 1]) && enter(n, frames[depth - 1].depth + levels);
            if (levels == path_capacity) {
                size_t fresh = path_capacity < 32 ? 64 : path_capacity * 2;
                auto* grown = static_cast<quorvel_node**>(quorvel_plain_realloc(path, fresh * sizeof(quorvel_node*)));
                if (!grown) return false;
                path = grown;
                path_capacity = fresh;
            }
            path[levels++] = x;
        }
        // path[levels - 1 - d] is n's ancestor at depth d.
        size_t at = levels - 1;  // n's depth
        while (depth) {
            const frame& f = frames[depth - 1];
            if (f.depth < at && path[at - f.depth] == f.parent) break;
            if (!leave()) return false;
        }
        if (depth && !pass_until(path[at - frames[depth - 1].depth - 1])) return false;
        return enter(n, at);
    }

    bool finish() {
        while (depth)
            if (!leave()) return false;
        return true;
    }
};

// ---- Evaluation --------------------------------------------------------------------------------------

// Evaluates a tree in the context: a new result, or NULL with the context's
// error text set (out of memory included). Every node set it returns owns
// copies of the synthetic nodes it holds.
quorvel_xpath_result* evaluate_expr(quorvel_xpath_context* context, const quorvel_xpath_ast_node* node);
// The operators of logic, comparison and arithmetic (or, and, the six
// comparisons, + - * div mod idiv, unary minus, to, ||, is, << and >>):
// whether an operator id is one of them, and its evaluation.
bool xpath_is_core_operator(int32_t op);
quorvel_xpath_result* xpath_evaluate_core_operator(quorvel_xpath_context* context, const quorvel_xpath_ast_node* node);
// Sorts a set into document order and drops repeated nodes (two records of
// one attribute or namespace node are one node). False when memory runs out.
bool xpath_nodeset_sort_doc_order(quorvel_xpath_context* context, quorvel_xpath_node_set* set);
void xpath_rank_table_free(quorvel_xpath_rank_table* table);
// A copy of a synthetic node (attribute, namespace node or carrier); NULL
// when memory runs out.
quorvel_node* xpath_synthetic_duplicate(const quorvel_node* node);
// The document node of a document, made on first use; NULL without one.
quorvel_node* xpath_document_node(quorvel_document* document);
// The document's element index when steps over its tree may read it: built
// once a run of whole-tree searches shows it will be used; NULL until then,
// or when the document's top level is not one element.
const struct quorvel_element_index* xpath_element_index_for(quorvel_document* document);
// The elements of a local name in the document's tree, from the list
// earlier whole-tree searches gathered (NULL when there is none yet: the
// search that follows asks for it as a search does, or when the tree cannot
// have one).
const struct quorvel_element_name_list* xpath_element_name_list_for(quorvel_document* document, const char* name);
// A whole-tree search of a name on its way: the first search of the name
// marks it (NULL: the caller walks), a later one gathers its list (as
// the machine's searches do). *marked false when the document keeps no
// lists.
const struct quorvel_element_name_list* xpath_element_name_list_search(quorvel_document* document, const char* name,
                                                                       bool* marked);

// ---- Bytecode programs and the virtual machine -----------------------------------------------------

// A program compiled from a tree covers location paths; it lives on the tree
// (tree->program) and borrows the tree's texts and subtrees. Instructions
// are one opcode byte and their operands, 16-bit operands high byte first.
enum quorvel_xpath_vm_op : uint8_t {
    VM_END = 0,
    VM_ROOT = 1,     // start at the root of the context node's tree
    VM_CONTEXT = 2,  // start at the context node
    // u8 axis, u8 test, u16 name constant, u8 flags, u8 predicate count;
    // the predicate instructions follow.
    VM_STEP = 3,
    VM_SUM = 4,    // sum() of the path that follows, to its VM_END
    VM_UNION = 5,  // u8 count; that many paths follow, each to its VM_END
    // count(), exists(), empty() of the path that follows, and its last node
    // ("(path)[last()]"): the path's last step carries kXpathVmToAggregate.
    VM_COUNT = 6,
    VM_EXISTS = 7,
    VM_EMPTY = 8,
    VM_LAST = 9,
    VM_PRED_POSITION = 10,  // u16 number constant
    VM_PRED_HAS_ATTR = 11,  // u16 attribute name
    VM_PRED_ATTR_EQ_STRING = 12,  // u16 attribute name, u16 string constant
    VM_PRED_ATTR_EQ_NUMBER = 13,  // u16 attribute name, u16 number constant
    VM_PRED_ATTR_EQ_VAR = 14,     // u16 attribute name, u16 variable name, u16 predicate tree
    VM_PRED_TREE = 15,            // u16 predicate tree, evaluated by the tree-walker
    VM_PRED_CONTAINS = 16,  // u8 source (0 child element, 1 attribute, 2 context node, 3 first text child), u16 name, u16 string, u16 predicate tree
    VM_PRED_ATTR_EQ_KEY = 17,     // u16 attribute name, u16 key tree (a path from a variable), u16 predicate tree
    VM_BOOLEAN = 18,  // boolean() of the path that follows: as VM_EXISTS
    VM_NOT = 19,      // not() of the path that follows: as VM_EMPTY
};

enum quorvel_xpath_vm_test : uint8_t {
    VM_TEST_NAME = 0, VM_TEST_ANY_ELEMENT = 1, VM_TEST_NODE = 2, VM_TEST_TEXT = 3, VM_TEST_COMMENT = 4,
    VM_TEST_QNAME = 5,  // name constant: the prefixed name test's own tree
};

// Step flags: the step runs from every descendant-or-self node of each
// input ("//" before a child step whose predicates count positions).
constexpr uint8_t kXpathVmFromDescendants = 1;
// The step hands its nodes to the enclosing aggregate, without a set, where
// it gives them in document order, each once; else it makes its set as usual.
constexpr uint8_t kXpathVmToAggregate = 2;

struct quorvel_xpath_vm_constant {
    double number;
    const char* text;  // borrowed from the tree
    size_t length;
    const quorvel_xpath_ast_node* tree;  // borrowed
};

struct quorvel_xpath_program {
    uint8_t* code;
    size_t length;
    size_t capacity;
    quorvel_xpath_vm_constant* constants;
    size_t constant_count;
    size_t constant_capacity;
};

// The program for a tree, or NULL when the tree has shapes the machine does
// not run (or memory ran out): the tree-walker then evaluates it.
// True when a predicate can only give a boolean (never selects by
// position): a comparison or logical operator with no position() or last()
// inside. Shared by the tree-walker and the compiler.
bool xpath_boolean_predicate(const quorvel_xpath_ast_node* predicate);
// Whether position() or last() may appear in an expression (true, too,
// when it is too deep to look through).
bool xpath_mentions_position(const quorvel_xpath_ast_node* expression);
// When e is a variable bound to a sequence (with no type name of its own)
// in an XQuery evaluation (whose variables are its own, read on its thread
// alone), the binding's set with one more share held for the caller, who
// frees it and must not change it: a variable bound to another's value, an
// argument passed to a parameter, hold the set instead of a copy of its
// items. NULL for anything else (the caller evaluates e). whole: only a
// set that owns every item it holds, which may then outlive the binding.
quorvel_xpath_node_set* xpath_variable_shared(quorvel_xpath_context* context, const quorvel_xpath_ast_node* e,
                                              bool whole);
// The node an absolute path starts from in the context: the root of the
// context node's tree, or the context document's node; NULL when none.
quorvel_node* xpath_context_root(quorvel_xpath_context* context);
// Whether a path (steps from the context node, from the root or from a
// head expression's nodes, or a union of such paths) has a node, found
// from its first one: every axis stops there. 1 or 0, -1 when an
// evaluation failed (the context holds the error), -2 for any other
// expression (nothing was evaluated).
int xpath_path_truth(quorvel_xpath_context* context, const quorvel_xpath_ast_node* e);
// The effective boolean value of an expression under the evaluation's
// rules, a path's (and exists(), empty(), boolean() or not() of one) from
// its first node: 1 or 0, -1 on failure.
int xpath_truth_of(quorvel_xpath_context* context, const quorvel_xpath_ast_node* e);

// ---- Equality joins through an index (join_index.cpp) ---------------------------------------

void xpath_join_cache_free(quorvel_xpath_join_cache* cache);
// An absolute path whose last step ends in the predicate [K = E] (K read
// from each node alone, E the same at every node) answered from a table of
// the path's nodes by K, made on the second search of that place in one
// evaluation. *declined (NULL returned) when the path must be evaluated as
// usual; NULL alone when the evaluation failed.
quorvel_xpath_result* xpath_join_path(quorvel_xpath_context* context, const quorvel_xpath_ast_node* path,
                                      bool* declined);
// A for expression "for $v in P return if (K = E ...) then R else ()" with
// P an absolute path, K read from $v alone and E not reading $v: the items
// of P that may pass, as positions in *domain ascending (the array is the
// caller's to free). *exact: the condition holds for exactly those items,
// so only the then branch need run for them. 1 answered, 0 the plain loop
// must run, -1 failed.
int xpath_join_for(quorvel_xpath_context* context, const quorvel_xpath_ast_node* for_expression, const char* name,
                   size_t length, const quorvel_xpath_node_set** domain, uint32_t** picks, size_t* pick_count,
                   bool* exact);
// A join whose sequence and key come from elsewhere (a FLWOR's for clause
// and where clause): the table is named by site and kept, as the others
// are, for the whole evaluation, so a FLWOR evaluated again for each item
// of an enclosing one files its sequence once. Each part is evaluated in
// the tree that holds it.
struct xpath_join_request {
    const quorvel_xpath_ast_node* site;  // the equality
    quorvel_xpath_tree* site_tree;       // holds site and probe
    const quorvel_xpath_ast_node* sequence;
    quorvel_xpath_tree* sequence_tree;
    const quorvel_xpath_ast_node* key;  // read at each item; NULL: the item itself
    quorvel_xpath_tree* key_tree;
    const quorvel_xpath_ast_node* probe;  // the side evaluated now
    // The document node a sequence $v/... starts from ($v's value, which
    // names the table with site); NULL for a path from the root.
    quorvel_node* start;
    // The sequence's value when it is a variable ($v alone): the table is
    // kept while the variable holds the same items, and made again when it
    // holds others (sequence is then unused). NULL otherwise.
    const quorvel_xpath_node_set* held;
};
// Whether a sequence is the same at every evaluation from one node (an
// absolute path that reads the tree alone, or such steps after a variable,
// whose name is then *head), and whether a key reads each item alone (a
// relative path without positions, or NULL): what xpath_join_pick needs.
bool xpath_join_fixed_sequence(quorvel_xpath_context* context, const quorvel_xpath_ast_node* sequence,
                               const char** head);
bool xpath_join_plain_key(quorvel_xpath_context* context, const quorvel_xpath_ast_node* key);
// The items of the sequence whose keys may equal a value of the probe, as
// positions in *domain ascending (the array is the caller's to free); the
// table is made on the first search of the site (filing the keys costs
// less than the loop that reads them for one value). *by_text: every value was
// looked up by its text, so the items picked are exactly those whose keys
// equal one. 1 answered, 0 the plain loop must run, -1 failed.
int xpath_join_pick(quorvel_xpath_context* context, const xpath_join_request& request,
                    const quorvel_xpath_node_set** domain, uint32_t** picks, size_t* pick_count, bool* by_text);
// Turns this thread's join tables off (every join then runs as the plain
// loop), for comparing the two and timing the loop.
void xpath_join_tables_off(bool off);
bool xpath_join_tables_are_off();
// Work done by the tables of this thread so far: keys filed, values looked up.
void xpath_join_counters(uint64_t* keys_filed, uint64_t* lookups);
// Filed keys a lookup of this thread's tables has stepped over so far: as
// many as the lookups, about, when the keys spread over the buckets.
uint64_t xpath_join_bucket_steps();
// Items a table of a variable's value has compared with those it filed, so
// far on this thread (none while the variable holds the set it filed).
uint64_t xpath_join_held_items_compared();
// Expressions this thread has evaluated so far (every evaluate_expr call).
uint64_t xpath_evaluation_counter();
// Nodes this thread's axis steps have walked so far (tree-walker).
uint64_t xpath_axis_node_counter();
// Values this thread's general comparisons have compared so far (a table
// lookup counts once).
uint64_t xpath_comparison_counter();
// The local name N of a path "//N" (an unprefixed name, no predicates);
// NULL for any other tree. "(//N)[last()]" is answered from the element
// index by the tree-walker, not walked by the machine.
const char* xpath_whole_tree_name_search(const quorvel_xpath_ast_node* path);
quorvel_xpath_program* xpath_vm_compile(const quorvel_xpath_ast_node* root);
void xpath_vm_program_free(quorvel_xpath_program* program);
// Runs the tree's program (compiled on first use and kept on the tree).
// NULL when the machine declines: the tree-walker must then evaluate the
// tree in the same context, which the machine leaves as it found it.
quorvel_xpath_result* xpath_vm_run(quorvel_xpath_tree* tree, quorvel_xpath_context* context);
// Runs the program of a path inside the tree being evaluated (c->tree), for
// the tree-walker: NULL when the machine has none for that path or
// declines, and the tree-walker then evaluates it as usual.
quorvel_xpath_result* xpath_vm_run_path(quorvel_xpath_context* context, const quorvel_xpath_ast_node* path);
// Nodes the machine's steps met on this thread (walked, or read from the
// element index), so that tests can tell how its work grows.
extern thread_local uint64_t xpath_vm_nodes_visited;
// How many paths of a tree (the whole tree among them) the machine runs.
size_t xpath_vm_path_count(const quorvel_xpath_ast_node* root);
// Process-wide switch (on by default) for comparing the machine with the
// tree-walker.
void xpath_vm_set_enabled(int enabled);
int xpath_vm_enabled();

// ---- Maps, arrays, function items, node constructors, try/catch ----------------------------------------

// A map or array value: immutable once built, shared by every carrier that
// refers to it. Each value is a whole sequence with its items' types, nodes
// as nodes and nested maps, arrays and function items as carriers.
// Keys are compared by their key text: a string's own text, or for any
// other atomic value 0x03 and a form equal for the values that are the
// same key (1, 1.0 and 1e0 are one key, NaN is one, a time with a zone is
// its instant); the key's own item, with its type, is kept beside it.
struct quorvel_xpath_map_entry {
    char* key;  // NUL-terminated key text; NULL for array members
    size_t key_length;
    quorvel_xpath_node_set* value;  // owns its synthetic items; never NULL
    char* key_item;  // item text of a key that is no string (0x03, tag, text); NULL for strings
    // The key's type where its tag or its being a string does not tell it
    // (xs:duration, xs:short, xs:token; see xpath_type_label); 0 for none.
    uint8_t key_label;
};

struct quorvel_xpath_map_value {
    int32_t refs;  // atomic
    int32_t is_array;
    size_t count;
    quorvel_xpath_map_entry* entries;  // maps: sorted by key bytes
    quorvel_xpath_map_value* next_free;  // link of the list the last release frees from
};

// A new map or array with room for capacity entries (count 0, one
// reference); NULL when memory runs out.
quorvel_xpath_map_value* xpath_map_value_new(size_t capacity, int is_array);
// Puts a map's entries in key order. Of equal keys the first written stays
// when keep_first is set; otherwise equal keys make it false.
bool xpath_map_value_seal(quorvel_xpath_map_value* map, bool keep_first);
void xpath_map_value_retain(quorvel_xpath_map_value* map);
void xpath_map_value_release(quorvel_xpath_map_value* map);
// The map or array an item stands for, with one reference for the caller:
// the carrier's own value, or the value decoded from a map text. NULL for
// anything else (or no memory).
quorvel_xpath_map_value* xpath_map_of_item(const quorvel_node* item);

// Map text: 0x03 "MAP", then per entry 0x02, key, 0x01, value, where the
// bytes 0x01, 0x02 and the escape byte 0x0E inside keys and values are
// written as 0x0E followed by 'a', 'b' or 'e'; nested maps are values like
// any other, escaped one level more, so nesting of any depth round-trips.
// An array is a map with the keys "1" to "n".
struct quorvel_xpath_map_builder {
    char** keys;
    char** values;
    size_t count;
    size_t capacity;
};
// Appends copies (a NULL value is stored as ""); when the arrays cannot grow
// the builder is emptied.
void xpath_map_builder_add(quorvel_xpath_map_builder* builder, const char* key, const char* value);
void map_entries_push(quorvel_xpath_map_builder* builder, const char* key, size_t key_length, const char* value,
                      size_t value_length);
void map_entries_free(quorvel_xpath_map_builder* builder);
// Appends every entry of a map text (after its 4-byte head), unescaped.
void map_entries_decode(quorvel_xpath_map_builder* builder, const char* text);
// The map of the builder's entries as a one-item sequence (a value text
// that is itself a map text becomes a nested map); NULL when memory runs
// out. The builder is unchanged.
quorvel_xpath_result* xpath_map_value(const quorvel_xpath_map_builder* builder);
// xpath_map_value of a calloc'd builder, which is then freed whole.
quorvel_xpath_result* xpath_map_builder_finish(quorvel_xpath_map_builder* builder);
// malloc'd item text of the value stored under key in the first item of a
// result (a map), or NULL when there is none.
char* xpath_map_lookup_result(const quorvel_xpath_result* result, const char* key);
// 1 and the members (malloc'd item texts, in order) when text is a map text
// whose keys are exactly "1" to "n"; nested arrays stay single members.
// 0 and no members otherwise. The caller frees each member and the array.
int xpath_array_members_of(const char* text, char*** members, size_t* count);
// malloc'd item text of a value for handing to a function item: 0x03 "Bt"
// or "Bf" for booleans, the string value of numbers, strings and nodes, a
// carrier's own text, 0x03 "E" for the empty sequence, the array text of a
// longer sequence; NULL when memory runs out.
char* fn_item_arg_string(const quorvel_xpath_result* result);
// New one-item sequence holding a carrier that refers to map (whose
// reference it takes over; released on failure). NULL when memory runs out.
quorvel_xpath_result* xpath_map_result(quorvel_xpath_map_value* map);
// The key text of a map key value, by the map constructor's rules (one
// atomic item; maps, arrays and functions refused): malloc'd, or NULL with
// the context error. When item is given it receives the key's item text
// (malloc'd) for a key that is no string, else NULL.
char* xpath_map_key_text(quorvel_xpath_context* context, const quorvel_xpath_result* key, char** item = nullptr,
                         uint8_t* label = nullptr);
// The key text of an atomic item text (a plain string, or 0x03 and a tag):
// malloc'd, its length in *length; NULL when memory runs out.
char* xpath_map_key_of_item_text(const char* text, size_t length, size_t* key_length);
// The entry of a map under a key text (an array: the member at a position
// text "1" to "n"); NULL when there is none.
const quorvel_xpath_map_entry* xpath_map_find(const quorvel_xpath_map_value* map, const char* key, size_t length);
// A new carrier referring to map (whose reference it takes over on
// success); NULL when memory runs out.
quorvel_node* xpath_map_carrier(quorvel_xpath_map_value* map);
// A new owning sequence holding the items of a value (nodes as they are,
// atomic values as typed carriers); NULL when memory runs out.
quorvel_xpath_node_set* xpath_value_items(const quorvel_xpath_result* value);
// The same for a value of any kind: an atomic value becomes one item tagged
// with its type (a date stays a date); the set is a sequence.
quorvel_xpath_node_set* xpath_value_sequence(const quorvel_xpath_result* value);

// Whether the registered function of that name and arity reads the focus
// (name#0, position#0, lang#1, ...): a named reference to it keeps the
// focus it was made in.
bool xpath_function_reads_focus(const char* registered, long arity);
// Calls a function item with argument values (borrowed). NULL with the
// context's error text on failure.
quorvel_xpath_result* xpath_call_function_values(quorvel_xpath_context* context, const quorvel_node* function,
                                                 const quorvel_xpath_result* const* arguments, size_t n);
// Calls a function-item text with argument item texts (see
// fn_item_arg_string). A text that is no function item, or names no body,
// gives NULL without message.
quorvel_xpath_result* xpath_call_function_item(quorvel_xpath_context* context, const char* function,
                                               const char** arguments, size_t n);

// ---- Typed function tests (function_types.cpp) ----------------------------------------------------

// Whether a sequence type's item type is a typed function test
// ("function(xs:string) as xs:integer", in parentheses or not).
bool xpath_typed_function_test(const char* type);
// Whether an item passes a typed function test (the item type, without
// parentheses or indicator): a function item whose signature is a subtype
// of it, a map or an array by the values it holds.
bool xpath_typed_function_passes(const char* test, const quorvel_node* item);
// Whether every value of sequence type a is one of sequence type b.
bool xpath_sequence_subtype(const char* a, const char* b);
// A sequence type's item type (parentheses taken off) and its occurrence
// indicator ('\0' for none, and for empty-sequence()).
char xpath_sequence_type_split(const char* type, const char** item, size_t* length);
// What the last tests on this thread could not decide (a function whose
// signature the library does not describe), NULL when none; cleared.
// *name receives the function's name.
const char* xpath_type_undecided(const char** name);
// While one lives, typed function tests on this thread find the functions
// an evaluation declares (XQuery functions) through its registry.
class xpath_type_context_scope {
public:
    explicit xpath_type_context_scope(quorvel_xpath_context* context);
    ~xpath_type_context_scope();
    xpath_type_context_scope(const xpath_type_context_scope&) = delete;
    xpath_type_context_scope& operator=(const xpath_type_context_scope&) = delete;

private:
    quorvel_xpath_context* saved_;
};
// A value converted to a declared type whose item type is a typed function
// test (function coercion): each function item of the right arity that is
// not already of the type becomes one that converts its arguments and
// result; any other item, a wrong arity or count is XPTY0004 (what names
// the value in the message). Another declared type gives v back. Takes v.
quorvel_xpath_result* xpath_coerce_functions(quorvel_xpath_context* context, quorvel_xpath_result* v, const char* type,
                                             const char* what);
// The function a coerced function item calls (it keeps that function's
// name); NULL for any other item.
const quorvel_node* xpath_coerced_original(const quorvel_node* item);
// Whether atomic type actual is target or derives from it.
bool xpath_type_derives_from(const char* actual, const char* target);
// Whether the engine has an atomic type of that name.
bool xpath_type_known(const char* name);

// Records a failure with its W3C code (kept when an error is already there).
void xpath_context_fail_code(quorvel_xpath_context* context, const char* code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The evaluation of the operators that build values: maps, arrays,
// lookups, function items, dynamic calls, node constructors and try/catch.
// The value an item text stands for (see fn_item_arg_string) as a new
// owning sequence; NULL when memory runs out.
quorvel_xpath_node_set* xpath_value_of_item_text(const char* text);
bool xpath_is_construct_operator(int32_t op);
quorvel_xpath_result* xpath_evaluate_map_operator(quorvel_xpath_context* context, const quorvel_xpath_ast_node* node);
quorvel_xpath_result* xpath_evaluate_node_constructor(quorvel_xpath_context* context,
                                                      const quorvel_xpath_ast_node* node);
quorvel_xpath_result* evaluate_construct(quorvel_xpath_context* context, const quorvel_xpath_ast_node* node);

// ---- 2.0 sequences, bindings and sequence types ----------------------------------------------------

// The item a non-sequence value stands for in a sequence: a carrier tagged
// by the value's type (numbers, booleans, typed strings), an untagged
// carrier for a plain string. NULL when memory runs out.
quorvel_node* xpath_value_to_item(const quorvel_xpath_result* value, int xquery_mode);
// Appends the items of value to out (a set owning its synthetic items) and
// frees value: a sequence's items move over, copied where value's set does
// not own them; any other value adds one item. False when memory runs out.
bool xpath_sequence_append(quorvel_xpath_node_set* out, quorvel_xpath_result* value, int xquery_mode);
// Evaluates body with name bound to value (taken over); an outer binding of
// the same name is hidden meanwhile and the caller's variable set is never
// changed.
quorvel_xpath_result* xpath_eval_bound(quorvel_xpath_context* context, const char* name, size_t length,
                                       quorvel_xpath_result* value, const quorvel_xpath_ast_node* body);
// Evaluators of the compound expressions: true when op is theirs, with the
// result (NULL on failure, the context's message set) in *out.
bool xpath_eval_sequence_op(quorvel_xpath_context* context, const quorvel_xpath_ast_node* node, int32_t op,
                            quorvel_xpath_result** out);
bool xpath_eval_type_op(quorvel_xpath_context* context, const quorvel_xpath_ast_node* node, int32_t op,
                        quorvel_xpath_result** out);
// The label a carrier keeps for an atomic type its tag does not tell
// (xs:short under the integer tag, xs:token under a plain string; see
// quorvel_xpath_carrier::type_label), 0 for none; and the type a label names
// (NULL for 0).
uint8_t xpath_type_label(const char* type_name);
const char* xpath_type_label_name(uint8_t label);
// Whether a value matches a sequence type text ("xs:integer", "node()", ...).
int xpath_result_matches_type(const quorvel_xpath_result* value, const char* type);
// Whether a whole text, blanks around it apart, is a number strtod reads.
int xq_numeric_lexical(const char* text);
// Reads an optional timezone at *cursor: 1 for none or a valid one (the
// cursor moves past it), 0 for a malformed one.
int xq_valid_tz_opt(const char** cursor);
// Exact comparison of two decimal texts: -1, 0 or 1.
int xq_dec_str_cmp(const char* a, const char* b);
// The order of two binary values of one type ('X' hexBinary, 'W'
// base64Binary), given as their texts, by their octets: 1 with *order
// (-1, 0, 1), 0 when a text does not decode or memory runs out.
int xpath_binary_order(char tag, const char* a, const char* b, int* order);

// ---- Casts -----------------------------------------------------------------------------------------

// Casts a value holding exactly one item (an atomic value, or a node, which
// is atomized) to the atomic type named target ("xs:date", "xs:NCName", ...),
// as `cast as` and the xs: constructor functions do: a new result in the
// type's canonical form, or NULL with the W3C error in the context
// (FORG0001 for a text not in the type's lexical space, XPTY0004 for a cast
// between types that do not convert, FOCA0002, FODT0001, FONS0004, ...).
quorvel_xpath_result* xpath_cast_value(quorvel_xpath_context* context, const quorvel_xpath_result* value,
                                       const char* target);
// Whether the items of set are an instance of the sequence type written as
// the parser keeps it ("xs:integer?", "element(a)*"), as `instance of`
// answers: type names read through the context's namespaces.
bool xpath_sequence_instance_of(quorvel_xpath_context* context, quorvel_xpath_node_set* set, const char* type);
// Whether that cast succeeds; nothing is reported.
int xpath_castable_value(quorvel_xpath_context* context, const quorvel_xpath_result* value, const char* target);

// A QName value's text is its lexical form, preceded (when it has a
// namespace) by the namespace URI and this byte; its string value is the
// lexical form.
constexpr char kXpathQNameUriMark = '\x01';
// A new QName text (malloc'd; NULL when memory runs out).
char* xpath_qname_text(const char* lexical, size_t length, const char* uri);
// The lexical form inside a QName text, and the length of the namespace URI
// it begins with (0 for none).
const char* xpath_qname_lexical(const char* text);
size_t xpath_qname_uri_length(const char* text);
// Whether two QName texts name the same thing: same namespace URI and local
// part (prefixes do not count).
int xpath_qname_equal(const char* a, const char* b);
// Whether s[0, n) is an NCName (a name without colon).
int xpath_is_ncname(const char* s, size_t n);
// The numeric type arithmetic promotes r to: "xs:integer", "xs:decimal",
// "xs:float" or "xs:double" (text, booleans, nodes and untyped values).
const char* xpath_numeric_type(const quorvel_xpath_result* r);
// The nearest built-in atomic type both a and b derive from ("xs:short"
// for xs:byte and xs:short, "xs:string" for xs:token and xs:string); NULL
// when they share none or either is unknown.
const char* xpath_common_supertype(const char* a, const char* b);
// The namespace bound to a prefix in an expression's static context: the
// context's declarations, then the prefixes every expression knows (xml,
// xs, xsi, fn, math, map, array, err, local). NULL when none is bound.
const char* xpath_static_prefix_uri(quorvel_xpath_context* context, const char* prefix, size_t length);
