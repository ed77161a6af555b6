#include <QPainter>

#include <algorithm>

#include "controls/frame_routines.h"
#include "controls/shade_routines.h"
#include "themes/theme_canvas.h"
#include "themes/theme_control_style.h"

namespace {

// Where a picture of Size starts between Low and High: at Low for alignment 0, centred for 1,
// against High otherwise.
int AlignedStart(int Low, int High, int Size, std::uint8_t Align) {
    if (Align == 0)
        return Low;
    if (Align == 1)
        return Low + (High - Low - Size) / 2;
    return High - Size;
}

} // namespace

void TSPThemeControlStyle::PaintBackground(QPainter& Painter, const TRect& Rect) const {
    TColor light = FrameLightColor, dark = FrameDarkColor;
    if (BevelContrast != 0) {
        light = ScaleColor(Color, 1.0f + PercentToFactor(BevelContrast));
        dark = ScaleColor(Color, 1.0f - PercentToFactor(BevelContrast));
    }
    if (!NoBackground) {
        ShadeFillV(Painter, Rect, Color, GradientContrast);
        if (Bitmap && !IgnorePicture)
            PaintPicture(Painter, Rect);
    }
    DrawDCFrame3D(Painter, Rect, light, dark, FrameWidth);
}

void TSPThemeControlStyle::PaintFrame(QPainter& Painter, const TRect& Rect) const {
    DrawDCFrame3D(Painter, Rect, FrameLightColor, FrameDarkColor, FrameWidth);
}

void TSPThemeControlStyle::PaintPicture(QPainter& Painter, const TRect& R) const {
    const QImage& image = Bitmap->Image;
    const int w = image.width(), h = image.height();
    const QRect whole = image.rect();
    const std::optional<QRgb> key = ColorKeyOf(image, whole, Bitmap->Transparent);
    TThemeCanvasUse use(Painter);
    TSPThemeCanvas& canvas = use.Canvas();
    if (TileHorz && TileVert) {
        // Tiles are copied opaquely and clipped to the rectangle.
        for (int x = R.Left; x < R.Right; x += w)
            for (int y = R.Top; y < R.Bottom; y += h)
                canvas.Draw(image, QRect(0, 0, std::min(w, R.Right - x), std::min(h, R.Bottom - y)), {x, y},
                            std::nullopt);
    } else if (TileHorz) {
        const int y = AlignedStart(R.Top, R.Bottom, h, VAlign);
        for (int x = R.Left; x < R.Right; x += w)
            canvas.Draw(image, whole, {x, y}, key);
    } else if (TileVert) {
        const int x = AlignedStart(R.Left, R.Right, w, HAlign);
        for (int y = R.Top; y < R.Bottom; y += h)
            canvas.Draw(image, whole, {x, y}, key);
    } else if (SplitMode == 0) {
        canvas.Draw(image, whole,
                    {AlignedStart(R.Left, R.Right, w, HAlign), AlignedStart(R.Top, R.Bottom, h, VAlign)},
                    key);
    } else {
        // The parts of a split picture always leave out the picture's key colour (its lower-left
        // pixel), so that the edges they carry stand on the background drawn between them.
        const std::optional<QRgb> splitKey = ColorKeyOf(image, whole, true);
        const int hw = w / 2, hh = h / 2;
        if (SplitMode == 1) {
            // The lower quarters are placed from the painter's origin, not from the rectangle.
            canvas.Draw(image, QRect(0, 0, hw, hh), {R.Left, R.Top}, splitKey);
            canvas.Draw(image, QRect(hw, 0, hw, hh), {R.Left + hw, R.Top}, splitKey);
            canvas.Draw(image, QRect(hw, hh, hw, hh), {R.Left + hw, hh}, splitKey);
            canvas.Draw(image, QRect(0, hh, hw, hh), {0, hh}, splitKey);
        } else if (SplitMode == 2) {
            const int y = AlignedStart(R.Top, R.Bottom, h, VAlign);
            canvas.Draw(image, QRect(0, 0, hw, h), {R.Left, y}, splitKey);
            canvas.Draw(image, QRect(hw, 0, hw, h), {R.Right - hw, y}, splitKey);
        } else if (SplitMode == 3) {
            const int x = AlignedStart(R.Left, R.Right, w, HAlign);
            canvas.Draw(image, QRect(0, 0, w, hh), {x, R.Top}, splitKey);
            canvas.Draw(image, QRect(0, hh, w, hh), {x, R.Bottom - hh}, splitKey);
        }
    }
}
