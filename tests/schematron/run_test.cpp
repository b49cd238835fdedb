// Running Schematron schemas: the SVRL report (names, namespace, entries
// and their attributes), which node a rule claims and where its checks run,
// failing expressions, the yes/no answer, and an instance that leaves every
// run as it came in.
#include <cstdlib>
#include <string>
#include <vector>

#include "schematron/sch_support.h"

namespace {

using namespace schtest;

TEST(SchRun, ReportIsSvrlWithOneEntryPerFiredCheck) {
    schema_ptr s = compile(schema(rule("item", assert_that("@id", "item needs an id") + report_if("@hidden", "hidden item"))));
    document_ptr d = parse("<doc><item id='a'/><item hidden='1'/></doc>");
    document_ptr report(quorvel_schematron_validate(s.get(), d.get()));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(serialize(report.get()),
              "<svrl:schematron-output xmlns:svrl=\"http://purl.oclc.org/dsdl/svrl\">"
              "<svrl:failed-assert test=\"@id\" location=\"/doc/item[2]\"><svrl:text>item needs an id</svrl:text>"
              "</svrl:failed-assert>"
              "<svrl:successful-report test=\"@hidden\" location=\"/doc/item[2]\"><svrl:text>hidden item</svrl:text>"
              "</svrl:successful-report></svrl:schematron-output>");
    // The names resolve through the declaration, as a reader of the report
    // finds them.
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    ASSERT_EQ(quorvel_xpath_ns_set_add(ns, "r", kSvrlNs), 0);
    quorvel_xpath_result* r = quorvel_xpath_eval_ns(report.get(), nullptr, "/r:schematron-output/r:failed-assert/r:text", ns);
    EXPECT_EQ(quorvel_xpath_result_count(r), 1u);
    quorvel_xpath_result_free(r);
    quorvel_xpath_ns_set_free(ns);
}

struct run_case {
    const char* what;
    std::string schema;
    std::string instance;
    std::vector<entry> expected;
};

TEST(SchRun, WhichNodesRulesClaimAndWhereChecksRun) {
    const std::string doc = "<doc><item id='a' n='1'/><item n='2'><sub/></item></doc>";
    const std::vector<run_case> cases = {
        {"root context runs once on the document node",
         schema(rule("/", report_if("count(//item) = 2", "two items") + report_if("self::node()[not(parent::node())]", "at the top"))),
         doc, {reported("count(//item) = 2", "/", "two items"), reported("self::node()[not(parent::node())]", "/", "at the top")}},
        {"a bare name finds its elements anywhere",
         schema(rule("sub", report_if("true()", "found"))), doc, {reported("true()", "/doc/item[2]/sub", "found")}},
        {"the first rule of a pattern claims a node, another pattern still sees it",
         schema("<sch:pattern><sch:rule context='item[@id]'>" + report_if("true()", "with id") +
                "</sch:rule><sch:rule context='item'>" + report_if("true()", "any item") + "</sch:rule></sch:pattern>" +
                rule("item", report_if("true()", "other pattern"))),
         doc,
         {reported("true()", "/doc/item[1]", "with id"), reported("true()", "/doc/item[2]", "any item"),
          reported("true()", "/doc/item[1]", "other pattern"), reported("true()", "/doc/item[2]", "other pattern")}},
        // Checks run on the node the context gives, whatever its kind.
        {"attribute contexts fire and test the attribute",
         schema(rule("@n", report_if("name() = 'n' and . = 2 and name(..) = 'item'", "the attribute is the context"))),
         doc, {reported("name() = 'n' and . = 2 and name(..) = 'item'", "/doc/item[2]/@n", "the attribute is the context")}},
        {"an assert on an attribute context",
         schema(rule("item/@n", assert_that(". = 1", "n must be 1"))), doc,
         {failed(". = 1", "/doc/item[2]/@n", "n must be 1")}},
        {"text contexts test the text",
         schema(rule("note/text()", report_if("self::text() and . = 'hi' and parent::note", "the text"))),
         "<doc><note>hi</note></doc>", {reported("self::text() and . = 'hi' and parent::note", "/doc/note/text()", "the text")}},
        {"processing instruction contexts fire",
         schema(rule("processing-instruction('pi')", assert_that(". = 'ok'", "pi says ok"))), "<doc><?pi bad?></doc>",
         {failed(". = 'ok'", "/doc/processing-instruction()", "pi says ok")}},
        {"comment contexts fire",
         schema(rule("comment()", report_if("contains(., 'todo')", "a todo"))), "<doc><!-- todo --></doc>",
         {reported("contains(., 'todo')", "/doc/comment()", "a todo")}},
        {"an assert whose test fails to evaluate fires, a report does not",
         schema(rule("item[1]", assert_that("1 idiv 0", "broken assert") + report_if("1 idiv 0", "broken report"))),
         doc, {failed("1 idiv 0", "/doc/item[1]", "broken assert")}},
        {"a context that matches nothing or is not a node set is passed over",
         schema(rule("absent", assert_that("false()", "x")) + rule("(1 = 1)", assert_that("false()", "y"))), doc, {}},
        {"a context that fails to evaluate is reported, not skipped",
         schema(rule("item[1 idiv 0]", assert_that("false()", "never reached")) + rule("item[exactly-one(())]", "") +
                rule("item[2]", report_if("true()", "later rule"))),
         doc,
         {failed("item[1 idiv 0]", "(none)", "rule context failed: placeholder"),
          failed("item[exactly-one(())]", "(none)", "rule context failed: placeholder"), reported("true()", "/doc/item[2]", "later rule")}},
        {"inactive patterns contribute nothing",
         schema("<sch:phase id='none'/>" + rule("item", assert_that("false()", "x")), "defaultPhase='none'"), doc, {}},
        {"a schema without patterns gives an empty report", schema(""), doc, {}},
        {"rules with no checks claim nodes all the same",
         schema("<sch:pattern><sch:rule context='item'/><sch:rule context='item'>" + report_if("true()", "x") +
                "</sch:rule></sch:pattern>"),
         doc, {}},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<entry> got = run(c.schema, c.instance);
        // The engine's message for a failed context is its own business:
        // only the prefix is the validator's.
        for (entry& e : got)
            if (e.text.rfind("rule context failed: ", 0) == 0 && e.text.size() > 21) e.text = "rule context failed: placeholder";
        EXPECT_EQ(got, c.expected);
    }
}

TEST(SchRun, ValidAnswersWhetherAnAssertFired) {
    struct valid_case {
        const char* what;
        std::string schema;
        int expected;
    };
    const std::string doc = "<doc><item id='a'/><item/></doc>";
    const std::vector<valid_case> cases = {
        {"asserts that hold", schema(rule("item", assert_that("self::item", "t"))), 1},
        {"an assert that fails", schema(rule("item", assert_that("@id", "t"))), 0},
        {"only reports, firing", schema(rule("item", report_if("true()", "t"))), 1},
        {"an assert that cannot be evaluated", schema(rule("item", assert_that("1 idiv 0", "t"))), 0},
        {"a context that cannot be evaluated", schema(rule("item[1 idiv 0]", report_if("true()", "t"))), 0},
        {"no patterns", schema(""), 1},
    };
    for (const valid_case& c : cases) {
        SCOPED_TRACE(c.what);
        schema_ptr s = compile(c.schema);
        document_ptr d = parse(doc);
        EXPECT_EQ(quorvel_schematron_valid(s.get(), d.get()), c.expected);
    }
    schema_ptr s = compile(schema(""));
    document_ptr d = parse(doc);
    EXPECT_EQ(quorvel_schematron_valid(nullptr, d.get()), 0);
    EXPECT_EQ(quorvel_schematron_valid(s.get(), nullptr), 0);
    EXPECT_EQ(quorvel_schematron_validate(nullptr, d.get()), nullptr);
    EXPECT_EQ(quorvel_schematron_validate(s.get(), nullptr), nullptr);
}

// The xslt query binding (the default) is XPath 1.0: two node values order
// as numbers; the later bindings order them as strings.
TEST(SchRun, NodeValuesOrderAsTheQueryBindingSays) {
    const std::string check = rule("range", assert_that("@min &lt;= @max", "t"));
    const std::string doc = "<range min='9' max='10'/>";
    const struct {
        const char* binding;
        int expected;
    } cases[] = {{"", 1}, {"queryBinding='xslt'", 1}, {"queryBinding='xslt2'", 0}, {"queryBinding='xslt3'", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        schema_ptr s = compile(schema(check, c.binding));
        document_ptr d = parse(doc);
        EXPECT_EQ(quorvel_schematron_valid(s.get(), d.get()), c.expected);
    }
}

TEST(SchRun, InstanceLeavesEveryRunAsItCameIn) {
    // The element content of a schema-scope let is seen by the run's
    // contexts, and by nothing after the run: serialization, top-level
    // nodes and later queries are the same however often the schema runs.
    const std::string text = schema(
        "<sch:let name='codes'><codes><code>A</code><code>B</code></codes></sch:let>"
        "<sch:key name='k' match='item' use='@id'/>" +
        rule("code", report_if("true()", "let tree visible in the run")) +
        rule("item", assert_that("key('k', @id)", "key works")));
    const std::vector<std::string> instances = {
        "<doc><item id='1'/></doc>",
        "<?pi before?><doc><item id='1'/></doc>",
        "<doc><item id='1'/></doc><!-- after -->",
        "<!--a--><doc><item id='1'/></doc><?b?>",
    };
    schema_ptr s = compile(text);
    for (const std::string& xml : instances) {
        SCOPED_TRACE(xml);
        document_ptr d = parse(xml);
        const std::string before = serialize(d.get());
        for (int round = 0; round < 3; round++) {
            document_ptr report(quorvel_schematron_validate(s.get(), d.get()));
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(entries(report.get()),
                      (std::vector<entry>{reported("true()", "/codes/code[1]", "let tree visible in the run"),
                                          reported("true()", "/codes/code[2]", "let tree visible in the run")}));
            EXPECT_EQ(serialize(d.get()), before);
        }
        quorvel_xpath_result* r = quorvel_xpath_eval(d.get(), nullptr, "count(//code) + count(/node())");
        ASSERT_NE(r, nullptr);
        quorvel_xpath_result* top = quorvel_xpath_eval(d.get(), nullptr, "count(/node())");
        EXPECT_EQ(quorvel_xpath_result_number(r), quorvel_xpath_result_number(top));
        quorvel_xpath_result_free(r);
        quorvel_xpath_result_free(top);
        size_t tops = 0;
        for (quorvel_node* n = quorvel_document_first_child(d.get()); n; n = quorvel_node_next_sibling(n)) tops++;
        EXPECT_EQ(tops, static_cast<size_t>(1 + (xml.find("<?") != std::string::npos) + (xml.find("<!--") != std::string::npos)));
        // The instance still takes changes as any other document does.
        EXPECT_NE(quorvel_document_add_comment(d.get(), "added"), nullptr);
        EXPECT_NE(serialize(d.get()).find("<!--added-->"), std::string::npos);
    }
}

}  // namespace

TEST(SchRun, NamespacesOfTheSchemaNotPrefixesOfTheDocument) {
    // Prefixes in contexts and tests mean what the schema's ns elements
    // bind: the document may use any prefix, or none, for that namespace.
    const std::string text =
        schema("<sch:ns prefix='db' uri='http://docbook.org/ns/docbook'/>" +
               rule("db:section", assert_that("db:title", "a section needs a title")));
    const std::vector<std::pair<const char*, std::string>> documents = {
        {"default namespace", "<article xmlns='http://docbook.org/ns/docbook'><section><para/></section></article>"},
        {"another prefix", "<d:article xmlns:d='http://docbook.org/ns/docbook'><d:section><d:para/></d:section></d:article>"},
    };
    for (const auto& [what, doc] : documents) {
        SCOPED_TRACE(what);
        std::vector<entry> got = run(text, doc);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, "failed-assert");
        EXPECT_EQ(got[0].text, "a section needs a title");
    }
    // The document's own db prefix, bound elsewhere, is not the schema's.
    EXPECT_EQ(run(text, "<db:section xmlns:db='urn:other'/>").size(), 0u);
    // Keys read their match and use with the schema's prefixes too.
    const std::string keyed = schema("<sch:ns prefix='x' uri='urn:x'/><sch:key name='k' match='x:item' use='@id'/>" +
                                     rule("x:ref", assert_that("key('k', @to)", "dangling")));
    EXPECT_EQ(run(keyed, "<doc xmlns='urn:x'><item id='a'/><ref to='a'/><ref to='b'/></doc>"),
              (std::vector<entry>{failed("key('k', @to)", "/doc/ref[2]", "dangling")}));
}

