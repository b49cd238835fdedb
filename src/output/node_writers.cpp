// Writers of the node kinds, reached through the per-kind node tables, and
// the small writers the element and document writers share: DOCTYPE, CDATA
// sections and the XHTML Content-Type meta line. Each node writer writes
// nothing for a NULL node or buffer.
#include <cstdio>
#include <cstring>

#include "output/output.h"

namespace {

// Appends a literal of known length.
template <size_t N>
inline void put(ser_buffer* b, const char (&literal)[N]) {
    // N counts the literal's terminating NUL, so N - 1 appends only the visible characters.
    buffer_append_len(b, literal, N - 1);
}

// Next "]]>" in [s, end), or end.
const char* find_cdata_end(const char* s, const char* end) {
    // Each pass looks for a '>' at least two bytes past s and checks the two bytes before it, so
    // for "a]]>b" the '>' at offset 3 gives offset 1, where "]]>" starts; fewer than three bytes
    // left cannot hold one.
    while (end - s >= 3) {
        auto* gt = static_cast<const char*>(std::memchr(s + 2, '>', static_cast<size_t>(end - s - 2)));
        if (!gt) return end;
        if (gt[-1] == ']' && gt[-2] == ']') return gt - 2;
        // The next search starts at gt + 1, and the two bytes before any later '>' are still
        // inside the range, so a "]]>" straddling this '>' is not missed.
        s = gt - 1;
    }
    return end;
}

bool all_whitespace(const char* s, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r') return false;
    return true;
}

// Writes a system or public identifier in quotes: double quotes unless the
// identifier holds one (it cannot hold both kinds).
void put_quoted_id(ser_buffer* b, const char* id) {
    char quote = std::strchr(id, '"') ? '\'' : '"';
    buffer_append_char(b, quote);
    buffer_append(b, id);
    buffer_append_char(b, quote);
}

}  // namespace

// Writes text as CDATA sections: "]]>" cannot stand inside one, so a
// section ends after its "]]" and the next starts with ">".
void ser_write_cdata_sections(ser_buffer* b, const char* text, size_t n) {
    // Only plain XML output checks the characters; the refusal shows the text up to the first
    // character XML cannot hold, whose offset ser_xml_char_scan gives.
    if (!b->html && !b->xml_from_html) {
        if (const char* why = ser_chars_problem(text, n)) {
            ser_refuse_content(b, "CDATA section", text, ser_xml_char_scan(text, n), why);
            return;
        }
    }
    const char* s = text;
    const char* end = text + n;
    put(b, "<![CDATA[");
    // For "a]]>b" the writer appends "a]]", closes and reopens, then writes ">b", giving
    // "<![CDATA[a]]]]><![CDATA[>b]]>", which reads back as the same text.
    for (;;) {
        const char* cut = find_cdata_end(s, end);
        if (cut == end) {
            if (end > s) buffer_append_len(b, s, static_cast<size_t>(end - s));
            break;
        }
        buffer_append_len(b, s, static_cast<size_t>(cut + 2 - s));
        put(b, "]]><![CDATA[");
        s = cut + 2;
    }
    put(b, "]]>");
}

// Empty or NULL text writes nothing, and text of white space alone goes out as it is, with no
// section around it and no character check.
void emit_cdata_checked(ser_buffer* b, const char* text, size_t n) {
    if (!text || n == 0) return;
    if (all_whitespace(text, n)) {
        buffer_append_len(b, text, n);
        return;
    }
    ser_write_cdata_sections(b, text, n);
}

void emit_xhtml_meta(ser_buffer* b) {
    put(b, "<meta http-equiv=\"Content-Type\" content=\"");
    // An empty or NULL media type falls back to text/html; the charset is appended unescaped, with
    // UTF-8 when none is set.
    if (b->meta_media_type && b->meta_media_type[0]) {
        // The media type as an attribute value.
        ser_append_escaped(b, b->meta_media_type, std::strlen(b->meta_media_type), SER_ESCAPE_ATTR_XML);
    } else {
        put(b, "text/html");
    }
    put(b, "; charset=");
    buffer_append(b, b->meta_charset ? b->meta_charset : "UTF-8");
    put(b, "\" />");
}

