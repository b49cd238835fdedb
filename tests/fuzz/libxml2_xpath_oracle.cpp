// See libxml2_xpath_oracle.h.
#include "libxml2_xpath_oracle.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quorvel.h"

namespace xpath_oracle {
namespace {

std::string take_string(char* text) {
    std::string s = text ? std::string(text) : std::string();
    quorvel_free_string(text);
    return s;
}


bool text_like(int kind) { return kind == QUORVEL_NODE_TEXT || kind == QUORVEL_NODE_CDATA; }

// A node's place: the positions of it and its ancestors among their
// siblings, a run of adjacent text and CDATA nodes counting as one (XPath
// sees one text node there).
std::string place(const quorvel_node* n, quorvel_document* doc) {
    std::string out;
    while (n && quorvel_node_get_type(n) != QUORVEL_NODE_DOCUMENT) {
        quorvel_element* parent = quorvel_node_parent(n);
        const quorvel_node* first = parent ? quorvel_node_first_child(reinterpret_cast<const quorvel_node*>(parent))
                                           : quorvel_node_first_child(quorvel_document_node(doc));
        size_t at = 0;
        int previous = -1;
        for (const quorvel_node* c = first; c && c != n; c = quorvel_node_next_sibling(c)) {
            int kind = quorvel_node_get_type(c);
            if (!(text_like(kind) && text_like(previous))) at++;
            previous = kind;
        }
        out = "/" + std::to_string(at) + out;
        n = reinterpret_cast<const quorvel_node*>(parent);
    }
    return out;
}

std::string xml2_place(xmlNode* n) {
    std::string out;
    auto text_like2 = [](int t) { return t == XML_TEXT_NODE || t == XML_CDATA_SECTION_NODE; };
    while (n && n->type != XML_DOCUMENT_NODE) {
        size_t at = 0;
        int previous = -1;
        for (xmlNode* c = n->parent ? n->parent->children : nullptr; c && c != n; c = c->next) {
            if (c->type == XML_DTD_NODE) continue;
            if (!(text_like2(c->type) && text_like2(previous))) at++;
            previous = c->type;
        }
        out = "/" + std::to_string(at) + out;
        n = n->parent;
    }
    return out;
}

// Runs of digits (with sign, point and exponent) in a and b read as the
// same numbers to 12 significant digits, and the text between them is the
// same.
bool same_but_number_form(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    auto number_start = [](const std::string& s, size_t k) {
        return std::isdigit(static_cast<unsigned char>(s[k])) ||
               ((s[k] == '-' || s[k] == '.') && k + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[k + 1])));
    };
    while (i < a.size() && j < b.size()) {
        if (number_start(a, i) && number_start(b, j)) {
            char* ea = nullptr;
            char* eb = nullptr;
            double x = std::strtod(a.c_str() + i, &ea), y = std::strtod(b.c_str() + j, &eb);
            if (!(x == y || std::fabs(x - y) <= 1e-12 * std::fmax(std::fabs(x), std::fabs(y)))) return false;
            i = static_cast<size_t>(ea - a.c_str());
            j = static_cast<size_t>(eb - b.c_str());
            continue;
        }
        if (a[i] != b[j]) return false;
        i++, j++;
    }
    return i == a.size() && j == b.size();
}

void quiet(void*, const char*, ...) {}
void quiet_structured(void*, xmlError*) {}

// The item's kind, place and value as both sides describe it; empty for a
// namespace node (left out of the comparison).
std::string ours_item(const quorvel_xpath_result* r, size_t i, quorvel_document* doc) {
    const quorvel_node* n = quorvel_xpath_result_get_node(r, i);
    if (!n) return "atomic";
    int kind = quorvel_node_get_type(n);
    int item = quorvel_xpath_result_node_kind(r, i);
    if (item == QUORVEL_XPATH_ITEM_ATTRIBUTE) {
        const char* name = quorvel_xpath_result_node_name(r, i);
        const char* value = quorvel_xpath_result_node_value(r, i);
        return std::string("@") + (name ? name : "") + "=" + (value ? value : "");
    }
    if (kind == QUORVEL_NODE_DOCUMENT) return "doc";
    if (kind > QUORVEL_NODE_PI) return "";
    return std::to_string(text_like(kind) ? 1 : kind) + place(n, doc);
}

