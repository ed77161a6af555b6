/*
 * Checks how a document, its editor window and the frame around it share their lifetimes. The
 * document asks its parent for a window, and an attempt to close that window goes back to the
 * parent as a request. Deleting the document takes the window away, and destroying the frame first
 * leaves the document without one.
 */
#include "shell/ui/bare_editor_window.h"

#include "document/wave_file_object.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// A frame stand-in that places every editor window in its MDI area.
struct MdiParent : TEditorWindowParent {
    // The new widget is placed in the MDI area and handed to the document through its
    // TEditorWindow side, hence the cast across from QWidget.
    std::unique_ptr<TEditorWindow> CreateEditorWindow(TWaveFileObject& document) override {
        QWidget* widget = NewEditorWindow(document, *this);
        AddEditorSubWindow(area, widget);
        return std::unique_ptr<TEditorWindow>(dynamic_cast<TEditorWindow*>(widget));
    }
    // Records the request without acting on it, so the document is still there to be checked after
    // the close.
    void RequestCloseDocument(TWaveFileObject& document) override { closing.push_back(&document); }
    QMdiArea area;
    std::vector<TWaveFileObject*> closing;
};

TEST(BareEditorWindow, IsTitledByTheEditModeAndClosesOnlyThroughItsParent) {
    MdiParent parent;
    parent.area.resize(600, 400);
    parent.area.show();
    auto document = std::make_unique<TWaveFileObject>();
    document->Filename = "/w/a.wav";
    // The title is built from these two fields: PCM with 16 bits reads "16bit  int", with two
    // blanks.
    document->Info->WorkFormat.wFormatTag = WAVE_FORMAT_PCM;
    document->Info->WorkFormat.wBitsPerSample = 16;
    document->ShowEditorWindow(parent);
    ASSERT_EQ(parent.area.subWindowList().size(), 1);
    QMdiSubWindow* sub = parent.area.subWindowList().first();
    EXPECT_EQ(sub->windowTitle(), "/w/a.wav ( Offline Edit 16bit  int )");
    EXPECT_TRUE(sub->isVisible());

    document->Info->DirectEdit = true;
    document->StateChanged();
    EXPECT_EQ(sub->windowTitle(), "/w/a.wav ( Destructive Edit )");

    EXPECT_FALSE(sub->close());
    EXPECT_EQ(parent.closing, std::vector<TWaveFileObject*>{document.get()});
    EXPECT_TRUE(document->HasEditorWindow());

    document.reset();
    EXPECT_FALSE(sub->isVisible()) << "the window goes with its document";
    // The sub-window is hidden at once but deleted through a deferred event, which has to be
    // delivered by hand as no event loop runs here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parent.area.subWindowList().isEmpty());
}

TEST(BareEditorWindow, AWindowDestroyedWithItsFrameLeavesTheDocumentWithout) {
    auto document = std::make_unique<TWaveFileObject>();
    {
        // The inner block destroys the area and its windows while the document lives on.
        MdiParent parent;
        document->ShowEditorWindow(parent);
        EXPECT_TRUE(document->HasEditorWindow());
    }
    EXPECT_FALSE(document->HasEditorWindow());
}

} // namespace
