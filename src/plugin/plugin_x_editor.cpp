/*
 * Builds a plug-in's themed editor and answers its controls. CreateSPGUIBackground has to run
 * first, since it makes the body, the title panel and the title label; BuildSPGUIControls then
 * adds the menu button and a control for each parameter that names a control kind and an existing
 * panel. BindControl wires such a control to the plug-in, so user input ends in SetParamFromGUI,
 * while redraws come back through queued postbacks or straight from UpdateFader. Panels are
 * addressed by their index in Panels, which the parameter descriptors use too.
 */
#include "base/ini_helpers.h"
#include "base/message_boxes.h"
#include "platform/dsp_lock.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/enum_names.h"
#include "plugin/fixed_text.h"
#include "plugin/param_value_text.h"
#include "themes/sp_themes.h"
#include "themes/theme_control_kinds.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_gui_controller.h"
#include "themes/theme_gui_label.h"
#include "themes/theme_popup_menu.h"

#include <cmath>

namespace {

// Requests the plug-in queues for its editor, run on the window thread.
constexpr int32_t kUpdateFaderRequest = 10001;
constexpr int32_t kForceRedrawRequest = 10009;
constexpr int32_t kRedrawAllRequest = 10010;
constexpr int32_t kWindowClosedRequest = 10011;

constexpr int32_t kBodyStyle = 5;
constexpr int32_t kTitleHeight = 32;
constexpr int32_t kMenuButtonTop = 13;
constexpr int32_t kEffectKind = 2;
constexpr std::size_t kDisplayTextMax = 20;
constexpr int32_t kEnumDisplayKind = 108;

// The global choices 101..105 name the themes 0..4; anything else leaves the plug-in's default.
int16_t GlobalThemeIndex(int32_t Choice, uint8_t Default) {
    // A choice of 105 gives theme 4; 0 or 106 gives Default.
    return Choice >= 101 && Choice <= 105 ? static_cast<int16_t>(Choice - 101)
                                          : static_cast<int16_t>(Default);
}

} // namespace

// The body is deleted here, where its full type is included; code that sees only a forward
// declaration could not run its destructor properly.
void TDSPPLuginX::TEditorBodyDeleter::operator()(TSPThemeGUIBody* Editor) const {
    delete Editor;
}

void TDSPPLuginX::SelectOnEditor() {
    // PickMidi calls this after arming the next click; without a body there is nothing to select
    // on.
    if (Body) {
        Body->SelectMode = true;
    }
}

TPostbackMethod TDSPPLuginX::EditorPostback() {
    // Ties the handler to this object, so a queued request returns to the plug-in that sent it.
    return PostbackMethod<TDSPPLuginX, &TDSPPLuginX::HandleEditorPostback>(this);
}

void TDSPPLuginX::HandleEditorPostback(const TPostbackRecord& Record) {
    // Requests can still be waiting when teardown begins; they are dropped before the body or a
    // control is touched.
    if (Destroying) {
        return;
    }
    // PostbackCall is given the index as a float, so it is rounded back to an integer.
    const auto index = static_cast<int32_t>(std::lround(Record.Value));
    switch (Record.RequestCode) {
    case kUpdateFaderRequest:
        UpdateFader(index);
        break;
    case kForceRedrawRequest:
        if (index >= 0 && index < NumParams) {
            // A parameter without a control on the editor has null here, and the request then does
            // nothing.
            if (TSPThemeGUIControl* control = ParamStates[static_cast<std::size_t>(index)].Control) {
                control->PostRedraw(false);
            }
        }
        break;
    case kRedrawAllRequest:
        if (Body) {
            // The redraw state is reset even for a body that is not attached; only an attached one
            // is drawn at once.
            Body->ResetRedraw();
            if (Body->Attached) {
                Body->Redraw(true);
            }
        }
        break;
    case kWindowClosedRequest:
        if (NotifyCallback) {
            NotifyCallback(*this);
        }
        break;
    default:
        break;
    }
}

