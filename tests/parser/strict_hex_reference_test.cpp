// A hexadecimal character reference is written "&#x" with a lower-case x.
// The default mode also reads "&#X41;" as "A"; strict mode refuses it
// wherever a character reference may stand (text, attribute values, entity
// values and attribute defaults of the internal subset, the replacement
// text of an entity where it is referenced), with the rule, the line and
// the column, on every reader: the document parser, fragments, SAX whole
// and fed in pieces, the pull parser and iterparse from memory and from a
// file (read in pieces).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dom/dom.h"
#include "quorvel.h"
#include "support/strict_scope.h"

namespace strict_hex_reference {

const char kRule[] = "written with 'X'";

// What follows "&#" in each refused reference: good digits and the edges
// of the range; then what a lower-case x would also make malformed (no
// digits, a stray byte, a value past the range, no ';'), which the SAX
// parser fed in pieces may refuse by its own check first.
struct after_hash {
    const char* text;
    bool only_the_x;
};
const after_hash kAfterHash[] = {{"X41;", true},  {"X10000;", true}, {"X10FFFF;", true}, {"X9;", true},
                                 {"X0041;", true}, {"XfF;", true},    {"X;", false},       {"X4g;", false},
                                 {"X110000;", false}, {"X41", false}};

// Where a document puts the reference: "@" stands for "&#" and what
// follows, "~" for it written "&#38;#" inside an entity value (so that the
// replacement text holds it); "^" marks where the error is reported when
// not at the reference itself.
const char* const kShapes[] = {
    "<r>@</r>",
    "<r>text @ more</r>",
    "<r>\n  <s>a&amp;@</s>\n</r>",
    "<r><![CDATA[x]]>@<?pi?></r>",
    "<r a='@'/>",
    "<r\n b='1'\n a=\"x @ y\"/>",
    "<p:r xmlns:p='urn:p' p:a='@'/>",
    "<r><s xmlns='urn:s' a='&lt;@'>t</s></r>",
    "<!DOCTYPE r [<!ENTITY e '@'>]><r/>",
    "<!DOCTYPE r [\n<!ENTITY e \"x@y\">\n]><r>&e;</r>",
    "<!DOCTYPE r [<!ATTLIST r a CDATA '@'>]><r/>",
    "<!DOCTYPE r [<!ENTITY e 'v'>]><r a='&e;@'>&e;</r>",
    "<!DOCTYPE r [<!ENTITY e '~'>]><r>^&e;</r>",
    "<!DOCTYPE r [<!ENTITY e 'a~b'>]>\n<r>\n <s>^&e;</s></r>",
    "<!DOCTYPE r [<!ENTITY e '~'>]><r a='x^&e;'/>",
    "<!DOCTYPE r [<!ENTITY f '~'><!ENTITY e '&f;'>]><r>^&e;</r>",
};

struct located {
    std::string text;
    int line = 1, column = 1;
};

located place(const char* shape, const std::string& after_hash) {
    located out;
    size_t at = std::string::npos;
    for (const char* c = shape; *c; c++) {
        if (*c == '^') {
            at = out.text.size();
            continue;
        }
        if (*c == '@' && at == std::string::npos) at = out.text.size();
        if (*c == '@')
            out.text += "&#" + after_hash;
        else if (*c == '~')
            out.text += "&#38;#" + after_hash;
        else
            out.text += *c;
    }
    size_t lf = out.text.rfind('\n', at);
    out.line = 1 + static_cast<int>(std::count(out.text.begin(), out.text.begin() + static_cast<long>(at), '\n'));
    out.column = static_cast<int>(lf == std::string::npos ? at + 1 : at - lf);
    return out;
}

std::string where(const located& c) {
    return "(line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ")";
}

std::string text_of(const char* s) { return s ? s : ""; }

struct sax_log {
    std::string error;
    int line = 0, column = 0;
};

