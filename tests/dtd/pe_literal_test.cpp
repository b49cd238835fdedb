// A parameter-entity reference inside an entity value, outside the
// internal subset, is replaced by the entity's text with no space around
// it: the spaces a reference between the tokens of a declaration brings
// are not a literal's. So "'%v;'" quotes v's text exactly (a #FIXED value
// built that way matches the value itself), "xmlns:%p;" names one
// attribute, and a general entity "[%v;]" reads "[abc]". Checked through
// validity verdicts of small documents against a DTD read as an external
// subset (and as a stand-alone DTD); libxml2 gives the same verdicts.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/valid.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "quorvel.h"

namespace {

struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

// Modules the tests' DTDs name: "v.ent" holds "abc".
char* load_module(void*, const char* system_id, size_t* length) {
    const char* text = std::strcmp(system_id, "v.ent") == 0     ? "abc"
                       : std::strcmp(system_id, "decl.ent") == 0 ? "<?xml encoding='UTF-8'?>xyz"
                                                                 : nullptr;
    if (!text) return nullptr;
    *length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(*length));
    std::memcpy(copy, text, *length);
    return copy;
}

// 1 valid, 0 invalid (message in *why), -1 when the DTD did not read.
int our_verdict(const std::string& dtd_text, const std::string& body, std::string* why) {
    const std::string text = "<!DOCTYPE r SYSTEM 'r.dtd'>" + body;
    int status = 0;
    doc_ptr doc(quorvel_parse_string(text.data(), text.size(), &status));
    if (!doc) return -2;
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc.get());
    if (!dtd) return -3;
    quorvel_dtd_set_pe_loader(dtd, load_module, nullptr);
    if (quorvel_dtd_parse_external_subset(dtd, dtd_text.data(), dtd_text.size()) != 1) {
        *why = quorvel_last_error() ? quorvel_last_error() : "";
        return -1;
    }
    quorvel_dtd_error error{};
    int r = quorvel_dtd_validate(doc.get(), dtd, &error);
    *why = error.message ? error.message : "";
    quorvel_dtd_error_free(&error);
    return r;
}

// The same DTD as a stand-alone one.
int standalone_verdict(const std::string& dtd_text, const std::string& body) {
    quorvel_dtd* dtd = quorvel_dtd_parse(dtd_text.data(), dtd_text.size());
    if (!dtd) return -1;
    int status = 0;
    doc_ptr doc(quorvel_parse_string(body.data(), body.size(), &status));
    int r = doc ? quorvel_dtd_validate(doc.get(), dtd, nullptr) : -2;
    quorvel_dtd_free(dtd);
    return r;
}

void quiet(void*, const char*, ...) {}

// libxml2's verdict with the DTD as an external one (no module loading:
// only for DTDs without them).
int libxml2_verdict(const std::string& dtd_text, const std::string& body) {
    xmlDtd* dtd = xmlIOParseDTD(nullptr,
                                xmlParserInputBufferCreateMem(dtd_text.data(), static_cast<int>(dtd_text.size()),
                                                              XML_CHAR_ENCODING_UTF8),
                                XML_CHAR_ENCODING_UTF8);
    if (!dtd) return -1;
    xmlDoc* doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    int r = -2;
    if (doc) {
        xmlValidCtxt* ctxt = xmlNewValidCtxt();
        ctxt->error = quiet;
        ctxt->warning = quiet;
        r = xmlValidateDtd(ctxt, doc, dtd) ? 1 : 0;
        xmlFreeValidCtxt(ctxt);
        xmlFreeDoc(doc);
    }
    xmlFreeDtd(dtd);
    return r;
}

struct literal_case {
    const char* name;
    const char* dtd;
    const char* body;
    int verdict;
    // libxml2 is not asked: the DTD names a module, or a default refers to a
    // general entity (libxml2 keeps "&g;" unexpanded in a default).
    bool own_only;
};

const char kFixed[] =
    "<!ENTITY % v 'abc'> <!ENTITY % aattr \"a CDATA #FIXED '%v;'\"> <!ELEMENT r EMPTY> <!ATTLIST r %aattr;>";
const char kPrefix[] =
    "<!ENTITY % p 'xl'> <!ENTITY % pattr \"xmlns:%p; CDATA #FIXED 'urn:x' %p;:href CDATA #IMPLIED\">"
    "<!ELEMENT r EMPTY> <!ATTLIST r %pattr;>";
const char kGeneral[] =
    "<!ENTITY % v 'abc'> <!ENTITY g '[%v;]'> <!ELEMENT r EMPTY> <!ATTLIST r a CDATA #FIXED '&g;'>";
const char kNested[] =
    "<!ENTITY % v 'abc'> <!ENTITY % w '-%v;-'> <!ENTITY % aattr \"a CDATA #FIXED '%w;%v;'\">"
    "<!ELEMENT r EMPTY> <!ATTLIST r %aattr;>";
