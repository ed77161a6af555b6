/*
 * Builds and runs the window around a built-in plug-in's editor. The constructor creates and
 * connects the controls, Initialise then binds the editor and derives the window size from it, and
 * ShowPlaced fits the window to the screen and shows it. Program changes go from the buttons
 * through the selector to ApplySelection, which hands the selected index to the plug-in; in the
 * other direction FillProgramList and SelectCurrentProgram copy the plug-in's state into the
 * selector. Closing marks a window that is going down, and the methods that refresh or step
 * programs return early from then on.
 */
#include "plugin/ui/internal_plugin_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "base/help_command.h"
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "controls/font_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/scroll_box.h"
#include "platform/dsp_lock.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/ui/dsp_editor_panel.h"
#include "plugin/ui/pc_key_map_dialog.h"
#include "plugin/ui/pc_keyboard_input.h"
#include "plugin/ui/window_placement.h"

namespace {

constexpr int kToolbarHeight = 30;
// The width given to windows of narrower editors, so that the tool bar still fits once FitToolbar
// has shrunk it.
constexpr int kNarrowestWindow = 378;
// The tool bar as designed ends at x = 480 with the "+" button, beyond the right edge of a window
// narrower than that.
constexpr int kToolbarRight = 484;
constexpr int kSelectorWidth = 224;
constexpr int kDiskButtonsGap = 29;
constexpr TColor kEditorBackground = 2631720; // red, green and blue 40 each
constexpr TColor kToolbarColor = RGBColor(192, 192, 192);

// Pixel sizes do not follow the screen's logical DPI, so the texts stay in proportion to the fixed
// pixel bounds of the controls.
QFont PixelFont(const char* Name, int Pixels, bool Bold) {
    QFont font(MapFontFamily(Name));
    font.setPixelSize(Pixels);
    font.setBold(Bold);
    return font;
}

TQuickButtonX* ToolButton(QWidget* Parent, const char* Caption, QRect Bounds, const char* Hint = nullptr) {
    auto* button = new TQuickButtonX(Parent);
    button->SetCaption(Caption);
    button->setGeometry(Bounds);
    button->setFont(PixelFont("Arial", 15, true));
    if (Hint != nullptr) {
        button->setToolTip(Hint);
    }
    return button;
}

QRect AvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The available geometry leaves out areas the system reserves, such as a task bar. Without a
    // screen a plain 1024 by 768 keeps the size arithmetic working.
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TAForm_InternalPlugin::TAForm_InternalPlugin(TDSPPLuginX& Plugin) : QWidget(nullptr), Plugin(&Plugin) {
    // The border does not size, so the title bar offers no maximise button: only minimise and
    // close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle("Plugin");
    // Closing therefore also destroys the window, so a pointer to it must not be used once the
    // close is through.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(PixelFont("MS Sans Serif", 14, false));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    resize(625, 410);

    pnlToolbar = new TQuickPanel(this);
    pnlToolbar->setGeometry(0, 0, width(), kToolbarHeight);
    pnlToolbar->SetColor(kToolbarColor);
    pnlToolbar->SetBorderWidth(1);
    btnMenu = ToolButton(pnlToolbar, "Menu", {4, 4, 58, 23});
    cmbxPatches = new TQuickPopupCombo(pnlToolbar);
    cmbxPatches->setGeometry(64, 4, 224, 22);
    cmbxPatches->SetUnselectedText("Choose Program...");
    cmbxPatches->SetPopupAsMenu(false);
    cmbxPatches->SetMinPopupWidth(140);
    cmbxPatches->SetAlwaysSendChange(true);
    cmbxPatches->setToolTip("Program/Patch/Preset . A list of the programs in the selected bank.");
    cmbxPatches->SetItemIndex(-1);
    btnIncrement = ToolButton(pnlToolbar, "<", {290, 4, 30, 22});
    QuickButton3 = ToolButton(pnlToolbar, ">", {321, 4, 32, 22});
    QuickButton1 = ToolButton(pnlToolbar, "?", {382, 4, 32, 22}, "Select a random preset off disk");
    QuickButton4 = ToolButton(pnlToolbar, "-", {415, 4, 32, 22}, "Select prev preset off disk");
    QuickButton5 = ToolButton(pnlToolbar, "+", {448, 4, 32, 22}, "Select next preet off disk");

    sbEditor = new TXPScrollBox(this);
    sbEditor->setFrameShape(QFrame::NoFrame);
    sbEditor->SetColor(kEditorBackground);
    sbEditor->SetDoublebuffered(true);
    // Created without a parent: setWidget makes the scroll box its owner until takeWidget gives it
    // back.
    EditorPanel = new TDSPEditorPanel;
    sbEditor->setWidget(EditorPanel);
    sbEditor->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    pmTools = new QMenu(this);
    // Comes before the keyboard input, whose callback reads miPCkeyboard, an item created in this
    // call.
    BuildToolsMenu();
    Keyboard =
        std::make_unique<TPCKeyboardInput>(*this, Plugin, [this] { return miPCkeyboard->isChecked(); });

    btnMenu->OnClick = [this](QWidget*) {
        pmTools->popup(btnMenu->mapToGlobal(QPoint(0, btnMenu->height())));
    };
    // btnIncrement is the "<" button and steps back by one; QuickButton3 steps forward.
    btnIncrement->OnClick = [this](QWidget*) { StepProgram(-1); };
    QuickButton3->OnClick = [this](QWidget*) { StepProgram(1); };
    QuickButton1->OnClick = [this](QWidget*) { StepPresetFromDisk(0); };
    QuickButton4->OnClick = [this](QWidget*) { StepPresetFromDisk(-1); };
    QuickButton5->OnClick = [this](QWidget*) { StepPresetFromDisk(1); };
    cmbxPatches->OnChange = [this](QWidget*) { ApplySelection(); };
}

TAForm_InternalPlugin::~TAForm_InternalPlugin() {
    // Goes first, while the window and the menu item it was built on still exist.
    Keyboard.reset();
    Closing = true;
    // After closeEvent the scroll box holds no widget, takeWidget returns null and the delete does
    // nothing. The line serves a window that is destroyed without having been closed.
    delete sbEditor->takeWidget();
    EditorPanel = nullptr;
}

void TAForm_InternalPlugin::BuildToolsMenu() {
    // Appends an item and returns it for further setup. A null Action leaves it unconnected, as
    // the checkable item needs, which connects its own handler.
    const auto add = [this](const char* Caption, std::function<void()> Action) {
        QAction* action = pmTools->addAction(Caption);
        if (Action) {
            // With the window as context object, Qt drops the connection when the window is
            // destroyed.
            connect(action, &QAction::triggered, this, [Action = std::move(Action)] { Action(); });
        }
        return action;
    };
    // Wraps a command that can change program names, so that the selector is filled again from the
    // plug-in afterwards.
    const auto refilled = [this](std::function<void()> Command) {
        return [this, Command = std::move(Command)] {
            Command();
            FillProgramList();
            SelectCurrentProgram();
        };
    };
    add("Rename Preset", refilled([this] { Plugin->RenameProgram(-1); }));
    add("Copy Preset To Index", refilled([this] { Plugin->CopyProgramTo(-1); }));
    add("Copy Preset To Empty Slot", refilled([this] { Plugin->CopyProgramTo(-2); }));
    add("Clear Presets", [this] { Plugin->ClearProgramNames(); });
    pmTools->addSeparator();
    add("Load Preset", [this] { Plugin->OpenPresetDialog(); });
    add("Load Bank", [this] { Plugin->OpenBankDialog(false); });
    add("Save Preset", [this] { Plugin->SavePresetDialog(); });
    add("Save Bank", [this] { Plugin->SaveBankDialog(); });
    add("Load Default Bank", [this] {
        if (AskYesNo("Load default bank ?")) {
            Plugin->LoadFactoryBank();
        }
    });
    QAction* saveAll = add("Save All Presets", nullptr);
    saveAll->setVisible(false);
    saveAll->setEnabled(false);
    pmTools->addSeparator();
    miPCkeyboard = add("Play PC keyboard", nullptr);
    miPCkeyboard->setCheckable(true);
    // The signal triggered comes from the user's choice and not from setChecked, so loading the
    // setting into the item does not write it back.
    connect(miPCkeyboard, &QAction::triggered, this,
            [](bool Checked) { IniWriteBool("SYNTH", "PARAMSPCKEYBOARD", Checked); });
    add("Show PC Keyboard Map", [] { ShowPCKeyMap(); });
    add("Reset PC keyboard Transpose To C4", nullptr);
    pmTools->addSeparator();
    add("Scale Parameter", [this] { Plugin->ScaleParameterDialog(); });
    QAction* write = add("Write Controllers To Track", nullptr);
    write->setVisible(false);
    write->setEnabled(false);
    add("Change Plugin Port", nullptr)->setStatusTip("Select your own port number for the plugin ...");
    add("Reload Default Sub Preset Banks", [this] {
        if (AskYesNo(
                "Reload default sub presets? It will erase any you made in this bank. If you want to keep "
                "them, save the bank/s first.")) {
            Plugin->ReloadDefaultSubPresetBanks();
        }
    });
    add("Help...", [this] { RunHelpCommand(Plugin->HelpContext); });
    add("Close", [this] { close(); });
    // The setting is read again each time the menu opens, because all plug-in windows share it and
    // another one may have changed it.
    connect(pmTools, &QMenu::aboutToShow, this,
            [this] { miPCkeyboard->setChecked(IniReadBool("SYNTH", "PARAMSPCKEYBOARD", true)); });
}

void TAForm_InternalPlugin::HideHostItems() {
    // Items are matched by caption, so a caption changed in BuildToolsMenu must be changed here
    // too, or the item stays visible.
    for (QAction* action : pmTools->actions()) {
        const QString text = action->text();
        if (text == "Scale Parameter" || text == "Write Controllers To Track" ||
            text == "Change Plugin Port" || text == "Show PC Keyboard Map" ||
            text == "Reset PC keyboard Transpose To C4") {
            action->setVisible(false);
        }
    }
}

void TAForm_InternalPlugin::Initialise() {
    // Bind gives the panel the editor's size, which is read below, so it has to come first.
    EditorPanel->Bind(*Plugin);
    const QRect screen = AvailableArea();
    const int panelWidth = EditorPanel->width();
    const int panelHeight = EditorPanel->height();
    // The editor fills the client area exactly: the window manager draws the frame outside it,
    // so no strip of the scroll box shows beside or below the editor.
    int windowWidth = screen.width() - 40;
    // On a screen 1920 wide, an editor of 300 gets a window of 378, one of 800 gets 800, and one
    // of 1920 or more gets 1880 and scrolls sideways.
    if (panelWidth < kNarrowestWindow) {
        windowWidth = kNarrowestWindow;
    } else if (panelWidth < screen.width()) {
        windowWidth = panelWidth;
    }
    miPCkeyboard->setChecked(IniReadBool("SYNTH", "PARAMSPCKEYBOARD", true));
    // A window too tall for the screen is made shorter where it is placed, and wider for the
    // scroll bar then shown beside the editor.
    FitWindow({windowWidth, kToolbarHeight + panelHeight});
    FillProgramList();
    const std::string& name = Plugin->PluginName;
    const std::string& display = Plugin->DisplayName;
    // The display name is added only when it says more than the plug-in name does.
    const std::string caption = !display.empty() && display != name ? name + " (Native Plugin) - " + display
                                                                    : name + " (Native Plugin)";
    setWindowTitle(QString::fromStdString(caption));
    if (Plugin->HostedByDocument) {
        HideHostItems();
    }
    // From here on moveEvent may store the position; moves during the setup must not overwrite the
    // place kept in the plug-in.
    Ready = true;
}

void TAForm_InternalPlugin::FitToolbar(int Width) {
    // Every button stays reachable: a narrow window first closes the gap before the buttons that
    // step presets on disk, then narrows the program selector by what is still missing.
    const int missing = std::max(0, kToolbarRight - Width);
    // At a width of 378, 106 pixels are missing: the gap gives 25 of them and the selector the
    // other 81, shrinking from 224 to 143.
    const int gapTaken = std::min(missing, kDiskButtonsGap - 4);
    const int narrowed = missing - gapTaken;
    cmbxPatches->resize(kSelectorWidth - narrowed, cmbxPatches->height());
    // The two program buttons follow the selector's right edge and move by narrowed; the disk
    // buttons lose the gap as well and move by missing. At a width of 378 the ">" button ends at
    // 272, the "?" button starts at 276 and the "+" button ends at 374.
    btnIncrement->move(290 - narrowed, 4);
    QuickButton3->move(321 - narrowed, 4);
    QuickButton1->move(382 - missing, 4);
    QuickButton4->move(415 - missing, 4);
    QuickButton5->move(448 - missing, 4);
}

void TAForm_InternalPlugin::FitWindow(QSize Size) {
    // The children have no layout and no resizeEvent places them, so a later change of size has to
    // come through here to keep them in step.
    setFixedSize(Size);
    pnlToolbar->setGeometry(0, 0, Size.width(), kToolbarHeight);
    FitToolbar(Size.width());
    sbEditor->setGeometry(0, kToolbarHeight, Size.width(), Size.height() - kToolbarHeight);
}

void TAForm_InternalPlugin::ShowPlaced() {
    if (Plugin->HostedByDocument) {
        // Changing a window flag hides a window that is already on screen; the show() below brings
        // it back.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    // Made smaller where the screen has no room for it clear of the main window's menu: the
    // editor then scrolls.
    if (const QSize placed = PlaceOnScreen(*this, *sbEditor, Plugin->WindowLeft, Plugin->WindowTop);
        placed != size()) {
        FitWindow(placed);
    }
    show();
    raise();
}

void TAForm_InternalPlugin::FillProgramList() {
    if (Closing) {
        return;
    }
    std::vector<std::string> names;
    Plugin->GetProgramList(names);
    QStringList items;
    for (const std::string& name : names) {
        items << QString::fromStdString(name);
    }
    cmbxPatches->SetItems(items);
    // Clearing the selection makes sure that SelectCurrentProgram sees a different index and sets
    // it. If the current program is not in the list, the selector stays unselected.
    cmbxPatches->SetItemIndex(-1);
    SelectCurrentProgram();
}

void TAForm_InternalPlugin::SelectCurrentProgram() {
    if (Closing) {
        return;
    }
    const int current = Plugin->CurrentProgram();
    // An equal index is skipped, and one outside the list as last filled is ignored, so the
    // selector keeps what it shows.
    if (current >= 0 && current != cmbxPatches->ItemIndex() && current < cmbxPatches->Items().size()) {
        cmbxPatches->SetItemIndex(current);
    }
}

void TAForm_InternalPlugin::StepProgram(int Step) {
    if (Closing) {
        return;
    }
    // Moves the selector first, since ApplySelection reads the program from there.
    StepSelection(*cmbxPatches, Step);
    ApplySelection();
}

void TAForm_InternalPlugin::ApplySelection() {
    if (Closing) {
        return;
    }
    // Held until the method returns, so the lock covers the whole program change.
    TDspLockGuard lock;
    Plugin->SetProgram(cmbxPatches->ItemIndex());
}

// The preset file is read and checked outside the DSP lock, and a damaged one is told there:
// the plug-in takes the lock itself only to apply what it read, so playback goes on while the
// user reads the message.
void TAForm_InternalPlugin::StepPresetFromDisk(int Direction) {
    if (Closing) {
        return;
    }
    Plugin->StepPreset(Direction);
}

void TAForm_InternalPlugin::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    // Moves before Initialise has finished, while hidden or during closing would store a place the
    // user did not choose.
    if (Ready && isVisible() && !Closing) {
        Plugin->WindowTop = y();
        Plugin->WindowLeft = x();
    }
}

void TAForm_InternalPlugin::closeEvent(QCloseEvent* Event) {
    QWidget::closeEvent(Event);
    // Set before the plug-in is told, so that a refresh it asks for from then on returns early.
    Closing = true;
    Plugin->WindowClosed();
    // Takes the panel out and deletes it now: the window itself is deleted only later, from the
    // event loop, while the body shown in the panel belongs to the plug-in.
    delete sbEditor->takeWidget();
    EditorPanel = nullptr;
}

void InstallPluginWindows() {
    SetPluginWindowHandler({[](TDSPPLuginX& Plugin) -> TPluginWindow* {
        // The window has no parent and is returned hidden; ShowPlaced brings it up, and closing it
        // frees it.
        auto* window = new TAForm_InternalPlugin(Plugin);
        window->Initialise();
        return window;
    }});
}