std::string xml2_item(xmlNode* n) {
    switch (n->type) {
        case XML_ATTRIBUTE_NODE: {
            xmlChar* v = xmlNodeGetContent(n);
            std::string out = "@";
            if (n->ns && n->ns->prefix) out += std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":";
            out += reinterpret_cast<const char*>(n->name);
            out += "=" + std::string(v ? reinterpret_cast<const char*>(v) : "");
            xmlFree(v);
            return out;
        }
        case XML_DOCUMENT_NODE: return "doc";
        case XML_ELEMENT_NODE: return "0" + xml2_place(n);
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: return "1" + xml2_place(n);
        case XML_COMMENT_NODE: return "2" + xml2_place(n);
        case XML_PI_NODE: return "4" + xml2_place(n);
        default: return "";
    }
}

}  // namespace

namespace {

bool name_byte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           (static_cast<unsigned char>(c) & 0x80);
}

// Whether and, or, div or mod starts a longer name somewhere in text.
// Whether the byte before at belongs to a name. A run of dots after
// anything but a name is a self or parent step (".or x"), not part of one.
bool continues_a_name(const std::string& text, size_t at) {
    size_t dots = at;
    while (dots > 0 && text[dots - 1] == '.') dots--;
    if (dots != at) return dots > 0 && name_byte(text[dots - 1]);
    return at > 0 && name_byte(text[at - 1]);
}

bool glued_operator(const std::string& text) {
    for (const char* word : {"and", "or", "div", "mod"}) {
        const size_t n = std::strlen(word);
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            if (!continues_a_name(text, at) && at + n < text.size() && name_byte(text[at + n])) return true;
    }
    return false;
}

}  // namespace

