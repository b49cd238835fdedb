// Sequence types at run time: matching a value against a sequence-type
// text, the lexical tests casts rely on, exact decimal comparison, and the
// instance of, castable as, cast as, treat as and typeswitch operators.
// Typed atomic values are texts with a type name (or, inside a sequence,
// carriers with a tag), so a cast checks or keeps a text and attaches a
// type name, or converts to a number.
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "core/utf8.h"
#include "dom/dom.h"
#include "xpath/decimal.h"
#include "xpath/schema_names.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"

namespace {

using ast = quorvel_xpath_ast_node;
using nodeset = quorvel_xpath_node_set;
using result = quorvel_xpath_result;

// Set entries whose address is at or below kXpathLowestItem are not items. Every count, scan and
// match in this file skips them, so a set may hold such entries beside its real items.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Marks the context as out of memory and answers NULL, so an evaluator can fail with a single
// return oom(c).
result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// Compares only strlen(prefix) bytes, so s may run on past the prefix; an empty prefix matches
// every text.
bool starts_with(const char* s, const char* prefix) { return !std::strncmp(s, prefix, std::strlen(prefix)); }
bool equal(const char* a, const char* b) { return !std::strcmp(a, b); }


// The kinds numbered below kXpathCarrierNode, plus the document, are what node() accepts. A
// carrier, and any other kind at or above that mark, is not a tree node.
bool tree_node(const quorvel_node* n) { return n->kind < kXpathCarrierNode || n->kind == QUORVEL_NODE_DOCUMENT; }

// ---- Atomic types --------------------------------------------------------------------------------------

// The built-in atomic types an item or value can have, each with the type it
// is derived from (NULL for the roots below xs:anyAtomicType).
struct type_row {
    // The type's name as queries write it, prefix included; type_named compares against it.
    const char* name;
    // The row this type derives from. derives_from and xpath_common_supertype climb these links
    // until they reach a NULL.
    const char* parent;
};

// Row positions matter: the kRow constants, kIntegerBounds and the labels of xpath_type_label (row
// + 1) all index this table, and the static_asserts below check them. A new row must go where none
// of those positions move.
constexpr type_row kTypes[] = {
    {"xs:string", nullptr}, {"xs:normalizedString", "xs:string"}, {"xs:token", "xs:normalizedString"},
    {"xs:language", "xs:token"}, {"xs:NMTOKEN", "xs:token"}, {"xs:Name", "xs:token"}, {"xs:NCName", "xs:Name"},
    {"xs:ID", "xs:NCName"}, {"xs:IDREF", "xs:NCName"}, {"xs:ENTITY", "xs:NCName"},
    {"xs:decimal", nullptr}, {"xs:integer", "xs:decimal"}, {"xs:long", "xs:integer"}, {"xs:int", "xs:long"},
    {"xs:short", "xs:int"}, {"xs:byte", "xs:short"}, {"xs:nonNegativeInteger", "xs:integer"},
    {"xs:positiveInteger", "xs:nonNegativeInteger"}, {"xs:unsignedLong", "xs:nonNegativeInteger"},
    {"xs:unsignedInt", "xs:unsignedLong"}, {"xs:unsignedShort", "xs:unsignedInt"},
    {"xs:unsignedByte", "xs:unsignedShort"}, {"xs:nonPositiveInteger", "xs:integer"},
    {"xs:negativeInteger", "xs:nonPositiveInteger"}, {"xs:float", nullptr}, {"xs:double", nullptr},
    {"xs:boolean", nullptr}, {"xs:duration", nullptr}, {"xs:yearMonthDuration", "xs:duration"},
    {"xs:dayTimeDuration", "xs:duration"}, {"xs:dateTime", nullptr}, {"xs:date", nullptr}, {"xs:time", nullptr},
    {"xs:gYear", nullptr}, {"xs:gYearMonth", nullptr}, {"xs:gMonthDay", nullptr}, {"xs:gDay", nullptr},
    {"xs:gMonth", nullptr}, {"xs:hexBinary", nullptr}, {"xs:base64Binary", nullptr}, {"xs:QName", nullptr},
    {"xs:anyURI", nullptr}, {"xs:untypedAtomic", nullptr}, {"xs:dateTimeStamp", "xs:dateTime"},
};

// Casts and instance tests ask for rows by name many times per item: every
// name here starts with "xs:", so a name that does not is answered at once,
// and only the rows whose fourth byte is the name's are read (a chain per
// byte, in row order), not every row.
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];
// Ends a chain. The static_assert below keeps every real row index under this value, so no row is
// read as the end.
constexpr uint8_t kNoRow = 0xFF;
// first[b] is the lowest row whose name has byte b at index 3, and next[i] is the following row
// with the same byte. The 128 slots cover the ASCII bytes that names use there.
struct type_chains {
    uint8_t first[128];
    uint8_t next[kTypeCount];
};
// Rows are pushed onto the front of their byte's chain from last to first, so each chain ends up
// in ascending row order. For 'd' the chain runs xs:decimal (10), xs:double (25), xs:duration
// (27), xs:dayTimeDuration (29), xs:dateTime (30), xs:date (31) and xs:dateTimeStamp (43).
constexpr type_chains make_type_chains() {
    type_chains c{};
    for (uint8_t& f : c.first) f = kNoRow;
    for (size_t i = kTypeCount; i-- > 0;) {
        auto byte = static_cast<unsigned char>(kTypes[i].name[3]);
        c.next[i] = c.first[byte];
        c.first[byte] = static_cast<uint8_t>(i);
    }
    return c;
}
// Built at compile time, so lookups need no start-up step.
constexpr type_chains kTypeChains = make_type_chains();
static_assert(kTypeCount < kNoRow);

// name must not be NULL; row_of and the other callers test it first. A name shorter than four
// bytes reaches its own terminator at index 3, and no row's chain starts there. Only the bytes
// after the shared four are compared. A pointer equal to the row's own name, which cast_core
// passes on after a lookup, matches without a compare.
const type_row* type_named(const char* name) {
    if (name[0] != 'x' || name[1] != 's' || name[2] != ':') return nullptr;
    auto byte = static_cast<unsigned char>(name[3]);
    // Bytes of 128 and above fall outside first[] and begin no row's fourth byte, so such names
    // answer NULL without an out-of-table read.
    if (byte >= 128) return nullptr;
    for (uint8_t i = kTypeChains.first[byte]; i != kNoRow; i = kTypeChains.next[i])
        if (kTypes[i].name == name || equal(kTypes[i].name + 4, name + 4)) return &kTypes[i];
    return nullptr;
}

// Where the rows of a family stand in kTypes: casts, which run once per
// item, tell the families of their types apart by row, not by name.
constexpr size_t kRowStringEnd = 10;  // xs:string and the types below it
// Each family is a span of rows. kRowStringEnd and kRowIntegerEnd are one past the family's last
// row, so a family test reads row >= start && row < end.
constexpr size_t kRowDecimal = 10;
constexpr size_t kRowInteger = 11;    // xs:integer, then the types below it
constexpr size_t kRowIntegerEnd = 24;
// xs:float and xs:double close the numeric span, rows 10 through 25, that row_numeric tests.
constexpr size_t kRowFloat = 24;
constexpr size_t kRowDouble = 25;
constexpr size_t kRowBoolean = 26;
// xs:anyURI is outside the string family, so cast_core handles it as a source and target of its
// own.
constexpr size_t kRowAnyUri = 41;
// xs:untypedAtomic has no parent here, yet row_stringlike counts it as text for casts.
constexpr size_t kRowUntyped = 42;
// A constexpr string equality, usable inside the static_asserts where strcmp is not.
constexpr bool row_named(size_t row, const char* name) {
    const char* a = kTypes[row].name;
    while (*a && *a == *name) a++, name++;
    return *a == *name;
}
// Fails the build when a row moves. The family bounds, the named rows and the table length must
// all agree: xs:untypedAtomic is second to last and xs:dateTimeStamp is last.
static_assert(row_named(0, "xs:string") && row_named(9, "xs:ENTITY") && row_named(kRowDecimal, "xs:decimal") &&
              row_named(kRowInteger, "xs:integer") && row_named(kRowIntegerEnd - 1, "xs:negativeInteger") &&
              row_named(kRowFloat, "xs:float") && row_named(kRowDouble, "xs:double") &&
              row_named(kRowBoolean, "xs:boolean") && row_named(kRowAnyUri, "xs:anyURI") &&
              row_named(kRowUntyped, "xs:untypedAtomic") && sizeof kTypes / sizeof kTypes[0] == kRowUntyped + 2);

// The row number of a type name; SIZE_MAX for a name without a row.
size_t row_of(const char* name) {
    // A NULL name and a name without a row both give SIZE_MAX, which every family test rejects.
    const type_row* row = name ? type_named(name) : nullptr;
    return row ? static_cast<size_t>(row - kTypes) : SIZE_MAX;
}
}  // namespace

// A label stores row + 1 so that 0 means no label: xs:int (row 13) is stored as 14, and
// xpath_type_label_name(14) gives back kTypes[13].
uint8_t xpath_type_label(const char* type_name) {
    size_t row = row_of(type_name);
    // The types a carrier's tag tells by itself need no label.
    if (row == SIZE_MAX || row == 0 || row == kRowDecimal || row == kRowInteger || row == kRowFloat ||
        row == kRowDouble || row == kRowBoolean || row == kRowUntyped)
        return 0;
    // A dateTime that must have a zone: its tag tells only the dateTime.
    if (!std::strcmp(kTypes[row].name, "xs:dateTimeStamp")) return static_cast<uint8_t>(row + 1);
    // xs:dateTimeStamp is answered first because the "xs:date" prefix test here also matches it.
    // The g types, xs:date, xs:dateTime, xs:time, the two binary types and xs:QName stay
    // unlabelled.
    if (!std::strncmp(kTypes[row].name, "xs:g", 4) || !std::strncmp(kTypes[row].name, "xs:date", 7) ||
        !std::strcmp(kTypes[row].name, "xs:time") || !std::strcmp(kTypes[row].name, "xs:hexBinary") ||
        !std::strcmp(kTypes[row].name, "xs:base64Binary") || !std::strcmp(kTypes[row].name, "xs:QName"))
        return 0;
    // Everything else is labelled: the derived string and integer types, xs:anyURI and the three
    // duration types.
    return static_cast<uint8_t>(row + 1);
}

// Each ancestor of a, nearest first, is tried against every ancestor of b, so the answer is the
// nearest type they share. xs:int with xs:short gives xs:int, and xs:int with xs:positiveInteger
// gives xs:integer. Types under separate roots (xs:string, xs:decimal) give NULL, as do NULL or
// unknown names.
const char* xpath_common_supertype(const char* a, const char* b) {
    // The first of a's ancestors (a included) that b derives from.
    for (const type_row* t = a ? type_named(a) : nullptr; t; t = t->parent ? type_named(t->parent) : nullptr)
        for (const type_row* u = b ? type_named(b) : nullptr; u; u = u->parent ? type_named(u->parent) : nullptr)
            if (u == t) return t->name;
    return nullptr;
}

// Accepts 1 through the row count. 0 and larger values give NULL, so such a label reads as no
// label.
const char* xpath_type_label_name(uint8_t label) {
    return label && label <= sizeof kTypes / sizeof kTypes[0] ? kTypes[label - 1].name : nullptr;
}

namespace {

// The texts casts treat as strings: rows 0 to 9 and xs:untypedAtomic. xs:anyURI is not among them.
bool row_stringlike(size_t row) { return row < kRowStringEnd || row == kRowUntyped; }
// Rows 10 through 25: xs:decimal, the integer types, xs:float and xs:double.
bool row_numeric(size_t row) { return row >= kRowDecimal && row <= kRowDouble; }

// Whether an atomic value of type actual is an instance of target.
bool derives_from(const char* actual, const char* target) {
    // xs:anyAtomicType accepts any actual name, even one without a row.
    if (equal(target, "xs:anyAtomicType")) return true;
    // xs:numeric is a union: the decimal family by derivation, and float and double by name.
    if (equal(target, "xs:numeric"))
        return derives_from(actual, "xs:decimal") || equal(actual, "xs:double") || equal(actual, "xs:float");
    // Walks actual's parent links, so xs:byte reaches xs:integer through short, int and long. An
    // actual name without a row matches nothing here.
    for (const type_row* t = type_named(actual); t; t = t->parent ? type_named(t->parent) : nullptr)
        if (equal(t->name, target)) return true;
    return false;
}

// The type of a plain number: its type name, else by its value.
const char* number_type(const char* type_name, double v) {
    // A type name with a row is kept even when the value does not look like it: 3.0 typed
    // xs:double stays xs:double. A name without a row is ignored.
    if (type_name && type_named(type_name)) return type_name;
    // NaN and the infinities exist only as doubles.
    if (!std::isfinite(v)) return "xs:double";
    // 3.0 reads as xs:integer and 2.5 as xs:decimal.
    return v == std::trunc(v) ? "xs:integer" : "xs:decimal";
}

const char* duration_type(const char* text) {
    double v;
    // The months reading is tried first, so it wins when both would take the text. A text that
    // neither takes stays a plain xs:duration.
    if (quorvel_dur_try_months(text, &v)) return "xs:yearMonthDuration";
    if (quorvel_dur_try_seconds(text, &v)) return "xs:dayTimeDuration";
    return "xs:duration";
}

// The atomic type of a carrier; NULL for function items, maps and arrays.
const char* carrier_type(const quorvel_xpath_carrier* c) {
    // A carrier without text reads as empty: it has no tag and so is xs:string.
    const char* t = c->text ? c->text : "";
    // A carrier holding any reference, a node reference included, has no atomic type here.
    if (c->ref_kind != XPATH_REF_NONE) return nullptr;
    // A label names the exact type and outranks the tag.
    if (c->type_label) [[unlikely]]
        if (const char* labelled = xpath_type_label_name(c->type_label)) return labelled;
    // A text that does not begin with the tag mark, or is too short to hold a tag, is a plain
    // string.
    if (c->length < 2 || t[0] != kXpathTagMark) return "xs:string";
    switch (t[1]) {
    // The digits are read only so that number_type can tell a whole finite value (xs:integer) from
    // the rest.
    case kXpathTagInteger: return number_type(nullptr, quorvel_read_double(t + 2));
    case kXpathTagDecimal: return "xs:decimal";
    case kXpathTagDouble: return "xs:double";
    case kXpathTagBoolean: return "xs:boolean";
    case kXpathTagFloat:
        if ((c->length > 2 && t[2] == 'R') || (c->length > 3 && t[2] == 'N' && t[3] == '\x02')) return nullptr;
        return "xs:float";
    // The duration tag's text is read again to find which of the three duration types it holds.
    case 'd': return duration_type(t + 2);
    // Attribute-tagged carriers report xs:string here, while view_of casts them as
    // xs:untypedAtomic.
    case kXpathTagAttribute: return "xs:string";
    default:
        // Other tags are looked up in the family table. Its 'd' entry is skipped because durations
        // were settled above.
        for (const quorvel_xpath_family& f : xq_family_table)
            if (f.tag == t[1] && f.tag != 'd') return f.type_name;
        return nullptr;
    }
}

// The atomic type of a value that is not a sequence.
const char* scalar_type(const result* r) {
    // A scalar is one atomic value. Its type comes from its kind and, for numbers and strings,
    // from its stored type name.
    switch (r->kind) {
    case XPATH_BOOLEAN: return "xs:boolean";
    case XPATH_NUMBER: return number_type(r->type_name, r->value.number);
    default:
        // An xs:duration stays one whatever its parts (P1D is no
        // xs:dayTimeDuration unless made as one).
        if (!r->type_name) return "xs:string";
        return r->type_name;
    }
}

// Texts that name a kind, map, array or function test go to item_passes_kind; any other text is
// taken as an atomic type name. The prefix forms make "element(a)" a kind test too.
bool kind_test_text(const char* t) {
    return equal(t, "item()") || equal(t, "node()") || equal(t, "element()") || equal(t, "attribute()") ||
           equal(t, "text()") || equal(t, "comment()") || equal(t, "processing-instruction()") ||
           equal(t, "document-node()") || equal(t, "namespace-node()") || starts_with(t, "element(") ||
           starts_with(t, "document-node(") ||
           starts_with(t, "attribute(") || starts_with(t, "processing-instruction(") ||
           starts_with(t, "map(") || starts_with(t, "array(") || starts_with(t, "function(");
}

// Declared here because item_passes_kind needs it, and its own body uses set_instance, which comes
// later.
bool function_item_passes(const char* t, const quorvel_node* n);

}  // namespace

// Whether a type name (as written, prefix included) is one every node of
// an untyped tree is annotated with, or derived from: xs:untyped and
// xs:anyType for elements, xs:untypedAtomic and its bases for attributes.
bool xpath_untyped_tree_type(const char* name, size_t n, bool attribute) {
    // The name is given by length and need not be terminated; both the xs: form and the braced-URI
    // form are read. "xs:untyped" for an element and "xs:untypedAtomic" for an attribute are true;
    // "xs:string" is false for both. n > 3 keeps an empty local name out.
    static constexpr char kXs[] = "Q{http://www.w3.org/2001/XMLSchema}";
    const char* local = nullptr;
    if (n > 3 && !std::memcmp(name, "xs:", 3)) local = name + 3;
    else if (n > sizeof kXs - 1 && !std::memcmp(name, kXs, sizeof kXs - 1)) local = name + sizeof kXs - 1;
    if (!local) return false;
    // k is the local name's length, so is() accepts whole words only.
    size_t k = n - static_cast<size_t>(local - name);
    auto is = [&](const char* word) { return std::strlen(word) == k && !std::memcmp(local, word, k); };
    // xs:anyType is accepted for elements and attributes alike.
    if (is("anyType")) return true;
    return attribute ? is("anyAtomicType") || is("untypedAtomic") || is("anySimpleType") : is("untyped");
}

