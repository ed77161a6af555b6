// A VST 2 plug-in for the host's tests, written from the host's own declarations. It appends every
// call it receives to the file SW_TEST_VST_LOG names (the log outlives the library); the variant
// named by SW_TEST_VST_VARIANT when its entry is called decides how it behaves. A variant is one
// name or several switches joined by "+" ("params8+chunks").
#include "vsthost/vst_channel_counts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct TPlugin {
    AEffect effect{};
    TAudioMasterCallback host = nullptr;
    std::string variant;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::vector<float> values;
    std::vector<std::string> programNames;
    int program = 0;
    std::string chunk; // the last chunk handed to the host, kept until the next one
    ERect rect{};      // the editor's size ("edit200", "edit1000")
    std::thread sizer; // asks the host for another editor size ("sizethread")
    // The "delay256" switch: the output lags the input by kDelayFrames, as the plug-in declares
    // once it is switched on; one line of that length per output, cleared when switched on.
    std::vector<std::vector<float>> delayLines;
    std::size_t delayPosition = 0;
};

constexpr int kDelayFrames = 256;

bool Has(const std::string& variant, const std::string& flag) {
    return ("+" + variant + "+").find("+" + flag + "+") != std::string::npos;
}

// The parameters of the "params8" switch: names and labels that cover every way a host joins them.
struct TParamText {
    const char* name;
    const char* label;
};
constexpr TParamText kParams8[] = {{"Level", "dB"}, {"Mix", ""},   {"Freq", "FREQ"}, {"Drive", " drive "},
                                   {"Time", "ms"},  {"Tone", "%"}, {"Width", "%"},   {"Depth", "%"}};

std::mutex gLogMutex;

// One line per call: the call, then "@" and the thread it came on.
void Log(const std::string& line) {
    const char* file = std::getenv("SW_TEST_VST_LOG");
    if (!file)
        return;
    std::lock_guard lock(gLogMutex);
    std::ofstream(file, std::ios::app) << line << " @" << std::this_thread::get_id() << '\n';
}

TPlugin* PluginOf(AEffect* effect) {
    return static_cast<TPlugin*>(effect->object);
}

// A setting no host would choose: round toward zero in both units, denormals flushed.
void DisturbFpEnvironment() {
    std::uint16_t word = 0x0F3F;
    __asm__ __volatile__("fldcw %0" : : "m"(word));
    std::uint32_t mxcsr = 0x7F80 | 0x8000;
    __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
}

std::uint32_t Mxcsr() {
    std::uint32_t value;
    __asm__ __volatile__("stmxcsr %0" : "=m"(value));
    return value;
}

// A call finds the host's setting again, or what this plug-in left after a call: the log names
// the call (the opcode, or "process") that found the plug-in's own.
void CheckHandedOverFp(const std::string& call) {
    constexpr std::uint32_t kDisturbedBits = 0xE000; // rounding toward zero and flush-to-zero
    if ((Mxcsr() & kDisturbedBits) == kDisturbedBits)
        Log("called in the setting a previous call left: " + call);
}

// The "askformat" switch: what the host answers when asked for its rate and block size.
void LogAskedFormat(TPlugin* plugin) {
    const VstIntPtr rate = plugin->host(&plugin->effect, audioMasterGetSampleRate, 0, 0, nullptr, 0);
    const VstIntPtr block = plugin->host(&plugin->effect, audioMasterGetBlockSize, 0, 0, nullptr, 0);
    Log("format " + std::to_string(rate) + " " + std::to_string(block));
}

// The host must hand back the plug-in's own setting from its callback.
void CallHostKeepingFp(TPlugin* plugin) {
    DisturbFpEnvironment();
    const std::uint32_t before = Mxcsr();
    plugin->host(&plugin->effect, audioMasterVersion, 0, 0, nullptr, 0);
    if (Mxcsr() != before)
        Log("callback changed the floating-point setting");
}

void CallIOChanged(TPlugin* plugin, int outputs) {
    StoreChannelCount(plugin->effect.numOutputs, outputs);
    const VstIntPtr answer = plugin->host(&plugin->effect, audioMasterIOChanged, 0, 0, nullptr, 0);
    Log("ioChanged " + std::to_string(outputs) + " " + std::to_string(answer));
}

