/*
 * Renders oscillators on the fixture's context and checks the sound as well as the state behind
 * it. Pitch is measured by counting zero crossings, aliasing by the amplitude of single
 * frequencies, and the processing paths by comparing them sample by sample. A typical test
 * prepares an oscillator with a rate and context, sets its pitch or frequency, fixes the phase
 * where the start matters, and then renders. Oscillators carry their state from one render to the
 * next, so some tests discard a first stretch before measuring.
 */
#include "dsp/blit_oscillator.h"
#include "dsp/detune_oscillator.h"
#include "dsp/formula_oscillators.h"
#include "dsp/noise_oscillators.h"
#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "dsp/table_oscillator.h"
#include "dsp/wave_tables.h"
#include "oscillator_fixture.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The frequency heard is the one set, at every rate: 10 s give one rising zero crossing per cycle.
TEST_F(OscillatorTest, EveryOscillatorSoundsAtItsFrequency) {
    for (int32_t rate : {44100, 48000, 96000})
        for (const OscillatorKind& kind : PeriodicOscillators()) {
            SCOPED_TRACE(kind.name + " at " + std::to_string(rate));
            auto osc = kind.make();
            Prepare(*osc, rate);
            osc->SetFrequency(440);
            osc->ResetPhase();
            // Detuned voices beat against the main one, which moves a few crossings.
            const bool detuned = kind.name.find("Detune") != std::string::npos;
            // The plain oscillators may be off by 2 crossings, which leaves room for a cycle cut
            // at either end. The 22 allowed for detuned ones is half a percent of 4400.
            EXPECT_NEAR(CountRisingCrossings(Render(*osc, 10)), 4400, detuned ? 22 : 2);
        }
}

// The same samples whether an oscillator runs one sample at a time, a millisecond into a caller's
// buffer, a block from its amplitude and increment buffers, or a block from its ports.
TEST_F(OscillatorTest, EveryPathGivesTheSameSamples) {
    for (const OscillatorKind& kind : PeriodicOscillators()) {
        SCOPED_TRACE(kind.name);
        std::vector<std::unique_ptr<TDSPBaseOscillator>> oscs;
        // Each path gets its own oscillator with an identical setup, because a shared one would
        // advance its phase for the other paths. Number 0 runs by Tick and is the reference.
        for (int k = 0; k < 4; ++k) {
            oscs.push_back(kind.make());
            Prepare(*oscs.back(), 44100);
            oscs.back()->SetPitch(57.3);
            oscs.back()->SetAmplitude(0.7);
            oscs.back()->ResetPhase();
            oscs.back()->InitOscBuffers();
        }
        const double pitch = oscs[0]->PitchValue;
        std::vector<double> pitchPort(TDSPBaseControl::kWorkBufferLength, pitch);
        // The level is read back from the oscillator instead of repeating 0.7, since a class may
        // store a scaled amplitude, as the band-limited saw does with its factor of 3. The ports
        // receive raw pointers into these vectors, which must stay alive and keep their size.
        std::vector<double> levelPort(TDSPBaseControl::kWorkBufferLength, oscs[0]->Amplitude);
        oscs[3]->Inputs[0] = pitchPort.data();
        oscs[3]->Inputs[1] = levelPort.data();
        std::vector<double> block(64);
        // Fifty blocks of 44 samples cover about 11 cycles at this pitch, so phase wraps and the
        // state carried across block borders are compared too.
        for (int b = 0; b < 50; ++b) {
            oscs[1]->ProcessBuffer(block.data());
            oscs[2]->Process();
            oscs[3]->ProcessConnected();
            for (int32_t i = 0; i < 44; ++i) {
                oscs[0]->Tick();
                const double tick = oscs[0]->Output;
                ASSERT_NEAR(block[i], tick, 1e-9) << "ProcessBuffer, block " << b << " sample " << i;
                ASSERT_NEAR(oscs[2]->OutBuffer[i], tick, 1e-9) << "Process, block " << b << " sample " << i;
                ASSERT_NEAR(oscs[3]->OutBuffer[i], tick, 1e-9)
                    << "ProcessConnected, block " << b << " sample " << i;
            }
        }
    }
}

