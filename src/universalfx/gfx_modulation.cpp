/*
 * Lets LFOs move the effect's parameters. Sixteen slots of three parameters each hold a source, a
 * destination and an amount; ApplyModulation sums the contributions by identifier, and RunHandler
 * scales the destination's base value by that sum and sends it to the handler GfxTargetHandler
 * finds. The base values are not written here, so when modulation goes off or a slot moves to
 * another destination, a call of ParameterChanged brings the plain value back.
 */
#include "base/message_boxes.h"
#include "dsp/numeric_helpers.h"
#include "engine/postback.h"
#include "universalfx/gfx_param_handlers.h"
#include "universalfx/gfx_synth.h"
#include "universalfx/gfx_twins.h"

#include <algorithm>

namespace {

constexpr int32_t kModulationOn = 223;
constexpr int32_t kSlotParamsFirst = 242;
constexpr int32_t kModSlots = 16;
// The distortion's right filter 1: its cutoff handler reports a failing setter.
constexpr int32_t kRightFilter1Cutoff = 55;
constexpr int32_t kRightDrive = 42;

void ShowFilterFault(void*, const TPostbackRecord&) {
    ShowMessage("DEBUG EXCEPTION SynthCardGFXSynth 4420");
}

} // namespace

// Inverts ParamOfId, so that a parameter index leads back to its identifier. Indices that no
// identifier maps to keep -1, and if two identifiers share an index the higher one wins.
void TSynthcardGFXSynth::BuildModulationTargets() {
    IdOfParam.assign(static_cast<std::size_t>(std::max(NumParams, 0)), int16_t{-1});
    for (int32_t id = 0; id < kGfxEngineParams; ++id) {
        const int16_t param = ParamOfId[static_cast<std::size_t>(id)];
        if (param >= 0 && param < NumParams) {
            IdOfParam[static_cast<std::size_t>(param)] = static_cast<int16_t>(id);
        }
    }
    ModTargetCount = kGfxModTargets;
    TargetTouched.fill(0);
}

void TSynthcardGFXSynth::ApplyModulation() {
    if (IdInt(kModulationOn) != 0) {
        ModulationWasOn = true;
        for (auto& lfo : fLfos) {
            lfo->ProcessSample();
        }
        // Sums are kept by identifier, so slots with the same destination add up: 0.2 and 0.3 give
        // 0.5, and RunHandler then sets 1.5 times the base.
        ModSum.fill(0.0f);
        TargetTouched.fill(0);
        for (int32_t k = 0; k < kModSlots; ++k) {
            const int32_t first = kSlotParamsFirst + 3 * k;
            const int32_t source = IdInt(first);
            const int32_t target = IdInt(first + 1);
            // A destination past the list reaches nothing.
            if (source <= 0 || target <= 0 || target >= ModTargetCount) {
                continue;
            }
            // Marked even when the source is past the LFOs and adds 0; the destination is then
            // still set, to its base value.
            TargetTouched[static_cast<std::size_t>(target)] = 1;
            const int16_t id = kGfxModTargetTable[static_cast<std::size_t>(target)].Id;
            const double m = source <= kLfos ? Lfo(source - 1).Output : 0.0;
            ModSum[static_cast<std::size_t>(id)] +=
                static_cast<float>(ParamToGain(IdInt(first + 2) * 0.001) * m);
        }
        for (int32_t t = 1; t < ModTargetCount; ++t) {
            if (TargetTouched[static_cast<std::size_t>(t)] != 0) {
                const int16_t id = kGfxModTargetTable[static_cast<std::size_t>(t)].Id;
                RunHandler(id, ModSum[static_cast<std::size_t>(id)]);
            }
        }
    } else if (ModulationWasOn) {
        // Runs once after modulation goes off: the slots' destinations are set again from their
        // own parameters, and clearing the flag below stops a repeat on later calls.
        for (int32_t k = 0; k < kModSlots; ++k) {
            const int32_t destination = kSlotParamsFirst + 3 * k + 1;
            const int32_t target = IdInt(destination);
            if (ParamOfId[static_cast<std::size_t>(destination)] >= 0 && target > 0 &&
                target < ModTargetCount) {
                const int16_t id = kGfxModTargetTable[static_cast<std::size_t>(target)].Id;
                ParameterChanged(ParamOfId[static_cast<std::size_t>(id)]);
            }
        }
        ModulationWasOn = false;
    }
}

void TSynthcardGFXSynth::SlotChanged(int32_t Id) {
    const int32_t r = Id - kSlotParamsFirst;
    if (r % 3 == 2) {
        return; // amounts are read every block
    }
    // A change of source or of destination leads to the slot's destination: for Id 245, r is 3 and
    // r % 3 is 0, so the destination is 246.
    const int32_t destination = Id - r % 3 + 1;
    const int32_t target = IdInt(destination);
    if (target < 0) {
        return;
    }
    const int16_t now =
        target < ModTargetCount ? kGfxModTargetTable[static_cast<std::size_t>(target)].Id : int16_t{0};
    int16_t& last = SlotTarget[static_cast<std::size_t>(Id)];
    if (now == last) {
        return;
    }
    const int16_t old = last;
    last = now;
    if (old > 0) {
        // The target the slot reached before gets its own value back.
        ParameterChanged(ParamOfId[static_cast<std::size_t>(old)]);
    }
}

void TSynthcardGFXSynth::RunHandler(int32_t Id, double X) {
    // A right-hand parameter that follows its left twin starts from the left's base value. The
    // right drive does so in mode 1 alone, the others in any nonzero mode.
    float base = BaseValue[static_cast<std::size_t>(Id)];
    const int16_t left = kGfxTwinMap.LeftOf[static_cast<std::size_t>(Id)];
    if (left >= 0) {
        const uint8_t mode = ChannelModeOf(Id);
        if (Id == kRightDrive ? mode == 1 : mode != 0) {
            base = BaseValue[static_cast<std::size_t>(left)];
        }
    }
    // X is relative: 0 leaves the base as it is, 0.5 turns 0.4 into 0.6, and -1 gives 0.
    const double value = (X + 1.0) * base;
    if (Id == kRightFilter1Cutoff) {
        try {
            SetTarget(Id, value);
        } catch (...) {
            ReportFilterFault();
            return;
        }
    } else {
        SetTarget(Id, value);
    }
    const int16_t right = kGfxTwinMap.RightOf[static_cast<std::size_t>(Id)];
    if (right >= 0 && ChannelModeOf(Id) == 1) {
        RunHandler(right, X);
    }
}

void TSynthcardGFXSynth::ReportFilterFault() {
    // Told once per unit, on the window thread: this runs on the processing thread inside the
    // DSP lock, where a message box would stop the audio.
    if (fFilterFaultReported) {
        return;
    }
    fFilterFaultReported = true;
    // The call needs nothing of the unit, so it may outlive it.
    PostbackCall(0, nullptr, {&ShowFilterFault, nullptr}, 0, 0);
}

void TSynthcardGFXSynth::SetTarget(int32_t Id, double Value) {
    // The handler gets its position in the run, not the identifier. Identifiers without a target
    // row have an empty handler and are passed over.
    if (const TGfxTargetEntry& entry = GfxTargetHandler(Id); entry.Handler) {
        entry.Handler(*this, Id - entry.First, Value);
    }
}