// Trims XML blanks, strips one matching pair of quotes and trims again, so '  "x" ' leaves s at x
// with n 1. The answer tells whether what remains is a nonempty NCName. s and n are updated even
// when it is false, and item_passes_kind reads only n.
bool xpath_pi_test_target(const char** s, size_t* n) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (*n && blank(**s)) ++*s, --*n;
    while (*n && blank((*s)[*n - 1])) --*n;
    // Both ends must carry the same quote character. A lone quote stays in and fails the NCName
    // test.
    if (*n >= 2 && (**s == '"' || **s == '\'') && (*s)[*n - 1] == **s) {
        ++*s;
        *n -= 2;
        while (*n && blank(**s)) ++*s, --*n;
        while (*n && blank((*s)[*n - 1])) --*n;
    }
    return *n && xpath_is_ncname(*s, *n);
}

namespace {

// A named element or attribute test: element(N), element(*), attribute(N).
bool named_test(const char* t, const char* prefix, const char* local, const quorvel_node* node) {
    size_t p = std::strlen(prefix), n = std::strlen(t);
    if (n < p + 2 || t[n - 1] != ')') return false;
    const char* name = t + p;
    size_t length = n - p - 1;
    // A comma splits the name from a type annotation. The type is checked first, so a type
    // mismatch fails before any name work.
    if (const char* comma = static_cast<const char*>(std::memchr(name, ',', length))) {
        // element(N, T) and attribute(N, T): a node without a schema type
        // is an element of xs:untyped (and xs:anyType), an attribute of
        // xs:untypedAtomic (and xs:anyAtomicType), and of no other; one a
        // schema validation gave a built-in type is of that type and those
        // it derives from.
        const char* type = comma + 1;
        size_t type_length = length - static_cast<size_t>(type - name);
        while (type_length && *type == ' ') type++, type_length--;
        while (type_length && (type[type_length - 1] == ' ' || type[type_length - 1] == '?')) type_length--;
        // The first byte of prefix tells an element test ('e') from an attribute test.
        const bool element = prefix[0] == 'e';
        // Types that every untyped-tree node has pass without reading the node's annotation. Any
        // other type needs the annotation that schema validation gave.
        if (!xpath_untyped_tree_type(type, type_length, !element)) {
            const char* actual = xpath_thread_node_type(node);
            char target[64];
            // A node without an annotation cannot match, and neither can a type name of 64 bytes
            // or more.
            if (!actual || type_length >= sizeof target) return false;
            std::memcpy(target, type, type_length);
            target[type_length] = '\0';
            if (!derives_from(actual, target)) return false;
        }
        // The name part ends at the comma, without trailing spaces; leading spaces stay.
        length = static_cast<size_t>(comma - name);
        while (length && name[length - 1] == ' ') length--;
    }
    // element(*) and attribute(*) take any name once the type check has passed.
    if (length == 1 && name[0] == '*') return true;
    // Q{uri}local and a name without a prefix (in no namespace) compare
    // the node's namespace too; a prefix the query did not bind (refused
    // elsewhere) compares the local name alone.
    const char* uri = nullptr;
    size_t uri_length = 0;
    // Q{uri}local: uri is the braced text and name moves to the local part. A brace that is never
    // closed matches nothing.
    if (length > 2 && name[0] == 'Q' && name[1] == '{') {
        const char* close = static_cast<const char*>(std::memchr(name, '}', length));
        if (!close) return false;
        uri = name + 2;
        uri_length = static_cast<size_t>(close - uri);
        length -= static_cast<size_t>(close + 1 - name);
        name = close + 1;
    } else if (!std::memchr(name, ':', length)) {
        // An unprefixed name is in no namespace, so the node's namespace must be empty too.
        uri = "";
    }
    if (uri) {
        const char* actual = nullptr;
        // Only elements and attributes carry a namespace here; other kinds compare as having none.
        if (node->kind == QUORVEL_NODE_ELEMENT)
            actual = quorvel_namespace_uri(quorvel_element_namespace(
                const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(node))));
        else if (node->kind == kXpathAttributeNode)
            actual = reinterpret_cast<const quorvel_xpath_attribute_node*>(node)->namespace_uri;
        if (!actual) actual = "";
        // element(Q{U}a) matches an element a in namespace U. element(a) does not, since ""
        // differs from U.
        if (std::strlen(actual) != uri_length || std::memcmp(actual, uri, uri_length)) return false;
        return std::strlen(local) == length && !std::strncmp(local, name, length);
    }
    // A prefix still present was not expanded to Q{} form, so it is dropped and only the local
    // names are compared.
    const char* colon = static_cast<const char*>(std::memchr(name, ':', length));
    if (colon) {
        length -= static_cast<size_t>(colon + 1 - name);
        name = colon + 1;
    }
    return std::strlen(local) == length && !std::strncmp(local, name, length);
}

// Each exact text is tested before its prefix form, so element() never reaches named_test. A text
// that matches none of them is no match.
bool item_passes_kind(const char* t, const quorvel_node* n) {
    if (equal(t, "item()")) return true;
    // Only tree nodes pass, so atomic items, maps and functions fail node().
    if (equal(t, "node()")) return tree_node(n);
    if (equal(t, "element()")) return n->kind == QUORVEL_NODE_ELEMENT;
    if (equal(t, "attribute()")) return n->kind == kXpathAttributeNode;
    // CDATA sections count as text nodes.
    if (equal(t, "text()")) return n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA;
    if (equal(t, "comment()")) return n->kind == QUORVEL_NODE_COMMENT;
    // Covers the test both with and without a target.
    if (starts_with(t, "processing-instruction(")) {
        // With a target, as an NCName or a literal: the target's name.
        if (n->kind != QUORVEL_NODE_PI) return false;
        const char* name = t + std::strlen("processing-instruction(");
        const char* close = std::strrchr(name, ')');
        // No closing bracket gives length 0, and so does an empty target; both match any
        // processing instruction.
        size_t length = close ? static_cast<size_t>(close - name) : 0;
        // The answer is not used, only the trimmed span, so a quoted target 'a' compares as a.
        xpath_pi_test_target(&name, &length);
        if (!length) return true;
        const char* target = quorvel_pi_node_get_target(n);
        return target && std::strlen(target) == length && !std::memcmp(target, name, length);
    }
    if (equal(t, "document-node()")) return n->kind == QUORVEL_NODE_DOCUMENT;
    if (equal(t, "namespace-node()")) return n->kind == kXpathNamespaceNode;
    if (starts_with(t, "document-node(")) {
        // document-node(E): one element child that E takes, beside
        // comments and processing instructions only.
        size_t length = std::strlen(t);
        // "document-node(" is 14 bytes, so the inner test starts at t + 14 and runs length - 15
        // bytes before the closing bracket. "document-node(element(a))" has 25 bytes and an inner
        // test of 10.
        if (n->kind != QUORVEL_NODE_DOCUMENT || length < 16 || t[length - 1] != ')') return false;
        char inner[256];
        // An inner test of 256 bytes or more does not fit the copy and fails.
        if (length - 15 >= sizeof inner) return false;
        std::memcpy(inner, t + 14, length - 15);
        inner[length - 15] = '\0';
        const quorvel_node* only = nullptr;
        // Comments and processing instructions are skipped. Any text node, a second element or any
        // other child fails the match.
        for (const quorvel_node* c = quorvel_node_first_child(n); c; c = quorvel_node_next_sibling(c)) {
            if (c->kind == QUORVEL_NODE_COMMENT || c->kind == QUORVEL_NODE_PI) continue;
            if (c->kind != QUORVEL_NODE_ELEMENT || only) return false;
            only = c;
        }
        // A document with no element child fails; otherwise the inner test is judged on its one
        // element.
        return only && item_passes_kind(inner, only);
    }
    if (starts_with(t, "element(")) {
        if (n->kind != QUORVEL_NODE_ELEMENT) return false;
        // named_test compares the name given here with the test's local part.
        return named_test(t, "element(", quorvel_element_name(reinterpret_cast<const quorvel_element*>(n)), n);
    }
    // Function, map and array tests are judged on the item itself.
    if (starts_with(t, "map(") || starts_with(t, "array(") || starts_with(t, "function("))
        return function_item_passes(t, n);
    if (starts_with(t, "attribute(")) {
        if (n->kind != kXpathAttributeNode) return false;
        const char* name = reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->name;
        // Only the part after the first colon of the attribute's name is compared.
        const char* colon = std::strchr(name, ':');
        return named_test(t, "attribute(", colon ? colon + 1 : name, n);
    }
    return false;
}

// Kind tests apply to any item. An atomic type name can match only a carrier with an atomic type,
// so nodes and function items fail it.
bool item_instance(const char* t, const quorvel_node* n) {
    if (kind_test_text(t)) return item_passes_kind(t, n);
    if (n->kind != kXpathCarrierNode) return false;
    const char* type = carrier_type(reinterpret_cast<const quorvel_xpath_carrier*>(n));
    return type && derives_from(type, t);
}


// ---- Lexical forms --------------------------------------------------------------------------------------

bool digits(const char*& p, int n) {
    // p moves only when all n digits are present, so a failed read leaves the cursor where it was.
    for (int i = 0; i < n; i++)
        if (!std::isdigit(static_cast<unsigned char>(p[i]))) return false;
    p += n;
    return true;
}

// Both characters must already be known to be digits.
int two_digits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The engine's growable text under the short names the formatters use.
struct text_out : quorvel_xpath_text {
    // append and take come from quorvel_xpath_text. The text that take returns is freed by its new
    // owner with std::free.
    void put(const char* s, size_t n) { append(s, n); }
    void put(const char* s) { append(s); }
    void ch(char c) { append(c); }
    // A non-negative number with at least width digits.
    void number(uint64_t v, int width) {
        // The width pads with zeros: number(7, 2) writes 07, number(123, 2) writes 123, and width
        // 1 writes the plain digits.
        char buf[32];
        int n = std::snprintf(buf, sizeof buf, "%0*llu", width, static_cast<unsigned long long>(v));
        put(buf, static_cast<size_t>(n));
    }
};

// A cast's failure: its W3C code and message (code NULL: out of memory).
struct cast_failure {
    // NULL when the failure is out of memory.
    const char* code = nullptr;
    // The message, cut to fit; report passes it to the context.
    char message[240] = {};
    // Set by the first failure. Later calls to cast_fail and cast_oom then change nothing, so the
    // first cause is the one reported.
    bool failed = false;
    // Tells report to fail the context as out of memory rather than with a code.
    bool out_of_memory = false;
};

