// The default look of every kind of theme entry.
#include <optional>
#include <string>

#include "controls/font_helpers.h"
#include "themes/theme_control.h"

namespace DefaultLooks {
namespace {

// Name is read only when Apply runs, so it must point to text that outlives the row; the rows
// below use string literals.
struct TFontLook {
    const char* Name;
    int Size;
    std::uint8_t Style;
    TColor Color;
};

// One style's row of a default look; what a row leaves empty keeps its value.
struct TLook {
    // A value that is present counts even when it is 0, false or black: a FrameWidth of 0 is
    // applied, while {} leaves the width alone.
    std::optional<TColor> Color;
    std::optional<std::int8_t> FrameWidth;
    std::optional<TColor> Light;
    std::optional<TColor> Dark;
    std::optional<TFontLook> Font;
    std::optional<bool> NoBackground;
    std::optional<bool> Transparent;
    std::optional<std::uint8_t> HAlign;
    std::optional<std::uint8_t> VAlign;
    std::optional<TColor> InactiveTextColor;
};

constexpr TColor Grey(int level) {
    return RGBColor(level, level, level);
}

// Applies a row through the style's setters, so that a style outside an update notifies once per
// changed field.
void Apply(TSPThemeControlStyle& style, const TLook& look) {
    if (look.Color)
        style.SetColor(*look.Color);
    if (look.FrameWidth)
        style.FrameWidth = *look.FrameWidth;
    if (look.Light)
        style.SetFrameLightColor(*look.Light);
    if (look.Dark)
        style.SetFrameDarkColor(*look.Dark);
    // A row gives the whole font or none of it. Like FrameWidth, it is written past the setters,
    // so these writes raise no notification of their own.
    if (look.Font) {
        style.Font.Name = look.Font->Name;
        style.Font.Size = look.Font->Size;
        style.Font.Style = look.Font->Style;
        style.Font.Color = look.Font->Color;
    }
    if (look.NoBackground)
        style.SetNoBackground(*look.NoBackground);
    // Only stores the flag; the bitmap takes it up at its next rebuild, which ApplyInUpdate gets
    // from the last EndUpdate.
    if (look.Transparent)
        style.SetTransparent(*look.Transparent);
    if (look.HAlign)
        style.SetHAlign(*look.HAlign);
    if (look.VAlign)
        style.SetVAlign(*look.VAlign);
    if (look.InactiveTextColor)
        style.SetInactiveTextColor(*look.InactiveTextColor);
}

// Brackets the row so that the style rebuilds and notifies once, not once per setter. If the
// caller has an update open, even that waits for the caller's EndUpdate.
void ApplyInUpdate(TSPThemeControlStyle& style, const TLook& look, bool newPicture = false) {
    style.BeginUpdate();
    Apply(style, look);
    if (newPicture) {
        style.NewPicture();
        // The open update holds back the rebuild that NewPicture asks for, so without this call
        // the old bitmap would stay until the last EndUpdate.
        style.UpdateBitmap();
    }
    style.EndUpdate();
}

// The first nine arguments have no default, so a row must spell out {} for what it keeps. Light
// and dark share a type, as do the two alignments: swapped values still compile, so the order must
// follow TLook's fields.
TLook Row(std::optional<TColor> color, std::optional<std::int8_t> frameWidth, std::optional<TColor> light,
          std::optional<TColor> dark, std::optional<TFontLook> font, std::optional<bool> noBackground,
          std::optional<bool> transparent, std::optional<std::uint8_t> hAlign,
          std::optional<std::uint8_t> vAlign, std::optional<TColor> inactiveText = {}) {
    return {color, frameWidth, light, dark, font, noBackground, transparent, hAlign, vAlign, inactiveText};
}

void ApplyInUpdate(TSPThemeControl& entry, const TLook& a, const TLook& b, bool newPicture = false) {
    ApplyInUpdate(*entry.StyleA, a, newPicture);
    ApplyInUpdate(*entry.StyleB, b, newPicture);
}

// The rows of the default looks, style A and style B of each class; {} keeps the base value.
const TFontLook kArial8{"Arial", 8, 0, Grey(204)};
const TFontLook kSmallFonts7{"Small Fonts", 7, 0, Grey(204)};
// The two base rows fill every field, which gives each {} in the rows below a known value to fall
// back on.
const TLook kBaseA = Row(Grey(85), 1, clBlack, clBlack, kArial8, false, false, 1, 0, clBlack);
const TLook kBaseB = Row(Grey(153), 2, Grey(170), Grey(34), kSmallFonts7, false, false, 1, 0, clBlack);
// DrawThemeFader writes the caption with style A and the value with style B, so the vertical
// alignments 0 here and 2 in kKnobB put the caption above the knob and the value below it.
const TLook kKnobA = Row(Grey(85), 1, Grey(119), clBlack, kArial8, true, true, 1, 0);
const TLook kKnobB = Row(clWhite, 1, Grey(170), Grey(34), kSmallFonts7, false, true, 1, 2);
const TLook kSliderA = Row(Grey(85), 1, clBlack, clBlack, kArial8, true, true, 1, 0);
const TLook kSliderB = Row(Grey(153), 1, Grey(170), Grey(34), kSmallFonts7, true, true, 1, 2);
const TLook kSwitchA = Row(clBlack, 1, Grey(119), Grey(119), kArial8, true, true, 1, 0);
const TLook kSwitchB = Row(RGBColor(0, 255, 0), 1, clBlack, Grey(119),
                           TFontLook{"Arial", 8, fsBold | fsUnderline, Grey(204)}, true, true, 2, {});
const TLook kLabelA = Row(Grey(210), 1, Grey(51), clBlack, {}, false, false, {}, {});
const TLook kLabelB = Row(clWhite, 0, {}, {}, TFontLook{"Arial", 10, fsBold, Grey(68)}, {}, {}, 1, 1);
// Without a font of their own, the meter's styles keep Arial 8 and Small Fonts 7 from the base
// rows.
const TLook kMeterA = Row(clBlack, 1, Grey(68), Grey(68), {}, true, true, 1, 0);
const TLook kMeterB = Row(RGBColor(0, 255, 0), 0, clBlack, clBlack, {}, true, true, 1, 2);
const TLook kSurfaceA = Row(Grey(204), 1, Grey(221), Grey(187), {}, false, false, {}, {});
const TLook kSurfaceB = Row(Grey(51), 0, {}, {}, TFontLook{"Arial", 10, fsBold, Grey(68)}, true, {}, 0, 0);
const TLook kValueEditA =
    Row(clWhite, 0, clBlack, clBlack, TFontLook{"Arial", 8, 0, clBlack}, false, false, 1, 0);
const TLook kValueEditB = Row(Grey(238), 0, Grey(170), Grey(34), TFontLook{"Small Fonts", 7, 0, clBlack},
                              false, false, 1, 1, Grey(238));

} // namespace
} // namespace DefaultLooks

