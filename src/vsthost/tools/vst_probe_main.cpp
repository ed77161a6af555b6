// sonwick_vstprobe LIBRARY: loads one plug-in library, opens it as the program's VST host does and
// makes every call the program makes while it opens the plug-in as an effect, then writes what it
// found as a short report on its standard output, each stage told as it begins. The program runs
// it as a child, so that a library that crashes or hangs while it is opened costs only this
// process, and the program knows at which stage.
#include "vsthost/vst_opening.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_probe_child.h"

#include "platform/leak_check.h"
#include "platform/loaded_library.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& text) {
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sonwick_vstprobe LIBRARY\n");
        return 2;
    }
    // The report goes to a descriptor of its own: what the library prints goes to standard error.
    const int reportFd = dup(1);
    dup2(2, 1);
    const std::string path = argv[1];
    const HeldForLeakCheck held(path);
    // Written at once, so that the stage is known also when the library ends this process.
    const auto entering = [reportFd](TVstOpeningStage Stage) {
        WriteAll(reportFd, FormatVstProbeStage(Stage));
    };
    TVstProbeReport report;
    {
        // Loaded once: the host's own load below finds it in memory, so a large library is mapped
        // and relocated one time only. Unloaded before the report, as the host unloads it too.
        LoadedLibrary library;
        report.IsSynthCard = library.Load(path) && library.Symbol("issynthcard") != nullptr;
        TVSTPlugin host;
        entering(TVstOpeningStage::Loading);
        host.LoadPlugin(path);
        report.IsVST = host.Loaded();
        if (!report.IsVST) {
            report.Reason = host.FailureReason();
        } else if (host.IsSynth()) {
            // The program refuses an instrument before it opens it.
            report.IsSynth = true;
            report.Name = host.PluginName();
        } else {
            report.Reason = RunVstOpening(host, entering);
            report.IsVST = report.Reason.empty();
            report.Name = host.PluginName();
        }
        entering(TVstOpeningStage::Closing);
    }
    const bool written = WriteAll(reportFd, FormatVstProbeReport(report));
    // The library is closed; its static destructors have nothing more to tell.
    CheckLeaksBeforeExit();
    _exit(written ? 0 : 1);
}
