/*
 * Presents a VST 2 library to the framework as one of its own plug-ins, standing between the
 * TDSPPLuginX base class and the TVSTPlugin held in Host. InitPlugin must run first: it loads the
 * library and then builds ports, parameters, programs and the controller map from what the effect
 * declares. From then on parameter reads and writes split on Hosted(): indices from 15 up are
 * shifted down by 15 and go to the plug-in, lower ones stay with the base class. Program, idle and
 * update calls run the base class first and then the host. OutputGain is the cached form of the
 * gain parameter, kept in step by ParameterChanged.
 */
#include "vsthost/vst_plugin_master.h"

#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/string_helpers.h"
#include "dsp/numeric_helpers.h"
#include "engine/postback.h"
#include "platform/dsp_lock.h"
#include "platform/file_name_length.h"
#include "platform/rounding.h"
#include "plugin/plugin_editor.h"
#include "vsthost/vst_channel_counts.h"
#include "vsthost/vst_editor_window.h"
#include "vsthost/vst_host_registry.h"
#include "vsthost/vst_opening.h"

#include <algorithm>
#include <atomic>

namespace {

// Shared by all wrappers in the process and never counted down, so a key is not reused after its
// wrapper is gone. It is atomic so that two wrappers made at once still get different numbers.
std::atomic<int64_t> gLastWrapper{0};
// The display kind of the plug-in's own parameters: their texts are the plug-in's.
constexpr int32_t kHostedDisplayKind = 35;
constexpr std::size_t kControllerTextMax = 20;
// The host message that shows the plug-in's editor.

} // namespace

// Host exists from construction on, before any library is loaded, so code that needs the plug-in
// has to ask Loaded() and not just test the pointer.
TVSTPluginMaster::TVSTPluginMaster() : Host(std::make_unique<TVSTPlugin>()) {
    SetUniqueID('V', 's', 'T', 'm');
    PluginName = "VSTPluginHost";
    DisplayName = "VSTPlugin";
    Description =
        "VST Plugin Host - Handles the interface to a VST plugin. VST Plug-In Technology by Steinberg ...";
    PluginKind = 2;
    VendorName = "Vantrel";
    ProgramVersion = 1;
    HelpContext = 1307;
    PCKeyboardChannelItem = true;
    Host->Owner = this;
}

TVSTPluginMaster::~TVSTPluginMaster() {
    // The plug-in goes first: it may still call back into the host while it closes, and queue
    // automation that must then not reach this wrapper.
    Host.reset();
    CancelPostbacks(DeferredUpdates());
}

void TVSTPluginMaster::MakeParamsInfoKey() {
    // The increment comes before the read, so the first wrapper gets "vstm1" and the next "vstm2".
    ParamsInfoKey = "vstm" + std::to_string(++gLastWrapper);
}

void TVSTPluginMaster::InitPlugin() {
    TDSPPLuginX::InitPlugin();
    Initialised = false;
    // The plug-in opens at the rate in force.
    Host->SetAudioFormat(HostFormat(), *Context);
    Host->LoadPlugin(ModuleFileName);
    // A failed load still ends with Initialised true. Hosted() then stays false for every index,
    // so parameter calls fall through to the base class and never reach the missing plug-in.
    if (!Host->Loaded()) {
        Initialised = true;
        return;
    }
    const AEffect& effect = *Host->Effect();
    PairPorts();
    Host->GetVstVersion();
    UniqueID = effect.uniqueID;
    for (int i = 0; i < 4; ++i) {
        // The highest byte comes first: 0x5673546D gives 'V', 's', 'T', 'm'. The cast to unsigned
        // keeps the shift free of sign bits when the identifier is negative as an int32_t.
        UniqueIDChars[i] = static_cast<char>((static_cast<uint32_t>(UniqueID) >> (24 - 8 * i)) & 0xFF);
    }
    EditorAvailable = Host->HasEditor();
    Host->OnParamChange = [this](int Index, float Value) { QueueAutomation(Index, Value); };
    // A plug-in without programs still has the one it plays: the program list, the bank and
    // preset files and the program names all need at least one.
    NumPrograms = std::max(effect.numPrograms, 1);
    PluginKind = Host->IsSynth() ? 1 : 2;
    // PairPorts leaves an instrument with one input, which stays in place but is marked as
    // carrying no audio.
    if (PluginKind == 1 && !Inputs.empty()) {
        Inputs[0].IsAudio = false;
    }
    BuildParameters();
    InitPrograms(true);
    ResetControllerMap();
    BuildControllerMap();
    DisplayName = Host->PluginName();
    Description = "VST Plugin - " + Host->PluginName() + " by " + Host->VendorName() + " . Version " +
                  std::to_string(Host->PluginVersion());
    ChunkMode = Host->ProgramChunks();
    Initialised = true;
}

