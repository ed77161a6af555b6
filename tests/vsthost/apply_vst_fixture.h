#pragma once

#include "../document/float_document.h"
#include "base/progress.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/plugin_file_effects.h"
#include "vsthost/vst_effect_files.h"
#include "vsthost/vst_plugin_master.h"
#include "wrapper_environment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Float documents that apply a VST effect loaded by the real effect loader through the real
// wrapper, with the apply dialog answered without level match or fades. During names a progress
// status: the first time the apply reports it, During runs.
class ApplyVstTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        previousFiles = SetPluginFileEffectHandler({});
        InstallVstEffectFiles();
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.effectApply = [](TEffectApplyChoice& choice) {
            choice = {};
            return true;
        };
        SetDocumentDialogHandler(dialogs);
        auto reached = [this](const std::string& status) {
            if (during && status == duringStatus) {
                std::exchange(during, nullptr)();
            }
        };
        SetProgressHandler({[reached](int, const std::string&, const std::string&, const std::string& status,
                                      int) { reached(status); },
                            [reached](int, const std::string& status) { reached(status); }, [] {},
                            [] { return false; }});
    }
    void TearDown() override {
        SetProgressHandler({});
        SetPluginFileEffectHandler(previousFiles);
        FloatDocumentTest::TearDown();
    }

    // A plug-in parameter by its name and the normalised value it is set to.
    struct TSetting {
        std::string Name;
        float Value;
    };

    // Library loaded as the Effects menu loads it, at full volume and with Settings, into
    // Document.
    static bool LoadEffect(TWaveFileObject& Document, const std::string& Library,
                           const std::vector<TSetting>& Settings) {
        auto loader = std::make_unique<TAudioFilePlugin>();
        loader->LoadEffect(Library);
        auto* master = dynamic_cast<TVSTPluginMaster*>(loader->Effect());
        if (master == nullptr || !master->Host->Loaded()) {
            return false;
        }
        master->SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
        for (const TSetting& setting : Settings) {
            int32_t found = 0;
            for (int32_t p = 0; p < master->Host->ParamCount(); ++p) {
                if (master->Host->GetParamName(p) == setting.Name) {
                    master->SetParamNormalized(TVSTPluginMaster::kFirstHostedParam + p, setting.Value);
                    ++found;
                }
            }
            EXPECT_EQ(found, 1) << setting.Name;
        }
        Document.CreateEffectLoader(std::move(loader));
        return true;
    }

    // Samples of a stereo document with frames Start..End applied through Library.
    std::vector<float> Apply(const std::vector<float>& Samples, const std::string& Library, int64_t Start,
                             int64_t End, const std::vector<TSetting>& Settings = {}) {
        auto document = OpenFloats(Samples, 2);
        EXPECT_TRUE(LoadEffect(*document, Library, Settings));
        document->SetLoop(Start, End);
        document->ApplyEffect();
        EXPECT_EQ(errors, std::vector<std::string>{});
        return Floats(*document);
    }

    WrapperEnvironment environment;
    TPluginFileEffectHandler previousFiles;
    std::string duringStatus = "Save effect...";
    std::function<void()> during;
};
