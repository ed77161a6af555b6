#pragma once

#include "dsp/dsp_base_oscillator.h"

// Plays one of the wave tables with linear interpolation. The phase counts table samples, kept
// in [0, TableLength); Period is the samples of one cycle (the whole table, except the detuned
// stacks 93 to 105, whose cycle is 256 samples).
class TDSPTableOscillator : public TDSPBaseOscillator {
public:
    TDSPTableOscillator();

    void SetContext(TDSPContext* ctx) override;
    void ProcessSample() override;
    void ProcessConnected() override;
    void ProcessBuffer(double* buffer) override;

    void SetFrequency(double hz) override;
    void SetPitch(double note) override;
    void ResetPhase() override;
    double GetPeriod(bool unit) override;
    double GetTableLength() override;
    double GetSampleLength() override;
    void PhaseShift(double cycles) override;
    void SetFM(double cycles) override;
    int32_t ProcessAtPhase(double& phase) override;
    void ProcessPhaseOffset(double& offset) override;
    void Advance(double increment) override;

    virtual void TableHook();
    virtual void SetWaveTable(int32_t index);
    virtual const double* GetTable(int32_t index, int32_t& length);

    // x brought into [0, TableLength): an exact multiple of the length gives 0.
    double Modulo(double x) const;

    int32_t TableLength = 0;
    int32_t Period = 0;
    double IncrementScale = 0;
    double InvTableLength = 0;
    double InvPeriod = 0;
    const double* Table = nullptr;

protected:
    // The table at phase h in [0, TableLength), between sample k and the next (the first after
    // the last); k is the sample below h.
    double Interpolate(double h, int32_t& k) const;
    // Limits the frequency and sets the increment from it.
    void SetTableFrequency(double hz);
    double WrapTablePhase(double phase) const;
};

// The sine of wave table 36.
class TSineOsc2 : public TDSPTableOscillator {
public:
    TSineOsc2();
};
