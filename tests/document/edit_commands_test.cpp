/*
 * Runs the commands of TEditCommands on small in-memory waves written out as documents, and checks
 * the audio, the selection, the undo steps and the messages that result. The fixture answers the
 * dialogs from its fields, so a test sets its answers and selection first, then calls a command
 * directly or posts a request and processes the messages. One table of commands feeds both the
 * undo and redo test and the test of samples that are not finite. The other tests take single
 * commands to their limits: answers out of range, empty selections, a full disk and options that
 * change the undo list.
 */
#include "document/edit_commands.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "float_document.h"

namespace {

class EditCommandsTest : public FloatDocumentTest {
protected:
    // The base class installs its own dialog handlers, so its SetUp has to run first; only fade
    // and scale are replaced here.
    void SetUp() override {
        FloatDocumentTest::SetUp();
        // Setting an empty set hands back the handlers in force. They are changed in this copy and
        // installed again as a whole, so the dialogs not named here keep the base answers.
        DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
        dialogs.fade = [this](TFadeChoice& choice) {
            choice = fadeChoice;
            return true;
        };
        // Records the mode it was asked with, so a test can tell which commands opened this dialog
        // and in what order.
        dialogs.scale = [this](TScaleChoice& choice) {
            scaleModes.push_back(choice.Mode);
            choice.Left = scaleLeft;
            choice.Right = scaleRight;
            return true;
        };
        SetDocumentDialogHandler(dialogs);
    }

    // 5000 stereo frames: 100 silent frames at each end around a ramp.
    std::unique_ptr<TWaveFileObject> OpenEditable() {
        auto samples = Ramp(5000, 2);
        // Samples are interleaved, so 200 values are 100 frames of two channels.
        std::fill(samples.begin(), samples.begin() + 200, 0.0f);
        std::fill(samples.end() - 200, samples.end(), 0.0f);
        return OpenFloats(samples, 2);
    }
    // Posting only queues the request. The messages are processed here so that the edit is done
    // when Run returns and the caller can check it at once.
    static void Run(TWaveFileObject& document, TWaveFileRequest request) {
        document.PostRequest(request);
        ProcessPostedMessages();
    }

