// Fuzz target for the HTML parser, both modes, and for the entry that takes
// the page's encoding from the caller. Every input yields a document with
// status 0 (memory does not run out here), but a page in an encoding the
// parser does not decode, refused with status -2 and a message naming the
// encoding limit, and a caller's label that names no encoding, refused with
// status -5 and a message naming the label; the tree is walked, serialized
// as HTML and as XML, and freed. The XML output must be XML: the library's
// own parser reads it back, and it holds only XML characters and comments
// without "--" (which that parser lets pass).
//
// Input: mode byte (bit 0: HTML4 rules; bit 1: the encoding is given by the
// caller, bits 2-4 picking its label from kLabels, HTML rules), then the
// document.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"

namespace {

size_t walk(quorvel_node* n, size_t depth) {
    size_t count = 0;
    for (; n; n = quorvel_node_next_sibling(n)) {
        count++;
        if (quorvel_node_get_type(n) == QUORVEL_NODE_ELEMENT) {
            auto* e = quorvel_node_as_element(n);
            if (!quorvel_element_name(e)) fuzz::fail("element without a name");
            for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
                if (!quorvel_attribute_get_name(a) || !quorvel_attribute_get_value(e, a))
                    fuzz::fail("attribute without name or value");
            if (depth > 1000) fuzz::fail("tree deeper than the open-element bound allows");
            count += walk(quorvel_node_first_child(n), depth + 1);
        }
    }
    return count;
}

// Length of the XML character at p (n >= 1 bytes left), 0 for bytes that
// are none: controls but TAB, LF and CR, ill-formed UTF-8, U+FFFE, U+FFFF.
size_t xml_char(const unsigned char* p, size_t n) {
    unsigned char c = p[0];
    if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (!len || len > n || c > 0xF4) return 0;
    uint32_t v = c & (0x3F >> (len - 1));
    for (size_t i = 1; i < len; i++) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    if ((len == 3 && v < 0x800) || (len == 4 && v < 0x10000) || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF) ||
        v == 0xFFFE || v == 0xFFFF)
        return 0;
    return len;
}

void check_xml_output(const char* xml) {
    if (!xml) fuzz::fail("no XML output");
    std::string text(xml);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        size_t k = xml_char(p + i, text.size() - i);
        if (!k) fuzz::fail("XML output holds byte 0x%02X at %zu, no XML character", p[i], i);
        i += k;
    }
    // Comments: nothing else in the output holds "<!--" but processing
    // instructions and the DOCTYPE's quoted identifiers, which are passed over.
    for (size_t at = 0; (at = text.find('<', at)) != std::string::npos;) {
        if (text.compare(at, 9, "<!DOCTYPE") == 0) {
            char quote = 0;
            for (at += 9; at < text.size() && (quote || text[at] != '>'); at++)
                if (quote ? text[at] == quote : (text[at] == '"' || text[at] == '\''))
                    quote = quote ? 0 : text[at];
        } else if (text.compare(at, 2, "<?") == 0) {
            size_t end = text.find("?>", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
        } else if (text.compare(at, 4, "<!--") == 0) {
            size_t end = text.find("-->", at + 4);
            if (end == std::string::npos) fuzz::fail("unterminated comment in XML output");
            std::string content = text.substr(at + 4, end - at - 4);
            if (content.find("--") != std::string::npos || (!content.empty() && content.back() == '-'))
                fuzz::fail("comment XML refuses in XML output: %s", content.c_str());
            at = end + 3;
        } else {
            at++;
        }
    }
    int status = 1;
    quorvel_document* back = quorvel_parse_string(text.data(), text.size(), &status);
    if (!back)
        fuzz::fail("XML output does not parse (status %d, %s): %s", status,
                   quorvel_last_error() ? quorvel_last_error() : "", text.c_str());
    quorvel_document_free(back);
}

// Whether why refuses a namespace declaration that binds a reserved prefix
// or namespace name otherwise than XML allows.
bool reserved_binding_refused(const char* why) {
    if (!std::strstr(why, "namespace prefix \"") && !std::strstr(why, "the default namespace")) return false;
    for (const char* rule : {"is reserved and cannot be declared", "is bound to another namespace than its own",
                             "is bound to the namespace of the prefix xml",
                             "is bound to the namespace reserved for declarations"})
        if (std::strstr(why, rule)) return true;
    return false;
}

// Labels a caller may give: every encoding the parser decodes (ISO-8859-1
// being an alias of windows-1252), one the Encoding Standard does not know,
// an empty one, and none. A known label is always decoded (no encoding limit
// applies); the last three entries are refused or fall back to sniffing.
struct label {
    const char* text;
    bool known;
};
constexpr label kLabels[] = {
    {"UTF-8", true},     {"windows-1252", true}, {"ISO-8859-1", true}, {"UTF-16LE", true},
    {"UTF-16BE", true},  {"x-no-such-enc", false}, {"", false},       {nullptr, true},
};
static_assert(sizeof kLabels / sizeof kLabels[0] == 8, "bits 2-4 of the mode byte pick one");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    uint8_t mode = in.byte();
    bool html4 = mode & 1;
    bool given = mode & 2;
    const label& enc = kLabels[(mode >> 2) & 7];
    std::string text = in.rest();
    int status = 1;
    quorvel_document* doc =
        given ? quorvel_parse_html_string_with_encoding(text.data(), text.size(), enc.text, &status)
        : html4 ? quorvel_parse_html4_string(text.data(), text.size(), &status)
                : quorvel_parse_html_string(text.data(), text.size(), &status);
    if (given && !enc.known) {
        if (doc || status != QUORVEL_ERR_INVALID_ARGUMENT)
            fuzz::fail("label \"%s\" names no encoding yet was taken (status %d)", enc.text, status);
        if (!std::strstr(quorvel_last_error(), "names no encoding"))
            fuzz::fail("refused label without a message naming it: %s", quorvel_last_error());
        return 0;
    }
    // Only sniffing can find an encoding the parser does not decode.
    bool sniffed = !given || !enc.text;
    if (sniffed && !doc && status == QUORVEL_ERR_PARSE && std::strstr(quorvel_last_error(), "(encoding limit)"))
        return 0;
    if (!doc || status != QUORVEL_OK) fuzz::fail("no document (status %d)", status);
    quorvel_element* root = quorvel_document_root(doc);
    if (!root) fuzz::fail("no root element");
    walk(quorvel_document_first_child(doc), 0);
    quorvel_free_string(quorvel_document_serialize_html(doc, nullptr));
    quorvel_serialize_ext_options xml_method{};
    xml_method.method = -1;
    char* xml = quorvel_document_serialize_ext(doc, nullptr, &xml_method);
    // HTML reads a tag such as <xmlns:a> as an element of that name, and an
    // attribute such as xmlns:xml="" or xmlns="http://www.w3.org/2000/xmlns/"
    // as a plain attribute, which no namespace-aware XML reader takes back
    // (the prefixes xml and xmlns and their namespace names are reserved):
    // writing the tree as XML refuses them, naming them, and those are the
    // only refusals allowed here.
    const char* why = xml ? nullptr : quorvel_last_error();
    if (why && (std::strstr(why, "element name \"xmlns:") || reserved_binding_refused(why))) {
        quorvel_document_free(doc);
        return 0;
    }
    check_xml_output(xml);
    quorvel_free_string(xml);
    quorvel_document_free(doc);
    return 0;
}
