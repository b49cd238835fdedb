// libxml2 (a test oracle) as the judge of DTD validity, shared by the
// differential test and the fuzz target: its verdict on a document checked
// against its internal subset, and every case where that verdict is not the
// one the validity rules give, or where a stated limit of the library
// decides otherwise. Each exemption says why.
#pragma once

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include "libxml2_doctype_leniency.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace dtd_oracle {

struct libxml2_verdict {
    bool well_formed = false;
    bool valid = false;
    std::vector<int> codes;  // every validity error libxml2 reported
    std::vector<std::string> messages;  // and its message
    std::string first_message;
    int set_aside = 0;  // reports of libxml2's that are no fault (see fixed_default_as_written)
    bool validity_reported = false;  // a report of the validity domains beside those
};

// Whether text is compared at all: a document with a DOCTYPE whose verdict
// rests on nothing the library states it does not do (an external subset
// or entity, parameter entities, encodings other than UTF-8, XML 1.1).
inline bool comparable(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    // Bytes libxml2 may read as another encoding: plain ASCII only.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    std::string low = ascii_lower(text);
    if (declaration_out_of_comparison(low)) return false;
    if (low.find("<!doctype") == std::string::npos) return false;
    if (low.find("public") != std::string::npos || low.find('%') != std::string::npos) return false;
    // SYSTEM is read only in an unparsed entity's or a notation's
    // declaration, which fetch nothing.
    for (size_t at = low.find("system"); at != std::string::npos; at = low.find("system", at + 1)) {
        size_t open = low.rfind("<!", at);
        if (open == std::string::npos || low.compare(open, 10, "<!notation") == 0) continue;
        if (low.compare(open, 8, "<!entity") == 0) {
            // An NDATA that names no notation is no declaration XML reads:
            // libxml2 takes it as an unparsed entity all the same, the
            // lenient reader here as a parsed one (strict mode refuses it).
            size_t ndata = low.find("ndata", at), end = low.find('>', at);
            if (ndata < end) {
                size_t name = low.find_first_not_of(" \t\r\n", ndata + 5);
                if (name < end && name > ndata + 5) continue;
            }
        }
        return false;
    }
    return !libxml2_doctype_leniency(low);
}

// A #FIXED default that holds a reference ("c &amp; d"): libxml2 keeps it
// with the reference as written ("c &#38; d") and compares the value an
// element gives with that text, not with the default's value. Its report
// is no fault when the value given is the default's value with the
// references replaced (libxml2's own replacement of the kept text), and
// stays one when the value differs even so: the one difference is applied,
// the rest of the document still compared. libxml2 reports it twice, as
// "is different from default" and as "must be".
inline bool fixed_default_as_written(const xmlError* error) {
    bool must_be = error->code == XML_DTD_ATTRIBUTE_VALUE && error->message && std::strstr(error->message, " must be \"");
    if ((error->code != XML_DTD_ATTRIBUTE_DEFAULT && !must_be) || !error->str1 || !error->str3 || !std::strchr(error->str3, '&'))
        return false;
    auto* element = static_cast<xmlNode*>(error->node);
    if (!element || element->type != XML_ELEMENT_NODE || !element->doc) return false;
    xmlChar* given = xmlGetProp(element, reinterpret_cast<const xmlChar*>(error->str1));
    xmlNode* parts = xmlStringGetNodeList(element->doc, reinterpret_cast<const xmlChar*>(error->str3));
    xmlChar* value = parts ? xmlNodeListGetString(element->doc, parts, 1) : nullptr;
    bool same = given && value && xmlStrEqual(given, value);
    xmlFree(value);
    xmlFreeNodeList(parts);
    xmlFree(given);
    return same;
}

inline void note_validity_error(void* user, xmlError* error) {
    auto* v = static_cast<libxml2_verdict*>(user);
    // Every report: some validity errors come from the parser's domains.
    if (!error || error->level < XML_ERR_ERROR) return;
    if (fixed_default_as_written(error)) {
        v->set_aside++;
        return;
    }
    if (error->domain == XML_FROM_VALID || error->domain == XML_FROM_DTD) v->validity_reported = true;
    if (v->first_message.empty() && error->message) v->first_message = error->message;
    v->codes.push_back(error->code);
    v->messages.push_back(error->message ? error->message : "");
}

