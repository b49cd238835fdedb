// A deterministic generator of schemas and instances for the instance
// checks that turn on a value's meaning rather than its form: ENTITY and
// ENTITIES values against the unparsed entities of the instance's DTD,
// NOTATION values against the notations the schema declares, nilled
// elements and what they hold, identity-constraint fields that select
// elements of every kind of type (simple, simple content, nillable, complex
// without simple content), empty choices (alone, optional, in a sequence,
// as a branch), and IDs and IDREFs inside lists of unions. Each instance
// also says which validators its verdict can be compared with, by what it
// holds (see `trust`): some shapes are ones a peer is known to judge
// against the standard.
#pragma once

#include <string>
#include <vector>

#include "xsd/schema_generator.h"

namespace xsdgen {

struct rules_generated {
    std::string schema;
    std::vector<std::string> instances;
    std::vector<trust> trusted;
    // Adds count instances of make(&trust), each with the peers it may be
    // compared with.
    template <typename Make>
    void add_instances(int count, Make make) {
        for (int i = 0; i < count; i++) {
            trust t = trust_both;
            instances.push_back(make(&t));
            trusted.push_back(t);
        }
    }
};

class rules_generator {
public:
    rules_generator(draws& d, const std::string& location) : d_(d), x_(d.side()), location_(location) {}

