// XPath values: records and their free lists, node-set growth, carriers,
// string values, the conversions and both number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "xpath/xpath.h"
#include "xpath_test_support.h"

namespace {

using xpath_test::take;

// Returns its bytes unchanged; it only marks which table texts below are carriers rather than
// plain strings.
std::string carrier(const std::string& bytes) { return bytes; }

// Turns an integer into a node pointer. The tests below only store and compare these pointers and
// never read through them.
quorvel_node* fake_node(uintptr_t address) { return reinterpret_cast<quorvel_node*>(address); }

class XpathValues : public ::testing::Test {
protected:
    // Releasing the thread-local state before and after each test means the free-list counts
    // checked below start from what that test freed itself.
    void SetUp() override { quorvel_xpath_tls_release(); }
    void TearDown() override { quorvel_xpath_tls_release(); }
};

// A freed record is marked XPATH_FREED and goes on the list. Freeing it a second time leaves the
// count at 1, and the next xpath_result_new hands back the same record.
TEST_F(XpathValues, ResultFreeListKeepsThirtyTwoAndIgnoresASecondFree) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_STRING);
    ASSERT_NE(r, nullptr);
    // Four bytes hold "abc" and its terminator.
    r->value.string = static_cast<char*>(std::malloc(4));
    std::strcpy(r->value.string, "abc");
    xpath_result_free(r);
    EXPECT_EQ(r->kind, XPATH_FREED);
    xpath_result_free(r);  // a record already on the list is left alone
    EXPECT_EQ(g_xpath_tls.result_free_count, 1);
    // The reused record comes back with its number, exact-integer flag, type name and cached
    // string all cleared, even though it last held a string.
    quorvel_xpath_result* again = xpath_result_new(XPATH_NUMBER);
    EXPECT_EQ(again, r);
    EXPECT_EQ(again->value.number, 0.0);
    EXPECT_EQ(again->exact_integer_set, 0);
    EXPECT_EQ(again->type_name, nullptr);
    EXPECT_EQ(again->cached_string, nullptr);
    xpath_result_free(again);

    // The one listed record is taken by the first of these 40 allocations, so all 40 are freed
    // afterwards. The count stops at kXpathMaxFreeResults instead of reaching 40.
    std::vector<quorvel_xpath_result*> many;
    for (int i = 0; i < 40; i++) many.push_back(xpath_result_new(XPATH_BOOLEAN));
    for (auto* x : many) quorvel_xpath_result_free(x);
    EXPECT_EQ(g_xpath_tls.result_free_count, kXpathMaxFreeResults);
}

// Seventy sets freed fill the list to kXpathMaxFreeNodesets. A set taken back off the list is
// reset to an empty set on its inline slots.
TEST_F(XpathValues, NodeSetFreeListKeepsSixtyFour) {
    std::vector<quorvel_xpath_node_set*> sets;
    for (int i = 0; i < 70; i++) sets.push_back(xpath_nodeset_new());
    for (auto* s : sets) xpath_nodeset_free(s);
    EXPECT_EQ(g_xpath_tls.nodeset_free_count, kXpathMaxFreeNodesets);
    quorvel_xpath_node_set* s = xpath_nodeset_new();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->items, s->inline_items);
    EXPECT_EQ(s->count, 0u);
    EXPECT_EQ(s->capacity, kXpathInlineSlots);
    EXPECT_EQ(s->inline_items[0], nullptr);  // the link slot is cleared
    EXPECT_EQ(s->owns_carriers, 0);
    xpath_nodeset_free(s);
}

