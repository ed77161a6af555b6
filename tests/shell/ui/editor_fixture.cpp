/*
 * Adds to the document fixture a global ini in the scratch folder, a generator for test tones and
 * a way to save pictures of widgets. The ini is opened after the base is set up and closed before
 * the base is taken down.
 */
#include "editor_fixture.h"

#include <cmath>
#include <cstring>

#include "base/ini_helpers.h"
#include "support/test_env.h"

void EditorTest::SetUp() {
    DocumentTest::SetUp();
    OpenGlobalIni((sw::test::ScratchDir() / "Plovera_D.ini").string());
}

void EditorTest::TearDown() {
    CloseGlobalIni();
    // Removed so that settings written by one test do not reach the next.
    std::filesystem::remove(sw::test::ScratchDir() / "Plovera_D.ini");
    DocumentTest::TearDown();
}

std::unique_ptr<TWaveFileObject> EditorTest::OpenTone(const std::string& name, int64_t frames, int channels) {
    std::vector<uint8_t> data(static_cast<size_t>(frames * channels * 2));
    for (int64_t f = 0; f < frames; ++f) {
        // Half a sine wave: 0 at the first frame, 1 in the middle and nearly 0 at the end.
        const double swell = std::sin(3.14159 * static_cast<double>(f) / static_cast<double>(frames));
        for (int c = 0; c < channels; ++c) {
            // The first channel has a lower pitch than the others, so a picture shows which is
            // which.
            const double tone = std::sin(static_cast<double>(f) * (c == 0 ? 0.0003 : 0.0005));
            const auto v = static_cast<int16_t>(7000 * swell * tone);
            // Channels are interleaved at 2 bytes a sample: frame 3, channel 1 of 2 starts at byte
            // (3 * 2 + 1) * 2 = 14.
            std::memcpy(&data[static_cast<size_t>((f * channels + c) * 2)], &v, 2);
        }
    }
    return Open(WriteWav(name, Format(channels, 44100, 16), data));
}

void EditorTest::Save(QWidget& widget, const std::string& name) {
    widget.grab().save(QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string()));
}