// The increment is the frequency divided by the rate: 440 / 44100 is about 0.0099773. It is capped
// at 0.999, just under one full cycle per sample.
TEST_F(OscillatorTest, PitchAndFrequencyAreLimited) {
    auto osc = Make<TSineOsc1>();
    osc->SetPitch(69);
    EXPECT_NEAR(osc->Frequency, 440, 1e-3);
    EXPECT_NEAR(osc->Increment, 0.0099773, 1e-7);
    osc->SetPitch(300);
    // Pitch is limited to note 256, whose frequency lies far above the 600000 Hz limit that
    // SetFrequency applies.
    EXPECT_NEAR(osc->Frequency, NoteToFrequency(256), 1e-6);
    EXPECT_EQ(osc->Increment, 0.999);
    // Note 149 is about 44700 Hz, just over the sample rate, so the increment would pass 1 without
    // the cap.
    osc->SetPitch(149);
    EXPECT_EQ(osc->Increment, 0.999);
    osc->SetFrequency(0);
    EXPECT_EQ(osc->Frequency, 1e-9);
    osc->SetFrequency(1e6);
    EXPECT_EQ(osc->Frequency, 600000);
    EXPECT_EQ(osc->Increment, 0.999);
}

TEST_F(OscillatorTest, SquarePulseWidthSetsTheHighPart) {
    auto osc = Make<TSquareOsc1>();
    osc->PulseWidth = 0.25;
    osc->SetFrequency(441);
    osc->Phase = 0;
    std::vector<double> x = Render(*osc, 0.001 * 100);
    // 100 samples per cycle: the first 25 high, the rest low.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(x[i], i % 100 < 25 ? 1.0 : -1.0) << i;
}

// With this oscillator an amplitude of 2 should give peaks near 1. The render lasts 2000 cycles,
// so a recursion whose level grows with time would leave the tolerance.
TEST_F(OscillatorTest, CoupledSineKeepsHalfItsAmplitude) {
    auto osc = Make<TSineOsc3>();
    osc->SetFrequency(1000);
    osc->SetAmplitude(2);
    osc->ResetPhase();
    EXPECT_EQ(osc->SineState, 0.5);
    const std::vector<double> x = Render(*osc, 2);
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    EXPECT_NEAR(*high, 1.0, 0.08);
    EXPECT_NEAR(*low, -1.0, 0.08);
}

TEST_F(OscillatorTest, TableOscillatorStepsAndWraps) {
    auto osc = Make<TDSPTableOscillator>();
    osc->SetFrequency(441);
    // The increment counts table entries per sample: 441 * 256 / 44100 = 2.56.
    EXPECT_NEAR(osc->Increment, 2.56, 1e-12);
    const int32_t n = osc->TableLength;
    // Exact multiples of the length give the start of the table, never the guard point.
    for (double x : {0.0, 256.0, 768.0, 2560.0, -256.0, -768.0})
        EXPECT_EQ(osc->Modulo(x), 0.0) << x;
    EXPECT_EQ(osc->Modulo(-0.5), n - 0.5);
    EXPECT_EQ(osc->Modulo(259.25), 3.25);

    // Halfway past the last entry, the interpolation needs a guard entry equal to the first one,
    // which makes the result the mean of the last and the first.
    osc->Phase = n - 0.5;
    osc->ProcessSample();
    EXPECT_DOUBLE_EQ(osc->Output, (osc->Table[n - 1] + osc->Table[0]) / 2);

    // A negative increment wraps from below 0 back to just under the length.
    osc->Phase = 1.0;
    // The FM amount is a fraction of the table length: -1/64 of 256 entries is a step of -4,
    // taking the phase from 1 to -3. Tick leaves it below 0, and the next ProcessSample wraps it
    // before reading.
    osc->SetFM(-1.0 / 64);
    osc->Increment = 0;
    osc->Tick();
    EXPECT_EQ(osc->Phase, -3.0);
    osc->ProcessSample();
    EXPECT_EQ(osc->Phase, n - 3.0);
    std::vector<double> block(64);
    osc->ProcessBuffer(block.data());
    EXPECT_GE(osc->Phase, 0.0);
    EXPECT_LT(osc->Phase, n);
}

