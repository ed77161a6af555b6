#include "options/fx_options.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/plugin_file_effects.h"
#include "vsthost/plugin_probe.h"
#include "vsthost/vst_effect_files.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_test_support.h"
#include "wrapper_environment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const bool kFreshProbeForEffectLoaderVstTest = sw::test::ResetBeforeEveryTest([] {
    SetVstProbeProgram(kVstProbeProgram);
    SetVstProbeTimeoutMs(0);
});

class EffectLoaderVst : public ::testing::Test {
protected:
    EffectLoaderVst() : before(SetPluginFileEffectHandler({})) { InstallVstEffectFiles(); }
    ~EffectLoaderVst() override { SetPluginFileEffectHandler(before); }

    // A copy of the test plug-in in Folder, so that each case is probed on its own.
    static std::string CopyAs(const std::string& library, const fs::path& file) {
        fs::create_directories(file.parent_path());
        fs::copy_file(library, file, fs::copy_options::overwrite_existing);
        return file.string();
    }

    TPluginFileEffectHandler before;
    WrapperEnvironment environment;
};

TEST_F(EffectLoaderVst, AFileIsLoadedAsAWrappedEffectOnlyWhenItIsAnEffectPlugin) {
    const fs::path scratch = sw::test::ScratchDir();
    const std::string textFile = (scratch / "notes.so").string();
    std::ofstream(textFile) << "not a library\n";
    struct Case {
        std::string variant, library;
        bool loaded, editor;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"pass", CopyAs(kTestVstPlugin, scratch / "pass.so"), true, true, {}},
        {"noeditor", CopyAs(kTestVstPlugin, scratch / "noeditor.so"), true, false, {}},
        {"instrument",
         CopyAs(kTestVstPlugin, scratch / "synth.so"),
         false,
         false,
         {"info: That plugin is a synth or instrument. Please load an effect plugin."}},
        {"crash-entry",
         CopyAs(kTestVstPlugin, scratch / "crash.so"),
         false,
         false,
         {"error: " + (scratch / "crash.so").string() +
          " is not a usable VST 2 effect: it crashed while loading."}},
        {"pass",
         textFile,
         false,
         false,
         {"error: " + textFile + " is not a usable VST 2 effect: it has no VST entry point."}},
        {"pass", (scratch / "missing.so").string(), false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        TestVstVariant variant(c.variant);
        environment.messages.boxes.clear();
        TAudioFilePlugin loader;
        loader.LoadEffect(c.library);
        EXPECT_EQ(loader.HasEffect(), c.loaded);
        EXPECT_EQ(loader.HasEditor(), c.editor);
        EXPECT_EQ(environment.messages.boxes, c.boxes);
        if (c.loaded) {
            EXPECT_EQ(loader.Effect()->ModuleFileName, c.library);
            EXPECT_TRUE(fs::exists(loader.Effect()->GetFactoryBankName()));
            EXPECT_EQ(loader.PresetFileName(),
                      RememberedFXFolder() + fs::path(c.library).stem().string() + ".fxp");
        } else {
            EXPECT_EQ(loader.PresetFileName(), "");
        }
    }
}

// The plug-in runs at the document's rate in the document's format, and follows a new rate.
TEST_F(EffectLoaderVst, ThePluginTakesTheDocumentsWaveFormatAndFollowsItsRate) {
    TestVstVariant variant("pass");
    TAudioFilePlugin loader;
    loader.SetSampleRate(48000);
    const std::string library = CopyAs(kTestVstPlugin, sw::test::ScratchDir() / "format.so");
    loader.LoadEffect(library);
    ASSERT_TRUE(loader.HasEffect());
    const TVSTPlugin& host = *static_cast<TVSTPluginMaster&>(*loader.Effect()).Host;
    EXPECT_EQ(host.Format(), (TVstAudioFormat{2, 48000, 16}));
    // The plug-in is checked at the new rate before it is told it; that answer is found here
    // already, so that the calls logged are the program's alone.
    ASSERT_TRUE(ClassifyPluginFile(library, {96000, 96}).Found);
    variant.Clear();
    ASSERT_TRUE(loader.SetSampleRate(96000));
    EXPECT_EQ(host.Format(), (TVstAudioFormat{2, 96000, 16}));
    EXPECT_EQ(variant.Calls(),
              (std::vector<std::string>{"12 0 0 0", "10 0 0 96000", "11 0 96 0", "12 0 1 0"}));
}

