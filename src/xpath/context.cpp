// The evaluation context and the function registry: context set-up and
// release, function-call dispatch, and the functions an application
// registers on a document.
#include <pthread.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"

namespace {

// The process-wide standard registry, filled by the function library on the
// first context set-up. Made once, never freed; a constant-initialised
// record, so no guarded static is needed.
constinit quorvel_xpath_function_registry g_standard_registry{nullptr, 0, 0, nullptr, 0};

constexpr const char* kPrebound[][2] = {
    {"fn", "http://www.w3.org/2005/xpath-functions"},
    {"xs", "http://www.w3.org/2001/XMLSchema"},
    {"math", "http://www.w3.org/2005/xpath-functions/math"},
    {"map", "http://www.w3.org/2005/xpath-functions/map"},
    {"array", "http://www.w3.org/2005/xpath-functions/array"},
    {"err", "http://www.w3.org/2005/xqt-errors"},
};


const char* const g_supported_functions[] = {
    "last", "position", "string", "concat", "starts-with", "contains", "substring-before", "substring-after",
    "substring", "string-length", "normalize-space", "translate", "upper-case", "lower-case", "string-join",
    "boolean", "not", "true", "false", "lang", "number", "sum", "floor", "ceiling", "round", "count", "id",
    "local-name", "namespace-uri", "name", nullptr,
};

quorvel_xpath_registry_entry* entries_of(const quorvel_xpath_function_registry* r) {
    return static_cast<quorvel_xpath_registry_entry*>(r->entries);
}

size_t name_hash(const char* name, size_t length) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < length; i++) h = (h ^ static_cast<unsigned char>(name[i])) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

bool entry_named(const quorvel_xpath_registry_entry& e, const char* name, size_t length) {
    return e.name[0] == name[0] && std::strncmp(e.name, name, length) == 0 && e.name[length] == '\0';
}

// Files entry i in r's index (which has room: at most half its slots used).
void index_entry(quorvel_xpath_function_registry* r, size_t i) {
    const char* name = entries_of(r)[i].name;
    size_t slot = name_hash(name, std::strlen(name)) & r->slot_mask;
    while (r->slots[slot]) slot = (slot + 1) & r->slot_mask;
    r->slots[slot] = static_cast<uint32_t>(i + 1);
}

// Makes r's index fit its capacity; on failure r keeps no index, and its
// lookups scan.
void reindex(quorvel_xpath_function_registry* r) {
    std::free(r->slots);
    r->slots = nullptr;
    r->slot_mask = 0;
    size_t slots = 16;
    while (slots < 2 * r->capacity) slots *= 2;
    r->slots = static_cast<uint32_t*>(quorvel_plain_calloc(slots, sizeof(uint32_t)));
    if (!r->slots) return;
    r->slot_mask = slots - 1;
    for (size_t i = 0; i < r->count; i++) index_entry(r, i);
}

const quorvel_xpath_registry_entry* registry_find(const quorvel_xpath_function_registry* r, const char* name,
                                                  size_t length) {
    const quorvel_xpath_registry_entry* e = entries_of(r);
    if (!length) return nullptr;
    if (r->slots) {
        for (size_t slot = name_hash(name, length) & r->slot_mask; r->slots[slot]; slot = (slot + 1) & r->slot_mask)
            if (entry_named(e[r->slots[slot] - 1], name, length)) return &e[r->slots[slot] - 1];
        return nullptr;
    }
    for (size_t i = 0; i < r->count; i++)
        if (entry_named(e[i], name, length)) return &e[i];
    return nullptr;
}

quorvel_xpath_registry_entry* registry_find_mutable(quorvel_xpath_function_registry* r, const char* name) {
    return const_cast<quorvel_xpath_registry_entry*>(registry_find(r, name, std::strlen(name)));
}

// Appends or replaces; false when the array cannot grow.
bool registry_put(quorvel_xpath_function_registry* r, const char* name, quorvel_xpath_function function, int min_args,
                  int max_args, void* user_data) {
    if (quorvel_xpath_registry_entry* e = registry_find_mutable(r, name)) {
        e->function = function;
        e->min_args = min_args;
        e->max_args = max_args;
        e->user_data = user_data;
        e->argument_types = nullptr;
        e->signature = nullptr;
        return true;
    }
    if (r->count == r->capacity) {
        size_t capacity = r->capacity ? r->capacity * 2 : 8;
        void* grown = quorvel_plain_realloc(r->entries, capacity * sizeof(quorvel_xpath_registry_entry));
        if (!grown) return false;
        r->entries = grown;
        r->capacity = capacity;
    }
    entries_of(r)[r->count++] = {name, function, min_args, max_args, user_data, nullptr, nullptr};
    if (2 * r->capacity > r->slot_mask + 1 || !r->slots)
        reindex(r);
    else
        index_entry(r, r->count - 1);
    return true;
}

