// xsl:for-each-group and xsl:merge, and the functions their bodies read
// (current-group, current-grouping-key, current-merge-key,
// current-merge-group). Both handlers gather every item first, form the
// groups (or runs of equal merge keys), then run the body once per group
// with the group state installed in the run; a nested one saves and puts
// back the outer state, so the functions always see the innermost group.
// Group keys from nodes, strings and untyped values compare as strings;
// typed atomic keys (numbers, dates, booleans...) compare by value. Merge
// keys compare by their type too (numbers as numbers, dates by instant).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/merge_sort.h"
#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

struct group_rec {
    char* key;              // owned compare text (xslt_item_key_text); NULL for none
    quorvel_xpath_node_set* key_items;  // owned atomic values of a typed or composite key; NULL: the string key
    quorvel_node** items;
    size_t count;
    size_t capacity;
};

bool push_item(quorvel_node*** items, size_t* count, size_t* capacity, quorvel_node* item) {
    if (*count == *capacity) {
        size_t grown = *capacity ? *capacity * 2 : 4;
        void* p = quorvel_work_realloc(*items, *count * sizeof(quorvel_node*), grown * sizeof(quorvel_node*));
        if (!p) return false;
        *items = static_cast<quorvel_node**>(p);
        *capacity = grown;
    }
    (*items)[(*count)++] = item;
    return true;
}

// The groups of one xsl:for-each-group, in order of creation, with a hash
// from key to group index for group-by.
struct group_list {
    group_rec* groups = nullptr;
    size_t count = 0;
    size_t capacity = 0;
    size_t* slots = nullptr;  // group index + 1; 0 empty
    size_t slot_capacity = 0;

    group_list() = default;
    group_list(const group_list&) = delete;
    group_list& operator=(const group_list&) = delete;
    ~group_list() {
        for (size_t i = 0; i < count; i++) {
            std::free(groups[i].key);
            if (groups[i].key_items) xpath_nodeset_free(groups[i].key_items);
            quorvel_work_free(groups[i].items);
        }
        quorvel_work_free(groups);
        quorvel_work_free(slots);
    }

    group_rec* open(char* key) {
        if (count == capacity) {
            size_t grown = capacity ? capacity * 2 : 8;
            void* p = quorvel_work_realloc(groups, count * sizeof(group_rec), grown * sizeof(group_rec));
            if (!p) return nullptr;
            groups = static_cast<group_rec*>(p);
            capacity = grown;
        }
        groups[count] = group_rec{key, nullptr, nullptr, 0, 0};
        return &groups[count++];
    }

    bool rehash(size_t wanted) {
        auto* fresh = static_cast<size_t*>(quorvel_work_calloc(wanted * sizeof(size_t)));
        if (!fresh) return false;
        for (size_t i = 0; i < count; i++) {
            const char* k = groups[i].key ? groups[i].key : "";
            size_t slot = xslt_hash_slot(xslt_hash(k, std::strlen(k)), wanted);
            while (fresh[slot]) slot = (slot + 1) & (wanted - 1);
            fresh[slot] = i + 1;
        }
        quorvel_work_free(slots);
        slots = fresh;
        slot_capacity = wanted;
        return true;
    }

    // The group-by group of key (taken over), opened at its first
    // appearance (*opened set); NULL when memory runs out (key freed). Of
    // the groups whose compare text equals key, the first for which
    // same(group) holds (numbers share a text they need not be equal in).
    template <typename Same>
    group_rec* by_key(char* key, bool* opened, const Same& same) {
        *opened = false;
        const char* k = key ? key : "";
        size_t length = std::strlen(k);
        uint64_t h = xslt_hash(k, length);
        if (slot_capacity) {
            for (size_t slot = xslt_hash_slot(h, slot_capacity); slots[slot]; slot = (slot + 1) & (slot_capacity - 1)) {
                group_rec* g = &groups[slots[slot] - 1];
                const char* gk = g->key ? g->key : "";
                if (!std::strcmp(gk, k) && same(*g)) {
                    std::free(key);
                    return g;
                }
            }
        }
        if ((count + 1) * 2 > slot_capacity && !rehash(slot_capacity ? slot_capacity * 2 : 16)) {
            std::free(key);
            return nullptr;
        }
        group_rec* g = open(key);
        if (!g) {
            std::free(key);
            return nullptr;
        }
        size_t slot = xslt_hash_slot(h, slot_capacity);
        while (slots[slot]) slot = (slot + 1) & (slot_capacity - 1);
        slots[slot] = count;
        *opened = true;
        return g;
    }
};

char* copy_text(const char* s) { return strdup(s ? s : ""); }

}  // namespace

// A function item shares the float's tag.
const char* xslt_number_item_text(const quorvel_node* n) {
    if (!n || n->kind != kXpathCarrierNode) return nullptr;
    const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    const char* t = c->text;
    if (!t || c->length < 2 || t[0] != kXpathTagMark) return nullptr;
    const char tag = t[1];
    if (tag == kXpathTagInteger || tag == kXpathTagDecimal || tag == kXpathTagDouble) return t;
    if (tag != kXpathTagFloat || (c->length > 2 && t[2] == 'R') || (c->length > 3 && t[2] == 'N' && t[3] == '\x02'))
        return nullptr;
    return t;
}

namespace {

// Whether the atomized keys a (a group's) and b (an item's), whose compare
// texts are equal, are equal as eq compares them after promotion: their
// numbers, which share a text per single-precision value, pair by pair;
// other values are equal by their texts already.
bool same_numbers(const quorvel_xpath_node_set* a, const quorvel_node* const* b, size_t b_count) {
    if (!a) return true;
    size_t j = 0;
    for (size_t i = 0; i < a->count && j < b_count; i++, j++) {
        const char* x = xslt_number_item_text(a->items[i]);
        const char* y = xslt_number_item_text(b[j]);
        if (x && y && !quorvel_atom_seq_eq_n(x, y, 1)) return false;
    }
    return true;
}

// A string's compare text: the string itself, except that one beginning
// with the byte typed keys begin with gets one more, so that no string
// equals a typed key.
char* string_key(const char* s, size_t n) {
    const size_t marked = n && s[0] == kXpathTagMark ? 1 : 0;
    auto* out = static_cast<char*>(std::malloc(n + marked + 1));
    if (!out) return nullptr;
    if (marked) out[0] = kXpathTagMark;
    if (n) std::memcpy(out + marked, s, n);
    out[n + marked] = '\0';
    return out;
}

// The keys the key expression gives for one item, atomized one by one.
// A plain string value (the common case) is read without making an item.
struct item_keys {
    quorvel_xpath_result* value = nullptr;
    quorvel_node* made = nullptr;          // the item a value that is no sequence stands for
    quorvel_node* const* items = nullptr;  // the value's items (borrowed from value)
    size_t count = 0;
    char* plain = nullptr;                 // compare text of a plain string value

