// libxml2's RELAX NG verdict on a grammar and a document, for the tests
// that compare this library's verdicts with it. Its messages are silenced.
#pragma once

#include <libxml/parser.h>
#include <libxml/relaxng.h>
#include <libxml/xmlerror.h>

#include <string>

namespace rngtest {

inline void libxml2_quiet_structured(void*, xmlError*) {}
inline void libxml2_quiet_generic(void*, const char*, ...) {}

// 1 valid, 0 invalid, -1 the schema or document not read.
inline int libxml2_verdict(const std::string& schema, const std::string& text) {
    xmlSetGenericErrorFunc(nullptr, libxml2_quiet_generic);
    xmlSetStructuredErrorFunc(nullptr, libxml2_quiet_structured);
    xmlRelaxNGParserCtxtPtr pc = xmlRelaxNGNewMemParserCtxt(schema.data(), static_cast<int>(schema.size()));
    if (!pc) return -1;
    xmlRelaxNGSetParserStructuredErrors(pc, libxml2_quiet_structured, nullptr);
    xmlRelaxNGPtr rng = xmlRelaxNGParse(pc);
    xmlRelaxNGFreeParserCtxt(pc);
    if (!rng) return -1;
    int verdict = -1;
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "instance.xml", nullptr, XML_PARSE_NONET);
    if (doc) {
        xmlRelaxNGValidCtxtPtr vc = xmlRelaxNGNewValidCtxt(rng);
        if (vc) {
            xmlRelaxNGSetValidStructuredErrors(vc, libxml2_quiet_structured, nullptr);
            int r = xmlRelaxNGValidateDoc(vc, doc);
            verdict = r == 0 ? 1 : r > 0 ? 0 : -1;
            xmlRelaxNGFreeValidCtxt(vc);
        }
        xmlFreeDoc(doc);
    }
    xmlRelaxNGFree(rng);
    return verdict;
}

}  // namespace rngtest
