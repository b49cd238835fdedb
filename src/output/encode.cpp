// Output in the encoding a declaration names. The writers make UTF-8; for
// a declaration naming US-ASCII, ISO-8859-1 or windows-1252 the finished
// text is encoded here, in one pass that knows where it stands in the
// markup: a character the encoding lacks becomes a character reference in
// text and attribute values, splits a CDATA section around its reference,
// and refuses the output where XML has no references (names, comments,
// processing instructions, the document type declaration). Other
// encodings are not written: the declaration then names UTF-8.
#include <cstdio>
#include <cstring>

#include "core/encodings.h"
#include "output/output.h"

int ser_encoding_byte(ser_encoding e, uint32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    switch (e) {
        case SER_ENC_LATIN1: return cp < 0x100 ? static_cast<int>(cp) : -1;
        case SER_ENC_CP1252:
            if (cp >= 0xA0 && cp < 0x100) return static_cast<int>(cp);
            for (int i = 0; i < 32; i++)
                if (kQuorvelCp1252High[i] == cp) return 0x80 + i;
            return -1;
        default: return -1;
    }
}

namespace {

// One UTF-8 character at p (n bytes left): its code point and length; a
// byte that starts no character counts as itself, one byte long.
uint32_t decode(const unsigned char* p, size_t n, size_t* length) {
    unsigned char c = p[0];
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (need == 1 || need > n) {
        *length = 1;
        return c;
    }
    uint32_t cp = need == 2 ? c & 0x1Fu : need == 3 ? c & 0x0Fu : c & 0x07u;
    for (size_t i = 1; i < need; i++) {
        if ((p[i] & 0xC0) != 0x80) {
            *length = 1;
            return c;
        }
        cp = (cp << 6) | (p[i] & 0x3Fu);
    }
    *length = need;
    return cp;
}

void append_reference(ser_buffer* b, uint32_t cp) {
    char ref[16];
    int n = std::snprintf(ref, sizeof ref, "&#%u;", static_cast<unsigned>(cp));
    buffer_append_len(b, ref, static_cast<size_t>(n));
}

enum class place { text, tag, value, comment, pi, cdata, doctype, reference };

const char* place_name(place p) {
    switch (p) {
        case place::tag: return "a name";
        case place::comment: return "a comment";
        case place::pi: return "a processing instruction";
        case place::doctype: return "the document type declaration";
        case place::reference: return "an entity reference";
        default: return "the text";
    }
}

bool starts(const unsigned char* s, size_t i, size_t n, const char* what) {
    size_t k = std::strlen(what);
    return n - i >= k && std::memcmp(s + i, what, k) == 0;
}

}  // namespace

ser_encoding ser_encoding_of(const char* name) {
    if (!name || !name[0]) return SER_ENC_UTF8;
    switch (quorvel_encoding_named(name, std::strlen(name))) {
    case quorvel_byte_encoding::unicode:
        return SER_ENC_UTF8;
    case quorvel_byte_encoding::ascii:
        return SER_ENC_ASCII;
    case quorvel_byte_encoding::latin1:
        return SER_ENC_LATIN1;
    case quorvel_byte_encoding::cp1252:
        return SER_ENC_CP1252;
    case quorvel_byte_encoding::other:
        break;
    }
    return SER_ENC_OTHER;
}

const char* ser_declared_encoding_name(const char* name) {
    ser_encoding e = ser_encoding_of(name);
    if (e == SER_ENC_OTHER) return "UTF-8";
    if (e == SER_ENC_UTF8 && name && (name[0] == 'U' || name[0] == 'u') && std::strchr(name, '1')) return "UTF-8";
    return name;
}

