/*
 * Exercises the codec side of the audio readers: the converter on its own, then WAV files opened
 * through TAudioFileInfo, then the libsndfile reader. Input files are built byte by byte or made
 * by the sox command, and are stored as scratch files before a reader opens them. Messages and
 * Codecs swap process-wide hooks in their constructors and put the old ones back in their
 * destructors, so a test creates them before it opens the file whose outcome depends on them.
 */
#include "audiofile/acm_convertor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "audiofile/acm_wave_file.h"
#include "audiofile/audio_file_info.h"
#include "audiofile/codec_libraries.h"
#include "audiofile/snd_file.h"
#include "base/message_boxes.h"
#include "platform/loaded_library.h"
#include "wav_builder.h"

namespace {

// Collects the texts of message boxes for as long as it lives. The recording lambdas hold the
// address of this object, so it must stay where it was built and not be copied.
struct Messages {
    std::vector<std::string> texts;
    MessageBoxHandler previous;
    Messages() {
        auto keep = [this](const std::string& t) { texts.push_back(t); };
        // The second handler has to answer with a bool; it returns false and records nothing, so
        // texts holds only what the other three are given.
        previous = SetMessageBoxHandler({keep, [](const std::string&) { return false; }, keep, keep});
    }
    ~Messages() { SetMessageBoxHandler(previous); }
};

// Installs the readers of every codec library for a test; unloads them at its end.
struct Codecs {
    explicit Codecs(bool withSndFile = true) {
        // The hook decides by name which library may load, so it must be in place before the Init
        // calls below.
        hook = LoadedLibrary::SetLoadHook(
            [withSndFile](const std::string& name) { return withSndFile || name != "libsndfile.so.1"; });
        InitVorbisDll();
        InitMpgLib();
        InitLibSndFile();
    }
    ~Codecs() {
        // The libraries go first, while the hook they were loaded under is still installed.
        FreeCodecLibraries();
        LoadedLibrary::SetLoadHook(hook);
    }
    LoadedLibrary::LoadHook hook;
};

// The fmt chunk of an IMA ADPCM file with the given block size.
std::vector<uint8_t> ImaFmt(int channels, int rate, uint16_t blockAlign) {
    // Twenty bytes are the 16 common fmt bytes, the size of the extra part at 16 and the frames
    // per block at 18.
    std::vector<uint8_t> d(20, 0);
    PutLE16(&d[0], 0x11);
    PutLE16(&d[2], uint16_t(channels));
    PutLE32(&d[4], uint32_t(rate));
    PutLE32(&d[8], uint32_t(rate));
    PutLE16(&d[12], blockAlign);
    PutLE16(&d[14], 4);
    PutLE16(&d[16], 2);
    // Each channel gives 4 bytes of a block to a header that holds one sample, and its other bytes
    // hold two samples each: 256 bytes mono make (256 - 4) * 2 + 1 = 505 frames. A block with no
    // room behind its headers, such as one of 0 bytes, gets 0 instead of a wrapped negative
    // number.
    const uint16_t frames = blockAlign > 4 * channels ? uint16_t((blockAlign / channels - 4) * 2 + 1) : 0;
    PutLE16(&d[18], frames);
    return d;
}

// A converter from 16-bit to 8-bit mono PCM at 22050 Hz.
void ConvertPcm16To8(TACMConvertor& convertor) {
    WAVEFORMATEX f{};
    MakeWaveFormat(1, 22050, 16, f);
    std::memcpy(convertor.ACMFormatIn.data(), &f, sizeof f);
    MakeWaveFormat(1, 22050, 8, f);
    std::memcpy(convertor.ACMFormatOut.data(), &f, sizeof f);
}

TEST(ACMConvertor, ErrorsCarryTheStepAndTheCodeText) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {5, "acmStreamOpen: The specified handle is invalid."},
        {512, "acmStreamOpen: The requested operation cannot be performed."},
        {514, "acmStreamOpen: Cannot perform this action on a header that has not been prepared."},
        {9, "acmStreamOpen: raised an unknown error (code #9)"},
    };
    for (const Case& c : cases) {
        try {
            // The step is passed with its colon, so only a space and the text of the code are
            // added. Code 9 has no text of its own and is told by its number.
            CheckCodecResult(c.code, "acmStreamOpen:");
            ADD_FAILURE() << c.code;
        } catch (const EACMConvertor& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    EXPECT_NO_THROW(CheckCodecResult(0, "x"));

    TACMConvertor convertor;
    ConvertPcm16To8(convertor);
    convertor.SetActive(true);
    const uint32_t taken = convertor.InputBufferSize();
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the wording and throws again, so that EXPECT_THROW
                // outside still sees the exception and its type.
                convertor.SetInputBufferSize(100);
            } catch (const EACMConvertor& e) {
                EXPECT_STREQ(e.what(), "You cannot change the buffer size while active.");
                throw;
            }
        },
        EACMConvertor);
    EXPECT_EQ(convertor.InputBufferSize(), taken) << "a refused change leaves the size";
    convertor.SetActive(false);
    convertor.SetInputBufferSize(100);
    convertor.SetActive(true);
    EXPECT_EQ(convertor.InputBufferSize(), 100u) << "the next stream takes the new size";
    // The buffer may be larger than the size in use, so only a lower bound is checked.
    EXPECT_GE(convertor.InputBuffer.size(), 100u);
}

