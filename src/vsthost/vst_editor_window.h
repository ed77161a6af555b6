#pragma once

#include <functional>

class TVSTPlugin;

// The plug-in window of a host, reached through a seam that the program's plug-in window fills.
// Show creates the window for the host, opens the plug-in's editor in it (inside the DSP lock)
// and shows it; false when it could not. Close closes it; ResizeEditor gives the editor area a
// new size; ShowParamValue redraws the window's control of a framework parameter;
// RefreshPrograms lists the programs again and SelectProgram selects the current one.
struct VstEditorWindowHandler {
    std::function<bool(TVSTPlugin& host)> show;
    std::function<void(TVSTPlugin& host)> bringToFront;
    std::function<void(TVSTPlugin& host)> close;
    std::function<void(TVSTPlugin& host, int width, int height)> resizeEditor;
    std::function<void(TVSTPlugin& host, int index)> showParamValue;
    std::function<void(TVSTPlugin& host)> refreshPrograms;
    std::function<void(TVSTPlugin& host)> selectProgram;
};

// Replaces the handler; returns the one installed before.
VstEditorWindowHandler SetVstEditorWindowHandler(VstEditorWindowHandler handler);
VstEditorWindowHandler CurrentVstEditorWindow();
