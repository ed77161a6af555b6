// Opens a WAV file into a document (work copy and peak cache), deletes one second in the middle
// with undo and undoes it, copies one second and pastes it into the middle (inserted, with undo)
// and undoes that, and saves the result, printing the seconds of each step and the peak resident
// memory. The work copy keeps the file's own samples, or with work bits 32 holds floats (the
// program's default). Used by the document benchmark script.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>

#include "base/folders.h"
#include "document/document_dialogs.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

namespace {

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: wavedoc <in.wav> <work folder> <out.wav> [work bits: 0 or 32]\n");
        return 2;
    }
    const std::string work = std::filesystem::absolute(argv[2]).string() + "/";
    gAppDir = gDataDir = work;
    gAudioTempDir = work + "temp/";
    gClipWaveFile = work + "clipbfile.wav";
    std::filesystem::create_directories(gAudioTempDir);
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->OfflineBits = argc == 5 ? std::atoi(argv[4]) : 0;
    gWaveOptions->PCMDirect = false;
    gWaveOptions->AudioUndoEnabled = true;
    InitPostbackWindow();
    DocumentDialogHandler dialogs;
    dialogs.pasteOptions = [](TPasteOptions& options) {
        options.Mode = pmInsert;
        options.Normalize = false;
        return true;
    };
    SetDocumentDialogHandler(dialogs);

    // A file the readers refuse was told when the open failed; that and any error that is raised
    // end the tool with 1.
    bool ok = true;
    try {
        TWaveFileObject document;
        const double open = Seconds([&] { ok = document.OpenFile(argv[1]); });
        ProcessPostedMessages();
        if (!ok)
            throw std::runtime_error(std::string("Cannot open ") + argv[1]);
        const int64_t rate = document.Info->WorkFormat.nSamplesPerSec;
        const int64_t middle = document.LengthInFrames() / 2;
        document.SetLoop(middle, middle + rate);
        const double remove = Seconds([&] {
            document.DeleteRequest();
            ProcessPostedMessages();
        });
        ok = ok && document.UndoManager->CanUndo();
        const double undo = Seconds([&] {
            document.UndoRequest();
            ProcessPostedMessages();
        });
        document.SetLoop(middle, middle + rate);
        document.CopyRequest();
        document.SetPlayPosition(static_cast<double>(middle));
        ProcessPostedMessages();
        const int64_t length = document.LengthInFrames();
        const double insert = Seconds([&] {
            document.PasteRequest();
            ProcessPostedMessages();
        });
        ok = ok && document.LengthInFrames() == length + rate;
        const double undoInsert = Seconds([&] {
            document.UndoRequest();
            ProcessPostedMessages();
        });
        ok = ok && document.LengthInFrames() == length;
        const double save = Seconds([&] { ok = ok && document.SaveToFile(argv[3]); });
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf(
            "open %.3f\ndelete %.3f\nundo %.3f\ninsert %.3f\nundo-insert %.3f\nsave %.3f\nrss %ld\nwork %s\n",
            open, remove, undo, insert, undoInsert, save, usage.ru_maxrss, document.Work.FileName().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        ok = false;
    }
    DonePostbackWindow();
    return ok ? 0 : 1;
}
