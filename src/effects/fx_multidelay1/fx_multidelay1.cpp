#include "effects/fx_multidelay1/fx_multidelay1.h"

#include "dsp/loop_gain.h"
#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"
#include "effects/unit_hints.h"

#include <algorithm>
#include <cmath>

namespace FXMultiDelay1 {

namespace {

using U = TSynthCardEffect;
using TNames = const char* const[U::kLines];

constexpr TNames kLengthNames{"Length1", "Length2", "Length3", "Length4"};
constexpr TNames kFeedbackNames{"Feedback1", "Feedback2", "Feedback3", "Feedback4"};
constexpr TNames kPanNames{"Pan1", "Pan2", "Pan3", "Pan4"};
constexpr TNames kModAmtNames{"Pan1ModAmt", "Pan2ModAmt", "Pan3ModAmt", "Pan4ModAmt"};
constexpr TNames kModFrqNames{"Pan1ModFrq", "Pan2ModFrq", "Pan3ModFrq", "Pan4ModFrq"};
constexpr TNames kFilterNames{"Filter1", "Filter2", "Filter3", "Filter4"};
constexpr TNames kFilterTypeNames{"Filter Type1", "Filter Type2", "Filter Type3", "Filter Type4"};
constexpr TNames kCutoffNames{"Cutoff1", "Cutoff2", "Cutoff3", "Cutoff4"};
constexpr TNames kQNames{"Q1", "Q2", "Q3", "Q4"};
constexpr TNames kBandwidthNames{"Bandwidth1", "Bandwidth2", "Bandwidth3", "Bandwidth4"};
constexpr const char* kRouteNames[U::kRoutes]{"Dly1To2", "Dly1To3", "Dly1To4", "Dly2To1",
                                              "Dly2To3", "Dly2To4", "Dly3To1", "Dly3To2",
                                              "Dly3To4", "Dly4To1", "Dly4To2", "Dly4To3"};
constexpr const char* kRouteCaptions[U::kRoutes]{"1>2", "1>3", "1>4", "2>1", "2>3", "2>4",
                                                 "3>1", "3>2", "3>4", "4>1", "4>2", "4>3"};

// The table is built row by row: most rows come once per line, alike but for name and panel.
struct TRows {
    std::array<TUnitParam, U::kParamCount - U::kDry> Rows{};
    std::size_t Count = 0;

