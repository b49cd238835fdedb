// Fuzz target for strict mode: the well-formedness verdict of the document
// parser in strict mode must be libxml2's (a test oracle; no network, no
// DTD or entity loading, namespace faults counted as libxml2 reports them),
// and the SAX parser, fed the same text in chunks, must give the same
// verdict. When both read the document, its canonical form (with
// comments) is libxml2's too, entities expanded and declared defaults
// applied: references, line ends, attribute value normalisation, namespaces
// and the DTD's defaults all show in it; the lenient parser gives the same
// form, and so do the SAX and the pull parsers' events, each written back as
// a document (without the DTD, whose effects the events carry). Inputs
// whose verdict rests on a stated limit are only parsed: encodings other
// than UTF-8, XML 1.1, and documents with an external subset or parameter
// entities (external entities are not read).
//
// Input: chunking seed byte, then the document.
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "libxml2_doctype_leniency.h"

namespace {

// Namespace faults libxml2 reports, other than a namespace name that is not
// a URI it can parse: no XML rule asks a namespace name to be one, so that
// report does not make a document not well-formed.
bool namespace_fault = false;
// libxml2 refuses a system identifier holding a fragment identifier ("#"),
// which XML calls an error with undefined results, not a fatal one: the
// document is well-formed, and strict mode reads it.
bool fragment_in_system_id = false;

void note_error(void*, xmlError* error) {
    if (error && error->domain == XML_FROM_NAMESPACE && error->code != XML_WAR_NS_URI &&
        error->code != XML_WAR_NS_URI_RELATIVE)
        namespace_fault = true;
    if (error && error->code == XML_ERR_URI_FRAGMENT) fragment_in_system_id = true;
}

bool libxml2_reads(const std::string& text) {
    xmlParserCtxt* ctxt = xmlNewParserCtxt();
    if (!ctxt) return false;
    namespace_fault = false;
    fragment_in_system_id = false;
    xmlSetStructuredErrorFunc(nullptr, note_error);
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    bool ok = doc != nullptr && ctxt->wellFormed && (ctxt->nsWellFormed || !namespace_fault);
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}

// libxml2's canonical form of text, with comments; empty when it has none
// (a relative namespace name, for one).
std::string libxml2_canonical(const std::string& text) {
    xmlSetStructuredErrorFunc(nullptr, note_error);
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_DTDATTR | XML_PARSE_NOERROR |
                                    XML_PARSE_NOWARNING);
    std::string out;
    xmlChar* form = nullptr;
    if (doc && xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 1, &form) >= 0 && form)
        out = reinterpret_cast<const char*>(form);
    xmlFree(form);
    xmlFreeDoc(doc);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return out;
}

// Whether the internal subset (low: the text in lower case) writes a
// carriage return as a character reference, as an entity value may:
// libxml2 turns the carriage return of such an entity's replacement text
// into a line feed where the entity is referenced in content, while line
// ends are normalised only in the input, before references are replaced,
// so the library keeps it. The canonical forms are not compared then.
bool subset_refers_to_carriage_return(const std::string& low) {
    size_t doctype = low.find("<!doctype");
    if (doctype == std::string::npos) return false;
    size_t end = low.find("]>", doctype);
    if (end == std::string::npos) end = low.size();
    for (size_t at = low.find("&#", doctype); at < end; at = low.find("&#", at + 2)) {
        size_t i = at + 2;
        bool hex = i < end && low[i] == 'x';
        if (hex) i++;
        unsigned long value = 0;
        for (; i < end && std::isxdigit(static_cast<unsigned char>(low[i])) && value < 0x110000; i++) {
            if (!hex && !std::isdigit(static_cast<unsigned char>(low[i]))) break;
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(low[i])) ? low[i] - '0' : low[i] - 'a' + 10);
        }
        if (value == 13) return true;
    }
    return false;
}

// The document the SAX parser's events describe, written out: the tags
// with their attributes and the prefix mappings reported for them, text and
// CDATA sections as escaped text, comments and processing instructions.
// Empty when the parse reports an error.
struct rebuilt {
    std::string out;
    std::vector<std::pair<std::string, std::string>> mappings;
    bool failed = false;
};

