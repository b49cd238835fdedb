// Differential run against gumbo: generated page-shaped documents (head
// content, navigation, articles with inline markup, lists, tables, forms,
// comments, references, the usual slips of hand-written markup: unclosed
// paragraphs, list items and cells, misnested and stray formatting tags, a
// stray html tag in the body)
// are parsed by both, dumped in html5lib's form and compared. A difference
// is accepted only when the document holds a construct whose tree this
// parser builds differently by design (the reasons of the html5lib known-
// failures list); any other difference fails with the document.
//
// Linked against gumbo only here: gumbo is an oracle, not a dependency.
#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "html/html_test_util.h"
#include "quorvel.h"
#include "support/sanitizers.h"

namespace {

// ---- gumbo's tree in html5lib's form ----

std::string gumbo_name(const GumboElement& e) {
    if (e.tag != GUMBO_TAG_UNKNOWN) {
        std::string n = gumbo_normalized_tagname(e.tag);
        if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
            GumboStringPiece piece = e.original_tag;
            gumbo_tag_from_original_text(&piece);
            if (const char* adjusted = gumbo_normalize_svg_tagname(&piece)) n = adjusted;
        }
        return n;
    }
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string n(piece.data, piece.length);
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
        if (const char* adjusted = gumbo_normalize_svg_tagname(&piece)) return adjusted;
        return n;
    }
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

void gumbo_dump(const GumboNode* n, int depth, std::string& out) {
    std::string indent = "| " + std::string(static_cast<size_t>(depth) * 2, ' ');
    switch (n->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& e = n->v.element;
            std::string prefix = e.tag_namespace == GUMBO_NAMESPACE_SVG      ? "svg "
                                 : e.tag_namespace == GUMBO_NAMESPACE_MATHML ? "math "
                                                                             : "";
            out += indent + "<" + prefix + gumbo_name(e) + ">\n";
            std::vector<std::pair<std::string, std::string>> attrs;
            for (unsigned i = 0; i < e.attributes.length; i++) {
                auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
                std::string name = a->name;
                if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK) name = "xlink " + name;
                if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XML) name = "xml " + name;
                if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XMLNS && name != "xmlns") name = "xmlns " + name;
                attrs.emplace_back(name, a->value);
            }
            std::sort(attrs.begin(), attrs.end());
            for (auto& [k, v] : attrs) out += indent + "  " + k + "=\"" + v + "\"\n";
            int child_depth = depth + 1;
            if (n->type == GUMBO_NODE_TEMPLATE) {
                out += indent + "  content\n";
                child_depth++;
            }
            // Adjacent text children are one text node in a DOM.
            std::string pending;
            bool has_pending = false;
            auto flush = [&] {
                if (has_pending)
                    out += "| " + std::string(static_cast<size_t>(child_depth) * 2, ' ') + "\"" + pending + "\"\n";
                pending.clear();
                has_pending = false;
            };
            for (unsigned i = 0; i < e.children.length; i++) {
                auto* c = static_cast<const GumboNode*>(e.children.data[i]);
                if (c->type == GUMBO_NODE_TEXT || c->type == GUMBO_NODE_WHITESPACE || c->type == GUMBO_NODE_CDATA) {
                    pending += c->v.text.text;
                    has_pending = true;
                    continue;
                }
                flush();
                gumbo_dump(c, child_depth, out);
            }
            flush();
            break;
        }
        case GUMBO_NODE_COMMENT: out += indent + "<!-- " + n->v.text.text + " -->\n"; break;
        default: break;
    }
}

std::string gumbo_document(const std::string& text) {
    GumboOutput* g = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    std::string out;
    const GumboDocument& d = g->document->v.document;
    if (d.has_doctype) {
        out += std::string("| <!DOCTYPE ") + d.name;
        if (*d.public_identifier || *d.system_identifier)
            out += std::string(" \"") + d.public_identifier + "\" \"" + d.system_identifier + "\"";
        out += ">\n";
    }
    for (unsigned i = 0; i < d.children.length; i++)
        gumbo_dump(static_cast<const GumboNode*>(d.children.data[i]), 0, out);
    gumbo_destroy_output(&kGumboDefaultOptions, g);
    return out;
}

std::string quorvel_document_dump(const std::string& text) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_html_string(text.data(), text.size(), &status);
    if (!doc) return "(no document)\n";
    std::string out = html_test::html5lib_dump(doc);
    quorvel_document_free(doc);
    return out;
}

