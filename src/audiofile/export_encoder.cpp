/*
 * Gathers encoder output in pending_ and writes it in pieces of 256 KiB. The failure flag is
 * sticky, so callers may append freely and check once at the end.
 */
#include "audiofile/export_encoder.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kWritePiece = 1 << 18;

// A negative offset writes at the file position; otherwise pwrite leaves that position alone, so
// later appends continue at the end. Partial writes are continued.
bool WriteAll(int fd, const uint8_t* data, size_t count, int64_t offset) {
    while (count > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, count) : ::pwrite(fd, data, count, offset);
        if (n <= 0)
            return false;
        data += n;
        count -= size_t(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

} // namespace

// Closes without flushing, so gathered bytes are dropped on an abandoned run.
TEncoderOutput::~TEncoderOutput() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool TEncoderOutput::Open(const std::string& fileName) {
    // Without O_CREAT the file must already exist.
    fd_ = ::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    pending_.reserve(kWritePiece);
    return fd_ >= 0;
}

void TEncoderOutput::Append(const void* data, size_t count) {
    size_ += int64_t(count);
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (count > 0 && !failed_) {
        // With 262000 bytes gathered, 1000 more split into 144 that complete the piece and 856
        // that start the next.
        const size_t n = std::min(count, kWritePiece - pending_.size());
        pending_.insert(pending_.end(), bytes, bytes + n);
        bytes += n;
        count -= n;
        if (pending_.size() == kWritePiece)
            Flush();
    }
}

void TEncoderOutput::Flush() {
    if (!failed_ && !pending_.empty())
        failed_ = fd_ < 0 || !WriteAll(fd_, pending_.data(), pending_.size(), -1);
    pending_.clear();
}

void TEncoderOutput::WriteAt(int64_t offset, const void* data, size_t count) {
    Flush();
    if (!failed_)
        failed_ = fd_ < 0 || !WriteAll(fd_, static_cast<const uint8_t*>(data), count, offset);
}

bool TEncoderOutput::Close() {
    Flush();
    if (fd_ >= 0) {
        // The system calls stand first so that they run even after an earlier failure.
        failed_ = ::fsync(fd_) != 0 || failed_;
        failed_ = ::close(fd_) != 0 || failed_;
        fd_ = -1;
    }
    return !failed_;
}
