// The FLWOR evaluator. The for, let and window clauses are bound depth
// first in the context's variable set; each combination that passes the
// where condition becomes a tuple of shared, immutable values. Grouping,
// the where after grouping, ordering and the return expression then work
// on whole tuples, binding a tuple's variables again before each
// evaluation. Tuples share item nodes with documents and with each other;
// nothing of a document is copied.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "core/core.h"
#include "core/merge_sort.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"
#include "xquery/xquery.h"

namespace {

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

bool is_synthetic(const quorvel_node* n) {
    return n->kind == kXpathAttributeNode || n->kind == kXpathNamespaceNode || n->kind == kXpathCarrierNode;
}

// A slot's value: a shared value, or one item held without one (the
// pointer with its low bit set): a tree node, or an item of a sequence the
// flwor holds while its tuples do (see for_items). A for clause over a
// document's nodes binds one node per tuple, and a value of its own for
// each (a set and its holder) made the tuples of a large document cost more
// than their nodes.
bool is_lone(const xq_value* v) { return (reinterpret_cast<uintptr_t>(v) & 1) != 0; }

quorvel_node* lone_node(const xq_value* v) {
    return reinterpret_cast<quorvel_node*>(reinterpret_cast<uintptr_t>(v) & ~static_cast<uintptr_t>(1));
}

xq_value* as_lone(quorvel_node* n) { return reinterpret_cast<xq_value*>(reinterpret_cast<uintptr_t>(n) | 1); }

// An integer (a position of a for clause's item or of a window's first or
// last item, or an integer item a for clause binds, as over a range) is
// held in the slot itself too, above two marker bits 10: a value of its own
// for each tuple's integer cost an item, a set and a holder.
bool is_integer(const xq_value* v) { return (reinterpret_cast<uintptr_t>(v) & 3) == 2; }

int64_t integer_of(const xq_value* v) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(v)) >> 2; }

// The integers a slot holds: those the two marker bits leave room for.
constexpr int64_t kHeldIntegerLimit = INT64_C(1) << 61;

xq_value* integer_value(int64_t v) {
    return reinterpret_cast<xq_value*>(static_cast<uintptr_t>(v) << 2 | 2);
}

xq_value* position_value(size_t position) { return integer_value(static_cast<int64_t>(position)); }

// The value of an item that is a plain xs:integer (no derived type, its
// text as the integer writes it) a slot can hold; false for any other.
bool held_integer(const quorvel_node* item, int64_t* out) {
    if (!xpath_integer_item(item, out) || *out >= kHeldIntegerLimit || *out < -kHeldIntegerLimit) return false;
    auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    if (c->type_label) return false;
    // The integer's own text: no sign but a minus, no leading zero ("007",
    // "+7" and "-0" are kept as they are written).
    const char* t = c->text + 2;
    const char* digits = t + (*t == '-');
    return *digits >= '1' ? *digits <= '9' : *digits == '0' && digits == t && !digits[1];
}

// Whether the slot value is a shared value (not a lone node or a position).
bool is_shared(const xq_value* v) { return (reinterpret_cast<uintptr_t>(v) & 3) == 0; }

void slot_retain(xq_value* v) {
    if (v && is_shared(v)) v->refs++;
}

void slot_release(xq_value* v) {
    if (v && is_shared(v)) xq_value_release(v);
}

// The items of a slot's value.
size_t slot_count(const xq_value* v) { return is_shared(v) ? v->set->count : 1; }

// An item of a slot's value that is not a position.
quorvel_node* slot_item(const xq_value* v, size_t i) { return is_lone(v) ? lone_node(v) : v->set->items[i]; }

// The value of the unprefixed attribute `name` of an element item, as
// $v/@name reads it: 1 with *text (the document's), 0 when the element has
// no such attribute, -1 when the item is not an element.
int element_attribute(quorvel_node* item, const char* name, const char** text) {
    if (!is_item(item) || item->kind != QUORVEL_NODE_ELEMENT) return -1;
    auto* e = reinterpret_cast<quorvel_element*>(item);
    for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
        const char* written = quorvel_attribute_get_name(a);
        if (!written || std::strcmp(written, name) != 0) continue;
        const char* value = quorvel_attribute_get_value(e, a);
        *text = value ? value : "";
        return 1;
    }
    return 0;
}

// One sort key of a tuple, typed once when the tuple's keys are made: its
// class and what comparisons read (a number, the seconds of a time of day,
// the text and its first bytes), so a sort parses nothing and compares
// values held in place.
// Booleans, year-month and day-time durations order by their values; a
// key of a type without an order (QNames, NOTATIONs, xs:duration, the
// Gregorian kinds) fails as soon as it meets another key.
enum key_class : int8_t { KEY_EMPTY = 0, KEY_NUMBER, KEY_TIME, KEY_TEXT, KEY_BOOLEAN, KEY_MONTHS, KEY_SECONDS,
                          KEY_UNORDERED };

struct sort_key {
    char* text;  // owned unless borrowed; NULL for an empty key and a number not written out
    uint64_t prefix;  // KEY_TEXT: its first 8 bytes, the first most significant, 0 past its end
    double value;     // KEY_NUMBER: the number; KEY_TIME: the whole seconds of the instant
    double fraction;  // KEY_TIME: the fraction of a second
    int8_t cls;    // key_class
    int8_t typed;  // KEY_TIME: the family tag (instants of two families do not compare);
                   // KEY_TEXT: 'X' for binary octets (as hex digits), 0 for strings
    int8_t borrowed;  // the text is an attribute value the document holds
};
// One tuple: a value (or NULL for unbound) per variable slot, and its sort
// keys while ordering.
struct tuple {
    xq_value** values;
    sort_key* keys;  // one per order by key
};

struct tuple_list {
    tuple* items = nullptr;
    size_t count = 0, capacity = 0;
};

struct join_plan;

struct flwor {
    const quorvel_xquery* q;
    quorvel_xpath_context* c;
    // A stage after a group by: the slots of the stage before it, which
    // come first in every slot array and tuple (0 for the first stage).
    size_t base;
    const char** slots;  // variable name per slot (NULL: none)
    size_t slot_count;
    xq_value** current;  // the values bound during enumeration, one per clause slot
    quorvel_node** position_items;  // per clause slot: the item its positions are bound as, once made
    size_t clause_slots;
    tuple_list tuples;
    size_t order_count;
    sort_key* key_block;     // the keys of every tuple, order_count per tuple
    join_plan* join;         // the where clause's equality join, when it has one
    struct kept_join* kept;  // or the join whose table the evaluation keeps
    bool where_holds;        // the join's table has already decided the where clause
    // Per clause: a let clause whose name stays bound from one tuple to the
    // next (see plan_parked_lets); NULL for none.
    bool* parked;
    struct value_block* blocks;  // where the tuples' value arrays lie
    // Sequences whose items tuples hold without a value of their own, held
    // until the tuples go.
    xq_value** lent;
    size_t lent_count, lent_capacity;
    // The atomic values of let clauses that tuples hold without a value of
    // their own (see evaluate_let); owns them.
    quorvel_xpath_node_set* let_items;
    // Per clause: a let clause's value computed from the tuple's integers
    // (see computed_let), planned at its first tuple; NULL until then.
    struct tuple_template* let_templates;
    int8_t* let_template_state;  // 0 not planned, 1 computed, -1 evaluated
    size_t block_slots;          // slots of the next block
    // Without group by and order by, each tuple's return is evaluated as the
    // tuple is found, and nothing of the tuple is kept: its values go back
    // before the next one is bound. The first result is held as it is (a
    // lone tuple's result is the whole answer), later ones join it in out.
    bool streaming;
    size_t returned;
    quorvel_xpath_result* first;
    quorvel_xpath_node_set* out;
};

// Tuples' value arrays are cut from blocks that live as long as the
// evaluation, not allocated one by one: a large tuple stream then takes a
// few large blocks (less memory touched the first time a query runs, and no
// allocation or release per tuple).
struct value_block {
    value_block* next;
    size_t used, capacity;
    xq_value* slots[1];
};

// A zeroed value array of n slots; NULL when memory runs out.
xq_value** take_values(flwor& f, size_t n) {
    if (!n) n = 1;
    value_block* b = f.blocks;
    if (!b || b->capacity - b->used < n) {
        size_t capacity = std::max(n, f.block_slots ? f.block_slots : size_t{256});
        b = static_cast<value_block*>(quorvel_plain_malloc(sizeof(value_block) + (capacity - 1) * sizeof(xq_value*)));
        if (!b) return nullptr;
        b->next = f.blocks;
        b->used = 0;
        b->capacity = capacity;
        f.blocks = b;
        // Blocks grow with the stream, up to half a megabyte.
        f.block_slots = std::min(capacity * 2, size_t{1} << 16);
    }
    xq_value** values = b->slots + b->used;
    b->used += n;
    std::memset(values, 0, n * sizeof(xq_value*));
    return values;
}

void free_blocks(flwor& f) {
    while (value_block* b = f.blocks) {
        f.blocks = b->next;
        std::free(b);
    }
}

void tuple_free(tuple& t, size_t slots, size_t keys) {
    // The value array lies in the flwor's blocks.
    for (size_t i = 0; t.values && i < slots; i++) slot_release(t.values[i]);
    for (size_t i = 0; t.keys && i < keys; i++)
        if (!t.keys[i].borrowed) std::free(t.keys[i].text);
    // The keys themselves lie in the flwor's one block of keys.
    t.values = nullptr;
    t.keys = nullptr;
}

void fail_oom(flwor& f) { xpath_context_fail_memory(f.c); }

// ---- Binding ------------------------------------------------------------------------------------------

// Binds name to value's items. A variable is bound again for every item and
// every tuple, so a binding the name already has is refilled in place when
// its set owns none of its items and is its own (not shared with a value,
// a join table or a function's parameter); otherwise the binding is made
// afresh, holding the value's set.
bool bind_items(flwor& f, size_t slot, const xq_value* v) {
    const char* name = f.slots[slot];
    if (is_integer(v)) {
        // The slot's own integer item, written again for each binding.
        quorvel_node*& item = f.position_items[slot];
        if (!item) item = xpath_synth_text("\x03N0000000000000000000000000000", 30);
        if (!item) {
            fail_oom(f);
            return false;
        }
        xpath_integer_item_rewrite(item, integer_of(v));
        v = as_lone(item);
    }
    auto* b = const_cast<quorvel_xpath_variable_binding*>(xpath_variable_find(f.c->variables, name));
    if (b && f.c->variables->outer) {
        // A nested FLWOR binds in a scope of its own: a binding of the
        // enclosing expression with that name is shadowed, never refilled.
        bool own = false;
        for (size_t i = 0; i < f.c->variables->count && !own; i++) own = f.c->variables->bindings[i] == b;
        if (!own) b = nullptr;
    }
    quorvel_xpath_node_set* s = b && b->kind == XPATH_BIND_NODESET ? b->value.nodeset : nullptr;
    if (!s || s->owns_attributes || s->owns_namespaces || s->owns_carriers || xpath_nodeset_is_shared(s)) {
        if (b && b->kind != XPATH_BIND_NODESET) xpath_variable_set_remove(f.c->variables, name);
        bool bound;
        if (is_lone(v)) {
            quorvel_xpath_node_set* one = xpath_nodeset_new();
            if (one) one->is_sequence = 1;
            xq_value held{1, one, nullptr};
            bound = one && xpath_nodeset_add_fast(one, lone_node(v)) && xq_bind_value(f.c, name, &held);
            xpath_nodeset_free(one);
        } else {
            bound = xq_bind_value(f.c, name, v);
        }
        if (bound) return true;
        fail_oom(f);
        return false;
    }
    s->count = 0;
    s->is_sequence = 1;
    for (size_t i = 0, n = slot_count(v); i < n; i++)
        if (quorvel_node* item = slot_item(v, i); is_item(item) && !xpath_nodeset_add_fast(s, item)) {
            xpath_variable_set_remove(f.c->variables, name);
            fail_oom(f);
            return false;
        }
    return true;
}

bool bind_slot(flwor& f, size_t slot, xq_value* v) {
    f.current[slot] = v;
    return !f.slots[slot] || bind_items(f, slot, v);
}

// Drops the slot's value; its name stays bound until unbind_slot.
void release_slot(flwor& f, size_t slot) {
    slot_release(f.current[slot]);
    f.current[slot] = nullptr;
}

void unbind_slot(flwor& f, size_t slot) {
    if (f.slots[slot]) {
        // An earlier clause's variable of the same name ("let $s := $s + 1")
        // is seen again; with none the name goes.
        bool restored = false;
        for (size_t j = slot; j-- > 0 && !restored;)
            if (f.slots[j] && f.current[j] && !std::strcmp(f.slots[j], f.slots[slot]))
                restored = bind_items(f, j, f.current[j]);
        if (!restored) xpath_variable_set_remove(f.c->variables, f.slots[slot]);
    }
    release_slot(f, slot);
}

// The items from..to of a sequence, borrowed from it: the value holds the
// sequence, so its synthetic items are not copied for each binding.
xq_value* items_range(xq_value* seq, size_t from, size_t to) {
    const quorvel_xpath_node_set* in = seq->set;
    quorvel_xpath_node_set* s = xpath_nodeset_new_with_capacity(to - from + 1);
    if (!s) return nullptr;
    for (size_t i = from; i <= to; i++)
        if (!xpath_nodeset_add_fast(s, in->items[i])) {
            xpath_nodeset_free(s);
            return nullptr;
        }
    xq_value* v = xq_value_new(s);
    if (v) {
        v->parent = seq;
        seq->refs++;
    }
    return v;
}

// A synthetic item of a sequence as a slot holds it: an integer in the
// slot, anything else borrowed from the sequence.
xq_value* synthetic_item(xq_value* seq, size_t i) {
    int64_t v;
    return held_integer(seq->set->items[i], &v) ? integer_value(v) : items_range(seq, i, i);
}

// Inline: a for clause over a document's nodes takes one per tuple.
inline xq_value* one_item(xq_value* seq, size_t i) {
    quorvel_node* item = seq->set->items[i];
    return is_synthetic(item) ? synthetic_item(seq, i) : as_lone(item);
}


// A synthetic item as a value of its own, holding a copy of it; NULL when
// memory runs out.
xq_value* copied_item(const quorvel_node* item) {
    quorvel_xpath_node_set* one = xpath_nodeset_new();
    quorvel_node* copy = one ? xpath_synthetic_duplicate(item) : nullptr;
    if (one) one->owns_attributes = one->owns_namespaces = one->owns_carriers = 1;
    if (copy && !xpath_nodeset_add_fast(one, copy)) {
        xpath_nodeset_dispose_node(copy);
        copy = nullptr;
    }
    if (!copy) xpath_nodeset_free(one);
    return copy ? xq_value_new(one) : nullptr;
}

// Binds slot to a new value; false (with a message) when it cannot be made.
bool bind_new(flwor& f, size_t slot, xq_value* v) {
    if (!v) {
        fail_oom(f);
        return false;
    }
    return bind_slot(f, slot, v);
}

// The items of an expression's value; NULL when the evaluation fails. A
// variable's value that owns its items is the binding's set itself, shared
// ("for $o in $orders", "let $all := $orders" copy nothing).
xq_value* evaluate_items(flwor& f, quorvel_xpath_tree* tree) {
    if (quorvel_xpath_node_set* shared = tree ? xpath_variable_shared(f.c, tree->root, true) : nullptr) {
        xq_value* v = xq_value_new(shared);
        if (!v) fail_oom(f);
        return v;
    }
    quorvel_xpath_result* r = xq_eval_tree(f.c, tree);
    if (!r) return nullptr;
    xq_value* v = xq_value_take(r);
    if (!v) fail_oom(f);
    return v;
}

// Whether a result is one xs:integer a slot holds, and its value: a number
// of no type or of xs:integer, whole and as its item would write it.
bool integer_result(const quorvel_xpath_result* r, int64_t* out) {
    if (r->kind != XPATH_NUMBER || r->cached_string || (r->type_name && std::strcmp(r->type_name, "xs:integer")))
        return false;
    if (r->exact_integer_set) *out = r->exact_integer;
    else if (r->value.number != std::trunc(r->value.number) || std::fabs(r->value.number) >= kXpathExactDoubleLimit ||
             (r->value.number == 0 && std::signbit(r->value.number)))
        return false;
    else *out = static_cast<int64_t>(r->value.number);
    return *out < kHeldIntegerLimit && *out >= -kHeldIntegerLimit;
}

