// Fuzz target for the XPath compiler: the tokenizer and parser over raw
// bytes (NUL bytes included), then the public compile road with its cache.
// A parse gives a tree no taller than the nesting limit or a message; the
// compile road agrees with the parser, except that it also refuses, with the
// static check's message, what the static check alone refuses; a handle's tree is the one a fresh
// parse gives, read with the XPath 1.0 grammar where the handle is compiled
// under XPath 1.0 rules; the canonical form of every number literal reads
// back as the same number; the 1.0 mode's syntax test reads every text.
//
// Input: the expression text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "xpath/static_check.h"
#include "xpath/xpath.h"

namespace {

// Checks every node without recursion; returns the number of nodes.
size_t check_tree(const quorvel_xpath_ast_node* root) {
    std::vector<const quorvel_xpath_ast_node*> stack{root};
    size_t nodes = 0;
    while (!stack.empty()) {
        const quorvel_xpath_ast_node* n = stack.back();
        stack.pop_back();
        nodes++;
        if (n->height < 1 || n->height > kXpathMaxNesting) fuzz::fail("tree height %d", n->height);
        if (n->count > n->capacity) fuzz::fail("child count above capacity");
        if (n->type == AST_NUMBER && std::isfinite(n->number)) {
            char text[64];
            xpath_format_number_canonical(n->number, 0, text);
            if (std::strtod(text, nullptr) != n->number) fuzz::fail("canonical form %s does not read back", text);
            xpath_format_number(n->number, text);
            if (!text[0]) fuzz::fail("empty number text");
        }
        for (size_t i = 0; i < n->count; i++) {
            const quorvel_xpath_ast_node* c = n->children[i];
            if (!c) fuzz::fail("null child");
            if (c->height >= n->height) fuzz::fail("child as tall as its parent");
            stack.push_back(c);
        }
    }
    return nodes;
}

bool same_tree(const quorvel_xpath_ast_node* a, const quorvel_xpath_ast_node* b) {
    std::vector<std::pair<const quorvel_xpath_ast_node*, const quorvel_xpath_ast_node*>> stack{{a, b}};
    auto same_text = [](const char* x, const char* y) { return (!x && !y) || (x && y && !std::strcmp(x, y)); };
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        if (x->type != y->type || x->count != y->count || x->axis != y->axis ||
            !(x->number == y->number || (std::isnan(x->number) && std::isnan(y->number))) ||
            !same_text(x->text, y->text) || !same_text(x->prefix, y->prefix) ||
            !same_text(x->local_name, y->local_name))
            return false;
        for (size_t i = 0; i < x->count; i++) stack.emplace_back(x->children[i], y->children[i]);
    }
    return true;
}

void run_one(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    char message[256];
    quorvel_xpath_ast_node* tree = xpath_parse_text(bytes.data(), bytes.size(), message, sizeof message);
    if (tree)
        check_tree(tree);
    else if (!message[0])
        fuzz::fail("parse failed without a message");
    ast_node_free(tree);

    // The public road reads up to the first NUL.
    const std::string text(bytes.c_str());
    quorvel_xpath_ast_node* direct = xpath_parse_text(text.data(), text.size(), message, sizeof message);
    quorvel_xpath_compiled* h = quorvel_xpath_compile(text.c_str());
    if (h && !direct) fuzz::fail("compile accepts what the parser refuses");
    if (!h && direct && !text.empty()) {
        // Compiling also refuses static errors no caller can mend (a call of
        // a function the fixed namespaces lack); a text the parser accepts
        // is refused only so, with the check's message.
        quorvel_xpath_tree* alone = xpath_tree_new(xpath_parse_text(text.data(), text.size(), message, sizeof message));
        char checked[256];
        if (!alone) fuzz::fail("second parse failed");
        if (xpath_check_tree_alone(alone, checked, sizeof checked)) fuzz::fail("compile and parse disagree");
        const char* last = quorvel_last_error();
        if (!last || std::strcmp(last, checked) != 0) fuzz::fail("compile message differs from the static check's");
        xpath_tree_release(alone);
    }
    if (!h && direct == nullptr && !text.empty()) {
        const char* last = quorvel_last_error();
        if (!last || std::strcmp(last, message) != 0) fuzz::fail("compile message differs from the parser's");
    }
    if (h) {
        if (std::strcmp(quorvel_xpath_compiled_text(h), text.c_str()) != 0) fuzz::fail("handle text differs");
        if (!same_tree(h->tree->root, direct)) fuzz::fail("handle tree differs from a fresh parse");
        quorvel_xpath_compiled* again = quorvel_xpath_compile(text.c_str());
        if (!again || again->tree->root == nullptr) fuzz::fail("second compile failed");
        quorvel_xpath_compiled_free(h);
        if (!same_tree(again->tree->root, direct)) fuzz::fail("tree changed after a handle was freed");
        quorvel_xpath_compiled_free(again);
    }
    ast_node_free(direct);

    // The XPath 1.0 grammar gives a tree or a message of its own, and a
    // handle compiled under XPath 1.0 rules holds that tree, never the one
    // the cache keeps for the same text read by the later grammar.
    quorvel_xpath_ast_node* older = xpath_parse_text(text.data(), text.size(), message, sizeof message, true);
    if (older)
        check_tree(older);
    else if (!message[0] && !text.empty())
        fuzz::fail("XPath 1.0 parse failed without a message");
    {
        xpath_compare_scope rules(true);
        quorvel_xpath_compiled* h10 = quorvel_xpath_compile(text.c_str());
        if (h10 && (!older || !same_tree(h10->tree->root, older))) fuzz::fail("handle under XPath 1.0 rules differs from a 1.0 parse");
        quorvel_xpath_compiled_free(h10);
    }
    ast_node_free(older);

    // The 1.0 mode's test of later syntax reads any text, alike each time.
    if (xpath_text_is_xpath10(text.c_str()) != xpath_text_is_xpath10(text.c_str()))
        fuzz::fail("the XPath 1.0 syntax test changed its answer");
}

}  // namespace

// The whole run happens on a thread with a small stack: deep or recursive
// input must be refused before it runs that stack out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::on_small_stack([data, size] { run_one(data, size); });
    return 0;
}
