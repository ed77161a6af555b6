#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "base/ini_helpers.h"
#include "base/input_box.h"
#include "support/document_fixture.h"
#include "support/test_env.h"

// Documents of 32-bit float samples, whose work copies hold exactly the values a test writes;
// a global settings ini and scripted input-box and scale-dialog answers.
class FloatDocumentTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        const auto ini = sw::test::ScratchDir() / "Plovera_D.ini";
        std::filesystem::remove(ini);
        OpenGlobalIni(ini.string());
        SetInputBoxHandler({[this](const std::string& caption, const std::string& prompt, std::string& text) {
            asked.push_back(caption + "|" + prompt + "|" + text);
            if (answers.empty()) {
                return false;
            }
            text = answers.front();
            answers.erase(answers.begin());
            return true;
        }});
    }
    void TearDown() override {
        SetInputBoxHandler({});
        CloseGlobalIni();
        DocumentTest::TearDown();
    }

    // A WAV file of 32-bit float samples.
    std::string WriteFloats(const std::string& name, const std::vector<float>& samples, int channels = 1,
                            int rate = 44100) {
        std::vector<uint8_t> bytes(samples.size() * 4);
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        return WriteWav(name, Format(channels, rate, 32, WAVE_FORMAT_IEEE_FLOAT), bytes);
    }
    std::unique_ptr<TWaveFileObject> OpenFloats(const std::vector<float>& samples, int channels = 1,
                                                const std::string& name = "f.wav", int rate = 44100) {
        return Open(WriteFloats(name, samples, channels, rate));
    }
    static std::vector<float> Floats(TWaveFileObject& document) {
        const auto bytes = WorkBytes(document);
        std::vector<float> samples(bytes.size() / 4);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
        return samples;
    }
    // frames * channels samples: a ramp that never repeats a value and is never zero.
    static std::vector<float> Ramp(int64_t frames, int channels = 1) {
        std::vector<float> samples(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = 0.001f * static_cast<float>(i % 900 + 1) * (i % 2 ? -1.0f : 1.0f);
        }
        return samples;
    }

    std::vector<std::string> answers;
    std::vector<std::string> asked;
};
