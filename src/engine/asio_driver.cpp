#include "engine/asio_driver.h"

#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "engine/audio_callbacks.h"
#include "engine/driver_setup_dialogs.h"
#include "engine/ds_devices.h"
#include "engine/engine_services.h"
#include "engine/sound_engine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kSection = "ASIO";
constexpr const char* kClientName = "Sonwick";

// What the server's threads post to the window thread.
enum TJackEvent : int32_t { kJackReset = 1, kJackRateChanged = 2, kJackShutdown = 3, kJackNoAnswer = 4 };

// A module-wide guard: a reset that causes another runs it once.
bool gInsideReset = false;

std::string NoAnswerText(const std::string& server) {
    return "The JACK server \"" + server +
           "\" does not answer: JACK playback and recording are off until the program is started again.";
}

} // namespace

TSPASIODriver::TSPASIODriver(TSPSoundEngine* engine)
    : TSPAudioDriver(engine), fPosted(PostbackMethod<TSPASIODriver, &TSPASIODriver::OnPosted>(this)) {
    MakeFloatWaveFormat(2, 44100, Format);
    DriverNames = {JackDefaultServerName()};
}

// A client whose deactivation or close hangs is left to libjack (see JackClient); that libjack no
// longer answers is told by the next driver that tries to start, if any.
TSPASIODriver::~TSPASIODriver() {
    fStopped = true;
    fClient.Deactivate();
    fClient.Close();
    CancelPostbacks(fPosted);
}

void TSPASIODriver::LoadDeviceSettings() {
    OpenSettings();
    if (Ini) {
        DriverIndex = Ini->ReadInteger(kSection, "DRIVERINDEX", 0);
        OutputChannel = Ini->ReadInteger(kSection, "OUTPUTCHANNEL", 0);
    }
    CloseSettings();
}

void TSPASIODriver::SaveDeviceSettings() {
    OpenSettings();
    if (Ini) {
        Ini->WriteInteger(kSection, "DRIVERINDEX", DriverIndex);
        Ini->WriteInteger(kSection, "DEVICECOUNT", static_cast<int32_t>(DriverNames.size()));
        for (std::size_t i = 0; i < DriverNames.size(); ++i)
            Ini->WriteString(kSection, DeviceKeyPrefix(static_cast<int>(i)) + "_NAME", DriverNames[i]);
        Ini->WriteInteger(kSection, "OUTPUTCHANNEL", OutputChannel);
    }
    CloseSettings();
}

bool TSPASIODriver::DevicesUnchanged() {
    OpenSettings();
    if (!Ini)
        return true;
    bool unchanged = Ini->ReadInteger(kSection, "DEVICECOUNT", 0) == static_cast<int32_t>(DriverNames.size());
    for (std::size_t i = 0; unchanged && i < DriverNames.size(); ++i)
        unchanged = Ini->ReadString(kSection, DeviceKeyPrefix(static_cast<int>(i)) + "_NAME", "") ==
                    Trim(DriverNames[i]);
    CloseSettings();
    return unchanged;
}

bool TSPASIODriver::ShowSetupDialog() {
    return ShowJackSetupDialog(*this);
}

bool TSPASIODriver::InputSelected() {
    return false;
}

bool TSPASIODriver::OutputSelected() {
    return OutputWanted;
}

void TSPASIODriver::StartInput() {
    TSPAudioDriver::StartInput();
    fDeliverInput = InputWanted;
}

void TSPASIODriver::StopInput() {
    TSPAudioDriver::StopInput();
    fDeliverInput = false;
}

const std::string& TSPASIODriver::ServerName() const {
    return DriverNames[static_cast<std::size_t>(
        std::clamp(DriverIndex, 0, static_cast<int32_t>(DriverNames.size()) - 1))];
}

bool TSPASIODriver::Answering(bool starting) {
    if (!JackStuck())
        return true;
    fStopped = true;
    OutputRunning = false;
    if (!starting) {
        JackNoAnswer();
        return false;
    }
    const std::string text = NoAnswerText(ServerName());
    if (TakeJackStuckNews())
        ReportOutputFailure(text);
    else
        OutputFailure = text;
    return false;
}

void TSPASIODriver::ResetDriver() {
    OpenClient(false);
}

