/*
 * Shows a hosted plug-in's own editor in a Qt window, below a tool bar with a menu, the program
 * selector and a small panel of controls. InstallVstPluginWindows hands over a set of callbacks;
 * show builds a window, attaches the plug-in's editor to a native frame inside a scroll area, then
 * places and shows the window. The other callbacks find it through a map from host to window,
 * which the constructor fills and the destructor clears. User actions go to the wrapper that owns
 * the host, and the program list and selection are read back from it.
 */
#include "vsthost/ui/vst_plugin_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QtGui/qguiapplication_platform.h>

#include <map>

#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_panel.h"
#include "options/pc_keyboard_channel.h"
#include "platform/dsp_lock.h"
#include "plugin/plugin_dialogs.h"
#include "plugin/ui/pc_key_map_dialog.h"
#include "plugin/ui/pc_keyboard_input.h"
#include "plugin/ui/window_placement.h"
#include "themes/theme_gui_body.h"
#include "themes/ui/theme_gui_window.h"
#include "vsthost/vst_editor_window.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_plugin.h"
#include "vsthost/vst_plugin_master.h"

namespace {

constexpr int kToolbarHeight = 57;
constexpr int kNarrowestWindow = 378;
constexpr int kProgramChangeWaitMs = 5000;
constexpr TColor kToolbarColor = RGBColor(192, 192, 192);
constexpr int kValueField = 23;

// The framework's controls on the generic panel: caption, parameter and range.
struct TGenericControl {
    const char* Caption;
    int Param;
    float Range;
};
// Listed from left to right. Param must differ in each row, since the callbacks know a control by
// that number alone.
constexpr TGenericControl kGenericControls[] = {{"VOL", 0, 127}, {"PAN", 1, 127},  {"MUTE", 2, 1},
                                                {"SOLO", 3, 1},  {"BYPASS", 4, 1}, {"GAIN", 10, 1502}};

const char kRecoverBankText[] =
    "Previous Plovera had bug when saving banks. It does'nt affect VST saved in project or Quendar VST "
    "plugins.\r\n\r\nThis command will recover .fxb banks you saved from your non-Quendar VST's using "
    "Plovera. "
    "Use this command only for fxb saved with Plovera 1.69 or previous versions.";

QRect AvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The X display of the program's connection, or none off X11.
VstIntPtr NativeDisplay() {
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        return reinterpret_cast<VstIntPtr>(x11->display());
    }
    return 0;
}

TQuickButtonX* ToolButton(QWidget* Parent, const char* Caption, QPoint At, const char* Hint = nullptr) {
    auto* button = new TQuickButtonX(Parent);
    button->SetCaption(Caption);
    button->move(At);
    button->resize(button->fontMetrics().horizontalAdvance(Caption) + 12, 16);
    if (Hint != nullptr) {
        button->setToolTip(Hint);
    }
    return button;
}

// The open window of each host.
std::map<TVSTPlugin*, TAForm_VSTPlugin*>& Windows() {
    static std::map<TVSTPlugin*, TAForm_VSTPlugin*> windows;
    return windows;
}

TAForm_VSTPlugin* WindowOf(TVSTPlugin& Host) {
    const auto found = Windows().find(&Host);
    return found != Windows().end() ? found->second : nullptr;
}

} // namespace

TVSTFrame::TVSTFrame(QWidget* Parent) : QWidget(Parent) {
    // The plug-in needs a native window of its own to draw into, but the widgets above the frame
    // need not become native for it. The last two attributes keep Qt from painting its own buffer
    // or a background over what the plug-in drew.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(320, 240);
}

