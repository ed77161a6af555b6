/*
 * Tests pictures and the blocks that carry them in streams. A TPicture decodes GIF, JPEG or bitmap
 * bytes into an image and saves a loaded picture in its own format. WritePictureToStream puts a
 * name, a size and those bytes behind a tag, and ReadPictureFromStream rebuilds the picture, with
 * the name's extension choosing the decoder. Both sides are all or nothing: a refused block leaves
 * picture and name unchanged, and a failed write takes the stream back to where the block began.
 */
#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "base/stream_helpers.h"
#include "controls/picture_block.h"
#include "picture_samples.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TPicture GifPicture(bool transparent = false) {
    TPicture p;
    p.LoadFromBytes(TPictureKind::Gif, MakeGif(8, 6, transparent, false));
    return p;
}

// A stream on a "full disk": it takes at most Limit bytes, then writes nothing more.
class FullStream : public TMemoryStream {
public:
    explicit FullStream(std::int64_t limit) : Limit(limit) {}
    // Shortens the write to the room left and returns the smaller count, without throwing. The
    // caller has to notice the short count itself.
    std::int64_t Write(const void* Buffer, std::int64_t Count) override {
        const std::int64_t room = std::max<std::int64_t>(0, Limit - Position());
        return TMemoryStream::Write(Buffer, std::min(Count, room));
    }
    std::int64_t Limit;
};

} // namespace

TEST(Pictures, GifDecodesColoursTransparencyAndInterlace) {
    for (bool interlaced : {false, true}) {
        TPicture p;
        p.LoadFromBytes(TPictureKind::Gif, MakeGif(9, 11, true, interlaced));
        const QImage& img = p.Image();
        ASSERT_EQ(img.size(), QSize(9, 11));
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 9; ++x) {
                // The sample's colour index is (x + y) % 4, and index 3 is the transparent one, so
                // it decodes to alpha 0. Interlaced files store the rows in another order but must
                // give the same image.
                const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                         qRgba(0, 0, 0, 0)};
                ASSERT_EQ(img.pixel(x, y), expected[(x + y) % 4])
                    << x << "," << y << " interlaced " << interlaced;
            }
    }
}

TEST(Pictures, JpegAndBitmapDecode) {
    const QImage source = MakeTwoToneImage(32, 16);
    TPicture jpeg;
    jpeg.LoadFromBytes(TPictureKind::Jpeg, MakeJpeg(source));
    ASSERT_EQ(jpeg.Image().size(), QSize(32, 16));
    // JPEG shifts colours slightly, so the checks use limits and pixels well away from the border
    // between the two halves.
    EXPECT_GT(qRed(jpeg.Image().pixel(2, 8)), 230);
    EXPECT_GT(qBlue(jpeg.Image().pixel(29, 8)), 230);
    EXPECT_LT(qRed(jpeg.Image().pixel(29, 8)), 25);

    TPicture drawn;
    drawn.SetImage(source);
    // A picture set from an image has no original bytes, so it is saved as a bitmap. That format
    // is lossless, and the image read back must match exactly.
    const std::vector<std::uint8_t> bmp = drawn.SaveToBytes();
    ASSERT_GE(bmp.size(), 2u);
    EXPECT_EQ(bmp[0], 'B');
    TPicture bitmap;
    bitmap.LoadFromBytes(TPictureKind::Bitmap, bmp);
    EXPECT_EQ(bitmap.Image(), source);
}

TEST(Pictures, BadBytesAndUnknownKindsAreRefusedAndChangeNothing) {
    TPicture p = GifPicture();
    const QImage before = p.Image();
    const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<std::uint8_t> headerOnly = MakeJpeg(MakeTwoToneImage(16, 16));
    // Keeps the start of a real JPEG but cuts the rest, so the signature looks right and the
    // failure only appears while decoding.
    headerOnly.resize(200);
    EXPECT_THROW(p.LoadFromBytes(TPictureKind::Gif, junk), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromBytes(TPictureKind::Jpeg, junk), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromBytes(TPictureKind::Jpeg, {}), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromBytes(TPictureKind::Jpeg, headerOnly), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromBytes(TPictureKind::Bitmap, junk), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromBytes(TPictureKind::None, junk), EInvalidGraphic);
    // After six refused loads the first GIF must still be there, so a load may replace kind and
    // image only once decoding has succeeded.
    EXPECT_EQ(p.Kind(), TPictureKind::Gif);
    EXPECT_EQ(p.Image(), before);
    EXPECT_EQ(PictureKindOfName("a/b.PNG"), TPictureKind::None);
    EXPECT_EQ(PictureKindOfName("x.JPEG"), TPictureKind::Jpeg);
    // The dot belongs to the folder name, so the file has no extension.
    EXPECT_EQ(PictureKindOfName("dir.gif/noext"), TPictureKind::None);
}

