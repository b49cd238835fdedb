// The public evaluation calls, result readers, and variable and namespace
// sets.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath/static_check.h"
#include "xpath/text_runs.h"
#include "xpath/xpath.h"

namespace {

// An entry of a node set whose address is at or below kXpathLowestItem is never read as a node;
// item_at and gather both test entries with this before touching them.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// A NULL text copies as the empty string. The copy comes from quorvel_plain_malloc and is NULL
// when memory runs out; callers in this file release it with std::free.
char* copy_text(const char* s) {
    if (!s) s = "";
    size_t n = std::strlen(s);
    char* c = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (c) std::memcpy(c, s, n + 1);
    return c;
}

// A NULL or empty message leaves the document's error text and memory flag as they were. So a
// parse that lost memory, reported with an empty message, does not overwrite an earlier error. The
// "%s" format keeps a '%' in the message from being read as a conversion, and snprintf cuts a long
// message to the buffer.
void document_error(quorvel_document* doc, const char* message, bool out_of_memory = false) {
    if (!doc || !message || !message[0]) return;
    std::snprintf(doc->error_text, sizeof doc->error_text, "%s", message);
    doc->error_out_of_memory = out_of_memory;
}

// The tree for a text: the cached one, or parsed and cached. Where the
// thread evaluates under XPath 1.0 rules the text is read with the 1.0
// grammar too. NULL with the parser's message (or "XPath syntax error") in
// message, or with message empty when memory ran out.
quorvel_xpath_tree* tree_for_text(const char* text, char* message, size_t message_size) {
    // Cleared first, so a cache hit or a memory failure leaves it empty for the caller's test.
    message[0] = '\0';
    size_t length = std::strlen(text);
    // The cache is keyed on the text, its length and this flag, so the same text read under both
    // grammars gives two separate trees.
    const bool xpath10 = xpath_parse_reads_10();
    if (quorvel_xpath_tree* tree = xpath_cache_get(text, length, xpath10)) return tree;
    quorvel_xpath_ast_node* root = xpath_parse_text(text, length, message, message_size, xpath10);
    if (!root) return nullptr;
    return xpath_cache_insert(text, length, xpath_tree_new(root), xpath10);
}

// Set while an evaluation asked for XPath 3.1 by its version runs: a name
// test's unbound prefix is then refused (XPST0081) rather than compared as
// written, as the default calls keep doing.
constinit thread_local bool t_strict_name_tests = false;

// Compiles for an evaluation on doc: a refusal's message goes to the
// thread's text and to the document's, as the evaluation's own would.
quorvel_xpath_compiled* compile_for(quorvel_document* doc, const char* expression) {
    // The message and memory flag come from the thread's last error, which the compile has just
    // set.
    quorvel_xpath_compiled* c = quorvel_xpath_compile(expression);
    if (!c) document_error(doc, quorvel_last_error(), quorvel_last_error_is_memory());
    return c;
}

// Evaluates a tree in a fresh context; failures copy the context's message
// to the document's error text.
quorvel_xpath_result* run_tree(const quorvel_xpath_tree* tree, quorvel_document* doc, quorvel_node* node,
                               const quorvel_xpath_ns_set* ns, const quorvel_xpath_variable_set* vars,
                               size_t position, size_t size) {
    // A NULL node means the document node of doc; with no document node there is nothing to
    // evaluate on, and NULL comes back without touching the document's error text.
    if (!node) node = xpath_document_node(doc);
    if (!node) return nullptr;
    quorvel_xpath_context context;
    // The later steps run whether or not init succeeded, and xpath_context_cleanup always runs at
    // the end.
    const bool ready = xpath_context_init(&context, doc, node);
    context.namespaces = const_cast<quorvel_xpath_ns_set*>(ns);
    context.variables = const_cast<quorvel_xpath_variable_set*>(vars);
    context.position = position;
    // A size of zero is read as one, so a one-item context still answers position and size
    // sensibly; every caller in this file passes position 1 and size 1.
    context.size = size ? size : 1;
    context.tree = const_cast<quorvel_xpath_tree*>(tree);
    quorvel_xpath_result* result = nullptr;
    if (!ready) {
        // The context's error text says memory ran out.
    } else if (!tree || !tree->root) {
        // The text goes to context.error, which is copied to the document just below like any
        // other failure.
        xpath_context_fail(&context, "NULL AST node");
    } else if (!xpath_check_tree(&context, const_cast<quorvel_xpath_tree*>(tree), t_strict_name_tests)) {
        // A static error: the expression is refused whole, before any of it
        // runs; the thread's text tells it too, as for a syntax error.
        quorvel_set_last_error(context.error);
    } else if (!(result = xpath_vm_run(const_cast<quorvel_xpath_tree*>(tree), &context)))
        result = evaluate_expr(&context, tree->root);
    // Whatever the result needs from the context is handed over before xpath_context_cleanup tears
    // the context down; the order matters.
    if (!result) document_error(doc, context.error, context.out_of_memory);
    else xpath_context_keep_for_result(&context, result);
    xpath_context_cleanup(&context);
    return result;
}

// Evaluates compiled once per given node and merges the node items of every node-set result into
// one set, which is sorted into document order when it holds more than one node. NULL when the
// arguments are empty or missing, or when memory fails at any step.
quorvel_xpath_result* gather(quorvel_document* doc, const quorvel_node* const* nodes, size_t count,
                             const quorvel_xpath_compiled* compiled) {
    if (!doc || !nodes || !compiled || count == 0) return nullptr;
    quorvel_xpath_node_set* set = xpath_nodeset_new();
    // Holds what the evaluations made (their documents) from the start, so
    // that nodes moved over stay alive with it.
    quorvel_xpath_result* result = set ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!result) {
        xpath_nodeset_free(set);
        return nullptr;
    }
    result->value.nodeset = set;
    // The gathered set takes ownership of the attribute, namespace and carrier nodes it is given,
    // so freeing the result frees them.
    set->owns_attributes = set->owns_namespaces = set->owns_carriers = 1;
    const quorvel_node* first = nullptr;
    bool ok = true;
    for (size_t i = 0; ok && i < count; i++) {
        // NULL entries are passed over; the first non-NULL node also becomes the context for the
        // sort below.
        if (!nodes[i]) continue;
        if (!first) first = nodes[i];
        // A failed evaluation, or one that does not give a node set, adds nothing and is not an
        // error.
        quorvel_xpath_result* r = quorvel_xpath_compiled_eval(compiled, doc, const_cast<quorvel_node*>(nodes[i]));
        if (r && r->kind == XPATH_NODESET && r->value.nodeset) {
            quorvel_xpath_node_set* s = r->value.nodeset;
            // Every set the evaluator makes owns its synthetic nodes: take
            // them over item by item.
            size_t k = 0;
            // Entries that fail is_item are stepped over and never moved. The loop stops at the
            // first add that fails.
            for (; k < s->count; k++)
                if (is_item(s->items[k]) && !xpath_nodeset_add_fast(set, s->items[k])) break;
            if (k < s->count) ok = false;
            // Items moved keep living in the gathered set.
            s->count = ok ? 0 : s->count - k;
            if (!ok) std::memmove(s->items, s->items + k, s->count * sizeof(quorvel_node*));
            // The documents are taken over only when something was moved, since the moved nodes
            // may belong to them.
            if (k) xpath_result_take_documents(result, r);
        }
        xpath_result_free(r);
    }
    // One node needs no sort. A failure to init the context or to sort frees the whole gathered
    // result.
    if (ok && first && set->count > 1) {
        quorvel_xpath_context context;
        ok = xpath_context_init(&context, doc, const_cast<quorvel_node*>(first)) &&
             xpath_nodeset_sort_doc_order(&context, set);
        xpath_context_cleanup(&context);
    }
    if (!ok) {
        xpath_result_free(result);
        return nullptr;
    }
    return result;
}

