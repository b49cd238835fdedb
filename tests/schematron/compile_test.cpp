// Compiling Schematron schemas: what is refused and with which text, how
// variables, parameters, abstract rules and phases end up in the compiled
// tests (read back through the "test" attribute of the report), and the
// file and NULL entry points.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "schematron/sch_support.h"

namespace {

using namespace schtest;

// A compile that must fail. A null phase asks quorvel_schematron_parse_phase for no particular
// phase, and message is expected after the "Schematron: " prefix.
struct refusal {
    const char* what;
    std::string schema;
    const char* phase;
    std::string message;
};

// The message of a compile that must fail with -2 ("" when it did not),
// without the "Schematron: " that names the subsystem.
std::string refused_compile_message(const std::string& text) {
    int status = 0;
    // schema_ptr takes the handle, so a compile that wrongly succeeds is still freed.
    schema_ptr s(quorvel_schematron_parse(text.data(), text.size(), &status));
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    const char* message = quorvel_last_error();
    // An empty result makes the caller's prefix comparison fail, instead of building a string from
    // a null pointer.
    if (s || !message) return std::string();
    // rfind from position 0 can only match at 0, so this is a starts-with check.
    EXPECT_EQ(std::string(message).rfind("Schematron: ", 0), 0u) << message;
    // sizeof a string literal counts its terminating NUL: 13 for "Schematron: ". Minus 1 gives the
    // 12 characters to skip.
    return std::string(message).substr(sizeof "Schematron: " - 1);
}

TEST(SchCompile, RefusedSchemasNameTheirFault) {
    const std::string ok_rule = rule("item", assert_that("@id", "needs an id"));
    // Duplicate lets are reported by scope: schema, pattern, rule, phase, or globally when a
    // pattern let repeats a schema let. A let sees only lets before it, and a rule let is not
    // visible in its rule's context. In the last row the whole text is compared, and it ends after
    // 149 of the name's 300 characters, so long names are cut to a fixed message size.
    const std::vector<refusal> cases = {
        {"root that is not a schema", "<pattern/>", nullptr, "root element must be schema"},
        {"query binding of another language", schema(ok_rule, "queryBinding='xpath2'"), nullptr,
         "unsupported queryBinding 'xpath2' (xslt supported)"},
        {"schema let given twice", schema("<sch:let name='x' value='1'/><sch:let name='x' value='2'/>" + ok_rule),
         nullptr, "variable 'x' multiply defined in schema scope"},
        {"rule let given twice",
         schema("<sch:pattern><sch:rule context='item'><sch:let name='x' value='1'/><sch:let name='x' value='2'/>"
                "</sch:rule></sch:pattern>"),
         nullptr, "variable 'x' multiply defined in rule"},
        {"pattern let given twice",
         schema("<sch:pattern><sch:let name='x' value='1'/><sch:let name='x' value='2'/></sch:pattern>"), nullptr,
         "variable 'x' multiply defined in pattern"},
        {"phase let given twice",
         schema("<sch:phase id='p'><sch:let name='x' value='1'/><sch:let name='x' value='2'/></sch:phase>" + ok_rule),
         "p", "variable 'x' multiply defined in phase"},
        {"schema let without a name", schema("<sch:let name='' value='1'/>" + ok_rule), nullptr,
         "let name '' is not a variable name"},
        {"rule let whose name is no name",
         schema("<sch:pattern><sch:rule context='item'><sch:let name='a b' value='1'/></sch:rule></sch:pattern>"),
         nullptr, "let name 'a b' is not a variable name"},
        {"pattern let repeating a schema let",
         schema("<sch:let name='x' value='1'/><sch:pattern><sch:let name='x' value='1'/></sch:pattern>"), nullptr,
         "variable 'x' multiply defined globally"},
        {"undefined variable in a context", schema(rule("item[@a = $y]", "")), nullptr,
         "undefined variable in rule context 'item[@a = $y]'"},
        {"undefined variable in an assert", schema(rule("item", assert_that("@a = $y", "t"))), nullptr,
         "undefined variable in assert '@a = $y'"},
        {"undefined variable in a report", schema(rule("item", report_if("$y", "t"))), nullptr,
         "undefined variable in report '$y'"},
        {"undefined variable in value-of",
         schema(rule("item", assert_that("@a", "value <sch:value-of select='$y'/>"))), nullptr,
         "undefined variable in value-of/@select '$y'"},
        {"undefined variable in a name path", schema(rule("item", assert_that("@a", "<sch:name path='$y'/>"))),
         nullptr, "undefined variable in name/@path '$y'"},
        {"a rule let used before it is defined",
         schema("<sch:pattern><sch:rule context='item'><sch:let name='a' value='$b'/><sch:let name='b' value='1'/>"
                "</sch:rule></sch:pattern>"),
         nullptr, "undefined variable in let 'a' value '$b'"},
        {"a rule let in its rule's context",
         schema("<sch:pattern><sch:rule context='item[$x]'><sch:let name='x' value='1'/></sch:rule></sch:pattern>"),
         nullptr, "undefined variable in rule context 'item[$x]'"},
        // Rules over other documents are not run over the instance instead.
        {"documents on a pattern",
         schema("<sch:pattern documents='@href'><sch:rule context='item'/></sch:pattern>"), nullptr,
         "pattern '': documents (rules over other documents) is not supported"},
        {"documents on an abstract pattern",
         schema("<sch:pattern abstract='true' id='a'><sch:rule context='$e'/></sch:pattern>"
                "<sch:pattern is-a='a' documents='@href' id='b'><sch:param name='e' value='item'/></sch:pattern>"),
         nullptr, "pattern 'b': documents (rules over other documents) is not supported"},
        // Constructs that would otherwise be skipped in silence.
        {"include", schema("<sch:include href='other.sch'/>"), nullptr, "include is not supported"},
        {"include in a rule",
         schema("<sch:pattern><sch:rule context='item'><sch:include href='x.sch'/></sch:rule></sch:pattern>"), nullptr,
         "rule 'item': include is not supported"},
        {"extends by href",
         schema("<sch:pattern><sch:rule context='item'><sch:extends href='x.sch#r'/></sch:rule></sch:pattern>"),
         nullptr, "rule 'item': extends with href is not supported"},
        {"visit-each", schema("<sch:pattern><sch:rule context='@a' visit-each='tokenize(.)'/></sch:pattern>"), nullptr,
         "rule '@a': visit-each is not supported"},
        {"phase from", schema("<sch:phase id='p' from='item'/>", "defaultPhase='p'"), nullptr,
         "phase 'p': from is not supported"},
        {"abstract rules extending each other in a ring",
         schema("<sch:pattern><sch:rule abstract='true' id='a'><sch:extends rule='b'/></sch:rule>"
                "<sch:rule abstract='true' id='b'><sch:extends rule='a'/></sch:rule>"
                "<sch:rule context='item'><sch:extends rule='a'/></sch:rule></sch:pattern>"),
         nullptr, "rule 'item': extends nested too deep (a cycle?)"},
        {"extends naming an abstract rule of another pattern",
         schema("<sch:pattern><sch:rule abstract='true' id='r'>" + assert_that("@a", "t") +
                "</sch:rule></sch:pattern><sch:pattern><sch:rule context='item'><sch:extends rule='r'/>"
                "</sch:rule></sch:pattern>"),
         nullptr, "extends of unknown or foreign rule 'r'"},
        {"long name cut to the message size",
         schema("<sch:let name='" + std::string(300, 'v') + "' value='1'/><sch:let name='" + std::string(300, 'v') +
                "' value='2'/>"),
         nullptr, "variable '" + std::string(149, 'v')},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        int status = 1;
        // Only the phase-let row names a phase: "p", the phase whose lets clash.
        quorvel_schematron* s = quorvel_schematron_parse_phase(c.schema.data(), c.schema.size(), c.phase, &status);
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        // ASSERT stops the row before a null message would be turned into a std::string.
        ASSERT_NE(quorvel_last_error(), nullptr);
        EXPECT_EQ(std::string(quorvel_last_error()), std::string("Schematron: ") + c.message);
        // Called even with nullptr; the entry-point test shows free accepts it.
        quorvel_schematron_free(s);
    }
}

// Lets that each use the one before twice, doubling its text: a chain of
// n such lets at the scope given, and a rule at the end that uses the last.
std::string doubling_lets(int n, const std::string& scope) {
    // v0 is "1" and each vi concatenates two copies of the one before. So vi's value has 2^i
    // characters (v6: 64), while the schema text grows by only one let per step.
    std::string lets = "<sch:let name='v0' value='1'/>";
    for (int i = 1; i <= n; i++)
        lets += "<sch:let name='v" + std::to_string(i) + "' value='concat($v" + std::to_string(i - 1) + ", $v" +
                std::to_string(i - 1) + ")'/>";
    // The last value is a string of ones, which compares as a number above 0. Whenever it is
    // computed, the assert holds and yields no entry.
    const std::string check = assert_that("$v" + std::to_string(n) + " &gt; 0", "t");
    // Any scope other than "schema" or "pattern" puts the lets inside the rule.
    if (scope == "schema") return schema(lets + rule("item", check));
    if (scope == "pattern") return schema("<sch:pattern>" + lets + "<sch:rule context='item'>" + check + "</sch:rule></sch:pattern>");
    return schema("<sch:pattern><sch:rule context='item'>" + lets + check + "</sch:rule></sch:pattern>");
}

TEST(SchCompile, LetsChainingEachOtherAreBoundNotPasted) {
    // Each let doubles the value of the one before. Lets are variables of
    // the evaluation, not text put in its place: however long the chain,
    // the schema compiles at its own size, and the values are computed
    // when the run needs them.
    for (const char* scope : {"schema", "pattern", "rule"}) {
        SCOPED_TRACE(scope);
        int status = 1;
        // With 40 lets, text pasted in for each variable would reach 2^40 characters; the compile
        // must still succeed.
        std::string text = doubling_lets(40, scope);
        schema_ptr s(quorvel_schematron_parse(text.data(), text.size(), &status));
        EXPECT_NE(s, nullptr) << (quorvel_last_error() ? quorvel_last_error() : "");
        // With 6 lets, v6 is 64 ones and the assert holds, so the run gives no entries.
        EXPECT_EQ(run(doubling_lets(6, scope), "<doc><item/></doc>").size(), 0u);
    }
    // A value past 256 Ki characters fails the run, reported on the let
    // that went past, instead of growing without end.
    std::vector<entry> doubled = run(doubling_lets(40, "schema"), "<doc><item/></doc>");
    // At least one entry is required, so that [0] below is in range.
    ASSERT_FALSE(doubled.empty());
    EXPECT_EQ(doubled[0].kind, "failed-assert");
    EXPECT_EQ(doubled[0].test, "concat($v18, $v18)");
    EXPECT_EQ(doubled[0].text, "let failed: let 'v19' is larger than 262144 characters or items");
    // Values keep their precedence: no text pasted into an operator.
    std::vector<entry> got = run(schema("<sch:let name='v0' value='1'/><sch:let name='v1' value='$v0 + $v0'/>"
                                        "<sch:let name='v2' value='$v1 * 3'/>" + rule("item", assert_that("$v2 = 5", "sum"))),
                                 "<doc><item/></doc>");
    EXPECT_EQ(got, (std::vector<entry>{failed("$v2 = 5", "/doc/item", "sum")}));
    // Here binding and pasting differ. Bound, $v0 * 3 is 2 * 3 = 6 and the report fires. Pasted,
    // the text would read 1 + 1 * 3 = 4 and nothing would be reported.
    got = run(schema("<sch:let name='v0' value='1 + 1'/>" + rule("item", report_if("$v0 * 3 = 6", "six"))),
              "<doc><item/></doc>");
    EXPECT_EQ(got, (std::vector<entry>{reported("$v0 * 3 = 6", "/doc/item", "six")}));
}

// A compile expected to fail on one expression. message holds the part before the engine's own
// reason, which is not fixed word for word.
struct uncompilable {
    const char* what;
    std::string schema;
    std::string message;  // up to the engine's own words
};

TEST(SchCompile, ExpressionsThatDoNotCompileAreRefused) {
    // Every expression the run would evaluate is compiled with the schema:
    // a syntax error or a function the engine does not know fails the
    // compile, naming the rule and the expression, instead of surfacing in
    // the run as an ordinary failed assert.
    const std::vector<uncompilable> cases = {
        {"assert with a syntax error", schema(rule("item", assert_that("count(b", "t"))),
         "rule 'item': assert 'count(b' does not compile: "},
        {"report with an unknown function", schema(rule("item", report_if("nofunc(b)", "t"))),
         "rule 'item': report 'nofunc(b)' does not compile: "},
        {"assert with a function given too many arguments", schema(rule("item", assert_that("count(a, b)", "t"))),
         "rule 'item': assert 'count(a, b)' does not compile: "},
        {"unknown function reached through a variable",
         schema("<sch:let name='x' value='1'/>" + rule("item", assert_that("nofunc($x)", "t"))),
         "rule 'item': assert 'nofunc($x)' does not compile: "},
        {"rule context with a syntax error", schema(rule("item[", assert_that("true()", "t"))),
         "rule context 'item[' does not compile: "},
        {"rule context with an unknown function", schema(rule("item[nofunc()]", "")),
         "rule context 'item[nofunc()]' does not compile: "},
        {"schema let", schema("<sch:let name='x' value='count('/>" + rule("item", "")),
         "let 'x' value 'count(' does not compile: "},
        {"pattern let", schema("<sch:pattern><sch:let name='x' value='nofunc()'/></sch:pattern>"),
         "let 'x' value 'nofunc()' does not compile: "},
        {"rule let", schema("<sch:pattern><sch:rule context='item'><sch:let name='x' value='1 +'/></sch:rule></sch:pattern>"),
         "rule 'item': let 'x' value '1 +' does not compile: "},
        {"key match", schema("<sch:key name='k' match='item[' use='@id'/>"),
         "key 'k': match '//item[' does not compile: "},
        {"key use", schema("<sch:key name='k' match='item' use='nofunc(.)'/>"),
         "key 'k': use 'nofunc(.)' does not compile: "},
        {"check inlined from an abstract rule",
         schema("<sch:pattern><sch:rule abstract='true' id='a'>" + assert_that("nofunc()", "t") +
                "</sch:rule><sch:rule context='item'><sch:extends rule='a'/></sch:rule></sch:pattern>"),
         "rule 'item': assert 'nofunc()' does not compile: "},
    };
    for (const uncompilable& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = refused_compile_message(c.schema);
        // The message must begin with the expected part and go on past it, so the engine's reason
        // is present without depending on its wording. The key-match row shows match 'item['
        // reported as '//item[', so a key's match is compiled with // put before it.
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
        EXPECT_GT(message.size(), c.message.size()) << "the engine's reason is missing";
    }
}

TEST(SchCompile, ExpressionsWithVariablesAndKeysCompile) {
    // What compiles only in the run's company still compiles with the
    // schema: variables (substituted), key() with and without declared
    // keys (a document may register its own), prefixed standard functions
    // and constructors.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"lets at every scope",
         schema("<sch:let name='a' value='1'/><sch:pattern><sch:let name='b' value='$a + 1'/><sch:rule context='item[@n = $b]'>"
                "<sch:let name='c' value='count(*) + $b'/>" + assert_that("$c &gt; $a", "t") + "</sch:rule></sch:pattern>")},
        {"key() with a declared key",
         schema("<sch:key name='k' match='item' use='@id'/>" + rule("item", assert_that("key('k', @id)", "t")))},
        {"key() with none declared", schema(rule("item", assert_that("key('k', '1') = 'x'", "t")))},
        {"prefixed functions and constructors",
         schema(rule("item", assert_that("fn:count(.) = 1 and xs:integer('1') = 1 and string-join(('a', 'b'), ',') = 'a,b'", "t")))},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        int status = 1;
        // status starts at 1, so the check for 0 passes only when the call itself writes 0.
        schema_ptr s(quorvel_schematron_parse(text.data(), text.size(), &status));
        EXPECT_NE(s, nullptr) << (quorvel_last_error() ? quorvel_last_error() : "");
        EXPECT_EQ(status, 0);
    }
}

