#include "controls/picture.h"
#include "controls/picture_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps back into the step
// that was running. Only plain C data lives in the frames it jumps over.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegReader {
    jpeg_decompress_struct info;
    JpegError error;
};

void OnJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    error->manager.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void OnJpegWarning(j_common_ptr, int) {}

// Reads the header and starts decompressing into RGB (or CMYK) rows. False on an error.
bool StartJpeg(JpegReader& r, const std::uint8_t* data, std::size_t size) {
    if (setjmp(r.error.jump))
        return false;
    jpeg_create_decompress(&r.info);
    jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&r.info, TRUE);
    const bool cmyk = r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK;
    r.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&r.info);
    return true;
}

// Decodes every row into Row and hands it to StoreRow. False on an error.
template <class Store> bool ReadJpegRows(JpegReader& r, unsigned char* row, Store& store) {
    if (setjmp(r.error.jump))
        return false;
    while (r.info.output_scanline < r.info.output_height) {
        JSAMPROW rows[1] = {row};
        const JDIMENSION y = r.info.output_scanline;
        if (jpeg_read_scanlines(&r.info, rows, 1) != 1)
            return false;
        store(static_cast<int>(y));
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

// Safe also when creating failed: destroying looks at the memory manager, which is still unset.
struct ReaderGuard {
    JpegReader& r;
    ~ReaderGuard() { jpeg_destroy_decompress(&r.info); }
};

} // namespace

QImage DecodeJpeg(const std::uint8_t* Data, std::size_t Size) {
    JpegReader r{};
    r.info.err = jpeg_std_error(&r.error.manager);
    r.error.manager.error_exit = OnJpegError;
    r.error.manager.emit_message = OnJpegWarning;
    ReaderGuard guard{r};
    const auto refuse = [&r] {
        throw EInvalidGraphic(std::string("Cannot read the JPEG picture: ") + r.error.message);
    };
    if (!StartJpeg(r, Data, Size))
        refuse();

    QImage image = NewPictureImage(static_cast<int>(r.info.output_width),
                                   static_cast<int>(r.info.output_height), QImage::Format_RGB32);
    const int components = r.info.output_components;
    std::vector<unsigned char> row(static_cast<std::size_t>(r.info.output_width) * components);
    const bool cmyk = r.info.out_color_space == JCS_CMYK;
    // Adobe's CMYK JPEG files store the inks inverted, which the plain product below expects.
    auto store = [&](int y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const unsigned char* p = row.data();
        for (int x = 0; x < image.width(); ++x, p += components) {
            if (cmyk)
                line[x] = qRgb(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255);
            else
                line[x] = qRgb(p[0], p[1], p[2]);
        }
    };
    if (!ReadJpegRows(r, row.data(), store))
        refuse();
    return image;
}
