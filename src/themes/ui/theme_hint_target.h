#pragma once

#include "themes/theme_gui_host.h"

class QWidget;

// A widget as the hint control of a themed control tree: the hint is its tool tip.
class TThemeHintTarget : public TThemeHintControl {
public:
    explicit TThemeHintTarget(QWidget* Widget) : FWidget(Widget) {}

    std::string GetHint() const override;
    void SetHint(const std::string& Text) override;
    void CancelHint() override;

private:
    QWidget* FWidget;
};
