// A deterministic generator of schemas and instances for identity
// constraints: unique or key constraints with a keyref beside them now and
// then, declared on the document element or on a group element that may
// nest in itself, with selectors of a few steps (a child, ".//", unions
// with "|") and one or two fields on attributes or child elements, typed
// by numbers, strings, tokens, dates and dateTimes with zones, booleans,
// lists and unions. The values come from small pools that hold one value
// in several forms (01 and 1, 1.0 and 1, one instant in two zones, list
// items spaced two ways), so tuples collide by value but not by text, and
// keyrefs resolve or not; fields go missing, a field selects two nodes now
// and then, and a keyref's field may be of a type related to its key's
// (the same primitive or another).
#pragma once

#include <string>
#include <vector>

#include "xsd/instance_rules_generator.h"
#include "xsd/schema_generator.h"

namespace xsdgen {

using identity_generated = rules_generated;

class identity_generator {
public:
    identity_generator(draws& d, const std::string& location) : d_(d), location_(location) {}

    identity_generated run(int instance_count) {
        tns_ = d_.chance(30);
        p_ = tns_ ? "t:" : "";
        two_fields_ = d_.chance(35);
        key_types_[0] = d_.below(kTypes);
        key_types_[1] = d_.chance(50) ? key_types_[0] : d_.below(kTypes);
        for (int i = 0; i < 2; i++) ref_types_[i] = d_.chance(35) ? related(key_types_[i]) : key_types_[i];
        key_ = d_.chance(50);
        keyref_ = d_.chance(65);
        recursive_ = d_.chance(50);
        // Where the constraints are declared: both on r, both on g, the
        // key on g and the keyref on r (which then sees the keys of the g's
        // below it), now and then the other way round (the keyref then sees
        // no key).
        int where = d_.below(10);
        key_on_g_ = where >= 4 && where <= 8;
        ref_on_g_ = keyref_ && ((where >= 4 && where <= 6) || where == 9);
        for (int i = 0; i < 2; i++) {
            key_fields_[i] = field(i);
            ref_fields_[i] = field(i);
        }
        std::string top = types_used();
        int count = two_fields_ ? 2 : 1;
        std::string key_selector = selector("k", key_on_g_);
        deep_key_selector_ = key_selector.find('/') != std::string::npos;
        std::string key_c = constraint(key_ ? "key" : "unique", "kk", key_selector, key_fields_, count);
        std::string ref_c;
        if (keyref_) {
            // Now and then a keyref with fewer fields than its key, or
            // referring to no constraint: the schema is in error.
            std::string refer = d_.chance(4) ? "nothing" : "kk";
            int ref_count = count == 2 && d_.chance(5) ? 1 : count;
            ref_c = constraint("keyref", "kr", selector("f", ref_on_g_), ref_fields_, ref_count, " refer='" + p_ + refer + "'");
        }
        std::string holder = "<xs:choice minOccurs='0' maxOccurs='unbounded'><xs:element name='k' type='" + p_ +
                             "kt'/><xs:element name='f' type='" + p_ + "ft'/>";
        identity_generated g;
        g.schema = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'";
        if (tns_) g.schema += " xmlns:t='urn:t' targetNamespace='urn:t' elementFormDefault='qualified'";
        g.schema += ">" + top + holder_type("kt", key_types_) + holder_type("ft", ref_types_) +
                    "<xs:element name='g'><xs:complexType>" + holder + (recursive_ ? "<xs:element ref='" + p_ + "g'/>" : "") +
                    "</xs:choice></xs:complexType>" + (key_on_g_ ? key_c : "") + (ref_on_g_ ? ref_c : "") +
                    "</xs:element><xs:element name='r'><xs:complexType>" + holder + "<xs:element ref='" + p_ +
                    "g'/></xs:choice></xs:complexType>" + (key_on_g_ ? "" : key_c) + (keyref_ && !ref_on_g_ ? ref_c : "") +
                    "</xs:element></xs:schema>\n";
        g.add_instances(instance_count, [this](trust* t) { return instance(t); });
        return g;
    }

private:
    // The field types: each with a pool of values that holds one value in
    // several forms, and now and then one its type does not take.
    enum { t_int, t_decimal, t_double, t_string, t_token, t_date, t_datetime, t_boolean, t_int_list, t_decimal_list,
           t_int_or_date, t_bool_or_int, t_int_or_bool, kTypes };