void escaped(std::string& out, const char* s, size_t n, bool attribute) {
    for (size_t i = 0; i < n; i++) {
        char c = s[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void start_tag(rebuilt& r, const char* name, const char* const* attributes) {
    r.out += std::string("<") + name;
    std::vector<std::string> names;
    for (const char* const* a = attributes; a && *a; a += 2) {
        names.push_back(a[0]);
        r.out += std::string(" ") + a[0] + "=\"";
        escaped(r.out, a[1], std::strlen(a[1]), true);
        r.out += '"';
    }
    for (const auto& [prefix, uri] : r.mappings) {
        std::string name = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        r.out += " " + name + "=\"";
        escaped(r.out, uri.data(), uri.size(), true);
        r.out += '"';
    }
    r.mappings.clear();
    r.out += '>';
}

void pi(rebuilt& r, const char* target, const char* data) {
    r.out += std::string("<?") + target + (data && *data ? std::string(" ") + data : "") + "?>";
}

std::string sax_document(const std::string& text) {
    static const quorvel_sax_handler handler = [] {
        quorvel_sax_handler h{};
        h.start_element = [](void* u, const char* name, const char* const* attributes) {
            start_tag(*static_cast<rebuilt*>(u), name, attributes);
        };
        h.end_element = [](void* u, const char* name) { static_cast<rebuilt*>(u)->out += std::string("</") + name + ">"; };
        h.characters = [](void* u, const char* s, size_t n) { escaped(static_cast<rebuilt*>(u)->out, s, n, false); };
        h.cdata = [](void* u, const char* s) { escaped(static_cast<rebuilt*>(u)->out, s, std::strlen(s), false); };
        h.comment = [](void* u, const char* s) { static_cast<rebuilt*>(u)->out += std::string("<!--") + s + "-->"; };
        h.processing_instruction = [](void* u, const char* target, const char* data) {
            pi(*static_cast<rebuilt*>(u), target, data);
        };
        h.start_prefix_mapping = [](void* u, const char* prefix, const char* uri) {
            static_cast<rebuilt*>(u)->mappings.emplace_back(prefix ? prefix : "", uri ? uri : "");
        };
        h.error = [](void* u, const char*, int, int) { static_cast<rebuilt*>(u)->failed = true; };
        return h;
    }();
    rebuilt r;
    quorvel_sax_parser* p = quorvel_sax_parser_create(&handler, &r);
    if (!p) return "";
    int status = quorvel_sax_parser_feed(p, text.data(), text.size(), 1);
    quorvel_sax_parser_free(p);
    return status == 0 && !r.failed ? r.out : "";
}

// The same from the pull parser's events.
std::string pull_document(const std::string& text) {
    quorvel_pull* p = quorvel_pull_new(text.data(), text.size());
    if (!p) return "";
    rebuilt r;
    while (quorvel_pull_event* e = quorvel_pull_next(p)) {
        switch (e->kind) {
            case QUORVEL_PULL_START_ELEMENT: start_tag(r, e->name, e->attributes); break;
            case QUORVEL_PULL_END_ELEMENT: r.out += std::string("</") + e->name + ">"; break;
            case QUORVEL_PULL_CHARACTERS:
            case QUORVEL_PULL_CDATA: escaped(r.out, e->text, e->text_length, false); break;
            case QUORVEL_PULL_COMMENT: r.out += "<!--" + std::string(e->text, e->text_length) + "-->"; break;
            case QUORVEL_PULL_PROCESSING_INSTRUCTION: pi(r, e->name, std::string(e->text ? e->text : "", e->text ? e->text_length : 0).c_str()); break;
            case QUORVEL_PULL_START_PREFIX_MAPPING:
                r.mappings.emplace_back(e->name ? e->name : "", e->text ? std::string(e->text, e->text_length) : "");
                break;
            case QUORVEL_PULL_ERROR: r.failed = true; break;
            default: break;
        }
    }
    quorvel_pull_free(p);
    return r.failed ? "" : r.out;
}

// The canonical form of the document text describes, empty when it does not parse.
std::string canonical_of(const std::string& text) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    std::string form = doc ? fuzz::take_string(quorvel_c14n_canonicalize_ex(doc, nullptr, QUORVEL_C14N_INCLUSIVE, nullptr, 1)) : "";
    quorvel_document_free(doc);
    return form;
}

bool comparable(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    auto b = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0xFF && b(1) == 0xFE)) return false;
    std::string low = ascii_lower(text);
    if (declaration_out_of_comparison(low)) return false;
    // Bytes libxml2 may read as another encoding than UTF-8 (no declaration
    // needed for it to guess): compared only when the text is plain UTF-8.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    if (refers_to_external(low)) return false;
    if (libxml2_doctype_leniency(low)) return false;
    return true;
}

