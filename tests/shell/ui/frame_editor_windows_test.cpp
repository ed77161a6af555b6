/*
 * Exercises the editor windows that the main frame keeps for its documents, in the program's two
 * builds: sub-windows inside the frame's area, or top-level windows when Start is given true. Each
 * test starts the program through the shared fixture, opens waves in the frame, reaches a
 * document's window through the document itself and then drives menu actions, keys or closes.
 * Commands and closes can leave posted work behind, so ProcessPostedMessages runs before the
 * checks that depend on it. What the user was told or asked is read from the fixture's lists, and
 * answers are queued before the close that needs them.
 */
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "base/folders.h"
#include "document/wave_file_object.h"
#include "platform/window_messages.h"
#include "program_fixture.h"
#include "shell/ui/editor_popup_menu.h"
#include "shell/ui/main_form.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/qt_message_boxes.h"
#include "shell/ui/startup_window.h"
#include "shell/ui/wave_editor_form.h"
#include "support/modal_dialog.h"
#include "support/test_env.h"

namespace {

TAForm_WaveEditorMDI& EditorOf(TWaveFileObject& document) {
    auto* window = dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    EXPECT_NE(window, nullptr);
    return *window;
}

// The item of the menu or its submenus with the short cut, or none.
QAction* ItemWithShortcut(const QMenu& menu, const QKeySequence& keys) {
    for (QAction* item : menu.actions()) {
        // An item that opens a submenu is searched and not compared itself; the walk goes depth
        // first in menu order, so the first match wins.
        if (QMenu* sub = item->menu()) {
            if (QAction* found = ItemWithShortcut(*sub, keys)) {
                return found;
            }
        } else if (item->shortcut() == keys) {
            return item;
        }
    }
    return nullptr;
}

// The document's short cuts in an order in which each item is enabled: Cut leaves a step to undo,
// Undo one to redo.
const QKeySequence kEditorShortcuts[] = {
    QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_X),
    QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_A),
    QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::Key_Delete)};

// Presses each short cut in the active editor window of the document (through the window system,
// as a user's key) and checks that the editor's own item ran, and the frame's item of the same
// keys did not.
void PressEachShortcut(TAAForm_WaveEditorMainForm& frame, TWaveFileObject& document, QWidget& window) {
    for (const QKeySequence& keys : kEditorShortcuts) {
        SCOPED_TRACE(keys.toString().toStdString());
        // A command's progress window took the activation, which the desktop gives back.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(EditorOf(document).hasFocus()) << "the keyboard is in the editor window";
        // Each round selects frames 100 to 1000 afresh, since the command before may have changed
        // the selection, and refreshes the menus only afterwards, so that the enabled state
        // checked below belongs to this selection.
        document.SetLoop(100, 1000);
        frame.RefreshMenus();
        QAction* own = ItemWithShortcut(*EditorOf(document).PopupMenu(), keys);
        ASSERT_NE(own, nullptr);
        ASSERT_TRUE(own->isEnabled());
        QSignalSpy ownRan(own, &QAction::triggered);
        QAction* frames = ItemWithShortcut(*frame.Edit1, keys);
        std::unique_ptr<QSignalSpy> frameRan;
        // The frame need not have an item for these keys; without one there is nothing to watch
        // and frameRan stays null.
        if (frames != nullptr) {
            frameRan = std::make_unique<QSignalSpy>(frames, &QAction::triggered);
        }
        // Each sequence is a single chord, so its first entry holds it whole: Ctrl+X splits into
        // Key_X and the Control modifier.
        const QKeyCombination key = keys[0];
        QTest::keyClick(window.windowHandle(), key.key(), key.keyboardModifiers());
        // One run also shows that the keys were unambiguous: when two enabled shortcuts match in
        // the active context, Qt reports an ambiguity and triggers neither action.
        EXPECT_EQ(ownRan.count(), 1);
        if (frameRan) {
            EXPECT_EQ(frameRan->count(), 0);
        }
        ProcessPostedMessages();
    }
}

