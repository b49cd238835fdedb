// Equality joins through an index kept for one evaluation. A search that
// compares a key of every item of a fixed sequence with a value from
// outside (the path /shop/orders/order[@customer = $c/@id] inside a loop
// over $c, or the for expression "for $b in /r/b return if ($b/@k = $a/@k)
// then ... else ()" that a where clause becomes) is answered from a table
// of that sequence's keys, filed once per evaluation and document, instead
// of comparing at every item on every run.
//
// The sequence must come out the same every time: an absolute path whose
// steps and predicates read no variable and call no function outside a
// set of plain ones. The key is read from each item alone (no variable, no
// position). A table is made on the second search of a place, so a search
// that runs once costs what it did; a FLWOR's for clause (xpath_join_pick)
// makes it on the first, where the loop it replaces reads every item's
// key anyway.
//
// The table only files keys by their text (node values are untyped, and an
// untyped value equals an untyped value or a string when their code points
// are equal) and, made on first use, by their value as a number (an untyped
// value against a number compares as a number). A value to look up of any
// other kind (a boolean, a date, a float, an integer past the doubles'
// exact range), a key that is not a node's value, or a schema that types
// node values, leaves the search to the plain loop.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/xpath.h"

namespace {

using ast = quorvel_xpath_ast_node;
using nodeset = quorvel_xpath_node_set;
using result = quorvel_xpath_result;

thread_local uint64_t t_keys_filed = 0;
thread_local uint64_t t_lookups = 0;
thread_local uint64_t t_bucket_steps = 0;
thread_local uint64_t t_held_items_compared = 0;
thread_local bool t_tables_off = false;

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

const char* local_part(const char* name) {
    if (!std::strncmp(name, "fn:", 3)) return name + 3;
    return name;
}

// Standard functions whose value depends on their arguments and the
// context item alone.
bool plain_function(quorvel_xpath_context* c, const ast* call) {
    if (!call->text) return false;
    static const char* const kPlain[] = {
        "not", "true", "false", "position", "last", "count", "string", "number", "boolean", "name", "local-name",
        "namespace-uri", "normalize-space", "string-length", "contains", "starts-with", "ends-with", "concat",
        "substring", "substring-before", "substring-after", "lower-case", "upper-case", "data", "exists", "empty",
        "translate", "sum", "string-join", "matches"};
    const char* name = local_part(call->text);
    bool known = false;
    for (const char* p : kPlain) known = known || !std::strcmp(p, name);
    if (!known) return false;
    const quorvel_xpath_registry_entry* entry = xpath_resolve_function(c, call->text);
    return entry && !entry->user_data;
}

bool plain_operator(int op) {
    return (op >= OP_OR && op <= OP_UNION) || op == OP_NEGATE || op == OP_CONCAT || op == OP_SEQUENCE ||
           op == OP_RANGE || op == OP_IF;
}

// Whether an expression evaluated at a node reads nothing but that node,
// its position and its tree: no variable, no call outside the plain ones.
bool reads_tree_only(quorvel_xpath_context* c, const ast* n) {
    switch (n->type) {
    case AST_ABSOLUTE_PATH:
    case AST_RELATIVE_PATH:
    case AST_STEP:
    case AST_FILTER_PATH:
    case AST_FILTER:
    case AST_NUMBER:
    case AST_STRING:
    case AST_NAME_TEST:
    case AST_KIND_TEST:
    case AST_WILDCARD:
        break;
    case AST_FUNCTION_CALL:
        if (!plain_function(c, n)) return false;
        break;
    case AST_OPERATOR:
        if (!plain_operator(static_cast<int>(n->number))) return false;
        break;
    default:
        return false;
    }
    for (size_t i = 0; i < n->count; i++)
        if (!reads_tree_only(c, n->children[i])) return false;
    return true;
}

// Whether an expression gives the same value at every node of one tree:
// it never reads the context item, its position or size (variables and
// paths from a variable or from the root are fine).
bool context_free(quorvel_xpath_context* c, const ast* n) {
    switch (n->type) {
    case AST_VARIABLE:
    case AST_NUMBER:
    case AST_STRING:
    case AST_ABSOLUTE_PATH:
        return true;
    case AST_FILTER_PATH:
    case AST_FILTER:
        // What follows the head is evaluated at the head's items.
        return n->count && context_free(c, n->children[0]);
    case AST_OPERATOR:
        if (!plain_operator(static_cast<int>(n->number))) return false;
        break;
    case AST_FUNCTION_CALL: {
        if (!n->count || !n->text || !std::strcmp(local_part(n->text), "lang")) return false;
        const quorvel_xpath_registry_entry* entry = xpath_resolve_function(c, n->text);
        if (!entry || entry->user_data) return false;
        break;
    }
    default:
        return false;
    }
    for (size_t i = 0; i < n->count; i++)
        if (!context_free(c, n->children[i])) return false;
    return true;
}

bool mentions_variable(const ast* n, const char* name, size_t length) {
    if (n->type == AST_VARIABLE && n->text && std::strlen(n->text) == length && !std::strncmp(n->text, name, length))
        return true;
    // A call may reach any variable in scope (a nested FLWOR does).
    if (n->type == AST_FUNCTION_CALL && n->text && !std::strncmp(n->text, "quorvel-", 8)) return true;
    for (size_t i = 0; i < n->count; i++)
        if (mentions_variable(n->children[i], name, length)) return true;
    return false;
}

bool is_equality(const ast* n) {
    return n && n->type == AST_OPERATOR && static_cast<int>(n->number) == OP_EQ && n->count == 2;
}

// The keys come from documents: the tables' seeded hash, so that keys built
// to share one bucket under a fixed hash spread as any others do.
uint64_t hash_bytes(const char* s, size_t n) { return quorvel_table_hash(s, n); }

// ---- The table ------------------------------------------------------------------------------------------

struct filed_key {
    uint32_t item;    // position in the sequence
    uint32_t offset;  // text in the block
    uint32_t length;
    uint32_t next;  // next key in the bucket + 1, 0 for none
};

struct numbered_key {
    double value;
    uint32_t item;
};

enum site_state : int32_t { SITE_SEEN = 0, SITE_READY = 1, SITE_DECLINED = 2 };

}  // namespace