TEST_F(XpathValues, NodeSetGrowthAndLimits) {
    quorvel_xpath_node_set* s = xpath_nodeset_new();
    xpath_nodeset_add(s, fake_node(4095));  // never stored
    xpath_nodeset_add(s, nullptr);
    EXPECT_EQ(s->count, 0u);
    // Sixteen adds still fit the inline slots, so items keeps pointing at inline_items.
    for (uintptr_t i = 0; i < 16; i++) xpath_nodeset_add(s, fake_node(0x10000 + 16 * i));
    EXPECT_EQ(s->items, s->inline_items);
    xpath_nodeset_add(s, fake_node(0x20000));
    EXPECT_NE(s->items, s->inline_items);
    EXPECT_EQ(s->capacity, 32u);
    EXPECT_EQ(s->count, 17u);
    for (uintptr_t i = 0; i < 16; i++) EXPECT_EQ(s->items[i], fake_node(0x10000 + 16 * i));
    xpath_nodeset_free(s);

    // A set at the capacity limit keeps its items and takes no more; no
    // item is written, so the inline slots can stand in for the array.
    s = xpath_nodeset_new();
    s->count = s->capacity = kXpathMaxNodesetCapacity;
    EXPECT_EQ(xpath_nodeset_add(s, fake_node(0x30000)), s);
    EXPECT_EQ(s->count, kXpathMaxNodesetCapacity);
    // A capacity above the limit with count 0 is refused too: the set is returned and nothing is
    // added.
    s->capacity = kXpathMaxNodesetCapacity + 1;
    s->count = 0;
    EXPECT_EQ(xpath_nodeset_add(s, fake_node(0x30000)), s);
    EXPECT_EQ(s->count, 0u);
    // The capacity is put back to the inline size before the free, because items still points at
    // the inline slots.
    s->capacity = kXpathInlineSlots;
    xpath_nodeset_free(s);

    // A set made with capacity 100 starts on an allocated array, and xpath_nodeset_add_fast keeps
    // growing it: all 200 adds succeed.
    s = xpath_nodeset_new_with_capacity(100);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->capacity, 100u);
    EXPECT_NE(s->items, s->inline_items);
    for (int i = 0; i < 200; i++) ASSERT_TRUE(xpath_nodeset_add_fast(s, fake_node(0x40000)));
    EXPECT_EQ(s->count, 200u);
    xpath_nodeset_free(s);
}