quorvel_xpath_result* custom_xpath_thunk(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                         size_t count) {
    if (!context || !context->function_user_data) return nullptr;
    auto* record = static_cast<quorvel_xpath_user_function_record*>(context->function_user_data);
    auto function = reinterpret_cast<quorvel_xpath_user_fn>(record->function);
    if (!function || count > 32) return nullptr;
    char* strings[32];
    const char* passed[32];
    for (size_t i = 0; i < count; i++) {
        quorvel_xpath_result* value = evaluate_expr(context, arguments[i]);
        char* text = value ? xpath_to_string(value) : nullptr;
        xpath_result_free(value);
        if (!text) {
            if (value) xpath_context_fail_memory(context);
            for (size_t j = 0; j < i; j++) std::free(strings[j]);
            return nullptr;
        }
        strings[i] = text;
        passed[i] = text;
    }
    char* out = function(passed, static_cast<int>(count), record->user_data);
    for (size_t i = 0; i < count; i++) std::free(strings[i]);
    if (!out) return nullptr;
    quorvel_xpath_result* result = xpath_result_new(XPATH_STRING);
    if (!result) {
        std::free(out);
        xpath_context_fail_memory(context);
        return nullptr;
    }
    result->value.string = out;
    return result;
}

// r (an empty registry) becomes a copy of from's entries, with its index
// (which stays valid: the entries keep their places); false when memory ran
// out.
bool copy_entries(quorvel_xpath_function_registry* r, const quorvel_xpath_function_registry* from) {
    size_t count = from->count;
    if (!count) return true;
    void* copy = quorvel_plain_malloc(count * sizeof(quorvel_xpath_registry_entry));
    if (!copy) return false;
    std::memcpy(copy, from->entries, count * sizeof(quorvel_xpath_registry_entry));
    r->entries = copy;
    r->count = r->capacity = count;
    if (from->slots && 2 * count <= from->slot_mask + 1 &&
        (r->slots = static_cast<uint32_t*>(quorvel_plain_malloc((from->slot_mask + 1) * sizeof(uint32_t))))) {
        std::memcpy(r->slots, from->slots, (from->slot_mask + 1) * sizeof(uint32_t));
        r->slot_mask = from->slot_mask;
    } else {
        reindex(r);
    }
    return true;
}

// The registry a transformation's documents start from, built once per
// process: the standard functions, the EXSLT ones and the transformation's
// own, registered in the order a run's registry would get them. Each run
// copies it in one block and gives the listed entries its transformation
// as user data, instead of registering some 250 names one by one (a
// search of the entries each) on every run. Never changed once published,
// never freed.
struct transform_template {
    quorvel_xpath_function_registry registry;
    size_t* tagged;  // indexes of the entries that name the transformation
    size_t tagged_count;
};

std::atomic<transform_template*> g_transform_template{nullptr};
pthread_mutex_t g_transform_template_mutex = PTHREAD_MUTEX_INITIALIZER;
// Stands for the running transformation in the template's entries.
char g_transform_tag;

void transform_template_free(transform_template* t) {
    std::free(t->registry.entries);
    std::free(t->registry.slots);
    std::free(t->tagged);
    std::free(t);
}

// The template, built on first use; NULL when memory ran out (the caller
// then builds its registry entry by entry, and a later call tries again).
const transform_template* transform_registry_template() {
    if (transform_template* t = g_transform_template.load(std::memory_order_acquire)) return t;
    pthread_mutex_lock(&g_transform_template_mutex);
    transform_template* t = g_transform_template.load(std::memory_order_relaxed);
    // Only from a whole standard registry (one that ran out of memory is
    // built again by a later context).
    if (!t && g_standard_registry.count == kXpathStandardRowCount &&
        (t = static_cast<transform_template*>(quorvel_plain_calloc(1, sizeof(transform_template))))) {
        // Published only whole: every run copies it, so an entry lost here
        // would be missing from every run after.
        bool ok = copy_entries(&t->registry, &g_standard_registry) && quorvel_exslt_register(&t->registry) &&
                  xslt_register_bridge_static(&t->registry, &g_transform_tag);
        const quorvel_xpath_registry_entry* e = entries_of(&t->registry);
        for (size_t i = 0; ok && i < t->registry.count; i++)
            if (e[i].user_data == &g_transform_tag) t->tagged_count++;
        ok = ok && (t->tagged = static_cast<size_t*>(quorvel_plain_malloc((t->tagged_count + 1) * sizeof(size_t))));
        for (size_t i = 0, n = 0; ok && i < t->registry.count; i++)
            if (e[i].user_data == &g_transform_tag) t->tagged[n++] = i;
        if (ok) {
            g_transform_template.store(t, std::memory_order_release);
        } else {
            transform_template_free(t);
            t = nullptr;
        }
    }
    pthread_mutex_unlock(&g_transform_template_mutex);
    return t;
}

// The registry for a document with application functions or a Schematron
// hook: the standard entries, then every application function, newest
// first, so that the earliest registration of a name is the one left
// standing, then the hook's key(). Whoever sets or clears the hook drops
// the cached registry, so key() never outlives its run.
quorvel_xpath_function_registry* build_document_registry(quorvel_document* doc) {
    auto* r = static_cast<quorvel_xpath_function_registry*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_function_registry)));
    if (!r) return nullptr;
    // A transformation's registry alone: a copy of the template.
    if (doc->running_transform && !doc->user_functions && !doc->schematron_keys) {
        if (const transform_template* t = transform_registry_template()) {
            if (!copy_entries(r, &t->registry)) {
                std::free(r);
                return nullptr;
            }
            for (size_t i = 0; i < t->tagged_count; i++) entries_of(r)[t->tagged[i]].user_data = doc->running_transform;
            if (!xslt_register_ufn_handlers(r, doc->running_transform)) {
                quorvel_xpath_registry_drop(r);
                return nullptr;
            }
            return r;
        }
    }
    // The standard names are distinct: one block copy.
    bool ok = copy_entries(r, &g_standard_registry);
    // A document with EXSLT switched on, or with a transformation running on
    // it, finds str:*, set:* and math:* as well.
    if (ok && (doc->exslt_enabled || doc->running_transform)) ok = quorvel_exslt_register(r);
    for (quorvel_xpath_user_function* f = doc->user_functions; ok && f; f = f->next)
        ok = registry_put(r, f->name, custom_xpath_thunk, 0, 32, f->record);
    // A Schematron run lends its key() for its length, over any other.
    if (ok && doc->schematron_keys) ok = registry_put(r, "key", sch_fn_key, 2, 2, doc->schematron_keys);
    // A transformation running on the document adds its own functions
    // (current(), key(), the stylesheet's functions ...), over the standard
    // ones of the same name. The run drops this registry when it ends.
    if (ok && doc->running_transform) {
        ok = xslt_register_bridge_static(r, doc->running_transform) &&
             xslt_register_ufn_handlers(r, doc->running_transform);
    }
    if (!ok) {
        quorvel_xpath_registry_drop(r);
        return nullptr;
    }
    return r;
}

