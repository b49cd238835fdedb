// Serialized transform output: the text quorvel_xslt_apply_string returns,
// made from the direct buffer or from the result tree as the stylesheet's
// xsl:output asks (method, indentation, declaration, standalone, DOCTYPE,
// HTML conventions, character maps, encoding).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/encodings.h"
#include "dom/dom.h"
#include "output/output.h"
#include "xslt/xslt.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

int32_t default_method(const quorvel_xslt_stylesheet* stylesheet, quorvel_document* doc);
bool blank(char c);

// The encoding the output is written in: UTF-8 for every name the writers
// do not encode (the declaration and the meta line then name UTF-8).
ser_encoding encoding_of(const quorvel_xslt_stylesheet* s) {
    ser_encoding e = ser_encoding_of(s->encoding);
    return e == SER_ENC_OTHER ? SER_ENC_UTF8 : e;
}

// The encoding name the declaration or the meta line gives.
const char* written_encoding_name(const quorvel_xslt_stylesheet* s) {
    return s->encoding ? ser_declared_encoding_name(s->encoding) : nullptr;
}

// Whether an encoding name is one this output may be labelled with: the
// Unicode forms and the registered names in common use. Text is written
// as UTF-8, or converted for ASCII and Latin-1; a name outside this list
// (a misspelling, an invented name) is refused rather than written on a
// declaration readers cannot act on.
bool encoding_known(const char* e) {
    static const char* const kNames[] = {
        "UTF-8", "UTF8", "UTF-16", "UTF-16LE", "UTF-16BE", "UTF-32", "UTF-32LE", "UTF-32BE", "US-ASCII", "ASCII",
        "LATIN1", "LATIN-1", "SHIFT_JIS", "SJIS", "EUC-JP", "ISO-2022-JP", "EUC-KR", "GB2312", "GBK", "GB18030",
        "BIG5", "KOI8-R", "KOI8-U", "TIS-620", "MACINTOSH"};
    for (const char* name : kNames)
        if (quorvel_ascii_iequal(e, name)) return true;
    // ISO-8859-n (also written ISO8859-n or ISO_8859-n), windows-125n, cp125n.
    auto numbered = [e](const char* prefix, int low, int high) {
        size_t n = std::strlen(prefix);
        for (size_t i = 0; i < n; i++)
            if (!e[i] || lower(e[i]) != lower(prefix[i])) return false;
        const char* digits = e + n;
        if (!*digits) return false;
        int value = 0;
        for (const char* p = digits; *p; p++) {
            if (*p < '0' || *p > '9' || p - digits > 4) return false;
            value = value * 10 + (*p - '0');
        }
        return value >= low && value <= high;
    };
    return numbered("ISO-8859-", 1, 16) || numbered("ISO8859-", 1, 16) || numbered("ISO_8859-", 1, 16) ||
           numbered("WINDOWS-", 1250, 1258) || numbered("CP", 1250, 1258);
}

bool uses_character_maps(const quorvel_xslt_stylesheet* s) {
    return s->use_character_map_count && s->character_map_count;
}

// Direct text carries none of the settings below: such stylesheets build a
// tree and are serialized from it.
bool direct_output_fits(const quorvel_xslt_stylesheet* s) {
    return !s->method_other && !s->byte_order_mark && !s->item_separator && !s->normalization_form &&
           !s->parameter_document && !s->undeclare_prefixes && !s->method_text && !s->method_html && !s->method_xhtml && s->indent != 1 && !s->doctype_system && !s->doctype_public &&
           s->standalone < 0 && encoding_of(s) == SER_ENC_UTF8 && (!s->encoding || encoding_known(s->encoding)) &&
           !uses_character_maps(s);
}

// Whether the first element of direct text is an "html" element: without
// method=, the html or xhtml method may apply to it (the tree decides).
bool direct_text_is_html(const char* text, size_t n) {
    for (size_t i = 0; i + 1 < n; i++) {
        if (text[i] != '<' || text[i + 1] == '!' || text[i + 1] == '?') continue;
        // The local name: past a prefix, if any.
        size_t start = i + 1, end = start;
        while (end < n && text[end] != '>' && text[end] != '/' && !blank(text[end])) {
            if (text[end] == ':') start = end + 1;
            end++;
        }
        return end - start == 4 && lower(text[start]) == 'h' && lower(text[start + 1]) == 't' &&
               lower(text[start + 2]) == 'm' && lower(text[start + 3]) == 'l';
    }
    return false;
}

// ---- Method text ---------------------------------------------------------------------------

void append_node_text(ser_buffer* b, const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_TEXT) {
        size_t len;
        const char* s = ser_text_content(reinterpret_cast<const quorvel_text*>(n), &len);
        if (s && len) buffer_append_len(b, s, len);
    } else if (n->kind == QUORVEL_NODE_CDATA) {
        const char* s = reinterpret_cast<const quorvel_comment*>(n)->content;
        if (s) buffer_append(b, s);
    }
}

// Every text and CDATA node of the subtree of top, in document order.
void append_subtree_text(ser_buffer* b, quorvel_node* top) {
    if (top->kind != QUORVEL_NODE_ELEMENT) {
        append_node_text(b, top);
        return;
    }
    quorvel_node* n = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(top));
    while (n) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            if (quorvel_node* child = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(n))) {
                n = child;
                continue;
            }
        } else {
            append_node_text(b, n);
        }
        while (n) {
            if (quorvel_node* next = quorvel_node_next_raw(n)) {
                n = next;
                break;
            }
            n = quorvel_node_parent_raw(n);
            if (n == top) n = nullptr;
        }
    }
}

// The top-level nodes in the order the document writer writes them: those
// listed before the root, the root, those after it.
template <typename F>
void for_each_top(quorvel_document* doc, F&& f) {
    quorvel_element* root = doc->root;
    bool root_listed = false;
    for (quorvel_node* n = doc->first_top; n; n = quorvel_node_next_raw(n)) {
        if (root && n == &root->head) {
            root_listed = true;
            break;
        }
        f(n);
    }
    if (root) f(&root->head);
    if (root_listed)
        for (quorvel_node* n = quorvel_node_next_raw(&root->head); n; n = quorvel_node_next_raw(n)) f(n);
}

char* text_method(quorvel_document* doc) {
    ser_buffer b;
    if (!ser_buffer_init_for(&b, 0)) return nullptr;
    for_each_top(doc, [&b](quorvel_node* n) { append_subtree_text(&b, n); });
    return ser_buffer_take(&b);
}

// ---- DOCTYPE ---------------------------------------------------------------------------------

// A doctype identifier, or NULL when it is missing or empty.
const char* given(const char* identifier) { return identifier && identifier[0] ? identifier : nullptr; }

// The quote that can enclose value: '"', or '\'' when value holds '"';
// 0 when it holds both.
char quote_for(const char* value) {
    bool dq = std::strchr(value, '"') != nullptr;
    bool sq = std::strchr(value, '\'') != nullptr;
    if (dq && sq) return 0;
    return dq ? '\'' : '"';
}

void append_quoted(ser_buffer* b, const char* value, char quote) {
    buffer_append_char(b, ' ');
    buffer_append_char(b, quote);
    buffer_append(b, value);
    buffer_append_char(b, quote);
}

}  // namespace

bool xslt_read_decimal(const char* text, double* value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    double number = 0, scale = 1;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p, digits = true) number = number * 10 + (*p - '0');
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p, digits = true) number += (*p - '0') * (scale /= 10);
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (!digits || *p) return false;
    *value = negative ? -number : number;
    return true;
}

