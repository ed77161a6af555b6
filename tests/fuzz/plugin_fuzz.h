#pragma once

#include "base/memory_stream.h"
#include "base/message_boxes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The readers of the plug-in model's stored data, each on any bytes: program files, bank files,
// the plug-in's own chunk, the plug-in state, controller maps, old synth-card banks and sub-presets. Shared
// by the fuzz targets and by the test that replays their seeds and the inputs that once failed.
namespace sw::fuzz {

struct PluginTarget {
    const char* Name; // the fuzz target is fuzz_<Name>
    // Valid data of the target's kind, made by a plug-in's own writers.
    std::vector<std::vector<uint8_t>> (*Seeds)();
    // Reads one input into a fresh plug-in (Folder takes any file it needs).
    void (*Read)(const uint8_t* data, std::size_t size, const std::filesystem::path& folder,
                 std::vector<std::string>& problems);
};

// A stream over one input, read from its start.
class InputStream : public TMemoryStream {
public:
    InputStream(const uint8_t* data, std::size_t size) {
        WriteBuffer(data, static_cast<int64_t>(size));
        SetPosition(0);
    }
};

// Counts the message boxes of one read, which may tell the user once at most: more than one is
// a problem when it goes.
class CountedMessages {
public:
    explicit CountedMessages(std::vector<std::string>& problems);
    ~CountedMessages();
    CountedMessages(const CountedMessages&) = delete;
    CountedMessages& operator=(const CountedMessages&) = delete;

private:
    std::vector<std::string>& problems_;
    MessageBoxHandler previous_;
    std::size_t count_ = 0;
};

const std::vector<PluginTarget>& PluginTargets();
const PluginTarget* FindPluginTarget(const std::string& Name);

// Runs one input through a target and checks what every read must keep: at most one message,
// values inside 0..1, programs and controller map in shape, and nothing changed by a read that
// failed. Answers what broke (empty when nothing did).
std::vector<std::string> RunPluginInput(const PluginTarget& Target, const uint8_t* Data, std::size_t Size,
                                        const std::filesystem::path& Folder);

} // namespace sw::fuzz
