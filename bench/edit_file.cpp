// edit_file OPERATION IN.wav OUT.wav WORKFOLDER: the whole job a user does with the editor: opens
// a WAV file into a document with a 32-bit float work copy and audio undo off, selects everything,
// runs normalize, reverse or fadeout on it (the peak rebuild that ends it included) and saves the
// document as OUT.wav. Prints the seconds of the operation alone and the peak resident memory;
// edits_vs_sox.sh times the whole run against sox doing the same job.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "base/folders.h"
#include "document/sample_processor.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: edit_file normalize|reverse|fadeout <in.wav> <out.wav> <work folder>\n");
        return 2;
    }
    const std::string operation = argv[1];
    const std::string work = std::filesystem::absolute(argv[4]).string() + "/";
    gAppDir = gDataDir = work;
    gAudioTempDir = work + "temp/";
    std::filesystem::create_directories(gAudioTempDir);
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->OfflineBits = 32;
    gWaveOptions->PCMDirect = false;
    gWaveOptions->AudioUndoEnabled = false;
    InitPostbackWindow();
    bool ok = false;
    {
        TWaveFileObject document;
        if (!document.OpenFile(argv[2])) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        ProcessPostedMessages();
        const int64_t end = document.LengthInFrames();
        TSampleProcessor processor(document);
        const auto start = std::chrono::steady_clock::now();
        if (operation == "normalize") {
            ok = processor.Normalize(0, end);
        } else if (operation == "reverse") {
            ok = processor.Reverse(0, end);
        } else if (operation == "fadeout") {
            ok = processor.FadeOut(0, end);
        }
        ProcessPostedMessages();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ok = ok && document.SaveToFile(std::filesystem::absolute(argv[3]).string());
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.3f %ld\n", seconds, usage.ru_maxrss);
    }
    DonePostbackWindow();
    return ok ? 0 : 1;
}
