// Modular DTDs: parameter-entity references between declarations read
// external modules through the caller's loader, at any depth, with
// conditional sections decided by entities; a module that cannot be read
// keeps validation from answering "valid"; character references in a
// parameter entity's value are replaced when it is declared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "parser/parser.h"
#include "quorvel.h"

namespace {

struct dtd_deleter {
    void operator()(quorvel_dtd* d) const { quorvel_dtd_free(d); }
};
using dtd_ptr = std::unique_ptr<quorvel_dtd, dtd_deleter>;

struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

// Modules by system identifier; every identifier asked for is logged.
struct module_set {
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
};

char* load_module(void* user, const char* system_id, size_t* length) {
    auto* set = static_cast<module_set*>(user);
    set->asked.push_back(system_id);
    auto it = set->files.find(system_id);
    if (it == set->files.end()) return nullptr;
    *length = it->second.size();
    char* copy = static_cast<char*>(std::malloc(it->second.size() + 1));
    std::memcpy(copy, it->second.data(), it->second.size());
    return copy;
}

// A DTD read from top through the loader over set (NULL set: no loader);
// status is what reading top must answer.
dtd_ptr modular_dtd(const std::string& top, module_set* set, int status = 1) {
    dtd_ptr dtd(quorvel_dtd_parse("<!-- -->", 8));
    if (!dtd) return dtd;
    if (set) quorvel_dtd_set_pe_loader(dtd.get(), load_module, set);
    EXPECT_EQ(quorvel_dtd_parse_external_subset(dtd.get(), top.data(), top.size()), status);
    return dtd;
}

bool declares(quorvel_dtd* dtd, const char* element) {
    return quorvel_hash_table_get(dtd->elements, element, std::strlen(element)) != nullptr;
}

// 1 valid, 0 invalid (message in *message), -1 failed.
int validate(quorvel_dtd* dtd, const std::string& body, std::string* message = nullptr) {
    int status = 0;
    doc_ptr doc(quorvel_parse_string(body.data(), body.size(), &status));
    EXPECT_EQ(status, 0) << body;
    if (!doc) return -9;
    quorvel_dtd_error error{};
    int r = quorvel_dtd_validate(doc.get(), dtd, &error);
    if (message) *message = error.message ? error.message : "";
    quorvel_dtd_error_free(&error);
    return r;
}

// Three levels: the top reads a pool module (in a folder) that reads two
// more, one of them from a folder of its own; conditional sections decided
// by entities the top or a module sets, nested, INCLUDE and IGNORE.
module_set three_levels() {
    module_set set;
    set.files["mods/pool.mod"] =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<!ENTITY % inline.mod SYSTEM 'inline.mod'>\n"
        "<!ENTITY % tables.mod SYSTEM 'tbl/tables.mod'>\n"
        "<!ENTITY % para.content '(#PCDATA | em | code)*'>\n"
        "%inline.mod;\n"
        "<![%tables.module;[ %tables.mod; ]]>\n"
        "<!ELEMENT para %para.content;>\n"
        "<!ATTLIST para role (intro | body) 'body'>\n";
    set.files["mods/inline.mod"] =
        "\xEF\xBB\xBF<!ELEMENT em (#PCDATA)>\n"
        "<![%draft;[ <!ELEMENT code (#PCDATA | mark)*> <!ELEMENT mark EMPTY> ]]>\n"
        "<![ %final; [ <!ELEMENT code (#PCDATA)> ]]>\n";
    set.files["mods/tbl/tables.mod"] =
        "<!ENTITY % cell.mod SYSTEM 'cell.mod'>\n"
        "<!ELEMENT table (row+)>\n"
        "<!ELEMENT row (cell+)>\n"
        "<![INCLUDE[ <![IGNORE[ <!ELEMENT cell EMPTY> ]]> %cell.mod; ]]>\n";
    set.files["mods/tbl/cell.mod"] = "<!ELEMENT cell (#PCDATA | para)*>\n";
    return set;
}

std::string top_text(const char* draft, const char* tables) {
    return std::string("<!ENTITY % draft '") + draft + "'>\n<!ENTITY % final '" +
           (std::strcmp(draft, "INCLUDE") == 0 ? "IGNORE" : "INCLUDE") + "'>\n<!ENTITY % tables.module '" + tables +
           "'>\n<!ENTITY % pool SYSTEM 'mods/pool.mod'>\n%pool;\n<!ELEMENT doc (para | table)*>\n";
}

TEST(DtdModules, ModulesAreReadAtEveryDepth) {
    module_set set = three_levels();
    dtd_ptr dtd = modular_dtd(top_text("INCLUDE", "INCLUDE"), &set);
    ASSERT_NE(dtd, nullptr);
    // Relative identifiers are read against the module that declares them.
    const std::vector<std::string> asked = {"mods/pool.mod", "mods/inline.mod", "mods/tbl/tables.mod",
                                            "mods/tbl/cell.mod"};
    EXPECT_EQ(set.asked, asked);
    EXPECT_EQ(dtd->unread_module, nullptr);
    for (const char* name : {"doc", "para", "em", "code", "mark", "table", "row", "cell"})
        EXPECT_TRUE(declares(dtd.get(), name)) << name;
    EXPECT_STREQ(static_cast<quorvel_dtd_element_decl*>(quorvel_hash_table_get(dtd->elements, "cell", 4))->content_model,
                 "(#PCDATA | para)*");

    const struct {
        const char* body;
        int result;
        const char* message;
    } rows[] = {
        {"<doc><para role='intro'>a <em>b</em> <code>c<mark/></code></para>"
         "<table><row><cell><para>x</para></cell></row></table></doc>",
         1, ""},
        {"<doc><para>x<strong/></para></doc>", 0, "Element 'para' child 'strong' is not allowed by the mixed content model"},
        {"<doc><table><row><cell><para><em><strong/></em></para></cell></row></table></doc>", 0,
         "Element 'em' child 'strong' is not allowed by the mixed content model"},
        {"<doc><para role='outro'/></doc>", 0, "Attribute 'role' value 'outro' is not in enumerated type intro | body"},
        {"<doc><table><cell/></table></doc>", 0, "Element 'table' content model requires one or more 'row'"},
        {"<doc><para><table/></para></doc>", 0, "Element 'para' child 'table' is not allowed by the mixed content model"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.body);
        std::string message;
        EXPECT_EQ(validate(dtd.get(), r.body, &message), r.result);
        EXPECT_EQ(message, r.message);
    }
}

TEST(DtdModules, ConditionalSectionsFollowTheirEntities) {
    const struct {
        const char* draft;
        const char* tables;
        bool mark;       // code may hold mark
        bool table;      // the tables module was read
    } rows[] = {
        {"INCLUDE", "INCLUDE", true, true},
        {"IGNORE", "INCLUDE", false, true},
        {"INCLUDE", "IGNORE", true, false},
        {"IGNORE", "IGNORE", false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.draft) + " " + r.tables);
        module_set set = three_levels();
        dtd_ptr dtd = modular_dtd(top_text(r.draft, r.tables), &set);
        ASSERT_NE(dtd, nullptr);
        EXPECT_EQ(declares(dtd.get(), "mark"), r.mark);
        EXPECT_EQ(declares(dtd.get(), "table"), r.table);
        EXPECT_EQ(declares(dtd.get(), "cell"), r.table);
        EXPECT_EQ(validate(dtd.get(), "<doc><para><code>c<mark/></code></para></doc>"), r.mark ? 1 : 0);
        EXPECT_EQ(validate(dtd.get(), "<doc><table><row><cell/></row></table></doc>"), r.table ? 1 : 0);
        // An ignored module is not asked for.
        bool asked = false;
        for (const std::string& id : set.asked) asked |= id == "mods/tbl/tables.mod";
        EXPECT_EQ(asked, r.table);
    }
}

