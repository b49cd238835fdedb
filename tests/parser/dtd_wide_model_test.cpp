// Content models of hundreds of element types: the verdicts and messages on
// wide choices, sequences, nested groups, mixed content and prefixed names,
// and the work per child, which follows the places in the model a child's
// name can take, not the model's width.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "parser/parser.h"
#include "quorvel.h"

namespace {

struct outcome {
    int result;
    std::string message;
    uint64_t steps;  // content-model work of the validation
};

// Parses the text with flags 0, validates it against the document's own DTD and reports the
// verdict, the error message and how far the global counter `dtd_content_steps` moved during
// validation alone.
outcome validate(const std::string& text) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string_flags(text.data(), text.size(), 0, &status);
    EXPECT_NE(doc, nullptr) << text.substr(0, 300);
    // -9 matches neither expected verdict (0 or 1), so a parse failure also fails the row's result
    // check on top of the EXPECT above.
    if (!doc) return {-9, "", 0};
    quorvel_dtd_error error{};
    // The counter is read after parsing, so only the validation call's content-model work lands in
    // `steps`.
    const uint64_t before = dtd_content_steps;
    int r = quorvel_dtd_validate(doc, quorvel_document_get_dtd(doc), &error);
    // The message is copied into the string before the error is freed; a null message becomes "",
    // which is what every valid row expects.
    outcome o{r, error.message ? error.message : "", dtd_content_steps - before};
    quorvel_dtd_error_free(&error);
    quorvel_document_free(doc);
    return o;
}

// "p0|p1|...": names from..to-1 joined by sep, each followed by sign.
std::string names(const std::string& prefix, int from, int to, const char* sep, const char* sign = "") {
    std::string s;
    // The separator goes only before the second and later names, and an empty range yields "". For
    // example, names("e", 0, 2, ",", "?") gives "e0?,e1?".
    for (int i = from; i < to; i++) s += (i > from ? sep : "") + prefix + std::to_string(i) + sign;
    return s;
}

// For example, empties("e", 2) gives "<!ELEMENT e0 EMPTY><!ELEMENT e1 EMPTY>".
std::string empties(const std::string& prefix, int width) {
    std::string s;
    for (int i = 0; i < width; i++) s += "<!ELEMENT " + prefix + std::to_string(i) + " EMPTY>";
    return s;
}

// Tags come out in the listed order and duplicates repeat, so tags("e", {17, 17}) gives
// "<e17/><e17/>".
std::string tags(const std::string& prefix, std::initializer_list<int> which) {
    std::string s;
    for (int i : which) s += "<" + prefix + std::to_string(i) + "/>";
    return s;
}

// A document whose root r has the model and the children; every name with
// the prefixes e, f, p:e up to width is declared EMPTY, and x, h, t too.
std::string document(const std::string& model, const std::string& children, int width) {
    // The root declares xmlns:p as a #FIXED attribute and its start tag binds the same URI, so
    // every p:eN child has a bound prefix. Every child name used by the rows is declared, so a
    // rejection comes from r's model.
    return "<!DOCTYPE r [<!ELEMENT r " + model + ">" + empties("e", width) + empties("f", width) +
           empties("p:e", width) +
           "<!ELEMENT x EMPTY><!ELEMENT h EMPTY><!ELEMENT t EMPTY>"
           "<!ATTLIST r xmlns:p CDATA #FIXED 'urn:p'>]><r xmlns:p='urn:p'>" +
           children + "</r>";
}

// The rows' indices (399 as the last name, 200 as w / 2, 250 past the half) assume this width.
constexpr int kWidth = 400;

