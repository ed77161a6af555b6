#include "platform/fp_environment.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kMxcsrMasks = 0x1F80;
constexpr std::uint32_t kMxcsrRounding = 0x6000;

// Each case is what a misbehaving library might leave behind.
struct LibraryWord {
    FpuControlWord word;
    std::uint32_t mxcsr;
};

const LibraryWord kLibraryWords[] = {
    {0x1332, 0x1900}, // run-time default: zero divide, overflow and invalid unmasked
    {0x0F3F, 0x7F80}, // round toward zero in both units
    {0x0272, 0x8040}, // 53-bit precision, everything unmasked, flush-to-zero and DAZ
};

TEST(FpEnvironmentGuard, MasksEverythingInsideAndRestoresWhatALibraryChanged) {
    const FpEnvironment before = SaveFpEnvironment();
    for (const LibraryWord& library : kLibraryWords) {
        {
            FpEnvironmentGuard guard;
            const FpEnvironment inside = SaveFpEnvironment();
            EXPECT_EQ(inside.x87ControlWord & 0x3F, 0x3F);
            EXPECT_EQ(inside.mxcsr & kMxcsrMasks, kMxcsrMasks);
            // The "library" loads its own setting and returns without restoring it.
            RestoreFpEnvironment({library.word, library.mxcsr});
        }
        const FpEnvironment after = SaveFpEnvironment();
        EXPECT_EQ(after.x87ControlWord, before.x87ControlWord) << std::hex << library.word;
        EXPECT_EQ(after.mxcsr, before.mxcsr) << std::hex << library.mxcsr;
    }
}

TEST(FpEnvironmentGuard, ADivisionByZeroInsideDoesNotTrapEvenWhenTheCallerUnmaskedIt) {
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    volatile double zero = 0.0;
    double quotient;
    {
        FpEnvironmentGuard guard;
        quotient = 1.0 / zero;
    }
    const FpEnvironment restored = SaveFpEnvironment();
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isinf(quotient));
    EXPECT_EQ(restored.mxcsr & 0x0200u, 0u) << "the caller's unmasked zero divide came back";
}

// An x87 zero divide while it is masked: it leaves its flag set in the status word.
void FlagX87ZeroDivide() {
    volatile long double zero = 0;
    volatile long double quotient = 1.0L / zero;
    (void)quotient;
}

// Loads a word with the x87 zero divide unmasked, as a library might, without clearing the flags.
void UnmaskX87ZeroDivide() {
    const FpuControlWord word = 0x033B;
    __asm__ __volatile__("fldcw %0" : : "m"(word));
}

// A flag left set while its exception is unmasked traps at the next x87 instruction, which kills
// the process: the guard clears flags before it hands over and before it loads the caller's word.
TEST(FpEnvironmentGuard, AFlagLeftSetNeverTrapsOnEitherSideOfTheCall) {
    const FpEnvironment before = SaveFpEnvironment();
    {
        FpEnvironmentGuard guard;
        FlagX87ZeroDivide();
        UnmaskX87ZeroDivide();
    }
    volatile long double value = 3;
    value = value * value;
    FlagX87ZeroDivide();
    {
        FpEnvironmentGuard guard;
        UnmaskX87ZeroDivide();
        value = value * value;
    }
    value = value * value;
    EXPECT_EQ(value, 6561.0L);
    const FpEnvironment after = SaveFpEnvironment();
    EXPECT_EQ(after.x87ControlWord, before.x87ControlWord);
    EXPECT_EQ(after.mxcsr, before.mxcsr);
}

TEST(FpuControlWord, LoadingAWordSetsMasksAndRoundingOfBothUnits) {
    const FpEnvironment before = SaveFpEnvironment();
    struct Case {
        FpuControlWord word;
        std::uint32_t mxcsrMasks;
        std::uint32_t mxcsrRounding;
        double roundedTwoPointSeven;
    };
    const Case cases[] = {
        {kSafeFpuControlWord, 0x1F80, 0x0000, 3.0},
        {0x1332, 0x1900, 0x0000, 3.0}, // precision, underflow and denormal masked only
        {0x0F3F, 0x1F80, 0x6000, 2.0}, // toward zero
        {0x073F, 0x1F80, 0x2000, 2.0}, // down
    };
    for (const Case& c : cases) {
        SetFpuControlWord(c.word);
        const FpEnvironment now = SaveFpEnvironment();
        volatile double value = 2.7;
        const double rounded = std::nearbyint(value);
        RestoreFpEnvironment(before);
        EXPECT_EQ(now.x87ControlWord & ~0x40, c.word); // bit 6 is reserved and reads as 1
        EXPECT_EQ(now.mxcsr & kMxcsrMasks, c.mxcsrMasks) << std::hex << c.word;
        EXPECT_EQ(now.mxcsr & kMxcsrRounding, c.mxcsrRounding) << std::hex << c.word;
        EXPECT_EQ(rounded, c.roundedTwoPointSeven) << std::hex << c.word;
    }
}

TEST(FpuControlWord, StartUpTakesTheRunTimeDefaultAndKeepsTheSafeWord) {
    const FpuControlWord current = GetFpuControlWord();
    InitFpuControlWords();
    EXPECT_EQ(gDefaultFPUControlWord, current);
    EXPECT_EQ(gSafeFPUControlWord, 0x033F);
}

} // namespace