int sax_verdict(const std::string& text, uint8_t seed) {
    quorvel_sax_handler handler{};
    quorvel_sax_parser* p = quorvel_sax_parser_create(&handler, nullptr);
    if (!p) return -1;
    int result = 0;
    size_t at = 0;
    uint32_t state = seed * 2654435761u + 1;
    while (result == 0 && at < text.size()) {
        state = state * 1103515245u + 12345u;
        size_t n = 1 + (state >> 16) % 64;
        if (n > text.size() - at) n = text.size() - at;
        result = quorvel_sax_parser_feed(p, text.data() + at, n, at + n == text.size());
        at += n;
    }
    quorvel_sax_parser_free(p);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::input in(data, size);
    uint8_t seed = in.byte();
    std::string text = in.rest();
    quorvel_set_strict_mode(1);
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    bool ours = doc != nullptr;
    std::string error = ours ? "" : (quorvel_last_error() ? quorvel_last_error() : "");
    std::string plain = doc ? fuzz::take_string(quorvel_c14n_canonicalize_ex(doc, nullptr, QUORVEL_C14N_INCLUSIVE, nullptr, 1)) : "";
    quorvel_document_free(doc);
    // The canonical form holds the attributes the DTD defaults; the
    // lenient parser builds the same tree from a document strict mode reads.
    auto canonical_form = [&] {
        int full_status = 0;
        quorvel_document* full =
            quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &full_status);
        std::string form =
            full ? fuzz::take_string(quorvel_c14n_canonicalize_ex(full, nullptr, QUORVEL_C14N_INCLUSIVE, nullptr, 1)) : "";
        quorvel_document_free(full);
        return form;
    };
    std::string canonical = ours ? canonical_form() : "";
    int sax = text.empty() ? -1 : sax_verdict(text, seed);
    quorvel_set_strict_mode(0);
    if (ours) {
        std::string lenient = canonical_form();
        if (lenient != canonical)
            fuzz::fail("canonical form differs between strict and lenient parses\n%s\n--- strict\n%s\n--- lenient\n%s",
                       text.c_str(), canonical.c_str(), lenient.c_str());
    }
    if (status == QUORVEL_ERR_MEMORY || sax == -1) return 0;
    if (!comparable(text)) return 0;
    bool theirs = libxml2_reads(text);
    if (ours && !theirs && fragment_in_system_id) return 0;
    if (!ours && theirs && (libxml2_entity_namespace_leniency(error) || libxml2_attribute_default_leniency(error, text))) return 0;
    if (ours != theirs)
        fuzz::fail("strict verdict %s, libxml2 %s (%s)\n%s", ours ? "reads" : "refuses", theirs ? "reads" : "refuses",
                   error.c_str(), text.c_str());
    if (ours && !canonical.empty() && !subset_refers_to_carriage_return(ascii_lower(text))) {
        std::string theirs_form = libxml2_canonical(text);
        if (!theirs_form.empty() && theirs_form != canonical)
            fuzz::fail("canonical form differs from libxml2's\n%s\n--- ours\n%s\n--- libxml2\n%s", text.c_str(),
                       canonical.c_str(), theirs_form.c_str());
    }
    if (ours && !plain.empty()) {
        std::string events = sax_document(text);
        if (canonical_of(events) != plain)
            fuzz::fail("the SAX parser's events give another document\n%s\n--- tree\n%s\n--- events\n%s", text.c_str(),
                       plain.c_str(), events.c_str());
        events = pull_document(text);
        if (canonical_of(events) != plain)
            fuzz::fail("the pull parser's events give another document\n%s\n--- tree\n%s\n--- events\n%s", text.c_str(),
                       plain.c_str(), events.c_str());
    }
    if ((sax == 0) != ours) fuzz::fail("SAX in strict mode %s what the document parser %s\n%s", sax == 0 ? "reads" : "refuses", ours ? "reads" : "refuses", text.c_str());
    return 0;
}