// VstHost.Owner must point to a TVSTPluginMaster, as the cast is not checked; show turns away a
// host without an owner before it comes here. The constructor builds just the Qt side: the
// plug-in's editor is opened by Attach.
TAForm_VSTPlugin::TAForm_VSTPlugin(TVSTPlugin& VstHost)
    : TQuickForm(nullptr), Host(&VstHost), Wrapper(static_cast<TVSTPluginMaster*>(VstHost.Owner)) {
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("VST Plugin");
    SetColor(clBlack);
    resize(612, 307);

    pnlToolbar = new TQuickPanel(this);
    pnlToolbar->setGeometry(0, 0, width(), kToolbarHeight);
    pnlToolbar->SetColor(kToolbarColor);
    SpeedButton3 = ToolButton(pnlToolbar, "MENU", {2, 2});
    SpeedButton2 = ToolButton(pnlToolbar, "Sound Off", {45, 2}, "All sound off on the plugin");
    cmbxPatches = new TQuickPopupCombo(pnlToolbar);
    cmbxPatches->setGeometry(121, 2, 174, 16);
    cmbxPatches->setToolTip("VST Program index for selected bank.");
    cmbxPatches->SetUnselectedText("Choose Program...");
    cmbxPatches->SetPopupAsMenu(false);
    cmbxPatches->SetMinPopupWidth(140);
    cmbxPatches->SetAlwaysSendChange(true);
    QStringList empty;
    // The entries 0-empty to 127-empty fill the selector until Attach reads the wrapper's list.
    // They have the number-dash-name form that CurrentProgramText takes apart.
    for (int i = 0; i < 128; ++i) {
        empty << QString::number(i) + "-empty";
    }
    cmbxPatches->SetItems(empty);
    cmbxPatches->SetItemIndex(-1);
    QuickButton2 = ToolButton(pnlToolbar, "<", {298, 3});
    QuickButton3 = ToolButton(pnlToolbar, ">", {322, 3});
    cbxPCKeyboard = new TQuickCheckBox("Play PC Keyboard", pnlToolbar);
    cbxPCKeyboard->setToolTip("Specifies to route PC Keyboard strokes as note on/off events to the plugin.");
    // Hidden, yet it holds the live setting: the keyboard input asks it, and the menu item and
    // QuickButton1 change it.
    cbxPCKeyboard->hide();
    QuickButton1 = ToolButton(pnlToolbar, "Focus Keyboard", {350, 3}, "Interpret keystrokes to MIDI events");
    QuickButton1->hide();
    GenericPanel = new TSPThemeGUIWindow(pnlToolbar);
    GenericPanel->setGeometry(4, 20, 312, 34);

    EditorScroll = new QScrollArea(this);
    EditorScroll->setFrameShape(QFrame::NoFrame);
    EditorScroll->setAlignment(Qt::AlignCenter);
    QPalette black = EditorScroll->palette();
    black.setColor(QPalette::Window, Qt::black);
    EditorScroll->setPalette(black);
    // The plug-in draws its editor in a window of its own inside the frame: a native viewport
    // clips it to the part shown where the window is too small for the whole editor.
    EditorScroll->viewport()->setAttribute(Qt::WA_NativeWindow);
    // Made without a parent, as setWidget below makes the scroll area its owner.
    Frame = new TVSTFrame(nullptr);
    EditorScroll->setWidget(Frame);

    pmTools = new QMenu(this);
    BuildToolsMenu();
    Keyboard =
        std::make_unique<TPCKeyboardInput>(*this, *Wrapper, [this] { return cbxPCKeyboard->isChecked(); });

    SpeedButton3->OnClick = [this](QWidget*) {
        pmTools->popup(SpeedButton3->mapToGlobal(QPoint(0, SpeedButton3->height())));
    };
    SpeedButton2->OnClick = [this](QWidget*) { Wrapper->AllSoundOff(0); };
    QuickButton2->OnClick = [this](QWidget*) { StepProgram(-1); };
    QuickButton3->OnClick = [this](QWidget*) { StepProgram(1); };
    cmbxPatches->OnChange = [this](QWidget*) { ApplySelection(); };
    // clicked comes from the user or from click(), not from setChecked, so loading the setting in
    // Attach does not write it back.
    connect(cbxPCKeyboard, &QCheckBox::clicked, this,
            [](bool Checked) { IniWriteBool("SYNTH", "VSTPCKEYBOARD", Checked); });
    QuickButton1->OnClick = [this](QWidget*) {
        cbxPCKeyboard->setFocus();
        cbxPCKeyboard->click();
    };
    for (QTimer* timer : {&Timer1, &Timer2}) {
        timer->setInterval(200);
    }
    connect(&Timer1, &QTimer::timeout, this, [this] { RefreshLater(Timer1, Ticks1); });
    connect(&Timer2, &QTimer::timeout, this, [this] { RefreshLater(Timer2, Ticks2); });
    Windows()[Host] = this;
}