// The format attribute lets the compiler check each call's arguments against its format string.
void cast_fail(cast_failure* f, const char* code, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Records only the first failure; a longer message is cut to 239 bytes.
void cast_fail(cast_failure* f, const char* code, const char* format, ...) {
    if (f->failed) return;
    f->failed = true;
    f->code = code;
    va_list args;
    va_start(args, format);
    std::vsnprintf(f->message, sizeof f->message, format, args);
    va_end(args);
}

// Follows the same first-wins rule. Its code stays NULL, which is how report and eval_castable
// tell memory failures from value errors.
void cast_oom(cast_failure* f) {
    if (f->failed) return;
    f->failed = true;
    f->code = nullptr;
    f->out_of_memory = true;
    std::snprintf(f->message, sizeof f->message, "Out of memory");
}

// A text shown in a message: cut to a readable length.
struct shown_text {
    // Room for 60 bytes of text, "..." and the terminator.
    char text[64];
    // A text longer than 60 bytes is cut at 60 and ends with "...". The cut counts bytes, not
    // characters.
    explicit shown_text(const char* s, size_t n) {
        size_t k = n < sizeof text - 4 ? n : sizeof text - 4;
        std::memcpy(text, s, k);
        if (k < n) std::memcpy(text + k, "...", 3), k += 3;
        text[k] = '\0';
    }
};

// Records FORG0001, showing the text cut to a readable length.
void invalid_form(cast_failure* f, const char* s, size_t n, const char* type) {
    shown_text shown(s, n);
    cast_fail(f, "FORG0001", "FORG0001: Invalid lexical form for %s: '%s'", type, shown.text);
}

// The text without XML white space around it.
void trim(const char*& s, size_t& n) {
    while (n && xml_space(*s)) s++, n--;
    while (n && xml_space(s[n - 1])) n--;
}

// ---- Dates and times ---------------------------------------------------------------------------------------

enum dt_kind { DT_DATETIME, DT_DATE, DT_TIME, DT_GYEAR, DT_GYEARMONTH, DT_GMONTHDAY, DT_GDAY, DT_GMONTH };

// The parts of a date or time as parse_dt reads them. Fields that a kind does not read keep their
// defaults, so a gYear still carries month 1 and day 1, which it never writes.
struct dt_fields {
    // read_year keeps this to 12 digits, far inside 64 bits.
    int64_t year = 0;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Points into the parsed text rather than holding a copy, so that text must live until
    // format_dt has run.
    const char* fraction = "";  // digits after the point, trailing zeros dropped
    size_t fraction_length = 0;
    // Tells a missing zone apart from Z, which also has zone 0.
    bool has_zone = false;
    // "-05:30" is stored as -330.
    int zone = 0;  // minutes east of UTC
};

// Years of more digits are refused: they are far past any calendar use
// and keep every day count inside 64 bits.
constexpr int kMaxYearDigits = 12;

// C++ remainders keep the dividend's sign, and negative years follow the same rule: -4 and -400
// are leap years, -100 is not.
bool leap_year(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// month must be 1 to 12, and callers range-check it before calling. days_in_month(2000, 2) is 29;
// days_in_month(1900, 2) is 28.
int days_in_month(int64_t year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// LEX_BAD is a malformed text (FORG0001 in cast_core). LEX_RANGE is a well-formed text out of
// range (FODT0001 or FODT0002).
enum lex_status { LEX_OK, LEX_BAD, LEX_RANGE };

// A year has at least four digits and an optional minus; a leading zero is allowed only with
// exactly four digits, so "0024" passes and "02024" fails. More than kMaxYearDigits digits is a
// range failure, tested after the form.
lex_status read_year(const char*& p, const char* end, int64_t* year) {
    bool negative = p < end && *p == '-';
    if (negative) p++;
    const char* start = p;
    while (p < end && is_digit(*p)) p++;
    size_t n = static_cast<size_t>(p - start);
    if (n < 4 || (n > 4 && *start == '0')) return LEX_BAD;
    if (n > kMaxYearDigits) return LEX_RANGE;
    int64_t y = 0;
    // At most 12 digits, so the value stays below 10^12.
    for (const char* q = start; q < p; q++) y = y * 10 + (*q - '0');
    *year = negative ? -y : y;
    return LEX_OK;
}

// The value is stored and the cursor moved even when the value is out of range. The answer is then
// false, which every caller treats as a malformed text.
bool read_two(const char*& p, const char* end, int* value, int low, int high) {
    if (end - p < 2 || !is_digit(p[0]) || !is_digit(p[1])) return false;
    *value = two_digits(p);
    p += 2;
    return *value >= low && *value <= high;
}

// Moves past c only when c is next.
bool read_char(const char*& p, const char* end, char c) {
    if (p >= end || *p != c) return false;
    p++;
    return true;
}

// hh:mm:ss[.fff]; hour 24 only as 24:00:00 (with a zero fraction).
bool read_time(const char*& p, const char* end, dt_fields& f) {
    // Each part is exactly two digits, so "9:00:00" fails.
    if (!read_two(p, end, &f.hour, 0, 24) || !read_char(p, end, ':') || !read_two(p, end, &f.minute, 0, 59) ||
        !read_char(p, end, ':') || !read_two(p, end, &f.second, 0, 59))
        return false;
    f.fraction = "";
    f.fraction_length = 0;
    // A point needs at least one digit after it. Trailing zeros are dropped, so ".500" keeps "5"
    // and ".000" keeps nothing.
    if (p < end && *p == '.') {
        const char* start = ++p;
        while (p < end && is_digit(*p)) p++;
        if (p == start) return false;
        size_t n = static_cast<size_t>(p - start);
        while (n && start[n - 1] == '0') n--;
        f.fraction = start;
        f.fraction_length = n;
    }
    // Because the zeros were dropped first, 24:00:00.000 passes just as 24:00:00 does.
    if (f.hour == 24 && (f.minute || f.second || f.fraction_length)) return false;
    return true;
}

bool read_zone(const char*& p, const char* end, dt_fields& f) {
    // The zone is reset first, so fields reused from another parse keep no old zone.
    f.has_zone = false;
    f.zone = 0;
    // No text left means a value without a zone, which is valid.
    if (p == end) return true;
    if (*p == 'Z') {
        p++;
        f.has_zone = true;
        return true;
    }
    if (*p != '+' && *p != '-') return false;
    int sign = *p++ == '-' ? -1 : 1;
    int hours, minutes;
    // Offsets run to 14:00 at most: "+14:00" passes, while "+14:30" and "+15:00" fail. "-00:00" is
    // zone 0 and is written back as Z.
    if (!read_two(p, end, &hours, 0, 14) || !read_char(p, end, ':') || !read_two(p, end, &minutes, 0, 59))
        return false;
    if (hours == 14 && minutes) return false;
    f.has_zone = true;
    f.zone = sign * (hours * 60 + minutes);
    return true;
}

// The day after a date (for 24:00:00).
void next_day(dt_fields& f) {
    // Rolls the day over into the next month and year: 1999-12-31 becomes 2000-01-01.
    if (++f.day <= days_in_month(f.year, f.month)) return;
    f.day = 1;
    if (++f.month <= 12) return;
    f.month = 1;
    f.year++;
}

// The kind picks which fields are read. Every kind then takes an optional zone and must end
// exactly at the text's end. A failed year keeps its own status, so a year that is too long
// reports LEX_RANGE, not LEX_BAD.
lex_status parse_dt(const char* s, size_t n, dt_kind kind, dt_fields& f) {
    const char* p = s;
    const char* end = s + n;
    lex_status st = LEX_OK;
    // Only year() sets st; the other readers report through ok alone.
    auto year = [&]() {
        st = read_year(p, end, &f.year);
        return st == LEX_OK;
    };
    bool ok = false;
    switch (kind) {
    case DT_DATETIME:
    case DT_DATE:
        // The day is checked against that month in that year: 2023-02-29 fails and 2024-02-29
        // passes.
        ok = year() && read_char(p, end, '-') && read_two(p, end, &f.month, 1, 12) && read_char(p, end, '-') &&
             read_two(p, end, &f.day, 1, 31) && f.day <= days_in_month(f.year, f.month);
        if (ok && kind == DT_DATETIME) ok = read_char(p, end, 'T') && read_time(p, end, f);
        break;
    case DT_TIME: ok = read_time(p, end, f); break;
    case DT_GYEAR: ok = year(); break;
    case DT_GYEARMONTH: ok = year() && read_char(p, end, '-') && read_two(p, end, &f.month, 1, 12); break;
    case DT_GMONTHDAY:
        // A gMonthDay has no year, so February is judged in the leap year 2000 and --02-29 passes.
        ok = read_char(p, end, '-') && read_char(p, end, '-') && read_two(p, end, &f.month, 1, 12) &&
             read_char(p, end, '-') && read_two(p, end, &f.day, 1, 31) && f.day <= days_in_month(2000, f.month);
        break;
    case DT_GDAY:
        ok = read_char(p, end, '-') && read_char(p, end, '-') && read_char(p, end, '-') &&
             read_two(p, end, &f.day, 1, 31);
        break;
    case DT_GMONTH:
        ok = read_char(p, end, '-') && read_char(p, end, '-') && read_two(p, end, &f.month, 1, 12);
        break;
    }
    // Tested before ok, since a failed year has also made ok false.
    if (st != LEX_OK) return st;
    if (!ok || !read_zone(p, end, f) || p != end) return LEX_BAD;
    // 24:00:00 becomes 00:00:00. A dateTime moves to the next day, so 2024-12-31T24:00:00 reads as
    // 2025-01-01T00:00:00; a time just becomes midnight.
    if (f.hour == 24) {
        f.hour = 0;
        if (kind == DT_DATETIME) next_day(f);
    }
    return LEX_OK;
}

// At least four digits, with a minus before negative years, so -45 is written -0045. The 12-digit
// cap on years keeps the negation in range.
void put_year(text_out& out, int64_t year) {
    if (year < 0) out.ch('-');
    out.number(static_cast<uint64_t>(year < 0 ? -year : year), 4);
}

// Zone 0 is written Z and others as ±hh:mm, so -330 gives -05:30.
void put_zone(text_out& out, const dt_fields& f) {
    if (!f.has_zone) return;
    if (f.zone == 0) {
        out.ch('Z');
        return;
    }
    int z = f.zone < 0 ? -f.zone : f.zone;
    out.ch(f.zone < 0 ? '-' : '+');
    out.number(static_cast<uint64_t>(z / 60), 2);
    out.ch(':');
    out.number(static_cast<uint64_t>(z % 60), 2);
}

// The fraction is written as stored, without trailing zeros, and left out when empty.
void put_time(text_out& out, const dt_fields& f) {
    out.number(static_cast<uint64_t>(f.hour), 2);
    out.ch(':');
    out.number(static_cast<uint64_t>(f.minute), 2);
    out.ch(':');
    out.number(static_cast<uint64_t>(f.second), 2);
    if (f.fraction_length) {
        out.ch('.');
        out.put(f.fraction, f.fraction_length);
    }
}

// The canonical form of the fields as a value of the kind.
void format_dt(text_out& out, dt_kind kind, const dt_fields& f) {
    // Each kind writes the fields that parse_dt reads for it, then the zone.
    // "2024-03-01T10:00:00.50Z" comes back as "2024-03-01T10:00:00.5Z".
    switch (kind) {
    case DT_DATETIME:
    case DT_DATE:
        put_year(out, f.year);
        out.ch('-');
        out.number(static_cast<uint64_t>(f.month), 2);
        out.ch('-');
        out.number(static_cast<uint64_t>(f.day), 2);
        if (kind == DT_DATETIME) {
            out.ch('T');
            put_time(out, f);
        }
        break;
    case DT_TIME: put_time(out, f); break;
    case DT_GYEAR: put_year(out, f.year); break;
    case DT_GYEARMONTH:
        put_year(out, f.year);
        out.ch('-');
        out.number(static_cast<uint64_t>(f.month), 2);
        break;
    case DT_GMONTHDAY:
        out.put("--");
        out.number(static_cast<uint64_t>(f.month), 2);
        out.ch('-');
        out.number(static_cast<uint64_t>(f.day), 2);
        break;
    case DT_GDAY:
        out.put("---");
        out.number(static_cast<uint64_t>(f.day), 2);
        break;
    case DT_GMONTH:
        out.put("--");
        out.number(static_cast<uint64_t>(f.month), 2);
        break;
    }
    put_zone(out, f);
}

struct dt_type {
    const char* name;
    dt_kind kind;
};
// xs:dateTimeStamp shares the dateTime kind; its required zone is checked in date_time_stamp.
const dt_type kDateTypes[] = {
    {"xs:dateTime", DT_DATETIME}, {"xs:date", DT_DATE},           {"xs:time", DT_TIME},
    {"xs:gYear", DT_GYEAR},       {"xs:gYearMonth", DT_GYEARMONTH}, {"xs:gMonthDay", DT_GMONTHDAY},
    {"xs:gDay", DT_GDAY},         {"xs:gMonth", DT_GMONTH},     {"xs:dateTimeStamp", DT_DATETIME},
};

// A linear scan over nine entries.
const dt_type* date_type(const char* name) {
    for (const dt_type& t : kDateTypes)
        if (equal(t.name, name)) return &t;
    return nullptr;
}

// Whether a value of kind from casts to kind to: itself, and a dateTime or
// a date to the parts it holds (a date also to a dateTime).
bool date_cast_allowed(dt_kind from, dt_kind to) {
    // A value always casts to its own kind.
    if (from == to) return true;
    // A dateTime holds every part, so it casts to every kind: date, time and each g type.
    if (from == DT_DATETIME) return true;
    // A date casts to every kind but xs:time. As a dateTime it becomes midnight of that day.
    if (from == DT_DATE) return to != DT_TIME;
    return false;
}

// ---- Durations ------------------------------------------------------------------------------------------

enum dur_kind { DUR_ANY, DUR_YEAR_MONTH, DUR_DAY_TIME };

// A duration kept as two totals, whole months and whole seconds, plus a seconds fraction. "P1Y2M"
// is 14 months and "P1DT1H" is 90000 seconds. fraction points into the parsed text.
struct dur_fields {
    // One sign covers both totals.
    bool negative = false;
    uint64_t months = 0;
    uint64_t seconds = 0;  // whole seconds
    const char* fraction = "";
    size_t fraction_length = 0;
};

// Totals stay below 2^63 so that arithmetic on them cannot overflow.
constexpr uint64_t kDurationLimit = UINT64_C(1) << 62;

// Adds value * scale to *total unless the product or the sum would pass kDurationLimit; false
// means a range failure. The division test comes first, so the product itself cannot wrap. 100
// days adds 8,640,000 seconds.
bool add_scaled(uint64_t* total, uint64_t value, uint64_t scale) {
    if (value > kDurationLimit / scale) return false;
    uint64_t v = value * scale;
    if (*total > kDurationLimit - v) return false;
    *total += v;
    return true;
}

// Reads an optional minus, then P, then groups of digits and a designator in the order Y M D, then
// T and H M S. next holds the lowest designator still allowed, so "P1M1Y" and "P1D1D" fail.
// "P1Y2M3DT4H5M6.50S" gives 14 months, 273906 seconds and fraction "5".
lex_status parse_duration(const char* s, size_t n, dur_kind kind, dur_fields& d) {
    const char* p = s;
    const char* end = s + n;
    d = dur_fields{};
    // A minus must come before P.
    if (p < end && *p == '-') d.negative = true, p++;
    if (!read_char(p, end, 'P')) return LEX_BAD;
    static const char kDate[] = "YMD";
    static const char kTime[] = "HMS";
    int next = 0;  // index of the next allowed designator (0-2 date, 3-5 time)
    bool any = false, time = false, time_part = false;
    while (p < end) {
        // A second T fails; after T only H, M and S are allowed.
        if (*p == 'T') {
            if (time) return LEX_BAD;
            time = true;
            next = 3;
            p++;
            continue;
        }
        const char* start = p;
        uint64_t v = 0;
        bool range = false;
        // Digits past the limit are still read to the end of the number and only flagged. The
        // range error is returned once the group's designator has been checked.
        while (p < end && is_digit(*p)) {
            if (v > kDurationLimit / 10) range = true;
            else v = v * 10 + static_cast<uint64_t>(*p - '0');
            p++;
        }
        const char* fraction = nullptr;
        size_t fraction_length = 0;
        // A fraction is read only in the time part. Before T, a point stops the number, is no
        // designator and fails below.
        if (time && p < end && *p == '.') {
            fraction = ++p;
            while (p < end && is_digit(*p)) p++;
            fraction_length = static_cast<size_t>(p - fraction);
            // Seconds need a digit on both sides of the point (".5S" and
            // "30.S" are refused).
            if (fraction == start + 1 || fraction_length == 0) return LEX_BAD;
        } else if (p == start) {
            return LEX_BAD;
        }
        // Digits with no designator after them fail.
        if (p >= end) return LEX_BAD;
        char designator = *p++;
        const char* set = time ? kTime : kDate;
        int base = time ? 3 : 0;
        const char* at = std::strchr(set, designator);
        // strchr also finds the terminator, so '\0' has to be refused by name.
        if (!at || designator == '\0') return LEX_BAD;
        int index = base + static_cast<int>(at - set);
        if (index < next) return LEX_BAD;
        // Only S (index 5) takes a fraction, so "PT1.5M" fails.
        if (fraction && index != 5) return LEX_BAD;
        next = index + 1;
        // A group too large for the totals fails here, after its form was accepted.
        if (range) return LEX_RANGE;
        bool ok = true;
        switch (index) {
        case 0: ok = add_scaled(&d.months, v, 12); break;
        case 1: ok = add_scaled(&d.months, v, 1); break;
        case 2: ok = add_scaled(&d.seconds, v, 86400); break;
        case 3: ok = add_scaled(&d.seconds, v, 3600); break;
        case 4: ok = add_scaled(&d.seconds, v, 60); break;
        default:
            ok = add_scaled(&d.seconds, v, 1);
            if (fraction) {
                while (fraction_length && fraction[fraction_length - 1] == '0') fraction_length--;
                d.fraction = fraction;
                d.fraction_length = fraction_length;
            }
            break;
        }
        if (!ok) return LEX_RANGE;
        // kind limits the designators: a yearMonthDuration takes Y and M only, a dayTimeDuration D
        // through S.
        if ((kind == DUR_YEAR_MONTH && index > 1) || (kind == DUR_DAY_TIME && index < 2)) return LEX_BAD;
        any = true;
        if (time) time_part = true;
    }
    // "P" alone, "-P" and a T with no time group ("P1DT") all fail.
    if (!any || (time && !time_part)) return LEX_BAD;
    return LEX_OK;
}

// d arrives by value, so the zeroing below does not touch the caller's fields. The totals are
// split back into the largest units: 273906 seconds is 3 days, 4 hours, 5 minutes and 6 seconds.
void format_duration(text_out& out, dur_kind kind, dur_fields d) {
    // Each restricted kind drops the part it lacks, so an xs:duration P1Y3D casts to
    // xs:yearMonthDuration P1Y and to xs:dayTimeDuration P3D.
    if (kind == DUR_YEAR_MONTH) d.seconds = 0, d.fraction_length = 0;
    if (kind == DUR_DAY_TIME) d.months = 0;
    bool zero = !d.months && !d.seconds && !d.fraction_length;
    // A zero duration has one fixed form and no sign: "-PT0S" casts to "PT0S".
    if (zero) {
        out.put(kind == DUR_YEAR_MONTH ? "P0M" : "PT0S");
        return;
    }
    if (d.negative) out.ch('-');
    out.ch('P');
    auto part = [&](uint64_t v, char designator) {
        // Zero parts are left out, so 12 months is written "P1Y", not "P1Y0M".
        if (!v) return;
        out.number(v, 1);
        out.ch(designator);
    };
    part(d.months / 12, 'Y');
    part(d.months % 12, 'M');
    uint64_t s = d.seconds;
    part(s / 86400, 'D');
    s %= 86400;
    // T appears only when some time part is nonzero.
    if (s || d.fraction_length) {
        out.ch('T');
        part(s / 3600, 'H');
        part(s % 3600 / 60, 'M');
        s %= 60;
        // The seconds are written when they or the fraction are nonzero, so half a second is
        // "PT0.5S".
        if (s || d.fraction_length) {
            out.number(s, 1);
            if (d.fraction_length) {
                out.ch('.');
                out.put(d.fraction, d.fraction_length);
            }
            out.ch('S');
        }
    }
}

// Any other name, xs:duration included, reads as DUR_ANY, which takes both parts.
dur_kind duration_kind(const char* type) {
    if (equal(type, "xs:yearMonthDuration")) return DUR_YEAR_MONTH;
    if (equal(type, "xs:dayTimeDuration")) return DUR_DAY_TIME;
    return DUR_ANY;
}

// The three names that cast_core sends down the duration path.
bool duration_named(const char* type) {
    return equal(type, "xs:duration") || equal(type, "xs:yearMonthDuration") || equal(type, "xs:dayTimeDuration");
}

// ---- Binary -----------------------------------------------------------------------------------------------

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a base64 character, or -1 for any other byte, '=' included.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Accepts both cases; hex_encode writes uppercase.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes hex digits into bytes (out has n / 2 bytes); false when malformed.
bool hex_decode(const char* s, size_t n, unsigned char* out) {
    // An odd count is malformed. An empty text decodes to no bytes, so "0F" gives the byte 15 and
    // "" gives none.
    if (n % 2) return false;
    for (size_t i = 0; i < n; i += 2) {
        int hi = hex_value(s[i]), lo = hex_value(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i / 2] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

// Decodes base64 (spaces between characters allowed) into out, which has
// room for n bytes; *length gets the byte count. False when malformed,
// including padding whose unused bits are not zero.
bool base64_decode(const char* s, size_t n, unsigned char* out, size_t* length) {
    // The current group of four characters, spaces removed.
    char quad[4];
    size_t q = 0, produced = 0;
    bool ended = false;
    for (size_t i = 0; i < n; i++) {
        char c = s[i];
        // Spaces may fall anywhere, even inside a group.
        if (xml_space(c)) continue;
        // After a padded group, only spaces may follow.
        if (ended) return false;
        quad[q++] = c;
        if (q < 4) continue;
        q = 0;
        int v[4];
        for (int k = 0; k < 4; k++) v[k] = quad[k] == '=' ? -2 : base64_value(quad[k]);
        // The first two characters of a group always carry data, so padding there is malformed.
        if (v[0] < 0 || v[1] < 0) return false;
        if (v[2] == -2) {
            // xx==: the second character keeps only its top two bits.
            if (v[3] != -2 || (v[1] & 15)) return false;
            out[produced++] = static_cast<unsigned char>(v[0] << 2 | v[1] >> 4);
            ended = true;
        } else if (v[3] == -2) {
            // Two bytes out; the third character's low two bits must be zero.
            if (v[2] < 0 || (v[2] & 3)) return false;
            out[produced++] = static_cast<unsigned char>(v[0] << 2 | v[1] >> 4);
            out[produced++] = static_cast<unsigned char>((v[1] & 15) << 4 | v[2] >> 2);
            ended = true;
        } else {
            // A full group gives three bytes: "AAAA" gives three zero bytes.
            if (v[2] < 0 || v[3] < 0) return false;
            out[produced++] = static_cast<unsigned char>(v[0] << 2 | v[1] >> 4);
            out[produced++] = static_cast<unsigned char>((v[1] & 15) << 4 | v[2] >> 2);
            out[produced++] = static_cast<unsigned char>((v[2] & 3) << 6 | v[3]);
        }
    }
    // A group cut short is malformed, so the text must come in whole groups of four.
    if (q) return false;
    *length = produced;
    return true;
}

void hex_encode(text_out& out, const unsigned char* bytes, size_t n) {
    // Uppercase is the canonical form of hexBinary.
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; i++) {
        char pair[2] = {kHex[bytes[i] >> 4], kHex[bytes[i] & 15]};
        out.put(pair, 2);
    }
}

void base64_encode(text_out& out, const unsigned char* b, size_t n) {
    // Each three bytes become four characters, and a last group of one or two bytes is padded: the
    // single byte 15 gives "Dw==". No line breaks are written.
    for (size_t i = 0; i < n; i += 3) {
        unsigned v = static_cast<unsigned>(b[i]) << 16;
        if (i + 1 < n) v |= static_cast<unsigned>(b[i + 1]) << 8;
        if (i + 2 < n) v |= b[i + 2];
        char quad[4] = {kBase64[v >> 18 & 63], kBase64[v >> 12 & 63], i + 1 < n ? kBase64[v >> 6 & 63] : '=',
                        i + 2 < n ? kBase64[v & 63] : '='};
        out.put(quad, 4);
    }
}

// ---- Names ---------------------------------------------------------------------------------------------

// One UTF-8 character at p (before end): its length, or 0 when malformed.
size_t utf8_char(const unsigned char* p, const unsigned char* end, uint32_t* cp) {
    // Reads one character from its lead byte's pattern and checks that each continuation byte
    // starts with the bits 10. A text that ends inside a character gives 0.
    if (p >= end) return 0;
    unsigned char c = *p;
    // Lead bytes 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx give lengths 1 to 4; any other lead
    // byte gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!n || static_cast<size_t>(end - p) < n) return 0;
    uint32_t v = n == 1 ? c : n == 2 ? c & 31 : n == 3 ? c & 15 : c & 7;
    for (size_t i = 1; i < n; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        v = v << 6 | (p[i] & 63);
    }
    *cp = v;
    return n;
}

// Whether s[0, n) is a run of name characters, the first a name start
// (unless any_start), with colons allowed where colons is set.
bool name_run(const char* s, size_t n, bool any_start, bool colons) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    const auto* end = p + n;
    // An empty run is no name.
    if (p == end) return false;
    bool first = true;
    while (p < end) {
        uint32_t c;
        size_t k = utf8_char(p, end, &c);
        if (!k) return false;
        // The colon test comes before the name-start test, so a run may begin with a colon where
        // colons are allowed.
        bool ok = c == ':' ? colons : first && !any_start ? quorvel_xml_name_start(c) : quorvel_xml_name_char(c);
        if (!ok) return false;
        first = false;
        p += k;
    }
    return true;
}

// An NCName: a name start first, and no colons.
bool is_ncname(const char* s, size_t n) { return name_run(s, n, false, false); }

// A language tag: subtags of 1 to 8 ASCII characters joined by '-', letters only in the first,
// letters or digits after it. "en-US" and "de-1996" pass; "en-", "123", the empty text and a
// nine-letter first subtag fail.
bool is_language(const char* s, size_t n) {
    size_t i = 0;
    bool first = true;
    while (true) {
        size_t start = i;
        // The scan stops at nine characters, enough to see that a subtag is too long.
        while (i < n && i - start < 9 &&
               (std::isalpha(static_cast<unsigned char>(s[i])) ||
                (!first && std::isdigit(static_cast<unsigned char>(s[i])))))
            i++;
        size_t k = i - start;
        if (k < 1 || k > 8) return false;
        if (i == n) return true;
        if (s[i] != '-') return false;
        i++;
        first = false;
    }
}

// ---- The atomic value being cast ---------------------------------------------------------------------------

// One atomic value seen by a cast: its type, its lexical text (QNames with
// their namespace after 0x01) and, for numbers and booleans, the value.
struct atomic_view {
    // A type name with static storage, not owned.
    const char* type = nullptr;
    // A terminated copy of the value's text, freed by the destructor. Copying is deleted so it is
    // never freed twice.
    char* text = nullptr;  // owned
    size_t length = 0;
    // The numeric value for numbers, and 0 or 1 for booleans.
    double number = 0;
    // Set when exact_value holds the integer exactly, digits a double may lose.
    bool exact = false;
    int64_t exact_value = 0;
    bool boolean = false;
    atomic_view() = default;
    atomic_view(const atomic_view&) = delete;
    atomic_view& operator=(const atomic_view&) = delete;
    ~atomic_view() { std::free(text); }
};

// The same test as derives_from(t, "xs:numeric"), written out.
bool is_numeric_type(const char* t) {
    return derives_from(t, "xs:decimal") || equal(t, "xs:double") || equal(t, "xs:float");
}

// Copies n bytes and terminates them; false only when allocation fails.
bool set_text(atomic_view& a, const char* s, size_t n) {
    a.text = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!a.text) return false;
    if (n) std::memcpy(a.text, s, n);
    a.text[n] = '\0';
    a.length = n;
    return true;
}

// Takes a text already allocated. NULL means its producer ran out of memory.
bool set_text(atomic_view& a, char* owned) {
    if (!owned) return false;
    a.text = owned;
    a.length = std::strlen(owned);
    return true;
}

// The value of one item or scalar result; false (with the failure) when it
// cannot be atomized into one atomic value.
bool view_of(const result* v, atomic_view& a, cast_failure* f) {
    // Numbers, booleans and strings are single atomic values already. Anything else is a set whose
    // first item is cast, with later items ignored.
    switch (v->kind) {
    case XPATH_NUMBER:
        a.type = scalar_type(v);
        a.number = v->value.number;
        // The exact integer is passed on so large integers cast without going through a double.
        a.exact = v->exact_integer_set != 0;
        a.exact_value = v->exact_integer;
        // A cached string, such as the digits integer_value keeps, is used in preference to
        // formatting the double.
        if (v->cached_string ? !set_text(a, v->cached_string, std::strlen(v->cached_string))
                             : !set_text(a, xpath_to_string(v)))
            return cast_oom(f), false;
        return true;
    case XPATH_BOOLEAN:
        a.type = "xs:boolean";
        a.boolean = v->value.boolean != 0;
        a.number = a.boolean ? 1 : 0;
        if (!set_text(a, a.boolean ? "true" : "false", a.boolean ? 4 : 5)) return cast_oom(f), false;
        return true;
    case XPATH_STRING: {
        a.type = scalar_type(v);
        const char* s = v->value.string ? v->value.string : "";
        if (!set_text(a, s, std::strlen(s))) return cast_oom(f), false;
        return true;
    }
    default: break;
    }
    const quorvel_node* item = nullptr;
    if (const nodeset* s = v->value.nodeset)
        for (size_t i = 0; i < s->count && !item; i++)
            if (is_item(s->items[i])) item = s->items[i];
    // A set with no items fails with XPTY0004.
    if (!item) {
        cast_fail(f, "XPTY0004", "XPTY0004: An empty sequence cannot be cast");
        return false;
    }
    if (item->kind == kXpathCarrierNode) {
        const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        // A node reference is unwrapped and cast as that node, below.
        if (c->ref_kind == XPATH_REF_NODE) {
            item = c->ref.node;
        } else if (c->ref_kind != XPATH_REF_NONE) {
            cast_fail(f, "FOTY0013", "FOTY0013: A function item, map or array cannot be cast");
            return false;
        } else {
            const char* type = carrier_type(c);
            // A carrier with no known type, or one holding an attribute's value, is cast as
            // xs:untypedAtomic, as a node is.
            if (!type || (c->length >= 2 && c->text[0] == kXpathTagMark && c->text[1] == kXpathTagAttribute))
                type = "xs:untypedAtomic";
            a.type = type;
            bool tagged = c->length >= 2 && c->text[0] == kXpathTagMark;
            // Tagged texts drop their two-byte tag; the others use the item's text.
            if (tagged && c->text[1] != kXpathTagAttribute) {
                if (!set_text(a, c->text + 2, c->length - 2)) return cast_oom(f), false;
            } else if (!set_text(a, get_node_text(item))) {
                return cast_oom(f), false;
            }
            // A tag with nothing after it is the empty sequence.
            if (c->length == 2 && tagged && c->text[1] == kXpathTagEmpty) {
                cast_fail(f, "XPTY0004", "XPTY0004: An empty sequence cannot be cast");
                return false;
            }
            // Only the exact text "true" is true.
            if (equal(type, "xs:boolean")) {
                a.boolean = equal(a.text, "true");
                a.number = a.boolean ? 1 : 0;
            } else if (is_numeric_type(type)) {
                // INF and -INF are set by name after the general number reading.
                a.number = xpath_string_to_number(a.text);
                if (equal(a.text, "INF")) a.number = INFINITY;
                if (equal(a.text, "-INF")) a.number = -INFINITY;
                // Integer texts that fit a long long also carry their exact value:
                // "9007199254740993" keeps its last digit, which its double loses.
                if (derives_from(type, "xs:integer")) {
                    char* end = nullptr;
                    errno = 0;
                    long long e = std::strtoll(a.text, &end, 10);
                    if (!errno && end && !*end && end != a.text) a.exact = true, a.exact_value = e;
                }
            }
            return true;
        }
    }
    // Nodes and node references are cast as xs:untypedAtomic holding their string value.
    a.type = "xs:untypedAtomic";
    if (!set_text(a, get_node_text(item))) return cast_oom(f), false;
    return true;
}

// ---- Numbers ------------------------------------------------------------------------------------------

// (+|-)?digits
bool integer_lexical(const char* s, size_t n) {
    // An optional sign and at least one digit: "+5" and "-0" pass, "+" and "" fail.
    size_t i = n && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == n) return false;
    for (; i < n; i++)
        if (!is_digit(s[i])) return false;
    return true;
}

// (+|-)?(digits(.digits?)?|.digits)
bool decimal_lexical(const char* s, size_t n) {
    // At least one digit on either side of an optional point: "5.", ".5" and "-1.50" pass, "." and
    // "1e3" fail.
    size_t i = n && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    bool digit = false;
    while (i < n && is_digit(s[i])) i++, digit = true;
    if (i < n && s[i] == '.') {
        i++;
        while (i < n && is_digit(s[i])) i++, digit = true;
    }
    return digit && i == n;
}

bool double_lexical(const char* s, size_t n) {
    // INF may take a sign; NaN may not.
    size_t sign = n && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (n - sign == 3 && !std::memcmp(s + sign, "INF", 3)) return true;
    if (n == 3 && !std::memcmp(s, "NaN", 3)) return true;
    size_t e = 0;
    while (e < n && s[e] != 'e' && s[e] != 'E') e++;
    if (!decimal_lexical(s, e)) return false;
    if (e == n) return true;
    return integer_lexical(s + e + 1, n - e - 1);
}

// s must be terminated and already checked against double_lexical. INF and NaN are set by name;
// every other form goes to quorvel_read_double.
double double_value(const char* s) {
    const char* p = s;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') p++;
    if (equal(p, "INF")) return negative ? -INFINITY : INFINITY;
    if (equal(s, "NaN")) return NAN;
    return quorvel_read_double(s);
}

// The canonical decimal text of a decimal lexical form: no "+", no leading
// zeros, no trailing fraction zeros, "-" only before a value that is not 0.
char* canonical_decimal_text(const char* s, size_t n) {
    bool negative = n && s[0] == '-';
    if (n && (s[0] == '+' || s[0] == '-')) s++, n--;
    const char* point = static_cast<const char*>(std::memchr(s, '.', n));
    size_t int_length = point ? static_cast<size_t>(point - s) : n;
    const char* fraction = point ? point + 1 : s + n;
    size_t fraction_length = point ? n - int_length - 1 : 0;
    while (int_length > 1 && *s == '0') s++, int_length--;
    if (int_length == 1 && *s == '0') int_length = 0;
    while (fraction_length && fraction[fraction_length - 1] == '0') fraction_length--;
    text_out out;
    // A minus is kept only when a digit other than zero remains.
    if (negative && (int_length || fraction_length)) out.ch('-');
    if (int_length) out.put(s, int_length);
    else out.ch('0');
    if (fraction_length) {
        out.ch('.');
        out.put(fraction, fraction_length);
    }
    return out.take();
}

// The plain decimal digits of a finite double (no exponent).
char* decimal_text_of(double x) {
    // Large enough for any double: the largest finite value has 309 integer digits, and fractions
    // are capped at 340 places.
    char buf[400];
    // Whole values below 1e300 are printed directly. Larger whole values take the other path,
    // where decimals drops to 0 and gives the same digits.
    if (x == std::trunc(x) && std::fabs(x) < 1e300) {
        std::snprintf(buf, sizeof buf, "%.0f", x);
    } else {
        // Shortest round trip, written out without an exponent.
        int p = 1;
        char probe[64];
        // p counts the digits after the first in %e form, so this finds the fewest digits whose
        // text reads back as x. 0.1 stops at p 1 with "1.0e-01".
        for (; p < 17; p++) {
            std::snprintf(probe, sizeof probe, "%.*e", p, x);
            if (quorvel_read_double(probe) == x) break;
        }
        const char* e = std::strchr(probe, 'e');
        int exponent = e ? std::atoi(e + 1) : 0;
        // The places after the point needed to show those digits: 0.1 has p 1 and exponent -1, so
        // 2 places. That gives "0.10", which canonical_decimal_text cuts to "0.1".
        int decimals = p - exponent;
        if (decimals < 0) decimals = 0;
        if (decimals > 340) decimals = 340;
        std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    }
    return canonical_decimal_text(buf, std::strlen(buf));
}

// Bounds of the integer types, as digit texts beside their 64-bit values;
// NULL bounds are unbounded.
struct integer_bounds {
    const char* name;
    // The lowest value as canonical digits, compared by integer_text_cmp; NULL means no lower
    // bound.
    const char* low;
    const char* high;
};
// Entry i belongs to row kRowInteger + i, and cast_to_number indexes it by row; the static_assert
// below checks this.
constexpr integer_bounds kIntegerBounds[] = {
    {"xs:integer", nullptr, nullptr},
    {"xs:long", "-9223372036854775808", "9223372036854775807"},
    {"xs:int", "-2147483648", "2147483647"},
    {"xs:short", "-32768", "32767"},
    {"xs:byte", "-128", "127"},
    {"xs:nonNegativeInteger", "0", nullptr},
    {"xs:positiveInteger", "1", nullptr},
    {"xs:unsignedLong", "0", "18446744073709551615"},
    {"xs:unsignedInt", "0", "4294967295"},
    {"xs:unsignedShort", "0", "65535"},
    {"xs:unsignedByte", "0", "255"},
    {"xs:nonPositiveInteger", nullptr, "0"},
    {"xs:negativeInteger", nullptr, "-1"},
};

// The integer types stand in kTypes in this table's order.
static_assert([] {
    // Every name must match its row, and the counts must agree.
    for (size_t i = 0; i < sizeof kIntegerBounds / sizeof kIntegerBounds[0]; i++)
        if (!row_named(kRowInteger + i, kIntegerBounds[i].name)) return false;
    return sizeof kIntegerBounds / sizeof kIntegerBounds[0] == kRowIntegerEnd - kRowInteger;
}());

// A linear scan; NULL for a name outside the integer family.
const integer_bounds* integer_type(const char* t) {
    for (const integer_bounds& b : kIntegerBounds)
        if (equal(b.name, t)) return &b;
    return nullptr;
}

// Compares two canonical integer texts.
int integer_text_cmp(const char* a, const char* b) {
    // Texts must be canonical, with no '+', no leading zeros and no "-0", so that length decides
    // before the digits do. -128 against -129: "-128" is lower as text, and the negative sign
    // flips that, so -128 is the larger value.
    bool na = *a == '-', nb = *b == '-';
    if (na != nb) return na ? -1 : 1;
    size_t la = std::strlen(a), lb = std::strlen(b);
    int d = la != lb ? (la < lb ? -1 : 1) : std::strcmp(a, b);
    if (d) d = d < 0 ? -1 : 1;
    return na ? -d : d;
}

// The type pointer is stored, not copied, so it must be a static type name.
result* number_value(double x, const char* type) {
    result* r = xpath_result_new(XPATH_NUMBER);
    if (!r) return nullptr;
    r->value.number = x;
    r->type_name = type;
    return r;
}

// An integer of the type from its canonical digits: exact when it fits 64
// bits, else a double that keeps its digits for its string value.
result* integer_value(char* digits_text, const char* type, const char* shown, cast_failure* f) {
    // Takes ownership of digits_text: it is freed on failure and when the value fits 64 bits, and
    // kept as the result's cached string otherwise. type must be one of kIntegerBounds's names.
    const integer_bounds* b = integer_type(type);
    if ((b->low && integer_text_cmp(digits_text, b->low) < 0) ||
        (b->high && integer_text_cmp(digits_text, b->high) > 0)) {
        cast_fail(f, "FORG0001", "FORG0001: Value %s out of range for %s", shown, type);
        std::free(digits_text);
        return nullptr;
    }
    errno = 0;
    char* end = nullptr;
    // strtoll reports overflow through errno, which tells values that fit 64 bits from those that
    // do not.
    long long v = std::strtoll(digits_text, &end, 10);
    bool fits = errno == 0 && end && !*end;
    result* r = number_value(fits ? static_cast<double>(v) : quorvel_read_double(digits_text), type);
    if (!r) {
        std::free(digits_text);
        cast_oom(f);
        return nullptr;
    }
    if (fits) {
        r->exact_integer_set = 1;
        r->exact_integer = v;
        std::free(digits_text);
    } else {
        // "18446744073709551615" as xs:unsignedLong passes its bounds but not strtoll. It is kept
        // as a double, with its digits as its string value.
        r->cached_string = digits_text;
    }
    return r;
}

// A text of at most 18 digits cast to an integer type: its value read in
// place, its bounds checked on digits written to the stack, with no copy of
// the text made. NULL with *done false when the text is not of that form.
result* small_integer_from_text(const char* s, size_t n, const char* target, const integer_bounds* b,
                                cast_failure* f, bool* done) {
    *done = false;
    // Eighteen digits stay below 10^18, inside int64_t, so the loop below cannot overflow.
    size_t sign = n && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    // done stays false for a longer or non-integer text. The caller then takes the general path,
    // which reports the form.
    if (n - sign > 18 || !integer_lexical(s, n)) return nullptr;
    *done = true;
    int64_t v = 0;
    for (size_t i = sign; i < n; i++) v = v * 10 + (s[i] - '0');
    // s[0] is the sign here; n is nonzero, since integer_lexical needs a digit.
    if (s[0] == '-') v = -v;
    // An unbounded type, xs:integer, needs no digits written.
    if (b->low || b->high) {
        char digits[24];
        char* end = digits + sizeof digits;
        char* p = end;
        *--p = '\0';
        // Digits are written backward from the end of the buffer. Zero gives "0", never "-0",
        // since v < 0 is false.
        uint64_t m = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
        do *--p = static_cast<char>('0' + m % 10);
        while (m /= 10);
        if (v < 0) *--p = '-';
        // "+0042" to xs:byte becomes "42", inside -128..127. "300" fails with FORG0001, and the
        // message shows the text as given.
        if ((b->low && integer_text_cmp(p, b->low) < 0) || (b->high && integer_text_cmp(p, b->high) > 0)) {
            shown_text shown(s, n);
            cast_fail(f, "FORG0001", "FORG0001: Value %s out of range for %s", shown.text, target);
            return nullptr;
        }
    }
    result* r = number_value(static_cast<double>(v), target);
    if (!r) return cast_oom(f), nullptr;
    r->exact_integer_set = 1;
    r->exact_integer = v;
    return r;
}

// to and from are the rows of the target type and of a's type.
result* cast_to_number(const atomic_view& a, size_t to, size_t from, const char* s, size_t n, cast_failure* f) {
    // Sources are texts (strings and untyped values), numbers and booleans. Every other type,
    // xs:anyURI included, fails with XPTY0004.
    const char* target = kTypes[to].name;
    bool from_text = row_stringlike(from);
    if (!from_text && !row_numeric(from) && from != kRowBoolean) {
        cast_fail(f, "XPTY0004", "XPTY0004: Cannot cast %s to %s", a.type, target);
        return nullptr;
    }
    // xs:double and xs:float: a text is checked against the XML Schema double form and then read;
    // a number passes on its value.
    if (to == kRowDouble || to == kRowFloat) {
        double x;
        if (from_text) {
            if (!double_lexical(s, n)) return invalid_form(f, s, n, target), nullptr;
            char buf[128];
            // The reader needs a terminated text, so s is copied, onto the stack when it is under
            // 128 bytes.
            char* copy = n < sizeof buf ? buf : static_cast<char*>(quorvel_plain_malloc(n + 1));
            if (!copy) return cast_oom(f), nullptr;
            std::memcpy(copy, s, n);
            copy[n] = '\0';
            x = double_value(copy);
            if (copy != buf) std::free(copy);
        } else {
            // An exact integer converts from its int64 value; a boolean carries 0 or 1 as its
            // number.
            x = a.exact ? static_cast<double>(a.exact_value) : a.number;
        }
        bool is_float = to == kRowFloat;
        // Rounding through float gives the float value, held in a double.
        if (is_float) x = static_cast<double>(static_cast<float>(x));
        result* r = number_value(x, is_float ? "xs:float" : "xs:double");
        if (!r) return cast_oom(f), nullptr;
        r->typed_number = 1;
        return r;
    }
    // xs:decimal and the integer types: a text of digits first.
    char* digits_text = nullptr;
    // NULL for xs:decimal; for an integer type, the bounds of its row.
    const integer_bounds* bounds =
        to >= kRowInteger && to < kRowIntegerEnd ? &kIntegerBounds[to - kRowInteger] : nullptr;
    // Integer targets from short texts skip the copy and the canonical text.
    if (from_text && bounds) {
        bool done;
        result* r = small_integer_from_text(s, n, target, bounds, f, &done);
        if (done) return r;
    }
    if (from_text) {
        // A text must have its target's form: "1.5" does not cast to xs:integer, nor "1e3" to
        // xs:decimal; both fail with FORG0001.
        if (bounds ? !integer_lexical(s, n) : !decimal_lexical(s, n)) return invalid_form(f, s, n, target), nullptr;
        digits_text = canonical_decimal_text(s, n);
    } else if (from == kRowBoolean) {
        // A boolean casts to 1 or 0.
        digits_text = static_cast<char*>(quorvel_plain_malloc(2));
        if (digits_text) digits_text[0] = a.boolean ? '1' : '0', digits_text[1] = '\0';
    } else if (a.exact) {
        char buf[32];
        quorvel_write_whole(static_cast<long long>(a.exact_value), buf);
        digits_text = canonical_decimal_text(buf, std::strlen(buf));
    } else if (!std::isfinite(a.number)) {
        cast_fail(f, "FOCA0002", "FOCA0002: Cannot cast %s to %s", std::isnan(a.number) ? "NaN" : "INF", target);
        return nullptr;
    } else if (from >= kRowDecimal && from < kRowIntegerEnd && a.text && decimal_lexical(a.text, a.length)) {
        digits_text = canonical_decimal_text(a.text, a.length);
    } else {
        // Otherwise the double is written out. An integer target truncates first, so -2.7 gives
        // "-2".
        digits_text = decimal_text_of(bounds ? std::trunc(a.number) : a.number);
    }
    if (!digits_text) return cast_oom(f), nullptr;
    {
        // Integers and decimals hold 38 digits before the point: a longer
        // value is refused, never kept as a double.
        const char* d = digits_text[0] == '-' ? digits_text + 1 : digits_text;
        // whole_digits counts the digits before any point.
        size_t whole_digits = std::strcspn(d, ".");
        // Integer types with an upper bound skip this test; their bound check refuses such values
        // later with FORG0001.
        if (whole_digits > 38 && !(bounds && bounds->high)) {
            shown_text shown(from_text ? s : digits_text, from_text ? n : std::strlen(digits_text));
            std::free(digits_text);
            // The code tells which limit was hit: FOCA0003 for an integer target, FOAR0002 for a
            // decimal from text, FOCA0001 for a decimal from a number.
            const char* code = bounds ? "FOCA0003" : from_text ? "FOAR0002" : "FOCA0001";
            cast_fail(f, code, "%s: %s is past the 38 digits %s holds", code, shown.text, target);
            return nullptr;
        }
    }
    if (bounds) {
        // Truncate toward zero: drop any fraction.
        if (char* point = std::strchr(digits_text, '.')) *point = '\0';
        // Truncating "-0.5" leaves "-0", which is written as "0"; the move copies the "0" and its
        // terminator.
        if (equal(digits_text, "-0")) std::memmove(digits_text, digits_text + 1, 2);
        shown_text shown(from_text ? s : digits_text, from_text ? n : std::strlen(digits_text));
        return integer_value(digits_text, target, shown.text, f);
    }
    if (!xpath_decimal_text_fits(digits_text, std::strlen(digits_text))) {
        // A text with more digits than a decimal holds is refused; a double
        // or float is rounded to the places a decimal holds.
        xpath_decimal d;
        // A text source fails with FOCA0006. A number's digits are parsed into an xpath_decimal
        // and written back in that decimal's text form; digits the parser refuses also fail.
        if (from_text || xpath_decimal_parse(digits_text, std::strlen(digits_text), true, &d) != XPATH_DECIMAL_OK) {
            shown_text shown(from_text ? s : digits_text, from_text ? n : std::strlen(digits_text));
            std::free(digits_text);
            cast_fail(f, "FOCA0006", "FOCA0006: %s has more digits than xs:decimal holds", shown.text);
            return nullptr;
        }
        char text[kXpathDecimalTextMax];
        xpath_decimal_to_text(d, text);
        std::free(digits_text);
        digits_text = static_cast<char*>(quorvel_plain_malloc(std::strlen(text) + 1));
        if (!digits_text) return cast_oom(f), nullptr;
        std::strcpy(digits_text, text);
    }
    // The double approximates the value; the exact integer or the kept digits carry it in full.
    double x = quorvel_read_double(digits_text);
    result* r = number_value(x, "xs:decimal");
    if (!r) {
        std::free(digits_text);
        return cast_oom(f), nullptr;
    }
    // A whole decimal that fits 64 bits is exact; others keep their digits.
    errno = 0;
    char* end = nullptr;
    // strtoll stops at a point, so only whole decimals become exact; "2.5" keeps its digits as the
    // cached string.
    long long whole = std::strtoll(digits_text, &end, 10);
    if (!errno && end && !*end) {
        r->exact_integer_set = 1;
        r->exact_integer = whole;
        std::free(digits_text);
    } else {
        r->cached_string = digits_text;
    }
    return r;
}

// ---- QNames ---------------------------------------------------------------------------------------------

// Prefixes every expression knows without declaring them.
const struct {
    // Consulted after the expression's own declarations; xpath_static_prefix_uri reads entry 1
    // (xml) directly.
    const char* prefix;
    const char* uri;
} kKnownPrefixes[] = {
    {"fn", "http://www.w3.org/2005/xpath-functions"},
    {"xml", "http://www.w3.org/XML/1998/namespace"},
    {"xs", "http://www.w3.org/2001/XMLSchema"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
    {"math", "http://www.w3.org/2005/xpath-functions/math"},
    {"map", "http://www.w3.org/2005/xpath-functions/map"},
    {"array", "http://www.w3.org/2005/xpath-functions/array"},
    {"err", "http://www.w3.org/2005/xqt-errors"},
    {"local", "http://www.w3.org/2005/xquery-local-functions"},
};

// Whether s is a lexical QName: NCName or NCName:NCName.
bool qname_lexical(const char* s, size_t n, size_t* colon) {
    // colon is set to n when there is none. A second colon lands in the local part, which then
    // fails the NCName test: "a:b" passes with colon 1, while "a:b:c" and ":b" fail.
    const char* c = static_cast<const char*>(std::memchr(s, ':', n));
    *colon = c ? static_cast<size_t>(c - s) : n;
    if (!c) return is_ncname(s, n);
    return is_ncname(s, *colon) && is_ncname(c + 1, n - *colon - 1);
}

}  // namespace

// Tag 'X' reads both texts as hex, any other tag as base64. Bytes are compared as unsigned values
// over the shorter length, and then the shorter sequence is lower, so 01 02 sorts before 01 02 03.
// Answers 0, leaving *order unset, when either text does not decode or memory runs out.
int xpath_binary_order(char tag, const char* a, const char* b, int* order) {
    size_t na = std::strlen(a), nb = std::strlen(b);
    // Decoding never yields more bytes than the text has characters, so na + 1 bytes are enough.
    auto* x = static_cast<unsigned char*>(quorvel_plain_malloc(na + 1));
    auto* y = static_cast<unsigned char*>(quorvel_plain_malloc(nb + 1));
    // Hex byte counts follow from the text; base64_decode overwrites these with its own.
    size_t lx = na / 2, ly = nb / 2;
    bool ok = x && y &&
              (tag == 'X' ? hex_decode(a, na, x) && hex_decode(b, nb, y)
                          : base64_decode(a, na, x, &lx) && base64_decode(b, nb, y, &ly));
    if (ok) {
        int d = std::memcmp(x, y, lx < ly ? lx : ly);
        *order = d ? (d < 0 ? -1 : 1) : lx < ly ? -1 : lx > ly ? 1 : 0;
    }
    std::free(x);
    std::free(y);
    return ok ? 1 : 0;
}

// xml is bound to its fixed URI before anything else is consulted. Other prefixes look in the
// expression's declarations first and the known prefixes after, so an expression may bind fn or xs
// differently. NULL for a prefix bound nowhere.
const char* xpath_static_prefix_uri(quorvel_xpath_context* context, const char* prefix, size_t length) {
    if (length == 3 && !std::memcmp(prefix, "xml", 3)) return kKnownPrefixes[1].uri;
    if (const char* uri = xpath_expr_prefix_uri(context, prefix, length)) return uri;
    for (const auto& k : kKnownPrefixes)
        if (std::strlen(k.prefix) == length && !std::memcmp(k.prefix, prefix, length)) return k.uri;
    return nullptr;
}

// Writes the URI, kXpathQNameUriMark and the lexical form, allocated at length + URI + 2 for the
// mark and the terminator; URI U with lexical p:a gives U, the mark, then p:a. With no URI it is a
// terminated copy of the text, which is how casts copy strings.
char* xpath_qname_text(const char* lexical, size_t length, const char* uri) {
    size_t u = uri ? std::strlen(uri) : 0;
    char* out = static_cast<char*>(quorvel_plain_malloc(length + u + 2));
    if (!out) return nullptr;
    char* w = out;
    if (u) {
        std::memcpy(w, uri, u);
        w += u;
        *w++ = kXpathQNameUriMark;
    }
    if (length) std::memcpy(w, lexical, length);
    w[length] = '\0';
    return out;
}

// A NULL text answers 0 without being read.
int xpath_is_ncname(const char* s, size_t n) { return s && is_ncname(s, n); }

namespace {

// The one item of r when r is a set holding exactly one; NULL otherwise.
const quorvel_node* sole_item(const quorvel_xpath_result* r) {
    // A scalar result has no set and answers NULL.
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return nullptr;
    const quorvel_node* item = nullptr;
    const quorvel_xpath_node_set* s = r->value.nodeset;
    for (size_t i = 0; i < s->count; i++) {
        if (!is_item(s->items[i])) continue;
        // A second item makes the answer NULL.
        if (item) return nullptr;
        item = s->items[i];
    }
    return item;
}

}  // namespace

// Answers whether text is a whole 64-bit integer and stores it. "-123" gives -123; "+5" and texts
// of 19 digits or more go to strtoll; "12x", "" and values beyond 64 bits answer false.
bool xpath_integer_text(const char* text, int64_t* out) {
    // The usual text, an optional minus and up to 18 digits, is read by
    // hand (it cannot overflow); anything else goes to strtoll.
    const char* p = text + (*text == '-');
    int64_t digits = 0;
    size_t n = 0;
    while (n < 18 && p[n] >= '0' && p[n] <= '9') digits = digits * 10 + (p[n++] - '0');
    // The fast path needs at least one digit, with the text ending right after at most 18 of them.
    if (n && !p[n]) {
        *out = *text == '-' ? -digits : digits;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') return false;
    *out = v;
    return true;
}

// text needs room for the two tag bytes and the digits, and the answer is the length written: 42
// gives the mark, the integer tag and "42", 4 bytes in all.
size_t xpath_integer_item_text(int64_t v, char* text) {
    text[0] = kXpathTagMark;
    text[1] = kXpathTagInteger;
    return 2 + static_cast<size_t>(quorvel_write_whole(v, text + 2));
}

bool xpath_exact_integer(const quorvel_xpath_result* r, int64_t* out) {
    // A number answers from its exact integer when one is set. Otherwise the double must be whole,
    // under kXpathExactDoubleLimit and not -0.
    if (r->kind == XPATH_NUMBER) {
        if (r->exact_integer_set) {
            *out = r->exact_integer;
            return true;
        }
        double v = r->value.number;
        // A negative zero keeps its sign only as a double.
        if (std::fabs(v) >= kXpathExactDoubleLimit || v != std::trunc(v) || (v == 0 && std::signbit(v))) return false;
        // Untagged numbers and plain integers skip the type table: arithmetic
        // asks this of every operand.
        const char* t = r->type_name;
        // Untyped numbers and xs:integer pass at once; other types must derive from xs:integer, so
        // a whole xs:double such as 3.0 is no exact integer.
        if (t && !equal(t, "xs:integer") && !derives_from(number_type(t, v), "xs:integer")) return false;
        *out = static_cast<int64_t>(v);
        return true;
    }
    // A set holding one integer carrier also counts; a node does not.
    const quorvel_node* item = sole_item(r);
    return item && xpath_integer_item(item, out);
}

bool xpath_integer_item(const quorvel_node* item, int64_t* out) {
    if (item->kind != kXpathCarrierNode) return false;
    auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    // Carriers with has_integer hold the value in ref.integer, not in their text.
    if (c->has_integer) {
        *out = c->ref.integer;
        return true;
    }
    // Otherwise only an unreferenced, integer-tagged text with at least one character after the
    // tag is read.
    return c->ref_kind == XPATH_REF_NONE && c->length > 2 && c->text[0] == kXpathTagMark &&
           c->text[1] == kXpathTagInteger && xpath_integer_text(c->text + 2, out);
}

// Sorts a value into the four numeric types that arithmetic uses. Every integer type gives
// xs:integer (xs:byte too), decimal and float stay, and everything else gives xs:double: nodes,
// strings and sequences of several items.
const char* xpath_numeric_type(const quorvel_xpath_result* r) {
    const char* t = nullptr;
    if (r->kind == XPATH_NUMBER) {
        // An untyped number is typed by its value: 3 is xs:integer and 2.5 xs:decimal.
        if (!r->type_name) return number_type(nullptr, r->value.number);
        t = scalar_type(r);
    } else if (const quorvel_node* item = sole_item(r)) {
        // A single typed item keeps its type; nodes, untyped items and
        // longer sequences read as doubles.
        if (item->kind == kXpathCarrierNode) t = carrier_type(reinterpret_cast<const quorvel_xpath_carrier*>(item));
    }
    if (!t) return "xs:double";
    if (derives_from(t, "xs:integer")) return "xs:integer";
    if (equal(t, "xs:decimal")) return "xs:decimal";
    return equal(t, "xs:float") ? "xs:float" : "xs:double";
}

// The text after the URI mark, or the whole text when there is no mark; NULL gives the empty text.
const char* xpath_qname_lexical(const char* text) {
    const char* mark = text ? std::strchr(text, kXpathQNameUriMark) : nullptr;
    return mark ? mark + 1 : text ? text : "";
}

// The URI's length in bytes, 0 when there is no mark.
size_t xpath_qname_uri_length(const char* text) {
    const char* mark = text ? std::strchr(text, kXpathQNameUriMark) : nullptr;
    return mark ? static_cast<size_t>(mark - text) : 0;
}

// Two QNames are equal when their URIs and local names are; prefixes do not count, so p:a and q:a
// in one namespace match. Either one NULL answers 0.
int xpath_qname_equal(const char* a, const char* b) {
    if (!a || !b) return 0;
    auto local = [](const char* t) {
        const char* lexical = xpath_qname_lexical(t);
        const char* colon = std::strchr(lexical, ':');
        return colon ? colon + 1 : lexical;
    };
    size_t ua = xpath_qname_uri_length(a), ub = xpath_qname_uri_length(b);
    return ua == ub && !std::memcmp(a, b, ua) && equal(local(a), local(b));
}

namespace {

// Takes ownership of text and frees it when no result can be made; a NULL text means its producer
// ran out of memory. type must be static, and NULL leaves a plain string.
result* typed_text(char* text, const char* type, cast_failure* f) {
    if (!text) return cast_oom(f), nullptr;
    result* r = xpath_result_new(XPATH_STRING);
    if (!r) {
        std::free(text);
        return cast_oom(f), nullptr;
    }
    r->value.string = text;
    r->type_name = type;
    return r;
}

result* cast_to_string_type(const atomic_view& a, const char* target, cast_failure* f) {
    // The string form of a QName is its lexical form, without its namespace.
    const char* s = equal(a.type, "xs:QName") ? xpath_qname_lexical(a.text) : a.text;
    // n counts from s to the end, leaving out a QName's URI part.
    size_t n = a.length - static_cast<size_t>(s - a.text);
    // An xs:string result carries no type name, like any plain string.
    if (equal(target, "xs:string")) {
        result* r = typed_text(xpath_qname_text(s, n, nullptr), nullptr, f);
        return r;
    }
    if (equal(target, "xs:untypedAtomic")) return typed_text(xpath_qname_text(s, n, nullptr), "xs:untypedAtomic", f);
    // target names a row here, as cast_core passed it.
    const char* name = type_named(target)->name;
    text_out out;
    if (equal(target, "xs:normalizedString")) {
        // normalizedString turns each white space character into a space and does not trim: "a\tb
        // " becomes "a b ".
        for (size_t i = 0; i < n; i++) out.ch(xml_space(s[i]) ? ' ' : s[i]);
        return typed_text(out.take(), name, f);
    }
    // Every other string type collapses white space.
    trim(s, n);
    // After the trim the first character is not a space, so s[i - 1] is read only when i is above
    // 0. Runs collapse to one space: "  a \t b " becomes "a b".
    for (size_t i = 0; i < n; i++) {
        if (xml_space(s[i])) {
            if (!xml_space(s[i - 1])) out.ch(' ');
        } else {
            out.ch(s[i]);
        }
    }
    char* text = out.take();
    if (!text) return cast_oom(f), nullptr;
    size_t m = std::strlen(text);
    bool ok = true;
    // The collapsed text is then checked for its type. NMTOKEN takes any name characters and Name
    // needs a name start first; xs:token needs nothing more. NCName, ID, IDREF and ENTITY must be
    // NCNames.
    if (equal(target, "xs:language")) ok = is_language(text, m);
    else if (equal(target, "xs:NMTOKEN")) ok = name_run(text, m, true, true);
    else if (equal(target, "xs:Name")) ok = name_run(text, m, false, true);
    else if (!equal(target, "xs:token")) ok = is_ncname(text, m);
    if (!ok) {
        invalid_form(f, text, m, name);
        std::free(text);
        return nullptr;
    }
    return typed_text(text, name, f);
}

// A dateTime cast to xs:dateTimeStamp (r, taken): refused without a zone;
// else one dateTime item that keeps its type beside its tag.
result* date_time_stamp(quorvel_xpath_context* c, const dt_fields& fields, result* r, cast_failure* f) {
    // r is taken and freed on every path. A NULL r means making it failed, and that failure is
    // already recorded.
    if (!r) return nullptr;
    // A dateTime without a zone is no dateTimeStamp: FORG0001.
    if (!fields.has_zone) {
        xpath_result_free(r);
        cast_fail(f, "FORG0001", "FORG0001: an xs:dateTimeStamp needs a timezone");
        return nullptr;
    }
    // The value becomes one carrier whose label says xs:dateTimeStamp, which carrier_type reads
    // before the dateTime tag. With no context, XQuery mode is assumed.
    quorvel_node* item = xpath_value_to_item(r, c ? c->xquery_mode : 1);
    xpath_result_free(r);
    quorvel_xpath_node_set* s = item ? xpath_nodeset_new() : nullptr;
    result* out = s ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (out) {
        s->owns_carriers = s->is_sequence = 1;
        reinterpret_cast<quorvel_xpath_carrier*>(item)->type_label = xpath_type_label("xs:dateTimeStamp");
    }
    // On any failure, the item, set and result made so far are released.
    if (!out || !xpath_nodeset_add_fast(s, item)) {
        if (item) xpath_nodeset_dispose_node(item);
        xpath_nodeset_free(s);
        xpath_result_free(out);
        return cast_oom(f), nullptr;
    }
    out->value.nodeset = s;
    return out;
}

// Always false, so callers can write return cast_not_allowed(...), nullptr.
bool cast_not_allowed(const atomic_view& a, const char* target, cast_failure* f) {
    cast_fail(f, "XPTY0004", "XPTY0004: Cannot cast %s to %s", a.type, target);
    return false;
}

result* cast_core(quorvel_xpath_context* c, const atomic_view& a, const char* target, cast_failure* f) {
    // Most targets are the name of a row: the names without one are looked
    // at only then.
    const type_row* row = type_named(target);
    // from is SIZE_MAX when the source type has no row, and no family test accepts that.
    size_t from = row_of(a.type);
    if (!row) {
        // A cast to an abstract type is the static error XPST0080. xs:numeric and xs:error are
        // unions, handled by name.
        if (equal(target, "xs:anyAtomicType") || equal(target, "xs:NOTATION")) {
            cast_fail(f, "XPST0080", "XPST0080: Cannot cast to the abstract type %s", target);
            return nullptr;
        }
        if (equal(target, "xs:numeric")) {
            // The union of the numeric types: numbers stay what they are,
            // other values become doubles.
            row = row_numeric(from) ? &kTypes[from] : &kTypes[kRowDouble];
        } else if (equal(target, "xs:error")) {
            // A union of no types: no value casts to it.
            cast_fail(f, "FORG0001", "FORG0001: no value casts to xs:error");
            return nullptr;
        } else {
            cast_fail(f, "XPST0051", "XPST0051: Unknown atomic type %s", target);
            return nullptr;
        }
    }
    // target becomes the row's own name, which type_named then matches by pointer.
    size_t to = static_cast<size_t>(row - kTypes);
    target = row->name;
    // Every source casts to the string types; their own path trims or normalizes as each needs.
    if (row_stringlike(to)) return cast_to_string_type(a, target, f);
    bool from_text = row_stringlike(from);
    const char* s = a.text;
    size_t n = a.length;
    // Other targets ignore white space around a text source.
    if (from_text) trim(s, n);
    if (to == kRowAnyUri) {
        // Only texts and xs:anyURI values cast to xs:anyURI, and the text is copied as it stands.
        if (!from_text && from != kRowAnyUri) return cast_not_allowed(a, target, f), nullptr;
        return typed_text(xpath_qname_text(s, n, nullptr), "xs:anyURI", f);
    }
    if (to == kRowBoolean) {
        bool yes;
        if (from_text) {
            // After the trim, "true" and "1" give true, and "false" and "0" give false; "TRUE"
            // fails with FORG0001.
            if ((n == 4 && !std::memcmp(s, "true", 4)) || (n == 1 && *s == '1')) yes = true;
            else if ((n == 5 && !std::memcmp(s, "false", 5)) || (n == 1 && *s == '0')) yes = false;
            else return invalid_form(f, s, n, target), nullptr;
        } else if (from == kRowBoolean) {
            yes = a.boolean;
        } else if (row_numeric(from)) {
            // A nonzero number is true; 0 and NaN are false.
            yes = a.exact ? a.exact_value != 0 : a.number != 0 && !std::isnan(a.number);
        } else {
            return cast_not_allowed(a, target, f), nullptr;
        }
        result* r = xpath_result_new(XPATH_BOOLEAN);
        if (!r) return cast_oom(f), nullptr;
        r->value.boolean = yes;
        return r;
    }
    // Numbers go to cast_to_number with the trimmed text.
    if (row_numeric(to)) return cast_to_number(a, to, from, s, n, f);
    text_out out;
    // to and from here are the date kinds, not rows.
    if (const dt_type* to = date_type(target)) {
        const dt_type* from = date_type(a.type);
        // A typed source must be a date kind that date_cast_allowed admits; a text is parsed as
        // the target kind.
        if (!from_text && !(from && date_cast_allowed(from->kind, to->kind)))
            return cast_not_allowed(a, target, f), nullptr;
        dt_fields fields;
        // A typed source is read again as its own kind and written as the target's: the
        // xs:dateTime "2024-03-01T10:00:00Z" cast to xs:date gives "2024-03-01Z".
        lex_status st = parse_dt(s, n, from_text ? to->kind : from->kind, fields);
        if (st == LEX_RANGE) {
            shown_text shown(s, n);
            cast_fail(f, "FODT0001", "FODT0001: Year out of range in '%s'", shown.text);
            return nullptr;
        }
        if (st != LEX_OK) return invalid_form(f, s, n, target), nullptr;
        // A date read as a date leaves the time at zero; this states it before a dateTime is
        // written.
        if (!from_text && from->kind == DT_DATE && to->kind == DT_DATETIME) fields.hour = fields.minute = fields.second = 0;
        format_dt(out, to->kind, fields);
        if (!equal(to->name, "xs:dateTimeStamp")) return typed_text(out.take(), target, f);
        // xs:dateTimeStamp is made as a dateTime and then checked for its zone.
        return date_time_stamp(c, fields, typed_text(out.take(), "xs:dateTime", f), f);
    }
    if (duration_named(target)) {
        if (!from_text && !duration_named(a.type)) return cast_not_allowed(a, target, f), nullptr;
        dur_fields d;
        // Texts are read by the target's rules. Typed durations are read with DUR_ANY, and
        // format_duration drops the part the target lacks.
        lex_status st = parse_duration(s, n, from_text ? duration_kind(target) : DUR_ANY, d);
        if (st == LEX_RANGE) {
            shown_text shown(s, n);
            cast_fail(f, "FODT0002", "FODT0002: Duration out of range: '%s'", shown.text);
            return nullptr;
        }
        if (st != LEX_OK) return invalid_form(f, s, n, target), nullptr;
        format_duration(out, duration_kind(target), d);
        return typed_text(out.take(), target, f);
    }
    if (equal(target, "xs:hexBinary") || equal(target, "xs:base64Binary")) {
        bool from_hex = equal(a.type, "xs:hexBinary");
        if (!from_text && !from_hex && !equal(a.type, "xs:base64Binary"))
            return cast_not_allowed(a, target, f), nullptr;
        // Texts are read in the target's encoding, typed values in their own, then written in the
        // target's. hexBinary "0F" becomes base64Binary "Dw==".
        bool read_hex = from_text ? equal(target, "xs:hexBinary") : from_hex;
        unsigned char small[256];
        // Decoding never yields more bytes than there are characters, so n bytes hold the result.
        unsigned char* bytes = n <= sizeof small ? small : static_cast<unsigned char*>(quorvel_plain_malloc(n));
        if (!bytes) return cast_oom(f), nullptr;
        // Hex gives n / 2 bytes; base64_decode sets its own count.
        size_t count = n / 2;
        bool ok = read_hex ? hex_decode(s, n, bytes) : base64_decode(s, n, bytes, &count);
        if (ok) {
            if (equal(target, "xs:hexBinary")) hex_encode(out, bytes, count);
            else base64_encode(out, bytes, count);
            out.put("", 0);
        }
        if (bytes != small) std::free(bytes);
        if (!ok) return invalid_form(f, s, n, target), nullptr;
        return typed_text(out.take(), target, f);
    }
    if (equal(target, "xs:QName")) {
        // A QName keeps its URI and lexical form unchanged.
        if (equal(a.type, "xs:QName")) return typed_text(xpath_qname_text(a.text, a.length, nullptr), target, f);  // as it is
        if (!from_text) return cast_not_allowed(a, target, f), nullptr;
        size_t colon;
        if (!qname_lexical(s, n, &colon)) return invalid_form(f, s, n, target), nullptr;
        const char* uri = nullptr;
        // A prefix must be bound statically, else FONS0004. A name without one takes the default
        // element namespace, when there is one.
        if (colon < n) {
            uri = xpath_static_prefix_uri(c, s, colon);
            if (!uri) {
                shown_text shown(s, colon);
                cast_fail(f, "FONS0004", "FONS0004: No namespace is bound to the prefix '%s'", shown.text);
                return nullptr;
            }
        } else if (c && c->default_element_ns) {
            uri = c->default_element_ns;
        }
        return typed_text(xpath_qname_text(s, n, uri), target, f);
    }
    return cast_not_allowed(a, target, f), nullptr;
}

// Declared here; defined with the operators below.
size_t item_count(const result* r);

// Casts a value of one item; the failure is recorded, not reported.
result* cast_value(quorvel_xpath_context* c, const result* v, const char* target, cast_failure* f) {
    // a owns its text and frees it on return. The texts in results are copies, so no result points
    // into it.
    atomic_view a;
    if (!view_of(v, a, f)) return nullptr;
    return cast_core(c, a, target, f);
}

// c must not be NULL. Memory failures go through the context's memory path. A coded failure is
// dropped when the context already holds an error, so the earlier error is the one seen.
void report(quorvel_xpath_context* c, const cast_failure& f) {
    if (f.out_of_memory) {
        xpath_context_fail_memory(c, "%s", f.message);
        return;
    }
    if (!f.code) {
        xpath_context_fail(c, "%s", f.message);
        return;
    }
    if (c->error[0]) return;
    std::snprintf(c->error_code, sizeof c->error_code, "%s", f.code);
    xpath_context_fail(c, "%s", f.message);
}

// ---- Operators ------------------------------------------------------------------------------------------

// The working copy of a sequence type: the occurrence indicator taken off.
struct seq_type {
    // The type text without its indicator, cut to 255 bytes.
    char text[256];
    // '?', '*' or '+', or 0 for exactly one item.
    char occurrence = 0;

    // The indicator after a typed function test's result type is the
    // result's ("function() as xs:int?"); parentheses around an item type
    // go ("(function() as xs:int)?").
    explicit seq_type(const char* t) {
        if (!t) t = "";
        size_t n = 0;
        // t and n now delimit the item type inside the given text.
        occurrence = xpath_sequence_type_split(t, &t, &n);
        if (n > sizeof text - 1) n = sizeof text - 1;
        std::memcpy(text, t, n);
        text[n] = '\0';
    }
};

// A set is judged first by its item count against the indicator, then item by item; a scalar is
// one item. (1, 2) passes xs:integer+ and xs:integer*, but not xs:integer?.
bool instance_of(const result* r, const seq_type& st) {
    const char* t = st.text;
    if (r->kind == XPATH_NODESET) {
        const nodeset* s = r->value.nodeset;
        size_t count = 0;
        for (size_t i = 0; s && i < s->count; i++)
            if (is_item(s->items[i])) count++;
        // empty-sequence() matches only a set with no items, whatever the indicator.
        if (equal(t, "empty-sequence()")) return count == 0;
        bool fits = st.occurrence == '*' || (st.occurrence == '?' && count <= 1) ||
                    (st.occurrence == '+' && count >= 1) || (!st.occurrence && count == 1);
        if (!fits) return false;
        for (size_t i = 0; s && i < s->count; i++)
            if (is_item(s->items[i]) && !item_instance(t, s->items[i])) return false;
        return true;
    }
    // A scalar is one value, never empty and never a node.
    if (equal(t, "empty-sequence()")) return false;
    // Of the kind tests, only item() takes an atomic scalar; every indicator admits one item.
    if (kind_test_text(t)) return equal(t, "item()");
    return derives_from(scalar_type(r), t);
}

// Whether every item of a set is an instance of the sequence type t.
bool set_instance(const char* t, quorvel_xpath_node_set* set) {
    // The set is borrowed: r lives on the stack and nothing is freed.
    result r{};
    r.kind = XPATH_NODESET;
    r.value.nodeset = set;
    return instance_of(&r, seq_type(t));
}

// Function tests: function(*) takes every function item, maps and arrays
// included; map(*) and array(*) every map or array; map(K,V) a map whose
// keys are of the atomic type K and values of the sequence type V;
// array(T) an array whose members are of type T; a typed function test
// (function(A) as R) a function whose signature is its subtype.
bool function_item_passes(const char* t, const quorvel_node* n) {
    // Every function test first needs a function item, and maps and arrays count as function
    // items.
    if (!xpath_item_is_function(n)) return false;
    if (equal(t, "function(*)")) return true;
    if (starts_with(t, "function(")) return xpath_typed_function_passes(t, n);
    bool map_test = starts_with(t, "map("), array_test = starts_with(t, "array(");
    if (!map_test && !array_test) return false;
    quorvel_xpath_map_value* m = xpath_map_of_item(n);
    if (!m) return false;
    // A map test fails on an array, and an array test on a map.
    bool ok = (m->is_array != 0) == array_test;
    if (ok && !equal(t, map_test ? "map(*)" : "array(*)")) {
        // The arguments, split at the comma outside brackets.
        char args[256];
        const char* from = t + (map_test ? 4 : 6);
        size_t length = std::strlen(from);
        // An argument text that is malformed or too long gives length 1, and so no arguments.
        if (length < 2 || length > sizeof args || from[length - 1] != ')') length = 1;
        std::memcpy(args, from, length - 1);
        args[length - 1] = '\0';
        char* value_type = args;
        if (map_test) {
            int depth = 0;
            value_type = nullptr;
            // The key type ends at the first comma outside brackets, and value_type starts after
            // it. map(xs:string, map(xs:int, item())) splits at its first comma.
            for (char* q = args; *q && !value_type; q++) {
                if (*q == '(') depth++;
                else if (*q == ')') depth--;
                else if (*q == ',' && !depth) *q = '\0', value_type = q + 1;
            }
            ok = value_type != nullptr;
        }
        for (size_t i = 0; ok && i < m->count; i++) {
            const quorvel_xpath_map_entry& e = m->entries[i];
            if (map_test) {
                // A string key has no item text of its own.
                quorvel_xpath_carrier key{};
                key.kind = kXpathCarrierNode;
                key.text = e.key_item;
                key.length = e.key_item ? std::strlen(e.key_item) : 0;
                key.type_label = e.key_label;
                // A key with neither text nor label is a string.
                const char* key_type = e.key_item || e.key_label ? carrier_type(&key) : "xs:string";
                ok = key_type && derives_from(key_type, args);
            }
            // For a map every value, and for an array every member, must match the value or member
            // type.
            ok = ok && set_instance(value_type, e.value);
        }
    }
    // The map is released on every path once it has been obtained.
    xpath_map_value_release(m);
    return ok;
}

// A scalar counts as one item; a set counts only its items.
size_t item_count(const result* r) {
    if (r->kind != XPATH_NODESET) return 1;
    size_t count = 0;
    if (const nodeset* s = r->value.nodeset)
        for (size_t i = 0; i < s->count; i++)
            if (is_item(s->items[i])) count++;
    return count;
}

// The room schema_type_text writes in: a sequence type's text (at most
// 200 bytes) with "xs:" before each of its names.
constexpr size_t kSchemaTypeTextSize = 512;

// Whether every type annotation of an element or attribute test in a
// sequence type's text (as written) names a type (see
// xpath_annotation_named): a name that is none is XPST0008, and a prefix
// nothing binds is XPST0081. Fails c and answers false otherwise; a test
// that named no type would match no node, an answer without error.
bool annotations_known(quorvel_xpath_context* c, const char* t) {
    // Visits every '(' and reads back over the word before it. Only "element" and "attribute" are
    // checked, so schema-element(...) is skipped, its word being "schema-element".
    for (const char* q = t; (q = std::strstr(q, "(")) != nullptr; q++) {
        const char* word = q;
        while (word > t && (std::isalnum(static_cast<unsigned char>(word[-1])) || word[-1] == '-')) word--;
        const size_t wn = static_cast<size_t>(q - word);
        const bool attribute = wn == 9 && !std::memcmp(word, "attribute", 9);
        if (!attribute && !(wn == 7 && !std::memcmp(word, "element", 7))) continue;
        // The test's arguments, up to its closing bracket (a braced URI
        // holds no bracket or comma that counts).
        const char* comma = nullptr;
        const char* end = q + 1;
        // Walks to the test's closing bracket, stepping over braced URIs and nested brackets. The
        // first comma at the top level starts the annotation.
        for (int depth = 0; *end && !(depth == 0 && *end == ')'); end++) {
            if (*end == '{') {
                const char* close = std::strchr(end, '}');
                if (!close) break;
                end = close;
            } else if (*end == '(') {
                depth++;
            } else if (*end == ')') {
                depth--;
            } else if (*end == ',' && depth == 0 && !comma) {
                comma = end;
            }
        }
        // A test without a comma has no annotation to check.
        if (!comma) continue;
        const char* a = comma + 1;
        const char* z = end;
        while (a < z && (*a == ' ' || *a == '\t' || *a == '\n' || *a == '\r')) a++;
        while (z > a && (z[-1] == ' ' || z[-1] == '\t' || z[-1] == '\n' || z[-1] == '\r' || z[-1] == '?')) z--;
        // An annotation of only spaces or '?' is left unchecked.
        if (a == z) continue;
        // Q{uri}local, prefix:local or local.
        const char* brace = a[0] == 'Q' && a + 1 < z && a[1] == '{'
                                ? static_cast<const char*>(std::memchr(a, '}', static_cast<size_t>(z - a)))
                                : nullptr;
        const char* colon = brace ? nullptr : static_cast<const char*>(std::memchr(a, ':', static_cast<size_t>(z - a)));
        const char* local = brace ? brace + 1 : colon ? colon + 1 : a;
        // prefix_length covers "Q{uri}" with its closing brace, or the prefix before the colon; it
        // is 0 for a bare name.
        const size_t prefix_length = brace || colon ? static_cast<size_t>((brace ? brace + 1 : colon) - a) : 0;
        // Messages show at most 100 bytes of the name.
        const int shown = static_cast<int>(z - a > 100 ? 100 : z - a);
        switch (xpath_annotation_named(c, a, prefix_length, local, static_cast<size_t>(z - local), attribute)) {
        case xpath_annotation::unbound:
            xpath_context_fail_code(c, "XPST0081", "XPST0081: The prefix of the type %.*s is not bound", shown, a);
            return false;
        case xpath_annotation::unknown:
            xpath_context_fail_code(c, "XPST0008", "XPST0008: %.*s names no type (no schema is imported)", shown, a);
            return false;
        default:
            break;
        }
    }
    return true;
}

// The sequence type's text as xpath_schema_type_text writes it; NULL, with
// c failed, when an annotation names no type (see annotations_known).
const char* schema_type_text(quorvel_xpath_context* c, const char* text, char* buffer, size_t size) {
    const char* t = xpath_schema_type_text(c, text, buffer, size);
    // Annotations are checked only when the text holds a comma, since without one no test can
    // carry a type.
    return t && std::strchr(text, ',') && !annotations_known(c, text) ? nullptr : t;
}

}  // namespace

// c must not be NULL. Rewrites names so tests compare namespaces: element and attribute names with
// a prefix, and element names under a default element namespace, become Q{uri}local. Type names
// whose prefix is bound to the schema namespace become xs:name, and when that namespace is the
// default, unprefixed type names get xs:. The text comes back unchanged when it does not fit, has
// an unclosed brace or nests over 64 brackets.
const char* xpath_schema_type_text(quorvel_xpath_context* c, const char* text, char* buffer, size_t size) {
    // NULL comes back as NULL.
    if (!text) return text;
    const bool schema_default =
        c->default_element_ns && !std::strcmp(c->default_element_ns, "http://www.w3.org/2001/XMLSchema");
    auto name_char = [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.' ||
               static_cast<unsigned char>(ch) >= 0x80;
    };
    // Most types name their types with xs: or no prefix in no namespace:
    // nothing to write then.
    bool other = false;
    // other is set by any colon not right after a standalone "xs": "xs:int" leaves it false, while
    // "s:int" and "vxs:int" set it.
    for (const char* q = std::strchr(text, ':'); q && !other; q = std::strchr(q + 1, ':'))
        other = !(q - text >= 2 && q[-2] == 'x' && q[-1] == 's' && (q - text == 2 || !name_char(q[-3])));
    // Node names of element and attribute tests are written Q{uri}local
    // (below) when they have a prefix, or an element's takes the default
    // element namespace.
    const bool element_default = c->default_element_ns && c->default_element_ns[0];
    const bool node_names = (std::strstr(text, "element(") || std::strstr(text, "attribute(")) &&
                            (std::strchr(text, ':') || (element_default && std::strstr(text, "element(")));
    // Most texts leave here and never touch the buffer.
    if (!other && !schema_default && !node_names) return text;
    char kinds[64];  // per open bracket: 1 while it holds a node name or target, else 0
    int depth = 0;
    size_t out = 0;
    auto put = [&](const char* from, size_t n) {
        // Keeps room for the terminator; running out abandons the rewrite.
        if (out + n >= size) return false;
        std::memcpy(buffer + out, from, n);
        out += n;
        return true;
    };
    bool changed = false;
    for (const char* q = text; *q;) {
        const char ch = *q;
        if (ch == '{') {
            // A braced URI: its text is no name.
            const char* close = std::strchr(q, '}');
            // A brace that is never closed returns the text as written.
            if (!close) return text;
            if (!put(q, static_cast<size_t>(close + 1 - q))) return text;
            q = close + 1;
            continue;
        }
        // Characters that cannot start a name are copied one at a time. Brackets and commas also
        // track whose arguments are being read.
        if (!name_char(ch) || std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.') {
            if (ch == '(') {
                if (depth >= static_cast<int>(sizeof kinds)) return text;
                kinds[depth++] = 0;
            } else if (ch == ')') {
                if (depth) depth--;
            } else if (ch == ',' && depth) {
                // After a comma, the argument is an annotation rather than a node name, so its
                // names are treated as type names.
                kinds[depth - 1] = 0;
            }
            if (!put(q, 1)) return text;
            q++;
            continue;
        }
        const char* start = q;
        while (name_char(*q)) q++;
        // A colon joins two names only when a name character follows it.
        const char* colon = *q == ':' && name_char(q[1]) ? q : nullptr;
        if (colon)
            for (q++; name_char(*q); q++) {
            }
        const size_t length = static_cast<size_t>(q - start);
        // The Q of Q{uri}local is copied here. The brace is copied on the next pass, and the local
        // name after it stays as written.
        if (length == 1 && *start == 'Q' && *q == '{') {
            // Q{uri}local: written out as it is.
            if (!put(start, 1)) return text;
            continue;
        }
        // A word followed by a bracket names that bracket. Only element, attribute and
        // processing-instruction give their first argument a kind.
        if (*q == '(') {
            // A kind, map, array or function test: its first argument is a
            // node name or target for these.
            auto is = [&](const char* word) { return std::strlen(word) == length && !std::memcmp(start, word, length); };
            // 1: an element's name follows, 2: an attribute's, 3: a target.
            const char kind = is("element") ? 1 : is("attribute") ? 2 : is("processing-instruction") ? 3 : 0;
            if (!put(start, length) || !put("(", 1) || depth >= static_cast<int>(sizeof kinds)) return text;
            kinds[depth++] = kind;
            q++;
            continue;
        }
        const char node_kind = depth && kinds[depth - 1] != 3 ? kinds[depth - 1] : 0;
        // A name right after a brace is already expanded.
        if (node_kind && !(start > text && start[-1] == '}')) {
            // An element or attribute name: its expanded name, so that the
            // test compares namespaces as well as local names.
            const char* uri = colon ? xpath_static_prefix_uri(c, start, static_cast<size_t>(colon - start))
                                    : node_kind == 1 && element_default ? c->default_element_ns : nullptr;
            if (uri) {
                const char* local = colon ? colon + 1 : start;
                if (!put("Q{", 2) || !put(uri, std::strlen(uri)) || !put("}", 1) ||
                    !put(local, static_cast<size_t>(q - local)))
                    return text;
                changed = true;
                continue;
            }
        }
        // Words that are not type names: "as" in a function test, names in a node-name position,
        // and local names after a braced URI.
        const bool word = (length == 2 && !std::memcmp(start, "as", 2) && start > text && start[-1] == ' ') ||
                          (depth && kinds[depth - 1] != 0) || (start > text && start[-1] == '}');
        // A prefix other than xs bound to the schema namespace is replaced: with s bound so,
        // "s:integer+" becomes "xs:integer+".
        if (!word && colon && !(colon - start == 2 && start[0] == 'x' && start[1] == 's')) {
            const char* uri = xpath_static_prefix_uri(c, start, static_cast<size_t>(colon - start));
            if (uri && !std::strcmp(uri, "http://www.w3.org/2001/XMLSchema")) {
                if (!put("xs", 2) || !put(colon, static_cast<size_t>(q - colon))) return text;
                changed = true;
                continue;
            }
        } else if (!word && !colon && schema_default) {
            if (!put("xs:", 3) || !put(start, length)) return text;
            changed = true;
            continue;
        }
        if (!put(start, length)) return text;
    }
    // Nothing changed: the caller's text is returned and the buffer is left unterminated.
    if (!changed) return text;
    buffer[out] = '\0';
    return buffer;
}

namespace {

bool schema_type_known(const char* name, size_t length, bool annotation) {
    char text[96];
    // Names of 96 bytes or more are accepted without a lookup.
    if (length >= sizeof text) return true;
    std::memcpy(text, name, length);
    text[length] = '\0';
    // Accepts a row, an abstract type, or, for an annotation, one of the built-ins that only
    // annotations may name.
    if (type_named(text)) return true;
    static const char* const kAbstract[] = {"xs:anyAtomicType", "xs:numeric", "xs:NOTATION", "xs:error"};
    for (const char* a : kAbstract)
        if (equal(text, a)) return true;
    // The type annotation of an element or attribute test may name the
    // schema's other built-in types.
    static const char* const kAnnotations[] = {"xs:anyType", "xs:untyped", "xs:anySimpleType",
                                               "xs:IDREFS", "xs:NMTOKENS", "xs:ENTITIES"};
    for (const char* a : kAnnotations)
        if (annotation && equal(text, a)) return true;
    return false;
}

// Whether a sequence type names an atomic type in the schema namespace
// that there is none of (xs:foo, xs:anyType), or a type in no namespace:
// XPST0051. Kind tests, function tests and names in other namespaces pass.
bool unknown_schema_type(const char* t) {
    // Texts with a bracket are kind, map, array or function tests, and all pass.
    if (!t || std::strchr(t, '(')) return false;
    // The occurrence indicator is left out of the name.
    size_t n = std::strcspn(t, "?*+");
    // A name without a prefix is in no namespace: no type has one.
    if (!std::memchr(t, ':', n)) return xpath_is_ncname(t, n) != 0;
    if (t[0] != 'x' || t[1] != 's' || t[2] != ':') return false;
    char name[96];
    if (n >= sizeof name) return false;
    std::memcpy(name, t, n);
    name[n] = '\0';
    // xs:anyType and the other names allowed only in annotations are reported here.
    if (type_named(name)) return false;
    static const char* const kAbstract[] = {"xs:anyAtomicType", "xs:numeric", "xs:NOTATION", "xs:error"};
    for (const char* a : kAbstract)
        if (equal(name, a)) return false;
    return true;
}

// Fails the evaluation when a typed function test met a function whose
// signature the library does not describe (an application's or a
// stylesheet's function): it refuses rather than guess.
bool undecided_test(quorvel_xpath_context* c) {
    const char* name = nullptr;
    // The answer describes what the last typed function test could not decide, or is NULL. Callers
    // reset it with xpath_type_undecided(nullptr) before each test, so the answer is about that
    // test.
    const char* what = xpath_type_undecided(&name);
    if (!what) return false;
    xpath_context_fail(c, "A typed function test is refused for %s%s: %s (a limit of the library)",
                       name && name[0] ? "the function " : "a function", name ? name : "", what);
    return true;
}

result* eval_instance_of(quorvel_xpath_context* c, const ast* e) {
    char named[kSchemaTypeTextSize];
    const char* type_text = schema_type_text(c, e->text, named, sizeof named);
    // A NULL rewrite of a given text means annotations_known has already failed the context.
    if (e->text && !type_text) return nullptr;
    // Unknown names fail before the operand is evaluated.
    if (unknown_schema_type(type_text)) {
        xpath_context_fail_code(c, "XPST0051", "XPST0051: Unknown type %s", type_text);
        return nullptr;
    }
    result* v = evaluate_expr(c, e->children[0]);
    if (!v) return nullptr;
    seq_type st(type_text);
    xpath_type_context_scope scope(c);
    xpath_type_undecided(nullptr);
    bool yes = instance_of(v, st);
    // The operand is freed before the check, so it is released on both outcomes.
    xpath_result_free(v);
    if (undecided_test(c)) return nullptr;
    result* r = xpath_result_new(XPATH_BOOLEAN);
    if (!r) return oom(c);
    r->value.boolean = yes;
    return r;
}

// Whether an item is converted to a function's declared atomic result
// type: nodes and untyped values are cast to it, numbers promoted to
// xs:decimal, xs:float or xs:double, URIs to strings.
bool converts_to(const quorvel_node* n, const char* target) {
    // Nodes are atomized and cast to the target.
    if (n->kind != kXpathCarrierNode) return true;
    auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    const char* t = k->text ? k->text : "";
    if (k->ref_kind == XPATH_REF_NODE) return true;
    // Untagged and referencing carriers convert only as xs:anyURI to xs:string.
    if (k->ref_kind != XPATH_REF_NONE || t[0] != kXpathTagMark) {
        return k->type_label && equal(xpath_type_label_name(k->type_label), "xs:anyURI") && equal(target, "xs:string");
    }
    switch (t[1]) {
    // Tag 'U', attribute values and node references are cast to the target.
    case 'U':
    case kXpathTagAttribute:
    case kXpathTagNodeRef: return true;
    case kXpathTagInteger:
    // Integers and decimals are promoted to xs:decimal, xs:float or xs:double.
    case kXpathTagDecimal: return equal(target, "xs:decimal") || equal(target, "xs:float") || equal(target, "xs:double");
    // Floats are promoted only to xs:double.
    case kXpathTagFloat: return equal(target, "xs:double");
    default: return false;
    }
}

// The value a function with a declared atomic result type gives back: the
// items converted as converts_to says, then checked (XPTY0004).
result* function_result(quorvel_xpath_context* c, result* v, const seq_type& st) {
    // A value that already matches is returned as it is. Otherwise each item is converted or moved
    // into a new sequence, which must match at the end.
    if (instance_of(v, st)) return v;
    nodeset* items = xpath_value_sequence(v);
    xpath_result_free(v);
    nodeset* out = xpath_nodeset_new();
    if (!items || !out) {
        xpath_nodeset_free(items);
        xpath_nodeset_free(out);
        return oom(c);
    }
    out->owns_attributes = out->owns_namespaces = out->owns_carriers = out->is_sequence = 1;
    bool ok = true;
    for (size_t i = 0; ok && i < items->count; i++) {
        quorvel_node* n = items->items[i];
        if (!is_item(n)) continue;
        // A one-item set on the stack lets cast_value read this item without a copy.
        nodeset one{};
        one.items = one.inline_items;
        one.inline_items[0] = n;
        one.count = 1;
        one.capacity = kXpathInlineSlots;
        one.is_sequence = 1;
        result single{};
        single.kind = XPATH_NODESET;
        single.value.nodeset = &one;
        result* converted = nullptr;
        // A map or function item has no atomic value to convert (FOTY0013).
        if (n->kind == kXpathCarrierNode) {
            auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(n);
            bool array = carrier->ref_kind == XPATH_REF_MAP && carrier->ref.map && carrier->ref.map->is_array;
            if (!array && xpath_item_is_function(n)) {
                xpath_nodeset_free(items);
                xpath_nodeset_free(out);
                xpath_context_fail_code(c, "FOTY0013", "FOTY0013: A map or function item cannot be atomized");
                return nullptr;
            }
        }
        // A failed conversion reports XPTY0004 naming the declared type, not the cast's own
        // failure.
        if (converts_to(n, st.text)) {
            cast_failure f;
            converted = cast_value(c, &single, st.text, &f);
            if (!converted) {
                xpath_nodeset_free(items);
                xpath_nodeset_free(out);
                xpath_context_fail_code(c, "XPTY0004", "XPTY0004: The function's result does not match %s", st.text);
                return nullptr;
            }
        } else {
            // The item moves over unchanged.
            items->items[i] = nullptr;
            converted = xpath_result_new(XPATH_NODESET);
            nodeset* keep = converted ? xpath_nodeset_new() : nullptr;
            if (!keep) {
                xpath_result_free(converted);
                xpath_nodeset_dispose_node(n);
                converted = nullptr;
            } else {
                keep->owns_attributes = keep->owns_namespaces = keep->owns_carriers = keep->is_sequence = 1;
                converted->value.nodeset = keep;
                if (!xpath_nodeset_add_fast(keep, n)) xpath_nodeset_dispose_node(n);
            }
        }
        // A false ok stops the loop, and the failure is reported as out of memory below.
        ok = converted && xpath_sequence_append(out, converted, c->xquery_mode);
    }
    // Slots emptied by moves are closed up before the set is freed, so only the items it still
    // owns are disposed.
    size_t kept = 0;
    for (size_t i = 0; i < items->count; i++)
        if (items->items[i]) items->items[kept++] = items->items[i];
    items->count = kept;
    xpath_nodeset_free(items);
    result* r = ok ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!r) {
        xpath_nodeset_free(out);
        return oom(c);
    }
    r->value.nodeset = out;
    // Items moved unchanged may still fail to match, such as a string for xs:integer: XPTY0004,
    // with the indicator shown.
    if (instance_of(r, st)) return r;
    xpath_result_free(r);
    xpath_context_fail_code(c, "XPTY0004", "XPTY0004: The function's result does not match %s%c", st.text,
                            st.occurrence ? st.occurrence : ' ');
    return nullptr;
}

// "treat as": the value itself when it matches the type, else XPDY0050.
// A type text that begins with 0x01 is a function's declared result type
// (see function_result).
result* eval_treat(quorvel_xpath_context* c, const ast* e) {
    // With no type text, the value passes through.
    result* v = evaluate_expr(c, e->children[0]);
    if (!v || !e->text) return v;
    char named[kSchemaTypeTextSize];
    xpath_type_context_scope scope(c);
    xpath_type_undecided(nullptr);
    // A leading 0x01 marks a function's declared result type.
    if (e->text[0] == '\x01') {
        // Only schema types are declared results that convert and check.
        const char* type = schema_type_text(c, e->text + 1, named, sizeof named);
        if (!type) {
            xpath_result_free(v);
            return nullptr;
        }
        // A typed function test coerces a function item to its signature.
        if (xpath_typed_function_test(type)) return xpath_coerce_functions(c, v, type, "The value");
        // A declared type outside xs: without a bracket is returned unchecked.
        if (std::strncmp(type, "xs:", 3)) {
            // A kind, map, array or function(*) test converts nothing: the
            // value matches it or is a type error.
            if (!std::strchr(type, '(')) return v;
            seq_type declared(type);
            bool matches = instance_of(v, declared);
            if (undecided_test(c)) {
                xpath_result_free(v);
                return nullptr;
            }
            if (matches) return v;
            xpath_result_free(v);
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: The value does not match the declared type %s", type);
            return nullptr;
        }
        seq_type declared(type);
        return function_result(c, v, declared);
    }
    // A type text starting with 0x02 is a variable's declared type: the
    // value must match it as it is (no conversion), else XPTY0004.
    const bool declared = e->text[0] == '\x02';
    // A leading 0x02 is skipped; the message quotes the type as declared.
    const char* text = declared ? e->text + 1 : e->text;
    const char* type_text = schema_type_text(c, text, named, sizeof named);
    if (!type_text) {
        xpath_result_free(v);
        return nullptr;
    }
    seq_type st(type_text);
    // A plain treat fails with XPDY0050 and a variable's type with XPTY0004; neither converts the
    // value.
    bool matches = instance_of(v, st);
    if (undecided_test(c)) {
        xpath_result_free(v);
        return nullptr;
    }
    if (matches) return v;
    xpath_result_free(v);
    if (declared)
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: a value bound to a variable does not match its declared type %s",
                                text);
    else
        xpath_context_fail_code(c, "XPDY0050", "XPDY0050: The value does not match the type %s", e->text);
    return nullptr;
}

result* empty_result(quorvel_xpath_context* c) {
    // An empty sequence that owns what it will hold; cast as T? gives it for an empty operand.
    nodeset* s = xpath_nodeset_new();
    if (!s) return oom(c);
    s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
    result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(s);
        return oom(c);
    }
    r->value.nodeset = s;
    return r;
}