struct xpath_join_site {
    const ast* site;
    quorvel_node* root;
    int32_t state;
    result* sequence;  // the items, in order
    char* text;
    size_t text_length, text_capacity;
    filed_key* keys;
    size_t key_count, key_capacity;
    uint32_t* buckets;  // key number + 1, 0 for none
    size_t bucket_mask;
    numbered_key* numbers;  // sorted by value; made on the first number looked up
    size_t number_count;
    bool numbers_made;
    // Outside XPath 1.0 rules a key that is no number fails a comparison
    // with a number (FORG0001): a number is then not looked up here.
    bool number_fails;
    // A sequence held in a variable: the table is of the value it had when
    // it was filed (sequence), made again when it holds another.
    bool held;
    uint32_t builds, uses;
};

struct quorvel_xpath_join_cache {
    xpath_join_site** sites;  // each apart: a search holds its site while others are added
    size_t count, capacity;
    quorvel_xpath_tree** trees;  // kept alive while their nodes name sites
    size_t tree_count, tree_capacity;
};

namespace {

void site_clear(xpath_join_site& s) {
    xpath_result_free(s.sequence);
    std::free(s.text);
    std::free(s.keys);
    std::free(s.buckets);
    std::free(s.numbers);
    s.sequence = nullptr;
    s.text = nullptr;
    s.keys = nullptr;
    s.buckets = nullptr;
    s.numbers = nullptr;
    s.text_length = s.text_capacity = s.key_count = s.key_capacity = s.number_count = 0;
    s.number_fails = false;
}

bool keep_tree(quorvel_xpath_join_cache* cache, quorvel_xpath_tree* tree) {
    for (size_t i = 0; i < cache->tree_count; i++)
        if (cache->trees[i] == tree) return true;
    if (cache->tree_count == cache->tree_capacity) {
        size_t capacity = cache->tree_capacity ? cache->tree_capacity * 2 : 4;
        void* grown = quorvel_plain_realloc(cache->trees, capacity * sizeof(void*));
        if (!grown) return false;
        cache->trees = static_cast<quorvel_xpath_tree**>(grown);
        cache->tree_capacity = capacity;
    }
    xpath_tree_retain(tree);
    cache->trees[cache->tree_count++] = tree;
    return true;
}

// The site's record, made (as seen once) when it is new; NULL when memory
// runs out or the evaluation has no shared tree to keep.
xpath_join_site* find_site(quorvel_xpath_context* c, const ast* site, quorvel_node* root, bool* fresh) {
    *fresh = false;
    if (!c->tree) return nullptr;
    if (!c->joins) {
        c->joins = static_cast<quorvel_xpath_join_cache*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_join_cache)));
        if (!c->joins) return nullptr;
    }
    quorvel_xpath_join_cache* cache = c->joins;
    for (size_t i = 0; i < cache->count; i++)
        if (cache->sites[i]->site == site && cache->sites[i]->root == root && !cache->sites[i]->held)
            return cache->sites[i];
    if (!keep_tree(cache, c->tree)) return nullptr;
    if (cache->count == cache->capacity) {
        size_t capacity = cache->capacity ? cache->capacity * 2 : 4;
        void* grown = quorvel_plain_realloc(cache->sites, capacity * sizeof(xpath_join_site*));
        if (!grown) return nullptr;
        cache->sites = static_cast<xpath_join_site**>(grown);
        cache->capacity = capacity;
    }
    auto* s = static_cast<xpath_join_site*>(quorvel_plain_calloc(1, sizeof(xpath_join_site)));
    if (!s) return nullptr;
    cache->sites[cache->count++] = s;
    s->site = site;
    s->root = root;
    s->state = SITE_SEEN;
    *fresh = true;
    return s;
}