// NULL for a missing result, one that is not a node set, an index past the end, or an entry that
// fails is_item.
const quorvel_node* item_at(const quorvel_xpath_result* r, size_t index) {
    if (!r || r->kind != XPATH_NODESET || !r->value.nodeset || index >= r->value.nodeset->count) return nullptr;
    const quorvel_node* n = r->value.nodeset->items[index];
    return is_item(n) ? n : nullptr;
}

// Maps a node to a kind code: 0 for an element, 1 for an attribute, 2 for text, CDATA or a
// carrier, and 3 for anything else, NULL included.
int kind_code(const quorvel_node* n) {
    if (!n) return 3;
    switch (n->kind) {
    case QUORVEL_NODE_ELEMENT: return 0;
    case QUORVEL_NODE_TEXT:
    case QUORVEL_NODE_CDATA:
    case kXpathCarrierNode: return 2;
    case kXpathAttributeNode: return 1;
    default: return 3;
    }
}

// True only for a carrier whose text starts with kXpathTagMark then 'F', followed either by 'R' or
// by 'N' and the byte '\x02'.
bool function_item(const quorvel_node* n) {
    if (!n || n->kind != kXpathCarrierNode) return false;
    auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    // The length checks keep the reads within the text: at least 3 bytes for the 'R' form, and at
    // least 4 for the 'N' form.
    if (!c->text || c->length < 3 || c->text[0] != kXpathTagMark || c->text[1] != 'F') return false;
    return c->text[2] == 'R' || (c->text[2] == 'N' && c->length >= 4 && c->text[3] == '\x02');
}

// A text not starting with the mark, or shorter than 2 bytes, is returned as it is. Otherwise the
// byte after the mark picks how the value is cut out.
const char* carrier_value(const quorvel_xpath_carrier* c) {
    const char* t = c->text;
    if (!t) return nullptr;
    if (t[0] != kXpathTagMark || c->length < 2) return t;
    char tag = t[1];
    switch (tag) {
    case 'A': {
        // For tag 'A' the value is what follows the first '\x01' within the carrier's length; it
        // is empty when there is no separator.
        const char* sep = static_cast<const char*>(std::memchr(t, '\x01', c->length));
        return sep ? sep + 1 : "";
    }
    // For tag 'B', a third byte of 't' reads as "true" and any other byte as "false".
    case 'B': return t[2] == 't' ? "true" : "false";
    // For tag 'F', a function item keeps its whole text; any other 'F' carrier drops the two
    // leading bytes.
    case 'F': return function_item(reinterpret_cast<const quorvel_node*>(c)) ? t : t + 2;
    case 'Z': return xpath_qname_lexical(t + 2);
    default:
        // The listed tags drop the mark and the tag byte. An unknown tag gives the text with the
        // mark still in it.
        if (std::strchr("DNOETtYJKQHXWZdU", tag)) return t + 2;
        return t;
    }
}

// Returns borrowed text, not a copy. Only a text node's missing content is turned into ""; the
// comment, CDATA and processing-instruction readers are passed through as they answer.
const char* node_value(const quorvel_node* n) {
    if (!n) return nullptr;
    switch (n->kind) {
    case QUORVEL_NODE_TEXT: {
        const char* t = quorvel_text_node_get_content(n);
        return t ? t : "";
    }
    case QUORVEL_NODE_COMMENT: return quorvel_comment_node_get_content(n);
    case QUORVEL_NODE_CDATA: return quorvel_cdata_node_get_content(n);
    case QUORVEL_NODE_PI: return quorvel_pi_node_get_data(n);
    case kXpathAttributeNode: return reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->value;
    case kXpathNamespaceNode: return reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->uri;
    case kXpathCarrierNode:
        // A function item has the empty value.
        return xpath_item_is_function(n) ? "" : carrier_value(reinterpret_cast<const quorvel_xpath_carrier*>(n));
    default: return nullptr;
    }
}

}  // namespace

