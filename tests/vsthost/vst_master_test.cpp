#include "vst_master_fixture.h"

#include "vsthost/vst_mutexes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Frames interleaved stereo frames of distinct values, left positive and right negative.
std::vector<float> Block(int32_t Frames) {
    std::vector<float> block(static_cast<std::size_t>(2 * Frames));
    for (std::size_t k = 0; k < block.size(); ++k)
        block[k] = 0.001f * static_cast<float>(k + 1) * (k % 2 == 0 ? 1.0f : -1.0f);
    return block;
}

// Volume at full scale, and blocks run until the output stage has reached it.
void FullVolume(TVSTPluginMaster& master) {
    master.SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
    for (int i = 0; i < 5; ++i) {
        std::vector<float> block = Block(master.BlockLength());
        master.ProcessBuffer(block.data(), static_cast<int32_t>(block.size()));
    }
}

TEST_F(VstMasterTest, HostedParametersFollowTheFrameworkOnesWithTheirNamesAndLabels) {
    TestVstVariant variant("params8");
    auto master = Wrap();
    ASSERT_TRUE(master->Host->Loaded());
    EXPECT_EQ(master->NumParams, 23);
    EXPECT_EQ(master->UniqueID, VstFourCC('S', 'w', 'T', 'p'));
    EXPECT_EQ(master->ParamInfo(10).Name, "Gain");
    EXPECT_EQ(master->GetParamInt(10), 1000);
    for (int i = 11; i < 15; ++i)
        EXPECT_EQ(master->ParamInfo(i).Name, "Reserved") << i;
    const std::vector<std::string> names = {"Level:dB", "Mix:", "Freq", "Drive", "Time:ms"};
    for (std::size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(master->ParamInfo(15 + static_cast<int32_t>(k)).Name, names[k]) << k;

    master->SetParamNormalized(15, 0.25f);
    float value = -1;
    ASSERT_TRUE(master->Host->GetParameter(0, value));
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(master->GetParamNormalized(15), 0.25f);
    EXPECT_EQ(master->GetParamFloat(15), 0.25f);
    master->SetParamValue(22, 0.5f);
    EXPECT_EQ(master->GetParamNormalized(22), 0.5f);
}

TEST_F(VstMasterTest, GainAtItsDefaultPassesThePluginOutputAndAtZeroSilencesIt) {
    TestVstVariant variant("pass");
    auto master = Wrap();
    master->SetSampleRate(44100, -1);
    FullVolume(*master);
    const std::vector<float> input = Block(44);
    std::vector<float> block = input;
    EXPECT_TRUE(master->ProcessBuffer(block.data(), 88));
    EXPECT_EQ(block, input);

    master->SetParamNormalized(TVSTPluginMaster::kParamGain, 0.0f);
    block = input;
    master->ProcessBuffer(block.data(), 88);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; }));
}

TEST_F(VstMasterTest, ALinkedWrapperProcessesWhatItsSourceGave) {
    TestVstVariant variant("pass");
    auto source = Wrap();
    auto target = Wrap();
    source->SetSampleRate(44100, -1);
    FullVolume(*source);
    FullVolume(*target);
    ASSERT_TRUE(target->ConnectInput(0, 0, false, 1.0, source->GetPluginHandle()));
    const std::vector<float> input = Block(44);
    std::vector<float> block = input;
    ASSERT_TRUE(source->ProcessBuffer(block.data(), 88));
    EXPECT_TRUE(target->ProcessReplacing());
    const std::vector<double>& out = target->Outputs[0].Output->OutputBuffer;
    for (std::size_t k = 0; k < 88; ++k)
        ASSERT_EQ(out[k], input[k]) << k;

    source->SetParamNormalized(TVSTPluginMaster::kParamGain, 0.0f);
    block = input;
    source->ProcessBuffer(block.data(), 88);
    EXPECT_FALSE(target->ProcessReplacing());
}