void TVSTPluginMaster::PairPorts() {
    const std::int32_t inputs = InputCountOf(*Host->Effect());
    const std::int32_t outputs = OutputCountOf(*Host->Effect());
    // Rounds up so that an odd last channel still gets a pair: 5 channels give (5 + 1) / 2 = 3
    // pairs, 6 also give 3.
    const auto pairs = [](int32_t Channels) { return (Channels + 1) / 2; };
    NumInputs = 1;
    NumOutputs = 1;
    if (Host->IsSynth()) {
        if (outputs > 2) {
            NumOutputs = pairs(outputs);
        }
    } else if (inputs > 2) {
        NumInputs = pairs(inputs);
        if (outputs > 2) {
            NumOutputs = pairs(outputs);
        }
    }
    // The ports are made from NumInputs and NumOutputs, so both must be final before this call.
    CreateIO();
}

void TVSTPluginMaster::BuildParameters() {
    // Parameter k of the plug-in sits at index kFirstHostedParam + k, so a plug-in with 20
    // parameters yields 35 in all, the last at index 34.
    const int32_t hosted = Host->ParamCount();
    SetNumParams(kFirstHostedParam + hosted);
    InitParameters();
    ParamDescriptor& gain = ParamInfo(kParamGain);
    SetParamInfoFloat(75, gain, "Gain", 0, 1000, 0, 2000, 0.0f, 1502.0f, 1.0f, 3, "Master gain");
    gain.Caption = "Gain";
    gain.IsGlobal = true;
    for (int32_t i = kParamGain + 1; i < kFirstHostedParam; ++i) {
        ParamDescriptor& reserved = ParamInfo(i);
        SetParamInfo(54, reserved, "Reserved", 0, 0, 0, 1, "Do Not use");
        reserved.IsGlobal = true;
    }
    for (int32_t k = 0; k < hosted; ++k) {
        ParamDescriptor& desc = ParamInfo(kFirstHostedParam + k);
        const std::string name = HostedParamName(*Host, k);
        float value = 0.0f;
        Host->GetParameter(k, value);
        desc.DisplayKind = kHostedDisplayKind;
        desc.MinInt = 0;
        desc.MaxInt = 100000000;
        desc.MinValue = 0.0f;
        desc.MaxValue = 1.0f;
        // The default is whatever the plug-in holds at this moment, just after loading, brought
        // into the 0..1 range declared above.
        desc.DefaultValue = ClampNormalized(value);
        desc.Flags = 1;
        desc.IsGlobal = true;
        // A plug-in may give a name of any length, so it is cut separately to the limit of each
        // descriptor field.
        desc.Name = name.substr(0, ParamDescriptor::kNameMax);
        desc.Hint = name.substr(0, ParamDescriptor::kHintMax);
    }
    LoadParamDefaults();
    OutputGain = ParamToGain(RoundToInt(GetParamFloat(kParamGain)) * 0.001);
}

void TVSTPluginMaster::UpdateAllParams() {
    TDspLockGuard lock;
    // The lower of the two bounds matters when no library was loaded: BuildParameters has not run
    // then, and there may be fewer than 15 parameters.
    for (int32_t i = 0; i < std::min(NumParams, kFirstHostedParam); ++i) {
        ParameterChanged(i);
    }
}

void TVSTPluginMaster::ParameterChanged(int32_t Index) {
    TDSPPLuginX::ParameterChanged(Index);
    if (Index == kParamGain) {
        // Same formula as at the end of BuildParameters; change both together. A parameter value
        // of 1000 reaches ParamToGain as 1.0.
        OutputGain = ParamToGain(RoundToInt(GetParamFloat(kParamGain)) * 0.001);
    }
}

int32_t TVSTPluginMaster::GetParamInt(int32_t Index) {
    // A hosted value is normalized, so within 0..1 this can only answer 0 or 1: 0.7 gives 1.
    return Hosted(Index) ? RoundToInt(GetParamNormalized(Index)) : TDSPPLuginX::GetParamInt(Index);
}

float TVSTPluginMaster::GetParamFloat(int32_t Index) {
    return Hosted(Index) ? GetParamNormalized(Index) : TDSPPLuginX::GetParamFloat(Index);
}

float TVSTPluginMaster::GetParamNormalized(int32_t Index) {
    if (!Hosted(Index)) {
        return TDSPPLuginX::GetParamNormalized(Index);
    }
    float value = 0.0f;
    return Host->GetParameter(Index - kFirstHostedParam, value) ? value : 0.0f;
}

void TVSTPluginMaster::SetParamFloat(int32_t Index, float Value) {
    SetParamNormalized(Index, Value);
}

void TVSTPluginMaster::SetParamValue(int32_t Index, float Value) {
    SetParamNormalized(Index, Value);
}