// The node an item stands in the tree for: synthetic attribute and
// namespace records by their element, node references by their element.
// NULL for atomic items.
const quorvel_node* tree_node_of(const quorvel_node* n) {
    switch (n->kind) {
    case kXpathAttributeNode:
        return reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->owner);
    case kXpathNamespaceNode:
        return reinterpret_cast<const quorvel_node*>(reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->parent);
    case kXpathCarrierNode: return xpath_carrier_referenced_node(n);
    default: return n;
    }
}

// Index of the kept document holding node, or kept_count when none does.
size_t kept_index_of(const quorvel_xpath_context* c, const quorvel_node* n) {
    if (n->kind == QUORVEL_NODE_DOCUMENT) {
        const quorvel_document* d = reinterpret_cast<const quorvel_document_node_record*>(n)->document;
        for (size_t i = 0; i < c->kept_count; i++)
            if (c->kept_documents[i] == d) return i;
        return c->kept_count;
    }
    // Up to the top of the tree: a root element, a top-level node or a
    // detached subtree; its document is the one that made it.
    for (const quorvel_node* p = n; p; p = quorvel_node_parent_raw(p)) n = p;
    const quorvel_document* d = node_public_document(n);
    for (size_t i = 0; d && i < c->kept_count; i++)
        if (c->kept_documents[i] == d) return i;
    return c->kept_count;
}

}  // namespace

bool xpath_context_keep_document(quorvel_xpath_context* c, quorvel_document* doc) {
    if (c->kept_count == c->kept_capacity) {
        size_t capacity = c->kept_capacity ? c->kept_capacity * 2 : 4;
        void* grown = quorvel_plain_realloc(c->kept_documents, capacity * sizeof(quorvel_document*));
        if (!grown) {
            quorvel_document_free(doc);
            return false;
        }
        c->kept_documents = static_cast<quorvel_document**>(grown);
        c->kept_capacity = capacity;
    }
    c->kept_documents[c->kept_count++] = doc;
    return true;
}

namespace {

// Files doc among the documents a result owns: the first becomes the
// holder, later ones are adopted by it (which needs no memory). False only
// for a document some other owner already holds.
bool result_own(quorvel_xpath_result* r, quorvel_document* doc) {
    if (!r->documents) {
        r->documents = doc;
        return true;
    }
    return quorvel_document_adopt_child(r->documents, doc) == QUORVEL_OK;
}

}  // namespace

void xpath_result_take_documents(quorvel_xpath_result* into, quorvel_xpath_result* from) {
    if (!into || !from || !from->documents) return;
    quorvel_document* d = from->documents;
    from->documents = nullptr;
    if (!result_own(into, d)) from->documents = d;  // stays with from, freed with it
}

void xpath_context_keep_for_result(quorvel_xpath_context* c, quorvel_xpath_result* result) {
    if (!c || !c->kept_count || !result || result->kind != XPATH_NODESET || !result->value.nodeset) return;
    const quorvel_xpath_node_set* s = result->value.nodeset;
    // needed[i]: the result refers to kept document i. A map, array or
    // function item may hold nodes anywhere: then every document stays.
    bool stack_marks[16] = {};
    bool* needed = c->kept_count <= 16 ? stack_marks : static_cast<bool*>(quorvel_plain_calloc(c->kept_count, sizeof(bool)));
    bool keep_all = needed == nullptr;
    for (size_t i = 0; !keep_all && i < s->count; i++) {
        const quorvel_node* item = s->items[i];
        if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) continue;
        if (item->kind == kXpathCarrierNode) {
            const auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(item);
            int32_t ref = carrier->ref_kind;
            if (ref == XPATH_REF_MAP || ref == XPATH_REF_FUNCTION || carrier->has_focus) {
                keep_all = true;
                break;
            }
        }
        const quorvel_node* n = tree_node_of(item);
        if (!n) continue;
        size_t k = kept_index_of(c, n);
        if (k < c->kept_count) needed[k] = true;
    }
    size_t left = 0;
    for (size_t i = 0; i < c->kept_count; i++) {
        quorvel_document* d = c->kept_documents[i];
        if ((keep_all || needed[i]) && result_own(result, d)) continue;
        c->kept_documents[left++] = d;
    }
    c->kept_count = left;
    if (needed && needed != stack_marks) std::free(needed);
}

