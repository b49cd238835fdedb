// Documents with an internal DTD subset drawn from a seed: element
// declarations (EMPTY, ANY, mixed, nested sequences and choices with
// occurrence signs), attribute lists of every type and default kind,
// notations and unparsed entities, and an instance that the DTD makes
// valid, or the same instance with one fault put in (see fault). The same
// seed gives the same document everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dtd_gen {

// Deterministic 64-bit generator. Each call adds a fixed step to the state and mixes the sum with
// shifts and multiplications. Only unsigned fixed-width arithmetic is used, whose wraparound is
// defined, so a seed gives the same sequence on every platform.
class rng {
public:
    // The seed is multiplied and offset before use, so seed 0 does not start from state 0.
    explicit rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        // The state advances with unsigned wraparound, and the returned value is mixed from it.
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Returns a value in [0, n) by remainder. below(0) returns 0 instead of dividing by zero.
    size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
    // For example, chance(30) is true when below(100) gives 0 to 29: thirty outcomes in a hundred.
    // chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return below(100) < static_cast<size_t>(percent); }

private:
    uint64_t s_;
};

// One fault per invalid document; none keeps it valid (as generated).
enum class fault {
    // The order is used as numbers: the differential test picks seed % count as the fault, and
    // fault_name indexes its table by value. A new fault therefore goes before count, with its
    // name at the same place in that table.
    none,
    undeclared_element,
    undeclared_attribute,
    swapped_children,
    dropped_child,
    extra_child,
    missing_required,
    bad_enumeration,
    duplicate_id,
    dangling_idref,
    text_in_element_content,
    whitespace_in_element_content,  // allowed: the document stays valid
    fixed_mismatch,
    root_not_doctype_name,
    child_of_empty,
    bad_nmtoken,
    id_not_a_name,
    idref_not_a_name,
    undeclared_entity_value,
    bad_notation_value,
    padded_token_value,  // a tokenized value with spaces around it: still valid
    // Faults of the declarations themselves (the instance is as generated).
    second_id_attribute,
    id_with_default,
    undeclared_listed_notation,
    notation_on_empty,
    repeated_element_declaration,
    repeated_mixed_name,
    repeated_enumeration_value,
    default_not_of_type,
    // Not a fault: it is the number of faults, used as the modulus. apply_fault treats it like
    // none.
    count
};

// The table is in the enum's order, one name per fault before count.
inline const char* fault_name(fault f) {
    static const char* const names[] = {"none",
                                        "undeclared element",
                                        "undeclared attribute",
                                        "swapped children",
                                        "dropped child",
                                        "extra child",
                                        "missing required attribute",
                                        "bad enumeration value",
                                        "duplicate ID",
                                        "dangling IDREF",
                                        "text in element content",
                                        "whitespace in element content",
                                        "#FIXED mismatch",
                                        "root not the DOCTYPE name",
                                        "child of an EMPTY element",
                                        "bad NMTOKEN",
                                        "ID not a name",
                                        "IDREF not a name",
                                        "undeclared entity as ENTITY value",
                                        "bad NOTATION value",
                                        "padded token value",
                                        "second ID attribute",
                                        "ID attribute with a default",
                                        "undeclared notation in a NOTATION type",
                                        "NOTATION attribute on an EMPTY element",
                                        "element declared twice",
                                        "name twice in a mixed model",
                                        "value twice in an enumeration",
                                        "default not of its type"};
    return names[static_cast<int>(f)];
}

// ---- Declarations --------------------------------------------------------------

struct particle {
    // A name is a leaf naming one element; seq and choice are groups whose parts are particles.
    enum kind_t { name, seq, choice } kind = name;
    // An index into the generator's elements_.
    int element = 0;  // for name
    char sign = 0;    // 0, '?', '*', '+'
    std::vector<particle> parts;
};

struct attribute_decl {
    std::string name;
    // "enum" is the generator's own marker for an enumerated type. declaration writes it as a
    // parenthesised token list, the same way it writes NOTATION's tokens.
    std::string type;  // CDATA, ID, IDREF, IDREFS, NMTOKEN, NMTOKENS, ENTITY, ENTITIES, NOTATION, enum
    std::vector<std::string> tokens;  // enumeration or NOTATION values
    // An empty default_kind means the declaration carries only a quoted default value.
    std::string default_kind;         // #REQUIRED, #IMPLIED, #FIXED, or "" (a plain default)
    // Used only when default_kind is empty or #FIXED; declaration writes it only in those cases.
    std::string default_value;
};

struct element_decl {
    std::string name;
    enum kind_t { empty, any, pcdata, mixed, children } kind = empty;
    // Indices of the elements allowed among the text; each is later than the declaring element.
    std::vector<int> mixed_names;
    // Meaningful only when kind is children.
    particle model;
    std::vector<attribute_decl> attributes;
};

// ---- Instance ------------------------------------------------------------------

struct node {
    int element = -1;  // -1: text
    // Usually elements_[element].name. The undeclared_element and root_not_doctype_name faults
    // write a different name while keeping the index, so declaration lookups still work.
    std::string name;  // element name as written (a fault may change it)
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<node> children;
};

