/*
 * Carries parameters and samples through a filter. A setter clamps and stores its value, then
 * calls the virtual UpdateCoefficients, where a class maps the value or designs its recurrence;
 * the block and sample operations then feed ProcessSample through Input and Output. The modulated
 * forms set their parameters from the ports before any sample runs. The designs rely on the rate
 * values, which have to follow the context.
 */
#include "dsp/filters/dsp_custom_filter.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"

#include <algorithm>
#include <numbers>

// Ports 1 and 2 get constant signals to read until something else is connected. The Reset called
// here is the one known to this class, since the derived part does not exist yet, so overrides do
// not run.
TDSPCustomFilter::TDSPCustomFilter() {
    Inputs[1] = OneSignal;
    Inputs[2] = ZeroSignal;
    UpdateRateValues();
    Reset();
}

void TDSPCustomFilter::SetContext(TDSPContext* ctx) {
    // Comes first because UpdateRateValues reads the rate from Context.
    TDSPControl::SetContext(ctx);
    UpdateRateValues();
}

void TDSPCustomFilter::UpdateRateValues() {
    const double rate = Context->SampleRate;
    const double inv = Context->InvSampleRate;
    Rate024 = rate * 0.24;
    Rate001 = rate * 0.01;
    RatePi = rate * std::numbers::pi;
    Rate2Pi = rate * 2.0 * std::numbers::pi;
    // Turns Hz into the half angle that the tangent designs need: 11025 Hz at 44.1 kHz gives pi /
    // 4, whose tangent is 1.
    PiOverRate = inv * std::numbers::pi;
    TwoPiOverRate = inv * 2.0 * std::numbers::pi;
    TwoOverRate = inv * 2.0;
}

void TDSPCustomFilter::AllocResources() {
    // Drops earlier buffers first, so a repeated call starts afresh and an unbuffered filter ends
    // with null pointers.
    FreeResources();
    if (!Buffered)
        return;
    AllocIOBuffers();
    double** extras[] = {&ExtraBuffer1, &ExtraBuffer2, &ExtraBuffer3};
    for (int i = 0; i < 3; ++i) {
        // ExtraMem owns the zero-filled memory; the ExtraBuffer pointers only refer to it.
        ExtraMem[i] = std::make_unique<double[]>(kWorkBufferLength);
        *extras[i] = ExtraMem[i].get();
    }
}

void TDSPCustomFilter::FreeResources() {
    FreeIOBuffers();
    for (auto& mem : ExtraMem)
        mem.reset();
    // Follows the release so that no ExtraBuffer pointer is left referring to freed memory.
    ClearPointers();
}

void TDSPCustomFilter::ClearPointers() {
    TDSPControl::ClearPointers();
    ExtraBuffer1 = nullptr;
    ExtraBuffer2 = nullptr;
    ExtraBuffer3 = nullptr;
}

void TDSPCustomFilter::Process() {
    RunBlock(InBuffer, true);
}

void TDSPCustomFilter::UpdateCoefficients() {
    if (LockUpdates)
        return;
    MapCutoff();
    MapResonance();
    MapBandwidth();
}

void TDSPCustomFilter::ProcessConnected() {
    RunBlock(Inputs[0], false);
}

void TDSPCustomFilter::RunBlock(const double* source, bool flush) {
    // LastBlockSample is an index, not a count, so it is included. Each input is read before its
    // output is written, so source may be OutBuffer itself.
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i) {
        Input = source[i];
        ProcessSample();
        // Flushes Output and thus the written sample, but not the history a derived class keeps.
        if (flush)
            KillDenormal(Output);
        OutBuffer[i] = Output;
    }
}

void TDSPCustomFilter::ProcessConnectedSample() {
    Input = Inputs[0][DSPSampleIndex];
    ProcessSample();
    OutBuffer[DSPSampleIndex] = Output;
}

void TDSPCustomFilter::SetRanges(double freqMin, double freqMax, double resMin, double resMax) {
    FreqOutMin = freqMin;
    FreqOutMax = freqMax;
    ResOutMin = resMin;
    ResOutMax = resMax;
}

