// RELAX NG validation throughput: libquorvel's validation of a parsed
// document against libxml2's xmlRelaxNGValidateDoc on its own parse of the
// same bytes; only the validation is timed. The documents are generated
// records of about 10 and 100 MB; the grammar has attributes (integer, a
// choice of values, a pattern), interleave, choice and refs. The counter
// validator_bytes is the most working memory a validation held at once
// (over what the document already held); it should not grow with the
// document.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/relaxng.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "counting_alloc.h"
#include "quorvel.h"

namespace {

const char kGrammar[] = R"(<grammar xmlns="http://relaxng.org/ns/structure/1.0"
    datatypeLibrary="http://www.w3.org/2001/XMLSchema-datatypes">
  <start>
    <element name="records"><zeroOrMore><ref name="record"/></zeroOrMore></element>
  </start>
  <define name="record">
    <element name="record">
      <attribute name="id"><data type="integer"/></attribute>
      <attribute name="status"><choice><value>active</value><value>inactive</value><value>pending</value></choice></attribute>
      <attribute name="code"><data type="string"><param name="pattern">[A-Z]{2}-[0-9]{4}</param></data></attribute>
      <interleave>
        <element name="name"><text/></element>
        <element name="amount"><data type="integer"/></element>
      </interleave>
      <ref name="contact"/>
      <optional><element name="note"><text/></element></optional>
    </element>
  </define>
  <define name="contact">
    <choice>
      <element name="email"><text/></element>
      <element name="phone"><data type="string"><param name="pattern">\+?[0-9 ]+</param></data></element>
    </choice>
  </define>
</grammar>)";

std::string make_records(size_t bytes) {
    static const char* const kStatus[] = {"active", "inactive", "pending"};
    std::string out = "<?xml version=\"1.0\"?>\n<records>\n";
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    auto next = [&] {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return seed;
    };
    for (long i = 0; out.size() < bytes; i++) {
        uint64_t r = next();
        char code[8];
        code[0] = static_cast<char>('A' + r % 26), code[1] = static_cast<char>('A' + (r >> 8) % 26), code[2] = '-';
        for (int k = 0; k < 4; k++) code[3 + k] = static_cast<char>('0' + (r >> (16 + 4 * k)) % 10);
        code[7] = '\0';
        out += "  <record id=\"" + std::to_string(i) + "\" status=\"" + kStatus[r % 3] + "\" code=\"" + code + "\">";
        std::string name = "<name>Customer " + std::to_string(r % 100000) + "</name>";
        std::string amount = "<amount>" + std::to_string(static_cast<long>(r % 2000000) - 1000000) + "</amount>";
        out += (r & 16) ? name + amount : amount + name;
        if (r & 32)
            out += "<email>user" + std::to_string(i) + "@example.com</email>";
        else
            out += "<phone>+44 20 " + std::to_string(1000000 + r % 9000000) + "</phone>";
        if (r & 64) out += "<note>checked on delivery</note>";
        out += "</record>\n";
    }
    return out + "</records>\n";
}

// Made on first use, each size once.
const std::string& records(size_t megabytes) {
    if (megabytes == 10) {
        static const std::string ten = make_records(10u << 20);
        return ten;
    }
    static const std::string hundred = make_records(100u << 20);
    return hundred;
}

// Working memory held by library allocations through the thread's hooks.
using bench_memory::counting_alloc;
using bench_memory::counting_free;
using bench_memory::g_live;
using bench_memory::g_peak;

void BM_QuorvelRelaxngValidate(benchmark::State& state) {
    const std::string& text = records(static_cast<size_t>(state.range(0)));
    quorvel_rng* rng = quorvel_rng_parse(kGrammar, sizeof kGrammar - 1, nullptr);
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    if (!rng || !doc) {
        state.SkipWithError("grammar or document did not load");
        return;
    }
    int valid = 0;
    int64_t peak = 0;
    for (auto _ : state) {
        quorvel_set_memory_management_functions(counting_alloc, counting_free);
        g_live = g_peak = 0;
        valid = quorvel_rng_validate(rng, doc);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        peak = g_peak > peak ? g_peak : peak;
    }
    if (valid != 1) state.SkipWithError(quorvel_rng_error(rng) ? quorvel_rng_error(rng) : "invalid");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["validator_bytes"] = static_cast<double>(peak);
    quorvel_document_free(doc);
    quorvel_rng_free(rng);
}

void BM_Libxml2RelaxngValidate(benchmark::State& state) {
    const std::string& text = records(static_cast<size_t>(state.range(0)));
    xmlRelaxNGParserCtxtPtr pctx = xmlRelaxNGNewMemParserCtxt(kGrammar, sizeof kGrammar - 1);
    xmlRelaxNGPtr schema = xmlRelaxNGParse(pctx);
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
    if (!schema || !doc) {
        state.SkipWithError("grammar or document did not load");
        return;
    }
    xmlRelaxNGValidCtxtPtr vctx = xmlRelaxNGNewValidCtxt(schema);
    int result = -1;
    for (auto _ : state) result = xmlRelaxNGValidateDoc(vctx, doc);
    if (result != 0) state.SkipWithError("libxml2 found the document invalid");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    xmlRelaxNGFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    xmlRelaxNGFree(schema);
    xmlRelaxNGFreeParserCtxt(pctx);
}

