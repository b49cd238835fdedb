// The attribute wildcard of a complex type: the anyAttribute it writes and
// those of every attribute group it uses, intersected; an extension's
// united with its base's; a restriction's within its base's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd_support.h"

namespace {

// A schema in urn:t (prefix t) with attribute groups g1..g4 whose
// anyAttribute namespace lists are given (NULL: no group), around body.
std::string with_groups(const std::vector<const char*>& lists, const std::string& body, bool v11 = false,
                        const char* process = "skip") {
    // The schema's root declares prefix x for urn:x so a notQName such as 'x:n1' resolves, and
    // writes version='1.1' only when v11 is set; processContents of every group is the one value
    // given.
    std::string s = std::string("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' "
                                "xmlns:t='urn:t' xmlns:x='urn:x'") +
                    (v11 ? " version='1.1'" : "") + ">";
    // Group i is named g(i+1) whatever came before it, so a NULL entry leaves a gap: {nullptr,
    // "namespace='urn:a'"} writes only g2. An empty list writes no group at all.
    for (size_t i = 0; i < lists.size(); i++)
        if (lists[i])
            s += "<xs:attributeGroup name='g" + std::to_string(i + 1) + "'><xs:anyAttribute " + lists[i] +
                 " processContents='" + process + "'/></xs:attributeGroup>";
    // The body follows every group, so a reference to t:gN in it names a group written earlier in
    // the text.
    return s + body + "</xs:schema>";
}

// The type is anonymous and e is global, so e lands in urn:t, the target namespace, which is why
// each instance roots at t:e.
std::string element_of(const std::string& type_body) {
    return "<xs:element name='e'><xs:complexType>" + type_body + "</xs:complexType></xs:element>";
}

// An instance <t:e> with one attribute in namespace ns ("" none).
std::string instance(const char* ns, const char* local = "at") {
    // ns must not be NULL, since its first character is read. instance("urn:a") gives "
    // xmlns:p='urn:a' p:at='1'" inside the start tag; instance("") gives " at='1'", an unqualified
    // attribute in no namespace.
    std::string a = *ns ? std::string(" xmlns:p='") + ns + "' p:" + local + "='1'" : std::string(" ") + local + "='1'";
    return "<t:e xmlns:t='urn:t'" + a + "/>";
}

// A document that fails to parse is flagged by EXPECT_NE but still handed on; the validator's
// answer is returned as is, and the tests read 1 as valid and 0 as invalid.
int validate(quorvel_xsd* x, const std::string& doc) {
    quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), nullptr);
    EXPECT_NE(d, nullptr) << doc;
    int r = quorvel_xsd_validate(x, d);
    quorvel_document_free(d);
    return r;
}

// Both sides are checked: an admitted namespace must validate to 1 and a refused one to 0, so a
// wildcard that is too wide and one that is too narrow both fail.
struct wcase {
    const char* name;
    std::string schema;
    std::vector<const char*> admitted;  // namespaces ("" none) an attribute may be in
    std::vector<const char*> refused;
};

