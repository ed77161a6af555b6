#pragma once

#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "controls/ui/animated_controls.h"
#include "controls/ui/quick_form.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_panel.h"

// One saved task of the progress dialog.
struct TPInfo {
    int Position = 0;
    int Interval = 0;
    std::string Caption;
    std::string Task;
    std::string Status;
};

// The shared, borderless progress dialog of every long operation: a task line, a status line
// and a bar. Tasks nest; ending a task brings back the one it interrupted. Esc asks the running
// operation to stop.
class TdsProgress : public TQuickForm {
    Q_OBJECT
public:
    // How long the dialog shows, from its show to its hide, before it takes the keyboard: a task
    // that ends sooner leaves the keyboard where it was.
    static constexpr int KeyboardWaitMs = 400;

    explicit TdsProgress(QWidget* parent = nullptr);

    void BeginTask(int position, const std::string& caption, const std::string& task,
                   const std::string& status, int intervalMs);
    void UpdateTask(int position, const std::string& status);
    void EndTask();
    bool Cancelled() const { return cancelled_; }
    int TaskDepth() const { return static_cast<int>(stack_.size()); }

    TQuickPanel* Panel;
    TQuickLabel* lblTask;
    TQuickLabel* lblStatus;
    TAnimProgress* AnimProgressBar;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetTexts(const std::string& caption, const std::string& task, const std::string& status);

    // Runs while the dialog shows, until it may take the keyboard.
    QTimer keyboardWait_;
    std::chrono::steady_clock::time_point lastPump_{};
    int interval_ = 0;
    bool cancelled_ = false;
    std::vector<TPInfo> stack_;
};

// Creates the shared dialog if there is none and installs it as the program's progress report.
void CreateProgressDialog();
// At shut-down: ends a show still counted, frees the dialog and removes the progress report.
void FreeProgressDialog();
// The shared dialog, or nullptr.
TdsProgress* ProgressDialog();
