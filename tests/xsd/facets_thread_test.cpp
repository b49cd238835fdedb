// Several threads check values against one simple type whose pattern is
// not compiled yet: the first uses race to compile it, one program stays on
// the record, and every answer is right.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "xsd/xsd.h"

namespace {

void* check_many(void* arg) {
    auto* t = static_cast<const xsd_simple_type*>(arg);
    intptr_t wrong = 0;
    for (int i = 0; i < 2000; i++) {
        if (xsd_valid_chain(t, t, " ab12 ", 0) != 1) wrong++;
        if (xsd_valid_chain(t, t, "ab1x", 0) != 0) wrong++;
    }
    return reinterpret_cast<void*>(wrong);
}

TEST(XsdFacetThread, PatternCompiledOnceUnderConcurrentUse) {
    for (int round = 0; round < 20; round++) {
        xsd_simple_type t;
        memset(&t, 0, sizeof t);
        char name[] = "Code", base[] = "xs:token", pattern[] = "[a-z]+[0-9]+";
        t.name = name;
        t.base = base;
        t.pattern = pattern;
        t.length = t.min_length = t.max_length = t.total_digits = t.fraction_digits = -1;
        pthread_t threads[4];
        for (pthread_t& th : threads) ASSERT_EQ(pthread_create(&th, nullptr, check_many, &t), 0);
        for (pthread_t& th : threads) {
            void* wrong = nullptr;
            pthread_join(th, &wrong);
            EXPECT_EQ(reinterpret_cast<intptr_t>(wrong), 0);
        }
        EXPECT_NE(t.pattern_program, nullptr);
        xsd_simple_release_cache(&t);
        EXPECT_EQ(t.pattern_program, nullptr);
    }
}

}  // namespace
