// sonwick_vstprobe LIBRARY RATE BLOCK-LENGTH STAGE-TIME-LIMIT-MS [CLOCK-TIME-LIMIT-MS]: loads one
// plug-in library, opens it as the program's VST host does at the rate and block length the program
// will use and makes every call the program makes while it opens the plug-in as an effect (its
// editor too, where a display can be reached), then writes what it found as a short report on its
// standard output, each stage told as it begins. The program runs it as a child, so that a library
// that crashes or hangs while it is opened costs only this process, and the program knows at which
// stage. The library is opened in a process of this one's, which ends whatever the plug-in started
// before the probe ends, and stops it once a stage, the whole or the clock has run past its limit
// (TVstProbeLimits). It ends, with the processes below it, once the process that started it ends.
#include "dsp/dsp_context.h"
#include "vsthost/tools/probe_editor_window.h"
#include "vsthost/tools/probe_supervisor.h"
#include "vsthost/vst_opening.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_probe_limits.h"

#include "platform/leak_check.h"
#include "platform/loaded_library.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>

#if defined(SW_LEAK_CHECKED_BUILD) || defined(__SANITIZE_THREAD__)
#define SW_SANITIZED_PROBE 1
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

bool WriteAll(int fd, const std::string& text) {
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool ReadPositive(const char* text, int& value) {
    const std::string_view digits(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0;
}

// A sanitizer build (AddressSanitizer, ThreadSanitizer) ends a process that crashes, or in which
// it finds a fault, with an exit status of its own, as if the process had ended by itself: a
// plug-in that crashed would read as one that ended the check. Ended by a signal instead, it
// reads as the crash it is.
void EndSanitizerDeathsBySignal() {
#ifdef SW_SANITIZED_PROBE
    __sanitizer_set_death_callback([] { kill(getpid(), SIGKILL); });
#endif
}

[[noreturn]] void ProbeLibrary(const std::string& path, const TVstOpeningFormat& format,
                               const std::function<void(int)>& reached) {
    EndSanitizerDeathsBySignal();
    // The report goes to a descriptor of its own, which no program the plug-in starts inherits:
    // what the library prints goes to standard error.
    const int reportFd = fcntl(1, F_DUPFD_CLOEXEC, 3);
    dup2(2, 1);
    const HeldForLeakCheck held(path);
    // Written at once, so that the stage is known also when the library ends this process.
    const auto entering = [reportFd, &reached](TVstOpeningStage Stage) {
        reached(VstProbeStageNumber(Stage));
        WriteAll(reportFd, FormatVstProbeStage(Stage));
    };
    // The probe's own connection to the display is made before the plug-in's first stage, so that
    // a busy X server's slow answer to it is not taken for the plug-in's.
    const TVstEditorParent window = OpenProbeEditorWindow();
    TVstProbeReport report;
    report.EditorChecked = true;
    entering(TVstOpeningStage::Loading);
    {
        // Loaded once: the host's own load below finds it in memory, so a large library is mapped
        // and relocated one time only. Unloaded before the report, as the host unloads it too.
        LoadedLibrary library;
        report.IsSynthCard = library.Load(path) && library.Symbol("issynthcard") != nullptr;
        TVSTPlugin host;
        TDSPContext context{};
        SetupDSPContext(context, format.SampleRate, format.BlockLength);
        TVstAudioFormat audio;
        audio.SamplesPerSec = format.SampleRate;
        host.SetAudioFormat(audio, context);
        host.LoadPlugin(path);
        report.IsVST = host.Loaded();
        if (!report.IsVST) {
            report.Reason = host.FailureReason();
        } else if (host.IsSynth()) {
            // The program refuses an instrument before it opens it.
            report.IsSynth = true;
            report.Name = host.PluginName();
        } else {
            const TVstEditorParent parent = host.HasEditor() ? window : TVstEditorParent{};
            report.EditorChecked = !host.HasEditor() || parent.Window != 0;
            report.Reason = RunVstOpening(host, entering, parent);
            report.IsVST = report.Reason.empty();
            report.Name = host.PluginName();
        }
        entering(TVstOpeningStage::Closing);
    }
    const bool written = WriteAll(reportFd, FormatVstProbeReport(report));
    // What is left is this process's own ending, which the stage limits do not judge: the leak
    // check of a sanitizer build stops every thread while it reads the memory. The library is
    // closed; its static destructors have nothing more to tell. A report that could not be
    // written (the plug-in closed its descriptor) leaves the check unfinished.
    if (written)
        reached(kVstProbeEndingStage);
    CheckLeaksBeforeExit();
    _exit(written ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    TVstOpeningFormat format;
    int stageTimeMs = 0;
    int clockTimeMs = 0;
    if (argc < 5 || argc > 6 || !ReadPositive(argv[2], format.SampleRate) ||
        !ReadPositive(argv[3], format.BlockLength) || !ReadPositive(argv[4], stageTimeMs) ||
        (argc == 6 && !ReadPositive(argv[5], clockTimeMs))) {
        std::fprintf(
            stderr,
            "usage: sonwick_vstprobe LIBRARY RATE BLOCK-LENGTH STAGE-TIME-LIMIT-MS [CLOCK-TIME-LIMIT-MS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::chrono::milliseconds stageTime(stageTimeMs);
    return RunSupervised(
        VstProbeTimes(stageTime,
                      argc == 6 ? std::chrono::milliseconds(clockTimeMs) : VstProbeClockTime(stageTime)),
        [&](const std::function<void(int)>& reached) { ProbeLibrary(path, format, reached); });
}
