// Syntax-tree nodes: creation, children, and freeing without recursion;
// and the stack check of the passes that do recurse over a tree.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/thread_stack.h"
#include "xpath/xpath.h"

bool xpath_stack_low_at(uintptr_t frame) {
    quorvel_xpath_tls& t = xpath_tls();
    if (!t.stack_known) {
        t.stack_known = true;
        t.stack_floor = 0;  // no check where the stack cannot be told
        uintptr_t low, high;
        if (quorvel_thread_stack(&low, &high)) {
            // A quarter of the stack, at most 64 KB: room for the leaf work
            // (a function of the library, the C library) below the last check.
            uintptr_t reserve = (high - low) / 4 < 64 * 1024 ? (high - low) / 4 : 64 * 1024;
            t.stack_low = low;
            t.stack_floor = low + reserve;
        }
    }
    // A frame below the thread's own stack runs on one the caller made (a
    // coroutine's, say), whose size is not known: no check there.
    return frame >= t.stack_low && frame < t.stack_floor;
}

quorvel_xpath_ast_node* ast_node_new(int32_t type) {
    auto* n = static_cast<quorvel_xpath_ast_node*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_ast_node)));
    if (!n) return nullptr;
    n->type = type;
    n->axis = AXIS_CHILD;
    n->height = 1;
    return n;
}

bool ast_node_add_child(quorvel_xpath_ast_node* node, quorvel_xpath_ast_node* child) {
    if (!node || !child) return true;
    if (node->count == node->capacity) {
        size_t capacity = node->capacity ? node->capacity * 2 : 4;
        auto* grown = static_cast<quorvel_xpath_ast_node**>(
            quorvel_plain_realloc(node->children, capacity * sizeof(quorvel_xpath_ast_node*)));
        if (!grown) return false;
        node->children = grown;
        node->capacity = capacity;
    }
    node->children[node->count++] = child;
    if (child->height >= node->height) node->height = child->height + 1;
    return true;
}

quorvel_xpath_ast_node* create_operator_node(int32_t op, quorvel_xpath_ast_node* left,
                                             quorvel_xpath_ast_node* right) {
    quorvel_xpath_ast_node* n = ast_node_new(AST_OPERATOR);
    if (!n || !ast_node_add_child(n, left)) {
        ast_node_free(n);
        ast_node_free(left);
        ast_node_free(right);
        return nullptr;
    }
    if (!ast_node_add_child(n, right)) {
        ast_node_free(n);
        ast_node_free(right);
        return nullptr;
    }
    n->number = op;
    return n;
}

void ast_node_free(quorvel_xpath_ast_node* node) {
    if (!node) return;
    // Trees can be deep (long operator chains are built without recursion),
    // so freeing keeps a work list threaded through the nodes themselves: a
    // node's texts are freed when it joins the list and its prefix field then
    // links to the next node. No memory is needed, so freeing cannot fail.
    quorvel_xpath_ast_node* head = nullptr;
    auto push = [&head](quorvel_xpath_ast_node* n) {
        std::free(n->text);
        std::free(n->local_name);
        std::free(n->prefix);
        n->text = nullptr;
        n->local_name = nullptr;
        n->prefix = reinterpret_cast<char*>(head);
        head = n;
    };
    push(node);
    while (head) {
        quorvel_xpath_ast_node* n = head;
        head = reinterpret_cast<quorvel_xpath_ast_node*>(n->prefix);
        for (size_t i = 0; i < n->count; i++)
            if (n->children[i]) push(n->children[i]);
        std::free(n->children);
        std::free(n);
    }
}
