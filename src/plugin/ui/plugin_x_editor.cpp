/*
 * Builds the themed editor of a plug-in and links its controls to the parameters. BuildBackground
 * comes first: it creates the body and title panel and lets the unit lay out its panels;
 * BuildControls then adds the menu button and the parameter controls and applies the theme styles.
 * Values flow through the callbacks set in BindControl, and the plug-in finds a control again
 * through ParamStates, which RedrawControl uses. Body stays null when there is no GUI or no
 * themes, and the methods that need it then do nothing.
 */
#include "plugin/ui/plugin_x_editor.h"

#include "base/message_boxes.h"
#include "plugin/dsp_plugin_x.h"
#include "themes/sp_themes.h"
#include "themes/theme_control_kinds.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_controller.h"
#include "themes/theme_gui_label.h"
#include "themes/theme_popup_menu.h"

#include <cmath>

namespace {

constexpr int32_t kBodyStyle = 5;
constexpr int32_t kMenuButtonTop = 13;
constexpr int32_t kEffectKind = 2;

} // namespace

TPluginXEditor::TPluginXEditor(TDSPPLuginX& Plugin) : Plugin(Plugin) {}

TPluginXEditor::~TPluginXEditor() {
    // The controls go with the body.
    if (Body) {
        // The plug-in outlives this loop with its ParamStates, so the pointers to the controls are
        // cleared before the body deletes them; otherwise a later look at Control would follow a
        // dangling pointer.
        for (TParamState& state : Plugin.ParamStates) {
            state.Control = nullptr;
        }
    }
    // Panels holds plain pointers, the body's among them, so it is emptied before the body goes.
    Panels.clear();
    Body.reset();
}

TPluginXEditor* EditorOf(TDSPPLuginX& Plugin) {
    // The cast gives null both when the plug-in has no editor and when its editor is of another
    // class, so callers must check the answer.
    return dynamic_cast<TPluginXEditor*>(Plugin.Editor.get());
}

void InstallPluginXEditor() {
    InstallPluginEditorMaker(&TPluginEditorHandler::BuiltIn,
                             [](TDSPPLuginX& Plugin) { return std::make_unique<TPluginXEditor>(Plugin); });
}

void TPluginXEditor::BuildBackground() {
    try {
        CreateSPGUIBackground();
    } catch (...) {
        // The plug-in works without its editor; the failure was told where it happened.
    }
    // Units place their panels on the body; without one there is nothing to place them on.
    if (Body) {
        LayoutSPGUI();
    }
}

void TPluginXEditor::BuildControls() {
    BuildSPGUIControls();
    ApplySPGUITheme();
}

void TPluginXEditor::RedrawControl(int32_t Index) {
    // Indexes outside the parameters are ignored, and a parameter without a control has a null
    // pointer, which the next test passes over.
    if (Index < 0 || Index >= Plugin.NumParams) {
        return;
    }
    if (TSPThemeGUIControl* control = Plugin.ParamStates[static_cast<std::size_t>(Index)].Control) {
        control->PostRedraw(false);
    }
}

void TPluginXEditor::RedrawAll() {
    if (Body) {
        // The redraw state is reset even while the body is not attached; the drawing itself waits
        // for an attached body.
        Body->ResetRedraw();
        if (Body->Attached) {
            Body->Redraw(true);
        }
    }
}

void TPluginXEditor::SetThemeIndex(int16_t ThemeIndex) {
    if (Body) {
        Body->SetSPThemeIndex(ThemeIndex);
    }
}

void TPluginXEditor::StartPicking() {
    if (Body) {
        Body->SelectMode = true;
    }
}

// A panel whose update throws is reported but still added, so the index answered refers to a real
// entry. Starting from an empty list, the body gets 0, the title panel 1 and a unit's first own
// panel 2.
int32_t TPluginXEditor::AddSPGuiPanel(TSPThemeGUIPanel* Panel) {
    Panel->SPThemeIndex = Plugin.ThemeIndex;
    try {
        Panel->SPUpdate();
    } catch (...) {
        ShowError("EXCEPTION in TDSPPluginX.AddSPGuiPanel() 4492 - APanel.SPUpdate");
    }
    Panels.push_back(Panel);
    return static_cast<int32_t>(Panels.size()) - 1;
}