// The derived versions call this first and lay their own rows over it. Outside a caller's update a
// style therefore notifies at least twice, once here and again for the row of its class.
void TSPThemeControl::SetDefaults() {
    for (auto [style, look] :
         {std::pair{StyleA.get(), &DefaultLooks::kBaseA}, std::pair{StyleB.get(), &DefaultLooks::kBaseB}}) {
        style->BeginUpdate();
        DefaultLooks::Apply(*style, *look);
        // Below 2 the picture is drawn as a single image, not as a strip of frames.
        style->SetFrameCount(1);
        style->NewPicture();
        style->UpdateBitmap();
        style->EndUpdate();
    }
}

void TSPThemeFader::SetDefaults() {
    TSPThemeControl::SetDefaults();
    // IsSlider is read here, so it has to be set before the call.
    if (IsSlider)
        DefaultLooks::ApplyInUpdate(*this, DefaultLooks::kSliderA, DefaultLooks::kSliderB);
    else
        DefaultLooks::ApplyInUpdate(*this, DefaultLooks::kKnobA, DefaultLooks::kKnobB);
}

void TSPThemeSwitch::SetDefaults() {
    TSPThemeControl::SetDefaults();
    DefaultLooks::ApplyInUpdate(*this, DefaultLooks::kSwitchA, DefaultLooks::kSwitchB);
}

void TSPThemeLabel::SetDefaults() {
    TSPThemeControl::SetDefaults();
    DefaultLooks::ApplyInUpdate(*this, DefaultLooks::kLabelA, DefaultLooks::kLabelB);
}

void TSPThemeVUMeter::SetDefaults() {
    TSPThemeControl::SetDefaults();
    // Without an update: each setter notifies.
    DefaultLooks::Apply(*StyleA, DefaultLooks::kMeterA);
    // Up to six notifications per style: the colour, two frame colours, the background and two
    // alignments. The width and the transparency raise none.
    DefaultLooks::Apply(*StyleB, DefaultLooks::kMeterB);
}

void TSPThemeSurface::SetDefaults() {
    TSPThemeControl::SetDefaults();
    DefaultLooks::ApplyInUpdate(*this, DefaultLooks::kSurfaceA, DefaultLooks::kSurfaceB);
}

void TSPThemeValueEdit::SetDefaults() {
    TSPThemeControl::SetDefaults();
    DefaultLooks::ApplyInUpdate(*this, DefaultLooks::kValueEditA, DefaultLooks::kValueEditB, true);
}
