#pragma once

// Installs the dialogs that plug-ins open from their menus and from MIDI learn: the scale of a
// parameter, the controller map, the quick help and a parameter's details.
void InstallPluginDialogs();
