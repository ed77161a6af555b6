/*
 * Tests the layer that loads the codec shared libraries at run time, both with some of them
 * refused and with all of them present. The fixture starts each test with nothing loaded, refuses
 * the names in missing and collects message boxes, so a test fills missing before it calls InitAll
 * and reads messages afterwards. The tests that encode push a generated tone through the chunked
 * encoder calls and gather the bytes in memory. The round trips then save those bytes to a scratch
 * file and decode them with the reader classes. The last test checks that codec calls leave the
 * caller's floating-point settings alone.
 */
#include "audiofile/codec_libraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>

#include "audiofile/audio_file_info.h"
#include "audiofile/mp3_encoders.h"
#include "audiofile/mp3_file.h"
#include "audiofile/mpg_lib.h"
#include "audiofile/ogg_file.h"
#include "audiofile/sndfile_lib.h"
#include "audiofile/vorbis_lib.h"
#include "base/message_boxes.h"
#include "codec_library_fixture.h"
#include "platform/fp_environment.h"
#include "platform/loaded_library.h"
#include "user_open.h"
#include "wav_builder.h"

namespace {

class CodecLibraries : public CodecLibraryFixture {};

// The samples are interleaved. Channel 0 is a 440 Hz sine and channel 1 a 660 Hz one, and the peak
// of 12000 leaves a lossy codec room to overshoot before 32767.
std::vector<int16_t> Tone(int rate, int channels, int frames) {
    // The product is formed in int before the cast, so it must stay below 2^31; one second of
    // stereo is 44100 * 2 = 88200.
    std::vector<int16_t> samples(size_t(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] =
                int16_t(std::lrint(12000 * std::sin(2 * M_PI * (440 + 220 * c) * i / rate)));
    return samples;
}

// Decodes a whole file with a reader; answers the samples and the sum of their squares.
template <class Reader> std::pair<int64_t, double> DecodeAll(const std::string& name) {
    Reader reader;
    // A positive answer means success. EXPECT is used because ASSERT can only stand in a function
    // that returns void.
    EXPECT_GT(reader.LoadFromFile(name), 0) << name;
    reader.SetTime(0);
    int16_t block[1000];
    int64_t total = 0;
    double energy = 0;
    // n counts single samples over all channels, not frames, as the callers compare the total with
    // tone.size(). An answer of 0 or less ends the loop, so a read that fails midway shows up as a
    // short total.
    for (int64_t n; (n = reader.ReadSamples(block, 1000)) > 0; total += n)
        for (int64_t i = 0; i < n; ++i)
            energy += double(block[i]) * block[i];
    return {total, energy};
}

TEST_F(CodecLibraries, OneMessageNamesTheMissingLibrariesInOrderByTheirLinuxNames) {
    missing = {"libmpg123.so.0", "libvorbisfile.so.3", "libmp3lame.so.0"};
    InitAll();
    // The answer is a mask of what is present: 0 here with all three refused, 1 | 4 further down
    // with only Vorbis gone, which makes Vorbis the 2 bit, and 7 when all three are there.
    EXPECT_EQ(ReportMissingAudioDlls(), 0);
    ASSERT_EQ(messages.size(), 1u);
    const std::string& text = messages[0];
    const auto mp3 = text.find("libmpg123.so.0 - For decoding MP3...\r\n");
    const auto ogg = text.find("libvorbisfile.so.3 - For en/decoding OGG\r\n");
    const auto lame = text.find("libmp3lame.so.0 - For encoding MP3\r\n");
    // These must be fatal: npos is the largest size_t, so a missing LAME line would still pass the
    // order check below.
    ASSERT_NE(mp3, std::string::npos) << text;
    ASSERT_NE(ogg, std::string::npos) << text;
    ASSERT_NE(lame, std::string::npos) << text;
    // The expected order is neither the alphabetical one in which the set holds the names nor the
    // one in which InitAll loads the libraries.
    EXPECT_LT(mp3, ogg);
    EXPECT_LT(ogg, lame);
    EXPECT_NE(text.find("You will still be able to use PCM and ACM supported wave formats."),
              std::string::npos);

    messages.clear();
    // Unloading before missing changes lets the next InitAll start from nothing, as it does after
    // SetUp. The messages are cleared too, because each count covers one report only.
    FreeCodecLibraries();
    missing = {"libogg.so.0"}; // Vorbis needs all four of its files
    InitAll();
    EXPECT_EQ(ReportMissingAudioDlls(), 1 | 4);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("libogg.so.0 - For en/decoding OGG"), std::string::npos) << messages[0];

    messages.clear();
    FreeCodecLibraries();
    missing = {"libsndfile.so.1"}; // neither libsndfile nor the second MP3 encoder is reported
    InitAll();
    EXPECT_EQ(ReportMissingAudioDlls(), 7);
    EXPECT_TRUE(messages.empty());
}

// With all four libraries refused, the wrappers must still be callable, even with null handles and
// buffers, and give a fixed answer: a "missing" code, a null handle, -1 or some other nonzero
// result.
TEST_F(CodecLibraries, CallsWithoutTheirLibraryGiveTheMissingAnswers) {
    missing = {"libmpg123.so.0", "libvorbisfile.so.3", "libmp3lame.so.0", "libsndfile.so.1"};
    InitAll();
    uint32_t samples = 0, size = 0, bytes = 0;
    TBeStream stream = nullptr;
    EXPECT_EQ(beInitStream(TLameConfig{}, samples, size, stream), kLameMissing);
    EXPECT_EQ(BladeInitStream(TBladeConfig{}, samples, size, stream), kBladeMissing);
    EXPECT_EQ(beEncodeChunk(nullptr, 0, nullptr, nullptr, bytes), kLameMissing);
    EXPECT_EQ(BladeDeinitStream(nullptr, nullptr, bytes), kBladeMissing);
    SF_INFO info{};
    EXPECT_EQ(SfOpen("x.wav", kSfModeRead, info), nullptr);
    EXPECT_EQ(SfCommand(nullptr, kSfGetFormatMajorCount, nullptr, 0), kSndFileMissing);
    EXPECT_EQ(SfReadFloat(nullptr, nullptr, 1), kSndFileMissing);
    TMpgStream mpg = nullptr;
    EXPECT_EQ(MpgLib_OpenStream(mpg), -1);
    TVorbisDecoder decoder;
    TVorbisComment comment;
    EXPECT_NE(vbDecOpen(decoder, comment, "x.ogg"), 0);

    // Without the decoder libraries the readers are not offered.
    const std::string mp3 = Scratch("none.mp3"), ogg = Scratch("none.ogg");
    // Both files get the same content, so only their extensions can lead to the two different
    // messages below.
    Save(mp3, Ramp(400));
    Save(ogg, Ramp(400));
    TAudioFileInfo file;
    OpenTelling(file, mp3);
    EXPECT_FALSE(file.Opened);
    OpenTelling(file, ogg);
    EXPECT_FALSE(file.Opened);
    // Exactly two messages also proves that InitAll shows none by itself and that each refused
    // open shows one.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "Cannot load MP3 files because libmpg123.so.0 is not present. Check that libmpg123.so.0 "
              "is on the path.");
    EXPECT_NE(messages[1].find("Cannot load Vorbis files because libvorbisfile.so.3 is not present."),
              std::string::npos);
}

