// Strict mode's look at names that hold characters beyond ASCII (see
// strict_parse.h). The ASCII looks hand such a name here: each character
// is decoded from its UTF-8 and put in the classes the full check puts it
// in, so that a name passes here exactly when the full check reads it as
// the same name. Malformed UTF-8 passes nothing: the parse refuses it too,
// and the full check words the refusal.

#include <cstring>

#include "core/utf8.h"
#include "parser/strict_parse.h"

namespace {

// ASCII name bytes as the rest of the watch classes them (the colon is the
// callers' to place).
constexpr uint8_t kWideStart = quorvel_dp::kStrictNameStart, kWideChar = quorvel_dp::kStrictNameChar;
constexpr const quorvel_dp::strict_name_classes& kWideAscii = quorvel_dp::kStrictNames;

// The classes (kWideStart, kWideChar) of the character at p (p < end, not
// a colon) and its length in *n; 0 and *n 0 when no well-formed UTF-8
// sequence begins there. The two- and three-byte forms are decoded here,
// and the wide runs of letters that begin names answered at once; every
// other character is classed by quorvel_xml_name_start and _char.
inline unsigned wide_class(const char* p, const char* end, size_t* n) {
    auto* u = reinterpret_cast<const unsigned char*>(p);
    unsigned b = u[0];
    if (b < 0x80) {
        *n = 1;
        return kWideAscii.c[b];
    }
    size_t left = static_cast<size_t>(end - p);
    uint32_t cp;
    if (b >= 0xC2 && b < 0xE0) {
        if (left < 2 || (u[1] & 0xC0) != 0x80) {
            *n = 0;
            return 0;
        }
        cp = (b & 0x1F) << 6 | (u[1] & 0x3F);
        *n = 2;
        if (cp >= 0x37F) return kWideStart | kWideChar;  // up to U+07FF
    } else if (b >= 0xE0 && b < 0xF0) {
        if (left < 3 || (u[1] & 0xC0) != 0x80 || (u[2] & 0xC0) != 0x80) {
            *n = 0;
            return 0;
        }
        cp = (b & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {  // overlong, or a surrogate
            *n = 0;
            return 0;
        }
        *n = 3;
        if (cp <= 0x1FFF || (cp >= 0x3001 && cp <= 0xD7FF)) return kWideStart | kWideChar;
    } else {
        size_t bad;
        size_t k = quorvel_utf8_sequence(u, left, &bad);
        *n = k;
        if (!k) return 0;
        cp = quorvel_utf8_decode(u, k);
    }
    if (quorvel_xml_name_start(cp)) return kWideStart | kWideChar;
    return quorvel_xml_name_char(cp) ? kWideChar : 0;
}

}  // namespace

namespace quorvel_dp {

const char* strict_wide_name(const char* p, const char* end) {
    const char* q = p;
    while (q < end) {
        if (*q == ':') {
            q++;
            continue;
        }
        size_t n;
        unsigned k = wide_class(q, end, &n);
        if (!(k & (q == p ? kWideStart : kWideChar))) {
            if (static_cast<unsigned char>(*q) >= 0x80) return nullptr;
            break;
        }
        q += n;
    }
    return q;
}

bool strict_wide_qname(const char* name, const char* end, const char** colon) {
    const char* c = nullptr;
    bool start = true;  // the next character begins the name or its local part
    for (const char* p = name; p < end;) {
        if (*p == ':') {
            if (c || p == name || end - p < 2) return false;
            c = p++;
            start = true;
            continue;
        }
        size_t n;
        if (!(wide_class(p, end, &n) & (start ? kWideStart : kWideChar))) return false;
        start = false;
        p += n;
    }
    if (start) return false;  // empty
    if (colon) *colon = c;
    return true;
}

bool strict_wide_learn(strict_watch* w, const char* name, size_t length) {
    strict_wide_seen& seen = w->wide;
    constexpr size_t kWords = strict_wide_seen::kBytes / 8;
    uint64_t words[kWords] = {};
    unsigned slot = 0;
    if (length <= strict_wide_seen::kBytes) {
        if (length <= 8) {
            std::memcpy(words, name, length);
        } else {
            for (size_t i = 0; i < length; i += 8)
                std::memcpy(&words[i / 8], name + (i + 8 <= length ? i : length - 8), 8);
        }
        slot = strict_wide_slot(words[0], length);
        // Names past what strict_wide compares itself are looked for here.
        if (length > 32)
            for (unsigned way = 0; way < 2; way++)
                if (seen.length[slot ^ way] == length && std::memcmp(seen.word[slot ^ way], words, sizeof words) == 0)
                    return true;
    }
    if (!strict_wide_qname(name, name + length, nullptr)) return false;
    if (length <= strict_wide_seen::kBytes) {
        // Into the name's slot, or its neighbour when the slot is taken
        // (strict_wide looks in both): two names used together that fall
        // on one slot both stay.
        if (seen.length[slot]) slot ^= 1;
        std::memcpy(seen.word[slot], words, sizeof words);
        seen.length[slot] = static_cast<uint8_t>(length);
    }
    return true;
}

bool strict_wide_at(strict_watch* w, const char* name, size_t length) { return strict_wide(w, name, length); }

}  // namespace quorvel_dp
