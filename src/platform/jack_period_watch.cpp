#include "platform/jack_period_watch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// How often the watch looks at its clients.
constexpr std::chrono::milliseconds kLook{100};
constexpr int64_t kShortestQuietUs = 250'000;

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Shared by the watch and its thread, which may be inside a question while the watch goes.
struct JackPeriodWatch::State {
    struct Entry {
        std::shared_ptr<JackWatched> Watched;
        // When the server last answered the watch's question about this client.
        int64_t AnsweredUs = 0;
    };

    std::mutex Lock;
    std::condition_variable Wake;
    std::vector<Entry> Entries;
    bool Started = false;
    bool Ending = false;

    std::vector<Entry>::iterator Find(const JackWatched* watched) {
        return std::find_if(Entries.begin(), Entries.end(),
                            [watched](const Entry& entry) { return entry.Watched.get() == watched; });
    }

    // A client that has given no sign of life (a period, an answer) for its quiet time.
    std::shared_ptr<JackWatched> Quiet(int64_t now) const {
        for (const Entry& entry : Entries) {
            const JackWatched& watched = *entry.Watched;
            const int64_t quiet =
                std::clamp<int64_t>(4 * watched.fPeriodUs.load(std::memory_order_relaxed), kShortestQuietUs,
                                    std::chrono::microseconds(kLongestQuiet).count());
            const int64_t life =
                std::max(watched.fLastPeriodUs.load(std::memory_order_relaxed), entry.AnsweredUs);
            if (now - life >= quiet)
                return entry.Watched;
        }
        return nullptr;
    }

    void Run() {
        std::unique_lock lock(Lock);
        while (!Ending) {
            if (Entries.empty()) {
                Wake.wait(lock);
                continue;
            }
            Wake.wait_for(lock, kLook);
            const std::shared_ptr<JackWatched> quiet = Ending ? nullptr : Quiet(NowUs());
            if (!quiet)
                continue;
            lock.unlock();
            const JackCallEnd end = quiet->Ask();
            lock.lock();
            const auto entry = Find(quiet.get());
            if (entry == Entries.end())
                continue;
            if (end == JackCallEnd::Returned) {
                entry->AnsweredUs = NowUs();
                continue;
            }
            Entries.erase(entry);
            lock.unlock();
            quiet->NoAnswer();
            lock.lock();
        }
    }
};

JackPeriodWatch::JackPeriodWatch() : fState(std::make_shared<State>()) {}

JackPeriodWatch::~JackPeriodWatch() {
    const std::lock_guard lock(fState->Lock);
    fState->Ending = true;
    fState->Wake.notify_all();
}

void JackPeriodWatch::Watch(std::shared_ptr<JackWatched> watched) {
    const int64_t now = NowUs();
    watched->fLastPeriodUs.store(now, std::memory_order_relaxed);
    const std::lock_guard lock(fState->Lock);
    const auto entry = fState->Find(watched.get());
    if (entry != fState->Entries.end())
        fState->Entries.erase(entry);
    fState->Entries.push_back({std::move(watched), now});
    if (!std::exchange(fState->Started, true))
        // Detached: it ends by itself once the watch is gone, after a question under way.
        std::thread([state = fState] { state->Run(); }).detach();
    fState->Wake.notify_all();
}

void JackPeriodWatch::Unwatch(const JackWatched* watched) {
    const std::lock_guard lock(fState->Lock);
    const auto entry = fState->Find(watched);
    if (entry != fState->Entries.end())
        fState->Entries.erase(entry);
}

JackPeriodWatch& ProcessJackWatch() {
    // Never freed, as the process's JackCaller: its thread may wait in a question until the
    // process ends.
    static JackPeriodWatch* const watch = new JackPeriodWatch;
    return *watch;
}
