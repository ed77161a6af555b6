/*
 * Runs the plug-in's commands that copy, rename, clear and scale programs, and compares both the
 * program data and the questions and messages that come up on the way. Input boxes are answered
 * from a scripted list, while message boxes go to a recorder with a fixed answer. The input box
 * handler is shared by the whole process, so a script of answers works only within its scope and
 * puts the earlier handler back at the end.
 */
#include "base/input_box.h"
#include "plugin_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Answers the input boxes in turn, recording each question ("caption: prompt = proposal"); no
// answer left cancels.
class InputAnswers {
public:
    explicit InputAnswers(std::vector<std::string> answers) : answers_(std::move(answers)) {
        // The handler holds this object's address, so the object must stay in place while
        // installed; that is why copying is deleted.
        previous_ = SetInputBoxHandler(
            {[this](const std::string& caption, const std::string& prompt, std::string& text) {
                questions.push_back(caption + ": " + prompt + " = " + text);
                // The question is recorded before this check, so a cancelled box still leaves its
                // entry, and text keeps the proposal.
                if (answers_.empty()) {
                    return false;
                }
                text = answers_.front();
                answers_.erase(answers_.begin());
                return true;
            }});
    }
    ~InputAnswers() { SetInputBoxHandler(previous_); }
    InputAnswers(const InputAnswers&) = delete;
    InputAnswers& operator=(const InputAnswers&) = delete;

    std::vector<std::string> questions;

private:
    std::vector<std::string> answers_;
    InputBoxHandler previous_;
};

} // namespace

TEST_F(PluginTest, CopyProgramToAnEmptyProgramTakesTheFirstFromTheCurrentOne) {
    plugin.SetProgram(5);
    plugin.SetProgramName(5, "Lead");
    plugin.SetParamNormalized(0, 0.5f);
    // With 5 to 8 named, 9 is the first empty program from the current one on.
    for (int i = 6; i < 9; ++i) {
        plugin.SetProgramName(i, "Taken");
    }
    EXPECT_TRUE(plugin.CopyProgramTo(-2));
    EXPECT_EQ(plugin.CurrentProgram(), 9);
    EXPECT_EQ(plugin.GetProgramName(9), "Lead");
    EXPECT_FLOAT_EQ(plugin.ProgramValue(9, 0), 0.5f);

    // Without its name, 9 counts as empty again, so the search ends where it starts.
    plugin.SetProgramName(9, "");
    EXPECT_TRUE(plugin.CopyProgramTo(-2)) << "an empty current program is copied onto itself";
    EXPECT_EQ(plugin.CurrentProgram(), 9);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PluginTest, CopyProgramToAsksWhereWhenEveryProgramIsNamed) {
    for (int i = 0; i < 128; ++i) {
        plugin.SetProgramName(i, "P" + std::to_string(i));
    }
    plugin.SetProgram(127);
    {
        // The argument -2 searches first and asks only when no program is empty, hence two
        // messages: one for the failed search, one for the answer that is no number.
        InputAnswers answers({"abc"});
        EXPECT_FALSE(plugin.CopyProgramTo(-2));
        EXPECT_EQ(answers.questions, std::vector<std::string>{"Copy Preset: Where = 126"});
    }
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"No empty program found. Choose an index.",
                                                          "Must be a number from 0 to 127"}));
    messages.boxes.clear();
    {
        // The argument -1 asks at once, so only the range message appears.
        InputAnswers answers({"200"});
        EXPECT_FALSE(plugin.CopyProgramTo(-1));
    }
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Must be a number from 0 to 127"});
    {
        // Blanks around the number are accepted.
        InputAnswers answers({" 3 "});
        EXPECT_TRUE(plugin.CopyProgramTo(-1));
    }
    EXPECT_EQ(plugin.GetProgramName(3), "P127");
    EXPECT_EQ(plugin.CurrentProgram(), 3);
    {
        InputAnswers cancelled({});
        EXPECT_FALSE(plugin.CopyProgramTo(-1));
    }
}

TEST_F(PluginTest, RenamingToABlankNameAsksFirstAsSuchAProgramIsSavedWithoutValues) {
    plugin.SetProgramName(0, "Warm");
    {
        InputAnswers answers({"  "});
        EXPECT_FALSE(plugin.RenameProgram(-1)) << "the recorder answers no";
        EXPECT_EQ(answers.questions, std::vector<std::string>{"Rename: Preset name = Warm"});
    }
    EXPECT_EQ(plugin.GetProgramName(0), "Warm");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "A blank preset name will cause the preset data to be lost after saving. Continue?"});
    // Program 4 is not the current one, and its new name is not blank, so no confirmation is
    // needed.
    InputAnswers answers({"Cold"});
    EXPECT_TRUE(plugin.RenameProgram(4));
    EXPECT_EQ(plugin.GetProgramName(4), "Cold");
    // The change is announced by a posted message, so the count is right only after the queue has
    // run.
    ProcessPostedMessages();
    EXPECT_EQ(plugin.ProgramNameChanges, 1);
}

TEST(ProgramNamesTest, ClearingTheNamesAsksAndNamesTheFirstProgramDefault) {
    PluginEnvironment environment;
    sw::test::TTestPlugin plugin;
    plugin.SetProgramName(3, "Kept");
    {
        MessageRecorder no(false);
        plugin.ClearProgramNames();
        EXPECT_EQ(no.Texts(), std::vector<std::string>{"Clear Preset/s?"});
    }
    EXPECT_EQ(plugin.GetProgramName(3), "Kept");
    MessageRecorder yes(true);
    plugin.ClearProgramNames();
    EXPECT_EQ(plugin.GetProgramName(3), "");
    EXPECT_EQ(plugin.GetProgramName(0), "Default");
}

TEST_F(PluginTest, ScalingAParameterMultipliesItInEveryProgramAndAGlobalOneOnce) {
    plugin.MakeGlobal(1);
    plugin.SetParamNormalized(1, 0.8f);
    for (int i = 0; i < 128; ++i) {
        // Stored values run from 40 to 89 and read back as hundredths: 40 halved gives 0.2, which
        // is 40 / 200.
        plugin.SetProgramParam(i, 0, 40.0f + i % 50);
    }
    plugin.SetProgram(7);
    EXPECT_TRUE(plugin.ScaleParameter(0, 0.5f));
    EXPECT_TRUE(plugin.ScaleParameter(1, 0.5f));
    for (int i = 0; i < 128; ++i) {
        EXPECT_FLOAT_EQ(plugin.ProgramValue(i, 0), (40.0f + i % 50) / 200) << i;
    }
    EXPECT_FLOAT_EQ(plugin.GetParamNormalized(1), 0.4f);
    EXPECT_EQ(plugin.CurrentProgram(), 7);
    EXPECT_FALSE(plugin.ScalingPrograms);

    // Program 100 holds 0.2 by now; times 9.99 that is 1.998, which is cut to 1.
    EXPECT_TRUE(plugin.ScaleParameter(0, 9.99f));
    EXPECT_EQ(plugin.ProgramValue(100, 0), 1.0f) << "stops at the top";
    // The parameters are 0 to 11, so 12 is the first index outside.
    EXPECT_FALSE(plugin.ScaleParameter(12, 0.5f));
    EXPECT_FALSE(plugin.ScaleParameter(0, -0.01f));
}
