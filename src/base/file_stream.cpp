/*
 * Wraps a POSIX file descriptor as a stream. The constructor either ends with an open descriptor
 * on something other than a folder or throws, so the other methods use FHandle unchecked. Reading,
 * writing and seeking share the descriptor's one file offset. Read and Write report trouble by a
 * short count, while SetSize throws.
 */
#include "base/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenFlags(TFileMode mode) {
    switch (mode) {
    case TFileMode::Create:
        return O_RDWR | O_CREAT | O_TRUNC;
    case TFileMode::OpenRead:
        return O_RDONLY;
    case TFileMode::OpenWrite:
        return O_WRONLY;
    case TFileMode::OpenReadWrite:
        return O_RDWR;
    }
    return O_RDONLY;
}

// One system call moves at most this much; larger requests loop.
constexpr std::int64_t kMaxTransfer = std::int64_t{1} << 30;

} // namespace

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
    FHandle = open(FileName.c_str(), OpenFlags(Mode) | O_CLOEXEC, 0666);
    if (FHandle >= 0) {
        struct stat st {};
        // A folder can be opened read-only, so the type is checked here. The descriptor is closed
        // by hand below because a constructor that throws gets no destructor call.
        if (fstat(FHandle, &st) == 0 && !S_ISDIR(st.st_mode))
            return;
        close(FHandle);
        FHandle = -1;
        // Set after close, which may change errno itself; the reason text below is built from it.
        errno = EISDIR;
    }
    const std::string reason = std::strerror(errno);
    if (Mode == TFileMode::Create)
        throw EFCreateError("Cannot create file " + FileName + ": " + reason);
    throw EFOpenError("Cannot open file " + FileName + ": " + reason);
}

TFileStream::~TFileStream() {
    if (FHandle >= 0)
        close(FHandle);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
    std::int64_t done = 0;
    while (done < Count) {
        const ssize_t n = read(FHandle, static_cast<char*>(Buffer) + done,
                               static_cast<std::size_t>(std::min(Count - done, kMaxTransfer)));
        // A signal that arrives before any byte has moved is no failure, so the call is repeated;
        // end of file (0) or another error ends the loop with the bytes read so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
    std::int64_t done = 0;
    while (done < Count) {
        const ssize_t n = write(FHandle, static_cast<const char*>(Buffer) + done,
                                static_cast<std::size_t>(std::min(Count - done, kMaxTransfer)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    return lseek(FHandle, Offset, whence);
}

void TFileStream::SetSize(std::int64_t NewSize) {
    if (NewSize < 0 || ftruncate(FHandle, NewSize) != 0)
        throw EStreamError("Cannot set the size of " + FFileName + ": " +
                           std::strerror(NewSize < 0 ? EINVAL : errno));
    // ftruncate leaves the offset where it was. After a cut from 100 to 40 bytes, a write at
    // offset 100 would leave a gap of zeros from 40 on.
    if (Position() > NewSize)
        Seek(NewSize, soBeginning);
}

std::int64_t TFileStream::Size() {
    struct stat st {};
    return fstat(FHandle, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}
