// Typed function tests (function(A, B) as R): the signatures function items
// carry, the subtype relation between sequence types that compares them, and
// the coercion a declared type applies to a function item it is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath/xpath.h"

namespace {

using sv = std::string_view;
using nodeset = quorvel_xpath_node_set;
using result = quorvel_xpath_result;

// Upper bound on the parameter count a signature can hold; split_list, parse_signature_text and
// the concat rule refuse anything longer, and item_signature's no-types buffer is sized from it.
constexpr size_t kMaxParams = 32;

// Compares the pointer's integer value with kXpathLowestItem; only pointers above it are treated
// as real nodes. Callers check this before reading a node's kind, and coercion skips and does not
// count values at or below it.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// What a test met that it cannot decide (a function whose signature the
// library does not know); the evaluation that asked reports it.
thread_local const char* t_undecided = nullptr;
// Filled by undecided with at most 120 characters of the name. It keeps only the first reason met
// until xpath_type_undecided reads and clears it, so a later failure cannot hide the first.
thread_local char t_undecided_name[160];
// The evaluation whose tests are asked (for functions declared in it).
thread_local quorvel_xpath_context* t_context = nullptr;

// A part of t from pos, at most n long (clamped: never throws).
sv cut(sv t, size_t pos, size_t n = sv::npos) {
    // Clamping keeps a too-large start from leaving the view, so cut("abc", 5) gives an empty view
    // at the end rather than throwing.
    if (pos > t.size()) pos = t.size();
    // The length is then cut to what is left, so cut("abcdef", 2, 10) gives "cdef".
    size_t left = t.size() - pos;
    return sv(t.data() + pos, n < left ? n : left);
}

// Only blanks are taken off; tabs and line breaks stay part of the type text.
sv trim(sv t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

// The index of the bracket that closes the one at open; npos when none.
size_t closing(sv t, size_t open) {
    // Counting starts at open itself, so the character there must be the '(' for the count to
    // balance. For closing("f(a(b))", 1), depth goes 1, 2, back to 1 at index 5 and 0 at index 6,
    // which is returned.
    int depth = 0;
    for (size_t i = open; i < t.size(); i++) {
        if (t[i] == '(') depth++;
        else if (t[i] == ')' && --depth == 0) return i;
    }
    // An unbalanced text (more '(' than ')') gives npos, which every caller treats as "not a
    // test".
    return sv::npos;
}

// Uses cut, so a prefix longer than t never reads past it.
bool starts(sv t, sv prefix) { return t.size() >= prefix.size() && cut(t, 0, prefix.size()) == prefix; }

// Where the result type of "function(...) as R" begins (blanks around
// "as" optional where no name runs on); npos when t is no typed function test.
size_t result_at(sv t) {
    // "function(*)" matches any function but carries no result type, so it is no typed test here.
    if (!starts(t, "function(") || starts(t, "function(*)")) return sv::npos;
    // Index 8 is the '(' of "function(", so closing finds the bracket ending the parameter list
    // even when parameter types hold brackets of their own.
    size_t close = closing(t, 8);
    if (close == sv::npos) return sv::npos;
    // Blanks between ")" and "as" are skipped. For "function(xs:int) as xs:string", close is 15,
    // at moves from 16 to 17 where "as" starts, and 19 is returned; the caller trims the blank
    // that follows.
    size_t at = close + 1;
    while (at < t.size() && t[at] == ' ') at++;
    // Something must follow "as", so "function() as" with nothing after it is not a typed test.
    if (!starts(cut(t, at), "as") || at + 2 >= t.size()) return sv::npos;
    return at + 2;
}

// "function(...) as R": the result type takes any occurrence indicator.
bool typed_function(sv t) { return result_at(t) != sv::npos; }

// A sequence type taken apart by split; item views into the text it was split from, so that text
// must outlive the seq.
struct seq {
    sv item;
    char occurrence;  // 0, '?', '*', '+', or 'e' for empty-sequence()
};

// A sequence type split into its item type (parentheses around it taken
// off) and its occurrence indicator.
seq split(sv t) {
    // Leading and trailing blanks are taken off first, so " xs:int ? " is read as xs:int with '?'.
    t = trim(t);
    // empty-sequence() has no item type to match, so it gets the marker 'e' and its own rules in
    // subtype.
    if (t == "empty-sequence()") return {t, 'e'};
    char occurrence = 0;
    // A trailing indicator on a bare typed function test belongs to its result type, so
    // "function() as xs:int*" stays whole with occurrence 0. To give the function test itself an
    // indicator the test must be bracketed: "(function() as xs:int)*" gives '*', and the loop
    // below then removes the brackets.
    if (!typed_function(t) && !t.empty() && (t.back() == '?' || t.back() == '*' || t.back() == '+')) {
        occurrence = t.back();
        t.remove_suffix(1);
        t = trim(t);
    }
    while (t.size() >= 2 && t.front() == '(' && closing(t, 0) == t.size() - 1) t = trim(cut(t, 1, t.size() - 2));
    return {t, occurrence};
}

// The parts of a typed function test: its parameter types and result type.
struct signature {
    // Views into the test text, a static row, or storage; only the first arity entries are set.
    sv params[kMaxParams];
    // Set by every parse before the views are read; comparisons between two signatures check it
    // first.
    size_t arity = 0;
    // Already trimmed; never empty after parse_signature_text, which turns an empty result into
    // item()*.
    sv result;
    quorvel_xpath_text storage;  // what the views look into, when they are not the test's own text
};

// A view copied into a NUL-terminated buffer; false when it does not fit.
bool copy_view(sv v, char* out, size_t size) {
    // One byte must stay free for the NUL, so a view exactly as long as the buffer is refused.
    if (v.size() >= size) return false;
    std::memcpy(out, v.data(), v.size());
    out[v.size()] = '\0';
    return true;
}

// The decimal number a view holds; -1 when it holds none.
long view_number(sv v) {
    // At most nine digits, so the value is at most 999999999 and cannot overflow even a 32-bit
    // long. A sign, blank or empty text gives -1.
    if (v.empty() || v.size() > 9) return -1;
    long n = 0;
    for (char ch : v) {
        if (ch < '0' || ch > '9') return -1;
        n = n * 10 + (ch - '0');
    }
    return n;
}

// Splits items separated by sep outside brackets; false past kMaxParams.
bool split_list(sv t, char sep, sv* out, size_t* n) {
    *n = 0;
    // An empty or blank list gives zero items and true, which is how "function()" gets arity 0.
    t = trim(t);
    if (t.empty()) return true;
    int depth = 0;
    size_t from = 0;
    // The loop runs one step past the end so the last item is flushed there. Depth keeps
    // separators inside brackets from splitting, so "xs:int, map(xs:string, item())" gives two
    // items, not three.
    for (size_t i = 0; i <= t.size(); i++) {
        if (i < t.size() && t[i] == '(') depth++;
        else if (i < t.size() && t[i] == ')') depth--;
        else if (i == t.size() || (t[i] == sep && !depth)) {
            // The limit is checked before writing, so out never gets more than kMaxParams entries
            // and the whole list is refused.
            if (*n == kMaxParams) return false;
            // Each item is trimmed but may be empty, as in "a,,b".
            out[(*n)++] = trim(cut(t, from, i - from));
            from = i + 1;
        }
    }
    return true;
}

// Parameter types are the text between "function(" (index 9) and the bracket closing it; the
// result type starts where result_at says. For "function(xs:int, item()*) as xs:boolean" this
// gives arity 2, params xs:int and item()*, and result xs:boolean. The views point into t.
bool parse_test(sv t, signature& s) {
    size_t close = closing(t, 8), result = result_at(t);
    // result_at also checks the "function(" prefix and refuses "function(*)", so an index of 8
    // from closing is trusted only after this check.
    if (close == sv::npos || result == sv::npos) return false;
    // Fails when there are more than kMaxParams parameters.
    if (!split_list(cut(t, 9, close - 9), ',', s.params, &s.arity)) return false;
    s.result = trim(cut(t, result));
    return true;
}

// A signature text as the engine keeps them, for a function of that arity:
// parameter types joined by 0x01, then 0x02 and the result type; an empty
// type is item()*.
bool parse_signature_text(const char* text, size_t arity, signature& s) {
    // Refused before copying so the loop below cannot write past params.
    if (arity > kMaxParams) return false;
    // Clearing storage invalidates any views a previous parse left in s. Every field is reset
    // below, so none of them survive.
    s.storage.clear();
    // The text is copied so the views stay valid after the caller's buffer is gone; they live as
    // long as s and its storage.
    s.storage.append(text);
    if (s.storage.failed) return false;
    sv all(s.storage.text(), s.storage.length);
    // The first 0x02 ends the parameter part; with none, all of the text is parameters and the
    // result defaults.
    size_t mark = all.find('\x02');
    sv params = mark == sv::npos ? all : cut(all, 0, mark);
    s.result = mark == sv::npos ? sv() : trim(cut(all, mark + 1));
    // Neither a missing nor an empty result type stays empty: both become item()*, the type of an
    // undeclared result.
    if (s.result.empty()) s.result = "item()*";
    s.arity = 0;
    // Each piece between 0x01 separators is one parameter, with an empty piece read as item()*.
    // With arity 2, "xs:int\x01\x02xs:string" gives xs:int and item()* as parameters and xs:string
    // as the result.
    if (arity) {
        size_t from = 0;
        for (size_t i = 0; i <= params.size(); i++) {
            if (i < params.size() && params[i] != '\x01') continue;
            // More pieces than the arity asked for means the text is not for this arity.
            if (s.arity == arity) return false;
            sv type = trim(cut(params, from, i - from));
            s.params[s.arity++] = type.empty() ? sv("item()*") : type;
            from = i + 1;
        }
    } else if (!params.empty()) {
        // A function of arity 0 must have an empty parameter part.
        return false;
    }
    // Fewer pieces than the arity also refuses the text, so a success always fills exactly arity
    // params.
    return s.arity == arity;
}

// ---- Subtypes -----------------------------------------------------------------------------------------

bool subtype(sv a, sv b, int depth = 0);

// Any non-empty type text without a bracket counts as an atomic type name: xs:integer, xsd:integer
// or a Q{...} name alike.
bool atomic_name(sv t) { return !t.empty() && t.find('(') == sv::npos; }

// Every kind test that matches nodes only; item_subtype uses this to decide which item types
// node() accepts.
bool node_test(sv t) {
    static constexpr sv kNodes[] = {"node(", "element(", "attribute(", "text(", "comment(", "processing-instruction(",
                                    "document-node(", "namespace-node(", "schema-element(", "schema-attribute("};
    for (sv k : kNodes)
        if (starts(t, k)) return true;
    return false;
}

// Maps and arrays are function items too, so function(*) accepts them.
bool function_kind(sv t) { return starts(t, "function(") || starts(t, "map(") || starts(t, "array("); }

// Occurrence a allows no count that b does not.
bool occurrence_within(char a, char b) {
    // Each indicator is read as a range of counts, low to high, where 2 stands for "many". '+' is
    // 1..2, '*' 0..2, '?' 0..1, no indicator 1..1, and 'e' 0..0. A fits in B when its range lies
    // inside: '+' within '*' holds (1>=0, 2<=2), but '*' within '+' does not (0<1).
    auto low = [](char o) { return o == 'e' || o == '?' || o == '*' ? 0 : 1; };
    auto high = [](char o) { return o == 'e' ? 0 : o == '*' || o == '+' ? 2 : 1; };
    return low(a) >= low(b) && high(a) <= high(b);
}

// An atomic type name as the engine knows the schema types (into out):
// another prefix bound to the schema namespace, or Q{...}, written "xs:".
bool schema_name(sv name, char* out, size_t size) {
    // Names are brought to "xs:local" so that xpath_type_derives_from gets one spelling for each
    // schema type.
    static constexpr sv kSchema = "http://www.w3.org/2001/XMLSchema";
    sv local;
    // For Q{uri}local, only the schema namespace is rewritten. A name in another namespace, or one
    // with no '}', is copied as written below.
    if (starts(name, "Q{")) {
        size_t close = name.find('}');
        if (close != sv::npos && cut(name, 2, close - 2) == kSchema) local = cut(name, close + 1);
    } else if (size_t colon = name.find(':'); colon != sv::npos && cut(name, 0, colon) != "xs" && t_context) {
        // A prefix of 64 bytes or more fails copy_view and the name is then copied unchanged.
        char prefix[64];
        const char* uri = copy_view(cut(name, 0, colon), prefix, sizeof prefix)
                              ? xpath_static_prefix_uri(t_context, prefix, colon)
                              : nullptr;
        if (uri && kSchema == uri) local = cut(name, colon + 1);
    }
    // Nothing to rewrite: the name is copied as it is, and false only when it does not fit in out.
    if (local.empty()) return copy_view(name, out, size);
    // Room is needed for "xs:", the local part and the NUL.
    if (local.size() + 3 >= size) return false;
    std::memcpy(out, "xs:", 3);
    std::memcpy(out + 3, local.data(), local.size());
    out[local.size() + 3] = '\0';
    return true;
}

// Whether two kind tests name one test once their type names are resolved
// where the evaluation is (element(*, xsd:untyped), element(*,xs:untyped)).
bool same_kind_test(sv a, sv b) {
    // Fixed buffers: a kind test of 512 bytes or more does not fit, and the two are then taken as
    // different.
    char x[512], y[512], xs[512], ys[512];
    // Without an evaluation in scope there are no prefixes to resolve, so unequal texts are never
    // taken as one test.
    if (!t_context || !copy_view(a, x, sizeof x) || !copy_view(b, y, sizeof y)) return false;
    // Each test is rewritten by the engine into its own buffer and the two texts are compared, so
    // element(*, xsd:untyped) and element(*,xs:untyped) match when xsd is bound to the schema
    // namespace.
    return !std::strcmp(xpath_schema_type_text(t_context, x, xs, sizeof xs),
                        xpath_schema_type_text(t_context, y, ys, sizeof ys));
}

// Rules are tried in a fixed order, and the first that applies decides. Identity and item() come
// first, then atomic derivation, node kinds, kind tests of one kind, wildcards, maps, arrays and
// typed functions, and last maps or arrays as functions. depth is passed on to subtype so that
// nested types are bounded.
bool item_subtype(sv a, sv b, int depth) {
    // Equal texts match even when they are not understood, which also ends recursion on identical
    // nested types.
    if (a == b || b == "item()") return true;
    // item() matches every item, so no narrower item type holds all of its values.
    if (a == "item()") return false;
    if (atomic_name(a) && atomic_name(b)) {
        char x[128], y[128];
        // Both names are brought to the xs: spelling first; if either is too long for its 128-byte
        // buffer the answer is false.
        return schema_name(a, x, sizeof x) && schema_name(b, y, sizeof y) && xpath_type_derives_from(x, y);
    }
    // Every node kind test fits node(), but node() fits none of them: the test above only ever ran
    // with node() on the right.
    if (b == "node()") return node_test(a);
    // When both are tests of one kind, this loop decides and no later rule runs. A right side
    // written with no arguments or with "*)" accepts any test of that kind: element(foo) fits
    // element(*) and element(). Otherwise both must name one test once their type names are
    // resolved.
    for (sv kind : {sv("element("), sv("attribute("), sv("document-node("), sv("processing-instruction(")})
        if (starts(a, kind) && starts(b, kind)) {
            sv rest = cut(b, kind.size());
            return rest == ")" || rest == "*)" || same_kind_test(a, b);
        }
    // The wildcard tests for functions, maps and arrays accept any test of their kind, with maps
    // and arrays counted as functions.
    if (b == "function(*)") return function_kind(a);
    if (b == "map(*)") return starts(a, "map(");
    if (b == "array(*)") return starts(a, "array(");
    // map(K, V) fits map(K2, V2) when K fits K2 as an item type and V fits V2 as a sequence type.
    // The text between "map(" and the last ")" is split on the comma outside brackets. map(*) is
    // excluded because its entries are unknown, so it only fits the wildcard cases above.
    if (starts(a, "map(") && starts(b, "map(") && a != "map(*)") {
        sv x[2], y[2];
        size_t nx = 0, ny = 0;
        if (!split_list(cut(a, 4, a.size() - 5), ',', x, &nx) || !split_list(cut(b, 4, b.size() - 5), ',', y, &ny) ||
            nx != 2 || ny != 2)
            return false;
        return item_subtype(x[0], y[0], depth + 1) && subtype(x[1], y[1], depth + 1);
    }
    // Arrays are compared by member type: array(xs:int) fits array(xs:decimal*) when xs:int fits
    // xs:decimal*. The text between "array(" and the last ")" is one sequence type.
    if (starts(a, "array(") && starts(b, "array(") && a != "array(*)")
        return subtype(cut(a, 6, a.size() - 7), cut(b, 6, b.size() - 7), depth + 1);
    // From here on only a typed function test on the right can still accept a.
    if (!typed_function(b)) return false;
    signature tb;
    if (!parse_test(b, tb)) return false;
    // Parameters are compared the other way round from results: each of b's parameter types must
    // fit a's, and a's result must fit b's. So function(item()) as xs:integer fits
    // function(xs:string) as xs:decimal, since xs:string fits item() and xs:integer fits
    // xs:decimal.
    if (typed_function(a)) {
        signature ta;
        if (!parse_test(a, ta) || ta.arity != tb.arity) return false;
        for (size_t i = 0; i < ta.arity; i++)
            if (!subtype(tb.params[i], ta.params[i], depth + 1)) return false;
        return subtype(ta.result, tb.result, depth + 1);
    }
    // A map is a function of one atomic key giving its value or nothing,
    // an array one of a position giving its member.
    bool map = starts(a, "map("), array = starts(a, "array(");
    // The test must take exactly one argument, and what it may be passed must fit the key type
    // (xs:anyAtomicType) for a map or a position (xs:integer) for an array. A test taking
    // xs:string is therefore accepted for a map but refused for an array.
    if (!(map || array) || tb.arity != 1 || !subtype(tb.params[0], map ? "xs:anyAtomicType" : "xs:integer", depth + 1))
        return false;
    // map(*) and array(*) say nothing about their values, so the test's result must accept any
    // sequence.
    if (a == "map(*)" || a == "array(*)") return subtype("item()*", tb.result, depth + 1);
    // An array gives its member as it is, so array(xs:int+) needs a result type that accepts
    // xs:int+.
    if (array) return subtype(cut(a, 6, a.size() - 7), tb.result, depth + 1);
    sv kv[2];
    size_t n = 0;
    if (!split_list(cut(a, 4, a.size() - 5), ',', kv, &n) || n != 2) return false;
    seq v = split(kv[1]), r = split(tb.result);
    // A missing key gives the empty sequence, so the value's indicator is widened to allow it:
    // none becomes '?', '+' becomes '*', '?' and '*' stay. For map(xs:string, xs:int+) against
    // function(xs:string) as xs:int*, '*' fits '*' and xs:int fits xs:int, so it passes.
    char optional = v.occurrence == 0 ? '?' : v.occurrence == '+' ? '*' : v.occurrence;
    // A map whose values are all empty gives only the empty sequence, so only the result's
    // indicator matters.
    if (v.occurrence == 'e') return occurrence_within('e', r.occurrence);
    return occurrence_within(optional, r.occurrence) && item_subtype(v.item, r.item, depth + 1);
}

// Whether every value of sequence type a is one of sequence type b.
bool subtype(sv a, sv b, int depth) {
    // The bound stops runaway recursion through deeply nested map, array and function types; past
    // it the answer is no.
    if (depth > 64) return false;
    // A function that never returns (fn:error) gives a value of any type.
    if (trim(a) == "none") return true;
    // Both sides are split the same way, so brackets and blanks around a type do not change the
    // answer.
    seq x = split(a), y = split(b);
    // The empty sequence fits exactly the types that allow no items: empty-sequence() fits xs:int?
    // and xs:int*, but not xs:int or xs:int+.
    if (x.occurrence == 'e') return y.occurrence == 'e' || y.occurrence == '?' || y.occurrence == '*';
    // Only empty-sequence() itself or none (above) fits empty-sequence().
    if (y.occurrence == 'e') return false;
    // The counts must fit first, then the item types; depth goes on unchanged because no nesting
    // has been entered yet.
    return occurrence_within(x.occurrence, y.occurrence) && item_subtype(x.item, y.item, depth);
}

// ---- Signatures of the library's functions -------------------------------------------------------------------

struct builtin_row {
    // The name as standard_name writes it: unprefixed for the fn namespace, math:, map:, array:
    // for the others.
    const char* name;
    // Rows with one name and different arities are separate; builtin_signature wants an exact
    // match.
    int arity;
    // Split with split_list on ';' outside brackets, so map(*) or function types inside need no
    // escaping; the empty string gives arity 0.
    const char* params;  // joined by ';'
    // A static string, so the views builtin_signature makes from it need no storage.
    const char* result;
};

// The signatures of the standard functions, by the name they are
// registered under. The constructor functions (xs:T#1) are read from
// their names; concat takes any number of xs:anyAtomicType? arguments.
constexpr builtin_row kBuiltins[] = {
    {"last", 0, "", "xs:integer"}, {"position", 0, "", "xs:integer"},
    {"string", 0, "", "xs:string"}, {"string", 1, "item()?", "xs:string"},
    {"starts-with", 2, "xs:string?;xs:string?", "xs:boolean"},
    {"starts-with", 3, "xs:string?;xs:string?;xs:string", "xs:boolean"},
    {"ends-with", 2, "xs:string?;xs:string?", "xs:boolean"},
    {"ends-with", 3, "xs:string?;xs:string?;xs:string", "xs:boolean"},
    {"contains", 2, "xs:string?;xs:string?", "xs:boolean"},
    {"contains", 3, "xs:string?;xs:string?;xs:string", "xs:boolean"},
    {"deep-equal", 2, "item()*;item()*", "xs:boolean"}, {"deep-equal", 3, "item()*;item()*;xs:string", "xs:boolean"},
    {"substring", 2, "xs:string?;xs:double", "xs:string"},
    {"substring", 3, "xs:string?;xs:double;xs:double", "xs:string"},
    {"substring-before", 2, "xs:string?;xs:string?", "xs:string"},
    {"substring-before", 3, "xs:string?;xs:string?;xs:string", "xs:string"},
    {"substring-after", 2, "xs:string?;xs:string?", "xs:string"},
    {"substring-after", 3, "xs:string?;xs:string?;xs:string", "xs:string"},
    {"string-length", 0, "", "xs:integer"}, {"string-length", 1, "xs:string?", "xs:integer"},
    {"normalize-space", 0, "", "xs:string"}, {"normalize-space", 1, "xs:string?", "xs:string"},
    {"translate", 3, "xs:string?;xs:string;xs:string", "xs:string"},
    {"upper-case", 1, "xs:string?", "xs:string"}, {"lower-case", 1, "xs:string?", "xs:string"},
    {"string-join", 1, "xs:anyAtomicType*", "xs:string"},
    {"string-join", 2, "xs:anyAtomicType*;xs:string", "xs:string"},
    {"boolean", 1, "item()*", "xs:boolean"}, {"not", 1, "item()*", "xs:boolean"},
    {"true", 0, "", "xs:boolean"}, {"false", 0, "", "xs:boolean"},
    {"lang", 1, "xs:string?", "xs:boolean"},
    {"number", 0, "", "xs:double"}, {"number", 1, "xs:anyAtomicType?", "xs:double"},
    {"sum", 1, "xs:anyAtomicType*", "xs:anyAtomicType"},
    {"sum", 2, "xs:anyAtomicType*;xs:anyAtomicType?", "xs:anyAtomicType?"},
    {"floor", 1, "xs:numeric?", "xs:numeric?"}, {"ceiling", 1, "xs:numeric?", "xs:numeric?"},
    {"abs", 1, "xs:numeric?", "xs:numeric?"}, {"round", 1, "xs:numeric?", "xs:numeric?"},
    {"round", 2, "xs:numeric?;xs:integer", "xs:numeric?"},
    {"round-half-to-even", 1, "xs:numeric?", "xs:numeric?"},
    {"round-half-to-even", 2, "xs:numeric?;xs:integer", "xs:numeric?"},
    {"count", 1, "item()*", "xs:integer"}, {"id", 1, "xs:string*", "element()*"},
    {"exists", 1, "item()*", "xs:boolean"}, {"empty", 1, "item()*", "xs:boolean"},
    {"head", 1, "item()*", "item()?"}, {"tail", 1, "item()*", "item()*"},
    {"reverse", 1, "item()*", "item()*"}, {"unordered", 1, "item()*", "item()*"},
    {"doc", 1, "xs:string?", "document-node()?"},
    {"parse-xml", 1, "xs:string?", "document-node(element(*))?"},
    {"parse-xml-fragment", 1, "xs:string?", "document-node()?"},
    {"collection", 0, "", "item()*"}, {"collection", 1, "xs:string?", "item()*"},
    {"subsequence", 2, "item()*;xs:double", "item()*"}, {"subsequence", 3, "item()*;xs:double;xs:double", "item()*"},
    {"remove", 2, "item()*;xs:integer", "item()*"}, {"insert-before", 3, "item()*;xs:integer;item()*", "item()*"},
    {"index-of", 2, "xs:anyAtomicType*;xs:anyAtomicType", "xs:integer*"},
    {"index-of", 3, "xs:anyAtomicType*;xs:anyAtomicType;xs:string", "xs:integer*"},
    {"distinct-values", 1, "xs:anyAtomicType*", "xs:anyAtomicType*"},
    {"distinct-values", 2, "xs:anyAtomicType*;xs:string", "xs:anyAtomicType*"},
    {"avg", 1, "xs:anyAtomicType*", "xs:anyAtomicType?"},
    {"min", 1, "xs:anyAtomicType*", "xs:anyAtomicType?"}, {"min", 2, "xs:anyAtomicType*;xs:string", "xs:anyAtomicType?"},
    {"max", 1, "xs:anyAtomicType*", "xs:anyAtomicType?"}, {"max", 2, "xs:anyAtomicType*;xs:string", "xs:anyAtomicType?"},
    {"zero-or-one", 1, "item()*", "item()?"}, {"one-or-more", 1, "item()*", "item()+"},
    {"exactly-one", 1, "item()*", "item()"},
    {"error", 0, "", "none"}, {"error", 1, "xs:QName?", "none"}, {"error", 2, "xs:QName?;xs:string", "none"},
    {"error", 3, "xs:QName?;xs:string;item()*", "none"},
    {"function-lookup", 2, "xs:QName;xs:integer", "function(*)?"},
    {"function-name", 1, "function(*)", "xs:QName?"}, {"function-arity", 1, "function(*)", "xs:integer"},
    {"for-each", 2, "item()*;function(item()) as item()*", "item()*"},
    {"filter", 2, "item()*;function(item()) as xs:boolean", "item()*"},
    {"fold-left", 3, "item()*;item()*;function(item()*,item()) as item()*", "item()*"},
    {"fold-right", 3, "item()*;item()*;function(item(),item()*) as item()*", "item()*"},
    {"for-each-pair", 3, "item()*;item()*;function(item(),item()) as item()*", "item()*"},
    {"sort", 1, "item()*", "item()*"}, {"sort", 2, "item()*;xs:string?", "item()*"},
    {"sort", 3, "item()*;xs:string?;function(item()) as xs:anyAtomicType*", "item()*"},
    {"apply", 2, "function(*);array(*)", "item()*"},
    {"map:for-each", 2, "map(*);function(xs:anyAtomicType,item()*) as item()*", "item()*"},
    {"array:for-each", 2, "array(*);function(item()*) as item()*", "array(*)"},
    {"array:filter", 2, "array(*);function(item()*) as xs:boolean", "array(*)"},
    {"array:for-each-pair", 3, "array(*);array(*);function(item()*,item()*) as item()*", "array(*)"},
    {"array:fold-left", 3, "array(*);item()*;function(item()*,item()*) as item()*", "item()*"},
    {"array:fold-right", 3, "array(*);item()*;function(item()*,item()*) as item()*", "item()*"},
    {"math:sqrt", 1, "xs:double?", "xs:double?"}, {"math:exp", 1, "xs:double?", "xs:double?"},
    {"math:exp10", 1, "xs:double?", "xs:double?"}, {"math:log", 1, "xs:double?", "xs:double?"},
    {"math:log10", 1, "xs:double?", "xs:double?"}, {"math:sin", 1, "xs:double?", "xs:double?"},
    {"math:cos", 1, "xs:double?", "xs:double?"}, {"math:tan", 1, "xs:double?", "xs:double?"},
    {"math:asin", 1, "xs:double?", "xs:double?"}, {"math:acos", 1, "xs:double?", "xs:double?"},
    {"math:atan", 1, "xs:double?", "xs:double?"}, {"math:atan2", 2, "xs:double;xs:double", "xs:double"},
    {"math:pow", 2, "xs:double?;xs:numeric", "xs:double?"}, {"math:pi", 0, "", "xs:double"},
    {"innermost", 1, "node()*", "node()*"}, {"outermost", 1, "node()*", "node()*"},
    {"has-children", 0, "", "xs:boolean"}, {"has-children", 1, "node()?", "xs:boolean"},
    {"nilled", 0, "", "xs:boolean?"}, {"nilled", 1, "node()?", "xs:boolean?"},
    {"path", 0, "", "xs:string?"}, {"path", 1, "node()?", "xs:string?"},
    {"base-uri", 0, "", "xs:anyURI?"}, {"base-uri", 1, "node()?", "xs:anyURI?"},
    {"document-uri", 0, "", "xs:anyURI?"}, {"document-uri", 1, "node()?", "xs:anyURI?"},
    {"static-base-uri", 0, "", "xs:anyURI?"}, {"doc-available", 1, "xs:string?", "xs:boolean"},
    {"json-doc", 1, "xs:string?", "item()?"}, {"json-doc", 2, "xs:string?;map(*)", "item()?"},
    {"compare", 2, "xs:string?;xs:string?", "xs:integer?"}, {"compare", 3, "xs:string?;xs:string?;xs:string", "xs:integer?"},
    {"codepoint-equal", 2, "xs:string?;xs:string?", "xs:boolean?"},
    {"resolve-QName", 2, "xs:string?;element()", "xs:QName?"},
    {"environment-variable", 1, "xs:string", "xs:string?"},
    {"available-environment-variables", 0, "", "xs:string*"},
    {"unparsed-text", 1, "xs:string?", "xs:string?"}, {"unparsed-text", 2, "xs:string?;xs:string", "xs:string?"},
    {"unparsed-text-lines", 1, "xs:string?", "xs:string*"},
    {"unparsed-text-lines", 2, "xs:string?;xs:string", "xs:string*"},
    {"unparsed-text-available", 1, "xs:string?", "xs:boolean"},
    {"unparsed-text-available", 2, "xs:string?;xs:string", "xs:boolean"},
    {"uri-collection", 0, "", "xs:anyURI*"}, {"uri-collection", 1, "xs:string?", "xs:anyURI*"},
    {"random-number-generator", 0, "", "map(xs:string,item())"},
    {"random-number-generator", 1, "xs:anyAtomicType?", "map(xs:string,item())"},
    {"format-number", 2, "xs:numeric?;xs:string", "xs:string"},
    {"format-number", 3, "xs:numeric?;xs:string;xs:string?", "xs:string"},
    {"analyze-string", 2, "xs:string?;xs:string", "element(fn:analyze-string-result)"},
    {"analyze-string", 3, "xs:string?;xs:string;xs:string", "element(fn:analyze-string-result)"},
    {"format-integer", 2, "xs:integer?;xs:string", "xs:string"},
    {"format-integer", 3, "xs:integer?;xs:string;xs:string?", "xs:string"},
    {"contains-token", 2, "xs:string*;xs:string", "xs:boolean"},
    {"default-collation", 0, "", "xs:string"}, {"default-language", 0, "", "xs:language"},
    {"string-to-codepoints", 1, "xs:string?", "xs:integer*"}, {"codepoints-to-string", 1, "xs:integer*", "xs:string"},
    {"encode-for-uri", 1, "xs:string?", "xs:string"}, {"iri-to-uri", 1, "xs:string?", "xs:string"},
    {"escape-html-uri", 1, "xs:string?", "xs:string"}, {"QName", 2, "xs:string?;xs:string", "xs:QName"},
    {"local-name-from-QName", 1, "xs:QName?", "xs:NCName?"}, {"prefix-from-QName", 1, "xs:QName?", "xs:NCName?"},
    {"namespace-uri-from-QName", 1, "xs:QName?", "xs:anyURI?"},
    {"node-name", 0, "", "xs:QName?"}, {"node-name", 1, "node()?", "xs:QName?"},
    {"implicit-timezone", 0, "", "xs:dayTimeDuration"}, {"current-dateTime", 0, "", "xs:dateTimeStamp"},
    {"current-date", 0, "", "xs:date"}, {"current-time", 0, "", "xs:time"},
    {"adjust-dateTime-to-timezone", 1, "xs:dateTime?", "xs:dateTime?"},
    {"adjust-dateTime-to-timezone", 2, "xs:dateTime?;xs:dayTimeDuration?", "xs:dateTime?"},
    {"adjust-date-to-timezone", 1, "xs:date?", "xs:date?"},
    {"adjust-date-to-timezone", 2, "xs:date?;xs:dayTimeDuration?", "xs:date?"},
    {"adjust-time-to-timezone", 1, "xs:time?", "xs:time?"},
    {"adjust-time-to-timezone", 2, "xs:time?;xs:dayTimeDuration?", "xs:time?"},
    {"format-dateTime", 2, "xs:dateTime?;xs:string", "xs:string?"},
    {"format-dateTime", 5, "xs:dateTime?;xs:string;xs:string?;xs:string?;xs:string?", "xs:string?"},
    {"format-date", 2, "xs:date?;xs:string", "xs:string?"},
    {"format-date", 5, "xs:date?;xs:string;xs:string?;xs:string?;xs:string?", "xs:string?"},
    {"format-time", 2, "xs:time?;xs:string", "xs:string?"},
    {"format-time", 5, "xs:time?;xs:string;xs:string?;xs:string?;xs:string?", "xs:string?"},
    {"year-from-dateTime", 1, "xs:dateTime?", "xs:integer?"}, {"month-from-dateTime", 1, "xs:dateTime?", "xs:integer?"},
    {"day-from-dateTime", 1, "xs:dateTime?", "xs:integer?"}, {"hours-from-dateTime", 1, "xs:dateTime?", "xs:integer?"},
    {"minutes-from-dateTime", 1, "xs:dateTime?", "xs:integer?"},
    {"seconds-from-dateTime", 1, "xs:dateTime?", "xs:decimal?"},
    {"timezone-from-dateTime", 1, "xs:dateTime?", "xs:dayTimeDuration?"},
    {"year-from-date", 1, "xs:date?", "xs:integer?"}, {"month-from-date", 1, "xs:date?", "xs:integer?"},
    {"day-from-date", 1, "xs:date?", "xs:integer?"}, {"timezone-from-date", 1, "xs:date?", "xs:dayTimeDuration?"},
    {"hours-from-time", 1, "xs:time?", "xs:integer?"}, {"minutes-from-time", 1, "xs:time?", "xs:integer?"},
    {"seconds-from-time", 1, "xs:time?", "xs:decimal?"}, {"timezone-from-time", 1, "xs:time?", "xs:dayTimeDuration?"},
    {"years-from-duration", 1, "xs:duration?", "xs:integer?"}, {"months-from-duration", 1, "xs:duration?", "xs:integer?"},
    {"days-from-duration", 1, "xs:duration?", "xs:integer?"}, {"hours-from-duration", 1, "xs:duration?", "xs:integer?"},
    {"minutes-from-duration", 1, "xs:duration?", "xs:integer?"},
    {"seconds-from-duration", 1, "xs:duration?", "xs:decimal?"},
    {"parse-ietf-date", 1, "xs:string?", "xs:dateTime?"},
    {"matches", 2, "xs:string?;xs:string", "xs:boolean"}, {"matches", 3, "xs:string?;xs:string;xs:string", "xs:boolean"},
    {"replace", 3, "xs:string?;xs:string;xs:string", "xs:string"},
    {"replace", 4, "xs:string?;xs:string;xs:string;xs:string", "xs:string"},
    {"tokenize", 1, "xs:string?", "xs:string*"}, {"tokenize", 2, "xs:string?;xs:string", "xs:string*"},
    {"tokenize", 3, "xs:string?;xs:string;xs:string", "xs:string*"},
    {"map:get", 2, "map(*);xs:anyAtomicType", "item()*"}, {"map:size", 1, "map(*)", "xs:integer"},
    {"map:keys", 1, "map(*)", "xs:anyAtomicType*"}, {"map:contains", 2, "map(*);xs:anyAtomicType", "xs:boolean"},
    {"map:put", 3, "map(*);xs:anyAtomicType;item()*", "map(*)"},
    {"map:remove", 2, "map(*);xs:anyAtomicType*", "map(*)"}, {"map:merge", 1, "map(*)*", "map(*)"},
    {"map:merge", 2, "map(*)*;map(*)", "map(*)"}, {"map:entry", 2, "xs:anyAtomicType;item()*", "map(*)"},
    {"map:find", 2, "item()*;xs:anyAtomicType", "array(*)"},
    {"array:size", 1, "array(*)", "xs:integer"}, {"array:get", 2, "array(*);xs:integer", "item()*"},
    {"array:append", 2, "array(*);item()*", "array(*)"}, {"array:put", 3, "array(*);xs:integer;item()*", "array(*)"},
    {"array:remove", 2, "array(*);xs:integer*", "array(*)"}, {"array:subarray", 2, "array(*);xs:integer", "array(*)"},
    {"array:subarray", 3, "array(*);xs:integer;xs:integer", "array(*)"}, {"array:head", 1, "array(*)", "item()*"},
    {"array:tail", 1, "array(*)", "array(*)"}, {"array:reverse", 1, "array(*)", "array(*)"},
    {"array:join", 1, "array(*)*", "array(*)"}, {"array:insert-before", 3, "array(*);xs:integer;item()*", "array(*)"},
    {"array:flatten", 1, "item()*", "item()*"}, {"array:sort", 1, "array(*)", "array(*)"},
    {"array:sort", 2, "array(*);xs:string?", "array(*)"},
    {"array:sort", 3, "array(*);xs:string?;function(item()*) as xs:anyAtomicType*", "array(*)"},
    {"parse-json", 1, "xs:string?", "item()?"}, {"parse-json", 2, "xs:string?;map(*)", "item()?"},
    {"json-to-xml", 1, "xs:string?", "document-node()?"}, {"json-to-xml", 2, "xs:string?;map(*)", "document-node()?"},
    {"xml-to-json", 1, "node()?", "xs:string?"}, {"xml-to-json", 2, "node()?;map(*)", "xs:string?"},
    {"serialize", 1, "item()*", "xs:string"}, {"serialize", 2, "item()*;item()?", "xs:string"},
    {"local-name", 0, "", "xs:string"}, {"local-name", 1, "node()?", "xs:string"},
    {"namespace-uri", 0, "", "xs:anyURI"}, {"namespace-uri", 1, "node()?", "xs:anyURI"},
    {"name", 0, "", "xs:string"}, {"name", 1, "node()?", "xs:string"},
};

// A function name as a reference writes it, as the standard rows name it
// (into out): the fn prefix or namespace dropped, math, map and array by
// their prefix. False when it names no namespace of the library.
bool standard_name(sv name, char* out, size_t size) {
    // Each namespace of the library with the prefix the rows are written with; the fn namespace
    // has none.
    static constexpr struct {
        sv uri;
        sv prefix;
    } kSpaces[] = {{"http://www.w3.org/2005/xpath-functions", ""},
                   {"http://www.w3.org/2005/xpath-functions/math", "math:"},
                   {"http://www.w3.org/2005/xpath-functions/map", "map:"},
                   {"http://www.w3.org/2005/xpath-functions/array", "array:"},
                   {"http://www.w3.org/2001/XMLSchema", "xs:"}};
    // Writes prefix and local part into out with a NUL; false when both do not fit together with
    // it.
    auto write = [&](sv prefix, sv local) {
        if (prefix.size() + local.size() >= size) return false;
        std::memcpy(out, prefix.data(), prefix.size());
        std::memcpy(out + prefix.size(), local.data(), local.size());
        out[prefix.size() + local.size()] = '\0';
        return true;
    };
    // An expanded name is rewritten by its namespace: Q{...xpath-functions}count becomes count and
    // Q{...math}pi becomes math:pi. A name with no '}' or an unknown namespace is not the
    // library's.
    if (starts(name, "Q{")) {
        size_t close = name.find('}');
        if (close == sv::npos) return false;
        sv uri = cut(name, 2, close - 2);
        for (const auto& s : kSpaces)
            if (s.uri == uri) return write(s.prefix, cut(name, close + 1));
        return false;
    }
    // fn:count is looked up as count.
    if (starts(name, "fn:")) return write("", cut(name, 3));
    size_t colon = name.find(':');
    // An unprefixed name is taken as a name of the fn namespace.
    if (colon == sv::npos) return write("", name);
    // Any other prefix must be written as one of math:, map:, array: or xs:. The written prefix is
    // compared, not the namespace bound to it, and the name is kept as written.
    sv prefix = cut(name, 0, colon + 1);
    for (const auto& s : kSpaces)
        if (!s.prefix.empty() && s.prefix == prefix) return write("", name);
    return false;
}

// The signature of a standard function; false when it has none of that arity.
bool builtin_signature(const char* name, long arity, signature& s) {
    // concat is variadic, so its signature is made for the arity asked for, from two up to
    // kMaxParams.
    if (!std::strcmp(name, "concat") && arity >= 2 && static_cast<size_t>(arity) <= kMaxParams) {
        s.arity = static_cast<size_t>(arity);
        for (size_t i = 0; i < s.arity; i++) s.params[i] = "xs:anyAtomicType?";
        s.result = "xs:string";
        return true;
    }
    // Searches by arity and name, which must both match exactly. The views point into static rows,
    // so storage is not used and is not cleared.
    for (const builtin_row& row : kBuiltins) {
        if (row.arity != arity || std::strcmp(name, row.name)) continue;
        // s.arity is set by split_list from the row's text, not from row.arity.
        if (!split_list(row.params, ';', s.params, &s.arity)) return false;
        s.result = row.result;
        return true;
    }
    // Any known schema type T other than xs:QName gets a constructor signature xs:anyAtomicType?
    // to T?. For xs:date it is (xs:anyAtomicType?) as xs:date?. The result text is built, so it
    // lives in storage.
    if (starts(name, "xs:") && arity == 1 && std::strcmp(name, "xs:QName")) {
        // A constructor function: any atomic value to one of its type, or
        // the empty sequence to itself.
        if (!xpath_type_known(name)) return false;
        s.storage.clear();
        s.storage.append(name);
        s.storage.append('?');
        if (s.storage.failed) return false;
        s.arity = 1;
        s.params[0] = "xs:anyAtomicType?";
        s.result = sv(s.storage.text(), s.storage.length);
        return true;
    }
    // xs:QName gets a fixed signature without the xpath_type_known check above.
    if (!std::strcmp(name, "xs:QName") && arity == 1) {
        s.arity = 1;
        s.params[0] = "xs:anyAtomicType?";
        s.result = "xs:QName?";
        return true;
    }
    return false;
}

// The first reason is kept, later ones are dropped until it is read. The name is cut at 120
// characters, which with the NUL fits the 160-byte buffer.
void undecided(const char* what, sv name) {
    if (t_undecided) return;
    t_undecided = what;
    std::snprintf(t_undecided_name, sizeof t_undecided_name, "%.*s", static_cast<int>(name.size() > 120 ? 120 : name.size()),
                  name.data());
}

// The evaluation's registry comes first, so a function registered there under a standard name
// hides the table row. Otherwise the name is normalised and looked up among the standard
// signatures; on failure a reason is recorded.
bool named_signature(sv name, long arity, signature& s) {
    // The function the evaluation's registry has under that name: a query's
    // declared function gives its declared types; one an application or a
    // stylesheet registered (perhaps in place of a standard one) is not
    // described.
    char written[256];
    // Skipped when no evaluation is in scope, when it has no registry, or when the name does not
    // fit in 256 bytes; the standard table is then used.
    if (quorvel_xpath_context* c = t_context; c && c->registry && copy_view(name, written, sizeof written)) {
        const quorvel_xpath_registry_entry* e = xpath_resolve_function(c, written);
        if (e && !xpath_entry_is_standard(e)) {
            // The entry describes itself for one arity at a time. A missing callback, or a null
            // text, leaves the signature unknown and is recorded as undecided.
            if (const char* text = e->signature ? e->signature(e, arity) : nullptr)
                return parse_signature_text(text, static_cast<size_t>(arity), s);
            undecided("its signature is not described", name);
            return false;
        }
    }
    // A constructor function under another prefix of the schema namespace.
    char schema[160], standard[160];
    // A constructor written as xsd:date (xsd bound to the schema namespace) becomes xs:date. Any
    // other name comes back unchanged; if it does not fit the buffer it stays as it was. schema
    // lives to the end of this function, which covers every use of name.
    if (schema_name(name, schema, sizeof schema)) name = schema;
    // Also recorded when the name is simply no function of the library, since the signature cannot
    // then be told either.
    if (standard_name(name, standard, sizeof standard) && builtin_signature(standard, arity, s)) return true;
    undecided("its signature is not described", name);
    return false;
}

// Null unless the pointer is a real node of the carrier kind, so the kind field is read only after
// is_item has passed.
const quorvel_xpath_carrier* as_carrier(const quorvel_node* n) {
    return is_item(n) && n->kind == kXpathCarrierNode ? reinterpret_cast<const quorvel_xpath_carrier*>(n) : nullptr;
}

// Declared ahead because partial applications of captured function items call back into it.
bool item_signature(const quorvel_node* item, signature& s, int depth = 0);

// The signature of a partial application: the called function's, with the
// parameters of its placeholders.
bool partial_signature(const quorvel_xpath_carrier* f, size_t arity, signature& s, int depth) {
    // The item's body is the call it wraps; its placeholder arguments are variables whose names
    // begin with '%'.
    const quorvel_xpath_function_ref* fn = &f->ref.function;
    const quorvel_xpath_ast_node* call = fn->body;
    // The signature of the function being called, whose parameter types the placeholders take
    // over.
    signature of;
    // The index of the first argument among the call's children: 0 for a named call, 1 for a
    // dynamic call, whose child 0 is the function called.
    size_t first = 0;
    // A named call has its name in text and its arity in the number of children.
    if (call->type == AST_FUNCTION_CALL && call->text) {
        if (!named_signature(call->text, static_cast<long>(call->count), of)) return false;
    } else if (call->type == AST_OPERATOR && static_cast<int32_t>(call->number) == OP_DYNAMIC_CALL && call->count &&
               call->children[0]->type == AST_VARIABLE && call->children[0]->text && fn->closure) {
        // The function called is a variable the partial application captured.
        const quorvel_xpath_closure* k = fn->closure;
        const quorvel_node* target = nullptr;
        // The closure is searched for the binding with the variable's name. The last real item in
        // that binding's sequence is taken, and the search stops at the first binding that gives
        // one.
        for (size_t i = 0; i < k->count && !target; i++) {
            const quorvel_xpath_variable_binding* b = k->bindings[i];
            if (std::strcmp(b->name, call->children[0]->text) || b->kind != XPATH_BIND_NODESET || !b->value.nodeset) continue;
            for (size_t j = 0; j < b->value.nodeset->count; j++)
                if (is_item(b->value.nodeset->items[j])) target = b->value.nodeset->items[j];
        }
        // Recursing with depth + 1 bounds chains of partial applications by the check in
        // item_signature.
        if (!target || !item_signature(target, of, depth + 1)) {
            // Only a missing target is recorded here; when item_signature fails it has had the
            // chance to record its own reason.
            if (!target) undecided("a partial application of a function it cannot see", "");
            return false;
        }
        first = 1;
    } else {
        undecided("a partial application of a function it cannot see", "");
        return false;
    }
    // The called function must take exactly the arguments the call passes, or the positions below
    // would not line up.
    if (of.arity != call->count - first) return false;
    quorvel_xpath_text joined;
    size_t found = 0;
    // The parameter types at placeholder positions are joined in order, in the engine's signature
    // text form. For f(xs:int, xs:string, xs:boolean) as R called with f(1, ?, ?), this gives
    // "xs:string\x01xs:boolean\x02R" for arity 2.
    for (size_t i = first; i < call->count; i++) {
        const quorvel_xpath_ast_node* a = call->children[i];
        if (a->type != AST_VARIABLE || !a->text || a->text[0] != '%') continue;
        if (found++) joined.append('\x01');
        joined.append(of.params[i - first].data(), of.params[i - first].size());
    }
    // The placeholder count must equal the arity read from the item's own parameter list.
    if (found != arity) return false;
    joined.append('\x02');
    joined.append(of.result.data(), of.result.size());
    // joined is local, but parse_signature_text copies it into s.storage, so the views in s do not
    // point into it.
    return !joined.failed && parse_signature_text(joined.text(), arity, s);
}

// The signature of a function item (not a map or array): false when it is
// none, or when the library cannot tell it (then marked undecided).
bool item_signature(const quorvel_node* item, signature& s, int depth) {
    // The depth bound ends recursion through partial applications of partial applications.
    const quorvel_xpath_carrier* f = as_carrier(item);
    if (!f || depth > 16) return false;
    if (f->ref_kind == XPATH_REF_FUNCTION) {
        // 0x03 "FN" 0x02 parameters 0x02 signature.
        sv text(f->text, f->length);
        // The four header bytes must be present before the parameter part is searched for.
        if (text.size() < 4) return false;
        // Parameters run from index 4 to the next 0x02. For "\x03FN\x02#1\x01#2\x02..." they are
        // "#1\x01#2", so the arity is 2.
        size_t end = text.find('\x02', 4);
        if (end == sv::npos) return false;
        sv params = cut(text, 4, end - 4);
        // Arity is the number of 0x01 separators plus one, or 0 when there are no parameters.
        size_t arity = params.empty() ? 0 : 1;
        for (char ch : params) arity += ch == '\x01';
        // A first parameter name beginning with '%' marks a partial application, whose types come
        // from the function it calls.
        if (!params.empty() && params[0] == '%') return partial_signature(f, arity, s, depth);
        // Nothing after the parameters: no declared types, item()* everywhere.
        char none[kMaxParams + 2];
        sv declared = cut(text, end + 1);
        // A text of arity - 1 separators gives arity empty pieces, each read as item()*, and no
        // result part, read as item()*. Arity 3 gives "\x01\x01".
        if (declared.empty()) {
            if (arity > kMaxParams) return false;
            std::memset(none, '\x01', arity ? arity - 1 : 0);
            none[arity ? arity - 1 : 0] = '\0';
            return parse_signature_text(none, arity, s);
        }
        // The carrier text is length-delimited, so the declared part is copied into a
        // NUL-terminated text before it is parsed.
        quorvel_xpath_text sig;
        sig.append(declared.data(), declared.size());
        return !sig.failed && parse_signature_text(sig.text(), arity, s);
    }
    // Otherwise only a named function reference, 0x03 "FR" then "name#arity", is understood, for
    // example "\x03FRfn:count#1".
    if (f->ref_kind != XPATH_REF_NONE || f->length < 5 || f->text[0] != '\x03' || f->text[1] != 'F' || f->text[2] != 'R')
        return false;
    sv text(f->text + 3, f->length - 3);
    // The last '#' splits name from arity, so a name that holds '#' itself is kept whole.
    size_t hash = text.rfind('#');
    if (hash == sv::npos) return false;
    long arity = view_number(cut(text, hash + 1));
    // A non-numeric or negative arity part gives no signature.
    return arity >= 0 && named_signature(cut(text, 0, hash), arity, s);
}

// The borrowed sequence is wrapped in a result on the stack to ask the engine whether it matches
// the type; the result is not freed. A type of 256 bytes or more is taken as no match.
bool members_match(const nodeset* value, sv type) {
    char t[256];
    if (!copy_view(type, t, sizeof t)) return false;
    quorvel_xpath_result r{};
    r.kind = XPATH_NODESET;
    r.value.nodeset = const_cast<nodeset*>(value);
    return xpath_result_matches_type(&r, t) != 0;
}

// Whether the type allows the empty sequence, as a map's missing key gives.
bool empty_matches(sv type) {
    seq t = split(type);
    return t.occurrence == 'e' || t.occurrence == '?' || t.occurrence == '*';
}

// The arity of a function item; -1 for none it can tell.
long item_arity(const quorvel_node* item) {
    const quorvel_xpath_carrier* f = as_carrier(item);
    if (!f) return -1;
    if (f->ref_kind == XPATH_REF_MAP) return 1;
    // The parameters are counted as in item_signature: one more than the 0x01 separators, or 0
    // when there are none.
    if (f->ref_kind == XPATH_REF_FUNCTION) {
        sv text(f->text, f->length);
        size_t end = text.find('\x02', 4);
        if (text.size() < 4 || end == sv::npos) return -1;
        sv params = cut(text, 4, end - 4);
        long arity = params.empty() ? 0 : 1;
        for (char ch : params) arity += ch == '\x01';
        return arity;
    }
    // Remaining carriers that are not functions have no arity.
    if (!xpath_item_is_function(item)) return -1;
    // The map is asked for only to tell that it is one; it is released at once.
    if (quorvel_xpath_map_value* m = xpath_map_of_item(item)) {
        xpath_map_value_release(m);
        return 1;
    }
    sv text(f->text, f->length);
    size_t hash = text.rfind('#');
    if (hash == sv::npos) return -1;
    // A named reference such as "fn:count#1" gives the number after its last '#'.
    return view_number(cut(text, hash + 1));
}

}  // namespace

// Indicators and outer brackets are taken off first, so "(function(xs:int) as item())?" counts. A
// null type is no test.
bool xpath_typed_function_test(const char* type) {
    if (!type) return false;
    return typed_function(split(type).item);
}

// Prefixes, schema type names and registered functions are resolved in the evaluation the
// innermost xpath_type_context_scope on this thread installed; without one, only xs:, Q{} and
// standard names resolve. An unparsable test fails. A function whose signature cannot be told
// fails and leaves an undecided reason.
bool xpath_typed_function_passes(const char* test, const quorvel_node* item) {
    signature want;
    if (!parse_test(test, want)) return false;
    if (!xpath_item_is_function(item)) return false;
    // Maps and arrays are checked against the values they actually hold, not against a declared
    // type.
    if (quorvel_xpath_map_value* m = xpath_map_of_item(item)) {
        // A map is function(xs:anyAtomicType) as V?, an array
        // function(xs:integer) as T, for the values they hold.
        bool ok = want.arity == 1 && subtype(want.params[0], m->is_array ? "xs:integer" : "xs:anyAtomicType") &&
                  (m->is_array || empty_matches(want.result));
        // Every stored value must match the result type, so map{"a": 1} passes function(xs:string)
        // as xs:integer?. An empty map passes once the checks above hold.
        for (size_t i = 0; ok && i < m->count; i++) ok = members_match(m->entries[i].value, want.result);
        xpath_map_value_release(m);
        return ok;
    }
    signature have;
    // Only a known signature of the same arity can pass.
    if (!item_signature(item, have) || have.arity != want.arity) return false;
    // Parameters are compared the other way round from the result, as in item_subtype: the test's
    // parameter types must fit the item's.
    for (size_t i = 0; i < want.arity; i++)
        if (!subtype(want.params[i], have.params[i])) return false;
    return subtype(have.result, want.result);
}

// Null on either side is no subtype.
bool xpath_sequence_subtype(const char* a, const char* b) { return a && b && subtype(a, b); }

// *item points into type itself, so it is not NUL-terminated; *length must be used with it.
char xpath_sequence_type_split(const char* type, const char** item, size_t* length) {
    seq s = split(type ? type : "");
    *item = s.item.data();
    *length = s.item.size();
    // empty-sequence() gives '\0', as an exactly-one type does; *item is then "empty-sequence()",
    // which is what tells the two apart.
    return s.occurrence == 'e' ? '\0' : s.occurrence;
}

// Reading clears the reason, so the next test starts fresh. *name points into a per-thread buffer
// that the next recorded reason overwrites.
const char* xpath_type_undecided(const char** name) {
    const char* what = t_undecided;
    t_undecided = nullptr;
    if (name) *name = t_undecided_name;
    return what;
}

// The previous context is saved, so nested scopes restore their outer one on exit. The context is
// per thread, so concurrent evaluations on other threads are not affected.
xpath_type_context_scope::xpath_type_context_scope(quorvel_xpath_context* context) : saved_(t_context) {
    t_context = context;
}
xpath_type_context_scope::~xpath_type_context_scope() { t_context = saved_; }

// ---- Coercion -----------------------------------------------------------------------------------------------

namespace {

// The name is copied into memory the node owns. On allocation failure the half-built node is freed
// and null returned.
quorvel_xpath_ast_node* variable_node(const char* name) {
    quorvel_xpath_ast_node* v = ast_node_new(AST_VARIABLE);
    if (!v) return nullptr;
    v->text = static_cast<char*>(quorvel_plain_malloc(std::strlen(name) + 1));
    if (!v->text) {
        ast_node_free(v);
        return nullptr;
    }
    std::strcpy(v->text, name);
    return v;
}

// A "treat" whose type text begins with 0x01: the function conversion
// rules, as a declared parameter or result type applies them. Takes operand.
quorvel_xpath_ast_node* converting(sv type, quorvel_xpath_ast_node* operand) {
    // A null operand gives null with nothing to free, so variable_node can be passed directly and
    // its failure flows through.
    if (!operand) return nullptr;
    quorvel_xpath_ast_node* t = ast_node_new(AST_OPERATOR);
    char* text = t ? static_cast<char*>(quorvel_plain_malloc(type.size() + 2)) : nullptr;
    if (!text) {
        ast_node_free(t);
        ast_node_free(operand);
        return nullptr;
    }
    t->number = OP_TREAT;
    text[0] = '\x01';
    std::memcpy(text + 1, type.data(), type.size());
    text[type.size() + 1] = '\0';
    t->text = text;
    // Once the operand is a child, freeing t would free it too; on failure here it is freed
    // separately because it never became a child.
    if (!ast_node_add_child(t, operand)) {
        ast_node_free(t);
        ast_node_free(operand);
        return nullptr;
    }
    return t;
}

// A declared type in the form the treat reads, appended to out: the item
// type without its parentheses, then the indicator.
void plain_type(sv type, quorvel_xpath_text& out) {
    // "((xs:int))*" becomes "xs:int*", and "empty-sequence()" stays as it is.
    seq s = split(type);
    if (s.occurrence == 'e') {
        out.append("empty-sequence()");
        return;
    }
    // A typed function test keeps the parentheses that give it the indicator.
    const bool keep = s.occurrence && typed_function(s.item);
    if (keep) out.append('(');
    out.append(s.item.data(), s.item.size());
    if (keep) out.append(')');
    if (s.occurrence) out.append(s.occurrence);
}

// A new function item that calls `function` (borrowed) through the
// signature of the test: its arguments converted to the test's parameter
// types, its result to the test's result type. NULL when memory runs out.
quorvel_node* coerced_item(const quorvel_node* function, const signature& want) {
    // The body built is treat(R, call(#f, treat(P1, #1), treat(P2, #2), ...)). Each argument #i is
    // converted to the test's i-th parameter type, and the call's result to R. #f is bound in the
    // closure to a duplicate of function.
    quorvel_xpath_ast_node* call = ast_node_new(AST_OPERATOR);
    if (!call) return nullptr;
    call->number = OP_DYNAMIC_CALL;
    quorvel_xpath_ast_node* f = variable_node("#f");
    // If f could not be added it is freed here, because the call does not own it.
    bool ok = f && ast_node_add_child(call, f);
    if (!ok) ast_node_free(f);
    quorvel_xpath_text params, sig;
    for (size_t i = 0; ok && i < want.arity; i++) {
        char name[24];  // "#" and any size_t
        // Parameter names are "#1", "#2" and so on, which the body refers to.
        std::snprintf(name, sizeof name, "#%zu", i + 1);
        // Separators go only between entries, giving "#1\x01#2" and "P1\x01P2".
        if (i) params.append('\x01'), sig.append('\x01');
        params.append(name);
        quorvel_xpath_text type;
        plain_type(want.params[i], type);
        sig.append(type.text());
        // A failed variable_node or a failed type text gives null, and converting frees whatever
        // it was passed.
        quorvel_xpath_ast_node* arg = type.failed ? nullptr : converting(sv(type.text(), type.length), variable_node(name));
        ok = arg && ast_node_add_child(call, arg);
        // converting gave this node to the caller, so it is freed when it could not be attached.
        if (!ok) ast_node_free(arg);
    }
    quorvel_xpath_text result;
    plain_type(want.result, result);
    sig.append('\x02');
    sig.append(result.text());
    // Any failed text append, in the names or in the types, gives up the whole item.
    ok = ok && !params.failed && !sig.failed && !result.failed;
    quorvel_xpath_ast_node* body = ok ? converting(sv(result.text(), result.length), call) : nullptr;
    // call is freed only when converting was not reached; converting frees the call itself when it
    // fails.
    if (!ok) ast_node_free(call);
    // The tree takes the body.
    quorvel_xpath_tree* tree = body ? xpath_tree_new(body) : nullptr;
    if (!tree) return nullptr;
    // The closure holds the function called.
    auto* k = static_cast<quorvel_xpath_closure*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_closure)));
    auto* b = k ? static_cast<quorvel_xpath_variable_binding*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_variable_binding)))
                : nullptr;
    auto** slots = b ? static_cast<quorvel_xpath_variable_binding**>(quorvel_plain_malloc(sizeof(void*))) : nullptr;
    nodeset* value = slots ? xpath_nodeset_new() : nullptr;
    quorvel_node* copy = value ? xpath_synthetic_duplicate(function) : nullptr;
    char* name = copy ? static_cast<char*>(quorvel_plain_malloc(3)) : nullptr;
    // The copy is disposed of separately when it could not be added, since the sequence does not
    // own it then.
    if (!name || !xpath_nodeset_add_fast(value, copy)) {
        if (copy) xpath_nodeset_dispose_node(copy);
        std::free(name);
        xpath_nodeset_free(value);
        std::free(slots);
        std::free(b);
        std::free(k);
        xpath_tree_release(tree);
        return nullptr;
    }
    // The sequence owns the duplicate, so freeing the binding's value frees the copy of the
    // function as well.
    value->owns_attributes = value->owns_namespaces = value->owns_carriers = value->is_sequence = 1;
    std::strcpy(name, "#f");
    b->name = name;
    b->kind = XPATH_BIND_NODESET;
    b->value.nodeset = value;
    slots[0] = b;
    // The closure starts with one reference and the single binding of #f.
    k->refs = 1;
    k->count = 1;
    k->bindings = slots;
    // The new item has the test's arity and carries its signature text, so item_signature and
    // item_arity read back exactly the types it converts to.
    quorvel_node* item = xpath_carrier_function(params.text(), params.length, tree, tree->root, k, sig.text());
    xpath_tree_release(tree);
    return item;
}

