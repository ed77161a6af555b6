#pragma once

#include "base/stream.h"

#include <string>

// A stream held in memory. Writing past the end grows it; a gap left by seeking beyond the end
// and writing there reads as zeros.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;
    ~TMemoryStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    std::int64_t Size() override { return FSize; }

    void* Memory() { return FMemory; }
    const void* Memory() const { return FMemory; }
    std::int64_t Capacity() const { return FCapacity; }
    // Frees the memory; size and position become 0.
    void Clear();

    // Replaces the contents by the whole of Stream (from its start) or of the file; position 0.
    void LoadFromStream(TStream& Stream);
    void LoadFromFile(const std::string& FileName);
    // Writes the whole contents to Stream at its position, or to a new file.
    void SaveToStream(TStream& Stream);
    void SaveToFile(const std::string& FileName);

protected:
    // The capacity to allocate when NewCapacity bytes are needed (0 frees the memory). The base
    // rounds up to whole 8 KB steps; streams that grow often ask for more room here.
    virtual std::int64_t CapacityFor(std::int64_t NewCapacity);

private:
    void SetCapacity(std::int64_t NewCapacity);

    unsigned char* FMemory = nullptr;
    std::int64_t FSize = 0;
    std::int64_t FPosition = 0;
    std::int64_t FCapacity = 0;
};
