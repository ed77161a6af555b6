// Runs a server program for a test process and ends it once the test asks or is gone, however the
// test ended: killed by a time-out, crashed, or stopped in a debugger and then killed.
//
//   server_keeper <fd> <asked seconds> <gone seconds> <program> [arguments...]
//
// SIGTERM to the keeper asks for the server's end (and so do SIGINT and SIGHUP, which a terminal
// sends the test, the keeper and the server alike): the server gets SIGTERM and <asked seconds> to
// end by itself. The test also holds the write end of a pipe whose read end is this program's
// descriptor <fd>: the pipe's end means that the test program is gone, and the server gets SIGTERM
// and <gone seconds>, a short while, for a server that waits on clients that died with the test
// can take minutes to stop. A server that outlasts its time is killed outright, and so it is when
// the keeper is. The keeper ends with the server, with its exit status (128 + the signal that
// ended it), so the test sees a server that ends by itself end too.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until the server ends or Millis pass (-1: no limit), or, when given, the pipe ends or the
// keeper is asked to end the server; true when the server ended.
bool WaitFor(int server, int millis, int pipe = -1, int asks = -1, bool* asked = nullptr) {
    pollfd fds[3] = {{server, POLLIN, 0}, {pipe, POLLIN, 0}, {asks, POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, pipe >= 0 ? 3 : 1, millis);
        if (ready < 0 && errno == EINTR)
            continue;
        if (asked != nullptr)
            *asked = fds[2].revents != 0;
        return ready > 0 && fds[0].revents != 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: server_keeper <fd> <asked seconds> <gone seconds> <program> [arguments...]\n");
        return 2;
    }
    const int pipe = std::atoi(argv[1]);
    const int askedMillis = std::atoi(argv[2]) * 1000;
    const int goneMillis = std::atoi(argv[3]) * 1000;
    fcntl(pipe, F_SETFD, FD_CLOEXEC);
    sigset_t asking;
    sigemptyset(&asking);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&asking, signal);
    sigprocmask(SIG_BLOCK, &asking, nullptr);
    const int asks = signalfd(-1, &asking, SFD_CLOEXEC);
    const pid_t keeper = getpid();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("server_keeper: fork");
        return 2;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != keeper)
            _exit(127);
        sigprocmask(SIG_UNBLOCK, &asking, nullptr);
        execvp(argv[4], argv + 4);
        std::fprintf(stderr, "server_keeper: cannot run %s\n", argv[4]);
        _exit(127);
    }
    const int server = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (server < 0 || asks < 0) {
        std::perror("server_keeper: pidfd_open, signalfd");
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 2;
    }
    int status = 0;
    bool asked = false;
    if (!WaitFor(server, -1, pipe, asks, &asked)) {
        kill(child, SIGTERM);
        if (!WaitFor(server, asked ? askedMillis : goneMillis)) {
            std::fprintf(stderr, "server_keeper: %s did not end within %s s of SIGTERM, killed\n", argv[4],
                         asked ? argv[2] : argv[3]);
            kill(child, SIGKILL);
        }
    }
    waitpid(child, &status, 0);
    return ExitCode(status);
}
