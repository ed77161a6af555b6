// workcopy INPUT OUTPUT: opens INPUT the way a document does, writes the 32-bit float work copy
// a document would edit to OUTPUT and prints the file format and the work format.
#include <cstdio>
#include <string>

#include "audiofile/audio_file_info.h"
#include "shell/core/message_boxes.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: workcopy INPUT OUTPUT\n");
        return 2;
    }
    bool told = false;
    auto toStderr = [&told](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        told = true;
    };
    SetMessageBoxHandler({toStderr, [](const std::string&) { return false; }, toStderr});
    TAudioFileInfo info;
    info.Open(argv[1]);
    if (!info.Opened) {
        if (!told)
            std::fprintf(stderr, "Cannot open %s\n", argv[1]);
        return 1;
    }
    if (!info.ConvertToWorkFile(argv[2], 32)) {
        std::fprintf(stderr, "Cannot convert %s\n", argv[1]);
        return 1;
    }
    std::printf("file %s tag %d; work %s tag %d; frames %lld\n", FormatDescription(info.FileFormat).c_str(),
                info.FileFormat.wFormatTag, FormatDescription(info.WorkFormat).c_str(),
                info.WorkFormat.wFormatTag, static_cast<long long>(info.FrameCount));
    return 0;
}
