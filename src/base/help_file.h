#pragma once

#include <functional>
#include <string>

// The program's help: HTML pages shipped with its read-only files. Every help request (F1, a help
// button, Help / Contents) opens the contents page, whatever its help context.
extern std::string gHelpFile;

// The folder of the read-only files the build installs (help pages), ending in "/".
std::string ReadOnlyFilesDir();

// gHelpFile := the contents page; then CreateHelpHook.
void InitHelpFile();
// When gDataDir is an existing folder: gHelpFile := the contents page.
void AssignHelpFile();
// The help hook answers the help command; the first call installs it, every call adds a user.
void CreateHelpHook();
// Removes a user; the last one takes the hook away again.
void ReleaseHelpHook();
int HelpHookUsers();

// Opens a file in the desktop's viewer; without a handler (or a viewer) nothing happens.
struct HelpViewerHandler {
    std::function<void(const std::string& file)> open;
};
// Replaces the handler; returns the one that was installed before.
HelpViewerHandler SetHelpViewerHandler(HelpViewerHandler handler);