// A document's block handed to the wrapper comes out as a linked wrapper's block through the
// sums comes out, to the bit, and leaves the same output sum behind: with the gain, the volume
// and the pan at any setting, while the output stage ramps to them and after, for a stereo, a
// mono and a three-input plug-in.
TEST_F(VstMasterTest, ADocumentsBlockComesOutAsTheBlockOfALinkedWrapper) {
    struct Case {
        std::string variant;
        float volume, pan, gain;
    };
    const std::vector<Case> cases = {{"pass", 1.0f, 0.5f, 0.5f},
                                     {"pass", 0.6f, 0.3f, 0.8f},
                                     {"mono", 0.7f, 0.9f, 0.5f},
                                     {"in3", 0.6f, 0.2f, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant + " at volume " + std::to_string(c.volume));
        TestVstVariant variant(c.variant);
        auto source = Wrap();
        auto linked = Wrap();
        auto direct = Wrap();
        source->SetSampleRate(44100, -1);
        FullVolume(*source);
        ASSERT_TRUE(linked->ConnectInput(0, 0, false, 1.0, source->GetPluginHandle()));
        for (TVSTPluginMaster* master : {linked.get(), direct.get()}) {
            master->SetParamNormalized(TVSTPluginMaster::kParamGain, c.gain);
            master->SetParamNormalized(TDSPPLuginX::kParamVolume, c.volume);
            master->SetParamNormalized(TDSPPLuginX::kParamPan, c.pan);
        }
        // The stage ramps over three blocks.
        for (int b = 0; b < 6; ++b) {
            std::vector<float> input = Block(44);
            for (float& v : input)
                v *= static_cast<float>(b + 1);
            std::vector<float> through = input;
            ASSERT_TRUE(source->ProcessBuffer(through.data(), 88));
            ASSERT_TRUE(linked->ProcessReplacing());
            std::vector<float> block = input;
            ASSERT_TRUE(direct->ProcessBuffer(block.data(), 88));
            const std::vector<double>& expected = linked->Outputs[0].Output->OutputBuffer;
            for (std::size_t k = 0; k < 88; ++k) {
                ASSERT_EQ(block[k], static_cast<float>(expected[k])) << "block " << b << ", value " << k;
                ASSERT_EQ(direct->Outputs[0].Output->OutputBuffer[k], expected[k]) << "block " << b;
            }
            EXPECT_EQ(direct->Processed, linked->Processed);
        }
    }
}

TEST_F(VstMasterTest, ChannelsArePairedIntoStereoPorts) {
    struct Case {
        std::string variant;
        int32_t inputs, outputs;
    };
    for (const Case& c : std::vector<Case>{{"pass", 1, 1}, {"mono", 1, 1}, {"in3", 2, 1}}) {
        SCOPED_TRACE(c.variant);
        TestVstVariant variant(c.variant);
        auto master = Wrap();
        EXPECT_EQ(master->NumInputs, c.inputs);
        EXPECT_EQ(master->NumOutputs, c.outputs);
        EXPECT_EQ(master->Inputs.size(), static_cast<std::size_t>(c.inputs));
    }
}

TEST_F(VstMasterTest, AThirdInputGetsTheMidSignalOfTheSecondStereoInput) {
    TestVstVariant variant("in3");
    auto master = Wrap();
    master->SetSampleRate(44100, -1);
    for (int32_t j = 0; j < 2; ++j) {
        std::vector<double>& sum = master->Inputs[static_cast<std::size_t>(j)].Input->SumBuffer;
        for (int32_t k = 0; k < 88; ++k)
            sum[static_cast<std::size_t>(k)] = (j + 1) * 0.01 * (k + 1) * (k % 2 == 0 ? 1 : -0.5);
    }
    master->ProcessSamples();
    const std::vector<double>& second = master->Inputs[1].Input->SumBuffer;
    const std::vector<double>& first = master->Inputs[0].Input->SumBuffer;
    const std::vector<double>& out = master->Outputs[0].Output->OutputBuffer;
    for (int32_t i = 0; i < 44; ++i) {
        ASSERT_EQ(master->Host->Inputs()[2][i], static_cast<float>((second[2 * i] + second[2 * i + 1]) * 0.5))
            << i;
        ASSERT_EQ(master->Host->Inputs()[0][i], static_cast<float>(first[2 * i])) << i;
        ASSERT_EQ(out[2 * i], static_cast<float>(first[2 * i])) << i;
        ASSERT_EQ(out[2 * i + 1], static_cast<float>(first[2 * i + 1])) << i;
    }
    EXPECT_TRUE(master->Processed);
}

TEST_F(VstMasterTest, AMonoPluginGetsTheMidSignalAndFeedsBothChannels) {
    TestVstVariant variant("mono");
    auto master = Wrap();
    master->SetSampleRate(44100, -1);
    FullVolume(*master);
    const std::vector<float> input = Block(44);
    std::vector<float> block = input;
    master->ProcessBuffer(block.data(), 88);
    for (std::size_t i = 0; i < 44; ++i) {
        const auto mid = static_cast<float>((double{input[2 * i]} + double{input[2 * i + 1]}) * 0.5);
        ASSERT_EQ(block[2 * i], mid) << i;
        ASSERT_EQ(block[2 * i + 1], mid) << i;
    }
}

TEST_F(VstMasterTest, APluginWithoutProgramsHasOneWhoseNameReadsEmpty) {
    TestVstVariant variant("noprograms");
    auto master = Wrap();
    EXPECT_EQ(master->NumPrograms, 1);
    EXPECT_EQ(master->Programs.size(), 1u);
    EXPECT_EQ(master->GetProgramName(0), "Empty");
}

TEST_F(VstMasterTest, ProgramNamesComeFromThePlugin) {
    TestVstVariant variant("pass");
    auto master = Wrap();
    EXPECT_EQ(master->NumPrograms, 4);
    EXPECT_EQ(master->GetProgramName(2), "Program 2");
    master->SetProgram(1);
    master->SetProgramName(1, "Bright");
    EXPECT_EQ(master->Host->GetProgram(), 1);
    EXPECT_EQ(master->GetProgramName(1), "Bright");
    EXPECT_EQ(master->GetProgramName(7), "Empty");
}

