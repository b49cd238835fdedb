// Values against simple-type records as the schema compiler captures them:
// restriction chains, lists, unions, each facet, white-space normalisation
// and the pattern compiled once per record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "xsd/xsd.h"

namespace {

// Owns hand-built records, linked into one list like a schema's.
class XsdFacet : public ::testing::Test {
protected:
    xsd_simple_type* head = nullptr;
    std::vector<xsd_simple_type*> all;
    std::vector<std::unique_ptr<char[]>> strings;

    char* str(const char* s) {
        if (!s) return nullptr;
        strings.emplace_back(new char[strlen(s) + 1]);
        strcpy(strings.back().get(), s);
        return strings.back().get();
    }
    xsd_simple_type* make(const char* name, const char* base, bool listed = true) {
        auto* t = static_cast<xsd_simple_type*>(calloc(1, sizeof(xsd_simple_type)));
        t->name = str(name);
        t->base = str(base);
        t->length = t->min_length = t->max_length = t->total_digits = t->fraction_digits = -1;
        all.push_back(t);
        if (listed) {
            t->next = head;
            head = t;
        }
        return t;
    }
    void enums(xsd_simple_type* t, std::vector<const char*> values) {
        for (const char* v : values) {
            auto* e = static_cast<xsd_enum_value*>(calloc(1, sizeof(xsd_enum_value)));
            e->value = str(v);
            e->next = t->enumerations;
            t->enumerations = e;
            t->enumeration_count++;
        }
    }
    void members(xsd_simple_type* t, std::vector<const char*> names) {
        t->variety = XSD_VARIETY_UNION;
        t->member_names = static_cast<char**>(calloc(names.size() + 1, sizeof(char*)));
        for (size_t i = 0; i < names.size(); i++) t->member_names[i] = str(names[i]);
        t->member_count = static_cast<int64_t>(names.size());
    }
    int check(const xsd_simple_type* t, const char* value) { return xsd_valid_chain(head, t, value, 0); }
    int check(const char* name, const char* value) {
        const xsd_simple_type* t = xsd_find_simple(head, name);
        return t ? check(t, value) : -1;
    }
    void TearDown() override {
        for (xsd_simple_type* t : all) {
            xsd_simple_release_cache(t);
            for (xsd_enum_value* e = t->enumerations; e;) {
                xsd_enum_value* next = e->next;
                free(e);
                e = next;
            }
            free(t->member_names);
            free(t->member_inline);
            free(t);
        }
    }
};

struct value_case {
    const char* value;
    int expected;
};

#define EXPECT_VALUES(type, ...)                                                           \
    do {                                                                                   \
        for (const value_case& vc_ : std::vector<value_case>{__VA_ARGS__})                  \
            EXPECT_EQ(check(type, vc_.value), vc_.expected) << "value \"" << vc_.value << "\""; \
    } while (0)

TEST_F(XsdFacet, BoundsOnIntAndString) {
    xsd_simple_type* t = make("Small", "xs:int");
    t->min_inclusive = str("10");
    EXPECT_VALUES(t, {"9", 0}, {"10", 1}, {"abc", 0}, {"1e1", 0}, {" 11 ", 1});
    xsd_simple_type* s = make("S", "xs:string");
    s->min_inclusive = str("10");
    EXPECT_VALUES(s, {"abc", 1}, {"5", 0}, {"10", 1});
    xsd_simple_type* x = make("Between", "xs:decimal");
    x->min_exclusive = str("0");
    x->max_exclusive = str("1");
    EXPECT_VALUES(x, {"0", 0}, {"0.5", 1}, {"1", 0}, {"1.0", 0});
    xsd_simple_type* m = make("Max", "xs:double");
    m->max_inclusive = str("5");
    EXPECT_VALUES(m, {"5", 1}, {"5.0001", 0}, {"NaN", 0}, {"-INF", 1});
}

TEST_F(XsdFacet, LengthUnits) {
    xsd_simple_type* s = make("S3", "xs:string");
    s->length = 3;
    // Characters, not bytes: three two-byte characters have length 3.
    EXPECT_VALUES(s, {"abc", 1}, {"ab", 0}, {"\xc3\xa9\xc3\xa9\xc3\xa9", 1}, {"\xe2\x82\xac\xf0\x9f\x98\x80x", 1},
                  {"\xc3\xa9\xc3\xa9", 0});
    xsd_simple_type* h = make("H2", "xs:hexBinary");
    h->length = 2;
    EXPECT_VALUES(h, {"0aff", 1}, {"0a", 0}, {"0aff00", 0});
    xsd_simple_type* b1 = make("B1", "xs:base64Binary");
    b1->length = 1;
    EXPECT_VALUES(b1, {"QQ==", 1}, {"QUI=", 0});
    xsd_simple_type* b2 = make("B2", "xs:base64Binary");
    b2->length = 2;
    EXPECT_VALUES(b2, {"QUI=", 1}, {"QUJD", 0});
    xsd_simple_type* r = make("Range", "xs:string");
    r->min_length = 2;
    r->max_length = 4;
    EXPECT_VALUES(r, {"a", 0}, {"ab", 1}, {"abcd", 1}, {"abcde", 0});
}

TEST_F(XsdFacet, RestrictionChain) {
    xsd_simple_type* a = make("A", "xs:decimal");
    a->max_inclusive = str("100");
    xsd_simple_type* b = make("B", "A");
    b->max_length = 3;
    // B's length counts the characters of the xs:decimal text.
    EXPECT_VALUES(b, {"99", 1}, {"101", 0}, {"99.5", 0}, {"x", 0}, {"-1", 1});
    // A chain through a name declared later in the list still resolves.
    xsd_simple_type* c = make("C", "D");
    c->pattern = str("[0-9]+");
    xsd_simple_type* d = make("D", "xs:int");
    d->min_inclusive = str("5");
    EXPECT_VALUES(c, {"7", 1}, {"3", 0}, {"-7", 0});
    (void)d;
    // An unresolved base is skipped.
    xsd_simple_type* u = make("U", "Missing");
    u->max_length = 2;
    EXPECT_VALUES(u, {"ab", 1}, {"abc", 0});
}

TEST_F(XsdFacet, CyclesEndAtTheDepthLimit) {
    make("Self", "Self");
    EXPECT_EQ(check("Self", "x"), 0);
    make("P", "Q");
    make("Q", "P");
    EXPECT_EQ(check("P", "x"), 0);
}

TEST_F(XsdFacet, PatternAndEnumeration) {
    xsd_simple_type* t = make("Code", "xs:string");
    t->pattern = str("[A-Z]{2}[0-9]");
    EXPECT_VALUES(t, {"AB1", 1}, {"AB12", 0}, {"ab1", 0});
    // Compiled once and kept on the record.
    const rre_program* program = t->pattern_program;
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(check(t, "CD2"), 1);
    EXPECT_EQ(t->pattern_program, program);
    // A pattern that does not compile matches nothing.
    xsd_simple_type* bad = make("Bad", "xs:string");
    bad->pattern = str("a(b");
    EXPECT_VALUES(bad, {"a(b", 0}, {"ab", 0});
    xsd_simple_type* e = make("Color", "xs:string");
    enums(e, {"red", "green"});
    EXPECT_VALUES(e, {"red", 1}, {"green", 1}, {"blue", 0}, {"Red", 0});
    xsd_simple_type* n = make("Num", "xs:int");
    enums(n, {"1", "2"});
    // Enumerations compare values of the base type, not text.
    EXPECT_VALUES(n, {"1", 1}, {" 2 ", 1}, {"01", 1}, {"+2", 1}, {"3", 0});
}

TEST_F(XsdFacet, Digits) {
    xsd_simple_type* f = make("F2", "xs:decimal");
    f->fraction_digits = 2;
    EXPECT_VALUES(f, {"1.234", 0}, {"1.23", 1}, {"123", 1});
    xsd_simple_type* t = make("T3", "xs:decimal");
    t->total_digits = 3;
    EXPECT_VALUES(t, {"1234", 0}, {"0.12", 1}, {"-001", 1}, {"12.5", 1}, {"12.55", 0});
    // The digits of the value: leading zeros of the integer part and
    // trailing zeros of the fraction are not digits of it.
    EXPECT_VALUES(t, {"000123", 1}, {"1.2300", 1}, {"0.001", 1}, {"0.0001", 0}, {"00012.30", 1});
    EXPECT_VALUES(f, {"1.2300", 1}, {"1.000", 1}, {"1.001", 0});
}

TEST_F(XsdFacet, Lists) {
    xsd_simple_type* l = make("Ints", nullptr);
    l->variety = XSD_VARIETY_LIST;
    l->item_type = str("xs:int");
    l->max_length = 2;
    EXPECT_VALUES(l, {"1 2", 1}, {"  1   2  ", 1}, {"1\n\t2", 1}, {"1 2 3", 0}, {"1 x", 0}, {"", 1});
    l->min_length = 1;
    EXPECT_VALUES(l, {"", 0}, {"   ", 0}, {"7", 1});
    xsd_simple_type* open = make("Open", nullptr);
    open->variety = XSD_VARIETY_LIST;
    open->item_type = str("Nowhere");
    EXPECT_VALUES(open, {"a b c", 1});
    // An anonymous item type, and a pattern over the whole collapsed value.
    xsd_simple_type* item = make(nullptr, "xs:string", false);
    item->enumerations = nullptr;
    enums(item, {"a", "b"});
    xsd_simple_type* ab = make("AB", nullptr);
    ab->variety = XSD_VARIETY_LIST;
    ab->item_inline = item;
    ab->pattern = str("a( b)*");
    EXPECT_VALUES(ab, {"a b b", 1}, {" a  b ", 1}, {"a c", 0}, {"b a", 0});
    // A list item named through another named type.
    xsd_simple_type* small = make("Small", "xs:int");
    small->max_inclusive = str("9");
    xsd_simple_type* smalls = make("Smalls", nullptr);
    smalls->variety = XSD_VARIETY_LIST;
    smalls->item_type = str("Small");
    EXPECT_VALUES(smalls, {"1 9", 1}, {"1 10", 0});
    // A restriction of a list type counts its length in items.
    xsd_simple_type* two = make("TwoSmalls", "Smalls");
    two->length = 2;
    EXPECT_VALUES(two, {"1 2", 1}, {" 1\n 2 ", 1}, {"1", 0}, {"1 2 3", 0}, {"1 12", 0});
}

TEST_F(XsdFacet, Unions) {
    xsd_simple_type* u = make("IntOrBool", nullptr);
    members(u, {"xs:int", "xs:boolean"});
    EXPECT_VALUES(u, {"true", 1}, {"5", 1}, {"x", 0});
    xsd_simple_type* open = make("Open", nullptr);
    members(open, {"xs:int", "Nowhere"});
    EXPECT_VALUES(open, {"x", 1});
    xsd_simple_type* none = make("None", nullptr);
    none->variety = XSD_VARIETY_UNION;
    EXPECT_VALUES(none, {"x", 0}, {"", 0});
    // Member names as written: the xsd prefix is the built-in namespace
    // and another prefix names the schema's own type.
    xsd_simple_type* digit = make("Digit", "xs:int");
    digit->max_inclusive = str("9");
    xsd_simple_type* written = make("Written", nullptr);
    members(written, {"xsd:boolean", "tns:Digit"});
    EXPECT_VALUES(written, {"false", 1}, {"7", 1}, {"12", 0}, {"x", 0});
    (void)digit;
    // Anonymous members.
    xsd_simple_type* m = make(nullptr, "xs:date", false);
    xsd_simple_type* inl = make("Inline", nullptr);
    inl->variety = XSD_VARIETY_UNION;
    inl->member_inline = static_cast<xsd_simple_type**>(calloc(1, sizeof(xsd_simple_type*)));
    inl->member_inline[0] = m;
    inl->member_inline_count = 1;
    EXPECT_VALUES(inl, {"2024-01-01", 1}, {"x", 0});
}

// Enumeration values are values of the base type: written and compared
// after the same white-space normalisation, numbers and booleans by
// value, dates by instant, lists item by item.
TEST_F(XsdFacet, EnumerationsCompareValues) {
    struct enum_case {
        const char* base;
        std::vector<const char*> allowed;
        std::vector<value_case> values;
    };
    const enum_case cases[] = {
        {"xs:decimal", {"1.0", "-2.50"}, {{"1", 1}, {"1.000", 1}, {"-2.5", 1}, {"2.5", 0}, {"10", 0}}},
        {"xs:boolean", {"true"}, {{"1", 1}, {" true ", 1}, {"0", 0}, {"false", 0}}},
        {"xs:float", {"1e2", "NaN"}, {{"100", 1}, {"100.0", 1}, {"NaN", 1}, {"1e3", 0}}},
        {"xs:dateTime", {"2024-01-01T12:00:00Z"}, {{"2024-01-01T13:00:00+01:00", 1}, {"2024-01-01T12:00:00", 0}}},
        {"xs:duration", {"PT1H"}, {{"PT60M", 1}, {"PT3600S", 1}, {"PT1M", 0}}},
        {"xs:hexBinary", {"0a0b"}, {{"0A0B", 1}, {"0a0c", 0}}},
        {"xs:token", {" a  b "}, {{"a b", 1}, {"\ta\nb", 1}, {"ab", 0}}},
        {"xs:QName", {" p:a"}, {{"p:a ", 1}, {"p:b", 0}}},
        {"xs:string", {"a"}, {{"a", 1}, {" a", 0}}},
    };
    for (const enum_case& c : cases) {
        xsd_simple_type* t = make(nullptr, c.base, false);
        enums(t, c.allowed);
        for (const value_case& v : c.values)
            EXPECT_EQ(check(t, v.value), v.expected) << c.base << " value \"" << v.value << "\"";
    }
    // A restriction of a list type compares item by item in the item type.
    xsd_simple_type* list = make("Decimals", nullptr);
    list->variety = XSD_VARIETY_LIST;
    list->item_type = str("xs:decimal");
    xsd_simple_type* pair = make("Pair", "Decimals");
    enums(pair, {"1 2.0"});
    EXPECT_VALUES(pair, {"1.0 2", 1}, {" 01\n2 ", 1}, {"1 2 3", 0}, {"1", 0}, {"2 1", 0});
    xsd_simple_type* small = make("Small", "xs:int");
    small->max_inclusive = str("9");
    xsd_simple_type* smalls = make("Smalls", nullptr);
    smalls->variety = XSD_VARIETY_LIST;
    smalls->item_type = str("Small");
    xsd_simple_type* one = make("One", "Smalls");
    enums(one, {"1 +2"});
    EXPECT_VALUES(one, {"01 2", 1}, {"1 3", 0});
}

// Bounds on ordered types other than numbers compare values of the type.
TEST_F(XsdFacet, BoundsOnDatesAndDurations) {
    xsd_simple_type* d = make("Day", "xs:gDay");
    d->max_inclusive = str("---15");
    EXPECT_VALUES(d, {"---15", 1}, {"---04", 1}, {"---16", 0});
    xsd_simple_type* t = make("Late", "xs:dateTime");
    t->min_exclusive = str("2024-01-01T00:00:00Z");
    EXPECT_VALUES(t, {"2024-01-01T00:00:01Z", 1}, {"2024-01-01T00:00:00Z", 0}, {"2024-01-01T00:30:00+01:00", 0},
                  {"2024-01-02T00:00:00", 1}, {"2024-01-01T05:00:00", 0});
    xsd_simple_type* p = make("Short", "xs:duration");
    p->max_exclusive = str("P1M");
    EXPECT_VALUES(p, {"P27D", 1}, {"P30D", 0}, {"P32D", 0}, {"PT1H", 1});
}

// Years of any length and durations past 64-bit counts are compared
// exactly, never let through a bound because they are large.
TEST_F(XsdFacet, BoundsOnHugeYearsAndDurations) {
    xsd_simple_type* t = make("Before", "xs:dateTime");
    t->max_inclusive = str("2024-01-01T00:00:00Z");
    EXPECT_VALUES(t, {"2023-12-31T23:59:59Z", 1}, {"12345678901-01-01T00:00:00Z", 0},
                  {"-12345678901-01-01T00:00:00Z", 1}, {"123456789012345678901234567890-01-01T00:00:00Z", 0});
    xsd_simple_type* d = make("Early", "xs:date");
    d->max_exclusive = str("2000-01-01");
    EXPECT_VALUES(d, {"1999-12-31", 1}, {"10000000000-01-01", 0}, {"-10000000000-01-01", 1});
    // Bounds that are themselves huge: a year apart (a zone cannot reach
    // across), the same year, and the year boundary within zone reach.
    xsd_simple_type* h = make("Huge", "xs:dateTime");
    h->min_inclusive = str("99999999999999999999-06-01T00:00:00Z");
    h->max_exclusive = str("100000000000000000000-01-01T10:00:00Z");
    EXPECT_VALUES(h, {"99999999999999999999-05-31T23:59:59Z", 0}, {"99999999999999999999-06-01T00:00:00Z", 1},
                  {"99999999999999999999-12-31T23:00:00-05:00", 1}, {"100000000000000000000-01-01T10:00:00Z", 0},
                  {"100000000000000000000-01-01T09:59:59Z", 1}, {"99999999999999999998-12-31T00:00:00Z", 0},
                  {"100000000000000000001-01-01T00:00:00Z", 0}, {"2024-01-01T00:00:00Z", 0});
    xsd_simple_type* y = make("Leap", "xs:date");
    y->min_inclusive = str("123456789012345678800-02-29");  // a leap year: the day exists
    EXPECT_VALUES(y, {"123456789012345678800-02-28", 0}, {"123456789012345678800-03-01", 1});
    xsd_simple_type* p = make("Bounded", "xs:duration");
    p->max_inclusive = str("P100Y");
    EXPECT_VALUES(p, {"P99Y", 1}, {"P800000000000000000Y", 0}, {"P99999999999999999999999Y", 0},
                  {"PT9999999999999999999999S", 0}, {"-P800000000000000000Y", 1},
                  {"P1000000000000000000000000000000000000000000000Y", 0});
    xsd_simple_type* q = make("Long", "xs:duration");
    q->min_exclusive = str("P800000000000000000Y");
    EXPECT_VALUES(q, {"P800000000000000000Y", 0}, {"P800000000000000000Y1M", 1}, {"P799999999999999999Y12M1D", 1},
                  {"P799999999999999999Y11M27D", 0});
}

// The whiteSpace facet applies before every facet: a type's own value,
// else the nearest up the chain, else the built-in root's.
TEST_F(XsdFacet, WhiteSpaceApplies) {
    xsd_simple_type* code = make("Code", "xs:token");
    code->pattern = str("[a-z]+ [a-z]+");
    code->max_length = 7;
    EXPECT_VALUES(code, {"  abc\n\tdef ", 1}, {"abc def", 1}, {"abcd efgh", 0});
    xsd_simple_type* kept = make("Kept", "xs:string");
    kept->length = 3;
    EXPECT_VALUES(kept, {" a ", 1}, {"a", 0});
    xsd_simple_type* collapsed = make("Collapsed", "xs:string");
    collapsed->white_space = str("collapse");
    collapsed->length = 1;
    EXPECT_VALUES(collapsed, {" a ", 1});
    // Inherited from a named base.
    xsd_simple_type* derived = make("Derived", "Collapsed");
    enums(derived, {"a"});
    EXPECT_VALUES(derived, {"\n a \n", 1}, {"b", 0});
    xsd_simple_type* replaced = make("Replaced", "xs:normalizedString");
    enums(replaced, {" a b "});
    EXPECT_VALUES(replaced, {"\ta\nb\r", 1}, {"a b", 0});
    xsd_simple_type* port = make("Port", "xs:int");
    port->max_inclusive = str("65535");
    EXPECT_VALUES(port, {"\n  8080\n", 1}, {" 70000 ", 0});
}

}  // namespace
