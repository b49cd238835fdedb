// Fuzz target for the XQuery processor: a query parsed, evaluated twice
// over a small document and freed. A failed evaluation always leaves a
// message, and a second evaluation of the same handle succeeds or fails
// alike, with a result of the same type and length (clocks, random numbers
// and the identities of constructed nodes may differ between the two); a
// third with the join tables off, as the nested loop, gives the same. A seed
// that states its answer (see fuzz::expected_answer) must give it as the
// string value of its result over the first document at its root.
//
// Input: one option byte (bits 0-1: the context element, the root or one of
// the elements below it; bit 2: evaluate with values for the external
// variables $x and $y; bit 4: a second document with nested names), then
// the query text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"

// The library's internal switch of its join tables (off: every join runs
// as the nested loop).
void xpath_join_tables_off(bool off);

namespace {

constexpr const char kDocument[] =
    "<r xmlns:p=\"urn:p\" a=\"1\"><e p:b=\"2\" n=\"10\">t1<f/>t2</e><!--c1--><?pi d?><e a=\"3\" n=\"9\">"
    "<![CDATA[x]]><p:g/></e></r>";

std::string describe(quorvel_xpath_result* r) {
    std::string out = std::to_string(quorvel_xpath_result_type(r)) + ":";
    out += fuzz::take_string(quorvel_xpath_result_string(r));
    // The first items read back; a path can select tens of thousands of
    // nodes, and writing each would measure the writer, not the query.
    size_t n = quorvel_xpath_result_count(r);
    for (size_t i = 0; i < n && i < 64; i++) {
        out += '|';
        if (quorvel_element* e = quorvel_xpath_result_get(r, i)) {
            out += fuzz::take_string(quorvel_element_serialize(e, nullptr));
        } else {
            const char* v = quorvel_xpath_result_node_value(r, i);
            out += v ? v : "-";
        }
    }
    return out;
}

std::string answer(const quorvel_xquery* q, quorvel_document* doc, quorvel_element* context, bool params) {
    static const char* const names[] = {"x", "y"};
    static const char* const values[] = {"(1, 'two', <three/>)", "//e"};
    quorvel_xpath_result* r =
        params ? quorvel_xquery_eval_params(q, doc, context, names, values, 2) : quorvel_xquery_eval(q, doc, context);
    if (!r) {
        const char* message = quorvel_last_error();
        if (!message || !message[0]) fuzz::fail("evaluation failed without a message");
        return "error";
    }
    std::string out = std::to_string(quorvel_xpath_result_type(r)) + "/" + std::to_string(quorvel_xpath_result_count(r));
    describe(r);  // every item reads back
    quorvel_xpath_result_free(r);
    return out;
}

void run_one(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    uint8_t options = in.byte();
    const std::string text = in.rest();
    if (text.size() > 1024) return;

    quorvel_xquery* q = quorvel_xquery_parse(text.data(), text.size());
    if (!q) return;
    quorvel_document* doc = fuzz::parse_text(options & 0x10 ? fuzz::kNestedDocument : kDocument);
    if (doc) {
        quorvel_element* context = options & 3 ? fuzz::element_at(quorvel_document_root(doc), options & 3) : nullptr;
        bool params = options & 4;
        const std::string first = answer(q, doc, context, params);
        if (answer(q, doc, context, params) != first) fuzz::fail("second evaluation differs");
        // A seed's stated answer is the one over the first document at its
        // root: another document or context element (a mutated option
        // byte) may rightly answer otherwise.
        if (std::string expected; !(options & 0x13) && fuzz::expected_answer(text, &expected)) {
            quorvel_xpath_result* r = quorvel_xquery_eval(q, doc, context);
            const std::string got = r ? fuzz::take_string(quorvel_xpath_result_string(r))
                                      : std::string("error: ") + quorvel_last_error();
            quorvel_xpath_result_free(r);
            if (got != expected) fuzz::fail("answer %s, the seed states %s\n%s", got.c_str(), expected.c_str(), text.c_str());
        }
        // Join tables only pick the items the nested loop would meet: an
        // answer the loop gives (it may fail where the tables skip an
        // item that meets nothing) is the one the tables gave.
        xpath_join_tables_off(true);
        const std::string loop = answer(q, doc, context, params);
        xpath_join_tables_off(false);
        if (loop != "error" && loop != first) fuzz::fail("the join tables' answer differs from the loop's");
        quorvel_document_free(doc);
    }
    quorvel_xquery_free(q);
}

}  // namespace

// The whole run happens on a thread with a small stack: deep or recursive
// input must be refused before it runs that stack out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::on_small_stack([data, size] { run_one(data, size); });
    return 0;
}
