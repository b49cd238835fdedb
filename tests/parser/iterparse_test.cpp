// Iterparse: what each mode returns and keeps, namespace declarations carried
// once and readable on their own, errors, and mode 0's bounded memory over a
// large file streamed from disk and over a large text read in place.
#include <gtest/gtest.h>
#include <unistd.h>
#include <libxml/parser.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dom/dom.h"
#include "quorvel.h"
#include "support/sanitizers.h"

namespace {

// Reads an element's text through its node view as a std::string, for comparison.
std::string text_of(quorvel_element* e) { return quorvel_element_text(quorvel_element_as_node(e)); }

// Serializes an element subtree from its records: declarations from the
// declaration list, attributes from the chain, text escaped.
void write(const quorvel_node* n, std::string& out) {
    if (n->kind == QUORVEL_NODE_TEXT) {
        for (const char* c = quorvel_text_get_content(reinterpret_cast<const quorvel_text*>(n)); *c; c++) {
            if (*c == '<') out += "&lt;";
            else if (*c == '&') out += "&amp;";
            else out += *c;
        }
        return;
    }
    if (n->kind != QUORVEL_NODE_ELEMENT) return;
    auto* e = reinterpret_cast<const quorvel_element*>(n);
    const quorvel_element_ext* ext = quorvel_elem_ext(e);
    // The prefix comes from the element's extension record when it has one; an element without one
    // is written by its raw name alone.
    std::string name = (ext && quorvel_ext_prefix(ext) ? std::string(quorvel_ext_prefix(ext)) + ":" : "") + quorvel_elem_name_raw(e);
    out += "<" + name;
    // Declarations are written before attributes, as xmlns or xmlns:prefix, in the order of the
    // declaration list.
    if (ext)
        for (const quorvel_ns_decl* d = quorvel_ext_decls(ext); d; d = d->next)
            out += std::string(" xmlns") + (d->prefix ? std::string(":") + d->prefix : "") + "=\"" + d->uri + "\"";
    for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a))
        out += std::string(" ") + a->name + "=\"" + quorvel_attribute_stored_value(a) + "\"";
    out += ">";
    for (const quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c)) write(c, out);
    out += "</" + name + ">";
}