    constexpr void Add(const TUnitParam& Row) { Rows[Count++] = Row; }
    // Row for each line k: index Row.Index + k, named Names[k], on Panel(k).
    constexpr void AddPerLine(TUnitParam Row, TNames& Names, int32_t (*Panel)(int32_t)) {
        const int32_t first = Row.Index;
        for (int32_t k = 0; k < U::kLines; ++k) {
            Row.Index = first + k;
            Row.Name = Names[k];
            Row.Panel = Panel(k);
            Add(Row);
        }
    }
};

constexpr auto MakeParams() {
    constexpr int32_t kAny = 0; // panel and name given per line
    TRows t;
    t.Add({U::kDry, "Dry Out", 60, -200, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 190, "Dry", 0});
    t.Add({U::kWet, "Wet Out", 60, -200, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 146, "Wet", 0});
    t.Add({U::kUnit, "Length Unit", 16, 0, 1, 1, 0, kLengthUnitHint, kChoiceField, kUnitPanel, 36, 36, "Unit",
           0x22});
    t.AddPerLine({U::kLength1, "", 8, 1, 4096, 90, 0, kLengthHint, kKnob, kAny, 36, 10, "Len", 0},
                 kLengthNames, U::DelayPanel);
    t.AddPerLine({U::kFeedback1, "", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kAny, 36, 54, "Fbk", 0},
                 kFeedbackNames, U::DelayPanel);
    t.AddPerLine({U::kPan1, "", 30, 0, 127, 64, 0, "", kKnob, kAny, 98, 10, "Pan", 0}, kPanNames,
                 U::DelayPanel);
    t.AddPerLine({U::kPanModAmt1, "", 59, -1000, 1000, 0, 0, "ModAmt", kKnob, kAny, 36, 98, "ModAmt", 0},
                 kModAmtNames, U::DelayPanel);
    t.AddPerLine({U::kPanModFrq1, "", 59, 0, 212, 176, 0, "ModFrq", kKnob, kAny, 36, 142, "ModFrq", 0},
                 kModFrqNames, U::DelayPanel);
    // Each routing knob sits on the panel of the line it feeds, three in a row.
    for (int32_t r = 0; r < U::kRoutes; ++r) {
        t.Add({U::kRoute + r, kRouteNames[r], 60, -1000, 1000, 0, 0, "", kKnob, U::DelayPanel(r / 3), 98,
               54 + 44 * (r % 3), kRouteCaptions[r], 0});
    }
    t.AddPerLine({U::kFilter1, "", 11, 0, 1, 0, 0, "", kChoiceField, kAny, 24, 6, "", 0}, kFilterNames,
                 U::FilterPanel);
    t.AddPerLine({U::kFilterType1, "", 39, 0, 50, 0, 1, "Filter type", kChoiceField, kAny, 54, 6, "Type", 0},
                 kFilterTypeNames, U::FilterPanel);
    t.AddPerLine({U::kCutoff1, "", 49, 10, 16384, 4096, 1, kCutoffHint, kKnob, kAny, 26, 80, "C", 0},
                 kCutoffNames, U::FilterPanel);
    t.AddPerLine({U::kQ1, "", 59, 1, 1000, 1, 1, "Filter Resonance or Q", kKnob, kAny, 92, 22, "Q", 0},
                 kQNames, U::FilterPanel);
    t.AddPerLine({U::kBandwidth1, "", 59, 1, 1000, 1, 1, "Filter Bandwidth - for bandpass and notch filters",
                  kKnob, kAny, 92, 68, "B", 0},
                 kBandwidthNames, U::FilterPanel);
    return t.Rows;
}

constexpr auto kParams = MakeParams();

} // namespace

void TMultiLine::MovePan() {
    // A parabola through 0 at phases 0 and +-2: a sine-like swing of period 4.
    const double swing = Phase * (2 - std::abs(Phase)) * Depth;
    Phase += Step;
    if (Phase > 2) {
        Phase -= 4;
    }
    const double pan = std::clamp(BasePan + swing, 0.0, 1.0);
    LeftGain = 1 - pan;
    RightGain = pan;
}

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXMultiDelay1"));
    SetLevelParams(kDry, kWet);
    for (TMultiLine& line : Lines) {
        line.Filters.SetContext(Context);
    }
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    static constexpr const char* kCaptions[kLines] = {"Delay1", "Delay2", "Delay3", "Delay4"};
    constexpr int32_t kDelayHeight = 150;
    constexpr int32_t kFilterWidth = 130;
    constexpr int32_t kFilterHeight = 146;
    const TUnitPanel unit = UnitPanel("Multi-Delay", 80);
    const int32_t width = unit.Width / 2 - 2;
    std::vector<TUnitPanel> panels{unit};
    for (int32_t line = 0; line < kLines; ++line) {
        const int32_t left = unit.Left + (line % 2) * (width + 2);
        const int32_t top = unit.Top + unit.Height + 1 + (line / 2) * (kDelayHeight + 1);
        panels.push_back({kCaptions[line], kBodyPanel, left, top, width, kDelayHeight});
        panels.push_back({"Flt", DelayPanel(line), width - kFilterWidth - 2, 2, kFilterWidth, kFilterHeight});
    }
    return panels;
}

void TSynthCardEffect::ContextChanged() {
    TSynthCardDelay::ContextChanged();
    for (TMultiLine& line : Lines) {
        line.Filters.SetContext(Context);
    }
    UpdateLoop();
}