// Shapes that must compile with status 0 and no error on the handle. A dollar inside a string
// literal is not read as a variable. In the last row $nowhere names no let, yet the schema
// compiles, because the rule has no context.
TEST(SchCompile, AcceptedSchemaShapes) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"xslt2 binding", schema(rule("item", assert_that("@id", "t")), "queryBinding='xslt2'")},
        {"xslt3 binding", schema("", "queryBinding='xslt3'")},
        {"no namespace at all", "<schema><pattern><rule context='a'><assert test='b'>t</assert></rule></pattern></schema>"},
        {"an XML Schema document", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/></xs:schema>"},
        {"a dollar inside a literal", schema(rule("item", assert_that("@a = '$y' or @b = &quot;$z&quot;", "t")))},
        {"a rule without context, skipped before its checks are read",
         schema("<sch:pattern><sch:rule>" + assert_that("$nowhere", "t") + "</sch:rule></sch:pattern>")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        int status = 1;
        schema_ptr s(quorvel_schematron_parse(text.data(), text.size(), &status));
        EXPECT_NE(s, nullptr) << (quorvel_last_error() ? quorvel_last_error() : "");
        EXPECT_EQ(status, 0);
        // quorvel_schematron_error gives null for a handle compiled without fault.
        EXPECT_EQ(quorvel_schematron_error(s.get()), nullptr);
    }
}

