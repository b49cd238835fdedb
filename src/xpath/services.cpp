// Release of the XPath engine's per-thread free lists and of the data it
// attaches to documents.
#include <cstdlib>

#include "dom/dom.h"
#include "xpath/xpath.h"

// constinit makes each thread's copy start zeroed with no dynamic initialisation, so every free
// list begins empty.
constinit thread_local quorvel_xpath_tls g_xpath_tls{};

// Null-safe: both arrays are freed before the block that points to them.
void quorvel_xpath_registry_drop(quorvel_xpath_function_registry* registry) {
    if (!registry) return;
    std::free(registry->entries);
    std::free(registry->slots);
    std::free(registry);
}

void quorvel_xpath_user_functions_free(quorvel_xpath_user_function* list) {
    // Each node owns its name and record; next is read before the node is freed.
    while (list) {
        quorvel_xpath_user_function* next = list->next;
        std::free(list->name);
        std::free(list->record);
        std::free(list);
        list = next;
    }
}

void quorvel_xpath_doc_order_free(quorvel_xpath_doc_order* table) {
    if (!table) return;
    std::free(table->nodes);
    std::free(table->ranks);
    std::free(table);
}

// Each list's head and count go back to zero, so later frees on this thread start new lists.
void quorvel_xpath_tls_release() {
    xpath_item_slab_release();
    quorvel_xpath_tls& t = xpath_tls();
    // A node set links through its first inline slot, a result through its
    // payload.
    for (void* p = t.nodeset_free; p;) {
        // The link sits inside the block being freed, so it is read before std::free.
        void* next = static_cast<quorvel_xpath_node_set*>(p)->inline_items[0];
        std::free(p);
        p = next;
    }
    t.nodeset_free = nullptr;
    t.nodeset_free_count = 0;
    for (void* p = t.result_free; p;) {
        void* next = static_cast<quorvel_xpath_result*>(p)->value.free_link;
        std::free(p);
        p = next;
    }
    t.result_free = nullptr;
    t.result_free_count = 0;
    for (int k = 0; k < kXpathSmallClasses; k++) {
        for (void* p = t.small_free[k]; p;) {
            // A small block links through its first word.
            void* next = *static_cast<void**>(p);
            std::free(p);
            p = next;
        }
        t.small_free[k] = nullptr;
        t.small_free_count[k] = 0;
    }
}

namespace {

// What document freeing and thread clean-up release on the engine's behalf.
void xpath_document_teardown(quorvel_document* doc) {
    // Each field is nulled after it is freed, so running teardown twice frees nothing twice.
    quorvel_xpath_registry_drop(doc->function_registry);
    doc->function_registry = nullptr;
    quorvel_xpath_user_functions_free(doc->user_functions);
    doc->user_functions = nullptr;
    quorvel_xpath_doc_order_free(doc->doc_order);
    doc->doc_order = nullptr;
}

const quorvel_teardown_hooks kXpathTeardown = {xpath_document_teardown, quorvel_xpath_tls_release};
// The constructor attribute registers the hooks before main; kXpathTeardown has static storage, so
// the stored pointer stays valid.
__attribute__((constructor)) void register_xpath_teardown() { quorvel_teardown_register(&kXpathTeardown); }

}  // namespace