// Token-level check that a text holds only XPath 1.0 syntax: what later
// versions added is refused (operators and keywords, sequences, comments,
// constructors, kind tests, braced names, steps that are no axis step),
// while names that merely spell a keyword ("@let", "/doc/map", "a/to")
// pass. A name stands in operator position after a token that ends an
// operand (the XPath 1.0 rule that tells "div" the operator from "div" the
// name): there only and, or, div and mod are operators of XPath 1.0.
bool xpath_text_is_xpath10(const char* text) {
    const size_t text_length = std::strlen(text);
    quorvel_xpath_parser* p = xpath_parser_new(text, text_length);
    // Without a parser the text is let through, so the evaluation itself meets the memory failure
    // and reports it.
    if (!p) return true;  // the evaluation reports the memory failure
    // What each open bracket is: a function call's parentheses (where
    // commas part the arguments), other parentheses, or a predicate.
    enum : char { CALL = 'c', GROUP = 'g', KIND = 'k', PREDICATE = 'p' };
    // One byte per token is enough, because each token opens at most one bracket; the extra byte
    // covers a text of no tokens.
    char* open = static_cast<char*>(quorvel_plain_malloc(p->token_count + 1));
    if (!open) {
        xpath_parser_free(p);
        return true;
    }
    size_t depth = 0;
    bool ok = true;
    // An expression starts in operand position, so a leading "*" is a name test and a leading "+"
    // is refused.
    bool after_operand = false;
    // Starts at the text's first byte, so a comment placed before the first token is found too.
    const char* previous_end = text;
    // A token whose start is not inside the text is not scanned for comments, and a name token of
    // that kind is refused as a braced name.
    auto in_text = [&](const quorvel_xpath_token& t) {
        return t.start >= text && t.start <= text + text_length;
    };
    for (size_t i = 0; ok && i < p->token_count; i++) {
        const quorvel_xpath_token& t = p->tokens[i];
        const int32_t kind = t.kind;
        const int32_t next = i + 1 < p->token_count ? p->tokens[i + 1].kind : TOK_EOF;
        auto spells = [&](const char* w) { return t.length == std::strlen(w) && !std::memcmp(t.start, w, t.length); };
        // A comment between two tokens.
        if (in_text(t)) {
            // Scans the gap between the previous token's end and this token's start for "(:". In
            // "a (: x :) + 1" the gap before "+" holds the comment the lexer skipped.
            for (const char* c = previous_end; c + 1 < t.start; c++)
                if (c[0] == '(' && c[1] == ':') ok = false;
            previous_end = t.start + t.length;
        }
        if (!ok) break;
        const bool name = kind == TOK_NCNAME || kind == TOK_QNAME;
        const bool operator_word = kind == TOK_AND || kind == TOK_OR || kind == TOK_DIV || kind == TOK_MOD;
        switch (kind) {
        case TOK_EOF:
            break;
        // Tokens that only later versions have are refused outright.
        case TOK_BANG: case TOK_ARROW: case TOK_QUESTION: case TOK_HASH: case TOK_CONCAT: case TOK_LBRACE:
        case TOK_RBRACE: case TOK_PRECEDES: case TOK_FOLLOWS: case TOK_ASSIGN: case TOK_COLON:
            ok = false;
            break;
        case TOK_STRING:
            // A backquoted string constructor, or a quote written twice
            // (in XPath 1.0 two literals side by side).
            if (t.length < 2 || t.start[0] == '`' ||
                std::memchr(t.start + 1, t.start[0], t.length - 2))
                ok = false;
            after_operand = true;
            break;
        case TOK_NUMBER: case TOK_DOT: case TOK_DOUBLE_DOT:
            after_operand = true;
            break;
        case TOK_STAR:
            // After an operand a multiplication, else a name test.
            after_operand = !after_operand;
            break;
        case TOK_DOLLAR:
            // "$x" is an operand; a "$" after an operand starts a clause of
            // for, some, every or let.
            if (after_operand) ok = false;
            // The variable's name is stepped over even when it spells and, or, div or mod, so
            // "$div" is not read as an operator.
            if (i + 1 < p->token_count && (next == TOK_NCNAME || next == TOK_QNAME || next == TOK_AND ||
                                           next == TOK_OR || next == TOK_DIV || next == TOK_MOD))
                i++;
            after_operand = true;
            break;
        case TOK_LPAREN:
            // "()" is refused unless a name or a kind test stands right before it, as in "f()" or
            // "text()".
            if (next == TOK_RPAREN && !(i > 0 && (p->tokens[i - 1].kind == TOK_NCNAME ||
                                                  p->tokens[i - 1].kind == TOK_QNAME ||
                                                  (p->tokens[i - 1].kind >= TOK_COMMENT &&
                                                   p->tokens[i - 1].kind <= TOK_NODE))))
                ok = false;  // the empty sequence
            // Each "(" that reaches here opens a group. Call and kind-test parentheses are opened
            // where their name is read, and that "(" is then skipped.
            open[depth++] = GROUP;
            after_operand = false;
            break;
        case TOK_RPAREN: case TOK_RBRACKET:
            // Closers pop without checking what they close, and a stray closer at depth zero pops
            // nothing.
            if (depth) depth--;
            after_operand = true;
            break;
        case TOK_LBRACKET:
            // A predicate follows an operand; "[" anywhere else builds an array.
            if (!after_operand) ok = false;
            open[depth++] = PREDICATE;
            after_operand = false;
            break;
        case TOK_COMMA:
            // "concat(a, b)" passes, while "(a, b)" and "a[1, 2]" are refused because their commas
            // sit directly inside a group or a predicate.
            if (!depth || open[depth - 1] != CALL) ok = false;  // a sequence
            after_operand = false;
            break;
        case TOK_PLUS:
            // "1 + 2" passes and "+1" at the start is refused; a minus is not checked here.
            if (!after_operand) ok = false;  // no unary plus
            after_operand = false;
            break;
        case TOK_SLASH: case TOK_DOUBLE_SLASH: {
            // Only an axis step follows a slash (a lone "/" is the root).
            // Slashes in a row are left to the parser, which reads them as
            // libxml2 does ("////a").
            bool step = next == TOK_STAR || next == TOK_AT || next == TOK_DOT || next == TOK_DOUBLE_DOT ||
                        next == TOK_SLASH || next == TOK_DOUBLE_SLASH ||
                        (next >= TOK_AXIS_FIRST && next <= TOK_AXIS_LAST) ||
                        (next >= TOK_COMMENT && next <= TOK_NODE);
            int32_t after_next = i + 2 < p->token_count ? p->tokens[i + 2].kind : TOK_EOF;
            // A name or an operator word after the slash is a step only when no "(" follows it;
            // "/f()" makes step false, and since a name starts an operand it is refused.
            if (next == TOK_NCNAME || next == TOK_QNAME || next == TOK_AND || next == TOK_OR || next == TOK_DIV ||
                next == TOK_MOD)
                step = after_next != TOK_LPAREN;
            // ("/ - 1" is the root minus one.)
            bool starts_operand = next == TOK_LPAREN || next == TOK_NUMBER || next == TOK_STRING ||
                                  next == TOK_DOLLAR || next == TOK_NCNAME || next == TOK_QNAME;
            // "//" must always be followed by a step. A lone "/" may be followed by an operator,
            // as in "/ - 1", but not by an operand.
            if (!step && (kind == TOK_DOUBLE_SLASH || starts_operand)) ok = false;
            // A lone "/" is an operand: "/ + 1" adds.
            after_operand = !step && kind == TOK_SLASH;
            break;
        }
        default:
            // Kind tests of XPath 1.0 (the token kinds from TOK_COMMENT to TOK_NODE) open their
            // parentheses here; the "(" is skipped so it does not count as a group.
            if (kind >= TOK_COMMENT && kind <= TOK_NODE) {
                // A kind test of XPath 1.0: its parentheses follow.
                if (next == TOK_LPAREN) {
                    open[depth++] = KIND;
                    i++;
                }
                after_operand = false;
                break;
            }
            if (name || operator_word) {
                // In operator position, "a div b" passes and the "div" leaves operator position,
                // while "1 to 3" is refused because "to" is a plain name there.
                if (after_operand) {
                    // Only and, or, div and mod are operators.
                    if (!operator_word) ok = false;
                    after_operand = false;
                    break;
                }
                // An operator word in operand position, such as an element named div, falls
                // through to these checks as an ordinary name.
                if (!in_text(t) || (t.length >= 2 && t.start[0] == 'Q' && t.start[1] == '{')) {
                    ok = false;  // a braced name
                    break;
                }
                // A name followed by "(" is a call unless it spells one of the reserved words
                // below: "if(" or "map(" is refused, while "count(" opens a CALL bracket, inside
                // which commas are allowed.
                if (next == TOK_LPAREN) {
                    // A call, unless the name starts an expression or is a
                    // kind test of later versions.
                    static const char* const kReserved[] = {
                        "if", "switch", "typeswitch", "element", "attribute", "document-node", "schema-element",
                        "schema-attribute", "namespace-node", "item", "empty-sequence", "function", "map", "array",
                    };
                    for (const char* w : kReserved)
                        if (spells(w)) ok = false;
                    open[depth++] = CALL;
                    i++;
                    after_operand = false;
                    break;
                }
                // "p:*": the prefix token leaves its colon in the text.
                if (kind == TOK_NCNAME && t.start + t.length < text + text_length && t.start[t.length] == ':' &&
                    next == TOK_STAR)
                    i++;
                after_operand = true;
                break;
            }
            // Operators, "@" and "::".
            after_operand = false;
            break;
        }
    }
    // A lexer error in a text that holds a backquote also refuses the text, just as a backquoted
    // string token does.
    if (ok && p->lexer && p->lexer->error[0] && std::memchr(text, '`', text_length)) ok = false;
    std::free(open);
    xpath_parser_free(p);
    return ok;
}