// Casts to an abstract type are refused whatever the operand.
bool abstract_target(quorvel_xpath_context* c, const seq_type& st) {
    // Checked before the operand is evaluated, so even an empty operand fails.
    if (!equal(st.text, "xs:anyAtomicType") && !equal(st.text, "xs:NOTATION")) return false;
    xpath_context_fail_code(c, "XPST0080", "XPST0080: Cannot cast to the abstract type %s", st.text);
    return true;
}

result* eval_castable(quorvel_xpath_context* c, const ast* e) {
    char named[kSchemaTypeTextSize];
    seq_type st(schema_type_text(c, e->text, named, sizeof named));
    if (abstract_target(c, st)) return nullptr;
    // fn_atomized_items takes the evaluated value; a NULL from either means the context holds the
    // failure.
    result* v = fn_atomized_items(c, evaluate_expr(c, e->children[0]));
    if (!v) return nullptr;
    size_t count = item_count(v);
    bool yes;
    if (count != 1) {
        // When the count is not one, only an empty operand with '?' is castable: () castable as
        // xs:integer? is true, and (1, 2) castable as xs:integer is false.
        yes = count == 0 && st.occurrence == '?';
    } else {
        cast_failure f;
        result* r = cast_value(c, v, st.text, &f);
        yes = r != nullptr;
        xpath_result_free(r);
        // Only a value that does not fit the type makes the answer false.
        if (f.failed && (!f.code || starts_with(f.code, "XPST"))) {
            xpath_result_free(v);
            report(c, f);
            return nullptr;
        }
    }
    xpath_result_free(v);
    result* r = xpath_result_new(XPATH_BOOLEAN);
    if (!r) return oom(c);
    r->value.boolean = yes;
    return r;
}