TEST_F(CodecLibraries, TheEncodersMakeFilesThatTheReadersDecode) {
    InitAll();
    ASSERT_TRUE(LameAvailable() && BladeEncAvailable() && VorbisLoaded() && MpgLibLoaded());
    const auto tone = Tone(44100, 2, 44100);
    // Lossy codecs do not give equal samples back, so the tests compare the sums of squares. A
    // ratio within 0.1 of 1 rules out silence or a wrong gain, and the sample count checks the
    // length separately.
    double toneEnergy = 0;
    for (int16_t s : tone)
        toneEnergy += double(s) * s;

    // One set of function pointers for each MP3 encoder lets the same loop drive both. The calls
    // must come in the order init, encode, deinit, infoFrame, close.
    struct Style {
        const char* name;
        uint32_t (*init)(uint32_t&, uint32_t&, TBeStream&);
        uint32_t (*encode)(TBeStream, uint32_t, const int16_t*, uint8_t*, uint32_t&);
        uint32_t (*deinit)(TBeStream, uint8_t*, uint32_t&);
        uint32_t (*infoFrame)(TBeStream, uint8_t*, uint32_t, uint32_t&);
        uint32_t (*close)(TBeStream);
    };
    // The two init functions take different configuration types, so lambdas hide the type; having
    // no captures, they convert to plain function pointers.
    const Style styles[] = {
        {"lame", [](uint32_t& n, uint32_t& s, TBeStream& h) { return beInitStream(TLameConfig{}, n, s, h); },
         beEncodeChunk, beDeinitStream, beInfoFrame, beCloseStream},
        {"blade",
         [](uint32_t& n, uint32_t& s, TBeStream& h) { return BladeInitStream(TBladeConfig{}, n, s, h); },
         BladeEncodeChunk, BladeDeinitStream, BladeInfoFrame, BladeCloseStream},
    };
    for (const Style& style : styles) {
        uint32_t chunk = 0, outSize = 0, bytes = 0;
        TBeStream stream = nullptr;
        ASSERT_EQ(style.init(chunk, outSize, stream), kBeSuccess) << style.name;
        // The encoder states the buffer size it needs in outSize. Each call writes from the start
        // of out and sets bytes, so its output has to be appended before the next call.
        std::vector<uint8_t> out(outSize), file;
        // chunk counts samples of both channels together, and the last piece may be shorter: a
        // chunk of 2304 would split 88200 samples into 38 full pieces and one of 648.
        for (size_t at = 0; at < tone.size(); at += chunk) {
            const auto n = uint32_t(std::min<size_t>(chunk, tone.size() - at));
            ASSERT_EQ(style.encode(stream, n, tone.data() + at, out.data(), bytes), kBeSuccess);
            file.insert(file.end(), out.begin(), out.begin() + bytes);
        }
        // This flushes what the encoder still holds; without these bytes the end of the tone would
        // be lost.
        ASSERT_EQ(style.deinit(stream, out.data(), bytes), kBeSuccess);
        file.insert(file.end(), out.begin(), out.begin() + bytes);
        // The information frame goes over the first frame, which the encoder kept for it.
        ASSERT_EQ(style.infoFrame(stream, out.data(), outSize, bytes), kBeSuccess);
        ASSERT_GT(bytes, 0u);
        // The copy below overwrites the front of file without growing it, so the frame must fit
        // into what is already there.
        ASSERT_LE(bytes, file.size());
        std::copy(out.begin(), out.begin() + bytes, file.begin());
        EXPECT_EQ(style.close(stream), kBeSuccess);
        const std::string name = Scratch(std::string(style.name) + ".mp3");
        Save(name, file);
        const auto [samples, energy] = DecodeAll<TMP3File>(name);
        // It tells the decoder the encoder's delay and padding: exactly the tone comes back.
        EXPECT_EQ(samples, int64_t(tone.size())) << style.name;
        EXPECT_NEAR(energy / toneEnergy, 1.0, 0.1) << style.name;
    }

    // Vorbis goes the same way but has no information frame, and its closing call may have to be
    // repeated.
    uint32_t chunk = 0, outSize = 0, bytes = 0;
    TVorbisEncoder encoder = nullptr;
    TVorbisComment tags;
    tags.Artist = "Artist";
    tags.Album = "Album";
    tags.Title = "Title";
    ASSERT_EQ(vbEncOpen(TVorbisConfig{}, tags, chunk, outSize, encoder), 0);
    std::vector<uint8_t> out(outSize), file;
    for (size_t at = 0; at < tone.size(); at += chunk) {
        const auto n = uint32_t(std::min<size_t>(chunk, tone.size() - at));
        ASSERT_EQ(vbEncWrite(encoder, n, tone.data() + at, out.data(), bytes), 0);
        file.insert(file.end(), out.begin(), out.begin() + bytes);
    }
    int result;
    // An answer of 1 means that more output is waiting and 0 that this was the last part. The
    // bytes of the final call count too, so they are appended before the answer is tested.
    do {
        result = vbEncClose(encoder, out.data(), bytes);
        file.insert(file.end(), out.begin(), out.begin() + bytes);
    } while (result == 1);
    ASSERT_EQ(result, 0);
    const std::string name = Scratch("tone.ogg");
    Save(name, file);
    const auto [samples, energy] = DecodeAll<TOGGFile>(name);
    EXPECT_EQ(samples, int64_t(tone.size()));
    EXPECT_NEAR(energy / toneEnergy, 1.0, 0.1);
    // DecodeAll keeps its reader to itself, so a second one is opened to look at the tags.
    TOGGFile reader;
    ASSERT_GT(reader.LoadFromFile(name), 0);
    EXPECT_EQ(reader.Info.Title, "Title");
    EXPECT_EQ(reader.Info.Artist, "Artist");
    // The duration is in milliseconds: 44100 frames at 44100 Hz make 1000.
    EXPECT_EQ(reader.Info.Duration, 1000);
}

