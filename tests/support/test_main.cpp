// The unit test program's entry point: GoogleTest's own, except that a run
// in which every selected test was skipped exits with 77, which CTest reads
// as "skipped" (SKIP_RETURN_CODE). A conformance suite whose data is missing
// skips each of its tests; run as one CTest entry per suite, it would
// otherwise show as passed.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (status == 0 && run.test_to_run_count() > 0 && run.successful_test_count() == 0 &&
        run.skipped_test_count() == run.test_to_run_count())
        return 77;
    return status;
}