std::string libxml2_difference(const std::string& text, const char* source, size_t context) {
    std::string difference;
    if (text.find('$') != std::string::npos || text.find("q:") != std::string::npos) return difference;
    // libxml2 answers a self step "." on the document node followed by "//"
    // with the wrong nodes: /.//. gives the document node alone (where
    // count(/.//.) counts them all) and .//. at the document leaves the
    // document node out. No text with an abbreviated self step before "//"
    // is compared.
    for (size_t at = text.find(".//"); at != std::string::npos; at = text.find(".//", at + 1))
        if (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '.' ||
                         text[at - 1] == '_' || text[at - 1] == '-'))
            return difference;
    // libxml2 reads an exponent in a string it converts to a number
    // (number('1e3') is 1000), where XPath 1.0 gives NaN: no text with
    // digits before an e is compared.
    for (size_t i = 1; i + 1 < text.size(); i++)
        if ((text[i] == 'e' || text[i] == 'E') && (std::isdigit(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.'))
            return difference;
    // libxml2 reads a number of more than 15 significant digits by adding
    // them up one at a time, some units in the last place off the nearest
    // double, and a later mod or subtraction can make that any difference:
    // such numbers are not compared.
    for (size_t i = 0; i < text.size();) {
        size_t digits = 0;
        bool leading = true;
        size_t j = i;
        for (; j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'); j++) {
            if (text[j] == '.') continue;
            if (leading && text[j] == '0') continue;
            leading = false;
            digits++;
        }
        if (digits > 15) return difference;
        i = j > i ? j : i + 1;
    }
    // Bytes that are no UTF-8 are no characters: libxml2 stops a string
    // function at the first of them, the library counts them one by one.
    // Only expressions that are text are compared.
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (!n || i + n > text.size()) return difference;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return difference;
        i += n;
    }
    xmlSetGenericErrorFunc(nullptr, quiet);
    xmlSetStructuredErrorFunc(nullptr, quiet_structured);
    xmlDoc* theirs_doc = xmlReadMemory(source, static_cast<int>(std::strlen(source)), nullptr, nullptr,
                                       XML_PARSE_NOCDATA | XML_PARSE_NONET);
    int parse_status = 0;
    quorvel_document* doc = quorvel_parse_string(source, std::strlen(source), &parse_status);
    xmlXPathContext* ctx = theirs_doc ? xmlXPathNewContext(theirs_doc) : nullptr;
    // The library reads a prefix the expression uses from the document's
    // bindings at the context node; both documents bind p at their root.
    if (ctx) xmlXPathRegisterNs(ctx, BAD_CAST "p", BAD_CAST "urn:p");
    // Without a context node of their own libxml2 answers "." with nothing:
    // the library's default context is the document node, and so is theirs.
    if (ctx) ctx->node = reinterpret_cast<xmlNode*>(theirs_doc);
    quorvel_node* node = nullptr;
    bool ready = ctx && doc;
    if (ready && context) {
        quorvel_xpath_result* all = quorvel_xpath_eval(doc, nullptr, "//*");
        node = quorvel_xpath_result_get_node(all, context - 1);
        quorvel_xpath_result_free(all);
        xmlXPathObject* their_all = xmlXPathEvalExpression(BAD_CAST "//*", ctx);
        if (node && their_all && their_all->nodesetval && their_all->nodesetval->nodeNr > static_cast<int>(context - 1))
            ctx->node = their_all->nodesetval->nodeTab[context - 1];
        else
            ready = false;
        xmlXPathFreeObject(their_all);
    }
    xmlXPathObject* theirs = ready ? xmlXPathEvalExpression(BAD_CAST text.c_str(), ctx) : nullptr;
    int status = 0;
    quorvel_xpath_result* ours = theirs ? quorvel_xpath_eval_versioned(doc, node, text.c_str(), QUORVEL_XPATH_10, &status) : nullptr;
    if (theirs && ours) {
        std::string a, b;
        bool comparable = true;
        switch (theirs->type) {
            case XPATH_NODESET: {
                if (quorvel_xpath_result_type(ours) != QUORVEL_XPATH_RESULT_SEQUENCE) {
                    a = "type " + std::to_string(quorvel_xpath_result_type(ours));
                    b = "node set";
                    break;
                }
                int count = theirs->nodesetval ? theirs->nodesetval->nodeNr : 0;
                for (int i = 0; i < count; i++) {
                    std::string item = xml2_item(theirs->nodesetval->nodeTab[i]);
                    if (item.empty()) comparable = false;
                    b += item + " ";
                }
                for (size_t i = 0; i < quorvel_xpath_result_count(ours); i++) {
                    std::string item = ours_item(ours, i, doc);
                    if (item.empty()) comparable = false;
                    a += item + " ";
                }
                break;
            }
            case XPATH_BOOLEAN:
                a = quorvel_xpath_result_type(ours) == QUORVEL_XPATH_RESULT_BOOLEAN ? (quorvel_xpath_result_boolean(ours) ? "true" : "false") : "not a boolean";
                b = theirs->boolval ? "true" : "false";
                break;
            case XPATH_NUMBER: {
                double x = quorvel_xpath_result_number(ours), y = theirs->floatval;
                a = quorvel_xpath_result_type(ours) == QUORVEL_XPATH_RESULT_NUMBER ? take_string(quorvel_xpath_result_string(ours)) : "not a number";
                // A result of another type (the empty sequence, say) is no
                // number, even where its number reader gives NaN.
                b = quorvel_xpath_result_type(ours) == QUORVEL_XPATH_RESULT_NUMBER ? a : "a number";
                // libxml2 reads a literal of many digits by adding them up
                // one at a time, a few units in the last place away from
                // the nearest double: numbers agree to 12 digits, as those
                // inside strings do.
                if (!(x == y || (std::isnan(x) && std::isnan(y)) ||
                      (std::isfinite(x) && std::isfinite(y) &&
                       std::fabs(x - y) <= 1e-12 * std::fmax(std::fabs(x), std::fabs(y))))) {
                    char t[64];
                    std::snprintf(t, sizeof t, "%.17g", y);
                    b = t;
                }
                break;
            }
            case XPATH_STRING:
                a = quorvel_xpath_result_type(ours) == QUORVEL_XPATH_RESULT_STRING ? take_string(quorvel_xpath_result_string(ours)) : "not a string";
                b = reinterpret_cast<const char*>(theirs->stringval);
                if (a != b && same_but_number_form(a, b)) b = a;
                break;
            default: comparable = false;
        }
        if (comparable && a != b)
            difference = "XPath 1.0 value differs from libxml2's for " + std::string(text.c_str()) + " (context " + std::to_string(context) +
                         ")\n ours:    " + a + "\n libxml2: " + b;
    }
    // The 1.0 mode refuses only syntax XPath 1.0 lacks, which libxml2 refuses
    // too, except where libxml2 reads an operator name at the start of a
    // longer name ("a andb" as "a and b").
    if (theirs && !ours && status == -5 && !glued_operator(text))
        difference = "XPath 1.0 mode refused syntax libxml2 reads: " + std::string(text.c_str()) + " (" +
                     std::string(quorvel_last_error() ? quorvel_last_error() : "") + ")";
    quorvel_xpath_result_free(ours);
    xmlXPathFreeObject(theirs);
    xmlXPathFreeContext(ctx);
    xmlFreeDoc(theirs_doc);
    quorvel_document_free(doc);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return difference;
}


}  // namespace xpath_oracle
