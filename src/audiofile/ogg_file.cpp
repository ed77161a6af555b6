#include "audiofile/ogg_file.h"

#include <algorithm>

#include "dsp/numeric_helpers.h"

namespace {

constexpr int kBlockBytes = 10000;
// Reads that deliver nothing usable in a row before a damaged stream is given up.
constexpr int kMaxFailedReads = 64;

} // namespace

TOGGFile::~TOGGFile() {
    Close();
}

bool TOGGFile::Open() {
    Close();
    Decoder = {};
    Decoder.First = 256;
    Decoder.Second = 0;
    if (vbDecOpen(Decoder, Comment, FileName) != 0)
        return false;
    Info.FileName = FileName;
    Info.Channels = uint16_t(Decoder.Channels);
    Info.SampleRate = Decoder.SampleRate;
    Info.Duration = Decoder.Duration;
    Info.BitRate = Decoder.BitRate;
    Info.Title = ValidUtf8Prefix(Comment.Title);
    Info.Artist = ValidUtf8Prefix(Comment.Artist);
    Info.Album = ValidUtf8Prefix(Comment.Album);
    Tags.ReadFromFile(FileName);
    Info.FileSize = Tags.FileSize;
    Info.Genre = Tags.Genre;
    Channels = Decoder.Channels;
    SampleRate = Decoder.SampleRate;
    SampleBytes = 2;
    WAVEFORMATEX format{};
    MakeWaveFormat(Channels, SampleRate, 16, format);
    SetFormat(format);
    Block.assign(kBlockBytes, 0);
    Ring.Clear();
    Ended = false;
    return Opened = true;
}

bool TOGGFile::Close() {
    const bool wasOpen = Opened;
    TAudioStream::Close();
    if (wasOpen) {
        vbDecClose(Decoder);
        Ring.Clear();
        Block.clear();
    }
    return true;
}

int64_t TOGGFile::ReadSamples(void* Buffer, int64_t Count) {
    if (!Opened)
        return 0;
    // Decoding runs until the library reports the stream's end, not until the position in whole
    // milliseconds reaches the duration (which would drop the last fraction of a millisecond).
    int failed = 0;
    while (Ring.Count() < Count && !Ended) {
        int bytes = 0;
        const int result = vbDecRead(Decoder, Block.data(), int(Block.size()), bytes);
        if (result == kVorbisEndOfStream) {
            Ended = true;
            break;
        }
        if (result != 0) {
            if (++failed >= kMaxFailedReads)
                Ended = true;
            continue;
        }
        failed = 0;
        Started = true;
        Ring.Push(reinterpret_cast<const int16_t*>(Block.data()), bytes / 2);
    }
    return Ring.Pop(static_cast<int16_t*>(Buffer), Count);
}

void TOGGFile::SetPosition(int64_t Milliseconds) {
    if (!Opened)
        return;
    const auto ms = int32_t(std::clamp<int64_t>(Milliseconds, 0, Decoder.Duration));
    // Once decoding has begun, a return to the start seeks even when the position reads 0, so
    // that a second decode runs from the beginning.
    if (ms != Decoder.Position || Started)
        vbDecSeek(Decoder, ms);
    Started = false;
    Ring.Clear();
    Ended = false;
}

int64_t TOGGFile::GetPosition() {
    return Opened ? Decoder.Position : 0;
}

int64_t TOGGFile::GetTime() {
    return RoundToInt(double(GetPosition()) * (SampleRate * 0.001));
}

void TOGGFile::SetTime(int64_t Frames) {
    SetPosition(SampleRate > 0 ? RoundToInt(double(Frames) / (SampleRate * 0.001)) : 0);
}

int TOGGFile::GetProgress() {
    if (Decoder.Duration <= 0)
        return 100;
    return RoundToInt(double(Decoder.Position) / double(Decoder.Duration) * 100);
}
