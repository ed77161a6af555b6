#pragma once

#include <cstdint>

// The floating-point environment of the process. Every floating-point exception stays masked at
// all times; calls into codec and plug-in libraries are bracketed by an FpEnvironmentGuard so that
// a library can neither trap on our numbers nor leave its own setting behind.

using FpuControlWord = std::uint16_t;

// All six exceptions masked, 64-bit mantissa precision, round to nearest.
inline constexpr FpuControlWord kSafeFpuControlWord = 0x033F;

extern FpuControlWord gSafeFPUControlWord;
// The run-time library's default word, taken by InitFpuControlWords.
extern FpuControlWord gDefaultFPUControlWord;

// Takes the current word as gDefaultFPUControlWord and sets gSafeFPUControlWord.
void InitFpuControlWords();

// The x87 control word.
FpuControlWord GetFpuControlWord();
// Loads a control word: the x87 unit takes it as it is, the SSE unit takes its exception masks
// and its rounding mode.
void SetFpuControlWord(FpuControlWord word);

// Both control registers, as saved and restored around outside calls.
struct FpEnvironment {
    FpuControlWord x87ControlWord = 0;
    std::uint32_t mxcsr = 0;
};

FpEnvironment SaveFpEnvironment();
void RestoreFpEnvironment(const FpEnvironment& environment);
// Masks every floating-point exception in both units; rounding and precision stay as they are.
void MaskAllFpExceptions();

// Saves the environment, masks every exception, and restores the saved environment when it ends.
class FpEnvironmentGuard {
public:
    FpEnvironmentGuard();
    ~FpEnvironmentGuard();
    FpEnvironmentGuard(const FpEnvironmentGuard&) = delete;
    FpEnvironmentGuard& operator=(const FpEnvironmentGuard&) = delete;

private:
    FpEnvironment saved_;
};
