// Results built from a caller's flat event list instead of a document.
#include <cstring>

#include "plan/plan.h"

namespace {

// Builds a plan result tree from a caller's flat list of events, as a parsed document would. The
// events are read in order against a stack of open elements: an open pushes a new element (the
// first one becomes the root), a close pops, and leaves and attributes attach to the element on
// top. Everything is allocated from one arena. On the first bad event or failed allocation, the
// whole arena is released and NULL is returned. The four constants are the event op codes.
constexpr int32_t kOpLeaf = 0, kOpOpen = 1, kOpAttribute = 2, kOpClose = 3;

}  // namespace

extern "C" {

// Answers the root with the arena attached, or NULL with *status set to
// QUORVEL_ERR_INVALID_ARGUMENT or QUORVEL_ERR_MEMORY. status may be NULL.
QUORVEL_API quorvel_plan_value* quorvel_plan_result_build(const quorvel_plan* plan, const quorvel_plan_event* events,
                                                          size_t count, int* status) {
    if (status) *status = 0;
    if (!plan || !events || count == 0) {
        if (status) *status = QUORVEL_ERR_INVALID_ARGUMENT;
        return nullptr;
    }
    plan_arena arena;
    if (!plan_arena_start(&arena)) {
        if (status) *status = QUORVEL_ERR_MEMORY;
        return nullptr;
    }
    // The open elements; the stack is working memory, never the call stack.
    plan_vec<quorvel_plan_value*> open;
    quorvel_plan_value* root = nullptr;
    int st = 0;
    // The loop stops at the first event that sets st, so no later event is looked at.
    for (size_t i = 0; i < count && !st; i++) {
        const quorvel_plan_event& ev = events[i];
        switch (ev.op) {
            case kOpOpen: {
                if (ev.element_row_index >= plan->element_row_count) {
                    st = QUORVEL_ERR_INVALID_ARGUMENT;
                    break;
                }
                const quorvel_plan_entry& entry = plan->entries[ev.element_row_index];
                // A child row of -1 means none; any other value must index the entry's child rows.
                if (ev.child_row_index < -1 ||
                    (ev.child_row_index >= 0 && uint32_t(ev.child_row_index) >= entry.child_row_count)) {
                    st = QUORVEL_ERR_INVALID_ARGUMENT;
                    break;
                }
                // An empty stack with a root already set means the root was closed, so this open
                // would start another top element.
                if (!open.size && root) {
                    st = QUORVEL_ERR_INVALID_ARGUMENT;  // a second root
                    break;
                }
                const quorvel_plan_child_row* row =
                    ev.child_row_index >= 0 ? &entry.child_rows[ev.child_row_index] : nullptr;
                // The shape takes the child row's name when there is one, else the element entry's
                // own name.
                plan_shape* shape =
                    plan_shape_new(&arena, row ? row->name : entry.name, ev.element_row_index, ev.child_row_index);
                if (!shape) {
                    st = QUORVEL_ERR_MEMORY;
                    break;
                }
                if (row) {
                    shape->prefix = arena.copy(row->prefix);
                    shape->ns_uri = arena.copy(row->ns_uri);
                    if ((row->prefix && !shape->prefix) || (row->ns_uri && !shape->ns_uri)) {
                        st = QUORVEL_ERR_MEMORY;
                        break;
                    }
                }
                // Only the first element is made with plan_value_new_root; every nested one is an
                // ordinary element value.
                quorvel_plan_value* v = open.size ? plan_value_new(&arena, kValueElement, shape)
                                                  : plan_value_new_root(&arena, shape);
                if (!v) {
                    st = QUORVEL_ERR_MEMORY;
                    break;
                }
                if (open.size) {
                    quorvel_plan_value* parent = open.data[open.size - 1];
                    // order_index is the count of children the parent had before this one, so the
                    // third child gets 2. Output uses it to keep source order when positions tie.
                    v->order_index = parent->branch.child_count;
                    if (!plan_value_append(&arena, parent, v)) {
                        st = QUORVEL_ERR_MEMORY;
                        break;
                    }
                } else {
                    root = v;
                }
                if (!open.push(v)) st = QUORVEL_ERR_MEMORY;
                break;
            }
            case kOpLeaf: {
                if (!open.size || ev.element_row_index >= plan->element_row_count) {
                    st = QUORVEL_ERR_INVALID_ARGUMENT;
                    break;
                }
                const quorvel_plan_entry& entry = plan->entries[ev.element_row_index];
                // The leaf keeps the rows it names: output decides from them
                // whether it is an element or bare text.
                const char* name = static_cast<uint32_t>(ev.child_row_index) < entry.child_row_count
                                       ? entry.child_rows[ev.child_row_index].name
                                       : nullptr;
                // The unsigned cast turns -1 into a value above any count. A leaf with no row, or
                // with a row out of range, therefore gets a NULL name while both indices are still
                // stored.
                plan_shape* shape = plan_shape_new(&arena, name, ev.element_row_index, ev.child_row_index);
                quorvel_plan_value* leaf = shape ? plan_value_new(&arena, kValueLeaf, shape) : nullptr;
                if (!leaf) {
                    st = QUORVEL_ERR_MEMORY;
                    break;
                }
                // A NULL value becomes empty text of length 0.
                const char* bytes = ev.value ? static_cast<const char*>(ev.value) : "";
                size_t n = ev.value ? ev.value_length : 0;
                leaf->leaf.text = arena.copy(bytes, n);
                leaf->leaf.length = n;
                quorvel_plan_value* parent = open.data[open.size - 1];
                leaf->order_index = parent->branch.child_count;
                if (!leaf->leaf.text || !plan_value_append(&arena, parent, leaf)) st = QUORVEL_ERR_MEMORY;
                break;
            }
            case kOpAttribute: {
                // Attributes go to the element on top of the stack. Repeated names are not refused
                // here; the output checks refuse them.
                if (!open.size || !ev.attr_name) {
                    st = QUORVEL_ERR_INVALID_ARGUMENT;
                    break;
                }
                quorvel_plan_value* v = open.data[open.size - 1];
                // Room for one more attribute is reserved first, so slot k, the current count, can
                // be filled before the count grows.
                if (!plan_value_reserve_attributes(&arena, v, 1)) {
                    st = QUORVEL_ERR_MEMORY;
                    break;
                }
                size_t k = v->branch.attr_count;
                const char* name = arena.copy(ev.attr_name);
                const char* value = ev.value ? arena.copy(static_cast<const char*>(ev.value), ev.value_length)
                                             : arena.copy("", 0);
                if (!name || !value) {
                    st = QUORVEL_ERR_MEMORY;
                    break;
                }
                plan_attr_names(v)[k] = name;
                plan_attr_values(v)[k] = value;
                v->branch.attr_count = static_cast<uint32_t>(k + 1);
                break;
            }
            case kOpClose:
                if (!open.size)
                    st = QUORVEL_ERR_INVALID_ARGUMENT;
                else
                    open.size--;
                break;
            // Unknown op codes are skipped without error.
            default: break;
        }
    }
    // The list must leave every element closed and must have opened a root.
    if (!st && (open.size || !root)) st = QUORVEL_ERR_INVALID_ARGUMENT;
    if (st) {
        plan_arena_release(arena.head);
        if (status) *status = st;
        return nullptr;
    }
    // The arena's blocks are handed to the root, so the tree outlives the local arena object.
    plan_value_own_chain(root, arena.head);
    return root;
}

}  // extern "C"
