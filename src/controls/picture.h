#pragma once

#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The picture kinds the program reads: Windows bitmaps, JPEG and GIF.
enum class TPictureKind { None, Bitmap, Jpeg, Gif };

// The kind a file name's extension selects (".bmp", ".jpg" / ".jpeg", ".gif", any case); None for
// any other extension.
TPictureKind PictureKindOfName(const std::string& FileName);

// Bytes that do not form a picture of the expected kind, or a picture that cannot be stored.
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture: the decoded image together with the picture file it came from, so that it can be
// stored again in its own format. A picture made in code (SetImage) is stored as a bitmap.
class TPicture {
public:
    bool Empty() const { return FKind == TPictureKind::None; }
    TPictureKind Kind() const { return FKind; }
    // The decoded picture (32-bit, with alpha where the picture has transparency).
    const QImage& Image() const { return FImage; }

    // Decodes a picture file's bytes. Throws EInvalidGraphic, leaving the picture as it was, when
    // the bytes are not a picture of that kind.
    void LoadFromBytes(TPictureKind Kind, const std::vector<std::uint8_t>& Bytes);
    // Loads a file, choosing the decoder by its extension. Throws EInvalidGraphic for an
    // unknown extension or bad bytes, EFOpenError when the file cannot be read.
    void LoadFromFile(const std::string& FileName);
    // Takes a picture drawn in code; it is stored as a bitmap.
    void SetImage(const QImage& Image);
    void Clear();

    // The picture in its own file format. Throws EInvalidGraphic for an empty picture.
    std::vector<std::uint8_t> SaveToBytes() const;

private:
    TPictureKind FKind = TPictureKind::None;
    QImage FImage;
    std::vector<std::uint8_t> FBytes;
};
