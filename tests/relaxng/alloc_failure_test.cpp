// Loading and validating while allocations fail: each allocation of a run
// is failed in turn (the Nth, N = 1, 2, ... until a run sees no failure).
// No run may crash or leak, and none may answer a successful load or a
// valid document where the run without failures does not.
#include <cstring>
#include <string>
#include <vector>

#include "relaxng/rng_support.h"
#include "support/failing_alloc.h"
#include "support/scratch_dir.h"
#include "support/single_failure.h"

namespace {

using rngtest::element;
using rngtest::grammar;

// valid stays -1 when the schema did not load, so it never ran; records holds the error count and
// message whether a summary existed.
struct answer {
    bool loaded = false;
    int valid = -1;
    int records = 0;
    bool message = false;
};

// Every query here runs while the failing allocator may be installed, so their allocations also
// count toward the Nth. The rng is freed in the same call, and no block is kept past it.
answer run(const std::string& schema, quorvel_document* doc) {
    answer a;
    int status = 0;
    quorvel_rng* rng = quorvel_rng_parse(schema.data(), schema.size(), &status);
    a.loaded = rng != nullptr;
    if (rng) {
        a.valid = quorvel_rng_validate(rng, doc);
        a.records = quorvel_rng_error_count(rng);
        a.message = quorvel_rng_error(rng) != nullptr;
        quorvel_rng_error_info* info = nullptr;
        quorvel_rng_error_report(rng, &info);
        quorvel_rng_free(rng);
    }
    return a;
}

struct oom_case {
    const char* what;
    std::string schema;
    std::string document;
};

// For example, wide("attribute", 2, "<text/>") gives "<attribute
// name='n0'><text/></attribute><attribute name='n1'><text/></attribute>".
std::string wide(const char* kind, int n, const char* inner) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += std::string("<") + kind + " name='n" + std::to_string(i) + "'>" + inner + "</" + kind + ">";
    return out;
}

// wide_doc(2) is "<r n0='0' n1='1'><n1>x</n1><n0>x</n0></r>". Attributes come in ascending order
// and children in descending order, so the interleave must accept them out of schema order.
// wide_doc(19) lacks n19 and fails the 20-wide schema.
std::string wide_doc(int n) {
    std::string out = "<r";
    for (int i = 0; i < n; i++) out += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    out += ">";
    for (int i = n; i-- > 0;) out += "<n" + std::to_string(i) + ">x</n" + std::to_string(i) + ">";
    return out + "</r>";
}

