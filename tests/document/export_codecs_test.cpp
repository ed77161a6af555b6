#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mpg123.h>
#include <numbers>

#include "audiofile/audio_format.h"
#include "audiofile/chunk_export_encoder.h"
#include "audiofile/codec_libraries.h"
#include "audiofile/export_encoders.h"
#include "audiofile/sndfile_export_encoder.h"
#include "audiofile/wave_export_encoder.h"
#include "document/document_export.h"
#include "float_document.h"
#include "platform/audio_codec.h"
#include "platform/loaded_library.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr int64_t kFrames = 5 * kRate;

// Interleaved stereo samples of a WAV file of 16-bit samples (mono is doubled).
std::vector<float> ReadWaveFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> out;
    int channels = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = GetLE32(&bytes[at + 4]);
        const std::string id(reinterpret_cast<const char*>(&bytes[at]), 4);
        if (id == "fmt ")
            channels = GetLE16(&bytes[at + 10]);
        if (id == "data" && channels > 0) {
            const size_t end = std::min<size_t>(bytes.size(), at + 8 + size);
            for (size_t i = at + 8; i + 2 * channels <= end; i += 2 * channels)
                for (int c = 0; c < 2; ++c)
                    out.push_back(float(int16_t(GetLE16(&bytes[i + 2 * std::min(c, channels - 1)]))) /
                                  32768.0f);
            break;
        }
        at += 8 + size + size % 2;
    }
    return out;
}

// The signal-to-noise ratio in dB of decoded against source over the source's whole length,
// after the decoder's delay. The delay is the one that best explains the decoded start: silence
// during the delay, then the source (a sine shifted by whole periods would fit later on, but not
// at its start).
struct TAlignment {
    double snr = 0;
    // Source frames that the decoded audio does not reach.
    int64_t missing = 0;
};

TAlignment Align(const std::vector<float>& source, const std::vector<float>& decoded) {
    constexpr int64_t kMaxLag = 4000;
    const int64_t frames = int64_t(source.size() / 2);
    const int64_t window = std::min<int64_t>(int64_t(decoded.size() / 2), kMaxLag + 8192);
    int64_t bestLag = 0;
    double best = 1e300;
    for (int64_t lag = 0; lag < kMaxLag; ++lag) {
        double error = 0;
        for (int64_t f = 0; f < window; ++f) {
            const double expected = f >= lag && f - lag < frames ? source[size_t(2 * (f - lag))] : 0.0;
            const double d = decoded[size_t(2 * f)] - expected;
            error += d * d;
        }
        if (error < best) {
            best = error;
            bestLag = lag;
        }
    }
    double signal = 0;
    double noise = 0;
    for (int64_t i = 0; i < 2 * frames; ++i) {
        const size_t at = size_t(i + 2 * bestLag);
        const double d = at < decoded.size() ? decoded[at] : 0.0;
        signal += double(source[size_t(i)]) * source[size_t(i)];
        noise += (d - source[size_t(i)]) * (d - source[size_t(i)]);
    }
    return {10 * std::log10(signal / std::max(noise, 1e-30)),
            std::max<int64_t>(0, frames + bestLag - int64_t(decoded.size() / 2))};
}

class ExportCodecsTest : public FloatDocumentTest {
protected:
    void SetUp() override {
        FloatDocumentTest::SetUp();
        FreeCodecLibraries();
    }
    void TearDown() override {
        FreeCodecLibraries();
        FloatDocumentTest::TearDown();
    }

    // 5 s of a sine in both channels (the right one quieter and later in phase).
    std::unique_ptr<TWaveFileObject> OpenSine(double frequency) {
        source.assign(size_t(2 * kFrames), 0.0f);
        for (int64_t f = 0; f < kFrames; ++f) {
            const double phase = 2 * std::numbers::pi * frequency * double(f) / kRate;
            source[size_t(2 * f)] = float(0.5 * std::sin(phase));
            source[size_t(2 * f + 1)] = float(0.4 * std::sin(phase + 0.3));
        }
        return OpenFloats(source, 2, "sine.wav");
    }

    // The file decoded by the program's own readers, as interleaved stereo.
    std::vector<float> ReadBack(const std::string& name) {
        auto document = Open(name);
        const int64_t frames = document->LengthInFrames();
        std::vector<float> samples(size_t(2 * frames));
        std::vector<uint8_t> raw(size_t(frames * document->Info->WorkFormat.nBlockAlign + 16));
        document->ReadStereoFrames(samples.data(), raw.data(), frames, 0);
        return samples;
    }

