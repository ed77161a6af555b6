// What the JACK driver's start and stop of output cost the window thread (a user's Play and Stop,
// an engine that switches output off and on) against a server that answers: opens the driver's
// client, then starts and stops output ROUNDS times and prints the median and the slowest of
// each, and of the first start, which opens the client.
//
//   jack_start_stop ROUNDS     (bench/jack_start_stop.sh starts the server)
#include "engine/asio_driver.h"
#include "engine/postback.h"
#include "platform/window_messages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

double Milliseconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Print(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("  %-6s median %.2f ms, slowest %.2f ms\n", what, times[times.size() / 2], times.back());
}

int32_t Silence(void*, TSPAudioBlock&) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    InitPostbackWindow();
    auto driver = std::make_unique<TSPASIODriver>(nullptr);
    driver->SetOutputCallback(&Silence, nullptr);
    const double open = Milliseconds([&] { driver->UpdateDeviceInfo(); });
    if (!driver->ClientOpen()) {
        std::fprintf(stderr, "the JACK driver did not open its client\n");
        return 1;
    }
    std::vector<double> starts;
    std::vector<double> stops;
    for (int round = 0; round < rounds; ++round) {
        starts.push_back(Milliseconds([&] { driver->SetOutputActive(true); }));
        if (!driver->OutputRunning) {
            std::fprintf(stderr, "the JACK driver did not start\n");
            return 1;
        }
        stops.push_back(Milliseconds([&] { driver->SetOutputActive(false); }));
        ProcessPostedMessages();
    }
    std::printf("JACK driver start and stop, %d rounds (open of the client %.2f ms)\n", rounds, open);
    Print("start", starts);
    Print("stop", stops);
    const double close = Milliseconds([&] { driver.reset(); });
    std::printf("  close  %.2f ms\n", close);
    DonePostbackWindow();
    return 0;
}
