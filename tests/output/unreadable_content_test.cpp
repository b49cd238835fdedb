// Content that no XML parser reads back (a comment holding "--", PI data
// holding "?>", a character outside XML's set, a namespace declaration XML
// forbids) is refused by every writer with a message that names the node,
// whether the tree came from the lenient parser or the tree API. What the
// writers do accept reads back in strict mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "quorvel.h"

namespace unreadable_content {

// Returns an empty string when the library reports no message, so the `find` checks below never
// build a `std::string` from a null pointer, which is undefined.
std::string last_error() { return quorvel_last_error() ? quorvel_last_error() : ""; }

// True only when a strict parse both returns a document and leaves `status` at zero; a parse that
// returns a document with a nonzero status still counts as a failure.
bool reads_back_strictly(const char* text) {
    // These options differ from those in `lenient` only in the second field, which is set to 1
    // here.
    CParseOptions strict{0, 1, 0, 0};
    int status = 0;
    quorvel_document* d = quorvel_parse_string_ex(text, std::strlen(text), &strict, &status);
    // The document is freed at once because only the parse outcome matters; the later test
    // compares the pointer value and never dereferences it.
    if (d) quorvel_document_free(d);
    return d != nullptr && status == 0;
}

// Which writers must refuse: every one, or those that write what the case
// puts where they look (element ways miss the top level; canonical XML
// without comments misses comments).
enum reach : unsigned {
    // Each writer group has its own bit, so a case's `must` mask can name several groups at once
    // and `reach & must` picks out the writers that must refuse.
    kDocument = 1,       // document forms and the file
    kElement = 2,        // element forms (root element)
    kCanonical = 4,      // canonical XML, inclusive, document and subtree
    kWithComments = 8,   // canonical XML with comments, inclusive and exclusive
    kEverywhere = kDocument | kElement | kCanonical | kWithComments,
    // kCanonical is left out because canonical XML without comments drops comments, so it never
    // meets the bad text. Example: 1|2|8 = 11.
    kComments = kDocument | kElement | kWithComments,
};

struct written {
    const char* way;
    unsigned reach;
    char* text;
};

// Every writer on doc: each one in `must` answers NULL with a message
// holding `fragment`; any other answer reads back in strict mode.
void expect_refused_everywhere(quorvel_document* doc, unsigned must, const std::string& fragment) {
    // The root is fetched once; every element and subtree way writes this same root.
    quorvel_element* root = quorvel_document_root(doc);
    // These options are shared by the indented and laid-out ways, for both the document and
    // element forms.
    quorvel_serialize_options indented{2, 0, nullptr};
    quorvel_serialize_ext_options laid_out{};
    laid_out.indent_text = 1;  // the general walk
    quorvel_serialize_ext_options expanded{};
    expanded.expand_empty = 1;
    using make = std::function<char*()>;
    // For the canonical subtree way, `reach` is kCanonical only when `must` has the kElement bit,
    // because the subtree holds only what is under the root. Example: the top-level PI case has
    // `must` 1|4|8 = 13, which lacks bit 2, so `reach` is 0 and that output must instead read back
    // strictly.
    struct way {
        const char* name;
        unsigned reach;
        make run;
    } ways[] = {
        {"document", kDocument, [&] { return quorvel_document_serialize(doc, nullptr); }},
        {"document indented", kDocument, [&] { return quorvel_document_serialize(doc, &indented); }},
        {"document laid out", kDocument, [&] { return quorvel_document_serialize_ext(doc, &indented, &laid_out); }},
        {"document expanded", kDocument, [&] { return quorvel_document_serialize_ext(doc, nullptr, &expanded); }},
        {"serialize_document", kDocument, [&] { return quorvel_serialize_document(doc); }},
        {"element", kElement, [&] { return quorvel_element_serialize(root, nullptr); }},
        {"element indented", kElement, [&] { return quorvel_element_serialize(root, &indented); }},
        {"element laid out", kElement, [&] { return quorvel_element_serialize_ext(root, &indented, &laid_out); }},
        {"canonical", kCanonical, [&] { return quorvel_c14n_canonicalize(doc); }},
        {"canonical subtree", kCanonical & (must & kElement ? ~0u : 0u),
         [&] { return quorvel_c14n_canonicalize_subtree(root); }},
        {"canonical with comments", kWithComments, [&] { return quorvel_c14n_canonicalize_ex(doc, nullptr, 0, nullptr, 1); }},
        {"exclusive with comments", kWithComments, [&] { return quorvel_c14n_canonicalize_ex(doc, nullptr, 1, nullptr, 1); }},
    };
    for (way& w : ways) {
        // Names the way in any failure reported during this pass, since a single case runs all
        // twelve ways.
        SCOPED_TRACE(w.name);
        char* text = w.run();
        // A nonzero AND means this way writes where the bad content sits, so it must refuse.
        if (w.reach & must) {
            // If the writer did not refuse, the text it produced is streamed into the failure
            // message.
            EXPECT_EQ(text, nullptr) << text;
            // The message is checked only after a real refusal; a stale message from an earlier
            // call would otherwise be tested against the fragment.
            if (!text) {
                EXPECT_NE(last_error().find(fragment), std::string::npos) << last_error();
            }
        } else if (text) {
            // A way outside `must` may still return null without failing here, but any text it
            // does produce must parse in strict mode.
            EXPECT_TRUE(reads_back_strictly(text)) << text;
        }
        // Each output is released only after the read-back check is done with it.
        quorvel_free_string(text);
    }
    // The file writer counts among the document forms, so it is exercised only when `must` carries
    // kDocument.
    if (must & kDocument) {
        // `mkstemp` overwrites the six X characters in place, so the template must be a writable
        // array, not a string literal.
        char path[] = "/tmp/quorvel_unreadable_XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        // The descriptor is closed straight away; the file exists only so that the save has a real
        // path to target.
        close(fd);
        // Beyond refusing, the save must return this specific error code and leave a message
        // naming the node.
        EXPECT_EQ(quorvel_document_save_file(doc, path, nullptr), QUORVEL_ERR_INVALID_ARGUMENT);
        EXPECT_NE(last_error().find(fragment), std::string::npos) << last_error();
        // The temporary file is removed whether or not the save wrote anything to it.
        std::remove(path);
    }
}

// Builds a fresh `<r><c>text</c></r>` for each case; the out-parameters let the case hang bad
// content on either element.
quorvel_document* tree(quorvel_element** root, quorvel_element** child) {
    quorvel_document* doc = quorvel_document_create();
    *root = quorvel_element_create(doc, "r");
    quorvel_document_set_root(doc, *root);
    *child = quorvel_element_create_child(*root, "c");
    quorvel_element_set_text(*child, "text");
    return doc;
}

// No status pointer is passed, so only a null return signals that the lenient parse failed.
quorvel_document* lenient(const std::string& xml) {
    CParseOptions options{0, 0, 0, 0};
    return quorvel_parse_string_ex(xml.data(), xml.size(), &options, nullptr);
}

struct built_case {
    const char* what;
    std::function<quorvel_document*()> build;
    unsigned must;
    // Each of the twelve ways in `must` has its message checked against this fragment.
    const char* fragment;  // what the message must hold
};

TEST(UnreadableContent, RefusedByEveryWriterWithTheNodeNamed) {
    quorvel_element* r = nullptr;
    quorvel_element* c = nullptr;
    // Accepts any creator that takes a document and a string, which covers the comment, text,
    // CDATA and entity reference node creators; the node made is appended under `c`.
    auto child_node = [&](quorvel_node* (*create)(quorvel_document*, const char*), const char* text) {
        quorvel_document* doc = tree(&r, &c);
        quorvel_element_append_child(c, create(doc, text));
        return doc;
    };
    const built_case cases[] = {
        // Comments.
        {"comment with --", [&] { return child_node(quorvel_comment_node_create, "a--b"); }, kComments, "\"--\""},
        {"comment of dashes", [&] { return child_node(quorvel_comment_node_create, "---"); }, kComments, "\"--\""},
        {"comment ending in -", [&] { return child_node(quorvel_comment_node_create, "a -"); }, kComments, "'-'"},
        {"comment with a control", [&] { return child_node(quorvel_comment_node_create, "a\x01"); }, kComments,
         "U+0001"},
        {"top-level comment ending in -",
         [&] {
             // A comment outside the root is missed by the element forms, and canonical XML
             // without comments drops it, so only document writers and canonical-with-comments
             // must refuse.
             quorvel_document* doc = tree(&r, &c);
             quorvel_document_add_comment(doc, "x-");
             return doc;
         },
         kDocument | kWithComments, "comment"},
        {"parsed comment with a form feed", [&] { return lenient("<r><!--a\x0C--><c/></r>"); }, kComments, "U+000C"},
        // Processing instructions.
        {"PI data with ?>",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             quorvel_element_append_child(c, quorvel_pi_node_create(doc, "t", "a?>b"));
             return doc;
         },
         kEverywhere, "\"?>\""},
        {"top-level PI data with ?>",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // Canonical XML keeps top-level PIs, so here kCanonical joins the document forms
             // while kElement stays out.
             quorvel_document_append_pi(doc, "top", "x ?>");
             return doc;
         },
         kDocument | kCanonical | kWithComments, "\"top\""},
        {"PI data with a control",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // Appended to the root rather than to `c`, so the bad PI sits directly under the
             // element that the element forms write.
             quorvel_element_append_child(r, quorvel_pi_node_create(doc, "t", "a\x1F"));
             return doc;
         },
         kEverywhere, "U+001F"},
        // Characters outside XML's set, parsed leniently or set through the API.
        {"parsed text with a form feed", [&] { return lenient("<r><c>a\x0C" "b</c></r>"); }, kEverywhere,
         "\"c\" holds the character U+000C"},
        {"parsed text with U+FFFE", [&] { return lenient("<r>x<c>\xEF\xBF\xBE</c></r>"); }, kEverywhere, "U+FFFE"},
        {"mixed text with U+0001", [&] { return lenient("<r>a<b/>tail\x01</r>"); }, kEverywhere,
         "\"r\" holds the character U+0001"},
        {"long text with a control past sixteen bytes",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // The U+0008 sits at byte 33, after 32 plain bytes and a dash.
             quorvel_element_set_text(c, "0123456789abcdef0123456789abcdef-\x08-");
             return doc;
         },
         kEverywhere, "U+0008"},
        {"text node with U+FFFF",
         [&] { return child_node(quorvel_text_node_create, "a\xEF\xBF\xBF"); }, kEverywhere, "U+FFFF"},
        {"CDATA with a control", [&] { return child_node(quorvel_cdata_node_create, "x\x02y"); }, kEverywhere,
         "U+0002"},
        {"parsed attribute with a form feed", [&] { return lenient("<r><c title='a\x0C'/></r>"); }, kEverywhere,
         "attribute \"title\" holds the character U+000C"},
        {"attribute set with U+0001",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // Set through the API rather than parsed, so no parser check has ever looked at the
             // value.
             quorvel_element_set_attribute(c, "data-x", "v\x01");
             return doc;
         },
         kEverywhere, "\"data-x\""},
        // Namespace declarations XML forbids.
        {"xml bound elsewhere",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // Only document and element forms must refuse; canonical output of this tree must
             // read back strictly.
             quorvel_element_add_namespace_definition(c, "xml", "urn:other");
             return doc;
         },
         kDocument | kElement, "\"xml\""},
        {"xmlns declared",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             quorvel_element_add_namespace_definition(c, "xmlns", "urn:x");
             return doc;
         },
         kDocument | kElement | kCanonical, "\"xmlns\""},
        {"prefix declared twice",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // Both declarations sit on the same element, which is what makes the prefix a
             // duplicate.
             quorvel_element_add_namespace_definition(r, "p", "urn:a");
             quorvel_element_add_namespace_definition(r, "p", "urn:b");
             return doc;
         },
         kDocument | kElement, "declared twice"},
        {"default declared twice",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             quorvel_element_add_namespace_definition(c, nullptr, "urn:a");
             // A null prefix and an empty prefix both name the default namespace, so the second
             // call declares the default again.
             quorvel_element_add_namespace_definition(c, "", "urn:b");
             return doc;
         },
         kDocument | kElement, "declared twice"},
        {"other prefix bound to the xml namespace",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // Binds a prefix other than `xml` to the XML namespace name, which makes canonical
             // forms refuse too.
             quorvel_element_add_namespace_definition(r, "q", "http://www.w3.org/XML/1998/namespace");
             return doc;
         },
         kDocument | kElement | kCanonical, "\"q\""},
        {"declaration in the attribute chain",
         [&] {
             quorvel_document* doc = tree(&r, &c);
             // A declaration set as a plain attribute must still be caught by the writers as a
             // declaration.
             quorvel_element_set_attribute(c, "xmlns:xml", "urn:other");
             return doc;
         },
         kDocument | kElement, "\"xml\""},
        {"parsed declaration of xmlns", [&] { return lenient("<r><c xmlns:xmlns='urn:x'/></r>"); },
         kDocument | kElement, "\"xmlns\""},
        {"parsed xml bound elsewhere", [&] { return lenient("<r xmlns:xml='urn:y'><c/></r>"); }, kDocument | kElement,
         "\"xml\""},
        // A reference node whose name is no name.
        {"entity reference named badly", [&] { return child_node(quorvel_entity_ref_node_create, "a b"); },
         kDocument | kElement, "\"a b\""},
    };
    for (const built_case& k : cases) {
        SCOPED_TRACE(k.what);
        quorvel_document* doc = k.build();
        // A case that fails to build stops the whole test, since the refusal checks need a
        // document.
        ASSERT_NE(doc, nullptr) << last_error();
        expect_refused_everywhere(doc, k.must, k.fragment);
        quorvel_document_free(doc);
    }
}

