/*
 * Drives the computer-keyboard map editor with simulated mouse and key events and checks what that
 * does to the global gPCKeyMap and to the files in the maps folder. One test edits keys by holding
 * a drawn key while typing. The other saves, reloads and deletes a map through the buttons and the
 * preset list. The fixture resets both the folders and the global map around each test, so neither
 * test sees the other's changes.
 */
#include "base/folders.h"
#include "base/input_box.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_lists.h"
#include "plugin/pc_key_map.h"
#include "plugin/ui/pc_key_map_dialog.h"
#include "support/test_env.h"

#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The editor over fresh folders, with the map put back to the default layout afterwards.
class PCKeyMapDialogTest : public testing::Test {
protected:
    PCKeyMapDialogTest() {
        ForgetFolders();
        InitAppPaths();
        InitPCKeyboardMapsDir();
        fs::create_directories(gPCKeyboardMapsDir);
        // The map is a global, so it is reset here as well as in the destructor: the tests compare
        // entries with the default layout.
        SetDefaultPCKeyMap(gPCKeyMap);
    }
    ~PCKeyMapDialogTest() override {
        SetDefaultPCKeyMap(gPCKeyMap);
        ForgetFolders();
    }

    // Each entry is 20 pixels wide, so entry 4 spans x 80 to 99 and its centre is 90.
    static QPoint KeyCentre(int Entry) { return {Entry * 20 + 10, 100}; }
};

TEST_F(PCKeyMapDialogTest, AHeldKeyTakesTheTypedCharacter) {
    TfrmPCKeyMap& editor = ShowPCKeyMap();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The button stays down while the character is typed, since a key takes a character only while
    // it is held.
    QTest::mousePress(editor.pBox, Qt::LeftButton, {}, KeyCentre(4));
    EXPECT_EQ(editor.pBox->Held(), 4);
    QTest::keyClick(editor.pBox, 'A', Qt::ShiftModifier);
    QTest::mouseRelease(editor.pBox, Qt::LeftButton, {}, KeyCentre(4));
    EXPECT_EQ(gPCKeyMap[4], 65);
    EXPECT_EQ(PCKeyText(gPCKeyMap[4]), "A");
    // Without Shift a letter stores its own character's code: "a" is the numeric pad's 1.
    QTest::mousePress(editor.pBox, Qt::LeftButton, {}, KeyCentre(2));
    QTest::keyClick(editor.pBox, 'a');
    QTest::mouseRelease(editor.pBox, Qt::LeftButton, {}, KeyCentre(2));
    EXPECT_EQ(gPCKeyMap[2], 97);
    EXPECT_EQ(PCKeyText(gPCKeyMap[2]), "1");
    const auto path = sw::test::PictureOutputDir() / "pc_key_map_dialog.png";
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(path.string())));

    // Typing without a held key, or on the columns past the drawn keys, changes nothing.
    QTest::keyClick(editor.pBox, 'B', Qt::ShiftModifier);
    for (int entry = 29; entry <= 35; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(TPCKeyboardBox::EntryAt(KeyCentre(entry).x()), -1);
        QTest::mousePress(editor.pBox, Qt::LeftButton, {}, KeyCentre(entry));
        EXPECT_EQ(editor.pBox->Held(), -1);
        QTest::keyClick(editor.pBox, 'B', Qt::ShiftModifier);
        QTest::mouseRelease(editor.pBox, Qt::LeftButton, {}, KeyCentre(entry));
    }
    TPCKeyMap expected{};
    // Starting from the defaults and adding the two edits makes the comparison cover the whole
    // map, so a stray change to another entry fails too.
    SetDefaultPCKeyMap(expected);
    expected[2] = 97;
    expected[4] = 65;
    EXPECT_EQ(gPCKeyMap, expected);
    QTest::mouseClick(editor.btnDefaults, Qt::LeftButton);
    EXPECT_EQ(gPCKeyMap[4], 67);
}

TEST_F(PCKeyMapDialogTest, SavingUnderATypedNameStaysInTheMapsFolder) {
    TfrmPCKeyMap& editor = ShowPCKeyMap();
    const InputBoxHandler previous =
        SetInputBoxHandler({[](const std::string&, const std::string&, std::string& text) {
            // Taken literally, this name would lead one folder up, to the x.kbd looked for below.
            text = "../x";
            return true;
        }});
    editor.btnSave->OnClick(editor.btnSave);
    SetInputBoxHandler(previous);
    const fs::path folder = gPCKeyboardMapsDir;
    int maps = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().extension(), ".kbd");
        EXPECT_EQ(fs::file_size(entry.path()), 84u);
        ++maps;
    }
    EXPECT_EQ(maps, 1);
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.kbd"));
    ASSERT_EQ(editor.cmbxPresets->count(), 1);

    // Choosing the saved map brings its keys back.
    gPCKeyMap[4] = 65;
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    editor.cmbxPresets->setCurrentIndex(0);
    emit editor.cmbxPresets->activated(0);
    EXPECT_EQ(gPCKeyMap[4], 67);

    // Deleting the chosen map removes that file alone.
    editor.cmbxPresets->setCurrentIndex(0);
    editor.btnDel->OnClick(editor.btnDel);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(editor.cmbxPresets->count(), 0);
}

} // namespace