// Parsed and validated against the internal subset as it is read, nothing
// fetched from the network.
inline libxml2_verdict libxml2_validate(const std::string& text) {
    libxml2_verdict v;
    xmlParserCtxt* ctxt = xmlNewParserCtxt();
    if (!ctxt) return v;
    xmlSetStructuredErrorFunc(&v, note_validity_error);
    xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), "doc.xml", nullptr,
                                    XML_PARSE_DTDVALID | XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    v.well_formed = doc != nullptr && ctxt->wellFormed;
    // Invalid for the reports set aside alone is valid (a report of the
    // parser's own, such as a system identifier that is no URI, leaves the
    // verdict as it is).
    v.valid = v.well_formed && (ctxt->valid || (v.set_aside && !v.validity_reported));
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return v;
}

inline bool reported(const libxml2_verdict& v, int code) {
    for (int c : v.codes)
        if (c == code) return true;
    return false;
}

// Whether some element type of text's ATTLIST declarations has NOTATION
// attributes of two names (written as the type "NOTATION (" after the
// attribute's name).
inline bool declares_two_notation_attributes(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::vector<std::pair<std::string, std::string>> seen;  // element, attribute
    for (size_t at = text.find("<!ATTLIST"); at != std::string::npos; at = text.find("<!ATTLIST", at + 1)) {
        size_t i = at + 9;
        while (i < text.size() && blank(text[i])) i++;
        size_t name = i;
        while (i < text.size() && !blank(text[i]) && text[i] != '>') i++;
        std::string element = text.substr(name, i - name);
        std::string previous;  // the token before the one at i
        char quote = 0;
        while (i < text.size() && (quote || text[i] != '>')) {
            if (quote) {
                if (text[i++] == quote) quote = 0;
                continue;
            }
            if (text[i] == '"' || text[i] == '\'') {
                quote = text[i++];
                continue;
            }
            if (blank(text[i]) || text[i] == '(' || text[i] == ')' || text[i] == '|') {
                i++;
                continue;
            }
            size_t start = i;
            while (i < text.size() && !blank(text[i]) && !std::strchr("()|>'\"", text[i])) i++;
            std::string token = text.substr(start, i - start);
            size_t after = i;
            while (after < text.size() && blank(text[after])) after++;
            if (token == "NOTATION" && after < text.size() && text[after] == '(') {
                for (const auto& s : seen)
                    if (s.first == element && s.second != previous) return true;
                seen.emplace_back(element, previous);
            }
            previous = token;
        }
        at = i < text.size() ? i : text.size() - 1;
    }
    return false;
}

// Whether text holds, outside its tags after the internal subset, a
// character reference to white space ("&#32;", "&#x9;", ...), or anywhere
// one written so that an entity's replacement text holds it ("&#38;#32;").
inline bool holds_space_by_reference(const std::string& text) {
    size_t subset_end = text.rfind("]>");
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 1)) {
        size_t i = at + 2;
        bool hex = i < text.size() && text[i] == 'x';
        if (hex) i++;
        unsigned long value = 0;
        size_t digits = 0;
        for (; i < text.size(); i++, digits++) {
            auto c = static_cast<unsigned char>(text[i]);
            if (!(hex ? std::isxdigit(c) : std::isdigit(c))) break;
            unsigned long d = std::isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            if (value < 0x110000) value = value * (hex ? 16 : 10) + d;
        }
        if (!digits || i >= text.size() || text[i] != ';') continue;
        if (value == '&' && text.compare(i + 1, 1, "#") == 0) return true;
        if (value != 9 && value != 10 && value != 13 && value != 32) continue;
        if (subset_end == std::string::npos || at < subset_end) continue;
        size_t open = text.rfind('<', at), close = text.rfind('>', at);
        if (open == std::string::npos || (close != std::string::npos && close > open)) return true;
    }
    return false;
}

