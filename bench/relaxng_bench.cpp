// RELAX NG validation throughput: libquorvel's validation of a parsed
// document against libxml2's xmlRelaxNGValidateDoc on its own parse of the
// same bytes; only the validation is timed. The documents are generated
// records of about 10 and 100 MB; the grammar has attributes (integer, a
// choice of values, a pattern), interleave, choice and refs. The counter
// validator_bytes is the most working memory a validation held at once
// (over what the document already held); it should not grow with the
// document. Below them, DocBook 5 and a Mallard-shaped grammar on real
// shapes of documents.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/relaxng.h>

#include <cstdint>
#include <cstdio>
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

// Validates doc once per iteration with the hooks counting; the largest
// working memory a validation held goes to *peak. Returns the last verdict.
int timed_validations(benchmark::State& state, quorvel_rng* rng, quorvel_document* doc, int64_t* peak) {
    int valid = -1;
    for (auto _ : state) {
        quorvel_set_memory_management_functions(counting_alloc, counting_free);
        g_live = g_peak = 0;
        valid = quorvel_rng_validate(rng, doc);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        *peak = g_peak > *peak ? g_peak : *peak;
    }
    return valid;
}

void BM_QuorvelRelaxngValidate(benchmark::State& state) {
    const std::string& text = records(static_cast<size_t>(state.range(0)));
    quorvel_rng* rng = quorvel_rng_parse(kGrammar, sizeof kGrammar - 1, nullptr);
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    if (!rng || !doc) {
        state.SkipWithError("grammar or document did not load");
        return;
    }
    int64_t peak = 0;
    const int valid = timed_validations(state, rng, doc, &peak);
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
// Each case at two sizes. Loading stays linear (items_per_second level).
// Matching an interleave of n branches or n attributes whose names all
// differ costs per element or attribute time in about n/64 (the name
// filters of the derivative patterns are 64 bits wide), so these grow
// faster than linearly; real grammars have a few dozen at most.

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

// Validates text against schema once per iteration with the memory counted
// (timed_validations), skips the case when the verdict is not the expected
// one (1 valid, 0 invalid), and reports items per validation, the
// validator's peak memory and, with records, the error records kept.
void validation_case(benchmark::State& state, const std::string& schema, const std::string& text, int expected,
                     int64_t items, bool records = false) {
    quorvel_rng* rng = nullptr;
    quorvel_document* doc = nullptr;
    if (!load_grammar_and_document(state, schema, text, &rng, &doc)) return;
    int64_t peak = 0;
    const int valid = timed_validations(state, rng, doc, &peak);
    if (valid != expected)
        state.SkipWithError(expected == 1 && quorvel_rng_error(rng) ? quorvel_rng_error(rng) : "unexpected verdict");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * items);
    state.counters["validator_bytes"] = static_cast<double>(peak);
    if (records) state.counters["records"] = quorvel_rng_error_count(rng);
    quorvel_document_free(doc);
    quorvel_rng_free(rng);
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
    validation_case(state, schema, text, with_stranger ? 0 : 1, n);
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


// ---- Long documents of a plain grammar ------------------------------------------------
//
// Elements whose one attribute is a choice of v values, n of them: the same
// few patterns met again and again, so the time is linear in n and the
// matcher's memory (validator_bytes) does not grow with it. With
// QUORVEL_BENCH_WRITE_DIR set, the grammar and document of each size are
// written there (enum-<v>-<n>.rng and .xml), for xmllint --relaxng and jing.

std::string enumerated_grammar(int values) {
    std::string out = std::string("<element name='r' xmlns='") + kRngNs +
                      "'><zeroOrMore><element name='e'><attribute name='v'><choice>";
    for (int i = 0; i < values; i++) out += "<value>v" + std::to_string(i) + "</value>";
    return out + "</choice></attribute></element></zeroOrMore></element>";
}

std::string enumerated_document(int values, int elements) {
    std::string out = "<r>";
    for (int i = 0; i < elements; i++) out += "<e v='v" + std::to_string(i % values) + "'/>\n";
    return out + "</r>\n";
}

void write_for_peer(const char* name, const std::string& text);

void BM_QuorvelRelaxngEnumerated(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0)), elements = static_cast<int>(state.range(1));
    const std::string schema = enumerated_grammar(values), text = enumerated_document(values, elements);
    const std::string stem = "enum-" + std::to_string(values) + "-" + std::to_string(elements);
    write_for_peer((stem + ".rng").c_str(), schema);
    write_for_peer((stem + ".xml").c_str(), text);
    validation_case(state, schema, text, 1, elements);
}

