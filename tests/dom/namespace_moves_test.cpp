// Moves and copies keep expanded names: an element in no namespace that
// goes below a default namespace stays in none (it undeclares the default,
// xmlns=""), its descendants too, and every prefixed element or attribute
// keeps the namespace its prefix had, whether the move is a link within a
// document, a copy into another, or a detach and a later link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

quorvel_document* parse(const std::string& text) {
    int status = 0;
    return quorvel_parse_string(text.data(), text.size(), &status);
}

std::string written(quorvel_document* doc) {
    char* text = quorvel_document_serialize(doc, nullptr);
    std::string s = text ? text : "(null)";
    quorvel_free_string(text);
    return s;
}

quorvel_node* N(quorvel_element* e) { return quorvel_element_as_node(e); }

// The element at a path of element positions below the root ("" = the root, "1.0" = ...).
quorvel_element* at(quorvel_document* doc, const std::string& path) {
    quorvel_element* e = quorvel_document_root(doc);
    size_t i = 0;
    while (e && i < path.size()) {
        size_t dot = path.find('.', i);
        size_t index = std::stoul(path.substr(i, dot == std::string::npos ? std::string::npos : dot - i));
        e = quorvel_element_child(e, index);
        i = dot == std::string::npos ? path.size() : dot + 1;
    }
    return e;
}

quorvel_element* at_child(quorvel_element* e) { return quorvel_element_child(e, 0); }

// "{uri}local" of an element; "{}local" for none.
std::string expanded(quorvel_element* e) {
    const char* uri = quorvel_element_namespace(e);
    return std::string("{") + (uri ? uri : "") + "}" + quorvel_element_name(e);
}

// The expanded names of an element and its attributes ("@{uri}local"),
// declarations left out.
std::string own_names(quorvel_element* e) {
    std::string s = expanded(e) + " ";
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        std::string name = quorvel_attribute_get_name(a);
        if (name.rfind("xmlns", 0) == 0) continue;
        const char* uri = quorvel_attribute_namespace_uri(a);
        size_t colon = name.find(':');
        s += "@{" + std::string(uri ? uri : "") + "}" + name.substr(colon == std::string::npos ? 0 : colon + 1) + " ";
    }
    return s;
}