namespace {

// Writes the DOCTYPE line (with its line feed) into b, or nothing when none
// is asked for; false when an identifier cannot be written.
// HTML5 is asked for by html-version, or by version when html-version is
// not given.
bool html5_asked(const quorvel_xslt_stylesheet* s) {
    double asked = 0;
    if (s->html_version) return xslt_read_decimal(s->html_version, &asked) && asked >= 5 && asked < 6;
    const char* v = s->output_version;
    while (v && (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r')) ++v;
    return v && v[0] == '5';
}

bool write_doctype(ser_buffer* b, const quorvel_xslt_stylesheet* s, quorvel_element* root, int32_t html) {
    if (html && html5_asked(s)) {
        buffer_append(b, "<!DOCTYPE html>\n");
        return true;
    }
    // An empty identifier is not given: it clears one an imported
    // xsl:output set.
    const char* pub = given(s->doctype_public);
    const char* sys = given(s->doctype_system);
    if (s->method_xhtml && !html && !sys) {
        // XHTML: a public identifier alone is not written; HTML5 output
        // whose root is html gets the short DOCTYPE, naming the root as
        // it is written.
        const char* local = root ? quorvel_element_get_name(root) : nullptr;
        const char* uri = root ? quorvel_element_get_namespace_uri(root) : nullptr;
        bool xhtml_root = !uri || !uri[0] || !std::strcmp(uri, "http://www.w3.org/1999/xhtml");
        if (html5_asked(s) && local && xhtml_root && quorvel_ascii_iequal(local, "html")) {
            buffer_append(b, "<!DOCTYPE ");
            buffer_append(b, local);
            buffer_append(b, ">\n");
        }
        return true;
    }
    if (!pub && !sys) return true;
    char pub_quote = pub ? quote_for(pub) : '"';
    char sys_quote = sys ? quote_for(sys) : '"';
    if (!pub_quote || !sys_quote) {
        quorvel_set_last_errorf("xsl:output: the doctype-%s identifier holds both kinds of quote",
                                !pub_quote ? "public" : "system");
        return false;
    }
    const char* name = root ? quorvel_element_get_name(root) : nullptr;
    quorvel_element_ext* ext = root ? quorvel_elem_ext(root) : nullptr;
    buffer_append(b, "<!DOCTYPE ");
    if (ext && quorvel_ext_prefix(ext) && quorvel_ext_prefix(ext)[0]) {
        buffer_append(b, quorvel_ext_prefix(ext));
        buffer_append_char(b, ':');
    }
    buffer_append(b, name && name[0] ? name : "doc");
    if (pub) {
        buffer_append(b, " PUBLIC");
        append_quoted(b, pub, pub_quote);
        if (sys) append_quoted(b, sys, sys_quote);
    } else {
        buffer_append(b, " SYSTEM");
        append_quoted(b, sys, sys_quote);
    }
    buffer_append(b, ">\n");
    return true;
}

bool is_xhtml10(const quorvel_xslt_stylesheet* s) {
    static const char* const kPublic[] = {"-//W3C//DTD XHTML 1.0 Strict//EN", "-//W3C//DTD XHTML 1.0 Transitional//EN",
                                          "-//W3C//DTD XHTML 1.0 Frameset//EN"};
    static const char* const kSystem[] = {"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd",
                                          "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd",
                                          "http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd"};
    bool pub = false, sys = false;
    for (int i = 0; i < 3; i++) {
        if (s->doctype_public && !std::strcmp(s->doctype_public, kPublic[i])) pub = true;
        if (s->doctype_system && !std::strcmp(s->doctype_system, kSystem[i])) sys = true;
    }
    if (s->doctype_public && s->doctype_system) return pub || sys;
    return pub || sys;
}

// ---- HTML --------------------------------------------------------------------------------

quorvel_element* first_child_named(quorvel_element* parent, const char* name) {
    for (quorvel_node* n = quorvel_elem_first_child_raw(parent); n; n = quorvel_node_next_raw(n)) {
        if (n->kind != QUORVEL_NODE_ELEMENT) continue;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        const char* local = quorvel_element_get_name(e);
        if (local && quorvel_ascii_iequal(local, name)) return e;
    }
    return nullptr;
}

// A charset meta element as the head's first child, unless a meta there
// declares an encoding already (the writer makes that one name the output's
// encoding).
void add_charset_meta(const quorvel_xslt_stylesheet* s, quorvel_document* doc, quorvel_element* root) {
    const char* encoding = s->encoding ? written_encoding_name(s) : "UTF-8";
    if (!encoding[0]) return;
    quorvel_element* head = first_child_named(root, "head");
    if (!head) return;
    for (quorvel_node* n = quorvel_elem_first_child_raw(head); n; n = quorvel_node_next_raw(n)) {
        if (n->kind != QUORVEL_NODE_ELEMENT) continue;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        const char* local = quorvel_element_get_name(e);
        if (local && quorvel_ascii_iequal(local, "meta") && ser_meta_declares_charset(e, true)) return;
    }
    quorvel_element* meta = quorvel_element_create(doc, "meta");
    if (!meta) return;
    const char* uri = quorvel_element_get_namespace_uri(root);
    if (uri && uri[0]) quorvel_element_set_namespace(meta, uri);
    quorvel_element_set_attribute(meta, "charset", encoding);
    quorvel_element_prepend_child(head, &meta->head);
}

// ---- Settings the result cannot be written with --------------------------------------------

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A version value is 1.0 (blanks around it allowed).
bool version_1_0(const char* v) {
    while (blank(*v)) ++v;
    if (std::strncmp(v, "1.0", 3) != 0) return false;
    for (v += 3; *v; ++v)
        if (!blank(*v)) return false;
    return true;
}

// An HTML version the HTML method writes: 1 to 5, with any minor part
// (4.01, 5.0).
bool html_version_supported(const char* v) {
    double version = 0;
    return xslt_read_decimal(v, &version) && version >= 1 && version < 6;
}

// Calls f on every node of doc, top-level nodes in document order, each
// element before its content.
template <typename F>
void each_node(quorvel_document* doc, F&& f) {
    for_each_top(doc, [&f](quorvel_node* top) {
        f(top);
        if (top->kind != QUORVEL_NODE_ELEMENT) return;
        quorvel_node* n = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(top));
        while (n) {
            f(n);
            if (n->kind == QUORVEL_NODE_ELEMENT)
                if (quorvel_node* child = quorvel_elem_first_child_raw(reinterpret_cast<quorvel_element*>(n))) {
                    n = child;
                    continue;
                }
            while (n) {
                if (quorvel_node* next = quorvel_node_next_raw(n)) {
                    n = next;
                    break;
                }
                n = quorvel_node_parent_raw(n);
                if (n == top) n = nullptr;
            }
        }
    });
}

// Whether the top level of doc is one element with nothing but comments,
// processing instructions and white space around it, or no element at all.
bool one_document_element(quorvel_document* doc) {
    size_t elements = 0;
    bool text = false;
    for_each_top(doc, [&](quorvel_node* n) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            elements++;
        } else if (n->kind == QUORVEL_NODE_TEXT) {
            size_t len;
            const char* t = ser_text_content(reinterpret_cast<const quorvel_text*>(n), &len);
            for (size_t i = 0; t && i < len; i++) text = text || !blank(t[i]);
        } else if (n->kind == QUORVEL_NODE_CDATA) {
            text = true;
        }
    });
    return elements <= 1 && !text;
}

