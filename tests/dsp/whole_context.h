/*
 * Recomputes each derived value from SampleRate and BlockLength alone, so a field left over from
 * another rate or block length shows up wherever its value differs.
 */
#pragma once

#include "dsp/dsp_context.h"

#include <gtest/gtest.h>

// Every field of the record agrees with its own sample rate and block length.
inline void ExpectWholeContext(const TDSPContext& c, const char* what) {
    SCOPED_TRACE(what);
    // Integer division drops the fraction: 44100 gives 44, and 22050 gives 22, whose quarter is 5
    // with 2 left over.
    const int32_t rate = c.SampleRate, block = c.BlockLength, perMs = rate / 1000;
    EXPECT_GE(block, 1);
    EXPECT_EQ(c.SamplesPerMs, perMs);
    EXPECT_EQ(c.MsLength, perMs);
    EXPECT_EQ(c.RateDiv1000, perMs);
    EXPECT_EQ(c.LastMsSample, perMs - 1);
    EXPECT_EQ(c.MsLength2, 2 * perMs);
    EXPECT_EQ(c.MsLength4, 4 * perMs);
    EXPECT_EQ(c.MsQuarter, perMs / 4);
    EXPECT_EQ(c.MsQuarterRest, perMs % 4);
    EXPECT_EQ(c.NyquistRate, rate / 2);
    EXPECT_EQ(c.InvSampleRate, 1.0 / rate);
    EXPECT_EQ(c.RateRatio, rate / 44100.0);
    EXPECT_EQ(c.InvControlRate, 1.0 / 10000);
    EXPECT_EQ(c.LastBlockSample, block - 1);
    EXPECT_EQ(c.PaddedLength, block + 48);
    // Eight bytes a double: a block of 44 pads to 92 samples, 736 bytes, and 1472 in stereo.
    EXPECT_EQ(c.PaddedBytes, (block + 48) * 8);
    EXPECT_EQ(c.PaddedBufferBytes, (block + 48) * 8);
    EXPECT_EQ(c.BlockBytes, block * 8);
    EXPECT_EQ(c.StereoLength, block * 2);
    EXPECT_EQ(c.LastStereoSample, block * 2 - 1);
    EXPECT_EQ(c.StereoBlockBytes, block * 16);
    EXPECT_EQ(c.PaddedStereoBytes, (block + 48) * 16);
    EXPECT_EQ(c.PaddedStereoBufferBytes, (block + 48) * 16);
}
