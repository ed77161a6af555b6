/*
 * Carries a plug-in through its life: set-up of ports, the fixed framework parameters, programs
 * and editor, then block processing, then teardown. Four entry points process a block, and each
 * brackets its work with BeginProcess and EndProcess. ProcessBuffer takes the caller's interleaved
 * floats, while the other three gather the blocks of linked plug-ins through CollectInputs.
 * OutputActive links the plug-ins of a chain: one plug-in's flag decides whether the next one adds
 * its block. Volume, pan and controller changes arrive through ParameterChanged, which turns them
 * into gain targets that OutputStage applies to the finished block. InitPlugin has to follow
 * construction, because descriptors, programs and the editor are made there.
 */
#include "plugin/dsp_plugin_x.h"

#include "base/file_helpers.h"
#include "base/ini_helpers.h"
#include "dsp/dsp_context.h"
#include "platform/dsp_lock.h"
#include "plugin/plugin_dialogs.h"
#include "plugin/plugin_editor.h"
#include "plugin/plugin_window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace {

// The host's floats to the plug-in's doubles and back, four values a step: the compiler then
// converts them as vectors, which it does not for a loop whose count is known only at run time.
template <class From, class To> void ConvertBlock(const From* Source, To* Destination, int32_t Count) {
    int32_t k = 0;
    for (; k + 4 <= Count; k += 4) {
        Destination[k] = static_cast<To>(Source[k]);
        Destination[k + 1] = static_cast<To>(Source[k + 1]);
        Destination[k + 2] = static_cast<To>(Source[k + 2]);
        Destination[k + 3] = static_cast<To>(Source[k + 3]);
    }
    // Takes the zero to three values left over: with Count 10 the loop above converts 0 to 7 and
    // this one 8 and 9.
    for (; k < Count; ++k) {
        Destination[k] = static_cast<To>(Source[k]);
    }
}

std::atomic<int32_t> gLivingPlugins{0};
bool gPluginSettingsRead = false;

// The settings every plug-in of the run shares, read once when the first plug-in is made.
void ReadPluginSettings() {
    // Without a settings ini the flag stays false, so the next plug-in made tries again; after one
    // successful pass, later changes to the ini are not picked up in this run.
    if (gPluginSettingsRead || !gIniFile) {
        return;
    }
    gPluginSettingsRead = true;
    TDspLockGuard lock;
    gModResolution = IniReadInteger("INTERNALPLUGS", "GPROCMODRES", gModResolution);
    gTempoSyncMode = IniReadInteger("INTERNALPLUGS", "GTEMPOSYNCOPT", gTempoSyncMode);
    gResetCCMode = IniReadInteger("INTERNALPLUGS", "RESETCCXMODE", gResetCCMode);
    gPluginTheme = IniReadInteger("INTERNALPLUGS", "SPGUITHEME", gPluginTheme);
}

struct TFrameworkParam {
    const char* Name;
    const char* Hint;
    int16_t DisplayKind;
    int32_t Max;
    int32_t Default;
    const char* Caption; // the control on the title panel; none when null
    int32_t Left;
};

// A row's position is its parameter index, since InitParameters walks table and descriptors with
// the same counter. Reordering or inserting rows therefore changes what stored programs and the
// kParam constants refer to.
constexpr TFrameworkParam kShownParams[] = {
    {"Volume", "Plugin output volume", 59, 127, 90, "VOL", 8},
    {"Pan", "Stereo position of plugin output.", 30, 127, 64, "PAN", 58},
    {"Mute", "Mute/disable plugin", 11, 1, 0, "MUTE", 108},
    {"Solo", "Solo plugin if instrument", 11, 1, 0, "SOLO", 158},
    {"Bypass", "Bypass process if effect", 11, 1, 0, "BYPASS", 208},
};

// Whether a host checks the plug-ins' load. The block's time has no other reader, and the two
// reads of the monotonic clock that measure it cost about as much as converting the block in and
// out, so blocks are timed only from the first load check on.
std::atomic<bool> gLoadChecked{false};

// The editor's control kind of a value field (a fader drawn as a field of its value).
constexpr int32_t kValueFieldControl = 23;

} // namespace