TEST(SchRun, LetsAreVariablesOfTheEvaluation) {
    const std::string doc = "<doc><ref to='a'/><ref to='c'/><item id='a'/><item id='b'/></doc>";
    // A node-set let used in a predicate: compared as nodes, in the context
    // of the rule, not pasted where the context would change its meaning.
    EXPECT_EQ(run(schema("<sch:let name='ids' value='//ref/@to'/>" +
                         rule("doc", assert_that("count(//item[@id = $ids]) = 2", "<sch:value-of select='count($ids)'/> refs"))),
                  doc),
              (std::vector<entry>{failed("count(//item[@id = $ids]) = 2", "/doc", "2 refs")}));
    EXPECT_EQ(run(schema(rule("ref", "<sch:let name='target' value='@to'/>" +
                                         assert_that("//item[@id = $target]", "dangling <sch:value-of select='$target'/>"))),
                  doc),
              (std::vector<entry>{failed("//item[@id = $target]", "/doc/ref[2]", "dangling c")}));
    // A rule let is evaluated on each node the rule fires on.
    EXPECT_EQ(run(schema(rule("item", "<sch:let name='me' value='@id'/>" + report_if("$me = 'b'", "<sch:value-of select='$me'/>"))), doc),
              (std::vector<entry>{reported("$me = 'b'", "/doc/item[2]", "b")}));
}

