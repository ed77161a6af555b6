#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDSPPLuginX;

// The dialogs a plug-in's menus open that live with the windows: the controller map of the
// plug-in, its quick help, and the choice of a parameter to scale in every program. Without a
// handler nothing opens.
struct TPluginDialogsHandler {
    std::function<void(TDSPPLuginX& Plugin)> ShowControllerMap;
    // The plug-in goes: a window that shows it (its controller map) goes with it.
    std::function<void(TDSPPLuginX& Plugin)> PluginGone;
    std::function<void(TDSPPLuginX& Plugin)> ShowQuickHelp;
    // Offers the parameter Names; true with the one chosen and its factor (0 to below 10).
    std::function<bool(const std::vector<std::string>& Names, int32_t& Param, float& Factor)>
        AskScaleParameter;
};

// Replaces the handler; returns the one installed before.
TPluginDialogsHandler SetPluginDialogsHandler(TPluginDialogsHandler Handler);
void ShowControllerMap(TDSPPLuginX& Plugin);
void ForgetPluginDialogs(TDSPPLuginX& Plugin);
void ShowQuickHelp(TDSPPLuginX& Plugin);
bool AskScaleParameter(const std::vector<std::string>& Names, int32_t& Param, float& Factor);
