// Recover mode and entities whose markup makes no node (<!ENTITY c
// "<!foo>">): each reference is booked against the expansion limit, as the
// other modes book it before they refuse the markup, and the text pieces
// around the references join in time linear in their length, not its
// square. A nested bomb of such entities stops at the limit, naming it.
// The work is counted (bytes the parser spent on references and entity
// expansion), never timed: the bounds hold on a loaded machine as on an idle one.
#include <gtest/gtest.h>

#include <string>

#include "dtd/dtd.h"
#include "parser/parser.h"
#include "quorvel.h"

namespace {

quorvel_document* recover(const std::string& xml, int* status) {
    CParseOptions options{0, 0, 0, 1};
    return quorvel_parse_string_ex(xml.data(), xml.size(), &options, status);
}

std::string flat(const char* value, const char* piece, int n) {
    std::string xml = std::string("<!DOCTYPE r [<!ENTITY c \"") + value + "\">]><r>";
    for (int i = 0; i < n; i++) xml += piece;
    return xml + "</r>";
}

std::string text_of(quorvel_document* doc) {
    std::string out;
    for (quorvel_node* n = quorvel_node_first_child(quorvel_element_as_node(quorvel_document_root(doc))); n;
         n = quorvel_node_next_sibling(n))
        if (quorvel_node_get_type(n) == QUORVEL_NODE_TEXT) {
            const char* t = quorvel_text_node_get_content(n);
            out += t ? t : "";
        }
    return out;
}

TEST(RecoverEntityCost, NodelessMarkupJoinsLinearly) {
    struct form {
        const char* value;
        const char* piece;
        const char* text;  // what each piece leaves
    } forms[] = {
        {"<!foo>", "x&c;", "x"},
        {"&#60;!foo>", "&c;yz", "yz"},
        {"a&#60;!foo>b", "x&c;", "xab"},
        {"&#60;?xml version='1.0'?>", "x&c;", "x"},
        {"&#60;!ELEMENT e ANY>q", "x&c;", "xq"},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(f.value);
        uint64_t steps[2];
        const int counts[2] = {10000, 20000};
        for (int k = 0; k < 2; k++) {
            std::string xml = flat(f.value, f.piece, counts[k]);
            int st = 0;
            uint64_t before = dp_reference_steps;
            quorvel_document* doc = recover(xml, &st);
            steps[k] = dp_reference_steps - before;
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(st, QUORVEL_OK) << quorvel_last_error();
            std::string expected;
            for (int i = 0; i < counts[k]; i++) expected += f.text;
            EXPECT_TRUE(text_of(doc) == expected) << text_of(doc).substr(0, 80);
            quorvel_document_free(doc);
        }
        // Twice the references, about twice the work (it was four times).
        EXPECT_LT(steps[1], steps[0] * 5 / 2) << steps[0] << " " << steps[1];
    }
}

// Nested entities of nodeless markup multiply; the expansion limit stops
// them in recover mode as in the others, with a message naming it, after
// work of the order of the expansion limit (16 MiB for a small input), not
// of the bomb's full size (ten to the ninth references).
TEST(RecoverEntityCost, NestedBombStopsAtTheLimit) {
    std::string dtd = "<!DOCTYPE r [<!ENTITY a \"x<!foo>\">";
    const char* names = "abcdefghij";
    for (int level = 1; level < 10; level++) {
        dtd += std::string("<!ENTITY ") + names[level] + " \"";
        for (int i = 0; i < 10; i++) dtd += std::string("&") + names[level - 1] + ";";
        dtd += "\">";
    }
    std::string xml = dtd + "]><r>&j;</r>";
    ASSERT_LT(xml.size(), 450u);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        int st = 0;
        const uint64_t parsed_before = dp_reference_steps, expanded_before = dtd_expand_steps;
        quorvel_document* doc;
        if (mode == 0) {
            doc = recover(xml, &st);
        } else {
            CParseOptions options{0, mode == 2, 0, 0};
            doc = quorvel_parse_string_ex(xml.data(), xml.size(), &options, &st);
        }
        const uint64_t work = (dp_reference_steps - parsed_before) + (dtd_expand_steps - expanded_before);
        EXPECT_LT(work, 4 * dtd_expansion_limit(xml.size())) << work;
        EXPECT_EQ(st, QUORVEL_ERR_PARSE);
        if (mode == 0) {
            EXPECT_NE(std::string(quorvel_last_error()).find("limit"), std::string::npos) << quorvel_last_error();
        }
        quorvel_document_free(doc);
    }
}

}  // namespace

namespace {

// The text of the root's subtree, in document order.
void subtree_text(quorvel_node* node, std::string* out) {
    for (quorvel_node* n = node; n; n = quorvel_node_next_sibling(n)) {
        if (quorvel_node_get_type(n) == QUORVEL_NODE_TEXT) {
            const char* t = quorvel_text_node_get_content(n);
            *out += t ? t : "";
        }
        subtree_text(quorvel_node_first_child(n), out);
    }
}

}  // namespace

// A run mixing references to entities holding markup with references to
// entities of text, character references and predefined entities: the run
// is read for what its references name once, and the text between the
// entities holding markup is not read for that again. A reference to an
// undeclared entity among them still stays as written. The work is counted
// per byte of the run: under four readings of it (the classing, the split,
// the expansion), where a second classing of each piece made it more.
TEST(EntityRunCost, TextBetweenMarkupEntitiesIsClassedOnce) {
    const char* subset =
        "<!DOCTYPE r [<!ENTITY em '<em>important</em>'><!ENTITY co 'Example &amp; Co'>"
        "<!ENTITY full 'the &co; widget, &#169; &co;'>]>";
    struct form {
        const char* piece;
        const char* text;  // what each piece leaves
        int markup;        // references to the entity holding markup in it
        bool bounded;      // held to the bound (no undeclared reference)
    } forms[] = {
        {"a &em; b &co; c ", "a important b Example & Co c ", 1, true},
        {"&full; &lt;&#x3B1;&em;", "the Example & Co widget, \xC2\xA9 Example & Co <\xCE\xB1important", 1, true},
        {"x &em;&em; &co;&#65;", "x importantimportant Example & CoA", 2, true},
        {"x &em; &undeclared; &co; ", "x important  Example & Co ", 1, false},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(f.piece);
        std::string body, expected;
        for (int i = 0; i < 2000; i++) {
            body += f.piece;
            expected += f.text;
        }
        std::string xml = std::string(subset) + "<r>" + body + "</r>";
        int st = 0;
        const uint64_t before = dp_reference_steps;
        quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &st);
        const uint64_t steps = dp_reference_steps - before;
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        std::string text;
        subtree_text(quorvel_element_as_node(quorvel_document_root(doc)), &text);
        EXPECT_TRUE(text == expected) << text.substr(0, 120);
        if (f.bounded) {
            // Each inclusion reads the 18 bytes of the replacement text once more.
            EXPECT_LT(steps, 4 * body.size() + 2000 * f.markup * 18) << steps << " steps for " << body.size() << " bytes";
        }
        quorvel_document_free(doc);
    }
}
