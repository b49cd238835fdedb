// Schematron over a document and over twice that document: rules whose
// tests look up the element a reference names (as DocBook's rules for
// linkend and otherterm do, and rules that look below each node they fire
// on) cost about twice as much, counted in nodes the XPath machine meets.
#include <string>
#include <vector>

#include "schematron/sch_support.h"
#include "xpath/xpath.h"

namespace {

using namespace schtest;

// Rules in the shape of DocBook 5's: a reference is checked by finding its
// target among every element with an xml:id, a note must not hold a note.
std::string reference_rules() {
    return schema("<sch:ns prefix='d' uri='urn:d'/>" +
                      rule("d:term[@ref]",
                           assert_that("local-name(//*[@xml:id=current()/@ref]) = 'entry' and "
                                       "namespace-uri(//*[@xml:id=current()/@ref]) = 'urn:d'",
                                       "a term names an entry")) +
                      rule("d:see[@to]", assert_that("//d:entry[@xml:id = current()/@to]", "see names an entry")) +
                      rule("d:note", assert_that("not(.//d:note)", "no note in a note")),
                  "queryBinding='xslt'");
}

// n sections, each with terms naming entries (one of them naming a
// section, which fails), a see reference and a note; entries at the end.
std::string article(int n) {
    std::string out = "<article xmlns='urn:d'>";
    for (int i = 0; i < n; i++) {
        std::string id = std::to_string(i);
        out += "<section xml:id='s" + id + "'><para><term ref='e" + id + "'>t</term> and <term ref='e" +
               std::to_string((i * 7) % n) + "'>u</term> <see to='e" + std::to_string((i + 1) % n) + "'/></para>" +
               "<note><para>n</para></note>" + (i == 0 ? "<para><term ref='s1'>bad</term></para>" : "") + "</section>";
    }
    for (int i = 0; i < n; i++) out += "<entry xml:id='e" + std::to_string(i) + "'>e</entry>";
    return out + "</article>";
}

struct measured {
    uint64_t visited;
    size_t failed;
};

measured measure(const std::string& schema_text, int n) {
    schema_ptr s = compile(schema_text);
    document_ptr d = parse(article(n));
    if (!s || !d) return {0, 0};
    xpath_vm_nodes_visited = 0;
    document_ptr report(quorvel_schematron_validate(s.get(), d.get()));
    uint64_t visited = xpath_vm_nodes_visited;
    size_t failed = 0;
    for (const entry& e : entries(report.get())) failed += e.kind == "failed-assert";
    return {visited, failed};
}

TEST(SchematronScale, ReferenceLookupsGrowLinearly) {
    measured one = measure(reference_rules(), 400);
    measured two = measure(reference_rules(), 800);
    // The one term that names a section fails, whatever the size.
    EXPECT_EQ(one.failed, 1u);
    EXPECT_EQ(two.failed, 1u);
    ASSERT_GT(one.visited, 0u);
    EXPECT_LE(two.visited, one.visited * 5 / 2) << one.visited << " nodes met for 400 sections, " << two.visited
                                                << " for 800";
}

}  // namespace
