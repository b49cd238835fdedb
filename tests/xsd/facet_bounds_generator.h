// A deterministic generator of schemas and instances for the facets that
// count: length, minLength and maxLength (of strings, of token and
// normalizedString values after their white space is handled, of anyURI,
// of hexBinary and base64Binary in octets, and of lists in items) and
// totalDigits and fractionDigits (of decimals and integers). Each simple
// type is a chain of one to three restrictions, each step narrowing the
// counts of the one before (now and then widening them, which is a schema
// error), and each instance gives one value of one type, as an element or
// an attribute, whose count lies one below, at, or one above a bound in
// force (now and then anywhere): where an off-by-one in a facet shows.
// Now and then a default or fixed value, an enumeration value or a pair of
// bounds one apart puts the same counts to the schema's own checks.
#pragma once

#include <string>
#include <vector>

#include "xsd/instance_rules_generator.h"
#include "xsd/schema_generator.h"

namespace xsdgen {

// A schema, its instances and which peers may judge each: as the rule
// generator's.
using bounds_generated = rules_generated;

class bounds_generator {
public:
    bounds_generator(draws& d, const std::string& location) : d_(d), location_(location) {}

    bounds_generated run(int instance_count) {
        tns_ = d_.chance(25);
        p_ = tns_ ? "t:" : "";
        int chains = 2 + d_.below(3);
        for (int c = 0; c < chains; c++) chain();
        bounds_generated g;
        g.schema = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'";
        if (tns_) g.schema += " xmlns:t='urn:t' targetNamespace='urn:t' elementFormDefault='qualified'";
        g.schema += ">" + top_ + "<xs:element name='r'><xs:complexType><xs:choice minOccurs='0'>";
        for (size_t i = 0; i < types_.size(); i++)
            g.schema += "<xs:element name='v" + std::to_string(i) + "' type='" + p_ + types_[i].name + "'/>";
        g.schema += "</xs:choice>";
        // Now and then one attribute with a default or fixed value near
        // a bound: a value its type does not take is a schema error.
        size_t valued = d_.chance(15) ? static_cast<size_t>(d_.below(static_cast<int>(types_.size()))) : types_.size();
        for (size_t i = 0; i < types_.size(); i++)
            g.schema += "<xs:attribute name='a" + std::to_string(i) + "' type='" + p_ + types_[i].name + "'" +
                        (i == valued ? std::string(d_.chance(50) ? " default='" : " fixed='") + value(types_[i]) + "'" : "") + "/>";
        g.schema += "</xs:complexType></xs:element></xs:schema>\n";
        for (int i = 0; i < instance_count; i++) {
            g.instances.push_back(instance());
            g.trusted.push_back(trust_both);
        }
        return g;
    }

private:
    // What a type's values are made of: the built-in it comes from, or a
    // list (of xs:int, or of an earlier string type of the schema).
    enum kind { k_string, k_token, k_normalized, k_uri, k_hex, k_base64, k_list, k_decimal, k_integer };

    struct btype {
        std::string name;
        kind k = k_string;
        int item = -1;  // a list's item type (an index into types_), -1 for xs:int
        // The counts in force: the narrowest given by any step.
        int len = -1, minlen = -1, maxlen = -1, total = -1, fraction = -1;
        std::vector<std::string> enums;  // an enumeration in force (values as written)
    };

    draws& d_;
    std::string location_;
    bool tns_ = false;
    std::string p_;
    std::string top_;
    std::vector<btype> types_;

    static std::string facet(const char* name, int v) { return std::string("<xs:") + name + " value='" + std::to_string(v) + "'/>"; }

    static bool counts_length(kind k) { return k != k_decimal && k != k_integer; }

