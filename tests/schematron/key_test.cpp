// key() in Schematron rules: what a key's table holds and what a lookup
// answers, and that the function exists only while a run is going on.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "schematron/sch_support.h"

namespace {

using namespace schtest;

// Checks how the Schematron key() function behaves: which nodes a declared key's table holds, what
// a lookup returns, and when key() can be called at all. Each table case joins its key
// declarations with one report rule on /doc, runs the schema over a fixed document and counts the
// entries it produces. Another test reads one key many times over a large document. The last test
// calls the C API directly on a compiled schema and a parsed document, checking that key() exists
// only inside a validation run and that a function the document registers itself under that name
// answers outside it.
struct key_case {
    const char* what;
    // One or more key declarations, put in the schema ahead of the rule.
    std::string keys;
    std::string test;  // a report on the document element: fires when true
    bool fires;
};

TEST(SchKey, LookupsAnswerFromTheDeclaredKey) {
    // Tokens of @cat per item: i1 {a, b}, i2 {b}, i3 {a}, i4 {x, y}; ref/@to is 'b', so key('c',
    // ref/@to) finds i1 and i2.
    const std::string doc =
        "<doc><item id='i1' cat='a b'/><item id='i2' cat='b'/><item id='i3' cat='a a'/>"
        "<item id='i4' cat='x y'/><ref to='b'/></doc>";
    // A lookup that raises an error drops the whole report, so those cases expect no entry. Both
    // cases whose error text mentions memory still expect the report to fire.
    const std::vector<key_case> cases = {
        {"one token, elements in document order", "<sch:key name='c' match='item' use='@cat'/>",
         "count(key('c', 'b')) = 2 and key('c', 'b')[1]/@id = 'i1' and key('c', 'b')[2]/@id = 'i2'", true},
        {"a value from the context", "<sch:key name='c' match='item' use='@cat'/>",
         "count(key('c', ref/@to)) = 2", true},
        {"a token given twice by one element counts once", "<sch:key name='c' match='item' use='@cat'/>",
         "count(key('c', 'a')) = 2", true},
        {"the looked-up value is not split", "<sch:key name='c' match='item' use='@cat'/>",
         "count(key('c', 'x y')) = 0 and count(key('c', 'y')) = 1", true},
        {"a key given by text gives every match that token", "<sch:key name='t' match='item'>shared</sch:key>",
         "count(key('t', 'shared')) = 4", true},
        {"the first of two keys of one name is used",
         "<sch:key name='c' match='item' use='@id'/><sch:key name='c' match='item' use='@cat'/>",
         "count(key('c', 'i1')) = 1 and count(key('c', 'b')) = 0", true},
        {"an undeclared key is an error of the call (a report does not fire)", "<sch:key name='c' match='item' use='@cat'/>",
         "count(key('nothing', 'a')) = 0", false},
        {"an empty key name likewise", "<sch:key name='c' match='item' use='@cat'/>", "count(key('', 'a')) = 0", false},
        {"attributes a match selects are ignored", "<sch:key name='c' match='item/@cat' use='.'/>",
         "count(key('c', 'a')) = 0", true},
        {"a match with a leading slash is kept as written", "<sch:key name='c' match='/doc/item' use='@id'/>",
         "key('c', 'i3')/@cat = 'a a'", true},
        {"a key in the XSLT namespace is a key",
         "<xsl:key xmlns:xsl='http://www.w3.org/1999/XSL/Transform' name='c' match='item' use='@id'/>",
         "count(key('c', 'i4')) = 1", true},
        {"a match out of document order still answers in document order",
         "<sch:key name='c' match=\"(//item[@id = 'i3'], //item[@id = 'i1'])\" use=\"'same'\"/>",
         "count(key('c', 'same')) = 2 and key('c', 'same')[1]/@id = 'i1'", true},
        {"an element matched twice is answered once",
         "<sch:key name='c' match='(//item[1], //item[1], //item[2])' use='@cat'/>",
         "count(key('c', 'b')) = 2 and count(key('c', 'a')) = 1", true},
        {"elements the match makes live as long as the table",
         "<sch:key name='c' match=\"(element made { attribute k { 'v' } }, //item[1])\" use='@k | @id'/>",
         "name(key('c', 'v')) = 'made' and key('c', 'i1')/@cat = 'a b'", true},
        {"a failing use leaves its element out", "<sch:key name='c' match='item' use='1 idiv 0'/>",
         "count(key('c', '')) = 0", true},
        // An error raised in words that say memory ran out is no lost memory.
        {"so does a use whose error says memory ran out",
         "<sch:key name='c' match='item' use=\"error((), 'out of memory')\"/>", "count(key('c', '')) = 0", true},
        {"a looked-up value whose error says memory ran out looks up nothing",
         "<sch:key name='c' match='item' use='@cat'/>", "count(key('c', error((), 'Out of memory'))) = 0", true},
    };
    // SCOPED_TRACE tags any failure with the case's description.
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<entry> got = run(schema(c.keys + rule("/doc", report_if(c.test, "fired"))), doc);
        // A report that fires adds exactly one entry, so the expected size is 1 or 0.
        EXPECT_EQ(got.size(), c.fires ? 1u : 0u);
    }
}