std::string& ProgramName(TPlugin* plugin) {
    static std::string none;
    return plugin->programNames.empty() ? none
                                        : plugin->programNames[static_cast<std::size_t>(plugin->program)];
}

// The "chunks" switch: a bank chunk holds every parameter's value, a program chunk the values and
// name of the current program, each behind a tag of its own.
std::string MakeChunk(TPlugin* plugin, bool program) {
    std::string chunk = program ? "SwTpProg" : "SwTpBank";
    chunk.append(reinterpret_cast<const char*>(plugin->values.data()), plugin->values.size() * sizeof(float));
    if (program)
        chunk += ProgramName(plugin);
    return chunk;
}

std::string Hex(const void* data, VstIntPtr size) {
    std::string text;
    char digits[3];
    for (VstIntPtr i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<const unsigned char*>(data)[i]);
        text += digits;
    }
    return text;
}

void TakeChunk(TPlugin* plugin, const void* data, VstIntPtr size) {
    const auto bytes = static_cast<VstIntPtr>(plugin->values.size() * sizeof(float));
    if (size >= 8 + bytes)
        std::memcpy(plugin->values.data(), static_cast<const char*>(data) + 8,
                    static_cast<std::size_t>(bytes));
}

// The "automate" switch: the plug-in changes its own parameters on a thread of its own and tells
// the host of each change, as a plug-in does for a knob turned on its editor.
void Automate(TPlugin* plugin, int count) {
    std::thread([plugin, count] {
        const int params = plugin->effect.numParams;
        for (int n = 0; n < count; ++n) {
            const int index = n % params;
            const float value = static_cast<float>(n % 1000) / 1000.0f;
            plugin->values[static_cast<std::size_t>(index)] = value;
            plugin->host(&plugin->effect, audioMasterAutomate, index, 0, nullptr, value);
        }
    }).join();
}

// The "slow" switch: the plug-in takes its time over its entry and over one call of every later
// stage of a host's opening, as a large plug-in does on a busy machine.
constexpr auto kSlowCall = std::chrono::milliseconds(600);

bool BeginsAStage(std::int32_t opcode, std::int32_t index) {
    switch (opcode) {
    case effGetVstVersion:
    case effEditOpen:
    case effEditGetRect:
    case effEditIdle:
    case effEditClose:
    case effClose:
        return true;
    case effGetProgramNameIndexed:
        return index == 0;
    default:
        return false;
    }
}

// Never returns and does nothing more: it waits for a signal that never comes.
[[noreturn]] void Hang() {
    for (;;)
        pause();
}

// The "spin" switch: the plug-in never returns from its entry, busy all the while.
[[noreturn]] void Spin() {
    for (volatile unsigned n = 0;;) {
        n = n + 1;
    }
}

// The "poll" switch: the plug-in never returns from its entry, waking up every 20 ms (every 50 ms
// with the "every50" switch) to look for something that never comes.
[[noreturn]] void Poll(std::chrono::milliseconds period) {
    for (;;)
        std::this_thread::sleep_for(period);
}

// How much processor time each busy thread of the "churn" and "lowworker" switches takes: the
// milliseconds SW_TEST_VST_BURN_MS names, else Otherwise.
std::chrono::milliseconds BurnTime(std::chrono::milliseconds otherwise) {
    const char* named = std::getenv("SW_TEST_VST_BURN_MS");
    return named != nullptr ? std::chrono::milliseconds(std::atoi(named)) : otherwise;
}

std::chrono::nanoseconds ThreadTime() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// Keeps a processor busy until this thread has had Time of processor time.
void Burn(std::chrono::nanoseconds time) {
    const std::chrono::nanoseconds start = ThreadTime();
    for (volatile unsigned n = 0; ThreadTime() - start < time;)
        n = n + 1;
}

constexpr int kBusyThreads = 20;

// The "spin20" switch: the plug-in never returns from its entry, which waits while 20 threads of
// its own keep processors busy for ever.
[[noreturn]] void SpinOnThreads() {
    for (int n = 0; n < kBusyThreads; ++n)
        std::thread(Spin).detach();
    Hang();
}

// Gives the calling thread the lowest priority (nice 19).
void LowestPriority() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