TEST(SchRun, CurrentIsTheNodeTheRuleFiresOn) {
    // current() of the XSLT binding, as DocBook's own rules use it inside
    // predicates, where the context node is another.
    const std::string text = schema(rule("ref", assert_that("//item[@id = current()/@to]", "<sch:value-of select='current()/@to'/> is nowhere")));
    EXPECT_EQ(run(text, "<doc><ref to='a'/><ref to='b'/><item id='a'/></doc>"),
              (std::vector<entry>{failed("//item[@id = current()/@to]", "/doc/ref[2]", "b is nowhere")}));
}

TEST(SchRun, DocbookRulesFireOnDocbookDocuments) {
    // DocBook 5's own Schematron rules, moved to the ISO namespace, fire on
    // an ordinary DocBook 5 document (default namespace, no db prefix).
    const char* path = "/usr/share/xml/docbook/schema/schematron/5.0/docbook.sch";
    size_t length = 0;
    char* loaded = quorvel_load_file(path, &length);
    if (!loaded) GTEST_SKIP() << path << " missing: install docbook5-xml";
    std::string text(loaded, length);
    std::free(loaded);
    for (size_t at; (at = text.find("http://www.ascc.net/xml/schematron")) != std::string::npos;)
        text.replace(at, 34, kNs);
    const std::string planted =
        "<article xmlns='http://docbook.org/ns/docbook' version='5.0'><title>T</title>"
        "<para>A <footnoteref linkend='sec'/> and <glossterm linkend='sec'>x</glossterm>.</para>"
        "<section xml:id='sec'><title>S</title><para>p</para></section></article>";
    std::vector<entry> got = run(text, planted);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].location, "/article/para/footnoteref");
    EXPECT_EQ(got[0].text, "@linkend on footnoteref must point to a footnote.");
    EXPECT_EQ(got[1].location, "/article/para/glossterm");
    EXPECT_EQ(run(text, "<article xmlns='http://docbook.org/ns/docbook' version='5.0'><title>T</title><para>p</para></article>")
                  .size(),
              0u);
}

