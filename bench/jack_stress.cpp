// Stress run of the JACK driver: plays a mix of several sources through the default JACK server
// for a given time and counts what went wrong. Each source gives the test ramp scaled by 1/N, so
// the mix is the ramp itself, exact, and a client of the server checks every frame that arrives.
// Prints the periods run, the server's xruns, the late blocks (frames that came missing or
// repeated at the checking client) and the longest buffer switch in percent of one period.
//
//   jack_stress SECONDS SOURCES     (bench/jack_stress.sh starts the server)
#include "../tests/engine/audio_stream_checks.h"

#include "engine/asio_driver.h"
#include "engine/audio_callbacks.h"
#include "engine/postback.h"
#include "engine/sound_engine.h"
#include "platform/window_messages.h"

#include <jack/jack.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct ScaledRamp {
    float Scale = 1.0f;
    int64_t Frame = 0;
    static void Fill(const TSPCallbackParams& params) {
        auto& self = *static_cast<ScaledRamp*>(params.UserData);
        auto& block = *static_cast<TSPAudioBlock*>(params.Argument);
        auto* out = static_cast<float*>(block.Data);
        for (int32_t i = 0; i < block.Count; i += 2, ++self.Frame) {
            out[i] = ramp::Value(self.Frame) * self.Scale;
            out[i + 1] = -ramp::Value(self.Frame) * self.Scale;
        }
    }
};

struct Mix {
    TSPAudioSources Sources;
    std::atomic<int64_t> LongestNs{0};
    static int32_t Run(void* data, TSPAudioBlock& block) {
        auto& self = *static_cast<Mix*>(data);
        const auto start = std::chrono::steady_clock::now();
        self.Sources.CallAll(&block);
        const int64_t ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
        if (ns > self.LongestNs.load(std::memory_order_relaxed))
            self.LongestNs.store(ns, std::memory_order_relaxed);
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int sourceCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    InitPostbackWindow();
    Mix mix;
    mix.Sources.SetBufferSize(TSPSoundEngine::kMixerBufferSize);
    std::vector<std::unique_ptr<ScaledRamp>> sources;
    for (int i = 0; i < sourceCount; ++i) {
        sources.push_back(std::make_unique<ScaledRamp>());
        sources.back()->Scale = 1.0f / static_cast<float>(sourceCount);
        mix.Sources.Register(1, &ScaledRamp::Fill, sources.back().get());
    }
    auto driver = std::make_unique<TSPASIODriver>(nullptr);
    driver->SetOutputCallback(&Mix::Run, &mix);
    driver->SetOutputActive(true);
    ProcessPostedMessages();
    if (!driver->OutputRunning) {
        std::fprintf(stderr, "the JACK driver did not start\n");
        return 1;
    }
    // The checking client.
    jack_status_t status{};
    jack_client_t* checker = jack_client_open("stress-check", JackNoStartServer, &status);
    static ramp::RampChecker check;
    static jack_port_t* ports[2];
    ports[0] = jack_port_register(checker, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    ports[1] = jack_port_register(checker, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(
        checker,
        [](jack_nframes_t frames, void*) {
            const auto* left = static_cast<const float*>(jack_port_get_buffer(ports[0], frames));
            const auto* right = static_cast<const float*>(jack_port_get_buffer(ports[1], frames));
            for (jack_nframes_t i = 0; i < frames; ++i)
                check.Feed(left[i], right[i]);
            return 0;
        },
        nullptr);
    jack_activate(checker);
    jack_connect(checker, driver->Client().OutputPortName(0).c_str(), jack_port_name(ports[0]));
    jack_connect(checker, driver->Client().OutputPortName(1).c_str(), jack_port_name(ports[1]));
    // The connections take effect within a few periods; checking begins after them.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    check.Arm();
    const int64_t xrunsBefore = driver->Xruns();
    const int64_t switchesBefore = driver->BufferSwitches();
    for (int s = 0; s < seconds * 10; ++s) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ProcessPostedMessages();
    }
    const int64_t periods = driver->BufferSwitches() - switchesBefore;
    const double periodNs = 1e9 * driver->BufferSize / static_cast<double>(driver->Format.nSamplesPerSec);
    std::printf("JACK stress: %d s, %d sources, %u Hz, period %d frames\n", seconds, sourceCount,
                driver->Format.nSamplesPerSec, driver->BufferSize);
    std::printf(
        "  periods %lld  frames checked %lld  xruns %lld  late blocks (frames missing or repeated) %lld\n",
        static_cast<long long>(periods), static_cast<long long>(check.Checked()),
        static_cast<long long>(driver->Xruns() - xrunsBefore), static_cast<long long>(check.Faults()));
    std::printf("  longest mix of one request: %.1f %% of a period\n",
                100.0 * static_cast<double>(mix.LongestNs.load()) / periodNs);
    jack_client_close(checker);
    driver.reset();
    DonePostbackWindow();
    return 0;
}
