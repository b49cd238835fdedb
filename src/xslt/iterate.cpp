// xsl:iterate with xsl:next-iteration, xsl:break and xsl:on-completion,
// maps built by xsl:map for a variable, and func:result of an EXSLT
// function body.
//
// The parameters of xsl:iterate live in the handler's own binding list for
// the whole loop. Each iteration binds their current values on the variable
// stack without copying them (values are never changed in place) and takes
// them off the stack again, unfreed, before the bindings are popped.
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xslt/xslt.h"

namespace {

void free_binding_list(quorvel_xslt_transform* t, quorvel_xslt_binding* list) {
    // Values holding trees of their own go last: a parameter passed on as
    // another may hold nodes of a tree an earlier one owns.
    for (quorvel_xslt_binding* b = list; b; b = b->next)
        if (b->value && !b->value->documents) {
            xslt_binding_value_free(t, b->value);
            b->value = nullptr;
        }
    while (list) {
        quorvel_xslt_binding* next = list->next;
        xslt_binding_value_free(t, list->value);
        quorvel_work_free(list);
        list = next;
    }
}

// The value of a parameter-like instruction: its select, else its content
// as a temporary tree, else none.
quorvel_xpath_result* param_value(quorvel_xslt_transform* t, const quorvel_xslt_instr* in, quorvel_node* node) {
    if (in->select) return xslt_eval(t, in->select, node);
    if (in->children) return xslt_capture_content(t, in->children, node);
    return nullptr;
}

// Binds the parameters' values (borrowed) on the variable stack; false when
// a binding record cannot be made.
bool bind_params(quorvel_xslt_transform* t, const quorvel_xslt_binding* params) {
    for (const quorvel_xslt_binding* p = params; p; p = p->next) {
        auto* b = static_cast<quorvel_xslt_binding*>(quorvel_work_calloc(sizeof(quorvel_xslt_binding)));
        if (!b) return false;
        b->name = p->name;
        b->value = p->value;
        b->next = t->bindings;
        t->bindings = b;
        t->vars_dirty = 1;
    }
    return true;
}

// Pops the bindings made by bind_params without freeing the borrowed values.
void unbind_params(quorvel_xslt_transform* t, quorvel_xslt_binding* mark) {
    for (quorvel_xslt_binding* b = t->bindings; b && b != mark; b = b->next) b->value = nullptr;
    xslt_pop_bindings(t, mark);
}

// Gives a parameter its next value. A value that owns documents its items
// live in may still be referred to by the new values (a parameter passed on
// as it is), so it is kept until the loop ends.
void replace_value(quorvel_xslt_binding* param, quorvel_xpath_result* value, quorvel_xslt_binding** retired) {
    quorvel_xpath_result* old = param->value;
    param->value = value;
    if (!old) return;
    if (!old->documents) {
        quorvel_xpath_result_free(old);
        return;
    }
    quorvel_xslt_binding* keep = xslt_binding_new(nullptr, old);
    if (keep) {
        keep->next = *retired;
        *retired = keep;
    }
}

// Takes the values xsl:next-iteration left, newest first.
void apply_next_iteration(quorvel_xslt_transform* t, quorvel_xslt_binding** params, quorvel_xslt_binding** retired) {
    quorvel_xslt_binding* pending = t->next_iteration_params;
    t->next_iteration_params = nullptr;
    while (pending) {
        quorvel_xslt_binding* entry = pending;
        pending = entry->next;
        entry->next = nullptr;
        quorvel_xslt_binding* p = *params;
        while (p && !(p->name && entry->name && !std::strcmp(p->name, entry->name))) p = p->next;
        if (p) {
            replace_value(p, entry->value, retired);
            quorvel_work_free(entry);
            continue;
        }
        // A name the loop does not declare becomes a parameter of its own.
        quorvel_xslt_binding** tail = params;
        while (*tail) tail = &(*tail)->next;
        *tail = entry;
    }
}

}  // namespace