void DSPPluginXStartup() {}

int32_t TDSPPLuginX::LivingCount() {
    return gLivingPlugins;
}

TDSPPLuginX::TDSPPLuginX() {
    PluginName = "Plugin";
    Description = "Base plugin class";
    VendorName = "X";
    HelpContext = 1046;
    ProgramVersion = 1100;
    DefaultTheme = 1;
    // The shared context must exist before CreateIO makes the ports, and it is created only when
    // no earlier plug-in or host has set one up.
    if (gPluginContext == nullptr) {
        InitDefaultContexts();
    }
    ShareContext();
    Context = gPluginContext;
    Properties.push_back(
        {"Midi Channel",
         "Incoming midi events from external applications that correspond to this channel number, "
         "will be sent to the plugin",
         2, 1});
    CreateIO();
    SetNumParams(kFrameworkParams);
    // The old count is tested, so the folders are made when the count goes from 0 to 1. That
    // happens again if all plug-ins go and a new one is made.
    if (gLivingPlugins++ == 0) {
        const std::string data = GetDataFolder();
        if (!data.empty()) {
            for (const char* folder : {"mpenv/", "maps/", "ccmaps/"}) {
                ForceDirs(data + folder);
            }
        }
    }
    ReadPluginSettings();
}

TDSPPLuginX::~TDSPPLuginX() {
    // Set before anything is torn down, so that a ProgramsChanged arriving during destruction
    // returns at once instead of calling the hook and the host.
    Destroying = true;
    ForgetPluginDialogs(*this);
    CancelPostbacks(EditorPostback());
    // Window is null before the delete starts, so code that runs while the window is being
    // destroyed, such as ProgramNamesChanged, finds no window to refresh.
    delete std::exchange(Window, nullptr);
    Editor.reset();
    --gLivingPlugins;
    FreeIO();
}

// The order matters. InitParameters sizes the parameter states, LoadParamDefaults fills them, and
// InitPrograms copies them into every program. The editor's background is built before the
// parameters and its controls after them, when the descriptors are complete. Calling this again
// replaces the editor and resets all programs.
void TDSPPLuginX::InitPlugin() {
    CreateSPGUIExtras();
    Editor.reset();
    if (HasGUI) {
        Editor = MakeEditor(CurrentPluginEditorHandler());
    }
    if (Editor) {
        Editor->BuildBackground();
    }
    InitParameters();
    LoadParamDefaults();
    InitPrograms(true);
    ResetControllerMap();
    BuildControllerMap();
    if (Editor) {
        Editor->BuildControls();
    }
    Initialised = true;
}

// Works in two passes: every descriptor gets neutral settings first, then the framework parameters
// are filled in over them. NumParams must be at least kFrameworkParams, or ParamInfo throws in the
// second pass. The descriptors are shared between plug-ins with the same key, so these writes
// reach them all.
void TDSPPLuginX::InitParameters() {
    AllocParamInfos(NumParams);
    for (int32_t i = 0; i < NumParams; ++i) {
        TParamState& state = ParamStates[static_cast<std::size_t>(i)];
        std::fill(std::begin(state.Controllers), std::end(state.Controllers), int16_t{-1});
        state.Control = nullptr;
        ParamDescriptor& desc = ParamInfo(i);
        desc.GUIControlKind = -1;
        desc.PanelIndex = -1;
        desc.GuiTop = -1;
        desc.GuiLeft = -1;
        desc.StyleBits = 0;
        desc.Step = 1.0f;
        desc.Flags = 0;
        desc.IsGlobal = false;
    }
    for (int32_t i = 0; i < kFrameworkParams; ++i) {
        ParamDescriptor& desc = ParamInfo(i);
        if (i < static_cast<int32_t>(std::size(kShownParams))) {
            const TFrameworkParam& param = kShownParams[i];
            SetParamInfo(param.DisplayKind, desc, param.Name, 0, param.Default, 0, param.Max, param.Hint);
            // The bypass parameter always exists, keeping the indices the same for every kind, but
            // it gets a control only on plug-ins of kind 2, the kind for which ParameterChanged
            // honours it.
            if (i != kParamBypass || GetPluginKind() == 2) {
                SetParamGUIInfo(desc, kValueFieldControl, kTitlePanel, param.Left, 16, 0, param.Caption, 0);
            }
        } else {
            SetParamInfo(8, desc, "Rsvd", 0, 0, 0, 1, "Reserved, do not use");
        }
        desc.IsGlobal = true;
    }
    // The pan centre is exactly 0.5, not 64/127.
    ParamInfo(kParamPan).DefaultValue = 0.5f;
    // Has to follow the pan correction, so that the pan state starts at 0.5 and not at about
    // 0.504.
    LoadParamDefaults();
}

