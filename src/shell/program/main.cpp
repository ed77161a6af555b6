#include "document/ui/document_dialogs_qt.h"
#include "document/wave_file_object.h"
#include "engine/ui/install_sound_setup.h"
#include "platform/qt_message_pump.h"
#include "shell/ui/help_viewer.h"
#include "shell/ui/localizer.h"
#include "shell/ui/main_form.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/options_dialogs.h"
#include "shell/ui/parameter_dialogs.h"
#include "shell/ui/qt_message_boxes.h"
#include "shell/ui/splash_window.h"
#include "shell/ui/startup_window.h"

#include <QApplication>

#ifdef SONWICK_L
constexpr bool kSecondBuild = true;
#else
constexpr bool kSecondBuild = false;
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kSecondBuild ? "Sonwick_L" : kProductName);
    // The loop ends when the start-up window has shut the program down, not with the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    gFspLocalizer->SecondBuild = kSecondBuild;
    SetMediaPreviewEnabled(!kSecondBuild);
    if (!kSecondBuild) {
        ShowSplashWindow();
    }
    InstallQtMessageBoxes();
    InstallOptionsDialogs();
    InstallSoundSetupDialogs();
    // Calls posted from audio threads are delivered by the Qt event loop of this thread.
    QtMessagePump messagePump;
    int result = 0;
    {
        TAAForm_InvisibleWindow startup(kSecondBuild);
        startup.InstallFrameServices = [](TAAForm_WaveEditorMainForm& frame) {
            InstallDocumentDialogs(&frame, [&frame](std::unique_ptr<TWaveFileObject> document) {
                document.release()->ShowEditorWindow(frame);
                frame.RefreshMenus();
            });
            InstallParameterDialogs();
            InstallMediaSaveDialog(&frame);
            InstallHelpViewer(&frame);
        };
        if (startup.FormCreate()) {
            if (TAAForm_WaveEditorMainForm* frame = startup.MainForm()) {
                frame->show();
            }
            result = QApplication::exec();
        } else {
            result = 1;
        }
    }
    FinalizeProgram();
    return result;
}
