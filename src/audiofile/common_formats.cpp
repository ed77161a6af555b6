// The ready-made formats of the export dialog.
#include <array>
#include <string>

#include "audiofile/audio_format.h"

namespace {

// One row shape serves all styles, so Value, Extra and Setting can be read only together with
// Style. Rows are filled by position, which means that a field inserted in the middle would shift
// the values of every row.
struct TCommonFormat {
    std::string Name;
    uint8_t Style;
    int Channels;
    int Rate;
    // PCM: bits; LAME: bit rate in kbit/s; libsndfile: the format.
    int Value;
    // PCM: the format tag; LAME: the maximum bit rate.
    int Extra = 0;
    // LAME: the preset; Vorbis: the quality.
    float Setting = 0;
};

// A row's position is the index callers pass, so reordering the rows changes what an index
// selects. Surplus rows do not compile, but too few do, and leave nameless rows at the end. The
// table is built on the first call and lives until the program ends.
const std::array<TCommonFormat, kCommonFormatCount>& CommonFormats() {
    static const std::array<TCommonFormat, kCommonFormatCount> formats{{
        {"Wav 16 Bit 44100hz ( Compact Disc Format )", kStylePCM, 2, 44100, 16, WAVE_FORMAT_PCM},
        {"Wav 16 Bit 44100hz Mono", kStylePCM, 1, 44100, 16, WAVE_FORMAT_PCM},
        {"Wav 16 Bit 22050hz ( FM Radio Quality )", kStylePCM, 2, 22050, 16, WAVE_FORMAT_PCM},
        {"Wav 16 Bit 22050hz Mono", kStylePCM, 1, 22050, 16, WAVE_FORMAT_PCM},
        {"Wav 16 Bit 11025hz ( Cassette Tape Quality )", kStylePCM, 2, 11025, 16, WAVE_FORMAT_PCM},
        {"Wav 16 Bit 11025hz Mono", kStylePCM, 1, 11025, 16, WAVE_FORMAT_PCM},
        {"Wav 24 Bit 44100hz", kStylePCM, 2, 44100, 24, WAVE_FORMAT_PCM},
        {"Wav 24 Bit 192000hz", kStylePCM, 2, 192000, 24, WAVE_FORMAT_PCM},
        {"Wav 32 Bit 44100hz", kStylePCM, 2, 44100, 32, WAVE_FORMAT_PCM},
        {"Wav 32 Bit 44100hz float", kStylePCM, 2, 44100, 32, WAVE_FORMAT_IEEE_FLOAT},
        {"Wav 32 Bit 44100hz Mono float", kStylePCM, 1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT},
        {"Wav 32 Bit 192000hz float", kStylePCM, 2, 192000, 32, WAVE_FORMAT_IEEE_FLOAT},
        {"Wav 32 Bit 192000hz Mono float", kStylePCM, 1, 192000, 32, WAVE_FORMAT_IEEE_FLOAT},
        {"MP3 High Quality", kStyleLameMP3, 2, 44100, 192, 320, 2},
        {"MP3 High Quality Mono", kStyleLameMP3, 1, 44100, 192, 320, 2},
        {"MP3 Normal Quality", kStyleLameMP3, 2, 44100, 128, 192, 0},
        {"MP3 Normal Quality Mono", kStyleLameMP3, 1, 44100, 128, 192, 0},
        {"MP3 Low Quality", kStyleLameMP3, 2, 22050, 64, 128, 1},
        {"MP3 Low Quality Mono", kStyleLameMP3, 1, 22050, 64, 128, 1},
        {"Ogg Vorbis High Quality", kStyleOggVorbis, 2, 44100, 0, 0, 0.9f},
        {"Ogg Vorbis High Quality Mono", kStyleOggVorbis, 1, 44100, 0, 0, 0.9f},
        {"Ogg Vorbis Normal Quality", kStyleOggVorbis, 2, 44100, 0, 0, 0.4f},
        {"Ogg Vorbis Normal Quality Mono", kStyleOggVorbis, 1, 44100, 0, 0, 0.4f},
        {"Ogg Vorbis Low Quality", kStyleOggVorbis, 2, 22050, 0, 0, 0.2f},
        {"Ogg Vorbis Low Quality Mono", kStyleOggVorbis, 1, 22050, 0, 0, 0.2f},
        {"AIFF 16 Bit Stereo 44100Hz", kStyleSndFile, 2, 44100, 0x20002},
        {"AIFF 32 Bit Float Stereo 44100Hz", kStyleSndFile, 2, 44100, 0x20006},
        {"AU 16 Bit Stereo 44100Hz", kStyleSndFile, 2, 44100, 0x30002},
        {"AU 32 Bit Float Stereo 44100Hz", kStyleSndFile, 2, 44100, 0x30006},
        {"Voc 16 Bit Stereo 44100Hz", kStyleSndFile, 2, 44100, 0x80002},
    }};
    return formats;
}

} // namespace

