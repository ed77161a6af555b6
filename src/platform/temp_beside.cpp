#include "platform/temp_beside.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/file_name_length.h"

namespace fs = std::filesystem;

namespace {

constexpr char kInfix[] = ".sonwick-save-";
constexpr size_t kRandomPart = 6;

bool SameFile(int fd, const std::string& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the file when no writer holds it. Writers hold shared locks (their own streams may lock
// the file shared too); the exclusive lock taken here is held while the name is removed, so a
// writer cannot take the file between the test and the removal.
void RemoveIfAbandoned(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, name))
        ::unlink(name.c_str());
    ::close(fd);
}

void RemoveAbandoned(const fs::path& folder, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + kRandomPart && name.starts_with(prefix) &&
            entry.is_regular_file(ec))
            RemoveIfAbandoned(entry.path().string());
    }
}

// A new file under a fresh name, locked; -1 when none could be made. A cleaner that removed the
// name between its creation and the lock leaves a file without name: then another is made.
int CreateLocked(std::string& name, const std::string& pattern) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = pattern;
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_SH) == 0 && SameFile(fd, name))
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

TTempBeside::TTempBeside(const std::string& target) : target_(target) {
    const fs::path path(target);
    // Named for the target as far as a file name's length allows: a target whose name is near
    // that length is saved all the same.
    std::string prefix =
        FitFileName("." + path.filename().string(), std::string(kInfix) + std::string(kRandomPart, 'X'));
    prefix.resize(prefix.size() - kRandomPart);
    RemoveAbandoned(path.parent_path(), prefix);
    std::string name;
    const int fd =
        CreateLocked(name, (path.parent_path() / (prefix + std::string(kRandomPart, 'X'))).string());
    if (fd < 0)
        return;
    if (::fchmod(fd, DefaultNewFileMode()) != 0) {
        ::unlink(name.c_str());
        ::close(fd);
        return;
    }
    lock_ = fd;
    name_ = name;
}

TTempBeside::~TTempBeside() {
    if (!name_.empty())
        ::unlink(name_.c_str());
    if (lock_ >= 0)
        ::close(lock_);
}

bool TTempBeside::ReplaceTarget() {
    return Renamed(!name_.empty() && RenameOver(name_, target_));
}

bool TTempBeside::MoveOverTarget() {
    return Renamed(!name_.empty() && ::rename(name_.c_str(), target_.c_str()) == 0);
}

bool TTempBeside::Renamed(bool done) {
    if (done)
        name_.clear();
    return done;
}