namespace {

// The first failure of an evaluation is the one kept.
void record_failure(quorvel_xpath_context* context, bool out_of_memory, const char* format, va_list args) {
    if (!context || context->error[0]) return;
    std::vsnprintf(context->error, sizeof context->error, format, args);
    context->out_of_memory = out_of_memory;
}

}  // namespace

void xpath_context_fail(quorvel_xpath_context* context, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record_failure(context, false, format, args);
    va_end(args);
}

void xpath_context_fail_memory(quorvel_xpath_context* context) { xpath_context_fail_memory(context, "Out of memory"); }

void xpath_context_fail_memory(quorvel_xpath_context* context, const char* format, ...) {
    va_list args;
    va_start(args, format);
    record_failure(context, true, format, args);
    va_end(args);
}

void xpath_context_clear_error(quorvel_xpath_context* context) {
    context->error[0] = '\0';
    context->error_code[0] = '\0';
    context->out_of_memory = 0;
}

bool xpath_function_registry_register(quorvel_xpath_function_registry* registry, const char* name,
                                      quorvel_xpath_function function, int min_args, int max_args) {
    if (!registry || !name || !function) return false;
    return registry_put(registry, name, function, min_args, max_args, nullptr);
}

bool xpath_function_registry_put(quorvel_xpath_function_registry* registry, const char* name,
                                 quorvel_xpath_function function, int min_args, int max_args, void* user_data) {
    if (!registry || !name || !function) return false;
    return registry_put(registry, name, function, min_args, max_args, user_data);
}

const quorvel_xpath_registry_entry* xpath_function_registry_find(const quorvel_xpath_function_registry* registry,
                                                                 const char* name) {
    return registry && name ? registry_find(registry, name, std::strlen(name)) : nullptr;
}

void xpath_function_registry_set_signature(quorvel_xpath_function_registry* registry, const char* name,
                                           const char* (*signature)(const quorvel_xpath_registry_entry*, long)) {
    if (!registry || !name) return;
    if (quorvel_xpath_registry_entry* e = registry_find_mutable(registry, name)) e->signature = signature;
}

void xpath_function_registry_set_types(quorvel_xpath_function_registry* registry, const char* name, const char* types) {
    if (!registry || !name) return;
    if (quorvel_xpath_registry_entry* e = registry_find_mutable(registry, name)) e->argument_types = types;
}

bool xpath_function_registry_copy(quorvel_xpath_function_registry* registry,
                                  const quorvel_xpath_function_registry* from) {
    return registry && from && copy_entries(registry, from);
}

void xpath_function_registry_free(quorvel_xpath_function_registry* registry) {
    if (registry == &g_standard_registry) return;
    quorvel_xpath_registry_drop(registry);
}

namespace {

// The comparison settings of the innermost xpath_compare_scope of the
// thread; whether node values compare as numbers is kept with the engine's
// hot per-thread block.
struct compare_settings {
    xpath_node_type_fn node_type;
    void* node_type_data;
};
constinit thread_local compare_settings t_compare{};
// Processor scopes open on the thread.
constinit thread_local int t_host_scopes = 0;

}  // namespace

xpath_compare_scope::xpath_compare_scope(bool node_values_as_numbers, xpath_node_type_fn node_type,
                                         void* node_type_data, bool host)
    : saved_numbers_(xpath_tls().node_values_as_numbers),
      saved_type_(t_compare.node_type),
      saved_data_(t_compare.node_type_data),
      host_(host) {
    xpath_tls().node_values_as_numbers = node_values_as_numbers;
    t_compare = compare_settings{node_type, node_type_data};
    if (host_) t_host_scopes++;
}

bool xpath_thread_in_host() { return t_host_scopes > 0; }

bool xpath_registry_is_standard(const quorvel_xpath_function_registry* registry) {
    return registry == &g_standard_registry;
}


const char* xpath_thread_node_type(const quorvel_node* n) {
    if (!t_compare.node_type || !n) return nullptr;
    if (n->kind == QUORVEL_NODE_ELEMENT)
        return t_compare.node_type(t_compare.node_type_data, reinterpret_cast<const quorvel_element*>(n), nullptr);
    if (n->kind != kXpathAttributeNode) return nullptr;
    auto* at = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
    if (!at->owner || !at->name) return nullptr;
    const char* colon = std::strchr(at->name, ':');
    return t_compare.node_type(t_compare.node_type_data, at->owner, colon ? colon + 1 : at->name);
}

xpath_compare_scope::~xpath_compare_scope() {
    xpath_tls().node_values_as_numbers = saved_numbers_;
    t_compare = compare_settings{saved_type_, saved_data_};
    if (host_) t_host_scopes--;
}

bool xpath_context_init(quorvel_xpath_context* context, quorvel_document* document, quorvel_node* node) {
    std::memset(context, 0, sizeof *context);
    context->document = document;
    context->node = node;
    context->node_values_as_numbers = xpath_tls().node_values_as_numbers;
    context->node_type = t_compare.node_type;
    context->node_type_data = t_compare.node_type_data;
    context->position = 1;
    context->size = 1;
    bool whole = xpath_standard_registry_ready(&g_standard_registry);
    context->registry = &g_standard_registry;
    // Extras that need a document registry: application functions, the key
    // table of a running Schematron validation, EXSLT and a running
    // transformation's functions.
    if (whole && document &&
        (document->user_functions || document->schematron_keys || document->exslt_enabled ||
         document->running_transform)) {
        if (!document->function_registry) document->function_registry = build_document_registry(document);
        if (document->function_registry) {
            context->registry = document->function_registry;
            context->registry_borrowed = 1;
        } else {
            whole = false;
        }
    }
    if (!whole) {
        // No fallback to fewer functions: a call would read as unknown, or
        // find the standard function where the document's was meant.
        context->registry = nullptr;
        context->registry_borrowed = 1;
        xpath_context_fail_memory(context);
    }
    return whole;
}