    // A chain: a first restriction of a built-in (or of a list type), then
    // up to two more steps, each a named type.
    void chain() {
        static const char* const builtins[] = {"xs:string", "xs:token", "xs:normalizedString", "xs:anyURI", "xs:hexBinary",
                                               "xs:base64Binary", "", "xs:decimal", "xs:integer"};
        btype t;
        int pick = d_.below(100);
        t.k = pick < 20 ? k_string : pick < 30 ? k_token : pick < 36 ? k_normalized : pick < 44 ? k_uri : pick < 52 ? k_hex
            : pick < 60 ? k_base64 : pick < 80 ? k_list : pick < 92 ? k_decimal : k_integer;
        std::string base = builtins[t.k];
        if (t.k == k_list) {
            // Items of xs:int, or of a string type of this schema (whose own
            // length facets then count each item).
            std::vector<int> strings;
            for (size_t i = 0; i < types_.size(); i++)
                if (types_[i].k == k_string || types_[i].k == k_token) strings.push_back(static_cast<int>(i));
            t.item = !strings.empty() && d_.chance(50) ? d_.pick(strings) : -1;
            std::string name = "l" + std::to_string(types_.size());
            top_ += "<xs:simpleType name='" + name + "'><xs:list itemType='" +
                    (t.item < 0 ? std::string("xs:int") : p_ + types_[static_cast<size_t>(t.item)].name) + "'/></xs:simpleType>";
            base = p_ + name;
        }
        int steps = 1 + d_.below(3);
        for (int s = 0; s < steps; s++) {
            btype next = t;
            next.name = "s" + std::to_string(types_.size());
            std::string body = counts_length(t.k) ? length_facets(next) : digit_facets(next);
            top_ += "<xs:simpleType name='" + next.name + "'><xs:restriction base='" + base + "'>" + body +
                    "</xs:restriction></xs:simpleType>";
            base = p_ + next.name;
            types_.push_back(next);
            t = next;
        }
        // Now and then a last step enumerating values near the bounds (one
        // outside them is a schema error).
        if (d_.chance(6)) {
            btype next = t;
            next.name = "s" + std::to_string(types_.size());
            int n = 1 + d_.below(3);
            std::string body;
            for (int i = 0; i < n; i++) {
                std::string v = value(t);
                next.enums.push_back(v);
                body += "<xs:enumeration value='" + v + "'/>";
            }
            top_ += "<xs:simpleType name='" + next.name + "'><xs:restriction base='" + base + "'>" + body +
                    "</xs:restriction></xs:simpleType>";
            types_.push_back(next);
        }
    }

    // One or two of length, minLength and maxLength, narrowing t's.
    std::string length_facets(btype& t) {
        std::string out;
        // Once a length is in force, a later step restates it or adds nothing.
        if (t.len >= 0) {
            if (d_.chance(50)) out += facet("length", t.len);
            return out;
        }
        if (d_.chance(20) && (t.minlen >= 0 || t.maxlen >= 0 ? d_.chance(30) : true)) {
            // A length within the bounds in force (and, beside them in an
            // earlier step, allowed).
            int lo = t.minlen >= 0 ? t.minlen : 0, hi = t.maxlen >= 0 ? t.maxlen : lo + 4;
            int v = lo + d_.below(hi - lo + 1);
            out += facet("length", v);
            t.len = v;
            return out;
        }
        if (d_.chance(4)) {
            // minLength and maxLength of one step one apart either way: the
            // equal pair is allowed, minLength one above maxLength is not.
            int v = d_.below(4);
            bool crossed = d_.chance(40);
            out += facet("minLength", v + (crossed ? 1 : 0)) + facet("maxLength", v);
            t.minlen = v + (crossed ? 1 : 0);
            t.maxlen = v;
            return out;
        }
        bool min = d_.chance(60), max = !min || d_.chance(50);
        // Now and then a bound wider than the base's: a schema error.
        bool widen = d_.chance(4);
        if (max) {
            int v = t.maxlen >= 0 ? t.maxlen - d_.below(3) : 1 + d_.below(6);
            if (widen && t.maxlen >= 0) v = t.maxlen + 1;
            if (t.minlen >= 0 && v < t.minlen) v = t.minlen;
            if (v < 0) v = 0;
            out += facet("maxLength", v);
            t.maxlen = v;
        }
        if (min) {
            int v = t.minlen >= 0 ? t.minlen + d_.below(3) : d_.below(4);
            if (widen && t.minlen > 0) v = t.minlen - 1;
            if (t.maxlen >= 0 && v > t.maxlen) v = t.maxlen;
            out += facet("minLength", v);
            t.minlen = v;
        }
        return out;
    }

