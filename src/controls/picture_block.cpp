/*
 * Stores a picture as a tagged block inside a larger stream and reads it back. Writing assembles
 * the block in memory first, so the checks on name, kind and size throw before the target stream
 * is touched. Reading treats the tag as optional and passes the bytes to the decoder that the
 * stored name selects.
 */
#include "controls/picture_block.h"

#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "base/string_helpers.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr char kPictureTag[8] = {'V', 'y', 'q', 'P', 'I', 'C', 'T', 'X'};

// Writes Block at the stream's position; when the write fails, the stream gets back its old
// size (so nothing of the block stays behind an append) and its old position.
void WriteWholeBlock(TStream& stream, TMemoryStream& block) {
    const std::int64_t start = stream.Position();
    const std::int64_t oldSize = stream.Size();
    try {
        block.SaveToStream(stream);
    } catch (...) {
        if (stream.Size() > oldSize)
            stream.SetSize(oldSize);
        stream.SetPosition(start);
        throw;
    }
}

} // namespace

void WritePictureToStream(TStream& Stream, const TPicture& Picture, const std::string& FileName) {
    std::string name = Trim(FileName);
    // The cut comes before the kind check below, so the extension is judged on the shortened name,
    // the one that is stored.
    if (name.size() > 255)
        name.resize(255);
    TMemoryStream block;
    block.WriteBuffer(kPictureTag, sizeof kPictureTag);
    WriteStr16(block, name);
    // An empty name ends the block right after the string, with no size and no bytes, whatever
    // Picture holds.
    if (!name.empty()) {
        if (Picture.Empty())
            throw EInvalidGraphic("There is no picture to store as " + name);
        if (PictureKindOfName(name) != Picture.Kind())
            throw EInvalidGraphic("The picture cannot be stored as " + name +
                                  ": its extension names another kind");
        const std::vector<std::uint8_t> bytes = Picture.SaveToBytes();
        if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw EInvalidGraphic("The picture " + name + " is too large to store");
        WriteInt32(block, static_cast<std::int32_t>(bytes.size()));
        block.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    WriteWholeBlock(Stream, block);
}

void ReadPictureFromStream(TStream& Stream, TPicture& Picture, std::string& FileName) {
    const std::int64_t start = Stream.Position();
    char tag[sizeof kPictureTag] = {};
    // A short read counts as a missing tag too, so a stream with fewer than 8 bytes left is also
    // put back.
    if (Stream.Read(tag, sizeof tag) != sizeof tag || std::memcmp(tag, kPictureTag, sizeof tag) != 0) {
        Stream.SetPosition(start);
        return;
    }
    std::string name;
    ReadStr16(Stream, name);
    if (Trim(name).empty())
        return;

    std::int32_t size = 0;
    ReadInt32(Stream, size);
    // Checked before the allocation, since a damaged size could otherwise ask for up to 2 GB, or
    // turn into a huge unsigned count when negative.
    if (size < 0 || size > Stream.Remaining())
        throw EReadError("Damaged picture block: a picture of " + std::to_string(size) +
                         " bytes does not fit in the " + std::to_string(Stream.Remaining()) +
                         " bytes that remain");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    Stream.ReadBuffer(bytes.data(), size);
    const TPictureKind kind = PictureKindOfName(name);
    if (kind == TPictureKind::None)
        throw EInvalidGraphic("Unknown picture kind in a picture block: " + name);
    Picture.LoadFromBytes(kind, bytes);
    // Assigned after the decode, so that a decoder's throw leaves the old name beside the old
    // picture.
    FileName = name;
}
