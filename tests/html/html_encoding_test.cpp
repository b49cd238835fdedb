// The page's encoding: byte-order marks, the meta charset a prescan of the
// first 1024 bytes finds (in either form, under any label of windows-1252,
// past comments and other tags' attributes), the encodings decoded and the
// refusal of the others, and the call that names the encoding.
#include <gtest/gtest.h>

#include <string>

#include "html/html_test_util.h"
#include "quorvel.h"

namespace {

// The body of the page rendered, or "error <status>: <message>".
std::string body_of(const std::string& page, const char* encoding = nullptr, bool named = false) {
    int status = 99;
    quorvel_document* doc = named ? quorvel_parse_html_string_with_encoding(page.data(), page.size(), encoding, &status)
                                  : quorvel_parse_html_string(page.data(), page.size(), &status);
    if (!doc) return "error " + std::to_string(status) + ": " + quorvel_last_error();
    EXPECT_EQ(status, QUORVEL_OK);
    std::string out;
    quorvel_element* body = quorvel_element_first_child(quorvel_document_root(doc), "body");
    if (body) html_test::render(quorvel_node_first_child(quorvel_element_as_node(body)), out);
    quorvel_document_free(doc);
    return out;
}

// windows-1252 bytes: é, “, ”, ï, €, the unassigned 0x81 (read as U+0081)
// and Ÿ; and the same text in UTF-8.
const std::string kLatin = "<p>caf\xE9 \x93quoted\x94 na\xEFve \x80\x81\x9F</p>";
const std::string kDecoded = "<p>caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D na\xC3\xAFve \xE2\x82\xAC\xC2\x81\xC5\xB8</p>";

TEST(HtmlEncoding, MetaCharsetInTheFirst1024BytesDecodesWindows1252) {
    const char* const heads[] = {
        "<meta charset=\"windows-1252\">",
        "<meta charset=ISO-8859-1>",
        "<META CHARSET=' Latin1 '>",
        "<meta charset=us-ascii>",
        "<meta charset=ascii>",
        "<meta charset=cp1252>",
        "<meta charset=l1>",
        "<meta charset=iso8859-1>",
        "<meta/charset=iso-8859-1>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">",
        "<meta content='text/html;charset=\"windows-1252\"' http-equiv=content-type>",
        "<meta http-equiv=Content-Type content='text/html; charset = latin1; x=y'>",
        // Markup before it: comments and attribute values are skipped, so
        // their "meta" is no element.
        "<!DOCTYPE html><html lang=fr><!-- <meta charset=shift_jis> --><head><meta charset=windows-1252>",
        "<div title='<meta charset=koi8-r>'><meta charset=latin1>",
        "<?php x ?><meta charset=latin1>",
        // An unknown label does not count; the next meta does.
        "<meta charset=bogus><meta charset=latin1>",
        // x-user-defined in a meta element means windows-1252.
        "<meta charset=x-user-defined>",
    };
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        std::string got = body_of(std::string(head) + kLatin);
        EXPECT_NE(got.find(kDecoded), std::string::npos) << got;
    }
}

TEST(HtmlEncoding, WithoutAUsableDeclarationThePageIsUtf8) {
    const char* const heads[] = {
        "",
        "<meta content='text/html; charset=latin1'>",      // content without the pragma
        "<meta http-equiv=refresh content='charset=latin1'>",
        "<meta charset=utf-16>",                             // read as ASCII: UTF-8
        "<metax charset=latin1>",
        "<!-- <meta charset=latin1> -->",
    };
    for (const char* head : heads) {
        SCOPED_TRACE(head);
        EXPECT_EQ(body_of(std::string(head) + "<p>caf\xC3\xA9</p>").find("<p>caf\xC3\xA9</p>") != std::string::npos, true);
        // Invalid UTF-8 stays U+FFFD.
        EXPECT_NE(body_of(std::string(head) + "<p>caf\xE9</p>").find("<p>caf\xEF\xBF\xBD</p>"), std::string::npos);
    }
    // A declaration past the first 1024 bytes is not seen.
    std::string late = "<!--" + std::string(1100, ' ') + "--><meta charset=latin1><p>caf\xE9</p>";
    EXPECT_NE(body_of(late).find("caf\xEF\xBF\xBD"), std::string::npos);
}

