// Maps, arrays, lookups, function items and dynamic calls, try/catch and
// the computed node constructors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"
#include "xpath/xpath.h"
#include "xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;

std::string render_items(const quorvel_xpath_node_set* s);

// Builds the text for a map or array value: an array prints as [v,...] and a map as
// map{key:v,...}. Entries print in their stored order, so map{'b':2,'a':1} renders as map{a:1,b:2}
// only because the engine stores them sorted by key. Each value goes back through render_items,
// which lets values nest to any depth.
std::string render_map(const quorvel_xpath_map_value* m) {
    std::string out = m->is_array ? "[" : "map{";
    for (size_t i = 0; i < m->count; i++) {
        if (i) out += ",";
        // The key is built from its explicit length rather than read up to a NUL. Arrays print no
        // keys, only their members.
        if (!m->is_array) out += std::string(m->entries[i].key, m->entries[i].key_length) + ":";
        // A value holding one item prints bare and a value of several items prints in parentheses.
        // That is why [/r/a] renders as [(<a> <a>)], one member with two nodes, while array{/r/a}
        // renders as [<a>,<a>].
        out += render_items(m->entries[i].value);
    }
    return out + (m->is_array ? "]" : "}");
}

// Items with their kinds: 'string', integers as digits, n:double, true(),
// <element>, @name=value, text:..., fn, maps and arrays by content.
std::string render_item(const quorvel_node* n) {
    // The switch tests the engine's attribute and carrier kinds next to the document node types.
    // Attribute nodes and atomic or reference values produced by evaluation are told apart by
    // these kinds.
    switch (quorvel_node_get_type(n)) {
    case QUORVEL_NODE_ELEMENT:
        return "<" + std::string(quorvel_element_name(reinterpret_cast<const quorvel_element*>(n))) + ">";
    case QUORVEL_NODE_TEXT: return "text:" + std::string(quorvel_text_node_get_content(n));
    case QUORVEL_NODE_COMMENT: return "comment:" + std::string(quorvel_comment_node_get_content(n));
    case QUORVEL_NODE_PI: return "pi:" + std::string(quorvel_pi_node_get_target(n));
    case QUORVEL_NODE_DOCUMENT: return "#doc";
    case kXpathAttributeNode: {
        auto* a = reinterpret_cast<const quorvel_xpath_attribute_node*>(n);
        return "@" + std::string(a->name) + "=" + a->value;
    }
    // A carrier holds either a reference, to a map or to a function, or a text. The text is either
    // a plain string or a tagged atomic value.
    case kXpathCarrierNode: {
        auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
        if (c->ref_kind == XPATH_REF_MAP) return render_map(c->ref.map);
        if (c->ref_kind == XPATH_REF_FUNCTION) return "fn";
        std::string t(c->text, c->length);
        // A text whose first byte is 0x03 is tagged and its second byte picks the kind. B is a
        // boolean, true when the third byte is 't'; when the text is exactly two bytes, t[2] is
        // the string's terminating null, so it renders false(). N gives integer digits bare, O
        // gives a double with an n: prefix, D gives a decimal with a dec: prefix, and FR gives a
        // named function reference. Any other tag prints as "tag" plus the remaining text.
        if (t.size() >= 2 && t[0] == '\x03') {
            if (t[1] == 'B') return t[2] == 't' ? "true()" : "false()";
            if (t[1] == 'N') return t.substr(2);
            if (t[1] == 'O') return "n:" + t.substr(2);
            if (t[1] == 'D') return "dec:" + t.substr(2);
            if (t[1] == 'F' && t[2] == 'R') return "fn:" + t.substr(3);
            return "tag" + t.substr(1);
        }
        // An untagged text is an xs:string and is quoted, so 'x' and the integer 1 render
        // differently.
        return "'" + t + "'";
    }
    // An unknown kind prints "?" and fails the comparison visibly.
    default: return "?";
    }
}

