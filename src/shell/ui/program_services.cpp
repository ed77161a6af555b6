/*
 * Connects the program's services to their user interface in two stages. Whatever needs no main
 * window is installed at once; the rest is stored in a callback on the start-up window and runs
 * when that is called with the main frame.
 */
#include "shell/ui/program_services.h"

#include <QPointer>
#include <memory>

#include "document/ui/document_dialogs_qt.h"
#include "document/wave_file_object.h"
#include "effects/ui/synthcard_fx_editor.h"
#include "engine/ui/busy_cursor.h"
#include "engine/ui/install_sound_setup.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/ui/internal_plugin_window.h"
#include "plugin/ui/plugin_dialogs_ui.h"
#include "plugin/ui/plugin_x_editor.h"
#include "plugin/ui/window_placement.h"
#include "shell/ui/help_viewer.h"
#include "shell/ui/input_box_dialog.h"
#include "shell/ui/main_form.h"
#include "shell/ui/media_dialogs.h"
#include "shell/ui/options_dialogs.h"
#include "shell/ui/parameter_dialogs.h"
#include "shell/ui/qt_message_boxes.h"
#include "shell/ui/startup_window.h"
#include "universalfx/ui/gfx_editor.h"
#include "vsthost/ui/vst_master_editor.h"
#include "vsthost/ui/vst_plugin_window.h"
#include "vsthost/vst_effect_files.h"

void InstallPluginEditors() {
    InstallPluginXEditor();
    InstallEffectUnitEditors();
    InstallMultiEffectEditors();
    InstallVstMasterEditors();
}

void InstallProgramServices(TAAForm_InvisibleWindow& startup) {
    InstallQtMessageBoxes();
    InstallInputBox();
    InstallBusyCursor();
    InstallOptionsDialogs();
    InstallSoundSetupDialogs();
    InstallPluginWindows();
    InstallPluginEditors();
    InstallPluginDialogs();
    InstallVstPluginWindows();
    InstallAudioFilePlugins();
    InstallVstEffectFiles();
    startup.InstallFrameServices = [](TAAForm_WaveEditorMainForm& frame) {
        // The callback takes ownership of the document and gives it up with release(), so from
        // ShowEditorWindow() on this pointer no longer deletes it. The frame is captured by
        // reference and must outlive the installed dialogs.
        InstallDocumentDialogs(&frame, [&frame](std::unique_ptr<TWaveFileObject> document) {
            document.release()->ShowEditorWindow(frame);
            frame.RefreshMenus();
        });
        // Adds its entries to whatever handler is installed by then, so it comes after
        // InstallDocumentDialogs().
        InstallParameterDialogs();
        InstallMediaSaveDialog(&frame);
        InstallFileDialogs(&frame);
        InstallHelpViewer(&frame);
        // QPointer turns null when the frame is destroyed; the callbacks then return an empty
        // rectangle and zero margins instead of touching a dead window.
        SetPluginWindowClearance(
            {[shown = QPointer(&frame)] { return shown ? shown->MenuAndToolbarArea() : QRect(); },
             [shown = QPointer(&frame)] { return shown ? shown->WindowFrameMargins() : QMargins(); }});
    };
}
