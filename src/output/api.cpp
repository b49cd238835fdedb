// The exported serialize and save functions: check arguments, set up a
// buffer from the option records, run the writers, hand the text out.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/output.h"
#include "output/xhtml_element.h"

// These asserts pin the record layout that read_ext copies from by byte offset. Each field's
// `needed` size in read_ext is its offset plus its width (indent_string: 8 + 8 = 16), so if a
// field moved, compilation would fail here instead of a field being read from the wrong bytes.
static_assert(sizeof(quorvel_serialize_ext_options) == 32);
static_assert(offsetof(quorvel_serialize_ext_options, indent_text) == 0);
static_assert(offsetof(quorvel_serialize_ext_options, indent_string) == 8);
static_assert(offsetof(quorvel_serialize_ext_options, expand_empty) == 16);
static_assert(offsetof(quorvel_serialize_ext_options, method) == 20);
static_assert(offsetof(quorvel_serialize_ext_options, html_indent) == 24);

namespace {

// The size passed on behalf of callers of the unsized forms, so that every field of their record
// is read.
constexpr size_t kExtFullSize = sizeof(quorvel_serialize_ext_options);

// The fields of a caller's extension record that its stated size covers;
// bytes past that size are never read (an older caller's record is shorter).
quorvel_serialize_ext_options read_ext(const quorvel_serialize_ext_options* ext, size_t size) {
    // Zero-initialized, so any field a short record does not cover reads as 0. For example, with
    // size 20, indent_text, indent_string and expand_empty are copied, while method and
    // html_indent stay 0.
    quorvel_serialize_ext_options r{};
    if (!ext) return r;
    auto field = [&](size_t offset, size_t width, size_t needed, void* to) {
        // A field is copied only when the caller's stated size reaches its end. memcpy reads the
        // bytes without needing the source to be aligned.
        if (size >= needed) std::memcpy(to, reinterpret_cast<const char*>(ext) + offset, width);
    };
    field(offsetof(quorvel_serialize_ext_options, indent_text), sizeof(int), 4, &r.indent_text);
    field(offsetof(quorvel_serialize_ext_options, indent_string), sizeof(const char*), 16, &r.indent_string);
    field(offsetof(quorvel_serialize_ext_options, expand_empty), sizeof(int), 20, &r.expand_empty);
    field(offsetof(quorvel_serialize_ext_options, method), sizeof(int), 24, &r.method);
    field(offsetof(quorvel_serialize_ext_options, html_indent), sizeof(int), 28, &r.html_indent);
    return r;
}

// True only when the document has no root, no secondary root and no first_top;
// check_save_arguments refuses such a document.
bool nothing_to_write(const quorvel_document* doc) {
    return !doc->root && !doc->secondary_root && !doc->first_top;
}

char* empty_text() {
    // A one-byte empty string, taken from g_ser_realloc like the other outputs; null if that
    // allocation fails.
    char* s = static_cast<char*>(g_ser_realloc(nullptr, 1));
    if (s) s[0] = '\0';
    return s;
}

// Notes prefix[0, n) in used unless it is there already or needs no
// declaration; false when memory ran out.
bool note_prefix(quorvel_grow_array<const char*>& used, quorvel_grow_array<size_t>& lengths, const char* prefix,
                 size_t n) {
    // The prefixes xml and xmlns are never declared, and an unprefixed name (null or n of 0) needs
    // no prefix declaration.
    if (!prefix || !n || (n == 3 && !std::memcmp(prefix, "xml", 3)) || (n == 5 && !std::memcmp(prefix, "xmlns", 5)))
        return true;
    // Lengths are kept alongside the pointers because an attribute's prefix is not NUL-terminated
    // at n. For example, "xlink:href" is stored as the name's pointer with n = 5.
    for (size_t i = 0; i < used.count; i++)
        if (lengths.data[i] == n && !std::memcmp(used.data[i], prefix, n)) return true;
    return used.push(prefix) && lengths.push(n);
}

// True when top declares prefix (NULL: the default namespace) itself.
bool declares(const quorvel_element* top, const char* prefix) {
    for (size_t i = 0, n = quorvel_element_namespace_count(top); i < n; i++) {
        const char* p = quorvel_element_namespace_decl_prefix(top, i);
        // An empty declared prefix counts as the default namespace, the same as null.
        if (p && !p[0]) p = nullptr;
        if (prefix ? p && !std::strcmp(p, prefix) : !p) return true;
    }
    return false;
}

// Writes into d the declarations an element written alone needs from its
// ancestors: each prefix a name of its subtree uses that is bound above it,
// and the default namespace bound above it when an unprefixed element of
// the subtree is in it, unless the element declares them itself. False when
// memory ran out.
bool inherited_declarations(quorvel_element* top, ser_buffer* d) {
    quorvel_element* above = quorvel_element_parent(top);
    // A top element with no parent has nothing bound above it to repeat.
    if (!above) return true;
    quorvel_grow_array<const char*> used;
    quorvel_grow_array<size_t> lengths;
    // The default namespace in effect at the parent, which an unprefixed descendant may rely on.
    const char* inherited_default = quorvel_element_namespace_for_prefix(above, nullptr);
    bool default_used = false;
    bool ok = true;
    // A preorder walk of top's subtree without recursion. It stops early once ok turns false.
    for (quorvel_element* e = top; e && ok;) {
        const char* p = quorvel_element_prefix(e);
        ok = note_prefix(used, lengths, p, p ? std::strlen(p) : 0);
        // Checked only until some unprefixed element proves to be in the inherited default
        // namespace; once one is found, the flag stays set.
        if (!p && inherited_default && inherited_default[0] && !default_used) {
            const char* ns = quorvel_element_namespace(e);
            default_used = ns && !std::strcmp(ns, inherited_default);
        }
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a && ok; a = quorvel_attribute_next(a)) {
            const char* name = quorvel_attribute_get_name(a);
            const char* colon = name ? std::strchr(name, ':') : nullptr;
            if (colon) ok = note_prefix(used, lengths, name, static_cast<size_t>(colon - name));
        }
        if (quorvel_element* child = quorvel_element_first_child_any(e)) {
            e = child;
            continue;
        }
        while (e != top && !quorvel_element_next_sibling_any(e)) e = quorvel_element_parent(e);
        e = e == top ? nullptr : quorvel_element_next_sibling_any(e);
    }
    // The namespace lookup needs a NUL-terminated prefix, so each noted prefix is copied here
    // first.
    char prefix[256];
    for (size_t i = 0; ok && i < used.count; i++) {
        if (lengths.data[i] >= sizeof prefix) continue;  // no name of that length is bound above
        std::memcpy(prefix, used.data[i], lengths.data[i]);
        prefix[lengths.data[i]] = '\0';
        const char* uri = quorvel_element_namespace_for_prefix(above, prefix);
        // Unbound or empty URIs are skipped, as are prefixes top declares itself, since the writer
        // emits those with the element anyway.
        if (!uri || !uri[0] || declares(top, prefix)) continue;
        buffer_append(d, " xmlns:");
        buffer_append(d, prefix);
        buffer_append(d, "=\"");
        ser_append_escaped(d, uri, std::strlen(uri), SER_ESCAPE_NS_URI);
        buffer_append(d, "\"");
    }
    // Both arrays are released on every path, including after a memory failure.
    used.release();
    lengths.release();
    // The default namespace, unless the element itself is unprefixed and in
    // none: there it must stay undeclared.
    const char* own = quorvel_element_prefix(top) ? nullptr : quorvel_element_namespace(top);
    // An unprefixed top with no namespace must not receive the inherited xmlns. For example, under
    // <r xmlns="u">, writing <a xmlns=""> alone with xmlns="u" would move a into u.
    bool unprefixed_in_none = !quorvel_element_prefix(top) && (!own || !own[0]);
    if (ok && default_used && !unprefixed_in_none && !declares(top, nullptr)) {
        buffer_append(d, " xmlns=\"");
        ser_append_escaped(d, inherited_default, std::strlen(inherited_default), SER_ESCAPE_NS_URI);
        buffer_append(d, "\"");
    }
    // The appends signal failure only through out_of_memory, so it is checked here.
    return ok && !d->out_of_memory;
}

