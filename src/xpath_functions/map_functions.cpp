// The map: functions (get, contains, put, remove, entry, find, size, keys,
// merge; map:size also serves array:size) over the engine's shared map
// values, and the argument helpers the array and JSON functions share.
// Maps are immutable: every function that changes one builds a new value,
// sharing nested maps and arrays by reference.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"

namespace {

// A node pointer counts as an item only when its address value is above kXpathLowestItem. Smaller
// values are not dereferenced by the helpers here.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Always returns null, so callers can fail with a single return oom(c).
quorvel_xpath_result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// These kinds are duplicated, not shared, when fn_set_add_copy puts them into a set.
bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

const quorvel_xpath_carrier* as_carrier(const quorvel_node* n) {
    return is_item(n) && n->kind == kXpathCarrierNode ? reinterpret_cast<const quorvel_xpath_carrier*>(n) : nullptr;
}

// Always NUL-terminates: a length of 0 gives an empty string.
char* copy_key(const char* key, size_t length) {
    char* k = static_cast<char*>(quorvel_plain_malloc(length + 1));
    if (!k) return nullptr;
    if (length) std::memcpy(k, key, length);
    k[length] = '\0';
    return k;
}

// Appends a copy of an entry (key, typed key and value) to a map built
// with room for it.
bool push_entry_copy(quorvel_xpath_map_value* out, const quorvel_xpath_map_entry& e) {
    // out must have a free entry slot. The key, its item text and a deep copy of the value are all
    // made before anything is stored, so a failure frees whatever was copied and leaves out
    // unchanged.
    char* k = copy_key(e.key, e.key_length);
    char* item = k && e.key_item ? copy_key(e.key_item, std::strlen(e.key_item)) : nullptr;
    quorvel_xpath_node_set* v = k && (item || !e.key_item) ? xpath_nodeset_deep_copy(e.value) : nullptr;
    if (!v) {
        std::free(k);
        std::free(item);
        return false;
    }
    out->entries[out->count++] = {k, e.key_length, v, item, e.key_label};
    return true;
}

// The key text of an argument by the map constructor's rules, and its item
// text when item is given and the key is no string.
char* key_arg(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument, char** item = nullptr,
              uint8_t* label = nullptr) {
    // Converts the value with xpath_map_key_text, which may fill item and label. A null return
    // means evaluation or conversion failed.
    quorvel_xpath_result* r = fn_evaluate(c, argument);
    if (!r) return nullptr;
    char* key = xpath_map_key_text(c, r, item, label);
    xpath_result_free(r);
    return key;
}

// The key text of one item of a sequence of keys.
char* item_key(quorvel_xpath_context* c, const quorvel_node* item) {
    // Wraps the single item in a one-item sequence, so xpath_map_key_text applies the same rules
    // as for a whole argument. The item is added as a copy because the set owns its synthetic
    // nodes.
    quorvel_xpath_node_set* one = fn_owning_set();
    quorvel_xpath_result* r = one ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!r || !fn_set_add_copy(one, item)) {
        xpath_nodeset_free(one);
        xpath_result_free(r);
        oom(c);
        return nullptr;
    }
    r->value.nodeset = one;
    char* key = xpath_map_key_text(c, r);
    xpath_result_free(r);
    return key;
}

// Wraps m in a result, or records an out-of-memory failure and returns null.
quorvel_xpath_result* map_result(quorvel_xpath_context* c, quorvel_xpath_map_value* m) {
    quorvel_xpath_result* r = xpath_map_result(m);
    return r ? r : oom(c);
}

}  // namespace

// ---- Helpers shared with the array and JSON functions ----------------------------------------------

quorvel_xpath_node_set* fn_owning_set(size_t capacity) {
    // Sets with more room than kXpathInlineSlots are created with that capacity up front.
    quorvel_xpath_node_set* s =
        capacity > kXpathInlineSlots ? xpath_nodeset_new_with_capacity(capacity) : xpath_nodeset_new();
    // The set owns the synthetic nodes added to it and is marked as a sequence.
    if (s) s->owns_attributes = s->owns_namespaces = s->owns_carriers = s->is_sequence = 1;
    return s;
}