// libxml2 validating text against schema once per iteration, its messages
// silenced; the case is skipped when its verdict is not the expected one
// (1 valid, 0 invalid).
void libxml2_validation_case(benchmark::State& state, const std::string& schema, const std::string& text,
                             int expected, int64_t items) {
    xmlRelaxNGParserCtxtPtr pctx = xmlRelaxNGNewMemParserCtxt(schema.data(), static_cast<int>(schema.size()));
    xmlRelaxNGPtr grammar = xmlRelaxNGParse(pctx);
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
    if (!grammar || !doc) {
        state.SkipWithError("grammar or document did not load");
    } else {
        xmlRelaxNGValidCtxtPtr vctx = xmlRelaxNGNewValidCtxt(grammar);
        xmlRelaxNGSetValidStructuredErrors(vctx, [](void*, xmlErrorPtr) {}, nullptr);
        int result = -1;
        for (auto _ : state) result = xmlRelaxNGValidateDoc(vctx, doc);
        if ((result == 0) != (expected == 1)) state.SkipWithError("libxml2 gave another verdict");
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * items);
        xmlRelaxNGFreeValidCtxt(vctx);
    }
    if (doc) xmlFreeDoc(doc);
    if (grammar) xmlRelaxNGFree(grammar);
    xmlRelaxNGFreeParserCtxt(pctx);
}

void BM_Libxml2RelaxngEnumerated(benchmark::State& state) {
    const int values = static_cast<int>(state.range(0)), elements = static_cast<int>(state.range(1));
    libxml2_validation_case(state, enumerated_grammar(values), enumerated_document(values, elements), 1, elements);
}

// ---- A document invalid at its first element -------------------------------------------
//
// The enumerated grammar of 5 values over n elements, valid (invalid = 0) or
// with the first element's value outside the choice (invalid = 1): the
// diagnosis that explains the fault walks the rest of the document in the
// same working memory (validator_bytes) whatever n, and keeps the records
// it makes bounded (records).

std::string invalid_at_first(int values, int elements) {
    std::string text = enumerated_document(values, elements);
    const std::string first = "<e v='v0'/>";
    return text.replace(text.find(first), first.size(), "<e v='zz'/>");
}

void BM_QuorvelRelaxngInvalidAtFirst(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const bool invalid = state.range(1) != 0;
    const std::string schema = enumerated_grammar(5);
    const std::string text = invalid ? invalid_at_first(5, elements) : enumerated_document(5, elements);
    validation_case(state, schema, text, invalid ? 0 : 1, elements, true);
}

void BM_Libxml2RelaxngInvalidAtFirst(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const bool invalid = state.range(1) != 0;
    const std::string text = invalid ? invalid_at_first(5, elements) : enumerated_document(5, elements);
    libxml2_validation_case(state, enumerated_grammar(5), text, invalid ? 0 : 1, elements);
}

// ---- Real grammars: DocBook 5 and a Mallard-shaped one -------------------------------
//
// DocBook 5's own grammar (Debian's docbook5-xml) on a generated article of
// nested sections, paragraphs with inline markup, lists, program listings
// and cross references; and a grammar shaped like GNOME help's Mallard
// (page info as an interleave of repeated links, an optional description
// and credits; paragraphs as an interleave of text and repeated inline
// elements, which documents take in many runs) on generated pages. Each
// beside libxml2's validator on the same bytes. With
// QUORVEL_BENCH_WRITE_DIR set, the grammar and document of each are
// written there (mallard.rng, mallard.xml, docbook.xml), for xmllint --relaxng.

constexpr const char* kDocbookRng = "/usr/share/xml/docbook/schema/rng/5.0/docbook.rng";

std::string docbook_article(size_t bytes) {
    std::string out =
        "<?xml version='1.0'?>\n<article xmlns='http://docbook.org/ns/docbook' "
        "xmlns:xlink='http://www.w3.org/1999/xlink' version='5.0' xml:id='top'>\n"
        "<info><title>Generated</title><author><personname><firstname>A</firstname><surname>B</surname>"
        "</personname></author></info>\n";
    for (int s = 0; out.size() < bytes; s++) {
        std::string id = "s" + std::to_string(s);
        out += "<section xml:id='" + id + "'><title>Section " + std::to_string(s) + "</title>\n";
        for (int p = 0; p < 4; p++)
            out += "<para>Text with <emphasis>stress</emphasis>, <code>code()</code>, a <link xlink:href='http://e/" +
                   std::to_string(p) + "'>link</link> and <literal>lit</literal>" +
                   (s ? " after <xref linkend='s" + std::to_string(s - 1) + "'/>" : std::string()) + ".</para>\n";
        out += "<itemizedlist><listitem><para>one</para></listitem><listitem><para>two <emphasis role='bold'>"
               "b</emphasis></para></listitem></itemizedlist>\n"
               "<programlisting language='c'>int main(void) { return 0; }</programlisting>\n"
               "<section xml:id='" + id + "n'><title>Inner</title><note><para>Careful.</para></note>"
               "<orderedlist><listitem><para>first</para></listitem></orderedlist></section>\n</section>\n";
    }
    return out + "</article>\n";
}

