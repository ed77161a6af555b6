#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/stream_errors.h"
#include "options/fx_options.h"
#include "platform/ini_file.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/effect_factories.h"
#include "plugin/param_descriptor.h"
#include "plugin/plugin_file_effects.h"
#include "plugin_x_fixture.h"
#include "support/test_env.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A unit made by a row's factory, as the built-in units are: the loader initialises it.
// Parameter 10 "Level" (0..100, default 50). Throws from InitPlugin while FailInit is set.
class TRowUnit : public TDSPPLuginX {
public:
    explicit TRowUnit(const char* Name) {
        PluginName = Name;
        PluginKind = 2;
        SetUniqueID('R', 'o', 'w', 'U');
        SetNumParams(11);
        ++Living;
    }
    ~TRowUnit() override { --Living; }

    void InitParameters() override {
        TDSPPLuginX::InitParameters();
        SetParamInfo(10, ParamInfo(10), "Level", 0, 50, 0, 100, "Level");
        LoadParamDefaults();
    }
    void InitPlugin() override {
        if (FailInit) {
            throw std::runtime_error("no memory for the unit");
        }
        TDSPPLuginX::InitPlugin();
    }
    void Idle() override { ++Idles; }

    int Idles = 0;
    static inline int Living = 0;
    static inline bool FailInit = false;
};

TDSPPLuginX* const* MakeReverb() {
    return (new TRowUnit("ReverbUnit"))->GetPluginHandle();
}
TDSPPLuginX* const* MakeReverb2() {
    return (new TRowUnit("Reverb2Unit"))->GetPluginHandle();
}

class EffectLoaderTest : public PluginXTest {
protected:
    EffectLoaderTest() {
        OpenGlobalIni((sw::test::TestHome() / "settings.ini").string());
        RegisterEffectFactory("UNIT02.DLL", MakeReverb);
        RegisterEffectFactory("UNIT11.DLL", MakeReverb2);
        TRowUnit::FailInit = false;
    }
    ~EffectLoaderTest() override {
        UnregisterEffectFactory("UNIT02.DLL");
        UnregisterEffectFactory("UNIT11.DLL");
        CloseGlobalIni();
    }

    static std::unique_ptr<TAudioFilePlugin> Loaded(const std::string& name) {
        auto loader = std::make_unique<TAudioFilePlugin>();
        loader->LoadEffect(name);
        return loader;
    }
    static std::string PluginName(const TAudioFilePlugin& loader) {
        return loader.Effect() != nullptr ? loader.Effect()->PluginName : "<none>";
    }
    // Selects a program and applies it, as the document's idle tick does, and sets its level. The
    // program is named: a program file keeps the values of a named program only.
    static void SelectProgram(TAudioFilePlugin& loader, int32_t program, float level) {
        loader.Effect()->SetProgram(program);
        loader.Idle();
        loader.Effect()->SetProgramName(program, "Mine");
        loader.Effect()->SetParamNormalized(10, level);
    }
    static std::string StoredProgram(const std::string& title) {
        return TIniFile(RememberedFXProgramsFile()).ReadString("files", title, "<none>");
    }
    static float Level(TAudioFilePlugin& loader) { return loader.Effect()->GetParamNormalized(10); }
};

TEST_F(EffectLoaderTest, ABuiltInModuleIsMadeByItsRowsFactoryInAnyCaseAndPreparedForTheDocument) {
    EXPECT_FALSE(fs::exists(RememberedFXFolder()));
    auto loader = std::make_unique<TAudioFilePlugin>();
    loader->SetSampleRate(48000);
    loader->LoadEffect("/x/y/unit11.dll");
    ASSERT_EQ(PluginName(*loader), "Reverb2Unit");
    EXPECT_EQ(TRowUnit::Living, 1);
    EXPECT_TRUE(fs::is_directory(RememberedFXFolder())) << "made at the first effect";
    EXPECT_EQ(loader->PresetFileName(), RememberedFXFolder() + "UNIT11.fxp");
    TDSPPLuginX& effect = *loader->Effect();
    EXPECT_EQ(effect.ModuleFileName, "/x/y/unit11.dll");
    EXPECT_TRUE(effect.HostedByDocument);
    EXPECT_EQ(effect.PluginId, 1);
    EXPECT_EQ(effect.OverloadLimit, 125);
    EXPECT_EQ(effect.Context->SampleRate, 48000);
    EXPECT_NEAR(Level(*loader), 0.5f, 1e-6f) << "every parameter applied";
    EXPECT_TRUE(fs::exists(effect.GetFactoryBankName())) << "written from the programs when missing";
    EXPECT_TRUE(messages.boxes.empty());

    loader->LoadEffect("UNIT02.DLL");
    EXPECT_EQ(PluginName(*loader), "ReverbUnit");
    EXPECT_EQ(TRowUnit::Living, 1) << "the effect held before is freed";
    EXPECT_EQ(loader->PresetFileName(), RememberedFXFolder() + "UNIT02.fxp");
    loader.reset();
    EXPECT_EQ(TRowUnit::Living, 0);
}