// The same for a whole subtree, in document order.
std::string subtree_names(quorvel_element* top) {
    std::string s;
    std::vector<quorvel_element*> stack{top};
    while (!stack.empty()) {
        quorvel_element* e = stack.back();
        stack.pop_back();
        s += own_names(e);
        std::vector<quorvel_element*> children;
        for (quorvel_element* c = quorvel_element_first_child_any(e); c; c = quorvel_element_next_sibling_any(c))
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return s;
}

struct move_case {
    const char* name;
    const char* text;
    // Moves or copies in doc (other: a second document) and gives the
    // element whose subtree must keep the names that source had.
    std::function<quorvel_element*(quorvel_document* doc, quorvel_document* other)> run;
    const char* source;  // path of the element moved or copied
    bool in_other;       // the source stands in the other document
    const char* expected;  // doc as written afterwards
};

TEST(NamespaceMoves, ElementsInNoNamespaceStayInNone) {
    const char* const kOther = "<o><y><z/></y><p:w xmlns:p='urn:p'><v/></p:w></o>";
    const move_case cases[] = {
        {"append into a default namespace", "<a><y/><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document*) {
             EXPECT_EQ(quorvel_element_append_child(at(d, "1"), N(at(d, "0"))), 0);
             return at(d, "0.0");
         },
         "0", false, "<a><c xmlns=\"urn:b\"><y xmlns=\"\"/></c></a>"},
        {"descendants go along", "<a><y><z/></y><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document*) {
             EXPECT_EQ(quorvel_element_prepend_child(at(d, "1"), N(at(d, "0"))), 0);
             return at(d, "0.0");
         },
         "0", false, "<a><c xmlns=\"urn:b\"><y xmlns=\"\"><z/></y></c></a>"},
        {"a prefixed top with an unprefixed child",
         "<a xmlns:p='urn:p'><p:y><z/></p:y><c xmlns='urn:b'><d/></c></a>",
         [](quorvel_document* d, quorvel_document*) {
             EXPECT_EQ(quorvel_element_insert_before(N(at(d, "1.0")), N(at(d, "0"))), 0);
             return at(d, "0.0");
         },
         "0", false, "<a xmlns:p=\"urn:p\"><c xmlns=\"urn:b\"><p:y xmlns=\"\"><z/></p:y><d/></c></a>"},
        {"insert after, out of an undeclared default",
         "<a xmlns='urn:a'><b xmlns=''><y/></b><c><d/></c></a>",
         [](quorvel_document* d, quorvel_document*) {
             EXPECT_EQ(quorvel_element_insert_after(N(at(d, "1.0")), N(at(d, "0.0"))), 0);
             return at(d, "1.1");
         },
         "0.0", false, "<a xmlns=\"urn:a\"><b xmlns=\"\"/><c><d/><y xmlns=\"\"/></c></a>"},
        {"detached first, linked later", "<a><y/><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document*) {
             quorvel_element* y = at(d, "0");
             EXPECT_EQ(quorvel_node_unlink(N(y)), 0);
             EXPECT_EQ(quorvel_element_append_child(at(d, "0"), N(y)), 0);
             return y;
         },
         "0", false, "<a><c xmlns=\"urn:b\"><y xmlns=\"\"/></c></a>"},
        {"a prefixed element keeps its binding beside the undeclaration",
         "<a xmlns:p='urn:p'><y p:h='1' xmlns:q='urn:q' q:t='2'><p:z/></y><c xmlns='urn:b' xmlns:p='urn:other'/></a>",
         [](quorvel_document* d, quorvel_document*) {
             EXPECT_EQ(quorvel_element_append_child(at(d, "1"), N(at(d, "0"))), 0);
             return at(d, "0.0");
         },
         "0", false,
         "<a xmlns:p=\"urn:p\"><c xmlns=\"urn:b\" xmlns:p=\"urn:other\"><y xmlns:q=\"urn:q\" xmlns:p=\"urn:p\" "
         "xmlns=\"\" p:h=\"1\" q:t=\"2\"><p:z/></y></c></a>"},
        {"append copy", "<a><y><z/></y><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document*) { return quorvel_element_append_copy(at(d, "1"), at(d, "0")); },
         "0", false, "<a><y><z/></y><c xmlns=\"urn:b\"><y xmlns=\"\"><z/></y></c></a>"},
        {"prepend copy", "<a><y/><c xmlns='urn:b'><d/></c></a>",
         [](quorvel_document* d, quorvel_document*) { return quorvel_element_prepend_copy(at(d, "1"), at(d, "0")); },
         "0", false, "<a><y/><c xmlns=\"urn:b\"><y xmlns=\"\"/><d/></c></a>"},
        {"insert copy before and after", "<a><y/><c xmlns='urn:b'><d/></c></a>",
         [](quorvel_document* d, quorvel_document*) {
             EXPECT_NE(quorvel_element_insert_copy_before(N(at(d, "1.0")), at(d, "0")), nullptr);
             return quorvel_element_insert_copy_after(N(at(d, "1.1")), at(d, "0"));
         },
         "0", false, "<a><y/><c xmlns=\"urn:b\"><y xmlns=\"\"/><d/><y xmlns=\"\"/></c></a>"},
        {"element copy, linked later", "<a><y/><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document*) {
             quorvel_element* copy = quorvel_element_copy(at(d, "0"), d);
             EXPECT_EQ(quorvel_element_append_child(at(d, "1"), N(copy)), 0);
             return copy;
         },
         "0", false, "<a><y/><c xmlns=\"urn:b\"><y xmlns=\"\"/></c></a>"},
        {"from another document (linked as a copy)", "<a><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document* o) {
             quorvel_node* installed = nullptr;
             EXPECT_EQ(quorvel_element_add_child_addr_installed(at(d, "0"), N(at(o, "0")), &installed), 0);
             return quorvel_node_as_element(installed);
         },
         "0", true, "<a><c xmlns=\"urn:b\"><y xmlns=\"\"><z/></y></c></a>"},
        {"from another document, prefixed top", "<a><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document* o) {
             EXPECT_EQ(quorvel_element_append_child(at(d, "0"), N(at(o, "1"))), 0);
             return at(d, "0.0");
         },
         "1", true, "<a><c xmlns=\"urn:b\"><p:w xmlns:p=\"urn:p\" xmlns=\"\"><v/></p:w></c></a>"},
        {"back where no default is: the undeclaration goes", "<a><y/><c xmlns='urn:b'/><e/></a>",
         [](quorvel_document* d, quorvel_document*) {
             quorvel_element *y = at(d, "0"), *c = at(d, "1"), *e = at(d, "2");
             EXPECT_EQ(quorvel_element_append_child(c, N(y)), 0);
             EXPECT_EQ(quorvel_element_append_child(e, N(y)), 0);
             return y;
         },
         "0", false, "<a><c xmlns=\"urn:b\"/><e><y/></e></a>"},
        {"no unprefixed name below: nothing to undeclare", "<a xmlns:p='urn:p'><p:y><p:z/></p:y><c xmlns='urn:b'/></a>",
         [](quorvel_document* d, quorvel_document*) {
             EXPECT_EQ(quorvel_element_append_child(at(d, "1"), N(at(d, "0"))), 0);
             return at(d, "0.0");
         },
         "0", false, "<a xmlns:p=\"urn:p\"><c xmlns=\"urn:b\"><p:y><p:z/></p:y></c></a>"},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.name);
        quorvel_document* doc = parse(c.text);
        quorvel_document* other = parse(kOther);
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(other, nullptr);
        quorvel_element* source = at(c.in_other ? other : doc, c.source);
        ASSERT_NE(source, nullptr);
        const std::string before = subtree_names(source);
        quorvel_element* result = c.run(doc, other);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(subtree_names(result), before);
        const std::string text = written(doc);
        EXPECT_EQ(text, c.expected);
        // Read back, the names are the same.
        quorvel_document* again = parse(text);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(subtree_names(quorvel_document_root(again)), subtree_names(quorvel_document_root(doc)));
        quorvel_document_free(again);
        quorvel_document_free(other);
        quorvel_document_free(doc);
    }
}

