#pragma once

#include "dsp/dsp_control.h"

#include <cstdint>
#include <vector>

// One interleaved sample pair.
struct StereoFrame {
    double Left;
    double Right;
};

// A section's gains for one block, held as locals: a loop that stores doubles into lines or
// buffers would otherwise make the compiler read every gain field again after each store.
struct TBlockGains {
    double Input;
    double WetLeft;
    double WetRight;
    double DryLeft;
    double DryRight;
    bool DrySilent;

    // The dry part of a sample: nothing when DrySilent.
    double Dry(double input, double gain) const { return DrySilent ? 0.0 : input * gain; }
};

// Base of the stereo effect sections of the multi-effect. A section processes one millisecond
// (MsLength samples) of a left and a right buffer in place through ProcessStereo; this base
// keeps the gains every section applies (wet, dry, pan, mix, invert, input), the tempo clock of
// tempo-synchronised lengths and the de-interleaving of a frame buffer. Every section writes
// its left output as (left wet) x OutWetLeft + (left input) x OutDryLeft, and the right alike.
// All memory a section processes in is sized when its context is set or when a setter changes
// a length, never while it processes.
class TDSPStereoEffect : public TDSPControl {
public:
    // The most a section's feedback line holds: a loop of full feedback and cross-feed passes
    // unity and levels off here instead of growing without end. A loop below unity never comes
    // near it.
    static constexpr double kLineLimit = 88.0;

    TDSPStereoEffect();

    void SetContext(TDSPContext* ctx) override;
    void AllocResources() override;
    void FreeResources() override;
    void ProcessSample() override {}
    // The four output gains from pan, mix, invert and the wet and dry gains. Every section
    // calls it first in its own UpdateCoefficients.
    void UpdateCoefficients() override;

    // MsPerTick from Tempo: a tick is 1/120 of a beat.
    virtual void UpdateTickTime();
    virtual void ResetLFOs();
    // Silences every delay line and state of the section.
    virtual void ClearBuffers();

    // Each setter does nothing when the value equals the stored one.
    void SetTempo(float value);
    void SetWetGain(double value); // -32..32
    void SetDryGain(double value); // -32..32
    void SetInvertLeft(bool value);
    void SetInvertRight(bool value);
    void SetPan(double value); // 0..1
    void SetMix(double value); // 0..1, dry to wet
    void SetTempoSync(bool value);
    void SetActive(bool value);
    void SetInputAmount(double value);
    void SetMasterInputAmount(double value);
    // Takes effect at the next AllocResources (SetContext).
    void SetInterleavedIO(bool value);

    // ProcessStereo on MsLength frames of source written to dest; the two may be the same
    // block. Needs InterleavedIO before the context was set.
    void ProcessInterleaved(const StereoFrame* source, StereoFrame* dest);

    bool Active = true;
    bool InterleavedIO = false;
    float Tempo = 120.0f;
    float MsPerTick = 5.0f;
    double Mix = 0.4;
    double WetLeft = 0.0;
    double WetRight = 0.0;
    double Pan = 0.4;
    double OutWetLeft = 0.0;
    double OutDryLeft = 0.0;
    double OutWetRight = 0.0;
    double OutDryRight = 0.0;
    double WetGain = 0.6;
    double DryGain = 1.0;
    double MasterInputAmount = 1.0;
    double InputAmount = 1.0;
    double InputGain = 1.0;
    double InvMsLength = 0.0;
    bool TempoSync = false;
    bool InvertLeft = false;
    bool InvertRight = false;
    // The dry gain is too small to hear: sections leave the dry terms out.
    bool DrySilent = false;
    // One millisecond of work per channel, sized for the longest block any rate gives.
    std::vector<double> LeftBuffer;
    std::vector<double> RightBuffer;
    std::vector<double> InterleaveLeft;
    std::vector<double> InterleaveRight;

protected:
    // ProcessStereo on MsLength frames of source written to dest, through the de-interleaving
    // buffers. A section whose loop steps through interleaved frames as well does so instead,
    // in dest, without the copies.
    virtual void ProcessFrames(const StereoFrame* source, StereoFrame* dest);
    // For such a section: source's MsLength frames in dest (copied unless they are there
    // already), as interleaved samples, the left first.
    double* FramesInPlace(const StereoFrame* source, StereoFrame* dest) const;
    // The dry part of a sample: nothing when DrySilent, so the wet-only path adds no dry term.
    double Dry(double input, double gain) const { return DrySilent ? 0.0 : input * gain; }
    TBlockGains BlockGains() const {
        return {InputGain, OutWetLeft, OutWetRight, OutDryLeft, OutDryRight, DrySilent};
    }
};
