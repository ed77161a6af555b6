#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/progress.h"
#include "base/stream_errors.h"
#include "document/undo_manager.h"
#include "engine/window_timer.h"
#include "float_document.h"
#include "platform/window_messages.h"
#include "support/file_size_limit.h"

namespace fs = std::filesystem;

namespace {

// An effect for the apply tests: Unit turns each block in place (two values per frame) and
// answers what ProcessBuffer answers; the block length follows the rate unless a test moves it.
class TestEffect : public TDocumentEffect {
public:
    using Unit = std::function<bool(float* block, int32_t frames)>;

    explicit TestEffect(Unit unit) : unit_(std::move(unit)) {}

    void LoadEffect(const std::string&) override {}
    bool HasEffect() const override { return true; }
    bool HasEditor() const override { return true; }
    bool ShowWindow() override { return true; }
    void SetOnClosed(std::function<void()>) override {}
    void RestoreProgram() override {
        if (restoreFails) {
            throw EWriteError("The program number of TEST cannot be remembered.");
        }
        ++restored;
    }
    void Idle() override {}
    int32_t SampleRate() const override { return rate; }
    bool SetSampleRate(int32_t value) override {
        rate = value;
        contextRate = value;
        return true;
    }
    bool ProcessBuffer(float* buffer, int32_t count) override {
        if (count != 2 * BlockLength()) {
            return false;
        }
        ++blocks;
        const bool processed = unit_(buffer, count / 2);
        if (afterBlock) {
            afterBlock(blocks);
        }
        return processed;
    }
    int32_t BlockLength() const override { return contextRate / 1000; }
    void RenewSampleRate() override {
        ++renewals;
        if (!keepsRefusing) {
            contextRate = rate;
        }
    }
    int32_t Latency() override { return latency; }

    int32_t rate = 44100;
    // The rate of the processing context the effect shares with others.
    int32_t contextRate = 44100;
    int32_t latency = 0;
    bool keepsRefusing = false;
    bool restoreFails = false;
    // Runs after each block with the blocks processed so far: another document's effect, say.
    std::function<void(int64_t blocks)> afterBlock;
    int64_t blocks = 0;
    int renewals = 0;
    int restored = 0;

private:
    Unit unit_;
};

TestEffect::Unit Gain(float factor) {
    return [factor](float* block, int32_t frames) {
        std::for_each(block, block + 2 * frames, [factor](float& v) { v *= factor; });
        return true;
    };
}

TestEffect::Unit Constant(float left, float right) {
    return [left, right](float* block, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            block[2 * i] = left;
            block[2 * i + 1] = right;
        }
        return true;
    };
}

// The input again, delay frames late.
TestEffect::Unit Delay(int32_t delay) {
    auto line = std::make_shared<std::vector<float>>(static_cast<size_t>(2 * delay), 0.0f);
    return [line](float* block, int32_t frames) {
        std::vector<float>& l = *line;
        for (int32_t i = 0; i < 2 * frames; ++i) {
            l.push_back(block[i]);
            block[i] = l[static_cast<size_t>(i)];
        }
        l.erase(l.begin(), l.begin() + 2 * frames);
        return true;
    };
}

// The input plus one echo of it, delay frames later.
TestEffect::Unit Echo(int32_t delay) {
    auto line = std::make_shared<std::vector<float>>(static_cast<size_t>(2 * delay), 0.0f);
    auto at = std::make_shared<size_t>(0);
    return [line, at](float* block, int32_t frames) {
        for (int32_t i = 0; i < 2 * frames; ++i) {
            const float in = block[i];
            block[i] += (*line)[*at];
            (*line)[*at] = in;
            *at = (*at + 1) % line->size();
        }
        return true;
    };
}

// A one-pole low-pass whose state both channels feed, as a filter of the two summed: a value that
// is not finite would stay in its state and so in all of its later output, on both channels.
TestEffect::Unit SharedLowPass() {
    auto state = std::make_shared<double>(0.0);
    return [state](float* block, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            *state = 0.9 * *state + 0.05 * (block[2 * i] + block[2 * i + 1]);
            block[2 * i] = static_cast<float>(*state);
            block[2 * i + 1] = static_cast<float>(0.5 * *state);
        }
        return true;
    };
}

class ApplyEffectTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.effectApply = [this](TEffectApplyChoice& c) {
            ++dialogsShown;
            c = choice;
            return !cancelDialog;
        };
        SetDocumentDialogHandler(dialogs);
        SetProgressHandler({[this](int, const std::string&, const std::string& task, const std::string&,
                                   int) { progress.push_back("show " + task); },
                            [this](int, const std::string& status) {
                                progress.push_back(status);
                                if (onStatus) {
                                    onStatus(status);
                                }
                            },
                            [this] { progress.push_back("hide"); },
                            [this] {
                                return (cancelWhen && cancelWhen()) ||
                                       (!cancelAt.empty() && progress.back() == cancelAt);
                            }});
    }
    void TearDown() override {
        SetProgressHandler({});
        gWaveOptions->PCMDirect = false;
        FloatDocumentTest::TearDown();
    }

    TestEffect& Load(TWaveFileObject& document, TestEffect::Unit unit) {
        auto effect = std::make_unique<TestEffect>(std::move(unit));
        TestEffect& loaded = *effect;
        document.CreateEffectLoader(std::move(effect));
        return loaded;
    }
    // Keeps the loaded effect past the end of an apply, which frees it otherwise, so that a test
    // can read what the effect counted.
    struct THeld {
        explicit THeld(TWaveFileObject& document) : document_(document) { ++document_.EffectHoldCount; }
        ~THeld() { --document_.EffectHoldCount; }
        TWaveFileObject& document_;
    };
    // A stereo float document of frames frames whose every sample differs and is not 0.
    std::unique_ptr<TWaveFileObject> OpenStereo(int64_t frames) { return OpenFloats(Ramp(frames, 2), 2); }

    // Applies an effect to the first frames and undoes it: a redo step that a failed apply keeps.
    bool LeaveARedoStep(TWaveFileObject& document) {
        document.SetLoop(0, 10);
        Load(document, Gain(3.0f));
        document.ApplyEffect();
        return document.UndoManager->Undo();
    }
    static int64_t Steps(TWaveFileObject& document) { return document.UndoManager->Count(); }
    static std::vector<TPeakValues> AllPeaks(const TWaveFileObject& document) {
        std::vector<TPeakValues> peaks;
        for (TPeakArray which : {paCoarseL, paCoarseR, paMediumL, paMediumR, paFineL, paFineR}) {
            peaks.push_back(document.Peaks.Array(which));
        }
        return peaks;
    }
    // The peaks the document shows once it builds them, and those a scan of its whole work copy
    // gives.
    static std::vector<TPeakValues> ShownPeaks(TWaveFileObject& document) {
        document.InvalidateGraphicData();
        return AllPeaks(document);
    }
    static std::vector<TPeakValues> ScannedPeaks(TWaveFileObject& document) {
        document.Peaks.SetValidFrames(0);
        document.RecreateGraphicData();
        return AllPeaks(document);
    }
    static bool AllFinite(const std::vector<float>& samples) {
        return std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); });
    }
    // Every file of the temporary folder: the work copies, undo files and render files.
    static std::vector<std::string> AllTempFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(gAudioTempDir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(gAudioTempDir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("fxf", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    TEffectApplyChoice choice;
    bool cancelDialog = false;
    int dialogsShown = 0;
    std::vector<std::string> progress;
    // The progress text during which the user presses Cancel.
    std::string cancelAt;
    // Asked at each look at Cancel: true presses it.
    std::function<bool()> cancelWhen;
    // Told each progress text as it is shown.
    std::function<void(const std::string&)> onStatus;
};

// Writes to the file fail from now on as on a full disk; the file itself goes.
void FillDiskUnder(const std::string& name) {
    fs::remove(name);
    fs::create_symlink("/dev/full", name);
}

// Outside the selection nothing changes and the length stays; inside it the effect's output
// arrives frame for frame, matched to the unprocessed level when asked.
TEST_F(ApplyEffectTest, TheSelectionIsReplacedByTheEffectsOutputAndNothingElse) {
    struct Case {
        const char* name;
        float factor;
        bool match;
        int64_t start, end;
        float expected; // the selection's samples times this
    };
    const Case cases[] = {
        {"identity", 1.0f, false, 1000, 2000, 1.0f},
        {"identity to the end", 1.0f, false, 4000, 5000, 1.0f},
        {"twice", 2.0f, false, 1000, 2000, 2.0f},
        {"twice matched", 2.0f, true, 1000, 2000, 1.0f},
        {"twice matched to the end", 2.0f, true, 4000, 5000, 1.0f},
        {"a selection shorter than a block", 2.0f, false, 1000, 1010, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = OpenStereo(5000);
        const auto before = Floats(*document);
        Load(*document, Gain(c.factor));
        document->SetLoop(c.start, c.end);
        choice = {c.match, false, 0, 0};
        document->ApplyEffect();

        const auto after = Floats(*document);
        ASSERT_EQ(before.size(), after.size()) << "the length stays 5000 frames";
        EXPECT_EQ(5000, document->LengthInFrames());
        for (size_t i = 0; i < after.size(); ++i) {
            const auto frame = static_cast<int64_t>(i / 2);
            if (frame < c.start || frame >= c.end) {
                ASSERT_EQ(before[i], after[i]) << "frame " << frame << " outside the selection";
            } else {
                ASSERT_NEAR(before[i] * c.expected, after[i], 1e-6) << "frame " << frame;
            }
        }
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(nullptr, document->EffectLoader) << "the applied effect is unloaded";
        EXPECT_TRUE(TempFiles().empty());
    }
}

TEST_F(ApplyEffectTest, FadesMixTheEffectInAndOutAgainstTheUnprocessedAudio) {
    struct Case {
        int fadeIn, fadeOut;
        std::function<double(int64_t t)> weight; // t counted from the selection's start
    };
    const Case cases[] = {
        {50, 50, [](int64_t t) { return t < 500 ? t / 500.0 : (1000 - t) / 500.0; }},
        {80, 50, [](int64_t t) { return t < 800 ? t / 800.0 : (1000 - t) / 200.0; }},
        {0, 30, [](int64_t t) { return t < 700 ? 1.0 : (1000 - t) / 300.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fadeIn) + "/" + std::to_string(c.fadeOut));
        auto document = OpenStereo(3000);
        const auto before = Floats(*document);
        Load(*document, Constant(0.0f, 0.0f));
        document->SetLoop(1000, 2000);
        choice = {false, true, c.fadeIn, c.fadeOut};
        document->ApplyEffect();

        const auto after = Floats(*document);
        for (int64_t t = 0; t < 1000; ++t) {
            const size_t i = static_cast<size_t>(2 * (1000 + t));
            ASSERT_NEAR(before[i] * (1.0 - c.weight(t)), after[i], 1e-6) << "frame " << t;
            ASSERT_NEAR(before[i + 1] * (1.0 - c.weight(t)), after[i + 1], 1e-6) << "frame " << t;
        }
    }
    // Ticked with both fades at 0, the effect's output is taken whole.
    auto document = OpenStereo(3000);
    Load(*document, Constant(0.0f, 0.0f));
    document->SetLoop(1000, 2000);
    choice = {false, true, 0, 0};
    document->ApplyEffect();
    const auto after = Floats(*document);
    EXPECT_TRUE(std::all_of(after.begin() + 2000, after.begin() + 4000, [](float v) { return v == 0.0f; }));
}

TEST_F(ApplyEffectTest, AMonoDocumentGetsTheAverageAndASixteenBitOneConvertedSamples) {
    auto mono = OpenFloats(Ramp(3000), 1);
    Load(*mono, Constant(1.0f, 0.0f));
    mono->SetLoop(1000, 2000);
    mono->ApplyEffect();
    const auto averaged = Floats(*mono);
    ASSERT_EQ(3000u, averaged.size());
    EXPECT_TRUE(
        std::all_of(averaged.begin() + 1000, averaged.begin() + 2000, [](float v) { return v == 0.5f; }));
    EXPECT_EQ(Ramp(3000)[999], averaged[999]);
    EXPECT_EQ(Ramp(3000)[2000], averaged[2000]);

    auto pcm = Open(WriteWav("p.wav", Format(2, 44100, 16), Pcm16(3000, 2)));
    const auto before = WorkBytes(*pcm);
    Load(*pcm, Gain(0.5f));
    pcm->SetLoop(1000, 2000);
    pcm->ApplyEffect();
    EXPECT_EQ(WAVE_FORMAT_PCM, pcm->Info->WorkFormat.wFormatTag);
    EXPECT_EQ(16, pcm->Info->WorkFormat.wBitsPerSample);
    const auto after = WorkBytes(*pcm);
    ASSERT_EQ(before.size(), after.size());
    for (size_t s = 0; s < before.size() / 2; ++s) {
        int16_t was = 0;
        int16_t now = 0;
        std::memcpy(&was, &before[2 * s], 2);
        std::memcpy(&now, &after[2 * s], 2);
        const auto frame = static_cast<int64_t>(s / 2);
        if (frame < 1000 || frame >= 2000) {
            ASSERT_EQ(was, now) << "frame " << frame;
        } else {
            ASSERT_NEAR(was / 2.0, now, 1.0) << "frame " << frame;
        }
    }
}

// The peaks an apply leaves are those a scan of the whole file gives, entry for entry, wherever
// the selection begins and ends within the blocks of the three resolutions, however the result is
// made and whatever the work copy holds. 100000 frames end in part of a block at every resolution.
TEST_F(ApplyEffectTest, ThePeaksAfterAnApplyAreThoseOfAScanOfTheWholeFile) {
    struct Case {
        const char* name;
        int channels;
        int bits;
        int64_t start, end;
        TEffectApplyChoice choice;
    };
    const TEffectApplyChoice plain{false, false, 0, 0};
    const Case cases[] = {
        {"stereo float, whole coarse blocks from the start", 2, 32, 0, 65536, plain},
        {"stereo float, parts of fine blocks at both edges", 2, 32, 33000, 70001, plain},
        {"mono float, to the end", 1, 32, 40100, 100000, plain},
        {"stereo float, the whole file", 2, 32, 0, 100000, plain},
        {"stereo float, faded", 2, 32, 5000, 90000, {false, true, 300, 200}},
        {"mono float, matched", 1, 32, 257, 99999, {true, false, 0, 0}},
        {"stereo 16-bit, parts of fine blocks at both edges", 2, 16, 1000, 98500, plain},
        {"mono 16-bit, inside one fine block", 1, 16, 300, 400, plain},
        {"stereo 16-bit, matched and faded to the end", 2, 16, 8000, 100000, {true, true, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document =
            c.bits == 32 ? OpenFloats(Ramp(100000, c.channels), c.channels)
                         : Open(WriteWav("p.wav", Format(c.channels, 44100, 16), Pcm16(100000, c.channels)));
        ASSERT_EQ(100000, document->Peaks.ValidFrames()) << "the peaks were whole before the apply";
        // Louder and of the other sign in float, so the written frames give the extremes of their
        // blocks; quieter in 16 bits, so the frames beside the selection give them.
        Load(*document, Gain(c.bits == 32 ? -2.5f : -0.5f));
        document->SetLoop(c.start, c.end);
        choice = c.choice;
        document->ApplyEffect();
        ASSERT_EQ(1, Steps(*document)) << "applied";

        const auto applied = AllPeaks(*document);
        const auto shown = ShownPeaks(*document);
        EXPECT_EQ(applied, shown);
        EXPECT_EQ(ScannedPeaks(*document), shown);
    }
}

// With audio undo on the result goes over the selection in place, converted to the work format
// as it is written; with it off it goes through a float file that is pasted. Both give the same
// samples, to the bit, in every work format, clipped alike beyond full scale; only the first
// records a step, which undoes and redoes it exactly, and neither leaves a file behind. In float
// the result is the effect's output.
TEST_F(ApplyEffectTest, InPlaceAndThroughAFileTheResultIsTheSame) {
    struct Case {
        const char* name;
        int channels;
        int bits;
        int tag;
        TEffectApplyChoice choice;
    };
    const TEffectApplyChoice plain{false, false, 0, 0};
    const TEffectApplyChoice matchedAndFaded{true, true, 20, 30};
    const Case cases[] = {
        {"stereo float", 2, 32, WAVE_FORMAT_IEEE_FLOAT, plain},
        {"mono 8-bit", 1, 8, WAVE_FORMAT_PCM, plain},
        {"stereo 8-bit, matched and faded", 2, 8, WAVE_FORMAT_PCM, matchedAndFaded},
        {"stereo 16-bit", 2, 16, WAVE_FORMAT_PCM, plain},
        {"stereo 24-bit", 2, 24, WAVE_FORMAT_PCM, plain},
        {"mono 24-bit, matched and faded", 1, 24, WAVE_FORMAT_PCM, matchedAndFaded},
        {"stereo 32-bit", 2, 32, WAVE_FORMAT_PCM, plain},
        {"mono 32-bit, matched and faded", 1, 32, WAVE_FORMAT_PCM, matchedAndFaded},
    };
    constexpr int64_t kFrames = 5000;
    constexpr float kGain = -1.37f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t align = static_cast<size_t>(c.channels * c.bits / 8);
        std::vector<uint8_t> samples(kFrames * align);
        if (c.tag == WAVE_FORMAT_IEEE_FLOAT) {
            const auto ramp = Ramp(kFrames, c.channels);
            std::memcpy(samples.data(), ramp.data(), samples.size());
        } else {
            uint32_t noise = 12345;
            for (uint8_t& byte : samples) {
                noise = noise * 1664525u + 1013904223u;
                byte = static_cast<uint8_t>(noise >> 24);
            }
        }
        const std::string file = WriteWav("p.wav", Format(c.channels, 44100, c.bits, c.tag), samples);
        choice = c.choice;
        const auto apply = [&](bool undo) {
            gWaveOptions->AudioUndoEnabled = undo;
            auto document = Open(file);
            EXPECT_EQ(c.bits, document->Info->WorkFormat.wBitsPerSample);
            Load(*document, Gain(kGain));
            document->SetLoop(1000, 4000);
            progress.clear();
            document->ApplyEffect();
            const bool pasted = std::find(progress.begin(), progress.end(), "Pasting...") != progress.end();
            EXPECT_EQ(!undo, pasted) << "the path taken";
            EXPECT_EQ(undo ? 1 : 0, Steps(*document));
            EXPECT_TRUE(TempFiles().empty());
            const auto result = WorkBytes(*document);
            if (undo) {
                EXPECT_TRUE(document->UndoManager->Undo());
                EXPECT_EQ(samples, WorkBytes(*document)) << "undone";
                EXPECT_TRUE(document->UndoManager->Redo());
                EXPECT_EQ(result, WorkBytes(*document)) << "redone";
            }
            return result;
        };
        const auto inPlace = apply(true);
        const auto throughFile = apply(false);
        ASSERT_EQ(samples.size(), throughFile.size());
        EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 1000 * align, throughFile.begin()));
        EXPECT_TRUE(
            std::equal(samples.begin() + 4000 * align, samples.end(), throughFile.begin() + 4000 * align));
        EXPECT_NE(samples, throughFile);
        EXPECT_EQ(throughFile, inPlace);
        if (c.tag == WAVE_FORMAT_IEEE_FLOAT) {
            std::vector<float> result(samples.size() / 4);
            std::memcpy(result.data(), throughFile.data(), throughFile.size());
            const auto ramp = Ramp(kFrames, c.channels);
            for (size_t i = 1000 * c.channels; i < 4000 * static_cast<size_t>(c.channels); ++i) {
                ASSERT_EQ(ramp[i] * kGain, result[i]) << "sample " << i;
            }
        }
        EXPECT_TRUE(errors.empty());
    }
}

// Undo puts the selection back and redo the effect's result, sample for sample, however often
// they alternate, for every way the result is made and every kind of work copy. The apply itself
// writes no redo copy: the first undo does.
TEST_F(ApplyEffectTest, UndoAndRedoRestoreTheFileSampleForSample) {
    struct Case {
        const char* name;
        int channels;
        int bits;
        TEffectApplyChoice choice;
        bool inPlace; // the user's own file edited in place
    };
    const Case cases[] = {
        {"stereo float", 2, 32, {false, false, 0, 0}, false},
        {"stereo float, matched", 2, 32, {true, false, 0, 0}, false},
        {"stereo float, faded", 2, 32, {false, true, 30, 40}, false},
        {"stereo float, matched and faded", 2, 32, {true, true, 50, 50}, false},
        {"mono float, faded", 1, 32, {false, true, 20, 0}, false},
        {"stereo 16-bit", 2, 16, {false, false, 0, 0}, false},
        {"stereo 16-bit, matched and faded", 2, 16, {true, true, 10, 10}, false},
        {"mono 16-bit edited in place", 1, 16, {false, false, 0, 0}, true},
        {"stereo 16-bit edited in place, faded", 2, 16, {false, true, 25, 25}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gWaveOptions->PCMDirect = c.inPlace;
        auto document = c.bits == 32
                            ? OpenFloats(Ramp(5000, c.channels), c.channels)
                            : Open(WriteWav("p.wav", Format(c.channels, 44100, 16), Pcm16(5000, c.channels)));
        ASSERT_EQ(c.inPlace, document->Info->DirectEdit);
        const auto original = WorkBytes(*document);
        Load(*document, Echo(300));
        document->SetLoop(1000, 3000);
        choice = c.choice;
        document->ApplyEffect();
        const auto applied = WorkBytes(*document);
        ASSERT_NE(original, applied);
        ASSERT_EQ(1, Steps(*document));
        EXPECT_EQ("Effects", document->UndoManager->GetStep(0)->Name);
        EXPECT_EQ(0u, fs::file_size(document->UndoManager->GetStep(0)->DataFiles[TUndoRedo::RedoData0]))
            << "no redo copy before an undo";

        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(document->UndoManager->Undo());
            ASSERT_EQ(original, WorkBytes(*document)) << "undo " << round;
            ASSERT_TRUE(document->UndoManager->Redo());
            ASSERT_EQ(applied, WorkBytes(*document)) << "redo " << round;
        }
        ASSERT_TRUE(document->UndoManager->Undo());
        EXPECT_EQ(original, WorkBytes(*document));
        EXPECT_TRUE(errors.empty());
    }
}

// Undo needs no room on the disk: when the redo copy of the result cannot be written, Undo still
// puts the original back sample for sample and tells once that the effect cannot be redone; the
// step and the redo step after it go, and none of their files stays.
TEST_F(ApplyEffectTest, AnUndoOnAFullDiskPutsTheOriginalBackAndTellsTheEffectCannotBeRedone) {
    auto document = OpenStereo(5000);
    const auto original = WorkBytes(*document);
    Load(*document, Gain(2.0f));
    document->SetLoop(1000, 3000);
    document->ApplyEffect();
    Load(*document, Gain(-0.5f));
    document->SetLoop(0, 2000);
    document->ApplyEffect();
    document->UndoRequest();
    ProcessPostedMessages();
    ASSERT_EQ(0, document->UndoManager->Current) << "the later effect, undone with room";
    const auto files = AllTempFiles();

    FillDiskUnder(document->UndoManager->GetStep(0)->DataFiles[TUndoRedo::RedoData0]);
    document->UndoRequest();
    ProcessPostedMessages();
    EXPECT_EQ(original, WorkBytes(*document));
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("cannot be redone")) << errors[0];
    EXPECT_EQ(0, Steps(*document));
    const auto left = AllTempFiles();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                             [](const std::string& name) { return name.rfind("temp", 0) == 0; }))
        << "of " << files.size() << " files, the steps' went";
}

