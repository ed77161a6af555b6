// A document on any bytes: opened as a work copy (16-bit or float) or edited in place, then a
// delete, an insert paste, undo, redo, a save under another name and a reopen of the saved file.
#include <cstdint>
#include <filesystem>
#include <string>

#include "document/wave_file_object.h"
#include "fuzz_setup.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

namespace {

std::string gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gFolder = sw::fuzz::PrepareProgram();
    sw::fuzz::WriteSeeds(*argc, *argv, sw::fuzz::WaveSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove_all(gFolder);
    std::filesystem::create_directories(gFolder);
    const std::string name = gFolder + "in.wav";
    sw::fuzz::WriteFile(name, data, size);
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    gWaveOptions->PCMDirect = (mode & 1) != 0;
    gWaveOptions->OfflineBits = (mode & 2) != 0 ? 32 : 0;
    {
        TWaveFileObject document;
        if (!document.OpenFile(name)) {
            return 0;
        }
        ProcessPostedMessages();
        sw::fuzz::CheckPeaks(document);
        const int64_t length = document.LengthInFrames();
        document.SetLoop(length / 3, 2 * length / 3);
        document.CopyRequest();
        document.DeleteRequest();
        ProcessPostedMessages();
        document.SetPlayPosition(double(length / 4));
        document.PasteRequest();
        ProcessPostedMessages();
        document.UndoRequest();
        ProcessPostedMessages();
        document.UndoRequest();
        ProcessPostedMessages();
        document.RedoRequest();
        ProcessPostedMessages();
        sw::fuzz::CheckPeaks(document);
        if (document.Info->IsPCMWave() && document.SaveToFile(gFolder + "saved.wav")) {
            TWaveFileObject saved;
            if (saved.OpenFile(gFolder + "saved.wav")) {
                sw::fuzz::CheckPeaks(saved);
            }
        }
    }
    ProcessPostedMessages();
    return 0;
}
