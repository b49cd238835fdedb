// Logic, comparisons and arithmetic: or, and, the general and value
// comparisons, is, << and >>, arithmetic on numbers, durations and dates,
// unary minus, || and the range.
//
// Comparisons work item by item: each operand becomes a run of atoms
// (untyped node values, strings, numbers, booleans and typed values such as
// dates), and a pair of atoms is compared after converting an untyped value
// to the other side's type, so a node compared with a number compares its
// number value and a node compared with a date compares as a date.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "core/number_text.h"
#include "core/core.h"
#include "dom/dom.h"
#include "xpath/decimal.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"

namespace {

using ast = quorvel_xpath_ast_node;
using nodeset = quorvel_xpath_node_set;
using result = quorvel_xpath_result;

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

result* boolean_result(quorvel_xpath_context* c, bool v) {
    result* r = xpath_result_new(XPATH_BOOLEAN);
    if (!r) return oom(c);
    r->value.boolean = v ? 1 : 0;
    return r;
}

result* number_result(quorvel_xpath_context* c, double v) {
    result* r = xpath_result_new(XPATH_NUMBER);
    if (!r) return oom(c);
    r->value.number = v;
    return r;
}

result* string_result(quorvel_xpath_context* c, const char* text, size_t n) {
    char* copy = static_cast<char*>(xpath_small_alloc(n + 1));
    result* r = copy ? xpath_result_new(XPATH_STRING) : nullptr;
    if (!r) {
        xpath_small_free(copy);
        return oom(c);
    }
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    r->value.string = copy;
    return r;
}

// ---- Atoms ---------------------------------------------------------------------------------------

enum atom_kind { ATOM_UNTYPED, ATOM_STRING, ATOM_NUMBER, ATOM_BOOLEAN, ATOM_TYPED, ATOM_NONE };

struct atom {
    atom_kind kind = ATOM_NONE;
    char tag = 0;           // ATOM_TYPED: the family letter
    bool single = false;    // ATOM_NUMBER: an xs:float
    bool wide = false;      // ATOM_NUMBER: an xs:double
    bool exact = false;     // ATOM_NUMBER: an integer past 2^53, exactly exact_value
    bool general_duration = false;  // ATOM_TYPED: an xs:duration known to be neither ordered kind
    bool untyped_value = false;     // ATOM_UNTYPED: an xs:untypedAtomic value, not a node's
    int64_t exact_value = 0;
    // ATOM_NUMBER: the digits of an integer or decimal longer than a double
    // holds (more than 15), which compare exactly; NULL otherwise.
    const char* digits = nullptr;
    bool boolean = false;
    double number = 0;
    const char* text = "";  // ATOM_UNTYPED, ATOM_STRING, ATOM_TYPED (after the tag)
    char* owned = nullptr;

    atom() = default;
    atom(const atom&) = delete;
    atom& operator=(const atom&) = delete;
    ~atom() { xpath_small_free(owned); }
};

char family_tag(const char* type_name) {
    if (!type_name) return 0;
    for (const quorvel_xpath_family& f : xq_family_table)
        if (!std::strcmp(f.type_name, type_name)) return f.tag;
    return 0;
}

bool one_of(const char* name, const char* const* names, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!std::strcmp(name, names[i])) return true;
    return false;
}

// A node's value read as the built-in type a schema validation gave it
// (a->text is the node's own text, in a->owned): a number, a boolean, a
// string or a typed value, its white space trimmed as the type collapses
// it. A type without such a reading leaves the value untyped.
void typed_node_atom(atom* a, const char* type) {
    static const char* const kIntegers[] = {"integer", "int", "long", "short", "byte", "nonNegativeInteger",
                                            "positiveInteger", "negativeInteger", "nonPositiveInteger",
                                            "unsignedLong", "unsignedInt", "unsignedShort", "unsignedByte"};
    static const char* const kStrings[] = {"string", "normalizedString", "token", "language", "Name", "NCName",
                                           "NMTOKEN", "ID", "IDREF", "ENTITY", "anyURI"};
    if (std::strncmp(type, "xs:", 3) != 0) return;
    const char* local = type + 3;
    if (!std::strcmp(local, "string") || !std::strcmp(local, "normalizedString")) {
        a->kind = ATOM_STRING;
        return;
    }
    char* t = a->owned;
    while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r') t++;
    size_t n = std::strlen(t);
    while (n && (t[n - 1] == ' ' || t[n - 1] == '\t' || t[n - 1] == '\n' || t[n - 1] == '\r')) t[--n] = '\0';
    bool integer = one_of(local, kIntegers, std::size(kIntegers));
    if (integer || !std::strcmp(local, "decimal") || !std::strcmp(local, "double") || !std::strcmp(local, "float")) {
        a->kind = ATOM_NUMBER;
        a->single = !std::strcmp(local, "float");
        a->wide = !std::strcmp(local, "double");
        a->number = xpath_string_to_number(t);
        if (integer && std::fabs(a->number) >= kXpathExactDoubleLimit) a->exact = xpath_integer_text(t, &a->exact_value);
    } else if (!std::strcmp(local, "boolean")) {
        a->kind = ATOM_BOOLEAN;
        a->boolean = !std::strcmp(t, "true") || !std::strcmp(t, "1");
    } else if (one_of(local, kStrings, std::size(kStrings))) {
        a->kind = ATOM_STRING;
        a->text = t;
    } else {
        char tag = family_tag(!std::strcmp(local, "dateTimeStamp") ? "xs:dateTime" : type);
        if (!tag || tag == 'U') return;
        a->kind = ATOM_TYPED;
        a->tag = tag;
        a->general_duration = !std::strcmp(local, "duration");
        a->text = t;
    }
}

// The type the evaluation's schema gave a node (an element or one of its
// attributes), or NULL.
const char* node_type_of(const quorvel_xpath_context* c, const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_ELEMENT)
        return c->node_type(c->node_type_data, reinterpret_cast<const quorvel_element*>(n), nullptr);
    if (n->kind == kXpathAttributeNode) {
        auto* at = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
        if (!at->owner || !at->name) return nullptr;
        const char* colon = std::strchr(at->name, ':');
        return c->node_type(c->node_type_data, at->owner, colon ? colon + 1 : at->name);
    }
    if (n->kind == kXpathCarrierNode) {
        auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        if (k->ref_kind == XPATH_REF_NODE && k->ref.node) return node_type_of(c, k->ref.node);
    }
    return nullptr;
}

// The atom of one item of a node set, read from its text; false when memory
// runs out. An item that stands for the empty sequence gives ATOM_NONE.
bool item_text_atom(quorvel_node* n, atom* a) {
    if (n->kind == kXpathCarrierNode) {
        auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        const char* t = c->text ? c->text : "";
        if (t[0] != kXpathTagMark) {
            a->kind = ATOM_STRING;
            a->text = t;
            return true;
        }
        switch (t[1]) {
        case kXpathTagEmpty:
            if (!t[2]) {
                a->kind = ATOM_NONE;
                return true;
            }
            break;
        case kXpathTagInteger:
        case kXpathTagDecimal:
        case kXpathTagDouble:
        case kXpathTagFloat:
            a->kind = ATOM_NUMBER;
            a->single = t[1] == kXpathTagFloat;
            a->wide = t[1] == kXpathTagDouble;
            // A typed number's text is in its type's lexical form (INF, -0)
            // whatever rules read it: XPath 1.0 rules' number() would make
            // INF NaN.
            if (!xpath_untyped_double(t + 2, &a->number)) a->number = xpath_string_to_number(t + 2);
            if (t[1] == kXpathTagInteger && std::fabs(a->number) >= kXpathExactDoubleLimit)
                a->exact = xpath_integer_text(t + 2, &a->exact_value);
            if ((t[1] == kXpathTagInteger || t[1] == kXpathTagDecimal) && c->length > 17 && !a->exact) a->digits = t + 2;
            return true;
        case kXpathTagBoolean:
            a->kind = ATOM_BOOLEAN;
            a->boolean = t[2] == 't';
            return true;
        case 'U':
            a->kind = ATOM_UNTYPED;
            a->untyped_value = true;
            a->text = t + 2;
            return true;
        case kXpathTagNodeRef:
        case kXpathTagAttribute:
            a->owned = get_node_text(n);
            if (!a->owned) return false;
            a->kind = xpath_node_string_typed(n) ? ATOM_STRING : ATOM_UNTYPED;
            a->text = a->owned;
            return true;
        case 'M':
        case '\0':
            a->kind = ATOM_STRING;
            a->text = t;
            return true;
        default:
            break;
        }
        a->kind = ATOM_TYPED;
        a->tag = t[1];
        a->text = t + 2;
        if (t[1] == 'd' && c->type_label) {
            const char* type = xpath_type_label_name(c->type_label);
            a->general_duration = type && !std::strcmp(type, "xs:duration");
        }
        return true;
    }
    a->owned = get_node_text(n);
    if (!a->owned) return false;
    a->kind = xpath_node_string_typed(n) ? ATOM_STRING : ATOM_UNTYPED;
    a->text = a->owned;
    return true;
}

// The atom of one item of a node set; false when memory runs out. An item
// that stands for the empty sequence gives ATOM_NONE. A node the
// evaluation's schema typed reads as a value of its type.
bool item_atom(const quorvel_xpath_context* c, quorvel_node* n, atom* a) {
    if (!item_text_atom(n, a)) return false;
    if (c->node_type && a->kind == ATOM_UNTYPED && !a->untyped_value && a->owned)
        if (const char* type = node_type_of(c, n)) typed_node_atom(a, type);
    return true;
}

// The atom of a result that is not a node set.
void value_atom(const result* r, atom* a) {
    switch (r->kind) {
    case XPATH_BOOLEAN:
        a->kind = ATOM_BOOLEAN;
        a->boolean = r->value.boolean != 0;
        return;
    case XPATH_NUMBER:
        a->kind = ATOM_NUMBER;
        a->number = r->value.number;
        a->single = r->type_name && !std::strcmp(r->type_name, "xs:float");
        a->wide = r->type_name && !std::strcmp(r->type_name, "xs:double");
        a->exact = r->exact_integer_set != 0;
        a->exact_value = r->exact_integer;
        if (r->cached_string && !a->single && !a->wide) a->digits = r->cached_string;
        return;
    default: {
        a->text = r->value.string ? r->value.string : "";
        char tag = family_tag(r->type_name);
        if (tag == 'U') {
            a->kind = ATOM_UNTYPED;
            a->untyped_value = true;
        } else if (tag) {
            a->kind = ATOM_TYPED;
            a->tag = tag;
            a->general_duration = !std::strcmp(r->type_name, "xs:duration");
        } else {
            a->kind = ATOM_STRING;
        }
        return;
    }
    }
}

// ---- Comparing two atoms -------------------------------------------------------------------------

// The comparison's answer from an order: d < 0 less, 0 equal, > 0 greater.
bool from_order(int32_t op, int d) {
    switch (op) {
    case OP_EQ: return d == 0;
    case OP_NE: return d != 0;
    case OP_LT: return d < 0;
    case OP_LE: return d <= 0;
    case OP_GT: return d > 0;
    default: return d >= 0;
    }
}

bool compare_numbers(int32_t op, double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return op == OP_NE;
    return from_order(op, a < b ? -1 : a > b ? 1 : 0);
}

bool compare_texts(int32_t op, const char* a, const char* b) { return from_order(op, std::strcmp(a, b)); }

