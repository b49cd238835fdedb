// The serializer's shared records and writers: the growable output buffer
// with its layout switches, the writers of every node kind (reached through
// the per-kind node tables), the element writer with its plain walk for XML
// without layout, and the document writer; the subsystem's working memory
// and the escaping kernels.
// The XSLT processor builds its own ser_buffer and calls buffer_append,
// serialize_element_internal and quorvel_document_serialize_ex, so the field
// order of ser_buffer and serialize_ex_options is fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/core.h"
#include "dom/dom.h"

// ---- Working memory ------------------------------------------------------------------
// Working memory of the output subsystem: buffers, stacks and tables that
// live for one call. It comes from the calling thread's allocation hook
// (or g_ser_realloc, plain realloc by default, when no hook is set) and goes
// back through the matching release, which each block remembers. Text
// handed to a caller is always a plain malloc block, released with free
// (quorvel_free_string), whatever hooks the thread has.

using ser_realloc_fn = void* (*)(void* block, size_t size);
extern thread_local constinit ser_realloc_fn g_ser_realloc;

// size bytes; NULL when memory ran out. *release tells how the block goes
// back (NULL: it is a malloc block, resized in place with g_ser_realloc).
void* ser_work_alloc(size_t size, quorvel_release_fn* release);
// Makes block (NULL, or size_t keep bytes in use out of a block made by
// ser_work_alloc) size bytes long, keeping its first keep bytes. NULL on
// failure, with block unchanged and still owned by the caller.
void* ser_work_resize(void* block, size_t keep, size_t size, quorvel_release_fn* release);
inline void ser_work_release(void* block, quorvel_release_fn release) {
    if (block) quorvel_hooked_release(block, release);
}
// Turns a working block holding length bytes and a NUL into text for the
// caller: the block itself when it is a malloc block (cut down when much of
// it is unused), else a malloc copy, the block released. NULL (the block
// released) when the copy cannot be made.
char* ser_work_hand_out(char* block, size_t length, size_t capacity, quorvel_release_fn release);

// ---- Output buffer ------------------------------------------------------------------

struct ser_buffer {
    char* data;              // working memory; NUL at data[length] after every successful append
    size_t length;           // bytes written, NUL not counted
    size_t capacity;         // bytes allocated for data, 0 when nothing is allocated
    int depth;               // element nesting: a line's indentation is depth units
    int indent;              // spaces per unit; 0 or less turns newlines and indentation off
    const char* indent_string;  // not owned; when non-empty, one unit is this string
    int indent_text;         // text children on lines of their own; no newline right after one
    int expand_empty;        // XML: empty elements as start and end tag instead of "/>"
    int whitespace_text_inline;  // any text or CDATA child keeps the content unindented
    int at_line_start;       // the last tracked append ended with a line feed
    const char* const* cdata_names;  // not owned: qualified names written as CDATA; NULL entries skipped
    size_t cdata_count;      // entries of cdata_names; 0 turns the feature off
    // Names, as cdata_names gives them, of elements inside which indentation
    // adds no white space (not owned; 0 entries turns the feature off).
    const char* const* suppress_names;
    size_t suppress_count;
    // HTML output by the serialization rules of XSLT: a boolean attribute
    // whose value is its name is written as the name alone, and every
    // processing instruction, at the top too, ends with '>'.
    int html_method_rules;
    int html;                // HTML output rules; PIs end with ">"
    int html_indent;         // HTML output may be indented at all
    int xhtml;               // XHTML rules: Content-Type meta, XHTML namespace, " />"
    int xhtml_rules;         // kSerXhtml* bits: how the XHTML rules apply (0: as above)
    const char* meta_charset;  // charset of the meta line, NULL for "UTF-8"
    const char* meta_media_type;  // media type of the meta line, NULL for "text/html"
    // HTML output whose head declares the encoding it is written in
    // (include-content-type): a Content-Type meta of the head says
    // "text/html; charset=" meta_charset, a meta charset of the head names
    // meta_charset. XHTML output does so wherever it adds its meta line.
    int html_content_type;
    int out_of_memory;       // set by the first failed growth, never cleared
    // XML output of an HTML document, whose nodes may hold what XML cannot:
    // characters outside XML's set are written as U+FFFD, comments get a
    // space inside "--" and after a final '-', and a DOCTYPE that XML cannot
    // hold is left out or written in part (ser_xml_text, ser_write_xml_comment,
    // ser_write_xml_doctype).
    int xml_from_html;
    int html_uri_as_is;      // HTML: URI attributes (href, src, name of a) are not %-escaped
    // HTML: URI attributes escape only the bytes outside printable ASCII
    // (0x20..0x7E), as escape-uri-attributes of the serialization methods
    // does: a space stays a space. Off: every byte outside '!'..'~'.
    int html_uri_printable;
    // Declarations the top element's start tag carries besides its own: an
    // element written alone keeps the bindings its ancestors gave. Not owned.
    const char* top_declarations;
    // Indentation adds no white space inside an element where xml:space is
    // "preserve" (set on it or inherited; "default" on a descendant lays
    // that one out again): the serialization methods of XSLT and
    // fn:serialize. The C API's pretty printer leaves it off.
    int keep_preserved_space;
    // How data goes back (see the working memory above): NULL for a malloc block, grown
    // with realloc. Last, so that a caller that zeroes the fields it does
    // not set gets a malloc buffer.
    quorvel_release_fn release;
};

// Bit 0: bytes text escaping replaces ('&', '<', '>'). Bit 1: bytes that
// matter in attribute values ('"', '&', '\'', '<', '>').
extern const unsigned char quorvel_escape_table[256];

// While the thread has no allocation hook, every allocation of the output
// subsystem (buffer, frame stack, CDATA gathering, canonical XML) goes
// through this realloc-shaped function, so that tests can make any of them
// fail. Its results are released with free. With a hook, the hook serves
// them instead: g_ser_realloc and the working-memory functions are declared
// in the working memory above.

