#pragma once

#include "effects/unit_panels.h"
#include "effects/unit_params.h"
#include "plugin/dsp_plugin_x.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

struct TEffectUnitInfo;

// The root of every built-in effect unit: an effect (bypass applies) with wet, dry and feedback
// levels, a "Timeout" property after which an idle unit stops processing, and UpdateLength, which
// re-derives time-based sizes when a length parameter or the tempo changes.
//
// After a change of the sample rate a unit applies its own parameters again, so that everything
// it derived from them (delays in samples, line lengths, coefficients) follows the new rate; a
// unit rendered at another rate than it was set at would otherwise read its lines with delays of
// the old rate.
class TSynthcardFX : public TDSPPLuginX {
public:
    // The index of the "Timeout" property.
    static constexpr std::size_t kTimeoutProperty = 1;

    TSynthcardFX();

    virtual void UpdateLength() {}

    void InitParameters() override;
    void SetContext(TDSPContext* Ctx) override;
    bool ProcessReplacing() override { return ProcessTimed(); }
    // 2047: a negative "Timeout" becomes 1, then Timeout takes it; 2055: Timeout takes the
    // property; 2057: the unit starts idle, processing only once input arrives.
    int32_t HandleHostMessage(int32_t Code, THostText Text, int32_t Int1, int32_t Int2, double Value1,
                              double Value2) override;

    // Sets the "Timeout" property and Timeout.
    void SetTimeout(int32_t Blocks);

    // The effect units' editor: the unit's panels (EditorPanels) and its title label.
    std::unique_ptr<TPluginEditor> MakeEditor(const TPluginEditorHandler& Makers) override;
    // The left and width of the title label on the title panel: 336 and 120.
    struct TTitleLabelBounds {
        int32_t Left;
        int32_t Width;
    };
    virtual TTitleLabelBounds TitleLabelBounds() const { return {336, 120}; }

    double Wet = 0.5;
    double Dry = 0.5;
    double Feedback = 0.0;

protected:
    // The unit's parameters of the common conversions, -1 where it has none: "Dry Out" and "Wet
    // Out" (value x 0.01) and "Feedback" (value x 1/127).
    int32_t DryParam = -1;
    int32_t WetParam = -1;
    int32_t FeedbackParam = -1;
    void SetLevelParams(int32_t Dry, int32_t Wet, int32_t Feedback = -1) {
        DryParam = Dry;
        WetParam = Wet;
        FeedbackParam = Feedback;
    }
    // The common conversions; a unit maps its other parameters after calling it.
    void ParameterChanged(int32_t Index) override;
    // Takes the unit's identity from its row of the family table: names, description, vendor,
    // version, help, editor size, identifier and parameter count.
    void ApplyIdentity(const TEffectUnitInfo& Info);
    // The unit's own parameter table; InitParameters fills it after the framework parameters.
    virtual std::span<const TUnitParam> UnitParams() const = 0;
    friend class TSynthcardFXEditor;
    // The unit's own editor panels in the order they are added, the first at kUnitPanel; a panel
    // comes after the one it lies in. Asked only while the editor is built.
    virtual std::vector<TUnitPanel> EditorPanels() const { return {}; }
    // The panel most units show their controls on: under the title panel with one pixel between,
    // at its left edge and as wide, Height high.
    TUnitPanel UnitPanel(const char* Caption, int32_t Height) const {
        return {Caption,           kBodyPanel, kTitlePanelLeft, kTitlePanelTop + kTitlePanelHeight + 1,
                TitlePanelWidth(), Height};
    }
    // Hands the plug-in's context to the unit's own processing objects; runs on every SetContext
    // before the parameters are applied again.
    virtual void ContextChanged() {}
    void TempoChanged() override { UpdateLength(); }
    // Stored programs of old versions kept tick lengths that are whole numbers now: for a program
    // stored below version 10 whose unit parameter is not 0, each length parameter is rounded.
    void RoundOldLengths(int32_t Program, int32_t Version, int32_t UnitParam,
                         std::initializer_list<int32_t> LengthParams);
    // Asked before each frame: true once per millisecond of audio, and before the first frame
    // after construction or a new context; the caller counts each frame with ++UpdateCounter.
    bool ControlDue() {
        if (UpdateCounter >= 0 && UpdateCounter < Context->RateDiv1000) {
            return false;
        }
        UpdateCounter = 0;
        return true;
    }
    // Frames frames in runs from one control update to the next: Tick() when an update is due,
    // then Run(First, Count) over the frames up to the next one.
    template <class TTick, class TRun> void RunBetweenUpdates(int32_t Frames, TTick&& Tick, TRun&& Run) {
        for (int32_t done = 0; done < Frames;) {
            if (ControlDue()) {
                Tick();
            }
            const int32_t run = std::min(Frames - done, Context->RateDiv1000 - UpdateCounter);
            UpdateCounter += run;
            Run(done, run);
            done += run;
        }
    }
    // The single-precision 1/127 of the feedback parameters.
    static double FeedbackFactor(float Value) { return Value * 0.007874016f; }
};