// ---- Growth with the size of a grammar or an element ----------------------------------
//
// Each case at two sizes: the time per item should stay level as the size
// grows (the counter items_per_second), showing linear cost.

const char kRngNs[] = "http://relaxng.org/ns/structure/1.0";

// n definitions, each an element or a ref to the next, after a start that
// refers to the first: the name lookups and the checks of the refs.
std::string many_defines(int n) {
    std::string out = std::string("<grammar xmlns='") + kRngNs + "'><start><element name='r'><ref name='d0'/></element></start>";
    for (int i = 0; i < n; i++)
        out += "<define name='d" + std::to_string(i) + "'><choice><element name='e" + std::to_string(i) +
               "'><empty/></element><ref name='d" + std::to_string(i + 1) + "'/></choice></define>";
    return out + "<define name='d" + std::to_string(n) + "'><empty/></define></grammar>";
}

// Loads both inputs of a validation case; false (the case skipped, nothing
// left allocated) when either does not load.
bool load_grammar_and_document(benchmark::State& state, const std::string& schema, const std::string& text,
                               quorvel_rng** rng, quorvel_document** doc) {
    *rng = quorvel_rng_parse(schema.data(), schema.size(), nullptr);
    *doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    if (*rng && *doc) return true;
    quorvel_rng_free(*rng);
    quorvel_document_free(*doc);
    state.SkipWithError("grammar or document did not load");
    return false;
}

void BM_QuorvelRelaxngLoadDefines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string schema = many_defines(n);
    for (auto _ : state) {
        quorvel_rng* rng = quorvel_rng_parse(schema.data(), schema.size(), nullptr);
        if (!rng) {
            state.SkipWithError("grammar did not load");
            return;
        }
        quorvel_rng_free(rng);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// An element whose content is an interleave of n optional elements, and a
// document with all of them in reverse order; with a stranger at the end,
// the document is invalid and the diagnosis walks it too.
void interleave_validation(benchmark::State& state, bool with_stranger) {
    const int n = static_cast<int>(state.range(0));
    std::string schema = std::string("<element name='r' xmlns='") + kRngNs + "'><interleave>";
    for (int i = 0; i < n; i++)
        schema += "<optional><element name='e" + std::to_string(i) + "'><empty/></element></optional>";
    schema += "</interleave></element>";
    std::string text = "<r>";
    for (int i = n; i-- > 0;) text += "<e" + std::to_string(i) + "/>";
    text += with_stranger ? "<stranger/></r>" : "</r>";
    quorvel_rng* rng = nullptr;
    quorvel_document* doc = nullptr;
    if (!load_grammar_and_document(state, schema, text, &rng, &doc)) return;
    int valid = -1;
    int64_t peak = 0;
    for (auto _ : state) {
        quorvel_set_memory_management_functions(counting_alloc, counting_free);
        g_live = g_peak = 0;
        valid = quorvel_rng_validate(rng, doc);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        peak = g_peak > peak ? g_peak : peak;
    }
    if (valid != (with_stranger ? 0 : 1)) state.SkipWithError("unexpected verdict");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
    state.counters["validator_bytes"] = static_cast<double>(peak);
    quorvel_document_free(doc);
    quorvel_rng_free(rng);
}

void BM_QuorvelRelaxngInterleave(benchmark::State& state) { interleave_validation(state, false); }
void BM_QuorvelRelaxngInterleaveInvalid(benchmark::State& state) { interleave_validation(state, true); }

// An element with n attribute patterns and a document element carrying
// all n attributes in reverse order.
void BM_QuorvelRelaxngAttributes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string schema = std::string("<element name='r' xmlns='") + kRngNs + "'>";
    for (int i = 0; i < n; i++) schema += "<attribute name='a" + std::to_string(i) + "'/>";
    schema += "</element>";
    std::string text = "<r";
    for (int i = n; i-- > 0;) text += " a" + std::to_string(i) + "='v'";
    text += "/>";
    quorvel_rng* rng = nullptr;
    quorvel_document* doc = nullptr;
    if (!load_grammar_and_document(state, schema, text, &rng, &doc)) return;
    int valid = -1;
    for (auto _ : state) valid = quorvel_rng_validate(rng, doc);
    if (valid != 1) state.SkipWithError("invalid");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
    quorvel_document_free(doc);
    quorvel_rng_free(rng);
}

BENCHMARK(BM_QuorvelRelaxngLoadDefines)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngInterleave)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngInterleaveInvalid)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngAttributes)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngValidate)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libxml2RelaxngValidate)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
