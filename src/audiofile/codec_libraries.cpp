/*
 * Loads and frees the codec libraries and keeps the table of reader factories in step with what is
 * loaded. Each decoder Init function loads its library and then rebuilds the whole table, so the
 * functions can run in any order and a failed load just leaves its entry empty.
 */
#include "audiofile/codec_libraries.h"

#include <string>

#include "audiofile/acm_wave_file.h"
#include "audiofile/audio_file_info.h"
#include "audiofile/mp3_encoders.h"
#include "audiofile/mp3_file.h"
#include "audiofile/mpg_lib.h"
#include "audiofile/ogg_file.h"
#include "audiofile/snd_file.h"
#include "audiofile/sndfile_lib.h"
#include "audiofile/vorbis_lib.h"
#include "base/message_boxes.h"

namespace {

template <class Reader> std::unique_ptr<TAudioStream> Make() {
    return std::make_unique<Reader>();
}

} // namespace

// Starts from an empty table on every call, so repeated calls add nothing twice and a library no
// longer loaded loses its entry.
void InstallCodecReaders() {
    TCodecReaders readers;
    if (MpgLibLoaded())
        readers.MP3 = Make<TMP3File>;
    if (VorbisLoaded())
        readers.Ogg = Make<TOGGFile>;
    if (LibSndFileLoaded())
        readers.SndFile = Make<TLibSndFile>;
    readers.ACM = Make<TACMWaveFile>;
    SetCodecReaders(std::move(readers));
}

bool InitVorbisDll() {
    const bool loaded = LoadVorbisDll();
    InstallCodecReaders();
    return loaded;
}

bool InitMpgLib() {
    const bool loaded = LoadMpgLib();
    InstallCodecReaders();
    return loaded;
}

bool InitLibSndFile() {
    const bool loaded = LoadLibSndFile();
    InstallCodecReaders();
    return loaded;
}

// The answer speaks for LAME alone; the result of loading the other encoder is not passed on.
bool InitMp3Encoders() {
    const bool lame = InitLameDll();
    LoadBladeEnc();
    return lame;
}

void FreeCodecLibraries() {
    // The readers go first, so that no new stream can be created on a library that is being
    // unloaded. This removes the ACM reader too, until InstallCodecReaders runs again.
    SetCodecReaders({});
    FreeMpgLib();
    FreeVorbisDll();
    FreeLibSndFile();
    FreeMp3Encoders();
}

int ReportMissingAudioDlls() {
    std::string lines;
    int found = 0;
    if (MpgLibLoaded())
        found |= 1;
    else
        lines += std::string(kMpgLibLibrary) + " - For decoding MP3...\r\n";
    if (VorbisLoaded())
        found |= 2;
    else
        lines += MissingVorbisFiles() + " - For en/decoding OGG\r\n";
    if (LameAvailable())
        found |= 4;
    else
        lines += std::string(kLameLibrary) + " - For encoding MP3\r\n";
    // 7 is all three bits together. With only Vorbis missing, found is 1 + 4 = 5 and the message
    // lists that one line.
    if (found != 7)
        ShowInfo(
            "This program plays and records MP3 and OGG compressed audio files. You need the dll files "
            "required for these audio formats to run the program properly.\r\n\r\nThe files needed are \r\n" +
            lines +
            "\r\nYou can get the files by installing Quendar Plovera.\r\n\r\nPut these files in the "
            "directory "
            "where PLOVERA.EXE resides.\r\n\r\nYou will still be able to use PCM and ACM supported wave "
            "formats.");
    return found;
}
