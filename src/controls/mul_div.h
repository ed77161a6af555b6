#pragma once

#include <cstdint>

// a * b / c computed in 64 bits and rounded to the nearest integer, halves away from zero, as the
// desktop's own scaling does. A zero divisor, or a result beyond 32 bits, gives -1.
constexpr int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    std::int64_t num = static_cast<std::int64_t>(a) * b;
    std::int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const std::int64_t half = den / 2;
    const std::int64_t q = num >= 0 ? (num + half) / den : -((-num + half) / den);
    return q < INT32_MIN || q > INT32_MAX ? -1 : static_cast<int>(q);
}
