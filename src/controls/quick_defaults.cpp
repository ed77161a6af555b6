/*
 * Builds the one table of default colours, fonts and borders that the quick controls share. Small
 * helpers derive light and dark borders by scaling a face colour, and the constructor fills the
 * table group by group, reusing values it has already set, so the order of its lines matters.
 * Callers get a constant reference to a single instance.
 */
#include "controls/quick_defaults.h"

#include "controls/font_helpers.h"
#include "controls/shade_routines.h"

namespace {

TQuickGroupLook Look(TColor face, int gradient, float light, float dark, TQuickFont font) {
    // The borders come straight from the two factors and BorderShade stays 0: a face of 192 with
    // 1.1 and 0.9 gives 211 and 173.
    return {face, gradient, ScaleColor(face, light), ScaleColor(face, dark), 1, 0, std::move(font)};
}

TQuickGroupLook Plain(TColor face) {
    return {face, 0, clWhite, clBlack, 0, 0, TQuickFont{}};
}

TQuickButtonLook Button(TColor hover, TQuickFont font, TQuickFont hoverFont) {
    const TColor face = RGBColor(220, 220, 220);
    TQuickButtonLook b;
    // The shade of 10 restates the factors 1.1 and 0.9, which turn the face's 220 into borders of
    // 242 and 198.
    b.Normal = {face, 16, ScaleColor(face, 1.1f), ScaleColor(face, 0.9f), 1, 10, std::move(font)};
    b.HoverColor = hover;
    b.HoverGradient = 16;
    b.HoverFont = std::move(hoverFont);
    return b;
}

TQuickFont Font(int size, TColor color, std::uint8_t style) {
    return {"Arial", size, color, style};
}

} // namespace

QFont TQuickFont::ToQFont() const {
    return CreateFontHandle(Name, Size, Style, 0);
}

TQuickControlsData::TQuickControlsData() {
    const TQuickFont panelFont = Font(9, clBlack, 0);
    Panel = Look(RGBColor(192, 192, 192), 16, 1.1f, 0.9f, panelFont);
    RadioGroup = Plain(RGBColor(178, 178, 178));
    RadioGroup.Font = panelFont;
    ToolBar = Look(RGBColor(198, 198, 198), -16, 1.15f, 0.85f, Font(9, RGBColor(22, 22, 22), 0));
    // The copy has to follow the ToolBar line; afterwards only the gradient's sign differs between
    // the two.
    FooterBar = ToolBar;
    FooterBar.Gradient = 16;
    Edit = Plain(clWhite);
    ValueEdit = Plain(clWhite);
    // The track's light border is darker than its dark one: the track and thumb look sunken.
    TrackBar = Look(RGBColor(166, 166, 166), 0, 0.7f, 1.3f, TQuickFont{});
    ThumbColor = RGBColor(222, 222, 222);
    // As on the track, the light side is the darker one: 222 becomes 155 here, while the dark
    // side's 289 is clamped to 255.
    ThumbLightBorder = ScaleColor(ThumbColor, 0.7f);
    ThumbDarkBorder = ScaleColor(ThumbColor, 1.3f);

    const TQuickButtonLook first = Button(RGBColor(255, 255, 240), Font(9, clBlack, fsBold),
                                          Font(9, RGBColor(40, 40, 40), fsBold | fsUnderline));
    // The order is that of TQuickButtonTheme, so the default theme and the first button share one
    // look.
    Buttons = {
        first, first,
        Button(RGBColor(250, 250, 250), Font(9, RGBColor(30, 30, 30), 0), Font(9, clBlack, fsUnderline)),
        Button(RGBColor(250, 250, 250), Font(8, clBlack, 0), Font(8, clBlack, fsUnderline)),
        Button(RGBColor(250, 250, 250), Font(9, clBlack, 0), Font(9, RGBColor(70, 70, 70), fsUnderline))};

    // The values are matched to the struct's fields by position, so reordering the fields there
    // would silently move the colours.
    CheckBox = {RGBColor(54, 54, 54),    clWhite, clWhite,
                RGBColor(122, 122, 122), clBlack, RGBColor(241, 241, 241),
                RGBColor(32, 32, 32),    1,       0};
    ValueEditButtons = {RGBColor(221, 221, 221), RGBColor(74, 74, 74), RGBColor(245, 245, 245),
                        RGBColor(42, 42, 42), 0};
}

const TQuickControlsData& QuickControlsData() {
    static const TQuickControlsData data;
    return data;
}
