/*
 * Builds the editor's plugin menu as plain data, without a window, and checks the tuner's submenu
 * in both directions: its marks show the engine's tuner state, and its click handlers write to it.
 */
#include "../gfx_fixture.h"
#include "themes/theme_popup_menu.h"
#include "universalfx/ui/gfx_editor.h"

namespace {

TEST_F(GfxParamsTest, TheTunerMenuShowsAndSetsNoteAndShape) {
    TThemeMenuItem menu;
    TGfxEditor editor(*engine);
    editor.BuildPluginMenu(menu, 0);
    TThemeMenuItem* tuner = nullptr;
    for (auto& item : menu.Items) {
        if (item->Caption == "Tuner") {
            tuner = item.get();
        }
    }
    ASSERT_NE(tuner, nullptr);
    ASSERT_EQ(tuner->Items.size(), 4u);
    TThemeMenuItem& pitch = *tuner->Items[1];
    ASSERT_EQ(pitch.Items.size(), 128u);
    for (std::size_t note = 0; note < 128; ++note) {
        EXPECT_EQ(pitch.Items[note]->Checked, note == 72) << note;
        // Every twelfth note starts a new column except note 0, which would leave an empty one:
        // breaks at 12, 24 and on to 120 give eleven columns, the last with 8 notes.
        EXPECT_EQ(pitch.Items[note]->Break, note > 0 && note % 12 == 0) << note;
    }
    TThemeMenuItem& shape = *tuner->Items[2];
    EXPECT_EQ(shape.Items[0]->Caption, "Sine");
    EXPECT_TRUE(shape.Items[0]->Checked);
    EXPECT_FALSE(tuner->Items[0]->Checked);

    pitch.Items[60]->OnClick(*pitch.Items[60]);
    shape.Items[2]->OnClick(*shape.Items[2]);
    tuner->Items[0]->OnClick(*tuner->Items[0]);
    EXPECT_EQ(engine->OutStage.TunerNote, 60);
    EXPECT_EQ(engine->OutStage.TunerShape, 2);
    EXPECT_TRUE(engine->OutStage.TunerOn);
}

} // namespace
