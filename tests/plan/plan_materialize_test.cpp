// Materialize parses its document without what only later questions about
// it would read, and drops it: its results, statuses and error reports must
// be those of a walk of the document quorvel_parse_string makes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "plan/plan_gen.h"
#include "plan/plan_spec.h"
#include "support/failing_alloc.h"

namespace {

using plantest::plan_builder;

// Every answer of a value and its subtree, one line per value.
void describe(const quorvel_plan_value* v, int depth, std::string* out) {
    // One line per value: depth spaces of indent, then kind, name and string (a dash for null),
    // then position after @, order index after #, and node kind after k.
    const char* name = quorvel_plan_value_name(v);
    const char* text = quorvel_plan_value_string(v);
    *out += std::string(depth, ' ') + std::to_string(quorvel_plan_value_kind(v)) + " " + (name ? name : "-") + " " +
            (text ? text : "-") + " @" + std::to_string(quorvel_plan_value_position(v)) + " #" +
            std::to_string(quorvel_plan_value_order_index(v)) + " k" + std::to_string(quorvel_plan_value_node_kind(v));
    if (size_t n = quorvel_plan_value_attribute_count(v)) {
        // Offsets take one entry more than there are attributes.
        std::vector<char> names(4096), values(4096);
        std::vector<size_t> name_at(n + 1), value_at(n + 1);
        // A nonzero return is written as a marker instead of the pairs, so the two routes must
        // also agree on whether the snapshot was read.
        if (quorvel_plan_value_attributes_snapshot(v, names.data(), names.size(), name_at.data(), values.data(),
                                                   values.size(), value_at.data()) != 0)
            *out += " <attributes not read>";
        else
            for (size_t i = 0; i < n; i++)
                *out += std::string(" ") + (names.data() + name_at[i]) + "=" + (values.data() + value_at[i]);
    }
    *out += "\n";
    // Children follow in index order, one level deeper.
    for (size_t i = 0; i < quorvel_plan_value_count(v); i++) describe(quorvel_plan_value_at(v, i), depth + 1, out);
}

// The status, every value and the written form of a result.
std::string answers(const quorvel_plan* plan, quorvel_plan_value* r, int st) {
    // The status line comes first, so a null result compares as that line alone.
    std::string out = "status " + std::to_string(st) + "\n";
    if (!r) return out;
    describe(r, 0, &out);
    int written = 0;
    // The serializer's status follows the text in parentheses.
    out += plangen::take(quorvel_plan_serialize(plan, r, &written)) + " (" + std::to_string(written) + ")";
    // answers frees the result, so callers must not use r afterwards.
    quorvel_plan_result_free(r);
    return out;
}

std::string by_materialize(const quorvel_plan* plan, const std::string& xml) {
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
    return answers(plan, r, st);
}

std::string by_parse_and_walk(const quorvel_plan* plan, const std::string& xml) {
    int st = 0;
    quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &st);
    // A parse failure gives the same one-line form that answers writes for a null result, so a
    // materialize that fails with the same status compares equal.
    if (!doc) return "status " + std::to_string(st) + "\n";
    // The walk starts at the document root. The result is described and freed before the document
    // is freed.
    quorvel_plan_value* r = quorvel_plan_walk(doc, quorvel_document_root(doc), plan, &st);
    std::string out = answers(plan, r, st);
    quorvel_document_free(doc);
    return out;
}

// Plans that read much of a document: every element walked again with its
// attributes and own text; children as raw XML; lists picked by a
// predicate, typed leaves, text rows and CDATA.
std::vector<quorvel_plan*> plans() {
    std::vector<quorvel_plan*> out;
    {
        plan_builder b;
        b.element("all", QUORVEL_PLAN_OWN_TEXT);
        for (const char* a : {"a", "b", "id", "xml:lang", "p:q"}) b.attr(0, a, 2);
        b.child(0, "any", 7, 0, 0);
        out.push_back(b.build());
    }
    {
        plan_builder b;
        b.element("raw");
        b.child(0, "any", 7, 0, -1);
        out.push_back(b.build());
    }
    {
        plan_builder b;
        b.element("picked", QUORVEL_PLAN_TEXT_ROWS | QUORVEL_PLAN_TEXT_CDATA);
        b.element("inner", QUORVEL_PLAN_OWN_TEXT);
        b.attr(1, "c");
        // The predicate value is the decoded form of c='&lt;&amp;&gt;', which several documents
        // below give to a y element.
        b.predicate(b.child(0, "y", 2), "c", "<&>");
        b.child(0, "n", 1, 1);
        b.child(0, "t", 5);
        // child returns a reference to the new row, so its namespace mode can be overwritten in
        // place.
        b.child(0, "z", 3, 0, 1).ns_mode = 0;
        out.push_back(b.build());
    }
    return out;
}

