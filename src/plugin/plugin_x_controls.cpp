/*
 * Links a plug-in's parameters and settings to an editor reached through the Editor pointer, which
 * may be null. Parameter and theme changes are queued as postbacks with a request code and return
 * through HandleEditorPostback, which turns them into redraw calls. Theme holds the stored choice,
 * ThemeIndex the theme worked out from it, and PreviousTheme the choice last applied. Settings are
 * changed under the DSP lock, and the refresh follows once that lock is released.
 */
#include "base/ini_helpers.h"
#include "platform/dsp_lock.h"
#include "plugin/dsp_plugin_x.h"
#include "plugin/enum_names.h"
#include "plugin/fixed_text.h"
#include "plugin/param_value_text.h"
#include "plugin/plugin_dialogs.h"
#include "plugin/plugin_editor.h"

#include <cmath>

// The plug-in's side of its editor: the controls' answers, the redraw requests the editor gets on
// the window thread, the theme choices and the menus' choices. The editor itself lives in an
// editor library (TPluginEditor).

namespace {

// Requests the plug-in queues for its editor, run on the window thread.
constexpr int32_t kUpdateFaderRequest = 10001;
constexpr int32_t kForceRedrawRequest = 10009;
constexpr int32_t kRedrawAllRequest = 10010;
constexpr int32_t kWindowClosedRequest = 10011;

constexpr std::size_t kDisplayTextMax = 20;
constexpr int32_t kEnumDisplayKind = 108;

// The global choices 101..105 name the themes 0..4; anything else leaves the plug-in's default.
int16_t GlobalThemeIndex(int32_t Choice, uint8_t Default) {
    // A choice of 103 gives theme 2, while 100 lies outside the range and so gives Default.
    return Choice >= 101 && Choice <= 105 ? static_cast<int16_t>(Choice - 101)
                                          : static_cast<int16_t>(Default);
}

void WriteGlobal(const char* Key, int32_t Value) {
    // With no settings file the value lasts only in its global variable.
    if (gIniFile) {
        IniWriteInteger("INTERNALPLUGS", Key, Value);
    }
}

} // namespace

std::unique_ptr<TPluginEditor> TDSPPLuginX::MakeEditor(const TPluginEditorHandler& Makers) {
    return MakePluginEditor(Makers.BuiltIn, *this);
}

void TDSPPLuginX::SelectOnEditor() {
    if (Editor) {
        Editor->StartPicking();
    }
}

TPostbackMethod TDSPPLuginX::EditorPostback() {
    return PostbackMethod<TDSPPLuginX, &TDSPPLuginX::HandleEditorPostback>(this);
}

void TDSPPLuginX::HandleEditorPostback(const TPostbackRecord& Record) {
    // Once teardown has begun, a queued request must reach neither the editor nor the owner's
    // callback.
    if (Destroying) {
        return;
    }
    // The parameter index travels as a float, see NotifyParamChanged, and is rounded back to an
    // integer here.
    const auto index = static_cast<int32_t>(std::lround(Record.Value));
    switch (Record.RequestCode) {
    case kUpdateFaderRequest:
        UpdateFader(index);
        break;
    case kForceRedrawRequest:
        // This request calls the editor directly and so checks the index itself; the fader request
        // leaves that to UpdateFader.
        if (Editor && index >= 0 && index < NumParams) {
            Editor->RedrawControl(index);
        }
        break;
    case kRedrawAllRequest:
        if (Editor) {
            Editor->RedrawAll();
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

// Forgets the window at once but reports the closing through the queue, so NotifyCallback runs
// from a later postback and not inside the window's own closing.
void TDSPPLuginX::WindowClosed() {
    Window = nullptr;
    if (!Destroying) {
        PostbackCall(kWindowClosedRequest, nullptr, EditorPostback(), 0, 0);
    }
}

// Theme 0 follows the global choice, 2 to 6 name the themes 0 to 4, and 1 or any other value takes
// DefaultTheme. A Theme of 4 thus gives ThemeIndex 2.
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
        // Records the choice as applied; without this EndUpdate would apply it again each time.
        PreviousTheme = Theme;
        if (Editor) {
            Editor->SetThemeIndex(ThemeIndex);
        }
    }
    Changed();
}

// One number carries two kinds of choice: 0 to 6 sets this plug-in's own Theme, 100 to 105 sets
// the global theme and stores it. Other values change neither, though the current theme is still
// applied again. A new global choice shows in this plug-in only while its Theme is 0.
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
        ChooseTheme();
    }
    ApplyTheme();
}

