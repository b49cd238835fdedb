// Fuzz target for the writers with random options. A document is parsed,
// written with one of the document or element forms, and, when the output
// is meant to be XML, parsed again: it must parse, and writing the new
// document with the same options must give the same text (when nothing is
// indented). Whatever is written must also parse back in strict mode: the
// writers refuse what no parser reads back.
//
// The serialization methods' writer (no layout where xml:space="preserve"
// is in effect) is run on the root too: both element walks must give the
// same text, and a root that keeps its white space throughout must come
// out indented as it does unindented.
//
// The head's encoding declarations (HTML and XHTML output that names its
// encoding in the head, as the serialization methods do) are run on the
// root as well: without a meta element anywhere the HTML text is the text
// written without them, and the XHTML text, with or without them, parses
// back.
//
// Input: parse-flags byte, four option bytes, element-index byte, then the
// document.
//   option byte 0: form (see write()); byte 1: indent (low 3 bits),
//   declaration (bit 3), encoding (bits 4-5), indent_text (bit 6),
//   expand_empty (bit 7); byte 2: indent string (low 2 bits), method
//   (bits 2-4), html_indent (bit 5); byte 3: extension record size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "output/output.h"
#include "output/xhtml_element.h"

namespace {

struct options {
    int form = 0;
    quorvel_serialize_options basic{};
    quorvel_serialize_ext_options ext{};
    size_t ext_size = 0;
    size_t element_index = 0;
};

constexpr int kForms = 11;

// Writes doc in the chosen form. html is set when the output is HTML.
std::string write(quorvel_document* doc, const options& o, bool& html) {
    const quorvel_serialize_options* basic = &o.basic;
    html = false;
    switch (o.form) {
        case 0: return fuzz::take_string(quorvel_document_serialize(doc, basic));
        case 1: return fuzz::take_string(quorvel_document_serialize(doc, nullptr));
        case 2:
            html = o.ext_size >= 24 && o.ext.method == 1;
            return fuzz::take_string(quorvel_document_serialize_ext_sized(doc, basic, &o.ext, o.ext_size));
        case 3:
            html = o.ext.method == 1;
            return fuzz::take_string(quorvel_document_serialize_ext(doc, basic, &o.ext));
        case 4: html = true; return fuzz::take_string(quorvel_document_serialize_html(doc, basic));
        case 5: return fuzz::take_string(quorvel_serialize_document(doc));
        case 6: {
            size_t length = 0;
            size_t need = quorvel_document_serialize_into(doc, nullptr, 0, &length, basic);
            if (need == 0) return "";
            if (need != length + 1) fuzz::fail("two-call protocol: %zu for length %zu", need, length);
            std::vector<char> buffer(need);
            // One byte short first: nothing may be written.
            if (need > 1) {
                buffer[0] = 'x';
                quorvel_document_serialize_into(doc, buffer.data(), need - 1, nullptr, basic);
                if (buffer[0] != 'x') fuzz::fail("serialize_into wrote into a short buffer");
            }
            if (quorvel_document_serialize_into(doc, buffer.data(), need, &length, basic) != need)
                fuzz::fail("second call of the two-call protocol differs");
            if (buffer[length] != '\0') fuzz::fail("no NUL after the text");
            return std::string(buffer.data(), length);
        }
        case 7: {
            quorvel_element* e = fuzz::element_at(quorvel_document_root(doc), o.element_index);
            return fuzz::take_string(quorvel_element_serialize(e, basic));
        }
        case 8: {
            quorvel_element* e = fuzz::element_at(quorvel_document_root(doc), o.element_index);
            html = o.ext_size >= 24 && o.ext.method != 0;
            return fuzz::take_string(quorvel_element_serialize_ext_sized(e, basic, &o.ext, o.ext_size));
        }
        case 9: {
            quorvel_element* e = fuzz::element_at(quorvel_document_root(doc), o.element_index);
            html = o.ext.method != 0;
            return fuzz::take_string(quorvel_element_serialize_ext(e, basic, &o.ext));
        }
        default: {
            quorvel_element* e = fuzz::element_at(quorvel_document_root(doc), o.element_index);
            size_t length = 0;
            size_t need = quorvel_element_serialize_into(e, nullptr, 0, &length, basic);
            if (need == 0) return "";
            std::vector<char> buffer(need);
            if (quorvel_element_serialize_into(e, buffer.data(), need, &length, basic) != need)
                fuzz::fail("second call of the two-call protocol differs");
            return std::string(buffer.data(), length);
        }
    }
}

}  // namespace

