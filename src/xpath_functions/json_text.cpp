// Byte-level helpers of the JSON functions: reading a JSON string, and
// writing text with XML or JSON escaping.
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xpath_functions/functions.h"

namespace {

// Makes sure the buffer holds at least needed bytes. Nothing changes when it is already big enough
// and allocated. Otherwise capacity starts at 16, or at the current capacity, and doubles until it
// fits: capacity 0 with needed 40 grows 16, 32, 64. On a failed realloc the old buffer and
// capacity stay as they were.
bool grow(char** buffer, size_t* capacity, size_t needed) {
    if (needed <= *capacity && *buffer) return true;
    size_t c = *capacity ? *capacity : 16;
    while (c < needed) c *= 2;
    char* grown = static_cast<char*>(quorvel_plain_realloc(*buffer, c));
    if (!grown) return false;
    *buffer = grown;
    *capacity = c;
    return true;
}

// Appends n bytes, keeping room for a terminator; false when the buffer
// cannot grow.
bool append(char** buffer, size_t* length, size_t* capacity, const char* bytes, size_t n) {
    // The extra byte leaves room for a terminator the caller writes later. length never counts it,
    // and append writes none itself.
    if (!grow(buffer, capacity, *length + n + 1)) return false;
    std::memcpy(*buffer + *length, bytes, n);
    *length += n;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits at p as a number, or -1.
long hex4(const char* p) {
    long v = 0;
    // Stops at the first byte that is not a hex digit, so a NUL terminator within the four returns
    // -1 before any read past it. For example, "00e9" gives 233.
    for (int i = 0; i < 4; i++) {
        int d = hex_digit(p[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}


}  // namespace

// Reads the JSON string at reader->cursor, which must sit on its opening quote. On success, *out
// gets a NUL-terminated heap copy of the decoded bytes for the caller to free, the cursor moves
// past the closing quote, and 1 is returned. On any failure, reader->ok is cleared, the cursor
// stays put and *out is null.
int json_string(quorvel_json_reader* reader, char** out) {
    if (out) *out = nullptr;
    if (!reader || !out) return 0;
    const char* p = reader->cursor;
    if (!p || *p != '"') {
        reader->ok = 0;
        return 0;
    }
    p++;
    char* buffer = nullptr;
    size_t length = 0, capacity = 0;
    // The initial room lets buffer[length] be written even for an empty string "".
    bool ok = grow(&buffer, &capacity, 16);
    while (ok) {
        unsigned char b = static_cast<unsigned char>(*p);
        if (b == '"') break;
        // Unescaped control bytes and an early end of text fail the read. Other bytes, including
        // any UTF-8 sequence, are copied unchecked.
        if (b == '\0' || b < 0x20) {
            ok = false;
            break;
        }
        if (b != '\\') {
            ok = append(&buffer, &length, &capacity, p, 1);
            p++;
            continue;
        }
        char e = p[1];
        const char* simple = nullptr;
        switch (e) {
        case '"': simple = "\""; break;
        case '\\': simple = "\\"; break;
        case '/': simple = "/"; break;
        case 'b': simple = "\b"; break;
        case 'f': simple = "\f"; break;
        case 'n': simple = "\n"; break;
        case 'r': simple = "\r"; break;
        case 't': simple = "\t"; break;
        default: break;
        }
        if (simple) {
            ok = append(&buffer, &length, &capacity, simple, 1);
            p += 2;
            continue;
        }
        if (e != 'u') {
            ok = false;
            break;
        }
        // hex4 returns -1 on a bad digit, which the branch below rejects, so the early advance of
        // p is never used on failure.
        long cp = hex4(p + 2);
        p += 6;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            long low = p[0] == '\\' && p[1] == 'u' ? hex4(p + 2) : -1;
            if (low < 0xDC00 || low > 0xDFFF) {
                ok = false;
                break;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            p += 6;
        } else if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF) || cp == 0) {
            ok = false;
            break;
        }
        char bytes[4];
        ok = append(&buffer, &length, &capacity, bytes, quorvel_utf8_encode(static_cast<uint32_t>(cp), bytes));
    }
    if (!ok) {
        std::free(buffer);
        reader->ok = 0;
        return 0;
    }
    buffer[length] = '\0';
    reader->cursor = p + 1;
    *out = buffer;
    return 1;
}

// Appends text with ", &, < and > replaced by entities; every other byte is copied as is. A null
// text appends nothing. It stops at the first failed growth, then still tries to NUL-terminate.
void xml_esc(char** buffer, size_t* length, size_t* capacity, const char* text) {
    if (!buffer || !length || !capacity) return;
    for (const char* p = text; p && *p; p++) {
        const char* piece = nullptr;
        switch (*p) {
        case '"': piece = "&quot;"; break;
        case '&': piece = "&amp;"; break;
        case '<': piece = "&lt;"; break;
        case '>': piece = "&gt;"; break;
        default: break;
        }
        if (!(piece ? append(buffer, length, capacity, piece, std::strlen(piece))
                    : append(buffer, length, capacity, p, 1)))
            break;
    }
    if (grow(buffer, capacity, *length + 1)) (*buffer)[*length] = '\0';
}

// Writes the escape for the byte at s into piece and returns its length, 2 or 6, with no
// terminator. A return of 0 means the byte goes out raw. s must hold at least one byte, and n
// tells how many may be read.
size_t json_escape(const char* s, size_t n, bool solidus_and_c1, char piece[8], size_t* consumed) {
    static constexpr char kHex[] = "0123456789abcdef";
    unsigned char b = static_cast<unsigned char>(s[0]);
    *consumed = 1;
    piece[0] = '\\';
    switch (b) {
    case '"': piece[1] = '"'; return 2;
    case '\\': piece[1] = '\\'; return 2;
    case '\b': piece[1] = 'b'; return 2;
    case '\f': piece[1] = 'f'; return 2;
    case '\n': piece[1] = 'n'; return 2;
    case '\r': piece[1] = 'r'; return 2;
    case '\t': piece[1] = 't'; return 2;
    case '/':
        if (!solidus_and_c1) return 0;
        piece[1] = '/';
        return 2;
    default: break;
    }
    unsigned v = b;
    if (solidus_and_c1 && b == 0xC2 && n > 1 && static_cast<unsigned char>(s[1]) >= 0x80 &&
        static_cast<unsigned char>(s[1]) <= 0x9F) {
        v = static_cast<unsigned char>(s[1]);
        *consumed = 2;
    } else if (b >= 0x20 && b != 0x7F) {
        return 0;
    }
    piece[1] = 'u';
    piece[2] = '0';
    piece[3] = '0';
    piece[4] = kHex[v >> 4];
    piece[5] = kHex[v & 15];
    return 6;
}

// Appends text with JSON escaping, one byte at a time. Passing false means '/' and C1 characters
// stay raw. Unlike xml_esc, it writes no terminator and quietly stops at the first failed growth.
void json_out(char** buffer, size_t* length, size_t* capacity, const char* text) {
    if (!buffer || !length || !capacity) return;
    for (const char* p = text; p && *p; p++) {
        char piece[8];
        size_t consumed = 1;
        size_t n = json_escape(p, 1, false, piece, &consumed);
        if (!(n ? append(buffer, length, capacity, piece, n) : append(buffer, length, capacity, p, 1))) return;
    }
}

// Sorts text into a JSON type. null or empty text, and anything not matched below, is "string".
const char* jtype_of(const char* text) {
    if (!text || !*text) return "string";
    if (!std::strcmp(text, "true") || !std::strcmp(text, "false")) return "boolean";
    if (!std::strcmp(text, "null")) return "null";
    char* end = nullptr;
    std::strtod(text, &end);
    // The result is "number" only when strtod reads the whole text: "12.5" is a number, and "12a"
    // is a string.
    return end && *end == '\0' && end != text ? "number" : "string";
}
