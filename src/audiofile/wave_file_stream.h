#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/stream_errors.h"

// Open modes: the low two bits select the access (0 read, 1 write, 2 read and write), bits 4 to
// 7 the sharing (0 and 1 exclusive, 2 others may read, 3 others may write, 4 others may both).
inline constexpr int fmCreate = 0xFFFF;
inline constexpr int fmOpenReadWrite = 2;
inline constexpr int fmOpenWriteExclusive = 0x11;
inline constexpr int fmOpenReadWriteExclusive = 0x12;
inline constexpr int fmOpenReadDenyWrite = 0x20;
inline constexpr int fmOpenReadWriteShared = 0x42;

// The file stream of every work, take and temporary audio file. Each stream keeps its own
// position, and every transfer is positional, so several streams on one file never disturb one
// another. Sharing is enforced among the streams of this process and, through advisory locks,
// against other processes.
class TWaveFileStream {
public:
    // fmCreate creates (or replaces) the file and raises EFCreateError on failure. Any other mode
    // opens an existing file and raises EFOpenError with the text the user is told: that the file
    // is held by another application, or the system's error number.
    TWaveFileStream(const std::string& fileName, int mode);
    ~TWaveFileStream();
    TWaveFileStream(const TWaveFileStream&) = delete;
    TWaveFileStream& operator=(const TWaveFileStream&) = delete;

    int Handle = -1;

    // Transfers at the stream position and advance it; they answer the bytes moved, 0 on failure.
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    // The same, raising EReadError or EWriteError unless every byte was moved.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Transfers at a given offset; the stream position is left alone.
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count);
    int64_t WriteAt(int64_t offset, const void* buffer, int64_t count);

    // origin 0 beginning, 1 current, 2 end; answers the new position.
    int64_t Seek(int64_t offset, int origin);
    int64_t Position() const { return FPosition; }
    int64_t Size() const;
    // Moves the position to newSize and ends the file there; raises std::system_error on failure.
    void SetSize(int64_t newSize);
    const std::string& FileName() const { return FFileName; }
    // Gives the file count more bytes (silence) at its end, taking the disk space at once (by
    // writing the zeros where the file system cannot reserve it), so that a full disk shows
    // before anything is written; raises EWriteError, the file keeping its size, when the disk
    // cannot hold them.
    void Grow(int64_t count);

private:
    std::string FFileName;
    int64_t FPosition = 0;
    int FAccess = 0;
    int FShare = 0;
    uint64_t FDevice = 0;
    uint64_t FInode = 0;
};

// Opens an existing file for a change the caller names: a failure raises "Cannot open " and the
// name, on top of the stream's own error.
std::unique_ptr<TWaveFileStream> OpenExistingFile(const std::string& fileName, int mode);

// Completes the copy that is to replace a file before the rename (a RIFF file's sizes and the
// chunks after its data), so that the file is replaced by its whole new version at once.
using TFinishCopy = std::function<void(TWaveFileStream& copy)>;

// The bytes of a file that lie outside [From, To) are kept. A scratch file (a work copy in the
// temporary folder) is changed in place: its tail is moved down. Any other file is rebuilt in a
// copy beside it that is completed by finish and renamed over it, as InsertFileSpace does.
void DeleteFileRange(const std::string& fileName, int64_t From, int64_t To, bool scratch = false,
                     const TFinishCopy& finish = {});
// Inserts To - From fill bytes (128 for 8-bit samples, else 0) at From. A scratch file (a work
// copy in the temporary folder) is changed in place: the disk space is taken first, then the tail
// is moved up back to front. Any other file is rebuilt in a copy beside it, completed by finish and
// renamed over it only when it is whole on disk, so that a kill or a crash leaves either the old or
// the new contents; on failure the file is left as it was. The copy takes the file's mode, and its
// owner and group where the process may.
void InsertFileSpace(const std::string& fileName, int bitsPerSample, int64_t From, int64_t To,
                     bool scratch = false, const TFinishCopy& finish = {});

// Copies count bytes between two files, or between ranges of one file that do not overlap, inside
// the kernel where it can, else through a buffer; false when a byte could not be moved.
bool CopyFileBytes(int from, int64_t fromOffset, int to, int64_t toOffset, int64_t count);

// Puts replacement in place of target: a rename where both lie on one filesystem, otherwise a
// copy next to target that is then renamed over it. The replacement keeps its own mode. Target is
// untouched on failure.
void ReplaceFileWith(const std::string& replacement, const std::string& target);
