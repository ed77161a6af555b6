/*
 * Marks a test's second run with an environment variable, which the child gets and InItsOwnProcess
 * looks for in its environment.
 */
#include "support/own_process.h"

#include <cstdlib>
#include <string>

namespace sw::test {

namespace {

constexpr char kOwnProcessVariable[] = "SONWICK_TEST_OWN_PROCESS";

} // namespace

bool InItsOwnProcess() {
    const char* own = std::getenv(kOwnProcessVariable);
    return own != nullptr && *own != 0;
}

TestRun RunThisTestInItsOwnProcess() {
    return RunThisTestAgain({std::string(kOwnProcessVariable) + "=1"});
}

} // namespace sw::test
