// The output and capture drivers over ALSA, against ALSA's null device and test devices of the
// test's own configuration.
#include "audio_stream_checks.h"

#include "base/folders.h"
#include "engine/ds_driver.h"
#include "engine/ds_errors.h"
#include "engine/ds_in_device.h"
#include "engine/ds_out_device.h"
#include "engine/ds_sample_convert.h"
#include "engine/engine_settings.h"
#include "engine/postback.h"
#include "platform/window_messages.h"
#include "support/alsa_test_config.h"
#include "support/message_recorder.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The variable exists for its initialiser, which registers ForgetFolders at start-up to run before
// each test, so that no test keeps folders found by an earlier one.
const bool kFreshFoldersForAlsaDriverTest = sw::test::ResetBeforeEveryTest(ForgetFolders);

class AlsaDriverTest : public testing::Test {
protected:
    void SetUp() override {
        InitAppPaths();
        SetEngineConfigName();
        // Without a settings file each test starts from the defaults; a test that wants stored
        // settings writes them itself. The file name is asked for only after the paths and the
        // configuration name are set. Removing a file that does not exist is no error.
        std::filesystem::remove(EngineSettingsFileName());
        InitPostbackWindow();
    }
    void TearDown() override { DonePostbackWindow(); }

    // Collects the message boxes the drivers raise. Tests that expect no trouble check that it
    // stayed empty.
    MessageRecorder boxes;
};

// The names in list order, so that one comparison checks the count, the order and the texts.
std::vector<std::string> Names(TDSoundDevices& list) {
    std::vector<std::string> names;
    for (auto& device : list.Devices)
        names.push_back(device->GetName());
    return names;
}

