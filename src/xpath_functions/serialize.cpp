// fn:serialize with the xml, text, json and adaptive methods and the map
// (or element) of serialization parameters, and fn:xml-to-json. JSON
// output is always valid JSON: every control character is escaped, and so
// is the solidus, as the JSON output method does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/number_text.h"
#include "core/core.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"
#include "output/output.h"
#include "output/xhtml_element.h"

namespace {

using nodeset = quorvel_xpath_node_set;
using map_value = quorvel_xpath_map_value;

// Values nest through maps and arrays, documents through elements: writers
// that recurse stop at this depth with an error instead of using up the stack.
constexpr int kMaxOutputDepth = 1000;
// The namespace every element read by xml-to-json must be in; the next one is the namespace the
// element form of the serialization parameters and its children must be in.
constexpr char kFunctionsNamespace[] = "http://www.w3.org/2005/xpath-functions";
constexpr char kSerializationNamespace[] = "http://www.w3.org/2010/xslt-xquery-serialization";

// Item lists can hold pointer values at or below kXpathLowestItem that are not items. The loops
// here that walk raw item lists call this and skip them.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Records an out-of-memory failure on c and yields null. Functions that return bool write oom(c)
// != nullptr, which is false, with the failure already reported.
quorvel_xpath_result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// The name of an attribute or the prefix of a namespace item.
const char* synthetic_name(const quorvel_node* item) {
    // Only attribute and namespace items carry these. A missing name or prefix, or any other kind
    // of item, gives the empty string, so callers can append the result without checking it.
    if (item->kind == kXpathAttributeNode) {
        const char* name = reinterpret_cast<const quorvel_xpath_attribute_node*>(item)->name;
        return name ? name : "";
    }
    if (item->kind == kXpathNamespaceNode) {
        const char* prefix = reinterpret_cast<const quorvel_xpath_namespace_node*>(item)->prefix;
        return prefix ? prefix : "";
    }
    return "";
}

using text = fn_text;

// JSON string content: quote, backslash, solidus and every control
// character escaped (C1 controls too, as \u00XX).
void put_json_chars(text& out, const char* s, size_t n) {
    // Bytes that need no escape are gathered into a run starting at run. The run is copied in one
    // append when an escape piece interrupts it or the input ends. json_escape writes the escape
    // into piece and reports in consumed how many input bytes it covers; a zero length leaves the
    // byte in the run. After an escape, i skips the rest of the consumed bytes and the run
    // restarts just after them.
    const char* run = s;
    for (size_t i = 0; i < n; i++) {
        char piece[8];
        size_t consumed = 1;
        size_t k = json_escape(s + i, n - i, true, piece, &consumed);
        if (!k) continue;
        out.append(run, static_cast<size_t>(s + i - run));
        out.append(piece, k);
        i += consumed - 1;
        run = s + i + 1;
    }
    out.append(run, static_cast<size_t>(s + n - run));
}

// A whole JSON string value: the characters of s, escaped, between double quotes. n bounds the
// input, so s need not end in a NUL.
void put_json_string(text& out, const char* s, size_t n) {
    out.append('"');
    put_json_chars(out, s, n);
    out.append('"');
}

// Escapes s for XML text or, with attribute set, for a double-quoted attribute value, copying
// unchanged bytes in runs as put_json_chars does. Ampersand, less-than, greater-than and carriage
// return are escaped in both cases. The quote, newline and tab are escaped only in attributes, so
// they survive attribute-value normalization. Example: a<"b" becomes a&lt;"b" as text and
// a&lt;&quot;b&quot; as an attribute.
void put_xml_text(text& out, const char* s, bool attribute) {
    const char* run = s;
    for (; *s; s++) {
        const char* piece = nullptr;
        switch (*s) {
        case '&': piece = "&amp;"; break;
        case '<': piece = "&lt;"; break;
        case '>': piece = "&gt;"; break;
        case '"': piece = attribute ? "&quot;" : nullptr; break;
        case '\r': piece = "&#xD;"; break;
        case '\n': piece = attribute ? "&#xA;" : nullptr; break;
        case '\t': piece = attribute ? "&#x9;" : nullptr; break;
        default: break;
        }
        if (!piece) continue;
        out.append(run, static_cast<size_t>(s - run));
        out.append(piece);
        run = s + 1;
    }
    out.append(run, static_cast<size_t>(s - run));
}

// ---- Serialization parameters -----------------------------------------------------------------------

enum method_kind { METHOD_XML, METHOD_TEXT, METHOD_JSON, METHOD_ADAPTIVE, METHOD_HTML };

// The parameters of one fn_serialize call: filled from the map form or the element form, then read
// by the writer. The defaults are the xml method, no indentation, no XML declaration, no item
// separator and UTF-8.
struct params {
    method_kind method = METHOD_XML;
    bool indent = false;
    // Defaults to true, so the XML declaration is written only when omit-xml-declaration is given
    // as false or no.
    bool omit_declaration = true;
    // has_separator tells a separator given on purpose, even an empty one, from none at all. Once
    // it is set, the separator replaces the single space between adjacent atomic values.
    bool has_separator = false;
    char* separator = nullptr;  // owned
    method_kind node_method = METHOD_XML;  // json-node-output-method
    bool xhtml = false;                 // the xhtml method: XML under the XHTML rules
    bool include_content_type = true;   // the html and xhtml methods: a Content-Type meta in head
    bool escape_uri_attributes = true;  // the html and xhtml methods: URI attributes %-escaped
    bool byte_order_mark = false;       // U+FEFF before the output (UTF-8 and UTF-16 only)
    char html_version[16] = "";         // as given; "5" or "5.0" asks for <!DOCTYPE html>
    // Parameters the writers here do not apply, given with a value that
    // would change the output: the first one's name, refused (SEPM0016)
    // rather than ignored. NULL for none.
    const char* unapplied = nullptr;
    // The encoding asked for: UTF-8 and UTF-16 hold every character; the
    // single-byte ones are served when the output holds no character
    // outside them (character references are not written for them here).
    char encoding[32] = "UTF-8";
    // The highest code point the chosen encoding holds. A value below 0x10FFFF marks a single-byte
    // encoding, which makes fn_serialize scan the finished output and refuse a byte-order mark.
    unsigned encoding_limit = 0x10FFFF;
    // suppress-indentation from the map form: the elements (namespace URI
    // and local name) inside which indentation would stop. The indenter
    // already leaves content with text alone; an element of these that
    // holds elements and no text is refused.
    static constexpr size_t kSuppressMax = 16;
    // Each entry is the namespace URI (empty for none), a 0x01 byte, then the local name, ending
    // in a NUL. read_suppressed builds entries in this form and indents_suppressed compares
    // against it.
    char* suppressed[kSuppressMax] = {};  // owned: "uri 0x01 local"
    size_t suppressed_count = 0;
    // Frees the separator and the suppressed entries up to suppressed_count, which counts the
    // filled slots.
    ~params() {
        std::free(separator);
        for (size_t i = 0; i < suppressed_count; i++) std::free(suppressed[i]);
    }
};

// Declared ahead because note_unapplied, set_param and params_from_map call them before their
// definitions further down.
bool yes_no(const char* v, bool* out);
bool read_suppressed(const nodeset* value, params* p);

// The encodings serialize names in its declaration, with the last code
// point each holds; false for an encoding it does not know.
bool encoding_of(const char* name, params* p) {
    // Names match without regard to case, and the table's own spelling is stored. So "latin1"
    // becomes LATIN1 with limit 0xFF, and "utf-8" becomes UTF-8 with limit 0x10FFFF. When no name
    // matches, p is left unchanged.
    static const struct {
        const char* name;
        unsigned limit;
    } kEncodings[] = {{"UTF-8", 0x10FFFF}, {"UTF-16", 0x10FFFF}, {"US-ASCII", 0x7F}, {"ASCII", 0x7F},
                      {"ISO-8859-1", 0xFF}, {"LATIN1", 0xFF}};
    for (const auto& e : kEncodings)
        if (!strcasecmp(name, e.name)) {
            std::snprintf(p->encoding, sizeof p->encoding, "%s", e.name);
            p->encoding_limit = e.limit;
            return true;
        }
    return false;
}

// Whether a parameter the writers do not apply has a value that would make
// a difference: a non-empty list, map or text other than the default.
void note_unapplied(params* p, const char* name, const char* value) {
    // Only the first parameter found is kept, so the later error names that one. An empty value
    // does not count, so a parameter given as "" is passed over. Case is ignored in the
    // comparisons with the defaults: standalone="OMIT" and version="1.0" are not noted, but
    // standalone="yes" is.
    if (p->unapplied) return;
    auto is = [&](const char* v) { return !strcasecmp(value, v); };
    if (!std::strcmp(name, "cdata-section-elements") || !std::strcmp(name, "use-character-maps") ||
        !std::strcmp(name, "doctype-system") || !std::strcmp(name, "doctype-public") ||
        !std::strcmp(name, "suppress-indentation")) {
        if (value[0]) p->unapplied = name;
    } else if (!std::strcmp(name, "standalone")) {
        if (!is("omit") && value[0]) p->unapplied = name;
    } else if (!std::strcmp(name, "version")) {
        if (!is("1.0") && value[0]) p->unapplied = name;
    } else if (!std::strcmp(name, "normalization-form")) {
        if (!is("none") && value[0]) p->unapplied = name;
    } else if (!std::strcmp(name, "undeclare-prefixes")) {
        // undeclare-prefixes matters only as a valid yes. A no, or a text yes_no cannot read, is
        // passed over here.
        bool yes = false;
        if (yes_no(value, &yes) && yes) p->unapplied = name;
    }
}

// The names note_unapplied judges. set_param uses this list for text values and params_from_map
// uses it for typed values, so both forms refuse the same parameters.
constexpr const char* kUnappliedParameters[] = {"cdata-section-elements", "use-character-maps", "doctype-system",
                                                "doctype-public", "suppress-indentation", "standalone",
                                                "version", "normalization-form", "undeclare-prefixes"};

bool method_of(const char* name, method_kind* out) {
    // xhtml yields METHOD_XML because its output takes the XML path; set_param records the xhtml
    // choice separately in params::xhtml. An unknown name leaves *out as it was.
    if (!std::strcmp(name, "xml") || !std::strcmp(name, "xhtml")) *out = METHOD_XML;
    else if (!std::strcmp(name, "text")) *out = METHOD_TEXT;
    else if (!std::strcmp(name, "json")) *out = METHOD_JSON;
    else if (!std::strcmp(name, "adaptive")) *out = METHOD_ADAPTIVE;
    else if (!std::strcmp(name, "html")) *out = METHOD_HTML;
    else return false;
    return true;
}

// Accepts the serialization booleans with blanks trimmed at both ends: " yes " and "1" give true,
// and "false" gives false. "Yes" or "y" fail and leave *out as it was, so the caller's default
// stays.
bool yes_no(const char* v, bool* out) {
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    size_t n = std::strlen(v);
    while (n && (v[n - 1] == ' ' || v[n - 1] == '\t' || v[n - 1] == '\n' || v[n - 1] == '\r')) n--;
    auto is = [&](const char* w) { return std::strlen(w) == n && !std::strncmp(v, w, n); };
    if (is("yes") || is("true") || is("1")) *out = true;
    else if (is("no") || is("false") || is("0")) *out = false;
    else return false;
    return true;
}

// One parameter given as text (from the element form, or a string value in
// the map form); false with SEPM0017 for a value the parameter cannot take.
bool set_param(quorvel_xpath_context* c, params* p, const char* name, const char* value) {
    // ok gathers the value checks so one SEPM0017 message, naming the value and the parameter,
    // serves them all. The encoding check reports SESU0007 on its own and returns at once.
    bool ok = true;
    if (!std::strcmp(name, "method")) {
        ok = method_of(value, &p->method);
        // Set from the raw text, so that "xhtml" and "xml" stay apart even though method_of maps
        // them to the same method.
        p->xhtml = !std::strcmp(value, "xhtml");
    } else if (!std::strcmp(name, "include-content-type")) ok = yes_no(value, &p->include_content_type);
    else if (!std::strcmp(name, "escape-uri-attributes")) ok = yes_no(value, &p->escape_uri_attributes);
    else if (!std::strcmp(name, "byte-order-mark")) ok = yes_no(value, &p->byte_order_mark);
    else if (!std::strcmp(name, "html-version")) std::snprintf(p->html_version, sizeof p->html_version, "%s", value);
    else if (!std::strcmp(name, "json-node-output-method")) ok = method_of(value, &p->node_method);
    else if (!std::strcmp(name, "indent")) ok = yes_no(value, &p->indent);
    else if (!std::strcmp(name, "omit-xml-declaration")) ok = yes_no(value, &p->omit_declaration);
    else if (!std::strcmp(name, "item-separator")) {
        // A later item-separator replaces an earlier one. The copy keeps the NUL, so the writers
        // can append it as a C string.
        std::free(p->separator);
        size_t n = std::strlen(value);
        p->separator = static_cast<char*>(quorvel_plain_malloc(n + 1));
        if (!p->separator) return oom(c) != nullptr;
        std::memcpy(p->separator, value, n + 1);
        p->has_separator = true;
    } else if (!std::strcmp(name, "encoding")) {
        if (!encoding_of(value, p)) {
            xpath_context_fail_code(c, "SESU0007", "SESU0007: serialize: the encoding %s is not supported", value);
            return false;
        }
    } else {
        // Any other name, such as media-type or allow-duplicate-names, is accepted and has no
        // effect. The exception is one of the unapplied parameters, which note_unapplied then
        // judges by its value.
        for (const char* unapplied : kUnappliedParameters)
            if (!std::strcmp(name, unapplied)) note_unapplied(p, unapplied, value);
    }
    if (!ok) xpath_context_fail_code(c, "SEPM0017", "SEPM0017: serialize: invalid value '%s' for %s", value, name);
    return ok;
}

// Reads the map form in this order: booleans, the unapplied parameters, html-version, then the
// string parameters through set_param. The first error is reported and ends the call with false.
bool params_from_map(quorvel_xpath_context* c, const map_value* m, params* p) {
    // allow-duplicate-names and undeclare-prefixes are read here for their type check but stored
    // nowhere. undeclare-prefixes is judged again below with the unapplied parameters.
    static const char* const kBooleans[] = {"indent", "omit-xml-declaration", "allow-duplicate-names",
                                            "byte-order-mark", "escape-uri-attributes", "include-content-type",
                                            "undeclare-prefixes"};
    for (const char* name : kBooleans) {
        bool v = false;
        bool present = false;
        {
            bool bad = false;
            // Presence is probed first, with bad set for a malformed value. For an absent key
            // fn_option_boolean would yield its false default, which would overwrite defaults such
            // as omit_declaration = true.
            present = fn_option_item(c, m, name, &bad) != nullptr;
            if (bad) return false;
        }
        if (!present) continue;
        if (!fn_option_boolean(c, m, name, false, &v)) return false;
        if (!std::strcmp(name, "indent")) p->indent = v;
        else if (!std::strcmp(name, "omit-xml-declaration")) p->omit_declaration = v;
        else if (!std::strcmp(name, "include-content-type")) p->include_content_type = v;
        else if (!std::strcmp(name, "escape-uri-attributes")) p->escape_uri_attributes = v;
        else if (!std::strcmp(name, "byte-order-mark")) p->byte_order_mark = v;
    }
    // The parameters not applied here: a value that would change the
    // output (a non-empty list or map, a text other than the default) is
    // noted and refused.
    for (const char* name : kUnappliedParameters) {
        // Each unapplied parameter that is present is checked. An empty sequence is the default
        // and is skipped.
        const quorvel_xpath_map_entry* e = xpath_map_find(m, name, std::strlen(name));
        if (!e || !e->value) continue;
        const quorvel_node* only = nullptr;
        size_t n = fn_item_count(e->value, &only);
        if (!n) continue;
        // suppress-indentation given as QNames is kept for indents_suppressed rather than refused
        // here. Only when read_suppressed fails does it fall through to the checks below.
        if (!std::strcmp(name, "suppress-indentation") && read_suppressed(e->value, p)) continue;
        // More than one item is a non-empty list, so it is noted without looking at the items.
        if (n > 1) {
            p->unapplied = p->unapplied ? p->unapplied : name;
            continue;
        }
        // A single map counts when it has entries; an empty map is the default.
        if (quorvel_xpath_map_value* inner = xpath_map_of_item(only)) {
            if (inner->count && !p->unapplied) p->unapplied = name;
            xpath_map_value_release(inner);
            continue;
        }
        char* v = xpath_item_is_function(only) ? nullptr : get_node_text(only);
        if (v) {
            // Atomic values come as tagged text. A boolean becomes yes or no, so note_unapplied
            // reads it as a yes_no value. Any other tag is dropped by skipping its two leading
            // bytes, and untagged text goes as it is.
            const char* t = v[0] == kXpathTagMark && v[1] == kXpathTagBoolean ? (v[2] == 't' ? "yes" : "no") : v;
            if (v[0] == kXpathTagMark && v[1] && v[1] != kXpathTagBoolean) t = v + 2;
            note_unapplied(p, name, t);
        } else if (!p->unapplied) {
            p->unapplied = name;
        }
        std::free(v);
    }
    {
        bool bad = false;
        // html-version is stored as text whatever its type, with any type tag dropped. snprintf
        // cuts a longer value to 15 bytes.
        if (const quorvel_node* item = fn_option_item(c, m, "html-version", &bad)) {
            char* v = get_node_text(item);
            if (!v) return oom(c) != nullptr;
            const char* t = v[0] == kXpathTagMark && v[1] ? v + 2 : v;
            std::snprintf(p->html_version, sizeof p->html_version, "%s", t);
            std::free(v);
        } else if (bad) {
            return false;
        }
    }
    // These four go through set_param, the same checks the element form uses, once their item
    // proves to be a string.
    static const char* const kStrings[] = {"method", "json-node-output-method", "item-separator", "encoding"};
    for (const char* name : kStrings) {
        bool bad = false;
        const quorvel_node* item = fn_option_item(c, m, name, &bad);
        if (bad) return false;
        if (!item) continue;
        auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        // A string here is a carrier with no reference whose text is empty, untagged, or tagged
        // 'U', the tag the adaptive writer quotes as a string. A number or any other typed value
        // is XPTY0004.
        bool is_string = item->kind == kXpathCarrierNode && k->ref_kind == XPATH_REF_NONE && k->text &&
                         (k->length == 0 || k->text[0] != kXpathTagMark || (k->length > 1 && k->text[1] == 'U'));
        if (!is_string) {
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: serialize: parameter %s takes a string", name);
            return false;
        }
        char* v = get_node_text(item);
        if (!v) return oom(c) != nullptr;
        bool ok = set_param(c, p, name, v);
        std::free(v);
        if (!ok) return false;
    }
    return true;
}

// The QNames of a suppress-indentation value into p; false when an item is
// no QName or there are too many (the parameter is then refused).
bool read_suppressed(const nodeset* value, params* p) {
    // Each QName is stored as namespace URI, 0x01, local name. The prefix is dropped because names
    // compare by URI and local part. Entries stored before a failing item stay in p and are freed
    // by its destructor.
    for (size_t i = 0; i < value->count; i++) {
        const quorvel_node* item = value->items[i];
        if (!is_item(item)) continue;
        if (item->kind != kXpathCarrierNode || p->suppressed_count == params::kSuppressMax) return false;
        auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        if (k->ref_kind != XPATH_REF_NONE || !k->text || k->length < 3 || k->text[0] != kXpathTagMark ||
            k->text[1] != 'Z')
            return false;
        // The namespace URI and 0x01 before the lexical form; no mark for
        // a name in no namespace.
        const char* uri = k->text + 2;
        // Example: after the two tag bytes, the text urn:x, the mark, then h:p gives the entry
        // urn:x, 0x01, p. The text para with no mark gives the entry 0x01 then para: mark is moved
        // back to uri, which makes uri_length zero.
        const char* mark = std::strchr(uri, kXpathQNameUriMark);
        const char* lexical = mark ? mark + 1 : uri;
        if (!mark) mark = uri;
        const char* colon = std::strchr(lexical, ':');
        const char* local = colon ? colon + 1 : lexical;
        size_t uri_length = static_cast<size_t>(mark - uri), local_length = std::strlen(local);
        char* entry = static_cast<char*>(quorvel_plain_malloc(uri_length + local_length + 2));
        if (!entry) return false;
        std::memcpy(entry, uri, uri_length);
        entry[uri_length] = '\x01';
        std::memcpy(entry + uri_length + 1, local, local_length + 1);
        p->suppressed[p->suppressed_count++] = entry;
    }
    return true;
}

// Whether indenting the items would indent inside an element that
// suppress-indentation names: one that holds elements and no text other
// than blanks (the indenter leaves an element with text as it is).
bool indents_suppressed(const nodeset* items, const params* p) {
    // Matches an element against the stored entries by namespace URI and local name. The URI must
    // fill the entry exactly up to its 0x01 byte, so urn:a never matches an entry for urn:ab.
    auto listed = [&](quorvel_element* e) {
        const char *local = nullptr, *uri = nullptr;
        quorvel_element_expanded_name(e, &local, nullptr, &uri);
        if (!uri) uri = "";
        size_t uri_length = std::strlen(uri);
        for (size_t i = 0; i < p->suppressed_count; i++) {
            const char* entry = p->suppressed[i];
            if (!std::strncmp(entry, uri, uri_length) && entry[uri_length] == '\x01' &&
                !std::strcmp(entry + uri_length + 1, local ? local : ""))
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < items->count; i++) {
        // Each top-level item that is, or refers to, an element or a document is walked. Atomic
        // values and other nodes hold nothing the indenter could change.
        quorvel_node* top = items->items[i];
        if (!is_item(top)) continue;
        if (top->kind == kXpathCarrierNode) top = xpath_carrier_referenced_node(top);
        if (!top || (top->kind != QUORVEL_NODE_ELEMENT && top->kind != QUORVEL_NODE_DOCUMENT)) continue;
        // Document order over the subtree, without recursion.
        for (quorvel_node* n = top; n;) {
            // A listed element is refused only when indenting would change it: it holds element
            // children and no text other than blanks, with CDATA counting as text. The indenter
            // leaves mixed content alone.
            if (n->kind == QUORVEL_NODE_ELEMENT && listed(reinterpret_cast<quorvel_element*>(n))) {
                bool elements = false, text = false;
                for (quorvel_node* k = quorvel_node_first_child(n); k; k = quorvel_node_next_sibling(k)) {
                    if (k->kind == QUORVEL_NODE_ELEMENT) elements = true;
                    if (k->kind == QUORVEL_NODE_CDATA) text = true;
                    if (k->kind == QUORVEL_NODE_TEXT)
                        for (const char* t = quorvel_text_node_get_content(k); t && *t && !text; t++)
                            text = !(*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r');
                }
                if (elements && !text) return true;
            }
            // Goes down to the first child if there is one. Otherwise it climbs to the nearest
            // node that has a next sibling, stopping at top, so the walk stays inside this item's
            // subtree.
            quorvel_node* down = quorvel_node_first_child(n);
            if (down) {
                n = down;
                continue;
            }
            while (n && n != top && !quorvel_node_next_sibling(n)) n = reinterpret_cast<quorvel_node*>(quorvel_node_parent(n));
            n = n && n != top ? quorvel_node_next_sibling(n) : nullptr;
        }
    }
    return false;
}

// The element form: <output:serialization-parameters> with one child per
// parameter holding its value in a value attribute (use-character-maps:
// character-map children instead). An element the form does not allow
// (an unknown parameter, one in no namespace, a stray attribute or text,
// a malformed character map) is SEPM0017, a parameter given twice
// SEPM0019, a character mapped twice SEPM0018; children in other
// namespaces are left to their owners.
bool params_from_element(quorvel_xpath_context* c, quorvel_element* e, params* p) {
    // The parameter names the element form knows. An element of the serialization namespace with
    // any other local name is SEPM0017, though set_param accepts several of these names without
    // effect.
    static const char* const kParameters[] = {
        "allow-duplicate-names", "byte-order-mark", "cdata-section-elements", "doctype-public", "doctype-system",
        "encoding", "escape-uri-attributes", "html-version", "include-content-type", "indent", "item-separator",
        "json-node-output-method", "media-type", "method", "normalization-form", "omit-xml-declaration",
        "standalone", "suppress-indentation", "undeclare-prefixes", "use-character-maps", "version"};
    auto invalid = [&](const char* what, const char* name) {
        xpath_context_fail_code(c, "SEPM0017", "SEPM0017: serialize: %s%s", what, name ? name : "");
        return false;
    };
    // Attributes in no namespace other than those allowed (declarations are
    // no attributes here).
    auto stray_attribute = [](quorvel_element* x, const char* allowed1, const char* allowed2) -> const char* {
        // Prefixed attributes and xmlns itself are passed over, so namespace declarations and
        // attributes of other namespaces are not stray.
        for (size_t i = 0, n = quorvel_element_attribute_count(x); i < n; i++) {
            const char* name = quorvel_element_attribute_name_at(x, i);
            if (!name || std::strchr(name, ':') || !std::strcmp(name, "xmlns")) continue;
            if ((allowed1 && !std::strcmp(name, allowed1)) || (allowed2 && !std::strcmp(name, allowed2))) continue;
            return name;
        }
        return nullptr;
    };
    // Comments and processing instructions count as blank and are let through. CDATA does not,
    // even when it holds only blanks.
    auto blank_text = [](quorvel_node* k) {
        if (k->kind == QUORVEL_NODE_CDATA) return false;
        if (k->kind != QUORVEL_NODE_TEXT) return true;
        for (const char* t = quorvel_text_node_get_content(k); t && *t; t++)
            if (!(*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r')) return false;
        return true;
    };
    if (const char* a = stray_attribute(e, nullptr, nullptr)) return invalid("attribute not allowed here: ", a);
    // Expanded names of the children seen, for the repeat check.
    text seen;
    // Children are checked in order, and the first problem ends the call with its error. p may by
    // then hold values set from earlier children.
    for (quorvel_node* n = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); n;
         n = quorvel_node_next_sibling(n)) {
        quorvel_element* x = quorvel_node_as_element(n);
        if (!x) {
            if (!blank_text(n)) return invalid("text among the parameters", nullptr);
            continue;
        }
        const char* uri = quorvel_element_namespace(x);
        const char* local = nullptr;
        quorvel_element_expanded_name(x, &local, nullptr, nullptr);
        if (!local) local = "";
        if (!uri || !uri[0]) return invalid("a parameter element in no namespace: ", local);
        const bool ours = !std::strcmp(uri, kSerializationNamespace);
        if (ours) {
            bool known = false;
            for (const char* k : kParameters) known = known || !std::strcmp(k, local);
            if (!known) return invalid("unknown parameter ", local);
        }
        {
            // seen holds uri, 0x01, local and a NUL for each child so far. A repeat is SEPM0019
            // even for an element of another namespace, though such elements are otherwise left
            // alone.
            const size_t ul = std::strlen(uri), ll = std::strlen(local);
            for (const char* at = seen.data; at && at < seen.data + seen.length; at += std::strlen(at) + 1)
                if (!std::strncmp(at, uri, ul) && at[ul] == '\x01' && !std::strcmp(at + ul + 1, local)) {
                    xpath_context_fail_code(c, "SEPM0019", "SEPM0019: serialize: the parameter %s is given twice",
                                            local);
                    return false;
                }
            seen.append(uri, ul);
            seen.append('\x01');
            seen.append(local, ll);
            seen.append('\0');
            if (seen.failed) return oom(c) != nullptr;
        }
        if (!ours) continue;
        // use-character-maps is checked in full, for its form and for characters mapped twice.
        // Each mapping then marks the parameter unapplied; an element with no character-map
        // children passes.
        if (!std::strcmp(local, "use-character-maps")) {
            if (const char* a = stray_attribute(x, nullptr, nullptr))
                return invalid("attribute not allowed on use-character-maps: ", a);
            // Characters mapped so far (UTF-8, NUL after each).
            text mapped;
            for (quorvel_node* k = quorvel_node_first_child(n); k; k = quorvel_node_next_sibling(k)) {
                quorvel_element* m = quorvel_node_as_element(k);
                if (!m) {
                    if (!blank_text(k)) return invalid("text in use-character-maps", nullptr);
                    continue;
                }
                const char* m_uri = quorvel_element_namespace(m);
                const char* m_local = nullptr;
                quorvel_element_expanded_name(m, &m_local, nullptr, nullptr);
                if (!m_uri || std::strcmp(m_uri, kSerializationNamespace) || !m_local ||
                    std::strcmp(m_local, "character-map"))
                    return invalid("use-character-maps holds only character-map elements, not ",
                                   m_local ? m_local : "");
                if (const char* a = stray_attribute(m, "character", "map-string"))
                    return invalid("attribute not allowed on character-map: ", a);
                const char* ch = quorvel_element_attribute(m, "character");
                if (!ch || !quorvel_element_attribute(m, "map-string"))
                    return invalid("a character-map needs character and map-string", nullptr);
                // One character: its UTF-8 sequence is the whole value.
                const auto lead = static_cast<unsigned char>(ch[0]);
                // The length the lead byte of a UTF-8 sequence announces. For é the lead byte is
                // 0xC3, giving 2, and the value is exactly 2 bytes long. For ab the lead byte a
                // gives 1 but the value has 2 bytes, so it is refused, as is an empty value.
                const size_t ch_length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                if (!lead || std::strlen(ch) != ch_length)
                    return invalid("a character-map maps one character, not ", ch);
                // mapped is compared as whole C strings, so each character is matched by its full
                // UTF-8 sequence.
                for (const char* at = mapped.data; at && at < mapped.data + mapped.length; at += std::strlen(at) + 1)
                    if (!std::strcmp(at, ch)) {
                        xpath_context_fail_code(c, "SEPM0018", "SEPM0018: serialize: the character %s is mapped twice",
                                                ch);
                        return false;
                    }
                mapped.append(ch, ch_length);
                mapped.append('\0');
                if (mapped.failed) return oom(c) != nullptr;
                // A character map is not applied here: one that maps
                // anything is refused, not passed over.
                if (!p->unapplied) p->unapplied = "use-character-maps";
            }
            continue;
        }
        // An ordinary parameter element may carry only value among its unprefixed attributes. It
        // may hold nothing but blank text, comments and processing instructions.
        if (const char* a = stray_attribute(x, "value", nullptr)) return invalid("attribute not allowed here: ", a);
        for (quorvel_node* k = quorvel_node_first_child(n); k; k = quorvel_node_next_sibling(k))
            if (k->kind == QUORVEL_NODE_ELEMENT || !blank_text(k))
                return invalid("a parameter element holds no content: ", local);
        const char* value = quorvel_element_attribute(x, "value");
        if (!value) return invalid("a parameter element needs a value attribute: ", local);
        // The value goes through the same set_param as the map form's strings, so a bad value
        // gives the same SEPM0017.
        if (!set_param(c, p, local, value)) return false;
    }
    return true;
}

// ---- Writers ---------------------------------------------------------------------------------------

struct writer {
    // The context, the parameters, the growing output text, and whether an error was already
    // reported. Every writer method returns false on failure and leaves the first message in
    // place.
    quorvel_xpath_context* c;
    const params* p;
    text out;
    bool failed = false;

    // Only the first error reaches the context. A more general error from an outer caller does not
    // replace the code an inner failure already reported.
    bool fail(const char* code, const char* message) {
        if (!failed) xpath_context_fail_code(c, code, "%s: serialize: %s", code, message);
        failed = true;
        return false;
    }
    bool fail_memory() {
        if (!failed) xpath_context_fail_memory(c, "serialize: out of memory");
        failed = true;
        return false;
    }

    // ---- Nodes as XML

    // Declarations the ancestors of e make and e itself does not, nearest
    // first, each prefix once (an undeclared default namespace is skipped).
    void inherited_namespaces(quorvel_element* e) {
        // True when the prefix is declared on e or on an ancestor below upto, that is, nearer to
        // e. Such a declaration shadows upto's, so upto's is skipped.
        auto declared_below = [e](quorvel_element* upto, const char* prefix) {
            for (quorvel_element* x = e; x != upto; x = quorvel_element_parent(x))
                for (size_t i = 0, n = quorvel_element_namespace_count(x); i < n; ++i) {
                    const char* p = quorvel_element_namespace_decl_prefix(x, i);
                    if (!std::strcmp(p ? p : "", prefix)) return true;
                }
            return false;
        };
        // Ancestors are visited nearest first. With xmlns:a on both the parent and the
        // grandparent, the parent's is written and the grandparent's is shadowed. Empty URIs
        // (undeclarations) and the xml prefix are not written.
        for (quorvel_element* a = quorvel_element_parent(e); a; a = quorvel_element_parent(a)) {
            for (size_t i = 0, n = quorvel_element_namespace_count(a); i < n; ++i) {
                const char* prefix = quorvel_element_namespace_decl_prefix(a, i);
                const char* uri = quorvel_element_namespace_decl_uri(a, i);
                if (!prefix) prefix = "";
                if (!uri || !*uri || !std::strcmp(prefix, "xml") || declared_below(a, prefix)) continue;
                out.append(*prefix ? " xmlns:" : " xmlns");
                out.append(prefix);
                out.append("=\"");
                put_xml_text(out, uri, true);
                out.append('"');
            }
        }
    }

    // Where the Content-Type meta of HTML output goes in s, the written
    // html element e (no namespace): just after the start tag of its head
    // child. 0 when it takes none (no head, or one that has such a meta
    // already); SIZE_MAX when the head's start tag cannot be told in s (a
    // comment or raw text written before it).
    static size_t content_type_place(quorvel_element* e, const char* s) {
        // Only an html element in no namespace, compared without case, can take the meta.
        const char* local = nullptr;
        const char* uri = nullptr;
        quorvel_element_expanded_name(e, &local, nullptr, &uri);
        if (!local || strcasecmp(local, "html") || (uri && uri[0])) return 0;
        quorvel_element* head = nullptr;
        for (quorvel_node* k = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); k && !head;
             k = quorvel_node_next_sibling(k))
            if (quorvel_element* x = quorvel_node_as_element(k)) {
                const char* name = nullptr;
                const char* ns = nullptr;
                quorvel_element_expanded_name(x, &name, nullptr, &ns);
                if (name && !strcasecmp(name, "head") && !(ns && ns[0])) head = x;
            }
        if (!head) return 0;
        for (quorvel_node* k = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(head)); k;
             k = quorvel_node_next_sibling(k))
            if (quorvel_element* x = quorvel_node_as_element(k)) {
                // A meta that already names Content-Type (in any case) leaves the head as it is,
                // so no second one is added.
                const char* name = quorvel_element_name(x);
                const char* equiv = quorvel_element_attribute(x, "http-equiv");
                if (name && !strcasecmp(name, "meta") && equiv && !strcasecmp(equiv, "Content-Type")) return 0;
            }
        // The first "<head" after the html start tag: elements, text and
        // attribute values write no other "<"; comments, processing
        // instructions and raw text may.
        const char* start_end = std::strchr(s, '>');
        if (!start_end) return SIZE_MAX;
        for (const char* q = start_end + 1; *q; q++) {
            if (*q != '<') continue;
            // The byte after <head must end the name, so <header does not match. A comment,
            // processing instruction, script or style met first could hide a < inside it, so the
            // place is then unknown.
            if (!strncasecmp(q, "<head", 5) && (q[5] == '>' || q[5] == ' ' || q[5] == '\n' || q[5] == '\t')) {
                const char* close = std::strchr(q, '>');
                return close ? static_cast<size_t>(close + 1 - s) : SIZE_MAX;
            }
            if (q[1] == '!' || q[1] == '?' || !strncasecmp(q, "<script", 7) || !strncasecmp(q, "<style", 6))
                return SIZE_MAX;
        }
        return SIZE_MAX;
    }

    // depth grows only through documents here. An element, with all it holds, is written by a
    // single call.
    bool node_xml(const quorvel_node* n, int depth, bool html) {
        if (depth > kMaxOutputDepth) return fail("SERE0020", "document nested too deeply");
        switch (n->kind) {
        case QUORVEL_NODE_ELEMENT: {
            quorvel_serialize_options o{};
            o.indent = p->indent ? 2 : 0;
            quorvel_serialize_ext_options ext{};
            ext.method = html ? 1 : 0;
            auto* e = reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(n));
            // The xhtml method: XML with the XHTML rules (void elements
            // "<br />", other empty ones with an end tag).
            // The head's metas that declare an encoding name the one asked for.
            const char* head_charset = p->include_content_type ? p->encoding : nullptr;
            // With the xhtml flag the element goes through the XHTML writer, which keeps
            // namespaces, uses HTML5 void elements and adds the meta unless include-content-type
            // is no. Otherwise the plain writer is used, and the charset is passed to it only for
            // the html method.
            char* s = p->xhtml && !html ? ser_element_as_xhtml(e, &o, kSerXhtmlKeepNamespaces | kSerXhtmlHtml5Voids |
                                                                          (p->include_content_type ? 0 : kSerXhtmlNoMeta),
                                                               head_charset)
                                        : ser_element_as_written(e, &o, &ext, html ? head_charset : nullptr);
            if (!s) return fail("SERE0020", "element could not be written");
            // The element is written as a whole document would hold it:
            // the namespaces its ancestors declare are in scope on it too,
            // so their declarations go on its start tag.
            size_t name_end = 1;
            // Finds where the element name ends in the start tag. For <a x="1"/> name_end is 2, so
            // the inherited declarations land between <a and x="1". Output that does not begin
            // with <, or is all name, gets name_end 0 and nothing is inserted.
            while (s[0] == '<' && s[name_end] && s[name_end] != ' ' && s[name_end] != '/' && s[name_end] != '>' &&
                   s[name_end] != '\t' && s[name_end] != '\n' && s[name_end] != '\r')
                name_end++;
            if (s[0] != '<' || !s[name_end]) name_end = 0;
            out.append(s, name_end);
            if (name_end) inherited_namespaces(e);
            // meta_at is an offset into s, not into out. The text from name_end up to it is copied
            // before the meta and the rest after. 0 means no meta; SIZE_MAX means a head whose
            // start cannot be found, which is refused rather than written without its meta.
            size_t meta_at = html && p->include_content_type ? content_type_place(e, s) : 0;
            if (meta_at == SIZE_MAX) {
                quorvel_free_string(s);
                return fail("SEPM0016", "include-content-type cannot place its meta element in this head");
            }
            if (meta_at) {
                out.append(s + name_end, meta_at - name_end);
                out.append("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=");
                out.append(p->encoding);
                out.append("\">");
                out.append(s + meta_at);
            } else {
                out.append(s + name_end);
            }
            quorvel_free_string(s);
            return true;
        }
        // A document writes its children in order, each one level deeper.
        case QUORVEL_NODE_DOCUMENT:
            for (quorvel_node* k = quorvel_node_first_child(n); k; k = quorvel_node_next_sibling(k))
                if (!node_xml(k, depth + 1, html)) return false;
            return true;
        // Text and CDATA are both written as escaped character data, so a CDATA section does not
        // survive as a section.
        case QUORVEL_NODE_TEXT:
            put_xml_text(out, quorvel_text_node_get_content(n), false);
            return true;
        case QUORVEL_NODE_CDATA:
            put_xml_text(out, quorvel_cdata_node_get_content(n), false);
            return true;
        // Comment and processing-instruction contents are written as they are, without escaping. A
        // processing instruction with empty data gets no space after its target.
        case QUORVEL_NODE_COMMENT:
            out.append("<!--");
            out.append(quorvel_comment_node_get_content(n));
            out.append("-->");
            return true;
        case QUORVEL_NODE_PI: {
            out.append("<?");
            out.append(quorvel_pi_node_get_target(n));
            const char* d = quorvel_pi_node_get_data(n);
            if (d && *d) {
                out.append(' ');
                out.append(d);
            }
            out.append("?>");
            return true;
        }
        // Any other node kind writes nothing and is not an error.
        default:
            return true;
        }
    }

    // An item that is a node (element, document, text, ...) rather than an
    // atomic value, map or function; element references count as nodes.
    static const quorvel_node* as_node(const quorvel_node* item) {
        // An item that is not a carrier is a node itself. A carrier yields the node it refers to,
        // and the callers treat a null result as an atomic value, map or function.
        if (item->kind != kXpathCarrierNode) return item;
        return xpath_carrier_referenced_node(item);
    }

    static bool is_function(const quorvel_xpath_carrier* k) {
        // A function item is known by its reference kind or by tagged text: a named function
        // ('F','R') or an inline one ('F','N', then 0x02). The length checks keep the reads inside
        // the text.
        return k->ref_kind == XPATH_REF_FUNCTION ||
               (k->text && k->length > 2 && k->text[0] == kXpathTagMark && k->text[1] == 'F' &&
                (k->text[2] == 'R' || (k->length > 3 && k->text[2] == 'N' && k->text[3] == '\x02')));
    }

    // ---- The xml and text methods: items in order, adjacent atomic
    // values separated by a space (or the item separator).

    bool sequence_xml(const nodeset* s) {
        // With an item separator, it goes between every two top-level items. Without one, only
        // adjacent atomic values get a space. So (1, 2, <a/>, 3) gives 1 2<a/>3, and with
        // separator | it gives 1|2|<a/>|3.
        bool previous_atomic = false, first = true;
        for (size_t i = 0; s && i < s->count; i++) {
            const quorvel_node* item = s->items[i];
            if (!is_item(item)) continue;
            if (p->has_separator && !first) out.append(p->separator);
            first = false;
            const quorvel_node* node = as_node(item);
            if (item->kind == kXpathAttributeNode || item->kind == kXpathNamespaceNode) {
                // The text method writes the string value of an attribute or namespace node. The
                // xml and html methods cannot place one outside an element, so they refuse it.
                if (p->method == METHOD_TEXT) {
                    char* t = get_node_text(item);
                    if (!t) return fail_memory();
                    out.append(t);
                    std::free(t);
                    previous_atomic = false;
                    continue;
                }
                return fail("SENR0001", "an attribute or namespace node cannot be serialized alone");
            }
            if (node) {
                // The text method writes a node's string value; the other methods write its
                // markup, with HTML rules for the html method.
                if (p->method == METHOD_TEXT) {
                    char* t = get_node_text(node);
                    if (!t) return fail_memory();
                    out.append(t);
                    std::free(t);
                } else if (!node_xml(node, 0, p->method == METHOD_HTML)) {
                    return false;
                }
                previous_atomic = false;
                continue;
            }
            auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(item);
            // An array is written member by member through a nested call, which keeps its own
            // separator and spacing state. A map, or a map value that cannot be read, is SENR0001,
            // unless the nested call has already failed with its own error.
            if (k->ref_kind == XPATH_REF_MAP) {
                // Arrays are flattened into their members.
                map_value* m = xpath_map_of_item(item);
                bool ok = m && m->is_array;
                for (size_t j = 0; ok && j < m->count; j++) ok = sequence_xml(m->entries[j].value);
                xpath_map_value_release(m);
                if (!ok) return failed ? false : fail("SENR0001", "a map cannot be serialized as XML");
                previous_atomic = false;
                continue;
            }
            if (is_function(k)) return fail("SENR0001", "a function item cannot be serialized");
            char* t = get_node_text(item);
            if (!t) return fail_memory();
            // The space goes before the second of two adjacent atomic values and never at the
            // start, so (1, 2) gives 1 2. The xml method escapes the value; the text method writes
            // it raw.
            if (previous_atomic && !p->has_separator) out.append(' ');
            if (p->method == METHOD_TEXT) out.append(t);
            else put_xml_text(out, t, false);
            std::free(t);
            previous_atomic = true;
        }
        return true;
    }

    // ---- The json method

    bool item_json(const quorvel_node* item, int depth) {
        if (depth > kMaxOutputDepth) return fail("SERE0020", "value nested too deeply");
        // Example: the attribute id="a<b" becomes the JSON string of id="a&lt;b", that is, its XML
        // form escaped once more for JSON.
        if (item->kind == kXpathAttributeNode || item->kind == kXpathNamespaceNode) {
            char* t = get_node_text(item);
            if (!t) return fail_memory();
            // An attribute becomes the JSON string of its XML form.
            text x;
            x.append(synthetic_name(item));
            x.append("=\"");
            put_xml_text(x, t, true);
            x.append('"');
            std::free(t);
            put_json_string(out, x.data ? x.data : "", x.length);
            return true;
        }
        if (const quorvel_node* node = as_node(item)) {
            // A node becomes the JSON string of its serialization by the
            // node method (XML unless text or HTML was asked for).
            writer inner{c, p, {}, false};
            // The node is written into a separate writer so that its whole serialization can be
            // escaped as one JSON string. depth carries on, so documents inside JSON values stay
            // within the same bound.
            bool ok = true;
            if (p->node_method == METHOD_TEXT) {
                char* t = get_node_text(node);
                if (t) inner.out.append(t);
                ok = t != nullptr;
                std::free(t);
            } else {
                ok = inner.node_xml(node, depth, p->node_method == METHOD_HTML);
            }
            if (!ok) return fail("SERE0020", "node could not be written");
            put_json_string(out, inner.out.data ? inner.out.data : "", inner.out.length);
            return true;
        }
        auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        if (k->ref_kind == XPATH_REF_MAP) return map_entries(item, true, depth);
        if (is_function(k)) return fail("SERE0021", "a function item cannot be written as JSON");
        const char* t = k->text ? k->text : "";
        // Numbers keep their own lexical form, and NaN and infinity are refused because JSON has
        // no literal for them. An empty-tagged carrier with nothing after the tag is JSON null.
        // Every other value, strings included, becomes a JSON string of its text.
        if (t[0] == kXpathTagMark && k->length >= 2) {
            switch (t[1]) {
            case kXpathTagBoolean:
                out.append(t[2] == 't' ? "true" : "false");
                return true;
            case kXpathTagInteger:
            case kXpathTagDecimal:
            case kXpathTagDouble:
            case kXpathTagFloat: {
                double v = xpath_string_to_number(t + 2);
                if (std::isnan(v) || std::isinf(v))
                    return fail("SERE0020", "NaN and infinity have no JSON form");
                out.append(t + 2, k->length - 2);
                return true;
            }
            case kXpathTagEmpty:
                if (k->length == 2) {
                    out.append("null");
                    return true;
                }
                break;
            default:
                break;
            }
        }
        char* s = get_node_text(item);
        if (!s) return fail_memory();
        put_json_string(out, s, std::strlen(s));
        std::free(s);
        return true;
    }

    // The json method takes one value: the empty sequence is null, one item goes to item_json, and
    // more is SERE0023. The same rule holds for each map entry and array member.
    bool value_json(const nodeset* v, int depth) {
        const quorvel_node* only = nullptr;
        size_t n = fn_item_count(v, &only);
        if (n == 0) {
            out.append("null");
            return true;
        }
        if (n > 1) return fail("SERE0023", "a sequence of more than one item has no JSON form");
        return item_json(only, depth);
    }

    // ---- The adaptive method

    bool item_adaptive(const quorvel_node* item, int depth) {
        if (depth > kMaxOutputDepth) return fail("SERE0020", "value nested too deeply");
        // Attributes are written as name="value". Namespace nodes are written as
        // xmlns:prefix="uri", or xmlns="uri" for the default namespace.
        if (item->kind == kXpathAttributeNode) {
            char* t = get_node_text(item);
            if (!t) return fail_memory();
            out.append(synthetic_name(item));
            out.append("=\"");
            put_xml_text(out, t, true);
            out.append('"');
            std::free(t);
            return true;
        }
        if (item->kind == kXpathNamespaceNode) {
            auto* ns = reinterpret_cast<const quorvel_xpath_namespace_node*>(item);
            out.append(ns->prefix && *ns->prefix ? "xmlns:" : "xmlns");
            if (ns->prefix) out.append(ns->prefix);
            out.append("=\"");
            put_xml_text(out, ns->uri ? ns->uri : "", true);
            out.append('"');
            return true;
        }
        if (const quorvel_node* node = as_node(item)) return node_xml(node, depth, false);
        auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        if (k->ref_kind == XPATH_REF_MAP) return map_entries(item, false, depth);
        const char* t = k->text ? k->text : "";
        // Inline functions are written by arity. After the tag bytes, a 0x02 opens the parameter
        // list. If the next byte is not another 0x02 there is at least one parameter, and each
        // 0x01 before the closing 0x02 adds one, so two 0x01 bytes give arity 3. An empty list
        // gives #0.
        if (k->ref_kind == XPATH_REF_FUNCTION || (t[0] == kXpathTagMark && t[1] == 'F' && t[2] == 'N' && t[3] == '\x02')) {
            out.append("(anonymous-function)#");
            const char* params_text = t + 3;
            size_t arity = 0;
            if (*params_text == '\x02' && params_text[1] != '\x02') {
                arity = 1;
                for (const char* q = params_text + 1; *q && *q != '\x02'; q++) arity += *q == '\x01';
            }
            char digits[24];
            std::snprintf(digits, sizeof digits, "%zu", arity);
            out.append(digits);
            return true;
        }
        // A named function reference is written as the text stored after its tag.
        if (t[0] == kXpathTagMark && t[1] == 'F' && t[2] == 'R') {
            out.append(t + 3);
            return true;
        }
        // Untagged text and text tagged 'U' are strings: written in quotes, with quotes doubled.
        if (t[0] != kXpathTagMark || t[1] == 'U') {
            put_quoted(t[0] == kXpathTagMark ? t + 2 : t);
            return true;
        }
        switch (t[1]) {
        case kXpathTagBoolean:
            out.append(t[2] == 't' ? "true()" : "false()");
            return true;
        case kXpathTagInteger:
        case kXpathTagDecimal:
            out.append(t + 2);
            return true;
        case kXpathTagDouble:
        case kXpathTagFloat: {
            char buf[64];
            double v = xpath_string_to_number(t + 2);
            if (std::isnan(v)) std::strcpy(buf, "NaN");
            else if (std::isinf(v)) std::strcpy(buf, v > 0 ? "INF" : "-INF");
            else {
                // Scientific form with one digit before the point, as the
                // canonical double is written.
                char m[40];
                // Finds the fewest digits after the point, from 1 to 16, whose text reads back as
                // the same double, and uses 17 otherwise. For 100.0, %.1e gives 1.0e+02, which
                // reads back at once; atoi turns +02 into 2, giving 1.0e2. For 1.25 the first
                // match is 1.25e+00, giving 1.25e0.
                int p17 = 1;
                for (; p17 < 17; p17++) {
                    std::snprintf(m, sizeof m, "%.*e", p17, v);
                    if (quorvel_read_double(m) == v) break;
                }
                std::snprintf(m, sizeof m, "%.*e", p17, v);
                char* e = std::strchr(m, 'e');
                int exponent = e ? std::atoi(e + 1) : 0;
                if (e) *e = '\0';
                // Trim trailing zeros of the mantissa, keeping one digit.
                size_t n = std::strlen(m);
                while (n > 2 && m[n - 1] == '0' && m[n - 2] != '.') m[--n] = '\0';
                std::snprintf(buf, sizeof buf, "%se%d", m, exponent);
            }
            // A float takes the constructor form with its own stored text, such as
            // xs:float("1.5"), rather than the double text built above.
            if (t[1] == kXpathTagFloat) {
                out.append("xs:float(\"");
                out.append(t + 2);
                out.append("\")");
            } else {
                out.append(buf);
            }
            return true;
        }
        // An empty-tagged value with nothing after its tag writes nothing at all.
        case kXpathTagEmpty:
            if (!t[2]) return true;
            break;
        default:
            break;
        }
        // A QName as an expanded name, Q{uri}local: the carrier holds the
        // namespace URI and 0x01 before the lexical form (no mark for none).
        if (t[1] == 'Z') {
            // Example: a stored URI urn:x, the mark, then h:p give Q{urn:x}p. Without the mark, p
            // gives Q{}p.
            const char* uri = t + 2;
            const char* mark = std::strchr(uri, kXpathQNameUriMark);
            const char* lexical = mark ? mark + 1 : uri;
            const char* colon = std::strchr(lexical, ':');
            out.append("Q{");
            if (mark) out.append(uri, static_cast<size_t>(mark - uri));
            out.append('}');
            out.append(colon ? colon + 1 : lexical);
            return true;
        }
        // Other typed values: their constructor, named by the value's own type.
        const char* type = nullptr;
        // The constructor name comes first from the value's type label. Failing that, a 'd'
        // duration is named by whether its text parses as months or as seconds. After that the
        // family table is searched by tag, with xs:anyAtomicType as the last resort.
        if (k->type_label) type = xpath_type_label_name(k->type_label);
        if (!type && t[1] == 'd') {
            double unused;
            type = quorvel_dur_try_months(t + 2, &unused)    ? "xs:yearMonthDuration"
                   : quorvel_dur_try_seconds(t + 2, &unused) ? "xs:dayTimeDuration"
                                                            : "xs:duration";
        }
        for (const quorvel_xpath_family& f : xq_family_table)
            if (!type && f.tag == t[1]) type = f.type_name;
        char* s = get_node_text(item);
        if (!s) return fail_memory();
        {
            out.append(type ? type : "xs:anyAtomicType");
            out.append("(\"");
            out.append(s);
            out.append("\")");
        }
        std::free(s);
        return true;
    }

    // A string in the adaptive form: in quotes, quotes doubled.
    void put_quoted(const char* s) {
        // Example: the text a"b is written as a quote, a, two quotes, b and a closing quote.
        out.append('"');
        for (const char* q = s; *q; q++) {
            if (*q == '"') out.append('"');
            out.append(*q);
        }
        out.append('"');
    }

    // ---- Maps and arrays, in either form

    // A map or array item: members or entries in order, keys as strings of
    // the form, each value written by the form's own value writer.
    bool map_entries(const quorvel_node* item, bool json, int depth) {
        // For JSON, a map whose keys would meet as equal strings is refused before any of its
        // entries are written. The closing bracket is still appended, and the map value is
        // released whether or not writing succeeded.
        map_value* m = xpath_map_of_item(item);
        if (!m) return fail_memory();
        bool ok = !json || unique_json_keys(m);
        out.append(m->is_array ? "[" : json ? "{" : "map{");
        for (size_t i = 0; ok && i < m->count; i++) {
            if (i) out.append(',');
            // With indent set, each JSON entry is preceded by a space, the first one included:
            // [1,2] becomes [ 1, 2].
            if (json && p->indent) out.append(' ');
            if (!m->is_array) {
                const quorvel_xpath_map_entry& e = m->entries[i];
                // A typed key is written from its own item. In JSON it is the string of its value,
                // so the key 1 becomes "1". In the adaptive form it is the typed value itself, so
                // 1 stays 1 rather than "1".
                if (e.key_item) {
                    // A typed key: its own item, or in JSON its string value.
                    quorvel_xpath_carrier key = key_carrier(e);
                    const quorvel_node* item = reinterpret_cast<const quorvel_node*>(&key);
                    if (json) {
                        char* t = get_node_text(item);
                        if (!t) ok = fail_memory();
                        else put_json_string(out, t, std::strlen(t));
                        std::free(t);
                    } else {
                        ok = item_adaptive(item, depth + 1);
                    }
                    if (!ok) break;
                } else if (json) {
                    put_json_string(out, e.key, e.key_length);
                } else {
                    put_quoted(e.key);
                }
                out.append(':');
            }
            const nodeset* value = m->entries[i].value;
            ok = json ? value_json(value, depth + 1) : value_adaptive(value, depth + 1);
        }
        out.append(m->is_array ? ']' : '}');
        xpath_map_value_release(m);
        return ok;
    }

    // The item of a typed key (borrowing its text), for the item writers.
    static quorvel_xpath_carrier key_carrier(const quorvel_xpath_map_entry& e) {
        // The carrier borrows e.key_item and e.key_label. It is used only for the call it is
        // passed to and must not outlive the map entry.
        quorvel_xpath_carrier key{};
        key.kind = kXpathCarrierNode;
        key.text = e.key_item;
        key.length = std::strlen(e.key_item);
        key.type_label = e.key_label;
        return key;
    }

    // Whether the keys of a map stay distinct as JSON strings: keys of
    // other types than strings can meet (1 and "1"). SERE0022 otherwise.
    bool unique_json_keys(const map_value* m) {
        // A map with string keys only is distinct as it stands and needs no check. Otherwise every
        // key is turned into its string, and the sorted list is compared neighbour by neighbour:
        // map{1: 'a', '1': 'b'} gives 1 twice, which is SERE0022.
        size_t typed = 0;
        for (size_t i = 0; !m->is_array && i < m->count; i++) typed += m->entries[i].key_item ? 1 : 0;
        if (!typed) return true;
        auto** names = static_cast<char**>(quorvel_plain_calloc(m->count, sizeof(char*)));
        bool ok = names != nullptr;
        for (size_t i = 0; ok && i < m->count; i++) {
            const quorvel_xpath_map_entry& e = m->entries[i];
            if (e.key_item) {
                quorvel_xpath_carrier key = key_carrier(e);
                names[i] = get_node_text(reinterpret_cast<const quorvel_node*>(&key));
            } else {
                names[i] = static_cast<char*>(quorvel_plain_malloc(e.key_length + 1));
                if (names[i]) std::memcpy(names[i], e.key, e.key_length + 1);
            }
            ok = names[i] != nullptr;
        }
        if (!ok) {
            fail_memory();
        } else {
            std::sort(names, names + m->count, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
            for (size_t i = 1; ok && i < m->count; i++)
                if (!std::strcmp(names[i - 1], names[i])) ok = fail("SERE0022", "two map keys give the same JSON key");
        }
        for (size_t i = 0; names && i < m->count; i++) std::free(names[i]);
        std::free(names);
        return ok;
    }

    bool value_adaptive(const nodeset* v, int depth) {
        size_t n = 0;
        // Exactly one item is written bare. Zero or several items are wrapped in parentheses with
        // commas between them, so the empty sequence is () and two integers are (1,2).
        for (size_t i = 0; v && i < v->count; i++) n += is_item(v->items[i]) ? 1 : 0;
        if (n != 1) out.append('(');
        if (!items_adaptive(v, ",", depth)) return false;
        if (n != 1) out.append(')');
        return true;
    }

    // The items of a sequence in the adaptive form, separator between them.
    bool items_adaptive(const nodeset* v, const char* separator, int depth) {
        // Markers that are not items are skipped without a separator, so separators fall only
        // between written items.
        bool first = true;
        for (size_t i = 0; v && i < v->count; i++) {
            if (!is_item(v->items[i])) continue;
            if (!first) out.append(separator);
            first = false;
            if (!item_adaptive(v->items[i], depth)) return false;
        }
        return true;
    }
};

}  // namespace

quorvel_xpath_result* fn_serialize(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    // Only one or two arguments are handled; any other count returns null without a reported
    // error.
    if (count < 1 || count > 2) return nullptr;
    params p;
    if (count == 2) {
        quorvel_xpath_result* o = fn_evaluate(c, args[1]);
        if (!o) return nullptr;
        const quorvel_node* only = nullptr;
        // The options argument must be a single map or element. The empty sequence keeps every
        // default; several items, or a result that is not a sequence, is XPTY0004.
        size_t n = o->kind == XPATH_NODESET ? fn_item_count(o->value.nodeset, &only) : 0;
        bool ok = true;
        if (n == 1) {
            map_value* m = xpath_map_of_item(only);
            // The element can come as a node or as a carrier that refers to one. Its name is read
            // so that the element form is accepted only for output:serialization-parameters.
            quorvel_element* e = only->kind == QUORVEL_NODE_ELEMENT
                                     ? reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(only))
                                     : nullptr;
            if (!e && only->kind == kXpathCarrierNode)
                e = reinterpret_cast<quorvel_element*>(xpath_carrier_referenced_node(only));
            const char* local = nullptr;
            const char* uri = nullptr;
            if (e) quorvel_element_expanded_name(e, &local, nullptr, &uri);
            // A map that is not an array takes the map form. An array, or an item that is neither
            // a map nor an element, reaches the last branch and is XPTY0004.
            if (m && !m->is_array) {
                ok = params_from_map(c, m, &p);
            } else if (e && (!local || std::strcmp(local, "serialization-parameters") || !uri ||
                             std::strcmp(uri, kSerializationNamespace))) {
                xpath_context_fail_code(c, "XPTY0004",
                                        "XPTY0004: serialize: a parameters element is output:serialization-parameters");
                ok = false;
            } else if (e) {
                ok = params_from_element(c, e, &p);
            }
            else {
                xpath_context_fail_code(c, "XPTY0004", "XPTY0004: serialize: parameters must be a map or an element");
                ok = false;
            }
            xpath_map_value_release(m);
        } else if (n > 1 || o->kind != XPATH_NODESET) {
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: serialize: parameters must be a map or an element");
            ok = false;
        }
        xpath_result_free(o);
        if (!ok) return nullptr;
    }
    if (!args[0]) {
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    // The value is evaluated only after the parameters are read, so a parameter error is reported
    // first.
    quorvel_xpath_result* value = evaluate_expr(c, args[0]);
    if (!value) return nullptr;
    nodeset* items = xpath_value_items(value);
    xpath_result_free(value);
    if (!items) return oom(c);
    // markup covers the xml method, xhtml included, and html. suppress-indentation is checked only
    // when indenting would happen, by walking the items themselves.
    bool markup = p.method == METHOD_XML || p.method == METHOD_HTML;
    if (!p.unapplied && p.suppressed_count && p.indent && markup && indents_suppressed(items, &p))
        p.unapplied = "suppress-indentation";
    // The markup methods refuse any unapplied parameter. The text, json and adaptive methods
    // refuse only use-character-maps and normalization-form, and pass over the others, such as
    // doctype-system.
    if (p.unapplied && (markup || !std::strcmp(p.unapplied, "use-character-maps") ||
                        !std::strcmp(p.unapplied, "normalization-form"))) {
        xpath_nodeset_free(items);
        xpath_context_fail_code(c, "SEPM0016", "SEPM0016: serialize: the parameter %s is not supported", p.unapplied);
        return nullptr;
    }
    // URI attributes of HTML output are always escaped here.
    if ((p.method == METHOD_HTML || p.xhtml) && !p.escape_uri_attributes) {
        xpath_nodeset_free(items);
        xpath_context_fail_code(c, "SEPM0016", "SEPM0016: serialize: escape-uri-attributes=no is not supported");
        return nullptr;
    }
    // A byte-order mark is written for the Unicode encodings; the others
    // have none to write.
    if (p.byte_order_mark && p.encoding_limit < 0x10FFFF) {
        xpath_nodeset_free(items);
        xpath_context_fail_code(c, "SEPM0016", "SEPM0016: serialize: byte-order-mark=yes with the encoding %s",
                                p.encoding);
        return nullptr;
    }
    writer w{c, &p, {}, false};
    bool ok = true;
    // The byte-order mark is written as the UTF-8 bytes of U+FEFF, ahead of any declaration or
    // DOCTYPE.
    if (p.byte_order_mark) w.out.append("\xEF\xBB\xBF", 3);
    // Written for the xml and xhtml methods, naming the encoding in the spelling encoding_of
    // stored.
    if (p.method == METHOD_XML && !p.omit_declaration) {
        w.out.append("<?xml version=\"1.0\" encoding=\"");
        w.out.append(p.encoding);
        w.out.append("\"?>");
    }
    if ((p.method == METHOD_HTML || p.xhtml) && (!std::strcmp(p.html_version, "5") || !std::strcmp(p.html_version, "5.0"))) {
        // HTML5 output opens with its DOCTYPE when its first element is html.
        const quorvel_node* first = nullptr;
        // The first item that is an element, or a document's first element child, decides. The
        // DOCTYPE is written only when that element is named html, in any case.
        for (size_t i = 0; items && i < items->count && !first; i++) {
            const quorvel_node* n = is_item(items->items[i]) ? writer::as_node(items->items[i]) : nullptr;
            if (n && n->kind == QUORVEL_NODE_DOCUMENT) {
                const quorvel_node* k = quorvel_node_first_child(const_cast<quorvel_node*>(n));
                while (k && k->kind != QUORVEL_NODE_ELEMENT) k = quorvel_node_next_sibling(const_cast<quorvel_node*>(k));
                n = k;
            }
            if (n && n->kind == QUORVEL_NODE_ELEMENT) first = n;
        }
        const char* local = nullptr;
        if (first) quorvel_element_expanded_name(reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(first)), &local, nullptr, nullptr);
        if (local && !strcasecmp(local, "html")) w.out.append("<!DOCTYPE html>");
    }
    switch (p.method) {
    case METHOD_JSON:
        ok = w.value_json(items, 0);
        break;
    case METHOD_ADAPTIVE:
        // The adaptive method puts a newline between items unless item-separator is given. The
        // json method treats the whole value as one JSON value.
        ok = w.items_adaptive(items, p.has_separator ? p.separator : "\n", 0);
        break;
    default:
        ok = w.sequence_xml(items);
        break;
    }
    xpath_nodeset_free(items);
    if (!ok) return nullptr;
    char* out = w.out.take();
    if (!out) return oom(c);
    // Single-byte encodings are checked over the finished output. Continuation bytes are skipped
    // and a two-byte sequence is decoded; any longer sequence is counted as 0x800, above every
    // single-byte limit. For é, C3 A9 decodes to 0xE9, which ISO-8859-1 (limit 0xFF) accepts and
    // US-ASCII (limit 0x7F) refuses.
    if (p.encoding_limit < 0x10FFFF) {
        // Characters the encoding lacks would be written as character
        // references (or refused where markup holds them): not done here.
        for (const unsigned char* b = reinterpret_cast<const unsigned char*>(out); *b; b++) {
            unsigned cp = *b;
            if ((cp & 0xC0) == 0x80) continue;
            if (cp >= 0x80) cp = (cp & 0xE0) == 0xC0 ? ((cp & 0x1F) << 6) | (b[1] & 0x3F) : 0x800;
            if (cp > p.encoding_limit) {
                xpath_small_free(out);
                xpath_context_fail_code(c, "SEPM0016",
                                        "SEPM0016: serialize: the encoding %s is supported only for output that holds no "
                                        "character outside it",
                                        p.encoding);
                return nullptr;
            }
        }
    }
    return fn_string_result_take(c, out);
}

