#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// How long the process's calls into libjack that wait for the server are waited for: far longer
// than a server that answers takes (milliseconds; under a second on a machine with three times as
// many busy processes as cores), and short enough that a user who pressed Play soon has the
// window back.
inline constexpr std::chrono::seconds kJackAnswerTime{5};

// How a call ended for the thread that asked for it.
enum class JackCallEnd {
    Returned,
    // It did not return within the bound: it still runs, and may return some day.
    Abandoned,
    // An earlier call did not return: this one was not made.
    Refused,
};

// Runs calls into libjack that wait for a JACK server on a thread of its own, one after the other,
// and waits for each at most a bound. Such a call can hang for good: a server that hangs never
// answers, and libjack can keep a lock of its own taken for good (a client closed while libjack's
// notice thread handles the news of another client coming or going), which every later open and
// close of the process then waits for. The thread that asked (the window thread) gets on after the
// bound, and the caller is stuck from then on: every later call is refused at once instead of
// queueing behind the one that hangs.
//
// Invariant: a call that asked waits at most the bound, whatever libjack does; a call made on the
// caller's thread is never cut off, and what it uses lives until it returns.
class JackCaller {
public:
    explicit JackCaller(std::chrono::milliseconds bound);
    // The caller's thread ends once it has run what is queued; one that hangs is left behind with
    // what it holds.
    ~JackCaller();
    JackCaller(const JackCaller&) = delete;
    JackCaller& operator=(const JackCaller&) = delete;

    // Runs call on the caller's thread and waits for it at most the bound. A call abandoned there
    // that returns after all calls late with what it returned (to undo it: close the client it
    // opened, say). A call still queued when another thread's call is given up is not made: it is
    // refused then, without waiting out its own bound.
    JackCallEnd Run(std::function<void()> call, std::function<void()> late = {});
    template <class Result>
    std::optional<Result> Call(std::function<Result()> call, std::function<void(Result)> late = {});
    // Queues call behind every call made so far and returns at once, also while stuck: it then
    // runs only if the call that hangs returns after all.
    void After(std::function<void()> call);

    // Tests only: calls asked for from now on are waited for this long. A test of something other
    // than the bound itself waits for a server as long as a loaded machine makes it take.
    void SetBound(std::chrono::milliseconds bound);

    bool Stuck() const;
    // True the first time it is asked after the caller became stuck, so that it is told once.
    bool TakeStuckNews();
    // Waits at most timeout for every queued call to have returned (the call that hung has, after
    // all); then the caller is no longer stuck. True when it is not. Tests use it to leave the
    // process as they found it; the program never does, as a call into libjack that returned late
    // does not make the next one safe.
    bool Recover(std::chrono::milliseconds timeout);

private:
    struct Job;
    struct State;
    // The caller's thread.
    static void RunJobs(const std::shared_ptr<State>& state);
    static void Queue(const std::shared_ptr<State>& state, std::shared_ptr<Job> job);

    std::shared_ptr<State> fState;
};

template <class Result>
std::optional<Result> JackCaller::Call(std::function<Result()> call, std::function<void(Result)> late) {
    // Shared with the caller's thread, which writes it whenever the call returns.
    auto result = std::make_shared<std::optional<Result>>();
    const JackCallEnd end = Run([result, call = std::move(call)] { *result = call(); },
                                [result, late = std::move(late)] {
                                    if (late)
                                        late(**result);
                                });
    return end == JackCallEnd::Returned ? *result : std::nullopt;
}

// The one caller of the process, bound kJackAnswerTime, which every JackClient uses: libjack's
// locks are the process's.
JackCaller& ProcessJackCaller();
// Tests only: the process's caller is a new one from now on, and one whose call still hangs is left
// to it, so that a test that met a server too slow for the bound leaves the next test the process
// as it found it. The program never does: a call that hangs in libjack may hold libjack's own
// locks, which the new caller's calls would meet as well.
void RenewProcessJackCaller();