// One thread of the "churn" switch: busy for its processor time, then replaced by a new one.
void Churner(std::chrono::milliseconds burn, bool low) {
    if (low)
        LowestPriority();
    Burn(burn);
    std::thread(Churner, burn, low).detach();
}

// The "churn" switch: the plug-in never returns from its entry, which waits while 20 threads of its
// own are busy, each for a burn's time of processor time (5 s unless set), and each replaced by a
// new one as it ends, for ever; at the lowest priority (nice 19) with the "nice19" switch.
[[noreturn]] void Churn(bool low) {
    const std::chrono::milliseconds burn = BurnTime(std::chrono::seconds(5));
    for (int n = 0; n < kBusyThreads; ++n)
        std::thread(Churner, burn, low).detach();
    Hang();
}

// The "lowworker" switch: the plug-in's entry waits for a thread of its own at the lowest priority
// (nice 19), which needs a burn's time of processor time (1 s unless set), then goes on.
void WorkAtTheLowestPriority() {
    std::thread([] {
        LowestPriority();
        Burn(BurnTime(std::chrono::seconds(1)));
    }).join();
}

// The "record" switch: the plug-in's entry (its closing, with the "inclose" switch) writes into
// every pipe of its process it can write to, where a host may tell a process that watches it how
// far it has come, and never returns, waiting (or busy, with the "spin" switch; or it goes on as a
// working effect, with the "goon" switch). It writes the byte SW_TEST_VST_RECORD names once, or
// with "count" 1, 2, 3, ... on a thread of its own, one a millisecond, for ever.
void WriteIntoPipes() {
    std::vector<int> pipes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat status {};
        const int mode = fcntl(fd, F_GETFL);
        if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode) && mode >= 0 &&
            (mode & O_ACCMODE) != O_RDONLY)
            pipes.push_back(fd);
    }
    // A pipe no one reads any more fails the write instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const auto tell = [pipes](unsigned char byte) {
        for (const int fd : pipes)
            [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    };
    const char* value = std::getenv("SW_TEST_VST_RECORD");
    const std::string told = value != nullptr ? value : "0";
    if (told == "count")
        std::thread([tell] {
            for (unsigned char n = 1;; ++n) {
                tell(n);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }).detach();
    else
        tell(static_cast<unsigned char>(std::atoi(told.c_str())));
}

void WriteIntoPipesAndStay(const std::string& variant) {
    WriteIntoPipes();
    if (Has(variant, "spin"))
        Spin();
    if (!Has(variant, "goon"))
        Hang();
}

// The "closefds" switch: the plug-in's entry closes every descriptor of its process but the
// standard ones, as code that means to run on its own does, and goes on as a working effect.
void CloseDescriptors() {
    close_range(3, ~0U, 0);
}

// The "asks" switch: in its entry, the plug-in asks the process listening at the Unix socket
// SW_TEST_VST_ANSWERER kAsks questions of one byte, one at a time, and waits for each answer, on
// a thread of its own with the "onthread" switch while the entry waits for that thread. It logs
// how many answers came.
constexpr int kAsks = 20;

void AskTheAnswerer() {
    const char* path = std::getenv("SW_TEST_VST_ANSWERER");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int answers = 0;
    if (path != nullptr && std::strlen(path) < sizeof address.sun_path && fd >= 0) {
        std::strcpy(address.sun_path, path);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            for (char byte = 'a'; answers < kAsks; ++answers)
                if (write(fd, &byte, 1) != 1 || read(fd, &byte, 1) != 1)
                    break;
    }
    if (fd >= 0)
        close(fd);
    Log("answers " + std::to_string(answers));
}