    item_keys() = default;
    item_keys(const item_keys&) = delete;
    item_keys& operator=(const item_keys&) = delete;
    ~item_keys() {
        std::free(plain);
        if (made) xpath_nodeset_dispose_node(made);
        if (value) quorvel_xpath_result_free(value);
    }

    // Evaluates expr for item; false when the run failed.
    bool read(quorvel_xslt_transform* t, const quorvel_xpath_compiled* expr, quorvel_node* item) {
        value = xslt_eval(t, expr, item);
        if (!value) return !t->failed;
        if (value->kind == XPATH_NODESET) {
            if (value->value.nodeset) {
                items = value->value.nodeset->items;
                count = value->value.nodeset->count;
            }
            return true;
        }
        if (value->kind == XPATH_STRING && !value->type_name) {
            const char* text = value->value.string ? value->value.string : "";
            plain = string_key(text, std::strlen(text));
        } else {
            made = xpath_value_to_item(value, 0);
            items = &made;
        }
        count = 1;
        if (plain || made) return true;
        xslt_fail_memory(t, "out of memory reading a grouping key");
        return false;
    }

    // Item i of the value; NULL for a slot readers skip (and for the plain string).
    const quorvel_node* item(size_t i) const {
        if (plain) return nullptr;
        quorvel_node* n = items[i];
        return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem ? n : nullptr;
    }
    bool skipped(size_t i) const { return !plain && !item(i); }

    // Compare text of key i (a slot that is not skipped), owned; NULL when
    // memory runs out.
    char* text(size_t i, bool* typed) {
        *typed = false;
        if (plain) {
            char* t = plain;
            plain = nullptr;
            return t;
        }
        return xslt_item_key_text(item(i), typed);
    }

    // The atomic values of the keys first..end as a new owning sequence: a
    // typed or string item as it is, a node as its string value; NULL when
    // memory runs out.
    quorvel_xpath_node_set* atomized(size_t first, size_t end) const {
        quorvel_xpath_node_set* set = fn_owning_set(end - first);
        for (size_t i = first; set && i < end; i++) {
            const quorvel_node* n = item(i);
            if (!n) continue;
            bool ok;
            if (n->kind == kXpathCarrierNode) {
                ok = fn_set_add_copy(set, n);
            } else {
                char* s = get_node_text(n);
                ok = s && fn_set_add_owned(set, xpath_synth_text(s, std::strlen(s)));
                std::free(s);
            }
            if (!ok) {
                xpath_nodeset_free(set);
                set = nullptr;
            }
        }
        return set;
    }