// Builds one document per instance. declare appends to elements_, notations_ and entities_ without
// clearing them, so each generator serves a single call of document. That call runs: declarations,
// then the valid instance, then IDREF filling, then the fault, then writing.
class generator {
public:
    explicit generator(uint64_t seed) : r_(seed) {}

    // The document for fault f (none: valid as generated).
    std::string document(fault f) {
        // instance and every later step read elements_, so the declarations come first.
        declare();
        // Element 0 is the root, and its name goes into the DOCTYPE.
        node root = instance(0, 0);
        // References are filled only after the whole tree exists, so ids_ holds every ID written.
        // It must also run before apply_fault, whose IDREF faults overwrite the filled values.
        fill_references(root);
        // Both apply_fault and declaration_fault switch on fault_, and intended_valid reads it
        // afterwards.
        fault_ = f;
        apply_fault(root);
        std::string out;
        // The XML declaration appears in about three documents in ten, so both forms get parsed.
        if (r_.chance(30)) out += "<?xml version=\"1.0\"?>\n";
        out += "<!DOCTYPE " + elements_[0].name + " [\n";
        // The prefixes of the element names, declared on the root.
        if (prefixed_) out += "<!ATTLIST " + elements_[0].name + " xmlns:p CDATA #IMPLIED xmlns:q CDATA #IMPLIED>\n";
        // Each notation gets a system identifier built from its name; for example, n0 gets
        // "n0.bin".
        for (const std::string& n : notations_) out += "<!NOTATION " + n + " SYSTEM \"" + n + ".bin\">\n";
        // Unparsed entities such as pic0 (SYSTEM "pic0.dat" NDATA n1) give ENTITY and ENTITIES
        // attributes something to name.
        for (const auto& e : entities_)
            out += "<!ENTITY " + e.first + " SYSTEM \"" + e.first + ".dat\" NDATA " + e.second + ">\n";
        for (const element_decl& e : elements_) out += declaration(e);
        // Added after every element declaration, so a repeated declaration of the root is the
        // second one.
        out += declaration_fault();
        out += "]>\n";
        write(root, 0, out);
        out += "\n";
        return out;
    }

private:
    rng r_;
    std::vector<element_decl> elements_;
    std::vector<std::string> notations_;
    std::vector<std::pair<std::string, std::string>> entities_;  // name, notation
    // Every ID value written in the instance, in the order drawn. fill_references picks targets
    // from it, and duplicate_id reuses ids_[0].
    std::vector<std::string> ids_;
    // Produces i0, i1, i2 and so on, so drawn IDs never repeat.
    int next_id_ = 0;
    fault fault_ = fault::none;
    // When true, element-only content gets newlines and indentation, which that content allows.
    bool pretty_ = false;
    // Element names with prefixes, the same local name under several
    // (DTD validity reads qualified names as written).
    bool prefixed_ = false;
    // Content models may name an element more than once, which can make
    // them ambiguous.
    bool ambiguous_ = false;
    bool unmet_reference_ = false;  // an IDREF that cannot be met was written

public:
    // Whether the document is valid as generated: no fault, or one that
    // keeps it valid, and every reference met.
    bool intended_valid() const {
        // Meaningful only after document has run, since it reads fault_ and unmet_reference_.
        return !unmet_reference_ && (fault_ == fault::none || fault_ == fault::whitespace_in_element_content ||
                                     fault_ == fault::padded_token_value);
    }

private:
    // Index 0 is "doc" in both lists. With prefixes, item, p:item and q:item share a local name,
    // and so do t and q:t. declare never asks for more than ten names.
    std::string element_name(int i) const {
        static const char* const names[] = {"doc", "sec", "p", "item", "note", "ref", "img", "t", "ab", "x.y", "m-n", "q_r"};
        static const char* const prefixed[] = {"doc", "p:sec", "item", "p:item", "q:item", "ref", "p:img", "q:t",
                                               "t", "x.y", "p:m-n", "q_r"};
        return prefixed_ ? prefixed[i] : names[i];
    }

