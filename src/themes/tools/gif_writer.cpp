/*
 * Turns an image into a single-picture GIF with its own palette. BuildPalette counts the colours,
 * sets the key aside and has MedianCut group the rest into boxes, whose mean colours become
 * palette entries. WriteGif then looks up each pixel in the palette's index while writing the
 * rows. Both passes force the alpha byte to 0xFF, so the lookup uses the same values that were
 * counted.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

struct TColourCount {
    QRgb Rgb;
    std::uint64_t Count;
};

int Channel(QRgb rgb, int channel) {
    return channel == 0 ? qRed(rgb) : channel == 1 ? qGreen(rgb) : qBlue(rgb);
}

// A half-open range of the shared colour vector. The boxes cover the vector without overlapping,
// so sorting inside one box leaves the others valid.
struct TBox {
    std::size_t Begin;
    std::size_t End;
};

// The channel with the widest spread in a box, and that spread.
std::pair<int, int> WidestChannel(const std::vector<TColourCount>& colours, const TBox& box) {
    // Starting at -1 lets the first channel win even with a spread of 0; on a tie the earlier
    // channel stays.
    std::pair<int, int> widest{0, -1};
    for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (std::size_t i = box.Begin; i < box.End; ++i) {
            lo = std::min(lo, Channel(colours[i].Rgb, c));
            hi = std::max(hi, Channel(colours[i].Rgb, c));
        }
        if (hi - lo > widest.second)
            widest = {c, hi - lo};
    }
    return widest;
}

// Splits the colours into at most Budget boxes, always cutting the box of the widest spread at
// its median pixel.
std::vector<TBox> MedianCut(std::vector<TColourCount>& colours, std::size_t budget) {
    std::vector<TBox> boxes{{0, colours.size()}};
    while (boxes.size() < budget) {
        std::size_t pick = boxes.size();
        int pickChannel = 0, pickSpread = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            // A box of one colour cannot be cut.
            if (boxes[b].End - boxes[b].Begin < 2)
                continue;
            const auto [channel, spread] = WidestChannel(colours, boxes[b]);
            if (spread > pickSpread) {
                pick = b;
                pickChannel = channel;
                pickSpread = spread;
            }
        }
        // Nothing was picked, so each box is down to one colour. With fewer colours than the
        // budget, every colour therefore survives exactly.
        if (pick == boxes.size())
            break;
        TBox& box = boxes[pick];
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.Begin),
                  colours.begin() + static_cast<std::ptrdiff_t>(box.End),
                  [c = pickChannel](const TColourCount& a, const TColourCount& b) {
                      return Channel(a.Rgb, c) < Channel(b.Rgb, c);
                  });
        std::uint64_t total = 0;
        for (std::size_t i = box.Begin; i < box.End; ++i)
            total += colours[i].Count;
        std::uint64_t seen = 0;
        std::size_t cut = box.Begin + 1;
        // Stops before the last colour, so both halves get at least one. With counts 1, 1, 8 the
        // seen total reaches only 2 of 10, and the cut falls before the third colour.
        for (std::size_t i = box.Begin; i + 1 < box.End; ++i) {
            seen += colours[i].Count;
            cut = i + 1;
            if (seen * 2 >= total)
                break;
        }
        // The push_back may move the vector's storage and invalidate the box reference, so box is
        // read and shortened first.
        const TBox upper{cut, box.End};
        box.End = cut;
        boxes.push_back(upper);
    }
    return boxes;
}

QRgb MeanColour(const std::vector<TColourCount>& colours, const TBox& box) {
    std::uint64_t sum[3] = {}, count = 0;
    for (std::size_t i = box.Begin; i < box.End; ++i) {
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<std::uint64_t>(Channel(colours[i].Rgb, c)) * colours[i].Count;
        count += colours[i].Count;
    }
    // Adding half the count rounds to nearest: red 10 three times and 21 once gives (51 + 2) / 4 =
    // 13. The count must not be zero, so the box must not be empty.
    const auto mean = [&](int c) { return static_cast<int>((sum[c] + count / 2) / count); };
    return qRgb(mean(0), mean(1), mean(2));
}

// Index maps each colour of the image to a position in Colours; colours that share a box share a
// position.
struct TPalette {
    std::vector<GifColorType> Colours;
    std::unordered_map<QRgb, GifPixelType> Index;
};

TPalette BuildPalette(const QImage& image, QRgb key) {
    std::unordered_map<QRgb, std::uint64_t> counts;
    bool hasKey = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x] | 0xFF000000u;
            if (rgb == key)
                hasKey = true;
            else
                ++counts[rgb];
        }
    }
    TPalette palette;
    const auto add = [&](QRgb rgb) {
        palette.Colours.push_back({static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                                   static_cast<GifByteType>(qBlue(rgb))});
        return static_cast<GifPixelType>(palette.Colours.size() - 1);
    };
    // Added first, the key takes entry 0 and leaves 255 for the other colours.
    if (hasKey)
        palette.Index[key] = add(key);
    std::vector<TColourCount> colours;
    colours.reserve(counts.size());
    for (const auto& [rgb, count] : counts)
        colours.push_back({rgb, count});
    // The map's iteration order is unspecified; sorting gives the median cut the same starting
    // order for the same colours.
    std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.Rgb < b.Rgb; });
    // An image of nothing but the key must skip MedianCut, which would return one empty box and
    // make MeanColour divide by zero.
    for (const TBox& box :
         colours.empty() ? std::vector<TBox>{} : MedianCut(colours, 256 - palette.Colours.size())) {
        const GifPixelType index = add(MeanColour(colours, box));
        for (std::size_t i = box.Begin; i < box.End; ++i)
            palette.Index[colours[i].Rgb] = index;
    }
    // A GIF colour table holds a power of two of entries.
    std::size_t size = 2;
    // Five colours give a table of 8. The black padding added below is not referenced by the
    // index.
    while (size < palette.Colours.size())
        size *= 2;
    palette.Colours.resize(size, GifColorType{0, 0, 0});
    return palette;
}

} // namespace

bool WriteGif(const QImage& Image, QRgb Key, const std::string& Path) {
    const QImage image = Image.convertToFormat(QImage::Format_RGB32);
    TPalette palette = BuildPalette(image, Key | 0xFF000000u);
    int error = 0;
    GifFileType* gif = EGifOpenFileName(Path.c_str(), false, &error);
    if (!gif)
        return false;
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.Colours.size()), palette.Colours.data());
    // The chain stops at the first failure. The picture gets no colour map of its own, so the
    // screen's map applies to it.
    bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.width()));
    for (int y = 0; ok && y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[static_cast<std::size_t>(x)] = palette.Index.at(pixels[x] | 0xFF000000u);
        ok = EGifPutLine(gif, line.data(), image.width()) == GIF_OK;
    }
    // The close call comes before "&& ok" so that the file is closed even after an earlier
    // failure.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}