// The disk fills as the applied effect's step goes on the undo list, so that its information
// cannot be written: every frame goes back, the redo step stays, the error is told once and no
// file of the step stays.
TEST_F(ApplyEffectTest, AStepThatCannotBeParkedLeavesTheDocumentAsItWas) {
    auto document = OpenStereo(100000);
    ASSERT_TRUE(LeaveARedoStep(*document));
    const auto before = WorkBytes(*document);
    const auto files = AllTempFiles();
    const TUndoRedo& kept = *document->UndoManager->GetStep(0);
    const std::vector<std::string> keptFiles{kept.UndoInfoFile, kept.RedoInfoFile, kept.DataFiles[0],
                                             kept.DataFiles[1], kept.DataFiles[2], kept.DataFiles[3]};

    Load(*document, Gain(-2.0f));
    onStatus = [&](const std::string& status) {
        if (status != "Inserting...") {
            return;
        }
        for (const auto& entry : fs::directory_iterator(gAudioTempDir)) {
            const std::string name = entry.path().string();
            if (entry.path().filename().string().rfind("tempRedo", 0) == 0 &&
                std::find(keptFiles.begin(), keptFiles.end(), name) == keptFiles.end()) {
                FillDiskUnder(name);
            }
        }
    };
    document->SetLoop(1000, 90000);
    document->ApplyEffect();
    onStatus = nullptr;

    EXPECT_EQ(before, WorkBytes(*document));
    const auto shown = ShownPeaks(*document);
    EXPECT_EQ(ScannedPeaks(*document), shown);
    EXPECT_EQ(1, Steps(*document));
    EXPECT_TRUE(document->UndoManager->CanRedo());
    EXPECT_EQ(1u, errors.size());
    EXPECT_EQ(files, AllTempFiles());
}

