#include "base/file_dialogs.h"
#include "base/ini_helpers.h"
#include "dsp/numeric_helpers.h"
#include "plugin_fixture.h"
#include "stored_bytes.h"
#include "support/test_env.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using sw::test::Snapshot;
using sw::test::TTestPlugin;

namespace {

struct PchPreset {
    std::string Name;
    std::vector<int32_t> Values;
};

// A bank of the old synth-card format.
Bytes PchBank(bool newStyle, const std::vector<PchPreset>& presets, int32_t values) {
    Bytes bytes = {'Q', 'v', 'l', 'm', 'S', 'C', 'P', 'R'};
    if (newStyle) {
        Append(bytes, {'n', 'e', 'w', 's', 't', 'y', 'l', 'e', 1, 0, 0, 0});
    }
    const auto field = [&](const std::string& text, std::size_t size) {
        Bytes f(size, 0);
        f[0] = static_cast<uint8_t>(text.size());
        std::memcpy(f.data() + 1, text.data(), text.size());
        bytes.insert(bytes.end(), f.begin(), f.end());
    };
    const auto int32 = [&](int32_t v) {
        bytes.resize(bytes.size() + 4);
        PutLE32(bytes, bytes.size() - 4, static_cast<uint32_t>(v));
    };
    field("Old Bank", 65);
    int32(static_cast<int32_t>(presets.size()));
    int32(values);
    for (const PchPreset& preset : presets) {
        field(preset.Name, 129);
        for (int32_t i = 0; i < values; ++i) {
            int32(i < static_cast<int32_t>(preset.Values.size()) ? preset.Values[i] : 0);
        }
    }
    return bytes;
}

// Answers the open and save dialogs with the next file, recording every request.
class FileDialogAnswers {
public:
    explicit FileDialogAnswers(std::vector<std::string> files) : files_(std::move(files)) {
        const auto answer = [this](const FileDialogRequest& request, std::string& chosen) {
            requests.push_back(request);
            if (files_.empty()) {
                return false;
            }
            chosen = files_.front();
            files_.erase(files_.begin());
            return true;
        };
        previous_ = SetFileDialogHandler({answer, answer});
    }
    ~FileDialogAnswers() { SetFileDialogHandler(previous_); }
    FileDialogAnswers(const FileDialogAnswers&) = delete;
    FileDialogAnswers& operator=(const FileDialogAnswers&) = delete;

    std::vector<FileDialogRequest> requests;

private:
    std::vector<std::string> files_;
    FileDialogHandler previous_;
};

class BankCommandsTest : public PluginTest {
protected:
    BankCommandsTest() {
        fs::create_directories(folder);
        plugin.PresetFolder = folder.string() + "/";
        OpenGlobalIni((sw::test::ScratchDir() / "global.ini").string());
    }
    ~BankCommandsTest() override { CloseGlobalIni(); }

    std::string File(const std::string& name) const { return (folder / name).string(); }

