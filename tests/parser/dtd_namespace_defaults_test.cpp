// A namespace declaration the internal subset defaults (or fixes) for an
// element type binds on every element of that type whose tag does not make
// it, in every reader and every parse mode: the document means that
// binding, whether or not the other attribute defaults are applied. The
// tree holds it as a namespace declaration, written back as one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "quorvel.h"

namespace {

// Each element in document order as "qname{uri}", then its attributes
// other than declarations as "@qname{uri}".
std::string uri_text(const char* uri) { return uri ? uri : ""; }

// Walks the tree depth first with an explicit stack, each element before its children. Attributes
// are listed without any xmlns filter, so the tree must keep namespace declarations out of its
// attribute list: a declaration held as an attribute would print as "@xmlns:q{...}" and fail the
// comparison.
std::string dom_bindings(quorvel_element* root) {
    std::string out;
    std::vector<quorvel_element*> stack{root};
    while (!stack.empty()) {
        quorvel_element* e = stack.back();
        stack.pop_back();
        const char* prefix = quorvel_element_prefix(e);
        // A null or empty prefix gives the bare name, so "z" prints as "z" and a prefixed element
        // as "q:z".
        std::string qname = prefix && *prefix ? std::string(prefix) + ":" + quorvel_element_name(e) : quorvel_element_name(e);
        // An element in no namespace has a null URI, which uri_text prints as empty, giving "r{}".
        out += qname + "{" + uri_text(quorvel_namespace_uri(quorvel_element_namespace(e))) + "} ";
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a))
            out += std::string("@") + quorvel_attribute_get_name(a) + "{" + uri_text(quorvel_attribute_namespace_uri(a)) + "} ";
        std::vector<quorvel_element*> children;
        for (quorvel_element* k = quorvel_element_first_child_any(e); k; k = quorvel_element_next_sibling_any(k))
            children.push_back(k);
        // Children are pushed last to first so the first child is popped next and the output
        // follows document order: children a then b are pushed as b, a, and a comes off first.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}

// The same from start tags and prefix mappings, as a streaming reader
// reports them.
struct stream_bindings {
    // Mappings in the order they began; the innermost binding of a prefix is the last entry with
    // that prefix, which is why resolve and unmap search from the back.
    std::vector<std::pair<std::string, std::string>> scope;
    std::string out;
    // An unprefixed attribute is in no namespace even under a default namespace, so "@a" gives "".
    // The xml prefix resolves without any declaration, and an unbound prefix resolves to "".
    std::string resolve(const std::string& qname, bool attribute) const {
        size_t colon = qname.find(':');
        std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
        if (attribute && prefix.empty()) return "";
        if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
            if (it->first == prefix) return it->second;
        return "";
    }
    // A null prefix becomes "", so the default namespace is stored under the same key that resolve
    // computes for an unprefixed element name.
    void map(const char* prefix, const char* uri) { scope.emplace_back(prefix ? prefix : "", uri ? uri : ""); }
    // Removes only the innermost mapping of the prefix, so an outer binding of the same prefix is
    // visible again. std::next(it).base() is the forward iterator to the element it points at.
    void unmap(const char* prefix) {
        std::string p = prefix ? prefix : "";
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
            if (it->first == p) {
                scope.erase(std::next(it).base());
                return;
            }
    }
    // Attributes come as name/value pairs ended by a null name, hence the step of two. Names that
    // are declarations ("xmlns" or "xmlns:...") are skipped to match dom_bindings.
    void start(const char* name, const char* const* attributes) {
        out += std::string(name) + "{" + resolve(name, false) + "} ";
        for (; attributes && *attributes; attributes += 2) {
            std::string a = attributes[0];
            if (a == "xmlns" || a.rfind("xmlns:", 0) == 0) continue;
            out += "@" + a + "{" + resolve(a, true) + "} ";
        }
    }
};

// Bindings as the SAX reader reports them. A reported error or a nonzero return code is appended
// to the output, so the comparison with the expected row fails and shows why.
std::string sax(const std::string& text, std::string* declarations) {
    stream_bindings b;
    quorvel_sax_handler h{};
    h.start_element = [](void* u, const char* name, const char* const* attributes) {
        static_cast<stream_bindings*>(u)->start(name, attributes);
    };
    h.start_prefix_mapping = [](void* u, const char* prefix, const char* uri) { static_cast<stream_bindings*>(u)->map(prefix, uri); };
    h.end_prefix_mapping = [](void* u, const char* prefix) { static_cast<stream_bindings*>(u)->unmap(prefix); };
    h.error = [](void* u, const char* message, int, int) { static_cast<stream_bindings*>(u)->out += std::string("error: ") + message; };
    int rc = quorvel_sax_parse(text.data(), text.size(), &h, &b);
    if (rc != 0) b.out += " rc " + std::to_string(rc);
    // The declarations a start tag reports among its attributes.
    if (declarations) {
        declarations->clear();
        quorvel_sax_handler d{};
        // A second, separate parse that records each xmlns attribute as "tag:attribute=value ".
        // The prefix test on five characters matches both "xmlns" and "xmlns:p".
        d.start_element = [](void* u, const char* name, const char* const* attributes) {
            auto* out = static_cast<std::string*>(u);
            for (; *attributes; attributes += 2)
                if (!std::strncmp(attributes[0], "xmlns", 5))
                    *out += std::string(name) + ":" + attributes[0] + "=" + attributes[1] + " ";
        };
        // The return code is not checked here; the first parse of the same text has already
        // recorded any failure.
        quorvel_sax_parse(text.data(), text.size(), &d, declarations);
    }
    return b.out;
}

// The same record built from pull events. A mapping event carries the prefix in name and the URI
// in text.
std::string pull(const std::string& text) {
    stream_bindings b;
    quorvel_pull* p = quorvel_pull_new(text.data(), text.size());
    if (!p) return "no parser";
    // The loop ends when quorvel_pull_next returns null; an error arrives as an event and is
    // recorded before that.
    while (quorvel_pull_event* e = quorvel_pull_next(p)) {
        if (e->kind == QUORVEL_PULL_START_PREFIX_MAPPING) b.map(e->name, e->text);
        else if (e->kind == QUORVEL_PULL_END_PREFIX_MAPPING) b.unmap(e->name);
        else if (e->kind == QUORVEL_PULL_START_ELEMENT) b.start(e->name, e->attributes);
        else if (e->kind == QUORVEL_PULL_ERROR) b.out += std::string("error: ") + (e->text ? e->text : "");
    }
    quorvel_pull_free(p);
    return b.out;
}

// With all elements reported, each one comes back when it is complete. The last one returned is
// therefore the root holding the whole tree, which dom_bindings can then walk.
std::string iterparse(const std::string& text) {
    quorvel_iterparse* it = quorvel_iterparse_new_ex(text.data(), text.size(), QUORVEL_ITERPARSE_ALL_ELEMENTS);
    if (!it) return "no parser";
    quorvel_element* last = nullptr;
    while (quorvel_element* e = quorvel_iterparse_next(it)) last = e;  // the root comes last
    // An error outranks any partial tree, and "nothing" marks a parse that returned no element.
    std::string out = quorvel_iterparse_error(it) ? std::string("error: ") + quorvel_iterparse_error(it)
                      : last                     ? dom_bindings(last)
                                                 : "nothing";
    quorvel_iterparse_free(it);
    return out;
}

// Strict mode is a global setting, so it is reset to 0 right after the parse. Otherwise later
// parses in the same run would inherit it. Status starts at 99 so a refusal that leaves it unset
// is easy to tell apart.
std::string dom(const std::string& text, int flags, bool strict, std::string* written = nullptr) {
    quorvel_set_strict_mode(strict);
    int status = 99;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), flags, &status);
    quorvel_set_strict_mode(0);
    // A refused parse returns a message in place of bindings, which fails any comparison with a
    // row.
    if (!doc) return "refused " + std::to_string(status) + ": " + (quorvel_last_error() ? quorvel_last_error() : "");
    std::string out = dom_bindings(quorvel_document_root(doc));
    if (written) {
        // Only the root is serialized, so the written text has no DOCTYPE. The round-trip check
        // depends on that: any binding it keeps must come from real xmlns attributes.
        char* s = quorvel_element_serialize(quorvel_document_root(doc), nullptr);
        *written = s ? s : "";
        quorvel_free_string(s);
    }
    quorvel_document_free(doc);
    return out;
}