int32_t op_iterate(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    quorvel_xpath_result* r = xslt_eval(t, instr->select, node);
    if (!r) return 0;
    size_t n = quorvel_xpath_result_count(r);
    quorvel_node** items = n ? static_cast<quorvel_node**>(quorvel_work_alloc(n * sizeof(quorvel_node*))) : nullptr;
    if (n && !items) {
        quorvel_xpath_result_free(r);
        xslt_fail_memory(t, "out of memory in xsl:iterate");
        return -1;
    }
    size_t count = 0;
    for (size_t i = 0; i < n; i++)
        if (quorvel_node* item = quorvel_xpath_result_get_node(r, i)) items[count++] = item;

    // The parameters, in order; an empty input still needs them for
    // xsl:on-completion.
    quorvel_xslt_binding* params = nullptr;
    quorvel_xslt_binding** tail = &params;
    for (const quorvel_xslt_instr* c = instr->children; c && c->kind == XSLT_OP_VARIABLE && c->is_param; c = c->next) {
        quorvel_xslt_binding* b = xslt_binding_new(c->name, param_value(t, c, node));
        if (!b) {
            // A parameter left out would read as another one's value.
            xslt_fail_memory(t, "out of memory binding the parameters of xsl:iterate");
            break;
        }
        *tail = b;
        tail = &b->next;
    }
    quorvel_xslt_binding* retired = nullptr;
    int32_t saved_control = t->iterate_control;
    quorvel_xslt_binding* saved_pending = t->next_iteration_params;
    t->next_iteration_params = nullptr;
    t->iterate_depth++;
    size_t saved_position = t->position, saved_size = t->size;
    t->size = count;
    quorvel_xslt_binding* mark = t->bindings;
    int32_t result = 0;
    bool broken = false;
    for (size_t i = 0; i < count && !t->failed && !t->terminated; i++) {
        t->position = i + 1;
        if (!bind_params(t, params)) {
            unbind_params(t, mark);
            xslt_fail_memory(t, "out of memory binding the parameters of xsl:iterate");
            result = -1;
            break;
        }
        t->iterate_control = 0;
        result = xslt_exec_instrs(t, instr->children, items[i]);
        int32_t control = t->iterate_control;
        t->iterate_control = 0;
        unbind_params(t, mark);
        if (control == 1) apply_next_iteration(t, &params, &retired);
        free_binding_list(t, t->next_iteration_params);
        t->next_iteration_params = nullptr;
        if (control == 2) {
            broken = true;
            break;
        }
        if (result) break;
    }
    if (!broken && !result && !t->failed && !t->terminated) {
        const quorvel_xslt_instr* completion = instr->children;
        while (completion && completion->kind != XSLT_OP_ON_COMPLETION) completion = completion->next;
        if (completion) {
            if (bind_params(t, params)) {
                // The focus is absent there: a path or "." fails (XPDY0002)
                // rather than reading the item around the xsl:iterate.
                const int32_t saved_absent = t->context_absent;
                quorvel_xslt_template* saved_rule = t->current_rule;
                t->context_absent = 1;
                t->current_rule = nullptr;
                result = xslt_run_select_and_content(t, completion, nullptr);
                t->context_absent = saved_absent;
                t->current_rule = saved_rule;
            } else {
                xslt_fail_memory(t, "out of memory binding the parameters of xsl:iterate");
                result = -1;
            }
            unbind_params(t, mark);
        }
    }
    t->iterate_control = saved_control;
    t->iterate_depth--;
    free_binding_list(t, t->next_iteration_params);
    t->next_iteration_params = saved_pending;
    free_binding_list(t, params);
    free_binding_list(t, retired);
    t->position = saved_position;
    t->size = saved_size;
    quorvel_work_free(items);
    quorvel_xpath_result_free(r);
    return result;
}

int32_t op_next_iteration(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (t->iterate_depth <= 0) return 0;
    free_binding_list(t, t->next_iteration_params);
    t->next_iteration_params = nullptr;
    for (const quorvel_xslt_instr* c = instr->children; c; c = c->next) {
        if (c->kind != XSLT_OP_WITH_PARAM || !c->name) continue;
        quorvel_xslt_binding* b = xslt_binding_new(c->name, param_value(t, c, node));
        if (!b) {
            xslt_fail_memory(t, "out of memory in xsl:next-iteration");
            return -1;
        }
        b->next = t->next_iteration_params;
        t->next_iteration_params = b;
    }
    t->iterate_control = 1;
    return 0;
}

int32_t op_break(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (t->iterate_depth <= 0) return 0;
    xslt_run_select_and_content(t, instr, node);
    t->iterate_control = 2;
    return 0;
}

