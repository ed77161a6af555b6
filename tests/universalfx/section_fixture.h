#pragma once

#include "dsp/dsp_context.h"
#include "dsp/signal_constants.h"

#include <gtest/gtest.h>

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

    TDSPContext context{};
};
