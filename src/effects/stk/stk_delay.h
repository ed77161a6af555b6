#pragma once

#include "dsp/dsp_control.h"
#include "platform/rounding.h"

#include <cstdint>
#include <vector>

// The storage of a delay line: a ring of L = maximum delay + 1 values (and 100 spare ones that
// are never read), an input and an output pointer, the current delay and a gain.
class TDSPSTK_Filter : public TDSPControl {
public:
    // Zeroes the ring and the output value.
    void Clear();
    // A ring for delays up to MaxDelay, cleared, the input pointer at 0, then Delay set.
    virtual void SetLength(int32_t MaxDelay, double Delay);
    virtual void SetDelay(double Delay) = 0;
    // The output of the last step.
    double LastOut() const { return Output; }
    // The ring's first value, for a caller that steps the line itself.
    double* Samples() { return Ring.data(); }

    int32_t InPoint = 0;
    int32_t OutPoint = 0;
    int32_t L = 0;
    double Delay = 0.0;

protected:
    // Moves a pointer on by one, back to 0 at the end of the ring.
    int32_t Next(int32_t Point) const { return Point + 1 >= L ? 0 : Point + 1; }

    std::vector<double> Ring;
};

// A delay line of whole samples: a step stores the input and gives the value written Delay
// steps before (the input itself at 0). A new line holds up to 4096 samples and is set to 2000.
class TDSPSTK_DElay : public TDSPSTK_Filter {
public:
    TDSPSTK_DElay();
    // Rounded to whole samples and kept within 0..L - 1.
    void SetDelay(double NewDelay) override;
    double Tick(double X) {
        InPoint = Next(InPoint);
        Ring[static_cast<std::size_t>(InPoint)] = X;
        OutPoint = Next(OutPoint);
        Output = Ring[static_cast<std::size_t>(OutPoint)];
        return Output;
    }
    void ProcessSample() override { Tick(Input); }
};

// A delay line read between samples, interpolated linearly towards the newer one.
class TDSPSTK_DelayL : public TDSPSTK_DElay {
public:
    // A new ring takes its delay whatever delay the old one had.
    void SetLength(int32_t MaxDelay, double Delay) override;
    // Kept within 0..L - 1; the same delay again changes nothing (a test made inline, as a
    // chorus sets its lines' delays on every sample).
    void SetDelay(double NewDelay) override {
        if (NewDelay != LastDelay)
            MoveTo(NewDelay);
    }
    // SetDelay for a delay that is nearly always within 0..L - 1, as a chorus's sines keep it:
    // the read position then needs no limits and at most one turn of the ring.
    void SetDelayInside(double NewDelay) {
        if (NewDelay == LastDelay)
            return;
        if (!(NewDelay >= 0 && NewDelay <= L - 1)) {
            MoveTo(NewDelay);
            return;
        }
        LastDelay = NewDelay;
        Delay = NewDelay;
        double position = InPoint - NewDelay;
        if (position < 0)
            position += L;
        OutPoint = FastTrunc2(position);
        Alpha = position - OutPoint;
        // A position a rounding below 0 becomes L itself after the turn.
        if (OutPoint >= L)
            OutPoint -= L;
    }
    double Tick(double X) {
        InPoint = Next(InPoint);
        Ring[static_cast<std::size_t>(InPoint)] = X;
        OutPoint = Next(OutPoint);
        const double a = Ring[static_cast<std::size_t>(OutPoint)];
        Output = a + Alpha * (Ring[static_cast<std::size_t>(Next(OutPoint))] - a);
        return Output;
    }
    void ProcessSample() override { Tick(Input); }
    // Takes Leader's positions, delay and fraction, for a line of the same length.
    void Follow(const TDSPSTK_DelayL& Leader) {
        InPoint = Leader.InPoint;
        OutPoint = Leader.OutPoint;
        Delay = Leader.Delay;
        Alpha = Leader.Alpha;
        LastDelay = Leader.LastDelay;
    }

    double Alpha = 0.0;
    // The delay asked for last: the same again changes nothing.
    double LastDelay = -1000.0;

private:
    void MoveTo(double NewDelay);
};
