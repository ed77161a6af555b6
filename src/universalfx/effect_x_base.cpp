/*
 * Gives effects built around one processing section their common behaviour: it hands context and
 * tempo on to Section, runs it block by block until the output has been quiet long enough to rest,
 * and converts parameter values to the units the sections take. Section may be empty when a
 * context or tempo change arrives; the change is then not passed on, and ContextChanged delivers
 * the tempo together with the context.
 */
#include "universalfx/effect_x_base.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>

TEffectXBase::TEffectXBase() {
    TempoAware = true;
}

TEffectXBase::~TEffectXBase() = default;

void TEffectXBase::UseSecondKnobStyle(std::initializer_list<int32_t> Params) {
    for (const int32_t i : Params) {
        ParamInfo(i).StyleIndex = 2;
    }
}

void TEffectXBase::UseTenthSteps(std::initializer_list<int32_t> Params) {
    for (const int32_t i : Params) {
        ParamInfo(i).Step = 0.1f;
    }
}

void TEffectXBase::ContextChanged() {
    if (!Section) {
        return;
    }
    Section->SetContext(Context);
    Section->SetTempo(static_cast<float>(Tempo));
}

void TEffectXBase::TempoChanged() {
    TSynthcardFX::TempoChanged();
    if (Section) {
        Section->SetTempo(static_cast<float>(Tempo));
    }
}

// The quiet test only counts towards the rest: a block the section made is handed on as it is,
// however quiet, so that a soft passage or the end of a tail keeps its sound.
void TEffectXBase::ProcessSamples() {
    Processed = false;
    double* out = Outputs[0].Output->OutputBuffer.data();
    const auto values = static_cast<std::size_t>(Context->StereoLength);
    // Compared as unsigned, a negative count becomes a huge number and therefore rests too.
    if (static_cast<uint32_t>(IdleBlocks) < static_cast<uint32_t>(kRestBlocks)) {
        Section->ProcessInterleaved(reinterpret_cast<const StereoFrame*>(Inputs[0].Input->SumBuffer.data()),
                                    reinterpret_cast<StereoFrame*>(out));
        Processed = std::any_of(out, out + values, [](double v) { return std::abs(v) > kQuietLevel; });
    } else {
        std::fill(out, out + values, 0.0);
    }
    if (Processed) {
        IdleBlocks = 0;
    }
    ++IdleBlocks;
}

std::vector<TUnitPanel> TEffectXBase::EditorPanels() const {
    TUnitPanel panel = UnitPanel(PluginName.c_str(), 150);
    ++panel.Top;
    return {panel};
}

int32_t TEffectXBase::ControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value,
                                        int32_t Param, const std::vector<std::string>& Texts) {
    int32_t found = -1;
    double plain = 0;
    if (!MapControllerToParam(Kind, Number, Value, found, plain)) {
        Text = "---";
        return 1;
    }
    if (Number != Param) {
        return TSynthcardFX::GetControllerDisplay(Kind, Number, Text, Value);
    }
    // Rounds to the nearest entry, so 1.6 shows Texts[2]. A choice outside the list gives an empty
    // text and still returns 1.
    const long choice = std::lround(plain);
    Text = choice >= 0 && choice < static_cast<long>(Texts.size()) ? Texts[static_cast<std::size_t>(choice)]
                                                                   : std::string();
    return 1;
}

double TEffectXBase::Gain(float Value) {
    // The value is in thousandths, so 500 is passed on as 0.5.
    return ParamToGain(static_cast<double>(Value * 0.001f));
}

float TEffectXBase::Balance(float Value) {
    // A value of 200 becomes 1, and -100 becomes -0.5.
    return Value * 0.005f;
}

double TEffectXBase::LfoFrequency(float Note) {
    // An LFO that steps once per millisecond block on a 10 kHz context runs at a tenth of its set
    // frequency; the factor cancels that, so 2 Hz is set as 20.
    return NoteToFrequency(Note) * 10;
}

void TEffectXBase::SetFilter(TDSPMultiFilter& Filter, TFilterSetting Setting, float Value) {
    if (Setting == kFilterType) {
        Filter.SetFilterType(Value);
        return;
    }
    // The type goes to the outer object and is handled before this test. The other settings need
    // the inner filter; without one they are dropped, not kept for later, and must be sent again.
    if (!Filter.Filter) {
        return;
    }
    switch (Setting) {
    case kFilterCutoff:
        Filter.Filter->SetCutoff(Value);
        break;
    case kFilterQ:
        Filter.Filter->SetResonance(Value * 0.001f);
        break;
    case kFilterBandwidth:
        Filter.Filter->SetBandwidth(Value * 0.001f);
        break;
    default:
        break;
    }
}
