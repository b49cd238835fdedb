// The front end on its own: the XPath text constructors are rewritten to,
// where clause expressions end, and what a parsed handle records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "xquery/xquery.h"

namespace {

// Hands xq_rewrite_span an explicit [begin, end) span rather than a NUL-terminated string. The
// result is released with std::free, so the caller owns the returned buffer.
std::string rewrite(const std::string& text) {
    char* out = xq_rewrite_span(text.data(), text.data() + text.size());
    // Building a std::string from a null pointer is undefined behaviour. A null rewrite is
    // therefore shown as "(null)", which fails the comparison visibly instead of crashing.
    std::string s = out ? out : "(null)";
    std::free(out);
    return s;
}

// Each row expects the exact rewritten text, spacing included; for example, an empty element
// becomes "(element p {  })" with two spaces. Attribute values that mix text and enclosed
// expressions become concat(..., string-join(expr, ' '), ..., '') with a trailing ''.
// Whitespace-only text at the edges of content is dropped, but between two enclosed expressions it
// leaves text { '' }. CDATA merges into neighbouring text, and an unmatched tag is only wrapped in
// parentheses.
TEST(XqueryRewrite, ConstructorForms) {
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"<a b='{$x}'>t{1}</a>", "(element a { attribute b { ($x) }, text { 't' }, (1) })"},
        {"<p/>", "(element p {  })"},
        {"<p></p>", "(element p {  })"},
        {"<a x='1' y=\"2\"/>", "(element a { attribute x { '1' }, attribute y { '2' } })"},
        {"<a b='x{$v}y'/>", "(element a { attribute b { concat('x', string-join(($v), ' '), 'y', '') } })"},
        {"<a b='x{$v}'/>", "(element a { attribute b { concat('x', string-join(($v), ' '), '') } })"},
        {"<a b=\"x\"\"y\" c='''' d=\"''\"/>",
         "(element a { attribute b { 'x\"y' }, attribute c { \"'\" }, attribute d { \"''\" } })"},
        {"<a b=\"it's\"/>", "(element a { attribute b { \"it's\" } })"},
        {"<a b=''/>", "(element a { attribute b { '' } })"},
        {"<a> {1} {2} </a>", "(element a { (1), text { '' }, (2) })"},
        {"<a>{1}<b/>{2}</a>", "(element a { (1), element b {  }, (2) })"},
        {"<a> x {1}</a>", "(element a { text { ' x ' }, (1) })"},
        {"<a>'\"</a>", "(element a { text { concat(\"'\", '\"') } })"},
        {"<!--c-->", "(comment { 'c' })"},
        {"<!---->", "(comment { '' })"},
        {"<?pi?>", "(processing-instruction pi { \"\" })"},
        {"<?pi  some data ?>", "(processing-instruction pi { 'some data ' })"},
        {"<a><!--c--><?p d?></a>", "(element a { comment { 'c' }, processing-instruction p { 'd' } })"},
        {"<a><![CDATA[<b>]]></a>", "(element a { text { '<b>' } })"},
        {"<a>x<![CDATA[ ]]>y</a>", "(element a { text { 'x y' } })"},
        {"<a> <![CDATA[]]> </a>", "(element a { text { '  ' } })"},
        {"<a b='{{{$x}}}'>{{t}}</a>",
         "(element a { attribute b { concat('{', string-join(($x), ' '), '}', '') }, text { '{t}' } })"},
        {"<a>&lt;&#x41;</a>", "(element a { text { '<A' } })"},
        {"<a/> <b/>", "(element a {  }) , (element b {  })"},
        {"<a/>,<b/>", "(element a {  }),(element b {  })"},
        {"'<a/>'", "'<a/>'"},
        {"1 < 2", "1 < 2"},
        {"<a>text{1}document {2}</a>", "(element a { text { 'text' }, (1), text { 'document ' }, (2) })"},
        {"<a>context{1}</a>", "(element a { text { 'context' }, (1) })"},
        {"<a>{<b/>}</a>", "(element a { ((element b {  })) })"},
        {"<a><b>{'}'}</b></a>", "(element a { element b { ('}') } })"},
        // Mended: quote characters in content, a nested empty-element tag of
        // the same name, and characters that can begin no attribute.
        {"<p>don't</p>", "(element p { text { \"don't\" } })"},
        {"<a><a/></a>", "(element a { element a {  } })"},
        {"<a>", "(<a>)"},
        {"<a></b>", "(<a></b>)"},
        {"`a{$x}b`", "concat(\"a\", string($x), \"b\")"},
        {"`{$x}`", "string($x)"},
        {"``", "\"\""},
        {"`a\"b`", "concat(\"a\", '\"', \"b\")"},
        {"`{{}}`", "\"{}\""},
        {"`{`{1}`}`", "string(string(1))"},
        {"ordered { 1 }", "( 1 )"},
        {"unordered{ 2 }", "( 2 )"},
        {"ordered  { 1 }", "ordered  { 1 }"},
        {"f(ordered{ 'ordered{' })", "f(( 'ordered{' ))"},
    };
    for (const auto& r : rows) {
        // Labels any failure with its input, since all rows share one loop and one test name.
        SCOPED_TRACE(r.in);
        EXPECT_EQ(rewrite(r.in), r.out);
    }
}

