#pragma once

#include <QFont>
#include <array>
#include <cstdint>
#include <string>

#include "controls/colors.h"

// One font of the quick control defaults.
struct TQuickFont {
    std::string Name = "Arial";
    int Size = 9; // points
    TColor Color = clBlack;
    std::uint8_t Style = 0; // fsBold, fsItalic, fsUnderline, fsStrikeOut
    QFont ToQFont() const;
};

// The look of one group of controls. A border shade percentage p, where not 0, makes the
// borders the face scaled by 1 + p/100 and 1 - p/100.
struct TQuickGroupLook {
    TColor Color = clWhite;
    int Gradient = 0;
    TColor LightBorder = clWhite;
    TColor DarkBorder = clBlack;
    int BorderWidth = 0;
    int BorderShade = 0;
    TQuickFont Font;
};

enum TQuickButtonTheme : std::uint8_t { qbtDefault, qbtButton1, qbtButton2, qbtButton3, qbtToolButton };

struct TQuickButtonLook {
    TQuickGroupLook Normal;
    TColor HoverColor = clWhite;
    int HoverGradient = 16;
    TQuickFont HoverFont;
};

struct TQuickCheckBoxLook {
    TColor Disabled, Checked, Unchecked, Indeterminate, Mark, LightBorder, DarkBorder;
    int BorderWidth, BorderShade;
};

struct TQuickValueEditLook {
    TColor ButtonFace, Arrow, ButtonLight, ButtonDark;
    int ButtonBorderShade;
};

// The shared look of every quick control, made once on first use and never changed after.
class TQuickControlsData {
public:
    TQuickControlsData();

    TQuickGroupLook Panel, RadioGroup, ToolBar, FooterBar, Edit, ValueEdit, TrackBar;
    TColor ThumbColor, ThumbLightBorder, ThumbDarkBorder;
    std::array<TQuickButtonLook, 5> Buttons; // by TQuickButtonTheme
    TQuickCheckBoxLook CheckBox;
    TQuickValueEditLook ValueEditButtons;
};

// The defaults, created on first use.
const TQuickControlsData& QuickControlsData();
