// Generated RELAX NG grammars and instances for the comparison with
// libxml2: grammars of groups, choices, interleaves (also nested and
// mixed), optional and repeated content, attributes among the elements,
// values (token and string, of both libraries, written with and without
// white space around and between their tokens), data (also with params:
// inclusive and exclusive bounds, lengths of collapsed tokens, digits, a
// pattern; and an except of values or of data with params) and lists; for
// each, instances written from the grammar (valid by construction,
// interleaved branches merged in random runs, token values given white
// space of their own), mutations of them that are mostly invalid, and near
// misses (one data pattern given one of its own values at or past its
// edges, mostly invalid too). Grammars keep the schema restrictions by
// construction: names split between interleave branches, text on one side
// of an interleave only, attribute names not repeated within a group or
// interleave, data only where a string may stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rng_gen {

struct rng {
    uint64_t s;
    explicit rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

enum class kind { empty, text, element, attribute, group, choice, interleave, optional, zero_or_more, one_or_more,
                  mixed, value, data, list };

struct node {
    kind k;
    std::string name;  // element, attribute; value's tokens (one space apart); data's type
    std::vector<std::unique_ptr<node>> children;  // data: its except's patterns
    // A data pattern's params as written, and values it takes (when not
    // every value of its type does).
    std::string params;
    std::vector<std::string> samples;
    // Values just outside (or at) what it takes: past a bound, too long,
    // the excepted value written another way.
    std::vector<std::string> near;
    // A value: its text as the grammar writes it (white space around and
    // between the tokens), and its datatype (value_type).
    std::string written;
    int type = 0;
};

// The datatypes of values: token compares with white space normalized on
// both sides (the built-in library's, also when no type is written, and
// XML Schema's), string compares the characters as they are.
enum value_type { builtin_token, untyped, builtin_string, xsd_token, xsd_string, xsd_integer };
inline bool is_string(int type) { return type == builtin_string || type == xsd_string; }

using node_ptr = std::unique_ptr<node>;

// The names an element's content may still use, split between the
// operands of interleaves (elements) and of groups and interleaves
// (attributes).
struct pools {
    std::vector<std::string> elements;
    std::vector<std::string> attributes;
    bool text = true;
};

class generator {
public:
    explicit generator(uint64_t seed) : r_(seed), nest_(seed ^ 0x6E65737465640000ull), nested_(seed % 3 == 0) {}

    // The grammar's root element and its text. One grammar in three puts
    // patterns into nested grammars: some as the start of a grammar of
    // their own (whose definition names repeat those of the grammars
    // around it, which define them as notAllowed), some as definitions of
    // the grammar around, which the nested grammar reaches by parentRef.
    std::string grammar() {
        root_ = std::make_unique<node>();
        root_->k = kind::element;
        root_->name = "r";
        pools p{{"a", "b", "c", "d", "e"}, {"x", "y", "z", "w"}, true};
        root_->children.push_back(content(p, 3));
        if (!nested_)
            return "<element name='r' xmlns='http://relaxng.org/ns/structure/1.0' "
                   "datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'>" +
                   write(*root_->children[0]) + "</element>";
        std::string defines;
        std::string body = write_nested(*root_->children[0], defines, 0);
        return "<grammar xmlns='http://relaxng.org/ns/structure/1.0' "
               "datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'><start><element name='r'>" +
               body + "</element></start>" + defines + kDecoys + "</grammar>";
    }

    bool nested() const { return nested_; }

    // An instance valid by construction.
    std::string instance() {
        std::string out;
        near_seen_ = 0;
        emit_element(*root_, out, 0);
        return out;
    }

    // An instance changed at one place (often invalid, sometimes not).
    std::string mutant() {
        std::string s = instance();
        for (int tries = 0; tries < 8; tries++) {
            std::string m = mutate(s);
            if (m != s) return m;
        }
        return s + "";
    }

    // An instance written from the grammar in which one data pattern
    // (one of those the last instance wrote, picked at random) gives one of
    // its own values near its edges instead of a sample: one param or except
    // put to the test where it stands, the rest of the instance valid, so
    // the verdict turns on that value alone.
    std::string near_miss() {
        near_target_ = r_.below(near_seen_ > 0 ? near_seen_ : 1);
        near_ = true;
        std::string s = instance();
        near_ = false;
        return s;
    }

