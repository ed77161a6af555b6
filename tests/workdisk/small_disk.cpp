#include "small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool WriteText(const char* name, const std::string& text) {
    std::ofstream out(name);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// Root enters a mount namespace of its own; any other user one inside a user namespace of its own,
// as its root. Mounts made there stay there: the root's are made private first.
std::string EnterPrivateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return std::string("cannot enter a mount namespace: ") + std::strerror(errno);
        }
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return "cannot map this user into its user namespace";
        }
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    }
    return {};
}

// Before main: a user namespace can only be entered while the process has one thread.
const std::string gNamespaceFailure = EnterPrivateMounts();

} // namespace

SmallDisk::SmallDisk(const fs::path& at, int64_t size) : at_(at), filler_(at / "filler") {
    if (!gNamespaceFailure.empty()) {
        failure_ = gNamespaceFailure;
        return;
    }
    fs::create_directories(at_);
    const std::string options = "size=" + std::to_string(size) + ",mode=0700";
    if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        failure_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    fillerHandle_ = ::open(filler_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fillerHandle_ < 0) {
        failure_ = std::string("cannot create the filler: ") + std::strerror(errno);
    }
}

SmallDisk::~SmallDisk() {
    if (fillerHandle_ >= 0) {
        ::close(fillerHandle_);
    }
    ::umount2(at_.c_str(), MNT_DETACH);
}

int64_t SmallDisk::Free() const {
    struct statvfs disk {};
    if (::statvfs(at_.c_str(), &disk) != 0) {
        throw std::system_error(errno, std::generic_category(), "statvfs " + at_.string());
    }
    return static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize);
}

void SmallDisk::LeaveFree(int64_t bytes) {
    const int64_t filler = static_cast<int64_t>(fs::file_size(filler_));
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    const int64_t wanted = (std::max<int64_t>(filler + Free() - bytes, 0)) / page * page;
    const int result = wanted > filler                           ? ::posix_fallocate(fillerHandle_, 0, wanted)
                       : ::ftruncate(fillerHandle_, wanted) == 0 ? 0
                                                                 : errno;
    if (result != 0) {
        throw std::system_error(result, std::generic_category(), "the filler of " + at_.string());
    }
}

std::vector<std::string> SmallDisk::Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(at_)) {
        if (entry.is_regular_file() && entry.path() != filler_) {
            files.push_back(entry.path().lexically_relative(at_).string());
        }
    }
    return files;
}
