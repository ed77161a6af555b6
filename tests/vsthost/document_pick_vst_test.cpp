#include "apply_vst_fixture.h"
#include "document/document_effect.h"
#include "document/wave_files_manager.h"
#include "engine/dse_requests.h"
#include "engine/program_client.h"
#include "engine/sound_engine.h"
#include "support/scoped_env.h"
#include "support/test_sound_driver.h"
#include "support/x_server.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_test_support.h"

#include <filesystem>

// A plug-in file picked in a document while the sound engine plays at 48 kHz, as a user picks it:
// the document opens the effect at the engine's rate, and the probe checks it at that rate.
namespace {

namespace fs = std::filesystem;

const bool kFreshProbeForDocumentPickVstTest = sw::test::ResetBeforeEveryTest([] {
    SetVstProbeProgram(kVstProbeProgram);
    SetVstProbeTimeoutMs(0);
});

class DocumentPickVst : public ApplyVstTest {
protected:
    void SetUp() override {
        ApplyVstTest::SetUp();
        previousEffects = SetDocumentEffectFactory({});
        InstallAudioFilePlugins();
        installer = std::make_unique<TTestSoundDriverInstaller>();
        DSEConnect(&gProgramEngineClient, [](const TSoundEngineRequest&) {});
        InitWaveFilesManager(true);
    }
    void TearDown() override {
        InitWaveFilesManager(false);
        DSEDisconnect(&gProgramEngineClient);
        installer.reset();
        SetDocumentEffectFactory(previousEffects);
        ApplyVstTest::TearDown();
    }

    TDocumentEffectFactory previousEffects;
    std::unique_ptr<TTestSoundDriverInstaller> installer;
};

// A plug-in that crashes when told the engine's rate, or when its editor opens, is refused with a
// message naming it and why, and the program goes on; a sound one is opened at the rate it was
// checked at.
TEST_F(DocumentPickVst, APluginThatCrashesAtTheEnginesRateOrInItsEditorIsRefusedAtThePick) {
    const sw::test::XServer server;
    const sw::test::ScopedEnv display("DISPLAY", server.Display());
    ASSERT_TRUE(DSESetOutputSampleRate(&gProgramEngineClient, 48000));
    auto document = OpenFloats(Ramp(4410, 2), 2, "picked.wav", 44100);
    struct Case {
        std::string fault, reason;
    };
    for (const Case& c :
         std::vector<Case>{{"crash-rate", "it crashed while loading"},
                           {"crash-edit-open", "it crashed while the host opened its editor"}}) {
        const std::string library = BrokenVstPlugin(c.fault);
        SCOPED_TRACE(library);
        errors.clear();
        document->LoadAndShowEffect(library);
        EXPECT_FALSE(document->EffectLoaded());
        EXPECT_EQ(errors,
                  std::vector<std::string>{library + " is not a usable VST 2 effect: " + c.reason + "."});
    }

    TestVstVariant variant("askformat");
    const fs::path sound = sw::test::ScratchDir() / "sound.so";
    fs::copy_file(kTestVstPlugin, sound);
    errors.clear();
    document->LoadAndShowEffect(sound.string());
    EXPECT_TRUE(document->EffectLoaded());
    EXPECT_EQ(errors, std::vector<std::string>{});
    int asked = 0;
    for (const std::string& call : variant.Calls()) {
        if (call.starts_with("format ")) {
            EXPECT_EQ(call, "format 48000 48");
            ++asked;
        }
    }
    EXPECT_GE(asked, 4) << "asked at its entry and when switched on, in the probe and in the program";
}

// The program tells a plug-in other rates after the pick: the document's own when the effect is
// applied, and the engine's when playback starts after the engine's rate changed. A plug-in that
// crashes at such a rate is checked there first: refused with the reason, the document as it was,
// and the program goes on.
TEST_F(DocumentPickVst, APluginThatCrashesAtTheDocumentsOrANewEngineRateIsRefusedThere) {
    ASSERT_TRUE(DSESetOutputSampleRate(&gProgramEngineClient, 44100));
    const std::vector<float> samples = Ramp(4800, 2);
    auto document = OpenFloats(samples, 2, "other-rate.wav", 48000);
    const std::string library = BrokenVstPlugin("crash-rate");
    const std::vector<std::string> refusal{library +
                                           " is not a usable VST 2 effect: it crashed while loading."};
    document->LoadAndShowEffect(library);
    ASSERT_TRUE(document->EffectLoaded());
    ASSERT_TRUE(errors.empty());

    for (int apply = 0; apply < 2; ++apply) {
        SCOPED_TRACE(apply);
        errors.clear();
        const int probes = VstProbesStarted();
        document->SetLoop(0, 4800);
        document->ApplyEffect();
        EXPECT_EQ(errors, refusal);
        EXPECT_EQ(VstProbesStarted(), probes + (apply == 0 ? 1 : 0)) << "the refusal is kept with the answer";
        EXPECT_EQ(Floats(*document), samples);
        EXPECT_FALSE(document->Modified);
        EXPECT_TRUE(document->EffectLoaded()) << "it still plays at the engine's rate";
    }

    errors.clear();
    ASSERT_TRUE(DSESetOutputSampleRate(&gProgramEngineClient, 48000));
    document->StartPlayback();
    document->StopPlayback();
    EXPECT_EQ(errors, refusal);
    EXPECT_FALSE(document->EffectLoaded());
}

} // namespace
