#pragma once

#include "themes/theme_gui_control.h"

// A level meter (IsLinear, across with IsHorizontal) or an LED. It takes its place on a panel and
// resolves its entry, but draws nothing: the panel's background shows where it is.
class TSPThemeGUIVUMeter : public TSPThemeGUIControl {
public:
    explicit TSPThemeGUIVUMeter(TSPThemeGUIControl* Panel);

    void SPUpdate() override;
    void SetSPThemeControlIndex(std::int16_t Index) override;
};
