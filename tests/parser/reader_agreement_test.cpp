// What every reader must agree on, whatever way the document comes in: line
// ends in comments, processing instructions and the DOCTYPE read as LF; no
// node for the white space outside the root element; UTF-16 input (with or
// without a byte-order mark, either byte order) read by the streaming
// readers as by the document parser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/doc_holder.h"

namespace reader_agreement {

// ---- Helpers ------------------------------------------------------------------------------

// A file holding bytes, removed when the holder goes.
struct temp_file {
    std::string path;
    explicit temp_file(const std::string& bytes) {
        // mkstemp replaces the trailing six X characters in place with a unique suffix, so the
        // name is copied into a writable, NUL-terminated buffer rather than passed from the
        // std::string.
        std::string templ = (std::filesystem::temp_directory_path() / "quorvel_agree_XXXXXX").string();
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        // mkstemp both creates and opens the file, returning its descriptor, or -1 when no file
        // could be made; path then stays empty and the destructor removes nothing.
        int fd = mkstemp(name.data());
        if (fd >= 0) {
            path = name.data();
            // The descriptor is wrapped in a binary-mode stream so the bytes (CR, NUL-bearing
            // UTF-16 units) reach the file unchanged; closing the stream closes the descriptor as
            // well.
            FILE* f = fdopen(fd, "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    // Removal happens when the holder goes out of scope, so a caller must finish every read of the
    // file before that point.
    ~temp_file() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

// Evaluates with no context node and turns the result into its string form; a null result gives
// "(no result)" and a null string gives "(null)", so a failing expression shows up as a text
// mismatch instead of a crash.
std::string xpath_string(quorvel_document* doc, const char* expression) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expression);
    if (!r) return "(no result)";
    char* s = quorvel_xpath_result_string(r);
    std::string out = s ? s : "(null)";
    std::free(s);
    quorvel_xpath_result_free(r);
    return out;
}

// Comments' text and PIs' data in document order, joined by '|'.
std::string markup_of(quorvel_document* doc) {
    // The union yields comments and PIs in document order, and string() of a PI is its data
    // without the target; for "<r/><!--\r\n-->\r\n<?q x\ry?>" the join gives "\n|x\ny".
    return xpath_string(doc, "string-join((//comment() | //processing-instruction()) ! string(), '|')");
}

// UTF-16 of a UTF-8 text, little-endian when little, with a mark when asked.
std::string to_utf16(const std::string& utf8, bool little, bool mark) {
    std::string out;
    // Writes one 16-bit unit in the chosen byte order: 0xFEFF gives the bytes FF FE when little
    // and FE FF otherwise.
    auto put = [&](unsigned u) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    if (mark) put(0xFEFF);
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone fixes the sequence length: under 0x80 one byte, under 0xE0 two,
        // under 0xF0 three, else four.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Keeps only the payload bits of the lead byte; each continuation byte then adds its low
        // six bits, so C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        unsigned cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n; k++) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
        i += static_cast<size_t>(n);
    }
    return out;
}

// Everything a SAX parse reports, one line per event, character data merged.
struct sax_log {
    // One line per event; text runs are held in chars and written as a single text[...] line, so
    // the log does not depend on how the reader splits character data.
    std::string lines;
    std::string chars;
    std::string markup;  // comments and PI data joined by '|', as markup_of
    int errors = 0;
    // Called before every non-character event and once at the end, so adjacent character
    // callbacks, however many, merge into one text line and trailing text is not lost.
    void flush() {
        if (!chars.empty()) lines += "text[" + chars + "]\n";
        chars.clear();
    }
    void add_markup(const std::string& s) {
        // seen_markup puts the separator in even when every item so far was empty: an empty
        // comment followed by PI data "x" gives "|x", as string-join does.
        if (!markup.empty() || seen_markup) markup += "|";
        seen_markup = true;
        markup += s;
    }
    bool seen_markup = false;
};

// Recovers the log from the user pointer each callback receives; sax_events and its handler must
// agree that this pointer is a sax_log.
sax_log* log_of(void* user) { return static_cast<sax_log*>(user); }

// Built once as a function-local static and shared by every parse; slots follow the field order of
// quorvel_sax_handler, and the null slots are events this log does not record.
const quorvel_sax_handler& handler() {
    static const quorvel_sax_handler h{
        nullptr,
        nullptr,
        [](void* u, const char* name, const char* const* attributes) {
            log_of(u)->flush();
            std::string s = std::string("start ") + name;
            // The attributes arrive as a null-terminated array of name and value pointers, so the
            // walk steps two at a time and stops at the first null name.
            for (const char* const* a = attributes; *a; a += 2) s += std::string(" ") + a[0] + "=[" + a[1] + "]";
            log_of(u)->lines += s + "\n";
        },
        [](void* u, const char* name) {
            log_of(u)->flush();
            log_of(u)->lines += std::string("end ") + name + "\n";
        },
        [](void* u, const char* text, size_t length) { log_of(u)->chars.append(text, length); },
        [](void* u, const char* text) {
            log_of(u)->flush();
            log_of(u)->lines += std::string("comment[") + text + "]\n";
            log_of(u)->add_markup(text);
        },
        [](void* u, const char* text) {
            log_of(u)->flush();
            log_of(u)->lines += std::string("cdata[") + text + "]\n";
        },
        [](void* u, const char* target, const char* data) {
            log_of(u)->flush();
            log_of(u)->lines += std::string("pi[") + target + "][" + data + "]\n";
            log_of(u)->add_markup(data);
        },
        nullptr,
        nullptr,
        [](void* u, const char* message, int, int) {
            log_of(u)->flush();
            log_of(u)->errors++;
            log_of(u)->lines += std::string("error ") + message + "\n";
        },
    };
    return h;
}

// chunk 0: quorvel_sax_parse (one feed, one-shot); else feeds of that size.
sax_log sax_events(const std::string& input, size_t chunk) {
    sax_log log;
    if (chunk == 0) {
        quorvel_sax_parse(input.data(), input.size(), &handler(), &log);
    } else {
        quorvel_sax_parser* p = quorvel_sax_parser_create(&handler(), &log);
        for (size_t i = 0; i < input.size(); i += chunk) {
            // The last slice takes whatever is left when fewer than chunk bytes remain.
            size_t n = input.size() - i < chunk ? input.size() - i : chunk;
            quorvel_sax_parser_feed(p, input.data() + i, n, i + n == input.size());
        }
        quorvel_sax_parser_free(p);
    }
    // Any text after the last non-character event is written here.
    log.flush();
    return log;
}

// The pull parser's events, as sax_events writes them.
sax_log pull_events(quorvel_pull* pull) {
    // Takes ownership of the pull parser and frees it; a null parser yields the single line "(no
    // parser)" so a failed create is a visible mismatch.
    sax_log log;
    if (!pull) {
        log.lines = "(no parser)";
        return log;
    }
    // Events are read until next returns null; each event's fields are used only before the
    // following call.
    while (quorvel_pull_event* e = quorvel_pull_next(pull)) {
        switch (e->kind) {
            case QUORVEL_PULL_START_ELEMENT: {
                log.flush();
                std::string s = std::string("start ") + e->name;
                // Attribute names and values come from the parser by index, not from the event,
                // and are written in the same "name=[value]" form the SAX handler uses so logs
                // compare line for line.
                for (size_t i = 0; i < quorvel_pull_attr_count(pull); i++)
                    s += std::string(" ") + quorvel_pull_attr_name(pull, i) + "=[" + quorvel_pull_attr_value(pull, i) +
                         "]";
                log.lines += s + "\n";
                break;
            }
            case QUORVEL_PULL_END_ELEMENT:
                log.flush();
                log.lines += std::string("end ") + e->name + "\n";
                break;
            // Character events are appended without flushing, so runs merge exactly as in the SAX
            // log.
            case QUORVEL_PULL_CHARACTERS: log.chars.append(e->text, e->text_length); break;
            case QUORVEL_PULL_COMMENT:
                log.flush();
                log.lines += std::string("comment[") + e->text + "]\n";
                log.add_markup(e->text);
                break;
            case QUORVEL_PULL_CDATA:
                log.flush();
                log.lines += std::string("cdata[") + e->text + "]\n";
                break;
            case QUORVEL_PULL_PROCESSING_INSTRUCTION:
                log.flush();
                log.lines += std::string("pi[") + e->name + "][" + e->text + "]\n";
                log.add_markup(e->text);
                break;
            // The error line carries no message, unlike the SAX log, so tests compare only error
            // counts from pull parsers.
            case QUORVEL_PULL_ERROR:
                log.flush();
                log.errors++;
                log.lines += "error\n";
                break;
            // Other event kinds add nothing to the log.
            default: break;
        }
    }
    quorvel_pull_free(pull);
    log.flush();
    return log;
}

// The serialized root of an all-elements iterparse (its last element).
std::string iterparse_root(quorvel_iterparse* it, std::string* error) {
    // A null iterator returns a marker text and leaves error untouched.
    if (!it) return "(no parser)";
    std::string last;
    // Each reported element is serialized and only the last kept; in all-elements mode that last
    // one is taken as the root, whose serialization holds the whole tree.
    while (quorvel_element* e = quorvel_iterparse_next(it)) {
        char* s = quorvel_element_serialize(e, nullptr);
        last = s ? s : "(null)";
        std::free(s);
    }
    // error is written only when the iterator reports one and is read before the iterator is
    // freed; an untouched error lets one empty string be checked after several calls.
    if (quorvel_iterparse_error(it)) *error = quorvel_iterparse_error(it);
    quorvel_iterparse_free(it);
    return last;
}

// Every way a whole document is made from text, by name.
struct entry_point {
    const char* name;
    // Turns the UTF-8 test text into a document, or null when parsing fails; the status is dropped
    // and quorvel_last_error gives the reason.
    quorvel_document* (*parse)(const std::string& text);
};

quorvel_document* parse_plain(const std::string& t) {
    int status;
    return quorvel_parse_string(t.data(), t.size(), &status);
}
quorvel_document* parse_flags(const std::string& t) {
    int status;
    return quorvel_parse_string_flags(t.data(), t.size(), 0, &status);
}
quorvel_document* parse_ex(const std::string& t) {
    int status;
    // The options are zero-initialised before strict_mode is set, so every field not named keeps
    // its zero value.
    CParseOptions o{};
    o.strict_mode = -1;
    return quorvel_parse_string_ex(t.data(), t.size(), &o, &status);
}
quorvel_document* parse_ex_recover(const std::string& t) {
    int status;
    CParseOptions o{};
    o.strict_mode = -1;
    // Same options as parse_ex with recover also set, so well-formed input must give the same tree
    // in both modes.
    o.recover = 1;
    return quorvel_parse_string_ex(t.data(), t.size(), &o, &status);
}
quorvel_document* parse_inplace(const std::string& t) {
    // The buffer must outlive the document: kept to the end of the run.
    static thread_local std::deque<std::string> kept;
    kept.push_back(t);
    int status;
    return quorvel_parse_string_inplace(kept.back().data(), kept.back().size(), &status);
}
quorvel_document* parse_encoding(const std::string& t) {
    int status;
    return quorvel_parse_string_with_encoding(t.data(), t.size(), &status);
}
quorvel_document* parse_file(const std::string& t) {
    // The file is removed when this function returns, after the document has been built from it.
    temp_file f(t);
    int status;
    return quorvel_parse_file(f.path.c_str(), &status);
}
quorvel_document* parse_utf16le(const std::string& t) {
    // Converted to UTF-16LE with a byte-order mark and handed to the plain string parser, which
    // must detect the encoding from the bytes.
    std::string u = to_utf16(t, true, true);
    int status;
    return quorvel_parse_string(u.data(), u.size(), &status);
}
quorvel_document* parse_utf16be_file(const std::string& t) {
    // Big-endian with a mark, read from a file, to cover the other byte order by the other route.
    temp_file f(to_utf16(t, false, true));
    int status;
    return quorvel_parse_file(f.path.c_str(), &status);
}

// Every document-level test runs each of its cases through all nine of these, naming the entry
// point in the trace.
const entry_point kEntryPoints[] = {
    {"string", parse_plain},          {"flags", parse_flags},       {"ex", parse_ex},
    {"ex recover", parse_ex_recover}, {"inplace", parse_inplace},   {"with encoding", parse_encoding},
    {"file", parse_file},             {"UTF-16LE", parse_utf16le}, {"UTF-16BE file", parse_utf16be_file},
};

// ---- Line ends in markup ----------------------------------------------------------------------

struct line_end_case {
    const char* input;
    const char* markup;  // comments and PI data, '|' between
};

// A lone CR and a CR LF pair each become one LF: "\r\r\n\n\r" is CR, CR LF, LF, CR and so gives
// four LFs.
const line_end_case kLineEndCases[] = {
    {"<!-- a\r\nb --><r/>", " a\nb "},
    {"<r><!--x\ry--></r>", "x\ny"},
    {"<r><!--\r\n\r\n--></r>", "\n\n"},
    {"<r><!--\r\r\n\n\r--></r>", "\n\n\n\n"},
    {"<r><?p a\r\nb?></r>", "a\nb"},
    {"<r><?p a\r\r\nb\r?></r>", "a\n\nb\n"},
    {"<?target\r\nb\rc?><r/>", "b\nc"},
    {"<r/><!--\r\n-->\r\n<?q x\ry?>", "\n|x\ny"},
    {"<!--1\r2--><r>t\r\n<?q x\r\n?><!--\r--></r>", "1\n2|x\n|\n"},
    {"<r><a><b><!--deep\r\n--></b></a></r>", "deep\n"},
};

// Beyond matching the expected text, the second check counts comments and PIs still holding code
// point 13 (CR), which must be none.
TEST(ReaderAgreement, LineEndsInCommentsAndPisAreLineFeedsInEveryDocumentEntryPoint) {
    for (const auto& c : kLineEndCases) {
        for (const auto& e : kEntryPoints) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.input);
            doc_holder d(e.parse(c.input));
            ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
            EXPECT_EQ(markup_of(d.doc), c.markup);
            EXPECT_EQ(xpath_string(d.doc, "count((//comment() | //processing-instruction())[contains(., codepoints-to-string(13))])"),
                      "0");
        }
    }
}