// ---- Evaluation ------------------------------------------------------------------------------------

QUORVEL_API quorvel_xpath_result* quorvel_xpath_eval(quorvel_document* doc, quorvel_node* node, const char* expression) {
    // With a NULL document or expression, NULL comes back and no error text is written anywhere.
    if (!doc || !expression) return nullptr;
    char message[256];
    quorvel_xpath_tree* tree = tree_for_text(expression, message, sizeof message);
    if (!tree) {
        // An empty message (memory ran out) is passed as NULL, so the document's earlier error
        // text stays.
        document_error(doc, message[0] ? message : nullptr);
        return nullptr;
    }
    // Runs with no namespaces and no variables, at position 1 of a context of size 1.
    quorvel_xpath_result* r = run_tree(tree, doc, node, nullptr, nullptr, 1, 1);
    // The tree reference taken from the cache is released once the evaluation is done, whether it
    // succeeded or not.
    xpath_tree_release(tree);
    return r;
}

QUORVEL_API quorvel_xpath_result* quorvel_xpath_eval_versioned(quorvel_document* doc, quorvel_node* node,
                                                               const char* expression, int version, int* status) {
    // Status stays 0 on success. It is -4 for a NULL document or expression, -5 for a version
    // other than 1 or 3 or for a 1.0 text using later syntax, and -3 when the evaluation gives
    // NULL.
    if (status) *status = 0;
    if (!doc || !expression) {
        if (status) *status = -4;
        return nullptr;
    }
    if (version != 1 && version != 3) {
        if (status) *status = -5;
        return nullptr;
    }
    if (version == 1 && !xpath_text_is_xpath10(expression)) {
        quorvel_set_last_error("XPath 3.x syntax rejected in QUORVEL_XPATH_10 mode");
        if (status) *status = -5;
        return nullptr;
    }
    // XPath 1.0 orders two node sets by their nodes' numbers.
    xpath_compare_scope rules(version == 1, nullptr, nullptr, false);
    // Saved and restored around the call, so a nested call leaves the outer setting as it was.
    // Version 1 turns strict name tests off rather than inheriting them.
    const bool saved_strict = t_strict_name_tests;
    t_strict_name_tests = version == 3;
    quorvel_xpath_result* r = quorvel_xpath_eval(doc, node, expression);
    t_strict_name_tests = saved_strict;
    // Only a NULL result changes the status here.
    if (!r && status) *status = -3;
    // An XPath 1.0 number keeps the 1.0 form when read after the evaluation.
    if (r && version == 1 && r->kind == XPATH_NUMBER && r->type_name &&
        (!std::strcmp(r->type_name, "xs:double") || !std::strcmp(r->type_name, "xs:float")))
        r->type_name = nullptr;
    // Its text is written now, while XPath 1.0 rules hold: plain digits of
    // any size, "Infinity" and "-Infinity".
    if (r && version == 1 && r->kind == XPATH_NUMBER && !r->type_name && !r->cached_string && !r->exact_integer_set)
        r->cached_string = xpath_number_to_string(r->value.number);
    return r;
}

// Each compiled variant checks only compiled and doc, then runs the tree at position 1 of size 1.
// Any namespace or variable set it is given is borrowed for the call, not copied, and must stay
// alive until the call returns.
QUORVEL_API quorvel_xpath_result* quorvel_xpath_compiled_eval(const quorvel_xpath_compiled* compiled,
                                                              quorvel_document* doc, quorvel_node* node) {
    if (!compiled || !doc) return nullptr;
    return run_tree(compiled->tree, doc, node, nullptr, nullptr, 1, 1);
}

QUORVEL_API quorvel_xpath_result* quorvel_xpath_compiled_eval_ns(const quorvel_xpath_compiled* compiled,
                                                                 quorvel_document* doc, quorvel_node* node,
                                                                 const quorvel_xpath_ns_set* ns) {
    if (!compiled || !doc) return nullptr;
    return run_tree(compiled->tree, doc, node, ns, nullptr, 1, 1);
}

QUORVEL_API quorvel_xpath_result* quorvel_xpath_compiled_eval_vars(const quorvel_xpath_compiled* compiled,
                                                                   quorvel_document* doc, quorvel_node* node,
                                                                   const quorvel_xpath_variable_set* vars) {
    if (!compiled || !doc) return nullptr;
    return run_tree(compiled->tree, doc, node, nullptr, vars, 1, 1);
}

QUORVEL_API quorvel_xpath_result* quorvel_xpath_compiled_eval_ns_vars(const quorvel_xpath_compiled* compiled,
                                                                      quorvel_document* doc, quorvel_node* node,
                                                                      const quorvel_xpath_ns_set* ns,
                                                                      const quorvel_xpath_variable_set* vars) {
    if (!compiled || !doc) return nullptr;
    return run_tree(compiled->tree, doc, node, ns, vars, 1, 1);
}