// An element made detached has no namespace of its own yet: its name
// resolves where it is linked, as builders expect.
TEST(NamespaceMoves, AnElementMadeDetachedTakesTheNamespaceOfItsPlace) {
    quorvel_document* doc = parse("<a><c xmlns='urn:b'/></a>");
    quorvel_element* c = at(doc, "0");
    quorvel_element* made = quorvel_element_create(doc, "y");
    ASSERT_EQ(quorvel_element_append_child(c, N(made)), 0);
    EXPECT_EQ(expanded(made), "{urn:b}y");
    EXPECT_EQ(expanded(quorvel_element_create_child(c, "z")), "{urn:b}z");
    EXPECT_EQ(written(doc), "<a><c xmlns=\"urn:b\"><y/><z/></c></a>");
    quorvel_document_free(doc);
}

// Random documents with default and prefixed declarations (rebound and
// undeclared on the way down, prefixed attributes included), and random
// moves, detaches and copies within and between them: after each, every
// element and attribute of both documents, and of the detached subtrees,
// has the expanded name it had, a copy has its source's, and each
// document written and read back gives the same names.
// The root of a document that another absorbed, linked into the owner's
// tree as it is, counts as the owner's from then on, whatever was asked of
// it before the move: a declaration made on it afterwards is one the owner
// holds, and the element's namespace follows it.
TEST(NamespaceMoves, AnAbsorbedRootDeclaresInItsNewDocument) {
    struct link_case {
        const char* name;
        std::function<quorvel_status(quorvel_element* root, quorvel_element* moved)> link;
    };
    const link_case links[] = {
        {"append", [](quorvel_element* r, quorvel_element* m) { return quorvel_element_append_child(r, N(m)); }},
        {"prepend", [](quorvel_element* r, quorvel_element* m) { return quorvel_element_prepend_child(r, N(m)); }},
        {"insert before",
         [](quorvel_element* r, quorvel_element* m) { return quorvel_element_insert_before(N(at_child(r)), N(m)); }},
        {"insert after",
         [](quorvel_element* r, quorvel_element* m) { return quorvel_element_insert_after(N(at_child(r)), N(m)); }},
    };
    struct declare_case {
        const char* name;
        const char* prefix;  // the moved element's prefix, NULL for none
    };
    const declare_case declares[] = {{"default", nullptr}, {"prefixed", "p"}};
    for (const link_case& l : links) {
        for (const declare_case& d : declares) {
            SCOPED_TRACE(std::string(l.name) + ", " + d.name);
            quorvel_document* owner = parse("<r><c/></r>");
            quorvel_document* part = parse(d.prefix ? "<p:m xmlns:p='urn:old'/>" : "<m/>");
            ASSERT_NE(owner, nullptr);
            ASSERT_NE(part, nullptr);
            quorvel_element* moved = quorvel_document_root(part);
            // Asked before the move, while it is still its own document's root.
            EXPECT_EQ(expanded(moved), d.prefix ? "{urn:old}m" : "{}m");
            ASSERT_EQ(quorvel_document_absorb(owner, part), QUORVEL_OK);
            ASSERT_EQ(l.link(quorvel_document_root(owner), moved), QUORVEL_OK);
            ASSERT_EQ(quorvel_element_parent(moved), quorvel_document_root(owner));  // linked, not copied
            if (d.prefix) {
                ASSERT_EQ(quorvel_element_remove_namespace_definition(moved, "p"), QUORVEL_OK);
            }
            ASSERT_EQ(quorvel_element_add_namespace_definition(moved, d.prefix, "urn:new"), QUORVEL_OK);
            // Read after a look at the rest of the tree.
            EXPECT_EQ(expanded(quorvel_document_root(owner)), "{}r");
            EXPECT_EQ(expanded(moved), "{urn:new}m");
            quorvel_element* copy = quorvel_element_copy(moved, owner);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(expanded(copy), "{urn:new}m");
            quorvel_document_free(owner);
            quorvel_document_free(part);
        }
    }
}

