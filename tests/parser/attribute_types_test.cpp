// A value of an attribute the internal subset declares with a type other
// than CDATA is normalised further, as XML 1.0 asks of every processor that
// read the declaration: no space at either end, one for each run. The
// namespace name of a declaration so typed is the normalised value. libxml2
// (a test oracle) reads every row the same.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "support/doc_holder.h"

namespace attribute_types {

// "name=[value]" for every attribute of the root, in order, then the
// namespace names of the root's children.
std::string libxml2_view(const std::string& text) {
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return "(not read)";
    std::string out;
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlAttr* a = root->properties; a; a = a->next) {
        xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
        out += std::string(a->ns && a->ns->prefix ? reinterpret_cast<const char*>(a->ns->prefix) + std::string(":") : "") +
               reinterpret_cast<const char*>(a->name) + "=[" + reinterpret_cast<const char*>(v) + "] ";
        xmlFree(v);
    }
    for (xmlNode* c = root->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out += std::string("{") + (c->ns ? reinterpret_cast<const char*>(c->ns->href) : "") + "} ";
    xmlFreeDoc(doc);
    return out;
}

std::string eval(quorvel_document* doc, const char* expression) {
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, expression);
    char* s = quorvel_xpath_result_string(r);
    std::string out = s ? s : "";
    std::free(s);
    quorvel_xpath_result_free(r);
    return out;
}

std::string our_view(quorvel_document* doc) {
    return eval(doc, "string-join((/*/@* ! (name() || '=[' || . || '] '), /*/* ! ('{' || namespace-uri() || '} ')), '')");
}

const char* const kDocuments[] = {
    "<!DOCTYPE a [<!ATTLIST a t NMTOKEN #IMPLIED c CDATA #IMPLIED>]><a t='  x  ' c='  y  ' u=' z '/>",
    "<!DOCTYPE a [<!ATTLIST a s NMTOKENS #IMPLIED i ID #IMPLIED e (x|y) #IMPLIED>]><a s='  a   b  ' i=' i1' e='y '/>",
    // Line ends and tabs as written become spaces first, then normalise.
    "<!DOCTYPE a [<!ATTLIST a s NMTOKENS #IMPLIED>]><a s='\ta\n\n b\r\n'/>",
    // A character reference gives its character, which stays.
    "<!DOCTYPE a [<!ATTLIST a t NMTOKEN #IMPLIED>]><a t='&#9;x&#32;'/>",
    // The declaration names the element type as written.
    "<!DOCTYPE p:a [<!ATTLIST p:a t NMTOKEN #IMPLIED><!ATTLIST a u NMTOKEN #IMPLIED>]>"
    "<p:a xmlns:p='urn:p' t=' x ' u=' y '/>",
    "<!DOCTYPE a [<!ATTLIST a xmlns:p NMTOKEN #IMPLIED>]><a xmlns:p=' urn:x '><p:b/></a>",
    "<!DOCTYPE a [<!ATTLIST a xmlns NMTOKEN #IMPLIED>]><a xmlns=' urn:d '><b/></a>",
    "<!DOCTYPE a [<!ATTLIST b t NMTOKEN #IMPLIED>]><a t=' x '/>",
};

TEST(AttributeTypes, DeclaredTypesNormaliseValues) {
    for (const char* text : kDocuments) {
        SCOPED_TRACE(text);
        const std::string input = text;
        int status = 0;
        doc_holder d(quorvel_parse_string(input.data(), input.size(), &status));
        ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
        EXPECT_EQ(our_view(d.doc), libxml2_view(input));
        // The attributes as written stay as written (line ends aside).
        if (input.find('\r') != std::string::npos) continue;
        const char* names[8];
        const char* values[8];
        size_t n = quorvel_element_attributes_raw(quorvel_document_root(d.doc), names, values, 8);
        for (size_t i = 0; i < n; i++)
            EXPECT_NE(input.find(std::string("'") + values[i] + "'"), std::string::npos) << names[i];
    }
}

