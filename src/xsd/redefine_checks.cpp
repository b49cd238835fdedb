// The compile-time check of redefinitions: every child of a redefine
// element names a component of its kind in the document it redefines, a
// redefined simple or complex type derives from its own old definition,
// and a redefined group or attribute group that refers to itself does so
// once (a group with occurrence 1). Run by the compile driver after the
// documents are read and their declarations listed; one walk over the
// redefine elements of every document.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

const char* attribute(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

bool in_schema_ns(quorvel_element* e) {
    const char* uri = quorvel_element_get_namespace_uri(e);
    return uri && std::strcmp(uri, kXsdNamespace) == 0;
}

bool named(quorvel_element* e, const char* local) {
    const char* l = nullptr;
    quorvel_element_expanded_name(e, &l, nullptr, nullptr);
    return in_schema_ns(e) && l && std::strcmp(l, local) == 0;
}

// Whether a QName written at e names the component `name` of the document
// holding the redefine: same local name, and the document's namespace (the
// one it declares, or the one it takes from the document including it).
bool names_itself(quorvel_element* e, const char* qname, const char* name, const char* tns, const char* own_tns) {
    const char* ns = nullptr;
    const char* local = nullptr;
    if (!qname || !xsd_resolve_qname(e, qname, &ns, &local) || std::strcmp(local, name) != 0) return false;
    auto same = [&](const char* t) { return (!t || !*t) ? !*ns : std::strcmp(ns, t) == 0; };
    return same(tns) || same(own_tns);
}

// The derivation of a redefined type: the restriction of a simple type, the
// restriction or extension of a complex type's content.
quorvel_element* derivation_of(quorvel_element* type, bool simple) {
    for (quorvel_element* ch = xsd_first_child_element(type); ch; ch = xsd_next_element(ch)) {
        if (simple) {
            if (named(ch, "restriction")) return ch;
            continue;
        }
        if (!named(ch, "complexContent") && !named(ch, "simpleContent")) continue;
        for (quorvel_element* d = xsd_first_child_element(ch); d; d = xsd_next_element(d))
            if (named(d, "restriction") || named(d, "extension")) return d;
    }
    return nullptr;
}

int32_t occurs(quorvel_element* e, const char* name) {
    const char* v = attribute(e, name);
    if (!v) return 1;
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    int32_t n = 0;
    for (; *v >= '0' && *v <= '9' && n < 1000; v++) n = n * 10 + (*v - '0');
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') v++;
    return *v ? -1 : n;
}

// References of one kind ("group" or "attributeGroup") below e that name
// the component itself: how many, and the first.
size_t self_references(quorvel_element* root, const char* kind, const char* name, const char* tns, const char* own_tns,
                       quorvel_element** first) {
    size_t count = 0;
    *first = nullptr;
    quorvel_grow_array<quorvel_element*> work;
    for (quorvel_element* ch = xsd_first_child_element(root); ch; ch = xsd_next_element(ch))
        if (!work.push(ch)) break;
    while (work.count) {
        quorvel_element* e = work.data[--work.count];
        if (!in_schema_ns(e)) continue;
        if (named(e, kind) && names_itself(e, attribute(e, "ref"), name, tns, own_tns)) {
            if (!count) *first = e;
            count++;
        }
        for (quorvel_element* ch = xsd_first_child_element(e); ch; ch = xsd_next_element(ch))
            if (!work.push(ch)) break;
    }
    work.release();
    return count;
}

int fail(quorvel_xsd* x, const char* format, const char* what, const char* name) {
    char message[512];
    std::snprintf(message, sizeof message, format, what, name);
    xsd_set_error(x, message);
    return 1;
}

// The checks of one redefine element of a document with namespace tns.
int check_redefine(quorvel_xsd* x, quorvel_element* redefine, const char* tns, const char* own_tns) {
    bool loaded = false;
    for (uint64_t i = 0; i < x->doc_count && !loaded; i++)
        loaded = x->docs[i].via == redefine && !x->docs[i].skip;
    for (quorvel_element* e = xsd_first_child_element(redefine); e; e = xsd_next_element(e)) {
        if (!in_schema_ns(e)) continue;
        const char* name = attribute(e, "name");
        if (!name) continue;
        xsd_error_site(e);
        int32_t kind;
        const char* what;
        if (named(e, "simpleType")) {
            kind = XSD_DECL_SIMPLE_TYPE;
            what = "simple type";
        } else if (named(e, "complexType")) {
            kind = XSD_DECL_COMPLEX_TYPE;
            what = "complex type";
        } else if (named(e, "group")) {
            kind = XSD_DECL_GROUP;
            what = "group";
        } else if (named(e, "attributeGroup")) {
            kind = XSD_DECL_ATTRIBUTE_GROUP;
            what = "attribute group";
        } else {
            continue;
        }
        // Only a document that was read can be asked for the original.
        if (loaded && !xsd_decl_find(x->decls, kind, tns, name))
            return fail(x, "src-redefine: the redefined %s '%s' is not declared in the redefined schema", what, name);
        if (kind == XSD_DECL_SIMPLE_TYPE || kind == XSD_DECL_COMPLEX_TYPE) {
            quorvel_element* d = derivation_of(e, kind == XSD_DECL_SIMPLE_TYPE);
            if (!d || !names_itself(d, attribute(d, "base"), name, tns, own_tns))
                return fail(x, "src-redefine.5: the redefined %s '%s' must derive from its own original definition",
                            what, name);
            continue;
        }
        quorvel_element* first = nullptr;
        size_t n = self_references(e, kind == XSD_DECL_GROUP ? "group" : "attributeGroup", name, tns, own_tns, &first);
        if (n > 1)
            return fail(x, "src-redefine: the redefined %s '%s' refers to itself more than once", what, name);
        if (n == 1 && kind == XSD_DECL_GROUP && (occurs(first, "minOccurs") != 1 || occurs(first, "maxOccurs") != 1))
            return fail(x, "src-redefine.6.1.2: the redefined %s '%s' must refer to itself with minOccurs and maxOccurs 1",
                        what, name);
    }
    return 0;
}

}  // namespace

int xsd_check_redefinitions(quorvel_xsd* x) {
    for (uint64_t i = 0; i < x->doc_count; i++) {
        const xsd_loaded_doc& d = x->docs[i];
        if (d.skip) continue;
        const char* own_tns = attribute(d.root, "targetNamespace");
        for (quorvel_element* ch = xsd_first_child_element(d.root); ch; ch = xsd_next_element(ch))
            if (named(ch, "redefine") && check_redefine(x, ch, d.target_namespace, own_tns)) return 1;
    }
    return 0;
}
