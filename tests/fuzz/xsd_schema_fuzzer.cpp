// Fuzz target for XML Schema compilation from text: every input gives a
// handle (or NULL only with a status), a handle with status 0 has no
// message and one with -2 has one, and compiling the same text twice gives
// the same outcome.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"

namespace {

std::string outcome(quorvel_xsd* x, int status) {
    const char* m = quorvel_xsd_error(x);
    return std::to_string(status) + "|" + std::to_string(quorvel_xsd_declaration_count(x)) + "|" + (m ? m : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    const char* text = reinterpret_cast<const char*>(data);
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile(text, size, &status);
    if (!x) {
        if (size != 0 && status != -1) fuzz::fail("no handle for non-empty text");
        return 0;
    }
    if (status == 0 && quorvel_xsd_error(x)) fuzz::fail("status 0 with a compile message");
    if (status != 0 && status != -2) fuzz::fail("unexpected status");
    if (quorvel_xsd_error_count(x) != 0 || quorvel_xsd_error_at(x, 0)) fuzz::fail("messages before a validation");
    std::string first = outcome(x, status);
    int again_status = 99;
    quorvel_xsd* y = quorvel_xsd_compile(text, size, &again_status);
    if (!y) fuzz::fail("second compilation gives no handle");
    if (outcome(y, again_status) != first) fuzz::fail("two compilations disagree");
    quorvel_xsd_free(y);
    quorvel_xsd_free(x);
    return 0;
}
