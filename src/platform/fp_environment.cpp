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

} // namespace

FpuControlWord gSafeFPUControlWord = kSafeFpuControlWord;
FpuControlWord gDefaultFPUControlWord = 0;

void InitFpuControlWords() {
    gDefaultFPUControlWord = GetFpuControlWord();
    gSafeFPUControlWord = kSafeFpuControlWord;
}

FpuControlWord GetFpuControlWord() {
    FpuControlWord word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

void SetFpuControlWord(FpuControlWord word) {
    WriteX87ControlWord(word);
    std::uint32_t mxcsr = ReadMxcsr() & ~(kMxcsrExceptionMasks | kMxcsrRoundingBits);
    mxcsr |= std::uint32_t(word & kX87ExceptionMasks) << kMxcsrMaskShift;
    mxcsr |= std::uint32_t(word & kX87RoundingBits) << kMxcsrRoundingShift;
    WriteMxcsr(mxcsr);
}

FpEnvironment SaveFpEnvironment() {
    return {GetFpuControlWord(), ReadMxcsr()};
}

void RestoreFpEnvironment(const FpEnvironment& environment) {
    // Exceptions flagged while unmasked would trap on the next x87 instruction: clear them first.
    __asm__ __volatile__("fnclex");
    WriteX87ControlWord(environment.x87ControlWord);
    WriteMxcsr(environment.mxcsr);
}

void MaskAllFpExceptions() {
    __asm__ __volatile__("fnclex");
    WriteX87ControlWord(GetFpuControlWord() | kX87ExceptionMasks);
    WriteMxcsr(ReadMxcsr() | kMxcsrExceptionMasks);
}

FpEnvironmentGuard::FpEnvironmentGuard() : saved_(SaveFpEnvironment()) {
    MaskAllFpExceptions();
}

FpEnvironmentGuard::~FpEnvironmentGuard() {
    RestoreFpEnvironment(saved_);
}
