/*
 * Tests the real windows of built-in plug-ins: their size and place, tool bar, menus, keyboard
 * play and the dialogs reached from them. PluginWindowTest installs the window layer and the
 * dialogs, then owns one unit whose window the tests open, click through with QTest and sometimes
 * save as a picture. Events travel from the Qt window to the themed editor and on to the unit, and
 * Deliver handles both Qt events and the program's own posted messages before results are read.
 * The two PluginWindowPlace tests need no unit and check the placement arithmetic with plain
 * rectangles and a bare widget.
 */
#include "../plugin_x_fixture.h"
#include "base/ini_helpers.h"
#include "base/memory_stream.h"
#include "base/message_boxes.h"
#include "base/stream_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/scroll_box.h"
#include "platform/dsp_lock.h"
#include "platform/service_slot.h"
#include "platform/window_messages.h"
#include "plugin/data_reader.h"
#include "plugin/ui/dsp_editor_panel.h"
#include "plugin/ui/internal_plugin_window.h"
#include "plugin/ui/map_controller_dialog.h"
#include "plugin/ui/param_map_info_dialog.h"
#include "plugin/ui/parameter_details_dialog.h"
#include "plugin/ui/pc_key_map_dialog.h"
#include "plugin/ui/plugin_dialogs_ui.h"
#include "plugin/ui/plugin_x_editor.h"
#include "plugin/ui/quick_help_dialog.h"
#include "plugin/ui/window_placement.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_state.h"
#include "themes/theme_popup_menu.h"
#include "themes/ui/theme_menu_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using sw::test::TEditorUnit;

void SavePicture(const QImage& picture, const std::string& name) {
    const auto path = sw::test::PictureOutputDir() / (name + ".png");
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string()))) << path;
}