// A let clause's value: as evaluate_items gives it, or an integer held in
// the slot itself ("let $y := $x - 1" makes no set and holder per tuple).
// Where tuples are kept, one other atomic value ("let $s := string($x)")
// is its item alone, held as a node is (*item set): the caller files it
// among the flwor's let_items when a tuple took it, else disposes of it.
xq_value* evaluate_let(flwor& f, quorvel_xpath_tree* tree, quorvel_node** item) {
    *item = nullptr;
    if (!tree || !tree->root || tree->root->type == AST_VARIABLE) return evaluate_items(f, tree);
    quorvel_xpath_result* r = xq_eval_tree(f.c, tree);
    if (!r) return nullptr;
    int64_t v;
    if (integer_result(r, &v)) {
        xpath_result_free(r);
        return integer_value(v);
    }
    if (!f.streaming && r->kind != XPATH_NODESET && !r->documents) {
        *item = xpath_value_to_item(r, 1);
        xpath_result_free(r);
        if (!*item) fail_oom(f);
        return *item ? as_lone(*item) : nullptr;
    }
    xq_value* value = xq_value_take(r);
    if (!value) fail_oom(f);
    return value;
}

// 1 true, 0 false, -1 failed.
int evaluate_condition(flwor& f, quorvel_xpath_tree* tree) {
    quorvel_xpath_result* r = xq_eval_tree(f.c, tree);
    if (!r) return -1;
    // The effective boolean value: a value that has none (a date, several
    // atomic values) is FORG0006.
    int b = xpath_effective_boolean(f.c, r);
    xpath_result_free(r);
    return b < 0 ? -1 : b ? 1 : 0;
}

// ---- Tuple stream ---------------------------------------------------------------------------------------

bool reserve_tuples(flwor& f, size_t capacity) {
    tuple_list& l = f.tuples;
    void* grown = capacity <= SIZE_MAX / sizeof(tuple) ? quorvel_plain_realloc(l.items, capacity * sizeof(tuple)) : nullptr;
    if (!grown) {
        fail_oom(f);
        return false;
    }
    l.items = static_cast<tuple*>(grown);
    l.capacity = capacity;
    return true;
}

// The outermost for clause reserves a tuple per item (the usual stream:
// one tuple each), so the list is not copied as it grows.
bool append_tuple(flwor& f) {
    tuple_list& l = f.tuples;
    if (l.count == l.capacity && !reserve_tuples(f, l.capacity ? l.capacity * 2 : 8)) return false;
    tuple t{take_values(f, f.slot_count), nullptr};
    if (!t.values) {
        fail_oom(f);
        return false;
    }
    for (size_t i = 0; i < f.slot_count; i++)
        slot_retain(t.values[i] = f.current[i]);
    l.items[l.count++] = t;
    return true;
}

// First slot of each clause.
size_t slot_of(const flwor& f, size_t clause) {
    size_t s = f.base;
    for (size_t i = 0; i < clause && i < f.q->clause_count; i++)
        s += f.q->clauses[i].kind == XQ_CLAUSE_WINDOW ? 5 : f.q->clauses[i].kind == XQ_CLAUSE_FOR ? 2 : 1;
    return s;
}

bool enumerate(flwor& f, size_t depth);

// Window slots: window, start, start position, end, end position.
void unbind_window_ends(flwor& f, size_t base) {
    for (size_t k = 1; k < 5; k++) unbind_slot(f, base + k);
}

bool bind_window_start(flwor& f, size_t base, xq_value* items, size_t s) {
    return bind_new(f, base + 1, one_item(items, s)) && bind_new(f, base + 2, position_value(s + 1));
}

bool bind_window_end(flwor& f, size_t base, xq_value* items, size_t e) {
    return bind_new(f, base + 3, one_item(items, e)) && bind_new(f, base + 4, position_value(e + 1));
}

bool run_window(flwor& f, size_t depth, size_t base) {
    const quorvel_xquery_clause& w = f.q->clauses[depth];
    xq_value* seq = evaluate_items(f, w.window_expr);
    if (!seq) return false;
    const quorvel_xpath_node_set* items = seq->set;
    size_t n = items->count;
    bool ok = true;
    // Whether a window may start at s.
    auto starts_at = [&](size_t s, int* verdict) {
        if (!w.start_when) {
            *verdict = 1;
            return true;
        }
        unbind_window_ends(f, base);
        if (!bind_window_start(f, base, seq, s)) return false;
        *verdict = evaluate_condition(f, w.start_when);
        unbind_window_ends(f, base);
        return *verdict >= 0;
    };
    size_t s = 0;
    while (ok && s < n) {
        int verdict = 0;
        if (!(ok = starts_at(s, &verdict))) break;
        if (!verdict) {
            s++;
            continue;
        }
        // The window ends at the first item, from its start item on, where
        // the end condition holds; without an end condition a tumbling
        // window ends before the next item where one starts.
        size_t end = n - 1;
        if (w.end_when) {
            for (size_t e = s; ok && e < n; e++) {
                unbind_window_ends(f, base);
                if (!(ok = bind_window_start(f, base, seq, s) && bind_window_end(f, base, seq, e))) break;
                int held = evaluate_condition(f, w.end_when);
                unbind_window_ends(f, base);
                if (held < 0) ok = false;
                if (held > 0) {
                    end = e;
                    break;
                }
            }
        } else if (!w.sliding) {
            for (size_t t = s + 1; ok && t < n; t++) {
                int next = 0;
                if (!(ok = starts_at(t, &next))) break;
                if (next) {
                    end = t - 1;
                    break;
                }
            }
        }
        if (!ok) break;
        ok = bind_new(f, base, items_range(seq, s, end)) && bind_window_start(f, base, seq, s) &&
             bind_window_end(f, base, seq, end) && enumerate(f, depth + 1);
        unbind_window_ends(f, base);
        unbind_slot(f, base);
        s = w.sliding ? s + 1 : end + 1;
    }
    unbind_window_ends(f, base);
    xq_value_release(seq);
    return ok;
}

// ---- Equality joins -----------------------------------------------------------------------------------

// A where clause that compares a key of the last for clause's item with a
// key of the earlier bindings (where $a/@k = $b/@k) runs on a table of the
// inner sequence's keys, made once per evaluation, instead of testing the
// condition for every pair. The table only picks candidates: each is still
// tested with the whole condition, so an answer can only differ from the
// plain loop's if two keys the comparison finds equal were filed apart.
// Keys are filed as strings (node values and untagged strings, which
// compare by code points whenever one of them is not shaped like a time, a
// date or a duration) or as numbers (integers, decimals and doubles, by
// their double value); anything else, or a side whose keys mix the two,
// runs the plain loop.

enum join_class : char { JOIN_NONE = 0, JOIN_STRING = 'S', JOIN_NUMBER = 'N' };

struct join_entry {
    uint64_t hash;
    size_t item;       // position in the inner sequence
    const char* text;  // NULL for a number
    char* owned;       // text when the entry owns it; NULL when the document does
    double number;
};

struct join_plan {
    size_t clause = 0;                                  // the inner for clause
    const quorvel_xpath_ast_node* outer_key = nullptr;  // the side without the inner variable
    const quorvel_xpath_ast_node* inner_key = nullptr;
    // A side written $v/@name is read from the element $v holds, without
    // binding or evaluating anything: its slot and the attribute's name
    // (NULL: the side is evaluated).
    size_t outer_slot = 0, inner_slot = 0;
    const char* outer_attribute = nullptr;
    const char* inner_attribute = nullptr;
    bool built = false, usable = false;
    // The where clause is the comparison alone: with both sides read from
    // the elements the table's match is its answer.
    bool whole_condition = false;
    xq_value* inner = nullptr;  // the inner sequence, evaluated once
    join_class kind = JOIN_NONE;
    join_entry* entries = nullptr;  // sorted by hash, then item
    size_t entry_count = 0, entry_capacity = 0;
    // The candidates of one outer binding, in a buffer kept for the next.
    size_t* picked = nullptr;
    size_t picked_capacity = 0;
};

void join_plan_free(join_plan& p) {
    for (size_t i = 0; i < p.entry_count; i++) std::free(p.entries[i].owned);
    std::free(p.entries);
    p.entries = nullptr;
    p.entry_count = p.entry_capacity = 0;
    xq_value_release(p.inner);
    p.inner = nullptr;
    std::free(p.picked);
    p.picked = nullptr;
    p.picked_capacity = 0;
}

bool attribute_key(const flwor& f, const quorvel_xpath_ast_node* n, size_t* slot, const char** name);

bool is_nested_call(const quorvel_xpath_ast_node* n) {
    return n->type == AST_FUNCTION_CALL && n->text && !std::strncmp(n->text, kXqNestedPrefix, sizeof kXqNestedPrefix - 1);
}

// Whether the expression reads the variable; a nested FLWOR may read any.
bool refers_to(const quorvel_xpath_ast_node* n, const char* name) {
    if (!n) return false;
    if (n->type == AST_VARIABLE && n->text && !std::strcmp(n->text, name)) return true;
    if (is_nested_call(n)) return true;
    for (size_t i = 0; i < n->count; i++)
        if (refers_to(n->children[i], name)) return true;
    return false;
}

// Whether the expression may make new nodes or call a function of the
// query's prolog (which may): evaluated once, such a sequence would share
// its nodes between bindings that each had their own.
bool may_construct(const quorvel_xpath_ast_node* n, const quorvel_xquery* q) {
    if (!n) return false;
    if (q->prolog) q = q->prolog;
    if (is_nested_call(n)) return true;
    if (n->type == AST_OPERATOR) {
        int op = static_cast<int>(n->number);
        if (op >= OP_ELEMENT && op <= OP_COMMENT) return true;
        if (op == OP_DYNAMIC_CALL || op == OP_INLINE_FUNCTION || op == OP_FUNCTION_REF) return true;
    }
    if (n->type == AST_FUNCTION_CALL && n->text)
        for (size_t d = 0; d < q->decl_count; d++)
            if (q->decls[d].kind == XQ_DECL_FUNCTION && q->decls[d].name && !std::strcmp(q->decls[d].name, n->text))
                return true;
    for (size_t i = 0; i < n->count; i++)
        if (may_construct(n->children[i], q)) return true;
    return false;
}

bool is_operator(const quorvel_xpath_ast_node* n, int op) {
    return n && n->type == AST_OPERATOR && static_cast<int>(n->number) == op && n->count == 2;
}

// Sets up the plan when the query's shape allows one: the last clause a
// for clause without a position, whose sequence no clause variable changes,
// and a where clause that is (or begins with the conjunct) A = B, where one
// side reads the inner variable and no other clause variable and the
// other side does not read the inner variable.
bool plan_join(const flwor& f, join_plan& p) {
    const quorvel_xquery* q = f.q;
    if (q->clause_count < 2 || !q->where || !q->where->root || xpath_join_tables_are_off()) return false;
    size_t last = q->clause_count - 1;
    const quorvel_xquery_clause& cl = q->clauses[last];
    if (cl.kind != XQ_CLAUSE_FOR || cl.pos_var || cl.allowing_empty || !cl.var || !cl.expr || !cl.expr->root)
        return false;
    size_t base = slot_of(f, last);
    for (size_t s = 0; s < base; s++)
        if (f.slots[s] && (!std::strcmp(f.slots[s], cl.var) || refers_to(cl.expr->root, f.slots[s]))) return false;
    if (refers_to(cl.expr->root, cl.var) || may_construct(cl.expr->root, q)) return false;
    const quorvel_xpath_ast_node* eq = q->where->root;
    while (is_operator(eq, OP_AND)) eq = eq->children[0];
    if (!is_operator(eq, OP_EQ)) return false;
    for (int side = 0; side < 2; side++) {
        const quorvel_xpath_ast_node* inner = eq->children[side];
        const quorvel_xpath_ast_node* outer = eq->children[1 - side];
        if (!refers_to(inner, cl.var) || refers_to(outer, cl.var)) continue;
        bool alone = true;
        for (size_t s = 0; s < base && alone; s++)
            if (f.slots[s] && refers_to(inner, f.slots[s])) alone = false;
        if (!alone || may_construct(inner, q)) continue;
        p.clause = last;
        p.inner_key = inner;
        p.outer_key = outer;
        if (!attribute_key(f, inner, &p.inner_slot, &p.inner_attribute) || p.inner_slot != base)
            p.inner_attribute = nullptr;
        if (!attribute_key(f, outer, &p.outer_slot, &p.outer_attribute) || p.outer_slot >= base)
            p.outer_attribute = nullptr;
        p.whole_condition = eq == q->where->root;
        return true;
    }
    return false;
}

// Keys come from documents: the tables' seeded hash, so that keys built to
// share one value under a fixed hash spread as any others do.
uint64_t join_hash_text(const char* s, size_t n) { return quorvel_table_hash(s, n); }

uint64_t join_hash_number(double d) {
    if (d == 0) d = 0;  // -0 files with 0
    if (std::isnan(d)) d = NAN;
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdull;
    return bits ^ (bits >> 33);
}

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// A string that two-string comparisons read as a duration, a time or a
// date rather than as code points.
bool shaped_string(const char* t) {
    double v;
    if (quorvel_dur_try_seconds(t, &v) || quorvel_dur_try_months(t, &v)) return true;
    size_t n = std::strlen(t);
    return is_digit_char(t[0]) && (std::strchr(t, ':') || (n > 7 && t[4] == '-' && t[7] == '-'));
}

// One key item: its class and its text (owned) or number. JOIN_NONE for an
// item that cannot be filed; *skip for one that equals nothing (the empty
// marker) or a failure to allocate (*oom).
join_class join_key(const quorvel_node* item, char** text, double* number, bool* is_string, bool* skip, bool* oom) {
    *text = nullptr;
    *skip = *oom = *is_string = false;
    if (!is_item(item)) {
        *skip = true;
        return JOIN_NONE;
    }
    if (item->kind == kXpathCarrierNode) {
        auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        if (car->ref_kind != XPATH_REF_NONE) return JOIN_NONE;
        const char* t = car->text ? car->text : "";
        if (t[0] != kXpathTagMark) {
            *is_string = true;
            if (!(*text = xpath_plain_strdup(t))) *oom = true;
            return JOIN_STRING;
        }
        switch (t[1]) {
        case 'U':
            if (!(*text = xpath_plain_strdup(t + 2))) *oom = true;
            return JOIN_STRING;
        case kXpathTagInteger:
        case kXpathTagDecimal:
        case kXpathTagDouble:
            *number = xpath_string_to_number(t + 2);
            return JOIN_NUMBER;
        case kXpathTagEmpty:
            if (!t[2]) *skip = true;
            return JOIN_NONE;
        default:
            return JOIN_NONE;
        }
    }
    if (item->kind == kXpathNamespaceNode) return JOIN_NONE;
    if (!(*text = get_node_text(item))) *oom = true;
    return JOIN_STRING;
}

uint64_t join_hash(join_class kind, const char* text, double number) {
    return kind == JOIN_NUMBER ? join_hash_number(number) : join_hash_text(text, std::strlen(text));
}

bool join_same(const join_entry& e, join_class kind, const char* text, double number) {
    if (kind == JOIN_NUMBER) {
        double a = e.number == 0 ? 0 : e.number, b = number == 0 ? 0 : number;
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
        return a == b;
    }
    return !std::strcmp(e.text, text);
}

// The value of one side of the join condition in the current bindings;
// NULL when it fails.
xq_value* join_side(flwor& f, const quorvel_xpath_ast_node* side) {
    quorvel_xpath_tree* saved = f.c->tree;
    f.c->tree = f.q->where;
    quorvel_xpath_result* r = evaluate_expr(f.c, side);
    f.c->tree = saved;
    if (!r) return nullptr;
    return xq_value_take(r);
}

bool add_join_entry(join_plan& p, const join_entry& e) {
    if (p.entry_count == p.entry_capacity) {
        size_t capacity = p.entry_capacity ? p.entry_capacity * 2 : 64;
        void* grown = quorvel_plain_realloc(p.entries, capacity * sizeof(join_entry));
        if (!grown) return false;
        p.entries = static_cast<join_entry*>(grown);
        p.entry_capacity = capacity;
    }
    p.entries[p.entry_count++] = e;
    return true;
}

