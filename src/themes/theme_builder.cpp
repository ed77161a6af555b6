/*
 * Turns short descriptions of controls into theme entries. Each Add method makes an entry, gives
 * its styles their pictures, fonts and colours, and moves it into the matching list of FTheme,
 * after which the local pointer is empty. Pictures come by resource name from a cache that several
 * builders can share; when there is none for a name, the style goes without and the entry is added
 * all the same. The two styles mean different things by control: off and on for a switch, up and
 * down for a button, inactive and active for a value edit.
 */
#include "themes/theme_builder.h"

#include "controls/bitmap_helpers.h"
#include "controls/font_helpers.h"
#include "controls/shade_routines.h"
#include "themes/sp_themes.h"

namespace {

void SetFont(TSPThemeControlStyle& style, const TThemeFont& font) {
    style.Font.Name = font.Name;
    style.Font.Size = font.Size;
    style.Font.Style = font.Style;
    // A font without a colour leaves the style's text colour as it was.
    if (font.Color)
        style.Font.Color = *font.Color;
}

// Runs Change on Style inside one update.
template <class Change> void Update(TSPThemeControlStyle& style, Change change) {
    style.BeginUpdate();
    change(style);
    style.EndUpdate();
}

} // namespace

// Remembers each result, a null one included, so a name is loaded only once. The cache keeps the
// ownership of the picture.
const TPicture* TThemePictures::Find(const std::string& ResName) {
    auto found = FLoaded.find(ResName);
    if (found == FLoaded.end())
        found = FLoaded.emplace(ResName, LoadPictureFromRCData(ResName, "gif")).first;
    return found->second.get();
}

void TThemeBuilder::LoadPicture(TSPThemeControlStyle& Style, const std::string& ResName) {
    // The cache is asked for the bare name; the style is given the name with ".gif" added.
    if (const TPicture* picture = FPictures.Find(ResName))
        Style.TakePicture(*picture, ResName + ".gif");
}

void TThemeBuilder::AddKnob(const std::string& Name, const std::string& Picture, const TThemeFont& Font,
                            std::int32_t PointerWidth, TColor PointerColor) {
    auto knob = NewThemeEntry<TSPThemeFader>();
    knob->SetName(Name);
    knob->SetIsSlider(false); // the knob look of the constructor stays
    Update(*knob->StyleA, [&](TSPThemeControlStyle& a) {
        LoadPicture(a, Picture);
        SetFont(a, Font);
    });
    knob->SetPointerColor(PointerColor);
    knob->SetPointerWidth(PointerWidth);
    // Taken before the move, because knob is empty afterwards. The style itself lives on in the
    // entry, so its frame count can still be set through the reference.
    TSPThemeControlStyle& a = *knob->StyleA;
    FTheme.Knobs->AddEntry(std::move(knob));
    a.SetFrameCount(48);
}

void TThemeBuilder::AddSlider(const std::string& Name, const std::string& Picture, bool Vertical,
                              const TThemeFont& FontA, const TThemeFont& FontB) {
    auto slider = NewThemeEntry<TSPThemeFader>();
    slider->SetName(Name);
    slider->SetIsSlider(true);
    slider->SetHorizontal(!Vertical);
    // Runs before the styles are filled, so that the picture, fonts and alignment set below stand
    // over the defaults.
    slider->SetDefaults();
    Update(*slider->StyleA, [&](TSPThemeControlStyle& a) {
        LoadPicture(a, Picture);
        a.SetFrameCount(48);
        SetFont(a, FontA);
        if (!Vertical) { // the caption left of the slider
            // Alignment 0 is the low edge, 1 the middle and 2 the high edge, the same values that
            // AlignedStart reads for pictures.
            a.SetHAlign(0);
            a.SetVAlign(1);
        }
    });
    Update(*slider->StyleB, [&](TSPThemeControlStyle& b) {
        SetFont(b, FontB);
        if (!Vertical) { // the value right of the slider
            b.SetHAlign(2);
            b.SetVAlign(1);
        }
    });
    (Vertical ? FTheme.VFaders : FTheme.HFaders)->AddEntry(std::move(slider));
}

void TThemeBuilder::AddSwitch(const std::string& Name, const std::string& Off, const std::string& On,
                              const TThemeFont& FontA, const TThemeFont& FontB) {
    auto entry = NewThemeEntry<TSPThemeSwitch>();
    entry->SetName(Name);
    Update(*entry->StyleA, [&](TSPThemeControlStyle& a) {
        LoadPicture(a, Off);
        SetFont(a, FontA);
    });
    Update(*entry->StyleB, [&](TSPThemeControlStyle& b) {
        LoadPicture(b, On);
        SetFont(b, FontB);
        // Set after SetFont, so this grey wins over a colour given in FontB.
        b.Font.Color = RGBColor(204, 204, 204);
    });
    FTheme.Switches->AddEntry(std::move(entry));
}

void TThemeBuilder::AddLabel(const std::string& Name, const std::string& Picture, const TThemeFont& Font) {
    auto label = NewThemeEntry<TSPThemeLabel>();
    label->SetName(Name);
    Update(*label->StyleA, [&](TSPThemeControlStyle& a) {
        LoadPicture(a, Picture);
        // Tiled both ways, the picture covers a label of any size. The text's font goes to style B
        // below.
        a.SetTileHorz(true);
        a.SetTileVert(true);
    });
    Update(*label->StyleB, [&](TSPThemeControlStyle& b) { SetFont(b, Font); });
    FTheme.Labels->AddEntry(std::move(label));
}

