#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TDSPPLuginX;

// The themed editor of a built-in plug-in as the plug-in's processing sees it. The editor
// libraries make it through the seam below; the plug-in owns it from InitPlugin on, and every
// call comes on the window thread.
class TPluginEditor {
public:
    virtual ~TPluginEditor() = default;
    // The body, the title panel and the unit's own panels, placed; before the parameters are
    // described, which may name the panels.
    virtual void BuildBackground() = 0;
    // One control per described parameter, then the styles of the body and its panels.
    virtual void BuildControls() = 0;
    // Redraws the control of parameter Index, when it has one.
    virtual void RedrawControl(int32_t Index) = 0;
    // Redraws the whole editor once it is shown.
    virtual void RedrawAll() = 0;
    // The theme of every panel and control.
    virtual void SetThemeIndex(int16_t ThemeIndex) = 0;
    // The next click on a control picks it (MIDI learn) instead of changing its value.
    virtual void StartPicking() = 0;
};

using TPluginEditorMaker = std::function<std::unique_ptr<TPluginEditor>(TDSPPLuginX& Plugin)>;

// The editors of the plug-in families, one maker per editor library: the built-in base's (the
// title panel, its menu and the parameters' controls), the effect units', the multi-effect's and
// the hosted VST wrapper's. A plug-in picks its family's (TDSPPLuginX::MakeEditor).
struct TPluginEditorHandler {
    TPluginEditorMaker BuiltIn;
    TPluginEditorMaker EffectUnit;
    TPluginEditorMaker MultiEffect;
    TPluginEditorMaker VstWrapper;
};

// Replaces the handler; returns the one installed before.
TPluginEditorHandler SetPluginEditorHandler(TPluginEditorHandler Handler);
TPluginEditorHandler CurrentPluginEditorHandler();
// Puts Maker into the handler's Family member, the other families' makers kept: each editor
// library installs its own.
void InstallPluginEditorMaker(TPluginEditorMaker TPluginEditorHandler::*Family, TPluginEditorMaker Maker);
// Makes the editor with Maker; none when the maker is not installed.
std::unique_ptr<TPluginEditor> MakePluginEditor(const TPluginEditorMaker& Maker, TDSPPLuginX& Plugin);