// Appends never report: a failed growth sets out_of_memory and drops the append.
void buffer_append(ser_buffer* b, const char* text);
void buffer_append_len(ser_buffer* b, const char* bytes, size_t n);
void buffer_append_char(ser_buffer* b, char c);
void buffer_append_newline(ser_buffer* b);
void buffer_append_indent(ser_buffer* b);
// Growth rule: 1024 bytes first, then doubling until n bytes are free at
// data + length. False (and out_of_memory set, the block kept) on failure.
bool ser_buffer_grow(ser_buffer* b, size_t n);
// Makes room for n more bytes (text and NUL) at data + length, so that a
// writer can store them directly and advance length itself.
inline bool buffer_ensure_capacity(ser_buffer* b, size_t n) {
    return b->capacity - b->length >= n || ser_buffer_grow(b, n);
}
void append_qualified_name(ser_buffer* b, const char* prefix, const char* local, size_t local_length);

// Makes b an empty buffer with a first block of 1024 bytes holding "" and
// every other field zero; false when the block cannot be allocated.
bool ser_buffer_init(ser_buffer* b);
// The same for an entry point's own buffer, with a first block sized for
// about expected bytes (0: the size of the thread's previous output).
bool ser_buffer_init_for(ser_buffer* b, size_t expected);
// Hands the text out (a block of little more than length + 1 bytes) and
// leaves the buffer empty; NULL (and the text freed) when out_of_memory was
// ever set.
char* ser_buffer_take(ser_buffer* b);
void ser_buffer_free(ser_buffer* b);

// An element's XML (or HTML, by ext) as quorvel_element_serialize_ext
// writes it, but without the declarations of what its ancestors bind: for
// callers that put their own on its start tag. Unlike that function, its
// indentation adds nothing where xml:space="preserve" is in effect and
// HTML URI attributes escape only what lies outside printable ASCII (the
// serialization methods' rules). Freed with quorvel_free_string.
// Whether the meta element declares an encoding: it has a charset, or it is
// a Content-Type pragma (http-equiv). html: attribute names in any case.
bool ser_meta_declares_charset(const quorvel_element* meta, bool html);

// With head_charset, HTML output declares that encoding in the head of an
// html element it writes (ser_buffer::html_content_type).
char* ser_element_as_written(quorvel_element* element, const quorvel_serialize_options* options,
                             const quorvel_serialize_ext_options* ext, const char* head_charset = nullptr);

// ---- Escaping ----------------------------------------------------------------------

// How a run of bytes is escaped. ORDER: the masks in the escaper's class table.
// The XML modes (TEXT, ATTR_XML, NS_URI) also refuse a character XML
// cannot hold (a C0 control other than TAB, LF and CR, U+FFFE, U+FFFF):
// the escaper then fails as ser_refuse_char says, since no escape of such
// a character reads back.
enum ser_escape_mode {
    SER_ESCAPE_TEXT,      // & < > and CR (as "&#13;")
    SER_ESCAPE_ATTR_XML,  // TAB LF CR " & < >
    SER_ESCAPE_ATTR_HTML, // CR " & < >
    SER_ESCAPE_URI_HTML,  // " & < >, and every byte outside '!'..'~' as %XX
    SER_ESCAPE_NS_URI,    // as ATTR_XML: a namespace name is an attribute value when read back
    SER_ESCAPE_TEXT_HTML, // as TEXT, every character taken (HTML reads them all)
};

// Room an escaping writer keeps free past the bytes still to copy: one
// replacement and the NUL.
constexpr size_t kSerEscapeSlack = 8;
// Escapes n bytes of text to out, a position inside b's block with at least
// n + kSerEscapeSlack + tail bytes free behind it, growing the block as
// replacements need. Returns the new end, leaving at least tail + 1 bytes
// free behind it, or NULL when growth failed (b then holds what was written
// up to there). length is not advanced: the caller does that.
char* ser_escape_into(ser_buffer* b, char* out, const char* text, size_t n, ser_escape_mode mode, size_t tail);
// Appends n bytes of text escaped by mode; unescaped runs are block copies.
// In HTML output (b->html) TEXT takes every character, as TEXT_HTML does.
void ser_append_escaped(ser_buffer* b, const char* text, size_t n, ser_escape_mode mode);
// The failure of an XML escaping mode at p, the first byte of a character
// XML cannot hold (in [p, end)): b stops taking text and hands none out
// (out_of_memory set, length at out and a NUL there) and the thread notes
// the character for the refusal text (see ser_note_refused_content).
// Always NULL.
char* ser_refuse_char(ser_buffer* b, char* out, const unsigned char* p, const unsigned char* end);
// Writes the text-escaped form of n bytes to dest and returns the end; the
// caller reserves 6 bytes per input byte (no replacement is longer).
char* emit_escaped_inline(char* dest, const char* text, size_t n);

// ---- Names --------------------------------------------------------------------------

// Classes of bytes in names: 1 may begin an ASCII name, 2 may stand in one.
extern const unsigned char* const kSerNameClasses;
// Whether s[0, n) is an NCName, any character considered.
bool ser_ncname_full(const char* s, size_t n);
// Whether s[0, n) is a QName: an NCName, or two joined by one colon.
bool ser_qname_text(const char* s, size_t n);

