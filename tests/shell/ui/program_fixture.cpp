/*
 * Starts the program inside a test, works it through its menus and dialogs, and takes it down
 * again. A test calls one of the two start methods first, because the frame, the menu helpers and
 * the input-box helper reach the windows through the start-up window those methods create. In the
 * recording variant, hooks write what the program asks and does into fixture fields, and answers
 * queued by the test are read back from there. The remaining helpers write WAV files as input and
 * read samples, undo names and pictures as results.
 */
#include "program_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "base/folders.h"
#include "base/help_file.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "document/undo_manager.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/sound_engine.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"
#include "shell/ui/input_box_dialog.h"
#include "shell/ui/main_form.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/program_application.h"
#include "shell/ui/program_services.h"
#include "shell/ui/splash_window.h"
#include "shell/ui/startup_window.h"
#include "support/modal_dialog.h"
#include "support/test_application.h"
#include "support/test_env.h"

namespace {
// The constant serves only for its initialiser, which registers the reset while statics are set
// up, before a test body runs.
const bool kFreshFoldersForProgramFixture = sw::test::ResetBeforeEveryTest(ForgetFolders);
// The program's windows run under its own application object.
const bool kProgramApplication =
    sw::test::UseApplication([](int& argc, char** argv) -> std::unique_ptr<QApplication> {
        return std::make_unique<TProgramApplication>(argc, argv);
    });

// Writes the value's bytes as they lie in memory, so the host's byte order ends up in the file;
// WAV fields are little-endian. Callers name T explicitly, because it decides the field's width.
template <class T> void Put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}
} // namespace

namespace {
// As in a fresh process: the start-up installs the help hook itself.
void ReleaseHelpHooks() {
    // The hook is counted by its users, so one release may not be enough; the loop goes on until
    // the count is zero.
    while (HelpHookUsers() > 0) {
        ReleaseHelpHook();
    }
}
} // namespace

ProgramTest::ProgramTest() = default;

ProgramTest::~ProgramTest() = default;

// Takes its hooks from InstallProgramServices, so unlike Start it wires up neither the disconnect
// count nor the queued answers.
bool ProgramTest::StartAsProgram(bool secondBuild) {
    ReleaseHelpHooks();
    startup = std::make_unique<TAAForm_InvisibleWindow>(secondBuild);
    startup->ExitDelayMs = 0;
    InstallProgramServices(*startup);
    return startup->FormCreate();
}

bool ProgramTest::Start(bool secondBuild) {
    ReleaseHelpHooks();
    startup = std::make_unique<TAAForm_InvisibleWindow>(secondBuild);
    startup->ExitDelayMs = 0;
    // The options file is looked for before the real disconnect runs, so the flag tells whether
    // saving came first.
    startup->Disconnect = [this](TSoundEngineClient* client) {
        ++disconnects;
        optionsSavedBeforeDisconnect = std::filesystem::exists(gSystemDir + kOptionsIniFileName);
        return DSEDisconnect(client);
    };
    startup->InstallFrameServices = [this](TAAForm_WaveEditorMainForm&) {
        // Sampled at the moment the frame's services are installed, since the splash window may be
        // gone once the start-up returns.
        splashWhenFrameMade = SplashWindow() != nullptr;
        DocumentDialogHandler handler;
        handler.askYesNoCancel = [this](const std::string& text) {
            questions.push_back(text);
            // With no answer queued the reply is No, and the question has still been recorded.
            // Queued answers are used up front first, one per question.
            if (answers.empty()) {
                return TYesNoCancel::No;
            }
            const TYesNoCancel answer = answers.front();
            answers.pop_front();
            return answer;
        };
        SetDocumentDialogHandler(handler);
    };
    return startup->FormCreate();
}

// Valid only between a start that made the main form and ExitProgram or TearDown; there is no null
// check.
TAAForm_WaveEditorMainForm& ProgramTest::Frame() {
    return *startup->MainForm();
}

// Resetting the start-up window here makes TearDown skip its closing steps, and Frame must not be
// used afterwards.
void ProgramTest::ExitProgram() {
    Frame().Exit1->trigger();
    startup.reset();
}

void ProgramTest::TearDown() {
    // What a test left modified closes without a question.
    DocumentDialogHandler handler = SetDocumentDialogHandler({});
    // Only this callback is replaced; the others in the handler taken out above go back as they
    // were. It also drops the lambda from Start, which holds a pointer to this fixture.
    handler.askYesNoCancel = [](const std::string&) { return TYesNoCancel::No; };
    SetDocumentDialogHandler(handler);
    if (startup) {
        // A start that failed early may have left no main form. The frame is closed before the
        // start-up window that gives access to it.
        if (startup->MainForm() != nullptr) {
            startup->MainForm()->close();
        }
        startup->close();
        startup.reset();
    }
    FinalizeProgram();
}

std::string ProgramTest::Wav(const std::string& name, int frames, int channels) {
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        // A sawtooth that stays within -10000 to 9999, so negating it for the second channel
        // cannot overflow. Frame 0 gives -10000, frame 206 gives 9982, and frame 207 wraps to
        // -9921.
        const auto value = int16_t((i * 97) % 20000 - 10000);
        samples.push_back(value);
        if (channels == 2) {
            samples.push_back(int16_t(-value));
        }
    }
    return Wav16(name, samples, channels);
}