TEST(XsdAttributeWildcards, InstancesSeeTheCompleteWildcard) {
    // Two groups referenced by one type, whose wildcards the type must intersect.
    const std::string two = "<xs:attributeGroup ref='t:g1'/><xs:attributeGroup ref='t:g2'/>";
    // ext puts g1 on a named base and g2 on e's extension of it, so e's wildcard is the union of
    // the two.
    const std::string ext = "<xs:complexType name='base'><xs:attributeGroup ref='t:g1'/></xs:complexType>"
                            "<xs:element name='e'><xs:complexType><xs:complexContent><xs:extension base='t:base'>"
                            "<xs:attributeGroup ref='t:g2'/></xs:extension></xs:complexContent></xs:complexType>"
                            "</xs:element>";
    // Traces: in the first case {urn:a, urn:b} and {urn:b, urn:c} intersect to {urn:b}, and "" is
    // refused because neither list names ##local. In the second, ##other in urn:t excludes urn:t
    // and no namespace, leaving only urn:x of {urn:t, urn:x, ##local}. In the nested case g2's {a,
    // b} meets outer's own {b, c} in {b}, and ##any from g1 keeps {b}.
    const wcase cases[] = {
        {"two groups with overlapping lists", with_groups({"namespace='urn:a urn:b'", "namespace='urn:b urn:c'"},
                                                          element_of(two)),
         {"urn:b"}, {"urn:a", "urn:c", ""}},
        {"##other against a list", with_groups({"namespace='##other'", "namespace='urn:t urn:x ##local'"},
                                               element_of(two)),
         {"urn:x"}, {"urn:t", "", "urn:y"}},
        {"a group and the type's own anyAttribute",
         with_groups({"namespace='urn:a'"},
                     element_of("<xs:attributeGroup ref='t:g1'/>"
                                "<xs:anyAttribute namespace='urn:a urn:b urn:c' processContents='skip'/>")),
         {"urn:a"}, {"urn:b", "urn:c"}},
        {"disjoint groups admit nothing", with_groups({"namespace='urn:a'", "namespace='urn:b'"}, element_of(two)),
         {}, {"urn:a", "urn:b", ""}},
        {"a group nested in a group", with_groups({"namespace='##any'", "namespace='urn:a urn:b'"},
                                                  "<xs:attributeGroup name='outer'><xs:attributeGroup ref='t:g2'/>"
                                                  "<xs:anyAttribute namespace='urn:b urn:c' processContents='skip'/>"
                                                  "</xs:attributeGroup>" +
                                                      element_of("<xs:attributeGroup ref='t:g1'/>"
                                                                 "<xs:attributeGroup ref='t:outer'/>")),
         {"urn:b"}, {"urn:a", "urn:c"}},
        {"an extension unites its wildcard with its base's",
         with_groups({"namespace='urn:a'", "namespace='urn:b'"}, ext), {"urn:a", "urn:b"}, {"urn:c", ""}},
        {"a chain of extensions keeps every base's wildcard",
         with_groups({"namespace='urn:a'", "namespace='urn:b'", "namespace='urn:c'"},
                     "<xs:complexType name='b1'><xs:attributeGroup ref='t:g1'/></xs:complexType>"
                     "<xs:complexType name='b2'><xs:complexContent><xs:extension base='t:b1'>"
                     "<xs:attributeGroup ref='t:g2'/></xs:extension></xs:complexContent></xs:complexType>"
                     "<xs:element name='e'><xs:complexType><xs:complexContent><xs:extension base='t:b2'>"
                     "<xs:attributeGroup ref='t:g3'/></xs:extension></xs:complexContent></xs:complexType>"
                     "</xs:element>"),
         {"urn:a", "urn:b", "urn:c"}, {"urn:d", ""}},
        {"an extension of a base read later",
         with_groups({"namespace='urn:a'", "namespace='urn:b'"},
                     "<xs:element name='e' type='t:late'/><xs:complexType name='late'><xs:complexContent>"
                     "<xs:extension base='t:base'><xs:attributeGroup ref='t:g2'/></xs:extension></xs:complexContent>"
                     "</xs:complexType><xs:complexType name='base'><xs:attributeGroup ref='t:g1'/></xs:complexType>"),
         {"urn:a", "urn:b"}, {"urn:c"}},
        {"a simple content extension unites its wildcard with its base's",
         with_groups({"namespace='urn:a'", "namespace='urn:b'"},
                     "<xs:complexType name='base'><xs:simpleContent><xs:extension base='xs:string'>"
                     "<xs:attributeGroup ref='t:g1'/></xs:extension></xs:simpleContent></xs:complexType>"
                     "<xs:element name='e'><xs:complexType><xs:simpleContent><xs:extension base='t:base'>"
                     "<xs:attributeGroup ref='t:g2'/></xs:extension></xs:simpleContent></xs:complexType>"
                     "</xs:element>"),
         {"urn:a", "urn:b"}, {"urn:c", ""}},
        {"a simple content extension of a base read later, without a wildcard of its own",
         with_groups({"namespace='urn:a'"},
                     "<xs:element name='e'><xs:complexType><xs:simpleContent><xs:extension base='t:base'/>"
                     "</xs:simpleContent></xs:complexType></xs:element>"
                     "<xs:complexType name='base'><xs:simpleContent><xs:extension base='xs:string'>"
                     "<xs:attributeGroup ref='t:g1'/></xs:extension></xs:simpleContent></xs:complexType>"),
         {"urn:a"}, {"urn:b"}},
        {"notNamespace lists intersected (1.1)",
         with_groups({"notNamespace='urn:a'", "notNamespace='urn:b'"}, element_of(two), true), {"urn:c", ""},
         {"urn:a", "urn:b"}},
        {"##other united with ##local (1.1)",
         with_groups({"namespace='##other'", "namespace='##local'"}, ext, true), {"", "urn:x"}, {"urn:t"}},
    };
    // A fatal assertion here ends the whole test, so cases after one that fails to compile are not
    // run.
    for (const wcase& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 99;
        // The handle owns the compiled schema and frees it when the case ends; the error text is
        // read only when a handle came back.
        xsdtest::handle x = xsdtest::compile(c.schema, &status);
        ASSERT_EQ(status, 0) << (x ? xsdtest::error_text(x.get()) : "");
        // Each probe uses the default local name "at", so only the namespace decides the answer.
        for (const char* ns : c.admitted) EXPECT_EQ(validate(x.get(), instance(ns)), 1) << "'" << ns << "'";
        for (const char* ns : c.refused) EXPECT_EQ(validate(x.get(), instance(ns)), 0) << "'" << ns << "'";
    }
}

