// The commands that ask for a value, chosen from the frame's menus and answered in the program's
// input box through its widgets.
#include <QMenu>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

#include "base/ini_helpers.h"
#include "document/edit_commands.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "program_fixture.h"
#include "shell/ui/main_form.h"
#include "shell/ui/startup_window.h"
#include "support/modal_dialog.h"

namespace {

// 44100 frames are exactly 300 periods of 147, so the sine ends on a whole period.
constexpr int kFrames = 44100;
// 300 Hz: ten milliseconds hold three whole periods.
constexpr int kPeriod = 147;
constexpr double kAmplitude = 0.25;

std::vector<int16_t> Sine() {
    std::vector<int16_t> samples;
    for (int i = 0; i < kFrames; ++i) {
        samples.push_back(
            int16_t(std::lround(kAmplitude * 32767 * std::sin(2 * std::numbers::pi * i / kPeriod))));
    }
    return samples;
}

// One second of a sine in a mono document of the program, started with every service it
// installs; the frame shows.
class InputBoxCommandsTest : public ProgramTest {
protected:
    // A fatal failure here keeps googletest from running the test's body, so the tests use
    // document without checking it again. The samples are read before any command and serve as the
    // reference for what it did.
    void SetUp() override {
        ASSERT_TRUE(StartAsProgram());
        Frame().show();
        ASSERT_TRUE(Frame().OpenFile(Wav16("sine.wav", Sine(), 1)));
        document = Frame().ActiveDocument();
        ASSERT_NE(document, nullptr);
        original = Samples(*document);
        ASSERT_EQ(original.size(), size_t(kFrames));
    }