// Setting an element's default namespace replaces the default declaration
// it already holds: it never ends up with two (which no start tag can
// write, and of which names would read only the first).
TEST(NamespaceMoves, SettingTheDefaultNamespaceReplacesTheElementsOwn) {
    struct set_case {
        const char* name;
        const char* text;
        std::function<quorvel_element*(quorvel_document* doc)> before;  // gives the element to set on
        const char* uri;
        const char* expected;  // the element, then its first child
    };
    const set_case cases[] = {
        {"after an added declaration", "<r><c/><p:d xmlns:p='urn:p'/></r>",
         [](quorvel_document* d) {
             quorvel_element* r = quorvel_document_root(d);
             EXPECT_EQ(quorvel_element_add_namespace_definition(r, nullptr, "urn:a"), QUORVEL_OK);
             return r;
         },
         "urn:b", "{urn:b}r {urn:b}c"},
        {"after a parsed declaration", "<r xmlns='urn:a'><c/></r>",
         [](quorvel_document* d) { return quorvel_document_root(d); }, "urn:b", "{urn:b}r {urn:b}c"},
        {"set twice", "<r><c/></r>",
         [](quorvel_document* d) {
             quorvel_element* r = quorvel_document_root(d);
             EXPECT_EQ(quorvel_element_set_default_namespace(r, "urn:a"), QUORVEL_OK);
             return r;
         },
         "urn:b", "{urn:b}r {urn:b}c"},
        {"undeclared after an added declaration", "<r><c/></r>",
         [](quorvel_document* d) {
             quorvel_element* r = quorvel_document_root(d);
             EXPECT_EQ(quorvel_element_add_namespace_definition(r, "", "urn:a"), QUORVEL_OK);
             return r;
         },
         "", "{}r {}c"},
        {"on a child that declares one below another", "<r xmlns='urn:r'><c xmlns='urn:a'><e/></c></r>",
         [](quorvel_document* d) { return at(d, "0"); }, "urn:b", "{urn:b}c {urn:b}e"},
        {"after one carried out of its parent", "<a xmlns='urn:a'><r><c/></r><s/></a>",
         [](quorvel_document* d) {
             quorvel_element* r = at(d, "0");
             EXPECT_EQ(quorvel_element_append_child(at(d, "1"), N(r)), QUORVEL_OK);
             EXPECT_EQ(quorvel_element_add_namespace_definition(at(d, "0"), nullptr, "urn:s"), QUORVEL_OK);
             EXPECT_EQ(quorvel_node_unlink(N(r)), QUORVEL_OK);  // carries urn:s
             EXPECT_EQ(quorvel_element_append_child(quorvel_document_root(d), N(r)), QUORVEL_OK);
             return r;
         },
         "urn:b", "{urn:b}r {urn:b}c"},
    };
    for (const set_case& c : cases) {
        SCOPED_TRACE(c.name);
        quorvel_document* doc = parse(c.text);
        ASSERT_NE(doc, nullptr);
        quorvel_element* e = c.before(doc);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(quorvel_element_set_default_namespace(e, c.uri), QUORVEL_OK);
        size_t defaults = 0;
        for (size_t i = 0; i < quorvel_element_namespace_count(e); i++)
            if (!quorvel_element_namespace_decl_prefix(e, i)) {
                defaults++;
                EXPECT_STREQ(quorvel_element_namespace_decl_uri(e, i), c.uri);
            }
        EXPECT_EQ(defaults, 1u);
        EXPECT_EQ(expanded(e) + " " + expanded(at_child(e)), c.expected);
        // Written and read back, every name is what it was.
        std::string text = written(doc);
        quorvel_document* again = parse(text);
        ASSERT_NE(again, nullptr) << text;
        EXPECT_EQ(subtree_names(quorvel_document_root(again)), subtree_names(quorvel_document_root(doc))) << text;
        quorvel_document_free(again);
        quorvel_document_free(doc);
    }
}

