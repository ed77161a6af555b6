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
inline constexpr const char* kFeedbackHint = "Feedback amount";
inline constexpr const char* kMinDelayHint =
    "This is the offset from the delay position that is used as the base position for modulation.";