    TWaveFileObject* document = nullptr;
    std::vector<float> original;
};

TEST_F(InputBoxCommandsTest, SpeedTwoHalvesTheSineAndDoublesItsPitch) {
    document->SelectAll();
    // The answer is set up before the command is chosen, since the box opens and is answered while
    // Choose runs.
    AnswerInputBox("2");
    Choose(*Frame().Edit1, "Speed");
    EXPECT_EQ(inputBoxShown, (std::vector<std::string>{"Speed", "Enter speed ( 0.25 - 4 )", "1"}));
    const std::vector<float> result = Samples(*document);
    EXPECT_NEAR(double(result.size()), kFrames / 2, 2);
    // At twice the speed, frame n should hold what stood at 2n. The four partners lie 89, 10, 0
    // and 16 frames into a period, so different parts of the wave are compared; the largest,
    // 40000, is still inside the original.
    for (size_t frame : {size_t(1000), size_t(5003), size_t(11025), size_t(20000)}) {
        ASSERT_LT(frame, result.size());
        EXPECT_NEAR(result[frame], original[2 * frame], 0.01) << frame;
    }
    EXPECT_EQ(UndoSteps(*document), std::vector<std::string>{"Speed"});
}

TEST_F(InputBoxCommandsTest, RepeatThreeTimesAppendsThreeCopiesOfTheSelection) {
    // The selection is the 147 frames from 1000 up to but not including 1147. It stays in place
    // and three copies follow it, so the result has 44100 + 3 * 147 = 44541 frames.
    document->SetLoop(1000, 1000 + kPeriod);
    AnswerInputBox("3", TInputClose::OkButton);
    Choose(*Frame().Edit1, "Repeat");
    EXPECT_EQ(inputBoxShown, (std::vector<std::string>{"Repeat Count", "Enter repeat count", "1"}));
    std::vector<float> expected(original.begin(), original.begin() + 1000 + kPeriod);
    for (int copy = 0; copy < 3; ++copy) {
        expected.insert(expected.end(), original.begin() + 1000, original.begin() + 1000 + kPeriod);
    }
    expected.insert(expected.end(), original.begin() + 1000 + kPeriod, original.end());
    const std::vector<float> result = Samples(*document);
    ASSERT_EQ(result.size(), expected.size());
    // Copied samples are not computed anew, so they must match exactly.
    EXPECT_TRUE(result == expected);
    EXPECT_EQ(UndoSteps(*document), std::vector<std::string>{"Repeat"});
    EXPECT_EQ(IniReadString("SonwikOptions", "REPEATCMDCOUNT", ""), "3");
}

TEST_F(InputBoxCommandsTest, XFadeLoopBlendsTheLoopsEndIntoWhatPrecedesItsStart) {
    const int start = 1000;
    const int end = 3000;
    document->SetLoop(start, end);
    AnswerInputBox("2");
    Choose(*Frame().Loop1, "X-Fade Loop");
    EXPECT_EQ(inputBoxShown, (std::vector<std::string>{"XFade Loop", "Enter smoothness: 0..9", "1"}));
    // The fade covers the start's length of frames ending with the loop end, each frame moving
    // towards its partner before the start by (k / length) to the fourth (smoothness 2); the ten
    // frames after the start are then copied after the end.
    std::vector<float> expected = original;
    const int length = start;
    // With start 1000 and end 3000 the fade runs over frames 2001 to 3000, whose partners are 1 to
    // 1000. Frame 2001 has weight 0 and stays as it was; for k = 500, frame 2501 takes 0.5 to the
    // fourth, 0.0625, of frame 501; the last one takes about 0.996 of frame 1000.
    for (int k = 0; k < length; ++k) {
        const double w = std::pow(double(k) / length, 4);
        const size_t frame = size_t(end - length + 1 + k);
        expected[frame] = float(original[frame] * (1 - w) + original[size_t(start - length + 1 + k)] * w);
    }
    // Frames 3001 to 3010 become copies of 1001 to 1010, so the sound runs on past the loop end as
    // it does after the loop start.
    for (int i = 1; i <= 10; ++i) {
        expected[size_t(end + i)] = original[size_t(start + i)];
    }
    const std::vector<float> result = Samples(*document);
    ASSERT_EQ(result.size(), expected.size());
    for (size_t frame = 0; frame < result.size(); ++frame) {
        ASSERT_NEAR(result[frame], expected[frame], 1e-5) << frame;
    }
    EXPECT_EQ(UndoSteps(*document), std::vector<std::string>{"XFade Loop"});
}

TEST_F(InputBoxCommandsTest, NormalizePartialLevelsTheSineToTheAverageAmplitudeOfItsWindow) {
    document->SelectAll();
    // Ten milliseconds are 441 frames at 44100 per second, three periods of 147.
    AnswerInputBox("10");
    Choose(*Frame().Amplify1, "Normalize Partial");
    EXPECT_EQ(inputBoxShown, (std::vector<std::string>{"Normalize Partial / Average Amp",
                                                       "Average Window Size (milliseconds)", "5"}));
    // A window of three whole periods averages |sine| to 2/pi of its peak; each sample is scaled so
    // that average becomes 0.5, so the peak becomes pi/4 whatever it was.
    const std::vector<float> result = Samples(*document);
    ASSERT_EQ(result.size(), original.size());
    float peak = 0;
    // The first two windows, 882 frames, are left out, so the check speaks only for the sine after
    // them. There the peak goes from 0.25 to about 0.785.
    for (size_t frame = 2 * 441; frame < result.size(); ++frame) {
        peak = std::max(peak, std::fabs(result[frame]));
    }
    EXPECT_NEAR(peak, std::numbers::pi / 4, 0.005);
    EXPECT_EQ(UndoSteps(*document), std::vector<std::string>{"Normalize Partial"});
}

TEST_F(InputBoxCommandsTest, AudioUndoLimitDropsTheOldestStepsBeyondIt) {
    document->SelectAll();
    // Three steps fill the limit of 3 that the box shows below, so lowering it to 2 has to drop
    // one.
    for (int i = 0; i < 3; ++i) {
        TEditCommands(*document).InvertCommand();
    }
    ASSERT_EQ(UndoSteps(*document), (std::vector<std::string>{"Invert", "Invert", "Invert"}));
    MessageBoxAnswerer boxes;
    AnswerInputBox("2");
    Choose(*Frame().miQuorl1, "Audio Undo Limit");
    EXPECT_EQ(inputBoxShown, (std::vector<std::string>{"Undo Limit", "Enter limit (2..50)", "3"}));
    EXPECT_EQ(gWaveOptions->AudioUndoLimit, 2);
    EXPECT_EQ(UndoSteps(*document), (std::vector<std::string>{"Invert", "Invert"}));
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{
                  "The undo limit was changed. It will affect this file and all new files that you "
                  "open. Be aware that audio undo/redo takes up lots of disk space if you work with "
                  "large files."});
    // The caption is read while the menu is open; popup returns at once, unlike exec, so the test
    // can look at the items and then hide the menu.
    Frame().miQuorl1->popup(Frame().mapToGlobal(QPoint(20, 20)));
    bool captionFollows = false;
    for (QAction* action : Frame().miQuorl1->actions()) {
        captionFollows = captionFollows || action->text() == "Audio Undo Limit ( 2 )";
    }
    Frame().miQuorl1->hide();
    EXPECT_TRUE(captionFollows);
}

