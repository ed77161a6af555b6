/*
 * Turns key presses into MIDI notes for one plug-in. KeyDown looks the key up in gPCKeyMap, sends
 * the note and records key, note and channel in fHeld; KeyUp and ReleaseAll work from that record.
 * Transposing, a new map or another channel while a key is down therefore cannot change which note
 * is ended.
 */
#include "plugin/pc_keyboard_player.h"

#include "options/pc_keyboard_channel.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/pc_key_map.h"

#include <algorithm>

namespace {

constexpr int32_t kPianoEntries = 32;
constexpr std::size_t kFirstTransposeEntry = 36;
// Entries 36..39: down a semitone, up a semitone, up an octave, down an octave.
constexpr int32_t kTransposeSteps[] = {-1, 1, 12, -12};
constexpr int32_t kLowestNote = 60;
constexpr int16_t kVelocity = 100;
constexpr int16_t kNoteOn = 144;
constexpr int16_t kNoteOff = 128;

} // namespace

// Code 0 marks an unused entry, so it is never a mapped key. The search leaves out entries 32 to
// 35, as KeyDown does.
bool TPCKeyboardPlayer::IsMapped(uint16_t Key) {
    const auto first = gPCKeyMap.begin();
    const auto pianoEnd = first + kPianoEntries;
    return Key != 0 && (std::find(first, pianoEnd, Key) != pianoEnd ||
                        std::find(first + kFirstTransposeEntry, gPCKeyMap.end(), Key) != gPCKeyMap.end());
}

bool TPCKeyboardPlayer::Holds(uint16_t Key) const {
    return std::any_of(fHeld.begin(), fHeld.end(), [Key](const THeldNote& n) { return n.Key == Key; });
}

bool TPCKeyboardPlayer::KeyDown(uint16_t Key) {
    if (Key == 0) {
        return false;
    }
    // When a key is on several entries, the first one plays, and piano entries go before
    // transposing ones.
    for (int32_t k = 0; k < kPianoEntries; ++k) {
        if (gPCKeyMap[static_cast<std::size_t>(k)] != Key) {
            continue;
        }
        const int32_t note = kLowestNote + fTranspose + k;
        // A note above 127 is not played, though the key still counts as used: transposed by 60,
        // entry 7 gives 127 and entry 8 stays silent.
        if (!Holds(Key) && note <= 127) {
            const auto channel = static_cast<int16_t>(PCKeyboardChannel());
            fHeld.push_back({Key, static_cast<int16_t>(note), channel});
            fPlugin.ProcessMidiEvents({kNoteOn, static_cast<int16_t>(note), kVelocity, channel});
        }
        return true;
    }
    // Steps stop at the limits -60 and 67, so 60 plus an octave gives 67. Notes already held keep
    // their pitch.
    for (std::size_t k = 0; k < std::size(kTransposeSteps); ++k) {
        if (gPCKeyMap[kFirstTransposeEntry + k] == Key) {
            // The lowest key never leaves the MIDI range.
            fTranspose = std::clamp(fTranspose + kTransposeSteps[k], -kLowestNote, 127 - kLowestNote);
            return true;
        }
    }
    return false;
}

bool TPCKeyboardPlayer::KeyUp(uint16_t Key) {
    const auto held =
        std::find_if(fHeld.begin(), fHeld.end(), [Key](const THeldNote& n) { return n.Key == Key; });
    if (held != fHeld.end()) {
        // Copied first, because erasing the element invalidates the iterator.
        const THeldNote note = *held;
        fHeld.erase(held);
        NoteOff(note);
        return true;
    }
    return IsMapped(Key);
}

void TPCKeyboardPlayer::ReleaseAll() {
    // The list is emptied before the first note-off goes out, so Holds already answers false while
    // the plug-in handles it.
    const std::vector<THeldNote> held = std::move(fHeld);
    fHeld.clear();
    for (const THeldNote& note : held) {
        NoteOff(note);
    }
}

void TPCKeyboardPlayer::NoteOff(const THeldNote& Held) {
    // The note ends on the channel it started on, whatever the channel is now.
    fPlugin.ProcessMidiEvents({kNoteOff, Held.Note, 0, Held.Channel});
}
