// The RIFF WAVE reader on any bytes: parsing, the chosen format, decoding into work files of the
// file's own samples and of floats, and writing the kept chunks back.
#include <cstdint>
#include <string>

#include "audiofile/audio_file_info.h"
#include "audiofile/wave_file.h"
#include "fuzz_setup.h"

namespace {
std::string gFolder;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gFolder = sw::fuzz::PrepareProgram();
    sw::fuzz::WriteSeeds(*argc, *argv, sw::fuzz::WaveSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = gFolder + "in.wav";
    sw::fuzz::WriteFile(name, data, size);
    TAudioFileInfo info;
    // A refusal or a stream error is the reader's answer to bad bytes, not a fault.
    try {
        info.Open(name);
        if (!info.Opened) {
            return 0;
        }
        info.ConvertToWorkFile(gFolder + "work16.raw", 0);
        info.Open(name);
        if (info.Opened) {
            info.ConvertToWorkFile(gFolder + "work32.raw", 32);
        }
    } catch (const EStreamError&) {
        return 0;
    }
    if (info.Reader) {
        TWaveFileStream kept(gFolder + "kept.bin", fmCreate);
        info.Reader->WriteKeptChunks(kept);
    }
    return 0;
}
