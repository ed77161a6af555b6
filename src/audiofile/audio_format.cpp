/*
 * Holds the chosen export format as a style plus a separate settings record for each style, so
 * switching the style leaves the other records as they were. A style is taken on only after a
 * check that its library is there, with PCM as the fallback. The choice can come from a caller,
 * from the format of an open audio file, from a dialog handler or from a saved preset file. The
 * output format and the default extension are then derived from the record that the current style
 * selects. Presets are stored as one byte sequence whose write and read orders must agree.
 */
#include "audiofile/audio_format.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audiofile/audio_file_info.h"
#include "audiofile/mp3_encoders.h"
#include "audiofile/mp3_file.h"
#include "audiofile/riff_limit.h"
#include "audiofile/snd_file.h"
#include "audiofile/sndfile_lib.h"
#include "audiofile/vorbis_lib.h"
#include "base/message_boxes.h"
#include "platform/atomic_file.h"
#include "platform/service_slot.h"

template <> TSeamDescription<TAudioFormatDialogHandler> DescribeSeam() {
    return {"export format dialog",
            {
                SeamMember<&TAudioFormatDialogHandler::execute>("execute"),
            }};
}

namespace {

std::string NotPresent(const std::string& library) {
    return library + " is not present or not in the proper directory.";
}

// The message that tells why Style cannot be used, empty when its library is there.
std::string MissingLibraryMessage(uint8_t Style) {
    switch (Style) {
    case kStyleACM:
        return ACMAvailable() ? "" : "ACM not functional. Maybe you need some codecs.";
    case kStyleBladeMP3:
        return BladeEncAvailable() ? "" : NotPresent(kLameLibrary);
    case kStyleLameMP3:
        return LameAvailable() ? "" : NotPresent(kLameLibrary);
    case kStyleOggVorbis:
        return VorbisLoaded() ? "" : NotPresent(MissingVorbisFiles());
    case kStyleSndFile:
        return LibSndFileLoaded() ? "" : NotPresent(kSndFileLibrary);
    // PCM needs no library and lands here, which is why it can serve as the fallback in
    // ApplyStyle.
    default:
        return "";
    }
}

// Byte 16 of a format block holds its extra size.
constexpr size_t kExtraSizeOffset = 16;

// Goes field by field, so struct padding never reaches the presets. The fields before cbSize take
// 2+2+4+4+2+2 = 16 bytes, which is where kExtraSizeOffset points.
void WriteWaveFormat(TRecordWriter& w, const WAVEFORMATEX& f) {
    w.U16(f.wFormatTag);
    w.U16(f.nChannels);
    w.U32(f.nSamplesPerSec);
    w.U32(f.nAvgBytesPerSec);
    w.U16(f.nBlockAlign);
    w.U16(f.wBitsPerSample);
    w.U16(f.cbSize);
}

// Must take the fields in the order WriteWaveFormat puts them.
void ReadWaveFormat(TRecordReader& r, WAVEFORMATEX& f) {
    r.U16(f.wFormatTag);
    r.U16(f.nChannels);
    r.U32(f.nSamplesPerSec);
    r.U32(f.nAvgBytesPerSec);
    r.U16(f.nBlockAlign);
    r.U16(f.wBitsPerSample);
    r.U16(f.cbSize);
}

} // namespace

// AU through libsndfile states an unknown length past 2 GB, which readers take to the file's end.
std::string WaveLimitAdvice(const std::string& where) {
    std::vector<std::string> formats;
    if (LibSndFileLoaded())
        formats.push_back("AU");
    // Either encoder is enough, and one test for both keeps MP3 from being listed twice.
    if (LameAvailable() || BladeEncAvailable())
        formats.push_back("MP3");
    if (VorbisLoaded())
        formats.push_back("Ogg Vorbis");
    if (formats.empty())
        return "None of the formats " + where + " offers can hold it.";
    // Only the last name is joined with "and": three formats give "AU, MP3 and Ogg Vorbis", two
    // give "AU and MP3", and a single one stands alone.
    std::string list = formats.front();
    for (size_t i = 1; i < formats.size(); ++i)
        list += (i + 1 == formats.size() ? " and " : ", ") + formats[i];
    return "Of the formats " + where + " offers, " + list + " can hold it.";
}

std::string WaveExportTooLargeText(int64_t fileBytes) {
    return WaveTooLargeText("as a WAV file the document", fileBytes) + " " +
           WaveLimitAdvice("the export list");
}

TAudioFormat::TAudioFormat() {
    WAVEFORMATEX pcm{};
    MakeWaveFormat(2, 44100, 16, pcm);
    // The ACM block starts out as the same 16-bit stereo 44100 Hz PCM header, so GetOutputFormat
    // finds a valid format there before any ACM format is chosen.
    std::memcpy(ACMFormatBlock.data(), &pcm, sizeof pcm);
    PCMFormat = pcm;
}

