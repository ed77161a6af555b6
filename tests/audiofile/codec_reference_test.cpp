// Compressed and foreign files made by the reference tools must open into work copies that equal
// those tools' own decodes sample for sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_env.h"
#include "wav_builder.h"

namespace {

// Answers the raw status from std::system, which callers only compare with 0 for success. The
// shell splits the command, so paths and options put into it must hold no spaces or special
// characters.
int RunTool(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// The shell's own "command -v" looks the tool up without running it; tests use this to skip where
// a reference tool is not installed.
bool Have(const char* tool) {
    return RunTool(std::string("command -v ") + tool) == 0;
}

// Runs the program named by SW_WORKCOPY and reads its output as bare 32-bit floats with no header.
// The output name depends on the input alone, so a second run on the same input overwrites the
// first, whose samples are already in memory by then.
std::vector<float> WorkCopy(const std::string& input, const std::string& options = "") {
    const std::string out = input + ".work";
    EXPECT_EQ(RunTool(std::string(SW_WORKCOPY) + " " + options + " " + input + " " + out), 0) << input;
    const auto bytes = ReadFileBytes(out);
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

// sox's exact decode to doubles, rounded once to single precision.
std::vector<float> SoxDecode(const std::string& input) {
    const std::string out = input + ".f64";
    // With -D sox adds no dither, whose random noise would spoil an exact comparison. The f64 type
    // is headerless, so every 8 bytes are one sample.
    EXPECT_EQ(RunTool("sox -D " + input + " -t f64 " + out), 0);
    const auto bytes = ReadFileBytes(out);
    std::vector<float> samples(bytes.size() / 8);
    for (size_t i = 0; i < samples.size(); ++i) {
        double d;
        // Copying the bytes avoids reading a double through a pointer into a byte buffer.
        std::memcpy(&d, &bytes[i * 8], 8);
        samples[i] = float(d);
    }
    return samples;
}

// The 16-bit samples of the data chunk of a WAV file written by a decoder tool, as floats.
std::vector<float> WavSamples(const std::string& wav) {
    const auto bytes = ReadFileBytes(wav);
    // Chunks start after the 12-byte RIFF header, and each has an 8-byte header of its own: a
    // four-letter name, then the size in little-endian order.
    for (size_t pos = 12; pos + 8 <= bytes.size();) {
        const uint32_t size = GetLE32(&bytes[pos + 4]);
        if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            // The stated size is cut to the bytes that are really there, so a header with too
            // large a size cannot lead the loop past the end.
            const size_t n = std::min<size_t>(size, bytes.size() - pos - 8) / 2;
            std::vector<float> samples(n);
            // Dividing by a power of two is exact in float: -32768 becomes -1.0 and 16384 becomes
            // 0.5.
            for (size_t i = 0; i < n; ++i)
                samples[i] = float(int16_t(GetLE16(&bytes[pos + 8 + 2 * i]))) / 32768.0f;
            return samples;
        }
        // Chunks are padded to an even length, which the size field does not count: a size of 5
        // moves pos on by 8 + 5 + 1 = 14.
        pos += 8 + size + size % 2;
    }
    ADD_FAILURE() << "no data chunk in " << wav;
    return {};
}

// Sample-for-sample equality; a codec's last block, padded by one side, may make the lengths
// differ by less than SlackFrames frames.
void ExpectSame(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what,
                size_t slackSamples = 0) {
    // Two empty results would otherwise compare as equal and hide a decode that gave nothing.
    ASSERT_FALSE(expected.empty()) << what;
    // The slack counts samples over all channels and includes its limit: with 320, lengths of 1000
    // and 1320 pass and 1000 and 1321 do not.
    if (slackSamples == 0)
        ASSERT_EQ(actual.size(), expected.size()) << what;
    else
        ASSERT_LE(std::max(actual.size(), expected.size()) - std::min(actual.size(), expected.size()),
                  slackSamples)
            << what;
    // Only the common part is compared, so slack forgives a longer tail but no shift at the start.
    const size_t n = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(actual[i], expected[i]) << what << " sample " << i;
}

struct SoxCase {
    const char* name;
    const char* extension;
    // These go just before the output name, so sox applies them to the file it writes and not to
    // its input.
    const char* soxArgs;
    int channels;
    bool viaCodecLayer; // also opened with libsndfile missing
    size_t slackSamples;
    bool sourceIsReference; // a lossless container whose sox reader cannot be trusted
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const SoxCase& c, std::ostream* os) {
    *os << c.name;
}

// The codec layer is tried only for the compressed WAV encodings; the other rows go through
// libsndfile alone. Only GSM gets slack, 320 samples, which is one block of GSM in a WAV file.
const SoxCase kSoxCases[] = {
    {"ulaw", "wav", "-e u-law", 1, true, 0, false},
    {"alaw", "wav", "-e a-law", 2, true, 0, false},
    {"ima_mono", "wav", "-e ima-adpcm", 1, true, 0, false},
    {"ima_stereo", "wav", "-e ima-adpcm", 2, true, 0, false},
    {"ms_mono", "wav", "-e ms-adpcm", 1, true, 0, false},
    {"ms_stereo", "wav", "-e ms-adpcm", 2, true, 0, false},
    {"gsm", "wav", "-e gsm-full-rate", 1, true, 320, false},
    {"aiff", "aiff", "-b 16", 2, false, 0, false},
    {"aifc", "aifc", "-b 16", 2, false, 0, false},
    {"au", "au", "-b 16", 2, false, 0, false},
    {"flac", "flac", "-b 24", 2, false, 0, false},
    // sox's own VOC reader leaves out the last frames and now and then reads noise near the end as a
    // text block; 16-bit VOC is lossless, so the source itself is the reference.
    {"voc", "voc", "-b 16", 2, false, 0, true},
    {"w64", "w64", "-b 24", 2, false, 0, false},
    {"caf", "caf", "-b 16", 2, false, 0, false},
    {"wav24", "wav", "-b 24 -e signed-integer", 2, false, 0, false},
    {"wav32", "wav", "-b 32 -e signed-integer", 2, false, 0, false},
};

class SoxReference : public testing::TestWithParam<SoxCase> {};

TEST_P(SoxReference, WorkCopyEqualsSoxDecode) {
    if (!Have("sox"))
        GTEST_SKIP() << "sox is not installed";
    const SoxCase& c = GetParam();
    // In mono the 1.2345 s source has 9876 samples, which is 30 GSM blocks of 320 and 276 samples
    // over.
    const int rate = c.channels == 1 ? 8000 : 22050;
    const std::string source = Scratch(std::string(c.name) + "_src.wav");
    const std::string file = Scratch(std::string(c.name) + "." + c.extension);
    // A length that ends inside a codec block.
    ASSERT_EQ(RunTool("sox -D -r " + std::to_string(rate) + " -c " + std::to_string(c.channels) +
                      " -n -b 16 " + source + " synth 1.2345 whitenoise vol 0.7"),
              0);
    ASSERT_EQ(RunTool("sox -D " + source + " " + c.soxArgs + " " + file), 0);
    // The reference is normally the decode of the converted file, not of the source, because a
    // lossy encoding has already changed the samples and only the decoders are compared.
    const auto reference = SoxDecode(c.sourceIsReference ? source : file);
    ExpectSame(WorkCopy(file), reference, std::string(c.name) + " through libsndfile", c.slackSamples);
    // The second run has libsndfile refused but keeps the same file and reference, so both routes
    // are held to the same samples.
    if (c.viaCodecLayer)
        ExpectSame(WorkCopy(file, "--without libsndfile.so.1"), reference,
                   std::string(c.name) + " through the codec layer", c.slackSamples);
}

// GoogleTest needs unique names made of letters, digits and underscores, which limits what the
// name column may hold.
INSTANTIATE_TEST_SUITE_P(Formats, SoxReference, testing::ValuesIn(kSoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Mp3Case {
    const char* name;
    int rate;
    int channels;
    const char* lameArgs;
};

void PrintTo(const Mp3Case& c, std::ostream* os) {
    *os << c.name;
}

// The rows cover constant and variable bit rates, a lower sample rate in mono, and tags at the end
// (ID3v1) and at the front (ID3v2), which must not be decoded as sound.
const Mp3Case kMp3Cases[] = {
    {"cbr_stereo", 44100, 2, "-b 128"},
    {"vbr_stereo", 44100, 2, "-V 2"},
    {"mono_22k", 22050, 1, "-m m -b 40"},
    {"id3v1", 44100, 2, "-b 128 --id3v1-only --tt Song --tg Rock"},
    {"id3v2", 44100, 2, "-b 96 --id3v2-only --tt Song --ta Someone"},
};

class Mp3Reference : public testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3Reference, WorkCopyEqualsMpg123) {
    if (!Have("sox") || !Have("lame") || !Have("mpg123"))
        GTEST_SKIP() << "sox, lame or mpg123 is not installed";
    const Mp3Case& c = GetParam();
    const std::string source = Scratch(std::string(c.name) + "_src.wav");
    const std::string mp3 = Scratch(std::string(c.name) + ".mp3");
    const std::string decoded = Scratch(std::string(c.name) + "_mpg123.wav");
    ASSERT_EQ(RunTool("sox -D -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                      " -n -b 16 " + source + " synth 2.5 sine 300-3000 sine 440 vol 0.5"),
              0);
    ASSERT_EQ(RunTool(std::string("lame --quiet ") + c.lameArgs + " " + source + " " + mp3), 0);
    ASSERT_EQ(RunTool("mpg123 -q -w " + decoded + " " + mp3), 0);
    // No slack is passed, so the work copy must match mpg123 in length as well as in every sample.
    ExpectSame(WorkCopy(mp3), WavSamples(decoded), c.name);
}

INSTANTIATE_TEST_SUITE_P(Lame, Mp3Reference, testing::ValuesIn(kMp3Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OggReference, WorkCopyEqualsOggdecForLengthsOfNoWholeMillisecond) {
    if (!Have("sox") || !Have("oggenc") || !Have("oggdec"))
        GTEST_SKIP() << "sox, oggenc or oggdec is not installed";
    struct Case {
        int rate, channels;
        const char* length; // seconds
    };
    // A length held in whole milliseconds would lose frames here: 1.23456 s at 44100 Hz is about
    // 54444 frames, but 1234 ms only about 54419. The last case is a very short stream of about
    // 149 frames.
    for (const Case& c : {Case{44100, 2, "1.23456"}, Case{22050, 1, "0.50007"}, Case{48000, 2, "0.0031"}}) {
        // The tag names the scratch files, so each case needs its own pair of rate and channel
        // count.
        const std::string tag = std::to_string(c.rate) + "_" + std::to_string(c.channels);
        const std::string source = Scratch("ogg" + tag + ".wav"), ogg = Scratch("ogg" + tag + ".ogg");
        const std::string decoded = Scratch("ogg" + tag + "_dec.wav");
        ASSERT_EQ(RunTool("sox -D -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                          " -n -b 16 " + source + " synth " + c.length + " sine 500 sine 700 vol 0.5"),
                  0);
        ASSERT_EQ(RunTool("oggenc -Q -q 5 " + source + " -o " + ogg), 0);
        ASSERT_EQ(RunTool("oggdec -Q " + ogg + " -o " + decoded), 0);
        ExpectSame(WorkCopy(ogg), WavSamples(decoded), tag);
    }
}

} // namespace
