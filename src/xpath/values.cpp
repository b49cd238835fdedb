// XPath values: result records and node sets with their per-thread free
// lists, synthetic nodes and carriers, string values and the conversions.
#include <malloc.h>

#include <atomic>
#include <new>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "dom/dom.h"
#include "xpath/text_runs.h"
#include "xpath/xpath.h"

const quorvel_xpath_family xq_family_table[15] = {
    {"xs:dateTime", 'T'},  {"xs:date", 'E'},         {"xs:time", 't'},         {"xs:gYear", 'Y'},
    {"xs:gYearMonth", 'J'}, {"xs:gMonthDay", 'K'},    {"xs:gDay", 'Q'},         {"xs:gMonth", 'H'},
    {"xs:hexBinary", 'X'}, {"xs:base64Binary", 'W'}, {"xs:QName", 'Z'},        {"xs:duration", 'd'},
    {"xs:yearMonthDuration", 'd'}, {"xs:dayTimeDuration", 'd'}, {"xs:untypedAtomic", 'U'},
};

// ---- Small blocks ----------------------------------------------------------------------------

// Class k serves requests of up to 16k - 8 bytes, and is asked of malloc at
// that size (glibc's chunk of 16k bytes); a block given back files under the
// largest class its usable size covers, so whatever allocator made it, a
// block taken from class k holds 16k - 8 bytes.
void* xpath_small_alloc(size_t n) {
    if (n > 16 * kXpathSmallClasses) return quorvel_plain_malloc(n);
    size_t k = (n + 8 + 15) / 16;
    if (k < 2) k = 2;
    if (k >= static_cast<size_t>(kXpathSmallClasses)) return quorvel_plain_malloc(n);
    quorvel_xpath_tls& t = xpath_tls();
    if (void* p = t.small_free[k]) {
        t.small_free[k] = *static_cast<void**>(p);
        t.small_free_count[k]--;
        return p;
    }
    return quorvel_plain_malloc(k * 16 - 8);
}

void xpath_small_free(void* block) {
    if (!block) return;
    size_t k = (malloc_usable_size(block) + 8) / 16;
    quorvel_xpath_tls& t = xpath_tls();
    if (k >= 2 && k < static_cast<size_t>(kXpathSmallClasses) &&
        t.small_free_count[k] < static_cast<int>(kXpathSmallListBytes / (16 * k))) {
        if (!t.exit_registered) {
            quorvel_thread_register_exit();
            t.exit_registered = true;
        }
        *static_cast<void**>(block) = t.small_free[k];
        t.small_free[k] = block;
        t.small_free_count[k]++;
        return;
    }
    std::free(block);
}

namespace {

char* copy_bytes(const char* s, size_t n) {
    char* out = static_cast<char*>(xpath_small_alloc(n + 1));
    if (!out) return nullptr;
    if (n) std::memcpy(out, s, n);
    out[n] = '\0';
    return out;
}

char* copy_cstr(const char* s) { return s ? copy_bytes(s, std::strlen(s)) : copy_bytes("", 0); }

bool is_item(const quorvel_node* node) { return reinterpret_cast<uintptr_t>(node) > kXpathLowestItem; }
bool is_synthetic_kind(int32_t kind) {
    return kind == kXpathAttributeNode || kind == kXpathNamespaceNode || kind == kXpathCarrierNode;
}

const quorvel_xpath_carrier* as_carrier(const quorvel_node* node) {
    if (!is_item(node) || node->kind != kXpathCarrierNode) return nullptr;
    return reinterpret_cast<const quorvel_xpath_carrier*>(node);
}

}  // namespace

// ---- Results ------------------------------------------------------------------------------

quorvel_xpath_result* xpath_result_new(int32_t kind) {
    quorvel_xpath_tls& t = xpath_tls();
    quorvel_xpath_result* r = static_cast<quorvel_xpath_result*>(t.result_free);
    if (r) {
        t.result_free = r->value.free_link;
        t.result_free_count--;
    } else {
        r = static_cast<quorvel_xpath_result*>(quorvel_plain_malloc(sizeof(quorvel_xpath_result)));
        if (!r) return nullptr;
        r->exact_integer = 0;
    }
    r->kind = kind;
    if (kind == XPATH_NUMBER)
        r->value.number = 0.0;
    else if (kind == XPATH_BOOLEAN)
        r->value.boolean = 0;
    else
        r->value.free_link = nullptr;
    r->exact_integer_set = 0;
    r->type_name = nullptr;
    r->typed_number = 0;
    r->cached_string = nullptr;
    r->documents = nullptr;
    r->run_texts = nullptr;
    r->run_text_count = 0;
    return r;
}

void xpath_result_free(quorvel_xpath_result* r) {
    if (!r || r->kind == XPATH_FREED) return;
    xpath_small_free(r->cached_string);
    r->cached_string = nullptr;
    if (r->run_texts) {
        for (size_t i = 0; i < r->run_text_count; i++) std::free(r->run_texts[i]);
        std::free(r->run_texts);
        r->run_texts = nullptr;
    }
    if (r->kind == XPATH_NODESET)
        xpath_nodeset_free(r->value.nodeset);
    else if (r->kind == XPATH_STRING)
        xpath_small_free(r->value.string);
    // After the items: synthetic nodes may point into these documents.
    if (quorvel_document* d = r->documents) {
        r->documents = nullptr;
        quorvel_document_free(d);
    }
    quorvel_xpath_tls& t = xpath_tls();
    if (t.result_free_count < kXpathMaxFreeResults) {
        r->kind = XPATH_FREED;
        r->value.free_link = t.result_free;
        t.result_free = r;
        t.result_free_count++;
    } else {
        std::free(r);
    }
}

extern "C" QUORVEL_API void quorvel_xpath_result_free(quorvel_xpath_result* result) { xpath_result_free(result); }

// ---- Node sets -------------------------------------------------------------------------------

quorvel_xpath_node_set* xpath_nodeset_new() {
    quorvel_xpath_tls& t = xpath_tls();
    quorvel_xpath_node_set* s = static_cast<quorvel_xpath_node_set*>(t.nodeset_free);
    if (s) {
        t.nodeset_free = s->inline_items[0];
        t.nodeset_free_count--;
        s->inline_items[0] = nullptr;
    } else {
        s = static_cast<quorvel_xpath_node_set*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_node_set)));
        if (!s) return nullptr;
    }
    s->items = s->inline_items;
    s->count = 0;
    s->capacity = kXpathInlineSlots;
    s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = s->shares = 0;
    return s;
}

