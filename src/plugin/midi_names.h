#pragma once

#include <array>
#include <cstdint>
#include <string>

// The plug-ins' internal MIDI controllers: 0..127 the continuous controllers, then channel
// pressure, key pressure, pitch bend and three registered parameters (pitch-bend range, fine and
// coarse tuning).
inline constexpr int32_t kMidiControllerCount = 134;
inline constexpr int32_t kCtrlChannelPressure = 128;
inline constexpr int32_t kCtrlKeyPressure = 129;
inline constexpr int32_t kCtrlPitchBend = 130;
inline constexpr int32_t kCtrlBendRange = 131;
inline constexpr int32_t kCtrlFineTune = 132;
inline constexpr int32_t kCtrlCoarseTune = 133;

// The names of the internal controllers ("" for the unnamed ones), filled by InitXsMidi.
extern std::array<std::string, kMidiControllerCount> MidiControllerNames;
// Entry i is i / 127, the normalised value of a 7-bit MIDI data byte; filled by InitXsMidi.
extern std::array<double, 128> MidiNormTable;

// The start-up step that fills both tables.
void InitXsMidi();

// The two 7-bit data bytes of a pitch-bend value of -8192..8191 (others are taken as the nearest
// end): 0 gives (0, 64).
void PitchBendToMidiBytes(int16_t Value, uint8_t& Lsb, uint8_t& Msb);
