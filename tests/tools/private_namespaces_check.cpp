// Tells, once for a whole test run, why a test program cannot have namespaces of its own on this
// machine, where every JACK and work-disk test would fail for that same reason. Exits with 1 then,
// with 0 when a test program gets them.
#include "support/test_env.h"

#include <cstdio>

int main() {
    sw::test::PrepareTestEnvironment();
    const std::string& error = sw::test::PrivateNamespacesError();
    if (error.empty())
        return 0;
    std::fprintf(stderr, "The JACK and work-disk tests cannot run on this machine: a test program %s\n",
                 error.c_str());
    return 1;
}
