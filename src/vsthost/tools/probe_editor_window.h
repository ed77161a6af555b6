#pragma once

#include "vsthost/vst_opening.h"

// A plain X11 window of the probe's own for a plug-in's editor, on the display DISPLAY names;
// none (a zero window) when DISPLAY is not set or its server cannot be reached. The window is
// never shown, and it and its connection stay until the process ends.
TVstEditorParent OpenProbeEditorWindow();