VstIntPtr Dispatcher(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr,
                     float opt) {
    TPlugin* plugin = PluginOf(effect);
    char line[160];
    std::snprintf(line, sizeof line, "%d %d %lld %g", opcode, index, static_cast<long long>(value),
                  static_cast<double>(opt));
    std::string entry = line;
    if ((opcode == effCanDo || opcode == effSetProgramName) && ptr)
        entry += std::string(" ") + static_cast<const char*>(ptr);
    if (opcode == effProcessEvents && ptr)
        entry += " events " + std::to_string(static_cast<VstEvents*>(ptr)->numEvents);
    if (opcode == effEditOpen)
        entry += ptr ? " window" : " no window";
    Log(entry);
    if (plugin->variant == "fp") {
        CheckHandedOverFp(std::to_string(opcode));
        CallHostKeepingFp(plugin);
    }
    if (Has(plugin->variant, "slow") && BeginsAStage(opcode, index))
        std::this_thread::sleep_for(kSlowCall);
    switch (opcode) {
    case effOpen:
        if (plugin->variant == "crash-open")
            std::raise(SIGSEGV);
        return 0;
    case effClose:
        // The "hangclose" switch: the plug-in never returns from its closing.
        if (Has(plugin->variant, "hangclose"))
            Hang();
        if (Has(plugin->variant, "record") && Has(plugin->variant, "inclose"))
            WriteIntoPipesAndStay(plugin->variant);
        plugin->stop = true;
        if (plugin->worker.joinable())
            plugin->worker.join();
        if (plugin->sizer.joinable())
            plugin->sizer.join();
        delete plugin;
        return 0;
    case effMainsChanged:
        if (value == 1 && Has(plugin->variant, "askformat"))
            LogAskedFormat(plugin);
        if (value == 1 && Has(plugin->variant, "delay256")) {
            plugin->delayLines.assign(static_cast<std::size_t>(std::max(OutputCountOf(*effect), 0)),
                                      std::vector<float>(kDelayFrames, 0.0f));
            plugin->delayPosition = 0;
            effect->initialDelay = kDelayFrames;
        }
        if (value == 0 && plugin->worker.joinable()) {
            plugin->stop = true;
            plugin->worker.join();
        }
        if (value == 1 && plugin->variant == "iothread" && !plugin->worker.joinable()) {
            plugin->stop = false;
            plugin->worker = std::thread([plugin] {
                for (int n = 0; !plugin->stop; ++n) {
                    CallIOChanged(plugin, n % 2 == 0 ? 6 : 2);
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
            });
        }
        return 0;
    case effEditOpen:
        if (plugin->variant == "ioedit")
            CallIOChanged(plugin, 6);
        if (Has(plugin->variant, "sizeinopen"))
            Log("sizeWindow " +
                std::to_string(plugin->host(effect, audioMasterSizeWindow, 500, 300, nullptr, 0)));
        if (Has(plugin->variant, "sizethread"))
            plugin->sizer = std::thread([plugin] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                plugin->host(&plugin->effect, audioMasterSizeWindow, 500, 300, nullptr, 0);
            });
        return 1;
    case effEditGetRect:
        plugin->rect = {0, 0, 240, 320};
        if (Has(plugin->variant, "edit200"))
            plugin->rect = {0, 0, 150, 200};
        if (Has(plugin->variant, "edit1000"))
            plugin->rect = {0, 0, 300, 1000};
        *static_cast<ERect**>(ptr) = &plugin->rect;
        return 1;
    case effEditClose:
        if (plugin->sizer.joinable())
            plugin->sizer.join();
        return 0;
    case effGetParamName:
        if (Has(plugin->variant, "params8"))
            std::strcpy(static_cast<char*>(ptr), kParams8[index].name);
        else
            std::snprintf(static_cast<char*>(ptr), 9, "P%d", index);
        return 0;
    case effGetParamLabel:
        if (Has(plugin->variant, "params8"))
            std::strcpy(static_cast<char*>(ptr), kParams8[index].label);
        return 0;
    case effGetParamDisplay:
        // Longer than a controller's text may be.
        if (Has(plugin->variant, "params8"))
            std::snprintf(static_cast<char*>(ptr), 24, "%.3f of the whole",
                          static_cast<double>(plugin->values[static_cast<std::size_t>(index)]));
        return 0;
    case effSetProgram:
        if (value >= 0 && value < effect->numPrograms)
            plugin->program = static_cast<int>(value);
        return 0;
    case effGetProgram:
        return plugin->program;
    case effSetProgramName:
        ProgramName(plugin) = static_cast<const char*>(ptr);
        return 0;
    case effGetChunk:
        plugin->chunk = MakeChunk(plugin, index == 1);
        *static_cast<void**>(ptr) = plugin->chunk.data();
        return static_cast<VstIntPtr>(plugin->chunk.size());
    case effSetChunk:
        Log("setChunk " + std::to_string(index) + " " + std::to_string(value) + " " + Hex(ptr, value));
        TakeChunk(plugin, ptr, value);
        return 0;
    case effCopyProgram:
        if (!Has(plugin->variant, "copy") || index < 0 ||
            index >= static_cast<int>(plugin->programNames.size()))
            return 0;
        plugin->programNames[static_cast<std::size_t>(index)] = ProgramName(plugin);
        return 1;
    case effVendorSpecific:
        if (Has(plugin->variant, "automate"))
            Automate(plugin, static_cast<int>(value));
        return 0;
    case effGetProductString: {
        // "longname": a name of 255 bytes, as long as a name a host reads may be.
        std::string name = "Test " + plugin->variant;
        if (Has(plugin->variant, "longname"))
            while (name.size() < 255)
                name += (255 - name.size()) % 2 == 1 ? "x" : "\xC3\xA9";
        std::strcpy(static_cast<char*>(ptr), name.c_str());
        return 1;
    }
    case effGetVendorString:
        std::strcpy(static_cast<char*>(ptr), "Sonwick Tests");
        return 1;
    case effGetProgramNameIndexed:
        if (index < 0 || index >= static_cast<int>(plugin->programNames.size()))
            return 0;
        if (plugin->programNames[static_cast<std::size_t>(index)].empty())
            std::snprintf(static_cast<char*>(ptr), 24, "Program %d", index);
        else
            std::strcpy(static_cast<char*>(ptr),
                        plugin->programNames[static_cast<std::size_t>(index)].c_str());
        return 1;
    case effGetMidiKeyName:
        if (!Has(plugin->variant, "keynames"))
            return 0;
        std::snprintf(static_cast<MidiKeyName*>(ptr)->keyName, 64, "  Key %d  ",
                      static_cast<MidiKeyName*>(ptr)->thisKeyNumber);
        return 1;
    case effCanDo:
        return plugin->variant == "instrument" &&
                       std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0
                   ? 1
                   : 0;
    case effGetVstVersion:
        if (plugin->variant == "throw")
            throw std::runtime_error("plug-in failure");
        return 2400;
    default:
        return 0;
    }
}