// Both outcomes refer to static strings, so the reference stays valid after the call.
const std::string& CommonFormatName(int Index) {
    static const std::string none;
    return Index >= 0 && Index < kCommonFormatCount ? CommonFormats()[size_t(Index)].Name : none;
}

// An index outside the table leaves the whole format as it was.
void TAudioFormat::SetCommonFormat(int Index) {
    if (Index < 0 || Index >= kCommonFormatCount)
        return;
    const TCommonFormat& f = CommonFormats()[size_t(Index)];
    // A missing library turns the style into PCM; the settings still go to the entry's record.
    SetStyle(f.Style);
    // The choice follows the row's style and not the one SetStyle settled on. Otherwise an MP3 row
    // that fell back to PCM would have its bit rate of 192 taken as a sample size in bits.
    switch (f.Style) {
    case kStylePCM:
        // The tag has to come from the row, since the integer and float rows at 32 bits agree in
        // channels, rate and bits and differ in nothing else.
        MakeWaveFormatTag(f.Extra, f.Channels, f.Rate, f.Value, PCMFormat);
        break;
    case kStyleLameMP3:
        // Starting from a default record keeps earlier settings, such as variable bit rate or the
        // CRC flag, from leaking into the chosen format. Index 13, for example, ends up with 44100
        // Hz, mode 0, bit rate 192, maximum 320 and preset 2.
        LameConfig = TLameConfig{};
        LameConfig.SampleRate = uint32_t(f.Rate);
        LameConfig.ResampleRate = 0;
        // Mode 3 is the value from which TMp3ExportEncoder derives a single channel; with any
        // other mode it asks for stereo audio.
        LameConfig.Mode = f.Channels == 1 ? 3 : 0;
        LameConfig.BitRate = uint32_t(f.Value);
        LameConfig.MaxBitRate = uint32_t(f.Extra);
        LameConfig.Preset = uint32_t(f.Setting);
        break;
    case kStyleOggVorbis:
        // This record is not reset as a whole: Spare and Unused keep their bytes. Field3 is put
        // back to 4 because a record matched to an Ogg file holds 260 there.
        VorbisConfig.Field1 = 0;
        VorbisConfig.Field2 = 0;
        VorbisConfig.Field3 = 4;
        VorbisConfig.Channels = uint32_t(f.Channels);
        VorbisConfig.SampleRate = uint32_t(f.Rate);
        VorbisConfig.Quality = f.Setting;
        break;
    case kStyleSndFile:
        // The reset also clears the frame count, sections and seekable flag left from an earlier
        // file.
        SndInfo = TSndInfoRecord{};
        SndInfo.SampleRate = f.Rate;
        SndInfo.Channels = f.Channels;
        // One number carries both container and sample type: the two AIFF rows share 0x20000 and
        // add 2 for 16 bit or 6 for float.
        SndInfo.Format = f.Value;
        break;
    default:
        break;
    }
}
