/*
 * Runs the helpers behind a JACK setup window against tables of inputs and expected results: which
 * sample rates are offered, how channel names are paired into lines, and how the version and
 * buffer sizes are written. The helpers take plain values or a callback, so no JACK server is
 * needed.
 */
#include "engine/ui/jack_setup_values.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(JackSetupValuesTest, OffersTheProbedRatesTheServerCanRunAt) {
    const struct {
        std::set<int32_t> runs;
        std::vector<int32_t> offered;
    } cases[] = {
        {{16000, 44100}, {16000, 44100}},
        {{32000}, {32000}}, // a real rate, never 32075
        {{88200}, {88200}},
        {{192000}, {192000}},
        {{32075, 50000, 384000}, {}}, // rates outside the probed ones are not listed
        {{11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000},
         {11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedSampleRates([&](int32_t rate) { return c.runs.count(rate) > 0; }), c.offered);
}

// Names are joined two to a line. An odd name at the end is treated by direction: the last of five
// outputs keeps an open second half, "p5 / ", while the last of three inputs stands alone as "c3".
TEST(JackSetupValuesTest, ChannelPairLines) {
    using Lines = std::vector<std::string>;
    const struct {
        Lines names;
        bool output;
        Lines lines;
    } cases[] = {
        {{}, true, {}},
        {{"playback_1", "playback_2"}, true, {"playback_1 / playback_2"}},
        {{"p1", "p2", "p3", "p4", "p5"}, true, {"p1 / p2", "p3 / p4", "p5 / "}},
        {{"c1", "c2", "c3"}, false, {"c1 / c2", "c3"}},
        {{"c1"}, false, {"c1"}},
        {{"p1"}, true, {"p1 / "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChannelPairLines(c.names, c.output), c.lines) << c.names.size() << " " << c.output;
}

// Each of the first three numbers fills one byte: 1.9.21 gives 01, 09 and 15 hexadecimal. Absent
// numbers count as 0, a fourth is ignored, and text that does not parse gives all zeros.
TEST(JackSetupValuesTest, VersionAsEightHexadecimalDigits) {
    const struct {
        const char* version;
        const char* text;
    } cases[] = {
        {"1.9.21", "version : $00010915"},
        {"0.126.0", "version : $00007e00"},
        {"1.9", "version : $00010900"},
        {"2", "version : $00020000"},
        {"1.9.21.4", "version : $00010915"},
        {"300.1.1", "version : $00ff0101"}, // a number beyond a byte is kept at 255
        {"", "version : $00000000"},
        {"unknown", "version : $00000000"},
        {"1..2", "version : $00000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionLabelText(c.version), c.text) << c.version;
}

TEST(JackSetupValuesTest, BufferSizesAreTheServersPeriod) {
    EXPECT_EQ(BufferSizeLines(256), (std::vector<std::string>{"Minimum : 256", "Maximum : 256",
                                                              "Preferred : 256", "Granularity : 0"}));
}

} // namespace