// An extension of simple content keeps the attributes its base declares.
TEST(XsdAttributeWildcards, SimpleContentExtensionKeepsTheBaseAttributes) {
    // No groups are written: mid and base carry only declared attributes and no wildcard, and mid
    // comes before base in the text.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(
        with_groups({}, "<xs:element name='e' type='t:mid'/>"
                        "<xs:complexType name='mid'><xs:simpleContent><xs:extension base='t:base'>"
                        "<xs:attribute name='y'/></xs:extension></xs:simpleContent></xs:complexType>"
                        "<xs:complexType name='base'><xs:simpleContent><xs:extension base='xs:int'>"
                        "<xs:attribute name='x' use='required'/></xs:extension></xs:simpleContent></xs:complexType>"),
        &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    // base requires x and has int content; mid adds y. The third instance fails on z, which
    // nothing declares or admits, and the last on content that is not an int.
    EXPECT_EQ(validate(x.get(), "<t:e xmlns:t='urn:t' x='1' y='2'>5</t:e>"), 1);
    EXPECT_EQ(validate(x.get(), "<t:e xmlns:t='urn:t' y='2'>5</t:e>"), 0);  // x is required
    EXPECT_EQ(validate(x.get(), "<t:e xmlns:t='urn:t' x='1' z='2'>5</t:e>"), 0);
    EXPECT_EQ(validate(x.get(), "<t:e xmlns:t='urn:t' x='1'>five</t:e>"), 0);
}

// Names excluded by either group stay excluded; processContents is the
// type's own anyAttribute's, else the first group's.
TEST(XsdAttributeWildcards, ExcludedNamesAndProcessContents) {
    // notQName needs version 1.1, hence v11. Neither group restricts the namespace, so the
    // intersection admits urn:x and excludes the union of the excluded names: n1 and n2 are
    // refused, n3 passes.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(
        with_groups({"notQName='x:n1'", "notQName='x:n2'"},
                    element_of("<xs:attributeGroup ref='t:g1'/><xs:attributeGroup ref='t:g2'/>"), true),
        &status);
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    EXPECT_EQ(validate(x.get(), instance("urn:x", "n1")), 0);
    EXPECT_EQ(validate(x.get(), instance("urn:x", "n2")), 0);
    EXPECT_EQ(validate(x.get(), instance("urn:x", "n3")), 1);
    // A strict own wildcard makes the (skip) group's namespace need a declaration.
    x = xsdtest::compile(with_groups({"namespace='urn:a urn:b'"},
                                     element_of("<xs:attributeGroup ref='t:g1'/>"
                                                "<xs:anyAttribute namespace='urn:a' processContents='strict'/>")),
                         &status);
    // The intersection is {urn:a} with the own wildcard's strict processing: urn:a is refused
    // because no attribute 'at' is declared there, urn:b because it lies outside the intersection.
    ASSERT_EQ(status, 0) << xsdtest::error_text(x.get());
    EXPECT_EQ(validate(x.get(), instance("urn:a")), 0);
    EXPECT_EQ(validate(x.get(), instance("urn:b")), 0);
}

