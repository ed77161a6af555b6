// export_file mp3|ogg IN.wav OUT WORKFOLDER: opens a WAV file into a document and exports it as
// "MP3 High Quality" (192 kbit/s) or as Ogg Vorbis at quality 0.5, printing the seconds of the
// export alone and the peak resident memory. export_vs_encoders.sh times the whole run, the open
// included, against lame and oggenc.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>

#include "audiofile/chunk_export_encoder.h"
#include "audiofile/codec_libraries.h"
#include "audiofile/export_encoders.h"
#include "base/folders.h"
#include "document/document_export.h"
#include "document/wave_file_object.h"
#include "engine/postback.h"
#include "options/wave_options.h"
#include "platform/window_messages.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: export_file mp3|ogg <in.wav> <out> <work folder>\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string work = std::filesystem::absolute(argv[4]).string() + "/";
    gAppDir = gDataDir = work;
    gAudioTempDir = work + "temp/";
    std::filesystem::create_directories(gAudioTempDir);
    gWaveOptions = std::make_unique<TVandraWaveOptions>();
    gWaveOptions->PCMDirect = false;
    gWaveOptions->AudioUndoEnabled = false;
    InitPostbackWindow();
    if (!InitMp3Encoders() || !InitVorbisDll()) {
        std::fprintf(stderr, "the encoder libraries are missing\n");
        return 1;
    }
    bool ok = false;
    {
        TWaveFileObject document;
        if (!document.OpenFile(argv[2])) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        ProcessPostedMessages();
        RExportOptions options;
        options.Normalize = false;
        options.Format.SetCommonFormat(kind == "mp3" ? 13 : 21);
        options.Format.VorbisConfig.Quality = 0.5f;
        const auto encoder = MakeExportEncoder(options, 44100, TVorbisComment{});
        const auto start = std::chrono::steady_clock::now();
        ok =
            encoder && ExportDocument(document, *encoder, std::filesystem::absolute(argv[3]).string(), false);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.3f %ld\n", seconds, usage.ru_maxrss);
    }
    FreeCodecLibraries();
    DonePostbackWindow();
    return ok ? 0 : 1;
}