void TSPASIODriver::OpenClient(bool starting) {
    if (fClient.IsOpen())
        return;
    const std::string& server = ServerName();
    std::string error;
    {
        // The busy cursor and the resetting mark end with the server's answer, however it ends.
        TBusyCursor busy;
        fResetting = true;
        struct TResetting {
            bool& Flag;
            ~TResetting() { Flag = false; }
        } resetting{fResetting};
        // The channels are the server's physical ports; the client gets an input port for each
        // capture port and a pair of output ports.
        if (fClient.Open(server, kClientName, this, error)) {
            fPlaybackPorts = fClient.PhysicalPorts(true);
            fCapturePorts = fClient.PhysicalPorts(false);
            if (!fClient.RegisterPorts(static_cast<int>(fCapturePorts.size()), 2)) {
                fClient.Close();
                error = "the server refused the client's ports";
            }
        }
        fShutdownPosted = false;
    }
    if (!fClient.IsOpen()) {
        fPlaybackPorts.clear();
        fCapturePorts.clear();
        if (!Answering(starting))
            return;
        // Told once until the server can be used again: the device information asks often.
        const std::string text = "The JACK server \"" + server + "\" cannot be used: " + error + ".";
        if (std::exchange(fOpenFailed, true))
            OutputFailure = text;
        else
            ReportOutputFailure(text);
        return;
    }
    fOpenFailed = false;
    LastRate = -1;
    UpdateFormat();
    AllocateBuffers();
    RebuildChannelPairs();
}

void TSPASIODriver::StartOutput() {
    if (!OutputWanted) {
        OutputRunning = false;
        return;
    }
    if (fResetting)
        return;
    OpenClient(true);
    if (!fClient.IsOpen()) {
        OutputRunning = false;
        return;
    }
    fClient.Deactivate();
    if (!Answering(true))
        return;
    UpdateFormat();
    AllocateBuffers();
    fStopped = false;
    const bool activated = Activate();
    if (!Answering(true))
        return;
    OutputRunning = activated;
    if (!OutputRunning)
        ReportOutputFailure("The JACK server \"" + DriverNames.front() + "\" did not let the program play.");
}

void TSPASIODriver::StopOutput() {
    if (!OutputRunning)
        return;
    OutputRunning = false;
    fStopped = true;
    // The engine stops and starts output whenever a source or consumer comes or goes (a recording
    // that starts, for one): what other clients connected to the driver's ports comes back.
    fKeptConnections = fClient.Connections();
    fKeptPair = OutputPair();
    fClient.Deactivate();
    Answering(false);
}

bool TSPASIODriver::Activate() {
    // Kept connections play on the pair they were made for; another pair starts from the physical ports.
    const bool kept = !fKeptConnections.empty() && fKeptPair == OutputPair();
    if (!fClient.Activate(kept ? fKeptConnections : PortConnections()))
        return false;
    fKeptConnections.clear();
    return true;
}

std::vector<std::pair<std::string, std::string>> TSPASIODriver::PortConnections() const {
    const auto pair = static_cast<std::size_t>(OutputPair());
    std::vector<std::pair<std::string, std::string>> connections;
    for (std::size_t i = 0; i < 2; ++i)
        if (pair + i < fPlaybackPorts.size())
            connections.emplace_back(fClient.OutputPortName(static_cast<int>(i)), fPlaybackPorts[pair + i]);
    for (std::size_t i = 0; i < fCapturePorts.size(); ++i)
        connections.emplace_back(fCapturePorts[i], fClient.InputPortName(static_cast<int>(i)));
    return connections;
}

int32_t TSPASIODriver::OutputPair() const {
    const auto channels = static_cast<int32_t>(fPlaybackPorts.size());
    return OutputChannel >= 0 && OutputChannel + 1 < channels ? OutputChannel : 0;
}

void TSPASIODriver::AllocateBuffers() {
    // Only while the client is inactive: the process callback uses these, and nothing else it
    // reads changes while it runs. The format of its blocks is its own copy, made here from the
    // server's rate: the published format may be rewritten by the window thread at any time.
    BufferSize = static_cast<int32_t>(fClient.BufferSize());
    const auto rate = static_cast<int32_t>(fClient.SampleRate());
    MakeFloatWaveFormat(2, rate > 0 ? rate : static_cast<int32_t>(Format.nSamplesPerSec), fBlockFormat);
    const int32_t samplesPerMs =
        std::max<int32_t>(1, static_cast<int32_t>(fBlockFormat.nSamplesPerSec) / 1000);
    fFill = 2 * samplesPerMs; // frames of the two one-millisecond blocks of one request
    // The rings hold one period and two requests at any period and rate.
    RingSize = std::max(5 * BufferSize, BufferSize + 2 * fFill);
    fLeft.assign(static_cast<std::size_t>(RingSize), 0.0f);
    fRight.assign(static_cast<std::size_t>(RingSize), 0.0f);
    fWork.assign(static_cast<std::size_t>(std::max(2 * BufferSize, 2 * fFill)), 0.0f);
    fInputs.assign(fCapturePorts.size(), nullptr);
    fReadIndex = fWriteIndex = fPending = 0;
    fPeriod = BufferSize;
    fRate = rate;
}

