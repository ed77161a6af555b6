// Files and situations found by testing the document from outside: each case is the smallest
// reproduction, written by the test itself.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "audiofile/wave_file.h"
#include "support/document_fixture.h"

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

std::vector<TPeakValues> AllPeaks(const TWaveFileObject& document) {
    std::vector<TPeakValues> peaks;
    for (const TPeakArray which : {paCoarseL, paCoarseR, paMediumL, paMediumR, paFineL, paFineR}) {
        peaks.push_back(document.Peaks.Array(which));
    }
    return peaks;
}

// The peaks a document scans for a file with no cache beside it.
std::vector<TPeakValues> ScannedPeaks(const std::string& name) {
    fs::remove(TPeakData::CacheName(name));
    TWaveFileObject document;
    EXPECT_TRUE(document.OpenFile(name));
    return AllPeaks(document);
}

// "Undo All/Revert" answered Yes: the document is the file again, under its own name, with the
// file's own peaks, and the next save writes the file.
TEST_F(HostileFilesTest, RevertKeepsTheFileNameAndTheFilesPeaks) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(50000, 2));
    const auto original = ScannedPeaks(name);
    auto document = Open(name);
    ProcessPostedMessages();
    document->SetLoop(0, 40000);
    document->DeleteRequest();
    ProcessPostedMessages();
    document->RevertRequest();
    ProcessPostedMessages();
    EXPECT_EQ(name, document->Filename);
    EXPECT_EQ(50000, document->LengthInFrames());
    EXPECT_EQ(original, AllPeaks(*document));
    EXPECT_TRUE(document->Save());
    EXPECT_TRUE(errors.empty()) << errors.front();
    const auto saved = ReadBytes(name);
    EXPECT_EQ(Pcm16(50000, 2), std::vector<uint8_t>(saved.begin() + 44, saved.end()));
}

// Opening another file, or the same file again after an edit, shows that file's own peaks even
// when the peaks in memory and the cache beside the file both look valid.
TEST_F(HostileFilesTest, OpeningAFileShowsItsOwnPeaks) {
    const std::string a = WriteWav("a.wav", Format(2, 44100, 16), Pcm16(220500, 2));
    std::vector<uint8_t> quiet(88200 * 4, 0);
    quiet[400] = 0x40;
    const std::string b = WriteWav("b.wav", Format(2, 44100, 16), quiet);
    const auto peaksA = ScannedPeaks(a), peaksB = ScannedPeaks(b);
    auto document = Open(a);
    ASSERT_TRUE(document->OpenFile(b));
    EXPECT_EQ(88200, document->Peaks.Frames());
    EXPECT_EQ(peaksB, AllPeaks(*document));
    ASSERT_TRUE(document->OpenFile(a));
    ASSERT_TRUE(document->Silence(0, 100000));
    ASSERT_TRUE(document->OpenFile(a));
    EXPECT_EQ(peaksA, AllPeaks(*document));
}

