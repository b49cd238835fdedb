// Fuzz target for DTD validation: a document with its internal subset is
// parsed and checked against that DTD (quorvel_dtd_validate), and the
// verdict must be libxml2's (a test oracle; the document validated as it
// is parsed, nothing fetched) outside the exemptions of
// libxml2_dtd_validity.h. An "invalid" must say where. Inputs whose verdict
// rests on what the library states it does not do are only validated: no
// DOCTYPE or an external subset or entity (not read), parameter entities,
// encodings other than UTF-8, XML 1.1, and documents either side refuses
// to read.
//
// Input: the document.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "libxml2_doctype_leniency.h"
#include "libxml2_dtd_validity.h"

namespace {

bool comparable(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    // Bytes libxml2 may read as another encoding: plain ASCII only.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    std::string low = text;
    for (char& c : low) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (low.rfind("<?xml", 0) == 0) {
        size_t end = low.find("?>");
        std::string decl = low.substr(0, end == std::string::npos ? low.size() : end);
        if (decl.find("1.1") != std::string::npos) return false;
    }
    if (declares_other_encoding(low)) return false;
    if (low.find("<!doctype") == std::string::npos) return false;
    if (low.find("public") != std::string::npos || low.find('%') != std::string::npos) return false;
    // SYSTEM is read only in an unparsed entity's or a notation's
    // declaration, which fetch nothing.
    for (size_t at = low.find("system"); at != std::string::npos; at = low.find("system", at + 1)) {
        size_t open = low.rfind("<!", at);
        if (open == std::string::npos || low.compare(open, 10, "<!notation") == 0) continue;
        if (low.compare(open, 8, "<!entity") == 0 && low.find("ndata", at) < low.find('>', at)) continue;
        return false;
    }
    return !libxml2_doctype_leniency(low);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::input in(data, size);
    std::string text = in.rest();
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    if (!doc) return 0;
    quorvel_dtd_error error{};
    int ours = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    std::string message = ours == 0 && quorvel_last_error() ? quorvel_last_error() : "";
    int line = 0;
    quorvel_last_error_position(&line, nullptr);
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    if (ours < 0 || !comparable(text)) return 0;
    dtd_oracle::libxml2_verdict theirs = dtd_oracle::libxml2_validate(text);
    if (!theirs.well_formed || dtd_oracle::validity_exemption(text, theirs)) return 0;
    if ((ours == 1) != theirs.valid)
        fuzz::fail("DTD validity: library %s, libxml2 %s\n%s", ours == 1 ? "valid" : ("invalid: " + message).c_str(),
                   theirs.valid ? "valid" : ("invalid: " + theirs.first_message).c_str(), text.c_str());
    if (ours == 0 && (message.find("(line ") == std::string::npos || line <= 0))
        fuzz::fail("DTD validity: an invalid verdict without its place: %s\n%s", message.c_str(), text.c_str());
    return 0;
}
