#pragma once

#include "dsp/dsp_control.h"

#include <vector>

// Shifts the pitch of a mono signal by delay modulation: the input goes into a ring of 22050
// samples, read back at two taps whose delays change at a constant rate, so each plays the
// signal faster or slower. Each tap restarts once per window period while it is silent, and a
// raised sine cross-fades the two, so one is at full level while the other restarts.
class TDSPPitchBend1 : public TDSPControl {
public:
    static constexpr int32_t kRingLength = 22050;

    TDSPPitchBend1();

    // The processing base's reset, and the ring zeroed; phase and taps run on.
    void Reset() override;
    void ProcessSample() override { Output = Tick(Input); }
    // One millisecond of Buffer, in place.
    void ProcessBuffer(double* Buffer) override;
    // The window frequency, limited to 15..100 Hz.
    virtual void SetFrequency(double Hz);
    virtual void SetCoarseTune(double Semitones);
    virtual void SetFineTune(double Semitones);
    double Tick(double X);

    double Ratio = 1.0;
    double Phase = 0.0;
    double WindowFrequency = 1.0;
    double PhaseIncrement = 0.0;
    double WindowPeriod = 0.0;

private:
    struct TTap {
        double Delay = 0.0;
        double Rate = 0.0;
        bool Armed = false;
    };

    void UpdateRatio();
    void Arm(TTap& Tap) const;
    double Read(const TTap& Tap) const;

    TTap TapA;
    TTap TapB;
    int32_t WritePos = 0;
    double CoarseTune = 0.0;
    double FineTune = 0.0;
    std::vector<double> Ring;
};
