/*
 * Builds small GIF and JPEG files in memory and draws a plain two-colour picture. The GIF is
 * encoded through giflib, which passes its output piece by piece to a callback that appends to a
 * vector. The JPEG goes through libjpeg, which fills a buffer of its own that is copied into a
 * vector and then freed. MakeTwoToneImage only sets pixels, and its result can be handed to
 * MakeJpeg.
 */
#include "picture_samples.h"

#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// UserData is the pointer given to EGifOpen, so the cast must match the type of that vector. A
// return value below count would tell giflib that the write failed.
int AppendGifBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

} // namespace

std::vector<std::uint8_t> MakeGif(int Width, int Height, bool Transparent, bool Interlaced) {
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
    if (!gif)
        throw std::runtime_error("EGifOpen failed");
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Must precede the screen descriptor, which writes the version header; graphics control
    // extensions belong to GIF89a.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, Width, Height, 2, 0, map);
    if (Transparent) {
        // The control block applies to the image that follows it, so it is written before the
        // image descriptor.
        GraphicsControlBlock control{};
        control.TransparentColor = 3;
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        GifByteType ext[4];
        const std::size_t n = EGifGCBToExtension(&control, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    }
    EGifPutImageDesc(gif, 0, 0, Width, Height, Interlaced, nullptr);
    std::vector<GifPixelType> line(static_cast<std::size_t>(Width));
    const auto putRow = [&](int y) {
        for (int x = 0; x < Width; ++x)
            line[x] = static_cast<GifPixelType>((x + y) % 4);
        EGifPutLine(gif, line.data(), Width);
    };
    if (Interlaced) {
        // giflib writes lines in the order given, so interlacing is done here: for Height 10 the
        // rows go out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < Height; y += steps[pass])
                putRow(y);
    } else {
        for (int y = 0; y < Height; ++y)
            putRow(y);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

std::vector<std::uint8_t> MakeJpeg(const QImage& Image) {
    const QImage rgb = Image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // With a null buffer and size 0 libjpeg allocates the memory with malloc, hence std::free
    // below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and also set a quality, so they go between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// For an odd Width the blue part is wider: at 5, columns 0 and 1 are red and 2 to 4 blue.
QImage MakeTwoToneImage(int Width, int Height) {
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, x < Width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}