// Evaluates the inner sequence and files every item under its keys. False
// when the plain loop must run instead (nothing is then kept).
bool build_join(flwor& f, join_plan& p, size_t base) {
    p.built = true;
    const quorvel_xquery_clause& cl = f.q->clauses[p.clause];
    p.inner = evaluate_items(f, cl.expr);
    if (!p.inner) return false;
    const quorvel_xpath_node_set* items = p.inner->set;
    bool ok = true;
    for (size_t i = 0; ok && i < items->count; i++) {
        if (!is_item(items->items[i])) continue;
        const char* direct = nullptr;
        if (int found = p.inner_attribute ? element_attribute(items->items[i], p.inner_attribute, &direct) : -1;
            found >= 0) {
            // An attribute's value files as a string, held by the document.
            if (found && (ok = !p.kind || p.kind == JOIN_STRING)) {
                p.kind = JOIN_STRING;
                ok = add_join_entry(p, join_entry{join_hash_text(direct, std::strlen(direct)), i, direct, nullptr, 0});
            }
            continue;
        }
        if (!(ok = bind_new(f, base, one_item(p.inner, i)))) break;
        xq_value* keys = join_side(f, p.inner_key);
        release_slot(f, base);
        if (!keys) {
            ok = false;
            break;
        }
        for (size_t k = 0; ok && k < keys->set->count; k++) {
            char* text;
            double number = 0;
            bool is_string, skip, oom;
            join_class kind = join_key(keys->set->items[k], &text, &number, &is_string, &skip, &oom);
            if (skip) continue;
            if (oom || kind == JOIN_NONE || (p.kind && kind != p.kind)) {
                std::free(text);
                ok = false;
                break;
            }
            p.kind = kind;
            if (!add_join_entry(p, join_entry{join_hash(kind, text, number), i, text, text, number})) {
                std::free(text);
                ok = false;
                break;
            }
        }
        xq_value_release(keys);
    }
    unbind_slot(f, base);
    if (!ok) {
        join_plan_free(p);
        return false;
    }
    std::sort(p.entries, p.entries + p.entry_count, [](const join_entry& a, const join_entry& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.item < b.item;
    });
    p.usable = true;
    return true;
}

// The inner for clause through the table: 1 done, 0 failed, -1 the plain
// loop must run for these bindings.
int run_join(flwor& f, join_plan& p, size_t depth, size_t base) {
    if (!p.built && !build_join(f, p, base)) return -1;
    if (!p.usable) return -1;
    size_t picked_count = 0;
    // Adds the inner items filed under one key; false when memory runs out.
    auto pick = [&](join_class kind, const char* text, double number) {
        uint64_t h = join_hash(kind, text, number);
        join_entry* e = std::lower_bound(p.entries, p.entries + p.entry_count, h,
                                         [](const join_entry& x, uint64_t v) { return x.hash < v; });
        for (; e < p.entries + p.entry_count && e->hash == h; e++) {
            if (!join_same(*e, kind, text, number)) continue;
            if (picked_count == p.picked_capacity) {
                size_t capacity = p.picked_capacity ? p.picked_capacity * 2 : 16;
                void* grown = quorvel_plain_realloc(p.picked, capacity * sizeof(size_t));
                if (!grown) return false;
                p.picked = static_cast<size_t*>(grown);
                p.picked_capacity = capacity;
            }
            p.picked[picked_count++] = e->item;
        }
        return true;
    };
    int verdict = 1;
    const char* direct = nullptr;
    int found = -1;
    if (p.outer_attribute) {
        const xq_value* v = f.current[p.outer_slot];
        if (v && !is_integer(v) && slot_count(v) == 1)
            found = element_attribute(slot_item(v, 0), p.outer_attribute, &direct);
    }
    if (found == 1) {
        // No entries: nothing to pick; entries of numbers: the plain loop.
        if (p.kind == JOIN_STRING) verdict = pick(JOIN_STRING, direct, 0) ? 1 : -1;
        else if (p.kind) verdict = -1;
    } else if (found < 0) {
        xq_value* keys = join_side(f, p.outer_key);
        if (!keys) return -1;
        for (size_t k = 0; verdict == 1 && k < keys->set->count; k++) {
            char* text;
            double number = 0;
            bool is_string, skip, oom;
            join_class kind = join_key(keys->set->items[k], &text, &number, &is_string, &skip, &oom);
            if (skip) continue;
            if (oom || kind == JOIN_NONE || (p.kind && kind != p.kind) || (is_string && shaped_string(text)) ||
                !pick(kind, text, number))
                verdict = -1;
            std::free(text);
        }
        xq_value_release(keys);
    }
    if (verdict < 0) return -1;
    // Candidates in the inner sequence's order, each once; the where
    // clause decides on each as the loop would. The join's clause is the
    // last one, so nothing below runs this plan again while they are read.
    size_t* picked = p.picked;
    std::sort(picked, picked + picked_count);
    bool ok = true;
    const quorvel_xpath_node_set* items = p.inner->set;
    // Two attribute values compare as their texts, as the table matched
    // them, unless a schema gives the attributes types. An inner item read
    // the other way (not an element) is still tested.
    bool decided = found == 1 && p.whole_condition && p.inner_attribute && !f.c->node_type;
    for (size_t i = 0; ok && i < picked_count; i++) {
        if (i && picked[i] == picked[i - 1]) continue;
        quorvel_node* item = items->items[picked[i]];
        f.where_holds = decided && is_item(item) && item->kind == QUORVEL_NODE_ELEMENT;
        ok = bind_new(f, base, one_item(p.inner, picked[i])) && enumerate(f, depth + 1);
        f.where_holds = false;
        release_slot(f, base);
    }
    unbind_slot(f, base + 1);
    unbind_slot(f, base);
    return ok ? 1 : 0;
}

// ---- Joins whose table outlives the FLWOR -------------------------------------------------------------

// A FLWOR evaluated again and again (nested in another's return or let
// clause, or in a function body called per item) whose where clause
// compares a key of a for clause's item with a value of the bindings before
// it: the for clause runs over a fixed path (//order), so its table is
// named by the where clause's comparison and kept for the whole evaluation
// of the query, and each evaluation of the FLWOR looks up its value instead
// of comparing at every item. A for clause over a variable ($orders, bound
// by an enclosing let, the prolog or a function call) keeps its table
// while the variable holds the same items. The table only picks the items:
// every clause after the for clause, the whole where clause, order by and
// return then run on those alone, in the sequence's order, as the loop
// would on them.
struct kept_join {
    size_t clause = 0;  // the for clause
    const quorvel_xpath_ast_node* eq = nullptr;
    const quorvel_xpath_ast_node* key = nullptr;  // read at the item; NULL: the item itself
    quorvel_xpath_tree* key_tree = nullptr;
    const quorvel_xpath_ast_node* probe = nullptr;  // the side the table is searched with
    const char* head = nullptr;  // the variable a sequence $v/... starts from; NULL: a path from the root
    bool held = false;             // the sequence is head's value itself ($v alone)
    bool whole_condition = false;  // the where clause is the comparison alone
};

// The clause whose variable name is as seen from clause `before` on
// (SIZE_MAX: none of this stage's).
size_t clause_binding(const flwor& f, const char* name, size_t before) {
    for (size_t i = before; i-- > 0;) {
        size_t from = slot_of(f, i), to = slot_of(f, i + 1);
        for (size_t s = from; s < to; s++)
            if (f.slots[s] && !std::strcmp(f.slots[s], name)) return s == from ? i : SIZE_MAX - 1;
    }
    return SIZE_MAX;
}

// Reads a side of the comparison as a key of a for clause's item: the
// for variable itself, a relative path from it ($o/@cust), or a let
// variable bound to either (let $k := $o/@cust), through lets of lets.
// False when the side is anything else.
bool key_of_item(const flwor& f, const quorvel_xpath_ast_node* n, quorvel_xpath_tree* tree, size_t before, int depth,
                 kept_join& p) {
    if (!n || depth > 8) return false;
    if (n->type == AST_VARIABLE && n->text) {
        size_t i = clause_binding(f, n->text, before);
        if (i >= f.q->clause_count) return false;
        const quorvel_xquery_clause& cl = f.q->clauses[i];
        if (!cl.expr || !cl.expr->root) return false;
        if (cl.kind == XQ_CLAUSE_LET) return key_of_item(f, cl.expr->root, cl.expr, i, depth + 1, p);
        if (cl.kind != XQ_CLAUSE_FOR || cl.pos_var || cl.allowing_empty) return false;
        p.clause = i;
        p.key = nullptr;
        p.key_tree = nullptr;
        return true;
    }
    if (n->type == AST_FILTER_PATH && n->count == 2 && n->children[0]->type == AST_VARIABLE &&
        n->children[1]->type == AST_RELATIVE_PATH) {
        if (!key_of_item(f, n->children[0], tree, before, depth + 1, p) || p.key) return false;
        p.key = n->children[1];
        p.key_tree = tree;
        return true;
    }
    return false;
}

// The comparisons the where clause requires: its "and" operands, down.
void conjuncts(const quorvel_xpath_ast_node* n, const quorvel_xpath_ast_node** out, size_t* count, size_t room) {
    if (is_operator(n, OP_AND)) {
        conjuncts(n->children[0], out, count, room);
        conjuncts(n->children[1], out, count, room);
    } else if (*count < room && is_operator(n, OP_EQ)) {
        out[(*count)++] = n;
    }
}

bool plan_kept_join(const flwor& f, kept_join& p) {
    const quorvel_xquery* q = f.q;
    if (!q->where || !q->where->root || xpath_join_tables_are_off()) return false;
    constexpr size_t kRoom = 16;
    const quorvel_xpath_ast_node* eqs[kRoom];
    size_t eq_count = 0;
    conjuncts(q->where->root, eqs, &eq_count, kRoom);
    for (size_t e = 0; e < eq_count; e++)
        for (int side = 0; side < 2; side++) {
            kept_join k;
            if (!key_of_item(f, eqs[e]->children[side], q->where, q->clause_count, 0, k)) continue;
            // The query's own FLWOR reaches its first clause once: no
            // table pays for itself there.
            if (!q->prolog && k.clause == 0) continue;
            const quorvel_xquery_clause& cl = q->clauses[k.clause];
            const quorvel_xpath_ast_node* sequence = cl.expr->root;
            // A sequence held in a variable: its table is named by the
            // variable's value at each evaluation, wherever it was bound.
            k.held = sequence->type == AST_VARIABLE && sequence->text;
            if (k.held) k.head = sequence->text;
            if ((!k.held && !xpath_join_fixed_sequence(f.c, sequence, &k.head)) || !xpath_join_plain_key(f.c, k.key))
                continue;
            // The other side holds still while the for clause runs: it
            // reads no variable bound there or later (nor calls a nested
            // FLWOR, which may read any). So does the sequence's start.
            const quorvel_xpath_ast_node* probe = eqs[e]->children[1 - side];
            bool still = !k.head || k.held || clause_binding(f, k.head, k.clause) == SIZE_MAX;
            for (size_t s = slot_of(f, k.clause); s < f.clause_slots && still; s++)
                if (f.slots[s] && refers_to(probe, f.slots[s])) still = false;
            if (!still) continue;
            k.eq = eqs[e];
            k.probe = probe;
            k.whole_condition = eqs[e] == q->where->root;
            p = k;
            return true;
        }
    return false;
}

// The kept join's for clause: 1 done, 0 failed, -1 the plain loop must run
// (the table is made on the second search, or the values cannot be looked
// up).
int run_kept_join(flwor& f, const kept_join& p, size_t depth, size_t base) {
    const quorvel_xquery_clause& cl = f.q->clauses[p.clause];
    quorvel_node* start = nullptr;
    const quorvel_xpath_node_set* held = nullptr;
    if (p.held) {
        // The variable's items now; a value bound with a type of its own
        // (or none) leaves the loop to answer.
        const char* name = p.head[0] == '$' ? p.head + 1 : p.head;
        const quorvel_xpath_variable_binding* b = xpath_variable_find(f.c->variables, name);
        if (!b || b->kind != XPATH_BIND_NODESET || b->type_name || !b->value.nodeset) return -1;
        held = b->value.nodeset;
    } else if (p.head) {
        // The table is named by the node the sequence starts from: only a
        // document node, so that a start that changes with every
        // evaluation (an element of the enclosing loop) makes no tables.
        const quorvel_xpath_variable_binding* b = xpath_variable_find(f.c->variables, p.head);
        if (!b || b->kind != XPATH_BIND_NODESET || !b->value.nodeset || b->value.nodeset->count != 1) return -1;
        start = b->value.nodeset->items[0];
        if (!is_item(start) || start->kind != QUORVEL_NODE_DOCUMENT) return -1;
    }
    xpath_join_request request{p.eq, f.q->where, cl.expr->root, cl.expr, p.key, p.key_tree, p.probe, start, held};
    const quorvel_xpath_node_set* domain = nullptr;
    uint32_t* picks = nullptr;
    size_t pick_count = 0;
    bool by_text = false;
    int verdict = xpath_join_pick(f.c, request, &domain, &picks, &pick_count, &by_text);
    if (verdict <= 0) return verdict < 0 ? 0 : -1;
    bool ok = true;
    for (size_t i = 0; ok && i < pick_count; i++) {
        quorvel_node* item = domain->items[picks[i]];
        xq_value* v;
        if (is_synthetic(item)) {
            v = copied_item(item);
        } else {
            v = as_lone(item);
        }
        // The where clause is the comparison alone and its values were
        // looked up by their text: the items picked are its answer.
        f.where_holds = by_text && p.whole_condition;
        ok = bind_new(f, base, v) && enumerate(f, depth + 1);
        f.where_holds = false;
        release_slot(f, base);
    }
    std::free(picks);
    unbind_slot(f, base + 1);
    unbind_slot(f, base);
    return ok ? 1 : 0;
}

// The return of the tuple bound now, added to the streamed answer.
bool stream_return(flwor& f) {
    quorvel_xpath_result* r = xq_eval_tree(f.c, f.q->body);
    if (!r) return false;
    if (f.returned++ == 0) {
        f.first = r;
        return true;
    }
    if (!f.out) {
        f.out = xpath_nodeset_new();
        if (!f.out) {
            xpath_result_free(r);
            fail_oom(f);
            return false;
        }
        f.out->owns_attributes = f.out->owns_namespaces = f.out->owns_carriers = f.out->is_sequence = 1;
        quorvel_xpath_result* held = f.first;
        f.first = nullptr;
        if (!xpath_sequence_append(f.out, held, 1)) {
            xpath_result_free(r);
            fail_oom(f);
            return false;
        }
    }
    if (!xpath_sequence_append(f.out, r, 1)) {
        fail_oom(f);
        return false;
    }
    if (f.out->count > kXpathMaxNodesetCapacity) {
        xpath_context_fail(f.c, "Sequence of more than %zu items", kXpathMaxNodesetCapacity);
        return false;
    }
    return true;
}

// The items a for clause walks: a sequence's, or the integers of a range
// of two integers, none of them made (each is held in its tuple's slot).
// A sequence's atomic values and other synthetic items are lent to the
// tuples as its nodes are, when the sequence outlives them (lend): a
// value of its own per item cost a set and a holder per tuple.
struct for_items {
    xq_value* seq;  // NULL for a range
    quorvel_node* const* items;  // the sequence's items
    int64_t low;
    size_t count;
    bool lend;
    bool skipped(size_t i) const { return items && !is_item(items[i]); }
    xq_value* item(size_t i) const {
        if (!items) return integer_value(low + static_cast<int64_t>(i));
        if (!is_synthetic(items[i])) return as_lone(items[i]);
        int64_t v;
        if (held_integer(items[i], &v)) return integer_value(v);
        return lend ? as_lone(items[i]) : items_range(seq, i, i);
    }
};

// Keeps seq (one more reference) until the flwor's tuples go; false when
// memory runs out.
bool lend_sequence(flwor& f, xq_value* seq) {
    if (f.lent_count == f.lent_capacity) {
        size_t capacity = f.lent_capacity ? f.lent_capacity * 2 : 8;
        void* grown = quorvel_plain_realloc(f.lent, capacity * sizeof(xq_value*));
        if (!grown) return false;
        f.lent = static_cast<xq_value**>(grown);
        f.lent_capacity = capacity;
    }
    seq->refs++;
    f.lent[f.lent_count++] = seq;
    return true;
}

bool is_string_call(const quorvel_xpath_ast_node* n) {
    return n && n->count == 1 && xpath_standard_call(n, "string");
}