double single_precision(double v) {
    if (std::fabs(v) > 3.4028234663852886e38) return std::isnan(v) ? v : (v < 0 ? -INFINITY : INFINITY);
    return static_cast<float>(v);
}

double atom_number(const atom& a) {
    switch (a.kind) {
    case ATOM_NUMBER: return a.number;
    case ATOM_BOOLEAN: return a.boolean ? 1 : 0;
    case ATOM_UNTYPED:
    case ATOM_STRING: return xpath_string_to_number(a.text);
    default: return NAN;
    }
}

// The exact value of an integer or decimal atom; false past the precision.
bool atom_decimal(const atom& a, xpath_decimal* out) {
    if (a.digits) return xpath_decimal_parse(a.digits, std::strlen(a.digits), true, out) == XPATH_DECIMAL_OK;
    if (a.exact) {
        *out = xpath_decimal_from_int64(a.exact_value);
        return true;
    }
    return xpath_decimal_from_double(a.number, out) == XPATH_DECIMAL_OK;
}

bool atom_boolean(const atom& a) {
    switch (a.kind) {
    case ATOM_BOOLEAN: return a.boolean;
    case ATOM_NUMBER: return a.number != 0 && !std::isnan(a.number);
    case ATOM_UNTYPED:
        // An untyped value read as a boolean takes its lexical forms.
        return !std::strcmp(a.text, "true") || !std::strcmp(a.text, "1");
    default: return a.text[0] != '\0';
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool date_shaped(const char* t) {
    size_t n = std::strlen(t);
    return n > 7 && t[4] == '-' && t[7] == '-';
}

// A comparison's answer, or that the operands cannot be ordered.
enum compare_answer { ANSWER_FALSE = 0, ANSWER_TRUE = 1, ANSWER_TYPE_ERROR = 2, ANSWER_CAST_ERROR = 3 };

// How the comparison under way pairs atoms of different types: as XPath 1.0
// converts them, or (XPath 2.0 and later) the general comparisons' rules,
// where an untyped value takes the other side's type and a pair of
// unrelated types is a type error, or the value comparisons' rules, where
// an untyped value is a string. Set by evaluate_comparison for its run.
enum comparison_rules { RULES_XPATH10, RULES_GENERAL, RULES_VALUE };
thread_local comparison_rules t_rules = RULES_XPATH10;
// The untyped text that could not be cast, for the message.
thread_local char t_cast_text[48];

compare_answer answer(bool v) { return v ? ANSWER_TRUE : ANSWER_FALSE; }

// The dateTime text a gYear, gYearMonth, gMonthDay, gDay or gMonth stands
// for (its first instant, on 1972 where no year is given), zone kept; false
// for a text of another shape.
bool gregorian_instant_text(char tag, const char* t, char* out, size_t size) {
    size_t n = std::strlen(t);
    size_t zone = n;
    if (n && t[n - 1] == 'Z') zone = n - 1;
    else if (n >= 6 && (t[n - 6] == '+' || t[n - 6] == '-') && t[n - 3] == ':') zone = n - 6;
    int body = static_cast<int>(zone);
    const char* z = t + zone;
    int w = -1;
    switch (tag) {
    case 'Y': w = std::snprintf(out, size, "%.*s-01-01T00:00:00%s", body, t, z); break;
    case 'J': w = std::snprintf(out, size, "%.*s-01T00:00:00%s", body, t, z); break;
    case 'K': w = body == 7 ? std::snprintf(out, size, "1972%.6sT00:00:00%s", t + 1, z) : -1; break;
    case 'Q': w = body == 5 ? std::snprintf(out, size, "1972-12-%.2sT00:00:00%s", t + 3, z) : -1; break;
    case 'H': w = body == 4 ? std::snprintf(out, size, "1972-%.2s-01T00:00:00%s", t + 2, z) : -1; break;
    default: break;
    }
    return w > 0 && static_cast<size_t>(w) < size;
}

// Dates, times and the Gregorian kinds compare as instants; a value
// without a zone takes the implicit one (UTC).
bool instant_of(char tag, const char* t, int64_t* whole, double* fraction) {
    if (tag == 'T' || tag == 'E' || tag == 't') return quorvel_dt_instant(t, whole, fraction) != 0;
    char text[96];
    return gregorian_instant_text(tag, t, text, sizeof text) && quorvel_dt_instant(text, whole, fraction);
}

// Two values of one typed family, given as their texts after the tag.
// general_duration: one of two durations is an xs:duration, neither of the
// two ordered kinds.
compare_answer compare_typed(int32_t op, char tag, const char* a, const char* b, bool general_duration) {
    bool equality = op == OP_EQ || op == OP_NE;
    if (tag == 'Z') {
        // QNames have equality only: namespace and local part, not prefix.
        if (equality) return answer(from_order(op, xpath_qname_equal(a, b) ? 0 : 1));
        return ANSWER_TYPE_ERROR;
    }
    if (tag == 'd') {
        double x, y;
        if (equality) {
            // Equal when both the months and the seconds are: P0M equals
            // PT0S, P1Y equals P12M, P1D never equals P1M.
            double xs, ys;
            if (dur_ms_parse(a, &x, &xs) && dur_ms_parse(b, &y, &ys))
                return answer(from_order(op, x == y && xs == ys ? 0 : 1));
            return answer(from_order(op, std::strcmp(a, b) ? 1 : 0));
        }
        // Only year-month durations among themselves, and day-time ones,
        // have an order.
        if (general_duration) return ANSWER_TYPE_ERROR;
        if (quorvel_dur_try_months(a, &x) && quorvel_dur_try_months(b, &y)) return answer(compare_numbers(op, x, y));
        if (quorvel_dur_try_seconds(a, &x) && quorvel_dur_try_seconds(b, &y)) return answer(compare_numbers(op, x, y));
        return ANSWER_TYPE_ERROR;
    }
    // Binary values order by their octets, whatever case or white space
    // their texts show.
    int octets = 0;
    if ((tag == 'X' || tag == 'W') && xpath_binary_order(tag, a, b, &octets)) return answer(from_order(op, octets));
    int64_t wa, wb;
    double fa, fb;
    if (std::strchr("TEtYJKQH", tag) && instant_of(tag, a, &wa, &fa) && instant_of(tag, b, &wb, &fb))
        return answer(from_order(op, wa != wb ? (wa < wb ? -1 : 1) : fa < fb ? -1 : fa > fb ? 1 : 0));
    return answer(compare_texts(op, a, b));
}

// The integer an exact number atom holds, or a whole one within the
// doubles' exact range; false for anything else.
bool atom_integer(const atom& a, int64_t* out) {
    if (a.kind != ATOM_NUMBER) return false;
    if (a.exact) {
        *out = a.exact_value;
        return true;
    }
    if (std::fabs(a.number) >= kXpathExactDoubleLimit || a.number != std::trunc(a.number)) return false;
    *out = static_cast<int64_t>(a.number);
    return true;
}


// An untyped value compared with a QName is cast to one: its prefix takes
// the namespace the query's prolog binds it to (or the default element
// namespace). The QName text (malloc'd), or NULL for none.
char* untyped_qname(const quorvel_xpath_context* c, const char* text) {
    if (!c) return nullptr;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') text++;
    size_t n = std::strlen(text);
    while (n && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\n' || text[n - 1] == '\r')) n--;
    const char* colon = static_cast<const char*>(std::memchr(text, ':', n));
    const char* uri = nullptr;
    if (!colon) {
        uri = c->default_element_ns;
    } else if (colon - text == 3 && !std::memcmp(text, "xml", 3)) {
        uri = "http://www.w3.org/XML/1998/namespace";
    } else {
        for (size_t i = 0; i < c->query_ns_count; i++) {
            const quorvel_xpath_query_ns& d = c->query_ns[i];
            if (d.prefix && d.uri && std::strlen(d.prefix) == static_cast<size_t>(colon - text) &&
                !std::memcmp(d.prefix, text, static_cast<size_t>(colon - text)))
                uri = d.uri;
        }
        if (!uri) return nullptr;
    }
    return xpath_qname_text(text, n, uri && uri[0] ? uri : nullptr);
}

// Reads an untyped value as an xs:double the way a cast does: blanks
// around, an optional sign, digits with an optional point and exponent, or
// INF, -INF, +INF and NaN; false for any other text.
bool untyped_double(const char* text, double* out) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    const char* end = p + std::strlen(p);
    while (end > p && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) end--;
    size_t n = static_cast<size_t>(end - p);
    auto is = [&](const char* word) { return n == std::strlen(word) && !std::memcmp(p, word, n); };
    if (is("INF") || is("+INF")) return *out = INFINITY, true;
    if (is("-INF")) return *out = -INFINITY, true;
    if (is("NaN")) return *out = NAN, true;
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) q++;
    size_t digits = 0;
    while (q < end && is_digit(*q)) q++, digits++;
    if (q < end && *q == '.') {
        q++;
        while (q < end && is_digit(*q)) q++, digits++;
    }
    if (!digits) return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        q++;
        if (q < end && (*q == '+' || *q == '-')) q++;
        size_t exponent = 0;
        while (q < end && is_digit(*q)) q++, exponent++;
        if (!exponent) return false;
    }
    if (q != end) return false;
    // The text is a number as checked: strtod reads just that, and stops at
    // any blanks after it.
    *out = quorvel_read_double(p);
    return true;
}

// An untyped value cast to xs:boolean: 1 or 0, -1 for a text that is none
// of its lexical forms.
int untyped_boolean(const char* text) {
    const char* t = text;
    while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r') t++;
    size_t n = std::strlen(t);
    while (n && (t[n - 1] == ' ' || t[n - 1] == '\t' || t[n - 1] == '\n' || t[n - 1] == '\r')) n--;
    if ((n == 4 && !std::memcmp(t, "true", 4)) || (n == 1 && t[0] == '1')) return 1;
    if ((n == 5 && !std::memcmp(t, "false", 5)) || (n == 1 && t[0] == '0')) return 0;
    return -1;
}

void note_cast_text(const char* text) { std::snprintf(t_cast_text, sizeof t_cast_text, "%s", text); }

// Pairs two atoms under the rules of XPath 2.0 and later: an untyped value
// takes the other side's type (a string beside a string or an untyped
// value; in a value comparison always a string), and two values of
// unrelated types have no comparison (XPTY0004), nor has an untyped value
// that does not cast to the other side's type (FORG0001). True with the error in *decided
// when the pair is decided here; an untyped value cast to a number leaves
// its value in *cast.
bool strict_pair(const atom& a, const atom& b, compare_answer* decided, double* cast) {
    auto kind_of = [](const atom& v) {
        return v.kind == ATOM_UNTYPED && t_rules == RULES_VALUE ? ATOM_STRING : v.kind;
    };
    atom_kind ka = kind_of(a), kb = kind_of(b);
    if (ka == kb) {
        if (ka == ATOM_TYPED && a.tag != b.tag) return *decided = ANSWER_TYPE_ERROR, true;
        return false;
    }
    // One side untyped (general comparisons only): cast to the other's type.
    if (ka == ATOM_UNTYPED || kb == ATOM_UNTYPED) {
        const atom& u = ka == ATOM_UNTYPED ? a : b;
        atom_kind other = ka == ATOM_UNTYPED ? kb : ka;
        // Beside a number it is cast to xs:double: a node's value or an
        // xs:untypedAtomic value that is no number fails (FORG0001).
        if (other == ATOM_NUMBER) {
            if (!untyped_double(u.text, cast)) {
                note_cast_text(u.text);
                return *decided = ANSWER_CAST_ERROR, true;
            }
            return false;
        }
        if (other == ATOM_BOOLEAN) {
            if (untyped_boolean(u.text) < 0) {
                note_cast_text(u.text);
                return *decided = ANSWER_CAST_ERROR, true;
            }
            return false;
        }
        return false;  // strings and typed values take the untyped text as their own
    }
    return *decided = ANSWER_TYPE_ERROR, true;
}

