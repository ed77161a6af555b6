#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sw::test {

// What a run of a test in a child process left.
struct TestRun {
    int Status = -1; // the exit status, -1 when it did not end by itself
    std::string Output;
};

// Runs the current test once more in a new process of this test program, with environment
// ("NAME=value", each replacing a variable of that name) on top of this process's own. The child
// is ended when it has not ended within four minutes.
TestRun RunThisTestAgain(const std::vector<std::string>& environment);

} // namespace sw::test

// The first statement of a test that runs again elsewhere: unless inside holds, run (a TestRun)
// runs the test again there and it is expected to pass, its output told after where; inside, the
// test goes on.
#define RUN_THIS_TEST_AGAIN_UNLESS(inside, run, where)                                                       \
    if (!(inside)) {                                                                                         \
        const sw::test::TestRun again = (run);                                                               \
        EXPECT_EQ(again.Status, 0) << where ":\n" << again.Output;                                           \
        return;                                                                                              \
    }