// Whether an element or attribute name of doc holds a byte beyond ASCII:
// the default parser checks such name characters by byte class only, and
// names the parser read are written as read.
static bool names_beyond_ascii(quorvel_document* doc) {
    auto beyond = [](const char* name) {
        for (const char* c = name ? name : ""; *c; c++)
            if (static_cast<unsigned char>(*c) >= 0x80) return true;
        return false;
    };
    std::vector<quorvel_element*> pending;
    if (quorvel_element* root = quorvel_document_root(doc)) pending.push_back(root);
    while (!pending.empty()) {
        quorvel_element* e = pending.back();
        pending.pop_back();
        if (beyond(quorvel_element_name(e)) || beyond(quorvel_element_prefix(e))) return true;
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
            if (beyond(quorvel_attribute_get_name(a)) || beyond(quorvel_attribute_prefix(a))) return true;
        for (quorvel_element* c = quorvel_element_first_child(e, nullptr); c; c = quorvel_element_next_sibling(c, nullptr))
            pending.push_back(c);
    }
    return false;
}

// Whether xml:space="preserve" holds on every element below root and on
// root itself: set on root, and no "default" below it.
static bool preserved_throughout(quorvel_element* root) {
    quorvel_document* doc = quorvel_element_get_document(root);
    if (ser_xml_space(root, doc) != kSerSpacePreserve) return false;
    std::vector<quorvel_element*> pending{root};
    while (!pending.empty()) {
        quorvel_element* e = pending.back();
        pending.pop_back();
        if (ser_xml_space(e, doc) == kSerSpaceDefault) return false;
        for (quorvel_element* c = quorvel_element_first_child(e, nullptr); c; c = quorvel_element_next_sibling(c, nullptr))
            pending.push_back(c);
    }
    return true;
}

// The serialization methods' form of the root, indented, under both walks.
static void check_method_form(quorvel_document* doc, int indent) {
    quorvel_element* root = quorvel_document_root(doc);
    if (!root || indent <= 0) return;
    quorvel_serialize_options indented{indent, 0, nullptr};
    g_ser_plain_walk = false;
    std::string general = fuzz::take_string(ser_element_as_written(root, &indented, nullptr));
    g_ser_plain_walk = true;
    std::string plain = fuzz::take_string(ser_element_as_written(root, &indented, nullptr));
    if (general != plain)
        fuzz::fail("the walks differ\n--- general\n%s\n--- plain\n%s", general.c_str(), plain.c_str());
    if (!plain.empty() && preserved_throughout(root)) {
        std::string flat = fuzz::take_string(ser_element_as_written(root, nullptr, nullptr));
        if (flat != plain)
            fuzz::fail("layout added under xml:space=\"preserve\"\n--- indented\n%s\n--- as is\n%s", plain.c_str(),
                       flat.c_str());
    }
}

// Whether a name of the tree is "meta" in any case.
static bool has_meta(quorvel_element* root) {
    std::vector<quorvel_element*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        quorvel_element* e = pending.back();
        pending.pop_back();
        const char* name = quorvel_element_name(e);
        if (name && std::strlen(name) == 4 && (name[0] | 0x20) == 'm' && (name[1] | 0x20) == 'e' &&
            (name[2] | 0x20) == 't' && (name[3] | 0x20) == 'a')
            return true;
        for (quorvel_element* c = quorvel_element_first_child(e, nullptr); c; c = quorvel_element_next_sibling(c, nullptr))
            pending.push_back(c);
    }
    return false;
}

