#pragma once

#include <string>
#include <vector>

// Where Linux VST 2 plug-ins are installed: the folders LXVST_PATH and then VST_PATH name
// (colon-separated) when either is set, else ~/.lxvst, ~/.vst, /usr/local/lib/lxvst,
// /usr/lib/lxvst, /usr/local/lib/vst and /usr/lib/vst, in that order.
std::vector<std::string> VstPluginFolders();

// The first of Folders that holds a plug-in library (a ".so" file, also in a sub-folder, as
// packages install them); empty when none does.
std::string FirstFolderWithVstPlugin(const std::vector<std::string>& Folders);
