/*
 * Shapes a value between 0 and 1 with a selectable curve, scales it into a range and adds a sine
 * ripple before limiting the result.
 */
#include "plugin/curve_value.h"

#include <cmath>
#include <numbers>

namespace {

float Pow(float x, int n) {
    float result = 1;
    for (int i = 0; i < n; ++i) {
        result *= x;
    }
    return result;
}

} // namespace

float CurveValue(uint8_t Curve, float X, float From, float To, float RippleDepth, float RippleRate) {
    const float ripple =
        static_cast<float>(std::sin(2 * std::numbers::pi * 48 * RippleRate * X)) * RippleDepth;
    const float m = 2 * (X - 0.5f);
    const float o = 2 * X;
    const bool upper = X >= 0.5f;
    float c = X;
    switch (Curve) {
    case 2:
    case 3:
    case 4:
        c = Pow(X, Curve);
        break;
    case 5:
        // The halves meet at 0.5. X of 0.25 and 0.75 give 0.125 and 0.875 here, but 0.375 and
        // 0.625 in case 8, which is flat at the centre instead of steep.
        c = upper ? 0.5f + 0.5f * m * (2 - m) : 0.5f * o * o;
        break;
    case 6:
    case 7: {
        const int n = Curve - 3; // 3 or 4
        c = upper ? 0.5f + 0.5f * (1 - Pow(1 - m, n)) : 0.5f * Pow(o, n);
        break;
    }
    case 8:
        c = upper ? 0.5f + 0.5f * m * m : 0.5f * o * (2 - o);
        break;
    case 9:
    case 10: {
        const int n = Curve - 6; // 3 or 4
        c = upper ? 0.5f + 0.5f * Pow(m, n) : 0.5f * (1 - Pow(1 - o, n));
        break;
    }
    default:
        break;
    }
    // From may exceed To, which reverses the curve. The ripple is added before limiting, so its
    // peaks can be cut off.
    const float result = From + (To - From) * c + ripple;
    return result < 0 ? 0 : (result > 1 ? 1 : result);
}
