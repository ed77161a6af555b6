/*
 * Holds the options for drawing, playing, recording, undo and new wave files in one global object,
 * and keeps them in an ini file. Construction sets defaults, writes a notice into the audio temp
 * folder and then loads the stored values. The setters change memory only; Save is what writes the
 * ini. The dialogs are not called directly but through callbacks installed in a service slot, so
 * this code works without them.
 */
#include "options/wave_options.h"

#include "base/file_helpers.h"
#include "base/folders.h"
#include "platform/ini_file.h"
#include "platform/service_slot.h"

#include <algorithm>
#include <fstream>

// The names are plain strings beside the member pointers, so renaming a callback means changing
// its string by hand.
template <> TSeamDescription<TOptionsDialogs> DescribeSeam() {
    return {"options dialogs",
            {
                SeamMember<&TOptionsDialogs::fileAssociations>("fileAssociations"),
                SeamMember<&TOptionsDialogs::about>("about"),
            }};
}

// Null before CreateWaveOptions and after FreeWaveOptions.
std::unique_ptr<TVandraWaveOptions> gWaveOptions;

namespace {

// Section names shared by loading and saving. The key INTERPOLATE occurs under both WAVEGRAPHIC
// and WAVEPLAY, so the section tells the two settings apart.
constexpr char kGraphic[] = "WAVEGRAPHIC";
constexpr char kPlay[] = "WAVEPLAY";
constexpr char kNewFormat[] = "NEW_FORMAT";
constexpr char kMouse[] = "MOUSE";
constexpr char kProduct[] = "Sonwick";

constexpr int kDefaultChannels = 2;
constexpr int kDefaultRate = 44100;
constexpr int kDefaultBits = 16;

// No file (and so only defaults) while the system folder is not known.
std::string OptionsIniFileName() {
    // The two parts are joined as they are; no separator is added here.
    return gSystemDir.empty() ? "" : gSystemDir + kOptionsIniFileName;
}

// A stored new-file format value, or the default when it is no format the program can make.
int ValidChannels(int value) {
    // Mono and stereo pass; a stored 6 becomes 2.
    return value == 1 || value == 2 ? value : kDefaultChannels;
}
int ValidBits(int value) {
    return value == 8 || value == 16 || value == 24 || value == 32 ? value : kDefaultBits;
}
int ValidRate(int value) {
    // A range, not a list of standard rates: 12345 is kept, while 500 becomes 44100.
    return value >= 1000 && value <= 192000 ? value : kDefaultRate;
}

} // namespace

// The order matters: loading comes last so that stored values win. LoadFromIni assigns each option
// SetDefaults sets, so for a missing key its own fallback is what remains.
TVandraWaveOptions::TVandraWaveOptions() {
    SetDefaults();
    WriteNoticeFile();
    LoadFromIni();
}

void TVandraWaveOptions::Startup() {}

void TVandraWaveOptions::Save() {
    SaveToIni();
}

void TVandraWaveOptions::SetDefaults() {
    // Also sets GraphicRes, which is why it is not listed below.
    SetBlueScheme();
    GraphicInterpolate = 1;
    AllowFade = true;
    PlayInterpolation = 2;
    RecordMode = 1;
    AudioUndoEnabled = true;
    AudioUndoLimit = 3;
    // Derives the dependent fields as well: 2 channels of 16 bits make a block of 4 bytes, and
    // 44100 of those make 176400 bytes per second.
    MakeWaveFormat(kDefaultChannels, kDefaultRate, kDefaultBits, NewFormat);
    DragSelection = true;
    PCMDirect = false;
    OfflineBits = 32;
}

// The notice is a courtesy to people looking into the folder: when it cannot be written the
// options still load.
void TVandraWaveOptions::WriteNoticeFile() {
    if (gAudioTempDir.empty())
        return;
    // Replaces an earlier notice. Binary mode keeps the line end as written; if the file does not
    // open, the stream only goes into a failed state and the write below does nothing.
    std::ofstream out(gAudioTempDir + kNoticeFileName, std::ios::binary | std::ios::trunc);
    out << "DO NOT DELETE OR EDIT ANYTHING IN THIS DIRECTORY WHILE Sonwick IS ACTIVE\r\n";
}