void TDSPPLuginX::SetContext(TDSPContext* Ctx) {
    TDSPBasePlugin::SetContext(Ctx);
    for (TInputOutPutArray* ports : {&Inputs, &Outputs, &MidiInputs, &MidiOutputs}) {
        for (TPluginPort& port : *ports) {
            if (port.Input) {
                // The ports get the Context member as the base call left it, which is why the base
                // call comes first.
                port.Input->SetContext(Context);
            }
            if (port.Output) {
                port.Output->SetContext(Context);
            }
        }
    }
}

void TDSPPLuginX::BeginProcess() {
    TDSPBasePlugin::BeginProcess();
    // Comes after the base call, which applies a pending program change, so the waiting MIDI
    // events act on the new program and are not overwritten by it.
    FlushMidiEvents();
    StartTiming();
}

void TDSPPLuginX::EndProcess() {
    TDSPBasePlugin::EndProcess();
    StopTiming();
}

// Processes one interleaved stereo block in place. Count is in values, not frames: a BlockLength
// of 512 needs a Count of 1024. On false from the size check, or for an inactive plug-in or one
// without inputs, the caller's block is left as it was.
bool TDSPPLuginX::ProcessBuffer(float* Block, int32_t Count) {
    // The block must be one block of the rate in force: the shared context may have been set to
    // another rate by another document's effect, and converting 2 x BlockLength values would
    // then read and write past the caller's block or leave part of it unprocessed.
    if (Block == nullptr || Count != 2 * Context->BlockLength) {
        return false;
    }
    BeginProcess();
    bool result = false;
    if (Active && NumInputs >= 1 && !Inputs.empty()) {
        IdleBlocks = 0;
        // ProcessInterleaved gets the first chance to work on the floats directly. When it answers
        // true, the conversions, ProcessSamples and OutputStage are all skipped; when it answers
        // false, the block goes through the double buffers.
        if (!Bypassed && ProcessInterleaved(Block, Count / 2)) {
            result = true;
        } else {
            ConvertBlock(Block, Inputs[0].Input->SumBuffer.data(), Count);
            if (Bypassed) {
                // A silent bypassed block makes the result false, although it is still copied and
                // converted back below.
                result = BypassCopy(true);
            } else {
                ProcessSamples();
                OutputStage();
                result = true;
            }
            if (!Outputs.empty()) {
                ConvertBlock(Outputs[0].Output->OutputBuffer.data(), Block, Count);
            }
        }
    }
    OutputActive = result;
    EndProcess();
    return result;
}

// Copies the summed first input to every output and answers whether it held any non-zero value.
// Without input the outputs are cleared, so no earlier block stays in them. Inputs must not be
// empty when InputPresent is true. Processed is only ever raised here, so clearing it is left to
// the caller.
bool TDSPPLuginX::BypassCopy(bool InputPresent) {
    if (!InputPresent) {
        for (TPluginPort& port : Outputs) {
            std::fill(port.Output->OutputBuffer.begin(), port.Output->OutputBuffer.end(), 0.0);
        }
        return false;
    }
    const std::vector<double>& sum = Inputs[0].Input->SumBuffer;
    const auto count = static_cast<std::size_t>(Context->StereoLength);
    const bool sound = std::any_of(sum.begin(), sum.begin() + static_cast<std::ptrdiff_t>(count),
                                   [](double v) { return v != 0.0; });
    for (TPluginPort& port : Outputs) {
        std::copy_n(sum.begin(), count, port.Output->OutputBuffer.begin());
    }
    if (sound) {
        Processed = true;
    }
    return sound;
}

