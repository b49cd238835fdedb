// The 2.0 compound expressions over sequences: the sequence constructor,
// intersect and except, if, switch, for (positional variable, where, order
// by), let, the simple map "!" and the quantifiers.
//
// Every sequence made here owns each synthetic item it holds: items taken
// from a result the handler owns move over, items of anything else are
// copied. Variables are bound in a private overlay of the caller's variable
// set, so an outer binding of the same name is shadowed, never changed, and
// comes back when the construct ends; the caller's set is never written.
// Every failure inside a construct fails the construct with its message.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "core/core.h"
#include "dom/dom.h"
#include "xpath/decimal.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"

namespace {

using ast = quorvel_xpath_ast_node;
using nodeset = quorvel_xpath_node_set;
using result = quorvel_xpath_result;

// Compares the pointer value itself, so null and every value up to kXpathLowestItem count as
// non-items; the loops below skip such slots, including the ones append_result nulls out, without
// dereferencing them.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Attribute, namespace and carrier records are the kinds a node set may own and must duplicate
// when copied; any other kind is a tree node, shared by pointer and never freed by a set.
bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

// Records the memory failure on the context and returns null, so a handler can end with "return
// oom(c)".
result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// Takes s over in every case: a null s (such as a failed new_sequence) becomes a memory failure,
// and if the result cannot be made, s is freed here, so a caller never frees s after this call.
result* take_set(quorvel_xpath_context* c, nodeset* s) {
    if (!s) return oom(c);
    result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(s);
        return oom(c);
    }
    r->value.nodeset = s;
    return r;
}

// Wraps a truth value as a boolean result, stored as 1 or 0; a failed allocation is a memory
// failure.
result* boolean_value(quorvel_xpath_context* c, bool v) {
    result* r = xpath_result_new(XPATH_BOOLEAN);
    if (!r) return oom(c);
    r->value.boolean = v ? 1 : 0;
    return r;
}

// Adds a copy of n (a node as it is, a synthetic node duplicated).
bool add_copy(nodeset* s, quorvel_node* n) {
    // A tree node goes in as the same pointer, since the set will not free it.
    if (!is_synthetic(n)) return xpath_nodeset_add_fast(s, n) != 0;
    // A synthetic record gets its own duplicate, so the new set can own and free it independently
    // of the set n came from.
    quorvel_node* d = xpath_synthetic_duplicate(n);
    if (!d) return false;
    if (!xpath_nodeset_add_fast(s, d)) {
        // The duplicate is disposed of when the add fails, so nothing leaks; n itself is untouched
        // either way.
        xpath_nodeset_dispose_node(d);
        return false;
    }
    return true;
}

// Whether an item of a sequence is a node (a tree node, an attribute or
// namespace record, or a carrier that refers to a node).
bool node_item(const quorvel_node* n) {
    // Every non-carrier kind (tree node, attribute record, namespace record) counts as a node.
    if (n->kind != kXpathCarrierNode) return true;
    auto* k = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    const char* t = k->text ? k->text : "";
    // A null text reads as empty, and t[1] is only read after t[0] matched the tag mark, so a
    // short text is never overrun; a carrier is a node when it refers to one or its tag marks a
    // node reference or attribute.
    return k->ref_kind == XPATH_REF_NODE || (t[0] == kXpathTagMark && (t[1] == kXpathTagNodeRef || t[1] == kXpathTagAttribute));
}

}  // namespace

// Exported form of node_item for code outside this file.
bool xpath_item_is_node(const quorvel_node* item) { return node_item(item); }

namespace {

// Whether freeing s frees n: each synthetic kind has its own ownership flag, and a tree node is
// never owned.
bool owned_by(const nodeset* s, const quorvel_node* n) {
    return (n->kind == kXpathAttributeNode && s->owns_attributes) ||
           (n->kind == kXpathNamespaceNode && s->owns_namespaces) ||
           (n->kind == kXpathCarrierNode && s->owns_carriers);
}

// ---- Identity of nodes (two records of one attribute or namespace node are one node) ----------------

bool same_node(const quorvel_node* a, const quorvel_node* b) {
    // The same record is always the same node.
    if (a == b) return true;
    if (a->kind != b->kind) return false;
    if (a->kind == kXpathAttributeNode) {
        auto* x = reinterpret_cast<const quorvel_xpath_attribute_node*>(a);
        auto* y = reinterpret_cast<const quorvel_xpath_attribute_node*>(b);
        // Two ownerless attribute records are one node only when they carry the same nonzero
        // identity; an identity of zero never matches another record.
        if (!x->owner && !y->owner) return x->identity && x->identity == y->identity;
        // Attribute records of one owner element are the same node when their names match exactly.
        return x->owner && x->owner == y->owner && !std::strcmp(x->name, y->name);
    }
    if (a->kind == kXpathNamespaceNode) {
        auto* x = reinterpret_cast<const quorvel_xpath_namespace_node*>(a);
        auto* y = reinterpret_cast<const quorvel_xpath_namespace_node*>(b);
        // Namespace records are one node when they share a parent and prefix, a null prefix being
        // equal to an empty one.
        return x->parent && x->parent == y->parent &&
               !std::strcmp(x->prefix ? x->prefix : "", y->prefix ? y->prefix : "");
    }
    // Distinct pointers of any other kind (tree nodes, carriers) are distinct nodes.
    return false;
}

// Must agree with same_node: records that same_node calls equal hash from the same base (owner,
// identity or parent) and the same name bytes, and the kind is mixed in as well.
uint64_t identity_hash(const quorvel_node* n) {
    const void* base = n;
    const char* name = nullptr;
    if (n->kind == kXpathAttributeNode) {
        auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
        if (a->owner) base = a->owner, name = a->name;
        else if (a->identity) base = reinterpret_cast<const void*>(static_cast<uintptr_t>(a->identity));
    } else if (n->kind == kXpathNamespaceNode) {
        auto* s = reinterpret_cast<const quorvel_xpath_namespace_node*>(n);
        if (s->parent) base = s->parent, name = s->prefix ? s->prefix : "";
    }
    // Starts from the base pointer scaled by a fixed odd multiplier, so nearby addresses spread
    // across the table.
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(base)) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(n->kind) << 7;
    // Folds in each byte of the attribute name or namespace prefix; an empty or null name adds
    // nothing.
    for (; name && *name; name++) h = (h ^ static_cast<unsigned char>(*name)) * 0x100000001B3ull;
    // Folds high bits down, because the table indexes by the low bits alone.
    return h ^ (h >> 29);
}

// An open-addressing set of node identities.
struct identity_set {
    // Slots borrow pointers to the items of the set the table was built from, so that set must
    // outlive every contains call; a null slot is empty.
    const quorvel_node** slots = nullptr;
    size_t mask = 0;

    // The capacity is a power of two of at least 16 and at least twice the item count, keeping the
    // table at most half full so a probe always reaches an empty slot; for example 20 items give
    // 16, then 32, then 64.
    bool build(const nodeset* s) {
        size_t n = s ? s->count : 0, capacity = 16;
        while (capacity < n * 2) capacity <<= 1;
        slots = static_cast<const quorvel_node**>(quorvel_plain_calloc(capacity, sizeof(quorvel_node*)));
        // On allocation failure slots stays null and contains must not be called.
        if (!slots) return false;
        mask = capacity - 1;
        for (size_t i = 0; i < n; i++) {
            const quorvel_node* x = s->items[i];
            // Non-item slots of the source set are skipped.
            if (!is_item(x)) continue;
            size_t k = static_cast<size_t>(identity_hash(x)) & mask;
            while (slots[k] && !same_node(slots[k], x)) k = (k + 1) & mask;
            slots[k] = x;
        }
        return true;
    }
    bool contains(const quorvel_node* x) const {
        // Probes the same sequence build used; the loop ends because the table always keeps empty
        // slots.
        size_t k = static_cast<size_t>(identity_hash(x)) & mask;
        for (; slots[k]; k = (k + 1) & mask)
            if (same_node(slots[k], x)) return true;
        return false;
    }
    // Frees only the slot array; the nodes belong to the source set.
    ~identity_set() { std::free(slots); }
};

// ---- Binding scopes ----------------------------------------------------------------------------------

void binding_value_free(quorvel_xpath_variable_binding* b) {
    // Frees a string or sequence value and resets the binding to boolean false with no type name,
    // so it can be rebound again and again without leaking, and a second call does nothing.
    if (b->kind == XPATH_BIND_STRING) xpath_small_free(b->value.string);
    if (b->kind == XPATH_BIND_NODESET) xpath_nodeset_free(b->value.nodeset);
    b->kind = XPATH_BIND_BOOLEAN;
    b->value.boolean = 0;
    b->type_name = nullptr;
}

