#pragma once

#include <string>

#include "base/progress.h"

// Shows the progress of one task while it lives; hidden again however the task ends.
class TProgressScope {
public:
    TProgressScope(const std::string& caption, const std::string& task, int intervalMs) {
        ShowProgress(0, caption, task, "", intervalMs);
    }
    ~TProgressScope() { HideProgress(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
};