// libxml2 as the judge of namespace well-formedness.
bool namespace_well_formed(const std::string& xml) {
    // The text counts as well formed when libxml2 builds a document from it; the two flags keep
    // libxml2's error and warning output quiet.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

// Mode 0 returns the root's element children one by one, each detached as the root of its own
// document with no parent; the text run between a and b is not returned. Once the children run
// out, next keeps returning nullptr and the error stays null.
TEST(Iterparse, ModeZeroReturnsEachChildInItsOwnDocument) {
    const char* doc = "<r><a>1</a>text<b/></r>";
    quorvel_iterparse* it = quorvel_iterparse_new(doc, std::strlen(doc));
    ASSERT_NE(it, nullptr);
    quorvel_element* a = quorvel_iterparse_next(it);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(quorvel_element_name(a), "a");
    EXPECT_EQ(text_of(a), "1");
    quorvel_document* da = quorvel_element_get_document(a);
    ASSERT_NE(da, nullptr);
    EXPECT_EQ(quorvel_document_root(da), a);
    EXPECT_EQ(quorvel_element_parent(a), nullptr);
    quorvel_element* b = quorvel_iterparse_next(it);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(quorvel_element_name(b), "b");
    EXPECT_EQ(quorvel_document_root(quorvel_element_get_document(b)), b);
    EXPECT_EQ(quorvel_iterparse_next(it), nullptr);
    EXPECT_EQ(quorvel_iterparse_error(it), nullptr);
    EXPECT_EQ(quorvel_iterparse_next(it), nullptr);
    quorvel_iterparse_free(it);
}

// Mode 1 returns each element once its end tag is read, so a and b come before r. The last element
// returned is the root, with both children still attached.
TEST(Iterparse, ModeOneReturnsChildrenBeforeParents) {
    const char* doc = "<r><a>1</a><b/></r>";
    quorvel_iterparse* it = quorvel_iterparse_new_ex(doc, std::strlen(doc), 1);
    std::string order;
    quorvel_element* last = nullptr;
    while (quorvel_element* e = quorvel_iterparse_next(it)) {
        order += quorvel_element_name(e);
        last = e;
    }
    EXPECT_EQ(order, "abr");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(quorvel_element_child_count(last), 2u);
    EXPECT_EQ(quorvel_document_root(quorvel_element_get_document(last)), last);
    EXPECT_EQ(quorvel_iterparse_error(it), nullptr);
    quorvel_iterparse_free(it);
}

// Each case writes the first returned element back out and checks it against the expected text and
// with libxml2. The element must therefore carry every declaration its names need, and each one
// exactly once.
TEST(Iterparse, NamespacesAreDeclaredOnceAndTravelWithTheElement) {
    struct ns_case {
        const char* input;
        const char* first;     // the first returned element as written back
        size_t declarations;   // on the first returned element
        const char* prefix;    // for quorvel_iterparse_ns_uri
        const char* uri;
    };
    // In the third case the default namespace from r moves onto a, and b goes without its own
    // declaration. In the fourth, a is unprefixed but its attribute p:x needs p. In the fifth, the
    // inner binding of p to v hides the outer u, and only the inner one is carried. A null prefix
    // asks for the default namespace.
    const ns_case cases[] = {
        {"<r xmlns:p='u'><p:a/></r>", "<p:a xmlns:p=\"u\"></p:a>", 1, "p", "u"},
        {"<r><p:a xmlns:p='u'/></r>", "<p:a xmlns:p=\"u\"></p:a>", 1, "p", "u"},
        {"<r xmlns='d'><a><b/></a></r>", "<a xmlns=\"d\"><b></b></a>", 1, nullptr, "d"},
        {"<r xmlns:p='u'><a p:x='1'><p:b/></a></r>", "<a xmlns:p=\"u\" p:x=\"1\"><p:b></p:b></a>", 1, "p", "u"},
        {"<r xmlns:p='u'><a xmlns:p='v'><p:b/></a></r>", "<a xmlns:p=\"v\"><p:b></p:b></a>", 1, "p", "v"},
    };
    for (const ns_case& c : cases) {
        SCOPED_TRACE(c.input);
        quorvel_iterparse* it = quorvel_iterparse_new(c.input, std::strlen(c.input));
        quorvel_element* e = quorvel_iterparse_next(it);
        ASSERT_NE(e, nullptr);
        std::string xml;
        write(quorvel_element_as_node(e), xml);
        EXPECT_EQ(xml, c.first);
        EXPECT_TRUE(namespace_well_formed(xml));
        EXPECT_EQ(quorvel_element_namespace_count(e), c.declarations);
        EXPECT_STREQ(quorvel_iterparse_ns_uri(it, c.prefix), c.uri);
        // Each case has one binding in scope, so the iterator's count is 1.
        EXPECT_EQ(quorvel_iterparse_ns_count(it), 1u);
        quorvel_iterparse_free(it);
    }
    // A prefixed element's name, prefix and declaration through the public readers.
    const char* doc = "<r xmlns:p='u'><p:a/></r>";
    quorvel_iterparse* it = quorvel_iterparse_new(doc, std::strlen(doc));
    quorvel_element* a = quorvel_iterparse_next(it);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(quorvel_element_name(a), "a");
    EXPECT_STREQ(quorvel_element_prefix(a), "p");
    EXPECT_STREQ(quorvel_element_namespace_decl_prefix(a, 0), "p");
    EXPECT_STREQ(quorvel_element_namespace_decl_uri(a, 0), "u");
    // The namespace of a is resolved through its prefix p to u; the unbound prefix q gives
    // nullptr.
    EXPECT_STREQ(quorvel_element_namespace(a), "u");
    EXPECT_EQ(quorvel_iterparse_ns_uri(it, "q"), nullptr);
    quorvel_iterparse_free(it);
}

TEST(Iterparse, ErrorsEndTheIteration) {
    struct error_case {
        const char* input;
        int mode;
        int flags;
        const char* error;
    };
    // Each message ends with a position. For the six-byte "<r><a>" the column is 7, one past the
    // last byte. For "<r/><r/>" it is 5, where the second root starts, and for the repeated x it
    // is 13, where the second x starts. Mode 2 is refused, with no position.
    const error_case cases[] = {
        {"<r><a>", 0, 0, "unexpected end of input: element <a> is not closed (line 1, column 7)"},
        {"<r><a></b></r>", 0, 0, "Opening and ending tag mismatch: expected </a>, got </b> (line 1, column 11)"},
        {"<r><a x='1' x='2'/></r>", 0, 0, "Attribute x redefined (line 1, column 13)"},
        {"<r/><r/>", 1, 0, "Extra content after the root element (line 1, column 5)"},
        {"  ", 0, 0, "No root element (line 1, column 3)"},
        {"<r><a/></r>", 2, 0, "unsupported iterparse mode"},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.input);
        quorvel_iterparse* it = quorvel_iterparse_new_ex_flags(c.input, std::strlen(c.input), c.mode, c.flags);
        // Drains the iterator; the error is read only after next has returned nullptr.
        while (quorvel_iterparse_next(it)) {
        }
        EXPECT_STREQ(quorvel_iterparse_error(it), c.error);
        quorvel_iterparse_free(it);
    }
    // With 0x08 a repeated attribute keeps its first value.
    const char* doc = "<r><a x='1' x='2'/></r>";
    // With flag 0x08 the repeated x is not an error: the first value is kept and the later one is
    // dropped, leaving one attribute.
    quorvel_iterparse* it = quorvel_iterparse_new_ex_flags(doc, std::strlen(doc), 0, 0x08);
    quorvel_element* a = quorvel_iterparse_next(it);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(quorvel_element_attribute(a, "x"), "1");
    EXPECT_EQ(quorvel_element_attribute_count(a), 1u);
    quorvel_iterparse_free(it);

    // Null text, a zero length, an empty path and a missing file each give no iterator, and every
    // reader below accepts a null iterator.
    EXPECT_EQ(quorvel_iterparse_new(nullptr, 3), nullptr);
    EXPECT_EQ(quorvel_iterparse_new("x", 0), nullptr);
    EXPECT_EQ(quorvel_iterparse_new_file(""), nullptr);
    EXPECT_EQ(quorvel_iterparse_new_file("/nonexistent/x.xml"), nullptr);
    EXPECT_EQ(quorvel_iterparse_next(nullptr), nullptr);
    EXPECT_EQ(quorvel_iterparse_ns_count(nullptr), 0u);
    EXPECT_EQ(quorvel_iterparse_ns_uri(nullptr, "p"), nullptr);
    EXPECT_EQ(quorvel_iterparse_error(nullptr), nullptr);
    quorvel_iterparse_free(nullptr);
}

