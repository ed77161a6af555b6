/*
 * Mixes the dry input with the plain sum of three interpolated reads from a line per channel.
 * ProcessSamples brings the buffers up to date and hands the block to RunBetweenUpdates, which
 * calls ControlTick for the modulation and RunFrames for the audio. ControlTick sets ReadPos from
 * the LFO phases and WritePos; RunFrames then moves both positions on by one for each frame. The
 * positions are members, so they carry over from one run or block to the next.
 */
#include "effects/fx_chorus3/fx_chorus3.h"

#include "effects/effect_family.h"
#include "effects/swept_loop_filter.h"
#include "effects/unit_hints.h"
#include "platform/rounding.h"

namespace FXChorus3 {

namespace {

using U = TSynthCardEffect;
constexpr int32_t kTop = 36;
constexpr const char* kSpeedHint = "Modulator Speed";
constexpr const char* kAmountHint = "Modulator Amount";
constexpr uint32_t kLineMs = 100;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 65, 0, kDryHint, kKnob, kUnitPanel, kTop, 54, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kTop, 8, "Wet", 0},
    {U::kBaseDelay, "BaseDelay", 21, 0, 999, 50, 0, kSpeedHint, kKnob, kUnitPanel, kTop, 376, "BaseDly", 0},
    {U::kSpeed1, "Mod1Spd", 59, 0, 212, 176, 0, kSpeedHint, kKnob, kUnitPanel, kTop, 146, "M1Spd", 0},
    {U::kSpeed1 + 1, "Mod2Spd", 59, 0, 212, 176, 0, kSpeedHint, kKnob, kUnitPanel, kTop, 238, "M2Spd", 0},
    {U::kSpeed1 + 2, "Mod3Spd", 59, 0, 212, 176, 0, kSpeedHint, kKnob, kUnitPanel, kTop, 330, "M3Spd", 0},
    {U::kAmount1, "Mod1Amt", 60, -1000, 1000, 100, 0, kAmountHint, kKnob, kUnitPanel, kTop, 100, "M1Amt", 0},
    {U::kAmount1 + 1, "Mod2Amt", 60, -1000, 1000, 100, 0, kAmountHint, kKnob, kUnitPanel, kTop, 192, "M2Amt",
     0},
    {U::kAmount1 + 2, "Mod3Amt", 60, -1000, 1000, 100, 0, kAmountHint, kKnob, kUnitPanel, kTop, 284, "M3Amt",
     0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXChorus3"));
    SetLevelParams(kDry, kWet);
    // No length parameters are set here, so the line length comes from this constant and no knob
    // changes it.
    LengthMultiple = kLineMs;
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    if (Index == kBaseDelay) {
        // Tenths of a sample: 50 on the knob gives 5 samples. The sample rate does not enter, so
        // the same setting is a shorter time at a higher rate.
        BaseDelay = value * 0.1;
    } else if (Index >= kSpeed1 && Index < kSpeed1 + kTaps) {
        Step[static_cast<std::size_t>(Index - kSpeed1)] = TSweptLoopFilter::LfoStep(value, *Context);
    } else if (Index >= kAmount1 && Index < kAmount1 + kTaps) {
        Amount[static_cast<std::size_t>(Index - kAmount1)] = value * 0.1;
    }
}

void TSynthCardEffect::ControlTick() {
    const double size = LineSize;
    for (std::size_t t = 0; t < kTaps; ++t) {
        // Adding 1 moves the sine to the range 0 to 2, so a positive amount only lengthens the
        // delay. With BaseDelay 5 and Amount 10 the tap sweeps from 5 to 25 samples; with Amount
        // -10 it sweeps from 5 down to -15, which lies ahead of the write position.
        TapDelay[t] = (TSweptLoopFilter::NextSine(Phase[t], Step[t]) + 1) * Amount[t] + BaseDelay;
        double pos = WritePos - TapDelay[t];
        // LineSize must be above 0, or this loop would not end. The second loop has to follow: a
        // tiny negative position plus the size can round to the size itself, one past the last
        // cell.
        while (pos < 0) {
            pos += size;
        }
        while (pos >= size) {
            pos -= size;
        }
        ReadPos[t] = pos;
    }
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    // First counts frames, while the buffers hold left and right in turn, hence the factor of 2.
    RunBetweenUpdates(
        Context->BlockLength, [this] { ControlTick(); },
        [&](int32_t First, int32_t Count) { RunFrames(in + 2 * First, out + 2 * First, Count); });
}

void TSynthCardEffect::RunFrames(const double* In, double* Out, int32_t Frames) {
    const double* left = LeftLine.data();
    const double* right = RightLine.data();
    const auto size = static_cast<int32_t>(LineSize);
    for (int32_t n = 0; n < Frames; ++n) {
        double wetL = 0.0;
        double wetR = 0.0;
        for (double& pos : ReadPos) {
            const int32_t i = FastTrunc2(pos);
            const double f = pos - i;
            // The neighbour of the last cell is the first one: in a line of 4410, position 4409.25
            // mixes 0.75 of cell 4409 with 0.25 of cell 0.
            const int32_t next = i + 1 == size ? 0 : i + 1;
            wetL += (1 - f) * left[i] + f * left[next];
            wetR += (1 - f) * right[i] + f * right[next];
            // One sample on; at the ring's end the fraction is dropped until the next update.
            pos += 1;
            if (pos >= size) {
                pos = 0;
            }
        }
        const double inL = In[2 * n];
        const double inR = In[2 * n + 1];
        // Stored only after the taps have read, so a tap right at WritePos gets the sample from
        // one full line ago, not the current input.
        LeftLine[WritePos] = inL;
        RightLine[WritePos] = inR;
        Out[2 * n] = Wet * wetL + inL * Dry;
        Out[2 * n + 1] = Wet * wetR + inR * Dry;
        AdvanceWritePos();
    }
}

} // namespace FXChorus3

TDSPPLuginX* const* CreateFXChorus3() {
    return (new FXChorus3::TSynthCardEffect())->GetPluginHandle();
}
