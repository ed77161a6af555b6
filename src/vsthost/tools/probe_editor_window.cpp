#include "vsthost/tools/probe_editor_window.h"

#include <X11/Xlib.h>
#include <cstdlib>

namespace {

// Kept open until the process ends: closing it would run the close hooks of the extensions the
// plug-in brought in, whose libraries went when it was unloaded.
Display* gDisplay = nullptr;

// The program's own X connection passes over the errors a plug-in causes, so an error does not
// end the probe either.
int PassOver(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

TVstEditorParent OpenProbeEditorWindow() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return {};
    if (gDisplay == nullptr)
        gDisplay = XOpenDisplay(nullptr);
    if (gDisplay == nullptr)
        return {};
    XSetErrorHandler(PassOver);
    const Window window = XCreateSimpleWindow(gDisplay, DefaultRootWindow(gDisplay), 0, 0, 320, 240, 0, 0, 0);
    // The plug-in may reach the window over a connection of its own: the server must know it first.
    XSync(gDisplay, False);
    return {reinterpret_cast<VstIntPtr>(gDisplay), static_cast<VstIntPtr>(window)};
}