    struct field_type {
        const char* name;  // a built-in, or a name this schema defines (see types_used)
        const char* definition;  // of a defined one: the content of its simpleType
        std::vector<std::string> pool;  // the values the type takes first, then at most one it does not
        size_t valid;  // how many of the pool the type takes
    };

    static const field_type& type_of(int t) {
        static const field_type types[kTypes] = {
            {"xs:int", "", {"1", "01", "+1", "2", "0", "-0", "3", "x"}, 7},
            {"xs:decimal", "", {"1", "1.0", "01.00", "2.5", "2.50", "-0.0", "0", "3."}, 8},
            {"xs:double", "", {"1", "1.0", "1e0", "10E-1", "2", "INF", "NaN", "-0", "0"}, 9},
            {"xs:string", "", {"a", "a ", " a", "b", "a  b", "a b"}, 6},
            {"xs:token", "", {"a b", "a  b", " a b ", "b", "a", "a\tb"}, 6},
            {"xs:date", "", {"2020-01-01", "2020-01-01Z", "2020-01-01+00:00", "2020-01-02+12:00", "2020-01-01-12:00",
                             "2020-01-02", "2020-13-01"}, 6},
            {"xs:dateTime", "", {"2020-01-01T12:00:00Z", "2020-01-01T13:00:00+01:00", "2020-01-01T12:00:00",
                                 "2020-01-01T12:00:00.0Z", "2020-01-01T11:00:00-01:00", "2020-01-02T00:00:00"}, 6},
            {"xs:boolean", "", {"true", "1", "false", "0", "yes"}, 4},
            {"il", "<xs:list itemType='xs:int'/>", {"1 2", "1  2", " 1 2 ", "2 1", "1", "01 2", "1 x"}, 6},
            {"dl", "<xs:list itemType='xs:decimal'/>", {"1 2.0", "1.0 2", "1 2", "2 1", "1.5"}, 5},
            {"ud", "<xs:union memberTypes='xs:int xs:date'/>", {"1", "01", "2020-01-01Z", "2020-01-01+00:00", "2", "a"}, 5},
            {"bi", "<xs:union memberTypes='xs:boolean xs:int'/>", {"1", "true", "0", "false", "2", "02"}, 6},
            {"ib", "<xs:union memberTypes='xs:int xs:boolean'/>", {"1", "true", "01", "false", "2"}, 5},
        };
        return types[t];
    }

    // A type whose values are of the same primitive (int and decimal,
    // string and token) or of another (int and double, date and dateTime,
    // a union and one of its members).
    int related(int t) {
        switch (t) {
            case t_int: return d_.chance(60) ? t_decimal : t_double;
            case t_decimal: return t_int;
            case t_double: return t_decimal;
            case t_string: return t_token;
            case t_token: return t_string;
            case t_date: return t_datetime;
            case t_datetime: return t_date;
            case t_int_list: return t_decimal_list;
            case t_decimal_list: return t_int_list;
            case t_int_or_date: return d_.chance(50) ? t_int : t_date;
            case t_bool_or_int: return t_int_or_bool;
            case t_int_or_bool: return t_bool_or_int;
            default: return t_int;
        }
    }

    std::string type_ref(int t) const {
        const field_type& f = type_of(t);
        return f.definition[0] ? p_ + f.name : f.name;
    }

    // The simple types the fields use that this schema defines.
    std::string types_used() const {
        std::string out;
        for (int t = 0; t < kTypes; t++) {
            bool used = false;
            for (int i = 0; i < 2; i++) used = used || key_types_[i] == t || ref_types_[i] == t;
            if (used && type_of(t).definition[0])
                out += std::string("<xs:simpleType name='") + type_of(t).name + "'>" + type_of(t).definition + "</xs:simpleType>";
        }
        return out;
    }

