// An error that reaches the event loop is told once and the program goes on; the busy cursor of
// a driver change goes away however the change ends.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/folders.h"
#include "controls/ui/progress_dialog.h"
#include "document/edit_commands.h"
#include "document/undo_manager.h"
#include "document/wave_file_object.h"
#include "program_fixture.h"
#include "shell/ui/main_form.h"
#include "shell/ui/setup_menu.h"
#include "shell/ui/startup_window.h"
#include "support/modal_dialog.h"

namespace {

namespace fs = std::filesystem;

// A regular file takes the place of the audio temporary folder while this lives, so nothing can
// be made in it, root included; the folder itself, with the open work files, waits beside it.
class UnusableTempFolder {
public:
    UnusableTempFolder()
        : folder_(fs::path(gAudioTempDir).parent_path()), moved_(folder_.string() + ".away") {
        fs::rename(folder_, moved_);
        std::ofstream(folder_) << "not a folder";
    }
    ~UnusableTempFolder() {
        fs::remove(folder_);
        fs::rename(moved_, folder_);
    }
    UnusableTempFolder(const UnusableTempFolder&) = delete;
    UnusableTempFolder& operator=(const UnusableTempFolder&) = delete;

private:
    fs::path folder_;
    fs::path moved_;
};

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST_F(ProgramTest, ACommandsErrorIsToldOnceAndTheProgramGoesOnWithTheDocumentUnchanged) {
    ASSERT_TRUE(StartAsProgram());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("repeat.wav", 4410, 2)));
    TWaveFileObject& document = *frame.ActiveDocument();
    document.SetLoop(0, 50);
    TEditCommands(document).InvertCommand();
    document.SetLoop(100, 200);
    const std::vector<float> samples = Samples(document);
    const std::vector<std::string> steps = UndoSteps(document);
    const std::set<std::string> undoFiles = FilesIn(document.UndoManager->GetFolder());
    MessageBoxAnswerer boxes;
    {
        const UnusableTempFolder unusable;
        AnswerInputBox("3");
        Choose(*frame.Edit1, "Repeat");
    }
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot create the folder " + gAudioTempDir});
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(QCoreApplication::closingDown());
    EXPECT_EQ(Documents(), std::vector<TWaveFileObject*>{&document});
    EXPECT_TRUE(Samples(document) == samples);
    EXPECT_EQ(UndoSteps(document), steps);
    EXPECT_EQ(document.UndoManager->Current, 0);
    EXPECT_EQ(FilesIn(document.UndoManager->GetFolder()), undoFiles);
    EXPECT_FALSE(ProgressDialog()->isVisible());

    // With the folder back the same command works: the failure left nothing open in its way.
    AnswerInputBox("3");
    Choose(*frame.Edit1, "Repeat");
    EXPECT_EQ(document.LengthInFrames(), 4410 + 300);
    EXPECT_EQ(UndoSteps(document), (std::vector<std::string>{"Invert", "Repeat"}));
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// What the output latency change of the driver below saw, and whether it fails.
struct TLatencyProbe {
    int Calls = 0;
    bool Busy = false;
    bool Fail = false;
};

class TProbedDriver : public TTestSoundDriver {
public:
    TProbedDriver(TSPSoundEngine* engine, TLatencyProbe& probe)
        : TTestSoundDriver(engine, {}), probe_(probe) {}

    bool SetOutputLatency(int32_t ms) override {
        ++probe_.Calls;
        const QCursor* cursor = QApplication::overrideCursor();
        probe_.Busy = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        if (probe_.Fail) {
            throw std::runtime_error("The device refused the latency.");
        }
        return TTestSoundDriver::SetOutputLatency(ms);
    }

private:
    TLatencyProbe& probe_;
};

TEST_F(ProgramTest, ADriverChangeShowsTheBusyCursorAndPutsItBackHoweverItEnds) {
    TLatencyProbe probe;
    driver->Services().createDriver = [&probe](TSPSoundEngine& engine, uint8_t) {
        return std::make_unique<TProbedDriver>(&engine, probe);
    };
    driver->Apply();
    ASSERT_TRUE(StartAsProgram());
    Frame().show();
    MessageBoxAnswerer boxes;
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        probe = {0, false, fail};
        Choose(*Frame().SoundEngineSetup2->Latency1, "Short - 200ms");
        EXPECT_EQ(probe.Calls, 1);
        EXPECT_TRUE(probe.Busy);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"The device refused the latency."});
}

} // namespace
