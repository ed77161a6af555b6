#include "support/private_namespaces.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sw::test {

namespace {

bool WriteText(const char* name, const std::string& text) {
    std::ofstream out(name);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::string EnterPrivateNamespaces(UserInside Inside) {
    if (unshare(CLONE_NEWNS | CLONE_NEWIPC) != 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWIPC) != 0)
            return Failed("cannot enter a mount namespace");
        const std::string user = Inside == UserInside::Root ? "0" : std::to_string(uid);
        const std::string group = Inside == UserInside::Root ? "0" : std::to_string(gid);
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", user + " " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", group + " " + std::to_string(gid) + " 1"))
            return "cannot map this user into its user namespace";
    }
    // Nothing mounted here may reach the machine's own mounts.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed("cannot make the mounts private");
    return {};
}

void DropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    syscall(SYS_capset, &header, none);
}

} // namespace sw::test