    // A holder of field values: attributes x and y, elements a (one or
    // two, so that a field may select two) and b, of the two field types.
    std::string holder_type(const char* name, const int* types) const {
        return std::string("<xs:complexType name='") + name + "'><xs:sequence><xs:element name='a' type='" + type_ref(types[0]) +
               "' minOccurs='0' maxOccurs='2'/><xs:element name='b' type='" + type_ref(types[1]) +
               "' minOccurs='0'/></xs:sequence><xs:attribute name='x' type='" + type_ref(types[0]) +
               "'/><xs:attribute name='y' type='" + type_ref(types[1]) + "'/></xs:complexType>";
    }

    // The field of position i: an attribute or a child element.
    std::string field(int i) {
        const char* attr = i == 0 ? "@x" : "@y";
        const char* child = i == 0 ? "a" : "b";
        int w = d_.below(5);
        if (w < 2) return attr;
        if (w == 4) return "./" + p_ + child;
        return p_ + child;
    }

    // A selector of the holders named h, from r or from g.
    std::string selector(const char* h, bool on_g) {
        std::string k = p_ + h, g = p_ + "g";
        std::vector<std::string> forms = {k, k, ".//" + k, k + "|" + g + "/" + k, "./" + k + " | " + g + "/" + g + "/" + k};
        if (!on_g) forms.push_back(g + "/" + k);
        return d_.pick(forms);
    }

    std::string constraint(const std::string& kind, const char* name, const std::string& sel, const std::string* fields, int count,
                           const std::string& extra = "") const {
        std::string out = "<xs:" + kind + " name='" + name + "'" + extra + "><xs:selector xpath='" + sel + "'/><xs:field xpath='" +
                          fields[0] + "'/>";
        if (count == 2) out += "<xs:field xpath='" + fields[1] + "'/>";
        return out + "</xs:" + kind + ">";
    }

    // Known peer faults, by the value a field reads: the instance is then
    // compared with the other peer alone.
    void note_value(int t, const std::string& v) {
        // Xerces-C compares list items as written (01 is not 1, 1.0 is not
        // 1): every item of the pools holding a 0 has another form.
        if ((t == t_int_list || t == t_decimal_list) && v.find('0') != std::string::npos) xerces_wrong_ = true;
        // Xerces-C compares union values as written too (true is not 1
        // of a union of xs:boolean and xs:int, 01 not 1).
        if (t == t_int_or_date || t == t_bool_or_int || t == t_int_or_bool) xerces_wrong_ = true;
        // libxml2 takes a decimal or integer written -0 for another value
        // than 0. (A double -0 goes with them: the 1.0 rules have one zero
        // in the value space yet order a negative zero below it; the
        // library and Xerces-C read one value, as 1.1 has it equal.)
        if (v.rfind("-0", 0) == 0) xmllint_wrong_ = true;
    }

    // A value of field i's type: for a keyref's holder, half the time the
    // text a key's holder of this instance gave, so that references
    // resolve, or resolve only through the scope a key was found in, or
    // name by one text a value of another type (a double 1 and a decimal
    // 1: no reference).
    // A careful instance keeps to values the types take.
    std::string value(int i, bool ref) {
        int t = ref ? ref_types_[i] : key_types_[i];
        const field_type& type = type_of(t);
        std::vector<std::string>& given = given_[i];
        std::string v = type.pool[static_cast<size_t>(d_.below(static_cast<int>(careful_ ? type.valid : type.pool.size())))];
        if (ref && !given.empty() && d_.chance(50)) {
            const std::string& g = d_.pick(given);
            bool takes = false;
            for (size_t j = 0; j < type.valid; j++) takes = takes || type.pool[j] == g;
            if (takes || !careful_) v = g;
        }
        if (!ref) given.push_back(v);
        note_value(t, v);
        return v;
    }