// One run's expectation. A null phase runs the default phase, and expected lists the entries in
// report order.
struct substitution {
    const char* what;
    std::string schema;
    const char* phase;
    std::string instance;
    std::vector<entry> expected;
};

TEST(SchCompile, VariablesParametersAndAbstractRulesReachTheTests) {
    // The first item has a='1' and an id; the second has a='2' and no id.
    const std::string doc = "<doc><item a='1' id='i1'/><item a='2'/></doc>";
    // x=1 makes item[2] fail "@a = $x", and y = x + 1 = 2 makes item[2] report. A let given by
    // text is the string "2", equal to item[2]'s a. The rule let x=2 holds only in its own
    // pattern, reporting item[2] as "inner", while the next pattern still sees x=1 and reports
    // item[1] as "outer". Entry text keeps "$el needs $what" as written.
    const std::vector<substitution> cases = {
        {"schema let by value", schema("<sch:let name='x' value='1'/>" + rule("item", assert_that("@a = $x", "a is $x"))),
         nullptr, doc, {failed("@a = $x", "/doc/item[2]", "a is $x")}},
        {"schema let using an earlier one",
         schema("<sch:let name='x' value='1'/><sch:let name='y' value='$x + 1'/>" + rule("item", report_if("@a = $y", "r"))),
         nullptr, doc, {reported("@a = $y", "/doc/item[2]", "r")}},
        {"schema let from text, quoted",
         schema("<sch:let name='want'>2</sch:let>" + rule("item", report_if("@a = $want", "r"))), nullptr, doc,
         {reported("@a = $want", "/doc/item[2]", "r")}},
        {"rule let shadows the schema let in its rule only",
         schema("<sch:let name='x' value='1'/><sch:pattern><sch:rule context='item'><sch:let name='x' value='2'/>" +
                report_if("@a = $x", "inner") + "</sch:rule></sch:pattern>" + rule("item", report_if("@a = $x", "outer"))),
         nullptr, doc, {reported("@a = $x", "/doc/item[2]", "inner"), reported("@a = $x", "/doc/item[1]", "outer")}},
        {"pattern let in the context",
         schema("<sch:pattern><sch:let name='n' value='&quot;i1&quot;'/><sch:rule context='item[@id = $n]'>" + report_if("true()", "r") +
                "</sch:rule></sch:pattern>"),
         nullptr, doc, {reported("true()", "/doc/item[1]", "r")}},
        {"phase let replaces the schema let",
         schema("<sch:let name='x' value='1'/><sch:phase id='two'><sch:active pattern='p'/>"
                "<sch:let name='x' value='2'/></sch:phase><sch:pattern id='p'><sch:rule context='item'>" +
                report_if("@a = $x", "r") + "</sch:rule></sch:pattern>"),
         "two", doc, {reported("@a = $x", "/doc/item[2]", "r")}},
        {"abstract pattern with parameters, defaults overridden",
         schema("<sch:pattern abstract='true' id='needs'><sch:param name='what' value='@missing'/>"
                "<sch:rule context='$el'>" + assert_that("$what", "$el needs $what") + "</sch:rule></sch:pattern>"
                "<sch:pattern is-a='needs' id='items'><sch:param name='el' value='item'/>"
                "<sch:param name='what' value='@id'/></sch:pattern>"),
         nullptr, doc, {failed("@id", "/doc/item[2]", "$el needs $what")}},
        {"is-a naming no abstract pattern gives no pattern",
         schema("<sch:pattern is-a='nothing'><sch:param name='el' value='item'/></sch:pattern>" +
                rule("doc", report_if("true()", "still runs"))),
         nullptr, doc, {reported("true()", "/doc", "still runs")}},
        {"abstract rule inlined where extended, in order",
         schema("<sch:pattern><sch:rule abstract='true' id='has-id'>" + assert_that("@id", "id") +
                report_if("@a = 2", "two") + "</sch:rule><sch:rule context='item'>" + report_if("true()", "first") +
                "<sch:extends rule='has-id'/></sch:rule></sch:pattern>"),
         nullptr, doc,
         {reported("true()", "/doc/item[1]", "first"), reported("true()", "/doc/item[2]", "first"),
          failed("@id", "/doc/item[2]", "id"), reported("@a = 2", "/doc/item[2]", "two")}},
        {"value-of and name give their values in the text",
         schema(rule("item", assert_that("@id", "item <sch:name/> lacks <sch:value-of select='@a'/> id"))), nullptr,
         doc, {failed("@id", "/doc/item[2]", "item item lacks 2 id")}},
        {"a let with an empty value is the empty string",
         schema("<sch:let name='e' value=''/>" + rule("item", report_if("$e = '' and '$e' = '$e'", "r"))), nullptr,
         "<doc><item/></doc>", {reported("$e = '' and '$e' = '$e'", "/doc/item", "r")}},
    };
    // An extends places the abstract rule's checks where it stands, after the rule's own report:
    // for item[2] that is first, the id assert, then two. value-of gives item[2]'s a, 2, and name
    // gives the context element's name, item. An is-a naming no abstract pattern adds no pattern,
    // yet the other rules still run.
    for (const substitution& c : cases) {
        SCOPED_TRACE(c.what);
        // In the last row $e equals '', while '$e' inside quotes is a literal left as written.
        EXPECT_EQ(run(c.schema, c.instance, c.phase), c.expected);
    }
}