// ---- generated pages ----

struct rng {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    bool chance(uint32_t percent) { return below(100) < percent; }
};

const char* const kWords[] = {"news", "market", "the", "of", "report", "city", "data", "open", "value", "world",
                              "&amp;", "caf&eacute;", "&lt;tag&gt;", "&copy; 2024", "a&nbsp;b", "x < y"};

std::string words(rng& r, int n) {
    std::string s;
    for (int i = 0; i < n; i++) {
        if (i) s += ' ';
        s += kWords[r.below(16)];
    }
    return s;
}

const char* const kInline[] = {"b", "i", "em", "strong", "a", "span", "code", "small", "u", "s"};

// A run of inline content; with slips, formatting tags are sometimes left
// open, closed in the wrong order, or closed without being open.
std::string inline_run(rng& r, bool slips, int depth = 0) {
    std::string s = words(r, 1 + static_cast<int>(r.below(6)));
    int parts = static_cast<int>(r.below(4));
    for (int i = 0; i < parts; i++) {
        const char* tag = kInline[r.below(10)];
        std::string open = std::string("<") + tag;
        if (std::string(tag) == "a") open += " href=\"/p/" + std::to_string(r.below(100)) + "?a=1&amp;b=2\"";
        if (r.chance(20)) open += " class=\"k" + std::to_string(r.below(5)) + "\"";
        open += ">";
        s += " " + open + words(r, 1 + static_cast<int>(r.below(3)));
        if (depth < 2 && r.chance(30)) s += " " + inline_run(r, slips, depth + 1);
        // A block inside inline markup, or a link inside a link.
        if (slips && r.chance(8)) s += std::string(r.chance(50) ? "<p>" : "<div>") + words(r, 2);
        if (slips && r.chance(5)) s += "<a href=\"/n\">" + words(r, 1);
        if (slips && r.chance(5)) s += std::string("</") + kInline[r.below(10)] + ">";
        if (slips && r.chance(10)) {
            // left open
        } else if (slips && r.chance(10)) {
            const char* other = kInline[r.below(10)];
            s += std::string("</") + other + ">" + words(r, 1) + "</" + tag + ">";
        } else {
            s += std::string("</") + tag + ">";
        }
        if (r.chance(10)) s += "<br>";
        s += " " + words(r, 1 + static_cast<int>(r.below(3)));
    }
    return s;
}

std::string block(rng& r, bool slips, int depth);

std::string blocks(rng& r, bool slips, int depth, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += block(r, slips, depth);
    return s;
}

std::string block(rng& r, bool slips, int depth) {
    switch (depth > 3 ? r.below(3) : r.below(11)) {
        case 0:
        case 1: return "<p>" + inline_run(r, slips) + (slips && r.chance(40) ? "\n" : "</p>\n");
        case 2: return "<h" + std::to_string(1 + r.below(4)) + ">" + words(r, 3) + "</h" + std::to_string(1 + r.below(4)) + ">\n";
        case 3: {
            std::string s = r.chance(50) ? "<ul>" : "<ol>";
            int n = 1 + static_cast<int>(r.below(5));
            for (int i = 0; i < n; i++) s += "<li>" + inline_run(r, slips) + (slips && r.chance(50) ? "" : "</li>");
            return s + (s.compare(0, 4, "<ul>") == 0 ? "</ul>\n" : "</ol>\n");
        }
        case 4: {
            std::string s = "<table class=\"t\">";
            if (r.chance(30)) s += "<caption>" + words(r, 2) + "</caption>";
            if (r.chance(30)) s += "<thead><tr><th>" + words(r, 1) + "<th>" + words(r, 1) + "</thead>";
            bool tbody = r.chance(50);
            if (tbody) s += "<tbody>";
            int rows = 1 + static_cast<int>(r.below(4));
            for (int i = 0; i < rows; i++) {
                s += "<tr>";
                int cells = 1 + static_cast<int>(r.below(3));
                for (int k = 0; k < cells; k++) {
                    s += "<td>";
                    if (r.chance(20))
                        s += blocks(r, slips, depth + 1, 1);
                    else
                        s += inline_run(r, slips);
                    if (!slips || r.chance(50)) s += "</td>";
                }
                if (!slips || r.chance(50)) s += "</tr>";
                s += "\n";
            }
            if (tbody) s += "</tbody>";
            return s + "</table>\n";
        }
        case 5: {
            std::string s = "<form action=\"/s\"><label>" + words(r, 1) + "</label><input type=\"text\" name=\"q\">";
            if (r.chance(50)) s += "<input type=hidden name=t value=1>";
            if (r.chance(50))
                s += "<select name=o><option value=1>" + words(r, 1) + "<option value=2 selected>" + words(r, 1) +
                     "</select>";
            if (r.chance(30)) s += "<textarea>" + words(r, 3) + "</textarea>";
            return s + "<button type=submit>" + words(r, 1) + "</button></form>\n";
        }
        case 6: return "<!-- " + words(r, 2) + " -->\n";
        case 7: return "<img src=\"/i/" + std::to_string(r.below(50)) + ".png\" alt=\"" + words(r, 1) + "\">\n";
        case 8: return "<blockquote>" + blocks(r, slips, depth + 1, 1 + static_cast<int>(r.below(2))) + "</blockquote>\n";
        case 9: return "<dl><dt>" + words(r, 1) + "<dd>" + inline_run(r, slips) + "</dl>\n";
        default: {
            const char* tag = r.chance(50) ? "div" : (r.chance(50) ? "section" : "article");
            std::string s = std::string("<") + tag + " class=\"b" + std::to_string(r.below(9)) + "\">\n";
            s += blocks(r, slips, depth + 1, 1 + static_cast<int>(r.below(4)));
            if (!slips || r.chance(85)) s += std::string("</") + tag + ">\n";
            return s;
        }
    }
}

