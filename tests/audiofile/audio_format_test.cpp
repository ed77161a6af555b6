/*
 * Tests the output settings of the program: their binary preset file, the built-in list of common
 * formats, the text descriptions, and the matching of an opened file to a style that can save it.
 * A TAudioFormat holds a record for each style plus the style in use, and all of it goes to disk
 * as one block of fixed size. A style can be chosen only while the library behind it is present;
 * the fixture's Load settles which ones are missing, and messages gathers what the user is told.
 * Tests that need a library style therefore call Load before they set it.
 */
#include "audiofile/audio_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "audiofile/audio_file_info.h"
#include "audiofile/codec_libraries.h"
#include "base/message_boxes.h"
#include "codec_library_fixture.h"
#include "platform/loaded_library.h"
#include "wav_builder.h"

namespace {

// Gives these tests the fixture's Load and messages under a suite name of their own. The names
// passed to Load are the libraries that shall be missing.
class AudioFormatTest : public CodecLibraryFixture {};

int RunSilently(const std::string& command) {
    // The redirection hides what the tool prints; a result of 0 means that the command ran and
    // succeeded.
    return std::system((command + " >/dev/null 2>&1").c_str());
}

uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    // The four bytes from at on must lie inside the vector.
    return GetLE32(b.data() + at);
}

