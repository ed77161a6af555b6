#include "../wrapper_environment.h"
#include "base/memory_stream.h"
#include "platform/leak_check.h"
#include "support/test_env.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// An equaliser and a reverb of the Debian packages that scripts/setup installs, run as the
// program runs a VST effect: wrapped, rendered at two rates, and set, saved and loaded again.
namespace {

namespace fs = std::filesystem;

const std::string kEqualiser = "/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so";
const std::vector<std::string> kWrapped = {"/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so",
                                           "/usr/lib/lxvst/DragonflyRoomReverb-vst.so"};

// One block of a stereo test signal: two tones with a little of each in the other channel.
std::vector<float> Signal(int32_t Frames, int32_t Block) {
    std::vector<float> block(static_cast<std::size_t>(2 * Frames));
    for (int32_t i = 0; i < Frames; ++i) {
        const double t = Block * Frames + i;
        block[static_cast<std::size_t>(2 * i)] =
            static_cast<float>(0.4 * std::sin(t * 0.031) + 0.1 * std::sin(t * 0.17));
        block[static_cast<std::size_t>(2 * i + 1)] =
            static_cast<float>(0.4 * std::sin(t * 0.047) - 0.1 * std::sin(t * 0.011));
    }
    return block;
}

// Blocks of the signal through the wrapper at the rate in force, after the plug-in's reset.
std::vector<float> Render(TVSTPluginMaster& master, int32_t Blocks) {
    master.HandleHostMessage(2074, {}, 0, 0, 0.0, 0.0);
    std::vector<float> output;
    for (int32_t b = 0; b < Blocks; ++b) {
        std::vector<float> block = Signal(master.BlockLength(), b);
        master.ProcessBuffer(block.data(), static_cast<int32_t>(block.size()));
        output.insert(output.end(), block.begin(), block.end());
    }
    return output;
}

class WrappedPlugin : public ::testing::TestWithParam<std::string> {
protected:
    WrapperEnvironment environment;
};

TEST_P(WrappedPlugin, GivesFiniteOutputAtBothRates) {
    if (!fs::exists(GetParam()))
        GTEST_SKIP() << GetParam() << " is not installed (scripts/setup installs it)";
    auto master = WrapperEnvironment::Wrap(GetParam());
    for (const int32_t rate : {44100, 48000}) {
        master->SetSampleRate(rate, -1);
        const std::vector<float> output = Render(*master, 1000);
        EXPECT_EQ(output.size(), static_cast<std::size_t>(2 * master->BlockLength() * 1000));
        EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](float v) { return std::isfinite(v); }))
            << rate;
        EXPECT_TRUE(std::any_of(output.begin(), output.end(), [](float v) { return v != 0.0f; })) << rate;
    }
}

// Only the equaliser can be held to bit-identical output: two fresh instances of the reverb give
// different output on the same input, and its mains off and on does not clear it.
TEST(WrappedRoundTrip, TheEqualiserLoadsIntoAFreshWrapperThatSoundsTheSame) {
    if (!fs::exists(kEqualiser))
        GTEST_SKIP() << kEqualiser << " is not installed (scripts/setup installs it)";
    WrapperEnvironment environment;
    auto first = WrapperEnvironment::Wrap(kEqualiser);
    ASSERT_TRUE(first->Host->Loaded());
    ASSERT_GT(first->NumParams, TVSTPluginMaster::kFirstHostedParam + 4);
    first->SetSampleRate(44100, -1);
    for (int32_t k = 1; k <= 4; ++k)
        first->SetParamNormalized(TVSTPluginMaster::kFirstHostedParam + k, 0.2f * static_cast<float>(k));
    first->SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
    const fs::path preset = sw::test::ScratchDir() / "wrapped.fxp";
    const fs::path bank = sw::test::ScratchDir() / "wrapped.fxb";
    first->SaveBankToFile(bank);
    first->SaveProgramFile(preset);
    TMemoryStream state;
    first->WriteState(state);

    auto second = WrapperEnvironment::Wrap(kEqualiser);
    second->LoadBankFile(bank, false);
    second->LoadProgramFile(preset);
    state.SetPosition(0);
    EXPECT_TRUE(second->ReadState(state));
    EXPECT_TRUE(environment.messages.boxes.empty());
    for (int32_t i = 0; i < TVSTPluginMaster::kFirstHostedParam; ++i)
        EXPECT_EQ(second->GetParamNormalized(i), first->GetParamNormalized(i)) << i;
    // The plug-in keeps a parameter in its own steps: its display shows what it holds.
    for (int k = 0; k < first->Host->ParamCount(); ++k)
        EXPECT_EQ(second->Host->GetParamDisplay(k), first->Host->GetParamDisplay(k))
            << first->Host->GetParamName(k);

    second->SetSampleRate(44100, -1);
    const std::vector<float> expected = Render(*first, 500);
    const std::vector<float> output = Render(*second, 500);
    ASSERT_EQ(output.size(), expected.size());
    EXPECT_EQ(std::memcmp(output.data(), expected.data(), output.size() * sizeof(float)), 0)
        << "the reloaded wrapper sounds different";
}