// xq_elem_ctor_end returns a pointer just past the constructor's closing tag, or null. For
// "<a>b</a>x" it returns offset 8, the 'x'. A '>' inside a quoted attribute value and a "</a>"
// inside a braced string literal are passed over. A nested same-name element is matched, and an
// apostrophe in content opens no string.
TEST(XqueryRewrite, EndFinders) {
    const struct {
        const char* text;
        int end;  // offset after the constructor, -1 for none
    } rows[] = {
        {"<a/>x", 4},
        {"<a>b</a>x", 8},
        {"<a x='>'>b</a >x", 15},
        {"<a><a/></a>x", 11},
        {"<a>don't</a>x", 12},
        {"<a>{'</a>'}</a>x", 15},
        {"<a>{</a>", -1},
        {"<a></b>", -1},
        {"<a / >", -1},
        {"<a", -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // The end bound comes from strlen, so the finder is given its limit explicitly rather than
        // looking for the NUL.
        const char* end = r.text + std::strlen(r.text);
        const char* got = xq_elem_ctor_end(r.text, end);
        // Maps a null result to -1 so it compares against the table's "none" sentinel.
        EXPECT_EQ(got ? static_cast<int>(got - r.text) : -1, r.end);
    }
}

// When comma is true, a top-level comma ends the segment, as in "(1, 2), 3", which leaves ", 3".
// When it is false, the scan runs on to "where". Keywords such as where, return, let, descending
// and "empty least" end a segment. They do not when they are part of a variable name ($where,
// $end), sit inside a string literal or string constructor, or begin a call such as empty($x). An
// unmatched ')' also stops the scan.
TEST(XqueryScan, ExpressionSegments) {
    const struct {
        const char* text;
        bool comma, nested;
        const char* rest;  // text left after the segment
    } rows[] = {
        {"(1, 2), 3", true, true, ", 3"},
        {"(1, 2), 3 where", false, true, "where"},
        {"$x + 1 where $x", true, true, "where $x"},
        {"for $y in $s where $y > 1 return $y where $x", true, true, "where $x"},
        {"for $y in $s return $y where $x", true, false, "where $x"},
        {"10 let $b := 1", true, true, "let $b := 1"},
        {"order(1) return 2", true, true, "return 2"},
        {"$end eq 1", false, false, ""},
        {"$at + $where return 1", false, false, "return 1"},
        {"'where ' || \"return\" return", false, false, "return"},
        {"x) return", false, false, ") return"},
        {"`a where` return", false, false, "return"},
        {"f(a, b) descending", true, true, "descending"},
        {"$x descending, $y", true, true, "descending, $y"},
        {"$x empty least", true, true, "empty least"},
        {"empty($x) or $y", true, true, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        xq_cursor c{r.text, r.text + std::strlen(r.text)};
        scan_expr_segment(&c, r.comma, r.nested, true);
        // The remaining text is read straight from c.pos as a C string, which works because each
        // row is a NUL-terminated literal.
        EXPECT_STREQ(c.pos, r.rest);
    }
    // Comments nest, so "(: a (: b :) c :)" is skipped whole, and the scan stops at 'x'.
    const char* comment = "  (: a (: b :) c :) x (: open";
    xq_cursor c{comment, comment + std::strlen(comment)};
    scan_ws(&c);
    EXPECT_STREQ(c.pos, "x (: open");
    // Stepping past 'x' leaves " (: open", checking that an unterminated comment is consumed up to
    // c.end.
    c.pos += 1;
    scan_ws(&c);
    EXPECT_EQ(c.pos, c.end);
    // A missing '$', or a '$' followed by no name, yields null.
    for (const char* text : {"x", "$", "$ "}) {
        xq_cursor d{text, text + std::strlen(text)};
        EXPECT_EQ(parse_dollar_name(&d), nullptr) << text;
    }
    // Blanks and comments may stand between '$' and the name.
    for (const char* text : {"$x", "$ x", "$ (: c :) x"}) {
        xq_cursor d{text, text + std::strlen(text)};
        // On success the name comes back as a separately allocated string, which the loop frees
        // with std::free.
        char* name = parse_dollar_name(&d);
        EXPECT_STREQ(name, "x") << text;
        std::free(name);
    }
}

// RAII wrapper: it parses in the constructor and frees in the destructor, so an ASSERT that
// returns early still releases the handle.
struct handle {
    quorvel_xquery* q;
    explicit handle(const char* text) : q(quorvel_xquery_parse(text, std::strlen(text))) {}
    ~handle() { quorvel_xquery_free(q); }
};

TEST(XqueryParse, HandleRecords) {
    {
        // Each comma-separated binding of a for becomes its own clause, so two for bindings plus
        // one let give three clauses. pos_var is set only where "at $i" is written.
        handle h("for $x at $i in (1, 2), $y in 3 let $z as xs:integer+ := 4 return $x");
        ASSERT_NE(h.q, nullptr);
        ASSERT_EQ(h.q->clause_count, 3u);
        EXPECT_EQ(h.q->clauses[0].kind, XQ_CLAUSE_FOR);
        EXPECT_STREQ(h.q->clauses[0].var, "x");
        EXPECT_STREQ(h.q->clauses[0].pos_var, "i");
        EXPECT_EQ(h.q->clauses[1].pos_var, nullptr);
        EXPECT_EQ(h.q->clauses[2].kind, XQ_CLAUSE_LET);
    }
    {
        // A where before group by is recorded in where, and one after it in group_where; here both
        // where clauses that precede the grouping still yield a non-null where.
        handle h("for $x in 1 where $x > 0 where $x > 1 group by $x where $x > 2 return $x");
        ASSERT_NE(h.q, nullptr);
        EXPECT_NE(h.q->where, nullptr);
        EXPECT_NE(h.q->group_where, nullptr);
        ASSERT_EQ(h.q->group_count, 1u);
        EXPECT_STREQ(h.q->group_vars[0], "x");
    }
    {
        // clause_index counts order by clauses, not keys. The first clause's two keys both get 0,
        // and the second clause's key gets 1. "empty greatest" leaves empty_least at 0.
        handle h("for $x in 1 order by $x, $x descending empty least order by $x empty greatest return $x");
        ASSERT_NE(h.q, nullptr);
        ASSERT_EQ(h.q->order_count, 3u);
        EXPECT_EQ(h.q->order_specs[0].clause_index, 0);
        EXPECT_EQ(h.q->order_specs[1].clause_index, 0);
        EXPECT_EQ(h.q->order_specs[1].descending, 1);
        EXPECT_EQ(h.q->order_specs[1].empty_least, 1);
        EXPECT_EQ(h.q->order_specs[2].clause_index, 1);
        EXPECT_EQ(h.q->order_specs[2].empty_least, 0);
    }
    {
        // "empty least" right after a key, without a direction.
        handle h("for $x in 1 order by $x empty least return $x");
        ASSERT_NE(h.q, nullptr);
        EXPECT_EQ(h.q->order_specs[0].empty_least, 1);
    }
    {
        // A tumbling window records sliding 0. end_pos_var stays null because the end condition
        // has no "at".
        handle h("for tumbling window $w in (1, 2) start $s at $p when true() end $e when true() return $w");
        ASSERT_NE(h.q, nullptr);
        ASSERT_EQ(h.q->clause_count, 1u);
        const quorvel_xquery_clause& c = h.q->clauses[0];
        EXPECT_EQ(c.kind, XQ_CLAUSE_WINDOW);
        EXPECT_EQ(c.sliding, 0);
        EXPECT_STREQ(c.window_var, "w");
        EXPECT_STREQ(c.start_var, "s");
        EXPECT_STREQ(c.start_pos_var, "p");
        EXPECT_STREQ(c.end_var, "e");
        EXPECT_EQ(c.end_pos_var, nullptr);
        EXPECT_NE(c.start_when, nullptr);
        EXPECT_NE(c.end_when, nullptr);
    }
    {
        // A leading comment is skipped before the prolog and clauses are read.
        handle h("(: first :) let $x := 1 return $x");
        ASSERT_NE(h.q, nullptr);
        EXPECT_EQ(h.q->clause_count, 1u);
    }
    {
        // A FLWOR inside an expression with a clause XPath lacks is a
        // nested query of its own; one XPath expresses stays XPath.
        handle h("<out>{ for $x in (2, 1) order by $x return $x }</out>");
        // The inner FLWOR needs order by, which XPath lacks, so it becomes a nested query with its
        // own clause and order key. The outer query records no clauses of its own.
        ASSERT_NE(h.q, nullptr);
        EXPECT_EQ(h.q->clause_count, 0u);
        ASSERT_EQ(h.q->nested_count, 1u);
        EXPECT_EQ(h.q->nested[0]->clause_count, 1u);
        EXPECT_EQ(h.q->nested[0]->order_count, 1u);
    }
    {
        // Without order by, the inner FLWOR stays XPath and nothing is recorded as nested.
        handle h("<out>{ for $x in (2, 1) return $x }</out>");
        ASSERT_NE(h.q, nullptr);
        EXPECT_EQ(h.q->nested_count, 0u);
        EXPECT_EQ(h.q->clause_count, 0u);
    }
}

TEST(XqueryParse, Declarations) {
    handle h(
        "declare namespace p = 'urn:''p'; declare default element namespace \"urn:d\";"
        " declare variable $a as xs:string external declare variable $b external := 1;"
        " declare function local:f() { 1 }; declare function local:g($x, $y) as item() { $x };"
        " declare default order empty least; 1");
    ASSERT_NE(h.q, nullptr);
    ASSERT_EQ(h.q->decl_count, 7u);
    EXPECT_EQ(h.q->decls[0].kind, XQ_DECL_NAMESPACE);
    EXPECT_STREQ(h.q->decls[0].name, "p");
    // The doubled apostrophe in 'urn:''p' decodes to a single one in the stored URI.
    EXPECT_STREQ(h.q->decls[0].uri, "urn:'p");
    EXPECT_EQ(h.q->decls[1].kind, XQ_DECL_DEFAULT_ELEMENT_NS);
    EXPECT_STREQ(h.q->decls[1].uri, "urn:d");
    EXPECT_EQ(h.q->decls[2].external, 1);
    EXPECT_EQ(h.q->decls[2].expr, nullptr);
    EXPECT_EQ(h.q->decls[3].external, 1);
    // "external := 1" keeps both the external flag and the default expression, while $a, which has
    // no default, keeps a null expr.
    EXPECT_NE(h.q->decls[3].expr, nullptr);
    EXPECT_EQ(h.q->decls[4].kind, XQ_DECL_FUNCTION);
    EXPECT_STREQ(h.q->decls[4].params, "");
    EXPECT_EQ(h.q->decls[4].param_count, 0);
    EXPECT_STREQ(h.q->decls[5].name, "local:g");
    // Parameter names are stored joined by '\x01', and an empty string means no parameters.
    EXPECT_STREQ(h.q->decls[5].params, "x\x01y");
    EXPECT_EQ(h.q->decls[5].param_count, 2);
    // The default-order declaration is counted among the seven but recorded only as ignored.
    EXPECT_EQ(h.q->decls[6].kind, XQ_DECL_IGNORED);
}

}  // namespace
