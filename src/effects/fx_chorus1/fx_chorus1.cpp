/*
 * Averages six delayed voices per channel into a wet signal, mixes it with the dry one and feeds
 * it back into the line. ProcessSamples steps the LFO once a block, makes one common delay of it,
 * adds each voice's offset and then runs the block in stretches. An idle block goes to RunIdle
 * instead, which plays the line on or wipes it. Both paths share the line and WritePos, so each
 * must leave the position where the next block goes on.
 */
#include "effects/fx_chorus1/fx_chorus1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"
#include "platform/rounding.h"

#include <algorithm>

namespace FXChorus1 {

namespace {

using U = TSynthCardEffect;
constexpr int32_t kLfo = U::kLfoPanel;
constexpr int32_t kVoiceTop = 106;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
    {U::kUnit, "Unit", 16, 0, 1, 1, 0, "Unit", kChoiceField, kUnitPanel, 4, 70, "Unit", 36},
    {U::kLength, "Length", 8, 1, 2048, 2048, 0,
     "Length of the delay line . Meaning is variable depending on length unit selection", kKnob, kUnitPanel,
     36, 8, "Len", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0},
    {U::kMinDelay, "Min Delay", 8, 1, 512, 60, 0, kMinDelayHint, kKnob, kLfo, 26, 236, "MinDly", 0},
    {U::kLfoWave, "LFO Wave", 12, 0, 127, 6, 0, "Waveform type of delay position modulator", kChoiceField,
     kLfo, 24, 66, "Wave", 34},
    {U::kLfoFrequency, "LFO Freq", 28, -128, 60, -14, 0, "Frequency of delay position modulator in hertz",
     kKnob, kLfo, 26, 144, "Frq", 0},
    {U::kAmount, "Amount", 59, 1, 256, 8, 0,
     "Once the modulated position has been calculated , it is amplified by amount * 2", kKnob, kLfo, 26, 190,
     "Amp", 0},
    {U::kInvertDry, "Invert Dry", 11, 0, 1, 0, 0, "Invert Dry Signal (Multiplies the dry signal by -1)",
     kChoiceField, kUnitPanel, 104, 340, "-Wet", 34},
    {U::kInvertWet, "Invert Wet", 11, 0, 1, 0, 0, "Invert Wet Signal (Multiplies the wet signal by -1)",
     kChoiceField, kUnitPanel, 84, 340, "-Dry", 34},
    {U::kKeepData, "Keep Data", 11, 0, 1, 0, 0,
     "Allows the delay line of the chorus to be added to the output when there is no input thereby creating "
     "a "
     "delay effect",
     kChoiceField, kUnitPanel, 124, 340, "Keep", 34},
    {U::kShiftBy, "ShiftBy", 8, -1024, 1024, -12, 0, "Shift Min Delay Offset For Right Channel Effect .",
     kKnob, kUnitPanel, kVoiceTop, 250, "Shift+", 0},
    {U::kVoice2, "Voice2", 8, -1024, 1024, -54, 0, "Offset from modulation position for Voice 2", kKnob,
     kUnitPanel, kVoiceTop, 20, "Voice1", 0},
    {U::kVoice2 + 1, "Voice3", 8, -1024, 1024, -321, 0, "Offset from modulation position for Voice 3", kKnob,
     kUnitPanel, kVoiceTop, 66, "Voice2", 0},
    {U::kVoice2 + 2, "Voice4", 8, -1024, 1024, -101, 0, "Offset from modulation position for Voice 4", kKnob,
     kUnitPanel, kVoiceTop, 112, "Voice3", 0},
    {U::kVoice2 + 3, "Voice5", 8, -1024, 1024, -79, 0, "Offset from modulation position for Voice 5", kKnob,
     kUnitPanel, kVoiceTop, 158, "Voice4", 0},
    {U::kVoice2 + 4, "Voice6", 8, -1024, 1024, -254, 0, "Offset from modulation position for Voice 6", kKnob,
     kUnitPanel, kVoiceTop, 204, "Voice5", 0},
};

// Index into a ring of Size, from any position.
int64_t Wrap(int64_t Pos, int64_t Size) {
    // Folds from either side, as voice offsets may have either sign: with Size 100, 130 gives 30
    // and -30 gives 70.
    const int64_t r = Pos % Size;
    return r < 0 ? r + Size : r;
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXChorus1"));
    SetLevelParams(kDry, kWet, kFeedback);
    SetLengthParams(kUnit, kLength);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ContextChanged() {
    TSynthCardDelay::ContextChanged();
    Lfo.Rejoin();
}

void TSynthCardEffect::UpdateLength() {
    TSynthCardDelay::UpdateLength();
    MinDelay = ParamTimeToSamples(kMinDelay, kUnit);
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    switch (Index) {
    case kMinDelay:
        // The minimum delay depends on the unit as well as on its own value, so the conversion is
        // left to UpdateLength.
        UpdateLength();
        break;
    case kLfoWave:
        Lfo.SetWaveform(value);
        break;
    case kLfoFrequency:
        Lfo.SetNoteFrequency(value);
        break;
    case kAmount:
        Amount = value * 2;
        break;
    // The switches act as their captions say: "Invert Dry" turns the wet part over, "Invert Wet"
    // the dry part.
    case kInvertDry:
        WetSign = value == 0 ? 1.0 : -1.0;
        break;
    case kInvertWet:
        DrySign = value == 0 ? 1.0 : -1.0;
        break;
    case kKeepData:
        Keep = value == 1;
        break;
    default:
        if (Index >= kShiftBy && Index < kParamCount) {
            // Knob values are samples at 44100 Hz, rescaled so that an offset lasts equally long
            // at other rates: -12 becomes -24 at 88200 Hz. Entry 0 is the right channel's shift;
            // ProcessSamples takes the later entries as voice offsets.
            Offset[static_cast<std::size_t>(Index - kShiftBy)] =
                static_cast<int16_t>(RoundToInt3(value * Context->SampleRate / 44100));
        }
        break;
    }
}

void TSynthCardEffect::RunIdle(double* Out, int32_t Frames) {
    for (int32_t i = 0; i < Frames; ++i) {
        double& left = LeftLine[WritePos];
        double& right = RightLine[WritePos];
        if (Keep) {
            // The line is scaled in place, so each turn of the write position repeats it quieter:
            // with Feedback 0.5 a stored 1.0 comes out as 0.5, and as 0.25 a line length later.
            left *= Feedback;
            right *= Feedback;
        } else {
            // Only the samples this block passes are wiped. The line is silent after a full turn;
            // input that returns sooner still meets old samples.
            left = 0.0;
            right = 0.0;
        }
        Out[2 * i] = left;
        Out[2 * i + 1] = right;
        AdvanceWritePos();
    }
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    const double lfo = Lfo.Step();
    UpdateCounter = 0;
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    // Only timed processing meets a block without input (it counts it idle); a block the
    // document hands in is always processed, its first one too.
    if (!OutputActive && IdleBlocks > 0) {
        RunIdle(out, frames);
        return;
    }
    const double* in = Inputs[0].Input->SumBuffer.data();
    const int64_t size = LineSize;
    // LFO outputs of -1, 0 and 1 at the default "Amount" of 8 (Amount 16) add 0, 8 and 16 samples
    // to the minimum delay.
    const int64_t d = RoundToInt3((lfo + 1) * 0.5 * Amount) + MinDelay;
    // The voices' positions, left then right, wrapped once here and moved on with the write
    // position.
    std::array<int64_t, 2 * kVoices> pos{};
    for (std::size_t k = 0; k < kVoices; ++k) {
        // A negative offset reads older samples. With WritePos 100, d 68, an offset of -54 and a
        // line of 2048, the position -22 wraps to 2026; a shift of -12 then puts the right voice
        // at 2014.
        pos[k] = Wrap(WritePos - d + (k == 0 ? 0 : Offset[k]), size);
        pos[kVoices + k] = Wrap(pos[k] + Offset[0], size);
    }
    // The block runs in stretches in which no position reaches the end of the line, so the
    // loop over a stretch carries no wrap test; every value the loop reads is held in a local,
    // as the lines and the output are doubles too and a store into them would make the compiler
    // read each field again.
    double* leftLine = LeftLine.data();
    double* rightLine = RightLine.data();
    const double dry = Dry, wet = Wet, drySign = DrySign, wetSign = WetSign, feedback = Feedback;
    int64_t write = WritePos;
    for (int32_t i = 0; i < frames;) {
        // Every position is below size, so a stretch has at least one frame and the loop advances.
        // With size 1000, write 900, all voices at 950 and 256 frames, the stretches are 50, 50
        // and 156: the voices wrap first, then the write position.
        int64_t run = std::min<int64_t>(frames - i, size - write);
        for (const int64_t p : pos) {
            run = std::min(run, size - p);
        }
        std::array<const double*, 2 * kVoices> voice{};
        for (std::size_t k = 0; k < kVoices; ++k) {
            voice[k] = leftLine + pos[k];
            voice[kVoices + k] = rightLine + pos[kVoices + k];
        }
        double* toLeft = leftLine + write;
        double* toRight = rightLine + write;
        const double* from = in + 2 * i;
        double* to = out + 2 * i;
        for (int64_t j = 0; j < run; ++j) {
            double wetL = 0.0;
            double wetR = 0.0;
            for (std::size_t k = 0; k < kVoices; ++k) {
                // A voice less than a stretch behind the write position reads samples stored
                // earlier in this same loop, so reading and writing must stay interleaved frame by
                // frame.
                wetL += voice[k][j];
                wetR += voice[kVoices + k][j];
            }
            // Six voices of equal value average back to that value, so the gain round the loop is
            // then Feedback itself.
            wetL *= 1.0 / 6;
            wetR *= 1.0 / 6;
            const double inL = from[2 * j];
            const double inR = from[2 * j + 1];
            to[2 * j] = drySign * inL * dry + wetSign * wetL * wet;
            to[2 * j + 1] = drySign * inR * dry + wetSign * wetR * wet;
            // The line takes the plain input and the unsigned average; levels and inversion touch
            // only the output, so turning them leaves the stored sound alone.
            toLeft[j] = feedback * wetL + inL;
            toRight[j] = feedback * wetR + inR;
        }
        for (int64_t& p : pos) {
            p += run;
            // No stretch runs past the end of the line, so a test for equality is enough here and
            // for the write position below.
            if (p == size) {
                p = 0;
            }
        }
        write += run;
        if (write == size) {
            write = 0;
        }
        i += static_cast<int32_t>(run);
    }
    // RunIdle and the next block go on from the field, so the local position is put back.
    WritePos = static_cast<uint32_t>(write);
}

} // namespace FXChorus1

TDSPPLuginX* const* CreateFXChorus1() {
    return (new FXChorus1::TSynthCardEffect())->GetPluginHandle();
}
