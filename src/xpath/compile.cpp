// Compiled-expression handles: an expression parsed once (or found in the
// cache) and kept for repeated evaluation.
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "xpath/static_check.h"
#include "xpath/xpath.h"

namespace {

quorvel_xpath_compiled* compile_handle(const char* expression) {
    size_t length = std::strlen(expression);
    auto* handle = static_cast<quorvel_xpath_compiled*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_compiled)));
    if (!handle) return nullptr;
    handle->text = static_cast<char*>(quorvel_plain_malloc(length + 1));
    if (!handle->text) {
        std::free(handle);
        return nullptr;
    }
    std::memcpy(handle->text, expression, length + 1);
    handle->length = length;

    // Under a default element namespace one text is another expression: the
    // cache, keyed by the text alone, holds only those parsed without one.
    const char* default_ns = xpath_parse_default_element_ns(nullptr);
    xpath_parse_default_element_ns(default_ns);
    const bool shared = !default_ns || !default_ns[0];
    // Compiled where the thread evaluates under XPath 1.0 rules (that mode,
    // Schematron's xslt binding) or for an XSLT element under them, the text
    // is read with the 1.0 grammar.
    const bool xpath10 = xpath_parse_reads_10();
    quorvel_xpath_tree* tree = shared ? xpath_cache_get(expression, length, xpath10) : nullptr;
    if (!tree) {
        char message[256];
        quorvel_xpath_ast_node* root = xpath_parse_text(expression, length, message, sizeof message, xpath10);
        if (!root) {
            if (message[0]) quorvel_set_last_error(message);
            quorvel_xpath_compiled_free(handle);
            return nullptr;
        }
        tree = shared ? xpath_cache_insert(expression, length, xpath_tree_new(root), xpath10) : xpath_tree_new(root);
    }
    if (!tree) {
        quorvel_xpath_compiled_free(handle);
        return nullptr;
    }
    handle->tree = tree;
    // What is wrong whoever evaluates it is refused now; the rest when the
    // evaluation's namespaces, variables and functions are known.
    char message[256];
    if (!xpath_check_tree_alone(tree, message, sizeof message) ||
        (!xpath10 && !xpath_check_host_annotations(tree, message, sizeof message))) {
        quorvel_set_last_error(message);
        quorvel_xpath_compiled_free(handle);
        return nullptr;
    }
    return handle;
}

}  // namespace

QUORVEL_API quorvel_xpath_compiled* quorvel_xpath_compile(const char* expression) {
    if (!expression || !*expression) return nullptr;
    // Lost memory is told from a syntax error by the thread's count of
    // refused allocations, whichever allocator refused: a part of the parse
    // that failed for memory may read as a syntax error.
    const size_t failures = quorvel_hooked_alloc_failures();
    quorvel_xpath_compiled* handle = compile_handle(expression);
    if (quorvel_hooked_alloc_failures() != failures) {
        quorvel_xpath_compiled_free(handle);
        quorvel_set_last_error_memory("out of memory compiling the XPath expression");
        return nullptr;
    }
    return handle;
}

QUORVEL_API const char* quorvel_xpath_compiled_text(const quorvel_xpath_compiled* compiled) {
    return compiled ? compiled->text : nullptr;
}

QUORVEL_API void quorvel_xpath_compiled_free(quorvel_xpath_compiled* compiled) {
    if (!compiled) return;
    xpath_tree_release(compiled->tree);
    std::free(compiled->text);
    std::free(compiled);
}
