#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "themes/theme_gui_faders.h"
#include "themes/theme_gui_meter.h"

namespace {

using GuiCompose = GuiTreeTest;

// Whether a and b hold the same pixels outside Rect (everywhere when Rect is empty).
bool SameOutside(const QImage& a, const QImage& b, const QRect& rect = {}) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!rect.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

TSPThemeGUIFader* Knob(TSPThemeGUIControl* panel, int left, int top, float& value) {
    auto* knob = new TSPThemeGUIFader(panel);
    knob->Left = static_cast<std::int16_t>(left);
    knob->Top = static_cast<std::int16_t>(top);
    knob->Caption = "Gain";
    knob->OnGetValue = [&value](TSPThemeGUIControl&, float& v) { v = value; };
    knob->SPUpdate();
    return knob;
}

TEST_F(GuiCompose, APartialRedrawRepaintsOnlyWhatTheControlCovers) {
    float value = 0.1f, other = 0.9f;
    TSPThemeGUIFader* knob = Knob(body.get(), 40, 60, value);
    TSPThemeGUIFader* neighbour = Knob(body.get(), 160, 60, other);
    host->Repaint();
    const QImage before = host->Screen.copy();
    const TRect covered = knob->PaintRect;
    ASSERT_GT(RectWidth(covered), 30);

    value = 0.9f;
    knob->PostRedraw(false);
    ASSERT_EQ(Deliver(), 1u);
    ASSERT_EQ(host->Painted.size(), 1u);
    EXPECT_EQ(host->Painted[0], UnionRect(covered, knob->PaintRect));
    EXPECT_TRUE(SameOutside(before, host->Screen, ToQRect(knob->PaintRect)));
    EXPECT_FALSE(SameOutside(before, host->Screen));
    // The knob now looks as its neighbour at the same value does.
    const QRect mine(knob->AbsLeft, knob->AbsTop, knob->Width, knob->Height);
    const QRect theirs(neighbour->AbsLeft, neighbour->AbsTop, neighbour->Width, neighbour->Height);
    EXPECT_EQ(host->Screen.copy(mine), host->Screen.copy(theirs));
    EXPECT_FALSE(body->Dirty);
}

// A knob outside the page region changes its value without asking for a redraw; a page shown
// with a region leaves it as it was drawn, a page shown without one recomposes everything.
TEST_F(GuiCompose, ShowPageRecomposesThePageRegionOrTheWholeBody) {
    for (const bool withRegion : {true, false}) {
        SCOPED_TRACE(withRegion);
        body->PageRegions.clear();
        float value = 0.1f;
        TSPThemeGUIFader* outside = Knob(body.get(), 200, 120, value);
        auto* page = new TSPThemeGUIPanel(body.get(), "Page");
        page->Left = page->AbsLeft = 10;
        page->Top = page->AbsTop = 10;
        page->Width = 120;
        page->Height = 80;
        page->PageGroup = 1;
        page->Page = 1;
        page->SPUpdate();
        if (withRegion)
            body->SetPageRegion(1, 10, 10, 130, 90);
        body->Invalidate(false, true, std::nullopt, false);
        host->Repaint();
        const QImage knobBefore =
            body->Buffer.copy(outside->AbsLeft, outside->AbsTop, outside->Width, outside->Height);
        const QImage pageBefore = body->Buffer.copy(10, 10, 120, 80);

        value = 0.9f;
        body->ShowPage(1, 1);
        EXPECT_NE(body->Buffer.copy(10, 10, 120, 80), pageBefore);
        const QImage knobAfter =
            body->Buffer.copy(outside->AbsLeft, outside->AbsTop, outside->Width, outside->Height);
        EXPECT_EQ(knobAfter == knobBefore, withRegion);
        EXPECT_GT(host->Invalidations, 0);
        delete outside;
        delete page;
    }
}

// A theme change invalidates the whole body; a page shown before the host repainted must not
// leave the rest of the panel in the old theme.
TEST_F(GuiCompose, ARegionComposeAfterAWholeInvalidationComposesTheWholeBody) {
    float value = 0.5f;
    TSPThemeGUIFader* knob = Knob(body.get(), 200, 120, value);
    body->SetPageRegion(1, 0, 0, 100, 100);
    host->Repaint();
    const QImage corner = body->Buffer.copy(250, 20, 40, 40);

    body->SetSPThemeIndex(4);
    knob->Redraw(true);
    body->ShowPage(1, 0);
    EXPECT_FALSE(body->Dirty);
    EXPECT_NE(body->Buffer.copy(250, 20, 40, 40), corner);
    host->Repaint();
    const QImage composed = body->Buffer.copy();
    body->Invalidate(false, true, std::nullopt, false);
    EXPECT_EQ(body->GetBufferDC(), composed);
}

TEST_F(GuiCompose, MetersAndLedsLeaveThePanelAsItIs) {
    host->Repaint();
    const QImage empty = body->Buffer.copy();
    for (const bool linear : {true, false}) {
        auto* meter = new TSPThemeGUIVUMeter(body.get());
        meter->IsLinear = linear;
        meter->Left = meter->Top = 20;
        meter->Width = meter->Height = 60;
        meter->SPUpdate();
        ASSERT_NE(meter->SPThemeControl(), nullptr);
    }
    body->Invalidate(false, true, std::nullopt, false);
    EXPECT_EQ(body->GetBufferDC(), empty);
}

} // namespace
