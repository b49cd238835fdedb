// A deterministic generator of schemas and instance documents for comparing
// validation verdicts with other validators: simple types in restriction
// chains with facets, lists and unions; complex types in chains of
// extensions and restrictions of simple and complex content, their content
// sequences of elements and choices; attribute uses of every kind,
// attribute groups and attribute wildcards; values written in other
// lexical forms of the same value (05 for 5). The draws come
// from a seeded sequence or from given bytes (then zeros once they run out),
// so the same seed or bytes always give the same files. Many schemas and
// documents it writes break a rule on purpose: the validators judge them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xsdgen {

class draws {
public:
    explicit draws(uint64_t seed) : state_(seed) {}
    draws(const uint8_t* data, size_t size) : data_(data), size_(size), from_bytes_(true) {}
    uint64_t next() {
        if (from_bytes_) {
            uint64_t v = pos_ < size_ ? data_[pos_] : 0;
            pos_++;
            return v;
        }
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) {
        // From bytes, a zero byte says no: a short input gives a small schema.
        if (from_bytes_) return static_cast<int>(next() % 100) >= 100 - percent;
        return below(100) < percent;
    }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<size_t>(below(static_cast<int>(v.size())))]; }
    // A second sequence beside this one, for choices added to the
    // generator later: from a seed, one of its own (taken from this one's
    // state); from bytes, zeros, so that every chance says no and a byte
    // seed keeps the schema and instances it was kept for.
    draws side() const { return from_bytes_ ? draws(nullptr, 0) : draws(state_ ^ 0xD1B54A32D192ED03ull); }

private:
    uint64_t state_ = 0;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool from_bytes_ = false;
};

enum family { f_string, f_int, f_decimal, f_bool, f_list, f_union };

// A simple type: a built-in, a named one the schema defines, or the value
// type of a simple content restriction (unnamed).
struct stype {
    std::string ref;  // the QName the schema uses; empty when unnamed
    family fam = f_string;
    int base = -1;  // the type this one restricts
    int item = -1;  // of a list
    std::vector<int> members;  // of a union
    // The facets in force, as far as the generator follows them: they steer
    // values and later facets toward what is allowed.
    int len = -1, minlen = -1, maxlen = -1;
    long lo = -1000000, hi = 1000000;
    std::vector<std::string> enums;
    bool patterned = false;  // some pattern applies (good values then keep to a few the patterns all take)
};

struct particle {
    std::string name;
    int type = 0;  // an stype
    int min = 1, max = 1;  // max -1: unbounded
    // A choice of these elements (each once) instead of one element; name
    // and type then unused.
    std::vector<particle> branches;
};

enum use_kind { u_optional, u_required, u_prohibited };

struct attribute {
    std::string name;  // with "t:" when it is a global attribute of the target namespace
    int type = 0;
    use_kind use = u_optional;
    std::string value;  // a default or fixed value
    bool fixed = false, has_value = false;
};

struct ctype {
    std::string name;
    bool simple = false;  // simple content
    int value_type = -1;  // of simple content
    bool mixed = false;
    std::vector<particle> parts;  // the content as one sequence
    std::vector<attribute> attrs;  // every use in force
    std::string wildcard;  // namespace constraint; empty for none
    std::string process;
};

// What the generator knows it wrote against the rules, for comparisons
// with validators that are known to miss some rules: the shape of the
// input, not any validator's verdict.
struct shape {
    // A complex-content restriction whose particles may not restrict its
    // base's (an occurrence range or element type wider than the base's,
    // an element the base has not).
    bool loose_particle_restriction = false;
    // One element name with two types in a type's content (across an
    // extension and its base).
    bool element_types_clash = false;
    // A sequence where a particle that may be left out is followed by one
    // of the same name (not deterministic).
    bool ambiguous_sequence = false;
    // A restriction whose length or range facets contradict the base's (a
    // maxLength below an inherited minLength, a bound outside the base's).
    bool contradicting_facets = false;
    // A facet that may be given once per restriction given twice in one.
    bool repeated_facet = false;
    // A restriction giving an attribute use whose base's value is fixed
    // another fixed value (maybe a different one).
    bool fixed_value_changed = false;
    // A complex-content restriction giving an element a list type whose
    // items are of the type the base gives it (a list is not derived from
    // its item type).
    bool list_for_item_type = false;
    // A complex-content restriction giving an element or an attribute a
    // restriction of the union type (or of a restriction of it) the base
    // gives it.
    bool narrowed_union_type = false;
    // A restriction giving a fixed value of an attribute the base fixes in
    // another form (01 for 1).
    bool fixed_value_reworded = false;
    // A restriction prohibiting an attribute its base has no use of.
    bool prohibits_what_base_lacks = false;
};

// Which peers an instance's verdict may be compared with.
enum trust { trust_both = 0, trust_xmllint = 1, trust_xerces = 2, trust_none = 3 };

// The peers an instance may be compared with, from the peers known to
// judge a shape it holds against the standard.
inline trust trust_of(bool xmllint_wrong, bool xerces_wrong) {
    return xmllint_wrong && xerces_wrong ? trust_none : xmllint_wrong ? trust_xerces : xerces_wrong ? trust_xmllint : trust_both;
}

struct generated {
    std::string schema;
    std::vector<std::string> instances;
    shape made;
    // Per instance, by what it holds: whether both peers may judge it, or
    // none (trust_none) where one is known to judge it against the
    // standard. Xerces-C refuses an attribute the type declares prohibited
    // even where the type's attribute wildcard takes it (a prohibited use
    // adds no use); libxml2 refuses a number with blanks around it (" 7 "
    // of xs:int, which collapses to 7). The other peer alone is no oracle
    // here: the general generator's instances hold other shapes that peer
    // misjudges, which only the two together set apart.
    std::vector<trust> trusted;
    // Per instance: whether it gives an attribute whose type takes lists
    // (a list type, or a union with a list among its members) and whose
    // value is fixed another value.
    std::vector<bool> changes_fixed_list;
};

