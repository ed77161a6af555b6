/*
 * Exercises the base classes of drivers and device lists without an engine: what a list publishes
 * about its devices, when starts and stops are passed on, and how rates, latencies and buffer
 * sizes are worked out. Small subclasses count calls or give fixed answers, so that the results
 * show the logic of the base classes.
 */
#include "engine/sp_devices.h"
#include "engine/sp_driver.h"

#include <gtest/gtest.h>

namespace {

// A driver that counts its starts and stops.
struct CountingDriver : TSPAudioDriver {
    CountingDriver() : TSPAudioDriver(nullptr) {}
    int starts = 0, stops = 0;
    void StartOutput() override { ++starts; }
    void StopOutput() override { ++stops; }
};

struct NamedDevice : TSPCustomDevice {
    NamedDevice(TSPDevices* owner, std::string name, bool active)
        : TSPCustomDevice(owner), name(std::move(name)) {
        Active = active;
    }
    std::string GetName() override { return name; }
    int32_t GetInfoValue() override { return 7; }
    std::string name;
};

// Loads and saves no settings, so the numbers in a test come from the test or from the defaults.
// The destructor frees the devices itself because virtual calls made from a base destructor no
// longer reach these overrides.
struct TestDevices : TSPAudioDevices {
    using TSPAudioDevices::TSPAudioDevices;
    ~TestDevices() override { FreeDevices(); }
    void LoadSettings() override {}
    void SaveSettings() override {}
};

// A published index counts active devices alone: the list positions 0, 1 and 2 become 0, -1 and 1.
// The name of 300 characters is cut to 255.
TEST(DriverDevices, InactiveDevicesAreLeftOutOfThePublishedInformation) {
    TestDevices list(nullptr);
    list.Devices.push_back(std::make_unique<NamedDevice>(&list, "first", true));
    list.Devices.push_back(std::make_unique<NamedDevice>(&list, "second", false));
    list.Devices.push_back(std::make_unique<NamedDevice>(&list, std::string(300, 'x'), true));
    list.SetBufferCount(12);
    list.SetBufferLength(6);
    list.SetLatencyBuffers(9);
    TSPDeviceInfo info;
    list.FillDeviceInfo(info);
    ASSERT_EQ(info.Count(), 2);
    EXPECT_EQ(info.Entries[0].Name, "first");
    EXPECT_EQ(info.Entries[1].Name, std::string(255, 'x'));
    EXPECT_EQ(info.Entries[0].DriverVersion, 1);
    EXPECT_EQ(info.Entries[0].InfoValue, 7);
    EXPECT_EQ(list.Devices[0]->PublishedIndex, 0);
    EXPECT_EQ(list.Devices[1]->PublishedIndex, -1);
    EXPECT_EQ(list.Devices[2]->PublishedIndex, 1);
    // The information points at the list's own format rather than at a copy, so it must not be
    // used once the list is gone.
    EXPECT_EQ(info.Format, &list.Format);
    EXPECT_EQ(info.BufferCount, 12);
    EXPECT_EQ(info.BufferLength, 6);
    EXPECT_EQ(info.LatencyBuffers, 9);
    EXPECT_EQ(list.ActiveCount(), 2);
}

TEST(DriverDevices, SwitchingTheOutputActsOnlyOnAChange) {
    CountingDriver driver;
    driver.SetOutputActive(true);
    driver.SetOutputActive(true);
    EXPECT_EQ(driver.starts, 1);
    driver.SetOutputActive(false);
    driver.SetOutputActive(false);
    EXPECT_EQ(driver.stops, 1);
}

TEST(DriverDevices, TheBaseDriverHasNoDevicesAndRefusesEveryChange) {
    TSPAudioDriver driver(nullptr);
    EXPECT_TRUE(driver.DevicesUnchanged());
    EXPECT_FALSE(driver.ShowSetupDialog());
    EXPECT_FALSE(driver.SetOutputSampleRate(44100));
    EXPECT_FALSE(driver.SetInputLatency(80));
    EXPECT_EQ(driver.GetOutputLatency(), 0);
    driver.SetOutputActive(true);
    EXPECT_FALSE(driver.OutputRunning);
    TSPAudioBlock block;
    EXPECT_EQ(driver.CallSources(block), 0) << "no callback set";
}

TEST(DriverDevices, ARateChangeReachesTheFormats) {
    TSPAudioDriver driver(nullptr);
    driver.SetSampleRate(48000, -1);
    EXPECT_EQ(driver.GetFormat().nSamplesPerSec, 48000u);
    // Four bytes a frame: 48000 * 4 = 192000.
    EXPECT_EQ(driver.GetFormat().nAvgBytesPerSec, 192000u);
    TestDevices list(nullptr);
    list.Format.nChannels = 1;
    list.Format.wBitsPerSample = 8;
    // One channel of 8 bits makes a frame of one byte, so the bytes per second equal the rate.
    // 22050 / 1000 is 22.05, kept as 22 whole samples per millisecond.
    list.SetSampleRate(22050, -1);
    EXPECT_EQ(list.Format.nSamplesPerSec, 22050u);
    EXPECT_EQ(list.Format.nBlockAlign, 1);
    EXPECT_EQ(list.Format.nAvgBytesPerSec, 22050u);
    EXPECT_EQ(list.Context->SamplesPerMs, 22);
}

TEST(DriverDevices, BufferGeometry) {
    TestDevices list(nullptr);
    list.SetBufferLength(7);
    EXPECT_EQ(list.BufferLength, 8);
    list.SetBufferLength(6);
    list.SetLatencyBuffers(1000);
    EXPECT_EQ(list.LatencyMs(), 68);
    struct Case {
        int32_t rate;
        bool supported;
    };
    // The lower bound is exclusive and the upper one inclusive: 5000 is refused and 48000
    // accepted.
    for (const Case& c : {Case{5000, false}, Case{5001, true}, Case{48000, true}, Case{48001, false}})
        EXPECT_EQ(list.RateSupported(c.rate), c.supported) << c.rate;
}

TEST(DriverDevices, DefaultBufferSizesComeJustBelowTheLatency) {
    struct Case {
        int32_t ms, rate, count, latency;
    };
    // 400 ms at 44100 are 17640 samples; a third of that is 5880, and the expected latency is 8
    // less, 5872. Zero and negative times give 0, not a negative size. The count stays above the
    // latency: 4000 ms need 58792, more than 52000, so the count is 62000.
    for (const Case& c :
         {Case{400, 44100, 52000, 5872}, Case{80, 44100, 52000, 1168}, Case{4000, 44100, 62000, 58792},
          Case{0, 44100, 52000, 0}, Case{-5, 44100, 52000, 0}}) {
        const auto [count, latency] = DefaultBufferSizes(c.ms, c.rate);
        EXPECT_EQ(count, c.count) << c.ms;
        EXPECT_EQ(latency, c.latency) << c.ms;
    }
}

TEST(DriverDevices, StartingAListStartsEveryDeviceOnce) {
    struct CountingDevice : TSPCustomDevice {
        using TSPCustomDevice::TSPCustomDevice;
        int starts = 0, stops = 0;
        void Start() override { ++starts; }
        void Stop() override { ++stops; }
    };
    TestDevices list(nullptr);
    // The list owns the device; the plain pointer is kept to read the counters and is valid as
    // long as the list holds it.
    auto* device = new CountingDevice(&list);
    list.Devices.emplace_back(device);
    list.StartAll();
    list.StartAll();
    EXPECT_EQ(device->starts, 2);
    EXPECT_EQ(device->stops, 1) << "a running list stops before it starts again";
    list.StopAll();
    list.StopAll();
    // One stop came from the restart and one from the first StopAll; the second StopAll found the
    // list stopped and passed nothing on.
    EXPECT_EQ(device->stops, 2);
}

} // namespace