// The checks on its arguments are made by gather.
QUORVEL_API quorvel_xpath_result* quorvel_xpath_compiled_eval_nodeset(quorvel_document* doc,
                                                                      const quorvel_node* const* nodes, size_t count,
                                                                      const quorvel_xpath_compiled* compiled) {
    return gather(doc, nodes, count, compiled);
}

// Compiles afresh on each call, rather than using the tree cache as quorvel_xpath_eval does, and
// frees the compiled form once the result exists.
QUORVEL_API quorvel_xpath_result* quorvel_xpath_eval_ns(quorvel_document* doc, quorvel_node* node,
                                                        const char* expression, const quorvel_xpath_ns_set* ns) {
    if (!doc || !expression) return nullptr;
    quorvel_xpath_compiled* c = compile_for(doc, expression);
    if (!c) return nullptr;
    quorvel_xpath_result* r = quorvel_xpath_compiled_eval_ns(c, doc, node, ns);
    quorvel_xpath_compiled_free(c);
    return r;
}

QUORVEL_API quorvel_xpath_result* quorvel_xpath_eval_with_vars_context(quorvel_document* doc, quorvel_node* node,
                                                                       const char* expression,
                                                                       const quorvel_xpath_variable_set* vars) {
    if (!doc || !expression) return nullptr;
    quorvel_xpath_compiled* c = compile_for(doc, expression);
    if (!c) return nullptr;
    quorvel_xpath_result* r = quorvel_xpath_compiled_eval_vars(c, doc, node, vars);
    quorvel_xpath_compiled_free(c);
    return r;
}

QUORVEL_API quorvel_xpath_result* quorvel_xpath_eval_with_vars(quorvel_document* doc, const char* expression,
                                                               const quorvel_xpath_variable_set* vars) {
    // A NULL node makes the document node the context.
    return quorvel_xpath_eval_with_vars_context(doc, nullptr, expression, vars);
}

QUORVEL_API quorvel_xpath_result* quorvel_xpath_eval_nodeset(quorvel_document* doc, const quorvel_node* const* nodes,
                                                             size_t count, const char* expression) {
    // The arguments are checked before compiling, so an empty node list records no compile error.
    if (!doc || !expression || !nodes || count == 0) return nullptr;
    quorvel_xpath_compiled* c = compile_for(doc, expression);
    if (!c) return nullptr;
    quorvel_xpath_result* r = gather(doc, nodes, count, c);
    quorvel_xpath_compiled_free(c);
    return r;
}

// ---- Result readers ------------------------------------------------------------------------------

QUORVEL_API int quorvel_xpath_result_type(const quorvel_xpath_result* r) {
    // A NULL result gives 3. A node set gives 4 only when it holds exactly one item and that item
    // is a function item, and 0 otherwise, the empty set included. A boolean gives 1, a number 2,
    // and any other kind 3.
    if (!r) return 3;
    switch (r->kind) {
    case XPATH_NODESET:
        return r->value.nodeset && r->value.nodeset->count == 1 && is_item(r->value.nodeset->items[0]) &&
                       function_item(r->value.nodeset->items[0])
                   ? 4
                   : 0;
    case XPATH_BOOLEAN: return 1;
    case XPATH_NUMBER: return 2;
    default: return 3;
    }
}

QUORVEL_API size_t quorvel_xpath_result_count(const quorvel_xpath_result* r) {
    // Anything other than a node set counts as zero items.
    return r && r->kind == XPATH_NODESET && r->value.nodeset ? r->value.nodeset->count : 0;
}

QUORVEL_API quorvel_element* quorvel_xpath_result_get(const quorvel_xpath_result* r, size_t index) {
    const quorvel_node* n = item_at(r, index);
    // Only element items are answered; a text or attribute item at a valid index still gives NULL.
    return n && n->kind == QUORVEL_NODE_ELEMENT ? reinterpret_cast<quorvel_element*>(const_cast<quorvel_node*>(n))
                                                : nullptr;
}

QUORVEL_API quorvel_node* quorvel_xpath_result_get_node(const quorvel_xpath_result* r, size_t index) {
    return const_cast<quorvel_node*>(item_at(r, index));
}

QUORVEL_API size_t quorvel_xpath_result_get_nodes(const quorvel_xpath_result* r, quorvel_element** elements,
                                                  size_t max) {
    // Non-element items are skipped, so the output may be shorter than the set's count even when
    // max is large enough.
    if (!elements || !max) return 0;
    size_t out = 0;
    for (size_t i = 0; out < max && i < quorvel_xpath_result_count(r); i++)
        if (quorvel_element* e = quorvel_xpath_result_get(r, i)) elements[out++] = e;
    return out;
}

QUORVEL_API size_t quorvel_xpath_result_get_nodes_ex(const quorvel_xpath_result* r, quorvel_node** nodes, int* kinds,
                                                     size_t max) {
    // Either output array may be NULL. Items failing is_item are skipped, and the return value
    // counts what was written.
    size_t out = 0;
    for (size_t i = 0; out < max && i < quorvel_xpath_result_count(r); i++) {
        const quorvel_node* n = item_at(r, i);
        if (!n) continue;
        if (nodes) nodes[out] = const_cast<quorvel_node*>(n);
        if (kinds) kinds[out] = kind_code(n);
        out++;
    }
    return out;
}

QUORVEL_API int quorvel_xpath_result_node_kind(const quorvel_xpath_result* r, size_t index) {
    return kind_code(item_at(r, index));
}

QUORVEL_API const char* quorvel_xpath_result_node_name(const quorvel_xpath_result* r, size_t index) {
    const quorvel_node* n = item_at(r, index);
    if (!n) return nullptr;
    const char* name = nullptr;
    switch (n->kind) {
    case QUORVEL_NODE_ELEMENT: name = quorvel_element_name(reinterpret_cast<const quorvel_element*>(n)); break;
    case kXpathAttributeNode: name = reinterpret_cast<const quorvel_xpath_attribute_node*>(n)->name; break;
    case kXpathNamespaceNode: name = reinterpret_cast<const quorvel_xpath_namespace_node*>(n)->prefix; break;
    default: break;
    }
    // Only elements, attributes and namespace nodes have names here, a namespace node giving its
    // prefix; an empty name is reported as NULL.
    return name && name[0] ? name : nullptr;
}

