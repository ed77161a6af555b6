#include "plugin/midi_queue.h"

namespace {
// Room for a burst of events, so that queueing does not allocate on the way to a block.
constexpr std::size_t kReserved = 1024;
} // namespace

TPluginMidiQueue::TPluginMidiQueue() : fLastFlush(TClock::now()) {
    fEvents.reserve(kReserved);
}

void TPluginMidiQueue::Add(const TPluginMidiEvent& Event, TClock::time_point Now) {
    if (Now - fLastFlush > kMaxAge) {
        fEvents.clear();
    }
    fEvents.push_back(Event);
    fQueued.store(fEvents.size(), std::memory_order_release);
}