    // Shapes on which libxml2's validator refuses valid documents (each
    // reduced by hand to a case whose verdict the language's rules settle):
    //  - interleave_name_reused: an element's content holds an interleave
    //    (or mixed) and, outside it, an element pattern of a name that also
    //    occurs inside it. libxml2 gives every child of such a name to the
    //    interleave: group(interleave(a, b), a) refuses <r><a/><b/><a/></r>.
    //  - repeated_interleave: an interleave (or mixed) under oneOrMore or
    //    zeroOrMore in the same content. libxml2 refuses a second round:
    //    oneOrMore(interleave(a, b)) refuses <r><a/><b/><b/><a/></r>.
    //  - nested_interleave: an interleave (or mixed) inside an operand of
    //    another in the same content. libxml2 refuses documents whose runs
    //    cross the inner one: interleave(interleave(b, e), group(c, a))
    //    refuses <r><b/><c/><e/><a/></r>, and interleave(mixed(interleave(e,
    //    a)), oneOrMore(b)) refuses <r><e/><a/><b/>m<b/></r>.
    bool nested_interleave() const {
        return any_element(*root_, [&](const node& e) {
            for (const auto& c : e.children)
                if (interleave_in_interleave(*c, false)) return true;
            return false;
        });
    }
    //  - except_of_other_type: a data pattern whose except holds a value of
    //    another datatype. libxml2 refuses the texts that the value's type
    //    cannot read instead of letting them pass the except: data decimal
    //    except value integer 5 refuses <r>12.5</r> (Jing takes it).
    bool except_of_other_type() const { return except_of_other_type_; }
    //  - optional_before_same_name: a choice one of whose alternatives is
    //    optional and holds an element pattern of a name that a later
    //    alternative holds too. libxml2 commits to the optional one:
    //    choice(optional(element d { value v1 }), element d { text })
    //    refuses <r><d>t8</d></r> (Jing takes it).
    bool optional_before_same_name() const { return optional_before_same_name(*root_); }
    bool interleave_name_reused() const { return any_element(*root_, [&](const node& e) { return name_reused(e); }); }
    bool repeated_interleave() const {
        return any_element(*root_, [&](const node& e) {
            for (const auto& c : e.children)
                if (interleave_under_repeat(*c, false)) return true;
            return false;
        });
    }

private:
    rng r_;
    rng nest_;  // the nesting choices, apart, so that the rest is as without them
    bool nested_;
    int parent_defines_ = 0;
    node_ptr root_;
    std::vector<std::string> wrong_;  // values near the edges of the data patterns' params and excepts
    bool except_of_other_type_ = false;
    bool near_ = false;    // writing a near miss
    int near_seen_ = 0;    // data patterns with near values the last instance wrote
    int near_target_ = 0;  // the one of them a near miss writes wrong

    template <typename F>
    static bool any_element(const node& n, F&& test) {
        if (n.k == kind::element && test(n)) return true;
        for (const auto& c : n.children)
            if (any_element(*c, test)) return true;
        return false;
    }

    // Element names of a content pattern, not entering elements' own content.
    static void names(const node& n, std::vector<std::string>& out, const node* skip = nullptr) {
        if (&n == skip) return;
        if (n.k == kind::element) {
            out.push_back(n.name);
            return;
        }
        for (const auto& c : n.children) names(*c, out, skip);
    }

    static void interleaves(const node& n, std::vector<const node*>& out) {
        if (n.k == kind::element) return;
        if (n.k == kind::interleave || n.k == kind::mixed) out.push_back(&n);
        for (const auto& c : n.children) interleaves(*c, out);
    }

    static bool name_reused(const node& element) {
        std::vector<const node*> found;
        for (const auto& c : element.children) interleaves(*c, found);
        for (const node* i : found) {
            std::vector<std::string> inside, outside;
            for (const auto& c : i->children) names(*c, inside);
            for (const auto& c : element.children) names(*c, outside, i);
            for (const std::string& a : inside)
                for (const std::string& b : outside)
                    if (a == b) return true;
        }
        return false;
    }