// Each output's input kDelayFrames frames earlier.
void Delay(TPlugin* plugin, float** inputs, float** outputs, int ins, std::int32_t frames) {
    const auto lines = static_cast<int>(plugin->delayLines.size());
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < lines; ++c) {
            float& held = plugin->delayLines[static_cast<std::size_t>(c)][plugin->delayPosition];
            const float input = inputs[c % ins][i];
            outputs[c][i] = held;
            held = input;
        }
        plugin->delayPosition = (plugin->delayPosition + 1) % kDelayFrames;
    }
}

// The "nan" switch: of every four samples of an output, NaN, +infinity, -infinity, the input.
void NonFinite(float** inputs, float** outputs, int ins, int outs, std::int32_t frames) {
    const float kinds[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (int c = 0; c < outs; ++c)
        for (int i = 0; i < frames; ++i)
            outputs[c][i] = i % 4 == 3 ? inputs[c % ins][i] : kinds[i % 4];
}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    TPlugin* plugin = PluginOf(effect);
    const int ins = InputCountOf(*effect);
    const int outs = OutputCountOf(*effect);
    if (Has(plugin->variant, "delay256"))
        Delay(plugin, inputs, outputs, ins, frames);
    else if (Has(plugin->variant, "nan"))
        NonFinite(inputs, outputs, ins, outs, frames);
    else
        for (int c = 0; c < outs; ++c)
            for (int i = 0; i < frames; ++i)
                outputs[c][i] = inputs[c % ins][i];
    if (PluginOf(effect)->variant == "fp") {
        CheckHandedOverFp("process");
        DisturbFpEnvironment();
    }
    if (Has(PluginOf(effect)->variant, "blocklog"))
        Log("process " + std::to_string(frames));
}

void ProcessAccumulating(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    const bool instrument = PluginOf(effect)->variant == "instrument";
    const int ins = InputCountOf(*effect);
    const int outs = OutputCountOf(*effect);
    for (int c = 0; c < outs; ++c)
        for (int i = 0; i < frames; ++i)
            outputs[c][i] += instrument ? 0.25f : inputs[c % ins][i];
}