class generator {
public:
    generator(draws& d, const std::string& location) : d_(d), x_(d.side()), location_(location) {}

    generated run(int instance_count) {
        tns_ = d_.chance(30);
        p_ = tns_ ? "t:" : "";
        builtins();
        int named = 1 + d_.below(5);
        for (int i = 0; i < named; i++) simple_chain();
        int chains = 1 + d_.below(2);
        for (int c = 0; c < chains; c++) complex_chain();
        if (d_.chance(30)) {
            global_attr_ = "ga";
            global_attr_type_ = any_simple();
            top_ += "<xs:attribute name='ga' type='" + stypes_[global_attr_type_].ref + "'/>";
        }
        generated g;
        g.made = made_;
        g.schema = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'";
        if (tns_) g.schema += " xmlns:t='urn:t' targetNamespace='urn:t' elementFormDefault='qualified'";
        g.schema += ">" + top_;
        for (size_t i = 0; i < ctypes_.size(); i++)
            g.schema += "<xs:element name='r" + std::to_string(i) + "' type='" + p_ + ctypes_[i].name + "'/>";
        g.schema += "</xs:schema>\n";
        for (int i = 0; i < instance_count; i++) {
            changes_fixed_list_ = false;
            xerces_wrong_ = xmllint_wrong_ = false;
            g.instances.push_back(instance(i == 0));
            g.changes_fixed_list.push_back(changes_fixed_list_);
            g.trusted.push_back(xmllint_wrong_ || xerces_wrong_ ? trust_none : trust_both);
        }
        return g;
    }

private:
    draws& d_;
    // The draws of the choices at length bounds, of values in another
    // lexical form and of default and fixed values a rule refuses (see
    // draws::side).
    draws x_;
    std::string location_;
    bool tns_ = false;
    std::string p_;
    std::string top_;
    std::vector<stype> stypes_;
    std::vector<ctype> ctypes_;
    std::string global_attr_;
    int global_attr_type_ = 0;
    int group_count_ = 0;
    shape made_;
    bool changes_fixed_list_ = false;
    bool xerces_wrong_ = false, xmllint_wrong_ = false;

    int add(stype t) {
        stypes_.push_back(std::move(t));
        return static_cast<int>(stypes_.size()) - 1;
    }

    void builtins() {
        const struct {
            const char* ref;
            family fam;
            long lo, hi;
        } b[] = {{"xs:string", f_string, 0, 0},  {"xs:token", f_string, 0, 0},      {"xs:int", f_int, -2147483648L, 2147483647L},
                 {"xs:decimal", f_decimal, 0, 0}, {"xs:boolean", f_bool, 0, 0}, {"xs:nonNegativeInteger", f_int, 0, 1000000}};
        for (const auto& x : b) {
            stype t;
            t.ref = x.ref;
            t.fam = x.fam;
            if (x.fam == f_int) t.lo = x.lo, t.hi = x.hi;
            add(t);
        }
    }

    // A type with a name (not the value type of a simple content restriction).
    int any_simple() {
        for (int tries = 0; tries < 8; tries++) {
            int t = d_.below(static_cast<int>(stypes_.size()));
            if (!stypes_[t].ref.empty()) return t;
        }
        return 0;
    }

    // An atomic type (not a list or union), for list items.
    int atomic() {
        for (int tries = 0; tries < 8; tries++) {
            int t = any_simple();
            if (stypes_[t].fam != f_list && stypes_[t].fam != f_union && !stypes_[t].ref.empty()) return t;
        }
        return 2;  // xs:int
    }

    // A value for type t: with good, one the generator expects the type to
    // take (it does not follow patterns); else now and then one of a pool
    // that holds wrong ones too.
    std::string value(int t, bool good = true, int depth = 0) {
        const stype& s = stypes_[t];
        if (!s.enums.empty() && (good || d_.chance(65))) return other_form(d_.pick(s.enums), 15);
        switch (s.fam) {
            case f_string: {
                int at = 0;
                if (length_boundary(s, good, &at)) return letters(at, collapses(t));
                if ((s.len >= 0 || s.minlen >= 0 || s.maxlen >= 0 || s.patterned) && (good || d_.chance(60))) {
                    int n = s.len >= 0 ? s.len : (s.minlen >= 0 ? s.minlen : 0) + d_.below(3);
                    if (n == 0 && s.patterned && s.len < 0) n = 1;
                    if (s.maxlen >= 0 && n > s.maxlen) n = s.maxlen;
                    std::string v;
                    for (int i = 0; i < n; i++) v += static_cast<char>('a' + d_.below(3));
                    return v;
                }
                static const std::vector<std::string> pool = {"", "a", "ab", "abc", "abcd", "abcdef", "a b", "x1", "Zz", "12", "7", " b "};
                return d_.pick(pool);
            }
            case f_int:
            case f_decimal: {
                static const std::vector<std::string> ints = {"-3", "0", "1", "5", "9", "10", "42", "100", "+8", "007"};
                static const std::vector<std::string> decimals = {"0", "1.5", "-2.25", "10", "42", "0.125", "-7", "3."};
                static const std::vector<std::string> wrong = {"x", "1.5", " 7 ", "1e2", "", "--1"};
                if (!good && d_.chance(30)) return d_.pick(wrong);
                if (s.patterned && good) {
                    long lo = s.lo < 0 ? 0 : s.lo, hi = s.hi > 99 ? 99 : s.hi;
                    if (lo <= hi) return std::to_string(lo + d_.below(static_cast<int>(hi - lo + 1)));
                }
                if (s.lo <= s.hi && s.hi - s.lo < 100000 && (good || d_.chance(60)))
                    return std::to_string(s.lo + d_.below(static_cast<int>(s.hi - s.lo + 1)));
                return d_.pick(s.fam == f_int ? ints : decimals);
            }
            case f_bool: {
                static const std::vector<std::string> pool = {"true", "false", "1", "0", "yes"};
                if (s.patterned && good) return d_.chance(50) ? "true" : "1";
                return pool[static_cast<size_t>(d_.below(good ? 4 : 5))];
            }
            case f_list: {
                int n = s.len >= 0 && (good || d_.chance(60)) ? s.len : s.minlen >= 0 && good ? s.minlen + d_.below(2) : d_.below(4);
                if (good && s.maxlen >= 0 && n > s.maxlen) n = s.maxlen;
                int at = 0;
                if (length_boundary(s, good, &at)) n = at;
                // Items apart by more than one blank, or blanks around, now
                // and then: the length counts items after collapsing.
                bool loose = x_.chance(25);
                std::string v = loose && d_.chance(50) ? " " : "";
                for (int i = 0; i < n && depth < 4; i++) v += (i ? loose ? "  " : " " : "") + value(s.item, good, depth + 1);
                return loose ? v + " " : v;
            }
            case f_union: {
                if (s.members.empty() || depth >= 4) return "1";
                int m = d_.pick(s.members);
                std::string edge;
                if (at_edge(m, good, depth, &edge)) return edge;
                return value(m, good, depth + 1);
            }
        }
        return "";
    }

