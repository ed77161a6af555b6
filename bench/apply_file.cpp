// apply_file PLUGIN IN.wav WORKFOLDER [NAME=VALUE ...]: what a user does to apply a VST effect to
// a whole file: opens the WAV file into a document (32-bit float work copy, audio undo on), loads
// the effect through the document's effect loader, sets each plug-in parameter NAME to the
// normalised VALUE, selects everything and applies the effect (no level match, no fades). Prints
// the seconds of the apply alone and the peak resident memory in KB; apply_vs_sox.sh times it
// against sox on the same file.
#include "base/folders.h"
#include "document/document_dialogs.h"
#include "document/wave_file_object.h"
#include "dsp/dsp_context.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/midi_names.h"
#include "plugin/params_info_manager.h"
#include "vsthost/vst_effect_files.h"
#include "vsthost/vst_plugin_master.h"
#include "vsthost/vst_probe_child.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

bool SetParameters(TVSTPluginMaster& master, int argc, char** argv) {
    for (int a = 4; a < argc; ++a) {
        const std::string setting = argv[a];
        const auto equals = setting.find('=');
        bool found = false;
        for (int p = 0; p < master.Host->ParamCount() && equals != std::string::npos; ++p) {
            if (master.Host->GetParamName(p) == setting.substr(0, equals)) {
                master.SetParamNormalized(TVSTPluginMaster::kFirstHostedParam + p,
                                          std::stof(setting.substr(equals + 1)));
                found = true;
            }
        }
        if (!found) {
            std::fprintf(stderr, "No parameter %s\n", setting.c_str());
            return false;
        }
    }
    return true;
}

// The effect as the Effects menu loads it, set as the command line says; null when it does not
// load as a VST effect.
std::unique_ptr<TAudioFilePlugin> LoadEffect(const std::string& plugin, int argc, char** argv) {
    auto loader = std::make_unique<TAudioFilePlugin>();
    loader->LoadEffect(plugin);
    auto* master = dynamic_cast<TVSTPluginMaster*>(loader->Effect());
    if (master == nullptr || !master->Host->Loaded() || !SetParameters(*master, argc, argv)) {
        return nullptr;
    }
    master->SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
    return loader;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: apply_file PLUGIN IN.wav WORKFOLDER [NAME=VALUE ...]\n");
        return 2;
    }
    const std::string work = std::filesystem::absolute(argv[3]).string() + "/";
    setenv("SONWICK_HOME", (work + "home").c_str(), 1);
    InitAppPaths();
    gAudioTempDir = work + "temp/";
    std::filesystem::create_directories(gAudioTempDir);
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->OfflineBits = 32;
    gWaveOptions->PCMDirect = false;
    gWaveOptions->AudioUndoEnabled = true;
    SetVstProbeProgram(SW_VST_PROBE_PROGRAM);
    InstallVstEffectFiles();
    CreateParamsInfoManager();
    InitPostbackWindow();
    InitXsMidi();
    InitDefaultContexts();
    DocumentDialogHandler dialogs;
    dialogs.effectApply = [](TEffectApplyChoice&) { return true; };
    SetDocumentDialogHandler(dialogs);
    int result = 1;
    {
        TWaveFileObject document;
        std::unique_ptr<TAudioFilePlugin> effect = LoadEffect(argv[1], argc, argv);
        if (!effect) {
            std::fprintf(stderr, "%s does not load as a VST effect\n", argv[1]);
        } else if (!document.OpenFile(argv[2])) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
        } else {
            ProcessPostedMessages();
            document.CreateEffectLoader(std::move(effect));
            document.SelectAll();
            const auto start = std::chrono::steady_clock::now();
            document.ApplyEffect();
            ProcessPostedMessages();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.3f %ld\n", seconds, usage.ru_maxrss);
            result = 0;
        }
    }
    DonePostbackWindow();
    FreeParamsInfoManager();
    return result;
}