const char kQuote[] =
    "<!ENTITY % q '&#34;'> <!ENTITY % aattr \"a CDATA #FIXED '%q;x%q;'\"> <!ELEMENT r EMPTY> <!ATTLIST r %aattr;>";
const char kBetween[] =
    "<!ENTITY % v 'abc'> <!ENTITY % decl \"<!ATTLIST r a CDATA #FIXED '%v;'>\"> <!ELEMENT r EMPTY> %decl;";
const char kModule[] =
    "<!ENTITY % v SYSTEM 'v.ent'> <!ENTITY % d SYSTEM 'decl.ent'>"
    "<!ENTITY % aattr \"a CDATA #FIXED '%v;' b CDATA #FIXED '%d;'\"> <!ELEMENT r EMPTY> <!ATTLIST r %aattr;>";

const literal_case kCases[] = {
    {"#FIXED '%v;'", kFixed, "<r a='abc'/>", 1, false},
    {"#FIXED '%v;': spaced value", kFixed, "<r a=' abc '/>", 0, false},
    {"#FIXED '%v;': other value", kFixed, "<r a='abd'/>", 0, false},
    {"xmlns:%p;", kPrefix, "<r xmlns:xl='urn:x' xl:href='#a'/>", 1, false},
    {"xmlns:%p;: other prefix", kPrefix, "<r xmlns:xm='urn:x'/>", 0, false},
    {"general entity '[%v;]'", kGeneral, "<r a='[abc]'/>", 1, true},
    {"general entity '[%v;]': as written", kGeneral, "<r a='[%v;]'/>", 0, true},
    {"nested entity values", kNested, "<r a='-abc-abc'/>", 1, false},
    {"nested entity values: spaced", kNested, "<r a=' - abc - abc '/>", 0, false},
    {"a quote from an entity is data", kQuote, "<r a='\"x\"'/>", 1, false},
    {"a declaration a reference brings in", kBetween, "<r a='abc'/>", 1, false},
    {"a declaration a reference brings in: spaced", kBetween, "<r a=' abc '/>", 0, false},
    {"modules, text declaration dropped", kModule, "<r a='abc' b='xyz'/>", 1, true},
    {"modules: spaced", kModule, "<r a=' abc ' b='xyz'/>", 0, true},
};

TEST(PeLiteral, ReferencesInEntityValuesBringNoSpaces) {
    for (const literal_case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(our_verdict(c.dtd, c.body, &why), c.verdict) << why;
        if (!c.own_only) {
            EXPECT_EQ(standalone_verdict(c.dtd, c.body), c.verdict);
            EXPECT_EQ(libxml2_verdict(c.dtd, c.body), c.verdict);
        }
    }
}

// Values built from values at declaration stay within the DTD's
// expansion allowance: a nest that would pass it is refused as the
// entity is declared, having built no more than the allowance.
TEST(PeLiteral, ANestOfValuesPastTheAllowanceIsRefused) {
    std::string dtd = "<!ENTITY % l0 'aaaaaaaaaaaaaaaa'>";
    for (int level = 1; level <= 9; level++) {
        std::string refs;
        for (int i = 0; i < 10; i++) refs += "%l" + std::to_string(level - 1) + ";";
        dtd += "<!ENTITY % l" + std::to_string(level) + " '" + refs + "'>";
    }
    dtd += "<!ELEMENT r EMPTY>";
    quorvel_dtd* parsed = quorvel_dtd_parse(dtd.data(), dtd.size());
    EXPECT_EQ(parsed, nullptr);
    const std::string error = quorvel_last_error() ? quorvel_last_error() : "";
    EXPECT_NE(error.find("exceeds the limit"), std::string::npos) << error;
    quorvel_dtd_free(parsed);
    std::string why;
    EXPECT_EQ(our_verdict(dtd, "<r/>", &why), -1);
}

// In the internal subset such a reference is not well-formed: strict
// reading refuses it, and the default reading leaves the value as written.
TEST(PeLiteral, TheInternalSubsetKeepsItsOldReading) {
    const std::string text = "<!DOCTYPE r [<!ENTITY % v 'abc'><!ENTITY g '[%v;]'>]><r>&g;</r>";
    int status = 0;
    doc_ptr doc(quorvel_parse_string(text.data(), text.size(), &status));
    ASSERT_NE(doc, nullptr);
    char* s = quorvel_element_serialize(quorvel_document_root(doc.get()), nullptr);
    EXPECT_STREQ(s, "<r>[%v;]</r>");
    quorvel_free_string(s);
    quorvel_set_strict_mode(1);
    doc_ptr strict(quorvel_parse_string(text.data(), text.size(), &status));
    quorvel_set_strict_mode(0);
    EXPECT_EQ(strict, nullptr);
}

}  // namespace
