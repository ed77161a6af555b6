#include "document/undo_manager.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

class UndoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = (sw::test::ScratchDir() / "undo").string() + "/";
        fs::create_directories(folder);
        manager.SetFolder(folder);
        manager.SetExtension(".wav");
    }

    // A step that records its applications in `applied` as "+name" (redo) / "-name" (undo), each a
    // change of the audio counted in `audio`.
    // A step named in `failing` answers that it could not be applied; an undo of the step named in
    // `unredoable` cannot keep what its redo needs.
    std::unique_ptr<TUndoRedo> NewStep(const std::string& name) {
        auto step = manager.NewStep(name, 9, this, [this](TUndoRedo& s, bool undo) {
            applied.push_back((undo ? "-" : "+") + s.Name);
            ++audio;
            char info = 0;
            EXPECT_EQ(1, (undo ? s.UndoInfo : s.RedoInfo)->Read(&info, 1));
            EXPECT_EQ(undo ? 'u' : 'r', info);
            if (undo) {
                s.Redoable = s.Name != unredoable;
            }
            return s.Name != failing;
        });
        step->UndoInfo->Write("u", 1);
        step->RedoInfo->Write("r", 1);
        return step;
    }
    void PushStep(const std::string& name) { manager.Push(NewStep(name)); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < manager.Count(); ++i) {
            names.push_back(manager.GetStep(i)->Name);
        }
        return names;
    }

    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    std::string folder;
    TUndoManager manager;
    std::vector<std::string> applied;
    uint64_t audio = 0;
    std::string failing;
    std::string unredoable;
};

// Writes to the file fail from now on as on a full disk; the file itself goes.
void FillDiskUnder(const std::string& name) {
    fs::remove(name);
    fs::create_symlink("/dev/full", name);
}

TEST_F(UndoManagerTest, NewManagerHasNothingToUndoOrRedo) {
    EXPECT_FALSE(manager.CanUndo());
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ(-1, manager.Current);
    EXPECT_FALSE(manager.Undo());
    EXPECT_FALSE(manager.Redo());
    EXPECT_TRUE(fs::is_directory(gUndoDefaultDir));
}

TEST_F(UndoManagerTest, UndoAndRedoApplyStepsInOrderAndRestoreTheirInfo) {
    PushStep("A");
    PushStep("B");
    EXPECT_TRUE(manager.Undo());
    EXPECT_TRUE(manager.Undo());
    EXPECT_FALSE(manager.Undo());
    EXPECT_TRUE(manager.Redo());
    EXPECT_TRUE(manager.Redo());
    EXPECT_FALSE(manager.Redo());
    EXPECT_EQ((std::vector<std::string>{"-B", "-A", "+A", "+B"}), applied);
    EXPECT_EQ(1, manager.Current);
}

TEST_F(UndoManagerTest, LimitKeepsTheNewestStepsAndDeletesTheFilesOfTheOthers) {
    manager.Limit = 3;
    for (const char* name : {"1", "2", "3", "4", "5"}) {
        PushStep(name);
    }
    EXPECT_EQ((std::vector<std::string>{"3", "4", "5"}), Names());
    EXPECT_EQ(2, manager.Current);
    EXPECT_EQ(3u * 6u, FilesInFolder());
}

// The redo steps go when a new step is pushed, not when it is made: a step whose edit is refused
// (a full disk) leaves them.
TEST_F(UndoManagerTest, PushAfterUndoDropsTheRedoStepsAndTheirFiles) {
    PushStep("A");
    PushStep("B");
    PushStep("C");
    manager.Undo();
    manager.Undo();
    NewStep("refused");
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names());
    EXPECT_EQ(0, manager.Current);
    PushStep("D");
    EXPECT_EQ((std::vector<std::string>{"A", "D"}), Names());
    EXPECT_EQ(1, manager.Current);
    EXPECT_EQ(2u * 6u, FilesInFolder());
}

