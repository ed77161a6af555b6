#pragma once

#include <QLineEdit>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "controls/colors.h"
#include "controls/quick_defaults.h"
#include "controls/ui/quick_control.h"

// A one-line edit that reports a settled change (OnKeySafeChange) once typing pauses for
// 500 ms, at once for a paste, for Enter, Up and Down and for a change made while no key was
// pressed for 500 ms (from code, say). Enter settles even when the text did not change.
// Timing reads ControlTickCount.
class TKeySafeEdit : public QLineEdit, public TQuickControl {
    Q_OBJECT
public:
    explicit TKeySafeEdit(QWidget* parent = nullptr);
    ~TKeySafeEdit() override;

    std::function<void(QWidget*)> OnChange;
    std::function<void(QWidget*)> OnKeySafeChange;
    std::function<void(QWidget*)> OnSetDefaults;

    // A plain key-safe edit has no defaults of its own.
    void ApplyDefaults() override {}

    // The 200 ms check of the pause; runs from the timer.
    void TimerTick();
    QTimer& SettleTimer() { return timer_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void Change();

private:
    void NoteKey(const QKeyEvent* event);
    void SettledChange();

    QTimer timer_;
    std::int64_t lastKeyTick_ = 0;
    bool typing_ = false;
    bool changed_ = false;
    bool destroying_ = false;
};

// The quick controls' edit: it draws itself (face, text 3 pixels from the left, vertically
// centred, single black border) while it does not have the focus, so only the focused edit
// shows Qt's editing.
class TQuickEdit : public TKeySafeEdit {
    Q_OBJECT
public:
    explicit TQuickEdit(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int Gradient() const { return gradient_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool BorderSingle() const { return borderSingle_; }
    void SetBorderSingle(bool single);

    void ApplyDefaults() override;

protected:
    void ApplyEditLook(const TQuickGroupLook& look);
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitHeight();

    TColor color_ = clWhite;
    int gradient_ = 0;
    bool autoSize_ = true;
    bool borderSingle_ = true;
};

// The text field of the value-edit control, in the value edit look.
class TQuickValueEdit : public TQuickEdit {
    Q_OBJECT
public:
    explicit TQuickValueEdit(QWidget* parent = nullptr);
    void ApplyDefaults() override;
};