// Samples are interleaved, and their count should be a multiple of the channels. The stream closes
// on return, so the file is complete when the caller gets its path.
std::string ProgramTest::Wav16(const std::string& name, const std::vector<int16_t>& samples, int channels) {
    const auto path = (sw::test::ScratchDir() / name).string();
    std::ofstream out(path, std::ios::binary);
    const auto frameBytes = uint16_t(2 * channels);
    const auto data = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight-byte chunk header: 4 bytes for WAVE, 24 for the
    // format chunk and 8 for the data header make 36. For 44100 mono frames the data is 88200
    // bytes and this field 88236.
    Put<uint32_t>(out, 36 + data);
    out.write("WAVEfmt ", 8);
    Put<uint32_t>(out, 16);
    Put<uint16_t>(out, 1);
    Put<uint16_t>(out, uint16_t(channels));
    Put<uint32_t>(out, 44100);
    Put<uint32_t>(out, 44100 * frameBytes);
    Put<uint16_t>(out, frameBytes);
    Put<uint16_t>(out, 16);
    out.write("data", 4);
    Put<uint32_t>(out, data);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(data));
    return path;
}

std::vector<TWaveFileObject*> ProgramTest::Documents() {
    std::vector<TWaveFileObject*> documents;
    if (gWaveFilesManager != nullptr) {
        documents.assign(gWaveFilesManager->Files.begin(), gWaveFilesManager->Files.end());
    }
    return documents;
}

QImage ProgramTest::SavePicture(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    picture.save(QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string()));
    return picture;
}

std::vector<float> ProgramTest::Samples(TWaveFileObject& document) {
    const int64_t frames = document.LengthInFrames();
    std::vector<float> samples(size_t(frames * document.Channels()));
    // ReadFrames needs a second buffer for the frames in the document's work format, sized by its
    // block alignment; only the float samples are returned.
    std::vector<uint8_t> raw(size_t(frames * document.Info->WorkFormat.nBlockAlign));
    document.ReadFrames(samples.data(), raw.data(), frames, 0);
    return samples;
}

std::vector<std::string> ProgramTest::UndoSteps(TWaveFileObject& document) {
    std::vector<std::string> names;
    for (int i = 0; i < document.UndoManager->Count(); ++i) {
        names.push_back(document.UndoManager->GetStep(i)->Name);
    }
    return names;
}

TWaveFileObject& ProgramTest::ShowWithDocument(const std::string& name) {
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    // These checks are non-fatal because googletest's fatal ones need a function returning void,
    // and this one returns a reference.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(frame.OpenFile(Wav(name, 44100)));
    return *frame.ActiveDocument();
}

// Follows the captions in path one menu level at a time and returns the last action, or null when
// a caption is missing or a step before the last has no submenu. The menu is popped up first, so
// that items filled in on showing are there.
QAction* ProgramTest::MenuItem(QMenu& menu, const std::vector<QString>& path, bool leaveOpen) {
    menu.popup(Frame().mapToGlobal(QPoint(40, 20)));
    QApplication::processEvents();
    QMenu* current = &menu;
    QAction* found = nullptr;
    for (std::size_t step = 0; step < path.size(); ++step) {
        found = nullptr;
        for (QAction* action : current->actions()) {
            if (action->text() == path[step]) {
                found = action;
            }
        }
        if (found == nullptr || step + 1 == path.size()) {
            break;
        }
        if (found->menu() == nullptr) {
            found = nullptr;
            break;
        }
        current = found->menu();
        // Submenus are popped up only when the caller wants them left open; otherwise their
        // actions are read without showing them.
        if (leaveOpen) {
            current->popup(Frame().mapToGlobal(QPoint(240, 40)));
            QApplication::processEvents();
        }
    }
    if (!leaveOpen) {
        menu.hide();
    }
    return found;
}

void ProgramTest::Choose(QMenu& menu, const QString& item) {
    menu.popup(Frame().mapToGlobal(QPoint(20, 20)));
    QAction* chosen = nullptr;
    for (QAction* action : menu.actions()) {
        // Matching by prefix lets a caption carry more text after the given words. If several
        // items match, the last one is clicked.
        if (action->text().startsWith(item)) {
            chosen = action;
        }
    }
    ASSERT_NE(chosen, nullptr) << item.toStdString();
    ASSERT_TRUE(chosen->isEnabled());
    // The click needs the menu on screen, since the item's position comes from its laid-out
    // geometry. Posted messages are then delivered, so work the item put off that way is done
    // before the test looks at the result.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(chosen).center());
    ProcessPostedMessages();
}

void ProgramTest::AnswerInputBox(const QString& text, TInputClose close, const std::string& picture) {
    // The lambda copies its arguments because it runs when the box appears, which can be after
    // this method has returned. Call this before the step that opens the box.
    WhenModalShown<TInputBoxForm>([this, text, close, picture](TInputBoxForm& box) {
        // Title, prompt and value are recorded before anything is typed, so the test sees what the
        // program offered; the picture shows that state too.
        inputBoxShown = {box.windowTitle().toStdString(), box.lblPrompt->text().toStdString(),
                         box.edValue->text().toStdString()};
        if (!picture.empty()) {
            SavePicture(box, "input-box-" + picture);
        }
        QTest::keyClicks(box.edValue, text);
        switch (close) {
        case TInputClose::Enter:
            QTest::keyClick(box.edValue, Qt::Key_Return);
            break;
        case TInputClose::OkButton:
            box.btnOk->Click();
            break;
        case TInputClose::Escape:
            QTest::keyClick(box.edValue, Qt::Key_Escape);
            break;
        case TInputClose::CancelButton:
            box.btnCancel->Click();
            break;
        }
    });
}