    static bool optional_before_same_name(const node& n) {
        if (n.k == kind::choice) {
            for (size_t i = 0; i < n.children.size(); i++) {
                if (n.children[i]->k != kind::optional) continue;
                std::vector<std::string> first;
                names(*n.children[i], first);
                for (size_t j = i + 1; j < n.children.size(); j++) {
                    std::vector<std::string> later;
                    names(*n.children[j], later);
                    for (const std::string& a : first)
                        for (const std::string& b : later)
                            if (a == b) return true;
                }
            }
        }
        for (const auto& c : n.children)
            if (optional_before_same_name(*c)) return true;
        return false;
    }

    static bool interleave_in_interleave(const node& n, bool inside) {
        if (n.k == kind::element) return false;
        bool here = n.k == kind::interleave || n.k == kind::mixed;
        if (here && inside) return true;
        for (const auto& c : n.children)
            if (interleave_in_interleave(*c, inside || here)) return true;
        return false;
    }

    static bool interleave_under_repeat(const node& n, bool repeated) {
        if (n.k == kind::element) return false;
        if ((n.k == kind::interleave || n.k == kind::mixed) && repeated) return true;
        bool r = repeated || n.k == kind::one_or_more || n.k == kind::zero_or_more;
        for (const auto& c : n.children)
            if (interleave_under_repeat(*c, r)) return true;
        return false;
    }

    static node_ptr make(kind k, std::string name = "") {
        auto n = std::make_unique<node>();
        n->k = k;
        n->name = std::move(name);
        return n;
    }

    std::string take(std::vector<std::string>& pool) {
        int i = r_.below(static_cast<int>(pool.size()));
        std::string s = pool[static_cast<size_t>(i)];
        pool.erase(pool.begin() + i);
        return s;
    }

    // Splits a pool: each side gets some names, none shared.
    std::pair<pools, pools> split(const pools& p) {
        pools a, b;
        for (const std::string& n : p.elements) (r_.chance(50) ? a : b).elements.push_back(n);
        for (const std::string& n : p.attributes) (r_.chance(50) ? a : b).attributes.push_back(n);
        a.text = p.text && r_.chance(50);
        b.text = p.text && !a.text;
        return {a, b};
    }

    node_ptr leaf_element(pools& p, int depth) {
        std::string name = p.elements[static_cast<size_t>(r_.below(static_cast<int>(p.elements.size())))];
        node_ptr e = make(kind::element, name);
        int pick = r_.below(depth > 0 ? 7 : 5);
        if (pick == 0) e->children.push_back(make(kind::empty));
        else if (pick == 1) e->children.push_back(make(kind::text));
        else if (pick == 2) {
            node_ptr c = make(kind::choice);
            c->children.push_back(value("v1", true));
            c->children.push_back(value(r_.chance(30) ? "v2 w" : "v2", true));
            e->children.push_back(std::move(c));
        } else if (pick == 3) {
            e->children.push_back(r_.chance(75) ? constrained_data()
                                                : make(kind::data, r_.chance(50) ? "integer" : "NCName"));
        } else if (pick == 4) {
            node_ptr l = make(kind::list);
            node_ptr m = make(kind::one_or_more);
            m->children.push_back(make(kind::data, "integer"));
            l->children.push_back(std::move(m));
            if (r_.chance(50)) l->children.push_back(value("end", false));
            e->children.push_back(std::move(l));
        } else {
            pools inner{{"a", "b", "c", "d"}, {"x", "y", "z"}, true};
            e->children.push_back(content(inner, depth - 1));
        }
        return e;
    }

    // White space as a value's text may have it around or between tokens:
    // spaces only when `spaces` (a string value in an attribute keeps its
    // characters only if they are spaces, the parser turning tabs and
    // newlines into spaces).
    std::string blank(bool spaces, bool some) {
        static const char* const kAny[] = {" ", "  ", "\n", "\t ", " \n  "};
        static const char* const kSpaces[] = {" ", "  ", "   "};
        if (!some && r_.chance(40)) return "";
        return spaces ? kSpaces[r_.below(3)] : kAny[r_.below(5)];
    }

    // The tokens as written with white space around and between them.
    std::string spaced(const std::string& tokens, bool spaces) {
        std::string out = blank(spaces, false);
        for (char c : tokens) out += c == ' ' ? blank(spaces, true) : std::string(1, c);
        return out + blank(spaces, false);
    }

