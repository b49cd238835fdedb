// Strict mode and the references of text and attribute values: the watch
// looks at a run's references while the run is expanded (or on its own
// where the run is made another way), and every reference is looked at
// whatever comes before it in the run: references the expansion takes on
// its short path, an entity met for the first time, a line end, a window
// of 64 bytes ending inside the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strict_test_support.h"

namespace {

using stricttest::expect_refused_with_full_check_message;
using stricttest::expect_vouched;

// Documents putting `run` into content (or a value): without a DTD, with an
// internal subset declaring e and f (the expansion path), with an external
// subset too, and with a CR LF in the run.
std::vector<std::string> documents(const std::string& run, bool subset_only = false) {
    const std::string subset = "<!DOCTYPE d [<!ENTITY e \"E&#38;#38;e\"><!ENTITY f \"ff\">]>\n";
    std::vector<std::string> out = {
        subset + "<d><p>" + run + "</p></d>",
        subset + "<d><p>a\r\nb " + run + "</p></d>",
        subset + "<d><p a=\"" + run + "\"/></d>",
        subset + "<d>" + run + "<p/>" + run + "</d>",
    };
    if (!subset_only) {
        out.push_back("<d><p>" + run + "</p></d>");
        out.push_back("<d><p a='" + run + "'>" + run + "</p></d>");
    }
    return out;
}

// What may stand before the reference looked at: nothing, the short
// path's forms, an entity (met first here, then met again), plain text
// that puts the reference past a 64-byte window, a line end.
const char* const kBefore[] = {
    "",
    "&amp;&lt;&gt;&quot;&apos;",
    "&#65;&#x42;&#169;&#x20AC;&#x1F600;",
    "&e;",
    "&e; and &f; &e;",
    "0123456789012345678901234567890123456789012345678901234567890",
    "012345678901234567890123456789012345678901234567890123456789012345678 &amp;",
    "&#0000065; x\r\n",
};

TEST(StrictReferences, WellWrittenReferencesAreVouchedFor) {
    const char* const good[] = {"&amp;", "&#x10FFFF;", "&#9;", "&#13;", "&#x0041;", "&e;", "&f;x&amp;"};
    for (const char* before : kBefore)
        for (const char* g : good)
            for (const std::string& text : documents(std::string(before) + g + " tail &lt;", true))
                expect_vouched(text);
    for (const char* before : kBefore)
        for (const std::string& text : documents(std::string(before) + "&#169; &lt; end"))
            if (text.find("&e;") == std::string::npos && text.find("&f;") == std::string::npos)
                expect_vouched(text);
}

TEST(StrictReferences, EveryMalformedReferenceIsRefusedWhateverPrecedesIt) {
    const char* const bad[] = {
        "& x",       "&amp",      "&#X41;",     "&#;",      "&#x;",  "&#1114112;", "&#xD800;", "&#xFFFE;",
        "&#0;",      "&nope;",    "&#65",       "&#x41 ;",  "&e ;",  "&#-1;",      "&1x;",     "&#x110000;",
        "&#99999999999;", "&#X10000;", "&#X1F600;", "&#Xe9;",
    };
    for (const char* before : kBefore)
        for (const char* b : bad)
            for (const std::string& text : documents(std::string(before) + b + " tail &amp;"))
                expect_refused_with_full_check_message(text);
}

}  // namespace