void TDSPPLuginX::EndUpdate(bool Rebuild) {
    TDSPBasePlugin::EndUpdate(Rebuild);
    // A difference here means that Theme was changed without SetGUITheme, so the theme index must
    // be worked out and applied now.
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
    // While a GUI update is open, single redraws are dropped, not kept for later; the closing
    // EndGUIUpdate calls GUIUpdated instead.
    if (Index < 0 || Index >= NumParams || fGUIUpdateCount != 0) {
        return;
    }
    if (Editor) {
        Editor->RedrawControl(Index);
    }
}

void TDSPPLuginX::BeginGUIUpdate() {
    ++fGUIUpdateCount;
}

void TDSPPLuginX::EndGUIUpdate() {
    // Updates nest: after two begins only the second end calls GUIUpdated. The first test keeps an
    // unmatched end from taking the count below zero.
    if (fGUIUpdateCount > 0 && --fGUIUpdateCount == 0) {
        GUIUpdated();
    }
}

void TDSPPLuginX::NotifyParamChanged(int32_t Index, bool Immediate) {
    if (!HasEditor()) {
        return;
    }
    // Immediate redraws on the calling thread; otherwise the request waits for the window thread.
    if (Immediate) {
        UpdateFader(Index);
    } else {
        PostbackCall(kUpdateFaderRequest, nullptr, EditorPostback(), static_cast<float>(Index), 0);
    }
}

// Finds the parameter behind a controller. Kind 2 passes a parameter number and its plain value
// straight through, kinds 0, 1 and 4 look in the CC, RPN and NRPN tables. Param and Plain count
// only when the result is true, since kind 2 fills them before checking the range.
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
    // Only the first row of a mapping is used, and it must aim at a parameter, which is target
    // kind 0.
    const TParamCtrlRow& row = mapping->Rows.front();
    if (row.TargetKind != 0 || row.Target < 0 || row.Target >= NumParams) {
        return false;
    }
    const ParamDescriptor& desc = ParamInfo(row.Target);
    Param = row.Target;
    // Scales the controller's range onto the parameter's and rounds to a whole number: CC value 64
    // on a range of 0 to 100 gives 50.39, so 50.
    Plain = std::round(desc.MinValue + Value / top * (desc.MaxValue - desc.MinValue));
    return true;
}

int32_t TDSPPLuginX::GetControllerDisplay(int32_t Kind, int32_t Number, std::string& Text, double Value) {
    int32_t param = -1;
    double plain = 0;
    if (!MapControllerToParam(Kind, Number, Value, param, plain)) {
        // An unmapped controller shows its raw value.
        Text = FixedText(Value, 2);
    } else {
        const ParamDescriptor& desc = ParamInfo(param);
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
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return Value < 0 ? std::string() : SynthNameTable(0, static_cast<uint32_t>(Value));
}

// Tags 0 to 6 set this plug-in's own mode and 100 to 105 the global one, kept as 1 to 6, so tag
// 102 stores 3. Any other tag resets both, to 0 and 2.
void TDSPPLuginX::ChooseTempoSync(int32_t Tag) {
    {
        TDspLockGuard lock;
        if (Tag >= 0 && Tag <= 6) {
            TempoSyncMode = static_cast<uint8_t>(Tag);
        } else if (Tag >= 100 && Tag <= 105) {
            gTempoSyncMode = Tag - 99;
        } else {
            TempoSyncMode = 0;
            gTempoSyncMode = 2;
        }
        WriteGlobal("GTEMPOSYNCOPT", gTempoSyncMode);
    }
    RefreshAfterChange();
}

void TDSPPLuginX::ChooseModResolution(int32_t Tag) {
    {
        TDspLockGuard lock;
        // The sign picks the target: -4 sets the global resolution to 4, while 4 sets this
        // plug-in's own. The effective value is worked out again under the same lock.
        if (Tag < 0) {
            gModResolution = -Tag;
        } else {
            ModResolution = static_cast<uint8_t>(Tag);
        }
        WriteGlobal("GPROCMODRES", gModResolution);
        UpdateEffectiveModResolution();
    }
    RefreshAfterChange();
}

void TDSPPLuginX::ShowControllerMapDialog() {
    ShowControllerMap(*this);
}
