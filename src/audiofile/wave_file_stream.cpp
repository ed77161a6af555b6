#include "audiofile/wave_file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/file_messages.h"
#include "base/progress.h"
#include "dsp/numeric_helpers.h"
#include "platform/atomic_file.h"
#include "platform/disk_room.h"
#include "platform/file_identity.h"
#include "platform/temp_beside.h"

namespace fs = std::filesystem;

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

// A change of the user's file fileName refused for error, the file as it was.
EFileNotChanged NotChanged(const std::string& fileName, int error) {
    return EFileNotChanged(fileName, WriteFailureCause(error), error);
}

[[noreturn]] void ThrowRead(const std::string& fileName) {
    throw EReadError("Error reading " + fileName);
}
[[noreturn]] void ThrowWrite(const std::string& fileName, int error = errno) {
    throw EWriteError(WriteErrorText(fileName, error), error);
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

// Renames replacement over file (the file a target's links lead to) where that leaves the target
// what it was beyond its bytes: it is not there, or it has no other name and the replacement takes
// its owner, group, mode and attributes; false, the replacement as it was, where it does not, or
// where the two lie on different file systems.
bool RenamedKeepingTarget(const std::string& replacement, const std::string& file, bool exists) {
    struct stat source {};
    struct stat folder {};
    const fs::path parent = fs::path(file).parent_path();
    if (::stat(replacement.c_str(), &source) != 0 ||
        ::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0 || source.st_dev != folder.st_dev)
        return false;
    bool renamed = false;
    if (!exists) {
        renamed = ::rename(replacement.c_str(), file.c_str()) == 0;
    } else {
        const auto identity = IdentityOf(file);
        const auto own = IdentityOf(replacement);
        const int fd = identity && own && identity->Stat.st_nlink == 1
                           ? ::open(replacement.c_str(), O_RDONLY | O_CLOEXEC)
                           : -1;
        if (fd < 0)
            return false;
        renamed = GiveIdentity(*identity, fd) && ::rename(replacement.c_str(), file.c_str()) == 0;
        if (!renamed)
            GiveIdentity(*own, fd);
        ::close(fd);
    }
    // A rename refused for another cause (a folder that cannot be written) is told by the copy.
    if (renamed)
        SyncFolderOf(file);
    return renamed;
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

// The disk space the pieces take in a new version: their bytes, but for the holes of their sources
// that stay holes in it.
int64_t RoomOfPieces(const std::vector<TFilePiece>& pieces, TWaveFileStream& file) {
    int64_t room = 0;
    for (const TFilePiece& piece : pieces) {
        if (piece.Silent || piece.Room) {
            room += piece.Count;
            continue;
        }
        const std::unique_ptr<TWaveFileStream> other =
            piece.From.empty() ? nullptr : OpenExistingFile(piece.From, fmOpenReadDenyWrite);
        ForEachExtent((other ? *other : file).Handle, piece.Offset, piece.Count,
                      [&](int64_t, int64_t length) { room += length; }, [](int64_t, int64_t) {});
    }
    return room;
}

int64_t SizeOfPieces(const std::vector<TFilePiece>& pieces) {
    int64_t size = 0;
    for (const TFilePiece& piece : pieces)
        size += piece.Count;
    return size;
}

// Puts the pieces one after the other into copy, a fresh file.
void BuildFromPieces(const std::vector<TFilePiece>& pieces, TWaveFileStream& file, TWaveFileStream& copy) {
    int64_t at = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TFilePiece& piece = pieces[i];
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
        UpdateProgress(int((i + 1) * 100 / pieces.size()), "Working...");
    }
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
    // The copy is removed with this unless it replaced the file. A file the user protected against
    // writing, or whose folder takes no file, is refused before anything is read.
    TTempBeside copyFile(fileName);
    if (!copyFile.Made())
        throw NotChanged(fileName, copyFile.Error());
    auto opened = OpenExistingFile(fileName, fmOpenReadWrite);
    const std::vector<TFilePiece> parts = pieces(opened->Size());
    if (parts.empty())
        return;
    // The room the new version takes, and what putting it in the file's place adds, is known before
    // a byte is copied: a disk that cannot hold it refuses the change at once.
    const int64_t free = FreeDiskRoom(fs::path(copyFile.Target()).parent_path().string());
    if (free >= 0 && RoomOfPieces(parts, *opened) + copyFile.RoomToReplace(SizeOfPieces(parts)) > free)
        throw NotChanged(fileName, ENOSPC);
    ShowProgress(0, caption, task, "", 1000);
    try {
        {
            TWaveFileStream copy(copyFile.Name(), fmOpenReadWriteShared);
            BuildFromPieces(parts, *opened, copy);
            if (finish)
                finish(copy);
        }
        opened.reset();
    } catch (const EFOpenError&) {
        HideProgress();
        throw;
    } catch (const EStreamError& error) {
        HideProgress();
        // What failed in the program's own copy is told as what it means for the user's file.
        throw EFileNotChanged(fileName, error.Code != 0 ? WriteFailureCause(error.Code) : error.what(),
                              error.Code != 0 ? error.Code : EIO);
    } catch (...) {
        HideProgress();
        throw;
    }
    const bool replaced = copyFile.ReplaceTarget();
    HideProgress();
    if (replaced)
        return;
    if (!copyFile.PartlyWritten())
        throw NotChanged(fileName, copyFile.Error());
    throw EWriteError(PartlyWrittenText(fileName, copyFile.Error()));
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

void ReplaceFileWith(const std::string& replacement, const std::string& target) {
    const std::string file = FileBehindName(target);
    struct stat source {};
    struct stat existing {};
    if (::stat(replacement.c_str(), &source) != 0)
        throw EFOpenError("Cannot open " + replacement, errno);
    const bool exists = ::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (exists && existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)
        return;
    if (exists && IsReadOnlyFile(file))
        throw NotChanged(target, EROFS);
    if (RenamedKeepingTarget(replacement, file, exists))
        return;
    // Another file system, or a target that a rename would make another file: the bytes go to a
    // copy beside it, which takes the target's place as every new version of a user's file does.
    TTempBeside sibling(target);
    if (!sibling.Made())
        throw NotChanged(target, sibling.Error());
    {
        const auto opened = OpenExistingFile(replacement, fmOpenReadDenyWrite);
        const int64_t size = opened->Size();
        const int64_t free = FreeDiskRoom(fs::path(sibling.Target()).parent_path().string());
        if (free >= 0 && size + sibling.RoomToReplace(size) > free)
            throw NotChanged(target, ENOSPC);
        TWaveFileStream copy(sibling.Name(), fmOpenReadWriteShared);
        CopyIntoFresh(*opened, 0, copy, 0, size);
    }
    sibling.TakeModeOf(replacement);
    if (!sibling.ReplaceTarget())
        throw NotChanged(target, sibling.Error());
    RemoveQuietly(replacement);
}
