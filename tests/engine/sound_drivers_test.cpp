// The drivers the program installs at start-up, on the test's ALSA configuration (whose default
// device is ALSA's null device) and without a JACK server.
#include "audio_stream_checks.h"
#include "engine_fixture.h"

#include "engine/asio_driver.h"
#include "engine/ds_driver.h"
#include "engine/engine_services.h"
#include "engine/sound_drivers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <typeinfo>

namespace {

class SoundDriversTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        SetSoundEngineServices(previous);
    }

    // The services InstallSoundDrivers makes where none were installed.
    static SoundEngineServices ProgramServices() {
        const SoundEngineServices before = SetSoundEngineServices({});
        InstallSoundDrivers();
        return SetSoundEngineServices(before);
    }

    SoundEngineServices previous = CurrentSoundEngineServices();
};

TEST_F(SoundDriversTest, EachDriverTypeIsItsAlsaOrJackDriver) {
    Connect();
    const SoundEngineServices services = ProgramServices();
    const struct {
        uint8_t type;
        const std::type_info& driver;
    } cases[] = {{0, typeid(TSPDefaultSoundDriver)},
                 {1, typeid(TSPDirectSoundDriver)},
                 {2, typeid(TSPASIODriver)},
                 {7, typeid(TSPDefaultSoundDriver)}};
    for (const auto& entry : cases) {
        const auto driver = services.createDriver(Engine(), entry.type);
        ASSERT_NE(driver, nullptr);
        const TCustomSPDriver& made = *driver;
        EXPECT_EQ(typeid(made), entry.driver) << int{entry.type};
    }
    EXPECT_TRUE(services.directSoundPresent());
    EXPECT_TRUE(services.asioBridgeLoaded());
    EXPECT_FALSE(services.asioDriversInstalled()) << "no JACK server runs for this test";
}

// With nothing installed before, the engine plays through the default device: blocks are asked
// for as the null device takes them.
TEST_F(SoundDriversTest, TheEnginePlaysThroughTheDefaultDevice) {
    SetSoundEngineServices({});
    InstallSoundDrivers();
    DSEConnect(&client, [](const TSoundEngineRequest&) {});
    connected = true;
    ASSERT_NE(dynamic_cast<TSPDefaultSoundDriver*>(Engine().Driver()), nullptr);
    struct Counter {
        std::atomic<int64_t> calls{0};
        static void Fill(const TSPCallbackParams& params) {
            static_cast<Counter*>(params.UserData)->calls.fetch_add(1);
        }
    } counter;
    const int32_t id = DSEAddAudioSource(&client, &Counter::Fill, &counter);
    EXPECT_TRUE(Engine().Driver()->OutputRunning);
    EXPECT_TRUE(WaitFor([&] { return counter.calls.load() >= 50; }));
    DSERemoveAudioSource(&client, id);
    EXPECT_FALSE(Engine().Driver()->OutputRunning);
    EXPECT_TRUE(boxes->boxes.empty());
}

// A driver installed before the start-up (a test's own) stays: a test never plays on a device
// it did not ask for.
TEST_F(SoundDriversTest, ADriverInstalledBeforeStays) {
    Connect();
    InstallSoundDrivers();
    Disconnect();
    DSEConnect(&client, [](const TSoundEngineRequest&) {});
    connected = true;
    EXPECT_NE(CurrentTestSoundDriver(), nullptr);
}

} // namespace
