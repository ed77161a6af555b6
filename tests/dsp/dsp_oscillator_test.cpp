/*
 * Tests TDSPOscillator, which wraps one oscillator object and replaces it when SetWaveform chooses
 * another class. The first tests check the choice of class and table and the settings that carry
 * over to the new object. Others compare the wrapped object's samples and pitch with what the
 * selector gives out. The last two run a second thread: wave tables must be generated outside the
 * DSP lock, and the swap must not disturb blocks that are processed inside it.
 */
#include "dsp/blit_oscillator.h"
#include "dsp/detune_oscillator.h"
#include "dsp/dsp_oscillator.h"
#include "dsp/formula_oscillators.h"
#include "dsp/table_oscillator.h"
#include "oscillator_fixture.h"
#include "platform/dsp_lock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

class SelectorTest : public OscillatorTest {
protected:
    // Buffering is switched on before SetContext so that the wrapped oscillator has buffers too.
    void Prepare(TDSPOscillator& selector) {
        SetupDSPContext(context, 44100, 44);
        selector.SetBuffered(true);
        selector.SetContext(&context);
    }
};

// Compares the exact dynamic class, so an object of a derived class does not count as its base.
template <class T> bool Plays(const TDSPOscillator& selector) {
    return typeid(*selector.Oscillator) == typeid(T);
}

TEST_F(SelectorTest, FreshSelectorPlaysTheSawUntilAWaveformIsSet) {
    TDSPOscillator selector;
    // The stored value 6 and the playing index 0 disagree until the first SetWaveform; set
    // explicitly, 6 plays the sine.
    EXPECT_EQ(selector.Waveform, 6.0);
    EXPECT_EQ(selector.WaveformIndex, 0);
    EXPECT_TRUE(Plays<TSawOsc1>(selector));
}

TEST_F(SelectorTest, WaveformValuesChooseTheirClass) {
    // Values are rounded and clamped to 0..127: 5.6 gives 6, -3 gives 0 and 200 gives 127. The
    // table number can differ from the index, as 113 plays table 110; -1 skips the table check.
    struct Case {
        double value;
        int16_t index;
        bool (*plays)(const TDSPOscillator&);
        int32_t table;
    } table[] = {
        {5.6, 6, Plays<TSineOsc1>, -1},
        {-3, 0, Plays<TSawOsc1>, -1},
        {200, 127, Plays<TDSPTableOscillator>, 6},
        {38, 38, Plays<TBlitSawOsc1>, -1},
        {46, 46, Plays<TSineOsc3>, -1},
        {113, 113, Plays<TDSPDetuneOsc>, 110},
        {116, 116, Plays<TDSPDetuneOscLite>, 110},
        {119, 119, Plays<TDSPDetuneOsc>, 118},
        {77, 77, Plays<TDSPTableOscillator>, 77},
    };
    TDSPOscillator selector;
    Prepare(selector);
    for (const Case& c : table) {
        selector.SetWaveform(c.value);
        EXPECT_EQ(selector.WaveformIndex, c.index) << c.value;
        EXPECT_TRUE(c.plays(selector)) << c.value;
        // The cast relies on each class listed with a table number deriving from
        // TDSPTableOscillator, the detune classes included. Comparing addresses shows that the
        // oscillator plays the common table and not a copy.
        if (c.table >= 0) {
            int32_t length;
            EXPECT_EQ(static_cast<TDSPTableOscillator&>(*selector.Oscillator).Table,
                      GetWaveTable(c.table, length))
                << c.value;
        }
        // Each replacement object must receive the buffers and the context again, since it starts
        // without the selector's setup.
        EXPECT_NE(selector.Oscillator->OutBuffer, nullptr) << c.value;
        EXPECT_EQ(selector.Oscillator->Context, &context) << c.value;
    }
}

TEST_F(SelectorTest, AmplitudePitchAndStartPhaseCarryOver) {
    TDSPOscillator selector;
    Prepare(selector);
    // Amplitude is scaled per waveform: a setting of 1 reads back as 3 on waveform 38 and as 1 on
    // waveform 6. Switching back gives 3 again, so the unscaled setting is what carries over.
    selector.SetWaveform(38);
    selector.SetAmplitude(1);
    EXPECT_EQ(selector.GetAmplitude(), 3);
    selector.SetWaveform(6);
    EXPECT_EQ(selector.GetAmplitude(), 1);
    selector.SetWaveform(38);
    EXPECT_EQ(selector.GetAmplitude(), 3);

    selector.SetFrequency(440);
    // Set on the wrapped object directly, so it survives only if the switch copies it from the old
    // object to the new one.
    selector.Oscillator->StartPhase = 0.25;
    for (double waveform : {6.0, 77.0, 118.0, 38.0, 0.0}) {
        selector.SetWaveform(waveform);
        EXPECT_NEAR(selector.Oscillator->Frequency, 440, 0.01) << waveform;
        EXPECT_EQ(selector.Oscillator->StartPhase, 0.25) << waveform;
    }
}