// Whether calling item through the signature of want converts its
// arguments as calling it directly does: its parameter types are the
// test's (a function coerced to this type already is one). Then, when its
// result type is also within the test's, coercing it changes nothing.
bool same_conversions(const quorvel_node* item, const signature& want) {
    signature have;
    // A map converts a single argument to xs:anyAtomicType and an array to xs:integer, so the test
    // must ask for exactly that.
    if (quorvel_xpath_map_value* m = xpath_map_of_item(item)) {
        const bool array = m->is_array != 0;
        xpath_map_value_release(m);
        if (want.arity != 1) return false;
        quorvel_xpath_text t;
        plain_type(want.params[0], t);
        return !std::strcmp(t.text(), array ? "xs:integer" : "xs:anyAtomicType");
    }
    if (!item_signature(item, have) || have.arity != want.arity) {
        // Any reason item_signature recorded is dropped, since a failure here is not reported; the
        // item is wrapped instead.
        xpath_type_undecided(nullptr);
        return false;
    }
    for (size_t i = 0; i < want.arity; i++) {
        quorvel_xpath_text x, y;
        plain_type(have.params[i], x);
        plain_type(want.params[i], y);
        if (x.failed || y.failed || std::strcmp(x.text(), y.text())) return false;
    }
    return true;
}

}  // namespace

