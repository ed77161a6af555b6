#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>

#include "audiofile/wave_export_encoder.h"
#include "base/progress.h"
#include "document/document_export.h"
#include "float_document.h"
#include "platform/rounding.h"

namespace fs = std::filesystem;

namespace {

class DocumentExportTest : public FloatDocumentTest {
protected:
    void TearDown() override {
        SetProgressHandler({});
        FloatDocumentTest::TearDown();
    }

    bool Export(TWaveFileObject& document, const WAVEFORMATEX& format, const std::string& name,
                bool normalize = false) {
        TPcmExportEncoder encoder(format);
        return ExportDocument(document, encoder, name, normalize);
    }

    // The file names in the test folder and the audio temporary folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const std::string& folder : {dir, gAudioTempDir})
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Answers "cancelled" from the given progress check on.
    void CancelAtCheck(int check) {
        SetProgressHandler({{}, {}, {}, [this, check] { return ++checks >= check; }});
    }

    // Runs step with writes beyond bytes failing from the start of the encoding on, when the raw
    // file of the render is complete.
    static void WithFullDiskWhileEncoding(uint64_t bytes, const std::function<void()>& step) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        SetProgressHandler(
            {[bytes, limit](int, const std::string&, const std::string& task, const std::string&, int) {
                 if (task == "Saving to specified format") {
                     rlimit small = limit;
                     small.rlim_cur = bytes;
                     setrlimit(RLIMIT_FSIZE, &small);
                 }
             },
             {},
             {},
             {}});
        step();
        setrlimit(RLIMIT_FSIZE, &limit);
        SetProgressHandler({});
    }

    int checks = 0;
};

// A PCM encoder that runs Midway at its second call of Encode and throws a plain error where
// asked; it counts how it was finished.
class StandInEncoder : public TPcmExportEncoder {
public:
    enum Throw { kNowhere, kInOpen, kMidway, kInFinish };
    StandInEncoder(const WAVEFORMATEX& format, Throw where) : TPcmExportEncoder(format), where_(where) {}
    bool Open(const std::string& fileName) override {
        const bool opened = TPcmExportEncoder::Open(fileName);
        if (where_ == kInOpen)
            throw std::runtime_error("the stand-in cannot start");
        return opened;
    }
    bool Encode(const float* values, int64_t frames, bool last) override {
        if (++calls_ == 2) {
            if (Midway)
                Midway();
            if (where_ == kMidway)
                throw std::runtime_error("the stand-in broke midway");
        }
        return TPcmExportEncoder::Encode(values, frames, last);
    }
    bool Finish(bool complete) override {
        Finishes.push_back(complete);
        const bool finished = TPcmExportEncoder::Finish(complete);
        if (where_ == kInFinish)
            throw std::runtime_error("the stand-in cannot finish");
        return finished;
    }
    std::function<void()> Midway;
    std::vector<bool> Finishes;

private:
    Throw where_;
    int calls_ = 0;
};

std::vector<int16_t> Samples16(const std::vector<uint8_t>& file) {
    std::vector<int16_t> samples((file.size() - 44) / 2);
    std::memcpy(samples.data(), file.data() + 44, samples.size() * 2);
    return samples;
}

TEST_F(DocumentExportTest, PcmAtTheDocumentsRateHasExactlyItsFrames) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    const std::string out = dir + "out.wav";
    ASSERT_TRUE(Export(*document, Format(2, 44100, 16), out));
    const auto file = ReadBytes(out);
    ASSERT_EQ(4044u, file.size());
    EXPECT_EQ(4000u, GetLE32(&file[40]));
    EXPECT_EQ(4036u, GetLE32(&file[4]));
    EXPECT_EQ(Pcm16(1000, 2), std::vector<uint8_t>(file.begin() + 44, file.end()));
    EXPECT_TRUE(errors.empty());
}

// At half the rate every output frame lies on a source frame, where the spline gives the sample
// itself: each mono value is the rounded mean of the two channels there.
TEST_F(DocumentExportTest, HalfRateMonoIsTheMeanOfTheResampledChannels) {
    const auto data = Pcm16(44000, 2);
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), data));
    const std::string out = dir + "mono.wav";
    ASSERT_TRUE(Export(*document, Format(1, 22050, 16), out));
    const auto samples = Samples16(ReadBytes(out));
    ASSERT_EQ(22000u, samples.size());
    const auto source = Samples16(ReadBytes(dir + "a.wav"));
    for (size_t i = 0; i < samples.size(); ++i) {
        const float left = float(source[4 * i]) / 32768.0f;
        const float right = float(source[4 * i + 1]) / 32768.0f;
        const int expected = std::clamp(RoundToInt(double((left + right) * 0.5f) * 32768.0), -32768, 32767);
        ASSERT_EQ(expected, samples[i]) << "frame " << i;
    }
}