namespace {
void nodeset_recycle(quorvel_xpath_node_set* s) {
    quorvel_xpath_tls& t = xpath_tls();
    if (t.nodeset_free_count < kXpathMaxFreeNodesets) {
        s->items = nullptr;
        s->count = s->capacity = 0;
        s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 0;
        s->inline_items[0] = static_cast<quorvel_node*>(t.nodeset_free);
        t.nodeset_free = s;
        t.nodeset_free_count++;
    } else {
        std::free(s);
    }
}
}  // namespace

quorvel_xpath_node_set* xpath_nodeset_new_with_capacity(size_t n) {
    quorvel_xpath_node_set* s = xpath_nodeset_new();
    if (!s || n <= kXpathInlineSlots) return s;
    if (n > SIZE_MAX / sizeof(quorvel_node*)) {
        nodeset_recycle(s);
        return nullptr;
    }
    quorvel_node** items = static_cast<quorvel_node**>(quorvel_plain_calloc(n, sizeof(quorvel_node*)));
    if (!items) {
        nodeset_recycle(s);
        return nullptr;
    }
    s->items = items;
    s->capacity = n;
    return s;
}

namespace {
bool nodeset_grow(quorvel_xpath_node_set* s, size_t capacity) {
    quorvel_node** items;
    if (s->items == s->inline_items) {
        items = static_cast<quorvel_node**>(quorvel_plain_malloc(capacity * sizeof(quorvel_node*)));
        if (!items) return false;
        std::memcpy(items, s->inline_items, s->count * sizeof(quorvel_node*));
    } else {
        items = static_cast<quorvel_node**>(quorvel_plain_realloc(s->items, capacity * sizeof(quorvel_node*)));
        if (!items) return false;
    }
    s->items = items;
    s->capacity = capacity;
    return true;
}
}  // namespace

quorvel_xpath_node_set* xpath_nodeset_add(quorvel_xpath_node_set* s, quorvel_node* node) {
    if (!s || !is_item(node)) return s;
    if (s->capacity < s->count || s->capacity > kXpathMaxNodesetCapacity) return s;
    if (s->count == s->capacity) {
        size_t capacity = s->count ? s->count * 2 : 4;
        if (capacity > kXpathMaxNodesetCapacity) return s;
        if (!nodeset_grow(s, capacity)) return nullptr;
    }
    s->items[s->count++] = node;
    return s;
}

int xpath_nodeset_add_fast(quorvel_xpath_node_set* s, quorvel_node* node) {
    if (s->count == s->capacity) {
        size_t capacity = s->capacity ? s->capacity * 2 : 16;
        if (capacity > SIZE_MAX / sizeof(quorvel_node*) || !nodeset_grow(s, capacity)) return 0;
    }
    s->items[s->count++] = node;
    return 1;
}

