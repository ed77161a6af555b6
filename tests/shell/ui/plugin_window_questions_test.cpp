// A document's plug-in window is kept on top of the program's other windows. The questions and
// dialogs the program opens while it is there must come above it and take the keyboard, and the
// window itself must leave the frame's menu in reach.
#include "program_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "base/file_dialogs.h"
#include "base/message_boxes.h"
#include "controls/ui/quick_button_x.h"
#include "document/wave_file_object.h"
#include "options/wave_options.h"
#include "platform/dsp_lock.h"
#include "platform/qt_message_pump.h"
#include "plugin/audio_file_plugin.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/ui/internal_plugin_window.h"
#include "shell/ui/main_form.h"
#include "shell/ui/program_services.h"
#include "support/test_env.h"
#include "support/xvfb_run.h"
#include "vsthost/ui/vst_plugin_window.h"
#include "vsthost/vst_probe_child.h"
#include "x_window_stacking.h"

namespace fs = std::filesystem;

namespace {

TDSPPLuginX* EffectOf(TWaveFileObject& document) {
    auto* loader = dynamic_cast<TAudioFilePlugin*>(document.EffectLoader.get());
    return loader != nullptr ? loader->Effect() : nullptr;
}

TAForm_InternalPlugin* PluginWindowOf(TWaveFileObject& document) {
    TDSPPLuginX* effect = EffectOf(document);
    return effect != nullptr ? dynamic_cast<TAForm_InternalPlugin*>(effect->Window) : nullptr;
}

TAForm_VSTPlugin* VstWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TAForm_VSTPlugin*>(widget); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QAction* ActionNamed(QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

// Hands the first dialog shown after it was made, and not one of the program's windows kept on
// top, to Act, once.
class NewDialogWatch {
public:
    explicit NewDialogWatch(std::function<void(QDialog&)> act) : act_(std::move(act)) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            before_.insert(widget);
        }
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (dialog == nullptr || before_.count(widget) != 0 || !dialog->isVisible() ||
                    qobject_cast<TAForm_VSTPlugin*>(widget) != nullptr) {
                    continue;
                }
                timer_.stop();
                seen_ = true;
                act_(*dialog);
                return;
            }
        });
        timer_.start(5);
    }
    bool Seen() const { return seen_; }

private:
    std::function<void(QDialog&)> act_;
    std::set<QWidget*> before_;
    QTimer timer_;
    bool seen_ = false;
};

// What the screen shows of the windows together.
void SaveScreen(const std::vector<QWidget*>& windows, const std::string& name) {
    QApplication::processEvents();
    QRect area;
    for (QWidget* window : windows) {
        area |= window->frameGeometry();
    }
    const QPixmap shown =
        windows.front()->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    EXPECT_TRUE(
        shown.save(QString::fromStdString((sw::test::PictureOutputDir() / (name + ".png")).string())));
}

// The dialog as the window system holds it, once it has the keyboard (or the wait gave up).
XWindowState ShownState(QWidget& dialog) {
    QElapsedTimer waited;
    waited.start();
    XWindowState state = ReadXWindowState(dialog.winId());
    while (!(state.HasFocus && QApplication::activeWindow() == &dialog) && waited.elapsed() < 5000) {
        QTest::qWait(10);
        state = ReadXWindowState(dialog.winId());
    }
    return state;
}

class PluginWindowQuestionsTest : public ProgramTest {
protected:
    TAAForm_WaveEditorMainForm& StartProgram() {
        SetVstProbeProgram(SW_VST_PROBE_PROGRAM);
        EXPECT_TRUE(StartAsProgram());
        TAAForm_WaveEditorMainForm& frame = Frame();
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        return frame;
    }

    // A new document of Bits-bit work samples with the built-in chorus's window on top of it.
    TWaveFileObject& OpenWithEffect(const std::string& name, int bits) {
        gWaveOptions->SetOfflineBits(bits);
        EXPECT_TRUE(Frame().OpenFile(Wav(name, 44100)));
        TWaveFileObject& document = *Frame().ActiveDocument();
        Choose(*Frame().miFX, "ChorusX");
        return document;
    }

