/*
 * Turns a GIF held in memory into a still image. giflib pulls the bytes through a callback and
 * unpacks the whole file, then the first frame's colour indices are painted onto a canvas of the
 * logical screen's size. Failures reported by giflib, a missing image and a missing colour table
 * all end in EInvalidGraphic.
 */
#include "controls/picture.h"
#include "controls/picture_decoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// Hands over what is left when fewer than count bytes remain; pos never passes size, so the
// subtraction cannot wrap.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), reader->size - reader->pos);
    std::memcpy(out, reader->data + reader->pos, n);
    reader->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

[[noreturn]] void Refuse(const std::string& what) {
    throw EInvalidGraphic("Cannot read the GIF picture: " + what);
}

} // namespace

QImage DecodeGif(const std::uint8_t* Data, std::size_t Size) {
    MemoryReader reader{Data, Size, 0};
    int error = 0;
    // The handle keeps a pointer to reader, which is declared first and so outlives it.
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadGifBytes, &error));
    if (!gif)
        Refuse(GifErrorString(error));
    if (DGifSlurp(gif.get()) != GIF_OK)
        Refuse(GifErrorString(gif->Error));
    if (gif->ImageCount < 1)
        Refuse("it holds no image");

    // Only the first image counts: the program's pictures are still pictures or strips of frames
    // laid side by side, never animations.
    const SavedImage& frame = gif->SavedImages[0];
    // A frame's own colour table takes precedence over the shared one.
    const ColorMapObject* colours = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (!colours)
        Refuse("it has no colour table");
    int transparent = NO_TRANSPARENT_COLOR;
    GraphicsControlBlock control;
    if (DGifSavedExtensionToGCB(gif.get(), 0, &control) == GIF_OK)
        transparent = control.TransparentColor;

    const QImage::Format format =
        transparent == NO_TRANSPARENT_COLOR ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    QImage image = NewPictureImage(gif->SWidth, gif->SHeight, format);
    // Pixels the frame does not cover or skips keep this fill.
    image.fill(transparent == NO_TRANSPARENT_COLOR ? qRgb(0, 0, 0) : qRgba(0, 0, 0, 0));
    const GifImageDesc& desc = frame.ImageDesc;
    // Both loops clip the frame to the canvas: with Left 10, Width 20 and a canvas 25 wide, x
    // stops after 14, while the row stride stays 20.
    for (int y = std::max(0, -desc.Top); y < desc.Height && desc.Top + y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(desc.Top + y));
        for (int x = std::max(0, -desc.Left); x < desc.Width && desc.Left + x < image.width(); ++x) {
            const int index = frame.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
            // An index beyond the table would read past Colors.
            if (index == transparent || index >= colours->ColorCount)
                continue;
            const GifColorType& c = colours->Colors[index];
            line[desc.Left + x] = qRgb(c.Red, c.Green, c.Blue);
        }
    }
    return image;
}
