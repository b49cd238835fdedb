// xsl:key and key(): one index per key name and document, built on the
// first call that asks it by one document-order walk, then answered by one
// hash probe per lookup value. Every item of a use value is indexed under
// its whole string value, as a lookup value is looked up whole, so values
// holding spaces ("New York") find their nodes. Attributes are indexed too
// when a declaration can match them. The table grows as it fills, so large
// indexes keep short probes. From XSLT 2.0 on typed values (numbers, dates)
// are indexed under a text of their type, so they match by value and type;
// a composite key is indexed under its whole use sequence. Numbers that
// share a text are told apart by their exact values. Key names are kept as
// {uri}local when prefixed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

// The numbers of a key value: each number item's own text, one after
// another with a NUL after each ("" for an item that is no number); text
// NULL when the value holds no number.
struct key_numbers {
    const char* text;
    size_t length;
};

struct key_slot {
    char* value;  // NULL: empty slot
    size_t length;
    uint64_t hash;
    quorvel_xpath_node_set* nodes;  // document order of the walk
    uint64_t last_source;           // walk number of the node added last: a node is listed once per value
    // The numbers of a key value (key_numbers), NULL when it holds none;
    // the values under one text with other numbers follow in more (records
    // of their own, value NULL).
    char* exact;
    size_t exact_length;
    key_slot* more;
};

}  // namespace

struct quorvel_xslt_key_table {
    char* name;
    quorvel_document* document;
    key_slot* slots;
    size_t capacity;  // power of two
    size_t count;
    quorvel_xslt_key_table* next;
    bool composite;  // its declarations say composite="yes"
};

