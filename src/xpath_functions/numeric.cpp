// The math: functions, abs, round-half-to-even and format-integer.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xpath/decimal.h"
#include "xpath_functions/functions.h"

namespace {

// Type names attached to results; the pointers are stored in results as they are, so they must
// outlive them.
constexpr const char* kFloat = "xs:float";
constexpr const char* kDouble = "xs:double";
constexpr const char* kDecimal = "xs:decimal";
// Doubles whose magnitude is below this bound can be converted to int64_t without overflow;
// atomize_one and fn_round_half_even check it before such a conversion.
constexpr double kTwo63 = 9223372036854775808.0;


// Reports "NULL AST node" and gives NULL when argument i was never parsed; otherwise the argument
// is evaluated and its value atomized.
quorvel_xpath_result* evaluate_argument(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t i) {
    if (!args[i]) {
        xpath_context_fail(context, "NULL AST node");
        return nullptr;
    }
    // Arrays give their members; a map or function item has no number in
    // it (FOTY0013).
    return fn_atomized_items(context, evaluate_expr(context, args[i]));
}

// A new empty sequence, or NULL after reporting that memory ran out.
quorvel_xpath_result* empty_sequence(quorvel_xpath_context* context) {
    quorvel_xpath_result* r = seq_new();
    if (!r) xpath_context_fail_memory(context);
    return r;
}

// On allocation failure the context is told and NULL comes back, so callers only need to test the
// pointer.
quorvel_xpath_result* number_result(quorvel_xpath_context* context, double value, const char* type_name) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
    if (!r) {
        xpath_context_fail_memory(context);
        return nullptr;
    }
    r->value.number = value;
    r->type_name = type_name;
    return r;
}

// Besides the double, the result keeps the int64_t itself, so integers beyond the double's 53-bit
// mantissa keep their exact digits for later readers.
quorvel_xpath_result* integer_result(quorvel_xpath_context* context, int64_t value, const char* type_name) {
    quorvel_xpath_result* r = number_result(context, static_cast<double>(value), type_name);
    if (r) {
        r->exact_integer_set = 1;
        r->exact_integer = value;
    }
    return r;
}

// One atomic value taken from a result.
enum atom_kind { ATOM_EMPTY, ATOM_STRING, ATOM_NUMBER, ATOM_BOOLEAN };

// The destructor frees text, so an atom owns its string and every path that leaves a function
// releases it automatically.
struct atom {
    atom_kind kind = ATOM_EMPTY;
    char* text = nullptr;  // ATOM_STRING: malloc'd
    double number = 0;
    // Set when the number carries an exact int64_t beside its double; exact_value is meaningful
    // only then.
    bool exact = false;
    int64_t exact_value = 0;
    const char* type_name = nullptr;  // ATOM_NUMBER
    // Copied unchanged onto the results built from this atom.
    bool typed_number = false;
    bool boolean = false;
    // Only untyped strings may be read as numbers by numeric_argument, fn_abs and
    // fn_round_half_even.
    bool untyped = false;  // ATOM_STRING read from a node or an untyped item

    ~atom() { std::free(text); }
};

