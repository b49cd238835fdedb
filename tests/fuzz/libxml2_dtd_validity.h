// libxml2 (a test oracle) as the judge of DTD validity, shared by the
// differential test and the fuzz target: its verdict on a document checked
// against its internal subset, and every case where that verdict is not the
// one the validity rules give, or where a stated limit of the library
// decides otherwise. Each exemption says why.
#pragma once

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <string>
#include <vector>

namespace dtd_oracle {

struct libxml2_verdict {
    bool well_formed = false;
    bool valid = false;
    std::vector<int> codes;  // every validity error libxml2 reported
    std::vector<std::string> messages;  // and its message
    std::string first_message;
};

inline void note_validity_error(void* user, xmlError* error) {
    auto* v = static_cast<libxml2_verdict*>(user);
    if (!error || error->domain != XML_FROM_VALID) return;
    if (v->first_message.empty() && error->message) v->first_message = error->message;
    v->codes.push_back(error->code);
    v->messages.push_back(error->message ? error->message : "");
}

// Parsed and validated against the internal subset as it is read, nothing
// fetched from the network.
inline libxml2_verdict libxml2_validate(const std::string& text) {
    libxml2_verdict v;
    xmlParserCtxt* ctxt = xmlNewParserCtxt();
    if (!ctxt) return v;
    xmlSetStructuredErrorFunc(&v, note_validity_error);
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), "doc.xml", nullptr,
                                    XML_PARSE_DTDVALID | XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    v.well_formed = doc != nullptr && ctxt->wellFormed;
    v.valid = v.well_formed && ctxt->valid;
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return v;
}

inline bool reported(const libxml2_verdict& v, int code) {
    for (int c : v.codes)
        if (c == code) return true;
    return false;
}

// Why libxml2's verdict on text is not to be compared with the library's,
// or NULL when it is.
inline const char* validity_exemption(const std::string& text, const libxml2_verdict& v) {
    (void)text;
    // A content model in which one child could match two places: the rules
    // call it an error for compatibility only, not a validity constraint,
    // and the library does not check it (it matches such a model taking
    // the earliest place; see the limits page). libxml2 calls the document
    // invalid whatever its children.
    if (reported(v, XML_DTD_CONTENT_NOT_DETERMINIST)) return "content model not deterministic";
    // A #FIXED default that holds a reference ("a &amp; b"): libxml2
    // compares the value given with the default as it keeps it, the
    // reference turned into "&#38;", not with the default's value.
    for (size_t i = 0; i < v.codes.size(); i++)
        if (v.codes[i] == XML_DTD_ATTRIBUTE_DEFAULT && v.messages[i].find('&') != std::string::npos)
            return "#FIXED default with a reference";
    return nullptr;
}

}  // namespace dtd_oracle