// The type a typed atom's value belongs to, by its family letter; for a
// duration the kind its text shows (a plain xs:duration is flagged).
const char* typed_atom_type(const atom& t) {
    if (t.tag == 'd') {
        if (t.general_duration) return "xs:duration";
        bool day_time = std::strchr(t.text, 'D') || std::strchr(t.text, 'T');
        bool year_month = std::strchr(t.text, 'Y') || std::strchr(t.text, 'M') != nullptr;
        if (day_time && year_month) {
            const char* m = std::strchr(t.text, 'M');
            const char* tee = std::strchr(t.text, 'T');
            // "PT1M" is minutes; a month before the T makes it both kinds.
            if (!tee || (m && m < tee) || std::strchr(t.text, 'Y')) return "xs:duration";
        }
        return day_time ? "xs:dayTimeDuration" : "xs:yearMonthDuration";
    }
    for (const quorvel_xpath_family& f : xq_family_table)
        if (f.tag == t.tag) return f.type_name;
    return nullptr;
}

// A general comparison of an untyped value with a typed one: the untyped
// value is cast to the other's type (its blanks trimmed, its lexical form
// checked), so "0" beside a duration is a cast error (FORG0001), never a
// mere inequality, and "0a" equals the hexBinary 0A.
compare_answer compare_cast_untyped(int32_t op, const atom& a, const atom& b, quorvel_xpath_context* c) {
    const atom& u = a.kind == ATOM_UNTYPED ? a : b;
    const atom& t = a.kind == ATOM_UNTYPED ? b : a;
    const char* type = typed_atom_type(t);
    if (!type) return compare_typed(op, t.tag, a.text, b.text, a.general_duration || b.general_duration);
    result value{};
    value.kind = XPATH_STRING;
    value.value.string = const_cast<char*>(u.text);
    value.type_name = "xs:untypedAtomic";
    result* cast = xpath_cast_value(c, &value, type);
    if (!cast) {
        note_cast_text(u.text);
        return ANSWER_CAST_ERROR;
    }
    const char* text = cast->kind == XPATH_STRING && cast->value.string ? cast->value.string : "";
    bool general = a.general_duration || b.general_duration || !std::strcmp(type, "xs:duration");
    compare_answer d = a.kind == ATOM_UNTYPED ? compare_typed(op, t.tag, text, t.text, general)
                                              : compare_typed(op, t.tag, t.text, text, general);
    xpath_result_free(cast);
    return d;
}

// node_numbers: two node values order as numbers (XPath 1.0).
compare_answer compare_atoms(int32_t op, const atom& a, const atom& b, bool node_numbers,
                             const quorvel_xpath_context* c = nullptr) {
    xpath_tls().comparisons++;
    if (a.kind == ATOM_NONE || b.kind == ATOM_NONE) return ANSWER_FALSE;
    double cast = NAN;  // the untyped side's value beside a number, outside XPath 1.0 rules
    if (t_rules != RULES_XPATH10) {
        compare_answer decided;
        if (strict_pair(a, b, &decided, &cast)) return decided;
        if (t_rules == RULES_VALUE && (a.kind == ATOM_UNTYPED || b.kind == ATOM_UNTYPED) &&
            (a.kind == ATOM_STRING || b.kind == ATOM_STRING || (a.kind == ATOM_UNTYPED && b.kind == ATOM_UNTYPED)))
            return answer(compare_texts(op, a.text, b.text));
    }
    if (a.kind == ATOM_BOOLEAN || b.kind == ATOM_BOOLEAN) {
        if (t_rules != RULES_XPATH10 && (a.kind == ATOM_UNTYPED || b.kind == ATOM_UNTYPED)) {
            // An untyped value cast to a boolean takes its lexical forms.
            bool x = a.kind == ATOM_UNTYPED ? untyped_boolean(a.text) > 0 : atom_boolean(a);
            bool y = b.kind == ATOM_UNTYPED ? untyped_boolean(b.text) > 0 : atom_boolean(b);
            if (op == OP_EQ || op == OP_NE) return answer(from_order(op, x == y ? 0 : 1));
            return answer(compare_numbers(op, x ? 1 : 0, y ? 1 : 0));
        }
        if (op == OP_EQ || op == OP_NE) return answer(from_order(op, atom_boolean(a) == atom_boolean(b) ? 0 : 1));
        // An ordering turns both sides into numbers, never into booleans:
        // under XPath 1.0 rules 2 > true() is 2 > 1, and false() < 'x'
        // meets NaN. Later rules reach here with two booleans only.
        return answer(compare_numbers(op, atom_number(a), atom_number(b)));
    }
    if (a.kind == ATOM_NUMBER || b.kind == ATOM_NUMBER) {
        int64_t i, j;
        // Two integers past 2^53 meet on their exact values; beside a float
        // or double an integer is promoted first.
        bool promoted = a.single || a.wide || b.single || b.wide;
        if ((a.exact || b.exact) && !promoted && atom_integer(a, &i) && atom_integer(b, &j))
            return answer(from_order(op, i < j ? -1 : i > j ? 1 : 0));
        // An integer or decimal with more digits than a double holds meets
        // another integer or decimal on their exact values.
        if ((a.digits || b.digits) && a.kind == ATOM_NUMBER && b.kind == ATOM_NUMBER && !a.single && !a.wide &&
            !b.single && !b.wide) {
            xpath_decimal x, y;
            if (atom_decimal(a, &x) && atom_decimal(b, &y)) return answer(from_order(op, xpath_decimal_compare(x, y)));
        }
        // Outside XPath 1.0 rules an untyped value was cast as xs:double
        // (its every lexical form, "1e3" and "INF" too) by strict_pair.
        bool cast_a = t_rules != RULES_XPATH10 && a.kind == ATOM_UNTYPED;
        bool cast_b = t_rules != RULES_XPATH10 && b.kind == ATOM_UNTYPED;
        double x = cast_a ? cast : atom_number(a), y = cast_b ? cast : atom_number(b);
        // A float meets a double (or a value read as one) as a double: only
        // the float is taken at its own precision. Beside a float any other
        // number is promoted to a float.
        bool a_wide = a.kind != ATOM_NUMBER || a.wide, b_wide = b.kind != ATOM_NUMBER || b.wide;
        if (a.single && !b.single && b_wide) {
            x = single_precision(x);
        } else if (b.single && !a.single && a_wide) {
            y = single_precision(y);
        } else if (a.single || b.single) {
            x = single_precision(x);
            y = single_precision(y);
        }
        return answer(compare_numbers(op, x, y));
    }
    if (a.kind == ATOM_TYPED || b.kind == ATOM_TYPED) {
        char tag = a.kind == ATOM_TYPED ? a.tag : b.tag;
        bool comparable = (a.kind == ATOM_TYPED || a.kind == ATOM_UNTYPED) &&
                          (b.kind == ATOM_TYPED || b.kind == ATOM_UNTYPED) &&
                          (a.kind != ATOM_TYPED || b.kind != ATOM_TYPED || a.tag == b.tag);
        if (!comparable) return answer(op == OP_NE);
        bool one_untyped = a.kind == ATOM_UNTYPED || b.kind == ATOM_UNTYPED;
        if (tag == 'Z' && one_untyped && (op == OP_EQ || op == OP_NE || t_rules == RULES_GENERAL)) {
            char* cast = untyped_qname(c, a.kind == ATOM_UNTYPED ? a.text : b.text);
            if (cast) {
                if (op != OP_EQ && op != OP_NE) {
                    xpath_small_free(cast);
                    return ANSWER_TYPE_ERROR;
                }
                bool same = xpath_qname_equal(cast, a.kind == ATOM_UNTYPED ? b.text : a.text) != 0;
                xpath_small_free(cast);
                return answer(from_order(op, same ? 0 : 1));
            }
            if (t_rules == RULES_GENERAL && c) {
                note_cast_text(a.kind == ATOM_UNTYPED ? a.text : b.text);
                return ANSWER_CAST_ERROR;
            }
        }
        if (one_untyped && tag != 'Z' && t_rules == RULES_GENERAL && c)
            return compare_cast_untyped(op, a, b, const_cast<quorvel_xpath_context*>(c));
        return compare_typed(op, tag, a.text, b.text, a.general_duration || b.general_duration);
    }
    // Strings and node values: equal when their texts are. XPath 1.0 rules
    // order them as numbers (a comparison with <, >, <= or >= converts
    // both sides to numbers there); later rules order two strings by code
    // points, whatever they look like.
    if (op == OP_EQ || op == OP_NE) return answer(compare_texts(op, a.text, b.text));
    if (t_rules == RULES_XPATH10 && c && c->node_values_as_numbers)
        return answer(compare_numbers(op, xpath_string_to_number(a.text), xpath_string_to_number(b.text)));
    if (a.kind == ATOM_STRING && b.kind == ATOM_STRING) return answer(compare_texts(op, a.text, b.text));
    // Two node values order as numbers where XPath 1.0 rules hold, as it
    // orders node sets; otherwise, and where either is an xs:untypedAtomic
    // value (which XPath 1.0 never makes), as strings, and so does a node
    // value against a string. Numeric content under a schema reads as
    // numbers through its type (item_atom).
    if (node_numbers && a.kind == ATOM_UNTYPED && b.kind == ATOM_UNTYPED && !a.untyped_value && !b.untyped_value)
        return answer(compare_numbers(op, xpath_string_to_number(a.text), xpath_string_to_number(b.text)));
    return answer(compare_texts(op, a.text, b.text));
}

// ---- Comparisons of two operands -------------------------------------------------------------------

int32_t flip(int32_t op) {
    switch (op) {
    case OP_LT: return OP_GT;
    case OP_LE: return OP_GE;
    case OP_GT: return OP_LT;
    case OP_GE: return OP_LE;
    default: return op;
    }
}

constexpr int kOutOfMemory = -1;
constexpr int kTypeError = -2;
constexpr int kCastError = -3;

// The set-level code of an error answer, 0 for a plain answer.
int error_of(compare_answer d) { return d == ANSWER_TYPE_ERROR ? kTypeError : d == ANSWER_CAST_ERROR ? kCastError : 0; }

// Some item of the set compared with the value: 1 or 0; kOutOfMemory, or
// kTypeError for a pair that has no order.
int compare_set_atom(const quorvel_xpath_context* c, int32_t op, const nodeset* s, const atom& v) {
    if (!s) return 0;
    for (size_t i = 0; i < s->count; i++) {
        if (!is_item(s->items[i])) continue;
        atom a;
        if (!item_atom(c, s->items[i], &a)) return kOutOfMemory;
        compare_answer d = compare_atoms(op, a, v, c->node_values_as_numbers, c);
        if (int error = error_of(d)) return error;
        if (d == ANSWER_TRUE) return 1;
    }
    return 0;
}

uint64_t text_hash(const char* s) {
    uint64_t h = 1469598103934665603ull;
    for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
    return h ^ (h >> 29);
}

// Whether a string is shaped like a duration, a time or a date (a text
// that begins with a digit and holds a colon or reads like a date): such
// strings meet the other side's strings one by one.
bool shaped_string(const char* t) {
    double v;
    if (quorvel_dur_try_seconds(t, &v) || quorvel_dur_try_months(t, &v)) return true;
    return is_digit(t[0]) && (std::strchr(t, ':') || date_shaped(t));
}