// The pointer is cleared straight away, while the owner hears of the closing through a queued
// request, unless the plug-in is itself being destroyed.
void TDSPPLuginX::WindowClosed() {
    Window = nullptr;
    if (!Destroying) {
        PostbackCall(kWindowClosedRequest, nullptr, EditorPostback(), 0, 0);
    }
}

// Turns the stored choice into a theme number: 0 defers to the global choice, 2 to 6 become 0 to
// 4, and the rest, 1 included, fall back to DefaultTheme. With Theme 0 and a global choice of 104
// the result is 3.
void TDSPPLuginX::ChooseTheme() {
    if (Theme == 0) {
        ThemeIndex = GlobalThemeIndex(gPluginTheme, DefaultTheme);
    } else if (Theme >= 2 && Theme <= 6) {
        ThemeIndex = static_cast<int16_t>(Theme - 2);
    } else {
        ThemeIndex = DefaultTheme;
    }
}

void TDSPPLuginX::ApplyTheme() {
    {
        TDspLockGuard lock;
        // EndUpdate compares Theme with this value to see whether a change still has to be
        // applied.
        PreviousTheme = Theme;
        if (Body) {
            Body->SetSPThemeIndex(ThemeIndex);
        }
    }
    // The redraw is queued after the lock is released and draws with the index set above.
    Changed();
}

// Choices 0 to 6 belong to this plug-in, 100 to 105 are global and are also written to the
// settings file if there is one. A number outside both ranges alters no setting but still leads to
// a redraw.
void TDSPPLuginX::SetGUITheme(int32_t Choice) {
    {
        TDspLockGuard lock;
        if (Choice >= 0 && Choice < 7) {
            Theme = static_cast<uint8_t>(Choice);
        } else if (Choice >= 100 && Choice <= 105) {
            gPluginTheme = Choice;
            if (gIniFile) {
                IniWriteInteger("INTERNALPLUGS", "SPGUITHEME", gPluginTheme);
            }
        }
        // Runs after either kind of choice, because a global one changes ThemeIndex too when Theme
        // is 0.
        ChooseTheme();
    }
    ApplyTheme();
}

void TDSPPLuginX::EndUpdate(bool Rebuild) {
    TDSPBasePlugin::EndUpdate(Rebuild);
    // The base class finishes first; if Theme then differs from the one last applied, it was
    // changed by another way than SetGUITheme.
    if (Theme != PreviousTheme) {
        ChooseTheme();
        ApplyTheme();
    }
}

void TDSPPLuginX::Changed() {
    if (!Destroying) {
        PostbackCall(kRedrawAllRequest, nullptr, EditorPostback(), 0, 0);
    }
}

// Gives the panel its theme, adds it to Panels and returns its index. SetPanelLayout, SetPanelPage
// and the descriptors' PanelIndex rely on that number, so entries must not be removed or reordered
// while they are in use.
int32_t TDSPPLuginX::AddSPGuiPanel(TSPThemeGUIPanel* Panel) {
    Panel->SPThemeIndex = ThemeIndex;
    try {
        Panel->SPUpdate();
    } catch (...) {
        // A failed update is reported, yet the panel is still added, so the indexes of later
        // panels do not shift.
        ShowError("EXCEPTION in TDSPPluginX.AddSPGuiPanel() 4492 - APanel.SPUpdate");
    }
    Panels.push_back(Panel);
    return static_cast<int32_t>(Panels.size()) - 1;
}

void TDSPPLuginX::SetPanelLayout(int32_t Index, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
    // An index out of range throws std::out_of_range; a negative one does too, as the cast makes
    // it huge.
    TSPThemeGUIPanel* panel = Panels.at(static_cast<std::size_t>(Index));
    panel->Left = static_cast<int16_t>(Left);
    panel->Top = static_cast<int16_t>(Top);
    panel->Width = static_cast<int16_t>(Width);
    panel->Height = static_cast<int16_t>(Height);
    // Comes last, so that it sees all four new bounds.
    panel->UpdatePosition();
}