    // One key of all the parts (composite="yes"): each part's compare text
    // after its length, so that parts never run into each other. The parts'
    // values go to *parts. NULL when memory runs out.
    char* composite(quorvel_xpath_node_set** parts) {
        *parts = nullptr;
        if (plain) {
            // A plain string value is one part: keep it as an item too.
            const char* s = value && value->value.string ? value->value.string : "";
            made = xpath_synth_text(s, std::strlen(s));
            if (!made) return nullptr;
            items = &made;
            std::free(plain);
            plain = nullptr;
        }
        fn_text joined;
        for (size_t i = 0; i < count; i++) {
            if (skipped(i)) continue;
            bool typed;
            char* part = text(i, &typed);
            if (!part) return nullptr;
            char head[32];
            int n = std::snprintf(head, sizeof head, "%zu:", std::strlen(part));
            joined.append(head, static_cast<size_t>(n));
            joined.append(part, std::strlen(part));
            std::free(part);
        }
        char* key = joined.take();
        if (!key) return nullptr;
        *parts = atomized(0, count);
        if (!*parts) {
            std::free(key);
            return nullptr;
        }
        return key;
    }
};

// Adds item to g unless it is already its last item (an item whose key
// value holds one key twice joins that group once). False when memory
// runs out.
bool join_group(group_rec* g, quorvel_node* item) {
    if (g->count && g->items[g->count - 1] == item) return true;
    return push_item(&g->items, &g->count, &g->capacity, item);
}

// ---- Group sorting ------------------------------------------------------------------------------

struct group_sort_value {
    char* text;
    double number;
    int32_t is_number;
    char typed;  // one typed number or point in time, compared by value without data-type (number holds it)
};

// Two typed numbers: NaN first (equal among themselves), then by value.
int compare_typed_sort_numbers(const group_sort_value& a, const group_sort_value& b) {
    const bool a_nan = a.number != a.number, b_nan = b.number != b.number;
    if (a_nan || b_nan) return static_cast<int>(b_nan) - static_cast<int>(a_nan);
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

int compare_sort_numbers(const group_sort_value& a, const group_sort_value& b) {
    if (!a.is_number || !b.is_number) return a.is_number - b.is_number;
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

// Orders the groups by the instruction's xsl:sort keys, each evaluated with
// the group's first item as context and the group as current group.
// Stable; false when memory ran out or a key failed (order unchanged).
bool sort_groups(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, group_list& list,
                 quorvel_node* context) {
    size_t n = list.count;
    if (!instr->sorts || n < 2) return true;
    size_t spec_count = 0;
    for (const quorvel_xslt_sort_key* k = instr->sorts; k; k = k->next) spec_count++;
    if (n > SIZE_MAX / sizeof(group_sort_value) / spec_count) return false;
    auto* keys = static_cast<group_sort_value*>(quorvel_work_calloc(n * spec_count * sizeof(group_sort_value)));
    auto* order = static_cast<size_t*>(quorvel_work_alloc(n * sizeof(size_t)));
    auto* copy = static_cast<group_rec*>(quorvel_work_alloc(n * sizeof(group_rec)));
    auto* settings = static_cast<xslt_sort_settings*>(quorvel_work_alloc(spec_count * sizeof(xslt_sort_settings)));
    bool ok = keys && order && copy && settings;
    quorvel_xpath_node_set* saved_group = t->current_group;
    const char* saved_key = t->current_grouping_key;
    const quorvel_xpath_node_set* saved_key_items = t->current_grouping_items;
    size_t saved_position = t->position, saved_size = t->size;
    // The value templates of the sort keys are evaluated once, outside any
    // group: they see no current group or grouping key.
    t->current_group = nullptr;
    t->current_grouping_key = nullptr;
    t->current_grouping_items = nullptr;
    {
        size_t s = 0;
        for (const quorvel_xslt_sort_key* k = instr->sorts; ok && k; k = k->next, s++)
            ok = xslt_sort_settings_of(t, k, context, &settings[s]);
    }
    t->size = n;
    const bool typed = t->stylesheet && t->stylesheet->version >= 2;
    for (size_t i = 0; ok && i < n; i++) {
        order[i] = i;
        group_rec& g = list.groups[i];
        quorvel_xpath_node_set* set = xpath_nodeset_new_with_capacity(g.count);
        if (!set) {
            ok = false;
            break;
        }
        for (size_t j = 0; j < g.count; j++) xpath_nodeset_add_fast(set, g.items[j]);
        t->current_group = set;
        t->current_grouping_key = g.key;
        t->current_grouping_items = g.key_items;
        t->position = i + 1;
        size_t s = 0;
        for (const quorvel_xslt_sort_key* k = instr->sorts; ok && k; k = k->next, s++) {
            group_sort_value& v = keys[i * spec_count + s];
            if (k->select || k->content) {
                quorvel_xpath_ns_set* saved_ns = t->ns_set;
                if (k->ns_set) t->ns_set = k->ns_set;
                quorvel_xpath_result* r = k->select ? xslt_eval(t, k->select, g.items[0])
                                                    : xslt_capture_sequence(t, k->content, g.items[0]);
                t->ns_set = saved_ns;
                if (r) {
                    char* text = k->select ? quorvel_xpath_result_string(r) : nullptr;
                    // In the run's own memory, as the keys of other sorts.
                    v.text = text ? xslt_strdup(text) : k->select ? nullptr : xslt_own_text(value_of_string(t, r));
                    if (text) quorvel_free_string(text);
                    if (typed && k->no_data_type) v.typed = xslt_typed_number(r, &v.number);
                    quorvel_xpath_result_free(r);
                }
                if (!v.text) {
                    if (!t->failed) xslt_fail_memory(t, "out of memory reading a sort key");
                    ok = false;
                }
            } else {
                v.text = xslt_own_text(string_value_deep(g.items[0]));
                if (!v.text) {
                    if (!t->failed) xslt_fail_memory(t, "out of memory reading a sort key");
                    ok = false;
                }
            }
            if (settings[s].numeric) {
                const char* text = v.text ? v.text : "";
                char* end = nullptr;
                double d = text[0] ? std::strtod(text, &end) : 0;
                v.is_number = text[0] && end != text && d == d;
                v.number = d;
            }
        }
        xpath_nodeset_free(set);
    }
    t->current_group = saved_group;
    t->current_grouping_key = saved_key;
    t->current_grouping_items = saved_key_items;
    t->position = saved_position;
    t->size = saved_size;
    if (ok) {
        auto less = [&](size_t a, size_t b) {
            size_t s = 0;
            for (const quorvel_xslt_sort_key* k = instr->sorts; k; k = k->next, s++) {
                const group_sort_value& x = keys[a * spec_count + s];
                const group_sort_value& y = keys[b * spec_count + s];
                const xslt_sort_settings& how = settings[s];
                int c = how.numeric                          ? compare_sort_numbers(x, y)
                        : x.typed && x.typed == y.typed ? compare_typed_sort_numbers(x, y)
                                                          : xslt_compare_sort_texts(x.text ? x.text : "",
                                                                                    y.text ? y.text : "", how.case_order);
                if (how.descending) c = -c;
                if (c) return c < 0;
            }
            return false;
        };
        ok = quorvel_merge_sort(order, n, less);
        if (ok) {
            std::memcpy(copy, list.groups, n * sizeof(group_rec));
            for (size_t i = 0; i < n; i++) list.groups[i] = copy[order[i]];
            // The key hash indexes groups by position: not needed any more.
            quorvel_work_free(list.slots);
            list.slots = nullptr;
            list.slot_capacity = 0;
        }
    }
    if (keys)
        for (size_t i = 0; i < n * spec_count; i++) xslt_free(keys[i].text);
    quorvel_work_free(keys);
    quorvel_work_free(order);
    quorvel_work_free(copy);
    quorvel_work_free(settings);
    return ok;
}

// ---- Merging ------------------------------------------------------------------------------------

// One merge key value of one item: empty, a string (strings and untyped
// values), a number, a point in time (dates and times, by their instant),
// or another typed value, compared by its text within its own type.
enum merge_value_kind : int32_t { MERGE_EMPTY, MERGE_STRING, MERGE_NUMBER, MERGE_INSTANT, MERGE_TYPED };

struct merge_value {
    int32_t kind;
    char tag;       // MERGE_INSTANT, MERGE_TYPED: the type's tag
    double number;  // MERGE_NUMBER, MERGE_INSTANT
    char* text;     // owned string value; NULL counts as ""
};

struct merge_entry {
    char* key;  // the key texts joined by 0x01 (current-merge-key()); owned
    quorvel_node* item;
    size_t source;
    size_t sequence;  // gathering order; its values start at sequence * key count
};

// How the keys at one place compare: ascending or descending, as numbers or
// as text where data-type says so.
struct merge_key_rule {
    bool descending;
    bool numeric;  // data-type="number"
    bool text;     // data-type="text"
};

int compare_merge_values(const merge_value& a, const merge_value& b) {
    if (a.kind == MERGE_EMPTY || b.kind == MERGE_EMPTY) return (a.kind != MERGE_EMPTY) - (b.kind != MERGE_EMPTY);
    if (a.kind == MERGE_NUMBER || a.kind == MERGE_INSTANT) {
        bool an = a.number != a.number, bn = b.number != b.number;  // NaN first, equal to itself
        if (an || bn) return an && bn ? 0 : an ? -1 : 1;
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    }
    int c = std::strcmp(a.text ? a.text : "", b.text ? b.text : "");
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The comparison xsl:merge sorts its entries with: key by key, each in its
// own direction; equal keys in gathering order.
struct merge_entry_cmp {
    const merge_value* values;
    const merge_key_rule* rules;
    size_t key_count;
    int compare(const merge_entry& a, const merge_entry& b) const {
        for (size_t k = 0; k < key_count; k++) {
            int c = compare_merge_values(values[a.sequence * key_count + k], values[b.sequence * key_count + k]);
            if (rules[k].descending) c = -c;
            if (c) return c;
        }
        return 0;
    }
    bool operator()(const merge_entry& a, const merge_entry& b) const {
        int c = compare(a, b);
        return c ? c < 0 : a.sequence < b.sequence;
    }
};

// The type family of a typed atomic value's type name; 0 for strings and
// types outside the families (which compare as strings).
char family_tag(const char* type_name) {
    if (!type_name) return 0;
    for (const quorvel_xpath_family& f : xq_family_table)
        if (!std::strcmp(f.type_name, type_name)) return f.tag == 'U' ? 0 : f.tag;
    return 0;
}

double instant_of(const char* text) {
    int64_t whole = 0;
    double fraction = 0;
    if (!quorvel_dt_instant(text, &whole, &fraction)) return 0;
    return static_cast<double>(whole) + fraction;
}

double typed_number(const char* text) {
    while (*text == ' ') text++;
    if (!std::strcmp(text, "INF") || !std::strcmp(text, "+INF")) return HUGE_VAL;
    if (!std::strcmp(text, "-INF")) return -HUGE_VAL;
    return xpath_string_to_number(text);
}

// Sets the kind (and number) of a value from its one item, whose string
// value v.text holds: a typed number, date or time, or another typed value.
void classify_item(merge_value& v, const quorvel_node* item) {
    v.kind = MERGE_STRING;
    if (item->kind != kXpathCarrierNode) return;
    const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    if (c->ref_kind != XPATH_REF_NONE || c->length < 2 || c->text[0] != kXpathTagMark) return;
    char tag = c->text[1];
    const char* body = c->text + 2;
    if (tag == kXpathTagInteger || tag == kXpathTagDecimal || tag == kXpathTagFloat || tag == kXpathTagDouble) {
        v.kind = MERGE_NUMBER;
        v.number = typed_number(body);
    } else if (tag == 'T' || tag == kXpathTagEmpty || tag == 't') {
        v.kind = MERGE_INSTANT;
        v.tag = tag;
        v.number = instant_of(body);
    } else if (tag != 'U' && tag != kXpathTagAttribute) {
        v.kind = MERGE_TYPED;
        v.tag = tag;
    }
}

// The value of one merge key for item. False when the run failed: the key
// failed, held more than one item, or memory ran out.
bool merge_key_value(quorvel_xslt_transform* t, const quorvel_xslt_instr* key, const merge_key_rule& rule,
                     quorvel_node* item, merge_value& v) {
    quorvel_xpath_result* r = xslt_eval(t, key->select, item);
    if (!r) {
        if (!t->failed) xslt_fail_memory(t, "out of memory in xsl:merge");
        return false;
    }
    const quorvel_node* only = nullptr;
    size_t count = 1;
    if (r->kind == XPATH_NODESET) {
        count = 0;
        const quorvel_xpath_node_set* set = r->value.nodeset;
        for (size_t i = 0; set && i < set->count; i++)
            if (reinterpret_cast<uintptr_t>(set->items[i]) > kXpathLowestItem) {
                only = set->items[i];
                count++;
            }
    }
    if (count > 1) {
        quorvel_xpath_result_free(r);
        xslt_fail(t, "XTTE1020: a merge key holds %zu items, not one", count);
        return false;
    }
    v.text = xpath_to_string(r);
    bool ok = v.text != nullptr;
    if (!count) {
        v.kind = MERGE_EMPTY;
    } else if (rule.numeric) {
        v.kind = MERGE_NUMBER;
        v.number = ok ? xpath_string_to_number(v.text) : 0;
    } else if (rule.text) {
        v.kind = MERGE_STRING;
    } else if (only) {
        classify_item(v, only);
    } else if (r->kind == XPATH_NUMBER) {
        v.kind = MERGE_NUMBER;
        v.number = r->value.number;
    } else if (r->kind == XPATH_BOOLEAN) {
        v.kind = MERGE_TYPED;
        v.tag = kXpathTagBoolean;
    } else {
        char tag = r->kind == XPATH_STRING ? family_tag(r->type_name) : 0;
        v.kind = !tag ? MERGE_STRING : tag == 'T' || tag == 'E' || tag == 't' ? MERGE_INSTANT : MERGE_TYPED;
        v.tag = tag;
        if (v.kind == MERGE_INSTANT && ok) v.number = instant_of(v.text);
    }
    quorvel_xpath_result_free(r);
    if (!ok) xslt_fail_memory(t, "out of memory in xsl:merge");
    return ok;
}

// The settings of a merge key, its attribute value templates evaluated.
char* merge_key_settings(quorvel_xslt_transform* t, const quorvel_xslt_instr* key, quorvel_node* node) {
    const char* text = key->text ? key->text : "";
    if (std::strchr(text, '{') || std::strchr(text, '}')) return eval_avt(t, text, node);
    return strdup(text);
}

// The value of one part ("=value" or "-") of a settings text; NULL when
// the attribute is absent.
bool setting_is(const char* settings, size_t part, const char* wanted) {
    const char* p = settings;
    for (size_t i = 0; i < part && p; i++) {
        p = std::strchr(p, '\x02');
        if (p) p++;
    }
    if (!p || *p != '=') return false;
    size_t n = std::strlen(wanted);
    return !std::strncmp(p + 1, wanted, n) && p[1 + n] == '\x02';
}

// The collation part of a settings text, when given, into out (room
// bytes, cut short when longer); false when it is absent.
bool collation_setting(const char* settings, char* out, size_t room) {
    const char* p = settings;
    for (size_t i = 0; i < 3 && p; i++) {
        p = std::strchr(p, '\x02');
        if (p) p++;
    }
    if (!p || *p != '=') return false;
    const char* end = std::strchr(p + 1, '\x02');
    size_t n = end ? static_cast<size_t>(end - p - 1) : std::strlen(p + 1);
    if (n >= room) n = room - 1;
    std::memcpy(out, p + 1, n);
    out[n] = '\0';
    return true;
}

const quorvel_xslt_instr* first_merge_key(const quorvel_xslt_instr* list) {
    for (const quorvel_xslt_instr* i = list; i; i = i->next)
        if (i->kind == XSLT_OP_MERGE_KEY) return i;
    return nullptr;
}

quorvel_xslt_transform* transform_of(quorvel_xpath_context* context) {
    return context ? static_cast<quorvel_xslt_transform*>(context->function_user_data) : nullptr;
}

quorvel_xpath_result* nodeset_result(quorvel_xpath_context* context, quorvel_xpath_node_set* set) {
    if (!set) {
        xpath_context_fail_memory(context);
        return nullptr;
    }
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(set);
        xpath_context_fail_memory(context);
        return nullptr;
    }
    r->value.nodeset = set;
    return r;
}

}  // namespace

int32_t op_for_each_group(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->group_by && !instr->group_starting && !instr->group_ending) return 0;
    if (!instr->select) return 0;
    if (instr->ns) {
        // Keys are compared by code point: a collation asking for another
        // comparison is refused, never quietly ignored.
        char* uri = eval_avt(t, instr->ns, node);
        if (!uri) return -1;
        const bool known = xslt_collation_known(uri);
        if (!known) xslt_fail(t, "XTDE1110: xsl:for-each-group collation \"%.200s\" is not supported", uri);
        std::free(uri);
        if (!known) return -1;
    }
    quorvel_xpath_result* selected = xslt_eval(t, instr->select, node);
    if (!selected) return t->failed ? -1 : 0;
    const quorvel_xpath_node_set* set = selected->kind == XPATH_NODESET ? selected->value.nodeset : nullptr;
    size_t n = 0;
    quorvel_node** items = nullptr;
    if (set && set->count) {
        items = static_cast<quorvel_node**>(quorvel_work_alloc(set->count * sizeof(quorvel_node*)));
        if (!items) {
            quorvel_xpath_result_free(selected);
            xslt_fail_memory(t, "out of memory grouping items");
            return -1;
        }
        for (size_t i = 0; i < set->count; i++)
            if (reinterpret_cast<uintptr_t>(set->items[i]) > kXpathLowestItem) items[n++] = set->items[i];
    }
    if (!n) {
        quorvel_work_free(items);
        quorvel_xpath_result_free(selected);
        return 0;
    }
    quorvel_document* doc = t->source_doc;
    int32_t status = 0;
    {
        group_list list;
        // Keys see the item's position in the population.
        const size_t key_position = t->position, key_size = t->size;
        // A pattern sees no match of an enclosing xsl:analyze-string.
        const char* const regex_text = t->regex_text;
        if (!instr->group_by) t->regex_text = nullptr;
        t->size = n;
        for (size_t i = 0; i < n && !status; i++) {
            quorvel_node* item = items[i];
            t->position = i + 1;
            group_rec* g = nullptr;
            if (instr->group_by && !instr->group_adjacent) {
                // group-by: the item joins the group of each of its keys
                // (none for an empty key value); a composite key is one.
                item_keys keys;
                if (!keys.read(t, instr->group_by, item)) {
                    status = -1;
                    break;
                }
                const size_t parts = instr->group_composite ? 1 : keys.count;
                for (size_t k = 0; k < parts && !status; k++) {
                    if (!instr->group_composite && keys.skipped(k)) continue;
                    bool typed = false, opened = false;
                    quorvel_xpath_node_set* values = nullptr;
                    // The item before text() takes a plain string's text over.
                    const quorvel_node* single = instr->group_composite ? nullptr : keys.item(k);
                    char* key = instr->group_composite ? keys.composite(&values) : keys.text(k, &typed);
                    g = key ? list.by_key(key, &opened,
                                          [&](const group_rec& r) {
                                              return values ? same_numbers(r.key_items, values->items, values->count)
                                                            : same_numbers(r.key_items, &single, single ? 1 : 0);
                                          })
                            : nullptr;
                    if (g && opened && typed) values = keys.atomized(k, k + 1);
                    if (g && opened && (typed || instr->group_composite)) {
                        g->key_items = values;
                        values = nullptr;
                        if (!g->key_items) g = nullptr;
                    }
                    if (values) xpath_nodeset_free(values);
                    if (!g || !join_group(g, item)) status = -1;
                }
                continue;
            } else if (instr->group_by) {
                // group-adjacent: one key per item, compared with the last group's.
                item_keys keys;
                if (!keys.read(t, instr->group_by, item)) {
                    status = -1;
                    break;
                }
                bool typed = false;
                quorvel_xpath_node_set* values = nullptr;
                size_t first = 0;
                while (first < keys.count && keys.skipped(first)) first++;
                char* key = instr->group_composite ? keys.composite(&values)
                            : first < keys.count  ? keys.text(first, &typed)
                                                  : copy_text("");
                if (key && typed) {
                    values = keys.atomized(first, first + 1);
                    if (!values) {
                        std::free(key);
                        key = nullptr;
                    }
                }
                if (!key) {
                    status = -1;
                    break;
                }
                group_rec* last = list.count ? &list.groups[list.count - 1] : nullptr;
                if (last && !std::strcmp(last->key ? last->key : "", key) &&
                    (!values || same_numbers(last->key_items, values->items, values->count))) {
                    std::free(key);
                    if (values) xpath_nodeset_free(values);
                    g = last;
                } else {
                    g = list.open(key);
                    if (g) {
                        g->key_items = values;
                    } else {
                        std::free(key);
                        if (values) xpath_nodeset_free(values);
                    }
                }
            } else if (instr->group_ending) {
                bool fresh = !list.count ||
                             xslt_pattern_matches_ex(instr->group_ending, items[i - 1], doc, instr->ns_set, t);
                g = fresh ? list.open(nullptr) : &list.groups[list.count - 1];
            } else {
                bool fresh = !list.count ||
                             xslt_pattern_matches_ex(instr->group_starting, item, doc, instr->ns_set, t);
                g = fresh ? list.open(nullptr) : &list.groups[list.count - 1];
            }
            if (!g || !push_item(&g->items, &g->count, &g->capacity, item)) status = -1;
        }
        t->position = key_position;
        t->size = key_size;
        t->regex_text = regex_text;
        quorvel_work_free(items);
        if (!status && !sort_groups(t, instr, list, node)) status = -1;
        if (!status) {
            size_t saved_position = t->position, saved_size = t->size;
            quorvel_xpath_node_set* saved_group = t->current_group;
            const char* saved_key = t->current_grouping_key;
            const quorvel_xpath_node_set* saved_key_items = t->current_grouping_items;
            t->size = list.count;
            for (size_t i = 0; i < list.count && !status; i++) {
                group_rec& g = list.groups[i];
                quorvel_xpath_node_set* members = xpath_nodeset_new_with_capacity(g.count);
                if (!members) {
                    status = -1;
                    break;
                }
                for (size_t j = 0; j < g.count; j++) xpath_nodeset_add_fast(members, g.items[j]);
                t->current_group = members;
                t->current_grouping_key = g.key;
                t->current_grouping_items = g.key_items;
                t->position = i + 1;
                status = xslt_exec_instrs(t, instr->children, g.items[0]);
                t->current_group = nullptr;
                xpath_nodeset_free(members);
            }
            t->position = saved_position;
            t->size = saved_size;
            t->current_group = saved_group;
            t->current_grouping_key = saved_key;
            t->current_grouping_items = saved_key_items;
        }
    }
    // The selection owns any attribute or atomic items the groups hold.
    quorvel_xpath_result_free(selected);
    if (status && !t->failed && !t->terminated && status == -1) xslt_fail_memory(t, "out of memory grouping items");
    return status;
}

namespace {

// What one xsl:merge gathers: every item of every source with its key
// values, and the selections that own the attribute and atomic items.
struct merge_gathering {
    quorvel_xslt_transform* t;
    size_t key_count = 0;
    merge_key_rule* rules = nullptr;
    merge_value* values = nullptr;  // key_count per entry, by sequence
    merge_entry* entries = nullptr;
    size_t count = 0, capacity = 0;
    quorvel_xpath_result** selections = nullptr;
    size_t selection_count = 0, selection_capacity = 0;
    // The kind and tag of the first value of each key, against which the
    // types of the others are checked (MERGE_EMPTY: none seen yet).
    merge_value* firsts = nullptr;