    // A value of these tokens, of a datatype picked at random (token only in
    // a list, whose items are single tokens), written with white space
    // around and between its tokens now and then.
    node_ptr value(const std::string& tokens, bool any_type) {
        node_ptr v = make(kind::value, tokens);
        v->type = any_type ? r_.below(5) : (r_.chance(50) ? builtin_token : untyped);
        v->written = r_.chance(50) ? tokens : spaced(tokens, true);
        return v;
    }

    // A value of XML Schema's integer, as written.
    static node_ptr integer_value(const std::string& written) {
        node_ptr v = make(kind::value, written);
        v->type = xsd_integer;
        v->written = written;
        return v;
    }

    // A data pattern with params, an except, or both: the values it takes
    // are listed for the instances, and values near its edges (just
    // outside a bound, the excepted value written another way, too long,
    // outside the pattern) go to the mutations.
    node_ptr constrained_data() {
        node_ptr d;
        auto add = [&](std::initializer_list<std::string> values, std::vector<std::string>& to) {
            for (const std::string& v : values) to.push_back(v);
        };
        const size_t first_wrong = wrong_.size();
        switch (r_.below(7)) {
            case 0: {  // integer in a range, one value of it excepted
                int lo = r_.below(20), hi = lo + 5 + r_.below(20);
                d = make(kind::data, "integer");
                d->params = "<param name='minInclusive'>" + std::to_string(lo) + "</param><param name='maxInclusive'>" +
                            std::to_string(hi) + "</param>";
                d->children.push_back(integer_value(std::to_string(lo + 2)));
                add({std::to_string(lo), std::to_string(lo + 1), std::to_string(hi), std::to_string(lo + 3)}, d->samples);
                add({std::to_string(lo - 1), std::to_string(hi + 1), "0" + std::to_string(hi + 1), std::to_string(lo + 2),
                     "0" + std::to_string(lo + 2), "+" + std::to_string(lo + 2)},
                    wrong_);
                break;
            }
            case 1: {  // NCName of at most 4 characters, but not nm1
                d = make(kind::data, "NCName");
                d->params = "<param name='maxLength'>4</param>";
                // Two values, the except's implicit choice (libxml2 misreads
                // a choice element there in some contents: Jing takes
                // group(choice(c, text), c, oneOrMore(e), attribute w {
                // NCName except choice(nm1, zz) }) on <r w='ab'>t<c/><e/></r>,
                // libxml2 refuses it).
                d->children.push_back(value("nm1", false));
                d->children.push_back(value("zz", false));
                add({"nm2", "ab", "abcd"}, d->samples);
                add({"nm1", "abcde", " nm1 ", "zz", "1a"}, wrong_);
                break;
            }
            case 2: {  // tokens of a pattern, one excepted
                d = make(kind::data, "token");
                d->params = "<param name='pattern'>[a-c]{1,3}</param>";
                d->children.push_back(value("abc", false));
                add({"a", "cb", "bac"}, d->samples);
                add({"abc", "abcd", "d", " ab ", ""}, wrong_);
                break;
            }
            case 3: {  // integer, except those from 50 on
                d = make(kind::data, "integer");
                node_ptr x = make(kind::data, "integer");
                x->params = "<param name='minInclusive'>50</param>";
                d->children.push_back(std::move(x));
                add({"0", "49", "-3", "007"}, d->samples);
                add({"50", "77", "050", "x"}, wrong_);
                break;
            }
            case 5: {  // integer strictly between two bounds
                int lo = r_.below(20), hi = lo + 4 + r_.below(10);
                d = make(kind::data, "integer");
                d->params = "<param name='minExclusive'>" + std::to_string(lo) + "</param><param name='maxExclusive'>" +
                            std::to_string(hi) + "</param>";
                add({std::to_string(lo + 1), std::to_string(hi - 1), "+" + std::to_string(lo + 1),
                     "0" + std::to_string(hi - 1)},
                    d->samples);
                add({std::to_string(lo), std::to_string(hi), "0" + std::to_string(lo), std::to_string(hi + 1),
                     std::to_string(lo - 1)},
                    wrong_);
                break;
            }
            case 6: {  // tokens of 2 to 4 characters once white space is collapsed
                d = make(kind::data, "token");
                d->params = "<param name='minLength'>2</param><param name='maxLength'>4</param>";
                add({"ab", "abcd", " ab ", "a b", "a  b"}, d->samples);
                add({"a", " a ", "abcde", "ab cd", "a   "}, wrong_);
                break;
            }
            default: {  // decimal of 3 digits, one after the point
                d = make(kind::data, "decimal");
                d->params = "<param name='totalDigits'>3</param><param name='fractionDigits'>1</param>";
                // Not too often: libxml2 misreads that except (see
                // except_of_other_type), and differences on such grammars
                // are not counted, the edges of the params' included.
                if (r_.chance(25)) {
                    d->children.push_back(integer_value("5"));
                    except_of_other_type_ = true;
                }
                add({"12.5", "3", "-99.9", "0.5"}, d->samples);
                add({"1.25", "-0.05", "1234", "5", "5.0", "12.50", "99.99"}, wrong_);
                break;
            }
        }
        d->near.assign(wrong_.begin() + static_cast<std::ptrdiff_t>(first_wrong), wrong_.end());
        return d;
    }

