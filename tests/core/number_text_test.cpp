// Numbers read from decimal text and whole numbers written as text without
// the C library: the answers must be the C library's, bit for bit, on
// every text (random ones of every shape, and the edges of the direct
// path: 15 and 16 digits, the scales 22 and 23, exponents, signed zeros,
// forms the direct path leaves to strtod).
#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/number_text.h"

namespace {

uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

void expect_as_strtod(const std::string& text) {
    double expected = std::strtod(text.c_str(), nullptr);
    double read = quorvel_read_double(text.c_str());
    if (std::isnan(expected)) EXPECT_TRUE(std::isnan(read)) << text;
    else EXPECT_EQ(bits(read), bits(expected)) << text << ": " << read << " against " << expected;
}

TEST(NumberText, ReadsEdgesAsStrtod) {
    const char* const texts[] = {
        "0", "-0", "+0", "0.0", "-0.0", "00012", "12.", ".5", "-.5", "5e0", "5E+3", "5e-3", "-0e5", "1.5e",
        "1.5e+", "1.5x", "0x1A", "0X10", "inf", "-infinity", "NaN", "nan(1)", "", "-", ".", "-.", "e5", " 12",
        "12 ", "12abc", "1..2", "999999999999999", "9999999999999999", "123456789012345.6", "0.000000000000000000001",
        "1e22", "1e23", "1e-22", "1e-23", "123456789012345e22", "123456789012345e-22", "1.7976931348623157e308",
        "4.9e-324", "1e400", "1e-400", "0.1", "0.2", "0.3", "2.675", "9007199254740993", "9007199254740992.5",
        "1e0000000000000000000000001", "12e99999999999", "3.14159265358979", "-271828182845904.5e-14",
        "100000000000000000000000", "0.000000000000000000000000000000000000001", "1_000", "1,5", "١٢"};
    for (const char* t : texts) expect_as_strtod(t);
}

TEST(NumberText, ReadsRandomTextsAsStrtod) {
    std::mt19937_64 random(20261216);
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += static_cast<char>('0' + random() % 10);
        return s;
    };
    const char* const tails[] = {"", "", "", " ", "x", "e", "E5", "e-7", "e+12", "e30", "e-30", "abc", ".", "5"};
    for (int round = 0; round < 200000; round++) {
        std::string s;
        switch (random() % 4) {
        case 0: s += "-"; break;
        case 1: s += "+"; break;
        default: break;
        }
        s += digits(static_cast<int>(random() % 19));
        if (random() % 2) s += "." + digits(static_cast<int>(random() % 19));
        s += tails[random() % (sizeof tails / sizeof tails[0])];
        if (random() % 8 == 0) s += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
        expect_as_strtod(s);
        if (HasFailure()) return;  // one text shows the fault
    }
}

TEST(NumberText, WritesWholeNumbersAsPrintf) {
    std::mt19937_64 random(7);
    long long edges[] = {0, 1, -1, 9, 10, -10, 99, 100, 9007199254740992LL, -9007199254740993LL, LLONG_MAX,
                         LLONG_MIN, LLONG_MIN + 1};
    auto check = [](long long v) {
        char expected[32], written[32];
        int n = std::snprintf(expected, sizeof expected, "%lld", v);
        EXPECT_EQ(quorvel_write_whole(v, written), n) << v;
        EXPECT_STREQ(written, expected);
    };
    for (long long v : edges) check(v);
    for (int i = 0; i < 100000; i++) check(static_cast<long long>(random()) >> (random() % 64));
}

}  // namespace