    // Draws 3 to 10 elements. An element's content may name only later elements, and the last one
    // gets EMPTY, (#PCDATA) or ANY. ANY draws its children from later indices too, so every
    // instance tree ends.
    void declare() {
        // below(8) gives 0 to 7, so count runs from 3 to 10.
        int count = 3 + static_cast<int>(r_.below(8));
        pretty_ = r_.chance(50);
        prefixed_ = r_.chance(40);
        ambiguous_ = r_.chance(40);
        // The loop bound is drawn again at each test. n0 is therefore always declared, and n1 is
        // declared when the second draw gives 1. Since these draws feed the shared stream,
        // changing the loop changes every later choice for a seed.
        for (int i = 0; i < 1 + static_cast<int>(r_.below(2)); i++) notations_.push_back("n" + std::to_string(i));
        // The bound is redrawn on each test here too: pic0 always, pic1 when a draw gives at least
        // 1, pic2 when the next gives 2. Each entity's notation is drawn between those tests.
        for (int i = 0; i < 1 + static_cast<int>(r_.below(3)); i++)
            entities_.push_back({"pic" + std::to_string(i), notations_[r_.below(notations_.size())]});
        for (int i = 0; i < count; i++) {
            element_decl e;
            e.name = element_name(i);
            // later == 0 marks the last element, which has nothing after it to contain.
            int later = count - 1 - i;
            // For the last element: 40% EMPTY, 40% (#PCDATA), 20% ANY. For the others: 8% each of
            // EMPTY, ANY and (#PCDATA), 16% mixed, and 60% children.
            size_t pick = r_.below(100);
            if (later == 0) {
                e.kind = pick < 40 ? element_decl::empty : pick < 80 ? element_decl::pcdata : element_decl::any;
            } else if (pick < 8) {
                e.kind = element_decl::empty;
            } else if (pick < 16) {
                e.kind = element_decl::any;
            } else if (pick < 24) {
                e.kind = element_decl::pcdata;
            } else if (pick < 40) {
                e.kind = element_decl::mixed;
                std::vector<int> pool = later_elements(i, count);
                // The first candidate always gets in while the list is empty, so mixed_names is
                // never empty. instance relies on that when it indexes it by a random draw.
                for (int k : pool)
                    if (r_.chance(50) || e.mixed_names.empty()) e.mixed_names.push_back(k);
            } else {
                e.kind = element_decl::children;
                std::vector<int> pool = later_elements(i, count);
                // pool is non-empty here because later > 0.
                e.model = model(pool, 0);
            }
            attributes(e);
            elements_.push_back(e);
        }
    }

    // Returns indices i+1 to count-1 in shuffled order (Fisher–Yates). model then takes names from
    // the back.
    std::vector<int> later_elements(int i, int count) {
        std::vector<int> pool;
        for (int k = i + 1; k < count; k++) pool.push_back(k);
        // shuffled
        for (size_t k = pool.size(); k > 1; k--) std::swap(pool[k - 1], pool[r_.below(k)]);
        return pool;
    }

    // A group over names taken from pool, nested up to depth 3. Each name
    // comes once in the whole model, which keeps it deterministic, unless
    // the document has ambiguous models: then a name may come again.
    particle model(std::vector<int>& pool, int depth) {
        // Each top-level call starts with an empty used list, so names repeat only within one
        // element's model.
        std::vector<int> used;
        return model(pool, used, depth);
    }
    particle model(std::vector<int>& pool, std::vector<int>& used, int depth) {
        particle g;
        g.kind = r_.chance(50) ? particle::seq : particle::choice;
        size_t parts = 1 + r_.below(3);
        // The loop stops early when no unused name remains and none may be repeated. A nested
        // group is entered only with at least two names left, so every group gets at least one
        // part.
        for (size_t k = 0; k < parts && (!pool.empty() || (ambiguous_ && !used.empty())); k++) {
            // Nesting requires two or more names, so the inner group cannot start with an empty
            // pool.
            if (depth < 3 && pool.size() > 1 && r_.chance(30)) {
                g.parts.push_back(model(pool, used, depth + 1));
            } else {
                particle p;
                // When ambiguous_ is set, a name already used comes again, either by chance or
                // because the pool is empty. For example, (sec, (p | sec)) is possible.
                if (ambiguous_ && !used.empty() && (pool.empty() || r_.chance(35))) {
                    p.element = used[r_.below(used.size())];
                } else {
                    p.element = pool.back();
                    pool.pop_back();
                    used.push_back(p.element);
                }
                p.sign = sign();
                g.parts.push_back(p);
            }
        }
        // The outermost group carries no sign half the time. Nested groups and names always draw
        // from sign(), where each of none, ?, * and + has one chance in four.
        g.sign = depth == 0 && r_.chance(50) ? 0 : sign();
        return g;
    }

    char sign() {
        size_t k = r_.below(4);
        return k == 0 ? 0 : k == 1 ? '?' : k == 2 ? '*' : '+';
    }

    // Gives an element 0 to 3 attributes, named by position: 'k', 'l', 'm', each possibly followed
    // by "x". Their first letters differ, so the names are distinct.
    void attributes(element_decl& e) {
        static const char* const types[] = {"CDATA",  "ID",       "IDREF",    "IDREFS", "NMTOKEN",
                                            "NMTOKENS", "ENTITY", "ENTITIES", "NOTATION", "enum"};
        size_t count = r_.below(4);
        bool has_id = false, has_notation = false;
        for (size_t k = 0; k < count; k++) {
            attribute_decl a;
            // For example, the second attribute is "l" or "lx".
            a.name = std::string(1, static_cast<char>('k' + k)) + (r_.chance(30) ? "x" : "");
            a.type = types[r_.below(10)];
            if (a.type == "ID") {
                // A second ID is demoted to CDATA, keeping one ID per element; the
                // second_id_attribute fault breaks that rule in the declarations instead.
                if (has_id) a.type = "CDATA";
                has_id = true;
            }
            if (a.type == "NOTATION") {
                // At most one NOTATION attribute per element, and none on EMPTY elements; the
                // notation_on_empty fault breaks the latter.
                if (has_notation || e.kind == element_decl::empty) a.type = "CDATA";
                has_notation = true;
            }
            if (a.type == "enum") {
                size_t n = 1 + r_.below(4);
                // The tokens run v0, v1-w, v2, v3-w: odd positions get "-w".
                for (size_t t = 0; t < n; t++) a.tokens.push_back(std::string("v") + std::to_string(t) + (t % 2 ? "-w" : ""));
            }
            // A NOTATION attribute lists every declared notation.
            if (a.type == "NOTATION") a.tokens = notations_;
            size_t d = r_.below(4);
            // ID, IDREF and IDREFS never take a literal default here: IDs do (the id_with_default
            // fault breaks that), and value has no IDREF target before the instance exists.
            bool literal_ok = a.type != "ID" && a.type != "IDREF" && a.type != "IDREFS";
            // Draw d: 0 gives #REQUIRED or #IMPLIED at even odds, 1 gives #IMPLIED, 2 gives #FIXED
            // with a value, and 3 gives a plain default.
            if (d == 0 || !literal_ok) {
                a.default_kind = r_.chance(50) ? "#REQUIRED" : "#IMPLIED";
            } else if (d == 1) {
                a.default_kind = "#IMPLIED";
            } else {
                a.default_kind = d == 2 ? "#FIXED" : "";
                a.default_value = value(a, false);
            }
            e.attributes.push_back(a);
        }
    }

