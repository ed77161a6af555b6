/*
 * Measures levels for the gain match and weighs processed against unprocessed audio for the fades.
 */
#include "document/effect_level_match.h"

#include <algorithm>
#include <cmath>

void TRunningLevel::Add(const float* stereo, int64_t frames) {
    if (frames <= 0) {
        return;
    }
    double sum = 0.0;
    for (int64_t i = 0; i < 2 * frames; ++i) {
        sum += std::fabs(stereo[i]);
    }
    // A chunk mean of 0.4 after a level of 0.2 gives 0.3. The first chunk is averaged with 0, so
    // it counts half.
    fValue = (sum * 0.5 / static_cast<double>(frames) + fValue) * 0.5;
}

double MatchGain(double dry, double wet) {
    return wet != 0.0 ? dry / wet : 0.0;
}

namespace {

// The reciprocal of a fade's length; a fade of no length is never reached, its scale is 0.
double Reciprocal(int64_t length) {
    return length > 0 ? 1.0 / static_cast<double>(length) : 0.0;
}

} // namespace

// For 1000 frames from 0 with fades of 60 and 70 per cent, fInEnd is 600 and fOutStart moves from
// 300 to 600.
TEffectFades::TEffectFades(int64_t start, int64_t end, int fadeIn, int fadeOut)
    : fStart(start), fEnd(end), fInEnd(start + (end - start) * std::clamp(fadeIn, 0, 100) / 100),
      fOutStart(std::max(end - (end - start) * std::clamp(fadeOut, 0, 100) / 100, fInEnd)),
      fInScale(Reciprocal(fInEnd - start)), fOutScale(Reciprocal(end - fOutStart)) {}

double TEffectFades::Weight(int64_t frame) const {
    if (frame < fInEnd) {
        return static_cast<double>(frame - fStart) * fInScale;
    }
    if (frame >= fOutStart) {
        // The last frame stays just above 0: a fade-out of 400 frames ends at 1 - 399/400 =
        // 0.0025.
        return 1.0 - static_cast<double>(frame - fOutStart) * fOutScale;
    }
    return 1.0;
}
