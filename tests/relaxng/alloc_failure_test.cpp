// Loading and validating while allocations fail: each allocation of a run
// is failed in turn (the Nth, N = 1, 2, ... until a run sees no failure).
// No run may crash or leak, and none may answer a successful load or a
// valid document where the run without failures does not.
#include <string>
#include <vector>

#include "relaxng/rng_support.h"
#include "support/failing_alloc.h"

namespace {

using rngtest::element;
using rngtest::grammar;

struct answer {
    bool loaded = false;
    int valid = -1;
    int records = 0;
    bool message = false;
};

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

std::string wide(const char* kind, int n, const char* inner) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += std::string("<") + kind + " name='n" + std::to_string(i) + "'>" + inner + "</" + kind + ">";
    return out;
}

std::string wide_doc(int n) {
    std::string out = "<r";
    for (int i = 0; i < n; i++) out += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    out += ">";
    for (int i = n; i-- > 0;) out += "<n" + std::to_string(i) + ">x</n" + std::to_string(i) + ">";
    return out + "</r>";
}

TEST(RngAllocFailure, EveryAllocationOfALoadAndAValidation) {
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
        quorvel_document* doc = quorvel_parse_string(c.document.data(), c.document.size(), nullptr);
        ASSERT_NE(doc, nullptr) << c.what;
        const answer plain = run(c.schema, doc);
        for (long n = 1;; n++) {
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            const answer a = run(c.schema, doc);
            quorvel_set_memory_management_functions(nullptr, nullptr);
            EXPECT_EQ(hooks::live, 0) << c.what << ": blocks left after failing allocation " << n;
            EXPECT_TRUE(!a.loaded || plain.loaded) << c.what << ": loaded though allocation " << n << " failed";
            EXPECT_TRUE(a.valid != 1 || plain.valid == 1) << c.what << ": valid though allocation " << n << " failed";
            if (!hooks::failed) {
                // Nothing failed: the answer is the plain one.
                EXPECT_EQ(a.loaded, plain.loaded) << c.what;
                EXPECT_EQ(a.valid, plain.valid) << c.what;
                EXPECT_EQ(a.records, plain.records) << c.what;
                break;
            }
            if (::testing::Test::HasFailure()) break;
        }
        quorvel_document_free(doc);
    }
}

}  // namespace