TEST_F(XpathValues, NumberToStringForms) {
    // Doubles and floats print as XPath casts them to strings: the shortest
    // digits that read back to the value, plainly from 1e-6 up to 1e6 and
    // with an exponent outside; under XPath 1.0 rules (text) whole numbers
    // below 2^53 always plainly, as typed doubles of the later languages
    // (typed, where it differs) with the exponent.
    struct row {
        // as_float selects single-precision digits. When typed is null, the typed form is expected
        // to equal text.
        double value;
        int as_float;
        const char* text;
        const char* typed = nullptr;
    } rows[] = {
        {NAN, 0, "NaN"}, {INFINITY, 0, "INF"}, {-INFINITY, 0, "-INF"}, {0.0, 0, "0"}, {-0.0, 0, "-0"},
        {1.0, 0, "1"}, {-7.0, 0, "-7"}, {0.5, 0, "0.5"}, {1.1, 0, "1.1"}, {0.1 + 0.2, 0, "0.30000000000000004"},
        {2.718281828459045, 0, "2.718281828459045"}, {123456.789, 0, "123456.789"},
        {123456789.5, 0, "1.234567895E8"}, {1e9 + 0.5, 0, "1.0000000005E9"},
        {2147483647.0, 0, "2147483647", "2.147483647E9"}, {-2147483648.0, 0, "-2147483648", "-2.147483648E9"},
        {1e10, 0, "10000000000", "1.0E10"}, {999999.0, 0, "999999"}, {1e6, 0, "1000000", "1.0E6"},
        {9007199254740991.0, 0, "9007199254740991", "9.007199254740991E15"}, {9007199254740992.0, 0, "9.007199254740992E15"},
        {1e18, 0, "1.0E18"}, {1e21, 0, "1.0E21"}, {-1.5e300, 0, "-1.5E300"}, {1.7976931348623157e308, 0,
        "1.7976931348623157E308"}, {0.000001, 0, "0.000001"}, {0.00001, 0, "0.00001"}, {9.5e-7, 0, "9.5E-7"},
        {1.5e-7, 0, "1.5E-7"}, {1e-300, 0, "1.0E-300"}, {5e-324, 0, "5.0E-324"}, {-0.001, 0, "-0.001"},
        // Floats: the shortest digits of single precision.
        {0.1, 1, "0.1"}, {1.1, 1, "1.1"}, {3.4028234663852886e38, 1, "3.4028235E38"}, {1e-7, 1, "1.0E-7"},
        {16777217.0, 1, "16777216", "1.6777216E7"}, {-0.0, 1, "-0"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // Every row is checked in the typed form. Only double rows are also checked with
        // xpath_number_to_string, which takes no float flag. For example, 1e6 gives "1000000"
        // there but "1.0E6" typed.
        EXPECT_EQ(take(xpath_number_to_string_xq_typed(nullptr, r.as_float, r.value)), r.typed ? r.typed : r.text);
        if (!r.as_float) {
            EXPECT_EQ(take(xpath_number_to_string(r.value)), r.text);
        }
    }
}

TEST_F(XpathValues, NumberTextsReadBackExactlyAndShortest) {
    // Random bit patterns: every finite double reads back from its text, and
    // no shorter precision would (a C library print at one digit less does
    // not read back).
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < 20000; i++) {
        // A xorshift step, so the bit patterns are random but the same on every run.
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double x;
        // The 64 state bits are reused as a double. NaNs, infinities and both zeros are skipped.
        std::memcpy(&x, &state, sizeof x);
        if (!std::isfinite(x) || x == 0) continue;
        std::string text = take(xpath_number_to_string(x));
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
        // Counts the significant digits before any 'E', skipping the sign, the point and leading
        // zeros. For example, "1.25E-7" counts 3.
        size_t digits = 0;
        bool leading = true;
        for (char ch : text.substr(0, text.find('E'))) {
            if (ch < '0' || ch > '9' || (leading && ch == '0')) continue;
            leading = false;
            digits++;
        }
        // Only exponent forms with at least two digits get the shortness check.
        if (text.find('E') == std::string::npos || digits < 2) continue;
        char shorter[40];
        // A precision of digits-2 prints digits-1 significant digits. For 3 digits that is "%.1e",
        // two digits, which must not read back to x.
        std::snprintf(shorter, sizeof shorter, "%.*e", static_cast<int>(digits) - 2, x);
        EXPECT_NE(std::strtod(shorter, nullptr), x) << text;
    }
}

