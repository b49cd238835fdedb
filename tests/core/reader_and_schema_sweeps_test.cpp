// Single-failure sweeps over the streaming readers with an internal subset
// (entities holding markup and references, attribute defaults, namespace
// declarations the subset defaults), doc-available() and an XML Schema
// validation whose assertions use prefixes. Every run that lost an
// allocation ends in the no-memory status with a message saying so, or
// gives the fault-free answer; a no-memory outcome with any other message
// (or another verdict) counts as a wrong answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/scratch_dir.h"
#include "support/single_failure.h"

namespace {

using single_failure::names_memory;
using single_failure::outcome;
using single_failure::sweep_each_allocator;

// What a reader reports, written into fixed storage while the run goes on
// (a run's own allocations take part in the sweep; the log's must not).
struct event_log {
    char text[1 << 15] = "";
    size_t length = 0;
    char error[256] = "";
    void add(const char* a, const char* b = "", const char* c = "") {
        int n = std::snprintf(text + length, sizeof text - length, "%s%s%s", a, b ? b : "(null)", c ? c : "(null)");
        if (n > 0) length += static_cast<size_t>(n) < sizeof text - length ? static_cast<size_t>(n) : sizeof text - length - 1;
    }
    void add_n(const char* s, size_t n) {
        if (n > sizeof text - length - 1) n = sizeof text - length - 1;
        std::memcpy(text + length, s, n);
        length += n;
        text[length] = '\0';
    }
    void fail(const char* message) { std::snprintf(error, sizeof error, "%s", message ? message : "(none)"); }
};

// Documents with an internal subset the readers must read whole: an
// entity holding markup, references in content and values, attribute
// types that normalise values, defaulted namespace declarations, a
// parameter entity, and a subset written with CR LF.
const char* const kStreamed[] = {
    "<!DOCTYPE r [<!ENTITY e '<b x=\"1\">t&#233;</b>'><!ENTITY t 'text'>"
    "<!ATTLIST r xmlns:q CDATA 'urn:q' a NMTOKENS #IMPLIED d CDATA 'dv'>]>"
    "<r a=' x  y '>&e;&t;<q:c q:a='&t;'/></r>",
    "<!DOCTYPE r [\r\n<!ENTITY t 'x&#233;y'>\r\n<!ATTLIST r xmlns CDATA #FIXED 'urn:d'>\r\n]><r>&t;<c>&t;&amp;</c></r>",
    "<!DOCTYPE r [<!ENTITY % p '<!ENTITY q \"qq\">'>%p;<!ATTLIST c xmlns:z CDATA 'urn:z' k ID #IMPLIED>]>"
    "<r><c z:a='&q;' k=' id1 '><z:d/></c></r>",
};

// chunk: 0 for one call over the whole text, else the size of the pieces
// a parser is fed (its copies of the input and of cut tags take part).
outcome sax_run(const char* text, bool strict, size_t chunk = 0) {
    event_log log;
    quorvel_sax_handler h{};
    h.start_element = [](void* u, const char* name, const char* const* attributes) {
        auto* l = static_cast<event_log*>(u);
        l->add("<", name, "");
        for (; *attributes; attributes += 2) l->add(" ", attributes[0], "="), l->add(attributes[1]);
        l->add(">");
    };
    h.end_element = [](void* u, const char* name) { static_cast<event_log*>(u)->add("</", name, ">"); };
    h.characters = [](void* u, const char* s, size_t n) { static_cast<event_log*>(u)->add_n(s, n); };
    h.start_prefix_mapping = [](void* u, const char* p, const char* uri) { static_cast<event_log*>(u)->add("{", p, uri); };
    h.error = [](void* u, const char* message, int, int) { static_cast<event_log*>(u)->fail(message); };
    quorvel_set_strict_mode(strict);
    int rc = -1;
    if (!chunk) {
        rc = quorvel_sax_parse(text, std::strlen(text), &h, &log);
    } else if (quorvel_sax_parser* p = quorvel_sax_parser_create(&h, &log)) {
        size_t n = std::strlen(text);
        rc = 0;
        for (size_t at = 0; at < n && rc == 0;) {
            size_t piece = n - at < chunk ? n - at : chunk;
            rc = quorvel_sax_parser_feed(p, text + at, piece, at + piece == n);
            at += piece;
        }
        quorvel_sax_parser_free(p);
    } else {
        log.fail("parser not made: out of memory");  // the create call says nothing more
    }
    quorvel_set_strict_mode(0);
    // A parser that could not be made reports nothing to the handler: the
    // thread's last error says why.
    if (rc == -1 && !log.error[0]) log.fail(quorvel_last_error());
    single_failure::paused read_back;
    outcome o;
    o.no_memory = rc == -1 && names_memory(log.error);
    o.answer = std::to_string(rc) + " " + log.text + " | " + log.error;
    return o;
}

outcome pull_run(const char* text, bool strict) {
    event_log log;
    quorvel_set_strict_mode(strict);
    quorvel_pull* p = quorvel_pull_new(text, std::strlen(text));
    quorvel_set_strict_mode(0);
    if (!p) {
        single_failure::paused read_back;
        return outcome{true, "no parser"};
    }
    while (quorvel_pull_event* e = quorvel_pull_next(p)) {
        if (e->kind == QUORVEL_PULL_ERROR) {
            log.fail(e->text);
            break;
        }
        char kind[8];
        std::snprintf(kind, sizeof kind, "%d:", e->kind);
        log.add(kind, e->name ? e->name : "", "=");
        if (e->text) log.add_n(e->text, e->text_length);
        for (size_t i = 0; e->attributes && i < e->attribute_count; i++)
            log.add(" ", e->attributes[2 * i], e->attributes[2 * i + 1]);
        log.add(";");
    }
    quorvel_pull_free(p);
    single_failure::paused read_back;
    outcome o;
    o.no_memory = names_memory(log.error);
    o.answer = std::string(log.text) + " | " + log.error;
    return o;
}

outcome iterparse_run(const char* text) {
    event_log log;
    quorvel_iterparse* it = quorvel_iterparse_new_ex(text, std::strlen(text), QUORVEL_ITERPARSE_ALL_ELEMENTS);
    if (!it) {
        single_failure::paused read_back;
        return outcome{true, "no parser"};
    }
    while (quorvel_element* e = quorvel_iterparse_next(it)) {
        single_failure::paused read_back;  // reading the element back is no part of the run
        const char* uri = quorvel_namespace_uri(quorvel_element_namespace(e));
        log.add(quorvel_element_name(e), "{", uri ? uri : "");
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
            log.add(" @", quorvel_attribute_get_name(a), quorvel_attribute_get_value(e, a));
        char* s = quorvel_element_serialize(e, nullptr);
        log.add("} ", s ? s : "(not written)", ";");
        quorvel_free_string(s);
    }
    if (quorvel_iterparse_error(it)) log.fail(quorvel_iterparse_error(it));
    quorvel_iterparse_free(it);
    single_failure::paused read_back;
    outcome o;
    o.no_memory = names_memory(log.error);
    o.answer = std::string(log.text) + " | " + log.error;
    return o;
}

// A subset too large for the first block its reader takes: the reader's
// own allocations come while the declarations are read.
std::string large_subset() {
    std::string subset;
    for (int i = 0; i < 400; i++)
        subset += "<!ENTITY e" + std::to_string(i) + " '" + std::string(100, static_cast<char>('a' + i % 26)) + "'>";
    return "<!DOCTYPE r [" + subset + "<!ENTITY m '<b>&e399;</b>'><!ATTLIST r xmlns:q CDATA 'urn:q'>]><r>&m;&e7;<q:c/></r>";
}

TEST(ReaderSweep, StreamingReadersWithAnInternalSubset) {
    const std::string large = large_subset();
    std::vector<const char*> texts(std::begin(kStreamed), std::end(kStreamed));
    texts.push_back(large.c_str());
    for (const char* text : texts) {
        SCOPED_TRACE(std::string(text).substr(0, 200));
        for (bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "strict" : "default mode");
            for (size_t chunk : {0, 7})
                if (!sweep_each_allocator([&] { return sax_run(text, strict, chunk); })) return;
            if (!sweep_each_allocator([&] { return pull_run(text, strict); })) return;
        }
        if (!sweep_each_allocator([&] { return iterparse_run(text); })) return;
    }
}