// ---- xml-to-json ------------------------------------------------------------------------------------------

namespace {

// Writes the JSON that a tree of fn: elements stands for, from the root down through element().
// out gathers the text, and only the first error is kept.
struct j_writer {
    quorvel_xpath_context* c;
    bool indent;
    text out;
    bool failed = false;

    // Every form error of xml-to-json is FOJS0006. Only the first one is reported, as in the
    // serialize writer.
    bool invalid(const char* what) {
        if (!failed) xpath_context_fail_code(c, "FOJS0006", "xml-to-json: %s", what);
        failed = true;
        return false;
    }

    // A null text counts as blank.
    static bool blank(const char* s) {
        for (; s && *s; s++)
            if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
        return true;
    }

    static bool in_functions_namespace(quorvel_element* e) {
        const char* uri = quorvel_element_namespace(e);
        return uri && !std::strcmp(uri, kFunctionsNamespace);
    }

    // An xs:boolean as written (blanks around it apart): "true", "false",
    // "1" or "0".
    static bool json_boolean(const char* v, bool* out) {
        while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
        size_t n = std::strlen(v);
        while (n && (v[n - 1] == ' ' || v[n - 1] == '\t' || v[n - 1] == '\n' || v[n - 1] == '\r')) n--;
        // Returns true for a valid boolean, with its value in *out. " 1 " reads as true and
        // "false" reads as false; "yes" is rejected and leaves *out false.
        if ((n == 4 && !std::memcmp(v, "true", 4)) || (n == 1 && v[0] == '1')) return *out = true;
        *out = false;
        return (n == 5 && !std::memcmp(v, "false", 5)) || (n == 1 && v[0] == '0');
    }