// Two levels from a document's internal subset, and a module that
// overrides nothing the subset declared first.
TEST(DtdModules, InternalSubsetFirstThenModules) {
    module_set set;
    set.files["book.dtd"] =
        "<!ENTITY % chap.mod SYSTEM 'chap.mod'>%chap.mod;"
        "<!ELEMENT book (title, chapter+)><!ELEMENT title (#PCDATA)>";
    set.files["chap.mod"] = "<!ENTITY % local.chap ''><!ELEMENT chapter (title %local.chap;)>";
    const std::string doc_text =
        "<!DOCTYPE book [<!ENTITY % local.chap ', note?'><!ELEMENT note (#PCDATA)>]>"
        "<book><title>t</title><chapter><title>c</title><note>n</note></chapter></book>";
    int status = 0;
    doc_ptr doc(quorvel_parse_string(doc_text.data(), doc_text.size(), &status));
    ASSERT_NE(doc, nullptr);
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc.get());
    quorvel_dtd_set_pe_loader(dtd, load_module, &set);
    const std::string top = "<!ENTITY % book SYSTEM 'book.dtd'>%book;";
    ASSERT_EQ(quorvel_dtd_parse_external_subset(dtd, top.data(), top.size()), 1);
    quorvel_dtd_error error{};
    EXPECT_EQ(quorvel_dtd_validate(doc.get(), dtd, &error), 1) << (error.message ? error.message : "");
    quorvel_dtd_error_free(&error);
}

