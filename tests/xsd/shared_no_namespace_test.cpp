// A schema document without a target namespace taken in by several
// documents: each include (or redefine) gives its components the including
// document's namespace, so every namespace it is taken into has a copy of
// them of its own, and an import takes it into no namespace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xsd/xsd_support.h"

namespace {

const char kXs[] = "xmlns:xs='http://www.w3.org/2001/XMLSchema'";

// The shared file: a simple type, a complex type with an attribute, a
// global element, all referred to without a prefix.
const char kCommon[] =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
    "<xs:simpleType name='G'><xs:restriction base='xs:int'/></xs:simpleType>"
    "<xs:complexType name='CT'><xs:sequence><xs:element ref='item' minOccurs='0'/></xs:sequence>"
    "<xs:attribute name='g' type='G'/></xs:complexType>"
    "<xs:element name='item' type='G'/>"
    "</xs:schema>";

// A document of namespace ns that takes in common.xsd by `how` (include or
// redefine) and declares top (type G) and box (type CT).
std::string member(const std::string& ns, const std::string& how) {
    std::string take = how == "redefine"
                           ? "<xs:redefine schemaLocation='common.xsd'><xs:simpleType name='G'>"
                             "<xs:restriction base='G'><xs:maxInclusive value='10'/></xs:restriction>"
                             "</xs:simpleType></xs:redefine>"
                           : "<xs:include schemaLocation='common.xsd'/>";
    return "<xs:schema " + std::string(kXs) + " targetNamespace='" + ns + "' xmlns='" + ns +
           "' elementFormDefault='qualified'>" + take +
           "<xs:element name='top' type='G'/><xs:element name='box' type='CT'/></xs:schema>";
}

struct shared_row {
    const char* name;
    std::vector<std::string> takes;  // per member namespace urn:m0, urn:m1, ...: include or redefine
    const char* main_takes;          // how the main document takes common.xsd: "", include or import
    const char* main_ns;             // the main document's target namespace, "" for none
};

TEST(XsdSharedNoNamespace, EachNamespaceGetsItsOwnCopy) {
    const std::vector<shared_row> rows = {
        {"imported document and main include it", {"include"}, "include", ""},
        {"two namespaces include it", {"include", "include"}, "", ""},
        {"three namespaces include it", {"include", "include", "include"}, "", "urn:main"},
        {"four namespaces and the main include it", {"include", "include", "include", "include"}, "include", ""},
        {"the main imports it into no namespace", {"include", "include"}, "import", "urn:main"},
        {"one redefines, one includes", {"redefine", "include"}, "", ""},
        {"one includes, one redefines", {"include", "redefine", "include"}, "include", ""},
    };
    for (const shared_row& r : rows) {
        SCOPED_TRACE(r.name);
        xsdtest::temp_folder dir("shared");
        dir.write("common.xsd", kCommon);
        std::string main_ns = r.main_ns;
        std::string body;
        std::string content;
        std::string prefixes;
        for (size_t i = 0; i < r.takes.size(); i++) {
            const std::string ns = "urn:m" + std::to_string(i), file = "m" + std::to_string(i) + ".xsd";
            dir.write(file, member(ns, r.takes[i]));
            body += "<xs:import namespace='" + ns + "' schemaLocation='" + file + "'/>";
            prefixes += " xmlns:m" + std::to_string(i) + "='" + ns + "'";
            content += "<xs:element ref='m" + std::to_string(i) + ":top'/><xs:element ref='m" + std::to_string(i) +
                       ":box'/>";
        }
        const std::string how = r.main_takes;
        if (how == "include") body += "<xs:include schemaLocation='common.xsd'/>";
        if (how == "import") body += "<xs:import schemaLocation='common.xsd'/>";
        // The main document's own use of G: its copy (in its namespace) or,
        // imported, the one of no namespace.
        const bool main_has_g = !how.empty();
        // An unprefixed name in a document without a default namespace is
        // in no namespace.
        const std::string g_ref = how == "import" || main_ns.empty() ? "G" : "mn:G";
        if (main_has_g) content += "<xs:element name='own' type='" + g_ref + "'/>";
        const std::string main =
            "<xs:schema " + std::string(kXs) + prefixes +
            (main_ns.empty() ? "" : " targetNamespace='" + main_ns + "' xmlns:mn='" + main_ns + "'") + ">" + body +
            "<xs:element name='root'><xs:complexType><xs:sequence>" + content +
            "</xs:sequence></xs:complexType></xs:element></xs:schema>";
        const std::string path = dir.write("main.xsd", main);
        int status = 99;
        xsdtest::handle x(quorvel_xsd_compile_file(path.c_str(), &status));
        ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "no handle") << "\n" << main;

        auto instance = [&](size_t bad_member, const char* bad_value, bool bad_attr, bool bad_own) {
            std::string root = main_ns.empty() ? "<root" : "<mn:root xmlns:mn='" + main_ns + "'";
            std::string s = root + prefixes + ">";
            for (size_t i = 0; i < r.takes.size(); i++) {
                const std::string p = "m" + std::to_string(i);
                const std::string v = i == bad_member && !bad_attr ? bad_value : "7";
                const std::string a = i == bad_member && bad_attr ? bad_value : "8";
                s += "<" + p + ":top>" + v + "</" + p + ":top><" + p + ":box g='" + a + "'><" + p + ":item>9</" + p +
                     ":item></" + p + ":box>";
            }
            if (main_has_g) s += std::string("<own>") + (bad_own ? "x" : "3") + "</own>";
            return s + (main_ns.empty() ? "</root>" : "</mn:root>");
        };
        auto validate = [&](const std::string& text) {
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
            EXPECT_NE(doc, nullptr) << text;
            int v = quorvel_xsd_validate(x.get(), doc);
            quorvel_document_free(doc);
            return v;
        };
        const size_t none = r.takes.size();
        EXPECT_EQ(validate(instance(none, "", false, false)), 1) << instance(none, "", false, false);
        for (size_t i = 0; i < r.takes.size(); i++) {
            SCOPED_TRACE("member " + std::to_string(i));
            EXPECT_EQ(validate(instance(i, "x", false, false)), 0);
            EXPECT_EQ(validate(instance(i, "x", true, false)), 0);
            // Only the redefining namespace's G stops at 10.
            EXPECT_EQ(validate(instance(i, "12", false, false)), r.takes[i] == "redefine" ? 0 : 1);
            EXPECT_EQ(validate(instance(i, "12", true, false)), r.takes[i] == "redefine" ? 0 : 1);
        }
        if (main_has_g) {
            EXPECT_EQ(validate(instance(none, "", false, true)), 0);
        }
    }
}

