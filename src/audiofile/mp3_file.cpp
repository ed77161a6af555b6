#include "audiofile/mp3_file.h"

#include <algorithm>
#include <filesystem>

#include "dsp/numeric_helpers.h"

namespace Mp3Feed {
namespace {

// The decoder is fed this many bytes at a time and gives at most kOutputBytes per call, so memory
// stays fixed whatever the file's length.
constexpr int kInputBytes = 4096;
constexpr int kOutputBytes = 8192;
// How far behind a seek target the next frame is looked for.
constexpr int kSeekSearchLimit = 1729;

} // namespace
} // namespace Mp3Feed

TMP3File::~TMP3File() {
    Close();
}

bool TMP3File::Open() {
    Close();
    bool found = false;
    ReadMP3Info(FileName, found, MP3Info);
    if (!found)
        return false;
    FileStream = std::make_unique<TWaveFileStream>(FileName, fmOpenReadDenyWrite);
    if (MpgLib_OpenStream(DecoderHandle) == -1) {
        DecoderHandle = nullptr;
        FileStream.reset();
        return false;
    }
    const TMP3FrameHeader& h = MP3Info.Header;
    Info.FileName = std::filesystem::path(FileName).filename().string();
    Info.FileSize = FileStream->Size();
    Info.SampleRate = h.SampleRate;
    Info.BitRate = h.BitRate * 1000;
    Info.Duration = int32_t(std::min<int64_t>(MP3Info.Duration, INT32_MAX));
    Info.Title = MP3Info.Title;
    Info.Artist = MP3Info.Artist;
    Info.Album = MP3Info.Album;
    Info.Genre = GenreName(MP3Info.Genre);
    Channels = h.ChannelMode == 3 ? 1 : 2;
    Info.Channels = uint16_t(Channels);
    SampleRate = h.SampleRate;
    SampleBytes = 2;
    WAVEFORMATEX format{};
    MakeWaveFormat(Channels, SampleRate, 16, format);
    SetFormat(format);
    StreamStart = h.Offset;
    StreamEnd = Info.FileSize - (MP3Info.HasTag ? kID3v1Size : 0);
    Input.assign(Mp3Feed::kInputBytes, 0);
    Output.assign(Mp3Feed::kOutputBytes, 0);
    Ring.Clear();
    InputEnded = false;
    return Opened = true;
}

bool TMP3File::Close() {
    const bool wasOpen = Opened;
    TAudioStream::Close();
    if (wasOpen || DecoderHandle) {
        MpgLib_CloseStream(DecoderHandle);
        DecoderHandle = nullptr;
        Ring.Clear();
        Input.clear();
        Output.clear();
    }
    return true;
}

bool TMP3File::RestartDecoder() {
    MpgLib_CloseStream(DecoderHandle);
    DecoderHandle = nullptr;
    Ring.Clear();
    InputEnded = false;
    ErrorKept = false;
    return MpgLib_OpenStream(DecoderHandle) != -1;
}

int64_t TMP3File::ReadSamples(void* Buffer, int64_t Count) {
    if (!Opened || !FileStream || !DecoderHandle)
        return 0;
    while (Ring.Count() < Count && !InputEnded) {
        // What the decoder still holds comes first; new input only when it has nothing more.
        int produced = 0;
        int result =
            MpgLib_DecodeChunk(DecoderHandle, nullptr, 0, produced, Mp3Feed::kOutputBytes, Output.data());
        if (produced == 0) {
            const int64_t room = std::min<int64_t>(Mp3Feed::kInputBytes, StreamEnd - FileStream->Position());
            const int64_t n = room > 0 ? FileStream->Read(Input.data(), room) : 0;
            if (n <= 0) {
                // No input is left and the decoder gave nothing more: the stream is done.
                InputEnded = true;
                break;
            }
            result = MpgLib_DecodeChunk(DecoderHandle, Input.data(), int(n), produced, Mp3Feed::kOutputBytes,
                                        Output.data());
        }
        if (result == -1 && !ErrorKept) {
            ErrorKept = true;
            Warnings.push_back({false, "MPGLIB_ERROR"});
        }
        Ring.Push(reinterpret_cast<const int16_t*>(Output.data()), produced / 2);
    }
    return Ring.Pop(static_cast<int16_t*>(Buffer), Count);
}

void TMP3File::SetPosition(int64_t Milliseconds) {
    if (!Opened || !FileStream)
        return;
    const int64_t bytesPerMs = Info.BitRate / 1000 / 8;
    const int64_t target =
        std::clamp<int64_t>(Milliseconds * bytesPerMs + StreamStart, StreamStart, StreamEnd);
    FileStream->Seek(target, 0);
    TMP3FrameHeader header;
    if (FindFrame(*FileStream, Mp3Feed::kSeekSearchLimit, header))
        FileStream->Seek(header.Offset, 0);
    else
        FileStream->Seek(target, 0);
    // The decoder starts afresh at the new place: what it held belonged to the old one.
    if (!RestartDecoder())
        InputEnded = true;
}

void TMP3File::SetTime(int64_t Frames) {
    SetPosition(SampleRate > 0 ? RoundToInt(double(Frames) / (SampleRate * 0.001)) : 0);
}

int64_t TMP3File::GetTime() {
    return RoundToInt(double(GetPosition()) * SampleRate * 0.001);
}