// When the frames written over cannot be put back either, the step, whose copy holds them, stays
// on the undo list: once there is room again, Undo brings back every frame and Redo what the
// apply left.
TEST_F(ApplyEffectTest, FramesThatCannotBePutBackAreLeftToUndo) {
    struct Case {
        const char* name;
        bool duringTheRender; // else as the step goes on the list
        uint64_t limit;       // the bytes any file can hold from then on
    };
    const Case cases[] = {
        // Neither the work copy's frames nor the undo copy's, only the undo copy's header.
        {"the disk fills during the render", true, 60},
        // Not even the step's information.
        {"the disk fills as the step goes on the list", false, 16},
    };
    // The run-out of a silent start is 3401 blocks; 1000 blocks more are 44000 frames.
    constexpr int64_t kFillBlock = 3401 + 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        auto document = OpenFloats(Ramp(100000), 1);
        ASSERT_TRUE(LeaveARedoStep(*document));
        const auto before = Floats(*document);

        std::optional<FileSizeLimit> limit;
        TestEffect& effect = Load(*document, Gain(-2.0f));
        effect.afterBlock = [&](int64_t blocks) {
            if (c.duringTheRender && blocks == kFillBlock) {
                limit.emplace(c.limit);
            }
        };
        onStatus = [&](const std::string& status) {
            if (!c.duringTheRender && status == "Inserting...") {
                limit.emplace(c.limit);
            }
        };
        document->SetLoop(10000, 100000);
        document->ApplyEffect();
        ASSERT_TRUE(limit.has_value()) << "the disk filled";
        limit.reset();
        onStatus = nullptr;

        const auto left = Floats(*document);
        EXPECT_NE(before, left) << "the effect's output is in the selection";
        ASSERT_EQ(2u, errors.size());
        EXPECT_NE(std::string::npos, errors[1].find("Undo Effects puts the original back")) << errors[1];
        ASSERT_EQ(1, Steps(*document));
        EXPECT_FALSE(document->UndoManager->CanRedo()) << "the document changed";
        const auto shown = ShownPeaks(*document);
        EXPECT_EQ(ScannedPeaks(*document), shown);

        ASSERT_TRUE(document->UndoManager->Undo());
        EXPECT_EQ(before, Floats(*document));
        ASSERT_TRUE(document->UndoManager->Redo());
        EXPECT_EQ(left, Floats(*document));
        EXPECT_EQ(2u, errors.size());
    }
}

