// Strict parsing watches from inside the parse for what well-formedness
// refuses and the parser lets pass, beyond plain ASCII texts: UTF-8
// characters, character and predefined references, processing
// instructions, CDATA sections, the XML declaration after a byte-order mark
// and a DOCTYPE with an external identifier are vouched for without the
// full check, each fault in them is refused with the full check's own
// message, and what the watch cannot vouch for (entities no internal subset
// declares, names that are not ASCII) gets the full check's verdict; the
// internal subset itself is covered by strict_subset_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/strict_parse.h"
#include "parser/wf_check.h"
#include "quorvel.h"

namespace {

struct watched_outcome {
    quorvel_document* doc;
    std::string error;
    bool vouched;
};

// flags < 0: quorvel_parse_string; else quorvel_parse_string_flags.
watched_outcome watched_parse(const std::string& text, int flags = -1) {
    int saved = quorvel_get_strict_mode();
    quorvel_set_strict_mode(1);
    int status = 0;
    quorvel_document* doc = flags < 0 ? quorvel_parse_string(text.data(), text.size(), &status)
                                      : quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    bool vouched = quorvel_dp::t_strict_sound;
    quorvel_set_strict_mode(saved);
    return {doc, doc ? "" : quorvel_last_error(), vouched};
}

std::string full_check_message(const std::string& text) {
    return wf_check_or_report(wf_kind::document, text.data(), text.size()) ? "" : quorvel_last_error();
}

std::string serialized(quorvel_document* doc) {
    char* s = quorvel_serialize_document(doc);
    std::string out = s ? s : "";
    quorvel_free_string(s);
    return out;
}

TEST(StrictWatch, WellFormedTextsBeyondPlainAsciiAreVouchedFor) {
    const std::vector<std::string> cases = {
        // Characters of every UTF-8 length, in text, values, comments, PIs and CDATA.
        "<r>caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80</r>",
        "<r a='\xD0\xB1\xD0\xB5' b=\"\xEF\xBF\xBD\"><!-- \xCE\xB1 --><?pi \xCE\xB2?><![CDATA[\xCE\xB3]]></r>",
        "<r>\xEF\xBC\xA1\xEF\xBF\xBD\xEF\xBF\xBC</r>",
        // References: character ones in both forms, the predefined ones.
        "<r a='&#65;&#x42;&lt;&amp;&quot;'>&#x10FFFF; &#9; &gt;&apos; &#xD7FF;&#xE000;</r>",
        "<r><c>a &amp; b</c><c k='&#10;&#13;'/></r>",
        // Processing instructions before, in and after the root.
        "<?xml version='1.0'?><?xml-stylesheet href='s.css'?><r><?pi?><?pi  data ? > ?></r><?end?>",
        "<?xml version=\"1.1\" encoding=\"ISO-8859-1\"?><r/>",
        // CDATA holding what text may not.
        "<r><![CDATA[<a> & ]] ]> ]]]></r>",
        // A DOCTYPE naming only an external subset.
        "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>",
        "<?xml version='1.0'?>\n<!DOCTYPE p:r PUBLIC '-//A//DTD B 1.0//EN' 'http://x/y.dtd' >\n<p:r xmlns:p='urn:p'/>",
        "<!DOCTYPE r SYSTEM 'a>b'>\n<r/>",
        // A byte-order mark, then the declaration; line ends of every kind.
        "\xEF\xBB\xBF<?xml version='1.0'?><r/>", "<r>a\r\nb\rc</r>\r\n",
        // Namespaces through the general steps and the hot loop alike.
        "<r xmlns:a='urn:a'><a:c x='1' a:y='2'><a:d/><e a:z='&#65;'/></a:c></r>",
        "<r xmlns:p=' urn:a b ' xmlns:q='urn:a' p:k='1' q:k='2'/>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        ASSERT_EQ(full_check_message(text), "");
        for (int flags : {-1, 0x05}) {
            watched_outcome got = watched_parse(text, flags);
            ASSERT_NE(got.doc, nullptr) << got.error;
            EXPECT_TRUE(got.vouched);
            int status = 0;
            quorvel_document* plain = flags < 0 ? quorvel_parse_string(text.data(), text.size(), &status)
                                                : quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(serialized(got.doc), serialized(plain));
            quorvel_document_free(plain);
            quorvel_document_free(got.doc);
        }
    }
}

TEST(StrictWatch, FaultsInTheseConstructsGetTheFullChecksMessage) {
    const std::vector<std::string> cases = {
        // Characters that are no XML characters.
        "<r>\x01</r>", "<r a='x\x1Fy'/>", "<r>\xEF\xBF\xBE</r>", "<r a='\xEF\xBF\xBF'/>", "<r><!-- \x02 --></r>",
        "<r><![CDATA[\x0B]]></r>", "<r><?pi \x1B?></r>", "<r><!-- \xEF\xBF\xBE --></r>",
        // References.
        "<r>&#1;</r>", "<r>&#X41;</r>", "<r a='&#xFFFE;'/>", "<r>&#xD800;</r>", "<r>&unknown;</r>", "<r a='&x;'/>",
        "<r>& b</r>", "<r>&lt</r>", "<r a='&#;'/>",
        // "]]>" in text, '<' in a value.
        "<r>a]]>b</r>", "<r>]]></r>", "<r a='<'/>", "<r><c a='1' b='x<y'/></r>",
        // Comments.
        "<r><!-- a -- b --></r>", "<r><!-- a ---></r>", "<!-- x --->\n<r/>",
        // Processing instructions and the XML declaration.
        "<?xml version='1.0'?><?xml version='1.0'?><r/>", "<?XML version='1.0'?><r/>", "<r/><?xml version='1.0'?>",
        " <?xml version='1.0'?><r/>", "<?xml version='2.0'?><r/>", "<?xml encoding='UTF-8'?><r/>",
        "<?xml version='1.0' standalone='maybe'?><r/>", "<?xml version='1.0'standalone='yes'?><r/>",
        "<?xml version='1.0' encoding='8bit'?><r/>", "<?xml version='1.0' standalone='no' encoding='UTF-8'?><r/>",
        "<?p:q x?><r/>", "<r><?pi?x?></r>", "<r><?xMl x?></r>",
        // CDATA outside the root.
        "<![CDATA[x]]><r/>", "<r/><![CDATA[x]]>",
        // DOCTYPEs.
        "<!DOCTYPE r SYSTEM 'a\x01'><r/>", "<!DOCTYPE r PUBLIC 'a\tb' 'c'><r/>", "<!DOCTYPE r PUBLIC 'a'><r/>",
        "<!DOCTYPE r SYSTEM'a'><r/>", "<r/><!DOCTYPE r SYSTEM 'a'>", "<!DOCTYPE r SYSTEM 'a'><!DOCTYPE r SYSTEM 'a'><r/>",
        "<!DOCTYPE a:b:c SYSTEM 'x'><r/>", "<!DOCTYPE r SYSTEM 'x' junk><r/>", "<!DOCTYPEr SYSTEM 'x'><r/>",
        "<!ELEMENT r ANY><r/>", "<r><!ELEMENT r ANY></r>",
        // Faults after text the watch already vouched for.
        "<r>caf\xC3\xA9 &#65;<c a='&lt;'/><?pi x?><c a='1'b='2'/></r>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::string expected = full_check_message(text);
        ASSERT_FALSE(expected.empty());
        for (int flags : {-1, 0x05}) {
            watched_outcome got = watched_parse(text, flags);
            EXPECT_EQ(got.doc, nullptr);
            EXPECT_FALSE(got.vouched);
            EXPECT_EQ(got.error, expected);
            quorvel_document_free(got.doc);
        }
    }
}

TEST(StrictWatch, WhatTheWatchCannotVouchForGetsTheFullChecksVerdict) {
    struct case_ {
        std::string text;
        bool well_formed;
    };
    const std::vector<case_> cases = {
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&f;</r>", false},
        {"<!DOCTYPE r SYSTEM 'r.dtd'><r>&e;</r>", true},
        {"<caf\xC3\xA9 \xC3\xA9t\xC3\xA9='1'/>", true},
        {"<r \xC3\xA9:a='1' xmlns:\xC3\xA9='urn:e'/>", true},
        {"<r xmlns:p='urn:a&amp;b' p:a='1'/>", true},
        {"<r xmlns:p='\turn:a' p:a='1'/>", true},
        {"<r xmlns:p='urn:a b' xmlns:q='urn:a\tb' p:k='1' q:k='2'/>", false},
        {"<r xmlns:p='urn:a' xmlns:q='urn:a&#x20;' p:k='1' q:k='2'/>", true},
        {"<r xmlns:p='urn:a' xmlns:q='&#117;rn:a' p:k='1' q:k='2'/>", false},
        {"<\xCC\x80r/>", false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.text);
        std::string expected = full_check_message(c.text);
        EXPECT_EQ(expected.empty(), c.well_formed);
        watched_outcome got = watched_parse(c.text);
        EXPECT_FALSE(got.vouched);
        if (c.well_formed) {
            EXPECT_NE(got.doc, nullptr) << got.error;
        } else {
            EXPECT_EQ(got.doc, nullptr);
            EXPECT_EQ(got.error, expected);
        }
        quorvel_document_free(got.doc);
    }
}

}  // namespace
