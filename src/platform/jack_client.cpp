#include "platform/jack_client.h"

#include "platform/jack_caller.h"
#include "platform/jack_period_watch.h"
#include "platform/loaded_library.h"
#include "platform/xrun_counter.h"

#include <jack/jack.h>
#include <jack/session.h>
#include <jack/thread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <semaphore>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// The entry points used, typed from libjack's own declarations.
struct JackEntries {
    decltype(&jack_client_open) clientOpen;
    decltype(&jack_client_close) clientClose;
    decltype(&jack_activate) activate;
    decltype(&jack_deactivate) deactivate;
    decltype(&jack_get_sample_rate) sampleRate;
    decltype(&jack_get_buffer_size) bufferSize;
    decltype(&jack_last_frame_time) lastFrameTime;
    decltype(&jack_get_ports) getPorts;
    decltype(&jack_free) free;
    decltype(&jack_port_register) portRegister;
    decltype(&jack_port_get_buffer) portBuffer;
    decltype(&jack_port_name) portName;
    decltype(&jack_port_by_name) portByName;
    decltype(&jack_port_get_latency_range) latencyRange;
    decltype(&jack_port_get_all_connections) allConnections;
    decltype(&jack_connect) connect;
    decltype(&jack_set_process_callback) setProcess;
    decltype(&jack_set_buffer_size_callback) setBufferSize;
    decltype(&jack_set_sample_rate_callback) setSampleRate;
    decltype(&jack_on_info_shutdown) onInfoShutdown;
    decltype(&jack_get_version_string) versionString;
    decltype(&jack_set_thread_creator) setThreadCreator;
    decltype(&jack_get_client_name) clientName;
    decltype(&jack_get_uuid_for_client_name) uuidForClientName;
};

// A thread that libjack asked for, until it runs.
struct StartingThread {
    void* (*Routine)(void*) = nullptr;
    void* Argument = nullptr;
    std::binary_semaphore Running{0};
};

void* RunThread(void* data) {
    const auto handed =
        std::unique_ptr<std::shared_ptr<StartingThread>>(static_cast<std::shared_ptr<StartingThread>*>(data));
    void* (*routine)(void*) = (*handed)->Routine;
    void* argument = (*handed)->Argument;
    (*handed)->Running.release();
    return routine(argument);
}

// libjack makes every thread of a client (its message thread as the first client opens, a client's
// notice thread as it opens and its process thread as it activates) and then waits about a second
// for the thread to run. On a loaded machine a thread may start later: libjack then gives up the
// open or the activation and frees what it gave the thread, which runs on it once it starts (the
// program crashed inside libjack a moment later). So libjack makes its threads through this,
// which returns only once the new thread runs: libjack's own wait then ends at once.
int CreateRunningThread(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                        void* argument) {
    auto starting = std::make_shared<StartingThread>();
    starting->Routine = routine;
    starting->Argument = argument;
    auto* handed = new std::shared_ptr<StartingThread>(starting);
    const int result = pthread_create(thread, attributes, &RunThread, handed);
    if (result != 0) {
        delete handed;
        return result;
    }
    starting->Running.acquire();
    return 0;
}