void xpath_context_cleanup(quorvel_xpath_context* context) {
    if (!context) return;
    // An error object nobody caught goes first: its nodes may live in the
    // documents the evaluation kept.
    xpath_nodeset_free(context->error_value);
    context->error_value = nullptr;
    for (size_t i = 0; i < context->query_ns_count; i++) {
        std::free(context->query_ns[i].prefix);
        std::free(context->query_ns[i].uri);
    }
    std::free(context->query_ns);
    context->query_ns = nullptr;
    context->query_ns_count = context->query_ns_capacity = 0;
    if (!context->registry_borrowed) xpath_function_registry_free(context->registry);
    context->registry = nullptr;
    context->registry_borrowed = 0;
    for (size_t i = 0; i < context->kept_count; i++) quorvel_document_free(context->kept_documents[i]);
    std::free(context->kept_documents);
    context->kept_documents = nullptr;
    context->kept_count = context->kept_capacity = 0;
    for (size_t i = 0; i < context->memo_count; i++) std::free(context->memo[i].text);
    std::free(context->memo);
    context->memo = nullptr;
    context->memo_count = context->memo_capacity = 0;
    xpath_rank_table_free(context->ranks);
    context->ranks = nullptr;
    xpath_join_cache_free(context->joins);
    context->joins = nullptr;
    std::free(context->calls);
    context->calls = nullptr;
}

uint64_t xpath_error_mark(const quorvel_xpath_context* context) {
    uint64_t h = 1469598103934665603ULL;
    for (const char* p : {context->error_code, context->error})
        for (; *p; p++) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ULL;
    return h;
}

const char* xpath_expr_prefix_uri(quorvel_xpath_context* context, const char* prefix, size_t length) {
    if (!context || !prefix || !length) return nullptr;
    if (length >= 2 && prefix[0] == 'Q' && prefix[1] == '{') return prefix + 2;  // a name written Q{uri}local or Q{uri}*
    if (const quorvel_xpath_ns_set* set = context->namespaces) {
        for (size_t i = 0; i < set->count; i++) {
            if (std::strlen(set->prefixes[i]) == length && std::memcmp(set->prefixes[i], prefix, length) == 0)
                return set->uris[i] && set->uris[i][0] ? set->uris[i] : nullptr;
        }
    }
    // The last binding of a prefix is the innermost.
    for (size_t i = context->query_ns_count; i-- > 0;) {
        const quorvel_xpath_query_ns& d = context->query_ns[i];
        if (d.prefix && std::strlen(d.prefix) == length && std::memcmp(d.prefix, prefix, length) == 0) return d.uri;
    }
    if (length != 5 || std::memcmp(prefix, "xmlns", 5) != 0) return nullptr;
    quorvel_node* start = context->node;
    if (start && start->kind == QUORVEL_NODE_DOCUMENT && context->document)
        start = reinterpret_cast<quorvel_node*>(quorvel_document_root(context->document));
    if (!start || start->kind != QUORVEL_NODE_ELEMENT) return nullptr;
    const char* uri = quorvel_element_namespace_for_prefix(reinterpret_cast<quorvel_element*>(start), nullptr);
    return uri && uri[0] ? uri : nullptr;
}