// The document's idle tick gives the effect its idle work (a wrapper idles its plug-in's editor).
TEST_F(EffectLoaderTest, TheIdleTickIdlesTheEffect) {
    auto loader = Loaded("UNIT02.DLL");
    auto& unit = static_cast<TRowUnit&>(*loader->Effect());
    EXPECT_EQ(unit.Idles, 0);
    loader->Idle();
    loader->Idle();
    EXPECT_EQ(unit.Idles, 2);
}

TEST_F(EffectLoaderTest, ANameThatMakesNothingShowsNothingAndChangesNothing) {
    const std::vector<std::string> names = {"reverb", "UNIT99.DLL", "", "UNIT05.DLL",
                                            (sw::test::ScratchDir() / "missing.so").string()};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto fresh = Loaded(name);
        EXPECT_FALSE(fresh->HasEffect());
        EXPECT_FALSE(fresh->HasEditor());
        EXPECT_FALSE(fresh->ShowWindow());
        EXPECT_EQ(fresh->PresetFileName(), "");
        EXPECT_FALSE(fs::exists(RememberedFXFolder()));

        auto holding = Loaded("UNIT02.DLL");
        holding->LoadEffect(name);
        EXPECT_EQ(PluginName(*holding), "ReverbUnit") << "what was held stays";
        EXPECT_EQ(holding->PresetFileName(), RememberedFXFolder() + "UNIT02.fxp");
        fs::remove_all(RememberedFXFolder());
    }
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(EffectLoaderTest, AnEffectThatFailsWhilePreparedLeavesTheHeldEffect) {
    auto loader = Loaded("UNIT02.DLL");
    TRowUnit::FailInit = true;
    EXPECT_THROW(loader->LoadEffect("UNIT11.DLL"), std::runtime_error);
    EXPECT_EQ(PluginName(*loader), "ReverbUnit");
    EXPECT_EQ(TRowUnit::Living, 1);
}

TEST_F(EffectLoaderTest, TheAppliedProgramAndPresetComeBackInAnotherDocumentAsTheSwitchesSay) {
    struct Case {
        bool program, preset;
        int32_t loadedProgram;
        float loadedLevel;
    };
    const Case cases[] = {
        {true, true, 5, 0.25f},
        {true, false, 5, 0.5f},
        {false, true, 0, 0.25f},
        {false, false, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.program) + "/" + std::to_string(c.preset));
        fs::remove_all(RememberedFXFolder());
        IniWriteBool(kFXOptionsSection, kRememberFXProgramKey, c.program);
        IniWriteBool(kFXOptionsSection, kRememberFXPresetKey, c.preset);
        auto applied = Loaded("UNIT02.DLL");
        SelectProgram(*applied, 5, 0.25f);
        applied->RestoreProgram();
        EXPECT_EQ(StoredProgram("UNIT02"), c.program ? "5" : "<none>");
        EXPECT_EQ(fs::exists(RememberedFXFolder() + "UNIT02.fxp"), c.preset);

        auto other = Loaded("unit02.dll");
        other->Idle();
        EXPECT_EQ(other->Effect()->CurrentProgram(), c.loadedProgram);
        EXPECT_NEAR(Level(*other), c.loadedLevel, 1e-6f);
    }
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(EffectLoaderTest, ARememberedProgramOutsideTheProgramsOrDamagedIsNotSelected) {
    struct Case {
        std::string stored;
        std::vector<std::string> boxes;
    };
    const std::string damaged = "error: The remembered program of UNIT02 in " + RememberedFXProgramsFile() +
                                " is damaged: the effect starts with its first program.";
    const Case cases[] = {{"500", {}}, {"128", {}}, {"-1", {}}, {"abc", {damaged}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        messages.boxes.clear();
        fs::create_directories(RememberedFXFolder());
        std::ofstream(RememberedFXProgramsFile()) << "[files]\nUNIT02=" << c.stored << "\n";
        auto loader = Loaded("UNIT02.DLL");
        loader->Idle();
        ASSERT_TRUE(loader->HasEffect());
        EXPECT_EQ(loader->Effect()->CurrentProgram(), 0);
        EXPECT_EQ(messages.boxes, c.boxes);
    }
}

TEST_F(EffectLoaderTest, ADamagedRememberedPresetLoadsTheDefaultsWithOneMessage) {
    fs::create_directories(RememberedFXFolder());
    std::ofstream(RememberedFXFolder() + "UNIT02.fxp") << "CcnK but nothing after it";
    auto loader = Loaded("UNIT02.DLL");
    ASSERT_TRUE(loader->HasEffect());
    EXPECT_NEAR(Level(*loader), 0.5f, 1e-6f);
    EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST_F(EffectLoaderTest, ClearingTheSavedPresetsForgetsThemAndKeepsOtherFiles) {
    auto applied = Loaded("UNIT02.DLL");
    SelectProgram(*applied, 5, 0.25f);
    applied->RestoreProgram();
    std::ofstream(RememberedFXFolder() + "notes.txt") << "mine";
    ASSERT_TRUE(fs::exists(RememberedFXFolder() + "UNIT02.fxp"));

    EXPECT_TRUE(ClearSavedFXPresets());
    EXPECT_FALSE(fs::exists(RememberedFXProgramsFile()));
    EXPECT_FALSE(fs::exists(RememberedFXFolder() + "UNIT02.fxp"));
    EXPECT_TRUE(fs::exists(RememberedFXFolder() + "notes.txt"));
    auto other = Loaded("UNIT02.DLL");
    other->Idle();
    EXPECT_EQ(other->Effect()->CurrentProgram(), 0);
    EXPECT_NEAR(Level(*other), 0.5f, 1e-6f);

    fs::remove_all(RememberedFXFolder());
    EXPECT_TRUE(ClearSavedFXPresets()) << "nothing remembered is nothing to clear";
    EXPECT_TRUE(messages.boxes.empty());
}

// Loading tells it once; storing the program raises it to the document, which tells it as the
// reason its apply ends.
TEST_F(EffectLoaderTest, AnUnusablePresetsFolderIsToldOnceAndTheEffectsStillLoad) {
    fs::remove_all(gPresetsDir);
    std::ofstream(gPresetsDir) << "a file where the folder should be";
    for (int run = 0; run < 2; ++run) {
        auto loader = Loaded("UNIT02.DLL");
        ASSERT_TRUE(loader->HasEffect());
        SelectProgram(*loader, 5, 0.25f);
        EXPECT_THROW(loader->RestoreProgram(), EFCreateError);
    }
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The folder " + RememberedFXFolder() +
                                                         " cannot be created: effect programs and presets "
                                                         "are not remembered."});

    fs::remove(gPresetsDir);
    EXPECT_TRUE(Loaded("UNIT02.DLL")->HasEffect());
    fs::remove_all(gPresetsDir);
    std::ofstream(gPresetsDir) << "broken again";
    EXPECT_TRUE(Loaded("UNIT02.DLL")->HasEffect());
    EXPECT_EQ(messages.boxes.size(), 2u) << "told again once it broke again";
}

