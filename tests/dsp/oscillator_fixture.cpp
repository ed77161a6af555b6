/*
 * Measures the strength of one frequency in a rendered signal and supplies the oscillator
 * factories that tests loop over. Each factory makes a fresh oscillator without a context, so the
 * caller must prepare it before rendering.
 */
#include "oscillator_fixture.h"

#include "dsp/blit_oscillator.h"
#include "dsp/detune_oscillator.h"
#include "dsp/formula_oscillators.h"
#include "dsp/table_oscillator.h"

#include <cmath>
#include <complex>
#include <numbers>

double ComponentAmplitude(const std::vector<double>& x, double hz, int32_t rate) {
    std::complex<double> sum = 0;
    const double w = 2 * std::numbers::pi * hz / rate;
    for (size_t i = 0; i < x.size(); ++i)
        sum += x[i] * std::polar(1.0, -w * static_cast<double>(i));
    // A real sine splits evenly between hz and -hz, so the averaged sum holds half its amplitude
    // and is doubled. The reading is exact only when the samples span whole cycles.
    return 2 * std::abs(sum) / static_cast<double>(x.size());
}

namespace {

template <class T> OscillatorKind Kind(const char* name) {
    return {name, [] { return std::unique_ptr<TDSPBaseOscillator>(std::make_unique<T>()); }};
}

// The table number is captured by value because the factory runs after this call has returned.
template <class T> OscillatorKind DetuneKind(const char* name, int32_t table) {
    return {name, [table] {
                auto osc = std::make_unique<T>();
                osc->SetWaveTable(table);
                return std::unique_ptr<TDSPBaseOscillator>(std::move(osc));
            }};
}

} // namespace

std::vector<OscillatorKind> PeriodicOscillators() {
    return {
        Kind<TSawOsc1>("TSawOsc1"),
        Kind<TSquareOsc1>("TSquareOsc1"),
        Kind<TTriangleOsc1>("TTriangleOsc1"),
        Kind<TSineOsc1>("TSineOsc1"),
        Kind<TCosineOsc1>("TCosineOsc1"),
        Kind<TSineOsc3>("TSineOsc3"),
        Kind<TCosineOsc2>("TCosineOsc2"),
        Kind<TBlitSawOsc1>("TBlitSawOsc1"),
        Kind<TDSPTableOscillator>("TDSPTableOscillator"),
        Kind<TSineOsc2>("TSineOsc2"),
        DetuneKind<TDSPDetuneOsc>("TDSPDetuneOsc", 118),
        DetuneKind<TDSPDetuneOscLite>("TDSPDetuneOscLite", 118),
    };
}
