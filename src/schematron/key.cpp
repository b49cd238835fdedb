// key(name, value) for the rules of a Schematron run. The XPath context
// set-up registers it while an instance carries a run's hook; each key's
// table of (token, element) pairs is built on its first use in the run and
// indexed by token, so a lookup costs the matches, not the table.
//
// Running out of memory fails the call with the engine's "Out of memory"
// (which fails the run): a table or an answer missing an element would
// look like a lookup that found nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "schematron/schematron.h"
#include "xpath/xpath.h"

namespace {

constexpr size_t kNone = SIZE_MAX;

struct key_entry {
    char* token;  // malloc'd
    quorvel_element* node;
    size_t next_same;  // the next entry with this token, in table order
};

// One slot per distinct token: the first and last of its entries.
struct token_group {
    uint64_t hash;
    size_t head;  // kNone: empty slot
    size_t tail;
};

}  // namespace

struct sch_key_table {
    key_entry* entries;
    size_t count;
    size_t capacity;
    token_group* groups;
    size_t group_mask;  // slots - 1; the slot count is a power of two
    size_t group_count;
    // The matched elements came in document order, each once: every
    // token's chain is then in document order too, a repeated element only
    // next to itself, and a lookup needs no sort (which would rank the
    // whole document on every evaluation that calls key()).
    bool in_document_order;
    // The match evaluation's result, kept while the table lives: elements
    // the expression constructed are the result's own.
    quorvel_xpath_result* matched;
};

