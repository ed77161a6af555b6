#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sw::test {

// Starts Args (looked up on PATH) as a child that ends with the calling thread, with this
// process's environment plus Environment ("NAME=value", each replacing a variable of that name);
// its standard output and error go to Output when that is a descriptor. -1 when it cannot fork.
pid_t SpawnChild(const std::vector<std::string>& args, int output,
                 const std::vector<std::string>& environment = {});

// Waits until the child ended, with its wait status in Status; false when it has not ended by the
// deadline.
bool WaitChild(pid_t pid, std::chrono::seconds limit, int& status);

// Ends the child: SIGTERM, then SIGKILL when it has not ended within ten seconds.
void StopChild(pid_t pid);

} // namespace sw::test
