// The encoding of an HTML page, found as browsers find it: a byte-order
// mark, else the encoding a caller names, else the charset a meta element
// in the first 1024 bytes declares (read by the HTML standard's prescan,
// which skips comments and the attributes of other tags), else UTF-8. The
// labels are those of the Encoding Standard, under which "ISO-8859-1",
// "US-ASCII" and their kin all name windows-1252. UTF-8, UTF-16 (by its
// byte-order mark: a meta element that names UTF-16 was read by an
// ASCII-compatible decoder, so it means UTF-8) and windows-1252 are
// decoded; a page in any other encoding is refused naming it, unless its
// bytes are all ASCII, which read the same in all of them.
#include <cstring>

#include "core/core.h"
#include "core/utf8.h"
#include "html/html.h"

namespace html {

namespace {

// The encodings of the Encoding Standard with their labels (lower case,
// each NUL-terminated, the list ended by an empty one).
struct encoding_labels {
    const char* name;
    page_encoding kind;
    const char* labels;
};

constexpr encoding_labels kEncodings[] = {
    {"UTF-8", page_encoding::utf8, "unicode-1-1-utf-8\0unicode11utf8\0unicode20utf8\0utf-8\0utf8\0x-unicode20utf8\0"},
    {"IBM866", page_encoding::other, "866\0cp866\0csibm866\0ibm866\0"},
    {"ISO-8859-2", page_encoding::other,
     "csisolatin2\0iso-8859-2\0iso-ir-101\0iso8859-2\0iso88592\0iso_8859-2\0iso_8859-2:1987\0l2\0latin2\0"},
    {"ISO-8859-3", page_encoding::other,
     "csisolatin3\0iso-8859-3\0iso-ir-109\0iso8859-3\0iso88593\0iso_8859-3\0iso_8859-3:1988\0l3\0latin3\0"},
    {"ISO-8859-4", page_encoding::other,
     "csisolatin4\0iso-8859-4\0iso-ir-110\0iso8859-4\0iso88594\0iso_8859-4\0iso_8859-4:1988\0l4\0latin4\0"},
    {"ISO-8859-5", page_encoding::other,
     "csisolatincyrillic\0cyrillic\0iso-8859-5\0iso-ir-144\0iso8859-5\0iso88595\0iso_8859-5\0iso_8859-5:1988\0"},
    {"ISO-8859-6", page_encoding::other,
     "arabic\0asmo-708\0csiso88596e\0csiso88596i\0csisolatinarabic\0ecma-114\0iso-8859-6\0iso-8859-6-e\0"
     "iso-8859-6-i\0iso-ir-127\0iso8859-6\0iso88596\0iso_8859-6\0iso_8859-6:1987\0"},
    {"ISO-8859-7", page_encoding::other,
     "csisolatingreek\0ecma-118\0elot_928\0greek\0greek8\0iso-8859-7\0iso-ir-126\0iso8859-7\0iso88597\0"
     "iso_8859-7\0iso_8859-7:1987\0sun_eu_greek\0"},
    {"ISO-8859-8", page_encoding::other,
     "csiso88598e\0csisolatinhebrew\0hebrew\0iso-8859-8\0iso-8859-8-e\0iso-ir-138\0iso8859-8\0iso88598\0"
     "iso_8859-8\0iso_8859-8:1988\0visual\0"},
    {"ISO-8859-8-I", page_encoding::other, "csiso88598i\0iso-8859-8-i\0logical\0"},
    {"ISO-8859-10", page_encoding::other,
     "csisolatin6\0iso-8859-10\0iso-ir-157\0iso8859-10\0iso885910\0l6\0latin6\0"},
    {"ISO-8859-13", page_encoding::other, "iso-8859-13\0iso8859-13\0iso885913\0"},
    {"ISO-8859-14", page_encoding::other, "iso-8859-14\0iso8859-14\0iso885914\0"},
    {"ISO-8859-15", page_encoding::other, "csisolatin9\0iso-8859-15\0iso8859-15\0iso885915\0iso_8859-15\0l9\0"},
    {"ISO-8859-16", page_encoding::other, "iso-8859-16\0"},
    {"KOI8-R", page_encoding::other, "cskoi8r\0koi\0koi8\0koi8-r\0koi8_r\0"},
    {"KOI8-U", page_encoding::other, "koi8-ru\0koi8-u\0"},
    {"macintosh", page_encoding::other, "csmacintosh\0mac\0macintosh\0x-mac-roman\0"},
    {"windows-874", page_encoding::other, "dos-874\0iso-8859-11\0iso8859-11\0iso885911\0tis-620\0windows-874\0"},
    {"windows-1250", page_encoding::other, "cp1250\0windows-1250\0x-cp1250\0"},
    {"windows-1251", page_encoding::other, "cp1251\0windows-1251\0x-cp1251\0"},
    {"windows-1252", page_encoding::windows1252,
     "ansi_x3.4-1968\0ascii\0cp1252\0cp819\0csisolatin1\0ibm819\0iso-8859-1\0iso-ir-100\0iso8859-1\0iso88591\0"
     "iso_8859-1\0iso_8859-1:1987\0l1\0latin1\0us-ascii\0windows-1252\0x-cp1252\0"},
    {"windows-1253", page_encoding::other, "cp1253\0windows-1253\0x-cp1253\0"},
    {"windows-1254", page_encoding::other,
     "cp1254\0csisolatin5\0iso-8859-9\0iso-ir-148\0iso8859-9\0iso88599\0iso_8859-9\0iso_8859-9:1989\0l5\0latin5\0"
     "windows-1254\0x-cp1254\0"},
    {"windows-1255", page_encoding::other, "cp1255\0windows-1255\0x-cp1255\0"},
    {"windows-1256", page_encoding::other, "cp1256\0windows-1256\0x-cp1256\0"},
    {"windows-1257", page_encoding::other, "cp1257\0windows-1257\0x-cp1257\0"},
    {"windows-1258", page_encoding::other, "cp1258\0windows-1258\0x-cp1258\0"},
    {"x-mac-cyrillic", page_encoding::other, "x-mac-cyrillic\0x-mac-ukrainian\0"},
    {"GBK", page_encoding::other,
     "chinese\0csgb2312\0csiso58gb231280\0gb2312\0gb_2312\0gb_2312-80\0gbk\0iso-ir-58\0x-gbk\0"},
    {"gb18030", page_encoding::other, "gb18030\0"},
    {"Big5", page_encoding::other, "big5\0big5-hkscs\0cn-big5\0csbig5\0x-x-big5\0"},
    {"EUC-JP", page_encoding::other, "cseucpkdfmtjapanese\0euc-jp\0x-euc-jp\0"},
    {"ISO-2022-JP", page_encoding::other, "csiso2022jp\0iso-2022-jp\0"},
    {"Shift_JIS", page_encoding::other,
     "csshiftjis\0ms932\0ms_kanji\0shift-jis\0shift_jis\0sjis\0windows-31j\0x-sjis\0"},
    {"EUC-KR", page_encoding::other,
     "cseuckr\0csksc56011987\0euc-kr\0iso-ir-149\0korean\0ks_c_5601-1987\0ks_c_5601-1989\0ksc5601\0ksc_5601\0"
     "windows-949\0"},
    // Encodings that are not to be read at all: a decoder gives one
    // U+FFFD for the whole page.
    {"replacement", page_encoding::replacement,
     "csiso2022kr\0hz-gb-2312\0iso-2022-cn\0iso-2022-cn-ext\0iso-2022-kr\0replacement\0"},
    {"UTF-16BE", page_encoding::utf16be, "unicodefffe\0utf-16be\0"},
    {"UTF-16LE", page_encoding::utf16le,
     "csunicode\0iso-10646-ucs-2\0ucs-2\0unicode\0unicodefeff\0utf-16\0utf-16le\0"},
    {"x-user-defined", page_encoding::user_defined, "x-user-defined\0"},
};

inline bool is_space(unsigned char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }
inline unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

bool iequal(const unsigned char* p, const char* lit, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (lower(p[i]) != static_cast<unsigned char>(lit[i])) return false;
    return true;
}

// ---- The prescan -------------------------------------------------------------------------

constexpr size_t kPrescanBytes = 1024;

// The bytes read so far of an attribute name or value; longer ones are
// never a name or label the prescan looks for, and are only marked long.
struct short_text {
    unsigned char bytes[256];
    size_t length = 0;
    bool longer = false;
    void add(unsigned char c) {
        if (length < sizeof bytes)
            bytes[length++] = lower(c);
        else
            longer = true;
    }
    bool is(const char* lit) const {
        size_t n = std::strlen(lit);
        return !longer && length == n && std::memcmp(bytes, lit, n) == 0;
    }
};

struct cursor {
    const unsigned char* p;
    const unsigned char* end;
    bool at_end() const { return p >= end; }
};

// One attribute by the prescan's rules; false when there is none (a '>'
// or the end of the bytes read).
bool get_attribute(cursor& c, short_text& name, short_text& value) {
    name = short_text{};
    value = short_text{};
    while (!c.at_end() && (is_space(*c.p) || *c.p == '/')) c.p++;
    if (c.at_end() || *c.p == '>') return false;
    for (;;) {
        if (c.at_end()) return false;
        unsigned char b = *c.p;
        if (b == '=' && (name.length || name.longer)) {
            c.p++;
            break;
        }
        if (is_space(b)) {
            while (!c.at_end() && is_space(*c.p)) c.p++;
            if (c.at_end()) return false;
            if (*c.p != '=') return true;
            c.p++;
            break;
        }
        if (b == '/' || b == '>') return true;
        name.add(b);
        c.p++;
    }
    while (!c.at_end() && is_space(*c.p)) c.p++;
    if (c.at_end()) return false;
    unsigned char b = *c.p;
    if (b == '"' || b == '\'') {
        for (c.p++; !c.at_end(); c.p++) {
            if (*c.p == b) {
                c.p++;
                return true;
            }
            value.add(*c.p);
        }
        return false;
    }
    if (b == '>') return true;
    value.add(b);
    for (c.p++; !c.at_end(); c.p++) {
        if (is_space(*c.p) || *c.p == '>') return true;
        value.add(*c.p);
    }
    return false;
}

const encoding_labels* label_entry(const unsigned char* label, size_t length) {
    while (length && is_space(label[0])) label++, length--;
    while (length && is_space(label[length - 1])) length--;
    if (!length) return nullptr;
    for (const encoding_labels& e : kEncodings)
        for (const char* l = e.labels; *l; l += std::strlen(l) + 1)
            if (std::strlen(l) == length && iequal(label, l, length)) return &e;
    return nullptr;
}

// The encoding the content attribute of a meta element names after
// "charset=", or NULL.
const encoding_labels* charset_in_content(const short_text& content) {
    const unsigned char* s = content.bytes;
    const size_t n = content.length;
    size_t i = 0;
    for (;;) {
        size_t at = n;
        for (size_t k = i; k + 7 <= n; k++)
            if (std::memcmp(s + k, "charset", 7) == 0) {
                at = k;
                break;
            }
        if (at == n) return nullptr;
        i = at + 7;
        while (i < n && is_space(s[i])) i++;
        if (i >= n || s[i] != '=') continue;
        i++;
        while (i < n && is_space(s[i])) i++;
        if (i >= n) return nullptr;
        if (s[i] == '"' || s[i] == '\'') {
            const unsigned char q = s[i];
            const void* close = std::memchr(s + i + 1, q, n - i - 1);
            if (!close) return nullptr;
            return label_entry(s + i + 1, static_cast<size_t>(static_cast<const unsigned char*>(close) - s) - i - 1);
        }
        size_t e = i;
        while (e < n && !is_space(s[e]) && s[e] != ';') e++;
        return label_entry(s + i, e - i);
    }
}

// The attributes of a meta start tag (c just past "<meta"): the encoding
// they declare, or NULL.
const encoding_labels* meta_declaration(cursor& c) {
    // Names seen, to skip the repeats (only these three matter).
    bool seen_http_equiv = false, seen_content = false, seen_charset = false;
    bool got_pragma = false;
    int need_pragma = -1;  // unset
    const encoding_labels* charset = nullptr;
    short_text name, value;
    while (get_attribute(c, name, value)) {
        if (name.is("http-equiv")) {
            if (seen_http_equiv) continue;
            seen_http_equiv = true;
            if (value.is("content-type")) got_pragma = true;
        } else if (name.is("content")) {
            if (seen_content) continue;
            seen_content = true;
            if (charset) continue;
            if (!value.longer) {
                if (const encoding_labels* e = charset_in_content(value)) {
                    charset = e;
                    need_pragma = 1;
                }
            }
        } else if (name.is("charset")) {
            if (seen_charset) continue;
            seen_charset = true;
            charset = value.longer ? nullptr : label_entry(value.bytes, value.length);
            need_pragma = 0;
        }
    }
    if (need_pragma < 0 || (need_pragma == 1 && !got_pragma) || !charset) return nullptr;
    return charset;
}

// The encoding the first meta element of the first 1024 bytes declares,
// or NULL.
const encoding_labels* prescan(const unsigned char* text, size_t length) {
    cursor c{text, text + (length < kPrescanBytes ? length : kPrescanBytes)};
    while (!c.at_end()) {
        const size_t left = static_cast<size_t>(c.end - c.p);
        if (*c.p != '<') {
            c.p++;
            continue;
        }
        if (left >= 4 && std::memcmp(c.p, "<!--", 4) == 0) {
            // To the '>' of the first "-->", whose dashes may be those
            // of "<!--".
            const unsigned char* q = c.p + 2;
            while (c.end - q >= 3 && !(q[0] == '-' && q[1] == '-' && q[2] == '>')) q++;
            if (c.end - q < 3) return nullptr;
            c.p = q + 3;
            continue;
        }
        if (left >= 6 && iequal(c.p + 1, "meta", 4) && (is_space(c.p[5]) || c.p[5] == '/')) {
            c.p += 5;
            if (const encoding_labels* e = meta_declaration(c)) return e;
            if (!c.at_end()) c.p++;
            continue;
        }
        const bool end_tag = left >= 2 && c.p[1] == '/';
        const unsigned char* name = c.p + (end_tag ? 2 : 1);
        if (name < c.end && ((*name >= 'a' && *name <= 'z') || (*name >= 'A' && *name <= 'Z'))) {
            // Another tag: its attributes are read past, so that a value
            // holding "<meta" is not taken for a tag.
            c.p = name;
            while (!c.at_end() && !is_space(*c.p) && *c.p != '>') c.p++;
            short_text n, v;
            while (get_attribute(c, n, v)) {
            }
            if (!c.at_end()) c.p++;
            continue;
        }
        if (left >= 2 && (c.p[1] == '!' || c.p[1] == '/' || c.p[1] == '?')) {
            const void* gt = std::memchr(c.p + 2, '>', left - 2);
            if (!gt) return nullptr;
            c.p = static_cast<const unsigned char*>(gt) + 1;
            continue;
        }
        c.p++;
    }
    return nullptr;
}

const encoding_labels& entry_of(page_encoding kind) {
    for (const encoding_labels& e : kEncodings)
        if (e.kind == kind) return e;
    return kEncodings[0];
}

// ---- Decoders ------------------------------------------------------------------------------

// windows-1252's characters for the bytes 0x80 to 0x9F, 0 for the five
// it leaves unassigned.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// windows-1252 as the Encoding Standard reads it: the bytes 0x80 to 0x9F
// by its table (the five it leaves unassigned stand for the C1 controls of
// the same value), the others as Latin-1.
char* decode_windows1252(scratch* m, const unsigned char* p, size_t n, size_t* out_length) {
    size_t out = n;
    for (size_t i = 0; i < n; i++)
        if (p[i] >= 0x80) out += p[i] >= 0x80 && p[i] < 0xA0 && kWindows1252High[p[i] - 0x80] >= 0x800 ? 2 : 1;
    char* text = static_cast<char*>(scratch_alloc(m, out + 1));
    if (!text) return nullptr;
    char* w = text;
    for (size_t i = 0; i < n; i++) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *w++ = static_cast<char>(b);
            continue;
        }
        uint32_t cp = b;
        if (b < 0xA0 && kWindows1252High[b - 0x80]) cp = kWindows1252High[b - 0x80];
        w += quorvel_utf8_encode(cp, w);
    }
    *w = '\0';
    *out_length = static_cast<size_t>(w - text);
    return text;
}

