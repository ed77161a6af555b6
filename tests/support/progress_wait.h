#pragma once

#include <chrono>
#include <thread>

namespace sw::test {

// Waits until done answers true for as long as moved keeps changing (the frames that have arrived,
// the bytes a take holds): on cores that busy processes share, a server runs its periods far later
// than on an idle machine, and only one that stopped altogether, with nothing moving for still,
// fails the wait. look runs before every look (to deliver posted messages, say). False when the
// wait failed.
template <class Done, class Moved, class Look>
bool WaitWhileMoving(Done done, Moved moved, Look look,
                     std::chrono::seconds still = std::chrono::seconds(60)) {
    auto last = moved();
    auto since = std::chrono::steady_clock::now();
    for (;;) {
        look();
        if (done())
            return true;
        const auto now = moved();
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > still) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace sw::test
