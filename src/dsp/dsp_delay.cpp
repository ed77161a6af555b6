/*
 * Implements a ring buffer delay whose length, feedback, note and mix can be set by call or read
 * from input ports on every sample. SetMaxLength fixes the ring size, SetLength turns units into
 * samples through SamplesPerUnit, and ProcessSample writes at Pos and reads IntLength cells behind
 * it. The port-driven methods choose a set of ports as bit flags and share PortStep.
 */
#include "dsp/dsp_delay.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"

#include <algorithm>

namespace {

// Samples beyond Size that the memory holds.
constexpr int32_t kBufferSlack = 22;

} // namespace

TDSPDelay::TDSPDelay() {
    Inputs[1] = Signal100;
    Inputs[3] = HalfSignal;
    Inputs[5] = OneSignal;
    // Length is still -1 here, so this allocates the ring and keeps the default of 100 samples.
    SetMaxLength(2048);
}

void TDSPDelay::ProcessSample() {
    // Writing before reading makes a length of 0 return the current input. With Size 1000, Pos 10
    // and IntLength 100, ReadPos is -90 and wraps to 910; one addition is enough because IntLength
    // stays below Size.
    Buffer[Pos] = Input;
    ReadPos = Pos - IntLength;
    if (ReadPos < 0)
        ReadPos += Size;
    Output = Buffer[ReadPos];
    if (++Pos >= Size)
        Pos = 0;
}

void TDSPDelay::UpdateCoefficients() {
    SamplesPerUnit = Context->MsLength * LengthUnit;
}

void TDSPDelay::Advance() {
    ++Pos;
    if (Pos > LengthSamples)
        Pos = 0;
}

void TDSPDelay::SetLength(double value) {
    // Length keeps the request as given, not the limited one, so PortStep sees an unchanged port
    // as equal and SetMaxLength can apply the full request to a larger ring.
    Length = value;
    ApplyLengthSamples(SamplesPerUnit * std::max(value, 1e-7));
}

void TDSPDelay::ApplyLengthSamples(double samples) {
    if (samples >= Size - 1)
        samples = Size - 2;
    LengthSamples = samples;
    IntLength = FastFloor(samples);
}

void TDSPDelay::SetFeedback(double value) {
    Feedback = value;
    LimitDouble(Feedback, -0.999, 0.999);
}

void TDSPDelay::SetNote(double value) {
    Note = value;
    // The ratio uses LengthSamples as it is now, which is why PortStep applies the length before
    // the note.
    NoteRatio = PitchRatio(Context->SampleRate, value, LengthSamples);
}

void TDSPDelay::SetMix(double value) {
    Mix = value;
    LimitDouble(Mix, 0.0, 1.0);
    Wet = Mix;
    Dry = 1.0 - Mix;
}

void TDSPDelay::SetMaxLength(int32_t ms) {
    MaxLengthMs = ms;
    Size = ms * Context->SamplesPerMs;
    const int32_t bytes = (Size + kBufferSlack) * 8;
    if (bytes == AllocatedBytes) {
        ClearBuffer();
    } else {
        FreeBuffer();
        BufferMem = std::make_unique<double[]>(Size + kBufferSlack);
        Buffer = BufferMem.get();
        AllocatedBytes = bytes;
    }
    // The last length given, in units, fits the new memory; before any, the sample length does.
    if (Length >= 0)
        SetLength(Length);
    else
        ApplyLengthSamples(LengthSamples);
    // Pos survives a resize, so a position from a longer ring must be brought back before the next
    // write.
    if (Pos >= Size - 1)
        Pos = 0;
}

void TDSPDelay::ClearBuffer() {
    if (Buffer)
        std::fill_n(Buffer, Size, 0.0);
}

void TDSPDelay::FreeBuffer() {
    Buffer = nullptr;
    BufferMem.reset();
    // No real size equals -1, so the next SetMaxLength is sure to allocate.
    AllocatedBytes = -1;
}

void TDSPDelay::PortStep(int32_t i, unsigned ports) {
    if ((ports & kLength) && Inputs[1][i] != Length)
        SetLength(Inputs[1][i]);
    if (ports & kFeedback)
        SetFeedback(Inputs[2][i]);
    if ((ports & kNote) && Inputs[3][i] != Note)
        SetNote(Inputs[3][i]);
    // Note and mix share port 3, so a caller passes at most one of the two flags.
    if ((ports & kMix) && Inputs[3][i] != Mix)
        SetMix(Inputs[3][i]);
    if (ports & kExtra) {
        PortValueA = Inputs[4][i];
        PortValueB = Inputs[5][i];
    }
    Input = Inputs[0][i];
    ProcessSample();
    OutBuffer[i] = Output;
}

void TDSPDelay::PortBlock(unsigned ports) {
    for (int32_t i = 0; i <= Context->LastBlockSample; ++i)
        PortStep(i, ports);
}

void TDSPDelay::ProcessLength() {
    PortBlock(kLength);
}
void TDSPDelay::ProcessLengthSample() {
    PortStep(DSPSampleIndex, kLength);
}
void TDSPDelay::ProcessLengthFeedback() {
    PortBlock(kLength | kFeedback);
}
void TDSPDelay::ProcessLengthFeedbackSample() {
    PortStep(DSPSampleIndex, kLength | kFeedback);
}
void TDSPDelay::ProcessFeedback() {
    PortBlock(kFeedback);
}
void TDSPDelay::ProcessFeedbackSample() {
    PortStep(DSPSampleIndex, kFeedback);
}
void TDSPDelay::ProcessLengthFeedbackNote() {
    PortBlock(kLength | kFeedback | kNote);
}
void TDSPDelay::ProcessLengthFeedbackNoteSample() {
    PortStep(DSPSampleIndex, kLength | kFeedback | kNote);
}
void TDSPDelay::ProcessLengthFeedbackMix() {
    PortBlock(kLength | kFeedback | kMix);
}
void TDSPDelay::ProcessLengthFeedbackMixSample() {
    PortStep(DSPSampleIndex, kLength | kFeedback | kMix);
}
void TDSPDelay::ProcessAllPorts() {
    PortBlock(kLength | kFeedback | kNote | kExtra);
}
void TDSPDelay::ProcessAllPortsSample() {
    PortStep(DSPSampleIndex, kLength | kFeedback | kNote | kExtra);
}

void TDSPDelaySetLength::SetLength(double value) {
    TDSPDelay::SetLength(value);
    // Subclasses that wrap at IntLength would otherwise use one cell beyond the new end: with Pos
    // 80 and a length cut to 50, processing restarts at 0.
    if (Pos >= IntLength)
        Pos = 0;
}