namespace {
void free_attribute(quorvel_xpath_attribute_node* a) {
    // A record made in one block holds its texts right after itself. A
    // text malloc'd apart never starts there: that place lies inside the
    // record's own block (or at its end, where the next block's header
    // comes before any block's memory).
    if (a->name != reinterpret_cast<char*>(a + 1)) {
        xpath_small_free(a->name);
        xpath_small_free(a->value);
        xpath_small_free(a->namespace_uri);
    }
    xpath_small_free(a);
}
void free_namespace(quorvel_xpath_namespace_node* n) {
    xpath_small_free(n->prefix);
    xpath_small_free(n->uri);
    xpath_small_free(n);
}

// ---- Item slabs ----
//
// An answer of many items would otherwise take a block of the C allocator
// per item. Item records are carved in turn from slabs the thread fills
// (a bump of an offset), each block headed by its slab and size; a slab
// counts its blocks alive, plus one while it is a thread's slab to carve
// from, and is freed when that count falls to zero, on whichever thread
// frees its last item. The thread carving from a slab takes back the space
// of its latest block when that block is freed first (scratch items made
// and dropped in turn), and the whole slab once every block is freed.
}  // namespace
struct xpath_item_slab {
    std::atomic<size_t> refs;
    size_t top;  // next free byte, from the slab's start; read and written by its thread only
};
namespace {
using item_slab = xpath_item_slab;
struct slab_block_head {
    item_slab* slab;
    size_t size;  // bytes of the block, head included
};
constexpr size_t kItemSlabBytes = 8192;
constexpr size_t kItemSlabStart = (sizeof(item_slab) + 15) / 16 * 16;
// Larger records are blocks of their own.
constexpr size_t kItemSlabLargestBlock = 512;
static_assert(sizeof(slab_block_head) % 16 == 0);

item_slab*& thread_slab() { return xpath_tls().item_slab; }

void slab_unref(item_slab* slab) {
    if (slab->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(slab);
}

// A block of n bytes (n <= kItemSlabLargestBlock) from the thread's slab,
// 16-aligned; NULL when memory runs out.
void* slab_carve(size_t n) {
    size_t size = (sizeof(slab_block_head) + n + 15) / 16 * 16;
    item_slab*& kept = thread_slab();
    item_slab* slab = kept;
    if (!slab || slab->top + size > kItemSlabBytes) {
        auto* fresh = static_cast<item_slab*>(quorvel_plain_malloc(kItemSlabBytes));
        if (!fresh) return nullptr;
        new (fresh) item_slab{{1}, kItemSlabStart};
        if (!slab) quorvel_thread_register_exit();  // the thread's exit lets go of its slab
        else slab_unref(slab);
        kept = slab = fresh;
    }
    auto* head = reinterpret_cast<slab_block_head*>(reinterpret_cast<char*>(slab) + slab->top);
    head->slab = slab;
    head->size = size;
    slab->top += size;
    slab->refs.fetch_add(1, std::memory_order_relaxed);
    return head + 1;
}

void slab_release(void* block) {
    auto* head = static_cast<slab_block_head*>(block) - 1;
    item_slab* slab = head->slab;
    if (slab == thread_slab()) {
        size_t offset = static_cast<size_t>(reinterpret_cast<char*>(head) - reinterpret_cast<char*>(slab));
        // Only this thread carves here, and it holds one count itself.
        if (slab->refs.fetch_sub(1, std::memory_order_acq_rel) == 2) slab->top = kItemSlabStart;
        else if (offset + head->size == slab->top) slab->top = offset;
        return;
    }
    slab_unref(slab);
}

void free_carrier(quorvel_xpath_carrier* c) {
    if (c->ref_kind == XPATH_REF_FUNCTION) {
        xpath_tree_release(c->ref.function.tree);
        xpath_closure_release(c->ref.function.closure);
    }
    if (c->ref_kind == XPATH_REF_MAP) xpath_map_value_release(c->ref.map);
    if (c->has_focus) xpath_nodeset_dispose_node(c->ref.focus.item);
    if (!c->inline_text) xpath_small_free(c->text);
    if (c->inline_text == 2) slab_release(c);
    else xpath_small_free(c);
}
}  // namespace

void xpath_item_slab_release() {
    item_slab*& kept = thread_slab();
    if (item_slab* slab = kept) {
        kept = nullptr;
        slab_unref(slab);
    }
}

void xpath_nodeset_dispose_node(quorvel_node* node) {
    if (!is_item(node)) return;
    switch (node->kind) {
    case kXpathAttributeNode:
        free_attribute(reinterpret_cast<quorvel_xpath_attribute_node*>(node));
        break;
    case kXpathNamespaceNode:
        free_namespace(reinterpret_cast<quorvel_xpath_namespace_node*>(node));
        break;
    case kXpathCarrierNode:
        free_carrier(reinterpret_cast<quorvel_xpath_carrier*>(node));
        break;
    default:
        break;
    }
}

void xpath_nodeset_free(quorvel_xpath_node_set* s) {
    if (!s) return;
    if (s->shares) {
        s->shares--;
        return;
    }
    if (s->owns_attributes || s->owns_namespaces || s->owns_carriers) {
        for (size_t i = 0; i < s->count; i++) {
            quorvel_node* n = s->items[i];
            if (!is_item(n)) continue;
            if ((n->kind == kXpathAttributeNode && s->owns_attributes) ||
                (n->kind == kXpathNamespaceNode && s->owns_namespaces) ||
                (n->kind == kXpathCarrierNode && s->owns_carriers))
                xpath_nodeset_dispose_node(n);
        }
    }
    if (s->items != s->inline_items) std::free(s->items);
    nodeset_recycle(s);
}

// ---- Carriers --------------------------------------------------------------------------------

namespace {
quorvel_xpath_carrier* carrier_new(const char* bytes, size_t length) {
    // The record and its text in one block: one allocation per item.
    if (!bytes) length = 0;
    if (length > SIZE_MAX - sizeof(quorvel_xpath_carrier) - 1) return nullptr;
    size_t n = sizeof(quorvel_xpath_carrier) + length + 1;
    bool carved = n <= kItemSlabLargestBlock;
    auto* c = static_cast<quorvel_xpath_carrier*>(carved ? slab_carve(n) : xpath_small_alloc(n));
    if (!c) return nullptr;
    std::memset(c, 0, sizeof(quorvel_xpath_carrier));
    c->kind = kXpathCarrierNode;
    c->inline_text = carved ? 2 : 1;
    c->text = reinterpret_cast<char*>(c + 1);
    if (length) std::memcpy(c->text, bytes, length);
    c->text[length] = '\0';
    c->length = length;
    return c;
}
}  // namespace

quorvel_node* xpath_synth_text(const char* bytes, size_t length) {
    return reinterpret_cast<quorvel_node*>(carrier_new(bytes, length));
}

quorvel_node* xpath_integer_item_new(int64_t v) {
    char text[32];
    quorvel_xpath_carrier* c = carrier_new(text, xpath_integer_item_text(v, text));
    if (!c) return nullptr;
    c->has_integer = 1;
    c->ref.integer = v;
    return reinterpret_cast<quorvel_node*>(c);
}

void xpath_integer_item_rewrite(quorvel_node* item, int64_t v) {
    auto* c = reinterpret_cast<quorvel_xpath_carrier*>(item);
    c->length = xpath_integer_item_text(v, c->text);
    c->has_integer = 1;
    c->ref.integer = v;
}

quorvel_node* xpath_carrier_node_ref(quorvel_node* element) {
    if (!is_item(element)) return nullptr;
    static constexpr char kText[] = {kXpathTagMark, kXpathTagNodeRef};
    quorvel_xpath_carrier* c = carrier_new(kText, sizeof kText);
    if (!c) return nullptr;
    c->ref_kind = XPATH_REF_NODE;
    c->ref.node = element;
    return reinterpret_cast<quorvel_node*>(c);
}

quorvel_node* xpath_carrier_function(const char* params, size_t params_length, quorvel_xpath_tree* tree,
                                     const quorvel_xpath_ast_node* body, quorvel_xpath_closure* closure,
                                     const char* signature) {
    if (!tree || !body) {
        xpath_closure_release(closure);
        return nullptr;
    }
    // 0x03 "FN" 0x02 parameters 0x02, then the declared types, if any.
    size_t signature_length = signature ? std::strlen(signature) : 0;
    size_t n = params_length + 5 + signature_length;
    char* text = static_cast<char*>(quorvel_plain_malloc(n));
    if (!text) {
        xpath_closure_release(closure);
        return nullptr;
    }
    text[0] = kXpathTagMark;
    text[1] = 'F';
    text[2] = 'N';
    text[3] = '\x02';
    if (params_length) std::memcpy(text + 4, params, params_length);
    text[4 + params_length] = '\x02';
    if (signature_length) std::memcpy(text + 5 + params_length, signature, signature_length);
    quorvel_xpath_carrier* c = carrier_new(text, n);
    xpath_small_free(text);
    if (!c) {
        xpath_closure_release(closure);
        return nullptr;
    }
    c->ref_kind = XPATH_REF_FUNCTION;
    xpath_tree_retain(tree);
    c->ref.function.tree = tree;
    c->ref.function.body = body;
    c->ref.function.closure = closure;
    return reinterpret_cast<quorvel_node*>(c);
}

quorvel_node* xpath_carrier_named_reference(const char* text, size_t length, const quorvel_xpath_focus* focus) {
    quorvel_xpath_carrier* c = carrier_new(text, length);
    if (!c || !focus) return reinterpret_cast<quorvel_node*>(c);
    c->ref.focus = *focus;
    quorvel_node* item = focus->item;
    if (is_item(item) && is_synthetic_kind(item->kind)) {
        // The item belongs to the sequence being iterated: keep a copy.
        c->ref.focus.item = xpath_synthetic_duplicate(item);
        if (!c->ref.focus.item) {
            free_carrier(c);
            return nullptr;
        }
    } else if (!is_item(item)) {
        c->ref.focus.item = nullptr;
    }
    c->has_focus = 1;
    return reinterpret_cast<quorvel_node*>(c);
}

const quorvel_xpath_focus* xpath_carrier_focus(const quorvel_node* node) {
    const quorvel_xpath_carrier* c = as_carrier(node);
    return c && c->has_focus ? &c->ref.focus : nullptr;
}

quorvel_node* xpath_carrier_referenced_node(const quorvel_node* node) {
    const quorvel_xpath_carrier* c = as_carrier(node);
    return c && c->ref_kind == XPATH_REF_NODE ? c->ref.node : nullptr;
}

const quorvel_xpath_function_ref* xpath_carrier_function_ref(const quorvel_node* node) {
    const quorvel_xpath_carrier* c = as_carrier(node);
    return c && c->ref_kind == XPATH_REF_FUNCTION ? &c->ref.function : nullptr;
}

bool xpath_item_is_function(const quorvel_node* node) {
    const quorvel_xpath_carrier* c = as_carrier(node);
    if (!c) return false;
    if (c->ref_kind == XPATH_REF_FUNCTION || c->ref_kind == XPATH_REF_MAP) return true;
    if (c->ref_kind != XPATH_REF_NONE || !c->text || c->length < 3 || c->text[0] != kXpathTagMark) return false;
    const char* t = c->text + 1;
    return (t[0] == 'F' && (t[1] == 'R' || (t[1] == 'N' && c->length > 3 && t[2] == '\x02'))) ||
           (c->length >= 4 && !std::memcmp(t, "MAP", 3));
}


quorvel_node* xpath_attribute_node_new(quorvel_element* owner, const char* name, const char* value, const char* uri) {
    if (!name) name = "";
    if (!value) value = "";
    size_t name_size = std::strlen(name) + 1, value_size = std::strlen(value) + 1;
    size_t uri_size = uri && uri[0] ? std::strlen(uri) + 1 : 0;
    auto* s = static_cast<quorvel_xpath_attribute_node*>(
        xpath_small_alloc(sizeof(quorvel_xpath_attribute_node) + name_size + value_size + uri_size));
    if (!s) return nullptr;
    char* text = reinterpret_cast<char*>(s + 1);
    s->kind = kXpathAttributeNode;
    s->owner = owner;
    s->name = static_cast<char*>(std::memcpy(text, name, name_size));
    s->value = static_cast<char*>(std::memcpy(text + name_size, value, value_size));
    s->namespace_uri = uri_size ? static_cast<char*>(std::memcpy(text + name_size + value_size, uri, uri_size)) : nullptr;
    s->identity = 0;
    return reinterpret_cast<quorvel_node*>(s);
}

uint64_t xpath_new_attribute_identity() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

quorvel_node* xpath_synthetic_duplicate(const quorvel_node* node) {
    switch (node->kind) {
    case kXpathAttributeNode: {
        auto* src = reinterpret_cast<const quorvel_xpath_attribute_node*>(node);
        quorvel_node* copy = xpath_attribute_node_new(src->owner, src->name, src->value, src->namespace_uri);
        if (copy) reinterpret_cast<quorvel_xpath_attribute_node*>(copy)->identity = src->identity;
        return copy;
    }
    case kXpathNamespaceNode: {
        auto* src = reinterpret_cast<const quorvel_xpath_namespace_node*>(node);
        auto* n = static_cast<quorvel_xpath_namespace_node*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_namespace_node)));
        if (!n) return nullptr;
        n->kind = kXpathNamespaceNode;
        n->parent = src->parent;
        n->prefix = copy_cstr(src->prefix);
        n->uri = copy_cstr(src->uri);
        if (!n->prefix || !n->uri) {
            free_namespace(n);
            return nullptr;
        }
        return reinterpret_cast<quorvel_node*>(n);
    }
    default: {
        auto* src = reinterpret_cast<const quorvel_xpath_carrier*>(node);
        quorvel_xpath_carrier* c = carrier_new(src->text ? src->text : "", src->text ? src->length : 0);
        if (!c) return nullptr;
        c->ref_kind = src->ref_kind;
        c->type_label = src->type_label;
        c->ref = src->ref;
        c->has_integer = src->has_integer;
        if (src->has_focus && is_item(src->ref.focus.item) && is_synthetic_kind(src->ref.focus.item->kind)) {
            c->ref.focus.item = xpath_synthetic_duplicate(src->ref.focus.item);
            if (!c->ref.focus.item) {
                free_carrier(c);
                return nullptr;
            }
        }
        c->has_focus = src->has_focus;
        if (c->ref_kind == XPATH_REF_FUNCTION) {
            xpath_tree_retain(c->ref.function.tree);
            xpath_closure_retain(c->ref.function.closure);
        }
        if (c->ref_kind == XPATH_REF_MAP) xpath_map_value_retain(c->ref.map);
        return reinterpret_cast<quorvel_node*>(c);
    }
    }
}

