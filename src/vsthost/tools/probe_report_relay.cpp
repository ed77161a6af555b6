#include "vsthost/tools/probe_report_relay.h"

#include "vsthost/vst_probe_child.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Enough of the end of what was read to see a report's last line.
constexpr std::size_t kTailBytes = 16;
// The most read at one pass: more than a pipe holds, so that what was written before a pass began
// is read in it whole, while a writer that never stops does not keep the pass going.
constexpr std::size_t kPassBytes = 4 * 1024 * 1024;

} // namespace

void TProbeReportRelay::Pass() {
    char buffer[4096];
    for (std::size_t taken = 0; taken < kPassBytes;) {
        const ssize_t got = read(from_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing more now (EAGAIN), or no writer is left.
        if (got <= 0)
            break;
        taken += static_cast<std::size_t>(got);
        const std::string_view bytes(buffer, static_cast<std::size_t>(got));
        tail_.append(bytes);
        if (tail_.size() > kTailBytes)
            tail_.erase(0, tail_.size() - kTailBytes);
        const std::size_t kept = std::min(bytes.size(), kVstProbeMaxReportBytes - kept_);
        unsent_.append(bytes.substr(0, kept));
        kept_ += kept;
    }
    // Only as much as the program takes at once: a pipe that has room takes PIPE_BUF bytes
    // without waiting. The descriptor's own flags stay as they are, since others may share it.
    while (!unsent_.empty()) {
        pollfd entry{to_, POLLOUT, 0};
        if (poll(&entry, 1, 0) <= 0 || (entry.revents & (POLLERR | POLLHUP)) != 0 ||
            (entry.revents & POLLOUT) == 0)
            break;
        const ssize_t put = write(to_, unsent_.data(), std::min<std::size_t>(unsent_.size(), PIPE_BUF));
        if (put < 0 && errno == EINTR)
            continue;
        // The program has gone: nothing waits here.
        if (put <= 0)
            break;
        unsent_.erase(0, static_cast<std::size_t>(put));
    }
}

bool TProbeReportRelay::ReportWritten() const {
    return VstProbeReportEnded(tail_);
}

void TProbeReportRelay::Finish(Clock::duration Time) {
    const Clock::time_point deadline = Clock::now() + Time;
    Pass();
    while (!unsent_.empty() && Clock::now() < deadline) {
        pollfd entry{to_, POLLOUT, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&entry, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            return;
        if ((entry.revents & (POLLERR | POLLHUP)) != 0)
            return;
        Pass();
    }
}