    // Half the time a value of a union's member at one of the member's
    // bounds (a range's ends, a length facet's count), and when not good
    // one past it: where a member's facets decide which member reads a
    // value, or whether any does.
    bool at_edge(int t, bool good, int depth, std::string* out) {
        const stype& s = stypes_[t];
        if (!s.enums.empty() || !x_.chance(50)) return false;
        int step = good ? 0 : x_.below(3) - 1;
        if (s.fam == f_int || s.fam == f_decimal) {
            std::vector<long> ends;
            if (s.lo > -1000000) ends.push_back(s.lo);
            if (s.hi < 1000000) ends.push_back(s.hi);
            if (ends.empty()) return false;
            *out = std::to_string(x_.pick(ends) + step);
            return true;
        }
        if (s.fam != f_string && s.fam != f_list) return false;
        std::vector<int> bounds;
        for (int b : {s.len, s.minlen, s.maxlen})
            if (b >= 0) bounds.push_back(b);
        if (bounds.empty()) return false;
        int n = x_.pick(bounds) + step;
        if (n < 0) n = 0;
        if (s.fam == f_string) {
            *out = letters(n, collapses(t));
            return true;
        }
        out->clear();
        for (int i = 0; i < n && depth < 4; i++) *out += (i ? " " : "") + value(s.item, good, depth + 1);
        return true;
    }

    // Half the time a length of a type with length facets at one of its
    // bounds (length, minLength, maxLength), and when not good one above
    // or below it: where an off-by-one shows.
    bool length_boundary(const stype& s, bool good, int* n) {
        std::vector<int> bounds;
        for (int b : {s.len, s.minlen, s.maxlen})
            if (b >= 0) bounds.push_back(b);
        if (bounds.empty() || !x_.chance(50)) return false;
        *n = x_.pick(bounds) + (good ? 0 : x_.below(3) - 1);
        if (*n < 0) *n = 0;
        return true;
    }

    // The built-in a type comes from by restriction.
    int root(int t) const {
        while (stypes_[t].base >= 0) t = stypes_[t].base;
        return t;
    }
    // Whether a string type collapses blanks before its facets see it
    // (one from xs:token).
    bool collapses(int t) const { return stypes_[t].fam == f_string && root(t) == 1; }

    // n letters; where blanks collapse, now and then with blanks around
    // and a run of blanks inside (which counts as one).
    std::string letters(int n, bool collapsing) {
        std::string v;
        bool loose = collapsing && x_.chance(40);
        for (int i = 0; i < n; i++) {
            if (loose && i > 0 && i + 1 < n && x_.chance(30)) {
                v += "  ";
                continue;
            }
            v += static_cast<char>('a' + d_.below(3));
        }
        return loose ? " " + v + "  " : v;
    }

    // The same value as v of type t in another lexical form where the type
    // has one (5 and +5 or 05, 1.5 and 1.50, true and 1, blanks around a
    // token, items of a list further apart); v itself otherwise.
    std::string same_value(int t, const std::string& v) {
        const stype& s = stypes_[t];
        if (v.empty()) return v;
        switch (s.fam) {
            case f_int:
                return other_form(v, 100);
            case f_decimal:
                if (v.find('.') == std::string::npos) return x_.chance(50) ? other_form(v, 100) : v + ".0";
                return v + "0";
            case f_bool:
                return v == "true" ? "1" : v == "1" ? "true" : v == "false" ? "0" : v == "0" ? "false" : v;
            case f_string:
                return collapses(t) ? " " + v + " " : v;
            case f_list: {
                std::string out = " ";
                for (char c : v) out += c == ' ' ? std::string("  ") : std::string(1, c);
                return out;
            }
            case f_union:
                return v;
        }
        return v;
    }