// A restriction's complete wildcard within the complete wildcard of its
// base; combinations a version 1.0 schema cannot write refuse it.
TEST(XsdAttributeWildcards, RestrictionsAndInexpressibleCombinations) {
    // The whole message is compared, so any change to its wording breaks the cases that expect it.
    const std::string subset = "derivation-ok-restriction-4.1: the attribute wildcard is not a valid subset of the "
                               "wildcard in the base complex type definition 'base'";
    // Builds a named base from base and a type d that restricts t:base by complex content with
    // derived as its attribute part.
    auto restriction = [](const std::string& base, const std::string& derived) {
        return "<xs:complexType name='base'>" + base +
               "</xs:complexType><xs:complexType name='d'><xs:complexContent><xs:restriction base='t:base'>" +
               derived + "</xs:restriction></xs:complexContent></xs:complexType>";
    };
    // With the groups below, g1 and g2 intersect to {urn:b}, the base wildcard of the first four
    // cases.
    const std::string g12 = "<xs:attributeGroup ref='t:g1'/><xs:attributeGroup ref='t:g2'/>";
    // root admits ##other, base extends it with ##targetNamespace, d
    // restricts base to the namespaces given; with complex or simple
    // content.
    auto other_within_union = [](const std::string& content, const std::string& namespaces) {
        // value and end wrap base and d; for simple content root itself extends xs:int, so base
        // and d can derive from it by simple content too.
        const std::string value = content == "simple" ? "<xs:simpleContent>" : "<xs:complexContent>";
        const std::string end = content == "simple" ? "</xs:simpleContent>" : "</xs:complexContent>";
        return "<xs:complexType name='root'>" +
               (content == "simple" ? "<xs:simpleContent><xs:extension base='xs:int'>" + std::string() : std::string()) +
               "<xs:anyAttribute namespace='##other' processContents='skip'/>" +
               (content == "simple" ? "</xs:extension></xs:simpleContent>" : "") +
               "</xs:complexType><xs:complexType name='base'>" + value +
               "<xs:extension base='t:root'><xs:anyAttribute namespace='##targetNamespace' processContents='skip'/>"
               "</xs:extension>" + end + "</xs:complexType><xs:complexType name='d'>" + value +
               "<xs:restriction base='t:base'><xs:anyAttribute namespace='" + namespaces +
               "' processContents='skip'/></xs:restriction>" + end + "</xs:complexType>";
    };
    // An empty message means the schema must compile; otherwise it must fail with exactly that
    // text.
    struct ccase {
        const char* name;
        std::string schema;
        std::string message;  // "": compiles
    };
    // g1 is {urn:a, urn:b}, g2 {urn:b, urn:c}, g3 ##any and g4 {urn:b}.
    const std::vector<const char*> groups = {"namespace='urn:a urn:b'", "namespace='urn:b urn:c'", "namespace='##any'",
                                             "namespace='urn:b'"};
    // Traces against base {urn:b}: g4 gives {urn:b}, a subset; urn:a alone is not; g3 and g4 meet
    // in {urn:b}; g1 and g3 meet in {urn:a, urn:b}, wider. In the fifth case base unites g1's
    // {urn:a, urn:b} with urn:x, so d's {urn:a, urn:x} fits.
    const ccase cases[] = {
        {"narrows the intersection", with_groups(groups, restriction(g12, "<xs:attributeGroup ref='t:g4'/>")), ""},
        {"widens the intersection",
         with_groups(groups, restriction(g12, "<xs:anyAttribute namespace='urn:a' processContents='skip'/>")),
         subset},
        {"its own groups intersect to within the base's",
         with_groups(groups, restriction(g12, "<xs:attributeGroup ref='t:g3'/><xs:attributeGroup ref='t:g4'/>")),
         ""},
        {"its own groups intersect to more than the base's",
         with_groups(groups, restriction(g12, "<xs:attributeGroup ref='t:g1'/><xs:attributeGroup ref='t:g3'/>")),
         subset},
        {"a base that is an extension admits its base's namespaces too",
         with_groups(groups, "<xs:complexType name='root'><xs:attributeGroup ref='t:g1'/></xs:complexType>" +
                                 std::string("<xs:complexType name='base'><xs:complexContent><xs:extension "
                                             "base='t:root'><xs:anyAttribute namespace='urn:x' processContents='skip'/>"
                                             "</xs:extension></xs:complexContent></xs:complexType>"
                                             "<xs:complexType name='d'><xs:complexContent><xs:restriction base='t:base'>"
                                             "<xs:anyAttribute namespace='urn:a urn:x' processContents='skip'/>"
                                             "</xs:restriction></xs:complexContent></xs:complexType>")),
         ""},
        // An extension unites ##other with ##targetNamespace into every
        // namespace but none; version 1.0 takes ##other for no subset of
        // that (two negations of different namespaces), though it admits
        // fewer names; version 1.1 compares the names.
        {"##other within the negation of none (1.0)", with_groups({}, other_within_union("complex", "##other")), subset},
        {"##other within the negation of none (1.1)", with_groups({}, other_within_union("complex", "##other"), true), ""},
        {"##other within the negation of none, simple content (1.0)",
         with_groups({}, other_within_union("simple", "##other")),
         "derivation-ok-restriction: the attribute wildcard of complex type 'd' admits namespaces the wildcard of its "
         "base does not"},
        {"##other within the negation of none, simple content (1.1)", with_groups({}, other_within_union("simple", "##other"), true),
         ""},
        {"a set within the negation of none (1.0)", with_groups({}, other_within_union("complex", "urn:x urn:t")), ""},
        {"a set within the negation of none, simple content (1.0)", with_groups({}, other_within_union("simple", "urn:x")), ""},
        {"a union a version 1.0 schema cannot write",
         with_groups({"namespace='##other'", "namespace='##local'"},
                     "<xs:complexType name='base'><xs:attributeGroup ref='t:g1'/></xs:complexType>"
                     "<xs:complexType name='d'><xs:complexContent><xs:extension base='t:base'>"
                     "<xs:attributeGroup ref='t:g2'/></xs:extension></xs:complexContent></xs:complexType>"),
         "the attribute wildcard of complex type 'd' and that of its base have a union a version 1.0 schema cannot "
         "express"},
    };
    // The handle must exist even when the compile fails, since the refusal's text is read from it.
    for (const ccase& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 99;
        xsdtest::handle x = xsdtest::compile(c.schema, &status);
        ASSERT_NE(x, nullptr);
        if (c.message.empty()) {
            EXPECT_EQ(status, 0) << xsdtest::error_text(x.get());
        } else {
            EXPECT_NE(status, 0);
            // A missing error text compares as "", so a refusal without a message still fails the
            // check.
            EXPECT_EQ(std::string(xsdtest::error_text(x.get()) ? xsdtest::error_text(x.get()) : ""), c.message);
        }
    }
}