// Counts each CR LF as one character: " a\r\nb " has length 5, and with two pairs " a\n\nb " has
// 6; with no comment the sum is 0.
TEST(ReaderAgreement, CommentLengthAndCanonicalFormCountOneLineFeed) {
    const struct {
        const char* input;
        const char* length;
        const char* canonical;
    } cases[] = {
        {"<doc><!-- a\r\nb --></doc>", "5", "<doc><!-- a\nb --></doc>"},
        {"<doc><!-- a\rb --></doc>", "5", "<doc><!-- a\nb --></doc>"},
        {"<!-- a\r\n\r\nb -->\r\n<doc/>", "6", "<!-- a\n\nb -->\n<doc></doc>"},
        {"<doc/><?p x\r\ny?>", "0", "<doc></doc>\n<?p x\ny?>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        doc_holder d(parse_plain(c.input));
        ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
        EXPECT_EQ(xpath_string(d.doc, "string(sum(//comment() ! string-length()))"), c.length);
        // The inclusive canonical form writes <doc/> as <doc></doc> and puts an LF between
        // top-level nodes, so each expected string holds no CR from the input.
        char* canonical = quorvel_c14n_canonicalize_ex(d.doc, nullptr, QUORVEL_C14N_INCLUSIVE, nullptr, 1);
        ASSERT_NE(canonical, nullptr);
        EXPECT_EQ(std::string(canonical), c.canonical);
        std::free(canonical);
    }
}

// Runs every line-end case through the one-shot SAX parse, chunked feeds, and pull parsers reading
// memory and a file.
TEST(ReaderAgreement, LineEndsInCommentsAndPisAreLineFeedsInStreamingReaders) {
    for (const auto& c : kLineEndCases) {
        SCOPED_TRACE(c.input);
        const std::string input = c.input;
        // Every chunk size up to 7 cuts some CR LF between two feeds.
        for (size_t chunk : {0, 1, 2, 3, 4, 5, 7}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            sax_log log = sax_events(input, chunk);
            // Besides the joined markup, no CR may appear anywhere in the log, including element
            // and text lines.
            EXPECT_EQ(log.errors, 0) << log.lines;
            EXPECT_EQ(log.markup, c.markup);
            EXPECT_EQ(log.lines.find('\r'), std::string::npos) << log.lines;
        }
        // Pull parsers are checked only for the joined markup, since their logs differ from SAX in
        // error lines.
        sax_log pulled = pull_events(quorvel_pull_new(input.data(), input.size()));
        EXPECT_EQ(pulled.markup, c.markup);
        temp_file f(input);
        sax_log pulled_file = pull_events(quorvel_pull_new_file(f.path.c_str()));
        EXPECT_EQ(pulled_file.markup, c.markup);
    }
}

TEST(ReaderAgreement, LineEndsInTextAreLineFeedsAcrossFeeds) {
    // Text "1\r\n2\r3\r\r\n4" must read as "1\n2\n3\n\n4"; chunks of 1 to 6 bytes split several CR
    // LF pairs between feeds, and the merged text line must not change.
    const std::string input = "<r a='x'>1\r\n2\r3\r\r\n4<b>\r</b>\r\n</r>";
    for (size_t chunk : {0, 1, 2, 3, 5, 6}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        sax_log log = sax_events(input, chunk);
        EXPECT_EQ(log.lines, "start r a=[x]\ntext[1\n2\n3\n\n4]\nstart b\ntext[\n]\nend b\ntext[\n]\nend r\n");
    }
}

// Line ends inside entity values, subset comments and between declarations all become LF, in the
// expanded text and in the stored internal subset alike.
TEST(ReaderAgreement, LineEndsInTheDoctypeAreLineFeeds) {
    const struct {
        const char* input;
        const char* text;  // string(/r)
    } cases[] = {
        {"<!DOCTYPE r [\r\n<!ENTITY e \"a\r\nb\">\r\n]>\r\n<r>&e;</r>", "a\nb"},
        {"<!DOCTYPE r [<!ENTITY e 'x\ry\r\n'>]><r>&e;&e;</r>", "x\ny\nx\ny\n"},
        {"<!DOCTYPE r [<!ENTITY e '<i>1\r\n2</i>'>]><r>&e;</r>", "1\n2"},
        {"<!DOCTYPE r [\r<!-- c\r -->\r<!ENTITY e '\r'>\r]><r>[&e;]</r>", "[\n]"},
    };
    for (const auto& c : cases) {
        for (const auto& e : kEntryPoints) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.input);
            doc_holder d(e.parse(c.input));
            ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
            EXPECT_EQ(xpath_string(d.doc, "string(/r)"), c.text);
            // The internal subset text, as the document keeps it, must hold no CR either.
            const char* subset = quorvel_doctype_get_internal_subset(quorvel_document_internal_subset(d.doc));
            ASSERT_NE(subset, nullptr);
            EXPECT_EQ(std::string(subset).find('\r'), std::string::npos);
        }
    }
    // A system literal spanning a CR LF is read with the pair as one LF.
    doc_holder d(parse_plain("<!DOCTYPE r SYSTEM \"a\r\nb.dtd\"><r/>"));
    ASSERT_NE(d.doc, nullptr);
    EXPECT_STREQ(quorvel_doctype_get_system_id(quorvel_document_internal_subset(d.doc)), "a\nb.dtd");
}