// A held effect stays loaded; the progress tells each stage.
TEST_F(ApplyEffectTest, AHeldEffectStaysAndTheProgressTellsEachStage) {
    auto document = OpenStereo(5000);
    Load(*document, Gain(1.0f));
    document->EffectHoldCount = 1;
    document->SetLoop(1000, 2000);
    document->ApplyEffect();
    EXPECT_TRUE(document->EffectLoaded());
    EXPECT_TRUE(document->EffectTimer->Enabled()) << "its idle ticks go on";
    document->EffectHoldCount = 0;

    std::vector<std::string> stages;
    for (const std::string& p : progress) {
        if (p == "show Effects" ||
            (p.find("...") != std::string::npos && p != "Pasting..." && p != "Working...")) {
            stages.push_back(p);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"show Effects", "Silencing...", "Save effect...", "Amplitude...",
                                        "Mixing...", "Inserting...", "Complete..."}),
              stages);
    EXPECT_EQ("hide", progress.back());
}

// Cancel in the dialog, Cancel in the progress dialog at any stage, and settings that cannot be
// stored leave the document, its undo list and the temporary folder as they were.
TEST_F(ApplyEffectTest, CancellingOrAFailedStoreOfTheSettingsChangesNothing) {
    struct Case {
        const char* name;
        bool cancelDialog;
        const char* cancelAt;
        bool restoreFails;
        size_t errors;
    };
    const Case cases[] = {
        {"dialog", true, "", false, 0},
        {"during the run-out", false, "Silencing...", false, 0},
        {"during the render", false, "Save effect...", false, 0},
        {"while mixing", false, "Mixing...", false, 0},
        {"settings not stored", false, "", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        auto document = OpenStereo(5000);
        ASSERT_TRUE(LeaveARedoStep(*document));
        const auto before = Floats(*document);

        TestEffect& effect = Load(*document, Gain(2.0f));
        effect.restoreFails = c.restoreFails;
        cancelDialog = c.cancelDialog;
        cancelAt = c.cancelAt;
        document->SetLoop(0, 5000);
        document->ApplyEffect();
        cancelDialog = false;
        cancelAt.clear();

        EXPECT_EQ(before, Floats(*document));
        EXPECT_EQ(1, Steps(*document));
        EXPECT_TRUE(document->UndoManager->CanRedo());
        EXPECT_EQ(c.errors, errors.size());
        EXPECT_TRUE(document->EffectLoaded()) << "the effect stays for another try";
        EXPECT_TRUE(TempFiles().empty());
        if (c.restoreFails) {
            EXPECT_EQ(0, effect.blocks) << "nothing is rendered";
        }
    }
}

// Cancel pressed, or an effect that refuses its block, after part of the result was written over
// the selection: every frame goes back as it was, sample for sample, the undo list keeps its redo
// step and no temporary file stays behind.
TEST_F(ApplyEffectTest, ACancelOrAFailureAfterPartOfTheResultWasWrittenPutsTheSelectionBack) {
    enum Stop { kCancelInRender, kCancelWhileMatching, kRefusal };
    struct Case {
        const char* name;
        int channels;
        int bits;
        TEffectApplyChoice choice;
        int32_t latency;
        Stop stop;
        size_t errors;
    };
    const Case cases[] = {
        {"stereo float", 2, 32, {false, false, 0, 0}, 0, kCancelInRender, 0},
        {"stereo float, late output", 2, 32, {false, false, 0, 0}, 3000, kCancelInRender, 0},
        {"mono float, faded", 1, 32, {false, true, 40, 40}, 0, kCancelInRender, 0},
        {"stereo 16-bit", 2, 16, {false, false, 0, 0}, 0, kCancelInRender, 0},
        {"stereo float, matched", 2, 32, {true, false, 0, 0}, 0, kCancelWhileMatching, 0},
        {"mono 16-bit, matched", 1, 16, {true, false, 0, 0}, 0, kCancelWhileMatching, 0},
        {"stereo float, refused", 2, 32, {false, false, 0, 0}, 0, kRefusal, 1},
    };
    // The run-out of a silent start is 3401 blocks; 1200 blocks more are 52800 of the 100000
    // frames selected.
    constexpr int64_t kStopBlock = 3401 + 1200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        auto document =
            c.bits == 32 ? OpenFloats(Ramp(100000, c.channels), c.channels)
                         : Open(WriteWav("p.wav", Format(c.channels, 44100, 16), Pcm16(100000, c.channels)));
        ASSERT_TRUE(LeaveARedoStep(*document));
        const auto before = WorkBytes(*document);
        const auto files = AllTempFiles();

        // Seven frames later than it says, so that every frame written over shows.
        TestEffect& effect = Load(*document, Delay(c.latency + 7));
        effect.latency = c.latency;
        std::vector<uint8_t> midway;
        int matchingChecks = 0;
        if (c.stop == kRefusal) {
            effect.keepsRefusing = true;
            effect.afterBlock = [&](int64_t blocks) {
                if (blocks == kStopBlock) {
                    midway = WorkBytes(*document);
                    effect.contextRate = 48000;
                }
            };
        } else {
            cancelWhen = [&] {
                const bool now = c.stop == kCancelInRender
                                     ? effect.blocks >= kStopBlock
                                     : progress.back() == "Mixing..." && ++matchingChecks == 3;
                if (now && midway.empty()) {
                    midway = WorkBytes(*document);
                }
                return now;
            };
        }
        choice = c.choice;
        document->SetLoop(0, 100000);
        document->ApplyEffect();
        cancelWhen = nullptr;

        ASSERT_FALSE(midway.empty()) << "it stopped part way";
        EXPECT_NE(before, midway) << "part of the result was in the document";
        EXPECT_EQ(before, WorkBytes(*document));
        const auto shown = ShownPeaks(*document);
        EXPECT_EQ(ScannedPeaks(*document), shown);
        EXPECT_EQ(1, Steps(*document));
        EXPECT_TRUE(document->UndoManager->CanRedo());
        EXPECT_EQ(c.errors, errors.size());
        EXPECT_EQ(files, AllTempFiles());
        EXPECT_TRUE(document->EffectLoaded());
    }
}