// Rebuilds each input's sum from the linked plug-ins whose OutputActive is set, and answers
// whether there was one. OutputActive means "has input" at this point. IdleBlocks counts the calls
// in a row without a source, which ProcessTimed uses to end a tail.
bool TDSPPLuginX::CollectInputs() {
    OutputActive = false;
    Processed = false;
    for (TPluginPort& port : Inputs) {
        port.Input->ClearSum();
        for (std::size_t j = 0; j < port.Links.size(); ++j) {
            // Peer is followed through a second pointer, which can be null; such a link adds
            // nothing.
            TDSPPLuginX* peer = *port.Links[j]->Peer;
            if (peer != nullptr && peer->OutputActive) {
                IdleBlocks = 0;
                OutputActive = true;
                port.Input->AddSourceBlock(static_cast<int32_t>(j));
            }
        }
    }
    if (!OutputActive) {
        ++IdleBlocks;
    }
    return OutputActive;
}

// Never calls ProcessSamples: the block comes from GatherInputs of the single output, and only the
// output stage is applied. A plug-in with several outputs therefore answers false here unless it
// is bypassed.
bool TDSPPLuginX::ProcessReplacing() {
    BeginProcess();
    bool result = false;
    if (Active && CollectInputs()) {
        if (Bypassed) {
            result = BypassCopy(OutputActive);
        } else if (HasSingleOutput()) {
            OutputStage();
            result = true;
        }
    }
    OutputActive = result;
    EndProcess();
    return result;
}

// Keeps processing after the input stops, so that tails can ring out. With a Timeout of 3, the
// first two blocks without input are still processed and the third is cleared to silence.
bool TDSPPLuginX::ProcessTimed() {
    BeginProcess();
    bool result = false;
    if (Active) {
        // The answer is not used, because IdleBlocks, which the call updates, decides below
        // whether to go on.
        CollectInputs();
        if (IdleBlocks < Timeout) {
            if (Bypassed) {
                BypassCopy(true);
            } else {
                ProcessSamples();
            }
            result = true;
        } else {
            for (TPluginPort& port : Outputs) {
                std::fill(port.Output->OutputBuffer.begin(), port.Output->OutputBuffer.end(), 0.0);
            }
        }
        OutputActive = result;
        WasProcessing = result;
        if (!Bypassed) {
            OutputStage();
        }
    }
    EndProcess();
    return result;
}

bool TDSPPLuginX::ProcessIfActive() {
    BeginProcess();
    bool result = false;
    if (Active && CollectInputs()) {
        if (Bypassed) {
            result = BypassCopy(OutputActive);
        } else {
            ProcessSamples();
            // CollectInputs cleared Processed, so it is true here only if ProcessSamples set it; a
            // block reported as not processed skips the output stage.
            if (Processed) {
                OutputStage();
            }
            result = Processed;
        }
    }
    EndProcess();
    return result;
}

void TDSPPLuginX::ProcessSamples() {
    Processed = true;
}

// Answers true when one of the first BlockLength values is non-zero, that is, when there is sound,
// and keeps the same answer in Processed.
bool TDSPPLuginX::IsSilent(const double* Buffer) {
    Processed = std::any_of(Buffer, Buffer + Context->BlockLength, [](double v) { return v != 0.0; });
    return Processed;
}

// More than a test: it runs GatherInputs on the single output, so calling it twice for a block
// repeats that work.
bool TDSPPLuginX::HasSingleOutput() {
    return Outputs.size() == 1 && Outputs[0].Output->GatherInputs();
}

void TDSPPLuginX::OutputStage() {
    if (Outputs.size() > 1) {
        OutputStageMulti();
    } else if (!Outputs.empty()) {
        Stage.Apply(Outputs[0].Output->OutputBuffer.data(), Context->BlockLength);
    }
}

