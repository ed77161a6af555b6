#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audiofile/audio_stream.h"
#include "audiofile/encoder_configs.h"
#include "audiofile/wave_format.h"

class TAudioFileInfo;

// The encoder families an export can write with.
enum TAudioFormatStyle : uint8_t {
    kStylePCM = 0,
    kStyleACM = 1,
    kStyleBladeMP3 = 2,
    kStyleLameMP3 = 3,
    kStyleOggVorbis = 4,
    kStyleSndFile = 5,
};

// The ready-made formats the export dialog offers, by index.
inline constexpr int kCommonFormatCount = 30;
const std::string& CommonFormatName(int Index);

// The presets file of the export formats, in the system folder.
inline constexpr char kFormatPresetsFile[] = "saveaudiofileformat.fmt";
inline constexpr size_t kFormatPresetsSize = 786;

// The format an export writes with: one style, and the settings of every style kept side by side,
// so that switching styles loses nothing.
class TAudioFormat {
public:
    TAudioFormat();

    std::array<uint8_t, kFormatBlockSize> ACMFormatBlock{};
    uint8_t Style = kStylePCM;
    TBladeConfig BladeConfig;
    WAVEFORMATEX PCMFormat{};
    TLameConfig LameConfig;
    TVorbisConfig VorbisConfig;
    TSndInfoRecord SndInfo;

    // A style whose library is missing is told to the user and becomes PCM; other values are kept.
    void SetStyle(uint8_t NewStyle);
    // Applies the common format Index (0 to kCommonFormatCount - 1); other indexes do nothing.
    void SetCommonFormat(int Index);
    // Takes the style and settings that save the opened file in its own format; false (and nothing
    // changed) when no style can.
    bool MatchFileFormat(const TAudioFileInfo& Info);
    // Shows the format dialog; true when it was closed with OK.
    bool Execute();
    // A summary in the shape of a WAVEFORMATEX. For the MP3 styles the channels field holds the
    // mode and the bits field the bit rate; Vorbis and libsndfile give 16 bits.
    void GetOutputFormat(WAVEFORMATEX& Format) const;

    void DescribeFormat(std::vector<std::string>& Lines) const;
    std::string DescribeFormatLine() const;
    std::string StyleDescription() const;
    static void FillStyleNames(std::vector<std::string>& Lines);
    std::string DefaultExtension() const;

    // The presets file: a missing file changes nothing; errors are told to the user.
    void LoadFormats(const std::string& FileName);
    void SaveFormats(const std::string& FileName) const;
    // The bytes of the presets file.
    std::vector<uint8_t> PresetBytes() const;
    void ReadPresetBytes(const uint8_t* Data, size_t Size);

private:
    // Checks the library of NewStyle, also when it is the current style.
    void ApplyStyle(uint8_t NewStyle);
};

// Which of the formats that the export list offers (where: "the export list") hold more than a
// WAV file can, as a sentence: "Of the formats the export list offers, AU, MP3 and Ogg Vorbis can
// hold it.", naming those whose library is loaded.
std::string WaveLimitAdvice(const std::string& where);
// Why an export as a WAV file of fileBytes is refused, with that advice.
std::string WaveExportTooLargeText(int64_t fileBytes);

// The export's format dialog, installed by the window layer.
struct TAudioFormatDialogHandler {
    std::function<bool(TAudioFormat& Format)> execute;
};
TAudioFormatDialogHandler SetAudioFormatDialogHandler(TAudioFormatDialogHandler handler);

// The nearest sample rate an MP3 file can have.
int NearestMP3Rate(int Rate);

// The codec layer as the format texts see it.
bool ACMAvailable();
std::string ACMFormatTagName(uint16_t Tag);
std::string ACMFormatName(const std::array<uint8_t, kFormatBlockSize>& Block);

// What libsndfile calls the major format of Info: its extension (".aiff") and its name with the
// extension ("AIFF (Apple/SGI)(aiff)"); "Unknown" when libsndfile cannot tell.
std::string SndFileExtension(const TSndInfoRecord& Info);
std::string SndFileFormatName(const TSndInfoRecord& Info);
