/*
 * Checks that memory and file streams behave alike in reading, writing, seeking and resizing, and
 * then what is special to each kind. One template runs the shared checks on both, so a difference
 * between them shows as a failure. Read and Write return the number of bytes moved, while
 * ReadBuffer raises EReadError when it cannot fill the request. Files live in the scratch folder
 * of the test.
 */
#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using sw::test::ScratchDir;

namespace {

std::string ReadAll(TStream& s) {
    // Reads from the start whatever the position was and leaves the position at the end, so
    // callers must set it again before going on.
    s.SetPosition(0);
    std::string text(static_cast<std::size_t>(s.Size()), '\0');
    s.ReadBuffer(text.data(), s.Size());
    return text;
}

// Streams with the same behaviour run through the same checks.
template <class Make> void CheckStreamBasics(Make make) {
    auto s = make();
    EXPECT_EQ(s->Size(), 0);
    s->WriteBuffer("hello world", 11);
    EXPECT_EQ(s->Position(), 11);
    // Five bytes before the end of 11 is position 6, where "world" begins. Asking for 8 bytes
    // there returns the 5 that are left, and the next read returns 0.
    EXPECT_EQ(s->Seek(-5, soEnd), 6);
    char buf[8] = {};
    EXPECT_EQ(s->Read(buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(s->Read(buf, 8), 0);
    EXPECT_EQ(s->Remaining(), 0);
    EXPECT_THROW(s->ReadBuffer(buf, 1), EReadError);

    // Position 14 lies three bytes past the end; setting it is allowed, and the write then makes
    // the size 15.
    s->SetPosition(14);
    s->WriteBuffer("!", 1);
    // The length is given explicitly because a C string would stop at the first zero byte.
    EXPECT_EQ(ReadAll(*s), std::string("hello world\0\0\0!", 15)) << "a gap reads as zeros";
    s->SetSize(5);
    EXPECT_EQ(ReadAll(*s), "hello");
    s->SetPosition(2);
    EXPECT_EQ(s->Remaining(), 3);
}

} // namespace

TEST(Streams, MemoryStreamBasics) {
    CheckStreamBasics([] { return std::make_unique<TMemoryStream>(); });
}

TEST(Streams, FileStreamBasics) {
    const std::string name = (ScratchDir() / "basics.bin").string();
    CheckStreamBasics([&] { return std::make_unique<TFileStream>(name, TFileMode::Create); });
}

TEST(Streams, PositionsBeyondFourGigabytes) {
    const std::string name = (ScratchDir() / "big.bin").string();
    TFileStream file(name, TFileMode::Create);
    // The shift is done in 64 bits, as 5 * 2^30 does not fit in a 32-bit int. A position cut to 32
    // bits anywhere would give a wrong result here.
    const std::int64_t far = (std::int64_t{5} << 30) + 3;
    EXPECT_EQ(file.Seek(far, soBeginning), far);
    file.WriteBuffer("x", 1);
    EXPECT_EQ(file.Size(), far + 1);
    EXPECT_EQ(file.Seek(-1, soEnd), far);
}

TEST(Streams, MemoryStreamGrowsInSteps) {
    TMemoryStream s;
    s.WriteBuffer("a", 1);
    EXPECT_EQ(s.Capacity(), 8192);
    std::string block(9000, 'b');
    s.WriteBuffer(block.data(), 9000);
    // Capacity grows in steps of 8192: the 9001 bytes now stored need two steps.
    EXPECT_EQ(s.Capacity(), 16384);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Capacity(), 0);
    // A negative position is returned as it is and raises no error, so callers must check it
    // themselves.
    EXPECT_EQ(s.Seek(-1, soBeginning), -1);
}

TEST(Streams, FilesSaveLoadAndCopy) {
    const std::string name = (ScratchDir() / "saved.bin").string();
    TMemoryStream out;
    out.WriteBuffer("0123456789", 10);
    // The position is at the end after the write, yet the whole content is saved.
    out.SaveToFile(name);

    TMemoryStream in;
    in.WriteBuffer("old", 3);
    // Loading replaces the old content and sets the position to the start.
    in.LoadFromFile(name);
    EXPECT_EQ(in.Position(), 0);
    EXPECT_EQ(ReadAll(in), "0123456789");

    TMemoryStream part;
    in.SetPosition(3);
    EXPECT_EQ(part.CopyFrom(in, 4), 4);
    EXPECT_EQ(ReadAll(part), "3456");
    TMemoryStream whole;
    // A count of 0 copies the whole source from its start, although its position is 7 after the
    // copy above.
    EXPECT_EQ(whole.CopyFrom(in, 0), 10);
    in.SetPosition(8);
    // Two bytes remain after position 8, so asking for 5 raises an error instead of copying less.
    EXPECT_THROW(whole.CopyFrom(in, 5), EReadError);

    TFileStream reread(name, TFileMode::OpenRead);
    EXPECT_EQ(ReadAll(reread), "0123456789");
    EXPECT_EQ(reread.Write("x", 1), 0) << "a read-only stream writes nothing";
}

TEST(Streams, OpenAndCreateFailuresNameTheFile) {
    const std::string missing = (ScratchDir() / "missing.bin").string();
    try {
        TFileStream s(missing, TFileMode::OpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    // Creating a file does not create its missing parent folder.
    EXPECT_THROW(TFileStream((ScratchDir() / "no" / "x.bin").string(), TFileMode::Create), EFCreateError);
    // A folder is refused as a file, with the same error type as a missing one.
    EXPECT_THROW(TFileStream(ScratchDir().string(), TFileMode::OpenRead), EFOpenError);

    TMemoryStream kept;
    kept.WriteBuffer("keep", 4);
    // The file is opened before the old content is given up, so a failed load loses nothing.
    EXPECT_THROW(kept.LoadFromFile(missing), EFOpenError);
    EXPECT_EQ(ReadAll(kept), "keep");
}
