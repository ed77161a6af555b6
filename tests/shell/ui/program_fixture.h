#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/document_dialogs.h"
#include "platform/service_slot.h"
#include "support/message_recorder.h"
#include "support/test_sound_driver.h"

class QMenu;
class QWidget;
class TAAForm_InvisibleWindow;
class TAAForm_WaveEditorMainForm;
class QAction;
class TWaveFileObject;

// How a test closes the input box.
enum class TInputClose { Enter, OkButton, Escape, CancelButton };

// The program started in this process as its program block does, on the engine's test driver,
// with recorded message boxes and scripted Yes/No/Cancel answers, or with the services the
// program installs. Shut down and finalised after every test; every seam is put back as it was.
class ProgramTest : public ::testing::Test {
protected:
    // Made and freed where the start-up window's type is complete.
    ProgramTest();
    ~ProgramTest() override;
    void TearDown() override;

    // The start-up road; false when it ended at once.
    bool Start(bool secondBuild = false);
    // The same road with every service the program installs: the boxes and dialogs are the real
    // ones, and without the test driver (driver.reset() first) the sound drivers too.
    bool StartAsProgram(bool secondBuild = false);
    TAAForm_WaveEditorMainForm& Frame();
    // File, Exit, then the loop's end: the frame and the start-up window are destroyed.
    void ExitProgram();

    // A 16-bit WAV at 44100 Hz of Frames frames in the scratch folder: a saw, inverted in the
    // second channel.
    static std::string Wav(const std::string& name, int frames = 4410, int channels = 2);
    // A 16-bit WAV at 44100 Hz of the interleaved samples.
    static std::string Wav16(const std::string& name, const std::vector<int16_t>& samples, int channels);
    static std::vector<TWaveFileObject*> Documents();
    static QImage SavePicture(QWidget& widget, const std::string& name);
    // The document's samples as floats, interleaved.
    static std::vector<float> Samples(TWaveFileObject& document);
    // The names of the document's undo steps, oldest first.
    static std::vector<std::string> UndoSteps(TWaveFileObject& document);

    // Shows the frame and opens in it a WAV of a second named Name (Wav): its document.
    TWaveFileObject& ShowWithDocument(const std::string& name);
    // The item at Path (submenu captions, then the item's) of the frame's Menu as the frame
    // builds it when the menu opens, or null when a caption is missing. LeaveOpen keeps Menu and
    // the submenus on the path open, so that the item can be clicked; otherwise Menu is closed.
    QAction* MenuItem(QMenu& menu, const std::vector<QString>& path, bool leaveOpen = false);
    // Opens the frame's menu, which builds its items for the active document, and clicks the item
    // whose caption starts with item, as a user does; the posted messages are then delivered.
    void Choose(QMenu& menu, const QString& item);
    // Answers the next input box: notes its caption, prompt and preset text in inputBoxShown,
    // leaves a picture of it when named, types text over the preset and closes the box.
    void AnswerInputBox(const QString& text, TInputClose close = TInputClose::Enter,
                        const std::string& picture = "");
    std::vector<std::string> inputBoxShown;

    TServiceSeamsSnapshot seams;
    std::optional<TTestSoundDriverInstaller> driver{std::in_place};
    MessageRecorder messages{true};
    std::deque<TYesNoCancel> answers;
    std::vector<std::string> questions;
    std::unique_ptr<TAAForm_InvisibleWindow> startup;
    int disconnects = 0;
    // Whether the options ini existed when the engine was disconnected.
    bool optionsSavedBeforeDisconnect = false;
    // Whether the splash window still existed when the frame was made.
    bool splashWhenFrameMade = false;
};