    // Whether a trimmed text is an xs:double as written, other than INF,
    // -INF and NaN: a sign, digits with at most one point, an exponent.
    static bool finite_double_lexical(const char* v) {
        // Expects trimmed text. -1.5e+3, 1. and .5 pass. A lone point, 1e and INF fail, because
        // the mantissa needs a digit and so does the exponent after e.
        if (*v == '+' || *v == '-') v++;
        size_t digits = 0;
        while (*v >= '0' && *v <= '9') v++, digits++;
        if (*v == '.') {
            v++;
            while (*v >= '0' && *v <= '9') v++, digits++;
        }
        if (!digits) return false;
        if (*v == 'e' || *v == 'E') {
            v++;
            if (*v == '+' || *v == '-') v++;
            if (!(*v >= '0' && *v <= '9')) return false;
            while (*v >= '0' && *v <= '9') v++;
        }
        return *v == '\0';
    }

    // Reads the attributes: key and escaped flags; anything else in no
    // namespace is an error, attributes in other namespaces are ignored.
    bool attributes(quorvel_element* e, const char** key, bool* escaped, bool* escaped_key, bool* has_escaped) {
        *key = nullptr;
        *escaped = *escaped_key = *has_escaped = false;
        // Namespace declarations are skipped. A prefixed attribute is allowed unless its prefix
        // resolves to the functions namespace. Unprefixed attributes must be key, escaped or
        // escaped-key.
        size_t n = quorvel_element_attribute_count(e);
        for (size_t i = 0; i < n; i++) {
            const char* name = quorvel_element_attribute_name_at(e, i);
            const char* value = quorvel_element_attribute_value_at(e, i);
            if (!name || !value) continue;
            if (!std::strncmp(name, "xmlns", 5) && (name[5] == '\0' || name[5] == ':')) continue;
            if (std::strchr(name, ':')) {
                // A prefixed attribute: allowed unless it is in the
                // functions namespace.
                char prefix[128];
                // A prefix of 128 bytes or more does not fit the buffer, and its attribute is
                // passed over.
                size_t plen = static_cast<size_t>(std::strchr(name, ':') - name);
                if (plen >= sizeof prefix) continue;
                std::memcpy(prefix, name, plen);
                prefix[plen] = '\0';
                const char* uri = quorvel_element_namespace_for_prefix(e, prefix);
                if (uri && !std::strcmp(uri, kFunctionsNamespace)) return invalid("attribute in the functions namespace");
                continue;
            }
            if (!std::strcmp(name, "key")) {
                *key = value;
            } else if (!std::strcmp(name, "escaped") || !std::strcmp(name, "escaped-key")) {
                bool v = false;
                if (!json_boolean(value, &v)) return invalid("escaped and escaped-key take a boolean");
                // name[7] is the NUL of escaped (seven letters) and the hyphen of escaped-key,
                // which tells the two apart. has_escaped records escaped even when it is false,
                // since escaped on an element other than string is refused whatever its value.
                if (name[7] == '\0') {
                    *escaped = v;
                    *has_escaped = true;
                } else {
                    *escaped_key = v;
                }
            } else {
                return invalid("unknown attribute");
            }
        }
        return true;
    }

