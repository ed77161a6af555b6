#pragma once

class TAAForm_InvisibleWindow;

// Installs every service the program's headless code asks for: the message boxes, the input
// box, the busy cursor, the plug-in editors, the options and sound setup dialogs at once, and the documents'
// dialogs, the media save dialog, the open and save file dialogs and the help viewer once the start-up window
// has made the main frame. The module start-ups install the rest (progress, codec readers, sound drivers,
// help command). The themed editor of every family of plug-ins: the built-in base's, the effect units', the
// multi-effect's and the hosted VST wrapper's.
void InstallPluginEditors();

void InstallProgramServices(TAAForm_InvisibleWindow& startup);