namespace {

// Adds the entry xsl:map-entry c makes to map (room for it reserved); the
// trees its value's nodes stand in go to trees. False with the run failed.
bool add_map_entry(quorvel_xslt_transform* t, quorvel_xpath_context* context, const quorvel_xslt_instr* c,
                   quorvel_node* node, quorvel_xpath_map_value* map, quorvel_xpath_result* trees) {
    quorvel_xpath_result* k = xslt_eval(t, c->test, node);
    if (!k) {
        if (!t->failed) xslt_fail_memory(t, "out of memory building a map");
        return false;
    }
    char* item = nullptr;
    uint8_t label = 0;
    char* key = xpath_map_key_text(context, k, &item, &label);
    quorvel_xpath_result_free(k);
    if (!key) {
        xslt_fail_as(t, context->out_of_memory, "XTTE3375: the key of xsl:map-entry is not one atomic value%s%s",
                     context->error[0] ? ": " : "", context->error);
        std::free(item);
        return false;
    }
    // The entry's content is a sequence of items, not a tree.
    quorvel_xpath_result* v = c->select     ? xslt_eval(t, c->select, node)
                              : c->children ? xslt_capture_sequence(t, c->children, node)
                                            : nullptr;
    if (t->failed) {
        if (v) quorvel_xpath_result_free(v);
        std::free(key);
        std::free(item);
        return false;
    }
    quorvel_xpath_node_set* items = v ? xpath_value_sequence(v) : xpath_nodeset_new();
    if (v) {
        xpath_result_take_documents(trees, v);
        quorvel_xpath_result_free(v);
    }
    if (!items) {
        std::free(key);
        std::free(item);
        if (!t->failed) xslt_fail_memory(t, "out of memory building a map");
        return false;
    }
    items->is_sequence = 1;
    map->entries[map->count++] = {key, std::strlen(key), items, item, label};
    return true;
}

// The map of entries (sealed: equal keys fail with XTDE3365), with trees
// going with it; NULL with the run failed. Both are taken over.
quorvel_xpath_result* finish_map(quorvel_xslt_transform* t, quorvel_xpath_map_value* map,
                                 quorvel_xpath_result* trees) {
    if (!t->failed && !xpath_map_value_seal(map, false))
        xslt_fail(t, "XTDE3365: xsl:map has two entries with the same key");
    if (t->failed) {
        xpath_map_value_release(map);
        quorvel_xpath_result_free(trees);
        return nullptr;
    }
    quorvel_xpath_result* r = xpath_map_result(map);
    if (r) xpath_result_take_documents(r, trees);
    else xslt_fail_memory(t, "out of memory building a map");
    quorvel_xpath_result_free(trees);
    return r;
}

// A map of the entries the xsl:map-entry instructions in list make, count
// of them; NULL with the run failed.
quorvel_xpath_result* map_of_entries(quorvel_xslt_transform* t, const quorvel_xslt_instr* list, size_t count,
                                     quorvel_node* node) {
    // Keys and values keep their types: the key 2 is the integer 2, not
    // the string "2", and a value is the sequence its entry gives.
    quorvel_xpath_map_value* value = xpath_map_value_new(count, 0);
    // The trees the values' nodes stand in go with the map.
    quorvel_xpath_result* trees = value ? xslt_empty_sequence() : nullptr;
    if (!trees) {
        if (value) xpath_map_value_release(value);
        xslt_fail_memory(t, "out of memory building a map");
        return nullptr;
    }
    quorvel_xpath_context context;
    if (!xpath_context_init(&context, t->source_doc, node)) xslt_fail_memory(t, "out of memory building a map");
    for (const quorvel_xslt_instr* c = list; c && count && !t->failed; c = c->next) {
        if (c->kind != XSLT_OP_MAP_ENTRY || !c->test) continue;
        if (!add_map_entry(t, &context, c, node, value, trees)) break;
        count--;
    }
    xpath_context_cleanup(&context);
    return finish_map(t, value, trees);
}

// Whether the content is only xsl:map-entry instructions, each a map of
// one entry: then the map is made from them directly.
bool only_map_entries(const quorvel_xslt_instr* list, size_t* count) {
    *count = 0;
    for (const quorvel_xslt_instr* c = list; c; c = c->next) {
        if (c->kind != XSLT_OP_MAP_ENTRY) return false;
        *count += c->test != nullptr;
    }
    return true;
}

}  // namespace

quorvel_xpath_result* xslt_build_map_entry(quorvel_xslt_transform* t, const quorvel_xslt_instr* entry,
                                           quorvel_node* node) {
    return map_of_entries(t, entry, entry->test ? 1 : 0, node);
}

