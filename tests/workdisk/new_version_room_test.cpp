// A new version of a user's file that the disk under it cannot hold is refused before a byte of it
// is copied, with one message that names the user's file and the full disk, the file as it was. The
// work folder lies on another disk than the user's file, as it often does.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audiofile/wave_format.h"
#include "base/file_messages.h"
#include "document/edit_commands.h"
#include "document/float_document.h"
#include "platform/file_copy.h"
#include "platform/window_messages.h"
#include "small_disk.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSongFrames = 1'000'000;

class NewVersionRoomTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        disk = std::make_unique<SmallDisk>(sw::test::ScratchDir() / "Music", 32 << 20);
        ASSERT_EQ("", disk->Failure());
        // The least room left while a command runs.
        LookAtEveryProgressStep([this] { Look(); });
    }
    void TearDown() override {
        LookAtEveryProgressStep({});
        disk.reset();
        FloatDocumentTest::TearDown();
    }
    void Look() { leastFree = std::min(leastFree, disk->Free()); }

    std::unique_ptr<SmallDisk> disk;
    int64_t leastFree = 0;
};

TEST_F(NewVersionRoomTest, ANewVersionTheDiskCannotHoldIsRefusedBeforeItIsCopied) {
    struct Case {
        const char* what;
        bool direct;
        std::function<void(TWaveFileObject& d, const std::string& song)> run;
    };
    const auto request = [](TWaveFileObject& d, void (TWaveFileObject::*r)()) {
        (d.*r)();
        ProcessPostedMessages();
    };
    const Case cases[] = {
        {"a crop in direct editing", true,
         [](TWaveFileObject& d, const std::string&) {
             d.SetLoop(1000, kSongFrames - 1000);
             RunCommand([&] { TEditCommands(d).CropCommand(); });
         }},
        {"an insert paste in direct editing, the clip on the other disk", true,
         [this, request](TWaveFileObject& d, const std::string&) {
             ASSERT_TRUE(d.CopyToClipboard(0, 1000));
             pasteChoice.Mode = pmInsert;
             d.SetPlayPosition(5000);
             request(d, &TWaveFileObject::PasteRequest);
         }},
        {"a save of a work copy", false,
         [request](TWaveFileObject& d, const std::string&) {
             d.SetLoop(1000, 2000);
             request(d, &TWaveFileObject::DeleteRequest);
             d.Save();
         }},
        {"a save as over it of another document", false,
         [this](TWaveFileObject&, const std::string& song) {
             auto other = Open(WriteWav("other.wav", Format(2, 44100, 16), Pcm16(kSongFrames, 2)));
             saveAsChoice = song;
             other->SaveAs();
         }},
    };
    const std::string song = (disk->Path() / "song.wav").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gWaveOptions->PCMDirect = c.direct;
        disk->LeaveFree(16 << 20);
        fs::copy_file(WriteWav("song.wav", Format(2, 44100, 16), Pcm16(kSongFrames, 2)), song,
                      fs::copy_options::overwrite_existing);
        const std::vector<uint8_t> before = ReadBytes(song);
        auto document = Open(song);
        ASSERT_EQ(c.direct, document->Info->DirectEdit);
        disk->LeaveFree(1 << 20);
        errors.clear();
        leastFree = disk->Free();
        const int64_t freeBefore = leastFree;
        c.run(*document, song);
        EXPECT_EQ(before, ReadBytes(song)) << "the file changed";
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find(song)) << errors[0];
        EXPECT_NE(std::string::npos, errors[0].find("disk space")) << errors[0];
        EXPECT_EQ(std::string::npos, errors[0].find(".sonwick-")) << errors[0];
        EXPECT_GT(leastFree, freeBefore - (64 << 10)) << "the copy ran until the disk was full";
        for (const std::string& file : disk->Files()) {
            EXPECT_TRUE(file == "song.wav" || file == "song.wgxf") << file << " stays";
        }
        document.reset();
        fs::remove(song);
    }
}

// A copy into a file on a full disk from a file on another disk, which the kernel's copy refuses
// (EXDEV) so that it goes through a buffer, tells the full disk, not what the kernel's copy said.
TEST_F(NewVersionRoomTest, ACopyOntoAFullDiskFromAnotherTellsTheFullDisk) {
    const std::string from = (sw::test::ScratchDir() / "source.raw").string();
    std::ofstream(from, std::ios::binary) << std::string(1 << 20, 'x');
    const std::string to = (disk->Path() / "copy.raw").string();
    disk->LeaveFree(64 << 10);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    errno = 0;
    EXPECT_FALSE(CopyFileBytes(in, 0, out, 0, 1 << 20));
    EXPECT_EQ(ENOSPC, errno) << std::strerror(errno);
    ::close(in);
    ::close(out);
}

} // namespace