// Content next to what is refused is written, and reads back strictly.
TEST(UnreadableContent, NearMissesAreWritten) {
    struct near_miss {
        const char* what;
        // Parsed leniently so the near miss reaches the writers just as the refused cases do.
        const char* xml;  // read leniently, written by every writer
        const char* shows;  // the document output holds this
    } cases[] = {
        {"comment with single dashes", "<r><!-- a-b - c --></r>", "<!-- a-b - c -->"},
        {"PI data with ? and >", "<r><?t a? >b?></r>", "<?t a? >b?>"},
        {"text with TAB, LF and CR reference", "<r>a\tb\nc&#13;d</r>", "a\tb\nc&#13;d"},
        {"fullwidth letters and U+FFFD", "<r a='\xEF\xBC\xA1\xEF\xBF\xBD'>\xEF\xBC\xA1\xEF\xBF\xBD</r>",
         "\xEF\xBC\xA1\xEF\xBF\xBD"},
        {"xml bound to its own namespace", "<r xmlns:xml='http://www.w3.org/XML/1998/namespace' xml:lang='en'/>",
         "xml:lang=\"en\""},
        {"prefix declared on two elements", "<p:r xmlns:p='urn:a'><p:c xmlns:p='urn:b'/></p:r>",
         "<p:c xmlns:p=\"urn:b\"/>"},
        {"attribute TAB and LF references", "<r a='x&#9;y&#10;z'/>", "a=\"x&#9;y&#10;z\""},
    };
    for (const near_miss& k : cases) {
        SCOPED_TRACE(k.what);
        quorvel_document* doc = lenient(k.xml);
        ASSERT_NE(doc, nullptr) << last_error();
        // The default document writer must accept the input, and its output must carry the
        // expected text unchanged.
        char* text = quorvel_document_serialize(doc, nullptr);
        ASSERT_NE(text, nullptr) << last_error();
        EXPECT_NE(std::string(text).find(k.shows), std::string::npos) << text;
        EXPECT_TRUE(reads_back_strictly(text)) << text;
        quorvel_free_string(text);
        // A `must` of zero asks no writer to refuse, so the empty fragment is never consulted;
        // every non-null output must read back strictly.
        expect_refused_everywhere(doc, 0, "");
        quorvel_document_free(doc);
    }
}

