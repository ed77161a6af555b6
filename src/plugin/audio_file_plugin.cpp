#include "plugin/audio_file_plugin.h"

#include "base/file_helpers.h"
#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "base/stream_errors.h"
#include "options/fx_options.h"
#include "platform/dsp_lock.h"
#include "platform/ini_file.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/effect_factories.h"
#include "plugin/effect_modules.h"
#include "plugin/plugin_file_effects.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr char kProgramsSection[] = "files";
constexpr int32_t kHostGoesIdle = 2057;
constexpr int32_t kDocumentOverloadLimit = 125;

// A presets folder that cannot be used is told once, not at every effect, until it can be used
// again: the effects work on without their stored programs.
std::atomic<bool> gPresetsProblemTold{false};

void TellPresetsProblemOnce(const std::function<void()>& tell) {
    if (!gPresetsProblemTold.exchange(true)) {
        tell();
    }
}

// The folder of the remembered settings, created when missing.
bool RememberedFXFolderReady() {
    if (ForceDirs(RememberedFXFolder())) {
        gPresetsProblemTold = false;
        return true;
    }
    TellPresetsProblemOnce([] {
        ShowError("The folder " + RememberedFXFolder() +
                  " cannot be created: effect programs and presets are not remembered.");
    });
    return false;
}

// The rate and block length an effect loaded at Rate is opened at (SetSampleRate with a block
// length of -1): a plug-in file is checked at these.
TDSPContext OpeningContext(int32_t rate) {
    TDSPContext opening{};
    SetupDSPContext(opening, rate, MillisecondBlockLength(rate));
    return opening;
}

// A plug-in file is an effect that opens at Rate; when not, the user has been told why.
bool UsableAt(const std::string& pluginFile, int32_t rate) {
    switch (ClassifyPluginFileEffect(pluginFile, OpeningContext(rate))) {
    case TPluginFileEffectKind::Effect:
        return true;
    case TPluginFileEffectKind::Instrument:
        ShowInfo("That plugin is a synth or instrument. Please load an effect plugin.");
        return false;
    case TPluginFileEffectKind::None:
        break;
    }
    return false;
}

// A built-in module comes from its row's factory (none registered: nothing); any other name is
// tried as a plug-in file, opened at Rate.
std::unique_ptr<TDSPPLuginX> MakeEffect(const std::string& moduleFileName, int32_t rate, std::string& title) {
    if (const TEffectModule* module = FindEffectModule(moduleFileName)) {
        const TEffectFactory factory = FindEffectFactory(module->ModuleFileName);
        if (!factory) {
            return nullptr;
        }
        // One title per module whatever case it was asked in: the file names are case-sensitive.
        title = FileNameNoExt(module->ModuleFileName);
        return std::unique_ptr<TDSPPLuginX>(*factory());
    }
    if (!UsableAt(moduleFileName, rate)) {
        return nullptr;
    }
    title = FileNameNoExt(moduleFileName);
    return std::unique_ptr<TDSPPLuginX>(CreatePluginFileWrapper());
}