namespace {

// The EXSLT modules by their usual prefix. Their functions are registered
// under their expanded names ("Q{http://exslt.org/strings}tokenize"), as
// every function of a namespace other than the standard ones is: a call
// finds them through the namespace its prefix is bound to, whatever the
// prefix.
constexpr const char* kExsltModules[][2] = {
    {"str", "http://exslt.org/strings"},
    {"set", "http://exslt.org/sets"},
    {"math", "http://exslt.org/math"},
    {"date", "http://exslt.org/dates-and-times"},
    {"regexp", "http://exslt.org/regular-expressions"},
    {"exsl", "http://exslt.org/common"},
    {"dyn", "http://exslt.org/dynamic"},
};

// Namespaces whose functions the registry holds under their local name
// alone, as the standard functions are.
constexpr const char* kBareNamespaces[] = {
    "http://www.w3.org/2005/xpath-functions",
    "http://www.w3.org/1999/XSL/Transform",
    "http://xmlsoft.org/XSLT/namespace",
};

// The namespace a function-name prefix is declared for in the evaluation
// (NULL when it is not declared there; "" when it is undeclared there),
// and whether the evaluation has declarations at all.
const char* declared_prefix_uri(const quorvel_xpath_context* context, const char* prefix, size_t length,
                                bool* has_declarations) {
    *has_declarations = context->namespaces != nullptr || context->query_ns_count;
    if (const quorvel_xpath_ns_set* set = context->namespaces)
        for (size_t i = 0; i < set->count; i++)
            if (std::strlen(set->prefixes[i]) == length && !std::memcmp(set->prefixes[i], prefix, length))
                return set->uris[i] && set->uris[i][0] ? set->uris[i] : "";
    for (size_t i = context->query_ns_count; i-- > 0;) {
        const quorvel_xpath_query_ns& d = context->query_ns[i];
        if (d.prefix && std::strlen(d.prefix) == length && !std::memcmp(d.prefix, prefix, length))
            return d.uri ? d.uri : "";
    }
    return nullptr;
}

// The registry entry of the function {uri}local: the standard namespaces
// under the keys they are registered by (local alone for fn:, "math:",
// "map:", "array:" and "xs:" for the others), every other namespace under
// "Q{uri}local". NULL when there is none.
const quorvel_xpath_registry_entry* find_expanded(const quorvel_xpath_context* context, const char* uri,
                                                  size_t uri_length, const char* local, size_t local_length) {
    if (!local_length || local_length > 200 || uri_length > 1000) return nullptr;
    for (const char* ns : kBareNamespaces)
        if (std::strlen(ns) == uri_length && !std::memcmp(ns, uri, uri_length))
            return registry_find(context->registry, local, local_length);
    char key[1216];
    size_t n = 0;
    for (const auto& p : kPrebound) {
        if (std::strlen(p[1]) != uri_length || std::memcmp(p[1], uri, uri_length)) continue;
        size_t prefix_length = std::strlen(p[0]);
        std::memcpy(key, p[0], prefix_length);
        key[prefix_length] = ':';
        n = prefix_length + 1;
        break;
    }
    if (!n) {
        std::memcpy(key, "Q{", 2);
        std::memcpy(key + 2, uri, uri_length);
        key[2 + uri_length] = '}';
        n = uri_length + 3;
    }
    std::memcpy(key + n, local, local_length);
    n += local_length;
    key[n] = '\0';
    return registry_find(context->registry, key, n);
}

// Whether entry is the library's own function registered under that key
// in the standard registry (so a written name finds it only in the
// standard namespace of its prefix).
bool standard_entry(const quorvel_xpath_registry_entry* entry, const char* name) {
    if (!xpath_standard_registry_ready(&g_standard_registry)) return false;
    const quorvel_xpath_registry_entry* standard = registry_find(&g_standard_registry, name, std::strlen(name));
    return standard && standard->function == entry->function;
}

}  // namespace

bool xpath_entry_is_standard(const quorvel_xpath_registry_entry* entry) {
    return entry && entry->name && standard_entry(entry, entry->name);
}

const quorvel_xpath_registry_entry* xpath_resolve_function(quorvel_xpath_context* context, const char* name) {
    if (!context || !context->registry || !name) return nullptr;
    // A function is found by its expanded name: Q{uri}local as written, or
    // the namespace its prefix is bound to, never the prefix as written.
    if (name[0] == 'Q' && name[1] == '{') {
        const char* close = std::strchr(name + 2, '}');
        if (!close) return nullptr;
        if (const quorvel_xpath_registry_entry* e = registry_find(context->registry, name, std::strlen(name)))
            return e;
        return find_expanded(context, name + 2, static_cast<size_t>(close - name - 2), close + 1,
                             std::strlen(close + 1));
    }
    const char* colon = std::strchr(name, ':');
    if (!colon || colon == name || !colon[1]) return registry_find(context->registry, name, std::strlen(name));
    size_t plen = static_cast<size_t>(colon - name);
    const char* local = colon + 1;
    size_t local_length = std::strlen(local);
    bool has_declarations = false;
    const char* uri = declared_prefix_uri(context, name, plen, &has_declarations);
    if (uri && !uri[0]) uri = nullptr;
    bool declared = uri != nullptr;
    if (!uri)  // a prefix bound for every evaluation (math: is the standard math namespace)
        for (const auto& p : kPrebound)
            if (std::strlen(p[0]) == plen && !std::memcmp(p[0], name, plen)) uri = p[1];
    if (uri)
        if (const quorvel_xpath_registry_entry* e = find_expanded(context, uri, std::strlen(uri), local, local_length))
            return e;
    if (!declared && !has_declarations) {
        // An evaluation without any declarations (plain XPath with EXSLT
        // switched on) takes the EXSLT modules' usual prefixes as written.
        for (const auto& m : kExsltModules)
            if (std::strlen(m[0]) == plen && !std::memcmp(m[0], name, plen))
                if (const quorvel_xpath_registry_entry* e =
                        find_expanded(context, m[1], std::strlen(m[1]), local, local_length))
                    return e;
    }
    // A function the caller registered under its name as written
    // ("my:f"), when the expanded name finds none; never the library's own
    // function of another namespace that its prefix usually names.
    const quorvel_xpath_registry_entry* entry = registry_find(context->registry, name, std::strlen(name));
    if (entry && declared && standard_entry(entry, name)) {
        bool standard_binding = false;
        for (const auto& p : kPrebound)
            if (std::strlen(p[0]) == plen && !std::memcmp(p[0], name, plen) && !std::strcmp(p[1], uri))
                standard_binding = true;
        if (!standard_binding) return nullptr;
    }
    return entry;
}

// A call's function, looked up by its name once per evaluation: the same
// name finds the same entry while the registry holds the same entries and
// the prefixes in scope are the same. Slots are picked by the call node's
// address and keep a copy of the name they answer for: a node made for one
// call (a dynamic call's, on the stack, its name in a buffer of its own)
// and another later at the same address never share an answer.
struct quorvel_xpath_call_cache {
    const quorvel_xpath_function_registry* registry;
    size_t registry_count;
    const quorvel_xpath_ns_set* namespaces;
    uint64_t generation;
    // Changes with any of the above: slots filled under another are stale
    // (a constructor declaring namespaces in a loop changes the prefixes
    // twice per element; the slots are not cleared each time).
    uint64_t epoch;
    struct slot {
        const quorvel_xpath_registry_entry* entry;
        uint64_t epoch;
        char name[40];  // longer names are looked up at every call
    } slots[64];
};

