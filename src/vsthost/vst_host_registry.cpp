#include "vsthost/vst_host_registry.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

std::mutex gHostsMutex;
std::vector<const void*> gHosts;
thread_local TVSTPlugin* tLoadingHost = nullptr;

} // namespace

void RegisterVstHost(TVSTPlugin* Host) {
    std::lock_guard lock(gHostsMutex);
    gHosts.push_back(Host);
}

void UnregisterVstHost(TVSTPlugin* Host) {
    std::lock_guard lock(gHostsMutex);
    gHosts.erase(std::remove(gHosts.begin(), gHosts.end(), static_cast<const void*>(Host)), gHosts.end());
}

bool VstHostAlive(const void* Host) {
    std::lock_guard lock(gHostsMutex);
    return std::find(gHosts.begin(), gHosts.end(), Host) != gHosts.end();
}

TVstLoadingHost::TVstLoadingHost(TVSTPlugin* Host) : previous_(tLoadingHost) {
    tLoadingHost = Host;
}

TVstLoadingHost::~TVstLoadingHost() {
    tLoadingHost = previous_;
}

TVSTPlugin* TVstLoadingHost::Current() {
    return tLoadingHost;
}

// The coarse clock: every block reads it, the idle gaps are 100 ms and more, and its tick of a few
// milliseconds costs a fraction of a precise reading.
std::int64_t VstNowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