// When the codec refuses every buffer size down to the smallest, the error told is its own, not
// that of another code.
TEST(ACMConvertor, ABufferSizeNeverTakenTellsTheCodecsOwnError) {
    TACMConvertor convertor;
    ConvertPcm16To8(convertor);
    convertor.SetInputBufferSize(0);
    try {
        convertor.SetActive(true);
        ADD_FAILURE() << "a buffer of no bytes was taken";
    } catch (const EACMConvertor& e) {
        EXPECT_STREQ(e.what(), "acmStreamSize: At least one parameter is invalid.");
    }
    EXPECT_FALSE(convertor.Active());
}

TEST(ACMConvertor, StreamedFormatBlocksKeepTheirFirst129Bytes) {
    // A stored block is a 4-byte length followed by the bytes: 4 + 129 = 133.
    TFormatBlock block{};
    block[0] = 7;
    block[128] = 9;
    std::vector<uint8_t> stored;
    WriteFormatBlock(stored, block);
    ASSERT_EQ(stored.size(), 133u);
    TFormatBlock back{};
    EXPECT_EQ(ReadFormatBlock(stored.data(), stored.size(), back), 133u);
    EXPECT_EQ(back, block);

    std::vector<uint8_t> longer(4 + 200, 5);
    PutLE32(longer.data(), 200);
    // All 204 bytes count as read although only 129 are kept, so a caller stepping through a
    // stream lands behind the block.
    EXPECT_EQ(ReadFormatBlock(longer.data(), longer.size(), back), 204u);
    EXPECT_EQ(back[128], 5);
    EXPECT_EQ(ReadFormatBlock(longer.data(), 100, back), 0u); // cut short
}

TEST(ACMWaveFile, RefusesWhatItCannotDecodeWithAtMostOneMessage) {
    Messages messages;
    // With libsndfile refused, these files go to the ACM reader.
    Codecs codecs(false);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool opens;
        bool converts;
    };
    // 3172 bytes make twelve whole blocks of 256 and a last one of 100, so the frame count below
    // also covers a cut block.
    const auto samples = Ramp(1024 * 3 + 100);
    // The data chunk claims 0xFFFFFFFF bytes though only 3172 follow; the expected frame count
    // rests on the bytes that are there.
    auto hugeData =
        WavBuilder().Chunk("fmt ", ImaFmt(1, 8000, 256)).ChunkWithSize("data", 0xFFFFFFFF, samples).File();
    const std::vector<Case> cases = {
        {"block0", WavBuilder().Chunk("fmt ", ImaFmt(1, 8000, 0)).Data(samples).File(), true, false},
        {"hugedata", hugeData, true, true},
        {"fmtsecond",
         WavBuilder().Chunk("LIST", Text("INFO")).Chunk("fmt ", ImaFmt(1, 8000, 256)).Data(samples).File(),
         true, false},
        {"unknown", WavBuilder().Fmt(0x55, 2, 44100, 0).Data(samples).File(), true, false},
    };
    for (const Case& c : cases) {
        messages.texts.clear();
        const std::string name = Scratch(std::string(c.name) + ".wav");
        Save(name, c.file);
        TAudioFileInfo info;
        info.Open(name);
        ASSERT_EQ(info.Opened, c.opens) << c.name;
        EXPECT_EQ(info.ReaderKind, TReaderKind::ACM) << c.name;
        // Opening and decoding are judged apart: the four files open, but only hugedata can be
        // turned into a work file.
        EXPECT_EQ(info.ConvertToWorkFile(Scratch("work.raw"), 32), c.converts) << c.name;
        EXPECT_LE(messages.texts.size(), 1u) << c.name;
        if (c.converts) {
            // The whole blocks give 12 * 505 = 6060 frames and the cut one 1 + (100 - 4) / 4 * 8 =
            // 193, together 6253.
            EXPECT_EQ(info.FrameCount,
                      int64_t(samples.size() / 256 * 505 + 1 + (samples.size() % 256 - 4) / 4 * 8))
                << c.name;
        }
    }
}

