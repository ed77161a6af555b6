#include "platform/jack_caller.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

struct JackCaller::Job {
    std::function<void()> Call;
    std::function<void()> Late;
    bool Started = false;
    bool Returned = false;
    bool Abandoned = false;
};

// Shared by the caller and its thread: a thread that hangs in a call keeps it, and what its queued
// calls hold, for as long as it lives.
struct JackCaller::State {
    explicit State(std::chrono::milliseconds bound) : Bound(bound) {}

    std::chrono::milliseconds Bound;
    std::mutex Lock;
    std::condition_variable Work;
    std::condition_variable Done;
    std::deque<std::shared_ptr<Job>> Jobs;
    bool Started = false;
    bool Busy = false;
    bool Stuck = false;
    bool News = false;
    bool Ending = false;

    bool Idle() const { return Jobs.empty() && !Busy; }
};

// What a call holds is let go of outside the lock.
void JackCaller::RunJobs(const std::shared_ptr<State>& state) {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(state->Lock);
            state->Work.wait(lock, [&] { return !state->Jobs.empty() || state->Ending; });
            if (state->Jobs.empty())
                return;
            job = std::move(state->Jobs.front());
            state->Jobs.pop_front();
            job->Started = true;
            state->Busy = true;
        }
        job->Call();
        bool late = false;
        {
            const std::lock_guard lock(state->Lock);
            job->Returned = true;
            late = job->Abandoned;
            state->Done.notify_all();
        }
        if (late && job->Late)
            job->Late();
        job.reset();
        const std::lock_guard lock(state->Lock);
        state->Busy = false;
        state->Done.notify_all();
    }
}

void JackCaller::Queue(const std::shared_ptr<State>& state, std::shared_ptr<Job> job) {
    if (!state->Started) {
        // Detached: it ends by itself once the caller is gone and nothing is queued, or never, when
        // a call hangs.
        std::thread([state] { RunJobs(state); }).detach();
        state->Started = true;
    }
    state->Jobs.push_back(std::move(job));
    state->Work.notify_one();
}

JackCaller::JackCaller(std::chrono::milliseconds bound) : fState(std::make_shared<State>(bound)) {}

JackCaller::~JackCaller() {
    const std::lock_guard lock(fState->Lock);
    fState->Ending = true;
    fState->Work.notify_one();
}

JackCallEnd JackCaller::Run(std::function<void()> call, std::function<void()> late) {
    auto job = std::make_shared<Job>();
    job->Call = std::move(call);
    job->Late = std::move(late);
    std::unique_lock lock(fState->Lock);
    if (fState->Stuck)
        return JackCallEnd::Refused;
    Queue(fState, job);
    // Another thread's call that was given up meanwhile refuses this one as well, unless it began.
    fState->Done.wait_for(lock, fState->Bound,
                          [&] { return job->Returned || (fState->Stuck && !job->Started); });
    if (job->Returned)
        return JackCallEnd::Returned;
    if (fState->Stuck && !job->Started) {
        std::erase(fState->Jobs, job);
        return JackCallEnd::Refused;
    }
    job->Abandoned = true;
    // Told once, however many calls were given up.
    if (!std::exchange(fState->Stuck, true))
        fState->News = true;
    fState->Done.notify_all();
    return JackCallEnd::Abandoned;
}

void JackCaller::After(std::function<void()> call) {
    auto job = std::make_shared<Job>();
    job->Call = std::move(call);
    const std::lock_guard lock(fState->Lock);
    Queue(fState, std::move(job));
}

void JackCaller::SetBound(std::chrono::milliseconds bound) {
    const std::lock_guard lock(fState->Lock);
    fState->Bound = bound;
}

bool JackCaller::Stuck() const {
    const std::lock_guard lock(fState->Lock);
    return fState->Stuck;
}

bool JackCaller::TakeStuckNews() {
    const std::lock_guard lock(fState->Lock);
    return std::exchange(fState->News, false);
}

bool JackCaller::Recover(std::chrono::milliseconds timeout) {
    std::unique_lock lock(fState->Lock);
    if (!fState->Done.wait_for(lock, timeout, [&] { return fState->Idle(); }))
        return false;
    fState->Stuck = false;
    fState->News = false;
    return true;
}

namespace {

// Never freed: its thread may hang in libjack until the process ends, and the process's end must
// not free what that thread waits with.
std::atomic<JackCaller*> gProcessCaller{nullptr};

} // namespace

JackCaller& ProcessJackCaller() {
    JackCaller* caller = gProcessCaller.load(std::memory_order_acquire);
    if (caller)
        return *caller;
    auto* made = new JackCaller(kJackAnswerTime);
    if (gProcessCaller.compare_exchange_strong(caller, made, std::memory_order_acq_rel))
        return *made;
    delete made;
    return *caller;
}

void RenewProcessJackCaller() {
    gProcessCaller.store(new JackCaller(kJackAnswerTime), std::memory_order_release);
}
