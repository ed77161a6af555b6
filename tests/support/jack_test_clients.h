#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace sw::test {

// A small client of a test's own on a JACK server, with two ports of one direction. Derived
// clients do their work in Process, on the server's thread, without allocating; they call Start
// last in their constructor and Finish first in their destructor, so that the server never calls
// into a client that is not whole.
class JackTestClient {
public:
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;
    virtual ~JackTestClient();

    // The full name of port 0 or 1.
    std::string Port(int index) const;
    // Connects two ports of the server by their full names; throws when the server refuses.
    void Connect(const std::string& from, const std::string& to);
    // Disconnects them; nothing when they were not connected.
    void Disconnect(const std::string& from, const std::string& to);
    // The periods this client has run.
    int64_t Cycles() const { return fCycles.load(std::memory_order_acquire); }
    // Waits until this client has run count more periods; false when that does not happen within
    // a very long time (the server hangs).
    bool WaitCycles(int64_t count) const;

protected:
    JackTestClient(const std::string& server, const std::string& name, bool inputs);
    void Start();
    void Finish();
    float* Buffer(int port, uint32_t frames) const;

private:
    virtual void Process(uint32_t frames) = 0;

    jack_client_t* fClient = nullptr;
    jack_port_t* fPorts[2] = {nullptr, nullptr};
    std::atomic<int64_t> fCycles{0};
};

// Takes down the stereo frames that arrive at its two inputs, from the first frame that is not
// silence on, up to a capacity given at creation (what comes beyond it is counted, not kept).
class JackCaptureClient : public JackTestClient {
public:
    JackCaptureClient(const std::string& server, int64_t capacityFrames);
    ~JackCaptureClient() override;

    // Frames arrived since the first sound.
    int64_t Frames() const { return fFrames.load(std::memory_order_acquire); }
    // The frames kept so far, interleaved left and right.
    std::vector<float> Samples() const;

private:
    void Process(uint32_t frames) override;

    std::vector<float> fSamples;
    std::atomic<int64_t> fFrames{0};
};

// The counter signal: frame n carries the 16-bit value n (wrapping) on the left and its
// complement on the right, each as value / 32768, so that it is exact in a float take and in a
// 16-bit one. A lost, repeated or reordered block is a step of the left channel other than one.
float CounterLeft(int64_t frame);
float CounterRight(int64_t frame);

// Plays the counter into its two outputs, from frame 0 at its first period on.
class JackCounterClient : public JackTestClient {
public:
    explicit JackCounterClient(const std::string& server);
    ~JackCounterClient() override;

    int64_t Frames() const { return fFrames.load(std::memory_order_acquire); }

private:
    void Process(uint32_t frames) override;

    std::atomic<int64_t> fFrames{0};
};

// What 16-bit stereo frames of the counter show, fed one frame after another. Frames before the
// counter's first whole frame with a channel that is silent are counted apart: a take through
// JACK begins while the driver's connections are being made again, one channel after the other.
struct CounterRun {
    int64_t LeadingSilence = 0;
    // Frames from the counter's first frame on.
    int64_t Frames = 0;
    // Places where the left channel does not go on by one (modulo 2^16).
    int64_t Jumps = 0;
    // Frames whose right channel is not the complement of the left.
    int64_t WrongRight = 0;
    // Float samples that are no counter value at all (not a whole number of 1/32768).
    int64_t Inexact = 0;

    void Feed(int16_t left, int16_t right);
    void Feed(float left, float right);

private:
    int16_t fPrevious = 0;
};
// The run of interleaved stereo samples.
CounterRun CheckCounterRun(const std::vector<int16_t>& interleaved);
CounterRun CheckCounterRun(const std::vector<float>& interleaved);

} // namespace sw::test
