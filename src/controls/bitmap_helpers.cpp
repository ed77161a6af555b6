/*
 * Creates, blends and loads pictures. Blending works on the raw bytes of the scan lines, so it
 * first finds the pixel size of both formats and clips the source to the target. Loading copies an
 * embedded resource into a TPicture and turns a decoding failure into a null result.
 */
#include "controls/bitmap_helpers.h"

#include <algorithm>
#include <vector>

#include "platform/embedded_resources.h"
#include "platform/rounding.h"

namespace {

int BytesPerPixel(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_BGR888:
        return 3;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return 4;
    default:
        // Zero marks a format whose byte layout the blend does not handle.
        return 0;
    }
}

std::uint8_t Mix(double f, std::uint8_t s, std::uint8_t t) {
    // With f = 0.25, s = 200 and t = 100 the result is 50 + 75 = 125. The clamp matters when f
    // lies outside 0..1, where the sum can leave the byte range.
    return static_cast<std::uint8_t>(std::clamp(RoundToInt(f * s + (1.0 - f) * t), 0, 255));
}

} // namespace

QImage NewBitmap24() {
    QImage image(100, 100, QImage::Format_BGR888);
    // A new QImage has uninitialised pixels, so the fill is needed.
    image.fill(Qt::white);
    return image;
}

void BlendBitmap(const QImage& src, QImage& dst, int x, int y, float f1, float f2, float f3) {
    const int sb = BytesPerPixel(src), db = BytesPerPixel(dst);
    if (sb == 0 || db == 0)
        return;
    const double f[3] = {f1, f2, f3};
    // Source columns c0 up to but not including c1 land inside dst. For a source 10 wide and a
    // target 100 wide, x = -4 gives columns 4 to 9, and x = 95 gives columns 0 to 4.
    const int c0 = std::max(0, -x), c1 = std::min(src.width(), dst.width() - x);
    const int r0 = std::max(0, -y), r1 = std::min(src.height(), dst.height() - y);
    for (int r = r0; r < r1; ++r) {
        const std::uint8_t* s = src.constScanLine(r) + c0 * sb;
        std::uint8_t* t = dst.scanLine(y + r) + (x + c0) * db;
        // Each pointer advances by its own pixel size, so 24-bit and 32-bit pictures can be mixed.
        // The fourth byte of a 32-bit target pixel is left as it is.
        for (int c = c0; c < c1; ++c, s += sb, t += db)
            for (int k = 0; k < 3; ++k)
                t[k] = Mix(f[k], s[k], t[k]);
    }
}

std::unique_ptr<TPicture> LoadPictureFromRCData(const std::string& name, const std::string& kind) {
    const auto data = FindEmbeddedResource(name);
    if (data.empty())
        return nullptr;
    // The kind decides the decoder: data of another kind does not decode.
    const TPictureKind decoder = kind == "jpg"   ? TPictureKind::Jpeg
                                 : kind == "gif" ? TPictureKind::Gif
                                                 : TPictureKind::Bitmap;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    auto picture = std::make_unique<TPicture>();
    try {
        picture->LoadFromBytes(decoder, std::vector<std::uint8_t>(bytes, bytes + data.size()));
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
    return picture;
}