TEST(SchCompile, PhasesChooseThePatterns) {
    // Every pattern's rule reports on doc, so the report texts show which patterns ran: a, b, one
    // without id, and own-id, which instantiates abs with m='instance'. own-id's entry reads "$m"
    // because the message keeps the parameter name.
    const std::string body =
        "<sch:phase id='first'><sch:active pattern='a'/></sch:phase>"
        "<sch:phase id='both'><sch:active pattern='a'/><sch:active pattern='b'/></sch:phase>"
        "<sch:pattern id='a'><sch:rule context='doc'>" + report_if("true()", "a") + "</sch:rule></sch:pattern>"
        "<sch:pattern id='b'><sch:rule context='doc'>" + report_if("true()", "b") + "</sch:rule></sch:pattern>"
        "<sch:pattern><sch:rule context='doc'>" + report_if("true()", "no id") + "</sch:rule></sch:pattern>"
        "<sch:pattern abstract='true' id='abs'><sch:rule context='doc'>" + report_if("true()", "$m") +
        "</sch:rule></sch:pattern>"
        "<sch:pattern is-a='abs' id='own-id'><sch:param name='m' value='instance'/></sch:pattern>"
        "<sch:phase id='by-is-a'><sch:active pattern='abs'/></sch:phase>"
        "<sch:phase id='by-own-id'><sch:active pattern='own-id'/></sch:phase>";
    struct phase_case {
        const char* what;
        std::string schema;
        const char* phase;
        std::vector<std::string> texts;
    };
    // The same body with defaultPhase 'first'; most rows ask a phase of this schema.
    const std::string with_default = schema(body, "defaultPhase='first'");
    // With no phase asked for, the default phase holds, and without one
    // every pattern runs; an is-a pattern is named in a phase by what it
    // instantiates; #ALL runs every pattern and #DEFAULT the default phase.
    const std::vector<phase_case> cases = {
        {"default phase", with_default, nullptr, {"a"}},
        {"empty phase means the default", with_default, "", {"a"}},
        {"phase over the default", with_default, "both", {"a", "b"}},
        {"is-a pattern named by its abstract pattern", with_default, "by-is-a", {"$m"}},
        {"is-a pattern named by its own id", with_default, "by-own-id", {}},
        {"no phase anywhere", schema(body), nullptr, {"a", "b", "no id", "$m"}},
        {"#ALL over a default phase", with_default, "#ALL", {"a", "b", "no id", "$m"}},
        {"#ALL as the default phase", schema(body, "defaultPhase='#ALL'"), nullptr, {"a", "b", "no id", "$m"}},
        {"#DEFAULT", with_default, "#DEFAULT", {"a"}},
        {"#DEFAULT without a default phase", schema(body), "#DEFAULT", {"a", "b", "no id", "$m"}},
    };
    for (const phase_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> texts;
        // Only the texts are compared. As the rows show, they follow the patterns' order in body.
        for (const entry& e : run(c.schema, "<doc/>", c.phase)) texts.push_back(e.text);
        EXPECT_EQ(texts, c.texts);
    }
    // A phase the schema does not declare is refused, never a run of no
    // pattern.
    for (const char* phase : {"undeclared", "#all"}) {
        int status = 0;
        quorvel_schematron* s = quorvel_schematron_parse_phase(with_default.data(), with_default.size(), phase, &status);
        EXPECT_EQ(s, nullptr) << phase;
        EXPECT_NE(status, 0) << phase;
        quorvel_schematron_free(s);
    }
    // A defaultPhase naming no declared phase also makes the compile fail when no phase is asked
    // for.
    const std::string undeclared_default = schema(body, "defaultPhase='nowhere'");
    int status = 0;
    quorvel_schematron* s =
        quorvel_schematron_parse_phase(undeclared_default.data(), undeclared_default.size(), nullptr, &status);
    EXPECT_EQ(s, nullptr);
    quorvel_schematron_free(s);
}

