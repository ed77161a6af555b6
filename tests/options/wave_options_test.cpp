/*
 * Checks where the wave options get their values: from the load defaults, from the INI file and
 * from the setters and schemes. Constructing an options object loads it, so the tests write the
 * file first, by hand or with Save, and then build a new object to see what comes back. The
 * fixture sets up the folders before each test body, because the INI file and the notice are found
 * through global paths. CreateWaveOptions does the same loading for the shared gWaveOptions object
 * and also writes the notice.
 */
#include "options/wave_options.h"

#include "base/folders.h"
#include "platform/ini_file.h"
#include "support/test_env.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// The folders of one test are not those of the next.
const bool kFreshFoldersForWaveOptionsTest = sw::test::ResetBeforeEveryTest(ForgetFolders);

// The fields of the options' packed format record, copied out: EXPECT_EQ takes its arguments by
// reference, and a reference into a packed record may be misaligned.
struct FormatFields {
    int tag, channels, rate, bytesPerSec, blockAlign, bits;
};
FormatFields FieldsOf(const WAVEFORMATEX& f) {
    // The two 32-bit unsigned fields need a cast because a braced list refuses a narrowing
    // conversion; the 16-bit ones fit an int as they are.
    return {f.wFormatTag,           f.nChannels,   int(f.nSamplesPerSec),
            int(f.nAvgBytesPerSec), f.nBlockAlign, f.wBitsPerSample};
}

class WaveOptions : public testing::Test {
protected:
    void SetUp() override {
        InitAppPaths();
        SetAudioPaths();
    }
    std::string IniName() const { return gSystemDir + kOptionsIniFileName; }
    // The temporary stream replaces the old contents and closes at the end of the statement, so
    // the text is on disk before an options object reads it.
    void WriteIni(const std::string& text) const { std::ofstream(IniName()) << text; }
};

TEST_F(WaveOptions, FreshInstallationStartsWithTheLoadDefaultsAndWritesTheNotice) {
    CreateWaveOptions();
    const auto& o = *gWaveOptions;
    EXPECT_EQ(o.WaveColor, 16777215u);
    EXPECT_EQ(o.MarkerLineColor, 0u);
    EXPECT_EQ(o.MajorLineColor, 12632256u);
    EXPECT_EQ(o.MinorLineColor, 16777215u);
    EXPECT_EQ(o.BackgroundColor, RGBColor(17, 19, 89));
    EXPECT_EQ(o.FadeColor, RGBColor(47, 37, 231));
    EXPECT_EQ(o.FontColor, 16777215u);
    EXPECT_EQ(o.GraphicRes, 5);
    EXPECT_TRUE(o.AllowFade);
    EXPECT_EQ(o.GraphicInterpolate, 1);
    EXPECT_EQ(o.PlayInterpolation, 2);
    EXPECT_EQ(o.RecordMode, 0); // Insert, where SetDefaults gives Replace
    EXPECT_FALSE(o.DragSelection);
    EXPECT_TRUE(o.AudioUndoEnabled);
    EXPECT_EQ(o.AudioUndoLimit, 3);
    EXPECT_FALSE(o.PCMDirect);
    EXPECT_EQ(o.OfflineBits, 32);
    EXPECT_EQ(o.PeakBlockCoarse, 32768);
    EXPECT_EQ(o.PeakBlockMedium, 8192);
    EXPECT_EQ(o.PeakBlockFine, 256);
    const auto format = FieldsOf(o.NewFormat);
    EXPECT_EQ(format.tag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.rate, 44100);
    EXPECT_EQ(format.bits, 16);
    EXPECT_EQ(format.blockAlign, 4);

    std::ifstream notice(gAudioTempDir + kNoticeFileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(notice)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "DO NOT DELETE OR EDIT ANYTHING IN THIS DIRECTORY WHILE Sonwick IS ACTIVE\r\n");
    // Loading alone leaves no INI file behind; the values above come from the defaults.
    EXPECT_FALSE(std::filesystem::exists(IniName()));
    FreeWaveOptions();
    EXPECT_FALSE(gWaveOptions);
}

