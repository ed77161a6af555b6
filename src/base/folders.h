#pragma once

#include "platform/named_lock.h"

#include <functional>
#include <memory>
#include <string>

// The program's folder tree. The program folder is $SONWICK_HOME when set, else
// $XDG_DATA_HOME/sonwick (by default ~/.local/share/sonwick); the folder shared with sibling
// products is $XDG_CONFIG_HOME/sonwick-shared (by default ~/.config/sonwick-shared). Folder
// globals end in "/", file globals are full names; gWindowsDir, gPluginsDir and gPresetsDir have
// no trailing "/". All are empty until set.
extern std::string gWindowsDir;
extern std::string gAppDir;
extern std::string gDataDir;
extern std::string gSystemDir;
extern std::string gPluginsDir;
extern std::string gPresetsDir;
extern std::string gVSTFXHistoryFile;
extern std::string gAudioWorkDir;
extern std::string gAudioTempDir;
extern std::string gAudioOfflineDir;
extern std::string gClipWaveFile;
extern std::string gChordPresetsDir;
// The folder of the PC-keyboard note maps of the plug-in windows.
extern std::string gPCKeyboardMapsDir;

// The single-instance lock (held for the life of the process once had) and this instance's hold
// on the audio temporary folder's guard.
extern std::unique_ptr<NamedLock> gInstanceMutex;
extern std::unique_ptr<NamedLock> gAudioPathMutex;

inline constexpr char kInstanceMutexName[] = "SONWICK Unique ID Str XYZ220987";
inline constexpr char kAudioPathMutexName[] = "AUDIOPATH_UNIQUE_XID_665112331_Zulk";
// The key and value of the per-user key store that record a chosen audio work folder.
inline constexpr char kAudioPathKey[] = "SOFTWARE/Morvane/1";
inline constexpr char kAudioPathValue[] = "AudioPath";

// Sets the folder globals (not the audio and chord ones) and creates System/, System/CONFIG/ and
// SynthConfig/. 1 on the first call, 0 (changing nothing) afterwards.
int InitAppPaths();
// Creates gDataDir and the data folders shared with the sibling products.
void ForceMorvaneDirs();
// Sets and creates the audio work, temporary and offline folders; nothing while gDataDir is empty.
void SetAudioPaths();
// Empties gAudioTempDir at start (Starting) or exit unless another instance holds its guard.
void CleanAudioTempDir(bool Starting);
// Records Path in the per-user key store, then sets the audio folders again (they stay under
// gDataDir: the value is for other programs that read it).
void WriteAudioPathToRegistry(const std::string& Path);
// True when another process holds the single-instance lock Name. When none does, this process
// has taken it.
bool InstanceMutexExists(const std::string& Name);
// Makes sure this process holds the lock Name (until it ends).
void CreateInstanceMutex(const std::string& Name);
// The folder start-up step: paths, audio folders, keyboard-map folder, help file, the codec-library check
// (CodecCheck, which tells the user of missing libraries), then the temporary folder is emptied. 0 on the
// first call, -99 (doing nothing) afterwards.
int InitDirectoriesOnce(const std::function<void()>& CodecCheck = {});
void InitChordPresetsDir();
void InitPCKeyboardMapsDir();

// Tells the user once per folder and run that a folder the program needs could not be made.
void ReportFolderNotCreated(const std::string& Folder);
// Forgets every folder, both locks and the once-only steps, as at process start: for a test
// harness that runs many tests in one process.
void ForgetFolders();
