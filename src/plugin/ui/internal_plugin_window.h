#pragma once

#include <QWidget>

#include "plugin/plugin_window.h"

#include <memory>

class QAction;
class QMenu;
class TDSPEditorPanel;
class TDSPPLuginX;
class TPCKeyboardInput;
class TQuickButtonX;
class TQuickPanel;
class TQuickPopupCombo;
class TXPScrollBox;

// The window of a built-in plug-in with an editor: a tool bar with the program selector,
// program stepping, presets from disk and a tools menu, and below it the plug-in's themed editor
// in a scroll box. A top-level window of its own; it frees itself when the user closes it.
class TAForm_InternalPlugin : public QWidget, public TPluginWindow {
    Q_OBJECT
public:
    explicit TAForm_InternalPlugin(TDSPPLuginX& Plugin);
    ~TAForm_InternalPlugin() override;

    // Binds the editor and sizes, captions and fills the window.
    void Initialise();
    void ShowPlaced() override;
    void FillProgramList() override;
    void SelectCurrentProgram() override;
    // Selects the program Step away, wrapping at both ends, and applies it.
    void StepProgram(int Step);

    TDSPPLuginX* Plugin;
    TQuickPanel* pnlToolbar;
    TQuickButtonX* btnMenu;
    TQuickPopupCombo* cmbxPatches;
    TQuickButtonX* btnIncrement;
    TQuickButtonX* QuickButton3;
    TQuickButtonX* QuickButton1;
    TQuickButtonX* QuickButton4;
    TQuickButtonX* QuickButton5;
    TXPScrollBox* sbEditor;
    TDSPEditorPanel* EditorPanel;
    QMenu* pmTools;
    QAction* miPCkeyboard = nullptr;
    // Plays the plug-in from the computer keyboard while "Play PC keyboard" is checked.
    std::unique_ptr<TPCKeyboardInput> Keyboard;
    bool Closing = false;
    bool Ready = false;

protected:
    void moveEvent(QMoveEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildToolsMenu();
    void ApplySelection();
    void StepPresetFromDisk(int Direction);
    // Hides the items of a host that a document's effect has no use for.
    void HideHostItems();
    void FitToolbar(int Width);
    // The window takes Size: the tool bar across it, the scroll box with the editor below.
    void FitWindow(QSize Size);
};

// Installs the window of built-in plug-ins for the program.
void InstallPluginWindows();