// The window with the popup windows over it, where the screen shows them.
void SaveWithPopups(QWidget& window, const std::vector<QWidget*>& popups, const std::string& name) {
    // The window's rectangle is taken in screen coordinates, as the popups' geometry is, so that
    // the two can be united and compared.
    const QRect shown(window.mapToGlobal(QPoint(0, 0)), window.size());
    QRect all = shown;
    for (QWidget* popup : popups) {
        all |= popup->geometry();
    }
    QImage picture(all.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    // Subtracting the corner of the united rectangle turns screen positions into picture
    // positions. With the window at (100, 100) and a popup at (90, 130), the corner is (90, 100)
    // and the window is drawn at (10, 0).
    painter.drawImage(shown.topLeft() - all.topLeft(), window.grab().toImage());
    for (QWidget* popup : popups) {
        painter.drawImage(popup->geometry().topLeft() - all.topLeft(), popup->grab().toImage());
    }
    // The painter must let go of the image before the image is saved.
    painter.end();
    SavePicture(picture, name);
}

// Clicks a themed button of the editor shown in Window.
void ClickThemed(TAForm_InternalPlugin& window, const TSPThemeGUIControl& button) {
    // Control positions are relative to the themed body and are used unchanged as positions in
    // EditorPanel.
    const QPoint centre(button.AbsLeft + button.Width / 2, button.AbsTop + button.Height / 2);
    QTest::mouseClick(window.EditorPanel, Qt::LeftButton, {}, centre);
}

// The index of the item Caption among Items.
int IndexOf(const TThemeMenuItem& items, const std::string& caption) {
    // The index found here is also the one the menu window's ItemRect takes. With equal captions
    // the first wins, and -1 means there is none.
    for (std::size_t k = 0; k < items.Items.size(); ++k) {
        if (items.Items[k]->Caption == caption) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

// The program's window layer for built-in plug-ins, with the themes as at start-up.
class PluginWindowTest : public PluginXTest {
protected:
    // The members, seams among them, are constructed before this body runs, so the snapshot exists
    // before the two Install calls.
    PluginWindowTest() {
        InitSPThemes();
        InitSPThemeGUI();
        InstallPluginWindows();
        InstallPluginDialogs();
    }
    ~PluginWindowTest() override {
        // A watch still waiting here means that a dialog the test expected never appeared, and
        // that fails the test.
        EXPECT_EQ(sw::test::StopPendingModalWatches(), 0);
        // The order matters: the unit and its window go first, then the messages they posted are
        // handled, and the themes are freed last, when no editor uses them.
        unit.reset();
        Deliver();
        FreeSPThemeGUI();
        FreeSPThemes();
        gPluginTheme = 100;
    }

    // Qt's own events are handled first, then the program's posted messages until none is left.
    static void Deliver() {
        QCoreApplication::processEvents();
        while (ProcessPostedMessages() != 0) {
        }
    }

    // Shows the window of a new unit with an editor of Width x Height.
    TAForm_InternalPlugin& Open(int width = 300, int height = 200) {
        // The new unit is constructed before the assignment destroys the old one, so for a moment
        // two exist when a test opens several in turn. References to the earlier unit or its
        // window end here.
        unit = std::make_unique<TEditorUnit>(width, height);
        return Show();
    }

    TAForm_InternalPlugin& Show() {
        // These are EXPECT checks because ASSERT returns without a value and so cannot be used in
        // a function that returns a reference.
        EXPECT_TRUE(unit->ShowEditor());
        auto* window = dynamic_cast<TAForm_InternalPlugin*>(unit->Window);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        Deliver();
        return *window;
    }

    // Looks at the top level of the tools menu only and needs the exact caption; null when there
    // is no such item.
    static QAction* Item(TAForm_InternalPlugin& window, const char* caption) {
        for (QAction* action : window.pmTools->actions()) {
            if (action->text() == caption) {
                return action;
            }
        }
        return nullptr;
    }

    // Opens the editor's "Menu..." and chooses Caption, or Caption of the submenu Group.
    void ChooseFromEditorMenu(TAForm_InternalPlugin& window, const std::string& caption,
                              const std::string& group = {}) {
        ChooseFromMenuOf(window, *EditorOf(*unit)->MenuButton, caption, group);
    }

    // Opens the menu of the themed Button and chooses Caption, or Caption of the submenu Group.
    void ChooseFromMenuOf(TAForm_InternalPlugin& window, const TSPThemeGUIControl& button,
                          const std::string& caption, const std::string& group = {}) {
        // Menu and items are followed side by side: the window to click in and the list of items
        // it shows. Both must move to the submenu together, or the index from one would be used on
        // the other.
        ClickThemed(window, button);
        TThemeMenuWindow* menu = window.EditorPanel->OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const TThemeMenuItem* items = &EditorOf(*unit)->Body->PopupMenu->Items;
        if (!group.empty()) {
            const int index = IndexOf(*items, group);
            ASSERT_GE(index, 0) << group;
            // Two moves: a pointer already at the item's centre (left there by an earlier menu in
            // the same place) would not move, and the item would not be hovered.
            QTest::mouseMove(menu, menu->ItemRect(index).topLeft() + QPoint(2, 2));
            QTest::mouseMove(menu, menu->ItemRect(index).center());
            // The Right key opens the submenu of the hovered item.
            QTest::keyClick(menu, Qt::Key_Right);
            items = items->Items[static_cast<std::size_t>(index)].get();
            menu = menu->Submenu();
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        const int index = IndexOf(*items, caption);
        ASSERT_GE(index, 0) << caption;
        // The item is clicked at its centre in the menu window, as a user would do it, so the
        // menu's own hit testing is part of the test.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->ItemRect(index).center());
        Deliver();
    }

    TServiceSeamsSnapshot seams;
    std::unique_ptr<TEditorUnit> unit;
};

TEST_F(PluginWindowTest, TheWindowFitsTheEditorUnderItsToolBar) {
    struct Case {
        int EditorWidth, EditorHeight, WindowWidth;
    };
    // An editor narrower than 378 still gets a window of 378, the room the tool bar needs. From
    // 378 on the window is as wide as the editor, so 377 and 378 test both sides of the limit.
    for (const Case& c :
         {Case{300, 200, 378}, Case{377, 150, 378}, Case{378, 150, 378}, Case{600, 300, 600}}) {
        SCOPED_TRACE(c.EditorWidth);
        TAForm_InternalPlugin& window = Open(c.EditorWidth, c.EditorHeight);
        EXPECT_EQ(window.width(), c.WindowWidth);
        // The tool bar takes 30 pixels at the top, so an editor of 200 gives a window of 230.
        EXPECT_EQ(window.height(), 30 + c.EditorHeight);
        EXPECT_EQ(window.EditorPanel->size(), QSize(c.EditorWidth, c.EditorHeight));
        EXPECT_EQ(window.windowTitle(), "EditorUnit (Native Plugin)");
        EXPECT_EQ(window.parentWidget(), nullptr);
        // Every tool bar control is inside the window, none over the next one.
        const std::vector<QWidget*> row = {window.btnMenu,      window.cmbxPatches,  window.btnIncrement,
                                           window.QuickButton3, window.QuickButton1, window.QuickButton4,
                                           window.QuickButton5};
        for (std::size_t k = 0; k < row.size(); ++k) {
            // QRect's right() is the last column inside the rectangle, not the one after it, so it
            // may equal width - 1 but not width.
            EXPECT_LE(row[k]->geometry().right(), window.width() - 1) << k;
            if (k > 0) {
                EXPECT_GT(row[k]->x(), row[k - 1]->geometry().right()) << k;
            }
        }
        // Of the cases above only the 600 pixel window is wide enough for the tool bar's fixed
        // full layout.
        if (c.WindowWidth >= 484) {
            EXPECT_EQ(window.QuickButton5->x(), 448);
            EXPECT_EQ(window.cmbxPatches->width(), 224);
        }
        if (c.EditorWidth == 300) {
            SavePicture(window.grab().toImage(), "plugin_window_narrow");
        } else if (c.EditorWidth >= 378) {
            // The editor reaches the window's corner: no strip of the scroll box beside or below it.
            const QImage picture = window.grab().toImage();
            // The colour compared is the grey of the scroll box. Finding it in the bottom right
            // corner would mean the editor does not reach there.
            EXPECT_NE(picture.pixel(window.width() - 1, window.height() - 1), QColor(40, 40, 40).rgb());
        }
    }
}

// Where the screen has no room for the whole window clear of the main window's menu, or none at all,
// the window is made shorter to fit, and its editor scrolls. The vertical scroll bar then shown
// beside the editor takes none of its width: the window is made wider by it, and the editor's
// whole width shows without a horizontal scroll bar, unless the screen is too narrow for that too.
TEST_F(PluginWindowTest, WithoutRoomClearOfTheMenuTheWindowIsShorterAndItsEditorScrolls) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The menu is a strip across the whole screen. On a screen 900 high it covers 300 to 339,
    // leaving 300 rows above and 560 below, so an editor of 800 fits in neither.
    const QRect menu(screen.left(), screen.top() + screen.height() / 3, screen.width(), 40);
    // What the window system draws around a window, as around the main window.
    QWidget main;
    // The frame's margins are known only once the window system has shown the window, so a plain
    // window is shown briefly to measure them.
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QMargins frame = main.windowHandle()->frameMargins();
    main.hide();
    struct Case {
        const char* Name;
        QSize Editor;
        bool Menu;   // the main window's menu across the screen, a third of the way down
        bool Narrow; // the screen too narrow for the editor beside the vertical scroll bar
    };
    // The last case leaves 5 pixels of screen beside the editor, too few for the vertical scroll
    // bar, so a horizontal one has to appear too.
    const Case cases[] = {
        {"below_the_menu", {500, screen.height() - 100}, true, false},
        {"taller_than_the_screen", {500, screen.height() + 100}, false, false},
        {"below_the_menu_as_wide_as_the_screen", {screen.width() - 5, screen.height() - 100}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The clearance handlers must be in place before the window opens, because its first place
        // is worked out from them. They capture c by reference and are taken out again at the end
        // of each pass.
        const TPluginWindowClearance before = SetPluginWindowClearance(
            {[&c, menu] { return c.Menu ? menu : QRect(); }, [frame] { return frame; }});
        TAForm_InternalPlugin& window = Open(c.Editor.width(), c.Editor.height());
        const QRect outer = window.frameGeometry();
        EXPECT_TRUE(screen.contains(outer));
        // QRect's bottom() is the menu's last row, so the window's frame starts one row further
        // down.
        EXPECT_EQ(outer.top(), c.Menu ? menu.bottom() + 1 : screen.top()) << "right below the menu, if any";
        EXPECT_EQ(outer.bottom(), screen.bottom());
        EXPECT_EQ(window.sbEditor->geometry(), QRect(0, 30, window.width(), window.height() - 30));
        const QScrollBar& down = *window.sbEditor->verticalScrollBar();
        const QScrollBar& across = *window.sbEditor->horizontalScrollBar();
        const QWidget& shown = *window.sbEditor->viewport();
        EXPECT_TRUE(down.isVisible());
        // The scroll range is the part of the editor that does not fit: an editor of 800 in a view
        // of 500 must scroll by 300.
        EXPECT_EQ(down.maximum(), c.Editor.height() - shown.height())
            << "the whole editor can be scrolled into sight";
        EXPECT_EQ(across.isVisible(), c.Narrow);
        if (c.Narrow) {
            EXPECT_EQ(outer.width(), screen.width());
            EXPECT_EQ(across.maximum(), c.Editor.width() - shown.width());
        } else {
            EXPECT_EQ(window.width(), c.Editor.width() + down.width()) << "wider by the scroll bar";
            EXPECT_EQ(shown.width(), c.Editor.width()) << "the editor's whole width shows";
        }
        SavePicture(window.grab().toImage(), std::string("plugin_window_shorter_") + c.Name);
        SetPluginWindowClearance(before);
    }
}

TEST_F(PluginWindowTest, TheCaptionNamesADisplayNameThatDiffers) {
    // The unit is made by hand instead of through Open because the display name has to be set
    // before the window is shown.
    unit = std::make_unique<TEditorUnit>();
    unit->DisplayName = "Deep Echo";
    EXPECT_EQ(Show().windowTitle(), "EditorUnit (Native Plugin) - Deep Echo");
}

TEST_F(PluginWindowTest, ProgramSteppingWrapsAtBothEnds) {
    TAForm_InternalPlugin& window = Open();
    ASSERT_EQ(window.cmbxPatches->Items().size(), 128);
    EXPECT_EQ(window.cmbxPatches->ItemIndex(), 0);
    // Despite its name, btnIncrement steps to the previous program and QuickButton3 to the next.
    // From 0 the first goes round to 127, the last of the 128, and the second brings it back to 0.
    QTest::mouseClick(window.btnIncrement, Qt::LeftButton);
    EXPECT_EQ(window.cmbxPatches->ItemIndex(), 127);
    EXPECT_EQ(unit->CurrentProgram(), 127);
    QTest::mouseClick(window.QuickButton3, Qt::LeftButton);
    EXPECT_EQ(window.cmbxPatches->ItemIndex(), 0);
    EXPECT_EQ(unit->CurrentProgram(), 0);
    QTest::mouseClick(window.QuickButton3, Qt::LeftButton);
    EXPECT_EQ(unit->CurrentProgram(), 1);
    EXPECT_EQ(window.cmbxPatches->Caption(), window.cmbxPatches->Items()[1]);
}

TEST_F(PluginWindowTest, ClosingTellsTheDocumentOnceAndReopeningKeepsThePlace) {
    TAForm_InternalPlugin& window = Open();
    int told = 0;
    unit->NotifyCallback = [&](TDSPPLuginX&) { ++told; };
    window.move(140, 90);
    Deliver();
    const QPoint place = window.pos();
    window.close();
    // The unit gives up its pointer to the window as soon as it is closed, without waiting for
    // messages to be handled.
    EXPECT_EQ(unit->Window, nullptr);
    // The count is read after delivery, so a second notice that was merely posted would show up as
    // well.
    Deliver();
    EXPECT_EQ(told, 1);
    // The window is taken afresh from Show, since the earlier reference belongs to the window that
    // was closed.
    TAForm_InternalPlugin& again = Show();
    EXPECT_EQ(again.pos(), place);
    Deliver();
    // Opening the window again must not count as another notice.
    EXPECT_EQ(told, 1);
}

TEST_F(PluginWindowTest, ADocumentsEffectHidesTheHostItemsAndStaysOnTop) {
    unit = std::make_unique<TEditorUnit>();
    // Set before the window is shown, because the window's flags and menu items depend on it.
    unit->HostedByDocument = true;
    TAForm_InternalPlugin& window = Show();
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    for (const char* hidden : {"Scale Parameter", "Write Controllers To Track", "Change Plugin Port",
                               "Show PC Keyboard Map", "Reset PC keyboard Transpose To C4"}) {
        SCOPED_TRACE(hidden);
        // The hidden items must still exist in the menu; they are made invisible, not left out.
        ASSERT_NE(Item(window, hidden), nullptr);
        EXPECT_FALSE(Item(window, hidden)->isVisible());
    }
    EXPECT_TRUE(Item(window, "Reload Default Sub Preset Banks")->isVisible());
    // A second unit that no document hosts shows that the items and the flag depend on
    // HostedByDocument and not on the kind of plug-in.
    TEditorUnit free;
    ASSERT_TRUE(free.ShowEditor());
    auto* other = dynamic_cast<TAForm_InternalPlugin*>(free.Window);
    EXPECT_TRUE(Item(*other, "Scale Parameter")->isVisible());
    EXPECT_FALSE(other->windowFlags() & Qt::WindowStaysOnTopHint);
    // A plug-in of its own opens the keyboard map from its window.
    const auto shownKeyMap = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = dynamic_cast<TfrmPCKeyMap*>(window); found != nullptr && found->isVisible()) {
                return found;
            }
        }
        // The cast gives both returns of the lambda the same type; a bare nullptr would not match
        // the pointer returned above.
        return static_cast<TfrmPCKeyMap*>(nullptr);
    };
    // A keyboard map left open earlier would be found below even if the menu item did nothing, so
    // it is hidden first.
    if (TfrmPCKeyMap* earlier = shownKeyMap()) {
        earlier->hide();
    }
    Item(*other, "Show PC Keyboard Map")->trigger();
    TfrmPCKeyMap* keyMap = shownKeyMap();
    ASSERT_NE(keyMap, nullptr);
    keyMap->hide();
}

TEST_F(PluginWindowTest, PlayPCKeyboardIsKeptInTheSettings) {
    const std::string file = (sw::test::ScratchDir() / "Plovera_D.ini").string();
    OpenGlobalIni(file);
    TAForm_InternalPlugin& window = Open();
    QAction* play = Item(window, "Play PC keyboard");
    ASSERT_NE(play, nullptr);
    // The scratch settings hold no choice at this point, so this is the default: checked.
    EXPECT_TRUE(play->isChecked());
    play->trigger();
    // The default passed is true, so reading false proves that the choice was written.
    EXPECT_FALSE(TIniFile(file).ReadBool("SYNTH", "PARAMSPCKEYBOARD", true));
    CloseGlobalIni();
}

TEST_F(PluginWindowTest, KeysOfTheMapPlayTheUnitWhilePlayPCKeyboardIsChecked) {
    TAForm_InternalPlugin& window = Open();
    window.activateWindow();
    using Notes = std::vector<std::string>;
    // A key typed on a control of the window plays before the control sees it; repeats of a held
    // key play nothing more.
    QTest::keyPress(window.btnMenu, Qt::Key_Z);
    // The repeat is built by hand because its last argument marks it as an automatic repeat, which
    // a second keyPress would not do.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z", true);
    QApplication::sendEvent(window.btnMenu, &repeat);
    QTest::keyRelease(window.btnMenu, Qt::Key_Z);
    QTest::keyClick(window.btnMenu, Qt::Key_Right);
    QTest::keyPress(window.btnMenu, Qt::Key_1, Qt::KeypadModifier); // not in the default map
    // S is pressed and not released, so its note, 62, is still sounding when the window loses the
    // keyboard below.
    QTest::keyPress(window.btnMenu, Qt::Key_S);
    // The Right arrow and the numeric pad's 1 must leave no trace. The list also shows one "on"
    // for Z in spite of the repeat.
    EXPECT_EQ(unit->TakeNotes(), (Notes{"on 60 100 0", "off 60 0", "on 62 100 0"}));
    // A window that loses the keyboard ends what is held.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(unit->TakeNotes(), (Notes{"off 62 0"}));

    // Unchecked, the keys are the controls' again.
    Item(window, "Play PC keyboard")->trigger();
    // Here the key goes to the button itself, and the empty list shows that nothing was played.
    QTest::keyClick(window.btnMenu, Qt::Key_Z);
    EXPECT_EQ(unit->TakeNotes(), Notes{});
}

TEST_F(PluginWindowTest, TheEditorShowsInEveryTheme) {
    TAForm_InternalPlugin& window = Open(420, 240);
    for (int theme = 0; theme < 5; ++theme) {
        // A unit's own theme choice is its index plus 2, as 0 and 1 mean the global choice and the
        // default.
        unit->SetGUITheme(theme + 2);
        Deliver();
        EXPECT_EQ(EditorOf(*unit)->Body->SPThemeIndex, theme);
        const QImage picture = window.grab().toImage();
        SavePicture(picture, "plugin_window_theme" + std::to_string(theme));
        // The editor is drawn: the body's own surface, not the scroll box's grey, fills it.
        EXPECT_NE(picture.pixel(30 + 210, 30 + 120), QColor(40, 40, 40).rgb());
    }
}

TEST_F(PluginWindowTest, TheToolsMenuOpensBelowTheMenuButton) {
    TAForm_InternalPlugin& window = Open();
    QTest::mouseClick(window.btnMenu, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.pmTools));
    // The menu must open with its corner at the button's bottom left, compared in screen
    // coordinates because the menu is a window of its own.
    const QPoint below = window.btnMenu->mapToGlobal(QPoint(0, window.btnMenu->height()));
    EXPECT_EQ(window.pmTools->pos(), below);
    SaveWithPopups(window, {window.pmTools}, "plugin_window_tools_menu");
    window.pmTools->close();
}

