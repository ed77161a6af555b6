#include "support/x_server.h"

#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace sw::test {

XServer::XServer(XServerOptions options) : options_(options) {
    // Xvfb writes the display number it took to this pipe once it accepts clients.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    fcntl(fds[1], F_SETFD, 0);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::string screen = std::to_string(options_.Width) + "x" + std::to_string(options_.Height) + "x24";
    pid_ =
        SpawnChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", screen},
                   quiet, {});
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
}

XServer::~XServer() {
    StopChild(pid_);
}

} // namespace sw::test