    fs::path folder = sw::test::ScratchDir() / "presets";
};

TEST_F(BankCommandsTest, AnOldBankConvertsItsValuesByEachParametersScale) {
    TTestPlugin wide(16, "Wide");
    wide.ParamInfo(11).LegacyScale = 2;
    wide.ParamInfo(11).MinValue = -100;
    wide.ParamInfo(12).LegacyScale = 6;
    wide.ParamInfo(12).MaxValue = 2000;
    wide.ParamInfo(13).LegacyScale = 1;
    // The first four values of every preset are dropped; the rest go to parameters 10 on.
    WriteBytes(File("old.pch"), PchBank(true,
                                        {{"First", {9, 9, 9, 9, 50, 50, 127, 1000, 500, 7}},
                                         {"!e", {9, 9, 9, 9, 1, 1, 1, 1, 1, 1}},
                                         {"  ", {9, 9, 9, 9, 1, 1, 1, 1, 1, 1}},
                                         {"Third", {9, 9, 9, 9, 20}}},
                                        10));
    ASSERT_TRUE(wide.ImportPch(File("old.pch")));
    EXPECT_EQ(wide.GetProgramName(0), "First");
    EXPECT_FLOAT_EQ(wide.ProgramValue(0, 10), 0.5f);
    EXPECT_FLOAT_EQ(wide.ProgramValue(0, 11), 0.75f);
    EXPECT_FLOAT_EQ(wide.ProgramValue(0, 12), 0.5f) << "a full 7-bit level is 0 dB";
    EXPECT_FLOAT_EQ(wide.ProgramValue(0, 13), (MsToTimecents(1000) + 13160.0f) / 25160);
    EXPECT_FLOAT_EQ(wide.ProgramValue(0, 15), 0.07f);
    EXPECT_FLOAT_EQ(wide.ProgramValue(0, 9), 0.19f) << "the framework parameters are never taken";
    EXPECT_EQ(wide.GetProgramName(1), "") << "an empty slot";
    EXPECT_EQ(wide.GetProgramName(2), "");
    EXPECT_FLOAT_EQ(wide.ProgramValue(3, 10), 0.2f);
    EXPECT_FLOAT_EQ(wide.ProgramValue(3, 11), 0.5f);

    // An old-style file has no style field.
    WriteBytes(File("older.pch"), PchBank(false, {{"Plain", {0, 0, 0, 0, 80}}}, 5));
    ASSERT_TRUE(wide.ImportPch(File("older.pch")));
    EXPECT_EQ(wide.GetProgramName(0), "Plain");
    EXPECT_FLOAT_EQ(wide.ProgramValue(0, 10), 0.8f);
}

TEST_F(BankCommandsTest, AMissingBankIsImportedFromTheOldBankBesideItWhichItReplaces) {
    TTestPlugin wide(16, "Wide");
    WriteBytes(File("x.pch"), PchBank(true, {{"Imported", {0, 0, 0, 0, 30}}}, 5));
    wide.LoadBankFile(File("x.fxb"), false);
    EXPECT_EQ(wide.GetProgramName(0), "Imported");
    EXPECT_TRUE(fs::exists(File("x.fxb")));
    EXPECT_FALSE(fs::exists(File("x.pch")));

    TTestPlugin again(16, "Wide");
    again.LoadBankFile(File("x.fxb"), false);
    EXPECT_EQ(again.GetProgramName(0), "Imported");
    EXPECT_FLOAT_EQ(again.ProgramValue(0, 10), 0.3f);
    EXPECT_EQ(again.BankName, "x");
}

TEST_F(BankCommandsTest, AnOldBankPickedItselfIsKeptAndConvertedBesideItWhenThatNameIsFree) {
    TTestPlugin wide(16, "Wide");
    WriteBytes(File("y.pch"), PchBank(true, {{"Kept", {0, 0, 0, 0, 30}}}, 5));
    wide.LoadBankFile(File("y.pch"), false);
    EXPECT_EQ(wide.GetProgramName(0), "Kept");
    EXPECT_TRUE(fs::exists(File("y.pch")));
    ASSERT_TRUE(fs::exists(File("y.fxb")));

    const Bytes converted = ReadBytes(File("y.fxb"));
    WriteBytes(File("y.pch"), PchBank(true, {{"Other", {0, 0, 0, 0, 30}}}, 5));
    wide.LoadBankFile(File("y.pch"), false);
    EXPECT_EQ(wide.GetProgramName(0), "Other");
    EXPECT_EQ(ReadBytes(File("y.fxb")), converted) << "an existing bank is not written over";

    const fs::path missing = File("none.fxb");
    wide.LoadBankFile(missing.string(), false);
    EXPECT_TRUE(fs::exists(missing)) << "a missing bank is made from the current programs";
}

TEST_F(BankCommandsTest, AnOldBankWithHugeCountsChangesNothingAndIsKept) {
    Bytes huge = PchBank(true, {}, 0);
    PutLE32(huge, huge.size() - 8, 0x7FFFFFFF);
    PutLE32(huge, huge.size() - 4, 0x7FFFFFFF);
    Bytes manyPresets = PchBank(true, {}, 2);
    PutLE32(manyPresets, manyPresets.size() - 8, 0x7FFFFFFF);
    for (const Bytes& bytes : {huge, manyPresets}) {
        WriteBytes(File("z.pch"), bytes);
        messages.boxes.clear();
        const auto before = Snapshot(plugin);
        plugin.LoadBankFile(File("z.fxb"), false);
        EXPECT_EQ(Snapshot(plugin), before);
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(
            messages.Texts()[0].rfind("Invalid bank for TestPlug, will not load.\nThe data is damaged: ", 0),
            0u);
        EXPECT_TRUE(fs::exists(File("z.pch")));
        EXPECT_FALSE(fs::exists(File("z.fxb")));
    }
    WriteBytes(File("z.pch"), {'n', 'o'});
    messages.boxes.clear();
    plugin.LoadBankFile(File("z.pch"), false);
    EXPECT_EQ(messages.boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(File("z.fxb")));
}

TEST_F(BankCommandsTest, FilesOfAnotherPlugInPickedInTheOpenDialogsAreRefused) {
    TTestPlugin other(12, "Other");
    other.SetUniqueID('O', 't', 'h', 'r');
    other.SetProgramName(0, "Foreign");
    other.SaveProgramFile(File("foreign.fxp"));
    other.SaveBankToFile(File("foreign.fxb"));
    const auto before = Snapshot(plugin);
    {
        FileDialogAnswers answers({File("foreign.fxp"), File("foreign.fxb")});
        EXPECT_FALSE(plugin.OpenPresetDialog());
        EXPECT_FALSE(plugin.OpenBankDialog(false));
    }
    EXPECT_EQ(Snapshot(plugin), before);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Invalid program for TestPlug, will not load.",
                                                          "Invalid program for TestPlug, will not load."}));
    {
        FileDialogAnswers answers({File("foreign.fxb")});
        EXPECT_TRUE(plugin.OpenBankDialog(true)) << "recovering a bank reads banks of other identifiers";
    }
    EXPECT_EQ(plugin.GetProgramName(0), "Foreign");
}