TEST_F(UndoManagerTest, LoweringTheLimitDropsRedoStepsFirstAndKeepsCurrentValid) {
    for (const char* name : {"A", "B", "C", "D"}) {
        PushStep(name);
    }
    manager.Undo();
    manager.Undo(); // Current on B; C and D are redo steps
    manager.Limit = 3;
    manager.EnforceLimit();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names());
    EXPECT_EQ(1, manager.Current);

    manager.Undo();
    manager.Undo(); // nothing left to undo
    manager.Limit = 1;
    manager.EnforceLimit();
    EXPECT_EQ((std::vector<std::string>{"A"}), Names());
    EXPECT_EQ(-1, manager.Current);
    manager.Limit = 0;
    manager.EnforceLimit();
    EXPECT_EQ(0, manager.Count());
    EXPECT_EQ(-1, manager.Current);
}

TEST_F(UndoManagerTest, AStepThatFailsKeepsCurrentWhereItWas) {
    PushStep("A");
    PushStep("B");
    failing = "B";
    EXPECT_FALSE(manager.Undo());
    EXPECT_EQ(1, manager.Current);
    failing = "A";
    EXPECT_TRUE(manager.Undo());
    EXPECT_FALSE(manager.Undo());
    EXPECT_EQ(0, manager.Current);
    failing.clear();
    EXPECT_TRUE(manager.Undo());
    failing = "A";
    EXPECT_FALSE(manager.Redo());
    EXPECT_EQ(-1, manager.Current);
    EXPECT_EQ((std::vector<std::string>{"-B", "-B", "-A", "-A", "+A"}), applied);
}

// A step whose info cannot be parked (a full disk) is not taken by Push: the list and its redo
// steps stay as they were, and the caller still holds the step. Kept instead, it goes on the list
// in memory, and is undone and redone from there while its info still cannot be written.
TEST_F(UndoManagerTest, AStepThatCannotBeParkedIsRefusedByPushAndHeldInMemoryByKeep) {
    PushStep("A");
    PushStep("B");
    ASSERT_TRUE(manager.Undo());
    auto step = NewStep("C");
    FillDiskUnder(step->RedoInfoFile);
    EXPECT_THROW(manager.Push(std::move(step)), std::system_error);
    ASSERT_NE(nullptr, step);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Names());
    EXPECT_EQ(0, manager.Current);

    manager.Keep(std::move(step));
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), Names());
    EXPECT_EQ(1, manager.Current);
    EXPECT_TRUE(manager.Undo());
    EXPECT_TRUE(manager.Redo());
    EXPECT_TRUE(manager.Undo());
    EXPECT_EQ((std::vector<std::string>{"-B", "-C", "+C", "-C"}), applied);
    EXPECT_EQ(0, manager.Current);
}

// An undo that could not keep what the step's redo needs still counts; the step and the redo
// steps after it go with their files.
TEST_F(UndoManagerTest, AStepUndoneWithoutItsRedoGoesWithTheRedoStepsAfterIt) {
    for (const char* name : {"A", "B", "C"}) {
        PushStep(name);
    }
    ASSERT_TRUE(manager.Undo());
    unredoable = "B";
    EXPECT_TRUE(manager.Undo());
    EXPECT_EQ((std::vector<std::string>{"A"}), Names());
    EXPECT_EQ(0, manager.Current);
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ(6u, FilesInFolder());
}

// Redo steps are offered only on the audio they were recorded on: a change of the audio outside
// the steps (an edit refused after it changed the audio) takes them off, one that put every frame
// back gives them back, and the next Undo drops them before the step it undoes becomes the first.
TEST_F(UndoManagerTest, RedoIsOfferedOnlyOnTheAudioItsStepsWereRecordedOn) {
    manager.AudioState = [this] { return audio; };
    for (const char* name : {"A", "B", "C"}) {
        ++audio;
        PushStep(name);
    }
    ASSERT_TRUE(manager.Undo());
    ASSERT_TRUE(manager.Undo());
    EXPECT_TRUE(manager.CanRedo());
    ++audio;
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_FALSE(manager.Redo());
    --audio;
    EXPECT_TRUE(manager.CanRedo());
    ++audio;
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ((std::vector<std::string>{"A"}), Names());
    EXPECT_TRUE(manager.CanRedo());
    EXPECT_TRUE(manager.Redo());
    EXPECT_FALSE(manager.CanRedo());
    EXPECT_EQ((std::vector<std::string>{"-C", "-B", "-A", "+A"}), applied);
}