// Why libxml2's verdict on text is not to be compared with the library's,
// or NULL when it is.
inline const char* validity_exemption(const std::string& text, const libxml2_verdict& v) {
    // An element type with two NOTATION attributes: libxml2 does not check
    // that an element type has at most one.
    if (v.valid && declares_two_notation_attributes(text)) return "second NOTATION attribute not checked by libxml2";
    // White space that a character reference gives is character data, not
    // the white space element content may hold; libxml2 takes it as white
    // space.
    if (v.valid && holds_space_by_reference(text)) return "white space from a character reference taken as blank by libxml2";
    // A prefixed element whose qualified name the DTD does not declare, or
    // a prefixed root under the DOCTYPE's local name: validity knows no
    // namespaces, so the element type is undeclared (or not the DOCTYPE's);
    // libxml2 takes the declaration of the local name instead. (Content
    // models and attribute lists it reads by qualified name, as the
    // library does: those are compared.)
    if (v.valid) {
        size_t subset_end = text.rfind("]>");
        size_t doctype = text.find("<!DOCTYPE ");
        std::string root_name;
        if (doctype != std::string::npos) {
            size_t from = doctype + 10, to = text.find_first_of(" [>", from);
            root_name = text.substr(from, to - from);
        }
        bool first = true;
        for (size_t at = text.find('<', subset_end == std::string::npos ? 0 : subset_end); at != std::string::npos;
             at = text.find('<', at + 1)) {
            size_t i = at + 1;
            if (i >= text.size() || !(std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) continue;
            size_t colon = std::string::npos;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || std::strchr("_-.:", text[i]) ||
                                       static_cast<unsigned char>(text[i]) >= 0x80)) {
                if (text[i] == ':' && colon == std::string::npos) colon = i;
                i++;
            }
            std::string name = text.substr(at + 1, i - at - 1);
            bool root = first;
            first = false;
            if (colon == std::string::npos) continue;
            std::string local = text.substr(colon + 1, i - colon - 1);
            if (root && name != root_name && local == root_name) return "prefixed root named by its local name in libxml2";
            if (text.find("<!ELEMENT " + name + " ") == std::string::npos)
                return "prefixed element declared under its local name in libxml2";
        }
    }
    // A content model in which one child could match two places: the rules
    // call it an error for compatibility only, not a validity constraint,
    // and the library matches such a model completely (see the limits
    // page). libxml2 reports it and then does not check the content.
    if (reported(v, XML_DTD_CONTENT_NOT_DETERMINIST)) return "content model not deterministic";
    for (size_t i = 0; i < v.codes.size(); i++) {
        // An ENTITY default naming no entity, when the name stands as no
        // whole value token after the DOCTYPE (the value the instance gives
        // is compared; "pic" in "pic0" is not that name).
        size_t quote = v.messages[i].find('"');
        if (v.codes[i] == XML_DTD_UNKNOWN_ENTITY && quote != std::string::npos) {
            std::string name = v.messages[i].substr(quote + 1, v.messages[i].find('"', quote + 1) - quote - 1);
            size_t subset_end = text.rfind("]>");
            auto name_byte = [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || (c && std::strchr("_-.:", c)) || static_cast<unsigned char>(c) >= 0x80;
            };
            bool given = false;
            for (size_t at = text.find(name, subset_end == std::string::npos ? 0 : subset_end); at != std::string::npos && !given;
                 at = text.find(name, at + 1))
                given = !name.empty() && (at == 0 || !name_byte(text[at - 1])) &&
                        (at + name.size() >= text.size() || !name_byte(text[at + name.size()]));
            if (!given) return "constraint on the declarations";
        }
    }
    // A declaration of the xml prefix (xmlns:xml="...") is an attribute to
    // the DTD like any other and needs a declaration; libxml2 passes it.
    if (text.find("xmlns:xml=") != std::string::npos) return "xmlns:xml not held to the DTD";
    // A default holding a reference to a general entity other than the
    // predefined ones: libxml2 checks it against its type as written, '&'
    // and all, so it calls it invalid even where the value the references
    // make fits (an NMTOKEN default "&e;" with e "xy"). The library checks
    // that value; libxml2's verdict says nothing about it either way, so
    // it is set aside only when such defaults are all libxml2 finds.
    bool invalid_default = !v.messages.empty();
    for (const std::string& m : v.messages) invalid_default = invalid_default && m.find("invalid default value") != std::string::npos;
    if (invalid_default) {
        size_t subset_end = text.rfind("]>");
        for (size_t at = text.find('&'); at != std::string::npos && at < subset_end; at = text.find('&', at + 1)) {
            static const char* const predefined[] = {"lt;", "gt;", "amp;", "apos;", "quot;", "#"};
            bool plain = false;
            for (const char* p : predefined) plain = plain || text.compare(at + 1, std::strlen(p), p) == 0;
            if (!plain) return "default with a general entity reference";
        }
    }
    return nullptr;
}

}  // namespace dtd_oracle
