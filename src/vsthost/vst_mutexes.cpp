/*
 * Holds the slow paths of the shared locks: sleeping on a futex while another thread has the lock,
 * and waking one sleeper.
 */
#include "vsthost/vst_mutexes.h"

#include <cerrno>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vst_lock_detail {

template <int Which> bool TReentrantLock<Which>::WaitFor(int timeoutMs) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000;
    // The deadline is an absolute time with nanoseconds below one second: 1500 ms from 10.7 s
    // gives 11 s and 1200000000 ns, carried to 12.2 s.
    if (deadline.tv_nsec >= 1000000000) {
        ++deadline.tv_sec;
        deadline.tv_nsec -= 1000000000;
    }
    return Wait(&deadline);
}

template <int Which> bool TReentrantLock<Which>::Wait(const timespec* deadline) {
    // Even the winner leaves the lock marked contended, since others may still sleep; its release
    // then wakes the next one.
    while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
        const long slept = syscall(SYS_futex, &state_, FUTEX_WAIT_BITSET_PRIVATE, kContended, deadline,
                                   nullptr, FUTEX_BITSET_MATCH_ANY);
        // Any other return, such as a signal or a changed state, just tries again.
        if (slept != 0 && errno == ETIMEDOUT)
            return false;
    }
    return true;
}

template <int Which> void TReentrantLock<Which>::Wake() {
    syscall(SYS_futex, &state_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

template class TReentrantLock<0>;
template class TReentrantLock<1>;

} // namespace vst_lock_detail

void CreateVSTMutexes() {}

void CloseVSTMutexes() {}
