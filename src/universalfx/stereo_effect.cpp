/*
 * Derives the gains and the tempo clock that the stereo sections share, and carries interleaved
 * frames through a section's ProcessStereo. Most setters store a value and recompute what depends
 * on it at once, so the processing code reads finished products. SetContext supplies the block
 * length and AllocResources the work buffers, so both come before any processing.
 */
#include "universalfx/stereo_effect.h"

#include <algorithm>
#include <cmath>

TDSPStereoEffect::TDSPStereoEffect() = default;

void TDSPStereoEffect::SetContext(TDSPContext* ctx) {
    TDSPControl::SetContext(ctx);
    // A block length of zero gives 0 here instead of a division by zero.
    InvMsLength = Context->MsLength > 0 ? 1.0 / Context->MsLength : 0.0;
    UpdateCoefficients();
}

void TDSPStereoEffect::AllocResources() {
    TDSPControl::AllocResources();
    LeftBuffer.assign(kWorkBufferLength, 0.0);
    RightBuffer.assign(kWorkBufferLength, 0.0);
    if (InterleavedIO) {
        InterleaveLeft.assign(kWorkBufferLength, 0.0);
        InterleaveRight.assign(kWorkBufferLength, 0.0);
    }
}

void TDSPStereoEffect::FreeResources() {
    LeftBuffer = {};
    RightBuffer = {};
    InterleaveLeft = {};
    InterleaveRight = {};
    TDSPControl::FreeResources();
}

void TDSPStereoEffect::UpdateCoefficients() {
    // Pan is the left share of the wet signal and 1 - Pan the right; the factor 2 below makes the
    // centre, 0.5, pass WetGain unchanged on both sides. With Pan 0.4, WetGain 0.6 and Mix 0.4,
    // WetLeft is 0.48 and OutWetLeft 0.192, WetRight 0.72 and OutWetRight 0.288.
    WetLeft = InvertLeft ? -Pan : Pan;
    WetRight = InvertRight ? -(1.0 - Pan) : 1.0 - Pan;
    WetLeft = WetLeft * WetGain * 2;
    WetRight = WetRight * WetGain * 2;
    OutWetLeft = WetLeft * Mix;
    OutWetRight = WetRight * Mix;
    OutDryLeft = OutDryRight = (1.0 - Mix) * DryGain;
    // The limit is 80 dB below unity. A Mix of 1 falls under it whatever the dry gain is.
    DrySilent = std::abs((1.0 - Mix) * DryGain) < 1e-4;
}

// At 120 beats per minute a beat lasts 500 ms and a tick about 4.17 ms. A tempo of 0 gives a tiny
// positive length instead of a division by zero.
void TDSPStereoEffect::UpdateTickTime() {
    // A tick is 1/120 of a beat; the factor is kept at single precision.
    MsPerTick = Tempo == 0.0f ? 0.0001f : 60000.0f / Tempo * 0.008333334f;
}

void TDSPStereoEffect::ResetLFOs() {}

void TDSPStereoEffect::ClearBuffers() {}

void TDSPStereoEffect::SetTempo(float value) {
    if (value == Tempo)
        return;
    Tempo = value;
    UpdateTickTime();
}

void TDSPStereoEffect::SetWetGain(double value) {
    // The test compares the value before clamping, so repeating 40 recomputes the gains each time,
    // with the same result of 32.
    if (value == WetGain)
        return;
    WetGain = std::clamp(value, -32.0, 32.0);
    UpdateCoefficients();
}

void TDSPStereoEffect::SetDryGain(double value) {
    if (value == DryGain)
        return;
    DryGain = std::clamp(value, -32.0, 32.0);
    UpdateCoefficients();
}

void TDSPStereoEffect::SetInvertLeft(bool value) {
    if (value == InvertLeft)
        return;
    InvertLeft = value;
    UpdateCoefficients();
}

void TDSPStereoEffect::SetInvertRight(bool value) {
    if (value == InvertRight)
        return;
    InvertRight = value;
    UpdateCoefficients();
}

void TDSPStereoEffect::SetPan(double value) {
    if (value == Pan)
        return;
    Pan = std::clamp(value, 0.0, 1.0);
    UpdateCoefficients();
}

void TDSPStereoEffect::SetMix(double value) {
    if (value == Mix)
        return;
    Mix = std::clamp(value, 0.0, 1.0);
    UpdateCoefficients();
}

void TDSPStereoEffect::SetTempoSync(bool value) {
    if (value == TempoSync)
        return;
    TempoSync = value;
    // MsPerTick does not depend on the flag, but the call is virtual, so a section that overrides
    // it can react to the switch.
    UpdateTickTime();
}

void TDSPStereoEffect::SetActive(bool value) {
    if (value == Active)
        return;
    Active = value;
    // Runs when switching on as well as off, so that a section overriding it starts again without
    // its old tail.
    ClearBuffers();
}

void TDSPStereoEffect::SetInputAmount(double value) {
    InputAmount = value;
    // InputGain is the product of both amounts; each of the two setters renews it from the other's
    // stored value.
    InputGain = value * MasterInputAmount;
}

void TDSPStereoEffect::SetMasterInputAmount(double value) {
    MasterInputAmount = value;
    InputGain = value * InputAmount;
}

void TDSPStereoEffect::SetInterleavedIO(bool value) {
    InterleavedIO = value;
}

void TDSPStereoEffect::ProcessInterleaved(const StereoFrame* source, StereoFrame* dest) {
    ProcessFrames(source, dest);
}

double* TDSPStereoEffect::FramesInPlace(const StereoFrame* source, StereoFrame* dest) const {
    if (source != dest)
        std::copy(source, source + Context->MsLength, dest);
    // Callers step through Left and Right as consecutive doubles, which relies on StereoFrame
    // holding just those two, in that order.
    return &dest->Left;
}

void TDSPStereoEffect::ProcessFrames(const StereoFrame* source, StereoFrame* dest) {
    const int32_t count = Context->MsLength;
    // The whole block is taken out of source before dest is written, which is why the two may be
    // the same block.
    for (int32_t i = 0; i < count; ++i) {
        InterleaveLeft[i] = source[i].Left;
        InterleaveRight[i] = source[i].Right;
    }
    ProcessStereo(InterleaveLeft.data(), InterleaveRight.data());
    for (int32_t i = 0; i < count; ++i)
        dest[i] = {InterleaveLeft[i], InterleaveRight[i]};
}