// The root written as HTML and as XHTML with the head declaring an
// encoding (selector picks it and the XHTML rules).
static void check_head_charset(quorvel_document* doc, const quorvel_serialize_options* basic, uint8_t selector,
                               int flags) {
    quorvel_element* root = quorvel_document_root(doc);
    if (!root) return;
    static const char* const charsets[] = {"UTF-8", "ISO-8859-1", "US-ASCII", "windows-1252"};
    const char* charset = charsets[selector & 3];
    quorvel_serialize_ext_options html{};
    html.method = 1;
    std::string declared = fuzz::take_string(ser_element_as_written(root, basic, &html, charset));
    if (!has_meta(root)) {
        std::string plain = fuzz::take_string(ser_element_as_written(root, basic, &html));
        if (declared != plain)
            fuzz::fail("a head without metas written otherwise\n--- declared\n%s\n--- plain\n%s", declared.c_str(),
                       plain.c_str());
    }
    const int rules = kSerXhtmlKeepNamespaces | kSerXhtmlHtml5Voids | ((selector & 4) ? kSerXhtmlNoMeta : 0);
    std::string xhtml = fuzz::take_string(ser_element_as_xhtml(root, basic, rules, charset));
    if (xhtml.empty()) return;
    int status = 0;
    // Entity references kept as nodes are written as references.
    quorvel_document* again = quorvel_parse_string_flags(xhtml.data(), xhtml.size(), flags & 0x04, &status);
    if (!again || status != 0)
        fuzz::fail("XHTML text does not parse back (%s)\n%s", quorvel_last_error(), xhtml.c_str());
    quorvel_document_free(again);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    // Not 0x08: a tree that kept repeated attributes cannot be written as XML.
    int flags = in.byte() & 0x37;
    options o;
    o.form = in.byte() % kForms;
    uint8_t b1 = in.byte(), b2 = in.byte(), b3 = in.byte();
    o.element_index = in.byte();
    static const char* const encodings[] = {nullptr, "UTF-8", "ISO-8859-1", "us-ascii"};
    static const char* const units[] = {nullptr, "\t", "  ", ""};
    static const size_t sizes[] = {0, 4, 16, 20, 24, 28, sizeof(quorvel_serialize_ext_options)};
    o.basic.indent = b1 & 7;
    o.basic.xml_declaration = (b1 >> 3) & 1;
    o.basic.encoding = encodings[(b1 >> 4) & 3];
    o.ext.indent_text = (b1 >> 6) & 1;
    o.ext.expand_empty = (b1 >> 7) & 1;
    o.ext.indent_string = units[b2 & 3];
    o.ext.method = static_cast<int>((b2 >> 2) & 7) - 2;  // -2 .. 5
    o.ext.html_indent = (b2 >> 5) & 1;
    o.ext_size = sizes[b3 % 7];
    std::string text = in.rest();

    int status = 0;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    if (!doc) return 0;
    bool html = false;
    std::string first = write(doc, o, html);
    const bool read_names = names_beyond_ascii(doc);
    check_method_form(doc, o.basic.indent);
    check_head_charset(doc, &o.basic, static_cast<uint8_t>(b3 >> 3), flags);
    quorvel_document_free(doc);
    if (first.empty() || html) return 0;

    // Whatever the writer accepts reads back in strict mode too (the text is
    // UTF-8 whatever encoding it names; a declaration naming another is the
    // caller's choice, read back by the lenient parse below).
    // Document forms only: an element form writes the subtree without the
    // declarations its ancestors make.
    const bool utf8 = !o.basic.encoding || std::string(o.basic.encoding) == "UTF-8";
    // A DOCTYPE's internal subset is written as read.
    const bool subset = first.find("<!DOCTYPE") != std::string::npos && first.find('[') != std::string::npos;
    if (utf8 && o.form < 7 && !subset) {
        CParseOptions strict{flags & 0x04, 1, 0, 0};
        int strict_status = 0;
        quorvel_document* checked = quorvel_parse_string_ex(first.data(), first.size(), &strict, &strict_status);
        // A prefix undeclared (XML 1.1's form) is written as the lenient
        // parser kept it, in any document; a reference kept as written (a
        // reference node, or in an attribute value) is written as that
        // reference, whether or not the output declares its entity; names
        // the parser read ("a:b:c" without namespaces, an unbound prefix)
        // and the declaration's version are written as read, names with
        // characters beyond ASCII too.
        const char* why = quorvel_last_error() ? quorvel_last_error() : "";
        const bool tolerated = std::strstr(why, "bound to an empty namespace name") ||
                               std::strstr(why, "is not declared") || std::strstr(why, "is no qualified name") ||
                               std::strstr(why, "is not bound to a namespace") || std::strstr(why, "version number") ||
                               std::strstr(why, "does not begin a name") ||
                               std::strstr(why, "without the root element's name");
        if ((!checked || strict_status != 0) && !tolerated && !read_names)
            fuzz::fail("written text does not parse back strictly (%s)\n%s", quorvel_last_error(), first.c_str());
        quorvel_document_free(checked);
    }

    int again_status = 0;
    // Entity references kept as nodes are written as references: read them
    // back the same way.
    quorvel_document* again = quorvel_parse_string_flags(first.data(), first.size(), flags & 0x04, &again_status);
    if (!again || again_status != 0)
        fuzz::fail("written text does not parse back (%s)\n%s", quorvel_last_error(), first.c_str());
    // An element form's output is a document of its own now: write it with
    // the matching document form.
    options same = o;
    if (o.form == 7) same.form = 0;
    if (o.form == 8) same.form = 2;
    if (o.form == 9) same.form = 3;
    if (o.form == 10) same.form = 0;
    bool ignored = false;
    std::string second = write(again, same, ignored);
    // Indented output is not a fixed point: the indentation comes back as
    // text, and mixed content is then written as it stands. Without
    // indentation the text must come back unchanged.
    if (o.form < 7 && o.basic.indent <= 0 && second != first)
        fuzz::fail("second writing differs\n--- first\n%s\n--- second\n%s", first.c_str(), second.c_str());
    quorvel_document_free(again);
    return 0;
}
