/*
 * Decides which byte encoding a declared name stands for, compares names ignoring ASCII case, and
 * defines windows-1252's table for its high bytes. A name is checked against the upper-case lists
 * in a fixed order: unicode, then ascii, latin1 and cp1252.
 */
#include "core/encodings.h"

#include <cstring>

namespace {

// Only a to z move, by 32 (0x61 'a' becomes 0x41 'A'); every other byte, non-ASCII ones included,
// is kept.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether name (length bytes) is known (upper case) but for ASCII case.
bool same_name(const char* name, size_t length, const char* known) {
    size_t n = std::strlen(known);
    // Comparing lengths first means name need not be NUL-terminated and is never read past length.
    if (n != length) return false;
    // Only name is folded, so each known entry must already be upper case.
    for (size_t i = 0; i < n; i++)
        if (upper(name[i]) != known[i]) return false;
    return true;
}

}  // namespace

// A byte b from 0x80 to 0x9F is looked up at index b - 0x80.
const uint16_t kQuorvelCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

quorvel_byte_encoding quorvel_encoding_named(const char* name, size_t length) {
    static const char* const kUnicode[] = {"UTF-8", "UTF8", "UTF-16", "UTF-16LE", "UTF-16BE", "UTF16"};
    static const char* const kAscii[] = {"US-ASCII", "ASCII", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ISO646-US",
                                         "ISO_646.IRV:1991", "US", "IBM367", "CP367", "CSASCII", "ISO-IR-6"};
    static const char* const kLatin1[] = {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "ISO_8859-1:1987", "LATIN1",
                                          "LATIN-1", "L1", "IBM819", "CP819", "CSISOLATIN1", "ISO-IR-100"};
    static const char* const kCp1252[] = {"WINDOWS-1252", "CP1252", "X-CP1252"};
    for (const char* n : kUnicode)
        if (same_name(name, length, n)) return quorvel_byte_encoding::unicode;
    for (const char* n : kAscii)
        if (same_name(name, length, n)) return quorvel_byte_encoding::ascii;
    for (const char* n : kLatin1)
        if (same_name(name, length, n)) return quorvel_byte_encoding::latin1;
    for (const char* n : kCp1252)
        if (same_name(name, length, n)) return quorvel_byte_encoding::cp1252;
    return quorvel_byte_encoding::other;
}

bool quorvel_ascii_iequal(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (upper(*a) != upper(*b)) return false;
    // The loop stops at the first NUL in either string, so equality needs both to end together:
    // "abc" against "ABCD" is false.
    return *a == *b;
}