// Recognises only the shape coerced_item builds: a treat with one child, which is a dynamic call
// whose callee is the variable "#f". It returns the first real item bound to "#f" in the closure,
// a borrowed pointer owned by that closure, or null for any other item.
const quorvel_node* xpath_coerced_original(const quorvel_node* item) {
    const quorvel_xpath_carrier* f = as_carrier(item);
    if (!f || f->ref_kind != XPATH_REF_FUNCTION || !f->ref.function.closure) return nullptr;
    // The body coerced_item makes: treat(call(#f, ...)), #f captured.
    const quorvel_xpath_ast_node* body = f->ref.function.body;
    if (!body || body->type != AST_OPERATOR || static_cast<int32_t>(body->number) != OP_TREAT || body->count != 1)
        return nullptr;
    const quorvel_xpath_ast_node* call = body->children[0];
    if (call->type != AST_OPERATOR || static_cast<int32_t>(call->number) != OP_DYNAMIC_CALL || !call->count ||
        call->children[0]->type != AST_VARIABLE || !call->children[0]->text || std::strcmp(call->children[0]->text, "#f"))
        return nullptr;
    const quorvel_xpath_closure* k = f->ref.function.closure;
    for (size_t i = 0; i < k->count; i++) {
        const quorvel_xpath_variable_binding* b = k->bindings[i];
        if (std::strcmp(b->name, "#f") || b->kind != XPATH_BIND_NODESET || !b->value.nodeset) continue;
        for (size_t j = 0; j < b->value.nodeset->count; j++)
            if (is_item(b->value.nodeset->items[j])) return b->value.nodeset->items[j];
    }
    return nullptr;
}