TEST_F(PluginWindowTest, TheEditorsMenuShowsThirtyPresetsInTwoColumns) {
    unit = std::make_unique<TEditorUnit>(420, 240);
    const std::filesystem::path folder = unit->GetInstrumentName();
    for (int k = 1; k <= 30; ++k) {
        // The numbers run from 101 to 130, all of three digits, so sorting by name keeps them in
        // numerical order.
        std::ofstream(folder / ("Preset " + std::to_string(100 + k) + ".fxp")) << "x";
    }
    // The files are written before the window is shown and the menu opened, so that the menu can
    // list them.
    TAForm_InternalPlugin& window = Show();
    ClickThemed(window, *EditorOf(*unit)->MenuButton);
    TThemeMenuWindow* menu = window.EditorPanel->OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const int files = IndexOf(EditorOf(*unit)->Body->PopupMenu->Items, "Preset Files");
    ASSERT_GE(files, 0);
    // The item has to be hovered before the Right key can open its submenu.
    QTest::mouseMove(menu, menu->ItemRect(files).center());
    QTest::keyClick(menu, Qt::Key_Right);
    TThemeMenuWindow* presets = menu->Submenu();
    ASSERT_NE(presets, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(presets));
    ASSERT_EQ(presets->Columns().size(), 2U);
    EXPECT_EQ(presets->Columns()[0].size(), 24U);
    const TThemeMenuItem& items =
        *EditorOf(*unit)->Body->PopupMenu->Items.Items[static_cast<std::size_t>(files)];
    // A column holds indices into the submenu's items. The first 24 entries fill column one, so
    // the second starts with the 25th preset, number 125.
    EXPECT_EQ(items.Items[static_cast<std::size_t>(presets->Columns()[1].front())]->Caption, "Preset 125");
    SaveWithPopups(window, {menu, presets}, "plugin_menu_preset_columns");
    menu->close();
}

