/*
 * Exercises TWaveFileStream and the functions that delete, insert and replace bytes, on real files
 * in the scratch folder. The usual path is to write a known pattern, run one operation, read the
 * whole file back through plain iostreams and compare it with a vector edited the same way.
 * Failure cases check that the original bytes are still there and, for inserts, that no working
 * copy stays beside them. Some tests change limits that hold for the whole process, so these have
 * to be set back before anything else writes.
 */
#include "audiofile/wave_file_stream.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/message_boxes.h"
#include "support/file_size_limit.h"
#include "support/message_recorder.h"
#include "support/refuse_fallocate.h"
#include "support/test_env.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {

std::vector<char> ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The files of the scratch folder other than the one a test works on: what a replace left behind.
std::vector<std::string> LeftBeside(const std::string& name) {
    // Paths are compared as written, so name has to come from Scratch, which builds it from the
    // same folder.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(sw::test::ScratchDir()))
        if (entry.path() != fs::path(name))
            found.push_back(entry.path().filename().string());
    return found;
}

std::vector<char> Counting(size_t n) {
    std::vector<char> v(n);
    // i * 7 alone would repeat every 256 bytes. The term i / 251 breaks that: byte 0 is 0 and byte
    // 256 is 1, so data moved by a whole block still shows.
    for (size_t i = 0; i < n; ++i)
        v[i] = char(i * 7 + i / 251);
    return v;
}

} // namespace

TEST(WaveFileStream, CreateInMissingFolderRaises) {
    // The parent folders do not exist, and creating the stream is expected to fail and not to make
    // them.
    const std::string name = Scratch("no/such/folder/x.wav");
    try {
        TWaveFileStream s(name, fmCreate);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei " + name + " kann nicht erstellt werden");
    }
}

namespace {

// A file that cannot be opened raises the text the user is told; the stream shows nothing itself.
std::string OpenError(const std::string& name, int mode) {
    MessageRecorder messages;
    try {
        // When the open succeeds the stream is closed again at once, so the probe itself keeps no
        // hold on the file. Exceptions other than EFOpenError pass through to the test.
        TWaveFileStream stream(name, mode);
    } catch (const EFOpenError& e) {
        EXPECT_TRUE(messages.boxes.empty());
        return e.what();
    }
    return "opened";
}

} // namespace

TEST(WaveFileStream, ExclusiveOpenRefusesASecondOpen) {
    const std::string name = Scratch("a.wav");
    TWaveFileStream first(name, fmCreate);
    first.WriteBuffer("abcd", 4);
    EXPECT_EQ(OpenError(name, fmOpenReadWriteExclusive),
              name + "\r\r is already opened by another application.\r"
                     " Please close the other application and then try again!\r");
    // A replacing create must not truncate a file that is held open.
    EXPECT_THROW(TWaveFileStream(name, fmCreate), EFCreateError);
    // The four bytes written above make a truncation visible, as the size would fall to 0.
    EXPECT_EQ(first.Size(), 4);
}

TEST(WaveFileStream, SharedStreamsKeepTheirOwnPositions) {
    const std::string name = Scratch("b.wav");
    WriteAll(name, Counting(100));
    TWaveFileStream a(name, fmOpenReadWriteShared), b(name, fmOpenReadWriteShared);
    ASSERT_GE(a.Handle, 0);
    ASSERT_GE(b.Handle, 0);
    char x[10], y[10];
    a.Seek(50, 0);
    // b is read after a has moved to 50 and must still start at 0. With a shared position it would
    // return bytes 50 to 59.
    EXPECT_EQ(b.Read(y, 10), 10);
    EXPECT_EQ(a.Read(x, 10), 10);
    EXPECT_EQ(a.Position(), 60);
    EXPECT_EQ(b.Position(), 10);
    const auto all = Counting(100);
    EXPECT_EQ(std::vector<char>(x, x + 10), std::vector<char>(all.begin() + 50, all.begin() + 60));
    EXPECT_EQ(std::vector<char>(y, y + 10), std::vector<char>(all.begin(), all.begin() + 10));
    // Origin 2 counts from the end, and the new position is returned: 100 - 10 = 90.
    EXPECT_EQ(a.Seek(-10, 2), 90);
    // A reader that denies writes keeps writers out while it is open.
    EXPECT_NE(OpenError(name, fmOpenReadDenyWrite), "opened");
}