TEST(DtdWideModel, Verdicts) {
    const int w = kWidth;
    const std::string choice = "(" + names("e", 0, w, "|") + ")*";
    const std::string seq = "(" + names("e", 0, w, ",") + ")";
    const std::string optional_seq = "(" + names("e", 0, w, ",", "?") + ")";
    // A name in two branches: e5 and e7 stand in both halves.
    const std::string two_halves = "((" + names("e", 0, w / 2, "|") + "), (" + names("e", 0, w, "|") + ")+)";
    // One round is h, then one or more of e0..e199, then any number of f0..f199, then an optional
    // t; rounds repeat. e250 and any f before an e therefore break the required e group.
    const std::string nested =
        "(h, (" + names("e", 0, w / 2, "|") + ")+, (" + names("f", 0, w / 2, "|") + ")*, t?)+";
    // Each round is any number of (optional e, then x) pairs followed by exactly one f, so an e
    // not followed by x leaves the model wanting 'x'.
    const std::string deep = "((((" + names("e", 0, w, "|") + ")?, x)*, (" + names("f", 0, w, "|") + "))+)";
    const std::string mixed = "(#PCDATA|" + names("e", 0, w, "|") + ")*";
    const std::string prefixed = "(" + names("p:e", 0, w, "|") + ")+";
    // This is exactly the sequence model's full content.
    std::string all_in_order;
    for (int i = 0; i < w; i++) all_in_order += "<e" + std::to_string(i) + "/>";
    std::string all_but_middle;
    // Only e200 is skipped, so the sequence stalls there and the row expects 'e200' to be
    // required.
    for (int i = 0; i < w; i++)
        if (i != w / 2) all_but_middle += "<e" + std::to_string(i) + "/>";

    // A result of 1 means valid with an empty message. In the rows' "has N child(ren) but the
    // content model accepts M" messages, M is how many leading children matched before the first
    // child the model could not take. For example, in e1, e2, x, e3 the stray x is third, giving 4
    // and 2. "requires" names the first name the model still needed when the children ran out or
    // did not fit.
    const struct {
        const char* what;
        std::string model;
        std::string children;
        int result;
        std::string message;
    } rows[] = {
        {"choice, many names", choice, tags("e", {0, 399, 17, 17, 200, 3}), 1, ""},
        {"choice, none", choice, "", 1, ""},
        {"choice, stray child first", choice, "<x/>" + tags("e", {1, 2}), 0,
         "Element 'r' has 3 child(ren) but the content model accepts 0"},
        {"choice, stray child in the middle", choice, tags("e", {1, 2}) + "<x/>" + tags("e", {3}), 0,
         "Element 'r' has 4 child(ren) but the content model accepts 2"},
        {"choice, stray child last", choice, tags("e", {1, 2, 399}) + "<f1/>", 0,
         "Element 'r' has 4 child(ren) but the content model accepts 3"},
        {"choice once", "(" + names("e", 0, w, "|") + ")", tags("e", {250}), 1, ""},
        {"choice once, twice", "(" + names("e", 0, w, "|") + ")", tags("e", {250, 251}), 0,
         "Element 'r' has 2 child(ren) but the content model accepts 1"},
        {"choice once, none", "(" + names("e", 0, w, "|") + ")", "", 0, "Element 'r' content model requires 'e0'"},
        {"sequence, all in order", seq, all_in_order, 1, ""},
        {"sequence, one missing in the middle", seq, all_but_middle, 0, "Element 'r' content model requires 'e200'"},
        {"sequence, cut short", seq, tags("e", {0, 1, 2}), 0, "Element 'r' content model requires 'e3'"},
        {"sequence, wrong first", seq, tags("e", {1}), 0, "Element 'r' content model requires 'e0'"},
        {"optional names, some in order", optional_seq, tags("e", {3, 90, 91, 399}), 1, ""},
        {"optional names, none", optional_seq, "", 1, ""},
        {"optional names, out of order", optional_seq, tags("e", {3, 90, 89}), 0,
         "Element 'r' has 3 child(ren) but the content model accepts 2"},
        {"optional names, repeated", optional_seq, tags("e", {399, 399}), 0,
         "Element 'r' has 2 child(ren) but the content model accepts 1"},
        {"a name in both groups", two_halves, tags("e", {5, 5, 7, 399}), 1, ""},
        {"a name in both groups, first group empty-handed", two_halves, tags("e", {300, 5}), 0,
         "Element 'r' content model requires 'e0'"},
        {"a name in both groups, second group missing", two_halves, tags("e", {5}), 0,
         "Element 'r' content model requires 'e0'"},
        {"nested groups", nested, "<h/>" + tags("e", {0, 199}) + tags("f", {3}) + "<t/><h/>" + tags("e", {7}), 1, ""},
        {"nested groups, second round without its required group", nested, "<h/>" + tags("e", {0}) + "<t/><h/><t/>",
         0, "Element 'r' content model requires 'e0'"},
        {"nested groups, names of the second group first", nested, "<h/>" + tags("f", {0}), 0,
         "Element 'r' content model requires 'e0'"},
        {"nested groups, t twice", nested, "<h/>" + tags("e", {0}) + "<t/><t/>", 0,
         "Element 'r' has 4 child(ren) but the content model accepts 3"},
        {"nested groups, a name past the half", nested, "<h/>" + tags("e", {250}), 0,
         "Element 'r' content model requires 'e0'"},
        {"deep groups", deep, "<x/>" + tags("e", {4}) + "<x/>" + tags("f", {9}) + tags("e", {399}) + "<x/>" + tags("f", {0}),
         1, ""},
        {"deep groups, x missing", deep, tags("e", {4}) + tags("f", {9}), 0, "Element 'r' content model requires 'x'"},
        {"mixed, many names", mixed, "a" + tags("e", {399, 0}) + "b" + tags("e", {200}), 1, ""},
        {"mixed, stray child first", mixed, "<x/>" + tags("e", {0}), 0,
         "Element 'r' child 'x' is not allowed by the mixed content model"},
        {"mixed, stray child last", mixed, tags("e", {0, 1}) + "<f2/>", 0,
         "Element 'r' child 'f2' is not allowed by the mixed content model"},
        {"mixed without star", "(#PCDATA|" + names("e", 0, w, "|") + ")", tags("e", {9}), 0,
         "Element 'r' mixed content model allows no element children"},
        {"mixed, a name listed but not prefixed", "(#PCDATA|" + names("p:e", 0, w, "|") + ")*", tags("e", {9}), 0,
         "Element 'r' child 'e9' is not allowed by the mixed content model"},
        {"prefixed names", prefixed, tags("p:e", {0, 399, 12}), 1, ""},
        {"prefixed names, a local name", prefixed, tags("p:e", {0}) + tags("e", {1}), 0,
         "Element 'r' has 2 child(ren) but the content model accepts 1"},
        {"prefixed names, none", prefixed, "", 0, "Element 'r' content model requires 'p:e0'"},
    };
    // Every row is built at the same width, and SCOPED_TRACE tags any failing expectation with the
    // row's label.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        outcome o = validate(document(row.model, row.children, w));
        EXPECT_EQ(o.result, row.result);
        EXPECT_EQ(o.message, row.message);
    }
}