void TVandraWaveOptions::LoadFromIni() {
    const TIniFile ini(OptionsIniFileName());
    // Colours are stored as signed 32-bit integers, so the value is cast on the way in and out;
    // SaveToIni has the matching helper.
    auto color = [&](const char* key, TColor Default) {
        return static_cast<TColor>(ini.ReadInteger(kGraphic, key, static_cast<int32_t>(Default)));
    };
    // The cast keeps the low byte only: a stored 257 arrives as 1.
    SetGraphicInterpolate(uint8_t(ini.ReadInteger(kGraphic, "INTERPOLATE", 1)));
    // The colour fallbacks equal the blue scheme, so the two must change together. For example
    // 12632256 is 192 * 65536 + 192 * 256 + 192, the grey of its major lines.
    SetWaveColor(color("WAVECOLOR", 16777215));
    SetMarkerLineColor(color("MARKERLINECOLOR", 0));
    SetMajorLineColor(color("MAJORLINECOLOR", 12632256));
    SetMinorLineColor(color("MINORLINECOLOR", 16777215));
    SetBackgroundColor(color("COLOR", RGBColor(17, 19, 89)));
    SetFadeColor(color("FADECOLOR", RGBColor(47, 37, 231)));
    SetFontColor(color("FONTCOLOR", 16777215));
    SetGraphicRes(ini.ReadInteger(kGraphic, "GRAPHICRES", 5));
    SetAllowFade(ini.ReadBool(kGraphic, "ALLOWFADE", true));
    SetAudioUndoEnabled(ini.ReadBool(kProduct, "AUDIOUNDOENABLED", true));
    // Goes through the setter so that a stored number outside the limits is clamped.
    SetAudioUndoLimit(ini.ReadInteger(kProduct, "AUDIOUNDOLIMIT", 3));
    SetPlayInterpolation(uint8_t(ini.ReadInteger(kPlay, "INTERPOLATE", 2)));
    SetRecordMode(uint8_t(ini.ReadInteger(kPlay, "RECORDMODE", 0)));
    // Each part is checked by itself before the format is built, so one bad value does not discard
    // the others: 96000 Hz with 12 bits loads as 96000 Hz with 16 bits.
    const int rate = ValidRate(ini.ReadInteger(kNewFormat, "NSAMPLESPERSEC", kDefaultRate));
    const int bits = ValidBits(ini.ReadInteger(kNewFormat, "WBITSPERSAMPLE", kDefaultBits));
    const int channels = ValidChannels(ini.ReadInteger(kNewFormat, "NCHANNELS", kDefaultChannels));
    MakeWaveFormat(channels, rate, bits, NewFormat);
    // Drag selection always starts off, whatever was stored.
    SetDragSelection(false);
    SetPCMDirect(ini.ReadBool(kProduct, "PCMDIRECT", false));
    SetOfflineBits(ini.ReadInteger(kProduct, "OfflineBits", 32));
}

void TVandraWaveOptions::SaveToIni() {
    // Without a system folder there is no file name to write to, so the options last only as long
    // as the object.
    if (gSystemDir.empty())
        return;
    // The folder must exist before the ini can be written into it.
    ForceDirs(gSystemDir);
    TIniFile ini(OptionsIniFileName());
    auto color = [&](const char* key, TColor value) {
        ini.WriteInteger(kGraphic, key, static_cast<int32_t>(value));
    };
    ini.WriteInteger(kGraphic, "INTERPOLATE", GraphicInterpolate);
    color("WAVECOLOR", WaveColor);
    color("MARKERLINECOLOR", MarkerLineColor);
    color("MAJORLINECOLOR", MajorLineColor);
    color("MINORLINECOLOR", MinorLineColor);
    color("COLOR", BackgroundColor);
    color("FADECOLOR", FadeColor);
    color("FONTCOLOR", FontColor);
    ini.WriteInteger(kGraphic, "GRAPHICRES", GraphicRes);
    ini.WriteInteger(kPlay, "INTERPOLATE", PlayInterpolation);
    ini.WriteInteger(kPlay, "RECORDMODE", RecordMode);
    // Only these three fields are stored; block align and bytes per second are derived again by
    // MakeWaveFormat on loading.
    ini.WriteInteger(kNewFormat, "NSAMPLESPERSEC", int32_t(NewFormat.nSamplesPerSec));
    ini.WriteInteger(kNewFormat, "WBITSPERSAMPLE", NewFormat.wBitsPerSample);
    ini.WriteInteger(kNewFormat, "NCHANNELS", NewFormat.nChannels);
    ini.WriteBool(kMouse, "DRAGSELECTION", DragSelection);
    ini.WriteBool(kGraphic, "ALLOWFADE", AllowFade);
    ini.WriteBool(kProduct, "PCMDIRECT", PCMDirect);
    ini.WriteInteger(kProduct, "OfflineBits", OfflineBits);
    ini.WriteBool(kProduct, "AUDIOUNDOENABLED", AudioUndoEnabled);
    ini.WriteInteger(kProduct, "AUDIOUNDOLIMIT", AudioUndoLimit);
}

// Sets the seven colours and also puts GraphicRes back to 5, so picking a scheme discards a
// resolution chosen before. Nothing is saved until Save.
void TVandraWaveOptions::ApplyScheme(const TScheme& scheme) {
    WaveColor = scheme.wave;
    MarkerLineColor = scheme.markerLines;
    MajorLineColor = scheme.majorLines;
    MinorLineColor = scheme.minorLines;
    BackgroundColor = scheme.background;
    FadeColor = scheme.fade;
    FontColor = scheme.text;
    GraphicRes = 5;
}