void TVSTPluginMaster::SetParamNormalized(int32_t Index, float Value) {
    if (!Hosted(Index)) {
        TDSPPLuginX::SetParamNormalized(Index, Value);
        return;
    }
    // Held so that the write does not fall in the middle of work done under the same lock.
    TDspLockGuard lock;
    Host->SetParameter(Index - kFirstHostedParam, ClampNormalized(Value));
}

void TVSTPluginMaster::SetProgram(int32_t Index) {
    TDSPPLuginX::SetProgram(Index);
    const int64_t now = VstNowMs();
    Host->LastProgramChange = now;
    Host->LastIdleCheck = now;
    Host->AllNotesOff(1);
    // Sounding notes are released before the program changes under them. The index is read back
    // from the base class, which has already run, and not taken from the argument.
    Host->ChangeProgram(CurrentProgram());
}

void TVSTPluginMaster::SetProgramName(int32_t /*Index*/, const std::string& Name) {
    Host->SetProgramName(Name.substr(0, 255));
}

std::string TVSTPluginMaster::GetProgramName(int32_t Index) {
    std::string name;
    return Host->TryProgramNameIndexed(Index, name) ? name : "Empty";
}

// Not a plain getter: each call makes sure the folder exists. The closing slash lets
// GetFactoryBankName append a file name directly; with gPluginsDir empty, that name comes out
// without a folder.
std::string TVSTPluginMaster::GetInstrumentName() {
    if (gPluginsDir.empty()) {
        return {};
    }
    const std::string folder = JoinPath(gPluginsDir, ExtractFileTitle(ModuleFileName)) + "/";
    ForceDirs(folder);
    return folder;
}

std::string TVSTPluginMaster::GetEffectName() {
    return MakeValidFileName(Trim(Host->PluginName()));
}

std::string TVSTPluginMaster::GetFactoryBankName() {
    return GetInstrumentName() + FitFileName(GetEffectName(), " Zulk Factory Bank.fxb");
}

void TVSTPluginMaster::NotifyParamChanged(int32_t Index, bool Immediate) {
    if (Index <= kParamGain) {
        TDSPPLuginX::NotifyParamChanged(Index, Immediate);
    }
}

void TVSTPluginMaster::UpdateFader(int32_t Index) {
    // The handler's callbacks may be unset, so each is tested before use, here and in the program
    // notifications below.
    if (const VstEditorWindowHandler window = CurrentVstEditorWindow(); Host && window.showParamValue) {
        window.showParamValue(*Host, Index);
    }
}

bool TVSTPluginMaster::ShowWindow() {
    return EditorAvailable && Host->ShowEditorWindow();
}

void TVSTPluginMaster::Idle() {
    TDSPPLuginX::Idle();
    Host->CheckIdle();
}

void TVSTPluginMaster::ProgramNamesChanged() {
    TDSPPLuginX::ProgramNamesChanged();
    if (const VstEditorWindowHandler window = CurrentVstEditorWindow();
        Host->EditorShown() && window.refreshPrograms) {
        window.refreshPrograms(*Host);
    }
}

void TVSTPluginMaster::ProgramIndexChanged() {
    TDSPPLuginX::ProgramIndexChanged();
    if (const VstEditorWindowHandler window = CurrentVstEditorWindow();
        Host->EditorShown() && window.selectProgram) {
        TDspLockGuard lock;
        window.selectProgram(*Host);
    }
}

void TVSTPluginMaster::BeginGUIUpdate() {
    TDSPPLuginX::BeginGUIUpdate();
    Host->BeginUpdate();
}

void TVSTPluginMaster::EndGUIUpdate() {
    TDSPPLuginX::EndGUIUpdate();
    Host->EndUpdate();
}

int32_t TVSTPluginMaster::GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text,
                                               double Value) {
    const int32_t answer = TDSPPLuginX::GetControllerDisplay(Kind, Number, Text, Value);
    int32_t param = -1;
    double plain = 0;
    // The base class has already filled Text and its answer is returned unchanged; only the text
    // is replaced. A controller mapped to parameter 17 shows the plug-in's text for its own
    // parameter 2. With no mapping, param stays below the hosted range and the inherited text
    // stands.
    if (MapControllerToParam(Kind, Number, Value, param, plain) && Hosted(param) &&
        ParamInfo(param).DisplayKind == kHostedDisplayKind) {
        Text = Host->GetParamDisplay(param - kFirstHostedParam).substr(0, kControllerTextMax);
    }
    return answer;
}

std::unique_ptr<TPluginEditor> TVSTPluginMaster::MakeEditor(const TPluginEditorHandler& Makers) {
    return MakePluginEditor(Makers.VstWrapper, *this);
}

TDSPPLuginX* const* CreateVSTPluginMaster() {
    // The new wrapper is not yet initialised, and nothing here keeps a pointer to it: the caller
    // reaches it, and has to end its life, through the returned handle.
    return (new TVSTPluginMaster)->GetPluginHandle();
}
