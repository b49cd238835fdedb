// Checking UTF-8 one sequence at a time, for code that turns each
// ill-formed sequence into one U+FFFD as a UTF-8 decoder does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Length of the well-formed UTF-8 sequence at p (n >= 1 bytes left), or 0
// when it is ill-formed; then *bad is the length of its maximal subpart
// (the lead byte and the continuation bytes that could still have
// belonged to it), which one U+FFFD stands for.
inline size_t quorvel_utf8_sequence(const unsigned char* p, size_t n, size_t* bad) {
    unsigned char c = p[0];
    *bad = 1;
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i <= need; i++) {
        if (i >= n) return 0;
        unsigned char b = p[i];
        if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return 0;
        *bad = i + 1;
    }
    return need + 1;
}

// Copies s[0, n) to out, each sequence that check refuses written as one
// U+FFFD in place of the *bad bytes check names; returns the end. check
// has quorvel_utf8_sequence's contract; out has room for 3 bytes per
// input byte at worst (the caller knows the exact size from a first pass).
template <class Check>
inline char* quorvel_copy_replacing(char* out, const unsigned char* s, size_t n, Check check) {
    for (size_t i = 0; i < n;) {
        size_t bad = 0;
        size_t k = check(s + i, n - i, &bad);
        if (k) {
            std::memcpy(out, s + i, k);
            out += k;
            i += k;
        } else {
            std::memcpy(out, "\xEF\xBF\xBD", 3);
            out += 3;
            i += bad;
        }
    }
    return out;
}

// The code point of the well-formed sequence of len bytes at p (len from
// quorvel_utf8_sequence).
inline uint32_t quorvel_utf8_decode(const unsigned char* p, size_t len) {
    if (len == 1) return p[0];
    uint32_t c = p[0] & (0x7F >> len);
    for (size_t i = 1; i < len; i++) c = (c << 6) | (p[i] & 0x3F);
    return c;
}

// Characters that may begin an XML name, and those that may stand in one
// (fifth edition of XML 1.0; the colon is left to the caller).
inline bool quorvel_xml_name_start(uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

inline bool quorvel_xml_name_char(uint32_t c) {
    return quorvel_xml_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}
