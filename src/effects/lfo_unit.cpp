/*
 * Scales a stereo block by two gains that an LFO renews at each control tick and that hold in
 * between. Derived units turn the LFO output into gains.
 */
#include "effects/lfo_unit.h"

void TLfoUnit::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    if (Index < kFrameworkParams) {
        return;
    }
    if (Index == fWaveformParam) {
        Lfo.SetWaveform(GetParamFloat(Index));
    } else if (Index == fFreqParam) {
        Lfo.SetNoteFrequency(GetParamFloat(Index));
    }
}

void TLfoUnit::ProcessSamples() {
    Processed = true;
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        // The tick comes before the frame is scaled, so that frame already uses the new gains.
        if (ControlDue()) {
            UpdateGains(Lfo.Step());
        }
        out[2 * i] = in[2 * i] * LeftGain();
        out[2 * i + 1] = in[2 * i + 1] * RightGain();
        ++UpdateCounter;
    }
    IsSilent(out);
}