TEST_F(ProgramTest, AnActiveEditorWindowsShortCutsRunItsOwnItemsInTheFrameAndAlone) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        ASSERT_TRUE(Start(second));
        TAAForm_WaveEditorMainForm& frame = Frame();
        frame.show();
        ASSERT_TRUE(frame.OpenFile(Wav("other.wav")));
        ASSERT_TRUE(frame.OpenFile(Wav("keys.wav", 44100)));
        TWaveFileObject& document = *frame.ActiveDocument();
        TAForm_WaveEditorMDI& editor = EditorOf(document);
        // The window that takes the keys differs: the editor itself where it is top-level,
        // otherwise the frame that contains it.
        QWidget& window = second ? static_cast<QWidget&>(editor) : frame;
        frame.ActivateDocument(document);
        const int64_t frames = document.Info->FrameCount;
        PressEachShortcut(frame, document, window);
        EXPECT_LT(document.Info->FrameCount, frames) << "the commands ran on the document";
        // The next round calls Start again, so the program is taken down fully first, exit before
        // finalizing; frame, document, editor and window must not be used beyond this point.
        ExitProgram();
        FinalizeProgram();
        ForgetFolders();
    }
}

TEST_F(ProgramTest, TheFrameHoldsAnEditorWindowPerDocumentPlacedAtItsTopLeft) {
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.resize(1000, 700);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("mono.wav", 44100, 1)));
    TWaveFileObject& mono = *frame.ActiveDocument();
    // At the top left of the frame's client area, wholly inside it, at the size the cascade gives
    // its windows there: no larger than 40 pixels narrower than the frame and 4 pixels lower than
    // the area, and no smaller than half of that.
    const QRect first = frame.MdiArea->subWindowList().first()->geometry();
    // A frame 1000 pixels wide gives 960 here, so the checks below accept a first window 480 to
    // 960 pixels wide.
    const QSize designed(1000 - 40, frame.MdiArea->height() - 4);
    EXPECT_EQ(first.topLeft(), QPoint(0, 0));
    EXPECT_TRUE(frame.MdiArea->viewport()->rect().contains(first));
    EXPECT_TRUE(first.width() <= designed.width() && first.height() <= designed.height());
    EXPECT_TRUE(first.width() >= designed.width() / 2 && first.height() >= designed.height() / 2);
    ASSERT_TRUE(frame.OpenFile(Wav("stereo.wav", 44100, 2)));
    TWaveFileObject& stereo = *frame.ActiveDocument();
    // Selection, play position and sample loop lie at different frames, so that they can be told
    // apart in the picture. The sampler values are written to Info directly, and Changed is called
    // after the last write.
    for (TWaveFileObject* document : {&mono, &stereo}) {
        document->SetLoop(8000, 16000);
        document->SetPlayPosition(30000);
        document->Info->HasSamplerInfo = true;
        document->Info->SetSampleLoop(20000, 40000);
        document->Changed();
    }
    // By default subWindowList gives the windows in the order of their creation, so index 0 is
    // mono and 1 is stereo, whichever of them is active.
    const auto subs = frame.MdiArea->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[0]->windowTitle().toStdString(), mono.GetEditModeCaption());
    EXPECT_EQ(subs[1]->windowTitle().toStdString(), stereo.GetEditModeCaption());
    EXPECT_EQ(subs[1]->widget(), &EditorOf(stereo));
    frame.Tile1->trigger();
    EXPECT_FALSE(subs[0]->geometry().intersects(subs[1]->geometry()));
    SavePicture(frame, "main-frame-mono-and-stereo");
    // The area itself arranges its windows, without a notice.
    frame.Cascade1->trigger();
    EXPECT_TRUE(subs[0]->geometry().intersects(subs[1]->geometry()));
    EXPECT_NE(subs[0]->pos(), subs[1]->pos());
    frame.MinimizeAll1->trigger();
    frame.ArrangeAll1->trigger();
    EXPECT_TRUE(subs[0]->isMinimized() && subs[1]->isMinimized());
    EXPECT_TRUE(messages.boxes.empty());
}