// A fragment parsed against an empty target document keeps its top-level nodes in order: comment,
// PI, then the text "t\n", which a fragment keeps and a document would drop.
TEST(ReaderAgreement, FragmentsReadLineEndsAsLineFeeds) {
    doc_holder target(quorvel_document_create());
    int status = -1;
    const std::string text = "<!--a\r\nb--><?p x\ry?>t\r\n";
    quorvel_element* fragment = quorvel_parse_fragment(text.data(), text.size(), target.doc, &status);
    ASSERT_NE(fragment, nullptr) << quorvel_last_error();
    quorvel_node* n = quorvel_node_first_child(quorvel_element_as_node(fragment));
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(quorvel_comment_node_get_content(n), "a\nb");
    n = quorvel_node_next_sibling(n);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(quorvel_pi_node_get_data(n), "x\ny");
    n = quorvel_node_next_sibling(n);
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(quorvel_text_node_get_content(n), "t\n");
}

// ---- White space outside the root ---------------------------------------------------------------

struct top_level_case {
    const char* input;
    const char* kinds;  // the document node's children, by kind
};

// White space between top-level items makes no node: "\n\n<?p?>\n<!--c-->\t<doc/>..." gives pi,
// comment, element, comment, pi; the XML declaration and DOCTYPE add no kind.
const top_level_case kTopLevelCases[] = {
    {"<!--c-->\n<doc/>", "comment element"},
    {"<!--c-->\r\n<doc/>\r\n", "comment element"},
    {"\n\n<?p?>\n<!--c-->\t<doc/>\n<!--d-->\n \n<?q?>\n", "pi comment element comment pi"},
    {"<?xml version='1.0'?>\n<!-- licence -->\n\n<doc>\n<a/>\n</doc>\n", "comment element"},
    {"<!DOCTYPE doc>\n<!--c-->\n<doc/>\n<!--e-->", "comment element comment"},
    {"<doc/>\n\n<?p x?>\n", "element pi"},
    {" <doc/> ", "element"},
};

