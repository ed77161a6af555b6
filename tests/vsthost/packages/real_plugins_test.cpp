#include "package_libraries.h"

#include "base/folders.h"
#include "platform/ini_file.h"
#include "support/message_recorder.h"
#include "support/test_env.h"
#include "vsthost/plugin_probe.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_probe_child.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// The plug-ins of two Debian packages that scripts/setup installs, hosted as the program hosts
// them: classified through the probe, loaded, and run on noise in one-millisecond blocks.
namespace {

namespace fs = std::filesystem;

// Opening the largest LSP plug-ins takes seconds on a loaded machine; this test is about what they
// are, not about the probe's time-out.
const bool kFreshFoldersForRealPluginsTest = sw::test::ResetBeforeEveryTest([] {
    ForgetFolders();
    SetVstProbeProgram(SW_VST_PROBE_PROGRAM);
    SetVstProbeTimeoutMs(120000);
});

std::vector<std::string> AllLibraries() {
    std::vector<std::string> all = PackageLibraries("lsp-plugins-vst");
    const std::vector<std::string> dragonfly = PackageLibraries("dragonfly-reverb-vst");
    all.insert(all.end(), dragonfly.begin(), dragonfly.end());
    return all;
}

TEST(RealPlugins, BothPackagesAreInstalled) {
    EXPECT_GT(PackageLibraries("lsp-plugins-vst").size(), 100u) << "scripts/setup installs lsp-plugins-vst";
    EXPECT_EQ(PackageLibraries("dragonfly-reverb-vst").size(), 4u)
        << "scripts/setup installs dragonfly-reverb-vst";
}

class RealPlugin : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { InitAppPaths(); }
    MessageRecorder messages;
};

// Ten seconds of noise at the higher rate, made once and only read: every case feeds the same.
const std::vector<float>& Noise() {
    static const std::vector<float> noise = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-0.5f, 0.5f);
        std::vector<float> samples(10 * 96000);
        for (float& sample : samples)
            sample = value(random);
        return samples;
    }();
    return noise;
}

// Runs Seconds of noise, then a second of silence, through the host at Rate; every sample must
// be finite. Answers the energy of the first 100 ms of the silence.
double RunNoise(TVSTPlugin& host, int rate, int seconds) {
    TDSPContext context;
    SetupDSPContext(context, rate, rate / 1000);
    host.SetAudioFormat({2, rate, 32}, context);
    const std::vector<float>& noise = Noise();
    constexpr std::size_t kChannelShift = 4999; // the channels get different stretches of it
    const int noiseBlocks = seconds * 1000;
    std::size_t position = 0;
    double tail = 0;
    for (int block = 0; block < noiseBlocks + 1000; ++block) {
        const int frames = host.BlockLength();
        float* const* inputs = host.Inputs();
        for (int c = 0; c < host.InputCount(); ++c)
            for (int i = 0; i < frames; ++i)
                inputs[c][i] =
                    block < noiseBlocks ? noise[(position + i + c * kChannelShift) % noise.size()] : 0.0f;
        position += static_cast<std::size_t>(frames);
        host.Process(TVstProcessMode::Offline);
        const float* const* outputs = host.Outputs();
        for (int c = 0; c < host.OutputCount(); ++c)
            for (int i = 0; i < frames; ++i) {
                const float sample = outputs[c][i];
                if (!std::isfinite(sample)) {
                    ADD_FAILURE() << "block " << block << " channel " << c << " gives " << sample;
                    return 0;
                }
                if (block >= noiseBlocks && block < noiseBlocks + 100)
                    tail += static_cast<double>(sample) * sample;
            }
    }
    return tail;
}

TEST_P(RealPlugin, IsClassifiedCachedLoadedAndProcessesAtBothRates) {
    const std::string& library = GetParam();
    const TPluginFileKind kind = ClassifyPluginFile(library, {});
    if (IsLspCoreLibrary(library)) {
        EXPECT_FALSE(kind.Found);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{library + " is not a usable VST 2 effect: it has no VST "
                                                     "entry point."});
        return;
    }
    ASSERT_TRUE(kind.Found);
    EXPECT_EQ(kind.Kind, kPluginKindVST);
    EXPECT_EQ(TIniFile(PluginInfoCacheFile(library)).ReadString("PLUGINFO", "ISVST", ""), "1");
    EXPECT_TRUE(messages.boxes.empty());

    TVSTPlugin host;
    host.LoadPlugin(library);
    ASSERT_TRUE(host.Loaded()) << host.FailureReason();
    EXPECT_FALSE(host.PluginName().empty());
    EXPECT_NE(host.VendorName(), "Unknown Vendor");
    ASSERT_GT(host.ParamCount(), 0);
    EXPECT_NE(host.GetParamName(0), "Unnamed");
    EXPECT_FALSE(host.GetParamDisplay(0).empty());

    // Ten seconds at the program's usual rate, then ten at the higher rate after the rate change.
    RunNoise(host, 44100, 10);
    const double tail = RunNoise(host, 96000, 10);
    if (library.find("Dragonfly") != std::string::npos &&
        library.find("EarlyReflections") == std::string::npos) {
        EXPECT_GT(tail, 1e-6) << "the reverb's tail sounds after the input stops";
    }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Packages, RealPlugin, ::testing::ValuesIn(AllLibraries()), TestName);

} // namespace
