// A Schematron run: the compiled rules evaluated against an instance, the
// fired checks written as an SVRL report. Lets are evaluated in their scope
// and bound as variables of the evaluations that see them; every
// expression is evaluated with the prefixes the schema binds. What the run lends the instance
// (let trees behind its last top-level node, the key() hook) is taken back
// before the run returns.
//
// A run that runs out of memory anywhere (the report, the lent trees, the
// key tables, an evaluation) gives no report at all: a report missing an
// entry, or a check that counted as failed because its evaluation could
// not allocate, would be an answer that looks right and is not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "parser/parser.h"
#include "schematron/schematron.h"
#include "xpath/xpath.h"

namespace {

// The namespace of the report's elements, where its readers look for them.
constexpr const char* kSvrlNamespace = "http://purl.oclc.org/dsdl/svrl";

// The nodes a pattern's rules have claimed, by address. Open addressing,
// kept at most half full.
struct pointer_set {
    const void** slots = nullptr;
    size_t mask = 0;
    size_t count = 0;

    ~pointer_set() { std::free(slots); }

    static size_t slot_of(const void* p, size_t mask) {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return static_cast<size_t>((a >> 3) * 0x9E3779B97F4A7C15ull >> 17) & mask;
    }
    bool grow() {
        size_t size = slots ? (mask + 1) * 2 : 64;
        auto* fresh = static_cast<const void**>(std::calloc(size, sizeof(void*)));
        if (!fresh) return false;
        for (size_t i = 0; slots && i <= mask; i++) {
            if (!slots[i]) continue;
            size_t j = slot_of(slots[i], size - 1);
            while (fresh[j]) j = (j + 1) & (size - 1);
            fresh[j] = slots[i];
        }
        std::free(slots);
        slots = fresh;
        mask = size - 1;
        return true;
    }
    enum outcome { added, present, no_memory };
    outcome insert(const void* p) {
        if (((count + 1) * 2 > (slots ? mask + 1 : 0)) && !grow()) return no_memory;
        size_t i = slot_of(p, mask);
        while (slots[i]) {
            if (slots[i] == p) return present;
            i = (i + 1) & mask;
        }
        slots[i] = p;
        count++;
        return added;
    }
};

// The trees of the schema-scope lets hung behind the instance's top-level
// nodes for the run, and what it takes to unhang them.
struct lent_trees {
    quorvel_document* instance = nullptr;
    quorvel_grow_array<quorvel_document*> owners;  // parsed let documents, freed at the end
    quorvel_grow_array<quorvel_element*> roots;     // per schema let: its lent tree, or NULL
    bool lent = false;
    quorvel_node* saved_first = nullptr;
    quorvel_node* saved_last = nullptr;
    quorvel_node* holder = nullptr;  // the node whose next link now leads to the first tree

    // Appends root after the instance's last top-level node.
    bool hang(quorvel_element* root) {
        quorvel_document* d = instance;
        quorvel_node* node = &root->head;
        quorvel_node_clear_next_sibling(node);
        quorvel_node* last = d->first_top ? d->last_top : reinterpret_cast<quorvel_node*>(d->root ? d->root : d->secondary_root);
        if (!lent) {
            saved_first = d->first_top;
            saved_last = d->last_top;
        }
        if (last) {
            if (!tree_link_write(last, quorvel_node_sibling_field(last), node, d)) return false;
            if (!d->first_top) d->first_top = last;
        } else {
            d->first_top = node;
        }
        d->last_top = node;
        if (!lent) holder = last;
        lent = true;
        tree_top_level_changed(d);
        return true;
    }

