// record_take SECONDS WORKFOLDER: records a counter signal from the engine's test driver into a
// new document for the given time, then checks the document for lost or repeated blocks (any
// step of the counter other than one) and prints the peak resident memory after the first minute
// (or at the end of a shorter run) and at the end. Run by record_soak.sh.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/document_dialogs.h"
#include "document/wave_file_object.h"
#include "engine/engine_settings.h"
#include "engine/program_client.h"
#include "engine/record_sources.h"
#include "engine/sound_engine.h"
#include "platform/window_messages.h"
#include "shell/core/folders.h"
#include "shell/options/wave_options.h"
#include "support/test_sound_driver.h"

namespace {

// The high-water mark of the resident memory in KB.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_take <seconds> <work folder>\n");
        return 2;
    }
    const int64_t seconds = std::stoll(argv[1]);
    const std::string work = std::filesystem::absolute(argv[2]).string() + "/";
    setenv("SONWICK_HOME", work.c_str(), 1);
    InitAppPaths();
    SetAudioPaths();
    SetEngineConfigName();
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->PCMDirect = false;
    gWaveOptions->OfflineBits = 0;
    InitPostbackWindow();

    TTestSoundDriverInstaller installer;
    DSEConnect(&gProgramEngineClient, [](const TSoundEngineRequest&) {});
    AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
    DocumentDialogHandler dialogs;
    dialogs.waveRecording = [] {
        RebuildRecordSources();
        return true;
    };
    SetDocumentDialogHandler(dialogs);
    TTestSoundDevice& input = CurrentTestSoundDriver()->Inputs->Device(0);
    uint16_t counter = 0;
    input.OnInput = [&counter](int16_t* values, int32_t count) {
        for (int32_t i = 0; i < count; i += 2) {
            values[i] = static_cast<int16_t>(counter);
            values[i + 1] = static_cast<int16_t>(~counter);
            ++counter;
        }
    };

    TWaveFileObject document;
    WAVEFORMATEX format{};
    MakeWaveFormat(2, 44100, 16, format);
    if (!document.NewFile(&format) || (document.SetRecording(true), !document.Recording)) {
        std::fprintf(stderr, "recording did not start\n");
        return 1;
    }
    const int64_t first = input.Blocks();
    long peakFirstMinute = 0;
    for (int64_t s = 1; s <= seconds; ++s) {
        input.WaitForBlocks(first + s * 1000);
        ProcessPostedMessages();
        if (s == std::min<int64_t>(60, seconds))
            peakFirstMinute = PeakKb();
    }
    const long peakEnd = PeakKb();
    document.SetRecording(false);

    // Every step of the left channel other than one is a lost, repeated or reordered block.
    int64_t jumps = 0;
    int64_t frames = 0;
    std::vector<int16_t> block(2 * 65536);
    int16_t previous = 0;
    TWaveFileStream& stream = *document.Work.Stream();
    for (int64_t offset = 0;; offset += static_cast<int64_t>(block.size() * 2)) {
        const int64_t got = stream.ReadAt(offset, block.data(), static_cast<int64_t>(block.size() * 2));
        for (int64_t i = 0; i + 1 < got / 2; i += 2, ++frames) {
            if (frames > 0 && static_cast<uint16_t>(block[i] - previous) != 1)
                ++jumps;
            previous = block[i];
        }
        if (got < static_cast<int64_t>(block.size() * 2))
            break;
    }
    std::printf("%lld s recorded: %lld frames (%lld expected at least), %lld lost or repeated blocks "
                "(must be 0), peak memory %ld KB after %lld s and %ld KB at the end (must be flat)\n",
                static_cast<long long>(seconds), static_cast<long long>(frames),
                static_cast<long long>(seconds * 44100 * 99 / 100), static_cast<long long>(jumps),
                peakFirstMinute, static_cast<long long>(std::min<int64_t>(60, seconds)), peakEnd);
    DSEDisconnect(&gProgramEngineClient);
    return jumps == 0 ? 0 : 1;
}