// Where a module is not read, validation says which one, whatever the
// document; with it read the same document is judged on its content.
TEST(DtdModules, AnUnreadModuleIsNamed) {
    const std::string top = "<!ENTITY % m SYSTEM 'lib/m.mod'><!ELEMENT a ANY>%m;";
    const std::string body = "<a/>";
    const char kNoLoader[] = "DTD module 'lib/m.mod' was not read: no loader is set";
    {
        dtd_ptr dtd = modular_dtd(top, nullptr);
        std::string message;
        EXPECT_EQ(validate(dtd.get(), body, &message), 0);
        EXPECT_EQ(message, kNoLoader);
        EXPECT_EQ(std::string(quorvel_last_error()), std::string("DTD validation: ") + kNoLoader);
    }
    {
        module_set set;  // the loader knows no such file
        dtd_ptr dtd = modular_dtd(top, &set);
        std::string message;
        EXPECT_EQ(validate(dtd.get(), body, &message), 0);
        EXPECT_EQ(message, "DTD module 'lib/m.mod' was not read: the loader gave no text");
    }
    {
        // A module a module asks for, missing two levels down.
        module_set set;
        set.files["lib/m.mod"] = "<!ENTITY % n SYSTEM 'n.mod'><!ELEMENT b EMPTY>%n;";
        dtd_ptr dtd = modular_dtd(top, &set);
        EXPECT_TRUE(declares(dtd.get(), "b"));
        std::string message;
        EXPECT_EQ(validate(dtd.get(), "<a><b/></a>", &message), 0);
        EXPECT_EQ(message, "DTD module 'lib/n.mod' was not read: the loader gave no text");
        set.files["lib/n.mod"] = "";
        dtd_ptr whole = modular_dtd(top, &set);
        EXPECT_EQ(validate(whole.get(), "<a><b/></a>", &message), 1) << message;
    }
    {
        // Referred to inside a declaration, in a document's own subset.
        const std::string doc_text =
            "<!DOCTYPE a [<!ENTITY % atts SYSTEM 'atts.ent'><!ELEMENT a EMPTY><!ATTLIST a %atts;>]><a/>";
        int status = 0;
        doc_ptr doc(quorvel_parse_string(doc_text.data(), doc_text.size(), &status));
        ASSERT_NE(doc, nullptr);
        quorvel_dtd_error error{};
        EXPECT_EQ(quorvel_dtd_validate(doc.get(), quorvel_document_get_dtd(doc.get()), &error), 0);
        EXPECT_STREQ(error.message, "DTD module 'atts.ent' was not read: no loader is set");
        quorvel_dtd_error_free(&error);
    }
    {
        // A thread that may read nothing does not call the loader.
        module_set set;
        set.files["lib/m.mod"] = "<!ELEMENT b EMPTY>";
        ASSERT_EQ(quorvel_set_resource_policy(QUORVEL_RESOURCES_NONE, nullptr), 0);
        dtd_ptr dtd = modular_dtd(top, &set);
        ASSERT_EQ(quorvel_set_resource_policy(QUORVEL_RESOURCES_ALL, nullptr), 0);
        EXPECT_TRUE(set.asked.empty());
        std::string message;
        EXPECT_EQ(validate(dtd.get(), body, &message), 0);
        EXPECT_EQ(message, "DTD module 'lib/m.mod' was not read: the resource policy allows no reading");
    }
}