void TSynthCardEffect::ProgramLoaded(int32_t Index, int32_t Version) {
    TSynthCardDelay::ProgramLoaded(Index, Version);
    RoundOldLengths(Index, Version, kUnit, {kLength1, kLength1 + 1, kLength1 + 2, kLength1 + 3});
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    if (Index == kUnit) {
        UpdateLength();
    } else if (Index >= kRoute && Index < kFilter1) {
        // "Dly"X"To"Y adds line Y's output into line X.
        const int32_t route = Index - kRoute;
        const int32_t to = route / (kLines - 1);
        const int32_t slot = route % (kLines - 1);
        const int32_t from = slot < to ? slot : slot + 1;
        Route[static_cast<std::size_t>(to)][static_cast<std::size_t>(from)] = value * 0.001;
        Routed = std::any_of(Route.begin(), Route.end(), [](const auto& Gains) {
            return std::any_of(Gains.begin(), Gains.end(), [](double Gain) { return Gain != 0.0; });
        });
    } else if (Index >= kLength1 && Index < kParamCount) {
        SetLineParameter(Index, value);
    }
    if ((Index >= kFeedback1 && Index < kPan1) || Index >= kRoute) {
        UpdateLoop();
    }
}

void TSynthCardEffect::UpdateLoop() {
    // A frame adds into each line, in line order, what the others route into it, lines before it
    // giving their new values: the values after the routing are (I - Lower)^-1 (I + Upper) times
    // those before, Lower and Upper the routes from earlier and from later lines. Taken at their
    // magnitudes this bounds every sign and length.
    using TGains = TNetworkGains<kLines>;
    TGains routed{};
    for (std::size_t k = 0; k < kLines; ++k) {
        routed[k][k] = 1.0;
        for (std::size_t j = 0; j < kLines; ++j) {
            const double route = std::abs(Route[k][j]);
            // Row k: its own value, the later lines' old values, and the earlier lines' routed
            // values, worked out already.
            for (std::size_t m = 0; m < kLines; ++m) {
                routed[k][m] += route * (j < k ? routed[j][m] : (j == m ? 1.0 : 0.0));
            }
        }
    }
    TGains unfiltered{};
    TGains filtered{};
    for (std::size_t k = 0; k < kLines; ++k) {
        const TMultiLine& line = Lines[k];
        const double filter = line.FilterOn ? line.Filters.LoopGain() : 1.0;
        for (std::size_t m = 0; m < kLines; ++m) {
            unfiltered[k][m] = line.Feedback * routed[k][m];
            filtered[k][m] = unfiltered[k][m] * filter;
        }
    }
    const std::array<double, kLines> factors = HeldLoopScales(filtered, unfiltered);
    for (std::size_t k = 0; k < kLines; ++k) {
        Lines[k].LoopFactor = factors[k];
    }
}

void TSynthCardEffect::SetLineParameter(int32_t Index, float Value) {
    const int32_t first = Index < kRoute ? kLength1 : kFilter1;
    const int32_t group = first + (Index - first) / kLines * kLines;
    const int32_t k = (Index - first) % kLines;
    TMultiLine& line = Lines[static_cast<std::size_t>(k)];
    switch (group) {
    case kLength1:
        UpdateLineLength(k);
        break;
    case kFeedback1:
        line.Feedback = FeedbackFactor(Value);
        break;
    case kPan1:
        line.BasePan = FeedbackFactor(Value); // the same single-precision 1/127
        break;
    case kPanModAmt1:
        line.Depth = Value * 0.001;
        break;
    case kPanModFrq1:
        line.Step = ScaledNoteFrequency(Value - 104, Context->InvControlRate);
        break;
    case kFilter1:
        line.FilterOn = Value > 0;
        break;
    default:
        line.Filters.Set(static_cast<TFilterPair::TSetting>((group - kFilterType1) / kLines), Value);
        break;
    }
}

void TSynthCardEffect::UpdateLineLength(int32_t Line) {
    TMultiLine& line = Lines[static_cast<std::size_t>(Line)];
    line.WantedLength = static_cast<uint32_t>(ParamTimeToSamples(kLength1 + Line, kUnit));
    line.ResizePending = true;
}

