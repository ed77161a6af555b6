#include "platform/qt_message_pump.h"
#include "shell/ui/localizer.h"
#include "shell/ui/main_form.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/program_application.h"
#include "shell/ui/program_services.h"
#include "shell/ui/splash_window.h"
#include "shell/ui/startup_window.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

#ifdef SONWICK_L
constexpr bool kSecondBuild = true;
#else
constexpr bool kSecondBuild = false;
#endif

int main(int argc, char** argv) {
    // Plug-in editors draw into windows of the program's X connection from threads of their own.
    XInitThreads();
    // Another program's window can be embedded on X11 only: in a Wayland session the program
    // runs on the session's X server.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string_view(platform).starts_with("wayland")) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    TProgramApplication app(argc, argv);
    QApplication::setApplicationName(kSecondBuild ? "Sonwick_L" : kProductName);
    // The loop ends when the start-up window has shut the program down, not with the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    gFspLocalizer->SecondBuild = kSecondBuild;
    SetMediaPreviewEnabled(!kSecondBuild);
    if (!kSecondBuild) {
        ShowSplashWindow();
    }
    // Calls posted from audio threads are delivered by the Qt event loop of this thread.
    QtMessagePump messagePump;
    int result = 0;
    {
        TAAForm_InvisibleWindow startup(kSecondBuild);
        InstallProgramServices(startup);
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
