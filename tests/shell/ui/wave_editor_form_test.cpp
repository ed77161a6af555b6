/*
 * Exercises the wave editor window as a user would, through its buttons, popup menu, short cuts
 * and timer ticks, and reads the results from the document behind it. The fixture gives each form
 * a document and an engine client whose requests end in ScriptedEngine, so tests choose the
 * engine's answers by setting its static values before they prepare the popup or trigger an item.
 * The last test saves pictures instead of comparing them.
 */
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "controls/ui/key_safe_edit.h"
#include "controls/ui/speed_button_x.h"
#include "editor_fixture.h"
#include "engine/engine_types.h"
#include "shell/ui/editor_popup_menu.h"
#include "shell/ui/wave_editor_form.h"
#include "shell/ui/wave_editor_panel.h"
#include "shell/ui/wave_editor_window.h"
#include "shell/ui/wave_view_port.h"

namespace {

// An engine that answers the popup's requests from fixed values.
struct ScriptedEngine {
    // These are static because the client is given a plain function without an object. They
    // therefore outlive a test, and SetUp has to put them back.
    static inline int32_t driverType = 1;
    static inline int32_t outputLatency = 200;
    static inline bool acceptLatency = true;
    static inline std::vector<int32_t> latencies;

    // The two queries return their value directly, while 1566 records the latency asked for and
    // returns 0 when it is accepted and 1 when it is refused. Other codes get 0.
    static int32_t Answer(TSoundEngineRequest* request) {
        switch (request->Code) {
        case 1528:
            return outputLatency;
        case 1568:
            return driverType;
        case 1566:
            latencies.push_back(static_cast<int32_t>(request->Argument));
            return acceptLatency ? 0 : 1;
        default:
            return 0;
        }
    }
};

class EditorFormTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ScriptedEngine::driverType = 1;
        ScriptedEngine::outputLatency = 200;
        ScriptedEngine::acceptLatency = true;
        ScriptedEngine::latencies.clear();
        client.RequestEntry = &ScriptedEngine::Answer;
    }
    // The document and the client are set before InitEditor, and the form is shown last at a fixed
    // size. Callers declare the document before the form, so the form is destroyed first.
    std::unique_ptr<TAForm_WaveEditorMDI> MakeForm(TWaveFileObject& document) {
        auto form = std::make_unique<TAForm_WaveEditorMDI>();
        form->SetDocument(&document);
        form->SetEngineClient(&client);
        form->InitEditor();
        form->resize(900, 420);
        form->show();
        return form;
    }
    // Finds an item by its exact text and gives null if there is none. Callers use the result at
    // once, so a changed menu text crashes the test instead of failing a check.
    static QAction* Item(QMenu& menu, const QString& text) {
        for (QAction* item : menu.actions())
            if (item->text() == text)
                return item;
        return nullptr;
    }

    TSoundEngineClient client;
};

TEST_F(EditorFormTest, TheToolBarHoldsTwentyFivePictureButtonsWithHints) {
    auto document = OpenTone("bar.wav", 44100, 1);
    auto form = MakeForm(*document);
    EXPECT_EQ(29, form->ToolBar()->height());
    ASSERT_EQ(25u, form->Buttons().size());
    for (TSpeedButtonX* button : form->Buttons()) {
        EXPECT_EQ(QSize(25, 24), button->size()) << button->objectName().toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty());
        EXPECT_EQ(QSize(16, 16), button->PictureOff().size());
    }
    EXPECT_EQ("Find zero crossing from loop end going forwards",
              form->Button("btnlezerocrossfwd")->toolTip());
    // Compares positions on screen, since the order in the list of buttons need not be the order
    // the user sees.
    EXPECT_LT(form->Button("btnPlay")->x(), form->Button("btnStop")->x());
    EXPECT_FALSE(form->VolumePanel()->isVisible());
    EXPECT_FALSE(form->StatusLine()->isVisible());
    EXPECT_EQ(document->Filename + " ( Offline Edit 16bit  int )", form->windowTitle().toStdString());
}