int sax_in_pieces(const std::string& text, size_t piece, sax_log* log) {
    quorvel_sax_handler handler{};
    handler.error = [](void* user, const char* message, int line, int column) {
        auto* l = static_cast<sax_log*>(user);
        if (!l->error.empty()) return;
        l->error = message;
        l->line = line;
        l->column = column;
    };
    quorvel_sax_parser* sax = quorvel_sax_parser_create(&handler, log);
    int rc = 0;
    for (size_t i = 0; i < text.size() && rc == 0; i += piece) {
        size_t n = std::min(piece, text.size() - i);
        rc = quorvel_sax_parser_feed(sax, text.data() + i, n, i + n == text.size());
    }
    quorvel_sax_parser_free(sax);
    return rc;
}

std::string pull_error(quorvel_pull* pull) {
    std::string error;
    for (quorvel_pull_event* e; (e = quorvel_pull_next(pull)) != nullptr;) {
        if (e->kind == QUORVEL_PULL_END_DOCUMENT) break;
        if (e->kind == QUORVEL_PULL_ERROR) {
            error = text_of(e->text);
            break;
        }
    }
    quorvel_pull_free(pull);
    return error;
}

std::string iterparse_error(quorvel_iterparse* it) {
    while (quorvel_iterparse_next(it)) {
    }
    std::string error = text_of(quorvel_iterparse_error(it));
    quorvel_iterparse_free(it);
    return error;
}

// Every reader refuses every shape with the rule, the line and the column.
TEST(StrictHexReference, EveryReaderRefusesAnUpperCaseX) {
    strict_scope strict(1);
    for (const char* shape : kShapes) {
        for (const after_hash& after : kAfterHash) {
            const located c = place(shape, after.text);
            const std::string& text = c.text;
            SCOPED_TRACE(text);
            int status = 0;
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
            EXPECT_EQ(doc, nullptr);
            quorvel_document_free(doc);
            EXPECT_EQ(status, QUORVEL_ERR_PARSE);
            std::string error = text_of(quorvel_last_error());
            EXPECT_NE(error.find(kRule), std::string::npos) << error;
            EXPECT_NE(error.find(where(c)), std::string::npos) << error;
            int line = 0, column = 0;
            quorvel_last_error_position(&line, &column);
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(column, c.column);

            for (size_t piece : {text.size(), size_t(1), size_t(2), size_t(3), size_t(7)}) {
                sax_log log;
                EXPECT_EQ(sax_in_pieces(text, piece, &log), QUORVEL_ERR_PARSE) << "SAX in pieces of " << piece;
                const char* rule = after.only_the_x || piece == text.size() ? kRule : "character reference";
                EXPECT_NE(log.error.find(rule), std::string::npos) << "SAX in pieces of " << piece << ": " << log.error;
                EXPECT_EQ(log.line, c.line) << "SAX in pieces of " << piece;
                EXPECT_EQ(log.column, c.column) << "SAX in pieces of " << piece;
            }
            std::string pulled = pull_error(quorvel_pull_new(text.data(), text.size()));
            EXPECT_NE(pulled.find(kRule), std::string::npos) << "pull: " << pulled;
            EXPECT_NE(pulled.find(where(c)), std::string::npos) << "pull: " << pulled;
            for (int mode : {0, 1}) {
                std::string iterated = iterparse_error(quorvel_iterparse_new_ex(text.data(), text.size(), mode));
                EXPECT_NE(iterated.find(kRule), std::string::npos) << "iterparse mode " << mode << ": " << iterated;
                EXPECT_NE(iterated.find(where(c)), std::string::npos) << "iterparse mode " << mode << ": " << iterated;
            }
            // Content without a DOCTYPE is a fragment too.
            if (text.compare(0, 2, "<!") != 0) {
                quorvel_document* target = quorvel_document_create();
                EXPECT_EQ(quorvel_parse_fragment(text.data(), text.size(), target, &status), nullptr) << "fragment";
                EXPECT_EQ(status, QUORVEL_ERR_PARSE);
                error = text_of(quorvel_last_error());
                EXPECT_NE(error.find(kRule), std::string::npos) << "fragment: " << error;
                quorvel_document_free(target);
            }
        }
    }
}

