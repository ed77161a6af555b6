#pragma once

#include <cstdint>

// The registry of the 120 wave tables that the table oscillators play, numbered 0 to 119. Each
// table is computed the first time any thread asks for it and then kept, unchanged, until
// FreeWaveTables; any thread may read a table it was given. A table holds its Length samples
// followed by WaveTableGuard zeros, so an interpolation that reads one past the end stays inside.
// Tables made from the stored white noise need the signal constants to exist when first asked for.
inline constexpr int32_t WaveTableCount = 120;
inline constexpr int32_t WaveTableGuard = 100;

// The table's samples, generating them on first use; an index outside 0..119 gives the sine
// table 6. Two threads asking for the same new table at once get one table, generated once.
const double* GetWaveTable(int32_t index, int32_t& length);
// True when the table of that index has been generated and not freed since.
bool WaveTableGenerated(int32_t index);
// Frees every generated table. Only while no oscillator plays one (program end, tests).
void FreeWaveTables();

// Scales the n values so their largest magnitude becomes exactly 1; all-zero values stay.
void NormalizeWave(double* buffer, int32_t n);

// Start-up step: builds table 1, so the registry exists before the first oscillator.
void InitDSPWaves();
