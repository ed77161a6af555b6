#include "../document/float_document.h"
#include "../dsp/global_contexts_guard.h"
#include "base/folders.h"
#include "base/progress.h"
#include "dsp/signal_constants.h"
#include "options/fx_options.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/effect_factories.h"
#include "plugin/params_info_manager.h"
#include "test_units.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TDSPPLuginX* const* MakeIdentity() {
    return (new sw::test::TGainUnit(1.0, 1, false))->GetPluginHandle();
}
TDSPPLuginX* const* MakeDouble() {
    return (new sw::test::TGainUnit(2.0, 1, false))->GetPluginHandle();
}

// Documents whose effects are built-in units made by their module names through the real effect
// loader, at their full output volume (127).
class ApplyEffectUnitsTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        if (ZeroSignal == nullptr) {
            CreateSignalConstants();
        }
        CreateParamsInfoManager();
        gPresetsDir = gDataDir + "Presets";
        fs::remove_all(gPresetsDir);
        RegisterEffectFactory("UNIT02.DLL", MakeIdentity);
        RegisterEffectFactory("UNIT03.DLL", MakeDouble);
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.effectApply = [this](TEffectApplyChoice& c) {
            c = choice;
            return true;
        };
        SetDocumentDialogHandler(dialogs);
        SetProgressHandler(
            {nullptr, nullptr, nullptr, [this] { return betweenBlocks ? betweenBlocks() : false; }});
    }
    void TearDown() override {
        SetProgressHandler({});
        UnregisterEffectFactory("UNIT02.DLL");
        UnregisterEffectFactory("UNIT03.DLL");
        FreeParamsInfoManager();
        fs::remove_all(gPresetsDir);
        FloatDocumentTest::TearDown();
    }

    static std::unique_ptr<TAudioFilePlugin> Loaded(const std::string& module, int32_t rate = 44100) {
        auto loader = std::make_unique<TAudioFilePlugin>();
        loader->SetSampleRate(rate);
        loader->LoadEffect(module);
        EXPECT_TRUE(loader->HasEffect());
        loader->Effect()->SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
        return loader;
    }
    static void Load(TWaveFileObject& document, const std::string& module) {
        document.CreateEffectLoader(Loaded(module));
    }

    GlobalContextsGuard contexts;
    TEffectApplyChoice choice;
    // Called by the render every few blocks, where the progress dialog lets other work run.
    std::function<bool()> betweenBlocks;
};

TEST_F(ApplyEffectUnitsTest, UnitsAtFullVolumeGiveTheirOutputOverTheSelection) {
    struct Case {
        const char* module;
        bool match;
        float factor;
    };
    const Case cases[] = {
        {"UNIT02.DLL", false, 1.0f}, {"UNIT03.DLL", false, 2.0f}, {"UNIT03.DLL", true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + (c.match ? " matched" : ""));
        auto document = OpenFloats(Ramp(5000, 2), 2);
        const auto before = Floats(*document);
        Load(*document, c.module);
        document->SetLoop(1000, 2000);
        choice = {c.match, false, 0, 0};
        document->ApplyEffect();
        const auto after = Floats(*document);
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < after.size(); ++i) {
            const bool selected = i >= 2000 && i < 4000;
            ASSERT_NEAR(before[i] * (selected ? c.factor : 1.0f), after[i], selected ? 1e-6 : 0.0) << i;
        }
        EXPECT_TRUE(errors.empty());
    }
}

// Another document starts playing at 48 kHz while a 44.1 kHz document applies its effect: the
// shared context of the built-in units is rebuilt between two blocks, and the render sets it
// back before the next.
TEST_F(ApplyEffectUnitsTest, AnotherDocumentsRateBetweenBlocksChangesNothingInTheResult) {
    auto document = OpenFloats(Ramp(20000, 2), 2);
    const auto before = Floats(*document);
    Load(*document, "UNIT03.DLL");
    auto other = Loaded("UNIT02.DLL");
    int calls = 0;
    betweenBlocks = [&] {
        // The other loader keeps its rate: it is set to 48 kHz again by way of another rate.
        if (++calls % 5 == 0) {
            other->SetSampleRate(44100);
            other->SetSampleRate(48000);
        }
        return false;
    };
    document->SetLoop(0, 20000);
    document->ApplyEffect();
    ASSERT_GT(calls, 60);
    const auto after = Floats(*document);
    for (size_t i = 0; i < after.size(); ++i) {
        ASSERT_NEAR(before[i] * 2.0f, after[i], 1e-6) << i;
    }
    EXPECT_TRUE(errors.empty());
}

// The program and preset the user set up cannot be stored: the user is told once, and the
// document, its undo list and the remembered files stay as they were.
TEST_F(ApplyEffectUnitsTest, SettingsThatCannotBeStoredAreToldOnceAndNothingIsApplied) {
    struct Case {
        const char* name;
        std::function<bool()> spoil; // false when it cannot be shown for this user
    };
    const Case cases[] = {
        {"a read-only folder",
         [] {
             fs::permissions(RememberedFXFolder(),
                             fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
             return ::geteuid() != 0;
         }},
        {"idx.ini a folder", [] { return fs::create_directory(RememberedFXProgramsFile()); }},
        {"the preset a folder", [] { return fs::create_directory(RememberedFXFolder() + "UNIT03.fxp"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        fs::remove_all(gPresetsDir);
        auto document = OpenFloats(Ramp(5000, 2), 2);
        const auto before = Floats(*document);
        Load(*document, "UNIT03.DLL");
        const bool spoiled = c.spoil();
        document->SetLoop(1000, 2000);
        document->ApplyEffect();
        fs::permissions(RememberedFXFolder(), fs::perms::owner_write, fs::perm_options::add);
        if (!spoiled) {
            continue;
        }
        EXPECT_EQ(1u, errors.size());
        EXPECT_EQ(before, Floats(*document));
        EXPECT_EQ(0, document->UndoManager->Count());
        EXPECT_TRUE(document->EffectLoaded());
        EXPECT_FALSE(fs::is_regular_file(RememberedFXProgramsFile()));
        EXPECT_FALSE(fs::is_regular_file(RememberedFXFolder() + "UNIT03.fxp"));
        for (const auto& entry : fs::directory_iterator(gAudioTempDir)) {
            EXPECT_NE(0u, entry.path().filename().string().rfind("fxf", 0)) << "a temporary file is left";
        }
    }
}

} // namespace