    // Now and then (percent) another lexical form of an integer: a leading
    // zero or plus sign (the same value for a number type, another string
    // for a string type).
    std::string other_form(const std::string& v, int percent) {
        size_t digits = v[0] == '-' || v[0] == '+' ? 1 : 0;
        if (v.size() <= digits || v.size() > 6 || !d_.chance(percent)) return v;
        for (size_t i = digits; i < v.size(); i++)
            if (v[i] < '0' || v[i] > '9') return v;
        if (v[0] != '-' && v[0] != '+' && d_.chance(40)) return "+" + v;
        return v.substr(0, digits) + "0" + v.substr(digits);
    }

    // A value of a number type with blanks before or after it.
    bool number_with_blanks(int t, const std::string& v) const {
        return t >= 0 && (stypes_[t].fam == f_int || stypes_[t].fam == f_decimal) && !v.empty() &&
               (v.front() == ' ' || v.back() == ' ');
    }

    static std::string facet(const char* name, const std::string& v) { return std::string("<xs:") + name + " value='" + v + "'/>"; }

    // Facets restricting base into t (whose facets in force start as the
    // base's), as schema text: one or two of different kinds.
    std::string facets(int base, stype& t) {
        std::string out;
        int n = d_.chance(30) ? 2 : 1;
        int used = 0;
        static const std::vector<std::string> text_patterns = {"[a-z]*", "[a-c]+( [a-z]+)*", ".{0,3}", "\\S*", "[a-z0-9 ]*"};
        static const std::vector<std::string> number_patterns = {"-?\\d+", "\\d{1,2}", "[0-9]+", "[^x]*"};
        static const std::vector<std::string> other_patterns = {"(true|1)", "\\S*", "[a-z0-9]*"};
        for (int i = 0; i < n; i++) {
            int pick = d_.below(6);
            // Past an enumeration, mostly a smaller one.
            if (!t.enums.empty() && d_.chance(90)) pick = 5;
            // A minimum (or a maximum) once per step; an enumeration alone.
            int kind = pick <= 1 ? 0 : pick <= 3 ? 1 : pick;
            if (used & (1 << kind)) continue;
            used |= 1 << kind;
            if (pick == 5 && i > 0) continue;
            if (pick == 5) i = n;
            switch (t.fam) {
                case f_string:
                case f_list: {
                    bool lengths = t.minlen >= 0 || t.maxlen >= 0;
                    if (pick == 0 && lengths && !d_.chance(5)) pick = 1 + d_.below(2);
                    if ((pick == 1 || pick == 2) && t.len >= 0 && !d_.chance(5)) pick = 4;
                    if (pick == 0) {
                        int v = t.len >= 0 && d_.chance(80) ? t.len : d_.below(5);
                        out += facet("length", std::to_string(v));
                        t.len = v;
                    } else if (pick == 1) {
                        int v = t.minlen >= 0 && d_.chance(80) ? t.minlen + d_.below(2) : d_.below(3);
                        if (t.maxlen >= 0 && v > t.maxlen && d_.chance(90)) v = t.maxlen;
                        if (t.maxlen >= 0 && v > t.maxlen) made_.contradicting_facets = true;
                        out += facet("minLength", std::to_string(v));
                        t.minlen = v;
                    } else if (pick == 2) {
                        int v = t.maxlen >= 0 && d_.chance(80) ? t.maxlen - d_.below(2) : 1 + d_.below(5);
                        if (v < t.minlen && d_.chance(90)) v = t.minlen;
                        if (v < 0) v = 0;
                        if (v < t.minlen || (t.maxlen >= 0 && v > t.maxlen)) made_.contradicting_facets = true;
                        out += facet("maxLength", std::to_string(v));
                        t.maxlen = v;
                    } else if (pick == 3 && t.fam == f_string) {
                        out += facet("pattern", d_.pick(text_patterns));
                        t.patterned = true;
                    } else {
                        out += enumeration(base, t);
                    }
                    break;
                }
                case f_int:
                case f_decimal: {
                    if (pick <= 1) {
                        long v = t.lo > -1000 && d_.chance(80) ? t.lo + d_.below(4) : -5 + d_.below(20);
                        if (v > t.hi && d_.chance(90)) v = t.hi;
                        long lo = pick == 0 ? v : v + 1;
                        if (lo > t.hi || lo < t.lo) made_.contradicting_facets = true;
                        out += facet(pick == 0 ? "minInclusive" : "minExclusive", std::to_string(v));
                        t.lo = pick == 0 ? v : v + 1;
                    } else if (pick <= 3) {
                        long v = t.hi < 1000 && d_.chance(80) ? t.hi - d_.below(4) : 5 + d_.below(60);
                        if (v < t.lo && d_.chance(90)) v = t.lo;
                        long hi = pick == 2 ? v : v - 1;
                        if (hi < t.lo || hi > t.hi) made_.contradicting_facets = true;
                        out += facet(pick == 2 ? "maxInclusive" : "maxExclusive", std::to_string(v));
                        t.hi = pick == 2 ? v : v - 1;
                    } else if (pick == 4) {
                        if (d_.chance(50)) out += facet("totalDigits", std::to_string(2 + d_.below(3)));
                        else out += facet("pattern", d_.pick(number_patterns)), t.patterned = true;
                    } else {
                        out += enumeration(base, t);
                    }
                    break;
                }
                case f_bool:
                    if (pick < 3) out += facet("pattern", d_.pick(other_patterns)), t.patterned = true;
                    else out += facet("whiteSpace", "collapse");
                    break;
                case f_union:
                    if (pick < 2) out += facet("pattern", d_.pick(other_patterns)), t.patterned = true;
                    else out += enumeration(base, t);
                    break;
            }
        }
        for (const char* once : {"<xs:length ", "<xs:minLength ", "<xs:maxLength ", "<xs:whiteSpace ", "<xs:minInclusive ",
                                 "<xs:maxInclusive ", "<xs:minExclusive ", "<xs:maxExclusive ", "<xs:totalDigits "}) {
            size_t at = out.find(once);
            if (at != std::string::npos && out.find(once, at + 1) != std::string::npos) made_.repeated_facet = true;
        }
        return out;
    }

