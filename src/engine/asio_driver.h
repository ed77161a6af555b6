#pragma once

#include "engine/postback.h"
#include "engine/sp_driver.h"
#include "platform/jack_client.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A pair of input channels as the engine's input consumers see it.
struct TXInChannel {
    int32_t Pair = 0;
    std::string Name;
};

// The driver of a JACK server (type 2). The list of installed drivers names the server that
// clients reach (JACK_DEFAULT_SERVER, else "default"); its physical playback and capture ports
// are the channels. The client is opened once and stays open while the driver lives: starting and
// stopping output activate and deactivate it. Every period of the server is one buffer switch:
// it hands each input pair to the engine's consumers and plays the engine's output on the chosen
// pair of playback ports. Changes of the server's period, rate or its going away arrive on the
// server's threads and are carried to the window thread. The calls that wait for the server are
// waited for at most kJackAnswerTime, and while output runs a server that hangs is found within
// the same bound without such a call (see JackPeriodWatch): once libjack does not answer, it is
// stuck for the process, the driver plays nothing and refuses to start at once, and the user is
// told once.
class TSPASIODriver : public TSPAudioDriver, private JackClientEvents {
public:
    explicit TSPASIODriver(TSPSoundEngine* engine);
    ~TSPASIODriver() override;

    void LoadDeviceSettings() override;
    void SaveDeviceSettings() override;
    bool DevicesUnchanged() override;
    bool ShowSetupDialog() override;
    bool InputSelected() override;
    bool OutputSelected() override;
    void StartOutput() override;
    void StopOutput() override;
    // Opens the client when it is not open; it stays open.
    void ResetDriver() override;
    void UpdateDeviceInfo() override;
    int32_t GetOutputLatency() override;
    int32_t GetInputLatency() override;
    void StartInput() override;
    void StopInput() override;

    void SetDriverIndex(int32_t index) { DriverIndex = index; }
    void SetOutputChannel(int32_t channel) { OutputChannel = channel; }
    // Refreshes the format from the server's rate, when it changed.
    void UpdateFormat();
    // The first channel of the pair that output plays on: the stored one, or the first pair when
    // the stored one has no partner.
    int32_t OutputPair() const;

    // The server's reset (period or rate changed) on the window thread: the buffers are made again
    // for the new period, with the client deactivated meanwhile and its connections kept.
    void HandleReset();
    void HandleRateChanged();
    void HandleShutdown();
    // The server hangs (libjack is stuck): output stops, and the user is told once.
    void HandleNoAnswer();

    bool ClientOpen() const { return fClient.IsOpen(); }
    const JackClient& Client() const { return fClient; }
    int64_t BufferSwitches() const { return fSwitches.load(std::memory_order_acquire); }
    // The late periods of the client since it opened, as its process calls saw them.
    int64_t Xruns() const { return fClient.Xruns(); }

    int32_t OutputChannel = 0;
    int32_t DriverIndex = 0;
    std::vector<std::string> DriverNames;
    std::vector<TXInChannel> InChannels;
    int32_t BufferSize = 0; // the server's period in frames
    int32_t RingSize = 0;   // frames
    int32_t LastRate = -1;

private:
    void JackProcess(uint32_t frames) override;
    void JackBufferSizeChanged(uint32_t frames) override;
    void JackSampleRateChanged(uint32_t rate) override;
    void JackShutdown(const std::string& reason) override;
    void JackNoAnswer() override;

    void BufferSwitch(uint32_t frames);
    void AllocateBuffers();
    void RebuildChannelPairs();
    // The connections of the client's ports to the physical ports, made as it activates.
    std::vector<std::pair<std::string, std::string>> PortConnections() const;
    bool Activate();
    void OnPosted(const TPostbackRecord& record);
    // The server the driver uses.
    const std::string& ServerName() const;
    // Opens the client when it is not open. Starting tells why it did not open as why output did
    // not start (see Answering).
    void OpenClient(bool starting);
    // False once libjack does not answer (a call into it did not return in time, see JackCaller):
    // output is then off, and the user is told once in the process. Starting keeps the words as
    // why output did not start, for the command that holds reports back to tell; otherwise they
    // are told once the window thread is free again (HandleNoAnswer).
    bool Answering(bool starting);

    JackClient fClient;
    std::vector<std::string> fPlaybackPorts;
    std::vector<std::string> fCapturePorts;
    std::vector<float> fWork;
    std::vector<float> fLeft;
    std::vector<float> fRight;
    std::vector<const float*> fInputs; // per period, on the process thread
    // The format of the blocks and the frames of one request, fixed with the buffers.
    WAVEFORMATEX fBlockFormat{};
    int32_t fFill = 2;
    // The connections of the driver's ports when output stopped, and the output pair then.
    std::vector<std::pair<std::string, std::string>> fKeptConnections;
    int32_t fKeptPair = 0;
    int32_t fReadIndex = 0;
    int32_t fWriteIndex = 0;
    int32_t fPending = 0;
    std::atomic<bool> fStopped{true};
    std::atomic<bool> fDeliverInput{false};
    std::atomic<int32_t> fPeriod{0}; // the period and rate the buffers were made for
    std::atomic<int32_t> fRate{0};
    bool fResetting = false;
    bool fOpenFailed = false;
    std::string fShutdownReason;
    std::atomic<bool> fShutdownPosted{false};
    std::atomic<bool> fNoAnswerPosted{false};
    std::atomic<int64_t> fSwitches{0};
    TPostbackMethod fPosted;
};