    // Loads the test VST plug-in (with an editor) into the active document, through a scripted
    // open dialog; the program's own file dialogs come back afterwards.
    void LoadTestVst() {
        setenv("SW_TEST_VST_VARIANT", "edit200", 1);
        const fs::path library = sw::test::ScratchDir() / "vst" / "questions.so";
        fs::create_directories(library.parent_path());
        fs::copy_file(SW_TEST_VST_PLUGIN, library, fs::copy_options::overwrite_existing);
        const FileDialogHandler program =
            SetFileDialogHandler({[library](const FileDialogRequest&, std::string& chosen) {
                                      chosen = library.string();
                                      return true;
                                  },
                                  {}});
        QMenu* vst = nullptr;
        Frame().miFX->popup(Frame().mapToGlobal(QPoint(200, 20)));
        QApplication::processEvents();
        Frame().miFX->hide();
        if (QAction* item = ActionNamed(*Frame().miFX, "VST")) {
            vst = item->menu();
        }
        ASSERT_NE(vst, nullptr);
        QAction* load = ActionNamed(*vst, "Load VST...");
        ASSERT_NE(load, nullptr);
        load->trigger();
        ProcessPostedMessages();
        SetFileDialogHandler(program);
        unsetenv("SW_TEST_VST_VARIANT");
    }
};

// Each question that blocks the program, opened while a document's plug-in window is on top and
// the user works in the frame: it opens above the plug-in window, is kept there for a window
// manager (transient for it), and has the keyboard.
TEST_F(PluginWindowQuestionsTest, EveryQuestionOpensAboveThePluginWindowAndTakesTheKeyboard) {
    RUN_ON_XCB();
    TAAForm_WaveEditorMainForm& frame = StartProgram();
    struct Case {
        const char* name;
        int bits;
        bool vst;
        std::function<void(TWaveFileObject&, QWidget& effectWindow)> ask;
    };
    const auto tools = [](const char* caption) {
        return [caption](TWaveFileObject&, QWidget& effectWindow) {
            QAction* item = nullptr;
            for (QMenu* menu : effectWindow.findChildren<QMenu*>()) {
                item = item != nullptr ? item : ActionNamed(*menu, caption);
            }
            ASSERT_NE(item, nullptr) << caption;
            item->trigger();
        };
    };
    const auto applyEffect = [&frame](TWaveFileObject&, QWidget&) {
        frame.activateWindow();
        frame.miFX->popup(frame.mapToGlobal(QPoint(200, 20)));
        QApplication::processEvents();
        frame.miFX->hide();
        QAction* apply = ActionNamed(*frame.miFX, "Apply Effect...");
        ASSERT_NE(apply, nullptr);
        apply->trigger();
    };
    const Case cases[] = {
        {"convert-question", 16, false,
         [&](TWaveFileObject& document, QWidget& window) {
             document.SelectAll();
             applyEffect(document, window);
         }},
        {"selection-not-defined", 32, false, applyEffect},
        {"save-preset", 32, false, tools("Save Preset")},
        {"load-preset", 32, false, tools("Load Preset")},
        {"parameter-details", 32, false,
         [](TWaveFileObject& document, QWidget&) {
             // Pick Info of the plug-in menu, then a click on the editor's first control.
             TDSPPLuginX* effect = EffectOf(document);
             ASSERT_NE(effect, nullptr);
             effect->PickMidi(1);
             effect->ControlClicked(10);
         }},
        {"vst-save-preset", 32, true, tools("Save Preset")},
        {"vst-load-preset", 32, true, tools("Load Preset")},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWaveFileObject& document = OpenWithEffect("questions" + std::to_string(row++) + ".wav", c.bits);
        ASSERT_EQ(document.Info->WorkFormat.wBitsPerSample, c.bits);
        QWidget* effectWindow = PluginWindowOf(document);
        if (c.vst) {
            effectWindow->close();
            ProcessPostedMessages();
            LoadTestVst();
            effectWindow = VstWindow();
        }
        ASSERT_NE(effectWindow, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(effectWindow));
        ASSERT_TRUE(effectWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const XWindowState below = ReadXWindowState(effectWindow->winId());

        NewDialogWatch watch([&](QDialog& dialog) {
            const XWindowState shown = ShownState(dialog);
            const XWindowState effect = ReadXWindowState(effectWindow->winId());
            EXPECT_GT(shown.Stacked, effect.Stacked) << "stacked above the plug-in window";
            EXPECT_EQ(shown.TransientFor, effectWindow->winId());
            EXPECT_TRUE(shown.HasFocus) << "the question has the keyboard";
            EXPECT_EQ(QApplication::activeWindow(), &dialog);
            SaveScreen({effectWindow, &dialog}, std::string("question-over-plugin-") + c.name);
            dialog.reject();
        });
        c.ask(document, *effectWindow);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Seen(); }, 5000)) << "the question shows";
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }))
            << "the question closes";
        EXPECT_GE(below.Stacked, 0);
        effectWindow->close();
        ProcessPostedMessages();
    }
}

