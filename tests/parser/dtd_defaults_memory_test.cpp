// With DTD defaults on, one failed allocation anywhere in a parse (the
// internal subset, its declarations, the defaults walk) either fails the
// parse as out of memory or leaves the tree a fault-free parse gives: never
// status 0 with a default, a declaration or the doctype missing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "quorvel.h"
#include "support/failing_alloc.h"

namespace {

struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

std::string written(quorvel_document* doc) {
    char* out = quorvel_serialize_document(doc);
    std::string s = out ? out : "<null>";
    quorvel_free_string(out);
    return s;
}

std::string many_defaults() {
    std::string subset = "<!ENTITY e 'why'><!ENTITY % p \"<!ATTLIST r pe CDATA &#34;from-pe&#34;>\">%p;";
    std::string body = "<r>";
    for (int i = 0; i < 20; i++) {
        std::string n = std::to_string(i);
        subset += "<!ATTLIST c" + n + " d CDATA 'dv" + n + "' f CDATA #FIXED 'fixed value number " + n +
                  "' x:y CDATA 'ns' xmlns:x CDATA 'urn:x'>";
        body += "<c" + n + "/>";
    }
    return "<!DOCTYPE r PUBLIC 'pub' 'sys' [" + subset + "<!ATTLIST r d CDATA 'dv &e; &#33;'>]>" + body + "</r>";
}

TEST(DtdDefaultsMemory, EverySingleFailureFailsOrGivesTheWholeTree) {
    const std::string texts[] = {
        "<!DOCTYPE r [<!ATTLIST r d CDATA 'dv'>]><r/>",
        "<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY % m '<!ATTLIST r d CDATA \"dv\">'>%m;<!ELEMENT r ANY>]><r><r/></r>",
        many_defaults(),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        int status = -1;
        doc_ptr clean(quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status));
        ASSERT_NE(clean, nullptr);
        const std::string expected = written(clean.get());
        ASSERT_NE(expected.find("dv"), std::string::npos) << expected;
        long n = 1;
        for (;; n++) {
            hooks::fail_nth(n);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            status = -1;
            doc_ptr doc(quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status));
            quorvel_set_memory_management_functions(nullptr, nullptr);
            if (!hooks::failed) break;  // the parse made fewer allocations: every one has failed once
            SCOPED_TRACE(n);
            if (doc) {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(written(doc.get()), expected);
            } else {
                EXPECT_EQ(status, QUORVEL_ERR_MEMORY) << quorvel_last_error();
            }
        }
        hooks::fail_nth(0);
        EXPECT_GT(n, 1);
    }
}

}  // namespace