    // False when memory ran out; a let text that does not parse for
    // another reason is passed over.
    bool lend(const quorvel_schematron* schema) {
        for (size_t i = 0; i < schema->let_xml_count; i++)
            if (!roots.push(nullptr)) return false;
        for (size_t i = 0; i < schema->let_xml_count; i++) {
            const char* xml = schema->let_xml[i];
            if (!xml) continue;
            int status = QUORVEL_OK;
            quorvel_document* parsed = quorvel_parse_string_with_defaults(xml, std::strlen(xml), &status);
            if (!parsed) {
                if (status == QUORVEL_ERR_MEMORY) return false;
                continue;
            }
            quorvel_element* root = parsed->root;
            if (!root) {
                quorvel_document_free(parsed);
                continue;
            }
            if (!owners.push(parsed)) {
                quorvel_document_free(parsed);
                return false;
            }
            // Once detached the root belongs to the instance's list, and
            // a failure to hang it leaves it to its own document.
            if (tree_detach(&root->head, false) != QUORVEL_OK || !hang(root)) return false;
            roots.data[i] = root;
        }
        return true;
    }

    // Puts the instance's top-level list back as it was and frees the trees.
    void take_back() {
        if (lent) {
            quorvel_document* d = instance;
            if (holder) quorvel_node_clear_next_sibling(holder);
            d->first_top = saved_first;
            d->last_top = saved_last;
            tree_top_level_changed(d);
            lent = false;
        }
        for (size_t i = 0; i < owners.count; i++) quorvel_document_free(owners.data[i]);
        owners.release();
        roots.release();
    }
};

struct report_writer {
    quorvel_document* doc = nullptr;
    quorvel_element* root = nullptr;

    bool open() {
        doc = quorvel_document_create();
        root = doc ? quorvel_element_create(doc, "svrl:schematron-output") : nullptr;
        // A real declaration rather than an attribute of that name: the
        // entries are then in the namespace for every reader of the report,
        // not only for one that parses its serialized text again.
        if (!root || quorvel_element_add_namespace_definition(root, "svrl", kSvrlNamespace) != QUORVEL_OK ||
            quorvel_document_set_root(doc, root) != QUORVEL_OK) {
            quorvel_document_free(doc);
            doc = nullptr;
            return false;
        }
        root = quorvel_document_root(doc);
        return root != nullptr;
    }

    // One whole entry; false when any part of it could not be made.
    bool entry(const char* kind, const char* test, const char* location, const char* message) {
        quorvel_element* e = quorvel_element_create(doc, kind);
        if (!e || quorvel_element_append_child(root, reinterpret_cast<quorvel_node*>(e)) != QUORVEL_OK) return false;
        if (quorvel_element_set_attribute(e, "test", test) != QUORVEL_OK) return false;
        if (location && quorvel_element_set_attribute(e, "location", location) != QUORVEL_OK) return false;
        quorvel_element* t = quorvel_element_create(doc, "svrl:text");
        return t && quorvel_element_append_child(e, reinterpret_cast<quorvel_node*>(t)) == QUORVEL_OK &&
               quorvel_element_set_text(t, message) == QUORVEL_OK;
    }
};

// The paths of the nodes entries point at, as quorvel_node_get_xpath
// writes them ("/doc/item[2]": each element step with its position among
// the siblings of its name when it has such siblings). That call counts
// the siblings of every step afresh, so the locations of n failing
// siblings would cost n * n; here each parent's element children are
// counted once per run and their steps looked up after.
class locator {
    struct step {
        const quorvel_element* element;  // NULL: empty slot
        uint32_t position;               // among the siblings of its name, from 1
        uint32_t same;                   // siblings of its name, itself included
    };
    step* steps_ = nullptr;
    size_t mask_ = 0;
    size_t count_ = 0;
    pointer_set counted_;  // parents whose children are in steps_
    quorvel_grow_array<const quorvel_element*> chain_;

    static size_t slot_of(const void* p, size_t mask) {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return static_cast<size_t>((a >> 3) * 0x9E3779B97F4A7C15ull >> 17) & mask;
    }
    static const char* name_of(const quorvel_element* e) {
        const char* name = quorvel_elem_name_raw(e);
        return name ? name : "";
    }
    static uint64_t name_hash(const char* s) {
        uint64_t h = 1469598103934665603ull ^ quorvel_hash_seed();
        for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
        return h;
    }