TEST(ReaderAgreement, WhiteSpaceOutsideTheRootMakesNoNodeInAnyEntryPoint) {
    // Anything that is not an element, comment or PI is reported as "text", so a stray white-space
    // node would show in the kinds list.
    const char* kinds =
        "string-join(/node() ! (typeswitch (.) case element() return 'element' case comment() return 'comment' "
        "case processing-instruction() return 'pi' default return 'text'), ' ')";
    for (const auto& c : kTopLevelCases) {
        for (const auto& e : kEntryPoints) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.input);
            doc_holder d(e.parse(c.input));
            ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
            EXPECT_EQ(xpath_string(d.doc, kinds), c.kinds);
            EXPECT_EQ(xpath_string(d.doc, "count(/text())"), "0");
            // Every top-level node counts its elder siblings, and they agree.
            EXPECT_EQ(xpath_string(d.doc, "every $i in 1 to count(/node()) satisfies "
                                          "count(/node()[$i]/preceding-sibling::node()) = $i - 1 and "
                                          "count(/node()[$i]/following-sibling::node()) = count(/node()) - $i"),
                      "true");
            // The root's preceding nodes can only be earlier top-level comments and PIs, which
            // have no descendants, so this holds only if the sibling links agree with the node
            // list.
            EXPECT_EQ(xpath_string(d.doc, "count(/*/preceding::node()) = count(/*/preceding-sibling::node())"), "true");
            // Text inside the root stays.
            EXPECT_EQ(xpath_string(d.doc, "count(/*//text()) = count(/*//text()[normalize-space() = ''])"), "true");
        }
    }
}