// Element forms share one shape: a buffer set up by the caller's settings.
// inherit: an element below others declares the bindings it needs from them.
char* serialize_element(quorvel_element* element, const ser_buffer& settings, bool inherit = true) {
    if (!element) return nullptr;
    // A null element yields null, while a node of another kind yields an empty string rather than
    // an error.
    if (element->head.kind != QUORVEL_NODE_ELEMENT) return empty_text();
    // Without a name there is no start tag to write: refused, as a name
    // that is no XML name is.
    if (!quorvel_elem_name_raw(element)) {
        quorvel_set_last_error("serialize: the element has no name");
        return nullptr;
    }
    ser_buffer b;
    // A hint of 0 lets the buffer be sized from the calling thread's last output length.
    if (!ser_buffer_init_for(&b, 0)) {
        quorvel_set_last_error(quorvel_status_string(QUORVEL_ERR_MEMORY));
        return nullptr;
    }
    // The fresh block's fields are saved before the settings are copied over b, because the
    // settings carry no block; they are then put back, and the length and error state are reset.
    char* data = b.data;
    size_t capacity = b.capacity;
    quorvel_release_fn release = b.release;
    b = settings;
    b.data = data;
    b.capacity = capacity;
    b.release = release;
    b.length = 0;
    b.out_of_memory = 0;
    const quorvel_document* doc = quorvel_element_get_document(element);
    // Marks XML output of an element whose document is HTML.
    b.xml_from_html = !b.html && doc && doc->is_html;
    // Clears any refusal left by an earlier call, so the error chosen after writing reflects only
    // this one.
    ser_clear_refused_name();
    // XML output of an element below others declares what they bound.
    ser_buffer decls;
    // Inherited declarations are built only for XML output of an element that has a parent; the
    // ser_element_as_* forms pass inherit = false.
    bool inherited = inherit && !b.html && quorvel_element_parent(element);
    if (inherited) {
        if (!ser_buffer_init_for(&decls, 0) || !inherited_declarations(element, &decls)) {
            ser_buffer_free(&decls);
            ser_buffer_free(&b);
            quorvel_set_last_error(quorvel_status_string(QUORVEL_ERR_MEMORY));
            return nullptr;
        }
        // top_declarations points into decls, so decls is freed only after the writer has run. An
        // empty result leaves the field as the settings gave it.
        if (decls.length) b.top_declarations = decls.data;
    }
    serialize_element_internal(element, &b, 1);
    if (inherited) ser_buffer_free(&decls);
    char* text = ser_buffer_take(&b);
    // A null result means the writer refused a name, which is reported as its message, or memory
    // ran out.
    if (!text) quorvel_set_last_error(ser_refused_name() ? ser_refused_name() : quorvel_status_string(QUORVEL_ERR_MEMORY));
    return text;
}