// The bindings one construct makes, seen by its sub-expressions through an
// overlay: a set of the construct's own bindings whose outer set is the
// enclosing one, so that they shadow those of the same name. A scope opens
// for every evaluation of its construct (once per tuple inside a FLWOR):
// its blocks are the thread's reused small ones.
struct scope {
    // The context whose variable set is swapped while the scope is open.
    quorvel_xpath_context* c;
    // The caller's set, put back by the destructor.
    quorvel_xpath_variable_set* outer;
    // The set installed while open: this scope's bindings, then outer through its outer link.
    quorvel_xpath_variable_set overlay{};
    // Bindings made by this scope, in creation order; the scope frees them.
    quorvel_xpath_variable_binding** own = nullptr;
    size_t own_count = 0;
    // Set only once open has installed the overlay, so the destructor restores the caller's set
    // only when it was replaced.
    bool ready = false;

    // Nothing is allocated or installed until open is called.
    explicit scope(quorvel_xpath_context* context) : c(context), outer(context->variables) {}

    // The overlay holds this scope's bindings alone, in front of the
    // enclosing set: opening a scope costs the same however many
    // variables are in scope around it.
    bool open(size_t expected) {
        // Room for one more binding than expected, matching the bound slot enforces.
        overlay.capacity = expected + 1;
        overlay.bindings =
            static_cast<quorvel_xpath_variable_binding**>(xpath_small_alloc(overlay.capacity * sizeof(void*)));
        own = static_cast<quorvel_xpath_variable_binding**>(xpath_small_alloc((expected + 1) * sizeof(void*)));
        // If either block is missing, the context keeps the caller's set and the destructor frees
        // what was allocated.
        if (!overlay.bindings || !own) return false;
        overlay.count = 0;
        overlay.outer = outer;
        // From here until the destructor, variable lookups see this scope's bindings before any
        // outer one of the same name.
        c->variables = &overlay;
        ready = true;
        return true;
    }

    // A binding of this scope for name (made on first use, then reused).
    quorvel_xpath_variable_binding* slot(const char* name, size_t length, size_t expected) {
        // Matches on exactly length bytes followed by the terminator, so "a" does not match a
        // binding named "ab".
        for (size_t i = 0; i < own_count; i++)
            if (!std::strncmp(own[i]->name, name, length) && own[i]->name[length] == '\0') return own[i];
        // Refuses a new binding past expected + 1, the size of both arrays; for example open(1)
        // allows two bindings.
        if (own_count > expected) return nullptr;
        auto* b = static_cast<quorvel_xpath_variable_binding*>(xpath_small_alloc(sizeof(quorvel_xpath_variable_binding)));
        if (!b) return nullptr;
        // Zeroed first, so the value fields are empty before the kind is set.
        std::memset(b, 0, sizeof(quorvel_xpath_variable_binding));
        b->name = static_cast<char*>(xpath_small_alloc(length + 1));
        if (!b->name) {
            xpath_small_free(b);
            return nullptr;
        }
        std::memcpy(b->name, name, length);
        b->name[length] = '\0';
        b->kind = XPATH_BIND_BOOLEAN;
        // Recorded for freeing by this scope and made visible through the overlay at once.
        own[own_count++] = b;
        overlay.bindings[overlay.count++] = b;
        return b;
    }

    ~scope() {
        // The caller's variable set comes back before the bindings are freed, so no lookup can
        // reach a freed binding once the scope ends.
        if (ready) c->variables = outer;
        for (size_t i = 0; i < own_count; i++) {
            binding_value_free(own[i]);
            xpath_small_free(own[i]->name);
            xpath_small_free(own[i]);
        }
        xpath_small_free(own);
        xpath_small_free(overlay.bindings);
    }
};

// Binds b to one item: an untagged string carrier as a string, any other
// item as a one-item sequence holding (a copy of) it.
bool bind_item(quorvel_xpath_variable_binding* b, quorvel_node* item) {
    // Releases the previous tuple's value first, so rebinding on every iteration does not leak.
    binding_value_free(b);
    if (item->kind == kXpathCarrierNode) {
        auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        const char* t = carrier->text ? carrier->text : "";
        // A carrier with no tag, no node reference and no type label is a plain string; its text
        // is copied by its length field.
        if (t[0] != kXpathTagMark && carrier->ref_kind == XPATH_REF_NONE && !carrier->type_label) {
            char* copy = static_cast<char*>(xpath_small_alloc(carrier->length + 1));
            if (!copy) return false;
            std::memcpy(copy, t, carrier->length);
            copy[carrier->length] = '\0';
            b->kind = XPATH_BIND_STRING;
            b->value.string = copy;
            return true;
        }
    }
    // Any other item becomes a one-item sequence that owns every synthetic kind.
    nodeset* s = xpath_nodeset_new();
    if (!s) return false;
    s->owns_attributes = s->owns_namespaces = s->owns_carriers = 1;
    s->is_sequence = 1;
    // add_copy duplicates a synthetic item, so the binding never shares a record with the domain
    // set that owns the original.
    if (!add_copy(s, item)) {
        xpath_nodeset_free(s);
        return false;
    }
    b->kind = XPATH_BIND_NODESET;
    b->value.nodeset = s;
    return true;
}

bool bind_number(quorvel_xpath_variable_binding* b, double v) {
    // Used for the positional variable; the old value is released first.
    binding_value_free(b);
    b->kind = XPATH_BIND_NUMBER;
    b->value.number = v;
    return true;
}

// Declared ahead, since bind_value uses it and family_letter comes after.
bool has_family_type(const result* r);

// Binds b to a whole value, taking it over. Typed scalars become one typed
// item, so their type survives the binding.
bool bind_value(quorvel_xpath_variable_binding* b, result* r) {
    // Consumes r on every path, success or failure: r is freed at the end.
    binding_value_free(b);
    bool ok = true;
    switch (r->kind) {
    case XPATH_NODESET: {
        nodeset* s = r->value.nodeset;
        // Detached from r, so freeing r does not free the set the binding keeps.
        r->value.nodeset = nullptr;
        // A result with no set binds to a fresh empty sequence.
        if (!s) {
            s = xpath_nodeset_new();
            if (s) s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
        } else if (!s->owns_attributes || !s->owns_namespaces || !s->owns_carriers) {
            // Make the binding own every synthetic item it holds.
            nodeset* copy = xpath_nodeset_new_with_capacity(s->count);
            // The copy owns every synthetic kind; items of s are tree nodes shared by pointer or
            // synthetic records duplicated, and s is freed afterwards, releasing only what it
            // owned.
            if (copy) {
                copy->owns_attributes = copy->owns_namespaces = copy->owns_carriers = 1;
                copy->is_sequence = s->is_sequence;
                // The loop stops once a failed add has freed the copy and set it to null.
                for (size_t i = 0; i < s->count && copy; i++)
                    if (is_item(s->items[i]) && !add_copy(copy, s->items[i])) {
                        xpath_nodeset_free(copy);
                        copy = nullptr;
                    }
            }
            // s is freed whether or not the copy succeeded.
            xpath_nodeset_free(s);
            s = copy;
        }
        // A failed allocation leaves the binding as binding_value_free left it.
        ok = s != nullptr;
        if (ok) {
            b->kind = XPATH_BIND_NODESET;
            b->value.nodeset = s;
        }
        break;
    }
    case XPATH_BOOLEAN:
        b->kind = XPATH_BIND_BOOLEAN;
        b->value.boolean = r->value.boolean;
        break;
    case XPATH_NUMBER:
        // A number carrying a type name, an exact-integer flag or cached text becomes one typed
        // item, so that information survives the binding; any other number binds as a plain
        // double.
        if (r->type_name || r->exact_integer_set || r->cached_string) {
            quorvel_node* item = xpath_value_to_item(r, 0);
            nodeset* s = item ? xpath_nodeset_new() : nullptr;
            // Either the set or the add failed: the item and the set are both released.
            if (!s || !xpath_nodeset_add_fast(s, item)) {
                if (item) xpath_nodeset_dispose_node(item);
                xpath_nodeset_free(s);
                ok = false;
                break;
            }
            s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
            b->kind = XPATH_BIND_NODESET;
            b->value.nodeset = s;
            // The item keeps only the primitive type; the binding keeps
            // the derived one (xs:unsignedShort, xs:long, ...).
            if (r->type_name && std::strcmp(r->type_name, "xs:integer") && std::strcmp(r->type_name, "xs:decimal") &&
                std::strcmp(r->type_name, "xs:double") && std::strcmp(r->type_name, "xs:float"))
                b->type_name = r->type_name;
        } else {
            // A plain double with nothing to keep.
            b->kind = XPATH_BIND_NUMBER;
            b->value.number = r->value.number;
        }
        break;
    case XPATH_STRING:
        // A string whose type has a family letter becomes a typed item, so later comparisons see
        // its type.
        if (has_family_type(r)) {
            quorvel_node* item = xpath_value_to_item(r, 0);
            nodeset* s = item ? xpath_nodeset_new() : nullptr;
            if (!s || !xpath_nodeset_add_fast(s, item)) {
                if (item) xpath_nodeset_dispose_node(item);
                xpath_nodeset_free(s);
                ok = false;
                break;
            }
            s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
            b->kind = XPATH_BIND_NODESET;
            b->value.nodeset = s;
        } else {
            b->kind = XPATH_BIND_STRING;
            // Takes the string over; a null string becomes a fresh one-byte zeroed block, an empty
            // string.
            b->value.string = r->value.string ? r->value.string : static_cast<char*>(quorvel_plain_calloc(1, 1));
            r->value.string = nullptr;
            ok = b->value.string != nullptr;
            // When that block cannot be had, the binding falls back to boolean so it holds no null
            // string.
            if (!ok) b->kind = XPATH_BIND_BOOLEAN;
            else b->type_name = r->type_name;  // a string-derived type (xs:ENTITY, xs:token, ...)
        }
        break;
    default:
        ok = false;
        break;
    }
    // r is freed here on every path, including the default case of an unknown kind.
    xpath_result_free(r);
    return ok;
}