TEST_F(DocumentExportTest, EightBitMapsFullScaleAndZeroToTheEndsAndTheMiddle) {
    auto document = OpenFloats({1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    const std::string out = dir + "eight.wav";
    ASSERT_TRUE(Export(*document, Format(1, 44100, 8), out));
    const auto file = ReadBytes(out);
    ASSERT_GE(file.size(), 47u);
    EXPECT_EQ(255, file[44]);
    EXPECT_EQ(128, file[45]);
    EXPECT_EQ(0, file[46]);
}

TEST_F(DocumentExportTest, NormalizedExportReachesFullScaleAndLeavesTheDocument) {
    std::vector<float> samples(2000, 0.0f);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * float(std::sin(double(i) * 0.05));
    samples[777] = 0.5f;
    auto document = OpenFloats(samples);
    const auto before = WorkBytes(*document);
    const std::string out = dir + "loud.wav";
    ASSERT_TRUE(Export(*document, Format(1, 44100, 16), out, true));
    const auto written = Samples16(ReadBytes(out));
    EXPECT_EQ(32767, *std::max_element(written.begin(), written.end()));
    EXPECT_EQ(before, WorkBytes(*document));
    EXPECT_FALSE(document->Modified);
}

// Exports in the file's own deep formats give back the very samples.
TEST_F(DocumentExportTest, DeepFormatsReadBackExactly) {
    struct Case {
        const char* name;
        int bits;
        int tag;
    };
    for (const Case& c : {Case{"float", 32, WAVE_FORMAT_IEEE_FLOAT}, Case{"int24", 24, WAVE_FORMAT_PCM},
                          Case{"int32", 32, WAVE_FORMAT_PCM}}) {
        const WAVEFORMATEX format = Format(2, 48000, c.bits, c.tag);
        std::vector<uint8_t> data(size_t(format.nBlockAlign) * 3000);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 29 + 7);
        if (c.tag == WAVE_FORMAT_IEEE_FLOAT || c.bits == 32) {
            // Floats and 32-bit integers of 24 significant bits: what a float sample holds.
            for (size_t i = 0; i < data.size(); i += 4) {
                const float v = float(int(i % 2001) - 1000) / 1024.0f;
                if (c.tag == WAVE_FORMAT_IEEE_FLOAT) {
                    std::memcpy(&data[i], &v, 4);
                } else {
                    const int32_t s = int32_t(i % 2001 - 1000) << 8;
                    std::memcpy(&data[i], &s, 4);
                }
            }
        }
        const std::string source = WriteWav(std::string(c.name) + ".wav", format, data);
        auto document = Open(source);
        const std::string out = dir + c.name + "_out.wav";
        ASSERT_TRUE(Export(*document, format, out)) << c.name;
        EXPECT_EQ(ReadBytes(source), ReadBytes(out)) << c.name;
    }
}

// A failed run leaves an existing target byte for byte, creates nothing under a new name and
// leaves no temporary file.
TEST_F(DocumentExportTest, AFullDiskOrACancelLeavesTheTargetAndNoFiles) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100000, 2)));
    const std::string existing = WriteWav("old.wav", Format(1, 8000, 8), std::vector<uint8_t>(100, 7));
    const auto oldBytes = ReadBytes(existing);
    const auto filesBefore = Files();
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> run;
        bool told;
    };
    const Case cases[] = {
        {"full disk while rendering",
         [&](const std::string& out) {
             bool ok = true;
             WithFileSizeLimit(200000, [&] { ok = Export(*document, Format(2, 44100, 16), out); });
             return ok;
         },
         true},
        {"full disk while encoding",
         [&](const std::string& out) {
             bool ok = true;
             WithFullDiskWhileEncoding(200000, [&] { ok = Export(*document, Format(2, 44100, 16), out); });
             return ok;
         },
         true},
        {"cancel while rendering",
         [&](const std::string& out) {
             checks = 0;
             CancelAtCheck(1);
             return Export(*document, Format(2, 44100, 16), out);
         },
         false},
        {"cancel while encoding",
         [&](const std::string& out) {
             checks = 0;
             CancelAtCheck(8);
             return Export(*document, Format(2, 44100, 16), out);
         },
         false},
    };
    for (const Case& c : cases) {
        for (const std::string& out : {existing, dir + "new.wav"}) {
            errors.clear();
            EXPECT_FALSE(c.run(out)) << c.name;
            EXPECT_EQ(oldBytes, ReadBytes(existing)) << c.name;
            EXPECT_EQ(filesBefore, Files()) << c.name << " into " << out;
            EXPECT_EQ(c.told ? 1u : 0u, errors.size()) << c.name;
        }
    }
}