// The quality presets of the LAME record reach the encoder: at one bit rate, normal, low and high
// quality make three different encodings of one tone.
TEST_F(CodecLibraries, TheLamePresetChangesTheEncoding) {
    InitAll();
    ASSERT_TRUE(LameAvailable());
    const auto tone = Tone(44100, 2, 44100);
    // Equal byte streams fall together in a set, so a preset without effect would leave fewer than
    // three entries.
    std::set<std::vector<uint8_t>> encodings;
    for (uint32_t preset : {0u, 1u, 2u}) {
        TLameConfig config;
        // Nothing else differs between the rounds, so a difference in the bytes can only come from
        // the preset.
        config.Preset = preset;
        uint32_t chunk = 0, outSize = 0, bytes = 0;
        TBeStream stream = nullptr;
        ASSERT_EQ(beInitStream(config, chunk, outSize, stream), kBeSuccess);
        std::vector<uint8_t> out(outSize), file;
        for (size_t at = 0; at < tone.size(); at += chunk) {
            const auto n = uint32_t(std::min<size_t>(chunk, tone.size() - at));
            ASSERT_EQ(beEncodeChunk(stream, n, tone.data() + at, out.data(), bytes), kBeSuccess);
            file.insert(file.end(), out.begin(), out.begin() + bytes);
        }
        ASSERT_EQ(beDeinitStream(stream, out.data(), bytes), kBeSuccess);
        file.insert(file.end(), out.begin(), out.begin() + bytes);
        EXPECT_EQ(beCloseStream(stream), kBeSuccess);
        encodings.insert(file);
    }
    EXPECT_EQ(encodings.size(), 3u);
}

