// The poisoning of parked blocks, called from code built apart from the
// library: these files are compiled once without instrumentation and also
// linked against a sanitized library, where the helpers must reach the
// library's poisoning rather than do nothing.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "support/sanitizers.h"

namespace {

using address_check = int (*)(void const volatile*);

TEST(PoisonHelpers, PoisonTheRegionWhereTheLibraryIsSanitized) {
    const struct {
        size_t offset, length;
    } regions[] = {{0, 64}, {16, 32}, {24, 8}, {32, 32}};
    auto is_poisoned = reinterpret_cast<address_check>(dlsym(RTLD_DEFAULT, "__asan_address_is_poisoned"));
    if (sanitizers::address()) {
        ASSERT_NE(is_poisoned, nullptr);
    }
    for (const auto& r : regions) {
        SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.length));
        auto* block = static_cast<char*>(std::malloc(64));
        ASSERT_NE(block, nullptr);
        quorvel_poison(block + r.offset, r.length);
        if (sanitizers::address()) {
            EXPECT_TRUE(is_poisoned(block + r.offset));
            EXPECT_TRUE(is_poisoned(block + r.offset + r.length - 1));
            if (r.offset) {
                EXPECT_FALSE(is_poisoned(block + r.offset - 1));
            }
            if (r.offset + r.length < 64) {
                EXPECT_FALSE(is_poisoned(block + r.offset + r.length));
            }
        }
        quorvel_unpoison(block + r.offset, r.length);
        if (sanitizers::address()) {
            EXPECT_FALSE(is_poisoned(block + r.offset));
        }
        // Every byte is the caller's again.
        std::memset(block, 0x5a, 64);
        EXPECT_EQ(block[r.offset], 0x5a);
        std::free(block);
    }
}

}  // namespace