    node_ptr attribute(pools& p) {
        node_ptr a = make(kind::attribute, take(p.attributes));
        int pick = r_.below(3);
        if (pick == 0) {
            node_ptr c = make(kind::choice);
            c->children.push_back(value("v1", true));
            c->children.push_back(value(r_.chance(30) ? "v2 w" : "v2", true));
            a->children.push_back(std::move(c));
        } else if (pick == 1) {
            a->children.push_back(r_.chance(75) ? constrained_data() : make(kind::data, "integer"));
        } else {
            a->children.push_back(make(kind::text));
        }
        return a;
    }

    // A content pattern using names of the pool. in_repeat: inside
    // oneOrMore or zeroOrMore, where no attribute is put.
    node_ptr content(pools p, int depth, bool in_repeat = false) {
        if (p.elements.empty()) return p.text && r_.chance(50) ? make(kind::text) : make(kind::empty);
        if (depth <= 0) return leaf_element(p, depth);
        int pick = r_.below(12);
        switch (pick) {
            case 0:
            case 1: {  // group, with attributes among its items
                node_ptr g = make(kind::group);
                int items = 2 + r_.below(2);
                // Each item its own attribute names; element names shared.
                std::vector<pools> parts(static_cast<size_t>(items), p);
                for (auto& part : parts) part.attributes.clear();
                for (const std::string& a : p.attributes)
                    parts[static_cast<size_t>(r_.below(items))].attributes.push_back(a);
                for (int i = 0; i < items; i++) {
                    pools& part = parts[static_cast<size_t>(i)];
                    if (!in_repeat && !part.attributes.empty() && r_.chance(25))
                        g->children.push_back(attribute(part));
                    else
                        g->children.push_back(content(part, depth - 1, in_repeat));
                }
                return g;
            }
            case 2: {  // choice: the branches share the names
                node_ptr c = make(kind::choice);
                int items = 2 + r_.below(2);
                for (int i = 0; i < items; i++) {
                    if (!in_repeat && !p.attributes.empty() && r_.chance(25)) {
                        // Taken from the pool: a later operand of an
                        // enclosing group must not name it again.
                        c->children.push_back(attribute(p));
                    } else {
                        c->children.push_back(content(p, depth - 1, in_repeat));
                    }
                }
                return c;
            }
            case 3:
            case 4: {  // interleave: the branches split the names
                node_ptr n = make(kind::interleave);
                auto [a, b] = split(p);
                if (a.elements.empty() || b.elements.empty()) return leaf_element(p, depth);
                n->children.push_back(content(a, depth - 1, in_repeat));
                if (!in_repeat && !b.attributes.empty() && r_.chance(30)) {
                    node_ptr g = make(kind::group);
                    g->children.push_back(attribute(b));
                    g->children.push_back(content(b, depth - 1, in_repeat));
                    n->children.push_back(std::move(g));
                } else {
                    n->children.push_back(content(b, depth - 1, in_repeat));
                }
                return n;
            }
            case 5: {
                node_ptr o = make(kind::optional);
                o->children.push_back(content(p, depth - 1, in_repeat));
                return o;
            }
            case 6:
            case 7: {
                node_ptr z = make(r_.chance(50) ? kind::zero_or_more : kind::one_or_more);
                z->children.push_back(content(p, depth - 1, true));
                return z;
            }
            case 8: {
                if (!p.text) return leaf_element(p, depth);
                node_ptr m = make(kind::mixed);
                pools inner = p;
                inner.text = false;
                m->children.push_back(content(inner, depth - 1, in_repeat));
                return m;
            }
            case 9: {  // an element or text
                if (!p.text) return leaf_element(p, depth);
                node_ptr c = make(kind::choice);
                c->children.push_back(leaf_element(p, depth));
                c->children.push_back(make(kind::text));
                return c;
            }
            default: return leaf_element(p, depth);
        }
    }