    // A value of the attribute's type (IDs drawn afresh, IDREFs filled in
    // once every ID is known).
    std::string value(const attribute_decl& a, bool in_instance) {
        // CDATA is empty one time in five, otherwise something like "c 17 &amp; d". escape leaves
        // the '&' alone, so the parsed value holds a single ampersand.
        if (a.type == "CDATA") return r_.chance(20) ? std::string() : "c " + std::to_string(r_.below(50)) + " &amp; d";
        if (a.type == "ID") {
            // Only instance values reach this branch, since ID declarations get no literal
            // default.
            std::string id = "i" + std::to_string(next_id_++);
            ids_.push_back(id);
            return id;
        }
        // "?" is a placeholder in the instance that fill_references replaces or removes.
        if (a.type == "IDREF" || a.type == "IDREFS") return in_instance ? "?" : "";
        // For example, "1-tok.3": a name token may begin with a digit.
        if (a.type == "NMTOKEN") return std::string(r_.chance(50) ? "1" : "a") + "-tok." + std::to_string(r_.below(9));
        // For example, "t4 2b  c:d": a list whose tokens are separated by one space and then two.
        if (a.type == "NMTOKENS") return "t" + std::to_string(r_.below(9)) + (r_.chance(50) ? " 2b  c:d" : "");
        if (a.type == "ENTITY") return entities_[r_.below(entities_.size())].first;
        if (a.type == "ENTITIES")
            return entities_[r_.below(entities_.size())].first + (r_.chance(50) ? " " + entities_[0].first : "");
        return a.tokens[r_.below(a.tokens.size())];
    }

    // Builds a valid subtree for the element: attributes first, then children drawn according to
    // the content kind.
    node instance(int element, int depth) {
        const element_decl& e = elements_[element];
        node n;
        n.element = element;
        n.name = e.name;
        for (const attribute_decl& a : e.attributes) {
            // #REQUIRED attributes are always given, other IDs six times in ten, and the rest half
            // the time. A #FIXED attribute, when given, carries its declared value exactly.
            bool give = a.default_kind == "#REQUIRED" || a.type == "ID" ? a.default_kind == "#REQUIRED" || r_.chance(60)
                                                                       : r_.chance(50);
            if (!give) continue;
            n.attributes.push_back({a.name, a.default_kind == "#FIXED" ? a.default_value : value(a, true)});
        }
        switch (e.kind) {
            case element_decl::empty: break;
            case element_decl::pcdata:
                // A (#PCDATA) element gets text seven times in ten, for example "words 2";
                // otherwise it is empty.
                if (r_.chance(70)) n.children.push_back(text("words " + std::to_string(depth)));
                break;
            case element_decl::any:
                for (size_t k = r_.below(3); k > 0; k--) {
                    // ANY gets 0 to 2 children. An element child is drawn from indices element+1
                    // to size-1. The last element gets only text, which keeps the recursion
                    // finite.
                    if (r_.chance(40) || element + 1 >= static_cast<int>(elements_.size()))
                        n.children.push_back(text("any"));
                    else
                        n.children.push_back(instance(element + 1 + static_cast<int>(r_.below(elements_.size() - element - 1)), depth + 1));
                }
                break;
            case element_decl::mixed:
                // Mixed content gets 0 to 3 children, each text or one of mixed_names.
                for (size_t k = r_.below(4); k > 0; k--) {
                    if (r_.chance(40))
                        n.children.push_back(text("mixed"));
                    else
                        n.children.push_back(instance(e.mixed_names[r_.below(e.mixed_names.size())], depth + 1));
                }
                break;
            case element_decl::children: {
                std::vector<int> names;
                // sample yields a sequence of names that the model accepts, so the children are
                // valid before any fault.
                sample(e.model, names);
                for (int k : names) n.children.push_back(instance(k, depth + 1));
                break;
            }
        }
        return n;
    }

    static node text(const std::string& t) {
        node n;
        n.text = t;
        return n;
    }