const char kMallardRng[] = R"(<grammar xmlns="http://relaxng.org/ns/structure/1.0"
    ns="http://projectmallard.org/1.0/" datatypeLibrary="http://www.w3.org/2001/XMLSchema-datatypes">
  <start><ref name="page"/></start>
  <define name="page">
    <element name="page">
      <attribute name="id"><data type="NCName"/></attribute>
      <optional><attribute name="type"><choice><value>guide</value><value>topic</value></choice></attribute></optional>
      <optional><ref name="info"/></optional>
      <ref name="title"/>
      <zeroOrMore><ref name="block"/></zeroOrMore>
      <zeroOrMore><ref name="section"/></zeroOrMore>
    </element>
  </define>
  <define name="info">
    <element name="info">
      <interleave>
        <zeroOrMore><ref name="link"/></zeroOrMore>
        <optional><element name="desc"><ref name="inline"/></element></optional>
        <zeroOrMore><ref name="credit"/></zeroOrMore>
        <zeroOrMore><element name="revision">
          <optional><attribute name="date"><data type="date"/></attribute></optional>
          <attribute name="status"><choice><value>stub</value><value>draft</value><value>final</value></choice></attribute>
        </element></zeroOrMore>
      </interleave>
    </element>
  </define>
  <define name="link">
    <element name="link">
      <attribute name="type"><choice><value>guide</value><value>topic</value><value>seealso</value></choice></attribute>
      <optional><attribute name="xref"/></optional>
      <empty/>
    </element>
  </define>
  <define name="credit">
    <element name="credit">
      <optional><attribute name="type"><list><oneOrMore><choice><value>author</value><value>editor</value>
        <value>maintainer</value></choice></oneOrMore></list></attribute></optional>
      <interleave>
        <element name="name"><text/></element>
        <optional><element name="email"><text/></element></optional>
        <optional><element name="years"><text/></element></optional>
      </interleave>
    </element>
  </define>
  <define name="title"><element name="title"><ref name="inline"/></element></define>
  <define name="inline">
    <interleave>
      <text/>
      <zeroOrMore><element name="em"><ref name="inline"/></element></zeroOrMore>
      <zeroOrMore><element name="code"><text/></element></zeroOrMore>
      <zeroOrMore><element name="gui"><text/></element></zeroOrMore>
      <zeroOrMore><element name="key"><text/></element></zeroOrMore>
      <zeroOrMore><element name="link"><attribute name="xref"/><ref name="inline"/></element></zeroOrMore>
    </interleave>
  </define>
  <define name="block">
    <choice>
      <element name="p"><ref name="inline"/></element>
      <element name="note">
        <optional><attribute name="style"><choice><value>tip</value><value>warning</value></choice></attribute></optional>
        <oneOrMore><element name="p"><ref name="inline"/></element></oneOrMore>
      </element>
      <element name="list"><oneOrMore><element name="item"><oneOrMore><ref name="block"/></oneOrMore></element></oneOrMore></element>
      <element name="code"><text/></element>
    </choice>
  </define>
  <define name="section">
    <element name="section">
      <attribute name="id"><data type="NCName"/></attribute>
      <optional><ref name="info"/></optional>
      <ref name="title"/>
      <zeroOrMore><ref name="block"/></zeroOrMore>
      <zeroOrMore><ref name="section"/></zeroOrMore>
    </element>
  </define>
</grammar>)";