TAForm_VSTPlugin::~TAForm_VSTPlugin() {
    // The order matters. The keyboard input refers to this window, so it goes first. The map entry
    // goes before the editor is closed, so that a call the plug-in makes while closing finds no
    // window. The editor is closed here because its frame is destroyed with the child widgets,
    // after this body.
    Keyboard.reset();
    Windows().erase(Host);
    delete GenericPanel;
    GenericPanel = nullptr;
    CloseEditor();
    // Needed for a window that handler.close deletes, which gets no closeEvent; after an ordinary
    // close the host is told here a second time.
    Host->EditorClosed();
}

void TAForm_VSTPlugin::CloseEditor() {
    if (EditorOpen) {
        // Cleared before the call, so that coming back here while the plug-in closes sends no
        // second effEditClose.
        EditorOpen = false;
        Host->Dispatch(effEditClose);
    }
}

// Looks among the top entries, submenu titles included but not what the submenus hold. Attach
// finds its entries by caption, so a caption changed in BuildToolsMenu must be changed there too.
QAction* TAForm_VSTPlugin::Item(const char* Caption) const {
    for (QAction* action : pmTools->actions()) {
        if (action->text() == Caption) {
            return action;
        }
    }
    return nullptr;
}

void TAForm_VSTPlugin::BuildToolsMenu() {
    const auto add = [this](QMenu* Menu, const char* Caption, std::function<void()> Action) {
        QAction* action = Menu->addAction(Caption);
        if (Action) {
            connect(action, &QAction::triggered, this, [Action = std::move(Action)] { Action(); });
        }
        return action;
    };
    add(pmTools, "Rename Preset", [this] {
        Wrapper->RenameProgram(-1);
        RefreshLater(Timer2, Ticks2);
    });
    add(pmTools, "Copy Preset", [this] {
        Wrapper->CopyProgramTo(-1);
        RefreshPrograms();
        RefreshLater(Timer1, Ticks1);
    });
    add(pmTools, "Clear Presets", [this] {
        Wrapper->ClearProgramNames();
        RefreshLater(Timer2, Ticks2);
    });
    pmTools->addSeparator();
    add(pmTools, "Load Preset", [this] { Wrapper->OpenPresetDialog(); });
    add(pmTools, "Load Bank", [this] { Wrapper->OpenBankDialog(false); });
    add(pmTools, "Save Preset", [this] { Wrapper->SavePresetDialog(); });
    add(pmTools, "Save Bank", [this] { Wrapper->SaveBankDialog(); });
    add(pmTools, "Load Default Bank", [this] {
        if (AskYesNo("Load default bank?")) {
            Wrapper->LoadFactoryBank();
        }
    });
    add(pmTools, "Recover Bank...", [this] {
        ShowInfo(kRecoverBankText);
        Wrapper->OpenBankDialog(true);
    });
    pmTools->addSeparator();
    add(pmTools, "Controllers...", [this] { Wrapper->ShowControllerMapDialog(); });
    QMenu* stayOnTop = pmTools->addMenu("Stay On Top");
    // The tags are the values of StayOnTop that Attach tests: 0 keeps the window on top when a
    // document hosts the plug-in, 1 does so in either case, 2 in neither. Each handler captures
    // its tag before the increment below, so it matches the entry's data.
    int tag = 0;
    for (const char* caption : {"Default", "Yes", "No"}) {
        QAction* choice = add(stayOnTop, caption, [this, tag] {
            Wrapper->StayOnTop = tag;
            ShowInfo("Close and re-open the panel for this change to take effect.");
        });
        choice->setCheckable(true);
        choice->setData(tag++);
    }
    add(pmTools, "Scale Parameter", [this] { Wrapper->ScaleParameterDialog(); })->setVisible(false);
    add(pmTools, "Write Controllers To Track", nullptr)->setVisible(false);
    add(pmTools, "Change Plugin Port", nullptr)->setVisible(false);
    pmTools->addSeparator()->setVisible(false);
    add(pmTools, "Reset Keyboard Transpose", nullptr);
    add(pmTools, "PC Keyboard Map", [] { ShowPCKeyMap(); });
    QAction* play = add(pmTools, "Play Keyboard", nullptr);
    play->setCheckable(true);
    // The item and the box are one setting.
    connect(play, &QAction::triggered, this, [this](bool Checked) {
        // setChecked sends no clicked, so the setting is written here as well.
        cbxPCKeyboard->setChecked(Checked);
        IniWriteBool("SYNTH", "VSTPCKEYBOARD", Checked);
    });
    QMenu* channels = pmTools->addMenu("PC Keyboard Channel");
    for (int channel = 0; channel < 16; ++channel) {
        // Shown as 1 to 16, kept as 0 to 15: the entry "10" sets channel 9.
        QAction* item =
            add(channels, std::to_string(channel + 1).c_str(), [channel] { SetPCKeyboardChannel(channel); });
        item->setCheckable(true);
        item->setData(channel);
    }
    add(pmTools, "Close", [this] { close(); });
    // A checkable entry flips its own mark when chosen, and nothing here unmarks its neighbours,
    // so the marks are set from the current values each time the menu opens.
    connect(pmTools, &QMenu::aboutToShow, this, [this, play, stayOnTop, channels] {
        play->setChecked(IniReadBool("SYNTH", "VSTPCKEYBOARD", true));
        for (QAction* choice : stayOnTop->actions()) {
            choice->setChecked(choice->data().toInt() == Wrapper->StayOnTop);
        }
        const int channel = PCKeyboardChannel();
        for (QAction* item : channels->actions()) {
            item->setChecked(item->data().toInt() == channel);
        }
    });
}