    // Definitions every grammar of a nested schema has, which a ref that
    // finds the wrong grammar's definitions would reach.
    static constexpr const char* kDecoys = "<define name='own'><notAllowed/></define>";

    // n as write() writes it, but each pattern now and then inside a nested
    // grammar; `defines` collects the definitions of the grammar being
    // written that its nested grammars reach by parentRef.
    std::string write_nested(const node& n, std::string& defines, int level) {
        int roll = level < 3 ? nest_.below(100) : 100;
        if (roll < 12) {
            // A grammar of its own: the pattern is its definition "own".
            std::string inner;
            std::string body = write_nested(n, inner, level + 1);
            return "<grammar><start><ref name='own'/></start><define name='own'>" + body + "</define>" + inner +
                   "</grammar>";
        }
        if (roll < 22) {
            // A definition of this grammar, reached from a nested one.
            std::string name = "p" + std::to_string(parent_defines_++);
            defines += "<define name='" + name + "'>" + write_nested(n, defines, level) + "</define>";
            return "<grammar><start><parentRef name='" + name + "'/></start>" + kDecoys + "</grammar>";
        }
        std::string inner;
        for (const auto& c : n.children) inner += n.k == kind::data ? write(*c) : write_nested(*c, defines, level);
        return wrap(n, inner);
    }

    static std::string write(const node& n) {
        std::string inner;
        for (const auto& c : n.children) inner += write(*c);
        return wrap(n, inner);
    }

    static std::string wrap(const node& n, const std::string& inner) {
        switch (n.k) {
            case kind::empty: return "<empty/>";
            case kind::text: return "<text/>";
            case kind::element: return "<element name='" + n.name + "'>" + inner + "</element>";
            case kind::attribute: return "<attribute name='" + n.name + "'>" + inner + "</attribute>";
            case kind::group: return "<group>" + inner + "</group>";
            case kind::choice: return "<choice>" + inner + "</choice>";
            case kind::interleave: return "<interleave>" + inner + "</interleave>";
            case kind::optional: return "<optional>" + inner + "</optional>";
            case kind::zero_or_more: return "<zeroOrMore>" + inner + "</zeroOrMore>";
            case kind::one_or_more: return "<oneOrMore>" + inner + "</oneOrMore>";
            case kind::mixed: return "<mixed>" + inner + "</mixed>";
            case kind::value: {
                static const char* const kTypes[] = {" type='token' datatypeLibrary=''", "",
                                                     " type='string' datatypeLibrary=''", " type='token'",
                                                     " type='string'", " type='integer'"};
                return std::string("<value") + kTypes[n.type] + ">" + n.written + "</value>";
            }
            case kind::data:
                return "<data type='" + n.name + "'>" + n.params + (inner.empty() ? "" : "<except>" + inner + "</except>") +
                       "</data>";
            case kind::list: return "<list>" + inner + "</list>";
        }
        return "";
    }

    // One item of an element's content: an attribute (name, value), a
    // child element's text, or a piece of text.
    struct item {
        int type;  // 0 attribute, 1 element, 2 text
        std::string a, b;
    };
    using items = std::vector<item>;

