#pragma once

#include <filesystem>

namespace sw::test {

// Removes Folder once this process has ended, however it ends: a process of its own waits for the
// end of a pipe whose write end only this process holds (closed on exec, so its children's programs
// do not hold it), which comes when this process exits, crashes or is killed. That process is
// nobody's child here and leaves this process's session, so that neither a wait for this process's
// children nor a signal to its group or terminal meets it, and it ends once the folder is removed.
// Only while the process has one thread.
void RemoveWhenThisProcessEnds(const std::filesystem::path& folder);

} // namespace sw::test