// Spaces a replacement text gives count as any: libxml2 keeps them when the
// value holds a reference, which XML 1.0's normalisation does not.
TEST(AttributeTypes, SpacesFromReferencesAreNormalisedToo) {
    const std::string input = "<!DOCTYPE a [<!ENTITY s '  '><!ATTLIST a t NMTOKENS #IMPLIED>]><a t='&s;x&s;&s;y&s;'/>";
    int status = 0;
    doc_holder d(quorvel_parse_string(input.data(), input.size(), &status));
    ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
    EXPECT_EQ(our_view(d.doc), "t=[x y] ");
}

// A default of such a type is applied normalised.
TEST(AttributeTypes, AppliedDefaultsAreNormalisedToo) {
    const std::string input = "<!DOCTYPE a [<!ENTITY s ' '><!ATTLIST a t NMTOKENS '&s; x  y&s;' c CDATA ' z '>]><a/>";
    int status = 0;
    doc_holder d(quorvel_parse_string_flags(input.data(), input.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status));
    ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
    EXPECT_EQ(our_view(d.doc), "t=[x y] c=[ z ] ");
}

// An empty default is a default: every element without the attribute gets
// it, empty, whatever its type (one that does not fit makes the document
// invalid, not the default absent), as libxml2 applies them.
TEST(AttributeTypes, EmptyDefaultsAreApplied) {
    const std::string input =
        "<!DOCTYPE a [<!ATTLIST a c CDATA '' t NMTOKEN '' e (x|y) '' f CDATA #FIXED '' k CDATA 'kept'>]><a k='own'/>";
    int status = 0;
    doc_holder d(quorvel_parse_string_flags(input.data(), input.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status));
    ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
    EXPECT_EQ(our_view(d.doc), "k=[own] c=[] t=[] e=[] f=[] ");
}

// Tags below the root, where the parser's quick reading of plain
// attributes would otherwise take them: every one is normalised, in either
// mode, in a long run of alike tags and in a prefixed one.
TEST(AttributeTypes, ValuesBelowTheRootAreNormalisedToo) {
    std::string text =
        "<!DOCTYPE r [<!ATTLIST c t NMTOKENS #IMPLIED u CDATA #IMPLIED><!ATTLIST p:c t ID #IMPLIED>]><r>";
    std::string expected;
    for (int i = 0; i < 40; i++) {
        text += "<c t='  a   b" + std::to_string(i) + " ' u=' k '><c t=' x\ty '/></c>\n";
        expected += "a b" + std::to_string(i) + "/ k |x y/|";
    }
    text += "<p:c xmlns:p='urn:p' t='  i1 ' u=' v '/></r>";
    expected += "i1/ v |";
    for (int strict : {0, 1}) {
        SCOPED_TRACE(strict);
        quorvel_set_strict_mode(strict);
        int status = 0;
        doc_holder d(quorvel_parse_string(text.data(), text.size(), &status));
        quorvel_set_strict_mode(0);
        ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
        EXPECT_EQ(eval(d.doc, "string-join(/r//*[@t] ! (@t || '/' || @u || '|'), '')"), expected);
    }
}

