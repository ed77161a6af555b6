#include "platform/temp_beside.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_copy.h"
#include "platform/file_name_length.h"

namespace fs = std::filesystem;

namespace {

// A new version being built, and one that waits to be copied within its target: the two infixes
// are of one length, so that a name's stem is cut alike for both.
constexpr char kBuildInfix[] = ".sonwick-save-";
constexpr char kCopyInfix[] = ".sonwick-copy-";
static_assert(sizeof kBuildInfix == sizeof kCopyInfix);
constexpr size_t kRandomPart = 6;

// The start of the names of the files of one kind beside target, as far as a file name's length
// allows, so that a target whose name is near that length is saved all the same.
std::string Prefix(const fs::path& target, const char* infix) {
    std::string prefix =
        FitFileName("." + target.filename().string(), std::string(infix) + std::string(kRandomPart, 'X'));
    prefix.resize(prefix.size() - kRandomPart);
    return prefix;
}

bool SameFile(int fd, const std::string& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

int64_t SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

// The file of name when no writer holds it, held now by this process; -1 otherwise. Writers hold
// shared locks (their own streams may lock the file shared too); the exclusive lock taken here is
// held while the file is dealt with, so a writer cannot take it between the test and the removal.
int TakeAbandoned(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, name))
        return fd;
    ::close(fd);
    return -1;
}

// Takes the disk space of the bytes [from, to) behind the end of the open file fd, which keeps its
// size where the file system can reserve room; where it cannot, zeros are written there and are on
// disk before this returns. Answers 0, or the error that refused the room (the file as it was).
int TakeRoomBehind(int fd, int64_t from, int64_t to) {
    if (to <= from)
        return 0;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(to - from)) == 0)
        return 0;
    if (errno != EOPNOTSUPP) {
        // What was taken before the disk ran out is given back.
        const int error = errno;
        (void)::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(from), off_t(to - from));
        return error;
    }
    const std::vector<char> zeros(size_t(std::min<int64_t>(to - from, 1 << 20)), 0);
    for (int64_t at = from; at < to;) {
        const ssize_t n =
            ::pwrite(fd, zeros.data(), size_t(std::min<int64_t>(int64_t(zeros.size()), to - at)), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || (at + n >= to && ::fdatasync(fd) != 0)) {
            const int error = n == 0 ? ENOSPC : errno;
            (void)::ftruncate(fd, off_t(from));
            return error;
        }
        at += n;
    }
    return 0;
}

// Writes the size bytes of the new version source over the file target, which has their room,
// and ends it there, on disk before this returns. Answers 0, or the error that stopped it.
int WriteOver(int source, int64_t size, int target) {
    if (!CopyFileBytes(source, 0, target, 0, size) || ::ftruncate(target, off_t(size)) != 0 ||
        ::fsync(target) != 0)
        return errno;
    return 0;
}

// Completes the copy within target that a kill interrupted: its new version, pending, is whole
// (it was synced before the copy began), so that writing it over the target again leaves the
// target as the copy would have. Where that fails, pending stays for another try.
void FinishCopy(const std::string& pending, const std::string& target) {
    const int held = TakeAbandoned(pending);
    if (held < 0)
        return;
    const int64_t size = SizeOf(held);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    bool done = fd < 0 && errno == ENOENT;
    if (fd >= 0) {
        done = size >= 0 && TakeRoomBehind(fd, SizeOf(fd), size) == 0 && WriteOver(held, size, fd) == 0;
        ::close(fd);
    }
    if (done)
        ::unlink(pending.c_str());
    ::close(held);
}

// The files beside target that a writer of it makes: new versions being built, and those that
// wait to be copied within it (their full names), found in one look at the folder.
struct TFilesBeside {
    std::vector<std::string> built;
    std::vector<std::string> pending;
};
TFilesBeside FilesBeside(const fs::path& target) {
    const std::string buildPrefix = Prefix(target, kBuildInfix);
    const std::string copyPrefix = Prefix(target, kCopyInfix);
    TFilesBeside files;
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != buildPrefix.size() + kRandomPart || !entry.is_regular_file(ec))
            continue;
        if (name.starts_with(buildPrefix))
            files.built.push_back(entry.path().string());
        else if (name.starts_with(copyPrefix))
            files.pending.push_back(entry.path().string());
    }
    return files;
}

// A new file under a fresh name, locked; -1 with errno set when none could be made. A cleaner that
// removed the name between its creation and the lock leaves a file without name: then another is
// made.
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
    errno = EAGAIN;
    return -1;
}

} // namespace

