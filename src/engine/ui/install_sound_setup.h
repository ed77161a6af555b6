#pragma once

// Lets the engine show the sound setup dialog and the drivers their own setup dialogs.
void InstallSoundSetupDialogs();
