#include "audiofile/chunk_cursor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr int64_t kBlock = 65536;
}

// A small file takes a block of its own size.
TChunkCursor::TChunkCursor(TWaveFileStream& file)
    : file_(file), fileSize_(file.Size()),
      block_(static_cast<size_t>(std::clamp<int64_t>(fileSize_, 0, kBlock))) {}

bool TChunkCursor::IsFiller(const uint8_t* id) {
    return id[0] <= ' ' && id[1] <= ' ' && id[2] <= ' ' && id[3] <= ' ';
}

bool TChunkCursor::Load(int64_t pos) {
    start_ = pos;
    const auto room = static_cast<int64_t>(block_.size());
    length_ = std::max<int64_t>(0, file_.ReadAt(pos, block_.data(), std::min(room, fileSize_ - pos)));
    return length_ > 0;
}

bool TChunkCursor::Read(int64_t pos, void* out, int64_t count) {
    if (pos < 0 || count < 0 || pos + count > fileSize_)
        return false;
    if (count == 0)
        return true;
    if (count > static_cast<int64_t>(block_.size()) / 2)
        return file_.ReadAt(pos, out, count) == count;
    if (pos < start_ || pos + count > start_ + length_) {
        Load(pos);
        if (count > length_)
            return false;
    }
    std::memcpy(out, block_.data() + (pos - start_), static_cast<size_t>(count));
    return true;
}

int64_t TChunkCursor::SkipFiller(int64_t pos, int64_t end) {
    end = std::min(end, fileSize_);
    while (pos + 4 <= end) {
        if (pos < start_ || pos + 4 > start_ + length_) {
            // A hole reads as zeros, which are filler: its whole steps of four are passed over.
            const off_t data = ::lseek(file_.Handle, off_t(pos), SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                return end;
            const int64_t jump = data > pos ? (int64_t(data) - pos) / 4 * 4 : 0;
            if (jump > 0) {
                pos += jump;
                continue;
            }
            if (!Load(pos) || length_ < 4)
                return end;
        }
        const uint8_t* id = block_.data() + (pos - start_);
        if (!IsFiller(id))
            return pos;
        pos += 4;
    }
    return end;
}