    explicit merge_gathering(quorvel_xslt_transform* run) : t(run) {}
    merge_gathering(const merge_gathering&) = delete;
    merge_gathering& operator=(const merge_gathering&) = delete;
    ~merge_gathering() {
        for (size_t i = 0; i < count; i++) std::free(entries[i].key);
        for (size_t i = 0; values && i < count * key_count; i++) std::free(values[i].text);
        quorvel_work_free(entries);
        quorvel_work_free(values);
        quorvel_work_free(rules);
        quorvel_work_free(firsts);
        for (size_t i = 0; i < selection_count; i++) quorvel_xpath_result_free(selections[i]);
        quorvel_work_free(selections);
    }

    bool oom() {
        if (!t->failed) xslt_fail_memory(t, "out of memory in xsl:merge");
        return false;
    }

    bool keep(quorvel_xpath_result* r) {
        if (selection_count == selection_capacity) {
            size_t grown = selection_capacity ? selection_capacity * 2 : 8;
            void* p = quorvel_work_realloc(selections, selection_count * sizeof(*selections), grown * sizeof(*selections));
            if (!p) {
                quorvel_xpath_result_free(r);
                return oom();
            }
            selections = static_cast<quorvel_xpath_result**>(p);
            selection_capacity = grown;
        }
        selections[selection_count++] = r;
        return true;
    }

