#pragma once

#include <QTimer>

#include "controls/ui/quick_form.h"

#include <memory>

class QAction;
class QMenu;
class QScrollArea;
class TQuickButtonX;
class TQuickCheckBox;
class TQuickPanel;
class TPCKeyboardInput;
class TQuickPopupCombo;
class TSPThemeGUIWindow;
class TVSTPlugin;
class TVSTPluginMaster;

// The frame the plug-in draws its own editor into: a native child window that Qt never paints.
class TVSTFrame : public QWidget {
public:
    explicit TVSTFrame(QWidget* Parent);
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// The window of a hosted VST 2 effect: a tool bar with the program selector, a small themed
// panel of the framework's controls and the tools menu, above the frame in which the plug-in
// shows its own editor. One window per host; it frees itself when the user closes it, and
// closes the plug-in's editor exactly once.
class TAForm_VSTPlugin : public TQuickForm {
    Q_OBJECT
public:
    explicit TAForm_VSTPlugin(TVSTPlugin& Host);
    ~TAForm_VSTPlugin() override;

    // Opens the plug-in's editor in the frame and binds the window to the wrapper. Called inside
    // the DSP lock.
    void Attach();
    // -1, -1 asks the plug-in for its editor's size.
    void ResizeEditor(int Width, int Height);
    void RefreshPrograms();
    void SelectProgram();
    std::string CurrentProgramText() const;
    void ShowParamValue(int Index);
    // Selects the program Step away, wrapping at both ends, and applies it.
    void StepProgram(int Step);

    TVSTPlugin* Host;
    TVSTPluginMaster* Wrapper;
    TQuickPanel* pnlToolbar;
    TQuickButtonX* SpeedButton3;
    TQuickButtonX* SpeedButton2;
    TQuickPopupCombo* cmbxPatches;
    TQuickButtonX* QuickButton2;
    TQuickButtonX* QuickButton3;
    TQuickCheckBox* cbxPCKeyboard;
    TQuickButtonX* QuickButton1;
    // Plays the plug-in from the computer keyboard while "Play PC Keyboard" is checked.
    std::unique_ptr<TPCKeyboardInput> Keyboard;
    TSPThemeGUIWindow* GenericPanel;
    // The editor's frame inside a scroll area below the tool bar, which scrolls it only where the
    // screen has no room for the whole editor.
    QScrollArea* EditorScroll;
    TVSTFrame* Frame;
    QMenu* pmTools;
    QTimer Timer1;
    QTimer Timer2;
    int Ticks1 = 0;
    int Ticks2 = 0;
    bool Ready = false;
    bool EditorOpen = false;

protected:
    void moveEvent(QMoveEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildToolsMenu();
    void BuildGenericPanel();
    void ApplySelection();
    void RefreshLater(QTimer& Timer, int& Ticks);
    void CloseEditor();
    QAction* Item(const char* Caption) const;
};

// Installs the VST plug-in window for the program.
void InstallVstPluginWindows();