// Two ##other lists of documents in different namespaces intersect to a
// set a version 1.0 schema cannot write; version 1.1 writes it.
TEST(XsdAttributeWildcards, IntersectionOfTwoExclusions) {
    // The same two files are compiled once under each version; only the expected outcome differs.
    for (bool v11 : {false, true}) {
        SCOPED_TRACE(v11 ? "1.1" : "1.0");
        // write returns the path of the file it wrote, which is how main gets the path compiled
        // below.
        xsdtest::temp_folder dir("attr-wild");
        std::string version = v11 ? " version='1.1'" : "";
        // In urn:o, the group's ##other excludes urn:o and no namespace.
        dir.write("other.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:o'" +
                                   version +
                                   "><xs:attributeGroup name='g'><xs:anyAttribute namespace='##other' "
                                   "processContents='skip'/></xs:attributeGroup></xs:schema>");
        // e's own ##other, in urn:t, excludes urn:t and no namespace; intersected with o:g's it
        // excludes both urn:o and urn:t, a negation of two namespaces.
        std::string main = dir.write(
            "main.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:t' "
                        "xmlns:o='urn:o'" +
                            version +
                            "><xs:import namespace='urn:o' schemaLocation='other.xsd'/>"
                            "<xs:element name='e'><xs:complexType><xs:attributeGroup ref='o:g'/>"
                            "<xs:anyAttribute namespace='##other' processContents='skip'/></xs:complexType>"
                            "</xs:element></xs:schema>");
        int status = 99;
        // The raw handle from compile_file is not wrapped, so it is freed by hand at the end of
        // each pass.
        quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
        ASSERT_NE(x, nullptr);
        if (!v11) {
            EXPECT_NE(status, 0);
            EXPECT_STREQ(xsdtest::error_text(x),
                         "the attribute wildcards of the attribute groups and the anyAttribute of this complexType "
                         "have an intersection a version 1.0 schema cannot express");
        } else {
            ASSERT_EQ(status, 0) << xsdtest::error_text(x);
            // Only a namespace other than urn:t and urn:o passes; each excluded namespace and no
            // namespace is refused.
            EXPECT_EQ(validate(x, instance("urn:x")), 1);
            EXPECT_EQ(validate(x, instance("urn:t")), 0);
            EXPECT_EQ(validate(x, instance("urn:o")), 0);
            EXPECT_EQ(validate(x, instance("")), 0);
        }
        quorvel_xsd_free(x);
    }
}

}  // namespace