// A file's bytes as they were, put back when a later step of the same store fails.
class TFileSnapshot {
public:
    explicit TFileSnapshot(std::string name) : fName(std::move(name)), fExisted(fs::is_regular_file(fName)) {
        if (fExisted) {
            std::ifstream in(fName, std::ios::binary);
            fBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    void Restore() const {
        std::error_code ignored;
        if (!fExisted) {
            fs::remove(fName, ignored);
            return;
        }
        std::ofstream(fName, std::ios::binary | std::ios::trunc)
            .write(fBytes.data(), static_cast<std::streamsize>(fBytes.size()));
    }

private:
    std::string fName;
    bool fExisted;
    std::string fBytes;
};

} // namespace

TAudioFilePlugin::TAudioFilePlugin() = default;

TAudioFilePlugin::~TAudioFilePlugin() {
    FreeEffect();
}

void TAudioFilePlugin::FreeEffect() {
    if (!fEffect) {
        return;
    }
    fPresetFileName.clear();
    fTitle.clear();
    std::unique_ptr<TDSPPLuginX> effect;
    {
        TDspLockGuard lock;
        effect = std::move(fEffect);
    }
}

void TAudioFilePlugin::LoadEffect(const std::string& moduleFileName) {
    std::string title;
    std::unique_ptr<TDSPPLuginX> effect = MakeEffect(moduleFileName, fSampleRate, title);
    if (!effect) {
        return;
    }
    const bool remember = RememberedFXFolderReady();
    const std::string presetFile = RememberedFXFolder() + title + ".fxp";

    effect->NotifyCallback = [this](TDSPPLuginX&) { DoChange(); };
    effect->HostedByDocument = true;
    // The wrapper loads the library named here, whatever the length of its path.
    effect->ModuleFileName = moduleFileName;
    effect->PluginId = 1;
    MakeWaveFormat(2, fSampleRate, 16, fWaveFormat);
    effect->WaveFormat = &fWaveFormat;
    effect->SetSampleRate(fSampleRate, -1);
    effect->OverloadLimit = kDocumentOverloadLimit;
    effect->HandleHostMessage(kHostGoesIdle, {}, 0, 0, 0, 0);
    effect->InitPlugin();
    // An effect starts from its factory bank, which is written from its programs when missing;
    // the wrapper only writes its plug-in's bank, once.
    try {
        effect->LoadDefaultBankIf(true);
    } catch (const EStreamError& error) {
        TellPresetsProblemOnce([&error] { ShowFileError(error); });
    }
    effect->BeginUpdate(true);
    try {
        effect->UpdateAllParams();
    } catch (...) {
        effect->EndUpdate(true);
        throw;
    }
    effect->EndUpdate(true);
    if (remember) {
        LoadRememberedProgram(*effect, title, presetFile);
    }

    std::unique_ptr<TDSPPLuginX> previous;
    {
        TDspLockGuard lock;
        previous = std::exchange(fEffect, std::move(effect));
    }
    fTitle = title;
    fPresetFileName = presetFile;
}

// Runs on an effect that is not yet held, so no audio thread can meet it: a message about a
// damaged file is shown without holding up playback.
void TAudioFilePlugin::LoadRememberedProgram(TDSPPLuginX& effect, const std::string& title,
                                             const std::string& presetFile) {
    if (RememberFXProgram()) {
        const std::string stored =
            TIniFile(RememberedFXProgramsFile()).ReadString(kProgramsSection, title, "");
        int32_t program = 0;
        if (!stored.empty() && !TryParseIniInteger(stored, program)) {
            ShowError("The remembered program of " + title + " in " + RememberedFXProgramsFile() +
                      " is damaged: the effect starts with its first program.");
        } else {
            // A number outside the effect's programs (an edited file) is ignored.
            effect.SetProgram(program);
        }
    }
    if (RememberFXPreset()) {
        effect.LoadProgramFile(presetFile);
    }
}

bool TAudioFilePlugin::HasEffect() const {
    return fEffect != nullptr;
}

bool TAudioFilePlugin::HasEditor() const {
    return fEffect && fEffect->HasEditor();
}

bool TAudioFilePlugin::ShowWindow() {
    return fEffect && fEffect->ShowEditor();
}

void TAudioFilePlugin::SetOnClosed(std::function<void()> onClosed) {
    fOnClosed = std::move(onClosed);
}

void TAudioFilePlugin::DoChange() {
    // The handler may free this loader: it runs on a copy.
    if (const std::function<void()> onClosed = fOnClosed) {
        onClosed();
    }
}

// The document stores them right before it applies the effect: a failure ends the apply there,
// before anything is rendered, so it raises instead of being told here, and leaves the stored
// files as they were.
void TAudioFilePlugin::RestoreProgram() {
    if (!fEffect || (!RememberFXProgram() && !RememberFXPreset())) {
        return;
    }
    if (!ForceDirs(RememberedFXFolder())) {
        throw EFCreateError("The folder " + RememberedFXFolder() +
                            " cannot be created: effect programs and presets are not remembered.");
    }
    const TFileSnapshot programs(RememberedFXProgramsFile());
    if (RememberFXProgram() && !TIniFile(RememberedFXProgramsFile())
                                    .WriteInteger(kProgramsSection, fTitle, fEffect->CurrentProgram())) {
        programs.Restore();
        throw EWriteError("The program number of " + fTitle + " cannot be remembered in " +
                          RememberedFXProgramsFile() + ".");
    }
    if (RememberFXPreset()) {
        try {
            fEffect->SaveProgramFile(fPresetFileName);
        } catch (...) {
            programs.Restore();
            throw;
        }
    }
}

void TAudioFilePlugin::Idle() {
    if (fEffect) {
        fEffect->BeginProcess();
        fEffect->EndProcess();
        fEffect->Idle();
    }
}

int32_t TAudioFilePlugin::SampleRate() const {
    return fSampleRate;
}

bool TAudioFilePlugin::SetSampleRate(int32_t rate) {
    if (rate == fSampleRate) {
        return true;
    }
    if (rate < 0) {
        throw std::range_error("A sample rate of " + std::to_string(rate) + " Hz");
    }
    // The probe passed the plug-in at the rate it was loaded at; one that crashes when told
    // another rate would end the program here.
    if (fEffect && FindEffectModule(fEffect->ModuleFileName) == nullptr &&
        !UsableAt(fEffect->ModuleFileName, rate)) {
        return false;
    }
    fSampleRate = rate;
    MakeWaveFormat(2, rate, 16, fWaveFormat);
    if (fEffect) {
        fEffect->SetSampleRate(rate, -1);
    }
    return true;
}

bool TAudioFilePlugin::ProcessBuffer(float* buffer, int32_t count) {
    return fEffect && fEffect->ProcessBuffer(buffer, count);
}

int32_t TAudioFilePlugin::BlockLength() const {
    return fEffect ? fEffect->BlockLength() : 0;
}

void TAudioFilePlugin::RenewSampleRate() {
    if (fEffect && fEffect->Context->SampleRate != fSampleRate) {
        fEffect->SetSampleRate(fSampleRate, -1);
    }
}

int32_t TAudioFilePlugin::Latency() {
    return fEffect ? fEffect->Latency() : 0;
}

void InstallAudioFilePlugins() {
    SetDocumentEffectFactory([] { return std::make_unique<TAudioFilePlugin>(); });
}
