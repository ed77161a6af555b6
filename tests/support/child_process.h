#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace sw::test {

// Starts Args (looked up on PATH) as a child that ends with the calling thread, with this
// process's environment plus Environment ("NAME=value", each replacing a variable of that name);
// its standard output and error go to Output when that is a descriptor. -1 when it cannot fork.
pid_t SpawnChild(const std::vector<std::string>& args, int output,
                 const std::vector<std::string>& environment = {});

} // namespace sw::test
