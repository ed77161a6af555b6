#pragma once

#include <cstdint>

#if !defined(__x86_64__) && !defined(__i386__)
#error "The floating-point environment layer is written for the x86 units (x87 and SSE)."
#endif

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

namespace fp_detail {

inline constexpr FpuControlWord kX87ExceptionMasks = 0x003F;
inline constexpr std::uint32_t kMxcsrExceptionMasks = 0x1F80;
// The six exception flags of the x87 status word, its stack fault and its summary bit.
inline constexpr std::uint16_t kX87StatusFlags = 0x00FF;

inline std::uint32_t ReadMxcsr() {
    std::uint32_t value;
    __asm__ __volatile__("stmxcsr %0" : "=m"(value));
    return value;
}

inline void WriteMxcsr(std::uint32_t value) {
    __asm__ __volatile__("ldmxcsr %0" : : "m"(value));
}

inline FpuControlWord ReadX87ControlWord() {
    FpuControlWord word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

inline void WriteX87ControlWord(FpuControlWord word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word));
}

// Exceptions flagged while unmasked would trap on the next x87 instruction, so a new control word
// is loaded only over a clear status. Clearing is slow and the flags are almost always clear
// (64-bit code rarely touches the x87 unit), so it is done only when one is set.
inline void ClearX87Exceptions() {
    std::uint16_t status;
    __asm__ __volatile__("fnstsw %0" : "=a"(status));
    if (status & kX87StatusFlags)
        __asm__ __volatile__("fnclex");
}

// Loads the control word only when it differs: loading is slower than reading.
inline void SetX87ControlWord(FpuControlWord current, FpuControlWord wanted) {
    if (current != wanted)
        WriteX87ControlWord(wanted);
}

inline FpEnvironment ReadEnvironment() {
    return {ReadX87ControlWord(), ReadMxcsr()};
}

// Only adds masks, which never arms a trap: no flag needs clearing first.
inline void MaskAll(const FpEnvironment& current) {
    SetX87ControlWord(current.x87ControlWord, current.x87ControlWord | kX87ExceptionMasks);
    if ((current.mxcsr & kMxcsrExceptionMasks) != kMxcsrExceptionMasks)
        WriteMxcsr(current.mxcsr | kMxcsrExceptionMasks);
}

// The x87 word is loaded only when it differs: reading it is cheap and loading it is not. Under a
// word that masks every exception a flag left set can never trap, so the x87 status is looked at
// only when another word is to be loaded or the wanted one unmasks one. MXCSR, flags included, is
// loaded whatever it holds: reading it costs more than loading the value it already has.
inline void WriteEnvironment(const FpEnvironment& environment) {
    const FpuControlWord current = ReadX87ControlWord();
    if (current != environment.x87ControlWord ||
        (environment.x87ControlWord & kX87ExceptionMasks) != kX87ExceptionMasks) {
        ClearX87Exceptions();
        SetX87ControlWord(current, environment.x87ControlWord);
    }
    WriteMxcsr(environment.mxcsr);
}

} // namespace fp_detail

// Saves the environment, masks every exception, and restores the saved environment when it ends.
// Every call into a plug-in or codec library pays it, so it is made in place. A library that
// unmasks an exception without clearing the flags first would trap on a flag the caller left: the
// guard hands over with clear flags.
class FpEnvironmentGuard {
public:
    FpEnvironmentGuard() {
        fp_detail::ClearX87Exceptions();
        saved_ = fp_detail::ReadEnvironment();
        fp_detail::MaskAll(saved_);
    }
    ~FpEnvironmentGuard() { fp_detail::WriteEnvironment(saved_); }
    FpEnvironmentGuard(const FpEnvironmentGuard&) = delete;
    FpEnvironmentGuard& operator=(const FpEnvironmentGuard&) = delete;

private:
    FpEnvironment saved_;
};