TEST_F(WaveOptions, SavedValuesRoundTripExceptDragSelection) {
    {
        TVandraWaveOptions o;
        // The scheme goes first: a scheme may also set the resolution, as the white one does with
        // 5, and would overwrite the 7 set next.
        o.SetGrayScheme();
        o.SetGraphicRes(7);
        o.SetAllowFade(false);
        o.SetGraphicInterpolate(0);
        o.SetPlayInterpolation(3);
        o.SetRecordMode(2);
        o.SetDragSelection(true);
        o.SetPCMDirect(true);
        o.SetOfflineBits(16);
        o.SetAudioUndoEnabled(false);
        o.SetAudioUndoLimit(17);
        MakeWaveFormat(1, 96000, 24, o.NewFormat);
        o.Save();
    }
    TVandraWaveOptions o;
    // Also loads the saved file, but then sets the gray colours itself, so it gives the expected
    // colours even if loading them into o had failed.
    TVandraWaveOptions gray;
    gray.SetGrayScheme();
    EXPECT_EQ(o.WaveColor, gray.WaveColor);
    EXPECT_EQ(o.MarkerLineColor, RGBColor(255, 255, 244));
    EXPECT_EQ(o.MajorLineColor, gray.MajorLineColor);
    EXPECT_EQ(o.MinorLineColor, gray.MinorLineColor);
    EXPECT_EQ(o.BackgroundColor, RGBColor(90, 90, 90));
    EXPECT_EQ(o.FadeColor, gray.FadeColor);
    EXPECT_EQ(o.FontColor, gray.FontColor);
    EXPECT_EQ(o.GraphicRes, 7);
    EXPECT_FALSE(o.AllowFade);
    EXPECT_EQ(o.GraphicInterpolate, 0);
    EXPECT_EQ(o.PlayInterpolation, 3);
    EXPECT_EQ(o.RecordMode, 2);
    EXPECT_FALSE(o.DragSelection);
    // The value did reach the file as true; it is the load that leaves DragSelection false.
    EXPECT_TRUE(TIniFile(IniName()).ReadBool("MOUSE", "DRAGSELECTION", false));
    EXPECT_TRUE(o.PCMDirect);
    EXPECT_EQ(o.OfflineBits, 16);
    EXPECT_FALSE(o.AudioUndoEnabled);
    EXPECT_EQ(o.AudioUndoLimit, 17);
    const auto format = FieldsOf(o.NewFormat);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.rate, 96000);
    EXPECT_EQ(format.bits, 24);
    EXPECT_EQ(format.blockAlign, 3);
    // One channel of 24 bits makes 3 bytes a frame, and 96000 * 3 = 288000.
    EXPECT_EQ(format.bytesPerSec, 288000);
}

