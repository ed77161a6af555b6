/*
 * Holds the looks of the five built-in themes as a table and plays it into a builder. For each row
 * BuildDefaultThemes makes a theme and adds the surfaces, value edits and buttons in the row's own
 * colours, then the entries that are the same in each theme. Only the finished theme is handed to
 * gSPThemes. Panels pick entries by index, so the order of the table rows and of the Add calls is
 * part of the result and has to stay as it is.
 */
#include "themes/default_themes.h"

#include <array>
#include <optional>
#include <string>

#include "controls/font_helpers.h"
#include "themes/sp_themes.h"
#include "themes/theme_builder.h"

namespace {

using TSurface = TThemeBuilder::TSurfaceLook;
using TFieldShading = TThemeBuilder::TFieldShading;
using TButtonShading = TThemeBuilder::TButtonShading;

// Grey(51) is RGBColor(51, 51, 51). It is constexpr so that AddStandardEntries can make its
// colours constants.
constexpr TColor Grey(int level) {
    return RGBColor(level, level, level);
}

// Puts the common prefix before a resource name: "KNOBDEFAULT" becomes
// "SPTHEMESILVER_KNOBDEFAULT". Callers append direction and size to the result, and the builder
// loads the picture under the full name.
std::string Picture(const char* name) {
    return std::string("SPTHEMESILVER_") + name;
}

// The text colours of a theme's value fields: caption (style A), value while active and while
// inactive (style B).
struct TFieldColours {
    TColor A;
    TColor B;
    TColor Inactive;
};

// One theme: what differs between the built-in themes is here, and what they share is in the
// functions below.
struct TThemeTable {
    const char* Name;
    // The position in the array is the order in which the surfaces are added.
    std::array<TSurface, 9> Surfaces;
    // SmallFields colours the value edits marked Small in AddValueEdits, OtherFields the rest.
    TFieldColours SmallFields;
    TFieldColours OtherFields;
    // When empty, the value edits are drawn with their pictures. When set, the builder colours
    // them from it and has the pictures ignored. ButtonShading does the same for the buttons.
    std::optional<TFieldShading> FieldShading;
    std::optional<TButtonShading> ButtonShading;
};

// A surface of the themes drawn from colours: the row's name by its index, its colour, gradient,
// bevel and caption grey.
TSurface Shaded(int index, TColor color, std::int16_t gradient, std::int16_t bevel, int caption) {
    // The index must be 0 to 8, as the access below isn't checked.
    static constexpr std::array<const char*, 9> names = {
        "Default Surface", "Default Surface 2", "Background Surface", "Osc Surface", "Osc Surface 2",
        "VFX Surface",     "VFX Surface 2",     "FX Surface",         "FX Surface 2"};
    // The two empty values are the light and dark frame colours. They can stay empty because each
    // row made here has a bevel other than 0, and PaintBackground then works out both edges from
    // the surface colour. Shaded(0, Grey(92), 30, 10, 221) gives "Default Surface" in grey 92 with
    // gradient 30, bevel 10 and a caption in grey 221.
    return {names[index], color, Grey(caption), {}, {}, gradient, bevel};
}

// The table is made on the first call and kept, so the reference stays good for later calls. The
// order of the rows is the order in which the themes are added to gSPThemes.
const std::array<TThemeTable, 5>& ThemeTables() {
    static const std::array<TThemeTable, 5> tables{{
        {"Legacy Plovera Theme",
         {{
             {"Default Surface", Grey(51), Grey(204), Grey(68), Grey(34)},
             {"Lighter Surface", Grey(68), Grey(221), Grey(85), Grey(51)},
             {"Darker Surface", Grey(17), Grey(221), Grey(34), Grey(0)},
             {"Medium Gray Tiles", Grey(51), Grey(204), Grey(68), Grey(34), 0, 0,
              "SPTHEMESILVER_SURFACEDEFAULT"},
             {"Lighter Gray Tiles", Grey(68), Grey(221), Grey(85), Grey(51), 0, 0,
              "SPTHEMESILVER_SURFACELIGHT"},
             {"Darker Gray Tiles", Grey(17), Grey(221), Grey(34), Grey(0), 0, 0, "SPTHEMESILVER_SURFACEDARK"},
             {"Medium Light", RGBColor(103, 103, 110), Grey(238), Grey(117), Grey(89)},
             {"Lighter Light", Grey(120), Grey(0), Grey(137), Grey(105)},
             {"Darker Surface", Grey(87), Grey(238), Grey(101), Grey(85)},
         }},
         {RGBColor(221, 221, 238), Grey(17), Grey(0)},
         {Grey(238), Grey(255), RGBColor(0, 136, 0)},
         {},
         {}},
        {"Gray Plovera Theme",
         {{
             Shaded(0, Grey(92), 30, 10, 221),
             Shaded(1, Grey(92), 30, 10, 204),
             Shaded(2, Grey(69), 30, 10, 221),
             Shaded(3, Grey(92), 30, 10, 204),
             Shaded(4, Grey(92), 30, 10, 221),
             Shaded(5, Grey(92), 30, 10, 221),
             Shaded(6, Grey(92), 30, 10, 238),
             Shaded(7, Grey(92), 30, 10, 235),
             Shaded(8, Grey(92), 30, 10, 238),
         }},
         {Grey(192), RGBColor(0, 0, 23), RGBColor(0, 0, 23)},
         {Grey(192), RGBColor(0, 0, 23), RGBColor(0, 0, 23)},
         TFieldShading{Grey(212), -32, 20, 1.3f},
         TButtonShading{RGBColor(182, 182, 192), RGBColor(245, 245, 255), 16, 10}},
        {"Gray Plovera Theme 2",
         {{
             Shaded(0, Grey(104), 34, 20, 221),
             Shaded(1, Grey(112), -26, -45, 204),
             Shaded(2, Grey(128), 70, 20, 221),
             {"Osc Surface", Grey(51), Grey(204), Grey(68), Grey(34), 0, 0, "SPTHEMESILVER_SURFACEDEFAULT"},
             {"Osc Surface 2", Grey(68), Grey(221), Grey(85), Grey(51), 0, 0, "SPTHEMESILVER_SURFACELIGHT"},
             Shaded(5, Grey(112), -50, -20, 221),
             Shaded(6, Grey(90), 50, -20, 238),
             Shaded(7, RGBColor(60, 70, 100), 50, -20, 235),
             Shaded(8, RGBColor(80, 90, 140), -30, -20, 238),
         }},
         {Grey(235), Grey(0), Grey(0)},
         {Grey(235), Grey(0), Grey(0)},
         TFieldShading{Grey(210), 32, 20, 1.6f},
         TButtonShading{Grey(182), Grey(255), 26, 20}},
        {"Teal Plovera Theme",
         {{
             Shaded(0, RGBColor(80, 90, 100), 14, 20, 221),
             Shaded(1, RGBColor(70, 80, 90), -26, -45, 204),
             Shaded(2, RGBColor(50, 55, 70), 70, 20, 221),
             Shaded(3, RGBColor(50, 60, 70), -36, -26, 204),
             Shaded(4, RGBColor(75, 85, 95), -67, 16, 221),
             Shaded(5, RGBColor(54, 60, 72), -70, 10, 221),
             Shaded(6, RGBColor(80, 84, 115), 50, -10, 238),
             Shaded(7, RGBColor(60, 70, 100), 50, -20, 235),
             Shaded(8, RGBColor(90, 100, 150), 30, -20, 238),
         }},
         {RGBColor(192, 192, 200), RGBColor(222, 222, 242), RGBColor(222, 222, 242)},
         {RGBColor(192, 192, 200), RGBColor(222, 222, 242), RGBColor(222, 222, 242)},
         TFieldShading{RGBColor(54, 64, 74), 12, 20, 1.6f},
         TButtonShading{RGBColor(182, 182, 192), RGBColor(245, 245, 255), 16, 10}},
        {"Blue Plovera Theme",
         {{
             Shaded(0, RGBColor(60, 70, 100), 50, -20, 235),
             Shaded(1, RGBColor(60, 70, 100), -50, 20, 204),
             Shaded(2, RGBColor(60, 70, 100), 50, -20, 221),
             Shaded(3, RGBColor(60, 70, 100), 50, -20, 204),
             Shaded(4, RGBColor(60, 70, 100), -50, -20, 221),
             Shaded(5, RGBColor(60, 70, 100), 50, -20, 221),
             Shaded(6, RGBColor(60, 70, 100), 50, -20, 238),
             Shaded(7, RGBColor(60, 70, 100), 50, -20, 235),
             Shaded(8, RGBColor(60, 70, 100), 50, -20, 238),
         }},
         {Grey(222), Grey(0), Grey(0)},
         {Grey(222), Grey(0), Grey(0)},
         TFieldShading{RGBColor(145, 145, 178), -22, 10, 1.2f},
         TButtonShading{RGBColor(162, 162, 192), RGBColor(225, 225, 255), 16, 10}},
    }};
    return tables;
}

// Names, fonts and pictures of the value edits are the same in each theme; only the colours and
// the shading come from the table.
void AddValueEdits(TThemeBuilder& builder, const TThemeTable& table) {
    struct TField {
        const char* Name;
        const char* Size;
        TThemeFont FontA;
        TThemeFont FontB;
        bool Small;
    };
    // Size ends the names of both pictures: "WIDESMALL" gives
    // SPTHEMESILVER_VALUEEDITDEFAULTOFFWIDESMALL for the inactive field and
    // SPTHEMESILVER_VALUEEDITDEFAULTONWIDESMALL for the active one.
    static const TField kFields[] = {
        {"Small ValueEdit", "SMALL", {"Arial", 8}, {"Tahoma", 8}, true},
        {"Wide Small ValueEdit", "WIDESMALL", {"Arial", 8}, {"Tahoma", 8}, true},
        {"Medium ValueEdit", "", {"Trebuchet Ms", 8}, {"Arial", 8}, false},
        {"Wide Medium ValueEdit", "WIDE", {"Trebuchet Ms", 8}, {"Arial", 8}, false},
        {"Big ValueEdit", "BIG", {"Arial", 9, fsBold}, {"Verdana", 9}, false},
        {"Wide Big ValueEdit", "WIDEBIG", {"Arial", 9, fsBold}, {"Verdana", 9}, false},
    };
    for (const TField& field : kFields) {
        const TFieldColours& colours = field.Small ? table.SmallFields : table.OtherFields;
        // The fonts in kFields carry no colour, since all themes share that static table. The
        // theme's colours go into the copies held by look.
        TThemeBuilder::TValueEditLook look{field.FontA, field.FontB, colours.Inactive};
        look.FontA.Color = colours.A;
        look.FontB.Color = colours.B;
        builder.AddValueEdit(field.Name, Picture("VALUEEDITDEFAULTOFF") + field.Size,
                             Picture("VALUEEDITDEFAULTON") + field.Size, look, table.FieldShading);
    }
}

// The fonts carry no colour because AddButton sets the text colours of both faces itself and would
// overwrite one given here.
void AddButtons(TThemeBuilder& builder, const TThemeTable& table) {
    builder.AddButton("Small Default Button", Picture("BUTTONDEFAULTOFFSMALL"),
                      Picture("BUTTONDEFAULTONSMALL"), {"Small Fonts", 7}, {"Small Fonts", 7},
                      table.ButtonShading);
    builder.AddButton("Medium Default Button", Picture("BUTTONDEFAULTOFF"), Picture("BUTTONDEFAULTON"),
                      {"Trebuchet Ms", 8, fsBold | fsUnderline}, {"Arial", 8, fsBold}, table.ButtonShading);
    builder.AddButton("Big Default Button", Picture("BUTTONDEFAULTOFFBIG"), Picture("BUTTONDEFAULTONBIG"),
                      {"Arial", 9, fsBold}, {"Verdana", 9}, table.ButtonShading);
}

} // namespace

