// Equality of two atomic item texts by their tags: the item equality of the
// general comparisons, distinct-values and index-of.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "xpath_functions/functions.h"

namespace {

enum item_class { kString, kBoolean, kNumber, kTyped };

char tag_of(const char* t) { return t[0] == kXpathTagMark ? t[1] : '\0'; }

item_class class_of(const char* t) {
    if (t[0] != kXpathTagMark) return kString;
    switch (t[1]) {
    case '\0':
    case 'A':
    case 'M':
        return kString;
    case 'B':
        return kBoolean;
    case 'N':
    case 'O':
    case 'F':
    case 'D':
        return kNumber;
    default:
        return kTyped;
    }
}

// Rounded to single precision; beyond its range, an infinity.
double to_single(double v) {
    if (std::fabs(v) > 3.4028234663852886e38) return v < 0 ? -INFINITY : INFINITY;
    return static_cast<float>(v);
}

bool number_equal(const char* a, const char* b, int nan_equal) {
    char ta = a[1], tb = b[1];
    const char* va = a + 2;
    const char* vb = b + 2;
    // Integers and decimals compare exactly: two of them can be one double.
    const bool exact_a = (ta == 'N' || ta == 'D') && !std::strpbrk(va, "IN");
    const bool exact_b = (tb == 'N' || tb == 'D') && !std::strpbrk(vb, "IN");
    if (exact_a && exact_b) return xq_dec_str_cmp(va, vb) == 0;
    double x = quorvel_read_double(va);
    double y = quorvel_read_double(vb);
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y) && nan_equal;
    // A float compares at single precision, and so does an integer or
    // decimal compared with a float; met with a double, each is a double.
    bool float_side = ta == 'F' || tb == 'F';
    if (ta == 'F' || (exact_a && float_side)) x = to_single(x);
    if (tb == 'F' || (exact_b && float_side)) y = to_single(y);
    return x == y;
}

}  // namespace

int quorvel_atom_seq_eq_n(const char* a, const char* b, int nan_equal) {
    if (!a) a = "";
    if (!b) b = "";
    item_class ca = class_of(a), cb = class_of(b);
    if (ca != cb) return 0;
    switch (ca) {
    case kString: {
        double x, y;
        if (quorvel_time_norm_seconds(a, &x, nullptr) && quorvel_time_norm_seconds(b, &y, nullptr)) return x == y;
        return !std::strcmp(a, b);
    }
    case kBoolean:
        return (a[2] == 't') == (b[2] == 't');
    case kNumber:
        return number_equal(a, b, nan_equal);
    default:
        break;
    }
    char ta = tag_of(a);
    if (ta != tag_of(b)) return 0;
    const char* va = a + 2;
    const char* vb = b + 2;
    if (ta == 't') {
        double x, y;
        if (quorvel_time_norm_seconds(va, &x, nullptr) && quorvel_time_norm_seconds(vb, &y, nullptr)) return x == y;
    } else if (ta == 'd') {
        double x, y;
        if (quorvel_dur_try_months(va, &x) && quorvel_dur_try_months(vb, &y)) return x == y;
        if (quorvel_dur_try_seconds(va, &x) && quorvel_dur_try_seconds(vb, &y)) return x == y;
    } else if (ta == 'Z') {
        return xpath_qname_equal(va, vb);
    }
    return !std::strcmp(va, vb);
}