void TPluginXEditor::SetPanelLayout(int32_t Index, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    // at() throws on an index that AddSPGuiPanel never gave out, a negative one included. The
    // sizes are narrowed to 16 bits, so they must fit that range.
    TSPThemeGUIPanel* panel = Panels.at(static_cast<std::size_t>(Index));
    panel->Left = static_cast<int16_t>(Left);
    panel->Top = static_cast<int16_t>(Top);
    panel->Width = static_cast<int16_t>(Width);
    panel->Height = static_cast<int16_t>(Height);
    panel->UpdatePosition();
}

void TPluginXEditor::SetPanelPage(int32_t Index, int32_t PageGroup, int32_t Page, int32_t ActivePage) {
    TSPThemeGUIPanel* panel = Panels.at(static_cast<std::size_t>(Index));
    panel->PageGroup = static_cast<int16_t>(PageGroup);
    panel->Page = static_cast<int16_t>(Page);
    panel->ActivePage = static_cast<int16_t>(ActivePage);
}

void TPluginXEditor::SetTitleLabelBounds(int32_t Left, int32_t Width) {
    // TitleLabel is set after TitlePanel in CreateSPGUIBackground, so a label that exists also
    // means that the panel index used below is valid.
    if (!Plugin.HasGUI || TitleLabel == nullptr) {
        return;
    }
    if (Left == -1 || Left == -2) {
        // Leaves a margin of 2 at the right: in a title panel 600 wide, a label of 200 starts at
        // 600 - 200 - 2 = 398.
        Left = Panels[static_cast<std::size_t>(TitlePanel)]->Width - Width - 2;
    }
    TitleLabel->Top = 2;
    TitleLabel->Left = static_cast<int16_t>(Left);
    TitleLabel->Width = static_cast<int16_t>(Width);
    TitleLabel->SPUpdate();
}

TSPThemeGUIPopupButton* TPluginXEditor::AddSPGuiPopupButton(const std::string& Caption, int32_t PanelIndex,
                                                            TGUIPopupEvent Callback, int32_t Tag, int32_t Top,
                                                            int32_t Left) {
    auto* button = new TSPThemeGUIPopupButton(Panels.at(static_cast<std::size_t>(PanelIndex)));
    button->OnPopup = std::move(Callback);
    button->Caption = Caption;
    button->Top = static_cast<int16_t>(Top);
    button->Left = static_cast<int16_t>(Left);
    button->Tag = static_cast<int16_t>(Tag);
    button->SPThemeIndex = Plugin.ThemeIndex;
    // The update comes last, once the caption, position and theme have been set.
    button->SPUpdate();
    return button;
}

TSPThemeGUINoteBookButton* TPluginXEditor::AddSPGuiNoteBookButton(const std::string& Caption,
                                                                  int32_t PageGroup,
                                                                  TSPThemeGUIControl* Parent, int32_t Page,
                                                                  int32_t Top, int32_t Left) {
    auto* button = new TSPThemeGUINoteBookButton(Parent);
    button->Caption = Caption;
    // Caption and theme must be set before the layout call, because SetNoteBookButtonLayout ends
    // with the button's SPUpdate.
    button->SPThemeIndex = Plugin.ThemeIndex;
    SetNoteBookButtonLayout(button, PageGroup, Page, Top, Left);
    return button;
}

void TPluginXEditor::SetNoteBookButtonLayout(TSPThemeGUINoteBookButton* Button, int32_t PageGroup,
                                             int32_t Page, int32_t Top, int32_t Left) {
    Button->PageGroup = static_cast<int16_t>(PageGroup);
    Button->Page = static_cast<int16_t>(Page);
    Button->Top = static_cast<int16_t>(Top);
    Button->Left = static_cast<int16_t>(Left);
    Button->SPUpdate();
}

