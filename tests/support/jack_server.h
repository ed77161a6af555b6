#pragma once

#include "platform/jack_caller.h"

#include <chrono>
#include <string>
#include <sys/types.h>

namespace sw::test {

// How long a test waits for each call of the program's into libjack: as long as its server may
// take on a machine whose cores busy processes share, far longer than the program's bound
// (kJackAnswerTime), which a server there passes now and then without hanging.
inline constexpr std::chrono::seconds kLoadedJackBound{60};

// The bound of the process's calls into libjack while it lives: by default the program's own
// (kJackAnswerTime), for a test of what the program does when libjack does not answer within it.
class JackCallBound {
public:
    explicit JackCallBound(std::chrono::milliseconds bound = kJackAnswerTime);
    ~JackCallBound();
    JackCallBound(const JackCallBound&) = delete;
    JackCallBound& operator=(const JackCallBound&) = delete;
};

// What the dummy JACK server runs at.
struct JackServerOptions {
    int Rate = 44100;
    int Period = 256;
    int CaptureChannels = 2;
    int PlaybackChannels = 2;
    // How long the server waits for a client's period before it gives the client up.
    int ClientTimeoutMs = 20000;
};

// A JACK server of its own for one test: `jackd -d dummy`, which only this test program and its
// children see (each test program has a /dev/shm and System V IPC of its own, where JACK keeps all
// it shares and its registry's lock), so that tests running in parallel never meet, nor wait for a
// lock another process of the machine holds. The constructor returns once the server accepts
// clients and makes it this process's default server (JACK_DEFAULT_SERVER); the destructor stops it
// and puts the variable back. A server that cannot be started throws with jackd's output: a machine
// without a JACK server is a broken test machine, never a reason to skip. A test runs at most one
// server at a time.
// The server ends with the test program, however that ends: a test killed by a time-out or a
// crash leaves no server running. Servers end by SIGTERM and are killed outright only when they do
// not end by themselves.
class JackServer {
public:
    explicit JackServer(JackServerOptions options = {});
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    const std::string& Name() const { return fName; }
    const JackServerOptions& Options() const { return fOptions; }
    // Stops the server now, as a device that goes away while in use; waits until it is gone.
    void Stop();
    // Starts a stopped server again under the same name, as a device that comes back.
    void Start();
    // Halts the running server where it is (SIGSTOP), as a server that hangs: it answers no client
    // and runs no period until Thaw. Stop and the destructor thaw it first.
    void Freeze();
    void Thaw();
    bool Running() const { return fPid > 0; }
    // Whether a client can open on the server now, asked with libjack's own calls, which wait for
    // the server as long as it takes (the program's calls give up after libjack's bound).
    bool AcceptsClients() const;
    // What jackd printed so far.
    std::string Log() const;

private:
    // Runs jackd and returns once it accepts clients; throws with its output when it does not.
    void Launch();
    // Closes this end of the pipe to the server's keeper.
    void EndPipe();

    JackServerOptions fOptions;
    std::string fName;
    std::string fLogFile;
    std::string fPreviousServer;
    bool fHadPreviousServer = false;
    // The server's keeper.
    pid_t fPid = -1;
    // The write end of the pipe to the keeper.
    int fStopPipe = -1;
    // jackd itself while it is frozen.
    pid_t fFrozen = -1;
};

} // namespace sw::test