// Valid documents of 2,000 children, at width 50 and at width 800: the work
// per child must not follow the width (a scan of the model per child made
// it sixteen times as much).
TEST(DtdWideModel, WorkPerChildDoesNotFollowTheWidth) {
    // 2,000 is a multiple of five, so the five-child cycle below ends on a complete round.
    const int kChildren = 2000;
    const struct {
        const char* what;
        std::function<std::string(int)> model;
        std::function<std::string(int, int)> child;  // the i-th child at width w
    } shapes[] = {
        {"repeated choice", [](int w) { return "(" + names("e", 0, w, "|") + ")*"; },
         [](int i, int w) { return "<e" + std::to_string(i * 7 % w) + "/>"; }},
        {"choice between required names",
         [](int w) { return "(h, (" + names("e", 0, w / 2, "|") + ")+, (" + names("f", 0, w / 2, "|") + ")*, t?)+"; },
         [](int i, int w) {
             // Each five children form one full round of the nested model: h, two e names, one f
             // and t.
             switch (i % 5) {
                 case 0: return std::string("<h/>");
                 // Taking the index modulo w / 2 keeps the names inside the first half that the e
                 // and f groups list. At width 50 this is 0..24.
                 case 1: case 2: return "<e" + std::to_string(i * 7 % (w / 2)) + "/>";
                 case 3: return "<f" + std::to_string(i * 3 % (w / 2)) + "/>";
                 default: return std::string("<t/>");
             }
         }},
        {"repeated sequence of optional names", [](int w) { return "(" + names("e", 0, w, ",", "?") + ")+"; },
         [](int i, int w) { return "<e" + std::to_string(i * 7 % w) + "/>"; }},
        {"mixed content", [](int w) { return "(#PCDATA|" + names("e", 0, w, "|") + ")*"; },
         [](int i, int w) { return "<e" + std::to_string(i * 7 % w) + "/>text"; }},
        {"prefixed names", [](int w) { return "(" + names("p:e", 0, w, "|") + ")*"; },
         [](int i, int w) { return "<p:e" + std::to_string(i * 7 % w) + "/>"; }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        uint64_t per_child[2] = {0, 0};
        const int widths[2] = {50, 800};
        // The same shape and child generator run at both widths, so only the model's width changes
        // between the two measurements.
        for (int k = 0; k < 2; k++) {
            const int w = widths[k];
            std::string children;
            // With i * 7 % w the names jump around rather than ascending. For the repeated
            // sequence of optional names, each child that does not follow the previous one must
            // start a new round of the group.
            for (int i = 0; i < kChildren; i++) children += shape.child(i, w);
            outcome o = validate(document(shape.model(w), children, w));
            // ASSERT returns from the whole test, so after one invalid document the remaining
            // shapes go unmeasured.
            ASSERT_EQ(o.result, 1) << o.message;
            // Integer division truncates, so per-child work is a whole number of steps.
            per_child[k] = o.steps / kChildren;
        }
        // This allows up to twice the narrow width's per-child work plus 8 steps of slack. If the
        // narrow width costs 3 steps per child, the wide width may cost at most 14. Work that grew
        // with the 16-fold width would exceed that.
        EXPECT_LE(per_child[1], 2 * per_child[0] + 8) << per_child[0] << " then " << per_child[1];
    }
}

}  // namespace
