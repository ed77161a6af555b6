#pragma once

#include "dsp/table_oscillator.h"

// Five copies of one 65536-sample table (the saw 110 or the sine 118), four of them detuned
// around the main one and started apart by the spread; read at the nearest sample without
// interpolation, the index wrapping with the table. The sum is scaled by one fifth.
class TDSPDetuneOsc : public TDSPTableOscillator {
public:
    TDSPDetuneOsc();

    void ProcessSample() override;
    // One millisecond of Tick: the voices are read without the table oscillator's interpolation.
    void ProcessBuffer(double* buffer) override;
    void SetFrequency(double hz) override;
    void SetPitch(double note) override;
    void ResetPhase() override;
    void PhaseShift(double cycles) override;
    void SyncTo(const TDSPBaseOscillator* other) override;
    void Advance(double increment) override;
    void SetWaveTable(int32_t index) override;
    const double* GetTable(int32_t index, int32_t& length) override;

    double VoiceIncrements[4] = {};
    double VoicePhases[4] = {};
    double Detune = 0.012;
    double Spread = 1.0;

protected:
    // The voices heard besides the main phase, and the factor of their sum.
    virtual bool VoiceHeard(int) const { return true; }
    virtual double MixFactor() const { return 0.2; }

private:
    void UpdateVoiceIncrements();
    double At(double phase) const;
};

// Three copies: the main one and voices 1 and 3, scaled by one third.
class TDSPDetuneOscLite : public TDSPDetuneOsc {
protected:
    bool VoiceHeard(int voice) const override { return voice == 0 || voice == 2; }
    double MixFactor() const override { return 1.0 / 3; }
};