quorvel_xpath_node_set* xpath_nodeset_deep_copy(const quorvel_xpath_node_set* src) {
    if (!src) return nullptr;
    quorvel_xpath_node_set* copy = xpath_nodeset_new_with_capacity(src->count);
    if (!copy) return nullptr;
    // The copy owns exactly the kinds it duplicated, so nothing it merely
    // shares is ever freed through it.
    copy->owns_attributes = src->owns_attributes;
    copy->owns_namespaces = src->owns_namespaces;
    copy->owns_carriers = src->owns_carriers;
    copy->is_sequence = src->is_sequence;
    for (size_t i = 0; i < src->count; i++) {
        quorvel_node* n = src->items[i];
        if (!is_item(n)) continue;
        bool owned = (n->kind == kXpathAttributeNode && src->owns_attributes) ||
                     (n->kind == kXpathNamespaceNode && src->owns_namespaces) ||
                     (n->kind == kXpathCarrierNode && src->owns_carriers);
        if (owned) {
            quorvel_node* dup = xpath_synthetic_duplicate(n);
            if (!dup) continue;
            if (!xpath_nodeset_add(copy, dup) || copy->count == 0 || copy->items[copy->count - 1] != dup)
                xpath_nodeset_dispose_node(dup);
        } else {
            xpath_nodeset_add(copy, n);
        }
    }
    return copy;
}

