// The XPath 1.0 node, boolean and number functions: last, position, count,
// boolean, not, true, false, lang, number, sum, floor, ceiling, round, the
// three name functions, id and string.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/number_text.h"
#include "core/core.h"
#include "dom/dom.h"
#include "dtd/dtd.h"
#include "xpath/text_runs.h"
#include "xpath/decimal.h"
#include "xpath_functions/functions.h"

namespace {

using ast = quorvel_xpath_ast_node;
using result = quorvel_xpath_result;

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

result* guard_fail(quorvel_xpath_context* c, const char* message) {
    xpath_context_fail(c, "%s", message);
    return nullptr;
}

// Evaluates argument i; NULL with "NULL AST node" for a missing tree.
result* argument(quorvel_xpath_context* c, ast** args, size_t i) {
    if (!args || !args[i]) {
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    return evaluate_expr(c, args[i]);
}

result* empty_sequence(quorvel_xpath_context* c) {
    result* r = xpath_result_new(XPATH_NODESET);
    if (!r) xpath_context_fail_memory(c);
    return r;
}

bool is_empty_set(const result* r) { return r->kind == XPATH_NODESET && (!r->value.nodeset || !r->value.nodeset->count); }

// Whether floor, ceiling and round give the empty sequence for an empty
// argument: always in XQuery, and for an empty sequence of the later
// language (`()`, an empty binding or function result). An empty node set
// of a plain path keeps the XPath 1.0 answer, NaN, which stylesheets of
// that version rely on.
bool empty_gives_empty(const quorvel_xpath_context* c, const result* r) {
    if (!is_empty_set(r)) return false;
    // Under XPath 1.0 rules an empty node set is NaN, as number() reads it.
    return !c->node_values_as_numbers || c->xquery_mode || (r->value.nodeset && r->value.nodeset->is_sequence);
}

}  // namespace

// ---- Context and logic -----------------------------------------------------------------------------

quorvel_xpath_result* xpath_func_last(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t n) {
    if (!c) return nullptr;
    if (n != 0) return guard_fail(c, "last() takes no arguments");
    if (!is_item(c->node)) {
        fn_fail_code(c, "XPDY0002", "XPDY0002: last(): there is no context item");
        return nullptr;
    }
    return fn_number_result(c, static_cast<double>(c->size));
}

quorvel_xpath_result* xpath_func_position(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t n) {
    if (!c) return nullptr;
    if (n != 0) return guard_fail(c, "position() takes no arguments");
    if (!is_item(c->node)) {
        fn_fail_code(c, "XPDY0002", "XPDY0002: position(): there is no context item");
        return nullptr;
    }
    return fn_number_result(c, static_cast<double>(c->position));
}

quorvel_xpath_result* xpath_func_count(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 1) return guard_fail(c, "count() requires exactly 1 argument");
    if (quorvel_xpath_node_set* held = args[0] ? fn_variable_items(c, args[0]) : nullptr) {
        size_t count = 0;
        for (size_t i = 0; i < held->count; i++)
            if (is_item(held->items[i])) count++;
        xpath_nodeset_free(held);
        return fn_number_result(c, static_cast<double>(count));
    }
    result* v = argument(c, args, 0);
    if (!v) return nullptr;
    size_t count = 1;
    if (v->kind == XPATH_NODESET) {
        count = 0;
        if (const quorvel_xpath_node_set* s = v->value.nodeset)
            for (size_t i = 0; i < s->count; i++)
                if (is_item(s->items[i])) count++;
    }
    xpath_result_free(v);
    return fn_number_result(c, static_cast<double>(count));
}

namespace {

result* truth(quorvel_xpath_context* c, ast** args, size_t n, const char* message, bool negate) {
    if (!c) return nullptr;
    if (n != 1) return guard_fail(c, message);
    result* v = argument(c, args, 0);
    if (!v) return nullptr;
    int truth = xpath_effective_boolean(c, v);
    xpath_result_free(v);
    if (truth < 0) return nullptr;
    bool b = truth > 0;
    return fn_boolean_result(c, negate ? !b : b);
}

}  // namespace

quorvel_xpath_result* xpath_func_boolean(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return truth(c, args, n, "boolean() requires exactly 1 argument", false);
}

quorvel_xpath_result* xpath_func_not(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return truth(c, args, n, "not() requires exactly 1 argument", true);
}

quorvel_xpath_result* xpath_func_true(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t n) {
    if (!c) return nullptr;
    if (n != 0) return guard_fail(c, "true() takes no arguments");
    return fn_boolean_result(c, true);
}

quorvel_xpath_result* xpath_func_false(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t n) {
    if (!c) return nullptr;
    if (n != 0) return guard_fail(c, "false() takes no arguments");
    return fn_boolean_result(c, false);
}

// ---- lang ------------------------------------------------------------------------------------------

namespace {

// The element's xml:lang attribute, NULL when it has none. Only the
// attribute in the XML namespace counts: a plain "lang" (HTML's, or a
// vocabulary's own) is no language declaration.
const char* language_of(quorvel_element* e) {
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        if (std::strcmp(quorvel_attribute_get_name(a), "xml:lang") != 0) continue;
        return quorvel_attribute_get_value(e, a);
    }
    return nullptr;
}

quorvel_element* owner_element(quorvel_node* n) {
    if (!n) return nullptr;
    switch (n->kind) {
    case QUORVEL_NODE_ELEMENT: return reinterpret_cast<quorvel_element*>(n);
    case kXpathAttributeNode: return reinterpret_cast<quorvel_xpath_attribute_node*>(n)->owner;
    case kXpathNamespaceNode: return reinterpret_cast<quorvel_xpath_namespace_node*>(n)->parent;
    case kXpathCarrierNode:
    case QUORVEL_NODE_DOCUMENT: return nullptr;
    default: return quorvel_node_parent(n);
    }
}

}  // namespace

quorvel_xpath_result* xpath_func_lang(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 1) {
        xpath_context_fail(c, "lang() requires exactly 1 argument, got %zu", n);
        return nullptr;
    }
    if (xpath_atomic_focus(c)) {
        fn_fail_code(c, "XPTY0004", "XPTY0004: lang(): the context item is not a node");
        return nullptr;
    }
    char* s = fn_arg_string(c, args[0]);
    if (!s) return nullptr;
    size_t len = std::strlen(s);
    bool found = false;
    for (quorvel_element* e = is_item(c->node) ? owner_element(c->node) : nullptr; e; e = quorvel_node_parent(
             reinterpret_cast<quorvel_node*>(e))) {
        const char* v = language_of(e);
        // xml:lang="" declares that the language is unknown: the search stops there.
        if (!v) continue;
        found = std::strlen(v) >= len && !strncasecmp(v, s, len) && (v[len] == '\0' || v[len] == '-');
        break;
    }
    std::free(s);
    return fn_boolean_result(c, found);
}

