/*
 * Turns the format chosen for an export into the object that writes it. The PCM, ACM and SndFile
 * cases return their encoder at once, while the MP3 and Ogg Vorbis cases meet after the switch,
 * where ForceAllData is applied to them. Whatever yields no encoder ends in one error message and
 * a null result.
 */
#include "audiofile/export_encoders.h"

#include "audiofile/chunk_export_encoder.h"
#include "audiofile/sndfile_export_encoder.h"
#include "audiofile/wave_export_encoder.h"
#include "base/message_boxes.h"

namespace {

// A PCM format record from a presets file may hold anything.
bool WritablePcm(const WAVEFORMATEX& f) {
    const bool bits =
        f.wBitsPerSample == 8 || f.wBitsPerSample == 16 || f.wBitsPerSample == 24 || f.wBitsPerSample == 32;
    const bool tag =
        f.wFormatTag == WAVE_FORMAT_PCM || (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && f.wBitsPerSample == 32);
    return bits && tag && (f.nChannels == 1 || f.nChannels == 2) && f.nSamplesPerSec >= 1 &&
           f.nSamplesPerSec <= 384000;
}

} // namespace

std::unique_ptr<TExportEncoder> MakeExportEncoder(const RExportOptions& options, int documentRate,
                                                  const TVorbisComment& tags) {
    const TAudioFormat& format = options.Format;
    std::unique_ptr<TChunkExportEncoder> chunked;
    switch (format.Style) {
    case kStylePCM: {
        WAVEFORMATEX pcm = format.PCMFormat;
        // Both derived fields are worked out again from channels, bits and rate, so what the
        // record held there does not matter: 24-bit stereo at 44100 Hz gives 2 * 3 = 6 bytes a
        // frame and 264600 a second.
        pcm.nBlockAlign = uint16_t(pcm.nChannels * (pcm.wBitsPerSample / 8));
        pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
        if (WritablePcm(pcm))
            return std::make_unique<TPcmExportEncoder>(pcm);
        break;
    }
    case kStyleACM:
        return std::make_unique<TAcmExportEncoder>(
            std::vector<uint8_t>(format.ACMFormatBlock.begin(), format.ACMFormatBlock.end()), documentRate);
    case kStyleBladeMP3:
        chunked = std::make_unique<TMp3ExportEncoder>(format.BladeConfig);
        break;
    case kStyleLameMP3:
        chunked = std::make_unique<TMp3ExportEncoder>(format.LameConfig);
        break;
    case kStyleOggVorbis:
        chunked = std::make_unique<TOggExportEncoder>(format.VorbisConfig, tags);
        break;
    case kStyleSndFile:
        return std::make_unique<TSndFileExportEncoder>(format.SndInfo);
    default:
        break;
    }
    if (chunked) {
        // The flag is set through the chunk encoders' common type, hence the separate pointer.
        chunked->ForceAllData = options.ForceAllData;
        return chunked;
    }
    ShowError("The chosen format cannot be written: " + format.DescribeFormatLine());
    return nullptr;
}