void TPluginXEditor::AddNumberMenuItems(TThemeMenuItem& Menu,
                                        const std::function<void(TThemeMenuItem& Item)>& Handler) {
    if (!Plugin.HasGUI) {
        return;
    }
    for (int32_t n = 1; n <= 24; ++n) {
        // The items share one handler, which tells them apart by tag: "4" carries 1000 and "24"
        // carries 6000.
        TThemeMenuItem& item = Menu.Add(std::to_string(n), 250 * n, Handler);
        item.Break = n == 13;
    }
}

void TPluginXEditor::CreateSPGUIBackground() {
    // The themes are loaded at start-up before any plug-in exists; a process without them (a
    // headless tool or test) has nothing to draw an editor with, and the plug-in works without.
    if (!Plugin.HasGUI || gSPThemes == nullptr) {
        return;
    }
    // Comes before any panel is made, since AddSPGuiPanel and the title label copy
    // Plugin.ThemeIndex.
    Plugin.ChooseTheme();
    try {
        Body.reset(new TSPThemeGUIBody(nullptr, ""));
        Body->Width = static_cast<int16_t>(Plugin.EditorWidth);
        Body->Height = static_cast<int16_t>(Plugin.EditorHeight);
        Body->Left = Body->Top = 0;
        Body->ShowCaption = false;
        Body->SPThemeControlIndex = kBodyStyle;
        // The body is registered as a panel too, so a descriptor can place its control directly on
        // the body by this index.
        BodyPanel = AddSPGuiPanel(Body.get());
    } catch (...) {
        ShowError("EXCEPTION - TDSPPluginX.CreateSPGUIBackground() in DSPPluginX");
        return;
    }
    auto* title = new TSPThemeGUIPanel(Body.get(), "");
    title->Width = static_cast<int16_t>(Plugin.TitlePanelWidth());
    title->Height = TDSPPLuginX::kTitlePanelHeight;
    title->Left = TDSPPLuginX::kTitlePanelLeft;
    title->Top = TDSPPLuginX::kTitlePanelTop;
    title->ShowCaption = false;
    title->SPThemeControlIndex = 0;
    TitlePanel = AddSPGuiPanel(title);
    TitleLabel = new TSPThemeGUILabel(title);
    TitleLabel->Caption = Plugin.PluginName;
    TitleLabel->Top = 2;
    TitleLabel->Left = 550;
    TitleLabel->SPThemeIndex = Plugin.ThemeIndex;
    TitleLabel->SPUpdate();
}

// The handlers capture the plug-in by reference and the index by value, not the editor. The
// plug-in must therefore outlive the controls.
void TPluginXEditor::BindControl(TSPThemeGUIControl& Control, int32_t Index) {
    TDSPPLuginX& plugin = Plugin;
    Control.OnGetValue = [&plugin, Index](TSPThemeGUIControl&, float& Value) {
        Value = plugin.GetControlValue(Index);
    };
    Control.OnValueChange = [&plugin, Index](TSPThemeGUIControl&, float& Value) {
        plugin.ControlChanged(Index, Value);
    };
    Control.OnGetCaption = [&plugin, Index](TSPThemeGUIControl&, std::string& Text) {
        Text = plugin.GetControlCaption(Index);
    };
    // The value the control passes in is ignored; the text is made from the parameter's current
    // value in the plug-in.
    Control.OnGetValueText = [&plugin, Index](TSPThemeGUIControl&, std::string& Text, float) {
        plugin.GetControllerDisplay(2, Index, Text, plugin.GetParamFloat(Index));
    };
    Control.OnGetChoices = [&plugin, Index](TSPThemeGUIControl&, TCtrlChoicesArray& Choices, int32_t& Count) {
        const ParamDescriptor& desc = plugin.ParamInfo(Index);
        const auto first = static_cast<int32_t>(std::trunc(desc.MinValue));
        const auto last = static_cast<int32_t>(std::trunc(desc.MaxValue));
        // Both ends are included, so a range of 0 to 3 gives four choices. The limits are cut
        // toward zero first: a maximum of 3.7 also ends at 3.
        for (int32_t v = first; v <= last; ++v) {
            std::string text;
            plugin.GetControllerDisplay(2, Index, text, v);
            Choices.push_back(text);
        }
        Count = static_cast<int32_t>(Choices.size());
    };
    Control.OnGetHint = [&plugin](TSPThemeGUIControl& Sender, std::string& Text) {
        // Only value controls (faders and switches) have a hint.
        if (dynamic_cast<TSPThemeGUIController*>(&Sender) == nullptr || Sender.Index < 0 ||
            Sender.Index >= plugin.NumParams) {
            return;
        }
        const ParamDescriptor& desc = plugin.ParamInfo(Sender.Index);
        Text = desc.Hint.empty() ? desc.Name : desc.Hint;
    };
    // Unlike the value handlers, the hint and click handlers read Sender.Index, so the control's
    // Index must be set as well; BuildSPGUIControls does that after binding.
    Control.OnControlClick = [&plugin](TSPThemeGUIControl& Sender) { plugin.ControlClicked(Sender.Index); };
}