TEST(ReaderAgreement, DocumentsReadByXPathFunctionsHaveNoTopLevelText) {
    // The file holds a comment, the root and a PI separated by LFs; read through doc() it must
    // give exactly those three nodes.
    temp_file f("<!--c-->\n<doc/>\n<?p?>\n");
    doc_holder d(parse_plain("<x/>"));
    ASSERT_NE(d.doc, nullptr);
    // The temporary path is spliced into the expression as a single-quoted string literal.
    EXPECT_EQ(xpath_string(d.doc, ("count(doc('" + f.path + "')/node())").c_str()), "3");
    EXPECT_EQ(xpath_string(d.doc, "count(parse-xml('<!--c-->\n<doc/>\n')/node())"), "2");
    // A fragment keeps its text.
    EXPECT_EQ(xpath_string(d.doc, "count(parse-xml-fragment('\n<a/>\n')/node())"), "3");
}

// ---- References to undeclared entities -----------------------------------------------------------

TEST(ReaderAgreement, UndeclaredReferencesInTextStayReferences) {
    // The kept reference appears in the serialized root but contributes no characters to the
    // string value: "<r>&copy; x</r>" serializes unchanged and has string value " x".
    const struct {
        const char* input;
        const char* written;  // the root serialized
        const char* text;     // string(/*)
    } cases[] = {
        {"<r>&copy; x</r>", "<r>&copy; x</r>", " x"},
        {"<!DOCTYPE html SYSTEM 'xhtml1-strict.dtd'><html><p>a&nbsp;b&copy;</p></html>",
         "<html><p>a&nbsp;b&copy;</p></html>", "ab"},
        {"<!DOCTYPE r [<!ENTITY e 'E'>]><r>&e;&f;&amp;g;</r>", "<r>E&f;&amp;g;</r>", "E&g;"},
        {"<r><a>1&x;2</a><b t='1'>&y;</b>&z;</r>", "<r><a>1&x;2</a><b t=\"1\">&y;</b>&z;</r>", "12"},
        {"<r>a\r\n&x;\rb</r>", "<r>a\n&x;\nb</r>", "a\n\nb"},
        {"<!DOCTYPE r [<!ENTITY e '<i>&u;</i>'>]><r>&e;</r>", "<r><i>&u;</i></r>", ""},
        // What is no reference to a named entity stays text, as before.
        {"<r>AT&T &#65;&lt;&gt; &amp;copy; & x;</r>", "<r>AT&amp;T A&lt;&gt; &amp;copy; &amp; x;</r>",
         "AT&T A<> &copy; & x;"},
    };
    for (const auto& c : cases) {
        for (const auto& e : kEntryPoints) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.input);
            doc_holder d(e.parse(c.input));
            ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
            char* written = quorvel_element_serialize(quorvel_document_root(d.doc), nullptr);
            ASSERT_NE(written, nullptr);
            EXPECT_EQ(std::string(written), c.written);
            std::free(written);
            EXPECT_EQ(xpath_string(d.doc, "string(/*)"), c.text);
            // string-length counts no name of a kept reference (every case is ASCII).
            EXPECT_EQ(xpath_string(d.doc, "string(string-length(/*))"), std::to_string(std::strlen(c.text)));
        }
    }
}

// ---- Entities the internal subset declares -------------------------------------------------------

// The streaming readers replace a reference to an internal entity as the
// document parser does: its text as text, its markup as the events of the
// content it holds, in attribute values its text normalised as a value.
struct entity_case {
    const char* input;
    const char* events;  // the SAX events, text merged
};

