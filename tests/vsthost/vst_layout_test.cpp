#include "vsthost/vst_interface.h"

#include <cstddef>
#include <gtest/gtest.h>

// The records a plug-in library reads and writes, at the widths of a 64-bit Linux library.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(sizeof(MidiKeyName) == 80);

TEST(VstInterface, MagicAndCodesAreThePublishedOnes) {
    EXPECT_EQ(kEffectMagic, 0x56737450);
    EXPECT_EQ(effGetChunk, 23);
    EXPECT_EQ(effSetChunk, 24);
    EXPECT_EQ(effCanDo, 51);
    EXPECT_EQ(audioMasterCanDo, 37);
}