    std::string enumeration(int base, stype& t) {
        std::vector<std::string> vals;
        int n = 1 + d_.below(3);
        for (int i = 0; i < n; i++) {
            // Values of a union or a number type, now and then in another
            // form than the base's enumeration writes them.
            std::string v = other_form(value(base, !d_.chance(5)), 20);
            bool seen = false;
            for (const std::string& w : vals) seen = seen || w == v;
            if (!seen) vals.push_back(v);
        }
        std::string out;
        for (const std::string& v : vals) out += facet("enumeration", v);
        t.enums = vals;
        return out;
    }

    // A union's members, as its text: named ones in memberTypes and now and
    // then inline ones beside them or alone (depth: how deep this union
    // stands among inline ones).
    std::string union_text(stype& s, int depth) {
        int n = 2 + d_.below(2);
        std::string names;
        for (int i = 0; i < n; i++) {
            int m = any_simple();
            if (stypes_[m].ref.empty()) continue;
            s.members.push_back(m);
            names += (names.empty() ? "" : " ") + stypes_[m].ref;
        }
        std::string inlined;
        if (x_.chance(depth ? 30 : 45)) {
            if (x_.chance(30)) names.clear(), s.members.clear();
            int k = 1 + x_.below(2);
            for (int i = 0; i < k; i++) inlined += inline_member(s, depth);
        }
        if (names.empty() && inlined.empty()) {
            s.members.push_back(2);
            names = "xs:int";
        }
        std::string open = "<xs:union" + (names.empty() ? std::string() : " memberTypes='" + names + "'");
        return inlined.empty() ? open + "/>" : open + ">" + inlined + "</xs:union>";
    }

    // An inline member of union u, as its text: a restriction with facets
    // of a built-in or of a named atomic or list type, a list (of a named
    // item type or of an inline restriction), or a union of its own.
    std::string inline_member(stype& u, int depth) {
        int kind = x_.below(depth < 2 ? 5 : 4);
        stype s;
        std::string body;
        if (kind <= 1) {
            int base = kind == 0 ? x_.below(6) : any_simple();
            if (stypes_[base].fam == f_union) base = atomic();
            s = stypes_[base];
            s.base = base;
            s.ref.clear();
            body = "<xs:restriction base='" + stypes_[base].ref + "'>" + facets(base, s) + "</xs:restriction>";
        } else if (kind <= 3) {
            s.fam = f_list;
            if (kind == 2) {
                s.item = atomic();
                body = "<xs:list itemType='" + stypes_[s.item].ref + "'/>";
            } else {
                int base = atomic();
                stype item = stypes_[base];
                item.base = base;
                item.ref.clear();
                std::string f = facets(base, item);
                s.item = add(item);
                body = "<xs:list><xs:simpleType><xs:restriction base='" + stypes_[base].ref + "'>" + f +
                       "</xs:restriction></xs:simpleType></xs:list>";
            }
        } else {
            s.fam = f_union;
            body = union_text(s, depth + 1);
        }
        u.members.push_back(add(s));
        return "<xs:simpleType>" + body + "</xs:simpleType>";
    }

    // A named simple type: a list, a union or a restriction of a built-in,
    // then a chain of restrictions of it.
    void simple_chain() {
        int kind = d_.below(6);
        int t;
        if (kind == 0) {
            stype s;
            s.fam = f_list;
            s.item = atomic();
            s.ref = p_ + "s" + std::to_string(stypes_.size());
            top_ += "<xs:simpleType name='" + s.ref.substr(p_.size()) + "'><xs:list itemType='" + stypes_[s.item].ref + "'/></xs:simpleType>";
            t = add(s);
        } else if (kind == 1) {
            stype s;
            s.fam = f_union;
            std::string body = union_text(s, 0);
            s.ref = p_ + "s" + std::to_string(stypes_.size());
            top_ += "<xs:simpleType name='" + s.ref.substr(p_.size()) + "'>" + body + "</xs:simpleType>";
            t = add(s);
        } else {
            t = d_.below(6);
        }
        int levels = 1 + d_.below(4);
        for (int i = 0; i < levels; i++) {
            stype s = stypes_[t];
            s.base = t;
            s.ref = p_ + "s" + std::to_string(stypes_.size());
            std::string body = facets(t, s);
            top_ += "<xs:simpleType name='" + s.ref.substr(p_.size()) + "'><xs:restriction base='" + stypes_[t].ref + "'>" + body +
                    "</xs:restriction></xs:simpleType>";
            t = add(s);
        }
    }

    // Whether values of t may be lists: t is a list, or a union one of
    // whose members (at any depth) is.
    bool takes_lists(int t, int depth = 0) const {
        if (stypes_[t].fam == f_list) return true;
        if (stypes_[t].fam != f_union || depth > 4) return false;
        for (int m : stypes_[t].members)
            if (takes_lists(m, depth + 1)) return true;
        return false;
    }

    // Whether t is b or derived from it by restriction.
    bool derives(int t, int b) const {
        for (; t >= 0; t = stypes_[t].base)
            if (t == b) return true;
        return false;
    }

    // A type derived from t by restriction, when there is one; t otherwise.
    int narrower(int t) {
        std::vector<int> out;
        for (size_t i = 0; i < stypes_.size(); i++)
            for (int b = stypes_[i].base; b >= 0; b = stypes_[b].base)
                if (b == t && !stypes_[i].ref.empty()) out.push_back(static_cast<int>(i));
        return out.empty() ? t : d_.pick(out);
    }

