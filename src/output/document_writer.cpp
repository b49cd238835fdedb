// The document writer: XML declaration, DOCTYPE and the top-level comments,
// processing instructions and text around the root element, which the
// element writer writes. Called by every document entry point and by the
// XSLT processor with its own extended settings.
#include <cstring>

#include "output/output.h"

namespace {

template <size_t N>
inline void put(ser_buffer* b, const char (&literal)[N]) {
    buffer_append_len(b, literal, N - 1);
}

// The encoding the output is asked in: the caller's, else the one the
// document declares. Input read as UTF-16 is UTF-8 once parsed, so a
// UTF-16 name asks for UTF-8.
const char* asked_encoding(const quorvel_document* doc, const quorvel_serialize_options* options) {
    return options && options->encoding ? options->encoding : doc->declared_encoding;
}

// The declaration names the encoding the text is written in: the one asked
// for when the writers encode it, else UTF-8 (ser_declared_encoding_name).
void write_declaration(ser_buffer* b, const quorvel_document* doc, const char* encoding, bool standalone_needs_version) {
    if (encoding) encoding = ser_declared_encoding_name(encoding);
    put(b, "<?xml version=\"");
    buffer_append(b, doc->declared_version ? doc->declared_version : "1.0");
    buffer_append_char(b, '"');
    if (encoding) {
        put(b, " encoding=\"");
        buffer_append(b, encoding);
        buffer_append_char(b, '"');
    }
    if ((doc->declared_version || !standalone_needs_version) && (doc->standalone == 0 || doc->standalone == 1)) {
        put(b, " standalone=\"");
        buffer_append(b, doc->standalone ? "yes" : "no");
        buffer_append_char(b, '"');
    }
    put(b, "?>");
}

bool all_blank(const char* s, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r') return false;
    return true;
}

// A top-level node. Processing instructions end "?>" in HTML output too:
// outside the root they stay XML markup (but for the HTML method of XSLT,
// where every one ends with '>').
void write_top_level(ser_buffer* b, const quorvel_node* n, bool line_feeds) {
    switch (n->kind) {
        case QUORVEL_NODE_PI: {
            auto* pi = reinterpret_cast<const quorvel_pi*>(n);
            const char* target = pi->target ? pi->target : "";
            if (!ser_pi_target(target, std::strlen(target))) {
                ser_refuse_name(b, "processing-instruction target", nullptr, 0, target, std::strlen(target));
                break;
            }
            if (!b->xml_from_html && !ser_pi_data_fits(b, target, pi->data)) break;
            put(b, "<?");
            buffer_append(b, target);
            if (pi->data && pi->data[0]) {
                buffer_append_char(b, ' ');
                size_t len = std::strlen(pi->data);
                ser_xml_text fixed;
                const char* data = fixed.apply(b, pi->data, &len);
                if (data) buffer_append_len(b, data, len);
            }
            if (b->html && b->html_method_rules) buffer_append_char(b, '>');
            else put(b, "?>");
            break;
        }
        case QUORVEL_NODE_COMMENT: {
            const char* content = reinterpret_cast<const quorvel_comment*>(n)->content;
            if (b->xml_from_html) {
                ser_write_xml_comment(b, content);
                break;
            }
            if (content && !b->html && !ser_comment_fits(b, content, std::strlen(content))) break;
            put(b, "<!--");
            if (content) buffer_append(b, content);
            put(b, "-->");
            break;
        }
        case QUORVEL_NODE_TEXT: {
            size_t len;
            const char* s = ser_text_content(reinterpret_cast<const quorvel_text*>(n), &len);
            // XML has no text outside the root element but white space.
            if (!len || (b->xml_from_html && !all_blank(s, len))) return;
            // Text stands as made in the tree, here as under an element: it
            // is escaped on the way out unless it was made to be written raw.
            // White space is written as it stands: a carriage return's
            // character reference would be text, which XML allows nowhere
            // outside the root.
            if ((n->flags & kTextNoEscape) || all_blank(s, len)) buffer_append_len(b, s, len);
            else if (ser_append_escaped(b, s, len, SER_ESCAPE_TEXT), b->out_of_memory) ser_name_refused_text(n);
            return;
        }
        case QUORVEL_NODE_ELEMENT:
            // A further top-level element (a fragment, as a transform may make).
            if (quorvel_elem_name_raw(reinterpret_cast<const quorvel_element*>(n)))
                serialize_element_internal(reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(n)), b, 1);
            break;
        default:
            return;
    }
    if (line_feeds) buffer_append_newline(b);
}

char* serialize_without_root(quorvel_document* doc, const quorvel_serialize_options* options, bool xml_from_html) {
    ser_buffer b;
    if (!ser_buffer_init_for(&b, 0)) return nullptr;
    b.xml_from_html = xml_from_html;
    const char* encoding = asked_encoding(doc, options);
    const bool declaration = doc->has_declaration && (!options || options->xml_declaration);
    if (declaration) write_declaration(&b, doc, encoding ? encoding : "UTF-8", false);
    // Text too, as a transform may leave it; the blanks a parser keeps
    // between markup outside the root stay out, as ever.
    for (quorvel_node* n = doc->first_top; n; n = quorvel_node_next_raw(n)) {
        bool text = n->kind == QUORVEL_NODE_TEXT;
        if (text) {
            size_t len;
            const char* s = ser_text_content(reinterpret_cast<const quorvel_text*>(n), &len);
            if (all_blank(s, len)) continue;
        }
        if (text || n->kind == QUORVEL_NODE_PI || n->kind == QUORVEL_NODE_COMMENT) write_top_level(&b, n, false);
    }
    char* out = ser_buffer_take(&b);
    // Without a declaration the text is UTF-8, as readers then take it.
    return declaration ? ser_encode_xml(out, ser_encoding_of(encoding), encoding) : out;
}