// The local element declarations of the shared file: each copy declares
// them with the type of its own namespace, whichever copy is read first.
// The type is the shared file's G, changed by one namespace's redefine, or
// (when the shared file declares none) the G each including document
// declares for itself. The declarations stand directly in a complex type,
// inside a local element's anonymous type, or in a named group.
struct local_row {
    const char* name;
    const char* where;   // direct, nested or group
    const char* first;   // how urn:a takes common.xsd: include, redefine, own-int10 or own-string
    const char* second;  // how urn:b does
    bool b_first;        // the main document imports urn:b before urn:a
};

// Whether a value is one of G's as namespace `how` takes the shared file.
bool g_takes(const std::string& how, const std::string& value) {
    if (how == "own-string") return true;
    bool is_int = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    if (!is_int) return false;
    return how == "include" || std::stoi(value) <= 10;
}

TEST(XsdSharedNoNamespace, LocalDeclarationsTakeTheirCopysType) {
    const std::vector<local_row> rows = {
        {"redefined by the second", "direct", "include", "redefine", false},
        {"redefined by the second, read first", "direct", "include", "redefine", true},
        {"redefined by the first", "direct", "redefine", "include", false},
        {"redefined by the first, read second", "direct", "redefine", "include", true},
        {"each its own G", "direct", "own-string", "own-int10", false},
        {"each its own G, the other order", "direct", "own-string", "own-int10", true},
        {"each its own G, swapped", "direct", "own-int10", "own-string", false},
        {"inside an anonymous type", "nested", "include", "redefine", false},
        {"inside an anonymous type, other order", "nested", "own-int10", "own-string", true},
        {"in a named group", "group", "redefine", "include", true},
        {"in a named group, own types", "group", "own-string", "own-int10", false},
    };
    for (const local_row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string first = r.first, second = r.second, where = r.where;
        const bool own = first.rfind("own", 0) == 0;
        std::string model = where == "nested"
                                ? "<xs:sequence><xs:element name='w'><xs:complexType><xs:sequence>"
                                  "<xs:element name='loc' type='G'/></xs:sequence></xs:complexType></xs:element></xs:sequence>"
                            : where == "group" ? "<xs:group ref='lg'/>"
                                               : "<xs:sequence><xs:element name='loc' type='G'/></xs:sequence>";
        std::string common = "<xs:schema " + std::string(kXs) + ">" +
                             (own ? "" : "<xs:simpleType name='G'><xs:restriction base='xs:int'/></xs:simpleType>") +
                             (where == "group" ? "<xs:group name='lg'><xs:sequence><xs:element name='loc' type='G'/>"
                                                 "</xs:sequence></xs:group>"
                                               : "") +
                             "<xs:complexType name='CT'>" + model + "</xs:complexType></xs:schema>";
        auto member_doc = [&](const std::string& ns, const std::string& how) {
            std::string take = how == "redefine"
                                   ? "<xs:redefine schemaLocation='common.xsd'><xs:simpleType name='G'>"
                                     "<xs:restriction base='G'><xs:maxInclusive value='10'/></xs:restriction>"
                                     "</xs:simpleType></xs:redefine>"
                                   : "<xs:include schemaLocation='common.xsd'/>";
            std::string g = how == "own-int10" ? "<xs:simpleType name='G'><xs:restriction base='xs:int'>"
                                                 "<xs:maxInclusive value='10'/></xs:restriction></xs:simpleType>"
                            : how == "own-string" ? "<xs:simpleType name='G'><xs:restriction base='xs:string'/></xs:simpleType>"
                                                  : "";
            return "<xs:schema " + std::string(kXs) + " targetNamespace='" + ns + "' xmlns='" + ns + "'>" + take + g +
                   "<xs:element name='box' type='CT'/></xs:schema>";
        };
        xsdtest::temp_folder dir("shared_local");
        dir.write("common.xsd", common);
        dir.write("a.xsd", member_doc("urn:a", first));
        dir.write("b.xsd", member_doc("urn:b", second));
        std::string ia = "<xs:import namespace='urn:a' schemaLocation='a.xsd'/>",
                    ib = "<xs:import namespace='urn:b' schemaLocation='b.xsd'/>";
        const std::string main = "<xs:schema " + std::string(kXs) + " xmlns:a='urn:a' xmlns:b='urn:b'>" +
                                 (r.b_first ? ib + ia : ia + ib) +
                                 "<xs:element name='root'><xs:complexType><xs:sequence><xs:element ref='a:box'/>"
                                 "<xs:element ref='b:box'/></xs:sequence></xs:complexType></xs:element></xs:schema>";
        const std::string path = dir.write("main.xsd", main);
        int status = 99;
        xsdtest::handle x(quorvel_xsd_compile_file(path.c_str(), &status));
        ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "no handle");
        auto box = [&](const char* p, const std::string& v) {
            std::string loc = "<loc>" + v + "</loc>";
            if (where == "nested") loc = "<w>" + loc + "</w>";
            return std::string("<") + p + ":box>" + loc + "</" + p + ":box>";
        };
        for (const char* va : {"3", "12", "x"})
            for (const char* vb : {"3", "12", "x"}) {
                const std::string text = "<root xmlns:a='urn:a' xmlns:b='urn:b'>" + box("a", va) + box("b", vb) + "</root>";
                quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
                ASSERT_NE(doc, nullptr);
                EXPECT_EQ(quorvel_xsd_validate(x.get(), doc), g_takes(first, va) && g_takes(second, vb) ? 1 : 0) << text;
                quorvel_document_free(doc);
            }
    }
}

}  // namespace
