// The compile-time check of redefinitions: every child of a redefine
// element names a component of its kind in the document it redefines, a
// redefined simple or complex type derives from its own old definition,
// and a redefined group or attribute group that refers to itself does so
// once (a group with occurrence 1). Run by the compile driver after the
// documents are read and their declarations listed; one walk over the
// redefine elements of every document.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

namespace {

// One component a redefine element replaces: the document it is in, its
// kind, namespace and name.
struct redefined_component {
    const char* path;
    const char* kind;
    const char* ns;  // "" none
    const char* name;
};

int compare_components(const redefined_component& a, const redefined_component& b) {
    int o = std::strcmp(a.path, b.path);
    if (!o) o = std::strcmp(a.kind, b.kind);
    if (!o) o = std::strcmp(a.ns, b.ns);
    if (!o) o = std::strcmp(a.name, b.name);
    return o;
}

// A component may be redefined once: two redefinitions of it, in one
// redefine element or in two, leave no single definition to use. (A
// redefinition of a redefinition, in a chain of documents, is another
// component.)
int check_redefined_once(quorvel_xsd* x) {
    quorvel_grow_array<redefined_component> all;
    quorvel_grow_array<char*> paths;
    bool ok = true;
    for (uint64_t i = 0; i < x->doc_count && ok; i++) {
        const xsd_loaded_doc& d = x->docs[i];
        if (d.skip) continue;
        for (quorvel_element* r = xsd_first_child_element(d.root); r && ok; r = xsd_next_element(r)) {
            const char* location = attribute(r, "schemaLocation");
            if (!named(r, "redefine") || !location || !d.base_dir) continue;
            const char* folder;
            xsd_location_parts(d.base_dir, location, &folder, &location);
            size_t bl = std::strlen(folder), ll = std::strlen(location);
            auto* combined = static_cast<char*>(quorvel_work_alloc(bl + ll + 2));
            char* path = nullptr;
            if (combined) {
                std::memcpy(combined, folder, bl);
                combined[bl] = '/';
                std::memcpy(combined + bl + 1, location, ll + 1);
                path = xsd_normalised_path(combined);
                quorvel_work_free(combined);
            }
            if (!path || !paths.push(path)) {
                quorvel_work_free(path);
                ok = false;
                break;
            }
            for (quorvel_element* e = xsd_first_child_element(r); e && ok; e = xsd_next_element(e)) {
                const char* l = nullptr;
                quorvel_element_expanded_name(e, &l, nullptr, nullptr);
                const char* name = attribute(e, "name");
                if (!in_schema_ns(e) || !l || !name || !std::strcmp(l, "annotation")) continue;
                ok = all.push(redefined_component{path, l, d.target_namespace ? d.target_namespace : "", name});
            }
        }
    }
    int result = 0;
    if (!ok) {
        xsd_set_error(x, "out of memory while checking the schema");
        result = 1;
    } else if (all.count > 1) {
        std::sort(all.data, all.data + all.count,
                  [](const redefined_component& a, const redefined_component& b) { return compare_components(a, b) < 0; });
        for (size_t i = 1; i < all.count && !result; i++)
            if (!compare_components(all.data[i - 1], all.data[i]))
                result = fail(x, "src-redefine: the %s '%s' is redefined more than once", all.data[i].kind,
                              all.data[i].name);
    }
    for (size_t i = 0; i < paths.count; i++) quorvel_work_free(paths.data[i]);
    paths.release();
    all.release();
    return result;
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
    return check_redefined_once(x);
}