void TSPASIODriver::UpdateFormat() {
    if (!fClient.IsOpen())
        return;
    const auto rate = static_cast<int32_t>(fClient.SampleRate());
    if (rate == LastRate)
        return;
    LastRate = rate;
    SetSampleRate(rate, -1);
    MakeFloatWaveFormat(2, rate, Format);
}

void TSPASIODriver::RebuildChannelPairs() {
    InChannels.clear();
    for (std::size_t i = 0; i < fCapturePorts.size(); i += 2) {
        std::string name = JackClient::ShortName(fCapturePorts[i]);
        if (i + 1 < fCapturePorts.size())
            name += " / " + JackClient::ShortName(fCapturePorts[i + 1]);
        InChannels.push_back({static_cast<int32_t>(i / 2), name});
    }
}

void TSPASIODriver::UpdateDeviceInfo() {
    FreeDeviceInfo();
    ResetDriver();
    UpdateFormat();
    RebuildChannelPairs();
    for (const auto& pair : InChannels)
        InputInfo.Entries.push_back({pair.Name, 0, 0});
    InputInfo.Format = &Format;
    InputInfo.BufferCount = 2;
    InputInfo.BufferLength = static_cast<int32_t>(fClient.BufferSize());
    InputInfo.LatencyBuffers = 1;
    OutputInfo.Entries = {{"ASIO DEVICE", 1, 0}};
    OutputInfo.Format = &Format;
    OutputInfo.BufferCount = 0;
    OutputInfo.BufferLength = 0;
    OutputInfo.LatencyBuffers = 1;
    DeviceInfoBuilt = true;
}

int32_t TSPASIODriver::GetOutputLatency() {
    UpdateFormat();
    const auto frames = static_cast<int32_t>(fClient.PhysicalLatency(true));
    return BufferDurationMs(1, frames * 2, static_cast<int>(Format.nSamplesPerSec), 2);
}

int32_t TSPASIODriver::GetInputLatency() {
    UpdateFormat();
    const auto frames = static_cast<int32_t>(fClient.PhysicalLatency(false));
    return BufferDurationMs(1, frames * 2, static_cast<int>(Format.nSamplesPerSec), 2);
}

void TSPASIODriver::JackProcess(uint32_t frames) {
    BufferSwitch(frames);
    fSwitches.fetch_add(1, std::memory_order_acq_rel);
}

void TSPASIODriver::BufferSwitch(uint32_t frames) {
    float* left = fClient.OutputBuffer(0, frames);
    float* right = fClient.OutputBuffer(1, frames);
    const auto count = static_cast<int32_t>(frames);
    // A period longer than the buffers were made for waits for the reset, in silence.
    if (fStopped.load(std::memory_order_acquire) || count > fPeriod.load(std::memory_order_acquire) ||
        count <= 0) {
        std::memset(left, 0, frames * sizeof(float));
        std::memset(right, 0, frames * sizeof(float));
        return;
    }
    if (fDeliverInput.load(std::memory_order_acquire)) {
        const auto channels = fInputs.size();
        for (std::size_t i = 0; i < channels; ++i)
            fInputs[i] = fClient.InputBuffer(static_cast<int>(i), frames);
        for (std::size_t first = 0; first < channels; first += 2) {
            const float* a = fInputs[first];
            const float* b = first + 1 < channels ? fInputs[first + 1] : nullptr;
            for (int32_t f = 0; f < count; ++f) {
                fWork[2 * f] = a[f];
                fWork[2 * f + 1] = b ? b[f] : 0.0f;
            }
            TSPAudioBlock block{fWork.data(), 2 * count, 8 * count, &fBlockFormat,
                                static_cast<int32_t>(first / 2)};
            CallDestinations(block);
        }
    }
    const int32_t fill = fFill;
    fPending += count;
    while (fPending > 0) {
        std::fill_n(fWork.begin(), 2 * fill, 0.0f);
        TSPAudioBlock request{fWork.data(), fill, 2, &fBlockFormat, 0};
        CallSources(request);
        for (int32_t f = 0; f < fill; ++f) {
            fLeft[static_cast<std::size_t>(fWriteIndex)] = fWork[2 * f];
            fRight[static_cast<std::size_t>(fWriteIndex)] = fWork[2 * f + 1];
            if (++fWriteIndex == RingSize)
                fWriteIndex = 0;
        }
        fPending -= fill;
    }
    for (int32_t f = 0; f < count; ++f) {
        left[f] = fLeft[static_cast<std::size_t>(fReadIndex)];
        right[f] = fRight[static_cast<std::size_t>(fReadIndex)];
        if (++fReadIndex == RingSize)
            fReadIndex = 0;
    }
}