// Walks one document through play, a change of mode during playback, stop, return to the start and
// pause. Each step builds on the state left by the one before, so the order matters.
TEST_F(EditorFormTest, TransportButtonsDriveTheDocumentAndShowItsState) {
    auto document = OpenTone("transport.wav", 44100, 1);
    auto form = MakeForm(*document);
    form->Button("SpeedButtonX4")->Click();
    EXPECT_TRUE(document->Playing);
    EXPECT_EQ(1, document->PlayMode);
    EXPECT_TRUE(form->Button("btnPlay")->ButtonOn());
    form->Button("SpeedButtonX2")->Click();
    EXPECT_EQ(3, document->PlayMode) << "switched without stopping";
    EXPECT_TRUE(document->Playing);
    form->Button("btnStop")->Click();
    EXPECT_FALSE(document->Playing);
    EXPECT_FALSE(form->Button("btnPlay")->ButtonOn());
    // The position must be away from 0 first, or the return to the start could not be seen.
    document->SetPlayPosition(1000);
    form->Button("SpeedButtonX5")->Click();
    EXPECT_EQ(0, document->PlayPosition);
    form->Button("btnPause")->Click();
    EXPECT_TRUE(document->Paused);
    EXPECT_TRUE(form->Button("btnPause")->ButtonOn());
    form->Button("btnFullView")->Click();
    EXPECT_TRUE(form->WaveWindow()->FullViewShown());
}

