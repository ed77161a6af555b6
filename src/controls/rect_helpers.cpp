/*
 * Corrects, resizes and joins rectangles whose right and bottom edges are exclusive.
 */
#include "controls/rect_helpers.h"

#include <algorithm>
#include <utility>

void NormalizeRect(TRect& r) {
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
}

void GrowRect(TRect& r, int n) {
    r.Left -= n;
    r.Top -= n;
    r.Right += n;
    r.Bottom += n;
    // Shrinking past the middle crosses the edges: 0..4 with n = -3 becomes 3..1, which is swapped
    // to 1..3.
    NormalizeRect(r);
}

TRect UnionRect(const TRect& a, const TRect& b) {
    const auto empty = [](const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; };
    // An empty rectangle's coordinates must not stretch the result.
    if (empty(a))
        return empty(b) ? TRect{} : b;
    if (empty(b))
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}
