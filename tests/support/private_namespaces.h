#pragma once

#include <string>

namespace sw::test {

// Who a user other than root is inside the user namespace that EnterPrivateNamespaces makes for it.
enum class UserInside {
    // Itself: files' permissions hold for it as outside once it gives up the capabilities the
    // namespace brought (DropCapabilities).
    Itself,
    // The namespace's root, who may go on mounting file systems there.
    Root,
};

// Enters a mount namespace and an IPC namespace of this process's own: its mounts and its System V
// semaphores, shared memory and message queues reach no other process, nor do those of the rest of
// the machine reach it. Root enters them directly, any other user inside a user namespace of its
// own, as Inside says. Only while the process has one thread. Answers why it could not, with what
// to do about it; empty when it did.
std::string EnterPrivateNamespaces(UserInside Inside);

// Writes Text to a file of /proc at once (a user namespace's maps or limits), with calls that are
// safe between fork and exec only; false when it could not.
bool WriteProcFile(const char* file, const std::string& text);

// Gives up every capability of this process, for a user that entered a user namespace as itself
// once it has mounted what it needed there.
void DropCapabilities();

} // namespace sw::test