namespace {


}  // namespace

uint64_t xpath_call_lookups() { return xpath_tls().call_lookups; }

const quorvel_xpath_registry_entry* xpath_resolve_call(quorvel_xpath_context* context,
                                                       const quorvel_xpath_ast_node* call) {
    const char* name = call->text;
    quorvel_xpath_call_cache* cache = context->calls;
    if (!cache) cache = context->calls = static_cast<quorvel_xpath_call_cache*>(
                    quorvel_plain_calloc(1, sizeof(quorvel_xpath_call_cache)));
    size_t length = std::strlen(name);
    quorvel_xpath_call_cache::slot* slot = nullptr;
    if (cache) {
        if (cache->registry != context->registry || cache->registry_count != context->registry->count ||
            cache->namespaces != context->namespaces || cache->generation != context->query_ns_generation) {
            cache->epoch++;
            cache->registry = context->registry;
            cache->registry_count = context->registry->count;
            cache->namespaces = context->namespaces;
            cache->generation = context->query_ns_generation;
        }
        slot = &cache->slots[(reinterpret_cast<uintptr_t>(call) >> 4) % 64];
        if (length >= sizeof slot->name) slot = nullptr;
        else if (slot->entry && slot->epoch == cache->epoch && !std::memcmp(slot->name, name, length + 1))
            return slot->entry;
    }
    xpath_tls().call_lookups++;
    const quorvel_xpath_registry_entry* entry = xpath_resolve_function(context, name);
    if (slot && entry) {
        slot->entry = entry;
        slot->epoch = cache->epoch;
        std::memcpy(slot->name, name, length + 1);
    }
    return entry;
}

namespace {

// quorvel-ns('p', 'uri', ..., body): body with each prefix bound to its URI
// for the constructors in it (the empty prefix: the default element
// namespace); the bindings go when it is done. Later bindings of a prefix
// come last in the list and are found first.
quorvel_xpath_result* evaluate_namespace_scope(quorvel_xpath_context* c, const quorvel_xpath_ast_node* call) {
    size_t n = call->count;
    if (n % 2 != 1) {
        xpath_context_fail(c, "Malformed namespace scope");
        return nullptr;
    }
    const size_t saved_count = c->query_ns_count;
    const int32_t saved_present = c->query_ns_present;
    const char* saved_default = c->default_element_ns;
    char* default_uri = nullptr;
    bool ok = true;
    for (size_t i = 0; ok && i + 1 < n; i += 2) {
        quorvel_xpath_result* prefix = evaluate_expr(c, call->children[i]);
        quorvel_xpath_result* uri = prefix ? evaluate_expr(c, call->children[i + 1]) : nullptr;
        char* p = prefix && uri ? xpath_to_string(prefix) : nullptr;
        char* u = p ? xpath_to_string(uri) : nullptr;
        xpath_result_free(prefix);
        xpath_result_free(uri);
        if (!p || !u) {
            std::free(p);
            std::free(u);
            if (prefix && uri) xpath_context_fail_memory(c);
            ok = false;
            break;
        }
        if (!p[0]) {
            std::free(p);
            std::free(default_uri);
            c->default_element_ns = default_uri = u;
            continue;
        }
        if (c->query_ns_count == c->query_ns_capacity) {
            size_t capacity = c->query_ns_capacity ? c->query_ns_capacity * 2 : 8;
            void* grown = quorvel_plain_realloc(c->query_ns, capacity * sizeof(quorvel_xpath_query_ns));
            if (!grown) {
                std::free(p);
                std::free(u);
                xpath_context_fail_memory(c);
                ok = false;
                break;
            }
            c->query_ns = static_cast<quorvel_xpath_query_ns*>(grown);
            c->query_ns_capacity = capacity;
        }
        c->query_ns[c->query_ns_count++] = {p, u};
        c->query_ns_generation++;
        c->query_ns_present = 1;
    }
    const size_t saved_start_tag = c->start_tag_ns;
    c->start_tag_ns = saved_count + 1;
    quorvel_xpath_result* r = ok ? evaluate_expr(c, call->children[n - 1]) : nullptr;
    c->start_tag_ns = saved_start_tag;
    // The element made declares every namespace its start tag declared,
    // those its names do not use too.
    const quorvel_node* made = nullptr;
    if (r && r->kind == XPATH_NODESET && r->value.nodeset && r->value.nodeset->count == 1)
        made = r->value.nodeset->items[0];
    if (made && reinterpret_cast<uintptr_t>(made) > kXpathLowestItem && made->kind == QUORVEL_NODE_ELEMENT) {
        auto* e = const_cast<quorvel_element*>(reinterpret_cast<const quorvel_element*>(made));
        bool declared = true;
        for (size_t i = saved_count; declared && i < c->query_ns_count; i++)
            declared = xpath_declare_namespace(e, c->query_ns[i].prefix, c->query_ns[i].uri);
        if (declared && default_uri) declared = xpath_declare_namespace(e, nullptr, default_uri);
        if (declared) declared = xpath_drop_inner_declarations(e);
        if (!declared) {
            xpath_result_free(r);
            r = nullptr;
            xpath_context_fail_memory(c);
        }
    }
    while (c->query_ns_count > saved_count) {
        quorvel_xpath_query_ns& d = c->query_ns[--c->query_ns_count];
        std::free(d.prefix);
        std::free(d.uri);
    }
    c->query_ns_generation++;
    c->query_ns_present = saved_present;
    c->default_element_ns = saved_default;
    std::free(default_uri);
    return r;
}

}  // namespace

