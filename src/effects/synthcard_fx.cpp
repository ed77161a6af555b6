/*
 * Gives the effect units their shared setup, level conversions, idle timeout and reaction to a new
 * context. A derived unit names its level parameters and supplies its table; InitParameters loads
 * that table, and ParameterChanged turns stored values into the factors used in processing.
 * SetContext runs the same conversions again, so whatever depends on the rate has to be derived
 * there or in ContextChanged.
 */
#include "effects/synthcard_fx.h"

#include "effects/effect_family.h"
#include "platform/dsp_lock.h"
#include "plugin/plugin_editor.h"

namespace {

constexpr int32_t kEffectTimeout = 8192;
constexpr uint8_t kEffectTheme = 4;

} // namespace

TSynthcardFX::TSynthcardFX() {
    DefaultTheme = kEffectTheme;
    MapParamsByNRPN = true;
    PluginKind = 2;
    // SetTimeout and HandleHostMessage find this entry by the fixed index kTimeoutProperty, which
    // is 1, so exactly one property must already be in the list here.
    Properties.push_back({"Timeout",
                          "Period in milliseconds after which effect will stop processing to save CPU time .",
                          2, kEffectTimeout});
    Timeout = kEffectTimeout;
}

void TSynthcardFX::ApplyIdentity(const TEffectUnitInfo& Info) {
    PluginName = Info.Name;
    DisplayName = Info.DisplayName;
    Description = Info.Description;
    VendorName = "Vantrel";
    ProgramVersion = 1;
    HelpContext = Info.HelpContext;
    HasGUI = true;
    EditorWidth = Info.EditorWidth;
    EditorHeight = Info.EditorHeight;
    SetUniqueID(Info.Id[0], Info.Id[1], Info.Id[2], Info.Id[3]);
    SetNumParams(Info.Params);
}

// Needs a fully constructed unit, since UnitParams is pure virtual in this class.
void TSynthcardFX::InitParameters() {
    TDSPPLuginX::InitParameters();
    SetUnitParams(*this, UnitParams());
    LoadParamDefaults();
}

void TSynthcardFX::ParameterChanged(int32_t Index) {
    TDSPPLuginX::ParameterChanged(Index);
    if (Index < kFrameworkParams) {
        return;
    }
    // A level left at -1 matches no index that gets this far. A dry value of 65 becomes 0.65, a
    // feedback of 127 about 1.
    if (Index == DryParam) {
        Dry = GetParamFloat(Index) * 0.01;
    } else if (Index == WetParam) {
        Wet = GetParamFloat(Index) * 0.01;
    } else if (Index == FeedbackParam) {
        Feedback = FeedbackFactor(GetParamFloat(Index));
    }
}

void TSynthcardFX::SetTimeout(int32_t Blocks) {
    Properties[kTimeoutProperty].Value = Blocks;
    Timeout = Blocks;
}

void TSynthcardFX::SetContext(TDSPContext* Ctx) {
    TDSPPLuginX::SetContext(Ctx);
    // Runs before the parameters so that their values override what it sets, such as the default
    // line length of a delay unit. It also runs before initialisation, when the parameters are not
    // applied yet.
    ContextChanged();
    if (!Initialised) {
        return;
    }
    TDspLockGuard lock;
    for (int32_t i = kFrameworkParams; i < NumParams; ++i) {
        ParameterChanged(i);
    }
    UpdateLength();
}

int32_t TSynthcardFX::HandleHostMessage(int32_t Code, THostText Text, int32_t Int1, int32_t Int2,
                                        double Value1, double Value2) {
    TSignalProcessorProperty& timeout = Properties[kTimeoutProperty];
    switch (Code) {
    case 2047:
        if (timeout.Value < 0) {
            timeout.Value = 1;
        }
        Timeout = timeout.Value;
        return 1;
    case 2055:
        Timeout = timeout.Value;
        return 1;
    case 2057:
        // An idle count already at the limit stands for a silence that has lasted the whole
        // timeout.
        IdleBlocks = Timeout;
        return 1;
    default:
        return TDSPPLuginX::HandleHostMessage(Code, Text, Int1, Int2, Value1, Value2);
    }
}

void TSynthcardFX::RoundOldLengths(int32_t Program, int32_t Version, int32_t UnitParam,
                                   std::initializer_list<int32_t> LengthParams) {
    if (Version >= 10 || GetProgramParamInt(Program, UnitParam) == 0) {
        return;
    }
    // Reading a length as an integer and writing it back drops its fraction; a whole number stays
    // as it is.
    for (int32_t param : LengthParams) {
        SetProgramParam(Program, param, static_cast<float>(GetProgramParamInt(Program, param)));
    }
}

std::unique_ptr<TPluginEditor> TSynthcardFX::MakeEditor(const TPluginEditorHandler& Makers) {
    return MakePluginEditor(Makers.EffectUnit, *this);
}
