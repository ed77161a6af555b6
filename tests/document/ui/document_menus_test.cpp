#include "document/ui/document_menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "../float_document.h"
#include "document/edit_commands.h"

namespace {

void SavePicture(QMenu& menu, const char* name) {
    menu.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    menu.grab().save(QString::fromStdString((sw::test::PictureOutputDir() / name).string()));
    menu.hide();
}

QAction* Find(const QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
        if (action->text() == caption) {
            return action;
        }
        if (action->menu() != nullptr) {
            if (QAction* inner = Find(*action->menu(), caption)) {
                return inner;
            }
        }
    }
    return nullptr;
}

// Every clickable item, submenus included.
std::vector<QAction*> Items(const QMenu& menu) {
    std::vector<QAction*> items;
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            const auto inner = Items(*action->menu());
            items.insert(items.end(), inner.begin(), inner.end());
        } else if (!action->isSeparator()) {
            items.push_back(action);
        }
    }
    return items;
}

using DocumentMenusTest = FloatDocumentTest;

TEST_F(DocumentMenusTest, EditMenuShowsTheUndoStepsAndTheirShortcuts) {
    auto document = OpenFloats(Ramp(1000));
    document->SetLoop(0, 100);
    for (int i = 0; i < 3; ++i) {
        TEditCommands(*document).InvertCommand();
    }
    QMenu menu;
    BuildEditMenu(menu, *document);
    SavePicture(menu, "edit_menu.png");
    QAction* undo = Find(menu, "Undo Invert");
    ASSERT_NE(nullptr, undo);
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z), undo->shortcut());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(Find(menu, "Redo")->isEnabled());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_A), Find(menu, "Redo")->shortcut());
    ASSERT_NE(nullptr, Find(menu, "Clear Undos ( 3 )"));
    EXPECT_TRUE(Find(menu, "Undo All/Revert")->shortcut().isEmpty());
    EXPECT_EQ(1340, HelpContextOf(*Find(menu, "Cut")));
    EXPECT_EQ("Cut selected region to clipboard", Find(menu, "Cut")->statusTip());

    gWaveOptions->AudioUndoEnabled = false;
    QMenu plain;
    BuildEditMenu(plain, *document);
    EXPECT_EQ(nullptr, Find(plain, "Undo Invert"));
    EXPECT_EQ(nullptr, Find(plain, "Redo"));
    EXPECT_EQ(nullptr, Find(plain, "Clear Undos ( 3 )"));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z), Find(plain, "Undo All/Revert")->shortcut());
}

// A file edited in place offers to leave for an offline copy; a copy that is already 32-bit
// floats has no 32-bit mode to go to.
TEST_F(DocumentMenusTest, EditMenuOffersTheEditModesThatChangeSomething) {
    struct Case {
        const char* name;
        bool direct;
        WAVEFORMATEX format;
        bool revert;
        bool offline;
        bool offline32;
    };
    const Case cases[] = {
        {"float copy", false, Format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), true, false, false},
        {"16-bit copy", false, Format(1, 44100, 16), true, false, true},
        {"in place", true, Format(1, 44100, 16), false, true, true},
        {"float in place", true, Format(1, 44100, 32, WAVE_FORMAT_IEEE_FLOAT), false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gWaveOptions->PCMDirect = c.direct;
        std::vector<uint8_t> data(400, 0);
        auto document = Open(WriteWav("m.wav", c.format, data));
        ASSERT_EQ(c.direct, document->Info->DirectEdit);
        QMenu menu;
        BuildEditMenu(menu, *document);
        EXPECT_EQ(c.revert, Find(menu, "Undo All/Revert") != nullptr);
        EXPECT_EQ(c.offline, Find(menu, "Force Offline Edit Mode") != nullptr);
        EXPECT_EQ(c.offline32, Find(menu, "Force Offline 32 Bit Edit Mode") != nullptr);
        if (c.direct) {
            EXPECT_EQ("Edits the file offline in a copy of the file",
                      Find(menu, "Force Offline Edit Mode")->statusTip().toStdString());
            EXPECT_TRUE(Find(menu, "Force Offline Edit Mode")->isEnabled());
        }
        if (c.offline32) {
            EXPECT_EQ("Edits the file offline in a 32 bit copy of the file",
                      Find(menu, "Force Offline 32 Bit Edit Mode")->statusTip().toStdString());
        }
    }

    gWaveOptions->PCMDirect = true;
    gWaveOptions->OfflineBits = 16;
    auto document = Open(WriteWav("d.wav", Format(2, 44100, 16), Pcm16(100, 2)));
    QMenu menu;
    BuildEditMenu(menu, *document);
    SavePicture(menu, "edit_menu_in_place.png");
    answerYes = true;
    Find(menu, "Force Offline Edit Mode")->trigger();
    EXPECT_FALSE(document->Info->DirectEdit);
    EXPECT_EQ(16, document->Info->WorkFormat.wBitsPerSample);
    document->SetPlaying(true);
    QMenu playing;
    BuildEditMenu(playing, *document);
    EXPECT_EQ(nullptr, Find(playing, "Force Offline 32 Bit Edit Mode"))
        << "it is added only when it can be used";
}

