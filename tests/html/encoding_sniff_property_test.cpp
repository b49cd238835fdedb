// The page's encoding as browsers find it, over generated pages: a
// byte-order mark decides; else a meta element that a prescan of the first
// 1024 bytes finds (charset="...", or http-equiv="Content-Type" with a
// charset in its content, attributes in any order, case and quoting, after
// comments and other tags whose attribute values may hold "<meta"); else
// UTF-8. The page's text holds characters that windows-1252 and UTF-8 write
// differently, so the text read back shows which encoding was applied; the
// expected text is worked out here from the page's own parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

// windows-1252 bytes 0x80-0x9F as code points (the five unassigned ones map
// to the C1 control of the same number).
constexpr uint16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void put_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

uint32_t from_1252(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : b; }

enum class applied { windows_1252, utf8 };

struct page {
    std::string bytes;
    std::string expected;  // the paragraph's text as UTF-8
    std::string what;      // how the page was made, for the failure trace
};

// A label of windows-1252 (as a meta element reads it) or of UTF-8, in a
// random case.
std::string label(std::mt19937& rng, bool latin) {
    static const char* const kLatin[] = {"windows-1252", "ISO-8859-1", "latin1", "cp1252", "us-ascii", "l1",
                                         "iso8859-1",    "x-user-defined"};
    static const char* const kUtf8[] = {"utf-8", "UTF8", "unicode-1-1-utf-8", "utf-16", "UTF-16LE"};
    std::string l = latin ? kLatin[rng() % 8] : kUtf8[rng() % 5];
    for (char& c : l)
        if (rng() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return l;
}

std::string quoted(std::mt19937& rng, const std::string& value) {
    switch (rng() % 3) {
        case 0: return "\"" + value + "\"";
        case 1: return "'" + value + "'";
        default: return value;
    }
}

// A meta element declaring the label, in one of its forms.
std::string meta(std::mt19937& rng, const std::string& l) {
    const std::string tag = rng() % 2 ? "meta" : "META";
    const std::string extra = rng() % 3 == 0 ? " name=x" : "";
    if (rng() % 2) return "<" + tag + extra + " charset=" + quoted(rng, l) + ">";
    std::string content = "text/html;" + std::string(rng() % 2 ? " " : "") + "charset" +
                          std::string(rng() % 3 == 0 ? " = " : "=") + l;
    std::string equiv = " http-equiv=" + quoted(rng, rng() % 2 ? "Content-Type" : "content-type");
    std::string value = " content=\"" + content + "\"";
    return "<" + tag + extra + (rng() % 2 ? equiv + value : value + equiv) + ">";
}

// Markup before the meta element that a prescan passes over: none of it
// declares an encoding the prescan may take.
std::string before(std::mt19937& rng) {
    static const char* const kParts[] = {
        "<!DOCTYPE html>", "<html lang=en>", "<head>", "<!-- <meta charset=utf-8> -->",
        "<title>t</title>", "<div title='<meta charset=utf-8>'>", "<?pi x?>", "\n  ", "</x>",
    };
    std::string out;
    for (unsigned n = rng() % 4; n; n--) out += kParts[rng() % 9];
    return out;
}

page make(std::mt19937& rng) {
    page p;
    // The paragraph's bytes: ASCII letters, bytes that windows-1252 and
    // UTF-8 read differently, and whole UTF-8 sequences.
    std::string latin_body, utf8_body, latin_text, utf8_text;
    for (unsigned n = 4 + rng() % 12; n; n--) {
        switch (rng() % 3) {
            case 0: {
                char c = static_cast<char>('a' + rng() % 26);
                latin_body += c;
                utf8_body += c;
                latin_text += c;
                utf8_text += c;
                break;
            }
            case 1: {
                unsigned char b = static_cast<unsigned char>(0x80 + rng() % 0x80);
                latin_body += static_cast<char>(b);
                put_utf8(latin_text, from_1252(b));
                // The same character written in UTF-8 on a UTF-8 page.
                put_utf8(utf8_body, from_1252(b));
                put_utf8(utf8_text, from_1252(b));
                break;
            }
            default: {
                uint32_t c = 0x100 + rng() % 0x700;
                put_utf8(utf8_body, c);
                put_utf8(utf8_text, c);
                // On a windows-1252 page the same bytes read as two characters.
                std::string bytes;
                put_utf8(bytes, c);
                latin_body += bytes;
                for (unsigned char b : bytes) put_utf8(latin_text, from_1252(b));
                break;
            }
        }
    }
    const bool bom = rng() % 6 == 0;
    const bool declares_latin = rng() % 3 != 0;
    std::string head = before(rng);
    const std::string l = label(rng, declares_latin);
    head += meta(rng, l);
    const applied a = !bom && declares_latin ? applied::windows_1252 : applied::utf8;
    // A windows-1252 page is written in windows-1252 whatever it declares;
    // a page that reads as UTF-8 is written in UTF-8 (its text must read
    // back whole).
    const bool latin_bytes = a == applied::windows_1252;
    p.bytes = (bom ? "\xEF\xBB\xBF" : "") + head + "<p>" + (latin_bytes ? latin_body : utf8_body) + "</p>";
    p.expected = latin_bytes ? latin_text : utf8_text;
    p.what = std::string(bom ? "BOM, " : "") + "meta " + l + " -> " +
             (latin_bytes ? "windows-1252" : "UTF-8");
    return p;
}

quorvel_element* first_named(quorvel_element* e, const char* name) {
    for (; e; e = quorvel_element_next_sibling_any(e)) {
        if (std::string(quorvel_element_name(e)) == name) return e;
        if (quorvel_element* inner = first_named(quorvel_element_first_child_any(e), name)) return inner;
    }
    return nullptr;
}

std::string paragraph_text(quorvel_document* doc) {
    quorvel_element* p = first_named(quorvel_document_root(doc), "p");
    const char* t = p ? quorvel_element_text(quorvel_element_as_node(p)) : nullptr;
    return t ? t : "(no paragraph)";
}

TEST(HtmlEncodingSniff, GeneratedPagesReadInTheEncodingTheyDeclare) {
    std::mt19937 rng(20261216);
    for (int i = 0; i < 600; i++) {
        const page p = make(rng);
        SCOPED_TRACE(p.what + "\n" + p.bytes);
        int status = 1;
        quorvel_document* doc = quorvel_parse_html_string(p.bytes.data(), p.bytes.size(), &status);
        ASSERT_NE(doc, nullptr) << status << ": " << quorvel_last_error();
        EXPECT_EQ(paragraph_text(doc), p.expected);
        quorvel_document_free(doc);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