    // The content of a string, number, boolean or null element: text and
    // CDATA only (comments and processing instructions ignored).
    bool simple_content(quorvel_element* e, text& t) {
        // Text and CDATA are joined in order into t. An element child is refused, while comments
        // and processing instructions add nothing.
        for (quorvel_node* n = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); n;
             n = quorvel_node_next_sibling(n)) {
            if (n->kind == QUORVEL_NODE_TEXT) t.append(quorvel_text_node_get_content(n));
            else if (n->kind == QUORVEL_NODE_CDATA) t.append(quorvel_cdata_node_get_content(n));
            else if (n->kind == QUORVEL_NODE_ELEMENT) return invalid("element inside a simple value");
        }
        return true;
    }

    // Checks the escapes of an escaped string and writes it: valid escapes
    // kept, other characters escaped as in any JSON string.
    bool escaped_chars(const char* s, size_t n) {
        // A backslash must start an escape: a quote, backslash, solidus, b, f, n, r or t, or u
        // with four hex digits. Valid escapes are copied unchanged; a trailing backslash or any
        // other escape is FOJS0007. Every other byte is escaped as in a plain string, so a raw
        // quote or newline still yields valid JSON.
        for (size_t i = 0; i < n; i++) {
            if (s[i] != '\\') {
                put_json_chars(out, s + i, 1);
                continue;
            }
            if (i + 1 >= n) return bad_escape();
            char e = s[i + 1];
            if (std::strchr("\"\\/bfnrt", e)) {
                out.append(s + i, 2);
                i++;
                continue;
            }
            // The u and its four hex digits must lie inside the text. For a backslash, u, 00e9 at
            // i = 0 in a 6-byte text, i + 5 = 5 < 6, so all six bytes are copied.
            if (e != 'u' || i + 5 >= n) return bad_escape();
            for (size_t k = i + 2; k < i + 6; k++)
                if (!std::strchr("0123456789abcdefABCDEF", s[k])) return bad_escape();
            out.append(s + i, 6);
            i += 5;
        }
        return true;
    }
    bool bad_escape() {
        if (!failed) xpath_context_fail_code(c, "FOJS0007", "xml-to-json: invalid escape in an escaped string");
        failed = true;
        return false;
    }