// Looks up the type name in xq_family_table by exact match; a null or unlisted name gives 0,
// meaning no family.
char family_letter(const char* type_name) {
    if (!type_name) return 0;
    for (const quorvel_xpath_family& f : xq_family_table)
        if (!std::strcmp(f.type_name, type_name)) return f.tag;
    return 0;
}

// True when r's type name is listed in the family table.
bool has_family_type(const result* r) { return family_letter(r->type_name) != 0; }

// ---- Items of a value ---------------------------------------------------------------------------------

// Appends the items of r to out and frees r: a sequence's items move over
// (copied where r does not own them); any other value becomes one item.
bool append_result(nodeset* out, result* r, int xquery_mode) {
    // Consumes r on every path; on failure out may already hold some of r's items.
    bool ok = true;
    if (r->kind == XPATH_NODESET) {
        if (nodeset* s = r->value.nodeset) {
            size_t i = 0;
            for (; i < s->count && ok; i++) {
                quorvel_node* n = s->items[i];
                if (!is_item(n)) continue;
                // An owned synthetic record moves: its pointer goes to out and its slot is nulled,
                // so freeing s will not free it.
                if (is_synthetic(n) && owned_by(s, n)) {
                    if (!xpath_nodeset_add_fast(out, n)) {
                        ok = false;
                        break;  // n stays with s and is freed there
                    }
                    // Nulled slot marks the record as moved.
                    s->items[i] = nullptr;
                } else {
                    // Anything else is copied: a tree node by pointer, an unowned record by
                    // duplicate.
                    ok = add_copy(out, n);
                }
            }
            // Moved items were cleared; the rest are freed with s.
            size_t kept = 0;
            // Packs the remaining slots down over the nulled ones; e.g. [owned attribute, tree
            // node, owned carrier] leaves s as [tree node], which freeing s does not release.
            for (size_t k = 0; k < s->count; k++)
                if (s->items[k]) s->items[kept++] = s->items[k];
            s->count = kept;
        }
    } else {
        // A scalar value becomes one item, tagged by its type.
        quorvel_node* item = xpath_value_to_item(r, xquery_mode);
        ok = item && xpath_nodeset_add_fast(out, item);
        // The item is disposed of when it could not be added.
        if (item && !ok) xpath_nodeset_dispose_node(item);
    }
    // r goes in every case, after its moved items were taken out.
    xpath_result_free(r);
    return ok;
}

// Sequences are bounded like node sets: a construct that would go past the
// bound fails instead of growing without limit.
bool too_long(quorvel_xpath_context* c, const nodeset* s) {
    // Counts up to the bound pass; since callers check after each append, one append may go past
    // it before the construct fails.
    if (s->count <= kXpathMaxNodesetCapacity) return false;
    // The message carries the bound.
    xpath_context_fail(c, "Sequence of more than %zu items", kXpathMaxNodesetCapacity);
    return true;
}

nodeset* new_sequence() {
    // A new sequence owns every synthetic kind it holds and is marked as a sequence.
    nodeset* s = xpath_nodeset_new();
    if (s) s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
    return s;
}

// The items of a value as a sequence (taking r over); NULL when memory runs out.
nodeset* items_of(result* r, int xquery_mode) {
    // Consumes r on every path; a null return records no failure, so callers report memory
    // themselves.
    nodeset* s = new_sequence();
    if (!s) {
        xpath_result_free(r);
        return nullptr;
    }
    if (!append_result(s, r, xquery_mode)) {
        xpath_nodeset_free(s);
        return nullptr;
    }
    return s;
}

// ---- Atoms: items seen as values for comparisons ----------------------------------------------------

enum atom_class { ATOM_EMPTY, ATOM_STRING, ATOM_NUMBER, ATOM_BOOLEAN, ATOM_UNTYPED, ATOM_TYPED };

struct atom {
    // ATOM_EMPTY until a reader fills it.
    atom_class kind = ATOM_EMPTY;
    char tag = 0;          // carrier tag of a typed atom
    // Number for ATOM_NUMBER, and 1 or 0 for ATOM_BOOLEAN.
    double number = 0;
    char* text = nullptr;  // owned
    // The destructor frees text, so atoms are never copied; read_key takes the text over by
    // nulling it.
    ~atom() { xpath_small_free(text); }
};

// Needs at least the tag mark and a tag; integer, double and decimal tags are numeric, and a float
// tag is numeric unless its text continues with one of the two markers tested on the last line.
bool is_numeric_tag(const char* t, size_t n) {
    if (n < 2 || t[0] != kXpathTagMark) return false;
    char tag = t[1];
    if (tag == kXpathTagInteger || tag == kXpathTagDouble || tag == kXpathTagDecimal) return true;
    if (tag != kXpathTagFloat) return false;
    // A float's text beginning with either marker reads as non-numeric, falling through to the
    // later checks in atom_of_item.
    return !(n > 2 && t[2] == 'R') && !(n > 3 && t[2] == 'N' && t[3] == '\x02');
}

// Reads one item (a node by its string value, untyped) into a.
bool atom_of_item(const quorvel_node* n, atom& a) {
    // The text comes from get_node_text and belongs to the atom from here on; a null text is a
    // memory failure.
    a.text = get_node_text(n);
    if (!a.text) return false;
    // A tree node, attribute or namespace record is untyped, compared by its string value.
    if (n->kind != kXpathCarrierNode) {
        a.kind = ATOM_UNTYPED;
        return true;
    }
    auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    const char* t = c->text ? c->text : "";
    // An untagged carrier is a string; a carrier referring to a node is untyped like the node
    // itself.
    if (t[0] != kXpathTagMark || c->ref_kind == XPATH_REF_NODE) {
        a.kind = c->ref_kind == XPATH_REF_NODE ? ATOM_UNTYPED : ATOM_STRING;
        return true;
    }
    if (is_numeric_tag(t, c->length)) {
        a.kind = ATOM_NUMBER;
        // The number is read from the text after the two tag characters.
        a.number = quorvel_read_double(t + 2);
        return true;
    }
    if (c->length >= 2 && t[1] == kXpathTagBoolean) {
        a.kind = ATOM_BOOLEAN;
        // True when the third character is 't': a tagged "true" gives 1, a tagged "false" gives 0.
        a.number = c->length > 2 && t[2] == 't';
        return true;
    }
    // Tag 'U' reads as untyped, matching how atom_of treats family letter 'U'.
    if (c->length >= 2 && t[1] == 'U') {
        a.kind = ATOM_UNTYPED;
        return true;
    }
    // Every other tag is a typed atom, compared later by tag and text.
    a.kind = ATOM_TYPED;
    a.tag = c->length >= 2 ? t[1] : 0;
    return true;
}

// Reads a value of at most one item into a; false when memory runs out.
// More than one item: the first counts.
bool atom_of(const result* r, atom& a) {
    // Number and boolean results need no text; strings and sequences need their text.
    switch (r->kind) {
    case XPATH_NUMBER:
        a.kind = ATOM_NUMBER;
        a.number = r->value.number;
        return true;
    case XPATH_BOOLEAN:
        a.kind = ATOM_BOOLEAN;
        a.number = r->value.boolean ? 1 : 0;
        return true;
    case XPATH_STRING: {
        char letter = family_letter(r->type_name);
        // Family letter 'U' reads as untyped, any other letter as typed, and no letter as a plain
        // string.
        a.kind = letter == 'U' ? ATOM_UNTYPED : letter ? ATOM_TYPED : ATOM_STRING;
        a.tag = letter;
        a.text = xpath_to_string(r);
        return a.text != nullptr;
    }
    default: {
        // A sequence reads its first item, skipping non-item slots; with no item at all the atom
        // is empty.
        const nodeset* s = r->value.nodeset;
        for (size_t i = 0; s && i < s->count; i++)
            if (is_item(s->items[i])) return atom_of_item(s->items[i], a);
        a.kind = ATOM_EMPTY;
        return true;
    }
    }
}

