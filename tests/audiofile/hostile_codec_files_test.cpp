// Damaged and hostile compressed files are refused or opened, with at most one message, and
// never read outside their bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "audiofile/audio_file_info.h"
#include "audiofile/codec_libraries.h"
#include "base/message_boxes.h"
#include "user_open.h"
#include "wav_builder.h"

namespace {

// Opens and converts a file the way a document does; answers the messages shown.
std::vector<std::string> OpenAndConvert(const std::string& name) {
    std::vector<std::string> texts;
    auto keep = [&texts](const std::string& t) { texts.push_back(t); };
    // The second callback answers false and records nothing, so only texts that reach the other
    // three callbacks count as messages.
    const auto previous = SetMessageBoxHandler({keep, [](const std::string&) { return false; }, keep, keep});
    InitVorbisDll();
    InitMpgLib();
    InitLibSndFile();
    {
        // The inner block ends info's life before the codec libraries are freed, so nothing it
        // holds outlives them.
        TAudioFileInfo info;
        OpenTelling(info, name);
        if (info.Opened)
            TellFileErrors([&] { return info.ConvertToWorkFile(Scratch("hostile.raw"), 32); });
    }
    FreeCodecLibraries();
    SetMessageBoxHandler(previous);
    return texts;
}

TEST(HostileCodecFiles, AreRefusedOrOpenedWithAtMostOneMessage) {
    // The shell chain exits with zero only if all three tools are found, so one missing tool skips
    // the test.
    if (std::system(
            "command -v sox >/dev/null && command -v lame >/dev/null && command -v oggenc >/dev/null") != 0)
        GTEST_SKIP() << "sox, lame or oggenc is not installed";
    const std::string wav = Scratch("h.wav"), mp3 = Scratch("h.mp3"), ogg = Scratch("h.ogg");
    ASSERT_EQ(std::system(("sox -D -r 44100 -c 2 -n -b 16 " + wav + " synth 2 sine 440 2>/dev/null").c_str()),
              0);
    ASSERT_EQ(std::system(("lame --quiet -b 128 " + wav + " " + mp3).c_str()), 0);
    ASSERT_EQ(std::system(("oggenc -Q " + wav + " -o " + ogg).c_str()), 0);
    const auto mp3Bytes = ReadFileBytes(mp3), oggBytes = ReadFileBytes(ogg);

    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    auto garbage = mp3Bytes;
    // Two seconds at 128 kbit/s are about 32000 bytes, so 5000 bytes from the first third on stay
    // inside the file, and intact frames remain on both sides.
    for (size_t i = garbage.size() / 3; i < garbage.size() / 3 + 5000; ++i)
        garbage[i] = uint8_t(i * 7919 >> 3);
    files.emplace_back("garbage.mp3", garbage);
    // Four size bytes of 0x7F, seven bits each, state 2^28 - 1 = 268435455 bytes, far past the end
    // of the file. The real MP3 data follow after only 100 bytes.
    std::vector<uint8_t> id3 = {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    id3.insert(id3.end(), 100, 0);
    id3.insert(id3.end(), mp3Bytes.begin(), mp3Bytes.end());
    files.emplace_back("id3past.mp3", id3);
    // 300 bytes are less than one frame of 128 kbit/s at 44100 Hz, which takes 417.
    files.emplace_back("cut.mp3", std::vector<uint8_t>(mp3Bytes.begin(), mp3Bytes.begin() + 300));
    auto cutOgg = oggBytes;
    cutOgg.resize(cutOgg.size() / 2);
    files.emplace_back("cut.ogg", cutOgg);
    auto broken = oggBytes;
    // XOR with a nonzero value changes each byte in the range, and the min keeps the loop inside a
    // shorter file.
    for (size_t i = 6000; i < std::min<size_t>(broken.size(), 9000); ++i)
        broken[i] ^= 0x5A;
    files.emplace_back("broken.ogg", broken);
    // The comment header's first item states 100000 bytes and the count 0xFFFFFFFF.
    auto comment = oggBytes;
    for (size_t i = 0; i + 7 < 300; ++i)
        if (comment[i] == 3 && std::memcmp(&comment[i + 1], "vorbis", 6) == 0) {
            // Byte 3 and "vorbis" make up the seven bytes that start the comment packet; the 32
            // bits behind them are the length of the vendor text.
            PutLE32(&comment[i + 7], 100000);
            break;
        }
    files.emplace_back("comment.ogg", comment);
    // The same MPEG data as id3past.mp3, now under an ogg name.
    files.emplace_back("id3past.ogg", id3);

    for (const auto& [name, bytes] : files) {
        const std::string path = Scratch(name);
        Save(path, bytes);
        // No message is as good as one: a damaged file may still open and convert.
        EXPECT_LE(OpenAndConvert(path).size(), 1u) << name;
    }
}

} // namespace
