/*
 * Gives a test a real file system whose free room it can set, so that code meets genuine full-disk
 * errors. The constructor mounts a tmpfs and opens a filler file on it, which LeaveFree resizes by
 * what Free reads from statvfs. A failed set-up is kept as text, to be checked before other calls;
 * later failures throw.
 */
#include "small_disk.h"

#include "base/progress.h"
#include "support/private_namespaces.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Before main: a user namespace can only be entered while the process has one thread.
// Any user other than root is the namespace's root there, so that the tests can mount their disks.
const std::string gNamespaceFailure = sw::test::EnterPrivateNamespaces(sw::test::UserInside::Root);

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

// The lazy detach works even while a file on the disk is still open.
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
    // Rounding the filler down leaves at least bytes free: with 4096-byte pages, an empty filler,
    // 12582912 free and 10000 asked, it becomes 12570624 and 12288 stay free. Asking for more than
    // the disk holds empties it.
    const int64_t wanted = (std::max<int64_t>(filler + Free() - bytes, 0)) / page * page;
    // posix_fallocate takes real pages, where growing by ftruncate would leave a hole that uses no
    // room. It returns its error, while ftruncate sets errno.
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

void LookAtEveryProgressStep(std::function<void()> look) {
    if (!look) {
        SetProgressHandler({});
        return;
    }
    // The callbacks hold copies of look, so what it refers to must live until the handler is
    // cleared.
    SetProgressHandler(
        {[look](int, const std::string&, const std::string&, const std::string&, int) { look(); },
         [look](int, const std::string&) { look(); }, [look] { look(); }, [] { return false; }});
}
