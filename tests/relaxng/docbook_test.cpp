// DocBook 5's RELAX NG schema (Debian's docbook5-xml) on small documents
// of our own, valid and subtly invalid: the verdicts are those xmllint
// gives on the same files. Skipped with a message when the package is not
// installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/peers.h"

namespace {

constexpr const char* kDocbookRng = "/usr/share/xml/docbook/schema/rng/5.0/docbook.rng";

// A DocBook article; the pieces a case changes are its parameters.
std::string article(const std::string& second_id = "s2", const std::string& linkend = "s2",
                    const std::string& cols = "2", const std::string& after_para = "") {
    return "<article xmlns='http://docbook.org/ns/docbook' version='5.0' xml:id='a1'>"
           "<title>Test</title>"
           "<section xml:id='s1'><title>One</title><para>See <xref linkend='" + linkend + "'/>.</para>"
           "<informaltable><tgroup cols='" + cols + "'><tbody><row><entry>a</entry><entry>b</entry></row></tbody>"
           "</tgroup></informaltable></section>"
           "<section xml:id='" + second_id + "'><title>Two</title><para>Text.</para>" + after_para + "</section>"
           "</article>";
}

TEST(RngDocbook, VerdictsOfXmllint) {
    if (!std::filesystem::exists(kDocbookRng)) QUORVEL_SKIP_WITHOUT_PEER(kDocbookRng << " missing: install docbook5-xml");
    int status = 0;
    quorvel_rng* rng = quorvel_rng_parse_file(kDocbookRng, &status);
    ASSERT_NE(rng, nullptr) << (quorvel_last_error() ? quorvel_last_error() : "");
    struct docbook_case {
        const char* what;
        std::string document;
        int valid;
        const char* message;  // the start of the first message
    };
    const std::vector<docbook_case> cases = {
        {"a valid article", article(), 1, ""},
        {"duplicate xml:id", article("s1", "s1"), 0, "1:"},
        {"dangling linkend", article("s2", "nowhere"), 0, "1:"},
        {"cols=\"three\"", article("s2", "s2", "three"), 0, "1:"},
        {"a title after the section's body", article("s2", "s2", "2", "<title>Late</title>"), 0, "1:"},
    };
    for (const docbook_case& c : cases) {
        SCOPED_TRACE(c.what);
        quorvel_document* doc = quorvel_parse_string(c.document.data(), c.document.size(), &status);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(quorvel_rng_validate(rng, doc), c.valid);
        const char* message = quorvel_rng_error(rng);
        if (!c.valid) {
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(std::string(message).rfind(c.message, 0), 0u) << message;
        }
        quorvel_document_free(doc);
    }
    quorvel_rng_free(rng);
}

}  // namespace