// The single atomic value of r: nodes and untyped items give their string
// value, typed number and boolean items their value. False (reported) for
// more than one item or no memory. r stays the caller's.
bool atomize_one(quorvel_xpath_context* context, const quorvel_xpath_result* r, atom& a) {
    // Plain number, string and boolean results are taken directly; a string is copied so the atom
    // stays valid after r is freed.
    switch (r->kind) {
        case XPATH_STRING: {
            const char* s = r->value.string ? r->value.string : "";
            a.text = static_cast<char*>(quorvel_plain_malloc(std::strlen(s) + 1));
            if (!a.text) return xpath_context_fail_memory(context), false;
            std::strcpy(a.text, s);
            a.kind = ATOM_STRING;
            return true;
        }
        case XPATH_NUMBER:
            a.kind = ATOM_NUMBER;
            a.number = r->value.number;
            a.exact = r->exact_integer_set != 0;
            a.exact_value = r->exact_integer;
            a.type_name = r->type_name;
            a.typed_number = r->typed_number != 0;
            return true;
        case XPATH_BOOLEAN:
            a.kind = ATOM_BOOLEAN;
            a.boolean = r->value.boolean != 0;
            return true;
        default: break;
    }
    // For sequences, only entries above kXpathLowestItem count as items; lower entries are
    // skipped, and the first real item is remembered.
    const quorvel_xpath_node_set* set = r->value.nodeset;
    const quorvel_node* item = nullptr;
    size_t items = 0;
    if (set)
        for (size_t k = 0; k < set->count; k++)
            if (reinterpret_cast<uintptr_t>(set->items[k]) > kXpathLowestItem) {
                if (!item) item = set->items[k];
                items++;
            }
    // An empty sequence leaves the atom as ATOM_EMPTY, which callers turn into an empty result.
    if (items == 0) return true;
    if (items > 1) {
        fn_fail_code(context, "XPTY0004", "A sequence of more than one item is not allowed here");
        return false;
    }
    // A carrier is recognised by the int32 at the start of the item; its text is a mark byte, a
    // tag byte, then the payload from index 2.
    if (*reinterpret_cast<const int32_t*>(item) == kXpathCarrierNode) {
        const quorvel_xpath_carrier* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        if (c->length >= 2 && c->text[0] == kXpathTagMark) {
            char tag = c->text[1];
            // The empty tag counts only when nothing follows it.
            if (tag == kXpathTagEmpty && c->length == 2) return true;
            if (tag == kXpathTagBoolean) {
                a.kind = ATOM_BOOLEAN;
                // Any payload not starting with 't', including none, reads as false.
                a.boolean = c->length > 2 && c->text[2] == 't';
                return true;
            }
            // Numeric tags need a payload; a float payload starting with 'R' or 'N' is not taken
            // here and falls through to the string path below.
            if ((tag == kXpathTagInteger || tag == kXpathTagDecimal || tag == kXpathTagDouble ||
                 (tag == kXpathTagFloat && c->length > 2 && c->text[2] != 'R' && c->text[2] != 'N')) &&
                c->length > 2) {
                a.kind = ATOM_NUMBER;
                a.number = xpath_string_to_number(c->text + 2);
                if (tag == kXpathTagDecimal) a.type_name = kDecimal;
                if (tag == kXpathTagDouble) a.type_name = kDouble, a.typed_number = true;
                if (tag == kXpathTagFloat) a.type_name = kFloat, a.typed_number = true;
                // Only integer-tagged values that are whole and below 2^63 in magnitude get an
                // exact int64_t, and only if xpath_integer_text accepts the payload.
                if (tag == kXpathTagInteger && std::fabs(a.number) < kTwo63 && a.number == std::trunc(a.number))
                    a.exact = xpath_integer_text(c->text + 2, &a.exact_value);
                return true;
            }
        }
    }
    // Every other item (plain nodes and carriers not handled above) yields its string value.
    a.text = get_node_text(item);
    if (!a.text) return xpath_context_fail_memory(context), false;
    a.kind = ATOM_STRING;
    // Nodes and untyped items convert to numbers; string items do not.
    a.untyped = true;
    if (*reinterpret_cast<const int32_t*>(item) == kXpathCarrierNode) {
        const quorvel_xpath_carrier* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        // A carrier is untyped only with the 'U' tag; other carriers are typed strings and are
        // refused by the numeric functions.
        a.untyped = c->length >= 2 && c->text[0] == kXpathTagMark && c->text[1] == 'U';
    }
    return true;
}

// Evaluates argument i into one atom; false (reported) on failure.
bool argument_atom(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t i, atom& a) {
    // The evaluated result is freed whatever atomize_one returns; the atom keeps its own copies.
    quorvel_xpath_result* r = evaluate_argument(context, args, i);
    if (!r) return false;
    bool ok = atomize_one(context, r, a);
    xpath_result_free(r);
    return ok;
}

// Argument i as a number for the numeric functions: strings and booleans
// are type errors, nodes and untyped values are read as numbers.
bool numeric_argument(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t i, atom& a,
                      const char* function) {
    if (!argument_atom(context, args, i, a)) return false;
    // Empty atoms pass this check; each caller decides what the empty sequence gives.
    if (a.kind == ATOM_BOOLEAN || (a.kind == ATOM_STRING && !a.untyped)) {
        fn_fail_code(context, "XPTY0004", "%s expects a number", function);
        return false;
    }
    return true;
}

