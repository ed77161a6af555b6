/*
 * Moves the process into mount and IPC namespaces, and turns a refusal into a message built from
 * errno and the kernel's settings. EnterPrivateNamespaces first tries without a user namespace,
 * which needs privilege; failing that, it makes one and maps a single user and group into it. Both
 * paths then cut mount propagation. DropCapabilities comes after any mounting, which needs the
 * capabilities it gives up.
 */
#include "support/private_namespaces.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sw::test {

namespace {

// The first word of a file of /proc; empty when there is none.
std::string Setting(const char* name) {
    std::string value;
    std::ifstream(name) >> value;
    return value;
}

std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Why the kernel refused this user a user namespace (Error, from unshare) and what to do.
std::string UserNamespaceRefused(int error) {
    std::string why;
    std::string remedy = "Run the tests as root";
    if (const std::string most = Setting("/proc/sys/user/max_user_namespaces");
        error == ENOSPC && most == "0") {
        why = "this machine allows no user namespaces (sysctl user.max_user_namespaces is 0)";
        remedy += ", or allow them: sudo sysctl -w user.max_user_namespaces=10000";
    } else if (error == ENOSPC) {
        why =
            "this user has as many user namespaces as sysctl user.max_user_namespaces allows (" + most + ")";
        remedy += ", or raise that limit: sudo sysctl -w user.max_user_namespaces=<a larger number>";
    } else if (error == EPERM && Setting("/proc/sys/kernel/unprivileged_userns_clone") == "0") {
        why =
            "this kernel lets only root make user namespaces (sysctl kernel.unprivileged_userns_clone is 0)";
        remedy += ", or allow them: sudo sysctl -w kernel.unprivileged_userns_clone=1";
    } else if (error == EPERM) {
        why = "this process is not permitted to make one, here (" + std::string(std::strerror(error)) + ")";
        remedy += ", or where this user may make user namespaces";
    } else {
        why = std::strerror(error);
    }
    return "cannot enter a user namespace, which a user other than root needs for a mount and an IPC "
           "namespace of the test program's own: " +
           why + ". " + remedy + ".";
}

} // namespace

bool WriteProcFile(const char* file, const std::string& text) {
    const int handle = open(file, O_WRONLY | O_CLOEXEC);
    // The kernel takes an id map in a single write, so a short write counts as failure instead of
    // being continued.
    const bool written = handle >= 0 && write(handle, text.data(), text.size()) == ssize_t(text.size());
    if (handle >= 0)
        close(handle);
    return written;
}

std::string EnterPrivateNamespaces(UserInside Inside) {
    if (unshare(CLONE_NEWNS | CLONE_NEWIPC) != 0) {
        // Read before unshare: in a new user namespace without a map, getuid and getgid answer the
        // overflow ids.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        // Asked for together, the user namespace is made first and brings the capabilities the
        // other two need.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWIPC) != 0)
            return UserNamespaceRefused(errno);
        const std::string user = Inside == UserInside::Root ? "0" : std::to_string(uid);
        const std::string group = Inside == UserInside::Root ? "0" : std::to_string(gid);
        // Without privilege outside, gid_map can be written only once setgroups is denied. User
        // 1000 entering as Root writes "0 1000 1": inside id, outside id, one id mapped.
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", user + " " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", group + " " + std::to_string(gid) + " 1"))
            return "cannot map this user into its user namespace";
    }
    // Nothing mounted here may reach the machine's own mounts.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed("cannot make the mounts private");
    return {};
}

void DropCapabilities() {
    // Version 3 splits the 64 capability bits over two structs, both zeroed here; pid 0 means the
    // calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    syscall(SYS_capset, &header, none);
}

} // namespace sw::test