// Returns the items of the argument's value as a new set, or null after a failure.
quorvel_xpath_node_set* fn_argument_value(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument) {
    quorvel_xpath_result* r = fn_evaluate(c, argument);
    if (!r) return nullptr;
    quorvel_xpath_node_set* items = xpath_value_items(r);
    xpath_result_free(r);
    if (!items) oom(c);
    return items;
}

// Releases each map read into the list.
fn_map_list::~fn_map_list() {
    for (size_t i = 0; maps && i < count; i++) xpath_map_value_release(maps[i]);
    std::free(maps);
}

// Fills maps with one slot per item of the value, using calloc so skipped slots stay null, and
// sums the entries into total. Returns -1 when the slot array cannot be allocated. Returns 0 when
// the value is not a node set, or when an item is not a map, or is a map where an array is wanted
// (or the reverse). Returns 1 otherwise. Entries for which is_item is false keep a null slot.
int fn_map_list::read(const quorvel_xpath_result* value, bool arrays) {
    const quorvel_xpath_node_set* s = value->kind == XPATH_NODESET ? value->value.nodeset : nullptr;
    size_t n = s ? s->count : 0;
    // At least one slot is allocated, so an empty sequence still yields a non-null array.
    maps = static_cast<quorvel_xpath_map_value**>(quorvel_plain_calloc(n ? n : 1, sizeof(quorvel_xpath_map_value*)));
    if (!maps) return -1;
    count = n;
    if (value->kind != XPATH_NODESET) return 0;
    for (size_t i = 0; i < n; i++) {
        if (!is_item(s->items[i])) continue;
        maps[i] = xpath_map_of_item(s->items[i]);
        if (!maps[i] || (maps[i]->is_array != 0) != arrays) return 0;
        total += maps[i]->count;
    }
    return 1;
}

// Releases the holder of every frame still on the stack.
fn_item_walk::~fn_item_walk() {
    while (depth) xpath_map_value_release(stack[--depth].holder);
    std::free(stack);
}

// Each frame is a set, the index of its next item, and a holder whose reference keeps the set
// alive. The stack starts at 16 frames and doubles. On failure the holder reference passed in is
// released, so callers never have to undo their own retain.
bool fn_item_walk::push(const quorvel_xpath_node_set* set, quorvel_xpath_map_value* holder) {
    if (depth == capacity) {
        size_t grown = capacity ? capacity * 2 : 16;
        auto* s = static_cast<frame*>(quorvel_plain_realloc(stack, grown * sizeof(frame)));
        if (!s) {
            xpath_map_value_release(holder);
            return false;
        }
        stack = s;
        capacity = grown;
    }
    stack[depth++] = {set, 0, holder};
    return true;
}

bool fn_item_walk::enter(quorvel_xpath_map_value* map) {
    // One frame per value, pushed last to first.
    for (size_t i = map->count; i-- > 0;) {
        // Each frame owns one reference to map. When push fails it releases that reference, which
        // keeps the count balanced. For values v0, v1, v2 the pushes are v2, v1, v0, so v0 is read
        // first.
        xpath_map_value_retain(map);
        if (!push(map->entries[i].value, map)) return false;
    }
    return true;
}

// Returns items depth-first in document order. An exhausted frame is popped and its holder
// released. Entries for which is_item is false are skipped. Returns null once the stack is empty.
const quorvel_node* fn_item_walk::next() {
    while (depth) {
        frame& top = stack[depth - 1];
        if (top.next >= top.set->count) {
            xpath_map_value_release(top.holder);
            depth--;
            continue;
        }
        const quorvel_node* item = top.set->items[top.next++];
        if (is_item(item)) return item;
    }
    return nullptr;
}

// Takes ownership of set: on failure it is freed. A null set is reported as out of memory.
quorvel_xpath_result* fn_sequence_result(quorvel_xpath_context* c, quorvel_xpath_node_set* set) {
    quorvel_xpath_result* r = set ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!r) {
        xpath_nodeset_free(set);
        return oom(c);
    }
    r->value.nodeset = set;
    return r;
}

// Takes ownership of item and disposes of it when it cannot be added. A null item, such as a
// failed duplicate, returns false.
bool fn_set_add_owned(quorvel_xpath_node_set* set, quorvel_node* item) {
    if (!item) return false;
    if (!xpath_nodeset_add_fast(set, item)) {
        xpath_nodeset_dispose_node(item);
        return false;
    }
    return true;
}