// Equality between two long sequences: a node value (untyped) equals
// another node value or a string exactly when their code points do, and so
// do two strings unless one is shaped like a duration, a time or a date.
// The right side's node values and strings go into a table each left value
// looks up; the pairs that compare otherwise compare one by one as the
// loop does. 1, 0 or kOutOfMemory.
int equal_sets_hashed(const quorvel_xpath_context* c, const nodeset* a, const atom* right, size_t nb) {
    size_t size = 16;
    while (size < nb * 2) size *= 2;
    auto* buckets = static_cast<uint32_t*>(quorvel_plain_calloc(size, sizeof(uint32_t)));
    auto* next = static_cast<uint32_t*>(quorvel_plain_malloc(nb * sizeof(uint32_t)));
    auto* others = static_cast<uint32_t*>(quorvel_plain_malloc(nb * sizeof(uint32_t)));
    auto* strings = static_cast<uint32_t*>(quorvel_plain_malloc(nb * sizeof(uint32_t)));
    size_t other_count = 0, string_count = 0, filed = 0;
    int found = buckets && next && others && strings ? 0 : kOutOfMemory;
    for (size_t j = nb; found == 0 && j-- > 0;) {
        if (right[j].kind != ATOM_UNTYPED && right[j].kind != ATOM_STRING) continue;
        size_t k = text_hash(right[j].text) & (size - 1);
        next[j] = buckets[k];
        buckets[k] = static_cast<uint32_t>(j + 1);
        filed++;
    }
    for (size_t j = 0; found == 0 && j < nb; j++) {
        if (right[j].kind == ATOM_STRING) strings[string_count++] = static_cast<uint32_t>(j);
        else if (right[j].kind != ATOM_NONE && right[j].kind != ATOM_UNTYPED) others[other_count++] = static_cast<uint32_t>(j);
    }
    for (size_t i = 0; i < a->count && found == 0; i++) {
        if (!is_item(a->items[i])) continue;
        atom left;
        if (!item_atom(c, a->items[i], &left)) {
            found = kOutOfMemory;
            break;
        }
        if (left.kind == ATOM_NONE) continue;
        bool textual = left.kind == ATOM_UNTYPED || left.kind == ATOM_STRING;
        // A shaped string meets the right side's strings one by one.
        bool shaped = left.kind == ATOM_STRING && string_count && shaped_string(left.text);
        if (textual && filed) {
            xpath_tls().comparisons++;
            for (uint32_t k = buckets[text_hash(left.text) & (size - 1)]; k && !found; k = next[k - 1])
                if ((!shaped || right[k - 1].kind == ATOM_UNTYPED) && !std::strcmp(left.text, right[k - 1].text))
                    found = 1;
        }
        auto pair = [&](const atom& r) {
            compare_answer d = compare_atoms(OP_EQ, left, r, c->node_values_as_numbers, c);
            if (int error = error_of(d)) found = error;
            else if (d == ANSWER_TRUE) found = 1;
        };
        for (size_t o = 0; shaped && o < string_count && !found; o++) pair(right[strings[o]]);
        for (size_t o = 0; o < other_count && !found; o++) pair(right[others[o]]);
        for (size_t j = 0; !textual && j < nb && !found; j++)
            if (right[j].kind == ATOM_UNTYPED || right[j].kind == ATOM_STRING) pair(right[j]);
    }
    std::free(buckets);
    std::free(next);
    std::free(others);
    std::free(strings);
    return found;
}

int compare_sets(const quorvel_xpath_context* c, int32_t op, const nodeset* a, const nodeset* b) {
    size_t na = a ? a->count : 0, nb = b ? b->count : 0;
    if (!na || !nb) return 0;
    if (nb == 1) {
        atom right;
        if (!is_item(b->items[0])) return 0;
        if (!item_atom(c, b->items[0], &right)) return -1;
        return compare_set_atom(c, op, a, right);
    }
    auto* right = static_cast<atom*>(quorvel_plain_malloc(nb * sizeof(atom)));
    if (!right) return -1;
    for (size_t j = 0; j < nb; j++) new (&right[j]) atom();
    int found = 0;
    for (size_t j = 0; j < nb && found >= 0; j++)
        if (is_item(b->items[j]) && !item_atom(c, b->items[j], &right[j])) found = -1;
    // Equality of two sequences past a few items each: through a table
    // (equality never meets a pair without an order, so any order of the
    // pairs gives the same answer).
    if (found == 0 && op == OP_EQ && na >= 4 && nb >= 8 && nb < UINT32_MAX) {
        found = equal_sets_hashed(c, a, right, nb);
        na = 0;
    }
    for (size_t i = 0; i < na && found == 0; i++) {
        if (!is_item(a->items[i])) continue;
        atom left;
        if (!item_atom(c, a->items[i], &left)) {
            found = -1;
            break;
        }
        for (size_t j = 0; j < nb && !found; j++) {
            compare_answer d = compare_atoms(op, left, right[j], c->node_values_as_numbers, c);
            if (int error = error_of(d)) found = error;
            else if (d == ANSWER_TRUE) found = 1;
        }
    }
    for (size_t j = 0; j < nb; j++) right[j].~atom();
    std::free(right);
    return found;
}

bool set_has_items(const nodeset* s) {
    if (!s) return false;
    for (size_t i = 0; i < s->count; i++)
        if (is_item(s->items[i])) return true;
    return false;
}

// value: a value comparison (eq, lt, ...), else a general one (=, <, ...).
result* evaluate_comparison(quorvel_xpath_context* c, int32_t op, const result* a, const result* b, bool value) {
    int v;
    bool strict = !c->node_values_as_numbers;
    comparison_rules saved_rules = t_rules;
    t_rules = !strict ? RULES_XPATH10 : value ? RULES_VALUE : RULES_GENERAL;
    bool a_set = a->kind == XPATH_NODESET, b_set = b->kind == XPATH_NODESET;
    if (a_set && b_set) {
        v = compare_sets(c, op, a->value.nodeset, b->value.nodeset);
    } else if (a_set || b_set) {
        const result* set = a_set ? a : b;
        const result* other = a_set ? b : a;
        int32_t set_op = a_set ? op : flip(op);
        if (other->kind == XPATH_BOOLEAN && !strict) {
            // A node set against a boolean: its own boolean value.
            atom x, y;
            x.kind = y.kind = ATOM_BOOLEAN;
            x.boolean = set_has_items(set->value.nodeset);
            y.boolean = other->value.boolean != 0;
            v = compare_atoms(set_op, x, y, false);
        } else {
            atom value_atom_;
            value_atom(other, &value_atom_);
            v = compare_set_atom(c, set_op, set->value.nodeset, value_atom_);
        }
    } else {
        atom x, y;
        value_atom(a, &x);
        value_atom(b, &y);
        compare_answer d = compare_atoms(op, x, y, false, c);
        v = error_of(d) ? error_of(d) : d;
    }
    t_rules = saved_rules;
    if (v == kTypeError) {
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: Values of these types cannot be compared");
        return nullptr;
    }
    if (v == kCastError) {
        xpath_context_fail_code(c, "FORG0001", "FORG0001: The untyped value '%s' cannot be cast for the comparison",
                                t_cast_text);
        return nullptr;
    }
    if (v < 0) return oom(c);
    return boolean_result(c, v != 0);
}

// ---- Node comparisons ------------------------------------------------------------------------------

quorvel_node* first_node(const result* r) {
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return nullptr;
    const nodeset* s = r->value.nodeset;
    for (size_t i = 0; i < s->count; i++)
        if (is_item(s->items[i])) return s->items[i];
    return nullptr;
}

// Whether an item is a node: a tree or synthetic node, or a carrier that
// refers to one.
bool node_item(const quorvel_node* n) {
    if (n->kind != kXpathCarrierNode) return true;
    auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    const char* t = k->text ? k->text : "";
    return k->ref_kind == XPATH_REF_NODE || (t[0] == kXpathTagMark && (t[1] == kXpathTagNodeRef || t[1] == kXpathTagAttribute));
}

// An operand of is, << or >>: a node or nothing. Several items, or an
// item that is not a node, are a type error.
bool node_operand(const result* r) {
    if (r->kind != XPATH_NODESET) return false;
    size_t count = 0;
    for (size_t i = 0; r->value.nodeset && i < r->value.nodeset->count; i++) {
        const quorvel_node* n = r->value.nodeset->items[i];
        if (!is_item(n)) continue;
        if (++count > 1 || !node_item(n)) return false;
    }
    return true;
}

result* evaluate_node_comparison(quorvel_xpath_context* c, int32_t op, const result* a, const result* b) {
    if (!node_operand(a) || !node_operand(b)) {
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: The operands of is, << and >> must be single nodes");
        return nullptr;
    }
    quorvel_node* x = first_node(a);
    quorvel_node* y = first_node(b);
    if (!x || !y) return boolean_result(c, false);
    bool xc = x->kind == kXpathCarrierNode, yc = y->kind == kXpathCarrierNode;
    if (op == OP_IS && (xc || yc)) {
        if (xc != yc) return boolean_result(c, false);
        char* tx = get_node_text(x);
        char* ty = get_node_text(y);
        bool same = tx && ty && !std::strcmp(tx, ty);
        xpath_small_free(tx);
        xpath_small_free(ty);
        if (!tx || !ty) return oom(c);
        return boolean_result(c, same);
    }
    if (x == y) return boolean_result(c, op == OP_IS);
    // Two records of one attribute or namespace node are one node: the
    // document-order sort keeps one of them.
    nodeset* pair = xpath_nodeset_new();
    if (!pair || !xpath_nodeset_add_fast(pair, x) || !xpath_nodeset_add_fast(pair, y)) {
        xpath_nodeset_free(pair);
        return oom(c);
    }
    if (!xpath_nodeset_sort_doc_order(c, pair)) {
        xpath_nodeset_free(pair);
        return oom(c);
    }
    bool same = pair->count == 1;
    bool x_first = pair->items[0] == x;
    xpath_nodeset_free(pair);
    if (op == OP_IS) return boolean_result(c, same);
    if (same) return boolean_result(c, false);
    return boolean_result(c, op == OP_PRECEDES ? x_first : !x_first);
}

// ---- Arithmetic ------------------------------------------------------------------------------------

result* fail(quorvel_xpath_context* c, const char* message) {
    xpath_context_fail(c, "%s", message);
    return nullptr;
}

result* numeric_arithmetic(quorvel_xpath_context* c, int32_t op, double a, double b) {
    switch (op) {
    case OP_ADD: return number_result(c, a + b);
    case OP_SUB: return number_result(c, a - b);
    case OP_MUL: return number_result(c, a * b);
    case OP_DIV: return number_result(c, a / b);
    case OP_MOD: return number_result(c, std::fmod(a, b));
    default: {
        // Integer division of the numbers as given: never a C integer
        // division, so no operand can trap.
        if (b == 0) return fail(c, "FOAR0001: Division by zero");
        if (std::isnan(a) || std::isnan(b) || std::isinf(a))
            return fail(c, "FOAR0002: Numeric operation overflow/underflow");
        double q = std::trunc(a / b);
        if (std::isnan(q) || std::fabs(q) >= 9223372036854775808.0)
            return fail(c, "FOAR0002: Numeric operation overflow/underflow");
        return number_result(c, q + 0.0);
    }
    }
}

