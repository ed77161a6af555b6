/*
 * Draws theme pictures onto the painter of the current drawing step, leaving out a key colour
 * where one is given. A TThemeCanvasUse takes the shared lock and attaches its painter, and both
 * Draw overloads need it alive because they paint through that pointer. The bitmap overload gets
 * its key from ColorKeyOf and hands the work to the other one.
 */
#include "themes/theme_canvas.h"

#include <QPainter>

#include <stdexcept>

#include "themes/sp_themes.h"

std::optional<QRgb> ColorKeyOf(const QImage& Image, const QRect& Source, bool Transparent) {
    if (!Transparent || Source.isEmpty())
        return std::nullopt;
    // Alpha is forced to full here and in Draw, so the comparison there rests on red, green and
    // blue alone.
    return Image.pixel(Source.left(), Source.bottom()) | 0xFF000000u;
}

void TSPThemeCanvas::Draw(const QImage& Image, const QRect& Source, QPoint At, std::optional<QRgb> Key) {
    const QRect source = Source & Image.rect();
    if (source.isEmpty())
        return;
    if (!Key) {
        FPainter->drawImage(At, Image, source);
        return;
    }
    QImage& scratch = *gSPThemeBitmap;
    if (scratch.size() != source.size() || scratch.format() != QImage::Format_ARGB32_Premultiplied)
        scratch = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb key = *Key | 0xFF000000u;
    for (int y = 0; y < source.height(); ++y) {
        const auto* from =
            reinterpret_cast<const QRgb*>(Image.constScanLine(source.top() + y)) + source.left();
        auto* to = reinterpret_cast<QRgb*>(scratch.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = from[x] | 0xFF000000u;
            // 0 is a fully transparent pixel; the others are opaque, so their premultiplied value
            // equals their plain one.
            to[x] = pixel == key ? 0 : pixel;
        }
    }
    FPainter->drawImage(At, scratch);
}

void TSPThemeCanvas::Draw(const TThemeBitmap& Bitmap, QPoint At) {
    const QRect whole = Bitmap.Image.rect();
    Draw(Bitmap.Image, whole, At, ColorKeyOf(Bitmap.Image, whole, Bitmap.Transparent));
}

TThemeCanvasUse::TThemeCanvasUse(QPainter& Painter) : FCanvas(gSPThemeCanvas.get()) {
    // Checked before locking: a constructor that throws gets no destructor call, so a lock taken
    // earlier would stay held.
    if (!gSPThemeLock || !FCanvas || !gSPThemeBitmap)
        throw std::logic_error("The themes are not set up: InitSPThemes has not run");
    gSPThemeLock->lock();
    FCanvas->FPainter = &Painter;
}

TThemeCanvasUse::~TThemeCanvasUse() {
    // Detached while the lock is still held; after unlocking, another thread may already have
    // attached its own painter.
    FCanvas->FPainter = nullptr;
    gSPThemeLock->unlock();
}
