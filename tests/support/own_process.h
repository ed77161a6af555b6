#pragma once

#include <gtest/gtest.h>

#include "support/this_test_again.h"

namespace sw::test {

// Whether this process is the run of the current test in a process of its own
// (RUN_IN_ITS_OWN_PROCESS).
bool InItsOwnProcess();
TestRun RunThisTestInItsOwnProcess();

} // namespace sw::test

// The first statement of a test that may leave process-wide state it cannot put back: libjack's own
// lock taken for good (a client closed just as libjack's notice thread handles its server going
// away), which every later call into libjack of the process waits for. The test runs again in a
// process of its own and is expected to pass there; inside that run, the test goes on.
#define RUN_IN_ITS_OWN_PROCESS()                                                                             \
    RUN_THIS_TEST_AGAIN_UNLESS(sw::test::InItsOwnProcess(), sw::test::RunThisTestInItsOwnProcess(),          \
                               "in a process of its own")