// One case: a document whose internal subset defaults a namespace declaration, the bindings every
// reader must report, and the root written back without the DTD.
struct row {
    const char* what;
    const char* text;
    const char* bindings;  // elements and attributes with their namespaces
    const char* written;   // the root as the tree writes it back
};

// In the "declared twice" row the first ATTLIST for xmlns:a wins (urn:a1), the tag's own xmlns:b
// keeps urn:mine, and the defaulted declaration is written after the tag's own.
const row kRows[] = {
    {"prefix defaulted on the root", "<!DOCTYPE r [<!ATTLIST r xmlns:q CDATA 'urn:q'>]><r><q:z q:a='1'/></r>",
     "r{} q:z{urn:q} @q:a{urn:q} ", "<r xmlns:q=\"urn:q\"><q:z q:a=\"1\"/></r>"},
    {"default namespace defaulted on the root", "<!DOCTYPE r [<!ATTLIST r xmlns CDATA 'urn:d'>]><r><z/></r>",
     "r{urn:d} z{urn:d} ", "<r xmlns=\"urn:d\"><z/></r>"},
    {"#FIXED, the tag giving the same value",
     "<!DOCTYPE r [<!ATTLIST r xmlns:q CDATA #FIXED 'urn:q'>]><r xmlns:q='urn:q'><q:z/></r>", "r{} q:z{urn:q} ",
     "<r xmlns:q=\"urn:q\"><q:z/></r>"},
    {"the tag's own declaration wins", "<!DOCTYPE r [<!ATTLIST r xmlns CDATA 'urn:d'>]><r xmlns='urn:mine'><z/></r>",
     "r{urn:mine} z{urn:mine} ", "<r xmlns=\"urn:mine\"><z/></r>"},
    {"on a prefixed element type, bound by its own default",
     "<!DOCTYPE r [<!ATTLIST q:z xmlns:q CDATA #FIXED 'urn:q'>]><r><q:z q:a='1'/><q:z/></r>",
     "r{} q:z{urn:q} @q:a{urn:q} q:z{urn:q} ", "<r><q:z xmlns:q=\"urn:q\" q:a=\"1\"/><q:z xmlns:q=\"urn:q\"/></r>"},
    {"a value holding references",
     "<!DOCTYPE r [<!ENTITY u 'urn:&#x71;'><!ATTLIST r xmlns:q CDATA '&u;/x'>]><r><q:z/></r>", "r{} q:z{urn:q/x} ",
     "<r xmlns:q=\"urn:q/x\"><q:z/></r>"},
    {"two declarations and an ordinary default",
     "<!DOCTYPE r [<!ATTLIST r xmlns CDATA 'urn:d' xmlns:q CDATA 'urn:q' other CDATA 'o'>]><r><q:z/><y/></r>",
     "r{urn:d} q:z{urn:q} y{urn:d} ", "<r xmlns=\"urn:d\" xmlns:q=\"urn:q\"><q:z/><y/></r>"},
    {"an inner element type undeclares the default",
     "<!DOCTYPE r [<!ATTLIST r xmlns CDATA 'urn:d'><!ATTLIST s xmlns CDATA ''>]><r><s><t/></s></r>",
     "r{urn:d} s{} t{} ", "<r xmlns=\"urn:d\"><s xmlns=\"\"><t/></s></r>"},
    {"a prefix declared twice keeps its first default; the tag's own of another prefix stays",
     "<!DOCTYPE r [<!ATTLIST r xmlns:a CDATA 'urn:a1' xmlns:b CDATA 'urn:b'><!ATTLIST r xmlns:a CDATA 'urn:a2'>]>"
     "<r xmlns:b='urn:mine'><a:z/><b:z/></r>",
     "r{} a:z{urn:a1} b:z{urn:mine} ", "<r xmlns:b=\"urn:mine\" xmlns:a=\"urn:a1\"><a:z/><b:z/></r>"},
    {"an element type the document does not use", "<!DOCTYPE r [<!ATTLIST other xmlns:q CDATA 'urn:q'>]><r/>", "r{} ",
     "<r/>"},
    {"a tokenized type normalises the value", "<!DOCTYPE r [<!ATTLIST r xmlns:q NMTOKEN '  urn:q  '>]><r><q:z/></r>",
     "r{} q:z{urn:q} ", "<r xmlns:q=\"urn:q\"><q:z/></r>"},
};