TEST(Pictures, FilesLoadByExtension) {
    const auto path = sw::test::ScratchDir() / "knob.gif";
    const auto bytes = MakeGif(4, 4, false, false);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    TPicture p;
    p.LoadFromFile(path.string());
    EXPECT_EQ(p.Kind(), TPictureKind::Gif);
    EXPECT_EQ(p.SaveToBytes(), bytes) << "a loaded picture is stored in its own format";
    // The bytes are still a good GIF, but the kind comes from the extension alone and .png is not
    // a known one. copy_file fails if the target already exists, so the scratch folder must not
    // hold an earlier copy.
    std::filesystem::copy_file(path, sw::test::ScratchDir() / "knob.png");
    EXPECT_THROW(p.LoadFromFile((sw::test::ScratchDir() / "knob.png").string()), EInvalidGraphic);
}

TEST(PictureBlock, RoundTripOfEveryKind) {
    TPicture gif = GifPicture(true), jpeg, bmp;
    jpeg.LoadFromBytes(TPictureKind::Jpeg, MakeJpeg(MakeTwoToneImage(8, 8)));
    bmp.SetImage(MakeTwoToneImage(6, 3));
    TMemoryStream s;
    // Spaces around the name are trimmed before it is stored, but its capitals are kept.
    WritePictureToStream(s, gif, "  KNOB.GIF ");
    WritePictureToStream(s, jpeg, "photo.jpg");
    WritePictureToStream(s, bmp, "strip.bmp");
    // Marks the end of the three blocks. Reading 77 afterwards proves that each read stopped
    // exactly at the end of its block.
    WriteInt32(s, 77);
    s.SetPosition(0);
    for (const auto& [written, name] :
         {std::pair{&gif, "KNOB.GIF"}, {&jpeg, "photo.jpg"}, {&bmp, "strip.bmp"}}) {
        TPicture read;
        std::string readName;
        ReadPictureFromStream(s, read, readName);
        EXPECT_EQ(readName, name);
        EXPECT_EQ(read.Kind(), written->Kind());
        EXPECT_EQ(read.Image(), written->Image()) << name;
    }
    std::int32_t after = 0;
    EXPECT_EQ(ReadInt32(s, after), 77);
}

TEST(PictureBlock, EmptyNameIsElevenBytesAndChangesNothing) {
    TMemoryStream s;
    WritePictureToStream(s, TPicture(), "   ");
    // The 11 bytes are the 8-byte tag, a 16-bit count and a length byte of 0. With an empty name
    // neither a size nor picture bytes follow.
    EXPECT_EQ(s.Size(), 11);
    s.SetPosition(0);
    TPicture p = GifPicture();
    std::string name = "kept.gif";
    ReadPictureFromStream(s, p, name);
    EXPECT_EQ(s.Position(), 11);
    EXPECT_EQ(name, "kept.gif");
    EXPECT_EQ(p.Kind(), TPictureKind::Gif);
}

TEST(PictureBlock, MissingTagPutsTheStreamBack) {
    TMemoryStream s;
    WriteStr32(s, "not a picture");
    s.SetPosition(0);
    TPicture p;
    std::string name;
    ReadPictureFromStream(s, p, name);
    // A missing tag is not an error: the stream goes back to its start, so the caller can read the
    // same bytes as something else.
    EXPECT_EQ(s.Position(), 0);
    EXPECT_TRUE(p.Empty());
}

