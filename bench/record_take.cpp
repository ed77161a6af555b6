// record_take SECONDS WORKFOLDER [jack]: records a counter signal into a new document for the
// given time, then checks the document for lost or repeated blocks (any step of the counter other
// than one) and prints the peak resident memory after the first minute (or at the end of a shorter
// run) and at the end. The counter comes from the engine's test driver (one-millisecond blocks),
// or with "jack" from the default JACK server, where a client of this program plays it into the
// JACK driver's input ports in place of the server's capture ports; then the server's xruns in
// the time are counted too. Run by record_soak.sh and record_jack.sh.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/folders.h"
#include "document/document_dialogs.h"
#include "document/wave_file_object.h"
#include "document/wave_files_manager.h"
#include "engine/asio_driver.h"
#include "engine/engine_settings.h"
#include "engine/program_client.h"
#include "engine/record_sources.h"
#include "engine/sound_drivers.h"
#include "engine/sound_engine.h"
#include "options/wave_options.h"
#include "platform/ini_file.h"
#include "platform/window_messages.h"
#include "support/jack_test_clients.h"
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

// Where the counter comes from: how many frames of it went into the engine so far.
struct CounterInput {
    virtual ~CounterInput() = default;
    virtual int64_t Frames() const = 0;
    // Xruns of the server so far (the test driver has none).
    virtual int64_t Xruns() const { return 0; }
};

// The test driver's first input device, each one-millisecond block (44 frames) the next counter
// values as 16-bit samples.
class TestDriverInput : public CounterInput {
public:
    TestDriverInput() {
        DSEConnect(&gProgramEngineClient, [](const TSoundEngineRequest&) {});
        fInput = &CurrentTestSoundDriver()->Inputs->Device(0);
        fInput->OnInput = [this](int16_t* values, int32_t count) {
            for (int32_t i = 0; i < count; i += 2) {
                values[i] = static_cast<int16_t>(fCounter);
                values[i + 1] = static_cast<int16_t>(~fCounter);
                ++fCounter;
            }
        };
    }
    ~TestDriverInput() override { DSEDisconnect(&gProgramEngineClient); }
    int64_t Frames() const override { return fInput->Blocks() * 44; }

private:
    TTestSoundDriverInstaller fInstaller;
    TTestSoundDevice* fInput = nullptr;
    uint16_t fCounter = 0;
};

// The engine on the JACK driver of the default server, kept running by the open-files manager's
// player as in the program, the counter client on its first input pair.
class JackInput : public CounterInput {
public:
    JackInput() {
        TIniFile settings(EngineSettingsFileName());
        settings.WriteInteger("AUDIO", "DRIVERINDEX", 2);
        settings.WriteInteger("ASIO", "DEVICECOUNT", 1);
        settings.WriteString("ASIO", "DEV000_NAME", JackDefaultServerName());
        InstallSoundDrivers();
        DSEConnect(&gProgramEngineClient, [](const TSoundEngineRequest&) {});
        InitWaveFilesManager(true);
        fDriver = dynamic_cast<TSPASIODriver*>(SoundEngine()->Driver());
        if (!fDriver || !fDriver->OutputRunning)
            throw std::runtime_error("the JACK driver does not run");
        fCounter = std::make_unique<sw::test::JackCounterClient>(JackDefaultServerName());
        for (int i = 0; i < 2; ++i) {
            const std::string input = fDriver->Client().InputPortName(i);
            fCounter->Disconnect("system:capture_" + std::to_string(i + 1), input);
            fCounter->Connect(fCounter->Port(i), input);
        }
        fCounter->WaitCycles(4);
    }
    ~JackInput() override {
        fCounter.reset();
        InitWaveFilesManager(false);
        DSEDisconnect(&gProgramEngineClient);
    }
    int64_t Frames() const override { return fCounter->Frames(); }
    int64_t Xruns() const override { return fDriver->Xruns(); }
    int32_t Rate() const { return static_cast<int32_t>(fDriver->Format.nSamplesPerSec); }
    int32_t Period() const { return fDriver->BufferSize; }

private:
    TSPASIODriver* fDriver = nullptr;
    std::unique_ptr<sw::test::JackCounterClient> fCounter;
};