result* exact_integer_result(quorvel_xpath_context* c, int64_t v) {
    result* r = number_result(c, static_cast<double>(v));
    if (r && std::fabs(r->value.number) >= kXpathExactDoubleLimit) {
        r->exact_integer_set = 1;
        r->exact_integer = v;
    }
    return r;
}

// Integer arithmetic on two integers, exact past the doubles' 2^53. A
// result past 64 bits is left to the doubles (*handled false).
result* exact_arithmetic(quorvel_xpath_context* c, int32_t op, int64_t x, int64_t y, bool* handled) {
    if (op == OP_IDIV && y == 0) {
        *handled = true;
        return fail(c, "FOAR0001: Division by zero");
    }
    if (op == OP_IDIV && x == INT64_MIN && y == -1) {
        *handled = true;
        return fail(c, "FOAR0002: Numeric operation overflow/underflow");
    }
    // A zero divisor of mod keeps the doubles' NaN, as mod has always
    // given; an overflow is left to the doubles too.
    int64_t v;
    if (!xpath_integer_operation(op, x, y, &v)) return nullptr;
    *handled = true;
    return exact_integer_result(c, v);
}

// Where a numeric type stands in promotion: integer, decimal, float, double.
int numeric_rank(const char* type) {
    static const char* const order[] = {"xs:integer", "xs:decimal", "xs:float"};
    for (int i = 0; i < 3; i++)
        if (!std::strcmp(type, order[i])) return i;
    return 3;
}

// Gives r the numeric type an operation on operands of that type yields.
// Integers stay untagged: their type follows from their whole value, and a
// result too large for an integer then reads as a double. A decimal or
// integer operation that leaves the finite numbers (a division by zero, as
// numbers have always divided here) stays an untagged double.
result* with_numeric_type(result* r, const char* type, bool typed, bool integer_division) {
    if (!r) return nullptr;
    int rank = numeric_rank(type);
    if (rank < 2 && !std::isfinite(r->value.number)) return r;
    switch (rank) {
    case 0:
        if (integer_division) r->type_name = "xs:decimal";
        return r;
    case 2:
        r->value.number = single_precision(r->value.number);
        r->typed_number = 1;
        break;
    case 3:
        r->typed_number = typed;
        break;
    default:
        break;
    }
    r->type_name = type;
    return r;
}

// Integer and decimal arithmetic, exact: an integer past 64 bits and
// every decimal are computed on their digits, and a result past the
// precision is an overflow, never a double.
result* decimal_arithmetic(quorvel_xpath_context* c, int32_t op, const xpath_decimal& x, const xpath_decimal& y,
                           bool integers) {
    xpath_decimal v;
    xpath_decimal_status s;
    switch (op) {
    case OP_ADD: s = xpath_decimal_add(x, y, &v); break;
    case OP_SUB: s = xpath_decimal_sub(x, y, &v); break;
    case OP_MUL: s = xpath_decimal_mul(x, y, &v); break;
    case OP_DIV: s = xpath_decimal_div(x, y, &v); break;
    case OP_MOD: s = xpath_decimal_mod(x, y, &v); break;
    default: s = xpath_decimal_idiv(x, y, &v); break;
    }
    if (s == XPATH_DECIMAL_ZERO_DIVISOR) return fail(c, "FOAR0001: Division by zero");
    if (s != XPATH_DECIMAL_OK) return fail(c, "FOAR0002: Numeric operation overflow/underflow");
    result* r = xpath_decimal_result(v, op == OP_IDIV || (integers && op != OP_DIV));
    return r ? r : oom(c);
}

// Arithmetic on numbers: both operands are promoted to their common type,
// and integers divide into a decimal; idiv always gives an integer.
result* typed_arithmetic(quorvel_xpath_context* c, int32_t op, const result* a, const result* b) {
    int64_t x, y;
    // Only doubles and floats divide by zero into INF or NaN: integers and
    // decimals raise FOAR0001 (XPath 1.0 rules keep every number a double).
    bool xpath10 = xpath_thread_xpath10();
    if ((op == OP_DIV || op == OP_MOD) && !xpath10 && xpath_to_number(b) == 0 &&
        numeric_rank(xpath_numeric_type(a)) < 2 && numeric_rank(xpath_numeric_type(b)) < 2)
        return fail(c, "FOAR0001: Division by zero");
    if (op != OP_DIV && !xpath10 && xpath_exact_integer(a, &x) && xpath_exact_integer(b, &y)) {
        bool handled = false;
        result* exact = exact_arithmetic(c, op, x, y, &handled);
        if (handled) return exact;
    }
    const char* ta = xpath_numeric_type(a);
    const char* tb = xpath_numeric_type(b);
    int ra = numeric_rank(ta), rb = numeric_rank(tb);
    if (!xpath10 && ra < 2 && rb < 2) {
        xpath_decimal dx, dy;
        xpath_decimal_status sx = xpath_result_decimal(a, &dx);
        xpath_decimal_status sy = sx == XPATH_DECIMAL_OK ? xpath_result_decimal(b, &dy) : sx;
        if (sx == XPATH_DECIMAL_OK && sy == XPATH_DECIMAL_OK) return decimal_arithmetic(c, op, dx, dy, ra == 0 && rb == 0);
        if (sx == XPATH_DECIMAL_OVERFLOW || sy == XPATH_DECIMAL_OVERFLOW)
            return fail(c, "FOAR0002: Numeric operation overflow/underflow");
    }
    result* r = numeric_arithmetic(c, op, xpath_to_number(a), xpath_to_number(b));
    if (op == OP_IDIV) return r;
    bool typed = (a->kind == XPATH_NUMBER && a->typed_number) || (b->kind == XPATH_NUMBER && b->typed_number);
    return with_numeric_type(r, ra >= rb ? ta : tb, typed, op == OP_DIV);
}

// What an arithmetic operand is when a duration, date or time may take
// part. Typed values (casts, constructors, typed items) know their type;
// untyped values and plain strings never stand for one, whatever their
// text looks like: XPath 1.0 rules read them as numbers ('PT1H' * 2 is
// NaN), later rules refuse them.
enum temporal_kind { TK_NONE, TK_YEAR_MONTH, TK_DAY_TIME, TK_DURATION, TK_DATE, TK_DATE_TIME, TK_TIME, TK_OTHER };

struct temporal {
    temporal_kind kind = TK_NONE;
    bool typed = false;
    const char* text = nullptr;
    double amount = 0;  // months or seconds of a duration
};

temporal_kind kind_of_tag(char tag) {
    switch (tag) {
    case 'E': return TK_DATE;
    case 'T': return TK_DATE_TIME;
    case 't': return TK_TIME;
    default: return TK_OTHER;
    }
}

void read_duration(temporal* t) {
    if (quorvel_dur_try_seconds(t->text, &t->amount)) t->kind = TK_DAY_TIME;
    else if (quorvel_dur_try_months(t->text, &t->amount)) t->kind = TK_YEAR_MONTH;
    else t->kind = TK_DURATION;
}

temporal temporal_of(const result* r) {
    temporal t;
    if (r->kind == XPATH_STRING) {
        char tag = family_tag(r->type_name);
        if (!tag || tag == 'U') return t;
        t.text = r->value.string ? r->value.string : "";
        t.typed = true;
        if (tag == 'd') {
            read_duration(&t);
            if (!std::strcmp(r->type_name, "xs:duration")) t.kind = TK_DURATION;
        } else {
            t.kind = kind_of_tag(tag);
        }
        return t;
    }
    if (r->kind != XPATH_NODESET || !r->value.nodeset || r->value.nodeset->count != 1) return t;
    quorvel_node* n = r->value.nodeset->items[0];
    if (!is_item(n) || n->kind != kXpathCarrierNode) return t;
    auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    const char* x = carrier->text;
    if (!x || carrier->ref_kind != XPATH_REF_NONE || x[0] != kXpathTagMark) return t;
    char tag = x[1];
    if (tag == 'U') return t;
    if (tag == 'd' || tag == 'T' || tag == 't' || (tag == kXpathTagEmpty && x[2])) {
        t.text = x + 2;
        t.typed = true;
        if (tag == 'd') read_duration(&t);
        else t.kind = kind_of_tag(tag);
        return t;
    }
    for (const quorvel_xpath_family& f : xq_family_table)
        if (f.tag == tag) {
            t.kind = TK_OTHER;
            t.typed = true;
            t.text = x + 2;
        }
    return t;
}

result* typed_string_result(quorvel_xpath_context* c, const char* text, const char* type_name) {
    result* r = string_result(c, text, std::strlen(text));
    if (r) r->type_name = type_name;
    return r;
}

result* day_time_result(quorvel_xpath_context* c, double seconds) {
    if (std::isnan(seconds)) return fail(c, "FOCA0005: NaN supplied as float/double value");
    if (!std::isfinite(seconds) || std::fabs(seconds) > 8e22) return fail(c, "FODT0002: Duration value out of range");
    char buf[64];
    quorvel_dur_format(buf, seconds == 0 ? 0.0 : seconds);
    return typed_string_result(c, buf, "xs:dayTimeDuration");
}

result* year_month_result(quorvel_xpath_context* c, double months) {
    if (std::isnan(months)) return fail(c, "FOCA0005: NaN supplied as float/double value");
    // The nearest month, halves rounded up (as round() does).
    double rounded = std::floor(months + 0.5);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
        return fail(c, "FODT0002: Duration value out of range");
    char buf[40];
    quorvel_dur_format_months(buf, sizeof buf, rounded);
    return typed_string_result(c, buf, "xs:yearMonthDuration");
}

const char* type_of_kind(temporal_kind k) {
    return k == TK_DATE ? "xs:date" : k == TK_DATE_TIME ? "xs:dateTime" : "xs:time";
}

result* shifted_result(quorvel_xpath_context* c, const temporal& date, double amount, bool months, bool* handled) {
    char buf[64];
    int ok = months ? quorvel_dt_shift_months(date.text, buf, amount) : quorvel_dt_shift(date.text, buf, amount);
    if (ok < 0) {
        *handled = true;
        return fail(c, "FODT0001: Overflow/underflow in date/time operation");
    }
    if (!ok) {
        *handled = date.typed;
        return date.typed ? fail(c, "FORG0001: Invalid date/time value") : nullptr;
    }
    return typed_string_result(c, buf, date.typed ? type_of_kind(date.kind) : nullptr);
}

// The difference of two dates, dateTimes or times as a dayTimeDuration.
result* difference_result(quorvel_xpath_context* c, const temporal& a, const temporal& b, bool* handled) {
    int64_t wa, wb;
    double fa, fb;
    if (!quorvel_dt_instant(a.text, &wa, &fa) || !quorvel_dt_instant(b.text, &wb, &fb)) {
        *handled = a.typed || b.typed;
        return *handled ? fail(c, "FORG0001: Invalid date/time value") : nullptr;
    }
    double seconds = static_cast<double>(wa - wb) + (fa - fb);
    // Fractions below the nanosecond are noise of the binary fractions.
    seconds = std::nearbyint(seconds * 1e9) / 1e9;
    return day_time_result(c, seconds);
}

bool empty_operand(const result* r) { return r->kind == XPATH_NODESET && !set_has_items(r->value.nodeset); }

// Items of a value (1 for a value that is not a sequence).
size_t item_count(const result* r) {
    if (r->kind != XPATH_NODESET) return 1;
    size_t n = 0;
    for (size_t i = 0; r->value.nodeset && i < r->value.nodeset->count; i++)
        if (is_item(r->value.nodeset->items[i])) n++;
    return n;
}