// Synthetic nodes are duplicated into the set. Other nodes are added by pointer.
bool fn_set_add_copy(quorvel_xpath_node_set* set, const quorvel_node* item) {
    if (is_synthetic(item)) return fn_set_add_owned(set, xpath_synthetic_duplicate(item));
    return xpath_nodeset_add_fast(set, const_cast<quorvel_node*>(item)) != 0;
}

// want selects the accepted kind: 0 a map, 1 an array, any negative value either. The argument
// must be exactly one item holding a map. Anything else fails with XPTY0004 and returns null. The
// caller releases the returned map.
quorvel_xpath_map_value* fn_map_arg(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument,
                                    const char* function, int want) {
    quorvel_xpath_result* r = fn_evaluate(c, argument);
    if (!r) return nullptr;
    quorvel_xpath_map_value* m = nullptr;
    const quorvel_node* only = nullptr;
    if (r->kind == XPATH_NODESET && fn_item_count(r->value.nodeset, &only) == 1) m = xpath_map_of_item(only);
    xpath_result_free(r);
    if (m && want >= 0 && (m->is_array != 0) != (want == 1)) {
        xpath_map_value_release(m);
        m = nullptr;
    }
    if (!m)
        xpath_context_fail_code(c, "XPTY0004", "%s expects one %s", function,
                                want == 0 ? "map" : want == 1 ? "array" : "map or array");
    return m;
}

bool fn_integer_arg(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument, const char* function,
                    int64_t* out) {
    quorvel_xpath_result* r = fn_evaluate(c, argument);
    if (!r) return false;
    bool ok = false, cast_failed = false;
    if (r->kind == XPATH_NUMBER) {
        const char* t = r->type_name;
        // A number counts as an integer when it has an exact integer, no type name, xs:integer, or
        // any type other than xs:double, xs:float or xs:decimal.
        bool integer_typed = r->exact_integer_set || !t || !std::strcmp(t, "xs:integer") ||
                             (std::strcmp(t, "xs:double") && std::strcmp(t, "xs:float") && std::strcmp(t, "xs:decimal"));
        double v = r->value.number;
        // Otherwise a double is accepted only when it is not NaN (v == v fails only for NaN), lies
        // within about ±9.2e18, and has no fraction.
        if (r->exact_integer_set) {
            *out = r->exact_integer;
            ok = true;
        } else if (integer_typed && v == v && v >= -9.2e18 && v <= 9.2e18 && v == static_cast<double>(static_cast<int64_t>(v))) {
            *out = static_cast<int64_t>(v);
            ok = true;
        }
    } else if (r->kind == XPATH_NODESET && r->value.nodeset) {
        const quorvel_node* only = nullptr;
        size_t n = fn_item_count(r->value.nodeset, &only);
        const quorvel_xpath_carrier* k = n == 1 ? as_carrier(only) : nullptr;
        const char* digits = nullptr;
        char* owned = nullptr;
        // A tagged integer carrier is parsed from the digits after its two tag bytes.
        if (k && k->text && k->length > 2 && k->text[0] == kXpathTagMark && k->text[1] == kXpathTagInteger) {
            digits = k->text + 2;
        } else if (n == 1 && (!k || (k->text && k->length > 1 && k->text[0] == kXpathTagMark &&
                                     (k->text[1] == 'U' || k->text[1] == kXpathTagAttribute ||
                                      k->text[1] == kXpathTagNodeRef)))) {
            owned = get_node_text(only);  // an untyped value is cast
            digits = owned;
            // This marks the value as coming from a cast. It only matters if parsing fails, and
            // then it selects FORG0001 over XPTY0004.
            cast_failed = true;
        }
        if (digits) {
            while (*digits == ' ' || *digits == '\t' || *digits == '\n' || *digits == '\r') digits++;
            char* end = nullptr;
            long long v = std::strtoll(digits, &end, 10);
            while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) end++;
            // Surrounding whitespace is allowed, but at least one digit must be consumed and
            // nothing may follow: " 42 " is accepted, and "4x" is rejected.
            if (end && end != digits && !*end) {
                *out = v;
                ok = true;
            }
        }
        std::free(owned);
    }
    xpath_result_free(r);
    if (!ok) {
        if (cast_failed) xpath_context_fail_code(c, "FORG0001", "%s: the position is not an integer", function);
        else xpath_context_fail_code(c, "XPTY0004", "%s expects an xs:integer position", function);
    }
    return ok;
}