// A 200-character prefix comes back cut to 127 characters.
TEST(Iterparse, LongPrefixIsCut) {
    std::string prefix(200, 'p');
    std::string doc = "<r><" + prefix + ":a xmlns:" + prefix + "='u'/></r>";
    quorvel_iterparse* it = quorvel_iterparse_new(doc.data(), doc.size());
    quorvel_element* a = quorvel_iterparse_next(it);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::strlen(quorvel_element_prefix(a)), 127u);
    quorvel_iterparse_free(it);
}

// Returns resident memory in KiB from the VmRSS line of /proc/self/status, or 0 if there is no
// such line; std::stoul skips the spaces before the number.
size_t resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
}

// Mode 0 over a file of about 200 MB with two million children of the
// root: every child comes back and resident memory stays flat.
TEST(Iterparse, ModeZeroStreamsALargeFileInBoundedMemory) {
    // The process id in the file name keeps runs in parallel from writing to the same file.
    std::string path = (std::filesystem::temp_directory_path() / ("quorvel_iterparse_large_" + std::to_string(getpid()) + ".xml")).string();
    // Under AddressSanitizer freed blocks wait in its quarantine: resident
    // memory says nothing there, and a smaller file keeps the run short.
    const bool measure = !sanitizers::address();
    const size_t children = measure ? 2000000 : 100000;
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("<?xml version='1.0'?>\n<root xmlns:p='urn:p'>\n", f);
        std::string body(40, 'x');
        char buffer[256];
        // A child is at most 122 bytes (for id 1999999), so the 256-byte buffer always holds one
        // whole child.
        for (size_t i = 0; i < children; i++) {
            int n = std::snprintf(buffer, sizeof buffer,
                                  "<p:item id='%zu' kind='k&amp;%zu'><name>n%zu</name><v>%s</v><!--c--></p:item>\n",
                                  i, i % 7, i, body.c_str());
            std::fwrite(buffer, 1, static_cast<size_t>(n), f);
        }
        std::fputs("</root>\n", f);
        std::fclose(f);
    }
    quorvel_iterparse* it = quorvel_iterparse_new_file(path.c_str());
    ASSERT_NE(it, nullptr);
    size_t count = 0, baseline = 0, peak = 0;
    bool attributes_right = true;
    while (quorvel_element* e = quorvel_iterparse_next(it)) {
        // Samples every 100,000 children. The baseline is the sample at child 100,000 rather than
        // at 0, so set-up growth is already counted. The peak includes that sample, so peak minus
        // baseline cannot go below zero.
        if (count % 100000 == 0) {
            size_t rss = resident_kib();
            if (count == 100000) baseline = rss;
            if (rss > peak) peak = rss;
            const char* id = quorvel_element_attribute(e, "id");
            // kind was written as 'k&amp;3' and comes back with the reference replaced, as "k&3".
            attributes_right = attributes_right && id && std::stoul(id) == count &&
                               std::string(quorvel_element_attribute(e, "kind")) == "k&" + std::to_string(count % 7);
        }
        count++;
    }
    EXPECT_EQ(quorvel_iterparse_error(it), nullptr);
    EXPECT_EQ(count, children);
    EXPECT_TRUE(attributes_right);
    if (measure) {
        // Allows 16 MiB (16 × 1024 KiB) of growth, small beside a file of hundreds of megabytes.
        EXPECT_LT(peak - baseline, 16u * 1024) << "resident memory grew from " << baseline << " KiB to " << peak;
    }
    quorvel_iterparse_free(it);
    std::remove(path.c_str());
}