// The slot below limit that binds a variable an expression names: the
// clause that binds the name last is the one in scope. False for a
// variable bound outside the FLWOR.
bool variable_slot(const flwor& f, const quorvel_xpath_ast_node* n, size_t limit, size_t* slot) {
    const char* name = n->text[0] == '$' ? n->text + 1 : n->text;
    for (size_t i = limit < f.slot_count ? limit : f.slot_count; i-- > 0;)
        if (f.slots[i] && !std::strcmp(f.slots[i], name)) {
            *slot = i;
            return true;
        }
    return false;
}

// An atomic value made of the tuple's integers (see xpath_integer_template):
// its leaves are the FLWOR's variables, read from the slots that bind them.
constexpr int kTupleTemplateVariables = 4;
struct tuple_template {
    xpath_integer_template shape;
    const flwor* f = nullptr;
    size_t limit = 0;  // variables of the slots below
    int variable_count = 0;
    const quorvel_xpath_ast_node* variables[kTupleTemplateVariables];
    size_t variable_slots[kTupleTemplateVariables];
    xq_value* const* values = nullptr;  // the tuple read now
};

bool tuple_leaf(void* data, const quorvel_xpath_ast_node* e, int64_t* out) {
    auto* t = static_cast<tuple_template*>(data);
    if (e->type != AST_VARIABLE || !e->text) return false;
    if (!out) {
        size_t slot;
        if (t->variable_count == kTupleTemplateVariables || !variable_slot(*t->f, e, t->limit, &slot)) return false;
        t->variables[t->variable_count] = e;
        t->variable_slots[t->variable_count++] = slot;
        return true;
    }
    for (int i = 0; i < t->variable_count; i++)
        if (t->variables[i] == e) {
            const xq_value* v = t->values[t->variable_slots[i]];
            if (!v || !is_integer(v)) return false;
            *out = integer_of(v);
            return true;
        }
    return false;
}

// Whether n is such a value over the slots below limit (texts when text).
bool plan_tuple_template(const flwor& f, const quorvel_xpath_ast_node* n, size_t limit, bool text, tuple_template& t) {
    t = tuple_template{};
    t.f = &f;
    t.limit = limit;
    return xpath_plan_integer_template(n, text, tuple_leaf, &t, &t.shape);
}

// The value for a tuple's values: an integer a slot holds, or a text.
// False where the evaluation has more to say.
bool read_tuple_template(tuple_template& t, xq_value* const* values, int64_t* integer, char* text, size_t* length) {
    t.values = values;
    return xpath_integer_template_value(t.shape, tuple_leaf, &t, integer, text, length) &&
           (!t.shape.integer || (*integer < kHeldIntegerLimit && *integer >= -kHeldIntegerLimit));
}

// A for clause's expression as a range it can walk without making its
// items: "A to B" of integers a slot holds, not empty, and no longer than
// a sequence can be (a longer one is evaluated, and refused).
bool walked_range(flwor& f, const quorvel_xpath_tree* expr, for_items* out) {
    int64_t low, high;
    if (!expr || !xpath_integer_range(f.c, expr->root, &low, &high) || low > high || low < -kHeldIntegerLimit ||
        high >= kHeldIntegerLimit || static_cast<uint64_t>(high - low) >= kXpathMaxNodesetCapacity)
        return false;
    *out = for_items{nullptr, nullptr, low, static_cast<size_t>(high - low) + 1, false};
    return true;
}

// The let clauses after a for clause that tuple values compute (see
// run_for): every clause after it, when each is one; false otherwise.
constexpr size_t kTupleLets = 4;
bool tuple_lets(const flwor& f, size_t depth, tuple_template* lets, size_t* count) {
    *count = 0;
    for (size_t i = depth + 1; i < f.q->clause_count; i++) {
        const quorvel_xquery_clause& cl = f.q->clauses[i];
        if (cl.kind != XQ_CLAUSE_LET || *count == kTupleLets || !cl.expr || !cl.expr->root ||
            !plan_tuple_template(f, cl.expr->root, slot_of(f, i), true, lets[*count]))
            return false;
        ++*count;
    }
    return true;
}

// The last for clause of a stream that is kept (to be grouped or ordered)
// and has no where clause, or one followed only by let clauses of values
// computed from the tuple's integers (let $k := $x mod 10, let $s := 'k' ||
// $x idiv 2): nothing is evaluated while its variables hold an item, so
// only the tuple takes them, and the lets' values are computed from the
// tuple's; they are bound when the tuples are. A tuple whose lets cannot be
// computed so (no integer, a zero divisor) takes the usual way. Out of
// line, so that its locals stay off the frames of the clauses nested
// above it. *handled false (and nothing done) for clauses of another shape.
[[gnu::noinline]] bool run_kept_for(flwor& f, size_t depth, size_t base, const for_items& in, bool* handled) {
    *handled = false;
    tuple_template lets[kTupleLets];
    size_t let_count = 0;
    if (!tuple_lets(f, depth, lets, &let_count)) return false;
    *handled = true;
    const quorvel_xquery_clause& cl = f.q->clauses[depth];
    bool ok = true;
    bool bound = false;
    const size_t first_let = base + 2;
    for (size_t i = 0; ok && i < in.count; i++) {
        if (in.skipped(i)) continue;
        xq_value* item = in.item(i);
        if (!item) {
            fail_oom(f);
            ok = false;
            break;
        }
        f.current[base] = item;
        if (cl.pos_var) f.current[base + 1] = position_value(i + 1);
        quorvel_node* made[kTupleLets];
        size_t made_count = 0;
        size_t computed = 0;
        for (; computed < let_count; computed++) {
            int64_t v;
            char buffer[kXpathTemplateText];
            size_t length;
            if (!read_tuple_template(lets[computed], f.current, &v, buffer, &length)) break;
            if (!lets[computed].shape.integer) {
                quorvel_node* text = xpath_synth_text(buffer, length);
                if (!text) {
                    fail_oom(f);
                    ok = false;
                    break;
                }
                made[made_count++] = text;
                f.current[first_let + computed] = as_lone(text);
            } else {
                f.current[first_let + computed] = integer_value(v);
            }
        }
        bool kept = false;
        if (ok && computed == let_count) {
            kept = ok = append_tuple(f);
        } else if (ok) {
            for (size_t k = 0; k < computed; k++) f.current[first_let + k] = nullptr;
            ok = bind_slot(f, base, item) && (!cl.pos_var || bind_new(f, base + 1, position_value(i + 1))) &&
                 enumerate(f, depth + 1);
            bound = true;
        }
        for (size_t k = 0; k < let_count; k++) f.current[first_let + k] = nullptr;
        // The strings the tuple took are kept with the FLWOR's other let items.
        for (size_t k = 0; k < made_count; k++) {
            if (kept) {
                if (!f.let_items && (f.let_items = xpath_nodeset_new()))
                    f.let_items->owns_attributes = f.let_items->owns_namespaces = f.let_items->owns_carriers = 1;
                if (f.let_items && xpath_nodeset_add_fast(f.let_items, made[k])) continue;
                fail_oom(f);
                ok = false;
            }
            xpath_nodeset_dispose_node(made[k]);
        }
        release_slot(f, base + 1);
        release_slot(f, base);
    }
    if (bound) {
        unbind_slot(f, base + 1);
        unbind_slot(f, base);
    }
    return ok;
}

// A for clause's tuples. A for clause over a single atomic value binds it
// once, at position 1. Each item's binding refills the previous one; the
// names go after the last item.
bool run_for(flwor& f, size_t depth, size_t base, const for_items& in) {
    const quorvel_xquery_clause& cl = f.q->clauses[depth];
    bool ok = true;
    if (cl.allowing_empty) {
        bool any = false;
        for (size_t i = 0; !any && i < in.count; i++) any = !in.skipped(i);
        if (!any) {
            // "allowing empty": one tuple, the variable bound to the empty
            // sequence and its position to 0 (the slot holds the sequence
            // until it is unbound).
            in.seq->refs++;
            ok = bind_slot(f, base, in.seq) && (!cl.pos_var || bind_new(f, base + 1, position_value(0))) &&
                 enumerate(f, depth + 1);
            unbind_slot(f, base + 1);
            unbind_slot(f, base);
            return ok;
        }
    }
    if (!f.streaming && depth == 0 && in.count > f.tuples.capacity && !reserve_tuples(f, in.count)) return false;
    if (!f.streaming && !f.q->where) {
        bool handled;
        bool kept = run_kept_for(f, depth, base, in, &handled);
        if (handled) return kept;
    }
    for (size_t i = 0; ok && i < in.count; i++) {
        if (in.skipped(i)) continue;
        ok = bind_new(f, base, in.item(i)) && (!cl.pos_var || bind_new(f, base + 1, position_value(i + 1))) &&
             enumerate(f, depth + 1);
        release_slot(f, base + 1);
        release_slot(f, base);
    }
    unbind_slot(f, base + 1);
    unbind_slot(f, base);
    return ok;
}

// A let clause's value computed from the values the tuple's slots hold
// (integer arithmetic, or a text of it), where tuples are kept: as
// evaluate_let gives it (an integer a slot holds, or a string item alone in
// *item), with nothing evaluated. NULL when the clause has another shape or
// this tuple's values need the evaluation (or memory ran out, with the
// failure set: *failed). Out of line: its text buffer stays off the frames
// of the clauses nested above it.
[[gnu::noinline]] xq_value* computed_let(flwor& f, size_t depth, quorvel_node** item, bool* failed) {
    *item = nullptr;
    *failed = false;
    const quorvel_xquery_clause& cl = f.q->clauses[depth];
    if (f.streaming || !cl.expr || !cl.expr->root) return nullptr;
    if (!f.let_template_state) {
        f.let_template_state = static_cast<int8_t*>(quorvel_plain_calloc(f.q->clause_count, 1));
        f.let_templates = static_cast<tuple_template*>(quorvel_plain_calloc(f.q->clause_count, sizeof(tuple_template)));
        if (!f.let_template_state || !f.let_templates) {
            std::free(f.let_template_state);
            std::free(f.let_templates);
            f.let_template_state = nullptr;
            f.let_templates = nullptr;
            return nullptr;  // evaluated, as any clause may be
        }
    }
    int8_t& state = f.let_template_state[depth];
    tuple_template& t = f.let_templates[depth];
    if (!state) state = plan_tuple_template(f, cl.expr->root, slot_of(f, depth), true, t) ? 1 : -1;
    int64_t v;
    char text[kXpathTemplateText];
    size_t length;
    if (state < 0 || !read_tuple_template(t, f.current, &v, text, &length)) return nullptr;
    if (t.shape.integer) return integer_value(v);
    if (!(*item = xpath_synth_text(text, length))) {
        fail_oom(f);
        *failed = true;
        return nullptr;
    }
    return as_lone(*item);
}

bool enumerate(flwor& f, size_t depth) {
    if (depth == f.q->clause_count) {
        if (f.q->where && !f.where_holds) {
            int keep = evaluate_condition(f, f.q->where);
            if (keep < 0) return false;
            if (!keep) return true;
        }
        return f.streaming ? stream_return(f) : append_tuple(f);
    }
    const quorvel_xquery_clause& cl = f.q->clauses[depth];
    size_t base = slot_of(f, depth);
    if (cl.kind == XQ_CLAUSE_WINDOW) return run_window(f, depth, base);
    if (f.join && depth == f.join->clause) {
        int joined = run_join(f, *f.join, depth, base);
        if (joined >= 0) return joined == 1;
    }
    if (f.kept && depth == f.kept->clause) {
        int joined = run_kept_join(f, *f.kept, depth, base);
        if (joined >= 0) return joined == 1;
    }
    for_items range;
    if (cl.kind == XQ_CLAUSE_FOR && walked_range(f, cl.expr, &range)) return run_for(f, depth, base, range);
    if (cl.kind == XQ_CLAUSE_LET) {
        quorvel_node* item;
        bool failed;
        xq_value* value = computed_let(f, depth, &item, &failed);
        if (failed) return false;
        if (!value) value = evaluate_let(f, cl.expr, &item);
        if (!value) return false;
        size_t kept_before = f.tuples.count;
        bool ok = bind_slot(f, base, value) && enumerate(f, depth + 1);
        // Releases the value; a parked name keeps its binding, which holds
        // the set, for the next tuple to refill.
        if (f.parked && f.parked[depth]) release_slot(f, base);
        else unbind_slot(f, base);
        if (item && f.tuples.count != kept_before) {
            if (!f.let_items && (f.let_items = xpath_nodeset_new()))
                f.let_items->owns_attributes = f.let_items->owns_namespaces = f.let_items->owns_carriers = 1;
            if (!f.let_items || !xpath_nodeset_add_fast(f.let_items, item)) {
                xpath_nodeset_dispose_node(item);
                fail_oom(f);
                ok = false;
            }
        } else if (item) {
            xpath_nodeset_dispose_node(item);
        }
        return ok;
    }
    xq_value* seq = evaluate_items(f, cl.expr);
    if (!seq) return false;
    // A streamed tuple goes before the sequence does; kept tuples that
    // took its items have it kept with them.
    size_t kept_before = f.tuples.count;
    bool ok = run_for(f, depth, base, for_items{seq, seq->set->items, 0, seq->set->count, true});
    if (ok && f.tuples.count != kept_before && !lend_sequence(f, seq)) {
        fail_oom(f);
        ok = false;
    }
    xq_value_release(seq);
    return ok;
}

// Binds every variable of a tuple again. A name is left bound to its last
// slot that holds a value, and unbound when none does.
bool rebind(flwor& f, const tuple& t) {
    for (size_t i = 0; i < f.slot_count; i++)
        if (f.slots[i] && !t.values[i]) xpath_variable_set_remove(f.c->variables, f.slots[i]);
    for (size_t i = 0; i < f.slot_count; i++)
        if (f.slots[i] && t.values[i] && !bind_items(f, i, t.values[i])) return false;
    return true;
}

// ---- Group by -----------------------------------------------------------------------------------------

// Grouping keys are compared as one text per tuple, written into a buffer
// the tuples reuse: per key its atomized item (none for the empty key) as
// a class letter, its value and 0x02, then 0x01. Keys equal as grouping
// compares them write the same text: strings, untyped values and URIs by
// their code points (class 's'); dates and times by the instant they name;
// other typed values by their type's tag and their text.
//
// Numbers compare as eq does after promotion, which is no equivalence (an
// integer and the next one can both equal one double), so their text is
// in two parts. The main text holds each number at single precision
// (class 'b', 4 raw bytes: -0 as 0, every NaN as one), so that numbers
// equal under any promotion (a decimal met with a float is promoted to a
// float) share their main text and its hash. The tail, beside it, holds
// per number its kind and double value ('D' double, 'F' float, 'E' an
// integer a double holds exactly, 'X' an integer or decimal with its
// digits after the double, ended by 0x02); two keys of one main text are
// equal when their tails are, or when numbers_equal says so.
struct key_buffer {
    char* text = nullptr;
    size_t length = 0, capacity = 0;
    char* tail = nullptr;
    size_t tail_length = 0, tail_capacity = 0;

    key_buffer() = default;
    key_buffer(const key_buffer&) = delete;
    key_buffer& operator=(const key_buffer&) = delete;
    ~key_buffer() {
        std::free(text);
        std::free(tail);
    }

    static bool grow(char*& buffer, size_t& capacity, size_t used, size_t n) {
        if (used + n + 1 <= capacity) return true;
        size_t fresh = capacity ? capacity * 2 : 64;
        while (fresh < used + n + 1) fresh *= 2;
        char* grown = static_cast<char*>(quorvel_plain_realloc(buffer, fresh));
        if (!grown) return false;
        buffer = grown;
        capacity = fresh;
        return true;
    }
    bool room(size_t n) { return grow(text, capacity, length, n); }
    void clear() { length = tail_length = 0; }
    bool part(char cls, const char* v, size_t n) {
        if (!room(n + 2)) return false;
        text[length++] = cls;
        std::memcpy(text + length, v, n);
        length += n;
        text[length++] = '\x02';
        return true;
    }
    // A number of a kind (see above); digits for kind 'X'.
    bool number(char kind, double d, const char* digits = nullptr, size_t n = 0) {
        if (d == 0) d = 0;  // -0 groups with 0
        if (std::isnan(d)) d = NAN;
        float single = static_cast<float>(d);
        if (std::isnan(single)) single = NAN;
        char bytes[sizeof single];
        std::memcpy(bytes, &single, sizeof single);
        if (!part('b', bytes, sizeof bytes) || !grow(tail, tail_capacity, tail_length, 1 + sizeof d + n + 1))
            return false;
        tail[tail_length++] = kind;
        std::memcpy(tail + tail_length, &d, sizeof d);
        tail_length += sizeof d;
        if (kind == 'X') {
            std::memcpy(tail + tail_length, digits, n);
            tail_length += n;
            tail[tail_length++] = '\x02';
        }
        return true;
    }
    bool dbl(double d) { return number('D', d); }
    // An integer: exact when a double holds it, else with its digits.
    bool integer(long long v) {
        double d = static_cast<double>(v);
        if ((v < 9007199254740992LL && v > -9007199254740992LL) ||
            (d < 9223372036854775807.0 && static_cast<long long>(d) == v))
            return number('E', d);
        char buf[32];
        int n = quorvel_write_whole(v, buf);
        return number('X', d, buf, static_cast<size_t>(n));
    }
    bool end_key() {
        if (!room(1)) return false;
        text[length++] = '\x01';
        return true;
    }
};

