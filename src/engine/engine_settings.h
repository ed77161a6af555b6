#pragma once

#include "platform/ini_file.h"

#include <cstdint>
#include <optional>
#include <string>

// The engine settings file: gSystemDir followed by the configured name. Every reader and writer
// opens it by this name at the moment of use; nothing holds it open.
std::string EngineSettingsFileName();
// Start-up step: the program's own name for the file.
void SetEngineConfigName();
// The file, when the system folder exists (a path of more than two characters naming a folder).
std::optional<TIniFile> OpenEngineSettings();

// The engine's own sections of the settings file.
struct TSPEngineSettings {
    uint8_t DriverType = 240; // 0 default device, 1 DirectSound, 2 ASIO; 240: not chosen yet
    int32_t TimerInterval = 3;
    int32_t TimerResolution = 3;
    bool QuantizeData = false;
    bool DitherData = false;
    int32_t DitherDepth = 1000;
    bool AudioEnabled = true;
    bool MidiEnabled = true;
    bool OpenInputFirst = true;
    bool StartInputFirst = true;
    bool ShowSetupAfterCrash = true;

    // Reads every key (a missing key takes its default); audio is always enabled after a load.
    void Load(const TIniFile& file);
    void Save(TIniFile& file) const;
};

// The crash flag of the running program file: its section is "LASTSESSIONCRASHED" followed by the
// program file's name without folder and extension, so each program file has its own.
std::string CrashFlagSection();
bool ReadCrashFlag();
void WriteCrashFlag(bool value);
// Writes the flag false, but only when the settings file exists.
void ClearCrashFlag();