// Returns the single item under name in options. It returns null, without an error, when there are
// no options, when options is an array, when the key is absent, or when the value is empty. More
// than one item records XPTY0004 and sets *bad.
const quorvel_node* fn_option_item(quorvel_xpath_context* c, const quorvel_xpath_map_value* options,
                                   const char* name, bool* bad) {
    if (!options || options->is_array) return nullptr;
    const quorvel_xpath_map_entry* e = xpath_map_find(options, name, std::strlen(name));
    if (!e || !e->value) return nullptr;
    const quorvel_node* only = nullptr;
    if (fn_item_count(e->value, &only) > 1) {
        xpath_context_fail_code(c, "XPTY0004", "Option %s takes a single value", name);
        *bad = true;
        return nullptr;
    }
    return only;
}

// Leaves *out at fallback when the option is absent. The value must be a tagged boolean carrier
// whose third byte is 't' for true. Any other value fails with XPTY0004.
bool fn_option_boolean(quorvel_xpath_context* c, const quorvel_xpath_map_value* options, const char* name,
                       bool fallback, bool* out) {
    bool bad = false;
    const quorvel_node* item = fn_option_item(c, options, name, &bad);
    if (bad) return false;
    *out = fallback;
    if (!item) return true;
    const quorvel_xpath_carrier* k = as_carrier(item);
    if (k && k->text && k->length == 3 && k->text[0] == kXpathTagMark && k->text[1] == kXpathTagBoolean) {
        *out = k->text[2] == 't';
        return true;
    }
    xpath_context_fail_code(c, "XPTY0004", "Option %s takes a boolean", name);
    return false;
}

// ---- The map: functions ------------------------------------------------------------------------------

quorvel_xpath_result* fn_map_size(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    // Accepts a map or an array. The exact integer and xs:integer type let the count pass
    // fn_integer_arg's checks without rounding.
    if (count != 1) return nullptr;
    quorvel_xpath_map_value* m = fn_map_arg(c, args[0], "map:size", -1);
    if (!m) return nullptr;
    quorvel_xpath_result* r = fn_number_result(c, static_cast<double>(m->count));
    if (r) {
        r->exact_integer_set = 1;
        r->exact_integer = static_cast<int64_t>(m->count);
        r->type_name = "xs:integer";
    }
    xpath_map_value_release(m);
    return r;
}

// A map yields each key's item text when it has one, else its key text.
quorvel_xpath_result* fn_map_keys(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 1) return nullptr;
    quorvel_xpath_map_value* m = fn_map_arg(c, args[0], "map:keys", -1);
    if (!m) return nullptr;
    quorvel_xpath_result* r = seq_new();
    bool ok = r != nullptr;
    for (size_t i = 0; ok && i < m->count; i++) {
        if (m->is_array) {
            char key[24];
            // An array yields its one-based positions, 1 to count, formatted after a fixed
            // two-byte prefix.
            std::snprintf(key, sizeof key, "\x03N%zu", i + 1);
            ok = seq_push_str(r, key);
        } else {
            ok = seq_push_str(r, m->entries[i].key_item ? m->entries[i].key_item : m->entries[i].key);
            // A key keeps the type its text does not tell.
            if (ok && m->entries[i].key_label) {
                const quorvel_xpath_node_set* keys = r->value.nodeset;
                reinterpret_cast<quorvel_xpath_carrier*>(keys->items[keys->count - 1])->type_label = m->entries[i].key_label;
            }
        }
    }
    xpath_map_value_release(m);
    if (!ok) {
        xpath_result_free(r);
        return oom(c);
    }
    return r;
}

quorvel_xpath_result* fn_map_get(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 2) return nullptr;
    quorvel_xpath_map_value* m = fn_map_arg(c, args[0], "map:get", 0);
    if (!m) return nullptr;
    char* key = key_arg(c, args[1]);
    quorvel_xpath_result* r = nullptr;
    if (key) {
        // A missing key yields an empty owning sequence. A found value is deep-copied so the
        // result does not share the map's nodes.
        const quorvel_xpath_map_entry* e = xpath_map_find(m, key, std::strlen(key));
        r = fn_sequence_result(c, e ? xpath_nodeset_deep_copy(e->value) : fn_owning_set());
    }
    std::free(key);
    xpath_map_value_release(m);
    return r;
}

