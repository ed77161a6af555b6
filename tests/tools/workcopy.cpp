// workcopy [--without LIBRARY]... INPUT OUTPUT: opens INPUT the way a document does, with the
// codec libraries loaded (except those named by --without), writes the 32-bit float work copy a
// document would edit to OUTPUT and prints the file format and the work format.
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "audiofile/audio_file_info.h"
#include "audiofile/codec_libraries.h"
#include "base/message_boxes.h"
#include "platform/loaded_library.h"

int main(int argc, char** argv) {
    std::set<std::string> without;
    while (argc >= 3 && std::strcmp(argv[1], "--without") == 0) {
        without.insert(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: workcopy [--without LIBRARY]... INPUT OUTPUT\n");
        return 2;
    }
    LoadedLibrary::SetLoadHook([&without](const std::string& name) { return !without.count(name); });
    InitVorbisDll();
    InitMpgLib();
    InitLibSndFile();
    auto toStderr = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    SetMessageBoxHandler({toStderr, [](const std::string&) { return false; }, toStderr});
    // A file the readers refuse is told by what they raise; the tool ends with 1 as for any
    // file it cannot open.
    TAudioFileInfo info;
    try {
        info.Open(argv[1]);
        if (!info.Opened) {
            std::fprintf(stderr, "Cannot open %s\n", argv[1]);
            return 1;
        }
        if (!info.ConvertToWorkFile(argv[2], 32)) {
            std::fprintf(stderr, "Cannot convert %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    std::printf("file %s tag %d; work %s tag %d; frames %lld\n", FormatDescription(info.FileFormat).c_str(),
                info.FileFormat.wFormatTag, FormatDescription(info.WorkFormat).c_str(),
                info.WorkFormat.wFormatTag, static_cast<long long>(info.FrameCount));
    info.Clear();
    FreeCodecLibraries();
    return 0;
}