// A namespace declaration's value is normalised as any attribute's: a TAB,
// LF, CR or CR LF written in it is one space in the namespace name (a
// character reference keeps its character), on the root and below it, in
// either mode; libxml2 reads each the same.
TEST(AttributeTypes, NamespaceNamesWrittenWithLineEndsAndTabs) {
    const char* const documents[] = {
        "<a xmlns:p='urn:x\ty'><p:b/></a>",
        "<a xmlns:p='urn:x\ny'><p:b/></a>",
        "<a xmlns:p='urn:x\ry'><p:b/></a>",
        "<a xmlns:p='urn:x\r\ny'><p:b/></a>",
        "<a xmlns='urn:x\r\n\ty'><b/></a>",
        "<a xmlns:p='urn:x&#13;\ry'><p:b/></a>",
        "<a><c xmlns:q='urn:\ry' q:k='1'><q:b/></c><q:b xmlns:q='urn:\ty'/></a>",
        "<a xmlns='urn:&#9;x&#10;y&#13;z'><b xmlns:p='&#13;&#10;'/></a>",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        std::string libxml2 = libxml2_view(text);
        for (int strict : {0, 1}) {
            SCOPED_TRACE(strict);
            quorvel_set_strict_mode(strict);
            int status = 0;
            doc_holder d(quorvel_parse_string(text, std::strlen(text), &status));
            quorvel_set_strict_mode(0);
            ASSERT_NE(d.doc, nullptr) << quorvel_last_error();
            EXPECT_EQ(our_view(d.doc), libxml2);
            // Every element's namespace name, below the root too: no TAB or
            // LF written as such, only characters given by references.
            std::string names = eval(d.doc, "string-join(//* ! namespace-uri(), '|')");
            if (!std::strstr(text, "&#")) {
                EXPECT_EQ(names.find_first_of("\t\n"), std::string::npos);
            }
            // Written out and read again, every namespace name is the same:
            // a TAB, LF or CR it holds is written as a reference.
            char* written = quorvel_serialize_document(d.doc);
            ASSERT_NE(written, nullptr);
            doc_holder again(quorvel_parse_string(written, std::strlen(written), &status));
            std::free(written);
            ASSERT_NE(again.doc, nullptr) << quorvel_last_error();
            EXPECT_EQ(our_view(again.doc), our_view(d.doc));
            EXPECT_EQ(eval(again.doc, "string-join(//* ! namespace-uri(), '|')"), names);
        }
    }
}

// The streaming readers read the same values.
std::string sax_root_attributes(const std::string& text, size_t chunk) {
    struct log {
        std::string out;
        int depth = 0;
    } l;
    static const quorvel_sax_handler h{
        nullptr, nullptr,
        [](void* u, const char*, const char* const* attributes) {
            auto* me = static_cast<log*>(u);
            if (me->depth++ == 0)
                for (const char* const* a = attributes; *a; a += 2) me->out += std::string(a[0]) + "=[" + a[1] + "] ";
        },
        [](void* u, const char*) { static_cast<log*>(u)->depth--; },
        nullptr, nullptr, nullptr, nullptr,
        [](void* u, const char* prefix, const char* uri) {
            static_cast<log*>(u)->out += std::string("{") + prefix + "=" + uri + "} ";
        },
        nullptr,
        [](void* u, const char*, int, int) { static_cast<log*>(u)->out += "error "; }};
    quorvel_sax_parser* p = quorvel_sax_parser_create(&h, &l);
    for (size_t i = 0; i < text.size(); i += chunk)
        quorvel_sax_parser_feed(p, text.data() + i, std::min(chunk, text.size() - i), i + chunk >= text.size());
    quorvel_sax_parser_free(p);
    return l.out;
}

TEST(AttributeTypes, StreamingReadersNormaliseByDeclaredType) {
    const std::string text =
        "<!DOCTYPE a [<!ATTLIST a t NMTOKEN #IMPLIED s NMTOKENS #IMPLIED xmlns:p NMTOKEN #IMPLIED>]>"
        "<a xmlns:p=' urn:x ' t='  x  ' s=' m&#32; n ' c='  y  '><p:b/></a>";
    const std::string expected = "{p=urn:x} xmlns:p=[urn:x] t=[x] s=[m n] c=[  y  ] ";
    for (size_t chunk : {size_t(1), size_t(7), text.size()}) EXPECT_EQ(sax_root_attributes(text, chunk), expected) << chunk;
    std::string error;
    quorvel_iterparse* it = quorvel_iterparse_new_ex(text.data(), text.size(), QUORVEL_ITERPARSE_ALL_ELEMENTS);
    quorvel_element* last = nullptr;
    while (quorvel_element* e = quorvel_iterparse_next(it)) last = e;
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(quorvel_element_attribute(last, "t"), "x");
    EXPECT_STREQ(quorvel_element_attribute(last, "s"), "m n");
    quorvel_iterparse_free(it);
}

}  // namespace attribute_types