// Setting an element's namespace changes its own name only: the names
// below it, and its attributes', keep theirs, whichever way the element
// leaves or enters a namespace.
TEST(NamespaceMoves, SettingANamespaceChangesTheElementAlone) {
    struct set_case {
        const char* text;
        const char* path;  // of the element whose namespace is set
        const char* uri;
        const char* expected;  // its expanded name afterwards
        const char* written;   // the document afterwards ("" = not checked)
    };
    const set_case cases[] = {
        {"<svg xmlns='urn:s'><g><line/></g></svg>", "0", nullptr, "{}g",
         "<svg xmlns=\"urn:s\"><g xmlns=\"\"><line xmlns=\"urn:s\"/></g></svg>"},
        {"<svg xmlns='urn:s'><g><line/></g></svg>", "0", "", "{}g", ""},
        // Its own default declaration goes; children below it keep theirs,
        // prefixed ones whose subtree holds an unprefixed name too.
        {"<r><g xmlns='urn:s' xmlns:p='urn:p'><line/><p:x><y/></p:x><p:z/>t<c xmlns='urn:c'><d/></c></g></r>", "0",
         nullptr, "{}g", ""},
        // A prefixed element leaves its namespace; its attributes and its
        // unprefixed descendants stay where they were.
        {"<s:svg xmlns:s='urn:s' xmlns='urn:d'><s:g a='1' s:b='2'><line><s:k/><m/></line></s:g></s:svg>", "0",
         nullptr, "{}g", ""},
        // Into a namespace through a prefix in scope, from the default one.
        {"<r xmlns='urn:d' xmlns:p='urn:p'><g a='1'><line/></g></r>", "0", "urn:p", "{urn:p}g", ""},
        // Through a prefix the element declares itself.
        {"<r xmlns:p='urn:p'><p:g xmlns:q='urn:q' q:a='1'><p:line/><n/></p:g></r>", "0", "urn:q", "{urn:q}g", ""},
        // Nothing in force: nothing declared below.
        {"<r><g><line/></g></r>", "0", nullptr, "{}g", "<r><g><line/></g></r>"},
        // Deeper: the child to carry the default is the one above the name.
        {"<r xmlns='urn:d' xmlns:p='urn:p'><p:g><p:h><p:i><j/></p:i></p:h><k/></p:g></r>", "0", nullptr, "{}g", ""},
    };
    for (const set_case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + (c.uri ? c.uri : "(null)"));
        quorvel_document* doc = parse(c.text);
        ASSERT_NE(doc, nullptr);
        quorvel_element* e = at(doc, c.path);
        ASSERT_NE(e, nullptr);
        std::string before = subtree_names(e);
        std::string own_before = own_names(e);
        ASSERT_EQ(quorvel_element_set_namespace(e, c.uri), 0);
        EXPECT_EQ(expanded(e), c.expected);
        // Its attributes and everything below: as before, less its own name.
        EXPECT_EQ(subtree_names(e).substr(own_names(e).find(' ')), before.substr(own_before.find(' ')));
        if (*c.written) {
            EXPECT_EQ(written(doc), c.written);
        }
        quorvel_document* again = parse(written(doc));
        ASSERT_NE(again, nullptr) << written(doc);
        EXPECT_EQ(subtree_names(quorvel_document_root(again)), subtree_names(quorvel_document_root(doc))) << written(doc);
        quorvel_document_free(again);
        quorvel_document_free(doc);
    }
}

