#pragma once

#include <functional>
#include <string>

// What an open or save dialog is asked to show.
struct FileDialogRequest {
    std::string Title;
    std::string DefaultExt; // "fxb", added to a name typed without one
    std::string Filter;     // "VST Program Files(*.fxb)|*.fxb|Old Bank(*.pch)|*.pch"
    std::string InitialDir;
    std::string FileName; // proposed name
    bool OverwritePrompt = false;
    bool FileMustExist = false;
};

// The program's open and save file dialogs. Processing code asks through these; the window layer
// installs the dialogs a user sees and tests install scripted answers. Without a handler every
// dialog counts as cancelled.
struct FileDialogHandler {
    std::function<bool(const FileDialogRequest& request, std::string& chosen)> open;
    std::function<bool(const FileDialogRequest& request, std::string& chosen)> save;
};

// Replaces the handler; returns the one that was installed before.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// True when the user chose a file; Chosen then holds its full name.
bool OpenFileDialog(const FileDialogRequest& Request, std::string& Chosen);
bool SaveFileDialog(const FileDialogRequest& Request, std::string& Chosen);