QUORVEL_API const char* quorvel_xpath_result_node_value(const quorvel_xpath_result* r, size_t index) {
    const quorvel_node* n = item_at(r, index);
    // A node that no text run follows gives its borrowed plain value.
    if (!n || !xpath_text_run_follows(n)) return node_value(n);
    // A text node of the data model made of several tree nodes (text and
    // CDATA side by side): its joined text, kept with the result.
    auto* held = const_cast<quorvel_xpath_result*>(r);
    if (!held->run_texts) {
        size_t count = r->value.nodeset->count;
        // The cache array is sized to the set's count at the first call and kept with the result.
        // If it cannot be had, NULL comes back and the next call tries again.
        held->run_texts = static_cast<char**>(quorvel_plain_calloc(count, sizeof(char*)));
        if (!held->run_texts) return nullptr;
        held->run_text_count = count;
    }
    if (index >= held->run_text_count) return nullptr;
    // Each index's joined text is made once, on first request; a NULL from get_node_text leaves
    // the slot empty, so a later call tries again.
    if (!held->run_texts[index]) held->run_texts[index] = get_node_text(n);
    return held->run_texts[index];
}

QUORVEL_API int quorvel_xpath_result_boolean(const quorvel_xpath_result* r) {
    // A NULL result reads as false.
    return r ? (xpath_to_boolean(r) ? 1 : 0) : 0;
}

// Strings, and the text of a node set's first item, are read with strtod, and the whole text must
// be used up. For example, "12" gives 12, while "12px" and "12 " give NaN; " 12" gives 12, since
// strtod skips leading white space. An empty text, an empty set, or a failed copy gives NaN.
QUORVEL_API double quorvel_xpath_result_number(const quorvel_xpath_result* r) {
    if (!r) return NAN;
    char* text = nullptr;
    switch (r->kind) {
    case XPATH_BOOLEAN: return r->value.boolean ? 1.0 : 0.0;
    case XPATH_NUMBER: return r->value.number;
    case XPATH_STRING: text = copy_text(r->value.string); break;
    case XPATH_NODESET: {
        const quorvel_node* n = item_at(r, 0);
        if (!n) return NAN;
        text = get_node_text(n);
        break;
    }
    default: return NAN;
    }
    if (!text) return NAN;
    double v = NAN;
    if (text[0]) {
        char* end = nullptr;
        double d = std::strtod(text, &end);
        if (end != text && *end == '\0') v = d;
    }
    // The copy from copy_text and the text from get_node_text are both released with std::free.
    std::free(text);
    return v;
}

// A NULL result, or an empty node set, gives a fresh empty string.
QUORVEL_API char* quorvel_xpath_result_string(const quorvel_xpath_result* r) {
    if (!r) return copy_text("");
    switch (r->kind) {
    case XPATH_NUMBER:
    case XPATH_BOOLEAN:
        return xpath_to_string(r);
    case XPATH_STRING: return xpath_to_string(r);
    case XPATH_NODESET: {
        const quorvel_node* n = item_at(r, 0);
        if (!n) return copy_text("");
        // A document node gives the text of the whole tree, and an element gives a copy of its
        // text.
        if (n->kind == QUORVEL_NODE_DOCUMENT) return get_node_text(n);
        if (n->kind == QUORVEL_NODE_ELEMENT) return copy_text(quorvel_element_text(n));
        // A node reference is read through the reference held beside the
        // text, never out of the text.
        if (quorvel_node* ref = xpath_carrier_referenced_node(n)) return copy_text(quorvel_element_text(ref));
        // A map, an array or a function item has no string value.
        if (xpath_item_is_function(n)) return copy_text("");
        // Text and CDATA side by side are read joined, as one text node of the data model.
        if (xpath_text_run_follows(n)) return get_node_text(n);
        return copy_text(node_value(n));
    }
    default: return copy_text("");
    }
}

// ---- Variable sets ----------------------------------------------------------------------------------

quorvel_xpath_variable_set* xpath_variable_set_new() {
    // Starts with room for 8 bindings. Both blocks come from the plain allocator, and a failed
    // second allocation frees the first with std::free.
    auto* s = static_cast<quorvel_xpath_variable_set*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_variable_set)));
    if (!s) return nullptr;
    s->bindings = static_cast<quorvel_xpath_variable_binding**>(quorvel_plain_calloc(8, sizeof(void*)));
    if (!s->bindings) {
        std::free(s);
        return nullptr;
    }
    s->capacity = 8;
    return s;
}

namespace {
// The binding owns its string and its node set, so both are freed with it; the name and the record
// go back to the thread's small blocks they came from.
void binding_free(quorvel_xpath_variable_binding* b) {
    if (!b) return;
    if (b->kind == XPATH_BIND_STRING) std::free(b->value.string);
    if (b->kind == XPATH_BIND_NODESET) xpath_nodeset_free(b->value.nodeset);
    xpath_small_free(b->name);
    xpath_small_free(b);
}
}  // namespace

void xpath_variable_set_free(quorvel_xpath_variable_set* set) {
    if (!set) return;
    for (size_t i = 0; i < set->count; i++) binding_free(set->bindings[i]);
    std::free(set->bindings);
    std::free(set->index);
    std::free(set);
}

namespace {
// A set of this many names and more is indexed as it grows.
constexpr size_t kIndexedFrom = 64;

// Each byte is folded in by an exclusive-or and a multiply, and the last step shifts high bits
// down into the low bits that the index mask keeps.
uint64_t variable_name_hash(const char* name) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) h = (h ^ *p) * 1099511628211ull;
    return h ^ (h >> 29);
}


// The first binding of name in set alone.
quorvel_xpath_variable_binding* variable_find_own(const quorvel_xpath_variable_set* set, const char* name) {
    // The index holds 1-based positions in bindings, with 0 for an empty slot. It is used only
    // while it covers every binding; after a removal, indexed_count no longer matches and lookups
    // scan the list instead.
    if (set->index && set->indexed_count == set->count) {
        for (size_t i = variable_name_hash(name) & set->index_mask;; i = (i + 1) & set->index_mask) {
            uint32_t slot = set->index[i];
            if (!slot) return nullptr;
            // Each comparison counts towards xpath_variable_probe_counter.
            xpath_tls().variable_probes++;
            if (!std::strcmp(set->bindings[slot - 1]->name, name)) return set->bindings[slot - 1];
        }
    }
    // The scan returns the earliest binding of a name, as the index does, so both paths agree.
    for (size_t i = 0; i < set->count; i++) {
        xpath_tls().variable_probes++;
        if (!std::strcmp(set->bindings[i]->name, name)) return set->bindings[i];
    }
    return nullptr;
}
}  // namespace

uint64_t xpath_variable_probe_counter() { return xpath_tls().variable_probes; }

