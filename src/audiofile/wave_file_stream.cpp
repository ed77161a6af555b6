#include "audiofile/wave_file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "dsp/numeric_helpers.h"
#include "platform/temp_beside.h"

namespace {

constexpr int kBlock = 32768;
constexpr int64_t kCopyBlock = 1 << 20;
// Below this distance a move inside one file goes through a buffer: the kernel copy refuses
// overlapping ranges, and many tiny kernel copies cost more than the buffer.
constexpr int64_t kKernelMoveMinimum = 65536;
constexpr int kSharingViolation = 32;

struct OpenEntry {
    const TWaveFileStream* stream;
    int access;
    int share;
};

// The streams of this process by file identity, so that their sharing modes can be honoured.
std::mutex gOpenMutex;
std::map<std::pair<uint64_t, uint64_t>, std::vector<OpenEntry>> gOpenFiles;

bool Reads(int access) {
    return access == 0 || access == 2;
}
bool Writes(int access) {
    return access == 1 || access == 2;
}
bool ShareAllowsRead(int share) {
    return share == 2 || share == 4;
}
bool ShareAllowsWrite(int share) {
    return share == 3 || share == 4;
}
bool Exclusive(int share) {
    return share < 2;
}

bool Permits(int share, int access) {
    return (!Reads(access) || ShareAllowsRead(share)) && (!Writes(access) || ShareAllowsWrite(share));
}

[[noreturn]] void ThrowRead(const std::string& fileName) {
    throw EReadError("Error reading " + fileName);
}
[[noreturn]] void ThrowWrite(const std::string& fileName, int error = errno) {
    throw EWriteError(WriteErrorText(fileName, error));
}

// Calls data for the data extents of [offset, offset + count) of a file and hole for its holes.
template <typename Data, typename Hole>
void ForEachExtent(int fd, int64_t offset, int64_t count, Data data, Hole hole) {
    const int64_t end = offset + count;
    int64_t pos = offset;
    while (pos < end) {
        int64_t dataStart = lseek(fd, pos, SEEK_DATA);
        if (dataStart < 0)
            dataStart = errno == ENXIO ? end : pos;
        dataStart = std::min(dataStart, end);
        if (dataStart > pos)
            hole(pos, dataStart - pos);
        if (dataStart >= end)
            break;
        int64_t holeStart = lseek(fd, dataStart, SEEK_HOLE);
        if (holeStart < 0 || holeStart <= dataStart)
            holeStart = end;
        holeStart = std::min(holeStart, end);
        data(dataStart, holeStart - dataStart);
        pos = holeStart;
    }
}

void CopyBlocks(TWaveFileStream& source, int64_t from, TWaveFileStream& destination, int64_t to,
                int64_t count) {
    if (!CopyFileBytes(source.Handle, from, destination.Handle, to, count))
        ThrowWrite(destination.FileName());
}

// Copies into a destination range that reads as zeros (a fresh file): holes are skipped.
void CopyIntoFresh(TWaveFileStream& source, int64_t from, TWaveFileStream& destination, int64_t to,
                   int64_t count) {
    ForEachExtent(
        source.Handle, from, count,
        [&](int64_t at, int64_t length) { CopyBlocks(source, at, destination, to + (at - from), length); },
        [](int64_t, int64_t) {});
    if (destination.Size() < to + count)
        destination.SetSize(to + count);
}

void BufferedMove(TWaveFileStream& file, int64_t from, int64_t shift, int64_t count) {
    std::vector<char> buffer(size_t(std::min(count, kCopyBlock)));
    for (int64_t done = 0; done < count;) {
        const int64_t block = std::min<int64_t>(int64_t(buffer.size()), count - done);
        if (file.ReadAt(from + done, buffer.data(), block) != block)
            ThrowRead(file.FileName());
        if (file.WriteAt(from + done - shift, buffer.data(), block) != block)
            ThrowWrite(file.FileName());
        done += block;
    }
}

// Writes count fill bytes at at; answers 0, or the error that stopped it.
int FillAt(TWaveFileStream& stream, int64_t at, int64_t count, char fill) {
    const std::vector<char> bytes(kBlock, fill);
    for (int64_t done = 0; done < count;) {
        const int64_t block = std::min<int64_t>(kBlock, count - done);
        errno = 0;
        if (stream.WriteAt(at + done, bytes.data(), block) != block)
            return errno != 0 ? errno : EIO;
        done += block;
    }
    return 0;
}

void WriteFill(TWaveFileStream& stream, int64_t at, int64_t count, char fill) {
    if (const int error = FillAt(stream, at, count, fill))
        ThrowWrite(stream.FileName(), error);
}

// Moves count bytes at from down by shift inside one file, in file order: every target byte lies
// before its source, so each stretch is read before anything overwrites it.
void MoveDown(TWaveFileStream& file, int64_t from, int64_t shift, int64_t count) {
    const int64_t stretch = shift >= kKernelMoveMinimum ? std::min(shift, kCopyBlock * 8) : count;
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(stretch, count - done);
        if (shift >= kKernelMoveMinimum) {
            CopyBlocks(file, from + done, file, from + done - shift, n);
        } else {
            BufferedMove(file, from + done, shift, n);
        }
        done += n;
    }
}

