#include "audiofile/codec_libraries.h"
#include "audiofile/wave_format.h"
#include "dsp/clipboard_files.h"
#include "dsp/dsp_context.h"
#include "dsp/framework_tables.h"
#include "dsp/signal_constants.h"
#include "dsp/wave_tables.h"
#include "engine/postback.h"
#include "engine/ui/install_sound_setup.h"
#include "platform/dsp_lock.h"
#include "platform/qt_message_pump.h"
#include "shell/core/folders.h"
#include "shell/core/ini_helpers.h"
#include "shell/core/message_boxes.h"
#include "shell/options/wave_options.h"
#include "shell/ui/localizer.h"
#include "shell/ui/options_dialogs.h"
#include "shell/ui/qt_message_boxes.h"

#include <QApplication>
#include <cstdio>
#include <string>

namespace {

constexpr char kProductName[] = "Sonwick";
#ifdef SONWICK_L
constexpr char kGlobalIniName[] = "Plovera_L.ini";
#else
constexpr char kGlobalIniName[] = "Plovera_D.ini";
#endif

// Only one instance of either build runs at a time: a second start says so and ends before it
// touches any folder or setting.
bool AnotherInstanceRunning() {
    if (!InstanceMutexExists(kInstanceMutexName))
        return false;
    const std::string text = std::string(kProductName) + " is already running - You can't start it twice !";
    std::fprintf(stderr, "%s\n", text.c_str());
    ShowMessage(text);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifdef SONWICK_L
    QApplication::setApplicationName("Sonwick_L");
    gFspLocalizer->SecondBuild = true;
#else
    QApplication::setApplicationName("Sonwick");
#endif
    InstallQtMessageBoxes();
    InstallOptionsDialogs();
    InstallSoundSetupDialogs();
    if (AnotherInstanceRunning())
        return 1;
    CreateInstanceMutex(kInstanceMutexName);
    InitLNGmsgboxes();
    // Calls posted from audio threads are delivered by the Qt event loop of this thread.
    QtMessagePump messagePump;
    InitPostbackWindow();
    CreateDspLock();
    InitVorbisDll();
    InitMp3Encoders();
    InitMpgLib();
    InitDirectoriesOnce([] { ReportMissingAudioDlls(); });
    InitXsAudio();
    InitEnvelopeClipboardFile();
    InitValueMapClipboardFile();
    InitDefaultContexts();
    InitDSPWaves();
    InitLibSndFile();
    InitChordPresetsDir();
    RegisterMidiTrackClipboardFormat();
    InitVoiceTable();
    ClearBufferPairTable();
    CreateWaveOptions();
    OpenGlobalIni(gSystemDir + kGlobalIniName);
    ForceMorvaneDirs();

    gWaveOptions->Save();
    FreeWaveOptions();
    CloseGlobalIni();
    DonePostbackWindow();
    FreeBufferPairTable();
    FreeVoiceTable();
    DoneClipboardFiles();
    DoneCreditsText();
    FreeWaveTables();
    FreeSignalConstants();
    FreeDspLocks();
    FreeCodecLibraries();
    return 0;
}