// A plain error from the encoder, wherever it comes, ends the run as any failure does: the
// target as it was, no file behind, the progress hidden, the encoder finished once, one message.
TEST_F(DocumentExportTest, AThrowingEncoderLeavesTheTargetAndNoFilesAndIsToldOnce) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100000, 2)));
    const std::string existing = WriteWav("old.wav", Format(1, 8000, 8), std::vector<uint8_t>(100, 7));
    const auto oldBytes = ReadBytes(existing);
    const auto filesBefore = Files();
    int shown = 0;
    int hidden = 0;
    SetProgressHandler(
        {[&](int, const std::string&, const std::string&, const std::string&, int) { ++shown; },
         {},
         [&] { ++hidden; },
         {}});
    struct Case {
        StandInEncoder::Throw where;
        const char* text;
        std::vector<bool> finishes;
    };
    for (const Case& c : {Case{StandInEncoder::kInOpen, "the stand-in cannot start", {false}},
                          Case{StandInEncoder::kMidway, "the stand-in broke midway", {false}},
                          Case{StandInEncoder::kInFinish, "the stand-in cannot finish", {true}}}) {
        SCOPED_TRACE(c.text);
        errors.clear();
        shown = hidden = 0;
        StandInEncoder encoder(Format(2, 44100, 16), c.where);
        EXPECT_FALSE(ExportDocument(*document, encoder, existing, false));
        EXPECT_EQ(oldBytes, ReadBytes(existing));
        EXPECT_EQ(filesBefore, Files());
        EXPECT_EQ(shown, hidden);
        EXPECT_EQ(c.finishes, encoder.Finishes);
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find(c.text)) << errors[0];
        EXPECT_NE(std::string::npos, errors[0].find(existing)) << errors[0];
    }
}

// A work copy that lost its end (another program cut it, or the disk gives less than the
// document holds) is not exported as silence: the run stops at the read and says so.
TEST_F(DocumentExportTest, AWorkCopyThatCannotBeReadWholeStopsTheExport) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100000, 2)));
    fs::resize_file(document->Work.FileName(), fs::file_size(document->Work.FileName()) / 2);
    const std::string existing = WriteWav("old.wav", Format(1, 8000, 8), std::vector<uint8_t>(100, 7));
    const auto oldBytes = ReadBytes(existing);
    const auto filesBefore = Files();
    // At the document's own rate the frames are read directly; at another the resampling reader
    // reads them.
    for (const WAVEFORMATEX& format : {Format(2, 44100, 16), Format(2, 48000, 16)}) {
        SCOPED_TRACE(int(format.nSamplesPerSec)); // a copy: the record is packed
        errors.clear();
        EXPECT_FALSE(Export(*document, format, existing));
        EXPECT_EQ(oldBytes, ReadBytes(existing));
        EXPECT_EQ(filesBefore, Files());
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find("could not be read")) << errors[0];
    }
}

// Two exports to one name at once (here one starts while the other is encoding) never remove
// each other's file: both complete, and the one that finished last is the file.
TEST_F(DocumentExportTest, TwoExportsToOneNameAtOnceBothComplete) {
    auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100000, 2)));
    const std::string out = dir + "both.wav";
    bool inner = false;
    StandInEncoder encoder(Format(2, 44100, 16), StandInEncoder::kNowhere);
    encoder.Midway = [&] { inner = Export(*document, Format(1, 22050, 8), out); };
    ASSERT_TRUE(ExportDocument(*document, encoder, out, false));
    EXPECT_TRUE(inner);
    const auto file = ReadBytes(out);
    ASSERT_EQ(44u + 400000u, file.size());
    EXPECT_EQ(Pcm16(100000, 2), std::vector<uint8_t>(file.begin() + 44, file.end()));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("sonwick-save")) << entry.path();
    EXPECT_TRUE(errors.empty());
}

} // namespace
