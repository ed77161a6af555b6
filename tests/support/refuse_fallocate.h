#pragma once

#include <functional>

namespace sw::test {

// Makes the fallocate system call answer EOPNOTSUPP, as some network and older file systems
// answer it, for the calling thread and every thread and process it starts from then on; nothing
// lifts it again. Answers 0, or the error that kept it from being installed.
int RefuseFallocate();

// Runs work on a thread of its own that RefuseFallocate, the caller's thread keeping its
// fallocate; what work raises is raised here.
void RunWithoutFallocate(const std::function<void()>& work);

} // namespace sw::test
