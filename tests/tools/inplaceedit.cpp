// inplaceedit OPERATION FILE FROM TO: opens a PCM WAV file as a document that edits it in place
// and runs one edit on it:
// - delete, insert: deletes the frames [FROM, TO) or inserts silence there, as the Delete command
//   and an insert paste do;
// - replace: pastes TO - FROM frames over the frames from FROM on, growing the file where they
//   reach past its end, as a replace paste does; each pasted sample is 0x2345;
// - loop, clear: sets the sample loop to [FROM, TO), or clears the sampler information, as the
//   commands of the Edit menu do;
// - undodelete: deletes [FROM, TO) with undo on, then undoes it;
// - save: saves the file;
// - convert: converts the file to samples of FROM bits (TO is not read);
// - peaks: builds the file's peaks and writes its peak cache (FROM and TO are not read).
// The program stops itself (SIGSTOP) right before the edit (after the delete of undodelete), so
// that a test that traces it can count the file operations of the edit alone. Messages go to
// standard error. Exits 0 when the edit succeeded and told nothing.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "audiofile/wave_format.h"
#include "base/file_messages.h"
#include "base/folders.h"
#include "base/message_boxes.h"
#include "document/edit_commands.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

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

// The edit, after the file was opened and the selection made.
bool RunOperation(const std::string& operation, TWaveFileObject& document, int64_t from, int64_t to,
                  const std::string& clip) {
    if (operation == "loop" || operation == "clear") {
        TEditCommands commands(document);
        RunCommand([&] {
            operation == "loop" ? commands.SaveSampleLoopCommand() : commands.ClearSampleLoopCommand();
        });
        return true;
    }
    if (operation == "undodelete") {
        document.UndoRequest();
        ProcessPostedMessages();
        return true;
    }
    if (operation == "peaks") {
        document.GraphicEnabled = true;
        document.BuildGraphicData();
        return document.GraphicBuilt;
    }
    if (operation == "convert") {
        WAVEFORMATEX format = document.Info->WorkFormat;
        format.wBitsPerSample = static_cast<uint16_t>(from);
        format.nBlockAlign = static_cast<uint16_t>(format.nChannels * from / 8);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        return document.ConvertFormat(format);
    }
    return operation == "delete"    ? document.DeleteFrames(from, to, true)
           : operation == "insert"  ? document.InsertSpace(from, to, true)
           : operation == "replace" ? document.PasteFile(clip, {from, pmReplace})
                                    : document.Save();
}

} // namespace

int main(int argc, char** argv) {
    const std::string operation = argc == 5 ? argv[1] : "";
    static const std::set<std::string> operations = {"delete",     "insert", "replace", "loop", "clear",
                                                     "undodelete", "save",   "convert", "peaks"};
    if (!operations.contains(operation)) {
        std::fprintf(stderr, "usage: inplaceedit "
                             "delete|insert|replace|loop|clear|undodelete|save|convert|peaks FILE FROM TO\n");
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
    gWaveOptions->AudioUndoEnabled = operation == "undodelete";
    bool told = false;
    SetMessageBoxHandler({[](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); },
                          [](const std::string&) { return false; },
                          [&told](const std::string& text) {
                              told = true;
                              std::fprintf(stderr, "%s\n", text.c_str());
                          }});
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
            if (operation == "loop" || operation == "clear" || operation == "undodelete") {
                document.SetLoop(from, to);
            }
            if (operation == "undodelete") {
                document.DeleteRequest();
                ProcessPostedMessages();
            }
            std::fflush(nullptr);
            std::raise(SIGSTOP);
            ok = TellFileErrors([&] { return RunOperation(operation, document, from, to, clip); }) && !told;
        }
    }
    DonePostbackWindow();
    std::filesystem::remove_all(work);
    return ok ? 0 : 1;
}
