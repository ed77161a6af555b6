#pragma once

#include "controls/rect_helpers.h"

#include <string>

namespace sw::test {

// Whether Inner lies whole within Outer.
inline bool Inside(const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// Whether two rectangles share a pixel.
inline bool Meet(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// "left,top - right,bottom", for failure messages.
inline std::string Describe(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " - " + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

} // namespace sw::test