// Each control is built with its parameter number as its index, the last argument of
// BuildControls, so one set of callbacks serves all six: the MUTE control comes back as
// Sender.Index 2.
void TAForm_VSTPlugin::BuildGenericPanel() {
    TSPThemeGUIWindow& panel = *GenericPanel;
    panel.OnGetCaption = [](TSPThemeGUIControl& Sender, std::string& Text) {
        for (const TGenericControl& control : kGenericControls) {
            if (control.Param == Sender.Index) {
                Text = control.Caption;
            }
        }
    };
    panel.OnGetValue = [this](TSPThemeGUIControl& Sender, float& Value) {
        Value = Wrapper->GetControlValue(Sender.Index);
    };
    panel.OnValueChange = [this](TSPThemeGUIControl& Sender, float& Value) {
        Wrapper->ControlChanged(Sender.Index, Value);
    };
    panel.OnGetValueText = [this](TSPThemeGUIControl& Sender, std::string& Text, float) {
        Wrapper->GetControllerDisplay(2, Sender.Index, Text, Wrapper->GetParamFloat(Sender.Index));
    };
    panel.Body->Width = 312;
    panel.Body->Height = 34;
    int left = 8;
    for (const TGenericControl& control : kGenericControls) {
        TSPThemeGUIControl* built = panel.BuildControls(kValueField, nullptr, 1, control.Range, 0,
                                                        control.Caption, 0, 0, 16, left, control.Param);
        built->OnControlClick = [this](TSPThemeGUIControl& Sender) { Wrapper->ControlClicked(Sender.Index); };
        left += 50;
    }
    panel.Attach();
    for (const TGenericControl& control : kGenericControls) {
        ShowParamValue(control.Param);
    }
}