    bool reserve(size_t more) {
        if ((count_ + more) * 2 <= (steps_ ? mask_ + 1 : 0)) return true;
        size_t size = steps_ ? mask_ + 1 : 64;
        while ((count_ + more) * 2 > size) size *= 2;
        auto* fresh = static_cast<step*>(std::calloc(size, sizeof(step)));
        if (!fresh) return false;
        for (size_t i = 0; steps_ && i <= mask_; i++) {
            if (!steps_[i].element) continue;
            size_t j = slot_of(steps_[i].element, size - 1);
            while (fresh[j].element) j = (j + 1) & (size - 1);
            fresh[j] = steps_[i];
        }
        std::free(steps_);
        steps_ = fresh;
        mask_ = size - 1;
        return true;
    }

    // Counts parent's element children by name and files each one's step.
    bool count_children(const quorvel_element* parent) {
        size_t children = 0;
        for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c; c = quorvel_node_next_raw(c))
            children += c->kind == QUORVEL_NODE_ELEMENT;
        if (!reserve(children)) return false;
        // Per distinct name: how many children bear it, and how many of
        // them the second pass has met so far.
        struct name_count {
            const char* name;  // NULL: empty slot
            uint64_t hash;
            uint32_t total;
            uint32_t seen;
        };
        size_t size = 16;
        while (size < children * 2) size *= 2;
        auto* names = static_cast<name_count*>(std::calloc(size, sizeof(name_count)));
        if (!names) return false;
        auto find = [&](const char* name) -> name_count& {
            uint64_t h = name_hash(name);
            size_t i = static_cast<size_t>(h) & (size - 1);
            while (names[i].name && (names[i].hash != h || std::strcmp(names[i].name, name) != 0)) i = (i + 1) & (size - 1);
            if (!names[i].name) names[i] = {name, h, 0, 0};
            return names[i];
        };
        for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c; c = quorvel_node_next_raw(c))
            if (c->kind == QUORVEL_NODE_ELEMENT) find(name_of(reinterpret_cast<quorvel_element*>(c))).total++;
        for (quorvel_node* c = quorvel_elem_first_child_raw(parent); c; c = quorvel_node_next_raw(c)) {
            if (c->kind != QUORVEL_NODE_ELEMENT) continue;
            auto* e = reinterpret_cast<const quorvel_element*>(c);
            name_count& n = find(name_of(e));
            size_t i = slot_of(e, mask_);
            while (steps_[i].element && steps_[i].element != e) i = (i + 1) & mask_;
            if (!steps_[i].element) count_++;
            steps_[i] = {e, ++n.seen, n.total};
        }
        std::free(names);
        return true;
    }

    // The step of e, below its parent; false when out of memory.
    bool step_of(const quorvel_element* e, const quorvel_element* parent, step* out) {
        *out = {e, 0, 0};
        if (!parent) return true;
        pointer_set::outcome counted = counted_.insert(parent);
        if (counted == pointer_set::no_memory) return false;
        if (counted == pointer_set::added && !count_children(parent)) return false;
        size_t i = slot_of(e, mask_);
        while (steps_[i].element != e) i = (i + 1) & mask_;
        *out = steps_[i];
        return true;
    }

    // The path of element e, with a leaf step (of no position) behind it
    // when leaf is not NULL; NULL when out of memory.
    char* path(const quorvel_element* e, const char* leaf) {
        chain_.count = 0;
        for (; e; e = static_cast<const quorvel_element*>(quorvel_link_get(e, &e->parent)))
            if (!chain_.push(e)) return nullptr;
        size_t length = leaf ? 1 + std::strlen(leaf) : 0;
        // Steps from the top down, measured first and written after.
        for (int pass = 0; pass < 2; pass++) {
            char* out = pass ? static_cast<char*>(std::malloc(length + 1)) : nullptr;
            if (pass && !out) return nullptr;
            size_t at = 0;
            for (size_t k = chain_.count; k-- > 0;) {
                const quorvel_element* element = chain_.data[k];
                step s;
                if (!step_of(element, k + 1 < chain_.count ? chain_.data[k + 1] : nullptr, &s)) {
                    std::free(out);
                    return nullptr;
                }
                const char* name = name_of(element);
                char index[24] = "";
                int index_length = s.same > 1 ? std::snprintf(index, sizeof index, "[%u]", s.position) : 0;
                size_t name_length = std::strlen(name);
                if (pass) {
                    out[at] = '/';
                    std::memcpy(out + at + 1, name, name_length);
                    std::memcpy(out + at + 1 + name_length, index, static_cast<size_t>(index_length));
                } else {
                    length += 1 + name_length + static_cast<size_t>(index_length);
                }
                at += 1 + name_length + static_cast<size_t>(index_length);
            }
            if (pass) {
                if (leaf) {
                    out[at++] = '/';
                    std::memcpy(out + at, leaf, std::strlen(leaf));
                    at += std::strlen(leaf);
                }
                out[at] = '\0';
                return out;
            }
        }
        return nullptr;
    }