// A rule context is a pattern: each alternative of a union, and each
// inside parentheses, matches its nodes anywhere unless it starts at the
// root. A pattern-level let is evaluated on the document node, a rule let on
// each node the rule fires on; either is bound as a value, so a relative
// let means what it means at its own level.
TEST(SchRun, ContextAlternativesMatchAnywhereAndLetsKeepTheirLevel) {
    const std::string doc = "<doc><a n='1'/><sec><a n='2'/><b n='3'/></sec><b n='4'/></doc>";
    const std::vector<run_case> cases = {
        {"a union of names", schema(rule("a|b", report_if("true()", "<sch:value-of select='@n'/>"))), doc,
         {reported("true()", "/doc/a", "1"), reported("true()", "/doc/sec/a", "2"), reported("true()", "/doc/sec/b", "3"),
          reported("true()", "/doc/b", "4")}},
        {"a union with a root path and a step path",
         schema(rule("/doc/a | sec/b", report_if("true()", "<sch:value-of select='@n'/>"))), doc,
         {reported("true()", "/doc/a", "1"), reported("true()", "/doc/sec/b", "3")}},
        {"a parenthesized union followed by a predicate-free step",
         schema(rule("(sec|doc)/b", report_if("true()", "<sch:value-of select='@n'/>"))), doc,
         {reported("true()", "/doc/sec/b", "3"), reported("true()", "/doc/b", "4")}},
        {"a bar inside a predicate or a string is no union",
         schema(rule("a[(@n|@m) = 1 or @n = '|']", report_if("true()", "<sch:value-of select='@n'/>"))),
         "<doc><a n='1'/><a n='|'/><x><a n='3'/></x></doc>",
         {reported("true()", "/doc/a[1]", "1"), reported("true()", "/doc/a[2]", "|")}},
        {"a relative pattern-level let is read at the document node",
         schema("<sch:pattern><sch:let name='count' value='count(doc/b)'/><sch:rule context='sec'>" +
                report_if("true()", "<sch:value-of select='$count'/>") + "</sch:rule></sch:pattern>"),
         doc, {reported("true()", "/doc/sec", "1")}},
        {"a relative rule let is read at each node the rule fires on",
         schema(rule("sec|doc", "<sch:let name='count' value='count(b)'/>" +
                                    report_if("true()", "<sch:value-of select='$count'/>"))),
         doc, {reported("true()", "/doc", "1"), reported("true()", "/doc/sec", "1")}},
        {"a let holding a relative path is a value, not text pasted into a predicate",
         schema(rule("sec", "<sch:let name='n' value='a/@n'/>" + report_if("//b[@n &gt; $n]", "<sch:value-of select='count(//b[@n &gt; $n])'/>"))),
         doc, {reported("//b[@n > $n]", "/doc/sec", "2")}},
        {"a key's match pattern likewise",
         schema("<sch:key name='k' match='a|b' use='@n'/>" +
                rule("/doc", report_if("true()", "<sch:value-of select='count(key(&quot;k&quot;, &quot;3&quot;) | key(&quot;k&quot;, &quot;1&quot;))'/>"))),
         doc, {reported("true()", "/doc", "2")}},
        {"a key no sch:key declares is an error of the call, not an empty answer",
         schema("<sch:key name='k' match='a' use='@n'/>" +
                rule("/doc", assert_that("count(key('other', '1')) = 0", "x") + report_if("count(key('other', '1')) = 0", "y"))),
         doc, {failed("count(key('other', '1')) = 0", "/doc", "x")}},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.schema, c.instance), c.expected);
    }
}