// Each row is parsed four times (defaults off and on, lenient and strict). Each run without
// defaults adds a reparse of the written text.
TEST(DtdNamespaceDefaults, BindInTheTreeInEveryMode) {
    for (const row& r : kRows)
        for (int flags : {0, static_cast<int>(QUORVEL_PARSE_DTD_DEFAULTS)})
            for (bool strict : {false, true}) {
                SCOPED_TRACE(std::string(r.what) + (flags ? ", defaults applied" : "") + (strict ? ", strict" : ""));
                std::string written;
                std::string bindings = dom(r.text, flags, strict, &written);
                // With defaults on, the ordinary default "other" joins as "@other{} " (nine
                // characters), which is erased before comparing. The written text is then checked
                // only for a doubled xmlns:q.
                if (flags) {
                    // The ordinary default joins; the bindings stay, and no
                    // declaration comes in twice.
                    for (size_t at; (at = bindings.find("@other{} ")) != std::string::npos;) bindings.erase(at, 9);
                    EXPECT_EQ(bindings, r.bindings);
                    EXPECT_EQ(written.find("xmlns:q=\"urn:q\" xmlns:q"), std::string::npos) << written;
                    continue;
                }
                EXPECT_EQ(bindings, r.bindings);
                EXPECT_EQ(written, r.written);
                // Written back, the tree reads the same without its DTD.
                if (!written.empty()) {
                    // Reparsing the written root with no DTD must give the same bindings, which
                    // shows the defaulted declarations were written as real xmlns attributes.
                    EXPECT_EQ(dom(written, 0, strict), r.bindings);
                }
            }
}