// ---- doc-available() ---------------------------------------------------------------------

outcome doc_available_run(const std::string& query) {
    int status = 99;
    quorvel_document* host = quorvel_parse_string("<h/>", 4, &status);
    if (!host) {
        single_failure::paused read_back;
        return outcome{status == QUORVEL_ERR_MEMORY, "host refused " + std::to_string(status)};
    }
    quorvel_xpath_result* r = quorvel_xpath_eval(host, nullptr, query.c_str());
    single_failure::paused read_back;
    outcome o;
    if (!r) {
        const char* why = quorvel_document_last_error(host);
        o.no_memory = names_memory(why);
        o.answer = std::string("failed: ") + (why ? why : "(no message)");
    } else {
        char* s = quorvel_xpath_result_string(r);
        o.answer = s ? s : "(not written)";
        quorvel_free_string(s);
    }
    quorvel_xpath_result_free(r);
    quorvel_document_free(host);
    return o;
}

TEST(ReaderSweep, DocAvailable) {
    scratch_dir scratch("doc-available");
    ASSERT_TRUE(scratch.ok());
    const std::string good = scratch.write("good.xml", "<!DOCTYPE r [<!ATTLIST r xmlns:q CDATA 'urn:q'>]><r><q:z/></r>");
    const std::string bad = scratch.write("bad.xml", "<r><unclosed></r>");
    const struct {
        std::string query;
        const char* answer;
    } rows[] = {
        {"doc-available('" + good + "')", "true"},
        {"doc-available('" + bad + "')", "false"},
        {"doc-available('" + scratch.at("missing.xml") + "')", "false"},
        {"doc-available('" + good + "') and namespace-uri((doc('" + good + "')//*)[2]) = 'urn:q'", "true"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        ASSERT_EQ(doc_available_run(row.query).answer, row.answer);
        if (!sweep_each_allocator([&] { return doc_available_run(row.query); })) return;
    }
}

// ---- XML Schema assertions ---------------------------------------------------------------

// Assertions whose tests use prefixes the schema binds (each evaluation
// copies those bindings) and a simple type's assertion.
const char* const kAsserting = R"xsd(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t"
    targetNamespace="urn:t" elementFormDefault="qualified" version="1.1">
  <xs:simpleType name="code"><xs:restriction base="xs:string"><xs:pattern value="[a-z]+[0-9]*"/>
    <xs:assertion test="string-length($value) lt 6"/></xs:restriction></xs:simpleType>
  <xs:complexType name="item"><xs:sequence><xs:element name="n" type="xs:int" maxOccurs="unbounded"/></xs:sequence>
    <xs:attribute name="id" type="t:code"/>
    <xs:assert test="sum(t:n) le 100"/>
    <xs:assert test="every $v in t:n satisfies $v ge 0"/></xs:complexType>
  <xs:element name="r"><xs:complexType><xs:sequence>
    <xs:element name="item" type="t:item" maxOccurs="unbounded"/></xs:sequence>
    <xs:assert test="count(t:item) le 3"/></xs:complexType></xs:element>
</xs:schema>)xsd";

