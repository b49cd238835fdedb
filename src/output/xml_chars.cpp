// XML output of HTML documents. HTML keeps characters that XML cannot hold
// (form feed and the other C0 controls, U+FFFE, U+FFFF) and comments that
// XML refuses ("a -- b", "x-"): written as XML, such characters become
// U+FFFD, comments get a space where XML needs one, and a DOCTYPE that XML
// cannot hold is left out, so that the text always reads back as XML.
// Names are made XML names when the HTML parser builds the tree.
#include <cstring>

#include "core/utf8.h"
#include "output/output.h"

namespace {

// Length of the XML character at p (n >= 1 bytes left), or 0 when the bytes
// there are no XML character; then *bad is how many of them one U+FFFD
// stands for (the maximal part of an ill-formed sequence, or the whole
// character).
size_t xml_char(const unsigned char* p, size_t n, size_t* bad) {
    unsigned char c = p[0];
    if (c < 0x80) {
        *bad = 1;
        return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    }
    size_t k = quorvel_utf8_sequence(p, n, bad);
    // U+FFFE and U+FFFF are well-formed UTF-8 but no XML characters.
    if (k == 3 && c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) return 0;
    return k;
}

// Writes s[0, n) to out with each non-character as U+FFFD; the end.
char* put_xml_chars(char* out, const unsigned char* s, size_t n) {
    return quorvel_copy_replacing(out, s, n, xml_char);
}

bool is_pubid_char(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr(" \r\n-'()+,./:=?;!*#@$_%", c) != nullptr;
}

// An XML name of ASCII characters; other names are not written.
bool doctype_name_fits(const char* name) {
    if (!name || !name[0]) return false;
    for (size_t i = 0; name[i]; i++) {
        auto c = static_cast<unsigned char>(name[i]);
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        bool more = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!(letter || (i > 0 && more))) return false;
    }
    return true;
}

bool pubid_fits(const char* id) {
    for (const char* p = id; *p; p++)
        if (!is_pubid_char(static_cast<unsigned char>(*p))) return false;
    return true;
}

bool system_id_fits(const char* id) {
    size_t n = std::strlen(id);
    return ser_xml_char_scan(id, n) == n && !(std::strchr(id, '"') && std::strchr(id, '\''));
}

void put_literal(ser_buffer* b, const char* id) {
    char quote = std::strchr(id, '"') ? '\'' : '"';
    buffer_append_char(b, quote);
    buffer_append(b, id);
    buffer_append_char(b, quote);
}

}  // namespace

size_t ser_xml_char_scan(const char* s, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c >= 0x20 && c < 0x80) {
            i++;
            continue;
        }
        size_t bad = 0;
        size_t k = xml_char(p + i, n - i, &bad);
        if (!k) return i;
        i += k;
    }
    return n;
}

const char* ser_xml_text::apply(ser_buffer* b, const char* s, size_t* n) {
    if (!b->xml_from_html || !s) return s;
    size_t first = ser_xml_char_scan(s, *n);
    if (first == *n) return s;
    if (*n > (SIZE_MAX - 1) / 3) {
        b->out_of_memory = 1;
        return nullptr;
    }
    ser_work_release(copy, release);
    copy = static_cast<char*>(ser_work_alloc(3 * *n + 1, &release));
    if (!copy) {
        b->out_of_memory = 1;
        return nullptr;
    }
    std::memcpy(copy, s, first);
    char* end = put_xml_chars(copy + first, reinterpret_cast<const unsigned char*>(s) + first, *n - first);
    *end = '\0';
    *n = static_cast<size_t>(end - copy);
    return copy;
}

void ser_write_xml_comment(ser_buffer* b, const char* content) {
    buffer_append_len(b, "<!--", 4);
    if (content) {
        size_t n = std::strlen(content);
        ser_xml_text fixed;
        const char* s = fixed.apply(b, content, &n);
        if (!s) return;
        // Each run up to and including a '-' that another '-' follows (or
        // that ends the comment), then the space XML needs there.
        size_t from = 0;
        for (size_t i = 0; i < n; i++) {
            if (s[i] != '-' || (i + 1 < n && s[i + 1] != '-')) continue;
            buffer_append_len(b, s + from, i + 1 - from);
            buffer_append_char(b, ' ');
            from = i + 1;
        }
        buffer_append_len(b, s + from, n - from);
    }
    buffer_append_len(b, "-->", 3);
}

void ser_write_xml_doctype(ser_buffer* b, const quorvel_doctype* d) {
    if (!d || !doctype_name_fits(d->name)) return;
    buffer_append_len(b, "<!DOCTYPE ", 10);
    buffer_append(b, d->name);
    // XML has no public identifier without a system one; an identifier XML
    // cannot hold is left out with the other.
    const char* pub = d->public_id;
    const char* sys = d->system_id;
    bool sys_ok = sys && system_id_fits(sys);
    if (pub && sys_ok && pubid_fits(pub)) {
        buffer_append_len(b, " PUBLIC ", 8);
        put_literal(b, pub);
        buffer_append_char(b, ' ');
        put_literal(b, sys);
    } else if (!pub && sys_ok) {
        buffer_append_len(b, " SYSTEM ", 8);
        put_literal(b, sys);
    }
    // HTML documents have no internal subset.
    buffer_append_char(b, '>');
}