    std::vector<float> source;
};

// "MP3 High Quality" (192 kbit/s); the library must be loaded.
TLameConfig HighQualityMp3() {
    TAudioFormat format;
    format.SetCommonFormat(13);
    return format.LameConfig;
}

TVorbisConfig VorbisQuality(float quality) {
    TAudioFormat format;
    format.SetCommonFormat(21);
    format.VorbisConfig.Quality = quality;
    return format.VorbisConfig;
}

// Stereo IMA ADPCM at 44100 Hz through the program's codec layer.
RExportOptions ImaAdpcmExport() {
    WAVEFORMATEX pcm{};
    MakeWaveFormat(2, kRate, 16, pcm);
    std::array<uint8_t, kFormatBlockSize> ima{};
    ima[0] = uint8_t(kTagImaAdpcm);
    EXPECT_EQ(kCodecOk, CodecFormatSuggest(reinterpret_cast<const uint8_t*>(&pcm), sizeof pcm, ima.data(),
                                           ima.size(), kSuggestTag));
    RExportOptions options;
    options.Format.ACMFormatBlock = ima;
    options.Format.SetStyle(kStyleACM);
    EXPECT_EQ(kStyleACM, options.Format.Style);
    return options;
}

class ExportedSines : public ExportCodecsTest, public ::testing::WithParamInterface<double> {};

