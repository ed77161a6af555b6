#pragma once

#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "plugin/dsp_base_plugin.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Reads Data into Plugin with the reader Choice picks. Its bits: 0-1 the reader (program file,
// bank file, chunk, state), 2 a bank of an old version or a program chunk, 3 a chunk that claims
// one byte more than the input holds. Answers whether it loaded something.
bool ReadChosen(TDSPBasePlugin& Plugin, uint8_t Choice, const uint8_t* Data, std::size_t Size);

// A plug-in kept for a whole fuzz run, put back to its first state after every input that
// changed it.
struct KeptPlugin {
    const char* Name;
    // Reads one input, its leading byte given apart; answers whether it loaded something.
    std::function<bool(uint8_t Choice, const uint8_t* Data, std::size_t Size)> Read;
    // Adds what the plug-in breaks after any read.
    std::function<void(std::vector<std::string>& Problems)> CheckShape;
    // Whether the plug-in is as it was first.
    std::function<bool()> Unchanged;
    // Puts it back from its first state; answers whether it is as it was first again.
    std::function<bool()> PutBack;
};

// One input through a kept plug-in: at most one message, a read that failed changes nothing,
// the plug-in keeps its shape, and one that changed is put back. Prints every problem and
// aborts, which libFuzzer reports as a crash, when anything broke.
int RunKeptPluginInput(const KeptPlugin& Plugin, const uint8_t* Data, std::size_t Size);

} // namespace sw::fuzz