void TAForm_VSTPlugin::Attach() {
    // Set before the frame's window id is taken, as Qt may make native windows anew when the flags
    // change.
    if (Wrapper->StayOnTop == 1 || (Wrapper->StayOnTop == 0 && Wrapper->HostedByDocument)) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    const auto frame = static_cast<VstIntPtr>(Frame->winId());
    // The frame's X11 window goes in ptr, the display in value, which some Linux plug-ins read.
    Host->Dispatch(effEditOpen, 0, NativeDisplay(), reinterpret_cast<void*>(frame));
    EditorOpen = true;
    // -1 asks the plug-in for its size. This comes after effEditOpen because some plug-ins know
    // the size only once their editor is open.
    ResizeEditor(-1, -1);
    setWindowTitle(QString::fromStdString("VST: " + Wrapper->DisplayName));
    BuildGenericPanel();
    RefreshPrograms();
    Host->RequestIdle();
    // One of two conditions on which moveEvent stores the position. The other, visibility, keeps
    // the stored position until show has placed the window by it.
    Ready = true;
    cbxPCKeyboard->setChecked(IniReadBool("SYNTH", "VSTPCKEYBOARD", true));
    if (Wrapper->HostedByDocument) {
        QuickButton1->hide();
        for (const char* hidden :
             {"Controllers...", "Stay On Top", "Scale Parameter", "Write Controllers To Track",
              "Change Plugin Port", "Reset Keyboard Transpose", "PC Keyboard Map", "Play Keyboard"}) {
            if (QAction* item = Item(hidden)) {
                item->setVisible(false);
            }
        }
    }
}

void TAForm_VSTPlugin::ResizeEditor(int Width, int Height) {
    // Width -1 means the editor's own size, and Height is then ignored. rect starts as zeros, so
    // if nothing fills it in, the size is 0 by 0.
    if (Width == -1) {
        ERect rect{};
        Host->EditorRect(rect);
        Width = rect.right - rect.left;
        Height = rect.bottom - rect.top;
    }
    Frame->resize(Width, Height);
    const QRect screen = AvailableArea();
    // The editor fills the client area below the tool bar: the window manager draws the frame
    // outside it, so no black band shows beside, above or below a wide editor. A narrow editor is
    // centred in the narrowest window. A window too tall for the screen is made shorter where it
    // is placed, and wider for the scroll bar then shown beside the editor.
    int windowWidth = kNarrowestWindow;
    // On a screen 1920 wide, an editor of 300 gets a window of 378, one of 800 gets 800, and one
    // of 2000 gets 1900 and scrolls.
    if (Width > kNarrowestWindow - 1) {
        windowWidth = Width < screen.width() ? Width : screen.width() - 20;
    }
    // Read before the resize, as KeepOnScreen is given the old frame.
    const QRect before = frameGeometry();
    resize(windowWidth, kToolbarHeight + Height);
    if (isVisible()) {
        resize(KeepOnScreen(*this, *EditorScroll, before));
    }
}

void TAForm_VSTPlugin::resizeEvent(QResizeEvent* Event) {
    TQuickForm::resizeEvent(Event);
    // No layout does this. Qt holds back a hidden window's resize event until it is shown, so the
    // constructor's first resize, made before these widgets exist, does not reach them too early.
    pnlToolbar->setGeometry(0, 0, width(), kToolbarHeight);
    EditorScroll->setGeometry(0, kToolbarHeight, width(), height() - kToolbarHeight);
}

void TAForm_VSTPlugin::RefreshPrograms() {
    std::vector<std::string> names;
    Wrapper->GetProgramList(names);
    QStringList items;
    for (const std::string& name : names) {
        items << QString::fromStdString(name);
    }
    cmbxPatches->SetItems(items);
    SelectProgram();
}

void TAForm_VSTPlugin::SelectProgram() {
    const int current = Wrapper->CurrentProgram();
    if (current != cmbxPatches->ItemIndex()) {
        cmbxPatches->SetItemIndex(current);
    }
}

std::string TAForm_VSTPlugin::CurrentProgramText() const {
    if (cmbxPatches->ItemIndex() < 0) {
        return {};
    }
    // Split at the first dash: "3-Lead-Soft" gives "Lead-Soft". Without a dash the whole text is
    // the name.
    const std::string text = cmbxPatches->Text().trimmed().toStdString();
    const std::size_t dash = text.find('-');
    return dash == std::string::npos ? text : text.substr(dash + 1);
}

