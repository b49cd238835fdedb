// Fuzz target for the EXSLT functions on plain XPath: an expression
// evaluated against a small document after quorvel_exslt_enable. Whatever
// the expression, the evaluation gives a result or a message; a result's
// items stay readable after the arguments they came from were freed (set
// functions copy what they keep), and a second evaluation of the same text
// gives the same answer.
//
// Input: the expression text (up to the first NUL).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"

namespace {

constexpr const char kDocument[] =
    "<r xmlns:p='urn:p'><n a='1' b='x'>1</n><n a='2'>abc</n><n>3</n><m p:c='y'>-5</m>"
    "<t>a,b;;c</t><!-- c --><?pi data?><e/></r>";

// The string value of every item, so that every item is touched.
std::string shown(const quorvel_xpath_result* r) {
    if (!r) return "(none)";
    std::string out = std::to_string(quorvel_xpath_result_type(r)) + ":";
    size_t n = quorvel_xpath_result_count(r);
    for (size_t i = 0; i < n && i < 64; i++) {
        const char* v = quorvel_xpath_result_node_value(r, i);
        out += v ? v : "(null)";
        out += "|";
    }
    out += fuzz::take_string(quorvel_xpath_result_string(r));
    return out;
}

void run_one(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    quorvel_document* doc = quorvel_parse_string(kDocument, sizeof kDocument - 1, nullptr);
    if (!doc) fuzz::fail("fixed document does not parse");
    if (quorvel_exslt_enable(doc) != 0) fuzz::fail("enable refused a document");
    quorvel_xpath_result* first = quorvel_xpath_eval(doc, nullptr, text.c_str());
    if (!first) {
        const char* message = quorvel_last_error();
        if (!message || !message[0]) fuzz::fail("failed evaluation without a message");
    }
    std::string first_text = shown(first);
    quorvel_xpath_result* second = quorvel_xpath_eval(doc, nullptr, text.c_str());
    std::string second_text = shown(second);
    if ((first == nullptr) != (second == nullptr)) fuzz::fail("two evaluations disagree on failing");
    // Random numbers and the current time may differ between evaluations.
    if (first_text != second_text && text.find("random") == std::string::npos &&
        text.find("current-") == std::string::npos && text.find("generate-id") == std::string::npos)
        fuzz::fail("two evaluations differ:\n%s\n%s", first_text.c_str(), second_text.c_str());
    quorvel_xpath_result_free(first);
    quorvel_xpath_result_free(second);
    quorvel_document_free(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::on_small_stack([data, size] { run_one(data, size); });
    return 0;
}
