#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

class QPainter;

// A decoded theme picture: opaque 32-bit pixels, and whether it is drawn transparently. The
// themes' transparency is a colour key: the colour of the lower-left pixel of what is drawn (of
// the frame, for a strip) is left out wherever it appears.
struct TThemeBitmap {
    QImage Image;
    bool Transparent = false;

    int Width() const { return Image.width(); }
    int Height() const { return Image.height(); }
};

// The key of the part Source of Image when it is drawn transparently: the colour of Source's
// lower-left pixel; none for an opaque draw.
std::optional<QRgb> ColorKeyOf(const QImage& Image, const QRect& Source, bool Transparent);

// The shared drawing surface of the themes, attached to the painter of one drawing step by
// TThemeCanvasUse. Keyed draws go through the shared scratch bitmap gSPThemeBitmap, which is
// only resized, so drawing a frame allocates nothing once the scratch has the frame's size.
class TSPThemeCanvas {
public:
    // Draws the part Source of Image with its top-left corner at At, leaving out the pixels of
    // the colour Key when one is given.
    void Draw(const QImage& Image, const QRect& Source, QPoint At, std::optional<QRgb> Key);
    // The whole bitmap at At, keyed by its lower-left pixel when it is transparent.
    void Draw(const TThemeBitmap& Bitmap, QPoint At);

private:
    friend class TThemeCanvasUse;
    QPainter* FPainter = nullptr;
};

// One drawing step on the shared canvas: holds gSPThemeLock and the canvas attached to Painter,
// and leaves both when it ends, also when drawing throws. The themes must be set up
// (InitSPThemes); otherwise std::logic_error.
class TThemeCanvasUse {
public:
    explicit TThemeCanvasUse(QPainter& Painter);
    ~TThemeCanvasUse();
    TThemeCanvasUse(const TThemeCanvasUse&) = delete;
    TThemeCanvasUse& operator=(const TThemeCanvasUse&) = delete;

    TSPThemeCanvas& Canvas() { return *FCanvas; }

private:
    TSPThemeCanvas* FCanvas;
};
