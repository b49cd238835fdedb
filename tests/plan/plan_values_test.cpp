// Result values: accessors on NULL and out of range, the two snapshots,
// results spanning many chunks, and what result_free releases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plan/plan_spec.h"

namespace {

using plantest::plan_builder;

// The plan captures attributes id and k, leaf rows "a", and a "t" row of kind 5. Row 0 carries
// QUORVEL_PLAN_TEXT_ROWS. The result stays null if materialize fails, so each test asserts it
// before use.
struct result_fixture {
    quorvel_plan* plan = nullptr;
    quorvel_plan_value* result = nullptr;
    explicit result_fixture(const std::string& xml) {
        plan_builder b;
        b.element("r");
        b.attr(0, "id");
        b.attr(0, "k");
        b.child(0, "a", 1, 1);
        b.child(0, "t", 5);
        b.rows[0].flags = QUORVEL_PLAN_TEXT_ROWS;
        plan = b.build();
        int st = 0;
        result = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
    }
    // Freeing the result before the plan matches the order the other tests use.
    ~result_fixture() {
        quorvel_plan_result_free(result);
        quorvel_plan_free(plan);
    }
};

TEST(PlanValues, AccessorsAnswerNullAndOutOfRange) {
    // Every accessor answers a null value with 0 or null instead of failing.
    EXPECT_EQ(quorvel_plan_value_kind(nullptr), 0);
    EXPECT_EQ(quorvel_plan_value_name(nullptr), nullptr);
    EXPECT_EQ(quorvel_plan_value_string(nullptr), nullptr);
    EXPECT_EQ(quorvel_plan_value_count(nullptr), 0u);
    EXPECT_EQ(quorvel_plan_value_at(nullptr, 0), nullptr);
    EXPECT_EQ(quorvel_plan_value_attribute(nullptr, "x"), nullptr);
    long long i = 7;
    // value_int returns 1 for a null value and leaves *i untouched, still 7.
    EXPECT_EQ(quorvel_plan_value_int(nullptr, &i), 1);
    EXPECT_EQ(i, 7);
    result_fixture f("<x id='1'><a>5</a>t<a>z</a></x>");
    ASSERT_NE(f.result, nullptr);
    size_t n = quorvel_plan_value_count(f.result);
    // Three children: the two "a" leaves, then the kind-5 list.
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(quorvel_plan_value_at(f.result, n), nullptr);
    EXPECT_EQ(quorvel_plan_value_attribute(f.result, nullptr), nullptr);
    // "k" is a planned attribute, but the document has no k, so it reads as not captured.
    EXPECT_EQ(quorvel_plan_value_attribute(f.result, "k"), nullptr);
    const quorvel_plan_value* a2 = quorvel_plan_value_at(f.result, 1);
    EXPECT_EQ(quorvel_plan_value_int(a2, &i), 1);  // "z" did not convert
    // Returns 1 with a null output pointer, even though "5" would convert.
    EXPECT_EQ(quorvel_plan_value_int(quorvel_plan_value_at(f.result, 0), nullptr), 1);
    // 10 is the length of "<x id='1'>", the offset at which the first <a> begins. 1 is the length
    // of its text "5".
    EXPECT_EQ(quorvel_plan_value_position(quorvel_plan_value_at(f.result, 0)), 10u);
    EXPECT_EQ(quorvel_plan_value_length(quorvel_plan_value_at(f.result, 0)), 1u);
    // The kind-5 list holds the text leaves.
    const quorvel_plan_value* list = quorvel_plan_value_at(f.result, 2);
    EXPECT_EQ(quorvel_plan_value_kind(list), 2);
    EXPECT_EQ(quorvel_plan_value_node_kind(quorvel_plan_value_at(list, 0)), 1);
}

// Lookup by name finds exactly the captured name: not one that starts the
// same, is a prefix of it or extends it, nor the empty name.
TEST(PlanValues, AttributeLookupMatchesWholeNamesOnly) {
    plan_builder b;
    b.element("r");
    // The names overlap as prefixes of each other, so a lookup that matched by prefix would return
    // the wrong value.
    for (const char* name : {"d", "id", "date", "dates", "i"}) b.attr(0, name);
    quorvel_plan* plan = b.build();
    ASSERT_NE(plan, nullptr);
    // "date" is planned but absent from the document, so its lookup must return null even though
    // "dates" is present.
    const std::string xml = "<x i='1' dates='2' d='3' id='4'/>";
    int st = 0;
    quorvel_plan_value* r = quorvel_plan_materialize(xml.data(), xml.size(), plan, &st);
    ASSERT_NE(r, nullptr) << st;
    const struct {
        const char* name;
        const char* value;  // NULL: not captured
    } lookups[] = {
        {"d", "3"},    {"id", "4"},  {"dates", "2"}, {"i", "1"},    {"date", nullptr},
        {"da", nullptr}, {"idx", nullptr}, {"datesx", nullptr}, {"", nullptr}, {"D", nullptr},
    };
    for (const auto& l : lookups) {
        const char* got = quorvel_plan_value_attribute(r, l.name);
        if (l.value) EXPECT_STREQ(got, l.value) << l.name;
        else EXPECT_EQ(got, nullptr) << l.name;
    }
    quorvel_plan_result_free(r);
    quorvel_plan_free(plan);
}

TEST(PlanValues, ChildrenSnapshot) {
    result_fixture f("<x><a>5</a>t</x>");
    ASSERT_NE(f.result, nullptr);
    // Children: "a" (2 bytes) and the unnamed kind-5 list (1 byte).
    char names[8];
    size_t offsets[3];
    unsigned char tags[2];
    const quorvel_plan_value* kids[2];
    // Each call returns the name-buffer size it needs (3) and copies nothing when the buffer is
    // too small (2 bytes) or no offsets array is given. It returns 0 once the copy succeeds.
    EXPECT_EQ(quorvel_plan_value_children_snapshot(f.result, names, 2, offsets, tags, kids), 3u);
    EXPECT_EQ(quorvel_plan_value_children_snapshot(f.result, names, 8, nullptr, tags, kids), 3u);
    EXPECT_EQ(quorvel_plan_value_children_snapshot(f.result, names, 8, offsets, tags, kids), 0u);
    EXPECT_STREQ(names, "a");
    EXPECT_EQ(offsets[0], 0u);
    // The unnamed list child has offset size_t(-1). The extra offsets[2] marks the end of the
    // names, at 2.
    EXPECT_EQ(offsets[1], size_t(-1));
    EXPECT_EQ(offsets[2], 2u);
    EXPECT_EQ(tags[0], 1);
    EXPECT_EQ(kids[1], quorvel_plan_value_at(f.result, 1));
    // No children: 0 written into the first offset when all buffers are given.
    const quorvel_plan_value* leaf = quorvel_plan_value_at(f.result, 0);
    offsets[0] = 99;
    // For a value with no children and all buffers given, 0 is written into offsets[0] and 0 is
    // returned.
    EXPECT_EQ(quorvel_plan_value_children_snapshot(leaf, names, 0, offsets, tags, kids), 0u);
    EXPECT_EQ(offsets[0], 0u);
    offsets[0] = 99;
    EXPECT_EQ(quorvel_plan_value_children_snapshot(leaf, names, 0, nullptr, tags, kids), 0u);
    // A null value gives 0, the same as a copy that succeeded.
    EXPECT_EQ(quorvel_plan_value_children_snapshot(nullptr, names, 8, offsets, tags, kids), 0u);
}

TEST(PlanValues, AttributesSnapshot) {
    result_fixture f("<x id='12' k='v'/>");
    ASSERT_NE(f.result, nullptr);
    char names[16], values[16];
    size_t no[3], vo[3];
    // Sizes: names "id","k" = 5; values "12","v" = 5.
    EXPECT_EQ(quorvel_plan_value_attributes_snapshot(f.result, nullptr, 0, no, values, 16, vo), 5u);
    EXPECT_EQ(quorvel_plan_value_attributes_snapshot(f.result, names, 16, no, values, 16, nullptr), size_t(-1));
    EXPECT_EQ(quorvel_plan_value_attributes_snapshot(f.result, names, 4, no, values, 16, vo), size_t(-1));
    EXPECT_EQ(quorvel_plan_value_attributes_snapshot(f.result, names, 16, no, values, 16, vo), 0u);
    EXPECT_STREQ(names + no[1], "k");
    EXPECT_STREQ(values + vo[0], "12");
    // Both offset arrays end with the total bytes used, 5 each.
    EXPECT_EQ(no[2], 5u);
    EXPECT_EQ(vo[2], 5u);
}

TEST(PlanValues, ManyChunksFreedThroughTheRootOnly) {
    std::string xml = "<x>";
    // Twenty thousand leaves make the result span many chunks.
    for (int i = 0; i < 20000; i++) xml += "<a>" + std::to_string(i) + "</a>";
    xml += "</x>";
    result_fixture f(xml);
    ASSERT_NE(f.result, nullptr);
    // The count is 20000 leaves plus the kind-5 list.
    ASSERT_EQ(quorvel_plan_value_count(f.result), 20001u);
    long long v = 0;
    EXPECT_EQ(quorvel_plan_value_int(quorvel_plan_value_at(f.result, 19999), &v), 0);
    EXPECT_EQ(v, 19999);
    // A child owns nothing: freeing it leaves the result whole.
    quorvel_plan_result_free(const_cast<quorvel_plan_value*>(quorvel_plan_value_at(f.result, 0)));
    EXPECT_STREQ(quorvel_plan_value_string(quorvel_plan_value_at(f.result, 0)), "0");
    quorvel_plan_result_free(nullptr);
}

}  // namespace