TEST_F(UndoManagerTest, StepWithoutCallbackIsNotApplied) {
    manager.Push(manager.NewStep("X", 1, nullptr, nullptr));
    EXPECT_FALSE(manager.Undo());
    EXPECT_EQ(0, manager.Current);
}

TEST_F(UndoManagerTest, NamesAreTrimmedAndBlankNamesBecomeUntitled) {
    EXPECT_EQ("Untitled", manager.NewStep("   ", 0, nullptr, nullptr)->Name);
    EXPECT_EQ("Cut", manager.NewStep("  Cut ", 0, nullptr, nullptr)->Name);
}

TEST_F(UndoManagerTest, StepFilesGetDistinctNumbersAndVanishWithTheStep) {
    auto first = manager.NewStep("a", 0, nullptr, nullptr);
    auto second = manager.NewStep("b", 0, nullptr, nullptr);
    EXPECT_EQ(folder + "tempUndo1.wav", first->UndoInfoFile);
    EXPECT_EQ(folder + "tempRedo1.wav", first->RedoInfoFile);
    EXPECT_EQ(folder + "tempUndo2.wav", first->DataFiles[TUndoRedo::UndoData0]);
    EXPECT_EQ(folder + "tempUndo3.wav", first->DataFiles[TUndoRedo::UndoData1]);
    EXPECT_EQ(folder + "tempRedo3.wav", first->DataFiles[TUndoRedo::RedoData1]);
    EXPECT_EQ(folder + "tempUndo4.wav", second->UndoInfoFile);
    first.reset();
    second.reset();
    EXPECT_EQ(0u, FilesInFolder());
}

TEST_F(UndoManagerTest, DataFilesKeepTheirContentWhileParked) {
    auto step = manager.NewStep("data", 0, nullptr, [](TUndoRedo& s, bool) {
        char text[6] = {};
        s.DataStreams[TUndoRedo::UndoData0]->Seek(0, 0);
        EXPECT_EQ(5, s.DataStreams[TUndoRedo::UndoData0]->Read(text, 5));
        EXPECT_STREQ("audio", text);
        return true;
    });
    step->DataStreams[TUndoRedo::UndoData0]->Write("audio", 5);
    manager.Push(std::move(step));
    EXPECT_EQ(nullptr, manager.GetStep(0)->DataStreams[0]);
    EXPECT_EQ(nullptr, manager.GetStep(0)->UndoInfo);
    EXPECT_TRUE(manager.Undo());
}

TEST_F(UndoManagerTest, MemoryModeStepsHaveNoDataFiles) {
    manager.SetMemoryMode(true);
    auto step = manager.NewStep("m", 0, nullptr, nullptr);
    EXPECT_TRUE(step->DataFiles[0].empty());
    EXPECT_EQ(nullptr, step->DataStreams[0]);
    EXPECT_FALSE(step->UndoInfoFile.empty());
}

TEST(UndoStreamTest, GrowsBeyondEachRequestAndSurvivesAFileRoundTrip) {
    TUndoStream stream;
    stream.Write("abc", 3);
    EXPECT_GE(stream.Capacity(), 3 + 2048);
    stream.Seek(10, 0);
    stream.Write("z", 1);
    EXPECT_EQ(11, stream.Size());
    const std::string file = (sw::test::ScratchDir() / "info.bin").string();
    stream.SaveToFile(file);
    TUndoStream loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(11, loaded.Size());
    EXPECT_EQ(0, loaded.Position());
    char buffer[11];
    EXPECT_EQ(11, loaded.Read(buffer, 20));
    EXPECT_EQ('z', buffer[10]);
    EXPECT_EQ(0, buffer[5]);
}

} // namespace
