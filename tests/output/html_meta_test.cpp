// HTML and XHTML output declare the encoding they are written in: a
// Content-Type meta of the result tree's head (any case of http-equiv, its
// attributes in any order) and a meta charset there name the output
// encoding, whatever the tree said, so that a reader decodes the bytes
// right; include-content-type="no" leaves the head as the tree has it.
// The html method is compared with xsltproc by reading both outputs as a
// browser would (the bytes decoded by their meta); the xhtml method and
// fn:serialize, which xsltproc lacks or does not rewrite, by expectation.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "quorvel.h"
#include "support/peers.h"

namespace {

// The text of the cases: Latin-1, windows-1252 only, neither, astral.
const char* const kText = "caf\xC3\xA9 \xC3\xBF \xE2\x82\xAC \xCE\xA9 \xF0\x9D\x84\x9E";

std::string stylesheet(const std::string& output, const std::string& head, const char* version = "3.0") {
    return std::string("<xsl:stylesheet version='") + version + "' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>" +
           output +
           "<xsl:template match='/'><html><head>" + head + "<title>" + kText + "</title></head><body><p>" + kText +
           "</p><meta http-equiv='Content-Type' content='text/plain; charset=utf-8'/></body></html>"
           "</xsl:template></xsl:stylesheet>";
}

std::string ours(const std::string& xsl) {
    quorvel_xslt* x = quorvel_xslt_parse(xsl.data(), xsl.size());
    if (!x) return std::string("refused: ") + quorvel_last_error();
    const char source[] = "<a/>";
    quorvel_document* doc = quorvel_parse_string(source, sizeof source - 1, nullptr);
    char* out = quorvel_xslt_apply_string(x, doc);
    std::string s = out ? out : std::string("failed: ") + quorvel_last_error();
    quorvel_free_string(out);
    quorvel_document_free(doc);
    quorvel_xslt_free(x);
    return s;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string xsltproc(const std::string& xsl) {
    const std::string dir = testing::TempDir();
    const std::string style = dir + "html_meta.xsl", source = dir + "html_meta.xml", out = dir + "html_meta.out",
                      errors = dir + "html_meta.err";
    std::ofstream(style, std::ios::binary) << xsl;
    std::ofstream(source, std::ios::binary) << "<a/>";
    std::string command = "xsltproc --nonet '" + style + "' '" + source + "' > '" + out + "' 2> '" + errors + "'";
    if (std::system(command.c_str()) != 0) return "xsltproc failed: " + read_file(errors);
    return read_file(out);
}

// A page as a browser reads it: the bytes decoded by their meta, then the
// head's metas (attribute names and values, in order) and the text.
struct page {
    std::string metas, text;
};

void collect(quorvel_node* n, bool in_head, page& p) {
    for (; n; n = quorvel_node_next_sibling(n)) {
        if (quorvel_node_get_type(n) == QUORVEL_NODE_TEXT) {
            p.text += quorvel_text_node_get_content(n);
            continue;
        }
        quorvel_element* e = quorvel_node_as_element(n);
        if (!e) continue;
        std::string name = quorvel_element_name(e);
        if (in_head && name == "meta") {
            p.metas += "<meta";
            for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
                p.metas += std::string(" ") + quorvel_attribute_get_name(a) + "=[" + quorvel_attribute_get_value(e, a) + "]";
            p.metas += ">";
        }
        collect(quorvel_node_first_child(n), name == "head", p);
    }
}

page read_as_browser(const std::string& bytes) {
    page p;
    int status = 0;
    quorvel_document* doc = quorvel_parse_html_string(bytes.data(), bytes.size(), &status);
    if (!doc) {
        p.metas = std::string("unreadable: ") + quorvel_last_error();
        return p;
    }
    collect(quorvel_node_first_child(quorvel_document_node(doc)), false, p);
    quorvel_document_free(doc);
    // Layout white space between elements aside.
    std::string text;
    for (char c : p.text)
        if (c != '\n') text += c;
    p.text = text;
    return p;
}

struct meta_case {
    const char* what;
    const char* head;
    bool same_metas;  // xsltproc leaves the same metas in the head
};

const meta_case kMetaCases[] = {
    {"http-equiv first", "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'/>", true},
    {"content first, lower case", "<meta content='text/html; charset=UTF-8' http-equiv='content-type'/>", true},
    {"other metas around it",
     "<meta name='generator' content='DocBook XSL'/><meta http-equiv='CONTENT-TYPE' content='text/html; "
     "charset=iso-8859-2'/><meta http-equiv='X-UA-Compatible' content='IE=edge'/>",
     true},
    {"no charset in the content", "<meta http-equiv='Content-Type' content='text/html'/>", true},
    // xsltproc puts a Content-Type meta of its own first and leaves the
    // meta charset as it was; a browser takes the first and reads the same.
    {"meta charset", "<meta charset='utf-8'/>", false},
    {"no meta", "<link rel='stylesheet' href='s.css'/>", false},
};

TEST(HtmlMetaCharset, HtmlMethodDeclaresTheOutputEncodingAsXsltprocDoes) {
    if (std::system("command -v xsltproc >/dev/null 2>&1") != 0)
        QUORVEL_SKIP_WITHOUT_PEER("xsltproc is missing: install Debian's xsltproc");
    for (const char* encoding : {"ISO-8859-1", "US-ASCII", "windows-1252", "UTF-8"}) {
        for (const meta_case& c : kMetaCases) {
            SCOPED_TRACE(std::string(encoding) + ", " + c.what);
            std::string xsl =
                stylesheet(std::string("<xsl:output method='html' encoding='") + encoding + "'/>", c.head, "1.0");
            std::string mine = ours(xsl), peer = xsltproc(xsl);
            page a = read_as_browser(mine), b = read_as_browser(peer);
            // Title, paragraph, nothing lost or garbled.
            EXPECT_EQ(a.text, std::string(kText) + kText) << mine;
            EXPECT_EQ(a.text, b.text) << "ours:\n" << mine << "\nxsltproc:\n" << peer;
            if (c.same_metas) {
                EXPECT_EQ(a.metas, b.metas) << "ours:\n" << mine << "\nxsltproc:\n" << peer;
            }
            // Every declaration in the head names the output encoding (in
            // any case), and no other encoding is named there.
            auto lower = [](std::string s) {
                for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                return s;
            };
            const std::string head = lower(a.metas);
            EXPECT_NE(head.find(lower(encoding)), std::string::npos) << mine;
            EXPECT_EQ(head.find("8859-2"), std::string::npos) << mine;
            if (std::string(encoding) != "UTF-8") {
                EXPECT_EQ(head.find("utf-8"), std::string::npos) << mine;
            }
        }
    }
}

// What the html method makes of the head, where it goes beyond xsltproc:
// every declaring meta of the head names the encoding (xsltproc rewrites
// only the first Content-Type meta, leaves a meta charset, and adds a
// second content attribute to an upper-case one); a meta outside the head
// is the page's own text; include-content-type="no" changes nothing.
TEST(HtmlMetaCharset, HtmlMethodHeadRules) {
    struct rule_case {
        const char* output;
        const char* head;
        const char* expected;  // the written head, from its start tag to its end tag
    } cases[] = {
        {"<xsl:output method='html' encoding='ISO-8859-1'/>",
         "<meta http-equiv='Content-Type' content='text/xml; charset=utf-8'/>"
         "<meta http-equiv=' content-type ' content='text/html; charset=utf-8'/><meta charset='utf-8'/>",
         "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
         "<meta http-equiv=\" content-type \" content=\"text/html; charset=ISO-8859-1\">\n"
         "<meta charset=\"ISO-8859-1\">\n"},
        {"<xsl:output method='html' encoding='ISO-8859-1'/>",
         "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=utf-8'/>",
         "<head>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">\n"},
        {"<xsl:output method='html' encoding='ISO-8859-1'/>", "<meta http-equiv='Content-Type'/>",
         "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"},
        {"<xsl:output method='html' encoding='ISO-8859-1'/>",
         "<meta http-equiv='X-UA-Compatible' content='IE=edge'/>",
         "<head>\n<meta charset=\"ISO-8859-1\">\n<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"},
        {"<xsl:output method='html' encoding='ISO-8859-1' include-content-type='no'/>",
         "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'/><meta charset='utf-8'/>",
         "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<meta charset=\"utf-8\">\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        std::string out = ours(stylesheet(c.output, c.head));
        size_t at = out.find("<head>");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at, std::strlen(c.expected)), c.expected) << out;
        // The body's meta is text of the page, not its declaration.
        EXPECT_NE(out.find("<meta http-equiv=\"Content-Type\" content=\"text/plain; charset=utf-8\">"), std::string::npos)
            << out;
    }
}

// The xhtml method (which xsltproc lacks, and whose XHTML form it leaves
// as the tree has it): a Content-Type meta of the head names the encoding
// in place and no second one is added; include-content-type="no" adds none
// and changes none.
TEST(HtmlMetaCharset, XhtmlMethodDeclaresTheOutputEncoding) {
    const std::string ns = "<xsl:template match='/'><html xmlns='http://www.w3.org/1999/xhtml'><head>";
    auto xhtml = [&](const std::string& output, const std::string& head) {
        return ours("<xsl:stylesheet version='3.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>" + output + ns +
                    head + "<title>" + kText + "</title></head><body/></html></xsl:template></xsl:stylesheet>");
    };
    const std::string on = "<xsl:output method='xhtml' encoding='ISO-8859-1' omit-xml-declaration='yes'/>";
    const std::string off =
        "<xsl:output method='xhtml' encoding='ISO-8859-1' omit-xml-declaration='yes' include-content-type='no'/>";
    std::string out = xhtml(on, "<meta content='text/html; charset=utf-8' http-equiv='content-type'/>");
    EXPECT_NE(out.find("<head><meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\" />"
                       "<title>"),
              std::string::npos)
        << out;
    out = xhtml(on, "<meta charset='utf-8'/>");
    EXPECT_NE(out.find("<meta charset=\"ISO-8859-1\" />"), std::string::npos) << out;
    EXPECT_NE(out.find("content=\"text/html; charset=ISO-8859-1\""), std::string::npos) << out;
    EXPECT_EQ(out.find("utf-8"), std::string::npos) << out;
    out = xhtml(on, "");
    EXPECT_NE(out.find("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\" />"),
              std::string::npos)
        << out;
    out = xhtml(off, "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'/>");
    EXPECT_NE(out.find("<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" /><title>"),
              std::string::npos)
        << out;
    out = xhtml(off, "");
    EXPECT_EQ(out.find("<meta"), std::string::npos) << out;
}

std::string serialized(const char* query) {
    const char source[] = "<a/>";
    quorvel_document* doc = quorvel_parse_string(source, sizeof source - 1, nullptr);
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, query);
    std::string s;
    if (r) {
        char* text = quorvel_xpath_result_string(r);
        s = text;
        quorvel_free_string(text);
        quorvel_xpath_result_free(r);
    } else {
        s = std::string("failed: ") + quorvel_document_last_error(doc);
    }
    quorvel_document_free(doc);
    return s;
}

// fn:serialize, html and xhtml methods: the head's Content-Type meta names
// the encoding parameter (UTF-8 by default), and no second one is added.
TEST(HtmlMetaCharset, SerializeFunctionDeclaresTheEncodingParameter) {
    struct serialize_case {
        const char* query;
        const char* expected;  // found in the output
        const char* absent;    // not found in the output
    } cases[] = {
        {"serialize(parse-xml('<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=iso-8859-1\"/></head></html>'), map{'method':'html'})",
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head>", "iso-8859-1"},
        {"serialize(parse-xml('<html><head><meta content=\"text/html; charset=utf-8\" "
         "http-equiv=\"CONTENT-TYPE\"/><meta charset=\"utf-8\"/></head></html>'), "
         "map{'method':'html', 'encoding':'ISO-8859-1'})",
         "<head><meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"CONTENT-TYPE\"><meta "
         "charset=\"ISO-8859-1\"></head>",
         "utf-8"},
        {"serialize(parse-xml('<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=utf-8\"/></head></html>'), map{'method':'html', 'encoding':'ISO-8859-1', "
         "'include-content-type':false()})",
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>", "ISO-8859-1"},
        {"serialize(parse-xml('<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=utf-8\"/></head></html>'), map{'method':'xhtml', 'encoding':'US-ASCII'})",
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=US-ASCII\" /></head>", "utf-8"},
        {"serialize(parse-xml('<html xmlns=\"http://www.w3.org/1999/xhtml\"><head/></html>'), "
         "map{'method':'xhtml', 'encoding':'US-ASCII'})",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=US-ASCII\" />", "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        std::string out = serialized(c.query);
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
        EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    }
}

}  // namespace