namespace {
}  // namespace

uint64_t xpath_variable_binding_counter() { return xpath_tls().bindings_made; }

const quorvel_xpath_variable_binding* xpath_variable_find(const quorvel_xpath_variable_set* set, const char* name) {
    if (!name) return nullptr;
    // The sets are searched from the inner one out through outer, so an inner binding hides an
    // outer one of the same name.
    for (; set; set = set->outer)
        if (const quorvel_xpath_variable_binding* b = variable_find_own(set, name)) return b;
    return nullptr;
}

bool xpath_variable_set_index(quorvel_xpath_variable_set* set) {
    if (!set) return false;
    // The table is the smallest power of two, at least 16, holding twice the names. For 40 names,
    // 80 is needed and the size grows 16, 32, 64, 128.
    size_t size = 16;
    while (size < set->count * 2) size <<= 1;
    // Positions are stored plus one as uint32_t, so the count must fit below UINT32_MAX.
    if (set->count >= UINT32_MAX || size > SIZE_MAX / sizeof(uint32_t)) return false;
    // The table is reallocated only when its size changes or when there is none yet.
    if (size - 1 != set->index_mask || !set->index) {
        void* grown = quorvel_plain_realloc(set->index, size * sizeof(uint32_t));
        if (!grown) {
            // When growing fails, the old table is dropped as well, and lookups fall back to the
            // linear scan.
            std::free(set->index);
            set->index = nullptr;
            set->indexed_count = 0;
            return false;
        }
        set->index = static_cast<uint32_t*>(grown);
        set->index_mask = size - 1;
    }
    // Every name is filed again in order, so for a name bound twice the earlier binding keeps the
    // slot.
    std::memset(set->index, 0, size * sizeof(uint32_t));
    for (size_t n = 0; n < set->count; n++) {
        const char* name = set->bindings[n]->name;
        for (size_t i = variable_name_hash(name) & set->index_mask;; i = (i + 1) & set->index_mask) {
            uint32_t slot = set->index[i];
            if (!slot) {
                set->index[i] = static_cast<uint32_t>(n + 1);
                break;
            }
            if (!std::strcmp(set->bindings[slot - 1]->name, name)) break;  // the first one stands
        }
    }
    set->indexed_count = set->count;
    return true;
}

quorvel_xpath_variable_binding* xpath_variable_set_add(quorvel_xpath_variable_set* set, const char* name,
                                                       int32_t kind) {
    // An empty name, a NULL set or name, and an unknown kind are all refused.
    if (!set || !name || !name[0] || kind < XPATH_BIND_BOOLEAN || kind > XPATH_BIND_NODESET) return nullptr;
    // A binding of the same name in this set alone is reused when its kind matches, with its value
    // untouched; a different kind gives NULL.
    if (auto* b = variable_find_own(set, name)) return b->kind == kind ? b : nullptr;
    if (set->count == set->capacity) {
        // Capacity doubles, 8, 16, 32 and so on. On a failed realloc the old array stays valid and
        // the set is unchanged.
        size_t capacity = set->capacity ? set->capacity * 2 : 8;
        void* grown = quorvel_plain_realloc(set->bindings, capacity * sizeof(void*));
        if (!grown) return nullptr;
        set->bindings = static_cast<quorvel_xpath_variable_binding**>(grown);
        set->capacity = capacity;
    }
    // A FLWOR binds and drops its names for every tuple: the record and its
    // name come from the thread's small blocks.
    auto* b = static_cast<quorvel_xpath_variable_binding*>(xpath_small_alloc(sizeof(quorvel_xpath_variable_binding)));
    if (!b) return nullptr;
    xpath_tls().bindings_made++;
    // Zeroing leaves a node-set binding empty and a boolean false. A number starts as NaN and a
    // string as "".
    std::memset(b, 0, sizeof(quorvel_xpath_variable_binding));
    size_t name_size = std::strlen(name) + 1;
    b->name = static_cast<char*>(xpath_small_alloc(name_size));
    if (b->name) std::memcpy(b->name, name, name_size);
    b->kind = kind;
    if (kind == XPATH_BIND_NUMBER) b->value.number = NAN;
    if (kind == XPATH_BIND_STRING) b->value.string = copy_text("");
    // A record missing its name or its string is freed whole, and nothing is added to the set.
    if (!b->name || (kind == XPATH_BIND_STRING && !b->value.string)) {
        binding_free(b);
        return nullptr;
    }
    set->bindings[set->count++] = b;
    // A complete index takes the new name in place (grown, all names filed
    // again, when half full), so that a set that only grows, a query's
    // prolog of thousands of variables, finds each name at once.
    if (set->index && set->indexed_count == set->count - 1) {
        // The table is rebuilt once it would be more than half full; with 128 slots, the 65th name
        // makes it grow to 256.
        if (set->count * 2 > set->index_mask + 1) {
            // A failed rebuild drops the index, leaving lookups on the linear scan.
            xpath_variable_set_index(set);
        } else {
            for (size_t i = variable_name_hash(b->name) & set->index_mask;; i = (i + 1) & set->index_mask)
                if (!set->index[i]) {
                    set->index[i] = static_cast<uint32_t>(set->count);
                    break;
                }
            set->indexed_count = set->count;
        }
    } else if (!set->index && set->count >= kIndexedFrom) {
        // The first index is built when the set reaches kIndexedFrom names.
        xpath_variable_set_index(set);
    }
    return b;
}

int xpath_variable_set_boolean(quorvel_xpath_variable_binding* b, int value) {
    // Each setter writes only a binding of its own kind, returning 1 on success and 0 otherwise.
    if (!b || b->kind != XPATH_BIND_BOOLEAN) return 0;
    b->value.boolean = value ? 1 : 0;
    return 1;
}

int xpath_variable_set_number(quorvel_xpath_variable_binding* b, double value) {
    if (!b || b->kind != XPATH_BIND_NUMBER) return 0;
    b->value.number = value;
    return 1;
}

int xpath_variable_set_string(quorvel_xpath_variable_binding* b, const char* value) {
    if (!b || b->kind != XPATH_BIND_STRING) return 0;
    // The old text stays until the copy exists: a failed copy changes nothing.
    char* copy = copy_text(value);
    if (!copy) return 0;
    std::free(b->value.string);
    b->value.string = copy;
    return 1;
}

int xpath_variable_set_nodeset(quorvel_xpath_variable_binding* b, quorvel_xpath_node_set* value) {
    if (!b || b->kind != XPATH_BIND_NODESET) return 0;
    // The binding takes ownership of value; the old set is freed unless it is the same one.
    if (b->value.nodeset != value) xpath_nodeset_free(b->value.nodeset);
    b->value.nodeset = value;
    return 1;
}

