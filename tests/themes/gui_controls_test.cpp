#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "themes/theme_control.h"
#include "themes/theme_gui_faders.h"

namespace {

using GuiControls = GuiTreeTest;

TEST_F(GuiControls, AFaderShowsItsValueWithTwoDecimalsUnlessItsOwnerGivesTheText) {
    auto* fader = new TSPThemeGUIFader(body.get());
    float value = 0;
    Bind(*fader, value);
    for (const auto& [v, text] :
         {std::pair{0.5f, "0.50"}, {1.0f / 3, "0.33"}, {1.0f, "1.00"}, {0.0f, "0.00"}}) {
        value = v;
        EXPECT_EQ(fader->ValueText(), text);
    }
    fader->OnGetValueText = [](TSPThemeGUIControl&, std::string& text, float v) {
        text = v > 0.5f ? "loud" : "soft";
    };
    EXPECT_EQ(fader->ValueText(), "soft");
}

TEST_F(GuiControls, ASwitchIsOnFromAValueThatRoundsToOneAndItsFieldAlwaysSaysSo) {
    auto* toggle = new TSPThemeGUISwitch(body.get());
    float value = 0;
    Bind(*toggle, value);
    toggle->IsValueEdit = true;
    toggle->ShowValue = false;
    toggle->SPUpdate();
    EXPECT_TRUE(toggle->ShowValue);
    EXPECT_EQ(toggle->SPThemeControl()->Name, "Small ValueEdit");
    for (const auto& [v, on] :
         {std::pair{0.0f, false}, {0.5f, false}, {0.51f, true}, {1.5f, true}, {2.0f, true}}) {
        value = v;
        EXPECT_EQ(toggle->IsOn(), on) << v;
        EXPECT_EQ(toggle->ValueText(), on ? "On" : "Off") << v;
    }
}

// The knob's caption sits centred above it by default; with HAlign 0 it moves left of the knob
// and ends 3 pixels before it (2 from the caption's place plus the pixel the texts keep around
// the knob).
TEST_F(GuiControls, AKnobsCaptionAlignmentMovesItsCaption) {
    float value = 0.5f;
    auto* knob = new TSPThemeGUIFader(body.get());
    Bind(*knob, value);
    knob->Left = 150;
    knob->Top = 80;
    knob->Caption = "Drive";
    knob->ShowValue = false;
    knob->SPUpdate();
    auto captionInk = [&] {
        body->Invalidate(false, true, std::nullopt, false);
        // Inside the body's frame, in the rows above the knob.
        const QImage& buffer = body->GetBufferDC();
        const QRect strip(2, knob->AbsTop - 20, buffer.width() - 4, 20);
        return Drawn(buffer.copy(strip), RGBColor(51, 51, 51)).translated(strip.topLeft());
    };
    const QRect above = captionInk();
    const TRect bounds = knob->BoundsRect();
    EXPECT_NEAR(above.center().x(), (bounds.Left + bounds.Right) / 2, 2);

    knob->HAlign = 0;
    const QRect left = captionInk();
    EXPECT_LE(left.right(), bounds.Left - 4);
    EXPECT_GE(left.right(), bounds.Left - 7);
    EXPECT_GT(left.width(), 15);
    EXPECT_EQ(knob->SPThemeControl()->StyleA->HAlign, 1) << "the style's own alignment is kept";
}

} // namespace