    void sample(const particle& p, std::vector<int>& out) {
        // Repetitions by sign: none is 1, '?' is 0–1, '*' is 0–2, '+' is 1–2. For example, (sec,
        // p)* can give sec p sec p. A choice takes one random part per repetition.
        size_t times = p.sign == 0 ? 1 : p.sign == '?' ? r_.below(2) : p.sign == '*' ? r_.below(3) : 1 + r_.below(2);
        for (size_t t = 0; t < times; t++) {
            if (p.kind == particle::name)
                out.push_back(p.element);
            else if (p.kind == particle::seq)
                for (const particle& q : p.parts) sample(q, out);
            else if (!p.parts.empty())
                sample(p.parts[r_.below(p.parts.size())], out);
        }
    }

    // Replaces each IDREF or IDREFS placeholder with drawn IDs. When no ID exists, an optional
    // reference is dropped, and a required one gets "none", which matches no "i"-numbered ID and
    // so sets unmet_reference_.
    void fill_references(node& n) {
        if (n.element >= 0) {
            for (auto& a : n.attributes) {
                const attribute_decl* d = decl_of(n.element, a.first);
                if (!d || (d->type != "IDREF" && d->type != "IDREFS")) continue;
                if (ids_.empty()) {
                    // Nothing to point at: the attribute goes.
                    a.second = "";
                    continue;
                }
                // A target may be the element's own ID, which is still a valid reference.
                a.second = ids_[r_.below(ids_.size())];
                // The second IDREFS target may equal the first.
                if (d->type == "IDREFS" && r_.chance(50)) a.second += " " + ids_[r_.below(ids_.size())];
            }
            std::vector<std::pair<std::string, std::string>> kept;
            for (auto& a : n.attributes) {
                const attribute_decl* d = decl_of(n.element, a.first);
                // Only values emptied by the branch above match here; drawn IDs are never empty.
                if (d && (d->type == "IDREF" || d->type == "IDREFS") && a.second.empty()) {
                    if (d->default_kind == "#REQUIRED") {
                        a.second = "none";  // cannot be met: the generator's own fault
                        unmet_reference_ = true;
                    } else {
                        continue;
                    }
                }
                kept.push_back(a);
            }
            n.attributes = kept;
        }
        // Text children return at once, because they fail the element >= 0 test.
        for (node& c : n.children) fill_references(c);
    }

    // Looks up the element's declaration of the attribute by exact name. It returns nullptr for
    // undeclared names, such as those from undeclared_attribute.
    const attribute_decl* decl_of(int element, const std::string& name) const {
        for (const attribute_decl& a : elements_[element].attributes)
            if (a.name == name) return &a;
        return nullptr;
    }

    // Every element node of the tree, in document order.
    static void elements_of(node& n, std::vector<node*>& out) {
        if (n.element < 0) return;
        out.push_back(&n);
        for (node& c : n.children) elements_of(c, out);
    }

    // Chooses uniformly among element nodes satisfying pred. When nothing fits it returns nullptr,
    // and the fault's case then leaves the tree as generated.
    template <typename Pred>
    node* pick(node& root, Pred pred) {
        std::vector<node*> all, fit;
        elements_of(root, all);
        for (node* n : all)
            if (pred(*n)) fit.push_back(n);
        return fit.empty() ? nullptr : fit[r_.below(fit.size())];
    }

    // An attribute of n declared with the type (or any when type is
    // empty), given or not.
    const attribute_decl* attribute_of(const node& n, const char* type) {
        // An empty type string accepts every declared attribute. Callers look up a type only after
        // typed has picked a node that declares it, so the result is not null there.
        std::vector<const attribute_decl*> fit;
        for (const attribute_decl& a : elements_[n.element].attributes)
            if (!*type || a.type == type) fit.push_back(&a);
        return fit.empty() ? nullptr : fit[r_.below(fit.size())];
    }

    // Overwrites an attribute that is already given, or appends it.
    static void set_attribute(node& n, const std::string& name, const std::string& value) {
        for (auto& a : n.attributes)
            if (a.first == name) {
                a.second = value;
                return;
            }
        n.attributes.push_back({name, value});
    }

    // True only for children content, where text other than whitespace is forbidden.
    bool element_content(const node& n) const { return elements_[n.element].kind == element_decl::children; }