namespace ser_names {
// Bit i set for each byte i of s[0, n) that may stand in an ASCII name
// (colon included when kColon), and in *colons the bytes that are colons;
// bits of bytes read twice may repeat. Only the n bytes are read.
#if defined(__SSE2__)
template <bool kColon>
inline bool ascii_name_bytes(const char* s, size_t n, bool* colon) {
    auto valid = [](__m128i c, unsigned* colon_bits) {
        auto in = [](__m128i x, char lo, char hi) {
            return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(lo - 1))),
                                 _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(hi + 1))));
        };
        __m128i ok = _mm_or_si128(in(_mm_or_si128(c, _mm_set1_epi8(0x20)), 'a', 'z'), in(c, '0', '9'));
        ok = _mm_or_si128(ok, _mm_cmpeq_epi8(c, _mm_set1_epi8('_')));
        ok = _mm_or_si128(ok, in(c, '-', '.'));  // '-' and '.' are neighbours
        if (kColon) {
            __m128i colons = _mm_cmpeq_epi8(c, _mm_set1_epi8(':'));
            *colon_bits |= static_cast<unsigned>(_mm_movemask_epi8(colons));
            ok = _mm_or_si128(ok, colons);
        }
        return static_cast<unsigned>(_mm_movemask_epi8(ok)) == 0xFFFFu;
    };
    unsigned colon_bits = 0;
    bool ok;
    if (n >= 16) {
        ok = true;
        for (size_t i = 0; ok && i + 16 <= n; i += 16)
            ok = valid(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), &colon_bits);
        if (ok && n % 16) ok = valid(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16)), &colon_bits);
    } else if (n >= 8) {
        int64_t a, z;
        std::memcpy(&a, s, 8);
        std::memcpy(&z, s + n - 8, 8);
        ok = valid(_mm_set_epi64x(z, a), &colon_bits);
    } else if (n >= 4) {
        int32_t a, z;
        std::memcpy(&a, s, 4);
        std::memcpy(&z, s + n - 4, 4);
        ok = valid(_mm_set_epi32(z, a, z, a), &colon_bits);
    } else {
        ok = valid(_mm_set_epi8(s[0], s[0], s[0], s[0], s[0], s[n / 2], s[n / 2], s[n / 2], s[n / 2], s[n / 2],
                                s[n - 1], s[n - 1], s[n - 1], s[n - 1], s[n - 1], s[n - 1]),
                   &colon_bits);
    }
    *colon = colon_bits != 0;
    return ok;
}
#else
template <bool kColon>
inline bool ascii_name_bytes(const char* s, size_t n, bool* colon) {
    auto* p = reinterpret_cast<const unsigned char*>(s);
    unsigned char all = 1;
    bool any_colon = false;
    for (size_t i = 0; i < n; i++) {
        bool c = kColon && p[i] == ':';
        any_colon |= c;
        all &= (kSerNameClasses[p[i]] >> 1) | static_cast<unsigned char>(c);
    }
    *colon = any_colon;
    return all != 0;
}
#endif
}  // namespace ser_names

// Whether s[0, n) is an NCName (a name without colon): ASCII names in a few
// vector steps, the rest by ser_ncname_full.
inline bool ser_ncname(const char* s, size_t n) {
    if (!n) return false;
    bool colon;
    if (ser_names::ascii_name_bytes<false>(s, n, &colon) && (kSerNameClasses[static_cast<unsigned char>(s[0])] & 1))
        [[likely]]
        return true;
    return ser_ncname_full(s, n);
}
// ser_qname_text with the fast path of ser_ncname for names without colon.
inline bool ser_qname(const char* s, size_t n) {
    if (!n) return false;
    bool colon;
    if (ser_names::ascii_name_bytes<true>(s, n, &colon) && !colon &&
        (kSerNameClasses[static_cast<unsigned char>(s[0])] & 1)) [[likely]]
        return true;
    return ser_qname_text(s, n);
}
// Whether an element's prefix is "xmlns", which only namespace declarations
// carry: the default parser reads such an element, but no reader that keeps
// the namespace rules reads it back, so every writer refuses it (parsed or
// not).
inline bool ser_reserved_element_prefix(const char* prefix, size_t n) {
    return n == 5 && std::memcmp(prefix, "xmlns", 5) == 0;
}
// Whether s[0, n) may be a processing instruction's target: an NCName
// other than "xml" in any case.
bool ser_pi_target(const char* s, size_t n);
// Names the parser read are written as they were read, unchecked (the
// parser's names are XML names; "a:b:c" may be one in a document without
// namespaces): only names given through the tree API are checked. An
// element the tree API named carries kElemDocAddress; the parser's
// attribute names lie in the document's working copy of its input, which
// ser_parsed_names delimits.
inline bool ser_element_named_by_parser(const quorvel_element* e) { return !(e->eflags & kElemDocAddress); }
struct ser_parsed_names {
    const char* begin = nullptr;
    const char* end = nullptr;
    explicit ser_parsed_names(const quorvel_document* doc) {
        if (doc && doc->working_copy) {
            begin = doc->working_copy;
            end = begin + doc->retained_length;
        }
    }
    bool has(const char* name) const { return name >= begin && name < end; }
};
// Refuses the output for a name that is not a name of its kind (what:
// "element name", "attribute name", ...): the buffer stops taking text and
// hands none out, and the thread's refusal text names the first such name
// (prefix NULL for none). Entry points clear it first and report it.
void ser_refuse_name(ser_buffer* b, const char* what, const char* prefix, size_t prefix_length, const char* name,
                     size_t name_length);
// The record alone, for writers that keep no ser_buffer (canonical XML).
void ser_note_refused_name(const char* what, const char* prefix, size_t prefix_length, const char* name,
                           size_t name_length);
const char* ser_refused_name();
void ser_clear_refused_name();
// Refuses the output for content no XML parser would read back (what:
// "comment", "text in element", ...; shown names the node: its owner's
// name or the start of its content; why: "holds \"--\"", ...), with the
// refusal text as ser_refuse_name keeps it.
void ser_refuse_content(ser_buffer* b, const char* what, const char* shown, size_t shown_length, const char* why);
void ser_note_refused_content(const char* what, const char* shown, size_t shown_length, const char* why);
// Notes the character at p that an escaper refused (ser_refuse_char).
void ser_note_refused_char(const unsigned char* p, const unsigned char* end);
// Makes the refusal text of a noted character name its node (what, shown
// as in ser_refuse_content); false when no character was noted or a
// refusal text is already set. A character no writer named is reported
// as held by "content".
bool ser_refused_char_in(const char* what, const char* shown, size_t shown_length);
// Whether the content of a comment, a processing instruction's data or a
// CDATA section can be written as XML: only XML characters, and no "--"
// nor final '-' (comment), no "?>" (PI data), no "]]>" is checked by the
// CDATA writer itself. Else the reason, for ser_refuse_content.
const char* ser_comment_problem(const char* s, size_t n);
const char* ser_pi_data_problem(const char* s, size_t n);
const char* ser_chars_problem(const char* s, size_t n);
// Whether a namespace declaration of prefix (NULL or "" for the default
// namespace) to uri can be written: not of "xmlns", "xml" only to its own
// URI and no other prefix to it, nothing to the xmlns URI. A prefix
// undeclared (XML 1.1's form, which the lenient parser keeps in any
// document) is written as it is. Else the reason, for ser_refuse_content.
const char* ser_declaration_problem(const char* prefix, const char* uri);
// ser_declaration_problem, and for a declaration of an element's own list
// not repeated (its prefix declared before on the tag, see
// ser_prefix_set); else refuses the output (ser_refuse_content).
bool ser_declaration_fits(ser_buffer* b, bool repeated, const char* prefix, const char* uri);

