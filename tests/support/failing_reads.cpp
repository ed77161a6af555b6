/*
 * Reaches a preloaded library of failing reads from inside a test. The parent starts the test
 * again in a child whose environment names the library and carries a marker variable. In the child
 * that marker is found, and the library's functions are then looked up by name at each call.
 */
#include "support/failing_reads.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace sw::test {

namespace {

constexpr char kChildVariable[] = "SW_TEST_FAILING_READS";

// The cast checks nothing, so Call must match the C function's signature exactly.
template <class Call> Call Find(const char* name) {
    const auto call = reinterpret_cast<Call>(dlsym(RTLD_DEFAULT, name));
    if (call == nullptr)
        throw std::logic_error(std::string("the library of failing reads is not preloaded: no ") + name);
    return call;
}

} // namespace

bool ReadsCanFail() {
    return std::getenv(kChildVariable) != nullptr;
}

TestRun RunThisTestWithFailingReads() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return RunThisTestAgain(
        {std::string(kChildVariable) + "=1", std::string("LD_PRELOAD=") + SW_FAILING_READS_LIBRARY,
         // AddressSanitizer would refuse a library loaded ahead of its runtime.
         std::string("ASAN_OPTIONS=") + (options ? options : "") + ":verify_asan_link_order=0"});
}

int FailNthReadOf(const std::string& fileName, int nth, TReadsFailing failing) {
    const auto fail = Find<int (*)(const char*, int, int, int*)>("sw_test_fail_read_of");
    int watch = 0;
    // A result other than 0 is an errno value, and watch is returned only after 0.
    if (const int error = fail(fileName.c_str(), nth, failing == TReadsFailing::FromThenOn ? 1 : 0, &watch))
        throw std::runtime_error("cannot watch the reads of " + fileName + ": " + std::strerror(error));
    return watch;
}

int ReadsCounted(int watch) {
    return Find<int (*)(int)>("sw_test_reads_of")(watch);
}

void StopFailingReads() {
    Find<void (*)()>("sw_test_stop_failing_reads")();
}

} // namespace sw::test
