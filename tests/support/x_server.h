#pragma once

#include <string>
#include <sys/types.h>

namespace sw::test {

// What the virtual screen of a test's X server is.
struct XServerOptions {
    int Width = 1920;
    int Height = 1080;
    // A window manager (openbox, with its shipped settings) on the server, for what only a window
    // manager decides: which window a click raises, which windows it keeps above others, where
    // the keyboard goes when a window closes.
    bool WindowManager = false;
};

// An X server of its own for one test (Xvfb), for what only a real window system shows: another
// client's window embedded in ours, or the window manager's view of a window. The server picks a
// free display number itself (-displayfd), so tests running at once never meet; the constructor
// returns once it accepts clients (and its window manager, when asked for, runs) and the
// destructor stops both. A server or window manager that cannot be started throws: a machine
// without them is a broken test machine, never a reason to skip.
class XServer {
public:
    explicit XServer(XServerOptions options = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":<number>", for DISPLAY.
    const std::string& Display() const { return display_; }
    const XServerOptions& Options() const { return options_; }

private:
    void StartWindowManager();

    XServerOptions options_;
    pid_t pid_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
};

} // namespace sw::test