void TidyBeside(const std::string& target, TTargetName name) {
    const fs::path file(name == TTargetName::FollowLinks ? FileBehindName(target) : target);
    const TFilesBeside beside = FilesBeside(file);
    for (const std::string& pending : beside.pending)
        FinishCopy(pending, file.string());
    for (const std::string& built : beside.built) {
        const int held = TakeAbandoned(built);
        if (held >= 0) {
            ::unlink(built.c_str());
            ::close(held);
        }
    }
}

TTempBeside::TTempBeside(const std::string& target, TTargetName name)
    : target_(name == TTargetName::FollowLinks ? FileBehindName(target) : target),
      userFile_(name == TTargetName::FollowLinks) {
    const fs::path path(target_);
    TidyBeside(target_, TTargetName::ReplaceName);
    struct stat st {};
    const bool exists = ::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (exists && userFile_ && IsReadOnlyFile(target_)) {
        error_ = EROFS;
        return;
    }
    std::string made;
    const int fd = CreateLocked(
        made, (path.parent_path() / (Prefix(path, kBuildInfix) + std::string(kRandomPart, 'X'))).string());
    if (fd < 0) {
        error_ = errno;
        return;
    }
    if (::fchmod(fd, DefaultNewFileMode()) != 0) {
        error_ = errno;
        ::unlink(made.c_str());
        ::close(fd);
        return;
    }
    lock_ = fd;
    name_ = made;
    // Whether the new version can take the target's place by a rename is known before a byte of it
    // is written: the identity is given to the empty file now, and once more before the rename,
    // as writing may take the set-id bits away.
    // Until then the writer's own streams may open it by its name.
    if (exists && userFile_) {
        targetSize_ = int64_t(st.st_size);
        identity_ = IdentityOf(target_);
        within_ = !identity_ || st.st_nlink != 1 || !GiveIdentity(*identity_, lock_);
        if (identity_)
            (void)::fchmod(lock_, (identity_->Stat.st_mode & 0777) | S_IRUSR | S_IWUSR);
    }
}

TTempBeside::~TTempBeside() {
    if (!name_.empty())
        ::unlink(name_.c_str());
    if (lock_ >= 0)
        ::close(lock_);
}

int64_t TTempBeside::RoomToReplace(int64_t newSize) const {
    return within_ ? std::max<int64_t>(0, newSize - targetSize_) : 0;
}

void TTempBeside::TakeModeOf(const std::string& source) {
    struct stat st {};
    if (lock_ >= 0 && targetSize_ < 0 && ::stat(source.c_str(), &st) == 0)
        (void)::fchmod(lock_, st.st_mode & 07777);
}

bool TTempBeside::Failed(int error) {
    error_ = error;
    return false;
}

bool TTempBeside::ReplaceTarget() {
    if (name_.empty())
        return Failed(error_ != 0 ? error_ : EBADF);
    // The program's own files are made again where they are lost; a user's must last.
    if (userFile_ && ::fsync(lock_) != 0)
        return Failed(errno);
    if (within_ || (identity_ && !GiveIdentity(*identity_, lock_)))
        return CopyIntoTarget();
    if (::rename(name_.c_str(), target_.c_str()) != 0)
        return Failed(errno);
    name_.clear();
    if (userFile_)
        SyncFolderOf(target_);
    return true;
}

// The room first, so that a disk that cannot hold the new bytes leaves the target as it was; then
// the new version is set aside under the name that tells it waits to be copied, and copied.
bool TTempBeside::CopyIntoTarget() {
    const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return Failed(errno);
    const int64_t size = SizeOf(lock_);
    const int64_t old = SizeOf(fd);
    if (const int error = TakeRoomBehind(fd, old, size)) {
        ::close(fd);
        return Failed(error);
    }
    const fs::path path(target_);
    const std::string pending =
        (path.parent_path() / (Prefix(path, kCopyInfix) + name_.substr(name_.size() - kRandomPart))).string();
    if (::rename(name_.c_str(), pending.c_str()) != 0) {
        const int error = errno;
        // Room written as zeros behind the end goes again.
        if (SizeOf(fd) > old)
            (void)::ftruncate(fd, off_t(old));
        ::close(fd);
        return Failed(error);
    }
    name_.clear();
    SyncFolderOf(target_);
    const int error = WriteOver(lock_, size, fd);
    ::close(fd);
    if (error != 0) {
        partlyWritten_ = true;
        return Failed(error);
    }
    ::unlink(pending.c_str());
    return true;
}