// ---- Numbers ---------------------------------------------------------------------------------------

namespace {

result* double_result(quorvel_xpath_context* c, double v) {
    result* r = fn_number_result(c, v);
    if (r) r->type_name = "xs:double";
    return r;
}

}  // namespace

namespace {

// Whether an atomized value converts to a double by its text alone: a
// node's value, an untyped value, a number or boolean item, a string of a
// type derived from xs:string. Other types (URIs, dates, binary values)
// cannot be cast to xs:double.
bool reads_as_number(const result* v) {
    if (v->kind == XPATH_STRING)
        return !v->type_name || !std::strcmp(v->type_name, "xs:untypedAtomic") ||
               xpath_common_supertype(v->type_name, "xs:string") != nullptr;
    if (v->kind != XPATH_NODESET || !v->value.nodeset || v->value.nodeset->count != 1) return false;
    const quorvel_node* item = v->value.nodeset->items[0];
    if (!is_item(item) || item->kind != kXpathCarrierNode) return is_item(item);
    auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    if (carrier->ref_kind != XPATH_REF_NONE) return false;
    const char* t = carrier->text ? carrier->text : "";
    if (t[0] != kXpathTagMark) {
        const char* type = xpath_type_label_name(carrier->type_label);
        return !type || xpath_common_supertype(type, "xs:string") != nullptr;
    }
    switch (t[1]) {
    case kXpathTagInteger:
    case kXpathTagDecimal:
    case kXpathTagDouble:
    case kXpathTagBoolean:
    case 'U': return true;
    case kXpathTagFloat: return t[2] != 'R' && t[2] != 'N';
    default: return false;
    }
}

}  // namespace

quorvel_xpath_result* xpath_func_number(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n > 1) return guard_fail(c, "number() takes 0 or 1 argument");
    if (n == 1) {
        if (!args[0]) return guard_fail(c, "NULL AST node");
        result* v = fn_atomized_single(c, evaluate_expr(c, args[0]), "a function argument");
        if (!v) return nullptr;
        double x = NAN;
        if (v->kind == XPATH_NUMBER || v->kind == XPATH_BOOLEAN || c->node_values_as_numbers || reads_as_number(v)) {
            x = xpath_to_number(v);
        } else if (!is_empty_set(v)) {
            // A value that cannot be cast to xs:double (a URI, a date, a
            // binary value, a text that is no number) gives NaN.
            if (xpath_castable_value(c, v, "xs:double")) {
                result* d = xpath_cast_value(c, v, "xs:double");
                if (!d) {
                    xpath_result_free(v);
                    return nullptr;
                }
                x = xpath_to_number(d);
                xpath_result_free(d);
            }
        }
        xpath_result_free(v);
        return double_result(c, x);
    }
    char* text = is_item(c->node) ? get_node_text(c->node) : nullptr;
    if (is_item(c->node) && !text) return xpath_no_memory(c);
    double v = xpath_string_to_number(text ? text : "");
    std::free(text);
    return double_result(c, v);
}