TEST(PictureBlock, DamagedBlocksAreRefused) {
    TMemoryStream good;
    WritePictureToStream(good, GifPicture(), "a.gif");
    const auto* bytes = static_cast<const unsigned char*>(good.Memory());
    const std::vector<unsigned char> block(bytes, bytes + good.Size());
    // The offset of the size field: 8 tag bytes, 3 bytes of count and length, and the 5 letters of
    // "a.gif".
    const std::size_t sizeAt = 8 + 3 + 5;

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool decodeError;
    };
    std::vector<Case> cases;
    // Overwrites bytes in a copy of the good block, so each case has a single fault and the length
    // stays the same.
    auto patched = [&](std::size_t at, std::vector<unsigned char> with) {
        std::vector<unsigned char> b = block;
        std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Low byte first this is 65535, far more than the bytes that remain. The next case sets all
    // four bytes, which reads as -1.
    cases.push_back({"size past the end", patched(sizeAt, {0xFF, 0xFF, 0, 0}), false});
    cases.push_back({"negative size", patched(sizeAt, {0xFF, 0xFF, 0xFF, 0xFF}), false});
    cases.push_back({"cut short", std::vector<unsigned char>(block.begin(), block.end() - 3), false});
    // The 16-bit count becomes 0x7FFF, or 32767, and must be refused before that much is read as a
    // name.
    cases.push_back({"name count above 256", patched(8, {0xFF, 0x7F}), false});
    // Skipping two more bytes, "a.", lands on the extension. The block is well formed here, so the
    // error comes from the picture (EInvalidGraphic) and not from the stream (EReadError).
    cases.push_back({"unknown extension", patched(8 + 3 + 2, {'p', 'n', 'g'}), true});
    cases.push_back({"bytes of another kind", patched(8 + 3 + 2, {'b', 'm', 'p'}), true});
    for (const Case& c : cases) {
        TMemoryStream s;
        s.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        s.SetPosition(0);
        // Starts with a transparent GIF while the block holds an opaque one, so a picture replaced
        // by mistake would show in the comparison.
        TPicture p = GifPicture(true);
        std::string name = "kept.gif";
        if (c.decodeError)
            EXPECT_THROW(ReadPictureFromStream(s, p, name), EInvalidGraphic) << c.what;
        else
            EXPECT_THROW(ReadPictureFromStream(s, p, name), EReadError) << c.what;
        EXPECT_EQ(name, "kept.gif") << c.what;
        EXPECT_EQ(p.Image(), GifPicture(true).Image()) << c.what;
    }
}

TEST(PictureBlock, AFailedWriteLeavesNoHalfBlock) {
    TMemoryStream s;
    WriteInt32(s, 1);
    // A name without a picture is refused, and so is a name whose extension does not match the
    // picture's kind. Both must happen without leaving bytes behind the first integer.
    EXPECT_THROW(WritePictureToStream(s, TPicture(), "knob.gif"), EInvalidGraphic);
    EXPECT_THROW(WritePictureToStream(s, GifPicture(), "knob.bmp"), EInvalidGraphic);
    EXPECT_EQ(s.Size(), 4);
    EXPECT_EQ(s.Position(), 4);

    // The integer takes 4 bytes, tag and name 8 + 3 + 8 = 19, and the size 4, which makes 27. The
    // disk is therefore full after 3 bytes of the GIF, and the writer must cut the stream back to
    // 4.
    FullStream full(30);
    WriteInt32(full, 1);
    EXPECT_THROW(WritePictureToStream(full, GifPicture(), "knob.gif"), EWriteError);
    EXPECT_EQ(full.Size(), 4);
    EXPECT_EQ(full.Position(), 4);
}

TEST(PictureBlock, FileStreamsCarryBlocksToo) {
    const std::string file = (sw::test::ScratchDir() / "style.bin").string();
    {
        // The inner scope closes the output file before it is opened again for reading.
        TFileStream out(file, TFileMode::Create);
        WritePictureToStream(out, GifPicture(), "knob.gif");
    }
    TFileStream in(file, TFileMode::OpenRead);
    TPicture p;
    std::string name;
    ReadPictureFromStream(in, p, name);
    EXPECT_EQ(name, "knob.gif");
    EXPECT_EQ(p.Image(), GifPicture().Image());
}