// Loaded once and kept for the life of the process, never unloaded, not even as the process ends:
// the server's threads may still be inside it while a client closes, and a client left behind (see
// JackClient::LeaveBehind) keeps libjack's threads running in it until the process is gone.
const JackEntries* Jack() {
    static std::once_flag once;
    static LoadedLibrary& library = *new LoadedLibrary;
    static JackEntries entries{};
    static bool loaded = false;
    std::call_once(once, [] {
        const char* names[] = {"jack_client_open",
                               "jack_client_close",
                               "jack_activate",
                               "jack_deactivate",
                               "jack_get_sample_rate",
                               "jack_get_buffer_size",
                               "jack_last_frame_time",
                               "jack_get_ports",
                               "jack_free",
                               "jack_port_register",
                               "jack_port_get_buffer",
                               "jack_port_name",
                               "jack_port_by_name",
                               "jack_port_get_latency_range",
                               "jack_port_get_all_connections",
                               "jack_connect",
                               "jack_set_process_callback",
                               "jack_set_buffer_size_callback",
                               "jack_set_sample_rate_callback",
                               "jack_on_info_shutdown",
                               "jack_get_version_string",
                               "jack_set_thread_creator",
                               "jack_get_client_name",
                               "jack_get_uuid_for_client_name"};
        if (!library.Load(kJackLibraryName, std::vector<std::string>(std::begin(names), std::end(names))))
            return;
        void** slot = reinterpret_cast<void**>(&entries);
        for (const char* name : names)
            *slot++ = library.Symbol(name);
        entries.setThreadCreator(&CreateRunningThread);
        loaded = true;
    });
    return loaded ? &entries : nullptr;
}

jack_client_t* AsClient(void* client) {
    return static_cast<jack_client_t*>(client);
}

jack_port_t* AsPort(void* port) {
    return static_cast<jack_port_t*>(port);
}

int64_t MonotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

jack_client_t* OpenNamed(const std::string& serverName, const std::string& clientName,
                         jack_status_t& status) {
    return Jack()->clientOpen(clientName.c_str(),
                              static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                              serverName.c_str());
}

} // namespace

bool JackLibraryLoaded() {
    return Jack() != nullptr;
}