    // totalDigits, fractionDigits or both, narrowing t's.
    std::string digit_facets(btype& t) {
        std::string out;
        bool total = t.k == k_integer || d_.chance(60), fraction = t.k == k_decimal && (!total || d_.chance(50));
        bool widen = d_.chance(4);
        if (total) {
            int v = t.total >= 0 ? t.total - d_.below(2) : 1 + d_.below(6);
            if (widen && t.total >= 0) v = t.total + 1;
            if (v < 1) v = 1;
            out += facet("totalDigits", v);
            t.total = v;
        }
        if (fraction) {
            int v = t.fraction >= 0 ? t.fraction - d_.below(2) : d_.below(4);
            if (widen && t.fraction >= 0) v = t.fraction + 1;
            if (v < 0) v = 0;
            // fractionDigits above totalDigits is a schema error.
            if (t.total >= 0 && v > t.total && d_.chance(90)) v = t.total;
            out += facet("fractionDigits", v);
            t.fraction = v;
        }
        return out;
    }

    // A count one below, at or one above a bound of t (or anywhere, now
    // and then), never below zero.
    int count_near(std::initializer_list<int> bounds, int anywhere) {
        std::vector<int> in_force;
        for (int b : bounds)
            if (b >= 0) in_force.push_back(b);
        int n = in_force.empty() || d_.chance(10) ? d_.below(anywhere) : d_.pick(in_force) + d_.below(3) - 1;
        return n < 0 ? 0 : n;
    }

    std::string letters(int n) {
        // Mostly ASCII, now and then a letter of two or three bytes in
        // UTF-8 (one character all the same).
        static const std::vector<std::string> pool = {"a", "b", "c", "d", "e", "\xC3\xA9", "\xE2\x82\xAC"};
        std::string v;
        for (int i = 0; i < n; i++) v += d_.chance(85) ? pool[static_cast<size_t>(d_.below(5))] : d_.pick(pool);
        return v;
    }

    // A string value of n characters (after white space handling for kind).
    std::string text_value(kind k, int n) {
        if (k == k_token && n > 0) {
            // Words apart by runs of blanks, blanks around: collapsed to
            // single spaces, n characters in all.
            std::string v = d_.chance(50) ? "  " : "";
            for (int i = 0; i < n; i++) {
                bool blank = i > 0 && i + 1 < n && d_.chance(25);
                v += blank ? std::string(d_.chance(50) ? " " : "   ") : letters(1);
            }
            return v + (d_.chance(50) ? " " : "");
        }
        if (k == k_normalized) {
            // A tab counts as the space it becomes.
            std::string v;
            for (int i = 0; i < n; i++) v += d_.chance(20) ? (d_.chance(50) ? "&#9;" : " ") : letters(1);
            return v;
        }
        if (k == k_uri) {
            std::string v;
            for (int i = 0; i < n; i++) v += d_.chance(15) && i > 0 ? "/" : letters(1);
            return v;
        }
        return letters(n);
    }

    std::string hex_value(int octets) {
        static const char* const digits = "0123456789abcdefABCDEF";
        std::string v;
        for (int i = 0; i < 2 * octets; i++) v += digits[d_.below(22)];
        return v;
    }