// The prefixes declared on one start tag ("" for the default namespace):
// a few kept inline and compared in turn, a hash table once there are
// more, so a tag with many declarations is checked in linear time.
struct ser_prefix_set {
    struct entry {
        const char* p;
        size_t n;
    };
    static constexpr size_t kInline = 16;
    entry small[kInline];
    size_t count = 0;
    entry* table = nullptr;  // open addressing, capacity a power of two
    size_t capacity = 0;
    ser_prefix_set() = default;
    ser_prefix_set(const ser_prefix_set&) = delete;
    ser_prefix_set& operator=(const ser_prefix_set&) = delete;
    ~ser_prefix_set();
    // 1 when p (NULL for none) is new, 0 when it was added before, -1 when
    // memory ran out.
    int add(const char* p, size_t n);
    // Makes room for n prefixes in all, so that a tag with many declarations
    // sizes its table once instead of doubling it (each doubling clears and
    // refills a larger table); false when memory ran out.
    bool reserve(size_t n);
    // reserve() for the prefixes of a declaration list.
    template <typename Decl>
    bool reserve_for(const Decl* decls) {
        size_t n = 0;
        for (const Decl* d = decls; d; d = d->next) n++;
        return reserve(n);
    }
};
// Whether s[0, n) is an XML name (colons allowed anywhere), as an entity
// reference names its entity.
bool ser_xml_name(const char* s, size_t n);

// ---- XML output of HTML documents ----------------------------------------------------

// Position of the first byte of s[0, n) that begins no XML character: a
// control other than TAB, LF and CR, U+FFFE, U+FFFF, or ill-formed UTF-8;
// n when there is none.
size_t ser_xml_char_scan(const char* s, size_t n);

// Text as XML can hold it when b->xml_from_html is set: apply answers s
// itself, or a working copy in which each character XML cannot hold (and
// each ill-formed UTF-8 sequence) is U+FFFD, with *n updated; NULL (and
// b->out_of_memory set) when the copy cannot be made.
struct ser_xml_text {
    char* copy = nullptr;
    quorvel_release_fn release = nullptr;
    ser_xml_text() = default;
    ser_xml_text(const ser_xml_text&) = delete;
    ser_xml_text& operator=(const ser_xml_text&) = delete;
    ~ser_xml_text() { ser_work_release(copy, release); }
    const char* apply(ser_buffer* b, const char* s, size_t* n);
};

// "<!--" content "-->" as XML reads a comment: the characters as
// ser_xml_text gives them, a space between two '-' and after a final '-'.
void ser_write_xml_comment(ser_buffer* b, const char* content);
// The DOCTYPE as XML can hold it: nothing when its name is not an XML name
// of ASCII characters; the identifiers only when XML can hold them (a
// public one only with a system one).
void ser_write_xml_doctype(ser_buffer* b, const quorvel_doctype* d);

// ---- Node-kind writers ----------------------------------------------------------------

void element_serialize(const quorvel_node* node, ser_buffer* buffer);
void text_serialize(const quorvel_node* node, ser_buffer* buffer);
void comment_serialize(const quorvel_node* node, ser_buffer* buffer);
void cdata_serialize(const quorvel_node* node, ser_buffer* buffer);
void pi_serialize(const quorvel_node* node, ser_buffer* buffer);
void doctype_serialize(const quorvel_node* node, ser_buffer* buffer);
void document_serialize_impl(const quorvel_node* node, ser_buffer* buffer);
void entity_ref_serialize(const quorvel_node* node, ser_buffer* buffer);

void serialize_doctype_internal(const quorvel_doctype* doctype, ser_buffer* b);
// After a text node's escaping failed: names the text's element in the
// refusal text when a character was refused.
void ser_name_refused_text(const quorvel_node* text);
// Whether a comment's content, a processing instruction's data (NULL for
// none) can be written as XML; else refuses the output (ser_refuse_content).
bool ser_comment_fits(ser_buffer* b, const char* content, size_t n);
bool ser_pi_data_fits(ser_buffer* b, const char* target, const char* data);
// The only text of an element named in cdata_names: whitespace-only text
// as it is, anything else in CDATA sections split around "]]>".
void emit_cdata_checked(ser_buffer* b, const char* text, size_t n);
void emit_xhtml_meta(ser_buffer* b);
// "<![CDATA[" text "]]>", splitting every "]]>" across two sections.
void ser_write_cdata_sections(ser_buffer* b, const char* text, size_t n);
// Text bytes of a text node (NULL for empty or unreadable content).
inline const char* ser_text_content(const quorvel_text* t, size_t* length) {
    const char* s = quorvel_text_link_get(t, &t->content);
    *length = s ? t->length : 0;
    return s;
}

// ---- Walk helpers shared by the element writers --------------------------------------

// Position of the next-sibling link by kind (0: none), one load instead of
// a switch on the walk's hottest step. ORDER: quorvel_node_kind.
inline constexpr unsigned char kSerSiblingLink[11] = {32, 20, 24, 24, 32, 0, 0, 0, 0, 0, 24};
static_assert(offsetof(quorvel_element, next_sibling) == 32 && offsetof(quorvel_text, next_sibling) == 20 &&
              offsetof(quorvel_comment, next_sibling) == 24 && offsetof(quorvel_pi, next_sibling) == 32);

// Next sibling of any node kind; NULL past the last one and for kinds
// without a sibling link.
inline quorvel_node* ser_next_sibling(const quorvel_node* n) {
    auto kind = static_cast<uint32_t>(n->kind);
    if (kind > 10 || !kSerSiblingLink[kind]) return nullptr;
    auto* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(n) + kSerSiblingLink[kind]);
    return static_cast<quorvel_node*>(quorvel_link_get(n, field));
}

// Bytes of the local name: the stored length byte, measured past 254.
inline size_t ser_local_name_length(const quorvel_element* e, const char* name) {
    return e->name_length < 255 ? e->name_length : std::strlen(name);
}