// Siblings taken out of one parent that carry the same bindings from above
// may hold them in common: a change of one of them, or its move to another
// place, must leave the others' names and declarations as they were.
TEST(NamespaceMoves, SiblingsTakenOutTogetherKeepTheirBindingsWhenOneChanges) {
    struct edit_case {
        const char* name;
        // extra: a document the edit made, freed after the checks.
        std::function<int(quorvel_document* doc, quorvel_element* first, quorvel_document** extra)> run;
        bool first_keeps;  // the edited sibling keeps its names too
    };
    const edit_case cases[] = {
        {"declare an unused prefix",
         [](quorvel_document*, quorvel_element* e, quorvel_document**) {
             return quorvel_element_add_namespace_definition(e, "z", "urn:z");
         },
         true},
        {"declare a carried prefix again",
         [](quorvel_document*, quorvel_element* e, quorvel_document**) {
             return quorvel_element_add_namespace_definition(e, "p", "urn:o");
         },
         false},
        {"set the default namespace",
         [](quorvel_document*, quorvel_element* e, quorvel_document**) {
             return quorvel_element_set_default_namespace(e, "urn:e");
         },
         false},
        {"remove the carried default",
         [](quorvel_document*, quorvel_element* e, quorvel_document**) {
             return quorvel_element_remove_namespace_definition(e, nullptr);
         },
         false},
        {"remove a carried prefix",
         [](quorvel_document*, quorvel_element* e, quorvel_document**) {
             return quorvel_element_remove_namespace_definition(e, "q");
         },
         false},
        {"leave the namespace",
         [](quorvel_document*, quorvel_element* e, quorvel_document**) {
             return quorvel_element_set_namespace(e, nullptr);
         },
         false},
        {"go back below the same bindings",
         [](quorvel_document* doc, quorvel_element* e, quorvel_document**) {
             return quorvel_element_append_child(quorvel_document_root(doc), N(e));
         },
         true},
        {"go below a parent that binds one prefix otherwise",
         [](quorvel_document* doc, quorvel_element* e, quorvel_document**) {
             quorvel_element* w = at(doc, "0");
             if (quorvel_element_add_namespace_definition(w, "q", "urn:w") != 0) return -1;
             return quorvel_element_append_child(w, N(e));
         },
         true},
        {"go into another document",
         [](quorvel_document*, quorvel_element* e, quorvel_document** extra) {
             *extra = parse("<o xmlns='urn:other' xmlns:p='urn:p2'/>");
             return quorvel_element_append_child(quorvel_document_root(*extra), N(e));
         },
         true},
    };
    const std::string text =
        "<r xmlns:p='urn:p' xmlns:q='urn:q' xmlns='urn:d'><w/>"
        "<p:x q:b='1'><y/></p:x><p:x q:b='2'><y/></p:x><p:x "
        "q:b='3'><y/></p:x><p:x><p:z/></p:x></r>";
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.name);
        quorvel_document* doc = parse(text);
        ASSERT_NE(doc, nullptr);
        std::vector<quorvel_element*> out;
        for (size_t i = 1; i <= 4; i++) out.push_back(at(doc, std::to_string(i)));
        for (quorvel_element* e : out) ASSERT_EQ(quorvel_node_unlink(N(e)), 0);
        std::vector<std::string> names, forms;
        for (quorvel_element* e : out) {
            names.push_back(subtree_names(e));
            char* form = quorvel_element_serialize(e, nullptr);
            forms.push_back(form ? form : "(null)");
            quorvel_free_string(form);
        }
        quorvel_document* extra = nullptr;
        ASSERT_EQ(c.run(doc, out[0], &extra), 0);
        if (c.first_keeps) {
            EXPECT_EQ(subtree_names(out[0]), names[0]);
        }
        for (size_t i = 1; i < out.size(); i++) {
            EXPECT_EQ(subtree_names(out[i]), names[i]) << i;
            char* form = quorvel_element_serialize(out[i], nullptr);
            EXPECT_EQ(std::string(form ? form : "(null)"), forms[i]) << i;
            quorvel_free_string(form);
        }
        quorvel_document_free(extra);
        quorvel_document_free(doc);
    }
}