// The run-out feeds silence until the silent blocks outnumber the sounding ones by more than
// 3400, at most 12001 blocks; what the effect still held from previewing dies away in it.
TEST_F(ApplyEffectTest, TheRunOutLetsThePreviewsTailDieAway) {
    struct Case {
        const char* name;
        TestEffect::Unit unit;
        int64_t runOutBlocks;
    };
    const Case cases[] = {
        {"silent", Constant(0.0f, 0.0f), 3401},
        {"always sounding", Constant(0.5f, 0.5f), 12001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = OpenStereo(5000);
        TestEffect& effect = Load(*document, c.unit);
        const THeld held(*document);
        document->SetLoop(1000, 2000);
        document->ApplyEffect();
        EXPECT_EQ(c.runOutBlocks + 23, effect.blocks) << "1000 frames are 23 blocks of 44";
    }

    auto document = OpenFloats(std::vector<float>(2 * 5000, 0.0f), 2);
    TestEffect& echo = Load(*document, Echo(2 * 44100));
    std::vector<float> loud(2 * 44, 0.9f);
    for (int i = 0; i < 1000; ++i) {
        echo.ProcessBuffer(loud.data(), 88);
        std::fill(loud.begin(), loud.end(), 0.9f);
    }
    document->SetLoop(0, 5000);
    document->ApplyEffect();
    const auto result = Floats(*document);
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](float v) { return v == 0.0f; }))
        << "no echo of the preview";
}