void all_nodes_preorder(quorvel_xpath_node_set* set, quorvel_node* node) {
    if (!set || !is_item(node)) return;
    quorvel_node* child = quorvel_node_first_child(node);
    if (node->kind != QUORVEL_NODE_ELEMENT && node->kind != QUORVEL_NODE_DOCUMENT) return;
    // Pre-order without recursion: descend into children, then climb back
    // through parents until a next sibling turns up.
    quorvel_node* n = child;
    while (n) {
        if (!xpath_nodeset_add_fast(set, n)) return;
        quorvel_node* down = n->kind == QUORVEL_NODE_ELEMENT ? quorvel_node_first_child(n) : nullptr;
        if (down) {
            n = down;
            continue;
        }
        while (n) {
            quorvel_node* next = quorvel_node_next_sibling(n);
            if (next) {
                n = next;
                break;
            }
            quorvel_node* up = reinterpret_cast<quorvel_node*>(quorvel_node_parent(n));
            if (!up || up == node) {
                n = nullptr;
                break;
            }
            n = up;
        }
    }
}

// ---- String values ---------------------------------------------------------------------------------

namespace {
bool blank(const char* s) {
    for (; *s; s++)
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    return true;
}

// The text of every top-level node in order: text and CDATA as they are,
// elements by their descendant text (a constructed or captured tree may
// hold text beside its elements at the top level).
char* document_node_text(const quorvel_node* docnode) {
    quorvel_xpath_text out;
    const quorvel_document* doc = reinterpret_cast<const quorvel_document_node_record*>(docnode)->document;
    // Blanks between markup outside the root of a parsed document are no
    // content; in a constructed tree (a variable's content) every text is.
    bool parsed = doc && doc->retained_length;
    for (quorvel_node* n = quorvel_node_first_child(docnode); n; n = quorvel_node_next_sibling(n)) {
        if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) {
            const char* t = n->kind == QUORVEL_NODE_TEXT ? quorvel_text_node_get_content(n)
                                                         : quorvel_cdata_node_get_content(n);
            if (t && !(parsed && blank(t))) out.append(t);
        } else if (n->kind == QUORVEL_NODE_ELEMENT) {
            char* t = quorvel_element_get_text_content(n);
            if (!t) return nullptr;
            out.append(t);
            std::free(t);
        }
    }
    return out.take();
}

// The text of the run of text and CDATA siblings that starts at n.
char* text_run(const quorvel_node* n) {
    quorvel_xpath_text out;
    for (const quorvel_node* x = n; x && xpath_text_like(x); x = quorvel_node_next_sibling(x)) {
        const char* t = x->kind == QUORVEL_NODE_TEXT ? quorvel_text_node_get_content(x) : quorvel_cdata_node_get_content(x);
        if (t) out.append(t);
    }
    return out.take();
}

char* carrier_text(const quorvel_xpath_carrier* c) {
    const char* t = c->text;
    size_t n = c->length;
    if (!t) return copy_bytes("", 0);
    if (n < 2 || t[0] != kXpathTagMark) return copy_bytes(t, n);
    char tag = t[1];
    switch (tag) {
    case kXpathTagAttribute: {
        const void* sep = std::memchr(t + 2, '\x01', n - 2);
        if (!sep) return copy_bytes("", 0);
        const char* v = static_cast<const char*>(sep) + 1;
        return copy_bytes(v, static_cast<size_t>(t + n - v));
    }
    case kXpathTagBoolean:
        return copy_cstr(n > 2 && t[2] == 't' ? "true" : "false");
    case kXpathTagInteger:
    case kXpathTagDecimal:
    case kXpathTagDouble:
        return copy_bytes(t + 2, n - 2);
    case kXpathTagFloat:
        if ((n > 2 && t[2] == 'R') || (n > 3 && t[2] == 'N' && t[3] == '\x02')) return copy_bytes(t, n);
        return copy_bytes(t + 2, n - 2);
    case kXpathTagNodeRef:
        if (c->ref_kind == XPATH_REF_NODE) return get_node_text(c->ref.node);
        return copy_bytes(t, n);
    case 'Z':
        return copy_cstr(xpath_qname_lexical(t + 2));
    default:
        if (std::strchr("ETtYJKQHXWZdOU", tag) && tag != '\0') return copy_bytes(t + 2, n - 2);
        return copy_bytes(t, n);
    }
}
}  // namespace

char* get_node_text(const quorvel_node* node) {
    if (!is_item(node)) return copy_bytes("", 0);
    switch (node->kind) {
    case QUORVEL_NODE_ELEMENT: {
        // An element of one text child (the usual leaf) has that text.
        quorvel_node* first = quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(node));
        if (!first) return copy_bytes("", 0);
        if (first->kind == QUORVEL_NODE_TEXT && !quorvel_node_next_raw(first))
            return copy_cstr(quorvel_text_node_get_content(first));
        return quorvel_element_get_text_content(node);
    }
    case QUORVEL_NODE_TEXT:
    case QUORVEL_NODE_CDATA:
        if (xpath_text_run_follows(node)) return text_run(node);
        return copy_cstr(node->kind == QUORVEL_NODE_TEXT ? quorvel_text_node_get_content(node)
                                                         : quorvel_cdata_node_get_content(node));
    case QUORVEL_NODE_COMMENT:
        return copy_cstr(quorvel_comment_node_get_content(node));
    case QUORVEL_NODE_PI:
        return copy_cstr(quorvel_pi_node_get_data(node));
    case kXpathAttributeNode:
        return copy_cstr(reinterpret_cast<const quorvel_xpath_attribute_node*>(node)->value);
    case kXpathNamespaceNode:
        return copy_cstr(reinterpret_cast<const quorvel_xpath_namespace_node*>(node)->uri);
    case kXpathCarrierNode:
        return carrier_text(reinterpret_cast<const quorvel_xpath_carrier*>(node));
    case QUORVEL_NODE_DOCUMENT:
        return document_node_text(node);
    default:
        return copy_bytes("", 0);
    }
}