// A null set or an empty set renders as "()". Several items are joined by single spaces inside
// parentheses. Exactly one item drops the parentheses, so a lone integer prints as just "1".
std::string render_items(const quorvel_xpath_node_set* s) {
    if (!s || s->count != 1) {
        std::string out = "(";
        for (size_t i = 0; s && i < s->count; i++) out += (i ? " " : "") + render_item(s->items[i]);
        return out + ")";
    }
    return render_item(s->items[0]);
}

// Booleans and strings are rendered here and numbers through xpath_to_string. Every other result
// kind is treated as a node set or sequence.
std::string render(const quorvel_xpath_result* r) {
    switch (r->kind) {
    case XPATH_BOOLEAN: return r->value.boolean ? "true()" : "false()";
    case XPATH_NUMBER: {
        // xpath_to_string returns allocated text that must be released with std::free once copied.
        // It gives the XPath forms NaN, INF and -INF for the special doubles.
        char* t = xpath_to_string(r);
        std::string out = t;
        std::free(t);
        return out;
    }
    // A null string pointer renders as the empty quoted string ''.
    case XPATH_STRING: return "'" + std::string(r->value.string ? r->value.string : "") + "'";
    default: return render_items(r->value.nodeset);
    }
}

// The rendered result, or "error: " with the document's error text.
std::string eval(quorvel_document* doc, const char* expression, quorvel_xpath_variable_set* vars = nullptr) {
    // With a variable set, evaluation goes through the vars entry point, which takes no context
    // node. Without one, plain evaluation runs from the document.
    quorvel_xpath_result* r = vars ? quorvel_xpath_eval_with_vars(doc, expression, vars)
                                   : quorvel_xpath_eval(doc, nullptr, expression);
    // A null result means the expression failed, and the message is read from the document's last
    // error. A missing message leaves just the "error: " prefix.
    if (!r) {
        const char* e = quorvel_document_last_error(doc);
        return std::string("error: ") + (e ? e : "");
    }
    std::string out = render(r);
    quorvel_xpath_result_free(r);
    return out;
}

// Two a elements carry ids 1 and 2, and only the second holds a b child. Expectations such as
// "@id=2", "<b>" and "text:x" depend on this exact layout.
const char* const kXml = "<r><a id='1'>x</a><a id='2'>y<b/></a><c/></r>";

struct eval_case {
    const char* expression;
    const char* expected;
};

// The expected error texts are compared in full, so changing any engine message here means
// updating these rows.
TEST(XpathConstructs, MapsAndArrays) {
    doc_ptr d(kXml);
    const eval_case cases[] = {
        {"map{'b':2,'a':1}?a", "1"},
        {"map{'b':2,'a':1}", "map{a:1,b:2}"},
        {"map{}", "map{}"},
        {"[]", "[]"},
        {"map{'a':1}?b", "()"},
        {"[1, 'x', 1 = 1, 0.5]", "[1,'x',true(),dec:0.5]"},
        {"[1, 2]?2", "2"},
        {"[0 div 0e0, 1 div 0e0, -1 div 0e0]", "[n:NaN,n:INF,n:-INF]"},
        {"array{1, 2, 3}", "[1,2,3]"},
        {"array{/r/a}", "[<a>,<a>]"},
        {"[/r/a]", "[(<a> <a>)]"},
        // Nesting of any depth keeps its structure.
        {"[[1,2],[3]]", "[[1,2],[3]]"},
        {"[[1,2],[3]]?1", "[1,2]"},
        {"[[1,2],[3]]?1?2", "2"},
        {"map{'o': map{'m': map{'x': 1}}}?o?m?x", "1"},
        {"map{'o': [map{'x': [[5]]}]}?o?1?x", "[[5]]"},
        // Values keep every item, nodes as nodes.
        {"map{'e': /r/a}?e", "(<a> <a>)"},
        {"map{'e': /r/a}?e/@id", "(@id=1 @id=2)"},
        {"map{'e': /r/a[2]}?e/b", "<b>"},
        {"map{1: 'one'}?1", "'one'"},
        {"map{'f': function($x) { $x }}?f", "fn"},
        {"map{'a':/r/a}?a?x", "error: The lookup operator needs a map or an array"},
        {"[1,2]?3", "error: Array index 3 out of bounds (1 to 2)"},
        {"[1,2]?x", "error: An array is looked up by integer position, not 'x'"},
        {"map{'a':1, 'a':2}", "error: Duplicate key in map constructor"},
        {"map{(/r/a): 1}", "error: A map key must be a single atomic value, got 2 items"},
        {"map{map{}: 1}", "error: A map, array or function cannot be a map key"},
        {"'x'?a", "error: The lookup operator needs a map or an array"},
        // Wildcard, computed and unary lookups.
        {"[[1,2],[3]]?*?*", "(1 2 3)"},
        {"map{'b':2,'a':1}?*", "(1 2)"},
        {"[10,20,30]?(3, 1)", "(30 10)"},
        {"[10,20,30]?(5)", "error: Array index 5 out of bounds (1 to 3)"},
        {"map{'a':1,'b':2}?(('b','z'))", "2"},
        {"(map{'a':1}, map{'a':2})[?a = 2]?a", "2"},
        {"(map{'a':1}, map{'a':2}) ! .?a", "(1 2)"},
        {"[]?*", "()"},
    };
    // The expression is streamed with each failure, so a mismatch names its row.
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expression), c.expected) << c.expression;
}

