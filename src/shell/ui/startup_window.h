#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine_clients.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TAAForm_WaveEditorMainForm;

// The window that starts and ends the program. It stays hidden while the main frame runs; when
// start-up stops before the frame exists it is the one window left, a trace window whose
// "Close Application" ends the program. Closing it shuts the program down, once.
class TAAForm_InvisibleWindow : public QWidget {
    Q_OBJECT
public:
    // The second build: no splash window, its own global settings ini and top-level editor windows.
    explicit TAAForm_InvisibleWindow(bool secondBuild = false);
    // The main frame goes first; then this instance's hold on the audio temporary folder, which
    // is emptied unless another instance holds it.
    ~TAAForm_InvisibleWindow() override;

    // The start-up road. False when the program should end at once (another instance runs).
    bool FormCreate();
    // Undoes, once, what start-up did: the open-files manager, the engine connection, the options
    // and the modules.
    void ShutDown();
    void ButtonCloseClick();
    void ButtonCopyTextClick();

    TAAForm_WaveEditorMainForm* MainForm() const { return fMainForm.get(); }
    std::string GlobalIniName() const { return fSecondBuild ? "Plovera_L.ini" : "Plovera_D.ini"; }

    // The engine connection of the start-up road (tests give another).
    std::function<int32_t(TSoundEngineClient* client, TSoundEngineBroadcast callback)> Connect;
    std::function<int32_t(TSoundEngineClient* client)> Disconnect;
    // Installs the window services once the frame exists (message boxes of documents, dialogs).
    std::function<void(TAAForm_WaveEditorMainForm& frame)> InstallFrameServices;
    // The pause after the shut-down, before the loop ends.
    int ExitDelayMs = 300;

    QPushButton* ButtonClose;
    QPushButton* ButtonCopyText;
    QLabel* Label1;
    QPlainTextEdit* Memo1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RunStartup();

    bool fSecondBuild;
    bool fShutDownDone = false;
    bool fModulesRun = false;
    bool fConnected = false;
    bool fManagerMade = false;
    std::unique_ptr<TAAForm_WaveEditorMainForm> fMainForm;
};

// The program's engine notification callback: the shell reacts to most engine changes when it
// rebuilds its menus. When the devices changed because the output failed under the documents (its
// server stopped or hangs), every document that plays or records ends as at its end, so that its
// play position and buttons show that nothing plays.
int32_t EngineClientCallback(const TSoundEngineRequest& request);

inline constexpr char kProductName[] = "Sonwick";
