/*
 * Walks the chunks of a RIFF file with few reads. TChunkCursor keeps one block of the file in
 * memory and answers small reads from it, and TChunkWalk uses it to fetch each header and to pass
 * over filler bytes between chunks. Every call of Next starts where the previous one left pos_.
 * Both take the file size when they are built, and the file must outlive them.
 */
#include "audiofile/chunk_cursor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "audiofile/wave_format.h"

namespace {
constexpr int64_t kBlock = 65536;
}

// A small file takes a block of its own size.
TChunkCursor::TChunkCursor(TWaveFileStream& file)
    : file_(file), fileSize_(file.Size()),
      block_(static_cast<size_t>(std::clamp<int64_t>(fileSize_, 0, kBlock))) {}

// A failed read leaves length_ at 0, so the block counts as empty and the next Read or SkipFiller
// loads again.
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
    // Reads over half a block go straight to the file and leave the loaded block in place. What
    // remains is certain to fit into the block.
    if (count > static_cast<int64_t>(block_.size()) / 2)
        return file_.ReadAt(pos, out, count) == count;
    if (pos < start_ || pos + count > start_ + length_) {
        Load(pos);
        // The file gave fewer bytes than its size promised.
        if (count > length_)
            return false;
    }
    std::memcpy(out, block_.data() + (pos - start_), static_cast<size_t>(count));
    return true;
}

int64_t TChunkCursor::SkipFiller(int64_t pos, int64_t end) {
    end = std::min(end, fileSize_);
    while (pos < end) {
        if (pos < start_ || pos >= start_ + length_) {
            // A hole reads as zeros, which are filler: it is passed over whole.
            const off_t data = ::lseek(file_.Handle, off_t(pos), SEEK_DATA);
            // ENXIO says that no data follow pos, so the rest is a hole. Any other error falls
            // through to plain reading.
            if (data < 0 && errno == ENXIO)
                return end;
            if (data > pos) {
                pos = int64_t(data);
                continue;
            }
            if (!Load(pos))
                return end;
        }
        const uint8_t* first = block_.data() + (pos - start_);
        // Stops at whichever comes first, end or the last loaded byte, so that nothing beyond end
        // is examined.
        const uint8_t* last = first + (std::min(end, start_ + length_) - pos);
        const uint8_t* found = std::find_if(first, last, [](uint8_t b) { return !IsFiller(b); });
        pos += found - first;
        if (found != last)
            return pos;
    }
    return end;
}

TChunkWalk::TChunkWalk(TWaveFileStream& file) : cursor_(file), fileSize_(file.Size()), fillerEnd_(fileSize_) {
    uint8_t riff[4];
    if (cursor_.Read(4, riff, 4)) {
        // The RIFF size counts from offset 8, so a stated 36 ends at 44. Below 20, the 12-byte
        // RIFF header and one chunk header, it is ignored and filler may run to the end of the
        // file.
        const int64_t riffEnd = 8 + int64_t(GetLE32(riff));
        if (riffEnd >= 12 + 8)
            fillerEnd_ = std::min(riffEnd, fileSize_);
    }
}

bool TChunkWalk::Next(TChunkHeader& chunk) {
    for (;;) {
        uint8_t head[8];
        if (!cursor_.Read(pos_, head, 4))
            return false;
        if (TChunkCursor::IsFiller(head[0])) {
            if (pos_ >= fillerEnd_)
                return false;
            pos_ = cursor_.SkipFiller(pos_, fillerEnd_);
            continue;
        }
        if (!cursor_.Read(pos_ + 4, head + 4, 4))
            return false;
        chunk.Position = pos_;
        std::memcpy(chunk.Id, head, 4);
        chunk.StatedSize = GetLE32(head + 4);
        // A size beyond the end of the file is cut back: 1000 stated with 600 bytes left gives
        // 600.
        chunk.Size = uint32_t(std::min<int64_t>(chunk.StatedSize, fileSize_ - chunk.BodyStart()));
        // The pad byte follows the stated size: a chunk of 5 bytes moves on by 6. After a cut-back
        // chunk no header is left to read, and the next call answers false.
        pos_ = chunk.BodyStart() + int64_t(chunk.Size) + (chunk.StatedSize % 2);
        return true;
    }
}
