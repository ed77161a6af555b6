/*
 * Starts and ends the program from a window that normally stays hidden. FormCreate starts the
 * modules and calls RunStartup, which opens the settings, connects the engine and builds the main
 * frame. Flags record each finished step, so that ShutDown undoes just what was done when start-up
 * stopped halfway. Closing the frame closes this window through OnClosed, and closeEvent then
 * shuts down and ends the event loop.
 */
#include "shell/ui/startup_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <clocale>
#include <exception>

#include "base/folders.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/sound_engine.h"
#include "options/wave_options.h"
#include "shell/engine_client.h"
#include "shell/ui/main_form.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/splash_window.h"

// Acts only on a device change while the engine exists and its output has failed; the result is 1
// in either case.
int32_t EngineClientCallback(const TSoundEngineRequest& request) {
    const TSPSoundEngine* engine = SoundEngine();
    if (request.Code == kDevicesChanged && engine != nullptr && engine->OutputFailed() &&
        gWaveFilesManager != nullptr) {
        // Posted, as a document posts its own end: the driver is still handling its failure.
        for (TWaveFileObject* document : gWaveFilesManager->Files) {
            // Idle documents have nothing to end and get no request.
            if (document->Playing || document->Recording) {
                document->PostRequest(rqEndOfPlay);
            }
        }
    }
    return 1;
}

TAAForm_InvisibleWindow::TAAForm_InvisibleWindow(bool secondBuild) : fSecondBuild(secondBuild) {
    setObjectName("AAForm_InvisibleWindow");
    setWindowTitle("Sonwick DEBUG Trace Window");
    resize(520, 320);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ButtonClose = new QPushButton("Close Application", this);
    ButtonClose->setObjectName("ButtonClose");
    ButtonCopyText = new QPushButton("Copy selected Text to Clipboard", this);
    ButtonCopyText->setObjectName("ButtonCopyText");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    top->addWidget(ButtonClose);
    top->addWidget(ButtonCopyText);
    top->addWidget(Label1, 1);
    column->addLayout(top);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(Memo1, 1);
    connect(ButtonClose, &QPushButton::clicked, this, &TAAForm_InvisibleWindow::ButtonCloseClick);
    connect(ButtonCopyText, &QPushButton::clicked, this, &TAAForm_InvisibleWindow::ButtonCopyTextClick);
    // FormCreate calls Connect by way of RunStartup, so a replacement has to be assigned between
    // construction and FormCreate.
    Connect = [](TSoundEngineClient* client, TSoundEngineBroadcast callback) {
        return DSEConnect(client, std::move(callback));
    };
    Disconnect = [](TSoundEngineClient* client) { return DSEDisconnect(client); };
}

TAAForm_InvisibleWindow::~TAAForm_InvisibleWindow() {
    // Reset by hand because members are destroyed after this body: the frame would otherwise
    // outlive the clean-up of the folder.
    fMainForm.reset();
    CleanAudioTempDir(false);
}

bool TAAForm_InvisibleWindow::FormCreate() {
    // Numbers are written and read with "." whatever the user's language: QApplication took the
    // user's locale for everything, numbers included.
    std::setlocale(LC_NUMERIC, "C");
    // An exception is shown and goes no further. The result is still true, and without a frame
    // this window is shown below.
    try {
        if (!InitModules(kInstanceMutexName, kProductName)) {
            return false;
        }
        // Set only after InitModules succeeded; ShutDown saves the options on this condition.
        fModulesRun = true;
        RunStartup();
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
    if (!fMainForm) {
        // Start-up stopped: this window is the one left, and closing it ends the program.
        show();
    }
    return true;
}

// A return or an exception before the frame is made leaves fMainForm empty, which FormCreate takes
// as a stopped start-up.
void TAAForm_InvisibleWindow::RunStartup() {
    OpenGlobalIni(gSystemDir + GlobalIniName());
    ForceMorvaneDirs();
    // Zero means connected. The lambda drops the callback's result.
    if (Connect(&SoundEngineClient,
                [](const TSoundEngineRequest& request) { EngineClientCallback(request); }) != 0) {
        ShowError("Cannot connect to the sound engine: the program cannot play or record, and stops here. "
                  "Close this window to end it.");
        return;
    }
    fConnected = true;
    gWaveOptions->Startup();
    InitWaveFilesManager(true);
    fManagerMade = true;
    fMainForm = std::make_unique<TAAForm_WaveEditorMainForm>(!fSecondBuild);
    fMainForm->OnClosed = [this] { close(); };
    if (InstallFrameServices) {
        InstallFrameServices(*fMainForm);
    }
    fMainForm->Startup();
    // The splash window stays up until the frame has finished its own Startup.
    FreeSplashWindow();
}

// Goes backwards through start-up: the files manager ends while the engine is still connected, and
// the options are saved last.
void TAAForm_InvisibleWindow::ShutDown() {
    if (fShutDownDone) {
        return;
    }
    fShutDownDone = true;
    if (fManagerMade) {
        InitWaveFilesManager(false);
    }
    if (fConnected) {
        Disconnect(&SoundEngineClient);
        SoundEngineClient = {};
    }
    if (fModulesRun && gWaveOptions != nullptr) {
        gWaveOptions->Save();
    }
}

void TAAForm_InvisibleWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    ShutDown();
    // Blocks the GUI thread, so no event is handled during the pause.
    QThread::msleep(ExitDelayMs);
    QApplication::quit();
}

void TAAForm_InvisibleWindow::ButtonCloseClick() {
    if (fMainForm) {
        // Closing the frame leads back here through OnClosed, so both branches end in closeEvent.
        fMainForm->close();
    } else {
        close();
    }
}

void TAAForm_InvisibleWindow::ButtonCopyTextClick() {
    QApplication::clipboard()->setText(Memo1->textCursor().selectedText());
}