// Decimals print plainly at any magnitude. -0.0 prints "0", and 12345678901234567890.0 prints the
// exact binary value of the double, 12345678901234567168.
TEST_F(XpathValues, DecimalsNeverTakeAnExponent) {
    struct row {
        double value;
        const char* text;
    } rows[] = {
        {1e20, "100000000000000000000"}, {12345678901234567890.0, "12345678901234567168"},
        {1e-7, "0.0000001"}, {-2.5e-8, "-0.000000025"}, {0.1 + 0.2, "0.30000000000000004"}, {-0.0, "0"},
        {42.0, "42"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(take(xpath_decimal_to_string(r.value)), r.text);
    }
}

// Whitespace is trimmed at both ends. Trailing letters, the empty string and blanks give NaN, and
// a leading point reads as a number.
TEST_F(XpathValues, StringToNumber) {
    struct row {
        const char* text;
        double value;  // NaN expected when NaN
    } rows[] = {
        {" 12 ", 12}, {"\t12\n", 12}, {"12a", NAN}, {"", NAN}, {"   ", NAN}, {"1e3", 1000},
        {"-0.5", -0.5}, {"abc", NAN}, {"12abc", NAN}, {".5", 0.5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // NaN never equals itself, so those rows are checked with isnan.
        double v = xpath_string_to_number(r.text);
        if (std::isnan(r.value))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, r.value);
    }
}

// A one-item node set holding a carrier with the given text.
quorvel_xpath_result* one_carrier(const std::string& text, bool sequence) {
    // The result holds one set whose owns_carriers flag is set for the synthesized text node added
    // below. is_sequence chooses between a sequence and a plain set, which the boolean rows
    // compare.
    quorvel_xpath_result* r = xpath_result_new(XPATH_NODESET);
    r->value.nodeset = xpath_nodeset_new();
    r->value.nodeset->owns_carriers = 1;
    r->value.nodeset->is_sequence = sequence;
    xpath_nodeset_add(r->value.nodeset, xpath_synth_text(text.data(), text.size()));
    return r;
}

// Each text becomes a one-item sequence, and value is what xpath_to_string must give for it. Some
// carriers give only part of their text, and others come back whole.
TEST_F(XpathValues, CarrierStringValues) {
    struct row {
        std::string text;
        std::string value;
    } rows[] = {
        {"plain", "plain"},
        {carrier("\x03" "Aid\x01x7"), "x7"},
        {carrier("\x03" "Aid"), ""},
        {carrier("\x03" "E"), ""},
        {carrier("\x03" "E2024-01-02"), "2024-01-02"},
        {carrier("\x03" "FNaN"), "NaN"},
        {carrier("\x03" "F1.5"), "1.5"},
        {carrier("\x03" "FRconcat#2"), "\x03" "FRconcat#2"},
        {carrier("\x03" "Bt"), "true"},
        {carrier("\x03" "Bfalse"), "false"},
        {carrier("\x03" "N42"), "42"},
        {carrier("\x03" "D1.50"), "1.50"},
        {carrier("\x03" "dPT1H"), "PT1H"},
        {carrier("\x03" "MAP\x02" "a\x01" "1"), "\x03" "MAP\x02" "a\x01" "1"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // Every row builds and frees its own result, so one row's carrier cannot affect the next.
        quorvel_xpath_result* res = one_carrier(r.text, true);
        EXPECT_EQ(take(xpath_to_string(res)), r.value);
        xpath_result_free(res);
    }
}

// The empty string is false both as a sequence item and alone in a plain set. Non-empty text is
// true either way.
TEST_F(XpathValues, EffectiveBooleanValue) {
    struct row {
        std::string text;
        bool sequence;
        int value;
    } rows[] = {
        {"", true, 0},   // the string item ""
        {"", false, 0},  // the same item alone in a plain set (the focus as "[.]" gives it)
        {"x", false, 1},
        {"x", true, 1},
        {carrier("\x03" "Bf"), true, 0},
        {carrier("\x03" "Bt"), true, 1},
        {carrier("\x03" "D0.0"), true, 0},
        {carrier("\x03" "N0"), true, 0},
        {carrier("\x03" "ONaN"), true, 0},
        {carrier("\x03" "N3"), true, 1},
        {carrier("\x03" "E"), true, 1},
        {carrier("\x03" "MAP"), true, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        quorvel_xpath_result* res = one_carrier(r.text, r.sequence);
        EXPECT_EQ(xpath_to_boolean(res), r.value);
        xpath_result_free(res);
    }
    // A number is false only for NaN or zero, so -2 is true.
    quorvel_xpath_result* n = xpath_result_new(XPATH_NUMBER);
    n->value.number = NAN;
    EXPECT_EQ(xpath_to_boolean(n), 0);
    n->value.number = -2;
    EXPECT_EQ(xpath_to_boolean(n), 1);
    xpath_result_free(n);
    // A node-set result with nothing added is false, converts to NaN and gives an empty string. A
    // null result also gives an empty string.
    quorvel_xpath_result* empty = xpath_result_new(XPATH_NODESET);
    EXPECT_EQ(xpath_to_boolean(empty), 0);
    EXPECT_TRUE(std::isnan(xpath_to_number(empty)));
    EXPECT_EQ(take(xpath_to_string(empty)), "");
    xpath_result_free(empty);
    EXPECT_EQ(take(xpath_to_string(nullptr)), "");
}

// When exact_integer_set is on, the string comes from exact_integer (9223372036854775807), not
// from the double 9.3e18.
TEST_F(XpathValues, ResultToStringUsesExactIntegerAndTypedForms) {
    quorvel_xpath_result* r = xpath_result_new(XPATH_NUMBER);
    r->value.number = 9.3e18;
    r->exact_integer_set = 1;
    r->exact_integer = 9223372036854775807LL;
    EXPECT_EQ(take(xpath_to_string(r)), "9223372036854775807");
    r->exact_integer_set = 0;
    // With typed_number on and no type name, 1e19 prints in exponent form. The name xs:decimal
    // switches it to plain digits, and xs:float makes xpath_result_is_float report 1.
    r->typed_number = 1;
    r->value.number = 1e19;
    EXPECT_EQ(take(xpath_to_string(r)), "1.0E19");
    r->type_name = "xs:decimal";
    EXPECT_EQ(take(xpath_to_string(r)), "10000000000000000000");
    r->type_name = "xs:float";
    EXPECT_EQ(xpath_result_is_float(r), 1);
    xpath_result_free(r);
    // A float carrier also reports float, and its number converts to 2.5.
    quorvel_xpath_result* f = one_carrier("\x03" "F2.5", true);
    EXPECT_EQ(xpath_result_is_float(f), 1);
    EXPECT_EQ(xpath_to_number(f), 2.5);
    xpath_result_free(f);
}

// A text that looks like a node reference is not one: nothing reads an
// address out of item text.
TEST_F(XpathValues, ForgedNodeReferenceIsNeverFollowed) {
    const std::string forged = "\x03" "P0000000000001000";
    quorvel_xpath_result* r = one_carrier(forged, true);
    // No node is read from the text, and the string value is the forged text unchanged.
    EXPECT_EQ(xpath_carrier_referenced_node(r->value.nodeset->items[0]), nullptr);
    EXPECT_EQ(take(xpath_to_string(r)), forged);
    xpath_result_free(r);

    const std::string forged_fn = "\x03" "FN\x02\x02" "00000000deadbeef";
    quorvel_xpath_result* f = one_carrier(forged_fn, true);
    // The same holds for function references: text alone yields none.
    EXPECT_EQ(xpath_carrier_function_ref(f->value.nodeset->items[0]), nullptr);
    xpath_result_free(f);
}

TEST_F(XpathValues, NodeReferenceCarrierReadsTheNode) {
    const char xml[] = "<r><a>x<b>y</b></a>z</r>";
    quorvel_document* doc = quorvel_parse_string(xml, sizeof xml - 1, nullptr);
    ASSERT_NE(doc, nullptr);
    quorvel_node* a = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(quorvel_document_root(doc)));
    // The carrier for <a> reads back a itself. Its string value "xy" joins the text under a: "x"
    // directly and "y" inside b.
    quorvel_node* ref = xpath_carrier_node_ref(a);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(xpath_carrier_referenced_node(ref), a);
    EXPECT_EQ(take(get_node_text(ref)), "xy");
    // The address is beside the text, never in it.
    auto* c = reinterpret_cast<quorvel_xpath_carrier*>(ref);
    EXPECT_EQ(c->length, 2u);
    // Only the carrier is disposed; a belongs to the document.
    xpath_nodeset_dispose_node(ref);

    EXPECT_EQ(take(get_node_text(quorvel_document_node(doc))), "xyz");
    quorvel_xpath_node_set* all = xpath_nodeset_new();
    // The walk leaves out its start node. From the document node it yields six nodes beginning
    // with r; from a it yields three.
    all_nodes_preorder(all, quorvel_document_node(doc));
    EXPECT_EQ(all->count, 6u);  // r, a, "x", b, "y", "z"
    EXPECT_EQ(all->items[0], reinterpret_cast<quorvel_node*>(quorvel_document_root(doc)));
    EXPECT_EQ(all->items[1], a);
    xpath_nodeset_free(all);
    all = xpath_nodeset_new();
    all_nodes_preorder(all, a);
    EXPECT_EQ(all->count, 3u);  // "x", b, "y"
    xpath_nodeset_free(all);
    quorvel_document_free(doc);
}

TEST_F(XpathValues, FunctionCarrierKeepsItsTreeAlive) {
    char message[256];
    quorvel_xpath_ast_node* root = xpath_parse_text("$a + 1", 6, message, sizeof message);
    ASSERT_NE(root, nullptr);
    quorvel_xpath_tree* tree = xpath_tree_new(root);
    // The carrier takes its own reference to tree, so the body stays readable after the caller
    // releases its reference.
    quorvel_node* fn = xpath_carrier_function("a", 1, tree, root);
    ASSERT_NE(fn, nullptr);
    xpath_tree_release(tree);  // the carrier's reference is the last one
    const quorvel_xpath_function_ref* ref = xpath_carrier_function_ref(fn);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->body->type, AST_OPERATOR);
    EXPECT_EQ(ref->body->number, OP_ADD);
    auto* c = reinterpret_cast<quorvel_xpath_carrier*>(fn);
    EXPECT_EQ(std::string(c->text, c->length), std::string("\x03" "FN\x02" "a\x02"));

    quorvel_xpath_node_set* s = xpath_nodeset_new();
    s->owns_carriers = 1;
    xpath_nodeset_add(s, fn);
    // The copy gets its own carrier and tree reference, so it keeps the OP_ADD body after the
    // source set and its carrier are freed.
    quorvel_xpath_node_set* copy = xpath_nodeset_deep_copy(s);
    xpath_nodeset_free(s);  // the copy holds its own carrier and tree reference
    ASSERT_EQ(copy->count, 1u);
    EXPECT_EQ(xpath_carrier_function_ref(copy->items[0])->body->number, OP_ADD);
    xpath_nodeset_free(copy);
}

TEST_F(XpathValues, DeepCopyDuplicatesOnlyWhatTheSourceOwns) {
    // The attribute is hand-built with calloc and strdup, and disposed at the end by
    // xpath_nodeset_dispose_node, since no set here frees it.
    auto* attr = static_cast<quorvel_xpath_attribute_node*>(std::calloc(1, sizeof(quorvel_xpath_attribute_node)));
    attr->kind = kXpathAttributeNode;
    attr->name = strdup("id");
    attr->value = strdup("7");
    quorvel_node* text = xpath_synth_text("abc", 3);
    quorvel_xpath_node_set* s = xpath_nodeset_new();
    s->owns_carriers = 1;  // but not the attribute, which another set owns
    xpath_nodeset_add(s, reinterpret_cast<quorvel_node*>(attr));
    xpath_nodeset_add(s, text);
    // The copy shares the attribute pointer but duplicates the text carrier. With owns_attributes
    // at 0, freeing the copy leaves the attribute alone.
    quorvel_xpath_node_set* copy = xpath_nodeset_deep_copy(s);
    ASSERT_EQ(copy->count, 2u);
    EXPECT_EQ(copy->items[0], reinterpret_cast<quorvel_node*>(attr));  // shared
    EXPECT_NE(copy->items[1], text);                                   // duplicated
    EXPECT_EQ(take(get_node_text(copy->items[1])), "abc");
    EXPECT_EQ(copy->owns_attributes, 0);
    xpath_nodeset_free(s);
    // The duplicated text still reads "abc" after the source set and its carrier are freed.
    EXPECT_EQ(take(get_node_text(copy->items[1])), "abc");
    xpath_nodeset_free(copy);
    xpath_nodeset_dispose_node(reinterpret_cast<quorvel_node*>(attr));
}

}  // namespace