// Rows cover inline functions, closures returned from functions, maps and arrays called as
// functions, and named references such as concat#2. Arity mismatches must fail with the listed
// messages.
TEST(XpathConstructs, FunctionItemsAndDynamicCalls) {
    doc_ptr d(kXml);
    const eval_case cases[] = {
        {"function($a) { $a + 1 }(2)", "3"},
        {"function() { 7 }()", "7"},
        {"function($a, $b) { $a - $b }(10, 3)", "7"},
        {"function($n) { $n/@id }(/r/a[2])", "@id=2"},
        {"function($f) { $f(4) }(function($x) { $x * 2 })", "8"},
        {"function($x) { function($y) { $y + 1 } }(1)(5)", "6"},
        {"map{'k': 9}('k')", "9"},
        {"[10, 20](2)", "20"},
        {"[10, 20](3)", "error: Array index 3 out of bounds (1 to 2)"},
        {"function($a) { $a }(1, 2)", "error: Function item expects 1 arguments, got 2"},
        {"'f'(1)", "error: Not a function item"},
        {"(/r/a)(1)", "error: A dynamic call needs exactly one function item, got 2 items"},
        {"function($a) { $a }($undefined)", "error: Undefined variable: undefined"},
        {"function($a) { $a?x }(1)", "error: The lookup operator needs a map or an array"},
        {"nosuch#1", "error: XPST0017: No function nosuch#1"},
        {"concat#1", "error: XPST0017: No function concat#1"},
        {"concat#2", "fn:concat#2"},
        {"concat#2('a', 'b', 'c')", "error: Function concat#2 called with 3 arguments"},
    };
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expression), c.expected) << c.expression;
}

// Operator words are names like any other after "$".
TEST(XpathConstructs, OperatorWordsAsVariableNames) {
    doc_ptr d(kXml);
    const eval_case cases[] = {
        {"let $div := 7, $mod := 4 return $div mod $mod", "3"},
        {"for $and in (1, 2) return $and * 10", "(10 20)"},
        {"some $or in (1, 2) satisfies $or = 2", "true()"},
        {"function($div) { $div + 1 }(2)", "3"},
        {"let $mod := function($x) { $x * 2 } return 3 => $mod()", "6"},
    };
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expression), c.expected) << c.expression;
}

