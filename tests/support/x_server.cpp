#include "support/x_server.h"

#include "support/child_process.h"
#include "support/test_env.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sw::test {

namespace {

// How long a server and its window manager get to start. On a machine loaded far beyond its
// cores, with other X servers starting beside, each takes many times the second it takes alone.
constexpr std::chrono::seconds kStartLimit{120};

// Whether the child has ended; it is left to be reaped.
bool Ended(pid_t pid, siginfo_t& info) {
    info = {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// How a child stands that has not answered since Started: ended, or still running, with its name
// (a child that has not yet become the program it was to run bears the test program's), its state
// and the processor time it had so far: a child starved by a loaded machine and one stuck in a wait
// read differently.
std::string ChildState(pid_t pid, std::chrono::steady_clock::time_point started) {
    if (pid <= 0)
        return "it could not be started";
    std::ostringstream text;
    text.precision(1);
    text << std::fixed;
    siginfo_t info;
    if (Ended(pid, info)) {
        text << (info.si_code == CLD_EXITED ? "it ended with status " : "it was ended by signal ")
             << info.si_status;
    } else {
        const std::string process = "/proc/" + std::to_string(pid);
        std::istringstream stat(FileText(process + "/stat"));
        std::string field;
        std::string state;
        long ticks = 0;
        // After the command's name in parentheses: the state is field 3, user and system time 14
        // and 15, in clock ticks.
        std::getline(stat, field, ')');
        for (int index = 3; stat >> field && index <= 15; ++index) {
            if (index == 3)
                state = field;
            if (index >= 14)
                ticks += std::stol(field);
        }
        std::string name = FileText(process + "/comm");
        name.erase(name.find_last_not_of('\n') + 1);
        std::string wait = FileText(process + "/wchan");
        text << "it is still running as " << name << " (state " << state << ", "
             << static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK))
             << " s of processor time, waiting in " << (wait.empty() || wait == "0" ? "nothing" : wait)
             << ")";
    }
    text << " after " << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
         << " s";
    return text.str();
}

// A numbered log file of this process for a child's output.
std::filesystem::path NewLog(const std::string& name) {
    static std::atomic<int> logs{0};
    return ScratchDir() / (name + "-" + std::to_string(logs++) + ".log");
}

int OpenLog(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + file.string());
    return fd;
}

} // namespace

XServer::XServer(XServerOptions options) : options_(options) {
    // Xvfb writes the display number it took to this pipe once it accepts clients.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const std::filesystem::path log = NewLog("xvfb");
    const int output = OpenLog(log);
    const std::string screen = std::to_string(options_.Width) + "x" + std::to_string(options_.Height) + "x24";
    ChildSetup setup;
    setup.Kept = {fds[1]};
    const auto started = std::chrono::steady_clock::now();
    pid_ =
        SpawnChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", screen},
                   output, setup);
    close(output);
    close(fds[1]);
    // The pipe ends without a number when Xvfb ends.
    std::string number;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < started + kStartLimit) {
        pollfd wait{fds[0], POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0)
            continue;
        char c = 0;
        const ssize_t got = read(fds[0], &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        answered = got != 1 || c == '\n';
        if (!answered)
            number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        const std::string state = ChildState(pid_, started);
        StopChild(pid_);
        throw std::runtime_error("Xvfb took no display: " + state +
                                 " (package xvfb, installed by scripts/setup). Its output:\n" +
                                 FileText(log));
    }
    display_ = ":" + number;
    if (options_.WindowManager)
        StartWindowManager();
}

// Openbox runs its start-up command once it manages the screen: that command leaves a file.
void XServer::StartWindowManager() {
    const std::filesystem::path ready = ScratchDir() / ("window-manager-ready" + display_.substr(1));
    std::filesystem::remove(ready);
    const std::filesystem::path log = NewLog("openbox");
    const int output = OpenLog(log);
    const auto started = std::chrono::steady_clock::now();
    windowManager_ = SpawnChild({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml",
                                 "--startup", "touch " + ready.string()},
                                output, {"DISPLAY=" + display_});
    close(output);
    siginfo_t ended;
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < started + kStartLimit &&
           windowManager_ > 0 && !Ended(windowManager_, ended))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!std::filesystem::exists(ready)) {
        const std::string state = ChildState(windowManager_, started);
        StopChild(windowManager_);
        StopChild(pid_);
        throw std::runtime_error("openbox did not manage the screen: " + state +
                                 " (package openbox, installed by scripts/setup). Its output:\n" +
                                 FileText(log));
    }
}

XServer::~XServer() {
    StopChild(windowManager_);
    StopChild(pid_);
}

} // namespace sw::test