namespace {

uint64_t token_hash(const char* s, size_t n) {
    uint64_t h = 1469598103934665603ull ^ quorvel_hash_seed();
    for (size_t i = 0; i < n; i++) {
        h ^= static_cast<unsigned char>(s[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// The slot of the group for token, or the empty slot where it would go.
size_t find_slot(const sch_key_table* t, const char* token, size_t n, uint64_t h) {
    size_t i = static_cast<size_t>(h) & t->group_mask;
    for (;;) {
        const token_group& g = t->groups[i];
        if (g.head == kNone) return i;
        if (g.hash == h) {
            const char* other = t->entries[g.head].token;
            if (std::strlen(other) == n && !std::memcmp(other, token, n)) return i;
        }
        i = (i + 1) & t->group_mask;
    }
}

bool grow_groups(sch_key_table* t) {
    size_t slots = t->groups ? (t->group_mask + 1) * 2 : 16;
    auto* fresh = static_cast<token_group*>(std::malloc(slots * sizeof(token_group)));
    if (!fresh) return false;
    for (size_t i = 0; i < slots; i++) fresh[i].head = kNone;
    token_group* old = t->groups;
    size_t old_slots = old ? t->group_mask + 1 : 0;
    t->groups = fresh;
    t->group_mask = slots - 1;
    for (size_t i = 0; i < old_slots; i++) {
        if (old[i].head == kNone) continue;
        size_t j = static_cast<size_t>(old[i].hash) & t->group_mask;
        while (fresh[j].head != kNone) j = (j + 1) & t->group_mask;
        fresh[j] = old[i];
    }
    std::free(old);
    return true;
}

// Appends one (token, element) pair; false (nothing added) when out of memory.
bool table_add(sch_key_table* t, const char* token, size_t n, quorvel_element* node) {
    if ((t->group_count + 1) * 2 > (t->groups ? t->group_mask + 1 : 0) && !grow_groups(t)) return false;
    if (t->count == t->capacity) {
        size_t grown = t->capacity ? t->capacity * 2 : 16;
        void* fresh = std::realloc(t->entries, grown * sizeof(key_entry));
        if (!fresh) return false;
        t->entries = static_cast<key_entry*>(fresh);
        t->capacity = grown;
    }
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) return false;
    std::memcpy(copy, token, n);
    copy[n] = '\0';
    uint64_t h = token_hash(token, n);
    size_t slot = find_slot(t, token, n, h);
    size_t index = t->count++;
    t->entries[index] = {copy, node, kNone};
    token_group& g = t->groups[slot];
    if (g.head == kNone) {
        g = {h, index, index};
        t->group_count++;
    } else {
        t->entries[g.tail].next_same = index;
        g.tail = index;
    }
    return true;
}

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the elements are in document order with none repeated: sorted
// once with the calling evaluation's ranks, they stay as they are.
bool document_ordered(quorvel_xpath_context* context, quorvel_node* const* nodes, const int* kinds, size_t n) {
    quorvel_xpath_node_set* sorted = xpath_nodeset_new();
    if (!sorted) return false;
    size_t elements = 0;
    bool ok = true;
    for (size_t i = 0; ok && i < n; i++) {
        if (kinds[i] != 0) continue;
        ok = xpath_nodeset_add_fast(sorted, nodes[i]) != 0;
        elements++;
    }
    ok = ok && xpath_nodeset_sort_doc_order(context, sorted) && sorted->count == elements;
    for (size_t i = 0, k = 0; ok && i < n; i++)
        if (kinds[i] == 0) ok = sorted->items[k++] == nodes[i];
    xpath_nodeset_free(sorted);
    return ok;
}

void table_free(sch_key_table* t) {
    if (!t) return;
    for (size_t i = 0; i < t->count; i++) std::free(t->entries[i].token);
    std::free(t->entries);
    std::free(t->groups);
    quorvel_xpath_result_free(t->matched);
    std::free(t);
}

// An evaluation of the key's own expressions on the instance; NULL with
// *no_memory set when it failed for want of memory. The instance's error
// text is the calling evaluation's business: it is left as it was.
quorvel_xpath_result* key_eval(quorvel_document* instance, quorvel_node* node, const char* expression,
                               const quorvel_xpath_ns_set* ns, bool* no_memory) {
    char saved[sizeof instance->error_text];
    std::memcpy(saved, instance->error_text, sizeof saved);
    instance->error_text[0] = '\0';
    // Prefixes mean what the schema's ns elements bind, as in the rules.
    quorvel_xpath_result* r = quorvel_xpath_eval_ns(instance, node, expression, ns);
    if (!r && sch_failed_for_memory(instance)) *no_memory = true;
    std::memcpy(instance->error_text, saved, sizeof saved);
    return r;
}

// Evaluates match once and use once per matched element; NULL when out of
// memory.
sch_key_table* build_table(quorvel_xpath_context* context, const sch_key& key, quorvel_document* instance,
                           const quorvel_xpath_ns_set* ns) {
    auto* t = static_cast<sch_key_table*>(std::calloc(1, sizeof(sch_key_table)));
    if (!t) return nullptr;
    bool no_memory = false;
    quorvel_xpath_result* matched = key_eval(instance, nullptr, key.match, ns, &no_memory);
    size_t n = matched ? quorvel_xpath_result_get_nodes_ex(matched, nullptr, nullptr, SIZE_MAX) : 0;
    auto* nodes = n ? static_cast<quorvel_node**>(std::malloc(n * sizeof(quorvel_node*))) : nullptr;
    int* kinds = n ? static_cast<int*>(std::malloc(n * sizeof(int))) : nullptr;
    if (n && (!nodes || !kinds)) no_memory = true;
    n = no_memory ? 0 : n ? quorvel_xpath_result_get_nodes_ex(matched, nodes, kinds, n) : 0;
    t->in_document_order = document_ordered(context, nodes, kinds, n);
    for (size_t i = 0; i < n && !no_memory; i++) {
        if (kinds[i] != 0) continue;
        quorvel_xpath_result* used = key_eval(instance, nodes[i], key.use, ns, &no_memory);
        char* text = used ? quorvel_xpath_result_string(used) : nullptr;
        if (used && !text) no_memory = true;
        quorvel_xpath_result_free(used);
        if (!text) continue;
        for (const char* p = text; *p && !no_memory;) {
            while (*p && is_separator(*p)) p++;
            const char* start = p;
            while (*p && !is_separator(*p)) p++;
            if (p > start && !table_add(t, start, static_cast<size_t>(p - start), reinterpret_cast<quorvel_element*>(nodes[i])))
                no_memory = true;
        }
        quorvel_free_string(text);
    }
    std::free(nodes);
    std::free(kinds);
    // The table points at the matched nodes, some of which the match itself
    // may have made: they live as long as its result.
    t->matched = matched;
    if (no_memory) {
        table_free(t);
        return nullptr;
    }
    return t;
}

// The string value of an argument; "" when its evaluation fails, which
// then leaves no error behind in the calling evaluation. NULL when out of
// memory, with the calling evaluation's error saying so.
char* argument_text(quorvel_xpath_context* context, const quorvel_xpath_ast_node* argument) {
    bool clean = context->error[0] == '\0';
    quorvel_xpath_result* value = evaluate_expr(context, argument);
    char* text = value ? xpath_to_string(value) : nullptr;
    xpath_result_free(value);
    if (value && !text) return nullptr;
    if (!value && clean) {
        if (context->out_of_memory || !context->error[0]) return nullptr;
        xpath_context_clear_error(context);
    }
    return text ? text : sch_dup("");
}

}  // namespace

void sch_key_tables_free(sch_run_state* state) {
    if (!state || !state->key_tables) return;
    for (size_t i = 0; i < state->schema->key_count; i++) table_free(state->key_tables[i]);
    std::free(state->key_tables);
    state->key_tables = nullptr;
}

quorvel_xpath_result* sch_fn_key(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count) {
    quorvel_xpath_result* result = xpath_result_new(XPATH_NODESET);
    quorvel_xpath_node_set* set = xpath_nodeset_new();
    if (!result || !set) {
        xpath_result_free(result);
        xpath_nodeset_free(set);
        xpath_context_fail_memory(context);
        return nullptr;
    }
    result->value.nodeset = set;
    auto* state = static_cast<sch_run_state*>(context->function_user_data);
    if (!state || count < 2 || !state->key_tables) return result;
    char* name = argument_text(context, arguments[0]);
    char* value = name ? argument_text(context, arguments[1]) : nullptr;
    const quorvel_schematron* schema = state->schema;
    size_t k = schema->key_count;
    bool no_memory = !name || !value;
    if (!no_memory && name[0])
        for (size_t i = 0; i < schema->key_count && k == schema->key_count; i++)
            if (!std::strcmp(schema->keys[i].name, name)) k = i;
    if (!no_memory && k == schema->key_count) {
        // A key no sch:key declares (xsl:key elements are not read) is an
        // error of the call, as XSLT makes it, never an empty answer.
        xpath_context_fail(context, "XTDE1260: no key named '%.80s' is declared", name);
        std::free(name);
        std::free(value);
        xpath_result_free(result);
        return nullptr;
    }
    if (!no_memory && k < schema->key_count) {
        sch_key_table*& table = state->key_tables[k];
        if (!table) table = build_table(context, schema->keys[k], state->instance, schema->ns);
        if (!table) no_memory = true;
        if (table && table->groups) {
            size_t n = std::strlen(value);
            size_t slot = find_slot(table, value, n, token_hash(value, n));
            quorvel_node* last = nullptr;
            for (size_t e = table->groups[slot].head; e != kNone && !no_memory; e = table->entries[e].next_same) {
                auto* node = reinterpret_cast<quorvel_node*>(table->entries[e].node);
                if (table->in_document_order && node == last) continue;
                if (!xpath_nodeset_add(set, node)) no_memory = true;
                last = node;
            }
            if (!no_memory && !table->in_document_order && set->count > 1 && !xpath_nodeset_sort_doc_order(context, set))
                no_memory = true;
        }
    }
    std::free(name);
    std::free(value);
    if (no_memory) {
        xpath_result_free(result);
        xpath_context_fail_memory(context);
        return nullptr;
    }
    return result;
}