void serialize_doctype_internal(const quorvel_doctype* d, ser_buffer* b) {
    put(b, "<!DOCTYPE ");
    if (d->name) buffer_append(b, d->name);
    // A system identifier follows PUBLIC only after a public one; alone it takes SYSTEM, and with
    // neither only the name is written.
    if (d->public_id) {
        put(b, " PUBLIC ");
        put_quoted_id(b, d->public_id);
        if (d->system_id) {
            buffer_append_char(b, ' ');
            put_quoted_id(b, d->system_id);
        }
    } else if (d->system_id) {
        put(b, " SYSTEM ");
        put_quoted_id(b, d->system_id);
    }
    // The subset is trimmed of white space at both ends and its brackets are written only when
    // something remains.
    if (const char* subset = d->internal_subset) {
        auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        const char* s = subset;
        const char* end = subset + std::strlen(subset);
        while (s < end && space(*s)) s++;
        while (end > s && space(end[-1])) end--;
        if (s < end) {
            put(b, " [\n");
            // Declarations that follow each other directly go on lines of their own.
            const char* run = s;
            // Wherever '>' is directly followed by '<', a newline goes after the '>', so "<!ENTITY
            // a 'x'><!ENTITY b 'y'>" comes out on two lines.
            for (const char* p = s; p + 1 < end; p++) {
                if (p[0] == '>' && p[1] == '<') {
                    buffer_append_len(b, run, static_cast<size_t>(p + 1 - run));
                    buffer_append_char(b, '\n');
                    run = p + 1;
                }
            }
            buffer_append_len(b, run, static_cast<size_t>(end - run));
            put(b, "\n]");
        }
    }
    buffer_append_char(b, '>');
}

// ---- Node tables --------------------------------------------------------------------------

void element_serialize(const quorvel_node* node, ser_buffer* b) {
    if (!node || !b) return;
    auto* e = reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(node));
    // An element without a name writes nothing; the element writer starts at depth 0.
    if (!quorvel_elem_name_raw(e)) return;
    serialize_element_internal(e, b, 0);
}

void text_serialize(const quorvel_node* node, ser_buffer* b) {
    if (!node || !b) return;
    auto* t = reinterpret_cast<const quorvel_text*>(node);
    size_t n;
    const char* s = ser_text_content(t, &n);
    // Empty text writes nothing, and when apply gives NULL nothing more is written for the node.
    if (!s || n == 0) return;
    ser_xml_text fixed;
    if (!(s = fixed.apply(b, s, &n))) return;
    // Flagged text goes out raw; otherwise a failed escape is traced to its node so that the
    // refusal message names the enclosing element.
    if (t->head.flags & kTextNoEscape)
        buffer_append_len(b, s, n);
    else if (ser_append_escaped(b, s, n, SER_ESCAPE_TEXT), b->out_of_memory)
        ser_name_refused_text(node);
}

void ser_name_refused_text(const quorvel_node* text) {
    const quorvel_node* parent = quorvel_node_parent_raw(text);
    const char* name = "";
    const char* prefix = nullptr;
    // Only an element parent can be named; other text is reported as lying outside the root
    // element.
    if (parent && parent->kind == QUORVEL_NODE_ELEMENT) {
        auto* e = reinterpret_cast<const quorvel_element*>(parent);
        name = quorvel_elem_name_raw(e);
        prefix = ser_element_prefix(quorvel_elem_ext(e));
        if (!name) name = "";
    } else {
        ser_refused_char_in("text outside the root element", nullptr, 0);
        return;
    }
    char shown[96];
    int n = std::snprintf(shown, sizeof shown, "%s%s%s", prefix ? prefix : "", prefix ? ":" : "", name);
    // snprintf returns the length it would have written, which may exceed the buffer, so the
    // length is clamped to the 95 bytes it holds.
    ser_refused_char_in("text in element", shown, n < 0 ? 0 : static_cast<size_t>(n) < sizeof shown ? static_cast<size_t>(n) : sizeof shown - 1);
}

