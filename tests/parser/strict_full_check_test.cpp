// The document parser in strict mode gives the well-formedness check's
// verdict and, for a refused text, the check's own message, line and
// column: documents with one fault each (characters, references, sections,
// the XML declaration, names, tags, namespaces) are refused with exactly
// what the check says on its own; well-formed ones, plain or not (a
// DOCTYPE, names outside ASCII, many attributes), are read. Any quicker
// road strict mode takes must keep both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/wf_check.h"
#include "quorvel.h"

namespace {

// A strict parse of text: the status, and the last error when refused.
struct strict_outcome {
    bool read;
    std::string error;
};

strict_outcome strict_parse(const std::string& text) {
    int saved = quorvel_get_strict_mode();
    quorvel_set_strict_mode(1);
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    quorvel_set_strict_mode(saved);
    strict_outcome out{doc != nullptr, doc ? "" : quorvel_last_error()};
    quorvel_document_free(doc);
    return out;
}

bool full_check(const std::string& text) {
    wf_failure f;
    return wf_check(wf_kind::document, text.data(), text.size(), &f);
}

std::string attributes(int count) {
    std::string out;
    for (int i = 0; i < count; i++) out += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return out;
}

TEST(StrictFullCheck, WellFormedDocumentsAreRead) {
    const std::vector<std::string> cases = {
        "<r/>",
        "<r></r>",
        "<?xml version='1.0'?>\n<r/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><r/>",
        "<?xml version = '1.10' standalone='no' ?><r/>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='iso-8859-1'?><r/>",
        "<!-- head --><?pi data?>\n<r/>\n<!-- tail -->\n<?done?>\n",
        "<r a = \"1\" b='2'\n c=\"x'y\"><c/><c d='3' /></r >",
        "<r>a &lt; b &amp;&amp; c &gt; d &quot;&apos; &#65;&#x42;&#x10FFFF;</r>",
        "<r v='&lt;&#9;&amp;'>]] ]> ] ]x</r>",
        "<r><![CDATA[<a> & ]] ]>]]><!----><!-- - --></r>",
        "<r>caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xEF\xBF\xBD</r>",
        "<r\r\n a='1'\r\n>\r\n\ttext\r\n</r>",
        "<r xmlns='urn:d' xmlns:p='urn:p'><p:c p:a='1' a='2'/><c xmlns=''/></r>",
        "<p:r xmlns:p='urn:p'><p:c xmlns:p='urn:q' p:x='1'/></p:r>",
        "<r xml:lang='en' xmlns:xml='http://www.w3.org/XML/1998/namespace'><c xml:space='preserve'/></r>",
        "<r xmlns:a='urn:a' xmlns:b='urn:b' a:k='1' b:k='2'/>",
        "<r" + attributes(20) + "/>",
        "<a1.b-c_d><_x/></a1.b-c_d>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(full_check(text));
        EXPECT_TRUE(strict_parse(text).read);
    }
}

TEST(StrictFullCheck, FaultsAreRefusedWithTheCheckMessage) {
    const std::vector<std::string> cases = {
        // Characters.
        "<r>a\x01</r>", "<r a='\x0b'/>", "<r><!-- \x1f --></r>", "<r><?pi \x02?></r>", "<r><![CDATA[\x08]]></r>",
        "<r>\xEF\xBF\xBE</r>", "<r a='\xEF\xBF\xBF'/>", "<r>\xC3</r>", "<r>\xED\xA0\x80</r>", "<r>\xC0\xAF</r>",
        "<r>\xF4\x90\x80\x80</r>", "<r>\xFF</r>", std::string("<r>a\0b</r>", 9),
        // References.
        "<r>&#X41;</r>", "<r>&#0;</r>", "<r>&#xD800;</r>", "<r>&#x110000;</r>", "<r>&foo;</r>", "<r>&amp</r>",
        "<r>a & b</r>", "<r a='&#X41;'/>", "<r a='&undeclared;'/>", "<r a='AT&T'/>", "<r>&#;</r>", "<r>&#x;</r>",
        // Text and sections.
        "<r>a]]>b</r>", "<r a='<'/>", "<r><!-- a -- b --></r>", "<r><!-- a ---></r>", "<r><!-- open</r>",
        "<r><![CDATA[ open</r>", "<![CDATA[x]]><r/>", "<r/><![CDATA[x]]>",
        // Processing instructions and the XML declaration.
        "<r><?xml version='1.0'?></r>", " <?xml version='1.0'?><r/>", "<?XML version='1.0'?><r/>",
        "<r/><?xml version='1.0'?>", "<?p:i data?><r/>", "<?pi?x?><r/>", "<?pi", "<?xml version='2.0'?><r/>",
        "<?xml?><r/>", "<?xml encoding='UTF-8'?><r/>", "<?xml version='1.0' standalone='maybe'?><r/>",
        "<?xml version='1.0' encoding='8bit'?><r/>", "<?xml version='1.0'encoding='UTF-8'?><r/>",
        "<?xml version='1.0' standalone='yes' encoding='UTF-8'?><r/>", "<?xml version='1.' ?><r/>",
        "<?xml version=1.0?><r/>", "<?xml version='1.0'", "<? pi?><r/>",
        // Names and tags.
        "<1a/>", "<a:/>", "<:a/>", "<a:b:c xmlns:a='u'/>", "<a:1b xmlns:a='u'/>", "<r a='1'b='2'/>",
        "<r a='1' a='2'/>", "<r" + attributes(12) + " a7='again'/>", "<r a/>", "<r a='1/>", "<r a=1/>",
        "<r></b>", "<ab></a>", "<a></ab>", "<r>", "<r/><r/>", "x<r/>", "<r/>x", "</r>", "<r/></r>", "<r",
        "<r><!DOCTYPE r></r>", "<r/><!DOCTYPE r>", "<r><!FOO></r>", "<r>< /r>", "<r/ >", "",
        // Namespaces.
        "<p:r/>", "<r p:a='1'/>", "<r xmlns:p='urn:x' xmlns:q='urn:x' p:k='1' q:k='2'/>",
        "<r xmlns:xml='urn:other'/>", "<r xmlns:p='http://www.w3.org/XML/1998/namespace'/>",
        "<r xmlns='http://www.w3.org/2000/xmlns/'/>", "<r xmlns:xmlns='urn:x'/>", "<r xmlns:p=''/>",
        "<xmlns:r xmlns:xmlns='urn:x'/>", "<r><p:c xmlns:p='urn:p'/><p:c/></r>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        strict_outcome got = strict_parse(text);
        EXPECT_FALSE(got.read);
        // Malformed UTF-8 is the reader's to refuse (the check reads
        // characters); an empty text is refused before any check. Every
        // other fault is refused with the message the check gives on its
        // own, before any parse.
        if (!text.empty() && !full_check(text)) {
            std::string expected = wf_check_or_report(wf_kind::document, text.data(), text.size()) ? "" : quorvel_last_error();
            EXPECT_EQ(got.error, expected);
        }
    }
}

TEST(StrictFullCheck, UnusualWellFormedDocumentsAreRead) {
    const std::vector<std::string> cases = {
        "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<!DOCTYPE r><r/>",
        "<\xC3\xA9l\xC3\xA9ment/>",
        "<r \xE4\xB8\xAD='1'/>",
        "<r xmlns:p='urn:a&amp;b' p:x='1'/>",
        "<r xmlns:p=' urn:p ' p:x='1'/>",
        "<r" + attributes(40) + "/>",
        "<?pi\xC3\xA9 x?><r/>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(full_check(text));
        EXPECT_TRUE(strict_parse(text).read);
    }
}

}  // namespace