public:
    ~locator() {
        std::free(steps_);
        chain_.release();
    }

    // Where a check's entry says it fired, into *out (NULL when the node
    // has no path): the node's path; an attribute's path is its owner's
    // with "/@name"; the document node is "/". False when out of memory.
    bool location_of(quorvel_node* node, char** out) {
        *out = nullptr;
        switch (node->kind) {
        case QUORVEL_NODE_DOCUMENT:
            return (*out = sch_dup("/")) != nullptr;
        case QUORVEL_NODE_ELEMENT:
            return (*out = path(reinterpret_cast<quorvel_element*>(node), nullptr)) != nullptr;
        case kXpathAttributeNode: {
            auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(node);
            if (!a->owner) return true;
            const char* name = a->name ? a->name : "";
            size_t n = std::strlen(name) + 2;
            char* leaf = static_cast<char*>(std::malloc(n));
            if (!leaf) return false;
            std::snprintf(leaf, n, "@%s", name);
            *out = path(a->owner, leaf);
            std::free(leaf);
            return *out != nullptr;
        }
        default:
            break;
        }
        if (node->kind == QUORVEL_NODE_TEXT || node->kind == QUORVEL_NODE_CDATA || node->kind == QUORVEL_NODE_COMMENT ||
            node->kind == QUORVEL_NODE_PI) {
            const char* leaf = node->kind == QUORVEL_NODE_COMMENT ? "comment()"
                               : node->kind == QUORVEL_NODE_PI    ? "processing-instruction()"
                                                                  : "text()";
            quorvel_node* parent = quorvel_node_parent_raw(node);
            if (parent && parent->kind == QUORVEL_NODE_ELEMENT)
                return (*out = path(reinterpret_cast<quorvel_element*>(parent), leaf)) != nullptr;
        }
        // Every other node the run meets has a path: none means no memory.
        return (*out = quorvel_node_get_xpath(node)) != nullptr;
    }
};

// Binds name to the value of r in set, in place of any binding of that
// name. A node set is borrowed from r (its items are not copied), so r must
// outlive the set. False when memory runs out.
bool bind_result(quorvel_xpath_variable_set* set, const char* name, const quorvel_xpath_result* r) {
    xpath_variable_set_remove(set, name);
    switch (r->kind) {
    case XPATH_BOOLEAN: {
        quorvel_xpath_variable_binding* b = xpath_variable_set_add(set, name, XPATH_BIND_BOOLEAN);
        return b && xpath_variable_set_boolean(b, r->value.boolean);
    }
    case XPATH_NUMBER: {
        quorvel_xpath_variable_binding* b = xpath_variable_set_add(set, name, XPATH_BIND_NUMBER);
        return b && xpath_variable_set_number(b, r->value.number);
    }
    case XPATH_NODESET: {
        quorvel_xpath_node_set* items = xpath_nodeset_new();
        if (!items) return false;
        items->owns_attributes = items->owns_namespaces = items->owns_carriers = 0;
        if (const quorvel_xpath_node_set* from = r->value.nodeset) {
            items->is_sequence = from->is_sequence;
            for (size_t i = 0; i < from->count; i++)
                if (!xpath_nodeset_add_fast(items, from->items[i])) {
                    xpath_nodeset_free(items);
                    return false;
                }
        }
        quorvel_xpath_variable_binding* b = xpath_variable_set_add(set, name, XPATH_BIND_NODESET);
        if (!b) {
            xpath_nodeset_free(items);
            return false;
        }
        return xpath_variable_set_nodeset(b, items) != 0;
    }
    default: {
        char* text = quorvel_xpath_result_string(r);
        quorvel_xpath_variable_binding* b = text ? xpath_variable_set_add(set, name, XPATH_BIND_STRING) : nullptr;
        bool ok = b && xpath_variable_set_string(b, text);
        std::free(text);
        return ok;
    }
    }
}