    bool room() {
        if (count < capacity) return true;
        size_t grown = capacity ? capacity * 2 : 16;
        void* p = quorvel_work_realloc(entries, count * sizeof(merge_entry), grown * sizeof(merge_entry));
        if (!p) return oom();
        entries = static_cast<merge_entry*>(p);
        size_t per = key_count ? key_count : 1;
        void* q = quorvel_work_realloc(values, count * per * sizeof(merge_value), grown * per * sizeof(merge_value));
        if (!q) return oom();
        values = static_cast<merge_value*>(q);
        std::memset(values + count * per, 0, (grown - count) * per * sizeof(merge_value));
        capacity = grown;
        return true;
    }

    // Values of different types at one key place cannot be ordered.
    bool comparable(size_t k, const merge_value& v) {
        if (v.kind == MERGE_EMPTY) return true;
        merge_value& first = firsts[k];
        if (first.kind == MERGE_EMPTY) {
            first.kind = v.kind;
            first.tag = v.tag;
            return true;
        }
        if (first.kind == v.kind && first.tag == v.tag) return true;
        xslt_fail(t, "XTTE2230: merge keys at place %zu are of types that cannot be compared", k + 1);
        return false;
    }

    // Adds one item of a source with the key values keys give it.
    bool add(quorvel_node* item, size_t source, const quorvel_xslt_instr* keys) {
        if (!room()) return false;
        merge_value* own = values + count * key_count;
        // Counted before its keys are read: what they hold is freed with the
        // gathering even when it stops half-way.
        merge_entry& entry = entries[count];
        entry = merge_entry{nullptr, item, source, count};
        count++;
        fn_text composite;
        size_t k = 0;
        for (const quorvel_xslt_instr* key = keys; key && k < key_count; key = key->next) {
            if (key->kind != XSLT_OP_MERGE_KEY || !key->select) continue;
            if (!merge_key_value(t, key, rules[k], item, own[k]) || !comparable(k, own[k])) return false;
            if (k) composite.append('\x01');
            composite.append(own[k].text ? own[k].text : "");
            k++;
        }
        entry.key = composite.take();
        if (!entry.key) entry.key = strdup("");
        return entry.key ? true : oom();
    }
};

size_t merge_key_count(const quorvel_xslt_instr* keys) {
    size_t n = 0;
    for (const quorvel_xslt_instr* k = keys; k; k = k->next) n += k->kind == XSLT_OP_MERGE_KEY && k->select;
    return n;
}

// The merge keys a source uses: its own, or those placed directly under
// xsl:merge.
const quorvel_xslt_instr* keys_of(const quorvel_xslt_instr* merge, const quorvel_xslt_instr* source) {
    return first_merge_key(source->children) ? source->children : merge->children;
}

// Reads the keys' settings: every source's keys must agree place by place,
// the first source's say how each place compares. False when the run failed.
bool read_merge_rules(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, merge_gathering& g,
                      quorvel_node* node) {
    const quorvel_xslt_instr* first = nullptr;
    for (const quorvel_xslt_instr* src = instr->children; src && !first; src = src->next)
        if (src->kind == XSLT_OP_MERGE_SOURCE) first = src;
    g.key_count = merge_key_count(keys_of(instr, first));
    size_t n = g.key_count ? g.key_count : 1;
    g.rules = static_cast<merge_key_rule*>(quorvel_work_calloc(n * sizeof(merge_key_rule)));
    g.firsts = static_cast<merge_value*>(quorvel_work_calloc(n * sizeof(merge_value)));
    auto** settings = static_cast<char**>(quorvel_work_calloc(n * sizeof(char*)));
    bool ok = g.rules && g.firsts && settings;
    if (!ok) g.oom();
    for (const quorvel_xslt_instr* src = instr->children; ok && src; src = src->next) {
        if (src->kind != XSLT_OP_MERGE_SOURCE) continue;
        const quorvel_xslt_instr* keys = keys_of(instr, src);
        if (merge_key_count(keys) != g.key_count) {
            xslt_fail(t, "XTDE2210: the merge sources have different numbers of merge keys");
            ok = false;
            break;
        }
        size_t k = 0;
        for (const quorvel_xslt_instr* key = keys; ok && key; key = key->next) {
            if (key->kind != XSLT_OP_MERGE_KEY || !key->select) continue;
            char* these = merge_key_settings(t, key, node);
            if (!these) {
                ok = t->failed ? false : g.oom();
                break;
            }
            if (!settings[k]) {
                settings[k] = these;
                // Keys are compared by code point: another collation is
                // refused, as on xsl:sort.
                char collation[512];
                if (collation_setting(these, collation, sizeof collation) && !xslt_collation_known(collation)) {
                    xslt_fail(t, "FOCH0002: xsl:merge-key collation \"%.200s\" is not supported", collation);
                    ok = false;
                    break;
                }
                g.rules[k].descending = setting_is(these, 0, "descending");
                g.rules[k].numeric = setting_is(these, 1, "number");
                g.rules[k].text = setting_is(these, 1, "text");
            } else {
                bool same = !std::strcmp(settings[k], these);
                std::free(these);
                if (!same) {
                    xslt_fail(t, "XTDE2210: the merge keys at place %zu differ in order, data-type, lang, collation "
                              "or case-order between the merge sources", k + 1);
                    ok = false;
                }
            }
            k++;
        }
    }
    for (size_t k = 0; settings && k < n; k++) std::free(settings[k]);
    quorvel_work_free(settings);
    return ok;
}

}  // namespace

int32_t op_merge(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    size_t source_count = 0;
    const quorvel_xslt_instr* action = nullptr;
    for (const quorvel_xslt_instr* c = instr->children; c; c = c->next) {
        if (c->kind == XSLT_OP_MERGE_SOURCE) source_count++;
        else if (c->kind == XSLT_OP_MERGE_ACTION) action = c;
    }
    if (!source_count || !action) return 0;
    merge_gathering gathered(t);
    bool failed = !read_merge_rules(t, instr, gathered, node);
    size_t source_index = 0;
    for (const quorvel_xslt_instr* src = instr->children; src && !failed; src = src->next) {
        if (src->kind != XSLT_OP_MERGE_SOURCE) continue;
        size_t this_source = source_index++;
        const quorvel_xslt_instr* keys = keys_of(instr, src);
        if (!src->select) continue;
        // Each anchor (an item of for-each-item, a document of
        // for-each-source, or else the context) gives one input sequence.
        const quorvel_xpath_node_set* anchors = nullptr;
        if (src->value) {
            quorvel_xpath_result* a = xslt_eval(t, src->value, node);
            if (!a || !gathered.keep(a)) {
                failed = true;
                break;
            }
            anchors = a->kind == XPATH_NODESET ? a->value.nodeset : nullptr;
            if (!anchors) continue;
        }
        size_t anchor_count = anchors ? anchors->count : 1;
        for (size_t a = 0; a < anchor_count && !failed; a++) {
            quorvel_node* anchor = anchors ? anchors->items[a] : node;
            if (reinterpret_cast<uintptr_t>(anchor) <= kXpathLowestItem) continue;
            quorvel_xpath_result* r = xslt_eval(t, src->select, anchor);
            if (!r) {
                failed = t->failed != 0;
                continue;
            }
            if (!gathered.keep(r)) {
                failed = true;
                break;
            }
            const quorvel_xpath_node_set* set = r->kind == XPATH_NODESET ? r->value.nodeset : nullptr;
            for (size_t i = 0; set && i < set->count && !failed; i++) {
                quorvel_node* item = set->items[i];
                if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) continue;
                if (!gathered.add(item, this_source, keys)) failed = true;
            }
        }
    }
    int32_t status = failed ? -1 : 0;
    merge_entry_cmp cmp{gathered.values, gathered.rules, gathered.key_count};
    auto* groups =
        status ? nullptr : static_cast<xslt_merge_group*>(quorvel_work_calloc(source_count * sizeof(xslt_merge_group)));
    if (!status && (!groups || !quorvel_merge_sort(gathered.entries, gathered.count, cmp))) status = -1;
    // Every failure on the way fails the run: a merge with items left out
    // is no result.
    if (status && !t->failed) xslt_fail_memory(t, "out of memory in xsl:merge");
    merge_entry* entries = gathered.entries;
    size_t entry_count = gathered.count;
    if (!status) {
        size_t s = 0;
        for (const quorvel_xslt_instr* src = instr->children; src; src = src->next)
            if (src->kind == XSLT_OP_MERGE_SOURCE) groups[s++].name = src->name;
        const char* saved_key = t->current_merge_key;
        xslt_merge_group* saved_groups = t->current_merge_group;
        size_t saved_count = t->current_merge_group_count;
        for (size_t i = 0; i < entry_count && !status;) {
            size_t end = i + 1;
            while (end < entry_count && !cmp.compare(entries[end], entries[i])) end++;
            for (size_t g = 0; g < source_count; g++) groups[g].count = 0;
            for (size_t j = i; j < end && !status; j++) {
                xslt_merge_group& g = groups[entries[j].source];
                if (!push_item(&g.items, &g.count, &g.capacity, entries[j].item)) {
                    xslt_fail_memory(t, "out of memory in xsl:merge");
                    status = -1;
                }
            }
            if (status) break;
            quorvel_node* context = node;
            for (size_t g = 0; g < source_count; g++)
                if (groups[g].count) {
                    context = groups[g].items[0];
                    break;
                }
            t->current_merge_group = groups;
            t->current_merge_group_count = source_count;
            t->current_merge_key = entries[i].key;
            status = xslt_exec_instrs(t, action->children, context);
            i = end;
        }
        t->current_merge_key = saved_key;
        t->current_merge_group = saved_groups;
        t->current_merge_group_count = saved_count;
    }
    if (groups)
        for (size_t g = 0; g < source_count; g++) quorvel_work_free(groups[g].items);
    quorvel_work_free(groups);
    return status;
}

