#pragma once

#include <QDialog>
#include <QPointer>
#include <vector>

#include "controls/colors.h"

// The base of the program's dialogs: the panel colour and font whatever the subclass sets up,
// a background painted in one solid fill without flicker, and a counted show that disables the
// application's other windows while the form is up.
class TQuickForm : public QDialog {
    Q_OBJECT
public:
    explicit TQuickForm(QWidget* parent = nullptr);
    ~TQuickForm() override;

    // The first show disables every other visible, enabled top-level window and shows the form;
    // nested shows only count.
    void BeginShow();
    // The last hide re-enables exactly the windows the first show disabled, with the keyboard
    // where it was in each, and hides the form.
    // A hide without a show does nothing.
    void EndShow();
    int ShowCount() const { return showCount_; }

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Puts the panel colour and font back over whatever the subclass set.
    void ApplyDefaults();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Enables the windows the first show disabled again, with the keyboard where it was in each.
    void EnableDisabledWindows();

    int showCount_ = 0;
    // The windows disabled while the form shows, each with the widget that had its keyboard:
    // disabling moves the keyboard away, so it is given back when they are enabled again.
    struct TDisabledWindow {
        QPointer<QWidget> Window;
        QPointer<QWidget> Focus;
    };
    std::vector<TDisabledWindow> disabledWindows_;
    TColor color_ = clWhite;
};