namespace {

// A DOCTYPE naming an external subset (and no internal one) may leave any
// entity to that subset unless the document says it stands alone: the
// watch then vouches for a reference to a name it has not seen declared,
// in content and in values alike, and still refuses a malformed one.
TEST(StrictReferences, UndeclaredNamesWithAnExternalSubset) {
    const char* const doctypes[] = {
        "<!DOCTYPE d SYSTEM \"d.dtd\">",
        "<!DOCTYPE d PUBLIC \"-//X//DTD d//EN\" \"d.dtd\">",
        "<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE d SYSTEM 'd.dtd'>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE d\n  SYSTEM \"d.dtd\" >",
    };
    const char* const runs[] = {"&copy;", "a &nbsp; b &amp; &#169;", "&x-1.y_;&copy;", "0123456789012345678901234567890123456789012345678901234567890123 &mdash;"};
    for (const char* doctype : doctypes)
        for (const char* run : runs) {
            expect_vouched(std::string(doctype) + "<d>" + run + "</d>");
            expect_vouched(std::string(doctype) + "<d a=\"" + run + "\"><e>" + run + "</e></d>");
        }
    // Refused: without a DOCTYPE, without an external subset, standing
    // alone, or a reference that is malformed whatever is declared.
    const char* const refused[] = {
        "<d>&copy;</d>",
        "<!DOCTYPE d><d>&copy;</d>",
        "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE d SYSTEM \"d.dtd\"><d>&copy;</d>",
        "<?xml version=\"1.0\" standalone='yes'?><!DOCTYPE d SYSTEM \"d.dtd\"><d a='&copy;'/>",
        "<!DOCTYPE d SYSTEM \"d.dtd\"><d>&copy</d>",
        "<!DOCTYPE d SYSTEM \"d.dtd\"><d>&1copy;</d>",
        "<!DOCTYPE d SYSTEM \"d.dtd\"><d a='&copy x;'/>",
        "<!DOCTYPE d SYSTEM \"d.dtd\"><d>&#X41; &copy;</d>",
        "<!DOCTYPE d SYSTEM \"d.dtd\"><d>&copy; & </d>",
    };
    for (const char* text : refused) expect_refused_with_full_check_message(text);
}

}  // namespace

namespace {

// A namespace declaration whose URI is written with references (as
// drawing programs write SVG: xmlns="&ns_svg;"): the watch binds the URI
// the parse decoded when the full check makes the same of it, and every
// namespace rule then holds for it as for one written plainly.
TEST(StrictReferences, NamespaceNamesWrittenWithReferences) {
    const std::string subset =
        "<!DOCTYPE svg [<!ENTITY ns_svg \"http://www.w3.org/2000/svg\"><!ENTITY ns_xlink "
        "\"http://www.w3.org/1999/xlink\"><!ENTITY u \"urn:u\"><!ENTITY empty \"\"><!ENTITY xmlns_uri "
        "\"http://www.w3.org/2000/xmlns/\"><!ENTITY tab \"urn:&#38;#9;t\"><!ENTITY nested \"&u;\">]>\n";
    const char* const vouched[] = {
        "<svg xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\"><g xlink:href=\"#a\"/><use xlink:href='#b'/></svg>",
        "<svg xmlns:p='&u;/&#x61;&amp;b' p:k='1'><p:g xmlns:q='urn:&#117;' q:k='2' p:k='3'/></svg>",
        "<svg xmlns:p='&u;' xmlns:q='&u;x' p:k='1' q:k='2'/>",
        "<svg><a xmlns='&u;'><b xmlns=''/></a></svg>",
    };
    for (const char* body : vouched) expect_vouched(subset + body);
    expect_vouched("<r xmlns:p='urn:a&amp;b' p:a='1'/>");
    expect_vouched("<r xmlns:p='urn:a' xmlns:q='urn:a&#x20;' p:k='1' q:k='2'/>");
    expect_refused_with_full_check_message("<r xmlns:p='urn:a' xmlns:q='&#117;rn:a' p:k='1' q:k='2'/>");
    const char* const refused[] = {
        "<svg xmlns:p='&empty;' p:k='1'/>",
        "<svg xmlns='&xmlns_uri;'/>",
        "<svg xmlns:p='&u;' xmlns:q='urn:u' p:k='1' q:k='2'/>",
        "<svg xmlns:p='&ns_svg;' xmlns:q='&#104;ttp://www.w3.org/2000/svg' p:k='1' q:k='2'/>",
        "<svg xmlns:p='&u;' xmlns:p='&u;'/>",
        "<svg xmlns:p='&u;'><q:g/></svg>",
        "<svg xmlns:p='&undeclared;'/>",
    };
    for (const char* body : refused) expect_refused_with_full_check_message(subset + body);
    // Entity texts another reader might take otherwise (white space the
    // value's reading turns into spaces, a reference inside): the full check.
    for (const char* body : {"<svg xmlns:p='&tab;' p:k='1'/>", "<svg xmlns:p='&nested;' p:k='1'/>"})
        stricttest::expect_left_to_full_check(subset + body, true);
}

}  // namespace