quorvel_xpath_result* fn_map_contains(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 2) return nullptr;
    quorvel_xpath_map_value* m = fn_map_arg(c, args[0], "map:contains", 0);
    if (!m) return nullptr;
    char* key = key_arg(c, args[1]);
    quorvel_xpath_result* r = key ? fn_boolean_result(c, xpath_map_find(m, key, std::strlen(key)) != nullptr) : nullptr;
    std::free(key);
    xpath_map_value_release(m);
    return r;
}

// Builds a new map holding every entry of the old one except an equal key, then appends the new
// entry last. Equal means the same length and bytes. Key, item and value pass to the new map on
// success and are freed on failure.
quorvel_xpath_result* fn_map_put(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 3) return nullptr;
    quorvel_xpath_map_value* m = fn_map_arg(c, args[0], "map:put", 0);
    if (!m) return nullptr;
    char* item = nullptr;
    uint8_t label = 0;
    char* key = key_arg(c, args[1], &item, &label);
    quorvel_xpath_node_set* value = key ? fn_argument_value(c, args[2]) : nullptr;
    quorvel_xpath_map_value* out = value ? xpath_map_value_new(m->count + 1, 0) : nullptr;
    bool ok = out != nullptr;
    if (value && !out) oom(c);
    size_t key_length = key ? std::strlen(key) : 0;
    for (size_t i = 0; ok && i < m->count; i++) {
        const quorvel_xpath_map_entry& e = m->entries[i];
        if (e.key_length == key_length && !std::memcmp(e.key, key, key_length)) continue;
        ok = push_entry_copy(out, e);
        if (!ok) oom(c);
    }
    xpath_map_value_release(m);
    if (!ok) {
        std::free(key);
        std::free(item);
        xpath_nodeset_free(value);
        xpath_map_value_release(out);
        return nullptr;
    }
    out->entries[out->count++] = {key, key_length, value, item, label};
    // The appended entry may be out of place, so the map is sealed before use.
    xpath_map_value_seal(out, true);
    return map_result(c, out);
}

// Accepts a single key or a sequence of keys. An item key that cannot be converted fails the whole
// call. Entries for which is_item is false in the key sequence are skipped.
quorvel_xpath_result* fn_map_remove(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 2) return nullptr;
    quorvel_xpath_map_value* m = fn_map_arg(c, args[0], "map:remove", 0);
    if (!m) return nullptr;
    quorvel_xpath_result* keys = fn_evaluate(c, args[1]);
    if (!keys) {
        xpath_map_value_release(m);
        return nullptr;
    }
    // The key texts to drop, sorted so each entry is looked up in log time.
    size_t n = 0;
    char** drop = nullptr;
    bool ok = true;
    if (keys->kind != XPATH_NODESET) {
        drop = static_cast<char**>(quorvel_plain_malloc(sizeof(char*)));
        if (drop) drop[0] = xpath_map_key_text(c, keys);
        ok = drop && drop[0];
        if (drop && drop[0]) n = 1;
        if (!drop) oom(c);
    } else if (const quorvel_xpath_node_set* s = keys->value.nodeset) {
        drop = static_cast<char**>(quorvel_plain_calloc(s->count ? s->count : 1, sizeof(char*)));
        // oom always returns null, so this sets ok to false.
        if (!drop) ok = oom(c) != nullptr;
        for (size_t i = 0; ok && i < s->count; i++) {
            if (!is_item(s->items[i])) continue;
            drop[n] = item_key(c, s->items[i]);
            if (!drop[n]) ok = false;
            else n++;
        }
    }
    xpath_result_free(keys);
    quorvel_xpath_map_value* out = ok ? xpath_map_value_new(m->count, 0) : nullptr;
    if (ok && !out) ok = oom(c) != nullptr;
    // For example, drop {"b", "a"} becomes {"a", "b"}, and each entry of m is then found or missed
    // with a binary search.
    if (ok) std::sort(drop, drop + n, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    for (size_t i = 0; ok && i < m->count; i++) {
        const quorvel_xpath_map_entry& e = m->entries[i];
        // Keys hold no NUL byte, so strcmp order is the map's key order.
        if (std::binary_search(drop, drop + n, e.key, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }))
            continue;
        ok = push_entry_copy(out, e);
        if (!ok) oom(c);
    }
    for (size_t i = 0; i < n; i++) std::free(drop[i]);
    std::free(drop);
    xpath_map_value_release(m);
    if (!ok) {
        xpath_map_value_release(out);
        return nullptr;
    }
    return map_result(c, out);
}