// Order records past the length from which the input is copied into the
// document's reserved range.
std::string large_document() {
    std::string xml = "<orders xmlns:p='urn:p'>\r\n";
    // Records are appended until the text reaches 3u << 19 = 1,572,864 bytes. Each record ends
    // with CRLF and has a p:z element bound on the root.
    for (int i = 0; xml.size() < (3u << 19); i++) {
        std::string n = std::to_string(i);
        xml += "<order id='o" + n + "' a='x&amp;" + n + "'><n>" + n + "</n><y c='&lt;&amp;&gt;'>" + n +
               "</y><p:z b='" + n + "'>t&#65;</p:z><note>leave at the door</note></order>\r\n";
    }
    return xml + "</orders>";
}

std::string deep_chain(int depth) {
    std::string xml;
    // deep_chain(2) gives <z a='0'><z a='1'></z></z>.
    for (int i = 0; i < depth; i++) xml += "<z a='" + std::to_string(i) + "'>";
    for (int i = 0; i < depth; i++) xml += "</z>";
    return xml;
}

std::string utf16(const std::string& ascii, bool big_endian) {
    // A byte-order mark, then each byte widened to two with the zero byte first for big-endian and
    // second for little-endian. This is proper UTF-16 only for ASCII input.
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += big_endian ? '\0' : c;
        out += big_endian ? c : '\0';
    }
    return out;
}

TEST(PlanMaterialize, SameValuesAsWalkingTheParsedDocument) {
    // ASCII only, so utf16 encodes it faithfully.
    const std::string mixed = "<x a='1'>t<y c='&lt;&amp;&gt;'>yes</y><y c='no'>no</y><n>42</n></x>";
    struct doc_case {
        const char* what;
        std::string xml;
    };
    const doc_case cases[] = {
        {"references in attribute values and text, decoded on reading",
         "<x a='1&amp;2' b=\"&#65;&#x42;\"><y c='&lt;&amp;&gt;'>a&amp;b</y><y c='plain'/></x>"},
        {"entities and a default from the internal subset",
         "<!DOCTYPE x [<!ENTITY e 'ee'><!ATTLIST y b CDATA 'dflt'>]><x a='&e;'><y c='&lt;&amp;&gt;'>&e;</y></x>"},
        {"namespaces declared on the root and below",
         "<p:x xmlns:p='urn:p' xmlns='urn:d' p:q='1'><y xmlns:p='urn:other' p:q='2' c='&lt;&amp;&gt;'>v</y>"
         "<z xmlns=''>w</z></p:x>"},
        {"comments, processing instructions, CDATA and text rows",
         "<?xml version='1.0'?><!--c--><x><?p d?>t1<![CDATA[<c>]]><t>x</t><!--d-->t2<z><n>7</n></z></x><!--e-->"},
        {"CR LF line ends and a byte-order mark", "\xEF\xBB\xBF<x a='1'>\r\n<y c='&lt;&amp;&gt;'>a\r\nb</y>\r\n</x>"},
        {"names and text beyond ASCII", "<x \xC3\xA9t\xC3\xA9='\xE2\x82\xAC'><y c='&lt;&amp;&gt;'>\xF0\x9F\x98\x80</y></x>"},
        {"many attributes on one tag",
         "<x a='1' b='2' c='3' d='4' e='5' f='6' g='7' h='8' i='9' j='10' k='11' l='12' m='13' id='14'><y/></x>"},
        {"UTF-16, little-endian", utf16(mixed, false)},
        {"UTF-16, big-endian", utf16(mixed, true)},
        {"a deep chain", deep_chain(200)},
        {"a document past the reserved-copy length", large_document()},
    };
    std::vector<quorvel_plan*> built = plans();
    for (quorvel_plan* plan : built) ASSERT_NE(plan, nullptr);
    for (const doc_case& c : cases) {
        for (size_t p = 0; p < built.size(); p++) {
            // The parse-and-walk route must itself succeed (its text starts with "status 0")
            // before materialize is held to the same text.
            std::string expected = by_parse_and_walk(built[p], c.xml);
            EXPECT_EQ(expected.rfind("status 0\n", 0), 0u) << c.what << ", plan " << p << ": " << expected;
            EXPECT_EQ(by_materialize(built[p], c.xml), expected) << c.what << ", plan " << p;
        }
    }
    for (quorvel_plan* plan : built) quorvel_plan_free(plan);
}

