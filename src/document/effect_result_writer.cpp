/*
 * Turns rendered stereo floats into the frames of the result and hands them to an outlet. The
 * writer applies the gain, blends in the document's unprocessed audio by the fade weight and folds
 * to mono for a one-channel document. Audio comes straight through Add, or from a raw file through
 * AddRendered, which passes it on to Add piece by piece. TEffectResultFile is the outlet that
 * gathers the frames in a float WAV file, whose header is right only after Finish.
 */
#include "document/effect_result_writer.h"

#include <algorithm>
#include <cstdint>

#include "audiofile/riff_limit.h"
#include "audiofile/wave_file_stream.h"
#include "document/effect_level_match.h"
#include "document/wave_file_object.h"

int ResultChannels(const TWaveFileObject& document) {
    return document.Channels() == 1 ? 1 : 2;
}

void CheckWaveDataSize(int64_t bytes) {
    CheckRiffFits(WaveFileBytes(kRiffHeaderSize, bytes), "kept as a WAV file, its audio",
                  "The effect cannot be applied to the selection: ");
}

TEffectResultFile::TEffectResultFile(TWaveFileObject& document, int64_t start, int64_t end,
                                     const std::string& name)
    : fChannels(ResultChannels(document)) {
    // Checked before the file is created, so a selection that is too long leaves no file begun.
    CheckWaveDataSize((end - start) * fChannels * static_cast<int64_t>(sizeof(float)));
    WAVEFORMATEX format{};
    MakeFloatWaveFormat(fChannels, static_cast<int>(document.Info->WorkFormat.nSamplesPerSec), format);
    MakeRiffHeader(format, fHeader);
    fFile = std::make_unique<TWaveFileStream>(name, fmCreate);
    WriteAllOrRaise(*fFile, fHeader.data(), kRiffHeaderSize);
}

TEffectResultFile::~TEffectResultFile() = default;

// The frame position is ignored and the frames are appended, so calls have to come in order and
// without gaps.
void TEffectResultFile::Put(const float* frames, int64_t count, int64_t) {
    WriteAllOrRaise(*fFile, frames, count * fChannels * static_cast<int64_t>(sizeof(float)));
    fAdded += count;
}

void TEffectResultFile::Finish() {
    // The sizes come from the frames really added: 1000 stereo frames make 8000 bytes. Float data
    // is always of even length and needs no pad byte.
    SetRiffHeaderSizes(fHeader, fAdded * fChannels * static_cast<int64_t>(sizeof(float)));
    if (fFile->WriteAt(0, fHeader.data(), kRiffHeaderSize) != kRiffHeaderSize) {
        throw EWriteError("Error writing the temporary file " + fFile->FileName() + ". Disk full?");
    }
    // Closes the file, so that it can be opened by name for the paste; nothing may be Put after
    // this.
    fFile.reset();
}

TEffectResultWriter::TEffectResultWriter(TWaveFileObject& document, int64_t start, int64_t end, double gain,
                                         const TEffectFades* fades, TEffectResultOutlet& outlet)
    : fStart(start), fEnd(end), fGain(gain), fFades(fades), fChannels(ResultChannels(document)),
      fOutlet(outlet), fReader(document, kPieceFrames), fDry(static_cast<size_t>(2 * kPieceFrames)),
      fOut(fDry.size()) {}

// Takes at most kPieceFrames frames, the room in fDry and fOut; Add cuts its input to that.
void TEffectResultWriter::Mix(const float* processed, int64_t frames, int64_t frame) {
    if (fFades != nullptr) {
        // The unprocessed frames come from the document itself, which an in-place outlet writes
        // over, so they must be read before this piece is Put.
        fReader.Read(fDry.data(), frames, frame);
    }
    for (int64_t i = 0; i < frames; ++i) {
        const double w = fFades != nullptr ? fFades->Weight(frame + i) : 1.0;
        double value[2];
        for (int c = 0; c < 2; ++c) {
            const double wet = processed[2 * i + c] * fGain;
            const double dry = fFades != nullptr ? fDry[static_cast<size_t>(2 * i + c)] : 0.0;
            // At weight 0.25, dry 0.2 and wet 0.6 give 0.3. The gain is already in wet, so it
            // never scales the dry part.
            value[c] = fFades != nullptr ? dry + (wet - dry) * w : wet;
        }
        if (fChannels == 1) {
            // The fold comes after gain and fade: 0.5 and 0.3 become 0.4.
            fOut[static_cast<size_t>(i)] = static_cast<float>((value[0] + value[1]) * 0.5);
        } else {
            fOut[static_cast<size_t>(2 * i)] = static_cast<float>(value[0]);
            fOut[static_cast<size_t>(2 * i + 1)] = static_cast<float>(value[1]);
        }
    }
}

void TEffectResultWriter::Add(const float* processed, int64_t frames, int64_t frame) {
    // Stereo output as it came, unscaled and unfaded, goes on as it is.
    if (fChannels == 2 && fGain == 1.0 && fFades == nullptr) {
        fOutlet.Put(processed, frames, frame);
        return;
    }
    for (int64_t done = 0; done < frames;) {
        const int64_t piece = std::min(kPieceFrames, frames - done);
        Mix(processed + 2 * done, piece, frame + done);
        fOutlet.Put(fOut.data(), piece, frame + done);
        done += piece;
    }
}

bool TEffectResultWriter::AddRendered(TWaveFileStream& rendered, const std::function<bool()>& cancelled) {
    std::vector<float> processed(static_cast<size_t>(2 * kPieceFrames));
    for (int64_t frame = fStart; frame < fEnd; frame += kPieceFrames) {
        // Pieces already handed on stay in the outlet after a cancel; undoing them is left to the
        // caller.
        if (cancelled()) {
            return false;
        }
        const int64_t frames = std::min(kPieceFrames, fEnd - frame);
        const int64_t bytes = frames * 2 * static_cast<int64_t>(sizeof(float));
        // The raw file has no header and begins with the frame at fStart, so the frame 100 further
        // on lies at byte 800.
        if (rendered.ReadAt((frame - fStart) * 2 * static_cast<int64_t>(sizeof(float)), processed.data(),
                            bytes) != bytes) {
            throw EReadError("Error reading the temporary file " + rendered.FileName() + ".");
        }
        Add(processed.data(), frames, frame);
    }
    return true;
}