    std::string sample_value(const node& n) {
        switch (n.k) {
            // A string as written; tokens with white space of their own.
            case kind::value: return is_string(n.type) ? n.written : r_.chance(50) ? n.name : spaced(n.name, false);
            case kind::data:
                if (!n.near.empty() && near_seen_++ == near_target_ && near_)
                    return n.near[static_cast<size_t>(r_.below(static_cast<int>(n.near.size())))];
                if (!n.samples.empty()) return n.samples[static_cast<size_t>(r_.below(static_cast<int>(n.samples.size())))];
                return n.name == "integer" ? std::to_string(r_.below(100)) : "nm" + std::to_string(r_.below(9));
            case kind::text: return r_.chance(20) ? "" : "t" + std::to_string(r_.below(9));
            case kind::choice: return sample_value(*n.children[static_cast<size_t>(r_.below(static_cast<int>(n.children.size())))]);
            case kind::list: {
                std::string out;
                for (const auto& c : n.children) {
                    if (c->k == kind::one_or_more) {
                        int k = 1 + r_.below(3);
                        for (int i = 0; i < k; i++) out += (out.empty() ? "" : " ") + sample_value(*c->children[0]);
                    } else {
                        out += (out.empty() ? "" : " ") + sample_value(*c);
                    }
                }
                return out;
            }
            default: return "";
        }
    }

    void emit(const node& n, items& out, int depth) {
        switch (n.k) {
            case kind::empty: break;
            case kind::text: out.push_back({2, "t" + std::to_string(r_.below(9)), ""}); break;
            case kind::element: {
                std::string s;
                emit_element(n, s, depth + 1);
                out.push_back({1, s, ""});
                break;
            }
            case kind::attribute: out.push_back({0, n.name, n.children.empty() ? "" : sample_value(*n.children[0])}); break;
            case kind::group:
                for (const auto& c : n.children) emit(*c, out, depth);
                break;
            case kind::choice:
                emit(*n.children[static_cast<size_t>(r_.below(static_cast<int>(n.children.size())))], out, depth);
                break;
            case kind::interleave: {
                items a, b;
                emit(*n.children[0], a, depth);
                emit(*n.children[1], b, depth);
                size_t i = 0, j = 0;
                while (i < a.size() || j < b.size()) {
                    if (j == b.size() || (i < a.size() && r_.chance(50))) out.push_back(a[i++]);
                    else
                        out.push_back(b[j++]);
                }
                break;
            }
            case kind::optional:
                if (r_.chance(50)) emit(*n.children[0], out, depth);
                break;
            case kind::zero_or_more:
            case kind::one_or_more: {
                int k = (n.k == kind::one_or_more ? 1 : 0) + r_.below(3);
                for (int i = 0; i < k; i++) emit(*n.children[0], out, depth);
                break;
            }
            case kind::mixed: {
                items inner;
                emit(*n.children[0], inner, depth);
                for (auto& it : inner) {
                    if (r_.chance(40)) out.push_back({2, "m" + std::to_string(r_.below(9)), ""});
                    out.push_back(it);
                }
                if (r_.chance(40)) out.push_back({2, "m", ""});
                break;
            }
            case kind::value:
            case kind::data:
            case kind::list: out.push_back({2, sample_value(n), ""}); break;
        }
    }

    void emit_element(const node& e, std::string& out, int depth) {
        items content;
        for (const auto& c : e.children) emit(*c, content, depth);
        std::string attrs, body;
        for (const item& it : content) {
            if (it.type == 0) attrs += " " + it.a + "='" + it.b + "'";
            else
                body += it.a;
        }
        out += "<" + e.name + attrs + (body.empty() ? "/>" : ">" + body + "</" + e.name + ">");
    }