// Equality of two atoms as switch cases compare them: numbers by value (NaN
// equal to NaN), untyped values as strings, typed values of one kind by text.
bool atoms_equal(const atom& a, const atom& b) {
    // Untyped values compare as strings, so a node whose text is "a" equals the string "a".
    atom_class x = a.kind == ATOM_UNTYPED ? ATOM_STRING : a.kind;
    atom_class y = b.kind == ATOM_UNTYPED ? ATOM_STRING : b.kind;
    // Atoms of different classes never match: the number 1 and the string "1" differ.
    if (x != y) return false;
    switch (x) {
    // Two empty sequences match each other.
    case ATOM_EMPTY: return true;
    // NaN matches NaN here, unlike a plain double comparison.
    case ATOM_NUMBER: return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
    case ATOM_BOOLEAN: return a.number == b.number;
    // Typed atoms also need the same tag, not only the same text.
    case ATOM_TYPED: return a.tag == b.tag && !std::strcmp(a.text, b.text);
    default: return !std::strcmp(a.text, b.text);
    }
}

// ---- Handlers -----------------------------------------------------------------------------------------

result* eval_sequence(quorvel_xpath_context* c, const ast* e) {
    // Evaluates the children in order and appends each one's items; a failing child returns null
    // with its own message, while a failed append is a memory failure.
    nodeset* out = new_sequence();
    if (!out) return oom(c);
    for (size_t i = 0; i < e->count; i++) {
        result* r = evaluate_expr(c, e->children[i]);
        if (!r) {
            xpath_nodeset_free(out);
            return nullptr;
        }
        if (!append_result(out, r, c->xquery_mode)) {
            xpath_nodeset_free(out);
            return oom(c);
        }
        // Checked after each child, so a long sequence fails as soon as it crosses the bound.
        if (too_long(c, out)) {
            xpath_nodeset_free(out);
            return nullptr;
        }
    }
    return take_set(c, out);
}

// Evaluates both operands of a node operator into sequences of nodes.
bool node_operands(quorvel_xpath_context* c, const ast* e, result** a, result** b, const char* what) {
    *a = *b = nullptr;
    // A node operator must have exactly two operands.
    if (e->count != 2) {
        xpath_context_fail(c, "Malformed expression");
        return false;
    }
    *a = evaluate_expr(c, e->children[0]);
    if (!*a) return false;
    *b = evaluate_expr(c, e->children[1]);
    if (!*b) {
        xpath_result_free(*a);
        return false;
    }
    // Each operand must be a sequence result with no carrier item; even a carrier that refers to a
    // node is refused, while an empty sequence passes.
    for (result* r : {*a, *b}) {
        bool nodes = r->kind == XPATH_NODESET;
        for (size_t i = 0; nodes && r->value.nodeset && i < r->value.nodeset->count; i++) {
            quorvel_node* n = r->value.nodeset->items[i];
            if (is_item(n) && n->kind == kXpathCarrierNode) nodes = false;
        }
        if (!nodes) {
            // Both operands are freed before failing, so the caller owns nothing.
            xpath_context_fail(c, "XPTY0004: The operands of %s must be nodes", what);
            xpath_result_free(*a);
            xpath_result_free(*b);
            return false;
        }
    }
    return true;
}

result* eval_intersect_except(quorvel_xpath_context* c, const ast* e, bool intersect) {
    result *a, *b;
    // On failure node_operands has already freed both operands.
    if (!node_operands(c, e, &a, &b, intersect ? "intersect" : "except")) return nullptr;
    identity_set right;
    nodeset* out = new_sequence();
    // build runs only when out was allocated; any failure becomes a memory failure below.
    bool ok = out && right.build(b->value.nodeset);
    if (const nodeset* s = a->value.nodeset)
        for (size_t i = 0; ok && i < s->count; i++) {
            quorvel_node* n = s->items[i];
            // intersect keeps left items found among the right ones, except keeps those not found;
            // each left item is tested on its own.
            if (is_item(n) && right.contains(n) == intersect) ok = add_copy(out, n);
        }
    // The result is put in document order by xpath_nodeset_sort_doc_order.
    if (ok) ok = xpath_nodeset_sort_doc_order(c, out);
    xpath_result_free(a);
    xpath_result_free(b);
    if (!ok) {
        xpath_nodeset_free(out);
        return oom(c);
    }
    return take_set(c, out);
}

result* eval_if(quorvel_xpath_context* c, const ast* e) {
    // Children are the condition, the then branch and the else branch.
    if (e->count != 3) {
        xpath_context_fail(c, "Malformed if expression");
        return nullptr;
    }
    // The condition's truth value: a path's from its first node.
    int yes = xpath_truth_of(c, e->children[0]);
    // A negative truth is a failure already reported.
    if (yes < 0) return nullptr;
    // Only the chosen branch is evaluated.
    return evaluate_expr(c, e->children[yes ? 1 : 2]);
}

// An empty owning sequence as a result; allocation failure is a memory failure.
result* empty_sequence(quorvel_xpath_context* c) { return take_set(c, new_sequence()); }

result* eval_switch(quorvel_xpath_context* c, const ast* e) {
    // A node whose text is "__switch_default" has a default return as its last child.
    bool has_default = e->text && !std::strcmp(e->text, "__switch_default");
    if (e->count < 1) {
        xpath_context_fail(c, "Malformed switch expression");
        return nullptr;
    }
    // Children are the operand, then pairs of case values and their return, then the default if
    // any.
    size_t cases_end = has_default ? e->count - 1 : e->count;
    // The operand is one atomic value at most (arrays give their members).
    result* operand = fn_atomized_single(c, evaluate_expr(c, e->children[0]), "a switch operand");
    if (!operand) return nullptr;
    // Unless node values are read as numbers, an operand of more than one item fails with
    // XPTY0004.
    if (operand->kind == XPATH_NODESET && operand->value.nodeset && !c->node_values_as_numbers) {
        const quorvel_node* only = nullptr;
        if (fn_item_count(operand->value.nodeset, &only) > 1) {
            xpath_result_free(operand);
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: A switch operand of more than one item");
            return nullptr;
        }
    }
    atom key;
    bool ok = atom_of(operand, key);
    xpath_result_free(operand);
    // The key atom could not get its text.
    if (!ok) return oom(c);
    // i + 1 < cases_end guarantees each case has its return: with two cases and a default, count
    // is 6 and cases_end 5, so pairs start at 1 and 3, and 5 stops.
    for (size_t i = 1; i + 1 < cases_end; i += 2) {
        const ast* value_tree = e->children[i];
        // Several "case" values for one return are one sequence node.
        bool several = value_tree->type == AST_OPERATOR && static_cast<int32_t>(value_tree->number) == OP_SEQUENCE &&
                       value_tree->count > 1;
        size_t n = several ? value_tree->count : 1;
        bool match = false;
        // Case values are evaluated one at a time and only until one matches; later cases are
        // never evaluated.
        for (size_t k = 0; k < n && !match; k++) {
            result* v = evaluate_expr(c, several ? value_tree->children[k] : value_tree);
            if (!v) return nullptr;
            atom candidate;
            ok = atom_of(v, candidate);
            xpath_result_free(v);
            if (!ok) return oom(c);
            // Matching follows atoms_equal: NaN equals NaN, untyped equals string by text.
            match = atoms_equal(key, candidate);
        }
        if (match) return evaluate_expr(c, e->children[i + 1]);
    }
    if (has_default) return evaluate_expr(c, e->children[e->count - 1]);
    // No case matched and there is no default: the empty sequence.
    return empty_sequence(c);
}

// One key of an order by clause.
struct order_key {
    // Set when the key's value was the empty sequence.
    bool empty = true;
    bool numeric = false;
    double number = 0;
    // Malloc'd text for string keys, or the digits of a long decimal; released by free_runs.
    char* text = nullptr;
};

// strtod must consume the whole text, so "12" gives 12 while "12a" and "" are refused; leading
// whitespace is skipped by strtod, trailing whitespace is refused.
bool wholly_numeric(const char* t, double* v) {
    if (!t || !*t) return false;
    char* end = nullptr;
    *v = std::strtod(t, &end);
    return end != t && *end == '\0';
}