namespace {

enum rounding { kFloor, kCeiling };

// Rounding keeps its argument's numeric type; integers need no tag.
void keep_numeric_type(result* r, const char* type) {
    if (std::strcmp(type, "xs:integer") != 0) r->type_name = type;
}

result* floor_or_ceiling(quorvel_xpath_context* c, ast** args, size_t n, rounding mode, const char* message) {
    if (!c) return nullptr;
    if (n != 1) return guard_fail(c, message);
    result* v = argument(c, args, 0);
    if (!v) return nullptr;
    if (empty_gives_empty(c, v)) {
        xpath_result_free(v);
        return empty_sequence(c);
    }
    {
        bool handled = false;
        result* r = fn_exact_rounding(c, v, mode == kFloor ? XPATH_ROUND_FLOOR : XPATH_ROUND_CEILING, 0, &handled);
        if (handled) {
            xpath_result_free(v);
            return r;
        }
    }
    bool exact = v->exact_integer_set != 0;
    int64_t exact_value = v->exact_integer;
    bool single = xpath_result_is_float(v) != 0;
    int32_t typed = v->typed_number;
    const char* type = xpath_numeric_type(v);
    double x = xpath_to_number(v);
    xpath_result_free(v);
    double y = mode == kFloor ? std::floor(x) : std::ceil(x);
    result* r = fn_number_result(c, single && !exact ? static_cast<double>(static_cast<float>(y)) : y);
    if (!r) return nullptr;
    if (exact) {
        r->exact_integer_set = 1;
        r->exact_integer = exact_value;
    } else {
        keep_numeric_type(r, type);
        r->typed_number = typed;
    }
    return r;
}

// Half-way cases go up; the addition of 0.5 is avoided where it would round
// a value just below one half up to a whole number.
double round_half_up(double x) {
    if (std::isinf(x) || x == 0 || std::isnan(x)) return x;
    double f = std::floor(x);
    double m = x - f >= 0.5 ? f + 1 : f;
    if (x >= -0.5 && x < 0) return -0.0;
    return m;
}

// A decimal rounded half toward positive infinity at `places` fraction
// digits, from its own digits (35.425 is 35.43, where its double times 100 is 3542.4999...).
// False when the text has no room or is not plain digits.
bool round_decimal_digits(double x, int places, double* out) {
    char* text = xpath_decimal_to_string(x);
    if (!text) return false;
    char buf[400];
    size_t n = std::strlen(text);
    const char* point = std::strchr(text, '.');
    bool done = false;
    if (n + 2 < sizeof buf) {
        if (!point || static_cast<size_t>(text + n - point - 1) <= static_cast<size_t>(places)) {
            *out = x;
            done = true;
        } else {
            // Keep the digits up to the place, then add one at the last kept
            // digit when the first dropped one is 5 or more.
            bool negative = text[0] == '-';
            size_t keep = static_cast<size_t>(point - text) + 1 + static_cast<size_t>(places);
            // Half rounds toward positive infinity: up in magnitude for a
            // positive value, down for a negative one unless more follows.
            bool up = text[keep] > '5' || (text[keep] == '5' && !negative);
            for (size_t i = keep + 1; negative && text[keep] == '5' && i < n; i++) up = up || text[i] != '0';
            std::memcpy(buf + 1, text, keep);
            buf[0] = '0';
            if (negative) buf[1] = '0';
            size_t len = keep + 1;
            for (size_t i = len; up && i-- > 0;) {
                if (buf[i] == '.') continue;
                if (buf[i] == '9') {
                    buf[i] = '0';
                } else {
                    buf[i]++;
                    up = false;
                }
            }
            buf[len] = '\0';
            double v = quorvel_read_double(buf);
            *out = negative ? -v : v;
            done = true;
        }
    }
    std::free(text);
    return done;
}

// A double rounded half toward positive infinity at `places` fraction digits
// (negative: tens, hundreds, ...), the half decided on the double's exact
// decimal expansion: -1.365e1 is -13.650000000000000355..., so -13.7; the
// rounded digits are read back as the nearest double (9.9e-99 at 99 places
// is 1.0E-98, where scaling by an inexact 1e99 would miss it). False when
// the digits do not fit; x is finite and not zero.
bool round_double_exactly(double x, int places, double* out) {
    // Every finite double's expansion ends within 1074 fraction digits and
    // has at most 309 integer digits.
    if (places >= 1075) {
        *out = x;
        return true;
    }
    char text[1500];
    int n = std::snprintf(text, sizeof text, "%.1074f", x);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof text) return false;
    bool negative = text[0] == '-';
    char* digits = text + (negative ? 1 : 0);
    char* point = std::strchr(digits, '.');
    if (!point) return false;
    // Fold the digits into one run without the point: the kept ones end at
    // `keep` (the integer digits, then `places` fraction digits).
    std::memmove(point, point + 1, std::strlen(point + 1) + 1);
    long long integer_digits = point - digits;
    long long keep = integer_digits + places;
    long long total = static_cast<long long>(std::strlen(digits));
    if (keep <= 0) {
        // Nothing kept: the value rounds to zero or to one unit of the place.
        // Only a first dropped digit at the place itself can reach half.
        bool half_or_more = false, above_half = false;
        if (keep == 0) {
            half_or_more = digits[0] >= '5';
            above_half = digits[0] > '5';
            for (long long i = 1; !above_half && digits[0] == '5' && i < total; i++) above_half = digits[i] != '0';
        }
        bool up = negative ? above_half : half_or_more;
        double unit = std::pow(10.0, -static_cast<double>(places));
        *out = up ? (negative ? -unit : unit) : (negative ? -0.0 : 0.0);
        if (std::isinf(*out)) return false;
        return true;
    }
    char dropped = keep < total ? digits[keep] : '0';
    bool rest_nonzero = false;
    for (long long i = keep + 1; i < total && !rest_nonzero; i++) rest_nonzero = digits[i] != '0';
    // Half rounds toward positive infinity: up in magnitude for a positive
    // value, and for a negative one only past the half.
    bool up = dropped > '5' || (dropped == '5' && (!negative || rest_nonzero));
    char buf[1500];
    size_t len = 0;
    buf[len++] = '0';  // room for a carry
    std::memcpy(buf + len, digits, static_cast<size_t>(keep));
    len += static_cast<size_t>(keep);
    for (size_t i = len; up && i-- > 0;) {
        if (buf[i] == '9') {
            buf[i] = '0';
        } else {
            buf[i]++;
            up = false;
        }
    }
    // Digits, then the power of ten of the last kept one.
    std::snprintf(buf + len, sizeof buf - len, "e%d", -places);
    double v = quorvel_read_double(buf);
    *out = negative ? -v : v;
    return true;
}

}  // namespace

quorvel_xpath_result* xpath_func_floor(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return floor_or_ceiling(c, args, n, kFloor, "floor() requires exactly 1 argument");
}

quorvel_xpath_result* xpath_func_ceiling(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return floor_or_ceiling(c, args, n, kCeiling, "ceiling() requires exactly 1 argument");
}

quorvel_xpath_result* xpath_func_round(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 1 && n != 2) return guard_fail(c, "round() requires 1 or 2 arguments");
    result* v = argument(c, args, 0);
    if (!v) return nullptr;
    if (empty_gives_empty(c, v)) {
        xpath_result_free(v);
        return empty_sequence(c);
    }
    bool exact = v->exact_integer_set != 0;
    int64_t exact_value = v->exact_integer;
    int32_t typed = v->typed_number;
    const char* type = xpath_numeric_type(v);
    double x = xpath_to_number(v);
    double scale = 1, p = 0;
    if (n == 2) {
        if (!fn_arg_number(c, args[1], &p)) {
            xpath_result_free(v);
            return nullptr;
        }
        if (std::isnan(p)) {
            xpath_result_free(v);
            return guard_fail(c, "round(): precision out of range");
        }
        p = std::trunc(p);
        scale = std::pow(10.0, p);
    }
    {
        bool handled = false;
        result* r = fn_exact_rounding(c, v, XPATH_ROUND_HALF_UP, p, &handled);
        xpath_result_free(v);
        if (handled) return r;
    }
    // An integer rounded to tens, hundreds, ... is computed on its digits.
    int64_t whole = exact_value;
    bool integer = exact || (type && !std::strcmp(type, "xs:integer") && std::fabs(x) < kXpathExactDoubleLimit &&
                             x == std::trunc(x) && (whole = static_cast<int64_t>(x), true));
    if (integer && p < 0) {
        int64_t rounded = 0;
        bool fits = true;
        if (p >= -18) {
            int64_t unit = 1;
            for (int k = 0; k < -p; k++) unit *= 10;
            int64_t q = whole / unit, rest = whole % unit;
            // Half rounds toward positive infinity.
            if (rest > 0 && rest >= unit - rest) q++;
            else if (rest < 0 && -rest > unit + rest) q--;
            fits = !__builtin_mul_overflow(q, unit, &rounded);
        }
        if (fits) {
            result* r = fn_number_result(c, static_cast<double>(rounded));
            if (!r) return nullptr;
            r->exact_integer_set = 1;
            r->exact_integer = rounded;
            keep_numeric_type(r, type);
            return r;
        }
    }
    double value;
    bool decimal = type && (!std::strcmp(type, "xs:decimal") || !std::strcmp(type, "xs:integer"));
    if (scale == 1) {
        value = round_half_up(x);
    } else if (decimal && n == 2 && scale > 1 && scale <= 1e18 && std::isfinite(x) &&
               round_decimal_digits(x, static_cast<int>(std::lround(std::log10(scale))), &value)) {
        // Decimals round on their own digits.
    } else if (n == 2 && std::isfinite(x) && x != 0 && p > -400 && p < 2000 &&
               round_double_exactly(x, static_cast<int>(p), &value)) {
        // Doubles and floats round on their exact value.
    } else if (p < 0) {
        // Rounding to a power of ten above one: divide by the power, which
        // is exact up to 10^22, rather than multiply by its inexact inverse.
        double unit = std::pow(10.0, -p);
        if (std::isinf(unit)) {
            value = std::isfinite(x) ? 0.0 * x : x;
        } else {
            double scaled = x / unit;
            value = std::isnan(scaled) || std::isinf(x) ? x : round_half_up(scaled) * unit;
        }
    } else {
        double scaled = x * scale;
        value = std::isnan(scaled) ? scaled : round_half_up(scaled) / scale;
        if (std::isinf(scaled) && std::isfinite(x)) value = x;  // no digits to drop
    }
    result* r = fn_number_result(c, value);
    if (!r) return nullptr;
    if (exact && scale == 1) {
        r->exact_integer_set = 1;
        r->exact_integer = exact_value;
        return r;
    }
    keep_numeric_type(r, type);
    r->typed_number = typed;
    return r;
}