TEST(WaveFileStream, ExclusiveOpenHoldsAcrossProcesses) {
    const std::string name = Scratch("c.wav");
    WriteAll(name, Counting(10));
    TWaveFileStream held(name, fmOpenReadWriteExclusive);
    ASSERT_GE(held.Handle, 0);
    const pid_t child = fork();
    if (child == 0) {
        // The child can report only through its exit code, 0 for the expected refusal. _exit skips
        // destructors and exit handlers, so the copies of the parent's objects are not torn down
        // in the child.
        _exit(OpenError(name, fmOpenReadWriteExclusive).find("is already opened") != std::string::npos ? 0
                                                                                                       : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED comes first, as a child ended by a signal has no exit code to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WaveFileStream, MissingFileRaisesTheSystemsError) {
    const std::string name = Scratch("missing.wav");
    EXPECT_EQ(OpenError(name, fmOpenReadWrite),
              "IOError " + std::to_string(ENOENT) + " while loading file " + name);
}

// Where the file system cannot reserve room, Grow takes it by writing: a file that is only made
// longer takes no room for its new end until the edit writes there, and a full disk then shows in
// the middle of the edit. Where even the writing fails, the file keeps its size and its bytes.
TEST(WaveFileStream, GrowTakesTheRoomItGivesWhereTheFileSystemCannotReserveIt) {
    const std::string name = Scratch("grown.raw");
    const auto data = Counting(5000);
    const int64_t growth = 3 << 20;
    const auto taken = [&] {
        struct stat st {};
        EXPECT_EQ(0, ::stat(name.c_str(), &st));
        // st_blocks counts units of 512 bytes whatever the block size of the file system.
        return int64_t(st.st_blocks) * 512;
    };
    // A trial run with plain zeros: where the file system does not store them, the block count
    // cannot tell written room from a hole, and the test has nothing to measure.
    WriteAll(name, std::vector<char>(size_t(growth)));
    if (taken() < growth)
        GTEST_SKIP() << "the file system keeps no room for the zeros written to it";

    WriteAll(name, data);
    // The stream is a temporary, so the file is closed before its blocks are counted.
    sw::test::RunWithoutFallocate([&] { TWaveFileStream(name, fmOpenReadWrite).Grow(growth); });
    EXPECT_GE(taken(), int64_t(data.size()) + growth);
    std::vector<char> grown = data;
    // resize appends zeros, so the new end is expected to read as zeros.
    grown.resize(data.size() + size_t(growth));
    EXPECT_EQ(grown, ReadAll(name));

    WriteAll(name, data);
    {
        // The limit lies halfway into the growth, at 5000 + 1572864 bytes. Writing gets that far
        // before it fails, so the part already added has to be cut off again.
        FileSizeLimit limit(rlim_t(data.size()) + rlim_t(growth / 2));
        EXPECT_THROW(
            sw::test::RunWithoutFallocate([&] { TWaveFileStream(name, fmOpenReadWrite).Grow(growth); }),
            EWriteError);
    }
    EXPECT_EQ(data, ReadAll(name));
}

TEST(FileSpace, DeleteRanges) {
    const std::string name = Scratch("d.raw");
    const auto data = Counting(100000);
    struct Case {
        int64_t from, to;
    };
    // Covers empty ranges, a cut in the middle, one at each end and the whole file. With 0 to
    // 33000 the remaining 67000 bytes are more than the gap, so their old and new places overlap.
    for (const Case c : {Case{0, 0}, Case{500, 500}, Case{10, 70000}, Case{0, 33000}, Case{99000, 100000},
                         Case{0, 100000}}) {
        WriteAll(name, data);
        DeleteFileRange(name, c.from, c.to);
        std::vector<char> expected(data.begin(), data.begin() + c.from);
        expected.insert(expected.end(), data.begin() + c.to, data.end());
        EXPECT_EQ(ReadAll(name), expected) << c.from << ".." << c.to;
    }
    WriteAll(name, data);
    // One byte past the end of the file. The range has to be refused before a byte is moved.
    EXPECT_THROW(DeleteFileRange(name, 10, 100001), EStreamError);
    EXPECT_EQ(ReadAll(name), data);
}

TEST(FileSpace, InsertFillsWithSilenceOfTheSampleSize) {
    const std::string name = Scratch("i.raw");
    const auto data = Counting(70000);
    struct Case {
        int bits;
        int64_t from, to;
        char fill;
    };
    for (const bool scratch : {false, true}) {
        // Samples of 8 bits are unsigned, so their silence is 128; wider ones use 0. The cases
        // insert in the middle, at the start, before the last byte, exactly at the end (70000) and
        // nothing at all. The ranges are bytes and need not be whole samples: the 24-bit case
        // inserts two.
        for (const Case c : {Case{8, 100, 40100, char(128)}, Case{16, 0, 5, 0}, Case{24, 69999, 70001, 0},
                             Case{8, 70000, 70010, char(128)}, Case{16, 3, 3, 0}}) {
            WriteAll(name, data);
            InsertFileSpace(name, c.bits, c.from, c.to, scratch);
            std::vector<char> expected(data.begin(), data.begin() + c.from);
            expected.insert(expected.end(), size_t(c.to - c.from), c.fill);
            expected.insert(expected.end(), data.begin() + c.from, data.end());
            EXPECT_EQ(ReadAll(name), expected) << c.bits << " " << c.from << (scratch ? " scratch" : "");
        }
        EXPECT_EQ(LeftBeside(name), std::vector<std::string>{}) << "the replaced contents are removed";
    }
    WriteAll(name, data);
    // A start beyond the end is no error here, unlike a range too long for DeleteFileRange: the
    // call returns and the file keeps its contents.
    InsertFileSpace(name, 16, 70001, 70100);
    EXPECT_EQ(ReadAll(name), data);
}

TEST(FileSpace, FailedInsertKeepsTheOriginal) {
    const std::string name = Scratch("held.raw");
    const auto data = Counting(1000);
    WriteAll(name, data);
    MessageRecorder messages;
    // The exclusive hold keeps both edits from opening the file.
    TWaveFileStream holder(name, fmOpenReadWriteExclusive);
    EXPECT_THROW(InsertFileSpace(name, 16, 10, 20), EStreamError);
    EXPECT_THROW(DeleteFileRange(name, 10, 20), EStreamError);
    // Linux file locks are advisory, so the plain read works while holder is still open.
    EXPECT_EQ(ReadAll(name), data);
}

// The copy that receives the inserted space outgrows what the disk takes: the file stays as it
// was and the copy is gone.
TEST(FileSpace, InsertThatCannotBeCompletedKeepsTheOriginalAndRemovesTheCopy) {
    const std::string name = Scratch("full.raw");
    const auto data = Counting(300000);
    WriteAll(name, data);
    // By default this signal ends the process when a write passes the size limit. Ignored, it
    // leaves the write to fail with an error that the code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    // Only the soft limit is lowered, so that the process may raise it again. At 200000 it stops
    // the copy, which needs 301000 bytes, partway.
    small.rlim_cur = 200000;
    setrlimit(RLIMIT_FSIZE, &small);
    for (const bool scratch : {false, true})
        EXPECT_THROW(InsertFileSpace(name, 16, 1000, 2000, scratch), EStreamError);
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_EQ(ReadAll(name), data);
    EXPECT_EQ(LeftBeside(name), std::vector<std::string>{});
}

TEST(FileSpace, ReplaceRenamesOverTheTarget) {
    const std::string a = Scratch("new.raw"), b = Scratch("old.raw");
    WriteAll(a, Counting(10));
    WriteAll(b, Counting(3));
    // The first file takes the place of the second and is gone afterwards. When it does not exist,
    // the call raises and the target keeps its bytes.
    ReplaceFileWith(a, b);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(ReadAll(b), Counting(10));
    EXPECT_THROW(ReplaceFileWith(Scratch("none.raw"), b), EStreamError);
    EXPECT_EQ(ReadAll(b), Counting(10));
}

// A 3 GB file, sparse so that it takes no real disk: marks at both ends of the edited range and
// beyond the 2 GB limit must survive inserting and deleting space.
TEST(FileSpace, ThreeGigabyteFileKeepsEveryByteOutsideTheEdit) {
    const std::string name = Scratch("big.raw");
    const int64_t size = 3LL << 30;
    // Each mark stores its own offset, so a misplaced one tells where it came from. They sit close
    // to both sides of 2 GiB and of the edit position at 2.5 GiB, and near both ends of the file.
    const std::vector<int64_t> marks = {
        0, 4096, (1LL << 31) - 8, (1LL << 31) + 12345, (5LL << 29) - 8, (5LL << 29) + 77, size - 16};
    {
        TWaveFileStream s(name, fmCreate);
        s.SetSize(size);
        for (int64_t m : marks)
            ASSERT_EQ(s.WriteAt(m, &m, 8), 8);
    }
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // The marks need only a few blocks. More than 64 MiB in use means that the holes were filled,
    // and the edits would then handle 3 GB of real data.
    if (int64_t(st.st_blocks) * 512 > (64 << 20))
        GTEST_SKIP() << "filesystem keeps no sparse files";

    // The gap is odd, so the tail cannot be shifted by whole blocks or pages.
    const int64_t at = 5LL << 29, gap = 1000003;
    InsertFileSpace(name, 16, at, at + gap);
    {
        // Kept in its own block, because a stream that denies writes would shut out
        // DeleteFileRange below.
        TWaveFileStream s(name, fmOpenReadDenyWrite);
        ASSERT_EQ(s.Size(), size + gap);
        for (int64_t m : marks) {
            int64_t v = 0;
            // Marks from the edit position on have moved by the gap: the one at 2684354637 is now
            // at 2685354640.
            ASSERT_EQ(s.ReadAt(m < at ? m : m + gap, &v, 8), 8);
            EXPECT_EQ(v, m) << m;
        }
        std::vector<char> fill(gap);
        ASSERT_EQ(s.ReadAt(at, fill.data(), gap), gap);
        EXPECT_EQ(std::count(fill.begin(), fill.end(), 0), gap);
    }
    DeleteFileRange(name, at, at + gap);
    TWaveFileStream s(name, fmOpenReadDenyWrite);
    ASSERT_EQ(s.Size(), size);
    for (int64_t m : marks) {
        int64_t v = 0;
        ASSERT_EQ(s.ReadAt(m, &v, 8), 8);
        EXPECT_EQ(v, m) << m;
    }
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // The file has to stay sparse through both edits, so holes must not come out as written zeros.
    EXPECT_LT(int64_t(st.st_blocks) * 512, 64 << 20);
}

// A replacement on another filesystem is copied beside the target and renamed over it.
TEST(FileSpace, ReplaceAcrossFilesystems) {
    struct stat shm {
    }, scratch{};
    // Different device numbers are what makes the case: rename cannot cross file systems, so the
    // replacement has to go through a copy.
    if (stat("/dev/shm", &shm) != 0 || stat(sw::test::ScratchDir().c_str(), &scratch) != 0 ||
        shm.st_dev == scratch.st_dev)
        GTEST_SKIP() << "no second filesystem at hand";
    const std::string target = Scratch("target.raw");
    char pattern[] = "/dev/shm/sonwick-replace-XXXXXX";
    // mkstemp creates the file and fills in its name. Only the name is needed, so the descriptor
    // is closed.
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    WriteAll(pattern, Counting(50000));
    WriteAll(target, Counting(5));
    ReplaceFileWith(pattern, target);
    EXPECT_FALSE(fs::exists(pattern));
    EXPECT_EQ(ReadAll(target), Counting(50000));
    // The dot at the end keeps target.raw itself from matching, so that only a leftover copy named
    // after it is found.
    for (const auto& entry : fs::directory_iterator(sw::test::ScratchDir()))
        EXPECT_EQ(entry.path().filename().string().find("target.raw."), std::string::npos) << entry.path();
}
