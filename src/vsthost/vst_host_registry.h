#pragma once

#include <cstdint>

class TVSTPlugin;

// The hosts alive in the process. A plug-in's callback names its host through a field of its
// record that the plug-in itself could have filled before the host did; only a host found here
// is asked.
void RegisterVstHost(TVSTPlugin* Host);
void UnregisterVstHost(TVSTPlugin* Host);
bool VstHostAlive(const void* Host);

// The host whose library entry runs on this thread, for the calls a plug-in makes from its entry
// before the host knows its record.
class TVstLoadingHost {
public:
    explicit TVstLoadingHost(TVSTPlugin* Host);
    ~TVstLoadingHost();
    TVstLoadingHost(const TVstLoadingHost&) = delete;
    TVstLoadingHost& operator=(const TVstLoadingHost&) = delete;
    static TVSTPlugin* Current();

private:
    TVSTPlugin* previous_;
};

// Milliseconds of the monotonic clock, for the idle throttles; a reading may lag by a few.
std::int64_t VstNowMs();
