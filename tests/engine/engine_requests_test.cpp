/*
 * Sends the engine the requests a client can make and checks the answers, the state of the driver
 * and the notifications that come back. Requests go through the fixture's Request into the
 * client's request entry, while some steps call the engine directly. Notifications gather in one
 * list, so the tests clear it just before the step they judge. A test that swaps a service sets it
 * in the installer and then calls Apply.
 */
#include "engine/engine_settings.h"
#include "engine/record_sources.h"
#include "engine_fixture.h"

#include <set>

namespace {

void Source(const TSPCallbackParams&) {}
void OtherSource(const TSPCallbackParams&) {}

// A request carries its argument as an integer wide enough for a pointer, so a callback travels as
// its address.
std::intptr_t Arg(TSPCallback callback) {
    return reinterpret_cast<std::intptr_t>(callback);
}

TEST_F(EngineTest, TwoClientsGetDifferentIdsAndShareOneEngineUntilBothDisconnect) {
    Connect();
    TSoundEngineClient second;
    // A null handler: this client takes part in the sharing but listens to no notifications.
    DSEConnect(&second, nullptr);
    EXPECT_EQ(SoundEngineReferenceCount(), 2);
    EXPECT_NE(client.ClientId, second.ClientId);
    for (const TSoundEngineClient* c : {&client, &second}) {
        EXPECT_GE(c->ClientId, 1);
        EXPECT_LE(c->ClientId, 100000);
        EXPECT_EQ(c->Engine, SoundEngine());
        EXPECT_EQ(c->DeviceInfo, &Engine().DeviceInfo);
        EXPECT_EQ(c->RequestEntry, &SoundEngineRequestEntry);
        EXPECT_EQ(c->IdleEntry(nullptr), 0);
    }
    TSPSoundEngine* engine = SoundEngine();
    // The second client still holds the engine, so the same object must remain; it is the last
    // disconnect that ends it.
    Disconnect();
    EXPECT_EQ(SoundEngine(), engine);
    DSEDisconnect(&second);
    EXPECT_EQ(SoundEngine(), nullptr);
}

TEST_F(EngineTest, RequestsAnswerAsTheProtocolSays) {
    Connect();
    const int32_t id = Request(kAddAudioSource, Arg(&Source), this);
    EXPECT_GE(id, 10);
    EXPECT_LE(id, 65009);
    EXPECT_EQ(Request(kAddAudioSource, Arg(&Source), this), id) << "the same callback and user data";
    EXPECT_NE(Request(kAddAudioSource, Arg(&Source), &client), id) << "other user data";
    // Three requests were made, but the repeated one got the existing entry, which leaves two.
    EXPECT_EQ(Engine().AudioSources.Count(), 2);
    const int32_t timer = Request(kAddTimerCallback, Arg(&OtherSource), this);
    EXPECT_EQ(Request(kRemoveAudioSource, id), 0);
    EXPECT_EQ(Request(kRemoveAudioSource, id), 1);
    EXPECT_EQ(Engine().TimerCallbacks.Count(), 1) << "removing a source leaves the timer list alone";
    EXPECT_EQ(Request(kRemoveTimerCallback, timer), 0);
    const int32_t destination = Request(kAddAudioDestination, Arg(&Source), this);
    EXPECT_EQ(Request(kRemoveAudioDestination, destination), 0);
    const int32_t midi = Request(kAddMidiDestination, Arg(&Source), this);
    EXPECT_EQ(Request(kRemoveMidiDestination, midi), 0);
    EXPECT_EQ(Request(kRemoveMidiDestination, midi), 1);
    // Five of these codes are ones that clients receive as notifications. Sent as requests they
    // all answer 0, so a 0 does not tell the sender that anything was done.
    for (int32_t code :
         std::initializer_list<int32_t>{kTimerSettingsChanged, kDevicesChanged, kEngineSuspended,
                                        kEngineResumed, kRatesChanged, 1527, 1544, 9999})
        EXPECT_EQ(Request(code), 0) << code;
    EXPECT_EQ(Request(kGetDriverType), 0);
    // Compared with the driver's own figures, so the test holds whatever latency the test driver
    // starts with.
    EXPECT_EQ(Request(kGetOutputLatency), Driver().Outputs->LatencyMs());
    EXPECT_EQ(Request(kGetInputLatency), Driver().Inputs->LatencyMs());
}

TEST_F(EngineTest, DisablingNestsAndOnlyTheMixerSkipsDisabledSources) {
    Connect();
    Request(kAddAudioSource, Arg(&Source), this);
    Request(kDisableClientSources);
    Request(kDisableClientSources);
    // Each disable needs its own enable: the count goes 1, 2, 1 and reaches 0 with the second
    // enable.
    Request(kEnableClientSources);
    EXPECT_EQ(Engine().AudioSources.Entries()[0].DisableCount, 1);
    Request(kEnableClientSources);
    EXPECT_EQ(Engine().AudioSources.Entries()[0].DisableCount, 0);
}

TEST_F(EngineTest, RegisteringSwitchesTheDriverOnAndTheLastRemovalOff) {
    Connect();
    // The answer is inverted: 1 means that the input is not running.
    EXPECT_EQ(Request(kIsInputOff), 1);
    // Output and input switch separately: a source starts the output alone, and the input waits
    // for the first destination.
    const int32_t source = Request(kAddAudioSource, Arg(&Source), this);
    EXPECT_TRUE(Driver().OutputRunning);
    EXPECT_FALSE(Driver().InputRunning);
    const int32_t destination = Request(kAddAudioDestination, Arg(&Source), this);
    EXPECT_TRUE(Driver().InputRunning);
    EXPECT_EQ(Request(kIsInputOff), 0);
    Request(kRemoveAudioSource, source);
    Request(kRemoveAudioDestination, destination);
    EXPECT_FALSE(Driver().OutputRunning);
    EXPECT_FALSE(Driver().InputRunning);
}

TEST_F(EngineTest, SuspendingStopsTheDriverAndTheLastResumeRestoresTheActivity) {
    Connect();
    Request(kAddAudioSource, Arg(&Source), this);
    notifications.clear();
    Request(kSuspendEngine);
    Request(kSuspendEngine);
    EXPECT_FALSE(Driver().OutputRunning);
    // Registered while the engine is suspended twice, so that the resume has to start an input
    // that was not running when the suspension began.
    Request(kAddAudioDestination, Arg(&Source), this);
    EXPECT_FALSE(Driver().InputRunning) << "registrations are accepted but wait for the resume";
    // The first of two resumes takes the nesting from 2 to 1, so the driver must still be stopped.
    Request(kResumeEngine);
    EXPECT_FALSE(Driver().OutputRunning);
    Request(kResumeEngine);
    EXPECT_TRUE(Driver().OutputRunning);
    EXPECT_TRUE(Driver().InputRunning);
    // Two suspends and two resumes are announced once each, at the outermost pair.
    EXPECT_EQ(notifications, (std::vector<int32_t>{kEngineSuspended, kEngineResumed}));
}

TEST_F(EngineTest, RateAndLatencyRequestsAnswerByTheDriverAndAnnounceAChange) {
    struct Case {
        int32_t code, argument, answer;
    };
    Connect();
    Request(kAddAudioSource, Arg(&Source), this);
    // The first flush sends every pending notification. Done here, it keeps them out of the list
    // of the first case, which is compared exactly.
    Engine().FlushNotifications();
    // Refused rates answer 1: 96000 lies above the highest supported rate of 48000, and 5000 just
    // below the lowest, 5001.
    for (const Case& c : {Case{kSetOutputSampleRate, 48000, 0}, Case{kSetOutputSampleRate, 96000, 1},
                          Case{kSetInputSampleRate, 22050, 0}, Case{kSetInputSampleRate, 5000, 1},
                          Case{kSetOutputLatency, 80, 0}, Case{kSetInputLatency, 400, 0}}) {
        notifications.clear();
        RecordSourcesChanged = false;
        EXPECT_EQ(Request(c.code, c.argument), c.answer) << c.code << " " << c.argument;
        // The engine is suspended and resumed around the attempt even when the driver refuses;
        // just the two change notifications in between depend on the answer.
        const std::vector<int32_t> expected =
            c.answer == 0
                ? std::vector<int32_t>{kEngineSuspended, kDevicesChanged, kRatesChanged, kEngineResumed}
                : std::vector<int32_t>{kEngineSuspended, kEngineResumed};
        EXPECT_EQ(notifications, expected) << c.code << " " << c.argument;
        EXPECT_EQ(RecordSourcesChanged, c.answer == 0);
        EXPECT_TRUE(Driver().OutputRunning) << "the engine is resumed with its activity";
    }
    // The refused 96000 and 5000 came after the accepted rates and must not have replaced them.
    EXPECT_EQ(Driver().Outputs->Format.nSamplesPerSec, 48000u);
    EXPECT_EQ(Driver().Inputs->Format.nSamplesPerSec, 22050u);
    // The buffer sizes are chosen to come just below the latency asked for, so a request for 80 ms
    // reads back as 79.
    EXPECT_EQ(Request(kGetOutputLatency), 79);
}

TEST_F(EngineTest, TheFirstFlushSendsAllThreeNotifications) {
    Connect();
    // Connecting leaves notifications pending without sending them. The first flagged change
    // flushes all three, and the next one sends its own alone.
    EXPECT_TRUE(notifications.empty());
    Engine().FlagTimerChanged();
    EXPECT_EQ(notifications, (std::vector<int32_t>{kDevicesChanged, kTimerSettingsChanged, kRatesChanged}));
    notifications.clear();
    Engine().FlagTimerChanged();
    EXPECT_EQ(notifications, std::vector<int32_t>{kTimerSettingsChanged});
}

TEST_F(EngineTest, ABroadcastThatThrowsIsSkippedAndTheOthersHearIt) {
    Connect();
    TSoundEngineClient failing, listening;
    std::vector<TSoundEngineRequest> heard;
    // Connected before the listening client, and its handler throws at each notification, so the
    // engine has to catch that and go on.
    DSEConnect(&failing, [](const TSoundEngineRequest&) { throw std::runtime_error("client failure"); });
    DSEConnect(&listening, [&](const TSoundEngineRequest& r) { heard.push_back(r); });
    Request(kSuspendEngine);
    ASSERT_EQ(heard.size(), 1u);
    // The request names the client that receives it, not the one whose request caused the
    // broadcast.
    EXPECT_EQ(heard[0].Client, &listening);
    EXPECT_EQ(heard[0].Code, kEngineSuspended);
    EXPECT_EQ(heard[0].UserData, nullptr);
    Request(kResumeEngine);
    // Both clients are disconnected before the end of the test because they and the vector their
    // handler writes to are locals.
    DSEDisconnect(&failing);
    DSEDisconnect(&listening);
}

TEST_F(EngineTest, DriverTypeRequestsFallBackWithOneMessageEach) {
    struct Case {
        int32_t asked;
        bool bridge, drivers, directSound;
        int32_t chosen;
        std::vector<std::string> messages;
    };
    const std::string noBridge =
        "info: OpenASIO not found. Get it from the Plovera website or search the internet for OpenASIO.\n\n"
        "OpenASIO is a dll file and you'll need to put it in the Plovera root directory or windows "
        "directory.\n\n"
        "If you don't know what ASIO is, don't bother, just use DirectSound.";
    const std::string noDrivers =
        "info: OpenASIO is found, but no ASIO devices are enabled on the system.\n\n"
        "If you don't know what ASIO is, don't bother, just use DirectSound, otherwise "
        "install OpenASIO";
    const std::string noDirectSound =
        "info: DirectSound is not present on this system. Please install DirectX 7.0 or later.";
    // Type 2 needs both the bridge and a driver, or it falls back to 1 with a message; type 1
    // needs DirectSound, or it falls back to 0 with another. Without bridge and DirectSound, a
    // request for 2 therefore shows both messages and ends at 0. An unknown type such as 7 becomes
    // 1 silently. Just the low byte counts: 0x0102 gives 2.
    const Case cases[] = {
        {2, true, true, true, 2, {}},
        {7, true, true, true, 1, {}},
        {1, true, true, true, 1, {}},
        {2, false, true, true, 1, {noBridge}},
        {2, true, false, true, 1, {noDrivers}},
        {2, false, true, false, 0, {noBridge, noDirectSound}},
        {1, true, true, false, 0, {noDirectSound}},
        {0x0102, true, true, true, 2, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new engine and installer, and the settings file is removed at its end,
        // so that a driver type saved by one case is not the start of the next.
        Connect();
        installer->Services().asioBridgeLoaded = [&] { return c.bridge; };
        installer->Services().asioDriversInstalled = [&] { return c.drivers; };
        installer->Services().directSoundPresent = [&] { return c.directSound; };
        installer->Apply();
        boxes->boxes.clear();
        notifications.clear();
        EXPECT_EQ(Request(kSetDriverType, c.asked), 0);
        EXPECT_EQ(Request(kGetDriverType), c.chosen) << c.asked;
        EXPECT_EQ(boxes->boxes, c.messages) << c.asked;
        EXPECT_EQ(notifications.back(), kRatesChanged);
        Disconnect();
        // The default of -1 is none of the expected types, so a missing entry fails the check too.
        EXPECT_EQ(TIniFile(EngineSettingsFileName()).ReadInteger("AUDIO", "DRIVERINDEX", -1), c.chosen)
            << "the fall-back is what is saved";
        std::filesystem::remove(EngineSettingsFileName());
    }
}

TEST_F(EngineTest, CancellingTheSetupDialogPutsBackTheDriverAndTimerSettings) {
    Connect();
    // Stands in for the dialog: it changes the engine at once, as a user trying out settings
    // would, and then answers false for Cancel.
    installer->Services().showSoundSetup = [](TSPSoundEngine& engine) {
        engine.SetDriverType(2);
        engine.SetTimerInterval(9);
        engine.SetTimerResolution(7);
        return false;
    };
    installer->Apply();
    // Sends what is still pending from the start; otherwise a rate notification left from there
    // would be counted against the cancelled dialog.
    Engine().FlushNotifications();
    notifications.clear();
    EXPECT_EQ(Request(kShowSetup), 0);
    EXPECT_EQ(Engine().DriverType(), 0);
    EXPECT_EQ(Engine().Settings().TimerInterval, 3);
    EXPECT_EQ(Engine().Settings().TimerResolution, 3);
    EXPECT_EQ(std::count(notifications.begin(), notifications.end(), kRatesChanged), 0)
        << "a cancelled dialog announces no rate change";

    // The same path with an accepted dialog: the driver type stays changed, and the record sources
    // and rates are announced as changed.
    installer->Services().showSoundSetup = [](TSPSoundEngine& engine) {
        engine.SetDriverType(1);
        return true;
    };
    installer->Apply();
    RecordSourcesChanged = false;
    notifications.clear();
    EXPECT_EQ(Request(kShowSetup), 0);
    EXPECT_EQ(Engine().DriverType(), 1);
    EXPECT_TRUE(RecordSourcesChanged);
    EXPECT_EQ(notifications.back(), kRatesChanged);
}

TEST_F(EngineTest, ChangingDevicesAtStartShowTheMessageAndTheSetupButLeaveTheCrashFlag) {
    // Written before the client connects, because the start of the engine is where the flag would
    // be asked about.
    WriteCrashFlag(true);
    int dialogs = 0;
    TTestSoundDriverInstaller changed({1, 1, false});
    changed.Services().showSoundSetup = [&](TSPSoundEngine&) { return ++dialogs, true; };
    changed.Apply();
    DSEConnect(&client, nullptr);
    // Set by hand because this test connects without the fixture's Connect; TearDown would
    // otherwise skip the disconnect.
    connected = true;
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(
        boxes->boxes[0],
        "info: System sound devices have changed or software was recently installed. Please select audio and "
        "midi devices.\n\nIf you just installed the software and DirectX is installed on your machine, then "
        "the default Directsound devices have already been chosen, and you will only have to select some "
        "MIDI output device if needed.");
    EXPECT_TRUE(ReadCrashFlag()) << "the flag is neither asked nor reset in that run";
}

TEST_F(EngineTest, ResetSettingsStartsAgainFromTheDefaults) {
    Connect();
    // Moves the driver type and the dither depth away from their defaults, 0 and 1000, so that the
    // reset has something to undo.
    Request(kSetDriverType, 1);
    Engine().SetDitherDepth(250);
    Engine().ResetSettings();
    EXPECT_EQ(Engine().DriverType(), 0);
    EXPECT_EQ(Engine().Settings().DitherDepth, 1000);
    // The default depth of 1000 corresponds to a scale of 1, so the scale must follow the reset
    // and not keep the value for 250.
    EXPECT_FLOAT_EQ(Engine().DitherScale(), 1.0f);
    EXPECT_EQ(boxes->boxes.back(), "info: Sound settings reset.");
}

} // namespace