void TPluginXEditor::BuildSPGUIControls() {
    if (!Plugin.HasGUI || !Body) {
        return;
    }
    // The button sits further right for plug-ins of kind 2. Its handler goes through the virtual
    // BuildPluginMenu, so a derived editor's menu is the one shown.
    MenuButton = AddSPGuiPopupButton(
        "Menu...", TitlePanel,
        [this](TSPThemeGUIControl&, TThemePopupMenu& Menu, bool) { BuildPluginMenu(Menu.Items, 0); }, 0,
        kMenuButtonTop, Plugin.GetPluginKind() == kEffectKind ? 269 : 209);
    // Counted after the unit has placed its panels; parameters that name a panel beyond this count
    // get no control.
    const auto panels = static_cast<int32_t>(Panels.size());
    for (int32_t i = 0; i < Plugin.NumParams; ++i) {
        const ParamDescriptor& desc = Plugin.ParamInfo(i);
        if (desc.GUIControlKind == -1 || desc.PanelIndex < 0 || desc.PanelIndex >= panels) {
            continue;
        }
        TSPThemeGUIControl* control =
            CreateControlOfKind(desc.GUIControlKind, Panels[static_cast<std::size_t>(desc.PanelIndex)]);
        // Stored before the null test, so a kind that yields no control leaves null here rather
        // than an old pointer.
        Plugin.ParamStates[static_cast<std::size_t>(i)].Control = control;
        if (control == nullptr) {
            continue;
        }
        const float range = desc.MaxValue - desc.MinValue;
        // The step is given as a fraction of the range: a step of 1 over 0 to 10 becomes 0.1. An
        // empty range would divide by zero, so the step is then used as it is.
        control->SetIncrement(range != 0 ? desc.Step / range : desc.Step);
        control->Top = static_cast<int16_t>(desc.GuiTop);
        control->Left = static_cast<int16_t>(desc.GuiLeft);
        BindControl(*control, i);
        control->SPThemeIndex = Plugin.ThemeIndex;
        // Only the low 16 bits of StyleIndex pick the style: 0x10005 gives 5.
        control->SetSPThemeControlIndex(static_cast<int16_t>(desc.StyleIndex & 0xFFFF));
        control->Index = static_cast<int16_t>(i);
        ApplyStyleBits(*control, desc.StyleBits);
        control->SPUpdate();
    }
}

void TPluginXEditor::ApplySPGUITheme() {
    if (!Body) {
        return;
    }
    const uint8_t* table = Plugin.StyleTable;
    const uint8_t* roles = Plugin.StyleRoles;
    // StyleTable is read at even positions, two bytes per role: a role of 3 reads table[6]. The
    // first role styles the panels and, set separately below, the title panel; the second styles
    // the body.
    Body->SetPanelsSPThemeControlIndex(table[2 * roles[0]]);
    Body->SetSPThemeControlIndex(table[2 * roles[1]]);
    Panels[static_cast<std::size_t>(TitlePanel)]->SetSPThemeControlIndex(table[2 * roles[0]]);
    Body->SPUpdate();
    Panels[static_cast<std::size_t>(TitlePanel)]->SPUpdate();
}
