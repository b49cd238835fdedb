// A document that declares standalone="yes" is held to the whole validity
// constraint against declarations outside its internal subset: no default
// it does not specify, no reference to an entity declared there, no value
// that the normalisation of a type declared there would change, no white
// space in element content declared there. libxml2 (a test oracle), which
// reads the same declarations as an external subset, gives every verdict.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "parser/parser.h"
#include "quorvel.h"

namespace dtd_standalone {

namespace fs = std::filesystem;

const char* const kExternal =
    "<!ELEMENT r (a*)>\n"
    "<!ELEMENT a (#PCDATA)>\n"
    "<!ATTLIST a d CDATA 'x' t NMTOKEN #IMPLIED s NMTOKENS #IMPLIED f CDATA #FIXED 'v' c CDATA #IMPLIED>\n"
    "<!ENTITY ext 'E'>\n";

// libxml2's verdict: well-formed and valid, reading ext.dtd beside the document.
bool libxml2_valid(const std::string& document) {
    std::string dir_template = (fs::temp_directory_path() / "quorvel_standalone_XXXXXX").string();
    std::vector<char> dir(dir_template.begin(), dir_template.end());
    dir.push_back('\0');
    if (!mkdtemp(dir.data())) return false;
    fs::path folder = dir.data();
    std::ofstream(folder / "ext.dtd", std::ios::binary) << kExternal;
    std::ofstream(folder / "doc.xml", std::ios::binary) << document;
    xmlParserCtxt* ctxt = xmlNewParserCtxt();
    xmlDoc* doc = xmlCtxtReadFile(ctxt, (folder / "doc.xml").c_str(), nullptr,
                                  XML_PARSE_DTDVALID | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool valid = doc && ctxt->wellFormed && ctxt->valid;
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    fs::remove_all(folder);
    return valid;
}

// Ours: the document's own DTD with the same declarations added as its
// external subset.
int ours(const std::string& document, std::string* message) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(document.data(), document.size(), &status);
    if (!doc) return -2;
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc);
    int verdict = -3;
    if (dtd && quorvel_dtd_parse_external_subset(dtd, kExternal, std::strlen(kExternal)) == 1) {
        quorvel_dtd_error error{};
        verdict = quorvel_dtd_validate(doc, dtd, &error);
        if (error.message) *message = error.message;
        quorvel_dtd_error_free(&error);
    }
    quorvel_document_free(doc);
    return verdict;
}

std::string document(const char* standalone, const char* internal, const char* body) {
    return std::string("<?xml version='1.0' standalone='") + standalone + "'?>\n<!DOCTYPE r SYSTEM 'ext.dtd' [" +
           internal + "]>\n" + body;
}

const struct {
    const char* what;
    const char* internal;
    const char* body;
    bool valid_standalone;  // with standalone='yes'; every row is valid with 'no'
    // libxml2 reports no value that a type declared outside would normalise
    // (the constraint's third case): those rows are the rule's own.
    bool libxml2_judges = true;
} kRows[] = {
    {"everything specified", "<!-- -->", "<r><a d='1' f='v'/></r>", true},
    {"a default taken from outside", "<!-- -->", "<r><a f='v'/></r>", false},
    {"a #FIXED value taken from outside", "<!-- -->", "<r><a d='1'/></r>", false},
    {"the default declared inside", "<!ATTLIST a d CDATA 'y' f CDATA #FIXED 'v'>", "<r><a/></r>", true},
    {"a value a type from outside would normalise", "<!-- -->", "<r><a d='1' f='v' t=' n '/></r>", false, false},
    {"tokens with two spaces", "<!-- -->", "<r><a d='1' f='v' s='m  n'/></r>", false, false},
    {"a value already normal", "<!-- -->", "<r><a d='1' f='v' t='n' s='m n'/></r>", true},
    {"spaces in a CDATA value", "<!-- -->", "<r><a d=' 1 ' f='v' c='  '/></r>", true},
    {"the type declared inside", "<!ATTLIST a t CDATA #IMPLIED>", "<r><a d='1' f='v' t=' n '/></r>", true},
    {"white space in element content from outside", "<!-- -->", "<r> <a d='1' f='v'/> </r>", false},
    {"the entity declared inside", "<!ENTITY ext 'I'>", "<r><a d='1' f='v' c='&ext;'>&ext;</a></r>", true},
};

TEST(DtdStandalone, StandaloneDocumentsAreHeldToTheWholeConstraint) {
    for (const auto& r : kRows) {
        for (bool standalone : {true, false}) {
            std::string text = document(standalone ? "yes" : "no", r.internal, r.body);
            SCOPED_TRACE(std::string(r.what) + ": " + text);
            bool expected = standalone ? r.valid_standalone : true;
            if (r.libxml2_judges || !standalone) {
                ASSERT_EQ(libxml2_valid(text), expected) << r.what;
            }
            std::string message;
            EXPECT_EQ(ours(text, &message), expected ? 1 : 0) << message;
            if (!expected) {
                EXPECT_NE(message.find("Standalone document"), std::string::npos) << message;
            }
        }
    }
}

// A reference to an entity declared only outside: the document parser keeps
// it as a reference, and a standalone document may not make one.
TEST(DtdStandalone, ReferencesToEntitiesDeclaredOutside) {
    const char* bodies[] = {"<r><a d='1' f='v'>&ext;</a></r>", "<r><a d='1' f='v' c='x&ext;'/></r>"};
    for (const char* body : bodies) {
        std::string text = document("yes", "<!-- -->", body);
        SCOPED_TRACE(text);
        std::string message;
        EXPECT_EQ(ours(text, &message), 0);
        EXPECT_NE(message.find("'ext'"), std::string::npos) << message;
        // Not standalone: the reference is to a declared entity.
        text = document("no", "<!-- -->", body);
        EXPECT_EQ(ours(text, &message), 1) << message;
    }
}

// Defaults applied to the tree before validation are still told from the
// attributes the tags specified.
TEST(DtdStandalone, DefaultsAppliedBeforehandAreNotSpecified) {
    const std::string text = document("yes", "<!ATTLIST r x CDATA 'i'>", "<r><a f='v'/></r>");
    int status = 0;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status);
    ASSERT_NE(doc, nullptr);
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc);
    ASSERT_EQ(quorvel_dtd_parse_external_subset(dtd, kExternal, std::strlen(kExternal)), 1);
    ASSERT_TRUE(quorvel_dtd_apply_attribute_defaults(doc));
    ASSERT_STREQ(quorvel_element_attribute(quorvel_element_first_child_any(quorvel_document_root(doc)), "d"), "x");
    quorvel_dtd_error error{};
    EXPECT_EQ(quorvel_dtd_validate(doc, dtd, &error), 0);
    ASSERT_NE(error.message, nullptr);
    EXPECT_NE(std::string(error.message).find("attribute 'd'"), std::string::npos) << error.message;
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
}

}  // namespace dtd_standalone