// Stage.Apply runs at most once per block, on the first output that has links; later linked
// outputs go through Follow with the same stage. Outputs without links are left without gain.
void TDSPPLuginX::OutputStageMulti() {
    const int32_t frames = Context->BlockLength;
    bool ramped = false;
    for (TPluginPort& port : Outputs) {
        if (port.Links.empty()) {
            continue;
        }
        if (!ramped) {
            Stage.Apply(port.Output->OutputBuffer.data(), frames);
            ramped = true;
        } else {
            Stage.Follow(Stage, port.Output->OutputBuffer.data(), frames);
        }
    }
}

void TDSPPLuginX::UpdateActive() {
    Active = HostedByDocument || GetParamNormalized(kParamMute) < 0.5f;
}

void TDSPPLuginX::ParameterChanged(int32_t Index) {
    switch (Index) {
    case kParamVolume: {
        const double value = GetParamNormalized(kParamVolume);
        // With a value of 0.8, Expression 0.5 and VolumeCtl 0.5, a mapped volume gives 0.4 and
        // sets VolumeCtl to 0.8, a following one gives 0.2, and otherwise Volume is 0.8.
        if (VolumeMapped) {
            MidiState.VolumeCtl = value;
            Volume = value * MidiState.Expression;
        } else if (FollowVolume) {
            Volume = value * MidiState.VolumeCtl * MidiState.Expression;
        } else {
            Volume = value;
        }
        UpdateGainTargets();
        break;
    }
    case kParamPan:
        Pan = PanCopy = GetParamNormalized(kParamPan);
        // A mapped pan is itself the controller value, so modulation is switched off; otherwise
        // UpdateGainTargets would apply the same position twice.
        if (PanMapped) {
            MidiState.PanCtl = Pan;
            PanModulated = false;
        } else {
            PanModulated = FollowPan;
        }
        UpdateGainTargets();
        break;
    case kParamMute:
        if (HostedByDocument && GetParamNormalized(kParamMute) != 0.0f) {
            // The document's effect cannot be muted: it would leave the user's audio unchanged.
            SetProgramParam(CurrentProgram(), kParamMute, 0.0f);
        }
        UpdateActive();
        break;
    case kParamSolo:
        UpdateActive();
        break;
    case kParamBypass:
        Bypassed = GetPluginKind() == 2 && GetParamNormalized(kParamBypass) >= 0.5f;
        break;
    default:
        break;
    }
    // Inside an update bracket the single notifications are held back, so UpdateAllParams does not
    // send one per parameter.
    if (UpdateCount == 0) {
        NotifyParamChanged(Index, false);
    }
}

// Derives both channel gains from the pan, volume and balance already stored, so callers set those
// first. A pan of 0.5 gives 1 and 1, and 0.25 gives 1.5 left and 0.5 right. A modulating PanCtl of
// 0.75 then scales these by 0.5 and 1.5, which brings both to 0.75.
void TDSPPLuginX::UpdateGainTargets() {
    double left = (1 - PanCopy) * 2;
    double right = PanCopy * 2;
    if (PanModulated) {
        left *= (1 - MidiState.PanCtl) * 2;
        right *= MidiState.PanCtl * 2;
    }
    left *= MidiState.BalanceL * Volume;
    right *= MidiState.BalanceR * Volume;
    Stage.SetTargets(left, right, Context->SamplesPerMs);
}

void TDSPPLuginX::ProgramsChanged() {
    if (Destroying) {
        return;
    }
    ProgramsResetHook();
    SendHostMessage(2076);
    NotifyHost();
}

// Each call moves the stored levels halfway to the block's new level, so the meter's speed depends
// on how often it is called. Without active output a level of 0.8 falls to 0.4, then 0.2. The
// frames < 2 test also keeps the division by frames - 1 away from zero.
void TDSPPLuginX::GetLevels(double& Left, double& Right) {
    const int32_t frames = Context->BlockLength;
    if (Outputs.empty() || !Active || !OutputActive || frames < 2) {
        LevelLeft *= 0.5;
        LevelRight *= 0.5;
    } else {
        // Keeps the audio threads from rewriting the output buffer while it is summed.
        TDspLockGuard lock;
        const std::vector<double>& out = Outputs[0].Output->OutputBuffer;
        double left = 0;
        double right = 0;
        for (int32_t i = 0; i < frames; ++i) {
            left += std::abs(out[2 * static_cast<std::size_t>(i)]);
            right += std::abs(out[2 * static_cast<std::size_t>(i) + 1]);
        }
        LevelLeft = (LevelLeft + left / (frames - 1)) * 0.5;
        LevelRight = (LevelRight + right / (frames - 1)) * 0.5;
    }
    Left = LevelLeft;
    Right = LevelRight;
}

