// The content-model automaton on particle trees built by hand: each kind of
// particle, occurrence bounds (counters, nested, large), all groups at the
// root and below it, wildcards with each namespace constraint, namespaces of
// element particles, substitution groups, open content, group references
// that cycle or fan out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "xsd/xsd.h"

namespace {

char* dup(const char* s) { return xsd_dup(s); }

xsd_cm_node* node(int kind, const char* name, int min, int max, std::vector<xsd_cm_node*> kids = {}) {
    auto* n = static_cast<xsd_cm_node*>(quorvel_work_calloc(sizeof(xsd_cm_node)));
    n->kind = kind;
    n->name = dup(name);
    n->min_occurs = min;
    n->max_occurs = max;
    xsd_cm_node** tail = &n->children;
    for (xsd_cm_node* k : kids) {
        *tail = k;
        tail = &k->next;
    }
    return n;
}
xsd_cm_node* el(const char* name, int min = 1, int max = 1) { return node(XSD_CM_ELEMENT, name, min, max); }
xsd_cm_node* seq(std::vector<xsd_cm_node*> kids, int min = 1, int max = 1) {
    return node(XSD_CM_SEQUENCE, nullptr, min, max, kids);
}
xsd_cm_node* choice(std::vector<xsd_cm_node*> kids, int min = 1, int max = 1) {
    return node(XSD_CM_CHOICE, nullptr, min, max, kids);
}
xsd_cm_node* all(std::vector<xsd_cm_node*> kids, int min = 1, int max = 1) {
    return node(XSD_CM_ALL, nullptr, min, max, kids);
}
xsd_cm_node* any(const char* ns, int min = 1, int max = 1) {
    xsd_cm_node* n = node(XSD_CM_ANY, nullptr, min, max);
    n->namespace_ = dup(ns);
    return n;
}
xsd_cm_node* gref(const char* name, int min = 1, int max = 1) { return node(XSD_CM_GROUP_REF, name, min, max); }

// A schema holding one complex type whose content is the given root; the
// handle frees it (and the automaton cached on it).
struct model {
    quorvel_xsd* schema;
    xsd_cm_node* root;
    explicit model(xsd_cm_node* r, const char* tns = nullptr) {
        schema = static_cast<quorvel_xsd*>(quorvel_work_calloc(sizeof(quorvel_xsd)));
        schema->target_namespace = dup(tns);
        root = r;
        xsd_cm_node* type = seq({r});
        type->name = dup("T");
        schema->complex_types = type;
    }
    ~model() { quorvel_xsd_free(schema); }
    void group(const char* name, xsd_cm_node* particle) {
        auto* g = static_cast<xsd_model_group*>(quorvel_work_calloc(sizeof(xsd_model_group)));
        g->name = dup(name);
        g->particles = particle;
        g->next = schema->groups;
        schema->groups = g;
    }
    void element(const char* name, const char* head) {
        auto* d = static_cast<xsd_element_decl*>(quorvel_work_calloc(sizeof(xsd_element_decl)));
        d->name = dup(name);
        d->substitution_group = dup(head);
        d->next = schema->elements;
        schema->elements = d;
    }
    // Children written "a b c" (no namespace) or "{urn:x}a".
    int check(const std::string& children) {
        std::vector<std::string> locals, uris;
        size_t i = 0;
        while (i < children.size()) {
            while (i < children.size() && children[i] == ' ') i++;
            if (i >= children.size()) break;
            size_t j = children.find(' ', i);
            if (j == std::string::npos) j = children.size();
            std::string tok = children.substr(i, j - i);
            std::string uri;
            if (tok[0] == '{') {
                size_t close = tok.find('}');
                uri = tok.substr(1, close - 1);
                tok = tok.substr(close + 1);
            }
            locals.push_back(tok);
            uris.push_back(uri);
            i = j;
        }
        std::vector<const char*> n, u;
        for (size_t k = 0; k < locals.size(); k++) {
            n.push_back(locals[k].c_str());
            u.push_back(uris[k].empty() ? nullptr : uris[k].c_str());
        }
        return xsd_content_valid(schema, root, schema->target_namespace, n.data(), u.data(), n.size());
    }
};

struct row {
    const char* children;
    int expected;
};

void expect_rows(model& m, const std::vector<row>& rows) {
    for (const row& r : rows) EXPECT_EQ(m.check(r.children), r.expected) << "children: '" << r.children << "'";
}

TEST(XsdContentModel, SequenceWithOptionalParticle) {
    model m(seq({el("a"), el("b", 0, 1)}));
    expect_rows(m, {{"a", 1}, {"a b", 1}, {"b", 0}, {"a a", 0}, {"", 0}, {"a b b", 0}});
}

TEST(XsdContentModel, RepeatedChoice) {
    model required(choice({el("a"), el("b")}, 1, -1));
    expect_rows(required, {{"", 0}, {"a", 1}, {"b a b b", 1}, {"c", 0}});
    model optional(choice({el("a"), el("b")}, 0, -1));
    expect_rows(optional, {{"", 1}, {"a b", 1}});
}

TEST(XsdContentModel, AllGroupAtTheRoot) {
    model m(all({el("a"), el("b")}));
    expect_rows(m, {{"a b", 1}, {"b a", 1}, {"a a", 0}, {"a c", 0}, {"a", 0}, {"", 0}});
    model opt(all({el("a", 0, 1), el("b", 0, 1)}));
    expect_rows(opt, {{"", 1}, {"b", 1}, {"b a", 1}, {"a b a", 0}});
}

// An all group inside a sequence takes its members in any order, as at the
// root (not in declaration order like a sequence).
TEST(XsdContentModel, AllGroupBelowTheRoot) {
    model m(seq({el("x"), all({el("a"), el("b", 0, 1)}), el("y")}));
    expect_rows(m, {{"x a b y", 1}, {"x b a y", 1}, {"x a y", 1}, {"x b y", 0}, {"x a a y", 0}});
}

TEST(XsdContentModel, OccurrenceBoundsByCounters) {
    model m(el("a", 3, 5));
    expect_rows(m, {{"a a", 0}, {"a a a", 1}, {"a a a a a", 1}, {"a a a a a a", 0}});
    // A maximum below the minimum allows exactly the minimum.
    model exact(el("a", 2, 1));
    expect_rows(exact, {{"a", 0}, {"a a", 1}, {"a a a", 0}});
    // Minimum past one with no maximum.
    model atleast(el("a", 3, -1));
    expect_rows(atleast, {{"a a", 0}, {"a a a", 1}, {"a a a a a a a", 1}});
}

TEST(XsdContentModel, NestedBounds) {
    // (a{2,3}){2}: four to six a's.
    model m(seq({el("a", 2, 3)}, 2, 2));
    expect_rows(m, {{"a a a", 0}, {"a a a a", 1}, {"a a a a a", 1}, {"a a a a a a", 1}, {"a a a a a a a", 0}});
    // (a, b{1,2}){2,3}
    model mixed(seq({el("a"), el("b", 1, 2)}, 2, 3));
    expect_rows(mixed, {{"a b", 0}, {"a b a b b", 1}, {"a b b a b a b", 1}, {"a b a b a b a b", 0}, {"a a b", 0}});
}

// A nullable body: empty iterations are never counted, and the language is
// that of a{0,3}.
TEST(XsdContentModel, CountedNullableBody) {
    model m(seq({el("a", 0, 1)}, 2, 3));
    expect_rows(m, {{"", 1}, {"a", 1}, {"a a a", 1}, {"a a a a", 0}});
}

// Large bounds cost neither memory nor time in proportion to the bound.
TEST(XsdContentModel, LargeBoundsStaySmall) {
    model m(seq({seq({el("a", 0, 1000000)}, 1, 1000000), el("b", 1000, 1000)}));
    std::string children;
    for (int i = 0; i < 999; i++) children += "b ";
    EXPECT_EQ(m.check(children), 0);
    children += "b";
    EXPECT_EQ(m.check("a a " + children), 1);
}

TEST(XsdContentModel, WildcardNamespaceConstraints) {
    struct wc {
        const char* ns;
        const char* tns;
        std::vector<row> rows;
    };
    const std::vector<wc> cases = {
        {nullptr, nullptr, {{"x", 1}, {"{urn:y}x", 1}}},
        {"##any", "urn:t", {{"x", 1}, {"{urn:t}x", 1}}},
        {"##other", nullptr, {{"{urn:y}x", 1}, {"x", 0}}},
        {"##other", "urn:t", {{"{urn:y}x", 1}, {"{urn:t}x", 0}, {"x", 0}}},
        {"##local", "urn:t", {{"x", 1}, {"{urn:t}x", 0}}},
        {"##targetNamespace", "urn:t", {{"{urn:t}x", 1}, {"x", 0}, {"{urn:y}x", 0}}},
        {"##local urn:x", nullptr, {{"x", 1}, {"{urn:x}x", 1}, {"{urn:y}x", 0}}},
        {"urn:a\n##targetNamespace", "urn:t", {{"{urn:a}x", 1}, {"{urn:t}x", 1}, {"x", 0}}},
    };
    for (const wc& c : cases) {
        model m(any(c.ns), c.tns);
        SCOPED_TRACE(c.ns ? c.ns : "(absent)");
        expect_rows(m, c.rows);
    }
}

// Element particles compare the namespace as well as the local name.
TEST(XsdContentModel, ElementParticleNamespaces) {
    model m(seq({el("a")}), "urn:t");
    // A reference names a declaration of the unit's namespace: an element
    // in no namespace is not one.
    expect_rows(m, {{"{urn:t}a", 1}, {"a", 0}, {"{urn:other}a", 0}});
    xsd_cm_node* p = el("a");
    p->target_namespace = dup("urn:q");
    model own(seq({p}), "urn:t");
    expect_rows(own, {{"{urn:q}a", 1}, {"{urn:t}a", 0}});
}

TEST(XsdContentModel, SubstitutionGroup) {
    model m(seq({el("a"), el("z")}));
    m.element("c", "a");
    m.element("d", "c");
    m.element("a", nullptr);
    expect_rows(m, {{"a z", 1}, {"c z", 1}, {"d z", 1}, {"z z", 0}});
}

TEST(XsdContentModel, OpenContent) {
    xsd_cm_node* suffix_root = seq({el("a"), el("b")});
    suffix_root->open_content = any("##any", 0, -1);
    suffix_root->open_content_mode = XSD_OPEN_SUFFIX;
    suffix_root->owns_open_content = 1;
    model s(suffix_root);
    expect_rows(s, {{"a b", 1}, {"a b x y", 1}, {"x a b", 0}, {"a x b", 0}});
    xsd_cm_node* inter_root = seq({el("a"), el("b")});
    inter_root->open_content = any("##any", 0, -1);
    inter_root->open_content_mode = XSD_OPEN_INTERLEAVE;
    inter_root->owns_open_content = 1;
    model i(inter_root);
    expect_rows(i, {{"a b", 1}, {"x a y b z", 1}, {"a", 0}});
}

TEST(XsdContentModel, GroupReferences) {
    model m(seq({gref("g", 1, 2), el("z")}));
    m.group("g", seq({el("a"), el("b")}));
    expect_rows(m, {{"a b z", 1}, {"a b a b z", 1}, {"z", 0}, {"a z", 0}});
}

// A group that refers to itself expands to nothing at the cycle; a group
// chain that doubles at every level is refused by the size cap instead of
// exhausting memory.
TEST(XsdContentModel, CyclicAndExplosiveGroups) {
    model cyc(gref("g"));
    cyc.group("g", seq({el("a"), gref("g", 0, 1)}));
    EXPECT_EQ(cyc.check("a"), 1);
    EXPECT_EQ(cyc.check("b"), 0);

    model boom(gref("g40"));
    boom.group("g0", el("a"));
    for (int i = 1; i <= 40; i++) {
        std::string prev = "g" + std::to_string(i - 1);
        boom.group(("g" + std::to_string(i)).c_str(), seq({gref(prev.c_str()), gref(prev.c_str())}));
    }
    EXPECT_EQ(boom.check("a"), 0);
    const xsd_cm_automaton* a = xsd_cm_automaton_for(boom.schema, boom.root);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(xsd_cm_automaton_failed(a));
}

// Counters nested in counters with large bounds: the configurations (counter
// combinations) are capped, so a long child sequence ends the run instead
// of growing the set without bound.
TEST(XsdContentModel, AmbiguousCountersBounded) {
    model m(choice({seq({el("a", 1, -1)}, 1, 100000000), el("b")}, 1, 100000));
    EXPECT_EQ(m.check("a a a b a"), 1);
    std::vector<const char*> names(3000, "a");
    EXPECT_EQ(xsd_content_valid(m.schema, m.root, nullptr, names.data(), nullptr, names.size()), 0);
}

// The automaton is built once per content model and reused.
TEST(XsdContentModel, AutomatonIsCached) {
    model m(seq({el("a")}));
    const xsd_cm_automaton* first = xsd_cm_automaton_for(m.schema, m.root);
    EXPECT_EQ(m.check("a"), 1);
    EXPECT_EQ(xsd_cm_automaton_for(m.schema, m.root), first);
    EXPECT_EQ(m.root->cache, static_cast<const void*>(first));
}

// A million children through a repeated choice: each step costs the same.
TEST(XsdContentModel, MillionChildrenLinear) {
    model m(choice({el("a"), el("b", 2, 4)}, 0, -1));
    std::vector<const char*> names(1000000, "a");
    EXPECT_EQ(xsd_content_valid(m.schema, m.root, nullptr, names.data(), nullptr, names.size()), 1);
}

}  // namespace
