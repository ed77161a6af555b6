// A small VST 2 effect with one fault, chosen when it is built (SW_BROKEN_FAULT), written from the
// host's own declarations. Apart from its fault it is a plain effect with two parameters, two
// programs and an editor: the tests build one library per fault and check that the program
// refuses each before it can do harm. The faults that start processes of their own append the
// number of each one that outlives its opening to the file SW_BROKEN_VST_PIDS names.
#include "vsthost/vst_interface.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kFault = SW_BROKEN_FAULT;
constexpr std::size_t kLongText = 4096;
constexpr VstIntPtr kClaimedShortChunk = VstIntPtr{1} << 20;
constexpr VstIntPtr kHugeChunk = VstIntPtr{1} << 40;
// How long a process the plug-in starts lingers when no one ends it.
constexpr unsigned kLingerSeconds = 60;

struct TPlugin {
    AEffect effect{};
    float values[2] = {0.25f, 0.75f};
    ERect rect{0, 0, 200, 300};
    std::vector<char> chunk = std::vector<char>(8192, 'c');
};

// The call named by Fault crashes or never returns; other calls go on.
void Misbehave(std::string_view crash, std::string_view hang) {
    if (kFault == crash)
        std::raise(SIGSEGV);
    if (kFault == hang)
        for (;;)
            pause();
}

void TellPid(pid_t pid) {
    const char* file = std::getenv("SW_BROKEN_VST_PIDS");
    if (file == nullptr)
        return;
    const std::string line = std::to_string(pid) + "\n";
    const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
        close(fd);
    }
}

// A forked process keeps every descriptor of its parent and lingers, as out-of-process helpers
// do; "setsid-daemon" makes it a daemon in a session of its own, as a daemon leaves its parent,
// and "setsid-daemon-hang" then never returns from the plug-in's opening.
// Only what is safe in the child of a process with threads happens in the children.
void StartHelper() {
    if (kFault == "fork-child") {
        const pid_t child = fork();
        if (child == 0) {
            sleep(kLingerSeconds);
            _exit(0);
        }
        TellPid(child);
    }
    if (kFault.starts_with("setsid-daemon")) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        const pid_t first = fork();
        if (first == 0) {
            setsid();
            if (fork() == 0) {
                const pid_t daemon = getpid();
                [[maybe_unused]] const ssize_t written = write(pipeFds[1], &daemon, sizeof daemon);
                sleep(kLingerSeconds);
            }
            _exit(0);
        }
        close(pipeFds[1]);
        waitpid(first, nullptr, 0);
        pid_t daemon = 0;
        if (read(pipeFds[0], &daemon, sizeof daemon) == sizeof daemon)
            TellPid(daemon);
        close(pipeFds[0]);
    }
}

// A text as the plug-in means it, or 4096 bytes without a terminator.
VstIntPtr PutText(void* ptr, const char* text) {
    if (kFault == "long-texts")
        std::memset(ptr, 'x', kLongText);
    else
        std::strcpy(static_cast<char*>(ptr), text);
    return 1;
}

VstIntPtr Dispatcher(AEffect* effect, std::int32_t opcode, std::int32_t, VstIntPtr value, void* ptr,
                     float opt) {
    auto* plugin = static_cast<TPlugin*>(effect->object);
    switch (opcode) {
    case effOpen:
        StartHelper();
        Misbehave("", "setsid-daemon-hang");
        return 0;
    case effClose:
        Misbehave("crash-close", "");
        delete plugin;
        return 0;
    case effMainsChanged:
        if (value == 0)
            Misbehave("crash-suspend", "");
        return 0;
    case effSetSampleRate:
        // Only the rate every host starts at is safe.
        if (opt != 44100.0f)
            Misbehave("crash-rate", "");
        return 0;
    case effEditOpen:
        Misbehave("crash-edit-open", "");
        return 1;
    case effGetParamName:
        Misbehave("crash-param-name", "hang-param-name");
        return PutText(ptr, "Level");
    case effGetParamLabel:
        return PutText(ptr, "dB");
    case effGetParamDisplay:
        return PutText(ptr, "0.5");
    case effGetProgramNameIndexed:
        return PutText(ptr, "Program");
    case effGetProductString:
        return PutText(ptr, "Broken");
    case effGetVendorString:
        return PutText(ptr, "Sonwick Tests");
    case effGetChunk:
        Misbehave("crash-chunk", "hang-chunk");
        *static_cast<void**>(ptr) = plugin->chunk.data();
        if (kFault == "short-chunk")
            return kClaimedShortChunk;
        if (kFault == "huge-chunk")
            return kHugeChunk;
        return static_cast<VstIntPtr>(plugin->chunk.size());
    case effEditGetRect:
        // Memory no plug-in owns.
        *static_cast<ERect**>(ptr) =
            kFault == "bad-editor-rect" ? reinterpret_cast<ERect*>(std::uintptr_t{16}) : &plugin->rect;
        return 1;
    default:
        return 0;
    }
}

float GetParameter(AEffect* effect, std::int32_t index) {
    Misbehave("crash-get-parameter", "hang-get-parameter");
    return static_cast<TPlugin*>(effect->object)->values[index & 1];
}

void SetParameter(AEffect* effect, std::int32_t index, float value) {
    static_cast<TPlugin*>(effect->object)->values[index & 1] = value;
}

void ProcessReplacing(AEffect*, float** inputs, float** outputs, std::int32_t frames) {
    for (int c = 0; c < 2; ++c)
        std::memcpy(outputs[c], inputs[c], static_cast<std::size_t>(frames) * sizeof(float));
}

} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(TAudioMasterCallback) {
    auto* plugin = new TPlugin;
    AEffect& e = plugin->effect;
    e.magic = kEffectMagic;
    e.dispatcher = Dispatcher;
    e.processReplacing = ProcessReplacing;
    e.getParameter = GetParameter;
    e.setParameter = SetParameter;
    e.numPrograms = 2;
    e.numParams = 2;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = effFlagsCanReplacing | effFlagsHasEditor | effFlagsProgramChunks;
    e.object = plugin;
    e.uniqueID = VstFourCC('S', 'w', 'B', 'k');
    e.version = 1;
    return &e;
}
