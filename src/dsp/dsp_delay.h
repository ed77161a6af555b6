#pragma once

#include "dsp/dsp_control.h"

#include <cstdint>
#include <memory>

// A circular delay line of MaxLengthMs milliseconds. Lengths are given in units of LengthUnit
// milliseconds (SamplesPerUnit samples, set by UpdateCoefficients: an owner that changes the rate
// calls it before setting lengths). The plain delay returns its input IntLength samples later.
// Ports: 0 audio, 1 length, 2 feedback, 3 note or mix, 4 and 5 two values kept for the owner.
class TDSPDelay : public TDSPControl {
public:
    TDSPDelay();

    void ProcessSample() override;
    void UpdateCoefficients() override;

    // Pos moves on by one and starts again after LengthSamples.
    virtual void Advance();
    // Value in units; below 1e-7 counts as 1e-7, and at most Size - 2 samples.
    virtual void SetLength(double value);
    // Limited to -0.999..0.999.
    virtual void SetFeedback(double value);
    // Tunes the delay's natural frequency fs / LengthSamples to the note (NoteRatio).
    virtual void SetNote(double value);

    // Port-driven processing, each as a block and as the one sample DSPSampleIndex. A length,
    // note or mix from a port is applied only when it differs from the stored one; a feedback
    // from port 2 every sample.
    void ProcessLength();
    void ProcessLengthSample();
    void ProcessLengthFeedback();
    void ProcessLengthFeedbackSample();
    void ProcessFeedback();
    void ProcessFeedbackSample();
    void ProcessLengthFeedbackNote();
    void ProcessLengthFeedbackNoteSample();
    void ProcessLengthFeedbackMix();
    void ProcessLengthFeedbackMixSample();
    void ProcessAllPorts();
    void ProcessAllPortsSample();

    // Reallocates the memory for Ms milliseconds at the current rate (or only clears it when the
    // size stays) and applies the last given length again.
    void SetMaxLength(int32_t ms);
    void SetMix(double value);
    void ClearBuffer();
    void FreeBuffer();

    double Wet = 0.0;
    double Dry = 1.0;
    double Mix = 0.0;
    double Note = -1000.0;
    int32_t AllocatedBytes = -1;
    double* Buffer = nullptr;
    double PortValueB = 1.0;
    double PortValueA = 0.0;
    double NoteRatio = 0.001;
    double LengthUnit = 1.0;
    double SamplesPerUnit = 44.0;
    double Length = -1.0;
    double LengthSamples = 100.0;
    double Feedback = 0.0;
    int32_t MaxLengthMs = 0;
    int32_t Size = 0;
    int32_t ReadPos = 0;
    int32_t Pos = 0;
    int32_t IntLength = 0;

protected:
    enum TPorts : unsigned { kLength = 1, kFeedback = 2, kNote = 4, kMix = 8, kExtra = 16 };
    // Applies the named ports at sample i, then processes port 0's sample into OutBuffer.
    void PortStep(int32_t i, unsigned ports);
    void PortBlock(unsigned ports);
    // Sets the sample length from L samples, within the buffer.
    void ApplyLengthSamples(double samples);

private:
    std::unique_ptr<double[]> BufferMem;
};

// A delay that restarts its position when a new length puts it beyond the end.
class TDSPDelaySetLength : public TDSPDelay {
public:
    void SetLength(double value) override;
};

class TDSPFbkDelaySetLength : public TDSPDelaySetLength {};

// Feedback comb: y = z^-N / (1 - g z^-N) for N = IntLength and g = Feedback; the ring is exactly
// the delay length.
class TDSPCombFilter : public TDSPFbkDelaySetLength {
public:
    void ProcessSample() override {
        double& cell = Buffer[Pos];
        Output = cell;
        cell = cell * Feedback + Input;
        if (++Pos >= IntLength)
            Pos = 0;
    }
};

// Schroeder all-pass: y = (-g + z^-N) / (1 - g z^-N).
class TDSPAllPassFilter : public TDSPDelaySetLength {
public:
    void ProcessSample() override {
        double& cell = Buffer[Pos];
        v = cell;
        cell = Feedback * v + Input;
        Output = v - Feedback * cell;
        if (++Pos >= IntLength)
            Pos = 0;
    }

    double v = 0.0;
};