    // A holder element: each field's value as an attribute, a child
    // element, both or neither (a missing field), now and then two a's;
    // in a careful instance, each once.
    std::string holder(const char* name) {
        bool ref = name[0] == 'f';
        std::string attrs, kids;
        if (careful_ || d_.chance(55)) attrs += " x='" + value(0, ref) + "'";
        if (careful_ || d_.chance(55)) attrs += " y='" + value(1, ref) + "'";
        int a = careful_ ? 4 : d_.below(10);
        if (a >= 4) kids += "<a>" + value(0, ref) + "</a>";
        if (a == 9) kids += "<a>" + value(0, ref) + "</a>";
        if (careful_ || d_.chance(50)) kids += "<b>" + value(1, ref) + "</b>";
        return "<" + std::string(name) + attrs + ">" + kids + "</" + name + ">";
    }

    // The content of r (depth 0) or of a g; *keys says whether a g's own
    // selection of k may be other than empty.
    std::string content(int depth, bool* keys = nullptr) {
        std::string out;
        bool direct = false, below = false;
        int n = d_.below(depth ? 4 : 6);
        for (int i = 0; i < n; i++) {
            int w = d_.below(10);
            if (w < 4) {
                out += holder("k");
                direct = true;
            } else if (w < 7 || depth >= 2 || (depth && !recursive_)) {
                out += holder("f");
            } else {
                // Xerces-C, validating a g inside a g whose declaration
                // holds the constraints, finds the fields of the inner
                // scope's holders twice (a field matching more than one
                // value).
                if (depth && (key_on_g_ || ref_on_g_)) xerces_wrong_ = true;
                bool inner = false;
                out += "<g>" + content(depth + 1, &inner) + "</g>";
                below = below || inner;
            }
        }
        if (keys) *keys = direct || (below && deep_key_selector_);
        // libxml2 passes a key's tuples up from the scopes below wrongly
        // where two scopes hold one tuple (it refuses a keyref to a tuple
        // that a scope holds and a scope inside it holds too, and after two
        // scopes clash it finds other tuples no more): with two g's that
        // may hold keys, its verdict is not taken.
        if (keys && *keys && key_on_g_ && ++key_scopes_ == 2) xmllint_wrong_ = true;
        return out;
    }

    std::string instance(trust* t) {
        // Xerces-C takes a keyref declared on another element than its key
        // for one out of scope, even where the key's element lies below
        // (whose keys the keyref's element sees) or no keyref value is
        // selected at all.
        xerces_wrong_ = keyref_ && key_on_g_ != ref_on_g_;
        xmllint_wrong_ = false;
        key_scopes_ = 0;
        careful_ = d_.chance(40);
        given_[0].clear();
        given_[1].clear();
        std::string body = content(0);
        std::string s = "<r" + std::string(tns_ ? " xmlns='urn:t'" : "") + " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' " +
                        (tns_ ? "xsi:schemaLocation='urn:t " + location_ + "'" : "xsi:noNamespaceSchemaLocation='" + location_ + "'") +
                        ">" + body + "</r>\n";
        *t = trust_of(xmllint_wrong_, xerces_wrong_);
        return s;
    }

    draws& d_;
    std::string location_;
    bool tns_ = false;
    std::string p_;
    bool two_fields_ = false, key_ = false, keyref_ = false, recursive_ = false, key_on_g_ = false, ref_on_g_ = false;
    int key_types_[2] = {0, 0}, ref_types_[2] = {0, 0};
    // Whether the key's selector reaches below the children ("//", "g/k").
    bool deep_key_selector_ = false;
    int key_scopes_ = 0;
    bool careful_ = false;  // of an instance: every field given once, every value one its type takes
    std::vector<std::string> given_[2];  // of an instance: the values its key holders gave, per field  // of an instance: the g's whose selection of k may be other than empty
    std::string key_fields_[2], ref_fields_[2];
    bool xmllint_wrong_ = false, xerces_wrong_ = false;
};

}  // namespace xsdgen
