#pragma once

#include <functional>
#include <string>

// The shared progress report of every long operation. Processing and file code calls these;
// the window layer installs the progress dialog, and tests install their own handler. Without
// a handler nothing is shown and nothing is ever cancelled.
struct ProgressHandler {
    std::function<void(int position, const std::string& caption, const std::string& task,
                       const std::string& status, int intervalMs)>
        show;
    std::function<void(int position, const std::string& status)> update;
    std::function<void()> hide;
    std::function<bool()> cancelled;
};

// Replaces the handler; returns the one that was installed before.
ProgressHandler SetProgressHandler(ProgressHandler handler);

void ShowProgress(int position, const std::string& caption, const std::string& task,
                  const std::string& status, int intervalMs);
void UpdateProgress(int position, const std::string& status);
void HideProgress();
bool ProgressCancelled();
