// The element writer: one element and its subtree as XML, HTML or XHTML,
// walked with an explicit frame stack (depth costs heap, not call frames).
// Called by the document writer, the element entry points, the element slot
// of the node tables and the XSLT processor. The start and end tags of the
// common shapes are written with one reservation and direct stores; every
// escaping write checks its room as it goes, so no value can overrun. XML
// without layout, CDATA sections or XHTML rules goes to the plain walk
// (plain_writer.cpp), which must write the same bytes.
#include <cstring>

#include "output/output.h"
#include "dom/dom.h"

namespace {

struct html_elem {
    const char* name;  // lower case
    unsigned char cls;
};

// Class bits: void (no end tag), inline, block, raw text (content written
// unescaped). Sorted by name in byte order: searched by bisection.
constexpr html_elem kHtmlElems[] = {
    {"a", kHtmlInline}, {"abbr", kHtmlInline}, {"acronym", kHtmlInline}, {"address", kHtmlBlock},
    {"applet", kHtmlInline}, {"area", kHtmlVoid | kHtmlBlock}, {"b", kHtmlInline},
    {"base", kHtmlVoid | kHtmlBlock}, {"basefont", kHtmlVoid | kHtmlInline}, {"bdo", kHtmlInline},
    {"bgsound", kHtmlVoid | kHtmlBlock}, {"big", kHtmlInline}, {"blockquote", kHtmlBlock},
    {"body", kHtmlBlock}, {"br", kHtmlVoid | kHtmlInline}, {"button", kHtmlInline},
    {"caption", kHtmlBlock}, {"center", kHtmlBlock}, {"cite", kHtmlInline}, {"code", kHtmlInline},
    {"col", kHtmlVoid | kHtmlBlock}, {"colgroup", kHtmlBlock}, {"dd", kHtmlBlock},
    {"del", kHtmlInline}, {"dfn", kHtmlInline}, {"dir", kHtmlBlock}, {"div", kHtmlBlock},
    {"dl", kHtmlBlock}, {"dt", kHtmlBlock}, {"em", kHtmlInline}, {"embed", kHtmlVoid | kHtmlInline},
    {"fieldset", kHtmlBlock}, {"font", kHtmlInline}, {"form", kHtmlBlock},
    {"frame", kHtmlVoid | kHtmlBlock}, {"frameset", kHtmlBlock}, {"h1", kHtmlBlock},
    {"h2", kHtmlBlock}, {"h3", kHtmlBlock}, {"h4", kHtmlBlock}, {"h5", kHtmlBlock}, {"h6", kHtmlBlock},
    {"head", kHtmlBlock}, {"hr", kHtmlVoid | kHtmlBlock}, {"html", kHtmlBlock}, {"i", kHtmlInline},
    {"iframe", kHtmlRawText | kHtmlInline}, {"img", kHtmlVoid | kHtmlInline},
    {"input", kHtmlVoid | kHtmlInline}, {"ins", kHtmlInline}, {"isindex", kHtmlVoid | kHtmlBlock},
    {"kbd", kHtmlInline}, {"keygen", kHtmlVoid | kHtmlBlock}, {"label", kHtmlInline},
    {"legend", kHtmlBlock}, {"li", kHtmlBlock}, {"link", kHtmlVoid | kHtmlBlock}, {"map", kHtmlInline},
    {"menu", kHtmlBlock}, {"meta", kHtmlVoid | kHtmlBlock}, {"noembed", kHtmlRawText | kHtmlBlock},
    {"noframes", kHtmlRawText | kHtmlBlock}, {"noscript", kHtmlBlock}, {"object", kHtmlInline},
    {"ol", kHtmlBlock}, {"optgroup", kHtmlBlock}, {"option", kHtmlBlock}, {"p", kHtmlBlock},
    {"param", kHtmlVoid | kHtmlBlock}, {"plaintext", kHtmlRawText | kHtmlBlock}, {"pre", kHtmlBlock},
    {"q", kHtmlInline}, {"s", kHtmlInline}, {"samp", kHtmlInline},
    {"script", kHtmlRawText | kHtmlInline}, {"select", kHtmlInline}, {"small", kHtmlInline},
    {"source", kHtmlVoid | kHtmlBlock}, {"span", kHtmlInline}, {"strike", kHtmlInline},
    {"strong", kHtmlInline}, {"style", kHtmlRawText | kHtmlBlock}, {"sub", kHtmlInline},
    {"sup", kHtmlInline}, {"table", kHtmlBlock}, {"tbody", kHtmlBlock}, {"td", kHtmlBlock},
    {"textarea", kHtmlInline}, {"tfoot", kHtmlBlock}, {"th", kHtmlBlock}, {"thead", kHtmlBlock},
    {"title", kHtmlBlock}, {"tr", kHtmlBlock}, {"track", kHtmlVoid | kHtmlBlock}, {"tt", kHtmlInline},
    {"u", kHtmlInline}, {"ul", kHtmlBlock}, {"var", kHtmlInline}, {"wbr", kHtmlVoid | kHtmlBlock},
    {"xmp", kHtmlRawText | kHtmlInline},
};
static_assert(sizeof kHtmlElems / sizeof kHtmlElems[0] == 100);

constexpr bool html_elems_sorted() {
    for (size_t i = 1; i < sizeof kHtmlElems / sizeof kHtmlElems[0]; i++) {
        const char* a = kHtmlElems[i - 1].name;
        const char* b = kHtmlElems[i].name;
        while (*a && *a == *b) a++, b++;
        if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b)) return false;
    }
    return true;
}
static_assert(html_elems_sorted());

// Empty elements written " />" in XHTML, each name NUL-terminated.
constexpr char kXhtmlVoidElems[] =
    "area\0base\0basefont\0br\0col\0frame\0hr\0img\0input\0isindex\0link\0meta\0param\0";
constexpr char kXhtmlNamespace[] = "http://www.w3.org/1999/xhtml";

constexpr char kHtml5VoidElems[] = "embed\0keygen\0source\0track\0wbr\0";

bool is_xhtml_void(const char* name, size_t n, int rules) {
    for (const char* v = kXhtmlVoidElems; *v; v += std::strlen(v) + 1)
        if (std::strlen(v) == n && std::memcmp(v, name, n) == 0) return true;
    if (rules & kSerXhtmlHtml5Voids)
        for (const char* v = kHtml5VoidElems; *v; v += std::strlen(v) + 1)
            if (std::strlen(v) == n && std::memcmp(v, name, n) == 0) return true;
    return false;
}

bool in_xhtml_namespace_only(quorvel_element* e) {
    const char* uri = quorvel_element_get_namespace_uri(e);
    return uri && std::strcmp(uri, kXhtmlNamespace) == 0;
}

// No namespace or the XHTML one.
bool in_xhtml_namespace(quorvel_element* e) {
    const char* uri = quorvel_element_get_namespace_uri(e);
    return !uri || std::strcmp(uri, kXhtmlNamespace) == 0;
}

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool all_whitespace(const char* s, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!is_space(s[i])) return false;
    return true;
}

inline bool p_named(const char* name) { return name && (name[0] == 'p' || name[0] == 'P'); }

inline bool bytes_equal(const char* a, size_t an, const char* lit) {
    size_t n = std::strlen(lit);
    return an == n && std::memcmp(a, lit, n) == 0;
}

// Room for a meta element's content value rewritten to declare UTF-8.
constexpr size_t kMetaValueRoom = 256;

bool ascii_iequal_n(const char* a, const char* lit, size_t n) {
    for (size_t i = 0; i < n; i++) {
        char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (c != lit[i]) return false;
    }
    return true;
}

inline bool bytes_equal_ci(const char* a, size_t an, const char* lit) {
    return an == std::strlen(lit) && ascii_iequal_n(a, lit, an);
}

