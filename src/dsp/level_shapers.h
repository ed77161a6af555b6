#pragma once

#include "dsp/dsp_shaper.h"

#include <cstdint>

// Squares whose level wobbles a little: +1 while the input reaches the shape amount, -1 while
// it stays below; the wobble restarts each time the side changes. Silence sounds as -1.
class TDSPSquareShaper1 : public TDSPShaper {
public:
    void Reset() override;

protected:
    double Curve(double x) override;
    bool ShapesZero() const override { return true; }
    double Wobble = 0;
    int32_t Count = 0;
    bool High = false;
};

// As above with a steady wobble from the second sample on.
class TDSPSquareShaper2 : public TDSPShaper {
public:
    void Reset() override;

protected:
    double Curve(double x) override;
    bool ShapesZero() const override { return true; }
    double Wobble = 0;
    bool Started = false;
};

// Base of the two shapers that set one side of the shape amount to a fixed level, 0.75 S.
class TDSPSquareShaper : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Level = 0;
};

// Everything louder than the shape amount becomes the fixed level.
class TDSPSquareShaper3 : public TDSPSquareShaper {
protected:
    double Curve(double x) override;
};

// Everything quieter than the shape amount becomes the fixed level.
class TDSPSquareShaper4 : public TDSPSquareShaper {
protected:
    double Curve(double x) override;
};

// Rounds to whole steps of the shape amount.
class TDSPQuantizeShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

// Clips at the shape amount.
class TDSPMinimumShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

// Raises everything quieter than the shape amount to it.
class TDSPMaximumShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

// Adds noise of the shape amount; silence becomes that noise.
class TDSPRandomShaper1 : public TDSPShaper {
protected:
    double Curve(double x) override;
    bool ShapesZero() const override { return true; }
};

// Clips at the shape amount and adds a little noise to what was clipped.
class TDSPRandomShaper2 : public TDSPShaper {
protected:
    double Curve(double x) override;
};

// Halves what is louder than the shape amount and lifts it by the amount's square root.
class TDSPSqrtShaper1 : public TDSPShaper {
public:
    void UpdateCoefficients() override;

protected:
    double Curve(double x) override;
    double Root = 0;
};

// Follows the sign of the input through a one-pole smoother whose steps depend on the block
// length and the shape amount.
class TDSPSquareShaper5 : public TDSPShaper {
public:
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void Reset() override;

protected:
    double Curve(double x) override;
    double InputScale = 0, SignStep = 0, Previous = 0;
};
