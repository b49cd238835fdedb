// Numbers read from and written as decimal text, as often as values turn
// into text and back (an attribute read as a number, a number kept as an
// item's text and read again by an aggregate). The C library's strtod and
// printf answer every form, at a cost far above the usual one: a few
// digits, perhaps a point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quorvel_number_text {

// The powers of ten a double holds exactly.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace quorvel_number_text

// What strtod(p, nullptr) answers, read directly when the number is a sign,
// at most 15 significant digits, perhaps a point, and an exponent that
// keeps the scale within the powers of ten a double holds exactly: the
// digits are then an exact integer and one division or multiplication by
// an exact power rounds once, to the same double strtod gives. Any other
// text (more digits, a larger scale, blanks first, hexadecimal, "inf", a
// letter after the digits) goes to strtod.
inline double quorvel_read_double(const char* p) {
    const char* s = p;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    uint64_t digits = 0;
    int significant = 0, scale = 0;
    bool any = false;
    for (; *s >= '0' && *s <= '9'; s++) {
        any = true;
        if (digits || *s != '0') digits = digits * 10 + static_cast<uint64_t>(*s - '0'), significant++;
    }
    if (*s == '.') {
        for (s++; *s >= '0' && *s <= '9'; s++) {
            any = true;
            if (digits || *s != '0') digits = digits * 10 + static_cast<uint64_t>(*s - '0'), significant++;
            scale--;
        }
    }
    if (!any || significant > 15) return std::strtod(p, nullptr);
    if (*s == 'e' || *s == 'E') {
        const char* e = s + 1;
        bool down = false;
        if (*e == '+' || *e == '-') down = *e++ == '-';
        if (*e < '0' || *e > '9') return std::strtod(p, nullptr);
        int exponent = 0;
        for (; *e >= '0' && *e <= '9' && exponent < 1000; e++) exponent = exponent * 10 + (*e - '0');
        scale += down ? -exponent : exponent;
        s = e;
    }
    // A letter after the number ("0x1A", "1.5e") is strtod's to read.
    if ((*s >= 'a' && *s <= 'z') || (*s >= 'A' && *s <= 'Z') || (*s >= '0' && *s <= '9')) return std::strtod(p, nullptr);
    double value = static_cast<double>(digits);
    if (digits) {
        if (scale < -22 || scale > 22) return std::strtod(p, nullptr);
        value = scale < 0 ? value / quorvel_number_text::kExactPowers[-scale]
                          : value * quorvel_number_text::kExactPowers[scale];
    }
    return negative ? -value : value;
}

// Writes a whole number's digits (a sign first when it is negative) and a
// NUL at out, which has room for 21 bytes; returns the length. Two digits
// a step: items of integers are written as often as they are made.
inline int quorvel_write_whole(long long v, char* out) {
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    char digits[20];
    int at = 20;
    unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    while (u >= 100) {
        unsigned r = static_cast<unsigned>(u % 100);
        u /= 100;
        at -= 2;
        std::memcpy(digits + at, kPairs + 2 * r, 2);
    }
    if (u >= 10) {
        at -= 2;
        std::memcpy(digits + at, kPairs + 2 * u, 2);
    } else {
        digits[--at] = static_cast<char>('0' + u);
    }
    int length = 0;
    if (v < 0) out[length++] = '-';
    std::memcpy(out + length, digits + at, static_cast<size_t>(20 - at));
    length += 20 - at;
    out[length] = '\0';
    return length;
}
