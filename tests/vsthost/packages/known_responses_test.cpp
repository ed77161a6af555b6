// Real plug-ins whose answer to a tone is known, hosted as the program hosts them: wrapped as the
// effect loader wraps them and fed a document's interleaved blocks, which go straight between the
// document's floats and the plug-in's buffers. The sound that comes back is measured, so a
// swapped channel, a wrong rate or a lost parameter shows.
#include "../wrapper_environment.h"
#include "plugin/output_stage.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// The wrapper, counting the blocks that went the document's way in place: the test fails when its
// blocks would take another way than the program's.
class CountedWrapper : public TVSTPluginMaster {
public:
    int InPlaceBlocks = 0;

protected:
    bool ProcessInterleaved(float* Block, int32_t Frames) override {
        const bool done = TVSTPluginMaster::ProcessInterleaved(Block, Frames);
        InPlaceBlocks += done ? 1 : 0;
        return done;
    }
};

class KnownResponse : public ::testing::Test {
protected:
    // Loads Library as the effect loader does, at kRate and full volume, or skips when its package
    // is missing.
    bool Load(const std::string& library) {
        if (!fs::exists(library)) {
            return false;
        }
        master = std::make_unique<CountedWrapper>();
        master->HostedByDocument = true;
        master->ModuleFileName = library;
        master->SetSampleRate(kRate, -1);
        master->InitPlugin();
        EXPECT_TRUE(master->Host->Loaded()) << master->Host->FailureReason();
        master->SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
        // Silence until the output stage has reached the new volume: from then on every block
        // goes the document's way in place.
        const std::vector<float> silence(kRate / 1000 * TPluginOutputStage::kRampBlocks, 0.0f);
        Feed({silence, silence});
        return master->Host->Loaded();
    }

    TVSTPlugin& Host() { return *master->Host; }

    int Param(const std::string& name) {
        for (int k = 0; k < Host().ParamCount(); ++k) {
            if (Host().GetParamName(k) == name) {
                return k;
            }
        }
        ADD_FAILURE() << "no parameter " << name;
        return -1;
    }

    // The plug-in's parameter K set through the wrapper, as the program sets it.
    void Set(int k, float value) {
        master->SetParamNormalized(TVSTPluginMaster::kFirstHostedParam + k, value);
    }

    // Sets the parameter to the first value whose display starts with Text (a choice).
    void Choose(const std::string& name, const std::string& text) {
        const int index = Param(name);
        for (int step = 0; step <= 1000; ++step) {
            Set(index, static_cast<float>(step) / 1000.0f);
            if (Host().GetParamDisplay(index).rfind(text, 0) == 0) {
                return;
            }
        }
        ADD_FAILURE() << name << " offers no " << text;
    }

    // Sets the parameter so that its display reads Number (in its own unit), searching its
    // normalised range, over which the display grows. Answers the number the display then shows.
    double SetShown(const std::string& name, double number) {
        const int index = Param(name);
        float low = 0.0f, high = 1.0f;
        for (int i = 0; i < 40; ++i) {
            const float middle = 0.5f * (low + high);
            Set(index, middle);
            (std::strtod(Host().GetParamDisplay(index).c_str(), nullptr) < number ? low : high) = middle;
        }
        Set(index, high);
        return std::strtod(Host().GetParamDisplay(index).c_str(), nullptr);
    }

    // Feeds In (left and right) in one-millisecond blocks of interleaved frames, as a document
    // hands them over; answers what came out, channel by channel.
    std::vector<std::vector<float>> Feed(const std::vector<std::vector<float>>& in) {
        std::vector<std::vector<float>> out(2);
        const auto frames = static_cast<std::size_t>(master->BlockLength());
        std::vector<float> block(2 * frames);
        for (std::size_t at = 0; at + frames <= in[0].size(); at += frames) {
            for (std::size_t i = 0; i < frames; ++i) {
                block[2 * i] = in[0][at + i];
                block[2 * i + 1] = in[1][at + i];
            }
            master->ProcessBuffer(block.data(), static_cast<int32_t>(block.size()));
            for (std::size_t i = 0; i < frames; ++i) {
                out[0].push_back(block[2 * i]);
                out[1].push_back(block[2 * i + 1]);
            }
        }
        return out;
    }