bool file_text(xpath_join_site& s, uint32_t item, const char* text, size_t length) {
    if (s.text_length + length > UINT32_MAX || s.key_count >= UINT32_MAX - 1) return false;
    if (s.text_length + length > s.text_capacity) {
        size_t capacity = std::max(s.text_capacity * 2, s.text_length + length + 256);
        void* grown = quorvel_plain_realloc(s.text, capacity);
        if (!grown) return false;
        s.text = static_cast<char*>(grown);
        s.text_capacity = capacity;
    }
    if (s.key_count == s.key_capacity) {
        size_t capacity = s.key_capacity ? s.key_capacity * 2 : 64;
        void* grown = quorvel_plain_realloc(s.keys, capacity * sizeof(filed_key));
        if (!grown) return false;
        s.keys = static_cast<filed_key*>(grown);
        s.key_capacity = capacity;
    }
    if (length) std::memcpy(s.text + s.text_length, text, length);
    s.keys[s.key_count++] = filed_key{item, static_cast<uint32_t>(s.text_length), static_cast<uint32_t>(length), 0};
    s.text_length += length;
    t_keys_filed++;
    return true;
}

bool make_buckets(xpath_join_site& s) {
    size_t size = 16;
    while (size < s.key_count * 2) size *= 2;
    s.buckets = static_cast<uint32_t*>(quorvel_plain_calloc(size, sizeof(uint32_t)));
    if (!s.buckets) return false;
    s.bucket_mask = size - 1;
    // Filed backwards, so that each bucket lists its keys in item order.
    for (size_t k = s.key_count; k-- > 0;) {
        filed_key& key = s.keys[k];
        size_t b = hash_bytes(s.text + key.offset, key.length) & s.bucket_mask;
        key.next = s.buckets[b];
        s.buckets[b] = static_cast<uint32_t>(k + 1);
    }
    return true;
}

// Outside XPath 1.0 rules a key is cast as xs:double (its every lexical
// form), and one that is no number is noted (number_fails); XPath 1.0
// reads it as NaN, which equals nothing.
bool make_numbers(xpath_join_site& s) {
    s.numbers_made = true;
    s.number_fails = false;
    bool xpath10 = xpath_thread_xpath10();
    s.numbers = static_cast<numbered_key*>(quorvel_plain_malloc((s.key_count ? s.key_count : 1) * sizeof(numbered_key)));
    if (!s.numbers) return false;
    char small[64];
    for (size_t k = 0; k < s.key_count; k++) {
        const filed_key& key = s.keys[k];
        char* text = key.length < sizeof small ? small : static_cast<char*>(quorvel_plain_malloc(key.length + 1));
        if (!text) return false;
        std::memcpy(text, s.text + key.offset, key.length);
        text[key.length] = '\0';
        double v;
        if (xpath10) {
            v = xpath_string_to_number(text);
        } else if (!xpath_untyped_double(text, &v)) {
            s.number_fails = true;
            v = NAN;
        }
        if (text != small) std::free(text);
        if (std::isnan(v)) continue;
        s.numbers[s.number_count++] = numbered_key{v == 0 ? 0 : v, key.item};
    }
    std::sort(s.numbers, s.numbers + s.number_count,
              [](const numbered_key& a, const numbered_key& b) { return a.value < b.value; });
    return true;
}

// The text of a key item that is a node's value; false for any other item
// (the site is then declined). *owned is set when the text was made.
bool node_value_text(const quorvel_node* n, char** owned) {
    *owned = nullptr;
    if (n->kind == kXpathCarrierNode || n->kind == kXpathNamespaceNode) return false;
    *owned = get_node_text(n);
    return *owned != nullptr;
}

// The name of a key written @name (an attribute in no namespace), else
// NULL: such a key is read from the element without evaluating anything.
const char* attribute_step_name(const ast* key) {
    if (!key || key->type != AST_RELATIVE_PATH || key->count != 1) return nullptr;
    const ast* step = key->children[0];
    if (step->type != AST_STEP || !step->text || std::strcmp(step->text, "attribute") || step->count != 1)
        return nullptr;
    const ast* test = step->children[0];
    if (test->type != AST_NAME_TEST || test->prefix || !test->text || !test->local_name ||
        std::strcmp(test->text, test->local_name) || !std::strcmp(test->local_name, "xmlns"))
        return nullptr;
    return test->local_name;
}