// Waveform 48 holds five cycles in its table: played down, it sounds at the others' pitch.
TEST_F(SelectorTest, FiveCycleWaveformSoundsAtThePitchOfTheOthers) {
    TDSPOscillator selector;
    Prepare(selector);
    selector.SetWaveform(48);
    selector.Oscillator->SetPitch(69);
    // The 1000 blocks fill 44000 samples; the rest is room for writes beyond the last block, and
    // is cut off before counting.
    std::vector<double> x(44100 + 64);
    for (int b = 0; b < 1000; ++b)
        selector.ProcessBuffer(x.data() + b * 44);
    // The table plays at a fifth of 440 Hz and each of its five cycles crosses zero once.
    x.resize(44000);
    EXPECT_NEAR(selector.Oscillator->Frequency * 5, 440, 1);
    EXPECT_NEAR(CountRisingCrossings(x), 440 * 44000 / 44100.0, 3);
}

TEST_F(SelectorTest, ProcessCopiesTheWrappedBlockAndSampleStepsIt) {
    TDSPOscillator selector;
    Prepare(selector);
    selector.SetWaveform(6);
    selector.SetFrequency(1000);
    selector.Oscillator->InitOscBuffers();
    selector.Process();
    for (int i = 0; i < 44; ++i)
        ASSERT_EQ(selector.OutBuffer[i], selector.Oscillator->OutBuffer[i]);
    // Read before the step, because a sample is computed from the current phase and the phase
    // moves on afterwards.
    const double phase = selector.Oscillator->Phase;
    selector.ProcessSample();
    // The float constant matters: the comparison is exact, and a double value of two pi would give
    // slightly different samples.
    EXPECT_EQ(selector.Output, std::sin(6.2831855f * phase));
    EXPECT_GT(selector.Oscillator->Phase, phase);
}

// A block holds the DSP lock on another thread: the switch generates its new table meanwhile and
// waits only for its swap.
TEST_F(SelectorTest, WaveTableIsGeneratedOutsideTheLock) {
    TDSPOscillator selector;
    Prepare(selector);
    // A table that already existed would let the later check succeed without showing when it was
    // generated.
    ASSERT_FALSE(WaveTableGenerated(105));
    EnterDspLock();
    std::thread switcher([&] { selector.SetWaveform(105); });
    // The wait is bounded, so a switch that needs the lock for generating ends as a failed check
    // instead of a hang.
    for (int wait = 0; wait < 100000 && !WaveTableGenerated(105); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Sampled while the lock is still held; once it is released, the switch could generate the
    // table either way.
    const bool generatedWhileLocked = WaveTableGenerated(105);
    LeaveDspLock();
    switcher.join();
    EXPECT_TRUE(generatedWhileLocked);
    EXPECT_EQ(selector.Oscillator->GetTableLength(), 66048);
}

// Switching among every waveform while blocks run on another thread, each block inside the DSP
// lock as playback runs it.
TEST_F(SelectorTest, SwitchingWhileBlocksRunOnAnotherThread) {
    TDSPOscillator selector;
    Prepare(selector);
    selector.SetFrequency(220);
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    // A plain bool is enough: only the audio thread writes it, and it is read here after join.
    bool finite = true;
    std::thread audio([&] {
        std::vector<double> block(44 + kBlockPadding);
        while (!done.load()) {
            EnterDspLock();
            selector.ProcessBuffer(block.data());
            LeaveDspLock();
            // Checked after leaving the lock, so the switching thread waits for the block alone.
            for (int i = 0; i < 44; ++i)
                finite = finite && std::isfinite(block[i]);
            blocks.fetch_add(1);
        }
    });
    for (int round = 0; round < 2; ++round)
        for (int waveform = 0; waveform < WaveTableCount; ++waveform) {
            // Waits until at least one more block has finished than before the switch, so the loop
            // cannot race through the waveforms while no audio runs.
            const int before = blocks.load();
            selector.SetWaveform(waveform);
            while (blocks.load() < before + 1)
                std::this_thread::yield();
        }
    done.store(true);
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_EQ(selector.WaveformIndex, WaveTableCount - 1);
}

} // namespace