// Whether a value holds an array (or a map: atomizing refuses it).
bool holds_array(const result* r) {
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return false;
    const nodeset* s = r->value.nodeset;
    for (size_t i = 0; i < s->count; i++) {
        quorvel_node* n = s->items[i];
        if (!is_item(n) || n->kind != kXpathCarrierNode) continue;
        auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        if (c->ref_kind == XPATH_REF_MAP || (c->text && !std::strncmp(c->text, "\x03MAP", 4))) return true;
    }
    return false;
}

// Whether a value holds a function item (a named reference or an inline
// function; maps and arrays are told by holds_array).
bool holds_function(const result* r) {
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return false;
    const nodeset* s = r->value.nodeset;
    for (size_t i = 0; i < s->count; i++)
        if (is_item(s->items[i]) && xpath_item_is_function(s->items[i])) return true;
    return false;
}

// An operand of several items where one is required: outside XPath 1.0
// rules a type error. A node set a path selected keeps the 1.0 reading (its
// first node) except in XQuery.
bool several_items(const quorvel_xpath_context* c, const result* r) {
    // XPath 1.0 rules read a node set as its first node; the later
    // languages take one item where one is required.
    if (c->node_values_as_numbers || r->kind != XPATH_NODESET || !r->value.nodeset) return false;
    return item_count(r) > 1;
}

result* several_items_error(quorvel_xpath_context* c, result* a, result* b) {
    xpath_result_free(a);
    xpath_result_free(b);
    xpath_context_fail_code(c, "XPTY0004", "XPTY0004: An operand of more than one item where one is required");
    return nullptr;
}

// After arrays gave their members: an operand that still holds a map or a
// function item cannot be atomized (FOTY0013). True (both operands freed,
// the error set) when one does.
bool unatomizable_operand(quorvel_xpath_context* c, result* a, result* b) {
    if (!holds_array(a) && !holds_function(a) && (!b || (!holds_array(b) && !holds_function(b)))) return false;
    xpath_result_free(a);
    xpath_result_free(b);
    xpath_context_fail_code(c, "FOTY0013", "FOTY0013: A map or function item cannot be atomized");
    return true;
}

bool is_duration(temporal_kind k) { return k == TK_YEAR_MONTH || k == TK_DAY_TIME; }
bool is_instant(temporal_kind k) { return k == TK_DATE || k == TK_DATE_TIME || k == TK_TIME; }

result* type_error(quorvel_xpath_context* c, int32_t op) {
    static const char* const names[] = {"+", "-", "*", "div", "mod", "idiv"};
    const char* name = op >= OP_ADD && op <= OP_IDIV ? names[op - OP_ADD] : "?";
    xpath_context_fail_code(c, "XPTY0004", "XPTY0004: Operator %s is not defined for these operand types", name);
    return nullptr;
}

// An operand of arithmetic outside XPath 1.0 rules, after the dates and
// durations had their turn: a number stays, an untyped value (a node's, or
// xs:untypedAtomic) is cast to xs:double (FORG0001 when it is not one) and
// replaces *r, and anything else is a type error. False on failure, the
// message set.
bool strict_arithmetic_operand(quorvel_xpath_context* c, int32_t op, result** r) {
    atom a;
    if ((*r)->kind == XPATH_NODESET) {
        const nodeset* s = (*r)->value.nodeset;
        quorvel_node* item = nullptr;
        for (size_t i = 0; s && i < s->count && !item; i++)
            if (is_item(s->items[i])) item = s->items[i];
        if (!item) return true;
        if (!item_atom(c, item, &a)) {
            oom(c);
            return false;
        }
    } else {
        value_atom(*r, &a);
    }
    switch (a.kind) {
    case ATOM_NUMBER:
    case ATOM_NONE: return true;
    case ATOM_UNTYPED: {
        double v;
        if (!untyped_double(a.text, &v)) {
            note_cast_text(a.text);
            xpath_context_fail_code(c, "FORG0001", "FORG0001: The untyped value '%s' is not a number", t_cast_text);
            return false;
        }
        result* number = number_result(c, v);
        if (!number) return false;
        number->type_name = "xs:double";
        xpath_result_free(*r);
        *r = number;
        return true;
    }
    default: type_error(c, op); return false;
    }
}

// Arithmetic where a duration, date or time takes part; NULL with *handled
// false when no temporal rule applies (numbers, or untyped texts that fit
// no rule).
result* temporal_arithmetic(quorvel_xpath_context* c, int32_t op, const result* a, const result* b, bool* handled) {
    *handled = false;
    temporal x = temporal_of(a), y = temporal_of(b);
    if (x.kind == TK_NONE && y.kind == TK_NONE) return nullptr;
    bool any_typed = (x.typed && x.kind != TK_NONE) || (y.typed && y.kind != TK_NONE);
    *handled = true;
    double sign = op == OP_SUB ? -1 : 1;
    bool plus_minus = op == OP_ADD || op == OP_SUB;
    if (plus_minus && x.kind == y.kind && is_duration(x.kind)) {
        return x.kind == TK_DAY_TIME ? day_time_result(c, x.amount + sign * y.amount)
                                     : year_month_result(c, x.amount + sign * y.amount);
    }
    if (op == OP_DIV && x.kind == y.kind && is_duration(x.kind)) {
        if (y.amount == 0) return fail(c, "FOAR0001: Division by zero");
        // The quotient of two durations is a decimal, computed exactly on
        // their months or seconds.
        xpath_decimal dx, dy, q;
        if (xpath_decimal_from_double(x.amount, &dx) == XPATH_DECIMAL_OK &&
            xpath_decimal_from_double(y.amount, &dy) == XPATH_DECIMAL_OK &&
            xpath_decimal_div(dx, dy, &q) == XPATH_DECIMAL_OK) {
            result* exact = xpath_decimal_result(q, false);
            return exact ? exact : oom(c);
        }
        result* r = number_result(c, x.amount / y.amount);
        if (r) r->type_name = "xs:decimal";
        return r;
    }
    // The helpers below say whether their operand was a date after all; an
    // untyped text that is not one falls through to the rules after them.
    bool decided = false;
    if (plus_minus && is_instant(x.kind) && is_duration(y.kind) &&
        (x.kind != TK_TIME || y.kind == TK_DAY_TIME)) {
        result* r = shifted_result(c, x, sign * y.amount, y.kind == TK_YEAR_MONTH, &decided);
        if (r || decided) return r;
    }
    if (op == OP_ADD && is_duration(x.kind) && is_instant(y.kind) && (y.kind != TK_TIME || x.kind == TK_DAY_TIME)) {
        result* r = shifted_result(c, y, x.amount, x.kind == TK_YEAR_MONTH, &decided);
        if (r || decided) return r;
    }
    if (op == OP_SUB && is_instant(x.kind) && x.kind == y.kind) {
        result* r = difference_result(c, x, y, &decided);
        if (r || decided) return r;
    }
    bool x_duration = is_duration(x.kind), y_duration = is_duration(y.kind);
    if ((op == OP_MUL && x_duration != y_duration && (x.kind == TK_NONE || y.kind == TK_NONE)) ||
        (op == OP_DIV && x_duration && y.kind == TK_NONE)) {
        const temporal& d = x_duration ? x : y;
        double n = xpath_to_number(x_duration ? b : a);
        if (op == OP_DIV && n == 0) return fail(c, "FODT0002: Duration value out of range");
        double v = op == OP_MUL ? d.amount * n : d.amount / n;
        if (std::isnan(n)) v = NAN;
        return d.kind == TK_DAY_TIME ? day_time_result(c, v) : year_month_result(c, v);
    }
    if (any_typed) {
        // An empty operand makes the empty sequence, whatever the other is.
        if (empty_operand(a) || empty_operand(b)) {
            result* r = seq_new();
            return r ? r : oom(c);
        }
        return type_error(c, op);
    }
    *handled = false;
    return nullptr;
}

// ---- Range ------------------------------------------------------------------------------------------

int64_t range_bound(double v) {
    if (v > 9e18) return INT64_MAX;
    if (v < -9e18) return INT64_MIN;
    return static_cast<int64_t>(std::trunc(v));
}

// An operand of "to": one xs:integer, or an untyped value that reads as a
// whole number; anything else is a type (or cast) error. The empty
// sequence passes (the range is then empty).
bool range_operand(quorvel_xpath_context* c, const result* r) {
    atom v;
    if (r->kind == XPATH_NODESET) {
        quorvel_node* item = nullptr;
        size_t count = 0;
        for (size_t i = 0; r->value.nodeset && i < r->value.nodeset->count; i++)
            if (is_item(r->value.nodeset->items[i]) && !count++) item = r->value.nodeset->items[i];
        if (!count) return true;
        if (count > 1) {
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: An operand of 'to' holds more than one item");
            return false;
        }
        if (!item_atom(c, item, &v)) {
            oom(c);
            return false;
        }
    } else {
        value_atom(r, &v);
    }
    double d;
    switch (v.kind) {
    case ATOM_NONE: return true;
    case ATOM_NUMBER:
        if (!std::strcmp(xpath_numeric_type(r), "xs:integer")) return true;
        break;
    case ATOM_UNTYPED:
        if (untyped_double(v.text, &d) && std::isfinite(d) && d == std::floor(d)) return true;
        note_cast_text(v.text);
        xpath_context_fail_code(c, "FORG0001", "FORG0001: The untyped value '%s' is not an integer", t_cast_text);
        return false;
    default: break;
    }
    xpath_context_fail_code(c, "XPTY0004", "XPTY0004: The operands of 'to' must be integers");
    return false;
}

