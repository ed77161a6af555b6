// apply_file PLUGIN IN.wav WORKFOLDER [OUT.wav] [NAME=VALUE ...]: what a user does to apply a VST
// effect to a whole file: opens the WAV file into a document (32-bit float work copy, audio undo
// on), loads the effect through the document's effect loader, sets each plug-in parameter NAME to
// the normalised VALUE, selects everything, applies the effect (no level match, no fades) and,
// given OUT.wav, saves the document there. Prints, for the apply alone, its seconds, its CPU
// seconds, the bytes it wrote and read through system calls, and then the peak resident memory
// of the run in KB; apply_vs_sox.sh times it against sox on the same file.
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
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

// The first argument that sets a parameter: the one after OUT.wav when it is given.
int FirstSetting(int argc, char** argv) {
    return argc > 4 && std::string(argv[4]).find('=') == std::string::npos ? 5 : 4;
}

bool SetParameters(TVSTPluginMaster& master, int argc, char** argv) {
    for (int a = FirstSetting(argc, argv); a < argc; ++a) {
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

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The bytes this process has written (wchar) and read (rchar) through system calls so far.
struct TBytesMoved {
    long long written = 0;
    long long read = 0;
};

TBytesMoved BytesMoved() {
    TBytesMoved moved;
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            moved.written = value;
        } else if (key == "rchar:") {
            moved.read = value;
        }
    }
    return moved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: apply_file PLUGIN IN.wav WORKFOLDER [OUT.wav] [NAME=VALUE ...]\n");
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
            const TBytesMoved before = BytesMoved();
            const double cpuBefore = CpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            document.ApplyEffect();
            ProcessPostedMessages();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cpu = CpuSeconds() - cpuBefore;
            const TBytesMoved after = BytesMoved();
            const bool saved = FirstSetting(argc, argv) == 4 ||
                               document.SaveToFile(std::filesystem::absolute(argv[4]).string());
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.3f %.3f %lld %lld %ld\n", seconds, cpu, after.written - before.written,
                        after.read - before.read, usage.ru_maxrss);
            result = saved ? 0 : 1;
        }
    }
    DonePostbackWindow();
    FreeParamsInfoManager();
    return result;
}