// The element's prefix, or NULL for none (an empty prefix counts as none).
inline const char* ser_element_prefix(const quorvel_element_ext* ext) {
    const char* prefix = ext ? quorvel_ext_prefix(ext) : nullptr;
    return prefix && prefix[0] ? prefix : nullptr;
}

// strlen for the short strings prefixes are: the first bytes inline.
inline size_t ser_short_strlen(const char* s) {
    for (size_t i = 0; i < 8; i++)
        if (!s[i]) return i;
    return 8 + std::strlen(s + 8);
}

// Value bytes of an attribute as stored (inline or by pointer).
inline const char* ser_attr_value(const quorvel_attribute* a, size_t* n) {
    *n = static_cast<size_t>(a->value_length & ~kAttrInlineValue);
    if (a->value_length & kAttrInlineValue) return a->inline_value;
    if (!a->value) *n = 0;
    return a->value ? a->value : "";
}

// An attribute value still holding references, decoded into the document's
// pool and stored back (under the document's lazy lock, as every reader
// does), so the next read finds it decoded; as it is when decoding fails or
// there is no document. Its length goes to n.
const char* ser_pending_value(quorvel_attribute* a, quorvel_document* doc, size_t* n);

// A parsed attribute value holding a reference the parser kept as written
// (an entity nothing it read declares): its pieces in order, emit(context,
// text, n, reference) for each, text to be escaped as ever and a reference
// to be written as it is. False, with nothing emitted, when the value holds
// no such reference or is not what the start tag's raw value reads as (it
// was set anew); false after emitting when emit answered false.
using ser_piece_fn = bool (*)(void* context, const char* text, size_t n, bool reference);
// The start tag as written of the element a writer is on, read once for
// all its values: read again for each value, an element with many of them
// cost the square of their number. One per writing (it points into the
// document being written); the values are looked for in the order they
// were written.
struct ser_kept_raw {
    const quorvel_element* element = nullptr;
    const char** names = nullptr;  // names, then values, in one block
    size_t count = 0;
    size_t next = 0;           // where the next value's search begins
    size_t* sorted = nullptr;  // the indexes by name, made when values come in another order
    ser_kept_raw() = default;
    ser_kept_raw(const ser_kept_raw&) = delete;
    ser_kept_raw& operator=(const ser_kept_raw&) = delete;
    ~ser_kept_raw() {
        std::free(names);
        std::free(sorted);
    }
};
// Work done reading values for kept references (raw attributes listed and
// compared, bytes read), counted per thread: the cost tests read it.
extern thread_local uint64_t ser_kept_reference_steps;
// Canonical-form namespace bookkeeping steps (prefix table probes, binding
// stack entries walked), counted per thread for the cost tests.
extern thread_local uint64_t ser_c14n_steps;
bool ser_kept_reference_pieces(quorvel_document* doc, quorvel_element* e, const char* name, size_t name_length,
                               const char* value, size_t value_length, ser_piece_fn emit, void* context,
                               ser_kept_raw* raw);
// Whether writing an attribute value of this document must look for kept
// references: a parsed document (with or without a DOCTYPE: the default
// parser keeps an undeclared reference either way), a value with '&'.
inline bool ser_may_keep_references(const quorvel_document* doc, const char* value, size_t n) {
    return doc && doc->working_copy && n && std::memchr(value, '&', n);
}
// Writes the value's pieces into b, escaped as XML attribute text; false
// (nothing written) when ser_kept_reference_pieces finds none.
bool ser_write_kept_value(ser_buffer* b, quorvel_document* doc, quorvel_element* e, const char* name,
                          size_t name_length, const char* value, size_t value_length, ser_kept_raw* raw);

// Copies n bytes where n is usually a short name; the end of the copy.
inline char* ser_copy_name(char* out, const char* s, size_t n) {
    quorvel_copy_short(out, s, n);
    return out + n;
}

// ---- Element writer ----------------------------------------------------------------------

// One open element of the element writer.
struct ser_frame {
    quorvel_element* element;
    size_t name_length;      // of the local name
    int inline_content;      // no line breaks or indentation inside
    int cdata_pending;       // cdata_text holds text still to be written as a section
    int end_tag_own_line;    // HTML: the end tag goes on a line of its own
    char* cdata_text;        // gathered text of a cdata-section element; NULL until used
    size_t cdata_length;
    size_t cdata_capacity;
    quorvel_release_fn cdata_release;  // how cdata_text goes back (working memory above)
    // Kept so closing needs no second look at the records.
    const char* name;
    const char* prefix;      // NULL or non-empty
    size_t prefix_length;
    const char* default_ns;  // URI of the nearest default declaration among the open frames
    unsigned char html_class;  // kHtmlElems class of the element (HTML output only)
    unsigned char is_cdata;  // named in cdata_names
    unsigned char texts_blank;  // every text child is known to be whitespace only
    unsigned char suppressed;   // no layout inside: named in suppress_names, or inside one that is
    // xml:space="preserve" is in effect (keep_preserved_space): no layout
    // inside, though an xml:space="default" descendant is laid out again.
    unsigned char space_preserved;
    // inline_content as it would be without xml:space: what a descendant
    // that sets xml:space="default" goes back to.
    unsigned char inline_base;
    // The head whose Content-Type meta, or meta charset, says the output's
    // encoding (ser_buffer::html_content_type).
    unsigned char declares_charset;
};

// The xml:space attribute of e: kSerSpacePreserve, kSerSpaceDefault, or
// kSerSpaceNone when it has none (or another value).
constexpr int kSerSpaceNone = 0;
constexpr int kSerSpacePreserve = 1;
constexpr int kSerSpaceDefault = 2;
int ser_xml_space(quorvel_element* e, quorvel_document* doc);
// Whether xml:space="preserve" is in effect on e's parent, from its
// nearest ancestor that sets xml:space (an element written alone keeps
// the white space its ancestors make significant).
bool ser_space_preserved_above(quorvel_element* e);

