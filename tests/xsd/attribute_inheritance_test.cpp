// Attribute uses down chains of derived complex types: each type has its
// base's uses, all the way up the chain, unless it restricts them itself
// (makes one required, prohibits one), whether the chain mixes
// restrictions and extensions, has complex or simple content, and whatever
// order its types are written in.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

// One step of a chain after the first type C0 (which declares attribute a):
//   R  restriction restating nothing about attributes
//   E  extension adding an optional attribute b<i>
//   Q  restriction making a required
//   P  restriction prohibiting a (a must be optional then)
struct chain_row {
    const char* name;
    const char* steps;
    bool a_required;  // in C0
    bool simple;      // simple content (xs:int) rather than element content
    bool reversed;    // types written derived-first
};

struct chain_schema {
    std::string text;
    std::map<std::string, bool> uses;  // the last type's attribute uses: name -> required
};

chain_schema build_chain(const chain_row& r) {
    chain_schema out;
    out.uses["a"] = r.a_required;
    const std::string model = "<xs:sequence><xs:element name='x' minOccurs='0'/></xs:sequence>";
    std::vector<std::string> types;
    if (r.simple)
        types.push_back("<xs:complexType name='C0'><xs:simpleContent><xs:extension base='xs:int'>"
                        "<xs:attribute name='a' type='xs:int'" +
                        std::string(r.a_required ? " use='required'" : "") +
                        "/></xs:extension></xs:simpleContent></xs:complexType>");
    else
        types.push_back("<xs:complexType name='C0'>" + model + "<xs:attribute name='a' type='xs:int'" +
                        std::string(r.a_required ? " use='required'" : "") + "/></xs:complexType>");
    const size_t n = std::strlen(r.steps);
    for (size_t i = 0; i < n; i++) {
        const std::string name = "C" + std::to_string(i + 1), base = "C" + std::to_string(i);
        const char step = r.steps[i];
        const std::string how = step == 'E' ? "extension" : "restriction";
        std::string attrs;
        if (step == 'E') {
            attrs = "<xs:attribute name='b" + std::to_string(i + 1) + "' type='xs:string'/>";
            out.uses["b" + std::to_string(i + 1)] = false;
        } else if (step == 'Q') {
            attrs = "<xs:attribute name='a' type='xs:int' use='required'/>";
            out.uses["a"] = true;
        } else if (step == 'P') {
            attrs = "<xs:attribute name='a' use='prohibited'/>";
            out.uses.erase("a");
        }
        const std::string content = r.simple ? "simpleContent" : "complexContent";
        const std::string body = !r.simple && step != 'E' ? model : "";
        types.push_back("<xs:complexType name='" + name + "'><xs:" + content + "><xs:" + how + " base='" + base +
                        "'>" + body + attrs + "</xs:" + how + "></xs:" + content + "></xs:complexType>");
    }
    std::string body = "<xs:element name='doc' type='C" + std::to_string(n) + "'/>";
    if (r.reversed)
        for (size_t i = types.size(); i-- > 0;) body += types[i];
    else
        for (const std::string& t : types) body += t;
    out.text = xsdtest::schema(body);
    return out;
}

int validate(quorvel_xsd* x, const std::string& instance) {
    quorvel_document* doc = quorvel_parse_string(instance.data(), instance.size(), nullptr);
    EXPECT_NE(doc, nullptr) << instance;
    if (!doc) return -9;
    int v = quorvel_xsd_validate(x, doc);
    quorvel_document_free(doc);
    return v;
}

std::string element(const std::map<std::string, std::string>& attrs, bool simple) {
    std::string s = "<doc";
    for (const auto& [k, v] : attrs) s += " " + k + "='" + v + "'";
    return s + (simple ? ">7</doc>" : "/>");
}

