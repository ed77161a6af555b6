#pragma once

#include "dsp/dsp_base_oscillator.h"
#include "dsp/dsp_context.h"
#include "wave_table_fixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Oscillators on a private context of this test at a chosen rate, with blocks of one millisecond.
class OscillatorTest : public WaveTableTest {
protected:
    template <class T> std::unique_ptr<T> Make(int32_t rate = 44100) {
        auto osc = std::make_unique<T>();
        Prepare(*osc, rate);
        return osc;
    }
    void Prepare(TDSPBaseOscillator& osc, int32_t rate) {
        SetupDSPContext(context, rate, rate / 1000);
        osc.SetBuffered(true);
        osc.SetContext(&context);
    }
    // The given number of seconds of the oscillator, one millisecond block at a time.
    std::vector<double> Render(TDSPBaseOscillator& osc, double seconds) {
        const size_t samples = static_cast<size_t>(seconds * context.SampleRate);
        const size_t block = static_cast<size_t>(context.SamplesPerMs);
        std::vector<double> out(samples + block + kBlockPadding);
        for (size_t start = 0; start < samples; start += block)
            osc.ProcessBuffer(out.data() + start);
        out.resize(samples);
        return out;
    }

    TDSPContext context{};
};

// Rising zero crossings of the signal.
inline int CountRisingCrossings(const std::vector<double>& x) {
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0)
            ++count;
    return count;
}

// Amplitude of the component at hz in the samples (a single-bin discrete Fourier transform).
double ComponentAmplitude(const std::vector<double>& x, double hz, int32_t rate);

// Every oscillator class by name, made for the waveform it plays by default.
struct OscillatorKind {
    std::string name;
    std::function<std::unique_ptr<TDSPBaseOscillator>()> make;
};
std::vector<OscillatorKind> PeriodicOscillators();