TEST_F(PluginWindowTest, TheSubPresetMenuShowsItsColumns) {
    unit = std::make_unique<TEditorUnit>(420, 240);
    unit->AddSubPresetGroup(3, "Hall");
    unit->AddSubPresetParam(3, 10);
    for (int k = 1; k <= 20; ++k) {
        unit->SubPresets.Store(3, "Hall " + std::to_string(k));
    }
    // The button is added to the editor before the window is shown, and it is tied to group 3, the
    // one just filled.
    auto* button = EditorOf(*unit)->AddSPGuiSubPresetsButton("Hall...", 200, unit->UnitPanel, 3, 100);
    TAForm_InternalPlugin& window = Show();
    ClickThemed(window, *button);
    TThemeMenuWindow* menu = window.EditorPanel->OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // At least two columns are asked for, since the menu may hold more than the 20 sub-presets.
    ASSERT_GE(menu->Columns().size(), 2U);
    EXPECT_EQ(menu->Columns()[0].size(), 15U);
    // With 15 entries in the first column, the second begins at index 15, counted from 0.
    EXPECT_EQ(menu->Columns()[1].front(), 15);
    SaveWithPopups(window, {menu}, "plugin_sub_preset_menu");
    menu->close();
}

TEST_F(PluginWindowTest, APickedSubPresetFileAppliesOrIsToldWhenItHoldsNone) {
    unit = std::make_unique<TEditorUnit>(420, 240);
    unit->AddSubPresetGroup(3, "Hall");
    unit->AddSubPresetParam(3, 10);
    auto* button = EditorOf(*unit)->AddSPGuiSubPresetsButton("Hall...", 200, unit->UnitPanel, 3, 100);
    const std::filesystem::path folder = unit->SubPresetFolder("Hall");
    TMemoryStream good;
    // Builds one valid file in memory: a four byte tag, two 16 bit numbers of which the second is
    // the group, the name, the number of values and the value itself. The faulty files are derived
    // from it.
    good.WriteBuffer("sPsT", 4);
    WriteInt16(good, 28);
    WriteInt16(good, 3);
    WriteStr16(good, "Cathedral");
    WriteInt32(good, 1);
    WriteFloat(good, 0.5f);
    const auto* bytes = static_cast<const char*>(good.Memory());
    // The bytes are read from the stream's own memory, so nothing more may be written to the
    // stream while the pointer is in use.
    std::ofstream(folder / "Good.spi", std::ios::binary).write(bytes, good.Size());
    // Twelve bytes take in the tag and the two numbers but end before the value, so the record is
    // not whole.
    std::ofstream(folder / "Cut.spi", std::ios::binary).write(bytes, 12);
    // Opening the stream and dropping it at once is enough to create a file of no length.
    std::ofstream(folder / "Empty.spi", std::ios::binary);
    std::string other(bytes, std::size_t(good.Size()));
    // The tag takes bytes 0 to 3 and the first number bytes 4 and 5, so byte 6 is the low byte of
    // the group, which turns from 3 into 4.
    other[6] = 4; // the record of group 4
    std::ofstream(folder / "Other.spi", std::ios::binary) << other;
    TAForm_InternalPlugin& window = Show();
    const float before = unit->GetParamNormalized(10);
    // If the value were 0.5 already, loading the good file could not be told from doing nothing.
    ASSERT_NE(before, 0.5f);
    // Every message is told with the DSP lock free, so that playback goes on while it shows.
    std::vector<std::string> told;
    bool toldInsideTheLock = false;
    // Recorder holds the handler that was in force before, which is put back at the end of the
    // test. The new one notes each text and whether this thread held the DSP lock at that moment.
    const MessageBoxHandler recorder = SetMessageBoxHandler({[&](const std::string& text) {
                                                                 told.push_back(text);
                                                                 toldInsideTheLock |=
                                                                     DspLockHeldByThisThread();
                                                             },
                                                             {},
                                                             {},
                                                             {}});
    const auto holdsNone = [&folder](const char* file) {
        return "Invalid sub-preset for EditorUnit, will not load.\n" +
               (folder / (std::string(file) + ".spi")).string() + " holds no whole sub-preset.";
    };

    struct Case {
        const char* File;
        float Value; // parameter 10 afterwards
        std::string Told;
    };
    // The good file comes last because the three before it must leave the value as it was at the
    // start.
    for (const Case& c : {Case{"Cut", before, holdsNone("Cut")}, Case{"Empty", before, holdsNone("Empty")},
                          Case{"Other", before, "That sub-preset file is not for this sub-preset group."},
                          Case{"Good", 0.5f, ""}}) {
        SCOPED_TRACE(c.File);
        told.clear();
        ChooseFromMenuOf(window, *button, c.File, "Pick Sub-Preset");
        // An empty Told stands for no message at all; otherwise exactly one is expected.
        EXPECT_EQ(told, c.Told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Told});
        EXPECT_EQ(unit->GetParamNormalized(10), c.Value);
        // A picked file is applied to the parameters but not added to the group's stored
        // sub-presets, so the count stays 0.
        EXPECT_EQ(unit->FindSubPresetGroup(3)->NumSubPresets(), 0);
        EXPECT_EQ(unit->Window, &window);
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_FALSE(toldInsideTheLock);
    SetMessageBoxHandler(recorder);
}