// Stores the page numbers only; no position update or redraw follows from here.
void TDSPPLuginX::SetPanelPage(int32_t Index, int32_t PageGroup, int32_t Page, int32_t ActivePage) {
    TSPThemeGUIPanel* panel = Panels.at(static_cast<std::size_t>(Index));
    panel->PageGroup = static_cast<int16_t>(PageGroup);
    panel->Page = static_cast<int16_t>(Page);
    panel->ActivePage = static_cast<int16_t>(ActivePage);
}

void TDSPPLuginX::SetTitleLabelBounds(int32_t Left, int32_t Width) {
    if (!HasGUI || TitleLabel == nullptr) {
        return;
    }
    if (Left == -1 || Left == -2) {
        // Both -1 and -2 align the label to the right, 2 short of the panel's edge: a panel 600
        // wide and a label 150 wide give a Left of 448.
        Left = Panels[static_cast<std::size_t>(TitlePanel)]->Width - Width - 2;
    }
    TitleLabel->Top = 2;
    TitleLabel->Left = static_cast<int16_t>(Left);
    TitleLabel->Width = static_cast<int16_t>(Width);
    TitleLabel->SPUpdate();
}

TSPThemeGUIPopupButton* TDSPPLuginX::AddSPGuiPopupButton(const std::string& Caption, int32_t PanelIndex,
                                                         TGUIPopupEvent Callback, int32_t Tag, int32_t Top,
                                                         int32_t Left) {
    auto* button = new TSPThemeGUIPopupButton(Panels.at(static_cast<std::size_t>(PanelIndex)));
    button->OnPopup = std::move(Callback);
    button->Caption = Caption;
    button->Top = static_cast<int16_t>(Top);
    button->Left = static_cast<int16_t>(Left);
    button->Tag = static_cast<int16_t>(Tag);
    button->SPThemeIndex = ThemeIndex;
    // The button is updated once its caption, place and theme are all set.
    button->SPUpdate();
    return button;
}

TSPThemeGUINoteBookButton* TDSPPLuginX::AddSPGuiNoteBookButton(const std::string& Caption, int32_t PageGroup,
                                                               TSPThemeGUIControl* Parent, int32_t Page,
                                                               int32_t Top, int32_t Left) {
    auto* button = new TSPThemeGUINoteBookButton(Parent);
    button->Caption = Caption;
    button->SPThemeIndex = ThemeIndex;
    // This call also runs SPUpdate, so the caption and theme must be set before it.
    SetNoteBookButtonLayout(button, PageGroup, Page, Top, Left);
    return button;
}

void TDSPPLuginX::SetNoteBookButtonLayout(TSPThemeGUINoteBookButton* Button, int32_t PageGroup, int32_t Page,
                                          int32_t Top, int32_t Left) {
    Button->PageGroup = static_cast<int16_t>(PageGroup);
    Button->Page = static_cast<int16_t>(Page);
    Button->Top = static_cast<int16_t>(Top);
    Button->Left = static_cast<int16_t>(Left);
    Button->SPUpdate();
}

void TDSPPLuginX::AddNumberMenuItems(TThemeMenuItem& Menu,
                                     const std::function<void(TThemeMenuItem& Item)>& Handler) {
    if (!HasGUI) {
        return;
    }
    for (int32_t n = 1; n <= 24; ++n) {
        // Each entry carries 250 times its number, so entry 4 carries 1000 and the last one 6000.
        // The break at 13 splits the list into two halves of twelve.
        TThemeMenuItem& item = Menu.Add(std::to_string(n), 250 * n, Handler);
        item.Break = n == 13;
    }
}

