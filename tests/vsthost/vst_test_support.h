#pragma once

#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The test plug-in, the probe helper and a program that asks it for a check, as the build made
// them.
inline const std::string kTestVstPlugin = SW_TEST_VST_PLUGIN;
inline const std::string kNoEntryPlugin = SW_TEST_NO_ENTRY_PLUGIN;
inline const std::string kVstProbeProgram = SW_VST_PROBE_PROGRAM;
inline const std::string kProbeCaller = SW_PROBE_CALLER;

// The small effect built with one fault ("crash-param-name", "long-texts", ...).
inline std::string BrokenVstPlugin(const std::string& fault) {
    return std::string(SW_BROKEN_VST_FOLDER) + "/" + fault + ".so";
}

// Picks the test plug-in's variant for the libraries loaded while it lives (also in probe
// children) and gives it a fresh log.
class TestVstVariant {
public:
    explicit TestVstVariant(const std::string& variant)
        : log_(sw::test::ScratchDir() / ("vst-" + variant + ".log")) {
        std::filesystem::remove(log_);
        setenv("SW_TEST_VST_VARIANT", variant.c_str(), 1);
        setenv("SW_TEST_VST_LOG", log_.c_str(), 1);
    }
    ~TestVstVariant() {
        unsetenv("SW_TEST_VST_VARIANT");
        unsetenv("SW_TEST_VST_LOG");
    }
    TestVstVariant(const TestVstVariant&) = delete;
    TestVstVariant& operator=(const TestVstVariant&) = delete;

    // The calls the plug-in received, without the thread each came on.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const auto& line : Lines())
            calls.push_back(line.substr(0, line.rfind(" @")));
        return calls;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    void Clear() const { std::filesystem::remove(log_); }

private:
    std::filesystem::path log_;
};