std::string page(rng& r) {
    bool slips = r.chance(60);
    std::string s;
    if (r.chance(80)) s += "<!DOCTYPE html>\n";
    bool html_tag = r.chance(80);
    if (html_tag) s += "<html lang=\"en\">\n";
    bool head_tag = r.chance(70);
    if (head_tag) s += "<head>\n";
    s += "<meta charset=\"utf-8\">\n<title>" + words(r, 3) + "</title>\n";
    if (r.chance(60)) s += "<link rel=\"stylesheet\" href=\"/s.css\">\n";
    if (r.chance(50)) s += "<script>var a = 1 < 2 && \"</p>\";</script>\n";
    if (r.chance(40)) s += "<style>p > b { color: red }</style>\n";
    if (r.chance(30)) s += "<!-- head comment -->\n";
    if (head_tag && r.chance(80)) s += "</head>\n";
    bool body_tag = r.chance(80);
    if (body_tag) s += "<body class=\"page\">\n";
    if (r.chance(60)) {
        s += "<nav><ul>";
        for (int i = 0; i < 4; i++) s += "<li><a href=\"/" + std::to_string(i) + "\">" + words(r, 1) + "</a>";
        s += "</ul></nav>\n";
    }
    s += blocks(r, slips, 0, 3 + static_cast<int>(r.below(8)));
    // A stray html tag in the body (pasted markup): it lends its
    // attributes, and the white space around it stays body text. Drawn
    // from a generator of its own, so the pages without one stay the same.
    rng side{r.state ^ 0x9E3779B97F4A7C15ull};
    if (slips && side.chance(15))
        s += std::string(side.chance(50) ? " " : "\n") + "<html lang=\"de\">" + (side.chance(50) ? "\n" : " ") +
             blocks(side, slips, 0, 1);
    if (r.chance(30)) s += "<footer><p>" + words(r, 4) + "</footer>\n";
    if (body_tag && r.chance(80)) s += "</body>\n";
    if (html_tag && r.chance(80)) s += "</html>\n";
    if (r.chance(10)) s += "<!-- trailing -->\n";
    return s;
}

// The reasons a generated page may be built differently, tested on its text.
std::string design_difference(const std::string& text) {
    // A form end tag closes the form only when it is the current node, so a
    // formatting element re-opened inside the form (an unclosed link before
    // it) keeps the form open for what follows.
    size_t link = text.find("<a href=\"/n\">");
    if (link != std::string::npos && text.find("<form", link) != std::string::npos) return "form end tag";
    // gumbo keeps the older content model of select (only option, optgroup
    // and a few other tags kept inside it); the standard now keeps any content.
    size_t sel = text.find("<select");
    while (sel != std::string::npos) {
        size_t close = text.find("</select>", sel);
        std::string inside = text.substr(sel + 7, close == std::string::npos ? std::string::npos : close - sel - 7);
        for (size_t p = inside.find('<'); p != std::string::npos; p = inside.find('<', p + 1)) {
            std::string rest = inside.substr(p + 1, 9);
            if (rest.compare(0, 6, "option") != 0 && rest.compare(0, 7, "/option") != 0 &&
                rest.compare(0, 8, "optgroup") != 0 && rest.compare(0, 9, "/optgroup") != 0)
                return "select content";
        }
        sel = text.find("<select", sel + 1);
    }
    return "";
}