TEST(LibSndFileReader, ExtendedInstrumentsGiveTheirLoopAndUnityNote) {
    Codecs codecs;
    // The header of a FastTracker extended instrument, its sample header and 16-bit delta samples.
    auto xi = [](uint8_t relativeNote, uint8_t type, int32_t v1, int32_t v2, int32_t v3, size_t cut = 0) {
        // The instrument header takes 298 bytes and the sample header 40; fields not set below
        // stay 0.
        std::vector<uint8_t> f(298 + 40, 0);
        std::memcpy(f.data(), "Extended Instrument: ", 21);
        f[21 + 22] = 0x1A;
        std::memcpy(&f[21 + 23], "FastTracker v2.00   ", 20);
        f[21 + 43] = 0x02;
        f[21 + 44] = 0x01;
        PutLE16(&f[296], 1);
        // v1 counts 16-bit samples while the field counts bytes, so 100 is stored as 200.
        PutLE32(&f[298], uint32_t(v1 * 2));
        PutLE32(&f[302], uint32_t(v2));
        PutLE32(&f[306], uint32_t(v3));
        f[310] = 64;
        f[312] = type;
        f[313] = 128;
        f[314] = relativeNote;
        std::memcpy(&f[318], "sample", 6);
        f.insert(f.end(), size_t(v1 * 2), 1);
        // A cut of 0 keeps the whole file; 300 ends it two bytes into the sample header.
        if (cut)
            f.resize(cut);
        return f;
    };
    struct Case {
        uint8_t relativeNote, type;
        int32_t v1, v2, v3;
        int unityNote;
        bool loop;
        uint32_t loopType;
    };
    // The type byte matters twice: 0x40 gives loop type 1, and 0x80 gives a loop even where start
    // and end are equal, which type 0 does not.
    const Case cases[] = {
        {0, 0, 100, 10, 50, 48, true, 0},
        {49, 0x40, 100, 10, 50, 60, true, 1},
        {0, 0, 100, 20, 20, 48, false, 0}, // end equal to start: no loop
        {0, 0x80, 100, 20, 20, 48, true, 0},
    };
    const std::string name = Scratch("inst.xi");
    for (const Case& c : cases) {
        Save(name, xi(c.relativeNote, c.type, c.v1, c.v2, c.v3));
        TLibSndFile reader;
        reader.FileName = name;
        reader.Open();
        EXPECT_EQ(reader.SamplerHeader.MIDIUnityNote, c.unityNote);
        ASSERT_EQ(reader.Loops.size(), c.loop ? 1u : 0u);
        if (c.loop) {
            EXPECT_EQ(reader.Loops[0].Start, uint32_t(c.v2));
            EXPECT_EQ(reader.Loops[0].End, uint32_t(c.v3));
            EXPECT_EQ(reader.Loops[0].Type, c.loopType);
        }
    }
    // A cut instrument has no loop information and opens or is refused without harm.
    Messages messages;
    Save(name, xi(0, 0x80, 100, 10, 50, 300));
    TAudioFileInfo info;
    info.Open(name);
    EXPECT_FALSE(info.HasSamplerInfo);
    EXPECT_LE(messages.texts.size(), 1u);
}

TEST(LibSndFileReader, DecodesToFloatOr16BitAndAnEmptyFileToAnEmptyWorkCopy) {
    Codecs codecs;
    const std::string name = Scratch("tone.aiff");
    // Needs sox on the path. 0.1 seconds at 8000 Hz are 800 frames, the base of the sizes below.
    ASSERT_EQ(
        std::system(("sox -D -r 8000 -c 2 -n -b 24 " + name + " synth 0.1 sine 440 2>/dev/null").c_str()), 0);
    TLibSndFile reader;
    ASSERT_GT(reader.LoadFromFile(name), 0);
    EXPECT_EQ(reader.Format().wFormatTag, 0);
    // The reader reports 16 bits although the file was written with 24.
    EXPECT_EQ(reader.Format().wBitsPerSample, 16);
    ASSERT_TRUE(reader.DecodeTo32Bit(Scratch("f.raw")));
    // 800 frames * 2 channels * 4 bytes = 6400; the 16-bit copy below takes half of that.
    EXPECT_EQ(reader.DecodedSize, 800 * 2 * 4);
    reader.Close();
    ASSERT_GT(reader.LoadFromFile(name), 0);
    ASSERT_TRUE(reader.DecodeTo16Bit(Scratch("s.raw")));
    EXPECT_EQ(reader.DecodedSize, 800 * 2 * 2);

    const std::string empty = Scratch("empty.au");
    ASSERT_EQ(std::system(("sox -D -r 8000 -c 1 -n -b 16 " + empty + " trim 0 0 2>/dev/null").c_str()), 0);
    TLibSndFile none;
    // Loading may refuse a file without audio, so the empty work copy is checked only if it
    // succeeded.
    if (none.LoadFromFile(empty) > 0) {
        ASSERT_TRUE(none.DecodeTo32Bit(Scratch("e.raw")));
        EXPECT_EQ(none.DecodedSize, 0);
    }
}

} // namespace