    // The declarations a fault of the DTD itself adds after the others.
    std::string declaration_fault() {
        // Returns one extra declaration, or a pair, that breaks a rule on declarations rather than
        // on the instance. Names starting with z keep them apart from the generated k–m attributes
        // and element names.
        const std::string& root = elements_[0].name;
        switch (fault_) {
            case fault::second_id_attribute:
                // Two ID attributes on one element type, declared in separate ATTLISTs.
                return "<!ATTLIST " + root + " zid1 ID #IMPLIED>\n<!ATTLIST " + root + " zid2 ID #IMPLIED>\n";
            case fault::id_with_default:
                // An ID attribute with a default: #FIXED or plain, half the time each.
                return "<!ATTLIST " + root + (r_.chance(50) ? " zid ID #FIXED \"z1\">\n" : " zid ID \"z1\">\n");
            case fault::undeclared_listed_notation:
                // nX is never declared, since notations are n0 and n1.
                return "<!ATTLIST " + root + " znot NOTATION (" + (notations_.empty() ? "" : notations_[0] + "|") + "nX) #IMPLIED>\n";
            case fault::notation_on_empty:
                // Uses the first EMPTY element. If there is none, nothing is added.
                for (const element_decl& e : elements_)
                    if (e.kind == element_decl::empty && !notations_.empty())
                        return "<!ATTLIST " + e.name + " znot NOTATION (" + notations_[0] + ") #IMPLIED>\n";
                return "";
            case fault::repeated_element_declaration: return "<!ELEMENT " + root + (r_.chance(50) ? " ANY>\n" : " EMPTY>\n");
            case fault::repeated_mixed_name: return "<!ELEMENT zmix (#PCDATA|za|zb|za)*>\n";
            case fault::repeated_enumeration_value:
                // " p" repeats p, since whitespace around tokens in the list is allowed.
                return "<!ATTLIST " + root + " zen (p|q| p) #IMPLIED>\n";
            case fault::default_not_of_type:
                // Chosen 50/25/25: "a b" is not one name token, "r" is outside (p|q), and "1x" is
                // not a Name.
                return "<!ATTLIST " + root +
                       (r_.chance(50) ? " ztok NMTOKEN \"a b\">\n" : r_.chance(50) ? " zen (p|q) \"r\">\n" : " zref IDREF \"1x\">\n");
            default: return "";
        }
    }

