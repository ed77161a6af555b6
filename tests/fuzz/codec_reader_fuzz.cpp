// A reader that needs a codec library, on any bytes: the file is opened as a document opens it
// and decoded into a work file of 16-bit samples or of floats (the last byte chooses). Built once
// per codec (SW_FUZZ_TARGET names it): the MP3 and Ogg Vorbis readers, libsndfile's formats, and
// compressed WAV files, which go to libsndfile first and to the program's own codecs when
// libsndfile does not take them (or, as the last byte may choose, is not there).
#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <string_view>

#include "audiofile/audio_file_info.h"
#include "audiofile/codec_libraries.h"
#include "audiofile/vorbis_lib.h"
#include "fuzz_setup.h"

namespace {

std::string gFolder;
TCodecReaders gAll;
TCodecReaders gWithoutSndFile;

constexpr std::string_view kTarget = SW_FUZZ_TARGET;

const char* Extension() {
    if (kTarget == "mp3_reader")
        return ".mp3";
    if (kTarget == "ogg_reader")
        return ".ogg";
    if (kTarget == "sndfile_reader")
        return ".aiff";
    return ".wav";
}

} // namespace

// libvorbisfile 1.3.7 loses 8 bytes of its own when it refuses some damaged headers, and nothing
// the program can call frees them. Only allocations made in that library's own code are passed
// over: a stream the program left open still shows through what libogg and libvorbis allocated
// for it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}

// The seeds are files made by other programs, in seeds/<target>/ beside this file.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFolder = sw::fuzz::PrepareProgram();
    // The program unloads its codec libraries at exit, before the leak check; kept mapped, a leak
    // report names the library (and the suppression above can match it).
    ::dlopen(kVorbisLibraries[0], RTLD_NOW | RTLD_NODELETE);
    InitMpgLib();
    InitVorbisDll();
    InitLibSndFile();
    gAll = SetCodecReaders({});
    gWithoutSndFile = gAll;
    gWithoutSndFile.SndFile = nullptr;
    SetCodecReaders(gAll);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    if (kTarget == "compressed_wav") {
        SetCodecReaders((mode & 2) != 0 ? gWithoutSndFile : gAll);
    }
    const std::string name = gFolder + "in" + Extension();
    sw::fuzz::WriteFile(name, data, size);
    sw::fuzz::OpenAndDecode(name, gFolder + "work.raw", (mode & 1) != 0 ? 32 : 0);
    return 0;
}