TEST_F(EffectLoaderTest, ANegativeRateIsRefusedEveryTimeAndChangesNothing) {
    auto loader = Loaded("UNIT02.DLL");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(loader->SetSampleRate(-8000), std::range_error);
        EXPECT_EQ(loader->SampleRate(), 44100);
        EXPECT_EQ(loader->Effect()->Context->SampleRate, 44100);
    }
    loader->SetSampleRate(22050);
    EXPECT_EQ(loader->SampleRate(), 22050);
    EXPECT_EQ(loader->Effect()->Context->SampleRate, 22050);
}

TEST_F(EffectLoaderTest, ClosingTheWindowTellsTheDocumentWhichMayFreeTheLoader) {
    std::unique_ptr<TAudioFilePlugin> loader = Loaded("UNIT02.DLL");
    int told = 0;
    loader->SetOnClosed([&] {
        ++told;
        loader.reset();
    });
    loader->Effect()->NotifyCallback(*loader->Effect());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(loader, nullptr);
    EXPECT_EQ(TRowUnit::Living, 0);
}

TEST_F(EffectLoaderTest, TheInstalledFactoryMakesLoadersAndAnInstrumentFileIsRefusedWithItsMessage) {
    const TDocumentEffectFactory before = SetDocumentEffectFactory({});
    EXPECT_EQ(CreateDocumentEffect(), nullptr);
    InstallAudioFilePlugins();
    std::unique_ptr<TDocumentEffect> made = CreateDocumentEffect();
    ASSERT_NE(dynamic_cast<TAudioFilePlugin*>(made.get()), nullptr);
    SetDocumentEffectFactory(before);

    // Asked at the rate and block length the effect is then opened at.
    made->SetSampleRate(48000);
    std::vector<std::string> asked;
    const TPluginFileEffectHandler host = SetPluginFileEffectHandler({
        [&](const std::string& FileName, const TDSPContext& Opening) {
            asked.push_back(FileName + " " + std::to_string(Opening.SampleRate) + " " +
                            std::to_string(Opening.BlockLength));
            return FileName == "/p/synth.so" ? TPluginFileEffectKind::Instrument
                                             : TPluginFileEffectKind::Effect;
        },
        [] { return *MakeReverb(); },
    });
    made->LoadEffect("/p/synth.so");
    EXPECT_FALSE(made->HasEffect());
    EXPECT_EQ(messages.boxes,
              std::vector<std::string>{
                  "info: That plugin is a synth or instrument. Please load an effect plugin."});
    made->LoadEffect("/p/chorus.so");
    EXPECT_TRUE(made->HasEffect());
    EXPECT_EQ(static_cast<TAudioFilePlugin&>(*made).PresetFileName(), RememberedFXFolder() + "chorus.fxp");
    made->LoadEffect("/p/UNIT02.DLL");
    EXPECT_EQ(asked, (std::vector<std::string>{"/p/synth.so 48000 48", "/p/chorus.so 48000 48"}))
        << "a row is never probed";
    SetPluginFileEffectHandler(host);
}

} // namespace
