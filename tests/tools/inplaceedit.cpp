// inplaceedit delete|insert FILE FROM TO: opens a PCM WAV file as a document that edits it in place
// and deletes the frames [FROM, TO) or inserts silence there, as the Delete command and an insert
// paste do. The program stops itself (SIGSTOP) right before the edit, so that a test that traces
// it can count the file operations of the edit alone. Messages go to standard error. Exits 0 when
// the edit succeeded.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/file_messages.h"
#include "base/folders.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"

int main(int argc, char** argv) {
    const bool remove = argc == 5 && std::strcmp(argv[1], "delete") == 0;
    if (argc != 5 || (!remove && std::strcmp(argv[1], "insert") != 0)) {
        std::fprintf(stderr, "usage: inplaceedit delete|insert FILE FROM TO\n");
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
            std::fflush(nullptr);
            std::raise(SIGSTOP);
            ok = TellFileErrors([&] {
                return remove ? document.DeleteFrames(from, to, true) : document.InsertSpace(from, to, true);
            });
        }
    }
    DonePostbackWindow();
    std::filesystem::remove_all(work);
    return ok ? 0 : 1;
}