TEST_F(DocumentMenusTest, NothingCanBeEditedWhilePlaying) {
    auto document = OpenFloats(Ramp(1000));
    document->SetLoop(0, 100);
    TEditCommands(*document).InvertCommand();
    document->SetPlaying(true);
    for (auto build : {&BuildEditMenu, &BuildVolumeMenu, &BuildLoopMenu}) {
        QMenu menu;
        build(menu, *document);
        for (QAction* item : Items(menu)) {
            EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        }
    }
    document->SetPlaying(false);
    QMenu volume;
    BuildVolumeMenu(volume, *document);
    for (QAction* item : Items(volume)) {
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    }
    SavePicture(volume, "volume_menu.png");
    QMenu loop;
    BuildLoopMenu(loop, *document);
    SavePicture(loop, "loop_menu.png");
    EXPECT_EQ(1334, HelpContextOf(*Find(loop, "Save sample loop")));
}

TEST_F(DocumentMenusTest, OptionsMenuChecksTheCurrentChoicesAndStoresTheUndoLimit) {
    auto document = OpenFloats(Ramp(100));
    document->SetPlayMode(3);
    QMenu menu;
    BuildOptionsMenu(menu, *document);
    SavePicture(menu, "options_menu.png");
    const QMenu* playback = Find(menu, "Playback")->menu();
    int checked = 0;
    for (QAction* item : playback->actions()) {
        checked += item->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(1, checked);
    EXPECT_TRUE(Find(menu, "Loop Ping-Pong")->isChecked());
    Find(menu, "Loop Once")->trigger();
    EXPECT_EQ(1, document->PlayMode);

    struct Case {
        const char* text;
        int32_t stored;
    };
    for (const Case& c : {Case{"1", 2}, Case{"99", 50}, Case{"abc", 2}}) {
        QMenu options;
        BuildOptionsMenu(options, *document);
        answers = {c.text};
        const std::string caption =
            "Audio Undo Limit ( " + std::to_string(gWaveOptions->AudioUndoLimit) + " )";
        Find(options, QString::fromStdString(caption))->trigger();
        EXPECT_EQ(c.stored, gWaveOptions->AudioUndoLimit);
    }
    Find(menu, "Record Mode")->menu()->actions()[1]->trigger();
    EXPECT_EQ(2, gWaveOptions->RecordMode);
}

TEST_F(DocumentMenusTest, ItemsRunByMouseAndByShortcut) {
    auto document = OpenFloats({0.25f, -0.5f, 0.125f, 0.0f});
    document->SetLoop(0, 4);
    QMainWindow window;
    QMenu* volume = window.menuBar()->addMenu("Volume");
    BuildVolumeMenu(*volume, *document);
    QMenu* edit = window.menuBar()->addMenu("Edit");
    BuildEditMenu(*edit, *document);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    volume->popup(QPoint(0, 0));
    QTest::mouseClick(volume, Qt::LeftButton, {}, volume->actionGeometry(Find(*volume, "Invert")).center());
    EXPECT_EQ((std::vector<float>{-0.25f, 0.5f, -0.125f, 0.0f}), Floats(*document));

    edit->clear();
    BuildEditMenu(*edit, *document);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    ProcessPostedMessages();
    EXPECT_EQ((std::vector<float>{0.25f, -0.5f, 0.125f, 0.0f}), Floats(*document));
    EXPECT_EQ(-1, document->UndoManager->Current);
}

} // namespace
