#pragma once

#include "themes/theme_gui_control.h"

// A label: its entry's background with the caption inside. It keeps its own size.
class TSPThemeGUILabel : public TSPThemeGUIControl {
public:
    explicit TSPThemeGUILabel(TSPThemeGUIControl* Panel);

    void SPUpdate() override;
    void SetSPThemeControlIndex(std::int16_t Index) override;
    void Paint(QPainter& Painter) override;
};
