#pragma once

#include <QRect>

// A rectangle as the drawing routines take it: right and bottom are exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

constexpr bool operator==(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

inline int RectHeight(const TRect& r) {
    return r.Bottom - r.Top;
}
inline int RectWidth(const TRect& r) {
    return r.Right - r.Left;
}

// Swaps the edges of a rectangle whose right (bottom) edge lies before its left (top) edge.
void NormalizeRect(TRect& r);

// Moves every edge outwards by n (inwards for a negative n), then normalises.
void GrowRect(TRect& r, int n);

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}
inline TRect FromQRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The smallest rectangle that holds both; an empty rectangle (no width or no height) adds
// nothing, and two empty ones give an empty rectangle.
TRect UnionRect(const TRect& a, const TRect& b);