// Where a plug-in window opens for the first time: centred, unless that covers the frame's menu and
// tool bar; then below them, beside them or above them, wholly inside the screen; where none of
// these has room for it, made smaller to fit the one that shows the most of it; made shorter, it is
// made wider by the scroll bar's width where the room allows.
TEST(PluginWindowPlace, FirstPlaceKeepsClearOfTheMenuAndInsideTheScreen) {
    const QRect screen(0, 0, 1600, 1040);
    // The scroll bar's width is a fixed number here, so the expected rectangles do not depend on
    // the style in use.
    const int bar = 15;
    struct Case {
        const char* Name;
        QSize Size;
        QRect Clear;
        QRect Place;
    };
    // Where the size fits, one coordinate comes from the menu's edge and the other from centring.
    // For the window of 964 x 697, x is (1600 - 964) / 2 = 318 and y is (1040 - 697) / 2 = 171, or
    // 240 + 90 = 330 when it has to go below the menu. To the right x is 300 + 400 = 700, to the
    // left 1000 - 500 = 500, and above y is 700 - 600 = 100.
    const Case cases[] = {
        {"nothing to keep clear of: centred", {964, 697}, {}, {318, 171, 964, 697}},
        {"centred clear of the menu", {400, 300}, {0, 0, 800, 90}, {600, 370, 400, 300}},
        {"over the menu: below it", {964, 697}, {400, 240, 800, 90}, {318, 330, 964, 697}},
        {"no room below: right of it", {500, 600}, {300, 300, 400, 500}, {700, 220, 500, 600}},
        {"no room below or right: left of it", {500, 600}, {1000, 300, 600, 500}, {500, 220, 500, 600}},
        {"no room below or beside: above it", {500, 600}, {0, 700, 1600, 200}, {550, 100, 500, 600}},
        {"no room anywhere: made shorter and wider where most of it shows",
         {500, 600},
         {0, 300, 1600, 500},
         {550, 0, 500 + bar, 300}},
        {"a tall plug-in over a frame in the middle of the screen: shorter and wider below its menu",
         {931, 810},
         {399, 207, 802, 66},
         {334, 273, 931 + bar, 767}},
        {"taller than the screen: as tall as the screen and wider",
         {900, 1200},
         {},
         {342, 0, 900 + bar, 1040}},
        {"taller than the screen and nearly as wide: the screen", {1590, 1200}, {}, {0, 0, 1600, 1040}},
        {"larger than the screen: the screen", {2000, 1200}, {}, {0, 0, 1600, 1040}},
    };
    for (const Case& c : cases) {
        // In the shortened cases the largest strip wins: 300 rows above a menu that ends at 800
        // beat the 240 below it. The tall plug-in gets 1040 - 273 = 767 rows. A width of 1590 + 15
        // would pass the screen's 1600 and is cut to that.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FirstPlace(c.Size, screen, c.Clear, bar), c.Place);
    }
}

