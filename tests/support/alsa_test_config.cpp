#include "support/alsa_test_config.h"

#include "support/test_env.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace sw::test {

AlsaTestConfig::AlsaTestConfig(const std::vector<AlsaTestDevice>& devices) {
    // A new file each time: ALSA reloads its configuration when the file list changes, and a
    // rewrite of the same file within one second could go unnoticed.
    static std::atomic<int> counter{0};
    const auto file = ScratchDir() / ("alsa-" + std::to_string(counter++) + ".conf");
    std::ofstream out(file);
    out << AlsaConfigText(devices);
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
    if (const char* previous = std::getenv("ALSA_CONFIG_PATH"))
        fPrevious = previous;
    setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
}

AlsaTestConfig::~AlsaTestConfig() {
    setenv("ALSA_CONFIG_PATH", fPrevious.c_str(), 1);
}

std::string AlsaConfigText(const std::vector<AlsaTestDevice>& devices) {
    std::string text;
    const auto device = [&text](const std::string& name, const std::string& description,
                                const std::string& body) {
        text += "pcm.!" + name + " {\n  " + (body.empty() ? "type null" : body) +
                "\n  hint { show on description \"" + description + "\" }\n}\n";
    };
    device("default", "Default test device", "");
    device("null", "Discard all samples (playback) or generate zero samples (capture)", "");
    for (const auto& entry : devices)
        device(entry.Name, entry.Description, entry.Definition);
    return text;
}

} // namespace sw::test