// The colours are given by position and must follow the order TScheme expects. SetDefaults uses
// this scheme, and the fallbacks in LoadFromIni repeat its values.
void TVandraWaveOptions::SetBlueScheme() {
    ApplyScheme({RGBColor(255, 255, 255), RGBColor(0, 0, 0), RGBColor(192, 192, 192), RGBColor(255, 255, 255),
                 RGBColor(17, 19, 89), RGBColor(47, 37, 231), RGBColor(255, 255, 255)});
}

void TVandraWaveOptions::SetGreenScheme() {
    ApplyScheme({RGBColor(255, 255, 255), RGBColor(0, 0, 0), RGBColor(255, 255, 255), RGBColor(128, 128, 128),
                 RGBColor(0, 0, 0), RGBColor(0, 128, 0), RGBColor(255, 255, 255)});
}

void TVandraWaveOptions::SetGrayScheme() {
    ApplyScheme({RGBColor(0, 0, 0), RGBColor(255, 255, 244), RGBColor(0, 128, 255), RGBColor(0, 64, 128),
                 RGBColor(90, 90, 90), RGBColor(180, 180, 180), RGBColor(255, 255, 255)});
}

void TVandraWaveOptions::SetWhiteScheme() {
    ApplyScheme({RGBColor(80, 80, 80), RGBColor(0, 0, 0), RGBColor(0, 40, 100), RGBColor(0, 40, 100),
                 RGBColor(245, 245, 245), RGBColor(255, 255, 255), RGBColor(0, 0, 0)});
}

// Like the other setters except SetAudioUndoLimit, this stores the value unchanged; it neither
// saves nor redraws.
void TVandraWaveOptions::SetBackgroundColor(TColor Value) {
    BackgroundColor = Value;
}
void TVandraWaveOptions::SetFontColor(TColor Value) {
    FontColor = Value;
}
void TVandraWaveOptions::SetDragSelection(bool Value) {
    DragSelection = Value;
}
void TVandraWaveOptions::SetGraphicRes(int32_t Value) {
    GraphicRes = Value;
}
void TVandraWaveOptions::SetAllowFade(bool Value) {
    AllowFade = Value;
}
void TVandraWaveOptions::SetFadeColor(TColor Value) {
    FadeColor = Value;
}
void TVandraWaveOptions::SetMarkerLineColor(TColor Value) {
    MarkerLineColor = Value;
}
void TVandraWaveOptions::SetPCMDirect(bool Value) {
    PCMDirect = Value;
}
void TVandraWaveOptions::SetAudioUndoEnabled(bool Value) {
    AudioUndoEnabled = Value;
}
void TVandraWaveOptions::SetAudioUndoLimit(int32_t Value) {
    // Keeps the limit within 2..50: 1 becomes 2 and 80 becomes 50. Turning undo off is the job of
    // AudioUndoEnabled, not of a limit of 0.
    AudioUndoLimit = std::clamp(Value, 2, 50);
}
void TVandraWaveOptions::SetOfflineBits(int32_t Value) {
    OfflineBits = Value;
}
void TVandraWaveOptions::SetMajorLineColor(TColor Value) {
    MajorLineColor = Value;
}
void TVandraWaveOptions::SetWaveColor(TColor Value) {
    WaveColor = Value;
}
void TVandraWaveOptions::SetMinorLineColor(TColor Value) {
    MinorLineColor = Value;
}
void TVandraWaveOptions::SetGraphicInterpolate(uint8_t Value) {
    GraphicInterpolate = Value;
}
void TVandraWaveOptions::SetPlayInterpolation(uint8_t Value) {
    PlayInterpolation = Value;
}
void TVandraWaveOptions::SetRecordMode(uint8_t Value) {
    RecordMode = Value;
}

bool TVandraWaveOptions::ShowOptionsDialog() {
    // A local copy of the callbacks, so the one being run stays alive even if another set is
    // installed while its dialog is open.
    auto dialogs = ServiceSlot<TOptionsDialogs>::Instance().Current();
    // With no callback installed the answer is false, the same as from a callback that returns
    // false.
    return dialogs.fileAssociations ? dialogs.fileAssociations() : false;
}

void TVandraWaveOptions::ShowAbout() {
    // Does nothing when no about callback is installed.
    if (auto dialogs = ServiceSlot<TOptionsDialogs>::Instance().Current(); dialogs.about)
        dialogs.about();
}

void CreateWaveOptions() {
    // The new object is fully built, with its notice written and ini loaded, before the pointer
    // lets go of an earlier one. Changes to the earlier object that were not saved are not carried
    // over.
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
}

// Does not call Save, so the caller saves first if changes are to be kept. Calling it twice does
// no harm.
void FreeWaveOptions() {
    gWaveOptions.reset();
}

// The callbacks are looked up at each use, so dialogs may be installed before or after
// CreateWaveOptions.
TOptionsDialogs SetOptionsDialogs(TOptionsDialogs dialogs) {
    return ServiceSlot<TOptionsDialogs>::Instance().Install(std::move(dialogs));
}
