// A Schematron run: the compiled rules evaluated against an instance, the
// fired checks written as an SVRL report. What the run lends the instance
// (let trees behind its last top-level node, the key() hook) is taken back
// before the run returns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "schematron/schematron.h"
#include "xpath/xpath.h"

namespace {

// The report binds its prefix to the namespace of the schema language.
constexpr const char* kSvrlNamespace = "http://purl.oclc.org/dsdl/schematron";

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
    // False when p was there already. A node that cannot be recorded for
    // want of memory counts as new: it is checked, perhaps twice.
    bool insert(const void* p) {
        if (((count + 1) * 2 > (slots ? mask + 1 : 0)) && !grow()) return true;
        size_t i = slot_of(p, mask);
        while (slots[i]) {
            if (slots[i] == p) return false;
            i = (i + 1) & mask;
        }
        slots[i] = p;
        count++;
        return true;
    }
};

// The trees of the schema-scope lets hung behind the instance's top-level
// nodes for the run, and what it takes to unhang them.
struct lent_trees {
    quorvel_document* instance = nullptr;
    quorvel_grow_array<quorvel_document*> owners;  // parsed let documents, freed at the end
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

    void lend(const quorvel_schematron* schema) {
        for (size_t i = 0; i < schema->let_xml_count; i++) {
            const char* xml = schema->let_xml[i];
            if (!xml) continue;
            quorvel_document* parsed = quorvel_parse_string(xml, std::strlen(xml), nullptr);
            if (!parsed) continue;
            quorvel_element* root = parsed->root;
            bool kept = root && owners.push(parsed);
            if (kept && tree_detach(&root->head, false) == QUORVEL_OK && hang(root)) continue;
            if (kept) owners.count--;
            quorvel_document_free(parsed);
        }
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

    // One entry; false when its element could not be made.
    bool entry(const char* kind, const char* test, const char* location, const char* message) {
        quorvel_element* e = quorvel_element_create(doc, kind);
        if (!e) return false;
        if (quorvel_element_append_child(root, reinterpret_cast<quorvel_node*>(e)) != QUORVEL_OK) return false;
        (void)quorvel_element_set_attribute(e, "test", test);
        if (location) (void)quorvel_element_set_attribute(e, "location", location);
        if (quorvel_element* t = quorvel_element_create(doc, "svrl:text")) {
            if (quorvel_element_append_child(e, reinterpret_cast<quorvel_node*>(t)) == QUORVEL_OK)
                (void)quorvel_element_set_text(t, message);
        }
        return true;
    }
};

// Where a check's entry says it fired: the node's path; an attribute's
// path is its owner's with "/@name"; the document node is "/".
char* location_of(quorvel_node* node) {
    if (node->kind == QUORVEL_NODE_DOCUMENT) return sch_dup("/");
    if (node->kind == kXpathAttributeNode) {
        auto* a = reinterpret_cast<quorvel_xpath_attribute_node*>(node);
        char* owner = a->owner ? quorvel_node_get_xpath(reinterpret_cast<quorvel_node*>(a->owner)) : nullptr;
        if (!owner) return nullptr;
        const char* name = a->name ? a->name : "";
        size_t n = std::strlen(owner) + std::strlen(name) + 3;
        char* out = static_cast<char*>(std::malloc(n));
        if (out) std::snprintf(out, n, "%s/@%s", owner, name);
        quorvel_free_string(owner);
        return out;
    }
    return quorvel_node_get_xpath(node);
}

// The node a rule's checks run on for a matched item.
quorvel_node* test_context(quorvel_node* node, int kind_code, quorvel_document* instance, bool whole_document) {
    quorvel_node* document_node = quorvel_document_node(instance);
    if (whole_document) return document_node;
    if (kind_code == 0) return node;
    if (node == document_node) return node;
    if (node->kind == kXpathAttributeNode) {
        if (quorvel_element* owner = reinterpret_cast<quorvel_xpath_attribute_node*>(node)->owner)
            return reinterpret_cast<quorvel_node*>(owner);
    } else if (quorvel_element* parent = quorvel_node_parent(node)) {
        return reinterpret_cast<quorvel_node*>(parent);
    }
    if (document_node) return document_node;
    return reinterpret_cast<quorvel_node*>(quorvel_document_root(instance));
}

struct runner {
    const quorvel_schematron* schema;
    quorvel_document* instance;
    report_writer report;
    int failed = 0;

    void fire(const sch_check& check, quorvel_node* matched) {
        char* location = location_of(matched);
        bool made = report.entry(check.is_report ? "svrl:successful-report" : "svrl:failed-assert", check.test,
                                 location, check.message);
        std::free(location);
        if (made && !check.is_report) failed++;
    }

