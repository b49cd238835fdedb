// The names the writers put into markup: element and attribute names,
// namespace prefixes and processing-instruction targets. The tree API takes
// any string for a name, so a writer checks each name before it writes it
// and refuses the whole output when one is not a name of its kind: XML with
// such a name in it would not read back. Names the parser made always pass;
// the check is a table lookup per byte for ASCII names.
#include <cstdio>
#include <cstring>

#include "core/utf8.h"
#include "output/output.h"

namespace {

constexpr unsigned char kStart = 1;  // may begin a name (ASCII)
constexpr unsigned char kChar = 2;   // may stand in a name (ASCII)

constexpr auto kNameClasses = [] {
    struct table {
        unsigned char c[256];
    } t{};
    for (int x = 'a'; x <= 'z'; x++) t.c[x] = kStart | kChar;
    for (int x = 'A'; x <= 'Z'; x++) t.c[x] = kStart | kChar;
    t.c[u8'_'] = kStart | kChar;
    for (int x = '0'; x <= '9'; x++) t.c[x] = kChar;
    t.c[u8'-'] = t.c[u8'.'] = kChar;
    return t;
}();

thread_local constinit char t_refused[200] = {};
// The character an XML escaping mode refused, until a writer names its node
// (ser_refused_char_in) or the entry point reports it as it is; 0 for none.
thread_local constinit uint32_t t_refused_char = 0;

}  // namespace

const unsigned char* const kSerNameClasses = kNameClasses.c;

namespace {

// Whether s[0..n) is a name by the XML Name production, with colons
// allowed or not.
bool name_of_chars(const char* s, size_t n, bool colons) {
    if (!n) return false;
    auto* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        uint32_t c = p[i];
        size_t k = 1;
        if (c >= 0x80) {
            size_t bad;
            k = quorvel_utf8_sequence(p + i, n - i, &bad);
            if (!k) return false;
            c = quorvel_utf8_decode(p + i, k);
        }
        if (c == ':' ? !colons : !(i ? quorvel_xml_name_char(c) : quorvel_xml_name_start(c))) return false;
        i += k;
    }
    return true;
}

}  // namespace

bool ser_ncname_full(const char* s, size_t n) { return name_of_chars(s, n, false); }

bool ser_qname_text(const char* s, size_t n) {
    const void* colon = std::memchr(s, ':', n);
    if (!colon) return ser_ncname(s, n);
    size_t at = static_cast<size_t>(static_cast<const char*>(colon) - s);
    return ser_ncname(s, at) && ser_ncname(s + at + 1, n - at - 1);
}

bool ser_pi_target(const char* s, size_t n) {
    // "xml" in any case is kept for the declaration.
    if (n == 3 && (s[0] | 0x20) == 'x' && (s[1] | 0x20) == 'm' && (s[2] | 0x20) == 'l') return false;
    return ser_ncname(s, n);
}

void ser_refuse_name(ser_buffer* b, const char* what, const char* prefix, size_t prefix_length, const char* name,
                     size_t name_length) {
    b->out_of_memory = 1;  // nothing more is written, and no text is handed out
    ser_note_refused_name(what, prefix, prefix_length, name, name_length);
}

void ser_note_refused_name(const char* what, const char* prefix, size_t prefix_length, const char* name,
                           size_t name_length) {
    if (t_refused[0]) return;
    constexpr int kShown = 80;
    int pl = prefix_length > kShown ? kShown : static_cast<int>(prefix_length);
    int nl = name_length > kShown ? kShown : static_cast<int>(name_length);
    std::snprintf(t_refused, sizeof t_refused, "serialize: %s \"%.*s%s%.*s\" is not a valid XML name", what,
                  prefix ? pl : 0, prefix ? prefix : "", prefix ? ":" : "", nl, name ? name : "");
}

void ser_note_refused_content(const char* what, const char* shown, size_t shown_length, const char* why) {
    if (t_refused[0]) return;
    constexpr int kShown = 80;
    int sl = shown_length > kShown ? kShown : static_cast<int>(shown_length);
    if (!shown)
        std::snprintf(t_refused, sizeof t_refused, "serialize: %s %s, which XML cannot hold", what, why);
    else
        std::snprintf(t_refused, sizeof t_refused, "serialize: %s \"%.*s\" %s, which XML cannot hold", what, sl,
                      shown, why);
}

void ser_note_refusal(const char* text) {
    if (t_refused[0]) return;
    std::snprintf(t_refused, sizeof t_refused, "%s", text);
}

void ser_refuse_content(ser_buffer* b, const char* what, const char* shown, size_t shown_length, const char* why) {
    b->out_of_memory = 1;
    ser_note_refused_content(what, shown, shown_length, why);
}

char* ser_refuse_char(ser_buffer* b, char* out, const unsigned char* p, const unsigned char* end) {
    b->length = static_cast<size_t>(out - b->data);
    b->data[b->length] = '\0';
    b->out_of_memory = 1;
    ser_note_refused_char(p, end);
    return nullptr;
}

void ser_note_refused_char(const unsigned char* p, const unsigned char* end) {
    if (t_refused_char || t_refused[0]) return;
    uint32_t c = p[0];
    if (c >= 0x80) {
        size_t bad;
        size_t k = quorvel_utf8_sequence(p, static_cast<size_t>(end - p), &bad);
        c = k ? quorvel_utf8_decode(p, k) : 0xFFFD;
    }
    t_refused_char = c ? c : 0x110000;  // U+0000 noted apart from "none"
}

