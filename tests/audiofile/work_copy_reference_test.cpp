// The work copies of plain WAV files written by another program must equal that program's own
// decode to 32-bit float, sample for sample and bit for bit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/test_env.h"
#include "wav_builder.h"

namespace {

struct Encoding {
    const char* soxArgs;
    int tag;
    int bits;
};

// Failures and test lists name the encoding by its sox arguments, not by its bytes.
void PrintTo(const Encoding& e, std::ostream* os) {
    *os << '"' << e.soxArgs << '"';
}

int RunShell(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
}

// Takes the samples of a file written by sox and lays them out again as a plain WAV file with
// LIST, smpl and odd-sized chunks before and after the data.
void Rewrap(const std::string& soxFile, const std::string& out, const Encoding& e, int channels, int rate) {
    const auto bytes = ReadFileBytes(soxFile);
    size_t pos = 12;
    std::vector<uint8_t> samples;
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = GetLE32(&bytes[pos + 4]);
        if (std::string(reinterpret_cast<const char*>(&bytes[pos]), 4) == "data")
            samples.assign(bytes.begin() + long(pos + 8), bytes.begin() + long(pos + 8 + size));
        pos += 8 + size + (size % 2);
    }
    ASSERT_FALSE(samples.empty());
    WavBuilder()
        .Chunk("LIST", Text("INFOx"))
        .Fmt(e.tag, channels, rate, e.bits)
        .Smpl(60, {{0, 10}})
        .Data(samples)
        .Chunk("LIST", Text("INFOabc"))
        .Chunk("zyx1", Text("odd"))
        .Save(out);
}

class WorkCopyReference : public testing::TestWithParam<std::tuple<Encoding, int>> {};

TEST_P(WorkCopyReference, EqualsTheReferenceDecode) {
    if (RunShell("sox --version >/dev/null") != 0)
        GTEST_SKIP() << "sox is not installed";
    const auto [encoding, channels] = GetParam();
    // An odd number of frames leaves an odd-sized data chunk for 8-bit mono.
    for (int rate : {8000, 44100, 192000}) {
        const std::string tag =
            std::to_string(encoding.bits) + "_" + std::to_string(channels) + "_" + std::to_string(rate);
        const std::string made = Scratch("sox" + tag + ".wav"), wav = Scratch("in" + tag + ".wav");
        const std::string ref = Scratch("ref" + tag + ".raw"), work = Scratch("work" + tag + ".raw");
        ASSERT_EQ(RunShell("sox -D -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -n " +
                           encoding.soxArgs + " " + made + " synth 1001s whitenoise"),
                  0);
        Rewrap(made, wav, encoding, channels, rate);
        // The reference is sox's exact decode to doubles, rounded once to single precision here
        // (sox's own 32-bit float output drops the low bits of 32-bit integer samples).
        ASSERT_EQ(RunShell("sox -D " + made + " -t f64 " + ref), 0);
        ASSERT_EQ(RunShell(std::string(SW_WORKCOPY) + " " + wav + " " + work + " >/dev/null"), 0) << tag;
        const auto reference = ReadFileBytes(ref), actual = ReadFileBytes(work);
        ASSERT_EQ(actual.size(), size_t(1001 * channels * 4)) << tag;
        ASSERT_EQ(reference.size(), actual.size() * 2) << tag;
        for (size_t i = 0; i < actual.size() / 4; ++i) {
            double expected;
            float got;
            std::memcpy(&expected, &reference[i * 8], 8);
            std::memcpy(&got, &actual[i * 4], 4);
            ASSERT_EQ(got, float(expected)) << tag << " sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlainWav, WorkCopyReference,
                         testing::Combine(testing::Values(Encoding{"-b 8 -e unsigned-integer", 1, 8},
                                                          Encoding{"-b 16 -e signed-integer", 1, 16},
                                                          Encoding{"-b 24 -e signed-integer", 1, 24},
                                                          Encoding{"-b 32 -e signed-integer", 1, 32},
                                                          Encoding{"-b 32 -e floating-point", 3, 32}),
                                          testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param).bits) +
                                    (std::get<0>(info.param).tag == 3 ? "float" : "int") + "_" +
                                    std::to_string(std::get<1>(info.param)) + "ch";
                         });

} // namespace