// Setting the current style again does nothing, not even the library check; a caller that needs
// the check regardless goes to ApplyStyle.
void TAudioFormat::SetStyle(uint8_t NewStyle) {
    if (NewStyle != Style)
        ApplyStyle(NewStyle);
}

void TAudioFormat::ApplyStyle(uint8_t NewStyle) {
    const std::string missing = MissingLibraryMessage(NewStyle);
    if (missing.empty()) {
        Style = NewStyle;
        return;
    }
    // The user is told before the style drops to PCM. The settings of the refused style are kept.
    ShowInfo(missing);
    Style = kStylePCM;
}

// Sets the style and its record to resemble the open file. Each refusal comes before the first
// assignment, so false means that nothing here has changed. Style is assigned directly, hence a
// missing library shows no message.
bool TAudioFormat::MatchFileFormat(const TAudioFileInfo& Info) {
    const WAVEFORMATEX& file = Info.FileFormat;
    switch (Info.ReaderKind) {
    case TReaderKind::MP3: {
        // The cast also gives null when Info holds no reader, so one test covers both a missing
        // and an unexpected reader.
        const auto* reader = dynamic_cast<const TMP3File*>(Info.Reader.get());
        if (!reader || !LameAvailable())
            return false;
        LameConfig = TLameConfig{};
        LameConfig.StructSize = TLameConfig::kSize;
        // The file's rate may not be one the encoder list has: 96000 Hz becomes 48000.
        LameConfig.SampleRate = uint32_t(NearestMP3Rate(int(file.nSamplesPerSec)));
        LameConfig.Mode = file.nChannels == 1 ? 3 : 0;
        LameConfig.BitRate = uint32_t(reader->MP3Info.Header.BitRate);
        Style = kStyleLameMP3;
        return true;
    }
    case TReaderKind::Ogg:
        if (!VorbisLoaded())
            return false;
        VorbisConfig = TVorbisConfig{};
        VorbisConfig.Field3 = TVorbisConfig::kSize;
        VorbisConfig.Channels = file.nChannels;
        VorbisConfig.SampleRate = file.nSamplesPerSec;
        Style = kStyleOggVorbis;
        return true;
    case TReaderKind::PCMWave:
        CopyWaveFormat(file, PCMFormat);
        Style = kStylePCM;
        return true;
    case TReaderKind::SndFile: {
        const auto* reader = dynamic_cast<const TLibSndFile*>(Info.Reader.get());
        if (!reader)
            return false;
        const SF_INFO& sf = reader->SfInfo;
        SndInfo = TSndInfoRecord{int64_t(sf.frames), sf.samplerate, sf.channels,
                                 sf.format,          sf.sections,   sf.seekable};
        Style = kStyleSndFile;
        return true;
    }
    case TReaderKind::ACM:
        if (!Info.Reader || !ACMAvailable())
            return false;
        // Takes the whole block, not just the WAVEFORMATEX at its head, because the format's extra
        // bytes follow it.
        ACMFormatBlock = Info.Reader->FormatBlock;
        Style = kStyleACM;
        return true;
    default:
        return false;
    }
}

// For the MP3, Ogg and libsndfile styles only three fields are filled and the rest are zero, so
// block align and bytes per second mean nothing there. An unlisted style leaves Format untouched.
void TAudioFormat::GetOutputFormat(WAVEFORMATEX& Format) const {
    switch (Style) {
    case kStylePCM:
        Format = PCMFormat;
        break;
    case kStyleACM:
        // Copies the header alone; cbSize may still count extra bytes that stay behind in
        // ACMFormatBlock.
        std::memcpy(&Format, ACMFormatBlock.data(), sizeof Format);
        break;
    case kStyleBladeMP3:
        Format = {};
        Format.nSamplesPerSec = BladeConfig.SampleRate;
        Format.nChannels = BladeConfig.Mode;
        Format.wBitsPerSample = BladeConfig.BitRate;
        break;
    case kStyleLameMP3:
        Format = {};
        Format.nSamplesPerSec = LameConfig.SampleRate;
        Format.nChannels = uint16_t(LameConfig.Mode);
        Format.wBitsPerSample = uint16_t(LameConfig.BitRate);
        break;
    case kStyleOggVorbis:
        Format = {};
        Format.nSamplesPerSec = VorbisConfig.SampleRate;
        Format.nChannels = uint16_t(VorbisConfig.Channels);
        Format.wBitsPerSample = 16;
        break;
    case kStyleSndFile:
        Format = {};
        Format.nSamplesPerSec = uint32_t(SndInfo.SampleRate);
        Format.nChannels = uint16_t(SndInfo.Channels);
        Format.wBitsPerSample = 16;
        break;
    default:
        break;
    }
}

