#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "base/folders.h"
#include "document/wave_file_object.h"
#include "platform/window_messages.h"
#include "program_fixture.h"
#include "shell/ui/editor_popup_menu.h"
#include "shell/ui/main_form.h"
#include "shell/ui/module_startups.h"
#include "shell/ui/startup_window.h"
#include "shell/ui/wave_editor_form.h"

namespace {

TAForm_WaveEditorMDI& EditorOf(TWaveFileObject& document) {
    auto* window = dynamic_cast<TAForm_WaveEditorMDI*>(document.EditorWindow);
    EXPECT_NE(window, nullptr);
    return *window;
}

// The item of the menu or its submenus with the short cut, or none.
QAction* ItemWithShortcut(const QMenu& menu, const QKeySequence& keys) {
    for (QAction* item : menu.actions()) {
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
        document.SetLoop(100, 1000);
        frame.RefreshMenus();
        QAction* own = ItemWithShortcut(*EditorOf(document).PopupMenu(), keys);
        ASSERT_NE(own, nullptr);
        ASSERT_TRUE(own->isEnabled());
        QSignalSpy ownRan(own, &QAction::triggered);
        QAction* frames = ItemWithShortcut(*frame.Edit1, keys);
        std::unique_ptr<QSignalSpy> frameRan;
        if (frames != nullptr) {
            frameRan = std::make_unique<QSignalSpy>(frames, &QAction::triggered);
        }
        const QKeyCombination key = keys[0];
        QTest::keyClick(window.windowHandle(), key.key(), key.keyboardModifiers());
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
        QWidget& window = second ? static_cast<QWidget&>(editor) : frame;
        frame.ActivateDocument(document);
        const int64_t frames = document.Info->FrameCount;
        PressEachShortcut(frame, document, window);
        EXPECT_LT(document.Info->FrameCount, frames) << "the commands ran on the document";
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
    QMdiSubWindow* first = frame.MdiArea->subWindowList().first();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 1000 - 40, frame.MdiArea->height() - 4))
        << "at the top left of the frame's client area";
    ASSERT_TRUE(frame.OpenFile(Wav("stereo.wav", 44100, 2)));
    TWaveFileObject& stereo = *frame.ActiveDocument();
    for (TWaveFileObject* document : {&mono, &stereo}) {
        document->SetLoop(8000, 16000);
        document->SetPlayPosition(30000);
        document->Info->HasSamplerInfo = true;
        document->Info->SetSampleLoop(20000, 40000);
        document->Changed();
    }
    const auto subs = frame.MdiArea->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[0]->windowTitle().toStdString(), mono.GetEditModeCaption());
    EXPECT_EQ(subs[1]->windowTitle().toStdString(), stereo.GetEditModeCaption());
    EXPECT_EQ(subs[1]->widget(), &EditorOf(stereo));
    frame.Tile1->trigger();
    EXPECT_FALSE(subs[0]->geometry().intersects(subs[1]->geometry()));
    SavePicture(frame, "main-frame-mono-and-stereo");
}

TEST_F(ProgramTest, TheSecondBuildsWindowsAskTheSaveQuestionWhenClosedAndFollowActivation) {
    ASSERT_TRUE(Start(true));
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("a.wav")));
    TWaveFileObject* a = frame.ActiveDocument();
    ASSERT_TRUE(frame.OpenFile(Wav("b.wav")));
    TWaveFileObject* b = frame.ActiveDocument();
    TAForm_WaveEditorMDI& windowOfA = EditorOf(*a);
    EXPECT_TRUE(windowOfA.isWindow());
    EXPECT_EQ(windowOfA.windowTitle().toStdString(), a->GetEditModeCaption());

    windowOfA.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&windowOfA));
    EXPECT_EQ(frame.ActiveDocument(), a) << "the window last activated holds the active document";
    EXPECT_EQ(frame.windowTitle().toStdString(), a->GetEditModeCaption());

    a->SetModified(true);
    answers = {TYesNoCancel::Cancel, TYesNoCancel::No};
    EXPECT_FALSE(windowOfA.close());
    ASSERT_EQ(questions, std::vector<std::string>{"Save changes to " + a->Filename + " ?"});
    EXPECT_TRUE(windowOfA.isVisible());
    EXPECT_TRUE(windowOfA.close());
    EXPECT_EQ(questions.size(), 2u);
    ProcessPostedMessages();
    EXPECT_EQ(Documents(), std::vector<TWaveFileObject*>{b}) << "declined: the document goes unsaved";
    EXPECT_EQ(questions.size(), 2u) << "asked once per close";
    EXPECT_EQ(frame.Wave1->actions().size(), 1);
    EXPECT_EQ(frame.ActiveDocument(), b);

    TAForm_WaveEditorMDI& windowOfB = EditorOf(*b);
    SavePicture(windowOfB, "editor-window-second-build");
    EXPECT_TRUE(windowOfB.close()) << "nothing to save: no question";
    ProcessPostedMessages();
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(frame.windowTitle(), "Sonwick - Audio File Editor");
}

} // namespace