// HTML5 output writes the elements of the XHTML namespace without a
// prefix, and the xhtml method those of the SVG and MathML namespaces too
// (foreign), since an HTML parser reads the element names alone. That
// prefix normalization is not implemented: false, with the error in the
// last-error text, when such an element has a prefix.
bool xhtml_unprefixed(quorvel_document* doc, bool foreign) {
    static const char* const kNamespaces[] = {"http://www.w3.org/1999/xhtml", "http://www.w3.org/2000/svg",
                                              "http://www.w3.org/1998/Math/MathML"};
    const size_t checked = foreign ? 3 : 1;
    bool ok = true;
    each_node(doc, [&](quorvel_node* n) {
        if (!ok || n->kind != QUORVEL_NODE_ELEMENT) return;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        quorvel_element_ext* ext = quorvel_elem_ext(e);
        const char* prefix = ext ? quorvel_ext_prefix(ext) : nullptr;
        const char* uri = prefix && prefix[0] ? quorvel_element_get_namespace_uri(e) : nullptr;
        if (!uri) return;
        for (size_t i = 0; i < checked && ok; i++) {
            if (std::strcmp(uri, kNamespaces[i]) != 0) continue;
            quorvel_set_last_errorf("SESU0013: output of HTML version 5 writes %s elements without a prefix, "
                                    "which this library does not do (element %.40s:%.80s)",
                                    i == 0 ? "XHTML" : i == 1 ? "SVG" : "MathML", prefix,
                                    quorvel_element_get_name(e));
            ok = false;
        }
    });
    return ok;
}

// The XML version version= asks for, blanks around it dropped, into out
// (room bytes); "1.0" when it is not given.
void xml_version(const quorvel_xslt_stylesheet* s, char* out, size_t room) {
    const char* v = s->output_version ? s->output_version : "1.0";
    while (blank(*v)) ++v;
    size_t n = std::strlen(v);
    while (n && blank(v[n - 1])) --n;
    std::snprintf(out, room, "%.*s", static_cast<int>(n), v);
}

bool xml_1_1(const quorvel_xslt_stylesheet* s) {
    char v[16];
    xml_version(s, v, sizeof v);
    return !std::strcmp(v, "1.1");
}

// HTML5 output writes the listed elements of other namespaces than XHTML
// (SVG, MathML) with CDATA sections; that is not implemented: false, with
// the error in the last-error text, when one is in the result.
bool no_foreign_cdata(const quorvel_xslt_stylesheet* s, quorvel_document* doc) {
    bool ok = true;
    each_node(doc, [&](quorvel_node* n) {
        if (!ok || n->kind != QUORVEL_NODE_ELEMENT) return;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        const char* uri = quorvel_element_get_namespace_uri(e);
        if (!uri || !uri[0] || !std::strcmp(uri, "http://www.w3.org/1999/xhtml")) return;
        if (!ser_element_listed(s->cdata_elements, s->cdata_count, e)) return;
        quorvel_set_last_errorf("SEPM0016: cdata-section-elements in HTML5 output is not supported for an element of "
                                "another namespace (%.80s)",
                                quorvel_element_get_name(e));
        ok = false;
    });
    return ok;
}

// Whether the top level of doc is nothing, or one element alone: a result
// of one item at most, whatever it was made of.
bool one_item(quorvel_document* doc) {
    size_t nodes = 0;
    bool element = false;
    for_each_top(doc, [&](quorvel_node* n) {
        nodes++;
        element = n->kind == QUORVEL_NODE_ELEMENT;
    });
    return nodes == 0 || (nodes == 1 && element);
}

// Serialization settings that contradict each other, or that the result
// cannot be written with: false with the error in the last-error text.
// Version 1 stylesheets keep the output their processors gave for results
// that are no well-formed document and for contradictory settings.
bool settings_hold(const quorvel_xslt_stylesheet* s, quorvel_document* doc, int32_t html) {
    if (s->method_other) {
        // The json and adaptive methods write the items of the result
        // themselves, which the result tree no longer holds.
        quorvel_set_last_errorf("SEPM0016: the output method \"%.80s\" is not supported", s->method_other);
        return false;
    }
    if (s->parameter_document && s->parameter_document[0]) {
        quorvel_set_last_errorf("SEPM0016: serialization parameter parameter-document (\"%.80s\") is not supported",
                                s->parameter_document);
        return false;
    }
    if (s->item_separator && !one_item(doc)) {
        // The separator goes between the items of the result, which the
        // result tree has merged: written without it, the text would differ.
        quorvel_set_last_error("SEPM0016: serialization parameter item-separator is not supported for a result of "
                               "several items at its top (or text there)");
        return false;
    }
    if (s->undeclare_prefixes && !html && !s->method_text) {
        const char* v = s->output_version;
        if (!v || version_1_0(v)) {
            quorvel_set_last_error("SEPM0010: undeclare-prefixes is yes and the XML version is 1.0");
            return false;
        }
        quorvel_set_last_error("SEPM0016: serialization parameter undeclare-prefixes=\"yes\" is not supported");
        return false;
    }
    if (s->encoding && !encoding_known(s->encoding)) {
        quorvel_set_last_errorf("SESU0007: the output encoding \"%.80s\" is not supported", s->encoding);
        return false;
    }
    const bool strict = s->version >= 2;
    if (html) {
        const char* version = s->html_version ? s->html_version : s->method_html ? s->output_version : nullptr;
        if (strict && version && !html_version_supported(version)) {
            quorvel_set_last_errorf("SESU0013: HTML version \"%.40s\" is not supported", version);
            return false;
        }
        // A processing instruction ends at its first '>' in HTML.
        bool pi_with_gt = false;
        each_node(doc, [&pi_with_gt](quorvel_node* n) {
            if (n->kind == QUORVEL_NODE_PI) {
                const char* data = reinterpret_cast<const quorvel_pi*>(n)->data;
                pi_with_gt = pi_with_gt || (data && std::strchr(data, '>'));
            }
        });
        if (pi_with_gt) {
            quorvel_set_last_error("SERE0015: a processing instruction in HTML output holds '>'");
            return false;
        }
        return true;
    }
    if (s->method_text || !strict) return true;
    if (char v[16]; (xml_version(s, v, sizeof v), std::strcmp(v, "1.0") != 0 && std::strcmp(v, "1.1") != 0)) {
        quorvel_set_last_errorf("SESU0013: XML version \"%.40s\" is not supported", s->output_version);
        return false;
    }
    bool standalone = s->standalone == 0 || s->standalone == 1;
    if (s->omit_xml_declaration &&
        (standalone || (given(s->doctype_system) && s->output_version && !version_1_0(s->output_version)))) {
        quorvel_set_last_error(standalone ? "SEPM0009: standalone is given but the XML declaration is omitted"
                                          : "SEPM0009: a DOCTYPE is asked for XML other than 1.0 without an XML "
                                            "declaration");
        return false;
    }
    if ((standalone || given(s->doctype_system)) && !one_document_element(doc)) {
        quorvel_set_last_errorf("SEPM0004: %s is given but the result is not one element (it has several, or text, "
                                "at the top)",
                                standalone ? "standalone" : "doctype-system");
        return false;
    }
    return true;
}

// ---- Encodings -------------------------------------------------------------------------------

void append_reference(ser_buffer* b, uint32_t cp, bool in_cdata) {
    char ref[24];
    int n = std::snprintf(ref, sizeof ref, in_cdata ? "]]>&#%u;<![CDATA[" : "&#%u;", cp);
    buffer_append_len(b, ref, static_cast<size_t>(n));
}

