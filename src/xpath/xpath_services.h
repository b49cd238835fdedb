// What the XPath engine keeps per thread and attaches to documents, as far
// as document freeing and thread clean-up must release it. The engine owns
// everything else about these records.
#pragma once

#include <cstddef>
#include <cstdint>

// Per-thread free lists. A node set on the list links to the next through
// its first inline item slot, a result through its payload word; a record on
// a list holds nothing else that needs freeing. At most 64 node sets and 32
// results are kept.
// Small blocks (texts, synthetic nodes) wait by size class, linked through
// their first word: class k holds malloc'd blocks of at least 16k - 8 usable
// bytes, as many as fill kXpathSmallListBytes (so a list of small blocks
// holds more of them, and each list a bounded amount).
constexpr int kXpathSmallClasses = 17;  // classes 2..16: 24 to 248 bytes
struct xpath_item_slab;
struct quorvel_xpath_tls {
    void* nodeset_free;
    int nodeset_free_count;
    void* result_free;
    int result_free_count;
    void* small_free[kXpathSmallClasses];
    int small_free_count[kXpathSmallClasses];
    // The slab item records are carved from (see xpath_item_slab_release).
    xpath_item_slab* item_slab;
    // The thread's stack from low up: a frame below floor (low plus the
    // reserve the recursive passes keep) is short of stack. The floor starts
    // at the top of the address space, so the first check learns the stack;
    // it is 0 when the stack cannot be told.
    uintptr_t stack_low;
    uintptr_t stack_floor = ~uintptr_t{0};
    bool stack_known;
    bool exit_registered;  // the thread's exit gives back what the lists hold
    // Node values compare as numbers (XPath 1.0 rules) in the scope open.
    bool node_values_as_numbers;
    // Work counters that tests bound (see the counter functions).
    uint64_t evaluations;
    uint64_t axis_nodes;
    uint64_t comparisons;
    uint64_t call_lookups;
    uint64_t variable_probes;
    uint64_t bindings_made;
    // Conversions that lost an allocation where they have no way to fail
    // (a node's number read from its text): an evaluation that saw this
    // grow fails as out of memory rather than answer with the value a
    // missing text would give (see evaluate_expr).
    uint64_t lost_conversions;
};
extern thread_local constinit quorvel_xpath_tls g_xpath_tls;
// The block above, which hot paths reach on nearly every step: one
// thread-local (one access to the thread's block where several would each
// cost a call into the loader's TLS descriptor from this shared library).
inline quorvel_xpath_tls& xpath_tls() { return g_xpath_tls; }
constexpr int kXpathMaxFreeNodesets = 64;
constexpr int kXpathMaxFreeResults = 32;
constexpr int kXpathSmallListBytes = 8192;

// A document's cached registry: the entry array is malloc'd and its names are
// borrowed. Whoever changes what the registry must contain frees it with
// quorvel_xpath_registry_drop and lets the next evaluation build it again.
// Every call resolves its name here, so the names are also filed in an
// open-addressing index (entry number + 1 per slot, 0 = empty), kept up to
// date by whatever adds an entry; without one (memory ran out) a lookup
// scans the entries.
struct quorvel_xpath_function_registry {
    void* entries;
    size_t count;
    size_t capacity;
    uint32_t* slots;
    size_t slot_mask;  // slots - 1
};

struct quorvel_xpath_user_function_record {
    void* function;
    void* user_data;
};

// Entries of a document's user-function list, newest first.
struct quorvel_xpath_user_function {
    char* name;  // malloc'd copy
    void* function;
    quorvel_xpath_user_function_record* record;  // calloc'd
    quorvel_xpath_user_function* next;
};

// Ranks of nodes in document order, valid while the document's change
// counter keeps the value it was built at.
struct quorvel_xpath_doc_order {
    void* nodes;  // open-addressing keys (node addresses, NULL = empty)
    void* ranks;  // parallel to nodes
    uint32_t change_counter;
    size_t mask;  // slots - 1
};

void quorvel_xpath_registry_drop(quorvel_xpath_function_registry* registry);
void quorvel_xpath_user_functions_free(quorvel_xpath_user_function* list);
void quorvel_xpath_doc_order_free(quorvel_xpath_doc_order* table);
// Frees both free lists of the calling thread.
void quorvel_xpath_tls_release();