char* xslt_item_key_text(const quorvel_node* item, bool* typed) {
    *typed = false;
    if (item->kind != kXpathCarrierNode) {
        char* s = get_node_text(item);
        if (!s || s[0] != kXpathTagMark) return s;
        char* marked = string_key(s, std::strlen(s));
        std::free(s);
        return marked;
    }
    const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    const char* text = c->text ? c->text : "";
    const size_t length = c->text ? c->length : 0;
    if (length >= 2 && text[0] == kXpathTagMark) {
        // Untyped values compare as strings do.
        if (text[1] == 'U') return string_key(text + 2, length - 2);
        *typed = true;
        if (xslt_number_item_text(item)) {
            // Numbers equal after promotion (an integer and a double, a
            // decimal and a float) are equal at single precision: that
            // value is their text, and same_numbers tells them apart.
            double v = xpath_string_to_number(text + 2);
            if (text[1] == kXpathTagFloat) v = static_cast<float>(v);
            float single = static_cast<float>(v);
            if (single == 0) single = 0;  // -0 groups with 0
            uint32_t bits = 0;
            if (!std::isnan(single)) std::memcpy(&bits, &single, sizeof bits);
            char form[16];
            int n = std::isnan(single) ? std::snprintf(form, sizeof form, "%s", kXsltNaNKeyText)
                                       : std::snprintf(form, sizeof form, "\x03#~%08x", static_cast<unsigned>(bits));
            return strndup(form, static_cast<size_t>(n));
        }
        return xpath_map_key_of_item_text(text, length, nullptr);
    }
    return string_key(text, length);
}