    // Feed, with every block gone the document's way in place.
    std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& in) {
        const int before = master->InPlaceBlocks;
        std::vector<std::vector<float>> out = Feed(in);
        EXPECT_EQ(master->InPlaceBlocks - before, static_cast<int>(in[0].size()) / master->BlockLength())
            << "blocks went through the sums";
        return out;
    }

    WrapperEnvironment environment;
    std::unique_ptr<CountedWrapper> master;
};

std::vector<float> Sine(double frequency, double seconds) {
    std::vector<float> tone(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<float>(0.25 * std::sin(2.0 * kPi * frequency * static_cast<double>(i) / kRate));
    }
    return tone;
}

// The level of the last half of Out against the same stretch of In, in dB.
double GainDb(const std::vector<float>& in, const std::vector<float>& out) {
    double inEnergy = 0, outEnergy = 0;
    for (std::size_t i = in.size() / 2; i < in.size(); ++i) {
        inEnergy += static_cast<double>(in[i]) * in[i];
        outEnergy += static_cast<double>(out[i]) * out[i];
    }
    return 10.0 * std::log10(outEnergy / inEnergy);
}

// A +6 dB bell at 1 kHz of the left/right equaliser, set on one channel's filters: that channel
// is 6 dB louder at 1 kHz and unchanged an octave and more away; the other channel is unchanged.
TEST_F(KnownResponse, TheLspEqualisersBellLiftsOnlyItsFrequencyOnItsChannel) {
    if (!Load("/usr/lib/vst/lsp-plugins/para-equalizer-x16-lr.so")) {
        GTEST_SKIP() << "lsp-plugins-vst is installed by scripts/setup";
    }
    ASSERT_EQ(Host().GetParamDisplay(Param("mode")).rfind("IIR", 0), 0U);
    struct Case {
        const char* suffix; // the channel's filters
        std::size_t set, other;
    };
    for (const Case& c : {Case{"l", 0, 1}, Case{"r", 1, 0}}) {
        SCOPED_TRACE(c.suffix);
        const std::string own = std::string(c.suffix) + "_0";
        const std::string otherOwn = std::string(c.suffix == std::string("l") ? "r" : "l") + "_0";
        Choose("ft" + otherOwn, "Off");
        Choose("ft" + own, "Bell");
        Choose("fm" + own, "RLC (BT");
        EXPECT_NEAR(SetShown("f" + own, 1000.0), 1000.0, 1.0);
        EXPECT_NEAR(SetShown("g" + own, 6.0), 6.0, 0.01);
        EXPECT_NEAR(SetShown("q" + own, 10.0), 10.0, 0.1);
        struct Tone {
            double frequency, gainDb;
        };
        for (const Tone tone : {Tone{1000, 6.0}, Tone{500, 0.0}, Tone{2000, 0.0}, Tone{250, 0.0},
                                Tone{4000, 0.0}, Tone{100, 0.0}, Tone{10000, 0.0}}) {
            SCOPED_TRACE(tone.frequency);
            const std::vector<float> sine = Sine(tone.frequency, 0.5);
            const std::vector<std::vector<float>> out = Run({sine, sine});
            EXPECT_NEAR(GainDb(sine, out[c.set]), tone.gainDb, 0.1);
            EXPECT_NEAR(GainDb(sine, out[c.other]), 0.0, 0.01);
        }
    }
    EXPECT_EQ(environment.messages.Texts(), std::vector<std::string>{});
}

// A Dragonfly plate at full dry and no wet level hands its input back as it came, channel by
// channel, once its level changes have settled.
TEST_F(KnownResponse, ADragonflyReverbAtFullDryAndNoWetPassesItsInputUnchanged) {
    if (!Load("/usr/lib/lxvst/DragonflyPlateReverb-vst.so")) {
        GTEST_SKIP() << "dragonfly-reverb-vst is installed by scripts/setup";
    }
    EXPECT_NEAR(SetShown("Dry Level", 100.0), 100.0, 0.01);
    EXPECT_NEAR(SetShown("Wet Level", 0.0), 0.0, 0.01);
    const std::vector<float> left = Sine(440.0, 2.0), right = Sine(1234.0, 2.0);
    const std::vector<std::vector<float>> out = Run({left, right});
    ASSERT_EQ(out[0].size(), left.size());
    for (std::size_t i = left.size() / 2; i < left.size(); ++i) {
        ASSERT_NEAR(out[0][i], left[i], 1e-6) << "left, frame " << i;
        ASSERT_NEAR(out[1][i], right[i], 1e-6) << "right, frame " << i;
    }
    EXPECT_EQ(environment.messages.Texts(), std::vector<std::string>{});
}

} // namespace
