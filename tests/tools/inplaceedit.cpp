// inplaceedit delete|insert|replace FILE FROM TO: opens a PCM WAV file as a document that edits it
// in place and deletes the frames [FROM, TO) or inserts silence there, as the Delete command and an
// insert paste do, or pastes TO - FROM frames over the frames from FROM on, growing the file where
// they reach past its end, as a replace paste does; each pasted sample is 0x2345. The program stops
// itself (SIGSTOP) right before the edit, so that a test that traces it can count the file
// operations of the edit alone. Messages go to standard error. Exits 0 when the edit succeeded.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "audiofile/wave_format.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"

namespace {

void WriteClip(const std::string& name, const WAVEFORMATEX& format, int64_t frames) {
    const int64_t bytes = frames * format.nBlockAlign;
    TRiffHeader header;
    MakeRiffHeader(format, header);
    SetRiffHeaderSizes(header, static_cast<uint32_t>(bytes));
    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        data[i] = 0x45;
        data[i + 1] = 0x23;
    }
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), kRiffHeaderSize);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

} // namespace

int main(int argc, char** argv) {
    const std::string operation = argc == 5 ? argv[1] : "";
    if (operation != "delete" && operation != "insert" && operation != "replace") {
        std::fprintf(stderr, "usage: inplaceedit delete|insert|replace FILE FROM TO\n");
        return 2;
    }
    const std::string work =
        (std::filesystem::temp_directory_path() / ("inplaceedit-" + std::to_string(::getpid()))).string() +
        "/";
    gAppDir = gDataDir = work;
    gAudioTempDir = work + "temp/";
    std::filesystem::create_directories(gAudioTempDir);
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->PCMDirect = true;
    gWaveOptions->AudioUndoEnabled = false;
    InitPostbackWindow();
    bool ok = false;
    {
        TWaveFileObject document;
        document.GraphicEnabled = false;
        if (document.OpenFile(argv[2])) {
            const int64_t from = std::atoll(argv[3]), to = std::atoll(argv[4]);
            const std::string clip = work + "clip.wav";
            if (operation == "replace") {
                WriteClip(clip, document.Info->WorkFormat, to - from);
            }
            std::fflush(nullptr);
            std::raise(SIGSTOP);
            ok = TellFileErrors([&] {
                return operation == "delete"   ? document.DeleteFrames(from, to, true)
                       : operation == "insert" ? document.InsertSpace(from, to, true)
                                               : document.PasteFile(clip, {from, pmReplace});
            });
        }
    }
    DonePostbackWindow();
    std::filesystem::remove_all(work);
    return ok ? 0 : 1;
}
