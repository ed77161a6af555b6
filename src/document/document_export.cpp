#include "document/document_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audiofile/export_encoder.h"
#include "audiofile/finite_samples.h"
#include "audiofile/wave_file_stream.h"
#include "base/file_helpers.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "base/progress.h"
#include "document/save_files.h"
#include "document/silenced_notice.h"
#include "document/wave_file_object.h"
#include "document/wave_file_play_buf.h"
#include "platform/temp_beside.h"

namespace ExportRun {
namespace {

// Frames moved between the raw file and memory at once.
constexpr int64_t kPieceFrames = 16384;
constexpr int kProgressInterval = 250;

int Percent(int64_t done, int64_t total) {
    return total > 0 ? int(done * 100 / total) : 100;
}

// How a run ended, for the user.
struct TRunEnd {
    bool Cancelled = false;
    // What went wrong, for the user; empty when the encoder's failure or a failed write says it.
    std::string Failure;
    // The document's samples that were not finite, written as silence.
    int64_t Silenced = 0;
};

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

// A progress task that ends with its scope, however the scope is left.
class TProgressTask {
public:
    explicit TProgressTask(const std::string& task) {
        ShowProgress(0, "Working", task, "Working...", kProgressInterval);
    }
    ~TProgressTask() { HideProgress(); }
    TProgressTask(const TProgressTask&) = delete;
    TProgressTask& operator=(const TProgressTask&) = delete;
};

// Renders Frames frames of the document at Rate into Raw as interleaved stereo floats; Peak
// gets the largest absolute value. A sample of the document that is not finite is read as
// silence before anything is made of it: the spline would spread it over its neighbours, the peak
// of an infinity would scale everything to silence, and no integer stands for a NaN. False when
// the document could not be read, a write failed or the user cancelled.
bool Render(TWaveFileObject& document, int rate, int64_t frames, TWaveFileStream& raw, float& peak,
            TRunEnd& end) {
    TWaveFilePlayBuf reader(document);
    reader.SetPosition(0);
    reader.SetSampleRate(rate);
    // At the document's own rate the spline gives every stored frame as it is: whole pieces are
    // read at once. Otherwise blocks of one millisecond at the target rate are interpolated.
    const bool ownRate = reader.Step == 1.0;
    const int64_t block = ownRate ? kPieceFrames : std::max(1, rate / 1000);
    std::vector<float> piece(size_t(2 * (kPieceFrames + block)));
    std::vector<uint8_t> stored(ownRate ? size_t(block * document.Info->WorkFormat.nBlockAlign) : 0);
    const bool mono = document.Info->WorkFormat.nChannels == 1;
    int64_t filled = 0;
    int64_t written = 0;
    const TProgressTask progress("Reading Audio");
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min(block, frames - done);
        float* values = piece.data() + 2 * filled;
        const bool read = ownRate ? document.ReadStereoFrames(values, stored.data(), n, done)
                                  : reader.ReadBlock(values, 2 * n);
        if (!read) {
            end.Failure =
                "The audio of the document could not be read from \"" + document.Work.FileName() + "\".";
            return false;
        }
        if (ownRate)
            end.Silenced += SilenceStereoFrames(values, n, n, mono);
        for (int64_t i = 0; i < 2 * n; ++i)
            peak = std::max(peak, std::fabs(values[i]));
        filled += n;
        done += n;
        if (filled >= kPieceFrames || done == frames) {
            const int64_t bytes = filled * 2 * int64_t(sizeof(float));
            if (raw.WriteAt(written, piece.data(), bytes) != bytes)
                return false;
            written += bytes;
            filled = 0;
            UpdateProgress(Percent(done, frames), "Working...");
            end.Cancelled = ProgressCancelled();
            if (end.Cancelled)
                return false;
        }
    }
    end.Silenced += reader.Silenced;
    return true;
}

// Feeds the raw file to the encoder, scaled by Gain and in the target's channels.
bool Encode(TWaveFileStream& raw, int64_t frames, float gain, TExportEncoder& encoder, TRunEnd& end) {
    const int channels = encoder.Target().nChannels;
    std::vector<float> piece(size_t(2 * kPieceFrames));
    const TProgressTask progress("Saving to specified format");
    int64_t done = 0;
    do {
        const int64_t n = std::min(kPieceFrames, frames - done);
        const int64_t bytes = n * 2 * int64_t(sizeof(float));
        if (raw.ReadAt(done * 2 * int64_t(sizeof(float)), piece.data(), bytes) != bytes) {
            end.Failure = "The rendered audio could not be read back from the temporary folder.";
            return false;
        }
        if (gain != 1.0f)
            for (int64_t i = 0; i < 2 * n; ++i)
                piece[size_t(i)] *= gain;
        if (channels != 2)
            for (int64_t i = 0; i < n; ++i)
                piece[size_t(i)] = (piece[size_t(2 * i)] + piece[size_t(2 * i + 1)]) * 0.5f;
        done += n;
        if (!encoder.Encode(piece.data(), n, done == frames))
            return false;
        UpdateProgress(Percent(done, frames), "Working...");
        end.Cancelled = done < frames && ProgressCancelled();
        if (end.Cancelled)
            return false;
    } while (done < frames);
    return true;
}

// Renders the document and encodes it into the opened encoder.
bool Run(TWaveFileObject& document, TExportEncoder& encoder, bool normalize, TRunEnd& end) {
    const WAVEFORMATEX& target = encoder.Target();
    if (target.nChannels < 1 || target.nChannels > 2 || target.nSamplesPerSec < 1) {
        end.Failure = "The chosen format cannot be written: " + std::to_string(target.nChannels) +
                      " channels at " + std::to_string(target.nSamplesPerSec) + " Hz.";
        return false;
    }
    // The target is known once the encoder is set up (a codec suggests its own).
    const int rate = int(target.nSamplesPerSec);
    const int sourceRate = int(document.Info->WorkFormat.nSamplesPerSec);
    const int64_t frames =
        sourceRate > 0 ? std::llround(double(document.LengthInFrames()) * rate / sourceRate) : 0;
    // A file that cannot hold the audio (a WAV file's 4 GB) is refused before any is rendered.
    end.Failure = encoder.Refusal(frames);
    if (!end.Failure.empty())
        return false;
    TRawFile raw;
    float peak = 0;
    if (!Render(document, rate, frames, raw.Stream(), peak, end))
        return false;
    const float gain = normalize && peak > 0 ? 1.0f / peak : 1.0f;
    return Encode(raw.Stream(), frames, gain, encoder, end);
}

// The text of an error that ended a run, as a sentence.
std::string Sentence(std::string text) {
    if (text.empty())
        return "An unexpected error occurred.";
    if (text.back() != '.')
        text += '.';
    return text;
}

// Finishes the encoder once, whatever happened; false when finishing failed.
bool Finish(TExportEncoder& encoder, bool complete, TRunEnd& end) {
    try {
        return encoder.Finish(complete);
    } catch (const std::exception& error) {
        if (end.Failure.empty())
            end.Failure = Sentence(error.what());
    } catch (...) {
        if (end.Failure.empty())
            end.Failure = Sentence({});
    }
    return false;
}

void Tell(const TExportEncoder& encoder, const std::string& fileName, const TRunEnd& end) {
    if (end.Cancelled)
        return;
    const std::string& cause = end.Failure.empty() ? encoder.Failure : end.Failure;
    if (cause.empty())
        ReportSaveError(fileName);
    else
        ShowError("Error exporting \"" + fileName + "\": " + cause + " The file was not changed.");
}

} // namespace
} // namespace ExportRun