// Evaluates key at item (the item itself when key is NULL) and files the
// node values it gives. 1 filed, 0 the site cannot be indexed, -1 failed.
int file_item_keys(quorvel_xpath_context* c, xpath_join_site& s, const ast* key, uint32_t index, quorvel_node* item) {
    if (const char* name = attribute_step_name(key); name && item->kind == QUORVEL_NODE_ELEMENT) {
        auto* e = reinterpret_cast<quorvel_element*>(item);
        for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
            const char* written = quorvel_attribute_get_name(a);
            if (!written || std::strcmp(written, name) != 0) continue;
            const char* value = quorvel_attribute_get_value(e, a);
            if (!value) value = "";
            return file_text(s, index, value, std::strlen(value)) ? 1 : 0;
        }
        return 1;
    }
    if (!key) {
        char* text;
        if (!node_value_text(item, &text)) return 0;
        bool ok = file_text(s, index, text, std::strlen(text));
        std::free(text);
        return ok ? 1 : 0;
    }
    if (is_synthetic(item)) return 0;
    c->node = item;
    c->position = 1;
    c->size = 1;
    result* r = evaluate_expr(c, key);
    if (!r) return -1;
    int verdict = 1;
    if (r->kind != XPATH_NODESET) {
        verdict = 0;
    } else if (nodeset* keys = r->value.nodeset) {
        for (size_t k = 0; verdict == 1 && k < keys->count; k++) {
            if (!is_item(keys->items[k])) continue;
            char* text;
            if (!node_value_text(keys->items[k], &text) || !file_text(s, index, text, std::strlen(text))) verdict = 0;
            std::free(text);
        }
    }
    xpath_result_free(r);
    return verdict;
}

// Evaluates the sequence (NULL: the site holds it already) and files the
// keys of its items: false when the site cannot be indexed (declined) or
// *failed when an evaluation failed.
bool build_site(quorvel_xpath_context* c, xpath_join_site& s, const ast* sequence, quorvel_xpath_tree* sequence_tree,
                const ast* key, quorvel_xpath_tree* key_tree, bool* failed) {
    quorvel_node* saved_node = c->node;
    size_t saved_position = c->position, saved_size = c->size;
    quorvel_xpath_tree* saved_tree = c->tree;
    c->tree = sequence_tree;
    result* r = sequence ? evaluate_expr(c, sequence) : s.sequence;
    c->tree = key_tree;
    bool ok = r != nullptr;
    if (!r) *failed = true;
    if (ok && (r->kind != XPATH_NODESET || !r->value.nodeset || r->value.nodeset->count >= UINT32_MAX)) ok = false;
    s.sequence = r;
    for (size_t i = 0; ok && i < r->value.nodeset->count; i++) {
        quorvel_node* item = r->value.nodeset->items[i];
        if (!is_item(item)) continue;
        int filed = file_item_keys(c, s, key, static_cast<uint32_t>(i), item);
        if (filed < 0) *failed = true;
        ok = filed > 0;
    }
    c->node = saved_node;
    c->position = saved_position;
    c->size = saved_size;
    c->tree = saved_tree;
    if (ok && !make_buckets(s)) ok = false;
    if (!ok) {
        site_clear(s);
        s.state = SITE_DECLINED;
        return false;
    }
    s.state = SITE_READY;
    return true;
}

struct pick_list {
    uint32_t* items = nullptr;
    size_t count = 0, capacity = 0;
    // A value was looked up as a number: the comparison itself may still
    // fail on a key (an untyped value that is no number), so the table's
    // match is not its whole answer.
    bool by_number = false;
    ~pick_list() { std::free(items); }
    bool add(uint32_t v) {
        if (count == capacity) {
            size_t grown_capacity = capacity ? capacity * 2 : 16;
            void* grown = quorvel_plain_realloc(items, grown_capacity * sizeof(uint32_t));
            if (!grown) return false;
            items = static_cast<uint32_t*>(grown);
            capacity = grown_capacity;
        }
        items[count++] = v;
        return true;
    }
};

bool pick_text(const xpath_join_site& s, const char* text, size_t length, pick_list& out) {
    t_lookups++;
    for (uint32_t k = s.buckets[hash_bytes(text, length) & s.bucket_mask]; k; k = s.keys[k - 1].next) {
        t_bucket_steps++;
        const filed_key& key = s.keys[k - 1];
        if (key.length == length && !std::memcmp(s.text + key.offset, text, length) && !out.add(key.item))
            return false;
    }
    return true;
}

// A number looked up: 1, 0 when a key fails the comparison (the plain
// loop answers, and raises the error where it meets it), -1 no memory.
int pick_number(xpath_join_site& s, double v, pick_list& out) {
    if (!s.numbers_made && !make_numbers(s)) return -1;
    if (s.number_fails) return 0;
    t_lookups++;
    out.by_number = true;
    if (std::isnan(v)) return 1;
    if (v == 0) v = 0;
    const numbered_key* end = s.numbers + s.number_count;
    const numbered_key* k = std::lower_bound(static_cast<const numbered_key*>(s.numbers), end, v,
                                             [](const numbered_key& a, double x) { return a.value < x; });
    for (; k < end && k->value == v; k++)
        if (!out.add(k->item)) return -1;
    return 1;
}

