#include "document/document_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audiofile/export_encoder.h"
#include "audiofile/wave_file_stream.h"
#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "base/stream_errors.h"
#include "document/save_files.h"
#include "document/wave_file_object.h"
#include "document/wave_file_play_buf.h"
#include "platform/atomic_file.h"

namespace {

// Frames moved between the raw file and memory at once.
constexpr int64_t kPieceFrames = 16384;
constexpr int kProgressInterval = 250;

int Percent(int64_t done, int64_t total) {
    return total > 0 ? int(done * 100 / total) : 100;
}

// The raw file of one run, removed with it.
class TRawFile {
public:
    TRawFile()
        : name_(GetUniqueFileName("exporter", gAudioTempDir, ".raw")), stream_(name_, fmOpenReadWrite) {}
    ~TRawFile() { std::remove(name_.c_str()); }
    TWaveFileStream& Stream() { return stream_; }

private:
    std::string name_;
    TWaveFileStream stream_;
};

// Renders Frames frames of the document at Rate into Raw as interleaved stereo floats; Peak
// gets the largest absolute value. False when a write failed or the user cancelled.
bool Render(TWaveFileObject& document, int rate, int64_t frames, TWaveFileStream& raw, float& peak,
            bool& cancelled) {
    TWaveFilePlayBuf reader(document);
    reader.SetPosition(0);
    reader.SetSampleRate(rate);
    // At the document's own rate the spline gives every stored frame as it is: whole pieces are
    // read at once. Otherwise blocks of one millisecond at the target rate are interpolated.
    const bool ownRate = reader.Step == 1.0;
    const int64_t block = ownRate ? kPieceFrames : std::max(1, rate / 1000);
    std::vector<float> piece(size_t(2 * (kPieceFrames + block)));
    std::vector<uint8_t> stored(ownRate ? size_t(block * document.Info->WorkFormat.nBlockAlign) : 0);
    int64_t filled = 0;
    int64_t written = 0;
    ShowProgress(0, "Working", "Reading Audio", "Working...", kProgressInterval);
    bool ok = true;
    for (int64_t done = 0; ok && done < frames;) {
        const int64_t n = std::min(block, frames - done);
        float* values = piece.data() + 2 * filled;
        if (ownRate)
            document.ReadStereoFrames(values, stored.data(), n, done);
        else
            reader.ReadBlock(values, 2 * n);
        for (int64_t i = 0; i < 2 * n; ++i)
            peak = std::max(peak, std::fabs(values[i]));
        filled += n;
        done += n;
        if (filled >= kPieceFrames || done == frames) {
            const int64_t bytes = filled * 2 * int64_t(sizeof(float));
            ok = raw.WriteAt(written, piece.data(), bytes) == bytes;
            written += bytes;
            filled = 0;
            UpdateProgress(Percent(done, frames), "Working...");
            cancelled = ProgressCancelled();
            ok = ok && !cancelled;
        }
    }
    HideProgress();
    return ok;
}

// Feeds the raw file to the encoder, scaled by Gain and in the target's channels.
bool Encode(TWaveFileStream& raw, int64_t frames, float gain, TExportEncoder& encoder, bool& cancelled) {
    const int channels = encoder.Target().nChannels;
    std::vector<float> piece(size_t(2 * kPieceFrames));
    ShowProgress(0, "Working", "Saving to specified format", "Working...", kProgressInterval);
    bool ok = true;
    int64_t done = 0;
    do {
        const int64_t n = std::min(kPieceFrames, frames - done);
        const int64_t bytes = n * 2 * int64_t(sizeof(float));
        ok = raw.ReadAt(done * 2 * int64_t(sizeof(float)), piece.data(), bytes) == bytes;
        if (gain != 1.0f)
            for (int64_t i = 0; i < 2 * n; ++i)
                piece[size_t(i)] *= gain;
        if (channels != 2)
            for (int64_t i = 0; i < n; ++i)
                piece[size_t(i)] = (piece[size_t(2 * i)] + piece[size_t(2 * i + 1)]) * 0.5f;
        done += n;
        ok = ok && encoder.Encode(piece.data(), n, done == frames);
        UpdateProgress(Percent(done, frames), "Working...");
        cancelled = ok && done < frames && ProgressCancelled();
        ok = ok && !cancelled;
    } while (ok && done < frames);
    HideProgress();
    return ok;
}

void ReportFailure(const TExportEncoder& encoder, const std::string& fileName) {
    if (encoder.Failure.empty())
        ReportSaveError(fileName);
    else
        ShowError("Error encoding \"" + fileName + "\": " + encoder.Failure + " The file was not changed.");
}

} // namespace

bool ExportDocument(TWaveFileObject& document, TExportEncoder& encoder, const std::string& fileName,
                    bool normalize) {
    const std::string temp = MakeTempBeside(fileName);
    if (temp.empty()) {
        ReportSaveError(fileName);
        return false;
    }
    // The encoder is set up before any audio is read; a refusal was told by the encoder.
    if (!encoder.Open(temp)) {
        encoder.Finish(false);
        std::remove(temp.c_str());
        if (!encoder.Failure.empty())
            ShowError(encoder.Failure);
        return false;
    }
    const WAVEFORMATEX& target = encoder.Target();
    if (target.nChannels < 1 || target.nChannels > 2 || target.nSamplesPerSec < 1) {
        encoder.Finish(false);
        std::remove(temp.c_str());
        ShowError("The chosen format cannot be written: " + std::to_string(target.nChannels) +
                  " channels at " + std::to_string(target.nSamplesPerSec) + " Hz.");
        return false;
    }
    // The target is known once the encoder is set up (a codec suggests its own).
    const int rate = int(target.nSamplesPerSec);
    const int sourceRate = int(document.Info->WorkFormat.nSamplesPerSec);
    const int64_t frames =
        sourceRate > 0 ? std::llround(double(document.LengthInFrames()) * rate / sourceRate) : 0;
    bool ok = false;
    bool cancelled = false;
    try {
        TRawFile raw;
        float peak = 0;
        ok = Render(document, rate, frames, raw.Stream(), peak, cancelled);
        const float gain = normalize && peak > 0 ? 1.0f / peak : 1.0f;
        ok = ok && Encode(raw.Stream(), frames, gain, encoder, cancelled);
    } catch (const EFCreateError&) {
        ok = false;
    }
    ok = encoder.Finish(ok) && ok;
    if (ok)
        ok = RenameOver(temp, fileName);
    if (!ok) {
        std::remove(temp.c_str());
        if (!cancelled)
            ReportFailure(encoder, fileName);
    }
    return ok;
}
