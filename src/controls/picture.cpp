/*
 * Turns picture bytes into 32-bit images and back into bytes that can be stored. A file name's
 * extension selects the kind, the kind selects the decoder, and TPicture then holds the kind, the
 * image and the source bytes together. These three change as a set: a loaded picture is stored by
 * returning its source bytes unchanged, while one set from an image has no bytes and is encoded as
 * BMP when asked for.
 */
#include "controls/picture.h"

#include "base/memory_stream.h"
#include "controls/picture_decoders.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <limits>

TPictureKind PictureKindOfName(const std::string& FileName) {
    const std::size_t dot = FileName.rfind('.');
    // A slash after the last dot means that the dot belongs to a folder: "a.b/file" has no
    // extension and gives None.
    if (dot == std::string::npos || FileName.find('/', dot) != std::string::npos)
        return TPictureKind::None;
    std::string ext = FileName.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can become.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "bmp")
        return TPictureKind::Bitmap;
    if (ext == "jpg" || ext == "jpeg")
        return TPictureKind::Jpeg;
    if (ext == "gif")
        return TPictureKind::Gif;
    return TPictureKind::None;
}

QImage NewPictureImage(int Width, int Height, QImage::Format Format) {
    constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;
    if (Width <= 0 || Height <= 0)
        throw EInvalidGraphic("The picture has no size");
    // Four bytes a pixel are counted in 64 bits so that the product cannot wrap: 8192 x 8192 is
    // exactly 256 MB and passes, 8193 x 8192 throws.
    if (std::int64_t{Width} * Height * 4 > kMaxBytes)
        throw EInvalidGraphic("The picture of " + std::to_string(Width) + " x " + std::to_string(Height) +
                              " pixels is too large");
    QImage image(Width, Height, Format);
    if (image.isNull())
        throw EInvalidGraphic("Not enough memory for the picture");
    return image;
}

QImage DecodeBitmap(const std::uint8_t* Data, std::size_t Size) {
    if (Size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EInvalidGraphic("The bitmap is too large");
    // Only the bitmap reader may look at the bytes: Qt would otherwise guess another format.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    // The byte array wraps Data without copying it, so Data has to stay valid until read()
    // returns.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "BMP");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic("Cannot read the bitmap picture: " + reader.errorString().toStdString());
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                   : image.convertToFormat(QImage::Format_RGB32);
}

void TPicture::LoadFromBytes(TPictureKind Kind, const std::vector<std::uint8_t>& Bytes) {
    QImage image;
    switch (Kind) {
    case TPictureKind::Bitmap:
        image = DecodeBitmap(Bytes.data(), Bytes.size());
        break;
    case TPictureKind::Jpeg:
        image = DecodeJpeg(Bytes.data(), Bytes.size());
        break;
    case TPictureKind::Gif:
        image = DecodeGif(Bytes.data(), Bytes.size());
        break;
    case TPictureKind::None:
        throw EInvalidGraphic("Unknown picture kind");
    }
    // The fields are assigned only once decoding has succeeded, so a decoder's throw cannot leave
    // a new kind beside an old image.
    FKind = Kind;
    FImage = std::move(image);
    FBytes = Bytes;
}

void TPicture::LoadFromFile(const std::string& FileName) {
    const TPictureKind kind = PictureKindOfName(FileName);
    if (kind == TPictureKind::None)
        throw EInvalidGraphic("Unknown picture file extension: " + FileName);
    TMemoryStream file;
    file.LoadFromFile(FileName);
    const auto* data = static_cast<const std::uint8_t*>(file.Memory());
    LoadFromBytes(kind, std::vector<std::uint8_t>(data, data + file.Size()));
}

void TPicture::SetImage(const QImage& Image) {
    if (Image.isNull())
        return Clear();
    FKind = TPictureKind::Bitmap;
    FImage = Image.hasAlphaChannel() ? Image.convertToFormat(QImage::Format_ARGB32)
                                     : Image.convertToFormat(QImage::Format_RGB32);
    // Source bytes left from an earlier load would make SaveToBytes return that file instead of
    // this image.
    FBytes.clear();
}

void TPicture::Clear() {
    FKind = TPictureKind::None;
    FImage = QImage();
    FBytes.clear();
}

std::vector<std::uint8_t> TPicture::SaveToBytes() const {
    if (Empty())
        throw EInvalidGraphic("There is no picture to store");
    // A loaded picture goes back byte for byte, which spares a JPEG another lossy compression.
    if (!FBytes.empty())
        return FBytes;
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!FImage.save(&buffer, "BMP"))
        throw EInvalidGraphic("Cannot store the picture as a bitmap");
    return std::vector<std::uint8_t>(encoded.begin(), encoded.end());
}