void TDSPPLuginX::StartTiming() {
    if (gLoadChecked.load(std::memory_order_relaxed)) {
        StartCount = std::chrono::steady_clock::now();
    }
}

void TDSPPLuginX::StopTiming() {
    if (gLoadChecked.load(std::memory_order_relaxed)) {
        ElapsedCount = std::chrono::steady_clock::now() - StartCount;
    }
}

// The count rises with each check over the limit and falls with each one within it, so isolated
// peaks cancel out. With an OverloadLimit of 3, four overloaded checks in a row from 0 call
// Overload, and counting starts again.
void TDSPPLuginX::CheckLoad(int64_t LimitNanoseconds) {
    gLoadChecked.store(true, std::memory_order_relaxed);
    if (ElapsedCount.count() > LimitNanoseconds) {
        ++OverloadCount;
    } else if (OverloadCount > 0) {
        --OverloadCount;
    }
    if (OverloadCount > OverloadLimit) {
        Overload();
        OverloadCount = 0;
    }
}

bool TDSPPLuginX::ShowEditor() {
    return HasEditor() && ShowWindow();
}

void TDSPPLuginX::ProgramNamesChanged() {
    SendHostMessage(2064);
    if (Window != nullptr) {
        Window->FillProgramList();
    }
}

void TDSPPLuginX::ProgramIndexChanged() {
    SendHostMessage(2065);
    if (Window != nullptr) {
        TDspLockGuard lock;
        Window->SelectCurrentProgram();
    }
}

// The window is created on first use and kept for later calls; false means that none could be
// created.
bool TDSPPLuginX::ShowWindow() {
    if (Window == nullptr) {
        Window = CreatePluginWindow(*this);
    }
    if (Window == nullptr) {
        return false;
    }
    Window->ShowPlaced();
    return true;
}

// Copies out the first property with exactly this name; when there is none, Property stays
// untouched.
bool TDSPPLuginX::GetProperty(const std::string& Name, TSignalProcessorProperty& Property) const {
    const auto found = std::find_if(Properties.begin(), Properties.end(),
                                    [&](const TSignalProcessorProperty& p) { return p.Name == Name; });
    if (found == Properties.end()) {
        return false;
    }
    Property = *found;
    return true;
}

// A negative count is treated as 0. Shrinking drops names from the end, and growing adds empty
// ones.
void TDSPPLuginX::SizeProgramNames(int32_t Count) {
    ExtraProgramNames.resize(static_cast<std::size_t>(std::max(Count, 0)));
}

void TDSPPLuginX::AddProgramName(const std::string& Name) {
    constexpr std::size_t kShortString = 255;
    // The limit counts bytes, not characters, so a long name with multi-byte characters can be cut
    // inside one.
    ExtraProgramNames.push_back(Name.substr(0, kShortString));
}

// Also creates the folder, so asking for the name touches the disk. Kind 2 with the name "Plugin"
// gives the data folder plus "fx/Plugin/"; the closing slash lets callers append a file name
// directly.
std::string TDSPPLuginX::GetInstrumentName() {
    const std::string data = GetDataFolder();
    if (data.empty()) {
        return {};
    }
    const std::string folder = data + (PluginKind == 1 ? "instr/" : "fx/") + PluginName + "/";
    ForceDirs(folder);
    return folder;
}

std::string TDSPPLuginX::GetFactoryBankName() {
    return GetInstrumentName() + "Factory Bank.fxb";
}

void TDSPPLuginX::LoadDefaultBankIf(bool Load) {
    if (Load) {
        LoadFactoryBank();
    }
}
