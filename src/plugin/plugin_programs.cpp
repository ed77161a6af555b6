/*
 * Manages the stored programs: selecting, naming, copying, scaling and resetting them, along with
 * the questions put to the user. Selecting stores the index and sets ProgramPending, then either
 * applies the parameters at once or posts an update, depending on LockDepth. Much of the rest goes
 * through that selection, because parameter access works on the current program. Indexes are
 * checked against the size of Programs, and for selecting and copying against NumPrograms too,
 * since the two are separate numbers.
 */
#include "base/input_box.h"
#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "platform/dsp_lock.h"
#include "plugin/dsp_base_plugin.h"
#include "plugin/plugin_dialogs.h"

#include <charconv>

void TDSPBasePlugin::ClearPrograms() {
    TDspLockGuard lock;
    Programs.clear();
}

// Gives every program the present parameter values. Names survive unless ClearNames is set, except
// those of programs cut off by a smaller NumPrograms.
void TDSPBasePlugin::InitPrograms(bool ClearNames) {
    TDspLockGuard lock;
    Programs.resize(static_cast<std::size_t>(std::max(NumPrograms, 0)));
    for (TDSPPluginProgram& program : Programs) {
        if (ClearNames) {
            program.Name.clear();
        }
        // Parameters without a state stay 0: with 12 parameters and 10 states the last two do.
        program.Values.assign(static_cast<std::size_t>(std::max(NumParams, 0)), 0.0f);
        for (std::size_t i = 0; i < program.Values.size() && i < ParamStates.size(); ++i) {
            program.Values[i] = ParamStates[i].Value;
        }
    }
}

void TDSPBasePlugin::SetProgram(int32_t Index) {
    if (Index < 0 || Index >= NumPrograms || Index >= static_cast<int32_t>(Programs.size())) {
        return;
    }
    fCurrentProgram = static_cast<int16_t>(Index);
    ProgramPending = true;
    // Under the lock the caller goes on to read or write this program's parameters, as the bank
    // code does, so they must be current on return; a posted update would come too late.
    if (LockDepth > 0) {
        UpdateAllParams();
    } else {
        PostProgramUpdate();
    }
}

// Unlike SetProgram, this neither applies the parameters nor posts an update; ProgramPending alone
// records that they are due.
void TDSPBasePlugin::SelectStoredProgram(int32_t Index) {
    if (Index >= 0 && Index < NumPrograms && Index < static_cast<int32_t>(Programs.size())) {
        fCurrentProgram = static_cast<int16_t>(Index);
        ProgramPending = true;
    }
}

// Works because SetProgram does not compare the new index with the old one.
void TDSPBasePlugin::ReloadProgram() {
    SetProgram(fCurrentProgram);
}

void TDSPBasePlugin::SetProgramName(int32_t Index, const std::string& Name) {
    if (Index >= 0 && Index < static_cast<int32_t>(Programs.size())) {
        Programs[static_cast<std::size_t>(Index)].Name = Name;
    }
}

std::string TDSPBasePlugin::GetProgramName(int32_t Index) {
    if (Index < 0 || Index >= static_cast<int32_t>(Programs.size())) {
        return {};
    }
    return Programs[static_cast<std::size_t>(Index)].Name;
}

// A single name that is not blank is enough to leave the bank alone; otherwise the first program
// becomes "Default".
void TDSPBasePlugin::EnsureProgramNames() {
    for (const TDSPPluginProgram& program : Programs) {
        if (!Trim(program.Name).empty()) {
            return;
        }
    }
    if (!Programs.empty()) {
        Programs.front().Name = "Default";
    }
}

void TDSPBasePlugin::GetProgramList(std::vector<std::string>& List) {
    List.clear();
    for (std::size_t i = 0; i < Programs.size(); ++i) {
        List.push_back(std::to_string(i) + "-" + Trim(GetProgramName(static_cast<int32_t>(i))));
    }
}

// Appends to List, whereas GetProgramList clears it first.
void TDSPBasePlugin::GetBankList(std::vector<std::string>& List) {
    List.push_back("0-" + BankName);
}

bool TDSPBasePlugin::CopyProgram(int32_t Target) {
    const TDSPPluginProgram* current = CurrentProgramPtr();
    if (!current || Target < 0 || Target >= NumPrograms || Target >= static_cast<int32_t>(Programs.size())) {
        return false;
    }
    // A full copy, so the name and values are still at hand after the target has been written and
    // selected. The target stays the current program.
    const TDSPPluginProgram source = *current;
    Programs[static_cast<std::size_t>(Target)].Values = source.Values;
    SetProgram(Target);
    Programs[static_cast<std::size_t>(Target)].Name = source.Name;
    return true;
}

int32_t TDSPBasePlugin::AskProgramNumber() {
    // Proposes the next program, or the one before when the last is current: of 16 programs, 3
    // proposes 4 and 15 proposes 14.
    const int32_t proposal = fCurrentProgram < NumPrograms - 1 ? fCurrentProgram + 1 : fCurrentProgram - 1;
    std::string text = std::to_string(proposal);
    if (!InputQuery("Copy Preset", "Where", text)) {
        return -1;
    }
    const std::string answer = Trim(text);
    int32_t number = -1;
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
    // The number must use up the whole answer, so "12a" is refused instead of being read as 12.
    if (answer.empty() || error != std::errc() || end != answer.data() + answer.size() || number < 0 ||
        number >= NumPrograms) {
        ShowInfo("Must be a number from 0 to " + std::to_string(NumPrograms - 1));
        return -1;
    }
    return number;
}

