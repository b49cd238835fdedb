// The xs: constructor functions. Each one is a cast of its argument to its
// type (xpath_cast_value, which `cast as` uses too, so the two never
// disagree): the empty sequence gives the empty sequence, more than one
// item is a type error, and a value the type cannot hold is the cast's
// W3C error.
#include <cstdlib>
#include <cstring>

#include "xpath_functions/functions.h"

namespace {

// Counts the items a result holds. Any value that is not a node set counts as one item. A node set
// counts only its entries whose pointer lies above kXpathLowestItem, so a set with no such entries
// counts zero.
size_t item_count(const quorvel_xpath_result* r) {
    if (r->kind != XPATH_NODESET) return 1;
    size_t count = 0;
    if (const quorvel_xpath_node_set* s = r->value.nodeset)
        for (size_t i = 0; i < s->count; i++)
            if (reinterpret_cast<uintptr_t>(s->items[i]) > kXpathLowestItem) count++;
    return count;
}

}  // namespace

// This is the shared body of every constructor. It checks the arity, atomizes the single argument,
// then uses the item count to choose between the empty sequence, XPTY0004 and xpath_cast_value.
// The `type` string serves both as the cast target and as the name in error messages.
quorvel_xpath_result* fn_construct(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count,
                                   const char* type) {
    if (!context) return nullptr;
    // A call with any count other than one, or with a missing argument tree, fails with XPST0017
    // before anything is evaluated.
    if (count != 1 || !args || !args[0]) {
        xpath_context_fail_code(context, "XPST0017", "XPST0017: %s takes one argument", type);
        return nullptr;
    }
    // The argument is atomized: an array gives its members.
    quorvel_xpath_result* value = fn_atomized_items(context, evaluate_expr(context, args[0]));
    // A null from evaluation or atomization is passed on as null, with no further error reported
    // here.
    if (!value) return nullptr;
    size_t items = item_count(value);
    // An empty argument gives a new empty sequence. Only the failure to allocate it is reported,
    // as a memory error, and then null is returned.
    if (items == 0) {
        xpath_result_free(value);
        quorvel_xpath_result* empty = seq_new();
        if (!empty) xpath_context_fail_memory(context);
        return empty;
    }
    // For example, xs:integer((1, 2)) counts 2 items and reports "XPTY0004: xs:integer expects at
    // most one item, not 2", after freeing the atomized value.
    if (items > 1) {
        xpath_result_free(value);
        xpath_context_fail_code(context, "XPTY0004", "XPTY0004: %s expects at most one item, not %zu", type, items);
        return nullptr;
    }
    // The atomized value is freed whether or not the cast succeeds. The cast's result, or its null
    // on failure, is returned as it is.
    quorvel_xpath_result* r = xpath_cast_value(context, value, type);
    xpath_result_free(value);
    return r;
}

// Each expansion defines a built-in with the common three-argument signature that forwards to
// fn_construct with a fixed type name. The constructors below differ only in that name.
#define QUORVEL_CONSTRUCTOR(function, type)                                                                       \
    quorvel_xpath_result* function(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) { \
        return fn_construct(context, args, count, type);                                                          \
    }

// Dates, times and durations.
QUORVEL_CONSTRUCTOR(fn_xs_date_t, "xs:date")
QUORVEL_CONSTRUCTOR(fn_xs_datetime_t, "xs:dateTime")
QUORVEL_CONSTRUCTOR(fn_time_ctor, "xs:time")
QUORVEL_CONSTRUCTOR(fn_duration_ctor, "xs:duration")
QUORVEL_CONSTRUCTOR(fn_daytimeduration_ctor, "xs:dayTimeDuration")
QUORVEL_CONSTRUCTOR(fn_yearmonthduration_ctor, "xs:yearMonthDuration")
QUORVEL_CONSTRUCTOR(fn_gyear_ctor, "xs:gYear")
QUORVEL_CONSTRUCTOR(fn_gyearmonth_ctor, "xs:gYearMonth")
QUORVEL_CONSTRUCTOR(fn_gmonthday_ctor, "xs:gMonthDay")
QUORVEL_CONSTRUCTOR(fn_gmonth_ctor, "xs:gMonth")
QUORVEL_CONSTRUCTOR(fn_gday_ctor, "xs:gDay")

// Strings and the types derived from them.
QUORVEL_CONSTRUCTOR(fn_ncname_ctor, "xs:NCName")
QUORVEL_CONSTRUCTOR(fn_name_ctor, "xs:Name")
QUORVEL_CONSTRUCTOR(fn_token_ctor, "xs:token")
QUORVEL_CONSTRUCTOR(fn_normalizedstring_ctor, "xs:normalizedString")
QUORVEL_CONSTRUCTOR(fn_language_ctor, "xs:language")
QUORVEL_CONSTRUCTOR(fn_nmtoken_ctor, "xs:NMTOKEN")
QUORVEL_CONSTRUCTOR(fn_id_ctor, "xs:ID")
QUORVEL_CONSTRUCTOR(fn_idref_ctor, "xs:IDREF")
QUORVEL_CONSTRUCTOR(fn_entity_ctor, "xs:ENTITY")