float GetParameter(AEffect* effect, std::int32_t index) {
    return PluginOf(effect)->values[static_cast<std::size_t>(index)];
}

void SetParameter(AEffect* effect, std::int32_t index, float value) {
    Log("setParameter " + std::to_string(index) + " " + std::to_string(value));
    PluginOf(effect)->values[static_cast<std::size_t>(index)] = value;
}

AEffect* Create(TAudioMasterCallback host) {
    const char* chosen = std::getenv("SW_TEST_VST_VARIANT");
    const std::string variant = chosen ? chosen : "pass";
    Log("entry " + variant);
    if (variant == "crash-entry")
        std::raise(SIGSEGV);
    if (variant == "hang")
        Hang();
    // Before "spin", which makes it busy once it has written.
    if (Has(variant, "record") && !Has(variant, "inclose"))
        WriteIntoPipesAndStay(variant);
    if (Has(variant, "spin") && !Has(variant, "inclose"))
        Spin();
    if (Has(variant, "poll"))
        Poll(std::chrono::milliseconds(Has(variant, "every50") ? 50 : 20));
    if (Has(variant, "spin20"))
        SpinOnThreads();
    if (Has(variant, "churn"))
        Churn(Has(variant, "nice19"));
    // The "exit" switch: the plug-in ends its process from its entry, with status 0.
    if (Has(variant, "exit"))
        _exit(0);
    if (Has(variant, "closefds"))
        CloseDescriptors();
    if (Has(variant, "lowworker"))
        WorkAtTheLowestPriority();
    if (Has(variant, "asks")) {
        if (Has(variant, "onthread"))
            std::thread(AskTheAnswerer).join();
        else
            AskTheAnswerer();
    }
    if (Has(variant, "slow"))
        std::this_thread::sleep_for(kSlowCall);
    if (variant == "null")
        return nullptr;
    // A host cannot close a record it refused, so that one is not allocated.
    static TPlugin refused;
    TPlugin* plugin = variant == "magic" ? &refused : new TPlugin;
    plugin->host = host;
    plugin->variant = variant;
    AEffect& e = plugin->effect;
    e.magic = variant == "magic" ? VstFourCC('V', 's', 't', 'X') : kEffectMagic;
    e.dispatcher = Dispatcher;
    e.process = ProcessAccumulating;
    e.processReplacing = ProcessReplacing;
    e.setParameter = SetParameter;
    e.getParameter = GetParameter;
    e.numPrograms = variant == "absurd-programs" ? 100000 : (Has(variant, "noprograms") ? 0 : 4);
    e.numParams = variant == "params5000" ? 5000 : (Has(variant, "params8") ? 8 : 3);
    e.numInputs =
        variant == "absurd-inputs" ? -1 : (Has(variant, "mono") ? 1 : (Has(variant, "in3") ? 3 : 2));
    e.numOutputs = variant == "absurd-outputs" ? 5000 : (Has(variant, "mono") ? 1 : 2);
    e.flags = effFlagsCanReplacing | (Has(variant, "noeditor") ? 0 : effFlagsHasEditor);
    if (variant == "accumulating")
        e.flags = 0;
    if (variant == "instrument")
        e.flags = effFlagsIsSynth;
    if (Has(variant, "chunks"))
        e.flags |= effFlagsProgramChunks;
    if (variant != "magic") {
        for (int i = 0; i < std::max(e.numParams, 0); ++i)
            plugin->values.push_back(static_cast<float>(i % 100) / 100.0f);
        plugin->programNames.resize(static_cast<std::size_t>(std::clamp(e.numPrograms, 0, 4096)));
    }
    e.object = plugin;
    e.uniqueID = VstFourCC('S', 'w', 'T', 'p');
    e.version = 7;
    if (variant == "fp") {
        CallHostKeepingFp(plugin);
        DisturbFpEnvironment();
    }
    if (Has(variant, "askformat"))
        LogAskedFormat(plugin);
    return &e;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) AEffect* VSTPluginMain(TAudioMasterCallback host) {
    return Create(host);
}
}
