#include "vsthost/vst_host_registry.h"

#include <algorithm>
#include <chrono>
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

std::int64_t VstNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