result* evaluate_range(quorvel_xpath_context* c, const result* a, const result* b) {
    if (!c->node_values_as_numbers && (!range_operand(c, a) || !range_operand(c, b))) return nullptr;
    double lo = xpath_to_number(a), hi = xpath_to_number(b);
    result* r = seq_new();
    if (!r) return oom(c);
    if (std::isnan(lo) || std::isnan(hi)) return r;
    // A bound past the 64-bit integers has no exact successor: refused
    // rather than clamped to a made-up item.
    int64_t low, high;
    bool exact_low = xpath_exact_integer(a, &low), exact_high = xpath_exact_integer(b, &high);
    if ((!exact_low && std::fabs(lo) >= 9223372036854775808.0) ||
        (!exact_high && std::fabs(hi) >= 9223372036854775808.0)) {
        // Integers past 64 bits count on their digits.
        xpath_decimal dl, dh, span;
        if (xpath_result_decimal(a, &dl) == XPATH_DECIMAL_OK && xpath_result_decimal(b, &dh) == XPATH_DECIMAL_OK &&
            dl.scale == 0 && dh.scale == 0 && xpath_decimal_sub(dh, dl, &span) == XPATH_DECIMAL_OK) {
            int64_t steps;
            if (span.coefficient < 0) return r;
            if (xpath_decimal_to_int64(span, &steps) && steps < static_cast<int64_t>(kXpathMaxNodesetCapacity)) {
                // Every item lies past 64 bits, on the low bound's side of
                // zero: each is the last one's digits counted up by one
                // (down, in magnitude, for negative ones).
                char text[4 + kXpathDecimalTextMax] = {kXpathTagMark, kXpathTagInteger};
                size_t n = xpath_decimal_to_text(dl, text + 2) + 2;
                bool negative = text[2] == '-';
                for (int64_t i = 0; i <= steps; i++) {
                    quorvel_node* item = xpath_synth_text(text, n);
                    if (!item || !xpath_nodeset_add_fast(r->value.nodeset, item)) {
                        if (item) xpath_nodeset_dispose_node(item);
                        xpath_result_free(r);
                        return oom(c);
                    }
                    size_t k = n;
                    if (negative) {
                        while (text[--k] == '0') text[k] = '9';
                        text[k]--;
                        // A magnitude that lost its first digit (1000 to 999).
                        if (text[3] == '0' && n > 4) {
                            std::memmove(text + 3, text + 4, n - 4);
                            n--;
                        }
                    } else {
                        while (k > 2 && text[k - 1] == '9') text[--k] = '0';
                        if (k > 2) {
                            text[k - 1]++;
                        } else {
                            std::memmove(text + 3, text + 2, n - 2);
                            text[2] = '1';
                            n++;
                        }
                    }
                }
                return r;
            }
        }
        xpath_result_free(r);
        xpath_context_fail_code(c, "FOAR0002", "FOAR0002: A range bound lies past the integers' 38 digits, or the range holds more items than a sequence can");
        return nullptr;
    }
    if (!exact_low) low = range_bound(lo);
    if (!exact_high) high = range_bound(hi);
    if (low > high) return r;
    // Every item asked for is made, up to what a sequence can hold.
    uint64_t count = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    if (count == 0 || count > kXpathMaxNodesetCapacity) {
        xpath_result_free(r);
        xpath_context_fail(c, "Range %lld to %lld holds more items than a sequence can (%zu)",
                           static_cast<long long>(low), static_cast<long long>(high), kXpathMaxNodesetCapacity);
        return nullptr;
    }
    nodeset* s = r->value.nodeset;
    if (count > s->capacity) {
        // One growth to the final size instead of a doubling series.
        nodeset* sized = xpath_nodeset_new_with_capacity(static_cast<size_t>(count));
        if (!sized) {
            xpath_result_free(r);
            return oom(c);
        }
        sized->owns_carriers = 1;
        sized->is_sequence = 1;
        xpath_nodeset_free(s);
        r->value.nodeset = s = sized;
    }
    for (uint64_t i = 0; i < count; i++) {
        quorvel_node* item = xpath_integer_item_new(static_cast<int64_t>(static_cast<uint64_t>(low) + i));
        if (!item || !xpath_nodeset_add_fast(s, item)) {
            if (item) xpath_nodeset_dispose_node(item);
            xpath_result_free(r);
            return oom(c);
        }
    }
    return r;
}

// The string value of an operand of "||" that needs neither atomizing
// nor converting, and so no copy: one string or integer, as a result or as
// a lone item, or the empty sequence (""). Integers are written into
// digits (room for 24 bytes). NULL for anything else (nodes, other atomic
// types, QNames, several items), which takes the general way.
const char* plain_operand_text(const result* r, char* digits, size_t* n) {
    const char* text = nullptr;
    int64_t whole;
    switch (r->kind) {
    case XPATH_STRING:
        if (r->type_name && !std::strcmp(r->type_name, "xs:QName")) return nullptr;
        text = r->value.string ? r->value.string : "";
        break;
    case XPATH_NUMBER:
        // Integers only: a double or decimal has forms of its own. A number
        // without a type (what integer arithmetic gives) is written alike
        // as either below a million.
        if (r->cached_string || !xpath_exact_integer(r, &whole) ||
            (!r->exact_integer_set && !r->type_name && (whole >= 1000000 || whole <= -1000000)))
            return nullptr;
        *n = static_cast<size_t>(quorvel_write_whole(whole, digits));
        return digits;
    case XPATH_NODESET: {
        const quorvel_xpath_node_set* s = r->value.nodeset;
        if (!s || !s->count) {
            *n = 0;
            return "";
        }
        if (s->count != 1 || !is_item(s->items[0]) || s->items[0]->kind != kXpathCarrierNode) return nullptr;
        auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(s->items[0]);
        if (k->ref_kind != XPATH_REF_NONE) return nullptr;
        if (k->has_integer) {
            *n = static_cast<size_t>(quorvel_write_whole(k->ref.integer, digits));
            return digits;
        }
        if (!k->text || (k->length && k->text[0] == kXpathTagMark)) return nullptr;
        *n = k->length;
        return k->text;
    }
    default:
        return nullptr;
    }
    *n = std::strlen(text);
    return text;
}

result* evaluate_concat(quorvel_xpath_context* c, const result* a, const result* b) {
    char* x = xpath_to_string(a);
    char* y = xpath_to_string(b);
    result* r = nullptr;
    if (x && y) {
        size_t nx = std::strlen(x), ny = std::strlen(y);
        char* joined = static_cast<char*>(xpath_small_alloc(nx + ny + 1));
        if (joined) {
            std::memcpy(joined, x, nx);
            std::memcpy(joined + nx, y, ny + 1);
            r = xpath_result_new(XPATH_STRING);
            if (r) r->value.string = joined;
            else xpath_small_free(joined);
        }
    }
    xpath_small_free(x);
    xpath_small_free(y);
    return r ? r : oom(c);
}

}  // namespace

bool xpath_untyped_double(const char* text, double* out) { return untyped_double(text, out); }

// Argument type letters: 'S' xs:string?, 'T' xs:string, 'N' a number or
// none, 'M' a number, 'I' an xs:integer, 'O' at most one item of any type.
bool xpath_check_argument_type(quorvel_xpath_context* c, const quorvel_xpath_result* r, char type, const char* function,
                               size_t position) {
    if (!r || !std::strchr("STNMIO", type) || !type) return true;
    const bool string = type == 'S' || type == 'T';
    const bool required = type == 'T' || type == 'M' || type == 'I';
    const char* wanted = string ? "xs:string" : type == 'I' ? "an xs:integer" : type == 'O' ? "one item" : "a number";
    size_t count = 1;
    if (r->kind == XPATH_NODESET) {
        count = 0;
        bool function_item = false;
        for (size_t i = 0; r->value.nodeset && i < r->value.nodeset->count; i++) {
            const quorvel_node* n = r->value.nodeset->items[i];
            if (!is_item(n)) continue;
            count++;
            if (n->kind != kXpathCarrierNode || !xpath_item_is_function(n)) continue;
            function_item = true;
            // A map or a function item is no atomic value of any type
            // (FOTY0013); arrays give their members, which the function
            // itself deals with.
            auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(n);
            if (type != 'O' && !(k->ref_kind == XPATH_REF_MAP && k->ref.map && k->ref.map->is_array)) {
                xpath_context_fail_code(c, "FOTY0013", "FOTY0013: Argument %zu of %s(): a map or function item cannot be atomized",
                                        position + 1, function);
                return false;
            }
        }
        if (function_item) return true;
    }
    if ((required && count == 0) || (type == 'O' && count > 1)) {
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: Argument %zu of %s() must be %s, not %s", position + 1,
                                function, wanted, count ? "several items" : "the empty sequence");
        return false;
    }
    if (type == 'O') return true;
    auto check = [&](atom& a) {
        switch (a.kind) {
        case ATOM_NONE: return true;
        case ATOM_UNTYPED: {
            double v;
            if (string || untyped_double(a.text, &v)) return true;
            note_cast_text(a.text);
            xpath_context_fail_code(c, "FORG0001", "FORG0001: Argument %zu of %s(): the untyped value '%s' is not %s",
                                    position + 1, function, t_cast_text, wanted);
            return false;
        }
        case ATOM_STRING:
            if (string) return true;
            break;
        case ATOM_NUMBER:
            if (type == 'N' || type == 'M') return true;
            // An xs:integer (or a type derived from it) only: a decimal or
            // double is not promoted down.
            if (type == 'I' && !std::strcmp(xpath_numeric_type(r), "xs:integer")) return true;
            break;
        default: break;
        }
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: Argument %zu of %s() must be %s, not %s", position + 1, function,
                                wanted,
                                a.kind == ATOM_NUMBER    ? (type == 'I' ? "a number of another type" : "a number")
                                : a.kind == ATOM_BOOLEAN ? "a boolean"
                                : a.kind == ATOM_STRING  ? "a string"
                                                         : "a value of another type");
        return false;
    };
    if (r->kind != XPATH_NODESET) {
        atom a;
        value_atom(r, &a);
        return check(a);
    }
    const nodeset* s = r->value.nodeset;
    for (size_t i = 0; s && i < s->count; i++) {
        quorvel_node* n = s->items[i];
        // Tree nodes are untyped where no schema typed them: a string
        // takes them as they are, without reading their text.
        if (!is_item(n) || (n->kind != kXpathCarrierNode && !c->node_type && string)) continue;
        atom a;
        if (!item_atom(c, n, &a)) {
            oom(c);
            return false;
        }
        if (!check(a)) return false;
    }
    return true;
}

int xpath_typed_instant(char tag, const char* text, int64_t* whole, double* fraction) {
    if (!text || !std::strchr("TEtYJKQH", tag) || !tag) return 0;
    return instant_of(tag, text, whole, fraction) ? 1 : 0;
}

bool xpath_is_core_operator(int32_t op) {
    return (op >= OP_OR && op <= OP_IDIV) || op == OP_NEGATE || op == OP_RANGE || op == OP_CONCAT ||
           op == OP_IS || op == OP_PRECEDES || op == OP_FOLLOWS;
}

namespace {

// Whether two integers may take integer_arithmetic: under XPath 1.0 rules
// every number is a double, and a division of integers is a decimal.
bool integer_rules(const quorvel_xpath_context* c, int32_t op) {
    return op != OP_DIV && !c->node_values_as_numbers && !xpath_thread_xpath10();
}

// Arithmetic on two integers that nothing of the general rules needs to
// convert: *handled false (and NULL) when the general way must decide (a
// zero divisor, an overflow).
result* integer_arithmetic(quorvel_xpath_context* c, int32_t op, int64_t x, int64_t y, bool* handled) {
    *handled = false;
    return y != 0 ? exact_arithmetic(c, op, x, y, handled) : nullptr;
}

// The integer an arithmetic operand is, read without evaluating it: an
// integer literal, the focus when it is an integer item, or a variable
// bound to one integer item with no type of its own on the binding. False
// for anything else (left to evaluation).
// The one item of a variable operand bound to a sequence of one item with
// no type name of its own on the binding; NULL for anything else.
const quorvel_node* lone_variable_item(quorvel_xpath_context* c, const ast* e) {
    if (e->type != AST_VARIABLE || !e->text) return nullptr;
    const char* name = e->text[0] == '$' ? e->text + 1 : e->text;
    const quorvel_xpath_variable_binding* b = xpath_variable_find(c->variables, name);
    if (!b || b->kind != XPATH_BIND_NODESET || b->type_name || !b->value.nodeset || b->value.nodeset->count != 1)
        return nullptr;
    const quorvel_node* item = b->value.nodeset->items[0];
    return is_item(item) ? item : nullptr;
}

bool operand_integer(quorvel_xpath_context* c, const ast* e, int64_t* out) {
    if (e->type == AST_NUMBER) {
        // An integer literal that a double holds has no text (decimals,
        // doubles and longer integers keep theirs).
        if (e->text || e->number != std::trunc(e->number) || std::fabs(e->number) >= kXpathExactDoubleLimit) return false;
        *out = static_cast<int64_t>(e->number);
        return true;
    }
    if (xpath_is_focus(e)) return is_item(c->node) && xpath_integer_item(c->node, out);  // an integer item as the focus
    const quorvel_node* item = lone_variable_item(c, e);
    return item && xpath_integer_item(item, out);
}

// The text of an operand that is one string without evaluating it: a
// string literal, or a variable holding one plain xs:string item (no
// derived type, no untyped value, no node). NULL for anything else.
const char* operand_string(quorvel_xpath_context* c, const ast* e) {
    if (e->type == AST_STRING) return e->text ? e->text : "";
    const quorvel_node* item = lone_variable_item(c, e);
    if (!item || item->kind != kXpathCarrierNode) return nullptr;
    auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    if (k->ref_kind != XPATH_REF_NONE || k->has_integer || k->type_label || !k->text ||
        (k->length && k->text[0] == kXpathTagMark) || std::strlen(k->text) != k->length)
        return nullptr;
    return k->text;
}

}  // namespace

