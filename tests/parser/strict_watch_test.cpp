// Strict parsing watches from inside the parse for what well-formedness
// refuses and the parser lets pass, beyond plain ASCII texts: UTF-8
// characters, character and predefined references, processing
// instructions, CDATA sections, the XML declaration after a byte-order mark
// and a DOCTYPE with an external identifier are vouched for without the
// full check, each fault in them is refused with the full check's own
// message, and what the watch cannot vouch for (entities no internal subset
// declares) gets the full check's verdict; the internal subset itself is
// covered by strict_subset_test.cpp, names beyond ASCII by
// strict_names_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/strict_test_support.h"
#include "quorvel.h"

namespace {

using stricttest::full_check_message;
using stricttest::watched_outcome;
using stricttest::watched_parse;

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
        // Names beyond ASCII, prefixes too.
        "<caf\xC3\xA9 \xC3\xA9t\xC3\xA9='1'/>",
        "<r \xC3\xA9:a='1' xmlns:\xC3\xA9='urn:e'/>",
    };
    for (const std::string& text : cases) stricttest::expect_vouched(text);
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
    for (const std::string& text : cases) stricttest::expect_refused_with_full_check_message(text);
}

TEST(StrictWatch, WhatTheWatchCannotVouchForGetsTheFullChecksVerdict) {
    struct case_ {
        std::string text;
        bool well_formed;
    };
    const std::vector<case_> cases = {
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&f;</r>", false},
        // An entity the external subset may declare, under a name the
        // watch does not read itself (one plain name it does).
        {"<!DOCTYPE r SYSTEM 'r.dtd'><r>&e:f;</r>", true},
        {"<!DOCTYPE r SYSTEM 'r.dtd'><r a='&\xC3\xA9;'/>", true},
        {"<r xmlns:p='\turn:a' p:a='1'/>", true},
        {"<r xmlns:p='urn:a b' xmlns:q='urn:a\tb' p:k='1' q:k='2'/>", false},
        {"<r xmlns:p='urn:a' xmlns:q='&#117;rn:a' p:k='1' q:k='2'/>", false},
        {"<\xCC\x80r/>", false},
    };
    for (const case_& c : cases) stricttest::expect_left_to_full_check(c.text, c.well_formed);
}

// n bindings on nested elements, prefixes p0 .. p<n-1> (of n0 .. bytes long
// when long_names), the innermost element holding body.
std::string nested_bindings(int n, const std::string& body, bool long_names = false) {
    std::string open, close;
    for (int i = 0; i < n; i++) {
        std::string prefix = long_names ? "prefix_long_" + std::to_string(i) : "p" + std::to_string(i);
        open += "<e" + std::to_string(i) + " xmlns:" + prefix + "='urn:" + std::to_string(i) + "'>";
        close = "</e" + std::to_string(i) + ">" + close;
    }
    return open + body + close;
}

