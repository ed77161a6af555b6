// The long tables: stacks of slightly detuned waves, sums over halving periods and the long saw
// and sine that the detune oscillators read.
#include "dsp/numeric_helpers.h"
#include "dsp/wave_table_formulas.h"

#include <cmath>

namespace {

enum class TStackWave { Saw, Square, Sine, Triangle };
// How the detuned voices of a stack enter: at once, fading out over the last 16 samples, or
// fading in and out over an envelope of the given length.
enum class TStackFade { None, LastSixteen, Envelope };

double TriangleAt(double phase) {
    const double y = WrapPhase(WrapPhase(phase) + 0.25);
    return y >= 0.5 ? 3 - 4 * y : 4 * y - 1;
}

double StackWave(TStackWave wave, double phase) {
    switch (wave) {
    case TStackWave::Saw:
        return 2 * phase - 1;
    case TStackWave::Square:
        return phase > 0.5 ? 1 : -1;
    case TStackWave::Sine:
        return std::sin(kTwoPiS * phase);
    case TStackWave::Triangle:
        return TriangleAt(phase);
    }
    return 0;
}

// The phase of a voice at running index a: the remainder of a by `modulus` over `period`, half
// a cycle on. Modulus and period differ only for the squares of table 104.
double StackPhase(int64_t a, int32_t modulus, int32_t period) {
    return WrapPhase(static_cast<double>(a % modulus) / period + 0.5);
}

struct TStackVoice {
    double weight;
    int32_t modulus, period;
};

struct TStack {
    int32_t index;
    int32_t offset;
    TStackWave wave;
    TStackFade fade;
    int32_t envelope;
    TStackVoice voices[4]; // weight 0 ends the list
};

const TStack kStacks[] = {
    {93, 0, TStackWave::Saw, TStackFade::None, 0, {{1, 252, 252}, {1, 260, 260}}},
    {94,
     6144,
     TStackWave::Saw,
     TStackFade::LastSixteen,
     0,
     {{1, 254, 254}, {1, 252, 252}, {1, 258, 258}, {1, 260, 260}}},
    {95,
     6144,
     TStackWave::Saw,
     TStackFade::LastSixteen,
     0,
     {{0.9, 252, 252}, {0.7, 248, 248}, {0.9, 260, 260}, {0.7, 264, 264}}},
    {96,
     9728,
     TStackWave::Saw,
     TStackFade::LastSixteen,
     0,
     {{0.9, 253, 253}, {0.7, 246, 246}, {0.9, 260, 260}, {0.7, 265, 265}}},
    {97, 1024, TStackWave::Sine, TStackFade::Envelope, 512, {{1, 252, 252}, {1, 260, 260}}},
    {98,
     2048,
     TStackWave::Sine,
     TStackFade::Envelope,
     512,
     {{0.9, 252, 252}, {0.7, 248, 248}, {0.9, 260, 260}, {0.7, 264, 264}}},
    {99,
     2048,
     TStackWave::Sine,
     TStackFade::Envelope,
     512,
     {{0.9, 253, 253}, {0.7, 246, 246}, {0.9, 260, 260}, {0.7, 265, 265}}},
    {100, 83645, TStackWave::Triangle, TStackFade::None, 0, {{1, 252, 252}, {1, 260, 260}}},
    {101,
     6144,
     TStackWave::Triangle,
     TStackFade::Envelope,
     400,
     {{0.9, 252, 252}, {0.7, 248, 248}, {0.9, 260, 260}, {0.7, 264, 264}}},
    {102,
     1536,
     TStackWave::Triangle,
     TStackFade::Envelope,
     512,
     {{0.9, 253, 253}, {0.7, 246, 246}, {0.9, 260, 260}, {0.7, 265, 265}}},
    {103, 1000, TStackWave::Square, TStackFade::None, 0, {{1, 252, 252}, {1, 260, 260}}},
    {104,
     1024,
     TStackWave::Square,
     TStackFade::Envelope,
     4,
     {{0.9, 254, 252}, {0.7, 252, 248}, {0.9, 258, 260}, {0.7, 260, 264}}},
    {105,
     1536,
     TStackWave::Square,
     TStackFade::Envelope,
     8,
     {{0.9, 253, 253}, {0.7, 246, 246}, {0.9, 260, 260}, {0.7, 265, 265}}},
};

double Fade(const TStack& stack, int32_t i, int32_t n) {
    switch (stack.fade) {
    case TStackFade::None:
        return 1;
    case TStackFade::LastSixteen:
        return i >= n - 16 ? static_cast<double>(n - i) / 16 : 1;
    case TStackFade::Envelope: {
        const int32_t length = stack.envelope;
        if (i <= length)
            return static_cast<double>(i) / length;
        if (i < n - length)
            return 1;
        return static_cast<double>(n - i) / length;
    }
    }
    return 1;
}

void GenerateStack(const TStack& stack, double* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const int64_t a = static_cast<int64_t>(i) + stack.offset;
        double voices = 0;
        for (const TStackVoice& voice : stack.voices)
            if (voice.weight != 0)
                voices += voice.weight * StackWave(stack.wave, StackPhase(a, voice.modulus, voice.period));
        v[i] = StackWave(stack.wave, StackPhase(a, 256, 256)) + voices * Fade(stack, i, n);
    }
}

// Tables 106 to 109: the wave at the whole length, half of it, a quarter and so on down to 128
// samples, each octave weighted by the square of the one before.
double HalvingTerm(int32_t index, int32_t i, int32_t period) {
    const double y = Frac(static_cast<double>(i) / period);
    switch (index) {
    case 106:
        return std::sin(kTwoPiS * i / period);
    case 107:
        return TriangleAt(y);
    case 108:
        return y > 0.5 ? 1 : -1;
    default:
        return 2 * y - 1;
    }
}

void GenerateHalvingSum(int32_t index, double* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        double sum = 0, weight = 0.9;
        for (int32_t period = n; period > 64; period /= 2) {
            sum += weight * HalvingTerm(index, i, period);
            weight *= weight;
        }
        v[i] = sum;
    }
}

} // namespace

void GenerateLongTable(int32_t index, double* v, int32_t n) {
    for (const TStack& stack : kStacks)
        if (stack.index == index)
            return GenerateStack(stack, v, n);
    if (index >= 106 && index <= 109)
        return GenerateHalvingSum(index, v, n);
    GeneratePlainTable(index <= 117 ? 0 : 6, v, n);
}
