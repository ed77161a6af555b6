/*
 * Supplies the default behaviour of a processing block. Process, ProcessConnected and
 * ProcessBuffer differ only in source, target and length: they all go through ProcessRun, which
 * puts each sample in Input, calls the virtual ProcessSample and stores Output. A subclass that
 * overrides the tick alone therefore changes all three.
 */
#include "dsp/dsp_control.h"

#include "dsp/signal_constants.h"

#include <algorithm>
#include <cstring>

int16_t DSPSampleIndex = 0;

TDSPControl::TDSPControl() {
    std::fill_n(Inputs, kInputCount, ZeroSignal);
    ShareContext();
}

void TDSPControl::AllocResources() {
    FreeResources();
    AllocIOBuffers();
}

void TDSPControl::FreeResources() {
    FreeIOBuffers();
    ClearPointers();
}

void TDSPControl::Reset() {
    TDSPBaseControl::Reset();
    Input = 0.0;
    Output = 0.0;
}

void TDSPControl::EmptyHook() {}

void TDSPControl::SetOutput(double value) {
    Output = value;
}

void TDSPControl::Process() {
    // LastBlockSample is an inclusive index, hence the + 1 to get a count.
    ProcessRun(InBuffer, OutBuffer, Context->LastBlockSample + 1);
}

void TDSPControl::ProcessInputAt(int32_t index) {
    Input = InBuffer[index];
    ProcessSample();
    // A value placed here by SetInputAt is used once; a second visit without a new write reads
    // silence.
    InBuffer[index] = 0.0;
}

void TDSPControl::ProcessRun(const double* source, double* target, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The source cell is read before the target cell is written, which is what lets
        // ProcessBuffer pass the same pointer twice.
        Input = source[i];
        ProcessSample();
        target[i] = Output;
    }
}

void TDSPControl::ProcessSample() {
    Output = 0.0;
}

void TDSPControl::ProcessValue(double& x) {
    Input = x;
    ProcessSample();
    x = Output;
}

void TDSPControl::UpdateCoefficients() {}

void TDSPControl::StepCounterB() {
    // Counts before comparing, so a length of 4 gives 1, 2, 3, 0, and a length of 0 or 1 holds the
    // counter at 0.
    if (++CounterB >= CounterBLength)
        CounterB = 0;
}

void TDSPControl::StepCounterA() {
    if (++CounterA >= CounterALength)
        CounterA = 0;
}

void TDSPControl::StepRingIndex(int32_t index) {
    TRingIndex& ring = RingIndices[index];
    if (++ring.Index >= ring.Length)
        ring.Index = 0;
}

void TDSPControl::SetInput(double value) {
    Input = value;
}

void TDSPControl::LoadInput(const double* source) {
    std::memcpy(InBuffer, source, static_cast<size_t>(Context->PaddedBufferBytes));
}

void TDSPControl::FillInput(double value) {
    Input = value;
    FillBuffer(InBuffer, value);
}

void TDSPControl::SetInputAt(double value, int32_t index) {
    Input = value;
    InBuffer[index] = value;
}

void TDSPControl::InitDefaults() {}

void TDSPControl::FillBuffer(double* buffer, double value) {
    const int16_t count = static_cast<int16_t>(Context->PaddedLength);
    if (count > 0)
        std::fill_n(buffer, count, value);
}

void TDSPControl::ProcessConnected() {
    ProcessRun(Inputs[0], OutBuffer, Context->LastBlockSample + 1);
}

void TDSPControl::ProcessConnectedSample() {
    Input = Inputs[0][DSPSampleIndex];
    ProcessSample();
    OutBuffer[DSPSampleIndex] = Output;
}

void TDSPControl::ProcessBuffer(double* buffer) {
    ProcessRun(buffer, buffer, Context->LastMsSample + 1);
}

void TDSPControl::ProcessStereo(double*, double*) {}

void TDSPControl::QueryValue(int32_t, int32_t& index, double, double& result) {
    index = -1;
    result = 0.0;
}