TEST(StrictWatch, PrefixesAreLookedUpAmongTheBindingsInScope) {
    struct case_ {
        std::string text;
        bool well_formed;
        bool vouched;  // for a well-formed text: the watch vouches for it
    };
    const std::vector<case_> cases = {
        // A binding leaves with its element: the prefix is unbound after,
        // on elements and attributes, read by the hot loop or the general step.
        {"<r><a xmlns:p='urn:p'><p:b/></a><p:c/></r>", false, false},
        {"<r><a xmlns:p='urn:p' x='1'><p:b k='1'/></a><p:c k='1'/></r>", false, false},
        {"<r><a xmlns:p='urn:p'><b p:k='1'/></a><c p:k='1'/></r>", false, false},
        {"<r><a xmlns:p='urn:p'/><c p:k='1' x='2'/></r>", false, false},
        {"<r><a xmlns:p='urn:p'/><c xmlns:q='urn:q' p:k='1'/></r>", false, false},
        {"<r xmlns:p='urn:p'><a xmlns:p='urn:a'><p:b/></a><p:c/><d p:k='1'/></r>", true, true},
        // A prefix bound again deeper: the inner binding holds inside, the
        // outer one again after it.
        {"<r xmlns:p='urn:u1' xmlns:q='urn:u2'><a xmlns:p='urn:u2'><b p:k='1' q:k='2'/></a></r>", false, false},
        {"<r xmlns:p='urn:u1' xmlns:q='urn:u2'><a xmlns:p='urn:u2'/><b p:k='1' q:k='2'/></r>", true, true},
        {"<r xmlns:p='urn:u1' xmlns:q='urn:u2'><a xmlns:p='urn:u2'><b/></a><b p:k='1' q:k='2'/></r>", true, true},
        {"<r xmlns:p='urn:u1' xmlns:q='urn:u2'><a xmlns:p='urn:u3'><a xmlns:p='urn:u2'/></a><b p:k='1' q:k='2'/></r>",
         true, true},
        {"<r xmlns:p='urn:u1'><a xmlns:p='urn:u2'><a xmlns:p='urn:u1'><b xmlns:q='urn:u1' p:k='1' q:k='2'/></a></a></r>",
         false, false},
        // Two prefixes of one namespace with one local part, in a tag that
        // declares them or below it, by the hot loop and the general step.
        {"<r xmlns:p='urn:u' xmlns:q='urn:u'><c p:k='1' q:k='2'/></r>", false, false},
        {"<r xmlns:p='urn:u' xmlns:q='urn:u'><x:c xmlns:x='urn:x' q:k='2' a='1' p:k='1'/></r>", false, false},
        {"<r xmlns:p='urn:u' xmlns:q='urn:u' p:k='1' q:k='2'/>", false, false},
        {"<r xmlns:p='urn:u'><c xmlns:q='urn:u' p:k='1' q:k='2'/></r>", false, false},
        {"<r xmlns:p='urn:u' xmlns:q='urn:u'><c p:k='1' q:j='2' p:j='3'/></r>", false, false},
        // (Tags whose attribute prefixes the parser has met before.)
        {"<r xmlns:p='urn:u' xmlns:q='urn:u'><c p:a='1'/><c q:a='1'/><c p:k='1' q:k='2'/></r>", false, false},
        {"<r xmlns:p='urn:u'><a xmlns:q='urn:u'><c p:a='1'/><c q:a='1'/><p:c a='0' p:k='1' q:k='2'/></a></r>", false,
         false},
        {"<r xmlns:p='urn:u' xmlns:q='urn:v'><c p:a='1'/><c q:a='1'/><c p:k='1' q:k='2'/><c q:k='2' p:k='1'/></r>",
         true, true},
        {"<r xmlns:p='urn:u' xmlns:q='urn:v'><c p:a='1'/><c q:a='1'/><a xmlns:q='urn:u'><c p:k='1' q:j='2'/>"
         "<c q:k='2' p:k='1'/></a></r>",
         false, false},
        {"<r xmlns:p='urn:u' xmlns:q='urn:v'><c p:k='1' q:k='2'/><p:c p:k='1' q:k='2'/></r>", true, true},
        {"<r xmlns:p='urn:u' xmlns:q='urn:u'><c p:k='1' q:kk='2' k='3'/></r>", true, true},
        {"<r xmlns:p='urn:u' xml:k='1'><c p:k='1' xml:k='2'/></r>", true, true},
        // Tags with many prefixed attributes.
        {"<r xmlns:p='urn:u' xmlns:q='urn:u'><c xmlns:z='urn:z' p:a1='1' p:a2='1' p:a3='1' p:a4='1' p:a5='1' p:a6='1' "
         "p:a7='1' p:a8='1' z:a1='1' p:a9='1' q:a1='2'/></r>",
         false, false},
        {"<r xmlns:p='urn:u' xmlns:q='urn:u'><c xmlns:z='urn:z' p:a1='1' p:a2='1' p:a3='1' p:a4='1' p:a5='1' p:a6='1' "
         "p:a7='1' p:a8='1' z:a1='1' p:a9='1' q:a0='2' y:a1='2'/></r>",
         false, false},
        {"<r xmlns:p='urn:u' xmlns:q='urn:v'><c xmlns:z='urn:z' p:a1='1' p:a2='1' p:a3='1' p:a4='1' p:a5='1' p:a6='1' "
         "p:a7='1' p:a8='1' z:a1='1' p:a9='1' q:a1='2'/></r>",
         true, true},
        // Prefixes of more than 8 bytes that share their first 8.
        {"<r xmlns:abcdefghij='urn:u'><abcdefghik:c/></r>", false, false},
        {"<r xmlns:abcdefghij='urn:u'><c abcdefghik:k='1'/></r>", false, false},
        {"<r xmlns:abcdefgh='urn:u'><abcdefghi:c/></r>", false, false},
        {"<r xmlns:abcdefghij='urn:u' xmlns:abcdefghik='urn:u'><c abcdefghij:k='1' abcdefghik:k='2'/></r>", false,
         false},
        {"<r xmlns:abcdefghij='urn:u' xmlns:abcdefghik='urn:v'><c abcdefghij:k='1' abcdefghik:k='2'/></r>", true, true},
        {"<r xmlns:abcdefghij='urn:u'><a xmlns:abcdefghik='urn:v'/><abcdefghij:c abcdefghij:k='1'/></r>", true, true},
        // A child that repeats its parent's prefix, or one of its length.
        {"<r xmlns:ab='urn:u'><ab:c><ab:d/><ab:d a='1'/><ab:d xmlns:q='urn:q'/><ab:d><ab:e/></ab:d></ab:c></r>", true,
         true},
        {"<r xmlns:ab='urn:u'><ab:c><ba:d/></ab:c></r>", false, false},
        {"<r xmlns:ab='urn:u'><ab:c><ba:d a='1'/></ab:c></r>", false, false},
        {"<r xmlns:ab='urn:u'><ab:c><ba:d xmlns:q='urn:q'/></ab:c></r>", false, false},
        {"<r xmlns:ab='urn:u'><ab:c><abc:d/></ab:c></r>", false, false},
        {"<r xmlns:ab='urn:u'><ab:c><a:d a='1'/></ab:c></r>", false, false},
        {"<r xmlns:p='urn:u'><p><p:c/></p><q><q:c/></q></r>", false, false},
        {"<r xmlns:abcdefghij='urn:u'><abcdefghij:c><abcdefghik:d/></abcdefghij:c></r>", false, false},
        {"<r xmlns:abcdefghij='urn:u'><abcdefghij:c><abcdefghij:d a='1'/></abcdefghij:c></r>", true, true},
        // Names the hot loop looks at as it reads them.
        {"<r xmlns:p='urn:p'><c a='1'/><c a='1'b='2'/></r>", false, false},
        {"<r xmlns:p='urn:p'><c p:a='1'/><c p:1a='1'/></r>", false, false},
        {"<r xmlns:p='urn:p'><c p:a='1'/><c p:a:b='1'/></r>", false, false},
        {"<r xmlns:p='urn:p'><p:c/><p:1c/></r>", false, false},
        {"<r xmlns:p='urn:p'><p:c/><p:c:d/></r>", false, false},
        {"<r xmlns:p='urn:p'><p:c/><p:c-d.e_f/><p:_c a='1'/></r>", true, true},
        {"<r xmlns:p='urn:p'><c a='1'/><c \xC3\xA9='1'/></r>", true, true},
        {"<r xmlns:p='urn:p'><c p:a='1'/><c p:\xC3\xA9='1'/></r>", true, true},
        {"<r xmlns:p='urn:p'><p:c/><p:c\xC3\xA9/></r>", true, true},
        {"<r xmlns:p='urn:p'><p:c/><p:c\xC3\xA9 a='1'/></r>", true, true},
        {"<r><c a='1'/><c abcdefghijklmnopq\xC3\xA9='1'/></r>", true, true},
        // "xml" is bound everywhere and to nothing else: a lone xml: name
        // needs no lookup, but a name that only begins with those letters,
        // the element's own prefix and a second prefixed name still do (in
        // documents that declare a namespace, whose tags the hot loop reads
        // with their prefixes).
        {"<r xmlns:p='urn:p'><c xml:lang='en'/><c xml:lang='en' a='1'/><c a='1' xml:space='preserve'>t</c></r>", true, true},
        {"<r xmlns:p='urn:p'><c a='1'/><c xml:lang='en' xml:lang='fr'/></r>", false, false},
        {"<r xmlns:p='urn:p'><c a='1'/><c xml:lang='en' q:a='1'/></r>", false, false},
        {"<r xmlns:p='urn:p'><c a='1'/><c q:a='1' xml:lang='en'/></r>", false, false},
        {"<r xmlns:p='urn:p'><p:c a='1'/><q:c xml:lang='en'/></r>", false, false},
        {"<r xmlns:p='urn:p'><c a='1'/><c xmlx:a='1'/></r>", false, false},
        {"<r xmlns:p='urn:p'><c a='1'/><c xm:a='1'/></r>", false, false},
        {"<r><c a='1'/><c xmlns:xml='http://www.w3.org/XML/1998/namespace' xml:a='1'/><c xml:a='2'/></r>", true,
         true},
        // A prefix re-bound deeper, and unbound ones at several depths.
        {"<r xmlns:p='urn:1'><a><b xmlns:p='urn:2'><p:c p:k='1'/></b><p:c/><c p:k='2'/></a></r>", true, true},
        {"<r xmlns:p='urn:1'><a><b xmlns:q='urn:2'><q:c/></b><a><c q:k='1'/></a></a></r>", false, false},
        {"<r xmlns:p='urn:1'><a><b xmlns:q='urn:2'><q:c/></b><a><a><q:c/></a></a></a></r>", false, false},
        {"<r xmlns:p='urn:1'><a xmlns:q='urn:2' q:k='1'><b><c p:k='1' zz:k='2'/></b></a></r>", false, false},
        // Two prefixes of one URI with one local part, apart by another
        // prefixed name; a default namespace binds no attribute.
        {"<r xmlns:p='urn:u' xmlns:q='urn:u' xmlns:z='urn:z'><c p:k='1' z:j='2' q:k='3'/></r>", false, false},
        {"<r><c xmlns:p='urn:u' xmlns:q='urn:u' xmlns:z='urn:z' p:k='1' z:k='2' q:k='3'/></r>", false, false},
        {"<r xmlns='urn:u' xmlns:p='urn:u'><c k='1' p:k='2'/><c xmlns='urn:u' k='1' p:k='2'/></r>", true, true},
        {"<r><c xmlns='urn:u' xmlns:p='urn:u' k='1' p:k='2'/></r>", true, true},
        {"<r><c xmlns='urn:u' k:a='1'/></r>", false, false},
        // Declarations of the default namespace: once a tag, not to either
        // reserved URI, and empty to take it back.
        {"<r><a xmlns='urn:a'><b xmlns=''/></a></r>", true, true},
        {"<r><a xmlns='http://www.w3.org/XML/1998/namespace'/></r>", false, false},
        {"<r><a xmlns='http://www.w3.org/2000/xmlns/'/></r>", false, false},
        {"<r><a xmlns='urn:a' xmlns='urn:b'/></r>", false, false},
        {"<r><a xmlns='http://www.w3.org/XML/1998/namespacex' xmlns:p='http://www.w3.org/2000/xmlns'/></r>", true,
         true},
        // Many bindings in scope: every one found, an unbound prefix among
        // them not; more than the watch keeps room for go to the full check.
        {nested_bindings(40, "<p0:c p39:k='1' p17:k='2' p0:j='3'/><p39:d/>"), true, true},
        {nested_bindings(40, "<p17:c p17:k='1'/>", true), false, false},
        {nested_bindings(40, "<prefix_long_0:c prefix_long_39:k='1' prefix_long_17:k='2'/>", true), true, true},
        {nested_bindings(40, "<c p40:k='1'/>"), false, false},
        {nested_bindings(40, "<c xmlns:q='urn:17' p17:k='1' q:k='2'/>"), false, false},
        {nested_bindings(40, "<c p3:k='1'/>") + "", true, true},
        {"<r>" + nested_bindings(40, "<c/>") + "<p3:c/></r>", false, false},
        {nested_bindings(70, "<p0:c p69:k='1'/>"), true, false},
        {nested_bindings(70, "<p0:c p70:k='1'/>"), false, false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.text);
        std::string expected = full_check_message(c.text);
        ASSERT_EQ(expected.empty(), c.well_formed) << expected;
        for (int flags : {-1, 0x05}) {
            watched_outcome got = watched_parse(c.text, flags);
            if (c.well_formed) {
                EXPECT_NE(got.doc, nullptr) << got.error;
                EXPECT_EQ(got.vouched, c.vouched);
            } else {
                EXPECT_EQ(got.doc, nullptr);
                EXPECT_FALSE(got.vouched);
                EXPECT_EQ(got.error, expected);
            }
            quorvel_document_free(got.doc);
        }
    }
}

}  // namespace