// Whether two tails of one main text (see key_buffer) name equal numbers,
// number by number, as eq compares them after promotion: 1 equal, 0 not,
// -1 when memory for a long number's text runs out (no answer then).
int numbers_equal(const char* a, size_t a_length, const char* b, size_t b_length) {
    const char* a_end = a + a_length;
    const char* b_end = b + b_length;
    auto digits_end = [](const char* p, const char* end) {
        const char* stop = static_cast<const char*>(std::memchr(p, '\x02', static_cast<size_t>(end - p)));
        return stop ? stop : end;
    };
    while (a < a_end && b < b_end) {
        if (a_end - a < 9 || b_end - b < 9) return 0;
        char ka = *a, kb = *b;
        double x, y;
        std::memcpy(&x, a + 1, sizeof x);
        std::memcpy(&y, b + 1, sizeof y);
        a += 9;
        b += 9;
        const char* ad = a;
        const char* bd = b;
        if (ka == 'X') a = digits_end(a, a_end) + 1;
        if (kb == 'X') b = digits_end(b, b_end) + 1;
        bool equal;
        if (std::isnan(x) || std::isnan(y)) {
            equal = std::isnan(x) && std::isnan(y);
        } else if ((ka == 'F') != (kb == 'F') && ka != 'D' && kb != 'D') {
            // A decimal met with a float: compared at single precision,
            // which the main text has shown equal.
            equal = true;
        } else if (ka == 'D' || kb == 'D' || ka == 'F' || kb == 'F' || (ka == 'E' && kb == 'E')) {
            equal = x == y;
        } else {
            // Two integers or decimals: by their digits (an exact one's
            // written from its double).
            // The digits are NUL-terminated in buffers on the stack (a
            // key compared while grouping allocates nothing); a longer
            // text than they hold is copied.
            char ea[64], eb[64];
            char* xa = nullptr;
            char* xb = nullptr;
            auto terminated = [&](char kind, double v, const char* d, const char* end, char* buffer,
                                  char** copy) -> const char* {
                if (kind == 'E') {
                    std::snprintf(buffer, sizeof ea, "%.0f", v);
                    return buffer;
                }
                const char* stop = digits_end(d, end);
                const size_t n = static_cast<size_t>(stop - d);
                if (n < sizeof ea) {
                    std::memcpy(buffer, d, n);
                    buffer[n] = '\0';
                    return buffer;
                }
                return *copy = xq_copy_range(d, stop);
            };
            const char* ta = terminated(ka, x, ad, a_end, ea, &xa);
            const char* tb = terminated(kb, y, bd, b_end, eb, &xb);
            equal = ta && tb && x == y && xq_dec_str_cmp(ta, tb) == 0;
            std::free(xa);
            std::free(xb);
            // Only a number text of 64 characters or more is copied; when
            // memory for it runs out there is no answer.
            if (!ta || !tb) return -1;
        }
        if (!equal) return 0;
    }
    return a >= a_end && b >= b_end;
}

// An integer text's value; false when it does not fit 64 bits.
bool integer_text(const char* t, long long* value) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(t, &end, 10);
    if (errno || end == t || *end) return false;
    *value = v;
    return true;
}

// Whether an integer or decimal text has more than 15 significant digits.
bool more_digits_than_a_double(const char* t) {
    int digits = 0;
    bool started = false;
    for (; *t; t++) {
        if (*t < '0' || *t > '9') continue;
        started = started || *t != '0';
        if (started) digits++;
    }
    return digits > 15;
}

// Appends one atomic item's (or node's, atomized) grouping text.
bool append_key_item(key_buffer& b, const quorvel_node* item) {
    char buf[64];
    if (item->kind == kXpathCarrierNode) {
        auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(item);
        const char* t = car->text ? car->text : "";
        if (car->ref_kind == XPATH_REF_NONE) {
            // A plain string: its text as it stands; an untyped value as
            // a string.
            if (t[0] != kXpathTagMark) return b.part('s', t, std::strlen(t));
            char tag = t[1];
            const char* v = t + 2;
            if (tag == 'U') return b.part('s', v, std::strlen(v));
            if (tag == kXpathTagBoolean) return b.part(kXpathTagBoolean, v[0] == 't' || v[0] == '1' ? "1" : "0", 1);
            long long whole_number = 0;
            if (tag == kXpathTagInteger && integer_text(v, &whole_number)) return b.integer(whole_number);
            if (tag == kXpathTagInteger || tag == kXpathTagDecimal)
                return b.number('X', xpath_string_to_number(v), v, std::strlen(v));
            if (tag == kXpathTagDouble) return b.dbl(xpath_string_to_number(v));
            if (tag == kXpathTagFloat && v[0] != 'R' && !(v[0] == 'N' && v[1] == '\x02')) {
                // A float is the single-precision value its text names:
                // xs:float("1.1") and 1.1e0 are not equal.
                return b.number('F', static_cast<double>(static_cast<float>(xpath_string_to_number(v))));
            }
            int64_t whole = 0;
            double fraction = 0;
            if (tag && xpath_typed_instant(tag, v, &whole, &fraction)) {
                // Dates, times and the Gregorian kinds group by the instant
                // they name, a value without a zone in the implicit one.
                int n = std::snprintf(buf, sizeof buf, "%lld %.17g", static_cast<long long>(whole), fraction);
                return b.part(tag, buf, static_cast<size_t>(n));
            }
            // Other typed values group apart from strings of the same text.
            if (tag) return b.part(tag, v, std::strlen(v));
        }
    }
    // A node's text, borrowed where the node holds it whole: an attribute,
    // an element of one text child or none (the usual leaf).
    const char* held = nullptr;
    if (item->kind == kXpathAttributeNode) {
        held = reinterpret_cast<const quorvel_xpath_attribute_node*>(item)->value;
        if (!held) held = "";
    } else if (item->kind == QUORVEL_NODE_ELEMENT) {
        quorvel_node* first = quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(item));
        if (!first) held = "";
        else if (first->kind == QUORVEL_NODE_TEXT && !quorvel_node_next_raw(first))
            held = quorvel_text_node_get_content(first);
    }
    if (held) return b.part('s', held, std::strlen(held));
    char* v = get_node_text(item);
    bool appended = v && b.part('s', v, std::strlen(v));
    std::free(v);
    return appended;
}

// Appends the grouping text of a result that is a string, a number or a
// boolean, as append_key_item writes the item it makes: 1 written, -1
// memory ran out, 0 for another result (its items are written).
int append_result_key(key_buffer& b, const quorvel_xpath_result* r) {
    bool written;
    if (r->kind == XPATH_STRING) {
        const char* type = r->type_name;
        if (type && std::strcmp(type, "xs:string") && std::strcmp(type, "xs:untypedAtomic") &&
            std::strcmp(type, "xs:anyURI"))
            return 0;
        const char* v = r->value.string ? r->value.string : "";
        written = b.part('s', v, std::strlen(v));
    } else if (r->kind == XPATH_BOOLEAN) {
        written = b.part(kXpathTagBoolean, r->value.boolean ? "1" : "0", 1);
    } else if (r->kind == XPATH_NUMBER) {
        int64_t whole = 0;
        bool is_float = r->type_name && !std::strcmp(r->type_name, "xs:float");
        if (r->exact_integer_set) {
            written = b.integer(r->exact_integer);
        } else if (is_float) {
            written = b.number('F', static_cast<double>(static_cast<float>(r->value.number)));
        } else if (!r->type_name || !std::strcmp(r->type_name, "xs:double")) {
            written = b.dbl(r->value.number);
        } else if (xpath_exact_integer(r, &whole)) {
            written = b.integer(whole);
        } else {
            return 0;
        }
    } else {
        return 0;
    }
    return written ? 1 : -1;
}

// A sequence of one string (untyped: one xs:untypedAtomic) item, or of
// none for NULL text; NULL when memory runs out.
xq_value* text_value(const char* text, bool untyped) {
    quorvel_xpath_node_set* set = xpath_nodeset_new_with_capacity(1);
    if (!set) return nullptr;
    set->owns_attributes = set->owns_namespaces = set->owns_carriers = set->is_sequence = 1;
    if (text) {
        size_t n = std::strlen(text);
        quorvel_node* item;
        if (untyped) {
            char* tagged = static_cast<char*>(quorvel_plain_malloc(n + 2));
            if (tagged) {
                tagged[0] = kXpathTagMark;
                tagged[1] = 'U';
                std::memcpy(tagged + 2, text, n);
            }
            item = tagged ? xpath_synth_text(tagged, n + 2) : nullptr;
            std::free(tagged);
        } else {
            item = xpath_synth_text(text, n);
        }
        if (!item || !xpath_nodeset_add_fast(set, item)) {
            xpath_nodeset_dispose_node(item);
            xpath_nodeset_free(set);
            return nullptr;
        }
    }
    return xq_value_new(set);
}

// Whether an item is a node (or a reference to one), atomized to its text
// as an untyped value.
bool is_node_key(const quorvel_node* item) {
    return item->kind != kXpathCarrierNode || xpath_carrier_referenced_node(item);
}

// A key value as the grouping variable holds it: atomized, a node as the
// untyped value of its text (value released; NULL when memory runs out).
xq_value* atomized_key(xq_value* v) {
    if (!v || !is_shared(v)) return v;
    const quorvel_node* node = nullptr;
    for (size_t i = 0; i < v->set->count && !node; i++)
        if (is_item(v->set->items[i]) && is_node_key(v->set->items[i])) node = v->set->items[i];
    if (!node) return v;
    char* text = get_node_text(node);
    xq_value* atomic = text ? text_value(text, true) : nullptr;
    std::free(text);
    xq_value_release(v);
    return atomic;
}

// How a grouping key is read for each tuple. The usual keys ($v/@name,
// string($v/@name), a variable holding one atomic value or none) are read
// from the tuple's values: no variable is bound and no expression is
// evaluated for them. A tuple whose values do not have the shape the
// reader expects (a variable holding several items, no element) has the
// key evaluated.
enum group_key_shape : int8_t {
    GROUP_KEY_EVALUATED = 0,
    GROUP_KEY_ATTRIBUTE,         // $v/@name: the attribute's untyped value, or ()
    GROUP_KEY_STRING_ATTRIBUTE,  // string($v/@name): a string, "" without the attribute
    GROUP_KEY_VARIABLE,          // $v: its one item, atomized, or ()
    GROUP_KEY_INTEGER,           // integer arithmetic on the tuple's integers ($x mod 100)
};

struct group_key_reader {
    int8_t shape;
    size_t slot;
    const char* attribute;
    tuple_template arithmetic;  // GROUP_KEY_INTEGER
};

group_key_reader plan_group_key(const flwor& f, const quorvel_xpath_tree* key) {
    group_key_reader r{};
    r.shape = GROUP_KEY_EVALUATED;
    const quorvel_xpath_ast_node* n = key ? key->root : nullptr;
    if (!n) return r;
    if (attribute_key(f, n, &r.slot, &r.attribute)) {
        r.shape = GROUP_KEY_ATTRIBUTE;
    } else if (is_string_call(n) && attribute_key(f, n->children[0], &r.slot, &r.attribute)) {
        r.shape = GROUP_KEY_STRING_ATTRIBUTE;
    } else if (n->type == AST_VARIABLE && n->text) {
        if (variable_slot(f, n, f.slot_count, &r.slot)) r.shape = GROUP_KEY_VARIABLE;
    } else if (plan_tuple_template(f, n, f.slot_count, false, r.arithmetic)) {
        r.shape = GROUP_KEY_INTEGER;
    }
    return r;
}

// One tuple's key as a reader found it, for the value of the grouping
// variable should the tuple open a group.
struct key_read {
    int8_t shape;      // GROUP_KEY_EVALUATED: the value is in keys[k] or pending[k]
    const char* text;  // the attribute shapes: the attribute's value (NULL: none)
    xq_value* value;   // GROUP_KEY_VARIABLE: the slot's value (borrowed); GROUP_KEY_INTEGER: the integer
};

// Writes the key a reader reads from the tuple: 1 written, 0 the key must
// be evaluated, -1 memory ran out.
int read_group_key(group_key_reader& r, const tuple& tp, key_buffer& b, key_read& out) {
    if (r.shape == GROUP_KEY_INTEGER) {
        int64_t whole;
        char unused[kXpathTemplateText];
        size_t length;
        if (!read_tuple_template(r.arithmetic, tp.values, &whole, unused, &length)) return 0;
        out.shape = r.shape;
        out.value = integer_value(whole);
        return b.integer(static_cast<long long>(whole)) && b.end_key() ? 1 : -1;
    }
    xq_value* v = tp.values[r.slot];
    if (!v) return 0;
    out.shape = r.shape;
    if (r.shape == GROUP_KEY_ATTRIBUTE || r.shape == GROUP_KEY_STRING_ATTRIBUTE) {
        if (is_integer(v) || (!is_lone(v) && v->set->count != 1)) return 0;
        const char* value = nullptr;
        int found = element_attribute(slot_item(v, 0), r.attribute, &value);
        if (found < 0) return 0;
        out.text = found ? value : nullptr;
        if (!found && r.shape == GROUP_KEY_ATTRIBUTE) return b.end_key() ? 1 : -1;
        return b.part('s', value ? value : "", value ? std::strlen(value) : 0) && b.end_key() ? 1 : -1;
    }
    out.value = v;
    bool written;
    if (is_integer(v)) {
        written = b.integer(static_cast<long long>(integer_of(v)));
    } else {
        size_t count = slot_count(v);
        if (count > 1) return 0;
        const quorvel_node* item = count ? slot_item(v, 0) : nullptr;
        if (item && !is_item(item)) return 0;
        // A map, an array or a function item: evaluated, to be atomized or refused.
        if (item && item->kind == kXpathCarrierNode && xpath_item_is_function(item)) return 0;
        written = !item || append_key_item(b, item);
    }
    return written && b.end_key() ? 1 : -1;
}

// The grouping variable's value for a key read without evaluation; NULL
// when memory runs out.
xq_value* read_key_value(const key_read& k) {
    if (k.shape == GROUP_KEY_INTEGER) return k.value;
    if (k.shape != GROUP_KEY_VARIABLE) return text_value(k.shape == GROUP_KEY_STRING_ATTRIBUTE && !k.text ? "" : k.text,
                                                          k.shape == GROUP_KEY_ATTRIBUTE);
    xq_value* v = k.value;
    if (is_integer(v)) return v;
    if (is_lone(v) && !is_node_key(lone_node(v))) {
        // An atomic value lent by a sequence: a copy of its own, as the key
        // outlives the tuples.
        return copied_item(lone_node(v));
    }
    if (is_lone(v)) {
        char* text = get_node_text(lone_node(v));
        xq_value* atomic = text ? text_value(text, true) : nullptr;
        std::free(text);
        return atomic;
    }
    v->refs++;
    return atomized_key(v);
}

struct group {
    char* key;  // the main text, then the tail (see key_buffer)
    size_t key_length, tail_length;
    uint32_t hash;
    xq_value** key_values;  // per grouping key, from the first member
    size_t* members;        // tuple indexes in order (in the one block of all groups' members)
    size_t member_count;
};