class random_trees {
   public:
    explicit random_trees(uint64_t seed) : x_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 7;
        x_ ^= x_ << 17;
        return x_;
    }
    size_t pick(size_t n) { return static_cast<size_t>(next() % n); }

    std::string document() {
        std::string s;
        // The root binds both prefixes, so every prefixed name is bound.
        element(s, 0, " xmlns:p='urn:p0' xmlns:q='urn:q0'");
        return s;
    }

private:
    void element(std::string& s, int depth, const char* root_decls = "") {
        static const char* const kNames[] = {"a", "b", "p:c", "q:d", "e"};
        static const char* const kDecls[] = {"", "", "", " xmlns='urn:d1'", " xmlns='urn:d2'", " xmlns=''",
                                             " xmlns:p='urn:p1'", " xmlns:q='urn:q1'"};
        static const char* const kAttrs[] = {"", "", " x='1'", " p:h='2'", " q:t='3'", " x='1' q:t='3'"};
        std::string name = kNames[pick(std::size(kNames))];
        // The root binds p and q once; below it any declaration may come.
        const char* decls = kDecls[pick(depth ? std::size(kDecls) : 6)];
        s += "<" + name + root_decls + decls + kAttrs[pick(std::size(kAttrs))];
        size_t children = depth < 3 ? pick(4) : 0;
        if (!children) {
            s += "/>";
            return;
        }
        s += ">";
        for (size_t i = 0; i < children; i++) element(s, depth + 1);
        s += "</" + name + ">";
    }
    uint64_t x_;
};

void collect(quorvel_element* top, std::vector<quorvel_element*>& out) {
    std::vector<quorvel_element*> stack{top};
    while (!stack.empty()) {
        quorvel_element* e = stack.back();
        stack.pop_back();
        out.push_back(e);
        for (quorvel_element* c = quorvel_element_first_child_any(e); c; c = quorvel_element_next_sibling_any(c))
            stack.push_back(c);
    }
}

bool inside(quorvel_element* e, quorvel_element* top) {
    for (; e; e = quorvel_element_parent(e))
        if (e == top) return true;
    return false;
}

