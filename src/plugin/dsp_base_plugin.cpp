/*
 * Keeps a plug-in's parameters as normalised values from 0 to 1 and converts them to and from
 * plain values through descriptors that instances with the same key share. ValueDescriptor and
 * ValueSlot guard the getters and setters: an index or program they reject reads as 0 and is not
 * written. Larger changes are wrapped in BeginUpdate and EndUpdate, which also reset the MIDI
 * controllers according to the mode in force. Program and display notices are posted and come back
 * through HandlePostback.
 */
#include "plugin/dsp_base_plugin.h"

#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/help_file.h"
#include "base/string_helpers.h"
#include "platform/dsp_lock.h"
#include "platform/random.h"
#include "platform/rounding.h"
#include "plugin/four_cc.h"
#include "plugin/params_info_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

// Used by a plug-in whose own ResetCCMode is 0: 1 resets the controllers as an update begins, 2 as
// it ends, other values at neither point.
int32_t gResetCCMode = 1;
int32_t gTempoSyncMode = 2;
int32_t gModResolution = 1;
int32_t gPluginTheme = 100;

namespace {

constexpr int32_t kProgramIndexChanged = 1000;
constexpr int32_t kProgramNamesChanged = 1001;

// Leaves an update bracket and the lock also when a call inside throws.
class UpdateScope {
public:
    explicit UpdateScope(TDSPBasePlugin& plugin) : plugin_(plugin) { plugin_.BeginUpdate(true); }
    ~UpdateScope() { plugin_.EndUpdate(true); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TDSPBasePlugin& plugin_;
};

// Switches the controller conversion off for its lifetime.
class ConversionOff {
public:
    ConversionOff() { gControllerConversion = false; }
    // Conversion is switched on whatever it was before, so these scopes must not be nested.
    ~ConversionOff() { gControllerConversion = true; }
    ConversionOff(const ConversionOff&) = delete;
    ConversionOff& operator=(const ConversionOff&) = delete;
};

} // namespace

float ClampNormalized(float Value) {
    if (!(Value > 0)) {
        return 0; // also a value that is no number
    }
    return Value > 1 ? 1 : Value;
}

TDSPBasePlugin::TDSPBasePlugin() : ParamStates(1), HelpFile(gHelpFile) {
    InitMidiControllerState(MidiState);
}

TDSPBasePlugin::~TDSPBasePlugin() {
    // A posted call still waiting holds this object's handler, so it is withdrawn before the
    // object goes.
    CancelPostbacks(PostbackHandler());
    if (ParamInfos && gParamsInfoManager) {
        gParamsInfoManager->Release(fHeldInfoKey);
    }
}

void TDSPBasePlugin::AllocParamInfos(int32_t Count) {
    if (Count > 0) {
        CreateParamsInfoManager();
        // The key may have been remade since the last allocation. The reference must go back under
        // the key it was taken with, which fHeldInfoKey remembers.
        if (ParamInfos && fHeldInfoKey != ParamsInfoKey) {
            gParamsInfoManager->Release(fHeldInfoKey);
            ParamInfos.reset();
        }
        // A plug-in holds one reference however often it re-allocates.
        ParamInfos = gParamsInfoManager->Acquire(ParamsInfoKey, Count, !ParamInfos);
        fHeldInfoKey = ParamsInfoKey;
    } else {
        if (ParamInfos && gParamsInfoManager) {
            gParamsInfoManager->Release(fHeldInfoKey);
        }
        ParamInfos.reset();
        Count = 0;
    }
    // States that remain keep their values; only added ones start fresh. A Count of 0 or less
    // leaves neither states nor descriptors.
    ParamStates.resize(static_cast<std::size_t>(Count));
    NumParamInfos = Count;
}

ParamDescriptor& TDSPBasePlugin::ParamInfo(int32_t Index) {
    // Only the descriptor count is checked, not NumParams, so descriptors can be filled in before
    // SetNumParams is called.
    if (!ParamInfos || Index < 0 || Index >= NumParamInfos) {
        throw std::out_of_range("Parameter " + std::to_string(Index) + " of " + PluginName +
                                " has no descriptor");
    }
    return ParamInfos->at(static_cast<std::size_t>(Index));
}

const ParamDescriptor& TDSPBasePlugin::ParamInfo(int32_t Index) const {
    return const_cast<TDSPBasePlugin*>(this)->ParamInfo(Index);
}

void TDSPBasePlugin::MakeParamsInfoKey() {
    // PluginName is taken as it stands now, so it must be set before SetUniqueID builds the key,
    // or the key has to be made again.
    ParamsInfoKey = "abcde" + PluginName + std::to_string(UniqueID) + typeid(*this).name();
}

void TDSPBasePlugin::LoadParamDefaults() {
    // After AllocParamInfos(0) NumParamInfos is 0, and that test comes first, so the null
    // ParamInfos is not followed. Only ParamStates is set; the programs' own values stay as they
    // are.
    for (int32_t i = 0; i < NumParamInfos && i < static_cast<int32_t>(ParamInfos->size()); ++i) {
        ParamStates[static_cast<std::size_t>(i)].Value =
            (*ParamInfos)[static_cast<std::size_t>(i)].DefaultValue;
    }
}

void TDSPBasePlugin::SetUniqueID(char C1, char C2, char C3, char C4) {
    UniqueID = MakeFourCC(C1, C2, C3, C4);
    UniqueIDChars[0] = C1;
    UniqueIDChars[1] = C2;
    UniqueIDChars[2] = C3;
    UniqueIDChars[3] = C4;
    MakeParamsInfoKey();
}

void TDSPBasePlugin::SetNumParams(int32_t Count) {
    NumParams = Count;
    NumParamsDeclared = Count;
}

const ParamDescriptor* TDSPBasePlugin::ValueDescriptor(int32_t Index) const {
    if (Index < 0 || Index >= NumParams || Index >= NumParamInfos || !ParamInfos ||
        Index >= static_cast<int32_t>(ParamInfos->size())) {
        return nullptr;
    }
    return &(*ParamInfos)[static_cast<std::size_t>(Index)];
}

TDSPPluginProgram* TDSPBasePlugin::CurrentProgramPtr() {
    if (fCurrentProgram < 0 || fCurrentProgram >= NumPrograms ||
        fCurrentProgram >= static_cast<int32_t>(Programs.size())) {
        return nullptr;
    }
    return &Programs[static_cast<std::size_t>(fCurrentProgram)];
}

float* TDSPBasePlugin::ValueSlot(int32_t Program, int32_t Index) {
    const ParamDescriptor* desc = ValueDescriptor(Index);
    if (!desc) {
        return nullptr;
    }
    // A global parameter has one value for all programs, so Program is not even checked. The
    // pointer returned leads into a vector and holds only until that vector is resized.
    if (desc->IsGlobal) {
        return &ParamStates[static_cast<std::size_t>(Index)].Value;
    }
    if (Program < 0 || Program >= NumPrograms || Program >= static_cast<int32_t>(Programs.size())) {
        return nullptr;
    }
    std::vector<float>& values = Programs[static_cast<std::size_t>(Program)].Values;
    return Index < static_cast<int32_t>(values.size()) ? &values[static_cast<std::size_t>(Index)] : nullptr;
}

namespace {

// The plain value of a normalised one in the descriptor's range.
float Plain(const ParamDescriptor& desc, float normalized) {
    return desc.MinValue + (desc.MaxValue - desc.MinValue) * normalized;
}

// The normalised value of a plain one, clamped to the range first; an empty range gives 0.
float Normalized(const ParamDescriptor& desc, float plain) {
    if (desc.MaxValue == desc.MinValue) {
        return 0;
    }
    // The bounds are sorted because std::clamp needs them in order and a range may run backwards:
    // from 10 down to 0, a plain 2.5 becomes (2.5 - 10) / -10 = 0.75.
    const float clamped =
        std::clamp(plain, std::min(desc.MinValue, desc.MaxValue), std::max(desc.MinValue, desc.MaxValue));
    return ClampNormalized((clamped - desc.MinValue) / (desc.MaxValue - desc.MinValue));
}

} // namespace

int32_t TDSPBasePlugin::GetParamInt(int32_t Index) {
    return RoundToInt3(GetParamFloat(Index));
}

float TDSPBasePlugin::GetParamFloat(int32_t Index) {
    const ParamDescriptor* desc = ValueDescriptor(Index);
    return desc ? Plain(*desc, GetParamNormalized(Index)) : 0.0f;
}

float TDSPBasePlugin::GetParamNormalized(int32_t Index) {
    const float* slot = ValueSlot(fCurrentProgram, Index);
    return slot ? *slot : 0.0f;
}

int16_t TDSPBasePlugin::GetParamDisplayKind(int32_t Index) {
    const ParamDescriptor* desc = ValueDescriptor(Index);
    return desc ? desc->DisplayKind : 0;
}

void TDSPBasePlugin::SetParamFloat(int32_t Index, float Value) {
    const ParamDescriptor* desc = ValueDescriptor(Index);
    float* slot = ValueSlot(fCurrentProgram, Index);
    if (!desc || !slot) {
        return;
    }
    *slot = Normalized(*desc, Value);
    // The value is stored first so that GetParamFloat and the other getters already give the new
    // one during this call.
    ParameterChanged(Index);
}

void TDSPBasePlugin::SetParamValue(int32_t Index, float Value) {
    SetParamFloat(Index, Value);
}

void TDSPBasePlugin::SetParamNormalized(int32_t Index, float Value) {
    float* slot = ValueSlot(fCurrentProgram, Index);
    if (!slot) {
        return;
    }
    *slot = ClampNormalized(Value);
    ParameterChanged(Index);
}

void TDSPBasePlugin::SetProgramParam(int32_t Program, int32_t Index, float Value) {
    const ParamDescriptor* desc = ValueDescriptor(Index);
    // ParameterChanged is not called, even when Program is the current one; UpdateAllParams passes
    // such changes on.
    if (float* slot = ValueSlot(Program, Index); desc && slot) {
        *slot = Normalized(*desc, Value);
    }
}

int32_t TDSPBasePlugin::GetProgramParamInt(int32_t Program, int32_t Index) {
    const ParamDescriptor* desc = ValueDescriptor(Index);
    const float* slot = ValueSlot(Program, Index);
    return desc && slot ? RoundToInt3(Plain(*desc, *slot)) : 0;
}

int32_t TDSPBasePlugin::ParamTimeToSamples(int32_t TimeParam, int32_t UnitParam) {
    // A unit of 1 counts ticks, any other milliseconds: 2 ticks of 125 ms at 48 samples per ms are
    // 12000 samples.
    const double factor = GetParamInt(UnitParam) == 1 ? MsPerTick : 1.0;
    return RoundToInt3(GetParamFloat(TimeParam) * factor * Context->SamplesPerMs);
}

void TDSPBasePlugin::RandomizeParams(int32_t First, int32_t Count, float Centre, float Amount) {
    // Seeded once for the whole run; a clock seed inside the loop could repeat the same number for
    // neighbouring parameters.
    RandomSeedFromClock();
    for (int32_t i = First; i < First + Count; ++i) {
        RandomizeParam(i, Centre, Amount);
    }
}

void TDSPBasePlugin::RandomizeParam(int32_t Index, float Centre, float Amount) {
    const double r = RandomDouble();
    // Centre 0.5, Amount 0.2 and r 0.75 give 0.5 + 0.2 * 0.5 = 0.6. SetParamNormalized cuts off
    // what leaves 0..1.
    SetParamNormalized(Index, static_cast<float>(Centre + Amount * (2 * r - 1)));
}

void TDSPBasePlugin::BeginUpdate(bool /*Rebuild*/) {
    ++UpdateCount;
    if (ResetModeInForce() == 1) {
        ResetControllers();
    }
}

void TDSPBasePlugin::EndUpdate(bool /*Rebuild*/) {
    // The steps below run at the end of nested brackets too, not just the outermost one.
    --UpdateCount;
    {
        // The inner braces release this guard before the controller reset and before Changed.
        TDspLockGuard lock;
        ProgramsChanged();
    }
    if (ResetModeInForce() == 2) {
        ResetControllers();
    }
    Changed();
}

void TDSPBasePlugin::UpdateAllParams() {
    UpdateScope update(*this);
    // Declared after the bracket, so it is released first and EndUpdate runs without this guard.
    TDspLockGuard lock;
    for (int32_t i = 0; i < NumParams; ++i) {
        ParameterChanged(i);
    }
}

void TDSPBasePlugin::Lock() {
    EnterDspLock();
}

void TDSPBasePlugin::Unlock() {
    LeaveDspLock();
}

void TDSPBasePlugin::LockPrograms() {
    Lock();
    // LockDepth changes only while the lock is held: here after taking it, in UnlockPrograms
    // before giving it up.
    ++LockDepth;
}

void TDSPBasePlugin::UnlockPrograms() {
    --LockDepth;
    Unlock();
}

void TDSPBasePlugin::BeginProcess() {
    Processing = true;
    if (ProgramPending) {
        // Cleared before the update, so a request made while the update runs is kept for the next
        // call.
        ProgramPending = false;
        UpdateAllParams();
    }
    ProcessStartSeen = false;
    ProcessStarted();
}

void TDSPBasePlugin::EndProcess() {
    Processing = false;
}

void TDSPBasePlugin::ControllerChanged(int32_t /*Channel*/, int32_t Controller) {
    if (!gControllerConversion || Controller < 0 || Controller >= kMidiControllerCount) {
        return;
    }
    MidiState.ControllerOutputs[Controller] = ControllerOutput(MidiState, Controller);
}

void TDSPBasePlugin::ResetMidiState(uint8_t Channel) {
    InitMidiControllerState(MidiState);
    // With the conversion off, this class's ControllerChanged returns at once and
    // ControllerOutputs stays as InitMidiControllerState left it.
    ConversionOff off;
    for (int32_t c = 0; c < kMidiControllerCount; ++c) {
        ControllerChanged(Channel, c);
    }
}

void TDSPBasePlugin::ResetControllers() {
    TDspLockGuard lock;
    for (uint8_t channel = 0; channel < 16; ++channel) {
        ResetMidiState(channel);
    }
}

int32_t TDSPBasePlugin::ResetModeInForce() const {
    return ResetCCMode != 0 ? ResetCCMode : gResetCCMode;
}

std::string TDSPBasePlugin::GetEffectName() {
    return PluginName;
}

std::string TDSPBasePlugin::GetInstrumentName() {
    return {};
}

std::string TDSPBasePlugin::GetDataFolder() {
    if (Trim(gPresetsDir).empty()) {
        return {}; // before the program's folders are set
    }
    const std::string folder = JoinPath(Trim(gPresetsDir), "data/");
    // Asking for the folder also creates it.
    ForceDirs(folder);
    return folder;
}

std::string TDSPBasePlugin::GetFactoryBankName() {
    return {};
}

std::string TDSPBasePlugin::GetInputName(int32_t Port, int32_t Link) {
    return "Input " + std::to_string(Port) + ":" + std::to_string(Link);
}

void TDSPBasePlugin::UpdateEffectiveModResolution() {
    // A global setting of 255 forces 1 whatever the plug-in chose; otherwise a ModResolution other
    // than 0 wins over the global one.
    if (gModResolution == 255) {
        EffectiveModResolution = 1;
    } else {
        EffectiveModResolution = ModResolution != 0 ? ModResolution : static_cast<uint8_t>(gModResolution);
    }
}

TPostbackMethod TDSPBasePlugin::PostbackHandler() {
    return PostbackMethod<TDSPBasePlugin, &TDSPBasePlugin::HandlePostback>(this);
}

void TDSPBasePlugin::PostProgramUpdate() {
    PostbackCall(kProgramIndexChanged, nullptr, PostbackHandler(), 0, 0);
}

void TDSPBasePlugin::PostDisplayUpdate() {
    PostbackCall(kProgramNamesChanged, nullptr, PostbackHandler(), 0, 0);
}

// Receives what PostProgramUpdate and PostDisplayUpdate posted and tells the two apart by their
// code; other codes are ignored.
void TDSPBasePlugin::HandlePostback(const TPostbackRecord& Record) {
    if (Record.RequestCode == kProgramIndexChanged) {
        ProgramIndexChanged();
    } else if (Record.RequestCode == kProgramNamesChanged) {
        ProgramNamesChanged();
    }
}