// A parameter hides a caller's binding of any kind for the call only.
TEST(XpathConstructs, ParametersRestoreTheCallersBindings) {
    doc_ptr d(kXml);
    // $x is bound to 5 first, to show that a parameter of the same name shadows it only inside the
    // call.
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    ASSERT_EQ(quorvel_xpath_variable_set_number(vars, "x", 5), 0);
    EXPECT_EQ(eval(d.doc, "function($x) { $x + 100 }(1)", vars), "101");
    // After the call, $x again reads 5, so the parameter binding was undone.
    EXPECT_EQ(eval(d.doc, "$x", vars), "5");
    EXPECT_EQ(eval(d.doc, "function($y) { $y }(1)", vars), "1");
    // A parameter must not leak out as a new variable once the call returns.
    EXPECT_EQ(eval(d.doc, "$y", vars), "error: Undefined variable: y");
    EXPECT_EQ(eval(d.doc, "try { [1](9) } catch * { string($err:code) }", vars), "'err:FOAY0001'");
    // $err:code exists only inside a catch clause and stays unbound after it.
    EXPECT_EQ(eval(d.doc, "$err:code", vars), "error: Undefined variable: err:code");
    quorvel_xpath_variable_set_free(vars);
}

// Texts that merely look like function items or maps carry no address.
TEST(XpathConstructs, ForgedFunctionTextsAreRefused) {
    doc_ptr d(kXml);
    // Each text starts with the tag byte used for item texts but is only a plain string. None of
    // them must be taken as a reference to a function or map.
    const char* forged[] = {"\x03" "FN\x02\x02" "00000000deadbeef", "\x03" "FN\x02" "x\x02" "0000000000001000",
                            "\x03" "P0000000000001000", "\x03" "FN"};
    for (const char* text : forged) {
        quorvel_xpath_variable_set* vars = xpath_variable_set_new();
        quorvel_xpath_node_set* s = xpath_nodeset_new();
        s->owns_carriers = s->is_sequence = 1;
        // The text is wrapped as a synthesized carrier and bound to $f, so evaluation meets it
        // exactly like a real item value.
        xpath_nodeset_add(s, xpath_synth_text(text, std::strlen(text)));
        xpath_variable_set_nodeset(xpath_variable_set_add(vars, "f", XPATH_BIND_NODESET), s);
        // Only the "error: " prefix is checked because the message differs from one forged text to
        // the next. What matters is that the calls are refused.
        EXPECT_EQ(eval(d.doc, "$f()", vars).rfind("error: ", 0), 0u);
        EXPECT_EQ(eval(d.doc, "$f(0)", vars).rfind("error: ", 0), 0u);
        EXPECT_EQ(eval(d.doc, "$f?x", vars), "error: The lookup operator needs a map or an array");
        xpath_variable_set_free(vars);
    }
}

// A function item outlives the text that defined it, in the cache or not.
TEST(XpathConstructs, FunctionItemOutlivesItsExpression) {
    doc_ptr d(kXml);
    quorvel_xpath_result* f = quorvel_xpath_eval(d.doc, nullptr, "function($x) { $x * 3 + 1 }");
    quorvel_xpath_result* m = quorvel_xpath_eval(d.doc, nullptr, "map{'g': function($x) { $x - 1 }}");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(m, nullptr);
    // A hundred other expressions pass through the cache and then it is cleared. This way the
    // entry for the defining expression is gone before the items are called.
    for (int i = 0; i < 100; i++) {
        std::string other = std::to_string(i) + " + 1";
        quorvel_xpath_result_free(quorvel_xpath_eval(d.doc, nullptr, other.c_str()));
    }
    xpath_cache_clear();
    quorvel_xpath_variable_set* vars = xpath_variable_set_new();
    // The variables receive deep copies because both results are freed just below. The items then
    // rely only on what the copies hold.
    xpath_variable_set_nodeset(xpath_variable_set_add(vars, "f", XPATH_BIND_NODESET),
                               xpath_nodeset_deep_copy(f->value.nodeset));
    xpath_variable_set_nodeset(xpath_variable_set_add(vars, "m", XPATH_BIND_NODESET),
                               xpath_nodeset_deep_copy(m->value.nodeset));
    quorvel_xpath_result_free(f);
    quorvel_xpath_result_free(m);
    // The function computes 2*3+1 = 7, and the map's g computes 10-1 = 9.
    EXPECT_EQ(eval(d.doc, "$f(2)", vars), "7");
    EXPECT_EQ(eval(d.doc, "$m?g(10)", vars), "9");
    xpath_variable_set_free(vars);
}