bool read_key(const result* r, order_key& k) {
    atom a;
    // The atom frees its text on return unless the key takes it over.
    if (!atom_of(r, a)) return false;
    k.empty = a.kind == ATOM_EMPTY;
    if (k.empty) return true;
    if (a.kind == ATOM_NUMBER) {
        k.numeric = true;
        k.number = a.number;
        // An integer or decimal longer than a double holds keeps its digits.
        xpath_decimal d;
        // A decimal of more than 15 digits keeps its digits, so two values that round to one
        // double, such as 12345678901234567 and 12345678901234568, still order by their text.
        if (xpath_result_decimal(r, &d) == XPATH_DECIMAL_OK && xpath_decimal_digits(d) > 15) {
            char digits[kXpathDecimalTextMax];
            size_t n = xpath_decimal_to_text(d, digits);
            k.text = static_cast<char*>(quorvel_plain_malloc(n + 1));
            if (!k.text) return false;
            std::memcpy(k.text, digits, n + 1);
        }
        return true;
    }
    // An untyped value whose whole text is a number sorts as that number.
    if (a.kind == ATOM_UNTYPED && wholly_numeric(a.text, &k.number)) {
        k.numeric = true;
        return true;
    }
    if (a.kind == ATOM_BOOLEAN) {
        // Booleans sort by the text "true" or "false", so false comes before true in ascending
        // order.
        k.text = static_cast<char*>(quorvel_plain_malloc(6));
        if (!k.text) return false;
        std::strcpy(k.text, a.number != 0 ? "true" : "false");
        return true;
    }
    // The key takes the atom's text; nulling it stops the atom's destructor from freeing it.
    k.text = a.text;
    a.text = nullptr;
    return true;
}

int compare_keys(const order_key& a, const order_key& b, int flags) {
    // An empty key against a non-empty one goes first with the empty-least flag and last without
    // it; descending reverses that.
    if (a.empty || b.empty) {
        if (a.empty && b.empty) return 0;
        int empty_first = (flags & kXpathOrderEmptyLeast) ? -1 : 1;
        int d = a.empty ? empty_first : -empty_first;
        return (flags & kXpathOrderDescending) ? -d : d;
    }
    int d;
    if (a.numeric && b.numeric) {
        bool na = std::isnan(a.number), nb = std::isnan(b.number);
        // NaN sorts before every number and ties with NaN; otherwise plain numeric order.
        d = na || nb ? (na && nb ? 0 : na ? -1 : 1) : (a.number < b.number ? -1 : a.number > b.number ? 1 : 0);
        // Equal doubles fall back to the kept decimal digits when both keys have them.
        if (!d && a.text && b.text) d = xq_dec_str_cmp(a.text, b.text);
        d = d < 0 ? -1 : d > 0 ? 1 : 0;
    } else {
        char buf_a[64], buf_b[64];
        const char* x = a.text;
        const char* y = b.text;
        // A numeric key against a text key is formatted with xpath_format_number and compared
        // bytewise with the other text.
        if (!x) xpath_format_number(a.number, buf_a), x = buf_a;
        if (!y) xpath_format_number(b.number, buf_b), y = buf_b;
        d = std::strcmp(x, y);
        d = d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    // Descending negates the ascending answer.
    return (flags & kXpathOrderDescending) ? -d : d;
}

// One contribution of a for expression with order keys: its items are
// out->items[start, start + count).
struct ordered_run {
    // Zero-count runs are kept, so their keys still take part in the sort.
    size_t start, count;
    // key_count keys, calloc'd, owned by the run.
    order_key* keys;
};

// Frees the key texts and key arrays of the first n runs, then the array; runs beyond run_count
// never got keys.
void free_runs(ordered_run* runs, size_t n, size_t key_count) {
    for (size_t i = 0; i < n; i++) {
        for (size_t k = 0; k < key_count; k++) std::free(runs[i].keys[k].text);
        std::free(runs[i].keys);
    }
    std::free(runs);
}

// Stable merge sort of the runs by their keys.
bool sort_runs(ordered_run* runs, size_t n, const ast* e, size_t key_count) {
    // At least one element, so the allocation is never zero-sized.
    auto* tmp = static_cast<ordered_run*>(quorvel_plain_malloc((n ? n : 1) * sizeof(ordered_run)));
    if (!tmp) return false;
    // Each key's flags are held by the child after its expression, at 3 + 2k; ties return true so
    // the left run stays first and the sort is stable.
    auto less_equal = [&](const ordered_run& x, const ordered_run& y) {
        for (size_t k = 0; k < key_count; k++) {
            int flags = static_cast<int>(e->children[3 + 2 * k]->number);
            int d = compare_keys(x.keys[k], y.keys[k], flags);
            if (d) return d < 0;
        }
        return true;
    };
    // Bottom-up merge: widths 1, 2, 4 and so on; n = 5 merges (0,1), (2,3), (4), then (0-1, 2-3),
    // (4), then (0-3, 4).
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = lo + width < n ? lo + width : n, hi = lo + 2 * width < n ? lo + 2 * width : n;
            size_t i = lo, j = mid, o = lo;
            while (i < mid && j < hi) tmp[o++] = less_equal(runs[i], runs[j]) ? runs[i++] : runs[j++];
            while (i < mid) tmp[o++] = runs[i++];
            while (j < hi) tmp[o++] = runs[j++];
        }
        // Each pass writes every run into tmp, so copying tmp back completes that pass.
        std::memcpy(runs, tmp, n * sizeof(ordered_run));
    }
    std::free(tmp);
    return true;
}

// A for expression whose condition is an equality join (see
// xpath_join_for): the return expression, condition and all, runs for the
// items the join's table picks, in their order, and for no other; only its
// then branch when the table's match is the condition's answer. 1
// answered (*out set), 0 the plain loop must run.
int eval_for_join(quorvel_xpath_context* c, const ast* e, const char* name, size_t name_length, result** out) {
    // Domain, picks and exact are filled by xpath_join_for; picks is freed here.
    const nodeset* domain = nullptr;
    uint32_t* picks = nullptr;
    size_t pick_count = 0;
    bool exact = false;
    int joined = xpath_join_for(c, e, name, name_length, &domain, &picks, &pick_count, &exact);
    // A negative answer is a failure reported there, answered with a null result; zero leaves the
    // plain loop to run.
    if (joined <= 0) {
        *out = nullptr;
        return joined < 0 ? 1 : 0;
    }
    // children[1] is the if expression; its second child is the then branch.
    const ast* then_branch = e->children[1]->children[1];
    // When the match alone decides the condition and the then branch is just the for variable, no
    // binding or evaluation is needed.
    if (exact && then_branch->type == AST_VARIABLE && then_branch->text &&
        std::strlen(then_branch->text) == name_length && !std::strncmp(then_branch->text, name, name_length)) {
        // "return $v": the items picked are the answer, in their order.
        nodeset* items = new_sequence();
        bool ok = items != nullptr;
        // Each pick is an index into domain's items, taken in the table's order.
        for (size_t i = 0; ok && i < pick_count; i++) ok = add_copy(items, domain->items[picks[i]]);
        std::free(picks);
        if (!ok) {
            if (items) xpath_nodeset_free(items);
            *out = oom(c);
            return 1;
        }
        *out = take_set(c, items);
        return 1;
    }
    scope sc(c);
    nodeset* items = new_sequence();
    // One binding is expected: the for variable.
    bool ok = items && sc.open(1);
    quorvel_xpath_variable_binding* var = ok ? sc.slot(name, name_length, 1) : nullptr;
    bool failed = false;
    for (size_t i = 0; var && !failed && i < pick_count; i++) {
        if (!bind_item(var, domain->items[picks[i]])) {
            var = nullptr;
            break;
        }
        // The then branch alone when the table's match decided the condition.
        result* r = evaluate_expr(c, exact ? e->children[1]->children[1] : e->children[1]);
        if (!r) failed = true;
        else if (!append_result(items, r, c->xquery_mode)) var = nullptr;
        else if (too_long(c, items)) failed = true;
    }
    std::free(picks);
    // failed means an inner evaluation already reported its message.
    if (failed || !var) {
        if (items) xpath_nodeset_free(items);
        *out = failed ? nullptr : oom(c);
        return 1;
    }
    *out = take_set(c, items);
    return 1;
}