// Writes the element and its subtree; top 1: no indentation before it and
// no line feed after it. depth is back to its starting value afterwards.
int serialize_element_internal(quorvel_element* element, ser_buffer* b, int top);
// The walk for XML without CDATA-section elements, XHTML rules or text on
// lines of its own, indented or not; the same bytes as the general walk,
// faster. serialize_element_internal takes it while g_ser_plain_walk is set
// (tests clear it to compare the two walks). top as there.
void ser_write_plain_xml(quorvel_element* element, ser_buffer* b);
void ser_write_plain_xml_top(quorvel_element* element, ser_buffer* b, bool top);
extern thread_local constinit bool g_ser_plain_walk;
// Writes and clears the CDATA text gathered in frame (nothing when none).
void ser_frame_cd_flush(ser_buffer* b, ser_frame* frame);

constexpr unsigned char kHtmlVoid = 1;
constexpr unsigned char kHtmlInline = 2;
constexpr unsigned char kHtmlBlock = 4;
constexpr unsigned char kHtmlRawText = 8;
unsigned char html_elem_sem_flags(const quorvel_element* element);
int is_cdata_element(const ser_buffer* b, const quorvel_element* element);
// Whether element is named in names (count entries, as cdata_names gives them).
int ser_element_listed(const char* const* names, size_t count, const quorvel_element* element);
int ser_children_have_text(const quorvel_node* first_child);

// ---- Document writer ------------------------------------------------------------------------

// The extended settings of the document writer; also filled by the XSLT
// processor from its output settings.
// Variants of the XHTML rules (ser_buffer::xhtml_rules), as the xhtml output
// method of XSLT wants them.
// Elements keep their namespaces: an html element in no namespace stays
// there, and only a head in the XHTML namespace gets the Content-Type meta.
constexpr int kSerXhtmlKeepNamespaces = 1;
// No Content-Type meta at all.
constexpr int kSerXhtmlNoMeta = 2;
// The void elements of HTML5 (embed, source, track, wbr) are written " />" too.
constexpr int kSerXhtmlHtml5Voids = 4;

struct serialize_ex_options {
    const char* const* cdata_names;
    size_t cdata_count;
    int method;               // -1 XML, 1 HTML, any other value the document's kind
    int indent_text;
    int expand_empty;
    int whitespace_text_inline;
    int xhtml;
    int reserved;             // not read here
    const char* indent_string;
    int html_indent;
    int xhtml_rules;          // kSerXhtml* bits, read when xhtml is set
    int html_uri_as_is;       // HTML: URI attributes written as other attributes
    int keep_utf8;            // XML: the text stays UTF-8, the caller encodes it (ser_encode_xml)
    const char* const* suppress_names;  // as ser_buffer::suppress_names
    size_t suppress_count;
    int html_method_rules;    // as ser_buffer::html_method_rules
    const char* meta_media_type;  // as ser_buffer::meta_media_type
    int keep_preserved_space;     // as ser_buffer::keep_preserved_space
    int html_content_type;        // as ser_buffer::html_content_type
};

// ---- Output encodings ----------------------------------------------------------------
// The encodings XML output is written in: UTF-8, or a single-byte encoding
// the declaration names. Any other name (OTHER) is not written: the
// declaration names UTF-8 instead.
enum ser_encoding { SER_ENC_UTF8, SER_ENC_ASCII, SER_ENC_LATIN1, SER_ENC_CP1252, SER_ENC_OTHER };
ser_encoding ser_encoding_of(const char* name);
// The name a declaration gives for output asked for in name: name itself
// when the writers encode it, else "UTF-8".
const char* ser_declared_encoding_name(const char* name);
// The byte encoding cp in e, or -1 when e lacks it (UTF-8 and OTHER: -1
// beyond ASCII).
int ser_encoding_byte(ser_encoding e, uint32_t cp);
// Takes over XML text written as UTF-8 and returns it in encoding e, the
// characters e lacks as character references where XML allows them (a
// CDATA section is split around one); NULL when memory ran out or a
// character e lacks stands in a name, comment, processing instruction or
// DOCTYPE (ser_refused_name() then says where; name is the encoding's name
// for that text).
char* ser_encode_xml(char* text, ser_encoding e, const char* name);
// Keeps a refusal text as ser_refuse_content does, worded by the caller.
void ser_note_refusal(const char* text);

char* quorvel_document_serialize_ex(quorvel_document* doc, const quorvel_serialize_options* options,
                                    const serialize_ex_options* ex);

// ---- Escaping kernels ----------------------------------------------------------------
// Escaping kernels of the output subsystem, inline so that the element
// writer's hot paths get them without a call: byte classes per escape mode,
// the replacement texts, and the run copier that checks sixteen bytes at a
// time. Room rule everywhere: limit - out >= (bytes still to copy) +
// kSerEscapeSlack, so a run can be copied whole and one replacement (stored
// as a 6-byte block) written after it.