// One UTF-8 sequence at s (n bytes left, n > 0): its code point and length,
// or length 0 when the bytes there begin no well-formed sequence.
uint32_t decode_utf8(const unsigned char* s, size_t n, size_t* length) {
    *length = 0;
    unsigned char c = s[0];
    size_t need;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) need = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) need = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) need = 4, cp = c & 0x07;
    else return 0;
    if (n < need) return 0;
    for (size_t i = 1; i < need; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if ((need == 3 && cp < 0x800) || (need == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    *length = need;
    return cp;
}

// text in the stylesheet's encoding: characters the encoding cannot hold
// as decimal character references (a CDATA section is split around one).
// NULL when memory ran out.
char* convert_encoding(const char* text, ser_encoding encoding) {
    ser_buffer b;
    size_t n = std::strlen(text);
    if (!ser_buffer_init_for(&b, n + n / 8 + 16)) return nullptr;
    auto* s = reinterpret_cast<const unsigned char*>(text);
    bool in_cdata = false;
    size_t run = 0;  // start of the bytes not copied yet
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            if (c == '<' && !in_cdata && n - i >= 9 && !std::memcmp(s + i, "<![CDATA[", 9)) {
                in_cdata = true;
                i += 9;
                continue;
            }
            if (c == ']' && in_cdata && n - i >= 3 && !std::memcmp(s + i, "]]>", 3)) {
                in_cdata = false;
                i += 3;
                continue;
            }
            i++;
            continue;
        }
        buffer_append_len(&b, text + run, i - run);
        size_t length;
        uint32_t cp = decode_utf8(s + i, n - i, &length);
        if (!length) {
            // Not UTF-8 at all: the byte goes through as it is.
            buffer_append_char(&b, static_cast<char>(c));
            i++;
        } else {
            if (int byte = ser_encoding_byte(encoding, cp); byte >= 0) buffer_append_char(&b, static_cast<char>(byte));
            else append_reference(&b, cp, in_cdata);
            i += length;
        }
        run = i;
    }
    buffer_append_len(&b, text + run, n - run);
    return ser_buffer_take(&b);
}

// ---- URI attributes ------------------------------------------------------------------------

// The URI attributes of HTML (its %URI values, and the name of a), which
// escape-uri-attributes escapes, by element.
struct uri_attribute {
    const char* element;
    const char* attribute;
};
constexpr uri_attribute kUriAttributes[] = {
    {"a", "href"},           {"a", "name"},           {"applet", "codebase"},  {"area", "href"},
    {"base", "href"},        {"blockquote", "cite"},  {"body", "background"},  {"button", "datasrc"},
    {"del", "cite"},         {"div", "datasrc"},      {"form", "action"},      {"frame", "longdesc"},
    {"frame", "src"},        {"head", "profile"},     {"iframe", "longdesc"},  {"iframe", "src"},
    {"img", "longdesc"},     {"img", "src"},          {"img", "usemap"},       {"input", "datasrc"},
    {"input", "src"},        {"input", "usemap"},     {"ins", "cite"},         {"link", "href"},
    {"object", "archive"},   {"object", "classid"},   {"object", "codebase"},  {"object", "data"},
    {"object", "datasrc"},   {"object", "usemap"},    {"q", "cite"},           {"script", "for"},
    {"script", "src"},       {"select", "datasrc"},   {"span", "datasrc"},     {"table", "datasrc"},
    {"textarea", "datasrc"},
};

// Whether [name, name + n) is word; in any ASCII case when fold.
bool word_is(const char* name, size_t n, const char* word, bool fold) {
    size_t i = 0;
    for (; i < n && word[i]; i++)
        if ((fold ? lower(name[i]) : name[i]) != word[i]) return false;
    return i == n && !word[i];
}

bool is_uri_attribute(const char* element, size_t element_length, const char* name, size_t name_length, bool fold) {
    for (const uri_attribute& u : kUriAttributes)
        if (word_is(name, name_length, u.attribute, fold) && word_is(element, element_length, u.element, fold))
            return true;
    return false;
}

// Whether text is surely in Unicode normalization form C (and fully
// normalized): ASCII, and characters of blocks whose every character NFC
// keeps as it is and which never compose with a neighbour of these blocks
// (Latin-1 to Latin Extended-B, Cyrillic letters, kana, CJK ideographs,
// Hangul syllables). A combining mark or any other character makes the
// answer "not known".
bool surely_nfc(const char* text) {
    auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        size_t length;
        uint32_t cp = decode_utf8(p, std::strlen(reinterpret_cast<const char*>(p)), &length);
        if (!length) return false;
        bool stable = (cp >= 0xA0 && cp <= 0x24F) || (cp >= 0x400 && cp <= 0x482) || (cp >= 0x48A && cp <= 0x4FF) ||
                      (cp >= 0x3040 && cp <= 0x3096) || (cp >= 0x30A0 && cp <= 0x30FF) ||
                      (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7A3);
        if (!stable) return false;
        p += length;
    }
    return true;
}

// escape-uri-attributes: the URI attributes of the HTML elements of doc
// (in no namespace, names in any case, for the html method; in the XHTML
// namespace for xhtml) get their characters outside printable ASCII
// %-escaped as UTF-8 bytes, after Unicode normalization to NFC. Values
// normalization could change are refused (false with *refused set, the
// reason in the last-error text): this library does not normalize. False
// alone when memory ran out.
bool escape_uri_attributes(quorvel_document* doc, bool xhtml, bool* refused) {
    bool ok = true;
    each_node(doc, [&](quorvel_node* n) {
        if (!ok || n->kind != QUORVEL_NODE_ELEMENT) return;
        auto* e = reinterpret_cast<quorvel_element*>(n);
        quorvel_element_ext* ext = quorvel_elem_ext(e);
        if (ext && quorvel_ext_prefix(ext) && quorvel_ext_prefix(ext)[0]) return;
        const char* uri = quorvel_element_get_namespace_uri(e);
        bool in_xhtml = uri && !std::strcmp(uri, "http://www.w3.org/1999/xhtml");
        if (xhtml ? !in_xhtml : (uri && uri[0])) return;
        const char* element = quorvel_element_get_name(e);
        if (!element) return;
        const size_t element_length = std::strlen(element);
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a && ok; a = quorvel_attribute_next(a)) {
            const char* name = quorvel_attribute_get_name(a);
            const char* a_uri = quorvel_attribute_namespace_uri(a);
            if (!name || (a_uri && a_uri[0]) ||
                !is_uri_attribute(element, element_length, name, std::strlen(name), !xhtml))
                continue;
            const char* value = quorvel_attribute_get_value(e, a);
            if (!value) continue;
            bool plain = true;
            for (const char* c = value; *c && plain; ++c)
                plain = static_cast<unsigned char>(*c) >= 0x20 && static_cast<unsigned char>(*c) < 0x7F;
            if (plain) continue;
            if (!surely_nfc(value)) {
                quorvel_set_last_errorf("SESU0011: escape-uri-attributes: the value of %.40s=\"%.80s\" may change "
                                        "under Unicode normalization (NFC), which this library does not apply",
                                        name, value);
                *refused = true;
                ok = false;
                return;
            }
            ser_buffer b;
            if (!ser_buffer_init_for(&b, std::strlen(value) * 3 + 1)) {
                ok = false;
                return;
            }
            for (const char* c = value; *c; ++c) {
                auto byte = static_cast<unsigned char>(*c);
                if (byte >= 0x20 && byte < 0x7F) {
                    buffer_append_char(&b, *c);
                } else {
                    const char hex[] = "0123456789ABCDEF";
                    char escaped[3] = {'%', hex[byte >> 4], hex[byte & 15]};
                    buffer_append_len(&b, escaped, 3);
                }
            }
            char* escaped = ser_buffer_take(&b);
            // The name is the attribute's own: a copy, since setting the
            // value may move the record.
            char* name_copy = escaped ? strdup(name) : nullptr;
            ok = name_copy && quorvel_element_set_attribute(e, name_copy, escaped) == QUORVEL_OK;
            std::free(name_copy);
            std::free(escaped);
            if (!ok) return;
        }
    });
    return ok;
}