// The variables in force at one level of a run: each let's name and value,
// the values owned here; the set borrows from them.
struct bindings {
    quorvel_grow_array<const char*> names;
    quorvel_grow_array<quorvel_xpath_result*> values;
    quorvel_xpath_variable_set* set = nullptr;

    ~bindings() { clear(); }
    // Frees the values and the set: before the trees they may hold nodes of
    // are freed.
    void clear() {
        xpath_variable_set_free(set);
        set = nullptr;
        for (size_t i = 0; i < values.count; i++) quorvel_xpath_result_free(values.data[i]);
        values.count = 0;
        names.release();
        values.release();
    }
    const bindings* outer = nullptr;

    // Binds the levels from the outermost in, so inner lets hide outer ones.
    bool bind_level(const bindings* level) {
        if (!level) return true;
        if (!bind_level(level->outer)) return false;
        for (size_t i = 0; i < level->names.count; i++)
            if (!bind_result(set, level->names.data[i], level->values.data[i])) return false;
        return true;
    }
    // Starts this level inside the one above; false when out of memory.
    bool inherit(const bindings* above) {
        outer = above;
        set = xpath_variable_set_new();
        return set && bind_level(above);
    }
    // Takes value over; false (value freed) when out of memory.
    bool add(const char* name, quorvel_xpath_result* value) {
        if (!values.push(value)) {
            quorvel_xpath_result_free(value);
            return false;
        }
        return names.push(name) && bind_result(set, name, value);
    }
};

// The largest value a let may hold, in characters of text and items of a
// sequence: lets that double each other would otherwise grow the run
// without end.
constexpr size_t kMaxLetValue = size_t{256} << 10;

// The size of a value as kMaxLetValue counts it.
size_t value_size(const quorvel_xpath_result* r) {
    if (r->kind == XPATH_STRING) return r->value.string ? std::strlen(r->value.string) : 0;
    if (r->kind != XPATH_NODESET || !r->value.nodeset) return 0;
    const quorvel_xpath_node_set* set = r->value.nodeset;
    size_t size = set->count;
    for (size_t i = 0; i < set->count && size <= kMaxLetValue; i++) {
        const quorvel_node* item = set->items[i];
        if (reinterpret_cast<uintptr_t>(item) > kXpathLowestItem && item->kind == kXpathCarrierNode)
            size += reinterpret_cast<const quorvel_xpath_carrier*>(item)->length;
    }
    return size;
}

struct runner {
    const quorvel_schematron* schema;
    quorvel_document* instance;
    report_writer report;
    int failed = 0;
    bool out_of_memory = false;  // the run cannot give a true report
    locator locations;
    bindings globals;

    runner(const quorvel_schematron* s, quorvel_document* d) : schema(s), instance(d) {}

    // Evaluates text on node (NULL: the document node) with the schema's
    // prefixes and vars. On failure the instance's error text holds why.
    quorvel_xpath_result* evaluate(const char* text, quorvel_node* node, const quorvel_xpath_variable_set* vars) {
        // The compile tells lost memory from a syntax error by the thread's
        // count of refused allocations; so does this.
        const size_t failures = quorvel_hooked_alloc_failures();
        quorvel_xpath_compiled* compiled = quorvel_xpath_compile(text);
        if (!compiled) {
            const char* why = quorvel_last_error();
            if (quorvel_hooked_alloc_failures() != failures) {
                instance->error_text[0] = '\0';
            } else {
                std::snprintf(instance->error_text, sizeof instance->error_text, "%s", why ? why : "does not compile");
                instance->error_out_of_memory = 0;
            }
            return nullptr;
        }
        quorvel_xpath_result* r = quorvel_xpath_compiled_eval_ns_vars(compiled, instance, node, schema->ns, vars);
        quorvel_xpath_compiled_free(compiled);
        return r;
    }