TEST(SchCompile, ApostrophesInTextValuesStayInsideTheLiteral) {
    // A let or key given by its text becomes a string literal: an apostrophe
    // in the text must not end it early and break the expression.
    const std::string text = schema(
        "<sch:let name='owner'>Bob's</sch:let>"
        "<sch:key name='by-text' match='item'>it's</sch:key>" +
        rule("item", report_if("@owner = $owner", "owned") + report_if("count(key('by-text', &quot;it's&quot;)) = 2", "keyed")));
    // The expected test attribute holds " where the schema wrote &quot;, as the XML parser decodes
    // it. Only item[1] matches Bob's. The by-text key files every item under the text it's, so the
    // key finds both items from each of them.
    EXPECT_EQ(run(text, "<doc><item owner=\"Bob's\"/><item owner='Al'/></doc>"),
              (std::vector<entry>{reported("@owner = $owner", "/doc/item[1]", "owned"),
                                  reported("count(key('by-text', \"it's\")) = 2", "/doc/item[1]", "keyed"),
                                  reported("count(key('by-text', \"it's\")) = 2", "/doc/item[2]", "keyed")}));
}

TEST(SchCompile, RulesKeepEveryCheckHoweverMany) {
    // A rule with more checks than fit any fixed table, directly and
    // through extends: every one must run.
    std::string direct, abstract;
    // 100 direct and 70 inlined checks, all failing, give 170 entries. Index 99 is the last direct
    // one and 169 the last inlined one, so inlined checks follow the rule's own, where the extends
    // stands.
    for (int i = 0; i < 100; i++) direct += assert_that("false()", "direct " + std::to_string(i));
    for (int i = 0; i < 70; i++) abstract += assert_that("false()", "inlined " + std::to_string(i));
    const std::string text = schema("<sch:pattern><sch:rule abstract='true' id='many'>" + abstract +
                                    "</sch:rule><sch:rule context='doc'>" + direct +
                                    "<sch:extends rule='many'/></sch:rule></sch:pattern>");
    std::vector<entry> got = run(text, "<doc/>");
    // ASSERT first, so indexes 99 and 169 are in range.
    ASSERT_EQ(got.size(), 170u);
    EXPECT_EQ(got[99].text, "direct 99");
    EXPECT_EQ(got[169].text, "inlined 69");
}

