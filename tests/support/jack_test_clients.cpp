/*
 * Gives tests small JACK clients that play a counter signal or record what arrives, and checks
 * samples for lost, repeated or altered frames. The base constructor opens the client and its
 * ports, and the derived one activates it last. From then on the server's thread runs Process
 * while the test's thread polls atomic counts. Those are stored with release after the samples are
 * written and loaded with acquire, so a reader that sees a count also sees its samples.
 */
#include "support/jack_test_clients.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace sw::test {

JackTestClient::JackTestClient(const std::string& server, const std::string& name, bool inputs) {
    jack_status_t status{};
    fClient = jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!fClient)
        throw std::runtime_error("the test client " + name + " cannot open on " + server);
    const unsigned long flags = inputs ? JackPortIsInput : JackPortIsOutput;
    for (int i = 0; i < 2; ++i) {
        const std::string port = (inputs ? "in_" : "out_") + std::to_string(i + 1);
        fPorts[i] = jack_port_register(fClient, port.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
        if (!fPorts[i]) {
            // A constructor that throws gets no destructor call, so the client is closed by hand
            // here.
            jack_client_close(fClient);
            throw std::runtime_error("the test client " + name + " cannot register " + port);
        }
    }
    jack_set_process_callback(
        fClient,
        [](jack_nframes_t frames, void* arg) {
            auto& self = *static_cast<JackTestClient*>(arg);
            self.Process(frames);
            // Counted after Process, so whoever sees the new count can rely on that period's work
            // being done.
            self.fCycles.fetch_add(1, std::memory_order_acq_rel);
            return 0;
        },
        this);
}

JackTestClient::~JackTestClient() {
    Finish();
}

void JackTestClient::Start() {
    if (jack_activate(fClient) != 0)
        throw std::runtime_error("a test client cannot be activated");
}

// Runs twice for a derived client, first from its own destructor while its Process still exists,
// then from the base, where the null pointer makes it do nothing.
void JackTestClient::Finish() {
    if (fClient)
        jack_client_close(fClient);
    fClient = nullptr;
}

std::string JackTestClient::Port(int index) const {
    return jack_port_name(fPorts[index]);
}

void JackTestClient::Connect(const std::string& from, const std::string& to) {
    const int result = jack_connect(fClient, from.c_str(), to.c_str());
    // EEXIST means the ports are connected already, which is what the caller wants.
    if (result != 0 && result != EEXIST)
        throw std::runtime_error("cannot connect " + from + " to " + to);
}

void JackTestClient::Disconnect(const std::string& from, const std::string& to) {
    jack_disconnect(fClient, from.c_str(), to.c_str());
}

bool JackTestClient::WaitCycles(int64_t count) const {
    // A period already under way counts as the first one once it ends.
    const int64_t target = Cycles() + count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Cycles() < target) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

float* JackTestClient::Buffer(int port, uint32_t frames) const {
    return static_cast<float*>(jack_port_get_buffer(fPorts[port], frames));
}

JackCaptureClient::JackCaptureClient(const std::string& server, int64_t capacityFrames)
    : JackTestClient(server, "capture", true), fSamples(static_cast<size_t>(2 * capacityFrames), 0.0f) {
    Start();
}

JackCaptureClient::~JackCaptureClient() {
    Finish();
}

void JackCaptureClient::Process(uint32_t frames) {
    const float* left = Buffer(0, frames);
    const float* right = Buffer(1, frames);
    const int64_t done = fFrames.load(std::memory_order_relaxed);
    uint32_t first = 0;
    // A wholly silent block leaves the count at 0, so the next block is searched too. After the
    // first sound, silence is kept like any other frame.
    if (done == 0)
        while (first < frames && left[first] == 0.0f && right[first] == 0.0f)
            ++first;
    // Goes negative once arrivals pass the capacity, hence the clamp. With room for 1000 frames
    // and 900 done, a block of 256 keeps 100 and the count becomes 1156; the next room is -156, so
    // nothing is written.
    const int64_t room = static_cast<int64_t>(fSamples.size() / 2) - done;
    const int64_t kept = std::clamp<int64_t>(room, 0, frames - first);
    for (int64_t f = 0; f < kept; ++f) {
        fSamples[static_cast<size_t>(2 * (done + f))] = left[first + f];
        fSamples[static_cast<size_t>(2 * (done + f) + 1)] = right[first + f];
    }
    fFrames.store(done + (frames - first), std::memory_order_release);
}

std::vector<float> JackCaptureClient::Samples() const {
    const int64_t kept = std::min<int64_t>(Frames(), static_cast<int64_t>(fSamples.size() / 2));
    return {fSamples.begin(), fSamples.begin() + 2 * kept};
}

// The cast wraps at 16 bits: frame 32767 gives 32767 / 32768, and frame 32768 gives -1.0.
float CounterLeft(int64_t frame) {
    return static_cast<float>(static_cast<int16_t>(frame)) / 32768.0f;
}

float CounterRight(int64_t frame) {
    return static_cast<float>(static_cast<int16_t>(~frame)) / 32768.0f;
}

JackCounterClient::JackCounterClient(const std::string& server) : JackTestClient(server, "counter", false) {
    Start();
}

JackCounterClient::~JackCounterClient() {
    Finish();
}

void JackCounterClient::Process(uint32_t frames) {
    float* left = Buffer(0, frames);
    float* right = Buffer(1, frames);
    // Relaxed is enough because only this callback writes the count.
    const int64_t first = fFrames.load(std::memory_order_relaxed);
    for (uint32_t f = 0; f < frames; ++f) {
        left[f] = CounterLeft(first + f);
        right[f] = CounterRight(first + f);
    }
    fFrames.store(first + frames, std::memory_order_release);
}

void CounterRun::Feed(int16_t left, int16_t right) {
    // Before the run begins, (0, 0) or (5, 0) is skipped as silence, while (0, -1) is accepted as
    // frame 0 because -1 is the complement of 0.
    if (Frames == 0 && (left == 0 || right == 0) && right != static_cast<int16_t>(~left)) {
        ++LeadingSilence;
        return;
    }
    if (right != static_cast<int16_t>(~left))
        ++WrongRight;
    // The unsigned 16-bit difference makes the wrap from 32767 to -32768 a step of 1, not a jump.
    if (Frames > 0 && static_cast<uint16_t>(left - fPrevious) != 1)
        ++Jumps;
    fPrevious = left;
    ++Frames;
}

void CounterRun::Feed(float left, float right) {
    const auto value = [this](float sample) {
        const float scaled = sample * 32768.0f;
        // Full scale 1.0 becomes 32768, which no 16-bit value holds: it counts as inexact and is
        // clamped to 32767.
        if (scaled != std::nearbyint(scaled) || scaled < -32768.0f || scaled > 32767.0f)
            ++Inexact;
        return static_cast<int16_t>(std::clamp(std::lrint(scaled), -32768L, 32767L));
    };
    const int16_t l = value(left);
    Feed(l, value(right));
}

CounterRun CheckCounterRun(const std::vector<int16_t>& interleaved) {
    CounterRun run;
    // Comparing i + 1 keeps an empty vector out of the loop and ignores an odd last sample.
    for (size_t i = 0; i + 1 < interleaved.size(); i += 2)
        run.Feed(interleaved[i], interleaved[i + 1]);
    return run;
}

CounterRun CheckCounterRun(const std::vector<float>& interleaved) {
    CounterRun run;
    for (size_t i = 0; i + 1 < interleaved.size(); i += 2)
        run.Feed(interleaved[i], interleaved[i + 1]);
    return run;
}

} // namespace sw::test