void RemoveQuietly(const std::string& name) {
    ::unlink(name.c_str());
}

// A created file that is empty already is not cut to nothing: on some file systems that makes
// closing the stream write out at once everything written through it.
bool AlreadyEmpty(const struct stat& st) {
    return st.st_size == 0;
}

// Moves count bytes at from up by shift inside one file, back to front: every target byte lies
// behind its source, so each stretch is read before anything overwrites it.
void MoveUp(TWaveFileStream& file, int64_t from, int64_t shift, int64_t count) {
    const bool kernel = shift >= kKernelMoveMinimum;
    const int64_t stretch = kernel ? std::min(shift, kCopyBlock * 8) : kCopyBlock;
    for (int64_t left = count; left > 0;) {
        const int64_t n = std::min(stretch, left);
        left -= n;
        if (kernel) {
            CopyBlocks(file, from + left, file, from + left + shift, n);
        } else {
            BufferedMove(file, from + left, -shift, n);
        }
    }
}

// Builds a new version of a file in a copy beside it that replaces it only when complete, by a
// rename over it: a kill at any moment leaves the old contents or the new ones, and on failure
// the file is left as it was. build fills the copy from the file and answers false when nothing is
// to change; finish, when given, completes the copy (a RIFF file's sizes and trailing chunks).
void ReplaceThroughCopy(const std::string& fileName, const std::string& caption, const std::string& task,
                        const std::function<bool(TWaveFileStream& file, TWaveFileStream& copy)>& build,
                        const TFinishCopy& finish) {
    // The copy is removed with this unless it replaced the file.
    std::optional<TTempBeside> copyFile;
    try {
        bool changed = false;
        {
            const auto opened = OpenExistingFile(fileName, fmOpenReadWrite);
            TWaveFileStream& file = *opened;
            ShowProgress(0, caption, task, "", 1000);
            copyFile.emplace(fileName);
            if (!copyFile->Made())
                throw EFCreateError("Datei " + fileName + " kann nicht erstellt werden");
            TWaveFileStream copy(copyFile->Name(), fmOpenReadWriteShared);
            changed = build(file, copy);
            if (changed && finish)
                finish(copy);
            if (changed && ::fsync(copy.Handle) != 0)
                ThrowWrite(copyFile->Name());
        }
        if (changed && !copyFile->ReplaceTarget())
            throw std::system_error(errno, std::generic_category(), "rename " + fileName);
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
}

// A work copy in the temporary folder is nobody else's: space is made inside it.
void InsertSpaceInPlace(const std::string& fileName, int bitsPerSample, int64_t From, int64_t To) {
    const auto opened = OpenExistingFile(fileName, fmOpenReadWriteExclusive);
    TWaveFileStream& file = *opened;
    const int64_t size = file.Size();
    if (From < 0 || From > size || To <= From)
        return;
    ShowProgress(0, "Creating space in file", "Creating space in file", "", 1000);
    try {
        const int64_t shift = To - From;
        file.Grow(shift);
        MoveUp(file, From, shift, size - From);
        WriteFill(file, From, shift, bitsPerSample == 8 ? char(128) : 0);
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
}

} // namespace

std::string WriteErrorText(const std::string& fileName, int error) {
    if (error == ENOSPC || error == EDQUOT)
        return "Not enough disk space for " + fileName;
    return "Error writing " + fileName;
}

TWaveFileStream::TWaveFileStream(const std::string& fileName, int mode) : FFileName(fileName) {
    const bool create = mode == fmCreate;
    FAccess = create ? 2 : (mode & 3);
    FShare = create ? 0 : ((mode >> 4) & 0xF);
    int flags = O_CLOEXEC | (FAccess == 0 ? O_RDONLY : FAccess == 1 ? O_WRONLY : O_RDWR);
    if (create)
        flags |= O_CREAT;
    const int fd = ::open(fileName.c_str(), flags, 0666);
    int error = fd < 0 ? errno : 0;
    struct stat st {};
    if (!error && ::fstat(fd, &st) != 0)
        error = errno;
    if (!error && S_ISDIR(st.st_mode))
        error = EISDIR;
    if (!error) {
        std::lock_guard lock(gOpenMutex);
        auto& entries = gOpenFiles[{uint64_t(st.st_dev), uint64_t(st.st_ino)}];
        const bool compatible = std::all_of(entries.begin(), entries.end(), [&](const OpenEntry& e) {
            return Permits(e.share, FAccess) && Permits(FShare, e.access);
        });
        const int lockMode = (Exclusive(FShare) ? LOCK_EX : LOCK_SH) | LOCK_NB;
        if (!compatible || ::flock(fd, lockMode) != 0) {
            error = kSharingViolation;
        } else if (create && !AlreadyEmpty(st) && ::ftruncate(fd, 0) != 0) {
            error = errno;
        } else {
            entries.push_back({this, FAccess, FShare});
            FDevice = uint64_t(st.st_dev);
            FInode = uint64_t(st.st_ino);
            Handle = fd;
        }
        if (entries.empty())
            gOpenFiles.erase({uint64_t(st.st_dev), uint64_t(st.st_ino)});
    }
    if (Handle >= 0)
        return;
    if (fd >= 0)
        ::close(fd);
    if (create)
        throw EFCreateError("Datei " + fileName + " kann nicht erstellt werden");
    if (error == kSharingViolation)
        throw EFOpenError(fileName + "\r\r is already opened by another application.\r"
                                     " Please close the other application and then try again!\r");
    throw EFOpenError("IOError " + std::to_string(error) + " while loading file " + fileName);
}

std::unique_ptr<TWaveFileStream> OpenExistingFile(const std::string& fileName, int mode) {
    try {
        return std::make_unique<TWaveFileStream>(fileName, mode);
    } catch (const EFOpenError&) {
        std::throw_with_nested(EFOpenError("Cannot open " + fileName));
    }
}

TWaveFileStream::~TWaveFileStream() {
    if (Handle < 0)
        return;
    // The file's lock goes with the handle: closing it under the table's mutex keeps a stream
    // opened meanwhile by another thread from finding the file free in the table but still locked.
    std::lock_guard lock(gOpenMutex);
    auto it = gOpenFiles.find({FDevice, FInode});
    if (it != gOpenFiles.end()) {
        std::erase_if(it->second, [this](const OpenEntry& e) { return e.stream == this; });
        if (it->second.empty())
            gOpenFiles.erase(it);
    }
    ::close(Handle);
}

int64_t TWaveFileStream::ReadAt(int64_t offset, void* buffer, int64_t count) {
    if (Handle < 0 || count <= 0 || offset < 0)
        return 0;
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(Handle, static_cast<char*>(buffer) + done, size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TWaveFileStream::WriteAt(int64_t offset, const void* buffer, int64_t count) {
    if (Handle < 0 || count <= 0 || offset < 0)
        return 0;
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(Handle, static_cast<const char*>(buffer) + done, size_t(count - done),
                                   off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TWaveFileStream::Read(void* buffer, int64_t count) {
    const int64_t n = ReadAt(FPosition, buffer, count);
    FPosition += n;
    return n;
}

int64_t TWaveFileStream::Write(const void* buffer, int64_t count) {
    const int64_t n = WriteAt(FPosition, buffer, count);
    FPosition += n;
    return n;
}

void TWaveFileStream::ReadBuffer(void* buffer, int64_t count) {
    if (count > 0 && Read(buffer, count) != count)
        ThrowRead(FFileName);
}

void TWaveFileStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count > 0 && Write(buffer, count) != count)
        ThrowWrite(FFileName);
}

int64_t TWaveFileStream::Size() const {
    struct stat st {};
    if (Handle < 0 || ::fstat(Handle, &st) != 0)
        return 0;
    return int64_t(st.st_size);
}

int64_t TWaveFileStream::Seek(int64_t offset, int origin) {
    const int64_t base = origin == 1 ? FPosition : origin == 2 ? Size() : 0;
    FPosition = std::max<int64_t>(0, base + offset);
    return FPosition;
}

void TWaveFileStream::SetSize(int64_t newSize) {
    Seek(newSize, 0);
    if (Handle < 0 || ::ftruncate(Handle, off_t(newSize)) != 0)
        throw std::system_error(Handle < 0 ? EBADF : errno, std::generic_category(), FFileName);
}

void TWaveFileStream::Grow(int64_t count) {
    const int64_t size = Size();
    if (Handle < 0 || count <= 0)
        return;
    int error = ::fallocate(Handle, 0, off_t(size), off_t(count)) == 0 ? 0 : errno;
    // A file system that cannot reserve room (some network and older ones) gets it written, as
    // posix_fallocate does: zeros past the old end only, so that no byte of the file is written
    // over, and on disk before the caller goes on, for a network file system may tell of a full
    // disk only as it writes them back. Merely lengthening the file would leave a hole that takes
    // no room until the edit fills it.
    if (error == EOPNOTSUPP) {
        error = FillAt(*this, size, count, 0);
        if (error == 0 && ::fdatasync(Handle) != 0)
            error = errno;
    }
    if (error == 0)
        return;
    try {
        SetSize(size);
    } catch (const std::system_error&) {
        // The write error below is what the caller is told.
    }
    ThrowWrite(FFileName, error);
}

void TWaveFileStream::TakeRoom(int64_t offset, int64_t count) {
    const int64_t end = std::min(offset + count, Size());
    if (Handle < 0 || offset < 0 || end <= offset)
        return;
    int error = ::fallocate(Handle, FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(end - offset)) == 0 ? 0 : errno;
    // Zeros written into the holes change no byte: a hole reads as zeros. As for Grow, they are on
    // disk before the caller goes on.
    if (error == EOPNOTSUPP) {
        error = 0;
        bool filled = false;
        ForEachExtent(
            Handle, offset, end - offset, [](int64_t, int64_t) {},
            [&](int64_t at, int64_t length) {
                if (error == 0) {
                    error = FillAt(*this, at, length, 0);
                    filled = true;
                }
            });
        if (error == 0 && filled && ::fdatasync(Handle) != 0)
            error = errno;
    }
    if (error != 0)
        ThrowWrite(FFileName, error);
}

void RebuildFile(const std::string& fileName, const std::string& caption, const std::string& task,
                 const TPiecesOfFile& pieces, const TFinishCopy& finish) {
    ReplaceThroughCopy(
        fileName, caption, task,
        [&](TWaveFileStream& file, TWaveFileStream& copy) {
            const std::vector<TFilePiece> parts = pieces(file.Size());
            int64_t at = 0;
            for (size_t i = 0; i < parts.size(); ++i) {
                const TFilePiece& piece = parts[i];
                if (piece.Silent) {
                    copy.Grow(piece.Count);
                    if (piece.Fill != 0)
                        WriteFill(copy, at, piece.Count, piece.Fill);
                } else {
                    const std::unique_ptr<TWaveFileStream> other =
                        piece.From.empty() ? nullptr : OpenExistingFile(piece.From, fmOpenReadDenyWrite);
                    TWaveFileStream& source = other ? *other : file;
                    if (piece.Offset < 0 || piece.Count < 0 || piece.Offset + piece.Count > source.Size())
                        throw EStreamError("Range outside of " + source.FileName());
                    CopyIntoFresh(source, piece.Offset, copy, at, piece.Count);
                    if (piece.Room)
                        copy.TakeRoom(at, piece.Count);
                }
                at += piece.Count;
                UpdateProgress(int((i + 1) * 100 / parts.size()), "Working...");
            }
            return !parts.empty();
        },
        finish);
}

void DeleteFileRange(const std::string& fileName, int64_t From, int64_t To, bool scratch,
                     const TFinishCopy& finish) {
    if (!scratch) {
        RebuildFile(
            fileName, "Deleting", "Deleting from " + std::to_string(From) + " to " + std::to_string(To),
            [&](int64_t size) {
                if (From < 0 || From > To || To > size)
                    throw EStreamError("Range outside of " + fileName);
                if (To == From)
                    return std::vector<TFilePiece>{};
                return std::vector{TFilePiece::Bytes(0, From), TFilePiece::Bytes(To, size - To)};
            },
            finish);
        return;
    }
    ShowProgress(0, "Deleting", "Deleting from " + std::to_string(From) + " to " + std::to_string(To), "",
                 1000);
    try {
        const auto opened = OpenExistingFile(fileName, fmOpenReadWriteExclusive);
        TWaveFileStream& file = *opened;
        const int64_t size = file.Size();
        if (From < 0 || From > To || To > size)
            throw EStreamError("Range outside of " + fileName);
        const int64_t shift = To - From;
        if (shift > 0) {
            // Move the tail down in file order; every target byte lies before its source, so
            // nothing is overwritten before it was read. Holes are carried over as holes.
            const auto progress = [&](int64_t readPosition) {
                UpdateProgress((RoundToInt(double(readPosition - From) / double(size - From) * 100)), "");
            };
            ForEachExtent(
                file.Handle, To, size - To,
                [&](int64_t at, int64_t length) {
                    MoveDown(file, at, shift, length);
                    progress(at + length);
                },
                [&](int64_t at, int64_t length) {
                    if (::fallocate(file.Handle, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                                    off_t(at - shift), off_t(length)) != 0)
                        WriteFill(file, at - shift, length, 0);
                    progress(at + length);
                });
            file.SetSize(size - shift);
        }
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
}

void InsertFileSpace(const std::string& fileName, int bitsPerSample, int64_t From, int64_t To, bool scratch,
                     const TFinishCopy& finish) {
    if (scratch) {
        InsertSpaceInPlace(fileName, bitsPerSample, From, To);
        return;
    }
    RebuildFile(
        fileName, "Creating space in file", "Creating space in file",
        [&](int64_t size) {
            if (From < 0 || From > size || To < From)
                return std::vector<TFilePiece>{};
            return std::vector{TFilePiece::Bytes(0, From), TFilePiece::Silence(To - From, bitsPerSample),
                               TFilePiece::Bytes(From, size - From)};
        },
        finish);
}

bool CopyFileBytes(int from, int64_t fromOffset, int to, int64_t toOffset, int64_t count) {
    off_t in = off_t(fromOffset);
    off_t out = off_t(toOffset);
    while (count > 0) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(count), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        count -= n;
    }
    std::vector<char> buffer(size_t(std::min(count, kCopyBlock)));
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, int64_t(buffer.size()));
        if (::pread(from, buffer.data(), size_t(n), in) != n ||
            ::pwrite(to, buffer.data(), size_t(n), out) != n)
            return false;
        in += off_t(n);
        out += off_t(n);
        count -= n;
    }
    return true;
}

void ReplaceFileWith(const std::string& replacement, const std::string& target) {
    if (::rename(replacement.c_str(), target.c_str()) == 0)
        return;
    if (errno != EXDEV)
        throw std::system_error(errno, std::generic_category(), "rename " + target);
    // Another filesystem: copy beside the target first, so that the swap itself stays a rename.
    // The copy is named as the program's own, so that a later save removes it when a kill left it.
    TTempBeside sibling(target);
    if (!sibling.Made())
        throw std::system_error(errno, std::generic_category(), target);
    {
        const auto opened = OpenExistingFile(replacement, fmOpenReadDenyWrite);
        TWaveFileStream& source = *opened;
        TWaveFileStream copy(sibling.Name(), fmOpenReadWriteShared);
        CopyIntoFresh(source, 0, copy, 0, source.Size());
        struct stat st {};
        if (::fstat(source.Handle, &st) != 0 || ::fsync(copy.Handle) != 0)
            ThrowWrite(sibling.Name());
        // The replacement keeps its own mode, as a rename would.
        ::fchmod(copy.Handle, st.st_mode & 07777);
    }
    if (!sibling.MoveOverTarget())
        throw std::system_error(errno, std::generic_category(), "rename " + target);
    RemoveQuietly(replacement);
}
