#pragma once

#include "base/stream.h"

#include <string>

enum class TFileMode {
    Create,        // a new empty file for reading and writing; an existing file is replaced
    OpenRead,      // an existing file, read only
    OpenWrite,     // an existing file, write only
    OpenReadWrite, // an existing file, read and write
};

// A stream over a file. The constructor throws EFCreateError (Create) or EFOpenError (the open
// modes) with the file name and the system's reason when the file cannot be had.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, TFileMode Mode);
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    ~TFileStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    // Throws EStreamError when the file cannot take the size.
    void SetSize(std::int64_t NewSize) override;
    std::int64_t Size() override;

    const std::string& FileName() const { return FFileName; }
    int Handle() const { return FHandle; }

private:
    std::string FFileName;
    int FHandle = -1;
};