// What the desktop shows: the frame and the top-level windows over it, in their order.
void SaveDesktopPicture(QWidget& frame, const std::vector<QWidget*>& windows, const std::string& name) {
    QApplication::processEvents();
    QRect desktop = frame.geometry();
    for (QWidget* window : windows) {
        desktop = desktop.united(window->geometry());
    }
    QImage picture(desktop.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QPainter painter(&picture);
    // The frame is painted first and the windows in the order given, so later ones cover earlier
    // ones; subtracting the desktop's top left moves screen positions into the picture.
    std::vector<QWidget*> layers{&frame};
    layers.insert(layers.end(), windows.begin(), windows.end());
    for (QWidget* widget : layers) {
        painter.drawPixmap(widget->pos() - desktop.topLeft(), widget->grab());
    }
    painter.end();
    picture.save(QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string()));
}

std::vector<QRect> Geometries(const std::vector<QWidget*>& windows) {
    std::vector<QRect> places;
    for (const QWidget* window : windows) {
        // A minimized or hidden window counts as an empty rectangle, so comparing two results
        // shows a change of state as well as a move or resize.
        places.push_back(window->isMinimized() || !window->isVisible() ? QRect() : window->geometry());
    }
    return places;
}

void Activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_F(ProgramTest, TheSecondBuildsFrameListsItsWindowsCascadesThemAndFollowsActivation) {
    ASSERT_TRUE(Start(true));
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    EXPECT_EQ(frame.MDIChildCount(), 0);
    std::vector<QWidget*> windows;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_TRUE(frame.OpenFile(Wav(name)));
        windows.push_back(&EditorOf(*Documents().back()));
        EXPECT_EQ(frame.GetActiveEditorWindow(), windows.back()) << name << " is active once it is made";
        EXPECT_EQ(frame.MDIChildCount(), int(windows.size()));
    }
    for (int index : {0, 1, 2}) {
        // In this build the count covers the three windows but the lookup by index gives null for
        // each, so the windows cannot be reached through it.
        EXPECT_EQ(frame.GetMDIChildren(index), nullptr);
    }
    // The cascade starts below the frame's menu and tool bar, which stay in reach.
    frame.Cascade1->trigger();
    const QRect bars = frame.MenuAndToolbarArea();
    ASSERT_FALSE(bars.isEmpty());
    // QRect's bottom is the last row inside it, so one more is the first free row: bars from row 0
    // with a height of 50 end at 49, and the origin is at 50.
    const QPoint origin(bars.left(), bars.bottom() + 1);
    // The steps are 28 pixels: the window at index i stands 28 * (i + 1) to the right and 28 * i
    // down, which is 84 and 56 for the last.
    EXPECT_EQ(windows[2]->pos(), origin + QPoint(84, 56));
    EXPECT_EQ(windows[1]->pos(), origin + QPoint(56, 28));
    EXPECT_EQ(windows[0]->pos(), origin + QPoint(28, 0));
    EXPECT_FALSE(windows[0]->frameGeometry().intersects(bars));
    SaveDesktopPicture(frame, windows, "second-build-cascade");

    TAForm_WaveEditorMDI& windowOfA = EditorOf(*Documents().front());
    Activate(windowOfA);
    EXPECT_EQ(frame.GetActiveEditorWindow(), &windowOfA);
    EXPECT_EQ(frame.ActiveDocument(), Documents().front());
    EXPECT_EQ(frame.windowTitle().toStdString(), Documents().front()->GetEditModeCaption());

    // Nothing arranges top-level windows here: each command only says so.
    const std::vector<QRect> places = Geometries(windows);
    for (QAction* command : {frame.Tile1, frame.MinimizeAll1, frame.ArrangeAll1}) {
        SCOPED_TRACE(command->objectName().toStdString());
        messages.boxes.clear();
        ASSERT_TRUE(frame.Window1->isEnabled());
        command->trigger();
        QApplication::processEvents();
        EXPECT_EQ(messages.boxes,
                  std::vector<std::string>{"info: This command is not available in this build."});
        EXPECT_EQ(Geometries(windows), places);
    }
    // From here the notice is a real Qt box rather than an entry in the fixture's list. The
    // watcher is set before the trigger, because it has to accept the modal box while the command
    // waits for it.
    InstallQtMessageBoxes();
    WhenModalShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), "This command is not available in this build.");
        SavePicture(box, "second-build-notice");
        box.accept();
    });
    frame.Tile1->trigger();
    EXPECT_EQ(sw::test::StopPendingModalWatches(), 0);
    EXPECT_EQ(Geometries(windows), places);
}

