#pragma once

#include <cstdint>
#include <vector>

class TDSPPLuginX;

// Plays a plug-in from the computer keyboard through the PC-keyboard map (gPCKeyMap): a key of a
// piano entry starts that entry's note when pressed and ends it when released; the transposing
// keys move the keyboard a semitone or an octave. Entry 0 plays middle C (note 60) until the
// keyboard is transposed. Notes go to the plug-in's MIDI input on the global PC-keyboard channel.
// Window thread only; the owner filters the repeats of a held key.
class TPCKeyboardPlayer {
public:
    explicit TPCKeyboardPlayer(TDSPPLuginX& Plugin) : fPlugin(Plugin) {}

    // Key is a Windows virtual-key code. Both answer whether the map uses the key.
    bool KeyDown(uint16_t Key);
    bool KeyUp(uint16_t Key);
    // Ends every note still held: the window lost the keyboard, so no release will come.
    void ReleaseAll();
    // Whether Key is on a piano or transposing entry of the map.
    static bool IsMapped(uint16_t Key);
    // Whether the note of Key is sounding.
    bool Holds(uint16_t Key) const;
    // Semitones the keyboard is moved by.
    int32_t Transpose() const { return fTranspose; }

private:
    struct THeldNote {
        uint16_t Key;
        int16_t Note;
        int16_t Channel;
    };
    void NoteOff(const THeldNote& Held);

    TDSPPLuginX& fPlugin;
    int32_t fTranspose = 0;
    std::vector<THeldNote> fHeld;
};
