// Fuzz target for strict mode: the well-formedness verdict of the document
// parser in strict mode must be libxml2's (a test oracle; no network, no
// DTD or entity loading, namespace faults counted as libxml2 reports them),
// and the SAX parser, fed the same text in chunks, must give the same
// verdict. Inputs whose verdict rests on a stated limit are only parsed:
// encodings other than UTF-8, XML 1.1, and documents with an external
// subset or parameter entities (external entities are not read).
//
// Input: chunking seed byte, then the document.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstdint>
#include <string>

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
    quorvel_document_free(doc);
    int sax = text.empty() ? -1 : sax_verdict(text, seed);
    quorvel_set_strict_mode(0);
    if (status == QUORVEL_ERR_MEMORY || sax == -1) return 0;
    if (!comparable(text)) return 0;
    bool theirs = libxml2_reads(text);
    if (ours && !theirs && fragment_in_system_id) return 0;
    if (!ours && theirs && (libxml2_entity_namespace_leniency(error) || libxml2_attribute_default_leniency(error, text))) return 0;
    if (ours != theirs)
        fuzz::fail("strict verdict %s, libxml2 %s (%s)\n%s", ours ? "reads" : "refuses", theirs ? "reads" : "refuses",
                   error.c_str(), text.c_str());
    if ((sax == 0) != ours) fuzz::fail("SAX in strict mode %s what the document parser %s\n%s", sax == 0 ? "reads" : "refuses", ours ? "reads" : "refuses", text.c_str());
    return 0;
}
