/*
 * Translates between frames and byte positions and moves bytes through a stream that may be
 * closed, in which case transfers return 0.
 */
#include "document/work_copy.h"

#include <algorithm>

#include "base/file_messages.h"

bool TWorkCopy::Open() {
    // Dropped first, so that a failed open leaves the copy closed.
    stream_.reset();
    return TellFileErrors([&] {
        stream_ = std::make_unique<TWaveFileStream>(fileName_, fmOpenReadWriteExclusive);
        return true;
    });
}

void TWorkCopy::Close() {
    stream_.reset();
}

int64_t TWorkCopy::ReadAt(void* buffer, int64_t count, int64_t position) const {
    if (!stream_ || count <= 0) {
        return 0;
    }
    return stream_->ReadAt(position, buffer, count);
}

int64_t TWorkCopy::WriteAt(const void* buffer, int64_t count, int64_t position) {
    if (!stream_ || count <= 0) {
        return 0;
    }
    return stream_->WriteAt(position, buffer, count);
}

int64_t TWorkCopy::FramePosition(int64_t frame) const {
    return frame * info_->WorkFormat.nBlockAlign + Base();
}

int64_t TWorkCopy::FrameAt(int64_t position) const {
    // Rounds down within a frame: with 4-byte frames and samples starting at byte 44, position 87
    // gives 43 / 4, frame 10.
    return (position - Base()) / std::max<int>(info_->WorkFormat.nBlockAlign, 1);
}

int64_t TWorkCopy::DataBytes() const {
    return info_->DirectEdit ? info_->DataEnd - info_->DataStart : Size();
}
