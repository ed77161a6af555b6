/*
 * Exercises how the engine's settings pass between memory, the settings file and a running
 * session, and how a crash flag tells the next start that the last session ended badly. A session
 * runs from Connect to Disconnect: starting sets the flag, and an orderly end clears it. What a
 * start should find is therefore put in place before Connect, through the flag helpers or by
 * writing keys straight into the file. Message boxes land in a recorder, so a test can tell
 * whether the user was asked anything.
 */
#include "base/folders.h"
#include "engine/engine_settings.h"
#include "engine_fixture.h"
#include "support/test_env.h"

#include <filesystem>

namespace {

TEST_F(EngineTest, AFreshInstallationStartsWithTheDefaultsAndAsksNothing) {
    Connect();
    const TSPEngineSettings& s = Engine().Settings();
    EXPECT_EQ(s.DriverType, 0);
    EXPECT_EQ(s.TimerInterval, 3);
    EXPECT_EQ(s.TimerResolution, 3);
    EXPECT_EQ(s.DitherDepth, 1000);
    EXPECT_FLOAT_EQ(Engine().DitherScale(), 1.0f);
    EXPECT_FALSE(s.QuantizeData);
    EXPECT_FALSE(s.DitherData);
    EXPECT_TRUE(s.MidiEnabled);
    EXPECT_TRUE(s.OpenInputFirst);
    EXPECT_TRUE(s.StartInputFirst);
    EXPECT_TRUE(s.ShowSetupAfterCrash);
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_TRUE(ReadCrashFlag()) << "set for the running session";
}

TEST_F(EngineTest, TheSettingsFileRoundTripsEverySection) {
    TSPEngineSettings written;
    // Each value checked again after loading, except AudioEnabled, differs from what a fresh
    // installation starts with, so a field that fell back to its default would fail here.
    written.DriverType = 2;
    written.TimerInterval = 7;
    written.TimerResolution = 2;
    written.QuantizeData = true;
    written.DitherData = true;
    written.DitherDepth = 250;
    written.AudioEnabled = false;
    written.MidiEnabled = false;
    written.OpenInputFirst = false;
    written.StartInputFirst = false;
    written.ShowSetupAfterCrash = false;
    TIniFile file(EngineSettingsFileName());
    written.Save(file);
    EXPECT_EQ(file.ReadString("VERSION", "VERSION", ""), "3.02");
    // The fallback given is true, so reading false proves the key was written. The true that
    // AudioEnabled has after loading therefore comes from Load, not from a missing key.
    EXPECT_FALSE(file.ReadBool("ENABLED", "AUDIO", true));
    TSPEngineSettings read;
    read.Load(file);
    EXPECT_EQ(read.DriverType, 2);
    EXPECT_EQ(read.TimerInterval, 7);
    EXPECT_EQ(read.TimerResolution, 2);
    EXPECT_TRUE(read.QuantizeData);
    EXPECT_TRUE(read.DitherData);
    EXPECT_EQ(read.DitherDepth, 250);
    EXPECT_TRUE(read.AudioEnabled) << "loading always enables audio";
    EXPECT_FALSE(read.MidiEnabled);
    EXPECT_FALSE(read.OpenInputFirst);
    EXPECT_FALSE(read.StartInputFirst);
    EXPECT_FALSE(read.ShowSetupAfterCrash);
}

TEST_F(EngineTest, TheEngineKeepsItsSettingsFromOneRunToTheNext) {
    Connect();
    Engine().SetDitherDepth(500);
    Engine().SetTimerInterval(6);
    Request(kSetDriverType, 2);
    Disconnect();
    Connect();
    EXPECT_EQ(Engine().DriverType(), 2);
    EXPECT_EQ(Engine().Settings().DitherDepth, 500);
    // The scale is the depth over 1000: 500 gives 0.5, as the default 1000 gives 1.0.
    EXPECT_FLOAT_EQ(Engine().DitherScale(), 0.5f);
    EXPECT_EQ(Engine().Settings().TimerInterval, 6);
}

TEST_F(EngineTest, ADriverIndexAboveTwoSelectsDirectSound) {
    // Out-of-range values are not clamped to the nearest driver: 3 becomes 1 rather than 2, and -1
    // becomes 1 rather than 0.
    for (int32_t stored : {3, 5, 255, -1}) {
        TIniFile(EngineSettingsFileName()).WriteInteger("AUDIO", "DRIVERINDEX", stored);
        TSPEngineSettings settings;
        settings.Load(TIniFile(EngineSettingsFileName()));
        EXPECT_EQ(settings.DriverType, 1) << stored;
    }
}

TEST_F(EngineTest, TheFileLivesInTheConfigFolderThatTheFolderSetUpCreates) {
    EXPECT_EQ(EngineSettingsFileName(), gSystemDir + "CONFIG/WqtEngine.CFG");
    EXPECT_TRUE(std::filesystem::is_directory(gSystemDir + "CONFIG"));
    Connect();
    Disconnect();
    EXPECT_TRUE(std::filesystem::exists(EngineSettingsFileName()));
}

TEST_F(EngineTest, ACrashFlagLeftSetAsksOnceAndIsSetAgainForTheSession) {
    const std::string question = "ask: The program appears to have stalled or crashed during the previous "
                                 "session. If you suspect it's an "
                                 "audio or midi devices problem, please adjust the settings.\n\nClick Yes to "
                                 "configure the sound system.";
    for (bool answer : {false, true}) {
        WriteCrashFlag(true);
        // Plain assignment would build the new recorder while the old one still exists; resetting
        // first keeps the two from overlapping.
        boxes.reset();
        boxes = std::make_unique<MessageRecorder>(answer);
        int dialogs = 0;
        TTestSoundDriverInstaller driver;
        // The comma expression counts the call, then reports true. The hook has to be in place
        // before DSEConnect, because the question and the dialog come up during the connect.
        driver.Services().showSoundSetup = [&](TSPSoundEngine&) { return ++dialogs, true; };
        driver.Apply();
        DSEConnect(&client, nullptr);
        connected = true;
        EXPECT_EQ(boxes->boxes, std::vector<std::string>{question});
        EXPECT_EQ(dialogs, answer ? 1 : 0);
        EXPECT_TRUE(ReadCrashFlag());
        Disconnect();
        EXPECT_FALSE(ReadCrashFlag()) << "an orderly end clears the flag";
        // The recorder still holds the first question, which would make the check after the second
        // connect fail.
        boxes->boxes.clear();
        DSEConnect(&client, nullptr);
        connected = true;
        EXPECT_TRUE(boxes->boxes.empty()) << "asked only once";
        Disconnect();
    }
}

TEST_F(EngineTest, NoCrashQuestionWhenSwitchedOffOrWhenAnotherInstanceRuns) {
    struct Case {
        // The third row separates "left alone" from "set": a lone instance would turn its false
        // flag to true, while here it must stay false.
        bool flag, showAfterCrash, anotherInstance, flagAfter;
    };
    // Switched off: the flag is set for the session all the same; another instance leaves it alone.
    for (const Case& c :
         {Case{true, false, false, true}, Case{true, true, true, true}, Case{false, true, true, false}}) {
        WriteCrashFlag(c.flag);
        TIniFile(EngineSettingsFileName()).WriteBool("SETUP", "SHOWSETUPAFTERCRASH", c.showAfterCrash);
        gAnotherInstanceRunning = c.anotherInstance;
        Connect();
        EXPECT_TRUE(boxes->boxes.empty());
        EXPECT_EQ(ReadCrashFlag(), c.flagAfter);
        Disconnect();
        // Drops the switch written above and whatever the session saved, so that no case inherits
        // from the one before.
        std::filesystem::remove(EngineSettingsFileName());
    }
}

TEST_F(EngineTest, ChangingTheDriverTypeClearsTheFlagUntilTheNextStart) {
    Connect();
    // Shows that the flag was set first, so that the false below can only come from the driver
    // change.
    EXPECT_TRUE(ReadCrashFlag());
    Request(kSetDriverType, 1);
    EXPECT_FALSE(ReadCrashFlag());
}

TEST_F(EngineTest, TheCrashFlagBelongsToTheRunningProgramFile) {
    // The stem drops the folder and the last extension, so a program file /x/player.bin would use
    // the section LASTSESSIONCRASHEDplayer.
    EXPECT_EQ(CrashFlagSection(),
              "LASTSESSIONCRASHED" + std::filesystem::read_symlink("/proc/self/exe").stem().string());
    TIniFile(EngineSettingsFileName()).WriteBool("LASTSESSIONCRASHEDanother_program", "DIDCRASH", true);
    EXPECT_FALSE(ReadCrashFlag());
    Connect();
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(EngineTest, WithoutTheSystemFolderNothingIsReadOrWritten) {
    const std::string systemDir = gSystemDir;
    // The trailing slash matters, because paths are made by appending to this string directly, as
    // in gSystemDir + "CONFIG".
    gSystemDir = (sw::test::ScratchDir() / "missing/").string();
    Connect();
    EXPECT_NE(CurrentTestSoundDriver(), nullptr);
    EXPECT_FALSE(Engine().LoadSettings());
    Disconnect();
    EXPECT_FALSE(std::filesystem::exists(gSystemDir));
    // The folder is a global that later code reads too. The checks above are EXPECTs, which carry
    // on after a failure, so this line is still reached.
    gSystemDir = systemDir;
}

} // namespace