result* eval_cast(quorvel_xpath_context* c, const ast* e) {
    char named[kSchemaTypeTextSize];
    seq_type st(schema_type_text(c, e->text, named, sizeof named));
    if (abstract_target(c, st)) return nullptr;
    // The operand is atomized: an array gives its members, a map or a
    // function item is FOTY0013.
    result* v = fn_atomized_items(c, evaluate_expr(c, e->children[0]));
    if (!v) return nullptr;
    size_t count = item_count(v);
    if (count != 1) {
        xpath_result_free(v);
        // () cast as xs:integer? gives the empty sequence. () cast as xs:integer and (1, 2) cast
        // to anything fail with XPTY0004.
        if (count == 0 && st.occurrence == '?') return empty_result(c);
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: Cannot cast a sequence of %zu items to %s", count, st.text);
        return nullptr;
    }
    cast_failure f;
    result* r = cast_value(c, v, st.text, &f);
    xpath_result_free(v);
    if (!r) report(c, f);
    return r;
}

result* eval_typeswitch(quorvel_xpath_context* c, const ast* e) {
    // e->text holds the cases. Clauses are separated by 0x01; a clause that binds a variable
    // starts with its name and 0x02; union members are separated by 0x03; the default's optional
    // variable comes last. Children are the operand, one branch per case, then the default. case
    // $x as xs:integer | xs:string return A case xs:double return B default return C has four
    // children and two cases.
    if (e->count < 2 || !e->text) {
        xpath_context_fail(c, "Malformed typeswitch expression");
        return nullptr;
    }
    result* v = evaluate_expr(c, e->children[0]);
    if (!v) return nullptr;
    size_t cases = e->count - 2;
    const char* clause = e->text;
    // Cases are tried in order, and the first match wins.
    for (size_t i = 1; i <= cases; i++) {
        size_t length = std::strcspn(clause, "\x01");
        const char* split = static_cast<const char*>(std::memchr(clause, '\x02', length));
        const char* type = split ? split + 1 : clause;
        // The value matches a union when it matches one of its members.
        bool matches = false;
        for (const char* member = type; !matches && member < clause + length;) {
            const char* member_end = static_cast<const char*>(
                std::memchr(member, '\x03', static_cast<size_t>(clause + length - member)));
            if (!member_end) member_end = clause + length;
            // Each member is copied, up to 255 bytes, so it can be terminated and rewritten.
            char text[256];
            size_t n = static_cast<size_t>(member_end - member);
            if (n > sizeof text - 1) n = sizeof text - 1;
            std::memcpy(text, member, n);
            text[n] = '\0';
            char named[kSchemaTypeTextSize];
            xpath_type_context_scope scope(c);
            xpath_type_undecided(nullptr);
            const char* type_text = schema_type_text(c, text, named, sizeof named);
            if (!type_text) {
                xpath_result_free(v);
                return nullptr;
            }
            matches = xpath_result_matches_type(v, type_text) != 0;
            if (undecided_test(c)) {
                xpath_result_free(v);
                return nullptr;
            }
            member = member_end + 1;
        }
        if (matches) {
            // Without a variable, the value is freed before the branch runs.
            if (!split) {
                xpath_result_free(v);
                return evaluate_expr(c, e->children[i]);
            }
            // The value moves into the binding: the branch's result never
            // shares items with a value freed before it is returned.
            return xpath_eval_bound(c, clause, static_cast<size_t>(split - clause), v, e->children[i]);
        }
        // Steps past the clause and its 0x01.
        clause += length;
        if (*clause) clause++;
    }
    // "default $v return": the variable's name and 0x02 follow the cases.
    if (const char* split = std::strchr(clause, '\x02'))
        return xpath_eval_bound(c, clause, static_cast<size_t>(split - clause), v, e->children[e->count - 1]);
    // A default without a variable frees the value and runs its branch.
    xpath_result_free(v);
    return evaluate_expr(c, e->children[e->count - 1]);
}

}  // namespace