    static char* trimmed(const char* s) {
        while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') s++;
        size_t n = std::strlen(s);
        while (n && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r')) n--;
        // Returns a new copy without leading and trailing blanks. The caller frees it, and null
        // means the allocation failed.
        char* out = static_cast<char*>(quorvel_plain_malloc(n + 1));
        if (out) {
            std::memcpy(out, s, n);
            out[n] = '\0';
        }
        return out;
    }

    bool element(quorvel_element* e, bool keyed, int depth, bool in_array = false) {
        // keyed is true for the children of a map and in_array for those of an array. The root is
        // neither, so any key it carries is dropped and only its value is written.
        if (depth > kMaxOutputDepth) return invalid("nested too deeply");
        if (!in_functions_namespace(e)) return invalid("element not in the functions namespace");
        const char* name = quorvel_element_name(e);
        const char* key = nullptr;
        bool escaped = false, escaped_key = false, has_escaped = false;
        if (!attributes(e, &key, &escaped, &escaped_key, &has_escaped)) return false;
        if (keyed && !key) return invalid("a member of a map needs a key");
        // Only the members of a map take keys; the element given plays no
        // part in a map, whatever its key.
        if (in_array && (key || quorvel_element_attribute(e, "escaped-key")))
            return invalid("a key on a member of an array");
        if (!keyed) key = nullptr;
        if (escaped_key && !keyed) escaped_key = false;
        if (has_escaped && std::strcmp(name, "string")) return invalid("escaped on an element other than string");
        // A member's key is written before its value. With escaped-key its escapes are checked and
        // kept; otherwise its characters are JSON-escaped.
        if (key) {
            out.append('"');
            if (escaped_key) {
                if (!escaped_chars(key, std::strlen(key))) return false;
            } else {
                put_json_chars(out, key, std::strlen(key));
            }
            out.append("\":");
        }
        // Maps and arrays write their members between braces or brackets, separated by commas
        // without spaces. string, number, boolean and null elements take simple content instead.
        bool is_map = !std::strcmp(name, "map");
        if (is_map || !std::strcmp(name, "array")) {
            out.append(is_map ? '{' : '[');
            bool first = true;
            // Keys seen in this map, for the duplicate check.
            text seen;
            size_t seen_count = 0;
            for (quorvel_node* n = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); n;
                 n = quorvel_node_next_sibling(n)) {
                // Only blank text may stand between members; comments and processing instructions
                // are skipped.
                if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) {
                    const char* t = n->kind == QUORVEL_NODE_TEXT ? quorvel_text_node_get_content(n)
                                                                 : quorvel_cdata_node_get_content(n);
                    if (!blank(t)) return invalid("text inside a map or array");
                    continue;
                }
                if (n->kind != QUORVEL_NODE_ELEMENT) continue;
                quorvel_element* child = reinterpret_cast<quorvel_element*>(n);
                if (is_map) {
                    // Duplicate keys are found by the string each key stands for. key="a" and a
                    // key of backslash u0061 with escaped-key true are both a, so the second is
                    // refused. A child without a key is not recorded here; the recursive call
                    // refuses it.
                    const char* k = quorvel_element_attribute(child, "key");
                    if (k) {
                        // Compare keys as the JSON strings they stand for.
                        text norm;
                        const char* ek = quorvel_element_attribute(child, "escaped-key");
                        bool ek_true = false;
                        if (ek) json_boolean(ek, &ek_true);
                        if (ek_true) unescape_into(norm, k);
                        else norm.append(k);
                        const char* at = seen.data;
                        for (size_t i = 0; at && i < seen_count; i++) {
                            size_t len = std::strlen(at);
                            if (len == norm.length && !std::memcmp(at, norm.data ? norm.data : "", len))
                                return invalid("duplicate key in a map");
                            at += len + 1;
                        }
                        seen.append(norm.data ? norm.data : "", norm.length);
                        seen.append('\0');
                        seen_count++;
                    }
                }
                if (!first) out.append(',');
                first = false;
                // Members of a map are keyed. Members of an array get in_array, so a key on them
                // is refused.
                if (!element(child, is_map, depth + 1, !is_map)) return false;
            }
            out.append(is_map ? '}' : ']');
            // The text keeps a failed flag once an allocation fails. Here it is reported as out of
            // memory, which yields false because oom returns null.
            return !out.failed || oom(c);
        }
        text content;
        if (!simple_content(e, content)) return false;
        const char* t = content.data ? content.data : "";
        if (!std::strcmp(name, "string")) {
            out.append('"');
            if (escaped) {
                if (!escaped_chars(t, content.length)) return false;
            } else {
                put_json_chars(out, t, content.length);
            }
            out.append('"');
        } else if (!std::strcmp(name, "number")) {
            // The trimmed content must be a finite double as written. 1e400 passes the lexical
            // check but parses as infinity, so it is refused too. The number is then written in
            // the double's canonical form, not as given.
            char* v = trimmed(t);
            if (!v) return oom(c);
            char* end = nullptr;
            bool ok = finite_double_lexical(v);
            double d = ok ? std::strtod(v, &end) : 0;
            // A number too large for a double is infinite.
            ok = ok && !std::isinf(d);
            std::free(v);
            if (!ok) return invalid("a number element must hold a finite number");
            // The number as xs:string(xs:double(.)) writes it ("1.0E6",
            // "0.001"): always a JSON number once NaN and INF are refused.
            char buf[64];
            xpath_format_double_typed(d, 0, buf);
            out.append(buf);
        } else if (!std::strcmp(name, "boolean")) {
            bool v = false;
            bool ok = json_boolean(t, &v);
            if (!ok) return invalid("a boolean element must hold a boolean");
            out.append(v ? "true" : "false");
        } else if (!std::strcmp(name, "null")) {
            // A null element may hold comments but no text, not even blanks.
            if (content.length) return invalid("a null element must be empty");
            out.append("null");
        } else {
            return invalid("unknown element");
        }
        return !out.failed || oom(c);
    }

    // The JSON string a key with escapes stands for (escapes undone).
    static void unescape_into(text& t, const char* s) {
        // Undoes JSON escapes so that keys compare by meaning. Backslash n becomes a newline and
        // backslash u0041 becomes A. A backslash before a quote, backslash or solidus yields that
        // character, and a backslash at the very end is kept as it is.
        for (; *s; s++) {
            if (*s != '\\' || !s[1]) {
                t.append(*s);
                continue;
            }
            char e = *++s;
            switch (e) {
            case 'b': t.append('\b'); break;
            case 'f': t.append('\f'); break;
            case 'n': t.append('\n'); break;
            case 'r': t.append('\r'); break;
            case 't': t.append('\t'); break;
            case 'u': {
                unsigned v = 0;
                int k = 0;
                // Up to four hex digits are read, fewer if the text ends first, and the value is
                // appended as UTF-8.
                for (; k < 4 && s[1]; k++) {
                    char h = *++s;
                    v = v * 16 + static_cast<unsigned>(h >= 'a' ? h - 'a' + 10 : h >= 'A' ? h - 'A' + 10 : h - '0');
                }
                char bytes[4];
                t.append(bytes, quorvel_utf8_encode(v, bytes));
                break;
            }
            default: t.append(e); break;
            }
        }
    }
};

}  // namespace

