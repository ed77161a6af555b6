#include <gtest/gtest.h>

#include <thread>

#include "gui_fixture.h"
#include "platform/window_messages.h"
#include "themes/theme_gui_faders.h"
#include "themes/theme_gui_label.h"

namespace {

using GuiTree = GuiTreeTest;

TEST_F(GuiTree, PanelsShowOnlyOnTheirActivePageAndWhileTheBodyIsAttached) {
    struct Case {
        std::int16_t group, page, activePage;
        bool attached, visible;
    };
    const Case cases[] = {
        {0, 3, 0, true, true},   {1, 2, 2, true, true},   {1, 1, 2, true, false},  {-1, 0, 0, true, false},
        {-2, 4, 4, true, false}, {0, 0, 0, false, false}, {2, 1, 1, false, false},
    };
    auto* panel = new TSPThemeGUIPanel(body.get(), "Page");
    auto* knob = new TSPThemeGUIFader(panel);
    for (const Case& c : cases) {
        panel->PageGroup = c.group;
        panel->Page = c.page;
        panel->ActivePage = c.activePage;
        body->Attached = c.attached;
        EXPECT_EQ(panel->IsVisible(), c.visible)
            << c.group << " " << c.page << " " << c.activePage << " " << c.attached;
        EXPECT_EQ(knob->IsVisible(), c.visible);
    }
}

TEST_F(GuiTree, FindControlByIndexSearchesANestedPanelBeforeALaterSibling) {
    auto* first = new TSPThemeGUIPanel(body.get(), "A");
    auto* outer = new TSPThemeGUIPanel(first, "B");
    auto* nested = new TSPThemeGUIFader(new TSPThemeGUIPanel(outer, "C"));
    auto* sibling = new TSPThemeGUIFader(body.get());
    nested->Index = 7;
    sibling->Index = 7;
    auto* other = new TSPThemeGUIFader(body.get());
    other->Index = 8;
    EXPECT_EQ(body->FindControlByIndex(7), nested);
    EXPECT_EQ(body->FindControlByIndex(8), other);
    EXPECT_EQ(body->FindControlByIndex(9), nullptr);
    EXPECT_EQ(first->FindControlByIndex(8), nullptr);
}

TEST_F(GuiTree, ValuePercentLiesInTheRangeAndIsZeroForAnEmptyRange) {
    auto* knob = new TSPThemeGUIFader(body.get());
    float value = 0.75f;
    Bind(*knob, value);
    knob->Min = 0.5f;
    knob->Max = 1.5f;
    EXPECT_FLOAT_EQ(knob->GetValuePercent(), 25);
    knob->Max = 0.5f;
    EXPECT_EQ(knob->GetValuePercent(), 0);
}

TEST_F(GuiTree, OnlyTheUsersChangesOfTheValueRaiseAnEventAndEveryChangeQueuesOneRedraw) {
    auto* knob = new TSPThemeGUIFader(body.get());
    float value = 0.5f;
    knob->OnGetValue = [&](TSPThemeGUIControl&, float& v) { v = value; };
    std::vector<float> events;
    knob->OnValueChange = [&](TSPThemeGUIControl&, float& v) { events.push_back(v); };

    knob->NotifyChange = true;
    knob->SetValue(0.5f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(PendingMessageCount(), 0u);

    knob->SetValue(0.7f);
    EXPECT_EQ(events, std::vector<float>{0.7f});
    EXPECT_EQ(PendingMessageCount(), 1u);

    // Inside an update the change is not the user's; with events disabled none is raised.
    knob->BeginUpdate();
    knob->SetValue(0.8f);
    knob->EndUpdate();
    knob->ChangeEventsEnabled = false;
    knob->SetValue(0.9f);
    EXPECT_EQ(events, std::vector<float>{0.7f});
    EXPECT_EQ(Deliver(), 1u);
}

TEST_F(GuiTree, TenRedrawRequestsFromAnotherThreadQueueOneRequestAndOneRepaint) {
    auto* knob = new TSPThemeGUIFader(body.get());
    knob->SPUpdate();
    body->GetBufferDC();
    host->Repaint();
    std::thread audio([&] {
        for (int i = 0; i < 10; ++i)
            knob->PostRedraw(false);
    });
    audio.join();
    EXPECT_EQ(PendingMessageCount(), 1u);
    EXPECT_EQ(Deliver(), 1u);
    EXPECT_EQ(host->Painted.size(), 1u);
    // Delivered, the control may ask again.
    knob->PostRedraw(false);
    EXPECT_EQ(Deliver(), 1u);
    EXPECT_EQ(host->Painted.size(), 2u);
}

TEST_F(GuiTree, APanelFreedWithARedrawQueuedLeavesNothingToRun) {
    auto* panel = new TSPThemeGUIPanel(body.get(), "Gone");
    auto* knob = new TSPThemeGUIFader(panel);
    auto* label = new TSPThemeGUILabel(panel);
    knob->PostRedraw(false);
    label->PostRedraw(true);
    delete panel;
    EXPECT_EQ(body->Controls.Count(), 0);
    Deliver();
    EXPECT_TRUE(host->Painted.empty());
    EXPECT_EQ(host->Invalidations, 0);
}

TEST_F(GuiTree, FreeingTheControlThatHoldsTheMouseReleasesIt) {
    auto* knob = new TSPThemeGUIFader(body.get());
    knob->SPUpdate();
    body->GetBufferDC();
    bool handled = false;
    body->MouseDown(Qt::LeftButton, {}, knob->AbsLeft + 2, knob->AbsTop + 2, handled);
    ASSERT_TRUE(handled);
    delete knob;
    handled = false;
    body->MouseDown(Qt::LeftButton, {}, 5, 5, handled);
    EXPECT_FALSE(handled);
}

} // namespace