void TSPASIODriver::JackBufferSizeChanged(uint32_t frames) {
    if (static_cast<int32_t>(frames) != fPeriod.load())
        PostbackCall(kJackReset, nullptr, fPosted, 0.0f, static_cast<int32_t>(frames));
}

void TSPASIODriver::JackSampleRateChanged(uint32_t rate) {
    if (static_cast<int32_t>(rate) != fRate.load())
        PostbackCall(kJackRateChanged, nullptr, fPosted, 0.0f, static_cast<int32_t>(rate));
}

void TSPASIODriver::JackShutdown(const std::string& reason) {
    fStopped = true;
    if (fShutdownPosted.exchange(true))
        return;
    fShutdownReason = reason;
    PostbackCall(kJackShutdown, nullptr, fPosted, 0.0f, 0);
}

// Told once the window thread is free again, once: the program's end, which stops output too, then
// waits for no answer to a message.
void TSPASIODriver::JackNoAnswer() {
    fStopped = true;
    if (!fNoAnswerPosted.exchange(true))
        PostbackCall(kJackNoAnswer, nullptr, fPosted, 0.0f, 0);
}

void TSPASIODriver::OnPosted(const TPostbackRecord& record) {
    switch (record.RequestCode) {
    case kJackReset:
        HandleReset();
        break;
    case kJackRateChanged:
        HandleRateChanged();
        break;
    case kJackShutdown:
        HandleShutdown();
        break;
    case kJackNoAnswer:
        HandleNoAnswer();
        break;
    default:
        break;
    }
}

void TSPASIODriver::HandleReset() {
    if (gInsideReset || !fClient.IsOpen())
        return;
    UpdateFormat();
    // The server also tells its period and rate when they stay the same (a client hears the rate
    // as it opens): then there is nothing to make again, and nothing to tell.
    if (static_cast<int32_t>(fClient.BufferSize()) == fPeriod.load() &&
        static_cast<int32_t>(fClient.SampleRate()) == fRate.load())
        return;
    gInsideReset = true;
    const bool active = fClient.Active();
    const auto connections = fClient.Connections();
    fClient.Deactivate();
    AllocateBuffers();
    RebuildChannelPairs();
    if (active && !fClient.Activate(connections))
        OutputRunning = false;
    gInsideReset = false;
    Answering(false);
    if (Engine)
        Engine->FlagDevicesChanged();
}

void TSPASIODriver::HandleRateChanged() {
    // The blocks' length follows the rate, so the buffers are made again as for a reset.
    HandleReset();
}

void TSPASIODriver::HandleShutdown() {
    fStopped = true;
    OutputRunning = false;
    ClearEngineLevels();
    fClient.Close();
    if (Answering(false))
        ShowError("The JACK server \"" + DriverNames.front() + "\" has stopped" +
                  (fShutdownReason.empty() ? std::string(".") : ": " + fShutdownReason));
    if (Engine)
        Engine->FlagDevicesChanged();
}

void TSPASIODriver::HandleNoAnswer() {
    fNoAnswerPosted = false;
    fStopped = true;
    const bool wasRunning = std::exchange(OutputRunning, false);
    // The level meters fall, as nothing plays.
    ClearEngineLevels();
    // Refused at once: the client is left to libjack.
    fClient.Close();
    const bool news = TakeJackStuckNews();
    if (news)
        ShowError(NoAnswerText(ServerName()));
    if (Engine && (news || wasRunning))
        Engine->FlagDevicesChanged();
}