// One value to look up. 1 looked up, 0 the plain loop must answer, -1 no memory.
int pick_item(xpath_join_site& s, const quorvel_node* n, pick_list& out) {
    if (!is_item(n)) return 1;
    if (n->kind == kXpathCarrierNode) {
        auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        if (car->ref_kind != XPATH_REF_NONE) return 0;
        const char* t = car->text ? car->text : "";
        if (t[0] != kXpathTagMark) return pick_text(s, t, std::strlen(t), out) ? 1 : -1;
        switch (t[1]) {
        case 'U':
            return pick_text(s, t + 2, std::strlen(t + 2), out) ? 1 : -1;
        case kXpathTagEmpty:
            return t[2] ? 0 : 1;
        case kXpathTagInteger:
        case kXpathTagDecimal:
        case kXpathTagDouble: {
            double v = xpath_string_to_number(t + 2);
            if (std::fabs(v) >= kXpathExactDoubleLimit) return 0;
            return pick_number(s, v, out);
        }
        default:
            return 0;
        }
    }
    if (n->kind == kXpathNamespaceNode) return 0;
    char* text = get_node_text(n);
    if (!text) return -1;
    bool ok = pick_text(s, text, std::strlen(text), out);
    std::free(text);
    return ok ? 1 : -1;
}

// The items whose keys meet a value of probe, ascending, each once: 1
// found, 0 the plain loop must answer, -1 no memory.
int pick(xpath_join_site& s, const result* probe, pick_list& out) {
    int verdict = 1;
    switch (probe->kind) {
    case XPATH_NODESET:
        if (const nodeset* items = probe->value.nodeset)
            for (size_t i = 0; verdict == 1 && i < items->count; i++) verdict = pick_item(s, items->items[i], out);
        break;
    case XPATH_STRING: {
        const char* type = probe->type_name;
        if (type && std::strcmp(type, "xs:string") && std::strcmp(type, "xs:untypedAtomic")) return 0;
        const char* t = probe->value.string ? probe->value.string : "";
        verdict = pick_text(s, t, std::strlen(t), out) ? 1 : -1;
        break;
    }
    case XPATH_NUMBER: {
        double v = probe->value.number;
        if ((probe->type_name && !std::strcmp(probe->type_name, "xs:float")) || std::fabs(v) >= kXpathExactDoubleLimit)
            return 0;
        verdict = pick_number(s, v, out);
        break;
    }
    default:
        return 0;
    }
    if (verdict == 1) {
        std::sort(out.items, out.items + out.count);
        out.count = static_cast<size_t>(std::unique(out.items, out.items + out.count) - out.items);
    }
    return verdict;
}

// The site's table, built when this is its second search; NULL when the
// plain loop must run (*failed: an evaluation failed, the context holds
// its message).
xpath_join_site* ready_site(quorvel_xpath_context* c, const ast* site, const ast* sequence, const ast* key,
                            bool* failed, quorvel_xpath_tree* sequence_tree = nullptr,
                            quorvel_xpath_tree* key_tree = nullptr, quorvel_node* start = nullptr,
                            bool at_once = false) {
    *failed = false;
    if (c->node_type || t_tables_off) return nullptr;  // schema types may make node values other than untyped
    quorvel_node* root = start ? start : xpath_context_root(c);
    if (!root) return nullptr;
    bool fresh;
    xpath_join_site* s = find_site(c, site, root, &fresh);
    if (!s || (fresh && !at_once) || s->state == SITE_DECLINED) return nullptr;
    if (s->state == SITE_SEEN &&
        !build_site(c, *s, sequence, sequence_tree ? sequence_tree : c->tree, key, key_tree ? key_tree : c->tree, failed))
        return nullptr;
    return s;
}