// ---- Conversions -------------------------------------------------------------------------------------

char* xpath_to_string(const quorvel_xpath_result* r) {
    if (!r) return copy_bytes("", 0);
    switch (r->kind) {
    case XPATH_NUMBER:
        // An exact text kept beside the double (decimals) is the value.
        if (r->cached_string) return copy_cstr(r->cached_string);
        if (r->exact_integer_set) {
            char buf[32];
            quorvel_write_whole(static_cast<long long>(r->exact_integer), buf);
            return copy_cstr(buf);
        }
        if (r->type_name && std::strcmp(r->type_name, "xs:double") && std::strcmp(r->type_name, "xs:float"))
            return xpath_decimal_to_string(r->value.number);
        // A number without a type is an XPath 1.0 number.
        if (!r->type_name) return xpath_number_to_string(r->value.number);
        return xpath_number_to_string_xq_typed(nullptr, !std::strcmp(r->type_name, "xs:float"), r->value.number);
    case XPATH_BOOLEAN:
        return copy_cstr(r->value.boolean ? "true" : "false");
    case XPATH_STRING:
        if (r->type_name && r->value.string && !std::strcmp(r->type_name, "xs:QName"))
            return copy_cstr(xpath_qname_lexical(r->value.string));
        return copy_cstr(r->value.string);
    case XPATH_NODESET: {
        const quorvel_xpath_node_set* s = r->value.nodeset;
        if (!s) return copy_bytes("", 0);
        for (size_t i = 0; i < s->count; i++)
            if (is_item(s->items[i])) return get_node_text(s->items[i]);
        return copy_bytes("", 0);
    }
    default:
        return copy_bytes("", 0);
    }
}

namespace {

bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of a number's lexical form at p, or p itself when there is none:
// under XPath 1.0 rules a minus sign and digits with an optional point;
// otherwise the xs:double form (a sign, an exponent, INF, -INF, NaN).
const char* number_form_end(const char* p, bool xpath10) {
    const char* start = p;
    if (*p == '-' || (!xpath10 && *p == '+')) p++;
    if (!xpath10) {
        if (!std::strncmp(p, "INF", 3) && *start != '+') return p + 3;
        if (p == start && !std::strncmp(p, "NaN", 3)) return p + 3;
    }
    const char* digits = p;
    while (*p >= '0' && *p <= '9') p++;
    bool any = p != digits;
    if (*p == '.') {
        p++;
        const char* fraction = p;
        while (*p >= '0' && *p <= '9') p++;
        any = any || p != fraction;
    }
    if (!any) return start;
    if (!xpath10 && (*p == 'e' || *p == 'E')) {
        const char* e = p++;
        if (*p == '+' || *p == '-') p++;
        const char* exponent = p;
        while (*p >= '0' && *p <= '9') p++;
        if (p == exponent) return e;
    }
    return p;
}

}  // namespace

double xpath_string_to_number(const char* text) {
    if (!text) return NAN;
    const char* p = text;
    while (xml_space(*p)) p++;
    // Only a number's lexical form reads as one: no hexadecimal, "inf" or
    // "infinity" that the C library would take.
    const char* end = number_form_end(p, xpath_thread_xpath10());
    if (end == p) return NAN;
    const char* rest = end;
    while (xml_space(*rest)) rest++;
    if (*rest) return NAN;
    if (end[-1] == 'F') return *p == '-' ? -INFINITY : INFINITY;
    if (end[-1] == 'N') return NAN;
    return quorvel_read_double(p);
}

double xpath_to_number(const quorvel_xpath_result* r) {
    if (!r) return NAN;
    switch (r->kind) {
    case XPATH_BOOLEAN:
        return r->value.boolean ? 1.0 : 0.0;
    case XPATH_NUMBER:
        return r->value.number;
    case XPATH_STRING:
        return r->value.string ? xpath_string_to_number(r->value.string) : NAN;
    case XPATH_NODESET: {
        const quorvel_xpath_node_set* s = r->value.nodeset;
        if (!s || s->count == 0) return NAN;
        // A typed number's text is in its type's lexical form (INF, -0)
        // whatever rules read it: XPath 1.0 rules' number() would make INF NaN.
        if (s->items[0]->kind == kXpathCarrierNode) {
            const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(s->items[0]);
            const char* text = c->text;
            double v;
            if (text && text[0] == kXpathTagMark &&
                (text[1] == kXpathTagInteger || text[1] == kXpathTagDecimal || text[1] == kXpathTagDouble ||
                 text[1] == kXpathTagFloat) &&
                xpath_untyped_double(text + 2, &v))
                return v;
        }
        // An attribute's value is read where the node holds it, not copied.
        if (is_item(s->items[0]) && s->items[0]->kind == kXpathAttributeNode) {
            const char* value = reinterpret_cast<const quorvel_xpath_attribute_node*>(s->items[0])->value;
            return xpath_string_to_number(value ? value : "");
        }
        char* t = xpath_to_string(r);
        if (!t) {
            // No text is no value: the evaluation fails (evaluate_expr).
            xpath_tls().lost_conversions++;
            return NAN;
        }
        double v = xpath_string_to_number(t);
        xpath_small_free(t);
        return v;
    }
    default:
        return NAN;
    }
}

int xpath_to_boolean(const quorvel_xpath_result* r) {
    if (!r) return 0;
    switch (r->kind) {
    case XPATH_BOOLEAN:
        return r->value.boolean ? 1 : 0;
    case XPATH_NUMBER:
        return !(r->value.number == 0.0 || std::isnan(r->value.number));
    case XPATH_STRING:
        return r->value.string && r->value.string[0];
    case XPATH_NODESET:
        break;
    default:
        return 0;
    }
    const quorvel_xpath_node_set* s = r->value.nodeset;
    if (!s || s->count == 0) return 0;
    if (s->count >= 2) return 1;
    const quorvel_xpath_carrier* c = as_carrier(s->items[0]);
    if (c && c->text && c->length >= 1 && c->text[0] == kXpathTagMark) {
        char tag = c->length >= 2 ? c->text[1] : '\0';
        if (tag == kXpathTagBoolean) return c->length > 2 && c->text[2] == 't';
        if (tag == kXpathTagInteger || tag == kXpathTagDouble || tag == kXpathTagDecimal || tag == kXpathTagFloat) {
            double v = quorvel_read_double(c->text + 2);
            return !(v == 0.0 || std::isnan(v));
        }
        // An untyped value is true when it has text, as a string is.
        if (tag == 'U' && c->ref_kind == XPATH_REF_NONE) return c->length > 2;
        return 1;
    }
    // A lone string (or URI) item is true when it has text, however it was
    // reached: a sequence, a variable, or the focus itself ("[.]").
    if (c) return c->text && c->text[0] ? 1 : 0;
    return 1;
}