// ---- sum -------------------------------------------------------------------------------------------

namespace {

struct sum_totals {
    double total = 0;
    bool nan = false;
    int64_t integer = 0;
    bool all_integer = true;
    bool overflow = false;
};

bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Adds v to the exact integer total (or marks its overflow).
void add_exact(int64_t v, sum_totals* t) {
    int64_t out;
    if (__builtin_add_overflow(t->integer, v, &out)) t->overflow = true;
    else t->integer = out;
}

// Adds one item text; an empty or blank text adds nothing.
void sum_add_item(const char* text, sum_totals* t) {
    const char* p = text;
    while (is_space(*p)) p++;
    double v = *p ? xpath_string_to_number(p) : NAN;  // no text reads as no number
    if (std::isnan(v)) {
        t->nan = true;
        return;
    }
    t->total += v;
    if (!t->all_integer) return;
    char* end = nullptr;
    errno = 0;
    long long i = std::strtoll(p, &end, 10);
    if (end == p || *end || errno == ERANGE) {
        t->all_integer = false;
        return;
    }
    add_exact(static_cast<int64_t>(i), t);
}

// Adds one integer item's value.
void sum_add_integer(int64_t v, sum_totals* t) {
    t->total += static_cast<double>(v);
    if (t->all_integer) add_exact(v, t);
}

// An item's string value: an attribute's value, a text node's content and
// the text of an element whose only child is text are read in place
// (*owned NULL); anything else is a new copy in *owned. NULL when memory
// ran out.
const char* item_text(const quorvel_node* item, char** owned) {
    *owned = nullptr;
    if (item->kind == kXpathAttributeNode) {
        const char* value = reinterpret_cast<const quorvel_xpath_attribute_node*>(item)->value;
        return value ? value : "";
    }
    if (item->kind == QUORVEL_NODE_TEXT && !xpath_text_run_follows(item)) {
        const char* text = quorvel_text_node_get_content(item);
        return text ? text : "";
    }
    if (item->kind == QUORVEL_NODE_ELEMENT) {
        const quorvel_node* first = quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(item));
        if (!first) return "";
        if (first->kind == QUORVEL_NODE_TEXT && !quorvel_node_next_raw(first)) {
            const char* text = quorvel_text_node_get_content(first);
            return text ? text : "";
        }
    }
    *owned = get_node_text(item);
    return *owned;
}

enum numeric_class { kInteger, kDecimal, kFloat, kDouble };

numeric_class class_of_type(const char* type) {
    if (!std::strcmp(type, "xs:integer")) return kInteger;
    if (!std::strcmp(type, "xs:decimal")) return kDecimal;
    return !std::strcmp(type, "xs:float") ? kFloat : kDouble;
}

// The numeric type a typed number item widens a sum to. Nodes and other
// texts widen nothing: their values add up as numbers, exact while they are
// integers, as sums of node sets always have.
numeric_class item_class(const quorvel_node* item) {
    if (item->kind != kXpathCarrierNode) return kInteger;
    const char* ct = reinterpret_cast<const quorvel_xpath_carrier*>(item)->text;
    if (!ct || ct[0] != kXpathTagMark) return kInteger;
    switch (ct[1]) {
    case kXpathTagDecimal: return kDecimal;
    case kXpathTagDouble: return kDouble;
    case kXpathTagFloat: return ct[2] != 'R' && !(ct[2] == 'N' && ct[3] == '\x02') ? kFloat : kInteger;
    default: return kInteger;
    }
}

// Whether a value holds a string item (an untyped value is no string).
bool holds_string(const result* v) {
    if (v->kind == XPATH_STRING) return !v->type_name || std::strcmp(v->type_name, "xs:untypedAtomic");
    if (v->kind != XPATH_NODESET || !v->value.nodeset) return false;
    const quorvel_xpath_node_set* set = v->value.nodeset;
    for (size_t i = 0; i < set->count; i++) {
        if (!is_item(set->items[i]) || set->items[i]->kind != kXpathCarrierNode) continue;
        auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(set->items[i]);
        if (carrier->ref_kind == XPATH_REF_NONE && (!carrier->text || carrier->text[0] != kXpathTagMark)) return true;
    }
    return false;
}

}  // namespace