inline bool html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether the label (white space around it allowed) names UTF-8.
bool names_utf8(const char* label, size_t n) {
    while (n && html_space(label[0])) label++, n--;
    while (n && html_space(label[n - 1])) n--;
    for (const char* l : {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"})
        if (std::strlen(l) == n && ascii_iequal_n(label, l, n)) return true;
    return false;
}

// The charset label in the content of a Content-Type pragma, value[*start,
// *end): after "charset", white space and "=", quoted, or up to white
// space or ';'. False when there is none (or it is empty or unclosed).
bool content_charset(const char* value, size_t n, size_t* start, size_t* end) {
    for (size_t i = 0; i + 7 <= n; i++) {
        if (!ascii_iequal_n(value + i, "charset", 7)) continue;
        size_t k = i + 7;
        while (k < n && html_space(value[k])) k++;
        if (k >= n || value[k] != '=') continue;
        k++;
        while (k < n && html_space(value[k])) k++;
        *start = *end = k;
        if (k < n && (value[k] == '"' || value[k] == '\'')) {
            const void* close = std::memchr(value + k + 1, value[k], n - k - 1);
            if (!close) return false;
            *start = k + 1;
            *end = static_cast<size_t>(static_cast<const char*>(close) - value);
        } else {
            while (*end < n && !html_space(value[*end]) && value[*end] != ';') ++*end;
        }
        return *start < *end;
    }
    return false;
}

// The value of attribute a of the meta element e as HTML output writes it:
// a charset, or the charset in the content of a Content-Type pragma, that
// names another encoding than UTF-8 names UTF-8 (a content value is
// rewritten into room, kMetaValueRoom bytes); any other value as it is.
const char* utf8_declaration(quorvel_element* e, quorvel_attribute* a, const char* value, size_t* n, char* room) {
    static constexpr char kUtf8[] = "UTF-8";
    if (bytes_equal_ci(a->name, a->name_length, "charset")) {
        if (names_utf8(value, *n)) return value;
        *n = 5;
        return kUtf8;
    }
    if (!bytes_equal_ci(a->name, a->name_length, "content")) return value;
    bool pragma = false;
    for (quorvel_attribute* o = quorvel_elem_first_attr(e); o && !pragma; o = quorvel_attr_next(o)) {
        size_t on;
        const char* ov = o->name && bytes_equal_ci(o->name, o->name_length, "http-equiv") ? ser_attr_value(o, &on) : nullptr;
        pragma = ov && on == 12 && ascii_iequal_n(ov, "content-type", 12);
    }
    if (!pragma) return value;
    size_t start, end;
    if (!content_charset(value, *n, &start, &end) || names_utf8(value + start, end - start) ||
        *n - (end - start) + 5 >= kMetaValueRoom)
        return value;
    std::memcpy(room, value, start);
    std::memcpy(room + start, kUtf8, 5);
    std::memcpy(room + start + 5, value + end, *n - end);
    *n = *n - (end - start) + 5;
    room[*n] = '\0';
    return room;
}

// Whether the label (white space around it allowed) names the encoding
// output is written in: the same name in any case, or two names of UTF-8.
bool names_encoding(const char* label, size_t n, const char* encoding) {
    while (n && html_space(label[0])) label++, n--;
    while (n && html_space(label[n - 1])) n--;
    if (n == std::strlen(encoding)) {
        size_t i = 0;
        while (i < n && (label[i] | 0x20) == (encoding[i] | 0x20)) i++;
        if (i == n) return true;
    }
    return names_utf8(label, n) && names_utf8(encoding, std::strlen(encoding));
}

// The HTML elements whose start tag an HTML reader takes a line feed
// right after as part of the tag.
bool drops_leading_lf(quorvel_element* e, const char* name, size_t n) {
    if (!(bytes_equal(name, n, "pre") || bytes_equal(name, n, "textarea") || bytes_equal(name, n, "listing")))
        return false;
    const char* uri = quorvel_element_get_namespace_uri(e);
    return !uri || !uri[0];
}

bool starts_with_lf(quorvel_node* child) {
    if (child->kind != QUORVEL_NODE_TEXT) return false;
    size_t n;
    const char* s = ser_text_content(reinterpret_cast<quorvel_text*>(child), &n);
    return s && n && s[0] == '\n';
}

// ---- HTML layout tests ---------------------------------------------------------------------

unsigned char html_class_of(const char* name, size_t n) {
    if (n < 1 || n > 15) return 0;
    char lower[16];
    for (size_t i = 0; i < n; i++) {
        char c = name[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    lower[n] = '\0';
    size_t lo = 0, hi = sizeof kHtmlElems / sizeof kHtmlElems[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = std::strcmp(kHtmlElems[mid].name, lower);
        if (c == 0) return kHtmlElems[mid].cls;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}

inline quorvel_node* first_child(const quorvel_element* e) { return quorvel_elem_first_child_raw(e); }

bool has_element_child(const quorvel_element* e) {
    for (quorvel_node* c = first_child(e); c; c = ser_next_sibling(c))
        if (c->kind == QUORVEL_NODE_ELEMENT) return true;
    return false;
}

// Local name of an element for the layout tests ("" when unnamed).
inline const char* name_of(const quorvel_element* e) {
    const char* n = quorvel_elem_name_raw(e);
    return n ? n : "";
}

int html_block_child_needs_lines(const quorvel_element* e, const char* name, unsigned char cls) {
    if (!(cls & kHtmlBlock) || p_named(name)) return 0;
    quorvel_node* only = first_child(e);
    if (!only || ser_next_sibling(only) || only->kind != QUORVEL_NODE_ELEMENT) return 0;
    auto* d = reinterpret_cast<const quorvel_element*>(only);
    if (has_element_child(d)) return 1;
    unsigned char dcls = html_elem_sem_flags(d);
    if (!(dcls & kHtmlBlock) || p_named(name_of(d))) return 0;
    quorvel_node* dfirst = first_child(d);
    return dfirst && ser_next_sibling(dfirst) && dfirst->kind != QUORVEL_NODE_TEXT;
}

int html_break_after_elem(const quorvel_element* e, unsigned char cls) {
    if (!(cls & kHtmlBlock)) return 0;
    quorvel_node* next = ser_next_sibling(&e->head);
    if (!next || next->kind == QUORVEL_NODE_TEXT) return 0;
    auto* parent = static_cast<const quorvel_element*>(quorvel_link_get(e, &e->parent));
    return !parent || !p_named(name_of(parent));
}

// Boolean attributes of HTML: those whose one allowed value is their own
// name, with the elements that have them ("*" any element): those of HTML
// 4.01 and of HTML5. A minimized attribute means the same in every
// version, so every version's output minimizes them all.
struct html_boolean {
    const char* element;
    const char* attribute;
};
constexpr html_boolean kHtmlBooleans[] = {
    {"area", "nohref"},        {"button", "disabled"},        {"dir", "compact"},        {"dl", "compact"},
    {"frame", "noresize"},     {"hr", "noshade"},             {"img", "ismap"},          {"input", "checked"},
    {"input", "disabled"},     {"input", "readonly"},         {"input", "ismap"},        {"menu", "compact"},
    {"object", "declare"},     {"ol", "compact"},             {"optgroup", "disabled"},  {"option", "selected"},
    {"option", "disabled"},    {"script", "defer"},           {"select", "multiple"},    {"select", "disabled"},
    {"td", "nowrap"},          {"textarea", "disabled"},      {"textarea", "readonly"},  {"th", "nowrap"},
    {"ul", "compact"},         {"*", "hidden"},               {"*", "autofocus"},        {"*", "inert"},
    {"*", "itemscope"},        {"audio", "autoplay"},         {"audio", "controls"},     {"audio", "loop"},
    {"audio", "muted"},        {"video", "autoplay"},         {"video", "controls"},     {"video", "loop"},
    {"video", "muted"},        {"video", "playsinline"},      {"script", "async"},       {"script", "nomodule"},
    {"track", "default"},      {"form", "novalidate"},        {"button", "formnovalidate"},
    {"input", "formnovalidate"}, {"details", "open"},         {"dialog", "open"},        {"input", "required"},
    {"select", "required"},    {"textarea", "required"},      {"ol", "reversed"},        {"iframe", "allowfullscreen"},
    {"fieldset", "disabled"},  {"input", "multiple"},         {"link", "disabled"},
};

bool bytes_equal_ignoring_case(const char* a, size_t n, const char* word) {
    size_t i = 0;
    for (; i < n && word[i]; i++) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != word[i]) return false;
    }
    return i == n && !word[i];
}

// Whether the attribute name = value of element is an HTML boolean
// attribute holding its own name.
bool html_boolean_attribute(const char* element, size_t element_length, const char* name, size_t name_length,
                            const char* value, size_t value_length) {
    if (value_length != name_length || !name_length) return false;
    for (size_t i = 0; i < name_length; i++) {
        char a = name[i], v = value[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (v >= 'A' && v <= 'Z') v = static_cast<char>(v + 32);
        if (a != v) return false;
    }
    for (const html_boolean& entry : kHtmlBooleans)
        if (bytes_equal_ignoring_case(name, name_length, entry.attribute) &&
            (entry.element[0] == '*' || bytes_equal_ignoring_case(element, element_length, entry.element)))
            return true;
    return false;
}

// Whether a, an attribute of a meta element, is named word (any case in
// HTML output) and in no namespace.
bool meta_attribute_named(quorvel_attribute* a, const char* word, bool html) {
    if (!a->name || quorvel_link_get(a, &a->ns)) return false;
    return html ? bytes_equal_ignoring_case(a->name, a->name_length, word) : bytes_equal(a->name, a->name_length, word);
}

// Whether the meta element m is a Content-Type pragma: its http-equiv
// says Content-Type, in any case, white space around it allowed.
bool content_type_pragma(const quorvel_element* m, bool html) {
    for (quorvel_attribute* a = quorvel_elem_first_attr(m); a; a = quorvel_attr_next(a)) {
        if (!meta_attribute_named(a, "http-equiv", html)) continue;
        size_t n;
        const char* v = ser_attr_value(a, &n);
        if (!v) return false;
        while (n && html_space(v[0])) v++, n--;
        while (n && html_space(v[n - 1])) n--;
        return n == 12 && ascii_iequal_n(v, "content-type", 12);
    }
    return false;
}

}  // namespace

bool ser_meta_declares_charset(const quorvel_element* meta, bool html) {
    if (content_type_pragma(meta, html)) return true;
    for (quorvel_attribute* a = quorvel_elem_first_attr(meta); a; a = quorvel_attr_next(a))
        if (meta_attribute_named(a, "charset", html)) return true;
    return false;
}

namespace {

// True when the element (a head) already has a Content-Type meta child.
bool has_content_type_meta(const quorvel_element* head) {
    for (quorvel_node* c = first_child(head); c; c = ser_next_sibling(c)) {
        if (c->kind != QUORVEL_NODE_ELEMENT) continue;
        auto* m = reinterpret_cast<const quorvel_element*>(c);
        const char* name = quorvel_elem_name_raw(m);
        if (name && std::strcmp(name, "meta") == 0 && content_type_pragma(m, false)) return true;
    }
    return false;
}

// ---- The walk ----------------------------------------------------------------------------

// Open frames: inline room for ordinary depths, then the heap.
class frame_stack {
public:
    frame_stack() = default;
    frame_stack(const frame_stack&) = delete;
    frame_stack& operator=(const frame_stack&) = delete;
    ~frame_stack() {
        for (size_t i = 0; i < size_; i++) ser_work_release(data_[i].cdata_text, data_[i].cdata_release);
        if (data_ != inline_) ser_work_release(data_, release_);
    }
    [[nodiscard]] ser_frame* push() {
        if (size_ == capacity_) {
            size_t cap = capacity_ * 2;
            void* fresh = ser_work_resize(data_ == inline_ ? nullptr : data_, size_ * sizeof(ser_frame),
                                          cap * sizeof(ser_frame), &release_);
            if (!fresh) return nullptr;
            if (data_ == inline_) std::memcpy(fresh, inline_, size_ * sizeof(ser_frame));
            data_ = static_cast<ser_frame*>(fresh);
            capacity_ = cap;
        }
        return &data_[size_++];
    }
    ser_frame* top() { return size_ ? &data_[size_ - 1] : nullptr; }
    ser_frame* below_top() { return size_ > 1 ? &data_[size_ - 2] : nullptr; }
    void pop() {
        // Most frames never gather CDATA: no call for them.
        if (data_[size_ - 1].cdata_text) ser_work_release(data_[size_ - 1].cdata_text, data_[size_ - 1].cdata_release);
        size_--;
    }
    size_t size() const { return size_; }

private:
    ser_frame inline_[64];
    ser_frame* data_ = inline_;
    quorvel_release_fn release_ = nullptr;  // of data_ once it left inline_
    size_t size_ = 0;
    size_t capacity_ = 64;
};

// Qualified name of an element: prefix (may be NULL) and local name.
struct qname {
    const char* prefix;
    size_t prefix_length;
    const char* name;
    size_t name_length;
    size_t length() const { return prefix ? prefix_length + 1 + name_length : name_length; }
    char* write(char* out) const {
        if (prefix) {
            out = ser_copy_name(out, prefix, prefix_length);
            *out++ = ':';
        }
        return ser_copy_name(out, name, name_length);
    }
};

class element_writer {
public:
    element_writer(quorvel_element* element, ser_buffer* b, int top)
        : b_(b), element_(element), top_(top != 0), indenting_(b->indent > 0), start_depth_(b->depth) {
        indent_allowed_ = indenting_ && (!b->html || b->html_indent);
        if (b->xml_from_html) {
            html_document_ = true;
        } else if (b->html) {
            const quorvel_document* doc = quorvel_element_get_document(element);
            html_document_ = doc && doc->is_html;
        }
        if (b->indent_string && b->indent_string[0]) {
            unit_ = b->indent_string;
            unit_length_ = std::strlen(unit_);
            if (unit_length_ > UINT32_MAX) unit_length_ = UINT32_MAX;
        } else {
            unit_length_ = indenting_ ? static_cast<size_t>(b->indent) : 0;
        }
        space_rule_ = indenting_ && b->keep_preserved_space;
        if (space_rule_) top_space_preserved_ = ser_space_preserved_above(element);
    }

    void run();

private:
    enum class opened { none, frame, failed };

    opened write_element(quorvel_element* e);
    void write_child(quorvel_node* node, ser_frame* f);
    void close_frame(ser_frame* f);
    bool write_start_tag(quorvel_element* e, const qname& q, quorvel_element_ext* ext, size_t indent, bool xmlns_empty,
                         bool xhtml_ns);
    void write_attribute(const qname& q, quorvel_element* e, quorvel_attribute* a);
    // One attribute of a meta that declares the encoding: the charset, or
    // (content) the Content-Type with the charset.
    void write_declared_charset(const char* name, size_t name_length, bool content);
    char* write_printable_uri(char* out, const char* v, size_t n);
    bool gather_cdata(ser_frame* f, const char* s, size_t n);
    void abort_walk() {
        b_->out_of_memory = 1;
        failed_ = true;
    }

    // Bytes of indentation at the current depth when due, as
    // buffer_append_indent writes it; stored by write_indent inside a
    // reservation that counts them.
    [[gnu::always_inline]] size_t indent_width(bool due) const {
        if (!due || !indent_allowed_ || b_->depth <= 0) return 0;
        // Both factors are below 2^32 (see the constructor): no wrap-around,
        // and an absurd width simply fails its reservation.
        return static_cast<size_t>(b_->depth) * unit_length_;
    }
    char* write_indent(char* out, size_t width) const {
        if (!unit_) {
            std::memset(out, ' ', width);
            return out + width;
        }
        for (char* end = out + width; out < end; out += unit_length_) std::memcpy(out, unit_, unit_length_);
        return out;
    }
    void put(const char* s, size_t n) {
        if (!buffer_ensure_capacity(b_, n + 1)) return;
        char* out = b_->data + b_->length;
        std::memcpy(out, s, n);
        out[n] = '\0';
        b_->length += n;
        b_->at_line_start = 0;
    }
    void put_end_tag(const qname& q) {
        size_t n = q.length() + 3;
        if (!buffer_ensure_capacity(b_, n + 1)) return;
        char* out = b_->data + b_->length;
        *out++ = '<';
        *out++ = '/';
        out = q.write(out);
        *out++ = '>';
        *out = '\0';
        b_->length += n;
        b_->at_line_start = 0;
    }
    // Text escaped by the text rule for the output (HTML takes every
    // character), no call through the mode switch; NULL when the buffer
    // failed, naming the text node t when it held what XML cannot.
    char* escape_text(char* out, const char* s, size_t n, size_t tail, const quorvel_node* t) {
        if (b_->html) return ser_escape::escape_into<SER_ESCAPE_TEXT_HTML>(b_, out, s, n, tail);
        out = ser_escape::escape_into<SER_ESCAPE_TEXT>(b_, out, s, n, tail);
        if (!out) ser_name_refused_text(t);
        return out;
    }
    // Appends text escaped by escape_text.
    void put_escaped_text(const char* s, size_t n, const quorvel_node* t) {
        ser_buffer* b = b_;
        if (n > SIZE_MAX / 4 || !buffer_ensure_capacity(b, n + kSerEscapeSlack)) {
            b->out_of_memory = 1;
            return;
        }
        char* out = escape_text(b->data + b->length, s, n, 0, t);
        if (!out) return;
        *out = '\0';
        b->length = static_cast<size_t>(out - b->data);
        b->at_line_start = out[-1] == '\n';
    }
    // Writes text content unchanged (raw text, unescaped text).
    void put_text(const char* s, size_t n) {
        if (n) buffer_append_len(b_, s, n);
    }
    void flush(ser_frame* f) {
        if (f && f->cdata_pending) ser_frame_cd_flush(b_, f);
    }
    quorvel_document* document() {
        if (!doc_looked_up_) {
            doc_ = quorvel_element_get_document(element_);
            doc_looked_up_ = true;
        }
        return doc_;
    }
    bool is_top(const quorvel_element* e) const { return top_ && e == element_; }

    ser_buffer* b_;
    ser_kept_raw kept_raw_;
    quorvel_element* element_;
    bool top_;
    bool indenting_;
    bool indent_allowed_;        // indenting, and not HTML without html_indent
    bool space_rule_ = false;    // indenting, and xml:space="preserve" stops the layout
    bool top_space_preserved_ = false;  // xml:space="preserve" in effect above element_
    const char* unit_ = nullptr;  // indentation unit, NULL for spaces
    size_t unit_length_ = 0;
    bool failed_ = false;
    int start_depth_;
    quorvel_document* doc_ = nullptr;
    bool doc_looked_up_ = false;
    // Default namespace written from the attribute chain by the last start tag.
    const char* chain_default_ = nullptr;
    // The tree comes from an HTML document, where an "xmlns" or "xmlns:p"
    // attribute is an attribute like any other: it binds nothing for the
    // element's descendants (HTML readers ignore it), so it never makes them
    // undeclare the default namespace. Written as HTML, such a document gets
    // no xmlns="" at all: HTML output writes back the attributes the
    // document holds, and a reader would take one more.
    bool html_document_ = false;
    frame_stack frames_;
};

void element_writer::run() {
    quorvel_node* node = &element_->head;
    for (;;) {
        if (node->kind == QUORVEL_NODE_ELEMENT) {
            auto* e = reinterpret_cast<quorvel_element*>(node);
            opened o = write_element(e);
            if (o == opened::failed || failed_ || b_->out_of_memory) break;
            if (o == opened::frame) {
                node = first_child(e);
                continue;
            }
            if (e == element_) break;
        } else {
            write_child(node, frames_.top());
            if (failed_ || b_->out_of_memory) break;
        }
        quorvel_node* next = ser_next_sibling(node);
        bool done = false;
        while (!next) {
            ser_frame* f = frames_.top();
            quorvel_element* closed = f->element;
            close_frame(f);
            frames_.pop();
            if (closed == element_) {
                done = true;
                break;
            }
            next = ser_next_sibling(&closed->head);
        }
        if (done || failed_) break;
        node = next;
    }
    b_->depth = start_depth_;
}

element_writer::opened element_writer::write_element(quorvel_element* e) {
    const char* name = quorvel_elem_name_raw(e);
    // An element without a name cannot be written; its subtree goes with it.
    if (!name) return opened::none;
    ser_buffer* b = b_;
    ser_frame* parent = frames_.top();
    const bool parent_inline = parent && parent->inline_content;
    // Inside an element of suppress-indentation, or where xml:space keeps
    // the white space: no line breaks at all.
    const bool parent_suppressed = parent && parent->suppressed;
    const bool quiet = parent_suppressed || (parent && parent->space_preserved);
    const bool top = is_top(e);
    flush(parent);

    quorvel_element_ext* ext = quorvel_elem_ext(e);
    qname q{ser_element_prefix(ext), 0, name, ser_local_name_length(e, name)};
    if (q.prefix) q.prefix_length = std::strlen(q.prefix);
    // An empty name has no tag in any method.
    if (!q.name_length || (!b->html && ((q.prefix && ser_reserved_element_prefix(q.prefix, q.prefix_length)) ||
                     (!ser_element_named_by_parser(e) &&
                      (!ser_ncname(name, q.name_length) || (q.prefix && !ser_ncname(q.prefix, q.prefix_length))))))) {
        ser_refuse_name(b, "element name", q.prefix, q.prefix_length, name, q.name_length);
        return opened::failed;
    }
    const unsigned char cls = b->html ? html_elem_sem_flags(e) : 0;
    const bool cdata_elem = b->cdata_count && is_cdata_element(b, e);

    // The head of the top html element says the output's encoding: XHTML
    // output adds its meta line there unless a Content-Type meta is there
    // already, and the Content-Type metas and meta charsets there name that
    // encoding, whatever they named in the tree (the bytes are written in
    // it). include-content-type="no" leaves the head as it is.
    bool declares_charset = false;
    if (b->xhtml)
        declares_charset = frames_.size() == 1 && parent && bytes_equal(parent->name, parent->name_length, "html") &&
                           bytes_equal(name, q.name_length, "head") && !(b->xhtml_rules & kSerXhtmlNoMeta) &&
                           (!(b->xhtml_rules & kSerXhtmlKeepNamespaces) || in_xhtml_namespace_only(e));
    else if (b->html && b->html_content_type)
        declares_charset = frames_.size() == 1 && parent && !parent->prefix && !q.prefix &&
                           bytes_equal_ignoring_case(parent->name, parent->name_length, "html") &&
                           bytes_equal_ignoring_case(name, q.name_length, "head");
    const bool needs_meta = declares_charset && b->xhtml && !has_content_type_meta(e);

    // Namespace declarations this start tag adds on its own.
    quorvel_ns_decl* decls = ext ? quorvel_ext_decls(ext) : nullptr;
    const char* own_default = nullptr;
    bool declares_default = false;
    for (quorvel_ns_decl* d = decls; d; d = d->next)
        if (!d->prefix || !d->prefix[0]) {
            declares_default = true;
            own_default = d->uri ? d->uri : "";
            break;
        }
    bool xmlns_empty = false, xhtml_ns = false;
    if (!q.prefix) {
        const char* in_scope = parent ? parent->default_ns : nullptr;
        bool check_empty = !declares_default && in_scope && in_scope[0] && !(html_document_ && b->html);
        bool check_xhtml = b->xhtml && !(b->xhtml_rules & kSerXhtmlKeepNamespaces) && !decls &&
                           bytes_equal(name, q.name_length, "html");
        if (check_empty || check_xhtml) {
            const char* uri = quorvel_element_get_namespace_uri(e);
            bool no_namespace = !uri || !uri[0];
            // Both would declare the default namespace twice; XHTML output wants its own.
            xhtml_ns = check_xhtml && no_namespace;
            xmlns_empty = check_empty && no_namespace && !xhtml_ns;
        }
    }

    quorvel_node* child = first_child(e);
    const bool single_text = child && child->kind == QUORVEL_NODE_TEXT && !ser_next_sibling(child);
    // An HTML reader drops a line feed right after the start tag of pre,
    // textarea and listing: content that starts with one gets another in
    // front, or the document read back would lose it.
    const bool lf_guard = html_document_ && b->html && child && !q.prefix && drops_leading_lf(e, name, q.name_length) &&
                          starts_with_lf(child);
    const bool indenting = indenting_;

    // The common leaf <n>text</n>, written in one piece.
    if (single_text && !b->indent_text && e->first_attr == 0 && !decls && !(cls & kHtmlRawText) && !needs_meta &&
        !xmlns_empty && !xhtml_ns && !(top && b->top_declarations) && !lf_guard) {
        auto* t = reinterpret_cast<quorvel_text*>(child);
        size_t n;
        const char* s = ser_text_content(t, &n);
        ser_xml_text fixed;
        if (s && !(s = fixed.apply(b, s, &n))) return opened::none;
        const bool raw = t->head.flags & kTextNoEscape;
        if (cdata_elem && !raw) {
            buffer_append_char(b, '<');
            append_qualified_name(b, q.prefix, q.name, q.name_length);
            buffer_append_char(b, '>');
            emit_cdata_checked(b, s, n);
            put_end_tag(q);
            return opened::none;
        }
        const size_t width = indent_width(!parent_inline && !top);
        const size_t qlen = q.length();
        const size_t tail = qlen + 4;  // "</" qname ">" and a line feed
        if (n > SIZE_MAX / 4 || !buffer_ensure_capacity(b, width + qlen + 2 + n + kSerEscapeSlack + tail)) {
            b->out_of_memory = 1;
            return opened::none;
        }
        char* out = write_indent(b->data + b->length, width);
        *out++ = '<';
        out = q.write(out);
        *out++ = '>';
        if (n) {
            if (raw) {
                std::memcpy(out, s, n);
                out += n;
            } else {
                out = escape_text(out, s, n, tail, child);
                if (!out) return opened::none;
            }
        }
        *out++ = '<';
        *out++ = '/';
        out = q.write(out);
        *out++ = '>';
        bool lf = indenting && !top && (b->html ? !quiet && html_break_after_elem(e, cls) : !parent_inline);
        if (lf) *out++ = '\n';
        *out = '\0';
        b->length = static_cast<size_t>(out - b->data);
        b->at_line_start = lf;
        return opened::none;
    }

    // Start tag.
    if (!write_start_tag(e, q, ext, indent_width(!parent_inline && !top), xmlns_empty, xhtml_ns)) return opened::none;

    // Content: empty, a single text child, or a frame for anything else.
    if (!child) {
        bool lf;
        if (b->xhtml) {
            if (needs_meta) {
                buffer_append_char(b, '>');
                buffer_append_newline(b);
                b->depth++;
                if (indenting) buffer_append_indent(b);
                b->depth--;
                emit_xhtml_meta(b);
                buffer_append_newline(b);
                put_end_tag(q);
            } else if (!q.prefix && is_xhtml_void(name, q.name_length, b->xhtml_rules) && in_xhtml_namespace(e)) {
                put(" />", 3);
            } else {
                buffer_append_char(b, '>');
                put_end_tag(q);
            }
            lf = !parent_inline;
        } else if (b->html) {
            buffer_append_char(b, '>');
            if (!(cls & kHtmlVoid)) put_end_tag(q);
            lf = !quiet && html_break_after_elem(e, cls);
        } else if (b->expand_empty) {
            buffer_append_char(b, '>');
            put_end_tag(q);
            lf = !parent_inline;
        } else {
            // The most common empty form: "/>" and its line feed in one store.
            bool feed = indenting && !top && !parent_inline;
            if (buffer_ensure_capacity(b, 4)) {
                char* out = b->data + b->length;
                *out++ = '/';
                *out++ = '>';
                if (feed) *out++ = '\n';
                *out = '\0';
                b->length = static_cast<size_t>(out - b->data);
                b->at_line_start = feed;
            }
            return opened::none;
        }
        if (indenting && !top && lf) buffer_append_newline(b);
        return opened::none;
    }

    if (single_text && !b->indent_text && !needs_meta) {
        auto* t = reinterpret_cast<quorvel_text*>(child);
        size_t n;
        const char* s = ser_text_content(t, &n);
        ser_xml_text fixed;
        if (s && !(s = fixed.apply(b, s, &n))) return opened::none;
        const bool raw = t->head.flags & kTextNoEscape;
        buffer_append_char(b, '>');
        if (lf_guard) buffer_append_char(b, '\n');
        bool lf_allowed = true;
        if (cdata_elem && !raw) {
            emit_cdata_checked(b, s, n);
            lf_allowed = false;
        } else if (cls & kHtmlRawText) {
            put_text(s, n);
            lf_allowed = false;
        } else if (raw) {
            put_text(s, n);
        } else if (n) {
            put_escaped_text(s, n, child);
        }
        put_end_tag(q);
        if (indenting && lf_allowed) {
            if (b->html ? !quiet && html_break_after_elem(e, cls) : (!parent_inline && !top)) buffer_append_newline(b);
        }
        return opened::none;
    }

    // Any other content: open a frame.
    ser_frame* f = frames_.push();
    if (!f) {
        // No room to go deeper: close this element at once and stop.
        buffer_append_char(b, '>');
        put_end_tag(q);
        abort_walk();
        return opened::failed;
    }
    // parent may have moved with the stack.
    parent = frames_.size() > 1 ? f - 1 : nullptr;
    // Every field, without a call to clear the record first.
    f->inline_content = 0;
    f->cdata_pending = 0;
    f->end_tag_own_line = 0;
    f->cdata_text = nullptr;
    f->cdata_length = 0;
    f->cdata_capacity = 0;
    f->cdata_release = nullptr;
    f->texts_blank = 0;
    f->element = e;
    f->name = name;
    f->name_length = q.name_length;
    f->prefix = q.prefix;
    f->prefix_length = q.prefix_length;
    f->html_class = cls;
    f->is_cdata = cdata_elem;
    f->declares_charset = declares_charset;
    // The XHTML namespace put on html is meant for its unqualified
    // descendants too, so it does not count as a default to undeclare. A
    // default written from the attribute chain counts.
    f->default_ns = declares_default ? own_default
                    : xmlns_empty    ? ""
                    : chain_default_ ? chain_default_
                    : parent         ? parent->default_ns
                                     : nullptr;

    auto has_text_content = [&] {
        if (!b->whitespace_text_inline) return ser_children_have_text(child) != 0;
        for (quorvel_node* c = child; c; c = ser_next_sibling(c))
            if (c->kind == QUORVEL_NODE_TEXT || c->kind == QUORVEL_NODE_CDATA) return true;
        return false;
    };

    // The layout below follows the parent's as it is without xml:space, so
    // that xml:space="default" inside a preserved element lays out again.
    const bool parent_base = parent && parent->inline_base;
    bool inline_content = parent_base;
    bool lf_after_start = false;
    // suppress-indentation: nothing inside the element is laid out.
    f->suppressed = parent_suppressed || (indenting && b->suppress_count &&
                                          ser_element_listed(b->suppress_names, b->suppress_count, e));
    // xml:space: set on the element, else as its parent has it.
    bool space_preserved = false;
    if (space_rule_) {
        const int own = e->first_attr ? ser_xml_space(e, document()) : kSerSpaceNone;
        space_preserved = own == kSerSpacePreserve ||
                          (own == kSerSpaceNone && (parent ? parent->space_preserved != 0 : top_space_preserved_));
    }
    f->space_preserved = space_preserved;
    if (f->suppressed) {
        inline_content = true;
    } else if (!b->html) {
        if (indenting) {
            if (!b->indent_text && !parent_base) {
                bool has_text = has_text_content();
                inline_content = has_text;
                // The scan saw every text child blank: the walk skips them unread.
                f->texts_blank = !has_text;
            }
            lf_after_start = !inline_content;
        }
    } else {
        const bool pn = p_named(name);
        quorvel_node* last = child;
        size_t count = 1;
        for (quorvel_node* c = ser_next_sibling(child); c; c = ser_next_sibling(c)) {
            last = c;
            count++;
        }
        if (b->html_indent) {
            const int needs_lines = html_block_child_needs_lines(e, name, cls);
            if (cls & kHtmlBlock) {
                if ((pn || child->kind == QUORVEL_NODE_TEXT || count == 1) && !needs_lines) {
                    inline_content = true;
                } else {
                    inline_content = has_text_content() || parent_base;
                    lf_after_start = true;
                }
                if (pn || count == 1 || last->kind == QUORVEL_NODE_TEXT)
                    f->end_tag_own_line = needs_lines;
                else
                    f->end_tag_own_line = 1;
            } else {
                inline_content = true;
            }
        } else {
            inline_content = true;
            if ((cls & kHtmlBlock) && !pn) {
                lf_after_start = child->kind != QUORVEL_NODE_TEXT && count > 1;
                f->end_tag_own_line = count >= 2 && last->kind != QUORVEL_NODE_TEXT;
            }
        }
    }
    f->inline_base = inline_content;
    if (space_preserved) {
        // Every character of the content is significant: nothing added.
        inline_content = true;
        lf_after_start = false;
        f->end_tag_own_line = 0;
    }
    f->inline_content = inline_content;
    // ">" and the line feed after it in one store.
    if (buffer_ensure_capacity(b, 3)) {
        char* out = b->data + b->length;
        *out++ = '>';
        bool feed = lf_after_start && indenting;
        if (feed || lf_guard) *out++ = '\n';
        *out = '\0';
        b->length = static_cast<size_t>(out - b->data);
        b->at_line_start = feed;
    }
    if (needs_meta) {
        if (indenting && !inline_content) {
            b->depth++;
            buffer_append_indent(b);
            b->depth--;
            emit_xhtml_meta(b);
            buffer_append_newline(b);
        } else {
            emit_xhtml_meta(b);
        }
    }
    b->depth++;
    return opened::frame;
}

bool element_writer::write_start_tag(quorvel_element* e, const qname& q, quorvel_element_ext* ext, size_t indent,
                                     bool xmlns_empty, bool xhtml_ns) {
    ser_buffer* b = b_;
    chain_default_ = nullptr;
    const size_t qlen = q.length();
    if (!buffer_ensure_capacity(b, indent + qlen + 2)) return false;
    char* out = write_indent(b->data + b->length, indent);
    *out++ = '<';
    out = q.write(out);
    *out = '\0';
    b->length = static_cast<size_t>(out - b->data);
    b->at_line_start = 0;

    // The declarations an HTML document's elements hold are the parser's
    // record of the SVG and MathML namespaces, which an HTML reader gives
    // those elements by their names alone: HTML output writes the
    // attributes that were read, no more.
    quorvel_ns_decl* decls = ext && !(html_document_ && b->html) ? quorvel_ext_decls(ext) : nullptr;
    // The prefixes the tag declares, to find one declared twice and the
    // chain's declarations that repeat one.
    ser_prefix_set declared;
    if (!declared.reserve_for(decls)) {
        b->out_of_memory = 1;
        return false;
    }
    // A prefix the parser read is written as read, as the plain walk writes
    // it; only one given through the tree API must be an NCName.
    const ser_parsed_names parsed(document());
    for (quorvel_ns_decl* d = decls; d; d = d->next) {
        const size_t pl = d->prefix ? std::strlen(d->prefix) : 0;
        if (!b->html && pl && !parsed.has(d->prefix) && !ser_ncname(d->prefix, pl)) {
            ser_refuse_name(b, "namespace prefix", nullptr, 0, d->prefix, pl);
            return false;
        }
        const int fresh = declared.add(d->prefix, pl);
        if (fresh < 0) {
            b->out_of_memory = 1;
            return false;
        }
        if (!b->html && !ser_declaration_fits(b, fresh == 0, d->prefix, d->uri))
            return false;
        put(" xmlns", 6);
        if (d->prefix && d->prefix[0]) {
            buffer_append_char(b, ':');
            buffer_append(b, d->prefix);
        }
        put("=\"", 2);
        if (d->uri) ser_append_escaped(b, d->uri, std::strlen(d->uri), SER_ESCAPE_NS_URI);
        if (b->out_of_memory) {
            ser_refused_char_in("namespace name of prefix", d->prefix ? d->prefix : "", d->prefix ? std::strlen(d->prefix) : 0);
            return false;
        }
        buffer_append_char(b, '"');
    }
    if ((xmlns_empty || xhtml_ns) && declared.add(nullptr, 0) < 0) {
        b->out_of_memory = 1;
        return false;
    }
    if (xmlns_empty) put(" xmlns=\"\"", 9);
    if (is_top(e) && b->top_declarations) buffer_append(b, b->top_declarations);
    if (xhtml_ns) {
        put(" xmlns=\"", 8);
        put(kXhtmlNamespace, sizeof kXhtmlNamespace - 1);
        buffer_append_char(b, '"');
    }

    // A meta of the head that declares the encoding: its charset, and the
    // content of a Content-Type pragma, say the output's encoding (a pragma
    // without a content gets one).
    const ser_frame* parent = frames_.top();
    const bool declaring = parent && parent->declares_charset && !q.prefix &&
                           (b->html ? bytes_equal_ignoring_case(q.name, q.name_length, "meta")
                                    : bytes_equal(q.name, q.name_length, "meta"));
    const bool pragma = declaring && content_type_pragma(e, b->html);
    bool content_written = false;

    size_t vn;
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        if (!a->name) continue;
        if (declaring) {
            const bool content = pragma && meta_attribute_named(a, "content", b->html);
            if (content || meta_attribute_named(a, "charset", b->html)) {
                content_written = content_written || content;
                // One that names the output's encoding already is written
                // as it is.
                size_t n, start = 0, end = 0;
                const char* v = ser_attr_value(a, &n);
                const char* charset = b->meta_charset ? b->meta_charset : "UTF-8";
                bool named = v && (content ? content_charset(v, n, &start, &end) &&
                                                 names_encoding(v + start, end - start, charset)
                                           : names_encoding(v, n, charset));
                if (!named) {
                    write_declared_charset(a->name, a->name_length, content);
                    if (b->out_of_memory) return false;
                    continue;
                }
            }
        }
        // A declaration in the chain that repeats one already on this tag
        // would make the tag carry the same attribute twice.
        if (a->name_length >= 5 && std::memcmp(a->name, "xmlns", 5) == 0 &&
            (a->name_length == 5 || a->name[5] == ':')) {
            const char* p = a->name_length == 5 ? nullptr : a->name + 6;
            const int fresh = declared.add(p, p ? a->name_length - 6 : 0);
            if (fresh < 0) {
                b->out_of_memory = 1;
                return false;
            }
            if (!fresh) continue;
            if (!b->html && !ser_declaration_fits(b, false, p, ser_attr_value(a, &vn)))
                return false;
            if ((!p || !p[0]) && !html_document_) {
                size_t n;
                chain_default_ = ser_attr_value(a, &n);
            }
        }
        write_attribute(q, e, a);
        if (b->out_of_memory) return false;
    }
    if (pragma && !content_written) write_declared_charset("content", 7, true);
    return !b->out_of_memory;
}

void element_writer::write_declared_charset(const char* name, size_t name_length, bool content) {
    ser_buffer* b = b_;
    buffer_append_char(b, ' ');
    buffer_append_len(b, name, name_length);
    buffer_append_len(b, "=\"", 2);
    if (content) {
        const char* type = b->meta_media_type && b->meta_media_type[0] ? b->meta_media_type : "text/html";
        ser_append_escaped(b, type, std::strlen(type), SER_ESCAPE_ATTR_XML);
        buffer_append_len(b, "; charset=", 10);
    }
    const char* charset = b->meta_charset ? b->meta_charset : "UTF-8";
    ser_append_escaped(b, charset, std::strlen(charset), SER_ESCAPE_ATTR_XML);
    buffer_append_char(b, '"');
}

void element_writer::write_attribute(const qname& q, quorvel_element* e, quorvel_attribute* a) {
    ser_buffer* b = b_;
    size_t vlen;
    const char* value = quorvel_attribute_pending(a) ? ser_pending_value(a, document(), &vlen) : ser_attr_value(a, &vlen);
    ser_xml_text fixed;
    if (value && !(value = fixed.apply(b, value, &vlen))) return;
    // HTML output is UTF-8: a meta element of the page that declares
    // another encoding declares UTF-8 instead, or a reader would decode the
    // text by the page's old encoding.
    char declared[kMetaValueRoom];
    if (html_document_ && b->html && value && !q.prefix && bytes_equal(q.name, q.name_length, "meta"))
        value = utf8_declaration(e, a, value, &vlen, declared);

    // The name: re-prefixed from the namespace record when it has a prefix.
    const char* name = a->name;
    size_t name_length = a->name_length;
    const char* prefix = nullptr;
    size_t prefix_length = 0;
    const char* local = name;
    size_t local_length = name_length;
    auto* ns = static_cast<quorvel_attr_ns*>(quorvel_link_get(a, &a->ns));
    if (const char* p = ns ? quorvel_attr_ns_prefix(ns) : nullptr; p && p[0]) {
        size_t pl = std::strlen(p);
        if (name_length > pl && std::memcmp(name, p, pl) == 0 && name[pl] == ':') {
            local = name + pl + 1;
            local_length = name_length - pl - 1;
        } else {
            prefix = p;
            prefix_length = pl;
        }
    }

    if (!b->html && (prefix || !ser_parsed_names(document()).has(name)) &&
        (prefix ? !ser_ncname(prefix, prefix_length) || !ser_ncname(name, name_length) : !ser_qname(name, name_length))) {
        ser_refuse_name(b, "attribute name", prefix, prefix_length, name, name_length);
        return;
    }

    ser_escape_mode mode = SER_ESCAPE_ATTR_XML;
    if (b->html) {
        if (b->html_method_rules && !prefix && !q.prefix && local == name &&
            html_boolean_attribute(q.name, q.name_length, name, name_length, value, vlen)) {
            // Minimized: the name alone.
            buffer_append_char(b, ' ');
            buffer_append_len(b, name, name_length);
            return;
        }
        mode = SER_ESCAPE_ATTR_HTML;
        // URI attributes are percent-encoded; name only where it is one (a).
        if (!b->html_uri_as_is &&
            (bytes_equal(local, local_length, "href") || bytes_equal(local, local_length, "src") ||
             (bytes_equal(local, local_length, "name") && !q.prefix && q.name_length == 1 &&
              (q.name[0] == 'a' || q.name[0] == 'A'))))
            mode = SER_ESCAPE_URI_HTML;
    }

    const size_t head = 1 + (prefix ? prefix_length + 1 : 0) + name_length + 2;
    if (mode == SER_ESCAPE_ATTR_XML && ser_may_keep_references(document(), value, vlen)) [[unlikely]] {
        // A reference the parser kept stays a reference.
        const size_t mark = b->length;
        buffer_append_char(b, ' ');
        append_qualified_name(b, prefix, name, name_length);
        buffer_append_len(b, "=\"", 2);
        if (ser_write_kept_value(b, document(), e, a->name, a->name_length, value, vlen, &kept_raw_)) {
            buffer_append_char(b, '"');
            return;
        }
        b->length = mark;
        b->data[mark] = '\0';
    }
    if (vlen > SIZE_MAX / 2 || !buffer_ensure_capacity(b, head + vlen + kSerEscapeSlack + 1)) {
        b->out_of_memory = 1;
        return;
    }
    char* out = b->data + b->length;
    *out++ = ' ';
    if (prefix) {
        out = ser_copy_name(out, prefix, prefix_length);
        *out++ = ':';
    }
    out = ser_copy_name(out, name, name_length);
    *out++ = '=';
    *out++ = '"';
    if (vlen && mode == SER_ESCAPE_URI_HTML && b->html_uri_printable) {
        out = write_printable_uri(out, value, vlen);
        if (!out) return;
    } else if (vlen) {
        out = mode == SER_ESCAPE_ATTR_XML ? ser_escape::escape_into<SER_ESCAPE_ATTR_XML>(b, out, value, vlen, 1)
                                          : ser_escape_into(b, out, value, vlen, mode, 1);
        if (!out) {
            ser_refused_char_in("value of attribute", name, name_length);
            return;
        }
    }
    *out++ = '"';
    *out = '\0';
    b->length = static_cast<size_t>(out - b->data);
}

// A URI attribute value at out (with n + kSerEscapeSlack + 1 bytes free
// there) by html_uri_printable: runs of printable ASCII escaped as any HTML
// attribute value, every other byte as %XX. Returns the end, with a byte
// free behind it, or NULL when the buffer could not grow.
char* element_writer::write_printable_uri(char* out, const char* v, size_t n) {
    ser_buffer* b = b_;
    auto printable = [](char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F; };
    const char* end = v + n;
    while (v < end) {
        const char* run = v;
        while (v < end && printable(*v)) v++;
        // Room for the rest, each byte escaped at worst, and the slack.
        const size_t rest = static_cast<size_t>(end - run);
        b->length = static_cast<size_t>(out - b->data);
        if (rest > SIZE_MAX / 8 || !buffer_ensure_capacity(b, 6 * rest + kSerEscapeSlack + 2)) {
            b->out_of_memory = 1;
            return nullptr;
        }
        out = b->data + b->length;
        // Behind the run, room stays for the bytes after it as %XX.
        if (v > run && !(out = ser_escape_into(b, out, run, static_cast<size_t>(v - run), SER_ESCAPE_ATTR_HTML,
                                               3 * static_cast<size_t>(end - v) + 1)))
            return nullptr;
        for (; v < end && !printable(*v); v++) {
            const auto c = static_cast<unsigned char>(*v);
            *out++ = '%';
            *out++ = "0123456789ABCDEF"[c >> 4];
            *out++ = "0123456789ABCDEF"[c & 15];
        }
    }
    return out;
}

// Children other than elements, inside frame f.
void element_writer::write_child(quorvel_node* node, ser_frame* f) {
    ser_buffer* b = b_;
    const bool layout = indenting_ && (!b->html || b->html_indent);
    switch (node->kind) {
        case QUORVEL_NODE_TEXT: {
            auto* t = reinterpret_cast<quorvel_text*>(node);
            size_t n;
            const char* s = ser_text_content(t, &n);
            ser_xml_text fixed;
            if (s && !(s = fixed.apply(b, s, &n))) return;
            const bool raw = t->head.flags & kTextNoEscape;
            bool own_lines = false;
            if (indenting_) {
                if (f->texts_blank && layout && !f->inline_content) return;
                bool blank = all_whitespace(s, n);
                // Whitespace between indented children is replaced by the layout.
                if (layout && !f->inline_content && blank) return;
                if (!blank && b->indent_text) {
                    own_lines = true;
                    buffer_append_newline(b);
                    if (layout) buffer_append_indent(b);
                }
            }
            if (f->is_cdata && !raw) {
                if (n && !gather_cdata(f, s, n)) return;
            } else {
                flush(f);
                if (raw || (f->html_class & kHtmlRawText))
                    put_text(s, n);
                else if (n)
                    put_escaped_text(s, n, node);
            }
            if (own_lines) buffer_append_newline(b);
            return;
        }
        case QUORVEL_NODE_CDATA: {
            const char* s = reinterpret_cast<quorvel_comment*>(node)->content;
            if (f->is_cdata) {
                if (s && s[0] && !gather_cdata(f, s, std::strlen(s))) return;
                return;
            }
            flush(f);
            cdata_serialize(node, b);
            return;
        }
        case QUORVEL_NODE_COMMENT:
        case QUORVEL_NODE_PI:
            flush(f);
            if (layout && !f->inline_content) {
                buffer_append_indent(b);
                g_node_vtables[node->kind]->serialize(node, b);
                buffer_append_newline(b);
            } else {
                g_node_vtables[node->kind]->serialize(node, b);
            }
            return;
        default:
            flush(f);
            if (node->kind >= 0 && node->kind < 11 && g_node_vtables[node->kind])
                g_node_vtables[node->kind]->serialize(node, b);
            return;
    }
}

bool element_writer::gather_cdata(ser_frame* f, const char* s, size_t n) {
    if (f->cdata_capacity - f->cdata_length < n + 1) {
        size_t cap = f->cdata_capacity ? f->cdata_capacity : 128;
        while (cap - f->cdata_length < n + 1) {
            if (cap > SIZE_MAX / 2) {
                abort_walk();
                return false;
            }
            cap *= 2;
        }
        char* fresh = static_cast<char*>(ser_work_resize(f->cdata_text, f->cdata_length, cap, &f->cdata_release));
        if (!fresh) {
            abort_walk();
            return false;
        }
        f->cdata_text = fresh;
        f->cdata_capacity = cap;
    }
    std::memcpy(f->cdata_text + f->cdata_length, s, n);
    f->cdata_length += n;
    f->cdata_text[f->cdata_length] = '\0';
    f->cdata_pending = 1;
    return true;
}

void element_writer::close_frame(ser_frame* f) {
    ser_buffer* b = b_;
    b->depth--;
    flush(f);
    if (f->cdata_text) {
        ser_work_release(f->cdata_text, f->cdata_release);
        f->cdata_text = nullptr;
        f->cdata_length = f->cdata_capacity = 0;
    }
    if (b->html) {
        if (f->end_tag_own_line && indenting_) {
            if (b->html_indent) {
                if (b->length && b->data[b->length - 1] != '\n') buffer_append_char(b, '\n');
                buffer_append_indent(b);
            } else {
                buffer_append_newline(b);
            }
        }
    } else {
        // XML: indentation, end tag and line feed in one store.
        quorvel_element* e = f->element;
        bool feed = false;
        if (indenting_ && !is_top(e)) {
            // Text after the element keeps it on its line, unless that text
            // is blank in laid-out content and so gives way to the layout.
            // Inside content kept on its lines (mixed content, a
            // suppress-indentation element) nothing is added.
            quorvel_node* next = ser_next_sibling(&e->head);
            ser_frame* parent = frames_.below_top();
            feed = !(parent && parent->inline_content) &&
                   (!next || next->kind != QUORVEL_NODE_TEXT || (parent && !parent->inline_content));
        }
        qname q{f->prefix, f->prefix_length, f->name, f->name_length};
        size_t width = indent_width(!f->inline_content);
        size_t n = width + q.length() + 4;
        if (!buffer_ensure_capacity(b, n + 1)) return;
        char* out = write_indent(b->data + b->length, width);
        *out++ = '<';
        *out++ = '/';
        out = q.write(out);
        *out++ = '>';
        if (feed) *out++ = '\n';
        *out = '\0';
        b->length = static_cast<size_t>(out - b->data);
        b->at_line_start = feed;
        return;
    }
    qname q{f->prefix, f->prefix_length, f->name, f->name_length};
    put_end_tag(q);
    quorvel_element* e = f->element;
    ser_frame* parent = frames_.below_top();
    if (indenting_ && !is_top(e) && !(parent && (parent->suppressed || parent->space_preserved)) &&
        html_break_after_elem(e, f->html_class))
        buffer_append_newline(b);
}

}  // namespace

unsigned char html_elem_sem_flags(const quorvel_element* e) {
    if (!e) return 0;
    quorvel_element_ext* ext = quorvel_elem_ext(e);
    if (ser_element_prefix(ext)) return 0;
    const char* name = quorvel_elem_name_raw(e);
    if (!name) return 0;
    return html_class_of(name, ser_local_name_length(e, name));
}

int is_cdata_element(const ser_buffer* b, const quorvel_element* e) {
    return b ? ser_element_listed(b->cdata_names, b->cdata_count, e) : 0;
}

int ser_element_listed(const char* const* names, size_t count, const quorvel_element* e) {
    if (!names || !e || count == 0 || e->head.kind != QUORVEL_NODE_ELEMENT) return 0;
    const char* name = quorvel_elem_name_raw(e);
    if (!name) return 0;
    const char* prefix = ser_element_prefix(quorvel_elem_ext(e));
    size_t pl = prefix ? std::strlen(prefix) : 0;
    for (size_t i = 0; i < count; i++) {
        const char* entry = names[i];
        if (!entry) continue;
        if (entry[0] == 'Q' && entry[1] == '{') {
            // An expanded name, Q{uri}local: the element's namespace counts,
            // not its prefix.
            const char* close = std::strchr(entry + 2, '}');
            if (!close) continue;
            const char* local = std::strchr(name, ':');
            local = local ? local + 1 : name;
            if (std::strcmp(close + 1, local) != 0) continue;
            const char* uri = quorvel_element_get_namespace_uri(const_cast<quorvel_element*>(e));
            size_t ul = uri ? std::strlen(uri) : 0;
            if (ul == static_cast<size_t>(close - entry - 2) && (!ul || std::memcmp(uri, entry + 2, ul) == 0)) return 1;
            continue;
        }
        if (prefix) {
            if (std::strncmp(entry, prefix, pl) == 0 && entry[pl] == ':' && std::strcmp(entry + pl + 1, name) == 0)
                return 1;
        } else if (std::strcmp(entry, name) == 0) {
            return 1;
        }
    }
    return 0;
}

int ser_xml_space(quorvel_element* e, quorvel_document* doc) {
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        // The xml prefix is bound to its namespace alone, and no other prefix is.
        if (a->name_length != 9 || !a->name || std::memcmp(a->name, "xml:space", 9) != 0) continue;
        size_t n;
        const char* v = quorvel_attribute_pending(a) ? ser_pending_value(a, doc, &n) : ser_attr_value(a, &n);
        // Blanks around the value apart, as a reader of the attribute's
        // enumerated type takes it.
        while (n && (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r')) v++, n--;
        while (n && (v[n - 1] == ' ' || v[n - 1] == '\t' || v[n - 1] == '\n' || v[n - 1] == '\r')) n--;
        if (bytes_equal(v, n, "preserve")) return kSerSpacePreserve;
        if (bytes_equal(v, n, "default")) return kSerSpaceDefault;
        return kSerSpaceNone;
    }
    return kSerSpaceNone;
}

bool ser_space_preserved_above(quorvel_element* e) {
    quorvel_document* doc = nullptr;
    for (quorvel_element* a = e ? quorvel_element_parent(e) : nullptr; a; a = quorvel_element_parent(a)) {
        if (!a->first_attr) continue;
        if (!doc) doc = quorvel_element_get_document(a);
        const int space = ser_xml_space(a, doc);
        if (space != kSerSpaceNone) return space == kSerSpacePreserve;
    }
    return false;
}

const char* ser_pending_value(quorvel_attribute* a, quorvel_document* doc, size_t* n) {
    const char* value = quorvel_attribute_decode_in(doc, a, n);
    return value ? value : "";
}

int ser_children_have_text(const quorvel_node* c) {
    for (; c; c = ser_next_sibling(c)) {
        if (c->kind == QUORVEL_NODE_CDATA) return 1;
        if (c->kind == QUORVEL_NODE_TEXT) {
            size_t n;
            const char* s = ser_text_content(reinterpret_cast<const quorvel_text*>(c), &n);
            if (!all_whitespace(s, n)) return 1;
        }
    }
    return 0;
}

void ser_frame_cd_flush(ser_buffer* b, ser_frame* f) {
    if (!b || !f || !f->cdata_pending) return;
    ser_write_cdata_sections(b, f->cdata_text, f->cdata_length);
    f->cdata_pending = 0;
    f->cdata_length = 0;
}

namespace {

// Indentation the plain walk can write: a unit below 2^16 bytes and a start
// depth of sane size (the general walk handles the absurd ones, failing
// their reservations).
bool plain_indent_fits(const ser_buffer* b) {
    size_t unit = b->indent_string && b->indent_string[0] ? std::strlen(b->indent_string)
                                                          : static_cast<size_t>(b->indent);
    return unit < 65536 && b->depth < (1 << 20);
}

}  // namespace

int serialize_element_internal(quorvel_element* element, ser_buffer* b, int top) {
    if (!element || !b || element->head.kind != QUORVEL_NODE_ELEMENT || !quorvel_elem_name_raw(element)) return 0;
    // Without layout, CDATA sections or XHTML rules the plain walk writes the
    // same bytes. It needs a block to write into, and a buffer that has not
    // failed before: the general walk stops after the first element there.
    if (g_ser_plain_walk && !(top && b->top_declarations) && !b->html && !b->xhtml && !b->xml_from_html && b->cdata_count == 0 &&
        b->suppress_count == 0 && !b->out_of_memory &&
        b->data &&
        b->capacity > b->length &&
        (b->indent <= 0 || (!b->indent_text && !b->whitespace_text_inline && plain_indent_fits(b)))) {
        ser_write_plain_xml_top(element, b, top != 0);
        return 0;
    }
    element_writer(element, b, top).run();
    return 0;
}