    std::string attribute_text(const attribute& a) {
        if (a.name == "t:ga" || a.name == "ga") {
            std::string s = "<xs:attribute ref='" + p_ + "ga'";
            if (a.use == u_required) s += " use='required'";
            if (a.use == u_prohibited) s += " use='prohibited'";
            if (a.has_value) s += std::string(a.fixed ? " fixed='" : " default='") + a.value + "'";
            return s + "/>";
        }
        std::string s = "<xs:attribute name='" + a.name + "' type='" + stypes_[a.type].ref + "'";
        if (a.use == u_required) s += " use='required'";
        if (a.use == u_prohibited) s += " use='prohibited'";
        if (a.has_value) s += std::string(a.fixed ? " fixed='" : " default='") + a.value + "'";
        return s + "/>";
    }

    attribute new_attribute(int level, int i) {
        attribute a;
        if (!global_attr_.empty() && d_.chance(15)) {
            a.name = p_ + "ga";
            a.type = global_attr_type_;
        } else {
            // Now and then a name an earlier level declares too.
            a.name = d_.chance(3) ? "a0" : "a" + std::to_string(level) + std::to_string(i);
            a.type = any_simple();
        }
        int u = d_.below(10);
        a.use = u < 4 ? u_optional : u < 8 ? u_required : u_prohibited;
        if (a.use != u_prohibited && (d_.chance(25) || x_.chance(8))) {
            a.has_value = true;
            // Now and then a default with a required use (a schema error).
            a.fixed = a.use == u_required ? !x_.chance(5) : d_.chance(50);
            a.value = value(a.type, !d_.chance(5));
            // Now and then a value the type may not take (a schema error),
            // or the value in another lexical form.
            if (x_.chance(8)) a.value = value(a.type, false);
            if (x_.chance(15)) a.value = same_value(a.type, a.value);
        }
        return a;
    }

    std::string wildcard_text(const std::string& ns, const std::string& process) {
        return "<xs:anyAttribute namespace='" + ns + "' processContents='" + process + "'/>";
    }

    std::string any_namespace() {
        static const std::vector<std::string> n = {"##any", "##other", "##local", "##targetNamespace", "urn:f", "urn:f ##local", "urn:f urn:g"};
        return d_.pick(n);
    }
    std::string any_process() {
        static const std::vector<std::string> p = {"strict", "lax", "skip"};
        return d_.pick(p);
    }

    // Attribute declarations and group references of new uses, as text;
    // some go into a named attribute group of their own.
    std::string declare(const std::vector<attribute>& uses) {
        std::string local, grouped;
        for (const attribute& a : uses) (d_.chance(25) ? grouped : local) += attribute_text(a);
        if (!grouped.empty()) {
            std::string g = "g" + std::to_string(group_count_++);
            top_ += "<xs:attributeGroup name='" + g + "'>" + grouped + "</xs:attributeGroup>";
            local += "<xs:attributeGroup ref='" + p_ + g + "'/>";
        }
        return local;
    }

    static std::string occurs_text(const particle& p) {
        std::string s;
        if (p.min != 1) s += " minOccurs='" + std::to_string(p.min) + "'";
        if (p.max != 1) s += " maxOccurs='" + (p.max < 0 ? std::string("unbounded") : std::to_string(p.max)) + "'";
        return s;
    }

    std::string particles_text(const std::vector<particle>& parts) {
        std::string s = "<xs:sequence>";
        for (const particle& p : parts) {
            if (!p.branches.empty()) {
                s += "<xs:choice" + occurs_text(p) + ">";
                for (const particle& b : p.branches) s += "<xs:element name='" + b.name + "' type='" + stypes_[b.type].ref + "'/>";
                s += "</xs:choice>";
                continue;
            }
            s += "<xs:element name='" + p.name + "' type='" + stypes_[p.type].ref + "'" + occurs_text(p) + "/>";
        }
        return s + "</xs:sequence>";
    }

    // The shape notes of a content sequence: one name with two types, an
    // optional particle followed by one of its name.
    void note_content(const std::vector<particle>& parts) {
        for (size_t i = 0; i < parts.size(); i++) {
            if (!parts[i].branches.empty()) continue;
            bool between_emptiable = true;  // every particle between i and j may be left out
            for (size_t j = i + 1; j < parts.size(); j++) {
                if (parts[j].branches.empty() && parts[j].name == parts[i].name) {
                    if (parts[j].type != parts[i].type) made_.element_types_clash = true;
                    // After the last occurrence i must take, the next of
                    // its name may be i's or j's.
                    if (parts[i].min != parts[i].max && between_emptiable) made_.ambiguous_sequence = true;
                }
                between_emptiable = between_emptiable && parts[j].min == 0;
            }
        }
    }

    std::vector<particle> new_particles(int level) {
        std::vector<particle> out;
        int n = d_.below(4);
        for (int i = 0; i < n; i++) {
            particle p;
            p.name = d_.chance(8) ? "c00" : "c" + std::to_string(level) + std::to_string(i);
            p.type = any_simple();
            if (d_.chance(20)) {
                // A choice of two or three elements of names of their own.
                int k = 2 + d_.below(2);
                for (int j = 0; j < k; j++) {
                    particle b;
                    b.name = "k" + std::to_string(level) + std::to_string(i) + std::to_string(j);
                    b.type = any_simple();
                    p.branches.push_back(b);
                }
            }
            p.min = d_.below(3);
            p.max = d_.chance(20) ? -1 : p.min + d_.below(3);
            if (p.max == 0) p.max = 1;
            out.push_back(p);
        }
        return out;
    }