// The failure is reported on context, unlike in xpath_castable_value.
quorvel_xpath_result* xpath_cast_value(quorvel_xpath_context* context, const quorvel_xpath_result* value,
                                       const char* target) {
    cast_failure f;
    result* r = cast_value(context, value, target, &f);
    if (!r) report(context, f);
    return r;
}

// Every failure answers 0 and none is reported, static and memory failures included.
int xpath_castable_value(quorvel_xpath_context* context, const quorvel_xpath_result* value, const char* target) {
    cast_failure f;
    result* r = cast_value(context, value, target, &f);
    xpath_result_free(r);
    return r != nullptr;
}

// A sequence type as a typeswitch case reads it: without an occurrence
// indicator, exactly one item.
int xpath_result_matches_type(const quorvel_xpath_result* value, const char* type) {
    // type is used as given, without the namespace rewrite.
    if (!value || !type) return 0;
    return instance_of(value, seq_type(type));
}

int xq_numeric_lexical(const char* text) {
    // Leading and trailing white space, as isspace sees it, is trimmed. The rest must be read
    // whole by strtod, so the forms accepted are the C library's. An empty text answers 0.
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) text++;
    size_t n = std::strlen(text);
    while (n && std::isspace(static_cast<unsigned char>(text[n - 1]))) n--;
    if (!n) return 0;
    char buf[128];
    // strtod needs a terminated text, so the trimmed span is copied, onto the stack when under 128
    // bytes.
    char* copy = n < sizeof buf ? buf : static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!copy) return 0;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    char* end = nullptr;
    std::strtod(copy, &end);
    int ok = end == copy + n;
    if (copy != buf) std::free(copy);
    return ok;
}