TEST_F(OscillatorTest, FiveCycleTableIsTransposedToItsPitch) {
    auto osc = Make<TDSPTableOscillator>();
    osc->SetWaveTable(48);
    EXPECT_EQ(osc->Transpose, -27.89);
    osc->SetPitch(69);
    // The table holds five cycles, so it must be stepped through at a fifth of the pitch. Lowering
    // by 27.89 semitones is slightly more than a factor of 5 and leaves the result about 0.7 Hz
    // flat, hence the tolerance of 1 Hz.
    EXPECT_NEAR(osc->Frequency * 5, 440, 1.0);
    osc->SetWaveTable(6);
    EXPECT_EQ(osc->Transpose, 0);
}

// Below half the sample rate only the saw's harmonics sound: nothing folds back between them.
TEST_F(OscillatorTest, BandLimitedSawHasNoAliases) {
    auto osc = Make<TBlitSawOsc1>();
    osc->SetFrequency(1000);
    // This half second is discarded so that the start-up does not count in the measurement.
    Render(*osc, 0.5);
    const std::vector<double> x = Render(*osc, 1);
    EXPECT_GT(ComponentAmplitude(x, 1000, 44100), 0.4);
    // The high harmonic must still be present, so aliases cannot be removed simply by dulling the
    // sound.
    EXPECT_GT(ComponentAmplitude(x, 20000, 44100), 0.001);
    double worstAlias = 0;
    // One second holds whole cycles of each frequency tested, so the harmonics do not leak into
    // the other bins. Folded harmonics land on this 100 Hz grid: 23000 Hz comes back as 44100 -
    // 23000 = 21100 Hz.
    for (int hz = 100; hz < 22000; hz += 100)
        if (hz % 1000 != 0)
            worstAlias = std::max(worstAlias, ComponentAmplitude(x, hz, 44100));
    EXPECT_LT(worstAlias, 1e-4);

    // A naive saw at the same pitch folds back strongly.
    auto naive = Make<TSawOsc1>();
    naive->SetFrequency(1000);
    const std::vector<double> y = Render(*naive, 1);
    EXPECT_GT(ComponentAmplitude(y, 21100, 44100), 1e-3);
}

TEST_F(OscillatorTest, BandLimitedSawAmplitudeIsKeptThreefold) {
    auto osc = Make<TBlitSawOsc1>();
    osc->SetAmplitude(1);
    EXPECT_EQ(osc->Amplitude, 3);
    EXPECT_EQ(osc->Inputs[1], ThreeSignal);
    osc->SetFrequency(200);
    Render(*osc, 0.5);
    const std::vector<double> x = Render(*osc, 0.5);
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    EXPECT_GT(*high, 0.6);
    EXPECT_LT(*low, -0.6);
    EXPECT_LT(*high, 1.3);
    EXPECT_GT(*low, -1.3);
}

TEST_F(OscillatorTest, DetuneVoicesFollowTheirSettings) {
    auto osc = Make<TDSPDetuneOsc>();
    // Number 114 plays the samples of table 110, and 119 those of table 118, so the number selects
    // detune settings along with a table.
    osc->SetWaveTable(114);
    EXPECT_EQ(osc->Detune, 0.016);
    EXPECT_EQ(osc->Spread, 0.5);
    int32_t length;
    EXPECT_EQ(osc->Table, GetWaveTable(110, length));
    osc->SetFrequency(100);
    const double f = 100 * osc->IncrementScale;
    EXPECT_DOUBLE_EQ(osc->VoiceIncrements[0], (1 - 0.016) * f);
    // This voice runs at 1 + 1.6 * 0.016 = 1.0256 times the main increment.
    EXPECT_DOUBLE_EQ(osc->VoiceIncrements[3], (1 + 1.6 * 0.016) * f);
    osc->ResetPhase();
    // The spread scales the starting offset: 65536 * 0.4 * 0.5 puts this voice 13107.2 steps past
    // the main phase.
    EXPECT_DOUBLE_EQ(osc->VoicePhases[1], osc->Phase + 65536 * 0.4 * 0.5);
    osc->SetWaveTable(119);
    EXPECT_EQ(osc->Table, GetWaveTable(118, length));
    EXPECT_EQ(osc->Detune, 0.02);
}