    // A chain of 2 to 6 complex types, each deriving from the one before.
    void complex_chain() {
        int levels = 2 + d_.below(5);
        ctype t;
        t.name = "T" + std::to_string(ctypes_.size());
        std::string body;
        std::vector<attribute> uses;
        int na = d_.below(4);
        for (int i = 0; i < na; i++) uses.push_back(new_attribute(0, i));
        if (d_.chance(35)) {
            t.simple = true;
            t.value_type = any_simple();
            body = "<xs:simpleContent><xs:extension base='" + stypes_[t.value_type].ref + "'>" + declare(uses);
        } else {
            t.mixed = d_.chance(15);
            t.parts = new_particles(0);
            body = (t.parts.empty() && d_.chance(50) ? std::string() : particles_text(t.parts)) + declare(uses);
            note_content(t.parts);
        }
        t.attrs = uses;
        if (d_.chance(35)) {
            t.wildcard = any_namespace();
            t.process = any_process();
            body += wildcard_text(t.wildcard, t.process);
        }
        if (t.simple) body += "</xs:extension></xs:simpleContent>";
        top_ += "<xs:complexType name='" + t.name + "'" + (t.mixed ? " mixed='true'" : "") + ">" + body + "</xs:complexType>";
        ctypes_.push_back(t);
        for (int level = 1; level < levels; level++) derive(level);
    }

    void derive(int level) {
        const ctype base = ctypes_.back();
        ctype t = base;
        t.name = "T" + std::to_string(ctypes_.size());
        bool extension = d_.chance(50);
        // Now and then the other kind of content than the base has.
        bool simple = d_.chance(6) ? !base.simple : base.simple;
        std::string kind = simple ? "simpleContent" : "complexContent";
        std::string body;
        std::string ref = p_ + base.name;
        if (extension) {
            std::vector<attribute> uses;
            int na = d_.below(3);
            for (int i = 0; i < na; i++) uses.push_back(new_attribute(level, i));
            if (!simple) {
                std::vector<particle> more = new_particles(level);
                if (!more.empty() || d_.chance(30)) body += particles_text(more);
                t.parts.insert(t.parts.end(), more.begin(), more.end());
                note_content(t.parts);
            }
            body += declare(uses);
            for (const attribute& a : uses) t.attrs.push_back(a);
            if (d_.chance(25)) {
                std::string ns = any_namespace(), pc = any_process();
                body += wildcard_text(ns, pc);
                if (t.wildcard.empty()) t.wildcard = ns, t.process = pc;
            }
        } else {
            if (simple) {
                if (t.value_type >= 0) {
                    stype s = stypes_[t.value_type];
                    s.base = t.value_type;
                    s.ref.clear();
                    body += facets(t.value_type, s);
                    t.value_type = add(s);
                }
            } else {
                std::vector<particle> parts;
                for (particle p : base.parts) {
                    int r = d_.below(10);
                    if (r == 0 && p.min == 0) continue;  // left out
                    const particle before = p;
                    if (r == 1) p.min = p.min + 1;
                    if (r == 2 && p.max != 1) p.max = p.max < 0 ? p.min + 2 : p.max - 1;
                    if (r == 3 && p.branches.empty()) p.type = narrower(p.type);
                    if (r == 4 && d_.chance(30)) p.max = p.max < 0 ? -1 : p.max + 1;  // wider than the base
                    if (r == 5 && d_.chance(20) && p.branches.empty()) p.type = any_simple();
                    // A choice keeps fewer of its branches (in their order).
                    if (r == 6 && p.branches.size() > 2) p.branches.erase(p.branches.begin() + d_.below(static_cast<int>(p.branches.size())));
                    if (p.max >= 0 && p.max < p.min) p.max = p.min;
                    if ((before.max >= 0 && (p.max < 0 || p.max > before.max)) || p.type != before.type)
                        made_.loose_particle_restriction = true;
                    if (p.branches.empty() && p.type != before.type && stypes_[p.type].fam == f_list &&
                        derives(stypes_[p.type].item, before.type))
                        made_.list_for_item_type = true;
                    if (p.branches.empty() && p.type != before.type && stypes_[before.type].fam == f_union &&
                        derives(p.type, before.type))
                        made_.narrowed_union_type = true;
                    parts.push_back(p);
                }
                if (d_.chance(5)) {
                    parts.push_back(particle{"cx", 0, 0, 1, {}});
                    made_.loose_particle_restriction = true;
                }
                t.parts = parts;
                note_content(t.parts);
                // A sequence left with one choice is that choice, which
                // restricts no sequence of the base's.
                if (parts.size() == 1 && !parts[0].branches.empty() && base.parts.size() > 1)
                    made_.loose_particle_restriction = true;
                if (!parts.empty() || d_.chance(50)) body += particles_text(parts);
            }
            std::vector<attribute> changed;
            for (attribute& a : t.attrs) {
                const attribute before = a;
                int r = d_.below(12);
                if (r == 0 && a.use == u_optional && (!a.has_value || a.fixed)) a.use = u_required;
                else if (r == 1 && a.use == u_optional && !a.has_value) a.use = u_prohibited;
                else if (r == 2) a.type = narrower(a.type);
                else if (r == 3 && !a.has_value && a.use != u_prohibited) a.has_value = true, a.fixed = true, a.value = value(a.type);
                else if (r == 4 && a.use == u_required && d_.chance(30)) a.use = u_optional;
                else if (r == 5 && a.has_value && !a.fixed) a.fixed = true;
                else if (r == 6 && d_.chance(30)) a.type = any_simple();
                // The base's value again in another form (the same value,
                // which a fixed one must keep), or another value.
                else if (r == 7 && a.has_value && x_.chance(60)) {
                    if (x_.chance(70)) {
                        a.value = same_value(a.type, a.value);
                        made_.fixed_value_reworded = made_.fixed_value_reworded || (a.fixed && a.value != before.value);
                    } else {
                        a.value = value(a.type);
                        made_.fixed_value_changed = made_.fixed_value_changed || a.fixed;
                    }
                }
                else if (r == 8 && a.has_value && !a.fixed && x_.chance(40)) a.value = value(a.type);
                else continue;
                if (a.type != before.type && stypes_[before.type].fam == f_union && derives(a.type, before.type))
                    made_.narrowed_union_type = true;
                if (a.use == u_prohibited && before.use == u_prohibited) made_.prohibits_what_base_lacks = true;
                changed.push_back(a);
            }
            if (d_.chance(5)) {
                attribute a = new_attribute(level, 9);
                if (a.use == u_prohibited) made_.prohibits_what_base_lacks = true;
                changed.push_back(a);
                t.attrs.push_back(a);
            }
            body += declare(changed);
            if (!t.wildcard.empty() && d_.chance(70)) {
                std::string ns = d_.chance(80) ? t.wildcard : any_namespace();
                std::string pc = d_.chance(80) ? t.process : any_process();
                body += wildcard_text(ns, pc);
                t.wildcard = ns, t.process = pc;
            } else if (t.wildcard.empty() && d_.chance(10)) {
                t.wildcard = any_namespace(), t.process = any_process();
                body += wildcard_text(t.wildcard, t.process);
            } else {
                t.wildcard.clear();
            }
        }
        t.simple = simple;
        if (simple && t.value_type < 0) t.value_type = 0;
        std::string how = extension ? "extension" : "restriction";
        top_ += "<xs:complexType name='" + t.name + "'" + (!simple && base.mixed ? " mixed='true'" : "") + "><xs:" + kind + "><xs:" +
                how + " base='" + ref + "'>" + body + "</xs:" + how + "></xs:" + kind + "></xs:complexType>";
        ctypes_.push_back(t);
    }

