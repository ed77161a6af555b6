#pragma once

#include "dsp/dsp_context.h"
#include "dsp/signal_constants.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// The signal constants and a 44.1 kHz context of one-millisecond blocks, as the multi-effect
// gives its sections.
class SectionTest : public testing::Test {
protected:
    void SetUp() override {
        CreateSignalConstants();
        SetupDSPContext(context, 44100, 44);
    }
    void TearDown() override { FreeSignalConstants(); }

    // Runs a whole signal through section in blocks of one millisecond (the signal's length a
    // multiple of it); returns the left and right outputs.
    template <class Section>
    static void RunBlocks(Section& section, std::vector<double>& left, std::vector<double>& right) {
        const size_t block = static_cast<size_t>(section.Context->MsLength);
        for (size_t start = 0; start + block <= left.size(); start += block)
            section.ProcessStereo(left.data() + start, right.data() + start);
    }

    // The loudest output sample of ten seconds of full-scale noise through section, infinity
    // once any sample is not a number or infinite.
    template <class Section> static double LoudestOverNoise(Section& section, uint32_t seed) {
        RandomGenerator noise(seed);
        const size_t block = static_cast<size_t>(section.Context->MsLength);
        std::vector<double> left(block), right(block);
        double loudest = 0;
        for (int blocks = 0; blocks < 10000; ++blocks) {
            for (size_t i = 0; i < block; ++i) {
                left[i] = noise.NextDouble() * 2 - 1;
                right[i] = noise.NextDouble() * 2 - 1;
            }
            section.ProcessStereo(left.data(), right.data());
            for (size_t i = 0; i < block; ++i) {
                if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                    return std::numeric_limits<double>::infinity();
                loudest = std::max({loudest, std::abs(left[i]), std::abs(right[i])});
            }
        }
        return loudest;
    }

    TDSPContext context{};
};