// Reads nothing from the theme table, which is what keeps these entries alike in each theme.
// Within a kind the calls run from small to big.
void AddStandardEntries(TThemeBuilder& Builder) {
    // A colour is the fourth value of a font, after the style, so a plain font with a colour needs
    // a 0 for the style, as in {"Small Fonts", 7, 0, kCaption}.
    constexpr TColor kCaption = Grey(204), kWhite = Grey(255), kPointer = Grey(221);
    // The 2 is the width of the pointer and kPointer its colour.
    Builder.AddKnob("Small Default Knob", Picture("KNOBDEFAULTSMALL"), {"Small Fonts", 7, 0, kCaption}, 2,
                    kPointer);
    Builder.AddKnob("Default Knob", Picture("KNOBDEFAULT"), {"Trebuchet Ms", 8, 0, kCaption}, 2, kPointer);
    Builder.AddKnob("Big Default Knob", Picture("KNOBDEFAULTBIG"), {"Trebuchet Ms", 8, fsBold, kCaption}, 2,
                    kPointer);

    // Vertical and horizontal faders go into separate lists of the theme, so both rounds can use
    // the same entry names. Only the picture differs: the small fader takes
    // SPTHEMESILVER_SLIDERDEFAULTVSMALL in the first round and SPTHEMESILVER_SLIDERDEFAULTHSMALL
    // in the second.
    for (bool vertical : {true, false}) {
        const std::string v = vertical ? "V" : "H";
        Builder.AddSlider("Small Default Fader", Picture("SLIDERDEFAULT") + v + "SMALL", vertical,
                          {"Small Fonts", 7}, {"Small Fonts", 7});
        Builder.AddSlider("Medium Default Fader", Picture("SLIDERDEFAULT") + v, vertical, {"Arial", 8},
                          {"Small Fonts", 7});
        Builder.AddSlider("Big Default Fader", Picture("SLIDERDEFAULT") + v + "BIG", vertical,
                          {"Arial", 8, fsBold}, {"Arial", 8});
    }

    // The first picture and font are for the off state, the second for the on state. The off text
    // keeps the colour its style already has, while AddSwitch sets the on text to a grey.
    Builder.AddSwitch("Small Default Switch", Picture("SWITCHDEFAULTOFFSMALL"),
                      Picture("SWITCHDEFAULTONSMALL"), {"Small Fonts", 7}, {"Small Fonts", 7});
    Builder.AddSwitch("Medium Default Switch", Picture("SWITCHDEFAULTOFF"), Picture("SWITCHDEFAULTON"),
                      {"Trebuchet Ms", 8}, {"Arial", 8});
    Builder.AddSwitch("Big Default Switch", Picture("SWITCHDEFAULTOFFBIG"), Picture("SWITCHDEFAULTONBIG"),
                      {"Arial", 9, fsBold}, {"Verdana", 9});

    // A label has one picture, which the builder tiles, and one font, which goes to the other
    // style.
    Builder.AddLabel("Default Small Label", Picture("LABELDEFAULTSMALL"),
                     {"Trebuchet Ms", 9, fsBold, kCaption});
    Builder.AddLabel("Default Label", Picture("LABELDEFAULT"), {"Trebuchet Ms", 14, fsBold, kCaption});
    Builder.AddLabel("Default Big Label", Picture("LABELDEFAULTBIG"), {"Trebuchet Ms", 22, fsBold, kCaption});

    // LEDs and meters have a single font, so its colour is given here.
    Builder.AddLED("Small Default Led", Picture("LEDDEFAULTSMALL"), {"Small Fonts", 7, 0, kWhite});
    Builder.AddLED("Medium Default Led", Picture("LEDDEFAULT"), {"Arial", 8, 0, kWhite});
    Builder.AddLED("Big Default Led", Picture("LEDDEFAULTBIG"), {"Trebuchet Ms", 9, fsBold, kWhite});

    // Direction and size are joined to the name as for the faders, and the builder again keeps the
    // two directions in separate lists.
    for (bool vertical : {true, false}) {
        const std::string v = vertical ? "V" : "H";
        Builder.AddVUMeter("Small Default VU", Picture("VUDEFAULT") + v + "SMALL", vertical,
                           {"Small Fonts", 7, 0, kWhite});
        Builder.AddVUMeter("Medium Default VU", Picture("VUDEFAULT") + v, vertical, {"Arial", 8, 0, kWhite});
        Builder.AddVUMeter("Big Default VU", Picture("VUDEFAULT") + v + "BIG", vertical,
                           {"Trebuchet Ms", 9, fsBold, kWhite});
    }
}

void BuildDefaultThemes() {
    if (gDefaultThemesBuilt)
        return;
    // Set before the work starts, so a call made while the themes are being built returns at once
    // too. InitSPThemes clears it again; FreeSPThemes doesn't.
    gDefaultThemesBuilt = true;
    // Lives outside the loop so that all five builders share it and a picture used by several
    // themes is loaded once.
    TThemePictures pictures;
    for (const TThemeTable& table : ThemeTables()) {
        auto theme = std::make_unique<TSPTheme>();
        theme->SetName(table.Name);
        // The builder works on the theme itself, so the theme is moved into the list only after
        // the last entry is in.
        TThemeBuilder builder(*theme, pictures);
        for (const TSurface& surface : table.Surfaces)
            builder.AddSurface(surface);
        AddValueEdits(builder, table);
        AddButtons(builder, table);
        AddStandardEntries(builder);
        gSPThemes->AddTheme(std::move(theme));
    }
}