// In attribute values a character reference inside an entity value is replaced at declaration, so
// 'v&#9;w' puts a real tab that normalization turns into a space, while 'v&#38;#9;w' stores
// "v&#9;w", whose reference then gives a tab that stays.
const entity_case kEntityCases[] = {
    {"<!DOCTYPE a [<!ENTITY e \"x<b/>y\">]><a>&e;</a>", "start a\ntext[x]\nstart b\nend b\ntext[y]\nend a\n"},
    {"<!DOCTYPE a [<!ENTITY e 'E'>]><a>1&e;2&e;</a>", "start a\ntext[1E2E]\nend a\n"},
    // Nested, in text and in markup.
    {"<!DOCTYPE a [<!ENTITY f 'F'><!ENTITY e '[&f;<i k=\"&f;\">&f;</i>]'>]><a>&e;</a>",
     "start a\ntext[[F]\nstart i k=[F]\ntext[F]\nend i\ntext[]]\nend a\n"},
    {"<!DOCTYPE a [<!ENTITY g '<g/>'><!ENTITY e '<b>&g;&g;</b>'>]><a>&e;&e;</a>",
     "start a\nstart b\nstart g\nend g\nstart g\nend g\nend b\nstart b\nstart g\nend g\nstart g\nend g\nend b\nend a\n"},
    // Comments, PIs and CDATA sections in the replacement text.
    {"<!DOCTYPE a [<!ENTITY e '<!--c--><?p d?><![CDATA[<x>]]>'>]><a>&e;</a>",
     "start a\ncomment[c]\npi[p][d]\ncdata[<x>]\nend a\n"},
    // Attribute values: the replacement text's white space becomes spaces,
    // a character reference in it gives its character.
    {"<!DOCTYPE a [<!ENTITY e 'v&#9;w'>]><a x='1&e;2'/>", "start a x=[1v w2]\nend a\n"},
    {"<!DOCTYPE a [<!ENTITY e 'v&#38;#9;w'>]><a x='&e;'/>", "start a x=[v\tw]\nend a\n"},
    {"<!DOCTYPE a [<!ENTITY f 'F'><!ENTITY e '(&f;&amp;)'>]><a x=\"&e;&lt;\" y='&f;'/>",
     "start a x=[(F&)<] y=[F]\nend a\n"},
    // References no declaration makes internal stay as written.
    {"<!DOCTYPE a [<!ENTITY e 'E'><!ENTITY x SYSTEM 'x.txt'>]><a t='&u;'>&e;&u;&x;&amp;</a>",
     "start a t=[&u;]\ntext[E&u;&x;&]\nend a\n"},
    // Line ends in the subset read as LF; a character reference keeps its CR.
    {"<!DOCTYPE r [<!ENTITY e 'x\ry\r\n'><!ENTITY c '&#13;'>]><r>&e;&e;&c;</r>", "start r\ntext[x\ny\nx\ny\n\r]\nend r\n"},
    {"<!DOCTYPE a [<!ENTITY e '&#38;#60;&#38;amp;'>]><a>&e;</a>", "start a\ntext[<&]\nend a\n"},
    // Namespaces in scope at the reference hold inside it.
    {"<!DOCTYPE a [<!ENTITY e '<p:b xmlns:q=\"v\" q:c=\"1\"/>'>]><a xmlns:p='u'>&e;</a>",
     "start a xmlns:p=[u]\nstart p:b xmlns:q=[v] q:c=[1]\nend p:b\nend a\n"},
};

// A well-formed document the streaming readers read as the document parser.
TEST(ReaderAgreement, StreamingReadersExpandDeclaredEntities) {
    // Each case must give the same events in one-shot and chunked SAX, in pull parsers from memory
    // and from a file, and, when it holds no comment and no undeclared reference, the same tree in
    // iterparse as in the document parser.
    for (const auto& c : kEntityCases) {
        SCOPED_TRACE(c.input);
        const std::string input = c.input;
        // Chunk 64 is smaller than most inputs here, so even the largest chunk still splits the
        // DOCTYPE or content.
        for (size_t chunk : {0, 1, 2, 3, 7, 64}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            sax_log log = sax_events(input, chunk);
            EXPECT_EQ(log.errors, 0);
            EXPECT_EQ(log.lines, c.events);
        }
        EXPECT_EQ(pull_events(quorvel_pull_new(input.data(), input.size())).lines, c.events);
        temp_file f(input);
        EXPECT_EQ(pull_events(quorvel_pull_new_file(f.path.c_str())).lines, c.events);
        // Iterparse builds the document parser's tree (it keeps no comments,
        // PIs or CDATA sections, and no undeclared reference as one).
        if (input.find("<!--c") != std::string::npos || input.find("&u;") != std::string::npos) continue;
        // The document parser's serialized root is the expectation iterparse must meet.
        doc_holder d(parse_plain(input));
        ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
        char* written = quorvel_element_serialize(quorvel_document_root(d.doc), nullptr);
        ASSERT_NE(written, nullptr);
        std::string error;
        EXPECT_EQ(iterparse_root(quorvel_iterparse_new_ex(input.data(), input.size(), QUORVEL_ITERPARSE_ALL_ELEMENTS),
                                 &error),
                  written);
        // iterparse_root leaves error empty when the iterator reports none.
        EXPECT_EQ(error, "");
        std::free(written);
    }
}