TEST_F(BankCommandsTest, TheDialogsStartInTheFolderLastChosenForThePlugIn) {
    plugin.SaveProgramFile(File("mine.fxp"));
    fs::create_directories(folder / "sub");
    plugin.SetProgramName(0, "Sub");
    plugin.SaveProgramFile(File("sub/other.fxp"));
    plugin.SetProgramName(0, "");
    FileDialogAnswers answers({File("sub/other.fxp"), File("mine.fxp")});
    EXPECT_TRUE(plugin.OpenPresetDialog());
    EXPECT_EQ(plugin.GetProgramName(0), "Sub");
    EXPECT_TRUE(plugin.OpenPresetDialog());
    ASSERT_EQ(answers.requests.size(), 2u);
    EXPECT_EQ(answers.requests[0].Title, "Open Preset");
    EXPECT_EQ(answers.requests[0].Filter, "VST Preset Files(*.fxp)|*.fxp");
    EXPECT_EQ(answers.requests[0].DefaultExt, "fxp");
    EXPECT_TRUE(answers.requests[0].FileMustExist);
    EXPECT_EQ(answers.requests[0].FileName, "");
    EXPECT_EQ(answers.requests[0].InitialDir, plugin.PresetFolder);
    EXPECT_EQ(answers.requests[1].InitialDir, File("sub/"));
    EXPECT_EQ(IniReadString("BROWSEPRESETS", "TestPlug", ""), File(""));
}

TEST_F(BankCommandsTest, SavingOverTheFactoryBankAsksFirst) {
    plugin.FactoryBank = File("Factory Bank.fxb");
    FileDialogAnswers answers({plugin.FactoryBank, File("bank.fxb")});
    EXPECT_FALSE(plugin.SaveBankDialog());
    EXPECT_FALSE(fs::exists(plugin.FactoryBank));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "That is the plugin's factory bank. It will be replaced if or when you upgrade the "
                  "software. Are you sure you want to overwrite it?"});
    plugin.BankName = "Proposed";
    EXPECT_TRUE(plugin.SaveBankDialog());
    EXPECT_TRUE(fs::exists(File("bank.fxb")));
    EXPECT_EQ(answers.requests[1].Title, "Save Bank");
    EXPECT_EQ(answers.requests[1].FileName, "Proposed");
    EXPECT_TRUE(answers.requests[1].OverwritePrompt);
}

TEST_F(BankCommandsTest, SavingAPresetNamesTheProgramAfterTheFile) {
    plugin.SetProgram(4);
    plugin.SetProgramName(4, "Before");
    FileDialogAnswers answers({File("Bright Pad.fxp")});
    EXPECT_TRUE(plugin.SavePresetDialog());
    EXPECT_EQ(answers.requests[0].FileName, "Before");
    EXPECT_EQ(plugin.GetProgramName(4), "Bright Pad");
    TTestPlugin check;
    EXPECT_TRUE(check.LoadProgramFile(File("Bright Pad.fxp")));
    EXPECT_EQ(check.GetProgramName(0), "Bright Pad");
}

TEST_F(BankCommandsTest, AFileThatCannotBeWrittenIsToldAndTheCommandFails) {
    WriteBytes(File("plain"), {1});
    FileDialogAnswers answers({File("plain/bank.fxb")});
    EXPECT_FALSE(plugin.SaveBankDialog());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].rfind("error: Cannot create file " + File("plain/bank.fxb"), 0), 0u);
}

TEST_F(BankCommandsTest, SteppingThroughThePresetsWrapsAtBothEnds) {
    fs::create_directories(folder / "b-sub");
    fs::create_directories(folder / "a-sub");
    // Sub-folders first, each in order, then the folder's own files.
    const char* files[] = {"a-sub/3.fxp", "b-sub/4.fxp", "1.fxp", "2.FXP"};
    for (const char* file : files) {
        plugin.SetProgramName(0, file);
        plugin.SaveProgramFile(File(file));
    }
    WriteBytes(File("ignored.fxb"), {1});
    TTestPlugin stepper;
    stepper.PresetFolder = plugin.PresetFolder;
    const struct {
        int32_t Direction;
        const char* Loaded;
    } steps[] = {{1, "b-sub/4.fxp"}, {1, "1.fxp"},  {1, "2.FXP"},
                 {1, "a-sub/3.fxp"}, {-1, "2.FXP"}, {-1, "1.fxp"}};
    for (const auto& step : steps) {
        stepper.StepPreset(step.Direction);
        EXPECT_EQ(stepper.GetProgramName(0), step.Loaded) << step.Direction;
    }
    stepper.StepPreset(0);
    EXPECT_GE(stepper.LastPresetIndex, 0);
    EXPECT_LT(stepper.LastPresetIndex, 4);
}

} // namespace