TEST(XsdAttributeInheritance, UsesComeDownEveryChain) {
    const std::vector<chain_row> rows = {
        {"restriction of a restriction, required", "RR", true, false, false},
        {"restriction of a restriction, optional", "RR", false, false, false},
        {"restriction of a restriction, written derived first", "RR", true, false, true},
        {"extension of a restriction", "RE", true, false, false},
        {"extension of a restriction, optional", "RE", false, false, true},
        {"restriction of an extension of a restriction", "RER", true, false, false},
        {"five types mixing both", "RERRE", true, false, false},
        {"five types mixing both, derived first", "ERRER", false, false, true},
        {"required further down", "RRQR", false, false, false},
        {"required then extended", "RQEE", false, false, true},
        {"prohibited then extended", "RPER", false, false, false},
        {"prohibited at the end", "ERRP", false, false, true},
        {"simple content: restriction of a restriction", "RR", true, true, false},
        {"simple content: extension of a restriction", "RE", true, true, false},
        {"simple content: five types", "RERRE", true, true, true},
        {"simple content: required further down", "ERQR", false, true, false},
        {"simple content: prohibited then extended", "RPRE", false, true, true},
    };
    for (const chain_row& r : rows) {
        SCOPED_TRACE(r.name);
        chain_schema cs = build_chain(r);
        int status = 99;
        xsdtest::handle x = xsdtest::compile(cs.text, &status);
        ASSERT_EQ(status, 0) << xsdtest::error_text(x.get()) << "\n" << cs.text;
        std::map<std::string, std::string> all, required;
        for (const auto& [name, req] : cs.uses) {
            all[name] = name == "a" ? "1" : "v";
            if (req) required[name] = all[name];
        }
        EXPECT_EQ(validate(x.get(), element(all, r.simple)), 1) << element(all, r.simple);
        EXPECT_EQ(validate(x.get(), element(required, r.simple)), 1) << element(required, r.simple);
        // Each required use left out.
        for (const auto& [name, value] : required) {
            std::map<std::string, std::string> less = all;
            less.erase(name);
            EXPECT_EQ(validate(x.get(), element(less, r.simple)), 0) << element(less, r.simple);
            bool said = false;
            for (const std::string& m : xsdtest::messages(x.get()))
                said = said || m.find("attribute '" + name + "': required but absent") != std::string::npos;
            EXPECT_TRUE(said) << element(less, r.simple);
        }
        // The inherited a keeps its type.
        if (cs.uses.count("a")) {
            std::map<std::string, std::string> bad = all;
            bad["a"] = "one";
            EXPECT_EQ(validate(x.get(), element(bad, r.simple)), 0) << element(bad, r.simple);
        } else {
            std::map<std::string, std::string> more = all;
            more["a"] = "1";
            EXPECT_EQ(validate(x.get(), element(more, r.simple)), 0) << element(more, r.simple);
        }
        // An attribute no type of the chain declares.
        std::map<std::string, std::string> extra = all;
        extra["zz"] = "1";
        EXPECT_EQ(validate(x.get(), element(extra, r.simple)), 0) << element(extra, r.simple);
    }
}

// Defaults and fixed values of the base's uses, and its wildcard, come
// down too: the wildcard through extensions only, a restriction having
// just its own.
TEST(XsdAttributeInheritance, DefaultsFixedValuesAndWildcards) {
    const std::string s = xsdtest::schema(
        "<xs:complexType name='C0'><xs:attribute name='f' type='xs:int' fixed='3'/>"
        "<xs:attribute name='d' type='xs:int' default='5'/><xs:anyAttribute namespace='urn:w' processContents='skip'/>"
        "</xs:complexType>"
        "<xs:complexType name='C1'><xs:complexContent><xs:extension base='C0'/></xs:complexContent></xs:complexType>"
        "<xs:complexType name='C2'><xs:complexContent><xs:restriction base='C1'/></xs:complexContent></xs:complexType>"
        "<xs:complexType name='C3'><xs:complexContent><xs:extension base='C2'>"
        "<xs:attribute name='g'/></xs:extension></xs:complexContent></xs:complexType>"
        "<xs:complexType name='W1'><xs:complexContent><xs:restriction base='C1'>"
        "<xs:anyAttribute namespace='urn:w' processContents='skip'/></xs:restriction></xs:complexContent></xs:complexType>"
        "<xs:complexType name='W2'><xs:complexContent><xs:extension base='W1'/></xs:complexContent></xs:complexType>"
        "<xs:element name='r'><xs:complexType><xs:sequence>"
        "<xs:element name='c2' type='C2' minOccurs='0' maxOccurs='unbounded'/>"
        "<xs:element name='c3' type='C3' minOccurs='0' maxOccurs='unbounded'/>"
        "<xs:element name='w2' type='W2' minOccurs='0' maxOccurs='unbounded'/>"
        "</xs:sequence></xs:complexType><xs:key name='k'><xs:selector xpath='*'/><xs:field xpath='@d'/></xs:key>"
        "</xs:element>");
    int status = 99;
    xsdtest::handle x = xsdtest::compile(s, &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    const struct {
        const char* instance;
        int verdict;
    } cases[] = {
        {"<r><c2 f='3'/></r>", 1},
        {"<r><c2 f='4'/></r>", 0},
        {"<r><c3 f='4' g='1'/></r>", 0},
        {"<r><c3 g='1'/></r>", 1},
        // The default of d is each element's value of it: two elements
        // without d share the key 5.
        {"<r><c2/><c3/></r>", 0},
        {"<r><c2 d='6'/><c3/></r>", 1},
        {"<r><c2 d='x'/><c3/></r>", 0},
        // C2 restricts without a wildcard: it has none; C3 extends C2 and so
        // has none either.
        {"<r xmlns:w='urn:w'><c2 w:q='1'/></r>", 0},
        {"<r xmlns:w='urn:w'><c3 w:q='1'/></r>", 0},
        {"<r xmlns:w='urn:w'><w2 w:q='1'/></r>", 1},
        {"<r xmlns:o='urn:o'><w2 o:q='1'/></r>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instance);
        EXPECT_EQ(validate(x.get(), c.instance), c.verdict);
    }
}

}  // namespace
