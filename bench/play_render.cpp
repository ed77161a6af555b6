// play_render SPEED IN.wav WORKFOLDER: opens a WAV file into a document and renders all of it for
// playback at the master speed SPEED, in the engine's one-millisecond blocks of 44.1 kHz stereo,
// through the open-files manager's player as fast as it goes, without a device. Prints the seconds
// of the render, the output frames, the window reads and the peak resident memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "base/folders.h"
#include "base/master_factors.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: play_render <speed> <in.wav> <work folder>\n");
        return 2;
    }
    const std::string work = std::filesystem::absolute(argv[3]).string() + "/";
    gAppDir = gDataDir = work;
    gAudioTempDir = work + "temp/";
    std::filesystem::create_directories(gAudioTempDir);
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->PCMDirect = false;
    gWaveOptions->AudioUndoEnabled = false;
    InitPostbackWindow();
    InitWaveFilesManager(true);
    gMasterSpeed = std::strtof(argv[1], nullptr);
    auto* document = new TWaveFileObject();
    if (!document->OpenFile(argv[2])) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    ProcessPostedMessages();

    constexpr int32_t kFrames = 44;
    WAVEFORMATEX format{};
    MakeWaveFormatTag(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32, format);
    std::vector<float> block(2 * kFrames);
    TSPAudioBlock request{block.data(), 2 * kFrames, 8 * kFrames, &format, 0};
    double sum = 0;
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    document->SetPlaying(true);
    while (!document->EndOfPlayPending) {
        gWaveFilesManager->PlayerCallback(request);
        sum += block[0];
        frames += kFrames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %lld %lld %ld %g\n", seconds, static_cast<long long>(frames),
                static_cast<long long>(document->PlayWindowReads), usage.ru_maxrss, sum);
    InitWaveFilesManager(false);
    DonePostbackWindow();
    return 0;
}