namespace ser_escape {

// Bit per ser_escape_mode: the bytes that mode must replace.
constexpr unsigned char kMaskText = 1 << SER_ESCAPE_TEXT;
constexpr unsigned char kMaskAttrXml = 1 << SER_ESCAPE_ATTR_XML;
constexpr unsigned char kMaskAttrHtml = 1 << SER_ESCAPE_ATTR_HTML;
constexpr unsigned char kMaskUriHtml = 1 << SER_ESCAPE_URI_HTML;
constexpr unsigned char kMaskNsUri = 1 << SER_ESCAPE_NS_URI;
constexpr unsigned char kMaskTextHtml = 1 << SER_ESCAPE_TEXT_HTML;
// Not a mode: the byte is no XML character in any context (a C0 control
// other than TAB, LF and CR).
constexpr unsigned char kBadChar = 1 << 6;
// The modes that refuse characters XML cannot hold.
template <ser_escape_mode M>
inline constexpr bool kChecksChars = M == SER_ESCAPE_TEXT || M == SER_ESCAPE_ATTR_XML || M == SER_ESCAPE_NS_URI;

struct tables {
    unsigned char cls[256];           // kMask* bits of the modes that replace the byte
    unsigned char entity_length[256];
    char entity[256][6];              // replacement text, not terminated
};

constexpr tables make_tables() {
    tables t{};
    auto set = [&t](unsigned char c, const char* text, unsigned char masks) {
        t.cls[c] |= masks;
        unsigned char n = 0;
        while (text[n]) {
            t.entity[c][n] = text[n];
            n++;
        }
        t.entity_length[c] = n;
    };
    constexpr unsigned char kTexts = kMaskText | kMaskTextHtml;
    // '&', '<' and '>' are replaced in every mode; text keeps '"'.
    set('&', "&amp;", kTexts | kMaskAttrXml | kMaskAttrHtml | kMaskUriHtml | kMaskNsUri);
    set('<', "&lt;", kTexts | kMaskAttrXml | kMaskAttrHtml | kMaskUriHtml | kMaskNsUri);
    set('>', "&gt;", kTexts | kMaskAttrXml | kMaskAttrHtml | kMaskUriHtml | kMaskNsUri);
    set('"', "&quot;", kMaskAttrXml | kMaskAttrHtml | kMaskUriHtml | kMaskNsUri);
    // A raw CR would come back as LF: always a character reference.
    set('\r', "&#13;", kTexts | kMaskAttrXml | kMaskAttrHtml | kMaskNsUri);
    // Controls XML cannot hold stop the XML modes (no replacement text).
    for (int c = 0; c < 0x20; c++)
        if (c != '\t' && c != '\n' && c != '\r') t.cls[c] |= kBadChar | kMaskText | kMaskAttrXml | kMaskNsUri;
    // 0xEF may begin U+FFFE or U+FFFF: the XML modes look at what follows,
    // and write the byte itself when it begins any other character.
    set(0xEF, "\xEF", kMaskText | kMaskAttrXml | kMaskNsUri);
    // Attribute value normalisation would turn raw TAB and LF into spaces.
    set('\t', "&#9;", kMaskAttrXml | kMaskNsUri);
    set('\n', "&#10;", kMaskAttrXml | kMaskNsUri);
    // URI attributes of HTML: every byte outside '!'..'~' is percent-encoded.
    for (int c = 0; c < 256; c++)
        if (c < '!' || c > '~') t.cls[c] |= kMaskUriHtml;
    return t;
}

inline constexpr tables kTables = make_tables();
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the replacement of one special byte (at most 6 bytes).
template <ser_escape_mode M>
inline char* write_replacement(char* out, unsigned char c) {
    if (M == SER_ESCAPE_URI_HTML && (c < '!' || c > '~')) {
        out[0] = '%';
        out[1] = kHexDigits[c >> 4];
        out[2] = kHexDigits[c & 15];
        return out + 3;
    }
    std::memcpy(out, kTables.entity[c], 6);
    return out + kTables.entity_length[c];
}

#if defined(__SSE2__)
// Lanes of v holding a byte that mode M replaces, as a bit mask.
template <ser_escape_mode M>
inline unsigned special_lanes(__m128i v) {
    auto eq = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    __m128i m = _mm_or_si128(_mm_or_si128(eq('&'), eq('<')), eq('>'));
    // Bytes up to 0x1F, compared unsigned.
    auto controls = [v] { return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v); };
    if constexpr (M == SER_ESCAPE_TEXT) {
        // Every control but TAB and LF (CR has its reference), and 0xEF.
        __m128i c = _mm_andnot_si128(_mm_or_si128(eq('\t'), eq('\n')), controls());
        m = _mm_or_si128(_mm_or_si128(m, c), eq(static_cast<char>(0xEF)));
    } else if constexpr (M == SER_ESCAPE_TEXT_HTML) {
        m = _mm_or_si128(m, eq('\r'));
    } else if constexpr (M == SER_ESCAPE_ATTR_XML || M == SER_ESCAPE_NS_URI) {
        // TAB, LF and CR have references; the other controls are refused.
        m = _mm_or_si128(_mm_or_si128(m, eq('"')), _mm_or_si128(controls(), eq(static_cast<char>(0xEF))));
    } else if constexpr (M == SER_ESCAPE_ATTR_HTML) {
        m = _mm_or_si128(m, _mm_or_si128(eq('"'), eq('\r')));
    } else {
        // Outside '!'..'~': at most 0x20 or at least 0x7F, compared unsigned.
        __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x20)), v);
        __m128i high = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x7F)), v);
        m = _mm_or_si128(_mm_or_si128(m, eq('"')), _mm_or_si128(low, high));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(m));
}

// First special position among n (4 to 16) bytes read as two overlapping
// halves lo (positions 0..h-1) and hi (positions n-h..n-1), or n.
template <ser_escape_mode M, typename Half>
inline size_t first_special_of_halves(Half lo, Half hi, size_t n) {
    constexpr unsigned h = sizeof(Half);
    __m128i v;
    if constexpr (h == 8)
        v = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
    else
        v = _mm_set_epi32(0, 0, static_cast<int>(hi), static_cast<int>(lo));
    unsigned lanes = special_lanes<M>(v);
    unsigned lo_lanes = lanes & ((1u << h) - 1);
    unsigned hi_lanes = (lanes >> h) & ((1u << h) - 1);
    size_t first = n;
    if (lo_lanes) first = static_cast<size_t>(__builtin_ctz(lo_lanes));
    if (hi_lanes) {
        size_t p = n - h + static_cast<size_t>(__builtin_ctz(hi_lanes));
        if (p < first) first = p;
    }
    return first;
}
#endif

// Copies the run of bytes up to the next one mode M replaces and returns
// its position (end when none). Bytes are stored before they are checked:
// out may receive bytes beyond the kept run, never beyond out + (end - s),
// and only advances over the kept ones.
template <ser_escape_mode M>
inline const unsigned char* copy_plain_run(const unsigned char* s, const unsigned char* end, char*& out) {
#if defined(__SSE2__)
    while (end - s >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        if (unsigned lanes = special_lanes<M>(v)) {
            unsigned k = static_cast<unsigned>(__builtin_ctz(lanes));
            out += k;
            return s + k;
        }
        s += 16;
        out += 16;
    }
    // Short rest: two overlapping loads cover it without reading past end.
    size_t n = static_cast<size_t>(end - s);
    if (n >= 8) {
        uint64_t lo, hi;
        std::memcpy(&lo, s, 8);
        std::memcpy(&hi, end - 8, 8);
        std::memcpy(out, &lo, 8);
        std::memcpy(out + n - 8, &hi, 8);
        size_t k = first_special_of_halves<M>(lo, hi, n);
        out += k;
        return s + k;
    }
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, s, 4);
        std::memcpy(&hi, end - 4, 4);
        std::memcpy(out, &lo, 4);
        std::memcpy(out + n - 4, &hi, 4);
        size_t k = first_special_of_halves<M>(lo, hi, n);
        out += k;
        return s + k;
    }