// Whether an expression of a later part of the FLWOR (its where after the
// group by, order by, return, the stages after it) may read the variable.
bool later_reads(const quorvel_xquery* q, const char* name) {
    auto tree_reads = [&](const quorvel_xpath_tree* t) { return t && refers_to(t->root, name); };
    if (tree_reads(q->group_where) || tree_reads(q->body)) return true;
    if (!q->order_first)
        for (size_t i = 0; i < q->order_count; i++)
            if (tree_reads(q->order_specs[i].key)) return true;
    for (const quorvel_xquery* a = q->after; a; a = a->after) {
        if (tree_reads(a->where) || tree_reads(a->group_where) || tree_reads(a->body)) return true;
        for (size_t i = 0; i < a->order_count; i++)
            if (tree_reads(a->order_specs[i].key)) return true;
        for (size_t i = 0; i < a->group_count; i++)
            if (tree_reads(a->group_keys[i])) return true;
        for (size_t i = 0; i < a->clause_count; i++) {
            const quorvel_xquery_clause& cl = a->clauses[i];
            if (tree_reads(cl.expr) || tree_reads(cl.start_when) || tree_reads(cl.end_when) ||
                tree_reads(cl.window_expr))
                return true;
        }
    }
    return false;
}

bool run_group_by(flwor& f) {
    const quorvel_xquery* q = f.q;
    size_t gn = q->group_count;
    group* groups = nullptr;
    size_t group_count = 0, group_capacity = 0;
    size_t* table = nullptr;  // open addressing: group index + 1, 0 empty
    size_t table_mask = 0;
    bool ok = true;
    size_t n_keys = gn ? gn : 1;
    xq_value** keys = static_cast<xq_value**>(quorvel_plain_calloc(n_keys, sizeof(xq_value*)));
    // Per key, a string result not yet made a value.
    auto** pending = static_cast<quorvel_xpath_result**>(quorvel_plain_calloc(n_keys, sizeof(quorvel_xpath_result*)));
    auto* readers = static_cast<group_key_reader*>(quorvel_plain_calloc(n_keys, sizeof(group_key_reader)));
    auto* reads = static_cast<key_read*>(quorvel_plain_calloc(n_keys, sizeof(key_read)));
    // Each tuple's group while the groups are found; then every group's
    // members are laid out in one block, in tuple order.
    size_t* group_of = static_cast<size_t*>(quorvel_plain_malloc((f.tuples.count ? f.tuples.count : 1) * sizeof(size_t)));
    if (!keys || !group_of || !pending || !readers || !reads) ok = false, fail_oom(f);
    for (size_t k = 0; ok && k < gn; k++) readers[k] = plan_group_key(f, q->group_keys[k]);
    // Every tuple's key text is written into one buffer; a new group takes
    // a copy of its own.
    key_buffer text;
    for (size_t t = 0; ok && t < f.tuples.count; t++) {
        const tuple& tp = f.tuples.items[t];
        text.clear();
        bool bound = false;
        // Drops this tuple's key values: a group already holds equal ones,
        // or they cannot be kept.
        auto drop_key = [&] {
            for (size_t k = 0; k < gn; k++) {
                slot_release(keys[k]), keys[k] = nullptr;
                xpath_result_free(pending[k]), pending[k] = nullptr;
            }
        };
        for (size_t k = 0; ok && k < gn; k++) {
            reads[k].shape = GROUP_KEY_EVALUATED;
            if (readers[k].shape != GROUP_KEY_EVALUATED) {
                int read = read_group_key(readers[k], tp, text, reads[k]);
                if (read > 0) continue;
                reads[k].shape = GROUP_KEY_EVALUATED;
                if (read < 0) {
                    fail_oom(f);
                    ok = false;
                    break;
                }
            }
            if (!bound && !(ok = bound = rebind(f, tp))) break;
            quorvel_xpath_result* r = xq_eval_tree(f.c, q->group_keys[k]);
            if (!r) {
                ok = false;
                break;
            }
            // A string, number or boolean key is written from the result
            // as it stands; its value is made only for the tuple that
            // opens a group.
            bool written;
            if (int wrote = append_result_key(text, r)) {
                written = wrote > 0;
                pending[k] = r;
            } else {
                // Arrays give their members; a map or function item has no
                // atomic value.
                bool functions = false;
                for (size_t i = 0; r->kind == XPATH_NODESET && r->value.nodeset && i < r->value.nodeset->count; i++)
                    functions = functions || (is_item(r->value.nodeset->items[i]) &&
                                              xpath_item_is_function(r->value.nodeset->items[i]));
                if (functions && !(r = fn_atomized_items(f.c, r))) {
                    ok = false;
                    break;
                }
                if (r->kind == XPATH_NODESET) {
                    // Nodes and items are written from the result; its
                    // value too is made only for a tuple that opens a group.
                    const quorvel_node* item = nullptr;
                    size_t items = 0;
                    for (size_t i = 0; r->value.nodeset && i < r->value.nodeset->count; i++)
                        if (is_item(r->value.nodeset->items[i])) items++, item = r->value.nodeset->items[i];
                    pending[k] = r;
                    if (items > 1) {
                        xpath_context_fail_code(f.c, "XPTY0004", "XPTY0004: a grouping key holds more than one item");
                        ok = false;
                        break;
                    }
                    if (!(item ? append_key_item(text, item) : true) || !text.end_key()) {
                        fail_oom(f);
                        ok = false;
                        break;
                    }
                    continue;
                }
                if (!(keys[k] = xq_value_take(r))) {
                    fail_oom(f);
                    ok = false;
                    break;
                }
                const quorvel_node* item = nullptr;
                size_t items = 0;
                for (size_t i = 0; i < keys[k]->set->count; i++)
                    if (is_item(keys[k]->set->items[i])) items++, item = keys[k]->set->items[i];
                if (items > 1) {
                    // A grouping key is one atomic value or none.
                    xpath_context_fail_code(f.c, "XPTY0004", "XPTY0004: a grouping key holds more than one item");
                    ok = false;
                    break;
                }
                written = !item || append_key_item(text, item);
            }
            if (!written || !text.end_key()) {
                fail_oom(f);
                ok = false;
                break;
            }
        }
        if (!ok) {
            drop_key();
            break;
        }
        if (group_count * 2 >= table_mask) {
            size_t size = table_mask ? (table_mask + 1) * 2 : 64;
            size_t* grown = static_cast<size_t*>(quorvel_plain_calloc(size, sizeof(size_t)));
            if (!grown) {
                drop_key();
                fail_oom(f);
                ok = false;
                break;
            }
            for (size_t g = 0; g < group_count; g++) {
                size_t h = groups[g].hash & (size - 1);
                while (grown[h]) h = (h + 1) & (size - 1);
                grown[h] = g + 1;
            }
            std::free(table);
            table = grown;
            table_mask = size - 1;
        }
        // The tables' seeded hash: keys come from documents.
        size_t length = text.length;
        uint32_t hash = quorvel_table_hash(text.text ? text.text : "", length);
        size_t h = hash & table_mask;
        // Set when two keys could not be compared for lack of memory: the
        // search stops there, and the grouping fails.
        bool uncompared = false;
        auto same_key = [&](const group& g) {
            if (g.hash != hash || g.key_length != length || std::memcmp(g.key, text.text, length)) return false;
            const char* tail = g.key + length;
            if (g.tail_length == text.tail_length && (!g.tail_length || !std::memcmp(tail, text.tail, g.tail_length)))
                return true;
            const int equal = numbers_equal(tail, g.tail_length, text.tail, text.tail_length);
            uncompared = equal < 0;
            return equal != 0;
        };
        while (table[h] && !same_key(groups[table[h] - 1])) h = (h + 1) & table_mask;
        if (uncompared) {
            drop_key();
            fail_oom(f);
            ok = false;
            break;
        }
        group* g;
        if (table[h]) {
            g = &groups[table[h] - 1];
            drop_key();
        } else {
            if (group_count == group_capacity) {
                size_t capacity = group_capacity ? group_capacity * 2 : 8;
                void* grown = quorvel_plain_realloc(groups, capacity * sizeof(group));
                if (!grown) {
                    drop_key();
                    fail_oom(f);
                    ok = false;
                    break;
                }
                groups = static_cast<group*>(grown);
                group_capacity = capacity;
            }
            // The grouping variables' values are made now: atomized, from
            // this first member.
            for (size_t k = 0; ok && k < gn; k++) {
                if (reads[k].shape != GROUP_KEY_EVALUATED) keys[k] = read_key_value(reads[k]);
                else if (pending[k]) keys[k] = atomized_key(xq_value_take(pending[k])), pending[k] = nullptr;
                else keys[k] = atomized_key(keys[k]);
                if (!keys[k]) ok = false;
            }
            char* owned = ok ? static_cast<char*>(quorvel_plain_malloc(length + text.tail_length + 1)) : nullptr;
            if (!owned) {
                drop_key();
                fail_oom(f);
                ok = false;
                break;
            }
            if (length) std::memcpy(owned, text.text, length);
            if (text.tail_length) std::memcpy(owned + length, text.tail, text.tail_length);
            owned[length + text.tail_length] = '\0';
            g = &groups[group_count];
            *g = group{owned, length, text.tail_length, hash, keys, nullptr, 0};
            keys = static_cast<xq_value**>(quorvel_plain_calloc(n_keys, sizeof(xq_value*)));
            table[h] = ++group_count;
            if (!keys) {
                fail_oom(f);
                ok = false;
                break;
            }
        }
        g->member_count++;
        group_of[t] = static_cast<size_t>(g - groups);
    }
    std::free(keys);
    std::free(pending);
    std::free(readers);
    std::free(reads);
    std::free(table);
    // The members' block: memory follows the tuple count, whatever the
    // number of groups.
    size_t* members = nullptr;
    if (ok && group_count) {
        members = static_cast<size_t*>(quorvel_plain_malloc(f.tuples.count * sizeof(size_t)));
        if (!members) ok = false, fail_oom(f);
    }
    if (ok && group_count) {
        size_t at = 0;
        for (size_t g = 0; g < group_count; g++) {
            groups[g].members = members + at;
            at += groups[g].member_count;
            groups[g].member_count = 0;
        }
        for (size_t t = 0; t < f.tuples.count; t++) {
            group& g = groups[group_of[t]];
            g.members[g.member_count++] = t;
        }
    }
    std::free(group_of);
    // One new tuple per group: each clause variable holds its members'
    // items in tuple order, each grouping variable the group's key. A
    // clause variable that nothing after the group by reads (a position, a
    // let value the grouping key alone needed) is left without a value: no
    // sequence is gathered for it.
    size_t old_slots = f.slot_count;
    size_t new_slots = old_slots + gn;
    bool* gathered = static_cast<bool*>(quorvel_plain_calloc(old_slots ? old_slots : 1, sizeof(bool)));
    if (!gathered) ok = false, fail_oom(f);
    for (size_t s = 0; ok && s < old_slots; s++) {
        gathered[s] = f.slots[s] && later_reads(q, f.slots[s]);
        // A grouping variable of the same name hides it.
        for (size_t k = 0; gathered[s] && k < gn; k++)
            if (!std::strcmp(q->group_vars[k], f.slots[s])) gathered[s] = false;
    }
    tuple_list out;
    if (ok && group_count) {
        out.items = static_cast<tuple*>(quorvel_plain_calloc(group_count, sizeof(tuple)));
        if (!out.items) ok = false, fail_oom(f);
    }
    for (size_t g = 0; ok && g < group_count; g++) {
        group& gr = groups[g];
        tuple t{take_values(f, new_slots), nullptr};
        if (!t.values) {
            fail_oom(f);
            ok = false;
            break;
        }
        out.items[out.count++] = t;
        for (size_t s = 0; ok && s < old_slots; s++) {
            if (!gathered[s]) continue;
            bool any = false;
            size_t total = 0;
            for (size_t m = 0; m < gr.member_count; m++)
                if (xq_value* v = f.tuples.items[gr.members[m]].values[s]) any = true, total += slot_count(v);
            if (!any) continue;
            quorvel_xpath_node_set* set = xpath_nodeset_new_with_capacity(total);
            if (set) set->owns_attributes = set->owns_namespaces = set->owns_carriers = 1;
            for (size_t m = 0; set && m < gr.member_count; m++) {
                xq_value* v = f.tuples.items[gr.members[m]].values[s];
                if (v && is_integer(v)) {
                    quorvel_node* item = xpath_integer_item_new(integer_of(v));
                    if (!item || !xpath_nodeset_add_fast(set, item)) {
                        xpath_nodeset_dispose_node(item);
                        xpath_nodeset_free(set);
                        set = nullptr;
                    }
                    continue;
                }
                // A member's value held by its tuple alone (the tuples go
                // once grouped) gives its items up: they move, copied and
                // freed no more.
                if (v && is_shared(v) && v->refs == 1 && !v->parent && !xpath_nodeset_is_shared(v->set) &&
                    v->set->owns_attributes && v->set->owns_namespaces && v->set->owns_carriers) {
                    quorvel_xpath_node_set* from = v->set;
                    for (size_t i = 0; set && i < from->count; i++)
                        if (is_item(from->items[i]) && !xpath_nodeset_add_fast(set, from->items[i])) {
                            // The items moved so far are the new set's to free.
                            std::memmove(from->items, from->items + i, (from->count - i) * sizeof(quorvel_node*));
                            from->count -= i;
                            xpath_nodeset_free(set);
                            set = nullptr;
                        }
                    if (set) from->count = 0;
                    continue;
                }
                for (size_t i = 0, count = v ? slot_count(v) : 0; set && i < count; i++) {
                    quorvel_node* item = slot_item(v, i);
                    if (!is_item(item)) continue;
                    quorvel_node* n = is_synthetic(item) ? xpath_synthetic_duplicate(item) : item;
                    if (!n || !xpath_nodeset_add_fast(set, n)) {
                        if (n && n != item) xpath_nodeset_dispose_node(n);
                        xpath_nodeset_free(set);
                        set = nullptr;
                    }
                }
            }
            if (!(t.values[s] = xq_value_new(set))) {
                fail_oom(f);
                ok = false;
            }
        }
        for (size_t k = 0; ok && k < gn; k++) {
            t.values[old_slots + k] = gr.key_values[k];
            gr.key_values[k] = nullptr;
        }
    }
    std::free(gathered);
    for (size_t g = 0; g < group_count; g++) {
        std::free(groups[g].key);
        for (size_t k = 0; groups[g].key_values && k < gn; k++) slot_release(groups[g].key_values[k]);
        std::free(groups[g].key_values);
    }
    std::free(groups);
    std::free(members);
    for (size_t t = 0; t < f.tuples.count; t++) tuple_free(f.tuples.items[t], old_slots, 0);
    std::free(f.tuples.items);
    f.tuples = out;
    f.tuples.capacity = out.count;
    // Grouping variables come after the clause variables, so a grouping
    // variable named like a clause variable is the one left bound.
    const char** slots = static_cast<const char**>(quorvel_plain_realloc(f.slots, (new_slots ? new_slots : 1) * sizeof(char*)));
    if (!slots) {
        // The tuples already have the wider layout: free them as such.
        for (size_t t = 0; t < f.tuples.count; t++) tuple_free(f.tuples.items[t], new_slots, 0);
        f.tuples.count = 0;
        fail_oom(f);
        return false;
    }
    f.slots = slots;
    for (size_t k = 0; k < gn; k++) f.slots[old_slots + k] = q->group_vars[k];
    // A grouping variable can hold a position (a key that was one): its slot
    // needs the item positions are bound as, like a clause's.
    auto* items = static_cast<quorvel_node**>(
        quorvel_plain_realloc(f.position_items, (new_slots ? new_slots : 1) * sizeof(quorvel_node*)));
    if (!items) {
        for (size_t t = 0; t < f.tuples.count; t++) tuple_free(f.tuples.items[t], new_slots, 0);
        f.tuples.count = 0;
        fail_oom(f);
        return false;
    }
    for (size_t k = old_slots; k < new_slots; k++) items[k] = nullptr;
    f.position_items = items;
    f.slot_count = new_slots;
    if (!ok) {
        for (size_t t = 0; t < f.tuples.count; t++) tuple_free(f.tuples.items[t], new_slots, 0);
        f.tuples.count = 0;
    }
    return ok;
}

bool run_group_where(flwor& f) {
    size_t kept = 0;
    bool ok = true;
    for (size_t t = 0; t < f.tuples.count; t++) {
        tuple& tp = f.tuples.items[t];
        int keep = 0;
        if (ok) {
            ok = rebind(f, tp);
            if (ok) keep = evaluate_condition(f, f.q->group_where);
            if (keep < 0) ok = false;
        }
        if (ok && keep > 0) f.tuples.items[kept++] = tp;
        else tuple_free(tp, f.slot_count, 0);
    }
    f.tuples.count = kept;
    return ok;
}

