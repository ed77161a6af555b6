/*
 * Checks how the MIDI queue stores notes, counts held keys and releases them. Each test adds raw
 * status, key and value bytes, then reads the queued events back as text or by index. Taking the
 * list empties the queue but leaves the key counts, so a later release still knows which keys are
 * down.
 */
#include "vsthost/vst_midi_queue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Reads first and calls Take last, so the next call sees only newer events. The status byte goes
// through unsigned char because a signed char would print 0x90 as -112 rather than 144.
std::vector<std::string> Events(TVstMidiQueue& queue) {
    std::vector<std::string> events;
    for (int i = 0; i < queue.Queued(); ++i) {
        const char* data = queue.Event(i).midiData;
        events.push_back(std::to_string(static_cast<unsigned char>(data[0])) + " " + std::to_string(data[1]) +
                         " " + std::to_string(data[2]));
    }
    queue.Take();
    return events;
}

TEST(VstMidiQueue, NoteOnRetriggersAndTheFullQueueDrops) {
    TVstMidiQueue queue;
    for (int i = 0; i < TVstMidiQueue::kCapacity - 1; ++i)
        queue.Add(0xB0, 1, 1);
    // A note-on queues a note-off for its key first. That takes the last slot, index 2047, and the
    // note-on itself no longer fits, yet key 60 counts as held.
    queue.Add(0x93, 60, 100);
    EXPECT_EQ(queue.Queued(), 2048);
    EXPECT_EQ(queue.Event(2047).midiData[0], static_cast<char>(0x83));
    EXPECT_EQ(queue.NoteCount(3, 60), 1);
    queue.Add(0x93, 61, 100);
    EXPECT_EQ(queue.Queued(), 2048);
    EXPECT_EQ(queue.NoteCount(3, 61), 0);

    VstEvents* list = queue.Take();
    EXPECT_EQ(list->numEvents, 2048);
    EXPECT_EQ(queue.Queued(), 0);
    queue.Add(0x90, 62, 90);
    // The release velocity 64 comes out as 0.
    queue.Add(0x80, 62, 64);
    EXPECT_EQ(Events(queue), (std::vector<std::string>{"128 62 0", "144 62 90", "128 62 0"}));
}

TEST(VstMidiQueue, KeysAbove127AreDroppedAndNotCounted) {
    TVstMidiQueue queue;
    queue.Add(0x90, 128, 100);
    queue.Add(0x80, 200, 0);
    EXPECT_EQ(queue.Queued(), 0);
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(queue.NoteCount(0, key), 0);
}

TEST(VstMidiQueue, AllNotesOffReleasesHeldKeysOnTheChosenChannels) {
    struct Case {
        int channel;
        std::vector<std::string> events;
    };
    // Channel 0 means all sixteen: each gets the note-offs for its held keys, then controller 123.
    // Channel 5 is the low nibble of 0x95, and 40 ends up on channel 15.
    std::vector<std::string> all;
    for (int c = 0; c < 16; ++c) {
        if (c == 0)
            all.push_back("128 62 0");
        if (c == 5)
            all.push_back("133 60 0");
        if (c == 15)
            all.push_back("143 61 0");
        all.push_back(std::to_string(0xB0 + c) + " 123 0");
    }
    const std::vector<Case> cases = {
        {0, all},
        {5, {"133 60 0", "181 123 0"}},
        {40, {"143 61 0", "191 123 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        TVstMidiQueue queue;
        queue.Add(0x95, 60, 100);
        // Struck twice, key 60 still gets a single note-off.
        queue.Add(0x95, 60, 100);
        queue.Add(0x9F, 61, 100);
        queue.Add(0x90, 62, 100);
        queue.Take();
        queue.AllNotesOff(c.channel);
        EXPECT_EQ(Events(queue), c.events);
        queue.AllNotesOff(c.channel);
        EXPECT_EQ(Events(queue).size(), c.channel == 0 ? 16u : 1u) << "released keys stay released";
    }
}

} // namespace
