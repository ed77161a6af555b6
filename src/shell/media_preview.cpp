/*
 * Decodes a media file into a temporary raw float copy and mixes it into the engine's output
 * blocks. Open makes the copy and keeps its descriptor, channel count and frame count; Play
 * rewinds the position and activates the source, whose OnAudio callback runs Render. Close stops
 * the source before it releases the descriptor and deletes the copy, and Open begins with it, so
 * one object holds at most one copy.
 */
#include "shell/media_preview.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "audiofile/audio_file_info.h"
#include "base/file_helpers.h"
#include "base/folders.h"

namespace {

// The most frames one output block may ask for; a larger block gets silence after that.
constexpr size_t kScratchFloats = 32768;

} // namespace

TMediaPreviewPlayer::TMediaPreviewPlayer(TSoundEngineClient* client)
    : fPlayer(client), fScratch(kScratchFloats) {
    fPlayer.OnAudio = [this](TSPAudioBlock& block) { Render(block); };
}

TMediaPreviewPlayer::~TMediaPreviewPlayer() {
    Close();
}

bool TMediaPreviewPlayer::Open(const std::string& fileName) {
    Close();
    TAudioFileInfo info;
    std::string work;
    bool converted = false;
    // Why a file cannot be previewed is not told, nor what its decode went on past: the preview
    // stays silent.
    try {
        info.Open(fileName);
        if (!info.Opened || gAudioTempDir.empty()) {
            return false;
        }
        work = GetUniqueFileName("preview", gAudioTempDir, ".raw");
        converted = info.ConvertToWorkFile(work, 32);
    } catch (const std::exception&) {
        converted = false;
    }
    // Render reads the copy as floats, so another sample format is refused. A conversion that
    // threw may have left a partial file, which is removed here too.
    if (!converted || info.WorkFormat.wFormatTag != WAVE_FORMAT_IEEE_FLOAT) {
        std::error_code ignored;
        std::filesystem::remove(work, ignored);
        return false;
    }
    fFile = ::open(work.c_str(), O_RDONLY | O_CLOEXEC);
    fWorkFile = std::move(work);
    // At least 1, because the frame count and Render divide by it.
    fChannels = std::max<int>(1, info.WorkFormat.nChannels);
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(fWorkFile, ec);
    // Whole frames only: 4096 bytes in stereo give 4096 / (4 * 2) = 512.
    fFrames = ec ? 0 : int64_t(bytes / (sizeof(float) * size_t(fChannels)));
    if (fFile < 0) {
        Close();
        return false;
    }
    return true;
}

void TMediaPreviewPlayer::Close() {
    Stop();
    if (fFile >= 0) {
        ::close(fFile);
        fFile = -1;
    }
    if (!fWorkFile.empty()) {
        std::error_code ignored;
        std::filesystem::remove(fWorkFile, ignored);
        fWorkFile.clear();
    }
    fFrames = 0;
}

bool TMediaPreviewPlayer::CanPlay() const {
    return IsOpen() && fPlayer.Client != nullptr && fPlayer.Client->Engine != nullptr;
}

void TMediaPreviewPlayer::Play() {
    if (!CanPlay()) {
        return;
    }
    // Deactivated first, since a Render still at work would store its old position over the 0.
    fPlayer.SetActive(false);
    fPosition.store(0, std::memory_order_release);
    fPlayer.SetActive(true);
}

void TMediaPreviewPlayer::Stop() {
    fPlayer.SetActive(false);
}

// The audio thread: the next frames of the copy, mono on both channels, added to the block.
void TMediaPreviewPlayer::Render(TSPAudioBlock& block) {
    auto* output = static_cast<float*>(block.Data);
    // Count / 2 turns interleaved stereo floats into frames; the scratch buffer holds 32768 frames
    // of mono but 16384 of stereo.
    const int64_t frames = std::min<int64_t>(block.Count / 2, int64_t(fScratch.size()) / fChannels);
    const int64_t position = fPosition.load(std::memory_order_relaxed);
    const int64_t wanted = std::min(frames, fFrames - position);
    if (output == nullptr || wanted <= 0) {
        return;
    }
    const size_t frameBytes = sizeof(float) * size_t(fChannels);
    const ssize_t got =
        ::pread(fFile, fScratch.data(), size_t(wanted) * frameBytes, off_t(position * frameBytes));
    // A failed read counts as 0 frames, so the position stays and the next block tries the same
    // frames again.
    const int64_t read = got > 0 ? int64_t(size_t(got) / frameBytes) : 0;
    for (int64_t i = 0; i < read; ++i) {
        const float left = fScratch[size_t(i * fChannels)];
        // Channels after the second are read but not mixed.
        const float right = fChannels > 1 ? fScratch[size_t(i * fChannels + 1)] : left;
        output[2 * i] += left;
        output[2 * i + 1] += right;
    }
    fPosition.store(position + read, std::memory_order_release);
}
