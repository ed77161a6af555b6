/*
 * Checks how the program's folder paths are set, created, cleaned and stored, on a scratch home
 * folder and a private key store. The paths are globals, so ForgetFolders is registered to run
 * before the tests and each test builds the state it needs. InitAppPaths comes first,
 * SetAudioPaths adds the audio folders, and InitDirectoriesOnce does the whole start in one call.
 * Named locks stand for other running instances, and a MessageRecorder catches what the user would
 * be told.
 */
#include "base/folders.h"

#include "platform/key_store.h"
#include "support/message_recorder.h"
#include "support/test_env.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The folders of one test are not those of the next.
const bool kFreshFoldersForFoldersTest = sw::test::ResetBeforeEveryTest(ForgetFolders);

namespace fs = std::filesystem;

// The trailing slash lets a relative name be appended directly, and the path comparisons are exact
// strings, so it matters there too.
std::string Home() {
    return sw::test::TestHome().string() + "/";
}

void TouchFile(const fs::path& file) {
    std::ofstream(file) << "x";
}

TEST(Folders, FirstStartCreatesTheWholeTreeAndLaterCallsChangeNothing) {
    MessageRecorder messages;
    ASSERT_EQ(InitDirectoriesOnce(), 0);
    EXPECT_EQ(gAppDir, Home());
    EXPECT_EQ(gDataDir, Home());
    EXPECT_EQ(gSystemDir, Home() + "System/");
    // The plugin and preset paths carry no trailing slash, unlike the system and audio paths, so
    // code that appends a file name must add one here.
    EXPECT_EQ(gPluginsDir, Home() + "Plugins");
    EXPECT_EQ(gPresetsDir, Home() + "Presets");
    EXPECT_EQ(gVSTFXHistoryFile, Home() + "SynthConfig/vstFXHistory.txt");
    EXPECT_EQ(gAudioWorkDir, Home() + "Work/Wave/");
    EXPECT_EQ(gAudioTempDir, Home() + "Work/Wave/temp/");
    EXPECT_EQ(gAudioOfflineDir, Home() + "Work/Wave/offline/");
    EXPECT_EQ(gClipWaveFile, Home() + "Work/Wave/clipbfile.wav");
    EXPECT_EQ(gPCKeyboardMapsDir, Home() + "System/PCKeyboardMaps/");
    EXPECT_EQ(gWindowsDir, std::string(std::getenv("XDG_CONFIG_HOME")) + "/sonwick-shared");
    // The chord folder's path is read after its own init call, which InitDirectoriesOnce is not
    // relied on to make.
    InitChordPresetsDir();
    EXPECT_EQ(gChordPresetsDir, Home() + "SeqPresets/Chords/");

    ForceMorvaneDirs();
    for (const char* folder :
         {"System", "System/CONFIG", "SynthConfig", "Work/Wave/temp", "Work/Wave/offline", "Images/ZUR",
          "SeqPresets/Chords", "Synth/Designs/Instr/Physical Models", "Synth/Designs/Util", "Templates",
          "Waves/FX", "Work"}) {
        EXPECT_TRUE(fs::is_directory(Home() + folder)) << folder;
    }
    size_t folders = 0;
    // The walk leaves out the home folder itself, and is_directory adds 1 for a folder and 0 for a
    // file. The total of 61 + 5 = 66 changes whenever a folder is added to the tree or dropped
    // from it.
    for (auto it = fs::recursive_directory_iterator(Home()); it != fs::recursive_directory_iterator(); ++it) {
        folders += it->is_directory();
    }
    // 61 data folders plus System, System/CONFIG, Work/Wave and its temp and offline folders.
    EXPECT_EQ(folders, 66u);
    // The presets path is set above, yet the folder itself is not created.
    EXPECT_FALSE(fs::exists(Home() + "Presets"));
    EXPECT_EQ(fs::status(gAudioTempDir).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(messages.boxes.empty());

    // This file shows whether the repeated calls touch the temporary folder, as it must still be
    // there after both of them.
    TouchFile(gAudioTempDir + "kept.wav");
    const std::string system = gSystemDir;
    // A second call is refused with -99, while InitAppPaths may be repeated and returns 0 with the
    // same paths.
    EXPECT_EQ(InitDirectoriesOnce(), -99);
    EXPECT_EQ(InitAppPaths(), 0);
    EXPECT_EQ(gSystemDir, system);
    EXPECT_TRUE(fs::exists(gAudioTempDir + "kept.wav"));
}

TEST(Folders, StartEmptiesTheTemporaryFolderOnlyWithoutAnotherHolder) {
    InitAppPaths();
    SetAudioPaths();
    TouchFile(gAudioTempDir + "tmp_a1.wav");
    fs::create_directory(gAudioTempDir + "sub");

    // A shared lock on the same name plays a second running instance. It is enough to stop the
    // cleaning both at start (true) and at exit (false).
    NamedLock otherInstance(kAudioPathMutexName);
    ASSERT_TRUE(otherInstance.TryLockShared());
    CleanAudioTempDir(true);
    EXPECT_TRUE(fs::exists(gAudioTempDir + "tmp_a1.wav"));
    // At exit the other holder keeps the folder as it is.
    CleanAudioTempDir(false);
    EXPECT_TRUE(fs::exists(gAudioTempDir + "tmp_a1.wav"));

    otherInstance.Unlock();
    // With the other holder gone, this start call empties the folder and keeps the guard
    // afterwards, which the last check of the test depends on.
    CleanAudioTempDir(true);
    EXPECT_FALSE(fs::exists(gAudioTempDir + "tmp_a1.wav"));
    // The cleaning deletes the file but leaves a subfolder in place.
    EXPECT_TRUE(fs::is_directory(gAudioTempDir + "sub"));
    // While this instance holds the guard a second start call empties nothing.
    TouchFile(gAudioTempDir + "tmp_b1.wav");
    CleanAudioTempDir(true);
    EXPECT_TRUE(fs::exists(gAudioTempDir + "tmp_b1.wav"));
    // Another instance starting now sees this one and leaves the folder alone.
    EXPECT_FALSE(otherInstance.TryLock());
}

TEST(Folders, ExitEmptiesTheTemporaryFolderWithoutAnotherHolder) {
    InitAppPaths();
    SetAudioPaths();
    // The start call takes the guard, so the exit call below has something to give back. The file
    // is created between the two, otherwise the start call would already have deleted it.
    CleanAudioTempDir(true);
    TouchFile(gAudioTempDir + "Do not delete these files while Sonwick IS ACTIVE.Txt");
    CleanAudioTempDir(false);
    EXPECT_TRUE(fs::is_empty(gAudioTempDir));
    // After the exit cleaning the guard object is gone, and a fresh lock on the same name can be
    // taken exclusively.
    EXPECT_FALSE(gAudioPathMutex);
    NamedLock afterwards(kAudioPathMutexName);
    EXPECT_TRUE(afterwards.TryLock());
}

TEST(Folders, AFolderThatCannotBeCreatedIsToldOnceByName) {
    // A file where the program folder should be makes every folder under it impossible.
    TouchFile(sw::test::ScratchDir() / "blocker");
    // The variable has to be set before InitAppPaths, which derives the paths from it. A folder
    // cannot be created below a regular file, so creation fails whatever the user's rights are.
    setenv("SONWICK_HOME", (sw::test::ScratchDir() / "blocker" / "home").c_str(), 1);
    MessageRecorder messages;
    InitAppPaths();
    SetAudioPaths();
    SetAudioPaths();
    // Three calls give two boxes: one from InitAppPaths for the system folder and one from the
    // first SetAudioPaths. The second SetAudioPaths fails on the same folder and stays silent.
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_NE(messages.boxes[0].find("error: The folder \"" + gSystemDir + "\""), std::string::npos);
    EXPECT_NE(messages.boxes[1].find("\"" + gAudioWorkDir + "\""), std::string::npos);
}

// No init call comes first, so the paths are still empty, and that is reported in a box instead of
// folders being created relative to the current one.
TEST(Folders, ForcingDataFoldersWithoutPathsTellsSo) {
    MessageRecorder messages;
    ForceMorvaneDirs();
    EXPECT_EQ(messages.boxes,
              std::vector<std::string>{
                  "info: function ForceMorvaneDirs\n\nForceDirectories - path string is empty"});
}

TEST(Folders, ChosenAudioFolderGoesToTheKeyStoreOnly) {
    MessageRecorder messages;
    InitAppPaths();
    WriteAudioPathToRegistry("/data/my audio");
    EXPECT_EQ(KeyStoreReadString(kAudioPathKey, kAudioPathValue, ""), "/data/my audio");
    // The chosen folder is stored, but the running program keeps its default work folder.
    EXPECT_EQ(gAudioWorkDir, Home() + "Work/Wave/");
    EXPECT_TRUE(messages.boxes.empty());

    // A key store that cannot be written is told, and the folders are set all the same.
    fs::remove(KeyStoreFileName());
    fs::remove(KeyStoreFileName().parent_path());
    // A regular file now takes the place of the key store's folder, so the next write must fail.
    // The store's file goes first because fs::remove deletes a folder only when it is empty.
    TouchFile(KeyStoreFileName().parent_path());
    // Clearing the path proves that the call below sets it again, since the old value would match
    // the expectation anyway.
    gAudioWorkDir.clear();
    WriteAudioPathToRegistry("/data/other");
    EXPECT_EQ(messages.boxes, std::vector<std::string>{"message: Failed to write AudioPath into Registry"});
    EXPECT_EQ(gAudioWorkDir, Home() + "Work/Wave/");
}

TEST(SingleInstance, TheFirstInstanceHoldsTheLockAndASecondIsRefused) {
    EXPECT_FALSE(InstanceMutexExists(kInstanceMutexName));
    CreateInstanceMutex(kInstanceMutexName);
    NamedLock secondInstance(kInstanceMutexName);
    // The lock belongs to the NamedLock object and not to the process, so a second object in the
    // same program is refused just as a second instance would be.
    EXPECT_FALSE(secondInstance.TryLock());
    // Destroying the global lock object releases the name, after which the second holder gets it.
    gInstanceMutex.reset();

    ASSERT_TRUE(secondInstance.TryLock());
    EXPECT_TRUE(InstanceMutexExists(kInstanceMutexName));
}

} // namespace

namespace {

TEST(Folders, WithoutSonwickHomeTheProgramFolderIsInTheUsersDataFolder) {
    // Without this variable the program folder is derived from XDG_DATA_HOME, so it has to be
    // unset before InitAppPaths runs.
    unsetenv("SONWICK_HOME");
    InitAppPaths();
    EXPECT_EQ(gAppDir, std::string(std::getenv("XDG_DATA_HOME")) + "/sonwick/");
    EXPECT_TRUE(std::filesystem::is_directory(gAppDir + "System/CONFIG"));
}

} // namespace