// ---- Order by -----------------------------------------------------------------------------------------

// How a key's text is compared, as its type says: strings, untyped
// values (node values included) and other atomic values by code points,
// numbers as numbers, dates, times and the Gregorian kinds by the instant
// they name.
enum key_mode : int8_t { MODE_TEXT = 0, MODE_NUMBER, MODE_INSTANT, MODE_BOOLEAN, MODE_DURATION, MODE_BINARY,
                         MODE_UNORDERED };

// How a typed value of a family tag (and, where the tag is shared, its
// type's name) compares: 0 when the family's instants order it.
key_mode typed_mode(char tag, const char* type) {
    switch (tag) {
    case kXpathTagBoolean: return MODE_BOOLEAN;
    case 'd': return type && !std::strcmp(type, "xs:duration") ? MODE_UNORDERED : MODE_DURATION;
    case 'X':
    case 'W': return MODE_BINARY;
    case 'Z':
    case 'Y':
    case 'J':
    case 'K':
    case 'Q':
    case 'H': return MODE_UNORDERED;
    default: return MODE_TEXT;
    }
}

// A binary value's octets as upper-case hex digits (a hexBinary text as it
// is, a base64Binary one decoded), written over text when it is shorter
// (malloc'd text): false when it is no such text.
bool binary_hex(char*& text, char tag) {
    size_t n = std::strlen(text);
    if (tag == 'X') {
        for (size_t i = 0; i < n; i++) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        return true;
    }
    auto* out = static_cast<char*>(quorvel_plain_malloc(n * 2 + 1));
    if (!out) return false;
    static const char kHex[] = "0123456789ABCDEF";
    uint32_t bits = 0;
    int held = 0;
    size_t w = 0;
    for (size_t i = 0; i < n; i++) {
        char c = text[i];
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (v < 0) continue;  // padding and blanks
        bits = bits << 6 | static_cast<uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            unsigned octet = (bits >> held) & 0xff;
            out[w++] = kHex[octet >> 4];
            out[w++] = kHex[octet & 15];
        }
    }
    out[w] = '\0';
    std::free(text);
    text = out;
    return true;
}

// A key's text: the value's string value; NULL for the empty sequence.
// *mode tells how it compares and *tag the family of an instant. False
// with *several set for a value of more than one item (an order by key is
// one atomic value or none), else false when memory runs out.
bool key_text(quorvel_xpath_result* r, char** out, key_mode* mode, char* tag, bool* several) {
    *out = nullptr;
    *mode = MODE_TEXT;
    *several = false;
    if (r->kind == XPATH_STRING) {
        // A typed value held as text (a cast's xs:time, xs:decimal) compares
        // as its type says.
        if (const char* type = r->type_name) {
            const char* decimal = xpath_common_supertype(type, "xs:decimal");
            if (!std::strcmp(type, "xs:double") || !std::strcmp(type, "xs:float") ||
                (decimal && !std::strcmp(decimal, "xs:decimal"))) {
                *mode = MODE_NUMBER;
            } else if (!std::strcmp(type, "xs:boolean")) {
                *mode = MODE_BOOLEAN;
            } else if (!std::strcmp(type, "xs:NOTATION")) {
                *mode = MODE_UNORDERED;
            } else {
                for (const quorvel_xpath_family& family : xq_family_table)
                    if (!std::strcmp(family.type_name, type)) *tag = family.tag;
                int64_t whole = 0;
                double fraction = 0;
                if (*tag && (*mode = typed_mode(*tag, type)) != MODE_TEXT) {
                    // Ordered by its own kind, or by none.
                } else if (*tag && r->value.string && xpath_typed_instant(*tag, r->value.string, &whole, &fraction)) {
                    *mode = MODE_INSTANT;
                }
                if (*mode == MODE_DURATION) *tag = !std::strcmp(type, "xs:yearMonthDuration") ? 'y'
                                                   : !std::strcmp(type, "xs:dayTimeDuration") ? 's' : 'd';
            }
        }
        // The string is taken over, not copied.
        *out = r->value.string ? r->value.string : xpath_plain_strdup("");
        r->value.string = nullptr;
        return *out != nullptr;
    }
    if (r->kind == XPATH_NUMBER) *mode = MODE_NUMBER;
    if (r->kind == XPATH_BOOLEAN) *mode = MODE_BOOLEAN;
    if (r->kind == XPATH_NODESET) {
        quorvel_xpath_node_set* s = r->value.nodeset;
        if (!s || !s->count) return true;
        if (s->count > 1) {
            *several = true;
            return false;
        }
        const quorvel_node* first = s->items[0];
        if (is_item(first) && first->kind == kXpathCarrierNode) {
            auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(first);
            const char* t = car->text;
            if (t && t[0] == kXpathTagMark && car->ref_kind == XPATH_REF_NONE) {
                char c = t[1];
                if (c == kXpathTagInteger || c == kXpathTagDecimal || c == kXpathTagDouble ||
                    (c == kXpathTagFloat && t[2] != 'R' && !(t[2] == 'N' && t[3] == '\x02'))) {
                    *mode = MODE_NUMBER;
                } else if (c == kXpathTagFloat) {
                    *mode = MODE_UNORDERED;  // a function item: no atomic value, no order
                } else if (const char* label = car->type_label ? xpath_type_label_name(car->type_label) : nullptr;
                           c && (*mode = typed_mode(c, label)) != MODE_TEXT) {
                    *tag = c;
                    if (*mode == MODE_DURATION)
                        *tag = label && !std::strcmp(label, "xs:yearMonthDuration") ? 'y'
                               : label && !std::strcmp(label, "xs:dayTimeDuration") ? 's' : 'd';
                } else if (int64_t whole = 0; c && c != 'U') {
                    double fraction = 0;
                    if (xpath_typed_instant(c, t + 2, &whole, &fraction)) {
                        *mode = MODE_INSTANT;
                        *tag = c;
                    }
                }
            }
        }
    }
    *out = xpath_to_string(r);
    return *out != nullptr;
}

// Whether a number result reads back as its own double from its text. A
// float's text reads as another double, and so may an integer kept exact
// past the doubles' range: those keys are typed from their texts.
bool number_as_is(const quorvel_xpath_result* r) {
    return r->kind == XPATH_NUMBER && !r->exact_integer_set && !(r->type_name && !std::strcmp(r->type_name, "xs:float"));
}

uint64_t text_prefix(const char* t) {
    uint64_t p = 0;
    size_t i = 0;
    for (; i < 8 && t[i]; i++) p = p << 8 | static_cast<unsigned char>(t[i]);
    return i ? p << (8 * (8 - i)) : 0;
}

// A key compared as text (or empty, for no text).
void text_key(sort_key& k) {
    if (!k.text) {
        k.cls = KEY_EMPTY;
        return;
    }
    k.prefix = text_prefix(k.text);
    k.cls = KEY_TEXT;
}

// Sets a key from its evaluated value (r kept). False with *several set
// for a value of more than one item, else false when memory runs out.
bool make_key(quorvel_xpath_result* r, sort_key& k, bool* several) {
    *several = false;
    if (number_as_is(r)) {
        k.cls = KEY_NUMBER;
        k.value = r->value.number;
        return true;
    }
    key_mode mode;
    char tag = 0;
    if (!key_text(r, &k.text, &mode, &tag, several)) return false;
    if (k.text && mode == MODE_NUMBER) {
        k.value = xpath_string_to_number(k.text);
        k.cls = KEY_NUMBER;
    } else if (int64_t whole = 0; k.text && mode == MODE_INSTANT && xpath_typed_instant(tag, k.text, &whole, &k.fraction)) {
        k.value = static_cast<double>(whole);
        k.typed = tag;
        k.cls = KEY_TIME;
    } else if (k.text && mode == MODE_BOOLEAN) {
        const char* v = k.text;
        while (*v == ' ') v++;
        k.value = *v == 't' || *v == '1' ? 1 : 0;
        k.cls = KEY_BOOLEAN;
    } else if (k.text && mode == MODE_DURATION) {
        // A duration of either ordered kind (tag 'd': the kind its text
        // shows, months without days or times, else seconds).
        bool months = tag == 'y' || (tag == 'd' && !std::strpbrk(k.text, "DT"));
        double v = 0;
        if (months ? !quorvel_dur_try_months(k.text, &v) : !quorvel_dur_try_seconds(k.text, &v)) {
            k.cls = KEY_UNORDERED;
            k.typed = 'd';
        } else {
            k.value = v;
            k.cls = months ? KEY_MONTHS : KEY_SECONDS;
        }
    } else if (k.text && mode == MODE_UNORDERED) {
        k.cls = KEY_UNORDERED;
        k.typed = tag;
    } else if (k.text && mode == MODE_BINARY) {
        if (!binary_hex(k.text, tag)) return false;
        text_key(k);
        k.typed = 'X';
    } else {
        text_key(k);
    }
    return true;
}

int compare_texts(const sort_key& a, const sort_key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    if (!(a.prefix & 0xff)) return 0;  // both end within the first bytes
    return std::strcmp(a.text + 8, b.text + 8);
}

// Whether a key's text is plain decimal digits (an integer or decimal,
// never a double's exponent form).
bool plain_decimal_text(const char* t) {
    if (*t == '-') t++;
    if (!*t) return false;
    for (; *t; t++)
        if ((*t < '0' || *t > '9') && *t != '.') return false;
    return true;
}