// The table of a sequence held in a variable (value), for its value now:
// the one filed before when the variable still holds the same items, else
// made again from value. The items must be nodes of the document the
// evaluation was given (the caller's), which lives as long as the evaluation and never
// changes: a value holding the same node pointers in the same order then
// holds the same nodes with the same keys, however it was bound. With
// share the table holds value's set itself (value is the evaluation's own,
// see xpath_nodeset_share), so while the variable, or another bound to it
// (a function's parameter), holds that very set the check costs nothing: a
// shared set never changes, and it lives while the table holds it, so no
// other set takes its address. A loop binding the variable again, or a
// copy, gives another set: its items are compared with those filed. NULL
// when the plain loop must run.
xpath_join_site* ready_held_site(quorvel_xpath_context* c, const ast* site, const nodeset* value, const ast* key,
                                 quorvel_xpath_tree* key_tree, bool* failed, bool at_once, bool share) {
    *failed = false;
    if (c->node_type || t_tables_off || !c->tree || !value || !value->count || value->count >= UINT32_MAX)
        return nullptr;
    if (!c->joins) {
        c->joins = static_cast<quorvel_xpath_join_cache*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_join_cache)));
        if (!c->joins) return nullptr;
    }
    quorvel_xpath_join_cache* cache = c->joins;
    xpath_join_site* s = nullptr;
    for (size_t i = 0; i < cache->count && !s; i++)
        if (cache->sites[i]->site == site && cache->sites[i]->held) s = cache->sites[i];
    if (s && s->state == SITE_DECLINED) return nullptr;
    if (s && s->state == SITE_READY) {
        const nodeset* filed = s->sequence->value.nodeset;
        if (filed != value && filed->count == value->count) t_held_items_compared += value->count;
        if (filed == value || (filed->count == value->count &&
                               !std::memcmp(filed->items, value->items, value->count * sizeof(quorvel_node*)))) {
            s->uses++;
            return s;
        }
    }
    // A value the table does not hold: its items must be the document's
    // nodes.
    quorvel_document* document = c->document;
    if (!document) return nullptr;
    for (size_t i = 0; i < value->count; i++) {
        const quorvel_node* n = value->items[i];
        if (!is_item(n) || is_synthetic(n) || node_public_document(n) != document) return nullptr;
    }
    if (!s) {
        bool fresh;
        // The record is named by site alone (root NULL, held): one value at
        // a time.
        s = find_site(c, site, nullptr, &fresh);
        if (!s) return nullptr;
        s->held = true;
        // A search that may run once (not a FLWOR's for clause) makes
        // the table on its second.
        if (!at_once) return nullptr;
    } else {
        // A value that changes with nearly every evaluation (a variable
        // bound again for each item of an enclosing loop) makes a table
        // each time, each searched about once: the loop costs less.
        if (s->builds >= 4 && s->uses < 2 * s->builds) {
            site_clear(*s);
            s->state = SITE_DECLINED;
            return nullptr;
        }
        site_clear(*s);
        s->numbers_made = false;
        s->number_count = 0;
    }
    result* r = xpath_result_new(XPATH_NODESET);
    if (!r) return nullptr;
    if (share) {
        r->value.nodeset = xpath_nodeset_share(const_cast<nodeset*>(value));
    } else {
        nodeset* copy = xpath_nodeset_new_with_capacity(value->count);
        r->value.nodeset = copy;
        for (size_t i = 0; copy && i < value->count; i++)
            if (!xpath_nodeset_add_fast(copy, value->items[i])) copy = nullptr;
        if (!copy) {
            xpath_result_free(r);
            return nullptr;
        }
    }
    s->sequence = r;
    s->builds++;
    s->uses++;
    if (!build_site(c, *s, nullptr, c->tree, key, key_tree ? key_tree : c->tree, failed)) return nullptr;
    return s;
}

// The items of the site's sequence whose keys may meet a value of probe
// (evaluated now): 1 with *domain and the positions picked, 0 the plain
// loop must answer, -1 failed.
int pick_from(quorvel_xpath_context* c, xpath_join_site& s, const ast* probe_side, const nodeset** domain,
              uint32_t** picks, size_t* pick_count, bool* by_text) {
    const nodeset* items = s.sequence->value.nodeset;
    if (!items->count) {
        *domain = items;
        *by_text = true;
        return 1;
    }
    result* probe = evaluate_expr(c, probe_side);
    if (!probe) return -1;
    pick_list picked;
    int verdict = pick(s, probe, picked);
    xpath_result_free(probe);
    if (verdict < 0) {
        xpath_context_fail_memory(c);
        return -1;
    }
    if (verdict == 0) return 0;
    *by_text = !picked.by_number;
    *domain = items;
    *picks = picked.items;
    *pick_count = picked.count;
    picked.items = nullptr;
    return 1;
}

}  // namespace

void xpath_join_cache_free(quorvel_xpath_join_cache* cache) {
    if (!cache) return;
    for (size_t i = 0; i < cache->count; i++) {
        site_clear(*cache->sites[i]);
        std::free(cache->sites[i]);
    }
    std::free(cache->sites);
    for (size_t i = 0; i < cache->tree_count; i++) xpath_tree_release(cache->trees[i]);
    std::free(cache->trees);
    std::free(cache);
}

void xpath_join_counters(uint64_t* keys_filed, uint64_t* lookups) {
    if (keys_filed) *keys_filed = t_keys_filed;
    if (lookups) *lookups = t_lookups;
}

uint64_t xpath_join_bucket_steps() { return t_bucket_steps; }

uint64_t xpath_join_held_items_compared() { return t_held_items_compared; }