    std::string base64_value(int octets) {
        static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string v;
        int whole = octets / 3, rest = octets % 3;
        for (int i = 0; i < whole; i++) {
            for (int j = 0; j < 4; j++) v += alphabet[d_.below(64)];
            // A blank between groups of four is allowed, and not counted.
            if (i + 1 < whole && d_.chance(10)) v += " ";
        }
        // The last group with padding: its last character's unused bits zero.
        if (rest == 1) v += std::string(1, alphabet[d_.below(64)]) + "AQgw"[d_.below(4)] + "==";
        if (rest == 2) {
            v += alphabet[d_.below(64)];
            v += alphabet[d_.below(64)];
            v += "AEIMQUYcgkosw048"[d_.below(16)];
            v += "=";
        }
        return v;
    }

    // A decimal of about the digit counts of t: total digits near
    // totalDigits, fraction digits near fractionDigits, with zeros that do
    // not count (leading, and trailing in the fraction) now and then.
    std::string decimal_value(const btype& t) {
        int total = count_near({t.total}, 7);
        int fraction = t.k == k_integer ? 0 : count_near({t.fraction}, 4);
        if (t.k != k_integer && t.fraction < 0 && t.total >= 0 && d_.chance(50)) fraction = d_.below(total + 1);
        if (total < 1) total = 1;
        if (fraction > total) total = fraction;
        int whole = total - fraction;
        std::string v;
        if (d_.chance(20)) v += d_.chance(50) ? "-" : "+";
        if (d_.chance(15)) v += "00";
        if (whole == 0) {
            if (d_.chance(60)) v += "0";
        } else {
            v += static_cast<char>('1' + d_.below(9));
            for (int i = 1; i < whole; i++) v += static_cast<char>('0' + d_.below(10));
        }
        if (fraction > 0 || (t.k == k_decimal && d_.chance(10))) {
            v += ".";
            for (int i = 0; i + 1 < fraction; i++) v += static_cast<char>('0' + d_.below(10));
            if (fraction > 0) v += static_cast<char>('1' + d_.below(9));
            if (d_.chance(15)) v += "00";
        }
        if (v.empty() || v == "-" || v == "+") v += "0";
        return v;
    }

    std::string value(const btype& t) {
        if (!t.enums.empty() && d_.chance(70)) return d_.pick(t.enums);
        switch (t.k) {
            case k_string:
            case k_token:
            case k_normalized:
            case k_uri:
                return text_value(t.k, count_near({t.len, t.minlen, t.maxlen}, 8));
            case k_hex:
                return hex_value(count_near({t.len, t.minlen, t.maxlen}, 6));
            case k_base64:
                return base64_value(count_near({t.len, t.minlen, t.maxlen}, 6));
            case k_list: {
                int n = count_near({t.len, t.minlen, t.maxlen}, 6);
                std::string v = d_.chance(20) ? " " : "";
                for (int i = 0; i < n; i++) {
                    if (i) v += d_.chance(20) ? "  " : " ";
                    v += t.item < 0 ? std::to_string(d_.below(200) - 50) : item_value(types_[static_cast<size_t>(t.item)]);
                }
                return v;
            }
            case k_decimal:
            case k_integer:
                return decimal_value(t);
        }
        return "";
    }

    // A list item of a string type: no blanks inside, and never empty (an
    // empty item is no item).
    std::string item_value(const btype& t) {
        int n = count_near({t.len, t.minlen, t.maxlen}, 5);
        return letters(n < 1 ? 1 : n);
    }

    std::string instance() {
        size_t i = static_cast<size_t>(d_.below(static_cast<int>(types_.size())));
        std::string v = value(types_[i]);
        bool attribute = d_.chance(35);
        std::string s = "<r" + std::string(tns_ ? " xmlns='urn:t' xmlns:t='urn:t'" : "") +
                        " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' " +
                        (tns_ ? "xsi:schemaLocation='urn:t " + location_ + "'" : "xsi:noNamespaceSchemaLocation='" + location_ + "'");
        if (attribute) return s + " a" + std::to_string(i) + "='" + v + "'/>\n";
        return s + "><v" + std::to_string(i) + ">" + v + "</v" + std::to_string(i) + "></r>\n";
    }
};

}  // namespace xsdgen