quorvel_xpath_result* xpath_func_sum(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 1 && n != 2) return guard_fail(c, "sum() requires 1 or 2 arguments");
    // The zero value, evaluated first.
    bool has_zero = n == 2, zero_empty = false, zero_numeric = false, zero_integral = false;
    double zero_value = 0;
    long long zero_integer = 0;
    char* zero_text = nullptr;
    char zero_type[40] = "";
    // The zero value itself, given back as it is when there is nothing to
    // add and it is a decimal (whose digits a double would lose).
    struct kept_result {
        result* value = nullptr;
        ~kept_result() { xpath_result_free(value); }
    } zero_decimal;
    if (has_zero) {
        result* z = argument(c, args, 1);
        if (!z) return nullptr;
        if (is_empty_set(z)) {
            zero_empty = true;
        } else {
            const char* tn = z->type_name ? z->type_name : "";
            if (!std::strncmp(tn, "xs:", 3)) tn += 3;
            std::snprintf(zero_type, sizeof zero_type, "%s", tn);
            zero_text = xpath_to_string(z);
            if (!zero_text) {
                xpath_result_free(z);
                return xpath_no_memory(c);
            }
            char* e1 = nullptr;
            char* e2 = nullptr;
            errno = 0;
            zero_integer = std::strtoll(zero_text, &e1, 10);
            bool int_ok = errno != ERANGE && e1 != zero_text && !*e1;
            errno = 0;
            zero_value = std::strtod(zero_text, &e2);
            bool dbl_ok = e2 != zero_text && !*e2;
            if (dbl_ok) {
                zero_numeric = true;
                zero_integral = int_ok && errno != ERANGE;
            }
        }
        if (z->kind == XPATH_NUMBER && z->type_name && !std::strcmp(z->type_name, "xs:decimal") &&
            !c->node_values_as_numbers)
            zero_decimal.value = z;
        else
            xpath_result_free(z);
    }
    // A variable's items (a group's members) are read where they are held.
    result* v = nullptr;
    if (quorvel_xpath_node_set* held = args[0] ? fn_variable_items(c, args[0]) : nullptr) {
        if (!(v = xpath_result_new(XPATH_NODESET))) {
            xpath_nodeset_free(held);
            std::free(zero_text);
            return guard_fail(c, "Out of memory");
        }
        v->value.nodeset = held;
    } else if (!(v = argument(c, args, 0))) {
        std::free(zero_text);
        return nullptr;
    }
    // The sum of one number is that number: a type derived from xs:integer
    // (xs:unsignedShort, ...) stays its type.
    if (v->kind == XPATH_NUMBER && v->type_name && std::strcmp(v->type_name, "xs:integer") &&
        std::strcmp(v->type_name, "xs:decimal") && std::strcmp(v->type_name, "xs:double") &&
        std::strcmp(v->type_name, "xs:float")) {
        std::free(zero_text);
        return v;
    }
    // Arrays (summed by their members), maps and untyped atomic values take
    // the atomizing sum; nodes and strings keep the number reading above.
    bool atomize = v->kind == XPATH_STRING && v->type_name && !std::strcmp(v->type_name, "xs:untypedAtomic");
    if (v->kind == XPATH_NODESET && v->value.nodeset) {
        const quorvel_xpath_node_set* set = v->value.nodeset;
        for (size_t i = 0; i < set->count && !atomize; i++) {
            if (!is_item(set->items[i])) continue;
            // A comment's or processing instruction's value is a string:
            // the atomizing sum refuses it.
            atomize = xpath_node_string_typed(set->items[i]);
            if (set->items[i]->kind != kXpathCarrierNode) continue;
            auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(set->items[i]);
            const char* ct = carrier->text ? carrier->text : "";
            atomize = carrier->ref_kind == XPATH_REF_MAP || !std::strncmp(ct, "\x03MAP", 4) ||
                      (ct[0] == kXpathTagMark && ct[1] == 'U');
            // Outside XPath 1.0 rules decimals, integers longer than 64
            // bits and durations add up by their types, exactly.
            if (!c->node_values_as_numbers && ct[0] == kXpathTagMark &&
                (ct[1] == kXpathTagDecimal || ct[1] == 'd' || (ct[1] == kXpathTagInteger && carrier->length > 20)))
                atomize = true;
        }
    }
    // A decimal (whole or not) adds up by its digits, never as a double.
    if (v->kind == XPATH_NUMBER && !c->node_values_as_numbers &&
        (v->cached_string || (v->type_name && !std::strcmp(v->type_name, "xs:decimal"))))
        atomize = true;
    if (atomize) {
        bool none = false;
        result* sum = fn_sum_atomized(c, v, &none);
        if (!none) {
            std::free(zero_text);
            return sum;
        }
        v = seq_new();
        if (!v) {
            std::free(zero_text);
            return xpath_no_memory(c);
        }
    }
    // Outside XPath 1.0 rules a string is no number to add.
    if (!c->node_values_as_numbers && holds_string(v)) {
        xpath_result_free(v);
        std::free(zero_text);
        fn_fail_code(c, "FORG0006", "FORG0006: sum() cannot add a string");
        return nullptr;
    }
    sum_totals t;
    // The type the total takes: the widest of the items' numeric types.
    numeric_class widest = kInteger;
    size_t items = 0;
    result* out = nullptr;
    if (v->kind == XPATH_NUMBER) {
        items = 1;
        if (std::isnan(v->value.number)) t.nan = true;
        else t.total = v->value.number + 0.0;
        if (v->exact_integer_set) t.integer = v->exact_integer;
        else t.all_integer = false;
        widest = class_of_type(xpath_numeric_type(v));
    } else if (v->kind != XPATH_NODESET) {
        items = 1;
        char* s = xpath_to_string(v);
        if (!s) {
            xpath_result_free(v);
            std::free(zero_text);
            return xpath_no_memory(c);
        }
        sum_add_item(s, &t);
        std::free(s);
    } else if (const quorvel_xpath_node_set* set = v->value.nodeset) {
        for (size_t i = 0; i < set->count; i++)
            if (is_item(set->items[i])) items++;
        if (items) {
            // One pass reads each item's text once: every item a year-month
            // duration, or every item a day-time duration, sums to a
            // duration; otherwise the numeric totals kept beside it decide.
            bool all_months = true, all_seconds = true, failed = false;
            double months = 0, seconds = 0;
            for (size_t i = 0; i < set->count; i++) {
                quorvel_node* item = set->items[i];
                if (!is_item(item)) continue;
                int64_t whole;
                if (xpath_integer_item(item, &whole)) {
                    // An integer adds its value, its text neither copied
                    // nor read again; it is no duration.
                    all_months = all_seconds = false;
                    sum_add_integer(whole, &t);
                    continue;
                }
                numeric_class k = item_class(item);
                // Outside XPath 1.0 rules a node's untyped value is added
                // as an xs:double (a schema-typed one as its type says).
                if (item->kind != kXpathCarrierNode && !c->node_values_as_numbers && !c->node_type) k = kDouble;
                if (k > widest) widest = k;
                char* owned = nullptr;
                const char* text = item_text(item, &owned);
                if (!text) {
                    failed = true;
                    break;
                }
                if (item->kind != kXpathCarrierNode && !c->node_values_as_numbers && !c->node_type) {
                    // An untyped value is cast to xs:double: one that reads
                    // as no number fails, and none adds up as a duration.
                    double ignored;
                    if (!xpath_untyped_double(text, &ignored)) {
                        fn_fail_code(c, "FORG0001", "FORG0001: Cannot convert '%.60s' to xs:double", text);
                        std::free(owned);
                        xpath_result_free(v);
                        std::free(zero_text);
                        return nullptr;
                    }
                    all_months = all_seconds = false;
                }
                // Under XPath 1.0 rules a node's text adds as number()
                // reads it, never as a duration.
                if (item->kind != kXpathCarrierNode && c->node_values_as_numbers) all_months = all_seconds = false;
                double m, s;
                if (all_months && quorvel_dur_try_months(text, &m)) months += m;
                else all_months = false;
                if (all_seconds && quorvel_dur_try_seconds(text, &s)) seconds += s;
                else all_seconds = false;
                sum_add_item(text, &t);
                std::free(owned);
            }
            if (failed) {
                xpath_result_free(v);
                std::free(zero_text);
                return xpath_no_memory(c);
            }
            if (t.overflow && !c->node_values_as_numbers && !all_months && !all_seconds) {
                // Integers past 64 bits add up exactly (or overflow).
                bool none = false;
                std::free(zero_text);
                return fn_sum_atomized(c, v, &none);
            }
            if (all_months || all_seconds) {
                char buf[64];
                if (all_months) {
                    if (!std::isfinite(months)) months = 0;
                    quorvel_dur_format_months(buf, sizeof buf, months);
                } else {
                    quorvel_dur_format(buf, seconds == 0 ? 0.0 : seconds);
                }
                out = fn_string_result_copy(c, buf, std::strlen(buf));
                if (out) out->type_name = all_months ? "xs:yearMonthDuration" : "xs:dayTimeDuration";
                xpath_result_free(v);
                std::free(zero_text);
                return out;
            }
        }
    }
    xpath_result_free(v);
    if (t.nan) {
        out = fn_number_result(c, NAN);
    } else if (!items) {
        if (!has_zero) {
            out = fn_number_result(c, 0);
        } else if (zero_empty) {
            out = empty_sequence(c);
        } else if (zero_decimal.value) {
            out = zero_decimal.value;
            zero_decimal.value = nullptr;
        } else if (zero_numeric) {
            out = fn_number_result(c, zero_integral ? static_cast<double>(zero_integer) : zero_value);
            if (out && zero_integral) {
                out->exact_integer_set = 1;
                out->exact_integer = zero_integer;
            }
        } else {
            const char* zt = zero_text;
            if (zt[0] == kXpathTagMark && zt[1] == 'd') zt += 2;
            double d;
            bool zero_duration = (quorvel_dur_try_months(zt, &d) && d == 0) || (quorvel_dur_try_seconds(zt, &d) && d == 0);
            if (zero_duration) {
                bool ym = !std::strcmp(zero_type, "yearMonthDuration");
                out = fn_string_result_copy(c, ym ? "P0M" : "PT0S", ym ? 3 : 4);
                if (out) out->type_name = ym ? "xs:yearMonthDuration" : "xs:dayTimeDuration";
            } else {
                out = fn_string_result_copy(c, zero_text, std::strlen(zero_text));
            }
        }
    } else if (widest == kInteger && t.all_integer && !t.overflow && (!has_zero || zero_empty || zero_integral) &&
               !c->node_values_as_numbers) {
        // Whole numbers add up exactly; under XPath 1.0 rules the total is
        // the sum of doubles below.
        out = fn_number_result(c, static_cast<double>(t.integer));
        if (out) {
            out->exact_integer_set = 1;
            out->exact_integer = t.integer;
        }
    } else {
        out = fn_number_result(c, widest == kFloat ? static_cast<double>(static_cast<float>(t.total)) : t.total + 0.0);
        if (out && widest != kInteger)
            out->type_name = widest == kFloat ? "xs:float" : widest == kDouble ? "xs:double" : "xs:decimal";
    }
    std::free(zero_text);
    return out;
}