TEST(NamespaceMoves, RandomMovesAndCopiesKeepEveryExpandedName) {
    for (uint64_t seed = 1; seed <= 60; seed++) {
        SCOPED_TRACE(seed);
        random_trees r(seed);
        quorvel_document* docs[2] = {parse(r.document()), parse(r.document())};
        ASSERT_NE(docs[0], nullptr);
        ASSERT_NE(docs[1], nullptr);
        // The names each element must keep: its own and its attributes'.
        std::map<quorvel_element*, std::string> kept;
        std::vector<quorvel_element*> detached;
        auto note_all = [&] {
            std::vector<quorvel_element*> all;
            for (quorvel_document* d : docs) collect(quorvel_document_root(d), all);
            for (quorvel_element* e : detached) collect(e, all);
            return all;
        };
        for (quorvel_element* e : note_all()) kept[e] = own_names(e);
        for (int step = 0; step < 40; step++) {
            std::vector<quorvel_element*> all;
            for (quorvel_document* d : docs) collect(quorvel_document_root(d), all);
            quorvel_element* n = all[r.pick(all.size())];
            quorvel_element* t = all[r.pick(all.size())];
            if (!quorvel_element_parent(n) || inside(t, n)) continue;
            quorvel_element* made = nullptr;
            quorvel_element* source = n;
            std::string what;
            switch (r.pick(9)) {
                case 0: what = "append"; quorvel_element_append_child(t, N(n)); break;
                case 1: what = "prepend"; quorvel_element_prepend_child(t, N(n)); break;
                case 2:
                    if (!quorvel_element_parent(t)) continue;
                    what = "insert before";
                    quorvel_element_insert_before(N(t), N(n));
                    break;
                case 3:
                    if (!quorvel_element_parent(t)) continue;
                    what = "insert after";
                    quorvel_element_insert_after(N(t), N(n));
                    break;
                case 4:
                    what = "unlink";
                    ASSERT_EQ(quorvel_node_unlink(N(n)), 0);
                    detached.push_back(n);
                    break;
                case 5:
                    what = "append copy";
                    made = quorvel_element_append_copy(t, n);
                    break;
                case 6:
                    if (!quorvel_element_parent(t)) continue;
                    what = "insert copy before";
                    made = quorvel_element_insert_copy_before(N(t), n);
                    break;
                case 7:
                    if (detached.empty()) continue;
                    // A detached element goes back in, or its copy does.
                    source = detached[r.pick(detached.size())];
                    what = "relink";
                    if (r.pick(2)) {
                        made = quorvel_element_copy(source, docs[r.pick(2)]);
                        ASSERT_NE(made, nullptr);
                        ASSERT_EQ(quorvel_element_append_child(t, N(made)), 0);
                    } else if (quorvel_element_append_child(t, N(source)) != 0) {
                        continue;
                    }
                    break;
                case 8: {
                    // Only n's own name changes: every name below it, and
                    // its attributes', stays.
                    static const char* const kUris[] = {nullptr, "",       "urn:p0", "urn:q0",  "urn:p1",
                                                        "urn:q1", "urn:d1", "urn:d2", "urn:none"};
                    const char* uri = kUris[r.pick(std::size(kUris))];
                    what = std::string("set namespace ") + (uri ? uri : "(null)");
                    int status = quorvel_element_set_namespace(n, uri);
                    if (status == -6 && uri && *uri) continue;  // no prefix binds it here
                    ASSERT_EQ(status, 0) << what;
                    std::string& names = kept[n];
                    names = "{" + std::string(uri ? uri : "") + "}" + quorvel_element_name(n) + names.substr(names.find(' '));
                    break;
                }
            }
            SCOPED_TRACE(what);
            // Copies, also those a move between the documents makes.
            if (!made && !inside(source, quorvel_document_root(docs[0])) &&
                !inside(source, quorvel_document_root(docs[1])) &&
                std::find(detached.begin(), detached.end(), source) == detached.end()) {
                FAIL() << "lost " << expanded(source);
            }
            if (made) {
                EXPECT_EQ(subtree_names(made), subtree_names(source));
            }
            std::erase_if(detached, [&](quorvel_element* e) { return quorvel_element_parent(e) != nullptr; });
            for (quorvel_element* e : note_all()) {
                auto it = kept.find(e);
                if (it == kept.end()) {
                    kept[e] = own_names(e);  // a copy: compared above
                    continue;
                }
                ASSERT_EQ(own_names(e), it->second);
            }
        }
        for (quorvel_document* d : docs) {
            quorvel_document* again = parse(written(d));
            ASSERT_NE(again, nullptr) << written(d);
            EXPECT_EQ(subtree_names(quorvel_document_root(again)), subtree_names(quorvel_document_root(d)));
            quorvel_document_free(again);
        }
        for (quorvel_document* d : docs) quorvel_document_free(d);
    }
}

}  // namespace