std::string TAudioFormat::DefaultExtension() const {
    switch (Style) {
    case kStyleBladeMP3:
    case kStyleLameMP3:
        return ".mp3";
    case kStyleOggVorbis:
        return ".ogg";
    case kStyleSndFile:
        return SndFileExtension(SndInfo);
    default:
        return ".wav";
    }
}

bool TAudioFormat::Execute() {
    const auto handler = ServiceSlot<TAudioFormatDialogHandler>::Instance().Current();
    // An empty execute answers false and is not called. The handler gets this object itself, so it
    // can change the settings directly.
    return handler.execute && handler.execute(*this);
}

TAudioFormatDialogHandler SetAudioFormatDialogHandler(TAudioFormatDialogHandler handler) {
    return ServiceSlot<TAudioFormatDialogHandler>::Instance().Install(std::move(handler));
}

// The order of the writes is the file layout, and ReadPresetBytes has to follow any change to it.
// LoadFormats reads at most kFormatPresetsSize bytes, so that constant must grow with the layout.
std::vector<uint8_t> TAudioFormat::PresetBytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(kFormatPresetsSize);
    TRecordWriter w(bytes);
    w.U8(Style);
    WriteWaveFormat(w, PCMFormat);
    w.Bytes(ACMFormatBlock.data(), ACMFormatBlock.size());
    BladeConfig.Write(w);
    LameConfig.Write(w);
    VorbisConfig.Write(w);
    SndInfo.Write(w);
    return bytes;
}

void TAudioFormat::ReadPresetBytes(const uint8_t* Data, size_t Size) {
    TRecordReader r(Data, Size);
    // Starts as the current style so that it holds a usable value even if empty data supplies
    // none.
    uint8_t stored = Style;
    r.U8(stored);
    ReadWaveFormat(r, PCMFormat);
    r.Bytes(ACMFormatBlock.data(), ACMFormatBlock.size());
    BladeConfig.Read(r);
    LameConfig.Read(r);
    VorbisConfig.Read(r);
    SndInfo.Read(r);
    // A PCM format carries no extra bytes, and an ACM format's extra bytes end with its block:
    // a larger stored size would send readers of the block past its end.
    PCMFormat.cbSize = 0;
    const uint16_t extra = GetLE16(ACMFormatBlock.data() + kExtraSizeOffset);
    PutLE16(ACMFormatBlock.data() + kExtraSizeOffset,
            uint16_t(std::min<size_t>(extra, kFormatBlockSize - sizeof(WAVEFORMATEX))));
    // The stored style's library may have gone since the file was saved, also when the style is
    // the current one.
    ApplyStyle(stored);
}

void TAudioFormat::LoadFormats(const std::string& FileName) {
    std::error_code ec;
    // A missing preset file is no error: the present settings stay and no message appears.
    if (!std::filesystem::exists(FileName, ec))
        return;
    std::ifstream in;
    // A directory or other special file is not opened, so it ends in the error message below.
    if (std::filesystem::is_regular_file(FileName, ec))
        in.open(FileName, std::ios::binary);
    std::vector<uint8_t> bytes(kFormatPresetsSize);
    if (in.is_open())
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer sets the end and fail bits but not bad, so it is accepted,
    // and gcount passes on just the bytes that were read.
    if (!in.is_open() || in.bad()) {
        ShowError("Error reading Formats");
        return;
    }
    ReadPresetBytes(bytes.data(), size_t(in.gcount()));
}

void TAudioFormat::SaveFormats(const std::string& FileName) const {
    const std::vector<uint8_t> bytes = PresetBytes();
    // The return type is void, so a failed write is reported to the user only and the caller
    // learns nothing of it.
    if (!WriteFileAtomically(FileName,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        ShowError("Error saving formats");
}

// Rates outside the table go to its nearest end: 0 gives 8000 and 96000 gives 48000.
int NearestMP3Rate(int Rate) {
    static constexpr int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    if (Rate < kRates[0])
        return kRates[0];
    for (size_t i = 1; i < std::size(kRates); ++i) {
        const int lower = kRates[i - 1], upper = kRates[i];
        // The first upper bound above Rate closes its interval, as earlier steps have ruled out
        // anything below lower. A tie goes up: 14000 lies midway between 12000 and 16000 and gives
        // 16000. Multiplying by 0.5 keeps odd gaps exact: the middle of 8000 and 11025 is 9512.5,
        // so 9512 gives 8000 and 9513 gives 11025.
        if (Rate < upper)
            return Rate >= lower + (upper - lower) * 0.5 ? upper : lower;
    }
    return kRates[std::size(kRates) - 1];
}