// ---- Names -----------------------------------------------------------------------------------------

namespace {

enum name_kind { kName, kLocalName, kNamespaceUri };

const char* after_colon(const char* s) {
    const char* colon = std::strrchr(s, ':');
    return colon ? colon + 1 : s;
}

// The name text of one node; "" for nodes without one. buf holds a
// prefixed element name.
const char* name_text(quorvel_node* node, name_kind kind, char** made) {
    *made = nullptr;
    switch (node->kind) {
    case QUORVEL_NODE_ELEMENT: {
        auto* e = reinterpret_cast<quorvel_element*>(node);
        if (kind == kNamespaceUri) {
            const char* uri = quorvel_element_get_namespace_uri(e);
            return uri ? uri : "";
        }
        const char* local = quorvel_element_name(e);
        const char* prefix = quorvel_element_prefix(e);
        if (kind == kLocalName) return after_colon(local);
        if (!prefix || !prefix[0]) return local;
        size_t np = std::strlen(prefix), nl = std::strlen(local);
        char* full = static_cast<char*>(quorvel_plain_malloc(np + nl + 2));
        if (!full) return nullptr;
        std::memcpy(full, prefix, np);
        full[np] = ':';
        std::memcpy(full + np + 1, local, nl + 1);
        *made = full;
        return full;
    }
    case kXpathAttributeNode: {
        auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(node);
        if (kind == kNamespaceUri) return a->namespace_uri ? a->namespace_uri : "";
        const char* name = a->name ? a->name : "";
        return kind == kLocalName ? after_colon(name) : name;
    }
    case kXpathNamespaceNode: {
        // A namespace node's name is its prefix, in no namespace: the URI
        // it binds is its string value, not the namespace of its name.
        if (kind == kNamespaceUri) return "";
        auto* ns = reinterpret_cast<quorvel_xpath_namespace_node*>(node);
        const char* p = ns->prefix ? ns->prefix : "";
        return kind == kLocalName ? after_colon(p) : p;
    }
    case QUORVEL_NODE_PI: {
        if (kind == kNamespaceUri) return "";
        const char* target = quorvel_pi_node_get_target(node);
        if (!target) return "";
        return kind == kLocalName ? after_colon(target) : target;
    }
    default:
        return "";
    }
}

// The node an item stands for: itself, or the node a carrier refers to;
// NULL for an atomic value or a function item.
quorvel_node* as_node(quorvel_node* item) {
    if (item->kind != kXpathCarrierNode) return item;
    return xpath_carrier_referenced_node(item);
}

result* name_function(quorvel_xpath_context* c, ast** args, size_t n, name_kind kind, const char* function,
                      const char* message) {
    if (!c) return nullptr;
    if (n > 1) return guard_fail(c, message);
    // XPath 1.0 rules read a node set as its first node (the set is in
    // document order); the later languages take node()?: several items, or
    // an item that is not a node, are a type error.
    const bool first_node = c->node_values_as_numbers != 0;
    quorvel_node* node = c->node;
    result* v = nullptr;
    if (n == 0) {
        if (!first_node && is_item(node) && !(node = as_node(node))) {
            fn_fail_code(c, "XPTY0004", "XPTY0004: the context item of %s is not a node", function);
            return nullptr;
        }
    } else {
        v = argument(c, args, 0);
        if (!v) return nullptr;
        node = nullptr;
        const quorvel_xpath_node_set* set = v->kind == XPATH_NODESET ? v->value.nodeset : nullptr;
        if (first_node) {
            if (set && set->count) node = set->items[0];
        } else {
            const quorvel_node* only = nullptr;
            size_t items = v->kind == XPATH_NODESET ? fn_item_count(set, &only) : 1;
            if (items == 1 && only) node = as_node(const_cast<quorvel_node*>(only));
            if (items > 1 || (items == 1 && !node)) {
                xpath_result_free(v);
                fn_fail_code(c, "XPTY0004", "XPTY0004: %s takes one node at most, not %s", function,
                             items > 1 ? "a sequence of several items" : "a value that is not a node");
                return nullptr;
            }
        }
    }
    char* made = nullptr;
    const char* text = is_item(node) ? name_text(node, kind, &made) : "";
    result* r = text ? fn_string_result_copy(c, text, std::strlen(text)) : xpath_no_memory(c);
    if (r && kind == kNamespaceUri) r->type_name = "xs:anyURI";
    std::free(made);
    xpath_result_free(v);
    return r;
}

}  // namespace

