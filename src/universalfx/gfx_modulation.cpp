#include "base/message_boxes.h"
#include "dsp/numeric_helpers.h"
#include "engine/postback.h"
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

// Cutoff, resonance or bandwidth (argument Part 0, 1, 2) of the filter a wrapper holds, when it holds one.
void SetFilterValue(TDSPMultiFilter& Filter, int32_t Part, double Value) {
    if (!Filter.Filter) {
        return;
    }
    switch (Part) {
    case 0:
        Filter.Filter->SetCutoff(Value);
        break;
    case 1:
        Filter.Filter->SetResonance(Value);
        break;
    default:
        Filter.Filter->SetBandwidth(Value);
        break;
    }
}

void ShowFilterFault(void*, const TPostbackRecord&) {
    ShowMessage("DEBUG EXCEPTION SynthCardGFXSynth 4420");
}

} // namespace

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
    float base = BaseValue[static_cast<std::size_t>(Id)];
    const int16_t left = kGfxTwinMap.LeftOf[static_cast<std::size_t>(Id)];
    if (left >= 0) {
        const uint8_t mode = ChannelModeOf(Id);
        if (Id == kRightDrive ? mode == 1 : mode != 0) {
            base = BaseValue[static_cast<std::size_t>(left)];
        }
    }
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
    // The section filters: three values (cutoff, resonance, bandwidth) from a first identifier.
    struct TFilterRange {
        int32_t First;
        TDSPMultiFilter* Filter;
    };
    const TFilterRange filters[] = {
        {26, &Reverb().Filter1},     {31, &Reverb().Filter2},     {45, &Distortion().Filter1},
        {50, &Distortion().Filter2}, {55, &Distortion().Filter3}, {60, &Distortion().Filter4},
        {112, &Delay().Filter1},     {116, &Delay().Filter2},
    };
    for (const TFilterRange& range : filters) {
        if (Id >= range.First && Id < range.First + 3) {
            SetFilterValue(*range.Filter, Id - range.First, Value);
            return;
        }
    }
    if (Id >= 156 && Id <= 195) {
        const int32_t filter = (Id - 156) / 5;
        auto& bank = filter >= TZulkXFilter::kMaxFilters ? XFilter().RightSlots : XFilter().LeftSlots;
        // Within a filter: length, type, then cutoff, resonance, bandwidth.
        SetFilterValue(bank[static_cast<std::size_t>(filter % TZulkXFilter::kMaxFilters)].Filter,
                       (Id - 156) % 5 - 2, Value);
        return;
    }
    const auto f = static_cast<float>(Value);
    switch (Id) {
    case 19:
        Reverb().SetWetGain(Value);
        break;
    case 34:
        Reverb().SetDryGain(Value);
        break;
    case 20:
        Reverb().SetPan(Value);
        break;
    case 21:
        Reverb().SetMix(Value);
        break;
    case 16:
        Reverb().SetFeedback(Value);
        break;
    case 36:
        Distortion().SetWetGain(Value);
        break;
    case 73:
        Distortion().SetDryGain(Value);
        break;
    case 37:
        Distortion().SetPan(Value);
        break;
    case 38:
        Distortion().SetMix(Value);
        break;
    case 41:
        Distortion().SetDriveLeft(Value);
        break;
    case 42:
        Distortion().SetDriveRight(Value);
        break;
    case 63:
        Distortion().SetSurround(Value);
        break;
    case 69:
        Distortion().SetClipThreshold(Value);
        break;
    case 70:
        Distortion().SetClipTo(Value);
        break;
    case 75:
        Phaser().SetWetGain(Value);
        break;
    case 98:
        Phaser().SetDryGain(Value);
        break;
    case 76:
        Phaser().SetPan(Value);
        break;
    case 77:
        Phaser().SetMix(Value);
        break;
    case 80:
        Phaser().SetPhaseLeft(f);
        break;
    case 81:
        Phaser().SetPhaseRight(f);
        break;
    case 82:
        Phaser().SetDepthLeft(f);
        break;
    case 83:
        Phaser().SetDepthRight(f);
        break;
    case 84:
        Phaser().SetFeedbackLeft(f);
        break;
    case 85:
        Phaser().SetFeedbackRight(f);
        break;
    case 86:
        Phaser().SetLeftToRight(f);
        break;
    case 87:
        Phaser().SetRightToLeft(f);
        break;
    case 96:
        Phaser().SetShift(f);
        break;
    case 90:
        Phaser().Lfo1.SetAmplitude(Value);
        break;
    case 91:
        Phaser().Lfo2.SetAmplitude(Value);
        break;
    case 92:
        Phaser().Lfo1.SetFrequency(Value);
        break;
    case 93:
        Phaser().Lfo2.SetFrequency(Value);
        break;
    case 102:
        Delay().SetWetGain(Value);
        break;
    case 123:
        Delay().SetDryGain(Value);
        break;
    case 121:
        Delay().SetPan(Value);
        break;
    case 101:
        Delay().SetMix(Value);
        break;
    case 107:
        Delay().SetLeftToRight(f);
        break;
    case 108:
        Delay().SetRightToLeft(f);
        break;
    case 109:
        Delay().SetFeedbackLeft(f);
        break;
    case 110:
        Delay().SetFeedbackRight(f);
        break;
    case 125:
        Chorus().SetWetGain(Value);
        break;
    case 152:
        Chorus().SetDryGain(Value);
        break;
    case 126:
        Chorus().SetPan(Value);
        break;
    case 127:
        Chorus().SetMix(Value);
        break;
    case 133:
        Chorus().SetFeedbackLeft(f);
        break;
    case 134:
        Chorus().SetFeedbackRight(f);
        break;
    case 135:
        Chorus().SetLeftToRight(f);
        break;
    case 136:
        Chorus().SetRightToLeft(f);
        break;
    case 141:
    case 142:
    case 143:
    case 144:
        Chorus().Lfo(Id - 141).SetAmplitude(Value);
        break;
    case 145:
    case 146:
    case 147:
    case 148:
        Chorus().Lfo(Id - 145).SetFrequency(Value);
        break;
    case 200:
        XFilter().SetWetGain(Value);
        break;
    case 204:
        XFilter().SetDryGain(Value);
        break;
    case 201:
        XFilter().SetPan(Value);
        break;
    case 196:
        XFilter().SetMix(Value);
        break;
    case 206:
        Eq().SetWetGain(Value);
        break;
    case 222:
        Eq().SetDryGain(Value);
        break;
    case 207:
        Eq().SetPan(Value);
        break;
    case 208:
        Eq().SetMix(Value);
        break;
    case 211:
        Eq().EqLeft.SetLowGain(Value);
        break;
    case 212:
        Eq().EqLeft.SetMidGain(Value);
        break;
    case 213:
        Eq().EqLeft.SetHighGain(Value);
        break;
    case 214:
        Eq().EqLeft.SetFrequency(Value);
        break;
    case 215:
        Eq().EqLeft.SetQ(Value);
        break;
    case 216:
        Eq().EqRight.SetLowGain(Value);
        break;
    case 217:
        Eq().EqRight.SetMidGain(Value);
        break;
    case 218:
        Eq().EqRight.SetHighGain(Value);
        break;
    case 219:
        Eq().EqRight.SetFrequency(Value);
        break;
    case 220:
        Eq().EqRight.SetQ(Value);
        break;
    case 224:
    case 225:
    case 226:
    case 227:
    case 228:
    case 229:
        Lfo(Id - 224).SetFrequency(Value);
        break;
    case 230:
    case 231:
    case 232:
    case 233:
    case 234:
    case 235:
        Lfo(Id - 230).SetAmplitude(Value);
        break;
    default:
        break;
    }
}