void TDSPCustomFilter::SetClamped(double& field, double value, double min, double max) {
    // Compares the unclamped value with the stored one: a cutoff of 30000 is stored as 22050, so
    // sending 30000 again recomputes, with the same parameters.
    if (value == field)
        return;
    field = value;
    LimitDouble(field, min, max);
    UpdateCoefficients();
}

void TDSPCustomFilter::SetCutoff(double value) {
    SetClamped(Cutoff, value, 0.001, 22050.0);
}

void TDSPCustomFilter::SetResonance(double value) {
    SetClamped(Resonance, value, 0.001, 0.999);
}

void TDSPCustomFilter::SetBandwidth(double value) {
    SetClamped(Bandwidth, value, 0.001, 0.999);
}

void TDSPCustomFilter::ProcessModulatedBlock() {
    RunBlock(Inputs[0], true);
}

void TDSPCustomFilter::ProcessModCutoff() {
    SetCutoff(Inputs[1][0]);
    ProcessModulatedBlock();
}

void TDSPCustomFilter::ProcessModResonance() {
    SetResonance(Inputs[2][0]);
    ProcessModulatedBlock();
}

void TDSPCustomFilter::ProcessModCutoffResonance() {
    // When both values change, the coefficients are worked out twice, first with the old
    // resonance; no sample runs in between.
    SetCutoff(Inputs[1][0]);
    SetResonance(Inputs[2][0]);
    ProcessModulatedBlock();
}

void TDSPCustomFilter::ProcessModBandwidth() {
    SetBandwidth(Inputs[2][0]);
    ProcessModulatedBlock();
}

void TDSPCustomFilter::ProcessModCutoffBandwidth() {
    SetCutoff(Inputs[1][0]);
    SetBandwidth(Inputs[2][0]);
    ProcessModulatedBlock();
}

void TDSPCustomFilter::ProcessModCutoffSample() {
    // The index is only read here, so the caller has to advance it between samples.
    SetCutoff(Inputs[1][DSPSampleIndex]);
    ProcessConnectedSample();
}

void TDSPCustomFilter::ProcessModResonanceSample() {
    SetResonance(Inputs[2][DSPSampleIndex]);
    ProcessConnectedSample();
}

void TDSPCustomFilter::ProcessModCutoffResonanceSample() {
    SetCutoff(Inputs[1][DSPSampleIndex]);
    SetResonance(Inputs[2][DSPSampleIndex]);
    ProcessConnectedSample();
}

void TDSPCustomFilter::ProcessModBandwidthSample() {
    SetBandwidth(Inputs[2][DSPSampleIndex]);
    ProcessConnectedSample();
}

void TDSPCustomFilter::ProcessModBandwidthCutoffSample() {
    SetBandwidth(Inputs[2][DSPSampleIndex]);
    SetCutoff(Inputs[1][DSPSampleIndex]);
    ProcessConnectedSample();
}

void TDSPCustomFilter::MapCutoff() {
    // Cutoff can reach 22050 at any rate, so at 32 kHz it may pass the 16000 Hz that ends the
    // source range; the limit below holds FreqValue within the output range even then.
    FreqValue = MapRange(Cutoff, 0, Context->NyquistRate, FreqOutMin, FreqOutMax);
    LimitDouble(FreqValue, FreqOutMin, FreqOutMax);
}

void TDSPCustomFilter::MapResonance() {
    ResValue = MapRange(Resonance, 0, 1, ResOutMin, ResOutMax);
    LimitDouble(ResValue, ResOutMin, ResOutMax);
}

void TDSPCustomFilter::MapBandwidth() {
    // SetRanges does not touch the band limits, so a class that needs others has to set BandOutMin
    // and BandOutMax itself.
    BandValue = MapRange(Bandwidth, 0, 1, BandOutMin, BandOutMax);
    LimitDouble(BandValue, BandOutMin, BandOutMax);
}

double TDSPCustomFilter::CutoffFraction() const {
    // At 48 kHz a cutoff of 12000 gives 0.5; at 32 kHz 22050 would give 1.38 and is held at 1.
    return std::min(Cutoff / Context->NyquistRate, 1.0);
}

double TDSPCustomFilter::AtMostNyquist(double hz) const {
    // Keeps hz * PiOverRate within a quarter turn, past which the tangent changes sign. The cast
    // gives std::min two arguments of the same type.
    return std::min(hz, static_cast<double>(Context->NyquistRate));
}