int xpath_effective_boolean(quorvel_xpath_context* context, const quorvel_xpath_result* r) {
    if (!r || context->node_values_as_numbers) return xpath_to_boolean(r);
    if (r->kind == XPATH_STRING && r->type_name) {
        for (const quorvel_xpath_family& f : xq_family_table)
            if (f.tag != 'U' && !std::strcmp(f.type_name, r->type_name)) {
                xpath_context_fail_code(context, "FORG0006", "FORG0006: A %s value has no effective boolean value",
                                        r->type_name);
                return -1;
            }
        return xpath_to_boolean(r);
    }
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return xpath_to_boolean(r);
    const quorvel_xpath_node_set* s = r->value.nodeset;
    size_t items = 0;
    const quorvel_node* first = nullptr;
    for (size_t i = 0; i < s->count; i++)
        if (reinterpret_cast<uintptr_t>(s->items[i]) > kXpathLowestItem && !items++) first = s->items[i];
    const quorvel_xpath_carrier* c = first ? as_carrier(first) : nullptr;
    if (!c) return xpath_to_boolean(r);
    const char* t = c->text ? c->text : "";
    bool node = c->ref_kind == XPATH_REF_NODE || (t[0] == kXpathTagMark && t[1] == kXpathTagAttribute);
    if (node) return xpath_to_boolean(r);
    // Past a leading node the value is true; otherwise only one boolean,
    // number, string, URI or untyped value has a truth value.
    bool none = items > 1 || xpath_item_is_function(first);
    if (!none && t[0] == kXpathTagMark && c->length >= 2)
        none = std::strchr("TtYJKQHXWZd", t[1]) || (t[1] == kXpathTagEmpty && t[2]);
    if (!none) return xpath_to_boolean(r);
    xpath_context_fail_code(context, "FORG0006", "FORG0006: The value has no effective boolean value");
    return -1;
}

int xpath_result_is_float(const quorvel_xpath_result* r) {
    if (!r) return 0;
    if (r->kind == XPATH_NODESET) {
        const quorvel_xpath_node_set* s = r->value.nodeset;
        if (!s || s->count != 1) return 0;
        const quorvel_xpath_carrier* c = as_carrier(s->items[0]);
        return c && c->text && c->length >= 2 && c->text[0] == kXpathTagMark && c->text[1] == kXpathTagFloat;
    }
    return r->type_name && !std::strcmp(r->type_name, "xs:float");
}

// ---- Number printing ------------------------------------------------------------------------------------

namespace {
// The shortest significant digits of a finite, non-zero magnitude that read
// back as the same double (or float): one correctly rounded print at full
// precision, then the candidates of 15 and 16 digits (6 to 8 for a float)
// cut from it and checked with one read each. Below 15 digits (6) at most
// one decimal of that length lies within half a unit of the last place, so
// the first candidate that reads back, with its trailing zeros dropped, is
// the shortest. Returns the digit count; *exponent is the power of ten of
// the first digit.
// Prints ax with `count` significant digits ("d.ddd...e+XX") and copies
// the digits, without the point, into digits; returns the exponent.
int print_digits(double ax, int count, char* digits) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", count - 1, ax);
    const char* p = text;
    for (int n = 0; *p && *p != 'e'; p++)
        if (*p != '.') digits[n++] = *p;
    return std::atoi(p + 1);
}

int shortest_digits(double ax, bool as_float, char* digits, int* exponent) {
    const int full = as_float ? 9 : 17;
    int n = full;
    *exponent = print_digits(ax, full, digits);
    // A subnormal double has fewer digits of its own: try every length.
    const int first = ax < 2.2250738585072014e-308 ? 1 : as_float ? 6 : 15;
    for (int len = first; len < full; len++) {
        char cut[24];
        int cut_exponent = *exponent;
        std::memcpy(cut, digits, static_cast<size_t>(len));
        bool up = digits[len] > '5';
        if (digits[len] == '5') {
            bool rest_zero = true;
            for (int i = len + 1; i < n; i++) rest_zero = rest_zero && digits[i] == '0';
            if (rest_zero) {
                // A tie after rounding once already: round the value itself.
                cut_exponent = print_digits(ax, len, cut);
            } else {
                up = true;
            }
        }
        if (up) {
            int i = len - 1;
            while (i >= 0 && cut[i] == '9') cut[i--] = '0';
            if (i >= 0) {
                cut[i]++;
            } else {
                cut[0] = '1';
                cut_exponent++;
            }
        }
        char back[48];
        std::snprintf(back, sizeof back, "%c.%.*se%d", cut[0], len - 1, cut + 1, cut_exponent);
        double v = quorvel_read_double(back);
        if (as_float ? static_cast<float>(v) == static_cast<float>(ax) : v == ax) {
            std::memcpy(digits, cut, static_cast<size_t>(len));
            n = len;
            *exponent = cut_exponent;
            break;
        }
    }
    while (n > 1 && digits[n - 1] == '0') n--;
    return n;
}

// Digits d1 d2 ... times 10^exponent (of the first digit) as plain decimal
// text: no exponent, no trailing zeros after the point.
char* write_plain(char* out, const char* digits, int n, int exponent) {
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; i--) *out++ = '0';
        std::memcpy(out, digits, static_cast<size_t>(n));
        return out + n;
    }
    for (int i = 0; i <= exponent; i++) *out++ = i < n ? digits[i] : '0';
    if (n > exponent + 1) {
        *out++ = '.';
        std::memcpy(out, digits + exponent + 1, static_cast<size_t>(n - exponent - 1));
        out += n - exponent - 1;
    }
    return out;
}