result* eval_for(quorvel_xpath_context* c, const ast* e) {
    // The node's text names the variable; its children are the domain and the return, then key
    // expression and flags pairs.
    if (e->count < 2 || !e->text) {
        xpath_context_fail(c, "Malformed for expression");
        return nullptr;
    }
    const char* name = e->text;
    // A byte 0x01 separates the positional variable's name: text "x\x01i" gives variable "x"
    // (length 1) and position "i".
    const char* sep = std::strchr(name, '\x01');
    size_t name_length = sep ? static_cast<size_t>(sep - name) : std::strlen(name);
    // Key count is (count - 2) / 2 from four children up: 2 gives none, 4 one, 6 two.
    size_t key_count = e->count >= 4 ? (e->count - 2) / 2 : 0;
    // The join path is tried only for a plain for with no keys or positional variable whose return
    // is an if.
    if (e->count == 2 && !sep && e->children[1]->type == AST_OPERATOR &&
        static_cast<int32_t>(e->children[1]->number) == OP_IF) {
        result* joined = nullptr;
        // A zero answer from the join falls through to the general loop.
        if (eval_for_join(c, e, name, name_length, &joined)) return joined;
    }

    result* domain_value = evaluate_expr(c, e->children[0]);
    if (!domain_value) return nullptr;
    // The domain's items are materialized once before any binding.
    nodeset* domain = items_of(domain_value, c->xquery_mode);
    if (!domain) return oom(c);

    scope sc(c);
    nodeset* out = new_sequence();
    // At most one run per domain item; none without keys or with an empty domain.
    ordered_run* runs = key_count && domain->count
                            ? static_cast<ordered_run*>(quorvel_plain_calloc(domain->count, sizeof(ordered_run)))
                            : nullptr;
    size_t run_count = 0;
    // Two bindings are expected: the variable and the positional one.
    bool ok = out && sc.open(2) && (!key_count || !domain->count || runs);
    quorvel_xpath_variable_binding* var = ok ? sc.slot(name, name_length, 2) : nullptr;
    quorvel_xpath_variable_binding* pos = ok && sep ? sc.slot(sep + 1, std::strlen(sep + 1), 2) : nullptr;
    bool failed = false;  // an inner evaluation failed with its own message
    // A missing binding is a memory failure.
    if (ok && (!var || (sep && !pos))) ok = false;
    for (size_t i = 0; ok && !failed && i < domain->count; i++) {
        // The positional variable counts from 1.
        if (!bind_item(var, domain->items[i]) || (pos && !bind_number(pos, static_cast<double>(i + 1)))) {
            ok = false;
            break;
        }
        result* r = evaluate_expr(c, e->children[1]);
        if (!r) {
            failed = true;
            break;
        }
        // The run covers exactly the items this iteration appended, possibly none.
        size_t start = out->count;
        if (!append_result(out, r, c->xquery_mode)) {
            ok = false;
            break;
        }
        if (too_long(c, out)) {
            failed = true;
            break;
        }
        if (!key_count) continue;
        ordered_run& run = runs[run_count];
        run.start = start;
        run.count = out->count - start;
        // run_count is incremented only once keys exist, so free_runs never reads a run without
        // its key array.
        run.keys = static_cast<order_key*>(quorvel_plain_calloc(key_count, sizeof(order_key)));
        if (!run.keys) {
            ok = false;
            break;
        }
        run_count++;
        for (size_t k = 0; k < key_count; k++) {
            // Each key is evaluated while the variable still holds this iteration's item.
            result* kv = evaluate_expr(c, e->children[2 + 2 * k]);
            if (!kv) {
                failed = true;
                break;
            }
            bool read = read_key(kv, run.keys[k]);
            xpath_result_free(kv);
            if (!read) {
                ok = false;
                break;
            }
        }
    }
    if (ok && !failed && key_count && run_count) {
        // Capacity equals out's count, so the adds below need no growth.
        nodeset* sorted = xpath_nodeset_new_with_capacity(out->count);
        ok = sorted && sort_runs(runs, run_count, e, key_count);
        if (ok) {
            sorted->owns_attributes = sorted->owns_namespaces = sorted->owns_carriers = sorted->is_sequence = 1;
            for (size_t r = 0; r < run_count; r++)
                for (size_t k = 0; k < runs[r].count; k++)
                    xpath_nodeset_add_fast(sorted, out->items[runs[r].start + k]);  // capacity suffices
            // Zeroing the count before freeing keeps the items, now in sorted, from being freed
            // with out.
            out->count = 0;
            xpath_nodeset_free(out);
            out = sorted;
        } else {
            xpath_nodeset_free(sorted);
        }
    }
    // Runs are freed on every path; with no keys run_count is 0 and runs is null.
    free_runs(runs, run_count, key_count);
    xpath_nodeset_free(domain);
    // An inner failure keeps its message; anything else is memory.
    if (failed || !ok) {
        xpath_nodeset_free(out);
        return failed ? nullptr : oom(c);
    }
    return take_set(c, out);
}

result* eval_let(quorvel_xpath_context* c, const ast* e) {
    if (e->count < 2 || !e->text) {
        xpath_context_fail(c, "Malformed let expression");
        return nullptr;
    }
    // Children are one value per binding, then the return expression.
    size_t bindings = e->count - 1;
    scope sc(c);
    if (!sc.open(bindings)) return oom(c);
    // The names are separated by spaces in the node's text: "a b" with three children binds a and
    // b.
    const char* names = e->text;
    for (size_t i = 0; i < bindings; i++) {
        while (*names == ' ') names++;
        size_t length = std::strcspn(names, " ");
        // An empty name means fewer names than values.
        if (!length) {
            xpath_context_fail(c, "Malformed let expression");
            return nullptr;
        }
        // Another variable's sequence, when it owns its items, is held by
        // this one too: let $t := $s copies nothing.
        if (nodeset* shared = xpath_variable_shared(c, e->children[i], true)) {
            // The binding takes the shared set over; if no slot can be had, the set is released.
            quorvel_xpath_variable_binding* b = sc.slot(names, length, bindings);
            if (!b) {
                xpath_nodeset_free(shared);
                return oom(c);
            }
            binding_value_free(b);
            b->kind = XPATH_BIND_NODESET;
            b->value.nodeset = shared;
            names += length;
            continue;
        }
        // Each value is evaluated after the earlier bindings were installed, so it sees them.
        result* v = evaluate_expr(c, e->children[i]);
        if (!v) return nullptr;
        quorvel_xpath_variable_binding* b = sc.slot(names, length, bindings);
        if (!b) {
            xpath_result_free(v);
            return oom(c);
        }
        // bind_value consumes v even when it fails.
        if (!bind_value(b, v)) return oom(c);
        names += length;
    }
    // The return runs inside the scope, which is undone when the function returns.
    return evaluate_expr(c, e->children[bindings]);
}

// string() with exactly one argument.
bool is_fn_string(const ast* e) { return e->count == 1 && xpath_standard_call(e, "string"); }

// concat() with two or more arguments.
bool is_fn_concat(const ast* e) { return e->count >= 2 && xpath_standard_call(e, "concat"); }

// Accepts a tree of integer literals, negation, +, -, *, idiv and mod, whose other leaves the leaf
// callback accepts; deeper than kDepth is refused.
bool template_arithmetic(const ast* e, int depth, xpath_template_leaf leaf, void* data) {
    if (depth > xpath_integer_template::kDepth) return false;
    if (e->type == AST_NUMBER)
        // Integer literals a double holds have no text.
        return !e->text && e->number == std::trunc(e->number) && std::fabs(e->number) < kXpathExactDoubleLimit;
    // Any other leaf is asked of the callback with a null out: acceptance only, no value.
    if (e->type != AST_OPERATOR) return leaf(data, e, nullptr);
    auto op = static_cast<int32_t>(e->number);
    if (op == OP_NEGATE) return e->count == 1 && template_arithmetic(e->children[0], depth + 1, leaf, data);
    return (op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_IDIV || op == OP_MOD) && e->count == 2 &&
           template_arithmetic(e->children[0], depth + 1, leaf, data) &&
           template_arithmetic(e->children[1], depth + 1, leaf, data);
}

// Flattens string literals, || and concat() into parts, refusing depth past kDepth or more than
// kParts parts.
bool template_text(const ast* e, int depth, xpath_template_leaf leaf, void* data, xpath_integer_template* t) {
    if (depth > xpath_integer_template::kDepth || t->count == xpath_integer_template::kParts) return false;
    if (e->type == AST_STRING) {
        const char* text = e->text ? e->text : "";
        // A literal part holds its text and length and no arithmetic.
        t->parts[t->count++] = {nullptr, text, std::strlen(text)};
        return true;
    }
    if (e->type == AST_OPERATOR && static_cast<int32_t>(e->number) == OP_CONCAT && e->count == 2)
        return template_text(e->children[0], depth + 1, leaf, data, t) &&
               template_text(e->children[1], depth + 1, leaf, data, t);
    if (is_fn_concat(e)) {
        for (size_t i = 0; i < e->count; i++)
            if (!template_text(e->children[i], depth + 1, leaf, data, t)) return false;
        return true;
    }
    // string(x) is unwrapped to x, which must then be arithmetic.
    if (is_fn_string(e)) e = e->children[0];
    if (!template_arithmetic(e, 0, leaf, data)) return false;
    // An arithmetic part holds its tree, evaluated for each value.
    t->parts[t->count++] = {e, nullptr, 0};
    return true;
}

// Evaluates a tree that template_arithmetic accepted, so literals are integral and fit an int64.
bool template_integer(const ast* e, xpath_template_leaf leaf, void* data, int64_t* out) {
    if (e->type == AST_NUMBER) {
        *out = static_cast<int64_t>(e->number);
        return true;
    }
    // Non-operator leaves get their value from the callback.
    if (e->type != AST_OPERATOR) return leaf(data, e, out);
    auto op = static_cast<int32_t>(e->number);
    int64_t a, b;
    if (!template_integer(e->children[0], leaf, data, &a)) return false;
    // Negating INT64_MIN would overflow, so it is refused.
    if (op == OP_NEGATE) return a != INT64_MIN && ((*out = -a), true);
    // xpath_integer_operation applies the operator and may refuse it.
    return template_integer(e->children[1], leaf, data, &b) && xpath_integer_operation(op, a, b, out);
}

