/*
 * Carries one x87-style control word into both floating-point units, by shifting its mask and
 * rounding bits to their places in MXCSR.
 */
#include "platform/fp_environment.h"

namespace {

constexpr FpuControlWord kX87RoundingBits = 0x0C00;
constexpr std::uint32_t kMxcsrRoundingBits = 0x6000;
constexpr int kMxcsrMaskShift = 7;
constexpr int kMxcsrRoundingShift = 3; // x87 bits 10-11 become MXCSR bits 13-14

} // namespace

FpuControlWord gSafeFPUControlWord = kSafeFpuControlWord;
// Zero until InitFpuControlWords has run; as a control word, zero would unmask every exception.
FpuControlWord gDefaultFPUControlWord = 0;

void InitFpuControlWords() {
    gDefaultFPUControlWord = GetFpuControlWord();
    gSafeFPUControlWord = kSafeFpuControlWord;
}

FpuControlWord GetFpuControlWord() {
    return fp_detail::ReadX87ControlWord();
}

void SetFpuControlWord(FpuControlWord word) {
    using namespace fp_detail;
    WriteX87ControlWord(word);
    // MXCSR bits outside these two fields stay as they were. For 0x033F the masks 0x3F become
    // 0x1F80 and the rounding bits stay 0.
    std::uint32_t mxcsr = ReadMxcsr() & ~(kMxcsrExceptionMasks | kMxcsrRoundingBits);
    mxcsr |= std::uint32_t(word & kX87ExceptionMasks) << kMxcsrMaskShift;
    mxcsr |= std::uint32_t(word & kX87RoundingBits) << kMxcsrRoundingShift;
    WriteMxcsr(mxcsr);
}

FpEnvironment SaveFpEnvironment() {
    return fp_detail::ReadEnvironment();
}

void RestoreFpEnvironment(const FpEnvironment& environment) {
    fp_detail::WriteEnvironment(environment);
}