// Empty gives NaN; strings are parsed, so an untyped "12" yields 12.
double atom_number(const atom& a) {
    switch (a.kind) {
        case ATOM_NUMBER: return a.number;
        case ATOM_BOOLEAN: return a.boolean ? 1.0 : 0.0;
        case ATOM_STRING: return xpath_string_to_number(a.text);
        default: return NAN;
    }
}

// The type of a rounded or absolute value: a type derived from xs:integer
// gives a plain integer (the absolute value of a nonPositiveInteger is not
// one); the primitive numeric types stay.
const char* base_numeric_type(const char* type) {
    // Only xs:float, xs:double and xs:decimal survive; xs:integer or any other name gives NULL,
    // leaving the result without a type name.
    if (!type) return nullptr;
    return !std::strcmp(type, kFloat) || !std::strcmp(type, kDouble) || !std::strcmp(type, kDecimal) ? type : nullptr;
}

bool atom_is_float(const atom& a) { return a.kind == ATOM_NUMBER && a.type_name && !std::strcmp(a.type_name, kFloat); }

// ---- One-argument math ------------------------------------------------------------------------------

using unary = double (*)(double);

double exp10_of(double x) { return std::pow(10.0, x); }

quorvel_xpath_result* math_unary(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count,
                                 unary f, const char* name) {
    // A missing context or a wrong argument count gives NULL without a report.
    if (!context || count != 1) return nullptr;
    atom a;
    if (!numeric_argument(context, args, 0, a, name)) return nullptr;
    // The empty sequence in gives the empty sequence out, before f is called.
    if (a.kind == ATOM_EMPTY) return empty_sequence(context);
    // The argument is promoted to xs:double, and so is the result, whatever
    // numeric type came in.
    quorvel_xpath_result* r = number_result(context, f(atom_number(a)), kDouble);
    if (r) r->typed_number = a.typed_number;
    return r;
}

// Ties go to the even neighbour: 2.5 has floor 2, difference 0.5, and 2 is even, so 2; 3.5 gives
// 4; -2.5 has floor -3, which is odd, so -2. NaN and infinities are returned unchanged.
double rounded_half_even(double v) {
    if (!std::isfinite(v)) return v;
    // For non-ties, floor(v + 0.5) is ordinary rounding: 2.3 gives floor(2.8) = 2.
    double r = std::floor(v);
    double result;
    if (v - r != 0.5)
        result = std::floor(v + 0.5);
    else
        result = std::fmod(r, 2.0) == 0 ? r : r + 1;
    // Any zero result, -0 from -0.4 included, is returned as +0.
    return result == 0 ? 0.0 : result;
}

}  // namespace

// Defines fn_<name>, passing "math:<name>" as the function name used in type-error messages.
#define QUORVEL_MATH_UNARY(name, function)                                                                 \
    quorvel_xpath_result* fn_##name(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) { \
        return math_unary(context, args, count, function, "math:" #name);                                   \
    }

// Lambdas without captures convert to the unary function-pointer type.
QUORVEL_MATH_UNARY(sqrt, [](double x) { return std::sqrt(x); })
QUORVEL_MATH_UNARY(exp, [](double x) { return std::exp(x); })
QUORVEL_MATH_UNARY(exp10, exp10_of)
QUORVEL_MATH_UNARY(log, [](double x) { return std::log(x); })
QUORVEL_MATH_UNARY(log10, [](double x) { return std::log10(x); })
QUORVEL_MATH_UNARY(sin, [](double x) { return std::sin(x); })
QUORVEL_MATH_UNARY(cos, [](double x) { return std::cos(x); })
QUORVEL_MATH_UNARY(tan, [](double x) { return std::tan(x); })
QUORVEL_MATH_UNARY(asin, [](double x) { return std::asin(x); })
QUORVEL_MATH_UNARY(acos, [](double x) { return std::acos(x); })
QUORVEL_MATH_UNARY(atan, [](double x) { return std::atan(x); })
#undef QUORVEL_MATH_UNARY