// A one-entry map needs no sorting, so it is returned unsealed. Key and item pass to the map or
// are freed on failure.
quorvel_xpath_result* fn_map_entry(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 2) return nullptr;
    char* item = nullptr;
    uint8_t label = 0;
    char* key = key_arg(c, args[0], &item, &label);
    if (!key) return nullptr;
    quorvel_xpath_node_set* value = fn_argument_value(c, args[1]);
    quorvel_xpath_map_value* out = value ? xpath_map_value_new(1, 0) : nullptr;
    if (!out) {
        if (value) oom(c);
        std::free(key);
        std::free(item);
        xpath_nodeset_free(value);
        return nullptr;
    }
    out->entries[out->count++] = {key, std::strlen(key), value, item, label};
    return map_result(c, out);
}

// Every value stored under the key in any map found in the input, at any
// depth (through map values and array members), as the members of an array.
// The walk keeps its own stack: values nest as deep as data can make them.
quorvel_xpath_result* fn_map_find(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    // The first frame holds the input items with no holder. Each item that is a map or an array is
    // checked, then entered, so values nested inside it are searched after it. The found values
    // keep their visiting order.
    if (count != 2) return nullptr;
    quorvel_xpath_result* input = fn_evaluate(c, args[0]);
    if (!input) return nullptr;
    char* key = key_arg(c, args[1]);
    quorvel_xpath_node_set* items = key ? xpath_value_items(input) : nullptr;
    xpath_result_free(input);
    if (key && !items) oom(c);
    size_t key_length = key ? std::strlen(key) : 0;
    fn_item_walk walk;
    // The result is an array whose entries have no key. It starts with room for eight members and
    // doubles its entry storage when full.
    quorvel_xpath_map_value* found = items ? xpath_map_value_new(8, 1) : nullptr;
    size_t found_capacity = 8;
    bool ok = found != nullptr;
    if (items && !found) oom(c);
    if (ok) ok = walk.push(items, nullptr);
    while (ok) {
        const quorvel_node* item = walk.next();
        if (!item) break;
        quorvel_xpath_map_value* m = xpath_map_of_item(item);
        if (!m) continue;
        if (!m->is_array) {
            const quorvel_xpath_map_entry* e = xpath_map_find(m, key, key_length);
            if (e) {
                if (found->count == found_capacity) {
                    size_t grown = found_capacity * 2;
                    auto* entries = static_cast<quorvel_xpath_map_entry*>(
                        quorvel_plain_realloc(found->entries, grown * sizeof(quorvel_xpath_map_entry)));
                    if (!entries) {
                        xpath_map_value_release(m);
                        ok = false;
                        break;
                    }
                    found->entries = entries;
                    found_capacity = grown;
                }
                quorvel_xpath_node_set* v = xpath_nodeset_deep_copy(e->value);
                if (!v) {
                    xpath_map_value_release(m);
                    ok = false;
                    break;
                }
                // Each found value is deep-copied and becomes one member.
                found->entries[found->count++] = {nullptr, 0, v, nullptr, 0};
            }
        }
        // Visit the values (or members) of this map after it, in order.
        ok = walk.enter(m);
        xpath_map_value_release(m);
    }
    if (!ok && items && found) oom(c);
    xpath_nodeset_free(items);
    std::free(key);
    if (!ok) {
        xpath_map_value_release(found);
        return nullptr;
    }
    return map_result(c, found);
}