quorvel_xpath_result* evaluate_function_call_impl(quorvel_xpath_context* context, const quorvel_xpath_ast_node* call) {
    if (!context) return nullptr;
    if (!call || call->type != AST_FUNCTION_CALL) {
        xpath_context_fail(context, "Invalid function call node");
        return nullptr;
    }
    const char* name = call->text;
    if (!name) {
        xpath_context_fail(context, "Function call missing name");
        return nullptr;
    }
    size_t n = call->count;
    // Every call passes here: the names taken first are told by their first
    // letter before they are compared.
    if (context->xquery_mode && name[0] == kXpathNamespaceScopeCall[0] && !std::strcmp(name, kXpathNamespaceScopeCall))
        return evaluate_namespace_scope(context, call);
    if (n == 0 && ((name[0] == 'p' && !std::strcmp(name, "position")) || (name[0] == 'l' && !std::strcmp(name, "last")))) {
        // Position and size belong to a context item: without one there is
        // no focus to read them from.
        if (reinterpret_cast<uintptr_t>(context->node) <= kXpathLowestItem) {
            xpath_context_fail_code(context, "XPDY0002", "XPDY0002: %s(): there is no context item", name);
            return nullptr;
        }
        quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
        if (!r) {
            xpath_context_fail_memory(context);
            return nullptr;
        }
        r->value.number = static_cast<double>(name[0] == 'p' ? context->position : context->size);
        return r;
    }
    if (!context->registry) {
        // Only a set-up that ran out of memory leaves a context without one.
        xpath_context_fail_memory(context);
        return nullptr;
    }
    const quorvel_xpath_registry_entry* entry = xpath_resolve_call(context, call);
    if (!entry) {
        // A constructor of no schema type is a static error of its own.
        if (!std::strncmp(name, "xs:", 3)) xpath_context_fail_code(context, "XPST0017", "Unknown function: %s", name);
        else xpath_context_fail(context, "Unknown function: %s", name);
        return nullptr;
    }
    if (static_cast<long long>(n) < entry->min_args || (entry->max_args >= 0 && n > static_cast<size_t>(entry->max_args))) {
        // A negative maximum means no upper bound (concat, codepoints-to-string ...).
        // A call with a number of arguments the function lacks names no
        // function (XPST0017): constructor functions take exactly one.
        if (entry->max_args < 0)
            xpath_context_fail_code(context, "XPST0017", "XPST0017: Function %s expects at least %d arguments, got %zu", name,
                                    entry->min_args, n);
        else
            xpath_context_fail_code(context, "XPST0017", "XPST0017: Function %s expects %d-%d arguments, got %zu", name,
                                    entry->min_args, entry->max_args, n);
        return nullptr;
    }
    void* saved = context->function_user_data;
    context->function_user_data = entry->user_data;
    // Outside XPath 1.0 rules each argument is checked against its declared
    // type when the function evaluates it (evaluate_expr looks for it).
    quorvel_xpath_ast_node* const* saved_arguments = context->checked_arguments;
    size_t saved_count = context->checked_count;
    const char* saved_types = context->checked_types;
    const char* saved_function = context->checked_function;
    bool check = entry->argument_types && n && !context->node_values_as_numbers;
    context->checked_arguments = check ? call->children : nullptr;
    context->checked_count = check ? n : 0;
    context->checked_types = check ? entry->argument_types : nullptr;
    context->checked_function = check ? name : nullptr;
    quorvel_xpath_result* result = entry->function(context, call->children, n);
    context->checked_arguments = saved_arguments;
    context->checked_count = saved_count;
    context->checked_types = saved_types;
    context->checked_function = saved_function;
    context->function_user_data = saved;
    return result;
}

QUORVEL_API int quorvel_xpath_register_function(quorvel_document* doc, const char* name,
                                                quorvel_xpath_user_fn function, void* user_data) {
    if (!doc || !name || !function) return -4;
    auto* entry = static_cast<quorvel_xpath_user_function*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_user_function)));
    auto* record = static_cast<quorvel_xpath_user_function_record*>(
        quorvel_plain_calloc(1, sizeof(quorvel_xpath_user_function_record)));
    size_t length = std::strlen(name);
    char* copy = static_cast<char*>(quorvel_plain_malloc(length + 1));
    if (!entry || !record || !copy) {
        std::free(entry);
        std::free(record);
        std::free(copy);
        return -1;
    }
    std::memcpy(copy, name, length + 1);
    record->function = reinterpret_cast<void*>(function);
    record->user_data = user_data;
    entry->name = copy;
    entry->function = record->function;
    entry->record = record;
    entry->next = doc->user_functions;
    doc->user_functions = entry;
    quorvel_xpath_registry_drop(doc->function_registry);
    doc->function_registry = nullptr;
    return 0;
}

QUORVEL_API int quorvel_xpath_function_supported(const char* name) {
    if (!name) return 0;
    for (const char* const* p = g_supported_functions; *p; p++)
        if (!std::strcmp(*p, name)) return 1;
    return 0;
}

QUORVEL_API const char* const* quorvel_xpath_supported_functions(void) { return g_supported_functions; }
