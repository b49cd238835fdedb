// Checks over every schema document of a compilation, run once all of them
// are read and before anything is captured: one name per global component
// and identity constraint, references by type, base, item and member type,
// substitution group and keyref naming a component of the right kind in a
// namespace the document may use, the import rules, and the selector and
// field paths of identity constraints. Each document is walked once.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

constexpr char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

// Identity constraints share one symbol space per namespace, apart from
// the global components of the declaration table.
constexpr int32_t kIdentityKind = 100;

const char* attr(quorvel_element* e, const char* name) { return quorvel_element_attribute(e, name); }

int fail(quorvel_xsd* xsd, const char* format, ...) __attribute__((format(printf, 2, 3)));
int fail(quorvel_xsd* xsd, const char* format, ...) {
    char message[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    xsd_set_error(xsd, message);
    return -1;
}

// Depth-first walk of the elements below top without recursion; annotation
// content is passed over (it is opaque). visit answers 0 to go on, -1 to
// stop the walk.
template <typename Visit>
int walk(quorvel_element* top, Visit&& visit) {
    quorvel_element* e = xsd_first_child_element(top);
    while (e) {
        const char* x = xsd_schema_local_name(e);
        xsd_error_site(e);
        int v = x ? visit(e, x) : 0;
        if (v < 0) return -1;
        quorvel_element* child = x && v == 0 && strcmp(x, "annotation") != 0 ? xsd_first_child_element(e) : nullptr;
        if (child) {
            e = child;
            continue;
        }
        while (e && e != top) {
            quorvel_element* next = xsd_next_element(e);
            if (next) {
                e = next;
                break;
            }
            e = quorvel_element_parent(e);
        }
        if (e == top) break;
    }
    return 0;
}

// ---- One name per component ----------------------------------------------------------------

const char* kind_word(int32_t kind) {
    switch (kind) {
    case XSD_DECL_ELEMENT: return "element";
    case XSD_DECL_ATTRIBUTE: return "attribute";
    case XSD_DECL_SIMPLE_TYPE:
    case XSD_DECL_COMPLEX_TYPE: return "type";
    case XSD_DECL_GROUP: return "group";
    case XSD_DECL_ATTRIBUTE_GROUP: return "attribute group";
    case XSD_DECL_NOTATION: return "notation";
    default: return "identity constraint";
    }
}

// The symbol space of a top-level schema element, -1 for none. Simple and
// complex types share one.
int32_t space_of(const char* x) {
    static const struct {
        const char* local;
        int32_t kind;
    } kSpaces[] = {{"element", XSD_DECL_ELEMENT},        {"attribute", XSD_DECL_ATTRIBUTE},
                   {"simpleType", XSD_DECL_COMPLEX_TYPE}, {"complexType", XSD_DECL_COMPLEX_TYPE},
                   {"group", XSD_DECL_GROUP},             {"attributeGroup", XSD_DECL_ATTRIBUTE_GROUP},
                   {"notation", XSD_DECL_NOTATION}};
    for (const auto& s : kSpaces)
        if (!strcmp(s.local, x)) return s.kind;
    return -1;
}

// Whether e is a child of an override that is no component of the schema:
// it replaces nothing in the documents the override reads, or another
// override replaces the same component.
bool left_out_override(const quorvel_xsd* xsd, const xsd_loaded_doc& d, quorvel_element* e, const char* x) {
    quorvel_element* p = quorvel_element_parent(e);
    const char* px = p ? xsd_schema_local_name(p) : nullptr;
    const char* name = attr(e, "name");
    if (!px || strcmp(px, "override") != 0 || !name) return false;
    // The table keeps simple and complex types apart.
    int32_t kind = strcmp(x, "simpleType") ? space_of(x) : XSD_DECL_SIMPLE_TYPE;
    return kind >= 0 && xsd_decl_find(xsd->decls, kind, d.target_namespace, name) != e;
}

// Whether e is in the schema only under conditions not decided here. The
// conditions of the versioning namespace are applied before any check runs
// (xsd_apply_conditions takes out what they leave out), so every element
// left is in the schema.
bool conditional(quorvel_element*) { return false; }

// For each document, whether it is read only through a conditional
// element or document (its components may not be in the schema at all).
bool* conditional_docs(const quorvel_xsd* xsd) {
    auto* out = static_cast<bool*>(quorvel_work_calloc((xsd->doc_count ? xsd->doc_count : 1) * sizeof(bool)));
    if (!out) return nullptr;
    for (uint64_t i = 0; i < xsd->doc_count; i++) {
        const xsd_loaded_doc& d = xsd->docs[i];
        if (!d.via) continue;
        quorvel_element* top = d.via;
        while (quorvel_element* up = quorvel_element_parent(top)) top = up;
        for (uint64_t j = 0; j < i; j++)
            if (xsd->docs[j].root == top) out[i] = out[j];
        out[i] = out[i] || conditional(d.via) || conditional(d.root);
    }
    if (xsd->doc_count) out[0] = conditional(xsd->docs[0].root);
    return out;
}

bool is_identity(const char* x) { return !strcmp(x, "key") || !strcmp(x, "unique") || !strcmp(x, "keyref"); }

// Fills names with every global component of the compilation; a second
// one of a space, namespace and name is an error. Identity constraints are
// added by the reference walk.
int collect_names(quorvel_xsd* xsd, xsd_decl_table* names, const bool* in_condition) {
    for (uint64_t i = 0; i < xsd->doc_count; i++) {
        const xsd_loaded_doc& d = xsd->docs[i];
        if (d.skip || in_condition[i]) continue;
        for (quorvel_element* k = xsd_first_child_element(d.root); k; k = xsd_next_element(k)) {
            const char* x = xsd_schema_local_name(k);
            const char* name = x ? attr(k, "name") : nullptr;
            int32_t kind = name ? space_of(x) : -1;
            // A component its version conditions leave out (or that holds
            // a condition not decided here) is not counted.
            if (kind < 0 || conditional(k)) continue;
            xsd_error_site(k);
            if (xsd_decl_find(names, kind, d.target_namespace, name))
                return fail(xsd, "sch-props-correct: a second global %s is named '%s'", kind_word(kind), name);
            if (!xsd_decl_add(names, kind, d.target_namespace, name, k, static_cast<int32_t>(i)))
                return fail(xsd, "out of memory");
        }
    }
    return 0;
}

// ---- Imports --------------------------------------------------------------------------------

int check_imports(quorvel_xsd* xsd) {
    for (uint64_t i = 0; i < xsd->doc_count; i++) {
        const xsd_loaded_doc& d = xsd->docs[i];
        if (d.skip) continue;
        const char* own = attr(d.root, "targetNamespace");
        for (quorvel_element* k = xsd_first_child_element(d.root); k; k = xsd_next_element(k)) {
            const char* x = xsd_schema_local_name(k);
            if (!x || strcmp(x, "import") != 0) continue;
            xsd_error_site(k);
            const char* ns = attr(k, "namespace");
            if (ns && !*ns) return fail(xsd, "src-import.1: the namespace of an import must not be empty");
            if (ns && own && !strcmp(ns, own))
                return fail(xsd, "src-import.1.1: the import of '%s' names the target namespace of its own document",
                            ns);
            if (!ns && !own)
                return fail(xsd,
                            "src-import.1.2: an import without a namespace stands in a document without a target "
                            "namespace");
        }
        // An imported document declares the namespace its import names.
        if (d.how == 2 && d.via) {
            const char* wanted = attr(d.via, "namespace");
            const char* got = attr(d.root, "targetNamespace");
            if ((wanted == nullptr) != (got == nullptr) || (wanted && strcmp(wanted, got) != 0))
                return fail(xsd, "src-import.3: the document imported for namespace '%s' has target namespace '%s'",
                            wanted ? wanted : "", got ? got : "");
        }
    }
    return 0;
}

// The namespaces a document imports ("" for an import without one),
// gathered once per document.
using import_list = quorvel_grow_array<const char*>;

bool gather_imports(const xsd_loaded_doc& d, import_list* out) {
    out->count = 0;
    for (quorvel_element* k = xsd_first_child_element(d.root); k; k = xsd_next_element(k)) {
        const char* x = xsd_schema_local_name(k);
        if (!x || strcmp(x, "import") != 0) continue;
        const char* imported = attr(k, "namespace");
        if (!out->push(imported ? imported : "")) return false;
    }
    return true;
}

// Whether document d may refer to components of namespace ns ("" none):
// its own, the schema namespace, or one it imports.
bool may_use(const xsd_loaded_doc& d, const import_list& imports, const char* ns) {
    const char* own = d.target_namespace ? d.target_namespace : "";
    if (!strcmp(ns, own) || !strcmp(ns, kXsdNamespace) || !strcmp(ns, kXmlNamespace) ||
        !strcmp(ns, kXsiNamespace))
        return true;
    for (size_t i = 0; i < imports.count; i++)
        if (!strcmp(imports.data[i], ns)) return true;
    return false;
}

// ---- References -----------------------------------------------------------------------------

enum class want { simple, complex, any_type, element, identity, unchecked };

// The schema element that holds e's type reference decides what it may
// name: a base under simpleType a simple type, under complexContent a
// complex one, under simpleContent either.
want base_kind(quorvel_element* e) {
    quorvel_element* p = quorvel_element_parent(e);
    const char* px = p ? xsd_schema_local_name(p) : nullptr;
    if (px && !strcmp(px, "simpleType")) return want::simple;
    if (px && !strcmp(px, "complexContent")) return want::complex;
    return want::any_type;
}

const char* want_word(want w) {
    switch (w) {
    case want::simple: return "simple type";
    case want::complex: return "complex type";
    case want::any_type: return "type";
    case want::element: return "element declaration";
    case want::identity: return "key or unique constraint";
    case want::unchecked: return "component";
    }
    return "";
}

struct ref_context {
    quorvel_xsd* xsd;
    // When set, every failure of the reference is told with this format
    // (one %s: the name as written).
    const char* message;
    const xsd_decl_table* names;
    const xsd_loaded_doc* doc;
    const import_list* imports;
};

bool builtin(want w, const char* local) {
    // xs:error is the type of no value, used by type alternatives.
    if (!strcmp(local, "error")) return w != want::complex;
    bool any = !strcmp(local, "anyType");
    if (w == want::complex) return any;
    if (w == want::simple) return xsd_builtin_known(local);
    return any || xsd_builtin_known(local);
}

uint64_t field_count(quorvel_element* ic) {
    uint64_t n = 0;
    for (quorvel_element* f = xsd_first_child_element(ic); f; f = xsd_next_element(f)) {
        const char* x = xsd_schema_local_name(f);
        if (x && !strcmp(x, "field")) n++;
    }
    return n;
}

// A reference at e that fails: nothing when e's version conditions may
// leave it out of the schema, else the context's message when it has one,
// else the format's.
int refuse(const ref_context& c, quorvel_element* e, const char* text, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int refuse(const ref_context& c, quorvel_element* e, const char* text, const char* format, ...) {
    if (conditional(e)) return 0;
    xsd_error_site(e);
    if (c.message) return fail(c.xsd, c.message, text);
    char message[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    xsd_set_error(c.xsd, message);
    return -1;
}

// Resolves one QName written at e as a reference of kind w.
int check_qname(const ref_context& c, quorvel_element* e, const char* attribute, const char* qname, size_t len,
                want w) {
    // QName values are read with surrounding space collapsed.
    while (len && (*qname == ' ' || *qname == '\t' || *qname == '\n' || *qname == '\r')) qname++, len--;
    while (len && (qname[len - 1] == ' ' || qname[len - 1] == '\t' || qname[len - 1] == '\n' || qname[len - 1] == '\r'))
        len--;
    if (len == 0) return 0;
    // The name as a string of its own: on the stack when short, else on
    // the heap (names have no length limit).
    struct name_copy {
        char small[256];
        char* text = small;
        ~name_copy() {
            if (text != small) quorvel_work_free(text);
        }
    } copy;
    if (len >= sizeof copy.small) {
        copy.text = static_cast<char*>(quorvel_work_alloc(len + 1));
        if (!copy.text) {
            copy.text = copy.small;
            return fail(c.xsd, "out of memory");
        }
    }
    char* text = copy.text;
    memcpy(text, qname, len);
    text[len] = '\0';
    const char* ns;
    const char* local;
    if (!xsd_resolve_qname(e, text, &ns, &local) || !*local)
        return refuse(c, e, text, "src-resolve: the %s '%s' has a prefix bound to no namespace", attribute, text);
    // A document without a target namespace, included into one, refers
    // to its own components in the includer's namespace.
    if (!*ns && c.doc->target_namespace && !attr(c.doc->root, "targetNamespace")) ns = c.doc->target_namespace;
    if (!may_use(*c.doc, *c.imports, ns))
        return refuse(c, e, text, "src-resolve.4: the %s '%s' names namespace '%s', which its document does not import",
                      attribute, text, ns);
    // A built-in type or xs:error is taken whatever the table holds; most
    // type references name one, so they need no table search.
    if (w != want::identity && !strcmp(ns, kXsdNamespace) && builtin(w, local)) return 0;
    const char* key_ns = *ns ? ns : nullptr;
    bool found = false;
    switch (w) {
    case want::simple:
        found = xsd_decl_find(c.xsd->decls, XSD_DECL_SIMPLE_TYPE, key_ns, local) != nullptr;
        break;
    case want::complex:
        found = xsd_decl_find(c.xsd->decls, XSD_DECL_COMPLEX_TYPE, key_ns, local) != nullptr;
        break;
    case want::any_type:
        found = xsd_decl_find(c.xsd->decls, XSD_DECL_COMPLEX_TYPE, key_ns, local) ||
                xsd_decl_find(c.xsd->decls, XSD_DECL_SIMPLE_TYPE, key_ns, local);
        break;
    case want::element:
        found = xsd_decl_find(c.xsd->decls, XSD_DECL_ELEMENT, key_ns, local) != nullptr;
        break;
    case want::unchecked:
        return 0;
    case want::identity: {
        quorvel_element* target = xsd_decl_find(c.names, kIdentityKind, key_ns, local);
        const char* tx = target ? xsd_schema_local_name(target) : nullptr;
        if (tx && strcmp(tx, "keyref") != 0) {
            if (field_count(target) != field_count(e))
                return refuse(c, e, text, "c-props-correct.2: keyref '%s' has not as many fields as '%s' it refers to",
                              attr(e, "name") ? attr(e, "name") : "", text);
            return 0;
        }
        break;
    }
    }
    if (found || (!strcmp(ns, kXsdNamespace) && builtin(w, local))) return 0;
    return refuse(c, e, text, "src-resolve: the %s '%s' does not name a %s", attribute, text, want_word(w));
}

// A whitespace-separated list of QNames.
int check_qname_list(const ref_context& c, quorvel_element* e, const char* attribute, want w) {
    const char* v = attr(e, attribute);
    if (!v) return 0;
    for (const char* p = v; *p;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        if (p > s && check_qname(c, e, attribute, s, static_cast<size_t>(p - s), w)) return -1;
    }
    return 0;
}

// ---- Identity-constraint paths --------------------------------------------------------------

// A reader of the path subset identity constraints allow:
//   selector: path ('|' path)*, path: ('.//')? step ('/' step)*,
//   step: '.' | nametest | 'child::' nametest,
//   a field's path may end in '@' nametest or 'attribute::' nametest;
//   nametest: QName | '*' | NCName ':*' (no space inside), prefixes bound.
// Space may stand between the other tokens.
struct path_reader {
    const char* p;
    quorvel_element* at;

    void space() {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    }
    static bool name_start(unsigned char ch) {
        return ch == '_' || ch >= 0x80 || static_cast<unsigned>((ch | 0x20) - 'a') < 26u;
    }
    static bool name_char(unsigned char ch) {
        return name_start(ch) || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
    }
    size_t ncname(const char* s) const {
        if (!name_start(static_cast<unsigned char>(*s))) return 0;
        size_t n = 1;
        while (name_char(static_cast<unsigned char>(s[n]))) n++;
        return n;
    }
    // nametest at p; false when there is none or its prefix is unbound.
    bool nametest() {
        if (*p == '*') {
            p++;
            return true;
        }
        size_t n = ncname(p);
        if (!n) return false;
        if (p[n] == ':' && p[n + 1] != ':') {
            const char* prefix = p;
            const char* bound = xsd_ns_for_prefix(at, prefix, n);
            if (!bound || !*bound) return false;
            p += n + 1;
            if (*p == '*') {
                p++;
                return true;
            }
            size_t m = ncname(p);
            if (!m) return false;
            p += m;
            return true;
        }
        p += n;
        return true;
    }
    bool keyword(const char* word) {
        size_t n = strlen(word);
        if (strncmp(p, word, n) != 0) return false;
        const char* q = p + n;
        while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r') q++;
        if (q[0] != ':' || q[1] != ':') return false;
        p = q + 2;
        space();
        return true;
    }
    // One step; *attribute set when it was an attribute step (fields only).
    bool step(bool field, bool* attribute) {
        *attribute = false;
        if (*p == '.') {
            p++;
            return true;
        }
        if (field && *p == '@') {
            p++;
            space();
            *attribute = true;
            return nametest();
        }
        if (field && keyword("attribute")) {
            *attribute = true;
            return nametest();
        }
        if (keyword("child")) return nametest();
        return nametest();
    }
    bool path(bool field) {
        space();
        // './/' is the tokens '.' and '//': space may stand between them.
        if (*p == '.') {
            const char* q = p + 1;
            while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r') q++;
            if (q[0] == '/' && q[1] == '/') {
                p = q + 2;
                space();
            }
        }
        for (;;) {
            bool attribute = false;
            if (!step(field, &attribute)) return false;
            space();
            if (attribute || *p != '/') return true;
            p++;
            if (*p == '/') return false;
            space();
        }
    }
    bool whole(bool field) {
        for (;;) {
            if (!path(field)) return false;
            space();
            if (*p == '\0') return true;
            if (*p != '|') return false;
            p++;
        }
    }
};

int check_path(quorvel_xsd* xsd, quorvel_element* e, bool field) {
    const char* xpath = attr(e, "xpath");
    if (!xpath) return 0;
    path_reader r{xpath, e};
    if (r.whole(field)) return 0;
    xsd_error_site(e);
    return fail(xsd, "c-selector-xpath: the %s path '%.200s' is not one identity constraints allow",
                field ? "field" : "selector", xpath);
}

// ---- Element particles of one name in one content model -------------------------------------

// The type of an element particle: a named type (namespace and local name)
// or the particle's own inline type (anonymous: `inline_at` set).
struct particle_type {
    const char* ns;
    const char* local;
    quorvel_element* inline_at;
};

bool same_type(const particle_type& a, const particle_type& b) {
    if (a.inline_at || b.inline_at) return a.inline_at == b.inline_at;
    return !strcmp(a.ns, b.ns) && !strcmp(a.local, b.local);
}

// The type a declaration gives its elements (a global one for a reference).
particle_type type_of(const xsd_loaded_doc& d, quorvel_element* decl) {
    if (const char* t = attr(decl, "type")) {
        const char* ns;
        const char* local;
        if (xsd_resolve_qname(decl, t, &ns, &local) && *local) {
            if (!*ns && d.target_namespace && !attr(d.root, "targetNamespace")) ns = d.target_namespace;
            return {ns, local, nullptr};
        }
        return {"", t, nullptr};
    }
    for (quorvel_element* k = xsd_first_child_element(decl); k; k = xsd_next_element(k)) {
        const char* x = xsd_schema_local_name(k);
        if (x && (!strcmp(x, "complexType") || !strcmp(x, "simpleType"))) return {nullptr, nullptr, decl};
    }
    // No type: the type of the substitution group head, else anyType;
    // a head is not followed, so the declaration stands for its own.
    if (attr(decl, "substitutionGroup")) return {nullptr, nullptr, decl};
    return {kXsdNamespace, "anyType", nullptr};
}

bool qualified_local(const xsd_loaded_doc& d, quorvel_element* e) {
    const char* f = attr(e, "form");
    if (!f) f = attr(d.root, "elementFormDefault");
    return f && !strcmp(f, "qualified");
}

// What the content-model walk does at a schema element, told by its local
// name with one comparison at most: compare an element particle, follow a
// group reference, enter a model group or derivation, or pass it by.
enum class particle_site { other, element, group_ref, enter };

particle_site particle_site_of(const char* x) {
    switch (x[0]) {
    case 'e':  // element, extension
        if (!strcmp(x, "element")) return particle_site::element;
        return !strcmp(x, "extension") ? particle_site::enter : particle_site::other;
    case 'g':  // group
        return !strcmp(x, "group") ? particle_site::group_ref : particle_site::other;
    case 's':  // sequence
        return !strcmp(x, "sequence") ? particle_site::enter : particle_site::other;
    case 'c':  // choice, complexContent
        return !strcmp(x, "choice") || !strcmp(x, "complexContent") ? particle_site::enter : particle_site::other;
    case 'a':  // all
        return !strcmp(x, "all") ? particle_site::enter : particle_site::other;
    case 'r':  // restriction
        return !strcmp(x, "restriction") ? particle_site::enter : particle_site::other;
    default:
        return particle_site::other;
    }
}

// Every complex type's content model, with the groups it references: two
// element particles of one name and namespace must have one type. Each
// type gets its own key space in one hash table, emptied between types.
struct consistency {
    quorvel_xsd* xsd;
    xsd_decl_table* seen;
    quorvel_grow_array<quorvel_element*> work;
    quorvel_grow_array<quorvel_element*> groups;
    int32_t space = 1000;

    void release() {
        work.release();
        groups.release();
        xsd_decl_table_free(seen);
    }

    // Empties the table between types, so that it stays the size of one
    // content model (small, in cache) instead of holding every particle of
    // the schema: a table much larger than what the last type used is
    // dropped rather than cleared, which keeps the clearing linear.
    void clear_seen() {
        if (!seen->count) return;
        uint64_t capacity = seen->mask + 1;
        if (capacity <= seen->count * 8 + 64) {
            memset(seen->entries, 0, capacity * sizeof(xsd_decl_entry));
        } else {
            quorvel_work_free(seen->entries);
            seen->entries = nullptr;
            seen->mask = 0;
        }
        seen->count = 0;
    }

    int check_type(const xsd_loaded_doc& d, uint64_t i, quorvel_element* type) {
        space++;
        clear_seen();
        work.count = 0;
        groups.count = 0;
        for (quorvel_element* k = xsd_first_child_element(type); k; k = xsd_next_element(k))
            if (!work.push(k)) return fail(xsd, "out of memory");
        while (work.count) {
            quorvel_element* e = work.data[--work.count];
            const char* x = xsd_schema_local_name(e);
            if (!x) continue;
            particle_site site = particle_site_of(x);
            if (site == particle_site::other) continue;
            if (site == particle_site::element) {
                const char* ns = "";
                const char* local = attr(e, "name");
                // The declaration (and its document) that gives the type:
                // the particle itself or the global one it refers to. The
                // types are read only when a second particle of the name
                // comes, which is rare.
                quorvel_element* decl = e;
                int32_t decl_doc = static_cast<int32_t>(i);
                if (const char* ref = attr(e, "ref")) {
                    if (!xsd_resolve_qname(e, ref, &ns, &local) || !*local) continue;
                    if (!*ns && d.target_namespace && !attr(d.root, "targetNamespace")) ns = d.target_namespace;
                    decl = xsd_decl_find_in(xsd->decls, XSD_DECL_ELEMENT, *ns ? ns : nullptr, local, &decl_doc);
                    if (!decl) continue;
                } else {
                    if (!local) continue;
                    if (qualified_local(d, e) && d.target_namespace) ns = d.target_namespace;
                }
                int32_t at = 0;
                quorvel_element* first = xsd_decl_find_in(seen, space, *ns ? ns : nullptr, local, &at);
                if (!first) {
                    if (!xsd_decl_add(seen, space, *ns ? ns : nullptr, local, e, static_cast<int32_t>(i)))
                        return fail(xsd, "out of memory");
                    continue;
                }
                particle_type t = type_of(xsd->docs[decl_doc], decl);
                particle_type other{};
                if (attr(first, "ref")) {
                    // A reference was filed under its declaration's name.
                    int32_t rat = 0;
                    quorvel_element* rdecl =
                        xsd_decl_find_in(xsd->decls, XSD_DECL_ELEMENT, *ns ? ns : nullptr, local, &rat);
                    other = rdecl ? type_of(xsd->docs[rat], rdecl) : t;
                } else {
                    other = type_of(xsd->docs[at], first);
                }
                if (!same_type(t, other) && !conditional(e) && !conditional(first)) {
                    xsd_error_site(e);
                    return fail(xsd,
                                "cos-element-consistent: two elements named '%s' in the content model of one "
                                "type have different types",
                                local);
                }
                continue;
            }
            if (site == particle_site::group_ref) {
                const char* ref = attr(e, "ref");
                const char* ns;
                const char* local;
                if (!ref || !xsd_resolve_qname(e, ref, &ns, &local) || !*local) continue;
                if (!*ns && d.target_namespace && !attr(d.root, "targetNamespace")) ns = d.target_namespace;
                quorvel_element* g = xsd_decl_find(xsd->decls, XSD_DECL_GROUP, *ns ? ns : nullptr, local);
                if (!g) continue;
                // Each group once per type: that also ends circles.
                bool done = false;
                for (size_t j = 0; j < groups.count && !done; j++) done = groups.data[j] == g;
                if (done || groups.count >= 64) continue;
                if (!groups.push(g)) return fail(xsd, "out of memory");
                e = g;
            }
            for (quorvel_element* k = xsd_first_child_element(e); k; k = xsd_next_element(k))
                if (!work.push(k)) return fail(xsd, "out of memory");
        }
        return 0;
    }
};

// What the reference walk does at a schema element, told by its local
// name. Facets and model groups, the bulk of a schema, are "other": the
// first letter sends most of them away after one comparison at most.
enum class site { other, element, attribute, complex_type, derivation, list, member_union, group_ref, identity, path };

site site_of(const char* x) {
    switch (x[0]) {
    case 'a':  // attribute, attributeGroup
        if (!strcmp(x, "attribute")) return site::attribute;
        return !strcmp(x, "attributeGroup") ? site::group_ref : site::other;
    case 'c':  // complexType
        return !strcmp(x, "complexType") ? site::complex_type : site::other;
    case 'e':  // element, extension
        if (!strcmp(x, "element")) return site::element;
        return !strcmp(x, "extension") ? site::derivation : site::other;
    case 'f':  // field
        return !strcmp(x, "field") ? site::path : site::other;
    case 'g':  // group
        return !strcmp(x, "group") ? site::group_ref : site::other;
    case 'k':  // key, keyref
    case 'u':  // unique, union
        if (!strcmp(x, "union")) return site::member_union;
        return is_identity(x) ? site::identity : site::other;
    case 'l':  // list
        return !strcmp(x, "list") ? site::list : site::other;
    case 'r':  // restriction
        return !strcmp(x, "restriction") ? site::derivation : site::other;
    case 's':  // selector
        return !strcmp(x, "selector") ? site::path : site::other;
    default:
        return site::other;
    }
}

// One walk of each document: identity-constraint names, the references of
// every schema element, identity-constraint paths and the content models
// of complex types. Keyrefs are resolved at the end, once every identity
// constraint of the compilation is known.
int check_references(quorvel_xsd* xsd, xsd_decl_table* names, const bool* in_condition) {
    struct keyref_at {
        quorvel_element* keyref;
        uint64_t doc;
    };
    quorvel_grow_array<keyref_at> keyrefs;
    import_list imports;
    consistency types{xsd, static_cast<xsd_decl_table*>(quorvel_work_calloc(sizeof(xsd_decl_table))), {}, {}};
    int r = types.seen ? 0 : fail(xsd, "out of memory");
    for (uint64_t i = 0; i < xsd->doc_count && !r; i++) {
        const xsd_loaded_doc& d = xsd->docs[i];
        if (d.skip || in_condition[i]) continue;
        if (!gather_imports(d, &imports)) {
            r = fail(xsd, "out of memory");
            break;
        }
        ref_context c{xsd, nullptr, names, &d, &imports};
        ref_context item = c;
        item.message = "list item type '%s' does not resolve to a simple type";
        ref_context member = c;
        member.message = "union member type '%s' does not resolve to a simple type";
        r = walk(d.root, [&](quorvel_element* e, const char* x) {
            // The documents an override names are read with the others;
            // its children that replace nothing are no components, and
            // references to them resolve to nothing.
            if (left_out_override(xsd, d, e, x)) return 1;
            switch (site_of(x)) {
            case site::other:
                return 0;
            case site::element: {
                const char* ref = attr(e, "ref");
                if (ref && check_qname(c, e, "ref", ref, strlen(ref), want::unchecked)) return -1;
                if (const char* t = attr(e, "type"); t && check_qname(c, e, "type", t, strlen(t), want::any_type))
                    return -1;
                return check_qname_list(c, e, "substitutionGroup", want::element);
            }
            case site::attribute: {
                const char* ref = attr(e, "ref");
                if (ref && check_qname(c, e, "ref", ref, strlen(ref), want::unchecked)) return -1;
                const char* t = attr(e, "type");
                return t ? check_qname(c, e, "type", t, strlen(t), want::simple) : 0;
            }
            case site::complex_type:
                return conditional(e) ? 0 : types.check_type(d, i, e);
            case site::derivation: {
                const char* b = attr(e, "base");
                return b ? check_qname(c, e, "base", b, strlen(b), base_kind(e)) : 0;
            }
            case site::list: {
                const char* t = attr(e, "itemType");
                return t ? check_qname(item, e, "itemType", t, strlen(t), want::simple) : 0;
            }
            case site::member_union:
                return check_qname_list(member, e, "memberTypes", want::simple);
            // References to elements, attributes and groups are resolved
            // by the reference check; their namespace must be one the
            // document may use.
            case site::group_ref: {
                const char* ref = attr(e, "ref");
                return ref ? check_qname(c, e, "ref", ref, strlen(ref), want::unchecked) : 0;
            }
            case site::identity: {
                const char* name = attr(e, "name");
                if (name && !conditional(e)) {
                    if (xsd_decl_find(names, kIdentityKind, d.target_namespace, name))
                        return fail(xsd, "sch-props-correct: a second identity constraint is named '%s'", name);
                    if (!xsd_decl_add(names, kIdentityKind, d.target_namespace, name, e, static_cast<int32_t>(i)))
                        return fail(xsd, "out of memory");
                }
                if (x[3] == 'r' && attr(e, "refer") && !keyrefs.push({e, i})) return fail(xsd, "out of memory");
                return 0;
            }
            case site::path:
                return check_path(xsd, e, x[0] == 'f');
            }
            return 0;
        });
    }
    for (size_t k = 0; k < keyrefs.count && !r; k++) {
        const xsd_loaded_doc& d = xsd->docs[keyrefs.data[k].doc];
        if (!gather_imports(d, &imports)) {
            r = fail(xsd, "out of memory");
            break;
        }
        ref_context c{xsd, nullptr, names, &d, &imports};
        quorvel_element* e = keyrefs.data[k].keyref;
        const char* refer = attr(e, "refer");
        r = check_qname(c, e, "refer", refer, strlen(refer), want::identity);
    }
    keyrefs.release();
    imports.release();
    types.release();
    return r;
}

}  // namespace

int xsd_check_components(quorvel_xsd* xsd) {
    if (!xsd || !xsd->docs || !xsd->decls) return 0;
    auto* names = static_cast<xsd_decl_table*>(quorvel_work_calloc(sizeof(xsd_decl_table)));
    bool* in_condition = conditional_docs(xsd);
    if (!names || !in_condition) {
        quorvel_work_free(names);
        quorvel_work_free(in_condition);
        return fail(xsd, "out of memory");
    }
    // The names are about as many as the declarations the compiler holds:
    // sized for them once, the table is not grown and rehashed on the way.
    uint64_t capacity = 64;
    while (capacity < (xsd->decls->count + 1) * 2) capacity *= 2;
    names->entries = static_cast<xsd_decl_entry*>(quorvel_work_calloc(capacity * sizeof(xsd_decl_entry)));
    if (names->entries) names->mask = capacity - 1;
    int r = collect_names(xsd, names, in_condition);
    if (!r) r = check_imports(xsd);
    if (!r) r = check_references(xsd, names, in_condition);
    xsd_decl_table_free(names);
    quorvel_work_free(in_condition);
    return r;
}
