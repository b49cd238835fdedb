// Constructs of XML Schema 1.1 in a schema compiled by the 1.0 rules. The
// compiler captures assertions, type alternatives, open content, the
// default attribute group, the notNamespace/notQName exclusions of
// wildcards and xpathDefaultNamespace only when the main schema document says version="1.1"; in any
// other schema they would be read and then left out of validation, so
// that an instance they should refuse would pass. Such a schema is refused
// instead, with a message naming the construct, where it stands and how
// to turn version 1.1 on.
#include <cstdio>
#include <cstring>

#include "quorvel.h"
#include "xsd/xsd.h"

namespace {

// Elements that the conditions of the versioning namespace leave out are
// taken out before this check runs (xsd_apply_conditions): a construct of
// version 1.1 marked vc:minVersion="1.1" is gone from a 1.0 reading, and
// every construct still here is in the schema.

int refuse(quorvel_xsd* x, quorvel_element* e, const char* construct) {
    xsd_error_site(e);
    return xsd_check_fail(x,
                          "%s is a construct of XML Schema 1.1; this schema is read by the 1.0 rules: "
                          "say version=\"1.1\" on the main document's xs:schema to use it",
                          construct);
}

// The 1.1 construct e is or carries, or NULL.
const char* construct_of(quorvel_element* e, const char* local, bool is_root) {
    static const char* const kElements[][2] = {
        {"assert", "xs:assert"},           {"assertion", "the assertion facet"},
        {"alternative", "xs:alternative"}, {"openContent", "xs:openContent"},
        {"defaultOpenContent", "xs:defaultOpenContent"},
    };
    for (const auto& k : kElements)
        if (std::strcmp(local, k[0]) == 0) return k[1];
    if (is_root && quorvel_element_attribute(e, "defaultAttributes")) return "the defaultAttributes attribute";
    // The namespace of unprefixed names in identity-constraint paths: a
    // 1.0 reading would match those names in no namespace instead.
    if ((is_root || std::strcmp(local, "selector") == 0 || std::strcmp(local, "field") == 0) &&
        quorvel_element_attribute(e, "xpathDefaultNamespace"))
        return "the xpathDefaultNamespace attribute";
    if (std::strcmp(local, "any") == 0 || std::strcmp(local, "anyAttribute") == 0) {
        if (quorvel_element_attribute(e, "notNamespace")) return "the notNamespace attribute of a wildcard";
        if (quorvel_element_attribute(e, "notQName")) return "the notQName attribute of a wildcard";
    }
    return nullptr;
}

}  // namespace

int xsd_check_version_constructs(quorvel_xsd* x) {
    if (!x || x->is_1_1 || !x->docs) return 0;
    quorvel_grow_array<quorvel_element*> stack;
    int result = 0;
    for (uint64_t d = 0; d < x->doc_count && !result; d++) {
        if (!x->docs[d].root) continue;
        if (!stack.push(x->docs[d].root)) result = xsd_check_fail(x, "out of memory while checking the schema");
        while (stack.count && !result) {
            quorvel_element* e = stack.data[--stack.count];
            const char* local = xsd_schema_local_name(e);
            // Annotations hold no components; foreign elements none the
            // compiler reads.
            if (!local || std::strcmp(local, "annotation") == 0) continue;
            if (const char* construct = construct_of(e, local, e == x->docs[d].root)) {
                result = refuse(x, e, construct);
                break;
            }
            // Children pushed in reverse, so that the first construct in
            // document order is the one reported.
            size_t mark = stack.count;
            for (quorvel_element* k = xsd_first_child_element(e); k && !result; k = xsd_next_element(k))
                if (!stack.push(k)) result = xsd_check_fail(x, "out of memory while checking the schema");
            for (size_t i = mark, j = stack.count; !result && i + 1 < j; i++, j--) {
                quorvel_element* t = stack.data[i];
                stack.data[i] = stack.data[j - 1];
                stack.data[j - 1] = t;
            }
        }
        stack.count = 0;
    }
    stack.release();
    return result;
}
