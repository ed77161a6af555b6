#pragma once

#include "plugin/plugin_editor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDSPPLuginX;
class TSPThemeGUIBody;
class TSPThemeGUIControl;
class TSPThemeGUILabel;
class TSPThemeGUINoteBookButton;
class TSPThemeGUIPanel;
class TSPThemeGUIPopupButton;
class TSPThemeGUISubPresetsButton;
class TThemeMenuItem;
class TThemePopupMenu;

// The themed editor of a built-in plug-in: a body, a title panel with the plug-in's name and
// "Menu...", the unit's own panels and one control per parameter whose descriptor asks for one,
// each bound to the plug-in. A family of plug-ins with panels, buttons or menu items of its own
// derives from it. Everything runs on the window thread.
class TPluginXEditor : public TPluginEditor {
public:
    explicit TPluginXEditor(TDSPPLuginX& Plugin);
    ~TPluginXEditor() override;

    void BuildBackground() override;
    void BuildControls() override;
    void RedrawControl(int32_t Index) override;
    void RedrawAll() override;
    void SetThemeIndex(int16_t ThemeIndex) override;
    void StartPicking() override;

    // The steps of building: the body with the title panel and its label (a process without the
    // themes, a headless tool or test, gets none), the unit's panels placed, the controls, and
    // the style entries of the body, its panels and the title panel from the plug-in's
    // StyleTable and StyleRoles.
    virtual void CreateSPGUIBackground();
    virtual void LayoutSPGUI() {}
    virtual void BuildSPGUIControls();
    virtual void ApplySPGUITheme();

    // Builders of a unit's editor. AddSPGuiPanel answers the panel's index in Panels.
    int32_t AddSPGuiPanel(TSPThemeGUIPanel* Panel);
    void SetPanelLayout(int32_t Index, int32_t Left, int32_t Top, int32_t Width, int32_t Height);
    void SetPanelPage(int32_t Index, int32_t PageGroup, int32_t Page, int32_t ActivePage);
    // A left of -1 or -2 puts the label at the right end of the title panel.
    void SetTitleLabelBounds(int32_t Left, int32_t Width);
    // Callback fills the button's menu each time it opens (the themed popup event).
    TSPThemeGUIPopupButton* AddSPGuiPopupButton(
        const std::string& Caption, int32_t PanelIndex,
        std::function<void(TSPThemeGUIControl& Sender, TThemePopupMenu& Menu, bool LeftButton)> Callback,
        int32_t Tag, int32_t Top, int32_t Left);
    TSPThemeGUINoteBookButton* AddSPGuiNoteBookButton(const std::string& Caption, int32_t PageGroup,
                                                      TSPThemeGUIControl* Parent, int32_t Page, int32_t Top,
                                                      int32_t Left);
    void SetNoteBookButtonLayout(TSPThemeGUINoteBookButton* Button, int32_t PageGroup, int32_t Page,
                                 int32_t Top, int32_t Left);
    // A sub-presets button whose menu is the sub-preset menu of group GroupId.
    TSPThemeGUISubPresetsButton* AddSPGuiSubPresetsButton(const std::string& Caption, int32_t Left,
                                                          int32_t PanelIndex, int32_t GroupId, int32_t Top);
    // The group's sub-presets in columns of 15 and 16, picking and loading from its folder, the
    // clipboard, the files and banks.
    void BuildSubPresetMenu(TThemeMenuItem& Menu, int32_t Id);
    // Items "1" to "24" with tags 250 x n, the 13th starting a new column.
    void AddNumberMenuItems(TThemeMenuItem& Menu, const std::function<void(TThemeMenuItem& Item)>& Handler);
    // The plug-in's option menu, which "Menu..." shows: MIDI learn, the preset files, the
    // controllers, the defaults, four options each for this plug-in or for all, help and about.
    virtual void BuildPluginMenu(TThemeMenuItem& Menu, uint8_t Flag);
    // The preset files of the plug-in's folder (banks, sub-folders, presets in columns of 24) and
    // the four file dialogs; nothing without the plug-in's HasFileMenu.
    virtual void BuildFileMenu(TThemeMenuItem& Menu, uint8_t Flag);

    TDSPPLuginX& Plugin;
    // The body owns the panels and controls; Panels lists the body and every panel in the order
    // added.
    std::unique_ptr<TSPThemeGUIBody> Body;
    std::vector<TSPThemeGUIPanel*> Panels;
    int32_t BodyPanel = -1;
    int32_t TitlePanel = -1;
    TSPThemeGUILabel* TitleLabel = nullptr;
    TSPThemeGUIPopupButton* MenuButton = nullptr;

private:
    void BuildBaseMenu(TThemeMenuItem& Menu, uint8_t Flag);
    // Lists Folder into Menu; Preset counts the presets of the whole menu.
    void ListPresetFolder(TThemeMenuItem& Menu, const std::string& Folder, int32_t& Preset);
    // Binds the events of a control of parameter Index to the plug-in.
    void BindControl(TSPThemeGUIControl& Control, int32_t Index);
};

// The themed editor of a plug-in; none when it has no editor.
TPluginXEditor* EditorOf(TDSPPLuginX& Plugin);

// Installs the built-in base's editor maker into the plug-in editor seam.
void InstallPluginXEditor();