namespace {

constexpr size_t kFirstCapacity = 64;

quorvel_xslt_transform* transform_of(quorvel_xpath_context* context) {
    return context ? static_cast<quorvel_xslt_transform*>(context->function_user_data) : nullptr;
}

void free_table(quorvel_xslt_key_table* table) {
    for (size_t i = 0; i < table->capacity; i++)
        if (table->slots[i].value) {
            quorvel_work_free(table->slots[i].value);
            for (key_slot* v = &table->slots[i]; v;) {
                key_slot* more = v->more;
                xpath_nodeset_free(v->nodes);
                std::free(v->exact);
                if (v != &table->slots[i]) quorvel_work_free(v);
                v = more;
            }
        }
    quorvel_work_free(table->slots);
    quorvel_work_free(table->name);
    quorvel_work_free(table);
}

key_slot* probe(key_slot* slots, size_t capacity, const char* value, size_t length, uint64_t hash) {
    size_t mask = capacity - 1;
    for (size_t i = xslt_hash_slot(hash, capacity);; i = (i + 1) & mask) {
        key_slot* s = &slots[i];
        if (!s->value) return s;
        if (s->hash == hash && s->length == length && !std::memcmp(s->value, value, length)) return s;
    }
}

bool grow(quorvel_xslt_key_table* table) {
    size_t capacity = table->capacity * 2;
    auto* slots = static_cast<key_slot*>(quorvel_work_calloc(capacity * sizeof(key_slot)));
    if (!slots) return false;
    for (size_t i = 0; i < table->capacity; i++) {
        key_slot& old = table->slots[i];
        if (old.value) *probe(slots, capacity, old.value, old.length, old.hash) = old;
    }
    quorvel_work_free(table->slots);
    table->slots = slots;
    table->capacity = capacity;
    return true;
}

bool same_exact(const key_slot* s, key_numbers n) {
    if (!s->exact || !n.text) return !s->exact && !n.text;
    return s->exact_length == n.length && !std::memcmp(s->exact, n.text, n.length);
}

// A copy of n's text; false when memory ran out.
bool copy_numbers(key_slot* s, key_numbers n) {
    s->exact_length = n.length;
    if (!n.text) return true;
    s->exact = static_cast<char*>(std::malloc(n.length + 1));
    if (s->exact) std::memcpy(s->exact, n.text, n.length + 1);
    return s->exact != nullptr;
}

// Files item (found by walking source) under value, whose numbers are exact
// (NULL for none). False when memory ran out.
bool index_put(quorvel_xslt_key_table* table, const char* value, key_numbers exact, quorvel_node* item,
               uint64_t source) {
    size_t length = std::strlen(value);
    uint64_t hash = xslt_hash(value, length);
    key_slot* s = probe(table->slots, table->capacity, value, length, hash);
    if (!s->value) {
        if ((table->count + 1) * 4 > table->capacity * 3) {
            if (!grow(table)) return false;
            s = probe(table->slots, table->capacity, value, length, hash);
        }
        key_slot made{nullptr, length, hash, nullptr, 0, nullptr, 0, nullptr};
        made.value = static_cast<char*>(quorvel_work_alloc(length + 1));
        made.nodes = made.value && copy_numbers(&made, exact) ? xpath_nodeset_new() : nullptr;
        if (!made.nodes) {
            quorvel_work_free(made.value);
            std::free(made.exact);
            return false;
        }
        std::memcpy(made.value, value, length + 1);
        *s = made;
        table->count++;
    } else {
        // Another number under the text: a record of its own.
        key_slot* last = s;
        while (s && !same_exact(s, exact)) last = s, s = s->more;
        if (!s) {
            s = static_cast<key_slot*>(quorvel_work_calloc(sizeof(key_slot)));
            if (!s) return false;
            s->nodes = copy_numbers(s, exact) ? xpath_nodeset_new() : nullptr;
            if (!s->nodes) {
                std::free(s->exact);
                quorvel_work_free(s);
                return false;
            }
            last->more = s;
        }
    }
    if (s->last_source == source) return true;
    quorvel_node* stored = item;
    if (item->kind == kXpathAttributeNode || item->kind == kXpathNamespaceNode) {
        // The walk's records go with it: the table keeps a copy.
        stored = xpath_synthetic_duplicate(item);
        if (!stored) return false;
        if (item->kind == kXpathAttributeNode) s->nodes->owns_attributes = 1;
        else s->nodes->owns_namespaces = 1;
    }
    if (!xpath_nodeset_add_fast(s->nodes, stored)) {
        if (stored != item) xpath_nodeset_dispose_node(stored);
        return false;
    }
    s->last_source = source;
    return true;
}

// From XSLT 2.0 on, typed atomic values (numbers, dates, booleans...) are
// key values of their own type: they are filed and looked up under a key
// text of their type, so 4 and 4.0 are one value, 4 and '4' are not, and
// times compare by their instant (the text maps key them by). Numbers meet
// as eq compares them after promotion: those it may find equal share a
// text (xslt_item_key_text), and their exact texts decide. Strings and the
// values of nodes are filed under their text as before, the fast path of
// every 1.0 key.

// The key text of a typed item (a tagged carrier), or NULL with *typed
// false for any other item. NULL with *typed set when memory ran out.
// *exact is a number's own text (borrowed from n), else NULL.
char* typed_item_key(const quorvel_node* n, bool* typed, const char** exact) {
    *typed = false;
    *exact = nullptr;
    if (n->kind != kXpathCarrierNode) return nullptr;
    const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    if (c->ref_kind != XPATH_REF_NONE || c->length < 2 || c->text[0] != kXpathTagMark) return nullptr;
    char tag = c->text[1];
    if (tag == 'U' || tag == kXpathTagAttribute) return nullptr;
    *typed = true;
    if ((*exact = xslt_number_item_text(n))) {
        bool is_typed = false;
        return xslt_item_key_text(n, &is_typed);
    }
    size_t length = 0;
    return xpath_map_key_of_item_text(c->text, c->length, &length);
}

// Calls use(text, exact) with the key text of every item of value, and the
// number's exact text for a number (else NULL): strings and node values as
// their text, typed values by typed_item_key when typed is set. False when
// memory ran out or use said so.
template <typename Use>
bool each_key_text(const quorvel_xpath_result* value, bool typed, Use&& use) {
    auto give = [&](const quorvel_node* item) {
        bool is_typed = false;
        const char* exact = nullptr;
        char* text = typed ? typed_item_key(item, &is_typed, &exact) : nullptr;
        if (!is_typed) text = get_node_text(item);
        if (!text) return false;
        bool ok = use(text, exact);
        std::free(text);
        return ok;
    };
    if (value->kind == XPATH_NODESET) {
        const quorvel_xpath_node_set* set = value->value.nodeset;
        for (size_t i = 0; set && i < set->count; i++)
            if (!give(set->items[i])) return false;
        return true;
    }
    // A string of no other type is its text; any other value is made the
    // item it stands for.
    if (!typed || (value->kind == XPATH_STRING &&
                   !(value->type_name && std::strcmp(value->type_name, "xs:string") &&
                     std::strcmp(value->type_name, "xs:untypedAtomic") && std::strcmp(value->type_name, "xs:anyURI")))) {
        char* text = xpath_to_string(value);
        bool ok = text && use(text, nullptr);
        std::free(text);
        return ok;
    }
    quorvel_node* item = xpath_value_to_item(value, 0);
    if (!item) return false;
    bool ok = give(item);
    xpath_nodeset_dispose_node(item);
    return ok;
}

bool typed_keys(const quorvel_xslt_transform* t) { return t->stylesheet && t->stylesheet->version >= 2; }

// Calls use(text, numbers) with each key text of value (NaN, which equals
// nothing, left out), or for a composite key once with the texts of all
// its items joined by 0x04, a byte no key text holds (never when one item
// is NaN), and the value's numbers (key_numbers).
// False when memory ran out or use said so.
template <typename Use>
bool each_value(const quorvel_xpath_result* value, bool typed, bool composite, Use&& use) {
    if (!composite)
        return each_key_text(value, typed, [&](const char* text, const char* number) {
            return !std::strcmp(text, kXsltNaNKeyText) ||
                   use(text, key_numbers{number, number ? std::strlen(number) : 0});
        });
    fn_text joined, exact;
    bool nan = false, first = true, numbers = false;
    bool ok = each_key_text(value, typed, [&](const char* text, const char* number) {
        nan = nan || !std::strcmp(text, kXsltNaNKeyText);
        if (!first) {
            joined.append('\x04');
            exact.append('\0');
        }
        first = false;
        joined.append(text);
        if (number) exact.append(number);
        numbers = numbers || number;
        return true;
    });
    char* text = joined.take();
    const size_t exact_length = exact.length;
    char* exact_text = exact.take();
    ok = ok && text && exact_text &&
         (nan || use(text, key_numbers{numbers ? exact_text : nullptr, numbers ? exact_length : 0}));
    std::free(text);
    std::free(exact_text);
    return ok;
}

// Whether two key values under one text, with the numbers have and want,
// are equal: each pair of numbers as eq finds them after promotion.
bool numbers_meet(const key_slot* have, key_numbers want) {
    if (!have->exact || !want.text) return true;
    const char* a = have->exact;
    const char* b = want.text;
    const char* a_end = a + have->exact_length;
    const char* b_end = b + want.length;
    for (; a <= a_end && b <= b_end; a += std::strlen(a) + 1, b += std::strlen(b) + 1)
        if (*a && *b && !quorvel_atom_seq_eq_n(a, b, 1)) return false;
    return true;
}

// Indexes item under every item of the use value, or a composite key's
// under its whole value. False when memory ran out.
bool index_use_value(quorvel_xslt_transform* t, quorvel_xslt_key_table* table, const quorvel_xpath_result* use,
                     quorvel_node* item, uint64_t source) {
    return each_value(use, typed_keys(t), table->composite,
                      [&](const char* text, key_numbers exact) { return index_put(table, text, exact, item, source); });
}

// Whether a declaration's match may select attributes (word "attribute")
// or namespace nodes (word "namespace"): only then are the attributes or
// the namespace nodes of every element offered to it. A pattern that starts
// from a variable ($v) or matches any item (.[...]) may select either.
bool may_match(const quorvel_xslt_key_decl* k, const char* word) {
    for (const quorvel_xslt_pattern* p = &k->match; p; p = p->next) {
        const char* text = p->compiled ? p->compiled->text : nullptr;
        if (!text) continue;
        if (std::strstr(text, word) || (word[0] == 'a' && std::strchr(text, '@'))) return true;
        const char* start = text;
        while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r' || *start == '(') start++;
        if (*start == '$' || *start == '.') return true;
        // A later branch of a union may start so too.
        for (const char* bar = std::strchr(text, '|'); bar; bar = std::strchr(bar + 1, '|')) {
            const char* b = bar + 1;
            while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r' || *b == '(') b++;
            if (*b == '$' || *b == '.') return true;
        }
    }
    return false;
}

bool may_match_attributes(const quorvel_xslt_key_decl* k) { return may_match(k, "attribute"); }
bool may_match_namespaces(const quorvel_xslt_key_decl* k) { return may_match(k, "namespace"); }

// Offers the nodes expr selects from element n (its attributes or its
// namespace nodes) to the declarations wanted says take them, numbering
// them on from *walked. False when the run failed or memory ran out.
bool offer_around(quorvel_xslt_transform* t, quorvel_xslt_key_table* table, const quorvel_xslt_key_decl* const* named,
                  size_t count, const bool* wanted, quorvel_xpath_compiled* expr, quorvel_node* n, uint64_t* walked);

// Offers one walked node (or attribute item) to a declaration. False when
// the run failed or memory ran out.
bool offer(quorvel_xslt_transform* t, quorvel_xslt_key_table* table, const quorvel_xslt_key_decl* k,
           quorvel_node* item, uint64_t source) {
    if (!xslt_pattern_matches_ex(&k->match, item, table->document, k->ns_set, t)) return true;
    quorvel_xpath_ns_set* saved_ns = t->ns_set;
    t->ns_set = k->ns_set;
    quorvel_xpath_result* use = nullptr;
    if (k->use) {
        use = xslt_eval(t, k->use, item);
    } else {
        // The content runs as a template body would: it sees the globals,
        // and its own variables go when it ends.
        quorvel_xslt_binding* saved_bindings = t->bindings;
        t->bindings = t->global_bindings;
        t->vars_dirty = 1;
        use = xslt_capture_sequence(t, k->body, item);
        xslt_pop_bindings(t, t->global_bindings);
        t->bindings = saved_bindings;
        t->vars_dirty = 1;
        if (t->failed && use) {
            quorvel_xpath_result_free(use);
            use = nullptr;
        }
    }
    t->ns_set = saved_ns;
    if (!use) return false;
    bool ok = index_use_value(t, table, use, item, source);
    quorvel_xpath_result_free(use);
    return ok;
}

bool decl_named(const quorvel_xslt_key_decl* k, const char* name) {
    return k->name && !std::strcmp(k->name, name) && k->match.compiled && (k->use || k->body);
}

// The walk of build over the declarations named[0..count).
bool walk_for_keys(quorvel_xslt_transform* t, quorvel_xslt_key_table* table, quorvel_node* top,
                   const quorvel_xslt_key_decl* const* named, size_t count) {
    bool attributes = false, namespaces = false;
    // Which declarations take attributes (first count) and namespace nodes;
    // the expression that lists the namespace nodes, for this walk.
    struct walk_guard {
        bool* p;
        quorvel_xpath_compiled* all_namespaces = nullptr;
        ~walk_guard() {
            quorvel_work_free(p);
            if (all_namespaces) quorvel_xpath_compiled_free(all_namespaces);
        }
    } wanted{static_cast<bool*>(quorvel_work_alloc(2 * count + 1))};
    if (!wanted.p) return false;
    bool* attribute_decls = wanted.p;
    bool* namespace_decls = wanted.p + count;
    for (size_t i = 0; i < count; i++) {
        attributes |= attribute_decls[i] = may_match_attributes(named[i]);
        namespaces |= namespace_decls[i] = may_match_namespaces(named[i]);
    }
    if (attributes && !t->all_attributes && !(t->all_attributes = quorvel_xpath_compile("@*"))) return false;
    if (namespaces && !(wanted.all_namespaces = quorvel_xpath_compile("namespace::node()"))) return false;
    quorvel_node* n = top;
    // Every node, attribute and namespace node the walk offers gets its own
    // number: the attribute and namespace items are temporary, so their
    // addresses may repeat. Namespace nodes come before attributes, in
    // document order.
    uint64_t walked = 0;
    while (n) {
        walked++;
        for (size_t d = 0; d < count; d++)
            if (!offer(t, table, named[d], n, walked)) return false;
        if (namespaces && n->kind == QUORVEL_NODE_ELEMENT &&
            !offer_around(t, table, named, count, namespace_decls, wanted.all_namespaces, n, &walked))
            return false;
        if (attributes && n->kind == QUORVEL_NODE_ELEMENT && quorvel_elem_first_attr(reinterpret_cast<quorvel_element*>(n)) &&
            !offer_around(t, table, named, count, attribute_decls, t->all_attributes, n, &walked))
            return false;
        quorvel_node* down = (n->kind == QUORVEL_NODE_ELEMENT || n == top) ? quorvel_node_first_child(n) : nullptr;
        if (down) {
            n = down;
            continue;
        }
        while (n && n != top) {
            if (quorvel_node* next = quorvel_node_next_sibling(n)) {
                n = next;
                break;
            }
            quorvel_node* up = reinterpret_cast<quorvel_node*>(quorvel_node_parent(n));
            n = up ? up : top;
        }
        if (n == top) break;
    }
    return true;
}

bool offer_around(quorvel_xslt_transform* t, quorvel_xslt_key_table* table, const quorvel_xslt_key_decl* const* named,
                  size_t count, const bool* wanted, quorvel_xpath_compiled* expr, quorvel_node* n, uint64_t* walked) {
    quorvel_xpath_result* around = xslt_eval(t, expr, n);
    if (!around) return false;
    const quorvel_xpath_node_set* set = around->kind == XPATH_NODESET ? around->value.nodeset : nullptr;
    bool ok = true;
    for (size_t i = 0; ok && set && i < set->count; i++)
        for (size_t d = 0; ok && d < count; d++)
            if (wanted[d]) ok = offer(t, table, named[d], set->items[i], *walked + 1 + i);
    if (set) *walked += set->count;
    quorvel_xpath_result_free(around);
    return ok;
}

// One document-order walk over the document, its document node first.
bool build(quorvel_xslt_transform* t, quorvel_xslt_key_table* table) {
    quorvel_node* top = xslt_document_node(table->document);
    if (!top) return true;
    // The declarations of the name, picked out once rather than at every
    // node of the walk.
    size_t count = 0;
    for (const quorvel_xslt_key_decl* k = t->stylesheet->keys; k; k = k->next) count += decl_named(k, table->name);
    auto** named = static_cast<const quorvel_xslt_key_decl**>(
        quorvel_work_alloc((count ? count : 1) * sizeof(quorvel_xslt_key_decl*)));
    if (!named) return false;
    count = 0;
    for (const quorvel_xslt_key_decl* k = t->stylesheet->keys; k; k = k->next)
        if (decl_named(k, table->name)) named[count++] = k;
    bool ok = walk_for_keys(t, table, top, named, count);
    quorvel_work_free(named);
    return ok;
}

// The table of name over doc; built on first use. NULL when no declaration
// has the name (*failed stays false) or building failed (*failed set).
quorvel_xslt_key_table* table_for(quorvel_xslt_transform* t, const char* name, quorvel_document* doc, bool* failed) {
    quorvel_xslt_key_table** tail = &t->key_tables;
    for (quorvel_xslt_key_table* k = t->key_tables; k; k = k->next) {
        if (k->document == doc && !std::strcmp(k->name, name)) return k;
        tail = &k->next;
    }
    const quorvel_xslt_key_decl* declared = nullptr;
    for (const quorvel_xslt_key_decl* k = t->stylesheet ? t->stylesheet->keys : nullptr; k && !declared; k = k->next)
        if (decl_named(k, name)) declared = k;
    if (!declared) return nullptr;
    auto* table = static_cast<quorvel_xslt_key_table*>(quorvel_work_calloc(sizeof(quorvel_xslt_key_table)));
    size_t length = std::strlen(name);
    if (table) {
        table->name = static_cast<char*>(quorvel_work_alloc(length + 1));
        table->slots = static_cast<key_slot*>(quorvel_work_calloc(kFirstCapacity * sizeof(key_slot)));
    }
    if (!table || !table->name || !table->slots) {
        if (table) {
            quorvel_work_free(table->name);
            quorvel_work_free(table->slots);
            quorvel_work_free(table);
        }
        *failed = true;
        return nullptr;
    }
    std::memcpy(table->name, name, length + 1);
    table->document = doc;
    table->capacity = kFirstCapacity;
    table->composite = declared->composite != 0;
    // Listed before the walk: a use expression that calls key() with this
    // name meanwhile sees the part built so far instead of starting again.
    *tail = table;
    if (!build(t, table)) {
        *tail = nullptr;
        free_table(table);
        *failed = true;
        return nullptr;
    }
    return table;
}

// Appends nodes, or only the first of them where first_only is set.
bool lookup_nodes(quorvel_xpath_node_set* out, const quorvel_xpath_node_set* nodes, bool first_only, size_t* hits) {
    ++*hits;
    size_t count = first_only && nodes->count ? 1 : nodes->count;
    for (size_t i = 0; i < count; i++) {
        quorvel_node* n = nodes->items[i];
        if (n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode) {
            n = xpath_synthetic_duplicate(n);
            if (!n) return false;
            if (n->kind == kXpathAttributeNode) out->owns_attributes = 1;
            else out->owns_namespaces = 1;
        }
        if (!xpath_nodeset_add_fast(out, n)) {
            if (n != nodes->items[i]) xpath_nodeset_dispose_node(n);
            return false;
        }
    }
    return true;
}

// Appends the nodes filed under value (of the numbers exact), or only the
// first of them where first_only is set. False when memory ran out.
bool lookup(quorvel_xpath_node_set* out, const quorvel_xslt_key_table* table, const char* value, key_numbers exact,
            bool first_only, size_t* hits) {
    size_t length = std::strlen(value);
    const key_slot* s = probe(table->slots, table->capacity, value, length, xslt_hash(value, length));
    if (!s->value) return true;
    for (; s; s = s->more)
        if (numbers_meet(s, exact) && !lookup_nodes(out, s->nodes, first_only, hits)) return false;
    return true;
}

// Whether item (an attribute or namespace node by its element) is top or
// lies below it.
bool inside(const quorvel_node* item, const quorvel_node* top) {
    const quorvel_node* n = item;
    if (n->kind == kXpathAttributeNode)
        n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner);
    else if (n->kind == kXpathNamespaceNode)
        n = reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
    for (; n; n = reinterpret_cast<const quorvel_node*>(quorvel_node_parent(n)))
        if (n == top) return true;
    return false;
}

// Keeps the nodes of set that lie in the subtree under top.
void keep_inside(quorvel_xpath_node_set* set, const quorvel_node* top) {
    size_t out = 0;
    for (size_t i = 0; i < set->count; i++) {
        quorvel_node* n = set->items[i];
        if (inside(n, top)) set->items[out++] = n;
        else if (n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode) xpath_nodeset_dispose_node(n);
    }
    set->count = out;
}

// A prefixed key name as the declarations keep it: {uri}local, the prefix
// resolved where key() is called (Q{uri}local is taken as it is). A prefix
// that is not bound leaves the name as written. False when memory ran out
// (*name freed).
bool expand_key_name(quorvel_xpath_context* context, char** name) {
    char* n = *name;
    if (n[0] == 'Q' && n[1] == '{') {
        std::memmove(n, n + 1, std::strlen(n));
        return true;
    }
    const char* colon = std::strchr(n, ':');
    if (!colon || n[0] == '{') return true;
    const char* uri = xpath_static_prefix_uri(context, n, static_cast<size_t>(colon - n));
    if (!uri || !*uri) return true;
    size_t length = std::strlen(uri) + std::strlen(colon + 1) + 3;
    char* expanded = static_cast<char*>(std::malloc(length));
    if (expanded) std::snprintf(expanded, length, "{%s}%s", uri, colon + 1);
    std::free(n);
    *name = expanded;
    return expanded != nullptr;
}

quorvel_xpath_result* out_of_memory(quorvel_xpath_context* context) {
    xpath_context_fail_memory(context);
    return nullptr;
}

}  // namespace

quorvel_xpath_result* xslt_fn_key(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count) {
    quorvel_xslt_transform* t = transform_of(context);
    // key(...)[1]: the first node of each value's group is enough, as the
    // groups are in document order and the filter keeps the first of them.
    bool first_only = arguments && context && context->first_item_call == arguments;
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r || !(r->value.nodeset = xpath_nodeset_new())) {
        if (r) xpath_result_free(r);
        return out_of_memory(context);
    }
    if (!t || count < 2) return r;
    char* name = fn_arg_string(context, arguments[0]);
    if (!name) {
        xpath_result_free(r);
        return nullptr;
    }
    if (!expand_key_name(context, &name)) {
        xpath_result_free(r);
        return out_of_memory(context);
    }
    // The index of the document the context node belongs to, or that of
    // the third argument's node, whose subtree then bounds the answer.
    quorvel_node* top = nullptr;
    // The third argument's value lives until the answer is made: its node
    // may be a record the value owns (an attribute, a constructed tree).
    struct result_guard {
        quorvel_xpath_result* value = nullptr;
        ~result_guard() {
            if (value) xpath_result_free(value);
        }
    } within;
    if (count > 2) {
        within.value = evaluate_expr(context, arguments[2]);
        if (!within.value) {
            std::free(name);
            xpath_result_free(r);
            return nullptr;
        }
        const quorvel_xpath_node_set* set =
            within.value->kind == XPATH_NODESET ? within.value->value.nodeset : nullptr;
        top = set && set->count == 1 ? set->items[0] : nullptr;
        if (top && top->kind == kXpathCarrierNode) top = xpath_carrier_referenced_node(top);
        if (!top || top->kind > QUORVEL_NODE_ENTITY_REF) {
            std::free(name);
            xpath_result_free(r);
            xpath_context_fail(context, "key(): the third argument must be one node");
            return nullptr;
        }
        if (top->kind != QUORVEL_NODE_DOCUMENT) first_only = false;  // the first may lie outside
    }
    if (t->stylesheet && t->stylesheet->version >= 2) {
        // A name no xsl:key declares is an error from XSLT 2.0 on, not an
        // empty answer.
        bool declared = false;
        for (const quorvel_xslt_key_decl* k = t->stylesheet->keys; k && !declared; k = k->next)
            declared = k->name && !std::strcmp(k->name, name);
        if (!declared) {
            xpath_context_fail(context, "XTDE1260: key(): no xsl:key is named '%s'", name);
            std::free(name);
            xpath_result_free(r);
            return nullptr;
        }
    }
    quorvel_document* doc = xslt_node_document(top ? top : context->node, t->source_doc);
    bool failed = false;
    quorvel_xslt_key_table* table = name[0] ? table_for(t, name, doc, &failed) : nullptr;
    std::free(name);
    if (failed) {
        xpath_result_free(r);
        if (t->failed) {
            xslt_pass_failure(context, t);
            return nullptr;
        }
        return out_of_memory(context);
    }
    if (!table) return r;
    quorvel_xpath_result* value = evaluate_expr(context, arguments[1]);
    if (!value) {
        xpath_result_free(r);
        return nullptr;
    }
    size_t hits = 0;
    bool ok = each_value(value, typed_keys(t), table->composite, [&](const char* text, key_numbers exact) {
        return lookup(r->value.nodeset, table, text, exact, first_only, &hits);
    });
    xpath_result_free(value);
    // One value's nodes are already in document order without repeats.
    if (ok && hits > 1) ok = xpath_nodeset_sort_doc_order(context, r->value.nodeset);
    if (ok && top && top->kind != QUORVEL_NODE_DOCUMENT) keep_inside(r->value.nodeset, top);
    if (!ok) {
        xpath_result_free(r);
        return out_of_memory(context);
    }
    return r;
}

void xslt_key_tables_forget(quorvel_xslt_transform* t, const quorvel_document* doc) {
    for (quorvel_xslt_key_table** p = &t->key_tables; *p;) {
        quorvel_xslt_key_table* k = *p;
        if (k->document != doc) {
            p = &k->next;
            continue;
        }
        *p = k->next;
        free_table(k);
    }
}

void xslt_key_tables_free(quorvel_xslt_transform* t) {
    while (quorvel_xslt_key_table* k = t->key_tables) {
        t->key_tables = k->next;
        free_table(k);
    }
}
