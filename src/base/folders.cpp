/*
 * Works out where the program keeps its files, stores the places in global strings and creates the
 * folders needed at start. InitDirectoriesOnce runs the steps in order: InitAppPaths sets gDataDir
 * and gSystemDir, and the audio and keyboard-map paths are built from those. Two flags let the
 * start-up steps run once, until ForgetFolders clears them. The set of reported folders has a
 * mutex; the path strings and flags are plain globals, so they must be set before other threads
 * read them.
 */
#include "base/folders.h"
#include "base/help_file.h"

#include "base/file_helpers.h"
#include "base/message_boxes.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <set>
#include <system_error>
#include <unistd.h>

std::string gWindowsDir;
std::string gAppDir;
std::string gDataDir;
std::string gSystemDir;
std::string gPluginsDir;
std::string gPresetsDir;
std::string gVSTFXHistoryFile;
std::string gAudioWorkDir;
std::string gAudioTempDir;
std::string gAudioOfflineDir;
std::string gClipWaveFile;
std::string gChordPresetsDir;
std::string gPCKeyboardMapsDir;

namespace {

bool gAppPathsDone = false;
bool gDirectoriesDone = false;

// The folders that could not be created and were told already.
std::mutex gReportedMutex;
std::set<std::string> gReported;

// The data folders shared with the sibling products, in the order they are made.
constexpr std::array kMorvaneDirs = {
    "Images",
    "Images/BackGround",
    "Images/ZUR",
    "License",
    "Midi",
    "Plugins",
    "Projects",
    "SamplerBanks",
    "SamplerConfig",
    "SeqPresets",
    "SeqPresets/NoteTable",
    "SeqPresets/Quantize",
    "SeqPresets/RhythmQuantize",
    "SeqPresets/Transpose",
    "SeqPresets/Random",
    "SeqPresets/Chords",
    "SeqPresets/EventFilter",
    "SeqPresets/Harmony",
    "SeqPresets/SeqTheme",
    "Synth",
    "Synth/Designs",
    "Synth/Designs/Instr",
    "Synth/Designs/Instr/Drums",
    "Synth/Designs/Instr/FM",
    "Synth/Designs/Instr/Organs",
    "Synth/Designs/Instr/Other",
    "Synth/Designs/Instr/Physical Models",
    "Synth/Designs/Instr/Synths",
    "Synth/Designs/FX",
    "Synth/Designs/FX/Chorus",
    "Synth/Designs/FX/Delay",
    "Synth/Designs/FX/Dynamics",
    "Synth/Designs/FX/Filter",
    "Synth/Designs/FX/Multi",
    "Synth/Designs/FX/Other",
    "Synth/Designs/FX/Shaping",
    "Synth/Designs/FX/Pan",
    "Synth/Designs/FX/Reverb",
    "Synth/Designs/Gen",
    "Synth/Designs/Gen/Envelope",
    "Synth/Designs/Gen/LFO",
    "Synth/Designs/Gen/Oscillator",
    "Synth/Designs/Gen/Waveguide",
    "Synth/Designs/Math",
    "Synth/Designs/Util",
    "SynthConfig",
    "Templates",
    "Waves",
    "Waves/Drums",
    "Waves/Drums/Percussion",
    "Waves/Drums/Kick",
    "Waves/Drums/Snare",
    "Waves/Drums/Hats",
    "Waves/Drums/Cymbals",
    "Waves/Bass",
    "Waves/Keyboard",
    "Waves/Synth",
    "Waves/Strings",
    "Waves/Wind",
    "Waves/FX",
    "Work",
};
// Ties the count to the list: adding or removing a folder needs this number changed with it, or
// the build stops.
static_assert(kMorvaneDirs.size() == 61);

// An XDG base folder: the variable when it holds an absolute path, else Fallback under the home.
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    // An unset, empty or relative value falls through to the home folder.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without HOME the user database gives the home folder, and the root folder is the last
        // resort.
        const passwd* user = ::getpwuid(::getuid());
        home = user && user->pw_dir ? user->pw_dir : "/";
    }
    return std::filesystem::path(home) / fallback;
}

std::string ProgramFolder() {
    std::filesystem::path folder;
    if (const char* home = std::getenv("SONWICK_HOME"); home && *home) {
        // A relative SONWICK_HOME is resolved against the current directory now, so a later change
        // of directory does not move the stored path.
        folder = std::filesystem::absolute(home);
    } else {
        folder = XdgFolder("XDG_DATA_HOME", ".local/share") / "sonwick";
    }
    // Resolves "." and ".." by text alone, without looking at the disk or at links: "/opt/a/../b"
    // becomes "/opt/b", and the "/" is added below.
    std::string text = folder.lexically_normal().string();
    if (text.back() != '/')
        text += '/';
    return text;
}