// An effect whose output lags its input has as many frames more fed (the audio after the
// selection, silence past the end) and dropped from its front.
TEST_F(ApplyEffectTest, TheEffectsLatencyIsCompensated) {
    struct Case {
        int32_t latency;
        int64_t start, end;
    };
    const Case cases[] = {{256, 1000, 2000}, {256, 4500, 5000}, {100, 1000, 2000}, {3000, 0, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.latency) + " at " + std::to_string(c.start));
        auto document = OpenStereo(5000);
        const auto before = Floats(*document);
        TestEffect& effect = Load(*document, Delay(c.latency));
        effect.latency = c.latency;
        document->SetLoop(c.start, c.end);
        document->ApplyEffect();
        EXPECT_EQ(before, Floats(*document));
    }
}

TEST_F(ApplyEffectTest, ValuesThatAreNotFiniteBecomeZero) {
    auto document = OpenStereo(5000);
    Load(*document, [](float* block, int32_t frames) {
        for (int32_t i = 0; i < 2 * frames; ++i) {
            block[i] = i % 3 == 0   ? std::numeric_limits<float>::quiet_NaN()
                       : i % 3 == 1 ? std::numeric_limits<float>::infinity()
                                    : -std::numeric_limits<float>::infinity();
        }
        return true;
    });
    document->SetLoop(1000, 2000);
    choice = {true, true, 20, 20};
    document->ApplyEffect();
    const auto after = Floats(*document);
    EXPECT_TRUE(AllFinite(after));
    EXPECT_EQ(0.0f, after[2 * 1500]) << "the middle of the selection, where the weight is 1";
}

