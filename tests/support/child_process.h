#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sw::test {

// How a child starts beside its arguments.
struct ChildSetup {
    // "NAME=value", each replacing a variable of that name in this process's environment.
    std::vector<std::string> Environment;
    // Descriptors of this process that the child keeps under the same numbers. Every descriptor a
    // test opens is closed on exec, so that a child holds nothing of the test's (a lock, the
    // write end of a pipe another child reads) that would outlive the test with it.
    std::vector<int> Kept;
    // Sent to the child when the calling thread ends, the test program killed included. SIGKILL
    // ends a child that is stopped too (another signal would wait until it is continued); 0 for
    // a child that sees the test go by other means and ends by itself.
    int DeathSignal = SIGKILL;
    // The child runs as a user other than root (1000) in a user namespace of its own that allows
    // no user namespace below it: as on a machine whose sysctl user.max_user_namespaces is 0.
    bool WithoutUserNamespaces = false;
};

// Starts Args (looked up on PATH) as a child; its standard output and error go to Output when that
// is a descriptor. -1 when it cannot fork.
pid_t SpawnChild(const std::vector<std::string>& args, int output, const ChildSetup& setup);
// The same with only an environment ("NAME=value", each replacing a variable of that name).
pid_t SpawnChild(const std::vector<std::string>& args, int output,
                 const std::vector<std::string>& environment = {});

// Waits until the child ended, with its wait status in Status; false when it has not ended by the
// deadline.
bool WaitChild(pid_t pid, std::chrono::seconds limit, int& status);

// Ends the child: SIGTERM, then SIGKILL when it has not ended within ten seconds.
void StopChild(pid_t pid);

} // namespace sw::test