TEST_F(InputBoxCommandsTest, CancelRunsNothing) {
    struct Case {
        const char* name;
        // A pointer to member, so that the table names a menu without needing a frame; it is
        // resolved against Frame() when the item is chosen.
        QMenu* TAAForm_WaveEditorMainForm::*menu;
        const char* item;
        std::vector<std::string> shown;
        const char* storedKey;
        TInputClose close;
    };
    const Case cases[] = {
        {"speed",
         &TAAForm_WaveEditorMainForm::Edit1,
         "Speed",
         {"Speed", "Enter speed ( 0.25 - 4 )", "1"},
         nullptr,
         TInputClose::Escape},
        {"repeat",
         &TAAForm_WaveEditorMainForm::Edit1,
         "Repeat",
         {"Repeat Count", "Enter repeat count", "1"},
         "REPEATCMDCOUNT",
         TInputClose::CancelButton},
        {"xfade-loop",
         &TAAForm_WaveEditorMainForm::Loop1,
         "X-Fade Loop",
         {"XFade Loop", "Enter smoothness: 0..9", "1"},
         "XFADELOOPX",
         TInputClose::Escape},
        {"normalize-partial",
         &TAAForm_WaveEditorMainForm::Amplify1,
         "Normalize Partial",
         {"Normalize Partial / Average Amp", "Average Window Size (milliseconds)", "5"},
         "AVERAGEAMPX",
         TInputClose::CancelButton},
        {"undo-limit",
         &TAAForm_WaveEditorMainForm::miQuorl1,
         "Audio Undo Limit",
         {"Undo Limit", "Enter limit (2..50)", "3"},
         nullptr,
         TInputClose::Escape},
    };
    // Set once for the whole table: no case may change the document, so the selection holds for
    // each.
    document->SetLoop(1000, 3000);
    MessageBoxAnswerer boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 7 differs from the 1, 3 or 5 that the boxes propose, so a value taken despite the
        // cancel could not pass for the old one.
        AnswerInputBox("7", c.close, c.name);
        Choose(*(Frame().*c.menu), c.item);
        EXPECT_EQ(inputBoxShown, c.shown);
        EXPECT_TRUE(Samples(*document) == original);
        EXPECT_EQ(UndoSteps(*document), std::vector<std::string>{});
        if (c.storedKey != nullptr) {
            // Reading with "none" as the default gives it back only if nothing was stored under
            // the key.
            EXPECT_EQ(IniReadString("SonwikOptions", c.storedKey, "none"), "none");
        }
    }
    EXPECT_EQ(gWaveOptions->AudioUndoLimit, 3);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
    EXPECT_FALSE(document->Modified);
}

} // namespace