quorvel_xpath_result* fn_pi(quorvel_xpath_context* context, quorvel_xpath_ast_node**, size_t count) {
    // Takes no arguments; any count other than zero gives NULL unreported.
    if (!context || count != 0) return nullptr;
    return number_result(context, 3.141592653589793, kDouble);
}

namespace {

quorvel_xpath_result* math_binary(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count,
                                  bool power) {
    if (!context || count != 2) return nullptr;
    atom a, b;
    const char* name = power ? "math:pow" : "math:atan2";
    // Both arguments are evaluated and type-checked before emptiness is looked at, so a bad second
    // argument is reported even when the first is empty.
    if (!numeric_argument(context, args, 0, a, name) || !numeric_argument(context, args, 1, b, name)) return nullptr;
    // math:pow gives the empty sequence for an empty base, but math:atan2 and an empty exponent
    // are type errors.
    if (power && a.kind == ATOM_EMPTY) return empty_sequence(context);
    if (!power && (a.kind == ATOM_EMPTY || b.kind == ATOM_EMPTY)) {
        fn_fail_code(context, "XPTY0004", "math:atan2 expects two numbers");
        return nullptr;
    }
    if (power && b.kind == ATOM_EMPTY) {
        fn_fail_code(context, "XPTY0004", "math:pow expects a number as its second argument");
        return nullptr;
    }
    double x = atom_number(a), y = atom_number(b);
    return number_result(context, power ? std::pow(x, y) : std::atan2(x, y), kDouble);
}

}  // namespace

quorvel_xpath_result* fn_pow(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) {
    return math_binary(context, args, count, true);
}

quorvel_xpath_result* fn_atan2(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) {
    return math_binary(context, args, count, false);
}

// Exact decimal path for abs (mode < 0) and rounding (mode is an xpath_decimal_rounding). With
// *handled left false the caller must fall back to double arithmetic: under XPath 1.0 rules, for
// other kinds, for types other than xs:integer and xs:decimal, or when the value's text does not
// parse.
quorvel_xpath_result* fn_exact_rounding(quorvel_xpath_context* context, const quorvel_xpath_result* value, int mode,
                                        double precision, bool* handled) {
    *handled = false;
    if (xpath_thread_xpath10() || (value->kind != XPATH_NUMBER && value->kind != XPATH_NODESET)) return nullptr;
    const char* type = xpath_numeric_type(value);
    bool integer = !std::strcmp(type, "xs:integer");
    if (!integer && std::strcmp(type, kDecimal) != 0) return nullptr;
    xpath_decimal d;
    xpath_decimal_status s = xpath_result_decimal(value, &d);
    if (s == XPATH_DECIMAL_SYNTAX) return nullptr;
    *handled = true;
    if (s == XPATH_DECIMAL_OK) {
        if (mode < 0) {
            // Absolute value by negating a negative coefficient.
            if (d.coefficient < 0) d = xpath_decimal_negate(d);
        } else {
            if (std::isnan(precision)) precision = 0;
            // Precision is clamped to [-100, 100] and truncated: 2.7 becomes 2, 250 becomes 100,
            // NaN becomes 0.
            precision = precision > 100 ? 100 : precision < -100 ? -100 : std::trunc(precision);
            s = xpath_decimal_round(d, static_cast<int>(precision), static_cast<xpath_decimal_rounding>(mode), &d);
        }
    }
    // A non-OK status from reading the value or from rounding is reported as overflow.
    if (s != XPATH_DECIMAL_OK) {
        fn_fail_code(context, "FOAR0002", "FOAR0002: Numeric operation overflow/underflow");
        return nullptr;
    }
    // The integer flag keeps an xs:integer input typed as an integer in the decimal result.
    quorvel_xpath_result* r = xpath_decimal_result(d, integer);
    if (!r) xpath_context_fail_memory(context);
    return r;
}