outcome schema_run(const char* instance) {
    outcome o;
    int status = 99;
    quorvel_xsd* x = quorvel_xsd_compile(kAsserting, std::strlen(kAsserting), &status);
    if (!x || status != 0) {
        single_failure::paused read_back;
        const char* m = x ? quorvel_xsd_error(x) : quorvel_last_error();
        // A compile that ran out of memory says so in its message (its
        // status is the compile's refusal).
        o.no_memory = names_memory(m);
        o.answer = "not compiled " + std::to_string(status) + ": " + (m ? m : "");
        quorvel_xsd_free(x);
        return o;
    }
    quorvel_document* doc = quorvel_parse_string(instance, std::strlen(instance), &status);
    if (!doc) {
        o.no_memory = status == QUORVEL_ERR_MEMORY;
        o.answer = "instance refused";
    } else {
        int valid = quorvel_xsd_validate(x, doc);
        single_failure::paused read_back;
        std::string record;
        for (size_t i = 0; i < quorvel_xsd_error_count(x); i++) record += std::string("\n") + quorvel_xsd_error_at(x, i);
        // Out of memory, the record says that and nothing else.
        o.no_memory = valid == -1 && record == "\nvalidation stopped: out of memory";
        o.answer = std::to_string(valid) + record;
    }
    single_failure::paused read_back;
    quorvel_document_free(doc);
    quorvel_xsd_free(x);
    return o;
}

TEST(ReaderSweep, SchemaValidationWithAssertions) {
    const struct {
        const char* instance;
        int expected;
    } rows[] = {
        {"<r xmlns='urn:t'><item id='ab1'><n>1</n><n>2</n></item><item id='cd'><n>3</n></item></r>", 1},
        {"<r xmlns='urn:t'><item id='ab'><n>99</n><n>2</n></item></r>", 0},
        {"<r xmlns='urn:t'><item id='ab12'><n>-1</n></item></r>", 0},
        {"<r xmlns='urn:t'><item id='abcdefg'><n>1</n></item></r>", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.instance);
        const outcome clean = schema_run(row.instance);
        ASSERT_EQ(clean.answer.substr(0, 1), std::to_string(row.expected)) << clean.answer;
        if (!sweep_each_allocator([&] { return schema_run(row.instance); })) return;
    }
}

}  // namespace