TEST_F(WaveOptions, StoredValuesAreCheckedOnLoad) {
    struct Case {
        const char* format;
        int channels, rate, bits;
    };
    // Each field falls back by itself: in the fourth row the channels and the rate are refused,
    // yet $20 is read as hexadecimal 32 and kept. The last two rows show that the rate limits 1000
    // and 192000 are themselves allowed, while 999 and 192001 give 44100.
    const Case cases[] = {
        {"NCHANNELS=1\n", 1, 44100, 16},
        {"NCHANNELS=3\nNSAMPLESPERSEC=192001\nWBITSPERSAMPLE=12\n", 2, 44100, 16},
        {"NCHANNELS=0\nNSAMPLESPERSEC=999\nWBITSPERSAMPLE=0\n", 2, 44100, 16},
        {"NCHANNELS=x\nNSAMPLESPERSEC=-44100\nWBITSPERSAMPLE=$20\n", 2, 44100, 32},
        {"NSAMPLESPERSEC=1000\nWBITSPERSAMPLE=8\n", 2, 1000, 8},
        {"NSAMPLESPERSEC=192000\n", 2, 192000, 16},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[NEW_FORMAT]\n") + c.format);
        const auto format = FieldsOf(TVandraWaveOptions().NewFormat);
        EXPECT_EQ(format.tag, WAVE_FORMAT_PCM) << c.format;
        EXPECT_EQ(format.channels, c.channels) << c.format;
        EXPECT_EQ(format.rate, c.rate) << c.format;
        EXPECT_EQ(format.bits, c.bits) << c.format;
        EXPECT_EQ(format.blockAlign, c.channels * c.bits / 8) << c.format;
    }

    WriteIni("[Sonwick]\nAUDIOUNDOLIMIT=1\n[WAVEPLAY]\nRECORDMODE=258\n");
    // An undo limit out of range moves to the nearest bound, 2 or 50, and not to the default of 3.
    EXPECT_EQ(TVandraWaveOptions().AudioUndoLimit, 2);
    // 258 is 256 + 2, so 2 remains.
    EXPECT_EQ(TVandraWaveOptions().RecordMode, 2); // the low byte
    WriteIni("[sonwick]\naudioundolimit=99\n");
    TVandraWaveOptions o;
    EXPECT_EQ(o.AudioUndoLimit, 50);
    o.Save();
    // Save writes the limited value, so the 99 in the file is replaced by 50.
    EXPECT_EQ(TIniFile(IniName()).ReadInteger("Sonwick", "AUDIOUNDOLIMIT", 0), 50);
}

TEST_F(WaveOptions, SchemesChangeOnlyColoursAndResolution) {
    TVandraWaveOptions o;
    // Any value other than 5 will do: it shows that the scheme sets the resolution and does not
    // just leave it.
    o.SetGraphicRes(9);
    const auto before = o;
    o.SetWhiteScheme();
    EXPECT_EQ(o.GraphicRes, 5);
    EXPECT_EQ(o.WaveColor, RGBColor(80, 80, 80));
    EXPECT_EQ(o.BackgroundColor, RGBColor(245, 245, 245));
    EXPECT_EQ(o.FontColor, RGBColor(0, 0, 0));
    EXPECT_EQ(o.AllowFade, before.AllowFade);
    EXPECT_EQ(o.RecordMode, before.RecordMode);
    EXPECT_EQ(o.AudioUndoLimit, before.AudioUndoLimit);
    o.SetGreenScheme();
    EXPECT_EQ(o.FadeColor, RGBColor(0, 128, 0));
    EXPECT_EQ(o.MinorLineColor, RGBColor(128, 128, 128));
    o.SetDefaults();
    // SetDefaults differs here from a load without a file, which gives record mode 0 and no drag
    // selection.
    EXPECT_EQ(o.RecordMode, 1);
    EXPECT_TRUE(o.DragSelection);
    EXPECT_EQ(o.BackgroundColor, RGBColor(17, 19, 89));
}

TEST_F(WaveOptions, AMissingTemporaryFolderDoesNotStopTheOptions) {
    // SetUp has already chosen this folder, so the path is still set when CreateWaveOptions comes
    // to write its notice there.
    std::filesystem::remove_all(gAudioTempDir);
    WriteIni("[Sonwick]\nAUDIOUNDOLIMIT=9\n");
    CreateWaveOptions();
    ASSERT_TRUE(gWaveOptions);
    EXPECT_EQ(gWaveOptions->AudioUndoLimit, 9);
}

TEST_F(WaveOptions, DialogsComeFromTheWindowLayer) {
    TVandraWaveOptions o;
    // Without a registered dialog the answer is false; afterwards it is whatever the first
    // callback returns.
    EXPECT_FALSE(o.ShowOptionsDialog());
    int abouts = 0;
    SetOptionsDialogs({[] { return true; }, [&] { ++abouts; }});
    EXPECT_TRUE(o.ShowOptionsDialog());
    o.ShowAbout();
    EXPECT_EQ(abouts, 1);
    // The second callback holds a reference to the local counter, so it must be gone before the
    // test returns.
    SetOptionsDialogs({});
}

} // namespace