// The readers of a file take it in pieces: the reference is refused
// wherever a piece boundary falls in or around it.
TEST(StrictHexReference, FilesReadInPiecesRefuseIt) {
    strict_scope strict(1);
    const std::string path = testing::TempDir() + "strict_hex_reference.xml";
    for (const char* wrap : {"<r>~@</r>", "<r a='~@'/>"}) {
        for (size_t pad = 230; pad < 300; pad += 3) {
            std::string head(wrap, std::strchr(wrap, '~'));
            std::string text = head + std::string(pad, 'p') + "&#X41;" + (std::strchr(wrap, '@') + 1);
            SCOPED_TRACE(std::string(wrap) + " pad " + std::to_string(pad));
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            std::string column = "column " + std::to_string(head.size() + pad + 1) + ")";
            int status = 0;
            quorvel_document* doc = quorvel_parse_file(path.c_str(), &status);
            EXPECT_EQ(doc, nullptr);
            quorvel_document_free(doc);
            std::string error = text_of(quorvel_last_error());
            EXPECT_NE(error.find(kRule), std::string::npos) << error;
            std::string pulled = pull_error(quorvel_pull_new_file(path.c_str()));
            EXPECT_NE(pulled.find(kRule), std::string::npos) << "pull: " << pulled;
            EXPECT_NE(pulled.find(column), std::string::npos) << "pull: " << pulled;
            std::string iterated = iterparse_error(quorvel_iterparse_new_file(path.c_str()));
            EXPECT_NE(iterated.find(kRule), std::string::npos) << "iterparse: " << iterated;
            EXPECT_NE(iterated.find(column), std::string::npos) << "iterparse: " << iterated;
        }
    }
    std::remove(path.c_str());
}

// The lower-case form is read by strict mode in every place; the default
// mode reads the upper-case form as the same character.
TEST(StrictHexReference, LowerCaseIsReadAndTheDefaultModeReadsBoth) {
    const std::string lower =
        "<!DOCTYPE r [<!ENTITY e '&#x41;&#38;#x42;'><!ATTLIST r d CDATA '&#x43;'>]><r a='&#x44;&e;'>&#x10000;&e;</r>";
    const std::string upper =
        "<!DOCTYPE r [<!ENTITY e '&#X41;&#38;#X42;'><!ATTLIST r d CDATA '&#X43;'>]><r a='&#X44;&e;'>&#X10000;&e;</r>";
    for (int mode : {1, 0}) {
        strict_scope scope(mode);
        for (const std::string* text : {&lower, &upper}) {
            if (mode == 1 && text == &upper) continue;
            SCOPED_TRACE(*text + (mode ? " strict" : " default"));
            int status = 0;
            CParseOptions options{QUORVEL_PARSE_DTD_DEFAULTS, mode, 0, 0};
            quorvel_document* doc = quorvel_parse_string_ex(text->data(), text->size(), &options, &status);
            ASSERT_NE(doc, nullptr) << text_of(quorvel_last_error());
            quorvel_element* root = quorvel_document_root(doc);
            EXPECT_STREQ(quorvel_element_attribute(root, "a"), "DAB");
            EXPECT_STREQ(quorvel_element_attribute(root, "d"), "C");
            EXPECT_EQ(text_of(quorvel_element_text(&root->head)), "\xF0\x90\x80\x80" "AB");
            quorvel_document_free(doc);
            sax_log log;
            EXPECT_EQ(sax_in_pieces(*text, 1, &log), 0) << log.error;
            EXPECT_EQ(pull_error(quorvel_pull_new(text->data(), text->size())), "");
            EXPECT_EQ(iterparse_error(quorvel_iterparse_new(text->data(), text->size())), "");
        }
    }
}

}  // namespace strict_hex_reference