    // A failure entry that makes the run invalid: where (test), and why.
    void failure_entry(const char* test, const char* what) {
        const char* why = quorvel_document_last_error(instance);
        char text[400];
        std::snprintf(text, sizeof text, "%s: %s", what, why && *why ? why : "evaluation error");
        if (report.entry("svrl:failed-assert", test, nullptr, text)) failed++;
        else out_of_memory = true;
    }

    // Evaluates lets in order on node into level, each seeing those before
    // it. A let that fails to evaluate, or whose value is larger than a
    // let may be, is reported as a failure and false is returned, as it is
    // when memory runs out.
    bool bind_lets(const sch_let* lets, size_t count, quorvel_node* node, bindings& level) {
        for (size_t i = 0; i < count; i++) {
            instance->error_text[0] = '\0';
            quorvel_xpath_result* r = evaluate(lets[i].value, node, level.set);
            if (!r) {
                if (sch_failed_for_memory(instance)) out_of_memory = true;
                else failure_entry(lets[i].value, "let failed");
                return false;
            }
            if (value_size(r) > kMaxLetValue) {
                quorvel_xpath_result_free(r);
                char why[160];
                std::snprintf(why, sizeof why, "let '%.60s' is larger than %zu characters or items", lets[i].name,
                              kMaxLetValue);
                std::snprintf(instance->error_text, sizeof instance->error_text, "%s", why);
                instance->error_out_of_memory = 0;
                failure_entry(lets[i].value, "let failed");
                return false;
            }
            if (!level.add(lets[i].name, r)) {
                out_of_memory = true;
                return false;
            }
        }
        return true;
    }

    // The schema-scope lets, on the document node; a let with element
    // content is its lent tree.
    bool bind_globals(const lent_trees& trees) {
        if (!globals.inherit(nullptr)) {
            out_of_memory = true;
            return false;
        }
        for (size_t i = 0; i < schema->let_count; i++) {
            quorvel_element* tree = i < trees.roots.count ? trees.roots.data[i] : nullptr;
            if (!tree) {
                if (!bind_lets(&schema->lets[i], 1, nullptr, globals)) return false;
                continue;
            }
            const quorvel_node* node = &tree->head;
            quorvel_xpath_result* r = quorvel_xpath_eval_nodeset(instance, &node, 1, ".");
            if (!r || !globals.add(schema->lets[i].name, r)) {
                out_of_memory = true;
                return false;
            }
        }
        return true;
    }

    // The text of a check as it fired on node: its pieces, value-of and
    // name evaluated there. NULL when memory runs out.
    char* message(const sch_check& check, quorvel_node* node, const quorvel_xpath_variable_set* vars) {
        quorvel_grow_array<char> out;
        bool ok = true;
        auto put = [&](const char* text) {
            for (const char* p = text; ok && *p; p++) ok = out.push(*p);
        };
        for (size_t i = 0; ok && i < check.part_count; i++) {
            const sch_part& part = check.parts[i];
            if (part.kind == SCH_PART_TEXT) {
                put(part.text);
                continue;
            }
            // A name's path that gives no node (an expression in place of a
            // path) gives its value instead.
            const char* head = "string-join(for $quorvel-v in (";
            const char* tail = part.kind == SCH_PART_VALUE_OF
                                   ? ") return string($quorvel-v), ' ')"
                                   : ")[1] return if ($quorvel-v instance of node()) then name($quorvel-v) else string($quorvel-v), '')";
            const char* inner = part.text ? part.text : ".";
            size_t n = std::strlen(head) + std::strlen(inner) + std::strlen(tail) + 1;
            char* text = static_cast<char*>(std::malloc(n));
            if (!text) {
                ok = false;
                break;
            }
            std::snprintf(text, n, "%s%s%s", head, inner, tail);
            char saved[sizeof instance->error_text];
            std::memcpy(saved, instance->error_text, sizeof saved);
            instance->error_text[0] = '\0';
            quorvel_xpath_result* r = evaluate(text, node, vars);
            std::free(text);
            if (!r) {
                if (sch_failed_for_memory(instance)) ok = false;
                else put("(value not available)");
            } else {
                char* value = quorvel_xpath_result_string(r);
                quorvel_xpath_result_free(r);
                if (!value) ok = false;
                else put(value);
                std::free(value);
            }
            std::memcpy(instance->error_text, saved, sizeof saved);
        }
        char* result = ok && out.push('\0') ? sch_dup(out.data) : nullptr;
        out.release();
        return result;
    }