void TAForm_VSTPlugin::ShowParamValue(int Index) {
    if (TSPThemeGUIControl* control = GenericPanel != nullptr ? GenericPanel->FindControl(Index) : nullptr) {
        control->PostRedraw(false);
    }
}

void TAForm_VSTPlugin::StepProgram(int Step) {
    StepSelection(*cmbxPatches, Step);
    ApplySelection();
}

void TAForm_VSTPlugin::ApplySelection() {
    // The DSP lock is taken first and the VST mutexes after it. If they are not had within 5000
    // ms, the program stays as it is, and the selector shows the chosen one until the next
    // SelectProgram.
    TDspLockGuard lock;
    if (TVstMutexHold hold(kProgramChangeWaitMs); hold) {
        try {
            Wrapper->SetProgram(cmbxPatches->ItemIndex());
        } catch (...) {
            // A plug-in that fails to change its program keeps the one it has; the next
            // program sync puts the selector right.
        }
    }
}

// Menu actions and the timer's own timeouts both come here. The first call starts the timer; its
// timeouts find Ticks at 0, 1 and 2, and the third, 600 ms after the start, stops it and
// refreshes. Another request while it runs counts as a tick too and brings the refresh forward.
void TAForm_VSTPlugin::RefreshLater(QTimer& Timer, int& Ticks) {
    if (!Timer.isActive()) {
        Ticks = 0;
        Timer.start();
        return;
    }
    if (Ticks++ == 2) {
        Timer.stop();
        RefreshPrograms();
    }
}

void TAForm_VSTPlugin::moveEvent(QMoveEvent* Event) {
    TQuickForm::moveEvent(Event);
    if (Ready && isVisible()) {
        Wrapper->WindowTop = y();
        Wrapper->WindowLeft = x();
    }
}

// Reached when the window is closed, not when handler.close deletes it, so WindowClosed is called
// on this path alone.
void TAForm_VSTPlugin::closeEvent(QCloseEvent* Event) {
    TQuickForm::closeEvent(Event);
    Host->EditorClosed();
    Wrapper->WindowClosed();
}

void InstallVstPluginWindows() {
    VstEditorWindowHandler handler;
    handler.show = [](TVSTPlugin& Host) {
        if (Host.Owner == nullptr) {
            return false;
        }
        auto* window = new TAForm_VSTPlugin(Host);
        {
            // The plug-in opens its editor under the DSP lock, which is let go before the window
            // is placed and shown.
            TDspLockGuard lock;
            window->Attach();
        }
        window->resize(PlaceOnScreen(*window, *window->EditorScroll, window->Wrapper->WindowLeft,
                                     window->Wrapper->WindowTop));
        window->show();
        return true;
    };
    handler.bringToFront = [](TVSTPlugin& Host) {
        if (TAForm_VSTPlugin* window = WindowOf(Host)) {
            window->raise();
            window->activateWindow();
        }
    };
    // Deleted at once, not by a later event, so an open editor has been sent effEditClose when
    // this returns. Deleting null does nothing.
    handler.close = [](TVSTPlugin& Host) { delete WindowOf(Host); };
    handler.resizeEditor = [](TVSTPlugin& Host, int Width, int Height) {
        if (TAForm_VSTPlugin* window = WindowOf(Host)) {
            window->ResizeEditor(Width, Height);
        }
    };
    handler.showParamValue = [](TVSTPlugin& Host, int Index) {
        if (TAForm_VSTPlugin* window = WindowOf(Host)) {
            window->ShowParamValue(Index);
        }
    };
    handler.refreshPrograms = [](TVSTPlugin& Host) {
        if (TAForm_VSTPlugin* window = WindowOf(Host)) {
            window->RefreshPrograms();
        }
    };
    handler.selectProgram = [](TVSTPlugin& Host) {
        if (TAForm_VSTPlugin* window = WindowOf(Host)) {
            window->SelectProgram();
        }
    };
    SetVstEditorWindowHandler(handler);
}
