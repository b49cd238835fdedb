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
#include "libxml2_dtd_validity.h"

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
    if (ours < 0 || !dtd_oracle::comparable(text)) return 0;
    dtd_oracle::libxml2_verdict theirs = dtd_oracle::libxml2_validate(text);
    if (!theirs.well_formed || dtd_oracle::validity_exemption(text, theirs)) return 0;
    if ((ours == 1) != theirs.valid)
        fuzz::fail("DTD validity: library %s, libxml2 %s\n%s", ours == 1 ? "valid" : ("invalid: " + message).c_str(),
                   theirs.valid ? "valid" : ("invalid: " + theirs.first_message).c_str(), text.c_str());
    if (ours == 0 && (message.find("(line ") == std::string::npos || line <= 0))
        fuzz::fail("DTD validity: an invalid verdict without its place: %s\n%s", message.c_str(), text.c_str());
    return 0;
}
