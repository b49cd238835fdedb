// libxml2's XML Schema validator (a test oracle) as the judge of a schema's
// compile verdict and of its instances' validity, for the fuzz target that
// compares them with the library's, and every case where libxml2's verdict
// is not the one the schema rules give. Each exemption names the libxml2
// deviation and says why it is one; a case an exemption covers is not
// compared (the library still compiles and validates it).
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <string>
#include <vector>

#include "quorvel.h"
#include "xsd/schema_generator.h"

namespace xsd_oracle {

struct libxml2_report {
    std::vector<int> codes;
    std::vector<std::string> messages;
};

struct libxml2_verdicts {
    bool compiled = false;
    libxml2_report compile;
    std::vector<int> valid;  // per instance: 1 valid, 0 invalid, -1 not read
    std::vector<libxml2_report> reports;
};

inline void note_error(void* user, xmlErrorPtr error) {
    auto* r = static_cast<libxml2_report*>(user);
    if (!error || error->level < XML_ERR_ERROR) return;
    r->codes.push_back(error->code);
    r->messages.push_back(error->message ? error->message : "");
}

inline void no_generic_error(void*, const char*, ...) {}

// The schema compiled from memory and each instance read and validated
// against it; nothing is fetched (the schemas have no includes, and a
// validator given a schema does not follow xsi:schemaLocation).
inline libxml2_verdicts libxml2_judge(const std::string& schema, const std::vector<std::string>& instances) {
    libxml2_verdicts v;
    xmlSetGenericErrorFunc(nullptr, no_generic_error);
    xmlSetStructuredErrorFunc(&v.compile, note_error);
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(schema.data(), static_cast<int>(schema.size()));
    xmlSchemaPtr s = nullptr;
    if (pc) {
        xmlSchemaSetParserStructuredErrors(pc, note_error, &v.compile);
        s = xmlSchemaParse(pc);
        xmlSchemaFreeParserCtxt(pc);
    }
    v.compiled = s != nullptr;
    for (const std::string& text : instances) {
        v.reports.emplace_back();
        libxml2_report& r = v.reports.back();
        int verdict = -1;
        xmlSetStructuredErrorFunc(&r, note_error);
        xmlDocPtr doc = s ? xmlReadMemory(text.data(), static_cast<int>(text.size()), "instance.xml", nullptr, XML_PARSE_NONET)
                          : nullptr;
        if (doc) {
            xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
            if (vc) {
                xmlSchemaSetValidStructuredErrors(vc, note_error, &r);
                int rc = xmlSchemaValidateDoc(vc, doc);
                verdict = rc == 0 ? 1 : rc > 0 ? 0 : -1;
                xmlSchemaFreeValidCtxt(vc);
            }
            xmlFreeDoc(doc);
        }
        v.valid.push_back(verdict);
    }
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (s) xmlSchemaFree(s);
    return v;
}

inline bool has_code(const libxml2_report& r, int code) {
    for (int c : r.codes)
        if (c == code) return true;
    return false;
}

inline bool mentions(const libxml2_report& r, const char* piece) {
    for (const std::string& m : r.messages)
        if (m.find(piece) != std::string::npos) return true;
    return false;
}

// Whether a message quotes a value that starts or ends with white space.
inline bool quotes_spaced_value(const std::string& m) {
    for (size_t at = m.find('\''); at != std::string::npos; at = m.find('\'', at + 1)) {
        size_t end = m.find('\'', at + 1);
        if (end == std::string::npos) return false;
        if (end > at + 1 && (m[at + 1] == ' ' || m[end - 1] == ' ')) return true;
        at = end;
    }
    return false;
}

// Whether a schema as the generator writes it derives one kind of content
// from a complex type written with the other: simple content from a type
// with complex content (which the rules refuse), or complex content from a
// type with simple content (which they accept only as an extension adding
// attributes). libxml2 crashes compiling some of these (a complex-content
// extension or restriction further down such a chain, for one), so they
// are not given to it.
inline bool content_kind_changes(const std::string& schema) {
    const std::string open = "<xs:complexType name='", simple = "><xs:simpleContent><xs:",
                      complex = "><xs:complexContent><xs:";
    for (size_t at = schema.find(open); at != std::string::npos; at = schema.find(open, at + 1)) {
        size_t name_end = schema.find('\'', at + open.size());
        if (name_end == std::string::npos) return false;
        bool is_simple = schema.compare(name_end + 1, simple.size(), simple) == 0;
        if (!is_simple && schema.compare(name_end + 1, complex.size(), complex) != 0) continue;
        size_t base = schema.find("base='", name_end);
        size_t base_end = base == std::string::npos ? base : schema.find('\'', base + 6);
        if (base_end == std::string::npos) return false;
        std::string name = schema.substr(base + 6, base_end - base - 6);
        if (name.compare(0, 2, "t:") == 0) name.erase(0, 2);
        size_t def = schema.find(open + name + "'");
        if (def == std::string::npos) continue;  // a simple type or a built-in
        bool base_simple = schema.compare(def + open.size() + name.size() + 1, simple.size(), simple) == 0;
        if (is_simple != base_simple) return true;
    }
    return false;
}

// Whether the named type (simple, or complex with simple content) has
// union content: a union, or a chain of restrictions and simple-content
// derivations that leads to one.
inline bool union_content(const std::string& schema, std::string name, int depth = 0) {
    for (; depth < 64; depth++) {
        if (name.compare(0, 2, "t:") == 0) name.erase(0, 2);
        if (schema.find("<xs:simpleType name='" + name + "'><xs:union") != std::string::npos) return true;
        size_t at = schema.find("<xs:simpleType name='" + name + "'><xs:restriction base='");
        if (at == std::string::npos) at = schema.find("<xs:complexType name='" + name + "'><xs:simpleContent><xs:");
        if (at == std::string::npos) return false;
        size_t base = schema.find("base='", at);
        if (base == std::string::npos) return false;
        base += 6;
        name = schema.substr(base, schema.find('\'', base) - base);
    }
    return false;
}

// Whether the schema has a named type restricting a type of union content
// (a simple type, or a complex type's simple content) with the facet given
// (its element's opening, "<xs:pattern") for which also holds; also is
// asked the restricting type's name.
template <class Also>
inline bool union_restricted_with(const std::string& schema, const char* facet, Also&& also) {
    for (const char* kind : {"simpleType", "complexType"}) {
        const std::string open = std::string("<xs:") + kind + " name='", close = std::string("</xs:") + kind + ">";
        for (size_t at = schema.find(open); at != std::string::npos; at = schema.find(open, at + 1)) {
            size_t end = schema.find(close, at);
            if (end == std::string::npos) break;
            size_t base = schema.find("<xs:restriction base='", at);
            if (base == std::string::npos || base > end || schema.find(facet, base) > end) continue;
            base += 22;
            if (!union_content(schema, schema.substr(base, schema.find('\'', base) - base))) continue;
            if (also(schema.substr(at + open.size(), schema.find('\'', at + open.size()) - at - open.size())))
                return true;
        }
    }
    return false;
}

// Whether the type named self stands in a union's memberTypes.
inline bool member_of_a_union(const std::string& schema, const std::string& self) {
    for (size_t m = schema.find("memberTypes='"); m != std::string::npos; m = schema.find("memberTypes='", m + 1)) {
        size_t from = m + 13, to = schema.find('\'', from);
        std::string members = " " + schema.substr(from, to - from) + " ";
        if (members.find(" " + self + " ") != std::string::npos || members.find(" t:" + self + " ") != std::string::npos)
            return true;
    }
    return false;
}

// Whether the schema restricts a union type with a pattern facet.
inline bool pattern_on_union(const std::string& schema) {
    return union_restricted_with(schema, "<xs:pattern", [](const std::string&) { return true; });
}

// Whether the schema restricts a union type with enumerations and names
// that restriction as a member of another union.
inline bool enumerated_union_in_union(const std::string& schema) {
    return union_restricted_with(schema, "<xs:enumeration",
                                 [&](const std::string& self) { return member_of_a_union(schema, self); });
}

// A compile verdict libxml2 reaches otherwise than by the schema rules,
// told by the schema's shape (as the generator made it) and libxml2's own
// report, never by the library's message: a refusal of the library's that
// is wrong must still show. ours: whether the library compiled.
inline bool compile_exemption(const std::string& schema, const xsdgen::shape& made, const libxml2_verdicts& v,
                              bool ours) {
    // An internal error of libxml2's own, not a verdict: it fails to
    // compute the value of an enumeration facet that restricts a restricted
    // list type with an empty value ("value was not computed").
    if (!v.compiled && has_code(v.compile, XML_SCHEMAP_INTERNAL)) return true;
    if (!ours && v.compiled) {
        // libxml2 takes a type derived from a member of a union as derived
        // from a restriction of that union with facets when the restriction
        // is itself a member of the base's union; the facets may leave out
        // the type's values, and the rules refuse it.
        auto in_a_union = [&](const std::string& self) { return member_of_a_union(schema, self); };
        for (const char* facet : {"<xs:enumeration", "<xs:pattern", "<xs:minInclusive", "<xs:maxInclusive",
                                  "<xs:minExclusive", "<xs:maxExclusive", "<xs:length", "<xs:minLength",
                                  "<xs:maxLength", "<xs:whiteSpace"})
            if (union_restricted_with(schema, facet, in_a_union)) return true;
        // Rules libxml2 does not apply, each where the generator wrote
        // what breaks it: a complex-content restriction's particles against
        // its base's (occurrence ranges, element types, names the base does
        // not admit); elements of one name with two types in one content
        // model; particle attribution; facets of a restriction against those
        // a base gives (a maxLength below an inherited minLength, a bound
        // past the base's); a facet given twice in one restriction.
        if (made.loose_particle_restriction || made.element_types_clash || made.ambiguous_sequence ||
            made.contradicting_facets || made.repeated_facet)
            return true;
        // Nor the one that a restriction keep the fixed value of an
        // attribute use whose base fixes it: libxml2 reads the base's value
        // where it means the restriction's, so any other fixed value passes.
        if (made.fixed_value_changed) return true;
        // libxml2 does not check an enumeration value of a restriction of
        // a union against the facets of the member types, and collapses the
        // white space of such a value by its member type before the union's
        // own enumeration and pattern facets, which the rules apply to the
        // value as written.
        if (union_restricted_with(schema, "<xs:enumeration", [](const std::string&) { return true; }) ||
            pattern_on_union(schema))
            return true;
    }
// libxml2 refuses an exclusive bound equal to the base's exclusive
    // bound of the same kind ("The value '16' must be greater than '16'"),
    // which the rules accept.
    if (ours && !v.compiled)
        for (const std::string& m : v.compile.messages) {
            size_t a = m.find("The value '");
            size_t e = a == std::string::npos ? a : m.find('\'', a + 11);
            size_t b = e == std::string::npos ? e : m.find(" than '", e);
            if (b == std::string::npos || m.find("Exclusive']") == std::string::npos) continue;
            std::string first = m.substr(a + 11, e - a - 11), second = m.substr(b + 7);
            if (second.compare(0, first.size(), first) == 0 && second.compare(first.size(), 1, "'") == 0) return true;
        }
    // libxml2 reads the values of a restriction of a union whose members
    // include a restricted union as written, so an enumeration value of a
    // further restriction in another form of a base's value (+10 for 10)
    // is not in the set to it.
    if (ours && !v.compiled && enumerated_union_in_union(schema) && mentions(v.compile, "[facet 'enumeration']"))
        return true;
    // libxml2 refuses length beside minLength or maxLength in one
    // restriction outright, where the rules take it when the bound repeats
    // one of the same value that a base gives without a length.
    if (ours && !v.compiled &&
        mentions(v.compile, "It is an error for both 'length' and either of 'minLength' or 'maxLength'"))
        return true;
    // libxml2 takes a simple-content extension's attribute wildcard without
    // its base's, and then finds a restriction's wildcard outside it.
    if (ours && !v.compiled && mentions(v.compile, "The attribute wildcard is not a valid subset of the wildcard"))
        return true;
    return false;
}

// An instance verdict libxml2 reaches otherwise than by the schema rules,
// told by the input's shape and libxml2's report. ours: the library's
// verdict (1 valid, 0 invalid).
inline bool instance_exemption(const xsdgen::generated& in, const libxml2_verdicts& v, size_t i, int ours) {
    const std::string& schema = in.schema;
    const libxml2_report& r = v.reports[i];
    // libxml2 passes an attribute value of a list type (or of a union with
    // a list member) that is not the attribute's fixed value (an empty
    // one, for one).
    if (v.valid[i] == 1 && i < in.changes_fixed_list.size() && in.changes_fixed_list[i]) return true;
    // libxml2 passes over the pattern of a restriction of a union in some
    // places (a member of another union, or a complex type's simple content
    // restricting one): a value it matches no member of, or one with spaces
    // the pattern refuses as written, is valid to it.
    if (v.valid[i] == 1 && pattern_on_union(schema)) return true;
    // Likewise the enumerations of a restriction of a union that is itself
    // a member of another union: libxml2 takes any value of the inner
    // union's members ("-2.25" for a restriction of decimal|token to "3."
    // and "abc").
    if (v.valid[i] == 1 && enumerated_union_in_union(schema)) return true;
    // And the other way: a value in another form of an enumeration value
    // of such a union (+08 for +8 of a nonNegativeInteger member) is not in
    // the set to libxml2, which compares them as written.
    if (v.valid[i] == 0 && ours == 1 && enumerated_union_in_union(schema) && mentions(r, "[facet 'enumeration']"))
        return true;
    // The same where two members of one primitive read the value and the
    // enumeration value (+0 by a restriction of xs:int, 0 by one of
    // xs:nonNegativeInteger): one value to the rules, two texts to libxml2.
    if (v.valid[i] == 0 && ours == 1 && mentions(r, "[facet 'enumeration']") &&
        union_restricted_with(schema, "<xs:enumeration", [](const std::string&) { return true; }))
        return true;
    // libxml2 takes an extension's attribute wildcard without its complex
    // base's, with simple or complex content, where the rules unite the
    // two: an attribute only the base's wildcard admits is not allowed to
    // it.
    if (v.valid[i] == 0 && ours == 1 && mentions(r, "is not allowed") &&
        (schema.find("<xs:extension base='T") != std::string::npos ||
         schema.find("<xs:extension base='t:T") != std::string::npos) &&
        schema.find("<xs:anyAttribute") != schema.rfind("<xs:anyAttribute"))
        return true;
    // Its own internal error, not a verdict.
    if (has_code(r, XML_SCHEMAV_INTERNAL)) return true;
    // libxml2 refuses an int written with white space around it in some
    // elements of a type whose restrictions redeclare them (or restrict
    // its simple content), where the value's white space is collapsed
    // first.
    for (const std::string& m : r.messages)
        if ((m.find("is not a valid value of the atomic type") != std::string::npos ||
             m.find("is not a valid value of the local atomic type") != std::string::npos) &&
            quotes_spaced_value(m))
            return true;
    return false;
}

// What one comparison saw: whether both compiled the schema, and how many
// instances were compared.
struct compared {
    bool compiled = false;
    size_t instances = 0;
};

inline std::string first_message(quorvel_xsd* x) {
    const char* m = x ? quorvel_xsd_error(x) : nullptr;
    if (x && quorvel_xsd_error_count(x)) m = quorvel_xsd_error_at(x, 0);
    return m ? m : "";
}

inline std::string first_of(const libxml2_report& r) { return r.messages.empty() ? "" : r.messages[0]; }

// A generated schema and its instances judged by the library and by
// libxml2: each verdict that differs outside the exemptions goes to
// report(text), which says what each found.
template <typename Report>
inline compared compare_with_libxml2(const xsdgen::generated& out, Report&& report) {
    compared seen;
    int status = 0;
    quorvel_xsd* x = quorvel_xsd_compile(out.schema.data(), out.schema.size(), &status);
    bool ours = x && status == 0;
    std::string our_message = ours ? "" : first_message(x);
    if (content_kind_changes(out.schema)) {
        quorvel_xsd_free(x);
        return seen;
    }
    libxml2_verdicts theirs = libxml2_judge(out.schema, out.instances);
    if (compile_exemption(out.schema, out.made, theirs, ours)) {
        quorvel_xsd_free(x);
        return seen;
    }
    if (ours != theirs.compiled)
        report("schema compile: library " + (ours ? std::string("compiles") : "refuses: " + our_message) + ", libxml2 " +
               (theirs.compiled ? std::string("compiles") : "refuses: " + first_of(theirs.compile)) + "\n" + out.schema);
    seen.compiled = ours && theirs.compiled;
    for (size_t i = 0; seen.compiled && i < out.instances.size(); i++) {
        const std::string& text = out.instances[i];
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
        if (!doc) continue;
        int valid = quorvel_xsd_validate(x, doc);
        std::string message = valid == 1 ? "" : first_message(x);
        quorvel_document_free(doc);
        if (valid < 0 || theirs.valid[i] < 0) continue;
        if (instance_exemption(out, theirs, i, valid)) continue;
        seen.instances++;
        if ((valid == 1) != (theirs.valid[i] == 1))
            report("instance validity: library " + (valid == 1 ? std::string("valid") : "invalid: " + message) +
                   ", libxml2 " + (theirs.valid[i] == 1 ? std::string("valid") : "invalid: " + first_of(theirs.reports[i])) +
                   "\nschema: " + out.schema + "instance: " + text);
    }
    quorvel_xsd_free(x);
    return seen;
}

}  // namespace xsd_oracle