std::string JackDefaultServerName() {
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

std::string JackVersionText() {
    const char* version = Jack() ? Jack()->versionString() : nullptr;
    return version ? version : "";
}

bool JackServerAnswers(const std::string& serverName) {
    if (!Jack())
        return false;
    // A probe whose open returns after the wait gave up is closed as it comes.
    const auto probe = ProcessJackCaller().Call<jack_client_t*>(
        [serverName] {
            jack_status_t status{};
            return OpenNamed(serverName, "sonwick-probe", status);
        },
        [](jack_client_t* late) {
            if (late)
                Jack()->clientClose(late);
        });
    if (!probe || !*probe)
        return false;
    ProcessJackCaller().Run([client = *probe] { Jack()->clientClose(client); });
    return true;
}

bool JackStuck() {
    return ProcessJackCaller().Stuck();
}

bool TakeJackStuckNews() {
    return ProcessJackCaller().TakeStuckNews();
}

// What libjack's callbacks are given. It lives until the client is closed, and closing stops
// libjack's threads of the client first; a client left to libjack (see JackClient::LeaveBehind)
// keeps it for as long as libjack may call into it. While the client is active, the process's
// JackPeriodWatch watches its periods.
struct JackClient::Link : JackWatched, std::enable_shared_from_this<Link> {
    // Published to the client's notice thread, which runs from the open on; nil once the client is
    // left behind.
    std::atomic<JackClientEvents*> Events{nullptr};
    // Callbacks inside the events now.
    std::atomic<int> Inside{0};
    void* Client = nullptr;
    // Set by the call that closes the client, on the caller's thread: a question of the watch's
    // queued behind it is not asked.
    bool Closed = false;
    // The thread of libjack's that told the client that its server has gone, 0 before.
    std::atomic<pid_t> ToldShutdown{0};
    // The client's output ports, set while it is inactive: a client left behind plays silence.
    std::vector<void*> Outputs;
    // Fed by every process call.
    XrunCounter Xruns;

    // Calls deliver with the events unless the client was left behind; false when it was.
    template <class Handler> bool Deliver(Handler deliver) {
        Inside.fetch_add(1);
        JackClientEvents* events = Events.load();
        if (events)
            deliver(*events);
        Inside.fetch_sub(1);
        return events != nullptr;
    }
    // Returns once no callback is inside the events, nor will be again. Each load and store is
    // sequentially consistent: a callback sees nil, or Detach sees it inside and waits. A
    // callback's work is short and never waits for the thread that detaches it.
    void Detach() {
        Events.store(nullptr);
        while (Inside.load() != 0)
            std::this_thread::yield();
    }
    void Silence(uint32_t frames) const {
        for (void* port : Outputs)
            std::memset(Jack()->portBuffer(AsPort(port), frames), 0, frames * sizeof(float));
    }
    // On the caller's thread, which makes every call that closes the client.
    // libjack's thread that told the client that its server has gone goes on handling it after
    // the client's callback returns, and cancelled there by the close it can keep a lock of
    // libjack's taken for good: on a loaded machine a close after its server had stopped waited for
    // ever now and then. The close waits until that thread has ended, a few seconds at most.
    void CloseClient() {
        Closed = true;
        if (const pid_t told = ToldShutdown.load()) {
            const std::string task = "/proc/self/task/" + std::to_string(told);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (access(task.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Jack()->clientClose(AsClient(Client));
    }

    // The watch's question: the client's own id, which the server looks up.
    JackCallEnd Ask() override {
        return ProcessJackCaller().Run([link = shared_from_this()] {
            if (link->Closed)
                return;
            jack_client_t* client = AsClient(link->Client);
            if (char* id = Jack()->uuidForClientName(client, Jack()->clientName(client)))
                Jack()->free(id);
        });
    }
    void NoAnswer() override {
        Deliver([](JackClientEvents& events) { events.JackNoAnswer(); });
    }
};

// libjack stops a client's threads (jack_deactivate, jack_client_close) by cancelling them at once,
// wherever they are: a thread cut off inside the program's code would leave what it held there (a
// lock of the program's, the heap's own) held for good and its work half done. So a cancel waits
// until the call into the program returns.
template <class Call> void Uncancelled(Call call) {
    int state = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
    call();
    pthread_setcancelstate(state, nullptr);
}

JackClient::JackClient() = default;

JackClient::~JackClient() {
    Close();
}

bool JackClient::Open(const std::string& serverName, const std::string& clientName, JackClientEvents* events,
                      std::string& error) {
    Close();
    if (!Jack()) {
        error = std::string(kJackLibraryName) + " could not be loaded";
        return false;
    }
    auto link = std::make_shared<Link>();
    link->Events.store(events, std::memory_order_release);
    // A client whose open returns after the wait gave up is closed as it comes; the link lives
    // until then.
    const auto opened = ProcessJackCaller().Call<void*>(
        [serverName, clientName, link] { return OpenWithCallbacks(serverName, clientName, *link); },
        [link](void* late) {
            if (late)
                Jack()->clientClose(AsClient(late));
        });
    if (!opened) {
        link->Detach();
        error = "it does not answer";
        return false;
    }
    if (!*opened) {
        error = "it is not running";
        return false;
    }
    fClient = *opened;
    fLink = std::move(link);
    return true;
}

void* JackClient::OpenWithCallbacks(const std::string& serverName, const std::string& clientName,
                                    Link& link) {
    jack_status_t status{};
    jack_client_t* client = OpenNamed(serverName, clientName, status);
    if (!client)
        return nullptr;
    const JackEntries* jack = Jack();
    link.Client = client;
    jack->setProcess(
        client,
        [](jack_nframes_t frames, void* arg) {
            Uncancelled([&] {
                Link& link = *static_cast<Link*>(arg);
                jack_client_t* self = AsClient(link.Client);
                const int64_t now = MonotonicMicroseconds();
                const uint32_t rate = Jack()->sampleRate(self);
                link.Xruns.Feed(Jack()->lastFrameTime(self), frames, rate, now);
                link.PeriodRan(now, rate > 0 ? static_cast<int64_t>(frames) * 1000000 / rate : 0);
                if (!link.Deliver([&](JackClientEvents& events) { events.JackProcess(frames); }))
                    link.Silence(frames);
            });
            return 0;
        },
        &link);
    jack->setBufferSize(
        client,
        [](jack_nframes_t frames, void* arg) {
            Uncancelled([&] {
                static_cast<Link*>(arg)->Deliver(
                    [&](JackClientEvents& events) { events.JackBufferSizeChanged(frames); });
            });
            return 0;
        },
        &link);
    jack->setSampleRate(
        client,
        [](jack_nframes_t rate, void* arg) {
            Uncancelled([&] {
                static_cast<Link*>(arg)->Deliver(
                    [&](JackClientEvents& events) { events.JackSampleRateChanged(rate); });
            });
            return 0;
        },
        &link);
    jack->onInfoShutdown(
        client,
        [](jack_status_t, const char* reason, void* arg) {
            Uncancelled([&] {
                Link& link = *static_cast<Link*>(arg);
                link.ToldShutdown.store(gettid());
                link.Deliver([&](JackClientEvents& events) { events.JackShutdown(reason ? reason : ""); });
            });
        },
        &link);
    return client;
}

int64_t JackClient::Xruns() const {
    return fLink ? fLink->Xruns.Count() : 0;
}

bool JackClient::RegisterPorts(int inputs, int outputs) {
    if (!fClient)
        return false;
    using Ports = std::vector<void*>;
    const auto registered = ProcessJackCaller().Call<std::pair<Ports, Ports>>(
        [client = AsClient(fClient), link = fLink, inputs, outputs] {
            const auto add = [client](int count, const char* prefix, unsigned long flags) {
                Ports ports;
                for (int i = 0; i < count; ++i) {
                    const std::string name = prefix + std::to_string(i + 1);
                    jack_port_t* port =
                        Jack()->portRegister(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
                    if (!port)
                        break;
                    ports.push_back(port);
                }
                return ports;
            };
            Ports in = add(inputs, "in_", JackPortIsInput);
            Ports out = in.size() == static_cast<std::size_t>(inputs) ? add(outputs, "out_", JackPortIsOutput)
                                                                      : Ports{};
            return std::make_pair(std::move(in), std::move(out));
        });
    if (!registered) {
        LeaveBehind(true);
        return false;
    }
    fInputs.insert(fInputs.end(), registered->first.begin(), registered->first.end());
    fOutputs.insert(fOutputs.end(), registered->second.begin(), registered->second.end());
    fLink->Outputs = fOutputs;
    return registered->first.size() == static_cast<std::size_t>(inputs) &&
           registered->second.size() == static_cast<std::size_t>(outputs);
}

void JackClient::Close() {
    if (!fClient)
        return;
    ProcessJackWatch().Unwatch(fLink.get());
    const JackCallEnd end = ProcessJackCaller().Run([link = fLink] { link->CloseClient(); });
    if (end == JackCallEnd::Returned)
        Forget();
    else
        LeaveBehind(end == JackCallEnd::Refused);
}

// The watch may still be telling the events that the server does not answer: it is done before
// they go.
void JackClient::Forget() {
    ProcessJackWatch().Unwatch(fLink.get());
    fLink->Detach();
    fLink.reset();
    fClient = nullptr;
    fInputs.clear();
    fOutputs.clear();
    fActive = false;
}

// Left behind on purpose: libjack may still call the client's callbacks, for good when a call of
// its hangs, so the link they are given is never freed while it may. The calls queued on the
// process's caller hold it: the close that hangs, or one queued behind the call that hangs, which
// closes the client once that call returns, if ever. The events are cut off as it is forgotten,
// so that the owner may go; the client then plays silence.
void JackClient::LeaveBehind(bool closeLater) {
    if (closeLater)
        ProcessJackCaller().After([link = fLink] { link->CloseClient(); });
    Forget();
}

uint32_t JackClient::SampleRate() const {
    return fClient ? Jack()->sampleRate(AsClient(fClient)) : 0;
}

uint32_t JackClient::BufferSize() const {
    return fClient ? Jack()->bufferSize(AsClient(fClient)) : 0;
}

std::vector<std::string> JackClient::PhysicalPorts(bool playback) const {
    std::vector<std::string> names;
    if (!fClient)
        return names;
    // A playback port takes input from clients; a capture port is an output to them.
    const unsigned long direction = playback ? JackPortIsInput : JackPortIsOutput;
    const char** ports =
        Jack()->getPorts(AsClient(fClient), nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | direction);
    for (const char** port = ports; port && *port; ++port)
        names.emplace_back(*port);
    if (ports)
        Jack()->free(ports);
    return names;
}

std::string JackClient::ShortName(const std::string& portName) {
    const auto colon = portName.find(':');
    return colon == std::string::npos ? portName : portName.substr(colon + 1);
}

std::string JackClient::InputPortName(int index) const {
    return Jack()->portName(AsPort(fInputs.at(static_cast<std::size_t>(index))));
}

std::string JackClient::OutputPortName(int index) const {
    return Jack()->portName(AsPort(fOutputs.at(static_cast<std::size_t>(index))));
}

float* JackClient::InputBuffer(int index, uint32_t frames) const {
    return static_cast<float*>(Jack()->portBuffer(AsPort(fInputs[static_cast<std::size_t>(index)]), frames));
}

float* JackClient::OutputBuffer(int index, uint32_t frames) const {
    return static_cast<float*>(Jack()->portBuffer(AsPort(fOutputs[static_cast<std::size_t>(index)]), frames));
}

bool JackClient::Activate(const std::vector<std::pair<std::string, std::string>>& connections) {
    if (fClient && !fActive) {
        fLink->Xruns.Restart();
        // One call on the caller's thread for the activation and the connections after it. No
        // thread of libjack's is left to start late (see CreateRunningThread): a process thread
        // that did start is stopped, and the client is closed like any other.
        const auto activated =
            ProcessJackCaller().Call<bool>([client = AsClient(fClient), link = fLink, connections] {
                if (Jack()->activate(client) != 0) {
                    Jack()->deactivate(client);
                    return false;
                }
                for (const auto& [source, destination] : connections)
                    Jack()->connect(client, source.c_str(), destination.c_str());
                return true;
            });
        if (!activated) {
            LeaveBehind(true);
        } else if (!*activated) {
            Close();
        } else {
            fActive = true;
            ProcessJackWatch().Watch(fLink);
        }
    }
    return fActive;
}

void JackClient::Deactivate() {
    if (!fClient || !fActive)
        return;
    ProcessJackWatch().Unwatch(fLink.get());
    const JackCallEnd end =
        ProcessJackCaller().Run([client = AsClient(fClient), link = fLink] { Jack()->deactivate(client); });
    fActive = false;
    if (end != JackCallEnd::Returned)
        LeaveBehind(true);
}

std::vector<std::pair<std::string, std::string>> JackClient::Connections() const {
    std::vector<std::pair<std::string, std::string>> connections;
    const auto add = [&](const std::vector<void*>& ports, bool output) {
        for (void* port : ports) {
            const std::string own = Jack()->portName(AsPort(port));
            const char** others = Jack()->allConnections(AsClient(fClient), AsPort(port));
            for (const char** other = others; other && *other; ++other)
                connections.emplace_back(output ? own : *other, output ? *other : own);
            if (others)
                Jack()->free(others);
        }
    };
    if (fClient) {
        add(fInputs, false);
        add(fOutputs, true);
    }
    return connections;
}

uint32_t JackClient::PhysicalLatency(bool playback) const {
    const auto ports = PhysicalPorts(playback);
    if (ports.empty())
        return 0;
    jack_port_t* port = Jack()->portByName(AsClient(fClient), ports.front().c_str());
    if (!port)
        return 0;
    jack_latency_range_t range{};
    Jack()->latencyRange(port, playback ? JackPlaybackLatency : JackCaptureLatency, &range);
    return range.max;
}
