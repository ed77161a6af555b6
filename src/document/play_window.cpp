#include "document/play_window.h"

#include <algorithm>
#include <cmath>

#include "audiofile/resampler.h"

int64_t PlaceWindow(double x, int64_t back, int64_t windowLength, int64_t length) {
    if (x < static_cast<double>(back)) {
        return 0;
    }
    const auto truncated = static_cast<int64_t>(x);
    if (x + static_cast<double>(windowLength) < static_cast<double>(length)) {
        return std::llround(x) - back;
    }
    if (truncated >= length) {
        return truncated;
    }
    return std::max<int64_t>(std::min(truncated - back, length - windowLength), 0);
}

int64_t PlaceWindowBackward(double x, int64_t ahead, int64_t windowLength) {
    return std::max<int64_t>(std::llround(x) + ahead - windowLength, 0);
}

void StereoSpline(const float* window, double x, double& left, double& right) {
    const auto n = std::max<int64_t>(static_cast<int64_t>(x), 0);
    const double f = std::max(x - static_cast<double>(n), 0.0);
    // Frames before the window's first are silence: only a window at the document's start reaches
    // them, since every other window stands behind its read position.
    const auto point = [&](int64_t frame, int channel) -> double {
        return frame < 0 ? 0.0 : window[2 * frame + channel];
    };
    const auto spline = [&](int channel) {
        return Interpolate6(f, point(n - 2, channel), point(n - 1, channel), point(n, channel),
                            point(n + 1, channel), point(n + 2, channel), point(n + 3, channel));
    };
    left = spline(0);
    right = spline(1);
}