// A plug-in window opened again goes to the place it had, wholly on the screen: shortened to the
// room left there while that holds half of it (a window made shorter below the main window's menu
// opens there again), else moved in. Shortened, it is made wider by what the scroll bar takes from
// its editor.
TEST(PluginWindowPlace, ARememberedPlaceIsKeptWhollyOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The margins are left, top, right and bottom, so a window of 300 x 200 takes 302 x 221 on the
    // screen with its frame.
    const QMargins frame(1, 20, 1, 1);
    // The menu's handler is left empty and only the frame is supplied, so nothing but the screen
    // limits the place.
    const TPluginWindowClearance before = SetPluginWindowClearance({{}, [frame] { return frame; }});
    // The bar's width is asked of a scroll area, as it depends on the style in use.
    const int bar = QScrollArea().verticalScrollBar()->sizeHint().width();
    struct Case {
        const char* Name;
        QPoint Place;
        QSize Size;
        int Editor;   // the width of the editor across the window
        QRect Opened; // with its frame
    };
    const int bottom = screen.bottom();
    // Starting at bottom - 299 leaves 300 rows, more than half of the 421 that a 400 high window
    // needs with its frame, so it is shortened. Starting at bottom - 99 leaves 100, less than
    // half, so it moves up to bottom - 420 and keeps its height. A window off the bottom is
    // centred vertically and keeps its x.
    const Case cases[] = {
        {"room for it there: kept", {100, 80}, {300, 200}, 300, {100, 80, 302, 221}},
        {"too tall there, the room holding half of it: shortened and wider",
         {100, bottom - 299},
         {300, 400},
         300,
         {100, bottom - 299, 302 + bar, 300}},
        {"shortened, the window wider than its editor by the bar: as wide",
         {100, bottom - 299},
         {300, 400},
         300 - bar,
         {100, bottom - 299, 302, 300}},
        {"too tall there, the room holding less than half of it: moved up",
         {100, bottom - 99},
         {300, 400},
         300,
         {100, bottom - 420, 302, 421}},
        {"taller than the screen: as tall as the screen and wider",
         {100, 0},
         {300, screen.height() + 50},
         300,
         {100, 0, 302 + bar, screen.height()}},
        {"off the screen: centred again",
         {100, bottom + 50},
         {300, 200},
         300,
         {100, (screen.height() - 221) / 2, 302, 221}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window;
        window.resize(c.Size);
        // The scroll area is a child of the window but lives on the stack. Declared after the
        // window, it is destroyed first and so is not deleted a second time by its parent.
        QScrollArea contents(&window);
        contents.setGeometry(0, 0, c.Size.width(), c.Size.height());
        // The scroll area takes ownership of the widget passed to it, so the test does not delete
        // it.
        contents.setWidget(new QWidget);
        contents.widget()->resize(c.Editor, c.Size.height());
        const QSize size = PlaceOnScreen(window, contents, c.Place.x(), c.Place.y());
        // The returned size is without the frame while pos() is the frame's corner, so the size is
        // grown by the margins before comparing.
        EXPECT_EQ(QRect(window.pos(), size.grownBy(frame)), c.Opened.translated(screen.topLeft()));
    }
    SetPluginWindowClearance(before);
}

TEST_F(PluginWindowTest, TheEditorsMenuOpensQuickHelpAndPickInfoOpensAParametersDetails) {
    TAForm_InternalPlugin& window = Open();
    bool helped = false;
    // The watch is set before the menu item is chosen, because a modal dialog keeps that call from
    // returning until it is closed. The handler runs while the dialog is up and has to close it.
    WhenModalShown<TModalForm_QuickHelp>([&](TModalForm_QuickHelp& dialog) {
        helped = true;
        EXPECT_EQ(dialog.Address(), kDefaultPluginWebPage);
        dialog.reject();
    });
    ChooseFromEditorMenu(window, "Quick Help...");
    EXPECT_TRUE(helped);

    // Maps controller 74 to parameter 10 as an integer, which is what the "74 (Int)" in the
    // expected text comes from.
    unit->ControllerMap.AddMapping(cstCC, 0, 10, 74)->AsInteger = true;
    // Choosing the item opens nothing yet: it makes the next click on a control a request for that
    // parameter's details.
    ChooseFromEditorMenu(window, "Pick Info", "Pick MIDI");
    const float before = unit->GetParamNormalized(10);
    std::string shown;
    WhenModalShown<TModalForm_ParameterDetails>([&](TModalForm_ParameterDetails& dialog) {
        // The texts are copied into a string while the dialog is open, and compared after it has
        // closed.
        shown =
            dialog.lblName->text().toStdString() + "; " + dialog.lbControllers->item(0)->text().toStdString();
        dialog.reject();
    });
    ClickThemed(window, *unit->ParamStates[10].Control);
    EXPECT_EQ(shown, "Parameter Name: Depth; Controller - 74 (Int)");
    // The click was used up by picking, so it must not have moved the knob as well.
    EXPECT_EQ(unit->GetParamNormalized(10), before);
}

TEST_F(PluginWindowTest, PickControllerMapsTheClickedParameterToTheNextFreeControllerInTheEditor) {
    TAForm_InternalPlugin& window = Open();
    ChooseFromEditorMenu(window, "Controllers");
    TAForm_ParamMapInfoDlg* editor = FindParamMapWindow(*unit);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // Out of the way of the menu the test points at next; mapping shows it again.
    editor->hide();

    // The free number is looked up before the pick, as afterwards the new mapping occupies it and
    // the answer would be another one.
    const int32_t free = unit->ControllerMap.FindFreeNumber(cstCC);
    ASSERT_GE(free, 0);
    ChooseFromEditorMenu(window, "Pick Controller", "Pick MIDI");
    const float before = unit->GetParamNormalized(10);
    bool asked = false;
    WhenModalShown<TfrmMapController>([&](TfrmMapController& dialog) {
        asked = true;
        EXPECT_EQ(dialog.ControllerKind(), cstCC);
        EXPECT_EQ(dialog.Number(), free);
        EXPECT_EQ(dialog.TargetIndex(), 10);
        // The dialog is accepted as it opened, so the mapping checked below comes from the values
        // it proposed.
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    });
    ClickThemed(window, *unit->ParamStates[10].Control);
    EXPECT_TRUE(asked);
    // The row is fetched from the controller map itself, which shows that OK changed the unit and
    // not just the window's list.
    const TParamCtrlRow* row = unit->ControllerMap.GetRow(cstCC, free, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->TargetKind, 0);
    EXPECT_EQ(row->Target, 10);
    EXPECT_EQ(unit->GetParamNormalized(10), before);
    // The hidden window must be shown again rather than a second one made, with the new mapping as
    // its selected row.
    EXPECT_EQ(FindParamMapWindow(*unit), editor);
    EXPECT_TRUE(editor->isVisible());
    ASSERT_GE(editor->SelectedRow(), 0);
    EXPECT_EQ(editor->Rows()[static_cast<std::size_t>(editor->SelectedRow())].Number, free);
}

} // namespace