// Evaluated directly on a tree, without a shared tree: the item copies its body.
TEST(XpathConstructs, FunctionItemWithoutSharedTree) {
    doc_ptr d(kXml);
    const char* text = "function($x) { $x + 40 }";
    // Parsing straight to a tree skips the expression cache, so no shared tree owns the function
    // body.
    quorvel_xpath_ast_node* tree = xpath_parse_text(text, std::strlen(text), nullptr, 0);
    ASSERT_NE(tree, nullptr);
    quorvel_xpath_context c;
    EXPECT_TRUE(xpath_context_init(&c, d.doc, quorvel_document_node(d.doc)));
    quorvel_xpath_result* f = evaluate_expr(&c, tree);
    xpath_context_cleanup(&c);
    // The tree is freed before the item is called. The call at the end can only work if the item
    // kept its own copy of the body.
    ast_node_free(tree);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(xpath_context_init(&c, d.doc, quorvel_document_node(d.doc)));
    // The single argument is the number 2, so the body $x + 40 must give 42.
    quorvel_xpath_result* two = xpath_result_new(XPATH_NUMBER);
    two->value.number = 2;
    const quorvel_xpath_result* args[] = {two};
    quorvel_xpath_result* r = xpath_call_function_values(&c, f->value.nodeset->items[0], args, 1);
    // On failure, the context's error text is printed to show why the call gave nothing.
    ASSERT_NE(r, nullptr) << c.error;
    EXPECT_EQ(render(r), "42");
    xpath_result_free(r);
    xpath_result_free(two);
    xpath_result_free(f);
    xpath_context_cleanup(&c);
}

// Rows cover matching by code, by wildcard, by several names separated by | and by braced URI,
// plus the err variables inside a handler. They also check which failures pass through uncaught
// with their original message.
TEST(XpathConstructs, TryCatch) {
    doc_ptr d(kXml);
    const eval_case cases[] = {
        {"try { [1](2) } catch * { 'caught' }", "'caught'"},
        {"try { [1](2) } catch err:FOAY0001 { string($err:code) }", "'err:FOAY0001'"},
        // $err:code is an xs:QName in the error namespace.
        {"try { [1](2) } catch * { local-name-from-QName($err:code) }", "'FOAY0001'"},
        {"try { [1](2) } catch * { namespace-uri-from-QName($err:code) }", "'http://www.w3.org/2005/xqt-errors'"},
        {"try { [1](2) } catch * { $err:code instance of xs:QName }", "true()"},
        // Where the error arose is not known: those variables are empty.
        {"try { 7 idiv 0 } catch * { count(($err:module, $err:line-number, $err:column-number, $err:additional)) }", "0"},
        // One clause naming several errors catches any of them.
        {"try { 7 idiv 0 } catch err:XPTY0004 | err:FOAR0001 { 'either' }", "'either'"},
        {"try { 7 idiv 0 } catch err:FOAR0001 | err:XPTY0004 { 'either' } catch * { 'any' }", "'either'"},
        {"try { 7 idiv 0 } catch err:XPTY0004 | err:FORG0001 { 1 } catch * { 'any' }", "'any'"},
        {"try { 7 idiv 0 } catch *:FOAR0001 { 'any prefix' }", "'any prefix'"},
        {"try { 7 idiv 0 } catch Q{http://www.w3.org/2005/xqt-errors}FOAR0001 { 'braced' }", "'braced'"},
        // Errors are in the error namespace: another prefix names none of them.
        {"try { 7 idiv 0 } catch xs:* { 1 } catch err:* { 2 }", "2"},
        {"try { 7 idiv 0 } catch xs:FOAR0001 | fn:FOAR0001 { 1 }", "error: FOAR0001: Division by zero"},
        // Empty braces hold the empty sequence; braces hold comma sequences.
        {"count(try { } catch * { 1 })", "0"},
        {"count(try { 7 idiv 0 } catch * { })", "0"},
        {"count(try { 1, 2 } catch * { 3 })", "2"},
        {"count(try { 7 idiv 0 } catch * { 3, 4, 5 })", "3"},
        {"try { [1](2) } catch err:XPTY0004 { 1 } catch err:FOAY0001 { 2 }", "2"},
        {"try { [1](2) } catch * { $err:description }", "'Array index 2 out of bounds (1 to 1)'"},
        {"try { 7 idiv 0 } catch err:FOAR0001 { 'div' }", "'div'"},
        // A variable without a binding is a static error: no handler sees it.
        {"try { $nope } catch * { $err:description }", "error: Undefined variable: nope"},
        {"try { 1 } catch * { 2 }", "1"},
        // A clause for another code lets the failure through with its message.
        {"try { [1](2) } catch err:XPTY0004 { 1 }", "error: Array index 2 out of bounds (1 to 1)"},
        {"try { try { [1](2) } catch err:XPTY0004 { 1 } } catch * { string($err:code) }", "'err:FOAY0001'"},
        // A failing handler fails the whole expression.
        {"try { [1](2) } catch * { $nope }", "error: Undefined variable: nope"},
    };
    // The expressions are evaluated in order against the same document.
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expression), c.expected) << c.expression;
}