    rules_generated run(int instance_count) {
        tns_ = d_.chance(30);
        p_ = tns_ ? "t:" : "";
        // The shapes only one peer judges as the standard does go to
        // schemas of their own side, so that an instance is rarely one that
        // neither peer can judge: side 1 has those xmllint alone reads
        // right, side 2 those Xerces-C alone does.
        side_ = d_.below(3);
        entity_ = side_ == 2 && d_.chance(60);
        notation_ = d_.chance(40);
        nil_ = d_.chance(45);
        ids_ = side_ == 2 && d_.chance(60);
        union_ids_ = ids_ && d_.chance(70);
        choice_ = d_.chance(side_ == 1 ? 70 : 25);
        identity_ = d_.chance(50);
        if (!(entity_ || notation_ || nil_ || ids_ || choice_ || identity_)) identity_ = true;
        std::string top, kids, attrs;
        if (entity_) {
            kids += "<xs:element name='e' type='xs:ENTITY' minOccurs='0'/><xs:element name='es' type='xs:ENTITIES' minOccurs='0'/>";
            attrs += "<xs:attribute name='ea' type='xs:ENTITY'/>";
        }
        if (notation_) {
            top += "<xs:notation name='gif' public='image/gif'/><xs:notation name='png' public='image/png' system='png'/>";
            std::string en;
            for (const char* n : {"gif", "png"})
                if (d_.chance(70)) en += "<xs:enumeration value='" + p_ + n + "'/>";
            // Now and then a notation the schema does not declare: no
            // value of the type can name it, and the schema is not valid.
            if (en.empty() || d_.chance(8)) en += "<xs:enumeration value='" + p_ + "jpg'/>";
            top += "<xs:simpleType name='fmt'><xs:restriction base='xs:NOTATION'>" + en + "</xs:restriction></xs:simpleType>";
            kids += "<xs:element name='nf' type='" + p_ + "fmt' minOccurs='0'/>";
            attrs += "<xs:attribute name='fa' type='" + p_ + "fmt'/>";
        }
        if (nil_) {
            nil_type_ = d_.below(5);
            nillable_ = d_.chance(85);
            static const char* const types[] = {
                " type='xs:string'", " type='xs:int'",
                "><xs:complexType><xs:simpleContent><xs:extension base='xs:int'><xs:attribute name='x'/></xs:extension>"
                "</xs:simpleContent></xs:complexType></xs:element",
                "><xs:complexType><xs:sequence><xs:element name='z' minOccurs='0'/></xs:sequence><xs:attribute name='x'/>"
                "</xs:complexType></xs:element",
                "><xs:complexType/></xs:element"};
            std::string t = types[nil_type_];
            kids += std::string("<xs:element name='n' minOccurs='0' maxOccurs='2'") + (nillable_ ? " nillable='true'" : "") +
                    (t[0] == ' ' ? t + "/>" : t + ">");
        }
        if (ids_) {
            if (union_ids_)
                top += "<xs:simpleType name='idOrInt'>" + union_of("xs:int", "xs:ID") + "</xs:simpleType>"
                   "<xs:simpleType name='ids'><xs:list itemType='" + p_ + "idOrInt'/></xs:simpleType>"
                   "<xs:simpleType name='refOrInt'>" + union_of("xs:int", "xs:IDREF") + "</xs:simpleType>"
                   "<xs:simpleType name='refs'><xs:list itemType='" + p_ + "refOrInt'/></xs:simpleType>";
            kids += "<xs:element name='i' type='xs:ID' minOccurs='0' maxOccurs='3'/>";
            if (union_ids_) {
                kids += "<xs:element name='m' type='" + p_ + "ids' minOccurs='0'/><xs:element name='f' type='" + p_ + "refs' minOccurs='0'/>";
                attrs += "<xs:attribute name='ma' type='" + p_ + "ids'/>";
            }
        }
        if (choice_) {
            choice_kind_ = side_ == 1 ? d_.below(4) : 1;
            static const char* const models[] = {
                "<xs:choice/>", "<xs:choice minOccurs='0'/>",
                "<xs:sequence><xs:element name='z' minOccurs='0'/><xs:choice/></xs:sequence>",
                "<xs:choice><xs:choice/><xs:element name='z'/></xs:choice>"};
            kids += std::string("<xs:element name='c' minOccurs='0' maxOccurs='2'><xs:complexType>") + models[choice_kind_] +
                    "</xs:complexType></xs:element>";
        }
        // A union of xs:integer and xs:boolean restricted by a pattern of
        // letters, with a default or fixed value written with blanks around
        // it: the member that reads the value collapses them.
        union_pattern_ = d_.chance(25);
        if (union_pattern_) {
            top += "<xs:simpleType name='ib'>" + union_of("xs:integer", "xs:boolean") + "</xs:simpleType>"
                   "<xs:simpleType name='up'><xs:restriction base='" + p_ + "ib'><xs:pattern value='[a-z]+'/></xs:restriction>"
                   "</xs:simpleType>";
            static const char* const constraints[] = {" default=' true '", " default='false '", " fixed=' true'", " default=' 1 '", ""};
            std::string vc = constraints[d_.below(5)];
            ue_fixed_ = vc.rfind(" fixed='", 0) == 0 ? vc.substr(8, vc.size() - 9) : "";
            attrs += "<xs:attribute name='ub' type='" + p_ + "up'" + vc + "/>";
            kids += "<xs:element name='ue' type='" + p_ + "up' minOccurs='0'" + vc + "/>";
        }
        std::string constraint;
        if (identity_) {
            field_type_ = d_.below(side_ == 1 ? 4 : 3);
            field_optional_ = d_.chance(40);
            static const char* const types[] = {
                " type='xs:int'", " type='xs:int' nillable='true'",
                "><xs:complexType><xs:simpleContent><xs:extension base='xs:int'/></xs:simpleContent></xs:complexType></xs:element",
                "><xs:complexType/></xs:element"};
            std::string t = types[field_type_];
            // Now and then the field's value is a list of xs:int: equal
            // lists are equal item by item, however spaced.
            list_field_ = field_type_ != 3 && d_.chance(35);
            if (list_field_) {
                top += "<xs:simpleType name='il'><xs:list itemType='xs:int'/></xs:simpleType>";
                static const char* const list_types[] = {" type='IL'", " type='IL' nillable='true'",
                                                         "><xs:complexType><xs:simpleContent><xs:extension base='IL'/>"
                                                         "</xs:simpleContent></xs:complexType></xs:element"};
                t = list_types[field_type_];
                t.replace(t.find("IL"), 2, p_ + "il");
            }
            // The attribute a field may select, now and then with a
            // default or fixed value (a field sees it where the attribute
            // is left out), declared in k's type, in an attribute group or
            // in the base k's type extends.
            static const char* const values[] = {"", "", " default='1'", " default='01'", " default='2'", " fixed='1'", " fixed='+1'"};
            static const char* const list_values[] = {"", "", " default='1 2'", " default=' 1  2 '", " fixed='1 2'"};
            std::string a;
            if (list_field_) {
                a = "<xs:attribute name='a' type='" + p_ + "il'" + list_values[d_.below(5)] + "/>";
            } else {
                int vi = d_.below(7);
                a = std::string("<xs:attribute name='a' type='xs:int'") + values[vi] + "/>";
                fixed_a_ = vi == 5 ? "1" : vi == 6 ? "+1" : "";
            }
            int where = d_.below(3);
            if (where == 1) {
                top += "<xs:attributeGroup name='ag'>" + a + "</xs:attributeGroup>";
                a = "<xs:attributeGroup ref='" + p_ + "ag'/>";
            }
            std::string k_type = std::string("<xs:sequence><xs:element name='v'") + (field_optional_ ? " minOccurs='0'" : "") +
                                 (t[0] == ' ' ? t + "/>" : t + ">") + "</xs:sequence>" + a;
            if (where == 2) {
                top += "<xs:complexType name='kb'>" + k_type + "</xs:complexType>";
                k_type = "<xs:complexContent><xs:extension base='" + p_ + "kb'/></xs:complexContent>";
            }
            kids += "<xs:element name='k' minOccurs='0' maxOccurs='3'><xs:complexType>" + k_type + "</xs:complexType></xs:element>";
            key_ = d_.chance(40);
            field_attr_ = d_.chance(40);
            std::string kind = key_ ? "key" : "unique";
            constraint = "<xs:" + kind + " name='u'><xs:selector xpath='" + p_ + "k'/><xs:field xpath='" +
                         (field_attr_ ? std::string("@a") : p_ + "v") + "'/></xs:" + kind + ">";
        }
        rules_generated g;
        g.schema = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'";
        if (tns_) g.schema += " xmlns:t='urn:t' targetNamespace='urn:t' elementFormDefault='qualified'";
        g.schema += ">" + top + "<xs:element name='r'><xs:complexType><xs:sequence>" + kids + "</xs:sequence>" + attrs +
                    "</xs:complexType>" + constraint + "</xs:element></xs:schema>\n";
        g.add_instances(instance_count, [this](trust* t) { return instance(t); });
        return g;
    }

private:
    // A union of two built-ins, each member named in memberTypes or now
    // and then written inline (a restriction without facets, the same
    // values): the member's meaning (an ID, a boolean) must come through
    // either way.
    std::string union_of(const char* first, const char* second) {
        std::string names, inlined;
        for (const char* m : {first, second}) {
            if (x_.chance(35)) inlined += std::string("<xs:simpleType><xs:restriction base='") + m + "'/></xs:simpleType>";
            else names += (names.empty() ? "" : " ") + std::string(m);
        }
        std::string open = "<xs:union" + (names.empty() ? std::string() : " memberTypes='" + names + "'");
        return inlined.empty() ? open + "/>" : open + ">" + inlined + "</xs:union>";
    }

