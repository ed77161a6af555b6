/*
 * Runs all seven effect sections through both their split and their interleaved processing while
 * allocations are counted, then counts again over setters that change lengths. Anything that may
 * allocate, such as building sections, giving them a context and setting the reverb's size, has to
 * happen before counting starts.
 */
#include "section_fixture.h"
#include "support/allocation_counter.h"
#include "universalfx/chorus_section.h"
#include "universalfx/delay_section.h"
#include "universalfx/distortion_section.h"
#include "universalfx/eq_section.h"
#include "universalfx/phaser_section.h"
#include "universalfx/reverb_section.h"
#include "universalfx/xfilter_section.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using NoAllocationTest = SectionTest;

// Every line a section processes in exists once its context and lengths are set: processing,
// and the setters that move within a line, allocate nothing.
TEST_F(NoAllocationTest, SectionsProcessWithoutAllocating) {
    // The order matters: later code picks sections by index and casts them without a check, so
    // moving an entry means changing those indices too.
    std::vector<std::unique_ptr<TDSPStereoEffect>> sections;
    sections.push_back(std::make_unique<TDSPReverbX>());
    sections.push_back(std::make_unique<TZulkChorus>());
    sections.push_back(std::make_unique<TZulkDelay>());
    sections.push_back(std::make_unique<TZulkPhaser>());
    sections.push_back(std::make_unique<TZulkDistortion>());
    sections.push_back(std::make_unique<TZulkXFilter>());
    sections.push_back(std::make_unique<TZulkEq>());
    auto& reverb = static_cast<TDSPReverbX&>(*sections[0]);
    for (auto& section : sections) {
        section->SetInterleavedIO(true);
        section->SetContext(&context);
    }
    // The reverb gets its mode, size and pre-delay here because they settle its line lengths,
    // which belong to setup and not to the counted part.
    reverb.SetMode(2);
    reverb.SetSize(80);
    reverb.SetPreDelay(20);
    reverb.SetFilter1Power(true);
    // 44 samples are one block of the fixture's context; the buffers are made outside the counted
    // part.
    std::vector<double> left(44), right(44);
    std::vector<StereoFrame> frames(44);
    for (size_t s = 0; s < sections.size(); ++s) {
        TDSPStereoEffect& section = *sections[s];
        StartCountingAllocations();
        for (int block = 0; block < 20; ++block) {
            // Both calls write their output over their input, so the buffers are filled again for
            // every block.
            for (size_t i = 0; i < left.size(); ++i) {
                left[i] = right[i] = 0.5;
                frames[i] = {0.25, -0.25};
            }
            section.ProcessStereo(left.data(), right.data());
            section.ProcessInterleaved(frames.data(), frames.data());
        }
        EXPECT_EQ(StopCountingAllocations(), 0) << "section " << s;
    }
    StartCountingAllocations();
    static_cast<TZulkChorus&>(*sections[1]).SetLengthLeft(900);
    static_cast<TZulkDelay&>(*sections[2]).SetLengthLeft(3000);
    static_cast<TZulkPhaser&>(*sections[3]).SetShift(-200);
    static_cast<TZulkXFilter&>(*sections[5]).SetShift(100);
    EXPECT_EQ(StopCountingAllocations(), 0) << "lengths within a line's maximum";
}

} // namespace
