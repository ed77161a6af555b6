#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

// Decoders of the picture file formats. Each answers a 32-bit image, or throws EInvalidGraphic
// naming what is wrong with the bytes.
QImage DecodeGif(const std::uint8_t* Data, std::size_t Size);
QImage DecodeJpeg(const std::uint8_t* Data, std::size_t Size);
QImage DecodeBitmap(const std::uint8_t* Data, std::size_t Size);

// A new image for a decoded picture. Throws EInvalidGraphic for an empty size or one above the
// 256 MB that Qt's own picture readers allow.
QImage NewPictureImage(int Width, int Height, QImage::Format Format);
