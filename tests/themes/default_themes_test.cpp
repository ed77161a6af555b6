/*
 * Checks the five built-in themes that the fixture has ready: their order and names, the number
 * and kind of entries in each control list, and the colours and contrasts of chosen styles. Some
 * tests also draw a control into a blank image, to compare the rectangle it takes and its pixels
 * with the expected ones. Themes and entries are addressed by index, so a change in their order
 * breaks many of these expectations at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "theme_fixture.h"
#include "themes/default_themes.h"
#include "themes/theme_drawing.h"

using DefaultThemesTest = ThemesTest;

namespace {

std::vector<std::string> Names(const TSPThemeControlList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.GetEntry(i)->Name);
    return names;
}

} // namespace

TEST_F(DefaultThemesTest, StartUpBuildsTheFiveThemesInOrderOnlyOnce) {
    const std::vector<std::string> expected{"Legacy Plovera Theme", "Gray Plovera Theme",
                                            "Gray Plovera Theme 2", "Teal Plovera Theme",
                                            "Blue Plovera Theme"};
    // Stops the test when the count is off, because the loop below reads all five themes by index.
    ASSERT_EQ(gSPThemes->Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Theme(i).Name, expected[i]);
    // The list is already full here; a second build must neither append to it nor empty it.
    BuildDefaultThemes();
    EXPECT_EQ(gSPThemes->Count(), 5);
}

TEST_F(DefaultThemesTest, EveryThemeHasItsEntriesAndNoEnvelopesOrScopes) {
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(Theme(t).Name);
        // Held by reference, since the check of each list's Theme pointer below compares
        // addresses: a copy would have another one.
        const TSPTheme& theme = Theme(t);
        const struct {
            const TSPThemeControlList* list;
            int count;
        } lists[] = {{theme.Surfaces.get(), 9},  {theme.ValueEdits.get(), 6}, {theme.Buttons.get(), 3},
                     {theme.Knobs.get(), 3},     {theme.VFaders.get(), 3},    {theme.HFaders.get(), 3},
                     {theme.Switches.get(), 3},  {theme.Labels.get(), 3},     {theme.LEDs.get(), 3},
                     {theme.VVUMeters.get(), 3}, {theme.HVUMeters.get(), 3},  {theme.Envelopes.get(), 0},
                     {theme.Scopes.get(), 0}};
        for (const auto& l : lists) {
            EXPECT_EQ(l.list->Count(), l.count);
            EXPECT_EQ(l.list->Theme, &theme);
        }
        EXPECT_EQ(
            Names(*theme.VFaders),
            (std::vector<std::string>{"Small Default Fader", "Medium Default Fader", "Big Default Fader"}));
        // Both fader lists bear the same names, so a name alone does not tell the direction; the
        // Horizontal flag checked below does.
        EXPECT_EQ(Names(*theme.HFaders), Names(*theme.VFaders));
        EXPECT_EQ(Names(*theme.ValueEdits),
                  (std::vector<std::string>{"Small ValueEdit", "Wide Small ValueEdit", "Medium ValueEdit",
                                            "Wide Medium ValueEdit", "Big ValueEdit", "Wide Big ValueEdit"}));
        // Faders and knobs share the IsSlider flag, and it is what tells them apart here; likewise
        // Horizontal is all that is checked to differ between the two kinds of meters.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(theme.Knobs->Get(i)->IsSlider);
            EXPECT_TRUE(theme.VFaders->Get(i)->IsSlider);
            EXPECT_FALSE(theme.VFaders->Get(i)->Horizontal);
            EXPECT_TRUE(theme.HFaders->Get(i)->Horizontal);
            EXPECT_TRUE(theme.LEDs->Get(i)->IsLED);
            EXPECT_FALSE(theme.VVUMeters->Get(i)->Horizontal);
            EXPECT_TRUE(theme.HVUMeters->Get(i)->Horizontal);
        }
    }
}

TEST_F(DefaultThemesTest, StandardControlsTakeTheSizeOfOneFrameOfTheirStrips) {
    for (int t = 0; t < 5; ++t) {
        SCOPED_TRACE(Theme(t).Name);
        const struct {
            const TSPThemeFader* fader;
            int frames;
            QSize size;
        } cases[] = {{Theme(t).Knobs->Get(1), 48, {30, 30}},
                     {Theme(t).HFaders->Get(2), 48, {192, 36}},
                     {Theme(t).VFaders->Get(0), 48, {12, 64}}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.fader->Name);
            // The picture is a strip of 48 frames, and the control must take the size of a single
            // one, not of the whole strip.
            EXPECT_EQ(c.fader->StyleA->FrameCount, c.frames);
            QImage image = BlankImage(300, 200);
            QPainter painter(&image);
            // Starts as 1 x 1 so that the final size can only come from the drawing call, which
            // keeps the corner and moves the right and bottom edges. For the knob of 30 x 30, {10,
            // 20, 11, 21} becomes {10, 20, 40, 50}.
            TRect r{10, 20, 11, 21}, painted;
            DrawThemeFader(*c.fader, painter, r, 0.5, "", "", painted);
            EXPECT_EQ((TRect{10, 20, 10 + c.size.width(), 20 + c.size.height()}), r);
            EXPECT_EQ(painted, r);
        }
    }
    EXPECT_EQ(Theme(0).Knobs->Get(1)->Name, "Default Knob");
}

TEST_F(DefaultThemesTest, ActiveValueFieldsAreTheFieldColourScaledByTheThemesFactor) {
    // One colour for each of the themes 1 to 4, hence the index t - 1 below. Theme 0 has its own
    // checks after the loop, as not all of its fields ignore their picture.
    const TColor expected[] = {RGBColor(255, 255, 255), RGBColor(255, 255, 255), RGBColor(86, 102, 118),
                               RGBColor(174, 174, 214)};
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(Theme(t).Name);
        for (int i = 0; i < 6; ++i) {
            const TSPThemeControl& field = *Theme(t).ValueEdits->GetEntry(i);
            EXPECT_EQ(field.StyleB->Color, expected[t - 1]);
            EXPECT_TRUE(field.StyleA->IgnorePicture);
            EXPECT_TRUE(field.StyleB->IgnorePicture);
            EXPECT_EQ(field.StyleA->FrameWidth, 0) << "value fields draw no frame";
            // A style that ignores its picture must still have the bitmap loaded.
            ASSERT_NE(field.StyleA->Bitmap, nullptr) << "the picture still sizes the field";
        }
    }
    // The legacy theme draws its fields from pictures: dark text on the small ones, white and
    // green on the others.
    const TSPThemeValueEdits& legacy = *Theme(0).ValueEdits;
    // By the order of names checked above, entry 0 is the small field, 2 the medium one and 5 the
    // wide big one.
    EXPECT_EQ(legacy.Get(0)->StyleB->Font.Color, RGBColor(17, 17, 17));
    EXPECT_EQ(legacy.Get(5)->StyleB->Font.Color, clWhite);
    EXPECT_EQ(legacy.Get(5)->StyleB->InactiveTextColor, RGBColor(0, 136, 0));
    EXPECT_FALSE(legacy.Get(2)->StyleB->IgnorePicture);
}

TEST_F(DefaultThemesTest, ShadedButtonsAreDrawnFromColoursInThePicturesSize) {
    const TSPThemeControl& button = *Theme(1).Buttons->GetEntry(1);
    const TSPThemeControlStyle& up = *button.StyleA;
    const TSPThemeControlStyle& down = *button.StyleB;
    EXPECT_EQ(button.Name, "Medium Default Button");
    EXPECT_EQ(up.Color, RGBColor(182, 182, 192));
    EXPECT_EQ(up.GradientContrast, 16);
    EXPECT_EQ(up.BevelContrast, 10);
    EXPECT_TRUE(up.IgnorePicture);
    EXPECT_EQ(down.Color, RGBColor(245, 245, 255));
    // The pressed style has the same contrasts as the raised one with the sign turned, so light
    // and shade change sides.
    EXPECT_EQ(down.GradientContrast, -16);
    EXPECT_EQ(down.BevelContrast, -10);
    EXPECT_TRUE(down.IgnorePicture);

    QImage image = BlankImage(100, 40);
    QPainter painter(&image);
    TRect r{5, 5, 6, 6}, painted;
    DrawThemeToggle(button, painter, r, false, "", "", painted);
    // Ends the painting before the image's pixels are read.
    painter.end();
    // TRect holds edges and QRect a size: 61 - 5 gives the width 56 and 21 - 5 the height 16. The
    // right and bottom edges lie outside, so the last column drawn is 60 and the last row 20, the
    // ones probed below.
    EXPECT_EQ(r, (TRect{5, 5, 61, 21}));
    EXPECT_EQ(Drawn(image), QRect(5, 5, 56, 16));
    // A bevel of 10 on (182, 182, 192): lit at the top and left, shaded at the bottom and right.
    EXPECT_EQ(PixelAt(image, 30, 5), RGBColor(200, 200, 211));
    // The expected values fit a change of ten percent, rounded: 182 * 1.1 = 200.2 gives 200 and
    // 192 * 1.1 = 211.2 gives 211; on the shaded sides 182 * 0.9 = 163.8 gives 164 and 192 * 0.9 =
    // 172.8 gives 173.
    EXPECT_EQ(PixelAt(image, 5, 12), RGBColor(200, 200, 211));
    EXPECT_EQ(PixelAt(image, 30, 20), RGBColor(164, 164, 173));
    EXPECT_EQ(PixelAt(image, 60, 12), RGBColor(164, 164, 173));
    // Row 6 is the first one below the lit edge, and already two steps darker than the colour
    // itself.
    EXPECT_EQ(PixelAt(image, 30, 6), RGBColor(180, 180, 190)) << "the gradient darkens from the colour down";
}

TEST_F(DefaultThemesTest, SurfacesFollowTheirThemesTables) {
    // Samples from all five themes, with plain, rising and falling gradients, rather than every
    // surface.
    const struct {
        int theme, index;
        const char* name;
        TColor color;
        int gradient, bevel;
        TColor caption;
        const char* picture;
    } cases[] = {
        {0, 3, "Medium Gray Tiles", RGBColor(51, 51, 51), 0, 0, RGBColor(204, 204, 204),
         "SPTHEMESILVER_SURFACEDEFAULT.gif"},
        {0, 7, "Lighter Light", RGBColor(120, 120, 120), 0, 0, clBlack, ""},
        {1, 2, "Background Surface", RGBColor(69, 69, 69), 30, 10, RGBColor(221, 221, 221), ""},
        {2, 4, "Osc Surface 2", RGBColor(68, 68, 68), 0, 0, RGBColor(221, 221, 221),
         "SPTHEMESILVER_SURFACELIGHT.gif"},
        {3, 4, "Osc Surface 2", RGBColor(75, 85, 95), -67, 16, RGBColor(221, 221, 221), ""},
        {4, 1, "Default Surface 2", RGBColor(60, 70, 100), -50, 20, RGBColor(204, 204, 204), ""},
    };
    for (const auto& c : cases) {
        const TSPThemeControl& surface = *Theme(c.theme).Surfaces->GetEntry(c.index);
        SCOPED_TRACE(Theme(c.theme).Name + " " + surface.Name);
        EXPECT_EQ(surface.Name, c.name);
        EXPECT_EQ(surface.StyleA->Color, c.color);
        EXPECT_EQ(surface.StyleA->GradientContrast, c.gradient);
        EXPECT_EQ(surface.StyleA->BevelContrast, c.bevel);
        // A surface spreads its settings over both styles: fill, contrasts and picture are read
        // from StyleA, the caption's font from StyleB.
        EXPECT_EQ(surface.StyleB->Font.Color, c.caption);
        EXPECT_EQ(surface.StyleB->Font.Name, "Trebuchet Ms");
        EXPECT_EQ(surface.StyleA->PictureName, c.picture);
        EXPECT_TRUE(surface.StyleA->TileHorz && surface.StyleA->TileVert);
    }
}
