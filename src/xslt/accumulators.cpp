// accumulator-before and accumulator-after. The first call for an
// accumulator and a document folds the whole document once in document
// order, recording the value before and after every node; the records are
// indexed by node address, so later calls are a hash probe. The fold walks
// the tree on a stack of its own: trees built through the API may be deeper
// than any parser would allow.
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

// One cached fold of one accumulator declaration over one document. The transform keeps these on a
// list linked through next, at most one per declaration and document pair, and each is found again
// by a linear search over that list.
struct quorvel_xslt_accumulator_state {
    const quorvel_xslt_accumulator_decl* decl;
    quorvel_document* document;
    // Set from creation until compute ends. If xslt_fn_accumulator finds a state for the same pair
    // with this set, a rule of that fold has asked for its own accumulator, and it reports
    // XTDE3400.
    int32_t in_progress;
    struct record {
        quorvel_node* node;
        quorvel_xpath_result* before;
        quorvel_xpath_result* after;
    };
    // One record per folded node, appended as each node is entered, so the array is in document
    // order; before is filled on entry and after on leave.
    record* records;
    size_t count;
    size_t capacity;
    size_t* index;  // record number + 1; 0 empty
    // A power of two, at least 16 and at least twice count. The table is therefore at most half
    // full, and every probe run ends at an empty slot.
    size_t index_size;
    quorvel_xslt_accumulator_state* next;
};