char* serialize_document(quorvel_document* doc, const quorvel_serialize_options* options,
                         const serialize_ex_options* ex);

}  // namespace

char* quorvel_document_serialize_ex(quorvel_document* doc, const quorvel_serialize_options* options,
                                    const serialize_ex_options* ex) {
    ser_clear_refused_name();
    char* text = serialize_document(doc, options, ex);
    if (!text && ser_refused_name()) {
        quorvel_set_last_error(ser_refused_name());
    } else if (!text && doc && (doc->root || doc->secondary_root || doc->first_top)) {
        // Nothing refused and something to write: memory ran out.
        quorvel_set_last_error(quorvel_status_string(QUORVEL_ERR_MEMORY));
    }
    return text;
}

namespace {

char* serialize_document(quorvel_document* doc, const quorvel_serialize_options* options,
                         const serialize_ex_options* ex) {
    if (!doc) return nullptr;
    quorvel_element* root = doc->root ? doc->root : doc->secondary_root;
    if (!root) {
        bool xml = !(ex && ex->method == 1) && !(doc->is_html && !(ex && ex->method == -1));
        return doc->first_top ? serialize_without_root(doc, options, xml && doc->is_html) : nullptr;
    }

    ser_buffer b;
    // A parsed document's output is about as long as its input (indented,
    // up to about half as long again): one block of that size spares the
    // copies and fresh pages of growing to it.
    size_t expected = doc->retained_length;
    if (options && options->indent > 0 && expected < SIZE_MAX / 2) expected += expected / 2;
    if (!ser_buffer_init_for(&b, expected)) return nullptr;
    b.indent = options ? options->indent : 0;
    b.html = doc->is_html != 0;
    if (ex) {
        b.cdata_names = ex->cdata_names;
        b.cdata_count = ex->cdata_names ? ex->cdata_count : 0;
        b.suppress_names = ex->suppress_names;
        b.suppress_count = ex->suppress_names ? ex->suppress_count : 0;
        b.html_method_rules = ex->html_method_rules != 0;
        b.meta_media_type = ex->meta_media_type;
        if (ex->method == -1) b.html = 0;
        if (ex->method == 1) b.html = 1;
        b.indent_text = ex->indent_text != 0;
        b.expand_empty = ex->expand_empty != 0;
        b.whitespace_text_inline = ex->whitespace_text_inline != 0;
        b.xhtml = ex->xhtml != 0;
        b.xhtml_rules = ex->xhtml_rules;
        b.html_indent = ex->html_indent != 0;
        b.html_uri_as_is = ex->html_uri_as_is != 0;
        b.keep_preserved_space = ex->keep_preserved_space != 0;
        b.html_content_type = ex->html_content_type != 0;
        b.indent_string = ex->indent_string;
        b.meta_charset = options && options->encoding ? ser_declared_encoding_name(options->encoding) : "UTF-8";
    }
    b.xml_from_html = doc->is_html && !b.html;
    const bool indenting = b.indent > 0;

    const bool declaration = (options && options->xml_declaration) || (doc->has_declaration && doc->declared_version);
    const char* encoding = asked_encoding(doc, options);
    // HTML output stays UTF-8 whatever was asked.
    if (declaration) write_declaration(&b, doc, b.html && encoding ? "UTF-8" : encoding, true);
    const quorvel_doctype* doctype = doc->doctype;
    auto write_doctype = [&b, doctype] {
        if (b.xml_from_html)
            ser_write_xml_doctype(&b, doctype);
        else if (doctype->name)
            serialize_doctype_internal(doctype, &b);
    };
    // The DOCTYPE stands after the top-level nodes that came before it in
    // the document read (comments, processing instructions), and before
    // the root whatever the tree became since.
    uint32_t ahead = doctype ? doctype->preceding : 0;
    if (declaration && indenting) {
        buffer_append_newline(&b);
        if (doctype && !ahead) {
            write_doctype();
            buffer_append_newline(&b);
        }
    } else if (doctype && !ahead) {
        write_doctype();
        if (!declaration && indenting) buffer_append_newline(&b);
    }

    bool root_listed = false;
    for (quorvel_node* n = doc->first_top; n; n = quorvel_node_next_raw(n)) {
        if (n == &root->head) {
            root_listed = true;
            break;
        }
        write_top_level(&b, n, indenting);
        if (ahead && !--ahead) {
            write_doctype();
            if (indenting) buffer_append_newline(&b);
        }
    }
    if (ahead) {
        write_doctype();
        if (indenting) buffer_append_newline(&b);
    }
    if (quorvel_elem_name_raw(root)) serialize_element_internal(root, &b, 1);
    if (root_listed)
        for (quorvel_node* n = quorvel_node_next_raw(&root->head); n; n = quorvel_node_next_raw(n))
            write_top_level(&b, n, indenting);
    char* out = ser_buffer_take(&b);
    // XML output is written in the encoding its declaration names (HTML
    // output and a caller that encodes the text itself keep UTF-8; without
    // a declaration the text is UTF-8, as readers then take it).
    if (!declaration || !encoding || b.html || (ex && ex->keep_utf8)) return out;
    return ser_encode_xml(out, ser_encoding_of(encoding), encoding);
}

}  // namespace