TEST_F(VstMasterTest, WrappersAtTwoRatesEachHandTheirPluginTheirOwnBlock) {
    TestVstVariant variant("blocklog");
    auto slow = Wrap();
    auto fast = Wrap();
    std::vector<float> small = Block(44);
    std::vector<float> large = Block(192);
    slow->SetSampleRate(44100, -1);
    EXPECT_TRUE(slow->ProcessBuffer(small.data(), 88));
    fast->SetSampleRate(192000, -1);
    EXPECT_TRUE(fast->ProcessBuffer(large.data(), 384));
    EXPECT_EQ(fast->Host->Format().SamplesPerSec, 192000);
    slow->SetSampleRate(44100, -1);
    EXPECT_TRUE(slow->ProcessBuffer(small.data(), 88));
    EXPECT_EQ(slow->Host->Format().SamplesPerSec, 44100);
    std::vector<std::string> blocks;
    for (const std::string& call : variant.Calls())
        if (call.rfind("process ", 0) == 0)
            blocks.push_back(call);
    EXPECT_EQ(blocks, (std::vector<std::string>{"process 44", "process 192", "process 44"}));
}

// The delaying plug-in declares its delay only when it is switched on, as real ones do once
// they know their rate and block size.
TEST_F(VstMasterTest, TheLatencyIsTheDelayThePluginDeclares) {
    struct Case {
        std::string variant;
        int32_t latency;
    };
    for (const Case& c : std::vector<Case>{{"pass", 0}, {"delay256", 256}}) {
        SCOPED_TRACE(c.variant);
        TestVstVariant variant(c.variant);
        auto master = Wrap();
        for (const int32_t rate : {44100, 48000, 22050}) {
            master->SetSampleRate(rate, -1);
            EXPECT_EQ(master->Latency(), c.latency) << rate;
        }
    }
}

TEST_F(VstMasterTest, TheDelayingPluginsOutputLagsItsInputByItsLatency) {
    TestVstVariant variant("delay256");
    auto master = Wrap();
    master->SetSampleRate(44100, -1);
    FullVolume(*master);
    master->HandleHostMessage(2074, {}, 0, 0, 0.0, 0.0);
    constexpr int32_t kBlocks = 20;
    std::vector<float> input, output;
    for (int32_t b = 0; b < kBlocks; ++b) {
        std::vector<float> block = Block(44);
        for (float& value : block)
            value += static_cast<float>(b);
        input.insert(input.end(), block.begin(), block.end());
        master->ProcessBuffer(block.data(), 88);
        output.insert(output.end(), block.begin(), block.end());
    }
    const auto lag = static_cast<std::size_t>(2 * master->Latency());
    ASSERT_EQ(lag, 512u);
    EXPECT_EQ(std::vector<float>(output.begin(), output.begin() + lag), std::vector<float>(lag, 0.0f));
    EXPECT_EQ(std::vector<float>(output.begin() + lag, output.end()),
              std::vector<float>(input.begin(), input.end() - lag));
}

// Host code 2063 hands out the wrapper's VST host where the caller asks for it.
TEST_F(VstMasterTest, HostCode2063HandsOutTheVstHost) {
    TestVstVariant variant("pass");
    auto master = Wrap();
    void* host = nullptr;
    EXPECT_EQ(master->HandleHostMessage(2063, &host, 0, 0, 0.0, 0.0), 1);
    EXPECT_EQ(host, master->Host.get());
    EXPECT_EQ(master->HandleHostMessage(2063, {}, 0, 0, 0.0, 0.0), 1);
}

// A document's render goes through the wrapper: its blocks wait for the plug-in, from the first.
TEST_F(VstMasterTest, ABlockWaitsForAPluginThatAnotherThreadHolds) {
    TestVstVariant variant("pass");
    auto master = Wrap();
    master->SetSampleRate(44100, -1);
    std::atomic<bool> held{false};
    std::thread holder([&] {
        LockVSTMutexWaiting();
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        UnlockVSTMutex();
    });
    while (!held)
        std::this_thread::yield();
    std::vector<float> block = Block(44);
    EXPECT_TRUE(master->ProcessBuffer(block.data(), 88));
    holder.join();
    EXPECT_NE(block, std::vector<float>(88, 0.0f));
}

TEST_F(VstMasterTest, ALibraryThatDoesNotLoadLeavesTheFrameworkAlone) {
    TestVstVariant variant("pass");
    auto master = Wrap("/nonexistent/plugin.so");
    EXPECT_FALSE(master->Host->Loaded());
    EXPECT_EQ(master->NumParams, 10);
    EXPECT_FALSE(master->HasEditor());
    EXPECT_FALSE(master->ShowWindow());
    master->SetSampleRate(44100, -1);
    std::vector<float> block = Block(44);
    master->ProcessBuffer(block.data(), 88);
    EXPECT_EQ(master->Latency(), 0);
    EXPECT_TRUE(messages.boxes.empty());
}

} // namespace