quorvel_xpath_result* xpath_func_name(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return name_function(c, args, n, kName, "name()", "name() requires 0 or 1 argument");
}

quorvel_xpath_result* xpath_func_local_name(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return name_function(c, args, n, kLocalName, "local-name()", "local-name() requires 0 or 1 argument");
}

quorvel_xpath_result* xpath_func_namespace_uri(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    return name_function(c, args, n, kNamespaceUri, "namespace-uri()", "namespace-uri() requires 0 or 1 argument");
}

// ---- id --------------------------------------------------------------------------------------------

namespace {

bool is_token_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// Whether the DTD declares the attribute of an element ID. Declarations
// name the element as written, prefix included. *failed is set when memory
// for a long prefixed name runs out.
bool declared_id(quorvel_dtd* dtd, quorvel_element* e, const char* name, bool* failed) {
    int declared = ttdtd_declares_id(dtd, quorvel_element_prefix(e), quorvel_element_name(e), name);
    if (declared < 0) *failed = true;
    return declared == 1;
}

// Whether an element carries an ID attribute whose value is one of the
// tokens (a run of tokens separated by blanks). An attribute is an ID by
// its type, never by its name: xml:id, or one the document's DTD declares
// ID (a plain "id" attribute is no ID without such a declaration).
bool has_id_among(quorvel_document* doc, quorvel_element* e, const char* tokens, bool* failed) {
    size_t count = quorvel_element_attribute_count(e);
    quorvel_dtd* dtd = doc && doc->dtd && doc->dtd->attribute_decl_count ? doc->dtd : nullptr;
    for (size_t i = 0; i < count; i++) {
        const char* name = quorvel_element_attribute_name_at(e, i);
        const char* value = quorvel_element_attribute_value_at(e, i);
        if (!name || !value || !value[0]) continue;
        bool is_id = !std::strcmp(name, "xml:id") || (dtd && declared_id(dtd, e, name, failed));
        if (!is_id) continue;
        // An ID's value is read normalized, as xml:id and attribute types
        // other than CDATA say: blanks around it do not count. What is left
        // must be a name without a colon ("789x" is none): any other value
        // identifies nothing.
        while (is_token_space(*value)) value++;
        size_t vn = std::strlen(value);
        while (vn && is_token_space(value[vn - 1])) vn--;
        if (!vn || !xpath_is_ncname(value, vn)) continue;
        for (const char* p = tokens; *p;) {
            while (is_token_space(*p)) p++;
            const char* start = p;
            while (*p && !is_token_space(*p)) p++;
            if (static_cast<size_t>(p - start) == vn && !std::memcmp(start, value, vn)) return true;
        }
    }
    return false;
}

}  // namespace

quorvel_xpath_result* xpath_func_id(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n != 1) return guard_fail(c, "id() requires exactly 1 argument");
    // The elements are looked up in the context node's document: an atomic
    // value, map or function item as the focus has none.
    if (xpath_atomic_focus(c)) {
        fn_fail_code(c, "XPTY0004", "XPTY0004: id(): the context item is not a node");
        return nullptr;
    }
    result* v = argument(c, args, 0);
    if (!v) return nullptr;
    // Every token of every item, as one blank-separated list.
    fn_text list;
    bool ok = true;
    auto append_tokens = [&](char* t) {
        ok = ok && t;
        if (t) {
            list.append(' ');
            list.append(t);
        }
        std::free(t);
    };
    if (v->kind == XPATH_NODESET) {
        if (const quorvel_xpath_node_set* s = v->value.nodeset)
            for (size_t i = 0; ok && i < s->count; i++)
                if (is_item(s->items[i])) append_tokens(get_node_text(s->items[i]));
    } else {
        append_tokens(xpath_to_string(v));
    }
    xpath_result_free(v);
    ok = ok && !list.failed;
    const char* tokens = list.data;
    quorvel_xpath_node_set* out = xpath_nodeset_new();
    if (!ok || !out) {
        xpath_nodeset_free(out);
        return xpath_no_memory(c);
    }
    // The elements are those of the context node's tree (a document doc()
    // or parse-xml() read, or one the evaluation built), not of the
    // document the evaluation was handed; its DTD tells which attributes
    // are IDs.
    quorvel_node* top = xpath_context_root(c);
    if (top && top->kind != QUORVEL_NODE_DOCUMENT && !c->node_values_as_numbers) {
        xpath_nodeset_free(out);
        fn_fail_code(c, "FODC0001", "FODC0001: id(): the root of the context node's tree is not a document node");
        return nullptr;
    }
    quorvel_document* doc = !top                                  ? nullptr
                            : top->kind == QUORVEL_NODE_DOCUMENT ? reinterpret_cast<quorvel_document_node_record*>(top)->document
                                                                 : tree_node_document(top);
    if (top && tokens) {
        // Document order, each element once, walked without recursion.
        quorvel_node* node = top->kind == QUORVEL_NODE_DOCUMENT ? quorvel_node_first_child(top) : top;
        while (node && ok) {
            if (node->kind == QUORVEL_NODE_ELEMENT) {
                auto* e = reinterpret_cast<quorvel_element*>(node);
                bool failed = false;
                if (has_id_among(doc, e, tokens, &failed) && !xpath_nodeset_add_fast(out, node)) ok = false;
                if (failed) ok = false;
                if (quorvel_node* child = quorvel_node_first_child(node)) {
                    node = child;
                    continue;
                }
            }
            // The next node after node's subtree, within top's.
            while (node && node != top && !quorvel_node_next_sibling(node)) {
                quorvel_node* up = reinterpret_cast<quorvel_node*>(quorvel_node_parent(node));
                node = up ? up : (top->kind == QUORVEL_NODE_DOCUMENT ? top : nullptr);
            }
            node = node && node != top ? quorvel_node_next_sibling(node) : nullptr;
        }
    }
    if (!ok) {
        xpath_nodeset_free(out);
        return xpath_no_memory(c);
    }
    result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(out);
        return xpath_no_memory(c);
    }
    r->value.nodeset = out;
    return r;
}