// Every device of ALSA's name hints, in their order, numbered from 0; the default driver has the
// default device alone.
TEST_F(AlsaDriverTest, DeviceListsFollowTheNameHints) {
    // In place before the driver is made, because the driver's lists are read straight after
    // construction.
    sw::test::AlsaTestConfig config({{"cardA", "Card A, Analog", ""}, {"cardB", "Card B", ""}});
    TSPDirectSoundDriver every(nullptr);
    const std::vector<std::string> expected = {
        "Default test device", "Discard all samples (playback) or generate zero samples (capture)",
        "Card A, Analog", "Card B"};
    EXPECT_EQ(Names(*every.Outputs), expected);
    EXPECT_EQ(Names(*every.Inputs), expected);
    EXPECT_EQ(every.Outputs->Device(3).GetDriverVersion(), 3);
    // Two devices come before the configured cards, so index 2 is the first card. PcmName is the
    // name ALSA opens, not the description that GetName shows.
    EXPECT_EQ(every.Outputs->Device(2).PcmName(), "cardA");

    TSPDefaultSoundDriver onlyDefault(nullptr);
    EXPECT_EQ(Names(*onlyDefault.Outputs), std::vector<std::string>{"Default"});
    EXPECT_EQ(onlyDefault.Outputs->Device(0).PcmName(), "default");
    EXPECT_EQ(onlyDefault.Outputs->Device(0).GetDriverVersion(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The stored names and numbers are compared with the devices found: a new card is a change.
TEST_F(AlsaDriverTest, AddedCardChangesTheDevices) {
    {
        // The block ends this driver before the card is added; what it saved stays behind in the
        // settings file for the second driver.
        TSPDirectSoundDriver driver(nullptr);
        driver.LoadDeviceSettings();
        driver.SaveDeviceSettings();
        EXPECT_TRUE(driver.DevicesUnchanged());
        const TIniFile file(EngineSettingsFileName());
        // The fallback passed to each read is a value the check would reject, here -1 and below
        // the opposite bool, so a missing key fails instead of passing unnoticed.
        EXPECT_EQ(file.ReadInteger("DIRECTSOUND_OUTPUT", "DEVICECOUNT", -1), 2);
        EXPECT_EQ(file.ReadString("DIRECTSOUND_OUTPUT", "DEV000_NAME", ""), "Default test device");
        EXPECT_TRUE(file.ReadBool("DIRECTSOUND_OUTPUT", "DEV000_ACTIVE", false));
        EXPECT_FALSE(file.ReadBool("DIRECTSOUND_OUTPUT", "DEV001_ACTIVE", true));
    }
    // A third device joins the two that were stored. A new driver is needed to see it, and it
    // compares without loading the settings first.
    sw::test::AlsaTestConfig config({{"usb", "USB Audio", ""}});
    TSPDirectSoundDriver driver(nullptr);
    EXPECT_FALSE(driver.DevicesUnchanged());
}

// 32-bit output goes to the device as floats, and the stored format says so after a load.
TEST_F(AlsaDriverTest, ThirtyTwoBitOutputIsFloat) {
    {
        TIniFile file(EngineSettingsFileName());
        // Both stored tags contradict their widths on purpose: PCM with 32 bits and float with 16.
        // The load must let the width decide.
        file.WriteInteger("DIRECTSOUND_OUTPUT", "_FORMAT TAG", WAVE_FORMAT_PCM);
        file.WriteInteger("DIRECTSOUND_OUTPUT", "_BITSPERSAMPLE", 32);
        file.WriteInteger("DIRECTSOUND_INPUT", "_FORMAT TAG", WAVE_FORMAT_IEEE_FLOAT);
        file.WriteInteger("DIRECTSOUND_INPUT", "_BITSPERSAMPLE", 16);
    }
    TSPDirectSoundDriver driver(nullptr);
    driver.LoadDeviceSettings();
    EXPECT_EQ(driver.Outputs->Format.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    // Two channels of four bytes each.
    EXPECT_EQ(driver.Outputs->Format.nBlockAlign, 8);
    EXPECT_EQ(driver.Inputs->Format.wFormatTag, WAVE_FORMAT_PCM);
    // Saving must write the corrected tag over the PCM one stored above.
    driver.SaveDeviceSettings();
    const TIniFile file(EngineSettingsFileName());
    EXPECT_EQ(file.ReadInteger("DIRECTSOUND_OUTPUT", "_FORMAT TAG", -1), WAVE_FORMAT_IEEE_FLOAT);
}

// Defaults at 44100 Hz, 16-bit stereo: a ring of 312000 samples, chunks of 6 and a lead of
// 5872 chunks (17616 frames) primed ahead; the null device takes every block asked for.
TEST_F(AlsaDriverTest, OutputPlaysBlocksOnTheNullDevice) {
    TSPDefaultSoundDriver driver(nullptr);
    driver.LoadDeviceSettings();
    ramp::RampSource source;
    // The callback is set before the output starts. The source is declared after the driver and so
    // destroyed before it, which is why the output is stopped while the source still exists.
    driver.SetOutputCallback(&ramp::RampSource::Fill, &source);
    driver.UpdateDeviceInfo();
    driver.SetOutputActive(true);
    ASSERT_TRUE(driver.OutputRunning);
    auto& device = static_cast<TDSoundOutDevice&>(driver.Outputs->Device(0));
    // Counted in samples over both channels: 156000 frames, about 3.5 seconds at 44100 Hz, or
    // 52000 chunks of 6.
    EXPECT_EQ(device.RingSize, 312000);
    EXPECT_EQ(device.ChunkSamples, 6);
    // Chunks times samples per chunk, divided by two channels, gives 17616 frames, about 0.4
    // seconds.
    EXPECT_EQ(device.LeadFrames, 5872 * 6 / 2);
    ASSERT_TRUE(WaitFor([&] { return source.Requests.load() >= 200; }));
    driver.SetOutputActive(false);
    // Read after the output has stopped, when no request is adding to the total.
    EXPECT_EQ(source.Frames.load() % 44, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Every sample width opens on the device: 8 and 16 bits as integers, 32 bits as floats.
TEST_F(AlsaDriverTest, EveryWidthPlays) {
    for (int bits : {8, 16, 32}) {
        TSPDirectSoundDriver driver(nullptr);
        driver.LoadDeviceSettings();
        // Set after the load, which would overwrite it, and before the output opens the device
        // with it.
        driver.Outputs->Format.wBitsPerSample = static_cast<uint16_t>(bits);
        ramp::RampSource source;
        driver.SetOutputCallback(&ramp::RampSource::Fill, &source);
        driver.SetOutputActive(true);
        auto& device = static_cast<TDSoundOutDevice&>(driver.Outputs->Device(0));
        // One, two and four bytes for the three widths.
        EXPECT_EQ(device.BytesPerSample, bits / 8);
        ASSERT_TRUE(WaitFor([&] { return source.Requests.load() >= 20; })) << bits;
        driver.SetOutputActive(false);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// Recording hands on every chunk of what the device captured, in order.
TEST_F(AlsaDriverTest, RecordingDeliversEveryBlockInOrder) {
    const auto ramp = sw::test::ScratchDir() / "ramp.raw";
    {
        std::ofstream out(ramp, std::ios::binary);
        // Left counts from 1 to 30000 and right is its negative: frame 0 is (1, -1), frame 29999
        // is (30000, -30000) and frame 30000 is (1, -1) again. No sample is zero, so silence shows
        // as a fault, and the signs reveal swapped channels. The block around the stream closes
        // it, so the whole file is written before ALSA reads it.
        for (int64_t frame = 0; frame < 400000; ++frame) {
            const int16_t pair[2] = {static_cast<int16_t>(frame % 30000 + 1),
                                     static_cast<int16_t>(-(frame % 30000) - 1)};
            out.write(reinterpret_cast<const char*>(pair), sizeof pair);
        }
    }
    // ALSA's file plugin over the null device: capture reads the ramp file, and anything played
    // would go to /dev/null.
    sw::test::AlsaTestConfig config({{"ramp", "Ramp",
                                      "type file\n  slave.pcm null\n  file \"/dev/null\"\n  infile \"" +
                                          ramp.string() + "\"\n  format raw"}});
    TSPDirectSoundDriver driver(nullptr);
    driver.LoadDeviceSettings();
    auto& inputs = *driver.Inputs;
    for (auto& device : inputs.Devices)
        device->Active = device->GetName() == "Ramp";
    // In samples: 64 are 32 stereo frames or 128 bytes, the sizes the callback expects.
    inputs.SetBufferLength(64);
    inputs.SetBufferCount(256);
    inputs.SetLatencyBuffers(8);
    driver.UpdateDeviceInfo();
    // Atomic because the callback updates them while the test's thread waits on them.
    struct {
        std::atomic<int64_t> Frames{0};
        std::atomic<int64_t> Faults{0};
        std::atomic<int64_t> Blocks{0};
    } got;
    driver.SetInputCallback(
        [](void* data, TSPAudioBlock& block) {
            auto& self = *static_cast<decltype(got)*>(data);
            const auto* samples = static_cast<const int16_t*>(block.Data);
            // Carries on from the frame where the last block ended, so a lost, repeated or swapped
            // block shows up as wrong samples.
            int64_t frame = self.Frames.load();
            // Ramp comes after other devices in the list, but as the only active one it has to
            // deliver with index 0.
            if (block.Count != 64 || block.Size != 128 || block.DeviceIndex != 0)
                self.Faults.fetch_add(1);
            for (int32_t i = 0; i < block.Count; i += 2, ++frame)
                if (samples[i] != frame % 30000 + 1 || samples[i + 1] != -(frame % 30000) - 1)
                    self.Faults.fetch_add(1);
            self.Frames.store(frame);
            // Counted last, so a block the waiting test sees has already been checked in full.
            self.Blocks.fetch_add(1);
            return 0;
        },
        &got);
    driver.SetInputActive(true);
    ASSERT_TRUE(driver.InputRunning);
    // At least 2000 blocks of 32 frames, 64000 in all: the pattern wraps twice, and the file's
    // 400000 frames leave plenty to spare.
    ASSERT_TRUE(WaitFor([&] { return got.Blocks.load() >= 2000; }));
    driver.SetInputActive(false);
    EXPECT_EQ(got.Faults.load(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The capture buffer holds one chunk however long the chunks are.
TEST_F(AlsaDriverTest, CaptureBufferHoldsALongChunk) {
    TSPDefaultSoundDriver driver(nullptr);
    driver.LoadDeviceSettings();
    auto& inputs = *driver.Inputs;
    inputs.Devices.at(0)->Active = true;
    inputs.SetSampleRate(44100, -1);
    // 20000 samples of two bytes make the 40000 bytes expected below.
    inputs.SetBufferLength(20000);
    inputs.SetBufferCount(4);
    inputs.SetLatencyBuffers(1);
    driver.SetInputActive(true);
    auto& device = static_cast<TDSoundInDevice&>(inputs.Device(0));
    EXPECT_EQ(device.ChunkBytes, 40000);
    EXPECT_GE(device.TemporaryBytes, 40000u);
    driver.SetInputActive(false);
}

// A device that cannot be opened is told at once, names the device and leaves it stopped.
TEST_F(AlsaDriverTest, DeviceThatCannotOpenIsTold) {
    // A hardware device on a card number no machine is expected to have, so that opening it fails.
    sw::test::AlsaTestConfig config({{"gone", "Gone card", "type hw\n  card 97"}});
    TSPDirectSoundDriver driver(nullptr);
    driver.LoadDeviceSettings();
    // With only this device active, the single box expected below can only come from it.
    for (auto& device : driver.Outputs->Devices)
        device->Active = device->GetName() == "Gone card";
    driver.SetOutputActive(true);
    EXPECT_FALSE(driver.Outputs->Device(2).Started);
    EXPECT_EQ(boxes.boxes,
              std::vector<std::string>{"info: DirectSoundCreate failed during initialization of Gone card."});
}

// ALSA calls return errno values negated, so the table is keyed that way. An overrun or underrun
// and a suspended device share one text, and -ERANGE stands for the codes that have no text of
// their own.
TEST(DirectSoundErrors, ErrnoValuesHaveTheTextsOfTheFailuresTheyStandFor) {
    const std::pair<int, const char*> cases[] = {
        {-ENOSYS, "Unsupported"},   {-EIO, "Generic"},
        {-ENOMEM, "Out of memory"}, {-EINVAL, "Invalid param"},
        {-EBUSY, "Allocated"},      {-EBADFD, "Invalid call"},
        {-ENODEV, "No Driver"},     {-EPIPE, "Buffer lost"},
        {-ESTRPIPE, "Buffer lost"}, {-EACCES, "Priority Level Needed"},
        {-ERANGE, "UnKnown"}};
    for (const auto& [error, text] : cases)
        EXPECT_EQ(DirectSoundErrorText(error), text) << error;
    EXPECT_EQ(
        DirectSoundErrorMessage("snd_pcm_open", -EBUSY),
        "snd_pcm_open: Allocated\nPlease check the audio settings, for example, make sure your hardware "
        "supports the samplerate and bit sizes you selected.");
}

TEST(DeviceSamples, ValuesConvertByWidth) {
    const float values[] = {1.0f, -1.0f, 0.5f, 0.0f};
    TDitherNoise noise(1);
    uint8_t out[16];
    ConvertToDeviceSamples(values, 4, {16, false, false, 1.0f}, noise, out);
    int16_t s16[4];
    // Copied out because the buffer is bytes and may not be aligned for wider types.
    std::memcpy(s16, out, sizeof s16);
    // Full scale is 32768: 1.0 would be one too many and is held at 32767, -1.0 fits exactly, and
    // 0.5 gives 16384.
    EXPECT_EQ(s16[0], 32767);
    EXPECT_EQ(s16[1], -32768);
    EXPECT_EQ(s16[2], 16384);
    ConvertToDeviceSamples(values, 4, {8, false, false, 1.0f}, noise, out);
    // Eight-bit samples are unsigned around 128: 1.0 would reach 256 and is held at 255, -1.0
    // gives 0 and silence 128.
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[3], 128);
    ConvertToDeviceSamples(values, 4, {32, false, false, 1.0f}, noise, out);
    float f32[4];
    std::memcpy(f32, out, sizeof f32);
    EXPECT_EQ(f32[0], 1.0f);
    EXPECT_EQ(f32[2], 0.5f);
    uint8_t quantized[8];
    // Quantizing without dither must give the same eight bytes as the plain conversion.
    ConvertToDeviceSamples(values, 4, {16, true, false, 1.0f}, noise, quantized);
    ConvertToDeviceSamples(values, 4, {16, false, false, 1.0f}, noise, out);
    EXPECT_EQ(std::memcmp(quantized, out, 8), 0);
}

// The dither comes from the device's own noise at the conversion's scale, whatever else draws
// from or reseeds the program's shared generator; quantizing draws one value per stereo pair.
TEST(DeviceSamples, DitherComesFromTheDevicesOwnNoise) {
    // Silence in, so that whatever comes out is the dither alone.
    const std::vector<float> silence(2000, 0.0f);
    const auto convert = [&](uint64_t seed, bool quantize) {
        TDitherNoise noise(seed);
        std::vector<int16_t> samples(silence.size());
        for (size_t at = 0; at < silence.size(); at += 100) {
            // Reseeding the shared generator before each of the 20 blocks would make seeds 42 and
            // 43 give equal output if the dither drew from it.
            RandomSeed(7);
            ConvertToDeviceSamples(silence.data() + at, 100, {16, quantize, true, 2.0f}, noise,
                                   reinterpret_cast<uint8_t*>(samples.data() + at));
        }
        return samples;
    };
    const auto first = convert(42, false);
    EXPECT_EQ(first, convert(42, false));
    EXPECT_NE(first, convert(43, false));
    // At a scale of 2.0 the noise has to reach both -2 and 2 within 2000 samples and go no
    // further.
    EXPECT_EQ(*std::min_element(first.begin(), first.end()), -2);
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 2);
    const auto quantized = convert(42, true);
    bool pairsDiffer = false;
    // Left and right of a pair must be equal, since both take the one value drawn for them.
    for (size_t i = 0; i < quantized.size(); i += 2)
        pairsDiffer = pairsDiffer || quantized[i] != quantized[i + 1];
    EXPECT_FALSE(pairsDiffer);
    // Without this, output that was all zeros would pass the pair check too.
    EXPECT_NE(quantized, std::vector<int16_t>(silence.size(), 0));
}

} // namespace