    // Changes the valid tree according to fault_. Each case picks its target through the shared
    // rng, and changes nothing when no node fits.
    void apply_fault(node& root) {
        node* n = nullptr;
        // Picks an element whose declaration has an attribute of the type, whether or not the
        // attribute is given.
        auto typed = [&](const char* type) {
            return pick(root, [&](const node& x) {
                for (const attribute_decl& a : elements_[x.element].attributes)
                    if (a.type == type) return true;
                return false;
            });
        };
        switch (fault_) {
            case fault::none:
            case fault::count:
            case fault::second_id_attribute:
            case fault::id_with_default:
            case fault::undeclared_listed_notation:
            case fault::notation_on_empty:
            case fault::repeated_element_declaration:
            case fault::repeated_mixed_name:
            case fault::repeated_enumeration_value:
            case fault::default_not_of_type: break;
            case fault::undeclared_element:
                // Inserts at a random position under any element, even an EMPTY or (#PCDATA) one.
                if ((n = pick(root, [](const node&) { return true; }))) {
                    node z;
                    // The index only gives write and decl_of an existing entry; the new node has
                    // no attributes or children, so it is written as <zz/> or <Doc/>.
                    z.element = static_cast<int>(elements_.size()) - 1;
                    // "Doc" differs from the root "doc" only by case, since names are
                    // case-sensitive.
                    z.name = r_.chance(50) ? "zz" : "Doc";
                    n->children.insert(n->children.begin() + static_cast<long>(r_.below(n->children.size() + 1)), z);
                }
                break;
            case fault::undeclared_attribute:
                // "K" differs from the generated "k" only by case.
                if ((n = pick(root, [](const node&) { return true; }))) set_attribute(*n, r_.chance(50) ? "zq" : "K", "1");
                break;
            case fault::swapped_children:
                if ((n = pick(root, [](const node& x) { return x.children.size() >= 2; }))) {
                    // Swaps two neighbours. The content may still be valid, for example when both
                    // are the same element or sit under a repeated choice.
                    size_t at = r_.below(n->children.size() - 1);
                    std::swap(n->children[at], n->children[at + 1]);
                }
                break;
            case fault::dropped_child:
                if ((n = pick(root, [](const node& x) { return !x.children.empty(); })))
                    n->children.erase(n->children.begin() + static_cast<long>(r_.below(n->children.size())));
                break;
            case fault::extra_child:
                if ((n = pick(root, [&](const node& x) { return element_content(x) && !x.children.empty(); }))) {
                    // The duplicate loses its IDs, so the added child is the only change rather
                    // than a duplicate ID as well.
                    node copy = n->children[r_.below(n->children.size())];
                    strip_ids(copy);
                    n->children.insert(n->children.begin() + static_cast<long>(r_.below(n->children.size() + 1)), copy);
                }
                break;
            case fault::missing_required:
                if ((n = pick(root, [&](const node& x) {
                         for (const attribute_decl& a : elements_[x.element].attributes)
                             if (a.default_kind == "#REQUIRED") return true;
                         return false;
                     }))) {
                    // Removes the first given #REQUIRED attribute. instance always gives those, so
                    // one is found.
                    for (size_t k = 0; k < n->attributes.size(); k++) {
                        const attribute_decl* d = decl_of(n->element, n->attributes[k].first);
                        if (d && d->default_kind == "#REQUIRED") {
                            n->attributes.erase(n->attributes.begin() + static_cast<long>(k));
                            break;
                        }
                    }
                }
                break;
            case fault::bad_enumeration:
                // "v9" lies outside v0–v3-w, and "V0" differs from v0 by case.
                if ((n = typed("enum"))) set_attribute(*n, attribute_of(*n, "enum")->name, r_.chance(50) ? "v9" : "V0");
                break;
            case fault::duplicate_id:
                // If the chosen attribute already holds ids_[0], the document does not change.
                if (ids_.size() >= 1 && (n = typed("ID"))) set_attribute(*n, attribute_of(*n, "ID")->name, ids_[0]);
                break;
            case fault::dangling_idref:
                if ((n = typed(r_.chance(50) ? "IDREF" : "IDREFS"))) {
                    // The IDREF declaration is looked up first, so d can be IDREF even when IDREFS
                    // was requested. For IDREFS with IDs present, the value is "i0 nowhere": one
                    // met target and one unmet.
                    const attribute_decl* d = attribute_of(*n, "IDREF");
                    if (!d) d = attribute_of(*n, "IDREFS");
                    set_attribute(*n, d->name, d->type == "IDREFS" && !ids_.empty() ? ids_[0] + " nowhere" : "nowhere");
                }
                break;
            case fault::text_in_element_content:
                // Inserts either a word or a character reference into element-only content.
                if ((n = pick(root, [&](const node& x) { return element_content(x); })))
                    n->children.insert(n->children.begin() + static_cast<long>(r_.below(n->children.size() + 1)),
                                       text(r_.chance(50) ? "stray" : "&#160;"));
                break;
            case fault::whitespace_in_element_content:
                // Whitespace alone is allowed in element content, so this case stays valid.
                if ((n = pick(root, [&](const node& x) { return element_content(x); })))
                    n->children.insert(n->children.begin() + static_cast<long>(r_.below(n->children.size() + 1)),
                                       text(r_.chance(50) ? " \n\t" : "\r\n  "));
                break;
            case fault::fixed_mismatch:
                if ((n = pick(root, [&](const node& x) {
                         for (const attribute_decl& a : elements_[x.element].attributes)
                             if (a.default_kind == "#FIXED") return true;
                         return false;
                     }))) {
                    for (const attribute_decl& a : elements_[n->element].attributes)
                        if (a.default_kind == "#FIXED") {
                            // Values other than enumerations get default+"0", so an empty CDATA
                            // default becomes "0". For tokens v0 and v1-w with default v0, the new
                            // value is v1-w. For default v1-w it is "v1-w " with a trailing space.
                            set_attribute(*n, a.name, a.tokens.empty() ? a.default_value + "0" : a.tokens[0] == a.default_value && a.tokens.size() > 1 ? a.tokens[1] : a.default_value + " ");
                            break;
                        }
                }
                break;
            case fault::root_not_doctype_name:
                // Renames the root to another declared element's name, so the DOCTYPE names doc
                // while the root is, for example, sec. There are at least three elements, so the
                // range is not empty.
                root.name = elements_[1 + r_.below(elements_.size() - 1)].name;
                break;
            case fault::child_of_empty:
                if ((n = pick(root, [&](const node& x) { return elements_[x.element].kind == element_decl::empty; }))) {
                    // Even a single space breaks EMPTY; the other branch adds an element child.
                    if (r_.chance(50)) {
                        n->children.push_back(text(r_.chance(50) ? "x" : " "));
                    } else {
                        node c;
                        // The last element is used as the child, so its index and name agree.
                        c.element = static_cast<int>(elements_.size()) - 1;
                        c.name = elements_.back().name;
                        n->children.push_back(c);
                    }
                }
                break;
            case fault::bad_nmtoken:
                if ((n = typed(r_.chance(50) ? "NMTOKEN" : "NMTOKENS"))) {
                    const attribute_decl* d = attribute_of(*n, "NMTOKEN");
                    if (!d) d = attribute_of(*n, "NMTOKENS");
                    static const char* const bad[] = {"a b", "x;y", "", "\xC3\xA9t\xC3\xA9", "a,b", " "};
                    // Sets one of six values from the table, or, for NMTOKENS half the time, "a
                    // b,c", whose second token holds a comma.
                    set_attribute(*n, d->name, d->type == "NMTOKENS" && r_.chance(50) ? "a b,c" : bad[r_.below(6)]);
                }
                break;
            case fault::id_not_a_name:
                if ((n = typed("ID"))) {
                    // Examples from the table include "1x" (starts with a digit), "-a", "a b" and
                    // ".b".
                    static const char* const bad[] = {"1x", "-a", "a b", ".b", "\xC3\xA9t\xC3\xA9", "x:y"};
                    set_attribute(*n, attribute_of(*n, "ID")->name, bad[r_.below(6)]);
                }
                break;
            case fault::idref_not_a_name:
                if ((n = typed("IDREF"))) {
                    static const char* const bad[] = {"1x", "-a", "", "a b"};
                    set_attribute(*n, attribute_of(*n, "IDREF")->name, bad[r_.below(4)]);
                }
                break;
            case fault::undeclared_entity_value:
                if ((n = typed(r_.chance(50) ? "ENTITY" : "ENTITIES"))) {
                    const attribute_decl* d = attribute_of(*n, "ENTITY");
                    if (!d) d = attribute_of(*n, "ENTITIES");
                    // "nosuch" is undeclared, and "amp" names a predefined general entity, not an
                    // unparsed one.
                    set_attribute(*n, d->name, r_.chance(50) ? "nosuch" : "amp");
                }
                break;
            case fault::bad_notation_value:
                // n7 is not a notation here, and N0 differs from n0 by case.
                if ((n = typed("NOTATION"))) set_attribute(*n, attribute_of(*n, "NOTATION")->name, r_.chance(50) ? "n7" : "N0");
                break;
            case fault::padded_token_value:
                if ((n = pick(root, [&](const node& x) {
                         for (const auto& a : x.attributes) {
                             const attribute_decl* d = decl_of(x.element, a.first);
                             if (d && d->type != "CDATA" && !a.second.empty()) return true;
                         }
                         return false;
                     }))) {
                    for (auto& a : n->attributes) {
                        const attribute_decl* d = decl_of(n->element, a.first);
                        if (d && d->type != "CDATA" && !a.second.empty()) {
                            // For example, "i3" becomes " i3  ". Tokenized values are normalised,
                            // so the document stays valid.
                            a.second = " " + a.second + (r_.chance(50) ? "  " : "");
                            break;
                        }
                    }
                }
                break;
        }
    }

