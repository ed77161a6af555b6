#include "universalfx/xfilter_window.h"

#include "platform/rounding.h"

#include <array>

namespace {

constexpr int kSteps = 4000;
// Zeros before the window and ones after it, so an index a little outside 0..1 still finds a
// value.
constexpr int kLeadingZeros = 1000;
constexpr int kTrailingOnes = 2000;
constexpr int kTableLength = kLeadingZeros + kSteps + 1 + kTrailingOnes;

std::array<double, kTableLength> BuildWindow() {
    std::array<double, kTableLength> table{};
    for (int k = 0; k <= kSteps; ++k) {
        const float rest = 1.0f - static_cast<float>(k) / kSteps;
        table[kLeadingZeros + k] = 1.0f - rest * rest * rest * rest * rest;
    }
    for (int k = kLeadingZeros + kSteps + 1; k < kTableLength; ++k)
        table[k] = 1.0;
    return table;
}

const std::array<double, kTableLength> gWindow = BuildWindow();

} // namespace

double XFilterWindow(double t) {
    return gWindow[kLeadingZeros + RoundToInt3(kSteps * t)];
}