void TDSPPLuginX::CreateSPGUIBackground() {
    // The themes are loaded at start-up before any plug-in exists; a process without them (a
    // headless tool or test) has nothing to draw an editor with, and the plug-in works without.
    if (!HasGUI || gSPThemes == nullptr) {
        return;
    }
    // ThemeIndex must be settled first, because AddSPGuiPanel copies it into each panel it adds.
    ChooseTheme();
    try {
        Body.reset(new TSPThemeGUIBody(nullptr, ""));
        Body->Width = static_cast<int16_t>(EditorWidth);
        Body->Height = static_cast<int16_t>(EditorHeight);
        Body->Left = Body->Top = 0;
        Body->ShowCaption = false;
        Body->SPThemeControlIndex = kBodyStyle;
        // The body is added before the title, so with Panels empty at the start they get the
        // indexes 0 and 1.
        BodyPanel = AddSPGuiPanel(Body.get());
    } catch (...) {
        ShowError("EXCEPTION - TDSPPluginX.CreateSPGUIBackground() in DSPPluginX");
        return;
    }
    auto* title = new TSPThemeGUIPanel(Body.get(), "");
    title->Width = static_cast<int16_t>(EditorWidth - 4);
    title->Height = kTitleHeight;
    title->Left = title->Top = 1;
    title->ShowCaption = false;
    title->SPThemeControlIndex = 0;
    TitlePanel = AddSPGuiPanel(title);
    TitleLabel = new TSPThemeGUILabel(title);
    // The label starts with a fixed place and the plug-in's name; SetTitleLabelBounds can move it
    // afterwards.
    TitleLabel->Caption = PluginName;
    TitleLabel->Top = 2;
    TitleLabel->Left = 550;
    TitleLabel->SPThemeIndex = ThemeIndex;
    TitleLabel->SPUpdate();
}

// Connects a control to the parameter at Index. The callbacks capture the plug-in and the index,
// not the descriptor, so they look the parameter up at each call; the plug-in must therefore
// outlive the control's use of them.
void TDSPPLuginX::BindControl(TSPThemeGUIControl& Control, int32_t Index) {
    Control.OnGetValue = [this, Index](TSPThemeGUIControl&, float& Value) { Value = GetControlValue(Index); };
    Control.OnValueChange = [this, Index](TSPThemeGUIControl&, float& Value) {
        ControlChanged(Index, Value);
    };
    Control.OnGetCaption = [this, Index](TSPThemeGUIControl&, std::string& Text) {
        Text = GetControlCaption(Index);
    };
    Control.OnGetValueText = [this, Index](TSPThemeGUIControl&, std::string& Text, float) {
        // Kind 2 means that the number is already a parameter index and the value already plain,
        // so no controller mapping is searched.
        GetControllerDisplay(2, Index, Text, GetParamFloat(Index));
    };
    Control.OnGetChoices = [this, Index](TSPThemeGUIControl&, TCtrlChoicesArray& Choices, int32_t& Count) {
        const ParamDescriptor& desc = ParamInfo(Index);
        // Both ends are cut to whole numbers and included, so a range of 0 to 3 offers four
        // choices, each with the text the display would show.
        const auto first = static_cast<int32_t>(std::trunc(desc.MinValue));
        const auto last = static_cast<int32_t>(std::trunc(desc.MaxValue));
        for (int32_t v = first; v <= last; ++v) {
            std::string text;
            GetControllerDisplay(2, Index, text, v);
            Choices.push_back(text);
        }
        Count = static_cast<int32_t>(Choices.size());
    };
    Control.OnGetHint = [this](TSPThemeGUIControl& Sender, std::string& Text) {
        // Only value controls (faders and switches) have a hint.
        if (dynamic_cast<TSPThemeGUIController*>(&Sender) == nullptr || Sender.Index < 0 ||
            Sender.Index >= NumParams) {
            return;
        }
        const ParamDescriptor& desc = ParamInfo(Sender.Index);
        // The parameter's name stands in when it has no hint of its own.
        Text = desc.Hint.empty() ? desc.Name : desc.Hint;
    };
    // Clicks are passed on whatever the mode; ControlClicked ignores them unless a pick is under
    // way.
    Control.OnControlClick = [this](TSPThemeGUIControl& Sender) { ControlClicked(Sender.Index); };
}

