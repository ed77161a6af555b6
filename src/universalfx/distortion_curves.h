#pragma once

#include <cstdint>

// The distortion section's waveshaper: curve type (1 to 16; every other number is the sigmoid)
// with drive w (0..1) applied to count samples in place. No curve turns a value into an integer,
// so any finite or infinite input gives a defined result.
void WaveShape(int32_t count, double* buffer, uint8_t type, double w);