TEST(RngAllocFailure, EveryAllocationOfALoadAndAValidation) {
    // Reaches head through two refs, mixes a plain and a typed value, combines three item
    // definitions by choice, puts facets on data and adds lists and an interleave, plus a
    // self-referencing define that start never reaches.
    const std::string kinds = grammar(
        "<element name='doc'><ref name='head'/><zeroOrMore><ref name='item'/></zeroOrMore></element>",
        "<define name='head'><ref name='head2'/></define>"
        "<define name='head2'><element name='head'><attribute name='v'><choice><value>a</value>"
        "<value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='string'>b c</value></choice></attribute><text/></element></define>"
        "<define name='item' combine='choice'><element name='num'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'>"
        "<param name='pattern'>[0-9]+</param><param name='maxLength'>5</param></data></element></define>"
        "<define name='item' combine='choice'><element name='list'><list><oneOrMore><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'/>"
        "</oneOrMore></list></element></define>"
        "<define name='item' combine='choice'><element name='mix'><interleave><optional>"
        "<element name='p'><empty/></element></optional><element name='q'><empty/></element></interleave>"
        "</element></define>"
        "<define name='unused'><ref name='unused'/></define>");
    const std::string wide_schema = element(
        "r", wide("attribute", 20, "<text/>") + "<interleave>" + wide("element", 20, "<text/>") + "</interleave>");
    const std::vector<oom_case> cases = {
        {"a valid document", kinds, "<doc><head v='b c'>t</head><num>12</num><list>a b</list><mix><q/><p/></mix></doc>"},
        {"an invalid document", kinds, "<doc><head v='z'/><num>x</num><list/><mix><p/><p/></mix><zz/></doc>"},
        {"a datatype", element("n", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/>"), "<n>x</n>"},
        {"a value's type", element("n", "<value datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='string'> a</value>"), "<n>a</n>"},
        {"wide, valid", wide_schema, wide_doc(20)},
        {"wide, invalid", wide_schema, wide_doc(19)},
        {"a schema that does not load", grammar("<ref name='a'/>", "<define name='a'><ref name='a'/></define>"), "<a/>"},
    };
    for (const auto& c : cases) {
        // Parsed once, before any allocator is swapped, so its blocks are not counted; every run
        // of the case validates this same document.
        quorvel_document* doc = quorvel_parse_string(c.document.data(), c.document.size(), nullptr);
        ASSERT_NE(doc, nullptr) << c.what;
        // The baseline answer, taken with the default allocator, that every failing run is judged
        // against.
        const answer plain = run(c.schema, doc);
        // N rises from 1 until a run makes fewer than N allocations, or until an expectation has
        // failed.
        for (long n = 1;; n++) {
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            const answer a = run(c.schema, doc);
            // The default allocator is restored before the checks, so later calls, including the
            // document free, are never failed.
            quorvel_set_memory_management_functions(nullptr, nullptr);
            // Every block taken through the hooks during the run must have been given back,
            // whichever allocation failed.
            EXPECT_EQ(hooks::live, 0) << c.what << ": blocks left after failing allocation " << n;
            // A failure may only turn success into failure. For example, plain.valid == 0 with
            // a.valid == 1 is an error, while plain.valid == 1 with a.valid == 0 is allowed.
            EXPECT_TRUE(!a.loaded || plain.loaded) << c.what << ": loaded though allocation " << n << " failed";
            EXPECT_TRUE(a.valid != 1 || plain.valid == 1) << c.what << ": valid though allocation " << n << " failed";
            // No allocation failed, so N exceeded the run's count and the run must match the
            // baseline exactly.
            if (!hooks::failed) {
                // Nothing failed: the answer is the plain one.
                EXPECT_EQ(a.loaded, plain.loaded) << c.what;
                EXPECT_EQ(a.valid, plain.valid) << c.what;
                EXPECT_EQ(a.records, plain.records) << c.what;
                break;
            }
            // Stops at the first bad N for this case rather than repeat the same failure for every
            // larger N.
            if (::testing::Test::HasFailure()) break;
        }
        quorvel_document_free(doc);
    }
}

}  // namespace

namespace {

using single_failure::allocator;
using single_failure::outcome;

// Gives an empty string when there is no last error, so callers can search the text without a null
// check.
std::string last_error_text() {
    const char* m = quorvel_last_error();
    return m ? m : "";
}

bool names_memory(const std::string& message) { return message.find("memory") != std::string::npos; }

// The load's status and message, then each document's verdict with its
// summary and records: one text that a failed allocation must leave as it
// is, unless the load or a validation answers that memory ran out.
outcome load_and_validate(const std::string& schema_or_path, bool from_file,
                          const std::vector<quorvel_document*>& docs) {
    outcome o;
    // Starts at 99, and that value ends up in the answer text if the load never writes the status.
    int status = 99;
    quorvel_rng* rng = from_file ? quorvel_rng_parse_file(schema_or_path.c_str(), &status)
                                 : quorvel_rng_parse(schema_or_path.data(), schema_or_path.size(), &status);
    if (!rng) {
        const std::string why = last_error_text();
        // Counts as running out of memory only when the status is the memory code and the message
        // also says so; either alone leaves the refusal text to be compared.
        o.no_memory = status == QUORVEL_ERR_MEMORY && names_memory(why);
        // Schema errors must give this same status and message under every failure, since the
        // whole text is compared with the fault-free run's.
        o.answer = "refused " + std::to_string(status) + ": " + why;
        return o;
    }
    o.answer = "loaded " + std::to_string(status);
    for (quorvel_document* doc : docs) {
        const int valid = quorvel_rng_validate(rng, doc);
        const char* summary = quorvel_rng_error(rng);
        const std::string said = summary ? summary : "";
        // A memory failure during validation ends the loop, so later documents are not validated,
        // but the rng is still freed below.
        if (valid == 0 && names_memory(said)) {
            o.no_memory = true;
            break;
        }
        single_failure::paused read_back;
        // Each verdict is appended with its summary, then every record's kind, message and
        // line:column, so any change in records changes the text.
        o.answer += "\n" + std::to_string(valid) + " " + said;
        for (const rngtest::record& r : rngtest::records(rng))
            o.answer += "\n  " + std::to_string(r.kind) + " " + r.message + " " + std::to_string(r.line) + ":" +
                        std::to_string(r.column);
    }
    quorvel_rng_free(rng);
    return o;
}

const char* const kXsd = "http://www.w3.org/2001/XMLSchema-datatypes";

// Every single allocation of a load (attribute copies, names and their
// namespaces, name classes, datatypes with facets and patterns, combined
// definitions, the load-time checks) and of the validations after it fails
// in turn, through the hook and through the C library's allocator: each run
// answers that memory ran out, or answers as the fault-free run does, never
// a schema error that is not there nor another verdict.
TEST(RngAllocFailure, SingleFailuresOfALoadAndItsValidations) {
    // Spliced into each data and value tag that needs the XML Schema datatype library.
    const std::string lib = std::string(" datatypeLibrary='") + kXsd + "'";
    // The first schema loads. The other two refuse, one for a duplicated attribute and one for a
    // ref to an undefined define.
    const std::string schemas[] = {
        grammar("<element name='doc' ns='urn:d'><ref name='head'/><zeroOrMore><ref name='item'/></zeroOrMore>"
                "<optional><attribute name='id'><data type='ID'" + lib + "/></attribute></optional></element>",
                "<define name='head'><element name='h:head' xmlns:h='urn:h'><attribute name='v'><choice>"
                "<value>a</value><value type='token'" + lib + "> b  c </value></choice></attribute><text/></element></define>"
                "<define name='item' combine='choice'><element name='num'><data type='integer'" + lib + ">"
                "<param name='pattern'>[0-9]+</param><param name='maxInclusive'>500</param></data></element></define>"
                "<define name='item' combine='choice'><element><anyName><except><nsName ns='urn:d'/>"
                "<name ns=''>x</name></except></anyName><list><oneOrMore><value type='QName'" + lib +
                " xmlns:q='urn:q'>q:n</value></oneOrMore></list></element></define>"
                "<define name='item' combine='choice'><element><choice><name>mix</name><name ns='urn:m'>mix</name>"
                "</choice><interleave><optional><element name='p'><empty/></element></optional><mixed>"
                "<element name='q'><empty/></element></mixed></interleave></element></define>"),
        // A schema error: the message is the same under every failure.
        grammar("<element name='a'><attribute name='x'/><attribute name='x'/></element>"),
        grammar("<ref name='nowhere'/>"),
    };
    // A document that should pass the first schema, one that breaks it in several places, and one
    // whose root no schema here declares.
    const char* const documents[] = {
        "<doc xmlns='urn:d' id='i1'><h:head xmlns:h='urn:h' v='b c'>t</h:head><num>12</num>"
        "<e xmlns='urn:e' xmlns:z='urn:q'>z:n  z:n</e><mix><q/>x<p/></mix></doc>",
        "<doc xmlns='urn:d'><h:head xmlns:h='urn:h' v='z'/><num>501</num><mix><p/><p/></mix><x xmlns=''>q:n</x></doc>",
        "<other/>",
    };
    std::vector<quorvel_document*> docs;
    for (const char* text : documents) {
        docs.push_back(quorvel_parse_string(text, std::strlen(text), nullptr));
        ASSERT_NE(docs.back(), nullptr) << text;
    }
    // After the first failed expectation the break ends the allocator loop after its first entry,
    // so each remaining schema is swept with the hook only.
    for (const std::string& schema : schemas)
        for (allocator a : {allocator::hook, allocator::plain}) {
            // Puts the schema text into any failure message from this iteration.
            SCOPED_TRACE(schema);
            EXPECT_GT(single_failure::sweep(a, [&] { return load_and_validate(schema, false, docs); }), 0);
            if (::testing::Test::HasFailure()) break;
        }
    // From files: an include that overrides a definition and an externalRef.
    scratch_dir scratch{"rng-sweep"};
    ASSERT_TRUE(scratch.ok());
    const std::string ns = rngtest::kNs;
    // main.rng includes inc.rng and overrides body, so r holds any number of e, each needing
    // attribute k. The first file document passes and the second, an e without k, fails.
    scratch.write("inc.rng", "<grammar xmlns='" + ns + "'><start><element name='r'><ref name='body'/>"
                             "</element></start><define name='body'><text/></define></grammar>");
    scratch.write("ext.rng", "<element name='e' xmlns='" + ns + "'><attribute name='k'/></element>");
    const std::string main = scratch.write(
        "main.rng", "<grammar xmlns='" + ns + "'><include href='inc.rng'><define name='body'><zeroOrMore>"
                    "<externalRef href='ext.rng'/></zeroOrMore></define></include></grammar>");
    const char* const file_documents[] = {"<r><e k='1'/><e k='2'/></r>", "<r><e/></r>"};
    std::vector<quorvel_document*> file_docs;
    for (const char* text : file_documents) file_docs.push_back(quorvel_parse_string(text, std::strlen(text), nullptr));
    for (allocator a : {allocator::hook, allocator::plain}) {
        // The true flag makes the load read the path, so resolving the include and the externalRef
        // also falls within the sweep.
        EXPECT_GT(single_failure::sweep(a, [&] { return load_and_validate(main, true, file_docs); }), 0);
        if (::testing::Test::HasFailure()) break;
    }
    // The documents are freed only after every sweep, since all runs validate the same ones.
    for (quorvel_document* doc : docs) quorvel_document_free(doc);
    for (quorvel_document* doc : file_docs) quorvel_document_free(doc);
}

}  // namespace