    // An instance with a root of one of the types; the first of a schema's
    // instances is made to be valid where the generator can tell.
    std::string instance(bool careful) {
        int e = d_.below(static_cast<int>(ctypes_.size()));
        int ty = e;
        std::string xsi_type;
        if (!careful && d_.chance(25)) {
            ty = d_.below(static_cast<int>(ctypes_.size()));
            xsi_type = " xsi:type='" + p_ + ctypes_[ty].name + "'";
        }
        const ctype& t = ctypes_[ty];
        std::string s = "<r" + std::to_string(e) + (tns_ ? " xmlns='urn:t' xmlns:t='urn:t'" : "") +
                        " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:f='urn:f' xmlns:g='urn:g' " +
                        (tns_ ? "xsi:schemaLocation='urn:t " + location_ + "'" : "xsi:noNamespaceSchemaLocation='" + location_ + "'") + xsi_type;
        std::vector<std::string> seen;
        for (const attribute& a : t.attrs) {
            bool dup = false;
            for (const std::string& n : seen) dup = dup || n == a.name;
            if (dup) continue;
            seen.push_back(a.name);
            int p = a.use == u_required ? (careful ? 100 : 90) : a.use == u_optional ? 50 : (careful ? 0 : 15);
            if (!d_.chance(p)) continue;
            std::string v = a.has_value && a.fixed && (careful || d_.chance(70)) ? a.value : value(a.type, careful || d_.chance(70));
            // A fixed value is matched as a value, not as text.
            if (a.has_value && a.fixed && v == a.value && x_.chance(35)) {
                v = same_value(a.type, v);
                // Xerces-C compares an attribute with its fixed value as
                // written (3.0 is not 3.).
                if (v != a.value) xerces_wrong_ = true;
            }
            if (a.has_value && a.fixed && v != a.value && takes_lists(a.type)) changes_fixed_list_ = true;
            if (a.use == u_prohibited && !t.wildcard.empty()) xerces_wrong_ = true;
            if (number_with_blanks(a.type, v)) xmllint_wrong_ = true;
            s += " " + a.name + "='" + v + "'";
        }
        if (!careful && d_.chance(20)) {
            static const std::vector<std::string> extra = {"zz='1'", "f:q='1'", "g:q='2'", "t:q='3'", "ga='5'", "t:ga='x'"};
            std::string x = d_.pick(extra);
            if (!tns_ && x[0] == 't') x = "f:z='0'";
            s += " " + x;
        }
        s += ">";
        if (t.simple) {
            std::string v = t.value_type >= 0 ? value(t.value_type, careful || d_.chance(70)) : "";
            if (number_with_blanks(t.value_type, v)) xmllint_wrong_ = true;
            s += v;
        } else {
            std::vector<std::string> kids;
            for (const particle& p : t.parts) {
                int hi = p.max < 0 ? p.min + 2 : p.max;
                int n = p.min + d_.below(hi - p.min + 1);
                if (!careful && d_.chance(8)) n = d_.chance(50) ? p.min - 1 : hi + 1;
                for (int i = 0; i < n; i++) {
                    // A choice: one of its branches each time.
                    const particle& e = p.branches.empty() ? p : p.branches[static_cast<size_t>(d_.below(static_cast<int>(p.branches.size())))];
                    kids.push_back("<" + e.name + ">" + value(e.type, careful || d_.chance(80)) + "</" + e.name + ">");
                }
            }
            if (!careful && kids.size() > 1 && d_.chance(8)) std::swap(kids[0], kids[1]);
            for (const std::string& k : kids) s += k + (t.mixed && d_.chance(30) ? "text" : "");
            if (!careful && d_.chance(5)) s += "loose";
        }
        return s + "</r" + std::to_string(e) + ">\n";
    }
};

}  // namespace xsdgen