// Binary.
QUORVEL_CONSTRUCTOR(fn_hexbinary_ctor, "xs:hexBinary")
QUORVEL_CONSTRUCTOR(fn_base64binary_ctor, "xs:base64Binary")

// Numbers and booleans.
QUORVEL_CONSTRUCTOR(fn_xs_integer, "xs:integer")
QUORVEL_CONSTRUCTOR(fn_xs_double, "xs:double")
QUORVEL_CONSTRUCTOR(fn_xs_float, "xs:float")
QUORVEL_CONSTRUCTOR(fn_xs_decimal, "xs:decimal")
QUORVEL_CONSTRUCTOR(fn_xs_byte, "xs:byte")
QUORVEL_CONSTRUCTOR(fn_xs_ubyte, "xs:unsignedByte")
QUORVEL_CONSTRUCTOR(fn_xs_short, "xs:short")
QUORVEL_CONSTRUCTOR(fn_xs_ushort, "xs:unsignedShort")
QUORVEL_CONSTRUCTOR(fn_xs_int, "xs:int")
QUORVEL_CONSTRUCTOR(fn_xs_uint, "xs:unsignedInt")
QUORVEL_CONSTRUCTOR(fn_xs_long, "xs:long")
QUORVEL_CONSTRUCTOR(fn_xs_ulong, "xs:unsignedLong")
QUORVEL_CONSTRUCTOR(fn_xs_negint, "xs:negativeInteger")
QUORVEL_CONSTRUCTOR(fn_xs_nonpos, "xs:nonPositiveInteger")
QUORVEL_CONSTRUCTOR(fn_xs_posint, "xs:positiveInteger")
QUORVEL_CONSTRUCTOR(fn_xs_nonneg, "xs:nonNegativeInteger")
QUORVEL_CONSTRUCTOR(fn_xs_boolean, "xs:boolean")

// Strings, URIs and untyped values.
QUORVEL_CONSTRUCTOR(fn_passthrough_ctor, "xs:string")
QUORVEL_CONSTRUCTOR(fn_anyuri_ctor, "xs:anyURI")
QUORVEL_CONSTRUCTOR(fn_untyped_ctor, "xs:untypedAtomic")

#undef QUORVEL_CONSTRUCTOR

// xs:dateTimeStamp: a dateTime whose timezone is given.
quorvel_xpath_result* fn_datetimestamp_ctor(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                            size_t count) {
    // fn_construct performs the xs:dateTimeStamp cast. A null or an empty sequence from it is
    // returned at once, so only a single value has its text checked.
    quorvel_xpath_result* r = fn_construct(context, args, count, "xs:dateTimeStamp");
    if (!r || item_count(r) == 0) return r;
    char* text = xpath_to_string(r);
    size_t n = text ? std::strlen(text) : 0;
    // The zone test looks at the end of the string form: either a final 'Z', or a sign six
    // characters from the end with ':' three from the end, as in "T10:00:00+05:30". A missing or
    // empty text counts as having no zone.
    bool zoned = n && (text[n - 1] == 'Z' || (n > 6 && (text[n - 6] == '+' || text[n - 6] == '-') && text[n - 3] == ':'));
    std::free(text);
    // A text with neither ending has its cast value freed and fails with FORG0001.
    if (zoned) return r;
    xpath_result_free(r);
    xpath_context_fail_code(context, "FORG0001", "FORG0001: an xs:dateTimeStamp needs a timezone");
    return nullptr;
}

// xs:error has no values: only the empty sequence casts to it.
quorvel_xpath_result* fn_error_ctor(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) {
    // Unlike fn_construct, this does not atomize the argument, because only its item count
    // matters. The value is freed before that count is acted on.
    if (!context) return nullptr;
    if (count != 1 || !args || !args[0]) {
        xpath_context_fail_code(context, "XPST0017", "XPST0017: xs:error takes one argument");
        return nullptr;
    }
    quorvel_xpath_result* value = evaluate_expr(context, args[0]);
    if (!value) return nullptr;
    size_t items = item_count(value);
    xpath_result_free(value);
    // The empty sequence is the only accepted input. One item or several both fail with FORG0001,
    // never XPTY0004.
    if (items == 0) {
        quorvel_xpath_result* empty = seq_new();
        if (!empty) xpath_context_fail_memory(context);
        return empty;
    }
    xpath_context_fail_code(context, "FORG0001", "FORG0001: no value casts to xs:error");
    return nullptr;
}