// The simple map's leaves: the focus, the range's integer, and variables
// holding one integer, read once before the map.
struct map_leaves {
    quorvel_xpath_context* c;
    // The current integer of the range, set before each value.
    int64_t focus;
};

// The focus gives the current integer; a variable must hold one integer by xpath_integer_operand.
bool map_leaf(void* data, const ast* e, int64_t* out) {
    auto* m = static_cast<map_leaves*>(data);
    if (xpath_is_focus(e)) {
        if (out) *out = m->focus;
        return true;
    }
    int64_t ignored;
    // At plan time out is null; a scratch value still lets the variable be checked.
    return e->type == AST_VARIABLE && xpath_integer_operand(m->c, e, out ? out : &ignored);
}

// A simple map from a range of integers to atomic values made of each
// ("(1 to N) ! (. mod 7)", "(1 to N) ! ('k' || . * 2)"): each value is
// computed from its integer. NULL with *handled false when the map is not
// of this shape or an item needs the evaluation (which then makes them
// all, and fails where it must). Out of line: its text buffer stays off
// the frames of the maps nested above it.
[[gnu::noinline]] result* eval_integer_map(quorvel_xpath_context* c, const ast* e, bool* handled) {
    *handled = false;
    // Filled by xpath_integer_range.
    int64_t low, high;
    map_leaves leaves{c, 0};
    xpath_integer_template t;
    // The range must be non-empty and below the sequence bound, computed unsigned so the
    // difference cannot overflow; 1 to 10 gives 9, room for 10 items.
    if (!c->xquery_mode || !xpath_integer_range(c, e->children[0], &low, &high) || low > high ||
        static_cast<uint64_t>(high) - static_cast<uint64_t>(low) >= kXpathMaxNodesetCapacity ||
        !xpath_plan_integer_template(e->children[1], true, map_leaf, &leaves, &t))
        return nullptr;
    // One slot per integer of the range.
    nodeset* out = xpath_nodeset_new_with_capacity(static_cast<size_t>(high - low) + 1);
    if (!out) {
        *handled = true;
        return oom(c);
    }
    out->owns_attributes = out->owns_namespaces = out->owns_carriers = out->is_sequence = 1;
    // Shared by every text value; values are copied into items.
    char text[kXpathTemplateText];
    // Stops on x == high inside the loop, so x never steps past INT64_MAX.
    for (int64_t x = low;; x++) {
        leaves.focus = x;
        int64_t v;
        size_t n;
        // A value the template cannot make (a refused operation or a text too long) abandons this
        // path; the general evaluation then makes them all.
        if (!xpath_integer_template_value(t, map_leaf, &leaves, &v, text, &n)) break;
        // An integer template gives integer items, a text one text items.
        quorvel_node* item = t.integer ? xpath_integer_item_new(v) : xpath_synth_text(text, n);
        if (!item || !xpath_nodeset_add_fast(out, item)) {
            xpath_nodeset_dispose_node(item);
            xpath_nodeset_free(out);
            *handled = true;
            return oom(c);
        }
        if (x == high) {
            *handled = true;
            return take_set(c, out);
        }
    }
    // Partial results are dropped and handled stays false.
    xpath_nodeset_free(out);
    return nullptr;
}

result* eval_simple_map(quorvel_xpath_context* c, const ast* e) {
    if (e->count != 2) {
        xpath_context_fail(c, "Malformed expression");
        return nullptr;
    }
    // A path step ('/' in the text) never takes the integer fast path.
    if (!(e->text && e->text[0] == '/')) {
        bool handled;
        result* r = eval_integer_map(c, e, &handled);
        if (handled) return r;
    }
    result* left = evaluate_expr(c, e->children[0]);
    if (!left) return nullptr;
    nodeset* input = items_of(left, c->xquery_mode);
    if (!input) return oom(c);
    const bool path = e->text && e->text[0] == '/';
    // Every item before a path's '/' must be a node.
    for (size_t i = 0; path && i < input->count; i++)
        if (!node_item(input->items[i])) {
            xpath_nodeset_free(input);
            xpath_context_fail_code(c, "XPTY0019", "XPTY0019: A path step before '/' gave an item that is not a node");
            return nullptr;
        }
    nodeset* out = new_sequence();
    // The focus is saved and restored after the loop, even on failure.
    quorvel_node* saved = c->node;
    size_t saved_position = c->position, saved_size = c->size;
    bool ok = out != nullptr, failed = false;
    for (size_t i = 0; ok && i < input->count; i++) {
        // Each item becomes the focus with its 1-based position and the input size.
        c->node = input->items[i];
        c->position = i + 1;
        c->size = input->count;
        result* r = evaluate_expr(c, e->children[1]);
        if (!r) {
            failed = true;
            break;
        }
        ok = append_result(out, r, c->xquery_mode);
        if (ok && too_long(c, out)) {
            failed = true;
            break;
        }
    }
    // The caller's focus is back before any return.
    c->node = saved;
    c->position = saved_position;
    c->size = saved_size;
    xpath_nodeset_free(input);
    if (ok && !failed && path) {
        // The last step of a path gives nodes (in document order, each
        // once) or non-nodes (as they came), never both.
        size_t nodes = 0;
        // Counts node items; a mix of nodes and other items fails.
        for (size_t i = 0; i < out->count; i++) nodes += node_item(out->items[i]);
        if (nodes && nodes < out->count) {
            xpath_context_fail_code(c, "XPTY0018", "XPTY0018: The last step of a path gave both nodes and other items");
            failed = true;
        } else if (nodes > 1 && !xpath_nodeset_sort_doc_order(c, out)) {
            ok = false;
        }
    }
    // An inner or type failure keeps its message; otherwise memory.
    if (failed || !ok) {
        xpath_nodeset_free(out);
        return failed ? nullptr : oom(c);
    }
    return take_set(c, out);
}

// some / every: the bindings vary like nested loops, the last fastest; a
// domain sees the variables bound before it.
result* eval_quantified(quorvel_xpath_context* c, const ast* e, bool some) {
    if (e->count < 2) {
        xpath_context_fail(c, "Malformed quantified expression");
        return nullptr;
    }
    // Children are n bindings, then the test.
    size_t n = e->count - 1;
    for (size_t i = 0; i < n; i++) {
        const ast* b = e->children[i];
        // Each binding node needs OP_BINDING, a name and one domain child.
        if (b->type != AST_OPERATOR || static_cast<int32_t>(b->number) != OP_BINDING || !b->text || b->count != 1) {
            xpath_context_fail(c, "Malformed quantified expression");
            return nullptr;
        }
    }
    scope sc(c);
    auto** domains = static_cast<nodeset**>(quorvel_plain_calloc(n, sizeof(nodeset*)));
    auto* index = static_cast<size_t*>(quorvel_plain_calloc(n, sizeof(size_t)));
    auto** vars = static_cast<quorvel_xpath_variable_binding**>(quorvel_plain_calloc(n, sizeof(void*)));
    // Opened with n expected bindings, one per variable.
    bool ok = domains && index && vars && sc.open(n);
    for (size_t i = 0; ok && i < n; i++) {
        vars[i] = sc.slot(e->children[i]->text, std::strlen(e->children[i]->text), n);
        ok = vars[i] != nullptr;
    }
    // With no tuple tested, some answers false and every true.
    bool failed = false, answer = !some;
    size_t level = 0;
    if (ok) {
        // The first domain is evaluated once; inner ones are evaluated per outer item.
        result* d = evaluate_expr(c, e->children[0]->children[0]);
        if (!d) failed = true;
        else if (!(domains[0] = items_of(d, c->xquery_mode))) ok = false;
    }
    while (ok && !failed) {
        // An exhausted domain is freed and the loop backs up a level, advancing the outer index;
        // leaving level 0 ends the search.
        if (index[level] >= domains[level]->count) {
            xpath_nodeset_free(domains[level]);
            domains[level] = nullptr;
            if (level == 0) break;
            level--;
            index[level]++;
            continue;
        }
        // The current item is bound before the next domain, so that domain sees it.
        if (!bind_item(vars[level], domains[level]->items[index[level]])) {
            ok = false;
            break;
        }
        // A deeper level is entered with its domain evaluated afresh and its index reset to 0.
        if (level + 1 < n) {
            result* d = evaluate_expr(c, e->children[level + 1]->children[0]);
            if (!d) {
                failed = true;
                break;
            }
            level++;
            index[level] = 0;
            if (!(domains[level] = items_of(d, c->xquery_mode))) ok = false;
            continue;
        }
        // The test's truth value: a path's from its first node.
        int truth = xpath_truth_of(c, e->children[n]);
        // A negative truth is a failure with its message.
        if (truth < 0) {
            failed = true;
            break;
        }
        bool v = truth > 0;
        // some stops at the first true test, every at the first false: every $x in (1,2,3)
        // satisfies $x < 3 stops at 3 with false.
        if (v == some) {
            answer = some;
            break;
        }
        index[level]++;
    }
    // Domains still open after an early stop are freed here.
    for (size_t i = 0; domains && i < n; i++) xpath_nodeset_free(domains[i]);
    std::free(domains);
    std::free(index);
    std::free(vars);
    if (failed) return nullptr;
    if (!ok) return oom(c);
    return boolean_value(c, answer);
}

}  // namespace