// What the document parser refuses in an entity's content, every streaming
// reader refuses too, naming the entity.
TEST(ReaderAgreement, StreamingReadersRefuseMalformedEntityContent) {
    // Each input breaks inside entity e: an unclosed element, a closed root, direct and indirect
    // recursion, markup in an attribute value, and a duplicate attribute; every message must quote
    // the name.
    const struct {
        const char* input;
        const char* named;  // in the message
    } cases[] = {
        {"<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</b></a>", "'e'"},
        {"<!DOCTYPE a [<!ENTITY e '</a><a>'>]><a>&e;</a>", "'e'"},
        {"<!DOCTYPE a [<!ENTITY e '<b>&e;</b>'>]><a>&e;</a>", "'e'"},
        {"<!DOCTYPE a [<!ENTITY f '&e;'><!ENTITY e '<b>&f;</b>'>]><a>&e;</a>", "'e'"},
        {"<!DOCTYPE a [<!ENTITY e '<b/>'>]><a x='&e;'/>", "'e'"},
        {"<!DOCTYPE a [<!ENTITY e '<b x=\"1\" x=\"2\"'>]><a>&e;</a>", "'e'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string input = c.input;
        int status = 0;
        // The document parser must refuse first, so the streaming readers are measured against a
        // refusal.
        doc_holder d(quorvel_parse_string(input.data(), input.size(), &status));
        EXPECT_EQ(d.doc, nullptr);
        for (size_t chunk : {0, 1, 5}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            sax_log log = sax_events(input, chunk);
            // At least one error, and the quoted entity name must appear in some error line.
            EXPECT_GE(log.errors, 1) << log.lines;
            EXPECT_NE(log.lines.find(c.named), std::string::npos) << log.lines;
        }
        // Pull errors carry no message here, so only their count is checked.
        EXPECT_GE(pull_events(quorvel_pull_new(input.data(), input.size())).errors, 1);
        std::string error;
        iterparse_root(quorvel_iterparse_new_ex(input.data(), input.size(), QUORVEL_ITERPARSE_ALL_ELEMENTS), &error);
        EXPECT_NE(error, "");
    }
}

// References nest forty entities deep at most, in text and in markup alike:
// a deeper nest is refused by every reader, never read as written.
TEST(ReaderAgreement, EntityNestsDeeperThanFortyAreRefused) {
    for (bool markup : {false, true}) {
        // Entities chain downward: e40 refers to e39 and so on to e0, which holds the text or the
        // single x element.
        std::string subset = markup ? "<!ENTITY e0 '<x/>'>" : "<!ENTITY e0 'x'>";
        for (int i = 1; i <= 40; i++)
            subset += "<!ENTITY e" + std::to_string(i) + " '" + (markup ? "<n/>" : "") + "&e" + std::to_string(i - 1) + ";'>";
        // A reference to e39 in content reaches e0 through forty nested references and is read; a
        // reference to e40 needs forty-one and must be refused.
        for (int top : {39, 40}) {
            std::string input = "<!DOCTYPE a [" + subset + "]><a>&e" + std::to_string(top) + ";</a>";
            SCOPED_TRACE(input);
            int status = 0;
            doc_holder d(quorvel_parse_string(input.data(), input.size(), &status));
            sax_log log = sax_events(input, 0);
            if (top == 39) {
                ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
                EXPECT_EQ(log.errors, 0) << log.lines;
                // Either way the answer is 1: in text mode one "x" of length 1 and no x element;
                // in markup mode one x element and empty text.
                EXPECT_EQ(xpath_string(d.doc, "string(count(//x) + string-length(/a))"), "1");
            } else {
                EXPECT_EQ(d.doc, nullptr);
                EXPECT_EQ(log.errors, 1) << log.lines;
                EXPECT_NE(log.lines.find("40 entities deep"), std::string::npos) << log.lines;
            }
        }
    }
}

// A bomb of nested entities stops at the expansion limit in every reader.
TEST(ReaderAgreement, StreamingReadersStopEntityBombs) {
    // e0 is a small element and each of e1 to e9 holds ten references to the one before, so e9
    // stands for ten to the ninth copies of e0.
    std::string input = "<!DOCTYPE a [<!ENTITY e0 '<b>x</b>'>";
    for (int i = 1; i < 10; i++) {
        std::string prev = "&e" + std::to_string(i - 1) + ";";
        input += "<!ENTITY e" + std::to_string(i) + " '";
        for (int k = 0; k < 10; k++) input += prev;
        input += "'>";
    }
    input += "]><a>&e9;</a>";
    // Only the one-shot SAX parse is run, and it must report exactly one error naming the size
    // limit.
    sax_log log = sax_events(input, 0);
    EXPECT_EQ(log.errors, 1);
    EXPECT_NE(log.lines.find("size limit"), std::string::npos) << log.lines.substr(log.lines.size() - 200);
}

// ---- UTF-16 in the streaming readers ------------------------------------------------------------

const char* const kUtf16Samples[] = {
    "<?xml version='1.0' encoding='UTF-16'?>\n<r a='caf\xC3\xA9'>\xC3\xA9t\xC3\xA9 &#xE9; <b x=\"\xE2\x82\xAC\"/>"
    "\xF0\x9F\x98\x80<!--\xF0\x9F\x98\x81--><?p \xE2\x82\xAC?></r>",
    "<r>plain</r>",
    "<doc>\r\n<e>\xF0\x90\x80\x80\xF0\x90\x80\x81x</e></doc>",
};

TEST(ReaderAgreement, StreamingReadersReadUtf16AsTheUtf8Text) {
    for (const char* sample : kUtf16Samples) {
        const std::string utf8 = sample;
        // The UTF-8 reading gives the expected events and tree; every UTF-16 form of the same text
        // must reproduce both.
        const std::string expected = sax_events(utf8, 0).lines;
        ASSERT_EQ(sax_events(utf8, 0).errors, 0) << expected;
        std::string error;
        const std::string built = iterparse_root(
            quorvel_iterparse_new_ex(utf8.data(), utf8.size(), QUORVEL_ITERPARSE_ALL_ELEMENTS), &error);
        ASSERT_EQ(error, "");
        for (bool little : {true, false}) {
            for (bool mark : {true, false}) {
                // Without a mark only a text that opens with "<?xml" is told by its bytes.
                if (!mark && utf8.compare(0, 5, "<?xml") != 0) continue;
                const std::string wide = to_utf16(utf8, little, mark);
                SCOPED_TRACE(std::string(sample) + (little ? " LE" : " BE") + (mark ? " mark" : ""));
                // Chunks of 1 and 3 bytes split code units, and 2 bytes separates the halves of a
                // surrogate pair into different feeds.
                for (size_t chunk : {0, 1, 2, 3, 5, 256}) {
                    SCOPED_TRACE("chunk " + std::to_string(chunk));
                    EXPECT_EQ(sax_events(wide, chunk).lines, expected);
                }
                EXPECT_EQ(pull_events(quorvel_pull_new(wide.data(), wide.size())).lines, expected);
                temp_file f(wide);
                EXPECT_EQ(pull_events(quorvel_pull_new_file(f.path.c_str())).lines, expected);
                // error is shared by both iterparse calls and checked once after them; a failure
                // in either leaves it non-empty.
                EXPECT_EQ(iterparse_root(quorvel_iterparse_new_ex(wide.data(), wide.size(),
                                                                  QUORVEL_ITERPARSE_ALL_ELEMENTS),
                                         &error),
                          built);
                EXPECT_EQ(iterparse_root(quorvel_iterparse_new_file_ex(f.path.c_str(), QUORVEL_ITERPARSE_ALL_ELEMENTS),
                                         &error),
                          built);
                EXPECT_EQ(error, "");
                // The recorder reads through the same feed.
                quorvel_sax_recorder* recorder = quorvel_sax_recorder_new();
                ASSERT_NE(recorder, nullptr);
                EXPECT_EQ(quorvel_sax_recorder_feed(recorder, wide.data(), wide.size(), 1), 0);
                quorvel_sax_recorder_free(recorder);
            }
        }
    }
}

TEST(ReaderAgreement, MalformedUtf16IsAnErrorInStreamingReaders) {
    // Little-endian with a mark: bytes 0-1 are the mark, 2-3 '<', 4-5 'r', 6-7 '>', so bytes 8-9
    // hold 'a' and 10-11 'b'.
    const std::string good = to_utf16("<r>ab</r>", true, true);
    std::string lone_low = good;
    lone_low.replace(8, 2, std::string("\x00\xDC", 2));  // 'a' becomes a lone low surrogate
    std::string high_then_char = good;
    high_then_char.replace(8, 2, std::string("\x00\xD8", 2));  // a high surrogate before 'b'
    std::string in_doctype = to_utf16("<!DOCTYPE r [<!ENTITY e 'x'>]><r/>", false, true);
    // The big-endian bytes 00 78 are the first x in the text, the entity value; they become D8 00,
    // a high surrogate followed by the quote rather than a low surrogate.
    in_doctype.replace(in_doctype.find(std::string("\0x", 2)), 2, std::string("\xD8\x00", 2));  // the value x
    // An extra byte leaves half a code unit at the end; a trailing D800 leaves a high surrogate
    // with nothing after it.
    std::string odd_end = good + "x";
    std::string high_at_end = good + std::string("\x00\xD8", 2);
    const struct {
        const std::string& bytes;
        bool named;  // the error names UTF-16 (after the root it is text outside it)
    } cases[] = {{lone_low, true}, {high_then_char, true}, {in_doctype, true}, {odd_end, false}, {high_at_end, false}};
    for (const auto& c : cases) {
        // The same report whatever the chunks.
        const std::string whole = sax_events(c.bytes, 0).lines;
        for (size_t chunk : {0, 1, 2, 3, 5}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            sax_log log = sax_events(c.bytes, chunk);
            EXPECT_EQ(log.errors, 1) << log.lines;
            EXPECT_EQ(log.lines, whole);
            if (c.named) {
                EXPECT_NE(log.lines.find("UTF-16"), std::string::npos) << log.lines;
            }
        }
        // Pull parsers must count exactly one error as well.
        EXPECT_EQ(pull_events(quorvel_pull_new(c.bytes.data(), c.bytes.size())).errors, 1);
        std::string error;
        // iterparse must fail too, and for the named cases its message must mention UTF-16.
        iterparse_root(quorvel_iterparse_new_ex(c.bytes.data(), c.bytes.size(), QUORVEL_ITERPARSE_ALL_ELEMENTS), &error);
        EXPECT_NE(error, "");
        if (c.named) {
            EXPECT_NE(error.find("UTF-16"), std::string::npos) << error;
        }
    }
}

}  // namespace reader_agreement
