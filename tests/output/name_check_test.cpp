// Trees built through the API may hold names that are no XML names; every
// writer refuses to put such a name into markup, with a message that names
// it, instead of writing text that would not read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "quorvel.h"

namespace {

std::string last_error() { return quorvel_last_error() ? quorvel_last_error() : ""; }

// Every way out a tree has: document and element text (plain, indented,
// laid out by the general writer), canonical XML in both forms, and a file.
// Each must fail and say why, naming `name`.
// An unused declaration is not part of the exclusive form (used false).
void expect_refused(quorvel_document* doc, const std::string& name, bool used = true) {
    quorvel_element* root = quorvel_document_root(doc);
    quorvel_serialize_options indented{2, 0, nullptr};
    quorvel_serialize_ext_options laid_out{};
    laid_out.indent_text = 1;  // not the plain walk
    struct way {
        const char* what;
        char* text;
    } ways[] = {
        {"document", quorvel_document_serialize(doc, nullptr)},
        {"document indented", quorvel_document_serialize(doc, &indented)},
        {"document laid out", quorvel_document_serialize_ext(doc, &indented, &laid_out)},
        {"element", quorvel_element_serialize(root, nullptr)},
        {"element laid out", quorvel_element_serialize_ext(root, &indented, &laid_out)},
        {"canonical", quorvel_c14n_canonicalize(doc)},
        {"canonical exclusive", quorvel_c14n_canonicalize_ex(doc, nullptr, 1, nullptr, 1)},
        {"canonical subtree", quorvel_c14n_canonicalize_subtree(root)},
    };
    for (way& w : ways) {
        SCOPED_TRACE(w.what);
        if (!used && std::string(w.what) == "canonical exclusive") {
            quorvel_free_string(w.text);
            continue;
        }
        EXPECT_EQ(w.text, nullptr) << w.text;
        if (w.text) quorvel_free_string(w.text);
        // The message of this call is read right after it by re-running it.
    }
    // Messages name the bad name.
    char* again = quorvel_document_serialize(doc, nullptr);
    EXPECT_EQ(again, nullptr);
    EXPECT_NE(last_error().find("\"" + name + "\""), std::string::npos) << last_error();
    again = quorvel_c14n_canonicalize(doc);
    EXPECT_EQ(again, nullptr);
    EXPECT_NE(last_error().find("\"" + name + "\""), std::string::npos) << last_error();
    char path[] = "/tmp/quorvel_name_check_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(quorvel_document_save_file(doc, path, nullptr), QUORVEL_ERR_INVALID_ARGUMENT);
    EXPECT_NE(last_error().find("\"" + name + "\""), std::string::npos) << last_error();
    std::remove(path);
}

struct NameCheck : ::testing::Test {
    quorvel_document* doc = nullptr;
    quorvel_element* root = nullptr;
    quorvel_element* child = nullptr;
    void SetUp() override {
        doc = quorvel_document_create();
        root = quorvel_element_create(doc, "r");
        ASSERT_EQ(quorvel_document_set_root(doc, root), QUORVEL_OK);
        child = quorvel_element_create_child(root, "c");
        quorvel_element_set_text(child, "text");
    }
    void TearDown() override { quorvel_document_free(doc); }
};

constexpr const char* kBadNames[] = {"Q{urn:x}e", "1a", "a:b:c", "a b", "", "-x", ".x", "a<b", "a=b",
                                     "x\xC3",  // ill-formed UTF-8
                                     "\xCC\x80x"};  // U+0300 may stand in a name, not begin one

TEST_F(NameCheck, ElementNames) {
    for (const char* bad : kBadNames) {
        SCOPED_TRACE(bad);
        quorvel_document* d = quorvel_document_create();
        quorvel_element* r = quorvel_element_create(d, "r");
        ASSERT_EQ(quorvel_document_set_root(d, r), QUORVEL_OK);
        quorvel_element* inner = quorvel_element_create_child(r, "ok");
        ASSERT_NE(inner, nullptr);
        // Renamed deep inside, and as the root itself.
        if (quorvel_element_set_name(inner, bad) != QUORVEL_OK) continue;  // refused by the API: fine too
        expect_refused(d, bad);
        quorvel_element_set_name(inner, "ok");
        if (quorvel_element_set_name(r, bad) == QUORVEL_OK) expect_refused(d, bad);
        quorvel_document_free(d);
    }
}

TEST_F(NameCheck, AttributeNamesAndPrefixes) {
    for (const char* bad : {"Q{urn:x}e", "1a", "a:b:c", "a b", "", ":a", "a:", "x\"y"}) {
        SCOPED_TRACE(bad);
        quorvel_element* c = child;
        if (quorvel_element_set_attribute(c, bad, "v") != QUORVEL_OK) continue;
        expect_refused(doc, bad);
        ASSERT_EQ(quorvel_element_remove_attribute(c, bad), QUORVEL_OK);
    }
    if (quorvel_element_add_namespace_definition(root, "1p", "urn:x") == QUORVEL_OK) expect_refused(doc, "1p", false);
}

TEST_F(NameCheck, ProcessingInstructionTargets) {
    for (const char* bad : {"1a", "a:b", "xml", "XmL", "", "a b"}) {
        SCOPED_TRACE(bad);
        quorvel_node* pi = quorvel_pi_node_create(doc, "t", "data");
        ASSERT_NE(pi, nullptr);
        if (quorvel_pi_node_set_target(pi, bad) != QUORVEL_OK) continue;
        ASSERT_EQ(quorvel_element_append_child(root, pi), QUORVEL_OK);
        expect_refused(doc, bad);
        quorvel_node_unlink(pi);
    }
}

TEST_F(NameCheck, GoodNamesAreWritten) {
    quorvel_element* c = child;
    for (const char* good : {"a", "_a.b-c9", "p:local", "\xC3\xA9t\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "x\xCC\x80",
                             "averyveryverylongelementnamethatgoespastsixteenbytes"}) {
        SCOPED_TRACE(good);
        ASSERT_EQ(quorvel_element_set_name(c, good), QUORVEL_OK);
        ASSERT_EQ(quorvel_element_set_attribute(c, good, "v"), QUORVEL_OK);
        char* text = quorvel_document_serialize(doc, nullptr);
        ASSERT_NE(text, nullptr) << last_error();
        EXPECT_NE(std::string(text).find(std::string("<") + good + " " + good + "=\"v\""), std::string::npos) << text;
        quorvel_free_string(text);
        char* canonical = quorvel_c14n_canonicalize(doc);
        EXPECT_NE(canonical, nullptr) << last_error();
        quorvel_free_string(canonical);
        quorvel_element_remove_attribute(c, good);
    }
    quorvel_node* pi = quorvel_pi_node_create(doc, "xml-stylesheet", "href='a'");
    ASSERT_EQ(quorvel_element_append_child(root, pi), QUORVEL_OK);
    char* text = quorvel_document_serialize(doc, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find("<?xml-stylesheet href='a'?>"), std::string::npos);
    quorvel_free_string(text);
}

TEST_F(NameCheck, ParsedDocumentsStillSerialize) {
    const char* xml = "<p:r xmlns:p='urn:p' a='1' p:b='2'><?pi x?><x.y-z _q='3'>t</x.y-z></p:r>";
    quorvel_document* d = quorvel_parse_string(xml, std::strlen(xml), nullptr);
    ASSERT_NE(d, nullptr);
    char* text = quorvel_document_serialize(d, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "<p:r xmlns:p=\"urn:p\" a=\"1\" p:b=\"2\"><?pi x?><x.y-z _q=\"3\">t</x.y-z></p:r>");
    quorvel_free_string(text);
    // Names given through the API to a parsed tree are checked all the same.
    quorvel_element* r = quorvel_document_root(d);
    ASSERT_EQ(quorvel_element_set_attribute(r, "1a", "v"), QUORVEL_OK);
    expect_refused(d, "1a");
    ASSERT_EQ(quorvel_element_remove_attribute(r, "1a"), QUORVEL_OK);
    quorvel_element* inner = quorvel_element_first_child(r, nullptr);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(quorvel_element_set_name(inner, "a b"), QUORVEL_OK);
    expect_refused(d, "a b");
    quorvel_document_free(d);
}

// The prefix "xmlns" belongs to namespace declarations: the default parser
// reads an element that carries it, but nothing that keeps the namespace
// rules reads it back, so every writer refuses it wherever it stands, the
// prefix bound or not, the element parsed or named through the API. The
// name "xmlns" as a local part, or written in another case, is an ordinary
// name and is written.
TEST(NameCheckReservedPrefix, ElementsWithThePrefixXmlnsAreRefused) {
    const char* const refused[] = {
        "<xmlns:zzz a=\"1\"/>",
        "<r><xmlns:a>t</xmlns:a></r>",
        "<r xmlns:p=\"urn:p\"><p:s><t><xmlns:a p:b=\"2\"/></t></p:s></r>",
        "<r xmlns=\"urn:d\">x<xmlns:x xmlns:y=\"urn:y\"/>y</r>",
        "<!DOCTYPE r SYSTEM \"r.dtd\"><r><xmlns:a>&e;</xmlns:a></r>",
    };
    for (const char* xml : refused) {
        SCOPED_TRACE(xml);
        quorvel_document* d = quorvel_parse_string(xml, std::strlen(xml), nullptr);
        ASSERT_NE(d, nullptr) << last_error();
        const char* at = std::strstr(xml, "<xmlns:");
        std::string name(at + 1, std::strcspn(at + 1, " />"));
        expect_refused(d, name);
        quorvel_document_free(d);
    }
    const char* const written[] = {
        "<xmlns/>",
        "<r xmlns:p=\"urn:p\"><p:xmlns/><XMLNS:a/><xmlnsx:b/><xmln:c/></r>",
    };
    for (const char* xml : written) {
        SCOPED_TRACE(xml);
        quorvel_document* d = quorvel_parse_string(xml, std::strlen(xml), nullptr);
        ASSERT_NE(d, nullptr) << last_error();
        char* text = quorvel_document_serialize(d, nullptr);
        ASSERT_NE(text, nullptr) << last_error();
        EXPECT_STREQ(text, xml);
        quorvel_free_string(text);
        quorvel_document_free(d);
    }
    // Named through the API.
    quorvel_document* d = quorvel_document_create();
    quorvel_element* r = quorvel_element_create(d, "r");
    ASSERT_EQ(quorvel_document_set_root(d, r), QUORVEL_OK);
    quorvel_element* c = quorvel_element_create_child(r, "c");
    ASSERT_NE(c, nullptr);
    if (quorvel_element_set_name(c, "xmlns:c") == QUORVEL_OK) expect_refused(d, "xmlns:c");
    quorvel_document_free(d);
}

}  // namespace