// A sanitizer's run compares the first third of the same pages.
TEST(HtmlGumboDifferential, PageShapedDocuments) {
    rng r{20240611};
    std::map<std::string, int> accepted;
    int same = 0;
    const int kPages = sanitizers::any() ? 1000 : 3000;
    int failures = 0;
    // QUORVEL_GUMBO_REPORT names a file that receives every unexplained difference.
    const char* report_path = std::getenv("QUORVEL_GUMBO_REPORT");
    FILE* report = report_path ? std::fopen(report_path, "w") : nullptr;
    for (int i = 0; i < kPages; i++) {
        std::string text = page(r);
        std::string ours = quorvel_document_dump(text);
        std::string theirs = gumbo_document(text);
        if (ours == theirs) {
            same++;
            continue;
        }
        std::string reason = design_difference(text);
        if (!reason.empty()) {
            accepted[reason]++;
            continue;
        }
        if (report) std::fprintf(report, "#page %d\n%s\n#gumbo\n%s#quorvel\n%s#end\n", i, text.c_str(), theirs.c_str(), ours.c_str());
        if (++failures <= 3)
            ADD_FAILURE() << "page " << i << " differs from gumbo:\n" << text << "\n#gumbo\n" << theirs << "#quorvel\n"
                          << ours;
    }
    std::printf("gumbo differential: %d of %d pages identical, %d differ unexplained", same, kPages, failures);
    for (auto& [reason, n] : accepted) std::printf(", %d %s", n, reason.c_str());
    std::printf("\n");
    if (report) std::fclose(report);
    EXPECT_EQ(failures, 0);
}

// ---- pages in windows-1252, pages carrying xmlns attributes ----

// Replaces every from in s with to.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// Characters of windows-1252 in UTF-8 and as its bytes.
const char* const kLegacy[][2] = {{"\xC3\xA9", "\xE9"}, {"\xC3\xAF", "\xEF"}, {"\xE2\x80\x9C", "\x93"},
                                  {"\xE2\x80\x9D", "\x94"}, {"\xE2\x82\xAC", "\x80"}, {"\xE2\x80\x94", "\x97"},
                                  {"\xC5\xB8", "\x9F"}, {"\xC2\xA0", "\xA0"}};

// The declarations of windows-1252 a page may carry, under its labels.
const char* const kDeclarations[] = {
    "<meta charset=\"windows-1252\">",
    "<meta charset=iso-8859-1>",
    "<META CHARSET=\"Latin1\">",
    "<meta charset='us-ascii'>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
    "<meta content=\"text/html;charset=cp1252\" http-equiv=content-type>",
};

// A generated page mutated: text with characters of windows-1252 (and, in
// some pages, declared in windows-1252), xmlns and xmlns:p attributes on the
// html element and on blocks, and prefixed elements.
struct mutated_page {
    std::string utf8;    // what gumbo reads
    std::string bytes;   // what this parser reads
};

mutated_page mutate(rng& r) {
    std::string s = page(r);
    s = replaced(s, "city", "cit\xC3\xA9");
    s = replaced(s, "report", "\xE2\x80\x9Creport\xE2\x80\x9D");
    s = replaced(s, "world", "\xE2\x82\xAC" "world\xC2\xA0na\xC3\xAFve");
    s = replaced(s, "market", "market \xE2\x80\x94 \xC5\xB8");
    if (r.chance(60)) s = replaced(s, "<html lang=\"en\">", "<html lang=\"en\" xmlns=\"http://www.w3.org/1999/xhtml\">");
    if (r.chance(50)) s = replaced(s, "<div class=\"b", "<div xmlns=\"http://www.w3.org/1999/xhtml\" class=\"b");
    if (r.chance(40)) s = replaced(s, "<section class=\"b", "<section xmlns:o=\"urn:schemas-microsoft-com:office:office\" class=\"b");
    if (r.chance(40)) s = replaced(s, "<p>", "<p xmlns=\"urn:x\"><o:p>o</o:p>");
    bool legacy = r.chance(70);
    if (legacy) s = replaced(s, "<meta charset=\"utf-8\">", kDeclarations[r.below(6)]);
    mutated_page m{s, s};
    if (legacy)
        for (const auto& c : kLegacy) m.bytes = replaced(m.bytes, c[0], c[1]);
    return m;
}