// One digit, a point, at least one more digit, "E" and the power of ten.
char* write_scientific(char* out, const char* digits, int n, int exponent) {
    *out++ = digits[0];
    *out++ = '.';
    if (n > 1) {
        std::memcpy(out, digits + 1, static_cast<size_t>(n - 1));
        out += n - 1;
    } else {
        *out++ = '0';
    }
    return out + std::sprintf(out, "E%d", exponent);
}

// The forms shared by every number: NaN, the infinities, both zeros, and a
// whole number a double holds exactly as plain digits. Returns false for
// other values.
bool format_special(double x, char* out) {
    if (std::isnan(x)) {
        std::strcpy(out, "NaN");
    } else if (std::isinf(x)) {
        std::strcpy(out, x > 0 ? "INF" : "-INF");
    } else if (x == 0.0) {
        std::strcpy(out, std::signbit(x) ? "-0" : "0");
    } else if (std::fabs(x) < kXpathExactDoubleLimit && x == std::trunc(x)) {
        quorvel_write_whole(static_cast<long long>(x), out);
    } else {
        return false;
    }
    return true;
}
}  // namespace

void xpath_format_number(double x, char* out) { xpath_format_number_canonical(x, 0, out); }

namespace {

// A number as XPath 1.0 writes it: "NaN", "Infinity", "-Infinity", or
// plain digits with no exponent, however large or small (up to 309
// integer digits, or 324 zeros after the point).
char* xpath10_number_text(double value, bool as_float) {
    if (as_float) value = static_cast<double>(static_cast<float>(value));
    if (std::isnan(value)) return copy_cstr("NaN");
    if (std::isinf(value)) return copy_cstr(value > 0 ? "Infinity" : "-Infinity");
    if (value == 0) return copy_cstr("0");
    if (std::fabs(value) < kXpathExactDoubleLimit && value == std::trunc(value)) {
        char whole[24];
        return copy_bytes(whole, static_cast<size_t>(quorvel_write_whole(static_cast<long long>(value), whole)));
    }
    char digits[24];
    int exponent;
    int n = shortest_digits(std::fabs(value), as_float, digits, &exponent);
    char text[400];
    char* end = text;
    if (value < 0) *end++ = '-';
    end = write_plain(end, digits, n, exponent);
    *end = '\0';
    return copy_cstr(text);
}

}  // namespace

char* xpath_number_to_string(double value) {
    if (xpath_thread_xpath10()) return xpath10_number_text(value, false);
    char buf[64];
    xpath_format_number(value, buf);
    return copy_cstr(buf);
}

void xpath_format_number_canonical(double x, int as_float, char* out) {
    if (as_float) x = static_cast<double>(static_cast<float>(x));
    // Whole numbers below a million, by far the commonest, are their digits.
    if (std::fabs(x) >= 1 && std::fabs(x) < 1e6 && x == std::trunc(x)) {
        quorvel_write_whole(static_cast<long long>(x), out);
        return;
    }
    if (format_special(x, out)) return;
    char digits[24];
    int exponent;
    double ax = std::fabs(x);
    int n = shortest_digits(ax, as_float != 0, digits, &exponent);
    if (x < 0) *out++ = '-';
    // Magnitudes from 1e-6 up to 1e6 print plainly, all others with an
    // exponent; a float is measured as a float (the float nearest 1e-6 lies
    // just below the double 1e-6, yet equals the float 1e-6).
    bool plain = as_float ? static_cast<float>(ax) >= 1e-6f && static_cast<float>(ax) < 1e6f : ax >= 1e-6 && ax < 1e6;
    out = plain ? write_plain(out, digits, n, exponent) : write_scientific(out, digits, n, exponent);
    *out = '\0';
}

char* xpath_decimal_to_string(double value) {
    // A decimal or integer never takes the exponent form: plain digits of
    // any length.
    if (std::isfinite(value) && std::fabs(value) >= kXpathExactDoubleLimit && value == std::trunc(value)) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return copy_cstr(buf);
    }
    char buf[64];
    if (format_special(value, buf)) return copy_cstr(std::strcmp(buf, "-0") ? buf : "0");
    char digits[24];
    int exponent;
    int n = shortest_digits(std::fabs(value), false, digits, &exponent);
    // Up to 17 digits and 330 leading or trailing zeros.
    char text[400];
    char* end = text;
    if (value < 0) *end++ = '-';
    end = write_plain(end, digits, n, exponent);
    *end = '\0';
    return copy_cstr(text);
}

void xpath_format_double_typed(double x, int as_float, char* out) {
    if (as_float) x = static_cast<double>(static_cast<float>(x));
    double ax = std::fabs(x);
    // XPath 1.0 writes every whole number below 2^53 as plain digits; later
    // languages write a double or float of 1e6 and above with an exponent.
    bool plain_whole = xpath_thread_xpath10() || ax < 1e6;
    if (!std::isfinite(x) || x == 0.0 || (plain_whole && ax < kXpathExactDoubleLimit && x == std::trunc(x))) {
        format_special(x, out);
        return;
    }
    char digits[24];
    int exponent;
    int n = shortest_digits(ax, as_float != 0, digits, &exponent);
    if (x < 0) *out++ = '-';
    bool plain = as_float ? static_cast<float>(ax) >= 1e-6f && static_cast<float>(ax) < 1e6f : ax >= 1e-6 && ax < 1e6;
    // Nor does XPath 1.0 write an exponent for a fraction of 1e6 and above.
    if (xpath_thread_xpath10() && ax >= 1e6 && ax < kXpathExactDoubleLimit) plain = true;
    out = plain ? write_plain(out, digits, n, exponent) : write_scientific(out, digits, n, exponent);
    *out = '\0';
}

char* xpath_number_to_string_xq_typed(void*, int as_float, double value) {
    if (xpath_thread_xpath10()) return xpath10_number_text(value, as_float != 0);
    char buf[64];
    xpath_format_double_typed(value, as_float, buf);
    return copy_cstr(buf);
}

bool xpath_node_string_typed(const quorvel_node* node) {
    if (node && node->kind == kXpathCarrierNode) node = xpath_carrier_referenced_node(node);
    if (!node || xpath_thread_xpath10()) return false;
    return node->kind == QUORVEL_NODE_COMMENT || node->kind == QUORVEL_NODE_PI || node->kind == kXpathNamespaceNode;
}