    // The test as the schema wrote it: current() where the compiler put
    // its variable. NULL when memory runs out.
    static char* written_test(const char* test) {
        static constexpr char kVariable[] = "$" SCH_CURRENT_VARIABLE;
        static constexpr char kCall[] = "current()";
        quorvel_grow_array<char> out;
        bool ok = true;
        for (const char* p = test; ok && *p;) {
            if (!std::strncmp(p, kVariable, sizeof kVariable - 1)) {
                for (const char* c = kCall; ok && *c; c++) ok = out.push(*c);
                p += sizeof kVariable - 1;
                continue;
            }
            ok = out.push(*p++);
        }
        char* result = ok && out.push('\0') ? sch_dup(out.data) : nullptr;
        out.release();
        return result;
    }

    void fire(const sch_check& check, quorvel_node* matched, const quorvel_xpath_variable_set* vars) {
        char* location = nullptr;
        char* text = message(check, matched, vars);
        char* test = written_test(check.test);
        if (!text || !test || !locations.location_of(matched, &location) ||
            !report.entry(check.is_report ? "svrl:successful-report" : "svrl:failed-assert", test, location, text))
            out_of_memory = true;
        else if (!check.is_report)
            failed++;
        std::free(location);
        std::free(text);
        std::free(test);
    }

    void check_node(const sch_rule& rule, quorvel_node* node, const bindings& pattern_level) {
        // The instance's error text is emptied for each test, so that a
        // failure is known by its own message; after a test that evaluates
        // the caller's text is put back.
        char saved[sizeof instance->error_text];
        bool had_text = instance->error_text[0] != '\0';
        if (had_text) std::memcpy(saved, instance->error_text, sizeof saved);
        const quorvel_xpath_variable_set* vars = pattern_level.set;
        bindings rule_level;
        if (rule.let_count || rule.uses_current) {
            if (!rule_level.inherit(&pattern_level)) {
                out_of_memory = true;
                return;
            }
            if (rule.uses_current) {
                // current(): the node the rule fires on.
                quorvel_xpath_result* self = evaluate(".", node, nullptr);
                if (!self || !rule_level.add(SCH_CURRENT_VARIABLE, self)) {
                    out_of_memory = true;
                    return;
                }
            }
            if (!bind_lets(rule.lets, rule.let_count, node, rule_level)) return;
            vars = rule_level.set;
        }
        for (size_t c = 0; c < rule.check_count && !out_of_memory; c++) {
            const sch_check& check = rule.checks[c];
            instance->error_text[0] = '\0';
            quorvel_xpath_result* r = evaluate(check.test, node, vars);
            bool fires;
            if (r) {
                bool value = quorvel_xpath_result_boolean(r) != 0;
                quorvel_xpath_result_free(r);
                fires = check.is_report ? value : !value;
                if (had_text) std::memcpy(instance->error_text, saved, sizeof saved);
            } else if (sch_failed_for_memory(instance)) {
                out_of_memory = true;
                break;
            } else {
                // The failure's message is the one later tests keep.
                fires = !check.is_report;
                std::memcpy(saved, instance->error_text, sizeof saved);
                had_text = true;
            }
            if (fires) fire(check, node, vars);
        }
    }

