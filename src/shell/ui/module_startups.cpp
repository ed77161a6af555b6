/*
 * Keeps the start-up routines of the program's modules in one ordered table, runs them if no other
 * instance is found, and releases what they made at the end. InitModules tests for the instance
 * mutex, creates it and then walks the table once. FinalizeProgram is a separate list of calls
 * written by hand, so a new table row that acquires something needs its release added there too.
 */
#include "shell/ui/module_startups.h"

#include <cstdio>

#include "audiofile/codec_libraries.h"
#include "audiofile/wave_format.h"
#include "base/folders.h"
#include "base/help_file.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "base/music_names.h"
#include "base/xs_system.h"
#include "controls/ui/progress_dialog.h"
#include "document/wave_file_class.h"
#include "dsp/clipboard_files.h"
#include "dsp/dsp_context.h"
#include "dsp/framework_tables.h"
#include "dsp/signal_constants.h"
#include "dsp/wave_tables.h"
#include "effects/effect_family.h"
#include "engine/engine_settings.h"
#include "engine/postback.h"
#include "engine/sound_drivers.h"
#include "engine/sound_engine.h"
#include "options/wave_options.h"
#include "platform/dsp_lock.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/midi_names.h"
#include "plugin/params_info_manager.h"
#include "shell/ui/splash_window.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_state.h"
#include "universalfx/section_units.h"
#include "universalfx/universal_fx.h"

const std::vector<TModuleStartup>& ModuleStartups() {
    // Built at the first call and shared by later ones. Run is a plain function pointer, so a
    // lambda in a row must capture nothing; the one for InitDirectoriesOnce is there to pass a
    // callback, which the pointer type has no room for.
    static const std::vector<TModuleStartup> table{
        {"InitXsSystem", InitXsSystem},
        {"InitLNGmsgboxes", InitLNGmsgboxes},
        {"CreateProgressDialog", CreateProgressDialog},
        {"InitPostbackWindow", InitPostbackWindow},
        {"CreateDspLock", CreateDspLock},
        {"InitXsMidi", InitXsMidi},
        {"InitChordTable", InitChordTable},
        {"InitVorbisDll", [] { InitVorbisDll(); }},
        {"InitLameDll", [] { InitMp3Encoders(); }},
        {"InitMpgLib", [] { InitMpgLib(); }},
        {"InitDirectoriesOnce", [] { InitDirectoriesOnce([] { ReportMissingAudioDlls(); }); }},
        {"InitXsAudio", InitXsAudio},
        {"InitEnvelopeClipboardFile", [] { InitEnvelopeClipboardFile(); }},
        {"InitValueMapClipboardFile", InitValueMapClipboardFile},
        {"InitSPThemes", InitSPThemes},
        {"InitSPThemeGUI", InitSPThemeGUI},
        {"InitDefaultContexts", InitDefaultContexts},
        {"InstallSoundDrivers", InstallSoundDrivers},
        {"AssignHelpFile", AssignHelpFile},
        {"SetEngineConfigName", SetEngineConfigName},
        {"InitDSPWaves", InitDSPWaves},
        {"InitLibSndFile", [] { InitLibSndFile(); }},
        {"InitChordPresetsDir", InitChordPresetsDir},
        {"RegisterMidiTrackClipboardFormat", RegisterMidiTrackClipboardFormat},
        {"InitVoiceTable", InitVoiceTable},
        {"ClearBufferPairTable", ClearBufferPairTable},
        {"CreateParamsInfoManager", CreateParamsInfoManager},
        {"DSPPluginXStartup", DSPPluginXStartup},
        {"EffectUnitsStartup", EffectUnitsStartup},
        {"SectionUnitsStartup", SectionUnitsStartup},
        {"UniversalFxStartup", UniversalFxStartup},
        {"CreateWaveOptions", CreateWaveOptions},
        {"InitWaveFileClass", InitWaveFileClass},
    };
    return table;
}

bool InitModules(const std::string& uniqueId, const std::string& appName) {
    // The result is stored in the global in both cases, so it can still be read after this
    // function has returned.
    gAnotherInstanceRunning = InstanceMutexExists(uniqueId);
    if (gAnotherInstanceRunning) {
        const std::string text = appName + " is already running - You can't start it twice !";
        std::fprintf(stderr, "%s\n", text.c_str());
        // No table row has run at this point, so ShowMessage has to work without InitLNGmsgboxes.
        ShowMessage(text);
        return false;
    }
    // Created ahead of the routines, so that a second start is already turned away while this one
    // is still loading its modules.
    CreateInstanceMutex(uniqueId);
    for (const TModuleStartup& module : ModuleStartups()) {
        // Run returns nothing, so a routine cannot stop the start through its result: the rows
        // after it run all the same.
        module.Run();
    }
    return true;
}

// Users go before what they build on: FreeSPThemeGUI precedes FreeSPThemes because InitSPThemeGUI
// ran after InitSPThemes, and the progress dialog, made near the start, goes last. Nothing here
// asks how far the start got, so a release added to the list must bear a routine that never ran.
void FinalizeProgram() {
    FreeSplashWindow();
    FreeSPThemeGUI();
    FreeSPThemes();
    DoneWaveFileClass();
    FreeWaveOptions();
    FreeParamsInfoManager();
    CloseGlobalIni();
    DonePostbackWindow();
    FreeBufferPairTable();
    FreeVoiceTable();
    DoneClipboardFiles();
    DoneCreditsText();
    FreeWaveTables();
    FreeSignalConstants();
    ClearChordTable();
    FreeDspLocks();
    FreeCodecLibraries();
    FreeProgressDialog();
}
