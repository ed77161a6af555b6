/*
 * Keeps a byte vector and a position that reads and writes advance, and copies the whole content
 * to or from a file. Reads stop at the end of the data, while writes extend it. Saving leaves the
 * position alone; loading replaces the content and rewinds.
 */
#include "document/undo_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {
constexpr int64_t kCapacityExtra = 2048;

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& fileName) {
    // EIO stands in when the failed stream operation left errno at zero.
    throw std::system_error(errno ? errno : EIO, std::generic_category(), what + " " + fileName);
}
} // namespace

void TUndoStream::Grow(int64_t size) {
    if (size > Capacity()) {
        // Needing 100 bytes with no capacity reserves at least 2148, so later writes up to there
        // don't reallocate.
        bytes_.reserve(static_cast<size_t>(size + kCapacityExtra));
    }
}

void TUndoStream::SetSize(int64_t size) {
    size = std::max<int64_t>(size, 0);
    Grow(size);
    bytes_.resize(static_cast<size_t>(size));
    position_ = std::min(position_, size);
}

int64_t TUndoStream::Read(void* buffer, int64_t count) {
    // A position beyond the end gives a negative remainder, which clamps to 0, as does a negative
    // count.
    const int64_t n = std::clamp<int64_t>(Size() - position_, 0, std::max<int64_t>(count, 0));
    if (n > 0) {
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
        position_ += n;
    }
    return n;
}

int64_t TUndoStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) {
        return 0;
    }
    const int64_t end = position_ + count;
    if (end > Size()) {
        Grow(end);
        // After a seek past the end, the gap is filled with zeros: size 4, position 10 and 2 bytes
        // written give size 12.
        bytes_.resize(static_cast<size_t>(end));
    }
    std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

int64_t TUndoStream::Seek(int64_t offset, int origin) {
    const int64_t base = origin == 0 ? 0 : origin == 1 ? position_ : Size();
    position_ = std::max<int64_t>(base + offset, 0);
    return position_;
}

void TUndoStream::SaveToFile(const std::string& fileName) const {
    // Cleared so that an older error is not reported as this one's cause.
    errno = 0;
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        ThrowFileError("Cannot create", fileName);
    }
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    // Closing flushes the buffer, so a full disk may show only here, before the check.
    out.close();
    if (!out) {
        ThrowFileError("Cannot write", fileName);
    }
}

void TUndoStream::LoadFromFile(const std::string& fileName) {
    errno = 0;
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) {
        ThrowFileError("Cannot open", fileName);
    }
    const auto size = static_cast<int64_t>(in.tellg());
    in.seekg(0);
    SetSize(size);
    in.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(size));
    if (!in) {
        ThrowFileError("Cannot read", fileName);
    }
    position_ = 0;
}