// The counter run the document's work stream holds, read in large blocks.
sw::test::CounterRun ReadCounter(TWaveFileObject& document) {
    sw::test::CounterRun run;
    const bool floats = document.Info->WorkFormat.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    std::vector<uint8_t> block(8 * 65536);
    TWaveFileStream& stream = *document.Work.Stream();
    for (int64_t offset = 0;; offset += static_cast<int64_t>(block.size())) {
        const int64_t got = stream.ReadAt(offset, block.data(), static_cast<int64_t>(block.size()));
        const int64_t frameBytes = floats ? 8 : 4;
        for (int64_t at = 0; at + frameBytes <= got; at += frameBytes) {
            if (floats) {
                float values[2];
                std::memcpy(values, &block[static_cast<size_t>(at)], 8);
                run.Feed(values[0], values[1]);
            } else {
                int16_t values[2];
                std::memcpy(values, &block[static_cast<size_t>(at)], 4);
                run.Feed(values[0], values[1]);
            }
        }
        if (got < static_cast<int64_t>(block.size()))
            break;
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const bool jack = argc == 4 && std::string(argv[3]) == "jack";
    if (argc != 3 && !jack) {
        std::fprintf(stderr, "usage: record_take <seconds> <work folder> [jack]\n");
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

    std::unique_ptr<CounterInput> input;
    int32_t rate = 44100;
    try {
        if (jack) {
            auto jackInput = std::make_unique<JackInput>();
            rate = jackInput->Rate();
            std::printf("JACK server \"%s\": %d Hz, period %d frames\n", JackDefaultServerName().c_str(),
                        rate, jackInput->Period());
            input = std::move(jackInput);
        } else {
            input = std::make_unique<TestDriverInput>();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    AddRecordSourceHandler(&AddAudioInRecordSources, nullptr);
    DocumentDialogHandler dialogs;
    dialogs.waveRecording = [] {
        RebuildRecordSources();
        return true;
    };
    SetDocumentDialogHandler(dialogs);

    auto document = std::make_unique<TWaveFileObject>();
    WAVEFORMATEX format{};
    MakeWaveFormat(2, 44100, 16, format);
    if (!document->NewFile(&format) || (document->SetRecording(true), !document->Recording)) {
        std::fprintf(stderr, "recording did not start\n");
        return 1;
    }
    // Counted in frames that went into the engine, not in wall-clock time.
    const int64_t first = input->Frames();
    const int64_t xrunsBefore = input->Xruns();
    long peakFirstMinute = 0;
    for (int64_t s = 1; s <= seconds; ++s) {
        while (input->Frames() < first + s * rate) {
            ProcessPostedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ProcessPostedMessages();
        if (s == std::min<int64_t>(60, seconds))
            peakFirstMinute = PeakKb();
    }
    const long peakEnd = PeakKb();
    const int64_t xruns = input->Xruns() - xrunsBefore;
    document->SetRecording(false);

    // Every step of the counter other than one is a lost, repeated or reordered block.
    const sw::test::CounterRun run = ReadCounter(*document);
    std::printf("%lld s recorded: %lld frames (%lld expected at least), %lld lost or repeated blocks "
                "(must be 0), %lld frames not the counter (must be 0), %lld xruns, peak memory %ld KB "
                "after %lld s and %ld KB at the end (must be flat)\n",
                static_cast<long long>(seconds), static_cast<long long>(run.Frames),
                static_cast<long long>(seconds * rate * 99 / 100), static_cast<long long>(run.Jumps),
                static_cast<long long>(run.WrongRight + run.Inexact), static_cast<long long>(xruns),
                peakFirstMinute, static_cast<long long>(std::min<int64_t>(60, seconds)), peakEnd);
    document.reset();
    input.reset();
    return run.Jumps == 0 && run.WrongRight == 0 && run.Inexact == 0 ? 0 : 1;
}