bool ExportDocument(TWaveFileObject& document, TExportEncoder& encoder, const std::string& fileName,
                    bool normalize) {
    TTempBeside temp(fileName);
    if (!temp.Made()) {
        ShowError("Error exporting \"" + fileName + "\": " + WriteFailureCause(temp.Error()) +
                  ". The file was not changed.");
        return false;
    }
    ExportRun::TRunEnd end;
    bool opened = false;
    bool ok = false;
    try {
        // The encoder is set up before any audio is read; a refusal was told by the encoder.
        opened = encoder.Open(temp.Name());
        ok = opened && ExportRun::Run(document, encoder, normalize, end);
    } catch (const std::exception& error) {
        end.Failure = ExportRun::Sentence(error.what());
    } catch (...) {
        end.Failure = ExportRun::Sentence({});
    }
    ok = ExportRun::Finish(encoder, ok, end) && ok;
    if (ok && !temp.ReplaceTarget()) {
        if (temp.PartlyWritten()) {
            ShowError(PartlyWrittenText(fileName, temp.Error()));
            return false;
        }
        ok = false;
        end.Failure = ExportRun::Sentence(WriteFailureCause(temp.Error()));
    }
    if (ok) {
        TellSilenced(end.Silenced, "of the document", "The export");
        return true;
    }
    if (!opened && end.Failure.empty()) {
        if (!encoder.Failure.empty())
            ShowError(encoder.Failure);
    } else {
        ExportRun::Tell(encoder, fileName, end);
    }
    return false;
}
