#include <gtest/gtest.h>

#include <string>

#include "gui_fixture.h"
#include "themes/theme_gui_choices.h"
#include "themes/theme_gui_faders.h"
#include "themes/theme_popup_menu.h"

namespace {

using GuiChoices = GuiTreeTest;

TSPThemeGUIFader* ChoiceField(TSPThemeGUIControl* panel, TCtrlChoicesArray choices, float& value) {
    auto* field = new TSPThemeGUIFader(panel);
    field->IsValueEdit = true;
    field->ChoicePopup = true;
    field->OnGetValue = [&value](TSPThemeGUIControl&, float& v) { v = value; };
    field->OnValueChange = [&value](TSPThemeGUIControl&, float& v) { value = v; };
    field->OnGetChoices = [choices](TSPThemeGUIControl&, TCtrlChoicesArray& c, std::int32_t& count) {
        c = choices;
        count = static_cast<std::int32_t>(choices.size());
    };
    field->SPUpdate();
    return field;
}

// Items per column of a menu.
std::vector<int> ColumnSizes(const TThemePopupMenu& menu) {
    std::vector<int> sizes;
    for (const auto& item : menu.Items.Items) {
        if (sizes.empty() || item->Break)
            sizes.push_back(0);
        ++sizes.back();
    }
    return sizes;
}

TEST_F(GuiChoices, SixtyChoicesMakeColumnsOf27) {
    TCtrlChoicesArray choices;
    for (int i = 0; i < 60; ++i)
        choices.push_back("Choice " + std::to_string(i));
    float value = 0;
    auto* field = ChoiceField(body.get(), choices, value);
    ASSERT_TRUE(field->BuildChoiceMenu());
    EXPECT_EQ(ColumnSizes(*body->PopupMenu), (std::vector<int>{27, 27, 6}));
    EXPECT_EQ(body->PopupMenu->Tag, 59);
}

TEST_F(GuiChoices, TheCurrentChoiceIsCheckedAndPickingOneSetsItsValue) {
    float value = 0.5f;
    auto* field = ChoiceField(body.get(), {"Sine", "Square", "Saw", "Noise", "Off"}, value);
    ASSERT_TRUE(field->BuildChoiceMenu());
    const auto& items = body->PopupMenu->Items.Items;
    ASSERT_EQ(items.size(), 5u);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->Checked, i == 2) << i;
    items[3]->OnClick(*items[3]);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_FALSE(field->IsUpdating());
}

TEST_F(GuiChoices, BlankChoicesLeaveGapsInTheNumberingNotInTheMenu) {
    float value = 1;
    auto* field = ChoiceField(body.get(), {"Low", "  ", "High", "", "Top"}, value);
    ASSERT_TRUE(field->BuildChoiceMenu());
    std::vector<std::pair<std::string, std::int32_t>> shown;
    for (const auto& item : body->PopupMenu->Items.Items)
        shown.emplace_back(item->Caption, item->Tag);
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, std::int32_t>>{{"Low", 0}, {"High", 2}, {"Top", 4}}));
    EXPECT_TRUE(body->PopupMenu->Items.Items[2]->Checked);
    body->PopupMenu->Items.Items[1]->OnClick(*body->PopupMenu->Items.Items[1]);
    EXPECT_FLOAT_EQ(value, 0.5f);

    const TChoiceLines lines = ChoiceListLines(TStrValueList({"Low", "  ", "High", "", "Top"}, 5), 3);
    EXPECT_EQ(lines.Lines, (std::vector<std::string>{"Low", "High", "Top"}));
    EXPECT_EQ(lines.Indices, (std::vector<std::int32_t>{0, 2, 4}));
    EXPECT_EQ(lines.Selected, 0) << "no line of choice 3: the first is selected";
    EXPECT_EQ(ChoiceListLines(TStrValueList({" ", ""}, 2), 0).Selected, -1);
}

TEST_F(GuiChoices, NoChoicesMakeNoMenu) {
    float value = 0;
    auto* field = ChoiceField(body.get(), {}, value);
    EXPECT_FALSE(field->BuildChoiceMenu());
    field->OnGetChoices = nullptr;
    EXPECT_FALSE(field->BuildChoiceMenu());
}

} // namespace
