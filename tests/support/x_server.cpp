#include "support/x_server.h"

#include "support/child_process.h"
#include "support/test_env.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace sw::test {

XServer::XServer(XServerOptions options) : options_(options) {
    // Xvfb writes the display number it took to this pipe once it accepts clients.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::string screen = std::to_string(options_.Width) + "x" + std::to_string(options_.Height) + "x24";
    ChildSetup setup;
    setup.Kept = {fds[1]};
    pid_ =
        SpawnChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", screen},
                   quiet, setup);
    close(quiet);
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&wait, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        StopChild(pid_);
        throw std::runtime_error("Xvfb did not start (package xvfb, installed by scripts/setup)");
    }
    display_ = ":" + number;
    if (options_.WindowManager)
        StartWindowManager();
}

// Openbox runs its start-up command once it manages the screen: that command leaves a file.
void XServer::StartWindowManager() {
    const std::filesystem::path ready = ScratchDir() / ("window-manager-ready" + display_.substr(1));
    std::filesystem::remove(ready);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    windowManager_ = SpawnChild({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml",
                                 "--startup", "touch " + ready.string()},
                                quiet, {"DISPLAY=" + display_});
    close(quiet);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!std::filesystem::exists(ready)) {
        StopChild(windowManager_);
        StopChild(pid_);
        throw std::runtime_error("openbox did not start (package openbox, installed by scripts/setup)");
    }
}

XServer::~XServer() {
    StopChild(windowManager_);
    StopChild(pid_);
}

} // namespace sw::test
