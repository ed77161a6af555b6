#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A thin layer over a JACK server, reached through libjack.so.0 loaded at run time (a machine
// without JACK still runs the program). One JackClient is one client of one server with its own
// ports; the server calls back on its own threads. The calls that wait for the server (opening,
// registering ports, activating and connecting, deactivating, closing) run on the process's
// JackCaller and are waited for at most kJackAnswerTime: one that does not return by then leaves
// its client behind (it is no longer open here, and its owner hears no more of it) and makes
// libjack stuck for the process. While a client is active, the process's JackPeriodWatch finds a
// server that hangs when no such call would meet it.

inline constexpr const char* kJackLibraryName = "libjack.so.0";

// Whether libjack.so.0 and every entry point used here could be loaded.
bool JackLibraryLoaded();
// The server that clients reach without naming one: JACK_DEFAULT_SERVER, else "default".
std::string JackDefaultServerName();
// The loaded library's version as it tells it ("1.9.21"); empty when it is not loaded.
std::string JackVersionText();
// Whether a server of that name runs and accepts clients (it is never started by this).
bool JackServerAnswers(const std::string& serverName);
// Whether a call into libjack did not return in time (see JackCaller): libjack is not called again
// in this process, and every call of a JackClient that would wait for a server fails at once.
bool JackStuck();
// True the first time it is asked after libjack got stuck, so that the user is told once.
bool TakeJackStuckNews();

// What a client hears from its server, on the server's threads. The server sends a client only
// the notices it has a callback for, and late periods (xruns) are not asked for: on a loaded
// machine the server sends one every period, libjack stops reading a client's notices before it
// asks the server to close it, and a backlog of them fills the client's socket, where the server
// then waits to write, its requests with it, while the close waits for the server. A client
// counts its late periods from its own process calls instead (JackClient::Xruns).
class JackClientEvents {
public:
    virtual ~JackClientEvents() = default;
    // One period: the ports' buffers are valid for frames frames. Must not block or allocate.
    virtual void JackProcess(uint32_t frames) = 0;
    virtual void JackBufferSizeChanged(uint32_t frames) = 0;
    virtual void JackSampleRateChanged(uint32_t rate) = 0;
    // The server went away or threw the client out; the client is dead from now on.
    virtual void JackShutdown(const std::string& reason) = 0;
    // The active client's server ran none of its periods and did not answer a question in time
    // (see JackPeriodWatch): libjack is stuck for the process (JackStuck), as when a call does not
    // return, and the client is dead from now on. On the watch's thread, once; it must not wait
    // for the thread that closes the client.
    virtual void JackNoAnswer() = 0;
};

class JackClient {
public:
    JackClient();
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // Opens a client on the server; the events go to events. False, with the reason, when it
    // cannot (also when libjack is stuck).
    bool Open(const std::string& serverName, const std::string& clientName, JackClientEvents* events,
              std::string& error);
    // Gives the inactive client inputs and outputs ports of its own, named "in_1"... and "out_1"...
    bool RegisterPorts(int inputs, int outputs);
    void Close();
    bool IsOpen() const { return fClient != nullptr; }

    uint32_t SampleRate() const;
    uint32_t BufferSize() const;
    // The full names of the server's physical ports that play what they get (playback) or that
    // deliver what they capture, in the server's order.
    std::vector<std::string> PhysicalPorts(bool playback) const;
    // A port's name without its client's name ("playback_1").
    static std::string ShortName(const std::string& portName);
    // The full names of this client's own ports.
    std::string InputPortName(int index) const;
    std::string OutputPortName(int index) const;
    int InputCount() const { return static_cast<int>(fInputs.size()); }
    int OutputCount() const { return static_cast<int>(fOutputs.size()); }

    // The process thread: a port's buffer for this period.
    float* InputBuffer(int index, uint32_t frames) const;
    float* OutputBuffer(int index, uint32_t frames) const;

    // Activates the client and then makes the connections (source, destination), as the server
    // lets it. False when the server did not take the client in; the client is then closed (or
    // left behind), and the next Open makes a new one.
    bool Activate(const std::vector<std::pair<std::string, std::string>>& connections = {});
    // Returns when the process callback runs no more.
    void Deactivate();
    bool Active() const { return fActive; }
    // The late periods (xruns) the process calls of this client saw since it opened (see
    // XrunCounter); 0 when it is not open.
    int64_t Xruns() const;
    // Every connection of this client's ports as (source, destination) pairs of full port names:
    // deactivating drops them, so a client that deactivates only to remake its buffers takes
    // them first and makes them again after.
    std::vector<std::pair<std::string, std::string>> Connections() const;

    // The latency in frames of the physical ports (playback or capture side), 0 when unknown.
    uint32_t PhysicalLatency(bool playback) const;

private:
    struct Link;

    // On the caller's thread: the opened client with its callbacks set, or nil.
    static void* OpenWithCallbacks(const std::string& serverName, const std::string& clientName, Link& link);
    // The client is no longer this object's.
    void Forget();
    // Leaves the client, whose call did not return, to libjack; closeLater closes it once the call
    // that hangs returns, if ever (not when it was the close that hangs).
    void LeaveBehind(bool closeLater);

    void* fClient = nullptr;
    // What libjack's callbacks are given, shared with the calls queued for the client.
    std::shared_ptr<Link> fLink;
    std::vector<void*> fInputs;
    std::vector<void*> fOutputs;
    bool fActive = false;
};
