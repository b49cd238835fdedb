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
    t.c['_'] = kStart | kChar;
    for (int x = '0'; x <= '9'; x++) t.c[x] = kChar;
    t.c['-'] = t.c['.'] = kChar;
    return t;
}();

thread_local constinit char t_refused[200] = {};

}  // namespace

const unsigned char* const kSerNameClasses = kNameClasses.c;

bool ser_ncname_full(const char* s, size_t n) {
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
        if (c == ':' || !(i ? quorvel_xml_name_char(c) : quorvel_xml_name_start(c))) return false;
        i += k;
    }
    return true;
}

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

const char* ser_refused_name() { return t_refused[0] ? t_refused : nullptr; }

void ser_clear_refused_name() { t_refused[0] = '\0'; }