TEST_P(ExportedSines, Mp3AndOggDecodeCloseToTheSourceOverItsWholeLength) {
    ASSERT_TRUE(InitMp3Encoders());
    ASSERT_TRUE(InitVorbisDll());
    ASSERT_TRUE(InitMpgLib());
    auto document = OpenSine(GetParam());
    struct Case {
        const char* name;
        std::unique_ptr<TExportEncoder> encoder;
        std::string decode;
    };
    Case cases[] = {
        {"sine.mp3", std::make_unique<TMp3ExportEncoder>(HighQualityMp3()), "mpg123 -q -w "},
        {"sine.ogg", std::make_unique<TOggExportEncoder>(VorbisQuality(0.5f), TVorbisComment{}),
         "oggdec -Q -o "},
    };
    for (Case& c : cases) {
        const std::string out = dir + c.name;
        ASSERT_TRUE(ExportDocument(*document, *c.encoder, out, false)) << c.name;
        const std::string decoded = out + ".wav";
        ASSERT_EQ(0, std::system((c.decode + decoded + " " + out).c_str())) << c.name;
        for (const auto& [how, samples] : {std::pair{c.decode, ReadWaveFile(decoded)},
                                           std::pair{std::string("the program's reader"), ReadBack(out)}}) {
            const TAlignment a = Align(source, samples);
            EXPECT_GE(a.snr, 20.0) << c.name << " through " << how;
            EXPECT_EQ(0, a.missing) << c.name << " through " << how;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frequencies, ExportedSines, ::testing::Values(220.0, 1000.0, 3000.0));

// Frames that libmpg123 decodes from the file, as a player that reads the file itself does.
int64_t LibMpg123Frames(const std::string& name) {
    mpg123_init();
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr || mpg123_open(handle, name.c_str()) != MPG123_OK)
        return -1;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(handle, &rate, &channels, &encoding);
    int64_t bytes = 0;
    std::vector<unsigned char> buffer(65536);
    for (;;) {
        size_t done = 0;
        error = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        bytes += int64_t(done);
        if (error != MPG123_OK && error != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return error == MPG123_DONE ? bytes / (channels * mpg123_encsize(encoding)) : -1;
}

// Decoders know where the audio starts and ends only from the information frame: without it they
// give the encoder's delay and padding as well. Constant and variable bit rates, whole and odd
// lengths, through mpg123 (its player and its library) and the program's own reader.
TEST_F(ExportCodecsTest, Mp3ExportsDecodeToTheDocumentsExactLength) {
    ASSERT_TRUE(InitMp3Encoders());
    ASSERT_TRUE(InitMpgLib());
    TLameConfig variable = HighQualityMp3();
    variable.EnableVBR = 1;
    variable.VBRQuality = 4;
    const std::pair<const char*, TLameConfig> configs[] = {{"cbr", HighQualityMp3()}, {"vbr", variable}};
    for (const int64_t frames : {int64_t(kRate), int64_t(10 * kRate), int64_t(12345)}) {
        std::vector<float> samples(size_t(2 * frames));
        for (int64_t f = 0; f < frames; ++f)
            samples[size_t(2 * f)] = samples[size_t(2 * f + 1)] =
                float(0.5 * std::sin(2 * std::numbers::pi * 440.0 * double(f) / kRate));
        for (const auto& [kind, config] : configs) {
            const std::string name = std::string(kind) + std::to_string(frames);
            SCOPED_TRACE(name);
            auto document = OpenFloats(samples, 2, name + ".wav");
            ASSERT_EQ(frames, document->LengthInFrames());
            TMp3ExportEncoder encoder(config);
            const std::string out = dir + name + ".mp3";
            ASSERT_TRUE(ExportDocument(*document, encoder, out, false));
            const std::string decoded = out + ".wav";
            ASSERT_EQ(0, std::system(("mpg123 -q -w " + decoded + " " + out).c_str()));
            EXPECT_EQ(frames, int64_t(ReadWaveFile(decoded).size() / 2)) << "through the mpg123 player";
            EXPECT_EQ(frames, LibMpg123Frames(out)) << "through libmpg123";
            EXPECT_EQ(frames, int64_t(ReadBack(out).size() / 2)) << "through the program's reader";
        }
    }
}

// A codec WAV (IMA ADPCM through the program's codec layer) decodes close to the source over its
// whole length: the samples left at the end go to the codec as a last short block.
TEST_F(ExportCodecsTest, AnImaAdpcmWavKeepsTheWholeDocument) {
    InstallCodecReaders();
    gWaveOptions->OfflineBits = 32;
    auto document = OpenSine(1000);
    const auto encoder = MakeExportEncoder(ImaAdpcmExport(), kRate, TVorbisComment{});
    const std::string out = dir + "ima.wav";
    ASSERT_TRUE(ExportDocument(*document, *encoder, out, false));
    // Whole blocks of 2041 frames.
    const auto samples = ReadBack(out);
    EXPECT_EQ(2 * 2041 * ((kFrames + 2040) / 2041), int64_t(samples.size()));
    const TAlignment a = Align(source, samples);
    EXPECT_GE(a.snr, 20.0);
    EXPECT_EQ(0, a.missing);
}

// The stand-in LAME fails from its eleventh chunk on: the target stays as it was, no file is
// left, and the encoder is flushed and closed once.
TEST_F(ExportCodecsTest, AFailingMp3EncoderLeavesTheTargetAndNoFiles) {
    void* stub = nullptr;
    const auto previous = LoadedLibrary::SetLoadHook([&stub](const std::string& name) {
        // Loaded first under LAME's soname, the stand-in is what the program's load finds.
        if (name == kLameLibrary && !stub)
            stub = dlopen(STUB_LAME_PATH, RTLD_NOW | RTLD_LOCAL);
        return true;
    });
    ASSERT_TRUE(InitMp3Encoders());
    ASSERT_NE(nullptr, stub);
    auto document = OpenSine(440);
    const std::string existing = WriteWav("old.mp3", Format(1, 8000, 8), std::vector<uint8_t>(100, 7));
    const auto oldBytes = ReadBytes(existing);
    for (const std::string& out : {existing, dir + "new.mp3"}) {
        errors.clear();
        TMp3ExportEncoder encoder(HighQualityMp3());
        EXPECT_FALSE(ExportDocument(*document, encoder, out, false));
        EXPECT_EQ(11, *static_cast<int*>(dlsym(stub, "stub_lame_chunks")));
        EXPECT_EQ(1, *static_cast<int*>(dlsym(stub, "stub_lame_flushes")));
        EXPECT_EQ(1, *static_cast<int*>(dlsym(stub, "stub_lame_closes")));
        EXPECT_EQ(1u, errors.size());
        EXPECT_EQ(oldBytes, ReadBytes(existing));
        EXPECT_EQ(out == existing, fs::exists(out));
    }
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(0u, entry.path().filename().string().find_first_not_of("a-z.")) << entry.path();
    FreeCodecLibraries();
    LoadedLibrary::SetLoadHook(previous);
    dlclose(stub);
}

// A float document may hold samples that are not finite. A save into 16-bit PCM and an export
// through every encoder take them as silence: the file is the one written from the same document
// with 0 there (the spline does not spread them, an infinite peak does not silence a normalised
// export, no NaN becomes full scale), and the user is told once.
TEST_F(ExportCodecsTest, SavesAndExportsTakeSamplesThatAreNotFiniteAsSilence) {
    ASSERT_TRUE(InitMp3Encoders());
    ASSERT_TRUE(InitVorbisDll());
    ASSERT_TRUE(InitLibSndFile());
    gWaveOptions->OfflineBits = 32;
    std::vector<float> zeroed(size_t(2 * kRate));
    for (int64_t f = 0; f < kRate; ++f) {
        const double phase = 2 * std::numbers::pi * 440.0 * double(f) / kRate;
        zeroed[size_t(2 * f)] = float(0.5 * std::sin(phase));
        zeroed[size_t(2 * f + 1)] = float(0.4 * std::sin(phase + 0.3));
    }
    const size_t nanAt = 2 * 10000;
    const size_t infAt = 2 * 20000 + 1;
    zeroed[nanAt] = zeroed[infAt] = 0.0f;
    std::vector<float> samples = zeroed;
    samples[nanAt] = std::numeric_limits<float>::quiet_NaN();
    samples[infAt] = std::numeric_limits<float>::infinity();

    using TWrite = std::function<bool(TWaveFileObject&, const std::string& out)>;
    using TMake = std::function<std::unique_ptr<TExportEncoder>()>;
    const auto exporter = [](TMake make, bool normalize = false) -> TWrite {
        return [make, normalize](TWaveFileObject& document, const std::string& out) {
            const auto encoder = make();
            return ExportDocument(document, *encoder, out, normalize);
        };
    };
    const auto pcm16 = [](int rate) -> TMake {
        return [rate] { return std::make_unique<TPcmExportEncoder>(Format(2, rate, 16)); };
    };
    TSndInfoRecord flac;
    flac.Format = 0x170002; // FLAC, 16-bit
    const std::string exported =
        "2 samples of the document were not numbers (NaN or infinite). The export took them as silence.";
    const struct {
        const char* name;
        TWrite write;
        std::string told;
    } cases[] = {
        {"saved as 16-bit PCM",
         [](TWaveFileObject& document, const std::string& out) { return document.SaveToFile(out); },
         "2 samples of the document were not numbers (NaN or infinite). The save took them as silence."},
        {"16-bit PCM", exporter(pcm16(kRate)), exported},
        {"16-bit PCM at 32000 Hz", exporter(pcm16(32000)), exported},
        {"normalised 16-bit PCM", exporter(pcm16(kRate), true), exported},
        {"MP3", exporter([] { return std::make_unique<TMp3ExportEncoder>(HighQualityMp3()); }), exported},
        {"Ogg Vorbis",
         exporter([] { return std::make_unique<TOggExportEncoder>(VorbisQuality(0.5f), TVorbisComment{}); }),
         exported},
        {"IMA ADPCM", exporter([] { return MakeExportEncoder(ImaAdpcmExport(), kRate, TVorbisComment{}); }),
         exported},
        {"FLAC through libsndfile",
         exporter([flac] { return std::make_unique<TSndFileExportEncoder>(flac); }), exported},
    };
    // A document of a 16-bit file with a float work copy that holds the values.
    const std::string file =
        WriteWav("pcm.wav", Format(2, kRate, 16), std::vector<uint8_t>(size_t(4 * kRate)));
    const auto write = [&](const auto& c, const std::vector<float>& values, const std::string& out) {
        auto document = Open(file);
        std::vector<uint8_t> raw(size_t(kRate * document->Info->WorkFormat.nBlockAlign));
        EXPECT_TRUE(document->WriteFrames(values.data(), raw.data(), kRate, 0));
        infos.clear();
        EXPECT_TRUE(c.write(*document, out));
        return ReadBytes(out);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clean = write(c, zeroed, dir + "clean");
        EXPECT_EQ(std::vector<std::string>{}, infos);
        EXPECT_EQ(clean, write(c, samples, dir + "written"));
        EXPECT_EQ(std::vector<std::string>{c.told}, infos);
        EXPECT_TRUE(errors.empty());
    }
}

} // namespace
