#pragma once

#include "vsthost/vst_interface.h"

#include <array>
#include <cstdint>
#include <memory>

// The short MIDI messages waiting for the next processing block: 2048 event records allocated
// once, and per channel and key the number of note-ons sent since the key was last released.
// Not locked itself: the host fills it and drains it under its VST mutex.
class TVstMidiQueue {
public:
    static constexpr int kCapacity = 2048;
    static constexpr int kChannels = 16;
    static constexpr int kMaxNoteCount = 10000;

    TVstMidiQueue();

    // Every note-on is sent as a note-off of its key followed by the note-on, so that a held key
    // retriggers; a note-off always has release velocity 0. A full queue drops the message, a key
    // above 127 drops the note message and is not counted.
    void Add(int Status, int Data1, int Data2);
    // Releases every held key of one channel (0 = all 16; above 15 means 15) and sends
    // controller 123 there.
    void AllNotesOff(int Channel);
    // Controller 120 on one channel, or on all 16 for channel 0.
    void AllSoundOff(int Channel);

    int Queued() const { return queued_; }
    int NoteCount(int Channel, int Key) const { return noteCounts_[Channel][Key]; }
    const VstMidiEvent& Event(int Index) const { return records_[Index]; }

    // The event list holding the queued events; the queue is empty afterwards.
    VstEvents* Take();

private:
    void Queue(int Status, int Data1, int Data2);
    void ReleaseChannel(int Channel);

    std::unique_ptr<VstMidiEvent[]> records_;
    std::unique_ptr<VstEventList<kCapacity>> list_;
    int queued_ = 0;
    std::array<std::array<std::int16_t, 257>, kChannels> noteCounts_{};
};