    draws& d_;
    // The draws of the choices added later (see draws::side): how a union's
    // members are written.
    draws x_;
    std::string location_;
    bool tns_ = false;
    std::string p_;
    int side_ = 0;
    bool union_ids_ = false;
    bool entity_ = false, notation_ = false, nil_ = false, ids_ = false, choice_ = false, identity_ = false;
    int nil_type_ = 0, choice_kind_ = 0, field_type_ = 0;
    bool nillable_ = false, field_optional_ = false, key_ = false, field_attr_ = false, list_field_ = false;
    bool union_pattern_ = false;
    // The fixed value of the element of the union type above, as written;
    // empty when it has none.
    std::string ue_fixed_;
    // The fixed value of the scalar attribute a field may select, as
    // written; empty when it has none.
    std::string fixed_a_;
    bool xmllint_wrong_ = false, xerces_wrong_ = false;

    std::string pick(const std::vector<std::string>& pool) { return d_.pick(pool); }

    // libxml2 finds no unparsed entity of the instance's DTD, so it refuses
    // every ENTITY value (declared or not): the verdict is Xerces-C's.
    std::string entity_value(bool list) {
        xerces_only();
        static const std::vector<std::string> one = {"pic", "pic", "pic2", "txt", "nope", " pic "};
        static const std::vector<std::string> many = {"pic pic2", "pic", "pic txt", "nope pic", "pic2 pic pic", ""};
        return pick(list ? many : one);
    }