int32_t TDSPBasePlugin::FindEmptyProgram() const {
    const auto count = static_cast<int32_t>(std::min<std::size_t>(Programs.size(), std::max(NumPrograms, 0)));
    for (int32_t step = 0; step < count; ++step) {
        // Starts at the current program, which may itself be the empty one, and wraps: of 8
        // programs with 6 current, the order is 6, 7, 0, 1 and so on.
        const int32_t index = (std::max<int32_t>(fCurrentProgram, 0) + step) % count;
        if (Trim(Programs[static_cast<std::size_t>(index)].Name).empty()) {
            return index;
        }
    }
    return -1;
}

// Target -2 looks for an empty program, -1 asks the user, and a failed search goes on to ask as
// well. A cancelled or invalid answer comes back as -1 and ends the copy.
bool TDSPBasePlugin::CopyProgramTo(int32_t Target) {
    if (Target == -2) {
        Target = FindEmptyProgram();
        if (Target < 0) {
            ShowInfo("No empty program found. Choose an index.");
            Target = -1;
        }
    }
    if (Target == -1) {
        Target = AskProgramNumber();
    }
    if (Target < 0 || !CurrentProgramPtr()) {
        return false;
    }
    // Taken only after the questions, so the lock is not held while the user thinks.
    TDspLockGuard lock;
    return CopyProgram(Target);
}

// Index -1 stands for the current program. Declining either question keeps the old name.
bool TDSPBasePlugin::RenameProgram(int32_t Index) {
    if (Index == -1) {
        Index = fCurrentProgram;
    }
    if (Index < 0 || Index >= static_cast<int32_t>(Programs.size())) {
        return false;
    }
    std::string name = GetProgramName(Index);
    if (!InputQuery("Rename", "Preset name", name)) {
        return false;
    }
    if (Trim(name).empty() &&
        !AskYesNo("A blank preset name will cause the preset data to be lost after saving. Continue?")) {
        return false;
    }
    SetProgramName(Index, name);
    PostDisplayUpdate();
    return true;
}

void TDSPBasePlugin::ClearProgramNames() {
    if (!AskYesNo("Clear Preset/s?")) {
        return;
    }
    // Only the names go, the values stay. Program 0 is then named, so the bank does not count as
    // nameless.
    for (TDSPPluginProgram& program : Programs) {
        program.Name.clear();
    }
    if (!Programs.empty()) {
        Programs.front().Name = "Default";
    }
    PostDisplayUpdate();
}

bool TDSPBasePlugin::ScaleParameter(int32_t Index, float Factor) {
    const ParamDescriptor* desc = ValueDescriptor(Index);
    // Written as a negated comparison so that NaN is refused along with negative factors.
    if (!desc || !(Factor >= 0)) {
        return false;
    }
    const int32_t current = fCurrentProgram;
    {
        TDspLockGuard lock;
        ScalingPrograms = true;
        struct Done {
            bool& flag;
            // The destructor lowers the flag even when a call in the loop throws.
            ~Done() { flag = false; }
        } done{ScalingPrograms};
        // A global parameter has one value whatever the program: it is scaled once.
        const int32_t programs = desc->IsGlobal ? 1 : static_cast<int32_t>(Programs.size());
        for (int32_t i = 0; i < programs; ++i) {
            if (!desc->IsGlobal) {
                SetProgram(i);
            }
            SetParamNormalized(Index, GetParamNormalized(Index) * Factor);
        }
    }
    // Placed after the block, so the user's program is selected again once the flag is down and
    // the lock released.
    SetProgram(current);
    return true;
}

bool TDSPBasePlugin::ScaleParameterDialog() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < NumParams; ++i) {
        // The names are listed in parameter order, so a position in the list is also the
        // parameter's index.
        names.push_back(ParamInfo(i).Name);
    }
    int32_t param = -1;
    float factor = 0;
    return AskScaleParameter(names, param, factor) && ScaleParameter(param, factor);
}

void TDSPBasePlugin::ShowAbout() {
    ShowInfo(Description);
}

void TDSPBasePlugin::SetParamDefault(int32_t Program, int32_t Index) {
    TDspLockGuard lock;
    const ParamDescriptor* desc = ValueDescriptor(Index);
    // Writes the stored value directly, for any program and without the setter; ResetParam goes
    // through SetParamNormalized instead.
    if (float* slot = ValueSlot(Program, Index); desc && slot) {
        *slot = desc->DefaultValue;
    }
}

void TDSPBasePlugin::SetAllParamsDefault() {
    // ResetParam takes the same lock again, so the lock has to allow nested use by one thread.
    TDspLockGuard lock;
    for (int32_t i = 0; i < NumParams; ++i) {
        ResetParam(i);
    }
    ResetProgram(fCurrentProgram, true);
}

void TDSPBasePlugin::SetParamRangeDefault(int32_t First, int32_t Count) {
    TDspLockGuard lock;
    for (int32_t i = First; i < First + Count; ++i) {
        ResetParam(i);
    }
}

void TDSPBasePlugin::ResetParam(int32_t Index) {
    TDspLockGuard lock;
    if (const ParamDescriptor* desc = ValueDescriptor(Index)) {
        SetParamNormalized(Index, desc->DefaultValue);
    }
}

// Renews the program's extra data. ResetAllPrograms passes false for Notify and announces the
// change once, after its loop.
void TDSPBasePlugin::ResetProgram(int32_t Index, bool Notify) {
    ClearProgramExtra(Index);
    InitProgramExtra(Index);
    if (Notify) {
        ProgramsChanged();
    }
}

void TDSPBasePlugin::ResetAllPrograms() {
    for (int32_t i = 0; i < NumPrograms; ++i) {
        ResetProgram(i, false);
    }
    ProgramsChanged();
}
