#include "../document/float_document.h"
#include "../dsp/global_contexts_guard.h"
#include "base/folders.h"
#include "dsp/signal_constants.h"
#include "effects/effect_family.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/params_info_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Documents whose effect is a built-in unit loaded by module name through the effect loader, at
// full output volume, applied without level match or fades.
class ApplyFftUnitsTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        if (ZeroSignal == nullptr) {
            CreateSignalConstants();
        }
        CreateParamsInfoManager();
        EffectUnitsStartup();
        gPresetsDir = gDataDir + "Presets";
        fs::remove_all(gPresetsDir);
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.effectApply = [](TEffectApplyChoice& choice) {
            choice = {};
            return true;
        };
        SetDocumentDialogHandler(dialogs);
    }
    void TearDown() override {
        FreeParamsInfoManager();
        fs::remove_all(gPresetsDir);
        FloatDocumentTest::TearDown();
    }

    GlobalContextsGuard contexts;
};

// The FFT units hear a frame 8192 frames after it comes in and say so; the apply makes up for
// it, so a click stays where it was (before, the wet part of an apply came 186 ms late).
TEST_F(ApplyFftUnitsTest, AClickThroughAnFftUnitStaysAtItsFrame) {
    for (const char* module : {"UNIT28.DLL", "UNIT29.DLL"}) {
        SCOPED_TRACE(module);
        constexpr int64_t kFrames = 20000;
        constexpr std::size_t kClick = 1000;
        std::vector<float> samples(2 * kFrames, 0.0f);
        samples[2 * kClick] = 1.0f;
        samples[2 * kClick + 1] = 1.0f;
        auto document = OpenFloats(samples, 2);
        auto loader = std::make_unique<TAudioFilePlugin>();
        loader->SetSampleRate(44100);
        loader->LoadEffect(module);
        ASSERT_TRUE(loader->HasEffect());
        EXPECT_EQ(loader->Effect()->Latency(), 8192);
        loader->Effect()->SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
        document->CreateEffectLoader(std::move(loader));
        document->SetLoop(0, kFrames);
        document->ApplyEffect();
        EXPECT_TRUE(errors.empty());
        const std::vector<float> after = Floats(*document);
        ASSERT_EQ(after.size(), samples.size());
        for (std::size_t channel = 0; channel < 2; ++channel) {
            std::size_t loudest = 0;
            for (std::size_t frame = 0; frame < kFrames; ++frame) {
                if (std::abs(after[2 * frame + channel]) > std::abs(after[2 * loudest + channel])) {
                    loudest = frame;
                }
            }
            EXPECT_EQ(loudest, kClick) << "channel " << channel;
            EXPECT_GT(std::abs(after[2 * kClick + channel]), 0.1f) << "channel " << channel;
        }
    }
}

} // namespace