quorvel_xpath_result* fn_abs(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) {
    if (!context || count != 1) return nullptr;
    atom a;
    {
        quorvel_xpath_result* v = evaluate_argument(context, args, 0);
        if (!v) return nullptr;
        bool handled = false;
        // Mode -1 selects the absolute value in fn_exact_rounding.
        quorvel_xpath_result* exact = fn_exact_rounding(context, v, -1, 0, &handled);
        if (handled) {
            xpath_result_free(v);
            return exact;
        }
        bool ok = atomize_one(context, v, a);
        xpath_result_free(v);
        if (!ok) return nullptr;
        if (a.kind == ATOM_BOOLEAN || (a.kind == ATOM_STRING && !a.untyped)) {
            fn_fail_code(context, "XPTY0004", "abs expects a number");
            return nullptr;
        }
    }
    if (a.kind == ATOM_EMPTY) return empty_sequence(context);
    double v = atom_number(a);
    // INT64_MIN has no positive int64_t, so it takes the double path below instead of overflowing.
    if (a.exact && a.exact_value != INT64_MIN) {
        int64_t m = a.exact_value < 0 ? -a.exact_value : a.exact_value;
        quorvel_xpath_result* r = integer_result(context, m, base_numeric_type(a.type_name));
        if (r) r->typed_number = a.typed_number;
        return r;
    }
    double m = std::fabs(v);
    const char* type = base_numeric_type(a.type_name);
    // An xs:float result is rounded to float precision so it shows the digits a float would.
    if (atom_is_float(a)) m = static_cast<double>(static_cast<float>(m));
    quorvel_xpath_result* r = number_result(context, m, type);
    if (r) r->typed_number = a.typed_number;
    return r;
}

quorvel_xpath_result* fn_round_half_even(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                         size_t count) {
    if (!context || count < 1 || count > 2) return nullptr;
    atom a;
    quorvel_xpath_result* v = evaluate_argument(context, args, 0);
    if (!v) return nullptr;
    bool ok = atomize_one(context, v, a);
    if (ok && (a.kind == ATOM_BOOLEAN || (a.kind == ATOM_STRING && !a.untyped))) {
        fn_fail_code(context, "XPTY0004", "round-half-to-even expects a number");
        ok = false;
    }
    // v is freed on every exit from here to the exact-rounding call below.
    if (!ok || a.kind == ATOM_EMPTY) {
        xpath_result_free(v);
        return ok ? empty_sequence(context) : nullptr;
    }
    double x = atom_number(a);
    double precision = 0;
    if (count == 2) {
        atom p;
        // The precision argument is not type-checked: booleans give 0 or 1, strings are parsed,
        // and an empty sequence gives NaN, which becomes 0.
        if (!argument_atom(context, args, 1, p)) {
            xpath_result_free(v);
            return nullptr;
        }
        precision = atom_number(p);
        if (std::isnan(precision)) precision = 0;
        precision = std::trunc(precision);
        // The clamp to ±400 keeps the powers of ten below within double range or at infinity;
        // fn_exact_rounding narrows it further to ±100.
        if (precision > 400) precision = 400;
        if (precision < -400) precision = -400;
    }
    {
        bool handled = false;
        // v is still needed for the exact decimal attempt and is freed right after it, whether or
        // not that path handled the value.
        quorvel_xpath_result* exact = fn_exact_rounding(context, v, XPATH_ROUND_HALF_EVEN, precision, &handled);
        xpath_result_free(v);
        if (handled) return exact;
    }
    double result = x;
    if (std::isfinite(x)) {
        if (precision == 0) {
            result = rounded_half_even(x);
        } else if (precision > 0) {
            // Scaling example: 0.125 at precision 2 gives 12.5, rounds to 12, and divides back to
            // 0.12; when the scaled value is too large or not finite, result keeps x.
            double f = std::pow(10.0, precision);
            double scaled = x * f;
            // Past the double's digits the value has nothing left to round.
            if (std::isfinite(f) && std::isfinite(scaled) && std::fabs(scaled) < 4503599627370496.0)
                result = rounded_half_even(scaled) / f;
        } else {
            double g = std::pow(10.0, -precision);
            // Example: 1250 at precision -2 gives 12.5, then 12, then 1200; at -400, g is infinite
            // and the result is 0.
            result = std::isfinite(g) ? rounded_half_even(x / g) * g : 0.0;
        }
        // Removes a negative zero left by scaling, such as -0.001 at precision 2.
        if (result == 0) result = 0.0;
    }
    bool as_float = atom_is_float(a);
    if (as_float) result = static_cast<double>(static_cast<float>(result));
    // An exact integer rounded to zero or more places is itself; at negative precision the rounded
    // double is stored back as an int64_t while it is below 2^63 in magnitude.
    quorvel_xpath_result* r;
    if (a.exact && precision >= 0)
        r = integer_result(context, a.exact_value, base_numeric_type(a.type_name));
    else if (a.exact && std::fabs(result) < kTwo63)
        r = integer_result(context, static_cast<int64_t>(result), base_numeric_type(a.type_name));
    else
        r = number_result(context, result, as_float ? kFloat : base_numeric_type(a.type_name));
    if (r) r->typed_number = a.typed_number;
    return r;
}