TEST_F(EffectLoaderVst, APathLongerThan255CharactersLoadsThePlugInItNames) {
    TestVstVariant variant("pass");
    fs::path folder = sw::test::ScratchDir();
    while (folder.string().size() < 300) {
        folder /= std::string(40, 'd');
    }
    const std::string library = CopyAs(kTestVstPlugin, folder / "deep.so");

    TAudioFilePlugin loader;
    loader.LoadEffect(library);
    ASSERT_TRUE(loader.HasEffect());
    EXPECT_EQ(loader.Effect()->ModuleFileName, library);
    EXPECT_TRUE(loader.HasEditor()) << "the library was loaded";
    EXPECT_GT(loader.Effect()->NumParams, TVSTPluginMaster::kFirstHostedParam);
    EXPECT_TRUE(environment.messages.boxes.empty());
}

// Small effects with one fault each: each is refused before the program opens it, at the first pick and at
// every later one, naming the file and the reason; this process lives on. A refusal for time alone is probed
// again.
TEST_F(EffectLoaderVst, EachBrokenPluginIsRefusedAtEveryPickNamingItAndTheReason) {
    // Long enough for a busy machine to start the helper and reach the stage that hangs.
    constexpr int kHangMs = 3000;
    const std::string hung = "it did not answer within 3 seconds while ";
    struct Case {
        std::string fault;
        int timeoutMs;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"crash-param-name", 0, "it crashed while the host read its parameters"},
        {"hang-param-name", kHangMs, hung + "the host read its parameters"},
        {"crash-get-parameter", 0, "it crashed while the host read its parameters"},
        {"hang-get-parameter", kHangMs, hung + "the host read its parameters"},
        {"crash-chunk", 0, "it crashed while the host read the data of its programs"},
        {"hang-chunk", kHangMs, hung + "the host read the data of its programs"},
        {"short-chunk", 0, "it hands fewer than the 1048576 bytes its chunk claims"},
        {"huge-chunk", 0, "it claims a chunk of 1099511627776 bytes, more than the 67108864 the host takes"},
        {"long-texts", 0, "it writes a text of 4096 bytes where hosts give 256"},
        {"bad-editor-rect", 0, "its editor size cannot be read"},
        {"crash-close", 0, "it crashed while the host closed the plug-in"},
        {"crash-suspend", 0, "it crashed while the host closed the plug-in"},
    };
    for (const Case& c : cases) {
        const std::string library = BrokenVstPlugin(c.fault);
        SCOPED_TRACE(library);
        SetVstProbeTimeoutMs(c.timeoutMs);
        const int probes = VstProbesStarted();
        for (int pick = 1; pick <= 2; ++pick) {
            environment.messages.boxes.clear();
            TAudioFilePlugin loader;
            loader.LoadEffect(library);
            EXPECT_FALSE(loader.HasEffect()) << "pick " << pick;
            EXPECT_EQ(environment.messages.boxes,
                      std::vector<std::string>{"error: " + library +
                                               " is not a usable VST 2 effect: " + c.reason + "."})
                << "pick " << pick;
        }
        EXPECT_EQ(VstProbesStarted(), probes + (c.timeoutMs > 0 ? 2 : 1));
    }
}

// A plug-in may behave while it is probed and not later: the program itself then reads no text
// past the conventional buffer, allocates no chunk past its bound and reads no editor size it
// cannot reach, and says which plug-in failed instead of failing itself.
TEST_F(EffectLoaderVst, BrokenPluginsOpenedWithoutTheProbeCostAMessageNotTheProgram) {
    SetPluginFileEffectHandler({
        [](const std::string&, const TDSPContext&) { return TPluginFileEffectKind::Effect; },
        [] { return *CreateVSTPluginMaster(); },
    });
    const std::string huge = BrokenVstPlugin("huge-chunk");
    TAudioFilePlugin loader;
    loader.LoadEffect(huge);
    ASSERT_TRUE(loader.HasEffect());
    EXPECT_EQ(environment.messages.boxes,
              std::vector<std::string>{"error: The programs of Broken (" + huge +
                                       ") cannot be saved: it claims a chunk of 1099511627776 bytes, more "
                                       "than the 67108864 the host takes."});
    EXPECT_FALSE(fs::exists(loader.Effect()->GetFactoryBankName()));

    const auto texts = WrapperEnvironment::Wrap(BrokenVstPlugin("long-texts"));
    TVSTPlugin& host = *texts->Host;
    ASSERT_TRUE(host.Loaded());
    const std::string cut(255, 'x');
    EXPECT_EQ(host.PluginName(), cut);
    EXPECT_EQ(host.GetParamName(1), cut);
    EXPECT_EQ(host.GetParamDisplay(1), cut);
    EXPECT_EQ(host.GetProgramNameIndexed(1), cut);
    EXPECT_EQ(host.LongestTextWritten(), 4096u);

    const auto rect = WrapperEnvironment::Wrap(BrokenVstPlugin("bad-editor-rect"));
    ERect size{};
    EXPECT_EQ(rect->Host->EditorRect(size), TVstAnswer::Unreadable);
}

} // namespace
