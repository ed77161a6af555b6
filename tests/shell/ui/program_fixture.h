#pragma once

#include <QImage>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "document/document_dialogs.h"
#include "support/message_recorder.h"
#include "support/test_sound_driver.h"

class QWidget;
class TAAForm_InvisibleWindow;
class TAAForm_WaveEditorMainForm;
class TWaveFileObject;

// The program started in this process as its program block does, on the engine's test driver,
// with recorded message boxes and scripted Yes/No/Cancel answers. Shut down and finalised after
// every test.
class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override;

    // The start-up road; false when it ended at once.
    bool Start(bool secondBuild = false);
    TAAForm_WaveEditorMainForm& Frame();
    // File, Exit, then the loop's end: the frame and the start-up window are destroyed.
    void ExitProgram();

    // A 16-bit WAV at 44100 Hz of Frames frames in the scratch folder: a saw, inverted in the
    // second channel.
    static std::string Wav(const std::string& name, int frames = 4410, int channels = 2);
    static std::vector<TWaveFileObject*> Documents();
    static QImage SavePicture(QWidget& widget, const std::string& name);

    TTestSoundDriverInstaller driver;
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
