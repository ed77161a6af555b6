// The peak cache reader on any payload behind a header that matches the audio file, and on any
// header: the peaks a document shows are always ones a scan can give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "document/wave_file_object.h"
#include "fuzz_setup.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

namespace {

std::string gFolder;
std::string gWave;
// A little over one coarse block: every level has whole entries and a partial last one, and a
// refused cache is scanned again from a short file.
constexpr int64_t kFrames = 33000;

// The header the cache of the audio file must have: its modification time and the counts.
std::vector<uint8_t> MatchingHeader() {
    struct stat st {};
    ::stat(gWave.c_str(), &st);
    const double time = 25569.0 + (double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9) / 86400.0;
    const int64_t counts[3] = {kFrames / 32768 + 100, kFrames / 8192 + 100, kFrames / 256 + 100};
    const uint32_t rate = 44100;
    std::vector<uint8_t> header(48);
    std::memcpy(header.data(), "GFXF", 4);
    std::memcpy(&header[4], &time, 8);
    std::memcpy(&header[12], counts, 24);
    std::memcpy(&header[36], &kFrames, 8);
    std::memcpy(&header[44], &rate, 4);
    return header;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gFolder = sw::fuzz::PrepareProgram();
    // The file is edited in place: no work copy is made for every input, and the cache is the
    // same one.
    gWaveOptions->PCMDirect = true;
    gWaveOptions->OfflineBits = 0;
    gWave = gFolder + "song.wav";
    std::vector<uint8_t> samples(kFrames * 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = uint8_t(i * 13);
    }
    const auto wav = sw::fuzz::WavBytes(1, 2, 44100, 16, samples);
    sw::fuzz::WriteFile(gWave, wav.data(), wav.size());
    const size_t payload = size_t(2 * 8 * (kFrames / 32768 + kFrames / 8192 + kFrames / 256 + 300));
    std::vector<uint8_t> seed(payload + 1, 0);
    std::vector<uint8_t> wrongHeader(payload + 1, 0x41);
    wrongHeader[0] = 1;
    sw::fuzz::WriteSeeds(*argc, *argv, {seed, wrongHeader});
    return 0;
}

// The first byte chooses: even, the rest is the payload behind a matching header; odd, the rest
// is the whole cache file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<uint8_t> cache = data[0] % 2 == 0 ? MatchingHeader() : std::vector<uint8_t>();
    const size_t header = cache.size();
    cache.resize(header + size - 1);
    std::copy(data + 1, data + size, cache.begin() + static_cast<std::ptrdiff_t>(header));
    sw::fuzz::WriteFile(gFolder + "song.wgxf", cache.data(), cache.size());
    {
        TWaveFileObject document;
        if (document.OpenFile(gWave)) {
            sw::fuzz::CheckPeaks(document);
        }
    }
    ProcessPostedMessages();
    return 0;
}
