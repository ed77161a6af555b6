#pragma once

// The last two inputs and outputs of a direct-form-I biquad section, and its step
// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct TBiquadHistory {
    double Step(double x, double b0, double b1, double b2, double a1, double a2) {
        const double y = Sum(x, b0, b1, b2, a1, a2);
        Push(x, y);
        return y;
    }
    // The section's output for x without moving the history.
    double Sum(double x, double b0, double b1, double b2, double a1, double a2) const {
        return b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    }
    // Shifts x and y (the value kept for the next step) into the history.
    void Push(double x, double y) {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    void Clear() { *this = TBiquadHistory(); }

    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
};