quorvel_xpath_result* xpath_join_path(quorvel_xpath_context* c, const quorvel_xpath_ast_node* path, bool* declined) {
    *declined = true;
    // The last predicate of the last step, [K = E] or [E = K]; the steps
    // may sit in relative paths inside the path ("/a/b" holds one).
    if (path->type != AST_ABSOLUTE_PATH || !path->count) return nullptr;
    constexpr size_t kChain = 8;
    const ast* chain[kChain];  // path, the relative paths down to the step, the step
    size_t depth = 0;
    for (const ast* n = path;; n = n->children[n->count - 1]) {
        if (depth == kChain) return nullptr;
        chain[depth++] = n;
        if (n->type == AST_STEP) break;
        if ((n != path && n->type != AST_RELATIVE_PATH) || !n->count) return nullptr;
    }
    const ast* step = chain[depth - 1];
    if (step->count < 2) return nullptr;
    const ast* eq = step->children[step->count - 1];
    if (!is_equality(eq)) return nullptr;
    int side = -1;
    for (int k = 0; k < 2 && side < 0; k++) {
        const ast* key = eq->children[k];
        if ((key->type == AST_RELATIVE_PATH || key->type == AST_STEP) && reads_tree_only(c, key) &&
            !xpath_mentions_position(key) && context_free(c, eq->children[1 - k]))
            side = k;
    }
    if (side < 0) return nullptr;
    // The path without its last predicate must read the tree alone.
    for (size_t d = 0; d + 1 < depth; d++)
        for (size_t i = 0; i + 1 < chain[d]->count; i++)
            if (!reads_tree_only(c, chain[d]->children[i])) return nullptr;
    for (size_t i = 0; i + 1 < step->count; i++)
        if (!reads_tree_only(c, step->children[i])) return nullptr;
    const ast* key = eq->children[side];
    const ast* probe_side = eq->children[1 - side];
    // The sequence: a copy of the chain whose step lacks the predicate.
    ast copies[kChain];
    ast** lists[kChain] = {};
    bool made = true;
    for (size_t d = depth; d-- > 0;) {
        copies[d] = *chain[d];
        if (d + 1 == depth) {
            copies[d].count--;
            continue;
        }
        lists[d] = static_cast<ast**>(quorvel_plain_malloc(chain[d]->count * sizeof(ast*)));
        if (!lists[d]) {
            made = false;
            break;
        }
        std::memcpy(lists[d], chain[d]->children, chain[d]->count * sizeof(ast*));
        lists[d][chain[d]->count - 1] = &copies[d + 1];
        copies[d].children = lists[d];
    }
    xpath_join_site* s = nullptr;
    bool failed = false;
    if (made) s = ready_site(c, eq, &copies[0], key, &failed);
    for (size_t d = 0; d < depth; d++) std::free(lists[d]);
    if (failed) {
        *declined = false;
        return nullptr;
    }
    if (!s) return nullptr;
    const nodeset* items = s->sequence->value.nodeset;
    nodeset* out = xpath_nodeset_new();
    if (!out) return nullptr;
    out->owns_attributes = out->owns_namespaces = out->owns_carriers = 1;
    if (items->count) {
        result* probe = evaluate_expr(c, probe_side);
        if (!probe) {
            xpath_nodeset_free(out);
            *declined = false;
            return nullptr;
        }
        pick_list picked;
        int verdict = pick(*s, probe, picked);
        xpath_result_free(probe);
        if (verdict <= 0) {
            xpath_nodeset_free(out);
            return nullptr;
        }
        for (size_t i = 0; i < picked.count; i++) {
            quorvel_node* n = items->items[picked.items[i]];
            quorvel_node* copy = is_synthetic(n) ? xpath_synthetic_duplicate(n) : n;
            if (!copy || !xpath_nodeset_add_fast(out, copy)) {
                if (copy && copy != n) xpath_nodeset_dispose_node(copy);
                xpath_nodeset_free(out);
                return nullptr;
            }
        }
    }
    result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(out);
        return nullptr;
    }
    r->value.nodeset = out;
    *declined = false;
    return r;
}