void comment_serialize(const quorvel_node* node, ser_buffer* b) {
    if (!node || !b) return;
    const char* content = reinterpret_cast<const quorvel_comment*>(node)->content;
    if (!content) return;
    // XML written from an HTML tree has its own comment writer, HTML output writes the content
    // unchecked, and plain XML refuses a comment holding "--", ending in '-' or holding a
    // character XML cannot hold.
    if (b->xml_from_html) {
        ser_write_xml_comment(b, content);
        return;
    }
    if (!b->html && !ser_comment_fits(b, content, std::strlen(content))) return;
    put(b, "<!--");
    buffer_append(b, content);
    put(b, "-->");
}

bool ser_comment_fits(ser_buffer* b, const char* content, size_t n) {
    const char* why = ser_comment_problem(content, n);
    if (!why) return true;
    ser_refuse_content(b, "comment", content, ser_xml_char_scan(content, n), why);
    return false;
}

bool ser_pi_data_fits(ser_buffer* b, const char* target, const char* data) {
    // A NULL data string always fits; otherwise data holding "?>" or a character XML cannot hold
    // refuses the output.
    const char* why = data ? ser_pi_data_problem(data, std::strlen(data)) : nullptr;
    if (!why) return true;
    ser_refuse_content(b, "processing instruction", target, std::strlen(target), why);
    return false;
}

void cdata_serialize(const quorvel_node* node, ser_buffer* b) {
    if (!node || !b) return;
    // A CDATA node's text is read through the comment layout's content field.
    const char* content = reinterpret_cast<const quorvel_comment*>(node)->content;
    if (!content) return;
    ser_write_cdata_sections(b, content, std::strlen(content));
}

void pi_serialize(const quorvel_node* node, ser_buffer* b) {
    if (!node || !b) return;
    auto* pi = reinterpret_cast<const quorvel_pi*>(node);
    if (!pi->target) return;
    // Outside HTML the target must be an NCName other than "xml" in any case, and the data check
    // is skipped for XML written from an HTML tree as well.
    if (!b->html && !ser_pi_target(pi->target, std::strlen(pi->target))) {
        ser_refuse_name(b, "processing-instruction target", nullptr, 0, pi->target, std::strlen(pi->target));
        return;
    }
    if (!b->html && !b->xml_from_html && !ser_pi_data_fits(b, pi->target, pi->data)) return;
    put(b, "<?");
    buffer_append(b, pi->target);
    if (pi->data && pi->data[0]) {
        buffer_append_char(b, ' ');
        size_t n = std::strlen(pi->data);
        ser_xml_text fixed;
        const char* data = fixed.apply(b, pi->data, &n);
        if (data) buffer_append_len(b, data, n);
    }
    // An HTML processing instruction closes with '>' alone.
    if (b->html)
        buffer_append_char(b, '>');
    else
        put(b, "?>");
}

void doctype_serialize(const quorvel_node* node, ser_buffer* b) {
    if (!node || !b) return;
    auto* d = reinterpret_cast<const quorvel_doctype*>(node);
    // A DOCTYPE without a name writes nothing.
    if (d->name) serialize_doctype_internal(d, b);
}

// Writes nothing itself.
void document_serialize_impl(const quorvel_node*, ser_buffer*) {}

void entity_ref_serialize(const quorvel_node* node, ser_buffer* b) {
    if (!node || !b) return;
    const char* name = reinterpret_cast<const quorvel_comment*>(node)->content;
    // The entity name sits in the content field; XML output refuses it unless it is an XML Name,
    // colons allowed, while HTML output writes it unchecked, as "&;" when NULL.
    if (!b->html && !ser_xml_name(name ? name : "", name ? std::strlen(name) : 0)) {
        ser_refuse_name(b, "entity name", nullptr, 0, name ? name : "", name ? std::strlen(name) : 0);
        return;
    }
    buffer_append_char(b, '&');
    if (name) buffer_append(b, name);
    buffer_append_char(b, ';');
}
