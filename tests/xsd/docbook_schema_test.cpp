// DocBook 5's XML Schema (Debian docbook5-xml) on small documents of our
// own, with the verdicts xmllint gives for them; skipped when the package
// is not installed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/peers.h"
#include "xsd/xsd_support.h"

namespace {

constexpr char kDocBookXsd[] = "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd";

TEST(XsdDocBook, VerdictsOnSmallDocuments) {
    if (!std::filesystem::exists(kDocBookXsd)) QUORVEL_SKIP_WITHOUT_PEER("docbook5-xml is not installed: " << kDocBookXsd);
    int status = 99;
    xsdtest::handle x(quorvel_xsd_compile_file(kDocBookXsd, &status));
    ASSERT_EQ(status, 0) << (x && xsdtest::error_text(x.get()) ? xsdtest::error_text(x.get()) : "");
    struct row {
        const char* name;
        const char* document;
        int verdict;
        const char* first_message;  // a part of it
    };
    const std::vector<row> rows = {
        {"valid article",
         "<article xmlns='http://docbook.org/ns/docbook' version='5.0' xml:id='a1'><title>T</title>"
         "<section xml:id='s1'><title>S</title><para>See <link linkend='s1'>here</link>.</para></section></article>",
         1, nullptr},
        // Local attributes named class with different inline types: each
        // refmiscinfo class value is checked against its own declaration.
        {"refmiscinfo class",
         "<refentry xmlns='http://docbook.org/ns/docbook' version='5.0'><refmeta><refentrytitle>x</refentrytitle>"
         "<manvolnum>1</manvolnum><refmiscinfo class='manual'>M</refmiscinfo></refmeta>"
         "<refnamediv><refname>x</refname><refpurpose>p</refpurpose></refnamediv>"
         "<refsection><title>S</title><para>y</para></refsection></refentry>",
         1, nullptr},
        {"duplicate xml:id",
         "<article xmlns='http://docbook.org/ns/docbook' version='5.0'><title>T</title>"
         "<section xml:id='s1'><title>S</title><para>x</para></section>"
         "<section xml:id='s1'><title>S2</title><para>y</para></section></article>",
         0, "ID value 's1' is not unique in the document"},
        // xmllint accepts this one: libxml2 does not resolve IDREFs when it
        // validates against a schema. A linkend is an xs:IDREF, which must
        // name an ID of the document.
        {"dangling linkend",
         "<article xmlns='http://docbook.org/ns/docbook' version='5.0'><title>T</title>"
         "<para>See <link linkend='nowhere'>here</link>.</para></article>",
         0, "IDREF 'nowhere' does not match any ID in the document"},
        {"wrong child",
         "<article xmlns='http://docbook.org/ns/docbook' version='5.0'><title>T</title>"
         "<para><section><title>S</title></section></para></article>",
         0, "element 'section' @1:93: element 'para': children do not match the content model (at 'section'); expected "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        quorvel_document* doc = quorvel_parse_string(r.document, std::strlen(r.document), nullptr);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), r.verdict);
        std::vector<std::string> m = xsdtest::messages(x.get());
        if (r.first_message) {
            ASSERT_FALSE(m.empty());
            EXPECT_NE(m[0].find(r.first_message), std::string::npos) << m[0];
        } else {
            EXPECT_TRUE(m.empty()) << m[0];
        }
        quorvel_document_free(doc);
    }
}

}  // namespace