    // xmllint resolves an unprefixed NOTATION value in no namespace, not
    // in the default one: in a target namespace, Xerces-C's verdict counts.
    std::string notation_value() {
        if (tns_) xerces_only();
        static const std::vector<std::string> plain = {"gif", "png", "jpg", " gif ", "p:gif", "q:gif", "t:gif", "t:png"};
        std::string v = pick(plain);
        if (!tns_ && v[0] == 't') v = v.substr(2);
        return v;
    }

    // Xerces-C takes an empty choice as an empty particle, and a field that
    // selects an element of a complex type without simple content as giving
    // no value; the standard and xmllint refuse both.
    void xmllint_only() { xerces_wrong_ = true; }
    // xmllint takes an ID or IDREF inside a list of unions for no ID at all,
    // holds no ID in element content unique (and finds no unparsed entity,
    // above). An instance with shapes of both
    // kinds is compared with neither.
    void xerces_only() { xmllint_wrong_ = true; }

    std::string instance(trust* t) {
        xmllint_wrong_ = xerces_wrong_ = false;
        std::string attrs, body;
        bool careful = d_.chance(35);  // fewer wrong values
        std::string prefix_decls = " xmlns:p='urn:p'";
        if (entity_ && d_.chance(40)) attrs += " ea='" + entity_value(false) + "'";
        if (notation_ && d_.chance(50)) attrs += " fa='" + notation_value() + "'";
        if (union_pattern_ && d_.chance(50)) {
            static const std::vector<std::string> pool = {" true ", "false", "1", " 12 ", "true", "x"};
            attrs += " ub='" + pick(pool) + "'";
        }
        if (union_ids_ && d_.chance(35)) {
            static const std::vector<std::string> pool = {"x", "a 1", "b", "c 2 d", "5"};
            attrs += " ma='" + pick(pool) + "'";
            xerces_only();
        }
        if (entity_) {
            if (d_.chance(50)) body += "<e>" + entity_value(false) + "</e>";
            if (d_.chance(35)) body += "<es>" + entity_value(true) + "</es>";
        }
        if (notation_ && d_.chance(50)) body += "<nf>" + notation_value() + "</nf>";
        if (nil_) {
            int n = d_.below(3);
            for (int i = 0; i < n; i++) {
                static const std::vector<std::string> nils = {" xsi:nil='true'", " xsi:nil='true'", " xsi:nil='1'", " xsi:nil='false'", ""};
                std::string nil = pick(nils);
                static const std::vector<std::string> inner = {"", "", " ", "\n  ", "5", "<z/>", "<!-- c -->", "x"};
                std::string in = careful && nil.find("true") != std::string::npos ? "" : pick(inner);
                if (careful && nil.find("true") == std::string::npos && nil_type_ <= 2) in = "7";
                // (Xerces-C misreads xsi:nil='1' beside another attribute.)
                std::string at = nil_type_ >= 2 && d_.chance(30) && nil != " xsi:nil='1'" ? " x='1'" : "";
                body += "<n" + nil + at + ">" + in + "</n>";
                // Xerces-C misreads xsi:nil='1', carries xsi:nil='false' over
                // to the next sibling (refusing it as not nillable), and
                // takes a nilled element holding white space.
                bool nilled = nil.find("true") != std::string::npos || nil == " xsi:nil='1'";
                if (nil == " xsi:nil='1'" || nil == " xsi:nil='false'" || (nilled && (in == " " || in == "\n  ")))
                    xmllint_only();
            }
        }
        if (ids_) {
            static const std::vector<std::string> idv = {"a", "b", "c", "a", "1"};
            int n = d_.below(3);
            for (int i = 0; i < n; i++) body += "<i>" + pick(idv) + "</i>";
            if (n > 0) xerces_only();
            if (union_ids_ && d_.chance(45)) {
                static const std::vector<std::string> pool = {"1 a", "b 2", "a", "3 4", "c a", "d"};
                body += "<m>" + pick(pool) + "</m>";
                xerces_only();
            }
            if (union_ids_ && d_.chance(45)) {
                static const std::vector<std::string> pool = {"1 a", "b 2", "a", "3", "zz", "c 7"};
                body += "<f>" + pick(pool) + "</f>";
                xerces_only();
            }
        }
        if (choice_) {
            int n = d_.below(3);
            for (int i = 0; i < n; i++) {
                static const std::vector<std::string> inner = {"", "", "<z/>", "<z/><z/>", " "};
                body += "<c>" + pick(inner) + "</c>";
                // An optional empty choice is empty content, as both peers
                // read it; a required one admits nothing.
                if (choice_kind_ != 1) xmllint_only();
            }
        }
        if (union_pattern_ && d_.chance(50)) {
            static const std::vector<std::string> pool = {"", " true", "false ", "7", "true"};
            std::string v = pick(pool);
            body += "<ue>" + v + "</ue>";
            // xmllint compares the element with its fixed value as written
            // (true is not ' true'), where the standard compares the
            // values the member reads.
            if (!ue_fixed_.empty() && !v.empty() && v != ue_fixed_) xerces_only();
        }
        if (identity_) {
            int n = d_.below(4);
            for (int i = 0; i < n; i++) {
                // (xmllint refuses an xs:int value with blanks around.)
                static const std::vector<std::string> scalar_vals = {"1", "2", "01", "3", "x", "+2"};
                // Lists: Xerces-C compares list items as written (01 is
                // not 1), and xmllint has no value for an empty list.
                static const std::vector<std::string> list_vals = {"1 2", "1  2", " 1 2 ", "2 1", "1", "2", "01 2", "", "x 1"};
                const std::vector<std::string>& vals = list_field_ ? list_vals : scalar_vals;
                auto note_list = [&](const std::string& v) {
                    if (!list_field_) return;
                    if (v.find("01") != std::string::npos) xmllint_only();
                    if (v.find_first_not_of(' ') == std::string::npos) xerces_only();
                };
                std::string av = pick(vals);
                std::string a = d_.chance(60) ? " a='" + av + "'" : "";
                if (!a.empty()) note_list(av);
                // Xerces-C compares an xs:int with its fixed value as
                // written (01 is not +1).
                if (!a.empty() && !fixed_a_.empty() && av != fixed_a_) xmllint_only();
                std::string v;
                int w = d_.below(10);
                if (w < 6 || (careful && w < 8) || !field_optional_) {
                    if (field_type_ == 3) {
                        v = d_.chance(80) ? "<v/>" : "<v>1</v>";
                        if (!field_attr_) xmllint_only();
                    } else if (field_type_ == 1 && d_.chance(30)) {
                        v = "<v xsi:nil='true'/>";
                        // A nilled field: xmllint stops on it with a warning,
                        // Xerces-C checks its empty text as a value.
                        xmllint_only();
                        xerces_only();
                    } else {
                        std::string vv = pick(vals);
                        note_list(vv);
                        v = "<v>" + vv + "</v>";
                    }
                }
                body += "<k" + a + ">" + v + "</k>";
                // xmllint lets a key field select an element whose
                // declaration is nillable.
                if (key_ && !field_attr_ && field_type_ == 1 && !v.empty()) xerces_only();
            }
        }
        std::string doctype;
        if (entity_ && d_.chance(75))
            doctype = "<!DOCTYPE r [<!NOTATION gif SYSTEM 'gif'><!ENTITY pic SYSTEM 'p.gif' NDATA gif>"
                      "<!ENTITY pic2 SYSTEM 'q.gif' NDATA gif><!ENTITY txt 'text'>]>\n";
        std::string s = doctype + "<r" + (tns_ ? " xmlns='urn:t' xmlns:t='urn:t'" : "") +
                        " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'" + prefix_decls + " " +
                        (tns_ ? "xsi:schemaLocation='urn:t " + location_ + "'" : "xsi:noNamespaceSchemaLocation='" + location_ + "'") +
                        attrs + ">" + body + "</r>\n";
        *t = trust_of(xmllint_wrong_, xerces_wrong_);
        return s;
    }
};

}  // namespace xsdgen
