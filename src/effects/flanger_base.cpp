/*
 * Turns the waveform, frequency and minimum-delay parameters into LFO settings and a delay in
 * samples, which the flangers built on it read.
 */
#include "effects/flanger_base.h"

TFlangerBase::TFlangerBase(double LfoAmplitude) : Lfo(LfoAmplitude) {}

void TFlangerBase::UpdateLength() {
    // At 48 samples per ms, a value of 5 gives 240 samples.
    MinDelay = GetParamInt(fMinDelayParam) * Context->SamplesPerMs;
    ResizePending = true;
}

void TFlangerBase::ContextChanged() {
    TSynthCardDelay::ContextChanged();
    Lfo.Rejoin();
}

void TFlangerBase::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    if (Index < kFrameworkParams) {
        return;
    }
    if (Index == fWaveformParam) {
        Lfo.SetWaveform(GetParamFloat(Index));
    } else if (Index == fFreqParam) {
        Lfo.SetNoteFrequency(GetParamFloat(Index));
    } else if (Index == fMinDelayParam) {
        UpdateLength();
    }
}