TEST(SchKey, ManyLookupsOverALargeTable) {
    // Every item finds itself and its twin through the key; the rule runs
    // once per item, so the table is built once and read many times.
    std::string doc = "<doc>";
    // i % 1000 gives codes c0 to c999, each used twice; for example, items 0 and 1000 both get c0,
    // so every lookup finds exactly two items.
    for (int i = 0; i < 2000; i++) doc += "<item code='c" + std::to_string(i % 1000) + "'/>";
    doc += "</doc>";
    std::vector<entry> got = run(schema("<sch:key name='by-code' match='item' use='@code'/>" +
                                        rule("item", assert_that("count(key('by-code', @code)) = 2", "twin"))),
                                 doc);
    // An assert adds an entry only when it fails, so an empty result means every item found its
    // twin.
    EXPECT_TRUE(got.empty());
}

// Ignores its arguments and user data and returns a freshly allocated copy of the same text on
// every call.
char* user_key(const char**, int, void*) { return strdup("user function"); }

TEST(SchKey, KeyExistsOnlyDuringTheRun) {
    schema_ptr s = compile(schema("<sch:key name='k' match='item' use='@id'/>" +
                                  rule("item", assert_that("key('k', @id)", "keyed"))));
    document_ptr d = parse("<doc><item id='1'/></doc>");
    // A result of 1 means the run passed: the one item finds itself through key 'k'.
    EXPECT_EQ(quorvel_schematron_valid(s.get(), d.get()), 1);
    // Outside a run no key() is defined, so the evaluation yields no result.
    quorvel_xpath_result* r = quorvel_xpath_eval(d.get(), nullptr, "key('k', '1')");
    EXPECT_EQ(r, nullptr) << "key() must not outlive the run";
    quorvel_xpath_result_free(r);

    // A document's own key() gives way during a run and comes back after,
    // also when its registry was built before the run.
    ASSERT_EQ(quorvel_xpath_register_function(d.get(), "key", user_key, nullptr), 0);
    r = quorvel_xpath_eval(d.get(), nullptr, "key('k', '1')");
    EXPECT_NE(r, nullptr);
    quorvel_xpath_result_free(r);
    // This run shows only that validation still passes; the user function's non-empty string would
    // also satisfy the assert.
    EXPECT_EQ(quorvel_schematron_valid(s.get(), d.get()), 1);
    r = quorvel_xpath_eval(d.get(), nullptr, "key('k', '1')");
    ASSERT_NE(r, nullptr);
    char* text = quorvel_xpath_result_string(r);
    // The text proves that the document's function, not the schema's key, answered after the run.
    EXPECT_STREQ(text, "user function");
    quorvel_free_string(text);
    quorvel_xpath_result_free(r);

    // Runs of a schema without keys leave the document's functions alone.
    schema_ptr plain = compile(schema(rule("item", assert_that("key('k', '1') = 'user function'", "user key"))));
    EXPECT_EQ(quorvel_schematron_valid(plain.get(), d.get()), 1);
}

}  // namespace