quorvel_xpath_result* fn_xml_to_json(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    // As in fn_serialize, any other argument count returns null without a reported error.
    if (count < 1 || count > 2) return nullptr;
    bool indent = false;
    if (count == 2) {
        // The options map is read for indent alone, which defaults to false.
        map_value* m = fn_map_arg(c, args[1], "xml-to-json", 0);
        if (!m) return nullptr;
        bool ok = fn_option_boolean(c, m, "indent", false, &indent);
        xpath_map_value_release(m);
        if (!ok) return nullptr;
    }
    if (!args[0]) {
        xpath_context_fail(c, "NULL AST node");
        return nullptr;
    }
    quorvel_xpath_result* in = evaluate_expr(c, args[0]);
    if (!in) return nullptr;
    const quorvel_node* only = nullptr;
    // The empty sequence gives the empty sequence. Anything else must be a single node: an atomic
    // value, several items, an attribute or a namespace node is XPTY0004.
    size_t n = in->kind == XPATH_NODESET ? fn_item_count(in->value.nodeset, &only) : 0;
    if (n == 0 && in->kind == XPATH_NODESET) {
        xpath_result_free(in);
        return fn_sequence_result(c, fn_owning_set());
    }
    const quorvel_node* node = n == 1 ? (only->kind == kXpathCarrierNode ? xpath_carrier_referenced_node(only) : only)
                                      : nullptr;
    if (!node || node->kind == kXpathAttributeNode || node->kind == kXpathNamespaceNode) {
        xpath_result_free(in);
        xpath_context_fail_code(c, "XPTY0004", "xml-to-json expects one node");
        return nullptr;
    }
    j_writer w{c, indent, {}, false};
    quorvel_element* root = nullptr;
    bool ok = true;
    // A document must hold exactly one element, with only blank text beside it. Comments and
    // processing instructions may surround the element.
    if (node->kind == QUORVEL_NODE_DOCUMENT) {
        for (quorvel_node* k = quorvel_node_first_child(node); k && ok; k = quorvel_node_next_sibling(k)) {
            if (k->kind == QUORVEL_NODE_ELEMENT) {
                if (root) ok = w.invalid("a document with more than one element");
                root = reinterpret_cast<quorvel_element*>(k);
            } else if (k->kind == QUORVEL_NODE_TEXT && !j_writer::blank(quorvel_text_node_get_content(k))) {
                ok = w.invalid("text outside the element");
            }
        }
        if (ok && !root) ok = w.invalid("a document without an element");
    } else if (node->kind == QUORVEL_NODE_ELEMENT) {
        root = reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(node));
    } else {
        ok = w.invalid("not an element or document");
    }
    // The root is written unkeyed at depth 0. Each level below adds one to the depth, up to
    // kMaxOutputDepth.
    if (ok) ok = w.element(root, false, 0);
    xpath_result_free(in);
    if (!ok) return nullptr;
    char* out = w.out.take();
    if (!out) return oom(c);
    return fn_string_result_take(c, out);
}
