/*
 * Builds the window table during static initialisation, so other static initialisers must not rely
 * on it.
 */
#include "universalfx/xfilter_window.h"

namespace {

std::array<double, kXFilterWindowLength> BuildWindow() {
    std::array<double, kXFilterWindowLength> table{};
    for (int k = 0; k <= kXFilterWindowSteps; ++k) {
        const float rest = 1.0f - static_cast<float>(k) / kXFilterWindowSteps;
        // Halfway, at k = 2000, rest is 0.5 and entry 3000 becomes 1 - 0.03125 = 0.96875.
        table[kXFilterWindowZeros + k] = 1.0f - rest * rest * rest * rest * rest;
    }
    for (int k = kXFilterWindowZeros + kXFilterWindowSteps + 1; k < kXFilterWindowLength; ++k)
        table[k] = 1.0;
    return table;
}

} // namespace

const std::array<double, kXFilterWindowLength> gXFilterWindow = BuildWindow();