void TDSPPLuginX::BuildSPGUIControls() {
    if (!HasGUI || !Body) {
        return;
    }
    MenuButton = AddSPGuiPopupButton(
        "Menu...", TitlePanel,
        [this](TSPThemeGUIControl&, TThemePopupMenu& Menu, bool) { BuildPluginMenu(Menu.Items, 0); }, 0,
        kMenuButtonTop, GetPluginKind() == kEffectKind ? 269 : 209);
    // Counted once, so the panels must all have been added by now; a parameter that names a later
    // panel gets no control.
    const auto panels = static_cast<int32_t>(Panels.size());
    for (int32_t i = 0; i < NumParams; ++i) {
        const ParamDescriptor& desc = ParamInfo(i);
        if (desc.GUIControlKind == -1 || desc.PanelIndex < 0 || desc.PanelIndex >= panels) {
            continue;
        }
        TSPThemeGUIControl* control =
            CreateControlOfKind(desc.GUIControlKind, Panels[static_cast<std::size_t>(desc.PanelIndex)]);
        // UpdateFader and the redraw request find the control through this entry. It is stored
        // even when null, and both test for that.
        ParamStates[static_cast<std::size_t>(i)].Control = control;
        if (control == nullptr) {
            continue;
        }
        const float range = desc.MaxValue - desc.MinValue;
        // The control works on the normalized value, so the step is divided by the range: a step
        // of 1 on 0 to 127 becomes about 0.0079. An empty range would divide by zero and uses the
        // step as it is.
        control->SetIncrement(range != 0 ? desc.Step / range : desc.Step);
        control->Top = static_cast<int16_t>(desc.GuiTop);
        control->Left = static_cast<int16_t>(desc.GuiLeft);
        BindControl(*control, i);
        control->SPThemeIndex = ThemeIndex;
        control->SetSPThemeControlIndex(static_cast<int16_t>(desc.StyleIndex & 0xFFFF));
        // The hint and click callbacks read this index from the control itself, so it has to match
        // the parameter bound above.
        control->Index = static_cast<int16_t>(i);
        ApplyStyleBits(*control, desc.StyleBits);
        // Follows the theme, style and place settings, so that the update takes them all in.
        control->SPUpdate();
    }
}

void TDSPPLuginX::ApplySPGUITheme() {
    if (!Body) {
        return;
    }
    // StyleTable holds two entries per style and the first is read here, so a role of 3 reads
    // entry 6. Role 0 dresses the panels and the title, role 1 the body. The updates come after
    // all the indexes are set.
    Body->SetPanelsSPThemeControlIndex(StyleTable[2 * StyleRoles[0]]);
    Body->SetSPThemeControlIndex(StyleTable[2 * StyleRoles[1]]);
    Panels[static_cast<std::size_t>(TitlePanel)]->SetSPThemeControlIndex(StyleTable[2 * StyleRoles[0]]);
    Body->SPUpdate();
    Panels[static_cast<std::size_t>(TitlePanel)]->SPUpdate();
}

void TDSPPLuginX::ControlChanged(int32_t Index, float Value) {
    SetParamFromGUI(Index, Value);
}

float TDSPPLuginX::GetControlValue(int32_t Index) {
    return GetParamNormalized(Index);
}

std::string TDSPPLuginX::GetControlCaption(int32_t Index) {
    return Index >= 0 && Index < NumParams ? ParamInfo(Index).Caption : std::string();
}