// ---- Character maps -----------------------------------------------------------------------

struct charmap_scan {
    const quorvel_xslt_stylesheet* s;
    // The replacement of the last entry whose character string begins at
    // p (at most n bytes), of the last map named that has one: its length
    // in *matched; NULL when none does.
    const char* find(const char* p, size_t n, size_t* matched, bool whole) const {
        for (size_t u = s->use_character_map_count; u-- > 0;) {
            const char* name = s->use_character_maps[u];
            if (!name) continue;
            for (size_t m = 0; m < s->character_map_count; m++) {
                const quorvel_xslt_character_map& map = s->character_maps[m];
                if (!map.name || std::strcmp(map.name, name) != 0) continue;
                for (size_t e = map.count; e-- > 0;) {
                    const char* key = map.characters[e];
                    if (!key || !key[0]) continue;
                    size_t k = std::strlen(key);
                    if (k > n || (whole && k != n) || std::memcmp(key, p, k) != 0) continue;
                    *matched = k;
                    return map.strings[e] ? map.strings[e] : "";
                }
            }
        }
        return nullptr;
    }
};

// The character a reference at p ("&...;", at most n bytes) stands for, as
// UTF-8 in out; the reference's length, 0 when p holds none.
size_t decode_reference(const char* p, size_t n, char out[5], size_t* out_length) {
    const char* semi = static_cast<const char*>(std::memchr(p, ';', n < 12 ? n : 12));
    if (!semi) return 0;
    size_t len = static_cast<size_t>(semi - p) + 1;
    uint32_t cp = 0;
    if (len >= 4 && p[1] == '#') {
        bool hex = p[2] == 'x';
        for (const char* q = p + (hex ? 3 : 2); q < semi; q++) {
            char c = *q;
            uint32_t d;
            if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
            else if (hex && lower(c) >= 'a' && lower(c) <= 'f') d = static_cast<uint32_t>(lower(c) - 'a' + 10);
            else return 0;
            cp = cp * (hex ? 16 : 10) + d;
            if (cp > 0x10FFFF) return 0;
        }
    } else if (len == 5 && !std::memcmp(p, "&amp;", 5)) cp = '&';
    else if (len == 4 && !std::memcmp(p, "&lt;", 4)) cp = '<';
    else if (len == 4 && !std::memcmp(p, "&gt;", 4)) cp = '>';
    else if (len == 6 && !std::memcmp(p, "&quot;", 6)) cp = '"';
    else if (len == 6 && !std::memcmp(p, "&apos;", 6)) cp = '\'';
    else return 0;
    if (!cp) return 0;
    auto* o = reinterpret_cast<unsigned char*>(out);
    if (cp < 0x80) o[0] = static_cast<unsigned char>(cp), *out_length = 1;
    else if (cp < 0x800) {
        o[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        o[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        *out_length = 2;
    } else if (cp < 0x10000) {
        o[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        o[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        *out_length = 3;
    } else {
        o[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        o[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        o[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        o[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        *out_length = 4;
    }
    return len;
}

// ---- Assembly ------------------------------------------------------------------------------

// The control characters U+007F to U+009F in HTML output: HTML5 gets them
// as character references, older HTML cannot hold them at all (SERE0014);
// version 1 stylesheets keep them as they are.
// Takes text over; NULL with *refused set, or NULL when memory ran out.
char* html_controls(const quorvel_xslt_stylesheet* s, char* text, bool* refused) {
    auto* u = reinterpret_cast<const unsigned char*>(text);
    size_t n = std::strlen(text);
    auto control_at = [u, n](size_t i) {
        return u[i] == 0x7F || (u[i] == 0xC2 && i + 1 < n && u[i + 1] >= 0x80 && u[i + 1] <= 0x9F);
    };
    size_t first = 0;
    while (first < n && !control_at(first)) first++;
    if (first == n) return text;
    if (s->version < 2) return text;
    if (!html5_asked(s)) {
        std::free(text);
        quorvel_set_last_error("SERE0014: HTML output holds a control character of U+007F to U+009F");
        *refused = true;
        return nullptr;
    }
    ser_buffer b;
    if (!ser_buffer_init_for(&b, n + 16)) {
        std::free(text);
        return nullptr;
    }
    size_t run = 0;
    for (size_t i = first; i < n;) {
        if (!control_at(i)) {
            i++;
            continue;
        }
        buffer_append_len(&b, text + run, i - run);
        uint32_t cp = u[i] == 0x7F ? 0x7F : u[i + 1];
        append_reference(&b, cp, false);
        i += u[i] == 0x7F ? 1 : 2;
        run = i;
    }
    buffer_append_len(&b, text + run, n - run);
    std::free(text);
    return ser_buffer_take(&b);
}

// Whether normalization to form leaves text as it is: "none", text of
// ASCII characters alone (which every normalization form keeps), or for
// NFC and fully-normalized text surely_nfc passes. Normalization that
// would change the text is not implemented.
bool normalization_keeps(const char* form, const char* text) {
    while (blank(*form)) ++form;
    size_t n = std::strlen(form);
    while (n && blank(form[n - 1])) --n;
    if (n == 4 && !std::strncmp(form, "none", 4)) return true;
    if ((n == 3 && !std::strncmp(form, "NFC", 3)) || (n == 16 && !std::strncmp(form, "fully-normalized", 16)))
        return surely_nfc(text);
    // A form the standard does not name is supported by no text.
    if (!(n == 3 && !std::strncmp(form, "NFD", 3)) && !(n == 4 && !std::strncmp(form, "NFKC", 4)) &&
        !(n == 4 && !std::strncmp(form, "NFKD", 4)))
        return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 0x80) return false;
    return true;
}

// Whether text holds a character XML 1.1 treats as a line end or forbids
// unescaped: the C1 controls U+0080 to U+009F, U+2028.
bool holds_xml_1_1_line_end(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if ((p[0] == 0xC2 && p[1] >= 0x80 && p[1] <= 0x9F) || (p[0] == 0xE2 && p[1] == 0x80 && p[2] == 0xA8))
            return true;
    return false;
}

// text (taken over) after the UTF-8 byte order mark; NULL when memory ran out.
char* with_byte_order_mark(char* text) {
    size_t n = std::strlen(text);
    auto* grown = static_cast<char*>(std::realloc(text, n + 4));
    if (!grown) {
        std::free(text);
        return nullptr;
    }
    std::memmove(grown + 3, grown, n + 1);
    grown[0] = static_cast<char>(0xEF);
    grown[1] = static_cast<char>(0xBB);
    grown[2] = static_cast<char>(0xBF);
    return grown;
}

char* finish_encoded(const quorvel_xslt_stylesheet* s, char* text, int32_t html, bool* refused);

// Finishes text: character maps, the HTML control characters, then the
// encoding. Takes text over; NULL with *refused set when it cannot be
// written, else NULL when memory ran out.
char* finish_text(const quorvel_xslt_stylesheet* s, char* text, int32_t html, bool* refused) {
    if (s->normalization_form && !normalization_keeps(s->normalization_form, text)) {
        quorvel_set_last_errorf("SESU0011: normalization-form \"%.40s\" is not supported for output it might "
                                "change (characters beyond ASCII, or combining marks)",
                                s->normalization_form);
        std::free(text);
        *refused = true;
        return nullptr;
    }
    if (!html && !s->method_text && xml_1_1(s) && holds_xml_1_1_line_end(text)) {
        // XML 1.1 reads these as line ends: they would have to be written
        // as references, which this library does not do.
        quorvel_set_last_error("SESU0013: XML 1.1 output holding a C1 control character or U+2028 is not supported");
        std::free(text);
        *refused = true;
        return nullptr;
    }
    text = finish_encoded(s, text, html, refused);
    if (text && s->byte_order_mark && encoding_of(s) == SER_ENC_UTF8) text = with_byte_order_mark(text);
    return text;
}

char* finish_encoded(const quorvel_xslt_stylesheet* s, char* text, int32_t html, bool* refused) {
    if (char* mapped = xslt_apply_output_charmaps(s, text, html)) {
        std::free(text);
        text = mapped;
    }
    if (html && !(text = html_controls(s, text, refused))) return nullptr;
    ser_encoding encoding = encoding_of(s);
    if (encoding != SER_ENC_UTF8 && !html && !s->method_text) {
        // XML output: references where XML reads them, a refusal where a
        // name, comment or processing instruction holds what the encoding
        // lacks (never bytes that contradict the declaration).
        ser_clear_refused_name();
        text = ser_encode_xml(text, encoding, s->encoding);
        if (!text && ser_refused_name()) {
            quorvel_set_last_error(ser_refused_name());
            *refused = true;
        }
        return text;
    }
    if (encoding != SER_ENC_UTF8) {
        // Out of memory here keeps the UTF-8 text.
        if (char* converted = convert_encoding(text, encoding)) {
            std::free(text);
            text = converted;
        }
    }
    return text;
}

// Where the first start tag of serialized text begins: past the comments,
// processing instructions and text before it (its end when it has none).
const char* first_start_tag(const char* text, int32_t html) {
    const char* p = text;
    while ((p = std::strchr(p, '<'))) {
        const char* close = !std::strncmp(p, "<!--", 4)       ? "-->"
                            : !std::strncmp(p, "<![CDATA[", 9) ? "]]>"
                            : p[1] == '?'                      ? (html ? ">" : "?>")
                                                               : nullptr;
        if (!close) return p;
        const char* end = std::strstr(p + 2, close);
        if (!end) break;
        p = end + std::strlen(close);
    }
    return text + std::strlen(text);
}

char* from_direct(const quorvel_xslt_stylesheet* s, ser_buffer* direct) {
    ser_buffer b;
    if (!ser_buffer_init_for(&b, direct->length + 32)) return nullptr;
    if (!s->method_html && !s->method_text && !s->omit_xml_declaration) buffer_append(&b, "<?xml version=\"1.0\"?>\n");
    buffer_append_len(&b, direct->data, direct->length);
    return ser_buffer_take(&b);
}

// NULL with *refused set when the settings cannot be written (the reason
// in the last-error text), else NULL when memory ran out.
char* from_tree(const quorvel_xslt_stylesheet* s, quorvel_document* doc, bool* refused) {
    quorvel_element* root = doc->root;
    int32_t html = effective_html_method(s, doc);
    // Without method=, an html element of the XHTML namespace asks for xhtml.
    quorvel_xslt_stylesheet xhtml_view;
    if (!s->method_given && default_method(s, doc) == 2) {
        xhtml_view = *s;
        xhtml_view.method_xhtml = 1;
        s = &xhtml_view;
    }
    if (!settings_hold(s, doc, html)) {
        *refused = true;
        return nullptr;
    }
    if (s->method_text) return text_method(doc);
    if ((s->method_xhtml || html) && html5_asked(s) && !xhtml_unprefixed(doc, s->method_xhtml && !html)) {
        *refused = true;
        return nullptr;
    }

    quorvel_serialize_options options{};
    serialize_ex_options ex{};
    ex.cdata_names = s->cdata_elements;
    ex.cdata_count = s->cdata_count;
    ex.suppress_names = s->suppress_elements;
    ex.suppress_count = s->suppress_count;
    options.encoding = s->encoding;
    ex.keep_utf8 = 1;
    // Indentation never adds white space where xml:space="preserve" makes it significant.
    ex.keep_preserved_space = 1;
    if (html) {
        // cdata-section-elements does not apply to HTML elements.
        ex.cdata_names = nullptr;
        ex.cdata_count = 0;
        if (html5_asked(s) && s->cdata_count && !no_foreign_cdata(s, doc)) {
            *refused = true;
            return nullptr;
        }
        options.indent = s->indent == 0 ? 0 : 2;
        ex.method = 1;
        // URI attributes are escaped in the tree, below.
        ex.html_uri_as_is = 1;
        ex.html_method_rules = 1;
        ex.html_content_type = !s->omit_content_type;
    } else {
        // Indentation goes only where an element holds elements and no text
        // but blanks: a line break inside mixed content or text would
        // change its string value.
        options.indent = s->indent == 1 ? 2 : 0;
        options.xml_declaration = !s->omit_xml_declaration;
        ex.xhtml = s->method_xhtml || is_xhtml10(s);
        ex.meta_media_type = s->media_type;
        // The xhtml method keeps every element in its namespace.
        if (s->method_xhtml)
            ex.xhtml_rules = kSerXhtmlKeepNamespaces | (s->omit_content_type ? kSerXhtmlNoMeta : 0) |
                             (html5_asked(s) ? kSerXhtmlHtml5Voids : 0);
    }
    if (!root) {
        // Only top-level text, comments and processing instructions.
        ser_buffer b;
        if (!ser_buffer_init(&b)) return nullptr;
        if (!html && !s->omit_xml_declaration) {
            char version[64];
            xml_version(s, version, sizeof version);
            buffer_append(&b, "<?xml version=\"");
            buffer_append(&b, version);
            buffer_append_char(&b, '"');
            if (s->encoding) {
                buffer_append(&b, " encoding=\"");
                buffer_append(&b, written_encoding_name(s));
                buffer_append_char(&b, '"');
            }
            if (s->standalone == 0 || s->standalone == 1)
                buffer_append(&b, s->standalone ? " standalone=\"yes\"" : " standalone=\"no\"");
            buffer_append(&b, "?>\n");
        }
        // Every node as made, white-space text included: it is the result's
        // own text, not layout between markup.
        for (quorvel_node* n = doc->first_top; n; n = quorvel_node_next_raw(n)) {
            if (n->kind == QUORVEL_NODE_TEXT) {
                size_t len;
                const char* t = ser_text_content(reinterpret_cast<const quorvel_text*>(n), &len);
                if (!t || !len) continue;
                if (n->flags & kTextNoEscape) buffer_append_len(&b, t, len);
                else ser_append_escaped(&b, t, len, SER_ESCAPE_TEXT);
            } else if (n->kind == QUORVEL_NODE_CDATA) {
                const char* t = reinterpret_cast<const quorvel_comment*>(n)->content;
                if (t) ser_write_cdata_sections(&b, t, std::strlen(t));
            } else if (n->kind == QUORVEL_NODE_COMMENT) {
                const char* t = reinterpret_cast<const quorvel_comment*>(n)->content;
                buffer_append(&b, "<!--");
                if (t) buffer_append(&b, t);
                buffer_append(&b, "-->");
            } else if (n->kind == QUORVEL_NODE_PI) {
                auto* pi = reinterpret_cast<const quorvel_pi*>(n);
                buffer_append(&b, "<?");
                if (pi->target) buffer_append(&b, pi->target);
                if (pi->data && pi->data[0]) {
                    buffer_append_char(&b, ' ');
                    buffer_append(&b, pi->data);
                }
                buffer_append(&b, html ? ">" : "?>");
            }
        }
        return ser_buffer_take(&b);
    }
    if (s->standalone == 0 || s->standalone == 1) {
        doc->standalone = s->standalone;
        if (!doc->declared_version) doc->declared_version = strdup("1.0");
    }
    if (!html && s->output_version) {
        // The declaration names the version asked for (as written, in a
        // version 1.0 stylesheet).
        char version[64];
        xml_version(s, version, sizeof version);
        if (std::strcmp(version, "1.0") != 0) {
            char* copy = strdup(version);
            if (!copy) return nullptr;
            std::free(doc->declared_version);
            doc->declared_version = copy;
        }
    }
    if (html && !s->omit_content_type) add_charset_meta(s, doc, root);
    if ((html || s->method_xhtml) && !s->uri_attributes_as_is && !escape_uri_attributes(doc, !html, refused))
        return nullptr;

    ser_buffer doctype;
    if (!ser_buffer_init(&doctype)) return nullptr;
    if (!write_doctype(&doctype, s, root, html)) {
        *refused = true;
        ser_buffer_free(&doctype);
        return nullptr;
    }
    char* body = quorvel_document_serialize_ex(doc, &options, &ex);
    if (!body || doctype.out_of_memory) {
        std::free(body);
        ser_buffer_free(&doctype);
        return nullptr;
    }
    size_t body_length = std::strlen(body);
    if (!doctype.length) {
        // Only line feeds to add: in place, without a second copy.
        ser_buffer_free(&doctype);
        size_t at = SIZE_MAX;
        if (!std::strncmp(body, "<?xml", 5))
            if (const char* end = std::strstr(body, "?>"); end && end[2] != '\n') at = static_cast<size_t>(end - body) + 2;
        bool final_lf = options.indent > 0;
        if (at == SIZE_MAX && !final_lf) return body;
        auto* grown = static_cast<char*>(std::realloc(body, body_length + 3));
        if (!grown) {
            std::free(body);
            return nullptr;
        }
        body = grown;
        if (at != SIZE_MAX) {
            std::memmove(body + at + 1, body + at, body_length - at + 1);
            body[at] = '\n';
            body_length++;
        }
        if (final_lf) {
            body[body_length++] = '\n';
            body[body_length] = '\0';
        }
        return body;
    }
    ser_buffer b;
    if (!ser_buffer_init_for(&b, body_length + doctype.length + 8)) {
        std::free(body);
        ser_buffer_free(&doctype);
        return nullptr;
    }
    const char* rest = body;
    if (!std::strncmp(body, "<?xml", 5)) {
        const char* end = std::strstr(body, "?>");
        if (end) {
            rest = end + 2;
            buffer_append_len(&b, body, static_cast<size_t>(rest - body));
            buffer_append_char(&b, '\n');
            if (*rest == '\n') rest++;
        }
    }
    // The DOCTYPE goes just before the first element: comments and
    // processing instructions made before it stay before it.
    const char* root_at = first_start_tag(rest, html);
    buffer_append_len(&b, rest, static_cast<size_t>(root_at - rest));
    buffer_append_len(&b, doctype.data, doctype.length);
    buffer_append(&b, root_at);
    if (options.indent > 0) buffer_append_char(&b, '\n');
    std::free(body);
    ser_buffer_free(&doctype);
    return ser_buffer_take(&b);
}

}  // namespace

char* xslt_serialize_with(const quorvel_xslt_stylesheet* settings, quorvel_document* doc, bool* refused) {
    *refused = false;
    char* text = from_tree(settings, doc, refused);
    return text ? finish_text(settings, text, effective_html_method(settings, doc), refused) : nullptr;
}

namespace {

// The output method a result without method= gets from its first element:
// 1 html (an "html" in no namespace, any case), 2 xhtml (from version 2.0
// on, "html" in the XHTML namespace), 0 xml (anything else, or text other
// than white space before the element).
int32_t default_method(const quorvel_xslt_stylesheet* stylesheet, quorvel_document* doc) {
    quorvel_element* root = doc->root;
    if (!root) return 0;
    for (quorvel_node* n = doc->first_top; n && n != &root->head; n = quorvel_node_next_raw(n)) {
        if (n->kind == QUORVEL_NODE_CDATA) return 0;
        if (n->kind != QUORVEL_NODE_TEXT) continue;
        size_t len;
        const char* t = ser_text_content(reinterpret_cast<const quorvel_text*>(n), &len);
        for (size_t i = 0; t && i < len; i++)
            if (!blank(t[i])) return 0;
    }
    const char* local = quorvel_element_get_name(root);
    const char* uri = quorvel_element_get_namespace_uri(root);
    if (!uri || !uri[0]) return local && quorvel_ascii_iequal(local, "html") ? 1 : 0;
    return stylesheet->version >= 2 && local && !std::strcmp(local, "html") &&
                   !std::strcmp(uri, "http://www.w3.org/1999/xhtml")
               ? 2
               : 0;
}

}  // namespace

xslt_method_kind xslt_method_named(const char* value) {
    while (blank(*value)) ++value;
    size_t n = std::strlen(value);
    while (n && blank(value[n - 1])) --n;
    if (!n) return XSLT_METHOD_NONE;
    auto is = [&](const char* word) { return std::strlen(word) == n && !std::strncmp(value, word, n); };
    return is("xml") ? XSLT_METHOD_XML : is("html") ? XSLT_METHOD_HTML : is("xhtml") ? XSLT_METHOD_XHTML
           : is("text")                                                             ? XSLT_METHOD_TEXT
                                                                                    : XSLT_METHOD_OTHER;
}

int32_t effective_html_method(const quorvel_xslt_stylesheet* stylesheet, quorvel_document* doc) {
    if (stylesheet->method_html) return 1;
    if (stylesheet->method_given) return 0;
    return default_method(stylesheet, doc) == 1 ? 1 : 0;
}

namespace {

bool is_tag_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The name of the attribute whose value opens with the quote at text[at],
// as [*start, *end) of text: false when no '=' stands before the quote
// after the tag's name start text[tag].
bool attribute_name_before(const char* text, size_t tag, size_t at, size_t* start, size_t* end) {
    size_t j = at;
    while (j > tag && is_tag_blank(text[j - 1])) j--;
    if (j == tag || text[j - 1] != '=') return false;
    j--;
    while (j > tag && is_tag_blank(text[j - 1])) j--;
    *end = j;
    while (j > tag && !is_tag_blank(text[j - 1])) j--;
    *start = j;
    return true;
}

// In HTML text, whether the attribute whose value opens with the quote at
// text[at] is a URI attribute the HTML method %-escapes; the tag's name
// starts at text[tag].
bool uri_attribute_at(const char* text, size_t tag, size_t at) {
    size_t j, end;
    if (!attribute_name_before(text, tag, at, &j, &end)) return false;
    size_t element_end = tag;
    while (text[element_end] && !is_tag_blank(text[element_end]) && text[element_end] != '>' &&
           text[element_end] != '/')
        element_end++;
    // Only HTML elements (no prefix) have URI attributes.
    if (std::memchr(text + tag, ':', element_end - tag)) return false;
    return is_uri_attribute(text + tag, element_end - tag, text + j, end - j, true);
}

// Whether the attribute whose value opens with the quote at text[at] is a
// namespace declaration (xmlns or xmlns:prefix); the tag's name starts at
// text[tag].
bool namespace_declaration_at(const char* text, size_t tag, size_t at) {
    size_t j, end;
    if (!attribute_name_before(text, tag, at, &j, &end)) return false;
    if (end - j < 5 || std::memcmp(text + j, "xmlns", 5) != 0) return false;
    return end - j == 5 || text[j + 5] == ':';
}

// Where the markup opening with '<' at text[i] ends when it is a comment, a
// processing instruction, a CDATA section or a DOCTYPE; 0 for a tag.
size_t markup_end(const char* text, size_t n, size_t i, int32_t html) {
    if (i + 1 >= n || (text[i + 1] != '!' && text[i + 1] != '?')) return 0;
    auto past = [&](const char* close) {
        const char* hit = std::strstr(text + i + 2, close);
        return hit ? static_cast<size_t>(hit - text) + std::strlen(close) : n;
    };
    if (text[i + 1] == '?') return past(html ? ">" : "?>");
    if (!std::strncmp(text + i, "<!--", 4)) return past("-->");
    if (!std::strncmp(text + i, "<![CDATA[", 9)) return past("]]>");
    // A DOCTYPE: its quoted identifiers may hold '>'.
    char quote = 0;
    for (size_t k = i + 2; k < n; k++) {
        if (quote) {
            if (text[k] == quote) quote = 0;
        } else if (text[k] == '"' || text[k] == '\'') {
            quote = text[k];
        } else if (text[k] == '>') {
            return k + 1;
        }
    }
    return n;
}

}  // namespace

char* xslt_apply_output_charmaps(const quorvel_xslt_stylesheet* stylesheet, const char* text, int32_t html) {
    if (!stylesheet || !text || !text[0] || !uses_character_maps(stylesheet)) return nullptr;
    charmap_scan maps{stylesheet};
    size_t n = std::strlen(text);
    ser_buffer b;
    if (!ser_buffer_init_for(&b, n + 64)) return nullptr;
    // %-escaped URI attribute values of HTML output are left as they are.
    const bool keep_uris = html && !stylesheet->uri_attributes_as_is;
    bool in_tag = false, replaced = false, keep_value = false;
    char quote = 0;
    size_t run = 0, tag = 0;
    for (size_t i = 0; i < n;) {
        char c = text[i];
        bool mapped_here;
        if (in_tag) {
            if (quote) {
                if (c == quote) {
                    quote = 0;
                    i++;
                    continue;
                }
                mapped_here = !keep_value;
            } else {
                if (c == '"' || c == '\'') {
                    quote = c;
                    // A namespace declaration's URI is not an attribute
                    // value: mapping it would move elements to another
                    // namespace or write markup no parser reads.
                    keep_value = namespace_declaration_at(text, tag, i) || (keep_uris && uri_attribute_at(text, tag, i));
                } else if (c == '>') {
                    in_tag = false;
                }
                i++;
                continue;
            }
        } else if (c == '<') {
            // Comments, processing instructions, CDATA sections and the
            // DOCTYPE hold no text or attribute value: passed over whole.
            if (size_t end = markup_end(text, n, i, html)) {
                i = end;
                continue;
            }
            in_tag = true;
            tag = ++i;
            continue;
        } else {
            mapped_here = true;
        }
        if (!mapped_here) {
            i++;
            continue;
        }
        size_t matched = 0;
        const char* replacement = nullptr;
        if (c == '&') {
            // Escaped characters are mapped as the characters they stand for.
            char ch[5];
            size_t ch_length = 0;
            size_t ref = decode_reference(text + i, n - i, ch, &ch_length);
            size_t whole;
            if (ref && (replacement = maps.find(ch, ch_length, &whole, true))) matched = ref;
        } else {
            replacement = maps.find(text + i, n - i, &matched, false);
        }
        if (!replacement) {
            i++;
            continue;
        }
        buffer_append_len(&b, text + run, i - run);
        buffer_append(&b, replacement);
        i += matched;
        run = i;
        replaced = true;
    }
    if (!replaced) {
        ser_buffer_free(&b);
        return nullptr;
    }
    buffer_append_len(&b, text + run, n - run);
    return ser_buffer_take(&b);
}

char* apply_string_once(quorvel_xslt* handle, quorvel_document* source, const quorvel_xslt_param* params,
                        size_t count) {
    if (!handle || !source) {
        quorvel_set_last_error("quorvel_xslt_apply_string: NULL stylesheet or source");
        return nullptr;
    }
    quorvel_xslt_stylesheet* s = handle->stylesheet;
    quorvel_xslt_transform* t =
        transform_doc_ex(s, handle->stylesheet_doc, source, direct_output_fits(s) ? 1 : 0, params, count);
    if (t && t->direct_mode &&
        (t->direct_abandoned || (!t->failed && !s->method_given &&
                                 direct_text_is_html(t->direct_buffer->data, t->direct_buffer->length)))) {
        // The direct text cannot say what the stylesheet asks: build a tree.
        xslt_exec_free(t);
        t = transform_doc_ex(s, handle->stylesheet_doc, source, 0, params, count);
    }
    if (!t) return nullptr;
    if (t->failed) {
        xslt_report_failure(t);
        xslt_exec_free(t);
        return nullptr;
    }
    char* text;
    if (t->direct_mode) {
        if (t->direct_buffer->out_of_memory) {
            quorvel_set_last_error_memory("out of memory writing the transform's output");
            xslt_exec_free(t);
            return nullptr;
        }
        text = from_direct(s, t->direct_buffer);
        xslt_exec_free(t);
        if (!text) quorvel_set_last_error_memory("out of memory writing the transform's output");
        return text;
    }
    bool refused = false;
    const quorvel_xslt_stylesheet* settings = xslt_principal_settings(t);
    if (t->made_no_inherit) xslt_namespaces_as_written(t->out.result_doc);
    text = from_tree(settings, t->out.result_doc, &refused);
    if (text) text = finish_text(settings, text, effective_html_method(settings, t->out.result_doc), &refused);
    xslt_exec_free(t);
    if (!text) {
        if (!refused) quorvel_set_last_error_memory("out of memory writing the transform's output");
        return nullptr;
    }
    return text;
}

// As xslt_apply_run: a refused allocation anywhere fails the run.
char* apply_string_ex(quorvel_xslt* handle, quorvel_document* source, const quorvel_xslt_param* params,
                      size_t count) {
    const size_t failures = quorvel_hooked_alloc_failures();
    char* text = apply_string_once(handle, source, params, count);
    if (quorvel_hooked_alloc_failures() != failures) {
        std::free(text);
        xslt_report_lost_memory("during the transform");
        return nullptr;
    }
    return text;
}

extern "C" {

QUORVEL_API char* quorvel_xslt_apply_string(quorvel_xslt* xslt, quorvel_document* source) {
    return apply_string_ex(xslt, source, nullptr, 0);
}

QUORVEL_API char* quorvel_xslt_apply_string_params(quorvel_xslt* xslt, quorvel_document* source,
                                                   const quorvel_xslt_param* params, size_t count) {
    return apply_string_ex(xslt, source, params, count);
}

QUORVEL_API quorvel_status quorvel_xslt_set_output_base(quorvel_xslt* xslt, const char* directory) {
    if (!xslt || !xslt->stylesheet) return QUORVEL_ERR_NULL_ARGUMENT;
    if (directory && !directory[0]) return QUORVEL_ERR_INVALID_ARGUMENT;
    char* copy = nullptr;
    if (directory && !(copy = xslt_strdup(directory))) return QUORVEL_ERR_MEMORY;
    xslt_free(xslt->stylesheet->output_base);
    xslt->stylesheet->output_base = copy;
    return QUORVEL_OK;
}

}  // extern "C"
