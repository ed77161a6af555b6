#pragma once

#include <string>
#include <vector>

namespace sw::test {

// One PCM device of the test's ALSA configuration: its name, the description its name hint shows,
// and its definition (the body inside the braces; ALSA's null device when empty).
struct AlsaTestDevice {
    std::string Name;
    std::string Description;
    std::string Definition;
};

// Every test process runs with an ALSA configuration of its own (ALSA_CONFIG_PATH), set by the
// test environment: "default" and "null" are ALSA's null device, which takes every sample played
// and records silence, and nothing reaches a real sound card. A test that needs other devices
// writes a configuration with them added while this object lives; the devices appear in the order
// given, after "default" and "null".
class AlsaTestConfig {
public:
    explicit AlsaTestConfig(const std::vector<AlsaTestDevice>& devices);
    ~AlsaTestConfig();
    AlsaTestConfig(const AlsaTestConfig&) = delete;
    AlsaTestConfig& operator=(const AlsaTestConfig&) = delete;

private:
    std::string fPrevious;
};

// The configuration text of the devices, after the two that every test process has.
std::string AlsaConfigText(const std::vector<AlsaTestDevice>& devices);

} // namespace sw::test