TEST_F(AudioFormatTest, DefaultPresetsFileHasEveryRecordAtItsOffset) {
    TAudioFormat format;
    const std::string name = Scratch("defaults.fmt");
    // Nothing has been set on the object, so the file shows the defaults it was constructed with.
    format.SaveFormats(name);
    const auto bytes = ReadFileBytes(name);
    // The size is asserted first because the checks below index straight into the bytes.
    ASSERT_EQ(bytes.size(), kFormatPresetsSize);
    // Style 0, then tag 1, 2 channels, 44100 as 44 AC 00 00 and 176400 bytes a second as 10 B1 02
    // 00: little-endian, with no padding behind the style byte.
    const std::vector<uint8_t> head{0x00, 0x01, 0x00, 0x02, 0x00, 0x44, 0xAC,
                                    0x00, 0x00, 0x10, 0xB1, 0x02, 0x00};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_EQ(bytes[13], 4);  // PCM block align
    EXPECT_EQ(bytes[15], 16); // PCM bits
    // The ACM block starts with the same PCM format, the rest zero.
    EXPECT_TRUE(std::equal(bytes.begin() + 1, bytes.begin() + 19, bytes.begin() + 19));
    // The ACM block fills bytes 19 to 147, 129 in all, of which the format takes the first 18.
    EXPECT_TRUE(std::all_of(bytes.begin() + 37, bytes.begin() + 148, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(LE32(bytes, 148), 0u);     // BladeEnc: MP3
    EXPECT_EQ(LE32(bytes, 152), 44100u); // its rate
    // The records are packed, so a field can stand at an odd offset such as this one.
    EXPECT_EQ(GetLE16(bytes.data() + 157), 128);
    EXPECT_EQ(LE32(bytes, 163), 256u); // LAME kind
    EXPECT_EQ(LE32(bytes, 167), 1u);   // structure version
    EXPECT_EQ(LE32(bytes, 171), 327u); // structure size
    EXPECT_EQ(LE32(bytes, 175), 44100u);
    EXPECT_EQ(LE32(bytes, 187), 128u); // bit rate
    EXPECT_EQ(LE32(bytes, 191), 320u); // maximum bit rate
    EXPECT_EQ(LE32(bytes, 199), 1u);   // MPEG version
    EXPECT_EQ(LE32(bytes, 235), 2u);   // VBR quality
    // The Vorbis record starts at 494 and the libsndfile record 260 bytes later at 754; the number
    // added is the offset inside the record.
    EXPECT_EQ(LE32(bytes, 494 + 8), 4u);
    EXPECT_EQ(LE32(bytes, 494 + 12), 2u);
    EXPECT_EQ(LE32(bytes, 494 + 16), 44100u);
    float quality;
    // The bytes are copied out because a float cannot properly be read in place from a vector of
    // bytes.
    std::memcpy(&quality, &bytes[494 + 36], 4);
    EXPECT_FLOAT_EQ(quality, 0.4f);
    EXPECT_EQ(LE32(bytes, 754 + 8), 44100u);    // libsndfile rate after the 64-bit frame count
    EXPECT_EQ(LE32(bytes, 754 + 12), 2u);       // channels
    EXPECT_EQ(LE32(bytes, 754 + 16), 0x10002u); // WAV, 16-bit PCM
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudioFormatTest, PresetsComeBackAsTheyWereSaved) {
    // Without its library the LAME style set below would fall back to PCM, and the file would
    // store that instead.
    Load();
    TAudioFormat saved;
    // The four entries belong to LAME, Vorbis, libsndfile and PCM, so four records differ from
    // their defaults at once. The last one leaves the style at PCM, which SetStyle then changes
    // without touching the records.
    saved.SetCommonFormat(17);
    saved.SetCommonFormat(23);
    saved.SetCommonFormat(26);
    saved.SetCommonFormat(10);
    saved.SetStyle(kStyleLameMP3);
    saved.BladeConfig.Mode = 3;
    // Bytes in the areas without named fields must survive too, so saving and loading may not
    // rebuild a record from its named fields alone.
    saved.LameConfig.Reserved[236] = 0x5A;
    saved.VorbisConfig.Unused[219] = 0xA5;
    const std::string name = Scratch("round.fmt");
    saved.SaveFormats(name);
    TAudioFormat loaded;
    loaded.LoadFormats(name);
    EXPECT_EQ(loaded.PresetBytes(), saved.PresetBytes());
    EXPECT_EQ(loaded.Style, kStyleLameMP3);
    EXPECT_EQ(loaded.LameConfig.SampleRate, 22050u);
    EXPECT_EQ(loaded.PCMFormat.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudioFormatTest, CommonFormatsSetTheirStyleAndRecord) {
    Load();
    struct Case {
        int index;
        uint8_t style;
        const char* extension;
        WAVEFORMATEX output; // the fields that matter: tag, channels, rate, bits
    };
    // For the LAME entries the output format carries the encoder's mode in place of the channels
    // and the bit rate in place of the bits: entry 14 gives 3 and 192. Entries 8 and 12 both have
    // 32 bits and are told apart by the tag, 1 for integers and 3 for floats.
    const Case cases[] = {
        {0, kStylePCM, ".wav", {1, 2, 44100, 0, 0, 16, 0}},
        {5, kStylePCM, ".wav", {1, 1, 11025, 0, 0, 16, 0}},
        {7, kStylePCM, ".wav", {1, 2, 192000, 0, 0, 24, 0}},
        {8, kStylePCM, ".wav", {1, 2, 44100, 0, 0, 32, 0}},
        {12, kStylePCM, ".wav", {3, 1, 192000, 0, 0, 32, 0}},
        {14, kStyleLameMP3, ".mp3", {0, 3, 44100, 0, 0, 192, 0}},
        {17, kStyleLameMP3, ".mp3", {0, 0, 22050, 0, 0, 64, 0}},
        {20, kStyleOggVorbis, ".ogg", {0, 1, 44100, 0, 0, 16, 0}},
        {23, kStyleOggVorbis, ".ogg", {0, 2, 22050, 0, 0, 16, 0}},
        {25, kStyleSndFile, ".aiff", {0, 2, 44100, 0, 0, 16, 0}},
        {28, kStyleSndFile, ".au", {0, 2, 44100, 0, 0, 16, 0}},
        {29, kStyleSndFile, ".voc", {0, 2, 44100, 0, 0, 16, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CommonFormatName(c.index));
        TAudioFormat format;
        format.SetCommonFormat(c.index);
        EXPECT_EQ(format.Style, c.style);
        EXPECT_EQ(format.DefaultExtension(), c.extension);
        WAVEFORMATEX out{};
        format.GetOutputFormat(out);
        EXPECT_EQ(out.wFormatTag, c.output.wFormatTag);
        EXPECT_EQ(out.nChannels, c.output.nChannels);
        EXPECT_EQ(out.nSamplesPerSec, c.output.nSamplesPerSec);
        EXPECT_EQ(out.wBitsPerSample, c.output.wBitsPerSample);
    }
    TAudioFormat lame;
    // A value set beforehand shows what an entry does with the rest of its record: LAME starts
    // again from the defaults, while Vorbis below keeps what the entry does not set.
    lame.LameConfig.Quality = 9;
    lame.SetCommonFormat(13);
    EXPECT_EQ(lame.LameConfig.MaxBitRate, 320u);
    EXPECT_EQ(lame.LameConfig.Preset, 2u);
    EXPECT_EQ(lame.LameConfig.Quality, 0) << "the record starts from its defaults";
    TAudioFormat vorbis;
    vorbis.VorbisConfig.Spare[3] = 7;
    vorbis.SetCommonFormat(19);
    EXPECT_FLOAT_EQ(vorbis.VorbisConfig.Quality, 0.9f);
    EXPECT_EQ(vorbis.VorbisConfig.Spare[3], 7) << "bytes the entry does not name keep their values";
    EXPECT_EQ(CommonFormatName(0), "Wav 16 Bit 44100hz ( Compact Disc Format )");
    EXPECT_EQ(CommonFormatName(29), "Voc 16 Bit Stereo 44100Hz");

    TAudioFormat untouched;
    const auto before = untouched.PresetBytes();
    // The entries run from 0 to 29; an index just outside on either side changes no byte and tells
    // nothing.
    untouched.SetCommonFormat(-1);
    untouched.SetCommonFormat(30);
    EXPECT_EQ(untouched.PresetBytes(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudioFormatTest, AStyleWithoutItsLibraryIsToldAndBecomesPCM) {
    // Three missing libraries cover four styles, since both MP3 styles need libmp3lame.
    Load({"libmp3lame.so.0", "libvorbisfile.so.3", "libsndfile.so.1"});
    const std::pair<uint8_t, std::string> cases[] = {
        {kStyleBladeMP3, "libmp3lame.so.0 is not present or not in the proper directory."},
        {kStyleLameMP3, "libmp3lame.so.0 is not present or not in the proper directory."},
        {kStyleOggVorbis, "libvorbisfile.so.3 is not present or not in the proper directory."},
        {kStyleSndFile, "libsndfile.so.1 is not present or not in the proper directory."},
    };
    for (const auto& [style, text] : cases) {
        // Cleared for each style, so that the comparison below demands exactly one message.
        messages.clear();
        TAudioFormat format;
        format.SetStyle(style);
        EXPECT_EQ(format.Style, kStylePCM);
        EXPECT_EQ(messages, std::vector<std::string>{text});
    }
    messages.clear();
    TAudioFormat format;
    format.SetStyle(kStyleACM); // the codec layer is the program's own
    EXPECT_EQ(format.Style, kStyleACM);
    // A number that belongs to no style is kept as it is and brings no message; only its
    // description shows that it is unknown.
    format.SetStyle(9);
    EXPECT_EQ(format.Style, 9);
    EXPECT_EQ(format.StyleDescription(), "Style unknown");
    EXPECT_TRUE(messages.empty());

    // The entry's settings still go to the record of its style.
    format.SetCommonFormat(25);
    EXPECT_EQ(format.Style, kStylePCM);
    EXPECT_EQ(format.SndInfo.Format, 0x20002);
    // The extension follows the style in force, now PCM, and not the AIFF settings that have just
    // gone into SndInfo.
    EXPECT_EQ(format.DefaultExtension(), ".wav");
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AudioFormatTest, LoadedPresetsCheckTheLibraryOfTheirStyleAlsoWhenItIsCurrent) {
    Load();
    TAudioFormat saved;
    saved.SetStyle(kStyleLameMP3);
    const std::string name = Scratch("lame.fmt");
    saved.SaveFormats(name);
    // This object already has the style that the file names. A check made only when the style
    // changes would miss the absent library here.
    TAudioFormat current;
    current.SetStyle(kStyleLameMP3);
    ASSERT_EQ(current.Style, kStyleLameMP3);

    // The library goes away only after the file was saved and current was set up, so both still
    // name a style that has become unusable.
    Load({"libmp3lame.so.0"});
    TAudioFormat fresh;
    for (TAudioFormat* format : {&current, &fresh}) {
        messages.clear();
        format->LoadFormats(name);
        EXPECT_EQ(format->Style, kStylePCM);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"libmp3lame.so.0 is not present or not in the proper directory."});
    }
}

TEST_F(AudioFormatTest, StoredExtraSizesAreClampedToTheirBlocks) {
    TAudioFormat format;
    auto bytes = format.PresetBytes();
    // The extra size stands 16 bytes into a format. The PCM record is just the 18 bytes of the
    // format with no room behind them, so the 500 stored here must come back as 0.
    PutLE16(&bytes[1 + 16], 500);     // PCM format
    PutLE16(&bytes[19 + 16], 0xFFFF); // ACM format block
    TAudioFormat loaded;
    loaded.ReadPresetBytes(bytes.data(), bytes.size());
    EXPECT_EQ(loaded.PCMFormat.cbSize, 0);
    // Of the 129 bytes of the block the format takes 18, which leaves 111 for extra data; 0xFFFF
    // is cut down to that.
    EXPECT_EQ(GetLE16(loaded.ACMFormatBlock.data() + 16), kFormatBlockSize - 18);
    // 32 is within the 111 bytes and stays as it is.
    PutLE16(&bytes[19 + 16], 32);
    loaded.ReadPresetBytes(bytes.data(), bytes.size());
    EXPECT_EQ(GetLE16(loaded.ACMFormatBlock.data() + 16), 32);
}

TEST_F(AudioFormatTest, ShortMissingAndUnreadablePresetFiles) {
    Load();
    TAudioFormat format;
    format.SetCommonFormat(19);
    // A file that does not exist is passed over in silence and leaves the settings alone.
    format.LoadFormats(Scratch("none.fmt"));
    EXPECT_EQ(format.Style, kStyleOggVorbis);

    // A file that ends inside the PCM format: the style and the format's first fields are read.
    TAudioFormat other;
    other.SetCommonFormat(3);
    const std::string shortName = Scratch("short.fmt");
    auto bytes = other.PresetBytes();
    // Nine bytes hold the style (1), the tag (2), the channels (2) and the rate (4), and end just
    // before the bytes per second.
    bytes.resize(9);
    Save(shortName, bytes);
    format.LoadFormats(shortName);
    EXPECT_EQ(format.Style, kStylePCM);
    EXPECT_EQ(format.PCMFormat.nChannels, 1);
    EXPECT_EQ(format.PCMFormat.nSamplesPerSec, 22050u);
    // 176400 is the default 44100 * 4, kept although the rate now reads 22050: nothing is worked
    // out again from the fields that were read.
    EXPECT_EQ(format.PCMFormat.nAvgBytesPerSec, 176400u) << "the fields past the end keep their values";
    EXPECT_FLOAT_EQ(format.VorbisConfig.Quality, 0.9f);
    EXPECT_TRUE(messages.empty());

    // A folder exists but cannot be read as a file, so unlike the missing file above it brings a
    // message. The settings must come through the failed read unchanged.
    const std::string folder = Scratch("folder.fmt");
    std::filesystem::create_directories(folder);
    const auto before = format.PresetBytes();
    format.LoadFormats(folder);
    EXPECT_EQ(messages, std::vector<std::string>{"Error reading Formats"});
    EXPECT_EQ(format.PresetBytes(), before);

    messages.clear();
    // The folder above the file does not exist, so the file cannot be created.
    format.SaveFormats(Scratch("no/such/folder.fmt"));
    EXPECT_EQ(messages, std::vector<std::string>{"Error saving formats"});
}

TEST(NearestMP3Rate, PicksTheNearerNeighbourOfTheList) {
    // Many pairs sit next to a midpoint. Between 8000 and 11025 it is 9512.5, so 9512 goes down
    // and 9513 up; 28000 lies exactly between 24000 and 32000 and goes up. Rates beyond the ends
    // of the list, even a negative one, get the nearest end.
    const std::pair<int, int> cases[] = {{7000, 8000},   {8000, 8000},   {9512, 8000},   {9513, 11025},
                                         {27999, 24000}, {28000, 32000}, {30000, 32000}, {44000, 44100},
                                         {44100, 44100}, {47999, 48000}, {50000, 48000}, {-5, 8000}};
    for (auto [rate, nearest] : cases)
        EXPECT_EQ(NearestMP3Rate(rate), nearest) << rate;
}

TEST_F(AudioFormatTest, DescriptionsReadTheSummaryOfEachStyle) {
    Load();
    TAudioFormat format;
    EXPECT_EQ(format.DescribeFormatLine(), "PCM Audio 44100 hz , 16 bit , Stereo .");
    // The line already there shows that DescribeFormat appends, which is why lines is cleared
    // before each later call.
    std::vector<std::string> lines{"kept"};
    format.DescribeFormat(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "Format :- PCM Audio", "Samplerate :- 44100",
                                               "Channels :- Stereo = 2", "Bits :- 16", "Format Size :- 0"}));

    format.SetCommonFormat(18);
    EXPECT_EQ(format.DescribeFormatLine(), "MP3 64 kb/s , 22050 hz , Mono");
    lines.clear();
    format.DescribeFormat(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Format :- MP3", "Samplerate :- 22050", "Channels :- Mono",
                                               "KBPS :- 64"}));
    // A resample rate adds a line behind the samplerate and so moves the channels to index 3.
    format.LameConfig.ResampleRate = 16000;
    format.LameConfig.Mode = 1;
    lines.clear();
    format.DescribeFormat(lines);
    EXPECT_EQ(lines[2], "ReSampled To :- 16000");
    EXPECT_EQ(lines[3], "Channels :- Joint Stereo");
    format.SetStyle(kStyleBladeMP3);
    format.BladeConfig.Mode = 1; // BladeEnc has no joint stereo
    EXPECT_EQ(format.DescribeFormatLine(), "MP3 128 kb/s , 44100 hz , Bad Channels");

    format.SetCommonFormat(21);
    EXPECT_EQ(format.DescribeFormatLine(), "Ogg Vorbis 0.40 quality 44100 hz , Stereo");
    // With 6 channels a warning takes the place of the channel line, and the quality still
    // follows.
    format.VorbisConfig.Channels = 6;
    lines.clear();
    format.DescribeFormat(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Format :- Ogg Vorbis", "Samplerate :- 44100",
                                               "Possible Bad Channel Count In Format", "Quality :- 0.40"}));

    format.SetCommonFormat(25);
    // The name comes from libsndfile, so only its AIFF part and the extension in brackets are
    // checked; the expected texts below then reuse it.
    const std::string aiff = SndFileFormatName(format.SndInfo);
    EXPECT_NE(aiff.find("AIFF"), std::string::npos);
    EXPECT_EQ(aiff.substr(aiff.size() - 6), "(aiff)");
    EXPECT_EQ(format.DescribeFormatLine(), aiff + ", 44100hz, Stereo");
    // For this style 3 channels bring no warning; their line is simply left out.
    format.SndInfo.Channels = 3;
    lines.clear();
    format.DescribeFormat(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Format:- " + aiff, "Samplerate :- 44100"}));
    format.SndInfo.Format = 0x7FFF0000;
    EXPECT_EQ(format.DefaultExtension(), "Unknown");

    format.SetStyle(kStyleACM);
    // The format tag is the first two bytes of the block, so this turns it into one that has no
    // name.
    PutLE16(format.ACMFormatBlock.data(), 0x7777);
    EXPECT_EQ(format.DescribeFormatLine(), "ACM Format Tag not recognized : ACM Format Details not known");

    // Unlike DescribeFormat, this call replaces what the list held.
    std::vector<std::string> names{"old"};
    TAudioFormat::FillStyleNames(names);
    EXPECT_EQ(names,
              (std::vector<std::string>{"PCM", "ACM WAV", "BLADE MP3", "LAME MP3", "OGG VORBIS", "OTHER"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudioFormatTest, WithoutLibSndFileItsFormatNamesAreUnknown) {
    Load({"libsndfile.so.1"});
    TSndInfoRecord aiff;
    // AIFF with 16-bit PCM, the same value that common format 25 sets.
    aiff.Format = 0x20002;
    EXPECT_EQ(SndFileExtension(aiff), "Unknown");
    EXPECT_EQ(SndFileFormatName(aiff), "Unknown");
}

TEST_F(AudioFormatTest, OpenedFilesAreMatchedToTheStyleThatSavesThemBack) {
    const std::string wav = Scratch("match.wav"), mp3 = Scratch("match.mp3"), ogg = Scratch("match.ogg"),
                      aiff = Scratch("match.aiff"), ima = Scratch("match_ima.wav");
    // The other files are made from this mono WAV at 22050 Hz, so the matches are checked against
    // that rate. sox, lame and oggenc must be on the path.
    ASSERT_EQ(RunSilently("sox -D -r 22050 -c 1 -n -b 16 " + wav + " synth 0.3 sine 440"), 0);
    ASSERT_EQ(RunSilently("lame --quiet -b 40 " + wav + " " + mp3), 0);
    ASSERT_EQ(RunSilently("oggenc -Q " + wav + " -o " + ogg), 0);
    ASSERT_EQ(RunSilently("sox -D " + wav + " " + aiff), 0);
    ASSERT_EQ(RunSilently("sox -D " + wav + " -e ima-adpcm " + ima), 0);

    Load();
    // The same format object is handed in again and again, so a match has to replace the style
    // that the one before it left.
    auto match = [](const std::string& name, TAudioFormat& format) {
        TAudioFileInfo info;
        info.Open(name);
        EXPECT_TRUE(info.Opened) << name;
        return format.MatchFileFormat(info);
    };
    TAudioFormat format;
    ASSERT_TRUE(match(mp3, format));
    EXPECT_EQ(format.Style, kStyleLameMP3);
    // A matched MP3 gets the structure size 331, while the defaults carry 327.
    EXPECT_EQ(format.LameConfig.StructSize, 331u);
    EXPECT_EQ(format.LameConfig.SampleRate, 22050u);
    EXPECT_EQ(format.LameConfig.Mode, 3u);
    EXPECT_EQ(format.LameConfig.BitRate, 40u);
    EXPECT_EQ(format.DefaultExtension(), ".mp3");

    ASSERT_TRUE(match(ogg, format));
    EXPECT_EQ(format.Style, kStyleOggVorbis);
    EXPECT_EQ(format.VorbisConfig.Field3, 260u);
    EXPECT_EQ(format.VorbisConfig.Channels, 1u);
    EXPECT_EQ(format.VorbisConfig.SampleRate, 22050u);
    EXPECT_FLOAT_EQ(format.VorbisConfig.Quality, 0.4f);

    ASSERT_TRUE(match(aiff, format));
    EXPECT_EQ(format.Style, kStyleSndFile);
    // The upper half of the number is the file type, 0x20000 for AIFF; the sample encoding in the
    // lower half is left open.
    EXPECT_EQ(format.SndInfo.Format & 0xFFFF0000, 0x20000);
    EXPECT_EQ(format.DefaultExtension(), ".aiff");

    ASSERT_TRUE(match(wav, format));
    EXPECT_EQ(format.Style, kStylePCM);
    EXPECT_EQ(format.PCMFormat.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.PCMFormat.nChannels, 1);

    Load({"libsndfile.so.1"}); // compressed WAVs then go to the codec layer
    ASSERT_TRUE(match(ima, format));
    EXPECT_EQ(format.Style, kStyleACM);
    EXPECT_EQ(GetLE16(format.ACMFormatBlock.data()), 0x11);
    // A position of 0 means that the line starts with this name.
    EXPECT_EQ(format.DescribeFormatLine().find("IMA ADPCM"), 0u) << format.DescribeFormatLine();

    Load({"libmp3lame.so.0"}); // the MP3 decodes, but there is no encoder to save it with
    const auto before = format.PresetBytes();
    // The file still opens, which match checks itself, but the answer is false and the settings
    // keep their bytes without a message.
    EXPECT_FALSE(match(mp3, format));
    EXPECT_EQ(format.PresetBytes(), before);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudioFormatTest, TheFormatDialogAnswersThroughItsSeam) {
    TAudioFormat format;
    // With no handler installed there is no dialog to answer, and the result is false.
    EXPECT_FALSE(format.Execute());
    // The handler works on the caller's own object, so what it sets is still there after Execute
    // returns; entry 1 is mono.
    const auto previous = SetAudioFormatDialogHandler({[](TAudioFormat& f) {
        f.SetCommonFormat(1);
        return true;
    }});
    EXPECT_TRUE(format.Execute());
    EXPECT_EQ(format.PCMFormat.nChannels, 1);
    // The handler is shared by the whole process, so the former one is put back for later tests.
    SetAudioFormatDialogHandler(previous);
}

} // namespace
