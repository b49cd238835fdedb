// Records of failed validations: kind, text, line and column per problem
// (the column just past the element's start tag, or past its end for
// incomplete content and bad text), the summary message, the report
// array, and the same records again when a handle validates twice.
#include <string>
#include <vector>

#include "relaxng/rng_support.h"

namespace {

using rngtest::element;
using rngtest::grammar;
using rngtest::record;

struct diagnosis_case {
    const char* what;
    std::string schema;
    std::string document;
    std::vector<record> expected;
};

// Empty-content element patterns for b and c. Joining them as kB + kC inside an element gives a
// content model that needs b and then c, which several cases below rely on.
const std::string kB = "<element name='b'><empty/></element>";
const std::string kC = "<element name='c'><empty/></element>";

// Loads the schema, parses the text and validates twice, checking that the second pass repeats the
// first pass's verdict, records and summary. If the schema does not load it returns no records and
// leaves *verdict and *message untouched, so the caller's verdict check fails.
std::vector<record> run(const std::string& schema, const std::string& text, int* verdict, std::string* message) {
    quorvel_rng* rng = rngtest::load(schema);
    if (!rng) return {};
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    EXPECT_NE(doc, nullptr) << text;
    *verdict = quorvel_rng_validate(rng, doc);
    // The records are copied before the second validation, so the comparison later in this
    // function sets the second pass against the first pass's output.
    std::vector<record> first = rngtest::records(rng);
    // The summary is null after a valid document (see AccessorsAndReport), so it is mapped to an
    // empty string before any comparison.
    const char* m = quorvel_rng_error(rng);
    *message = m ? m : "";
    // Validating again gives the same records and message.
    EXPECT_EQ(quorvel_rng_validate(rng, doc), *verdict);
    EXPECT_EQ(rngtest::records(rng), first) << text;
    m = quorvel_rng_error(rng);
    EXPECT_EQ(std::string(m ? m : ""), *message);
    // The document is freed before the validator handle that validated it.
    quorvel_document_free(doc);
    quorvel_rng_free(rng);
    return first;
}

// Each case must be invalid, yield exactly its expected records in order, and give a summary built
// from its first record.
TEST(RngDiagnostics, Records) {
    // Columns are 1-based and fall just past the tag they name. For "<a><b/><z/><c/></a>", z's
    // start tag covers columns 8 to 11, so the record gives 12. In "<a></a>" the end tag covers 4
    // to 7, so the incomplete record gives 8.
    const std::vector<diagnosis_case> cases = {
        {"root matching no start alternative",
         grammar("<choice><element name='a'><empty/></element>" + kB + kC + "</choice>"), "<z/>",
         {{1, "element \"z\" not allowed anywhere; expected element \"a\", \"b\" or \"c\"", 1, 5}}},
        {"root with another name", element("a", "<empty/>"), "<z/>",
         {{1, "element \"z\" not allowed anywhere; expected element \"a\"", 1, 5}}},
        {"children in the wrong order", element("a", kB + kC), "<a>\n<c/>\n<b/>\n</a>",
         {{3, "element \"c\" not allowed yet; missing required element \"b\"", 2, 5},
          {2, "element \"b\" not allowed here; expected the element end-tag", 3, 5}}},
        {"child named nowhere", element("a", kB + kC), "<a><b/><z/><c/></a>",
         {{1, "element \"z\" not allowed anywhere; expected element \"c\"", 1, 12}}},
        {"content ends early", element("a", kB + kC), "<a><b/></a>",
         {{4, "element \"a\" incomplete; missing required element \"c\"", 1, 12}}},
        {"incomplete choice", element("a", "<choice>" + kB + kC + "</choice>"), "<a></a>",
         {{4, "element \"a\" incomplete; expected element \"b\" or \"c\"", 1, 8}}},
        {"attribute value not in the list",
         element("a", "<attribute name='k'><choice><value>z</value><value>x</value><value>y</value></choice></attribute>"),
         "<a k='q'/>", {{7, "value of attribute \"k\" is invalid; must be equal to \"x\", \"y\" or \"z\"", 1, 11}}},
        {"missing attributes",
         element("a", "<attribute name='z'/><attribute name='a'/><attribute name='m'/>"), "<a/>",
         {{5, "element \"a\" missing required attributes \"a\", \"m\" and \"z\"", 1, 5}}},
        {"one missing attribute", element("a", "<attribute name='z'/>"), "<a/>",
         {{5, "element \"a\" missing required attribute \"z\"", 1, 5}}},
        {"attribute where none is allowed", element("a", "<empty/>"), "<a x='1'/>",
         {{6, "found attribute \"x\", but no attributes allowed here", 1, 11}}},
        {"attribute not allowed", element("a", "<attribute name='y'/>"), "<a y='1' x='1'/>",
         {{6, "attribute \"x\" not allowed", 1, 17}}},
        {"integer attribute", element("a", "<attribute name='n'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></attribute>"), "<a n='x'/>",
         {{7, "value of attribute \"n\" is invalid; must be an integer", 1, 11}}},
        {"decimal text", element("a", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='decimal'><param name='minInclusive'>5</param></data>"),
         "<a>3</a>", {{8, "character content of element \"a\" invalid; must be a decimal", 1, 9}}},
        {"value text", element("a", "<value>on</value>"), "<a>off</a>",
         {{8, "character content of element \"a\" invalid; must be equal to \"on\"", 1, 11}}},
        {"text under a choice of values", element("s", "<choice><value>a</value><value>b</value></choice>"),
         "<s>zzz</s>", {{8, "element \"s\": content mismatch", 1, 11}}},
        {"text behind a ref", grammar("<element name='s'><ref name='n'/></element>", "<define name='n'><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></define>"),
         "<s>12x</s>", {{8, "character content of element \"s\" invalid; must be an integer", 1, 11}}},
        {"list token", element("l", "<list><oneOrMore><data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='integer'/></oneOrMore></list>"), "<l>1 2 x</l>",
         {{8, "character content of element \"l\" invalid; token \"x\" invalid; must be an integer", 1, 13}}},
        {"text in an empty element", element("a", "<empty/>"), "<a>x</a>", {{8, "element \"a\" must be empty", 1, 9}}},
        {"text between child elements", element("a", kB), "<a>x<b/></a>",
         {{8, "element \"a\" contains character data but the content model allows none", 1, 13}}},
        {"child of a text-only element", element("a", "<text/>"), "<a><b/></a>",
         {{1, "element \"b\" not allowed anywhere; expected the element end-tag or text", 1, 8}}},
        {"one of an attribute choice", element("r", "<choice><attribute name='x'/><attribute name='y'/></choice>"),
         "<r/>", {{5, "attribute \"x\" is required but missing", 1, 5}}},
        {"error in a grandchild", element("a", "<element name='b'><element name='c'><attribute name='n'/></element></element>"),
         "<a>\n <b>\n  <c/>\n </b>\n</a>", {{5, "element \"c\" missing required attribute \"n\"", 3, 7}}},
        {"past the 64th child", element("a", "<zeroOrMore>" + kB + "</zeroOrMore>"),
         "<a>" + [] {
             // Seventy b children, well past 64. "<a>" plus 70 four-character tags is 283
             // characters, so "<c/>" covers columns 284 to 287 and its record gives column 288.
             std::string s;
             for (int i = 0; i < 70; i++) s += "<b/>";
             return s;
         }() + "<c/></a>",
         {{1, "element \"c\" not allowed anywhere; expected the element end-tag or element \"b\"", 1, 288}}},
    };
    for (const auto& c : cases) {
        // Starts at -1 rather than 0, so a schema that fails to load in run cannot pass the
        // verdict check.
        int verdict = -1;
        std::string message;
        std::vector<record> got = run(c.schema, c.document, &verdict, &message);
        EXPECT_EQ(verdict, 0) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
        if (!c.expected.empty()) {
            // The summary describes only the first record, even when there are several.
            const record& r = c.expected[0];
            // An undefined start names no column in the summary.
            int column = r.kind == 0 ? 0 : r.column;
            // The summary reads line, then column, then the message, for example "1:5: error:
            // element \"z\" not allowed anywhere; expected element \"a\"".
            std::string want = std::to_string(r.line) + ":" + std::to_string(column) + ": error: " + r.message;
            EXPECT_EQ(message, want) << c.what;
        }
    }
}

// Exercises the per-record accessors, the summary and the report array on one handle. It also
// covers out-of-range indexes, the reset after a valid document, and null arguments.
TEST(RngDiagnostics, AccessorsAndReport) {
    // Root a needs child b, which must carry attribute n, followed by child c.
    quorvel_rng* rng = rngtest::load(element("a", "<element name='b'><attribute name='n'/></element>" + kC));
    ASSERT_NE(rng, nullptr);
    // sizeof counts the terminating NUL, so the length passed is one less.
    const char ok[] = "<a><b n='1'/><c/></a>";
    quorvel_document* good = quorvel_parse_string(ok, sizeof ok - 1, nullptr);
    EXPECT_EQ(quorvel_rng_validate(rng, good), 1);
    EXPECT_EQ(quorvel_rng_error(rng), nullptr);
    EXPECT_EQ(quorvel_rng_error_count(rng), 0);
    // A non-null dummy value, so the check below can see the report call set the pointer to null
    // when there are no records.
    quorvel_rng_error_info* info = reinterpret_cast<quorvel_rng_error_info*>(1);
    EXPECT_EQ(quorvel_rng_error_report(rng, &info), 0);
    EXPECT_EQ(info, nullptr);

    // b lacks n and c never appears, giving two records. b's record comes first.
    const char bad[] = "<a>\n  <b/>\n</a>";
    quorvel_document* doc = quorvel_parse_string(bad, sizeof bad - 1, nullptr);
    EXPECT_EQ(quorvel_rng_validate(rng, doc), 0);
    ASSERT_EQ(quorvel_rng_error_count(rng), 2);
    EXPECT_STREQ(quorvel_rng_error_message(rng, 0), "element \"b\" missing required attribute \"n\"");
    EXPECT_EQ(quorvel_rng_error_line(rng, 0), 2);
    EXPECT_EQ(quorvel_rng_error_column(rng, 0), 7);
    EXPECT_STREQ(quorvel_rng_error_message(rng, 1), "element \"a\" incomplete; missing required element \"c\"");
    // An incomplete element is placed at its end.
    EXPECT_EQ(quorvel_rng_error_line(rng, 1), 1);
    EXPECT_EQ(quorvel_rng_error_column(rng, 1), 5);
    // Index 2 is one past the last record. The message accessor gives null and the line accessor
    // gives 0.
    EXPECT_EQ(quorvel_rng_error_message(rng, 2), nullptr);
    EXPECT_EQ(quorvel_rng_error_line(rng, 2), 0);
    // Casting -1 to size_t gives the largest index, and the column accessor answers 0 for it.
    EXPECT_EQ(quorvel_rng_error_column(rng, static_cast<size_t>(-1)), 0);
    // The summary is built from record 0 alone.
    EXPECT_STREQ(quorvel_rng_error(rng), "2:7: error: element \"b\" missing required attribute \"n\"");
    // The report holds one entry per record in the same order, with kind as a string such as
    // "missing-required-attr" or "incomplete".
    ASSERT_EQ(quorvel_rng_error_report(rng, &info), 2);
    EXPECT_STREQ(info[0].kind, "missing-required-attr");
    EXPECT_STREQ(info[0].element, "b");
    EXPECT_STREQ(info[1].kind, "incomplete");
    EXPECT_STREQ(info[1].element, "a");
    // The report and the column accessor agree on the same record.
    EXPECT_EQ(info[1].column, quorvel_rng_error_column(rng, 1));

    // A valid document afterwards clears everything.
    EXPECT_EQ(quorvel_rng_validate(rng, good), 1);
    // Validating the valid document again sets the count back to 0 and the summary back to null.
    EXPECT_EQ(quorvel_rng_error_count(rng), 0);
    EXPECT_EQ(quorvel_rng_error(rng), nullptr);

    // A null validator or a null document makes validation return 0. A null handle makes the
    // accessors return null or 0, and a null output pointer makes the report return 0.
    EXPECT_EQ(quorvel_rng_validate(nullptr, doc), 0);
    EXPECT_EQ(quorvel_rng_validate(rng, nullptr), 0);
    EXPECT_EQ(quorvel_rng_error(nullptr), nullptr);
    EXPECT_EQ(quorvel_rng_error_count(nullptr), 0);
    EXPECT_EQ(quorvel_rng_error_message(nullptr, 0), nullptr);
    EXPECT_EQ(quorvel_rng_error_report(nullptr, &info), 0);
    EXPECT_EQ(quorvel_rng_error_report(rng, nullptr), 0);
    // Both documents are freed before the validator that validated them.
    quorvel_document_free(doc);
    quorvel_document_free(good);
    quorvel_rng_free(rng);
}

}  // namespace
