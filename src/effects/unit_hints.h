#pragma once

// The hints that the units' common parameters share.
inline constexpr const char* kDryHint = "Amount of input signal to mix into the output";
inline constexpr const char* kWetHint = "Amount of processed signal to mix into the output";
inline constexpr const char* kLengthUnitHint =
    "Determines the length unit to use. Either length in milliseconds or Length * milliseconds per tick";
inline constexpr const char* kLengthHint =
    "Length of delay buffer . Meaning is variable depending on length unit selection .";
inline constexpr const char* kCutoffHint =
    "Filter cutoff frequency in hertz, or scaled to\r1/4 samplerate, depending on filter type";
// The same hint as the filter and equaliser units word it, with a space before the line break.
inline constexpr const char* kCutoffHintSpaced =
    "Filter cutoff frequency in hertz, or scaled to \r1/4 samplerate, depending on filter type";
inline constexpr const char* kQHint = "Filter Resonance or Q";
inline constexpr const char* kBandwidthHint = "Filter Bandwidth - for bandpass and notch filters";
inline constexpr const char* kFeedbackHint = "Feedback amount";
inline constexpr const char* kMinDelayHint =
    "This is the offset from the delay position that is used as the base position for modulation.";
