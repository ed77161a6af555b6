/*
 * Collects short MIDI messages in records allocated once, so that queueing allocates nothing. Add
 * splits a status byte and counts note-ons, ReleaseChannel uses those counts to find the keys to
 * release, and Take hands over the list and restarts at record 0. The list points into the same
 * records, so the caller must be done with it before anything more is queued.
 */
#include "vsthost/vst_midi_queue.h"

#include <algorithm>

namespace {

constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kController = 0xB0;
constexpr int kAllSoundOffController = 120;
constexpr int kAllNotesOffController = 123;

// Channel 0 means every channel (-1 here); 1..15 one channel; larger values the last one.
int ChannelOf(int channel) {
    return channel <= 0 ? -1 : std::min(channel, 15);
}

} // namespace

TVstMidiQueue::TVstMidiQueue()
    : records_(new VstMidiEvent[kCapacity]()), list_(new VstEventList<kCapacity>()) {
    for (int i = 0; i < kCapacity; ++i) {
        records_[i].type = kVstMidiType;
        records_[i].byteSize = 24;
        // Set once for good: event i is always record i, and Take only has to fill in the number.
        list_->events[i] = &records_[i];
    }
}

void TVstMidiQueue::Queue(int status, int data1, int data2) {
    // Tested here as well as in Add, because Add may queue two messages after its one test and the
    // release methods make none.
    if (queued_ >= kCapacity)
        return;
    VstMidiEvent& event = records_[queued_++];
    event.deltaFrames = 0;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    event.midiData[3] = 0;
}

void TVstMidiQueue::Add(int status, int data1, int data2) {
    if (queued_ >= kCapacity)
        return;
    // Status 0x93 splits into channel 3 and kind 0x90.
    const int channel = status & 15;
    const int kind = status - channel;
    if (kind == kNoteOn || kind == kNoteOff) {
        if (data1 < 0 || data1 > 127)
            return;
        Queue(kNoteOff + channel, data1, 0);
        if (kind == kNoteOn) {
            std::int16_t& count = noteCounts_[channel][data1];
            // The cap keeps the 16-bit count from overflowing however many note-ons arrive.
            count = static_cast<std::int16_t>(std::min<int>(count + 1, kMaxNoteCount));
            Queue(status, data1, data2);
        }
        return;
    }
    Queue(status, data1, data2);
}

void TVstMidiQueue::ReleaseChannel(int channel) {
    for (int key = 0; key < 128; ++key) {
        // One note-off is sent per key whatever its count, so a key counted three times is
        // released once.
        if (noteCounts_[channel][key] > 0) {
            Queue(kNoteOff + channel, key, 0);
            noteCounts_[channel][key] = 0;
        }
    }
    Queue(kController + channel, kAllNotesOffController, 0);
}

void TVstMidiQueue::AllNotesOff(int channel) {
    const int one = ChannelOf(channel);
    if (one >= 0) {
        ReleaseChannel(one);
        return;
    }
    for (int c = 0; c < kChannels; ++c)
        ReleaseChannel(c);
}

void TVstMidiQueue::AllSoundOff(int channel) {
    const int one = ChannelOf(channel);
    for (int c = (one >= 0 ? one : 0); c <= (one >= 0 ? one : kChannels - 1); ++c)
        Queue(kController + c, kAllSoundOffController, 0);
}

VstEvents* TVstMidiQueue::Take() {
    list_->numEvents = queued_;
    queued_ = 0;
    return reinterpret_cast<VstEvents*>(list_.get());
}
