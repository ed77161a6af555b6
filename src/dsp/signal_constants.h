#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Global read-only buffers of SignalLength doubles that an input port can point at instead of
// owning a buffer: silence, constant levels, a tiny noise that keeps recursive sections out of
// the denormal range, and the program's stored white noise. Nil before CreateSignalConstants and
// after FreeSignalConstants; read-only in between, so any thread may read them.
inline constexpr int32_t SignalLength = 20000;

extern const double* ZeroSignal;
extern const double* OneSignal;
extern const double* HalfSignal;
extern const double* ThreeSignal;
extern const double* Signal48;
extern const double* Signal100;
extern const double* DenormalNoise;
extern const double* WhiteNoiseSignal;

// Allocates and fills every buffer; the white noise comes from the embedded "XWAVE_NOISE"
// resource, or is generated when the program carries none.
void CreateSignalConstants();
void FreeSignalConstants();

// CreateSignalConstants with the given bytes standing for the stored noise (20000 little-endian
// 32-bit floats); fewer bytes than that count as no stored noise.
void CreateSignalConstantsFrom(std::span<const std::byte> storedNoise);
