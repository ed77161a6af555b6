#pragma once

#include <cstdint>

#include "controls/ui/quick_button_base.h"

enum TOverrideForce : std::uint8_t { ovNone, ovMode1, ovModeHoverColor };

// A light push button without a window of its own: it never takes the focus. QBTheme picks one
// of five looks; Flat gives the selected look that the notebook uses for the current tab.
class TQuickButton : public TQuickButtonBase {
    Q_OBJECT
public:
    explicit TQuickButton(QWidget* parent = nullptr);

    void SetCaption(const QString& caption) override;
    // Ignores the value: a new value makes the hover colour the face lightened, each channel
    // (c + 510) div 3.
    void SetColorHover(TColor color) override;
    TColor ColorOn() const { return colorOn_; }
    // Also derives the hover colour of the flat look, each channel (2c + 255) div 3.
    void SetColorOn(TColor color);
    TColor OnHoverColor() const { return onHoverColor_; }
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    TOverrideForce OverrideForce() const { return overrideForce_; }
    void SetOverrideForce(TOverrideForce mode);
    TQuickButtonTheme QBTheme() const { return theme_; }
    void SetQBTheme(TQuickButtonTheme theme);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    void ApplyDefaults() override;

    std::function<void(QWidget*)> OnDblClick;

protected:
    TColor FaceColor(bool active) const override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AdjustSize();

    TColor colorOn_ = 0;
    TColor onHoverColor_ = 0;
    bool isOn_ = false;
    TOverrideForce overrideForce_ = ovNone;
    TQuickButtonTheme theme_ = qbtDefault;
    bool autoSize_ = false;
};

// The tool bar's button: the second theme, sized to its caption.
class TQuickToolBarButton : public TQuickButton {
    Q_OBJECT
public:
    explicit TQuickToolBarButton(QWidget* parent = nullptr);
};