void TThemeBuilder::AddLED(const std::string& Name, const std::string& Picture, const TThemeFont& Font) {
    auto led = NewThemeEntry<TSPThemeVUMeter>();
    led->SetName(Name);
    led->SetIsLED(true);
    Update(*led->StyleA, [&](TSPThemeControlStyle& a) {
        LoadPicture(a, Picture);
        SetFont(a, Font);
        a.SetFrameCount(10);
        a.SetTransparent(true);
    });
    FTheme.LEDs->AddEntry(std::move(led));
}

void TThemeBuilder::AddVUMeter(const std::string& Name, const std::string& Picture, bool Vertical,
                               const TThemeFont& Font) {
    auto meter = NewThemeEntry<TSPThemeVUMeter>();
    meter->SetName(Name);
    meter->SetIsLED(false);
    meter->SetHorizontal(!Vertical);
    Update(*meter->StyleA, [&](TSPThemeControlStyle& a) {
        LoadPicture(a, Picture);
        a.SetFrameCount(25);
        SetFont(a, Font);
    });
    (Vertical ? FTheme.VVUMeters : FTheme.HVUMeters)->AddEntry(std::move(meter));
}

void TThemeBuilder::AddValueEdit(const std::string& Name, const std::string& Inactive,
                                 const std::string& Active, const TValueEditLook& Look,
                                 const std::optional<TFieldShading>& Shading) {
    auto field = NewThemeEntry<TSPThemeValueEdit>();
    field->SetName(Name);
    Update(*field->StyleA, [&](TSPThemeControlStyle& a) {
        LoadPicture(a, Inactive);
        SetFont(a, Look.FontA);
        // The picture is loaded in either case. IgnorePicture makes PaintBackground leave it out,
        // so that the gradient and the bevel show instead.
        if (Shading) {
            a.SetColor(Shading->Field);
            a.GradientContrast = Shading->Gradient;
            a.BevelContrast = Shading->Bevel;
            a.IgnorePicture = true;
        }
    });
    Update(*field->StyleB, [&](TSPThemeControlStyle& b) {
        LoadPicture(b, Active);
        SetFont(b, Look.FontB);
        b.SetInactiveTextColor(Look.InactiveText);
        if (Shading) {
            b.IgnorePicture = true;
            // The active field has the inactive one's colour scaled by Factor, 1.6 in the teal
            // theme. The bevel is set for style A only.
            b.SetColor(ScaleColor(Shading->Field, Shading->Factor));
            b.GradientContrast = Shading->Gradient;
        }
    });
    FTheme.ValueEdits->AddEntry(std::move(field));
}

void TThemeBuilder::AddButton(const std::string& Name, const std::string& Up, const std::string& Down,
                              const TThemeFont& FontA, const TThemeFont& FontB,
                              const std::optional<TButtonShading>& Shading) {
    auto button = NewThemeEntry<TSPThemeButton>();
    button->SetName(Name);
    // Up is drawn in light text and shaded as given, down in dark text with the shading negated.
    const auto face = [&](TSPThemeControlStyle& style, const std::string& picture, const TThemeFont& font,
                          TColor text, TColor inactiveText, bool down) {
        Update(style, [&](TSPThemeControlStyle& s) {
            LoadPicture(s, picture);
            SetFont(s, font);
            // These follow SetFont so that the colours of the face win over one given in the font.
            s.Font.Color = text;
            s.SetInactiveTextColor(inactiveText);
            if (Shading) {
                // Gradient 16 and bevel 10 stay so for the up face and become -16 and -10 for the
                // down face. A negative bevel swaps the lighter and the darker edge in
                // PaintBackground, which makes the button look pressed.
                const int sign = down ? -1 : 1;
                s.IgnorePicture = true;
                s.FrameWidth = 1;
                s.SetColor(down ? Shading->Down : Shading->Up);
                s.GradientContrast = static_cast<std::int16_t>(sign * Shading->Gradient);
                s.BevelContrast = static_cast<std::int16_t>(sign * Shading->Bevel);
            }
        });
    };
    face(*button->StyleA, Up, FontA, RGBColor(238, 238, 238), RGBColor(221, 221, 221), false);
    face(*button->StyleB, Down, FontB, RGBColor(68, 68, 68), RGBColor(51, 51, 51), true);
    FTheme.Buttons->AddEntry(std::move(button));
}

void TThemeBuilder::AddSurface(const TSurfaceLook& Look) {
    auto surface = NewThemeEntry<TSPThemeSurface>();
    surface->SetName(Look.Name);
    Update(*surface->StyleA, [&](TSPThemeControlStyle& a) {
        a.SetColor(Look.Color);
        a.FrameWidth = 1;
        a.SetTileHorz(true);
        a.SetTileVert(true);
        a.SetNoBackground(false);
        // Surfaces made by Shaded bring no frame colours, and the style keeps those it has; their
        // bevel decides the edges when they are painted.
        if (Look.Light)
            a.SetFrameLightColor(*Look.Light);
        if (Look.Dark)
            a.SetFrameDarkColor(*Look.Dark);
        a.GradientContrast = Look.Gradient;
        a.BevelContrast = Look.Bevel;
        // A surface without a picture is drawn from its colour, gradient and frame alone.
        if (Look.Picture)
            LoadPicture(a, Look.Picture);
    });
    Update(*surface->StyleB, [&](TSPThemeControlStyle& b) {
        SetFont(b, {"Trebuchet Ms", 9, fsBold, RGBColor(221, 221, 221)});
        // The caption colour of the surface replaces the one that came with the font.
        b.Font.Color = Look.Caption;
    });
    FTheme.Surfaces->AddEntry(std::move(surface));
}