TEST(HtmlEncoding, ByteOrderMarksDecideOverAnyDeclaration) {
    // UTF-8: the mark is no text.
    EXPECT_EQ(body_of("\xEF\xBB\xBF<meta charset=latin1><p>caf\xC3\xA9"), "<p>caf\xC3\xA9</p>");
    // UTF-16 of both orders: a pair of surrogates, an unpaired one and an
    // odd last byte.
    auto utf16 = [](const std::u16string& text, bool little, bool odd) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        if (odd) out += 'x';
        return out;
    };
    const std::u16string text = u"<meta charset=latin1><p title=\u00E9>caf\u00E9 \U0001F600 \xD800!";
    const std::string expected = "<p title=\"\xC3\xA9\">caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD!";
    EXPECT_EQ(body_of(utf16(text, true, false)), expected + "</p>");
    EXPECT_EQ(body_of(utf16(text, false, false)), expected + "</p>");
    EXPECT_EQ(body_of(utf16(text, true, true)), expected + "\xEF\xBF\xBD</p>");
}

TEST(HtmlEncoding, OtherEncodingsAreRefusedNamingThem) {
    const struct {
        const char* head;
        const char* named;
    } rows[] = {
        {"<meta charset=shift_jis>", "Shift_JIS"},
        {"<meta charset=KOI8-R>", "KOI8-R"},
        {"<meta http-equiv=content-type content='text/html; charset=iso-8859-15'>", "ISO-8859-15"},
        {"<meta charset=gb2312>", "GBK"},
        {"<meta charset=windows-1251>", "windows-1251"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.head);
        std::string got = body_of(std::string(r.head) + "<p>\xC3\xA9\x82\xA0</p>");
        EXPECT_EQ(got.rfind("error -2: ", 0), 0u) << got;
        EXPECT_NE(got.find(r.named), std::string::npos) << got;
        EXPECT_NE(got.find("encoding limit"), std::string::npos) << got;
        // All ASCII, the page reads the same in any of them.
        EXPECT_NE(body_of(std::string(r.head) + "<p>abc</p>").find("<p>abc</p>"), std::string::npos);
    }
    // The encodings no decoder reads, even for ASCII text.
    std::string got = body_of("<meta charset=iso-2022-kr><p>abc</p>");
    EXPECT_EQ(got.rfind("error -2: ", 0), 0u) << got;
    // ISO-2022-JP switches away from ASCII with an escape.
    got = body_of("<meta charset=iso-2022-jp><p>\x1B$B$\"\x1B(B</p>");
    EXPECT_NE(got.find("ISO-2022-JP"), std::string::npos) << got;
}

TEST(HtmlEncoding, TheCallThatNamesTheEncoding) {
    const std::string page = "<meta charset=latin1><p>caf\xC3\xA9</p>";
    // Text already decoded: the meta element is not asked.
    EXPECT_NE(body_of(page, "UTF-8", true).find("<p>caf\xC3\xA9</p>"), std::string::npos);
    EXPECT_NE(body_of("<p>caf\xE9</p>", " ISO-8859-1 ", true).find("<p>caf\xC3\xA9</p>"), std::string::npos);
    EXPECT_NE(body_of(std::string("<\0p\0>\0\xE9\0", 8), "utf-16le", true).find("<p>\xC3\xA9</p>"), std::string::npos);
    // NULL: as the call without it.
    EXPECT_EQ(body_of(page, nullptr, true), body_of(page));
    // A byte-order mark still decides.
    EXPECT_NE(body_of("\xEF\xBB\xBF<p>caf\xC3\xA9", "windows-1252", true).find("<p>caf\xC3\xA9</p>"), std::string::npos);
    std::string got = body_of(page, "no-such-encoding", true);
    EXPECT_EQ(got.rfind("error -5: ", 0), 0u) << got;
    EXPECT_NE(got.find("no-such-encoding"), std::string::npos);
    got = body_of("<p>\x82\xA0", "sjis", true);
    EXPECT_EQ(got.rfind("error -2: ", 0), 0u) << got;
    EXPECT_NE(got.find("Shift_JIS"), std::string::npos);
    int status = 99;
    EXPECT_EQ(quorvel_parse_html_string_with_encoding(nullptr, 0, "UTF-8", &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
}

}  // namespace