    // One change: a child element dropped, doubled, moved or renamed, text
    // put in, an attribute dropped, added or given another value.
    std::string mutate(const std::string& s) {
        std::vector<size_t> opens;
        for (size_t i = 0; i + 1 < s.size(); i++)
            if (s[i] == '<' && s[i + 1] != '/') opens.push_back(i);
        if (opens.size() < 2 && r_.chance(50)) return s;
        size_t at = opens[static_cast<size_t>(r_.below(static_cast<int>(opens.size())))];
        size_t name_end = s.find_first_of(" />", at + 1);
        std::string name = s.substr(at + 1, name_end - at - 1);
        size_t tag_end = s.find('>', at);
        bool self_closing = s[tag_end - 1] == '/';
        size_t elem_end = self_closing ? tag_end + 1 : matching_end(s, at, name);
        switch (r_.below(10)) {
            case 0:  // drop the element
                if (at == 0) return s;
                return s.substr(0, at) + s.substr(elem_end);
            case 1:  // double it
                if (at == 0) return s;
                return s.substr(0, elem_end) + s.substr(at, elem_end - at) + s.substr(elem_end);
            case 2: {  // rename it
                if (at == 0) return s;
                std::string other = name == "a" ? "b" : name == "b" ? "c" : name == "c" ? "d" : "a";
                std::string m = s.substr(at, elem_end - at);
                m.replace(1, name.size(), other);
                if (!self_closing) m.replace(m.size() - name.size() - 1, name.size(), other);
                return s.substr(0, at) + m + s.substr(elem_end);
            }
            case 3: {  // text before it
                if (at == 0) return s;
                return s.substr(0, at) + "q" + s.substr(at);
            }
            case 4: {  // an attribute added
                const char* names[] = {"x", "y", "z", "w"};
                std::string an = names[r_.below(4)];
                if (s.substr(at, tag_end - at).find(" " + an + "=") != std::string::npos) return s;
                return s.substr(0, name_end) + " " + an + "='v1'" + s.substr(name_end);
            }
            case 5: {  // an attribute dropped
                size_t a = s.find(' ', at);
                if (a == std::string::npos || a > tag_end) return s;
                size_t q1 = s.find('\'', a), q2 = s.find('\'', q1 + 1);
                return s.substr(0, a) + s.substr(q2 + 1);
            }
            case 6: {  // an attribute value changed
                size_t a = s.find(' ', at);
                if (a == std::string::npos || a > tag_end) return s;
                size_t q1 = s.find('\'', a), q2 = s.find('\'', q1 + 1);
                const char* values[] = {"v3", "x1", "", "12"};
                return s.substr(0, q1 + 1) + values[r_.below(4)] + s.substr(q2);
            }
            case 7: {  // its text or an attribute's value replaced by one near a data pattern's edges
                if (wrong_.empty()) return s;
                const std::string& w = wrong_[static_cast<size_t>(r_.below(static_cast<int>(wrong_.size())))];
                size_t a = s.find(' ', at);
                if (a != std::string::npos && a < tag_end && r_.chance(50)) {
                    size_t q1 = s.find('\'', a), q2 = s.find('\'', q1 + 1);
                    return s.substr(0, q1 + 1) + w + s.substr(q2);
                }
                if (self_closing || tag_end + 1 >= s.size() || s[tag_end + 1] == '<') return s;
                size_t text_end = s.find('<', tag_end + 1);
                return s.substr(0, tag_end + 1) + w + s.substr(text_end);
            }
            case 8: {  // a space put before its text (a string value no longer matches, a token does)
                if (self_closing || tag_end + 1 >= s.size() || s[tag_end + 1] == '<') return s;
                return s.substr(0, tag_end + 1) + " " + s.substr(tag_end + 1);
            }
            case 9: {  // a space put after an attribute's value
                size_t a = s.find(' ', at);
                if (a == std::string::npos || a > tag_end) return s;
                size_t q1 = s.find('\'', a), q2 = s.find('\'', q1 + 1);
                return s.substr(0, q2) + (r_.chance(50) ? " " : "\t") + s.substr(q2);
            }
            default: {  // move it before its previous sibling (or swap with the next)
                if (at == 0) return s;
                size_t after = elem_end;
                if (after < s.size() && s[after] == '<' && s[after + 1] != '/') {
                    size_t next_name_end = s.find_first_of(" />", after + 1);
                    std::string next = s.substr(after + 1, next_name_end - after - 1);
                    size_t next_tag_end = s.find('>', after);
                    size_t next_end = s[next_tag_end - 1] == '/' ? next_tag_end + 1 : matching_end(s, after, next);
                    return s.substr(0, at) + s.substr(after, next_end - after) + s.substr(at, elem_end - at) +
                           s.substr(next_end);
                }
                return s;
            }
        }
    }

    // The end (one past '>') of the element whose start tag is at `at`.
    static size_t matching_end(const std::string& s, size_t at, const std::string& name) {
        int depth = 0;
        for (size_t i = at; i < s.size(); i++) {
            if (s[i] != '<') continue;
            size_t tag_end = s.find('>', i);
            if (s[i + 1] == '/') {
                if (--depth == 0) return tag_end + 1;
            } else if (s[tag_end - 1] != '/') {
                depth++;
            } else if (depth == 0) {
                return tag_end + 1;
            }
        }
        (void)name;
        return s.size();
    }
};

}  // namespace rng_gen