// Null text or path gives QUORVEL_ERR_NULL_ARGUMENT rather than a parse error, and a missing file
// gives QUORVEL_ERR_IO. Error and free accept a null handle.
TEST(SchCompile, EntryPointsAndTheirStatuses) {
    int status = 1;
    EXPECT_EQ(quorvel_schematron_parse(nullptr, 0, &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_schematron_parse_phase(nullptr, 0, "p", &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
    // The two bytes "<a" are an unfinished element: a parse error, with or without a status
    // pointer.
    EXPECT_EQ(quorvel_schematron_parse("<a", 2, &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    EXPECT_EQ(quorvel_schematron_parse("<a", 2, nullptr), nullptr) << "the status pointer may be NULL";
    EXPECT_EQ(quorvel_schematron_parse_file(nullptr, &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_schematron_parse_file("/nonexistent/dir/schema.sch", &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_IO);
    EXPECT_EQ(quorvel_schematron_error(nullptr), nullptr);
    quorvel_schematron_free(nullptr);

    // mkstemp replaces the XXXXXX and creates the file. Its descriptor is closed at once because
    // the schema is written through fopen on the same path.
    char path[] = "/tmp/quorvel-sch-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string text = schema(rule("item", assert_that("@id", "needs an id")));
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    // The file entry point reads the same schema text and reports status 0.
    schema_ptr s(quorvel_schematron_parse_file(path, &status));
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(status, 0);
    document_ptr d = parse("<doc><item/></doc>");
    // The item has no id, so the schema read from the file judges the document not valid.
    EXPECT_EQ(quorvel_schematron_valid(s.get(), d.get()), 0);

    // Reopening with "wb" truncates the file to zero bytes.
    f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(quorvel_schematron_parse_file(path, &status), nullptr) << "an empty file is no schema";
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    std::remove(path);
}


}  // namespace