// A FIFO named like the cache would block an open for reading until a writer comes: it is no
// cache. Should the open block, the watchdog plays the writer and the test fails.
TEST_F(HostileFilesTest, APeakCacheThatIsNoRegularFileIsNoCache) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    const auto scanned = ScannedPeaks(name);
    const std::string cache = TPeakData::CacheName(name);
    fs::remove(cache);
    ASSERT_EQ(0, ::mkfifo(cache.c_str(), 0600));
    std::atomic<bool> opened{false}, unblocked{false};
    std::thread watchdog([&] {
        for (int tick = 0; tick < 3000 && !opened; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        while (!opened) {
            const int fd = ::open(cache.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                unblocked = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    auto document = Open(name);
    opened = true;
    watchdog.join();
    EXPECT_FALSE(unblocked) << "the open waited for a writer";
    EXPECT_EQ(scanned, AllPeaks(*document));
}

// Behind a header that matches the file, a cache holding what no scan can give is scanned again.
TEST_F(HostileFilesTest, ACacheWithImpossibleValuesIsScannedAgain) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(40000, 2));
    const auto scanned = ScannedPeaks(name);
    const std::string cache = TPeakData::CacheName(name);
    { Open(name); }
    const auto good = ReadBytes(cache);
    ASSERT_GT(good.size(), 48u + 16u);
    // The minimum of the last pair of the fine peaks.
    const size_t last = (good.size() - 48) / 4 - 2;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Damage {
        size_t entry;
        float value;
    };
    for (const Damage d : {Damage{0, nan}, Damage{1, inf}, Damage{3, 5.0f}, Damage{0, 0.5f},
                           Damage{1, -0.25f}, Damage{last, -3.0f}}) {
        auto bytes = good;
        std::memcpy(&bytes[48 + 4 * d.entry], &d.value, 4);
        std::ofstream(cache, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto document = Open(name);
        EXPECT_EQ(scanned, AllPeaks(*document)) << "entry " << d.entry << " = " << d.value;
    }
}

// 8-bit mono with an odd number of frames, a LIST and a smpl chunk, saved under another name: the
// pad byte after the data keeps both chunks where every reader finds them.
TEST_F(HostileFilesTest, ASavedOddDataChunkKeepsTheChunksAfterIt) {
    std::vector<uint8_t> bytes =
        Hex("52494646 00000000 57415645 666d7420 10000000 0100 0100 401f0000 401f0000 0100 0800"
            "64617461 2d010000");
    Append(bytes, Counting(301));
    bytes.push_back(0);
    Append(bytes, Hex("4c495354 0c000000 494e464f 494e414d 00000000"));
    Append(bytes,
           Hex("736d706c 3c000000 00000000 00000000 00000000 3c000000 00000000 00000000 00000000 01000000"
               "00000000 00000000 00000000 0a000000 5a000000 00000000 00000000"));
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    std::memcpy(&bytes[4], &riff, 4);
    auto document = Open(WriteFile("odd.wav", bytes));
    ASSERT_TRUE(document->SaveToFile(dir + "copy.wav"));
    TWaveFile reader;
    ASSERT_GT(reader.LoadFromFile(dir + "copy.wav"), 0);
    std::vector<std::string> ids;
    for (const auto& chunk : reader.Chunks) {
        ids.push_back(chunk.Id);
    }
    EXPECT_EQ((std::vector<std::string>{"fmt ", "data", "smpl", "LIST"}), ids);
    ASSERT_EQ(1u, reader.Loops.size());
    EXPECT_EQ(10u, reader.Loops[0].Start);
    EXPECT_EQ(90u, reader.Loops[0].End);
    EXPECT_EQ(ReadBytes(dir + "copy.wav").size() - 8, GetLE32(ReadBytes(dir + "copy.wav").data() + 4));
}

// A copy that fails on a full disk is told and keeps the previous clipboard for the next paste;
// a paste with no clipboard keeps the redo steps.
TEST_F(HostileFilesTest, FailedCopiesAndEmptyPastesAreToldAndLoseNothing) {
    auto document = Open(WriteWav("song.wav", Format(2, 44100, 16), Pcm16(100000, 2)));
    ProcessPostedMessages();
    document->SetLoop(0, 10);
    document->CopyRequest();
    ProcessPostedMessages();
    const auto clipboard = ReadBytes(gClipWaveFile);
    ASSERT_EQ(44u + 40u, clipboard.size());
    document->SetLoop(0, 90000);
    WithFileSizeLimit(100000, [&] {
        document->CopyRequest();
        ProcessPostedMessages();
    });
    EXPECT_EQ(std::vector<std::string>{"Error copying data. Disk full?"}, errors);
    EXPECT_EQ(clipboard, ReadBytes(gClipWaveFile));

    document->SetLoop(50, 60);
    document->DeleteRequest();
    ProcessPostedMessages();
    document->UndoRequest();
    ProcessPostedMessages();
    ASSERT_TRUE(document->UndoManager->CanRedo());
    fs::remove(gClipWaveFile);
    document->PasteRequest();
    ProcessPostedMessages();
    EXPECT_TRUE(document->UndoManager->CanRedo()) << "nothing was pasted";
    EXPECT_EQ(100000, document->LengthInFrames());
}

// A file edited in place changes only by a copy renamed over it, so that a kill during a delete
// leaves it old or new, never a mix: the file is another one afterwards, holding the new data.
TEST_F(HostileFilesTest, ADeleteInAFileEditedInPlaceReplacesTheFileWhole) {
    gWaveOptions->PCMDirect = true;
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(1000, 2));
    struct stat before {};
    ASSERT_EQ(0, ::stat(name.c_str(), &before));
    auto document = Open(name);
    ASSERT_TRUE(document->Info->DirectEdit);
    ASSERT_TRUE(document->DeleteFrames(100, 200, false));
    struct stat after {};
    ASSERT_EQ(0, ::stat(name.c_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino);
    auto expected = Pcm16(1000, 2);
    expected.erase(expected.begin() + 400, expected.begin() + 800);
    EXPECT_EQ(expected, WorkBytes(*document));
}

// Filler of any length in front of the data chunk, the RIFF size ending at the chunk or covering
// the whole file: the file opens, an edit in place finds the data chunk the reader found, the
// save writes it and the saved file opens again with the edited samples.
TEST_F(HostileFilesTest, ADataChunkBehindFillerIsFoundByEveryEditAndTheSave) {
    gWaveOptions->PCMDirect = true;
    for (const size_t filler : {1u, 2u, 3u, 6u}) {
        for (const bool riffToTheChunk : {true, false}) {
            const std::string what = std::to_string(filler) + " filler bytes, RIFF size " +
                                     (riffToTheChunk ? "to the chunk" : "whole");
            auto bytes =
                Hex("52494646 00000000 57415645 666d7420 10000000 0100 0100 401f0000 401f0000 0100 0800");
            bytes.resize(bytes.size() + filler, 0);
            const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
            Append(bytes, Hex("64617461 64000000"));
            const auto data = Counting(100);
            Append(bytes, data);
            const uint32_t riffSize = riffToTheChunk ? riff : static_cast<uint32_t>(bytes.size() - 8);
            std::memcpy(&bytes[4], &riffSize, 4);
            const std::string name = WriteFile("filler.wav", bytes);
            {
                auto document = Open(name);
                ASSERT_TRUE(document->Info->DirectEdit) << what;
                ASSERT_EQ(100, document->LengthInFrames()) << what;
                ASSERT_TRUE(document->DeleteFrames(10, 20, false)) << what;
                ASSERT_TRUE(document->SaveToFile(name)) << what;
            }
            auto expected = data;
            expected.erase(expected.begin() + 10, expected.begin() + 20);
            auto reopened = Open(name);
            EXPECT_EQ(expected, WorkBytes(*reopened)) << what;
            EXPECT_TRUE(errors.empty()) << what << ": " << errors.front();
        }
    }
}

// A save that was killed left its partial file beside the target: the next save of that target
// removes it, and a save's own partial file says whose it is.
TEST_F(HostileFilesTest, TheNextSaveRemovesAPartialFileOfAKilledSave) {
    const std::string name = WriteWav("song.wav", Format(2, 44100, 16), Pcm16(1000, 2));
    const std::string stale = dir + ".song.wav.sonwick-save-Ab12Cd";
    std::ofstream(stale) << "partial";
    const std::string other = dir + ".song.wav.keep";
    std::ofstream(other) << "not ours";
    auto document = Open(name);
    ASSERT_TRUE(document->DeleteFrames(0, 10, false));
    ASSERT_TRUE(document->Save());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("sonwick-save")) << entry.path();
    }
}

} // namespace