// The close query asks, leaves the list and lets the document, and with it the window, go once
// it has returned.
TEST_F(ProgramTest, TheSecondBuildsWindowsAskTheSaveQuestionWhenClosedAndLeaveTheListInTheirQuery) {
    ASSERT_TRUE(Start(true));
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_TRUE(frame.OpenFile(Wav(name)));
    }
    const std::vector<TWaveFileObject*> opened = Documents();
    TWaveFileObject* a = opened[0];
    TWaveFileObject* b = opened[1];
    TWaveFileObject* c = opened[2];
    TAForm_WaveEditorMDI& windowOfA = EditorOf(*a);
    TAForm_WaveEditorMDI& windowOfB = EditorOf(*b);
    TAForm_WaveEditorMDI& windowOfC = EditorOf(*c);
    EXPECT_TRUE(windowOfA.isWindow());
    EXPECT_EQ(windowOfA.windowTitle().toStdString(), a->GetEditModeCaption());

    Activate(windowOfC);
    c->SetModified(true);
    answers = {TYesNoCancel::No};
    EXPECT_TRUE(windowOfC.close());
    ASSERT_EQ(questions, std::vector<std::string>{"Save changes to " + c->Filename + " ?"});
    EXPECT_EQ(frame.MDIChildCount(), 2);
    EXPECT_EQ(frame.GetActiveEditorWindow(), &windowOfB) << "the window used last before it takes over";
    // The document goes while the posted work runs, after the close query has returned, so c and
    // windowOfC must not be used from here on.
    ProcessPostedMessages();
    EXPECT_EQ(Documents(), (std::vector<TWaveFileObject*>{a, b})) << "declined: the document goes unsaved";
    EXPECT_EQ(frame.ActiveDocument(), b);
    EXPECT_EQ(frame.windowTitle().toStdString(), b->GetEditModeCaption());
    EXPECT_EQ(frame.Wave1->actions().size(), 2);

    Activate(windowOfB);
    EXPECT_EQ(frame.ActiveDocument(), b);
    // Name and size are kept now, as b is gone by the time the saved file is measured.
    const std::string fileOfB = b->Filename;
    const auto size = std::filesystem::file_size(fileOfB);
    ASSERT_TRUE(b->DeleteFrames(0, 1000, false));
    // The answers are used in order: the first close gets Cancel and returns false, the second
    // gets Yes.
    answers = {TYesNoCancel::Cancel, TYesNoCancel::Yes};
    EXPECT_FALSE(windowOfB.close());
    ProcessPostedMessages();
    EXPECT_TRUE(windowOfB.isVisible());
    EXPECT_EQ(Documents(), (std::vector<TWaveFileObject*>{a, b}));
    EXPECT_EQ(frame.MDIChildCount(), 2);
    EXPECT_EQ(frame.GetActiveEditorWindow(), &windowOfB) << "Cancel keeps window, document and list";
    SavePicture(windowOfB, "editor-window-second-build");
    EXPECT_TRUE(windowOfB.close());
    EXPECT_EQ(questions.size(), 3u);
    ProcessPostedMessages();
    EXPECT_EQ(Documents(), std::vector<TWaveFileObject*>{a});
    // The 1000 deleted frames take 4 bytes each, so the file is 4000 bytes shorter.
    EXPECT_EQ(std::filesystem::file_size(fileOfB), size - 1000 * 4) << "saved before it went";

    EXPECT_TRUE(windowOfA.close()) << "nothing to save: no question";
    ProcessPostedMessages();
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(frame.MDIChildCount(), 0);
    EXPECT_EQ(questions.size(), 3u) << "asked once per close";
    EXPECT_EQ(frame.windowTitle(), "Sonwick - Audio File Editor");
}

} // namespace
