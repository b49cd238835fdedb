// Strict mode's watch reads names beyond ASCII itself: element names in
// start tags (the hot loop's and the general step's), attribute names,
// prefixes and local parts, processing-instruction targets, the DOCTYPE
// name and the names of references to the internal subset's entities. A
// well-formed document with such names is vouched for without the full
// check; a name the full check refuses (a character outside the name
// classes, one that may not begin a name where it does, a colon out of
// place, bytes that are no UTF-8) is refused with the full check's own
// message and place.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "parser/strict_test_support.h"
#include "quorvel.h"

namespace strictnames {

using stricttest::full_check_message;
using stricttest::watched_outcome;
using stricttest::watched_parse;

// The UTF-8 of code point c.
std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

struct checked {
    std::string message;
    int line, column;
};

checked full_check(const std::string& text) {
    checked c{full_check_message(text), 0, 0};
    if (!c.message.empty()) quorvel_last_error_position(&c.line, &c.column);
    return c;
}

// A strict parse of text through both entry points agrees with the full
// check: a well-formed text is vouched for by the watch (no full check
// ran), anything else is refused with the full check's message and place.
void expect_as_full_check(const std::string& text) {
    SCOPED_TRACE(text);
    checked expected = full_check(text);
    for (int flags : {-1, 0x05}) {
        watched_outcome got = watched_parse(text, flags);
        if (expected.message.empty()) {
            EXPECT_NE(got.doc, nullptr) << got.error;
            EXPECT_TRUE(got.vouched);
        } else {
            EXPECT_EQ(got.doc, nullptr);
            EXPECT_FALSE(got.vouched);
            EXPECT_EQ(got.error, expected.message);
            int line = 0, column = 0;
            quorvel_last_error_position(&line, &column);
            EXPECT_EQ(line, expected.line);
            EXPECT_EQ(column, expected.column);
        }
        quorvel_document_free(got.doc);
    }
}

TEST(StrictNames, WellFormedNamesBeyondAsciiAreVouchedFor) {
    const std::vector<std::string> cases = {
        // Element and attribute names of two-, three- and four-byte
        // characters, in the hot loop (a few plain attributes) and the
        // general step (many attributes, declarations).
        "<gr\xC3\xB6\xC3\x9F" "e einheit='cm' \xC3\xA4nderung='1'>12</gr\xC3\xB6\xC3\x9F" "e>",
        "<\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8><\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C "
        "\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB8\xD1\x84\xD0\xB8\xD0\xBA\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80='1'/>"
        "<\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C "
        "\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB8\xD1\x84\xD0\xB8\xD0\xBA\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80='2'/>"
        "</\xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8>",
        "<\xE5\x90\x8D\xE5\x89\x8D><\xE7\xA8\xAE\xE9\xA1\x9E \xE5\x80\xA4='a' b='2' c='3' d='4' e='5' f='6'/>"
        "<\xE3\x82\xBF\xE3\x82\xB0/></\xE5\x90\x8D\xE5\x89\x8D>",
        "<r><\xF0\x90\x80\x80 \xF0\x9F\x98\x80='1'/><a\xF3\xAF\xBF\xBF/></r>",
        // Characters that may stand in a name but not begin one, where they
        // do not begin it; digits beyond ASCII, which may.
        "<a\xC2\xB7\xCC\x80\xCD\xAF\xE2\x80\xBF\xE2\x81\x80 b\xCC\x81='1'>x</a\xC2\xB7\xCC\x80\xCD\xAF\xE2\x80\xBF\xE2\x81\x80>",
        "<\xD9\xA0><\xEF\xBC\x91 \xE0\xA5\xA6='1'/></\xD9\xA0>",
        // The bounds of the classes that begin names.
        "<r \xC3\x80='1' \xC3\x96='2' \xC3\x98='3' \xC3\xB6='4' \xC3\xB8='5' \xCB\xBF='6' \xCD\xB0='7' \xCD\xBD='8'/>",
        "<r \xCD\xBF='1' \xE1\xBF\xBF='2' \xE2\x80\x8C='3' \xE2\x80\x8D='4' \xE2\x81\xB0='5' \xE2\x86\x8F='6' "
        "\xE2\xB0\x80='7' \xE2\xBF\xAF='8' \xE3\x80\x81='9' \xED\x9F\xBF='10' \xEF\xA4\x80='11' \xEF\xB7\x8F='12' "
        "\xEF\xB7\xB0='13' \xEF\xBF\xBD='14'/>",
        // Prefixes and local parts beyond ASCII, bound and used.
        "<\xC3\xA9:r xmlns:\xC3\xA9='urn:e'><\xC3\xA9:\xD0\xB8 \xC3\xA9:\xE5\x90\x8D='1'/><\xC3\xA9:\xD0\xB8/>"
        "<c \xC3\xA9:\xE5\x90\x8D='1'/></\xC3\xA9:r>",
        "<r xmlns:p='urn:p'><p:\xC3\xA9/><p:\xC3\xA9 a='1'/><p:x p:\xC3\xA9='1'/></r>",
        // Processing-instruction targets, the DOCTYPE name, the names of
        // the internal subset's entities in references.
        "<?\xE5\x87\xA6\xE7\x90\x86 data?><r><?p\xC3\xA9?></r><?\xC3\xA9\xC2\xB7?>",
        "<!DOCTYPE \xC3\xA9:\xD0\xB8 SYSTEM 'x.dtd'><\xC3\xA9:\xD0\xB8 xmlns:\xC3\xA9='urn:e'/>",
        "<!DOCTYPE r [<!ENTITY \xC3\xA9t\xC3\xA9 'summer'>]><r a='&\xC3\xA9t\xC3\xA9;'>&\xC3\xA9t\xC3\xA9; "
        "&\xC3\xA9t\xC3\xA9;</r>",
        // Names the watch met before, again; names sharing their first
        // bytes, of every length up to and past what is remembered.
        "<r><\xC3\xA9/><\xC3\xA9\xC3\xA9/><\xC3\xA9/><abcdefg\xC3\xA9/><abcdefg\xC3\xA9x/><abcdefg\xC3\xA9/></r>",
        "<r><aaaaaaaa\xC3\xA9" "bbbbbbbbbbbb/><aaaaaaaa\xC3\xA9" "bbbbbbbbbbbc/><aaaaaaaa\xC3\xA9" "bbbbbbbbbbbb/>"
        "<aaaaaaaabbbbbbbbccccccccdddddd\xC3\xA9/><aaaaaaaabbbbbbbbccccccccdddddd\xC3\xA9" "e/>"
        "<aaaaaaaabbbbbbbbccccccccdddddd\xC3\xA9/></r>",
    };
    for (const std::string& text : cases) stricttest::expect_vouched(text);
}

TEST(StrictNames, NamesTheFullCheckRefusesGetItsMessageAndPlace) {
    const std::vector<std::string> cases = {
        // A name beginning with a character that may only go on one: a
        // combining mark, U+00B7, U+203F; where the hot loop reads it and
        // where the general step does.
        "<r><\xCC\x80" "a/></r>", "<r><c/><\xCC\x80" "a b='1'/></r>", "<r><c a='1'/><c \xC2\xB7" "a='1'/></r>",
        "<r><c a='1' b='2' c='3' d='4' e='5'/><c a='1' b='2' c='3' d='4' \xE2\x80\xBF" "e='5'/></r>",
        // A character in no name class: U+037E, U+00D7, U+00F7, U+2190,
        // U+3000, U+F8FF, U+FDD0, U+F0000, and U+FFFE, which is no
        // character at all.
        "<r><a\xCD\xBE" "b/></r>", "<r><c a\xC3\x97" "b='1'/></r>", "<r \xC3\xB7='1'/>", "<r><c/><c\xE2\x86\x90/></r>",
        "<r><a\xE3\x80\x80/></r>", "<r><\xEF\xA3\xBF/></r>", "<r a\xEF\xB7\x90='1'/>", "<r><a\xF3\xB0\x80\x80/></r>",
        "<r><a\xEF\xBF\xBE/></r>",
        // Colons: two, or a local part that does not begin a name, next to
        // characters beyond ASCII.
        "<r xmlns:\xC3\xA9='urn:e'><\xC3\xA9:a:b/></r>", "<r xmlns:\xC3\xA9='urn:e'><\xC3\xA9:\xCC\x80" "a/></r>",
        "<r xmlns:p='urn:p'><c p:\xC2\xB7" "a='1'/></r>", "<r xmlns:p='urn:p'><p:x/><p:\xE2\x81\x80/></r>",
        "<r xmlns:p='urn:p'><c a='1'/><c \xC3\xA9:a:b='1'/></r>",
        // Bytes that are no UTF-8 in a name.
        "<r><a\xC3/></r>", "<r><a\xC0\xAF/></r>", "<r><c \xED\xA0\x80='1'/></r>", "<r><a\xF4\x90\x80\x80/></r>",
        // Processing-instruction targets and the DOCTYPE name.
        "<?\xCC\x80pi x?><r/>", "<r><?p\xC3\x97q x?></r>", "<?\xC3\xA9:x y?><r/>",
        "<!DOCTYPE \xC3\xA9\xC3\x97 SYSTEM 'x'><r/>", "<!DOCTYPE \xC2\xB7r SYSTEM 'x'><r/>",
        "<!DOCTYPE \xC3\xA9:\xCC\x80 SYSTEM 'x'><r/>",
        // A reference to an entity the subset does not declare, one whose
        // name differs from a declared one in a character beyond ASCII.
        "<!DOCTYPE r [<!ENTITY \xC3\xA9t\xC3\xA9 'x'>]><r>&\xC3\xA9t\xC3\xA9;&\xC3\xA8t\xC3\xA9;</r>",
        // A name the watch vouched for, then one sharing its bytes but one
        // character: the remembered name does not stand for it.
        "<r><abcdefg\xC3\xA9/><abcdefg\xC3\x97/></r>", "<r><\xC3\xA9/><\xC3\x97/></r>",
        "<r><aaaaaaaa\xC3\xA9" "bbbbbbbb/><aaaaaaaa\xC3\x97" "bbbbbbbb/></r>",
        "<r><aaaaaaaabbbbbbbbcccc\xC3\xA9" "ddddd/><aaaaaaaabbbbbbbbcccc\xC3\x97" "ddddd/></r>",
        "<r><aaaaaaaabbbbbbbbccc\xC3\xA9" "cccdddddddd/><aaaaaaaabbbbbbbbccc\xC3\x97" "cccdddddddd/></r>",
        "<r><c \xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBD\xD1\x82\xD0\xB8\xD1\x84='1'/>"
        "<c \xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBD\xCD\xBE\xD0\xB8\xD1\x84='1'/></r>",
    };
    for (const std::string& text : cases) {
        ASSERT_FALSE(full_check(text).message.empty()) << text;
        expect_as_full_check(text);
    }
}

TEST(StrictNames, EveryBoundOfTheNameClassesAsTheFullCheckHasIt) {
    // Code points on both sides of each bound of the classes, in each place
    // a name stands: beginning it or going on, in the hot loop's tags and
    // the general step's, as a local part, a target, the DOCTYPE name.
    const uint32_t bounds[] = {0xB6,   0xB7,   0xB8,   0xBF,    0xC0,    0xD6,    0xD7,    0xD8,    0xF6,
                               0xF7,   0xF8,   0x2FF,  0x300,   0x36F,   0x370,   0x37D,   0x37E,   0x37F,
                               0x1FFF, 0x2000, 0x200B, 0x200C,  0x200D,  0x200E,  0x203E,  0x203F,  0x2040,
                               0x2041, 0x206F, 0x2070, 0x218F,  0x2190,  0x2BFF,  0x2C00,  0x2FEF,  0x2FF0,
                               0x3000, 0x3001, 0xD7FF, 0xE000,  0xF8FF,  0xF900,  0xFDCF,  0xFDD0,  0xFDEF,
                               0xFDF0, 0xFFFD, 0x10000, 0x1FFFF, 0xEFFFF, 0xF0000, 0x10FFFF};
    for (uint32_t c : bounds) {
        std::string x = utf8(c);
        const std::string texts[] = {
            "<r><" + x + "a/></r>",
            "<r><a" + x + "/></r>",
            "<r><c/><" + x + " b='1'/></r>",
            "<r><c a='1'/><c " + x + "='1'/></r>",
            "<r><c a='1'/><c a" + x + "='1'/></r>",
            "<r a='1' b='2' c='3' d='4' e='5' " + x + "f='6'/>",
            "<r xmlns:p='urn:p'><p:" + x + "/><c p:" + x + "='1'/></r>",
            "<r xmlns:" + x + "p='urn:p'/>",
            "<?" + x + "t d?><r/>",
            "<!DOCTYPE " + x + "r SYSTEM 'x'><r/>",
            "<!DOCTYPE r" + x + " SYSTEM 'x'><r/>",
        };
        for (const std::string& text : texts) expect_as_full_check(text);
    }
}

}  // namespace strictnames
