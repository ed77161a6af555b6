// Files and situations found by testing the document from outside: each case is the smallest
// reproduction, written by the test itself.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "document_fixture.h"

namespace fs = std::filesystem;

namespace {

class HostileFilesTest : public DocumentTest {
protected:
    // Bytes from a string of hex digits; spaces are ignored.
    static std::vector<uint8_t> Hex(const std::string& text) {
        std::vector<uint8_t> bytes;
        std::string digits;
        for (const char c : text) {
            if (c != ' ') {
                digits += c;
            }
        }
        for (size_t i = 0; i + 1 < digits.size(); i += 2) {
            bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    }
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir + name;
    }
    static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
        to.insert(to.end(), bytes.begin(), bytes.end());
    }
    static std::vector<uint8_t> Counting(size_t n) {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i) {
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
        }
        return bytes;
    }
};

// 24-bit stereo whose stored block size is not the six bytes of a frame: every position must come
// from the real frame size, so a delete removes exactly the frames asked for.
TEST_F(HostileFilesTest, AWrongBlockSizeIsCorrectedFromChannelsAndBits) {
    for (const std::string blockAlign : {"0000", "0100", "0800"}) {
        auto bytes = Hex("52494646 26001000 57415645 666d7420 10000000 0100 0200 44ac0000 44ac0000" +
                         blockAlign + "1800 64617461 70170000");
        const auto data = Counting(6000);
        Append(bytes, data);
        auto document = Open(WriteFile("align.wav", bytes));
        ASSERT_TRUE(document->Info->Opened) << blockAlign;
        EXPECT_EQ(6, document->Info->WorkFormat.nBlockAlign);
        EXPECT_EQ(44100u * 6, document->Info->WorkFormat.nAvgBytesPerSec);
        ASSERT_EQ(1000, document->LengthInFrames());
        ProcessPostedMessages();
        document->SetLoop(100, 200);
        document->DeleteRequest();
        ProcessPostedMessages();
        auto expected = data;
        expected.erase(expected.begin() + 600, expected.begin() + 1200);
        EXPECT_EQ(expected, WorkBytes(*document)) << blockAlign;
        document->UndoRequest();
        ProcessPostedMessages();
        EXPECT_EQ(data, WorkBytes(*document)) << blockAlign;
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// What cannot be audio is refused with one message: a rate of 2^32 - 1 (whose conversion went
// negative and wrote past its buffer), no channels, a PCM sample size the program does not know.
TEST_F(HostileFilesTest, FilesThatCannotBeAudioAreRefusedWithOneMessage) {
    for (const std::string fmt :
         {"0100 0100 ffffffff 00000000 0200 1000", "0100 0100 00000000 00000000 0200 1000",
          "0100 0000 44ac0000 88580100 0200 1000", "0100 0100 44ac0000 88580100 0200 0c00"}) {
        infos.clear();
        const auto bytes =
            Hex("52494646 26000000 57415645 666d7420 10000000" + fmt + "64617461 02000000 0010");
        TWaveFileObject document;
        EXPECT_FALSE(document.OpenFile(WriteFile("rate.wav", bytes))) << fmt;
        EXPECT_EQ(std::vector<std::string>{"Can't load " + dir + "rate.wav"}, infos) << fmt;
    }
}

// fmt A (8-bit mono), data A, fmt B (16-bit stereo), data B: the format that applies is A, the
// later chunks are kept, and an edit in place never changes the format.
TEST_F(HostileFilesTest, TheFormatIsTheLastOneBeforeTheFirstDataChunk) {
    gWaveOptions->PCMDirect = true;
    const auto dataA = Counting(301);
    std::vector<uint8_t> bytes =
        Hex("52494646 00000000 57415645 666d7420 10000000 0100 0100 401f0000 401f0000 0100 0800"
            "64617461 2d010000");
    Append(bytes, dataA);
    bytes.push_back(0);
    Append(bytes, Hex("666d7420 10000000 0100 0200 44ac0000 10b10200 0400 1000 64617461 08000000"));
    Append(bytes, Counting(8));
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    std::memcpy(&bytes[4], &riff, 4);
    auto document = Open(WriteFile("two.wav", bytes));
    ASSERT_TRUE(document->Info->Opened);
    const WAVEFORMATEX format = document->Info->WorkFormat;
    EXPECT_EQ(8, format.wBitsPerSample);
    EXPECT_EQ(1, format.nChannels);
    EXPECT_EQ(8000u, format.nSamplesPerSec);
    ASSERT_EQ(301, document->LengthInFrames());
    ProcessPostedMessages();
    document->SetLoop(10, 20);
    document->DeleteRequest();
    ProcessPostedMessages();
    EXPECT_TRUE(SameWaveFormat(format, document->Info->WorkFormat));
    document->UndoRequest();
    ProcessPostedMessages();
    EXPECT_TRUE(SameWaveFormat(format, document->Info->WorkFormat));
    EXPECT_EQ(dataA, WorkBytes(*document));
    document.reset();
    const auto saved = ReadBytes(dir + "two.wav");
    const std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.rfind("fmt "), text.find("fmt ")) << "the later fmt chunk is kept";
}

} // namespace