    void run_pattern(const sch_pattern& pattern) {
        bindings pattern_level;
        if (!pattern_level.inherit(&globals)) {
            out_of_memory = true;
            return;
        }
        if (!bind_lets(pattern.lets, pattern.let_count, nullptr, pattern_level)) return;
        pointer_set seen;
        // Results stay alive until the pattern ends, so that the address of
        // an item one rule claimed is not reused by an item of a later rule.
        quorvel_grow_array<quorvel_xpath_result*> held;
        quorvel_grow_array<quorvel_node*> nodes;
        for (size_t r = 0; r < pattern.rule_count && !out_of_memory; r++) {
            const sch_rule& rule = pattern.rules[r];
            char* text = sch_match_path(rule.context);
            if (!text) {
                out_of_memory = true;
                break;
            }
            // The instance's error text starts empty, so that a failure
            // reports its own message and never an older one; a context that
            // evaluates leaves the caller's text as it was.
            char saved[sizeof instance->error_text];
            std::memcpy(saved, instance->error_text, sizeof saved);
            instance->error_text[0] = '\0';
            quorvel_xpath_result* result = evaluate(text, nullptr, pattern_level.set);
            std::free(text);
            if (!result) {
                if (sch_failed_for_memory(instance)) out_of_memory = true;
                else failure_entry(rule.context, "rule context failed");
                continue;
            }
            std::memcpy(instance->error_text, saved, sizeof saved);
            size_t n = quorvel_xpath_result_type(result) == 0
                           ? quorvel_xpath_result_get_nodes_ex(result, nullptr, nullptr, SIZE_MAX)
                           : 0;
            if (n == 0) {
                quorvel_xpath_result_free(result);
                continue;
            }
            if (!held.push(result)) {
                quorvel_xpath_result_free(result);
                out_of_memory = true;
                break;
            }
            nodes.count = 0;
            bool room = true;
            for (size_t i = 0; room && i < n; i++) room = nodes.push(nullptr);
            if (!room) {
                out_of_memory = true;
                break;
            }
            n = quorvel_xpath_result_get_nodes_ex(result, nodes.data, nullptr, n);
            for (size_t i = 0; i < n && !out_of_memory; i++) {
                quorvel_node* node = nodes.data[i];
                // Atomic values a context may give are not nodes to check.
                if (!node || node->kind == kXpathCarrierNode) continue;
                pointer_set::outcome seen_before = seen.insert(node);
                if (seen_before == pointer_set::no_memory) out_of_memory = true;
                if (seen_before != pointer_set::added) continue;
                // The checks run on the node the context gave, whatever its
                // kind: element, attribute, text, comment, processing
                // instruction or the document node.
                check_node(rule, node, pattern_level);
            }
        }
        for (size_t i = 0; i < held.count; i++) quorvel_xpath_result_free(held.data[i]);
        held.release();
        nodes.release();
    }
};

void drop_registry(quorvel_document* doc) {
    quorvel_xpath_registry_drop(doc->function_registry);
    doc->function_registry = nullptr;
}

}  // namespace

quorvel_document* sch_run(const quorvel_schematron* schema, quorvel_document* instance, int* failed) {
    *failed = 0;
    xpath_compare_scope rules(schema->xpath10 != 0);
    runner run(schema, instance);
    if (!run.report.open()) return nullptr;

    lent_trees trees;
    trees.instance = instance;
    if (!trees.lend(schema)) run.out_of_memory = true;

    sch_run_state state{schema, instance, nullptr};
    void* previous_hook = instance->schematron_keys;
    bool hooked = false;
    if (schema->key_count && !run.out_of_memory) {
        state.key_tables = static_cast<sch_key_table**>(std::calloc(schema->key_count, sizeof(sch_key_table*)));
        if (state.key_tables) {
            instance->schematron_keys = &state;
            drop_registry(instance);
            hooked = true;
        } else {
            run.out_of_memory = true;
        }
    }

    if (!run.out_of_memory) run.bind_globals(trees);
    for (size_t p = 0; p < schema->pattern_count && !run.out_of_memory && run.globals.set; p++) {
        const sch_pattern& pattern = schema->patterns[p];
        if (pattern.active && pattern.rule_count) run.run_pattern(pattern);
    }

    if (hooked) {
        instance->schematron_keys = previous_hook;
        drop_registry(instance);
    }
    sch_key_tables_free(&state);
    run.globals.clear();
    trees.take_back();
    if (run.out_of_memory) {
        quorvel_document_free(run.report.doc);
        return nullptr;
    }
    *failed = run.failed;
    return run.report.doc;
}
