/*
 * Gives the fuzz targets their common ground: a private folder tree, WAV files built in memory as
 * seeds, and helpers that open a file or check a document's peaks. PrepareProgram has to run
 * first, since it sets the folders, the options and the message handlers that the program's code
 * reads from globals. A target then feeds its inputs through the other helpers, and CheckPeaks
 * aborts to report a broken rule.
 */
#include "fuzz_setup.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "audiofile/audio_file_info.h"
#include "audiofile/wave_format.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"

namespace fs = std::filesystem;

namespace sw::fuzz {

namespace {

// Global because an exit handler takes no arguments; it is set before the handler is registered.
std::string gRoot;

void RemoveRoot() {
    // An exception leaving an exit handler would end the process, so a failed removal is ignored.
    std::error_code ignored;
    fs::remove_all(gRoot, ignored);
}

// Files in memory where the system has a memory file system: every run writes its input and its
// work files, and a disk would set the pace.
fs::path TempFolder() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

} // namespace

std::string PrepareProgram() {
    std::string pattern = (TempFolder() / "sonwick-fuzz-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a string it may change. The closing
    // slash matters because the paths below are made by appending to root.
    const std::string root = std::string(::mkdtemp(pattern.data())) + "/";
    gRoot = root;
    std::atexit(RemoveRoot);
    gAppDir = gDataDir = root;
    gAudioTempDir = root + "Work/Wave/temp/";
    gClipWaveFile = root + "Work/Wave/clip.wav";
    fs::create_directories(gAudioTempDir);
    fs::create_directories(root + "files");
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->AudioUndoEnabled = true;
    // Questions are answered Yes and the other boxes are swallowed, so no input waits for a user.
    SetMessageBoxHandler({[](const std::string&) {}, [](const std::string&) { return true; },
                          [](const std::string&) {}, [](const std::string&) {}});
    InitPostbackWindow();
    return root + "files/";
}

std::vector<uint8_t> WavBytes(int tag, int channels, uint32_t rate, int bits,
                              const std::vector<uint8_t>& data, const std::vector<uint8_t>& trailing) {
    WAVEFORMATEX format{};
    MakeWaveFormatTag(tag, channels, int(rate), bits, format);
    TRiffHeader header;
    MakeRiffHeader(format, header);
    SetRiffHeaderSizes(header, uint32_t(data.size()));
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Chunks start at even offsets. With 301 data bytes the size field says 301, one zero follows
    // uncounted, and the next chunk starts after it.
    if (data.size() % 2) {
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    // The RIFF size covers everything after its own 8 bytes, so it can be set only once the
    // padding and trailing chunks are in.
    PutLE32(&bytes[4], uint32_t(bytes.size() - 8));
    return bytes;
}

std::vector<std::vector<uint8_t>> WaveSeeds() {
    // 600 bytes make whole frames in each format used with them: 150 of 4 bytes, 100 of 6. The
    // sample loop from 10 to 90 thus lies inside the 24-bit file's 100 frames.
    std::vector<uint8_t> ramp(600);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = uint8_t(i * 7);
    }
    const std::vector<uint8_t> odd(ramp.begin(), ramp.begin() + 301);
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    std::vector<uint8_t> smpl = {'s', 'm', 'p', 'l', 60, 0, 0, 0};
    smpl.resize(8 + 60);
    smpl[8 + 28] = 1;       // one loop
    smpl[8 + 36 + 12] = 10; // from frame 10
    smpl[8 + 36 + 16] = 90; // to frame 90
    std::vector<uint8_t> second = WavBytes(1, 2, 44100, 16, ramp);
    // Dropping the 12-byte RIFF header leaves bare chunks that can be appended to another file.
    second.erase(second.begin(), second.begin() + 12);
    return {WavBytes(1, 1, 8000, 8, odd, list),
            WavBytes(1, 2, 44100, 16, ramp),
            WavBytes(1, 2, 48000, 24, ramp, smpl),
            WavBytes(1, 1, 22050, 32, ramp),
            WavBytes(3, 2, 44100, 32, std::vector<uint8_t>(ramp.size(), 0), list),
            [&] {
                auto twoFormats = WavBytes(1, 1, 8000, 8, odd);
                twoFormats.insert(twoFormats.end(), second.begin(), second.end());
                PutLE32(&twoFormats[4], uint32_t(twoFormats.size() - 8));
                return twoFormats;
            }()};
}

bool OpenAndDecode(const std::string& name, const std::string& workFile, int bits) {
    TAudioFileInfo info;
    // Only EStreamError and its descendants count as a refusal; any other exception goes on to the
    // fuzzer as a failure.
    try {
        info.Open(name);
        return info.Opened && info.ConvertToWorkFile(workFile, bits);
    } catch (const EStreamError&) {
        return false;
    }
}

void CheckPeaks(const TWaveFileObject& document) {
    const bool integer = document.Info->WorkFormat.wFormatTag == WAVE_FORMAT_PCM;
    for (const TPeakArray which : {paCoarseL, paCoarseR, paMediumL, paMediumR, paFineL, paFineR}) {
        const auto& peaks = document.Peaks.Array(which);
        // Each array holds minimum and maximum in turn.
        for (size_t i = 0; i + 1 < peaks.size(); i += 2) {
            const float low = peaks[i], high = peaks[i + 1];
            // Finiteness is tested first because a NaN would pass all the comparisons. The lower
            // limit is about -1.008, where an 8-bit sample of -128 lands when scaled by 127.
            if (!std::isfinite(low) || !std::isfinite(high) || low > 0 || high < 0 ||
                (integer && (low < -128.0f / 127 || high > 1.0f))) {
                std::abort();
            }
        }
    }
}

} // namespace sw::fuzz