    TFadeChoice fadeChoice{1.0f, 0.5f, 0.25f, 2.0f};
    float scaleLeft = 0.5f;
    float scaleRight = 2.0f;
    std::vector<TScaleMode> scaleModes;
};

// One command with the selection and the prompt answers it needs. The name is more than a label:
// it must equal the name of the undo step the command records.
struct UndoCase {
    const char* name;
    int64_t start, end;
    std::vector<std::string> answers;
    std::function<void(TWaveFileObject&)> command;
    // False where a redo may write other samples than the first run did; then only the length is
    // compared.
    bool redoRepeatsExactly = true;
};

// Makes a TEditCommands for this one call, so nothing held in that object carries over from one
// command to the next.
void Command(void (TEditCommands::*command)(), TWaveFileObject& document) {
    (TEditCommands(document).*command)();
}

// The selections suit the commands: Paste has an empty one at 1000, Cut takes the last 1000
// frames, and XFade Loop leaves 1000 frames free ahead of its start.
std::vector<UndoCase> UndoCases() {
    using C = TEditCommands;
    // The method pointer is captured by value, since the returned function is called long after
    // this helper has ended.
    auto command = [](void (C::*c)()) { return [c](TWaveFileObject& d) { Command(c, d); }; };
    auto request = [](TWaveFileRequest r) {
        return [r](TWaveFileObject& d) {
            d.PostRequest(r);
            ProcessPostedMessages();
        };
    };
    // Both Insert Silence commands record the same step name, so that name appears twice.
    return {
        {"Scale Amplitude", 1000, 2000, {}, command(&C::ScaleCommand)},
        {"Quantize", 1000, 2000, {}, command(&C::QuantizeCommand)},
        {"Silence", 1000, 2000, {}, command(&C::SilenceCommand)},
        {"Reverse", 1001, 2500, {}, command(&C::ReverseCommand)},
        {"Speed", 1000, 3000, {"2"}, command(&C::SpeedCommand)},
        {"Add Noise", 1000, 2000, {}, command(&C::AddNoiseCommand), false},
        {"Paste", 1000, 1000, {}, request(rqPaste)},
        {"Delete", 1000, 2000, {}, request(rqDelete)},
        {"Crop Selection", 1000, 2000, {}, command(&C::CropCommand)},
        {"Trim Silence", 1000, 2000, {}, command(&C::TrimCommand)},
        {"Fade", 1000, 2000, {}, command(&C::FadeCommand)},
        {"Invert", 0, 5000, {}, command(&C::InvertCommand)},
        {"Cut", 4000, 5000, {}, request(rqCut)},
        {"Fade In", 0, 1000, {}, command(&C::FadeInCommand)},
        {"Fade Out", 4000, 5000, {}, command(&C::FadeOutCommand)},
        {"Normalize", 300, 600, {}, command(&C::NormalizeCommand)},
        {"Insert Silence", 100, 300, {}, command(&C::InsertSilenceBeforeCommand)},
        {"Insert Silence", 100, 300, {}, command(&C::InsertSilenceAfterCommand)},
        {"Set Sample Loop", 100, 300, {}, command(&C::SaveSampleLoopCommand)},
        {"Repeat", 100, 200, {"3"}, command(&C::RepeatCommand)},
        {"XFade Loop", 1000, 3000, {"2"}, command(&C::XFadeLoopCommand)},
        {"DC Adjust", 1000, 3000, {}, command(&C::DCAdjustCommand)},
        {"Normalize Partial", 1000, 3000, {"3"}, command(&C::NormalizePartialCommand)},
    };
}

TEST_F(EditCommandsTest, EveryStepUndoesToTheAudioBeforeAndRedoesToTheAudioAfter) {
    for (const UndoCase& c : UndoCases()) {
        SCOPED_TRACE(c.name);
        auto document = OpenEditable();
        // Gives Paste a source of 600 frames. It is filled for every case, and before the bytes
        // are taken for comparison.
        document->CopyToClipboard(2000, 2600);
        pasteChoice.Mode = pmReplace;
        document->SetLoop(c.start, c.end);
        answers = c.answers;
        const auto before = WorkBytes(*document);
        c.command(*document);
        // Current is the index of the last step in force: 0 after the first command, -1 once it is
        // undone. The assert also guards the GetStep(0) below.
        ASSERT_EQ(0, document->UndoManager->Current);
        EXPECT_EQ(c.name, document->UndoManager->GetStep(0)->Name);
        const auto after = WorkBytes(*document);
        const auto loops = document->Info->SampleLoops;
        document->SetLoop(7, 9); // undo and redo follow the recorded selection
        Run(*document, rqUndo);
        EXPECT_EQ(-1, document->UndoManager->Current);
        EXPECT_TRUE(before == WorkBytes(*document));
        // The opened wave has no sample loops, so an undone Set Sample Loop must leave the list
        // empty again.
        EXPECT_TRUE(document->Info->SampleLoops.empty());
        Run(*document, rqRedo);
        EXPECT_EQ(0, document->UndoManager->Current);
        EXPECT_EQ(after.size(), WorkBytes(*document).size());
        if (c.redoRepeatsExactly) {
            EXPECT_TRUE(after == WorkBytes(*document));
        }
        EXPECT_EQ(loops.size(), document->Info->SampleLoops.size());
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// Cut and Delete of an empty selection (inside the audio or at its end) change nothing: no undo
// step, the redo step waiting stays, the document is not marked changed and the clipboard keeps
// what it held.
TEST_F(EditCommandsTest, CutAndDeleteOfAnEmptySelectionChangeNothing) {
    struct Case {
        const char* name;
        TWaveFileRequest request;
        int64_t at;
    };
    // 2500 lies inside the 5000 frames; 5000 is the position just past the last one.
    for (const Case& c : {Case{"delete", rqDelete, 2500}, Case{"cut", rqCut, 2500},
                          Case{"delete", rqDelete, 5000}, Case{"cut", rqCut, 5000}}) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.at));
        auto document = OpenEditable();
        ASSERT_TRUE(document->CopyToClipboard(100, 200));
        const auto clipboard = ReadBytes(gClipWaveFile);
        // An invert that is undone leaves one step waiting for redo. A request that recorded a
        // step of its own would disturb it, which the count of 1 and CanUndo being false below
        // would show.
        document->SetLoop(1000, 1100);
        TEditCommands(*document).InvertCommand();
        Run(*document, rqUndo);
        // Cleared after the invert and its undo, so that a mark found later can come only from the
        // request under test.
        document->SetModified(false);
        const auto before = WorkBytes(*document);
        document->SetLoop(c.at, c.at);
        Run(*document, c.request);
        EXPECT_TRUE(before == WorkBytes(*document));
        EXPECT_EQ(1, document->UndoManager->Count());
        EXPECT_FALSE(document->UndoManager->CanUndo());
        EXPECT_FALSE(document->Modified);
        EXPECT_EQ(clipboard, ReadBytes(gClipWaveFile));
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// A command that reads a sample that is not finite tells the user once, when the document is out
// of its update and shows the result, however many primitives the command runs.
TEST_F(EditCommandsTest, ACommandTellsOnceOfTheSamplesItTookAsSilenceWhenTheResultShows) {
    // The steps from the table that read existing samples. Those left out, such as Silence, Delete
    // and Crop Selection, are not expected to report anything.
    const std::vector<std::string> reading = {"Scale Amplitude",   "Quantize",  "Reverse",    "Add Noise",
                                              "Trim Silence",      "Fade",      "Invert",     "Fade In",
                                              "Fade Out",          "Normalize", "XFade Loop", "DC Adjust",
                                              "Normalize Partial", "Speed"};
    std::vector<UndoCase> cases;
    for (const UndoCase& c : UndoCases()) {
        if (std::find(reading.begin(), reading.end(), c.name) != reading.end()) {
            cases.push_back(c);
        }
    }
    // The conversions of the work copy to integers.
    cases.push_back({"Convert Sample Type", 0, 5000, {}, [](TWaveFileObject& d) {
                         Command(&TEditCommands::ConvertFormatCommand, d);
                     }});
    cases.push_back({"Offline edit mode", 0, 5000, {}, [](TWaveFileObject& d) { d.ForceOfflineCommand(); }});
    // The same exchange as in SetUp: only the format dialog is added, and it answers with 16-bit
    // stereo for the Convert Sample Type case.
    DocumentDialogHandler dialogs = SetDocumentDialogHandler({});
    dialogs.convertFormat = [](WAVEFORMATEX& format) {
        format = Format(2, 44100, 16);
        return true;
    };
    SetDocumentDialogHandler(dialogs);
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto samples = Ramp(5000, 2);
        std::fill(samples.begin(), samples.begin() + 200, 0.0f);
        std::fill(samples.end() - 200, samples.end(), 0.0f);
        // One in the silence at the start (the cross-fade's source there) and one in the selection.
        samples[2 * 50] = std::numeric_limits<float>::quiet_NaN();
        // The right channel of the second selected frame: for a start of 1000 this is index 2 *
        // 1001 + 1 = 2003. The line above sets the left channel of frame 50, index 100.
        samples[2 * (c.start + 1) + 1] = std::numeric_limits<float>::infinity();
        auto document = OpenFloats(samples, 2);
        document->SetLoop(c.start, c.end);
        answers = c.answers;
        std::vector<int32_t> updates;
        // Stores the update count at each message. Comparing with a list holding a single 0
        // therefore checks two things at once: there was exactly one message, and no update was
        // open when it came.
        const MessageBoxHandler previous =
            SetMessageBoxHandler({[&](const std::string&) { updates.push_back(document->UpdateCount); },
                                  [](const std::string&) { return true; },
                                  {}});
        c.command(*document);
        // The handler refers to locals of this pass of the loop, so it must be taken out before
        // they go.
        SetMessageBoxHandler(previous);
        EXPECT_EQ(std::vector<int32_t>{0}, updates);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(EditCommandsTest, CropUndoRestoresHeadAndTail) {
    auto document = OpenEditable();
    const auto before = WorkBytes(*document);
    document->SetLoop(1000, 2000);
    TEditCommands(*document).CropCommand();
    EXPECT_EQ(1000, document->LengthInFrames());
    // After the crop the selection covers all that is left, counted from the new start.
    EXPECT_EQ(0, document->LoopStart);
    EXPECT_EQ(1000, document->LoopEnd);
    Run(*document, rqUndo);
    EXPECT_EQ(5000, document->LengthInFrames());
    EXPECT_TRUE(before == WorkBytes(*document));

    // A crop from frame 0 has no head to restore, only a tail.
    document->SetLoop(0, 2000);
    TEditCommands(*document).CropCommand();
    Run(*document, rqUndo);
    EXPECT_TRUE(before == WorkBytes(*document));
}

TEST_F(EditCommandsTest, InsertSilenceAfterIsUndoneByDeletingTheInsertedFrames) {
    auto document = OpenEditable();
    document->SetLoop(100, 300);
    // The silence is as long as the selection, 300 - 100 = 200 frames, and goes in at frame 300.
    // It fills frames 300 to 499, and the old frame 300 moves to 500.
    TEditCommands(*document).InsertSilenceAfterCommand();
    ASSERT_EQ(5200, document->LengthInFrames());
    const auto samples = Floats(*document);
    EXPECT_EQ(0.0f, samples[300 * 2]);
    EXPECT_EQ(0.0f, samples[499 * 2 + 1]);
    EXPECT_NE(0.0f, samples[500 * 2]);
}

TEST_F(EditCommandsTest, AnUndoThatFailsOnAFullDiskKeepsItsPlaceAndTheAudio) {
    auto document = OpenEditable();
    document->SetLoop(1000, 3000);
    Run(*document, rqCut);
    const auto cut = WorkBytes(*document);
    // Undoing the cut must put back 2000 stereo frames, far more than the 1000 bytes allowed
    // beyond the present size, so the write fails partway.
    WithFileSizeLimit(static_cast<uint64_t>(cut.size()) + 1000, [&] { Run(*document, rqUndo); });
    EXPECT_EQ(0, document->UndoManager->Current);
    EXPECT_TRUE(cut == WorkBytes(*document));
    ASSERT_EQ(1u, errors.size()) << "the cause and the undo that failed, in one message";
    EXPECT_TRUE(errors[0].ends_with("\nCould not undo Cut.")) << errors[0];
    errors.clear();
    // The step kept its place, so the same undo succeeds once there is room.
    Run(*document, rqUndo);
    EXPECT_EQ(-1, document->UndoManager->Current);
    EXPECT_EQ(5000, document->LengthInFrames());
}

TEST_F(EditCommandsTest, SpeedTakesItsTextInRangeAndResamplesTheSelection) {
    struct Case {
        const char* text;
        int64_t frames;
    };
    // The selection holds 10000 of the 12000 frames, so 2000 stay as they are. Speed 2 leaves
    // 10000 / 2 = 5000 frames; 10 is above the range and is held to 4, which gives 2500.
    for (const Case& c : {Case{"2", 5000}, Case{"10", 2500}, Case{"", 40000}, Case{"0.5", 20000}}) {
        SCOPED_TRACE(c.text);
        auto document = OpenFloats(Ramp(12000), 1);
        document->SetLoop(1000, 11000);
        answers = {c.text};
        TEditCommands(*document).SpeedCommand();
        EXPECT_NEAR(2000 + c.frames, document->LengthInFrames(), 2);
        // Only the selected frames are resampled; the rate of the document stays.
        EXPECT_EQ(44100u, document->Info->WorkFormat.nSamplesPerSec);
    }
    EXPECT_EQ("Speed|Enter speed ( 0.25 - 4 )|1", asked.front());
}

// The rate the selection is resampled to is rounded as everywhere in the program, ties to even:
// speed 2 of an 11025 Hz document resamples to 5512 Hz, not 5513.
TEST_F(EditCommandsTest, SpeedRoundsTheTargetRateToEven) {
    // Half of 11025 is 5512.5. The selection of 110250 frames is long enough to tell the roundings
    // apart: 5512 gives 55120 frames and 5513 gives 55130, a difference of 10 against a tolerance
    // of 2.
    auto document = OpenFloats(Ramp(120250), 1, "r.wav", 11025);
    document->SetLoop(5000, 115250);
    answers = {"2"};
    TEditCommands(*document).SpeedCommand();
    EXPECT_NEAR(10000 + 110250 * 5512 / 11025, document->LengthInFrames(), 2);
    EXPECT_EQ(11025u, document->Info->WorkFormat.nSamplesPerSec);
}

TEST_F(EditCommandsTest, ASpeedChangeWhosePasteFailsLeavesTheDocumentAsItWas) {
    auto document = OpenFloats(Ramp(20000), 1);
    document->SetLoop(1000, 11000);
    const auto before = WorkBytes(*document);
    answers = {"0.5"};
    // At half speed the 10000 selected frames become 20000, so the document would have to grow by
    // 10000 frames. The 4000 bytes allowed cannot hold them, even at one byte each.
    WithFileSizeLimit(static_cast<uint64_t>(before.size()) + 4000,
                      [&] { TEditCommands(*document).SpeedCommand(); });
    EXPECT_TRUE(before == WorkBytes(*document));
    EXPECT_EQ(-1, document->UndoManager->Current);
    EXPECT_EQ(0, document->UndoManager->Count());
}

TEST_F(EditCommandsTest, RepeatAppendsCountCopiesAndRemembersAValidCount) {
    auto document = OpenFloats(Ramp(1000), 1);
    const auto before = Floats(*document);
    document->SetLoop(100, 200);
    answers = {"3"};
    TEditCommands(*document).RepeatCommand();
    ASSERT_EQ(1300, document->LengthInFrames());
    const auto repeated = Floats(*document);
    // Copy 0 is the selection itself at frame 100; the three pasted copies follow at 200, 300 and
    // 400.
    for (int copy = 0; copy < 4; ++copy) {
        EXPECT_TRUE(
            std::equal(before.begin() + 100, before.begin() + 200, repeated.begin() + 100 + copy * 100));
    }
    EXPECT_EQ(100, document->LoopStart);
    EXPECT_EQ(200, document->LoopEnd);
    Run(*document, rqUndo);
    EXPECT_EQ(before, Floats(*document));

    // A count below the range is raised to 1 and stored so. The undo left the selection at 100 to
    // 200, so one copy brings 1000 frames to 1100.
    answers = {"-5"};
    TEditCommands(*document).RepeatCommand();
    EXPECT_EQ(1, IniReadInteger("SonwikOptions", "REPEATCMDCOUNT", 0));
    EXPECT_EQ(1100, document->LengthInFrames());
    EXPECT_EQ("Repeat Count|Enter repeat count|1", asked.front());
    // The second prompt offers the 3 accepted the first time.
    EXPECT_EQ("Repeat Count|Enter repeat count|3", asked.back());
}

TEST_F(EditCommandsTest, ARepeatWhoseCopiesCannotBeWrittenPastesNothing) {
    auto document = OpenFloats(Ramp(10000), 1);
    const auto before = WorkBytes(*document);
    document->SetLoop(0, 10000);
    answers = {"9"};
    // Nine copies are 90000 frames, 360000 bytes as mono floats, well over the limit. The failure
    // must come before the document is touched, hence no step and the same bytes.
    WithFileSizeLimit(static_cast<uint64_t>(before.size()) + 100000,
                      [&] { TEditCommands(*document).RepeatCommand(); });
    EXPECT_TRUE(before == WorkBytes(*document));
    EXPECT_EQ(0, document->UndoManager->Count());
    EXPECT_FALSE(errors.empty());
}

TEST_F(EditCommandsTest, XFadeLoopRemembersTheSmoothnessEvenWhenTheMarginsAreMissing) {
    auto document = OpenEditable();
    // Only 10 frames lie ahead of this selection, and the command is expected to refuse it.
    document->SetLoop(10, 2000);
    const auto before = WorkBytes(*document);
    answers = {"12"};
    TEditCommands(*document).XFadeLoopCommand();
    // The answer 12 is held to 9, the top of the range, and stored although no edit follows.
    EXPECT_EQ(9, IniReadInteger("SonwikOptions", "XFADELOOPX", 0));
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(0u, infos.back().find("Make sure the selection is longer than 16 samples"));
    EXPECT_TRUE(before == WorkBytes(*document));
    EXPECT_EQ("XFade Loop|Enter smoothness: 0..9|1", asked.back());
}

TEST_F(EditCommandsTest, TrimAndCropNeedASelectionButNoiseAndQuantizeDoNot) {
    auto document = OpenEditable();
    document->SetLoop(500, 500);
    TEditCommands commands(*document);
    commands.TrimCommand();
    commands.CropCommand();
    // One message from each of the two refused commands.
    EXPECT_EQ((std::vector<std::string>(2, "Select at least a part of the wave before editing")), infos);
    EXPECT_EQ(0, document->UndoManager->Count());
    commands.AddNoiseCommand();
    commands.QuantizeCommand();
    // The modes recorded by the scale dialog show that both commands got as far as asking, in this
    // order.
    EXPECT_EQ((std::vector<TScaleMode>{TScaleMode::AddNoise, TScaleMode::Quantize}), scaleModes);
    EXPECT_EQ(2u, infos.size());
}

TEST_F(EditCommandsTest, ClearSampleLoopWithAnEmptySelectionKeepsTheLoop) {
    auto document = OpenEditable();
    document->SetLoop(100, 300);
    TEditCommands(*document).SaveSampleLoopCommand();
    document->SetLoop(700, 700);
    TEditCommands(*document).ClearSampleLoopCommand();
    ASSERT_EQ(1u, document->Info->SampleLoops.size());
    // Moves the selection away, so that the start of 100 checked below can come only from the
    // stored loop.
    document->SetLoop(0, 1);
    TEditCommands(*document).SelectSampleLoopCommand();
    EXPECT_EQ(100, document->LoopStart);
    // Any selection that is not empty is enough here: frames 0 to 1 lie outside the loop at 100 to
    // 300, yet the loop is cleared.
    document->SetLoop(0, 1);
    TEditCommands(*document).ClearSampleLoopCommand();
    EXPECT_TRUE(document->Info->SampleLoops.empty());
    TEditCommands(*document).SelectSampleLoopCommand();
    EXPECT_EQ(0u, infos.back().find("No loop is defined for the sample."));
}

TEST_F(EditCommandsTest, UndoOptionsClearAndLimitTheSteps) {
    auto document = OpenEditable();
    document->SetLoop(0, 100);
    for (int i = 0; i < 4; ++i) {
        TEditCommands(*document).InvertCommand();
    }
    struct Case {
        const char* text;
        int32_t stored;
    };
    // 1 is raised to the lower end and 99 lowered to the upper one. Text that is no number also
    // ends at 2 and does not keep the 50 stored just before.
    for (const Case& c : {Case{"1", 2}, Case{"99", 50}, Case{"abc", 2}}) {
        answers = {c.text};
        TEditCommands(*document).UndoLimitCommand();
        EXPECT_EQ(c.stored, gWaveOptions->AudioUndoLimit);
    }
    EXPECT_EQ("Undo Limit|Enter limit (2..50)|50", asked.front());
    // Four inverts were recorded; the lower limit applies to steps already there, not just to
    // later ones.
    EXPECT_EQ(2, document->UndoManager->Count());
    EXPECT_EQ(0u, infos.back().find("The undo limit was changed."));

    // Turning undo off drops the steps held, and the invert that follows records none.
    TEditCommands(*document).ToggleAudioUndoCommand();
    EXPECT_FALSE(gWaveOptions->AudioUndoEnabled);
    EXPECT_EQ(0, document->UndoManager->Count());
    TEditCommands(*document).InvertCommand();
    EXPECT_EQ(0, document->UndoManager->Count());
}

TEST_F(EditCommandsTest, ClearUndosAsksFirstForADirectlyEditedFile) {
    // Must be set before the file is opened, since the document is expected to be in direct
    // editing as soon as it is open.
    gWaveOptions->PCMDirect = true;
    auto document = Open(WriteWav("d.wav", Format(2, 44100, 16), Pcm16(1000, 2)));
    ASSERT_TRUE(document->Info->DirectEdit);
    document->SetLoop(0, 100);
    TEditCommands(*document).InvertCommand();
    // Refusing the question keeps the step; only the second call, answered with yes, clears it.
    answerYes = false;
    TEditCommands(*document).ClearUndosCommand();
    EXPECT_EQ(1, document->UndoManager->Count());
    answerYes = true;
    TEditCommands(*document).ClearUndosCommand();
    EXPECT_EQ(0, document->UndoManager->Count());
    EXPECT_EQ(2u, questions.size());
}

TEST_F(EditCommandsTest, ToolBarCommandNamesRunTheirEditsAndZeroCrossingsRunWhilePlaying) {
    // The sign changes between frames 1 and 2 and between frames 3 and 4, so the next crossings
    // are at 2 for the selection start and at 4 for its end.
    auto document = OpenFloats({0.5f, 0.4f, -0.3f, -0.2f, 0.1f, 0.2f});
    document->SetLoop(0, 3);
    document->SetPlaying(true);
    document->ExecuteCommand("LSZEROCROSSFWD");
    EXPECT_EQ(2, document->LoopStart);
    // Written in lower case while the command above is in capitals: the case of a name does not
    // matter.
    document->ExecuteCommand("lezerocrossfwd");
    EXPECT_EQ(4, document->LoopEnd);
    // While playing, an edit is refused without a step, unlike the moves of the selection above.
    document->ExecuteCommand("normalize");
    EXPECT_EQ(0, document->UndoManager->Count());
    document->SetPlaying(false);
    document->SetLoop(0, 6);
    document->ExecuteCommand("normalize");
    document->ExecuteCommand("fadeout");
    document->ExecuteCommand("markloop");
    // Marking the loop counts as a step of its own, next to the normalize and the fade.
    EXPECT_EQ(3, document->UndoManager->Count());
    document->SetLoop(1, 3);
    document->ExecuteCommand("cropselection");
    EXPECT_EQ(2, document->LengthInFrames());
}

} // namespace

namespace {

TEST_F(EditCommandsTest, APasteAskedToNormalizeNormalizesItsSourceFirst) {
    auto document = OpenFloats({0.5f, 0.5f, 0.5f, 0.5f});
    auto clip = OpenFloats({0.125f, -0.25f}, 1, "clip.wav");
    ASSERT_TRUE(clip->CopyToClipboard(0, 2));
    // The peak of the clip is 0.25, so normalizing multiplies by 4 and gives 0.5 and -1.0. They
    // replace frames 1 and 2, and the length stays at 4 frames.
    ASSERT_TRUE(document->PasteFile(gClipWaveFile, {1, pmReplace, true}));
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f, -1.0f, 0.5f}), Floats(*document));
}

} // namespace
