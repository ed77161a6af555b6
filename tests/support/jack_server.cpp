#include "support/jack_server.h"

#include "platform/jack_caller.h"
#include "platform/jack_client.h"
#include "support/child_process.h"
#include "support/test_env.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sw::test {

namespace {

// How long a server has to end after SIGTERM before its keeper kills it: when the test asks, and
// when the test program is gone.
constexpr int kAskedSeconds = 20;
constexpr int kGoneSeconds = 3;

// Every test program has a JACK of its own (see PrepareTestEnvironment), and every server of it a
// name of its own: on a loaded machine a server that was stopped, or one that a test run in a
// process of its own left, can take a while to be gone, and one of the same name would find it
// still there ("server already active") or its clients would reach it.
std::string NewServerName() {
    static std::atomic<int> made{0};
    return "sonwick-test-" + std::to_string(getpid()) + "-" + std::to_string(++made);
}

// Whether a client can open on the server now.
bool ServerAnswers(const std::string& name) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open(
        "swprobe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status, name.c_str());
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

// A test that met a server slower than libjack's bound (on a loaded machine) leaves the process's
// libjack stuck, and every JACK test after it in the process would be refused at once: each test
// starts with libjack answering, as in a process of its own. The call that hung is given a while to
// return, as it does once its server is gone; a caller whose call still hangs is replaced. Each
// test then waits for its server as long as a loaded machine makes it take, unless it holds a
// JackCallBound of its own.
const bool kJackAnswersForEveryTest = ResetBeforeEveryTest([] {
    if (JackStuck()) {
        std::fprintf(stderr,
                     "A call into libjack of the test before did not return in time: libjack is made to "
                     "answer again for this test.\n");
        if (!ProcessJackCaller().Recover(std::chrono::seconds(10)))
            RenewProcessJackCaller();
    }
    ProcessJackCaller().SetBound(kLoadedJackBound);
});

// Reaps the child if it has ended; true when it has.
bool Ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

JackServer::JackServer(JackServerOptions options) : fOptions(options), fName(NewServerName()) {
    // The program's loading of libjack gives it the program's way to make threads (see
    // platform/jack_client): the test's own clients, the first of them the probes below, make
    // theirs so too.
    JackLibraryLoaded();
    if (!PrivateNamespacesError().empty())
        throw std::runtime_error("the test program has no /dev/shm and System V IPC of its own for its JACK "
                                 "server: " +
                                 PrivateNamespacesError());
    Launch();
    if (const char* previous = std::getenv("JACK_DEFAULT_SERVER")) {
        fHadPreviousServer = true;
        fPreviousServer = previous;
    }
    setenv("JACK_DEFAULT_SERVER", fName.c_str(), 1);
}

void JackServer::Start() {
    if (fPid <= 0)
        Launch();
}

void JackServer::Launch() {
    fLogFile = (ScratchDir() / ("jackd-" + fName + ".log")).string();
    const JackServerOptions& options = fOptions;
    const std::vector<std::string> args = {
        "jackd", "--no-realtime", "--name", fName,
        // Every client runs in every period and is waited for, not thrown out, when a sanitizer or
        // a loaded machine slows it: a test sees no gap that the machine made.
        "--sync", "--timeout", std::to_string(options.ClientTimeoutMs), "-d", "dummy", "-r",
        std::to_string(options.Rate), "-p", std::to_string(options.Period), "-C",
        std::to_string(options.CaptureChannels), "-P", std::to_string(options.PlaybackChannels)};
    // Each start's output follows the one before in the log. The server runs under a keeper
    // (tests/tools/server_keeper) that ends it when this process asks or is gone: the write end of
    // the keeper's pipe goes with this process, so a test program killed by a time-out or a crash
    // leaves no server behind. A signal sent to the server itself when the test ends would not
    // do: waiting on the test's clients, which died with the test, the server takes minutes to
    // stop.
    const auto spawn = [&](int flags) {
        EndPipe();
        const int log = open(fLogFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
        if (log < 0)
            throw std::runtime_error("cannot create " + fLogFile);
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            close(log);
            throw std::runtime_error("cannot make the JACK server's pipe");
        }
        std::vector<std::string> command = {SW_SERVER_KEEPER, std::to_string(pipeEnds[0]),
                                            std::to_string(kAskedSeconds), std::to_string(kGoneSeconds)};
        command.insert(command.end(), args.begin(), args.end());
        ChildSetup setup;
        setup.Kept = {pipeEnds[0]};
        setup.DeathSignal = 0;
        const pid_t pid = SpawnChild(command, log, setup);
        close(log);
        close(pipeEnds[0]);
        if (pid < 0) {
            close(pipeEnds[1]);
            throw std::runtime_error("cannot start jackd");
        }
        fStopPipe = pipeEnds[1];
        return pid;
    };
    fPid = spawn(O_TRUNC);
    // jackd gives up when a thread of its own has not started within a second ("cannot start
    // thread"), as happens on a loaded machine; a driver thread that started later than that runs
    // no period ever ("Driver is not running" to every client that opens). Such a server is
    // started again, a few times. One started again (Start) that finds its earlier self still
    // there is started again until that one is gone.
    int starts = 1;
    std::size_t startedAt = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ServerAnswers(fName)) {
        const std::string output = Log().substr(std::min(startedAt, Log().size()));
        const bool broken = output.find("Driver is not running") != std::string::npos;
        if (broken && !Ended(fPid)) {
            kill(fPid, SIGTERM);
            int status = 0;
            if (!WaitChild(fPid, std::chrono::seconds(kAskedSeconds + 10), status)) {
                kill(fPid, SIGKILL);
                waitpid(fPid, nullptr, 0);
            }
        }
        const bool ended = broken || Ended(fPid);
        const bool late = std::chrono::steady_clock::now() > deadline;
        const bool stillThere = output.find("server already active") != std::string::npos;
        if (ended && !late && (starts < 3 || stillThere)) {
            if (stillThere)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            else
                ++starts;
            startedAt = Log().size();
            fPid = spawn(O_APPEND);
            continue;
        }
        if (ended || late) {
            fPid = ended ? -1 : fPid;
            const std::string log = Log();
            Stop();
            throw std::runtime_error("the JACK server " + fName +
                                     " did not start (is jackd installed? run scripts/setup):\n" + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

JackServer::~JackServer() {
    Stop();
    if (fHadPreviousServer)
        setenv("JACK_DEFAULT_SERVER", fPreviousServer.c_str(), 1);
    else
        unsetenv("JACK_DEFAULT_SERVER");
}

void JackServer::Freeze() {
    if (fPid <= 0 || fFrozen > 0)
        return;
    // The keeper's one child is jackd.
    const std::string children =
        FileText("/proc/" + std::to_string(fPid) + "/task/" + std::to_string(fPid) + "/children");
    const pid_t server = static_cast<pid_t>(std::atoi(children.c_str()));
    if (server <= 0 || kill(server, SIGSTOP) != 0)
        throw std::runtime_error("cannot halt the JACK server " + fName);
    fFrozen = server;
    // Halted once its state says so: a signal arrives a little after it is sent.
    const auto halted = [&] {
        const std::string stat = FileText("/proc/" + std::to_string(server) + "/stat");
        const auto state = stat.rfind(") ");
        return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] == 'T';
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!halted()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the JACK server " + fName + " did not halt");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void JackServer::Thaw() {
    if (fFrozen > 0)
        kill(fFrozen, SIGCONT);
    fFrozen = -1;
}

void JackServer::Stop() {
    Thaw();
    if (fPid > 0) {
        // A terminated server leaves JACK's tables in order; the keeper kills one outright that
        // does not end within a long while (its table entry goes to the next server of its name).
        kill(fPid, SIGTERM);
        int status = 0;
        if (!WaitChild(fPid, std::chrono::seconds(kAskedSeconds + 10), status)) {
            kill(fPid, SIGKILL);
            waitpid(fPid, nullptr, 0);
        }
        fPid = -1;
    }
    EndPipe();
}

void JackServer::EndPipe() {
    if (fStopPipe >= 0)
        close(fStopPipe);
    fStopPipe = -1;
}

JackCallBound::JackCallBound(std::chrono::milliseconds bound) {
    ProcessJackCaller().SetBound(bound);
}

JackCallBound::~JackCallBound() {
    ProcessJackCaller().SetBound(kLoadedJackBound);
}

bool JackServer::AcceptsClients() const {
    return ServerAnswers(fName);
}

std::string JackServer::Log() const {
    return FileText(fLogFile);
}

} // namespace sw::test
