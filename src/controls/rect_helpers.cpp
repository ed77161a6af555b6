#include "controls/rect_helpers.h"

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
    NormalizeRect(r);
}