quorvel_node* xpath_value_to_item(const quorvel_xpath_result* r, int xquery_mode) {
    char tag = 0;
    char* text = nullptr;
    switch (r->kind) {
    case XPATH_NUMBER: {
        const char* type = r->type_name;
        // No type or an unlisted numeric type gives the integer tag; float, decimal and double
        // have their own.
        tag = !type                              ? kXpathTagInteger
              : !std::strcmp(type, "xs:float")   ? kXpathTagFloat
              : !std::strcmp(type, "xs:decimal") ? kXpathTagDecimal
              : !std::strcmp(type, "xs:double")  ? kXpathTagDouble
                                                 : kXpathTagInteger;
        // Cached text is used verbatim.
        if (r->cached_string) {
            size_t n = std::strlen(r->cached_string);
            text = static_cast<char*>(xpath_small_alloc(n + 1));
            if (text) std::memcpy(text, r->cached_string, n + 1);
        } else if (xquery_mode && !r->exact_integer_set) {
            text = type && (tag == kXpathTagDecimal || tag == kXpathTagInteger)
                       ? xpath_decimal_to_string(r->value.number)
                   : !type ? xpath_number_to_string(r->value.number)
                           : xpath_number_to_string_xq_typed(nullptr, tag == kXpathTagFloat, r->value.number);
        } else {
            // Otherwise xpath_to_string decides the text.
            text = xpath_to_string(r);
        }
        break;
    }
    case XPATH_BOOLEAN: {
        const char* v = r->value.boolean ? "true" : "false";
        // Six bytes hold "false" and its terminator.
        text = static_cast<char*>(xpath_small_alloc(6));
        if (text) std::strcpy(text, v);
        tag = kXpathTagBoolean;
        break;
    }
    default:
        // Other kinds take their tag from the family table.
        tag = family_letter(r->type_name);
        if (!tag && r->kind == XPATH_STRING) {
            // A plain string is the item's text as it stands.
            const char* v = r->value.string ? r->value.string : "";
            // A plain string needs no tag; a type name other than xs:string becomes a label.
            quorvel_node* item = xpath_synth_text(v, std::strlen(v));
            if (item && r->type_name && std::strcmp(r->type_name, "xs:string"))
                reinterpret_cast<quorvel_xpath_carrier*>(item)->type_label = xpath_type_label(r->type_name);
            return item;
        }
        // A QName's text keeps its namespace after its lexical form.
        text = tag == 'Z' && r->value.string ? xpath_qname_text(r->value.string, std::strlen(r->value.string), nullptr)
                                                     : xpath_to_string(r);
        break;
    }
    // A failed conversion gives no item.
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    quorvel_node* item;
    // A tagged text is the mark, the tag, then the text: boolean true becomes 2 + 4 bytes.
    if (tag) {
        char* tagged = static_cast<char*>(xpath_small_alloc(n + 3));
        if (!tagged) {
            xpath_small_free(text);
            return nullptr;
        }
        tagged[0] = kXpathTagMark;
        tagged[1] = tag;
        std::memcpy(tagged + 2, text, n + 1);
        item = xpath_synth_text(tagged, n + 2);
        xpath_small_free(tagged);
    } else {
        item = xpath_synth_text(text, n);
    }
    xpath_small_free(text);
    // A type below the one the tag tells (xs:short, xs:token, ...) stays
    // with the item.
    const char* type = r->type_name;
    // A label is kept for integer-tagged numbers not of xs:integer, and for untagged or tag 'd'
    // values not of xs:string.
    if (item && type && r->kind != XPATH_BOOLEAN &&
        ((r->kind == XPATH_NUMBER && tag == kXpathTagInteger && std::strcmp(type, "xs:integer")) ||
         (r->kind != XPATH_NUMBER && (!tag || tag == 'd') && std::strcmp(type, "xs:string"))))
        reinterpret_cast<quorvel_xpath_carrier*>(item)->type_label = xpath_type_label(type);
    return item;
}

// Exported form of append_result; value is consumed.
bool xpath_sequence_append(quorvel_xpath_node_set* out, quorvel_xpath_result* value, int xquery_mode) {
    return append_result(out, value, xquery_mode);
}

// Binds one name to value in a fresh scope and evaluates body there; value is consumed on every
// path, and the caller's variables come back on return.
quorvel_xpath_result* xpath_eval_bound(quorvel_xpath_context* c, const char* name, size_t length,
                                       quorvel_xpath_result* value, const quorvel_xpath_ast_node* body) {
    scope sc(c);
    quorvel_xpath_variable_binding* b = sc.open(1) ? sc.slot(name, length, 1) : nullptr;
    if (!b) {
        xpath_result_free(value);
        return oom(c);
    }
    if (!bind_value(b, value)) return oom(c);
    return evaluate_expr(c, body);
}

// True when op is a sequence construct handled here, with *out set (null on failure); false leaves
// *out untouched.
bool xpath_eval_sequence_op(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, int32_t op,
                            quorvel_xpath_result** out) {
    switch (op) {
    case OP_SEQUENCE: *out = eval_sequence(c, e); return true;
    case OP_INTERSECT: *out = eval_intersect_except(c, e, true); return true;
    case OP_EXCEPT: *out = eval_intersect_except(c, e, false); return true;
    case OP_IF: *out = eval_if(c, e); return true;
    case OP_SWITCH: *out = eval_switch(c, e); return true;
    case OP_FOR: *out = eval_for(c, e); return true;
    case OP_LET: *out = eval_let(c, e); return true;
    case OP_SIMPLE_MAP: *out = eval_simple_map(c, e); return true;
    case OP_SOME: *out = eval_quantified(c, e, true); return true;
    case OP_EVERY: *out = eval_quantified(c, e, false); return true;
    default: return false;
    }
}

// Resets t first; an arithmetic operator tree other than || becomes a one-part integer template.
bool xpath_plan_integer_template(const quorvel_xpath_ast_node* e, bool text, xpath_template_leaf leaf, void* data,
                                 xpath_integer_template* t) {
    *t = xpath_integer_template{};
    if (!e) return false;
    if (e->type == AST_OPERATOR && static_cast<int32_t>(e->number) != OP_CONCAT && template_arithmetic(e, 0, leaf, data)) {
        t->parts[t->count++] = {e, nullptr, 0};
        t->integer = true;
        return true;
    }
    // A text: string() of arithmetic, or parts joined by || with at least
    // one arithmetic part (literals alone are left to the evaluation).
    const bool joined = (e->type == AST_OPERATOR && static_cast<int32_t>(e->number) == OP_CONCAT) || is_fn_concat(e);
    // A text template needs text allowed and a || or concat() or string() root.
    if (!text || !(joined || is_fn_string(e)) || !template_text(e, 0, leaf, data, t)) return false;
    // At least one arithmetic part is needed.
    for (int i = 0; i < t->count; i++)
        if (t->parts[i].arithmetic) return true;
    return false;
}

bool xpath_integer_template_value(const xpath_integer_template& t, xpath_template_leaf leaf, void* data,
                                  int64_t* value, char* text, size_t* length) {
    // An integer template evaluates its single part.
    if (t.integer) return template_integer(t.parts[0].arithmetic, leaf, data, value);
    size_t n = 0;
    for (int i = 0; i < t.count; i++) {
        const xpath_integer_template::part& p = t.parts[i];
        if (!p.arithmetic) {
            // Keeps room for one more integer's digits, so a written number never runs past the
            // buffer.
            if (n + p.length >= kXpathTemplateText - 24) return false;
            std::memcpy(text + n, p.text, p.length);
            n += p.length;
        } else {
            if (n >= kXpathTemplateText - 24 || !template_integer(p.arithmetic, leaf, data, value)) return false;
            // quorvel_write_whole writes the digits and gives their count.
            n += static_cast<size_t>(quorvel_write_whole(*value, text + n));
        }
    }
    // A text that begins as a tagged item's does is the evaluation's to make.
    if (n && text[0] == kXpathTagMark) return false;
    *length = n;
    // *length excludes any terminator; text is not terminated here.
    return true;
}

// Accepts the fn: prefix or the braced namespace form (41 characters), or a bare name.
bool xpath_standard_call(const quorvel_xpath_ast_node* e, const char* local) {
    if (e->type != AST_FUNCTION_CALL || !e->text) return false;
    const char* name = e->text;
    if (!std::strncmp(name, "fn:", 3)) name += 3;
    else if (!std::strncmp(name, "Q{http://www.w3.org/2005/xpath-functions}", 41)) name += 41;
    // The remaining name must match local exactly.
    return !std::strcmp(name, local);
}