bool ser_refused_char_in(const char* what, const char* shown, size_t shown_length) {
    if (!t_refused_char || t_refused[0]) return false;
    char why[48];
    std::snprintf(why, sizeof why, "holds the character U+%04X", t_refused_char == 0x110000 ? 0u : t_refused_char);
    ser_note_refused_content(what, shown, shown_length, why);
    return true;
}

const char* ser_refused_name() {
    if (!t_refused[0] && t_refused_char) ser_refused_char_in("content", nullptr, 0);
    return t_refused[0] ? t_refused : nullptr;
}

void ser_clear_refused_name() {
    t_refused[0] = '\0';
    t_refused_char = 0;
}

namespace {

thread_local constinit char t_why[48] = {};

const char* char_problem(const char* s, size_t n, size_t at) {
    auto* p = reinterpret_cast<const unsigned char*>(s);
    uint32_t c = p[at];
    if (c >= 0x80) {
        size_t bad;
        size_t k = quorvel_utf8_sequence(p + at, n - at, &bad);
        if (!k) return "holds bytes that are no UTF-8";
        c = quorvel_utf8_decode(p + at, k);
    }
    std::snprintf(t_why, sizeof t_why, "holds the character U+%04X", c);
    return t_why;
}

constexpr char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";
constexpr char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

}  // namespace

const char* ser_chars_problem(const char* s, size_t n) {
    size_t at = ser_xml_char_scan(s, n);
    return at < n ? char_problem(s, n, at) : nullptr;
}

const char* ser_comment_problem(const char* s, size_t n) {
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '-', static_cast<size_t>(s + n - p))));) {
        if (p + 1 == s + n) return "ends with '-'";
        if (p[1] == '-') return "holds \"--\"";
        p++;
    }
    return ser_chars_problem(s, n);
}

const char* ser_pi_data_problem(const char* s, size_t n) {
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '?', static_cast<size_t>(s + n - p))));) {
        if (p + 1 < s + n && p[1] == '>') return "holds \"?>\"";
        p++;
    }
    return ser_chars_problem(s, n);
}

const char* ser_declaration_problem(const char* prefix, const char* uri) {
    const bool named = prefix && prefix[0];
    if (!uri) uri = "";
    if (named && std::strcmp(prefix, "xmlns") == 0) return "is reserved and cannot be declared";
    const bool xml = named && std::strcmp(prefix, "xml") == 0;
    if (xml) return std::strcmp(uri, kXmlUri) == 0 ? nullptr : "is bound to another namespace than its own";
    if (std::strcmp(uri, kXmlUri) == 0) return "is bound to the namespace of the prefix xml";
    if (std::strcmp(uri, kXmlnsUri) == 0) return "is bound to the namespace reserved for declarations";
    return nullptr;
}

bool ser_xml_name(const char* s, size_t n) { return name_of_chars(s, n, true); }

bool ser_declaration_fits(ser_buffer* b, bool repeated, const char* prefix, const char* uri) {
    const char* why = ser_declaration_problem(prefix, uri);
    const bool named = prefix && prefix[0];
    if (!why && repeated) why = "is declared twice on one element";
    if (!why) return true;
    if (named)
        ser_refuse_content(b, "namespace prefix", prefix, std::strlen(prefix), why);
    else
        ser_refuse_content(b, "the default namespace", nullptr, 0, why);
    return false;
}

namespace {

inline bool same_prefix(const ser_prefix_set::entry& e, const char* p, size_t n) {
    return e.n == n && (n == 0 || std::memcmp(e.p, p, n) == 0);
}

inline size_t prefix_hash(const char* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    // FNV's low bits see only the bytes' low bits: the high ones are mixed
    // in before the table takes the low bits.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

// Places e in a table known to lack it.
void table_put(ser_prefix_set::entry* table, size_t capacity, const ser_prefix_set::entry& e) {
    size_t i = prefix_hash(e.p, e.n) & (capacity - 1);
    while (table[i].p) i = (i + 1) & (capacity - 1);
    table[i] = e;
}

}  // namespace

ser_prefix_set::~ser_prefix_set() {
    if (table) quorvel_work_free(table);
}

bool ser_prefix_set::reserve(size_t n) {
    if (n <= kInline || n * 2 <= capacity) return true;
    size_t grown = capacity ? capacity : 4 * kInline;
    while (grown < (n + 1) * 2) grown *= 2;
    auto* fresh = static_cast<entry*>(quorvel_work_calloc(grown * sizeof(entry)));
    if (!fresh) return false;
    if (table)
        for (size_t i = 0; i < capacity; i++) {
            if (table[i].p) table_put(fresh, grown, table[i]);
        }
    else
        for (size_t i = 0; i < count; i++) table_put(fresh, grown, small[i]);
    quorvel_work_free(table);
    table = fresh;
    capacity = grown;
    return true;
}

int ser_prefix_set::add(const char* p, size_t n) {
    if (!p) p = "", n = 0;
    if (!table) {
        for (size_t i = 0; i < count; i++)
            if (same_prefix(small[i], p, n)) return 0;
        if (count < kInline) {
            small[count++] = {p, n};
            return 1;
        }
    } else {
        for (size_t i = prefix_hash(p, n) & (capacity - 1); table[i].p; i = (i + 1) & (capacity - 1))
            if (same_prefix(table[i], p, n)) return 0;
    }
    // Room for one more at most half full: the table doubles.
    if ((count + 1) * 2 > capacity && !reserve(capacity ? capacity : 2 * kInline)) return -1;
    table_put(table, capacity, {p, n});
    count++;
    return 1;
}