// SAX, pull and iterparse run in lenient mode; then SAX and pull run again in strict mode.
TEST(DtdNamespaceDefaults, BindInEveryStreamingReader) {
    for (const row& r : kRows) {
        SCOPED_TRACE(r.what);
        std::string declarations;
        EXPECT_EQ(sax(r.text, &declarations), r.bindings);
        EXPECT_EQ(pull(r.text), r.bindings);
        EXPECT_EQ(iterparse(r.text), r.bindings);
        for (bool strict : {true}) {
            quorvel_set_strict_mode(strict);
            EXPECT_EQ(sax(r.text, nullptr), r.bindings);
            EXPECT_EQ(pull(r.text), r.bindings);
            quorvel_set_strict_mode(0);
        }
    }
    // The SAX reader reports a defaulted declaration among the tag's
    // attributes, after the tag's own, as the tag would have made it.
    std::string declarations;
    // The expected string fixes the order: the tag's own xmlns:p first, then xmlns before xmlns:q,
    // although the subset declares xmlns:q first.
    sax("<!DOCTYPE r [<!ATTLIST r xmlns:q CDATA 'urn:q' xmlns CDATA 'urn:d'>]><r xmlns:p='urn:p'/>", &declarations);
    EXPECT_EQ(declarations, "r:xmlns:p=urn:p r:xmlns=urn:d r:xmlns:q=urn:q ");
}

// Queries read such a document as the namespaces say: parse-xml() and
// doc() take it, its names in their namespaces.
TEST(DtdNamespaceDefaults, QueriesLoadTheDocument) {
    // The same text is loaded twice: as a string literal through parse-xml() and from a temporary
    // file through doc().
    const char* text = "<!DOCTYPE r [<!ATTLIST r xmlns:q CDATA 'urn:q'>]><r><q:z q:a='1'/></r>";
    // mkstemp fills in the XXXXXX and creates the file, so the template must be a writable array.
    char path[] = "/tmp/quorvel-dtd-ns-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
    close(fd);
    int status = 0;
    // The host document only gives the query a context to run in; the query loads the document
    // under test itself.
    quorvel_document* host = quorvel_parse_string("<h/>", 4, &status);
    ASSERT_NE(host, nullptr);
    // The text uses only single quotes, so wrapping it in double quotes makes a valid string
    // literal with no escaping.
    const std::string literal = std::string("\"") + text + "\"";
    for (const std::string& source : {"parse-xml(" + literal + ")", std::string("doc('") + path + "')"}) {
        SCOPED_TRACE(source);
        // Elements and attributes come in document order: r has no namespace, q:z and @q:a are in
        // urn:q. Joined with commas this gives ",urn:q,urn:q".
        std::string query = "string-join(for $n in " + source + "//(*|@*) return namespace-uri($n), ',')";
        quorvel_xpath_result* r = quorvel_xpath_eval(host, nullptr, query.c_str());
        ASSERT_NE(r, nullptr) << quorvel_last_error();
        char* s = quorvel_xpath_result_string(r);
        EXPECT_STREQ(s, ",urn:q,urn:q");
        quorvel_free_string(s);
        quorvel_xpath_result_free(r);
    }
    quorvel_document_free(host);
    unlink(path);
}

}  // namespace