// UTF-16 of either byte order: an unpaired surrogate and an odd last byte
// become U+FFFD.
char* decode_utf16(scratch* m, const unsigned char* p, size_t n, bool little, size_t* out_length) {
    const size_t units = n / 2;
    // Each unit takes at most three bytes (a pair of them four), and a
    // trailing odd byte three.
    if (units > (SIZE_MAX - 8) / 3) return nullptr;
    char* text = static_cast<char*>(scratch_alloc(m, 3 * units + 3 + 1));
    if (!text) return nullptr;
    auto unit = [p, little](size_t i) -> uint32_t {
        return little ? static_cast<uint32_t>(p[2 * i] | (p[2 * i + 1] << 8))
                      : static_cast<uint32_t>((p[2 * i] << 8) | p[2 * i + 1]);
    };
    char* w = text;
    for (size_t i = 0; i < units; i++) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const uint32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                w += quorvel_utf8_encode(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), w);
                i++;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        w += quorvel_utf8_encode(u, w);
    }
    if (n & 1) w += quorvel_utf8_encode(0xFFFD, w);
    *w = '\0';
    *out_length = static_cast<size_t>(w - text);
    return text;
}

}  // namespace

bool page_encoding_for_label(const char* label, size_t length, page_encoding* kind, const char** name) {
    const encoding_labels* e = label_entry(reinterpret_cast<const unsigned char*>(label), length);
    if (!e) return false;
    *kind = e->kind;
    *name = e->name;
    return true;
}

