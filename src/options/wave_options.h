#pragma once

#include "audiofile/wave_format.h"
#include "base/color_value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The editor's own settings, kept in gSystemDir + "Sonwick.ini": waveform colours and drawing,
// playback interpolation, recording mode, undo, the format of new files, the work-copy bit size
// and in-place editing. Loaded when created, saved once at shut-down; the setters only store.
class TVandraWaveOptions {
public:
    // Defaults, then the notice file in the audio temporary folder, then the options ini.
    TVandraWaveOptions();

    TColor BackgroundColor = 0;
    TColor FontColor = 0;
    bool DragSelection = true;
    int32_t GraphicRes = 5;
    bool AllowFade = true;
    TColor FadeColor = 0;
    int32_t PeakBlockCoarse = 32768;
    int32_t PeakBlockMedium = 8192;
    int32_t PeakBlockFine = 256;
    TColor MarkerLineColor = 0;
    bool PCMDirect = false;
    bool AudioUndoEnabled = true;
    int32_t AudioUndoLimit = 3;
    // 0 (closest to the file's own), 16 or 32.
    int32_t OfflineBits = 32;
    TColor MajorLineColor = 0;
    TColor WaveColor = 0;
    TColor MinorLineColor = 0;
    // 0 not interpolated, 1 linear.
    uint8_t GraphicInterpolate = 1;
    // 0 None, 1 2 Point, 2 Linear, 3 Cubic.
    uint8_t PlayInterpolation = 2;
    // 0 Insert, 1 Replace, 2 Mix.
    uint8_t RecordMode = 1;
    // Always PCM.
    WAVEFORMATEX NewFormat{};

    // The options start-up hook; there is nothing to do.
    void Startup();
    void Save();
    void SetDefaults();
    void LoadFromIni();
    void SaveToIni();

    void SetBlueScheme();
    void SetGreenScheme();
    void SetGrayScheme();
    void SetWhiteScheme();

    void SetBackgroundColor(TColor Value);
    void SetFontColor(TColor Value);
    void SetDragSelection(bool Value);
    void SetGraphicRes(int32_t Value);
    void SetAllowFade(bool Value);
    void SetFadeColor(TColor Value);
    void SetMarkerLineColor(TColor Value);
    void SetPCMDirect(bool Value);
    void SetAudioUndoEnabled(bool Value);
    // Clamped to 2..50.
    void SetAudioUndoLimit(int32_t Value);
    void SetOfflineBits(int32_t Value);
    void SetMajorLineColor(TColor Value);
    void SetWaveColor(TColor Value);
    void SetMinorLineColor(TColor Value);
    void SetGraphicInterpolate(uint8_t Value);
    void SetPlayInterpolation(uint8_t Value);
    void SetRecordMode(uint8_t Value);

    // The file-association dialog (true when closed with OK) and the about box; shown by the
    // window layer's dialogs (SetOptionsDialogs), false / nothing without them.
    bool ShowOptionsDialog();
    void ShowAbout();

private:
    struct TScheme {
        TColor wave, markerLines, majorLines, minorLines, background, fade, text;
    };
    void ApplyScheme(const TScheme& scheme);
    void WriteNoticeFile();
};

inline constexpr char kOptionsIniFileName[] = "Sonwick.ini";
inline constexpr char kNoticeFileName[] = "Do not delete these files while Sonwick IS ACTIVE.Txt";

extern std::unique_ptr<TVandraWaveOptions> gWaveOptions;
void CreateWaveOptions();
void FreeWaveOptions();

// The dialogs of the options, installed by the window layer.
struct TOptionsDialogs {
    std::function<bool()> fileAssociations;
    std::function<void()> about;
};
// Replaces the dialogs; returns the ones installed before.
TOptionsDialogs SetOptionsDialogs(TOptionsDialogs dialogs);
