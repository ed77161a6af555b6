#pragma once

// Installs the parameter and format dialogs (fade, scale, effect-apply, paste, new-file format,
// conversion format, recording, recording complete) and the work-folder choice as the documents'
// dialogs, beside the ones already installed.
void InstallParameterDialogs();
