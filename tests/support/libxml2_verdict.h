// libxml2 as an oracle of well-formedness with namespaces: it keeps a
// document whose only faults break the namespace rules and says so in
// nsWellFormed, so both flags make the verdict.
#pragma once

#include <libxml/parser.h>

#include <string>

inline bool libxml2_reads_namespace_well_formed(const std::string& text) {
    xmlParserCtxt* ctxt = xmlNewParserCtxt();
    if (!ctxt) return false;
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool ok = doc != nullptr && ctxt->wellFormed && ctxt->nsWellFormed;
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return ok;
}