// A plug-in window opening over the frame for the first time leaves the frame's menu and tool bar
// in reach and lies inside the screen. Its border does not size, and the window manager is offered
// no maximise button for it.
TEST_F(PluginWindowQuestionsTest, APluginWindowOpensClearOfTheFramesMenuWithoutAMaximiseButton) {
    RUN_ON_XCB();
    TAAForm_WaveEditorMainForm& frame = StartProgram();
    // The frame's menu across the middle of the screen, where a centred window would lie.
    const QRect screen = frame.screen()->availableGeometry();
    frame.move(screen.center() - QPoint(frame.width() / 2, 40));
    TWaveFileObject& document = OpenWithEffect("clear.wav", 32);
    TAForm_InternalPlugin* window = PluginWindowOf(document);
    ASSERT_NE(window, nullptr);
    const QRect menuAndToolbar = frame.MenuAndToolbarArea();
    ASSERT_FALSE(menuAndToolbar.isEmpty());
    EXPECT_FALSE(window->frameGeometry().intersects(menuAndToolbar)) << "the menu stays in reach";
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    SaveScreen({&frame, window}, "plugin-window-clear-of-menu");
    const XWindowState state = ReadXWindowState(window->winId());
    constexpr unsigned long kMaximiseFunction = 1ul << 4;
    constexpr unsigned long kMaximiseButton = 1ul << 6;
    EXPECT_EQ(state.MotifFunctions & kMaximiseFunction, 0u);
    EXPECT_EQ(state.MotifDecorations & kMaximiseButton, 0u);
}

// A damaged preset stepped to with "+" while the document plays: the message is shown while
// playback goes on, since the preset is read and checked outside the DSP lock.
TEST_F(PluginWindowQuestionsTest, ADamagedPresetSteppedToWhilePlayingIsToldWhilePlaybackGoesOn) {
    InstallAudioFilePlugins();
    InstallPluginWindows();
    InstallPluginEditors();
    ASSERT_TRUE(Start());
    TAAForm_WaveEditorMainForm& frame = Frame();
    frame.show();
    ASSERT_TRUE(frame.OpenFile(Wav("playing.wav", 441000)));
    TWaveFileObject& document = *frame.ActiveDocument();
    Choose(*frame.miFX, "ChorusX");
    TAForm_InternalPlugin* window = PluginWindowOf(document);
    ASSERT_NE(window, nullptr);
    const fs::path folder = EffectOf(document)->GetInstrumentName();
    // A program file cut off after the first words of its header.
    std::ofstream(folder / "damaged.fxp", std::ios::binary)
        .write("CcnK\0\0\0\x40"
               "FPCh",
               12);

    TTestSoundDevice& output = CurrentTestSoundDriver()->Outputs->Device(0);
    document.StartPlayback();
    ASSERT_TRUE(document.Playing);
    ASSERT_TRUE(output.WaitForBlocks(output.Blocks() + 10));
    std::vector<std::string> told;
    bool lockHeld = true;
    bool playbackWentOn = false;
    const MessageBoxHandler recorder =
        SetMessageBoxHandler({[&](const std::string& text) {
                                  told.push_back(text);
                                  lockHeld = DspLockHeldByThisThread();
                                  playbackWentOn = output.WaitForBlocks(output.Blocks() + 20);
                              },
                              {},
                              {},
                              {}});
    window->QuickButton5->Click();
    SetMessageBoxHandler(recorder);
    document.StopPlayback();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("Invalid program for ", 0), 0u) << told[0];
    EXPECT_FALSE(lockHeld);
    EXPECT_TRUE(playbackWentOn) << "playback blocks kept coming while the message showed";
}

} // namespace