// Constructed content must become text and attribute nodes, never parsed markup, so '<b/>' stays
// text and finds no b child. Maps, and attributes placed after element content, are rejected with
// the listed messages.
TEST(XpathConstructs, NodeConstructors) {
    doc_ptr d(kXml);
    const eval_case cases[] = {
        {"element a { attribute x { 1 }, 'hi' }", "<a>"},
        {"(element a { attribute x { 1 }, 'hi' })/@x", "@x=1"},
        {"(element a { attribute x { 1 }, 'hi' })/text()", "text:hi"},
        // Strings are text, never markup.
        {"(element a { '<b/>' })/node()", "text:<b/>"},
        {"(element a { '<b/>' })/b", "()"},
        {"(element a { 'x & y < z' })/text()", "text:x & y < z"},
        {"(element a { })/node()", "()"},
        {"(element a { /r/a[2] })/a/b", "<b>"},
        {"(element a { /r/a/@id })/@id", "@id=2"},
        {"(element a { 'p', 'q', element b {}, 'r' })/node()", "(text:p q <b> text:r)"},
        {"(element a { /r/a[1]/text() })/text()", "text:x"},
        {"attribute y { 'v', 'w' }", "@y=v w"},
        {"text { 'abc' }", "text:abc"},
        {"text { () }", "()"},
        {"comment { 'note' }", "comment:note"},
        {"comment { 'a--b' }", "error: Comment content cannot hold '--' or end with '-'"},
        {"processing-instruction pi { 'data' }", "pi:pi"},
        {"document { element r { 'x' } }", "#doc"},
        {"(document { element r { 'x' } })/r", "<r>"},
        // An array gives its members; a map has no string value.
        {"string(element a { attribute x { [1, 'b'] } }/@x)", "'1 b'"},
        {"element a { attribute x { map{} } }", "error: FOTY0013: A map or function item has no string value"},
        {"element a { map{} }", "error: A map, array or function cannot be element content"},
        {"element a { element b {}, attribute x { 1 } }", "error: An attribute cannot follow element content"},
    };
    for (const eval_case& c : cases) EXPECT_EQ(eval(d.doc, c.expression), c.expected) << c.expression;
}