int xq_valid_tz_opt(const char** cursor) {
    // cursor points at an optional zone. With no zone there, the answer is 1 and the cursor stays.
    // Z, or ±hh:mm with hours up to 14 and minutes under 60, moves it past; anything else answers
    // 0 with the cursor unmoved. "+05:30" passes; "+15:00" and "+5:30" fail.
    const char* p = *cursor;
    if (*p == 'Z') {
        *cursor = p + 1;
        return 1;
    }
    if (*p != '+' && *p != '-') return 1;
    const char* q = p + 1;
    if (!digits(q, 2) || *q != ':') return 0;
    q++;
    if (!digits(q, 2)) return 0;
    // Both pairs are digits by now: hours at p + 1, minutes at p + 4 after the colon.
    int hours = two_digits(p + 1), minutes = two_digits(p + 4);
    if (hours > 14 || minutes >= 60) return 0;
    *cursor = q;
    return 1;
}

int xq_dec_str_cmp(const char* a, const char* b) {
    // Compares decimal texts digit by digit, so values past a double's precision still order
    // correctly: "-1.50" equals "-1.5", "10" is above "9.99", and "0.0" equals "-0". Texts with an
    // exponent are compared as doubles. The texts must be plain digits with an optional sign and
    // point.
    if (std::strpbrk(a, "eE") || std::strpbrk(b, "eE")) {
        double x = quorvel_read_double(a), y = quorvel_read_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    struct parts {
        bool negative;
        const char* integer;
        size_t integer_length;
        const char* fraction;
        size_t fraction_length;
    };
    auto split = [](const char* s) {
        parts p{};
        p.negative = *s == '-';
        if (*s == '-' || *s == '+') s++;
        const char* dot = std::strchr(s, '.');
        size_t n = dot ? static_cast<size_t>(dot - s) : std::strlen(s);
        while (n > 1 && *s == '0') s++, n--;
        p.integer = s;
        p.integer_length = n;
        p.fraction = dot ? dot + 1 : "";
        p.fraction_length = std::strlen(p.fraction);
        return p;
    };
    auto all_zero = [](const parts& p) {
        for (size_t i = 0; i < p.integer_length; i++)
            if (p.integer[i] != '0') return false;
        for (size_t i = 0; i < p.fraction_length; i++)
            if (p.fraction[i] != '0') return false;
        return true;
    };
    parts x = split(a), y = split(b);
    bool zx = all_zero(x), zy = all_zero(y);
    // Zero has no sign, so "-0" equals "0".
    if (zx && zy) return 0;
    bool nx = x.negative && !zx, ny = y.negative && !zy;
    if (nx != ny) return nx ? -1 : 1;
    int d = 0;
    // With the same sign and both nonzero, more integer digits means a larger magnitude.
    if (x.integer_length != y.integer_length) {
        d = x.integer_length < y.integer_length ? -1 : 1;
    } else {
        int k = std::strncmp(x.integer, y.integer, x.integer_length);
        d = k < 0 ? -1 : k > 0 ? 1 : 0;
        size_t m = x.fraction_length > y.fraction_length ? x.fraction_length : y.fraction_length;
        // The fractions are compared digit by digit, the shorter padded with zeros.
        for (size_t i = 0; !d && i < m; i++) {
            char p = i < x.fraction_length ? x.fraction[i] : '0';
            char q = i < y.fraction_length ? y.fraction[i] : '0';
            d = p < q ? -1 : p > q ? 1 : 0;
        }
    }
    // For negative values, the larger magnitude is the smaller value.
    return nx ? -d : d;
}

bool xpath_eval_type_op(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, int32_t op,
                        quorvel_xpath_result** out) {
    // Any other op answers false so the caller can evaluate it elsewhere. A handled op answers
    // true, with *out NULL on failure.
    if (op != OP_INSTANCE_OF && op != OP_CASTABLE && op != OP_CAST && op != OP_TREAT && op != OP_TYPESWITCH)
        return false;
    if (e->count < 1) {
        xpath_context_fail(c, "Malformed expression");
        *out = nullptr;
        return true;
    }
    switch (op) {
    case OP_INSTANCE_OF: *out = eval_instance_of(c, e); break;
    case OP_CASTABLE: *out = eval_castable(c, e); break;
    case OP_CAST: *out = eval_cast(c, e); break;
    case OP_TREAT: *out = eval_treat(c, e); break;
    default: *out = eval_typeswitch(c, e); break;
    }
    return true;
}

bool xpath_sequence_instance_of(quorvel_xpath_context* context, quorvel_xpath_node_set* set, const char* type) {
    char named[kSchemaTypeTextSize];
    xpath_type_context_scope scope(context);
    // Resets the undecided record before the test so that the check below is about this test
    // alone.
    xpath_type_undecided(nullptr);
    const char* type_text = schema_type_text(context, type, named, sizeof named);
    // A NULL rewrite means annotations_known has already failed the context.
    if (type && !type_text) return false;
    bool yes = set_instance(type_text, set);
    // A test it cannot judge fails the evaluation (the caller reads the
    // error before its own).
    if (undecided_test(context)) return false;
    return yes;
}

// The same derivation that instance tests use: xs:anyAtomicType takes any name, and xs:numeric
// takes the numeric types.
bool xpath_type_derives_from(const char* actual, const char* target) { return derives_from(actual, target); }

// Knows only the names with a row, not the abstract types or annotation-only built-ins.
bool xpath_type_known(const char* name) { return type_named(name) != nullptr; }

bool xpath_schema_type_known(const char* name, size_t length, bool annotation) {
    return schema_type_known(name, length, annotation);
}

// prefix is either "Q{uri}" with both braces or a prefix without its colon; with neither, the
// default element namespace applies. xs:integer gives schema, xs:untyped for an element gives
// untyped_tree, xs:foo gives unknown, and an unbound prefix gives unbound.
xpath_annotation xpath_annotation_named(quorvel_xpath_context* c, const char* prefix, size_t prefix_length,
                                        const char* local, size_t local_length, bool attribute) {
    static constexpr char kSchema[] = "http://www.w3.org/2001/XMLSchema";
    const char* uri;
    size_t uri_length;
    // The URI lies between "Q{" and the closing brace.
    if (prefix_length >= 3 && prefix[0] == 'Q' && prefix[1] == '{' && prefix[prefix_length - 1] == '}') {
        uri = prefix + 2;
        uri_length = prefix_length - 3;
    } else {
        uri = prefix_length ? xpath_static_prefix_uri(c, prefix, prefix_length) : c ? c->default_element_ns : nullptr;
        if (prefix_length && !uri) return xpath_annotation::unbound;
        uri_length = uri ? std::strlen(uri) : 0;
    }
    char named[96];
    // Only the schema namespace names built-in types. A local name too long for the buffer is
    // unknown.
    if (uri_length != sizeof kSchema - 1 || std::memcmp(uri, kSchema, uri_length) || local_length + 3 >= sizeof named)
        return xpath_annotation::unknown;
    std::memcpy(named, "xs:", 3);
    std::memcpy(named + 3, local, local_length);
    const size_t n = local_length + 3;
    named[n] = '\0';
    if (xpath_untyped_tree_type(named, n, attribute)) return xpath_annotation::untyped_tree;
    return schema_type_known(named, n, true) ? xpath_annotation::schema : xpath_annotation::unknown;
}
