// Build-time tool: draws the 11 x 11 glyphs of the zoom buttons, a magnifying glass with a plus
// (ZOOM_IN) or a minus (ZOOM_OUT), dark on a transparent background, and writes them as PNG files
// into the given folder.
#include <QImage>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kSize = 11;
constexpr QRgb kInk = 0xFF202020;

QImage Magnifier(bool plus) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The lens: a ring of radius 3.5 around (4, 4).
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double d = std::hypot(x - 4.0, y - 4.0);
            if (d > 3.0 && d < 4.3)
                image.setPixel(x, y, kInk);
        }
    // The handle, two pixels thick, towards the bottom right corner.
    for (int i = 7; i < kSize; ++i) {
        image.setPixel(i, i, kInk);
        if (i + 1 < kSize)
            image.setPixel(i + 1, i, kInk);
    }
    for (int i = 2; i <= 6; ++i) {
        image.setPixel(i, 4, kInk);
        if (plus)
            image.setPixel(4, i, kInk);
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = Magnifier(true).save(QString::fromStdString(folder + "/ZOOM_IN.png"), "PNG") &&
                    Magnifier(false).save(QString::fromStdString(folder + "/ZOOM_OUT.png"), "PNG");
    return ok ? 0 : 1;
}