// A sample of the selection that is not finite goes into the effect as silence: the effect's
// state stays finite and the rest of the selection is processed, as in the same file with a 0
// there. The user is told once how many such samples the selection held.
TEST_F(ApplyEffectTest, ASampleThatIsNotFiniteIsTakenAsSilenceAndTheUserIsTold) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int channels;
        std::vector<std::pair<size_t, float>> bad; // sample index, value
        TEffectApplyChoice choice;
        const char* told; // empty: nothing
    };
    const Case cases[] = {
        {"a NaN", 2, {{2 * 1500, kNaN}}, {false, false, 0, 0}, "1 sample of the selection was not a number"},
        {"an infinity", 2, {{2 * 1500 + 1, kInf}}, {false, false, 0, 0}, "1 sample of the selection"},
        {"matched and faded", 2, {{2 * 1500, -kInf}}, {true, true, 30, 30}, "1 sample of the selection"},
        {"three, one after the selection",
         2,
         {{2 * 1200, kNaN}, {2 * 1800 + 1, kInf}, {2 * 2500, kNaN}},
         {false, false, 0, 0},
         "2 samples of the selection were not numbers"},
        {"mono", 1, {{1500, kNaN}}, {false, false, 0, 0}, "1 sample of the selection"},
        {"none", 2, {}, {false, false, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choice = c.choice;
        const auto applyTo = [&](std::vector<float> samples) {
            auto document = OpenFloats(samples, c.channels);
            Load(*document, SharedLowPass());
            document->SetLoop(1000, 2000);
            infos.clear();
            document->ApplyEffect();
            return Floats(*document);
        };
        std::vector<float> samples = Ramp(3000, c.channels);
        std::vector<float> zeroed = samples;
        for (const auto& [index, value] : c.bad) {
            samples[index] = value;
            zeroed[index] = 0.0f;
        }
        const auto expected = applyTo(zeroed);
        ASSERT_TRUE(infos.empty());
        const auto result = applyTo(samples);
        const auto frames = static_cast<size_t>(c.channels);
        for (size_t i = 1000 * frames; i < 2000 * frames; ++i) {
            ASSERT_EQ(expected[i], result[i]) << "sample " << i;
        }
        EXPECT_NE(0.0f, result[1999 * frames]) << "the end of the selection is processed";
        if (*c.told == '\0') {
            EXPECT_TRUE(infos.empty());
        } else {
            ASSERT_EQ(1u, infos.size());
            EXPECT_EQ(0u, infos[0].find(c.told)) << infos[0];
        }
        EXPECT_TRUE(errors.empty());
    }
}

// Another document's effect sets the shared context to its rate between two blocks: the render
// sets the effect back to the document's rate before the next block.
TEST_F(ApplyEffectTest, ARateChangedBetweenBlocksIsSetBackAndChangesNothing) {
    auto document = OpenStereo(5000);
    const auto before = Floats(*document);
    TestEffect& effect = Load(*document, Gain(1.0f));
    const THeld held(*document);
    // Twice in the run-out, once in the render.
    effect.afterBlock = [&effect](int64_t blocks) {
        if (blocks == 500 || blocks == 1500 || blocks == 3410) {
            effect.contextRate = 48000;
        }
    };
    document->SetLoop(1000, 2000);
    document->ApplyEffect();
    EXPECT_EQ(before, Floats(*document));
    EXPECT_GE(effect.renewals, 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ApplyEffectTest, AnEffectThatKeepsRefusingItsBlockEndsTheApplyWithAnError) {
    auto document = OpenStereo(5000);
    document->SetLoop(0, 10);
    Load(*document, Gain(3.0f));
    document->ApplyEffect();
    const auto before = Floats(*document);

    TestEffect& effect = Load(*document, Gain(2.0f));
    effect.keepsRefusing = true;
    effect.afterBlock = [&effect](int64_t blocks) {
        if (blocks == 3410) {
            effect.contextRate = 48000;
        }
    };
    document->SetLoop(1000, 2000);
    document->ApplyEffect();
    EXPECT_EQ(before, Floats(*document));
    EXPECT_EQ(1, Steps(*document));
    EXPECT_EQ(1u, errors.size());
    EXPECT_TRUE(document->EffectLoaded());
    EXPECT_TRUE(TempFiles().empty());
}

// A disk that fills while the result is rendered ends the apply: the error is shown once and
// neither the document nor its undo list changes.
TEST_F(ApplyEffectTest, ADiskThatFillsDuringTheRenderChangesNothing) {
    auto document = OpenFloats(Ramp(100000), 1);
    ASSERT_TRUE(LeaveARedoStep(*document));
    const auto before = Floats(*document);

    Load(*document, Gain(2.0f));
    document->SetLoop(0, 100000);
    // Neither the mono result nor the selection's undo copy of 100000 floats (400044 bytes each)
    // fits: the copy fills the disk part way through the render.
    WithFileSizeLimit(300000, [&] { document->ApplyEffect(); });
    EXPECT_EQ(before, Floats(*document));
    EXPECT_EQ(1, Steps(*document));
    EXPECT_TRUE(document->UndoManager->CanRedo());
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("Disk full?")) << errors[0];
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(ApplyEffectTest, WithoutASelectionTheUserIsToldAndNothingIsAsked) {
    auto document = OpenStereo(5000);
    Load(*document, Gain(2.0f));
    document->SetLoop(100, 100);
    document->ApplyEffect();
    EXPECT_EQ(0, dialogsShown);
    EXPECT_EQ(1u, infos.size());
    EXPECT_TRUE(document->EffectLoaded());
}

} // namespace