// Constructed nodes stay valid after the evaluation, owned by the document.
TEST(XpathConstructs, ConstructedNodesOutliveTheEvaluation) {
    doc_ptr d(kXml);
    quorvel_xpath_result* r = quorvel_xpath_eval(d.doc, nullptr, "element out { /r/a[1], 'tail' }");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(quorvel_xpath_result_count(r), 1u);
    // The single result item is the constructed element, read after evaluation has finished.
    quorvel_element* e = reinterpret_cast<quorvel_element*>(quorvel_xpath_result_get_node(r, 0));
    // Serializing after evaluation shows the copied a child and the trailing text still present.
    // The returned buffer is released with std::free.
    char* xml = quorvel_element_serialize(e, nullptr);
    EXPECT_STREQ(xml, "<out><a id=\"1\">x</a>tail</out>");
    std::free(xml);
    quorvel_xpath_result_free(r);
}

// The text form of maps: the builder, decoding, lookups and array members.
TEST(XpathConstructs, MapTextsAndBuilder) {
    // The builder is allocated zeroed with calloc, which gives it an empty starting state before
    // entries are added.
    quorvel_xpath_map_builder* b = static_cast<quorvel_xpath_map_builder*>(std::calloc(1, sizeof *b));
    xpath_map_builder_add(b, "b", "2");
    xpath_map_builder_add(b, "a", "1");
    // A second value for key a does not replace the first: the rendered map still shows a:'1'.
    xpath_map_builder_add(b, "a", "3");
    // A null value is stored as the empty string, and the keys render sorted as a, b, e.
    xpath_map_builder_add(b, "e", nullptr);
    quorvel_xpath_result* r = xpath_map_builder_finish(b);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(render(r), "map{a:'1',b:'2',e:''}");
    // The lookup returns an allocated copy of the value, freed below.
    char* v = xpath_map_lookup_result(r, "a");
    EXPECT_STREQ(v, "1");
    std::free(v);
    // Key "ab" misses even though "a" is present, so keys match whole and never by prefix.
    EXPECT_EQ(xpath_map_lookup_result(r, "ab"), nullptr);
    xpath_result_free(r);

    // Nested arrays round-trip through their text at any depth.
    doc_ptr d(kXml);
    quorvel_xpath_result* nested = quorvel_xpath_eval(d.doc, nullptr, "[[1, [2, 'a']], [], map{'k': [3]}]");
    ASSERT_NE(nested, nullptr);
    // The array is turned into its text form, which is the input that xpath_array_members_of
    // splits.
    char* text = fn_item_arg_string(nested);
    ASSERT_NE(text, nullptr);
    char** members = nullptr;
    size_t count = 0;
    // The top level splits into three members: [1,[2,'a']], [] and the map.
    ASSERT_EQ(xpath_array_members_of(text, &members, &count), 1);
    ASSERT_EQ(count, 3u);
    quorvel_xpath_node_set* back = xpath_value_of_item_text(text);
    // Decoding the text gives back maps keyed by position in place of arrays. For example, [2,'a']
    // renders as map{1:2,2:'a'} and [] renders as map{}.
    EXPECT_EQ(render_items(back), "map{1:map{1:1,2:map{1:2,2:'a'}},2:map{},3:map{k:map{1:3}}}");
    xpath_nodeset_free(back);
    char** inner = nullptr;
    size_t inner_count = 0;
    // The first member can be split again into its own two members, 1 and [2,'a'], which shows
    // that nesting survives the split.
    ASSERT_EQ(xpath_array_members_of(members[0], &inner, &inner_count), 1);
    EXPECT_EQ(inner_count, 2u);
    // Each member string and each list are allocated separately, and are freed inner ones first,
    // then the outer.
    for (size_t i = 0; i < inner_count; i++) std::free(inner[i]);
    std::free(inner);
    for (size_t i = 0; i < count; i++) std::free(members[i]);
    std::free(members);
    std::free(text);
    xpath_result_free(nested);

    // A text tagged as a map is not an array and returns 0, and so does a plain string.
    EXPECT_EQ(xpath_array_members_of("\x03MAP\x02" "2\x01x", &members, &count), 0);
    EXPECT_EQ(xpath_array_members_of("plain", &members, &count), 0);
    // After a refused split, the output pointer is set to null, so nothing is left for the caller
    // to free.
    EXPECT_EQ(members, nullptr);
}

}  // namespace