// HTML output reads back as HTML, which takes these characters and comments:
// they are written there as ever, and XML output of an HTML document
// replaces them.
TEST(UnreadableContent, HtmlOutputKeepsWhatHtmlReads) {
    // Because the document is HTML, the HTML writer below keeps the form feed and the "--" that
    // XML writers refuse.
    quorvel_document* doc = quorvel_document_create_html();
    ASSERT_NE(doc, nullptr);
    quorvel_element* html = quorvel_element_create(doc, "html");
    quorvel_document_set_root(doc, html);
    quorvel_element* p = quorvel_element_create_child(html, "p");
    // The literal is split after the escape so that "b" does not become part of the hex escape
    // `\x0C`.
    quorvel_element_set_text(p, "a\x0C" "b");
    quorvel_element_append_child(p, quorvel_comment_node_create(doc, "x--y"));
    char* text = quorvel_document_serialize_html(doc, nullptr);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_NE(std::string(text).find("a\x0C" "b"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("<!--x--y-->"), std::string::npos) << text;
    quorvel_free_string(text);
    quorvel_serialize_ext_options as_xml{};
    // With `method` set to -1, the text from this writer must parse as strict XML even though the
    // tree holds a form feed and a comment containing "--".
    as_xml.method = -1;
    text = quorvel_document_serialize_ext(doc, nullptr, &as_xml);
    ASSERT_NE(text, nullptr) << last_error();
    EXPECT_TRUE(reads_back_strictly(text)) << text;
    quorvel_free_string(text);
    quorvel_document_free(doc);
}

}  // namespace unreadable_content