// The two-call protocol shared by the _into forms.
size_t copy_into(char* text, char* buffer, size_t capacity, size_t* length) {
    // The two-call protocol: call first with no buffer to learn the size, then again with that
    // capacity. The return value is the needed size including the NUL, and 0 means failure. For
    // example, for "<a/>" it returns 5 and sets *length to 4; a capacity of 4 copies nothing.
    if (!text) return 0;
    size_t n = std::strlen(text);
    if (length) *length = n;
    if (buffer && capacity >= n + 1) std::memcpy(buffer, text, n + 1);
    std::free(text);
    return n + 1;
}

quorvel_status save(const char* path, char* text) {
    // A refused name is reported before the memory case, because both arrive as a null text.
    if (!text && ser_refused_name()) {
        quorvel_set_last_errorf("save: %s", ser_refused_name());
        return QUORVEL_ERR_INVALID_ARGUMENT;
    }
    if (!text) {
        quorvel_set_last_error("save: not enough memory to serialize the document");
        return QUORVEL_ERR_MEMORY;
    }
    size_t n = std::strlen(text);
    // Binary mode writes the bytes exactly as serialized.
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        // The reason is captured before free, which may change errno.
        const char* reason = std::strerror(errno);
        std::free(text);
        quorvel_set_last_errorf("save: cannot open '%s' for writing: %s", path, reason);
        return QUORVEL_ERR_IO;
    }
    // fclose runs even when fwrite fell short, so the file is always closed.
    bool ok = std::fwrite(text, 1, n, f) == n;
    // Buffered bytes may only fail to reach the file when it is closed.
    ok = std::fclose(f) == 0 && ok;
    std::free(text);
    if (!ok) {
        quorvel_set_last_errorf("save: cannot write '%s'", path);
        return QUORVEL_ERR_IO;
    }
    return QUORVEL_OK;
}