TEST(PlanMaterialize, SameValuesOnGeneratedPlansAndDocuments) {
    // A fixed seed, so a failure replays exactly; the message gives the round and the document.
    std::mt19937 rng(1211);
    plangen::chooser choose = plangen::seeded(rng);
    size_t compared = 0;
    for (int round = 0; round < 1500; round++) {
        plangen::spec_holder holder;
        int st = 0;
        quorvel_plan* plan = plangen::make_plan(choose, &holder, &st);
        if (!plan) continue;
        std::string xml = plangen::make_document(choose);
        std::string expected = by_parse_and_walk(plan, xml);
        ASSERT_EQ(by_materialize(plan, xml), expected) << "round " << round << ", document " << xml;
        // Counts rounds where the walk route succeeded. Requiring more than 500 of 1500 stops the
        // test from passing on mostly failing inputs.
        compared += expected.rfind("status 0\n", 0) == 0;
        quorvel_plan_free(plan);
    }
    EXPECT_GT(compared, 500u);
}

// A failed parse reports what quorvel_parse_string reports: status, text
// and position of the error.
TEST(PlanMaterialize, FailsAsTheParserDoes) {
    std::string late_error = large_document();
    // "</orders>" is nine bytes, so the unclosed tag lands just before the closing tag, after more
    // than 1.5 MB of well-formed input.
    late_error.insert(late_error.size() - 9, "<broken");
    // The explicit length of 10 keeps the embedded NUL, which the C-string constructor would stop
    // at.
    const std::string cases[] = {
        "<a><b></a>",
        std::string("<a>x\0y</a>", 10),
        "<a>\xFF</a>",
        "<!-- c -->",
        "<a/><b/>",
        "  ",
        "<a b=1/>",
        "<a><!-- open</a>",
        "<a><?p never closed</a>",
        std::string("\xFF\xFE<\0a\0", 6),
        late_error,
    };
    plan_builder b;
    b.element("r");
    b.child(0, "any", 7, 0, 0);
    quorvel_plan* plan = b.build();
    ASSERT_NE(plan, nullptr);
    for (const std::string& xml : cases) {
        int parse_status = 0;
        EXPECT_EQ(quorvel_parse_string(xml.data(), xml.size(), &parse_status), nullptr) << xml;
        std::string parse_error = quorvel_last_error() ? quorvel_last_error() : "";
        int parse_line = 0, parse_column = 0;
        quorvel_last_error_position(&parse_line, &parse_column);
        // Replaces the parser's message, so materialize must report its own. A materialize that
        // left the error untouched would otherwise match by inheriting it.
        quorvel_set_last_error("not reported");
        int st = 0;
        EXPECT_EQ(quorvel_plan_materialize(xml.data(), xml.size(), plan, &st), nullptr) << xml;
        EXPECT_EQ(st, parse_status) << xml;
        EXPECT_EQ(std::string(quorvel_last_error() ? quorvel_last_error() : ""), parse_error) << xml;
        int line = 0, column = 0;
        quorvel_last_error_position(&line, &column);
        EXPECT_EQ(line, parse_line) << xml;
        EXPECT_EQ(column, parse_column) << xml;
    }
    int st = 0;
    // A zero length is refused with status -2 even though the pointer addresses a complete tag.
    EXPECT_EQ(quorvel_plan_materialize("<a/>", 0, plan, &st), nullptr);
    EXPECT_EQ(st, -2);
    quorvel_plan_free(plan);
}

TEST(PlanMaterialize, FailedAllocationsLeaveNothingBehind) {
    plan_builder b;
    b.element("r", QUORVEL_PLAN_OWN_TEXT);
    b.attr(0, "a");
    b.child(0, "any", 7, 0, 0);
    quorvel_plan* plan = b.build();
    ASSERT_NE(plan, nullptr);
    const std::string xml = "<!DOCTYPE x [<!ENTITY e 'ee'>]><x a='&e;' xmlns:p='urn:p'><p:y a='1'>t&e;</p:y>" +
                            std::string(400, ' ') + "</x>";
    bool done = false;
    // Each round installs the hooks with countdown k and accepts either success with status 0 or
    // failure with -1 or -2. The loop ends at the first k for which materialize succeeds, or after
    // 300 rounds.
    for (int k = 0; k < 300 && !done; k++) {
        hooks::live = 0;
        hooks::countdown = k;
        quorvel_set_memory_management_functions(hooks::failing_alloc, hooks::counted_free);
        int st = 0;
        quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
        EXPECT_TRUE(r ? st == 0 : st == -1 || st == -2) << k << ": " << st;
        done = r != nullptr;
        quorvel_plan_result_free(r);
        quorvel_set_memory_management_functions(nullptr, nullptr);
        quorvel_explicit_cleanup();
        // For every k, live must be back to zero once the hooks are removed and cleanup has run.
        EXPECT_EQ(hooks::live, 0) << "after failing allocation " << k;
    }
    // Disarms the countdown for whatever runs after this test.
    hooks::countdown = -1;
    // Some k below 300 must have let materialize succeed, so the sweep ended on a run that
    // completed.
    EXPECT_TRUE(done);
    quorvel_plan_free(plan);
}

}  // namespace
