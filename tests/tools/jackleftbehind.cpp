// jackleftbehind SERVER [halted]: plays silence on a client of the JACK server SERVER, then leaves
// the client to libjack and ends, as a user's program does after it gave JACK up:
// - without "halted", it closes the client while the thread that calls into libjack is held, as
//   libjack's own lock left taken holds it: the close is given up after its bound, and libjack's
//   threads go on running the client on the server;
// - with "halted", it writes "playing" and waits until the watch of its periods finds the server
//   halted (the caller halts it after that line), with a question to the server under way in
//   libjack for good; the close is refused at once.
// Exits 0 once it has returned from main; 1 when the client could not play or was not left
// behind, 2 on bad arguments. libjack is loaded here at run time only, as in the program, never
// linked.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/jack_caller.h"
#include "platform/jack_client.h"

#include "jack_client_checks.h"

namespace {

// Made before libjack is loaded, so ended after whatever the process's end does with libjack: the
// server runs a few more periods of the client left behind while the program ends.
struct EndingSlowly {
    ~EndingSlowly() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }
};

} // namespace

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    const bool halted = argc == 3 && std::string(argv[2]) == "halted";
    if (argc != 2 && !halted) {
        std::fprintf(stderr, "usage: jackleftbehind SERVER [halted]\n");
        return 2;
    }
    static const EndingSlowly ending;
    CountingEvents periods;
    JackClient client;
    std::string error;
    if (!client.Open(argv[1], "leftbehind", &periods, error) || !client.RegisterPorts(0, 2) ||
        !client.Activate()) {
        std::fprintf(stderr, "the client did not play: %s\n", error.c_str());
        return 1;
    }
    if (!WaitUntil([&] { return periods.Periods.load() >= 10; })) {
        std::fprintf(stderr, "the client ran no periods\n");
        return 1;
    }
    if (halted) {
        std::printf("playing\n");
        std::fflush(stdout);
        if (!WaitUntil([&] { return periods.NoAnswers.load() > 0; })) {
            std::fprintf(stderr, "the halt was not found\n");
            return 1;
        }
    } else {
        // Held for good: the process ends with this call still in place.
        ProcessJackCaller().After([] {
            for (;;)
                std::this_thread::sleep_for(1s);
        });
    }
    client.Close();
    if (client.IsOpen() || !JackStuck()) {
        std::fprintf(stderr, "the close was not given up\n");
        return 1;
    }
    return 0;
}