// Takes v over: it is returned unchanged, or freed and replaced, or freed with null returned after
// the failure is recorded in c.
quorvel_xpath_result* xpath_coerce_functions(quorvel_xpath_context* c, quorvel_xpath_result* v, const char* type,
                                             const char* what) {
    if (!v) return nullptr;
    seq declared = split(type);
    signature want;
    char test[256];
    // A type that is no typed function test, or cannot be parsed, or is 256 bytes or longer, needs
    // no coercion here and v passes through untouched.
    if (!typed_function(declared.item) || !parse_test(declared.item, want) || !copy_view(declared.item, test, sizeof test))
        return v;
    // The value is taken apart into a sequence before v is freed; a null sequence is reported as
    // lack of memory.
    nodeset* items = xpath_value_sequence(v);
    xpath_result_free(v);
    nodeset* out = items ? xpath_nodeset_new() : nullptr;
    if (!out) {
        xpath_nodeset_free(items);
        xpath_context_fail_memory(c);
        return nullptr;
    }
    // The output sequence owns what is added to it, so freeing it on failure frees the duplicates
    // and wrappers too.
    out->owns_attributes = out->owns_namespaces = out->owns_carriers = out->is_sequence = 1;
    size_t count = 0;
    bool ok = true;
    // The tests below resolve prefixes and registered functions in c; the previous context comes
    // back when the function returns.
    xpath_type_context_scope scope(c);
    for (size_t i = 0; ok && i < items->count; i++) {
        quorvel_node* n = items->items[i];
        // Values that are not real items are neither kept nor counted toward the occurrence check.
        if (!is_item(n)) continue;
        count++;
        // Non-function items get -1, which no arity equals, so they fail with XPTY0004. A
        // two-argument function declared as function(xs:int) as item() fails the same way.
        long arity = xpath_item_is_function(n) ? item_arity(n) : -1;
        if (arity != static_cast<long>(want.arity)) {
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: %s does not match its declared type %s", what, type);
            ok = false;
            break;
        }
        quorvel_node* made = nullptr;
        // An item that already converts its arguments as the test does and passes the test is only
        // duplicated. Declared function(xs:int) as xs:int and wanted as function(xs:int) as
        // xs:decimal, it is kept; wanted as function(xs:decimal) as xs:int, it is wrapped.
        if (same_conversions(n, want) && xpath_typed_function_passes(test, n)) {
            made = xpath_synthetic_duplicate(n);
        } else {
            // A reason left by the failed checks is dropped, since wrapping decides nothing about
            // the item's types.
            xpath_type_undecided(nullptr);
            made = coerced_item(n, want);
        }
        // A null result here is lack of memory, from coerced_item or from the duplicate.
        if (!made || !xpath_nodeset_add_fast(out, made)) {
            if (made) xpath_nodeset_dispose_node(made);
            xpath_context_fail_memory(c);
            ok = false;
        }
    }
    xpath_nodeset_free(items);
    if (ok) {
        char o = declared.occurrence;
        // The count of items kept is checked against the declared indicator. With '?' two items
        // fail, with '+' none fail, and with no indicator exactly one is needed.
        bool fits = o == '*' || (o == '?' && count <= 1) || (o == '+' && count >= 1) || (!o && count == 1);
        if (!fits) {
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: %s does not match its declared type %s", what, type);
            ok = false;
        }
    }
    if (!ok) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    // The new result takes the output sequence; on allocation failure the sequence is freed and
    // lack of memory recorded.
    result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(out);
        xpath_context_fail_memory(c);
        return nullptr;
    }
    r->value.nodeset = out;
    return r;
}