int xpath_join_for(quorvel_xpath_context* c, const quorvel_xpath_ast_node* e, const char* name, size_t length,
                   const quorvel_xpath_node_set** domain, uint32_t** picks, size_t* pick_count, bool* exact) {
    *domain = nullptr;
    *picks = nullptr;
    *pick_count = 0;
    *exact = false;
    // for $v in SEQUENCE return if (K = E [and ...]) then ... else ()
    if (e->count != 2 || std::strchr(e->text, '\x01')) return 0;
    const ast* sequence = e->children[0];
    const ast* body = e->children[1];
    if (body->type != AST_OPERATOR || static_cast<int>(body->number) != OP_IF || body->count != 3) return 0;
    const ast* otherwise = body->children[2];
    if (otherwise->type != AST_OPERATOR || static_cast<int>(otherwise->number) != OP_SEQUENCE || otherwise->count)
        return 0;
    const ast* eq = body->children[0];
    while (eq && eq->type == AST_OPERATOR && static_cast<int>(eq->number) == OP_AND && eq->count == 2)
        eq = eq->children[0];
    // The sequence: a path from the root, or a variable's value (named by
    // its items, see ready_held_site).
    bool held = sequence->type == AST_VARIABLE && sequence->text;
    if (!is_equality(eq) || (!held && (sequence->type != AST_ABSOLUTE_PATH || !reads_tree_only(c, sequence))))
        return 0;
    int side = -1;
    const ast* key = nullptr;
    for (int k = 0; k < 2 && side < 0; k++) {
        const ast* x = eq->children[k];
        if (mentions_variable(eq->children[1 - k], name, length)) continue;
        if (x->type == AST_VARIABLE && x->text && std::strlen(x->text) == length && !std::strncmp(x->text, name, length)) {
            side = k;
            key = nullptr;
        } else if (x->type == AST_FILTER_PATH && x->count == 2 && x->children[0]->type == AST_VARIABLE &&
                   x->children[0]->text && std::strlen(x->children[0]->text) == length &&
                   !std::strncmp(x->children[0]->text, name, length) && x->children[1]->type == AST_RELATIVE_PATH &&
                   reads_tree_only(c, x->children[1]) && !xpath_mentions_position(x->children[1])) {
            side = k;
            key = x->children[1];
        }
    }
    if (side < 0) return 0;
    bool failed = false;
    xpath_join_site* s;
    if (held) {
        const char* variable = sequence->text[0] == '$' ? sequence->text + 1 : sequence->text;
        const quorvel_xpath_variable_binding* b = xpath_variable_find(c->variables, variable);
        if (!b || b->kind != XPATH_BIND_NODESET || b->type_name || !b->value.nodeset) return 0;
        // The variables of an XQuery evaluation are its own, on its
        // thread; a caller's may be read by other threads too: the table
        // copies their items.
        s = ready_held_site(c, eq, b->value.nodeset, key, nullptr, &failed, false, c->xquery_mode != 0);
    } else {
        s = ready_site(c, eq, sequence, key, &failed);
    }
    if (failed) return -1;
    if (!s) return 0;
    bool by_text = false;
    int verdict = pick_from(c, *s, eq->children[1 - side], domain, picks, pick_count, &by_text);
    // The condition is the comparison alone and every value was looked up
    // by its text: the items picked are those whose keys equal a value,
    // which is what the comparison answers (text against untyped text
    // cannot fail), so it need not run again for them.
    *exact = verdict == 1 && eq == body->children[0] && by_text;
    return verdict;
}

bool xpath_join_fixed_sequence(quorvel_xpath_context* c, const quorvel_xpath_ast_node* sequence, const char** head) {
    *head = nullptr;
    if (!sequence) return false;
    if (sequence->type == AST_ABSOLUTE_PATH) return reads_tree_only(c, sequence);
    // $v//x, $v/a/b: the steps after the variable read the tree alone.
    if (sequence->type != AST_FILTER_PATH || sequence->count < 2 || sequence->children[0]->type != AST_VARIABLE ||
        !sequence->children[0]->text)
        return false;
    for (size_t i = 1; i < sequence->count; i++)
        if (!reads_tree_only(c, sequence->children[i])) return false;
    *head = sequence->children[0]->text;
    return true;
}

bool xpath_join_plain_key(quorvel_xpath_context* c, const quorvel_xpath_ast_node* key) {
    return !key || ((key->type == AST_RELATIVE_PATH || key->type == AST_STEP) && reads_tree_only(c, key) &&
                    !xpath_mentions_position(key));
}

int xpath_join_pick(quorvel_xpath_context* c, const xpath_join_request& request, const quorvel_xpath_node_set** domain,
                    uint32_t** picks, size_t* pick_count, bool* by_text) {
    *domain = nullptr;
    *picks = nullptr;
    *pick_count = 0;
    *by_text = false;
    quorvel_xpath_tree* saved = c->tree;
    // The site's record keeps the tree that holds the equality alive.
    c->tree = request.site_tree;
    bool failed = false;
    xpath_join_site* s =
        request.held ? ready_held_site(c, request.site, request.held, request.key, request.key_tree, &failed, true, true)
                     : ready_site(c, request.site, request.sequence, request.key, &failed, request.sequence_tree,
                                  request.key_tree, request.start, true);
    int verdict = failed ? -1 : 0;
    if (s) {
        bool clean = !c->error[0];
        verdict = pick_from(c, *s, request.probe, domain, picks, pick_count, by_text);
        if (verdict < 0 && clean) {
            // The probe is evaluated before the loop would evaluate it, and
            // the loop may never do so (no item passes a clause after the
            // for clause, another condition is false first): the loop
            // answers, and fails itself where it must.
            xpath_context_clear_error(c);
            c->vm_failed = 0;
            verdict = 0;
        }
    }
    c->tree = saved;
    return verdict;
}

void xpath_join_tables_off(bool off) { t_tables_off = off; }

bool xpath_join_tables_are_off() { return t_tables_off; }