TEST_F(OscillatorTest, NoiseStaysInItsRange) {
    struct Case {
        const char* name;
        std::unique_ptr<TDSPBaseOscillator> osc;
        double low, high, mean;
    };
    Case cases[] = {
        {"uniform", std::make_unique<TNoiseOsc1>(), -1, 1, 0},
        {"gaussian", std::make_unique<TGaussianNoiseOsc1>(), -1, 1, 0},
        {"positive", std::make_unique<TNoiseOsc5>(), 0, 1, 2.0 / 3},
        {"random walk", std::make_unique<TNoiseOsc4>(), -1, 1, 0},
        {"held", std::make_unique<TNoiseOsc2>(), -1, 1, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(*c.osc, 44100);
        const std::vector<double> x = Render(*c.osc, 2);
        const auto [low, high] = std::minmax_element(x.begin(), x.end());
        EXPECT_GE(*low, c.low);
        EXPECT_LE(*high, c.high);
        double sum = 0;
        for (double v : x)
            sum += v;
        // A random walk drifts, so its average over two seconds need not lie near the middle of
        // its range.
        if (std::string(c.name) != "random walk") {
            EXPECT_NEAR(sum / static_cast<double>(x.size()), c.mean, 0.05);
        }
    }
}

// The held noise draws a new value on each side of the pulse width: two per cycle.
TEST_F(OscillatorTest, HeldNoiseChangesTwicePerCycle) {
    auto osc = Make<TNoiseOsc2>();
    osc->SetFrequency(100);
    const std::vector<double> x = Render(*osc, 10);
    int changes = 0;
    for (size_t i = 1; i < x.size(); ++i)
        changes += x[i] != x[i - 1];
    // Ten seconds at 100 Hz are 1000 cycles with two draws each.
    EXPECT_NEAR(changes, 2000, 2);
}

TEST_F(OscillatorTest, GaussianNoiseHasTheSpreadOfEightUniforms) {
    auto osc = Make<TGaussianNoiseOsc1>();
    const std::vector<double> x = Render(*osc, 2);
    double sum = 0;
    for (double v : x)
        sum += v * v;
    // A uniform value from -1 to 1 has variance 1/3, and the mean of eight has an eighth of that,
    // 1/24. The noise is centred on 0, so the mean square is the variance.
    EXPECT_NEAR(sum / static_cast<double>(x.size()), 1.0 / 24, 0.003);
}

TEST_F(OscillatorTest, HardSyncRestartsThePhaseOnARisingSyncSample) {
    auto osc = std::make_unique<TSawOsc1>();
    // The mode flags are set before the buffers are initialised, and the asserts below stop the
    // test before it could write through a null buffer.
    osc->Mode = TDSPBaseOscillator::kModeSync | TDSPBaseOscillator::kModePhaseMod;
    Prepare(*osc, 44100);
    osc->SetFrequency(441);
    osc->InitOscBuffers();
    ASSERT_NE(osc->SyncBuffer, nullptr);
    ASSERT_NE(osc->PhaseModBuffer, nullptr);
    osc->FillBuffer(osc->PhaseModBuffer, 0);
    osc->FillBuffer(osc->SyncBuffer, 0);
    osc->FillBuffer(osc->SyncPhaseBuffer, 0.5);
    // The sync signal stays high for two samples, but only the first is a rising edge. Sample 10
    // restarts at phase 0.5, and sample 11 must carry on at 0.51 without a second restart.
    osc->SyncBuffer[10] = 1;
    osc->SyncBuffer[11] = 1;
    osc->ProcessModSync();
    // Phase 0.5 sounds as -1 + 2 * Frac(1.0) = -1; the sample after has moved one step on.
    EXPECT_DOUBLE_EQ(osc->OutBuffer[10], -1.0);
    EXPECT_NEAR(osc->OutBuffer[11], -1.0 + 2 * 0.01, 1e-12);
    EXPECT_TRUE(osc->SyncArmed); // armed again by the silent samples after
}

TEST_F(OscillatorTest, TriggerNoteRestartsUnlessTheNoteIsTied) {
    auto osc = Make<TSineOsc1>();
    osc->Phase = 0.7;
    osc->TriggerNote(TNoteRecord{1});
    EXPECT_EQ(osc->Phase, 0.7);
    osc->TriggerNote(TNoteRecord{});
    EXPECT_EQ(osc->Phase, osc->StartPhase);
}

} // namespace
