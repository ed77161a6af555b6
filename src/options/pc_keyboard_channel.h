#pragma once

#include <cstdint>

// The MIDI channel (0..15) on which the computer keyboard plays notes in every plug-in window.
// It lives for the run and starts at 0; each choice is also written to the global settings ini
// ("KEYBOARD" / "CHANNEL") for the sibling host, which is the only reader of that key.
int32_t PCKeyboardChannel();
void SetPCKeyboardChannel(int32_t Channel);
