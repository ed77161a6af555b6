/*
 * Exercises the percentage dialog first on its own with two given names, then through a
 * TEditorUnit whose stored programs take the accepted factor. The unit's call returns only once
 * its modal dialog has closed, so the clicks for it are registered with WhenModalShown beforehand.
 */
#include "../plugin_x_fixture.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_lists.h"
#include "platform/service_slot.h"
#include "plugin/ui/plugin_dialogs_ui.h"
#include "plugin/ui/scale_parameter_dialog.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

#include <QTest>

namespace {

using sw::test::TEditorUnit;

class ScaleParameterTest : public PluginXTest {
protected:
    ScaleParameterTest() { InstallPluginDialogs(); }
    // A watch still pending here belongs to a dialog that never opened, so its expectations never
    // ran. EXPECT is needed because a fatal ASSERT cannot be used in a destructor.
    ~ScaleParameterTest() override { EXPECT_EQ(sw::test::StopPendingModalWatches(), 0); }

    TServiceSeamsSnapshot seams;
};

TEST_F(ScaleParameterTest, APercentageOutsideTheRangeOrNoNumberIsRefused) {
    TModalForm_ScaleParameter dialog({"Volume", "Pan"});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.edtPercent->text(), "100");
    EXPECT_EQ(dialog.lbParam->currentRow(), 0);
    const auto path = sw::test::PictureOutputDir() / "scale_parameter_dialog.png";
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(path.string())));
    for (const char* text : {"1000", "abc", "", "-5", "12x"}) {
        SCOPED_TRACE(text);
        // Emptied each round, so the comparison sees just the one message of this click.
        messages.boxes.clear();
        dialog.edtPercent->setText(text);
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Select a parameter and check the percentage"});
        EXPECT_TRUE(dialog.isVisible());
    }
    // The largest accepted value, one below the refused 1000; as a factor it is 999 / 100 = 9.99.
    dialog.edtPercent->setText("999");
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(dialog.Factor(), 9.99f);
}

TEST_F(ScaleParameterTest, FiftyPercentHalvesTheParameterInEveryProgram) {
    TEditorUnit unit;
    for (int32_t p = 0; p < unit.NumPrograms; ++p) {
        unit.SetProgramParam(p, 10, static_cast<float>(p)); // plain values of 0..127
    }
    // Any program but the first will do: the later check shows that scaling all programs leaves
    // the selection alone.
    unit.SetProgram(7);
    WhenModalShown<TModalForm_ScaleParameter>([](TModalForm_ScaleParameter& dialog) {
        ASSERT_EQ(dialog.lbParam->count(), 14);
        EXPECT_EQ(dialog.lbParam->item(10)->text(), "Depth");
        dialog.lbParam->setCurrentRow(10);
        dialog.edtPercent->setText("50");
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    EXPECT_TRUE(unit.ScaleParameterDialog());
    for (int32_t p = 0; p < unit.NumPrograms; ++p) {
        // Values holds normalized numbers: plain 20 is stored as 20/127, and half of that is
        // 20/254.
        EXPECT_FLOAT_EQ(unit.Programs[static_cast<std::size_t>(p)].Values[10], static_cast<float>(p) / 254.0f)
            << p;
    }
    EXPECT_EQ(unit.CurrentProgram(), 7);
    WhenModalShown<TModalForm_ScaleParameter>(
        [](TModalForm_ScaleParameter& dialog) { QTest::mouseClick(dialog.btnCancel, Qt::LeftButton); });
    EXPECT_FALSE(unit.ScaleParameterDialog());
    // Still halved once; a second halving on Cancel would give 20/508.
    EXPECT_FLOAT_EQ(unit.Programs[20].Values[10], 20.0f / 254.0f);
}

} // namespace