// Modules that refer to themselves are refused as a recursion where the
// circle closes (what came before stays declared); many references between
// declarations are all followed; deep chains of modules are read.
TEST(DtdModules, ReferencesNestWithoutLimitsButNotInCircles) {
    module_set loop;
    loop.files["a.mod"] = "<!ELEMENT a EMPTY><!ENTITY % b SYSTEM 'b.mod'>%b;";
    loop.files["b.mod"] = "<!ELEMENT b EMPTY>%a;<!ELEMENT b2 EMPTY>";
    dtd_ptr dtd = modular_dtd("<!ENTITY % a SYSTEM 'a.mod'>%a;<!ELEMENT after EMPTY>", &loop, QUORVEL_ERR_PARSE);
    ASSERT_NE(dtd, nullptr);
    for (const char* name : {"a", "b"}) EXPECT_TRUE(declares(dtd.get(), name)) << name;
    for (const char* name : {"b2", "after"}) EXPECT_FALSE(declares(dtd.get(), name)) << name;
    EXPECT_TRUE(dtd->has_error);
    EXPECT_STREQ(quorvel_last_error(),
                 "recursive parameter entity 'a': it refers to itself, directly or through other entities");
    EXPECT_EQ(loop.asked.size(), 2u);

    // A chain of 200 modules, each declaring one element and reading the next.
    module_set chain;
    for (int i = 0; i < 200; i++)
        chain.files["m" + std::to_string(i)] = "<!ELEMENT e" + std::to_string(i) + " EMPTY><!ENTITY % m" +
                                               std::to_string(i + 1) + " SYSTEM 'm" + std::to_string(i + 1) +
                                               "'>%m" + std::to_string(i + 1) + ";";
    chain.files["m200"] = "";
    dtd_ptr deep = modular_dtd("<!ENTITY % m0 SYSTEM 'm0'>%m0;", &chain);
    for (int i = 0; i < 200; i++) EXPECT_TRUE(declares(deep.get(), ("e" + std::to_string(i)).c_str())) << i;
    EXPECT_EQ(deep->unread_module, nullptr);

    // Internal entities in nests and in long runs.
    std::string text = "<!ENTITY % d ''><!ENTITY % x '<!ELEMENT %n; EMPTY>'>";
    text += "<!ENTITY % n1 '<!ELEMENT n1 EMPTY>'>";
    for (int i = 2; i <= 40; i++)
        text += "<!ENTITY % n" + std::to_string(i) + " '%n" + std::to_string(i - 1) + ";<!ELEMENT n" +
                std::to_string(i) + " EMPTY>'>";
    text += "%n40;";
    for (int i = 1; i <= 100; i++) text += "%d;<!ELEMENT e" + std::to_string(i) + " EMPTY>";
    dtd_ptr internal(quorvel_dtd_parse(text.data(), text.size()));
    ASSERT_NE(internal, nullptr);
    for (int i = 1; i <= 40; i++) EXPECT_TRUE(declares(internal.get(), ("n" + std::to_string(i)).c_str())) << i;
    for (int i = 1; i <= 100; i++) EXPECT_TRUE(declares(internal.get(), ("e" + std::to_string(i)).c_str())) << i;

    // An internal entity that refers to itself is malformed, not a hang.
    const std::string self = "<!ENTITY % s '<!ELEMENT s EMPTY>%s;'>%s;";
    EXPECT_EQ(dtd_ptr(quorvel_dtd_parse(self.data(), self.size())), nullptr);
}

// Character references in a parameter entity's value are replaced as it is
// declared, so what it brings reads as the same text written directly.
TEST(DtdModules, CharacterReferencesInParameterEntitiesAreReplacedWhenDeclared) {
    const struct {
        const char* what;
        const char* subset;
        const char* body;
        const char* tree;  // the root's serialization with defaults applied
    } rows[] = {
        {"quotes of a default", "<!ENTITY % p \"<!ATTLIST r a CDATA &#34;v&#34;>\">%p;", "<r/>", "<r a=\"v\"/>"},
        {"hexadecimal quotes", "<!ENTITY % p '<!ATTLIST r a CDATA &#x27;w&#x27;>'>%p;", "<r/>", "<r a=\"w\"/>"},
        {"an escaped reference stays one", "<!ENTITY % p \"<!ENTITY g '&#38;#38;#60;'>\">%p;", "<r>&g;</r>",
         "<r>&lt;</r>"},
        {"a general entity that makes an element", "<!ENTITY % p \"<!ENTITY g '&#38;#60;b/>'>\">%p;",
         "<r>&g;</r>", "<r><b/></r>"},
        {"inside a declaration", "<!ENTITY % q '&#34;x&#34;'><!ATTLIST r a CDATA %q;>", "<r/>", "<r a=\"x\"/>"},
        {"a name", "<!ENTITY % n '&#97;'><!ATTLIST r %n; CDATA 'y'>", "<r/>", "<r a=\"y\"/>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::string text = std::string("<!DOCTYPE r [") + r.subset + "]>" + r.body;
        // (Written directly, "&#60;" in a general entity's value makes its
        // replacement text a bare '<', which no content may hold.)
        int status = 0;
        doc_ptr doc(quorvel_parse_string_flags(text.data(), text.size(), QUORVEL_PARSE_DTD_DEFAULTS, &status));
        ASSERT_NE(doc, nullptr) << quorvel_last_error();
        char* out = quorvel_serialize_document(doc.get());
        ASSERT_NE(out, nullptr);
        std::string written = out;
        quorvel_free_string(out);
        size_t subset_end = written.find("]>");
        ASSERT_NE(subset_end, std::string::npos) << written;
        written = written.substr(subset_end + 2);
        while (!written.empty() && (written[0] == '\n' || written.back() == '\n'))
            written = written[0] == '\n' ? written.substr(1) : written.substr(0, written.size() - 1);
        EXPECT_EQ(written, r.tree);
    }
    // A stand-alone DTD keeps the replaced value.
    const std::string text = "<!ENTITY % p 'a&#38;#60;b&#x41;'>";
    dtd_ptr dtd(quorvel_dtd_parse(text.data(), text.size()));
    ASSERT_NE(dtd, nullptr);
    EXPECT_STREQ(ttdtd_lookup_entity(dtd.get(), "%p")->value, "a&#60;bA");
}

}  // namespace