// The version text (the default "Encoded By" tag) gives the library's version and, from the
// vendor text its encoder writes, the engine's version and the library's date.
TEST_F(CodecLibraries, TheVorbisVersionTextNamesTheLibraryTheEngineAndTheDate) {
    // The second version number is padded to two digits and the third dropped, so 1.3.7 becomes
    // 1.03. The Roman numeral in the vendor text gives the engine version, and the date loses its
    // leading zeros: 20200704 becomes 2020-7-4. A vendor text of another form gives zeros for both
    // but keeps the library version.
    struct Case {
        const char* version;
        const char* vendor;
        const char* text;
    };
    for (const Case& c :
         {Case{"Xiph.Org libVorbis 1.3.7", "Xiph.Org libVorbis I 20200704 (Reducing Environment)",
               "Ver 1.03 (Engine Ver : 1.00, Date : 2020-7-4)"},
          Case{"Xiph.Org libVorbis 1.12.0", "Xiph.Org libVorbis II 20991231",
               "Ver 1.12 (Engine Ver : 2.00, Date : 2099-12-31)"},
          Case{"Xiph.Org libVorbis 1.3.7", "another encoder", "Ver 1.03 (Engine Ver : 0.00, Date : 0-0-0)"}})
        EXPECT_EQ(VorbisVersionTextOf(c.version, c.vendor), c.text) << c.vendor;
    // The installed release can vary, so only the shape of its text is checked, with engine 1.00
    // and a date from 2000 on.
    InitAll();
    ASSERT_TRUE(VorbisLoaded());
    const std::string text = VorbisVersionText();
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"(Ver 1\.\d\d \(Engine Ver : 1\.00, Date : 20\d\d-\d\d?-\d\d?\))")))
        << text;
}