// map:merge(maps, options?): duplicates "use-first" (the default),
// "use-last", "use-any", "combine" (the values joined in map order) or
// "reject" (FOJS0003).
quorvel_xpath_result* fn_map_merge(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    // "use-any" is handled the same as "use-first". A duplicates value that is not a single item
    // fails through fn_option_item.
    if (count < 1 || count > 2) return nullptr;
    enum { USE_FIRST, USE_LAST, COMBINE, REJECT } mode = USE_FIRST;
    if (count == 2) {
        quorvel_xpath_map_value* options = fn_map_arg(c, args[1], "map:merge", 0);
        if (!options) return nullptr;
        bool bad = false;
        const quorvel_node* d = fn_option_item(c, options, "duplicates", &bad);
        char* text = d ? get_node_text(d) : nullptr;
        if (text) {
            if (!std::strcmp(text, "use-last")) mode = USE_LAST;
            else if (!std::strcmp(text, "combine")) mode = COMBINE;
            else if (!std::strcmp(text, "reject")) mode = REJECT;
            else if (std::strcmp(text, "use-first") && std::strcmp(text, "use-any")) bad = true;
            if (bad) xpath_context_fail_code(c, "FOJS0005", "map:merge: invalid duplicates option '%s'", text);
        }
        std::free(text);
        xpath_map_value_release(options);
        if (bad) return nullptr;
    }
    quorvel_xpath_result* in = fn_evaluate(c, args[0]);
    if (!in) return nullptr;
    fn_map_list list;
    int read = list.read(in, false);
    if (read < 0) {
        xpath_result_free(in);
        return oom(c);
    }
    bool ok = read > 0;
    size_t n = list.count, total = list.total;
    quorvel_xpath_map_value** maps = list.maps;
    quorvel_xpath_result* r = nullptr;
    // Every entry of every map, ordered by key and, among equal keys, by map.
    struct ref {
        const quorvel_xpath_map_entry* entry;
        size_t order;
    };
    // For example, maps A{x:1, y:2} and B{x:3} give refs (A.x,0), (A.y,1), (B.x,2), which sort to
    // (A.x,0), (B.x,2), (A.y,1).
    ref* refs = ok ? static_cast<ref*>(quorvel_plain_malloc((total ? total : 1) * sizeof(ref))) : nullptr;
    if (!ok) {
        xpath_context_fail_code(c, "XPTY0004", "map:merge expects a sequence of maps");
    } else if (!refs) {
        oom(c);
        ok = false;
    } else {
        size_t k = 0;
        // order counts entries across all maps in sequence, so among equal keys the earlier map
        // comes first.
        for (size_t i = 0; i < n; i++)
            for (size_t j = 0; maps[i] && j < maps[i]->count; j++, k++) refs[k] = {&maps[i]->entries[j], k};
        // Keys compare by bytes, with a shorter prefix first, then by order. The output is
        // therefore built in key order.
        std::sort(refs, refs + total, [](const ref& a, const ref& b) {
            size_t m = a.entry->key_length < b.entry->key_length ? a.entry->key_length : b.entry->key_length;
            int d = std::memcmp(a.entry->key, b.entry->key, m);
            if (d) return d < 0;
            if (a.entry->key_length != b.entry->key_length) return a.entry->key_length < b.entry->key_length;
            return a.order < b.order;
        });
        quorvel_xpath_map_value* out = xpath_map_value_new(total, 0);
        ok = out != nullptr;
        // Each pass takes the run [i, j) of refs with the same key. In the example the run for x
        // is i = 0, j = 2.
        for (size_t i = 0; ok && i < total;) {
            size_t j = i + 1;
            while (j < total && refs[j].entry->key_length == refs[i].entry->key_length &&
                   !std::memcmp(refs[j].entry->key, refs[i].entry->key, refs[i].entry->key_length))
                j++;
            if (j - i > 1 && mode == REJECT) {
                xpath_context_fail_code(c, "FOJS0003", "map:merge: duplicate key '%s'", refs[i].entry->key);
                ok = false;
                break;
            }
            // For x, use-first takes A.x's value 1, and use-last takes B.x's value 3.
            const quorvel_xpath_map_entry* chosen = refs[mode == USE_LAST ? j - 1 : i].entry;
            ok = push_entry_copy(out, *chosen);
            // combine appends copies of the later runs' items to the first copy, so x gets 1, 3.
            for (size_t k = i + 1; ok && mode == COMBINE && k < j; k++) {
                quorvel_xpath_node_set* joined = out->entries[out->count - 1].value;
                const quorvel_xpath_node_set* more = refs[k].entry->value;
                for (size_t m = 0; ok && m < more->count; m++)
                    if (is_item(more->items[m])) ok = fn_set_add_copy(joined, more->items[m]);
            }
            if (!ok) oom(c);
            i = j;
        }
        if (ok) r = map_result(c, out);
        else xpath_map_value_release(out);
    }
    std::free(refs);
    xpath_result_free(in);
    return r;
}