// What a wrapper made by Make gave in a process of its own, forked from this one: the framework's
// values and the plug-in's texts of its parameters, then its output after a reset. Every child
// starts from the state this process has, so a plug-in that keeps state of its own in the process
// (a random generator its voices share) starts the same in each.
struct Heard {
    std::vector<std::string> Values;
    std::vector<float> Output;
};

Heard InChild(const std::function<std::unique_ptr<TVSTPluginMaster>()>& Make, int32_t Blocks) {
    const fs::path texts = sw::test::ScratchDir() / "values.txt";
    const fs::path sound = sw::test::ScratchDir() / "output.raw";
    fs::remove(texts);
    fs::remove(sound);
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        {
            std::unique_ptr<TVSTPluginMaster> master = Make();
            if (master && master->Host->Loaded()) {
                std::ofstream values(texts);
                for (int32_t i = 0; i < TVSTPluginMaster::kFirstHostedParam; ++i)
                    values << master->GetParamNormalized(i) << '\n';
                for (int k = 0; k < master->Host->ParamCount(); ++k)
                    values << master->Host->GetParamDisplay(k) << '\n';
                master->SetSampleRate(44100, -1);
                const std::vector<float> output = Render(*master, Blocks);
                std::ofstream(sound, std::ios::binary)
                    .write(reinterpret_cast<const char*>(output.data()),
                           static_cast<std::streamsize>(output.size() * sizeof(float)));
                status = 0;
            }
        }
        CheckLeaksBeforeExit();
        _exit(status);
    }
    int status = -1;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;
    Heard heard;
    std::ifstream values(texts);
    for (std::string line; std::getline(values, line);)
        heard.Values.push_back(line);
    std::ifstream in(sound, std::ios::binary);
    for (float value = 0; in.read(reinterpret_cast<char*>(&value), sizeof value);)
        heard.Output.push_back(value);
    return heard;
}

// Set through the wrapper, saved as bank, preset and state, and loaded into a fresh wrapper: the
// same values, and to the bit the same output after the same reset.
TEST_P(WrappedPlugin, LoadsIntoAFreshWrapperThatSoundsTheSame) {
    if (!fs::exists(GetParam()))
        GTEST_SKIP() << GetParam() << " is not installed (scripts/setup installs it)";
    const fs::path preset = sw::test::ScratchDir() / "fresh.fxp";
    const fs::path bank = sw::test::ScratchDir() / "fresh.fxb";
    const fs::path state = sw::test::ScratchDir() / "fresh.state";
    const Heard first = InChild(
        [&] {
            auto master = WrapperEnvironment::Wrap(GetParam());
            for (int32_t k = 1; k <= 4; ++k)
                master->SetParamNormalized(TVSTPluginMaster::kFirstHostedParam + k,
                                           0.2f * static_cast<float>(k));
            master->SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
            master->SetParamNormalized(TDSPPLuginX::kParamPan, 0.25f);
            master->SaveBankToFile(bank);
            master->SaveProgramFile(preset);
            TMemoryStream stream;
            master->WriteState(stream);
            stream.SaveToFile(state);
            return master;
        },
        500);
    const Heard second = InChild(
        [&] {
            auto master = WrapperEnvironment::Wrap(GetParam());
            master->LoadBankFile(bank, false);
            master->LoadProgramFile(preset);
            TMemoryStream stream;
            stream.LoadFromFile(state);
            if (!master->ReadState(stream) || !environment.messages.boxes.empty())
                master.reset();
            return master;
        },
        500);
    ASSERT_FALSE(first.Values.empty());
    EXPECT_EQ(second.Values, first.Values);
    ASSERT_EQ(first.Output.size(), static_cast<std::size_t>(2 * 44 * 500));
    ASSERT_EQ(second.Output.size(), first.Output.size());
    EXPECT_EQ(std::memcmp(second.Output.data(), first.Output.data(), first.Output.size() * sizeof(float)), 0)
        << "the reloaded wrapper sounds different";
}

std::string WrappedName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Packages, WrappedPlugin, ::testing::ValuesIn(kWrapped), WrappedName);

} // namespace