// ---- format-integer -------------------------------------------------------------------------------------

quorvel_xpath_result* fn_format_integer(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                        size_t count) {
    // Takes two or three arguments; anything else gives NULL unreported.
    if (!context || count < 2 || count > 3) return nullptr;
    atom value, picture;
    if (!argument_atom(context, args, 0, value)) return nullptr;
    quorvel_xpath_result* pr = evaluate_argument(context, args, 1);
    if (!pr) return nullptr;
    // The picture is the string value of the second argument.
    char* picture_text = xpath_to_string(pr);
    xpath_result_free(pr);
    if (!picture_text) return xpath_context_fail_memory(context), nullptr;
    picture.text = picture_text;
    // The language argument is evaluated only so its errors surface; its value is discarded.
    if (count == 3) {
        quorvel_xpath_result* language = evaluate_argument(context, args, 2);
        if (!language) return nullptr;
        xpath_result_free(language);
    }
    // The largest finite double has 309 integer digits, so "%.0f" of any finite value fits.
    char digits[400];
    bool negative = false;
    if (value.kind == ATOM_EMPTY) {
        digits[0] = '\0';
    } else if (value.exact) {
        negative = value.exact_value < 0;
        // Negating in uint64_t lets INT64_MIN give 9223372036854775808 without signed overflow.
        uint64_t m = negative ? 0 - static_cast<uint64_t>(value.exact_value) : static_cast<uint64_t>(value.exact_value);
        std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(m));
    } else {
        double v = atom_number(value);
        if (!std::isfinite(v)) {
            fn_fail_code(context, "FOCA0002", "format-integer expects an integer, not %s", std::isnan(v) ? "NaN" : "INF");
            return nullptr;
        }
        // Truncation toward zero: -2.7 becomes -2 and is negative; -0.3 becomes -0, which is not
        // below zero.
        v = std::trunc(v);
        negative = v < 0;
        std::snprintf(digits, sizeof digits, "%.0f", std::fabs(v));
    }
    char* text = nullptr;
    // An empty value gives a zero-length string, not the empty sequence, and the picture is not
    // validated.
    if (value.kind == ATOM_EMPTY) {
        text = static_cast<char*>(quorvel_plain_calloc(1, 1));
    } else {
        bool invalid = false;
        // The sign and the digits of the magnitude go separately to the picture formatter.
        text = format_integer_text(negative, digits, picture.text, &invalid);
        if (invalid) {
            fn_fail_code(context, "FODF1310", "Invalid picture for format-integer: %s", picture.text);
            return nullptr;
        }
    }
    if (!text) return xpath_context_fail_memory(context), nullptr;
    quorvel_xpath_result* r = xpath_result_new(XPATH_STRING);
    if (!r) {
        std::free(text);
        return xpath_context_fail_memory(context), nullptr;
    }
    r->value.string = text;
    return r;
}

// The first error wins: once context->error holds a message, later calls change neither message
// nor code. Both are truncated to their buffers.
void fn_fail_code(quorvel_xpath_context* context, const char* code, const char* format, ...) {
    if (!context || context->error[0]) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(context->error, sizeof context->error, format, args);
    va_end(args);
    std::snprintf(context->error_code, sizeof context->error_code, "%s", code);
}