#endif
    constexpr unsigned char mask = static_cast<unsigned char>(1u << M);
    while (s < end && !(kTables.cls[*s] & mask)) *out++ = static_cast<char>(*s++);
    return s;
}

// Whether the special byte at s (before end) begins a character XML can
// hold: not a refused control, nor the first byte of U+FFFE or U+FFFF.
inline bool xml_char_at(const unsigned char* s, const unsigned char* end) {
    unsigned char c = *s;
    if (kTables.cls[c] & kBadChar) return false;
    return !(c == 0xEF && end - s >= 3 && s[1] == 0xBF && (s[2] & 0xFE) == 0xBE);
}

// Growth of a 16-byte block whose every byte is replaced (by at most 6).
constexpr size_t kBlockGrowth = 16 * 5;

// Makes room for (end - s) + kSerEscapeSlack + tail + extra bytes at out,
// which may move; false (data[length] a NUL) when the block cannot grow.
inline bool escape_room(ser_buffer* b, char*& out, char*& limit, const unsigned char* s, const unsigned char* end,
                        size_t tail, size_t extra) {
    size_t need = static_cast<size_t>(end - s) + kSerEscapeSlack + tail + extra;
    if (static_cast<size_t>(limit - out) >= need) return true;
    b->length = static_cast<size_t>(out - b->data);
    if (!buffer_ensure_capacity(b, need)) {
        b->data[b->length] = '\0';
        return false;
    }
    out = b->data + b->length;
    limit = b->data + b->capacity;
    return true;
}

// Escapes [s, end) to out, a position in b's block with at least
// (end - s) + kSerEscapeSlack + tail bytes free behind it, growing the
// block when replacements need more. Returns the new end (with at least
// tail + 1 bytes free behind it), or NULL when growth failed.
template <ser_escape_mode M>
char* escape_into(ser_buffer* b, char* out, const unsigned char* s, const unsigned char* end, size_t tail) {
    char* limit = b->data + b->capacity;
#if defined(__SSE2__)
    // Whole blocks: one test finds every special byte of the block, and the
    // plain bytes after each replacement are stored again from the input.
    while (end - s >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        unsigned lanes = special_lanes<M>(v);
        if (!lanes) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            s += 16;
            out += 16;
            continue;
        }
        if (!escape_room(b, out, limit, s, end, tail, kBlockGrowth)) return nullptr;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        const unsigned char* block = s;
        unsigned done = 0;  // bytes of the block in place
        for (;;) {
            unsigned k = static_cast<unsigned>(__builtin_ctz(lanes));
            out += k - done;
            if (kChecksChars<M> && !xml_char_at(block + k, end)) [[unlikely]]
                return ser_refuse_char(b, out, block + k, end);
            out = write_replacement<M>(out, block[k]);
            done = k + 1;
            lanes &= lanes - 1;
            if (done == 16) break;
            // The replacement overwrote the bytes stored after it. A store
            // of 16 input bytes puts them back when the input has them;
            // otherwise the short rest is left to the loop below.
            if (end - (block + done) < 16) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + done)));
            if (!lanes) {
                out += 16 - done;
                done = 16;
                break;
            }
        }
        s = block + done;
    }
#endif
    constexpr unsigned char mask = static_cast<unsigned char>(1u << M);
    for (;;) {
        s = copy_plain_run<M>(s, end, out);
        if (s == end) return out;
        // A short rest goes byte by byte, with room made at once for every
        // byte of it to be replaced.
        if (end - s <= 32) {
            if (!escape_room(b, out, limit, s, end, tail, 5 * static_cast<size_t>(end - s))) return nullptr;
            for (; s < end; s++) {
                unsigned char c = *s;
                if (kTables.cls[c] & mask) {
                    if (kChecksChars<M> && !xml_char_at(s, end)) [[unlikely]]
                        return ser_refuse_char(b, out, s, end);
                    out = write_replacement<M>(out, c);
                } else
                    *out++ = static_cast<char>(c);
            }
            return out;
        }
        if (kChecksChars<M> && !xml_char_at(s, end)) [[unlikely]]
            return ser_refuse_char(b, out, s, end);
        out = write_replacement<M>(out, *s++);
        if (!escape_room(b, out, limit, s, end, tail, 0)) return nullptr;
    }
}

template <ser_escape_mode M>
inline char* escape_into(ser_buffer* b, char* out, const char* text, size_t n, size_t tail) {
    auto* s = reinterpret_cast<const unsigned char*>(text);
    return escape_into<M>(b, out, s, s + n, tail);
}

// escape_into for the short values and texts most documents are made of:
// up to 16 bytes without a special byte are copied and checked inline, with
// one or two loads and one test; anything else goes to escape_into from the
// first special byte on.
template <ser_escape_mode M>
[[gnu::always_inline]] inline char* escape_into_short(ser_buffer* b, char* out, const char* text, size_t n,
                                                      size_t tail) {
    auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t k;  // the first special position, n when none
#if defined(__SSE2__)
    if (n >= 8 && n <= 16) {
        uint64_t lo, hi;
        std::memcpy(&lo, s, 8);
        std::memcpy(&hi, s + n - 8, 8);
        std::memcpy(out, &lo, 8);
        std::memcpy(out + n - 8, &hi, 8);
        k = first_special_of_halves<M>(lo, hi, n);
    } else if (n >= 4 && n < 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, s, 4);
        std::memcpy(&hi, s + n - 4, 4);
        std::memcpy(out, &lo, 4);
        std::memcpy(out + n - 4, &hi, 4);
        k = first_special_of_halves<M>(lo, hi, n);
    } else
#endif
    if (n < 4) {
        constexpr unsigned char mask = static_cast<unsigned char>(1u << M);
        for (k = 0; k < n && !(kTables.cls[s[k]] & mask); k++) out[k] = static_cast<char>(s[k]);
    } else {
        return escape_into<M>(b, out, s, s + n, tail);
    }
    if (k == n) return out + n;
    return escape_into<M>(b, out + k, s + k, s + n, tail);
}

}  // namespace ser_escape