sniffed_encoding sniff_page_encoding(const char* text, size_t length, const char* given) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    sniffed_encoding r;
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        r.bom = 3;
    } else if (length >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        r.kind = page_encoding::utf16be;
        r.bom = 2;
    } else if (length >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        r.kind = page_encoding::utf16le;
        r.bom = 2;
    } else if (given) {
        // A caller's encoding, as one given by the transport: decoded as
        // named (UTF-16 included), a meta element no longer asked.
        page_encoding_for_label(given, std::strlen(given), &r.kind, &r.name);
        if (r.kind == page_encoding::user_defined) r.kind = page_encoding::other;
        return r;
    } else if (const encoding_labels* e = prescan(p, length)) {
        r.kind = e->kind;
        r.name = e->name;
        r.label_found = true;
        // The meta element was read by an ASCII-compatible decoder: UTF-16
        // cannot be what the page is in.
        if (r.kind == page_encoding::utf16le || r.kind == page_encoding::utf16be) r.kind = page_encoding::utf8;
        if (r.kind == page_encoding::user_defined) r.kind = page_encoding::windows1252;
        r.name = entry_of(r.kind).name;
        if (r.kind == page_encoding::other || r.kind == page_encoding::replacement) r.name = e->name;
        return r;
    }
    r.name = entry_of(r.kind).name;
    return r;
}

// The first byte of the text that an ASCII-compatible decoder of another
// encoding could read otherwise than ASCII (a byte above 0x7F, or the
// escape that switches ISO-2022-JP), or length when there is none.
size_t first_non_ascii(const char* text, size_t length, const char* encoding) {
    const bool escapes = std::strcmp(encoding, "ISO-2022-JP") == 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length; i++)
        if (p[i] >= 0x80 || (escapes && p[i] == 0x1B)) return i;
    return length;
}

char* decode_page(scratch* m, const char* text, size_t length, page_encoding kind, size_t* out_length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    switch (kind) {
        case page_encoding::windows1252: return decode_windows1252(m, p, length, out_length);
        case page_encoding::utf16le: return decode_utf16(m, p, length, true, out_length);
        case page_encoding::utf16be: return decode_utf16(m, p, length, false, out_length);
        default: {
            char* copy = scratch_copy(m, text, length);
            *out_length = length;
            return copy;
        }
    }
}

}  // namespace html
