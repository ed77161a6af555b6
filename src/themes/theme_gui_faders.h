#pragma once

#include <string>

#include "themes/theme_gui_controller.h"

// A knob, a slider (IsLinear, across with IsHorizontal) or a value field (IsValueEdit), with its
// caption and value text; it takes the size of its picture when painted.
class TSPThemeGUIFader : public TSPThemeGUIController {
public:
    explicit TSPThemeGUIFader(TSPThemeGUIControl* Panel);

    void SPUpdate() override;
    void SetSPThemeControlIndex(std::int16_t Index) override;
    void Paint(QPainter& Painter) override;
    // OnGetValueText's text, or the value with two decimals and a point.
    std::string ValueText();
};

// A switch: on while its value rounds to 1 or more; a click toggles it. As a value field
// (IsValueEdit) it shows "On" or "Off".
class TSPThemeGUISwitch : public TSPThemeGUIController {
public:
    explicit TSPThemeGUISwitch(TSPThemeGUIControl* Panel);

    void SPUpdate() override;
    void SetSPThemeControlIndex(std::int16_t Index) override;
    void Paint(QPainter& Painter) override;
    bool IsOn();
    // OnGetValueText's text, or "On" or "Off".
    std::string ValueText();

protected:
    // Toggles; a switch that is not horizontal or has three or more values takes the row of the
    // release instead.
    void ReleaseStep(Qt::MouseButton Button, int X, int Y) override;
};