quorvel_xpath_result* xslt_fn_current_group(quorvel_xpath_context* context, quorvel_xpath_ast_node**, size_t) {
    quorvel_xslt_transform* t = transform_of(context);
    const quorvel_xpath_node_set* group = t ? t->current_group : nullptr;
    // Outside a group there is no current group: an error from version 3
    // on, the empty sequence before.
    if (t && !group && t->stylesheet && t->stylesheet->version >= 3) {
        xpath_context_fail_code(context, "XTDE1061", "XTDE1061: current-group() is used where there is no current group");
        return nullptr;
    }
    quorvel_xpath_node_set* set = fn_owning_set(group ? group->count : 0);
    for (size_t i = 0; set && group && i < group->count; i++)
        if (!fn_set_add_copy(set, group->items[i])) {
            xpath_nodeset_free(set);
            set = nullptr;
        }
    return nodeset_result(context, set);
}

quorvel_xpath_result* xslt_fn_current_grouping_key(quorvel_xpath_context* context, quorvel_xpath_ast_node**,
                                                   size_t) {
    quorvel_xslt_transform* t = transform_of(context);
    if (const quorvel_xpath_node_set* values = t ? t->current_grouping_items : nullptr) {
        quorvel_xpath_node_set* set = fn_owning_set(values->count);
        for (size_t i = 0; set && i < values->count; i++)
            if (!fn_set_add_copy(set, values->items[i])) {
                xpath_nodeset_free(set);
                set = nullptr;
            }
        return nodeset_result(context, set);
    }
    // A group made by a pattern, or none, has no grouping key: an error
    // from version 3 on, the empty string before.
    if (t && !t->current_grouping_key && t->stylesheet && t->stylesheet->version >= 3) {
        xpath_context_fail_code(context, "XTDE1071",
                                "XTDE1071: current-grouping-key() is used where there is no grouping key");
        return nullptr;
    }
    const char* key = t && t->current_grouping_key ? t->current_grouping_key : "";
    // A string key that begins like a typed one carries one byte more.
    if (key[0] == kXpathTagMark) key++;
    return fn_string_result_copy(context, key, std::strlen(key));
}

