#pragma once

// Lets the effect loader open VST effect files: the kind of a file from the plug-in file probe,
// and wrappers made by the VST wrapper's factory.
void InstallVstEffectFiles();
