/*
 * Fills the global tables of controller names and normalised 7-bit values, and splits a pitch-bend
 * value into its two data bytes. Until InitXsMidi has run, the names are empty and the values
 * zero, so it must come before any reader. It writes the tables without a lock and therefore must
 * not overlap with readers. The pitch-bend split uses neither table and works at any time.
 */
#include "plugin/midi_names.h"

#include <algorithm>
#include <utility>

std::array<std::string, kMidiControllerCount> MidiControllerNames;
std::array<double, 128> MidiNormTable;

void InitXsMidi() {
    // Pairs of number and name let the list leave gaps, such as 3 and 9, which stay unnamed. The
    // numbers index the name table unchecked, so each must be below kMidiControllerCount.
    static const std::pair<int, const char*> kNames[] = {
        {0, "Bank Select"},
        {1, "Mod Wheel Coarse"},
        {2, "Breath Coarse"},
        {4, "Foot Pedal Coarse"},
        {5, "Portamento Coarse"},
        {6, "Data Entry Coarse"},
        {7, "Volume Coarse"},
        {8, "Balance Coarse"},
        {10, "Pan Coarse"},
        {11, "Expression Coarse"},
        {12, "Effect1 Coarse"},
        {13, "Effect2 Coarse"},
        {16, "Slider1"},
        {17, "Slider2"},
        {18, "Slider3"},
        {19, "Slider4"},
        {32, "Bank Select Fine"},
        {33, "Mod Wheel Fine"},
        {34, "Breath Fine"},
        {36, "Foot Fine"},
        {37, "Portamento Fine"},
        {38, "Data Fine"},
        {39, "Volume Fine"},
        {40, "Balance Fine"},
        {42, "Pan Fine"},
        {43, "Expression Fine"},
        {44, "Effect1 Fine"},
        {45, "Effect2 Fine"},
        {64, "Hold On/Off"},
        {65, "Portamento On/Off"},
        {66, "Sustenento On/Off"},
        {67, "Soft Pedal On/Off"},
        {68, "Legato Pedal On/Off"},
        {69, "Hold2 On/Off"},
        {70, "Sound Variation"},
        {71, "Sound Timbre"},
        {72, "Sound Release"},
        {73, "Sound Attack"},
        {74, "Sound Brightness"},
        {75, "Sound Control6"},
        {76, "Sound Control7"},
        {77, "Sound Control8"},
        {78, "Sound Control9"},
        {79, "Sound Control10"},
        {80, "Button1"},
        {81, "Button2"},
        {82, "Button3"},
        {83, "Button4"},
        {91, "Effects Level"},
        {92, "Tremelo Level"},
        {93, "Chorus Level"},
        {94, "Celeste/Detune"},
        {95, "Phaser Level"},
        {96, "Data Button Inc"},
        {97, "Data Button Dec"},
        {98, "NRPN Fine"},
        {99, "NRPN Coarse"},
        {100, "RPN Fine"},
        {101, "RPN Coarse"},
        {120, "All Sound Off"},
        {121, "All Controllers Off"},
        {122, "Local Keyboard On"},
        {123, "All Notes Off"},
        {124, "Omni Mode Off"},
        {125, "Omni Mode On"},
        {126, "Mono Operation"},
        {127, "Poly Operation"},
        {kCtrlChannelPressure, "ChanAft"},
        {kCtrlKeyPressure, "KeyAft"},
        {kCtrlPitchBend, "PitchBend"},
        {kCtrlBendRange, "RPN PitchBend Range"},
        {kCtrlFineTune, "RPN Fine Tune"},
        {kCtrlCoarseTune, "RPN Coarse Tune"},
    };
    // Clearing first makes a repeated call end with the same table as the first one.
    MidiControllerNames.fill({});
    for (const auto& [number, name] : kNames) {
        MidiControllerNames[static_cast<std::size_t>(number)] = name;
    }
    for (std::size_t i = 0; i < MidiNormTable.size(); ++i) {
        // Dividing by 127 rather than 128 makes the highest data byte exactly 1.0; the middle
        // value 64 then gives about 0.504, not 0.5.
        MidiNormTable[i] = static_cast<double>(i) / 127;
    }
}

void PitchBendToMidiBytes(int16_t Value, uint8_t& Lsb, uint8_t& Msb) {
    // Adding 8192 moves the clamped range to 0..16383, which is exactly 14 bits, so both halves
    // below fit in seven bits and the top bit of each byte stays clear. For example, -1 becomes
    // 8191 and gives (127, 63), and 8191 becomes 16383 and gives (127, 127).
    const int v = std::clamp<int>(Value, -8192, 8191) + 8192;
    Lsb = static_cast<uint8_t>(v & 127);
    Msb = static_cast<uint8_t>(v >> 7);
}
