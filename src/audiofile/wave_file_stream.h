#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/stream_errors.h"
#include "platform/file_copy.h"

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
    // Takes the disk space of the bytes [offset, offset + count) inside the file without changing
    // one of them: a hole in it (a sparse file) is given its blocks, by fallocate or, where the file
    // system cannot reserve, by writing its zeros. Whatever is later written over the range then
    // finds its room; raises EWriteError, not a byte changed, when the disk cannot hold it.
    void TakeRoom(int64_t offset, int64_t count);

private:
    std::string FFileName;
    int64_t FPosition = 0;
    int FAccess = 0;
    int FShare = 0;
    uint64_t FDevice = 0;
    uint64_t FInode = 0;
};

// What a write into fileName that failed with error is told as: a full disk as such, for it is
// what the user can do something about.
std::string WriteErrorText(const std::string& fileName, int error);

// Opens an existing file for a change the caller names: a failure raises "Cannot open " and the
// name, on top of the stream's own error.
std::unique_ptr<TWaveFileStream> OpenExistingFile(const std::string& fileName, int mode);

// Completes the copy that is to replace a file before the rename (a RIFF file's sizes and the
// chunks after its data), so that the file is replaced by its whole new version at once.
using TFinishCopy = std::function<void(TWaveFileStream& copy)>;

// A stretch of the new contents of a file that is built anew: Count bytes from Offset on of the
// file From (of the file built anew itself where From is empty), or Count bytes of silence.
struct TFilePiece {
    std::string From;
    int64_t Offset = 0;
    int64_t Count = 0;
    bool Silent = false;
    char Fill = 0;
    // Its room is taken in the new version also where its source has holes, for bytes that are
    // to be written over it in place.
    bool Room = false;

    static TFilePiece Bytes(int64_t offset, int64_t count, std::string from = {}, bool room = false) {
        return {std::move(from), offset, count, false, 0, room};
    }
    // Silence of samples of bitsPerSample: 128 for 8 bits, else 0.
    static TFilePiece Silence(int64_t count, int bitsPerSample) {
        return {{}, 0, count, true, bitsPerSample == 8 ? char(128) : char(0)};
    }
};

// Builds a new version of a file, the pieces pieces answers for its size one after the other, in
// a copy beside it (TTempBeside) that is completed by finish and takes the file's place only when
// it is whole on disk: a kill at any moment leaves the old contents or the new ones, and on failure
// the file is left as it was. The file stays the same file, as TTempBeside tells. The room of
// every piece is taken as it is put in, silence included, so that what is later written over the
// new version in place finds its room there; the holes of a source are kept as holes, but in a
// piece marked Room. No pieces: no change. A read-only file, a folder that takes no file and a
// disk without the room the new version needs (known before it is built) are refused at once.
// Every failure raises EWriteError with what the user is told, naming fileName.
using TPiecesOfFile = std::function<std::vector<TFilePiece>(int64_t size)>;
void RebuildFile(const std::string& fileName, const std::string& caption, const std::string& task,
                 const TPiecesOfFile& pieces, const TFinishCopy& finish = {});

// The bytes of a file that lie outside [From, To) are kept. A scratch file (a work copy in the
// temporary folder) is changed in place: its tail is moved down. Any other file is rebuilt in a
// copy beside it that is completed by finish and renamed over it, as InsertFileSpace does.
void DeleteFileRange(const std::string& fileName, int64_t From, int64_t To, bool scratch = false,
                     const TFinishCopy& finish = {});
// Inserts To - From fill bytes (128 for 8-bit samples, else 0) at From. A scratch file (a work
// copy in the temporary folder) is changed in place: the disk space is taken first, then the tail
// is moved up back to front. Any other file is rebuilt, as RebuildFile does, with the room of the
// inserted bytes taken.
void InsertFileSpace(const std::string& fileName, int bitsPerSample, int64_t From, int64_t To,
                     bool scratch = false, const TFinishCopy& finish = {});

// Puts replacement in place of target, replacement going: a rename where both lie on one file
// system, otherwise a copy next to target that then takes its place. A target that exists stays
// the same file, as every new version of a user's file does (TTempBeside): where its name is a
// symbolic link, the file it leads to is replaced; where a rename would not keep its other names,
// owner, group, mode or attributes, the bytes are written within it. Where target is not there,
// the replacement keeps its own mode, as a moved file does. A read-only target is refused. Target
// is untouched on failure, which raises EWriteError with what the user is told.
void ReplaceFileWith(const std::string& replacement, const std::string& target);
