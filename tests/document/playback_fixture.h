#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/master_factors.h"
#include "document/wave_files_manager.h"
#include "float_document.h"

// An effect that multiplies every value by a factor, counting the values it processed.
class GainEffect : public TDocumentEffect {
public:
    explicit GainEffect(float factor) : Factor(factor) {}
    void LoadEffect(const std::string&) override {}
    bool HasEffect() const override { return true; }
    bool HasEditor() const override { return false; }
    bool ShowWindow() override { return false; }
    void SetOnClosed(std::function<void()>) override {}
    void RestoreProgram() override {}
    void Idle() override {}
    int32_t SampleRate() const override { return Rate; }
    bool SetSampleRate(int32_t rate) override {
        Rate = rate;
        return true;
    }
    int32_t BlockLength() const override { return Rate / 1000; }
    void RenewSampleRate() override {}
    int32_t Latency() override { return 0; }
    bool ProcessBuffer(float* buffer, int32_t count) override {
        for (int32_t i = 0; i < count; ++i) {
            buffer[i] *= Factor;
        }
        Processed += count;
        return true;
    }

    float Factor;
    int32_t Rate = 44100;
    int64_t Processed = 0;
};

// Documents of float samples with the open-files manager made for every test; output blocks are
// rendered through the manager's player callback, as the engine calls it.
class PlaybackTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        gMasterSpeed = 1.0f;
        InitWaveFilesManager(true);
    }
    void TearDown() override {
        InitWaveFilesManager(false);
        gMasterSpeed = 1.0f;
        FloatDocumentTest::TearDown();
    }
    // Recording starts without a record dialog.
    void AllowRecording() {
        DocumentDialogHandler dialogs;
        dialogs.waveRecording = [] { return true; };
        SetDocumentDialogHandler(dialogs);
    }

    // Cycles per frame of the test tone: slow enough that the spline follows it closely.
    static constexpr double kCycles = 0.01;
    static double Tone(double frame, int channel) {
        const double phase = 2 * std::numbers::pi * kCycles * frame;
        return channel == 0 ? 0.5 * std::sin(phase) : 0.25 * std::cos(phase);
    }
    std::unique_ptr<TWaveFileObject> OpenTone(int64_t frames, const std::string& name = "tone.wav",
                                              int rate = 44100) {
        std::vector<float> samples(static_cast<size_t>(2 * frames));
        for (int64_t f = 0; f < frames; ++f) {
            samples[2 * f] = static_cast<float>(Tone(static_cast<double>(f), 0));
            samples[2 * f + 1] = static_cast<float>(Tone(static_cast<double>(f), 1));
        }
        return OpenFloats(samples, 2, name, rate);
    }
    std::unique_ptr<TWaveFileObject> OpenConstant(int64_t frames, float value, const std::string& name) {
        return OpenFloats(std::vector<float>(static_cast<size_t>(2 * frames), value), 2, name);
    }

    // One output block of frames stereo frames at the device rate through the player callback,
    // starting from what the mixer would hand over.
    std::vector<float> RenderBlock(int32_t frames, int32_t rate = 44100, float before = 0.0f) {
        WAVEFORMATEX format{};
        MakeWaveFormatTag(WAVE_FORMAT_IEEE_FLOAT, 2, rate, 32, format);
        std::vector<float> block(static_cast<size_t>(2 * frames), before);
        TSPAudioBlock request{block.data(), 2 * frames, 8 * frames, &format, 0};
        gWaveFilesManager->PlayerCallback(request);
        return block;
    }
    std::vector<float> Render(int64_t blocks, int32_t frames = 441, int32_t rate = 44100) {
        std::vector<float> out;
        for (int64_t b = 0; b < blocks; ++b) {
            const auto block = RenderBlock(frames, rate);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }
};
