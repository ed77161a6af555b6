#include "platform/fp_environment.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "The floating-point environment layer is written for the x86 units (x87 and SSE)."
#endif

namespace {

constexpr FpuControlWord kX87ExceptionMasks = 0x003F;
constexpr FpuControlWord kX87RoundingBits = 0x0C00;
constexpr std::uint32_t kMxcsrExceptionMasks = 0x1F80;
constexpr std::uint32_t kMxcsrRoundingBits = 0x6000;
constexpr int kMxcsrMaskShift = 7;
constexpr int kMxcsrRoundingShift = 3; // x87 bits 10-11 become MXCSR bits 13-14

std::uint32_t ReadMxcsr() {
    std::uint32_t value;
    __asm__ __volatile__("stmxcsr %0" : "=m"(value));
    return value;
}

void WriteMxcsr(std::uint32_t value) {
    __asm__ __volatile__("ldmxcsr %0" : : "m"(value));
}

void WriteX87ControlWord(FpuControlWord word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word));
}

// The six exception flags of the x87 status word, its stack fault and its summary bit.
constexpr std::uint16_t kX87StatusFlags = 0x00FF;

// Exceptions flagged while unmasked would trap on the next x87 instruction, so a new control word
// is loaded only over a clear status. Clearing is slow and the flags are almost always clear
// (64-bit code rarely touches the x87 unit), so it is done only when one is set.
void ClearX87Exceptions() {
    std::uint16_t status;
    __asm__ __volatile__("fnstsw %0" : "=a"(status));
    if (status & kX87StatusFlags)
        __asm__ __volatile__("fnclex");
}

// Loads the control word only when it differs: loading is slower than reading.
void SetX87ControlWord(FpuControlWord current, FpuControlWord wanted) {
    if (current != wanted)
        WriteX87ControlWord(wanted);
}

// Only adds masks, which never arms a trap: no flag needs clearing first.
void MaskAll(const FpEnvironment& current) {
    SetX87ControlWord(current.x87ControlWord, current.x87ControlWord | kX87ExceptionMasks);
    if ((current.mxcsr & kMxcsrExceptionMasks) != kMxcsrExceptionMasks)
        WriteMxcsr(current.mxcsr | kMxcsrExceptionMasks);
}

FpuControlWord ReadX87ControlWord() {
    FpuControlWord word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

// The guard's work, made in place: every call into a plug-in or codec library pays it.
[[gnu::always_inline]] inline FpEnvironment ReadEnvironment() {
    return {ReadX87ControlWord(), ReadMxcsr()};
}

// Each register is loaded only when it differs, its flags included: loading costs more than
// reading. Under a word that masks every exception a flag left set can never trap, so the x87
// status is looked at only when another word is to be loaded or the wanted one unmasks one.
[[gnu::always_inline]] inline void WriteEnvironment(const FpEnvironment& environment) {
    const FpuControlWord current = ReadX87ControlWord();
    if (current != environment.x87ControlWord ||
        (environment.x87ControlWord & kX87ExceptionMasks) != kX87ExceptionMasks) {
        ClearX87Exceptions();
        SetX87ControlWord(current, environment.x87ControlWord);
    }
    if (ReadMxcsr() != environment.mxcsr)
        WriteMxcsr(environment.mxcsr);
}

} // namespace

FpuControlWord gSafeFPUControlWord = kSafeFpuControlWord;
FpuControlWord gDefaultFPUControlWord = 0;

void InitFpuControlWords() {
    gDefaultFPUControlWord = GetFpuControlWord();
    gSafeFPUControlWord = kSafeFpuControlWord;
}

FpuControlWord GetFpuControlWord() {
    return ReadX87ControlWord();
}

void SetFpuControlWord(FpuControlWord word) {
    WriteX87ControlWord(word);
    std::uint32_t mxcsr = ReadMxcsr() & ~(kMxcsrExceptionMasks | kMxcsrRoundingBits);
    mxcsr |= std::uint32_t(word & kX87ExceptionMasks) << kMxcsrMaskShift;
    mxcsr |= std::uint32_t(word & kX87RoundingBits) << kMxcsrRoundingShift;
    WriteMxcsr(mxcsr);
}

FpEnvironment SaveFpEnvironment() {
    return ReadEnvironment();
}

void RestoreFpEnvironment(const FpEnvironment& environment) {
    WriteEnvironment(environment);
}

void MaskAllFpExceptions() {
    MaskAll(ReadEnvironment());
}

// A library that unmasks an exception without clearing the flags first would trap on a flag the
// caller left: the guard hands over with clear flags.
FpEnvironmentGuard::FpEnvironmentGuard() {
    ClearX87Exceptions();
    saved_ = ReadEnvironment();
    MaskAll(saved_);
}

FpEnvironmentGuard::~FpEnvironmentGuard() {
    WriteEnvironment(saved_);
}
