/*
 * Fills two tables of callbacks, one for plug-in dialogs and one for MIDI learn, and hands them to
 * their setters, so that plug-in code reaches these windows through the handlers. The modal
 * dialogs live on the stack of their callback for a single exec call, while the controller map is
 * reached through ShowParamMapWindow and CloseParamMapWindow.
 */
#include "plugin/ui/plugin_dialogs_ui.h"

#include "controls/ui/quick_lists.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/plugin_dialogs.h"
#include "plugin/ui/param_map_info_dialog.h"
#include "plugin/ui/parameter_details_dialog.h"
#include "plugin/ui/quick_help_dialog.h"
#include "plugin/ui/scale_parameter_dialog.h"

void InstallPluginDialogs() {
    TPluginDialogsHandler handler = {};
    handler.ShowControllerMap = [](TDSPPLuginX& Plugin) { ShowParamMapWindow(Plugin); };
    handler.PluginGone = [](TDSPPLuginX& Plugin) { CloseParamMapWindow(Plugin); };
    handler.ShowQuickHelp = [](TDSPPLuginX& Plugin) {
        TModalForm_QuickHelp dialog(Plugin.QuickHelpText.empty() ? kDefaultPluginWebPage
                                                                 : Plugin.QuickHelpText);
        dialog.exec();
    };
    handler.AskScaleParameter = [](const std::vector<std::string>& Names, int32_t& Param, float& Factor) {
        TModalForm_ScaleParameter dialog(Names);
        // Param and Factor are written after an accepted dialog alone; on cancel the caller's
        // values stay untouched and the answer is false.
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        Param = dialog.lbParam->currentRow();
        Factor = dialog.Factor();
        return true;
    };
    SetPluginDialogsHandler(handler);
    TMidiLearnHandler learn = {};
    learn.ShowParamDetails = [](TDSPPLuginX& Plugin, int32_t Param) {
        TModalForm_ParameterDetails dialog;
        dialog.Fill(Plugin, Param);
        dialog.exec();
    };
    learn.MapToNextController = [](TDSPPLuginX& Plugin, int32_t Param, int32_t Kind) {
        ShowParamMapWindow(Plugin).MapParameter(Param, Kind);
    };
    SetMidiLearnHandler(learn);
}