quorvel_xpath_result* xslt_fn_current_merge_key(quorvel_xpath_context* context, quorvel_xpath_ast_node**, size_t) {
    quorvel_xslt_transform* t = transform_of(context);
    if (t && !t->current_merge_key) {
        xpath_context_fail(context, "XTDE3510: current-merge-key() is used outside an xsl:merge-action");
        return nullptr;
    }
    const char* key = t && t->current_merge_key ? t->current_merge_key : "";
    const char* mark = std::strchr(key, '\x01');
    if (!mark) return fn_string_result_copy(context, key, std::strlen(key));
    // Composite keys: one item per key, in the keys' order (the gathering
    // joins their texts with 0x01, which no key value holds).
    quorvel_xpath_node_set* parts = fn_owning_set();
    for (const char* part = key; parts;) {
        size_t length = mark ? static_cast<size_t>(mark - part) : std::strlen(part);
        if (!fn_set_add_owned(parts, xpath_synth_text(part, length))) {
            xpath_nodeset_free(parts);
            parts = nullptr;
            break;
        }
        if (!mark) break;
        part = mark + 1;
        mark = std::strchr(part, '\x01');
    }
    if (!parts) {
        xpath_context_fail_memory(context);
        return nullptr;
    }
    return fn_sequence_result(context, parts);
}

quorvel_xpath_result* xslt_fn_current_merge_group(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                  size_t count) {
    quorvel_xslt_transform* t = transform_of(context);
    if (t && !t->current_merge_key) {
        xpath_context_fail(context, "XTDE3480: current-merge-group() is used outside an xsl:merge-action");
        return nullptr;
    }
    char* wanted = nullptr;
    if (count >= 1) {
        wanted = fn_arg_string(context, arguments[0]);
        if (!wanted) return nullptr;
    }
    if (wanted && t) {
        bool named = false;
        for (size_t g = 0; g < t->current_merge_group_count && !named; g++)
            named = t->current_merge_group[g].name && !std::strcmp(t->current_merge_group[g].name, wanted);
        if (!named) {
            xpath_context_fail_code(context, "XTDE3490",
                                    "XTDE3490: current-merge-group('%.100s'): no xsl:merge-source has that name", wanted);
            std::free(wanted);
            return nullptr;
        }
    }
    size_t total = 0;
    for (size_t g = 0; t && g < t->current_merge_group_count; g++) total += t->current_merge_group[g].count;
    quorvel_xpath_node_set* set = fn_owning_set(total);
    for (size_t g = 0; set && t && g < t->current_merge_group_count; g++) {
        const xslt_merge_group& group = t->current_merge_group[g];
        if (wanted && (!group.name || std::strcmp(group.name, wanted) != 0)) continue;
        for (size_t i = 0; set && i < group.count; i++)
            if (!fn_set_add_copy(set, group.items[i])) {
                xpath_nodeset_free(set);
                set = nullptr;
            }
    }
    std::free(wanted);
    return nodeset_result(context, set);
}