bool xpath_is_focus(const quorvel_xpath_ast_node* e) {
    if (e->type == AST_RELATIVE_PATH && e->count == 1) e = e->children[0];
    return e->type == AST_STEP && e->axis == AXIS_SELF && e->count == 1 && e->children[0]->type == AST_KIND_TEST &&
           e->children[0]->text && !std::strcmp(e->children[0]->text, "node");
}

bool xpath_integer_operation(int32_t op, int64_t x, int64_t y, int64_t* out) {
    switch (op) {
    case OP_ADD: return !__builtin_add_overflow(x, y, out);
    case OP_SUB: return !__builtin_sub_overflow(x, y, out);
    case OP_MUL: return !__builtin_mul_overflow(x, y, out);
    case OP_MOD:
        if (y == 0) return false;
        *out = y == -1 ? 0 : x % y;  // takes the dividend's sign; INT64_MIN mod -1 is 0
        return true;
    case OP_IDIV:
        if (y == 0 || (x == INT64_MIN && y == -1)) return false;
        *out = x / y;  // truncates toward zero, as idiv does
        return true;
    default:
        return false;
    }
}

bool xpath_integer_operand(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, int64_t* out) {
    return !c->node_values_as_numbers && !xpath_thread_xpath10() && operand_integer(c, e, out);
}

bool xpath_integer_range(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, int64_t* low, int64_t* high) {
    return e && e->type == AST_OPERATOR && static_cast<int32_t>(e->number) == OP_RANGE && e->count == 2 &&
           !c->node_values_as_numbers && !xpath_thread_xpath10() && operand_integer(c, e->children[0], low) &&
           operand_integer(c, e->children[1], high);
}

quorvel_xpath_result* xpath_evaluate_core_operator(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e) {
    if (!c || !e) return nullptr;
    auto op = static_cast<int32_t>(e->number);
    // The parser marks a comparison that takes another, unparenthesized,
    // as an operand (axis -1): only XPath 1.0 chains comparisons.
    if (e->axis == -1 && ((op >= OP_EQ && op <= OP_GE) || op == OP_IS || op == OP_PRECEDES || op == OP_FOLLOWS) &&
        !c->node_values_as_numbers) {
        xpath_context_fail_code(c, "XPST0003", "XPST0003: Comparisons do not chain; put one in parentheses");
        return nullptr;
    }
    if (op == OP_NEGATE) {
        if (e->count < 1) return fail(c, "Malformed expression");
        result* v = evaluate_expr(c, e->children[0]);
        if (!v) return nullptr;
        if (holds_array(v) && !(v = fn_flatten_arrays(c, v))) return nullptr;
        if (unatomizable_operand(c, v, nullptr)) return nullptr;
        if (several_items(c, v)) return several_items_error(c, v, nullptr);
        // Under XPath 1.0 rules an operand is converted as number() converts
        // it: an empty node set is NaN, so its negation is NaN too.
        if (empty_operand(v) && !c->node_values_as_numbers) return v;
        if (!c->node_values_as_numbers && !strict_arithmetic_operand(c, OP_SUB, &v)) {
            xpath_result_free(v);
            return nullptr;
        }
        int64_t exact;
        // Under XPath 1.0 rules every number is a double: zero negated is
        // negative zero (1 div -0 is -Infinity), which no integer holds.
        if (xpath_exact_integer(v, &exact) && exact != INT64_MIN && (exact != 0 || !c->node_values_as_numbers)) {
            xpath_result_free(v);
            return exact_integer_result(c, -exact);
        }
        const char* type = xpath_numeric_type(v);
        xpath_decimal d;
        if (numeric_rank(type) < 2 && !xpath_thread_xpath10() && xpath_result_decimal(v, &d) == XPATH_DECIMAL_OK) {
            xpath_result_free(v);
            result* r = xpath_decimal_result(xpath_decimal_negate(d), !std::strcmp(type, "xs:integer"));
            return r ? r : oom(c);
        }
        double x = xpath_to_number(v);
        bool typed = v->kind == XPATH_NUMBER && v->typed_number;
        xpath_result_free(v);
        return with_numeric_type(number_result(c, -x), type, typed, false);
    }
    if (e->count < 2) return fail(c, "Malformed expression");
    if (op == OP_OR || op == OP_AND) {
        // An operand's truth value: a path's from its first node.
        int left = xpath_truth_of(c, e->children[0]);
        if (left < 0) return nullptr;
        if (op == OP_OR && left) return boolean_result(c, true);
        if (op == OP_AND && !left) return boolean_result(c, false);
        int right = xpath_truth_of(c, e->children[1]);
        if (right < 0) return nullptr;
        return boolean_result(c, right > 0);
    }
    if (op >= OP_ADD && op <= OP_IDIV && e->count == 2 && integer_rules(c, op)) {
        // "$i mod 7", "$n + 1": integer literals and variables holding one
        // integer are read where they are, and nothing is evaluated.
        int64_t x, y;
        bool handled = false;
        result* exact = nullptr;
        if (operand_integer(c, e->children[0], &x) && operand_integer(c, e->children[1], &y))
            exact = integer_arithmetic(c, op, x, y, &handled);
        if (handled) return exact;
    }
    if (op >= OP_EQ && op <= OP_GE && e->count == 2 && !c->node_values_as_numbers) {
        // "$s ne 'k7'", "$i lt 10": strings (literals, variables holding
        // one string item) and integers are compared where they are, and
        // nothing is evaluated.
        const char* ta = operand_string(c, e->children[0]);
        const char* tb = ta ? operand_string(c, e->children[1]) : nullptr;
        // Strings by codepoint: UTF-8 bytes order as their codepoints do.
        if (tb) return boolean_result(c, from_order(op, std::strcmp(ta, tb)));
        int64_t x, y;
        if (!ta && operand_integer(c, e->children[0], &x) && operand_integer(c, e->children[1], &y))
            return boolean_result(c, from_order(op, x < y ? -1 : x > y ? 1 : 0));
    }
    result* a = evaluate_expr(c, e->children[0]);
    if (!a) return nullptr;
    result* b = evaluate_expr(c, e->children[1]);
    if (!b) {
        xpath_result_free(a);
        return nullptr;
    }
    const bool arithmetic = op >= OP_ADD && op <= OP_IDIV;
    if (arithmetic && integer_rules(c, op)) {
        int64_t x, y;
        bool handled = false;
        result* exact = nullptr;
        if (xpath_exact_integer(a, &x) && xpath_exact_integer(b, &y)) exact = integer_arithmetic(c, op, x, y, &handled);
        if (handled) {
            xpath_result_free(a);
            xpath_result_free(b);
            return exact;
        }
    }
    if (arithmetic || op == OP_RANGE) {
        // Arithmetic and ranges atomize arrays too; arithmetic takes one
        // item a side.
        if (holds_array(a) && !(a = fn_flatten_arrays(c, a))) {
            xpath_result_free(b);
            return nullptr;
        }
        if (holds_array(b) && !(b = fn_flatten_arrays(c, b))) {
            xpath_result_free(a);
            return nullptr;
        }
        if (unatomizable_operand(c, a, b)) return nullptr;
        if (arithmetic && (several_items(c, a) || several_items(c, b))) return several_items_error(c, a, b);
    }
    if (op == OP_CONCAT) {
        // Two strings or integers, the usual operands, are joined as they are.
        char digits_a[24], digits_b[24];
        size_t na = 0, nb = 0;
        const char* ta = plain_operand_text(a, digits_a, &na);
        const char* tb = ta ? plain_operand_text(b, digits_b, &nb) : nullptr;
        if (tb) {
            char* joined = static_cast<char*>(xpath_small_alloc(na + nb + 1));
            result* r = joined ? xpath_result_new(XPATH_STRING) : nullptr;
            if (r) {
                std::memcpy(joined, ta, na);
                std::memcpy(joined + na, tb, nb);
                joined[na + nb] = '\0';
                r->value.string = joined;
            } else {
                xpath_small_free(joined);
            }
            xpath_result_free(a);
            xpath_result_free(b);
            return r ? r : oom(c);
        }
        // "||" atomizes both sides (arrays give their members, a map or a
        // function item is FOTY0013) and takes one item at most a side.
        if (!(a = fn_atomized_single(c, a, "an operand of ||"))) {
            xpath_result_free(b);
            return nullptr;
        }
        if (!(b = fn_atomized_single(c, b, "an operand of ||"))) {
            xpath_result_free(a);
            return nullptr;
        }
    }
    if (op >= OP_EQ && op <= OP_GE) {
        // Comparisons atomize arrays into their members.
        if (holds_array(a) && !(a = fn_flatten_arrays(c, a))) {
            xpath_result_free(b);
            return nullptr;
        }
        if (holds_array(b) && !(b = fn_flatten_arrays(c, b))) {
            xpath_result_free(a);
            return nullptr;
        }
        // A map or function item has no atomic value (FOTY0013).
        if (holds_array(a) || holds_array(b) || holds_function(a) || holds_function(b)) {
            xpath_result_free(a);
            xpath_result_free(b);
            xpath_context_fail_code(c, "FOTY0013", "FOTY0013: A map or function item cannot be compared");
            return nullptr;
        }
        if (e->text && (item_count(a) > 1 || item_count(b) > 1)) {
            xpath_result_free(a);
            xpath_result_free(b);
            xpath_context_fail(c, "XPTY0004: A value comparison needs single values");
            return nullptr;
        }
    }
    result* r;
    // Arithmetic, value and node comparisons of an empty operand give the
    // empty sequence; the general comparisons are false. Under XPath 1.0
    // rules arithmetic converts each operand as number() does, and an empty
    // node set is NaN there.
    bool empty_yields_empty = (op >= OP_EQ && op <= OP_GE) ? e->text != nullptr
                              : op == OP_IS || op == OP_PRECEDES || op == OP_FOLLOWS ||
                                    (arithmetic && !c->node_values_as_numbers);
    if (empty_yields_empty && (empty_operand(a) || empty_operand(b))) {
        r = seq_new();
        if (!r) r = oom(c);
    } else if (op >= OP_EQ && op <= OP_GE) {
        r = evaluate_comparison(c, op, a, b, e->text != nullptr);
    } else if (op == OP_IS || op == OP_PRECEDES || op == OP_FOLLOWS) {
        r = evaluate_node_comparison(c, op, a, b);
    } else if (op == OP_RANGE) {
        r = evaluate_range(c, a, b);
    } else if (op == OP_CONCAT) {
        r = evaluate_concat(c, a, b);
    } else {
        bool handled = false;
        r = temporal_arithmetic(c, op, a, b, &handled);
        if (!handled) {
            if (c->node_values_as_numbers || (strict_arithmetic_operand(c, op, &a) && strict_arithmetic_operand(c, op, &b)))
                r = typed_arithmetic(c, op, a, b);
        }
    }
    xpath_result_free(a);
    xpath_result_free(b);
    return r;
}

uint64_t xpath_comparison_counter() { return xpath_tls().comparisons; }
