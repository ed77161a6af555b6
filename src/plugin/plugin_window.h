#pragma once

#include <functional>

class TDSPPLuginX;

// A built-in plug-in's window as the plug-in sees it. The window layer makes it through the seam
// below; the plug-in keeps it until the user closes it (the window then tells the plug-in and
// frees itself) or until the plug-in goes, which frees it.
class TPluginWindow {
public:
    virtual ~TPluginWindow() = default;
    // Shows the window at the plug-in's remembered place, centred on the screen the first time
    // or when that place lies off the desktop.
    virtual void ShowPlaced() = 0;
    // The plug-in's program names changed: the program list is filled again.
    virtual void FillProgramList() = 0;
    // The plug-in's current program changed: the program selector follows.
    virtual void SelectCurrentProgram() = 0;
};

// Makes the window of a plug-in; none when there is no window layer.
struct TPluginWindowHandler {
    std::function<TPluginWindow*(TDSPPLuginX& Plugin)> Create;
};

// Replaces the handler; returns the one installed before.
TPluginWindowHandler SetPluginWindowHandler(TPluginWindowHandler Handler);
TPluginWindow* CreatePluginWindow(TDSPPLuginX& Plugin);