void TDSPPLuginX::UpdateFader(int32_t Index) {
    // An open GUI update swallows single redraws; EndGUIUpdate makes up for them with one call to
    // GUIUpdated.
    if (Index < 0 || Index >= NumParams || fGUIUpdateCount != 0) {
        return;
    }
    if (TSPThemeGUIControl* control = ParamStates[static_cast<std::size_t>(Index)].Control) {
        control->PostRedraw(false);
    }
}

void TDSPPLuginX::BeginGUIUpdate() {
    ++fGUIUpdateCount;
}

void TDSPPLuginX::EndGUIUpdate() {
    // Only the end that matches the outermost begin reports, and an end without a begin is
    // ignored.
    if (fGUIUpdateCount > 0 && --fGUIUpdateCount == 0) {
        GUIUpdated();
    }
}

void TDSPPLuginX::NotifyParamChanged(int32_t Index, bool Immediate) {
    // Without an editor nothing is queued, which spares the queue a request for each parameter
    // change.
    if (!HasEditor()) {
        return;
    }
    if (Immediate) {
        UpdateFader(Index);
    } else {
        PostbackCall(kUpdateFaderRequest, nullptr, EditorPostback(), static_cast<float>(Index), 0);
    }
}

// Resolves a controller to a parameter and its plain value. For kind 2 the number is the parameter
// itself; kinds 0, 1 and 4 go through ControllerMap as CC, RPN and NRPN. The outputs are valid
// only on true.
bool TDSPPLuginX::MapControllerToParam(int32_t Kind, int32_t Number, double Value, int32_t& Param,
                                       double& Plain) {
    if (Kind == 2) {
        Param = Number;
        Plain = Value;
        return Number >= 0 && Number < NumParams;
    }
    int32_t type = 0;
    double top = 0;
    switch (Kind) {
    case 0:
        type = cstCC;
        // CC values have 7 bits, RPN and NRPN values 14, hence 127 and 16383 as full scale.
        top = 127;
        break;
    case 1:
        type = cstRPN;
        top = 16383;
        break;
    case 4:
        type = cstNRPN;
        top = 16383;
        break;
    default:
        return false;
    }
    const TParamCtrlMapping* mapping = ControllerMap.GetMapping(type, Number);
    if (mapping == nullptr || mapping->Rows.empty()) {
        return false;
    }
    const TParamCtrlRow& row = mapping->Rows.front();
    // A first row that aims at something other than a parameter counts as no mapping, even if
    // later rows would fit.
    if (row.TargetKind != 0 || row.Target < 0 || row.Target >= NumParams) {
        return false;
    }
    const ParamDescriptor& desc = ParamInfo(row.Target);
    Param = row.Target;
    // An RPN value of 4096 on a range of -24 to 24 gives about -11.999, which rounds to -12.
    Plain = std::round(desc.MinValue + Value / top * (desc.MaxValue - desc.MinValue));
    return true;
}

int32_t TDSPPLuginX::GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) {
    int32_t param = -1;
    double plain = 0;
    if (!MapControllerToParam(Kind, Number, Value, param, plain)) {
        Text = FixedText(Value, 2);
    } else {
        const ParamDescriptor& desc = ParamInfo(param);
        // Enumerated parameters get their text from a name table by whole number; the others are
        // formatted from their plain value and range.
        if (desc.DisplayKind == kEnumDisplayKind) {
            Text = GetEnumText(param, static_cast<int32_t>(std::lround(plain)));
        } else {
            ParamValueToText(desc.DisplayKind, Text, plain, desc.MinValue, desc.MaxValue);
        }
    }
    if (Text.size() > kDisplayTextMax) {
        Text.resize(kDisplayTextMax);
    }
    return 1;
}

std::string TDSPPLuginX::GetEnumText(int32_t /*Index*/, int32_t Value) {
    // Negative values give an empty text, since the table takes an unsigned index.
    return Value < 0 ? std::string() : SynthNameTable(0, static_cast<uint32_t>(Value));
}
