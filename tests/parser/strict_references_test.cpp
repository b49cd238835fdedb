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