// Removes only the first binding of the name, and only in this set, not in outer sets. The
// bindings after it shift down and keep their order.
void xpath_variable_set_remove(quorvel_xpath_variable_set* set, const char* name) {
    if (!set || !name) return;
    for (size_t i = 0; i < set->count; i++) {
        if (std::strcmp(set->bindings[i]->name, name) != 0) continue;
        binding_free(set->bindings[i]);
        std::memmove(set->bindings + i, set->bindings + i + 1, (set->count - i - 1) * sizeof(void*));
        set->count--;
        set->indexed_count = SIZE_MAX;  // the slots moved
        return;
    }
}

QUORVEL_API quorvel_xpath_variable_set* quorvel_xpath_variable_set_new(void) { return xpath_variable_set_new(); }
QUORVEL_API void quorvel_xpath_variable_set_free(quorvel_xpath_variable_set* set) { xpath_variable_set_free(set); }

namespace {
// Shared body of the public setters: the binding of the given kind, or the
// status to report.
int binding_for(quorvel_xpath_variable_set* set, const char* name, int32_t kind,
                quorvel_xpath_variable_binding** out) {
    // NULL arguments give -4. A binding of the name with another kind, found in this set or in any
    // outer one, gives -5. A failed add gives -1. A same-kind binding found only in an outer set
    // gets a new binding in this set that hides it.
    if (!set || !name) return -4;
    if (const quorvel_xpath_variable_binding* b = xpath_variable_find(set, name))
        if (b->kind != kind) return -5;
    *out = xpath_variable_set_add(set, name, kind);
    return *out ? 0 : -1;
}
}  // namespace

QUORVEL_API int quorvel_xpath_variable_set_boolean(quorvel_xpath_variable_set* set, const char* name, int value) {
    quorvel_xpath_variable_binding* b = nullptr;
    int status = binding_for(set, name, XPATH_BIND_BOOLEAN, &b);
    // A nonzero status from binding_for is returned as it is.
    return status ? status : (xpath_variable_set_boolean(b, value) ? 0 : -1);
}

QUORVEL_API int quorvel_xpath_variable_set_number(quorvel_xpath_variable_set* set, const char* name, double value) {
    quorvel_xpath_variable_binding* b = nullptr;
    int status = binding_for(set, name, XPATH_BIND_NUMBER, &b);
    return status ? status : (xpath_variable_set_number(b, value) ? 0 : -1);
}

QUORVEL_API int quorvel_xpath_variable_set_string(quorvel_xpath_variable_set* set, const char* name,
                                                  const char* value) {
    quorvel_xpath_variable_binding* b = nullptr;
    int status = binding_for(set, name, XPATH_BIND_STRING, &b);
    return status ? status : (xpath_variable_set_string(b, value) ? 0 : -1);
}

// ---- Namespace sets -------------------------------------------------------------------------------

QUORVEL_API quorvel_xpath_ns_set* quorvel_xpath_ns_set_new(void) {
    // Starts empty; the prefix and uri arrays are allocated by the first add.
    return static_cast<quorvel_xpath_ns_set*>(quorvel_plain_calloc(1, sizeof(quorvel_xpath_ns_set)));
}

QUORVEL_API void quorvel_xpath_ns_set_free(quorvel_xpath_ns_set* set) {
    if (!set) return;
    for (size_t i = 0; i < set->count; i++) {
        std::free(set->prefixes[i]);
        std::free(set->uris[i]);
    }
    std::free(set->prefixes);
    std::free(set->uris);
    std::free(set);
}

QUORVEL_API int quorvel_xpath_ns_set_add(quorvel_xpath_ns_set* set, const char* prefix, const char* uri) {
    // An empty prefix or uri is refused, like a NULL one.
    if (!set || !prefix || !prefix[0] || !uri || !uri[0]) return -4;
    // A prefix already bound gets the new uri. The old uri is freed only after the copy exists, so
    // a failed copy leaves the binding unchanged.
    for (size_t i = 0; i < set->count; i++) {
        if (std::strcmp(set->prefixes[i], prefix) != 0) continue;
        char* copy = copy_text(uri);
        if (!copy) return -1;
        std::free(set->uris[i]);
        set->uris[i] = copy;
        return 0;
    }
    // Both arrays are grown together into fresh blocks, first 8 slots and then double. If either
    // allocation fails, both are dropped and the set is unchanged.
    if (set->count == set->capacity) {
        size_t capacity = set->capacity ? set->capacity * 2 : 8;
        auto** prefixes = static_cast<char**>(quorvel_plain_malloc(capacity * sizeof(char*)));
        auto** uris = static_cast<char**>(quorvel_plain_malloc(capacity * sizeof(char*)));
        if (!prefixes || !uris) {
            std::free(prefixes);
            std::free(uris);
            return -1;
        }
        if (set->count) {
            std::memcpy(prefixes, set->prefixes, set->count * sizeof(char*));
            std::memcpy(uris, set->uris, set->count * sizeof(char*));
        }
        std::free(set->prefixes);
        std::free(set->uris);
        set->prefixes = prefixes;
        set->uris = uris;
        set->capacity = capacity;
    }
    char* p = copy_text(prefix);
    char* u = copy_text(uri);
    // A failed copy leaves the count unchanged; the arrays may already have grown, which costs
    // nothing more.
    if (!p || !u) {
        std::free(p);
        std::free(u);
        return -1;
    }
    set->prefixes[set->count] = p;
    set->uris[set->count] = u;
    set->count++;
    return 0;
}

QUORVEL_API quorvel_xpath_ns_set* quorvel_xpath_ns_set_new_from_pairs(const quorvel_xpath_ns_pair* pairs,
                                                                      size_t count) {
    // A NULL or empty list gives NULL, and every pair is checked before anything is allocated. A
    // prefix given twice ends bound to its last uri: (a, x) then (a, y) binds a to y.
    if (!pairs || !count) return nullptr;
    for (size_t i = 0; i < count; i++)
        if (!pairs[i].prefix || !pairs[i].prefix[0] || !pairs[i].uri || !pairs[i].uri[0]) return nullptr;
    quorvel_xpath_ns_set* set = quorvel_xpath_ns_set_new();
    if (!set) return nullptr;
    for (size_t i = 0; i < count; i++)
        if (quorvel_xpath_ns_set_add(set, pairs[i].prefix, pairs[i].uri) != 0) {
            quorvel_xpath_ns_set_free(set);
            return nullptr;
        }
    return set;
}