// ---- string ----------------------------------------------------------------------------------------

namespace {
// A function item, map or array has no string value.
quorvel_xpath_result* no_string_value(quorvel_xpath_context* c) {
    xpath_context_fail_code(c, "FOTY0014", "FOTY0014: A function item has no string value");
    return nullptr;
}
}  // namespace

quorvel_xpath_result* xpath_func_string(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t n) {
    if (!c) return nullptr;
    if (n == 0) {
        if (xpath_item_is_function(c->node)) return no_string_value(c);
        char* text = is_item(c->node) ? get_node_text(c->node) : nullptr;
        if (!text) {
            if (is_item(c->node)) return xpath_no_memory(c);
            return fn_string_result_copy(c, "", 0);
        }
        return fn_string_result_take(c, text);
    }
    result* v = argument(c, args, 0);
    if (!v) return nullptr;
    if (v->kind == XPATH_NODESET && v->value.nodeset && v->value.nodeset->count &&
        xpath_item_is_function(v->value.nodeset->items[0])) {
        xpath_result_free(v);
        return no_string_value(c);
    }
    char* text;
    // A float or decimal keeps the rules of its own type.
    if (c->xquery_mode && v->kind == XPATH_NUMBER && !v->exact_integer_set && !v->type_name)
        text = xpath_number_to_string(v->value.number);
    else if (c->xquery_mode && v->kind == XPATH_NUMBER && !v->exact_integer_set && !std::strcmp(v->type_name, "xs:double"))
        text = xpath_number_to_string_xq_typed(nullptr, 0, v->value.number);
    else
        text = xpath_to_string(v);
    xpath_result_free(v);
    return fn_string_result_take(c, text);
}

// fn:error raises FOER0000, or the code it names: one of the error
// namespace by its local name, another as Q{uri}local. The description is
// the error's message; the error object is $err:value in a catch.
quorvel_xpath_result* fn_error(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t n) {
    char code[sizeof context->error_code] = "FOER0000";
    std::snprintf(context->error_prefix, sizeof context->error_prefix, "err");
    if (n >= 1) {
        quorvel_xpath_result* v = evaluate_expr(context, args[0]);
        if (!v) return nullptr;
        // The QName's text with its namespace; the empty sequence stands
        // for FOER0000.
        const quorvel_xpath_node_set* items = v->kind == XPATH_NODESET ? v->value.nodeset : nullptr;
        const quorvel_node* only = nullptr;
        size_t count = items ? fn_item_count(items, &only) : 0;
        bool none = v->kind == XPATH_NODESET && !count;
        bool qname = v->kind == XPATH_STRING && v->type_name && !std::strcmp(v->type_name, "xs:QName") && v->value.string;
        char* text = nullptr;
        if (qname) {
            text = v->value.string;
            v->value.string = nullptr;
        } else if (count == 1 && only->kind == kXpathCarrierNode) {
            // A QName item (passed to a function item): its text after the tag.
            auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(only);
            if (k->ref_kind == XPATH_REF_NONE && k->length > 2 && k->text[0] == kXpathTagMark && k->text[1] == 'Z') {
                qname = true;
                text = static_cast<char*>(xpath_small_alloc(k->length - 1));
                if (text) {
                    std::memcpy(text, k->text + 2, k->length - 2);
                    text[k->length - 2] = '\0';
                }
            }
        }
        xpath_result_free(v);
        if (qname && !text) {
            xpath_context_fail_memory(context);
            return nullptr;
        }
        if (!none && !qname) {
            xpath_context_fail_code(context, "XPTY0004", "XPTY0004: error() takes an xs:QName or nothing for its code");
            return nullptr;
        }
        if (text) {
            static constexpr char kErrors[] = "http://www.w3.org/2005/xqt-errors";
            const char* lexical = xpath_qname_lexical(text);
            const char* colon = std::strchr(lexical, ':');
            const char* local = colon ? colon + 1 : lexical;
            const size_t uri_length = xpath_qname_uri_length(text);
            // The code keeps its own prefix for a catch to see.
            if (colon && static_cast<size_t>(colon - lexical) < sizeof context->error_prefix)
                std::snprintf(context->error_prefix, sizeof context->error_prefix, "%.*s",
                              static_cast<int>(colon - lexical), lexical);
            else
                context->error_prefix[0] = '\0';
            if (uri_length == sizeof kErrors - 1 && !std::memcmp(text, kErrors, sizeof kErrors - 1) &&
                std::strlen(local) < sizeof code)
                std::snprintf(code, sizeof code, "%s", local);
            else if (uri_length + std::strlen(local) + 3 < sizeof code)
                std::snprintf(code, sizeof code, "Q{%.*s}%s", static_cast<int>(uri_length), text, local);
            xpath_small_free(text);
        }
    }
    if (n >= 2) {
        quorvel_xpath_result* d = evaluate_expr(context, args[1]);
        char* description = d ? xpath_to_string(d) : nullptr;
        xpath_result_free(d);
        if (!description) {
            if (d) xpath_context_fail_memory(context);
            return nullptr;
        }
        quorvel_xpath_node_set* value = nullptr;
        if (n == 3) {
            quorvel_xpath_result* v = evaluate_expr(context, args[2]);
            value = v ? xpath_value_sequence(v) : nullptr;
            if (v && !value) xpath_context_fail_memory(context);
            xpath_result_free(v);
            if (!value) {
                std::free(description);
                return nullptr;
            }
        }
        xpath_context_fail_code(context, code, "%s", description);
        context->error_prefix_mark = xpath_error_mark(context);
        std::free(description);
        if (value) {
            xpath_nodeset_free(context->error_value);
            context->error_value = value;
            context->error_value_mark = xpath_error_mark(context);
        }
        return nullptr;
    }
    xpath_context_fail_code(context, code, "%s: error() was called", code);
    context->error_prefix_mark = xpath_error_mark(context);
    return nullptr;
}