// Two number keys whose doubles are equal, by their texts when both are
// integers or decimals with more digits than the doubles tell apart:
// -1, 0 or 1.
int compare_exact_integers(const sort_key& a, const sort_key& b) {
    if (!a.text || !b.text || !std::strcmp(a.text, b.text)) return 0;
    if (!plain_decimal_text(a.text) || !plain_decimal_text(b.text)) return 0;
    int d = xq_dec_str_cmp(a.text, b.text);
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// Orders two keys of one order spec: empty keys at the end the spec
// names; two numbers (of a key that is not a string) as numbers, NaN
// beside the empty keys; two times of day by their instants; anything
// else by the texts' code points. Descending reverses it all.
int compare_key(const sort_key& a, const sort_key& b, const quorvel_xquery_order_spec& s) {
    int cmp;
    if (a.cls == KEY_EMPTY || b.cls == KEY_EMPTY) {
        if (a.cls == b.cls) return 0;
        // The empty key sorts first with "empty least", else last.
        cmp = a.cls == KEY_EMPTY ? (s.empty_least ? -1 : 1) : (s.empty_least ? 1 : -1);
    } else if (a.cls == KEY_NUMBER && b.cls == KEY_NUMBER) {
        double x = a.value, y = b.value;
        // NaN sorts next to the empty key: before every number with
        // "empty least", after every number otherwise.
        int nan_side = s.empty_least ? -1 : 1;
        if (std::isnan(x) || std::isnan(y)) cmp = std::isnan(x) ? (std::isnan(y) ? 0 : nan_side) : -nan_side;
        else cmp = x < y ? -1 : x > y ? 1 : compare_exact_integers(a, b);
    } else if (a.cls == KEY_TIME && b.cls == KEY_TIME) {
        cmp = a.value < b.value ? -1 : a.value > b.value ? 1 : a.fraction < b.fraction ? -1 : a.fraction > b.fraction ? 1 : 0;
    } else if (a.cls == KEY_BOOLEAN || a.cls == KEY_MONTHS || a.cls == KEY_SECONDS) {
        cmp = a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    } else {
        cmp = compare_texts(a, b);
        cmp = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
    }
    return s.descending ? -cmp : cmp;
}

// The keys of one order spec must be comparable with each other: numbers
// with numbers, texts with texts, instants of one family with each other
// (empty keys with any). False (XPTY0004 set) when two are not.
bool check_key_types(flwor& f) {
    for (size_t k = 0; k < f.order_count; k++) {
        const sort_key* seen = nullptr;
        for (size_t t = 0; t < f.tuples.count; t++) {
            const sort_key& key = f.tuples.items[t].keys[k];
            if (key.cls == KEY_EMPTY) continue;
            if (!seen) {
                seen = &key;
                continue;
            }
            if (key.cls != seen->cls || key.cls == KEY_UNORDERED ||
                ((key.cls == KEY_TIME || key.cls == KEY_TEXT) && key.typed != seen->typed)) {
                xpath_context_fail_code(f.c, "XPTY0004", "XPTY0004: the order by keys %s", "are not of comparable types");
                return false;
            }
        }
    }
    return true;
}

// One key that is a number in every tuple (or is empty): the tuples are
// ordered through a compact array of their numbers, as compare_key orders
// them (empty keys and NaN at the end the empty order names). 1 done, 0
// failed, -1 when some key is not a number.
int sort_by_numbers(flwor& f) {
    const quorvel_xquery_order_spec& spec = f.q->order_specs[0];
    struct numbered {
        double value;
        size_t tuple;
        int rank;  // the key's class: numbers, NaN and empty in their order
    };
    size_t count = f.tuples.count;
    for (size_t t = 0; t < count; t++) {
        const sort_key& k = f.tuples.items[t].keys[0];
        if (k.cls != KEY_NUMBER && k.cls != KEY_EMPTY) return -1;
        // An integer past 2^53 is told from its neighbours by its text.
        if (k.cls == KEY_NUMBER && k.text && std::fabs(k.value) >= 9007199254740992.0) return -1;
    }
    auto* keys = static_cast<numbered*>(quorvel_plain_malloc((count ? count : 1) * sizeof(numbered)));
    if (!keys) {
        fail_oom(f);
        return 0;
    }
    const int empty_rank = spec.empty_least ? 0 : 2, number_rank = spec.empty_least ? 2 : 0;
    for (size_t t = 0; t < count; t++) {
        const sort_key& k = f.tuples.items[t].keys[0];
        bool empty = k.cls == KEY_EMPTY;
        double v = empty ? 0 : k.value;
        keys[t] = numbered{v, t, empty ? empty_rank : std::isnan(v) ? 1 : number_rank};
    }
    bool descending = spec.descending;
    auto before = [descending, number_rank](const numbered& a, const numbered& b) {
        int cmp;
        if (a.rank != b.rank) cmp = a.rank < b.rank ? -1 : 1;
        else if (a.rank == number_rank) cmp = a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
        else cmp = 0;
        return descending ? cmp > 0 : cmp < 0;
    };
    tuple* ordered = static_cast<tuple*>(quorvel_plain_malloc((count ? count : 1) * sizeof(tuple)));
    if (!ordered || !quorvel_merge_sort(keys, count, before)) {
        std::free(ordered);
        std::free(keys);
        fail_oom(f);
        return 0;
    }
    for (size_t t = 0; t < count; t++) ordered[t] = f.tuples.items[keys[t].tuple];
    std::memcpy(static_cast<void*>(f.tuples.items), ordered, count * sizeof(tuple));
    std::free(ordered);
    std::free(keys);
    return 1;
}

// The slot of a lone key written $v/@name (an unprefixed attribute of a
// clause variable), and the name; false for any other key.
bool attribute_key(const flwor& f, const quorvel_xpath_ast_node* n, size_t* slot, const char** name) {
    if (!n || n->type != AST_FILTER_PATH || n->count != 2) return false;
    const quorvel_xpath_ast_node* head = n->children[0];
    const quorvel_xpath_ast_node* path = n->children[1];
    if (head->type != AST_VARIABLE || !head->text || path->type != AST_RELATIVE_PATH || path->count != 1) return false;
    const quorvel_xpath_ast_node* step = path->children[0];
    if (step->type != AST_STEP || !step->text || std::strcmp(step->text, "attribute") || step->count != 1)
        return false;
    const quorvel_xpath_ast_node* test = step->children[0];
    if (test->type != AST_NAME_TEST || test->prefix || !test->text || !test->local_name ||
        std::strcmp(test->text, test->local_name) || !std::strcmp(test->local_name, "xmlns"))
        return false;
    // The clause that binds the name last is the one in scope.
    for (size_t i = f.slot_count; i-- > 0;)
        if (f.slots[i] && !std::strcmp(f.slots[i], head->text)) {
            *slot = i;
            *name = test->local_name;
            return true;
        }
    return false;
}

// The text of an attribute key read straight from the tuple's element, as
// the path would give it (NULL text for an element without the attribute),
// borrowed from the document; false when the variable does not hold one
// element, and the key must be evaluated.
bool read_attribute_key(const tuple& tp, size_t slot, const char* name, sort_key& key) {
    const xq_value* v = tp.values[slot];
    if (!v || is_integer(v) || (!is_lone(v) && !v->set) || slot_count(v) != 1) return false;
    const char* value = nullptr;
    int found = element_attribute(slot_item(v, 0), name, &value);
    if (found < 0) return false;
    if (found) {
        key.text = const_cast<char*>(value);
        key.borrowed = 1;
    }
    // An attribute's value is untyped: it orders as a string.
    text_key(key);
    return true;
}

// The key of a variable holding a string, an untyped value, an integer
// or decimal a double holds, a position or nothing, read from the tuple's
// value as its evaluation would make it (a text borrowed from the value,
// which the tuple keeps); false for any other value, whose key is
// evaluated.
bool read_variable_key(const tuple& tp, size_t slot, sort_key& key) {
    const xq_value* v = tp.values[slot];
    if (!v) return false;
    if (is_integer(v)) {
        // An integer a double does not hold is evaluated, as its item is.
        if (integer_of(v) >= INT64_C(1) << 53 || integer_of(v) <= -(INT64_C(1) << 53)) return false;
        key.cls = KEY_NUMBER;
        key.value = static_cast<double>(integer_of(v));
        return true;
    }
    // A lone item: a tree node (evaluated) or an atomic value lent to the
    // tuples, which they keep as long as their keys.
    const quorvel_xpath_node_set* s = is_lone(v) ? nullptr : v->set;
    if (!is_lone(v) && (!s || s->count > 1)) return false;
    if (s && !s->count) return true;  // the empty key, as the block was zeroed
    const quorvel_node* item = s ? s->items[0] : lone_node(v);
    if (!is_item(item) || item->kind != kXpathCarrierNode) return false;
    auto* car = reinterpret_cast<const quorvel_xpath_carrier*>(item);
    if (car->ref_kind != XPATH_REF_NONE || !car->text || car->type_label) return false;
    const char* t = car->text;
    if (t[0] != kXpathTagMark || t[1] == 'U') {
        key.text = const_cast<char*>(t[0] == kXpathTagMark ? t + 2 : t);
        key.borrowed = 1;
        text_key(key);
        return true;
    }
    if ((t[1] == kXpathTagInteger || t[1] == kXpathTagDecimal) && !more_digits_than_a_double(t + 2)) {
        key.cls = KEY_NUMBER;
        key.value = xpath_string_to_number(t + 2);
        return !std::isnan(key.value);
    }
    return false;
}

bool run_order_by(flwor& f) {
    const quorvel_xquery* q = f.q;
    size_t n = q->order_count;
    // A key of the shape $v/@name, or a variable of the tuple (a grouping
    // variable, say), is read from the tuples directly: no variable is
    // bound and no tree is evaluated for it.
    struct direct_key {
        size_t slot;
        const char* attribute;  // NULL: the key is evaluated, or read from the variable
        bool variable;
    };
    auto* direct = static_cast<direct_key*>(quorvel_plain_calloc(n ? n : 1, sizeof(direct_key)));
    // Every tuple's keys in one block, made at once.
    f.key_block = static_cast<sort_key*>(quorvel_plain_calloc(f.tuples.count * n, sizeof(sort_key)));
    if (!direct || !f.key_block) {
        std::free(direct);
        fail_oom(f);
        return false;
    }
    for (size_t k = 0; k < n; k++) {
        const quorvel_xpath_ast_node* key = q->order_specs[k].key ? q->order_specs[k].key->root : nullptr;
        if (!attribute_key(f, key, &direct[k].slot, &direct[k].attribute)) direct[k].attribute = nullptr;
        if (!direct[k].attribute && key && key->type == AST_VARIABLE && key->text)
            for (size_t i = f.slot_count; i-- > 0 && !direct[k].variable;)
                if (f.slots[i] && !std::strcmp(f.slots[i], key->text)) direct[k].slot = i, direct[k].variable = true;
    }
    bool ok = true;
    for (size_t t = 0; ok && t < f.tuples.count; t++) {
        tuple& tp = f.tuples.items[t];
        tp.keys = f.key_block + t * n;
        bool bound = false;
        for (size_t k = 0; ok && k < n; k++) {
            if (direct[k].attribute && read_attribute_key(tp, direct[k].slot, direct[k].attribute, tp.keys[k]))
                continue;
            if (direct[k].variable && read_variable_key(tp, direct[k].slot, tp.keys[k])) continue;
            if (!bound && !(ok = bound = rebind(f, tp))) break;
            quorvel_xpath_result* r = xq_eval_tree(f.c, q->order_specs[k].key);
            if (!r) {
                ok = false;
                break;
            }
            bool several = false;
            ok = make_key(r, tp.keys[k], &several);
            xpath_result_free(r);
            if (several) xpath_context_fail_code(f.c, "XPTY0004", "XPTY0004: an order by key holds more than one item");
            else if (!ok) fail_oom(f);
        }
    }
    std::free(direct);
    if (!ok || !check_key_types(f)) return false;
    if (n == 1) {
        int sorted = sort_by_numbers(f);
        if (sorted >= 0) return sorted == 1;
    }
    // The last order by clause is the most significant; earlier ones
    // break its ties, and equal tuples keep their order. The specs are
    // listed once in the order they decide in.
    int64_t passes = 0;
    for (size_t k = 0; k < n; k++) passes = std::max(passes, q->order_specs[k].clause_index + 1);
    size_t* decide = static_cast<size_t*>(quorvel_plain_malloc((n ? n : 1) * sizeof(size_t)));
    if (!decide) {
        fail_oom(f);
        return false;
    }
    size_t deciding = 0;
    for (int64_t p = passes; p-- > 0;)
        for (size_t k = 0; k < n; k++)
            if (q->order_specs[k].clause_index == p) decide[deciding++] = k;
    auto less = [&](const tuple& a, const tuple& b) {
        for (size_t i = 0; i < deciding; i++) {
            size_t k = decide[i];
            int cmp = compare_key(a.keys[k], b.keys[k], q->order_specs[k]);
            if (cmp) return cmp < 0;
        }
        return false;
    };
    bool sorted = quorvel_merge_sort(f.tuples.items, f.tuples.count, less);
    std::free(decide);
    if (!sorted) {
        fail_oom(f);
        return false;
    }
    return true;
}

// ---- Return --------------------------------------------------------------------------------------------

quorvel_xpath_result* run_return(flwor& f) {
    if (f.tuples.count == 1) {
        if (!rebind(f, f.tuples.items[0])) return nullptr;
        return xq_eval_tree(f.c, f.q->body);
    }
    quorvel_xpath_node_set* out = xpath_nodeset_new();
    if (!out) {
        fail_oom(f);
        return nullptr;
    }
    out->owns_attributes = out->owns_namespaces = out->owns_carriers = out->is_sequence = 1;
    for (size_t t = 0; t < f.tuples.count; t++) {
        quorvel_xpath_result* r = rebind(f, f.tuples.items[t]) ? xq_eval_tree(f.c, f.q->body) : nullptr;
        if (!r || !xpath_sequence_append(out, r, 1)) {
            if (r) fail_oom(f);
            xpath_nodeset_free(out);
            return nullptr;
        }
        if (out->count > kXpathMaxNodesetCapacity) {
            xpath_context_fail(f.c, "Sequence of more than %zu items", kXpathMaxNodesetCapacity);
            xpath_nodeset_free(out);
            return nullptr;
        }
    }
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (!r) {
        xpath_nodeset_free(out);
        fail_oom(f);
        return nullptr;
    }
    r->value.nodeset = out;
    return r;
}

// The streamed answer: the lone tuple's result, or the sequence of them
// all (empty for no tuple).
quorvel_xpath_result* streamed_result(flwor& f) {
    if (f.returned == 1) {
        quorvel_xpath_result* r = f.first;
        f.first = nullptr;
        return r;
    }
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    if (r && !f.out) {
        f.out = xpath_nodeset_new();
        if (f.out) f.out->owns_attributes = f.out->owns_namespaces = f.out->owns_carriers = f.out->is_sequence = 1;
    }
    if (!r || !f.out) {
        xpath_result_free(r);
        fail_oom(f);
        return nullptr;
    }
    r->value.nodeset = f.out;
    f.out = nullptr;
    return r;
}


// Lets go of the tuples' sort keys once they are ordered (true).
bool drop_keys(flwor& f) {
    for (size_t t = 0; t < f.tuples.count; t++) {
        tuple& tp = f.tuples.items[t];
        for (size_t k = 0; tp.keys && k < f.order_count; k++)
            if (!tp.keys[k].borrowed) std::free(tp.keys[k].text);
        tp.keys = nullptr;
    }
    std::free(f.key_block);
    f.key_block = nullptr;
    return true;
}

// Feeds a later stage the tuples of the stage before it: each binds the
// earlier stage's variables, then the stage's own clauses run.
bool feed(flwor& f, const flwor& in) {
    bool ok = true;
    for (size_t t = 0; ok && t < in.tuples.count; t++) {
        xq_value** values = in.tuples.items[t].values;
        for (size_t i = 0; i < f.base; i++) {
            f.current[i] = values[i];
            if (f.slots[i] && !values[i]) xpath_variable_set_remove(f.c->variables, f.slots[i]);
        }
        for (size_t i = 0; ok && i < f.base; i++)
            if (f.slots[i] && values[i]) ok = bind_items(f, i, values[i]);
        ok = ok && enumerate(f, 0);
    }
    // The values stay the earlier stage's.
    for (size_t i = 0; i < f.base; i++) f.current[i] = nullptr;
    return ok;
}

// The name a variable is written with, without its prefix or braced
// namespace: two spellings of one variable have the same local part.
const char* local_part(const char* name) {
    const char* brace = std::strrchr(name, '}');
    const char* colon = std::strrchr(name, ':');
    return brace && brace > colon ? brace + 1 : colon ? colon + 1 : name;
}

// Whether the expression may read a variable of that local name (a nested
// FLWOR may read any).
bool may_read(const quorvel_xpath_ast_node* n, const char* local) {
    if (!n) return false;
    if (n->type == AST_VARIABLE && n->text && !std::strcmp(local_part(n->text), local)) return true;
    if (is_nested_call(n)) return true;
    for (size_t i = 0; i < n->count; i++)
        if (may_read(n->children[i], local)) return true;
    return false;
}

// A let clause binds its name again for every tuple; unbinding it after
// each one and binding it afresh for the next made and dropped a binding
// per tuple. Its name may stay bound (the value released, the binding
// refilled by the next tuple) when nothing evaluated before the next
// binding can read it: no other clause of the stage binds that name, and
// no expression of this clause or of the clauses before it (evaluated
// again for later tuples) reads a variable of its local name. The stage
// unbinds every name of its clauses when it ends. Joins evaluate parts of
// the where clause early: with one, no name is parked.
bool plan_parked_lets(flwor& f) {
    if (f.join || f.kept) return true;
    const quorvel_xquery* q = f.q;
    for (size_t d = 1; d < q->clause_count; d++) {
        const quorvel_xquery_clause& cl = q->clauses[d];
        if (cl.kind != XQ_CLAUSE_LET || !cl.var) continue;
        const char* local = local_part(cl.var);
        bool park = true;
        for (size_t i = 0; park && i < f.slot_count; i++)
            park = i == slot_of(f, d) || !f.slots[i] || std::strcmp(local_part(f.slots[i]), local) != 0;
        for (size_t k = 0; park && k <= d; k++) {
            const quorvel_xquery_clause& e = q->clauses[k];
            for (const quorvel_xpath_tree* t : {e.expr, e.start_when, e.end_when, e.window_expr})
                if (t && may_read(t->root, local)) park = false;
        }
        if (!park) continue;
        if (!f.parked) {
            f.parked = static_cast<bool*>(quorvel_plain_calloc(q->clause_count, sizeof(bool)));
            if (!f.parked) {
                fail_oom(f);
                return false;
            }
        }
        f.parked[d] = true;
    }
    return true;
}

quorvel_xpath_result* run_stage(const quorvel_xquery* q, quorvel_xpath_context* c, const flwor* input) {
    flwor f{};
    f.q = q;
    f.c = c;
    f.base = input ? input->slot_count : 0;
    f.slot_count = f.clause_slots = slot_of(f, q->clause_count);
    f.slots = static_cast<const char**>(quorvel_plain_calloc(f.slot_count ? f.slot_count : 1, sizeof(char*)));
    f.current = static_cast<xq_value**>(quorvel_plain_calloc(f.slot_count ? f.slot_count : 1, sizeof(xq_value*)));
    f.position_items =
        static_cast<quorvel_node**>(quorvel_plain_calloc(f.slot_count ? f.slot_count : 1, sizeof(quorvel_node*)));
    f.order_count = q->order_count;
    quorvel_xpath_result* result = nullptr;
    if (!f.slots || !f.current || !f.position_items) {
        fail_oom(f);
    } else {
        for (size_t i = 0; i < f.base; i++) f.slots[i] = input->slots[i];
        for (size_t i = 0; i < q->clause_count; i++) {
            const quorvel_xquery_clause& cl = q->clauses[i];
            size_t s = slot_of(f, i);
            if (cl.kind == XQ_CLAUSE_WINDOW) {
                f.slots[s] = cl.window_var;
                f.slots[s + 1] = cl.start_var;
                f.slots[s + 2] = cl.start_pos_var;
                f.slots[s + 3] = cl.end_var;
                f.slots[s + 4] = cl.end_pos_var;
            } else {
                f.slots[s] = cl.var;
                if (cl.kind == XQ_CLAUSE_FOR) f.slots[s + 1] = cl.pos_var;
            }
        }
        // A FLWOR nested in the query may be evaluated many times: its
        // join keeps its table for the whole evaluation when it can. The
        // query's own FLWOR runs once, and its join's table need not be
        // kept.
        join_plan plan;
        kept_join kept;
        if (!input && q->prolog && plan_kept_join(f, kept)) f.kept = &kept;
        else if (!input && plan_join(f, plan)) f.join = &plan;
        else if (!input && plan_kept_join(f, kept)) f.kept = &kept;
        f.streaming = !q->group_count && !q->group_where && !q->order_count && !q->after;
        bool ok = input ? feed(f, *input) : plan_parked_lets(f) && enumerate(f, 0);
        f.join = nullptr;
        f.kept = nullptr;
        join_plan_free(plan);
        if (f.streaming) {
            if (ok) result = streamed_result(f);
        } else {
            if (ok && q->order_first && f.tuples.count) ok = run_order_by(f) && drop_keys(f);
            if (ok && q->group_count) ok = run_group_by(f);
            if (ok && q->group_where) ok = run_group_where(f);
            if (ok && !q->order_first && q->order_count && f.tuples.count) ok = run_order_by(f);
            if (ok) result = q->after ? run_stage(q->after, c, &f) : run_return(f);
        }
    }
    xpath_result_free(f.first);
    xpath_nodeset_free(f.out);
    for (size_t i = 0; f.slots && i < f.slot_count; i++)
        if (f.slots[i]) xpath_variable_set_remove(c->variables, f.slots[i]);
    for (size_t t = 0; t < f.tuples.count; t++) tuple_free(f.tuples.items[t], f.slot_count, f.order_count);
    std::free(f.key_block);
    std::free(f.tuples.items);
    free_blocks(f);
    for (size_t i = 0; f.current && i < f.clause_slots; i++) slot_release(f.current[i]);
    while (f.lent_count) xq_value_release(f.lent[--f.lent_count]);
    std::free(f.lent);
    xpath_nodeset_free(f.let_items);
    std::free(f.current);
    std::free(f.parked);
    std::free(f.let_templates);
    std::free(f.let_template_state);
    // The position items last: the names bound to them are gone.
    for (size_t i = 0; f.position_items && i < f.slot_count; i++) xpath_nodeset_dispose_node(f.position_items[i]);
    std::free(f.position_items);
    std::free(f.slots);
    return result;
}

}  // namespace

int xq_group_numbers_equal(const char* a, size_t a_length, const char* b, size_t b_length) {
    return numbers_equal(a, a_length, b, b_length);
}

quorvel_xpath_result* xq_run_flwor(const quorvel_xquery* q, quorvel_xpath_context* c) {
    return run_stage(q, c, nullptr);
}
