/*
 * Locates and opens the engine's settings file and moves values between it and TSPEngineSettings.
 * The name is rebuilt from gSystemDir and gEngineConfigName at each use, so SetEngineConfigName
 * has to run before the first open, or that open goes to the default file. The crash flag
 * functions open the file through OpenEngineSettings; without a system folder a read gives false
 * and a write does nothing.
 */
#include "engine/engine_settings.h"

#include "base/folders.h"

#include <filesystem>

namespace {

// One spelling of the folder, the one the folder set-up creates.
std::string gEngineConfigName = "CONFIG/SoundEngine.CFG";

std::string ProgramFileName() {
    // The error_code overload reports failure without throwing; the fixed fallback name still
    // gives the crash flag a stable section.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("sonwick") : program.stem().string();
}

} // namespace

std::string EngineSettingsFileName() {
    // The parts are joined without a separator, so gSystemDir has to end with one.
    return gSystemDir + gEngineConfigName;
}

void SetEngineConfigName() {
    gEngineConfigName = "CONFIG/WqtEngine.CFG";
}

std::optional<TIniFile> OpenEngineSettings() {
    std::error_code error;
    // The length test runs first, so a too short path never reaches the disk; a failing folder
    // check counts as no folder.
    if (gSystemDir.size() <= 2 || !std::filesystem::is_directory(gSystemDir, error))
        return std::nullopt;
    return TIniFile(EngineSettingsFileName());
}

void TSPEngineSettings::Load(const TIniFile& file) {
    file.ReadString("VERSION", "VERSION", "    ");
    const int32_t driver = file.ReadInteger("AUDIO", "DRIVERINDEX", 0);
    // The range is checked before the narrowing cast, as 256 would otherwise wrap to 0. Values
    // outside 0 to 2 become 1, so a saved 240 (not chosen yet) loads as DirectSound.
    DriverType = static_cast<uint8_t>(driver > 2 || driver < 0 ? 1 : driver);
    TimerInterval = file.ReadInteger("TIMERS", "MIDI_INTERVAL", 3);
    TimerResolution = file.ReadInteger("TIMERS", "MIDI_RESOLUTION", 3);
    QuantizeData = file.ReadBool("DATA", "QUANTIZEDATA", false);
    DitherData = file.ReadBool("DATA", "DITHERDATA", false);
    DitherDepth = file.ReadInteger("DATA", "DITHERDEPTH", 1000);
    AudioEnabled = true;
    MidiEnabled = file.ReadBool("ENABLED", "MIDI", true);
    OpenInputFirst = file.ReadBool("ENABLED", "OPENINPUTFIRST", true);
    StartInputFirst = file.ReadBool("ENABLED", "STARTINPUTFIRST", true);
    ShowSetupAfterCrash = file.ReadBool("SETUP", "SHOWSETUPAFTERCRASH", true);
}

void TSPEngineSettings::Save(TIniFile& file) const {
    file.WriteString("VERSION", "VERSION", "3.02");
    file.WriteInteger("AUDIO", "DRIVERINDEX", DriverType);
    file.WriteInteger("TIMERS", "MIDI_INTERVAL", TimerInterval);
    file.WriteInteger("TIMERS", "MIDI_RESOLUTION", TimerResolution);
    file.WriteBool("DATA", "QUANTIZEDATA", QuantizeData);
    file.WriteBool("DATA", "DITHERDATA", DitherData);
    file.WriteInteger("DATA", "DITHERDEPTH", DitherDepth);
    file.WriteBool("ENABLED", "AUDIO", AudioEnabled);
    file.WriteBool("ENABLED", "MIDI", MidiEnabled);
    file.WriteBool("ENABLED", "OPENINPUTFIRST", OpenInputFirst);
    file.WriteBool("ENABLED", "STARTINPUTFIRST", StartInputFirst);
    file.WriteBool("SETUP", "SHOWSETUPAFTERCRASH", ShowSetupAfterCrash);
}

std::string CrashFlagSection() {
    return "LASTSESSIONCRASHED" + ProgramFileName();
}

bool ReadCrashFlag() {
    const auto file = OpenEngineSettings();
    return file && file->ReadBool(CrashFlagSection(), "DIDCRASH", false);
}

void WriteCrashFlag(bool value) {
    if (auto file = OpenEngineSettings())
        file->WriteBool(CrashFlagSection(), "DIDCRASH", value);
}

void ClearCrashFlag() {
    std::error_code error;
    // OpenEngineSettings tests only the folder, so the file itself is tested here.
    if (std::filesystem::exists(EngineSettingsFileName(), error))
        WriteCrashFlag(false);
}