// Creates each folder in turn; a folder that cannot be made is told once and the later ones,
// which usually fail for the same reason, are not told again.
void ForceNeededDirs(std::initializer_list<std::string> folders) {
    for (const auto& folder : folders) {
        if (!ForceDirs(folder)) {
            ReportFolderNotCreated(folder);
            return;
        }
    }
}

} // namespace

void ReportFolderNotCreated(const std::string& Folder) {
    {
        // The lock covers just the set and is released before the box opens, so a thread that
        // reports another folder does not wait for the user to close it.
        std::lock_guard lock(gReportedMutex);
        if (!gReported.insert(Folder).second)
            return;
    }
    ShowError("The folder \"" + Folder +
              "\" could not be created.\n\n"
              "Sonwick keeps its settings and work files there; check that the folder can be "
              "written.");
}

int InitAppPaths() {
    if (gAppPathsDone)
        return 0;
    gWindowsDir = (XdgFolder("XDG_CONFIG_HOME", ".config") / "sonwick-shared").string();
    gAppDir = ProgramFolder();
    gDataDir = gAppDir;
    gSystemDir = gDataDir + "System/";
    gPluginsDir = gDataDir + "Plugins";
    gPresetsDir = gDataDir + "Presets";
    const std::string synthConfig = gDataDir + "SynthConfig/";
    gVSTFXHistoryFile = synthConfig + "vstFXHistory.txt";
    ForceNeededDirs({gSystemDir, gSystemDir + "CONFIG/", synthConfig});
    // Set even when a folder could not be made: the path strings are complete by then, and later
    // calls do not try again.
    gAppPathsDone = true;
    return 1;
}

// The names are appended straight to gDataDir, which ends in "/". A folder that cannot be made
// brings no message here, and the rest are still tried.
void ForceMorvaneDirs() {
    if (gDataDir.empty()) {
        ShowInfo("function ForceMorvaneDirs\n\nForceDirectories - path string is empty");
        return;
    }
    ForceDirs(gDataDir);
    for (const char* name : kMorvaneDirs)
        ForceDirs(gDataDir + name);
}

void SetAudioPaths() {
    // With an empty gDataDir the paths below would be relative, which ForceDirs refuses, and the
    // user would get an error box.
    if (gDataDir.empty())
        return;
    gAudioWorkDir = gDataDir + "Work/Wave/";
    gAudioTempDir = gAudioWorkDir + "temp/";
    gAudioOfflineDir = gAudioWorkDir + "offline/";
    gClipWaveFile = gAudioWorkDir + "clipbfile.wav";
    ForceNeededDirs({gAudioWorkDir, gAudioTempDir, gAudioOfflineDir});
    // Work copies and undo files are the user's audio: nobody else may read them.
    std::error_code ec;
    // Replaces the folder's whole mode with 0700; given the error_code argument, a failure does
    // not throw.
    std::filesystem::permissions(gAudioTempDir, std::filesystem::perms::owner_all, ec);
}

// Needs gSystemDir, so InitAppPaths comes first. The folder is named here but not created.
void InitPCKeyboardMapsDir() {
    gPCKeyboardMapsDir = gSystemDir + "PCKeyboardMaps/";
}

// Needs gDataDir; the folder itself is among those ForceMorvaneDirs makes.
void InitChordPresetsDir() {
    gChordPresetsDir = gDataDir + "SeqPresets/Chords/";
}

int InitDirectoriesOnce(const std::function<void()>& CodecCheck) {
    if (gDirectoriesDone)
        return -99;
    // Set before the work, so a call made from within CodecCheck, or after a step has thrown,
    // returns -99 instead of starting again.
    gDirectoriesDone = true;
    InitAppPaths();
    SetAudioPaths();
    InitPCKeyboardMapsDir();
    InitHelpFile();
    if (CodecCheck)
        CodecCheck();
    CleanAudioTempDir(true);
    return 0;
}

void ForgetFolders() {
    for (std::string* folder : {&gWindowsDir, &gAppDir, &gDataDir, &gSystemDir, &gPluginsDir, &gPresetsDir,
                                &gVSTFXHistoryFile, &gAudioWorkDir, &gAudioTempDir, &gAudioOfflineDir,
                                &gClipWaveFile, &gChordPresetsDir, &gPCKeyboardMapsDir})
        folder->clear();
    gAppPathsDone = false;
    gDirectoriesDone = false;
    gInstanceMutex.reset();
    gAudioPathMutex.reset();
    std::lock_guard lock(gReportedMutex);
    gReported.clear();
}
