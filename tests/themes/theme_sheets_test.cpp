// One sheet per built-in theme with every kind of entry drawn, for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "theme_fixture.h"
#include "themes/theme_drawing.h"

namespace {

using ThemeSheetsTest = ThemesTest;

// The sheet's size in pixels, used for the image, for the panel and as the limits in Check. The
// positions in DrawSheet are fixed numbers chosen within it.
constexpr int kWidth = 820;
constexpr int kHeight = 900;

// Draws the entries of one theme and checks that everything stays on the sheet.
class TSheet {
public:
    explicit TSheet(QImage& image) : FPainter(&image) {}

    // Right and bottom may equal the sheet's size, since they are edges and not the last pixel. A
    // failure is recorded and drawing goes on, so the sheet is still finished and saved.
    void Check(const TRect& painted) {
        EXPECT_GE(painted.Left, 0);
        EXPECT_GE(painted.Top, 0);
        EXPECT_LE(painted.Right, kWidth);
        EXPECT_LE(painted.Bottom, kHeight);
    }

    QPainter& Painter() { return FPainter; }

private:
    // Ends with the sheet when DrawSheet returns, so painting is over before the test saves the
    // image.
    QPainter FPainter;
};

// Places each kind of entry in its own area by fixed steps. The surfaces come first, then the
// panel, because the controls are drawn over it.
void DrawSheet(TSPTheme& theme, QImage& image) {
    TSheet sheet(image);
    QPainter& p = sheet.Painter();

    // The nine surfaces with their names.
    for (int i = 0; i < 9; ++i) {
        // Five surfaces to a row. Surface 7 lands in column 2 of row 1, which gives left 330, top
        // 90, right 480 and bottom 160.
        TRect r{10 + (i % 5) * 160, 10 + (i / 5) * 80, 160 + (i % 5) * 160, 80 + (i / 5) * 80};
        theme.Surfaces->GetEntry(i)->Paint(p, r, theme.Surfaces->GetEntry(i)->Name);
        sheet.Check(r);
    }
    // The controls stand on the theme's first surface.
    TRect panel{0, 170, kWidth, kHeight};
    theme.Surfaces->GetEntry(0)->StyleA->PaintBackground(p, panel);

    // The texts belong to the values i * 0.5 passed below.
    const char* positions[] = {"0", "0.5", "1"};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            // Just the corner is given here. The area really covered comes back in painted, and
            // that is what gets checked.
            TRect r{30 + (k * 3 + i) * 80, 210, 0, 0}, painted;
            DrawThemeFader(*theme.Knobs->Get(k), p, r, i * 0.5, positions[i], "Knob", painted);
            sheet.Check(painted);
        }
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            TRect r{30 + (k * 3 + i) * 60, 320, 0, 0}, painted;
            DrawThemeFader(*theme.VFaders->Get(k), p, r, i * 0.5, positions[i], "Level", painted);
            sheet.Check(painted);
        }
    for (int k = 0; k < 3; ++k) {
        TRect r{580, 320 + k * 60, 0, 0}, painted;
        // The value goes 0.25, 0.5, 0.75, while the text stays the same.
        DrawThemeFader(*theme.HFaders->Get(k), p, r, 0.25 + 0.25 * k, "50 %", "Pan", painted);
        sheet.Check(painted);
    }
    // Each further switch gets more room: the "On" copy stands 30, 42 or 60 pixels right of the
    // "Off" one, so the last starts at 700 + 60 = 760.
    const int switchLeft[] = {540, 610, 700};
    const int switchStep[] = {30, 42, 60};
    for (int k = 0; k < 3; ++k)
        for (bool on : {false, true}) {
            TRect r{switchLeft[k] + (on ? switchStep[k] : 0), 580, 0, 0}, painted;
            DrawThemeSwitch(*theme.Switches->GetEntry(k), p, r, on, on ? "On" : "Off", painted);
            sheet.Check(painted);
        }
    const char* labels[] = {"Small Label", "Label", "Big Label"};
    for (int k = 0; k < 3; ++k) {
        TRect r{30, 580 + k * 40, 300, 612 + k * 40};
        theme.Labels->GetEntry(k)->Paint(p, r, labels[k]);
        sheet.Check(r);
    }
    for (int k = 0; k < 6; ++k)
        for (bool active : {false, true}) {
            // Six fields below each other, inactive at 330 and active at 430.
            TRect r{330 + (active ? 100 : 0), 580 + k * 40, 0, 0}, painted;
            DrawThemeToggle(*theme.ValueEdits->GetEntry(k), p, r, active, "", active ? "-12.5" : "3.0",
                            painted);
            sheet.Check(painted);
        }
    for (int k = 0; k < 3; ++k)
        for (bool down : {false, true}) {
            TRect r{560 + (down ? 100 : 0), 700 + k * 40, 0, 0}, painted;
            DrawThemeToggle(*theme.Buttons->GetEntry(k), p, r, down, "", "Apply", painted);
            sheet.Check(painted);
        }
    DrawNoThemeControl(p, {30, 840, 200, 870});
}

} // namespace

// Each theme gets a fresh image, and its index in the file name keeps the pictures apart.
TEST_F(ThemeSheetsTest, EveryThemeDrawsASheetOfAllItsEntries) {
    for (int t = 0; t < gSPThemes->Count(); ++t) {
        SCOPED_TRACE(Theme(t).Name);
        QImage image = BlankImage(kWidth, kHeight);
        DrawSheet(Theme(t), image);
        SaveTestPicture(image, "theme_sheet_" + std::to_string(t));
    }
}