// What the library holds through the allocation hooks, and its peak.
thread_local int64_t g_held = 0, g_held_peak = 0;

// Adds the block's usable size rather than the requested n, so the count matches what
// counting_free subtracts for the same block. The peak is updated after each addition.
void* counting_alloc(size_t n) {
    void* p = std::malloc(n);
    if (p && (g_held += static_cast<int64_t>(malloc_usable_size(p))) > g_held_peak) g_held_peak = g_held;
    return p;
}

void counting_free(void* p) {
    if (p) g_held -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}

// Mode 0 over a text of about 20 MB in memory: the text is read where it
// lies, untouched, and what the iteration holds stays far below its size.
TEST(Iterparse, ModeZeroReadsATextInPlaceInBoundedMemory) {
    std::string text = "<?xml version='1.0'?>\n<root xmlns:p='urn:p'>\n";
    const size_t children = 200000;
    for (size_t i = 0; i < children; i++)
        text += "<p:item id='" + std::to_string(i) + "' kind='k&amp;" + std::to_string(i % 7) + "'><name>n" +
                std::to_string(i) + "</name><v>" + std::string(40, 'x') + "</v><!--c--></p:item>\n";
    text += "</root>\n";
    const std::string copy = text;
    // The hooks are installed before the iterator is created so all its allocations are counted,
    // and the counters are zeroed after installing.
    quorvel_set_memory_management_functions(counting_alloc, counting_free);
    g_held = g_held_peak = 0;
    quorvel_iterparse* it = quorvel_iterparse_new(text.data(), text.size());
    ASSERT_NE(it, nullptr);
    size_t count = 0;
    bool attributes_right = true;
    while (quorvel_element* e = quorvel_iterparse_next(it)) {
        if (count % 10000 == 0) {
            const char* id = quorvel_element_attribute(e, "id");
            attributes_right = attributes_right && id && std::stoul(id) == count &&
                               std::string(quorvel_element_attribute(e, "kind")) == "k&" + std::to_string(count % 7) &&
                               text_of(quorvel_element_first_child(e, "name")) == "n" + std::to_string(count);
        }
        count++;
    }
    EXPECT_EQ(quorvel_iterparse_error(it), nullptr);
    quorvel_iterparse_free(it);
    // The hooks are removed only after quorvel_iterparse_free, so the blocks the iterator held are
    // released through counting_free and g_held balances.
    quorvel_set_memory_management_functions(nullptr, nullptr);
    EXPECT_EQ(count, children);
    EXPECT_TRUE(attributes_right);
    // Less than 1 MiB held at the peak, against a text of about 20 MB (200,000 children of roughly
    // a hundred bytes each).
    EXPECT_LT(g_held_peak, 1024 * 1024) << "held " << g_held_peak << " bytes over a text of " << text.size();
    // Compared with the copy taken before parsing, so a scan that wrote into the text, such as NUL
    // terminators in place, would fail here.
    EXPECT_TRUE(text == copy);
}

}  // namespace