char* ser_encode_xml(char* text, ser_encoding e, const char* name) {
    if (!text || e == SER_ENC_UTF8 || e == SER_ENC_OTHER) return text;
    auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t n = std::strlen(text);
    size_t first = 0;
    while (first < n && s[first] < 0x80) first++;
    if (first == n) return text;
    ser_buffer b;
    if (!ser_buffer_init_for(&b, n + n / 4 + 16)) {
        std::free(text);
        return nullptr;
    }
    place at = place::text;
    place before_reference = place::text;
    char quote = 0;
    int brackets = 0;  // '[' open in a DOCTYPE
    size_t run = 0;    // first byte not copied yet
    size_t reopened = SIZE_MAX;  // output length after a CDATA section reopened
    size_t cdata_body = SIZE_MAX;  // where the open CDATA section's content begins
    bool refused = false;
    for (size_t i = 0; i < n && !refused;) {
        unsigned char c = s[i];
        if (c >= 0x80) {
            size_t length;
            uint32_t cp = decode(s + i, n - i, &length);
            int byte = ser_encoding_byte(e, cp);
            // A section that would open empty before the reference is not
            // opened at all.
            const bool opening = byte < 0 && at == place::cdata && i == cdata_body;
            buffer_append_len(&b, text + run, i - run - (opening ? 9 : 0));
            if (opening) {
                append_reference(&b, cp);
                buffer_append_len(&b, "<![CDATA[", 9);
                reopened = b.length;
            } else if (byte >= 0) {
                buffer_append_char(&b, static_cast<char>(byte));
            } else if (at == place::text || at == place::value) {
                append_reference(&b, cp);
            } else if (at == place::cdata) {
                // The section closes before the reference and opens again
                // after it; references in a row share one gap.
                if (b.length == reopened && run == i) b.length -= 9;
                else buffer_append_len(&b, "]]>", 3);
                append_reference(&b, cp);
                buffer_append_len(&b, "<![CDATA[", 9);
                reopened = b.length;
            } else {
                char why[160];
                std::snprintf(why, sizeof why, "serialize: %s holds U+%04X, which the output encoding \"%.40s\" cannot hold",
                              place_name(at), static_cast<unsigned>(cp), name);
                ser_note_refusal(why);
                refused = true;
            }
            i += length;
            run = i;
            continue;
        }
        switch (at) {
            case place::text:
                if (c == '&') {
                    before_reference = at;
                    at = place::reference;
                } else if (c == '<') {
                    if (starts(s, i, n, "<!--")) at = place::comment, i += 3;
                    else if (starts(s, i, n, "<![CDATA[")) at = place::cdata, cdata_body = i + 9, i += 8;
                    else if (starts(s, i, n, "<!DOCTYPE")) at = place::doctype, brackets = 0, quote = 0;
                    else if (starts(s, i, n, "<?")) at = place::pi;
                    else at = place::tag;
                }
                break;
            case place::tag:
                if (c == '"' || c == '\'') quote = static_cast<char>(c), at = place::value;
                else if (c == '>') at = place::text;
                break;
            case place::value:
                if (c == static_cast<unsigned char>(quote)) at = place::tag;
                else if (c == '&') before_reference = at, at = place::reference;
                break;
            case place::reference:
                if (c == ';') at = before_reference;
                break;
            case place::comment:
                if (starts(s, i, n, "-->")) at = place::text, i += 2;
                break;
            case place::pi:
                if (starts(s, i, n, "?>")) at = place::text, i += 1;
                break;
            case place::cdata:
                if (starts(s, i, n, "]]>")) {
                    at = place::text;
                    if (b.length == reopened && run == i) {
                        // The section reopened after a reference is empty:
                        // it is dropped with its end.
                        b.length -= 9;
                        run = i + 3;
                    }
                    i += 2;
                }
                break;
            case place::doctype:
                if (quote) {
                    if (c == static_cast<unsigned char>(quote)) quote = 0;
                } else if (starts(s, i, n, "<!--")) {
                    const char* end = std::strstr(text + i + 4, "-->");
                    i = end ? static_cast<size_t>(end - text) + 2 : n - 1;
                    // Characters of a comment in the subset are checked too.
                    for (size_t k = run; k <= i && k < n; k++)
                        if (s[k] >= 0x80) {
                            i = k - 1;
                            break;
                        }
                } else if (c == '"' || c == '\'') {
                    quote = static_cast<char>(c);
                } else if (c == '[') {
                    brackets++;
                } else if (c == ']') {
                    brackets--;
                } else if (c == '>' && brackets <= 0) {
                    at = place::text;
                }
                break;
        }
        i++;
    }
    if (refused) {
        ser_buffer_free(&b);
        std::free(text);
        return nullptr;
    }
    buffer_append_len(&b, text + run, n - run);
    if (b.data && !b.out_of_memory) b.data[b.length] = '\0';  // an empty section dropped at the end
    std::free(text);
    return ser_buffer_take(&b);
}