std::string mallard_page(size_t bytes) {
    std::string out =
        "<?xml version='1.0'?>\n<page xmlns='http://projectmallard.org/1.0/' id='index' type='guide'>\n"
        "<info><link type='guide' xref='help'/><desc>The <em>help</em> pages</desc><link type='seealso' xref='a'/>"
        "<credit type='author editor'><name>A</name><years>2020</years><email>a@e</email></credit>"
        "<link type='topic'/><revision date='2020-01-02' status='final'/></info>\n<title>Help</title>\n";
    for (int s = 0; out.size() < bytes; s++) {
        out += "<section id='s" + std::to_string(s) + "'><info><link type='guide' xref='index'/><desc>d</desc>"
               "<link type='seealso' xref='x'/></info><title>Section <em>" + std::to_string(s) + "</em></title>\n";
        for (int p = 0; p < 4; p++)
            out += "<p>Press <key>Ctrl</key> and <gui>Open</gui>, then <em>type</em> <code>ls</code>; see "
                   "<link xref='s0'>the start</link> or <gui>Help</gui> and <key>F1</key>.</p>\n";
        out += "<note style='tip'><p>Tip <em>one</em>.</p><p>Two.</p></note>"
               "<list><item><p>a <code>b</code></p></item><item><p>c</p><code>d</code></item></list>\n</section>\n";
    }
    return out + "</page>\n";
}

const std::string& docbook_text() {
    static const std::string text = docbook_article(4u << 20);
    return text;
}
const std::string& mallard_text() {
    static const std::string text = mallard_page(4u << 20);
    return text;
}

void write_for_peer(const char* name, const std::string& text) {
    const char* dir = std::getenv("QUORVEL_BENCH_WRITE_DIR");
    if (!dir) return;
    std::string path = std::string(dir) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void quorvel_real(benchmark::State& state, quorvel_rng* rng, const std::string& text) {
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    if (!rng || !doc) {
        quorvel_rng_free(rng);
        quorvel_document_free(doc);
        state.SkipWithError("grammar or document did not load");
        return;
    }
    int valid = 0;
    for (auto _ : state) valid = quorvel_rng_validate(rng, doc);
    if (valid != 1) state.SkipWithError(quorvel_rng_error(rng) ? quorvel_rng_error(rng) : "invalid");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    quorvel_document_free(doc);
    quorvel_rng_free(rng);
}

void libxml2_real(benchmark::State& state, xmlRelaxNGParserCtxtPtr pctx, const std::string& text) {
    xmlRelaxNGPtr schema = pctx ? xmlRelaxNGParse(pctx) : nullptr;
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
    if (!schema || !doc) {
        state.SkipWithError("grammar or document did not load");
    } else {
        xmlRelaxNGValidCtxtPtr vctx = xmlRelaxNGNewValidCtxt(schema);
        int result = -1;
        for (auto _ : state) result = xmlRelaxNGValidateDoc(vctx, doc);
        if (result != 0) state.SkipWithError("libxml2 found the document invalid");
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
        xmlRelaxNGFreeValidCtxt(vctx);
    }
    if (doc) xmlFreeDoc(doc);
    if (schema) xmlRelaxNGFree(schema);
    if (pctx) xmlRelaxNGFreeParserCtxt(pctx);
}

void BM_QuorvelRelaxngDocbook(benchmark::State& state) {
    write_for_peer("docbook.xml", docbook_text());
    quorvel_real(state, quorvel_rng_parse_file(kDocbookRng, nullptr), docbook_text());
}
void BM_Libxml2RelaxngDocbook(benchmark::State& state) {
    libxml2_real(state, xmlRelaxNGNewParserCtxt(kDocbookRng), docbook_text());
}
void BM_QuorvelRelaxngMallard(benchmark::State& state) {
    write_for_peer("mallard.rng", kMallardRng);
    write_for_peer("mallard.xml", mallard_text());
    quorvel_real(state, quorvel_rng_parse(kMallardRng, sizeof kMallardRng - 1, nullptr), mallard_text());
}
void BM_Libxml2RelaxngMallard(benchmark::State& state) {
    libxml2_real(state, xmlRelaxNGNewMemParserCtxt(kMallardRng, sizeof kMallardRng - 1), mallard_text());
}

BENCHMARK(BM_QuorvelRelaxngDocbook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libxml2RelaxngDocbook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngMallard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libxml2RelaxngMallard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngLoadDefines)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngInterleave)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngInterleaveInvalid)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngAttributes)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngEnumerated)->Args({200, 22000})->Args({5, 1000000})->Args({200, 1000000})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libxml2RelaxngEnumerated)->Args({200, 22000})->Args({5, 1000000})->Args({200, 1000000})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngInvalidAtFirst)->Args({1000000, 0})->Args({1000000, 1})->Args({2000000, 0})
    ->Args({2000000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libxml2RelaxngInvalidAtFirst)->Args({1000000, 0})->Args({1000000, 1})->Args({2000000, 0})
    ->Args({2000000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuorvelRelaxngValidate)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libxml2RelaxngValidate)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
