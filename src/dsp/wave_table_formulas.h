#pragma once

#include <cstdint>

// The formulas behind the wave tables, in three families by index: the plain single-cycle and
// noise tables (0..48), the shaped and smoothed tables (49..92) and the long tables of detuned
// stacks, octave sums and detune sources (93..119).

// Samples of table index (0..119).
int32_t WaveTableLength(int32_t index);
// Writes the n samples of table index into v, normalised where the table is.
void GenerateWaveTable(int32_t index, double* v, int32_t n);

void GeneratePlainTable(int32_t index, double* v, int32_t n);
void GenerateShapedTable(int32_t index, double* v, int32_t n);
void GenerateLongTable(int32_t index, double* v, int32_t n);

// Passes of the cyclic smoothing: each neighbouring pair, the last sample with the first
// included, is drawn together nine to one.
void SmoothWave(double* v, int32_t n, int32_t passes);

// The octave-saw sum of table 40 before its smoothing: saws of one, a half, a quarter and an
// eighth of the cycle.
double OctaveSawSum(int32_t i, int32_t n);

// Single-precision pi and two pi, as the table formulas use them.
inline constexpr double kPiS = 3.1415927f;
inline constexpr double kTwoPiS = 6.2831855f;

// x - 1 when x > 1: a phase a little past one cycle brought back into it.
inline double WrapPhase(double x) {
    return x > 1 ? x - 1 : x;
}