TEST_F(CodecLibraries, TheCallersFloatingPointEnvironmentComesBackAfterEveryCall) {
    InitAll();
    // Kept so that the last line can put it back for the tests that follow. The only fatal
    // assertion stands before the caller's setting is applied, so the test cannot return early
    // with that setting in force.
    const FpEnvironment original = SaveFpEnvironment();
    // A caller's setting that differs from the safe one in rounding and in an unmasked exception.
    const FpEnvironment caller{FpuControlWord(0x0C7F & ~0x04), (original.mxcsr & ~0x6000u) | 0x6000u};
    const std::string ogg = Scratch("fp.ogg");
    {
        // The Ogg file is only input for the decoder check, so it is encoded while the original
        // environment still applies.
        uint32_t chunk, size, bytes;
        TVorbisEncoder encoder;
        ASSERT_EQ(vbEncOpen(TVorbisConfig{}, {}, chunk, size, encoder), 0);
        std::vector<uint8_t> out(size), file;
        const auto tone = Tone(44100, 2, 4096);
        vbEncWrite(encoder, uint32_t(tone.size()), tone.data(), out.data(), bytes);
        file.insert(file.end(), out.begin(), out.begin() + bytes);
        // The loop appends the output of each call that answers 1; the line after it appends what
        // the final call left in out.
        while (vbEncClose(encoder, out.data(), bytes) == 1)
            file.insert(file.end(), out.begin(), out.begin() + bytes);
        file.insert(file.end(), out.begin(), out.begin() + bytes);
        Save(ogg, file);
    }
    // The mask 0xFFC0 leaves out the low six bits of mxcsr, the sticky exception flags that
    // ordinary arithmetic sets: 0x7F80 and 0x7FA0 count as equal. The x87 control word holds no
    // such flags and is compared whole.
    auto unchanged = [&](const char* what) {
        const FpEnvironment now = SaveFpEnvironment();
        EXPECT_EQ(now.x87ControlWord, caller.x87ControlWord) << what;
        EXPECT_EQ(now.mxcsr & 0xFFC0u, caller.mxcsr & 0xFFC0u) << what;
    };
    // From here on both units round toward zero. The x87 word is 0x0C7F & ~0x04 = 0x0C7B, where
    // the cleared bit 2 lets a division by zero trap.
    RestoreFpEnvironment(caller);
    {
        // The inner block makes the reader's destructor run before the check, so closing the file
        // is covered as well.
        TOGGFile reader;
        reader.LoadFromFile(ogg);
        int16_t block[500];
        reader.ReadSamples(block, 500);
    }
    unchanged("Vorbis decoder");
    uint32_t chunk, size, bytes;
    TBeStream stream;
    // Only the floating-point state matters here, so the answers of these calls are not looked at.
    beInitStream(TLameConfig{}, chunk, size, stream);
    std::vector<uint8_t> out(size);
    const auto tone = Tone(44100, 2, 1152);
    beEncodeChunk(stream, uint32_t(tone.size()), tone.data(), out.data(), bytes);
    beCloseStream(stream);
    unchanged("LAME encoder");
    TMpgStream mpg;
    MpgLib_OpenStream(mpg);
    MpgLib_CloseStream(mpg);
    unchanged("MP3 decoder");
    SF_INFO info{};
    // The handle may be null if the file cannot be opened; the environment must be unchanged
    // either way.
    SNDFILE* sf = SfOpen(ogg, kSfModeRead, info);
    if (sf)
        SfClose(sf);
    unchanged("libsndfile");
    RestoreFpEnvironment(original);
}

} // namespace
