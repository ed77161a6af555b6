/*
 * Checks the contract between a document, its wave editor window and the parent that hosts it, in
 * both layouts: inside an MDI area and as a top-level window over the frame. The two differ in how
 * they close. An MDI window reports a request to its parent and stays, while a top-level window
 * puts the save question and follows the answer. RecordingParent keeps the two kinds of call in
 * separate lists so that each test can tell which path was taken.
 */
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "document/wave_file_object.h"
#include "editor_fixture.h"
#include "shell/ui/wave_editor_form.h"

namespace {

// A frame stand-in of 800 x 500 whose window area lies below 40 pixels of other frame parts: an
// MDI area, or a plain part that top-level windows open over. It records the close requests and
// save questions of its windows.
struct RecordingParent : TEditorWindowParent {
    // The area is made as a child of the frame before the frame is shown, so it appears with it
    // and is deleted by it.
    explicit RecordingParent(bool mdi) {
        frame.resize(800, 500);
        area = mdi ? new QMdiArea(&frame) : new QWidget(&frame);
        area->setGeometry(0, 40, 800, 440);
        frame.show();
    }
    std::unique_ptr<TEditorWindow> CreateEditorWindow(TWaveFileObject& document) override {
        // The area is passed along, as the window takes its place and size from it.
        return std::unique_ptr<TEditorWindow>(NewEditorWindow(document, *this, nullptr, *area));
    }
    void RequestCloseDocument(TWaveFileObject& document) override { closing.push_back(&document); }
    bool QueryCloseDocument(TWaveFileObject& document) override {
        queried.push_back(&document);
        return mayClose;
    }
    // Valid just for a parent made with mdi true; otherwise area is a plain QWidget and the cast
    // would be wrong.
    QMdiArea& Mdi() { return *static_cast<QMdiArea*>(area); }

    QWidget frame;
    QWidget* area;
    std::vector<TWaveFileObject*> closing;
    std::vector<TWaveFileObject*> queried;
    // Refuses at first, so a test has to allow the closing explicitly.
    bool mayClose = false;
};

using EditorWindowSeam = EditorTest;

TEST_F(EditorWindowSeam, InTheFrameTheWindowIsTitledByTheEditModeAndClosesOnlyThroughItsParent) {
    RecordingParent parent(true);
    // Declared after the parent and so destroyed before it, which means the parent outlives the
    // window that refers to it.
    auto document = OpenTone("a.wav", 4410, 2);
    document->ShowEditorWindow(parent);
    ASSERT_EQ(parent.Mdi().subWindowList().size(), 1);
    QMdiSubWindow* sub = parent.Mdi().subWindowList().first();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->windowTitle().toStdString(), document->GetEditModeCaption());
    // The window is 40 narrower and 4 lower in height than its 800 x 440 area: 760 x 436.
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 800 - 40, 440 - 4)) << "at the top left of the area";

    document->Info->DirectEdit = true;
    // A change in Info does not reach the title by itself; StateChanged makes the window read it
    // again.
    document->StateChanged();
    EXPECT_EQ(sub->windowTitle().toStdString(), document->Filename + " ( Destructive Edit )");

    EXPECT_FALSE(sub->close());
    EXPECT_EQ(parent.closing, std::vector<TWaveFileObject*>{document.get()});
    EXPECT_TRUE(parent.queried.empty()) << "the frame asks the save question later";
    EXPECT_TRUE(document->HasEditorWindow());

    document.reset();
    EXPECT_FALSE(sub->isVisible()) << "the window goes with its document";
    // The document's end hides the sub-window at once; its deletion waits in the event queue and
    // is delivered here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parent.Mdi().subWindowList().isEmpty());
}

TEST_F(EditorWindowSeam, AWindowDestroyedWithItsFrameLeavesTheDocumentWithout) {
    auto document = OpenTone("b.wav", 4410, 1);
    {
        // The parent ends with the inner block, before the document, which must then no longer
        // point to a window that has gone.
        RecordingParent parent(true);
        document->ShowEditorWindow(parent);
        EXPECT_TRUE(document->HasEditorWindow());
    }
    EXPECT_FALSE(document->HasEditorWindow());
}

TEST_F(EditorWindowSeam, ATopLevelWindowClosesWhenItsParentsSaveQuestionLetsIt) {
    RecordingParent parent(false);
    auto document = OpenTone("c.wav", 4410, 1);
    document->ShowEditorWindow(parent);
    auto* window = dynamic_cast<TAForm_WaveEditorMDI*>(document->EditorWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(800 - 40, 440 - 4));
    // A top-level window is placed in screen coordinates, so the area's corner is mapped to them
    // for the comparison.
    EXPECT_EQ(window->pos(), parent.area->mapToGlobal(QPoint(0, 0))) << "over the frame's window area";

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible()) << "kept while the question keeps the document";
    parent.mayClose = true;
    EXPECT_TRUE(window->close());
    // The same document appears twice, once for the refused and once for the allowed attempt.
    EXPECT_EQ(parent.queried, (std::vector<TWaveFileObject*>{document.get(), document.get()}));
    EXPECT_TRUE(parent.closing.empty());
    // An accepted close hides the window without detaching it from its document.
    EXPECT_TRUE(document->HasEditorWindow()) << "the parent frees the document and its window later";
}

} // namespace