quorvel_status check_save_arguments(quorvel_document* doc, const char* path) {
    // Null arguments return a status without setting a message.
    if (!doc || !path) return QUORVEL_ERR_NULL_ARGUMENT;
    if (nothing_to_write(doc)) {
        quorvel_set_last_error("save: the document has no content to write");
        return QUORVEL_ERR_INVALID_ARGUMENT;
    }
    return QUORVEL_OK;
}

}  // namespace

extern "C" {

QUORVEL_API char* quorvel_document_serialize(quorvel_document* doc, const quorvel_serialize_options* options) {
    return quorvel_document_serialize_ex(doc, options, nullptr);
}

QUORVEL_API char* quorvel_document_serialize_ext_sized(quorvel_document* doc,
                                                       const quorvel_serialize_options* options,
                                                       const quorvel_serialize_ext_options* ext,
                                                       size_t ext_size) {
    // The caller's record is read only as far as its stated size, then copied into the internal
    // option set.
    quorvel_serialize_ext_options e = read_ext(ext, ext_size);
    serialize_ex_options ex{};
    ex.method = e.method;
    ex.indent_text = e.indent_text;
    ex.expand_empty = e.expand_empty;
    ex.indent_string = e.indent_string;
    ex.html_indent = e.html_indent;
    return quorvel_document_serialize_ex(doc, options, &ex);
}

QUORVEL_API char* quorvel_document_serialize_ext(quorvel_document* doc, const quorvel_serialize_options* options,
                                                 const quorvel_serialize_ext_options* ext) {
    // The unsized form takes a non-null record to be full size.
    return quorvel_document_serialize_ext_sized(doc, options, ext, ext ? kExtFullSize : 0);
}

QUORVEL_API char* quorvel_document_serialize_html(quorvel_document* doc, const quorvel_serialize_options* options) {
    quorvel_serialize_ext_options ext{};
    // A nonzero method selects HTML output; the other extension fields stay 0.
    ext.method = 1;
    return quorvel_document_serialize_ext_sized(doc, options, &ext, kExtFullSize);
}

QUORVEL_API char* quorvel_serialize_document(quorvel_document* doc) {
    if (!doc) {
        quorvel_set_last_error("NULL argument: doc");
        return nullptr;
    }
    // The writer names the document's own encoding, or UTF-8 where that
    // no longer describes the output.
    quorvel_serialize_options options{0, doc->has_declaration && doc->declared_version ? 1 : 0, nullptr};
    return quorvel_document_serialize(doc, &options);
}

QUORVEL_API size_t quorvel_document_serialize_into(quorvel_document* doc, char* buffer, size_t capacity,
                                                   size_t* length, const quorvel_serialize_options* options) {
    // Unlike quorvel_serialize_document, a null document returns 0 without a message.
    if (!doc) return 0;
    return copy_into(quorvel_document_serialize(doc, options), buffer, capacity, length);
}

QUORVEL_API char* quorvel_element_serialize(quorvel_element* element, const quorvel_serialize_options* options) {
    // Only the indent is taken from the options; everything else keeps its zero default.
    ser_buffer settings{};
    settings.indent = options ? options->indent : 0;
    return serialize_element(element, settings);
}

}  // extern "C"