    // Removes given ID attributes from the node and from every element below it.
    void strip_ids(node& n) {
        if (n.element < 0) return;
        std::vector<std::pair<std::string, std::string>> kept;
        for (auto& a : n.attributes) {
            const attribute_decl* d = decl_of(n.element, a.first);
            if (!(d && d->type == "ID")) kept.push_back(a);
        }
        n.attributes = kept;
        for (node& c : n.children) strip_ids(c);
    }

    // Writes the element declaration, then an ATTLIST when there are attributes. For example, a
    // mixed element gives "(#PCDATA | p | item)*", and an attribute gives "k NMTOKEN #FIXED
    // "1-tok.3"". A plain default writes only the quoted value.
    std::string declaration(const element_decl& e) const {
        std::string out = "<!ELEMENT " + e.name + " ";
        switch (e.kind) {
            case element_decl::empty: out += "EMPTY"; break;
            case element_decl::any: out += "ANY"; break;
            case element_decl::pcdata: out += "(#PCDATA)"; break;
            case element_decl::mixed:
                out += "(#PCDATA";
                for (int k : e.mixed_names) out += " | " + elements_[k].name;
                out += ")*";
                break;
            case element_decl::children: out += group(e.model); break;
        }
        out += ">\n";
        if (!e.attributes.empty()) {
            out += "<!ATTLIST " + e.name;
            for (const attribute_decl& a : e.attributes) {
                out += "\n  " + a.name + " ";
                if (a.type == "enum" || a.type == "NOTATION") {
                    if (a.type == "NOTATION") out += "NOTATION ";
                    out += "(";
                    for (size_t t = 0; t < a.tokens.size(); t++) out += (t ? "|" : "") + a.tokens[t];
                    out += ")";
                } else {
                    out += a.type;
                }
                if (!a.default_kind.empty()) out += " " + a.default_kind;
                // Default values are written unescaped; the values that value() produces contain
                // no double quote.
                if (a.default_kind.empty() || a.default_kind == "#FIXED") out += " \"" + a.default_value + "\"";
            }
            out += ">\n";
        }
        return out;
    }

    // For example, a seq of sec? and a choice (p | item)* gives "(sec?, (p | item)*)".
    std::string group(const particle& p) const {
        if (p.kind == particle::name) return elements_[p.element].name + (p.sign ? std::string(1, p.sign) : "");
        std::string out = "(";
        for (size_t k = 0; k < p.parts.size(); k++) {
            if (k) out += p.kind == particle::seq ? ", " : " | ";
            out += group(p.parts[k]);
        }
        if (p.parts.empty()) out += "ab";  // never generated: a group has a part
        return out + ")" + (p.sign ? std::string(1, p.sign) : "");
    }

    // Only '<' and '"' are replaced. '&' passes through, so "&amp;" in CDATA values stays a
    // reference.
    static std::string escape(const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '<') out += "&lt;";
            else if (c == '"') out += "&quot;";
            else out += c;
        }
        return out;
    }

    // Text nodes go out raw, so a character reference reaches the parser as one. Childless
    // elements are self-closing. Indentation is added only inside element-only content, two spaces
    // per level, where it is ignorable whitespace.
    void write(const node& n, int depth, std::string& out) const {
        if (n.element < 0) {
            out += n.text;
            return;
        }
        out += "<" + n.name;
        // The prefix declarations go on the root only, matching the ATTLIST that document writes
        // for it.
        if (depth == 0 && prefixed_) out += " xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"";
        for (const auto& a : n.attributes) out += " " + a.first + "=\"" + escape(a.second) + "\"";
        if (n.children.empty()) {
            out += "/>";
            return;
        }
        out += ">";
        // Mixed, ANY and (#PCDATA) content is never indented, because added whitespace there would
        // become text.
        bool element_only = elements_[n.element].kind == element_decl::children;
        for (const node& c : n.children) {
            if (pretty_ && element_only) out += "\n" + std::string(2 * (depth + 1), ' ');
            write(c, depth + 1, out);
        }
        if (pretty_ && element_only) out += "\n" + std::string(2 * depth, ' ');
        out += "</" + n.name + ">";
    }
};

}  // namespace dtd_gen
