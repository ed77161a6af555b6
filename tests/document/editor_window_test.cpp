/*
 * These tests pin down who owns the editor window of a document and how the window is told of
 * changes. A fake parent hands each window it creates to the document and keeps a plain pointer
 * for reading the window's counters. The count of freed windows lives in the parent, so it can
 * still be read once the window is gone. The last test needs no window: it checks the caption
 * built from the edit mode and the work format.
 */
#include "support/document_fixture.h"

#include <tuple>

namespace {

// A window that records what the document asks of it and tells when it is freed.
struct FakeWindow : TEditorWindow {
    explicit FakeWindow(int& freed) : freed(freed) {}
    ~FakeWindow() override { ++freed; }
    void ShowWindow() override { ++shown; }
    void ActivateWindow() override { ++activated; }
    void RefreshAll() override { ++refreshed; }
    // Refers to the parent's counter, because the destructor's increment must outlast this object.
    int& freed;
    int shown = 0;
    int activated = 0;
    int refreshed = 0;
};

struct FakeParent : TEditorWindowParent {
    std::unique_ptr<TEditorWindow> CreateEditorWindow(TWaveFileObject&) override {
        ++created;
        auto window = std::make_unique<FakeWindow>(freed);
        // Taken before ownership leaves with the return; it dangles once the window is freed.
        last = window.get();
        return window;
    }
    void RequestCloseDocument(TWaveFileObject& document) override { closing = &document; }
    bool QueryCloseDocument(TWaveFileObject&) override { return false; }
    int created = 0;
    int freed = 0;
    FakeWindow* last = nullptr;
    TWaveFileObject* closing = nullptr;
};

using EditorWindowSeamTest = DocumentTest;

TEST_F(EditorWindowSeamTest, TheDocumentMakesOneWindowShowsItAndFreesItWithItself) {
    // Declared outside the inner scope so that it outlives the document, whose window writes to
    // the parent's counter as it dies.
    FakeParent parent;
    {
        auto document = Open(WriteWav("a.wav", Format(2, 44100, 16), Pcm16(100, 2)));
        EXPECT_FALSE(document->HasEditorWindow());
        document->ActivateEditorWindow(); // no window yet: nothing to do
        document->ShowEditorWindow(parent);
        document->ShowEditorWindow(parent);
        ASSERT_TRUE(document->HasEditorWindow());
        EXPECT_EQ(1, parent.created);
        EXPECT_EQ(2, parent.last->shown);
        document->ActivateEditorWindow();
        EXPECT_EQ(1, parent.last->activated);

        // Refreshes made while showing or activating are left out; the two calls below must then
        // add at least one each.
        const int before = parent.last->refreshed;
        document->StateChanged();
        document->FileChanged();
        EXPECT_GE(parent.last->refreshed, before + 2) << "state and file changes refresh the window";
        EXPECT_EQ(0, parent.freed);
    }
    EXPECT_EQ(1, parent.freed);
}

TEST_F(EditorWindowSeamTest, AWindowThatWentFirstIsNotFreedAgain) {
    FakeParent parent;
    auto document = Open(WriteWav("a.wav", Format(1, 8000, 8), std::vector<uint8_t>(50, 128)));
    document->ShowEditorWindow(parent);
    // From here both this pointer and the document refer to the window, so the detach must come
    // before the reset.
    std::unique_ptr<TEditorWindow> window(document->EditorWindow);
    document->DetachEditorWindow();
    window.reset();
    EXPECT_FALSE(document->HasEditorWindow());
    document->StateChanged(); // must not reach the freed window
    // Destroyed before the count is read: a second free by the document would make it 2.
    document.reset();
    EXPECT_EQ(1, parent.freed);
}

TEST_F(EditorWindowSeamTest, TheEditModeCaptionNamesTheFileAndHowItIsEdited) {
    // The two 32-bit offline rows differ only in the format tag, which alone decides between
    // "float" and "int".
    const std::tuple<bool, uint16_t, uint16_t, const char*> cases[] = {
        {true, WAVE_FORMAT_PCM, 16, "/w/a.wav ( Destructive Edit )"},
        {false, WAVE_FORMAT_PCM, 16, "/w/a.wav ( Offline Edit 16bit  int )"},
        {false, WAVE_FORMAT_IEEE_FLOAT, 32, "/w/a.wav ( Offline Edit 32bit  float )"},
        {false, WAVE_FORMAT_PCM, 32, "/w/a.wav ( Offline Edit 32bit  int )"},
        {false, WAVE_FORMAT_PCM, 8, "/w/a.wav ( Offline Edit 8bit  int )"},
    };
    for (const auto& [direct, tag, bits, expected] : cases) {
        TWaveFileObject document;
        document.Filename = "/w/a.wav";
        document.Info->DirectEdit = direct;
        document.Info->WorkFormat.wFormatTag = tag;
        document.Info->WorkFormat.wBitsPerSample = bits;
        EXPECT_EQ(expected, document.GetEditModeCaption());
    }
}

} // namespace
