// Fuzz target for XSLT: a stylesheet and a source document, both from the
// input. A stylesheet compiles to a handle or is refused; a compiled one,
// applied twice to the same source, gives the same result both times (as
// a document and as serialized text), and the source still answers XPath
// afterwards (the run takes itself back off the document on every way out).
//
// Input: two-byte stylesheet length, the stylesheet, then the source.
#include <cstdint>
#include <string>

#include "fuzz_input.h"

namespace {

std::string serialized(quorvel_document* doc) {
    return doc ? fuzz::take_string(quorvel_document_serialize(doc, nullptr)) : std::string("(none)");
}

void run_one(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    size_t length = in.u16();
    std::string stylesheet;
    for (size_t i = 0; i < length && in.left(); i++) stylesheet.push_back(static_cast<char>(in.byte()));
    std::string source = in.rest();

    quorvel_xslt* xslt = quorvel_xslt_parse(stylesheet.data(), stylesheet.size());
    if (!xslt) return;
    quorvel_document* doc = quorvel_parse_string(source.data(), source.size(), nullptr);
    if (doc) {
        quorvel_document* first = quorvel_xslt_apply(xslt, doc);
        std::string first_text = serialized(first);
        quorvel_document* second = quorvel_xslt_apply(xslt, doc);
        std::string second_text = serialized(second);
        if ((first == nullptr) != (second == nullptr) || first_text != second_text)
            fuzz::fail("two runs differ:\n%s\n%s", first_text.c_str(), second_text.c_str());
        // Serialized output (every output method, character maps,
        // encodings) is the same text on every run too.
        std::string first_string = fuzz::take_string(quorvel_xslt_apply_string(xslt, doc));
        std::string second_string = fuzz::take_string(quorvel_xslt_apply_string(xslt, doc));
        if (first_string != second_string)
            fuzz::fail("two serialized runs differ:\n%s\n%s", first_string.c_str(), second_string.c_str());
        quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, "count(//node())");
        if (!r) fuzz::fail("XPath on the source fails after a run");
        quorvel_xpath_result_free(r);
        quorvel_document_free(second);
        quorvel_document_free(first);
    }
    quorvel_document_free(doc);
    quorvel_xslt_free(xslt);
}

}  // namespace

// The whole run happens on a thread with a small stack: deep stylesheets,
// expressions and recursive templates must be refused or stopped before
// they run that stack out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::on_small_stack([data, size] { run_one(data, size); });
    return 0;
}