TEST_F(EditorFormTest, FastForwardHeldOneSecondMovesTenHalfSecondsAndStopsAtTheEnd) {
    auto document = OpenTone("wind.wav", 300000, 1);
    auto form = MakeForm(*document);
    TSpeedButtonX& fastForward = *form->Button("btnFF");
    QTest::mousePress(&fastForward, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(document->FastForward);
    EXPECT_TRUE(form->PosTimer().isActive());
    EXPECT_EQ(100, form->PosTimer().interval());
    // The ticks are called by hand, so the test does not wait: ten ticks of 100 ms stand for one
    // second. Each moves 22050 frames, half a second at 44100 Hz.
    for (int tick = 0; tick < 10; ++tick)
        form->PosTimerTick();
    EXPECT_EQ(10 * 22050, document->PlayPosition);
    // Ten more steps would lead to 441000, but the file has 300000 frames and the position stops
    // there.
    for (int tick = 0; tick < 10; ++tick)
        form->PosTimerTick();
    EXPECT_EQ(300000, document->PlayPosition) << "never past the end";
    QTest::mouseRelease(&fastForward, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(document->FastForward);
    EXPECT_FALSE(form->PosTimer().isActive());

    TSpeedButtonX& rewind = *form->Button("btnRewind");
    QTest::mousePress(&rewind, Qt::LeftButton, {}, QPoint(5, 5));
    form->PosTimerTick();
    EXPECT_EQ(300000 - 22050, document->PlayPosition);
    // With playback on, a tick must leave the position alone although the button is still held.
    document->SetPlaying(true);
    form->PosTimerTick();
    EXPECT_EQ(300000 - 22050, document->PlayPosition) << "playback moves the position itself";
    QTest::mouseRelease(&rewind, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(document->Rewind);
}

// Prepare runs each time the popup is about to be used, so a second run must not add items twice,
// and a changed engine answer must show after the next run.
TEST_F(EditorFormTest, ThePopupKeepsItsItemsAndFollowsTheEngine) {
    auto document = OpenTone("popup.wav", 44100, 1);
    auto form = MakeForm(*document);
    TEditorPopupMenu& popup = *form->PopupMenu();
    popup.Prepare();
    const qsizetype count = popup.actions().size();
    const qsizetype options = popup.OptionsMenu()->actions().size();
    // The mark is followed by at least one item, so the count exceeds the mark's index plus one.
    EXPECT_GT(count, popup.actions().indexOf(popup.EditItemsMark()) + 1) << "the document's edit items";
    popup.Prepare();
    EXPECT_EQ(count, popup.actions().size());
    EXPECT_EQ(options, popup.OptionsMenu()->actions().size());
    EXPECT_TRUE(popup.LatencyMenu()->menuAction()->isVisible());
    EXPECT_TRUE(Item(*popup.LatencyMenu(), "Short - 200ms")->isChecked());
    EXPECT_FALSE(popup.QualityMenu()->menuAction()->isVisible());
    EXPECT_FALSE(popup.DragSelectionItem()->isChecked());

    // With driver type 2 the latency menu is hidden and the check moves to the other driver.
    ScriptedEngine::driverType = 2;
    popup.Prepare();
    EXPECT_FALSE(popup.LatencyMenu()->menuAction()->isVisible());
    EXPECT_TRUE(Item(*popup.DriverMenu(), "ASIO ( Live Performance )")->isChecked());
    EXPECT_FALSE(Item(*popup.DriverMenu(), "DirectX ( Sequencing )")->isChecked());

    // The item can still be triggered in code while its menu is hidden. The engine receives 50 and
    // refuses it, which must lead to exactly one message to the user.
    ScriptedEngine::acceptLatency = false;
    Item(*popup.LatencyMenu(), "Very Short - 50ms")->trigger();
    EXPECT_EQ(std::vector<int32_t>{50}, ScriptedEngine::latencies);
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ("Did not set output latency. Use Directsound driver for this to work.", infos[0]);

    popup.DragSelectionItem()->trigger();
    EXPECT_TRUE(gWaveOptions->DragSelection);
}

TEST_F(EditorFormTest, LatenciesCheckTheNearestItem) {
    // The pairs stand on both sides of a switch point: 14 gives 10 and 15 gives 20, 37 gives 30
    // and 38 gives 50, 3599 gives 3000 and 3600 gives 4000. The points are thus not all midway
    // between two items. A negative latency gives item 0.
    for (const auto& [ms, item] : {std::pair{14, 10}, std::pair{15, 20}, std::pair{37, 30}, std::pair{38, 50},
                                   std::pair{3599, 3000}, std::pair{3600, 4000}, std::pair{-1, 0}})
        EXPECT_EQ(item, TEditorPopupMenu::LatencyItemFor(ms)) << ms;
}

// The window's short cuts start in the window and come back with a click in the waveform; a
// number field that has the keyboard keeps the keys it edits with.
TEST_F(EditorFormTest, ShortCutsActOnTheAudioUnlessANumberFieldHasTheKeyboard) {
    auto document = OpenTone("keys.wav", 44100, 1);
    auto form = MakeForm(*document);
    document->SetLoop(100, 1000);
    // Qt matches a window's short cuts while that window is active, so the test stops here if
    // activation fails.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(form->hasFocus());
    QAction* copy = nullptr;
    // The copy item is found by its keys, so the test does not depend on its text.
    for (QAction* item : form->PopupMenu()->actions())
        if (item->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_C))
            copy = item;
    ASSERT_NE(copy, nullptr);
    // The spy counts how often the item is triggered, without looking at the clipboard.
    QSignalSpy copied(copy, &QAction::triggered);

    auto* field = form->findChild<TQuickValueEdit*>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Sent to the window, the key passes through Qt's short cut handling first; the focused field
    // has to claim it there.
    QTest::keyClick(form->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copied.count(), 0) << "the field copies its text";

    TWaveEditorPanel& panel = *form->WaveWindow()->ViewPort()->Panel();
    // The click moves the keyboard focus from the field to the panel, after which the same keys
    // reach the item.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(panel.hasFocus());
    QTest::keyClick(form->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copied.count(), 1);
}

TEST_F(EditorFormTest, WithoutADocumentTheWindowMayClose) {
    // This form gets neither a document nor an engine client, and InitEditor is not called, so
    // closing must cope without them.
    TAForm_WaveEditorMDI bare;
    bare.show();
    EXPECT_TRUE(bare.close());
}

// Pictures for a person to look at beside the layout.
TEST_F(EditorFormTest, PicturesOfTheEditorWindow) {
    // A file with a selection, a play position and a sample loop.
    auto marked = [this](const char* name, int channels, int64_t selection, int64_t cursor, uint32_t loop) {
        auto document = OpenTone(name, 200000, channels);
        document->SetLoop(selection, selection + 30000);
        document->SetPlayPosition(static_cast<double>(cursor));
        document->Info->HasSamplerInfo = true;
        // The loop is 80000 frames long, so the largest start used, 100000, ends at 180000, inside
        // the 200000 frames.
        document->Info->SetSampleLoop(loop, loop + 80000);
        return document;
    };
    auto mono = marked("mono.wav", 1, 60000, 120000, 30000);
    auto monoForm = MakeForm(*mono);
    Save(*monoForm, "editor_window_mono");

    auto stereo = marked("stereo.wav", 2, 20000, 150000, 100000);
    auto stereoForm = MakeForm(*stereo);
    Save(*stereoForm, "editor_window_stereo");
    stereoForm->WaveWindow()->ShowFullView(true);
    stereoForm->WaveWindow()->ViewPort()->SetHorzZoom(4);
    stereoForm->WaveWindow()->ViewPort()->ScrollToFrame(10000);
    Save(*stereoForm, "editor_window_full_view");

    // The recording state alone, without a recorder.
    stereo->Recording = true;
    // The flag was set directly on the document, so the panel is told to repaint before the
    // picture is taken.
    stereoForm->WaveWindow()->ViewPort()->Panel()->repaint();
    Save(*stereoForm, "editor_window_recording");
    // Cleared while the form still exists, so that neither it nor the document is destroyed in the
    // recording state.
    stereo->Recording = false;
}

} // namespace