namespace {

ser_buffer element_settings(const quorvel_serialize_options* options, const quorvel_serialize_ext_options* ext,
                            size_t ext_size) {
    quorvel_serialize_ext_options e = read_ext(ext, ext_size);
    ser_buffer settings{};
    settings.indent = options ? options->indent : 0;
    // Each nonzero int in the record becomes a set flag, and any nonzero method means HTML.
    settings.indent_text = e.indent_text != 0;
    settings.indent_string = e.indent_string;
    settings.expand_empty = e.expand_empty != 0;
    settings.html_indent = e.html_indent != 0;
    settings.html = e.method != 0;
    // Without an encoding in the options, the meta charset written is UTF-8.
    settings.meta_charset = options && options->encoding ? ser_declared_encoding_name(options->encoding) : "UTF-8";
    return settings;
}

}  // namespace

char* ser_element_as_written(quorvel_element* element, const quorvel_serialize_options* options,
                             const quorvel_serialize_ext_options* ext, const char* head_charset) {
    // With inherit false, no declarations from ancestors are added.
    ser_buffer settings = element_settings(options, ext, ext ? kExtFullSize : 0);
    // A given head charset replaces the meta charset and sets html_content_type.
    if (head_charset) {
        settings.meta_charset = head_charset;
        settings.html_content_type = 1;
    }
    settings.keep_preserved_space = 1;
    settings.html_uri_printable = 1;
    return serialize_element(element, settings, false);
}

char* ser_element_as_xhtml(quorvel_element* element, const quorvel_serialize_options* options, int xhtml_rules,
                           const char* head_charset) {
    // No extension record is read here, so method is 0 and html stays false; xhtml is set instead.
    ser_buffer settings = element_settings(options, nullptr, 0);
    if (head_charset) settings.meta_charset = head_charset;
    settings.keep_preserved_space = 1;
    settings.xhtml = 1;
    settings.xhtml_rules = xhtml_rules;
    return serialize_element(element, settings, false);
}

extern "C" {

QUORVEL_API char* quorvel_element_serialize_ext_sized(quorvel_element* element,
                                                      const quorvel_serialize_options* options,
                                                      const quorvel_serialize_ext_options* ext, size_t ext_size) {
    // The same as quorvel_element_serialize, with the extension record's settings added.
    return serialize_element(element, element_settings(options, ext, ext_size));
}

QUORVEL_API char* quorvel_element_serialize_ext(quorvel_element* element, const quorvel_serialize_options* options,
                                                const quorvel_serialize_ext_options* ext) {
    return quorvel_element_serialize_ext_sized(element, options, ext, ext ? kExtFullSize : 0);
}

QUORVEL_API size_t quorvel_element_serialize_into(quorvel_element* element, char* buffer, size_t capacity,
                                                  size_t* length, const quorvel_serialize_options* options) {
    if (!element) return 0;
    return copy_into(quorvel_element_serialize(element, options), buffer, capacity, length);
}

QUORVEL_API quorvel_status quorvel_document_save_file(quorvel_document* doc, const char* path,
                                                      const quorvel_serialize_options* options) {
    // The arguments are checked before anything is serialized, so an empty document or a null path
    // costs no work.
    if (quorvel_status s = check_save_arguments(doc, path); s != QUORVEL_OK) return s;
    // save takes the text, frees it on every path, and turns a null text into an error status.
    return save(path, quorvel_document_serialize(doc, options));
}

QUORVEL_API quorvel_status quorvel_document_save_html(quorvel_document* doc, const char* path,
                                                      const quorvel_serialize_options* options) {
    if (quorvel_status s = check_save_arguments(doc, path); s != QUORVEL_OK) return s;
    // Writes the HTML form, with method 1, to the file.
    return save(path, quorvel_document_serialize_html(doc, options));
}

}  // extern "C"