namespace {

using acc_state = quorvel_xslt_accumulator_state;

// Slots are chosen by masking the low bits, and aligned node addresses share those bits. The
// shifts fold the high bits down so that neighbouring nodes spread over the table.
uint64_t node_hash(const void* p) {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    h = (h ^ (h >> 33)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h ^= h >> 32;
    return h;
}

// A copy of a value: kind and payload; a node set keeps its nodes and
// owns copies of all its attribute and atomic items, borrowed or not (a
// rule's result may borrow from the $value binding it was computed from).
quorvel_xpath_result* acc_result_copy(const quorvel_xpath_result* r) {
    // A null input gives null, which every caller treats as failure.
    if (!r) return nullptr;
    quorvel_xpath_result* c = xpath_result_new(r->kind);
    if (!c) return nullptr;
    switch (r->kind) {
    case XPATH_NODESET: {
        const quorvel_xpath_node_set* from = r->value.nodeset;
        // The new set is sized from the source count. Items whose address is not above
        // kXpathLowestItem are skipped. A failed add frees the set and sets it to null, which also
        // ends the loop.
        quorvel_xpath_node_set* set = fn_owning_set(from ? from->count : 0);
        for (size_t i = 0; set && from && i < from->count; i++)
            if (reinterpret_cast<uintptr_t>(from->items[i]) > kXpathLowestItem && !fn_set_add_copy(set, from->items[i])) {
                xpath_nodeset_free(set);
                set = nullptr;
            }
        // The is_sequence flag is carried over so that the copy keeps the same flag as the
        // original.
        if (set) set->is_sequence = from ? from->is_sequence : 0;
        c->value.nodeset = set;
        if (!set) {
            xpath_result_free(c);
            return nullptr;
        }
        break;
    }
    case XPATH_BOOLEAN: c->value.boolean = r->value.boolean; break;
    case XPATH_NUMBER: c->value.number = r->value.number; break;
    // Every other kind is copied as a string. A null string becomes an owned empty one, so the
    // copy always has a non-null payload.
    default:
        c->value.string = strdup(r->value.string ? r->value.string : "");
        if (!c->value.string) {
            xpath_result_free(c);
            return nullptr;
        }
        break;
    }
    return c;
}


// Frees without unlinking, so the caller must first take s off the transform's list. Records whose
// before or after stayed null because a fold stopped early are skipped.
void state_free(acc_state* s) {
    for (size_t i = 0; i < s->count; i++) {
        if (s->records[i].before) xpath_result_free(s->records[i].before);
        if (s->records[i].after) xpath_result_free(s->records[i].after);
    }
    quorvel_work_free(s->records);
    quorvel_work_free(s->index);
    quorvel_work_free(s);
}

// The state threaded through enter, leave and acc_fire. Once failed is set, every later step
// returns early and the walk loop stops.
struct fold {
    quorvel_xslt_transform* t;
    acc_state* state;
    quorvel_xpath_result* value;  // current value, owned
    bool failed;
};

// The last rule of the phase whose pattern matches node.
const quorvel_xslt_accumulator_rule* acc_rule_for(quorvel_xslt_transform* t, const quorvel_xslt_accumulator_rule* rules,
                                                  quorvel_node* node, quorvel_document* doc, int32_t phase) {
    // A later match overwrites found, so the last matching rule in list order wins. Phase 0
    // selects start rules and phase 1 end rules. Rules without a compiled match are never chosen.
    const quorvel_xslt_accumulator_rule* found = nullptr;
    for (const quorvel_xslt_accumulator_rule* r = rules; r; r = r->next) {
        if (r->end_phase != phase || !r->match) continue;
        quorvel_xslt_pattern pattern{};
        pattern.compiled = r->match;
        // The fold walks doc itself: no climb to find each node's document.
        if (xslt_pattern_matches_in(&pattern, node, doc, nullptr, t)) found = r;
    }
    return found;
}

// Documents an evaluation made (temporary trees a value may point into)
// are kept for the rest of the run: the recorded values outlive the result.
bool keep_documents(quorvel_xslt_transform* t, quorvel_xpath_result* r) {
    // A result without documents needs nothing kept. Otherwise its chain moves onto t->temp_docs
    // and r->documents is cleared, so freeing r leaves those trees alive.
    if (!r || !r->documents) return true;
    auto* entry = static_cast<xslt_temp_doc*>(quorvel_work_alloc(sizeof(xslt_temp_doc)));
    if (!entry) return false;
    entry->document = r->documents;
    r->documents = nullptr;
    entry->next = t->temp_docs;
    t->temp_docs = entry;
    return true;
}

// A new value converted to the accumulator's declared type; NULL (the run
// failed, XTTE3165) when it is not of that type. value is taken over.
quorvel_xpath_result* typed_value(quorvel_xslt_transform* t, const quorvel_xslt_accumulator_decl* decl,
                                  quorvel_xpath_result* value) {
    // With no declared type the value passes through as is, and a null value stays null.
    if (!decl->type || !value) return value;
    // The type's names resolve in the declaration's namespaces; the caller's set is restored
    // before returning.
    quorvel_xpath_ns_set* saved_ns = t->ns_set;
    t->ns_set = decl->type->ns_set;
    quorvel_xpath_result* converted = xslt_convert_to_type(t, decl->type, value);
    t->ns_set = saved_ns;
    // Only the first 8 characters are overwritten, so the rest of the XTTE0570 message is kept
    // under the accumulator's code.
    if (!converted && t->failed && !std::strncmp(t->message, "XTTE0570", 8)) {
        std::memcpy(t->message, "XTTE3165", 8);  // the code of an accumulator value
    }
    return converted;
}

// Runs one rule for node. $value is bound to a copy of the current value, the rule's select or
// content is evaluated (an empty sequence when it has neither), and the result replaces f.value.
// On failure f.value is left unchanged and f.failed is set.
void acc_fire(fold& f, const quorvel_xslt_accumulator_rule* rule, quorvel_node* node) {
    quorvel_xslt_transform* t = f.t;
    // Everything pushed after mark is popped below, so $value is not visible to later evaluations.
    quorvel_xslt_binding* mark = t->bindings;
    quorvel_xpath_result* bound = acc_result_copy(f.value);
    if (!bound || !xslt_push_binding(t, "value", bound)) {
        f.failed = true;
        return;
    }
    quorvel_xpath_result* r = rule->select    ? xslt_eval(t, rule->select, node)
                              : rule->content ? xslt_capture_sequence(t, rule->content, node)
                                              : xslt_empty_sequence();
    // Copied before the binding goes: the result may borrow from it.
    quorvel_xpath_result* kept = r && keep_documents(t, r) ? acc_result_copy(r) : nullptr;
    if (r) xpath_result_free(r);
    xslt_pop_bindings(t, mark);
    // typed_value takes over kept, so kept must not be freed here.
    kept = typed_value(t, f.state->decl, kept);
    if (!kept) {
        f.failed = true;
        return;
    }
    // The old value is freed only once its replacement exists, so a failure never leaves the fold
    // without a value.
    xpath_result_free(f.value);
    f.value = kept;
}

// Capacity goes 0, 64, 128, 256 and so on. The record's number is returned through at, because
// growing the array moves it and any record pointer would go stale.
bool add_record(acc_state* s, quorvel_node* node, size_t* at) {
    if (s->count == s->capacity) {
        size_t grown = s->capacity ? s->capacity * 2 : 64;
        void* p = quorvel_work_realloc(s->records, s->count * sizeof(acc_state::record), grown * sizeof(acc_state::record));
        if (!p) return false;
        s->records = static_cast<acc_state::record*>(p);
        s->capacity = grown;
    }
    s->records[s->count] = acc_state::record{node, nullptr, nullptr};
    *at = s->count++;
    return true;
}

// Start phase of one node: its record and value before.
void enter(fold& f, quorvel_node* node, size_t* at) {
    acc_state* s = f.state;
    if (!add_record(s, node, at)) {
        f.failed = true;
        return;
    }
    if (const quorvel_xslt_accumulator_rule* rule = acc_rule_for(f.t, s->decl->rules, node, s->document, 0))
        acc_fire(f, rule, node);
    // On failure before stays null; state_free allows this.
    if (f.failed) return;
    s->records[*at].before = acc_result_copy(f.value);
    if (!s->records[*at].before) f.failed = true;
}

// Runs after every descendant has been entered and left, so after reflects the whole subtree plus
// this node's end rule.
void leave(fold& f, quorvel_node* node, size_t at) {
    acc_state* s = f.state;
    if (const quorvel_xslt_accumulator_rule* rule = acc_rule_for(f.t, s->decl->rules, node, s->document, 1))
        acc_fire(f, rule, node);
    if (f.failed) return;
    s->records[at].after = acc_result_copy(f.value);
    if (!s->records[at].after) f.failed = true;
}

// Only elements and document nodes are descended into. Attributes and other kinds never get
// records, so lookup finds nothing for them.
quorvel_node* first_child_of(quorvel_node* n) {
    if (n->kind != QUORVEL_NODE_ELEMENT && n->kind != QUORVEL_NODE_DOCUMENT) return nullptr;
    return quorvel_node_first_child(n);
}

// Folds the tree under root (root included) in document order.
void acc_fold(fold& f, quorvel_node* root) {
    // The frame holds a record number, not a pointer, because add_record may move the records
    // array while deeper nodes are entered.
    struct frame {
        quorvel_node* node;
        size_t record;
        quorvel_node* next_child;
    };
    frame* stack = nullptr;
    size_t depth = 0, capacity = 0;
    // The node is entered before its frame exists. If that fails, nothing is pushed and the loop
    // stops on f.failed.
    auto push = [&](quorvel_node* n) {
        size_t at = 0;
        enter(f, n, &at);
        if (f.failed) return;
        if (depth == capacity) {
            size_t grown = capacity ? capacity * 2 : 32;
            // The stack grows 32, 64, 128 and so on, and lives on the heap rather than the call
            // stack, so tree depth is limited only by memory.
            void* p = quorvel_work_realloc(stack, depth * sizeof(frame), grown * sizeof(frame));
            if (!p) {
                f.failed = true;
                return;
            }
            stack = static_cast<frame*>(p);
            capacity = grown;
        }
        stack[depth++] = frame{n, at, first_child_of(n)};
    };
    push(root);
    while (depth && !f.failed) {
        frame& top = stack[depth - 1];
        if (quorvel_node* child = top.next_child) {
            // Advanced before push, because push may reallocate stack and leave top dangling;
            // after push, continue re-reads top.
            top.next_child = quorvel_node_next_sibling(child);
            push(child);
            continue;
        }
        // No children are left, so the node's end phase runs and its frame is popped. A parent is
        // therefore left only after all of its children.
        leave(f, top.node, top.record);
        depth--;
    }
    // After a failure, frames still on the stack leave their records with after null.
    quorvel_work_free(stack);
}

bool build_index(acc_state* s) {
    size_t size = 16;
    while (size < s->count * 2) size *= 2;
    s->index = static_cast<size_t*>(quorvel_work_calloc(size * sizeof(size_t)));
    if (!s->index) return false;
    s->index_size = size;
    for (size_t i = 0; i < s->count; i++) {
        // Linear probing. Record i is stored as i + 1 so that 0 can mark an empty slot; each node
        // is entered once, so keys are distinct.
        size_t slot = static_cast<size_t>(node_hash(s->records[i].node)) & (size - 1);
        while (s->index[slot]) slot = (slot + 1) & (size - 1);
        s->index[slot] = i + 1;
    }
    return true;
}

const acc_state::record* lookup(const acc_state* s, const quorvel_node* node) {
    // A state without an index was never completed, so it answers nothing.
    if (!s->index) return nullptr;
    size_t mask = s->index_size - 1;
    // The probe stops at the first empty slot, which the half-full table guarantees exists.
    for (size_t slot = static_cast<size_t>(node_hash(node)) & mask; s->index[slot]; slot = (slot + 1) & mask) {
        const acc_state::record& r = s->records[s->index[slot] - 1];
        if (r.node == node) return &r;
    }
    return nullptr;
}

// Computes a new state; false (state unlinked and freed) when it failed.
bool compute(quorvel_xslt_transform* t, acc_state* s) {
    // The fold runs with the folded document as source_doc, and the caller's source_doc is
    // restored afterwards. A missing document node makes the fold fail at once.
    quorvel_node* document_node = xslt_document_node(s->document);
    quorvel_document* saved_source = t->source_doc;
    t->source_doc = s->document;
    fold f{t, s, nullptr, document_node == nullptr};
    if (!f.failed) {
        // The initial value is evaluated with the document node as context; with no initial
        // expression it is the empty sequence.
        f.value = s->decl->initial ? xslt_eval(t, s->decl->initial, document_node) : xslt_empty_sequence();
        f.failed = f.value == nullptr || !keep_documents(t, f.value);
        if (!f.failed) {
            f.value = typed_value(t, s->decl, f.value);
            f.failed = f.value == nullptr;
        }
    }
    if (!f.failed) acc_fold(f, document_node);
    t->source_doc = saved_source;
    if (f.value) xpath_result_free(f.value);
    // Cleared on success and on failure alike, before the state is either kept or freed.
    s->in_progress = 0;
    if (!f.failed && !build_index(s)) f.failed = true;
    if (f.failed) {
        // On failure the state is unlinked and freed, so a later call finds none and folds the
        // document again from scratch.
        for (acc_state** p = &t->accumulator_state; *p; p = &(*p)->next)
            if (*p == s) {
                *p = s->next;
                break;
            }
        state_free(s);
        return false;
    }
    return true;
}

// Shared body of both functions; phase 0 answers before and phase 1 answers after.
quorvel_xpath_result* xslt_fn_accumulator(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                          size_t count, int32_t phase) {
    auto* t = context ? static_cast<quorvel_xslt_transform*>(context->function_user_data) : nullptr;
    if (!t || count < 1) {
        xpath_context_fail(context, "accumulator functions need a running transformation");
        return nullptr;
    }
    const char* which = phase ? "after" : "before";
    quorvel_node* node = context->node;
    if (!node) {
        xslt_fail(t, "XTDE3350: accumulator-%s: no context item", which);
        xslt_pass_failure(context, t);
        return nullptr;
    }
    if (node->kind == kXpathAttributeNode) {
        xslt_fail(t, "XTTE3360: accumulator-%s: the context item is an attribute node", which);
        xslt_pass_failure(context, t);
        return nullptr;
    }
    char* name = fn_arg_string(context, arguments[0]);
    if (!name) return nullptr;
    const quorvel_xslt_accumulator_decl* decl = nullptr;
    // Takes the first declaration with that name.
    for (const quorvel_xslt_accumulator_decl* d = t->stylesheet->accumulators; d && !decl; d = d->next)
        if (d->name && !std::strcmp(d->name, name)) decl = d;
    if (!decl) {
        xslt_fail(t, "XTDE3340: accumulator '%s' is not declared", name);
        xslt_pass_failure(context, t);
        std::free(name);
        return nullptr;
    }
    // Document nodes and the listed tree kinds resolve their own document. Any other kind, or a
    // node whose document is not found, falls back to source_doc.
    quorvel_document* doc = nullptr;
    if (node->kind == QUORVEL_NODE_DOCUMENT) {
        doc = reinterpret_cast<quorvel_document_node_record*>(node)->document;
    } else if (node->kind == QUORVEL_NODE_ELEMENT || node->kind == QUORVEL_NODE_TEXT ||
               node->kind == QUORVEL_NODE_CDATA || node->kind == QUORVEL_NODE_COMMENT ||
               node->kind == QUORVEL_NODE_PI) {
        doc = xslt_node_document(node, nullptr);
    }
    if (!doc) doc = t->source_doc;
    // Documents registered by xslt_accumulators_note_copy are refused outright.
    for (size_t i = 0; i < t->accumulator_copy_count; i++)
        if (t->accumulator_copies[i] == doc) {
            xslt_fail(t, "accumulator-%s('%s'): the values of nodes copied with copy-accumulators=\"yes\" are not "
                      "supported (this library does not carry accumulator values to copies)", which, name);
            xslt_pass_failure(context, t);
            std::free(name);
            return nullptr;
        }
    acc_state* state = nullptr;
    for (acc_state* s = t->accumulator_state; s && !state; s = s->next)
        if (s->decl == decl && s->document == doc) state = s;
    if (state && state->in_progress) {
        xslt_fail(t, "XTDE3400: accumulator '%s' refers to itself", name);
        xslt_pass_failure(context, t);
        std::free(name);
        return nullptr;
    }
    // The new state goes at the list's tail, with in_progress set before compute, so a nested call
    // for the same pair is caught as self-reference.
    if (!state) {
        state = static_cast<acc_state*>(quorvel_work_calloc(sizeof(acc_state)));
        if (!state) {
            std::free(name);
            xpath_context_fail_memory(context);
            return nullptr;
        }
        state->decl = decl;
        state->document = doc;
        state->in_progress = 1;
        acc_state** tail = &t->accumulator_state;
        while (*tail) tail = &(*tail)->next;
        *tail = state;
        // compute has already unlinked and freed the state. If it left no message on t, a generic
        // one is reported instead.
        if (!compute(t, state)) {
            std::free(name);
            if (t->failed) xslt_pass_failure(context, t);
            else xpath_context_fail(context, "accumulator failed");
            return nullptr;
        }
    }
    // The use-accumulators check runs after the fold, and only for the principal source document,
    // matching names against use_accumulators.
    if (doc == t->source_doc && !t->stylesheet->use_all_accumulators) {
        bool listed = false;
        for (size_t i = 0; i < t->stylesheet->use_accumulator_count && !listed; i++)
            listed = !std::strcmp(t->stylesheet->use_accumulators[i], name);
        if (!listed) {
            xslt_fail(t, "XTDE3362: accumulator '%s' is not applicable to the current document (use-accumulators)",
                      name);
            xslt_pass_failure(context, t);
            std::free(name);
            return nullptr;
        }
    }
    std::free(name);
    const acc_state::record* r = lookup(state, node);
    // This happens when the node is not in doc's tree, for example after falling back to
    // source_doc for a node of some other tree.
    if (!r) {
        xpath_context_fail(context, "accumulator-%s: the context node is outside the folded tree", which);
        return nullptr;
    }
    // The caller gets its own copy; the records stay owned by the state for later calls.
    quorvel_xpath_result* value = acc_result_copy(phase ? r->after : r->before);
    if (!value) xpath_context_fail_memory(context);
    return value;
}

}  // namespace

quorvel_xpath_result* xslt_fn_accumulator_before(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                 size_t count) {
    return xslt_fn_accumulator(context, arguments, count, 0);
}

quorvel_xpath_result* xslt_fn_accumulator_after(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                size_t count) {
    return xslt_fn_accumulator(context, arguments, count, 1);
}

// Adding a document that is already listed does nothing, so entries stay distinct. The array grows
// one slot per new document. On memory failure t is failed and false is returned.
bool xslt_accumulators_note_copy(quorvel_xslt_transform* t, const quorvel_document* doc) {
    for (size_t i = 0; i < t->accumulator_copy_count; i++)
        if (t->accumulator_copies[i] == doc) return true;
    size_t n = t->accumulator_copy_count;
    auto* grown = static_cast<const quorvel_document**>(
        quorvel_work_realloc(t->accumulator_copies, n * sizeof(doc), (n + 1) * sizeof(doc)));
    if (!grown) {
        xslt_fail_memory(t, "out of memory in xsl:copy-of");
        return false;
    }
    grown[n] = doc;
    t->accumulator_copies = grown;
    t->accumulator_copy_count = n + 1;
    return true;
}

void xslt_accumulators_forget(quorvel_xslt_transform* t, const quorvel_document* doc) {
    // The matching entry is replaced by the last entry, which note_copy's distinct entries make
    // sufficient.
    for (size_t i = 0; i < t->accumulator_copy_count; i++)
        if (t->accumulator_copies[i] == doc) t->accumulator_copies[i] = t->accumulator_copies[--t->accumulator_copy_count];
    for (acc_state** p = &t->accumulator_state; *p;) {
        acc_state* s = *p;
        // A state still being folded is kept, because its fold is using it.
        if (s->document != doc || s->in_progress) {
            p = &s->next;
            continue;
        }
        *p = s->next;
        state_free(s);
    }
}

// Releases the copy list and every cached state when the run ends.
void xslt_accumulators_free(quorvel_xslt_transform* t) {
    quorvel_work_free(t->accumulator_copies);
    t->accumulator_copies = nullptr;
    t->accumulator_copy_count = 0;
    while (acc_state* s = t->accumulator_state) {
        t->accumulator_state = s->next;
        state_free(s);
    }
}