namespace {

using namespace schtest;

// An error an expression raises is the expression's, whatever its words:
// one that says memory ran out fails its check, context or let as any
// other error does, and the run still makes its report.
TEST(SchRun, ErrorsWordedAsLostMemoryAreTheExpressionsOwn) {
    const std::string doc = "<doc><item/></doc>";
    const std::string raise = "error((), 'out of memory')";
    struct {
        const char* what;
        std::string schema;
        std::vector<entry> expected;
    } cases[] = {
        {"an assert's test", schema(rule("item", assert_that(raise, "t"))), {failed(raise, "/doc/item", "t")}},
        {"a report's test, in another case",
         schema(rule("item", report_if("error((), 'OUT OF MEMORY')", "t") + assert_that("false()", "after"))),
         {failed("false()", "/doc/item", "after")}},
        {"a rule's context", schema(rule("item[" + raise + "]", report_if("true()", "t"))),
         {failed("item[" + raise + "]", "(none)", "rule context failed: out of memory")}},
        {"a let", schema(rule("item", "<sch:let name='v' value=\"" + raise + "\"/>" + report_if("true()", "t"))),
         {failed(raise, "(none)", "let failed: out of memory")}},
        {"a value in a message",
         schema(rule("item", report_if("true()", "v=<sch:value-of select=\"" + raise + "\"/>"))),
         {reported("true()", "/doc/item", "v=(value not available)")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.schema, doc), c.expected);
    }
}

}  // namespace