quorvel_xpath_result* xslt_build_map(quorvel_xslt_transform* t, const quorvel_xslt_instr* map, quorvel_node* node) {
    size_t count = 0;
    if (only_map_entries(map->children, &count)) return map_of_entries(t, map->children, count, node);
    // Any other content is a sequence constructor: every item it makes must
    // be a map, and the maps are merged.
    quorvel_xpath_result* made = xslt_capture_sequence(t, map->children, node);
    if (!made || t->failed) {
        if (made) quorvel_xpath_result_free(made);
        if (!t->failed) xslt_fail_memory(t, "out of memory building a map");
        return nullptr;
    }
    const quorvel_xpath_node_set* items = made->kind == XPATH_NODESET ? made->value.nodeset : nullptr;
    size_t n = items ? items->count : 0;
    // Every item's map, held while the merged one is made.
    auto** maps = static_cast<quorvel_xpath_map_value**>(quorvel_work_calloc((n ? n : 1) * sizeof(void*)));
    size_t total = 0, held = 0;
    bool ok = maps != nullptr;
    if (!ok) xslt_fail_memory(t, "out of memory building a map");
    for (size_t i = 0; ok && i < n; i++) {
        quorvel_node* item = items->items[i];
        if (reinterpret_cast<uintptr_t>(item) <= kXpathLowestItem) continue;
        quorvel_xpath_map_value* m = xpath_item_is_function(item) ? xpath_map_of_item(item) : nullptr;
        if (!m || m->is_array) {
            if (m) xpath_map_value_release(m);
            xslt_fail(t, "XTTE3375: the content of xsl:map makes an item that is not a map");
            ok = false;
            break;
        }
        maps[held++] = m;
        total += m->count;
    }
    quorvel_xpath_map_value* value = ok ? xpath_map_value_new(total, 0) : nullptr;
    quorvel_xpath_result* trees = value ? xslt_empty_sequence() : nullptr;
    if (ok && !trees) {
        if (value) xpath_map_value_release(value);
        value = nullptr;
        xslt_fail_memory(t, "out of memory building a map");
        ok = false;
    }
    for (size_t i = 0; ok && i < held; i++)
        for (size_t j = 0; ok && j < maps[i]->count; j++) {
            const quorvel_xpath_map_entry& e = maps[i]->entries[j];
            char* key = static_cast<char*>(std::malloc(e.key_length + 1));
            char* key_item = key && e.key_item ? strdup(e.key_item) : nullptr;
            quorvel_xpath_node_set* v = key && (key_item || !e.key_item) ? xpath_nodeset_deep_copy(e.value) : nullptr;
            if (!v) {
                std::free(key);
                std::free(key_item);
                xslt_fail_memory(t, "out of memory building a map");
                ok = false;
                break;
            }
            std::memcpy(key, e.key, e.key_length);
            key[e.key_length] = '\0';
            value->entries[value->count++] = {key, e.key_length, v, key_item, e.key_label};
        }
    for (size_t i = 0; i < held; i++) xpath_map_value_release(maps[i]);
    quorvel_work_free(maps);
    // The trees the captured values' nodes stand in go with the map.
    if (trees) xpath_result_take_documents(trees, made);
    quorvel_xpath_result_free(made);
    if (!value) return nullptr;
    return finish_map(t, value, trees);
}

int32_t op_func_result(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    // Outside a function body there is no call to return from: ending the
    // run here would hand out a cut result as if it were whole.
    if (!t->function_bodies) {
        xslt_fail(t, "func:result is used outside a func:function");
        return -1;
    }
    if (t->func_result) {
        quorvel_xpath_result_free(t->func_result);
        t->func_result = nullptr;
    }
    if (instr->select) {
        t->func_result = xslt_eval(t, instr->select, node);
    } else if (instr->children) {
        quorvel_xpath_result* tree = xslt_capture_content(t, instr->children, node);
        quorvel_node* document_node = tree ? quorvel_xpath_result_get_node(tree, 0) : nullptr;
        quorvel_document* doc = document_node ? xslt_node_document(document_node, nullptr) : nullptr;
        char* text = doc && !doc->root ? value_of_string(t, tree) : nullptr;
        if (text && text[0]) {
            // Only text was made: the result is that text as a string.
            quorvel_xpath_result* s = xpath_result_new(XPATH_STRING);
            if (s) {
                s->value.string = text;
                text = nullptr;
            }
            quorvel_xpath_result_free(tree);
            tree = s;
        }
        std::free(text);
        t->func_result = tree;
    }
    t->func_result_done = 1;
    return 0;
}
