// What a refused document's message says: the cause in words, then the line
// and column, in the form "XML parse error at byte N: CAUSE (line L, column C)";
// the file's name when the document came from a file; and, for bytes that
// are not UTF-8, the encoding the document declared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "quorvel.h"
#include "support/doc_holder.h"

namespace {

// A row holds an input and the exact full message that quorvel_last_error must equal.
struct refusal {
    const char* text;
    const char* message;  // the whole message
};

TEST(ParseErrorMessages, EachFaultSaysItsCauseLineAndColumn) {
    const refusal rows[] = {
        {"<a><b>text",
         "XML parse error at byte 10: unexpected end of input: element <b> is not closed (line 1, column 11)"},
        {"<p:a xmlns:p='u'>\n<p:b>",
         "XML parse error at byte 23: unexpected end of input: element <p:b> is not closed (line 2, column 6)"},
        {"<a>1 < 2</a>",
         "XML parse error at byte 5: '<' not followed by a name, '/', '!' or '?' (write '&lt;' in text) (line 1, "
         "column 6)"},
        {"<a/>\ntext", "XML parse error at byte 9: text outside the root element (line 2, column 5)"},
        {"<a/>\n<b/>", "XML parse error at byte 9: content after the root element (a second root element) (line 2, column 5)"},
        {"<!-- only a comment -->", "XML parse error at byte 23: no root element (line 1, column 24)"},
        {"<a><!-- open</a>", "XML parse error at byte 7: comment not closed ('-->' missing) (line 1, column 8)"},
        {"<a><![CDATA[x</a>", "XML parse error at byte 12: CDATA section not closed (']]>' missing) (line 1, column 13)"},
        {"<a><? x?></a>", "XML parse error at byte 5: processing instruction without a target name (line 1, column 6)"},
        {"<a x></a>", "XML parse error at byte 4: attribute name not followed by '=' (line 1, column 5)"},
        {"<a x=1></a>", "XML parse error at byte 5: attribute value not in quotes (line 1, column 6)"},
        {"<a x='1' ?></a>", "XML parse error at byte 9: malformed start tag (expected an attribute name, '>' or '/>') "
                            "(line 1, column 10)"},
        {"<a></a x>", "XML parse error at byte 7: malformed end tag (expected '>') (line 1, column 8)"},
        {"<a/></b>", "XML parse error at byte 8: end tag without a matching start tag (line 1, column 9)"},
        {"<a>\n  <b></c>\n</a>",
         "XML parse error at byte 13: Opening and ending tag mismatch: expected </b>, got </c> (line 2, column 10)"},
        // A document cut off inside a tag met the end of the input, whatever
        // the check that ran into it was waiting for.
        {"<a><b c='1'", "XML parse error at byte 11: unexpected end of input: malformed start tag (expected an "
                        "attribute name, '>' or '/>') (line 1, column 12)"},
    };
    for (const refusal& r : rows) {
        SCOPED_TRACE(r.text);
        // The text is passed with its length, so no terminating NUL is part of the input.
        std::string text = r.text;
        int status = 0;
        doc_holder d(quorvel_parse_string(text.data(), text.size(), &status));
        EXPECT_EQ(d.doc, nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        // STREQ pins the whole message, including cause, offset, line and column.
        EXPECT_STREQ(quorvel_last_error(), r.message);
    }
}

// Only a fragment of each message is checked: an undefined windows-1252 byte, an encoding that is
// not read, and non-UTF-8 bytes whether or not UTF-8 is declared.
TEST(ParseErrorMessages, BytesOfADeclaredEncodingNameTheEncoding) {
    struct row {
        std::string text;
        const char* says;
    };
    const row rows[] = {
        {"<?xml version='1.0' encoding='windows-1252'?><a>caf\x81</a>",
         "byte 0x81 is no character in windows-1252, the encoding the document declares (line 1, column 52)"},
        {"<?xml version='1.0' encoding='Shift_JIS'?><a>\x82\xA0</a>",
         "byte 0x82 in declared encoding \"Shift_JIS\", which is not read (encoding limit) (line 1, column 46)"},
        {"<?xml version='1.0' encoding='UTF-8'?><a>caf\xE9</a>", "invalid UTF-8 (line 1"},
        {"<a>caf\xE9</a>", "invalid UTF-8 (line 1"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        int status = 0;
        doc_holder d(quorvel_parse_string(r.text.data(), r.text.size(), &status));
        EXPECT_EQ(d.doc, nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        // Matching by find leaves the byte offset and the column unpinned, and the message is
        // streamed on failure so the actual text shows.
        EXPECT_NE(std::string(quorvel_last_error()).find(r.says), std::string::npos) << quorvel_last_error();
    }
}

TEST(ParseErrorMessages, AFileIsNamedAfterThePosition) {
    char path[] = "/tmp/quorvel-parse-error-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char text[] = "<a>\n<b></a>";
    // Writing sizeof text - 1 keeps the literal's terminating NUL out of the file.
    ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
    close(fd);
    int status = 0;
    doc_holder d(quorvel_parse_file(path, &status));
    EXPECT_EQ(d.doc, nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    std::string expected = "XML parse error at byte 11: Opening and ending tag mismatch: expected </b>, got </a> "
                           "(line 2, column 8) in file '" + std::string(path) + "'";
    EXPECT_EQ(quorvel_last_error(), expected);
    int line = 0, column = 0;
    // The same line and column are also available as numbers, apart from the message text.
    quorvel_last_error_position(&line, &column);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 8);
    unlink(path);
}

}  // namespace