// The same pages as above, mutated: this parser reads each page's bytes,
// gumbo (which reads UTF-8 only) the same page in UTF-8; and this parser's
// HTML output reads back as the same tree.
TEST(HtmlGumboDifferential, LegacyEncodingAndXmlnsPages) {
    rng r{20261215};
    std::map<std::string, int> accepted;
    int same = 0, failures = 0, legacy = 0;
    const int kPages = sanitizers::any() ? 300 : 1000;
    for (int i = 0; i < kPages; i++) {
        mutated_page m = mutate(r);
        if (m.bytes != m.utf8) legacy++;
        std::string ours = quorvel_document_dump(m.bytes);
        std::string theirs = gumbo_document(m.utf8);
        int status = 0;
        quorvel_document* doc = quorvel_parse_html_string(m.bytes.data(), m.bytes.size(), &status);
        ASSERT_NE(doc, nullptr) << m.bytes;
        char* html = quorvel_document_serialize_html(doc, nullptr);
        ASSERT_NE(html, nullptr);
        quorvel_document_free(doc);
        // A form the reopened link of an unclosed one holds is a form in a
        // form, which no markup gives back.
        std::string reason = design_difference(m.utf8);
        if (reason != "form end tag") {
            EXPECT_EQ(html_test::without_declared_charsets(quorvel_document_dump(html)),
                      html_test::without_declared_charsets(ours))
                << "written back:\n" << html;
        }
        quorvel_free_string(html);
        if (ours == theirs) {
            same++;
            continue;
        }
        if (!reason.empty()) {
            accepted[reason]++;
            continue;
        }
        if (++failures <= 3)
            ADD_FAILURE() << "page " << i << " differs from gumbo:\n" << m.utf8 << "\n#gumbo\n" << theirs << "#quorvel\n"
                          << ours;
    }
    std::printf("gumbo differential, mutated pages (%d in windows-1252): %d of %d identical, %d differ unexplained",
                legacy, same, kPages, failures);
    for (auto& [reason, n] : accepted) std::printf(", %d %s", n, reason.c_str());
    std::printf("\n");
    EXPECT_EQ(failures, 0);
    EXPECT_GT(legacy, kPages / 2);
}

// ---- fragments with a stray html tag ----

// Pasted fragments: no head content, the body begun by text, a body tag, a
// head or an element, then an html tag with white space around it, which
// only lends its attributes; the white space stays body text (in html5lib
// and gumbo alike).
std::string stray_html_fragment(rng& r) {
    const char* const starts[] = {"", "<body>", "<body class=\"page\">", "<head></head>", "<p>", "<div>"};
    const char* const spaces[] = {"", " ", "\n", " \n  "};
    std::string s = r.chance(50) ? "<!DOCTYPE html>" : "";
    s += starts[r.below(6)];
    s += spaces[r.below(4)];
    if (r.chance(70)) s += words(r, 1 + static_cast<int>(r.below(3)));
    s += spaces[r.below(4)];
    s += r.chance(50) ? "<html lang=\"de\">" : "<html>";
    s += spaces[r.below(4)];
    if (r.chance(60)) s += r.chance(50) ? words(r, 2) : block(r, false, 3);
    if (r.chance(30)) s += "</body>" + std::string(spaces[r.below(4)]);
    if (r.chance(20)) s += "</html>" + std::string(spaces[r.below(4)]);
    return s;
}

TEST(HtmlGumboDifferential, StrayHtmlTagsInFragments) {
    rng r{20261216};
    int failures = 0;
    for (int i = 0; i < 2000; i++) {
        std::string text = stray_html_fragment(r);
        std::string ours = quorvel_document_dump(text);
        std::string theirs = gumbo_document(text);
        if (ours != theirs && ++failures <= 3)
            ADD_FAILURE() << "fragment differs from gumbo:\n" << text << "\n#gumbo\n" << theirs << "#quorvel\n" << ours;
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