    void context_failed(const sch_rule& rule) {
        const char* why = quorvel_document_last_error(instance);
        char text[400];
        std::snprintf(text, sizeof text, "rule context failed: %s", why ? why : "evaluation error");
        if (report.entry("svrl:failed-assert", rule.context, nullptr, text)) failed++;
    }

    void check_node(const sch_rule& rule, quorvel_node* node, quorvel_node* context) {
        for (size_t c = 0; c < rule.check_count; c++) {
            const sch_check& check = rule.checks[c];
            quorvel_xpath_result* r = quorvel_xpath_eval(instance, context, check.test);
            bool fires;
            if (r) {
                bool value = quorvel_xpath_result_boolean(r) != 0;
                quorvel_xpath_result_free(r);
                fires = check.is_report ? value : !value;
            } else {
                fires = !check.is_report;
            }
            if (fires) fire(check, node);
        }
    }

    void run_pattern(const sch_pattern& pattern) {
        pointer_set seen;
        // Results stay alive until the pattern ends, so that the address of
        // an item one rule claimed is not reused by an item of a later rule.
        quorvel_grow_array<quorvel_xpath_result*> held;
        quorvel_grow_array<quorvel_node*> nodes;
        quorvel_grow_array<int> kinds;
        for (size_t r = 0; r < pattern.rule_count; r++) {
            const sch_rule& rule = pattern.rules[r];
            const char* context = rule.context;
            char* prefixed = nullptr;
            if (context[0] != '/' && context[0] != '(') {
                size_t n = std::strlen(context) + 3;
                prefixed = static_cast<char*>(std::malloc(n));
                if (!prefixed) continue;
                std::snprintf(prefixed, n, "//%s", context);
            }
            const char* text = prefixed ? prefixed : context;
            // The instance's error text starts empty, so that a failure
            // reports its own message and never an older one; a context that
            // evaluates leaves the caller's text as it was.
            char saved[sizeof instance->error_text];
            std::memcpy(saved, instance->error_text, sizeof saved);
            instance->error_text[0] = '\0';
            quorvel_xpath_result* result = quorvel_xpath_eval(instance, nullptr, text);
            bool whole_document = !std::strcmp(text, "/");
            std::free(prefixed);
            if (!result) {
                context_failed(rule);
                continue;
            }
            std::memcpy(instance->error_text, saved, sizeof saved);
            size_t n = quorvel_xpath_result_type(result) == 0
                           ? quorvel_xpath_result_get_nodes_ex(result, nullptr, nullptr, SIZE_MAX)
                           : 0;
            if (n == 0 || !held.push(result)) {
                quorvel_xpath_result_free(result);
                continue;
            }
            nodes.count = kinds.count = 0;
            bool room = true;
            for (size_t i = 0; room && i < n; i++) room = nodes.push(nullptr) && kinds.push(0);
            if (!room) continue;
            n = quorvel_xpath_result_get_nodes_ex(result, nodes.data, kinds.data, n);
            for (size_t i = 0; i < n; i++) {
                quorvel_node* node = nodes.data[i];
                if (!node || !seen.insert(node)) continue;
                quorvel_node* context_node = test_context(node, kinds.data[i], instance, whole_document);
                check_node(rule, whole_document ? context_node : node, context_node);
            }
        }
        for (size_t i = 0; i < held.count; i++) quorvel_xpath_result_free(held.data[i]);
        held.release();
        nodes.release();
        kinds.release();
    }
};

void drop_registry(quorvel_document* doc) {
    quorvel_xpath_registry_drop(doc->function_registry);
    doc->function_registry = nullptr;
}

}  // namespace

quorvel_document* sch_run(const quorvel_schematron* schema, quorvel_document* instance, int* failed) {
    *failed = 0;
    runner run{schema, instance, {}, 0};
    if (!run.report.open()) return nullptr;

    lent_trees trees;
    trees.instance = instance;
    trees.lend(schema);

    sch_run_state state{schema, instance, nullptr};
    void* previous_hook = instance->schematron_keys;
    bool hooked = false;
    if (schema->key_count) {
        state.key_tables = static_cast<sch_key_table**>(std::calloc(schema->key_count, sizeof(sch_key_table*)));
        if (state.key_tables) {
            instance->schematron_keys = &state;
            drop_registry(instance);
            hooked = true;
        }
    }

    for (size_t p = 0; p < schema->pattern_count; p++) {
        const sch_pattern& pattern = schema->patterns[p];
        if (pattern.active && pattern.rule_count) run.run_pattern(pattern);
    }

    if (hooked) {
        instance->schematron_keys = previous_hook;
        drop_registry(instance);
    }
    sch_key_tables_free(&state);
    trees.take_back();
    *failed = run.failed;
    return run.report.doc;
}