void TSynthCardEffect::UpdateLength() {
    for (int32_t k = 0; k < kLines; ++k) {
        UpdateLineLength(k);
    }
}

void TSynthCardEffect::UpdateBuffers() {
    for (TMultiLine& line : Lines) {
        if (!line.ResizePending) {
            continue;
        }
        line.ResizePending = false;
        // Below a thousand samples a second a millisecond holds no whole sample; the line keeps one.
        const uint32_t wanted = std::max<uint32_t>(line.WantedLength, 1);
        if (line.Pos >= wanted) {
            line.Pos = 0;
        }
        if (wanted != line.Length) {
            line.Length = wanted;
            line.Left.assign(wanted, 0.0);
            line.Right.assign(wanted, 0.0);
            BuffersChanged = true;
        }
    }
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const auto frames = static_cast<uint32_t>(Context->BlockLength);
    // One channel of a frame, Values holding each line's value at its position: the lines heard
    // at their gains plus the dry input; then each line in turn takes the input and what the
    // others route into it (a line updated before it gives its new value).
    auto mix = [this](std::array<double, kLines>& Values, double In, double TMultiLine::*Gain) {
        double wet = 0.0;
        for (std::size_t k = 0; k < kLines; ++k) {
            wet += Values[k] * Lines[k].*Gain;
        }
        const double out = wet * Wet + In * Dry;
        static_assert(kLines == 4);
        for (std::size_t k = 0; k < kLines; ++k) {
            if (Routed) {
                // Written out rather than looped, so that the values stay in registers; the gain
                // of a line into itself stays 0.
                const std::array<double, kLines>& gain = Route[k];
                Values[k] += In + Values[0] * gain[0] + Values[1] * gain[1] + Values[2] * gain[2] +
                             Values[3] * gain[3];
            } else {
                Values[k] += In;
            }
        }
        return out;
    };
    // The block goes in runs in which no line reaches its end, so positions wrap once a run; each
    // frame works on the lines' values in locals and stores them once.
    for (uint32_t done = 0; done < frames;) {
        uint32_t run = frames - done;
        std::array<double*, kLines> left{};
        std::array<double*, kLines> right{};
        for (std::size_t k = 0; k < kLines; ++k) {
            run = std::min(run, Lines[k].Length - Lines[k].Pos);
            left[k] = Lines[k].Left.data() + Lines[k].Pos;
            right[k] = Lines[k].Right.data() + Lines[k].Pos;
        }
        for (uint32_t n = 0; n < run; ++n) {
            if (ControlDue()) {
                for (TMultiLine& line : Lines) {
                    line.MovePan();
                }
            }
            ++UpdateCounter;
            std::array<double, kLines> l{};
            std::array<double, kLines> r{};
            for (std::size_t k = 0; k < kLines; ++k) {
                l[k] = left[k][n];
                r[k] = right[k][n];
            }
            const std::size_t i = 2 * (done + n);
            out[i] = mix(l, in[i], &TMultiLine::LeftGain);
            out[i + 1] = mix(r, in[i + 1], &TMultiLine::RightGain);
            for (std::size_t k = 0; k < kLines; ++k) {
                TMultiLine& line = Lines[k];
                const double feedback = line.Feedback * line.LoopFactor;
                l[k] *= feedback;
                r[k] *= feedback;
                if (line.FilterOn) {
                    l[k] = line.Filters.Left(l[k]);
                    r[k] = line.Filters.Right(r[k]);
                }
                left[k][n] = std::clamp(l[k], -kLineLimit, kLineLimit);
                right[k][n] = std::clamp(r[k], -kLineLimit, kLineLimit);
            }
        }
        done += run;
        for (TMultiLine& line : Lines) {
            line.Pos += run;
            if (line.Pos == line.Length) {
                line.Pos = 0;
            }
        }
    }
    Processed = true;
}

} // namespace FXMultiDelay1

TDSPPLuginX* const* CreateFXMultiDelay1() {
    return (new FXMultiDelay1::TSynthCardEffect())->GetPluginHandle();
}
